#include "platform/db/migraciones.h"

// Card debits; the debits of one presentation share a liquidation number.
QEL_MIGRACION(10001, "ventarjetas", R"(
CREATE TABLE VenTarjetas (
    VenT_Id {ID},
    VenT_Cliente INTEGER,
    VenT_Tarjeta INTEGER,
    VenT_Importe {MONEDA},
    VenT_Cobrada {FLAG},
    VenT_Fecha {FECHA},
    VenT_Empresa INTEGER,
    VenT_NroLiq INTEGER,
    VenT_NroTarj {TEXTO}
);
CREATE INDEX ix_ventarjetas_liq ON VenTarjetas (VenT_NroLiq);
CREATE INDEX ix_ventarjetas_cliente ON VenTarjetas (VenT_Cliente);
)");

// The receipt that settled each debit (0: none), so a debit is never settled twice.
QEL_MIGRACION(10002, "ventarjetas_pago", R"(
ALTER TABLE VenTarjetas ADD VenT_PagId INTEGER DEFAULT 0;
UPDATE VenTarjetas SET VenT_PagId = 0;
)");

// Card numbers paired with the processor's tokens, per company.
QEL_MIGRACION(10003, "tc_visa", R"(
--pg CREATE TABLE tc_visa (tc_Id {ID}, tc_emp INTEGER, tc_nrotarjeta {TEXTO}, tc_token {TEXTO}, tc_fechaalta TIMESTAMP DEFAULT LOCALTIMESTAMP(0));
--sqlite CREATE TABLE tc_visa (tc_Id {ID}, tc_emp INTEGER, tc_nrotarjeta {TEXTO}, tc_token {TEXTO}, tc_fechaalta TEXT DEFAULT (strftime('%Y-%m-%d %H:%M:%S','now','localtime')));
)");

// Return files of the card processor already booked: the same content is never booked twice,
// whatever its name or workstation.
QEL_MIGRACION(10004, "tarjetas_retornos", R"(
CREATE TABLE TarjetasRetornos (
    TRet_Id {ID},
    TRet_Hash VARCHAR(64) NOT NULL,
    TRet_Archivo {TEXTO},
    TRet_Fecha {FECHA},
    TRet_Usuario {TEXTO},
    TRet_Lote INTEGER,
    TRet_Aprobados INTEGER,
    TRet_Rechazados INTEGER
);
CREATE UNIQUE INDEX ux_tarjetasretornos_hash ON TarjetasRetornos (TRet_Hash);
)");

// The row whose lock orders the drawing of liquidation numbers.
QEL_MIGRACION(10005, "numerador_liquidacion", R"(
INSERT INTO Numeradores (Num_Nombre, Num_Ultimo) VALUES ('Liquidacion', 0);
)");

// Approved return records booked without a stored debit to mark: the record (its text and its
// place among equal records of its file) is booked once, whatever file brings it again.
QEL_MIGRACION(10006, "tarjetas_retornos_registros", R"(
CREATE TABLE TarjetasRetornosRegistros (
    TRR_Id {ID},
    TRR_Huella VARCHAR(64) NOT NULL,
    TRR_Cliente INTEGER,
    TRR_PagId INTEGER,
    TRR_Lote INTEGER
);
CREATE UNIQUE INDEX ux_tarjetasretornosregistros_huella ON TarjetasRetornosRegistros (TRR_Huella);
)");

// The batch of the return that answered each debit (0: none yet), so a late return answers its
// own month's debit and not the next one of the same amount. Receipts of a return carry its
// batch; those of "Generar Cobranza" carry none.
QEL_MIGRACION(10007, "ventarjetas_retorno", R"(
ALTER TABLE VenTarjetas ADD VenT_Retorno INTEGER DEFAULT 0;
UPDATE VenTarjetas SET VenT_Retorno = COALESCE((SELECT MAX(Pag_Lote) FROM Pagos WHERE Pag_Id = VenTarjetas.VenT_PagId AND Pag_FPago = 3 AND Pag_Lote > 0), 0);
)");

// A rejected debit written again in a presentation file awaits the processor's new answer
// (1), so the charge that answers it settles that debit and not a later one of the same amount.
QEL_MIGRACION(10008, "ventarjetas_representada", R"(
ALTER TABLE VenTarjetas ADD VenT_Representada INTEGER DEFAULT 0;
UPDATE VenTarjetas SET VenT_Representada = 0;
)");

// A debit settled since it was written again (ticked collected or booked into a receipt) keeps
// the mark: the return reader passes it over while it is settled, and a receipt voided or a tick
// taken back makes it await that file's answer again. Only a missing mark is set.
QEL_MIGRACION(10009, "ventarjetas_representada_saldada", R"(
UPDATE VenTarjetas SET VenT_Representada = 0 WHERE VenT_Representada IS NULL;
)");

// The companies whose vouchers make up each presented debit ("1,2"; empty for a debit typed by
// hand): the same vouchers are presented once, another company's are another debit.
QEL_MIGRACION(10010, "ventarjetas_empresas", R"(
ALTER TABLE VenTarjetas ADD VenT_Empresas {TEXTO};
)");
