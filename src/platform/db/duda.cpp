#include "platform/db/duda.h"
#include "platform/db/conexion.h"

namespace bd {

bool Conexion::seGraboSinRespuesta()
{
    duda_ = {};
    if (!perdidaAlConfirmar_) return false;
    // the connection went with the answer: the database was lost under the save
    faltoLaBase_ = true;
    // the checks made only now, from what the save wrote
    for (const std::function<SiSeGrabo()>* armar : armados_)
        if (*armar) chequeos_.push_back((*armar)());
    armados_.clear();
    Duda d{cadena_, pidConfirmando_, chequeos_};
    const std::optional<bool> guardada = d.resolver();
    if (!guardada) {
        incierta_ = true;
        duda_ = std::move(d);
        return false;
    }
    if (!*guardada) return false;
    error_ = {};
    estado_.clear();
    faltoLaBase_ = false;
    return true;
}

bool Conexion::seGraboLaEscritura(SiSeGrabo chequeo)
{
    if (!incierta_ || enTransaccion_) return false;
    incierta_ = false;
    chequeos_.push_back(std::move(chequeo));
    const bool guardada = seGraboSinRespuesta();
    chequeos_.clear();
    return guardada;
}

namespace {

// The count sql reads, or nothing when the read failed.
std::optional<qint64> contar(Conexion& c, const QString& sql, const QList<Parametro>& ps)
{
    bool ok = false;
    const QVariant n = c.valor(sql, ps, &ok);
    if (!ok) return std::nullopt;
    return n.toLongLong();
}

} // namespace

SiSeGrabo filaGrabada(const QString& sql, const QList<Parametro>& ps)
{
    return [sql, ps](Conexion& c) -> std::optional<bool> {
        const std::optional<qint64> n = contar(c, sql, ps);
        if (!n) return std::nullopt;
        return *n > 0;
    };
}

SiSeGrabo filasGrabadas(const QString& sql, const QList<Parametro>& ps, qint64 cuantas)
{
    return [sql, ps, cuantas](Conexion& c) -> std::optional<bool> {
        const std::optional<qint64> n = contar(c, sql, ps);
        if (!n) return std::nullopt;
        return *n == cuantas;
    };
}

std::optional<bool> Duda::resolver() const
{
    if (!hay()) return std::nullopt;
    Conexion c(cadena);
    if (!c.abrir()) return std::nullopt;
    if (c.motor() == Motor::PostgreSQL && pid > 0) {
        // the process may still be inside the transaction (the COMMIT never reached it) or
        // finishing its COMMIT: ended now (it ends the COMMIT first), what it did is final
        const QList<Parametro> p{pEntero("pid", pid)};
        const QString suyo = "FROM pg_stat_activity WHERE pid = ? AND usename = current_user AND backend_type = 'client backend'";
        c.consultar("SELECT pg_terminate_backend(pid, 10000) " + suyo, p);
        bool ok = false;
        const QVariant sigue = c.valor("SELECT COUNT(*) " + suyo, p, &ok);
        if (!ok || sigue.toInt() > 0) return std::nullopt;
    }
    bool guardada = true;
    for (const SiSeGrabo& f : chequeos) {
        const std::optional<bool> r = f(c);
        if (!r) return std::nullopt;
        guardada = guardada && *r;
    }
    return guardada;
}

std::optional<bool> Duda::preguntar()
{
    const std::optional<bool> r = resolver();
    if (r) {
        chequeos.clear();
        pid = 0;
    }
    return r;
}

} // namespace bd
