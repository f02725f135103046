#include "platform/db/migraciones.h"

// The debtor listing's work tables: every row carries the key of the run that wrote it, so
// two users' runs never empty or print each other's rows.
QEL_MIGRACION(11001, "baldeuda", R"(
CREATE TABLE BalDeuda (
    BDeu_Id {ID},
    BDeu_Corrida {TEXTO},
    BDeu_Cliente INTEGER,
    BDeu_Tipo {TEXTO},
    BDeu_Nro INTEGER,
    BDeu_Importe {MONEDA},
    BDeu_Saldo {MONEDA},
    BDeu_Anterior {FLAG},
    BDeu_Fecha {FECHA}
);
CREATE INDEX ix_baldeuda_corrida ON BalDeuda (BDeu_Corrida, BDeu_Cliente);
CREATE TABLE BalDeuda2 (
    BD2_Id {ID},
    BD2_Corrida {TEXTO},
    BD2_Cli INTEGER,
    BD2_SaldoIni {MONEDA},
    BD2_SaldoFin {MONEDA}
);
CREATE INDEX ix_baldeuda2_corrida ON BalDeuda2 (BD2_Corrida, BD2_Cli);
)");

// The months whose prompt-payment discount lines were generated: one row a month.
QEL_MIGRACION(11002, "descuentos_mes", R"(
CREATE TABLE DescuentosMes (
    DMes_Id {ID},
    DMes_Ano INTEGER NOT NULL,
    DMes_Mes INTEGER NOT NULL,
    DMes_Fecha {FECHA},
    DMes_Usuario INTEGER,
    DMes_Cantidad INTEGER,
    CONSTRAINT uq_descuentosmes UNIQUE (DMes_Ano, DMes_Mes)
);
)");
