/*
 * Stores and reads the rows of one run in two work tables that several runs may share. The base
 * class draws a random key at construction and puts it into the statements it builds; the derived
 * classes add a column map and pass it to the shared insert and load code. getDeuda and CanFac go
 * through consultaVigilada, so their failures can be asked for afterwards, whereas Vaciar reports
 * only through its return value.
 */
#include "renewals/clsDeuda.h"
#include <QUuid>

CorridaDeuda::CorridaDeuda(const char* tabla, const char* colCorrida)
    : corrida_(QUuid::createUuid().toString(QUuid::WithoutBraces)), tabla_(tabla), colCorrida_(colCorrida) {}

// Works on a connection the caller owns, which must outlive this object because the destructor
// still uses it.
CorridaDeuda::CorridaDeuda(bd::Conexion& prestada, const char* tabla, const char* colCorrida)
    : ConsultaVigilada(prestada), corrida_(QUuid::createUuid().toString(QUuid::WithoutBraces)), tabla_(tabla),
      colCorrida_(colCorrida) {}

// Inside an open transaction the delete would become part of the caller's work, so it is skipped
// and the rows stay; the same holds on a closed connection. A failed delete goes unreported here.
CorridaDeuda::~CorridaDeuda()
{
    // nobody else knows the key, so the rows would only pile up
    if (conectado() && !conexion().enTransaccion()) Vaciar();
}

bd::Parametro CorridaDeuda::parametroCorrida() const { return bd::pTexto(colCorrida_, 40, corrida_); }

bool CorridaDeuda::Vaciar()
{
    return conexion().ejecutar("DELETE FROM " + tabla_ + " WHERE " + colCorrida_ + " = ?", {parametroCorrida()});
}

QString CorridaDeuda::textoDeLaCorrida(const QString& condicion, const QString& orden) const
{
    QString sql = "SELECT * FROM " + tabla_ + " WHERE " + colCorrida_ + " = ?";
    // The brackets keep an OR in the condition from reaching other runs' rows. The text is pasted
    // into the SQL as it stands, and getDeuda binds the run key alone, so it can't bring a
    // placeholder of its own.
    if (!condicion.trimmed().isEmpty()) sql += " AND (" + condicion + ")";
    if (!orden.trimmed().isEmpty()) sql += " ORDER BY " + orden;
    return sql;
}

// ---- clsDeuda ----

clsDeuda::clsDeuda() : CorridaDeuda("Deuda", "Deu_Corrida") {}
clsDeuda::clsDeuda(bd::Conexion& prestada) : CorridaDeuda(prestada, "Deuda", "Deu_Corrida") {}

const marco::Tabla<clsDeuda>& clsDeuda::tabla()
{
    // The run key is mapped like any other column, which is how each inserted row gets it. The
    // numbers are text lengths; 40 leaves room for the 36 characters of the key.
    static const marco::Tabla<clsDeuda> t{"Deuda", "Deu_Id", &clsDeuda::Id, {
        {"Deu_Corrida", &clsDeuda::corrida_, 40},
        {"Deu_Cliente", &clsDeuda::Cliente},
        {"Deu_Tipo", &clsDeuda::Tipo, 1},
        {"Deu_Nro", &clsDeuda::Nro},
        {"Deu_Importe", &clsDeuda::Importe},
        {"Deu_Saldo", &clsDeuda::Saldo},
        {"Deu_Anterior", &clsDeuda::Anterior},
        {"Deu_Fecha", &clsDeuda::Fecha}}};
    return t;
}

bool clsDeuda::addDeuda() { return insertarEnTransaccion(*this, tabla()); }

bd::RS clsDeuda::getDeuda(const QString& condicion, const QString& orden)
{
    bd::RS rs = consultaVigilada(textoDeLaCorrida(condicion, orden), {parametroCorrida()});
    lecturaTerminada(tabla().nombre, rs != nullptr);
    if (!rs || rs->RecordCount() == 0) return nullptr;
    // Only a single match overwrites the object's properties; with several rows they keep their
    // earlier values and the caller reads the recordset.
    if (rs->RecordCount() == 1) cargar(*this, tabla(), *rs);
    return rs;
}

// Lets the database count instead of fetching rows. It covers the whole run, whatever condition an
// earlier getDeuda used.
int clsDeuda::CanFac()
{
    bd::RS rs = consultaVigilada("SELECT COUNT(Deu_Id) AS Cuantas FROM Deuda WHERE Deu_Corrida = ?", {parametroCorrida()});
    if (!rs || rs->RecordCount() == 0) return 0;
    return rs->campo("Cuantas").entero();
}

// ---- clsDeuda2 ----

clsDeuda2::clsDeuda2() : CorridaDeuda("Deuda2", "D2_Corrida") {}
clsDeuda2::clsDeuda2(bd::Conexion& prestada) : CorridaDeuda(prestada, "Deuda2", "D2_Corrida") {}

const marco::Tabla<clsDeuda2>& clsDeuda2::tabla()
{
    // The same scheme as the map of clsDeuda: the key column must stay in it, or new rows would be
    // invisible to this run's own reads and deletes.
    static const marco::Tabla<clsDeuda2> t{"Deuda2", "D2_Id", &clsDeuda2::Id, {
        {"D2_Corrida", &clsDeuda2::corrida_, 40},
        {"D2_Cli", &clsDeuda2::Cli},
        {"D2_SaldoIni", &clsDeuda2::SaldoIni},
        {"D2_SaldoFin", &clsDeuda2::SaldoFin}}};
    return t;
}

bool clsDeuda2::addDeuda() { return insertarEnTransaccion(*this, tabla()); }

bd::RS clsDeuda2::getDeuda(const QString& condicion, const QString& orden)
{
    bd::RS rs = consultaVigilada(textoDeLaCorrida(condicion, orden), {parametroCorrida()});
    lecturaTerminada(tabla().nombre, rs != nullptr);
    // Failure and no match both end in nullptr, but only failure leaves UltimaFallo() true, so ask
    // it before the next query resets it.
    if (!rs || rs->RecordCount() == 0) return nullptr;
    if (rs->RecordCount() == 1) cargar(*this, tabla(), *rs);
    return rs;
}
