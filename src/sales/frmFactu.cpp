#include "sales/frmFactu.h"
#include "einvoice/SolicitudCAE.h"
#include "platform/config.h"
#include "platform/db/conexion.h"
#include "platform/fechas.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/espera.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "sales/TipoComprobante.h"
#include "shell/CodigosPago.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

QEL_VENTANA(frmFactu);

namespace {

const QString CRLF = "\r\n";

// Codes of up to nine digits: what a box of digits holds still fits a 32-bit number.
void soloDigitos(QLineEdit* e, int largo = 9)
{
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QString("[0-9]{0,%1}").arg(largo)), e));
    ui::SeleccionarAlEntrar(e);
}

// Cells of the lines grid: the article column edits through the article list, where the code
// may be typed or the article picked; the others are checked by the window when committed, a
// refused text keeping the cell in editing.
class DelegadoFactu : public QStyledItemDelegate {
public:
    DelegadoFactu(frmFactu* f, QObject* p) : QStyledItemDelegate(p), f_(f) {}

    QWidget* createEditor(QWidget* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        if (i.column() != 0) return QStyledItemDelegate::createEditor(p, o, i);
        // the list drops down with the article's columns side by side; the box shows the code
        auto* c = new QComboBox(p);
        ui::ComboLista* lista = f_->cboArticulo;
        auto* m = new QStandardItemModel(lista->Rows(), 5, c);
        m->setHorizontalHeaderLabels({"Cod", "Descripcion", "Precio", "Dto", "Leyenda"});
        for (int r = 0; r < lista->Rows(); ++r)
            for (int k = 0; k < 5; ++k) {
                auto* it = new QStandardItem(lista->columna(r, k));
                if (k == 2 || k == 3) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                m->setItem(r, k, it);
            }
        auto* vista = new QTableView(c);
        vista->verticalHeader()->hide();
        vista->setSelectionBehavior(QAbstractItemView::SelectRows);
        vista->setEditTriggers(QAbstractItemView::NoEditTriggers);
        c->setModel(m);
        c->setView(vista);
        c->setModelColumn(0);
        // a code is typed whole: no completing it into another article's code, and no list
        // search that would pick the first code starting with the first digit typed
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setCompleter(nullptr);
        c->lineEdit()->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,9}"), c->lineEdit()));
        vista->resizeColumnsToContents();
        vista->setMinimumWidth(vista->horizontalHeader()->length() + 24);
        c->setCurrentIndex(-1);
        QPointer<QComboBox> cp(c);
        const int fila = i.row();
        // a pick from the list; the box also reports as picked the code left in it when it closes,
        // which the line already holds by then (or holds from before, its prices maybe typed)
        QObject::connect(c, &QComboBox::activated, c, [this, cp, fila](int idx) {
            if (!cp || f_->grd1->celda(fila, "Art").trimmed() == f_->cboArticulo->columna(idx, 0).trimmed()) return;
            elegir(fila, idx);
            emit const_cast<DelegadoFactu*>(this)->closeEditor(cp, QAbstractItemDelegate::NoHint);
        });
        return c;
    }
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override
    {
        QStyledItemDelegate::initStyleOption(o, i);
        // quantities and amounts line up on the right
        if (i.column() >= 3) o->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
    void setEditorData(QWidget* e, const QModelIndex& i) const override
    {
        if (auto* c = qobject_cast<QComboBox*>(e)) {
            // the line's code, all selected: what is typed replaces it
            if (c->lineEdit() && !c->lineEdit()->isModified()) {
                c->lineEdit()->setText(i.data().toString().trimmed());
                c->lineEdit()->selectAll();
            }
            return;
        }
        QStyledItemDelegate::setEditorData(e, i);
    }
    void setModelData(QWidget* e, QAbstractItemModel*, const QModelIndex& i) const override
    {
        // the view commits an open editor when the current cell moves away
        if (auto* l = qobject_cast<QLineEdit*>(e)) f_->grd1_BeforeColUpdate(i.row(), i.column(), l->text());
        // a typed code that names an active article fills the line; any other is dropped
        if (auto* c = qobject_cast<QComboBox*>(e)) {
            const QString cod = c->currentText().trimmed();
            const int a = articulo(cod);
            if (a >= 0 && cod != i.data().toString().trimmed()) elegir(i.row(), a);
        }
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (auto* c = qobject_cast<QComboBox*>(o); c && e->type() == QEvent::KeyPress && !c->view()->isVisible()) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Tab || k == Qt::Key_Backtab) {
                const QModelIndex i = f_->grd1->tabla()->currentIndex();
                const QString cod = c->currentText().trimmed();
                const int a = articulo(cod);
                if (cod.isEmpty()) {
                    ui::MsgBox("Debe seleccionar un Artículo", ui::vbExclamation);
                    return true;   // stays in editing
                }
                if (a < 0 && cod != i.data().toString().trimmed()) {
                    QPointer<QComboBox> cp(c);
                    ui::MsgBox("No hay un artículo activo con el código " + cod, ui::vbExclamation);
                    // the box had the focus meanwhile: the editor may be gone with its window
                    if (cp && cp->lineEdit()) cp->lineEdit()->selectAll();
                    return true;
                }
                // the line's own code again keeps the line as it is (its prices may be typed)
                if (a >= 0 && cod != i.data().toString().trimmed()) elegir(i.row(), a);
                c->lineEdit()->setModified(false);
                emit closeEditor(c, k == Qt::Key_Tab ? EditNextItem : k == Qt::Key_Backtab ? EditPreviousItem : NoHint);
                return true;
            }
        }
        if (qobject_cast<QComboBox*>(o) && e->type() == QEvent::FocusOut) {
            // a message box (the cell's own refusal among them) takes the focus for a while and
            // gives it back: the cell stays in editing with what was typed
            const Qt::FocusReason razon = static_cast<QFocusEvent*>(e)->reason();
            if (razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason) return false;
        }
        auto* l = qobject_cast<QLineEdit*>(o);
        if (l && e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Tab || k == Qt::Key_Backtab) {
                const QModelIndex i = f_->grd1->tabla()->currentIndex();
                QPointer<QLineEdit> lp(l);
                comprobando_ = true;
                const bool tomado = f_->grd1_BeforeColUpdate(i.row(), i.column(), l->text());
                comprobando_ = false;
                if (!tomado || !lp) return true; // stays in editing, or went with its window
                emit closeEditor(l, k == Qt::Key_Tab ? EditNextItem : k == Qt::Key_Backtab ? EditPreviousItem : NoHint);
                return true;
            }
        }
        if (l && e->type() == QEvent::FocusOut) {
            // a message box (the cell's own refusal among them) or a popup takes the focus for a
            // while and gives it back: the cell stays in editing with what was typed
            const Qt::FocusReason razon = static_cast<QFocusEvent*>(e)->reason();
            if (comprobando_ || razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason) return false;
            // leaving the cell elsewhere: a refused text is dropped, the cell keeps its value
            const QModelIndex i = f_->grd1->tabla()->currentIndex();
            if (i.isValid() && l->isModified()) f_->grd1_BeforeColUpdate(i.row(), i.column(), l->text());
            emit closeEditor(l, NoHint);
            return false;
        }
        return QStyledItemDelegate::eventFilter(o, e);
    }
private:
    // The row of the article list whose code is the text; -1 when no active article has it.
    int articulo(const QString& cod) const
    {
        bool ok = false;
        const qlonglong n = cod.toLongLong(&ok);
        if (!ok) return -1;
        for (int r = 0; r < f_->cboArticulo->Rows(); ++r) {
            bool esNumero = false;
            if (f_->cboArticulo->columna(r, 0).trimmed().toLongLong(&esNumero) == n && esNumero) return r;
        }
        return -1;
    }
    // Fills the line with the article of that row of the list, as picking it does.
    void elegir(int fila, int a) const
    {
        f_->grd1->setRow(fila);
        f_->cboArticulo->setCurrentIndex(a);
        f_->cboArticulo_Click();
    }

    frmFactu* f_;
    bool comprobando_ = false;   // a committed text is being checked
};

// The customer as the invoice reads it. The record refuses a row with no value in a column it
// would write back as 0; the invoice writes the customer nowhere, and of those columns it needs
// only the VAT status and the codes the voucher carries. Any other one reads as 0 or blank.
class ClienteFacturable : public clsClientes {
public:
    // The row of the code, loaded with its empty columns read as 0 or blank; nothing when there
    // is no such row or when it lacks what the voucher needs, which *faltan then names.
    bd::RS leerConVacios(int cod, QStringList* faltan)
    {
        static const struct { const char* columna; const char* que; } necesarias[] = {
            {"Cli_TipoIva", "la Situación de IVA"},
            {"Cli_CondiPago", "la Condición de Pago"},
            {"Cli_Vendedor", "el Vendedor"},
            {"Cli_Imputacion", "la Imputación"},
        };
        faltan->clear();
        bd::RS rs = consultaONada("SELECT * FROM Clientes WHERE Cli_Cod = ?", {bd::pEntero("Cli_Cod", cod)});
        if (!rs || rs->RecordCount() != 1) return nullptr;
        for (const auto& n : necesarias)
            if (rs->campo(QString::fromLatin1(n.columna)).esNulo()) *faltan << QString::fromUtf8(n.que);
        if (!faltan->isEmpty()) {
            nombreLeido = rs->campo("Cli_Nombre").texto().trimmed();
            return nullptr;
        }
        cargar<clsClientes>(*this, tabla(), *rs);
        // as the record reads it
        if (rs->campo("Cli_Empresa").esNulo()) Empresa = 1;
        return rs;
    }
    QString nombreLeido;   // the name of the row refused for what it lacks
};

} // namespace

// ---------------------------------------------------------------- rules

frmFactu::Clase frmFactu::ClaseComprobante(int empresa, bool claseA, bool proforma, int tipo)
{
    using E = TipoComprobante::Especie;
    const E especie = tipo == 1 ? E::Factura : tipo == 2 ? E::NotaDebito : E::NotaCredito;
    QChar clase;
    if (proforma) clase = 'N';
    else switch (empresa) {
    case 2: case 3: case 7: case 8: clase = 'C'; break;
    case 9: clase = claseA ? 'M' : 'B'; break;
    default: clase = claseA ? 'A' : 'B'; break;
    }
    return Clase{"Tipo " + QString(clase), TipoComprobante::letra(clase, especie).at(0)};
}

// The point of sale set for the company's electronic vouchers (AFIP/Empresa<n>/PuntoVenta), 0
// when none is set.
static int puntoVentaAjustado(int empresa)
{
    return std::max(0, config::entero(QStringLiteral("AFIP/Empresa%1/PuntoVenta").arg(empresa), 0));
}

int frmFactu::PuntoVentaPropuesto(int empresa)
{
    if (const int pv = puntoVentaAjustado(empresa)) return pv;
    switch (empresa) {
    case 1: case 9: return 3;
    case 2: case 3: case 7: case 8: return 4;
    case 10: return 2;
    default: return 1;
    }
}

int frmFactu::PuntoVentaEmision(int empresa, int enCaja)
{
    // the vouchers go to the authority under the point of sale the settings give
    if (const int pv = puntoVentaAjustado(empresa)) return pv;
    switch (empresa) {
    case 1: return enCaja == 4 ? 4 : 3;
    case 2: case 3: case 7: case 8: return 4;
    case 6: return 1;
    case 9: return 3;
    case 10: return 2;
    default: return 0;
    }
}

bool frmFactu::PideCAE(int empresa)
{
    switch (empresa) {
    case 1: case 2: case 3: case 7: case 8: case 9: case 10: return true;
    default: return false;
    }
}

namespace {
// num / den ten-thousandths of a peso, rounded to cents with an exact half to the even cent.
Moneda centavosPar(__int128 num, __int128 den)
{
    if (den < 0) { num = -num; den = -den; }
    const __int128 d = den * 100;
    __int128 q = num / d, r = num % d;
    if (r < 0) r = -r;
    const bool neg = num < 0;
    if (2 * r > d || (2 * r == d && (q % 2 != 0))) q += neg ? -1 : 1;
    return Moneda::desdeCentavos(int64_t(q));
}
// A percentage in millionths of a unit: 21 -> 210000, 10.5 -> 105000.
__int128 tasaExacta(double tasa) { return __int128(std::llround(tasa * 10000.0)); }
}

Moneda frmFactu::Redondeo(Moneda m) { return m.redondeoCentavosBancario(); }

Moneda frmFactu::PorTasa(Moneda m, double tasa) { return m.porTasa(tasa, Moneda::Redondeo::MitadPar); }

Moneda frmFactu::SinTasa(Moneda m, double tasa) { return m.sinTasa(tasa, Moneda::Redondeo::MitadPar); }

double frmFactu::NumeroInicial(const QString& texto)
{
    int i = 0;
    const int n = int(texto.size());
    while (i < n && texto[i].isSpace()) ++i;
    QString s;
    if (i < n && (texto[i] == '-' || texto[i] == '+')) s += texto[i++];
    auto digito = [&](int k) { return k < n && texto[k] >= '0' && texto[k] <= '9'; };
    bool hay = false;
    while (digito(i)) { s += texto[i++]; hay = true; }
    if (i < n && texto[i] == '.' && digito(i + 1)) {
        s += texto[i++];
        while (digito(i)) { s += texto[i++]; hay = true; }
    }
    return hay ? s.toDouble() : 0.0;
}

Moneda frmFactu::LeerImporte(const QString& texto, bool* ok)
{
    // as the cells show it, or as people type or paste amounts
    return Moneda::leerTecleado(texto, ok);
}

frmFactu::Totales frmFactu::TotalesComprobante(QChar clase, double tasa, Moneda neto, Moneda conIva)
{
    neto = Redondeo(neto);
    conIva = Redondeo(conIva);
    // the rounding cent goes to the VAT (A, M) or to the split of the total (B, C): never to
    // what the printed lines add up
    if (clase == 'A' || clase == 'M') {
        const Moneda iv = PorTasa(neto, tasa);
        return {neto, iv, neto + iv};
    }
    if (clase == 'B' || clase == 'C') {
        const Moneda base = SinTasa(conIva, tasa);
        return {base, conIva - base, conIva};
    }
    return {neto, conIva - neto, conIva};
}

Moneda frmFactu::TotalDelNeto(Moneda precio, int64_t cant, double tasa)
{
    return TotalesComprobante('A', tasa, precio * cant, Moneda()).total;
}

frmFactu::NetosVecinos frmFactu::NetoDelTotal(Moneda total, int64_t cant, double tasa)
{
    if (cant < 1) cant = 1;
    const Moneda centavo = Moneda::desdeCentavos(1);
    // the total over the quantity and the rate lands within a cent or two; the rounding of the
    // VAT decides the rest (the totals grow with the price, a cent at a time)
    Moneda p = centavosPar(__int128(total.crudo()) * 1000000, (1000000 + tasaExacta(tasa)) * __int128(cant));
    while (TotalDelNeto(p, cant, tasa) > total) p -= centavo;
    while (TotalDelNeto(p + centavo, cant, tasa) <= total) p += centavo;
    return {p, p + centavo};
}

// ---------------------------------------------------------------- layout

frmFactu::frmFactu()
{
    setCaption("Factura Individual");
    setTabulacionVisible(true);
    armar();
}

frmFactu::~frmFactu() = default;

void frmFactu::armar()
{
    auto etiqueta = [this](const QString& t) { return new QLabel(t, this); };
    auto dato = [this](const char* nombre) {
        auto* l = new QLabel(this);
        l->setObjectName(nombre);
        l->setProperty("Tag", "CLI");
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(ui::Pixeles(600, logicalDpiX()));
        return l;
    };
    auto combo = [this](const char* nombre, const QStringList& cols) {
        auto* c = new ui::ComboLista(this);
        c->setObjectName(nombre);
        c->definirColumnas(cols, 1, 0);
        c->setMinimumWidth(ui::Pixeles(2600, logicalDpiX()));
        return c;
    };
    auto boton = [this](const char* nombre, const QString& t) {
        auto* b = new QPushButton(t, this);
        b->setObjectName(nombre);
        return b;
    };

    auto* raiz = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;
    raiz->addLayout(arriba);

    // the customer and what its vouchers carry
    auto* gc = new QGridLayout;
    arriba->addLayout(gc, 3);
    txtCliente = new QLineEdit(this);
    txtCliente->setObjectName("txtCliente");
    txtCliente->setMaximumWidth(ui::Pixeles(1200, logicalDpiX()));
    soloDigitos(txtCliente);
    // leaving the customer box (or Enter in it) asks the window whether it may
    ui::AlSalir(txtCliente, [this] { return emitiendo_ || txtCliente_Validate(); });
    lblCliente = dato("lblCliente");
    lblFacNombre = dato("lblFacNombre");
    lblFacDomicilio = dato("lblFacDomicilio");
    lblFacLocalidad = dato("lblFacLocalidad");
    lblFacCPA = dato("lblFacCPA");
    lblFacProvincia = dato("lblFacProvincia");
    lblCUIT = dato("lblCUIT");
    lblSitIVA = dato("lblSitIVA");
    lblTasaIva = dato("lblTasaIva");
    gc->addWidget(etiqueta("Cliente:"), 0, 0);
    gc->addWidget(txtCliente, 0, 1);
    gc->addWidget(lblCliente, 0, 2, 1, 3);
    gc->addWidget(etiqueta("Factura a:"), 1, 0);
    gc->addWidget(lblFacNombre, 1, 1, 1, 4);
    gc->addWidget(etiqueta("Domicilio:"), 2, 0);
    gc->addWidget(lblFacDomicilio, 2, 1, 1, 4);
    gc->addWidget(lblFacLocalidad, 3, 1, 1, 2);
    gc->addWidget(lblFacCPA, 3, 3);
    gc->addWidget(lblFacProvincia, 3, 4);
    gc->addWidget(etiqueta("CUIT:"), 4, 0);
    gc->addWidget(lblCUIT, 4, 1, 1, 2);
    gc->addWidget(etiqueta("Situación de IVA:"), 5, 0);
    gc->addWidget(lblSitIVA, 5, 1, 1, 2);
    gc->addWidget(etiqueta("Tasa de Iva:"), 5, 3);
    gc->addWidget(lblTasaIva, 5, 4);
    gc->setColumnStretch(2, 1);
    gc->setColumnStretch(4, 1);

    // the voucher's codes and company
    auto* gd = new QGridLayout;
    arriba->addLayout(gd, 2);
    cboCondiPago = combo("cboCondiPago", {"Cod", "Condicion de Pago"});
    cboVendedor = combo("cboVendedor", {"Cod", "Vendedor"});
    cboImputacion = combo("cboImputacion", {"Cod", "Imputación"});
    cboEmpresa = combo("cboEmpresa", {"Cod", "Nombre"});
    fecFactura = ui::CajaFecha(this, "fecFactura");
    fecFactura->setObjectName("fecFactura");
    fecFactura->setCalendarPopup(true);
    fecFactura->setDisplayFormat(FormatoFechaCorta());
    fecFactura->setDateRange(QDate(2000, 1, 1), QDate(2050, 12, 31));
    gd->addWidget(etiqueta("Condición de Pago:"), 0, 0);
    gd->addWidget(cboCondiPago, 0, 1);
    gd->addWidget(etiqueta("Vendedor:"), 1, 0);
    gd->addWidget(cboVendedor, 1, 1);
    gd->addWidget(etiqueta("Imputación:"), 2, 0);
    gd->addWidget(cboImputacion, 2, 1);
    gd->addWidget(etiqueta("Empresa:"), 3, 0);
    gd->addWidget(cboEmpresa, 3, 1);
    gd->addWidget(etiqueta("Fecha:"), 4, 0);
    gd->addWidget(fecFactura, 4, 1, Qt::AlignLeft);
    gd->setColumnStretch(1, 1);
    gd->setRowStretch(5, 1);

    // kind, class, point of sale, number and the voucher a note refers to
    auto* comp = new QHBoxLayout;
    raiz->addLayout(comp);
    cboTipo = combo("cboTipo", {"Cod", "Tipo de Comprobante"});
    cboTipo->setMinimumWidth(ui::Pixeles(2000, logicalDpiX()));
    lblComprobante = new QLabel(this);
    lblComprobante->setObjectName("lblComprobante");
    lblComprobante->setMinimumWidth(ui::Pixeles(1300, logicalDpiX()));
    QFont grande = lblComprobante->font();
    grande.setBold(true);
    grande.setPointSizeF(grande.pointSizeF() * 1.4);
    lblComprobante->setFont(grande);
    chkNegro = new QCheckBox("Proforma", this);
    chkNegro->setObjectName("chkNegro");
    FramePV = new QGroupBox("PV", this);
    FramePV->setObjectName("FramePV");
    txtPV = new QLineEdit(FramePV);
    txtPV->setObjectName("txtPV");
    txtPV->setMaximumWidth(ui::Pixeles(900, logicalDpiX()));
    soloDigitos(txtPV, 4);
    (new QHBoxLayout(FramePV))->addWidget(txtPV);
    FrameNro = new QGroupBox("Nro:", this);
    FrameNro->setObjectName("FrameNro");
    txtFactura = new QLineEdit(FrameNro);
    txtFactura->setObjectName("txtFactura");
    txtFactura->setMaximumWidth(ui::Pixeles(1500, logicalDpiX()));
    soloDigitos(txtFactura, 8);
    (new QHBoxLayout(FrameNro))->addWidget(txtFactura);
    Frame3 = new QGroupBox("Comprobante Asociado", this);
    Frame3->setObjectName("Frame3");
    auto* g3 = new QHBoxLayout(Frame3);
    cboTipo2 = new ui::ComboLista(Frame3);
    cboTipo2->setObjectName("cboTipo2");
    cboTipo2->definirColumnas({"Cod", "Tipo de Comprobante"}, 1, 0);
    txtPV2 = new QLineEdit(Frame3);
    txtPV2->setObjectName("txtPV2");
    txtPV2->setMaximumWidth(ui::Pixeles(900, logicalDpiX()));
    soloDigitos(txtPV2, 4);
    txtNro2 = new QLineEdit(Frame3);
    txtNro2->setObjectName("txtNro2");
    txtNro2->setMaximumWidth(ui::Pixeles(1500, logicalDpiX()));
    soloDigitos(txtNro2, 8);
    g3->addWidget(new QLabel("Tipo:", Frame3));
    g3->addWidget(cboTipo2);
    g3->addWidget(new QLabel("P.V.:", Frame3));
    g3->addWidget(txtPV2);
    g3->addWidget(new QLabel("Nro.:", Frame3));
    g3->addWidget(txtNro2);
    comp->addWidget(cboTipo);
    comp->addWidget(lblComprobante);
    comp->addWidget(chkNegro);
    comp->addWidget(FramePV);
    comp->addWidget(FrameNro);
    comp->addWidget(Frame3);
    comp->addStretch(1);

    // the lines
    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->definirColumnas({{"Art", "Art", 700}, {"Descripción", "Descripción", 3600}, {"Leyenda", "Leyenda", 3600},
                           {"Cant", "Cant", 600}, {"Precio", "Precio S/IVA", 1500}, {"Iva", "Iva", 1300},
                           {"Precio C/IVA", "Precio C/IVA", 1500}, {"Precio Total", "Precio Total", 1600}});
    grd1->setEditable(true);
    grd1->tabla()->setSelectionBehavior(QAbstractItemView::SelectItems);
    grd1->tabla()->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    grd1->tabla()->setItemDelegate(new DelegadoFactu(this, grd1->tabla()));
    raiz->addWidget(grd1, 1);
    // the list the column Art drops down; it is not a control of its own on the window
    cboArticulo = new ui::ComboLista(this);
    cboArticulo->setObjectName("cboArticulo");
    cboArticulo->definirColumnas({"Cod", "Descripcion", "Precio", "Dto", "Leyenda"}, 1, 0);
    cboArticulo->hide();

    // totals and buttons
    auto* abajo = new QHBoxLayout;
    raiz->addLayout(abajo);
    FrameTotales = new QGroupBox("Totales Comprobante", this);
    FrameTotales->setObjectName("FrameTotales");
    // each caption over its amount: the totals and the buttons share one row on a 1024 px screen
    auto* gt = new QGridLayout(FrameTotales);
    auto total = [this](const char* nombre) {
        auto* l = new QLabel(FrameTotales);
        l->setObjectName(nombre);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(ui::Pixeles(1700, logicalDpiX()));
        return l;
    };
    lblBaseImpo = total("lblBaseImpo");
    lblIVA = total("lblIVA");
    lblTotFactura = total("lblTotFactura");
    gt->addWidget(new QLabel("Base Imponible:", FrameTotales), 0, 0);
    gt->addWidget(lblBaseImpo, 1, 0);
    gt->addWidget(new QLabel("IVA:", FrameTotales), 0, 1);
    gt->addWidget(lblIVA, 1, 1);
    gt->addWidget(new QLabel("Total Factura:", FrameTotales), 0, 2);
    gt->addWidget(lblTotFactura, 1, 2);
    gt->setVerticalSpacing(0);
    abajo->addWidget(FrameTotales);
    abajo->addStretch(1);
    cmdFacturar = boton("cmdFacturar", "&Ingresar Comprobante");
    // the store checks the customer and every line itself, and says what is missing
    ui::MarcarRevisaSolo(cmdFacturar);
    cmdLimpiar = boton("cmdLimpiar", "Limpiar Formulario");
    cmdRecargar = boton("cmdRecargar", "Recargar Tablas");
    cmdVolver = boton("cmdVolver", "&Volver");
    for (QPushButton* b : {cmdFacturar, cmdLimpiar, cmdRecargar, cmdVolver}) abajo->addWidget(b);

    // the customer box is left by the validation, not by the buttons' own focus
    QObject::connect(txtPV, &QLineEdit::editingFinished, this, [this] { txtPV_Validate(); });
    QObject::connect(cboEmpresa, &QComboBox::activated, this, [this](int) { cboEmpresa_Click(); });
    QObject::connect(cboTipo, &QComboBox::activated, this, [this](int) { cboTipo_Click(); });
    QObject::connect(chkNegro, &QCheckBox::clicked, this, [this] { chkNegro_Click(); });
    QObject::connect(cmdFacturar, &QPushButton::clicked, this, [this] { cmdFacturar_Click(); });
    QObject::connect(cmdLimpiar, &QPushButton::clicked, this, [this] { cmdLimpiar_Click(); });
    QObject::connect(cmdRecargar, &QPushButton::clicked, this, [this] { cmdRecargar_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
}

// ---------------------------------------------------------------- data objects

#define FACTU_OBJETO(metodo, Tipo, miembro) \
    Tipo& frmFactu::metodo() { if (!miembro) miembro = std::make_unique<Tipo>(); return *miembro; }
FACTU_OBJETO(iva, clsIva, iva_)
FACTU_OBJETO(ventas, clsVentas, ven_)
FACTU_OBJETO(articulos, clsArticulos, art_)
FACTU_OBJETO(vendedor, clsVendedor, vend_)
FACTU_OBJETO(condiPago, clsCondiPago, cp_)
FACTU_OBJETO(imputacion, clsImputacion, imp_)
FACTU_OBJETO(empresas, clsEmpresa, emp_)
FACTU_OBJETO(provincias, clsProvincias, prov_)
FACTU_OBJETO(negocios, clsNegocios, neg_)
FACTU_OBJETO(anclas, clsAnclas, anc_)
FACTU_OBJETO(compAsoc, clsCompAsoc, casoc_)
#undef FACTU_OBJETO

clsClientes& frmFactu::clientes()
{
    if (!cli_) cli_ = std::make_unique<ClienteFacturable>();
    return *cli_;
}

// ---------------------------------------------------------------- window

void frmFactu::Form_Load()
{
    marco()->resize(ui::Pixeles(17040, logicalDpiX()), ui::Pixeles(8340, logicalDpiY()));
    CargarTablas();
    NuevoComprobante();
    fecFactura->setDate(reloj::hoy());
}

void frmFactu::NuevoComprobante()
{
    LimpiarFormulario();
    // the kind and the voucher referred to that LimpiarFormulario keeps belong to the voucher just
    // issued, not to the next customer's; the date stays for a day's vouchers typed in a row
    for (ui::ComboLista* c : {cboTipo, cboTipo2}) c->setValue("1");
    Frame3->hide();
    txtPV2->clear();
    txtNro2->clear();
    chkNegro->setChecked(false);
}

void frmFactu::Form_Activate()
{
    // the window reads no anchor: a row another workstation is writing is left to it. One box
    // says a failure, with its reason, unless the database's absence was told already.
    QString motivo;
    if (!anclas().SeteoAnclas(false, &motivo) && !motivo.isEmpty())
        ui::MsgBox("No se pudo actualizar Anclas" + CRLF + motivo, ui::vbExclamation);
}

bool frmFactu::Form_QueryUnload() { return !emitiendo_; }

void frmFactu::cmdVolver_Click()
{
    if (!emitiendo_) Unload();
}

void frmFactu::CargarTablas()
{
    llenando_ = true;
    // a reload keeps the company chosen: the caption, point of sale and number shown are its own
    const QString empresaElegida = cboEmpresa->Value();
    // each list loads on its own: an empty table leaves only its own list empty
    auto llenar = [](ui::ComboLista* c, bd::RS rs, const std::function<QString(const bd::Recordset&)>& fila) {
        c->RemoveAll();
        if (!rs) return;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) c->AddItem(fila(*rs));
    };
    auto campo = [](const bd::Recordset& rs, const char* n) { return rs.campo(n).texto().trimmed().replace('\t', ' '); };
    llenar(cboArticulo, articulos().getArticulos("Art_Activo = 1", "Art_Cod"), [&](const bd::Recordset& rs) {
        return QStringList{campo(rs, "Art_Cod"), campo(rs, "Art_Desc"), rs.campo("Art_Importe").moneda().formatoMoneda(),
                           Moneda::desdeDouble(rs.campo("Art_Dto").doble()).formato(2, false), campo(rs, "Art_Leyenda")}
            .join(SeparadorCampos);
    });
    llenar(cboVendedor, vendedor().getVendedor("", "Ven_Id"), [&](const bd::Recordset& rs) {
        return campo(rs, "Ven_Id") + SeparadorCampos + campo(rs, "Ven_Desc");
    });
    cboVendedor->setValue(QString::number(vendedor().GetPrimerVendedor()));
    llenar(cboCondiPago, condiPago().getCondiPago("", "CP_Id"), [&](const bd::Recordset& rs) {
        return campo(rs, "CP_Id") + SeparadorCampos + campo(rs, "CP_Desc");
    });
    cboCondiPago->setValue(QString::number(condiPago().GetPrimerCP()));
    llenar(cboImputacion, imputacion().getImputacion("", "Impu_Id"), [&](const bd::Recordset& rs) {
        return campo(rs, "Impu_Id") + SeparadorCampos + campo(rs, "Impu_Desc");
    });
    cboImputacion->setValue(QString::number(imputacion().GetPrimerImputacion()));
    for (ui::ComboLista* c : {cboTipo, cboTipo2}) {
        c->RemoveAll();
        c->AddItem("1" + SeparadorCampos + "Factura");
        c->AddItem("2" + SeparadorCampos + "Nota de Debito");
        c->AddItem("3" + SeparadorCampos + "Nota de Credito");
        c->setValue("1");
    }
    llenar(cboEmpresa, empresas().getEmpresa("", "Emp_Id"), [&](const bd::Recordset& rs) {
        return campo(rs, "Emp_Id") + SeparadorCampos + campo(rs, "Emp_Nombre");
    });
    cboEmpresa->setValue(empresaElegida);
    if (cboEmpresa->Value().isEmpty()) cboEmpresa->setValue("6");
    llenando_ = false;
}

void frmFactu::LimpiarCliente()
{
    for (QLabel* l : findChildren<QLabel*>())
        if (l->property("Tag").toString() == "CLI") l->clear();
}

void frmFactu::cmdLimpiar_Click()
{
    if (emitiendo_) return;
    LimpiarFormulario();
    // as after a stored voucher: the next one starts at its customer
    txtCliente->setFocus();
}

void frmFactu::LimpiarFormulario()
{
    txtCliente->clear();
    clienteValido_ = false;
    LimpiarCliente();
    lblComprobante->clear();
    txtFactura->clear();
    propuesta_.clear();
    txtPV->clear();
    grd1->RemoveAll();
    agregarFilaNueva();
    mostrarTotales({}, {}, {});
    cboCondiPago->setValue(QString::number(condiPago().GetPrimerCP()));
    cboVendedor->setValue(QString::number(vendedor().GetPrimerVendedor()));
    cboImputacion->setValue(QString::number(imputacion().GetPrimerImputacion()));
}

void frmFactu::mostrarTotales(Moneda base, Moneda iva, Moneda total)
{
    lblBaseImpo->setText(base.formatoMoneda());
    lblIVA->setText(iva.formatoMoneda());
    lblTotFactura->setText(total.formatoMoneda());
}

int frmFactu::valorCombo(ui::ComboLista* c) const { return EnteroDeTexto(c->Value()).value_or(0); }

bool frmFactu::txtCliente_Validate()
{
    clienteAvisado_ = false;
    const std::optional<int> cod = EnteroDeTexto(txtCliente->text());
    if (!cod) {
        LimpiarCliente();
        if (txtCliente->text().trimmed().isEmpty()) lblComprobante->clear();
        clienteValido_ = false;
        return false;
    }
    // read again on every leave: a reload of the lists may have put other values in the combos
    clsClientes& c = clientes();
    const int faltas = marco::faltasDeLaBase();
    bd::RS rs = c.getClientes("Cli_Cod = " + QString::number(*cod), "");
    // a database that could not be reached was told as such
    clienteAvisado_ = marco::faltasDeLaBase() != faltas;
    if (!rs && !clienteAvisado_) {
        // a customer the lists show may have a column with no value that the record refuses
        auto& cf = static_cast<ClienteFacturable&>(c);
        QStringList faltan;
        rs = cf.leerConVacios(*cod, &faltan);
        if (!faltan.isEmpty()) {
            const QString ultimo = faltan.takeLast();
            ui::MsgBox("No se puede facturar al cliente " + QString::number(*cod) + " - " + cf.nombreLeido
                           + ": su ficha no tiene " + (faltan.isEmpty() ? ultimo : faltan.join(", ") + " y " + ultimo)
                           + ". Complétela en Clientes.",
                       ui::vbExclamation);
            clienteAvisado_ = true;
        }
    }
    if (!rs || rs->RecordCount() != 1) {
        LimpiarCliente();
        clienteValido_ = false;
        return false;
    }
    clienteValido_ = true;
    lblCliente->setText(c.Nombre.trimmed());
    lblFacNombre->setText(c.FacNombre.trimmed());
    lblFacDomicilio->setText(c.FacDomicilio.trimmed());
    lblFacCPA->setText("(" + c.FacCPA.trimmed() + ")");
    lblFacLocalidad->setText(c.FacLocalidad.trimmed());
    lblCUIT->setText(c.CUIT.trimmed());
    chkNegro->setChecked(c.Negro);
    cboCondiPago->setValue(QString::number(c.CondiPago));
    cboVendedor->setValue(QString::number(c.Vendedor));
    cboImputacion->setValue(QString::number(c.Imputacion));
    cboEmpresa->setValue(QString::number(c.Empresa));
    clsProvincias& p = provincias();
    p.Nombre.clear();
    bd::RS rp = p.getProvincias("Prov_Id = " + QString::number(c.FacProv), "");
    lblFacProvincia->setText(rp && rp->RecordCount() == 1 ? p.Nombre.trimmed() : QString());
    txtPV->setText(QString::number(PuntoVentaPropuesto(c.Empresa)));
    DeterminarComprobante();
    const int n = FilasLineas();
    if (n > 0) {
        for (int i = 0; i < n; ++i) {
            const Moneda precio = importe(i, "Precio");
            const Moneda iv = PorTasa(precio, TasaIva);
            const Moneda pci = precio + iv;
            grd1->setCelda(i, "Iva", Formato(iv));
            grd1->setCelda(i, "Precio C/IVA", Formato(pci));
            grd1->setCelda(i, "Precio Total", Formato(totalDeLinea(i, pci)));
        }
        CalcularTotales();
    }
    return true;
}

void frmFactu::txtPV_Validate()
{
    if (!emitiendo_) DeterminarComprobante();
}

void frmFactu::cboEmpresa_Click()
{
    if (!txtCliente->text().trimmed().isEmpty()) DeterminarComprobante();
}

void frmFactu::cboTipo_Click()
{
    if (!txtCliente->text().trimmed().isEmpty()) DeterminarComprobante();
    if (valorCombo(cboTipo) > 1) Frame3->show();
    else {
        Frame3->hide();
        txtPV2->clear();
        txtNro2->clear();
    }
}

void frmFactu::chkNegro_Click()
{
    if (txtCliente->text().trimmed().isEmpty() || txtPV->text().trimmed().isEmpty()) return;
    DeterminarComprobante();
    if (FilasLineas() > 0) CalcularTotales();
}

void frmFactu::DeterminarComprobante()
{
    lblTasaIva->clear();
    lblSitIVA->clear();
    clsIva& v = iva();
    bd::RS rs = v.getIva("Iva_Id = " + QString::number(clientes().TipoIva), "");
    errorIva_.clear();
    if (clienteValido_ && !rs && v.conexion().error().hay()) {
        // a status that cannot be read tells no class: the issue refuses until it is read; a
        // run already confirmed keeps what the window showed
        errorIva_ = v.conexion().error().descripcion;
        if (emitiendo_) return;
        ivaEncontrado_ = false;
        TasaIva = 0;
        lblComprobante->clear();
        txtFactura->clear();
        propuesta_.clear();
        ui::MsgBox("No se pudo leer la situación de IVA del cliente" + CRLF + errorIva_, ui::vbExclamation);
        return;
    }
    ivaEncontrado_ = clienteValido_ && rs && rs->RecordCount() == 1;
    TasaIva = ivaEncontrado_ ? v.Tasa : 0;
    const int tipo = valorCombo(cboTipo);
    const bool proforma = chkNegro->isChecked();
    // a status that cannot be read is not taken for class A
    const bool claseA = ivaEncontrado_ && v.TipoFac.trimmed() == "1";
    const Clase c = ClaseComprobante(valorCombo(cboEmpresa), claseA, proforma, tipo);
    lblComprobante->setText(c.caption);
    if (proforma) {
        TasaIva = 0;
        lblComprobante->setStyleSheet("color: black;");
    } else {
        lblComprobante->setStyleSheet(tipo == 1 || tipo == 2 ? "color: blue;" : "color: red;");
        lblTasaIva->setText(QString::number(TasaIva).replace('.', ',') + " %");
    }
    if (ivaEncontrado_) lblSitIVA->setText(v.Desc.trimmed());
    // the class decides how the totals split, and how a line's total is worked from its price
    if (!emitiendo_ && FilasLineas() > 0) {
        for (int i = 0; i < FilasLineas(); ++i)
            if (!grd1->celda(i, "Precio").trimmed().isEmpty())
                grd1->setCelda(i, "Precio Total", Formato(totalDeLinea(i, importe(i, "Precio C/IVA"))));
        // the totals let events run: the window may be gone when they return
        QPointer<frmFactu> yo(this);
        CalcularTotales();
        if (!yo) return;
    }
    const std::optional<int> pv = EnteroDeTexto(txtPV->text());
    if (!pv) { txtFactura->clear(); propuesta_.clear(); return; }
    proponerNumero(valorCombo(cboEmpresa), *pv, c.letra);
}

QChar frmFactu::letraActual() const
{
    const bool claseA = ivaEncontrado_ && iva_ && iva_->TipoFac.trimmed() == "1";
    return ClaseComprobante(valorCombo(cboEmpresa), claseA, chkNegro->isChecked(), valorCombo(cboTipo)).letra;
}

QChar frmFactu::claseActual() const
{
    const TipoComprobante* tc = TipoComprobante::buscar(QString(letraActual()));
    return tc ? tc->Clase : QChar('N');
}

void frmFactu::proponerNumero(int empresa, int pv, QChar letra)
{
    bool ok = false;
    const int faltas = marco::faltasDeLaBase();
    const int proximo = ventas().ProxCpte(empresa, pv, QString(letra), &ok);
    if (!ok) {
        // a number the window cannot know is never proposed: the issue then asks for one
        txtFactura->clear();
        propuesta_.clear();
        if (marco::faltasDeLaBase() == faltas)
            ui::MsgBox("No se pudo obtener el próximo número de comprobante" + CRLF + ventas().conexion().error().descripcion
                           + (emitiendo_ ? CRLF + "No se grabó el comprobante; los datos quedan en la ventana." : QString()),
                       ui::vbExclamation);
        return;
    }
    propuesta_ = QString::number(proximo);
    txtFactura->setText(propuesta_);
}

// ---------------------------------------------------------------- lines

int frmFactu::FilasLineas() const
{
    int n = grd1->Rows();
    if (n == 0) return 0;
    for (int c = 0; c < grd1->Cols(); ++c)
        if (!grd1->celda(n - 1, c).trimmed().isEmpty()) return n;
    return n - 1;
}

void frmFactu::agregarFilaNueva()
{
    QStringList vacia;
    for (int c = 0; c < grd1->Cols(); ++c) vacia << QString();
    grd1->agregarFila(vacia);
}

void frmFactu::asegurarFilaNueva()
{
    if (FilasLineas() == grd1->Rows()) agregarFilaNueva();
}

Moneda frmFactu::importe(int fila, const QString& col) const { return LeerImporte(grd1->celda(fila, col)); }

int64_t frmFactu::cantidad(int fila) const
{
    const double q = NumeroInicial(grd1->celda(fila, "Cant"));
    return q < 1 ? 1 : int(std::floor(q));
}

Moneda frmFactu::totalDeLinea(int fila, Moneda pci) const
{
    const QChar clase = claseActual();
    // A and M add up the nets and take the VAT of the sum: a unit's rounded VAT times the
    // quantity is not that line's share of it
    if (clase == 'A' || clase == 'M') return TotalDelNeto(importe(fila, "Precio"), cantidad(fila), TasaIva);
    return Redondeo(pci * cantidad(fila));
}

void frmFactu::cboArticulo_Click()
{
    const int fila = grd1->Row();
    const int a = cboArticulo->currentIndex();
    if (fila < 0 || a < 0) return;
    grd1->setCelda(fila, "Art", cboArticulo->columna(a, 0));
    grd1->setCelda(fila, "Descripción", cboArticulo->columna(a, 1));
    grd1->setCelda(fila, "Leyenda", cboArticulo->columna(a, 4));
    const Moneda lista = LeerImporte(cboArticulo->columna(a, 2));
    bool ok = false;
    const Moneda dto = LeerImporte(cboArticulo->columna(a, 3), &ok);
    // the discount comes off the price: price × (100 − discount) / 100, the discount's
    // ten-thousandths being millionths of the price
    const Moneda precio = centavosPar(__int128(lista.crudo()) * (1000000 - __int128(dto.crudo())), 1000000);
    const Moneda iv = PorTasa(precio, TasaIva);
    const Moneda pci = precio + iv;
    grd1->setCelda(fila, "Precio", Formato(precio));
    grd1->setCelda(fila, "Iva", Formato(iv));
    grd1->setCelda(fila, "Precio C/IVA", Formato(pci));
    grd1->setCelda(fila, "Precio Total", Formato(totalDeLinea(fila, pci)));
    asegurarFilaNueva();
    CalcularTotales();
}

bool frmFactu::grd1_BeforeColUpdate(int fila, int col, const QString& texto)
{
    if (emitiendo_ || fila < 0 || fila >= grd1->Rows()) return false;
    const QString nombre = col >= 0 && col < grd1->Cols() ? grd1->modelo()->columnas()[col].nombre : QString();
    grd1->setRow(fila);
    if (nombre == "Art") {
        if (texto.trimmed().isEmpty()) {
            ui::MsgBox("Debe seleccionar un Artículo", ui::vbExclamation);
            return false;
        }
        grd1->setCelda(fila, col, texto);
    } else if (nombre == "Descripción") {
        // the line stores at most 100 characters of its text
        const QString t = bd::primeros(texto, 100);
        grd1->setCelda(fila, col, t);
        if (!t.isEmpty()) grd1->setCelda(fila, "Leyenda", t);
    } else if (nombre == "Leyenda") {
        grd1->setCelda(fila, col, bd::primeros(texto, 100));
    } else if (nombre == "Cant") {
        static const QRegularExpression numero("^\\s*[0-9]{1,4}([.,][0-9]+)?\\s*$");
        // a refused value is said at the cell, never dropped in silence
        auto rehusada = [&] {
            ui::MsgBox("La cantidad debe ser un número entero de hasta 4 cifras (fila " + QString::number(fila + 1) + ")",
                       ui::vbExclamation);
            return false;
        };
        if (!numero.match(texto).hasMatch()) return rehusada();
        QString t = texto.trimmed();
        if (NumeroInicial(t) == 0) t = "1";
        // the line stores a whole quantity: a fraction would store another amount than it shows
        bool ok = false;
        const int q = t.toInt(&ok);
        if (!ok) return rehusada();
        grd1->setCelda(fila, col, QString::number(q));
        // a line below zero (a discount) follows its quantity as any other
        const Moneda precio = importe(fila, "Precio");
        if (!precio.esCero()) {
            const Moneda pci = precio + importe(fila, "Iva");
            grd1->setCelda(fila, "Precio C/IVA", Formato(pci));
            grd1->setCelda(fila, "Precio Total", Formato(totalDeLinea(fila, pci)));
        }
    } else if (nombre == "Precio" || nombre == "Iva" || nombre == "Precio C/IVA" || nombre == "Precio Total") {
        const QString enFila = " (" + nombre + ", fila " + QString::number(fila + 1) + ")";
        bool ok = false;
        const Moneda m = LeerImporte(texto, &ok);
        if (texto.trimmed().isEmpty()) {
            ui::MsgBox("Falta el importe" + enFila + ".", ui::vbExclamation);
            return false;
        }
        if (!ok) {
            ui::MsgBox("'" + texto.trimmed() + "' no es un importe válido" + enFila + ".", ui::vbExclamation);
            return false;
        }
        // below a thousand million a line times its quantity, and the voucher's sums, stay exact
        if (m >= Moneda::desdeEntero(1000000000) || m <= Moneda::desdeEntero(-1000000000)) {
            ui::MsgBox("El importe debe ser menor que 1.000.000.000" + enFila + ".", ui::vbExclamation);
            return false;
        }
        const Moneda r = Redondeo(m);
        if (nombre == "Precio Total") {
            if (!tomarTotal(fila, r, enFila)) return false;
        } else {
            grd1->setCelda(fila, col, Formato(r));
        }
        if (nombre == "Precio") {
            const Moneda iv = PorTasa(r, TasaIva);
            const Moneda pci = Redondeo(r + iv);
            grd1->setCelda(fila, "Iva", Formato(iv));
            grd1->setCelda(fila, "Precio C/IVA", Formato(pci));
            grd1->setCelda(fila, "Precio Total", Formato(totalDeLinea(fila, pci)));
        } else if (nombre == "Iva") {
            const Moneda pci = Redondeo(importe(fila, "Precio") + r);
            grd1->setCelda(fila, "Precio C/IVA", Formato(pci));
            grd1->setCelda(fila, "Precio Total", Formato(totalDeLinea(fila, pci)));
        } else if (nombre == "Precio C/IVA") {
            const Moneda precio = SinTasa(r, TasaIva);
            grd1->setCelda(fila, "Precio", Formato(precio));
            grd1->setCelda(fila, "Iva", Formato(Redondeo(r - precio)));
            grd1->setCelda(fila, "Precio Total", Formato(totalDeLinea(fila, r)));
        }
    } else {
        return false;
    }
    asegurarFilaNueva();
    CalcularTotales();
    return true;
}

// A typed total is the line's: its price is worked back from it, so that the line stores a
// price, VAT and total that agree with each other and with the header its class works from
// them. A total the header cannot give is refused, naming the two nearest that it does.
bool frmFactu::tomarTotal(int fila, Moneda total, const QString& enFila)
{
    const int64_t q = cantidad(fila);
    const QString cant = QString::number(q);
    const QChar clase = claseActual();
    if (clase == 'A' || clase == 'M') {
        // the header takes the net and the VAT of the net, not the line's price with VAT: a net
        // unit price in cents whose header comes within a cent of the total; the cell then shows
        // the header's total, which is what the line stores and the voucher prints
        const NetosVecinos n = NetoDelTotal(total, q, TasaIva);
        const Moneda abajo = TotalDelNeto(n.abajo, q, TasaIva), arriba = TotalDelNeto(n.arriba, q, TasaIva);
        const Moneda centavo = Moneda::desdeCentavos(1);
        if (total - abajo > centavo && arriba - total > centavo) {
            const QString tasa = QString::number(TasaIva).replace('.', ',');
            ui::MsgBox(Formato(total) + " no es el total de " + cant + " unidades a un precio sin IVA en centavos más el "
                           + tasa + " % de IVA" + enFila + ". Escriba " + Formato(abajo) + " (" + cant + " x "
                           + Formato(n.abajo) + " más IVA) o " + Formato(arriba) + " (" + cant + " x "
                           + Formato(n.arriba) + " más IVA).",
                       ui::vbExclamation);
            return false;
        }
        const Moneda precio = total - abajo <= arriba - total ? n.abajo : n.arriba;
        const Moneda iv = PorTasa(precio, TasaIva);
        grd1->setCelda(fila, "Precio", Formato(precio));
        grd1->setCelda(fila, "Iva", Formato(iv));
        grd1->setCelda(fila, "Precio C/IVA", Formato(precio + iv));
        grd1->setCelda(fila, "Precio Total", Formato(TotalDelNeto(precio, q, TasaIva)));
        return true;
    }
    // B, C and proformas add up the lines with VAT: one unit's price with VAT in cents
    const Moneda unidad = centavosPar(__int128(total.crudo()), q);
    if (unidad * q != total) {
        // the two totals nearest to it that do, below and above
        const Moneda otra = unidad + Moneda::desdeCentavos(unidad * q < total ? 1 : -1);
        const Moneda a = std::min(unidad, otra), b = std::max(unidad, otra);
        ui::MsgBox(Formato(total) + " no se reparte en " + cant + " unidades con precio en centavos" + enFila
                       + ". Escriba " + Formato(a * q) + " (" + cant + " x " + Formato(a) + ") o " + Formato(b * q)
                       + " (" + cant + " x " + Formato(b) + ").",
                   ui::vbExclamation);
        return false;
    }
    grd1->setCelda(fila, "Precio Total", Formato(total));
    grd1->setCelda(fila, "Precio C/IVA", Formato(unidad));
    RecalcularPrecio();
    return true;
}

void frmFactu::RecalcularPrecio()
{
    const int fila = grd1->Row();
    if (fila < 0) return;
    const Moneda pci = importe(fila, "Precio C/IVA");
    const Moneda precio = SinTasa(pci, TasaIva);
    grd1->setCelda(fila, "Precio", Formato(precio));
    grd1->setCelda(fila, "Iva", Formato(pci - precio));
}

void frmFactu::CalcularTotales()
{
    ui::Relleno relleno(this);
    Moneda neto, conIva;
    const int n = FilasLineas();
    for (int i = 0; i < n && i < grd1->Rows(); ++i) {
        // a discount line counts below zero, as the issue stores it
        const bool descuento = grd1->celda(i, "Descripción").contains("Bonifica");
        auto monto = [&](const char* col) {
            const Moneda m = importe(i, col);
            return descuento && m > Moneda() ? -m : m;
        };
        neto += monto("Precio") * cantidad(i);
        conIva += monto("Precio Total");
        if (!relleno.seguir()) return;
    }
    // what the issue stores
    const Totales t = TotalesComprobante(claseActual(), TasaIva, neto, conIva);
    mostrarTotales(t.base, t.iva, t.total);
}

// ---------------------------------------------------------------- issue

void frmFactu::cmdFacturar_Click()
{
    if (emitiendo_) return;
    emitiendo_ = true;
    foco_ = nullptr;
    QPointer<frmFactu> yo(this);
    {
        // the run yields row by row: nothing may start it again or change its lines meanwhile
        // (the header included: what it shows is what gets stored)
        ui::Ocupado ocupado{cmdFacturar, grd1,         cmdLimpiar,  cmdRecargar,   cmdVolver, txtCliente,
                            txtPV,       txtFactura,   cboEmpresa,  cboTipo,       cboCondiPago, cboVendedor,
                            cboImputacion, chkNegro,   fecFactura,  Frame3};
        const bool emitido = emitir();
        if (!yo) return;
        emitiendo_ = false;
        // the next voucher starts at its customer
        if (emitido) {
            NuevoComprobante();
            enfocar(txtCliente);
        }
    }
    if (foco_) foco_->setFocus();
    foco_ = nullptr;
}

bool frmFactu::validarFilas(QPointer<frmFactu>& yo)
{
    const int n = FilasLineas();
    grd1->MoveFirst();
    // once now, so the window shows its run as started; then only now and then
    ui::Relleno relleno(this);
    if (!relleno.ceder() || !yo) return false;
    for (int i = 0; i < n; ++i) {
        if (!relleno.seguir() || !yo) return false;
        if (grd1->celda(i, "Descripción").trimmed().isEmpty()) {
            ui::MsgBox("Falta ingresar una DESCRIPCION en la fila " + QString::number(i + 1), ui::vbExclamation);
            enfocar(grd1);
            return false;
        }
        for (const char* c : {"Precio", "Iva", "Precio C/IVA", "Precio Total"})
            if (grd1->celda(i, c).trimmed().isEmpty()) grd1->setCelda(i, c, Formato(Moneda()));
        if (grd1->celda(i, "Descripción").contains("Bonifica"))
            for (const char* c : {"Precio", "Iva", "Precio C/IVA", "Precio Total"}) {
                const Moneda m = importe(i, c);
                if (m > Moneda()) grd1->setCelda(i, c, Formato(-m));
            }
        grd1->MoveNext();
    }
    return true;
}

bool frmFactu::emitir()
{
    QPointer<frmFactu> yo(this);
    const int tipo = valorCombo(cboTipo);

    // 1. entries
    if (txtCliente->text().trimmed().isEmpty()) {
        ui::MsgBox("Falta definir el CLIENTE", ui::vbExclamation);
        enfocar(txtCliente);
        return false;
    }
    if (!clienteValido_ || clientes().Cod != EnteroDeTexto(txtCliente->text()).value_or(-1)) {
        // the box names no customer (a code typed and not yet validated, or one that does not
        // exist): the record held belongs to another one
        if (!txtCliente_Validate()) {
            if (!clienteAvisado_) ui::MsgBox("No existe el CLIENTE " + txtCliente->text().trimmed(), ui::vbExclamation);
            enfocar(txtCliente);
            return false;
        }
    }
    if (!errorIva_.isEmpty()) {
        ui::MsgBox("No se pudo leer la situación de IVA del cliente: no se emite el comprobante." + CRLF + errorIva_,
                   ui::vbExclamation);
        enfocar(txtCliente);
        return false;
    }
    if (txtFactura->text().trimmed().isEmpty()) {
        ui::MsgBox("Falta definir el NRO. DE COMPROBANTE", ui::vbExclamation);
        enfocar(txtFactura);
        return false;
    }
    const std::optional<int> nroCaja = EnteroDeTexto(txtFactura->text());
    if (!nroCaja || *nroCaja <= 0) {
        ui::MsgBox("El NRO. DE COMPROBANTE debe ser un número mayor que 0", ui::vbExclamation);
        enfocar(txtFactura);
        return false;
    }
    if (FilasLineas() == 0) {
        ui::MsgBox("No hay ítems para facturar", ui::vbExclamation);
        enfocar(grd1);
        return false;
    }
    // a note names the voucher it refers to, and that voucher must be stored
    std::optional<clsVentas::AsociadoComprobante> asoc;
    if (tipo != 1) {
        QLineEdit* vacia = txtPV2->text().trimmed().isEmpty() ? txtPV2 : txtNro2->text().trimmed().isEmpty() ? txtNro2 : nullptr;
        if (vacia) {
            ui::MsgBox("No hay comprobante asociado", ui::vbExclamation);
            enfocar(vacia);
            return false;
        }
        const std::optional<int> pv2 = EnteroDeTexto(txtPV2->text()), nro2 = EnteroDeTexto(txtNro2->text());
        if (!pv2 || !nro2) {
            ui::MsgBox("El comprobante asociado debe tener P.V. y Nro. numéricos", ui::vbExclamation);
            enfocar(txtPV2);
            return false;
        }
        // the voucher of the kind chosen in cboTipo2: of two of that kind (two classes), the one
        // of the note's class, else the one stored first
        const int tipo2 = valorCombo(cboTipo2);
        const QChar clase = claseActual();
        int asocId = 0;
        bool deSuClase = false;
        if (bd::RS rs = compAsoc().QueComprobante(clientes().Cod, valorCombo(cboEmpresa), *pv2, *nro2, tipo2))
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
                const TipoComprobante* t = TipoComprobante::buscar(rs->campo("FVen_Tipo").texto());
                const bool suya = t && t->Clase == clase;
                if (asocId == 0 || (suya && !deSuClase)) {
                    asocId = rs->campo("FVen_Id").entero();
                    deSuClase = suya;
                }
            }
        if (asocId == 0) {
            ui::MsgBox("No existe el comprobante asociado " + QString::number(*pv2) + "-" + QString::number(*nro2) + " ("
                           + cboTipo2->columna(1) + ") de este cliente y esta empresa",
                       ui::vbExclamation);
            enfocar(txtNro2);
            return false;
        }
        asoc = clsVentas::AsociadoComprobante{valorCombo(cboTipo2), *pv2, *nro2, asocId};
    }

    // 2. confirmation, of the class and rate the window shows
    const QChar letraMostrada = letraActual();
    const double tasaMostrada = TasaIva;
    const QString que = tipo == 1 ? "FACTURA" : tipo == 2 ? "NOTA DE DEBITO" : "NOTA DE CREDITO";
    if (ui::MsgBox("Se va a emitir una " + que + CRLF + CRLF + " Es Correcto ?",
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
        return false;

    // 3. point of sale
    const int empresa = valorCombo(cboEmpresa);
    const int pvCaja = EnteroDeTexto(txtPV->text()).value_or(0);
    const int pv = PuntoVentaEmision(empresa, pvCaja);
    if (pv == 0) {
        ui::MsgBox("Esta mal el Código de Empresa", ui::vbOKOnly);
        enfocar(cboEmpresa);
        return false;
    }
    const int faltas = marco::faltasDeLaBase();
    if (pv != pvCaja || (empresa == 1 && pvCaja != 4)) {
        txtPV->setText(QString::number(pv));
        DeterminarComprobante();
        // the number of the new point of sale could not be read: the box said why
        if (txtFactura->text().trimmed().isEmpty() && errorIva_.isEmpty()) {
            enfocar(txtFactura);
            return false;
        }
        // the status is read again: a failed read, or one that now gives another class or rate,
        // stores nothing the user did not confirm
        if (!errorIva_.isEmpty()) {
            ui::MsgBox("No se pudo leer la situación de IVA del cliente: no se grabó el comprobante." + CRLF + errorIva_
                           + CRLF + "Los datos quedan en la ventana.",
                       ui::vbExclamation);
            return false;
        }
        const QChar letraLeida = letraActual();
        if (letraLeida != letraMostrada || TasaIva != tasaMostrada) {
            ui::MsgBox("La situación de IVA del cliente cambió: el comprobante sería " + QString(letraLeida) + " al "
                           + QString::number(TasaIva).replace('.', ',') + " % en lugar de " + QString(letraMostrada) + " al "
                           + QString::number(tasaMostrada).replace('.', ',')
                           + " %. No se grabó; revise el comprobante y vuelva a emitirlo.",
                       ui::vbExclamation);
            CalcularTotales();
            return false;
        }
    }

    // what the header takes from the window, read before the run first yields
    const QDate fecha = fecFactura->date();
    const int condiPago = valorCombo(cboCondiPago);
    const int imputacion = valorCombo(cboImputacion);
    const int vendedor = valorCombo(cboVendedor);
    const bool proforma = chkNegro->isChecked();

    // 4. lines
    if (!validarFilas(yo)) return false;

    // 6. letter, which says how the totals split; from the header as read above
    const bool claseA = ivaEncontrado_ && iva().TipoFac.trimmed() == "1";
    const QChar letra = ClaseComprobante(empresa, claseA, proforma, tipo).letra;
    const TipoComprobante* tc = TipoComprobante::buscar(QString(letra));
    const bool credito = tc && tc->Tipo == TipoComprobante::Especie::NotaCredito;
    const int64_t signo = tc ? tc->Signo : (tipo == 1 || tipo == 2 ? 1 : -1);

    // 5. totals
    Moneda base, total;
    const int n = FilasLineas();
    grd1->MoveFirst();
    ui::Relleno relleno(this);
    for (int i = 0; i < n; ++i) {
        if (!relleno.seguir() || !yo) return false;
        const QString cant = grd1->celda(i, "Cant").trimmed();
        const Moneda precio = importe(i, "Precio");
        base += cant.isEmpty() || NumeroInicial(cant) < 1 ? precio : precio * cantidad(i);
        total += importe(i, "Precio Total");
        grd1->MoveNext();
    }
    // the header keeps the sign of its kind: a sum of the other sign would be stored flipped
    if (total < Moneda() || base < Moneda()) {
        ui::MsgBox(tipo == 3 ? "La NOTA DE CREDITO quedaría con importe positivo: las bonificaciones superan a los ítems"
                             : "El total del comprobante es negativo: las bonificaciones superan a los ítems",
                   ui::vbExclamation);
        enfocar(grd1);
        return false;
    }
    // a voucher of no amount uses its number all the same: only when the user says so
    if (Redondeo(total).esCero()
        && ui::MsgBox("El comprobante tiene importe $ 0,00." + CRLF + CRLF + "¿Lo emite igual?",
                      ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes) {
        enfocar(grd1);
        return false;
    }
    const Totales t = TotalesComprobante(tc ? tc->Clase : QChar('N'), TasaIva, base, total);

    // 7. header
    clsVentas& c = ventas();
    c.Tipo = QString(letra);
    c.Nro = *EnteroDeTexto(txtFactura->text());
    c.Fecha = QDateTime(fecha, QTime(0, 0));
    const clsClientes& cli = clientes();
    c.Cliente = cli.Cod;
    c.CondiPago = condiPago;
    c.RazSocial = cli.FacNombre;
    c.CUIT = cli.CUIT;
    c.TasaIva = TasaIva;
    c.SitIVA = cli.TipoIva;
    c.Imputacion = imputacion;
    c.Vendedor = vendedor;
    c.BaseImponible = t.base * signo;
    c.IVA = t.iva * signo;
    c.Total = t.total * signo;
    c.Automatica = false;
    c.Impresa = false;
    c.Leyenda.clear();
    c.Banelco.clear();
    c.BanelcoCB.clear();
    c.BanelcoNW.clear();
    c.RapiP.clear();
    c.RapiPNW = CodigoBarras("");
    c.PV = EnteroDeTexto(txtPV->text()).value_or(pv);
    c.Empresa = empresa;
    c.Saldo = Moneda();

    // 8. balance after this voucher
    int cuenta = 0;
    if (QStringLiteral("ABXYKLPQ").contains(letra)) cuenta = 1;
    else if (letra == 'F' || letra == 'G') cuenta = 2;
    if (cuenta != 0) {
        const std::optional<Moneda> saldo = c.SaldoFecha(c.Cliente, fecha, cuenta, empresa, false);
        if (!saldo) {
            // a database that could not be reached was told as such, once
            if (marco::faltasDeLaBase() == faltas)
                ui::MsgBox("No se pudo leer el saldo del cliente: no se grabó el comprobante." + CRLF
                               + ventas().conexion().error().descripcion + CRLF + "Los datos quedan en la ventana.",
                           ui::vbExclamation);
            return false;
        }
        c.Saldo = *saldo + c.Total;
    }

    // lines as stored: with the sign the grid shows, which is how the header added them up;
    // every credit note, the proforma one (H) too, turns them like its header, so a discount
    // line still goes the other way from the others
    std::vector<clsVentas::LineaComprobante> lineas;
    for (int i = 0; i < n; ++i) {
        const int64_t s = credito ? -1 : 1;
        auto monto = [&](const char* col) { return Redondeo(importe(i, col)) * s; };
        clsVentas::LineaComprobante l;
        // the legend is the line's printed text; a line whose legend was emptied prints its
        // description rather than nothing
        const QString leyenda = grd1->celda(i, "Leyenda");
        l.Desc = leyenda.trimmed().isEmpty() ? grd1->celda(i, "Descripción") : leyenda;
        l.Precio = monto("Precio");
        l.IVA = monto("Iva");
        l.Total = monto("Precio Total");
        l.Cantidad = int(cantidad(i));
        lineas.push_back(l);
    }

    // 9-11. store, whole or nothing: the number the window proposed is drawn again under the
    // store's lock, a typed one is kept only while still free
    const QString propuesta = propuesta_;
    const bool sortear = !propuesta.isEmpty() && txtFactura->text().trimmed() == propuesta;
    const clsVentas::Grabacion g = c.GrabarComprobante(lineas, asoc, sortear ? clsVentas::Numeracion::Sorteado
                                                                             : clsVentas::Numeracion::Tipeado);
    if (!yo) return false;
    if (!g.ok()) {
        // a connection lost under the store took its transaction with it (a lost commit was
        // asked on a new connection): nothing was stored, and nothing is sent again until the
        // user says so
        const bool perdida = g.resultado == clsVentas::ResultadoGrabacion::ErrorBase && c.conexion().faltoLaBase();
        ui::MsgBox((perdida ? "Se perdió la conexión con la base de datos mientras se grababa: no se grabó el comprobante."
                              + CRLF + "Los datos quedan en la ventana; ingréselo otra vez."
                            : g.mensaje + CRLF + "Los datos quedan en la ventana."),
                   ui::vbExclamation);
        if (g.resultado == clsVentas::ResultadoGrabacion::NumeroOcupado) enfocar(txtFactura);
        if (g.resultado == clsVentas::ResultadoGrabacion::AsociadoAnulado) enfocar(txtNro2);
        // the number proposed went to that earlier voucher: the next free one is proposed
        if (g.resultado == clsVentas::ResultadoGrabacion::AnteriorGrabado && sortear)
            if (const std::optional<int> pv = EnteroDeTexto(txtPV->text())) proponerNumero(valorCombo(cboEmpresa), *pv, letraActual());
        return false;
    }
    const int id = c.Id;
    // the sale whose earlier save lost its answer (in this window or another) kept that number
    QString cambio = !g.numeroCambio ? QString()
        : g.anterior ? CRLF + CRLF + "Quedó grabado con el número " + QString::number(g.numero) + " en lugar del " + propuesta
                           + ": es el que se grababa cuando se perdió la conexión."
                     : CRLF + CRLF + "Se grabó con el número " + QString::number(g.numero) + " en lugar del " + propuesta
                           + ", que otro puesto tomó entretanto.";

    // 12. amounts of every voucher to cents; its result is not the issue's
    negocios().AjustarCentavos();

    // 13. outcome
    if (!proforma && PideCAE(empresa)) {
        const std::optional<QString> r = cae::SolicitarCAE(id);
        if (!yo) return false;
        const QString idTexto = "ID Factura:" + QString::number(id);
        // the authority's number replaces the one shown when the two differ
        if (clsVentas leida; r && leida.getFactura("FVen_Id = " + QString::number(id), "") && leida.Nro != g.numero)
            cambio += CRLF + CRLF + "La AFIP lo autorizó con el número " + QString::number(leida.Nro) + ": quedó grabado con ese "
                      "número en lugar del " + QString::number(g.numero) + ".";
        if (!r) {
            ui::MsgBox(idTexto + CRLF + CRLF + "Comprobante grabado; queda pendiente de CAE: la autorización electrónica todavía no está disponible."
                           + cambio, ui::vbInformation);
        } else if (r->startsWith('*')) {
            static const QHash<QString, QString> textos{
                {"*1", "No encuentro la factura"},
                {"*2", "La empresa no trabaja con WS de AFIP"},
                {"*3", "Comprobante grabado; queda pendiente de CAE: no se obtuvo el Ticket de Acceso (TA) de la AFIP y no se envió"},
                {"*4", "Error de XML"},
                {"*5", "El CAE de la factura no concuerdan con el recuperado en la AFIP!"},
                {"*6", "No encuentro Comprobantes Asociados"},
                {"*7", "Comprobante grabado; queda pendiente de CAE: no se pudo pedir o no se sabe si se otorgó (se buscará en el próximo pedido)"},
                {"*8", "La AFIP otorgó el CAE pero no se pudo grabar: quedó anotado en ErrorFacturas.txt"},
                {"*9", "Comprobante grabado; queda pendiente de CAE: no se envió a la AFIP (el motivo se mostró antes)"}};
            // a voucher not sent, or sent with its answer lost, comes with the reason, said here in
            // the same box
            const QString porque = r->startsWith("*9") || r->startsWith("*7") ? r->mid(2).trimmed() : QString();
            const QString t = porque.isEmpty() ? textos.value(r->left(2), *r + " = Error no contemplado") : porque;
            ui::MsgBox(t + cambio, ui::vbInformation);
        } else if (r->trimmed().isEmpty()) {
            ui::MsgBox(idTexto + CRLF + CRLF + "El comprobante fue rechazado; ver ErrorFacturas.txt" + cambio, ui::vbExclamation);
        } else {
            ui::MsgBox(idTexto + CRLF + CRLF + "CAE: " + *r + cambio, ui::vbInformation);
        }
    } else {
        ui::MsgBox("Comprobante ingresado" + cambio, ui::vbInformation);
    }
    return true;
}
