#pragma once
// Copies a record set (what a window shows) into a scratch table for a report that reads it,
// and drops the table after the print. The table is a temporary table of the print's
// connection (SesionInformes): only this workstation's report run sees it, and two
// workstations printing the same report at once each print their own rows. A table still
// standing when the object goes is dropped then, and the connection goes back to the pool.
#include "platform/db/recordset.h"
#include <QString>

#include <QList>
#include <QSet>

namespace bd { class Conexion; }
namespace ui { class Grilla; }
class SesionInformes;

class clsImprimoGrillas {
public:
    clsImprimoGrillas();
    ~clsImprimoGrillas();
    clsImprimoGrillas(const clsImprimoGrillas&) = delete;
    clsImprimoGrillas& operator=(const clsImprimoGrillas&) = delete;

    // Drops the table if it exists and creates it from the first columnas fields of the
    // record set (column names without "%", " ", "/", "-" and "."). Text columns take any
    // length: ancho is kept for the callers' sake.
    bool AddTabla99(const QString& tabla, int columnas, const bd::RS& rs, long ancho);
    // Inserts every record; a record that cannot be copied is reported and the copy goes on.
    // False (after a message saying how many rows are missing) when any row was not copied.
    bool addCampos99(const QString& tabla, int columnas, const bd::RS& rs, long ancho);
    bool DelTabla(const QString& tabla);

    // How many rows the last addCampos99 copied.
    int copiadas() const { return copiadas_; }

private:
    static QString LimpioNombreCampo(const QString& nombre);
    bool validar(const QString& tabla, int columnas, const bd::RS& rs, const QString& titulo);
    bd::Conexion* conexion();
    SesionInformes* sesion_ = nullptr;
    bd::Conexion* cn_ = nullptr;
    int copiadas_ = 0;
    QSet<QString> tablas_;   // created here and not dropped yet, in lower case
};

// A record set of what a grid shows, for a report of the grid: one field per column, named by
// its caption, typed by the column's data type (2, 3 and 17 whole numbers, 4 and 5 decimals,
// 6 currency, 7 dates, 8 text, 11 yes/no: the codes of the grid's definitions); a column of
// any other type adds no field. Cells are read as es-AR text; a cell that does not read as its
// column's type keeps its text, so nothing the grid shows is lost.
bd::RS RecordsetDeGrilla(const ui::Grilla& grilla, const QList<int>& tiposColumnas);
