#pragma once
// The register of the prompt-payment discount runs: one row per billed month whose discount
// lines (article 20 of the recurring billing) were generated, with when, by whom and how many.
// The month is the one whose payments were analysed; the automatic billing of that month turns
// the lines into "Descuento PE" items.
#include "platform/db/conexion.h"
#include <QDate>
#include <QDateTime>
#include <optional>

namespace descuentos {

struct UltimoMes {
    bool ok = false;       // false: the register could not be read (error says why)
    bool hay = false;      // a month is recorded
    int Ano = 0;
    int Mes = 0;
    QString error;
};

// The month whose discount lines were recorded last. On the caller's connection, or on one
// of its own when none is given.
UltimoMes UltimoMesDescuento(bd::Conexion& cn);
UltimoMes UltimoMesDescuento();

// The date a month's generation was recorded: an invalid one when the month is not recorded,
// nothing when the register could not be read. *id, when given, receives the record's key (0
// when there is none): each generation records the month anew.
std::optional<QDateTime> MesGenerado(bd::Conexion& cn, int ano, int mes, qint64* id = nullptr);
// Inside the caller's transaction: the discount lines and the register are this
// workstation's until it ends (PostgreSQL: a lock every writer of them takes first; SQLite:
// the transaction's write lock holds them already).
bool TomarTurno(bd::Conexion& cn);
// Records the month (replacing its earlier record) inside the caller's transaction; *id, when
// given, receives the new record's key.
bool RegistrarMes(bd::Conexion& cn, int ano, int mes, int usuario, int cantidad, qint64* id = nullptr);
// Forgets the month recorded last (its lines were deleted).
bool OlvidarUltimo(bd::Conexion& cn);

// The invoice date of the automatic billing run of a billed month (its first day) when that
// run has started: an invalid date when it has not, nothing when it could not be read.
std::optional<QDateTime> FacturacionIniciada(bd::Conexion& cn, const QDate& periodo);

} // namespace descuentos
