#include "platform/ui/grilla.h"
#include "platform/ui/anchocolumnas.h"
#include "platform/ui/filarecordada.h"
#include "platform/ui/formulario.h"
#include "platform/ui/pegado.h"
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace ui {

namespace {

// Rows looked at when a column fits its contents: the visible ones and the first rows beyond,
// so a fill of tens of thousands of rows does not measure every cell.
constexpr int FILAS_AJUSTE = 200;

// Drop-down columns edit through a list of their choices; amount cells read what is pasted.
class DelegadoGrilla : public QStyledItemDelegate {
public:
    DelegadoGrilla(const ModeloGrilla* m, QObject* parent) : QStyledItemDelegate(parent), m_(m) {}
    QWidget* createEditor(QWidget* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        const ColumnaGrilla& col = m_->columnas()[i.column()];
        const QStringList& lista = col.lista;
        if (lista.isEmpty()) {
            QWidget* e = QStyledItemDelegate::createEditor(p, o, i);
            if (auto* caja = qobject_cast<QLineEdit*>(e); caja && col.pegaImporte) PegarComoImporte(caja);
            return e;
        }
        auto* c = new QComboBox(p);
        c->addItems(lista);
        return c;
    }
    void setEditorData(QWidget* e, const QModelIndex& i) const override
    {
        if (auto* c = qobject_cast<QComboBox*>(e)) c->setCurrentIndex(c->findText(i.data(Qt::EditRole).toString()));
        else QStyledItemDelegate::setEditorData(e, i);
    }
    void setModelData(QWidget* e, QAbstractItemModel* m, const QModelIndex& i) const override
    {
        if (auto* c = qobject_cast<QComboBox*>(e)) m->setData(i, c->currentText(), Qt::EditRole);
        else QStyledItemDelegate::setModelData(e, m, i);
    }
private:
    const ModeloGrilla* m_;
};

// Tells the grid while the user drags a column's edge in its header (a double click on the edge
// fits the column too): the widths he gives are his.
class FiltroCabecera : public QObject {
public:
    FiltroCabecera(bool* arrastrando, QObject* parent) : QObject(parent), arrastrando_(arrastrando) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) *arrastrando_ = true;
        else if (e->type() == QEvent::MouseButtonRelease) *arrastrando_ = false;
        return false;
    }
private:
    bool* arrastrando_;
};

} // namespace

Grilla::Grilla(QWidget* parent) : QWidget(parent)
{
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    caption_ = new QLabel(this);
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setStyleSheet("QLabel { background: palette(dark); color: palette(bright-text); padding: 2px; }");
    caption_->hide();
    modelo_ = new ModeloGrilla(this);
    tabla_ = new QTableView(this);
    tabla_->setModel(modelo_);
    tabla_->setItemDelegate(new DelegadoGrilla(modelo_, tabla_));
    tabla_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabla_->setSelectionMode(QAbstractItemView::SingleSelection);
    tabla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabla_->setWordWrap(false);
    // rows of one height, so scrolling never measures them
    tabla_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tabla_->verticalHeader()->setDefaultSectionSize(20);
    tabla_->verticalHeader()->setResizeContentsPrecision(FILAS_AJUSTE);
    tabla_->horizontalHeader()->setResizeContentsPrecision(FILAS_AJUSTE);
    // a selected row would turn its header captions bold and widen them
    tabla_->horizontalHeader()->setHighlightSections(false);
    tabla_->verticalHeader()->setHighlightSections(false);
    l->addWidget(caption_);
    l->addWidget(tabla_);
    QObject::connect(tabla_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                     [this](const QModelIndex& actual, const QModelIndex&) {
        if (cargando_) return;
        // what the program makes current during a reload is no choice of the user's; a click
        // meanwhile is
        if (!(moviendo_ && recargas_ > 0)) notarElegida(actual.row());
        for (auto& f : cambioFila_) f();
    });
    QObject::connect(tabla_, &QTableView::doubleClicked, this, [this](const QModelIndex&) {
        for (auto& f : dobleClick_) f();
    });
    tabla_->installEventFilter(this);
    QHeaderView* cabecera = tabla_->horizontalHeader();
    cabecera->viewport()->installEventFilter(new FiltroCabecera(&arrastrando_, cabecera));
    QObject::connect(cabecera, &QHeaderView::sectionResized, this, [this](int col, int, int) {
        if (arrastrando_ && !ajustando_) anchoPropio_.insert(col);
    });
    // rows scrolled into sight (or a taller grid showing more of them) are measured too
    auto aLaVista = [this] {
        if (vistaPendiente_) return;
        vistaPendiente_ = true;
        QTimer::singleShot(0, this, [this] { ensancharALaVista(); });
    };
    QObject::connect(tabla_->verticalScrollBar(), &QScrollBar::valueChanged, this, aLaVista);
    QObject::connect(tabla_->verticalScrollBar(), &QScrollBar::rangeChanged, this, aLaVista);
    QObject::connect(modelo_, &ModeloGrilla::celdaEditada, this, [this](int r, int c) {
        if (cargando_) return;
        programarAjuste();
        for (auto& f : cambioCelda_) f(r, c);
    });
}

int Grilla::pixeles(int twips) const { return Pixeles(twips, tabla_->logicalDpiX()); }

// A visible column shows its whole caption, whatever the font makes of the designed width.
int Grilla::anchoConTitulo(int col, int ancho) const
{
    if (ancho <= 8) return ancho; // a column kept out of sight
    const QString t = modelo_->headerData(col, Qt::Horizontal).toString();
    const int texto = tabla_->horizontalHeader()->fontMetrics().horizontalAdvance(t) + 2 * tabla_->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, tabla_->horizontalHeader()) + 2;
    return std::max(ancho, texto);
}

void Grilla::definirColumnas(const QList<ColumnaGrilla>& cols)
{
    cargando_ = true;
    modelo_->setColumnas(cols);
    cargando_ = false;
    anchoPropio_.clear();
    for (int i = 0; i < cols.size(); ++i) tabla_->setColumnHidden(i, cols[i].oculta);
    ajustarColumnas();
}

int Grilla::Cols() const { return int(modelo_->columnas().size()); }

int Grilla::indiceColumna(const QString& nombre) const
{
    const auto& cols = modelo_->columnas();
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].nombre.compare(nombre, Qt::CaseInsensitive) == 0) return i;
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].caption.compare(nombre, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void Grilla::ocultarColumna(const QString& nombre, bool oculta)
{
    int i = indiceColumna(nombre);
    if (i < 0) return;
    modelo_->columna(i).oculta = oculta;
    tabla_->setColumnHidden(i, oculta);
    if (!oculta) programarAjuste();
}

void Grilla::bloquearColumna(const QString& nombre, bool b)
{
    int i = indiceColumna(nombre);
    if (i >= 0) modelo_->columna(i).bloqueada = b;
}

void Grilla::columnaMoneda(int i, bool moneda)
{
    if (i < 0 || i >= Cols()) return;
    modelo_->columna(i).moneda = moneda;
    realinear(i);
}

void Grilla::realinear(int col) const
{
    emit modelo_->headerDataChanged(Qt::Horizontal, col, col);
    const int filas = modelo_->rowCount();
    if (filas > 0) emit modelo_->dataChanged(modelo_->index(0, col), modelo_->index(filas - 1, col), {Qt::TextAlignmentRole});
}

void Grilla::alinearColumna(const QString& nombre, Qt::Alignment a)
{
    const int i = indiceColumna(nombre);
    if (i < 0) return;
    modelo_->columna(i).alineacion = a;
    realinear(i);
}

void Grilla::pegarComoImporte(const QString& nombre)
{
    const int i = indiceColumna(nombre);
    if (i >= 0) modelo_->columna(i).pegaImporte = true;
}

void Grilla::setCaptionColumna(int col, const QString& caption)
{
    modelo_->setHeaderData(col, Qt::Horizontal, caption);
}

QString Grilla::captionColumna(int col) const
{
    return col >= 0 && col < Cols() ? modelo_->headerData(col, Qt::Horizontal).toString() : QString();
}

bool Grilla::columnaOculta(int col) const { return tabla_->isColumnHidden(col); }

void Grilla::setEditable(bool e)
{
    editable_ = e;
    modelo_->setEditable(e);
    tabla_->setEditTriggers(e ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                              : QAbstractItemView::NoEditTriggers);
    tabla_->viewport()->update();
}

void Grilla::setCaption(const QString& c)
{
    caption_->setText(c);
    caption_->setVisible(!c.isEmpty());
}

QString Grilla::Caption() const { return caption_->text(); }

void Grilla::publicar() const
{
    if (!modelo_->hayPendientes()) return;
    auto* yo = const_cast<Grilla*>(this);
    yo->cargando_ = true;
    modelo_->publicar();
    yo->cargando_ = false;
    ajustarColumnas();
}

void Grilla::programarAjuste() const
{
    if (ajustePendiente_) return;
    ajustePendiente_ = true;
    QTimer::singleShot(0, this, [this] {
        if (!ajustePendiente_) return;
        if (modelo_->hayPendientes()) publicar();
        else ajustarColumnas();
    });
}

void Grilla::fijarAncho(int col, int ancho) const
{
    ajustando_ = true;
    tabla_->setColumnWidth(col, ancho);
    ajustando_ = false;
}

int Grilla::anchoNecesario(int c) const
{
    const ColumnaGrilla& col = modelo_->columnas()[c];
    const int disenado = col.ancho > 0 ? anchoConTitulo(c, pixeles(col.ancho)) : 0;
    // a column kept out of sight stays so
    if (col.ancho > 0 && disenado <= 8) return disenado;
    // a little air beside the widest text, as the cells' own margins are thin
    const int aire = pixeles(90);
    const QHeaderView* h = tabla_->horizontalHeader();
    const int titulo = h->isHidden() ? 0 : h->sectionSizeHint(c);
    // the rows in sight and, before and after them, more up to FILAS_AJUSTE
    const int celdas = modelo_->rowCount() > 0 ? static_cast<const QAbstractItemView*>(tabla_)->sizeHintForColumn(c) : 0;
    return col.ancho > 0 ? std::max(disenado, celdas > 0 ? celdas + aire : 0) : std::max(titulo, celdas) + aire;
}

void Grilla::ajustarColumnas() const
{
    ajustePendiente_ = false;
    for (int c = 0; c < Cols(); ++c)
        if (!tabla_->isColumnHidden(c) && !anchoPropio_.contains(c)) fijarAncho(c, anchoNecesario(c));
    // the window grows to the columns (and rows) once the view has laid them out
    if (ventanaPendiente_) return;
    ventanaPendiente_ = true;
    QTimer::singleShot(0, this, [this] {
        ventanaPendiente_ = false;
        VentanaParaGrilla(const_cast<Grilla*>(this));
    });
}

void Grilla::asentar() const
{
    if (modelo_->hayPendientes()) publicar();
    else if (ajustePendiente_) ajustarColumnas();
    tabla_->doItemsLayout();
}

void Grilla::ensancharALaVista() const
{
    vistaPendiente_ = false;
    // a grid out of sight has no rows in sight (its view may be of no height, every row "below" it)
    if (modelo_->hayPendientes() || modelo_->rowCount() == 0 || !tabla_->isVisible() || tabla_->viewport()->height() <= 0) return;
    const int primera = tabla_->rowAt(0);
    if (primera < 0) return;
    int ultima = tabla_->rowAt(tabla_->viewport()->height() - 1);
    if (ultima < 0) ultima = modelo_->rowCount() - 1;
    const int aire = pixeles(90);
    const int rejilla = tabla_->showGrid() ? 1 : 0;
    for (int c = 0; c < Cols(); ++c) {
        if (tabla_->isColumnHidden(c) || anchoPropio_.contains(c) || tabla_->columnWidth(c) <= 8) continue;
        int celdas = 0;
        for (int r = primera; r <= ultima; ++r) celdas = std::max(celdas, tabla_->sizeHintForIndex(modelo_->index(r, c)).width());
        if (celdas + rejilla + aire > tabla_->columnWidth(c)) fijarAncho(c, celdas + rejilla + aire);
    }
}

void Grilla::AddItem(const QString& fila) { agregarFila(fila.split('\t')); }

void Grilla::agregarFila(const QStringList& celdas)
{
    // the view hears of the rows once the program is back in the event loop or asks for them
    modelo_->agregar(celdas);
    programarAjuste();
}

void Grilla::cargar(const bd::RS& rs)
{
    cargando_ = true;
    modelo_->cargar(rs);
    cargando_ = false;
    ajustarColumnas();
}

void Grilla::cargar(const bd::RS& rs, std::vector<qint32> filas)
{
    cargando_ = true;
    modelo_->cargar(rs, std::move(filas));
    cargando_ = false;
    ajustarColumnas();
}

void Grilla::RemoveAll()
{
    cargando_ = true;
    modelo_->vaciar();
    cargando_ = false;
}

void Grilla::eliminarFila(int fila)
{
    publicar();
    modelo_->eliminar(fila);
}

int Grilla::Rows() const { return modelo_->filas(); }

int Grilla::Row() const
{
    publicar();
    return Rows() == 0 ? -1 : tabla_->currentIndex().row();
}

void Grilla::setRow(int fila)
{
    if (fila < 0 || fila >= Rows()) return;
    publicar();
    int col = tabla_->currentIndex().column();
    if (col < 0 || tabla_->isColumnHidden(col)) {
        col = 0;
        while (col < Cols() - 1 && tabla_->isColumnHidden(col)) ++col;
    }
    moviendo_ = true;
    tabla_->setCurrentIndex(modelo_->index(fila, col));
    moviendo_ = false;
}

void Grilla::sinFila()
{
    // rows not yet shown would come in after, and the view's focus would make the first current
    publicar();
    moviendo_ = true;
    // set through the view, which so gives no row of its own when it takes the focus
    tabla_->setCurrentIndex(QModelIndex());
    tabla_->clearSelection();
    moviendo_ = false;
}

bool Grilla::eventFilter(QObject* o, QEvent* e)
{
    // A view taking the focus with no current row makes its first row current. In a list that
    // keeps the user's row by its key (a reload's rows in the middle of their fill, or his row
    // gone) that would be taken for his pick: the row stays none until he picks one himself.
    if (o == tabla_ && e->type() == QEvent::FocusIn && !columnasClave_.isEmpty() && !tabla_->currentIndex().isValid())
        sinFila();
    return QWidget::eventFilter(o, e);
}

void Grilla::notarElegida(int fila)
{
    if (columnasClave_.isEmpty() || fila < 0 || fila >= Rows()) return;
    QStringList clave;
    for (const QString& c : columnasClave_) clave << celda(fila, c);
    claveElegida_ = clave;
}

int Grilla::filaDeClave(const QStringList& clave) const
{
    QList<int> cols;
    for (const QString& c : columnasClave_) cols << indiceColumna(c);
    if (cols.contains(-1) || cols.size() != clave.size()) return -1;
    for (int r = 0; r < Rows(); ++r) {
        bool igual = true;
        for (int k = 0; k < cols.size() && igual; ++k) igual = celda(r, cols[k]) == clave[k];
        if (igual) return r;
    }
    return -1;
}

QString Grilla::celda(int fila, int col) const { return modelo_->celda(fila, col); }

void Grilla::setCelda(int fila, int col, const QString& v)
{
    modelo_->setCelda(fila, col, v);
    // a value written after the fill (a record saved from its form, a total worked out) shows
    // whole too, whatever the column's designed width
    if (col >= 0 && col < Cols()) programarAjuste();
}

QString Grilla::filaTexto(int fila) const
{
    QStringList l;
    for (int c = 0; c < Cols(); ++c) l << celda(fila, c);
    return l.join('\t');
}

// The rows arrive once the window is laid out: the box asks again for the room its widest row needs.
ComboLista::ComboLista(QWidget* parent) : QComboBox(parent) { setSizeAdjustPolicy(QComboBox::AdjustToContents); }

void ComboLista::definirColumnas(const QStringList& captions, int columnaVisible, int columnaValor)
{
    captions_ = captions;
    ocultas_ = QList<bool>(captions.size(), false);
    visible_ = columnaVisible >= 0 ? columnaVisible : (captions.size() > 1 ? 1 : 0);
    valor_ = columnaValor;
}

void ComboLista::ocultarColumna(int col, bool oculta)
{
    if (col >= 0 && col < ocultas_.size()) ocultas_[col] = oculta;
}

QString ComboLista::mostrado(const QStringList& celdas) const { return celdas.value(visible_); }

void ComboLista::AddItem(const QString& fila)
{
    QStringList celdas = fila.split('\t');
    addItem(mostrado(celdas), celdas);
    // the open list shows the visible columns side by side
    QStringList vis;
    for (int i = 0; i < celdas.size(); ++i)
        if (i >= ocultas_.size() || !ocultas_[i]) vis << celdas[i];
    setItemData(count() - 1, vis.join("   "), Qt::ToolTipRole);
}

void ComboLista::RemoveAll() { clear(); }

QString ComboLista::columna(int fila, int col) const
{
    if (fila < 0 || fila >= count()) return {};
    return itemData(fila).toStringList().value(col);
}

QString ComboLista::Value() const { return columna(currentIndex(), valor_); }

void ComboLista::setValue(const QString& v)
{
    for (int i = 0; i < count(); ++i)
        if (columna(i, valor_) == v) { setCurrentIndex(i); return; }
    setCurrentIndex(-1);
}

void ComboLista::setText(const QString& t)
{
    for (int i = 0; i < count(); ++i)
        if (itemText(i).compare(t, Qt::CaseInsensitive) == 0) { setCurrentIndex(i); return; }
    setCurrentIndex(-1);
    if (isEditable()) setEditText(t);
}

} // namespace ui

// ---- the row kept by its key (filarecordada.h) ----

namespace ui {

int buscarFila(const Grilla& grilla, const QString& columna, const QString& valor)
{
    const int c = grilla.indiceColumna(columna);
    if (c < 0) return -1;
    for (int r = 0; r < grilla.Rows(); ++r)
        if (grilla.celda(r, c) == valor) return r;
    return -1;
}

FilaRecordada::FilaRecordada(Grilla* grilla, QStringList columnas) : grilla_(grilla)
{
    if (!grilla_) return;
    if (grilla_->columnasClave_ != columnas) {
        grilla_->columnasClave_ = std::move(columnas);
        grilla_->claveElegida_.clear();
        grilla_->notarElegida(grilla_->Row());
    }
    ++grilla_->recargas_;
}

bool FilaRecordada::volver()
{
    if (hecho_ || !grilla_) return false;
    hecho_ = true;
    Grilla& g = *grilla_;
    bool vuelta = false;
    if (g.Rows() > 0) {
        if (!g.claveElegida_.isEmpty()) {
            // a row the user chose that is gone is not replaced by another he never chose
            const int fila = g.filaDeClave(g.claveElegida_);
            if (fila >= 0) g.setRow(fila);
            else g.sinFila();
            vuelta = fila >= 0;
        }
        else {
            // nothing chosen yet: the row shown chosen counts as the user's from now on
            if (g.Row() < 0) g.MoveFirst();
            g.notarElegida(g.Row());
        }
    }
    --g.recargas_;
    return vuelta;
}

} // namespace ui
