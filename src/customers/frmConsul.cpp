#include "customers/frmConsul.h"
#include "catalogs/clsCondiPago.h"
#include "catalogs/clsDespacho.h"
#include "catalogs/clsEstado.h"
#include "catalogs/clsImputacion.h"
#include "catalogs/clsIva.h"
#include "catalogs/clsProducto.h"
#include "catalogs/clsProvincias.h"
#include "catalogs/clsTarjeta.h"
#include "catalogs/clsVendedor.h"
#include "catalogs/clsVersion.h"
#include "catalogs/clsZonas.h"
#include "customers/CeldaFecha.h"
#include "customers/clsClientes.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/espera.h"
#include "platform/ui/grilla.h"
#include "shell/Exportar.h"
#include "shell/clsEmpresa.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <functional>

QEL_VENTANA(frmConsul);

namespace {

// The result grid's columns: caption, name where it differs, the display query's field, check
// box, date (a date with its time of day when conHora).
struct ColConsul {
    const char* caption;
    const char* nombre;
    const char* campo;
    bool check;
    bool fecha;
    bool conHora = false;
};
const ColConsul columnasConsul[] = {
    {"Estado", nullptr, "Est_Desc", false, false}, {"Abo", "Abonado", "Abonado", true, false},
    {"Codigo", nullptr, "Cli_Cod", false, false}, {"Nombre", nullptr, "Cli_Nombre", false, false},
    {"Version", nullptr, "Ver_Desc", false, false}, {"Telefono", nullptr, "Cli_Tel", false, false},
    {"Domicilio", nullptr, "Cli_Domicilio", false, false}, {"CPA", nullptr, "Cli_CPA", false, false},
    {"Localidad", nullptr, "Cli_Localidad", false, false}, {"Provincia", nullptr, "Prov1", false, false},
    {"Fax", nullptr, "Cli_Fax", false, false}, {"Celular", nullptr, "Cli_Celular", false, false},
    {"e-mail", nullptr, "Cli_Email", false, false}, {"Licencia", nullptr, "Cli_Licencia", false, false},
    {"Imputacion", nullptr, "Impu_Desc", false, false}, {"CondiPago", nullptr, "CP_Desc", false, false},
    {"FacNombre", nullptr, "Cli_FacNombre", false, false}, {"CUIT", nullptr, "Cli_CUIT", false, false},
    {"TipoIva", nullptr, "Iva_Desc", false, false}, {"FacDomicilio", nullptr, "Cli_FacDomicilio", false, false},
    {"FacCPA", nullptr, "Cli_FacCPA", false, false}, {"FacLocalidad", nullptr, "Cli_FacLocalidad", false, false},
    {"FacProvincia", nullptr, "Prov2", false, false}, {"Despacho", nullptr, "Desp_Desc", false, false},
    {"Etiqueta", nullptr, "Cli_Etiqueta", true, false}, {"Tarjeta", nullptr, "Tarj_Desc", false, false},
    {"Nro Tarjeta", nullptr, "Cli_NroTarjeta", false, false}, {"Instalacion", nullptr, "Cli_FInstalacion", false, true},
    {"Ult Instalador", nullptr, "Cli_FUltInst", false, true}, {"Migracion", nullptr, "Cli_Migracion", false, true},
    {"Equipo", nullptr, "Cli_Equipo", false, false}, {"Vendedor", nullptr, "Ven_Desc", false, false},
    {"Zona", nullptr, "Zona_Desc", false, false}, {"Interfaces", nullptr, "Cli_Interfaces", false, false},
    {"Fecha Alta", nullptr, "Cli_FechaAlta", false, false, true}, {"User Alta", nullptr, "UAlta", false, false},
    {"Fecha Modi", nullptr, "Cli_FechaModi", false, false, true}, {"User Modi", nullptr, "UModi", false, false},
    {"Empresa", nullptr, "Emp_Nombre", false, false}, {"Nube", nullptr, "Nube", true, false},
};

QLineEdit* cajaTexto(QWidget* padre, const char* nombre, int largo)
{
    auto* e = new QLineEdit(padre);
    e->setObjectName(nombre);
    ui::LimitarCaracteres(e, largo);
    ui::SeleccionarAlEntrar(e);
    return e;
}

} // namespace

frmConsul::frmConsul()
{
    setCaption("Consulta");
    armar();
}

frmConsul::~frmConsul() = default;

// The controls in visible order, so that Tab follows them: the filters, the frames "Abonados"
// and "Orden" with the search buttons, the grid, the actions.
void frmConsul::armar()
{
    auto* raiz = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;
    raiz->addLayout(arriba);

    auto* fraFiltros = new QGroupBox(this);
    fraFiltros->setObjectName("fraFiltros");
    auto* filtros = new QVBoxLayout(fraFiltros);
    auto* g = new QGridLayout;
    g->setVerticalSpacing(3);
    filtros->addLayout(g);
    // the lists two to a row under the boxes: with the frames and buttons beside them the
    // window fits a 1024 px screen
    auto* gl = new QGridLayout;
    gl->setVerticalSpacing(3);
    filtros->addLayout(gl);
    arriba->addWidget(fraFiltros, 1);

    struct DefTexto { QLineEdit** caja; const char* nombre; const char* etiqueta; int largo; };
    const DefTexto defTextos[] = {
        {&txtNombre, "txtNombre", "Nombre:", 50},          {&txtCod, "txtCod", "Codigo:", 50},
        {&txtDomicilio, "txtDomicilio", "Domicilio:", 40}, {&txtLocalidad, "txtLocalidad", "Localidad:", 30},
        {&txtTelefono, "txtTelefono", "Teléfono:", 30},    {&txtEmail, "txtEmail", "Correo:", 40},
        {&txtNroTarjeta, "txtNroTarjeta", "Nro. Tarjeta:", 16}, {&txtCUIT, "txtCUIT", "CUIT:", 13},
        {&txtInterfaces, "txtInterfaces", "Interfaces:", 40},
    };
    int i = 0;
    for (const DefTexto& d : defTextos) {
        *d.caja = cajaTexto(fraFiltros, d.nombre, d.largo);
        textos_ << *d.caja;
        g->addWidget(new QLabel(d.etiqueta, fraFiltros), i / 3, (i % 3) * 3);
        g->addWidget(*d.caja, i / 3, (i % 3) * 3 + 1, 1, 2);
        ++i;
    }
    // digits only, pasted text included
    txtCod->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), txtCod));

    struct DefLista {
        ui::ComboLista** cbo; const char* nombre; QCheckBox** chk; const char* nombreChk; const char* caption;
        const char* etiqueta; const char* columna;
    };
    const DefLista defListas[] = {
        {&cboIVA, "cboIVA", &chkIva, "chkIva", "Todas", "Situación IVA:", "Situación IVA"},
        {&cboProv, "cboProv", &chkProv, "chkProv", "Todas", "Provincia:", "Provincia"},
        {&cboEstado, "cboEstado", &chkEstado, "chkEstado", "Todos", "Estado:", "Estado"},
        {&cboVendedor, "cboVendedor", &chkVendedor, "chkVendedor", "Todos", "Vendedor:", "Vendedor"},
        {&cboImputacion, "cboImputacion", &chkImputacion, "chkImputacion", "Todas", "Imputación:", "Imputación"},
        {&cboZona, "cboZona", &chkZona, "chkZona", "Todas", "Zona:", "Zona"},
        {&cboTarjeta, "cboTarjeta", &chkTarjeta, "chkTarjeta", "Todas", "Tarjeta:", "Tarjeta"},
        {&cboCondiPago, "cboCondiPago", &chkCondiPago, "chkCondiPago", "Todas", "Condición de Pago:", "Condición"},
        {&cboVersion, "cboVersion", &chkVersion, "chkVersion", "Todas", "Versión:", "Versión"},
        {&cboDespacho, "cboDespacho", &chkDespacho, "chkDespacho", "Todos", "Despacho:", "Despacho"},
        {&cboEmpresa, "cboEmpresa", &chkEmpre, "chkEmpre", "Todos", "Empresa:", "Empresa"},
        {&cboProducto, "cboProducto", &chkProducto, "chkProducto", "Todos", "Producto:", "Producto"},
    };
    i = 0;
    for (const DefLista& d : defListas) {
        auto* cbo = new ui::ComboLista(fraFiltros);
        cbo->setObjectName(d.nombre);
        cbo->definirColumnas({"Cod", d.columna}, 1, 0);
        // the longest names the lists hold ("Ciudad de Buenos Aires", "Versión Anterior") show whole
        cbo->setMinimumContentsLength(17);
        cbo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        auto* chk = new QCheckBox(d.caption, fraFiltros);
        chk->setObjectName(d.nombreChk);
        *d.cbo = cbo;
        *d.chk = chk;
        listas_.append({cbo, chk});
        const int fila = i / 2, col = (i % 2) * 3;
        gl->addWidget(new QLabel(d.etiqueta, fraFiltros), fila, col);
        gl->addWidget(cbo, fila, col + 1);
        gl->addWidget(chk, fila, col + 2);
        QObject::connect(chk, &QCheckBox::clicked, this, [this, chk] { chkLista_Click(chk); });
        ++i;
    }
    for (int c : {1, 4, 7}) g->setColumnStretch(c, 1);
    for (int c : {1, 4}) gl->setColumnStretch(c, 1);

    auto* derecha = new QVBoxLayout;
    arriba->addLayout(derecha);
    auto* fraAbonados = new QGroupBox("Abonados", this);
    fraAbonados->setObjectName("fraAbonados");
    auto* lAbo = new QVBoxLayout(fraAbonados);
    const char* abonos[3] = {"Todos", "Abonados", "NO Abonados"};
    for (int k = 0; k < 3; ++k) {
        optAbo[k] = new QRadioButton(abonos[k], fraAbonados);
        optAbo[k]->setObjectName(QString("optAbo_%1").arg(k));
        lAbo->addWidget(optAbo[k]);
        QObject::connect(optAbo[k], &QRadioButton::clicked, this, [this, k] { optAbo_Click(k); });
    }
    auto* fraOrden = new QGroupBox("Orden", this);
    fraOrden->setObjectName("fraOrden");
    auto* lOrden = new QVBoxLayout(fraOrden);
    cboOrden = new ui::ComboLista(fraOrden);
    cboOrden->setObjectName("cboOrden");
    cboOrden->definirColumnas({"Id", "Orden", "Campo"}, 1, 0);
    lOrden->addWidget(cboOrden);
    const char* ordenes[2] = {"Ascendente", "Descendente"};
    for (int k = 0; k < 2; ++k) {
        optOrden[k] = new QRadioButton(ordenes[k], fraOrden);
        optOrden[k]->setObjectName(QString("optOrden_%1").arg(k));
        lOrden->addWidget(optOrden[k]);
    }
    // one above the other: the filter lists beside them keep the width their longest names need
    auto* frames = new QVBoxLayout;
    frames->addWidget(fraAbonados);
    frames->addWidget(fraOrden);
    derecha->addLayout(frames);
    cmdBuscar = ui::Boton(this, "cmdBuscar", "&Buscar");
    cmdLimpiar = ui::Boton(this, "cmdLimpiar", "Limpiar Campos");
    cmdExcel = ui::Boton(this, "cmdExcel", "Exportar grilla");
    cmdVolver = ui::Boton(this, "cmdVolver", "&Volver");
    auto* botones = new QGridLayout;
    botones->addWidget(cmdBuscar, 0, 0);
    botones->addWidget(cmdLimpiar, 0, 1);
    botones->addWidget(cmdExcel, 1, 0);
    botones->addWidget(cmdVolver, 1, 1);
    derecha->addLayout(botones);
    derecha->addStretch(1);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    QList<ui::ColumnaGrilla> cols;
    QList<TipoDato> tipos;
    // the customers are shown as the query gives them: a cell is written when the grid shows it
    for (const ColConsul& c : columnasConsul) {
        ui::ColumnaGrilla col{c.nombre ? c.nombre : c.caption, c.caption};
        col.check = c.check;
        col.campo = c.campo;
        // subscribed: a billing line was found
        if (col.campo == "Abonado") col.formato = [](const bd::Valor& v) { return QString(v.esNulo() ? "0" : "1"); };
        else if (c.fecha) col.formato = [](const bd::Valor& v) { return celdafecha::fecha(v); };
        else if (c.conHora) col.formato = [](const bd::Valor& v) { return celdafecha::fechaHora(v); };
        cols << col;
        tipos << (c.check ? TipoDato::Boolean : c.fecha ? TipoDato::Date : TipoDato::String);
    }
    grd1->definirColumnas(cols);
    FijarTiposColumnas(*grd1, tipos);
    grd1->setCaption("Clientes");
    raiz->addWidget(grd1, 1);

    auto* abajo = new QHBoxLayout;
    raiz->addLayout(abajo);
    auto* fraAcciones = new QGroupBox(this);
    fraAcciones->setObjectName("fraAcciones");
    auto* lAcc = new QGridLayout(fraAcciones);
    lAcc->setVerticalSpacing(3);
    struct DefAccion { QPushButton** b; const char* nombre; const char* caption; void (frmConsul::*click)(); };
    const DefAccion defAcciones[] = {
        {&cmdDetalle, "cmdDetalle", "Detalle y Visitas", &frmConsul::cmdDetalle_Click},
        {&cmdRenovaciones, "cmdRenovaciones", "Renovación", &frmConsul::cmdRenovaciones_Click},
        {&cmdCaso, "cmdCaso", "Registrar Caso Nuevo", &frmConsul::cmdCaso_Click},
        {&cmdCuenta, "cmdCuenta", "Estado de Cuenta", &frmConsul::cmdCuenta_Click},
        {&cmdDetFactu, "cmdDetFactu", "Detalle de Facturación", &frmConsul::cmdDetFactu_Click},
        {&cmdMail, "cmdMail", "Enviar Mail", &frmConsul::cmdMail_Click},
        {&cmdVer, "cmdVer", "Ver Cliente", &frmConsul::cmdVer_Click},
        {&cmdEditar, "cmdEditar", "Editar", &frmConsul::cmdEditar_Click},
        {&cmdConsulCasos, "cmdConsulCasos", "Consultar Casos", &frmConsul::cmdConsulCasos_Click},
        {&cmdProducto, "cmdProducto", "Productos", &frmConsul::cmdProducto_Click},
        {&cmdNube, "cmdNube", "Base en la Nube", &frmConsul::cmdNube_Click},
        {&cmdRenoNube, "cmdRenoNube", "Renovación Nube", &frmConsul::cmdRenoNube_Click},
        {&cmdCanalQn, "cmdCanalQn", "Alta Canal Quenta", &frmConsul::cmdCanalQn_Click},
        {&cmdBrevia, "cmdBrevia", "Alta Brevia", &frmConsul::cmdBrevia_Click},
        {&cmdCanalDv, "cmdCanalDv", "Alta Dorvel", &frmConsul::cmdCanalDv_Click},
    };
    i = 0;
    for (const DefAccion& d : defAcciones) {
        *d.b = ui::Boton(fraAcciones, d.nombre, d.caption);
        lAcc->addWidget(*d.b, i / 5, i % 5);
        auto click = d.click;
        QObject::connect(*d.b, &QPushButton::clicked, this, [this, click] { (this->*click)(); });
        ++i;
    }
    abajo->addWidget(fraAcciones, 1);
    cmdVisita = ui::Boton(this, "cmdVisita", "Ingresar Visita");
    cmdVisita->setMinimumHeight(2 * cmdVisita->sizeHint().height());
    QObject::connect(cmdVisita, &QPushButton::clicked, this, [this] { cmdVisita_Click(); });
    abajo->addWidget(cmdVisita);

    // the order of the disabling list
    acciones_ = {cmdDetalle, cmdRenovaciones, cmdCaso,   cmdCuenta,  cmdDetFactu, cmdMail,
                 cmdVer,     cmdEditar,       cmdConsulCasos, cmdExcel, cmdProducto, cmdVisita,
                 cmdNube,    cmdRenoNube,     cmdCanalQn, cmdBrevia,  cmdCanalDv};

    QObject::connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscar_Click(); });
    QObject::connect(cmdLimpiar, &QPushButton::clicked, this, [this] { cmdLimpiar_Click(); });
    QObject::connect(cmdExcel, &QPushButton::clicked, this, [this] { cmdExcel_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
    grd1->alCambiarFila([this] { EvaluarFila(); });
    grd1->alDobleClick([this] { grd1_DblClick(); });
    setTabulacionVisible(true);
    // Volver asks before dropping typed criteria, as Esc and the close box do: Esc presses it
    // and leaves the question to it
    ui::MarcarCancelar(cmdVolver);
}

void frmConsul::Form_Load()
{
    const int dpi = logicalDpiX();
    marco()->resize(ui::Pixeles(14445, dpi), ui::Pixeles(8625, dpi));
    LlenarListas();
    optOrden[0]->setChecked(true);
    optAbo[0]->setChecked(true);
    ModoAbonado = 0;
    cboOrden->setValue("1");
    cmdExcel->setVisible(IdUsuario < 3);
    cmdNube->setEnabled(false);
    DeshabilitarAcciones();
    cmdLimpiar_Click();
}

bool frmConsul::Form_QueryUnload()
{
    // a fill or an export in course stops at its next row, and the window closes then
    if (ocupada_) {
        cerrarAlTerminar_ = true;
        return false;
    }
    return true;
}

void frmConsul::terminarOcupada()
{
    ocupada_ = false;
    if (cerrarAlTerminar_) {
        cerrarAlTerminar_ = false;
        Unload();
    }
}

namespace {

// A catalog's rows read by a store of its own that lives for the read alone; primero gives
// the value shown first, asked only when there are rows.
template <class C, class Leer, class Primero>
std::function<bd::RS(int*)> catalogo(Leer leer, Primero primero)
{
    return [leer, primero](int* p) {
        C c;
        bd::RS rs = leer(c);
        if (rs) *p = primero(c);
        return rs;
    };
}

} // namespace

void frmConsul::LlenarListas()
{
    for (ui::ComboLista* c : {cboProv, cboEstado, cboVendedor, cboImputacion, cboZona, cboTarjeta, cboCondiPago,
                              cboVersion, cboDespacho, cboIVA, cboOrden, cboEmpresa, cboProducto})
        c->RemoveAll();

    // each catalog's store lives only for its own fill, so the window holds no connection
    // for them and one pooled connection serves the twelve in turn
    struct Relleno {
        ui::ComboLista* cbo;
        std::function<bd::RS(int* primero)> leer;  // the rows, and the value shown first
        const char* clave;
        const char* texto;
    };
    const Relleno rellenos[] = {
        {cboVendedor, catalogo<clsVendedor>([](auto& c) { return c.getVendedor("", "Ven_Id"); },
                                            [](auto& c) { return c.GetPrimerVendedor(); }), "Ven_Id", "Ven_Desc"},
        {cboEstado, catalogo<clsEstado>([](auto& c) { return c.getEstado("", "Est_Id"); },
                                        [](auto& c) { return c.GetPrimerEstado(); }), "Est_Id", "Est_Desc"},
        {cboProv, catalogo<clsProvincias>([](auto& c) { return c.getProvincias("", "Prov_Id"); },
                                          [](auto& c) { return c.getPrimerProvincia(); }), "Prov_Id", "Prov_Nombre"},
        {cboVersion, catalogo<clsVersion>([](auto& c) { return c.getVersion("", "Ver_Id"); },
                                          [](auto& c) { return c.GetPrimerVersion(); }), "Ver_Id", "Ver_Desc"},
        {cboImputacion, catalogo<clsImputacion>([](auto& c) { return c.getImputacion("", "Impu_Id"); },
                                                [](auto& c) { return c.GetPrimerImputacion(); }), "Impu_Id", "Impu_Desc"},
        {cboZona, catalogo<clsZonas>([](auto& c) { return c.getZonas("", "Zona_Id"); },
                                     [](auto& c) { return c.GetPrimerZonas(); }), "Zona_Id", "Zona_Desc"},
        {cboIVA, catalogo<clsIva>([](auto& c) { return c.getIva("", "Iva_Id"); },
                                  [](auto& c) { return c.GetPrimerIva(); }), "Iva_Id", "Iva_Desc"},
        {cboCondiPago, catalogo<clsCondiPago>([](auto& c) { return c.getCondiPago("", "CP_Id"); },
                                              [](auto& c) { return c.GetPrimerCP(); }), "CP_Id", "CP_Desc"},
        {cboTarjeta, catalogo<clsTarjeta>([](auto& c) { return c.getTarjetas("", "Tarj_Id"); },
                                          [](auto& c) { return c.GetPrimerTarjetas(); }), "Tarj_Id", "Tarj_Desc"},
        {cboDespacho, catalogo<clsDespacho>([](auto& c) { return c.getDespacho("", "Desp_Id"); },
                                            [](auto& c) { return c.GetPrimerDespacho(); }), "Desp_Id", "Desp_Desc"},
        {cboEmpresa, catalogo<clsEmpresa>([](auto& c) { return c.getEmpresa("", "Emp_Id"); }, [](auto&) { return 1; }),
         "Emp_Id", "Emp_Nombre"},
        {cboProducto, catalogo<clsProducto>([](auto& c) { return c.getProducto("", "Prod_Id"); }, [](auto&) { return 2; }),
         "Prod_Id", "Prod_Desc"},
    };
    for (const Relleno& r : rellenos) {
        int primero = 0;
        bd::RS rs = r.leer(&primero);
        // an empty or unreadable catalog stops the filling there
        if (!rs) return;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            r.cbo->AddItem(condcli::FilaLista({rs->campo(r.clave).texto(), rs->campo(r.texto).texto()}));
        r.cbo->setValue(QString::number(primero));
    }
    cboOrden->AddItem("1" + SeparadorCampos + "Código" + SeparadorCampos + "Cli_Cod");
    cboOrden->AddItem("2" + SeparadorCampos + "Alfabético" + SeparadorCampos + "Cli_Nombre");
    cboOrden->AddItem("3" + SeparadorCampos + "F. Instalación" + SeparadorCampos + "Cli_FInstalacion");
    cboOrden->AddItem("4" + SeparadorCampos + "Localidad" + SeparadorCampos + "Cli_Localidad");
}

void frmConsul::optAbo_Click(int Index) { ModoAbonado = Index; }

void frmConsul::chkLista_Click(QCheckBox* chk)
{
    for (const Lista& l : listas_) {
        if (l.chk != chk) continue;
        const bool libre = !chk->isChecked();
        l.cbo->setEnabled(libre);
        if (libre) l.cbo->setFocus();
    }
}

void frmConsul::DeshabilitarAcciones()
{
    for (QPushButton* b : acciones_) b->setEnabled(false);
}

void frmConsul::HabilitarAcciones()
{
    for (QPushButton* b : acciones_)
        if (b != cmdMail) b->setEnabled(true);
    EvaluarFila();
}

void frmConsul::EvaluarFila()
{
    cmdMail->setEnabled(false);
    cmdNube->setEnabled(false);
    if (grd1->Rows() == 0 || grd1->Row() < 0) return;
    cmdMail->setEnabled(!grd1->texto("e-mail").trimmed().isEmpty());
    cmdNube->setEnabled(grd1->texto("Nube").trimmed() == "1");
}

bool frmConsul::LeerFiltros(condcli::FiltroConsulta* f) const
{
    f->Nombre = txtNombre->text();
    f->Domicilio = txtDomicilio->text();
    f->Localidad = txtLocalidad->text();
    f->Telefono = txtTelefono->text();
    f->Email = txtEmail->text();
    f->NroTarjeta = txtNroTarjeta->text();
    f->CUIT = txtCUIT->text();
    f->Interfaces = txtInterfaces->text();
    bool ok = true;
    f->Codigo = condcli::CodigoTecleado(txtCod->text(), &ok);
    bool elegidas = true;
    auto lista = [&elegidas](ui::ComboLista* cbo, QCheckBox* chk, std::optional<int>* v) {
        v->reset();
        if (chk->isChecked()) return;
        bool esNumero = false;
        const int c = cbo->Value().toInt(&esNumero);
        if (esNumero) *v = c;
        else elegidas = false;
    };
    lista(cboIVA, chkIva, &f->Iva);
    lista(cboProv, chkProv, &f->Prov);
    lista(cboEstado, chkEstado, &f->Estado);
    lista(cboVendedor, chkVendedor, &f->Vendedor);
    lista(cboImputacion, chkImputacion, &f->Imputacion);
    lista(cboZona, chkZona, &f->Zona);
    lista(cboTarjeta, chkTarjeta, &f->Tarjeta);
    lista(cboCondiPago, chkCondiPago, &f->CondiPago);
    lista(cboVersion, chkVersion, &f->Version);
    lista(cboDespacho, chkDespacho, &f->Despacho);
    lista(cboEmpresa, chkEmpre, &f->Empresa);
    return elegidas;
}

QString frmConsul::OrdenElegido() const
{
    return cboOrden->columna(2) + " " + (optOrden[0]->isChecked() ? "Asc" : "Desc");
}

int frmConsul::ProductoElegido() const
{
    if (chkProducto->isChecked()) return 0;
    return cboProducto->Value().toInt();
}

void frmConsul::cmdBuscar_Click()
{
    if (ocupada_) return;
    QPointer<frmConsul> yo(this);
    ocupada_ = true;
    DeshabilitarAcciones();
    grd1->RemoveAll();
    grd1->setCaption("Clientes");
    ui::DoEvents();
    if (!yo) return;
    if (cerrarAlTerminar_) return terminarOcupada();

    bool todoVacio = true;
    for (QLineEdit* t : textos_)
        if (!t->text().trimmed().isEmpty()) todoVacio = false;
    for (const Lista& l : listas_)
        if (!l.chk->isChecked()) todoVacio = false;
    if (todoVacio
        && ui::MsgBox("No seleccionó datos para buscar.\nEsto buscará TODOS los clientes \n\nEs esto correcto ?",
                      ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2) != ui::vbYes)
        return terminarOcupada();

    for (QLineEdit* t : {txtDomicilio, txtLocalidad, txtInterfaces}) {
        if (!t->text().trimmed().isEmpty() && t->text().size() < 3) {
            ui::MsgBox("Minimo 3 caracteres", ui::vbExclamation);
            t->setFocus();
            return terminarOcupada();
        }
    }

    condcli::FiltroConsulta f;
    bool codigoOk = true;
    condcli::CodigoTecleado(txtCod->text(), &codigoOk);
    if (!codigoOk) {
        ui::MsgBox("El Codigo debe ser un número entero", ui::vbExclamation);
        txtCod->setFocus();
        return terminarOcupada();
    }
    const bool elegidas = LeerFiltros(&f);
    const QString condicion = condcli::CondicionConsulta(f);
    const QString orden = OrdenElegido();
    const int producto = ProductoElegido();

    if (condicion.trimmed() == "(Cli_Estado = 1)"
        && ui::MsgBox("No hay condición de búsqueda\n\nEs correcto?", ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2)
            != ui::vbYes)
        return terminarOcupada();

    if (!clientes_) clientes_ = std::make_unique<clsClientes>();
    bd::RS rs;
    {
        ui::PunteroEspera();
        // a list filter with no chosen entry cannot be a condition: the search fails
        if (elegidas) rs = clientes_->LeoClientes(condicion, orden, ModoAbonado, producto);
        ui::PunteroNormal();
    }
    if (!rs) {
        ui::MsgBox("No hay clientes con esa condición", ui::vbExclamation);
        return terminarOcupada();
    }

    grd1->cargar(rs);
    grd1->setCaption("Cantidad de Registros: " + QString::number(grd1->Rows()));
    if (grd1->Rows() > 0 && grd1->Row() < 0) grd1->MoveFirst();
    HabilitarAcciones();
    terminarOcupada();
}

void frmConsul::cmdLimpiar_Click()
{
    if (ocupada_) return;
    for (QLineEdit* t : textos_) t->clear();
    cboEstado->setValue("1");
    cboEmpresa->setValue("1");
    for (const Lista& l : listas_) {
        const bool libre = l.chk == chkEstado || l.chk == chkProducto;
        l.chk->setChecked(!libre);
        l.cbo->setEnabled(libre);
    }
    grd1->RemoveAll();
    grd1->setCaption("Clientes");
    DeshabilitarAcciones();
    optOrden[0]->setChecked(true);
    optAbo[0]->setChecked(true);
    ModoAbonado = 0;
    cboOrden->setValue("1");
    ui::DoEvents();
}

void frmConsul::cmdExcel_Click()
{
    if (ocupada_) return;
    const QString archivo = ui::GuardarArchivo(QString(), "Clientes", "Documento de texto (*.txt);;Todos los archivos (*.*)");
    if (archivo.isEmpty()) return;
    QPointer<frmConsul> yo(this);
    ocupada_ = true;
    const bool ok = GrillaATexto(*grd1, archivo);
    if (!yo) return;
    if (ok) ui::MsgBox("Archivo '" + archivo + "' grabado", ui::vbInformation);
    terminarOcupada();
}

void frmConsul::cmdVolver_Click()
{
    if (ocupada_) return;
    if (!confirmaCierre()) return;
    ClienteActual = 0;
    Unload();
}

int frmConsul::codigoFila() const { return grd1->texto("Codigo").trimmed().toInt(); }
QString frmConsul::nombreFila() const { return grd1->texto("Nombre"); }

void frmConsul::cmdDetalle_Click()
{
    MostrarConCliente("frmDetalle", "Consul", codigoFila(), this, nombreFila());
}

void frmConsul::cmdRenovaciones_Click()
{
    MostrarConCliente("frmRenovaciones", "Consul", codigoFila(), this, nombreFila());
}

void frmConsul::cmdCaso_Click()
{
    MostrarConCliente("frmDCaso", "Alta Consul", codigoFila(), this, QString("Alta Consul"));
}

void frmConsul::cmdCuenta_Click()
{
    ui::MostrarConTag("frmCuenta", QString::number(codigoFila()), ui::Modo::Modeless, this);
}

void frmConsul::cmdDetFactu_Click()
{
    MostrarConCliente("frmPrefa", "*", codigoFila(), this);
}

void frmConsul::cmdMail_Click()
{
    const QString direccion = grd1->texto("e-mail");
    if (direccion.trimmed().isEmpty()) return;
    ui::AbrirConEscritorio(condcli::UrlCorreo(direccion));
}

void frmConsul::cmdVer_Click()
{
    MostrarConCliente("frmDCliente", "Consulta", codigoFila(), this);
}

void frmConsul::cmdEditar_Click()
{
    MostrarConCliente("frmDCliente", "Editar", codigoFila(), this);
}

void frmConsul::cmdConsulCasos_Click()
{
    ClienteActual = codigoFila();
    ui::Mostrar("frmConsulCasos", ui::Modo::Modal, this);
    ClienteActual = 0;
}

void frmConsul::cmdProducto_Click()
{
    ClienteActual = codigoFila();
    ui::Mostrar("frmProdCli", ui::Modo::Modal, this);
    ClienteActual = 0;
}

void frmConsul::cmdVisita_Click()
{
    ClienteActual = codigoFila();
    ui::Mostrar("frmVisita1", ui::Modo::Modal, this);
    ClienteActual = 0;
}

void frmConsul::cmdNube_Click()
{
    ClienteActual = codigoFila();
    ui::Mostrar("frmNube", ui::Modo::Modal, this);
    ClienteActual = 0;
}

void frmConsul::cmdRenoNube_Click()
{
    ClienteActual = codigoFila();
    ui::Mostrar("frmRenoNube", ui::Modo::Modal, this);
    ClienteActual = 0;
}

void frmConsul::cmdCanalQn_Click() { ui::Mostrar("frmQnCliProco", ui::Modo::Modal, this); }

void frmConsul::cmdBrevia_Click()
{
    ui::MostrarConTag("frmBvCliProco", QString::number(codigoFila()), ui::Modo::Modal, this);
}

void frmConsul::cmdCanalDv_Click() { ui::Mostrar("frmCanalDv", ui::Modo::Modal, this); }

void frmConsul::grd1_DblClick()
{
    if (grd1->Rows() == 0 || grd1->Row() < 0) return;
    ClienteActual = codigoFila();
    ui::Mostrar("frmClientes", ui::Modo::Modeless);
}
