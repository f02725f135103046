#include "platform/db/migraciones.h"

// Balances and account rows read a customer's pending receipts.
QEL_MIGRACION(7091, "pagos pendientes: índice del cliente", R"(
CREATE INDEX ix_pagospendientes_cli ON PagosPendientes (PagP_Cli);
)");
