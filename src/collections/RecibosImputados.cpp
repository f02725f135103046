/*
 * Matches payments about to be booked against receipts already stored, and reads the customer and
 * company rows a booking run refers to. Leer counts the stored receipts by customer, day and
 * amount; Tomar then uses those counts up, so Leer must run first. Receipts written after Leer are
 * not counted, which lets two equal payments of one run both be booked.
 */
#include "collections/RecibosImputados.h"
#include "platform/db/conexion.h"
#include <QSet>
#include <algorithm>
#include <functional>

namespace {
// Codes to one statement.
constexpr int kLote = 400;

// The distinct codes in ascending order: two runs take shared rows in the same order.
QList<int> ordenados(const QList<int>& codigos)
{
    QList<int> r = QSet<int>(codigos.begin(), codigos.end()).values();
    std::sort(r.begin(), r.end());
    return r;
}

// The rows of tabla whose clave is among codigos, columnas read; f gets each row.
bool tomar(bd::Conexion& cn, const QString& columnas, const QString& tabla, const QString& clave, const QList<int>& codigos,
           const std::function<void(const bd::Recordset&)>& f)
{
    const QList<int> todos = ordenados(codigos);
    const bool pg = cn.motor() == bd::Motor::PostgreSQL;
    // 900 distinct codes make statements of 400, 400 and 100; an empty list runs none and
    // succeeds.
    for (qsizetype i = 0; i < todos.size(); i += kLote) {
        const QList<int> parte = todos.mid(i, kLote);
        QStringList marcas;
        QList<bd::Parametro> ps;
        for (int c : parte) {
            marcas << "?";
            ps << bd::pEntero(clave, c);
        }
        // On PostgreSQL the lock keeps these rows from being deleted until the transaction ends,
        // so it needs an open one.
        bd::RS rs = cn.consultar("SELECT " + columnas + " FROM " + tabla + " WHERE " + clave + " IN (" + marcas.join(',')
                                     + ") ORDER BY " + clave + (pg ? " FOR KEY SHARE" : ""),
                                 ps);
        if (!rs) return false;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) f(*rs);
    }
    return true;
}
} // namespace

bool RecibosImputados::Leer(bd::Conexion& cn, int formaPago, const QDate& desde, const QDate& hasta)
{
    libres_.clear();
    // The upper bound is midnight after hasta, so receipts with a time on that last day still
    // count.
    bd::RS rs = cn.consultar("SELECT Pag_Cliente, Pag_Fecha, Pag_Importe FROM Pagos "
                             "WHERE Pag_FPago = ? AND Pag_Fecha >= ? AND Pag_Fecha < ?",
                             {bd::pEntero("Pag_FPago", formaPago), bd::pFecha("Desde", desde.startOfDay()),
                              bd::pFecha("Hasta", hasta.addDays(1).startOfDay())});
    if (!rs) return false;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        ++libres_[{(*rs)[0].entero(), (*rs)[1].fecha().toJulianDay(), (*rs)[2].moneda().crudo()}];
    return true;
}

bool RecibosImputados::Tomar(int cliente, const QDate& fecha, Moneda importe)
{
    auto it = libres_.find({cliente, fecha.toJulianDay(), importe.crudo()});
    // With two equal receipts stored, two calls return true and the third false.
    if (it == libres_.end() || it->second == 0) return false;
    --it->second;
    return true;
}

bool TomarClientes(bd::Conexion& cn, const QList<int>& codigos, QHash<int, ClienteDelLote>* clientes)
{
    return tomar(cn, "Cli_Cod, Cli_Empresa", "Clientes", "Cli_Cod", codigos, [&](const bd::Recordset& rs) {
        ClienteDelLote c;
        // A null company stays unset, while a code without a row gets no entry at all.
        if (!rs[1].esNulo()) c.Empresa = rs[1].entero();
        clientes->insert(rs[0].entero(), c);
    });
}

bool TomarEmpresas(bd::Conexion& cn, const QList<int>& empresas)
{
    // A missing company is not reported: only a failed query gives false.
    return tomar(cn, "Emp_Id", "empresa", "Emp_Id", empresas, [](const bd::Recordset&) {});
}
