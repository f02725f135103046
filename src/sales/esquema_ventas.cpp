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
