#include "platform/db/migraciones.h"

// Petty-cash movements: CC_EoS 1 entry, 2 exit; the amount is always positive.
QEL_MIGRACION(17001, "cajachica", R"(
CREATE TABLE CajaChica (
    CC_Id {ID},
    CC_Fecha {FECHA},
    CC_Cod SMALLINT,
    CC_EoS SMALLINT,
    CC_Importe {MONEDA},
    CC_User {TEXTO},
    CC_PC {TEXTO},
    CC_FechaIng {FECHA},
    CC_Detalle {TEXTO},
    CC_Comprobante {TEXTO}
);
CREATE INDEX ix_cajachica_cod_fecha ON CajaChica (CC_Cod, CC_Fecha);
)");
