#include "platform/db/migraciones.h"

// The locks every workstation shares while a CAE or a login ticket is asked for a company. On
// PostgreSQL they are session locks of the server and need no table; on SQLite a row names
// the holder until it lets go or its time passes (a station that died does not keep it).
QEL_MIGRACION(5001, "cerrojos_afip", R"(
--sqlite CREATE TABLE CerrojosAfip (Cer_Nombre VARCHAR(60) NOT NULL PRIMARY KEY, Cer_Puesto VARCHAR(40) NOT NULL DEFAULT '', Cer_Hasta INTEGER NOT NULL DEFAULT 0);
)");

// The tax authority's login ticket per company (the holder its certificate names) and service,
// encrypted to the company's certificate (in base64), so every workstation uses the one the
// service granted.
QEL_MIGRACION(5002, "tickets_acceso", R"(
CREATE TABLE TicketsAcceso (
    TA_Titular VARCHAR(60) NOT NULL,
    TA_Servicio VARCHAR(40) NOT NULL,
    TA_Ticket TEXT,
    PRIMARY KEY (TA_Titular, TA_Servicio)
);
)");

// A CAE request that went out and whose answer never came, with the series and number it asked
// for: the authority may have granted it, so the voucher is not voided until a consult of the
// service settles it.
QEL_MIGRACION(5003, "pedidos_afip", R"(
CREATE TABLE PedidosAfip (
    PA_Factura INTEGER NOT NULL PRIMARY KEY,
    PA_Empresa INTEGER NOT NULL,
    PA_PV INTEGER NOT NULL,
    PA_Tipo INTEGER NOT NULL,
    PA_Numero INTEGER NOT NULL
);
)");
