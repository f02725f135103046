#include "platform/db/migraciones.h"

// Voucher headers. Amounts are kept with four decimals; the issuing code stores them rounded
// to cents. FVen_CAE stays empty (not NULL) until the voucher is authorised.
QEL_MIGRACION(4001, "ventas", R"(
CREATE TABLE Ventas (
    FVen_Id {ID},
    FVen_Tipo {TEXTO},
    FVen_Nro INTEGER,
    FVen_Fecha {FECHA},
    FVen_Cliente INTEGER,
    FVen_CondiPago INTEGER,
    FVen_RazSocial {TEXTO},
    FVen_CUIT {TEXTO},
    FVen_SitIva INTEGER,
    FVen_Imputacion INTEGER,
    FVen_Vendedor INTEGER,
    FVen_BaseImponible {MONEDA},
    FVen_TasaIva {DOBLE},
    FVen_Iva {MONEDA},
    FVen_Total {MONEDA},
    FVen_Automatica {FLAG},
    FVen_Impresa {FLAG},
    FVen_Leyenda {TEXTO},
    FVen_Banelco {TEXTO},
    FVen_Saldo {MONEDA},
    FVen_Empresa SMALLINT,
    FVen_SaldoCli {MONEDA},
    FVen_RapiP {TEXTO},
    FVen_CAE {TEXTO},
    FVen_CAEVto {FECHA},
    FVen_BanelcoCB {TEXTO},
    FVen_BanelcoNW {TEXTO},
    FVen_RapiPNW {TEXTO},
    FVen_Anexo {FLAG},
    FVen_Impresa2 {FLAG},
    FVen_PV SMALLINT,
    FVen_AFIPCB {TEXTO},
    FVen_AFIPNW {TEXTO}
);
CREATE INDEX ix_ventas_cliente ON Ventas (FVen_Cliente);
CREATE INDEX ix_ventas_empresa_fecha ON Ventas (FVen_Empresa, FVen_Fecha);
)");

// Voucher lines.
QEL_MIGRACION(4002, "items", R"(
CREATE TABLE Items (
    Item_Id {ID},
    Item_Factura INTEGER,
    Item_Cliente INTEGER,
    Item_Desc {TEXTO},
    Item_Precio {MONEDA},
    Item_Iva {MONEDA},
    Item_Total {MONEDA},
    Item_Cantidad INTEGER
);
CREATE INDEX ix_items_factura ON Items (Item_Factura);
)");

// The start-up's checks read only what they may find: the amounts not yet rounded to cents and
// the vouchers still waiting for their CAE, each through a partial index that stays empty on a
// database kept in order. The conditions are written as the checks write theirs, so the
// databases recognise them; PostgreSQL also keeps statistics of each expression, without which
// it would expect every row to qualify and read the whole table.
QEL_MIGRACION(4090, "ventas: índices de los controles de arranque", R"(
CREATE INDEX ix_ventas_base_centavos ON Ventas (FVen_Id) WHERE (FVen_BaseImponible - round(FVen_BaseImponible,2)) != 0;
CREATE INDEX ix_ventas_iva_centavos ON Ventas (FVen_Id) WHERE (FVen_Iva - round(FVen_Iva,2)) != 0;
CREATE INDEX ix_ventas_total_centavos ON Ventas (FVen_Id) WHERE (FVen_Total - round(FVen_Total,2)) != 0;
CREATE INDEX ix_ventas_sin_cae ON Ventas (FVen_Fecha) WHERE FVen_CAE < '1';
--pg CREATE STATISTICS st_ventas_base_centavos ON ((FVen_BaseImponible - round(FVen_BaseImponible,2))) FROM Ventas;
--pg CREATE STATISTICS st_ventas_iva_centavos ON ((FVen_Iva - round(FVen_Iva,2))) FROM Ventas;
--pg CREATE STATISTICS st_ventas_total_centavos ON ((FVen_Total - round(FVen_Total,2))) FROM Ventas;
)");

QEL_MIGRACION(4091, "items: índices de los controles de arranque", R"(
CREATE INDEX ix_items_precio_centavos ON Items (Item_Id) WHERE (Item_Precio - round(Item_Precio,2)) != 0;
CREATE INDEX ix_items_iva_centavos ON Items (Item_Id) WHERE (Item_Iva - round(Item_Iva,2)) != 0;
CREATE INDEX ix_items_total_centavos ON Items (Item_Id) WHERE (Item_Total - round(Item_Total,2)) != 0;
--pg CREATE STATISTICS st_items_precio_centavos ON ((Item_Precio - round(Item_Precio,2))) FROM Items;
--pg CREATE STATISTICS st_items_iva_centavos ON ((Item_Iva - round(Item_Iva,2))) FROM Items;
--pg CREATE STATISTICS st_items_total_centavos ON ((Item_Total - round(Item_Total,2))) FROM Items;
)");

// The vouchers a note refers to.
QEL_MIGRACION(4003, "comprobantes asociados", R"(
CREATE TABLE CompAsociados (
    CAsoc_Id {ID},
    CAsoc_Factura INTEGER,
    CAsoc_Tipo INTEGER,
    CAsoc_PV INTEGER,
    CAsoc_Nro INTEGER,
    CAsoc_AsocId INTEGER
);
CREATE INDEX ix_compasociados_factura ON CompAsociados (CAsoc_Factura);
)");

// One row per invoicing company, kept by SeteoAnclas.
QEL_MIGRACION(4004, "anclas", R"(
CREATE TABLE Anclas (
    Ancla_Id {ID},
    Ancla_Empresa INTEGER NOT NULL,
    Ancla_Lote INTEGER NOT NULL DEFAULT 0,
    Ancla_FacA INTEGER NOT NULL DEFAULT 0,
    Ancla_FacB INTEGER NOT NULL DEFAULT 0,
    Ancla_FacN INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX ux_anclas_empresa ON Anclas (Ancla_Empresa);
)");

// The numbering reads the highest number of a company, point of sale and letter. Not unique:
// the authorisation writes the authority's own number, which a key could refuse after the
// CAE was granted.
QEL_MIGRACION(4005, "ventas: índice de la numeración", R"(
CREATE INDEX ix_ventas_numeracion ON Ventas (FVen_Empresa, FVen_PV, FVen_Tipo, FVen_Nro);
)");

// The anchors take each company's highest number per letter, whatever the point of sale.
QEL_MIGRACION(4006, "ventas: índice de las anclas", R"(
CREATE INDEX ix_ventas_anclas ON Ventas (FVen_Empresa, FVen_Tipo, FVen_Nro);
)");
