/*
 * Keeps the accounts in a grid that is filled through a filter on code, name or both. The filter
 * click turns the boxes into a condition and an order, and leerTabla passes these to the data
 * class. Saving goes through validar, which parses the code and warns of repeats, and then through
 * alta or cambio, which copy the parsed code and the name into the data object. The filter frame
 * is disabled during editing and enabled again in consultation.
 */
#include "catalogs/frmCuentas.h"
#include "platform/ui/formulario.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/dialogos.h"
#include "shell/ClaseDatos.h"
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

static frmMantenimiento::Textos textosCuentas()
{
    frmMantenimiento::Textos t;
    t.caption = "Plan de Cuentas";
    t.ancho = 7065;
    t.alto = 6690;
    t.captionDetalle = "Datos Cuenta: ";
    t.largoNombre = 30;
    t.columnas = {"Id", "Codigo", "Nombre"};
    t.captionInicial = "Cuentas";
    t.prefijoCuenta = "";
    t.sufijoCuenta = " Cuentas";
    t.vacia = "No hay datos para esa selección";
    t.pregunta = "Esta seguro de borrar la Cuenta '";
    t.errBorrar = "Hubo un error borrando la Cuenta";
    t.errActualizar = "Hubo un error actualizando la Cuenta";
    t.errAlta = "Hubo un error en alta de Cuenta";
    t.cargaMuestraPrimera = true;
    t.altaAgregaFila = true;
    return t;
}

frmCuentas::frmCuentas() : frmMantenimiento(textosCuentas())
{
    Frame3 = new QGroupBox("Filtro", this);
    Frame3->setObjectName("Frame3");
    Frame3->setStyleSheet("QGroupBox#Frame3 { font-weight: bold; } QGroupBox#Frame3 * { font-weight: normal; }");
    // the boxes on a row of their own, the order and the button under them: on one row the
    // options left the boxes a few pixels wide
    auto* filas = new QVBoxLayout(Frame3);
    auto* cajas = new QHBoxLayout;
    auto* orden = new QHBoxLayout;
    filas->addLayout(cajas);
    filas->addLayout(orden);
    txtFCod = new QLineEdit(Frame3);
    txtFCod->setObjectName("txtFCod");
    etiquetar(txtFCod, "TBOX");
    // a code's five digits, with room to spare
    txtFCod->setMinimumWidth(txtFCod->fontMetrics().horizontalAdvance("000000") + 16);
    txtFNom = new QLineEdit(Frame3);
    txtFNom->setObjectName("txtFNom");
    ui::LimitarCaracteres(txtFNom, 50);
    etiquetar(txtFNom, "TBOX");
    txtFNom->setMinimumWidth(txtFNom->fontMetrics().horizontalAdvance(QString(20, u'M')));
    cajas->addWidget(new QLabel("Código:", Frame3));
    cajas->addWidget(txtFCod);
    cajas->addWidget(new QLabel("Nombre:", Frame3));
    cajas->addWidget(txtFNom, 1);
    // The position in this array is what cmdFiltro_Click tests: 1 orders by code, 2 by Id, and
    // otherwise by name. Moving a caption without changing that test would sort by the wrong
    // column.
    const char* opciones[3] = {"Por Nombre", "Por Código", "Por ID"};
    for (int i = 0; i < 3; ++i) {
        optOrd[i] = new QRadioButton(QString::fromUtf8(opciones[i]), Frame3);
        optOrd[i]->setObjectName(QString("optOrd_%1").arg(i));
        orden->addWidget(optOrd[i]);
    }
    optOrd[0]->setChecked(true);
    orden->addStretch(1);
    cmdFiltro = new QPushButton("&Filtro", Frame3);
    cmdFiltro->setObjectName("cmdFiltro");
    cmdFiltro->setDefault(true);
    orden->addWidget(cmdFiltro);
    arriba->addWidget(Frame3);
    QObject::connect(cmdFiltro, &QPushButton::clicked, this, [this] { cmdFiltro_Click(); });
    // Enter in a filter field runs the filter (the window's default button)
    ui::AlPulsarEnter(txtFCod, [this] { cmdFiltro_Click(); });
    ui::AlPulsarEnter(txtFNom, [this] { cmdFiltro_Click(); });

    txtId = new QLineEdit(Frame1);
    txtId->setObjectName("txtId");
    // The Id is never typed: it comes from the grid row, or from the data object after an insert.
    // Disabled on its own account, the box stays disabled when DesbloqueoCampos enables the frame
    // around it.
    txtId->setEnabled(false);
    txtId->setReadOnly(true);
    etiquetar(txtId, "TBOX");
    detalle->insertRow(0, new QLabel("Id:", Frame1), txtId);
    txtCodigo->setEnabled(true);
    txtCodigo->setReadOnly(false);
    // Five characters still admit 99999, so validar has to check the upper limit of 32767 itself.
    ui::LimitarCaracteres(txtCodigo, 5);
    soloEnteros(txtCodigo);
    txtNombre->setReadOnly(false);

    seleccionarAlEntrar(txtFCod);
    seleccionarAlEntrar(txtFNom);
    seleccionarAlEntrar(txtCodigo);
    seleccionarAlEntrar(txtNombre);
}

// Creates the data object on first use and keeps it for the life of the window. alta relies on
// this: the Id that addCuenta leaves in it is read afterwards for the new row.
clsCuentas& frmCuentas::datos()
{
    if (!cue_) cue_ = std::make_unique<clsCuentas>();
    return *cue_;
}

// Does not run the filter, so the window opens without querying the accounts. Edit and delete
// start disabled because there is no row yet to act on.
void frmCuentas::Form_Load()
{
    resize(ui::Pixeles(t_.ancho, logicalDpiX()), ui::Pixeles(t_.alto, logicalDpiY()));
    centrar();
    cmdEditar->setEnabled(false);
    cmdBorrar->setEnabled(false);
    BloqueoCampos();
}

void frmCuentas::Form_Activate()
{
    restaurar();
    // The state of the filter frame tells the mode: enabled in consultation, disabled while
    // editing. A disabled box cannot take the focus, so the code box receives it in the second
    // case.
    if (Frame3->isEnabled()) txtFCod->setFocus();
    else txtCodigo->setFocus();
}

// Disabling the group box disables every field inside it, so the boxes need no locking one by one.
void frmCuentas::BloqueoCampos() { Frame1->setEnabled(false); }
void frmCuentas::DesbloqueoCampos() { Frame1->setEnabled(true); }

void frmCuentas::aEdicion()
{
    frmMantenimiento::aEdicion();
    // Keeps the filter from refilling the grid during an edit, when ActualizoFila still has to
    // write to the current row.
    Frame3->setEnabled(false);
}

void frmCuentas::aConsulta()
{
    frmMantenimiento::aConsulta();
    Frame3->setEnabled(true);
}

QWidget* frmCuentas::primerCampo() const { return txtCodigo; }

void frmCuentas::MuestroFila()
{
    // A negative row means that no row is current; the boxes then keep what they had.
    if (grd1->Row() < 0) return;
    txtId->setText(grd1->texto("Id"));
    txtCodigo->setText(grd1->texto("Codigo"));
    txtNombre->setText(grd1->texto("Nombre"));
}

// Copies the edited boxes back to the current row. The Id is left out because an edit does not
// change the key.
void frmCuentas::ActualizoFila()
{
    if (grd1->Row() < 0) return;
    grd1->setTexto("Codigo", txtCodigo->text());
    grd1->setTexto("Nombre", txtNombre->text());
}

void frmCuentas::cmdFiltro_Click()
{
    // The code is read as a number and the name goes in quoted: "%" and "_" typed in the
    // name still act as wildcards, a quote is only a quote.
    QString condCod, condNom;
    // Reset on each run, otherwise one bad code would keep later searches empty.
    filtroValido_ = true;
    if (!txtFCod->text().trimmed().isEmpty()) {
        bool ok = false;
        // A failed conversion yields 0, so the condition below would look for code 0;
        // filtroValido_ makes leerTabla return before that condition is used.
        int c = txtFCod->text().trimmed().toInt(&ok);
        if (!ok) filtroValido_ = false;
        condCod = "(Cue_Cod = " + QString::number(c) + ")";
    }
    if (!txtFNom->text().trimmed().isEmpty())
        condNom = "(Cue_Nombre LIKE " + bd::ConComodines("%" + txtFNom->text() + "%") + ")";
    // Code 12 with a name gives "(Cue_Cod = 12) And (Cue_Nombre LIKE ...)". With one box filled
    // there is no "And", and with both blank the condition is empty.
    condicion_ = condCod + (condCod.isEmpty() || condNom.isEmpty() ? "" : " And ") + condNom;
    orden_ = optOrd[1]->isChecked() ? "Cue_Cod" : optOrd[2]->isChecked() ? "Cue_ID" : "Cue_Nombre";
    // Must come last, since leerTabla reads the condition, the order and the flag set above.
    CargoGrilla();
}

bd::RS frmCuentas::leerTabla()
{
    // a code that is not a number finds nothing
    if (!filtroValido_) return nullptr;
    return datos().getCuenta(condicion_, orden_);
}

// The cells follow the column order given in textosCuentas: Id, Codigo, Nombre. celdasAlta has to
// keep the same order.
QStringList frmCuentas::celdasDe(const bd::Recordset& rs)
{
    return {rs.campo("Cue_Id").texto(), rs.campo("Cue_Cod").texto(), rs.campo("Cue_Nombre").texto()};
}

// Runs the filter again with what the boxes hold now, so the list is read afresh under the user's
// criteria.
void frmCuentas::recargarTrasBorrar() { cmdFiltro_Click(); }

// Checks the code first, then repeats, then the blank name, and puts the focus on the box to
// correct. It also leaves the parsed code in codigo_, which pasarDatos stores, so it has to
// succeed before alta or cambio.
bool frmCuentas::validar()
{
    const QString cod = txtCodigo->text().trimmed();
    if (cod.isEmpty()) {
        info("Falta CODIGO de Cuenta");
        txtCodigo->setFocus();
        return false;
    }
    bool ok = false;
    codigo_ = cod.toInt(&ok);
    // Both ends are accepted: 0 and 32767 pass, while 32768 is refused although it fits in the
    // box.
    if (!ok || codigo_ < 0 || codigo_ > 32767) {
        info("El CODIGO de Cuenta debe ser un número entre 0 y 32767");
        txtCodigo->setFocus();
        return false;
    }
    if (!busqueda_) busqueda_ = std::make_unique<clsCuentas>();
    // Either a matching code or a matching name counts as a repeat. When account 7 is edited with
    // code 12, this becomes "(Cue_Cod=12 or Cue_Nombre like ...) and Cue_Id <> 7". The parentheses
    // matter: "and" binds tighter than "or", so without them account 7 would be found through its
    // own code.
    QString repetida = "Cue_Cod=" + QString::number(codigo_) + " or Cue_Nombre like "
                       + bd::ConComodines(txtNombre->text().trimmed()) + " ";
    // the account being edited is no repeat of itself
    if (modo_ == Modo::Edicion) repetida = "(" + repetida + ") and Cue_Id <> " + QString::number(clave());
    bd::RS rs = busqueda_->getCuenta(repetida, "");
    if (rs && rs->RecordCount() > 0) {
        rs->MoveFirst();
        const QString texto = "Existe Cuenta: " + rs->campo("Cue_Id").texto() + "¿Continua?\n"
            + "Cod:  " + rs->campo("Cue_Cod").texto() + "\n"
            + "Desc.:" + rs->campo("Cue_Nombre").texto() + "\n"
            + "Haga un clic en 'Si' para continuar ó 'NO' para corregir";
        // A repeat is a warning, not a prohibition: Yes goes on to the remaining checks. No is the
        // default button, so a hasty Enter returns to the code box.
        if (ui::MsgBox(texto, ui::vbYesNo | ui::vbInformation | ui::vbDefaultButton2) != ui::vbYes) {
            txtCodigo->setFocus();
            return false;
        }
    }
    if (txtNombre->text().trimmed().isEmpty()) {
        info(t_.enBlanco);
        txtNombre->setFocus();
        return false;
    }
    return true;
}

void frmCuentas::pasarDatos()
{
    datos().Cod = codigo_;
    datos().Nombre = txtNombre->text();
}

bool frmCuentas::alta()
{
    pasarDatos();
    if (!datos().addCuenta()) return false;
    // The new key goes into the box because celdasAlta builds the added grid row from it.
    txtId->setText(QString::number(datos().Id));
    return true;
}

int frmCuentas::claveAlta() { return datos().Id; }

QStringList frmCuentas::celdasAlta() { return {txtId->text(), txtCodigo->text(), txtNombre->text()}; }

// Reads the account again before editing. If it was not loaded the boxes are left alone, and the
// result is true only for SinLeer.
bool frmCuentas::cargarParaEditar()
{
    clsCuentas& d = datos();
    bd::RS rs = d.getCuenta("Cue_Id = " + QString::number(clave()), "");
    const Releida r = releerFila(d, rs);
    if (r != Releida::Cargada) return r == Releida::SinLeer;
    // what is stored now, so that Ok writes only what the user changes over it
    rs->MoveFirst();
    // a code never given shows blank, as in the list
    txtCodigo->setText(rs->campo("Cue_Cod").texto());
    txtNombre->setText(d.Nombre);
    // Brings the grid row up to date too, in case the stored values differ from those listed.
    ActualizoFila();
    return true;
}

bool frmCuentas::cambio()
{
    pasarDatos();
    datos().Id = clave();
    return datos().updateCuenta();
}

// Deleting needs only the key of the current row, so the other properties are not filled.
bool frmCuentas::baja()
{
    datos().Id = clave();
    return datos().deleteCuenta();
}

QEL_VENTANA(frmCuentas);
