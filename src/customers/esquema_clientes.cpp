#include "platform/db/migraciones.h"

// The customer code is typed by the user when the customer is created; the key refuses a
// second row with the same code.
QEL_MIGRACION(3001, "clientes", R"(
CREATE TABLE Clientes (
    Cli_Cod INTEGER PRIMARY KEY,
    Cli_Estado INTEGER,
    Cli_Nombre {TEXTO},
    Cli_Domicilio {TEXTO},
    Cli_CPA {TEXTO},
    Cli_Localidad {TEXTO},
    Cli_Prov INTEGER,
    Cli_Tel {TEXTO},
    Cli_Fax {TEXTO},
    Cli_Celular {TEXTO},
    Cli_Email {TEXTO},
    Cli_Licencia {TEXTO},
    Cli_Imputacion INTEGER,
    Cli_CondiPago INTEGER,
    Cli_FacNombre {TEXTO},
    Cli_CUIT {TEXTO},
    Cli_TipoIva INTEGER,
    Cli_FacDomicilio {TEXTO},
    Cli_FacCPA {TEXTO},
    Cli_FacLocalidad {TEXTO},
    Cli_FacProv INTEGER,
    Cli_Despacho INTEGER,
    Cli_Etiqueta {FLAG},
    Cli_Tarjeta INTEGER,
    Cli_NroTarjeta {TEXTO},
    Cli_FInstalacion {FECHA},
    Cli_FUltInst {FECHA},
    Cli_Migracion {FECHA},
    Cli_Equipo {TEXTO},
    Cli_Vendedor INTEGER,
    Cli_Zona INTEGER,
    Cli_Interfaces {TEXTO},
    Cli_Version INTEGER,
    Cli_FechaAlta {FECHA},
    Cli_FechaModi {FECHA},
    Cli_UserAlta INTEGER,
    Cli_UserModi INTEGER,
    Cli_Observaciones {TEXTO},
    Cli_Negro {FLAG},
    Cli_TipoAbo SMALLINT,
    Cli_Saldo {MONEDA},
    Cli_Empresa INTEGER,
    Cli_EstVisita INTEGER,
    Cli_MailDeuda {FLAG},
    Cli_HorarioAtencion {TEXTO},
    Cli_CantPuestos INTEGER,
    Cli_EmailFac {TEXTO},
    Cli_Nube {FLAG},
    Cli_PT INTEGER
);
)");

// Follow-up notes of the customers.
QEL_MIGRACION(3002, "detalle", R"(
CREATE TABLE Detalle (
    Det_Id {ID},
    Det_Cliente INTEGER,
    Det_Fecha {FECHA},
    Det_FechaAlta {FECHA},
    Det_FechaModi {FECHA},
    Det_UserAlta INTEGER,
    Det_UserModi INTEGER,
    Det_Detalle {TEXTO}
);
CREATE INDEX ix_detalle_cliente ON Detalle (Det_Cliente);
)");

// Copies of the notes taken before an edit or a deletion.
QEL_MIGRACION(3003, "detalle2", R"(
CREATE TABLE Detalle2 (
    Det2_Id {ID},
    Det2_Cliente INTEGER,
    Det2_Fecha {FECHA},
    Det2_FechaAlta {FECHA},
    Det2_FechaModi {FECHA},
    Det2_UserAlta INTEGER,
    Det2_UserModi INTEGER,
    Det2_Detalle {TEXTO}
);
CREATE INDEX ix_detalle2_cliente ON Detalle2 (Det2_Cliente);
)");

// Visit statuses of the customers; a new record starts with status 0.
QEL_MIGRACION(3004, "vclientes", R"(
CREATE TABLE VClientes (
    VCli_Cod INTEGER PRIMARY KEY,
    VCli_Desc {TEXTO}
);
INSERT INTO VClientes (VCli_Cod, VCli_Desc) VALUES (0, 'Sin visitar');
)");

// Products each customer has; the window checks for an existing row before adding one.
QEL_MIGRACION(3005, "cliprod", R"(
CREATE TABLE CliProd (
    CliProd_Id {ID},
    CliProd_Cliente INTEGER,
    CliProd_Producto INTEGER
);
CREATE INDEX ix_cliprod_cliente ON CliProd (CliProd_Cliente);
)");

// Text of the last account statement of each running session, for its print and its mail:
// one row per session, so two users never read each other's statement.
QEL_MIGRACION(3006, "cc", R"(
CREATE TABLE CC (
    CC_Sesion VARCHAR(64) NOT NULL PRIMARY KEY,
    cc_texto {TEXTO}
);
)");
