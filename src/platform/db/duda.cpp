/*
 * Settles whether a transaction was stored when the connection died before its COMMIT was
 * answered. A Conexion that lost the answer packs its connection string, server pid and checks
 * into a Duda, whose resolver opens a second connection, makes sure the old server process is gone
 * and runs the checks there. The result has three states: stored, not stored, or nothing while it
 * cannot be told, and in that last case the Duda is kept to be asked again. Apart from that, a
 * mutex-guarded registry holds the places that commit.
 */
#include "platform/db/duda.h"
#include "platform/db/conexion.h"
#include <cxxabi.h>
#include <dlfcn.h>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace bd {

bool Conexion::seGraboSinRespuesta()
{
    duda_ = {};
    if (!perdidaAlConfirmar_) return false;
    // the connection went with the answer: the database was lost under the save
    faltoLaBase_ = true;
    // The checks are copied, so chequeos_ stays as it was. With none registered, resolver gives
    // nothing and the outcome is left uncertain.
    Duda d{cadena_, pidConfirmando_, chequeos_};
    const std::optional<bool> guardada = d.resolver();
    if (!guardada) {
        incierta_ = true;
        duda_ = std::move(d);
        return false;
    }
    if (!*guardada) return false;
    // The write proved stored, so the traces of the lost connection are wiped and the caller sees
    // a normal success.
    error_ = {};
    estado_.clear();
    faltoLaBase_ = false;
    return true;
}

bool Conexion::seGraboLaEscritura(SiSeGrabo chequeo)
{
    if (!incierta_ || enTransaccion_) return false;
    // Lowered before asking; seGraboSinRespuesta raises it again if the new check cannot tell
    // either.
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

struct Sitios {
    std::mutex m;
    std::vector<std::unique_ptr<SitioDeConfirmacion>> todos;
};
Sitios& sitios()
{
    // Built on first use, because registrations run during static initialisation, whose order
    // across translation units is not fixed.
    static Sitios s;
    return s;
}

// The lambda's type as a reader finds it: "clsNegocios::CambioCli(int, int)::{lambda()#1}".
QString legible(const char* tipo)
{
    int estado = 0;
    char* d = abi::__cxa_demangle(tipo, nullptr, nullptr, &estado);
    const QString r = estado == 0 && d ? QString::fromUtf8(d) : QString::fromUtf8(tipo);
    // __cxa_demangle allocates with malloc; on failure d is null, which free accepts.
    std::free(d);
    return r;
}

// Whether the address is in the same loaded object as this library.
bool enEstaBiblioteca(const void* donde)
{
    Dl_info suyo{}, propio{};
    return dladdr(donde, &suyo) != 0 && dladdr(reinterpret_cast<const void*>(&sitiosDeConfirmacion), &propio) != 0
        && suyo.dli_fbase == propio.dli_fbase;
}
} // namespace

std::vector<SitioDeConfirmacion*> sitiosDeConfirmacion()
{
    Sitios& s = sitios();
    const std::lock_guard<std::mutex> l(s.m);
    std::vector<SitioDeConfirmacion*> r;
    // The pointers outlive the lock: each site has its own heap allocation, so growth of the
    // vector does not move it.
    for (const auto& p : s.todos) r.push_back(p.get());
    return r;
}

SitioDeConfirmacion* detalle::registrarSitio(const char* tipo, ComoSeSabe como, const void* donde)
{
    auto nuevo = std::make_unique<SitioDeConfirmacion>();
    nuevo->nombre = legible(tipo);
    nuevo->como = como;
    nuevo->delPrograma = enEstaBiblioteca(donde);
    Sitios& s = sitios();
    const std::lock_guard<std::mutex> l(s.m);
    s.todos.push_back(std::move(nuevo));
    return s.todos.back().get();
}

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
        // With cuantas 0, a count of 0 means stored and 2 means not stored.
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
        // Waits up to 10000 ms for the process to end. Its result is ignored: the count below
        // decides.
        c.consultar("SELECT pg_terminate_backend(pid, 10000) " + suyo, p);
        bool ok = false;
        const QVariant sigue = c.valor("SELECT COUNT(*) " + suyo, p, &ok);
        if (!ok || sigue.toInt() > 0) return std::nullopt;
    }
    bool guardada = true;
    for (const SiSeGrabo& f : chequeos) {
        const std::optional<bool> r = f(c);
        // A failed read outweighs earlier answers: false followed by nothing gives nothing, not
        // false.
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
