#include "platform/ui/grilla.h"
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ui {

Grilla::Grilla(QWidget* parent) : QWidget(parent)
{
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    caption_ = new QLabel(this);
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setStyleSheet("QLabel { background: palette(dark); color: palette(bright-text); padding: 2px; }");
    caption_->hide();
    tabla_ = new QTableWidget(this);
    tabla_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabla_->setSelectionMode(QAbstractItemView::SingleSelection);
    tabla_->verticalHeader()->setDefaultSectionSize(20);
    tabla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->addWidget(caption_);
    l->addWidget(tabla_);
    QObject::connect(tabla_, &QTableWidget::currentCellChanged, this, [this](int r, int, int pr, int) {
        if (cargando_ || r == pr) return;
        for (auto& f : cambioFila_) f();
    });
    QObject::connect(tabla_, &QTableWidget::cellDoubleClicked, this, [this](int, int) {
        for (auto& f : dobleClick_) f();
    });
    QObject::connect(tabla_, &QTableWidget::cellChanged, this, [this](int r, int c) {
        if (cargando_) return;
        for (auto& f : cambioCelda_) f(r, c);
    });
}

void Grilla::definirColumnas(const QList<ColumnaGrilla>& cols)
{
    cols_ = cols;
    tabla_->setColumnCount(cols.size());
    QStringList caps;
    for (const auto& c : cols) caps << (c.caption.isEmpty() ? c.nombre : c.caption);
    tabla_->setHorizontalHeaderLabels(caps);
    for (int i = 0; i < cols.size(); ++i) {
        if (cols[i].ancho > 0) tabla_->setColumnWidth(i, cols[i].ancho);
        tabla_->setColumnHidden(i, cols[i].oculta);
    }
}

int Grilla::Cols() const { return tabla_->columnCount(); }

int Grilla::indiceColumna(const QString& nombre) const
{
    for (int i = 0; i < cols_.size(); ++i)
        if (cols_[i].nombre.compare(nombre, Qt::CaseInsensitive) == 0) return i;
    for (int i = 0; i < cols_.size(); ++i)
        if (cols_[i].caption.compare(nombre, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void Grilla::ocultarColumna(const QString& nombre, bool oculta)
{
    int i = indiceColumna(nombre);
    if (i < 0) return;
    cols_[i].oculta = oculta;
    tabla_->setColumnHidden(i, oculta);
}

void Grilla::bloquearColumna(const QString& nombre, bool b)
{
    int i = indiceColumna(nombre);
    if (i >= 0) cols_[i].bloqueada = b;
    for (int r = 0; r < Rows(); ++r) setCelda(r, i, celda(r, i));
}

void Grilla::setCaptionColumna(int col, const QString& caption)
{
    if (col < 0 || col >= cols_.size()) return;
    cols_[col].caption = caption;
    tabla_->setHorizontalHeaderItem(col, new QTableWidgetItem(caption));
}

void Grilla::setEditable(bool e)
{
    editable_ = e;
    tabla_->setEditTriggers(e ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                              : QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < Rows(); ++r)
        for (int c = 0; c < Cols(); ++c) setCelda(r, c, celda(r, c));
}

void Grilla::setCaption(const QString& c)
{
    caption_->setText(c);
    caption_->setVisible(!c.isEmpty());
}

QString Grilla::Caption() const { return caption_->text(); }

void Grilla::ponerCelda(int fila, int col, const QString& v)
{
    if (col < 0 || col >= Cols() || fila < 0 || fila >= Rows()) return;
    auto* it = tabla_->item(fila, col);
    if (!it) { it = new QTableWidgetItem; tabla_->setItem(fila, col, it); }
    const ColumnaGrilla* c = col < cols_.size() ? &cols_[col] : nullptr;
    Qt::ItemFlags fl = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (c && c->check) {
        QString t = v.trimmed().toLower();
        bool marcado = t == "1" || t == "-1" || t == "true" || t == "verdadero";
        it->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
        it->setData(Qt::UserRole, marcado ? "1" : "0");
        if (editable_ && !c->bloqueada) fl |= Qt::ItemIsUserCheckable;
    } else {
        it->setText(v);
        if (editable_ && (!c || !c->bloqueada)) fl |= Qt::ItemIsEditable;
    }
    it->setFlags(fl);
}

void Grilla::AddItem(const QString& fila) { agregarFila(fila.split('\t')); }

void Grilla::agregarFila(const QStringList& celdas)
{
    cargando_ = true;
    int r = tabla_->rowCount();
    tabla_->insertRow(r);
    for (int c = 0; c < Cols(); ++c) ponerCelda(r, c, celdas.value(c));
    cargando_ = false;
}

void Grilla::RemoveAll()
{
    cargando_ = true;
    tabla_->setRowCount(0);
    cargando_ = false;
}

void Grilla::eliminarFila(int fila)
{
    if (fila >= 0 && fila < Rows()) tabla_->removeRow(fila);
}

int Grilla::Rows() const { return tabla_->rowCount(); }
int Grilla::Row() const { return Rows() == 0 ? -1 : tabla_->currentRow(); }

void Grilla::setRow(int fila)
{
    if (fila < 0 || fila >= Rows()) return;
    int col = tabla_->currentColumn();
    if (col < 0 || tabla_->isColumnHidden(col)) {
        col = 0;
        while (col < Cols() - 1 && tabla_->isColumnHidden(col)) ++col;
    }
    tabla_->setCurrentCell(fila, col);
}

QString Grilla::celda(int fila, int col) const
{
    if (col < 0 || col >= Cols() || fila < 0 || fila >= Rows()) return {};
    auto* it = tabla_->item(fila, col);
    if (!it) return {};
    if (col < cols_.size() && cols_[col].check) return it->checkState() == Qt::Checked ? "1" : "0";
    return it->text();
}

void Grilla::setCelda(int fila, int col, const QString& v)
{
    cargando_ = true;
    ponerCelda(fila, col, v);
    cargando_ = false;
}

QString Grilla::filaTexto(int fila) const
{
    QStringList l;
    for (int c = 0; c < Cols(); ++c) l << celda(fila, c);
    return l.join('\t');
}

ComboLista::ComboLista(QWidget* parent) : QComboBox(parent) {}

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
