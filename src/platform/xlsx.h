#pragma once
// A spreadsheet workbook (.xlsx) written cell by cell, one worksheet.
#include <QDateTime>
#include <QString>
#include <memory>

namespace xlsx {

class Libro {
public:
    explicit Libro(const QString& ruta);
    ~Libro();
    Libro(const Libro&) = delete;
    Libro& operator=(const Libro&) = delete;

    // Rows and columns from 0. Each returns false (and error() says why) when the cell is refused.
    bool texto(int fila, int col, const QString& v);
    bool numero(int fila, int col, double v);
    // Shown dd/mm/yyyy, or dd/mm/yyyy hh:mm:ss when it has a time.
    bool fecha(int fila, int col, const QDateTime& v);
    bool booleano(int fila, int col, bool v);
    bool anchoColumna(int col, double ancho);
    // The document's creation time (its properties); unset, the library takes the system's.
    bool creado(const QDateTime& cuando);

    // Writes the file; false when it could not be written. A workbook never closed is not written.
    bool cerrar();
    QString error() const { return error_; }

private:
    bool comprobar(int codigo);
    struct Datos;
    std::unique_ptr<Datos> d_;
    QString error_;
};

} // namespace xlsx
