#include "billing/frmModiPrefa.h"
#include "catalogs/clsArticulos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "shell/Exportar.h"
#include "shell/Todo.h"
#include "shell/clsNegocios.h"
#include "shell/globales.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

QEL_VENTANA(frmModiPrefa);

namespace frmmodiprefa_ {

enum Col { cCodigo, cArticulo, cImporte, cImporte2, cCantidad, cCod1, cNuevo };

// "Nuevo Articulo" edits through the list of active articles, its columns side by side.
class DelegadoModiPrefa : public QStyledItemDelegate {
public:
    DelegadoModiPrefa(frmModiPrefa* f, QObject* p) : QStyledItemDelegate(p), f_(f) {}
    QWidget* createEditor(QWidget* p, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* c = new QComboBox(p);
        ui::ComboLista* lista = f_->cboArticulo;
        auto* m = new QStandardItemModel(lista->Rows(), 3, c);
        m->setHorizontalHeaderLabels({"Cod", "Articulo", "Importe"});
        for (int r = 0; r < lista->Rows(); ++r)
            for (int k = 0; k < 3; ++k) {
                auto* it = new QStandardItem(lista->columna(r, k));
                if (k != 1) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                m->setItem(r, k, it);
            }
        auto* vista = new QTableView(c);
        vista->verticalHeader()->hide();
        vista->setSelectionBehavior(QAbstractItemView::SelectRows);
        vista->setEditTriggers(QAbstractItemView::NoEditTriggers);
        c->setModel(m);
        c->setView(vista);
        c->setModelColumn(1);
        vista->resizeColumnsToContents();
        vista->setMinimumWidth(vista->horizontalHeader()->length() + 24);
        return c;
    }
    void setEditorData(QWidget* e, const QModelIndex& i) const override
    {
        auto* c = qobject_cast<QComboBox*>(e);
        if (!c) return;
        // the row's current choice, found by its code
        const QString cod = f_->grd1->celda(i.row(), cCod1);
        c->setCurrentIndex(-1);
        for (int r = 0; r < f_->cboArticulo->Rows(); ++r)
            if (f_->cboArticulo->columna(r, 0) == cod) { c->setCurrentIndex(r); break; }
    }
    void setModelData(QWidget* e, QAbstractItemModel*, const QModelIndex& i) const override
    {
        if (auto* c = qobject_cast<QComboBox*>(e)) f_->grd1_AfterColEdit(i.row(), c->currentIndex());
    }
private:
    frmModiPrefa* f_;
};

// The lines of one article moved to another (the same one: re-priced).
struct Movimiento {
    std::optional<int> viejo, nuevo;
};

// The count of the lines that tell a run of moves (old article, new article) as not stored:
// a line still at an article the run emptied (one it moved from and into which none moved), or
// a line of an article re-priced in place that is not at its price. Nothing when the moves
// leave no such sign (each article moved from is also moved into).
std::optional<QString> LineasSinMover(const QList<Movimiento>& hechos)
{
    QSet<int> hacia;
    for (const Movimiento& m : hechos) hacia << *m.nuevo;
    QStringList vaciados, reprecios;
    for (const Movimiento& m : hechos) {
        const QString cod = QString::number(*m.viejo);
        if (!hacia.contains(*m.viejo) && !vaciados.contains(cod)) vaciados << cod;
        // a re-pricing in place that no other move touches
        const bool soloSuyo = std::count_if(hechos.begin(), hechos.end(), [&](const Movimiento& o) {
                                  return *o.viejo == *m.viejo || *o.nuevo == *m.viejo;
                              }) == 1;
        if (*m.viejo == *m.nuevo && soloSuyo) reprecios << cod;
    }
    QStringList quedan;
    if (!vaciados.isEmpty()) quedan << "Pre_Articulo IN (" + vaciados.join(", ") + ")";
    if (!reprecios.isEmpty())
        quedan << "(Pre_Articulo IN (" + reprecios.join(", ") + ") AND Pre_Precio IS DISTINCT FROM "
                  "(SELECT Art_Importe FROM Articulos WHERE Art_Cod = Pre_Articulo))";
    if (quedan.isEmpty()) return std::nullopt;
    return "SELECT COUNT(*) FROM Prefacturas WHERE " + quedan.join(" OR ");
}

} // namespace frmmodiprefa_

frmModiPrefa::frmModiPrefa()
{
    setCaption(QString::fromUtf8("Modificación de facturación automática"));
    auto* raiz = new QVBoxLayout(this);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->definirColumnas({{"Codigo", "", 800}, {"Articulo", "", 3500}, {"Importe", "", 1400}, {"Importe 2", "", 1400},
                           {"Cantidad", "", 1000}, {"Cod1", "", 700}, {"Nuevo Articulo", "", 3500}});
    FijarTiposColumnas(*grd1, {TipoDato::Integer, TipoDato::String, TipoDato::Currency, TipoDato::Currency,
                               TipoDato::Long, TipoDato::String, TipoDato::String});
    raiz->addWidget(grd1, 1);

    // the drop-down's rows; the grid's editor shows them
    cboArticulo = new ui::ComboLista(this);
    cboArticulo->setObjectName("cboArticulo");
    cboArticulo->definirColumnas({"Cod", "Articulo", "Importe"}, 1, 0);
    cboArticulo->hide();

    auto* abajo = new QHBoxLayout;
    cmdExcel = new QPushButton("Exportar a Excel", this);
    cmdExcel->setObjectName("cmdExcel");
    cmdActualizar = new QPushButton("Actualizar", this);
    cmdActualizar->setObjectName("cmdActualizar");
    cmdVolver = new QPushButton("&Volver", this);
    cmdVolver->setObjectName("cmdVolver");
    abajo->addWidget(cmdExcel);
    abajo->addStretch(1);
    abajo->addWidget(cmdActualizar);
    abajo->addWidget(cmdVolver);
    raiz->addLayout(abajo);

    QObject::connect(cmdExcel, &QPushButton::clicked, this, [this] { cmdExcel_Click(); });
    QObject::connect(cmdActualizar, &QPushButton::clicked, this, [this] { cmdActualizar_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
}

frmModiPrefa::~frmModiPrefa() = default;

void frmModiPrefa::Form_Load()
{
    marco()->resize(ui::Pixeles(14025, logicalDpiX()), ui::Pixeles(4890, logicalDpiY()));
    grd1->setEditable(true);
    for (int c = frmmodiprefa_::cCodigo; c <= frmmodiprefa_::cCod1; ++c) grd1->bloquearColumna(grd1->captionColumna(c));
    grd1->tabla()->setItemDelegateForColumn(frmmodiprefa_::cNuevo, new frmmodiprefa_::DelegadoModiPrefa(this, grd1));
    if (!llenarArticulos()) return;
    llenarGrilla();
}

// A close asked for while the window was busy is carried out now; false when it was.
bool frmModiPrefa::cerrarSiSePidio()
{
    if (!cerrarAlTerminar_) return true;
    cerrarAlTerminar_ = false;
    Unload();
    return false;
}

bool frmModiPrefa::llenarArticulos()
{
    cboArticulo->RemoveAll();
    articulos_ = std::make_unique<clsArticulos>();
    bd::RS rs = articulos_->getArticulos("Art_Activo = 1", "Art_Cod");
    if (!rs) return true;
    ui::Relleno relleno(this);
    ocupada_ = true;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        QStringList celdas{rs->campo("Art_Cod").texto(), rs->campo("Art_Desc").texto().trimmed(),
                           rs->campo("Art_Importe").moneda().formatoMoneda()};
        for (QString& c : celdas) c.replace(SeparadorCampos, " ");
        cboArticulo->AddItem(celdas.join(SeparadorCampos));
        if (!relleno.seguir()) return false;
        if (cerrarAlTerminar_) break;
    }
    ocupada_ = false;
    return cerrarSiSePidio();
}

bool frmModiPrefa::llenarGrilla()
{
    negocios_ = std::make_unique<clsNegocios>();
    bd::RS rs = negocios_->Mapa();
    if (!rs) return true;
    ui::Relleno relleno(this);
    ocupada_ = true;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        if (!relleno.seguir()) return false;
        if (cerrarAlTerminar_) break;
        const Moneda importe = rs->campo("Art_Importe").moneda();
        grd1->agregarFila({rs->campo("Art_Cod").texto(), rs->campo("Art_Desc").texto().trimmed(),
                           importe.formatoMoneda(), (importe * 1.21).formatoMoneda(),
                           rs->campo("Cantidad").texto(), QString(), QString()});
    }
    ocupada_ = false;
    return cerrarSiSePidio();
}

bool frmModiPrefa::Form_QueryUnload()
{
    // a fill or an update in course ends first, and the window closes then
    if (ocupada_) {
        cerrarAlTerminar_ = true;
        return false;
    }
    return true;
}

void frmModiPrefa::grd1_AfterColEdit(int fila, int indice)
{
    if (fila < 0 || fila >= grd1->Rows() || indice < 0 || indice >= cboArticulo->Rows()) return;
    cboArticulo->setCurrentIndex(indice);
    grd1->setCelda(fila, frmmodiprefa_::cCod1, cboArticulo->Value());
    grd1->setCelda(fila, frmmodiprefa_::cNuevo, cboArticulo->Text());
}

void frmModiPrefa::cmdActualizar_Click()
{
    if (ocupada_ || !negocios_) return;
    grd1->MoveFirst();
    // the moves are read from the grid first; then one short transaction runs them in grid order
    // without yielding, so the lines (and SQLite's write lock) are held only while they move. A
    // move that fails goes back alone (to its savepoint) and the others stand. Messages wait
    // until the transaction has ended, so that no box holds the lines locked.
    using frmmodiprefa_::Movimiento;
    QList<Movimiento> movimientos;
    for (int r = 0; r < grd1->Rows(); ++r) {
        const QString cod1 = grd1->celda(r, frmmodiprefa_::cCod1).trimmed();
        if (cod1.isEmpty()) continue;
        movimientos << Movimiento{EnteroDeTexto(grd1->celda(r, frmmodiprefa_::cCodigo)), EnteroDeTexto(cod1)};
    }
    bd::Conexion& cn = negocios_->conexion();
    int fallidas = 0;
    ocupada_ = true;
    {
        bd::Transaccion t(cn);
        if (!t.ok()) {
            ocupada_ = false;
            ui::MsgBox("Error actualizando prefa", ui::vbExclamation);
            return;
        }
        QList<Movimiento> hechos;
        for (const Movimiento& m : movimientos) {
            bool ok = false;
            if (m.viejo && m.nuevo && cn.ejecutar("SAVEPOINT modiprefa")) {
                ok = negocios_->ActualizarPrefa(*m.viejo, *m.nuevo);
                cn.ejecutar(ok ? "RELEASE SAVEPOINT modiprefa" : "ROLLBACK TO SAVEPOINT modiprefa");
            }
            if (ok) hechos << m;
            else ++fallidas;
        }
        // asked by the lines the moves emptied: none left, they were stored
        if (!t.confirmar([&]() -> bd::SiSeGrabo {
                const std::optional<QString> quedan = frmmodiprefa_::LineasSinMover(hechos);
                return quedan ? bd::filasGrabadas(*quedan, {}, 0) : bd::SiSeGrabo();
            })) {
            ocupada_ = false;
            fallidas = 0;
            // a lost connection is told as what is known of the moves: not stored, or not known
            if (cn.faltoLaBase())
                marco::decirFallaDeEscritura(cn, QString::fromUtf8("No se movió ninguna línea."),
                                             QString::fromUtf8("Abra otra vez la ventana: si los artículos elegidos ya no "
                                                               "figuran, sus líneas quedaron movidas."));
            // nothing was moved
            else ui::MsgBox("Error actualizando prefa", ui::vbExclamation);
        }
    }
    ocupada_ = false;
    for (int i = 0; i < fallidas; ++i) ui::MsgBox("Error actualizando prefa", ui::vbExclamation);
    cerrarSiSePidio();
}

void frmModiPrefa::cmdExcel_Click()
{
    if (ocupada_) return;
    const QString ruta = ui::GuardarArchivo(QString(), "Prefa",
                                            "Todos los archivos de Excel (*.xl*);;Todos los archivos (*.*)");
    if (ruta.isEmpty()) return;
    if (GrillaATexto(*grd1, ruta))
        ui::MsgBox(QString::fromUtf8("Se generó correctamente el Archivo: \r\n\r\n") + ruta, ui::vbInformation);
}

void frmModiPrefa::cmdVolver_Click() { Unload(); }
