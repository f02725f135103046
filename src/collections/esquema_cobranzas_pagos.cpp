#include "platform/db/migraciones.h"

// Payment instruments: the instruments handed over together share a group number
// (Val_NumValor), which the receipts name in Pag_Valores and PagP_Valores.
QEL_MIGRACION(7003, "valores", R"(
CREATE TABLE Valores (
    Val_Id {ID},
    Val_CFP INTEGER,
    Val_FecPago {FECHA},
    Val_Importe {MONEDA},
    Val_Banco INTEGER,
    Val_NroCheque {TEXTO},
    Val_FecCheque {FECHA},
    Val_NumValor INTEGER,
    Val_EnBanco {TEXTO}
);
CREATE INDEX ix_valores_numvalor ON Valores (Val_NumValor);
)");

// Kinds of instrument. The ids are the codes stored in Val_CFP; 3 to 6 are payment forms of
// receipts without instruments (card debits, Banelco, RapiPago) and have no row.
QEL_MIGRACION(7004, "formadepago", R"(
CREATE TABLE FormaDePago (
    FP_Id INTEGER PRIMARY KEY,
    FP_Desc {TEXTO}
);
INSERT INTO FormaDePago (FP_Id, FP_Desc) VALUES (1, 'Depósito');
INSERT INTO FormaDePago (FP_Id, FP_Desc) VALUES (2, 'Transferencia');
INSERT INTO FormaDePago (FP_Id, FP_Desc) VALUES (7, 'Efectivo');
INSERT INTO FormaDePago (FP_Id, FP_Desc) VALUES (8, 'Cheque');
INSERT INTO FormaDePago (FP_Id, FP_Desc) VALUES (9, 'Efectivo a Caja Chica');
INSERT INTO FormaDePago (FP_Id, FP_Desc) VALUES (10, 'MercadoPago');
INSERT INTO FormaDePago (FP_Id, FP_Desc) VALUES (11, 'QR');
)");

// Banks of cheques; the rows come with the installation.
QEL_MIGRACION(7005, "bancos", R"(
CREATE TABLE Bancos (
    Banco_Id INTEGER PRIMARY KEY,
    Banco_Nombre {TEXTO}
);
)");

// Cheques of a receipt. Kept for the class that stores them; cheques are recorded as
// instruments in Valores.
QEL_MIGRACION(7006, "cheques", R"(
CREATE TABLE Cheques (
    Che_Id {ID},
    Che_Banco INTEGER,
    Che_Numero {TEXTO},
    Che_Fecha {FECHA},
    Che_Importe {MONEDA},
    Che_PagoID BIGINT
);
)");

// Numbers handed to a caller before the rows that carry them are written (an instrument group,
// a batch of card returns): the last one handed out, so that two workstations never get the
// same one (clsNegocios::Reservar).
QEL_MIGRACION(7007, "numeradores", R"(
CREATE TABLE Numeradores (
    Num_Nombre {TEXTO} PRIMARY KEY,
    Num_Ultimo INTEGER NOT NULL
);
INSERT INTO Numeradores (Num_Nombre, Num_Ultimo) VALUES ('Valores', 0);
INSERT INTO Numeradores (Num_Nombre, Num_Ultimo) VALUES ('Lote', 0);
)");
