#pragma once
// What the customer query window and the customer list share: the SQL condition each builds
// from its filters, the cells of their grids and the mail address handed to the desktop.
#include "platform/db/conexion.h"
#include "platform/db/recordset.h"
#include <QStringList>
#include <QString>
#include <optional>

namespace condcli {

// The filters of the query window. A text filter is set when its text is not empty; its
// columns are searched for the trimmed text, which matches itself (quotes, %, _ included).
// A list filter holds the chosen code when its "Todos" box is unchecked.
struct FiltroConsulta {
    QString Nombre, Domicilio, Localidad, Telefono, Email, NroTarjeta, CUIT, Interfaces;
    std::optional<qint64> Codigo;
    std::optional<int> Iva, Prov, Estado, Vendedor, Imputacion, Zona, Tarjeta, CondiPago, Version, Despacho,
        Empresa;
};

// "(term) AND (term) ...", terms in the window's order; empty when no filter is set.
QString CondicionConsulta(const FiltroConsulta& f);

// The filters of the customer list.
struct FiltroLista {
    enum Comparacion { Igual = 0, MayorIgual = 1, MenorIgual = 2 };
    enum Abono { Abonados = 0, NoAbonados = 1, Todos = 2 };
    QString Nombre, Domicilio, Telefono;
    std::optional<qint64> Codigo;
    Comparacion ComparaCodigo = Igual;
    std::optional<int> Vendedor, Estado, Empresa;
    Abono TipoAbono = Todos;
};

QString CondicionLista(const FiltroLista& f);

// The customers whose name, invoicing name or licence holds texto (case folded as LIKE folds
// it; quotes, % and _ stand for themselves), written the way the backend's index of the three
// names serves it (a text of one or two letters is looked for in the names kept lowered). The
// same customers on either backend, index or not.
QString CondicionNombres(const QString& texto, bd::Motor motor);

// Where a page of the name search starts: after the last row of the page before. The customers
// with a name come first, by name and by code among equal names; those without one after them,
// by code.
struct PosicionNombres {
    bool sinNombre = false;   // the customers without a name are being read
    bool hay = false;         // a row was read in this part: the next one comes after it
    QString nombre;
    qint64 cod = 0;
};

// The SELECT of the next page of the name search (CondicionNombres) after `despues`: at most
// `filas` rows of code and the three names, in the order above, which the index on the name
// serves, so a page costs the rows it reads, not every customer the text finds.
QString PaginaNombres(const QString& texto, bd::Motor motor, const PosicionNombres& despues, int filas);
// Runs that page on c, the way its backend finds it soonest; the same rows as PaginaNombres.
// The next `tramo` names (on PostgreSQL five times as many, in an index that holds them
// lowered) are looked at in order before all the matches are read.
bd::RS LeerPaginaNombres(bd::Conexion& c, const QString& texto, const PosicionNombres& despues, int filas, int tramo = 10000);

// A customer code typed in a digits-only box: nothing when the box is empty (after trimming),
// ok=false when what it holds is not a whole number.
std::optional<qint64> CodigoTecleado(const QString& texto, bool* ok);

// "mailto:" and the stored address percent-encoded, so that no "?", "&" or line break in it
// can add a header, a body or an attachment to the message.
QString UrlCorreo(const QString& direccion);

// Cells of the customer grids, from a row of the display query: a NULL is an empty cell.
QString texto(const bd::Recordset& rs, const char* campo);
// "1" when the flag is set, else "0".
QString check(const bd::Recordset& rs, const char* campo);
// A date column: dd/MM/yyyy.
QString fecha(const bd::Recordset& rs, const char* campo);
// A date shown as text: dd/MM/yyyy, with HH:mm:ss when it has a time of day.
QString fechaHora(const bd::Recordset& rs, const char* campo);
// A row of a list combo from its cells: a tab inside a value would shift the columns after it.
QString FilaLista(const QStringList& celdas);

} // namespace condcli
