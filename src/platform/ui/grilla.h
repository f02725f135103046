#pragma once
// Grid and list-combo adapters with the operations the windows use: rows added as tab-joined
// text or as cells, columns by index or name, hidden, locked, check and drop-down columns,
// a caption line, the current row and a notification when it changes.
#include <QComboBox>
#include <QStringList>
#include <QWidget>
#include <functional>

class QLabel;
class QTableWidget;

namespace ui {

struct ColumnaGrilla {
    QString nombre;
    QString caption;   // empty: the name
    int ancho = 0;     // pixels; 0 leaves the default
    bool oculta = false;
    bool bloqueada = false;
    bool check = false;          // shown as a check box; reads "1" / "0"
    QStringList lista;           // drop-down choices
};

class Grilla : public QWidget {
public:
    explicit Grilla(QWidget* parent = nullptr);

    QTableWidget* tabla() const { return tabla_; }
    void definirColumnas(const QList<ColumnaGrilla>& cols);
    int Cols() const;
    // By name or caption, ignoring letter case; -1 when there is none.
    int indiceColumna(const QString& nombre) const;
    void ocultarColumna(const QString& nombre, bool oculta = true);
    void bloquearColumna(const QString& nombre, bool bloqueada = true);
    void setCaptionColumna(int col, const QString& caption);
    bool esCheck(int col) const { return col >= 0 && col < cols_.size() && cols_[col].check; }

    // Cells are read-only unless the grid is made editable (locked columns stay read-only).
    void setEditable(bool e);
    bool editable() const { return editable_; }

    void setCaption(const QString& c);
    QString Caption() const;

    // One row from text whose columns are separated by a tab; a value holding a tab cannot
    // be given this way: use agregarFila.
    void AddItem(const QString& fila);
    void agregarFila(const QStringList& celdas);
    void RemoveAll();
    void eliminarFila(int fila);
    int Rows() const;

    int Row() const;                // -1 when there is no row
    void setRow(int fila);
    void MoveFirst() { setRow(0); }
    void MoveLast() { setRow(Rows() - 1); }
    void MoveNext() { if (Row() + 1 < Rows()) setRow(Row() + 1); }
    void MovePrevious() { if (Row() > 0) setRow(Row() - 1); }

    QString celda(int fila, int col) const;
    QString celda(int fila, const QString& col) const { return celda(fila, indiceColumna(col)); }
    void setCelda(int fila, int col, const QString& v);
    void setCelda(int fila, const QString& col, const QString& v) { setCelda(fila, indiceColumna(col), v); }
    // The current row's cell.
    QString texto(const QString& col) const { return celda(Row(), col); }
    QString texto(int col) const { return celda(Row(), col); }
    void setTexto(const QString& col, const QString& v) { setCelda(Row(), col, v); }
    // A whole row as tab-joined text.
    QString filaTexto(int fila) const;

    // The current row changed (by the user or by the program).
    void alCambiarFila(std::function<void()> f) { cambioFila_.push_back(std::move(f)); }
    void alDobleClick(std::function<void()> f) { dobleClick_.push_back(std::move(f)); }
    // A cell was changed by the user (row, column).
    void alCambiarCelda(std::function<void(int, int)> f) { cambioCelda_.push_back(std::move(f)); }

private:
    void ponerCelda(int fila, int col, const QString& v);
    QLabel* caption_;
    QTableWidget* tabla_;
    QList<ColumnaGrilla> cols_;
    bool cargando_ = false;
    bool editable_ = false;
    std::vector<std::function<void()>> cambioFila_, dobleClick_;
    std::vector<std::function<void(int, int)>> cambioCelda_;
};

// A list combo of several columns: rows added as tab-joined text; it shows one column and its
// value is another (the first by default).
class ComboLista : public QComboBox {
public:
    explicit ComboLista(QWidget* parent = nullptr);
    void definirColumnas(const QStringList& captions, int columnaVisible = -1, int columnaValor = 0);
    void ocultarColumna(int col, bool oculta = true);
    void AddItem(const QString& fila);
    void RemoveAll();
    int Rows() const { return count(); }
    // The chosen row's value column ("" when none is chosen).
    QString Value() const;
    // Chooses the row with that value; none when no row has it.
    void setValue(const QString& v);
    QString Text() const { return currentText(); }
    // Chooses the row whose shown column is that text (letter case ignored); an editable combo
    // keeps the text even when no row matches.
    void setText(const QString& t);
    // A column of the chosen row, or of any row.
    QString columna(int col) const { return columna(currentIndex(), col); }
    QString columna(int fila, int col) const;
    int columnaVisible() const { return visible_; }

private:
    QString mostrado(const QStringList& celdas) const;
    QStringList captions_;
    QList<bool> ocultas_;
    int visible_ = 0, valor_ = 0;
};

} // namespace ui
