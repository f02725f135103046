#include "platform/db/migraciones.h"

// The debtor lists sum each customer's vouchers, receipts and pending receipts up to a date.
// Indexes led by the customer and holding the columns those sums read let both databases
// group a table in index order, one customer after another, without a sort or a hash table
// that grows with the table. SQLite keeps the carried columns in the key; the server carries
// them as included columns, outside the ordering. Each new index begins with the customer, so
// it answers every search by customer the plain customer index answered: that one goes, and
// the writers keep one index on the customer per table, as before.
QEL_MIGRACION(11090, "deudores: índices de las sumas por cliente", R"(
--sqlite CREATE INDEX ix_ventas_cliente_fecha ON Ventas (FVen_Cliente, FVen_Fecha, FVen_Total, FVen_Empresa, FVen_Tipo);
--sqlite CREATE INDEX ix_pagos_cliente_fecha ON Pagos (Pag_Cliente, Pag_Fecha, Pag_Importe, Pag_Empresa, Pag_Tipo);
--sqlite CREATE INDEX ix_pagosp_cliente_fecha ON PagosPendientes (PagP_Cli, PagP_FechaRec, PagP_Importe, PagP_Empresa);
--pg CREATE INDEX ix_ventas_cliente_fecha ON Ventas (FVen_Cliente, FVen_Fecha) INCLUDE (FVen_Total, FVen_Empresa, FVen_Tipo);
--pg CREATE INDEX ix_pagos_cliente_fecha ON Pagos (Pag_Cliente, Pag_Fecha) INCLUDE (Pag_Importe, Pag_Empresa, Pag_Tipo);
--pg CREATE INDEX ix_pagosp_cliente_fecha ON PagosPendientes (PagP_Cli, PagP_FechaRec) INCLUDE (PagP_Importe, PagP_Empresa);
DROP INDEX ix_ventas_cliente;
DROP INDEX ix_pagos_cliente;
DROP INDEX ix_pagospendientes_cli;
)");
