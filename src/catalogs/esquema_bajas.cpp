#include "platform/db/migraciones.h"

// The codes of catalog rows, companies, articles and accounts deleted while nothing named
// them. A save that still carries one of them (a record window opened before the delete) is
// refused instead of storing a row that the listings' joins would drop. A code that never had
// a row is not recorded: imported data may carry such codes.
QEL_MIGRACION(2050, "Bajas: códigos borrados", R"(
CREATE TABLE Bajas (
    Baja_Tabla {TEXTO} NOT NULL,
    Baja_Codigo BIGINT NOT NULL,
    PRIMARY KEY (Baja_Tabla, Baja_Codigo)
);
)");

// The name the row had, for the refusal of a save that still names it.
QEL_MIGRACION(2058, "Bajas: nombre de la fila borrada", R"(
ALTER TABLE Bajas ADD Baja_Nombre {TEXTO};
)");
