/*
 * Registers the steps that create the Usuarios and empresa tables; the words in braces stand for
 * column types and are not SQL themselves. A user inserted without flags starts active, with the
 * other flags off and type 2.
 */
#include "platform/db/migraciones.h"

// Passwords are kept as salted hashes, never in clear; the window still takes 10 characters.
QEL_MIGRACION(1001, "usuarios", R"(
CREATE TABLE Usuarios (
    User_Id {ID},
    User_Nombre {TEXTO},
    User_Pwd {TEXTO},
    User_Tipo SMALLINT NOT NULL DEFAULT 2,
    User_Fac {FLAG} NOT NULL DEFAULT 0,
    User_Cob {FLAG} NOT NULL DEFAULT 0,
    User_Activo {FLAG} NOT NULL DEFAULT 1,
    User_SopoSeg {FLAG} DEFAULT 0,
    User_SopoLumbra {FLAG} DEFAULT 0,
    User_SopoHard {FLAG} DEFAULT 0,
    User_Cobranza {FLAG} DEFAULT 0,
    User_Comer {FLAG} DEFAULT 0,
    User_Recep {FLAG} DEFAULT 0,
    User_Mail {TEXTO}
);
)");

// Emp_NRE cannot be null and starts at 0, so adding one to it yields a number from the first time.
QEL_MIGRACION(1002, "empresa", R"(
CREATE TABLE empresa (
    Emp_Id {ID},
    Emp_Nombre {TEXTO},
    Emp_Domicilio {TEXTO},
    Emp_Localidad {TEXTO},
    Emp_Prov INTEGER,
    Emp_CPA {TEXTO},
    Emp_CUIT {TEXTO},
    Emp_NRE INTEGER NOT NULL DEFAULT 0
);
)");
