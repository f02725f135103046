#pragma once
// The rows behind a grid. Text rows keep their cells in one flat array; the rows of a record
// set are shown as they are, each cell read when the view or a caller asks for it, so a list
// of tens of thousands of rows costs no copy. A record-set row that is changed becomes a text
// row of its own.
#include "platform/db/recordset.h"
#include <QAbstractTableModel>
#include <QStringList>
#include <functional>
#include <vector>

namespace ui {

struct ColumnaGrilla {
    QString nombre;
    QString caption;   // empty: the name
    int ancho = 0;     // twips; 0 fits the column to its contents
    bool oculta = false;
    bool bloqueada = false;
    bool check = false;          // shown as a check box; reads "1" / "0"
    QStringList lista;           // drop-down choices
    // Filled from a record set: the field shown (empty: the field of the column's name, else
    // the field in the column's position) and how its value reads (empty: as text; a check
    // column reads "1" or "0").
    QString campo;
    std::function<QString(const bd::Valor&)> formato;
    // A cell worked out from the whole record-set row (a running balance, a name looked up);
    // it takes the place of the field and of its format.
    std::function<QString(const bd::Recordset&, int fila)> deFila;
    // Amounts: right-aligned. A column not declared so still right-aligns the cells that read
    // as shown money ("$ 1.234,56", "1234,50"); an alignment given here overrides both.
    bool moneda = false;
    Qt::Alignment alineacion = {};
    // An amount cell the user edits: what is pasted into it is read as any amount box reads
    // it; what is typed is left to the window.
    bool pegaImporte = false;
};

// A column that shows a record-set field under the column's own name, written as it reads or
// by the format given.
inline ColumnaGrilla columnaDeCampo(const QString& nombre, int ancho, const QString& campo,
                                    std::function<QString(const bd::Valor&)> formato = {})
{
    ColumnaGrilla c{nombre, nombre, ancho};
    c.campo = campo;
    c.formato = std::move(formato);
    return c;
}

class ModeloGrilla : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloGrilla(QObject* parent = nullptr);

    // Keeps the rows, cut or padded to the new columns.
    void setColumnas(const QList<ColumnaGrilla>& cols);
    const QList<ColumnaGrilla>& columnas() const { return cols_; }
    ColumnaGrilla& columna(int col) { return cols_[col]; }
    void setEditable(bool e) { editable_ = e; }

    // Every row stored, those the view has not been told of yet included.
    int filas() const { return int(filas_.size()); }
    // Rows are appended without telling the view; publicar tells it of them all at once.
    void agregar(const QStringList& celdas);
    bool hayPendientes() const { return publicadas_ < filas(); }
    void publicar();
    // All the record set's rows in place of the grid's; or only the rows listed, in that order.
    void cargar(const bd::RS& rs);
    void cargar(const bd::RS& rs, std::vector<qint32> filas);
    void vaciar();
    void eliminar(int fila);

    QString celda(int fila, int col) const;
    void setCelda(int fila, int col, const QString& v);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& i, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& i, const QVariant& v, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& i) const override;
    QVariant headerData(int seccion, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int seccion, Qt::Orientation o, const QVariant& v, int role = Qt::EditRole) override;

    // Where a cell's text sits: the column's alignment, else right for money, else left.
    Qt::Alignment alineacion(int fila, int col) const;

    // "1" for the texts a check cell takes as ticked, "0" for any other.
    static QString valorCheck(const QString& v);

signals:
    // The user changed a cell through the view.
    void celdaEditada(int fila, int col);

private:
    void enlazarCampos();
    QString deRecordset(int filaRs, int col) const;
    // The row's cells as text, turning a record-set row into a text row.
    QString* textoDeFila(int fila);

    QList<ColumnaGrilla> cols_;
    // >= 0: the record set's row; < 0: ~n, text row n of textos_
    std::vector<qint32> filas_;
    std::vector<QString> textos_;   // text rows, cols_.size() cells each
    bd::RS rs_;
    std::vector<int> campoDe_;      // the record set's field of each column, -1 none
    int publicadas_ = 0;
    bool editable_ = false;
};

} // namespace ui
