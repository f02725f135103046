#pragma once
// A transaction whose COMMIT went out and whose answer was lost with the connection: the server
// may have stored it or not. What tells which is a read, on another connection, of the key the
// transaction wrote.
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace bd {

class Conexion;
struct Parametro;

// Reads, on the connection given, whether the transaction's write is stored: true stored,
// false not, nothing when the read failed.
using SiSeGrabo = std::function<std::optional<bool>(Conexion&)>;

// A check that runs sql, a count of the rows holding the key written, with its values ps: the
// write is stored when it finds one.
SiSeGrabo filaGrabada(const QString& sql, const QList<Parametro>& ps);
// A check that runs sql, a count of the rows as the transaction left them: the write is stored
// when it finds exactly cuantas (0: the rows it deleted are gone).
SiSeGrabo filasGrabadas(const QString& sql, const QList<Parametro>& ps, qint64 cuantas);

// How a commit tells whether it was stored when its answer is lost with the connection. Every
// commit states it: Conexion::confirmar and Transaccion::confirmar take a function, run only
// when the answer is lost (never while it arrives, never on SQLite), that returns one of
//  - a SiSeGrabo: the check of a key the transaction wrote (filaGrabada, marco::filaConClave);
//    an empty one when nothing a key tells was written this time;
//  - loAnotado: the checks registered inside the transaction with alPerderseLaRespuesta, by a
//    save that learnt its key while writing (at least one: none is the program's fault);
//  - sinClave(queVerificar): no key tells it, and the same work done again is refused or does
//    no harm; the save is told as of unknown outcome, with what the user should check ("si el
//    débito quedó borrado"), never as not stored.
//
//   if (!t.confirmar([&] { return marco::filaConClave("Pagos", "Pag_Id", id); })) ...
//   if (!t.confirmar([] { return bd::sinClave("si los recibos quedaron marcados"); })) ...
struct LoAnotado {};
inline constexpr LoAnotado loAnotado{};
struct SinClave {
    QString queVerificar;
};
inline SinClave sinClave(const QString& queVerificar = QString()) { return {queVerificar}; }

enum class ComoSeSabe { PorClave, PorLoAnotado, SinClave };

// A place of the program that commits: each is known from the program's start (the function
// given to confirmar makes one), with what happened at its commits whose answer was lost.
struct SitioDeConfirmacion {
    QString nombre;               // the function the commit is in, as the compiler names it
    ComoSeSabe como = ComoSeSabe::SinClave;
    bool delPrograma = false;     // in the program's library (not a test's own)
    std::atomic<int> perdidas{0};      // commits whose answer was lost
    std::atomic<int> guardadas{0};     // told stored by the check
    std::atomic<int> noGuardadas{0};   // told not stored by the check
    std::atomic<int> sinSaber{0};      // told of unknown outcome
    std::atomic<int> sinAnotar{0};     // loAnotado with no check registered
};
// Every place that commits, in the order they were found.
std::vector<SitioDeConfirmacion*> sitiosDeConfirmacion();

namespace detalle {
SitioDeConfirmacion* registrarSitio(const char* tipo, ComoSeSabe como, const void* donde);

// What the function given to confirmar returned, once run.
struct SiSePierde {
    SiSeGrabo chequeo;
    QString queVerificar;
    void tomar(SiSeGrabo c) { chequeo = std::move(c); }
    void tomar(LoAnotado) {}
    void tomar(SinClave s) { queVerificar = std::move(s.queVerificar); }
};

template <class F>
constexpr ComoSeSabe comoDe()
{
    using R = std::remove_cvref_t<std::invoke_result_t<const F&>>;
    static_assert(std::is_same_v<R, SiSeGrabo> || std::is_same_v<R, LoAnotado> || std::is_same_v<R, SinClave>,
                  "confirmar takes a function returning a SiSeGrabo, bd::loAnotado or bd::sinClave(...)");
    if constexpr (std::is_same_v<R, SiSeGrabo>) return ComoSeSabe::PorClave;
    else if constexpr (std::is_same_v<R, LoAnotado>) return ComoSeSabe::PorLoAnotado;
    else return ComoSeSabe::SinClave;
}

// One per function given to confirmar (each lambda is a type of its own): made as the program
// loads, so every place that commits is known before any runs.
template <class F>
struct Sitio {
    static inline const char ancla = 0;   // its address tells which loaded object holds the place
    static inline SitioDeConfirmacion* const lugar = registrarSitio(typeid(F).name(), comoDe<F>(), &ancla);
};
} // namespace detalle

struct Duda {
    QString cadena;
    int pid = 0;   // PostgreSQL: the server process that ran the transaction
    std::vector<SiSeGrabo> chequeos;
    // What the save that keeps the doubt noted of its write: the key, the number it took.
    qint64 clave = 0;
    int numero = 0;
    bool hay() const { return !chequeos.empty(); }
    // On a connection of its own: true when it was stored, false when not, nothing while it
    // cannot be told (the database out of reach, or the process that ran it still there).
    std::optional<bool> resolver() const;
    // resolver, and once it is told the doubt is gone (hay false; the notes stay to be read).
    std::optional<bool> preguntar();
};

} // namespace bd
