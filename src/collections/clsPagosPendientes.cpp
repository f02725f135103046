/*
 * Keeps the receipts waiting in PagosPendientes: it stores and corrects them through the column
 * table, lists them with their customer and company, and deletes them by group, by key or all at
 * once. Ok separates the marked rows from the rest: addPago clears it, and LeoCG and CuantosCG
 * look only at rows where it is 1. The listings are built as SQL text from fixed lines plus the
 * caller's condition and order. Deletes by group or key share borrarPendientesDonde, which tells a
 * failed write from a row already gone.
 */
#include "collections/clsPagosPendientes.h"
#include "platform/db/sqltexto.h"
#include "shell/RespuestaPerdida.h"

namespace pendientes_consultas {
// Ends every line with a break, the last one too, so a WHERE or ORDER BY can be appended directly
// without running into the text before it.
QString lineas(std::initializer_list<QString> ls)
{
    QString s;
    for (const QString& l : ls) s += l + "\r\n";
    return s;
}

// The keyword is added only when there is something to follow it: "PagP_Ok = 1" with a blank order
// gives just the WHERE line. Both texts enter the SQL as they come, so callers pass them without
// the keyword.
QString condicionYOrden(const QString& condicion, const QString& orden)
{
    QString s;
    if (!condicion.trimmed().isEmpty()) s += "WHERE " + condicion + "\r\n";
    if (!orden.trimmed().isEmpty()) s += "ORDER BY " + orden + "\r\n";
    return s;
}
} // namespace pendientes_consultas

const marco::Tabla<clsPagosPendientes>& clsPagosPendientes::tabla()
{
    using C = clsPagosPendientes;
    static const marco::Tabla<C> t = [] {
        marco::Tabla<C> r{"PagosPendientes", "PagP_Id", &C::Id, {
            {"PagP_Cli", &C::Cli},
            {"PagP_NroRec", &C::NroRec},
            {"PagP_Presup", &C::Presup},
            {"PagP_FechaRec", &C::FechaRec, marco::fechaVacia},
            {"PagP_FechaPag", &C::FechaPag, marco::fechaVacia},
            {"PagP_Dto", &C::Dto},
            {"PagP_Importe", &C::Importe},
            {"PagP_FPago", &C::FPago},
            {"PagP_Empresa", &C::Empresa},
            {"PagP_Valores", &C::Valores},
            {"PagP_Ok", &C::Ok},
            {"PagP_Auto", &C::Auto, true}}};
        r.leerClave = true;
        r.referencias = {{"PagP_Empresa", "empresa", "Emp_Id", "La Empresa"}, marco::clienteDe("PagP_Cli")};
        return r;
    }();
    return t;
}

bool clsPagosPendientes::addPago()
{
    // A new receipt starts unmarked whatever the object held before, for instance after loading a
    // marked one, and so stays out of LeoCG.
    Ok = false;
    return insertar(*this, tabla());
}

bool clsPagosPendientes::updatePago(bool* hallada)
{
    // The counter of rows found gone is read before and after the update, and a change means this
    // row no longer exists. If it was 3 and a failed update leaves it at 3, hallada is true and
    // the failure has another cause; at 4, hallada is false.
    const int antes = marco::filasQueYaNoExisten();
    const bool ok = actualizar(*this, tabla());
    if (hallada) *hallada = ok || marco::filasQueYaNoExisten() == antes;
    return ok;
}

bool clsPagosPendientes::deletePago() { return borrar(*this, tabla()); }

bd::RS clsPagosPendientes::getPago(const QString& Condicion, const QString& orden)
{
    bd::RS rs = obtener(*this, tabla(), Condicion, orden);
    if (rs && rs->RecordCount() == 1) {
        // only the dates and Auto may be missing; any other empty column is a row the record
        // cannot stand for
        for (const auto& c : tabla().columnas)
            if (c.columna != "PagP_FechaRec" && c.columna != "PagP_FechaPag" && c.columna != "PagP_Auto" && rs->campo(c.columna).esNulo())
                return nullptr;
    }
    return rs;
}

// Both joins are inner, so a pending receipt whose customer or company row is missing does not
// appear.
bd::RS clsPagosPendientes::LeoPendientes(const QString& Condicion, const QString& orden)
{
    return consultaONada(pendientes_consultas::lineas({
                             "SELECT PagP_Cli, Cli_FacNombre, PagP_Presup, PagP_FechaRec, PagP_FechaPag",
                             ",PagP_Dto, PagP_Importe, PagP_FPago, PagP_Empresa, PagP_Valores, PagP_NroRec, PagP_Id, PagP_Ok, PagP_Auto",
                             ",Emp_Nombre, Cli_TipoIVA, Cli_CUIT",
                             "From PagosPendientes",
                             "INNER JOIN Clientes ON PagP_Cli = Cli_Cod",
                             "INNER JOIN Empresa ON PagP_Empresa = Emp_Id",
                         })
                         + pendientes_consultas::condicionYOrden(Condicion, orden));
}

// Counts groups, not receipts: marked rows with groups 5, 5 and 8 give 2. It is also 0 when LeoCG
// returns nothing.
int clsPagosPendientes::CuantosCG()
{
    bd::RS rs = LeoCG();
    return rs ? rs->RecordCount() : 0;
}

bd::RS clsPagosPendientes::LeoCG()
{
    return consultaONada("SELECT DISTINCT PagP_Valores FROM PagosPendientes WHERE PagP_Ok = 1 ORDER BY PagP_Valores");
}

// Unlike LeoCG, takes the groups of every pending row, marked or not, and in no fixed order.
bd::RS clsPagosPendientes::KRD2CG() { return consultaONada("Select distinct PagP_Valores FROM PagosPendientes"); }

// Has no condition: it empties the whole table, whatever the company or mark.
bool clsPagosPendientes::BorrarPendientes() { return conexion().ejecutar("DELETE FROM PagosPendientes"); }

// A zero group is refused before reaching the database, with no message; the same holds for a key
// of 0 or less in BorrarUnRecibo.
bool clsPagosPendientes::BorrarRecibo(int pNumValor) { return pNumValor != 0 && borrarPendientesDonde("PagP_Valores", pNumValor); }

bool clsPagosPendientes::BorrarUnRecibo(int pId) { return pId > 0 && borrarPendientesDonde("PagP_Id", pId); }

// The column name is given by the two callers as a fixed text; only the value varies.
bool clsPagosPendientes::borrarPendientesDonde(const char* columna, int valor)
{
    int filas = 0;
    if (!marco::borrarFilas(conexion(), "PagosPendientes", columna, valor, &filas)) {
        marco::decirFallaDeEscritura(conexion(), "No se eliminó el recibo.",
                                     "Vuelva a abrir el estado de cuenta del cliente para ver si el recibo sigue pendiente.");
        return false;
    }
    // confirmed (booked and taken off the pending list) or deleted by another workstation meanwhile
    if (filas == 0) marco::decirNegativa("El recibo ya no está pendiente: otro puesto lo confirmó o lo borró.");
    return filas > 0;
}

bd::RS clsPagosPendientes::ControlIngreso(const QDate& pDesde, const QDate& pHasta, int QueFecha, int pEmpresa, bool* ok)
{
    QString sql = pendientes_consultas::lineas({
        "SELECT PagP_NroRec, PagP_Cli, Cli_FacNombre, PagP_Importe",
        ",PagP_FechaRec, PagP_FechaPag, PagP_FPago, PagP_Auto",
        "FROM PagosPendientes",
        "INNER JOIN Clientes ON PagP_Cli = Cli_Cod",
    });
    // 1 filters by payment date; any other value filters by the receipt's date.
    const QString columna = QueFecha == 1 ? "PagP_FechaPag" : "PagP_FechaRec";
    // the receipt's moment counts the whole last day, to its last fraction of a second
    sql += "WHERE " + columna + (QueFecha == 2 ? " >= " + bd::Fecha(pDesde) + " AND " + columna + " < " + bd::Fecha(pHasta.addDays(1))
                                               : " BETWEEN " + bd::Fecha(pDesde) + " AND " + bd::Fecha(pHasta)) + "\r\n";
    // Zero or a negative number leaves the condition out and takes in all companies.
    if (pEmpresa > 0) sql += "AND PagP_Empresa  = " + QString::number(pEmpresa) + "\r\n";
    sql += "ORDER BY PagP_NroRec, PagP_FPago";
    // Set to false first, so that every early return counts as a failure; it turns true once the
    // query has run. An empty result therefore returns nothing with ok true, and a failed one
    // nothing with ok false.
    if (ok) *ok = false;
    if (!conectado()) return nullptr;
    bd::RS rs = conexion().consultar(sql);
    if (!rs) return nullptr;
    if (ok) *ok = true;
    if (rs->RecordCount() == 0) return nullptr;
    rs->MoveFirst();
    return rs;
}
