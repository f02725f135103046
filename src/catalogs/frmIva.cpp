/*
 * Maintains the VAT situations, extending the catalog window's detail with a rate, an invoice
 * class and a short name. Rows travel from the record set to the grid and from there to the boxes;
 * an edit first reads the record again. validar parses the rate into tasa_, and both the data
 * object and the grid take it from there, not from the box. The invoice class is a code in the
 * database and a caption in the grid, with the combo holding both.
 */
#include "catalogs/frmIva.h"
#include "platform/ui/formulario.h"
#include "platform/ui/dialogos.h"
#include "shell/ClaseDatos.h"
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

static frmMantenimiento::Textos textosIva()
{
    frmMantenimiento::Textos t;
    t.caption = "Situaciones de IVA";
    t.ancho = 7440;
    t.alto = 6420;
    t.captionDetalle = "Datos Situación IVA ";
    t.largoNombre = 25;
    t.columnas = {"Codigo", "Nombre", "Tasa (%)", "Tipo Factura", "Nombre Corto"};
    t.captionCarga = "Iva";
    t.vacia = "Tabla de Iva vacía";
    t.pregunta = "Esta seguro de borrar el Iva '";
    t.errBorrar = "Hubo un error borrando el Iva";
    t.errActualizar = "Hubo un error actualizando el Iva";
    t.errAlta = "Hubo un error en alta de Iva";
    return t;
}

frmIva::frmIva() : frmMantenimiento(textosIva())
{
    mskTasa = new QLineEdit(Frame1);
    mskTasa->setObjectName("mskTasa");
    cajaTasa(mskTasa);
    alSalir(mskTasa, [this] { mskTasa_LostFocus(); });
    auto* filaTasa = new QHBoxLayout;
    filaTasa->addWidget(mskTasa);
    filaTasa->addWidget(new QLabel("%", Frame1));
    filaTasa->addStretch(1);
    detalle->addRow(new QLabel("Tasa:", Frame1), filaTasa);

    cboTipoFac = new ui::ComboLista(Frame1);
    cboTipoFac->setObjectName("cboTipoFac");
    cboTipoFac->definirColumnas({"Cod", "Tipo Factura"}, 1, 0);
    detalle->addRow(new QLabel("Tipo Factura:", Frame1), cboTipoFac);

    txtNomCorto = new QLineEdit(Frame1);
    txtNomCorto->setObjectName("txtNomCorto");
    ui::LimitarCaracteres(txtNomCorto, 4);
    etiquetar(txtNomCorto, "TBOX");
    detalle->addRow(new QLabel("Nombre Corto:", Frame1), txtNomCorto);

    seleccionarAlEntrar(txtNombre);
    seleccionarAlEntrar(mskTasa);
    seleccionarAlEntrar(txtNomCorto);
}

clsIva& frmIva::datos()
{
    if (!iva_) iva_ = std::make_unique<clsIva>();
    return *iva_;
}

void frmIva::Form_Load()
{
    // Comes before the base load so that the combo already has its entries when a row is shown.
    CargoTiposFactura();
    frmMantenimiento::Form_Load();
}

void frmIva::CargoTiposFactura()
{
    // Empties the list first, so that loading again does not duplicate the two classes.
    cboTipoFac->RemoveAll();
    // The tab separates the two columns: code 1 is what pasarDatos stores through Value, and
    // "Factura A" is what the grid shows through Text.
    cboTipoFac->AddItem("1\tFactura A");
    cboTipoFac->AddItem("2\tFactura B");
}

// The text boxes become read-only, so their content can still be selected and copied, while the
// rate and the combo are disabled.
void frmIva::BloqueoCampos()
{
    txtNombre->setReadOnly(true);
    txtNomCorto->setReadOnly(true);
    mskTasa->setEnabled(false);
    cboTipoFac->setEnabled(false);
}

void frmIva::DesbloqueoCampos()
{
    txtNombre->setReadOnly(false);
    txtNomCorto->setReadOnly(false);
    mskTasa->setEnabled(true);
    cboTipoFac->setEnabled(true);
}

// Fills the boxes from the grid without querying the database. tasa_ is not touched here, so it
// may still hold the rate of another row.
void frmIva::MuestroFila()
{
    if (grd1->Row() < 0) return;
    txtCodigo->setText(grd1->texto("Codigo"));
    txtNombre->setText(grd1->texto("Nombre"));
    mskTasa->setText(grd1->texto("Tasa (%)"));
    cboTipoFac->setText(grd1->texto("Tipo Factura"));
    txtNomCorto->setText(grd1->texto("Nombre Corto"));
}

void frmIva::ActualizoFila()
{
    if (grd1->Row() < 0) return;
    grd1->setTexto("Codigo", txtCodigo->text());
    grd1->setTexto("Nombre", txtNombre->text());
    // Takes the parsed rate, so validar or cargarParaEditar must have set tasa_ for this row
    // beforehand.
    grd1->setTexto("Tasa (%)", formato2(tasa_));
    grd1->setTexto("Tipo Factura", cboTipoFac->Text());
    grd1->setTexto("Nombre Corto", txtNomCorto->text());
}

// Rewrites the rate in the common format when it can be read. Text that cannot be read stays as
// typed, for validar to report; tasa_ does not change here.
void frmIva::mskTasa_LostFocus()
{
    bool ok = false;
    double d = Moneda::leerTecleado(mskTasa->text(), &ok).aDouble();
    if (ok) mskTasa->setText(formato2(d));
}

bd::RS frmIva::leerTabla() { return datos().getIva("", "Iva_Id"); }

QStringList frmIva::celdasDe(const bd::Recordset& rs)
{
    // Any class other than 1, a blank one included, is listed as Factura B; cargarParaEditar
    // applies the same rule to the combo.
    return {rs.campo("Iva_Id").texto(), rs.campo("Iva_Desc").texto(), formato2(rs.campo("Iva_Tasa").doble()),
            rs.campo("Iva_TipoFac").texto().trimmed() == "1" ? "Factura A" : "Factura B",
            rs.campo("Iva_Desc2").texto()};
}

// Stops at the first failure, with the focus on the box to correct. Once it succeeds, tasa_ holds
// the rate that pasarDatos will store.
bool frmIva::validar()
{
    if (txtNombre->text().trimmed().isEmpty()) {
        info("El nombre no puede estar en blanco");
        txtNombre->setFocus();
        return false;
    }
    if (txtNomCorto->text().trimmed().isEmpty()) {
        info("El NOMBRE CORTO no puede estar en blanco");
        txtNomCorto->setFocus();
        return false;
    }
    // A blank rate counts as 0 instead of being refused.
    if (mskTasa->text().trimmed().isEmpty()) mskTasa->setText("0");
    bool ok = false;
    tasa_ = Moneda::leerTecleado(mskTasa->text(), &ok).aDouble();
    if (!ok) {
        info("La TASA debe ser un número");
        mskTasa->setFocus();
        return false;
    }
    // Both limits are valid rates: 0 and 100 pass, while 100.5 is refused.
    if (tasa_ < 0 || tasa_ > 100) {
        info("La TASA debe estar entre 0 y 100");
        mskTasa->setFocus();
        return false;
    }
    // nothing chosen (an empty table at opening): the class must be chosen, not guessed
    if (cboTipoFac->Value().isEmpty()) {
        info("El TIPO DE FACTURA no puede estar en blanco");
        cboTipoFac->setFocus();
        return false;
    }
    return true;
}

// Shared by alta and cambio; it relies on validar having run, since the rate is taken from tasa_
// and not parsed again.
void frmIva::pasarDatos()
{
    clsIva& d = datos();
    d.Desc = txtNombre->text();
    d.Tasa = tasa_;
    d.TipoFac = cboTipoFac->Value();
    d.Desc2 = txtNomCorto->text();
}

bool frmIva::alta()
{
    pasarDatos();
    return datos().addIva();
}

int frmIva::claveAlta() { return datos().Id; }

// If the record could not be loaded, the boxes and the grid stay as they were, and only SinLeer
// gives true.
bool frmIva::cargarParaEditar()
{
    clsIva& d = datos();
    bd::RS rs = d.getIva("Iva_Id = " + QString::number(clave()), "");
    const Releida r = releerFila(d, rs);
    if (r != Releida::Cargada) return r == Releida::SinLeer;
    // what is stored now, so that Ok writes only what the user changes over it
    txtNombre->setText(d.Desc);
    // Set before ActualizoFila, which writes this value to the grid; otherwise the row would get
    // the previous rate.
    tasa_ = d.Tasa;
    mskTasa->setText(formato2(tasa_));
    cboTipoFac->setValue(d.TipoFac.trimmed() == "1" ? "1" : "2");
    txtNomCorto->setText(d.Desc2);
    ActualizoFila();
    return true;
}

bool frmIva::cambio()
{
    pasarDatos();
    // The key comes from the current row, because pasarDatos fills everything but the Id.
    datos().Id = clave();
    return datos().updateIva();
}

bool frmIva::baja()
{
    datos().Id = clave();
    return datos().deleteIva();
}

QEL_VENTANA(frmIva);
