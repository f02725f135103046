/*
 * Keeps one renewal status row per customer: adds or rewrites it, deletes it, reads it, or blanks
 * it in bulk. An add first tries the insert; if the customer's row already exists, it finds that
 * row's key and goes on as an update. The bulk reset builds its own SQL and leaves the object's
 * properties alone.
 */
#include "renewals/clsRenoQel.h"
#include "platform/db/sqltexto.h"
#include <algorithm>

namespace clsrenoqel_ {
constexpr int LARGO_TEXTO = 3000;
}

const marco::Tabla<clsRenoQel>& clsRenoQel::tabla()
{
    static const marco::Tabla<clsRenoQel> t = [] {
        marco::Tabla<clsRenoQel> x{"RenoQel", "RQ_Id", &clsRenoQel::Id, {
            {"RQ_Cliente", &clsRenoQel::Cliente},
            {"RQ_Equipos", &clsRenoQel::Equipos, clsrenoqel_::LARGO_TEXTO, marco::cortado},
            {"RQ_Renueva", &clsRenoQel::Renueva},
            {"RQ_Texto", &clsRenoQel::Texto, clsrenoqel_::LARGO_TEXTO, marco::cortado},
            {"RQ_Hasta", &clsRenoQel::Hasta, marco::fechaVacia},
            {"RQ_Saldo", &clsRenoQel::Saldo},
        }};
        x.leerClave = true;
        x.duplicadaEnSilencio = true;
        return x;
    }();
    return t;
}

// Cuts the properties themselves, not just the stored copy, so after a save the object holds what
// was sent: a text of 3001 characters keeps its first 3000.
void clsRenoQel::cortarTextos()
{
    if (bd::caracteres(Texto) > clsrenoqel_::LARGO_TEXTO) Texto = bd::primeros(Texto, clsrenoqel_::LARGO_TEXTO);
    if (bd::caracteres(Equipos) > clsrenoqel_::LARGO_TEXTO) Equipos = bd::primeros(Equipos, clsrenoqel_::LARGO_TEXTO);
}

bool clsRenoQel::addRenoQel()
{
    cortarTextos();
    if (insertar(*this, tabla(), marco::Cajas::DosCajas)) return true;
    // Only a duplicate leads on to the rewrite; any other failure ends the add here.
    if (!ultimaFueDuplicada()) return false;
    // the customer has its row: the add rewrites it
    bool ok = false;
    // The update addresses its row by Id, which may still be 0 or belong to another row, so the
    // key is looked up by customer first.
    const QVariant id = conexion().valor("SELECT RQ_Id FROM RenoQel WHERE RQ_Cliente = ?", {bd::pEntero("RQ_Cliente", Cliente)}, &ok);
    // Covers both a failed lookup and a row that is no longer there.
    if (!ok || id.isNull()) {
        mostrarError("SELECT RQ_Id FROM RenoQel WHERE RQ_Cliente = " + QString::number(Cliente), marco::Cajas::DosCajas);
        return false;
    }
    Id = id.toInt();
    return updateRenoQel();
}

bool clsRenoQel::updateRenoQel()
{
    cortarTextos();
    return actualizar(*this, tabla(), marco::Cajas::DosBlancosSinSql);
}

bool clsRenoQel::deleteRenoQel() { return borrar(*this, tabla()); }

bd::RS clsRenoQel::getRenoQel(const QString& Condicion, const QString& orden)
{
    return obtener(*this, tabla(), Condicion, orden);
}

bool clsRenoQel::Reseteo(int Cliente) { return ReseteoSalvo(Cliente, {}); }

bool clsRenoQel::ReseteoSalvo(int Cliente, const QSet<int>& salvo)
{
    QString sql = "UPDATE RenoQel SET RQ_Equipos = '', RQ_Renueva = 0, RQ_Texto = '', RQ_Hasta = ?, RQ_Saldo = 0";
    // Parameters are bound by position: the date's mark comes first in the text, so the customer's
    // value must follow it.
    QList<bd::Parametro> ps{bd::pFecha("RQ_Hasta", FechaNula())};
    QStringList condiciones;
    if (Cliente > 0) {
        condiciones << "RQ_Cliente = ?";
        ps << bd::pEntero("RQ_Cliente", Cliente);
    }
    if (!salvo.isEmpty()) {
        QList<int> codigos(salvo.begin(), salvo.end());
        // A QSet has no fixed order; sorting makes the same set give the same text, so 7 and 3
        // become NOT IN (3,7).
        std::sort(codigos.begin(), codigos.end());
        QStringList lista;
        lista.reserve(codigos.size());
        for (int c : codigos) lista << QString::number(c);
        condiciones << "RQ_Cliente NOT IN (" + lista.join(',') + ")";
    }
    if (!condiciones.isEmpty()) sql += " WHERE " + condiciones.join(" AND ");
    return conexion().ejecutar(sql, ps);
}
