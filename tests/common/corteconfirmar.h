#pragma once
// A save whose COMMIT meets its connection cut (PostgreSQL: tests/peers/relay.py between the
// workstation and the server): after the server stored it, its answer lost; or before the COMMIT
// reached the server. An SQLite COMMIT returns its outcome: nothing is cut there, and the save
// runs as it always does. Made before the windows and objects that save open; the workstation
// points at its server again when it ends.
#include "common/bdprueba.h"
#include "common/servidorcaido.h"
#include <memory>

namespace prueba {

// The ways a save's COMMIT meets its cut, for a table of cases: its answer lost after the
// server stored it (llega), or cut before it reached it; with caer, the server then out of
// reach, so that nobody can tell which until it is back.
struct Corte {
    const char* nombre;
    bool llega, caer;
};
inline constexpr Corte cortesDelCommit[] = {
    {"respuesta perdida", true, false},
    {"cortado antes", false, false},
    {"respuesta perdida y base caída", true, true},
    {"cortado antes y base caída", false, true},
};
// How the frame begins to tell a save whose outcome nobody could tell.
inline constexpr const char* textoSinSaber =
    "Se perdió la conexión con la base de datos al grabar y no se pudo saber si quedó grabado";

class CorteAlConfirmar {
public:
    CorteAlConfirmar() : cadena_(CadenaConexion)
    {
        if (!usaPostgres()) return;
        bd::pool::vaciar();
        relevo_ = std::make_unique<Relevo>(pgPuerto());
        CadenaConexion = relevo_->cadena(cadena_);
    }
    ~CorteAlConfirmar()
    {
        if (!relevo_) return;
        relevo_.reset();
        CadenaConexion = cadena_;
        bd::pool::vaciar();
    }
    CorteAlConfirmar(const CorteAlConfirmar&) = delete;
    CorteAlConfirmar& operator=(const CorteAlConfirmar&) = delete;

    bool corta() const { return relevo_ && relevo_->puerto > 0; }
    // The next COMMIT, or the next write outside a transaction (which commits as it runs):
    // reaches the server and its answer is lost (llega), or is cut before it reaches it; with
    // caer, the server is out of reach from that cut on, until volver.
    bool cortar(bool llega, bool caer = false)
    {
        return corta() && (!caer || relevo_->ordenar("caer")) && relevo_->ordenar(llega ? "respuesta" : "antes");
    }
    // The same for the next COMMIT only: a run whose writes outside a transaction come before
    // the transaction cut.
    bool cortarElCommit(bool llega, bool caer = false)
    {
        return corta() && (!caer || relevo_->ordenar("caer")) && relevo_->ordenar(llega ? "respuesta-commit" : "antes-commit");
    }
    // The next INSERT, UPDATE or DELETE, in a transaction or not: reaches the server, its
    // answer lost.
    bool cortarEscritura() { return corta() && relevo_->ordenar("escritura"); }
    bool volver() { return corta() && relevo_->ordenar("volver"); }
    // The queries sent to the server since the last count (each a round trip); -1 without a relay.
    int consultas() { return corta() ? relevo_->consultas() : -1; }
    // The COMMIT ordered was met and cut.
    bool cortado() { return corta() && relevo_->cortado(); }

private:
    QString cadena_;
    std::unique_ptr<Relevo> relevo_;
};

} // namespace prueba
