/*
 * Runs the purchase voucher window: the filter picks company, month and year, cmdBuscar_Click
 * lists the matching vouchers in grd1, and the current row is copied into the boxes below. Adding
 * and editing lock the grid and the filter until Ok or Cancelar. Editing first reads the voucher
 * again into the one clsCompras object that compras() keeps, and cmdOk_Click writes the checked
 * boxes through that same object before bringing the grid up to date. agregando_ tells an addition
 * from an edit, cargado_ tells whether that second read succeeded, and validando_ silences the
 * focus checks while one of them is already at work.
 */
#include "purchases/frmCompras.h"
#include "catalogs/CatalogosFaltantes.h"
#include "platform/textofecha.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "purchases/clsCompras.h"
#include "purchases/clsProveedores.h"
#include "purchases/frmBusco.h"
#include "shell/ClaseDatos.h"
#include "shell/Todo.h"
#include "shell/clsEmpresa.h"
#include "shell/frmMantenimiento.h"
#include "shell/globales.h"
#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

QEL_VENTANA(frmCompras);

// named, so that no other window of a unity batch meets these helpers
namespace ventana_compras {

// Follows the row count in the grid's caption, as in "12 comprobante(s)"; a search that cannot run
// shows 0.
const QString kSufijoCuenta = " comprobante(s)";
const QString kNumeroMal = QString::fromUtf8("Número incorrecto!!");

// Calls a function whenever the watched widget receives the focus. The filter is a child of the
// parent it is given, so it is destroyed with it.
class AlEntrar : public QObject {
public:
    AlEntrar(std::function<void()> f, QObject* parent) : QObject(parent), f_(std::move(f)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Returning false lets the event go on to the widget; true would swallow it and the box
        // would never take the focus properly.
        if (e->type() == QEvent::FocusIn) f_();
        return false;
    }
private:
    std::function<void()> f_;
};

// Short label for a stored voucher type: "1" gives FC, "2" N/D, "3" N/C, and any other code an
// empty text. CargarFila maps these labels back to the codes, so the two must change together.
QString etiquetaTipo(const QString& tipo)
{
    if (tipo == "1") return "FC";
    if (tipo == "2") return "N/D";
    if (tipo == "3") return "N/C";
    return QString();
}

// The amount of a box or a grid cell, written plainly or in the currency format.
Moneda leerImporte(const QString& s, bool* ok) { return Moneda::leerTecleado(s, ok); }

// The VAT rate in percent, typed or pasted as any amount is.
double leerTasa(const QString& s, bool* ok) { return Moneda::leerTecleado(s, ok).aDouble(); }

// These two texts belong to the sign checks of cmdOk_Click, which run before the voucher type
// decides the stored sign.
const QString kTasaNegativa = QString::fromUtf8("La tasa de IVA no puede ser negativa.");
const QString kSignosMezclados =
    QString::fromUtf8("Los importes tienen signos distintos: escríbalos todos con el mismo signo. "
                      "El tipo de comprobante decide cómo se guardan (la Nota de Crédito en negativo).");

void aviso(const QString& texto) { ui::MsgBox(texto, ui::vbExclamation); }

} // namespace ventana_compras

using namespace ventana_compras;

// Only the widgets are made here; the combos, the starting filter and the button states wait for
// Form_Load.
frmCompras::frmCompras()
{
    setObjectName("frmCompras");
    setCaption("Compras");
    construir();
}

frmCompras::~frmCompras() = default;

// Creates the widgets, lays them out and then connects them. The focus checks and signals come
// last because their lambdas and lists use the member pointers assigned further up; a box listed
// before it is created would be a null pointer.
void frmCompras::construir()
{
    auto* raiz = new QVBoxLayout(this);

    auto* arriba = new QHBoxLayout;
    Frame3 = new QGroupBox(this);
    Frame3->setObjectName("Frame3");
    auto* f3 = new QHBoxLayout(Frame3);
    cboEmpresa = new ui::ComboLista(Frame3);
    cboEmpresa->setObjectName("cboEmpresa");
    // Each item has two columns, a code and a text. The rest of the window works with the code
    // through Value() and setValue(), as in comparing cboTipo with "3" for a credit note.
    cboEmpresa->definirColumnas({"Cod", "Empresa"}, 1, 0);
    cboMes = new ui::ComboLista(Frame3);
    cboMes->setObjectName("cboMes");
    cboMes->definirColumnas({"Cod", "Mes"}, 1, 0);
    txtAno = new QLineEdit(Frame3);
    txtAno->setObjectName("txtAno");
    txtAno->setProperty("Tag", "Filtro");
    txtAno->setMaximumWidth(70);
    f3->addWidget(new QLabel("Empresa:", Frame3));
    f3->addWidget(cboEmpresa, 1);
    f3->addWidget(new QLabel("Mes:", Frame3));
    f3->addWidget(cboMes);
    f3->addWidget(txtAno);
    arriba->addWidget(Frame3, 1);

    Frame4 = new QGroupBox("Orden", this);
    Frame4->setObjectName("Frame4");
    auto* f4 = new QHBoxLayout(Frame4);
    optOrden0 = new QRadioButton("Fecha", Frame4);
    optOrden0->setObjectName("optOrden0");
    optOrden1 = new QRadioButton("Proveedor", Frame4);
    optOrden1->setObjectName("optOrden1");
    f4->addWidget(optOrden0);
    f4->addWidget(optOrden1);
    arriba->addWidget(Frame4);
    cmdBuscar = new QPushButton("&Buscar", this);
    cmdBuscar->setObjectName("cmdBuscar");
    arriba->addWidget(cmdBuscar);
    raiz->addLayout(arriba);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    // The order of these columns is the order in which cmdBuscar_Click and AgregarFila pass their
    // fifteen texts, with IIBB before Ret. Gan. The names are also the keys CargarFila and
    // ActualizarFila use, so a column added, moved or renamed must be changed in all four places.
    grd1->definirColumnas({{"Id", "Id", 700}, {"Tipo", "Tipo", 600}, {"Nro", "Nro", 1900}, {"Cod", "Cod", 600},
                           {"Proveedor", "Proveedor", 3000}, {"CUIT", "CUIT", 1400}, {"Fecha", "Fecha", 1300},
                           {"Tasa IVA", "Tasa IVA", 900}, {"Base Imponible", "Base Imponible", 1400},
                           {"Base Exento", "Base Exento", 1300}, {"IVA", "IVA", 1200},
                           {"Retencion IVA", "Retencion IVA", 1300}, {"IIBB", "IIBB", 1100},
                           {"Ret. Gan.", "Ret. Gan.", 1100}, {"Total", "Total", 1400}});
    for (const char* c : {"Id", "Cod", "Tasa IVA"}) grd1->alinearColumna(c, Qt::AlignRight);
    grd1->alinearColumna("Fecha", Qt::AlignHCenter);
    for (const char* c : {"Base Imponible", "Base Exento", "IVA", "Retencion IVA", "IIBB", "Ret. Gan.", "Total"})
        grd1->columnaMoneda(c);
    grd1->setCaption("Compras");
    raiz->addWidget(grd1, 1);

    Frame1 = new QGroupBox("Datos Comprobante", this);
    Frame1->setObjectName("Frame1");
    auto* g = new QGridLayout(Frame1);
    auto caja = [this](const char* nombre) {
        auto* e = new QLineEdit(Frame1);
        e->setObjectName(nombre);
        return e;
    };
    // Hidden box with the id of the voucher on show. Empty means none, and then cmdEditar_Click
    // and cmdBorrar_Click do nothing.
    txtId = caja("txtId");
    txtId->hide();
    cboTipo = new ui::ComboLista(Frame1);
    cboTipo->setObjectName("cboTipo");
    cboTipo->definirColumnas({"Cod", "Tipo"}, 1, 0);
    txtNro1 = caja("txtNro1");
    // Four digits here and eight in the second box, joined by a dash, make the thirteen characters
    // of a number such as 0001-00001234. CargarFila and mostrarComprobante cut it back by these
    // same widths.
    txtNro1->setMaxLength(4);
    txtNro1->setText("0000");
    txtNro2 = caja("txtNro2");
    txtNro2->setMaxLength(8);
    txtNro2->setText("00000000");
    txtCodPro = caja("txtCodPro");
    TeclasSoloEnteros(txtCodPro);
    txtNombre = caja("txtNombre");
    lblCuit = new QLabel(Frame1);
    lblCuit->setObjectName("lblCuit");
    fecfactura = ui::CajaFecha(Frame1, "fecfactura");
    fecfactura->setDate(reloj::hoy());
    fecfactura->setObjectName("fecfactura");
    fecfactura->setCalendarPopup(true);
    fecfactura->setDisplayFormat("dd/MM/yyyy");
    // The box cannot hold a date outside these limits, so they also bound the dates a voucher can
    // be saved with.
    fecfactura->setDateRange(QDate(2000, 1, 1), QDate(2050, 12, 31));
    mskTasa = caja("mskTasa");
    mskBaseImponible = caja("mskBaseImponible");
    mskBaseExento = caja("mskBaseExento");
    mskIVA = caja("mskIVA");
    mskRetIVA = caja("mskRetIVA");
    mskRetGan = caja("mskRetGan");
    mskIB = caja("mskIB");
    mskTotal = caja("mskTotal");

    auto* nro = new QHBoxLayout;
    nro->addWidget(txtNro1);
    nro->addWidget(new QLabel("-", Frame1));
    nro->addWidget(txtNro2);
    nro->addStretch();
    auto* prov = new QHBoxLayout;
    prov->addWidget(txtCodPro);
    prov->addWidget(txtNombre, 3);
    auto* tasa = new QHBoxLayout;
    tasa->addWidget(mskTasa);
    tasa->addWidget(new QLabel("%", Frame1));
    g->addWidget(new QLabel("Tipo:", Frame1), 0, 0);
    g->addWidget(cboTipo, 0, 1);
    g->addWidget(new QLabel("Nro.:", Frame1), 0, 2);
    g->addLayout(nro, 0, 3);
    g->addWidget(new QLabel("Proveedor:", Frame1), 1, 0);
    g->addLayout(prov, 1, 1, 1, 3);
    g->addWidget(new QLabel("CUIT:", Frame1), 1, 4);
    g->addWidget(lblCuit, 1, 5);
    g->addWidget(new QLabel("Fecha:", Frame1), 2, 0);
    g->addWidget(fecfactura, 2, 1);
    g->addWidget(new QLabel("Tasa Iva:", Frame1), 2, 2);
    g->addLayout(tasa, 2, 3);
    g->addWidget(new QLabel("Base Imponible:", Frame1), 3, 0);
    g->addWidget(mskBaseImponible, 3, 1);
    g->addWidget(new QLabel("Base Exento:", Frame1), 3, 2);
    g->addWidget(mskBaseExento, 3, 3);
    g->addWidget(new QLabel("IVA:", Frame1), 3, 4);
    g->addWidget(mskIVA, 3, 5);
    g->addWidget(new QLabel(QString::fromUtf8("Retención IVA"), Frame1), 4, 0);
    g->addWidget(mskRetIVA, 4, 1);
    g->addWidget(new QLabel(QString::fromUtf8("Retención Ganancias:"), Frame1), 4, 2);
    g->addWidget(mskRetGan, 4, 3);
    g->addWidget(new QLabel("IIBB:", Frame1), 4, 4);
    g->addWidget(mskIB, 4, 5);
    g->addWidget(new QLabel("Total:", Frame1), 5, 4);
    g->addWidget(mskTotal, 5, 5);
    g->addWidget(txtId, 5, 0);
    raiz->addWidget(Frame1);

    auto* abajo = new QHBoxLayout;
    auto* frame2 = new QFrame(this);
    frame2->setObjectName("Frame2");
    frame2->setFrameShape(QFrame::StyledPanel);
    auto* botones = new QHBoxLayout(frame2);
    auto boton = [](const char* nombre, const char* texto, QLayout* l, QWidget* padre) {
        auto* b = new QPushButton(QString::fromUtf8(texto), padre);
        b->setObjectName(nombre);
        l->addWidget(b);
        return b;
    };
    cmdAgregar = boton("cmdAgregar", "&Agregar", botones, frame2);
    cmdEditar = boton("cmdEditar", "&Editar", botones, frame2);
    cmdBorrar = boton("cmdBorrar", "&Borrar", botones, frame2);
    cmdOk = boton("cmdOk", "&Ok", botones, frame2);
    cmdCancelar = boton("cmdCancelar", "&Cancelar", botones, frame2);
    // The window opens in query mode; ModoEdicion and ModoConsulta swap these two buttons with
    // Agregar, Editar and Borrar.
    cmdOk->hide();
    cmdCancelar->hide();
    abajo->addWidget(frame2);
    abajo->addStretch(1);
    cmdVolver = boton("cmdVolver", "&Volver", abajo, this);
    raiz->addLayout(abajo);
    setTabulacionVisible(true);

    for (QLineEdit* m : {mskTasa, mskBaseImponible, mskBaseExento, mskIVA, mskRetIVA, mskRetGan, mskIB, mskTotal})
        TeclasSoloDecimales(m);
    for (QLineEdit* e : {txtAno, txtNro1, txtNro2, txtCodPro, txtNombre, mskTasa, mskBaseImponible, mskBaseExento, mskIVA,
                         mskRetIVA, mskRetGan, mskIB, mskTotal})
        ui::SeleccionarAlEntrar(e);

    // A box checks what it holds as the focus leaves it (and before Enter presses a button),
    // unless the user is cancelling.
    auto alSalir = [this](QWidget* w, std::function<bool()> f) {
        // The check is skipped in three cases: another check is running, whose message box takes
        // the focus and would set this one off again; the voucher frame is disabled, so nothing is
        // being typed; or the focus went to Cancelar, where a wrong value must not hold the user
        // back. Otherwise the result of f says whether the box may be left.
        ui::AlSalir(w, [this, f] {
            if (validando_ || !Frame1->isEnabled() || QApplication::focusWidget() == cmdCancelar) return true;
            return f();
        });
    };
    alSalir(txtCodPro, [this] { return txtCodPro_LostFocus(); });
    alSalir(txtNombre, [this] { return txtNombre_LostFocus(); });
    alSalir(mskBaseImponible, [this] { return mskBaseImponible_LostFocus(); });
    // mskTotal is not in this list: it is recomputed as the focus enters it, and what it holds is
    // checked by the save.
    for (QLineEdit* m : {mskBaseExento, mskIVA, mskRetIVA, mskIB, mskRetGan})
        alSalir(m, [this, m] { return mskImporte_LostFocus(m); });
    // The rate can always be left: a blank becomes 0 and anything unreadable is reported later, by
    // the base amount's check or by the save.
    alSalir(mskTasa, [this] { mskTasa_LostFocus(); return true; });
    mskTotal->installEventFilter(new AlEntrar([this] { if (!validando_) mskTotal_GotFocus(); }, mskTotal));

    connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscar_Click(); });
    connect(cmdAgregar, &QPushButton::clicked, this, [this] { cmdAgregar_Click(); });
    connect(cmdEditar, &QPushButton::clicked, this, [this] { cmdEditar_Click(); });
    connect(cmdBorrar, &QPushButton::clicked, this, [this] { cmdBorrar_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
    connect(cmdVolver, &QPushButton::clicked, this, [this] { Unload(); });
    connect(optOrden0, &QRadioButton::clicked, this, [this] { optOrden_Click(0); });
    connect(optOrden1, &QRadioButton::clicked, this, [this] { optOrden_Click(1); });
    // While a voucher is added or edited the grid is disabled, and a change of row must not
    // overwrite what is being typed. Code that moves the row in that state has to call CargarFila
    // itself, as cmdOk_Click does after an addition.
    grd1->alCambiarFila([this] { if (grd1->isEnabled()) CargarFila(); });
}

// Created at first use and kept as long as the window. Since it is one object, the voucher
// cmdEditar_Click loads into it is still there when cmdOk_Click saves; a new object for each call
// would lose the company and period of the edited voucher.
clsCompras& frmCompras::compras()
{
    if (!compras_) compras_ = std::make_unique<clsCompras>();
    return *compras_;
}

// Also a single object: after a getProveedor that found one supplier, Nombre, CUIT and Id are read
// from here, so they describe the latest lookup and must be used before another one is made.
clsProveedores& frmCompras::proveedores()
{
    if (!proveedores_) proveedores_ = std::make_unique<clsProveedores>();
    return *proveedores_;
}

clsEmpresa& frmCompras::empresas()
{
    if (!empresas_) empresas_ = std::make_unique<clsEmpresa>();
    return *empresas_;
}

// The amount as the boxes show it, with no more decimals than it needs: 1234,5000 becomes 1234,5
// and 100,0000 becomes 100.
QString frmCompras::textoPlano(const Moneda& m)
{
    QString t = m.formato(4, false);
    // Zeros are removed only when there is a decimal comma; without this test a whole 100 would
    // shrink to 1.
    if (t.contains(',')) {
        while (t.endsWith('0')) t.chop(1);
        if (t.endsWith(',')) t.chop(1);
    }
    return t;
}

// Sets the starting state: this month and year as the filter, order by date, an empty grid and the
// voucher boxes disabled. No search is run; the list stays empty until Buscar is pressed.
void frmCompras::Form_Load()
{
    marco()->resize(ui::Pixeles(18165, logicalDpiX()), ui::Pixeles(11130, logicalDpiY()));
    centrar();
    // The combos are filled before the current month is chosen below, since a value can only be
    // selected among items already there.
    CargarCombos();
    cmdBorrar->setEnabled(false);
    cmdEditar->setEnabled(false);
    Frame1->setEnabled(false);
    txtAno->setText(QString::number(reloj::hoy().year()));
    cboMes->setValue(QString::number(reloj::hoy().month()));
    lblCuit->clear();
    // The column is hidden, not removed: CargarFila still reads the CUIT from it to fill lblCuit.
    grd1->ocultarColumna("CUIT");
    optOrden0->setChecked(true);
    // setChecked does not emit clicked, so optOrden_Click does not run and the order has to be set
    // here to agree with the button.
    orden_ = "0";
}

// Fills the company combo from the database, and the voucher types and months from fixed lists.
// The codes given to the types are the ones stored in the voucher.
void frmCompras::CargarCombos()
{
    ui::Relleno relleno(this);
    cboEmpresa->RemoveAll();
    bd::RS rs = empresas().getEmpresa(QString(), "Emp_Id");
    if (!rs) {
        aviso(catalogos::TextoSinCatalogos("Error al leer empresas", {"empresa"}));
        return;
    }
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        if (!relleno.seguir()) return;
        const QString cod = rs->campo("Emp_Id").texto();
        cboEmpresa->AddItem(cod + SeparadorCampos + rs->campo("Emp_Nombre").texto());
        // Each company is selected as it is added, so the last one read ends up as the choice.
        cboEmpresa->setValue(cod);
    }
    cboTipo->RemoveAll();
    cboTipo->AddItem("1" + SeparadorCampos + "Factura");
    cboTipo->AddItem("2" + SeparadorCampos + QString::fromUtf8("Nota de Débito"));
    cboTipo->AddItem("3" + SeparadorCampos + QString::fromUtf8("Nota de Crédito"));
    cboTipo->setValue("1");
    cboMes->RemoveAll();
    const char* meses[] = {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio", "Agosto", "Septiembre",
                           "Octubre", "Noviembre", "Diciembre"};
    // Months have the codes 1 to 12 with no leading zero, and these codes go straight into the
    // period text, such as 3/2024.
    for (int i = 0; i < 12; ++i) cboMes->AddItem(QString::number(i + 1) + SeparadorCampos + meses[i]);
}

// The year of the filter, or 0 after telling the user and moving the focus to the box. Both tests
// are needed: 02024 is refused for its five characters, and 0999 has four but is below 1000.
int frmCompras::anoFiltro()
{
    bool ok = false;
    const QString t = txtAno->text().trimmed();
    const int ano = t.toInt(&ok);
    if (ok && t.size() == 4 && ano >= 1000) return ano;
    aviso(QString::fromUtf8("El año debe ser un número de cuatro cifras"));
    txtAno->setFocus();
    return 0;
}

// The code of the chosen company, or 0 after a warning when none is chosen. Callers take 0 as a
// failure, so a company with code 0 could not be used here.
int frmCompras::empresaFiltro()
{
    bool ok = false;
    const int emp = cboEmpresa->Value().toInt(&ok);
    if (ok && cboEmpresa->currentIndex() >= 0) return emp;
    aviso(catalogos::TextoSinCatalogos("Error al leer empresas", {"empresa"}));
    return 0;
}

// Only remembers the order; the rows on show are not sorted again until the next search.
void frmCompras::optOrden_Click(int indice) { orden_ = QString::number(indice); }

// Empties the grid and fills it with the vouchers of the company and period in the filter, then
// shows the last one. It also serves to refresh the list after a deletion, or when the voucher to
// edit is found to be gone.
void frmCompras::cmdBuscar_Click()
{
    // A second search asked for while rows are still being added is ignored; it would empty the
    // grid under the loop below.
    if (buscando_) return;
    grd1->RemoveAll();
    cmdBorrar->setEnabled(false);
    cmdEditar->setEnabled(false);
    const int emp = empresaFiltro();
    // The year is looked at only when there is a company, so the user gets one warning at a time.
    const int ano = emp ? anoFiltro() : 0;
    if (!emp || !ano) {
        grd1->setCaption("0" + kSufijoCuenta);
        return;
    }
    // This must be the same text cmdOk_Click stores in PosIVA, month without leading zero, slash
    // and year; otherwise new vouchers would not be found by the search.
    const QString periodo = cboMes->Value() + "/" + QString::number(ano);
    // "0" puts the date first and "1" the supplier's name. The other of the two and then the
    // number settle the ties, so the order is steady from one search to the next.
    const QString orden = orden_.toInt() != 0 ? "Pr_Nombre, FCom_Fecha, FCom_Nro" : "FCom_Fecha, Pr_Nombre, FCom_Nro";
    PunteroEspera();
    bd::RS rs = compras().LeoCompras(periodo, emp, orden);
    PunteroNormal();
    if (!rs) {
        grd1->setCaption("0" + kSufijoCuenta);
        return;
    }
    ui::Relleno relleno(this);
    buscando_ = true;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        // The window may be closed during the fill, so this is asked before each row is added.
        if (!relleno.seguir() || cerrada_) return;
        auto m = [&](const char* c) { return rs->campo(c).moneda().formatoMoneda(); };
        grd1->agregarFila({rs->campo("FCom_Id").texto(), rs->campo("Comprobante").texto(), rs->campo("FCom_Nro").texto(),
                           rs->campo("FCom_Proveedor").texto(), rs->campo("Pr_Nombre").texto(),
                           rs->campo("Pr_CUIT").texto(), TextoFecha(rs->campo("FCom_Fecha").fecha()),
                           frmMantenimiento::formato2(rs->campo("FCom_TasaIva").doble()), m("FCom_BaseImponible"),
                           m("FCom_BaseExento"), m("FCom_Iva"), m("FCom_RetIva"), m("FCom_IB"), m("FCom_RetGanancias"),
                           m("FCom_Total")});
    }
    buscando_ = false;
    if (grd1->Rows() > 0) {
        cmdBorrar->setEnabled(true);
        cmdEditar->setEnabled(true);
        // CargarFila is called outright after the move, so the boxes are filled whether or not the
        // move itself counts as a change of row.
        grd1->MoveLast();
        CargarFila();
    }
    grd1->setCaption(QString::number(grd1->Rows()) + kSufijoCuenta);
}

// Copies the current grid row into the boxes without touching the database, so it shows the
// voucher as last listed or updated in the grid. With no current row the boxes keep what they had.
void frmCompras::CargarFila()
{
    if (grd1->Row() < 0) return;
    txtId->setText(grd1->texto("Id"));
    const QString tipo = grd1->texto("Tipo");
    // Both forms occur: AgregarFila writes the short label, while ActualizarFila writes the full
    // text of the combo. A type that matches neither leaves the combo as it was.
    if (tipo == "FC" || tipo == "Factura") cboTipo->setValue("1");
    else if (tipo == "N/D" || tipo == QString::fromUtf8("Nota de Débito")) cboTipo->setValue("2");
    else if (tipo == "N/C" || tipo == QString::fromUtf8("Nota de Crédito")) cboTipo->setValue("3");
    const QString nro = grd1->texto("Nro");
    txtNro1->setText(nro.left(4));
    txtNro2->setText(nro.right(8));
    txtCodPro->setText(grd1->texto("Cod"));
    txtNombre->setText(grd1->texto("Proveedor"));
    // The text must be in exactly this format. One that does not parse gives an invalid date,
    // which the date box ignores, keeping the date of the voucher shown before.
    fecfactura->setDate(QDate::fromString(grd1->texto("Fecha"), "dd/MM/yyyy"));
    mskTasa->setText(grd1->texto("Tasa IVA"));
    // the grid shows the currency format; the boxes hold the plain amount
    auto plano = [this](const char* col) {
        bool ok = false;
        Moneda m = leerImporte(grd1->texto(col), &ok);
        // A cell that cannot be read as an amount goes to the box as it stands, where the save
        // will refuse it, instead of turning into a zero.
        return ok ? textoPlano(m) : grd1->texto(col);
    };
    mskBaseImponible->setText(plano("Base Imponible"));
    mskBaseExento->setText(plano("Base Exento"));
    mskIVA->setText(plano("IVA"));
    mskRetIVA->setText(plano("Retencion IVA"));
    mskRetGan->setText(plano("Ret. Gan."));
    mskIB->setText(plano("IIBB"));
    mskTotal->setText(plano("Total"));
    lblCuit->setText(grd1->texto("CUIT"));
}

// Shows the voucher just read into compras() in the boxes, the reverse of what cmdOk_Click does
// when it saves.
void frmCompras::mostrarComprobante()
{
    const clsCompras& c = compras();
    const QString tipo = c.Tipo.trimmed();
    if (tipo == "1" || tipo == "2" || tipo == "3") cboTipo->setValue(tipo);
    txtNro1->setText(c.Nro.left(4));
    txtNro2->setText(c.Nro.right(8));
    // The lookup is spared when the code is the one already shown, since its name and CUIT are on
    // screen.
    if (txtCodPro->text().trimmed() != QString::number(c.Proveedor)) {
        // another supplier than the list showed: its name and CUIT as stored
        txtCodPro->setText(QString::number(c.Proveedor));
        clsProveedores& p = proveedores();
        bd::RS rs = p.getProveedor("Pr_Id = " + QString::number(c.Proveedor), QString());
        // Name and CUIT are taken only when exactly one supplier was found; otherwise they are
        // left blank and not filled from an earlier lookup.
        const bool hay = rs && rs->RecordCount() == 1;
        txtNombre->setText(hay ? p.Nombre : QString());
        lblCuit->setText(hay ? p.CUIT : QString());
    }
    fecfactura->setDate(c.Fecha.date());
    mskTasa->setText(frmMantenimiento::formato2(c.TasaIva));
    mskBaseImponible->setText(textoPlano(c.BaseImponible));
    mskBaseExento->setText(textoPlano(c.BaseExento));
    mskIVA->setText(textoPlano(c.IVA));
    mskRetIVA->setText(textoPlano(c.RetIva));
    mskRetGan->setText(textoPlano(c.RetGanancias));
    mskIB->setText(textoPlano(c.IB));
    mskTotal->setText(textoPlano(c.Total));
    // The grid row takes the stored values too, so that Cancelar, which reloads the boxes from the
    // row, returns to what is in the database now.
    ActualizarFila();
}

void frmCompras::LimpiarCampos()
{
    // the year of the filter is kept; the date and the combos stay as they are
    for (QLineEdit* e : {txtId, txtNro1, txtNro2, txtCodPro, txtNombre}) e->clear();
    // Zero, not blank, so that CalcularTotal and the save find a number in each amount the user
    // does not fill in.
    for (QLineEdit* m : {mskTasa, mskBaseImponible, mskBaseExento, mskIVA, mskRetIVA, mskRetGan, mskIB, mskTotal})
        m->setText("0");
}

// Swaps the buttons and locks the filter, whose company, month and year a new voucher will be
// stored under. The callers enable Frame1 and disable the grid themselves.
void frmCompras::ModoEdicion()
{
    cmdAgregar->hide();
    cmdEditar->hide();
    cmdBorrar->hide();
    cmdOk->show();
    cmdCancelar->show();
    cmdVolver->setEnabled(false);
    Frame3->setEnabled(false);
}

// Undoes ModoEdicion. Editar and Borrar come back enabled only if the grid has rows to act on.
void frmCompras::ModoConsulta()
{
    cmdAgregar->show();
    cmdEditar->show();
    cmdBorrar->show();
    cmdEditar->setEnabled(grd1->Rows() > 0);
    cmdBorrar->setEnabled(grd1->Rows() > 0);
    cmdOk->hide();
    cmdCancelar->hide();
    cmdVolver->setEnabled(true);
    Frame3->setEnabled(true);
}

// Starts a new voucher with type 1, first number 0001 and a rate of 21. The combo needs its own
// reset because LimpiarCampos leaves it on the type last shown.
void frmCompras::cmdAgregar_Click()
{
    agregando_ = true;
    // Disabled before the boxes are cleared, so that no change of row can refill them.
    grd1->setEnabled(false);
    ModoEdicion();
    Frame1->setEnabled(true);
    LimpiarCampos();
    lblCuit->clear();
    cboTipo->setValue("1");
    txtNro1->setText("0001");
    mskTasa->setText("21");
    txtNro1->setFocus();
}

// Opens the voucher on show for editing after reading it again. Edit mode starts only once that
// read is settled, so a voucher that no longer exists leaves the window in query mode.
void frmCompras::cmdEditar_Click()
{
    if (txtId->text().trimmed().isEmpty()) return;
    // the voucher as stored now, loaded into the object the save writes through, so that Ok
    // writes only what is changed here over what another workstation stored meanwhile
    clsCompras& c = compras();
    bd::RS rs = c.getFactura("FCom_Id = " + QString::number(txtId->text().trimmed().toInt()), QString());
    // Exactly one row means compras() now holds the stored voucher. When it is false the save
    // cannot rely on the company and period in that object and takes them from the filter.
    cargado_ = rs && rs->RecordCount() == 1;
    if (cargado_) {
        mostrarComprobante();
    } else if (rs || !c.conexion().error().hay()) {
        // deleted at another workstation: the list no longer offers it (a read that failed
        // edits the voucher as listed; its save tells the failure)
        marco::decirQueYaNoExisteAlAbrir();
        cmdBuscar_Click();
        return;
    }
    agregando_ = false;
    grd1->setEnabled(false);
    ModoEdicion();
    Frame1->setEnabled(true);
}

// Drops what was typed and shows the current row again. The boxes are cleared first so that with
// an empty grid nothing typed is left behind, and txtId is left empty.
void frmCompras::cmdCancelar_Click()
{
    ModoConsulta();
    Frame1->setEnabled(false);
    LimpiarCampos();
    grd1->setEnabled(true);
    if (grd1->Rows() > 0) CargarFila();
}

// Puts the focus back in a box and returns false, so that a check can end with "return
// adelante(box)" to say the box may not be left. cmdOk_Click uses only the focus part.
bool frmCompras::adelante(QLineEdit* caja)
{
    caja->setFocus();
    return false;
}

// Looks up the typed supplier code and fills in its name and CUIT. A blank code may be left, so
// the user can search by name instead; the save insists on a code.
bool frmCompras::txtCodPro_LostFocus()
{
    // Cleared before the lookup, so that the CUIT of the previous supplier is never shown beside a
    // code that was not found.
    lblCuit->clear();
    const QString t = txtCodPro->text().trimmed();
    if (t.isEmpty()) return true;
    bool ok = false;
    const int cod = t.toInt(&ok);
    // Raised before the lookup and the message, and lowered on each way out. Left raised, it would
    // turn off the focus checks of the whole window.
    validando_ = true;
    bd::RS rs = ok && cod > 0 ? proveedores().getProveedor("Pr_Id = " + QString::number(cod), QString()) : nullptr;
    if (!rs || rs->RecordCount() != 1) {
        aviso("No encuentro el Proveedor");
        validando_ = false;
        return adelante(txtCodPro);
    }
    validando_ = false;
    txtNombre->setText(proveedores().Nombre);
    lblCuit->setText(proveedores().CUIT);
    return true;
}

// Copies the supplier of the latest lookup into the three boxes. It must follow a getProveedor
// that found the one wanted.
void frmCompras::tomarProveedor()
{
    txtCodPro->setText(QString::number(proveedores().Id));
    txtNombre->setText(proveedores().Nombre);
    lblCuit->setText(proveedores().CUIT);
}

// Finds the supplier by any part of its name. A single match is taken at once; with several the
// user picks one in frmBusco, and giving up there returns to this box.
bool frmCompras::txtNombre_LostFocus()
{
    lblCuit->clear();
    const QString t = txtNombre->text().trimmed();
    if (t.isEmpty()) return true;
    validando_ = true;
    // the typed piece matches itself: a quote, % or _ is no SQL
    const QString condicion = "Pr_Nombre like " + bd::Contiene(t);
    bd::RS rs = proveedores().getProveedor(condicion, QString());
    if (!rs) {
        aviso("No encuentro el Proveedor");
        validando_ = false;
        return adelante(txtNombre);
    }
    if (rs->RecordCount() > 1) {
        // The chooser gets the same condition, so it offers just the suppliers matched here. It
        // answers with a supplier code, or "*" when nothing was picked.
        const QString respuesta = frmBusco::Elegir(busco_, condicion, this);
        if (respuesta == "*") {
            validando_ = false;
            return adelante(txtNombre);
        }
        bool ok = false;
        const int cod = respuesta.toInt(&ok);
        // The chosen code is looked up again because the search by name matched several; this
        // leaves the chosen supplier in proveedores() for tomarProveedor to read.
        bd::RS elegido = ok ? proveedores().getProveedor("Pr_Id = " + QString::number(cod), QString()) : nullptr;
        if (!elegido || elegido->RecordCount() != 1) {
            aviso("No encuentro ese Proveedor (2)");
            validando_ = false;
            return adelante(txtNombre);
        }
    }
    validando_ = false;
    tomarProveedor();
    return true;
}

// Whether the box holds an amount. m may be null when only the answer matters; it is written even
// when the text is no number, so it must not be used unless the result is true.
bool frmCompras::importeValido(QLineEdit* caja, Moneda* m)
{
    bool ok = false;
    Moneda v = leerImporte(caja->text(), &ok);
    if (m) *m = v;
    return ok;
}

// Works out the VAT from the base and the rate and then the total: a base of 1000 at 21 gives an
// IVA of 210. This is the only place that computes the VAT, so an IVA corrected by hand is
// replaced the next time the focus leaves the base box.
bool frmCompras::mskBaseImponible_LostFocus()
{
    if (mskBaseImponible->text().trimmed().isEmpty()) return true;
    Moneda base;
    if (!importeValido(mskBaseImponible, &base)) {
        validando_ = true;
        aviso(kNumeroMal);
        validando_ = false;
        return adelante(mskBaseImponible);
    }
    if (mskTasa->text().trimmed().isEmpty()) return true;
    bool ok = false;
    const double tasa = leerTasa(mskTasa->text(), &ok);
    if (!ok) {
        validando_ = true;
        aviso(kNumeroMal);
        validando_ = false;
        // The base was readable, so the focus goes to the rate, which is what has to be corrected.
        return adelante(mskTasa);
    }
    const Moneda iva = base.porTasa(tasa, Moneda::Redondeo::MitadPar, &ok);
    // a VAT the amount boxes cannot hold is not shown
    if (ok) leerImporte(textoPlano(iva), &ok);
    if (!ok) {
        validando_ = true;
        aviso(kNumeroMal);
        validando_ = false;
        return adelante(mskTasa);
    }
    mskIVA->setText(textoPlano(iva));
    CalcularTotal();
    return true;
}

// Check shared by the amounts that do not affect the VAT: a readable one refreshes the total, a
// blank one is let through and an unreadable one keeps the focus.
bool frmCompras::mskImporte_LostFocus(QLineEdit* caja)
{
    if (caja->text().trimmed().isEmpty()) return true;
    if (importeValido(caja, nullptr)) {
        CalcularTotal();
        return true;
    }
    validando_ = true;
    aviso(kNumeroMal);
    validando_ = false;
    return adelante(caja);
}

void frmCompras::mskTasa_LostFocus()
{
    if (mskTasa->text().trimmed().isEmpty()) mskTasa->setText("0");
}

// Recomputes the total as the user reaches it. A total typed by hand is therefore replaced if the
// focus returns to the box.
void frmCompras::mskTotal_GotFocus()
{
    CalcularTotal();
    // Setting the text drops the selection, and the focus event is still being handled; the delay
    // of zero selects the text once that is over, so typing replaces it.
    QTimer::singleShot(0, mskTotal, [t = mskTotal] { t->selectAll(); });
}

// Adds up the six parts, withholdings included, and shows the sum: 1000 of base, 210 of IVA and 30
// of IIBB give 1240. Blank parts are turned into 0 along the way.
void frmCompras::CalcularTotal()
{
    Moneda total;
    for (QLineEdit* m : {mskBaseImponible, mskBaseExento, mskIVA, mskRetIVA, mskRetGan, mskIB}) {
        if (m->text().trimmed().isEmpty()) m->setText("0");
        Moneda v;
        // a box that holds no number leaves the total as it was; the save refuses it
        if (!importeValido(m, &v)) return;
        // a sum too large for an amount leaves the total blank, which the save refuses
        const std::optional<Moneda> suma = Moneda::suma(total, v);
        if (!suma) {
            mskTotal->clear();
            return;
        }
        total = *suma;
    }
    mskTotal->setText(textoPlano(total));
}

// Checks everything typed, then stores the voucher as new or as an edit. All the checks come
// before the object is touched, and each failure puts the focus on the box at fault and leaves
// edit mode on.
void frmCompras::cmdOk_Click()
{
    if (txtNro1->text().trimmed().isEmpty()) { aviso("Debe ingresar un NRO."); adelante(txtNro1); return; }
    if (txtNro2->text().trimmed().isEmpty()) { aviso("Debe ingresar un NRO."); adelante(txtNro2); return; }
    if (txtCodPro->text().trimmed().isEmpty()) { aviso("Debe ingresar un PROVEEDOR"); adelante(txtCodPro); return; }
    bool ok = false;
    const int proveedor = txtCodPro->text().trimmed().toInt(&ok);
    // the code is looked up again at the save: a code typed or changed without leaving the box
    // would store a voucher of no supplier, lost to the VAT book
    const marco::YaDicho leido;
    bd::RS prov = ok && proveedor > 0 ? proveedores().getProveedor("Pr_Id = " + QString::number(proveedor), QString()) : nullptr;
    if (!prov || prov->RecordCount() != 1) {
        // a read that could not reach the database was told so already: the supplier is not missing
        if (!leido()) aviso("No encuentro el Proveedor");
        adelante(txtCodPro);
        return;
    }
    txtNombre->setText(proveedores().Nombre);
    lblCuit->setText(proveedores().CUIT);

    // every amount and the rate must hold a number before anything is stored
    QLineEdit* const importes[] = {mskBaseImponible, mskBaseExento, mskIVA, mskRetIVA, mskIB, mskTotal, mskRetGan};
    Moneda valores[7];
    for (int i = 0; i < 7; ++i) {
        if (importes[i]->text().trimmed().isEmpty() || !importeValido(importes[i], &valores[i])) {
            aviso(kNumeroMal);
            adelante(importes[i]);
            return;
        }
    }
    const double tasa = leerTasa(mskTasa->text(), &ok);
    if (!ok) { aviso(kNumeroMal); adelante(mskTasa); return; }
    // the kind of voucher gives the sign of what is stored: a part typed against the others (or a
    // negative rate) would store a total that is not the sum of the stored parts
    if (tasa < 0) { aviso(kTasaNegativa); adelante(mskTasa); return; }
    // The first part that is not zero sets the sign and the others must share it; zeros have none.
    // With 100, 0 and -21 the sign becomes 1, the zero is passed over and the -21 is refused with
    // the focus on IVA.
    int signo = 0;
    for (int i : {0, 1, 2, 3, 4, 6}) {
        if (valores[i].esCero()) continue;
        const int s = valores[i] < Moneda() ? -1 : 1;
        if (signo == 0) signo = s;
        if (s != signo) { aviso(kSignosMezclados); adelante(importes[i]); return; }
    }
    if (valores[5].esCero()) { aviso("No puede ser importe CERO"); adelante(mskTotal); return; }
    const int emp = empresaFiltro();
    if (!emp) return;
    const int ano = anoFiltro();
    if (!ano) return;

    auto rellenar = [](QLineEdit* e, int ancho) {
        bool num = false;
        const qlonglong n = e->text().trimmed().toLongLong(&num);
        // Pads with zeros, so 12 becomes 0012. Text that is not a whole number, or is negative, is
        // left as typed.
        if (num && n >= 0) e->setText(QString::number(n).rightJustified(ancho, '0'));
    };
    rellenar(txtNro1, 4);
    rellenar(txtNro2, 8);
    const QString nro = txtNro1->text() + "-" + txtNro2->text();

    // Only a new voucher is checked for a repeated supplier and number; an edited one would find
    // itself. The count runs after the padding, so that 1 and 25 are compared as 0001-00000025. A
    // negative count means the query failed, and then nothing is stored, because a duplicate could
    // not be ruled out.
    if (agregando_) {
        const int hay = compras().CuantasConNumero(proveedor, nro);
        if (hay < 0) {
            aviso("No se pudo comprobar si la factura ya fue ingresada. No se guardó.");
            return;
        }
        if (hay > 0) {
            aviso("Factura ya ingresada!");
            return;
        }
    }

    const bool credito = cboTipo->Value() == "3";
    for (int i = 0; i < 7; ++i) {
        // The sign typed is dropped first and the type then decides: 121 and -121 are both stored
        // as 121 for an invoice and as -121 for a credit note. Dropping it first also lets Ok be
        // pressed again after a refusal, when the boxes already hold signed amounts, without
        // turning them round.
        if (valores[i] < Moneda()) valores[i] = -valores[i];
        if (credito) valores[i] = -valores[i];
        // The boxes take the signed amounts because ActualizarFila builds the grid row from them.
        importes[i]->setText(textoPlano(valores[i]));
    }

    clsCompras& c = compras();
    c.Tipo = cboTipo->Value();
    c.Nro = nro;
    c.Proveedor = proveedor;
    // Midnight, since the box gives a day and no time.
    c.Fecha = QDateTime(fecfactura->date(), QTime(0, 0));
    c.TasaIva = tasa;
    c.BaseImponible = valores[0];
    c.BaseExento = valores[1];
    c.IVA = valores[2];
    c.RetIva = valores[3];
    c.IB = valores[4];
    c.Total = valores[5];
    c.RetGanancias = valores[6];
    // an edited voucher stays in the company and month it was loaded with: the filter that
    // listed it is no part of what the user changes
    if (agregando_ || !cargado_) {
        c.PosIVA = cboMes->Value() + "/" + QString::number(ano);
        c.Emp = emp;
    }

    // a refusal the class told already (a company or supplier deleted meanwhile) needs no
    // second box
    const marco::YaDicho dicho;
    if (!agregando_) {
        // The row to update is the one whose id is in the hidden box, also when the voucher could
        // not be read again and the object holds no id of its own.
        c.Id = txtId->text().trimmed().toInt();
        if (c.updateFactura()) {
            // The grid has been disabled since the edit began, so its current row is still the
            // edited voucher.
            ActualizarFila();
            ui::OlvidarTecleado(this);
        } else if (dicho()) {
            // refused and told (changed or deleted meanwhile): what was typed stays in its
            // mode, to be saved with Ok or dropped with Cancelar
            return;
        } else {
            aviso("Hubo un error actualizando la factura");
        }
    } else if (c.addFactura()) {
        ui::OlvidarTecleado(this);
        // The row goes at the end whatever the order chosen, which is why MoveLast finds it. The
        // grid is still disabled, so the boxes must be reloaded by hand.
        AgregarFila();
        grd1->MoveLast();
        CargarFila();
        grd1->setCaption(QString::number(grd1->Rows()) + kSufijoCuenta);
    } else if (dicho()) {
        // told why (another workstation writing, the database out of reach or newer than this
        // program): what was typed stays in its mode, to be saved with Ok or dropped with Cancelar
        return;
    } else {
        aviso("Hubo un error en alta de Factura");
    }
    // Reached after a save, and also after a failure that nothing had explained before; the
    // refusals already told return earlier and keep edit mode on.
    ModoConsulta();
    Frame1->setEnabled(false);
    cmdVolver->setEnabled(true);
    grd1->setEnabled(true);
}

// Adds the voucher just stored to the grid without searching again. It runs after addFactura
// because it shows the object's Id; the supplier's name and CUIT come from the boxes, which
// cmdOk_Click filled from its own lookup.
void frmCompras::AgregarFila()
{
    const clsCompras& c = compras();
    grd1->agregarFila({QString::number(c.Id), etiquetaTipo(c.Tipo), c.Nro, QString::number(c.Proveedor), txtNombre->text(),
                       lblCuit->text(), c.Fecha.date().toString("dd/MM/yyyy"), frmMantenimiento::formato2(c.TasaIva),
                       c.BaseImponible.formatoMoneda(), c.BaseExento.formatoMoneda(), c.IVA.formatoMoneda(),
                       c.RetIva.formatoMoneda(), c.IB.formatoMoneda(), c.RetGanancias.formatoMoneda(),
                       c.Total.formatoMoneda()});
}

// Writes the boxes into the current grid row, with the amounts in currency format. It serves both
// the voucher read again for editing and the one just saved, so the boxes must be complete before
// it is called.
void frmCompras::ActualizarFila()
{
    if (grd1->Row() < 0) return;
    auto moneda = [](QLineEdit* e) {
        bool ok = false;
        Moneda m = leerImporte(e->text(), &ok);
        // Text that is no amount is shown as it is, so the row never displays a figure that was
        // not in the box.
        return ok ? m.formatoMoneda() : e->text();
    };
    bool ok = false;
    const double tasa = leerTasa(mskTasa->text(), &ok);
    grd1->setTexto("Id", txtId->text());
    grd1->setTexto("Tipo", cboTipo->Text());
    grd1->setTexto("Nro", txtNro1->text() + "-" + txtNro2->text());
    grd1->setTexto("Cod", txtCodPro->text());
    grd1->setTexto("Proveedor", txtNombre->text());
    grd1->setTexto("CUIT", lblCuit->text());
    grd1->setTexto("Fecha", fecfactura->date().toString("dd/MM/yyyy"));
    grd1->setTexto("Tasa IVA", frmMantenimiento::formato2(tasa));
    grd1->setTexto("Base Imponible", moneda(mskBaseImponible));
    grd1->setTexto("Base Exento", moneda(mskBaseExento));
    grd1->setTexto("IVA", moneda(mskIVA));
    grd1->setTexto("Retencion IVA", moneda(mskRetIVA));
    grd1->setTexto("IIBB", moneda(mskIB));
    grd1->setTexto("Ret. Gan.", moneda(mskRetGan));
    grd1->setTexto("Total", moneda(mskTotal));
}

// Deletes the voucher on show once the user confirms, and lists the period again. No is the
// default button, so a hasty Enter deletes nothing.
void frmCompras::cmdBorrar_Click()
{
    if (txtId->text().trimmed().isEmpty()) return;
    const int r = ui::MsgBox("Esta seguro de borrar la Factura '" + txtNro1->text() + "-" + txtNro2->text() + "'",
                             ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    if (r != ui::vbYes) return;
    compras().Id = txtId->text().trimmed().toInt();
    // Made before the deletion, so that a reason already shown is not followed by the general
    // message.
    const marco::YaDicho dicho;
    if (compras().deleteFactura()) cmdBuscar_Click();
    else if (!dicho()) ui::MsgBox("Hubo un error borrando la Factura", ui::vbInformation);
}
