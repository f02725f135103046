#include "platform/db/migraciones.h"

// Renewals of the customers' subscriptions; a customer's row with the largest Ren_Id is its
// current one. Ren_Vto is the paid-up month as MMYYYY.
QEL_MIGRACION(13001, "renovaciones", R"(
CREATE TABLE Renovaciones (
    Ren_Id {ID},
    Ren_Cli INTEGER,
    Ren_Fecha {FECHA},
    Ren_NroCli {TEXTO},
    Ren_Comentario {TEXTO},
    Ren_Meses INTEGER,
    Ren_FechaAlta {FECHA},
    Ren_FechaModi {FECHA},
    Ren_UserAlta INTEGER,
    Ren_UserModi INTEGER,
    Ren_Vto {TEXTO}
);
CREATE INDEX ix_renovaciones_cli ON Renovaciones (Ren_Cli);
)");
