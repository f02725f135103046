#include "platform/db/migraciones.h"

// Balances, statements and the recomputation of the stored balances read a customer's
// pending receipts.
QEL_MIGRACION(7050, "pagospendientes: índice por cliente", R"(
CREATE INDEX IF NOT EXISTS ix_pagosp_cliente ON PagosPendientes (PagP_Cli);
)");
