#include "platform/db/migraciones.h"

// The renewal status each customer's installation reads: one row per customer.
QEL_MIGRACION(13050, "renoqel", R"(
CREATE TABLE RenoQel (
    RQ_Id {ID},
    RQ_Cliente INTEGER NOT NULL,
    RQ_Equipos {TEXTO},
    RQ_Renueva {FLAG},
    RQ_Texto {TEXTO},
    RQ_Hasta {FECHA},
    RQ_Saldo {MONEDA}
);
CREATE UNIQUE INDEX ux_renoqel_cliente ON RenoQel (RQ_Cliente);
)");

// Renewal requests the desk finished: a request is its name, its time on the server, its size
// and the hash of its bytes, so that a request fetched again, or by a second desk, is never
// recorded nor answered twice.
QEL_MIGRACION(13051, "renosolicitudes", R"(
CREATE TABLE RenoSolicitudes (
    Sol_Id {ID},
    Sol_Nombre {TEXTO} NOT NULL,
    Sol_FechaServidor {FECHA},
    Sol_Tamano INTEGER NOT NULL,
    Sol_Hash VARCHAR(64) NOT NULL,
    Sol_Cliente INTEGER,
    Sol_Resultado VARCHAR(1),
    Sol_FechaAlta {FECHA}
);
CREATE UNIQUE INDEX ux_renosolicitudes ON RenoSolicitudes (Sol_Hash, Sol_Tamano, Sol_Nombre, Sol_FechaServidor);
)");
