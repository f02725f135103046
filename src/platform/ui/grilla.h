#pragma once
// Grid and list-combo adapters with the operations the windows use: rows added as tab-joined
// text, as cells or as a whole record set, columns by index or name, hidden, locked, check and
// drop-down columns, a caption line, the current row and a notification when it changes.
#include "platform/ui/modelogrilla.h"
#include <QComboBox>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <functional>

class QLabel;
class QTableView;

namespace ui {

class Grilla : public QWidget {
public:
    explicit Grilla(QWidget* parent = nullptr);

    // The view and its model, told of every row added so far.
    QTableView* tabla() const { publicar(); return tabla_; }
    ModeloGrilla* modelo() const { publicar(); return modelo_; }
    // Widths in twips become pixels at the screen's resolution. Whenever rows arrive every shown
    // column fits its caption and the texts of the rows in sight (and of a sample beyond), never
    // narrower than its width; rows scrolled into sight widen it again, so a value shown is whole.
    // A column the user sized by hand keeps his width.
    void definirColumnas(const QList<ColumnaGrilla>& cols);
    int Cols() const;
    // By name or caption, ignoring letter case; -1 when there is none.
    int indiceColumna(const QString& nombre) const;
    void ocultarColumna(const QString& nombre, bool oculta = true);
    void bloquearColumna(const QString& nombre, bool bloqueada = true);
    void setCaptionColumna(int col, const QString& caption);
    // Amount columns are right-aligned; an alignment of its own overrides that for a column.
    void columnaMoneda(const QString& nombre, bool moneda = true) { columnaMoneda(indiceColumna(nombre), moneda); }
    void columnaMoneda(int col, bool moneda = true);
    void alinearColumna(const QString& nombre, Qt::Alignment a);
    // Text pasted into the column's cells is read as an amount ("1.000" one thousand, "1000.81"
    // and "1.000,81" the same) before the window sees it; typing is left to the window.
    void pegarComoImporte(const QString& nombre);
    // Where the cell's text sits (the column's, when fila is -1).
    Qt::Alignment alineacion(int fila, int col) const { return modelo_->alineacion(fila, col); }
    // The header text of a column (its caption, else its name).
    QString captionColumna(int col) const;
    bool columnaOculta(int col) const;
    bool esCheck(int col) const { return col >= 0 && col < Cols() && modelo_->columnas()[col].check; }
    // Pixels of a twip width on this screen.
    int pixeles(int twips) const;
    // The width a column gets: at least its caption's, unless it is kept out of sight.
    int anchoConTitulo(int col, int ancho) const;

    // Cells are read-only unless the grid is made editable (locked columns stay read-only).
    void setEditable(bool e);
    bool editable() const { return editable_; }

    void setCaption(const QString& c);
    QString Caption() const;

    // One row from text whose columns are separated by a tab; a value holding a tab cannot
    // be given this way: use agregarFila.
    void AddItem(const QString& fila);
    void agregarFila(const QStringList& celdas);
    // Every row of the record set in place of the grid's rows, whatever its cursor; each
    // column shows the field its ColumnaGrilla names.
    void cargar(const bd::RS& rs);
    // Only those rows of the record set, in that order.
    void cargar(const bd::RS& rs, std::vector<qint32> filas);
    void RemoveAll();
    void eliminarFila(int fila);
    int Rows() const;

    int Row() const;                // -1 when there is no row
    void setRow(int fila);
    void MoveFirst() { setRow(0); }
    void MoveLast() { setRow(Rows() - 1); }
    void MoveNext() { if (Row() + 1 < Rows()) setRow(Row() + 1); }
    void MovePrevious() { if (Row() > 0) setRow(Row() - 1); }
    // No row is current; the rows stay.
    void sinFila();
    // The list is another one now (another customer's): the row chosen in the last one is
    // forgotten, and the next reload keeps the row it makes current (see FilaRecordada).
    void olvidarElegida() { claveElegida_.clear(); }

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

    // The rows added are in the view and the columns fit them now, not once the program is
    // back in the event loop: the window takes its size from them before it is seen.
    void asentar() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    friend class FilaRecordada;
    // Notes the row's key as the one the user chose (see FilaRecordada).
    void notarElegida(int fila);
    // The row whose key cells hold those values; -1 when none does.
    int filaDeClave(const QStringList& clave) const;

    // Tells the view of the rows added since the last time and fits the columns to them.
    void publicar() const;
    // Tells the view that the column's cells and header sit elsewhere now.
    void realinear(int col) const;
    void programarAjuste() const;
    void ajustarColumnas() const;
    // The width a column needs for its caption, its designed width and the rows measured.
    int anchoNecesario(int col) const;
    // Columns grow to the rows now in sight (never shrink as the user scrolls).
    void ensancharALaVista() const;
    void fijarAncho(int col, int ancho) const;

    QLabel* caption_;
    QTableView* tabla_;
    ModeloGrilla* modelo_;
    bool cargando_ = false;
    bool editable_ = false;
    mutable bool ajustePendiente_ = false;
    // The row the user chose, by the values of the key columns a FilaRecordada named; kept
    // while that row is not listed, and replaced only by another choice.
    QStringList columnasClave_, claveElegida_;
    int recargas_ = 0;        // FilaRecordada at work
    bool moviendo_ = false;   // the program moves the current row
    mutable bool vistaPendiente_ = false;
    mutable bool ventanaPendiente_ = false;
    mutable bool ajustando_ = false;
    bool arrastrando_ = false;
    QSet<int> anchoPropio_;
    std::vector<std::function<void()>> cambioFila_, dobleClick_;
    std::vector<std::function<void(int, int)>> cambioCelda_;
};

// A list combo of several columns: rows added as tab-joined text; it shows one column and its
// value is another (the first by default).
class ComboLista : public QComboBox {
public:
    explicit ComboLista(QWidget* parent = nullptr);
    // never squeezed below its widest row
    QSize minimumSizeHint() const override { return sizeHint(); }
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
