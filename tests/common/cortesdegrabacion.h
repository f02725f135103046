#pragma once
// The ways a save meets its connection cut (PostgreSQL, through CorteAlConfirmar), for a table
// of cases that runs one save through each.
#include "common/corteconfirmar.h"
#include <QString>
#include <gtest/gtest.h>

namespace prueba {

struct CorteDeGrabacion {
    const char* nombre;
    bool llega;       // the server stored it
    bool caer;        // the server out of reach from the cut on, until volver
    bool escritura;   // a write's own answer cut inside the transaction, which goes with the connection
    // Orders this cut for the next save.
    bool ordenar(CorteAlConfirmar& c) const { return escritura ? c.cortarEscritura() : c.cortar(llega, caer); }
    // Stored with its answer lost and the server still there: the save can ask and tell it done.
    bool sabido() const { return llega && !caer; }
};

// The COMMIT's answer lost after the server stored it; the COMMIT cut before it reached the
// server; the answer lost with the server then out of reach; a write's answer lost inside.
inline constexpr CorteDeGrabacion kCortesDeGrabacion[] = {
    {"respuesta perdida", true, false, false},
    {"cortado antes", false, false, false},
    {"respuesta perdida y base caída", true, true, false},
    {"escritura cortada", false, false, true},
};

// The one box of a save not told done, c being its cut: with the server out of reach, that it
// cannot be known, ending with verificar, never that nothing was stored; a write's answer cut
// inside, the frame's words that nothing was stored; a COMMIT cut before, queNo's lines and the
// database's absence, ending with noSeGrabo.
inline ::testing::AssertionResult dichoSinHacer(const CorteDeGrabacion& c, const QString& dicho, const QString& queNo,
                                                const QString& verificar, const QString& noSeGrabo)
{
    bool ok;
    if (c.caer)
        ok = dicho.startsWith("Se perdió la conexión con la base de datos al grabar y no se pudo saber si quedó grabado")
            && dicho.endsWith(verificar) && !dicho.contains("No se grabó");
    else if (c.escritura)
        ok = dicho.startsWith("No se pudo llegar a la base de datos: no se grabó nada.\n");
    else
        ok = dicho.startsWith(queNo + "No se pudo llegar a la base de datos.") && dicho.endsWith(noSeGrabo);
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << c.nombre << ": " << dicho.toStdString();
}

} // namespace prueba
