#include "platform/db/migraciones.h"

// Renewals of the customers' subscriptions; a customer's row with the largest Ren_Id is its
// current one. Ren_Vto is the paid-up month as MMYYYY.
QEL_MIGRACION(13001, "renovaciones", R"(
CREATE TABLE Renovaciones (
    Ren_Id {ID},
    Ren_Cli INTEGER,
    Ren_Fecha {FECHA},
    Ren_NroCli {TEXTO},
    Ren_Comentario {TEXTO},
    Ren_Meses INTEGER,
    Ren_FechaAlta {FECHA},
    Ren_FechaModi {FECHA},
    Ren_UserAlta INTEGER,
    Ren_UserModi INTEGER,
    Ren_Vto {TEXTO}
);
CREATE INDEX ix_renovaciones_cli ON Renovaciones (Ren_Cli);
)");

// The due list reads each customer's newest row.
QEL_MIGRACION(13002, "renovaciones_cli_id", R"(
DROP INDEX ix_renovaciones_cli;
CREATE INDEX ix_renovaciones_cli_id ON Renovaciones (Ren_Cli, Ren_Id);
)");

// Work tables of the renewal processing. Every row carries the key of the run that wrote it,
// so two runs at once never read, count or empty each other's rows.
QEL_MIGRACION(13003, "deuda", R"(
CREATE TABLE Deuda (
    Deu_Id {ID},
    Deu_Corrida VARCHAR(40) NOT NULL,
    Deu_Cliente INTEGER,
    Deu_Tipo {TEXTO},
    Deu_Nro INTEGER,
    Deu_Importe {MONEDA},
    Deu_Saldo {MONEDA},
    Deu_Anterior {FLAG},
    Deu_Fecha {FECHA}
);
CREATE INDEX ix_deuda_corrida ON Deuda (Deu_Corrida, Deu_Cliente);
CREATE TABLE Deuda2 (
    D2_Id {ID},
    D2_Corrida VARCHAR(40) NOT NULL,
    D2_Cli INTEGER,
    D2_SaldoIni {MONEDA},
    D2_SaldoFin {MONEDA}
);
CREATE INDEX ix_deuda2_corrida ON Deuda2 (D2_Corrida);
)");

// Customers' cloud database accounts.
QEL_MIGRACION(13004, "nube", R"(
CREATE TABLE Nube (
    Nube_Id {ID},
    Nube_Cliente INTEGER,
    Nube_Catalogo {TEXTO},
    Nube_Servidor {TEXTO},
    Nube_PWDAdmin {TEXTO},
    Nube_FTP {TEXTO},
    Nube_FTPUser {TEXTO},
    Nube_FTPPass {TEXTO},
    Nube_FecCrea {FECHA},
    Nube_FecInicio {FECHA},
    Nube_Obs {TEXTO},
    Nube_Login {TEXTO},
    Nube_Pass {TEXTO},
    Nube_Puerto INTEGER
);
CREATE INDEX ix_nube_cliente ON Nube (Nube_Cliente);
CREATE INDEX ix_nube_login ON Nube (Nube_Login);
)");
