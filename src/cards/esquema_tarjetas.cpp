#include "platform/db/migraciones.h"

// Card debits; the debits of one presentation share a liquidation number.
QEL_MIGRACION(10001, "ventarjetas", R"(
CREATE TABLE VenTarjetas (
    VenT_Id {ID},
    VenT_Cliente INTEGER,
    VenT_Tarjeta INTEGER,
    VenT_Importe {MONEDA},
    VenT_Cobrada {FLAG},
    VenT_Fecha {FECHA},
    VenT_Empresa INTEGER,
    VenT_NroLiq INTEGER,
    VenT_NroTarj {TEXTO}
);
CREATE INDEX ix_ventarjetas_liq ON VenTarjetas (VenT_NroLiq);
CREATE INDEX ix_ventarjetas_cliente ON VenTarjetas (VenT_Cliente);
)");
