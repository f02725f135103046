/*
 * Stores petty-cash movements and works out balances from them with SQL built here. The writes
 * hand the object's fields to the shared ClaseDatos calls together with a column table: adding and
 * changing pad the texts first, and the update has a table of its own without the entry moment.
 * Reading gives either rows or balances, and the balances share one helper and one
 * entries-less-exits expression. The balances by movement date stop before a day and the list
 * starts on its first day, so the two add up without counting a movement twice.
 */
#include "purchases/clsCajaChica.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "shell/Todo.h"

namespace cajachica_ {
// a movement names its account by the account's code, not its key
const marco::Referencia cuenta{"CC_Cod", "Cuentas", "Cue_Cod", "La Cuenta"};
}

const marco::Tabla<clsCajaChica>& clsCajaChica::tabla()
{
    using cajachica_::cuenta;
    static const marco::Tabla<clsCajaChica> t{"CajaChica", "CC_Id", &clsCajaChica::Id, {
        {"CC_Fecha", &clsCajaChica::Fecha},
        {"CC_Cod", &clsCajaChica::Cod},
        {"CC_EoS", &clsCajaChica::EoS},
        {"CC_Importe", &clsCajaChica::Importe},
        {"CC_User", &clsCajaChica::User, LARGO_USER, marco::cortado},
        {"CC_PC", &clsCajaChica::PC, LARGO_PC, marco::cortado},
        {"CC_FechaIng", &clsCajaChica::FechaIng},
        {"CC_Detalle", &clsCajaChica::Detalle, LARGO_DETALLE, marco::cortado},
        {"CC_Comprobante", &clsCajaChica::Comprobante, LARGO_COMPROBANTE, marco::cortado}}, true, false, false, {cuenta}};
    return t;
}

// The update leaves the entry moment as the insert stored it.
const marco::Tabla<clsCajaChica>& clsCajaChica::tablaCambio()
{
    using cajachica_::cuenta;
    // A column added to tabla() has to be added here as well, or an update leaves it as it was in
    // the row.
    static const marco::Tabla<clsCajaChica> t{"CajaChica", "CC_Id", &clsCajaChica::Id, {
        {"CC_Fecha", &clsCajaChica::Fecha},
        {"CC_Cod", &clsCajaChica::Cod},
        {"CC_EoS", &clsCajaChica::EoS},
        {"CC_Importe", &clsCajaChica::Importe},
        {"CC_User", &clsCajaChica::User, clsCajaChica::LARGO_USER, marco::cortado},
        {"CC_PC", &clsCajaChica::PC, clsCajaChica::LARGO_PC, marco::cortado},
        {"CC_Detalle", &clsCajaChica::Detalle, clsCajaChica::LARGO_DETALLE, marco::cortado},
        {"CC_Comprobante", &clsCajaChica::Comprobante, clsCajaChica::LARGO_COMPROBANTE, marco::cortado}}, true, false, false, {cuenta}};
    return t;
}

// Pads the fields in place, so it has to run before the write reads them; a PC name of 8
// characters gains 42 blanks.
void clsCajaChica::completarTextos()
{
    User = CompletarDerecha(User, LARGO_USER);
    PC = CompletarDerecha(PC, LARGO_PC);
    Detalle = CompletarDerecha(Detalle, LARGO_DETALLE);
    Comprobante = CompletarDerecha(Comprobante, LARGO_COMPROBANTE);
}

bool clsCajaChica::addMovimiento()
{
    completarTextos();
    // whole seconds, so that both databases keep the same moment
    const QDateTime ahora = reloj::ahora();
    // 10:15:30.457 is kept as 10:15:30.000. Whatever the caller had put in FechaIng is replaced.
    FechaIng = ahora.addMSecs(-ahora.time().msec());
    return insertar(*this, tabla());
}

bool clsCajaChica::updateMovimiento()
{
    completarTextos();
    return actualizar(*this, tablaCambio());
}

bool clsCajaChica::deleteMovimiento() { return borrar(*this, tabla()); }

bd::RS clsCajaChica::getMovimiento(const QString& condicion, const QString& orden)
{
    return obtener(*this, tabla(), condicion, orden);
}

// With keys 3 and 7 both holding code 12, only key 3 comes out. The text is a bracketed subquery
// without an alias, so the query that uses it must give it one.
QString clsCajaChica::CuentasPorCodigo()
{
    // codes are typed by the user and may repeat: a join on the bare table would list and sum
    // a movement once per account that shares its code
    return "(SELECT Cue_Cod, Cue_Nombre FROM Cuentas cu WHERE cu.Cue_Id = "
           "(SELECT MIN(cd.Cue_Id) FROM Cuentas cd WHERE cd.Cue_Cod = cu.Cue_Cod))";
}

// Each sum has its own COALESCE: SUM over no rows is NULL, and a cash box with entries but no
// exits would otherwise have a NULL balance. Entries of 100 and 50 and an exit of 30 give 120; a
// row with any other CC_EoS counts in neither sum.
QString clsCajaChica::ExpresionSaldo()
{
    return "COALESCE(SUM(CASE WHEN CC_EoS = 1 THEN CC_Importe END),0)"
           " - COALESCE(SUM(CASE WHEN CC_EoS = 2 THEN CC_Importe END),0)";
}

bd::RS clsCajaChica::TraerMovimiento(const QDate& pDesde, const QDate& pHasta, const QString& condicion, const QString& orden)
{
    if (!conectado() || orden.trimmed().isEmpty()) return nullptr;
    // The upper bound is the day after pHasta, exclusive: up to 31/01 means before 01/02, so a
    // movement at 15:00 on the 31st is listed. The LEFT JOIN keeps movements whose code has no
    // account.
    QString sql = "SELECT CC_Id, CC_Fecha, CC_Cod, CC_EoS, CC_Importe, CC_Detalle\r\n"
                  ",COALESCE(Cue_Nombre, '') AS Cue_Nombre, cc_comprobante \r\n"
                  "FROM CajaChica\r\n"
                  "LEFT JOIN " + CuentasPorCodigo() + " Cuentas ON Cue_Cod = CC_Cod\r\n"
                  "WHERE CC_Fecha >= " + bd::Fecha(pDesde) + " AND CC_Fecha < " + bd::Fecha(pHasta.addDays(1)) + "\r\n";
    // Joined with a bare And, so a condition containing OR must bring its own parentheses.
    if (!condicion.trimmed().isEmpty()) sql += "And " + condicion + "\r\n";
    sql += "ORDER BY " + orden + "\r\n";
    return consultaONada(sql);
}

QString clsCajaChica::ExpresionIngreso() { return "COALESCE(CC_FechaIng, CC_Fecha)"; }

Moneda clsCajaChica::saldoDonde(const QString& condicion, bool* ok)
{
    // the sums always give a row: none means the read failed
    bd::RS rs = conectado() ? consultaONada("SELECT " + ExpresionSaldo() + "\r\nFROM CajaChica\r\nWHERE " + condicion) : nullptr;
    // ok may be null. Without it a failed read looks the same as a balance of zero.
    if (ok) *ok = rs != nullptr;
    return rs ? rs->campo(0).moneda() : Moneda();
}

// The day itself is left out: the balance before 01/03 ends with the last movement of February.
Moneda clsCajaChica::SaldoAnterior(const QDate& pFecha) { return saldoDonde("CC_Fecha < " + bd::Fecha(pFecha), nullptr); }

Moneda clsCajaChica::SaldoAnteriorCuenta(const QDate& pFecha, int pCod)
{
    return saldoDonde("CC_Fecha < " + bd::Fecha(pFecha) + " AND CC_Cod = " + QString::number(pCod), nullptr);
}

Moneda clsCajaChica::SaldoIngresadoAntes(const QDate& pFecha, bool* ok)
{
    return saldoDonde(ExpresionIngreso() + " < " + bd::Fecha(pFecha), ok);
}
