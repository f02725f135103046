/*
 * The window lists prebilling lines that match a filter, totals them per billed customer, and
 * adds, edits or deletes a line in the frame below the grid. The filter controls become the SQL
 * text in CondicionFiltro, ListarPrefacturas turns the rows read into grid cells, and MostrarLinea
 * copies the current row into the edit frame. Ok checks that frame, saves it through the shared
 * clsPrefacturas object and refreshes the row and the total. The flags listando_, editando_,
 * cerrarAlTerminar_ and relistarAlTerminar_ hold back what would disturb a fill or an edit in
 * course. Catalogs must load in Form_Load before Form_Activate decides whether the window stays
 * open.
 */
#include "billing/frmPrefa.h"
#include "catalogs/CatalogosFaltantes.h"
#include "catalogs/clsArticulos.h"
#include "catalogs/clsCondiPago.h"
#include "catalogs/clsEstado.h"
#include "catalogs/clsIva.h"
#include "catalogs/clsTarjeta.h"
#include "catalogs/clsVendedor.h"
#include "customers/clsClientes.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/espera.h"
#include "platform/ui/grilla.h"
#include "platform/ui/filarecordada.h"
#include "platform/ui/relleno.h"
#include "shell/Todo.h"
#include "shell/clsEmpresa.h"
#include "shell/globales.h"
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <map>
#include <optional>

QEL_VENTANA(frmPrefa);

namespace frmprefa_ {

// Grid and combo cells hold money as plain text with four decimals, so that the total reads
// back the same value the listing computed; the grid shows it in the currency format.
QString textoMoneda(Moneda m) { return m.aTextoSQL(); }
// Reads back what textoMoneda wrote: the delegate, the edit frame and the recalculated total take
// their amounts from cell text through here.
Moneda monedaDeTexto(const QString& t) { return Moneda::desdeVariant(t); }

// A row of cells handed to a combo: a tab inside a value would start another cell.
QString fila(QStringList celdas)
{
    // The list came in by value, so the replacement changes this copy and not the caller's cells.
    for (QString& c : celdas) c.replace(SeparadorCampos, " ");
    return celdas.join(SeparadorCampos);
}

// Codes go right, the two prices right in the currency format.
class DelegadoPrefa : public QStyledItemDelegate {
public:
    // With `moneda` false the delegate just aligns the cell to the right and leaves its text
    // alone, as the code columns need.
    DelegadoPrefa(bool moneda, QObject* p) : QStyledItemDelegate(p), moneda_(moneda) {}
    QString displayText(const QVariant& v, const QLocale& l) const override
    {
        // A blank cell stays blank here instead of being parsed and shown as an amount.
        if (!moneda_ || v.toString().trimmed().isEmpty()) return QStyledItemDelegate::displayText(v, l);
        return monedaDeTexto(v.toString()).formatoMoneda();
    }
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override
    {
        // The base class fills the option from the model first; setting the alignment before this
        // call could let the model's own alignment replace it.
        QStyledItemDelegate::initStyleOption(o, i);
        o->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
private:
    bool moneda_;
};

// Builds a box for whole numbers, used for customer codes and quantities. The key filter limits
// typing alone, so readers still pass the text through EnteroDeTexto and handle a result without a
// number.
QLineEdit* cajaNumero(QWidget* padre, const char* nombre)
{
    auto* e = new QLineEdit(padre);
    e->setObjectName(nombre);
    // digits as typed; a paste is parsed as a whole number when the box is read
    TeclasSoloEnteros(e);
    ui::SeleccionarAlEntrar(e);
    return e;
}

// Framed, read-only display for a name or a price; the minimum width keeps the frame visible while
// it is empty.
QLabel* etiquetaValor(QWidget* padre, const char* nombre)
{
    auto* l = new QLabel(padre);
    l->setObjectName(nombre);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(ui::Pixeles(1500, 96));
    return l;
}

} // namespace frmprefa_

frmPrefa::frmPrefa()
{
    setCaption(QString::fromUtf8("Prefacturación"));
    setSinMaximizar(true);
    setTabulacionVisible(true);
    armar();
}

// Defaulted here, where the catalog classes behind the owning pointers are complete types, which
// deleting them requires.
frmPrefa::~frmPrefa() = default;

// The controls in visible order, so that Tab follows them.
void frmPrefa::armar()
{
    auto* raiz = new QVBoxLayout(this);

    frameFiltro = new QGroupBox("Filtro ", this);
    frameFiltro->setObjectName("frameFiltro");
    auto* lFiltro = new QHBoxLayout(frameFiltro);
    auto* g = new QGridLayout;
    g->setVerticalSpacing(3);
    lFiltro->addLayout(g, 1);

    // Makes the check box that switches one filter off. Checked means that the field puts no
    // condition on the list.
    auto todos = [this](const char* nombre, const char* caption = "Todos") {
        auto* c = new QCheckBox(caption, frameFiltro);
        c->setObjectName(nombre);
        c->setProperty("Tag", "Filtro");
        return c;
    };
    // Makes a drop-down whose value is the code in column 0 and whose text is the description in
    // column 1; setValue, Value and Text are used in that sense throughout the window.
    auto combo = [this](const char* nombre, const QStringList& columnas, bool filtro = true) {
        auto* c = new ui::ComboLista(frameFiltro);
        c->setObjectName(nombre);
        c->definirColumnas(columnas, 1, 0);
        // a long article or company name does not widen the filter past a 1024 px screen: the
        // columns take the width there is
        c->setMinimumContentsLength(17);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        if (filtro) c->setProperty("Tag", "Filtro");
        return c;
    };
    txtFFamilia = frmprefa_::cajaNumero(frameFiltro, "txtFFamilia");
    // This mark makes LimpiarCampos skip the box, so starting a new line does not wipe the filter.
    // A line edit added to the filter needs the same mark.
    txtFFamilia->setProperty("Tag", "Filtro");
    txtFCliente = frmprefa_::cajaNumero(frameFiltro, "txtFCliente");
    txtFCliente->setProperty("Tag", "Filtro");
    const QStringList colsArticulo{"Cod", "Articulo", "Precio", "Dto (%)", "Importe"};
    cboFArticulos = combo("cboFArticulos", colsArticulo);
    // Column 4 carries the price with four decimals for calculation, while column 2 shows it
    // formatted. Both article lists take the same row text, so both hide it.
    cboFArticulos->ocultarColumna(4);
    cboFCondiPago = combo("cboFCondiPago", {"Cod", "Condicion de Pago"});
    cboFTarjeta = combo("cboFTarjeta", {"Cod", "Tarjeta"});
    cboFVendedor = combo("cboFVendedor", {"Cod", "Vendedor"});
    cboEstado = combo("cboEstado", {"Cod", "Estado"});
    cboFEmpresa = combo("cboFEmpresa", {"Cod", "Nombre"}, false);
    cboFactura = combo("cboFactura", {"Cod", "Factura:"});
    cboIVA = combo("cboIVA", {"Cod", "IVA"});
    chkFamilia = todos("chkFamilia");
    chkCliente = todos("chkCliente");
    chkArticulo = todos("chkArticulo");
    chkCondiPago = todos("chkCondiPago");
    chkTarjeta = todos("chkTarjeta");
    chkVendedor = todos("chkVendedor");
    chkEstado = todos("chkEstado");
    chkEmpre = todos("chkEmpre", "Todas");
    chkFactura = todos("chkFactura");
    chkIVA = todos("chkIVA");

    // two columns of five rows: label, value, "Todos"
    const struct { const char* etiqueta; QWidget* valor; QCheckBox* chk; } filas[] = {
        {"Cliente a Facturar:", txtFFamilia, chkFamilia}, {"Cliente:", txtFCliente, chkCliente},
        {"Artículo:", cboFArticulos, chkArticulo},        {"Condición de Pago:", cboFCondiPago, chkCondiPago},
        {"Tarjeta:", cboFTarjeta, chkTarjeta},            {"Vendedor:", cboFVendedor, chkVendedor},
        {"Estado:", cboEstado, chkEstado},                {"Empresa:", cboFEmpresa, chkEmpre},
        {"Factura", cboFactura, chkFactura},              {"Sit. IVA:", cboIVA, chkIVA},
    };
    // Index 7 (Empresa) gives row 7 % 5 = 2 and first column (7 / 5) * 3 = 3: label in column 3,
    // value in 4, check box in 5. The bound 10 must follow the length of the table.
    for (int i = 0; i < 10; ++i) {
        const int r = i % 5, c = (i / 5) * 3;
        g->addWidget(new QLabel(QString::fromUtf8(filas[i].etiqueta), frameFiltro), r, c);
        g->addWidget(filas[i].valor, r, c + 1);
        g->addWidget(filas[i].chk, r, c + 2);
        // The connected lambda outlives the local table, so it captures a copy of the pointer and
        // not a reference into the array.
        QCheckBox* chk = filas[i].chk;
        // The toggled signal also fires when code changes the box, which relistarCliente relies on
        // to open the customer box. It does not fire when the state stays the same.
        QObject::connect(chk, &QCheckBox::toggled, this, [this, chk] { chkFiltro_Toggled(chk); });
    }
    // Columns 1 and 4 hold the value controls, so these take the spare width rather than the
    // labels or check boxes.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(4, 1);

    auto* lBotonesFiltro = new QVBoxLayout;
    cmdFiltrar = new QPushButton("&Filtrar", frameFiltro);
    cmdFiltrar->setObjectName("cmdFiltrar");
    cmdBorrarFiltro = new QPushButton("Borrar Filtro", frameFiltro);
    cmdBorrarFiltro->setObjectName("cmdBorrarFiltro");
    lBotonesFiltro->addWidget(cmdFiltrar);
    lBotonesFiltro->addWidget(cmdBorrarFiltro);
    lBotonesFiltro->addStretch(1);
    lFiltro->addLayout(lBotonesFiltro);
    raiz->addWidget(frameFiltro);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    ui::ColumnaGrilla alta{"Alta", "Alta", 500};
    alta.check = true;
    // celdasDe and AgregarFila fill these sixteen columns by position, so a column moved or added
    // here must be moved or added in both. Other methods find cells by these names, which are
    // therefore keys as well as headings.
    grd1->definirColumnas({{"Familia"}, {"Fam Nombre", "", 2500}, {"Cliente"}, {"Cli Nombre", "", 2500}, {"Cod"},
                           {"Articulo", "", 2200}, {"Cuantos"}, {"Importe Sin IVA"}, {"Importe CON IVA"},
                           {"CondiPago"}, {"Tarjeta"}, alta, {"Nro. Tarjeta"}, {"Pre_Id"}, {"Empresa"}, {"Emp_Cod"}});
    grd1->setCaption("Prefacturas");
    // A view does not take ownership of its delegates; making the grid their parent is what frees
    // them.
    for (const char* c : {"Familia", "Cliente", "Cod", "Cuantos", "Emp_Cod"})
        grd1->tabla()->setItemDelegateForColumn(grd1->indiceColumna(c), new frmprefa_::DelegadoPrefa(false, grd1));
    for (const char* c : {"Importe Sin IVA", "Importe CON IVA"})
        grd1->tabla()->setItemDelegateForColumn(grd1->indiceColumna(c), new frmprefa_::DelegadoPrefa(true, grd1));
    raiz->addWidget(grd1, 1);

    // edit frame, total and buttons
    auto* abajo = new QHBoxLayout;
    auto* fraDatos = new QGroupBox(this);
    fraDatos->setObjectName("fraDatos");
    auto* e = new QGridLayout(fraDatos);
    txtFamilia = frmprefa_::cajaNumero(fraDatos, "txtFamilia");
    txtFamilia->setProperty("Tag", "TBOX");
    lblFamilia = frmprefa_::etiquetaValor(fraDatos, "lblFamilia");
    txtCliente = frmprefa_::cajaNumero(fraDatos, "txtCliente");
    txtCliente->setProperty("Tag", "TBOX");
    lblCliente = frmprefa_::etiquetaValor(fraDatos, "lblCliente");
    cboArticulo = new ui::ComboLista(fraDatos);
    cboArticulo->setObjectName("cboArticulo");
    cboArticulo->definirColumnas(colsArticulo, 1, 0);
    cboArticulo->setMinimumContentsLength(17);
    cboArticulo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboArticulo->ocultarColumna(4);
    txtCuantos = frmprefa_::cajaNumero(fraDatos, "txtCuantos");
    txtCuantos->setProperty("Tag", "TBOX");
    chkAlta = new QCheckBox("Alta", fraDatos);
    chkAlta->setObjectName("chkAlta");
    lblPrecioSIva = frmprefa_::etiquetaValor(fraDatos, "lblPrecioSIva");
    lblPrecioCIva = frmprefa_::etiquetaValor(fraDatos, "lblPrecioCIva");
    txtId = new QLineEdit(fraDatos);
    txtId->setObjectName("txtId");
    txtId->setProperty("Tag", "TBOX");
    // The box holds the key of the line shown, which Editar, Ok and Borrar read back, so the user
    // must not be able to type in it.
    txtId->setReadOnly(true);
    txtId->setFocusPolicy(Qt::NoFocus);
    txtId->setMaximumWidth(ui::Pixeles(1000, 96));
    for (QLineEdit* t : {txtFamilia, txtCliente, txtCuantos}) t->setMaximumWidth(ui::Pixeles(1000, 96));
    e->addWidget(new QLabel("Cliente a Facturar:", fraDatos), 0, 0);
    e->addWidget(txtFamilia, 0, 1);
    e->addWidget(lblFamilia, 0, 2, 1, 3);
    e->addWidget(new QLabel("Cliente:", fraDatos), 1, 0);
    e->addWidget(txtCliente, 1, 1);
    e->addWidget(lblCliente, 1, 2, 1, 3);
    e->addWidget(new QLabel(QString::fromUtf8("Artículo:"), fraDatos), 2, 0);
    e->addWidget(cboArticulo, 2, 1, 1, 2);
    e->addWidget(new QLabel("Precio SIN IVA:", fraDatos), 2, 3);
    e->addWidget(lblPrecioSIva, 2, 4);
    e->addWidget(new QLabel("Cuantos:", fraDatos), 3, 0);
    e->addWidget(txtCuantos, 3, 1);
    e->addWidget(chkAlta, 3, 2);
    e->addWidget(new QLabel("Precio CON IVA:", fraDatos), 3, 3);
    e->addWidget(lblPrecioCIva, 3, 4);
    e->addWidget(txtId, 4, 1);
    e->setColumnStretch(2, 1);
    abajo->addWidget(fraDatos, 1);

    auto* derecha = new QVBoxLayout;
    auto* fraTotal = new QGroupBox("Total Factura ", this);
    fraTotal->setObjectName("fraTotal");
    auto* lTotal = new QHBoxLayout(fraTotal);
    lblTotFac = new QLabel(fraTotal);
    lblTotFac->setObjectName("lblTotFac");
    lblTotFac->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont negrita = lblTotFac->font();
    negrita.setBold(true);
    negrita.setPointSize(negrita.pointSize() + 2);
    lblTotFac->setFont(negrita);
    lTotal->addWidget(lblTotFac);
    derecha->addWidget(fraTotal);

    auto boton = [this](const char* nombre, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(nombre);
        return b;
    };
    auto* gBotones = new QGridLayout;
    cmdAgregar = boton("cmdAgregar", "&Agregar");
    cmdEditar = boton("cmdEditar", "&Editar");
    cmdBorrar = boton("cmdBorrar", "&Borrar");
    cmdOk = boton("cmdOk", "&Ok");
    cmdCancelar = boton("cmdCancelar", "&Cancelar");
    cmdVolver = boton("cmdVolver", "&Volver");
    cmdChequear = boton("cmdChequear", "Nuevos Abonos");
    cmdChkParvix = boton("cmdChkParvix", "Check Windows");
    gBotones->addWidget(cmdAgregar, 0, 0);
    gBotones->addWidget(cmdEditar, 0, 1);
    gBotones->addWidget(cmdBorrar, 0, 2);
    gBotones->addWidget(cmdOk, 1, 0);
    gBotones->addWidget(cmdCancelar, 1, 1);
    gBotones->addWidget(cmdVolver, 1, 2);
    gBotones->addWidget(cmdChequear, 2, 0, 1, 2);
    gBotones->addWidget(cmdChkParvix, 2, 2);
    // The window opens in consultation state; BotonesEdicion swaps these two in for Agregar,
    // Editar and Borrar.
    cmdOk->hide();
    cmdCancelar->hide();
    derecha->addLayout(gBotones);
    derecha->addStretch(1);
    abajo->addLayout(derecha);
    raiz->addLayout(abajo);

    // These three fields react when left: the two codes are looked up and the article is priced.
    // The quantity is not watched, since Ok checks it.
    for (QWidget* w : {static_cast<QWidget*>(txtFamilia), static_cast<QWidget*>(txtCliente),
                       static_cast<QWidget*>(cboArticulo)})
        w->installEventFilter(this);
    // Moving through the grid refills the edit frame, so txtId follows the current row.
    grd1->alCambiarFila([this] { MostrarLinea(); });
    // The activated signal comes from a user's choice, not from code setting the index, so
    // MostrarLinea can select the article without replacing the prices taken from the grid.
    QObject::connect(cboArticulo, &QComboBox::activated, this, [this] { cboArticulo_Click(); });
    QObject::connect(cmdFiltrar, &QPushButton::clicked, this, [this] { cmdFiltrar_Click(); });
    QObject::connect(cmdBorrarFiltro, &QPushButton::clicked, this, [this] { cmdBorrarFiltro_Click(); });
    QObject::connect(cmdAgregar, &QPushButton::clicked, this, [this] { cmdAgregar_Click(); });
    QObject::connect(cmdEditar, &QPushButton::clicked, this, [this] { cmdEditar_Click(); });
    QObject::connect(cmdBorrar, &QPushButton::clicked, this, [this] { cmdBorrar_Click(); });
    QObject::connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    QObject::connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
    QObject::connect(cmdChequear, &QPushButton::clicked, this, [this] { cmdChequear_Click(); });
    QObject::connect(cmdChkParvix, &QPushButton::clicked, this, [this] { cmdChkParvix_Click(); });
}

bool frmPrefa::eventFilter(QObject* o, QEvent* e)
{
    // leaving a field is the user's Tab, click or shortcut; a message box or another window
    // taking the focus is not, nor is the window putting the focus back in a field it refused
    // (two refused fields would send it back and forth)
    if (e->type() == QEvent::FocusOut) {
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        if (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason
            || r == Qt::ShortcutFocusReason) {
            // Outside an edit the boxes are read-only and the list is disabled, so passing through
            // them starts no lookup and raises no message.
            if (o == txtFamilia && !txtFamilia->isReadOnly()) txtFamilia_LostFocus();
            else if (o == txtCliente && !txtCliente->isReadOnly()) txtCliente_LostFocus();
            else if (o == cboArticulo && cboArticulo->isEnabled()) cboArticulo_Click();
        }
    }
    // The event is not swallowed by the code above: the field still has to process its own loss of
    // focus.
    return ui::Formulario::eventFilter(o, e);
}

// ---- data objects, created on first use ----

clsPrefacturas& frmPrefa::prefacturas() { if (!prefacturas_) prefacturas_ = std::make_unique<clsPrefacturas>(); return *prefacturas_; }
// Each read overwrites the fields of this shared object, so a caller takes what it needs right
// after its own lookup.
clsArticulos& frmPrefa::articulos() { if (!articulos_) articulos_ = std::make_unique<clsArticulos>(); return *articulos_; }
// Holds the customer read last. buscarCliente leaves its result here, and Nombre, TipoIva, Tarjeta
// and Empresa belong to that customer until the next lookup.
clsClientes& frmPrefa::clientes() { if (!clientes_) clientes_ = std::make_unique<clsClientes>(); return *clientes_; }
// Kept apart from ivaCombo_, which fills the filter's list; this one serves the rate lookups of
// tasaDeCliente.
clsIva& frmPrefa::ivaTasa() { if (!ivaTasa_) ivaTasa_ = std::make_unique<clsIva>(); return *ivaTasa_; }

// ---- the total ----

Moneda frmPrefa::PrecioConIva(Moneda precio, double tasa) { return precio * (1 + tasa / 100); }

// Groups the lines by billed customer and takes 5 % off each group that holds article 20. Example:
// family 1 has article 30 at 121.00 twice and article 20, so 242.00 * 0.95 = 229.90; family 2 has
// one line of 100.00 without article 20; the result is 329.90.
Moneda frmPrefa::TotalFactura(const std::vector<LineaTotal>& lineas)
{
    struct Factura { Moneda total; bool descuento = false; };
    std::map<int, Factura> facturas;
    for (const LineaTotal& l : lineas) {
        // The map creates a family's entry on its first line, with a zero total and no discount,
        // so the lines need not arrive sorted.
        Factura& f = facturas[l.familia];
        // Articles with code 22 or lower add nothing. The unit price is rounded to cents before
        // multiplying: 10.126 times 3 gives 10.13 * 3 = 30.39, where rounding just the product
        // would give 30.38.
        if (l.articulo > 22) f.total += (l.precioConIva.redondeoCentavosBancario() * int64_t(l.cuantos)).redondeoCentavosBancario();
        // This sets a mark and leaves the total alone, because the article may come before or
        // after the lines it discounts. Its own line adds no amount, since 20 is not above 22.
        if (l.articulo == 20) f.descuento = true;
    }
    Moneda total;
    // The discount waits until the family's lines are all summed, so it covers the whole group
    // whatever their order.
    for (const auto& [familia, f] : facturas) total += f.descuento ? f.total * 0.95 : f.total;
    return total;
}

void frmPrefa::mostrarTotal(Moneda total) { lblTotFac->setText(total.formatoMoneda()); }

// Keeps the amounts in fields besides showing them, because the labels hold formatted text;
// ActualizarFila writes the grid cells from the fields.
void frmPrefa::mostrarPrecios(Moneda sinIva, Moneda conIva)
{
    precioSIva_ = sinIva;
    precioCIva_ = conIva;
    lblPrecioSIva->setText(sinIva.formatoMoneda());
    lblPrecioCIva->setText(conIva.formatoMoneda());
}

// ---- opening ----

void frmPrefa::Form_Load()
{
    // the customer handed over, listed at once when the Tag asks for it
    clienteDetalle_ = ClienteActual;
    marco()->resize(ui::Pixeles(15000, logicalDpiX()), ui::Pixeles(9500, logicalDpiY()));
    // Editing and deleting need a row, so both stay off until ListarPrefacturas completes a list.
    cmdBorrar->setEnabled(false);
    cmdEditar->setEnabled(false);
    lblFamilia->clear();
    lblCliente->clear();
    lblPrecioSIva->clear();
    lblPrecioCIva->clear();
    mostrarTotal(Moneda());

    // every "Todos" box checked but the state's: only the state list filters at first
    for (QCheckBox* c : {chkFamilia, chkCliente, chkArticulo, chkCondiPago, chkTarjeta, chkVendedor, chkEmpre,
                         chkFactura, chkIVA}) {
        // Setting a box to the state it already has emits no signal, so the handler is called
        // directly to put the paired control in step.
        c->setChecked(true);
        chkFiltro_Toggled(c);
    }
    chkEstado->setChecked(false);
    // The box is unchecked from its creation, so setChecked changes nothing and this call is what
    // enables the state list.
    chkFiltro_Toggled(chkEstado);
    BloquearCampos();

    // A failure is not handled here: it leaves TablasCargadas false, and Form_Activate tells the
    // user and closes the window.
    CargarFiltros();
    frameFiltro->setEnabled(true);
    centrar();
}

// Fills the filter lists one after another and stops at the first catalog that gives no rows.
// TablasCargadas starts as true and is lowered on failure, so it has to be read after this method
// returns.
void frmPrefa::CargarFiltros()
{
    TablasCargadas = true;
    if (!CargarArticulos()) return;

    // each list is filled from its catalog; an empty or failed one leaves it and the rest unfilled
    auto llenar = [this](ui::ComboLista* cbo, const bd::RS& rs, const char* cod, const char* desc, int primero) {
        cbo->RemoveAll();
        // The flag tells Form_Activate that the window cannot be used; the false result makes the
        // caller skip the remaining catalogs.
        if (!rs) { TablasCargadas = false; return false; }
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            cbo->AddItem(frmprefa_::fila({rs->campo(cod).texto(), rs->campo(desc).texto()}));
        // Selects a default code, so a filter switched on without touching its list already has a
        // value to compare.
        cbo->setValue(QString::number(primero));
        return true;
    };
    vendedor_ = std::make_unique<clsVendedor>();
    if (!llenar(cboFVendedor, vendedor_->getVendedor("", "Ven_Id"), "Ven_Id", "Ven_Desc", vendedor_->GetPrimerVendedor()))
        return;
    condiPago_ = std::make_unique<clsCondiPago>();
    if (!llenar(cboFCondiPago, condiPago_->getCondiPago("", "CP_Id"), "CP_Id", "CP_Desc", condiPago_->GetPrimerCP()))
        return;
    tarjeta_ = std::make_unique<clsTarjeta>();
    if (!llenar(cboFTarjeta, tarjeta_->getTarjetas("", "Tarj_Id"), "Tarj_Id", "Tarj_Desc", tarjeta_->GetPrimerTarjetas()))
        return;
    estado_ = std::make_unique<clsEstado>();
    if (!llenar(cboEstado, estado_->getEstado("", "Est_Id"), "Est_Id", "Est_Desc", estado_->GetPrimerEstado()))
        return;
    // These entries are fixed, not read from a catalog. filtrar compares codes 1 and 2 with
    // IVA_TipoFac, while 3 becomes a test on the customer's Cli_Negro field, so the codes here and
    // there must agree.
    cboFactura->RemoveAll();
    cboFactura->AddItem(frmprefa_::fila({"1", "Factura A"}));
    cboFactura->AddItem(frmprefa_::fila({"2", "Factura B"}));
    cboFactura->AddItem(frmprefa_::fila({"3", "Factura N"}));
    cboFactura->setValue("1");
    empresa_ = std::make_unique<clsEmpresa>();
    // The default company is code 1 itself, unlike the other catalogs, which are asked for their
    // first code.
    if (!llenar(cboFEmpresa, empresa_->getEmpresa("", "Emp_Id"), "Emp_Id", "Emp_Nombre", 1)) return;
    ivaCombo_ = std::make_unique<clsIva>();
    // Nothing follows this list, so its result needs no test; a failure has already lowered
    // TablasCargadas.
    llenar(cboIVA, ivaCombo_->getIva("", "IVA_Id"), "IVA_Id", "IVA_Desc", ivaCombo_->GetPrimerIva());
}

// Fills the filter's and the edit frame's article lists from one read of the active articles, and
// leaves both on the first article. Agregar calls it again, so that a new line is priced from a
// fresh read.
bool frmPrefa::CargarArticulos()
{
    cboArticulo->RemoveAll();
    cboFArticulos->RemoveAll();
    bd::RS rs = articulos().getArticulos("Art_Activo = 1", "Art_Cod");
    if (!rs) {
        TablasCargadas = false;
        return false;
    }
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const Moneda importe = rs->campo("Art_Importe").moneda();
        // The order follows colsArticulo: code, description, formatted price, discount, exact
        // price. cboArticulo_Click takes the last one by its index, 4.
        const QString f = frmprefa_::fila({rs->campo("Art_Cod").texto(), rs->campo("Art_Desc").texto().trimmed(),
                                importe.formatoMoneda(),
                                Moneda::desdeDouble(rs->campo("Art_Dto").doble()).formato(2, false),
                                frmprefa_::textoMoneda(importe)});
        cboArticulo->AddItem(f);
        cboFArticulos->AddItem(f);
    }
    const QString primero = QString::number(articulos().getPrimerArticulo());
    cboArticulo->setValue(primero);
    cboFArticulos->setValue(primero);
    return true;
}

// Runs when the window opens and again when a dialog gives the focus back, so its tests go from
// the state that closes the window to those that leave it as it is. Just a window with Tag "*"
// reads its list here.
void frmPrefa::Form_Activate()
{
    if (!TablasCargadas) {
        ui::MsgBox(catalogos::TextoSinCatalogos("Error en la carga de tablas", {"Articulos", "Vendedor", "CondiPago", "Tarjetas", "Estado", "empresa", "Iva"}),
                   ui::vbInformation);
        // Nothing of the window is used after asking it to close, hence the immediate return.
        Unload();
        return;
    }
    // a listing in course is not started again by the return from a dialog
    if (listando_) return;
    // Without the "*" mark the window serves the general filter: no customer is fixed, and the
    // user starts the listing with Filtrar.
    if (Tag != "*") {
        chkFamilia->setFocus();
        ClienteFiltro = 0;
        return;
    }
    // a line being added or edited keeps what was typed: the list is read again at Ok or
    // Cancelar (the return from "Nuevos Abonos" lands here in any state)
    if (editando_) {
        // Puts the reading off: cmdOk_Click and cmdCancelar_Click test this flag once the edit is
        // over.
        relistarAlTerminar_ = true;
        return;
    }
    chkFamilia->setFocus();
    relistarCliente();
}

// Lists the lines of the customer handed over at opening, keeping the current line where it is
// still listed. The box shows the code as customer to bill, but with Tag "*" filtrar also matches
// lines where that customer is the one served.
void frmPrefa::relistarCliente()
{
    // Lowered before listing, so the pending request is spent once even if the listing ends early.
    relistarAlTerminar_ = false;
    // Unchecking opens the box through chkFiltro_Toggled. It also makes filtrar demand a valid
    // number there, which the next line supplies.
    chkFamilia->setChecked(false);
    txtFFamilia->setText(QString::number(clienteDetalle_));
    ClienteFiltro = clienteDetalle_;
    filtrar(true);
}

// Refusing to close keeps the window and its grid alive while the fill loop still uses them.
bool frmPrefa::Form_QueryUnload()
{
    // a listing in course stops at its next row, and the window closes then
    if (listando_) {
        // ListarPrefacturas reads this after each row, leaves its loop and calls Unload itself.
        cerrarAlTerminar_ = true;
        return false;
    }
    return true;
}

// ---- the filter ----

void frmPrefa::chkFiltro_Toggled(QCheckBox* chk)
{
    QWidget* control = nullptr;
    if (chk == chkFamilia) control = txtFFamilia;
    else if (chk == chkCliente) control = txtFCliente;
    else if (chk == chkArticulo) control = cboFArticulos;
    else if (chk == chkCondiPago) control = cboFCondiPago;
    else if (chk == chkTarjeta) control = cboFTarjeta;
    else if (chk == chkVendedor) control = cboFVendedor;
    else if (chk == chkEstado) control = cboEstado;
    else if (chk == chkEmpre) control = cboFEmpresa;
    else if (chk == chkFactura) control = cboFactura;
    else if (chk == chkIVA) control = cboIVA;
    if (!control) return;
    const bool filtra = !chk->isChecked();
    // A text box turns read-only and keeps its number legible; a drop-down has no such state and
    // is disabled.
    if (auto* t = qobject_cast<QLineEdit*>(control)) t->setReadOnly(!filtra);
    else control->setEnabled(filtra);
    // The focus moves just when a filter is switched on, so the user can go straight to its value;
    // switching one off leaves the focus alone.
    if (filtra) control->setFocus();
}

void frmPrefa::cmdFiltrar_Click() { filtrar(false); }

// Checks the typed codes, builds CondicionFiltro, lists, and settles on a row. `conservarFila` is
// true for a list read again, which should stay on the user's line, and false for the Filtrar
// button, which starts at the first row.
void frmPrefa::filtrar(bool conservarFila)
{
    // The fill lets pending events run, so a second click can arrive in the middle of it; a nested
    // listing would empty the grid being filled.
    if (listando_) return;
    // a list read again stays on the line the user chose, found by its key
    std::optional<ui::FilaRecordada> elegida;
    // The key has to be taken now, since ListarPrefacturas empties the grid.
    if (conservarFila) elegida.emplace(grd1, "Pre_Id");
    txtFamilia->clear();
    txtCliente->clear();
    lblFamilia->clear();
    lblCliente->clear();
    mostrarPrecios(Moneda(), Moneda());
    mostrarTotal(Moneda());

    // the typed codes go into the condition as numbers, never as the text they came in
    auto codigo = [](QCheckBox* chk, QLineEdit* caja, const char* vacio, const char* invalido, QString* pieza) {
        if (chk->isChecked()) return true;
        if (caja->text().trimmed().isEmpty()) {
            ui::MsgBox(QString::fromUtf8(vacio), ui::vbExclamation);
            caja->setFocus();
            return false;
        }
        const std::optional<int> n = EnteroDeTexto(caja->text());
        if (!n) {
            ui::MsgBox(QString::fromUtf8(invalido), ui::vbExclamation);
            caja->setFocus();
            caja->selectAll();
            return false;
        }
        *pieza = QString::number(*n);
        return true;
    };
    QString familia, cliente;
    // A refused code returns here, before CondicionFiltro is rebuilt and before the grid is
    // emptied.
    if (!codigo(chkFamilia, txtFFamilia, "No seleccionó FAMILIA", "El código de FAMILIA no es válido", &familia)) return;
    if (!codigo(chkCliente, txtFCliente, "No seleccionó CLIENTE", "El código de CLIENTE no es válido", &cliente)) return;

    // A list without a readable code gives 0, so the condition stays valid SQL with a number in
    // that place.
    auto valor = [](ui::ComboLista* c) { return QString::number(EnteroDeTexto(c->Value()).value_or(0)); };
    QStringList piezas;
    if (!familia.isEmpty()) piezas << "Pre_Familia = " + familia;
    if (!cliente.isEmpty()) piezas << "Pre_Cliente = " + cliente;
    if (!chkArticulo->isChecked()) piezas << "Pre_Articulo = " + valor(cboFArticulos);
    if (!chkCondiPago->isChecked()) piezas << "Familia.Cli_CondiPago = " + valor(cboFCondiPago);
    if (!chkVendedor->isChecked()) piezas << "Familia.Cli_Vendedor = " + valor(cboFVendedor);
    if (!chkTarjeta->isChecked()) piezas << "Familia.Cli_Tarjeta = " + valor(cboFTarjeta);
    if (!chkFactura->isChecked())
        // the voucher class is stored as text
        piezas << (valor(cboFactura) == "3" ? QString("Familia.Cli_Negro = 1") : "IVA_TipoFac = '" + valor(cboFactura) + "'");
    if (!chkEstado->isChecked()) piezas << "Familia.Cli_Estado = " + valor(cboEstado);
    if (!chkEmpre->isChecked()) piezas << "Familia.Cli_Empresa = " + valor(cboFEmpresa);
    if (!chkIVA->isChecked()) piezas << "Familia.Cli_TipoIVA = " + valor(cboIVA);
    CondicionFiltro.clear();
    for (const QString& p : piezas) CondicionFiltro += (CondicionFiltro.isEmpty() ? "(" : " AND (") + p + ")";

    // In a window opened for a customer this replaces the condition built above. For customer 12
    // it reads "Pre_Cliente = 12 Or Pre_Familia = 12", so lines billed to him and lines for him
    // both appear.
    if (Tag == "*") {
        const QString n = QString::number(ClienteFiltro);
        CondicionFiltro = "Pre_Cliente = " + n + " Or Pre_Familia = " + n;
    }

    // The listing may end by closing the window, which can destroy this object; the guarded
    // pointer turns null then, and no member may be touched afterwards.
    QPointer<frmPrefa> yo(this);
    ListarPrefacturas();
    if (!yo) return;
    if (grd1->Rows() > 0) {
        // The first row is the fallback; returning to the remembered line comes second so that it
        // has the last word.
        grd1->MoveFirst();
        if (elegida) elegida->volver();
        MostrarLinea();
    }
}

// Reads the lines for CondicionFiltro, adds them to the grid one at a time while the window still
// answers, then shows the total. The window may be gone when this returns, so callers that go on
// hold a QPointer and test it.
void frmPrefa::ListarPrefacturas()
{
    // Both stay off through the fill and after an empty result; they come back once the list is
    // complete.
    cmdEditar->setEnabled(false);
    cmdBorrar->setEnabled(false);
    mostrarTotal(Moneda());
    grd1->RemoveAll();
    grd1->setCaption("Prefacturas");

    // The wait pointer covers the query alone and is restored before a message can appear.
    ui::PunteroEspera();
    bd::RS rs = prefacturas().leoPrefactura(CondicionFiltro, "Pre_Familia,Pre_Cliente, Pre_Articulo");
    ui::PunteroNormal();
    if (!rs) {
        ui::MsgBox(QString::fromUtf8("No hay datos para esa selección"), ui::vbInformation);
        return;
    }

    ui::Relleno relleno(this);
    // From here until it is lowered, closing is deferred and Filtrar, Borrar Filtro, Agregar,
    // Editar and Borrar return at once.
    listando_ = true;
    std::vector<LineaTotal> lineas;
    lineas.reserve(size_t(rs->RecordCount()));
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        grd1->agregarFila(celdasDe(*rs));
        // The fields go by position: article, quantity, price with VAT, customer to bill.
        // CalcularTotalFactura builds the same order from the grid.
        lineas.push_back({rs->campo("Pre_Articulo").entero(), rs->campo("Pre_Cuantos").entero(),
                          PrecioConIva(rs->campo("Art_Importe").moneda(), rs->campo("IVA_Tasa").doble()),
                          rs->campo("Pre_Familia").entero()});
        // False means that the window went away during the fill, so the method leaves without
        // touching a member, not even listando_.
        if (!relleno.seguir()) return;
        if (cerrarAlTerminar_) break;
    }
    // the list is shown before the window goes on
    if (!cerrarAlTerminar_ && !relleno.ceder()) return;
    // Must come before Unload: with the flag still up, Form_QueryUnload would refuse the closing
    // again.
    listando_ = false;
    if (cerrarAlTerminar_) {
        cerrarAlTerminar_ = false;
        Unload();
        return;
    }

    // The total waits for the last row, because article 20 anywhere in a family changes what the
    // whole family adds up to.
    mostrarTotal(TotalFactura(lineas));
    cmdEditar->setEnabled(true);
    cmdBorrar->setEnabled(true);
    grd1->setCaption("Cantidad de Registros: " + QString::number(grd1->Rows()));
    MostrarLinea();
}

// Turns a record into the cells of one grid row, in the order of definirColumnas. The listing and
// mostrarGuardada share it, so a line just saved looks the same as a listed one.
QStringList frmPrefa::celdasDe(const bd::Recordset& rs)
{
    const Moneda importe = rs.campo("Art_Importe").moneda();
    // The price with VAT is not read from the record: it is worked out from the article's price
    // and the rate, so 100 at a rate of 21 gives 121.
    const Moneda conIva = PrecioConIva(importe, rs.campo("IVA_Tasa").doble());
    return {rs.campo("Pre_Familia").texto(), rs.campo("Familia").texto(),
            rs.campo("Pre_Cliente").texto(), rs.campo("Cliente").texto(), QString::number(rs.campo("Pre_Articulo").entero()),
            rs.campo("Art_Desc").texto().trimmed(), QString::number(rs.campo("Pre_Cuantos").entero()),
            frmprefa_::textoMoneda(importe), frmprefa_::textoMoneda(conIva), rs.campo("CP_Desc").texto(),
            rs.campo("Tarj_Desc").texto(), rs.campo("Pre_Alta").booleano() ? "1" : "0", rs.campo("Cli_NroTarjeta").texto(),
            rs.campo("Pre_Id").texto(), rs.campo("Emp_Nombre").texto(), rs.campo("Cli_Empresa").texto()};
}

// Reads a saved line back and puts it in row `fila`, or appends it when `fila` is negative. False
// means it could not be read back, and the caller then builds the row from what it has in memory.
bool frmPrefa::mostrarGuardada(int fila, int id)
{
    // the line as the save left it: a column another workstation changed meanwhile and this
    // user did not touch shows its stored value
    clsPrefacturas lectura;
    // The read goes through a local object, so the fields of the shared one, such as the Id of a
    // line just added, stay as the save left them.
    bd::RS rs = lectura.leoPrefactura("Pre_Id = " + QString::number(id), "");
    if (!rs || rs->RecordCount() != 1) return false;
    rs->MoveFirst();
    const QStringList celdas = celdasDe(*rs);
    if (fila < 0) {
        grd1->agregarFila(celdas);
        return true;
    }
    // Cells are overwritten by position, and the double bound keeps the loop inside both the
    // record's cells and the grid's columns.
    for (int c = 0; c < celdas.size() && c < grd1->Cols(); ++c) grd1->setCelda(fila, c, celdas[c]);
    return true;
}

// Recomputes the total from the grid's text after a save, without reading the list again. It gives
// the listing's result because the cells keep four decimals; a code that cannot be read counts as
// article 0, which adds nothing.
void frmPrefa::CalcularTotalFactura()
{
    mostrarTotal(Moneda());
    if (grd1->Rows() == 0) return;
    std::vector<LineaTotal> lineas;
    for (int i = 0; i < grd1->Rows(); ++i)
        lineas.push_back({EnteroDeTexto(grd1->celda(i, "Cod")).value_or(0),
                          EnteroDeTexto(grd1->celda(i, "Cuantos")).value_or(0),
                          frmprefa_::monedaDeTexto(grd1->celda(i, "Importe CON IVA")),
                          EnteroDeTexto(grd1->celda(i, "Familia")).value_or(0)});
    mostrarTotal(TotalFactura(lineas));
}

// Copies the current row into the edit frame, including the key in txtId that Editar and Borrar
// use. An empty grid leaves the frame as it is; a grid with rows but none chosen empties it.
void frmPrefa::MostrarLinea()
{
    if (grd1->Rows() == 0) return;
    if (grd1->Row() < 0) {
        // the line the user chose left the list: the frame shows none in its place
        if (editando_) return;
        // This empties txtId too, so no key of a line that has left the list remains in the frame.
        LimpiarCampos();
        lblFamilia->clear();
        lblCliente->clear();
        mostrarPrecios(Moneda(), Moneda());
        return;
    }
    txtFamilia->setText(grd1->texto("Familia"));
    txtCliente->setText(grd1->texto("Cliente"));
    cboArticulo->setValue(grd1->texto("Cod"));
    txtCuantos->setText(grd1->texto("Cuantos"));
    chkAlta->setChecked(grd1->texto("Alta") != "0");
    txtId->setText(grd1->texto("Pre_Id"));
    lblFamilia->setText(grd1->texto("Fam Nombre"));
    lblCliente->setText(grd1->texto("Cli Nombre"));
    // Prices come from the row and not from the article list, so the frame shows what the grid
    // shows.
    mostrarPrecios(frmprefa_::monedaDeTexto(grd1->texto("Importe Sin IVA")), frmprefa_::monedaDeTexto(grd1->texto("Importe CON IVA")));
}

void frmPrefa::cmdBorrarFiltro_Click()
{
    if (listando_) return;
    // Emptied and locked directly, because a box already checked emits no signal that would do it.
    for (QLineEdit* t : {txtFFamilia, txtFCliente}) {
        t->clear();
        t->setReadOnly(true);
    }
    for (QCheckBox* c : {chkFamilia, chkCliente, chkArticulo, chkCondiPago, chkTarjeta, chkVendedor, chkEmpre,
                         chkFactura, chkIVA})
        c->setChecked(true);
    // Back to the opening state, where the state list is the one active filter, here set to code
    // 1.
    chkEstado->setChecked(false);
    cboEstado->setValue("1");
    cboEstado->setEnabled(true);
    for (ui::ComboLista* c : {cboFArticulos, cboFCondiPago, cboFTarjeta, cboFVendedor, cboFEmpresa, cboFactura, cboIVA})
        c->setEnabled(false);
    cmdEditar->setEnabled(false);
    cmdBorrar->setEnabled(false);
    // The old rows no longer match the filter shown, so they go; nothing is listed until the user
    // presses Filtrar.
    grd1->RemoveAll();
    grd1->setCaption("Prefacturas");
    ui::DoEvents();
}

// ---- the edit frame ----

void frmPrefa::BotonesEdicion()
{
    // Read by Form_Activate, which then puts off a new reading, and by MostrarLinea, which then
    // keeps the typed text when no row is chosen.
    editando_ = true;
    cmdEditar->hide();
    cmdAgregar->hide();
    cmdBorrar->hide();
    cmdOk->show();
    cmdCancelar->show();
    // Volver is off during an edit, so that Ok or Cancelar ends it first.
    cmdVolver->setEnabled(false);
}

// Undoes BotonesEdicion step by step; a button added to one needs its counterpart in the other.
void frmPrefa::BotonesConsulta()
{
    editando_ = false;
    cmdEditar->show();
    cmdAgregar->show();
    cmdBorrar->show();
    cmdOk->hide();
    cmdCancelar->hide();
    cmdVolver->setEnabled(true);
}

// Read-only boxes still let the user select and copy a code, and their state is also what tells
// eventFilter to skip the lookups.
void frmPrefa::BloquearCampos()
{
    for (QLineEdit* t : {txtFamilia, txtCliente, txtCuantos}) t->setReadOnly(true);
    cboArticulo->setEnabled(false);
    chkAlta->setEnabled(false);
}

void frmPrefa::DesbloquearCampos()
{
    for (QLineEdit* t : {txtFamilia, txtCliente, txtCuantos}) t->setReadOnly(false);
    cboArticulo->setEnabled(true);
    chkAlta->setEnabled(true);
}

// Walks through the line edits found under the window, txtId included, so a new line does not
// start with the key of the previous one.
void frmPrefa::LimpiarCampos()
{
    // the filter's boxes and lists keep what they hold: they are not the new line's
    for (QLineEdit* t : findChildren<QLineEdit*>())
        if (t->property("Tag").toString() != "Filtro") t->clear();
}

// Locking the grid during an edit holds the current row still, and cmdOk_Click depends on that to
// write the saved values into the right row.
void frmPrefa::habilitarConsulta(bool si)
{
    frameFiltro->setEnabled(si);
    grd1->setEnabled(si);
}

void frmPrefa::cmdAgregar_Click()
{
    if (listando_) return;
    // Decides in cmdOk_Click whether the frame is stored as a new line or over the one loaded.
    ModoAlta = true;
    // No customer to bill is known yet, so the rate of the previous one must not price this line;
    // txtFamilia_LostFocus sets the new rate.
    TasaIvaFamilia = 0;
    habilitarConsulta(false);
    BotonesEdicion();
    DesbloquearCampos();
    LimpiarCampos();
    lblFamilia->clear();
    lblCliente->clear();
    lblPrecioSIva->clear();
    lblPrecioCIva->clear();
    precioSIva_ = precioCIva_ = Moneda();
    txtCuantos->setText("1");
    txtFamilia->setFocus();
    // Selecting the first article by code does not fire the activated signal, so the prices stay
    // blank until the user chooses an article or leaves the list.
    CargarArticulos();
}

void frmPrefa::cmdEditar_Click()
{
    if (listando_ || grd1->Row() < 0) return;
    // the line as stored now, through the object that saves it: Ok writes over it only what
    // the user changes, and what another workstation changed meanwhile is refused or kept
    clsPrefacturas& p = prefacturas();
    const std::optional<int> id = EnteroDeTexto(txtId->text());
    // Loads the stored line into the shared object's fields. Ok later changes some of them and
    // calls the update on that same object, so other reads through it in between would spoil the
    // edit.
    bd::RS rs = id ? p.getPrefactura("Pre_Id = " + QString::number(*id), "") : bd::RS();
    if (rs && rs->RecordCount() == 1) {
        // a customer another workstation put on the line meanwhile is shown by name
        auto nombre = [&](QLineEdit* caja, QLabel* etiqueta, int cod) {
            // An unchanged code keeps the name already shown and saves a lookup.
            if (caja->text().trimmed() == QString::number(cod)) return;
            caja->setText(QString::number(cod));
            etiqueta->setText(clientes().getClientes("Cli_Cod = " + QString::number(cod), "") ? clientes().Nombre : QString());
        };
        nombre(txtFamilia, lblFamilia, p.Familia);
        nombre(txtCliente, lblCliente, p.Cliente);
        cboArticulo->setValue(QString::number(p.Articulo));
        txtCuantos->setText(QString::number(p.Cuantos));
        chkAlta->setChecked(p.Alta);
    } else if (rs || !id || !p.conexion().error().hay()) {
        // a read that failed edits the line as listed; its save tells the failure
        marco::decirQueYaNoExisteAlAbrir();
        // Leaves before any button or field changes, so the window stays in consultation.
        return;
    }
    ModoAlta = false;
    // the rate of the line's customer to bill, so that a change of article prices it with its VAT
    if (const std::optional<int> fam = EnteroDeTexto(txtFamilia->text()))
        if (clientes().getClientes("Cli_Cod = " + QString::number(*fam), ""))
            TasaIvaFamilia = tasaDeCliente(clientes().TipoIva);
    habilitarConsulta(false);
    BotonesEdicion();
    DesbloquearCampos();
    txtFamilia->setFocus();
}

// Looks up the code typed in `caja`. On success the customer's data stay in clientes() for the
// caller, and `codigo`, which may be null, receives the number. On failure the focus returns to
// the box with its text selected, ready to be typed over.
bool frmPrefa::buscarCliente(QLineEdit* caja, int* codigo)
{
    // a code that is no number (a paste) names no customer either; a read that could not reach
    // the database was told so already, and names no missing customer
    const std::optional<int> n = EnteroDeTexto(caja->text());
    // Created before the read, so that it can tell whether a message was shown since then; that
    // avoids a second box on top of the first.
    const marco::YaDicho leido;
    if (!n || !clientes().getClientes("Cli_Cod = " + QString::number(*n), "")) {
        if (!leido()) ui::MsgBox("No existe ese cliente", ui::vbExclamation);
        caja->setFocus();
        caja->selectAll();
        return false;
    }
    if (codigo) *codigo = *n;
    return true;
}

// Gives the VAT percentage of a tax situation, or 0 when it is not found, which makes the price
// with VAT equal to the one without.
double frmPrefa::tasaDeCliente(int tipoIva)
{
    // Cleared first, so the rate of an earlier customer cannot be returned for this one.
    ivaTasa().Tasa = 0;
    if (!ivaTasa().getIva("Iva_Id = " + QString::number(tipoIva), "")) return 0;
    return ivaTasa().Tasa;
}

// Resolves the customer to bill: writes the code back as a plain number, shows the name and keeps
// the rate for pricing. An empty box passes without a message, so the user can move about; Ok
// refuses it.
void frmPrefa::txtFamilia_LostFocus()
{
    if (txtFamilia->text().trimmed().isEmpty()) return;
    int cod = 0;
    if (!buscarCliente(txtFamilia, &cod)) {
        // an unknown customer to bill lends nothing to the line
        lblFamilia->clear();
        TasaIvaFamilia = 0;
        return;
    }
    txtFamilia->setText(QString::number(cod));
    lblFamilia->setText(clientes().Nombre);
    // a line is by default for the billed customer itself
    if (txtCliente->text().trimmed().isEmpty()) {
        // Filled just when still empty, so a served customer typed before is respected.
        txtCliente->setText(QString::number(cod));
        lblCliente->setText(clientes().Nombre);
    }
    // Kept in a field because the next lookup, perhaps of the served customer, replaces what
    // clientes() holds.
    TasaIvaFamilia = tasaDeCliente(clientes().TipoIva);
}

// The served customer gives a name and nothing more: the rate follows the customer to bill, so
// TasaIvaFamilia is left untouched.
void frmPrefa::txtCliente_LostFocus()
{
    if (txtCliente->text().trimmed().isEmpty()) return;
    int cod = 0;
    if (!buscarCliente(txtCliente, &cod)) return;
    txtCliente->setText(QString::number(cod));
    lblCliente->setText(clientes().Nombre);
}

void frmPrefa::cboArticulo_Click()
{
    // With nothing selected there is no price to take, and the prices shown stay.
    if (cboArticulo->currentIndex() < 0) return;
    // Column 4 is the hidden exact price. With 100.0000 and a rate of 21 the labels show the
    // formats of 100 and 121.
    const Moneda precio = frmprefa_::monedaDeTexto(cboArticulo->columna(4));
    mostrarPrecios(precio, PrecioConIva(precio, TasaIvaFamilia));
}

// Checks the frame, saves it as a new or a changed line, refreshes the grid and returns to
// consultation. Returning early keeps the edit open with what was typed; that is the path of a
// failed check and of a save that already told its failure.
void frmPrefa::cmdOk_Click()
{
    if (txtFamilia->text().trimmed().isEmpty()) {
        ui::MsgBox("El CLIENTE A FACTURAR no puede estar en blanco", ui::vbInformation);
        txtFamilia->setFocus();
        return;
    }
    if (txtCliente->text().trimmed().isEmpty()) {
        ui::MsgBox("El CLIENTE no puede estar en blanco", ui::vbInformation);
        txtCliente->setFocus();
        return;
    }
    // a line that cannot be stored is told and stays in the edit frame
    int familia = 0, cliente = 0;
    // Looked up again even if leaving the box did it before: a loss of focus that eventFilter
    // ignores, or one that ended in a refusal, can leave an unchecked code there.
    if (!buscarCliente(txtFamilia, &familia)) return;
    lblFamilia->setText(clientes().Nombre);
    if (!buscarCliente(txtCliente, &cliente)) return;
    lblCliente->setText(clientes().Nombre);
    const std::optional<int> articulo = EnteroDeTexto(cboArticulo->Value());
    if (!articulo) {
        ui::MsgBox(QString::fromUtf8("No seleccionó ARTÍCULO"), ui::vbExclamation);
        cboArticulo->setFocus();
        return;
    }
    const std::optional<int> cuantos = EnteroDeTexto(txtCuantos->text());
    if (!cuantos || *cuantos <= 0) {
        // a quantity of 0 would bill a line the voucher's header does not count
        ui::MsgBox("La cantidad (Cuantos) debe ser un número entero mayor que cero", ui::vbExclamation);
        txtCuantos->setFocus();
        txtCuantos->selectAll();
        return;
    }

    clsPrefacturas& p = prefacturas();
    // Saving can show messages, and the window may be closed before control returns here, so each
    // branch tests this pointer before using members again.
    QPointer<frmPrefa> yo(this);
    if (!ModoAlta) {
        const std::optional<int> id = EnteroDeTexto(txtId->text());
        // the line loaded at Editar: the stored "cobrada" mark is kept, the window never shows
        // nor sets it
        bool ok = false;
        // Created ahead of the save, so it reports whether the save itself has spoken; without an
        // id nothing is tried and the general message below appears.
        const marco::YaDicho dicho;
        if (id) {
            p.Familia = familia;
            p.Cliente = cliente;
            p.Articulo = *articulo;
            p.Cuantos = *cuantos;
            p.Alta = chkAlta->isChecked();
            // The unit price comes from the articles by code, not from the label, which holds
            // formatted text.
            p.Precio = articulos().PreUnitario(*articulo);
            p.Id = *id;
            ok = p.updatePrefactura();
        }
        if (!yo) return;
        if (!ok) {
            // deleted or changed meanwhile (told): what was typed stays, to save again or cancel
            if (dicho()) return;
            ui::MsgBox("Hubo un error actualizando el Item", ui::vbInformation);
        } else if (!mostrarGuardada(grd1->Row(), *id)) {
            // The line was saved but could not be read back, so the row is rebuilt from the edit
            // frame.
            ActualizarFila();
        }
    } else {
        p.Familia = familia;
        p.Cliente = cliente;
        p.Articulo = *articulo;
        p.Cuantos = *cuantos;
        p.Alta = chkAlta->isChecked();
        // The object is shared and may still hold the mark of a line loaded for editing, so a new
        // line sets it explicitly.
        p.Cobrada = false;
        p.Precio = articulos().PreUnitario(*articulo);
        const marco::YaDicho dicho;
        const bool ok = p.addPrefacturaLeyendoId();
        if (!yo) return;
        // told why (another workstation writing, the database out of reach or newer than this
        // program): the line stays typed, to be saved with Ok or dropped with Cancelar
        if (!ok && dicho()) return;
        if (ok) {
            // The add has left the new key in p.Id; the -1 asks for an appended row.
            if (!mostrarGuardada(-1, p.Id)) AgregarFila();
            if (grd1->Rows() > 0) {
                // Both ways of adding put the row at the end, so the last row is the new line.
                grd1->MoveLast();
                MostrarLinea();
            }
        } else {
            ui::MsgBox("Hubo un error en alta de Prefacturas", ui::vbInformation);
        }
    }
    if (!yo) return;
    // A change of article can give or take away a family's discount, so the whole total is
    // computed again rather than adjusted by one line.
    CalcularTotalFactura();
    // Must come before MostrarLinea, which would leave the typed text in place if editando_ were
    // still set and no row were chosen.
    volverAConsulta();
    MostrarLinea();
    // Kept as the last step because the listing may close the window, and nothing here uses a
    // member after it.
    if (relistarAlTerminar_) relistarCliente();
}

void frmPrefa::volverAConsulta()
{
    BotonesConsulta();
    BloquearCampos();
    habilitarConsulta(true);
}

// Writes the edit frame over the current row when the saved line cannot be read back. Columns that
// the frame does not hold, such as card and company, keep their old text.
void frmPrefa::ActualizarFila()
{
    const int r = grd1->Row();
    if (r < 0) return;
    grd1->setCelda(r, "Familia", txtFamilia->text());
    grd1->setCelda(r, "Fam Nombre", lblFamilia->text());
    grd1->setCelda(r, "Cliente", txtCliente->text());
    grd1->setCelda(r, "Cli Nombre", lblCliente->text());
    grd1->setCelda(r, "Cod", cboArticulo->Value());
    grd1->setCelda(r, "Articulo", cboArticulo->Text());
    grd1->setCelda(r, "Cuantos", QString::number(EnteroDeTexto(txtCuantos->text()).value_or(0)));
    // Taken from the fields filled by mostrarPrecios, whose decimals the formatted labels may not
    // show.
    grd1->setCelda(r, "Importe Sin IVA", frmprefa_::textoMoneda(precioSIva_));
    grd1->setCelda(r, "Importe CON IVA", frmprefa_::textoMoneda(precioCIva_));
    grd1->setCelda(r, "Alta", chkAlta->isChecked() ? "1" : "0");
}

void frmPrefa::AgregarFila()
{
    // the row the list would show for the line (used when it cannot be read back): payment
    // condition and card number of the served customer, card, rate and company of the customer
    // to bill
    clsPrefacturas& p = prefacturas();
    // A separate object, because the row needs two customers at once: this one is served, and
    // clientes() holds the one billed.
    clsClientes servido;
    servido.getClientes("Cli_Cod = " + QString::number(p.Cliente), "");
    clientes().getClientes("Cli_Cod = " + QString::number(p.Familia), "");
    articulos().getArticulos("Art_Cod = " + QString::number(p.Articulo), "");
    // Has to follow the lookup of the customer to bill, whose TipoIva it reads.
    const double tasa = tasaDeCliente(clientes().TipoIva);
    clsCondiPago cp;
    cp.getCondiPago("CP_Id = " + QString::number(servido.CondiPago), "");
    clsTarjeta tj;
    tj.getTarjetas("Tarj_Id = " + QString::number(clientes().Tarjeta), "");
    clsEmpresa emp;
    const int empresa = clientes().Empresa;
    const QString nombreEmpresa = emp.getEmpresa("Emp_Id = " + QString::number(empresa), "") ? emp.Nombre : QString();
    // the new line's key, read back, lets it be edited or deleted before the list is read again
    grd1->agregarFila({QString::number(p.Familia), lblFamilia->text(), QString::number(p.Cliente), lblCliente->text(),
                       QString::number(articulos().Cod), articulos().Desc.trimmed(), QString::number(p.Cuantos),
                       frmprefa_::textoMoneda(p.Precio), frmprefa_::textoMoneda(PrecioConIva(p.Precio, tasa)), cp.Desc, tj.Desc,
                       p.Alta ? "1" : "0", servido.NroTarjeta, QString::number(p.Id), nombreEmpresa, QString::number(empresa)});
}

// Drops what was typed by showing the grid's row again. The buttons go first, since they lower
// editando_, which MostrarLinea tests when no row is chosen.
void frmPrefa::cmdCancelar_Click()
{
    BotonesConsulta();
    BloquearCampos();
    grd1->setEnabled(true);
    MostrarLinea();
    frameFiltro->setEnabled(true);
    if (relistarAlTerminar_) relistarCliente();
}

// Deletes the line whose key is in txtId, after a confirmation whose default answer is No, then
// reads the list again with the same condition. A failed delete leaves the list as it was.
void frmPrefa::cmdBorrar_Click()
{
    if (listando_ || grd1->Row() < 0) return;
    if (ui::MsgBox("Esta seguro de borrar el Item marcado", ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2)
        != ui::vbYes)
        return;
    const std::optional<int> id = EnteroDeTexto(txtId->text());
    clsPrefacturas& p = prefacturas();
    bool ok = false;
    const marco::YaDicho dicho;
    if (id) {
        // The delete receives just the key; the object's other fields may still belong to another
        // line.
        p.Id = *id;
        ok = p.deletePrefactura();
    }
    if (!ok) {
        // Speaks when the delete has not already told its own reason, so the user gets one
        // message.
        if (!dicho()) ui::MsgBox(QString::fromUtf8("Hubo un error borrando el ítem"), ui::vbInformation);
        return;
    }
    QPointer<frmPrefa> yo(this);
    {
        // the deleted line leaves the list and no other is chosen in its place: a second
        // Borrar deletes nothing until the user picks a line
        ui::FilaRecordada elegida(grd1, "Pre_Id");
        ListarPrefacturas();
    }
    if (!yo) return;
    // With no row chosen this empties the frame, so the deleted line's data and key do not stay on
    // view.
    MostrarLinea();
}

// Closing goes through Unload, so Form_QueryUnload can still put it off while a list is being
// filled.
void frmPrefa::cmdVolver_Click() { Unload(); }

// Opens the same window as cmdChkParvix_Click with another Tag, which tells the two uses apart.
// When it closes, Form_Activate runs here again and reads the list anew if this window's Tag is
// "*".
void frmPrefa::cmdChequear_Click() { ui::MostrarConTag("frmChequearNuevos", "Nuevos", ui::Modo::Modal, this); }

void frmPrefa::cmdChkParvix_Click() { ui::MostrarConTag("frmChequearNuevos", "Parvix", ui::Modo::Modal, this); }
