#include "shell/frmEmpresa.h"
#include "shell/Derechos.h"
#include "platform/ui/formulario.h"
#include "catalogs/clsProvincias.h"
#include "shell/CodigosPago.h"
#include "shell/ClaseDatos.h"
#include "shell/clsEmpresa.h"
#include "shell/globales.h"
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

QEL_VENTANA(frmEmpresa);

static frmMantenimiento::Textos textosEmpresa()
{
    frmMantenimiento::Textos t;
    t.caption = "Empresa";
    t.ancho = 8625;
    t.alto = 4680;
    t.captionDetalle = "Datos Empresa ";
    t.largoNombre = 50;
    t.columnas = {"Codigo", "Nombre", "Domicilio", "Localidad", "Provincia", "CPA", "CUIT"};
    t.captionInicial = "Empresas";
    t.prefijoCuenta = "";
    t.sufijoCuenta = " Empresas";
    t.vacia = "No hay datos para esa selección";
    t.pregunta = "Esta seguro de borrar la Empresa '";
    t.errBorrar = "Hubo un error borrando la Empresa";
    t.errActualizar = "Hubo un error actualizando la Empresa";
    t.errAlta = "Hubo un error en alta de Empresa";
    t.cargaMuestraPrimera = true;
    t.maximizar = true;
    return t;
}

frmEmpresa::frmEmpresa() : frmMantenimiento(textosEmpresa())
{
    // a window of its own beside the main window, not one of its children
    setVentanaPropia(true);
    // the details in two columns, so the grid keeps its room at the window's size: the
    // address on the left, province, postal code and tax number on the right
    delete Frame1->layout(); // the base's rows; their controls stay in the frame
    auto* columnas = new QHBoxLayout(Frame1);
    auto* izquierda = new QFormLayout;
    auto* derecha = new QFormLayout;
    columnas->addLayout(izquierda, 3);
    columnas->addLayout(derecha, 2);
    detalle = izquierda;
    detalle->addRow(lblCodigo, txtCodigo);
    detalle->addRow(lblNombre, txtNombre);
    auto caja = [this](QFormLayout* f, const char* nombre, const char* etiqueta, int largo) {
        auto* e = new QLineEdit(Frame1);
        e->setObjectName(nombre);
        ui::LimitarCaracteres(e, largo);
        etiquetar(e, "TBOX");
        f->addRow(new QLabel(QString::fromUtf8(etiqueta), Frame1), e);
        return e;
    };
    txtDomicilio = caja(izquierda, "txtDomicilio", "Domicilio:", 50);
    txtLocalidad = caja(izquierda, "txtLocalidad", "Localidad:", 50);
    cboProv = new ui::ComboLista(Frame1);
    cboProv->setObjectName("cboProv");
    cboProv->definirColumnas({"Codigo", "Provincia"}, 1, 0);
    derecha->addRow(new QLabel("Provincia:", Frame1), cboProv);
    txtCPA = caja(derecha, "txtCPA", "C.P.A.:", 25);
    txtCUIT = caja(derecha, "txtCUIT", "CUIT:", 13);

    // the frame as a whole locks the boxes while browsing
    txtNombre->setReadOnly(false);
    for (QLineEdit* e : {txtNombre, txtDomicilio, txtLocalidad, txtCPA, txtCUIT}) seleccionarAlEntrar(e);
}

frmEmpresa::~frmEmpresa() = default;

clsEmpresa& frmEmpresa::empresa()
{
    if (!empresa_) empresa_ = std::make_unique<clsEmpresa>();
    return *empresa_;
}

clsProvincias& frmEmpresa::provincias()
{
    if (!provincias_) provincias_ = std::make_unique<clsProvincias>();
    return *provincias_;
}

void frmEmpresa::Form_Load()
{
    if (!derechos::EsAdministrador()) {
        derechos::Retirar(this);
        return;
    }
    CargoProvincias();
    abriendo_ = true;
    frmMantenimiento::Form_Load();
    abriendo_ = false;
}

// A new database has no company yet: its empty window says so without a box before it. A
// query that failed is still told.
bool frmEmpresa::avisarVacia() const { return !abriendo_ || !leida_; }

void frmEmpresa::BloqueoCampos() { Frame1->setEnabled(false); }

void frmEmpresa::DesbloqueoCampos() { Frame1->setEnabled(true); }

void frmEmpresa::CargoProvincias()
{
    cboProv->RemoveAll();
    bd::RS rs = provincias().getProvincias("", "Prov_Id");
    if (!rs) return;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        cboProv->AddItem(rs->campo("Prov_Id").texto() + SeparadorCampos + rs->campo("Prov_Nombre").texto());
}

void frmEmpresa::MuestroFila()
{
    if (grd1->Row() < 0) return;
    txtCodigo->setText(grd1->texto("Codigo"));
    txtNombre->setText(grd1->texto("Nombre"));
    txtDomicilio->setText(grd1->texto("Domicilio"));
    txtLocalidad->setText(grd1->texto("Localidad"));
    cboProv->setText(grd1->texto("Provincia"));
    txtCPA->setText(grd1->texto("CPA"));
    txtCUIT->setText(grd1->texto("CUIT"));
}

void frmEmpresa::ActualizoFila()
{
    if (grd1->Row() < 0) return;
    grd1->setTexto("Codigo", txtCodigo->text());
    grd1->setTexto("Nombre", txtNombre->text());
    grd1->setTexto("Domicilio", txtDomicilio->text());
    grd1->setTexto("Localidad", txtLocalidad->text());
    grd1->setTexto("Provincia", cboProv->Text());
    grd1->setTexto("CPA", txtCPA->text());
    grd1->setTexto("CUIT", txtCUIT->text());
}

bd::RS frmEmpresa::leerTabla()
{
    bd::RS rs = empresa().LeoEmpresa("", "Emp_Id");
    leida_ = rs || !empresa().conexion().error().hay();
    return rs;
}

QStringList frmEmpresa::celdasDe(const bd::Recordset& rs)
{
    return {rs.campo("Emp_Id").texto(),        rs.campo("Emp_Nombre").texto(), rs.campo("Emp_Domicilio").texto(),
            rs.campo("Emp_Localidad").texto(), rs.campo("Prov_Nombre").texto(), rs.campo("Emp_CPA").texto(),
            rs.campo("Emp_CUIT").texto()};
}

bool frmEmpresa::validar()
{
    if (!frmMantenimiento::validar()) return false;
    // a company outside the province list would drop out of the listing
    if (cboProv->currentIndex() < 0) {
        info("Debe elegir una Provincia de la lista");
        cboProv->setFocus();
        return false;
    }
    // the tax authority refuses every voucher of a company whose CUIT is wrong; a company
    // may be entered before its CUIT is known (its vouchers get no CAE until then)
    // its digits, however it was typed (with dashes, blanks or dots)
    QString cuit = DigitosCuit(txtCUIT->text());
    const int r = cuit.isEmpty() ? 0 : ValidarCUIT(cuit);
    if (r != 0) {
        info(r == 2 ? QString::fromUtf8("El CUIT debe tener 11 dígitos (por ejemplo 30-71234567-1)")
                    : QString::fromUtf8("CUIT inválido: el dígito verificador no corresponde"));
        txtCUIT->setFocus();
        return false;
    }
    // stored as "nn-nnnnnnnn-n" however it was typed
    txtCUIT->setText(CuitConGuiones(txtCUIT->text()));
    txtCPA->setText(txtCPA->text().toUpper());
    return true;
}

void frmEmpresa::pasarDatos()
{
    clsEmpresa& e = empresa();
    e.Nombre = txtNombre->text();
    e.Domicilio = txtDomicilio->text();
    e.Localidad = txtLocalidad->text();
    e.CPA = txtCPA->text();
    e.CUIT = CuitConGuiones(txtCUIT->text());
    e.Prov = cboProv->Value().toInt();
}

bool frmEmpresa::alta()
{
    pasarDatos();
    return empresa().addEmpresa();
}

int frmEmpresa::claveAlta() { return empresa().Id; }

bool frmEmpresa::cargarParaEditar()
{
    clsEmpresa& e = empresa();
    bd::RS rs = e.getEmpresa("Emp_Id = " + QString::number(clave()), "");
    const Releida r = releerFila(e, rs);
    if (r != Releida::Cargada) return r == Releida::SinLeer;
    // what is stored now, so that Ok writes only what the user changes over it
    txtNombre->setText(e.Nombre);
    txtDomicilio->setText(e.Domicilio);
    txtLocalidad->setText(e.Localidad);
    cboProv->setValue(QString::number(e.Prov));
    txtCPA->setText(e.CPA);
    txtCUIT->setText(e.CUIT);
    ActualizoFila();
    return true;
}

bool frmEmpresa::cambio()
{
    // over the row loaded at Editar; the receipt counter is not the window's to write
    pasarDatos();
    empresa().Id = clave();
    return empresa().updateDatosEmpresa();
}

bool frmEmpresa::baja()
{
    empresa().Id = clave();
    return empresa().deleteEmpresa();
}
