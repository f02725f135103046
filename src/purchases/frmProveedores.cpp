/*
 * Searches suppliers by code, name, telephone or what they sell, edits them in a panel and opens
 * their account window. frmMantenimiento carries the common steps of listing, editing and saving;
 * the methods here give it the query, the cell texts and the add, change and delete calls, all
 * over one shared clsProveedores. That object's Id has to be set from clave() before a change, a
 * delete or a voucher count, and holds the new key after an addition. Column order ties
 * textosProveedores, celdasDe, celdasPanel and MuestroFila together: a position means the same
 * field in all four.
 */
#include "purchases/frmProveedores.h"
#include "catalogs/clsProvincias.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/dialogos.h"
#include "purchases/clsProveedores.h"
#include "purchases/frmCuentaProv.h"
#include "shell/ClaseDatos.h"
#include "shell/globales.h"
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

QEL_VENTANA(frmProveedores);

namespace {

// "Te Compro" is several lines, yet Enter in it presses the window's default button when that
// is enabled, as in every other field; Ctrl+Enter breaks the line.
class EnterDelTeCompro : public QObject {
public:
    // The filter is a child of the box it watches, so Qt destroys both together and the pointer to
    // the box does not outlive it.
    EnterDelTeCompro(QPlainTextEdit* caja, QPushButton* porDefecto, std::function<void()> pulsar)
        : QObject(caja), caja_(caja), porDefecto_(porDefecto), pulsar_(std::move(pulsar)) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Returning false passes the event on to the box; true swallows it.
        if (o != caja_ || e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        // Enter on the numeric pad carries KeypadModifier; with that bit removed it compares equal
        // to the plain key.
        const auto mods = k->modifiers() & ~Qt::KeypadModifier;
        // The combination is swallowed even when the box is read-only, so it never reaches the
        // default button.
        if (mods == Qt::ControlModifier) {
            if (!caja_->isReadOnly()) caja_->insertPlainText("\n");
            return true;
        }
        if (mods == Qt::NoModifier && porDefecto_->isEnabled()) {
            pulsar_();
            return true;
        }
        // Shift+Enter and the like, or plain Enter with the button disabled, go to the box as
        // ordinary typing and break the line.
        return false;
    }

private:
    QPlainTextEdit* caja_;
    QPushButton* porDefecto_;
    std::function<void()> pulsar_;
};

} // namespace

static frmMantenimiento::Textos textosProveedores()
{
    frmMantenimiento::Textos t;
    t.caption = "Proveedores";
    t.ancho = 10200;
    t.alto = 6855;
    t.captionDetalle = "Datos Proveedor:";
    t.etiquetaCodigo = QString::fromUtf8("Código:");
    t.largoNombre = 50;
    // The grid is read and written through these titles by position, 0 for the code up to 8 for
    // "Te Compro", and cmdCuenta_Click asks for "Codigo" by name. A column moved here must move in
    // the cell lists too.
    t.columnas = QStringList{"Codigo", "Nombre", "Domicilio", "Localidad", "Provincia", "CPA",
                             QString::fromUtf8("Teléfono"), "CUIT", "Te Compro"};
    t.captionInicial = "Productores";
    t.prefijoCuenta = "";
    t.sufijoCuenta = " Proveedores";
    t.vacia = QString::fromUtf8("No hay datos para esa selección");
    t.pregunta = "Esta seguro de borrar el Proveedor '";
    t.errBorrar = "Hubo un error borrando el Proveedor";
    t.errActualizar = "Hubo un error actualizando el Proveedor";
    t.errAlta = "Hubo un error en alta de Proveedor";
    t.cargaMuestraPrimera = true;
    t.altaAgregaFila = true;
    return t;
}

frmProveedores::frmProveedores() : frmMantenimiento(textosProveedores())
{
    setObjectName("frmProveedores");

    FrameFiltro = new QGroupBox("Filtro", this);
    FrameFiltro->setObjectName("FrameFiltro");
    auto* f = new QGridLayout(FrameFiltro);
    // A length of 0 means no limit, used for the code box; leerTabla checks that one as a number.
    auto filtro = [this](const char* nombre, int largo) {
        auto* e = new QLineEdit(FrameFiltro);
        e->setObjectName(nombre);
        if (largo) ui::LimitarCaracteres(e, largo);
        etiquetar(e, "TBOX");
        return e;
    };
    txtFCod = filtro("txtFCod", 0);
    txtFNom = filtro("txtFNom", 50);
    txtFTel = filtro("txtFTel", 25);
    txtFTeCompro = filtro("txtFTeCompro", 25);
    cmdFiltro = new QPushButton("&Filtro", FrameFiltro);
    cmdFiltro->setObjectName("cmdFiltro");
    f->addWidget(new QLabel(QString::fromUtf8("Código:"), FrameFiltro), 0, 0);
    f->addWidget(txtFCod, 0, 1);
    f->addWidget(new QLabel("Nombre:", FrameFiltro), 0, 2);
    f->addWidget(txtFNom, 0, 3);
    f->addWidget(new QLabel(QString::fromUtf8("Teléfono:"), FrameFiltro), 1, 0);
    f->addWidget(txtFTel, 1, 1);
    f->addWidget(new QLabel("Te Compro:", FrameFiltro), 1, 2);
    f->addWidget(txtFTeCompro, 1, 3);
    f->addWidget(cmdFiltro, 0, 4, 2, 1);
    arriba->addWidget(FrameFiltro);

    auto campo = [this](const char* nombre, int largo) {
        auto* e = new QLineEdit(Frame1);
        e->setObjectName(nombre);
        ui::LimitarCaracteres(e, largo);
        etiquetar(e, "TBOX");
        return e;
    };
    txtDomicilio = campo("txtDomicilio", 50);
    txtLocalidad = campo("txtLocalidad", 50);
    cboProv = new ui::ComboLista(Frame1);
    cboProv->setObjectName("cboProv");
    // Text() gives the province's name for the grid and Value() its id for the record.
    cboProv->definirColumnas({"Id", "Provincia"}, 1, 0);
    // the postal code column holds 8 characters
    txtCPA = campo("txtCPA", 8);
    txtTelefono = campo("txtTelefono", 25);
    txtCUIT = campo("txtCUIT", 13);
    txtTeCompro = new QPlainTextEdit(Frame1);
    txtTeCompro->setObjectName("txtTeCompro");
    txtTeCompro->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtTeCompro->setMaximumHeight(44);
    QObject::connect(txtTeCompro, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = txtTeCompro->toPlainText();
        // The box has no length limit of its own, so the excess is cut after each change: 30
        // characters pasted onto 190 keep the first 200. setPlainText fires this handler again,
        // but the text then fits and it ends there. The cursor is moved because setPlainText sends
        // it back to the start.
        if (bd::caracteres(t) > 200) {
            txtTeCompro->setPlainText(bd::primeros(t, 200));
            txtTeCompro->moveCursor(QTextCursor::End);
        }
    });
    // two fields a row, so the list keeps its room at the window's size
    auto par = [this](QWidget* a, const QString& etiqueta, QWidget* b, QLabel* lbl = nullptr) {
        auto* l = new QHBoxLayout;
        l->addWidget(a, 3);
        l->addWidget(lbl ? lbl : new QLabel(etiqueta, Frame1));
        l->addWidget(b, 2);
        return l;
    };
    // Takes out the two rows the base form built for code and name, so they can share one. The
    // second call also uses 0 because the rows move up; takeRow leaves the widgets alive, and they
    // are added again just below.
    detalle->takeRow(0);
    detalle->takeRow(0);
    detalle->addRow(lblCodigo, par(txtCodigo, QString(), txtNombre, lblNombre));
    detalle->addRow("Domicilio:", par(txtDomicilio, "Localidad:", txtLocalidad));
    detalle->addRow("Provincia:", par(cboProv, "C.P.A.:", txtCPA));
    detalle->addRow(QString::fromUtf8("Teléfono:"), par(txtTelefono, "CUIT:", txtCUIT));
    detalle->addRow("Te Compro:", txtTeCompro);

    // room for a few rows whatever the font makes of the window's height
    grd1->setMinimumHeight(150);

    cmdCuenta = new QPushButton("Estado de Cuenta", this);
    cmdCuenta->setObjectName("cmdCuenta");
    cmdCuenta->setDefault(true);
    // The box would otherwise consume Enter itself, and keyPressEvent would not see it.
    txtTeCompro->installEventFilter(new EnterDelTeCompro(txtTeCompro, cmdCuenta, [this] { cmdCuenta_Click(); }));
    // The button goes in just before the last item of the window's bottom row; the cast gives
    // null, and nothing is inserted, if the last item is not a box layout.
    if (auto* fila = qobject_cast<QBoxLayout*>(layout()->itemAt(layout()->count() - 1)->layout()))
        fila->insertWidget(fila->count() - 1, cmdCuenta);

    QObject::connect(cmdFiltro, &QPushButton::clicked, this, [this] { CargoGrilla(); });
    QObject::connect(cmdCuenta, &QPushButton::clicked, this, [this] { cmdCuenta_Click(); });
}

frmProveedores::~frmProveedores() = default;

clsProveedores& frmProveedores::proveedores()
{
    // Created at first use and kept, so the Id and fields left by one step are there for the next.
    if (!prov_) prov_ = std::make_unique<clsProveedores>();
    return *prov_;
}

void frmProveedores::Form_Load()
{
    marco()->resize(ui::Pixeles(t_.ancho, logicalDpiX()), ui::Pixeles(t_.alto, logicalDpiY()));
    centrar();
    // Provinces have to be in the list before a supplier is shown, since MuestroFila and
    // cargarParaEditar pick one from it by name or by id.
    clsProvincias provincias;
    if (bd::RS rs = provincias.getProvincias(QString(), "Prov_Id"))
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            cboProv->AddItem(rs->campo("Prov_Id").texto() + SeparadorCampos + rs->campo("Prov_Nombre").texto());
    BloqueoCampos();
    // No supplier is listed on opening; these three wait for a search that finds rows.
    cmdCuenta->setEnabled(false);
    cmdEditar->setEnabled(false);
    cmdBorrar->setEnabled(false);
}

void frmProveedores::Form_Activate()
{
    frmMantenimiento::Form_Activate();
    // The filter frame is disabled during an edit, so coming back to the window then leaves the
    // focus alone.
    if (FrameFiltro->isEnabled()) txtFNom->setFocus();
}

void frmProveedores::LimpioCampos()
{
    frmMantenimiento::LimpioCampos();
    // This box is not a line edit and carries no "TBOX" tag like the others, so it is emptied
    // separately.
    txtTeCompro->clear();
}

// Disabling the frame disables all the fields inside it at once.
void frmProveedores::BloqueoCampos() { Frame1->setEnabled(false); }

void frmProveedores::DesbloqueoCampos()
{
    Frame1->setEnabled(true);
    txtNombre->setReadOnly(false);
}

void frmProveedores::aEdicion()
{
    frmMantenimiento::aEdicion();
    // A search during an edit would empty the list under the supplier being edited; aConsulta
    // gives the filter back.
    FrameFiltro->setEnabled(false);
}

void frmProveedores::aConsulta()
{
    frmMantenimiento::aConsulta();
    FrameFiltro->setEnabled(true);
}

void frmProveedores::CargoGrilla()
{
    // The list and buttons are cleared before the filter is checked, so a refused search leaves no
    // button acting on a row that is gone.
    grd1->RemoveAll();
    cmdEditar->setEnabled(false);
    cmdBorrar->setEnabled(false);
    cmdCuenta->setEnabled(false);
    const bool vacio = txtFCod->text().trimmed().isEmpty() && txtFNom->text().trimmed().isEmpty()
        && txtFTel->text().trimmed().isEmpty() && txtFTeCompro->text().trimmed().isEmpty();
    // With every box blank leerTabla would have no parts to join and would build the condition
    // "()".
    if (vacio) {
        ui::MsgBox("No hay datos para buscar", ui::vbExclamation);
        return;
    }
    frmMantenimiento::CargoGrilla();
    cmdCuenta->setEnabled(grd1->Rows() > 0);
}

bd::RS frmProveedores::leerTabla()
{
    // each filled box is one part; the typed text matches itself, blanks around it included
    QStringList partes;
    if (!txtFCod->text().trimmed().isEmpty()) {
        bool ok = false;
        const int cod = txtFCod->text().trimmed().toInt(&ok);
        // A code that is not a whole number yields no records instead of being dropped, which
        // would widen the search.
        if (!ok) return nullptr;
        partes << "Pr_Id = " + QString::number(cod);
    }
    if (!txtFNom->text().trimmed().isEmpty()) partes << "Pr_Nombre like " + bd::Contiene(txtFNom->text());
    if (!txtFTel->text().trimmed().isEmpty()) partes << "Pr_Telefono like " + bd::Contiene(txtFTel->text());
    if (!txtFTeCompro->text().trimmed().isEmpty()) partes << "Pr_TeCompro like " + bd::Contiene(txtFTeCompro->text());
    // Parts are joined so that all must hold: code 7 with a name gives "(Pr_Id = 7) And (Pr_Nombre
    // like ...)", and a single part just "(Pr_Id = 7)".
    return proveedores().LeoProveedor("(" + partes.join(") And (") + ")", "Pr_Nombre");
}

QStringList frmProveedores::celdasDe(const bd::Recordset& rs)
{
    // The province comes as its name, from the joined field, not as the id the supplier stores.
    return {rs.campo("Pr_Id").texto(), rs.campo("Pr_Nombre").texto(), rs.campo("Pr_Domicilio").texto(),
            rs.campo("Pr_Localidad").texto(), rs.campo("Prov_Nombre").texto(), rs.campo("Pr_CPA").texto(),
            rs.campo("Pr_Telefono").texto(), rs.campo("Pr_CUIT").texto(), rs.campo("Pr_TeCompro").texto()};
}

QStringList frmProveedores::celdasPanel(const QString& codigo) const
{
    // The code is a parameter because a new supplier's key comes from the data object, and an
    // edited one's from txtCodigo.
    return {codigo, txtNombre->text(), txtDomicilio->text(), txtLocalidad->text(), cboProv->Text(), txtCPA->text(),
            txtTelefono->text(), txtCUIT->text(), txtTeCompro->toPlainText()};
}

QStringList frmProveedores::celdasAlta() { return celdasPanel(QString::number(proveedores().Id)); }

void frmProveedores::MuestroFila()
{
    // With no current row the panel keeps what it had.
    if (grd1->Row() < 0) return;
    const QStringList& c = t_.columnas;
    txtCodigo->setText(grd1->texto(c[0]));
    txtNombre->setText(grd1->texto(c[1]));
    txtDomicilio->setText(grd1->texto(c[2]));
    txtLocalidad->setText(grd1->texto(c[3]));
    // The grid holds only the province's name, so the list is set by text here, while
    // cargarParaEditar sets it by id.
    cboProv->setText(grd1->texto(c[4]));
    txtCPA->setText(grd1->texto(c[5]));
    txtTelefono->setText(grd1->texto(c[6]));
    txtCUIT->setText(grd1->texto(c[7]));
    txtTeCompro->setPlainText(grd1->texto(c[8]));
}

void frmProveedores::ActualizoFila()
{
    if (grd1->Row() < 0) return;
    // Writes the panel back over the current row, cell i to column i; cargarParaEditar also uses
    // it to bring the row up to what is stored now.
    const QStringList celdas = celdasPanel(txtCodigo->text());
    for (int i = 0; i < celdas.size(); ++i) grd1->setTexto(t_.columnas[i], celdas[i]);
}

bool frmProveedores::validar()
{
    if (!frmMantenimiento::validar()) return false;
    // pasarDatos takes the province's id from the list, so a supplier without one chosen is
    // stopped here.
    if (cboProv->currentIndex() < 0) {
        ui::MsgBox("Falta definir PROVINCIA", ui::vbInformation);
        cboProv->setFocus();
        return false;
    }
    // The capitals go into the box itself, where both the record and the grid row read the code
    // from: "b1636fda" becomes "B1636FDA".
    txtCPA->setText(txtCPA->text().toUpper());
    return true;
}

void frmProveedores::pasarDatos()
{
    // Id is left alone: cambio sets it, and after an addition claveAlta reads it from the object.
    clsProveedores& p = proveedores();
    p.Nombre = txtNombre->text();
    p.Domicilio = txtDomicilio->text();
    p.Localidad = txtLocalidad->text();
    p.Provincia = cboProv->Value().toInt();
    p.CPA = txtCPA->text();
    p.Telefono = txtTelefono->text();
    p.CUIT = txtCUIT->text();
    p.TeCompro = txtTeCompro->toPlainText();
}

bool frmProveedores::alta()
{
    pasarDatos();
    // The result is kept as well as returned, for cmdOk_Click to learn whether anything was really
    // added.
    altaHecha_ = proveedores().addProveedor();
    return altaHecha_;
}

int frmProveedores::claveAlta() { return proveedores().Id; }

bool frmProveedores::cargarParaEditar()
{
    clsProveedores& p = proveedores();
    // Emptied before reading, so a failed reading cannot leave the previous supplier's text for
    // cambio to write into this one.
    teComproCargado_.clear();
    teComproMostrado_.clear();
    bd::RS rs = p.getProveedor("Pr_Id = " + QString::number(clave()), "");
    const Releida r = releerFila(p, rs);
    // Unless the row was loaded, the boxes are not touched; the answer is then true just for
    // SinLeer.
    if (r != Releida::Cargada) return r == Releida::SinLeer;
    // what is stored now, so that Ok writes only what the user changes over it
    txtNombre->setText(p.Nombre);
    txtDomicilio->setText(p.Domicilio);
    txtLocalidad->setText(p.Localidad);
    cboProv->setValue(QString::number(p.Provincia));
    txtCPA->setText(p.CPA);
    txtTelefono->setText(p.Telefono);
    txtCUIT->setText(p.CUIT);
    txtTeCompro->setPlainText(p.TeCompro);
    teComproCargado_ = p.TeCompro;
    // Read back from the box because it may differ from the stored text: line ends "\r\n" come
    // back as "\n", and anything over 200 characters has been cut.
    teComproMostrado_ = txtTeCompro->toPlainText();
    ActualizoFila();
    return true;
}

bool frmProveedores::cambio()
{
    pasarDatos();
    // If the user left the box as it was shown, the stored text goes back exactly, "\r\n"
    // included. This must follow pasarDatos, which has just put the box's version in the object.
    if (txtTeCompro->toPlainText() == teComproMostrado_) proveedores().TeCompro = teComproCargado_;
    proveedores().Id = clave();
    cambioHecho_ = proveedores().updateProveedor();
    return cambioHecho_;
}

bool frmProveedores::baja()
{
    proveedores().Id = clave();
    return proveedores().deleteProveedor();
}

void frmProveedores::cmdOk_Click()
{
    // a new supplier does not make Editar and Borrar act before the next list that finds rows
    const bool editar = cmdEditar->isEnabled(), borrar = cmdBorrar->isEnabled();
    const bool agregando = modo() == Modo::Alta;
    // Cleared first, so an Ok that stops before saving does not count an earlier success.
    altaHecha_ = cambioHecho_ = false;
    frmMantenimiento::cmdOk_Click();
    if (agregando) {
        cmdEditar->setEnabled(editar);
        cmdBorrar->setEnabled(borrar);
    }
    // An added supplier enables the account button at once; a change does so only if the list
    // still has rows.
    if (altaHecha_ || (cambioHecho_ && grd1->Rows() > 0)) cmdCuenta->setEnabled(true);
}

void frmProveedores::cmdBorrar_Click()
{
    if (!hayFilaMostrada()) return;
    // its vouchers would drop out of the VAT-book list, which joins the suppliers
    proveedores().Id = clave();
    const int n = proveedores().ComprobantesDelProveedor();
    // Only an exact 0 lets the deletion go on: a positive count is shown to the user, and a
    // negative one means the count failed, which refuses too.
    if (n != 0) {
        ui::MsgBox(n > 0 ? "No se puede borrar el Proveedor '" + txtNombre->text() + "': tiene " + QString::number(n)
                               + " comprobante(s) de compra cargados."
                         : "No se pudo comprobar si el Proveedor tiene comprobantes de compra. No se borró.",
                   ui::vbExclamation);
        return;
    }
    frmMantenimiento::cmdBorrar_Click();
}

void frmProveedores::cmdCuenta_Click()
{
    if (!cmdCuenta->isEnabled() || grd1->Row() < 0) return;
    // A window about to load takes the supplier from this global in its Form_Load, so it is set
    // before Mostrar.
    ClienteActual = grd1->texto("Codigo").toInt();
    // an account window already open only comes forward: it is handed this supplier itself
    if (auto* abierta = dynamic_cast<frmCuentaProv*>(ui::Instancia("frmCuentaProv"))) abierta->Entregar(ClienteActual);
    ui::Mostrar("frmCuentaProv");
    // Reset so that the account window, opened later by another way, does not start on this
    // supplier.
    ClienteActual = 0;
}

void frmProveedores::keyPressEvent(QKeyEvent* e)
{
    // With the account button disabled, Enter goes on to the base form like any other key.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && cmdCuenta->isEnabled()) {
        cmdCuenta_Click();
        return;
    }
    frmMantenimiento::keyPressEvent(e);
}
