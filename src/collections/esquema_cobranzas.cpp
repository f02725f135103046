#include "platform/db/migraciones.h"

// Booked receipts. An electronic receipt number belongs to one receipt of its company: the
// index refuses a second one, so two workstations drawing the same number cannot both book it.
QEL_MIGRACION(7001, "pagos", R"(
CREATE TABLE Pagos (
    Pag_Id {ID},
    Pag_Fecha {FECHA},
    Pag_Cliente INTEGER,
    Pag_Recibo INTEGER,
    Pag_Tipo {TEXTO},
    Pag_Importe {MONEDA},
    Pag_Descuento {MONEDA},
    Pag_FPago INTEGER,
    Pag_FechaPago {FECHA},
    Pag_Empresa SMALLINT,
    Pag_FechaAlta {FECHA},
    Pag_Valores INTEGER,
    Pag_NRE INTEGER,
    Pag_LImpo {TEXTO},
    Pag_Lote INTEGER
);
CREATE INDEX ix_pagos_cliente ON Pagos (Pag_Cliente);
CREATE INDEX ix_pagos_recibo ON Pagos (Pag_Empresa, Pag_Recibo);
CREATE UNIQUE INDEX ux_pagos_nre ON Pagos (Pag_Empresa, Pag_NRE) WHERE Pag_NRE > 0;
)");

// Receipts of the daily collection batch awaiting validation.
QEL_MIGRACION(7002, "pagospendientes", R"(
CREATE TABLE PagosPendientes (
    PagP_Id {ID},
    PagP_Cli INTEGER,
    PagP_NroRec INTEGER,
    PagP_Presup {FLAG},
    PagP_FechaRec {FECHA},
    PagP_FechaPag {FECHA},
    PagP_Dto {MONEDA},
    PagP_Importe {MONEDA},
    PagP_FPago INTEGER,
    PagP_Empresa INTEGER,
    PagP_Valores INTEGER,
    PagP_Ok {FLAG},
    PagP_Auto {FLAG}
);
CREATE INDEX ix_pagosp_recibo ON PagosPendientes (PagP_Empresa, PagP_NroRec);
)");

// The highest receipt of the non-fiscal book.
QEL_MIGRACION(7090, "pagos: índice por tipo y recibo", R"(
CREATE INDEX ix_pagos_tipo_recibo ON Pagos (Pag_Tipo, Pag_Recibo);
)");
