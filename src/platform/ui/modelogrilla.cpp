/*
 * Feeds a table view from two stores, rows read on demand out of a record set and rows of text
 * held here, and tells the view of added rows in batches. An entry of filas_ that is zero or more
 * is a record set row; a negative one is the complement of a row number in textos_, which holds
 * cells row after row, one per column. Rows from agregar wait until publicar announces them, and
 * publicadas_ is how many the view has been told of. Reads meet in celda, while a write first
 * turns a record set row into text.
 */
#include "platform/ui/modelogrilla.h"
#include "platform/moneda.h"

namespace ui {

ModeloGrilla::ModeloGrilla(QObject* parent) : QAbstractTableModel(parent) {}

void ModeloGrilla::setColumnas(const QList<ColumnaGrilla>& cols)
{
    beginResetModel();
    const size_t antes = size_t(cols_.size()), ahora = size_t(cols.size());
    if (antes == 0) {
        // rows added while there were no columns hold no cells yet
        qint32 n = 0;
        // Without columns agregar gives each row the same number, -1, so they are told apart here:
        // three such rows become -1, -2 and -3, text rows 0, 1 and 2.
        for (qint32& f : filas_)
            if (f < 0) f = ~n++;
        textos_.assign(size_t(n) * ahora, QString());
    } else if (antes != ahora) {
        // Text rows keep their numbers, so filas_ stays as it is; cells of dropped columns go and
        // new columns start empty. From 2 to 3 columns, the cell at 1 * 2 + 1 = 3 moves to 1 * 3 +
        // 1 = 4.
        std::vector<QString> t(textos_.size() / antes * ahora);
        for (size_t r = 0; r < textos_.size() / antes; ++r)
            for (size_t c = 0; c < std::min(antes, ahora); ++c) t[r * ahora + c] = std::move(textos_[r * antes + c]);
        textos_ = std::move(t);
    }
    cols_ = cols;
    for (size_t i = 0; i < textos_.size(); ++i)
        if (cols_[qsizetype(i % ahora)].check) textos_[i] = valorCheck(textos_[i]);
    enlazarCampos();
    // The reset makes the view read all rows again, so those still waiting count as announced.
    publicadas_ = filas();
    endResetModel();
}

QString ModeloGrilla::valorCheck(const QString& v)
{
    // " True " and "-1" give "1"; an empty text or any other gives "0".
    const QString t = v.trimmed().toLower();
    return t == "1" || t == "-1" || t == "true" || t == "verdadero" ? "1" : "0";
}

void ModeloGrilla::agregar(const QStringList& celdas)
{
    const qsizetype n = cols_.size();
    // The number is taken before the cells go in: with 3 columns and 6 texts stored, the new row
    // is text row 2, kept as -3.
    filas_.push_back(~qint32(textos_.size() / std::max<qsizetype>(n, 1)));
    if (n == 0) return;
    for (qsizetype c = 0; c < n; ++c) {
        // A short row is filled up with empty cells, and cells beyond the last column are dropped.
        QString v = c < celdas.size() ? celdas[c] : QString();
        textos_.push_back(cols_[c].check ? valorCheck(v) : std::move(v));
    }
}

void ModeloGrilla::publicar()
{
    if (!hayPendientes()) return;
    beginInsertRows({}, publicadas_, filas() - 1);
    // rowCount answers with publicadas_, so it must change between the begin and end calls. With
    // 10 announced and 15 held, rows 10 to 14 are inserted.
    publicadas_ = filas();
    endInsertRows();
}

void ModeloGrilla::enlazarCampos()
{
    campoDe_.assign(size_t(cols_.size()), -1);
    if (!rs_) return;
    const QStringList& campos = rs_->campos();
    for (int c = 0; c < cols_.size(); ++c) {
        const QString& nombre = cols_[c].campo.isEmpty() ? cols_[c].nombre : cols_[c].campo;
        int i = -1;
        for (int k = 0; k < campos.size() && i < 0; ++k)
            if (campos[k].compare(nombre, Qt::CaseInsensitive) == 0) i = k;
        // Falling back on position is for columns that name no field; a named field that is not
        // found stays at -1 and its cells are empty.
        if (i < 0 && cols_[c].campo.isEmpty() && c < campos.size()) i = c;
        campoDe_[size_t(c)] = i;
    }
}

void ModeloGrilla::cargar(const bd::RS& rs)
{
    const int n = rs ? rs->RecordCount() : 0;
    std::vector<qint32> filas(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) filas[size_t(r)] = r;
    cargar(rs, std::move(filas));
}

void ModeloGrilla::cargar(const bd::RS& rs, std::vector<qint32> cuales)
{
    beginResetModel();
    textos_.clear();
    rs_ = rs;
    enlazarCampos();
    // a row the record set does not hold is left out
    const qint32 n = rs_ ? rs_->RecordCount() : 0;
    // With no record set n is 0 and all rows go, so an entry of zero or more implies that rs_ is
    // set, as deRecordset needs. A row listed twice stays twice.
    std::erase_if(cuales, [n](qint32 f) { return f < 0 || f >= n; });
    filas_ = std::move(cuales);
    publicadas_ = filas();
    endResetModel();
}

void ModeloGrilla::vaciar()
{
    beginResetModel();
    filas_.clear();
    textos_.clear();
    rs_.reset();
    campoDe_.clear();
    publicadas_ = 0;
    endResetModel();
}

void ModeloGrilla::eliminar(int fila)
{
    if (fila < 0 || fila >= filas()) return;
    // Waiting rows are announced first, as the view can't be told of the removal of a row it
    // doesn't know.
    publicar();
    beginRemoveRows({}, fila, fila);
    // The row's texts stay in textos_, because taking them out would shift the numbers other rows
    // hold.
    filas_.erase(filas_.begin() + fila);
    publicadas_ = filas();
    endRemoveRows();
}

QString ModeloGrilla::deRecordset(int filaRs, int col) const
{
    // The column's own function over the whole record goes first, then its format, then the check
    // value. A check column using either function must yield "1" to appear ticked.
    if (cols_[col].deFila) return cols_[col].deFila(*rs_, filaRs);
    const int campo = size_t(col) < campoDe_.size() ? campoDe_[size_t(col)] : -1;
    if (campo < 0) return {};
    const bd::Valor v = rs_->en(filaRs, campo);
    const ColumnaGrilla& c = cols_[col];
    if (c.formato) return c.formato(v);
    if (c.check) return v.booleano() ? "1" : "0";
    return v.texto();
}

QString ModeloGrilla::celda(int fila, int col) const
{
    if (fila < 0 || fila >= filas() || col < 0 || col >= cols_.size()) return {};
    const qint32 f = filas_[size_t(fila)];
    if (f >= 0) return deRecordset(f, col);
    // An entry of -3 is text row 2; with 3 columns, its column 1 is at 2 * 3 + 1 = 7.
    return textos_[size_t(~f) * size_t(cols_.size()) + size_t(col)];
}

QString* ModeloGrilla::textoDeFila(int fila)
{
    // Copies a record set row into textos_ at its first write and points its entry there; the
    // record set is left untouched. The caller ensures a valid row and at least one column. The
    // pointer returned holds until textos_ next grows.
    qint32& f = filas_[size_t(fila)];
    const size_t n = size_t(cols_.size());
    if (f >= 0) {
        const qint32 nueva = ~qint32(textos_.size() / n);
        for (int c = 0; c < cols_.size(); ++c) textos_.push_back(deRecordset(f, c));
        f = nueva;
    }
    return &textos_[size_t(~f) * n];
}

void ModeloGrilla::setCelda(int fila, int col, const QString& v)
{
    if (fila < 0 || fila >= filas() || col < 0 || col >= cols_.size()) return;
    textoDeFila(fila)[col] = cols_[col].check ? valorCheck(v) : v;
    // A row still waiting has no index in the view yet; its new text is read when it is announced.
    if (fila < publicadas_) emit dataChanged(index(fila, col), index(fila, col));
}

int ModeloGrilla::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : publicadas_; }
int ModeloGrilla::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(cols_.size()); }

QVariant ModeloGrilla::data(const QModelIndex& i, int role) const
{
    if (!i.isValid()) return {};
    const bool check = cols_[i.column()].check;
    switch (role) {
    case Qt::DisplayRole:
        // A check cell gives no text, so just its box is drawn.
        return check ? QVariant() : QVariant(celda(i.row(), i.column()));
    case Qt::EditRole:
        return celda(i.row(), i.column());
    case Qt::TextAlignmentRole:
        return check ? QVariant() : QVariant(int(alineacion(i.row(), i.column())));
    case Qt::CheckStateRole:
        if (check) return celda(i.row(), i.column()) == "1" ? Qt::Checked : Qt::Unchecked;
        return {};
    default:
        return {};
    }
}

bool ModeloGrilla::setData(const QModelIndex& i, const QVariant& v, int role)
{
    if (!i.isValid() || !(flags(i) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))) return false;
    QString t;
    if (role == Qt::CheckStateRole) t = v.toInt() == Qt::Checked ? "1" : "0";
    else if (role == Qt::EditRole) t = v.toString();
    else return false;
    // An unchanged value counts as accepted but raises no celdaEditada. That signal comes from
    // here and not from setCelda, so values the program writes are not reported as the user's
    // edits.
    if (t == celda(i.row(), i.column())) return true;
    setCelda(i.row(), i.column(), t);
    emit celdaEditada(i.row(), i.column());
    return true;
}

Qt::ItemFlags ModeloGrilla::flags(const QModelIndex& i) const
{
    if (!i.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const ColumnaGrilla& c = cols_[i.column()];
    if (editable_ && !c.bloqueada) f |= c.check ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

Qt::Alignment ModeloGrilla::alineacion(int fila, int col) const
{
    if (col < 0 || col >= cols_.size()) return Qt::AlignLeft | Qt::AlignVCenter;
    const ColumnaGrilla& c = cols_[col];
    Qt::Alignment h = c.alineacion & Qt::AlignHorizontal_Mask;
    // The column's own alignment wins, then its amount flag, then the cell's text; with fila at -1
    // no text is looked at.
    if (!h) {
        bool dinero = c.moneda;
        if (!dinero && fila >= 0 && fila < filas()) {
            const QString t = celda(fila, col).trimmed();
            // an amount as shown, with its "$" or its decimal comma; a bare whole number may be a code
            if (t.contains('$') || t.contains(',')) Moneda::leer(t, &dinero);
        }
        h = dinero ? Qt::AlignRight : Qt::AlignLeft;
    }
    return h | Qt::AlignVCenter;
}

QVariant ModeloGrilla::headerData(int seccion, Qt::Orientation o, int role) const
{
    // The header is aligned here just when the column itself settles it; amounts recognised cell
    // by cell leave it at the default.
    if (o == Qt::Horizontal && role == Qt::TextAlignmentRole && seccion >= 0 && seccion < cols_.size()
        && (cols_[seccion].moneda || (cols_[seccion].alineacion & Qt::AlignHorizontal_Mask)))
        return int(alineacion(-1, seccion));
    if (o == Qt::Horizontal && role == Qt::DisplayRole && seccion >= 0 && seccion < cols_.size())
        return cols_[seccion].caption.isEmpty() ? cols_[seccion].nombre : cols_[seccion].caption;
    return QAbstractTableModel::headerData(seccion, o, role);
}

bool ModeloGrilla::setHeaderData(int seccion, Qt::Orientation o, const QVariant& v, int role)
{
    if (o != Qt::Horizontal || role != Qt::EditRole || seccion < 0 || seccion >= cols_.size()) return false;
    cols_[seccion].caption = v.toString();
    emit headerDataChanged(o, seccion, seccion);
    return true;
}

} // namespace ui
