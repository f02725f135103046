#pragma once
// Exports of what a window shows or has queried: a grid to a tab-separated text file or to a
// ";"-separated file, a record set to a spreadsheet workbook (.xlsx). Files for outside readers
// are written in Windows-1252 with CR LF line ends. A grid export leaves the grid's current row
// where the user had it.
#include "platform/db/recordset.h"
#include <QList>
#include <QString>
#include <QDateTime>
#include <QVariant>
#include <functional>

namespace ui { class Grilla; }

// Data type of a grid column (the variant type codes the exports know).
enum class TipoDato : int {
    Integer = 2, Long = 3, Single = 4, Double = 5, Currency = 6, Date = 7, String = 8,
    Boolean = 11, Variant = 12, Byte = 17
};

// Declares the data types of a grid's columns, by position from 0. A column without a declared
// type is Boolean when it is a check column and text otherwise.
void FijarTiposColumnas(ui::Grilla& grilla, const QList<TipoDato>& tipos);
TipoDato TipoColumna(const ui::Grilla& grilla, int columna);

// A text a spreadsheet is to read as text whatever it holds: the leading apostrophe.
QString TextoDePlanilla(const QString& v);
// A cell as the grid exports write it: with the leading apostrophe when a spreadsheet would take
// it for a formula (it begins with =, +, -, @, a tab or a carriage return), unless it is a
// well-formed amount or number ("-1.234,56", "$ -5", "-$ 5,00"), which stays a number.
QString CeldaDePlanilla(const QString& v);

// Every column, hidden ones included, as "value"<TAB>, with a header line of captions. Currency
// in the regional currency format, dates dd/MM/yyyy. True when the file was written to the end.
bool GrillaATexto(ui::Grilla& grilla, const QString& ruta);
// The shown columns, ";"-separated, after an optional title line (written when it is not blank).
bool GrillaACSV(ui::Grilla& grilla, const QString& ruta, const QString& titulo);

// Field names in row 1, the records from the current one on from row 2, saved as a workbook at
// ruta. On success the caller's record set is released; on failure an error box captioned
// "Error" and false.
// The workbook carries the program's clock as its creation time, so equal rows give equal files.
bool ExportarExcel(bd::RS& rs, const QString& ruta);
// The program's clock of the exports (the system's unless fixed; an empty function restores it).
void FijarRelojExportar(std::function<QDateTime()> reloj);
QDateTime AhoraExportar();

// Rows and columns swapped: element (j, i) of the result is element (i, j) of matriz.
QList<QList<QVariant>> TransponerMatriz(const QList<QList<QVariant>>& matriz);
