#include "platform/db/migraciones.h"

// The automatic invoicing run: one row per run, so an unfinished one can be resumed from any
// workstation with its own date, kind, filter and legends; one row per billed family, written
// in the family's own transaction, whose unique key keeps a family from being billed twice
// for the same period and kind.
QEL_MIGRACION(9002, "facturación automática: corridas y familias", R"(
CREATE TABLE FacturaAuto (
    FA_Id {ID},
    FA_Fecha {FECHA},
    FA_Periodo {FECHA},
    FA_Tipo INTEGER,
    FA_Filtro INTEGER,
    FA_Detalle {TEXTO},
    FA_DetalleK {TEXTO},
    FA_Usuario INTEGER,
    FA_Equipo VARCHAR(20),
    FA_Inicio {FECHA},
    FA_Fin {FECHA},
    FA_Familias INTEGER,
    FA_Facturadas INTEGER,
    FA_Fallidas INTEGER,
    FA_Salteadas INTEGER,
    FA_Estado VARCHAR(12)
);
CREATE INDEX ix_facturaauto_estado ON FacturaAuto (FA_Estado);
CREATE TABLE FacturaAutoFamilia (
    FAF_Id {ID},
    FAF_Corrida INTEGER,
    FAF_Periodo {FECHA},
    FAF_Tipo INTEGER,
    FAF_Familia INTEGER,
    FVen_Id INTEGER,
    CONSTRAINT uq_facturaautofamilia UNIQUE (FAF_Periodo, FAF_Tipo, FAF_Familia)
);
CREATE INDEX ix_facturaautofamilia_corrida ON FacturaAutoFamilia (FAF_Corrida);
)");

// Work table of the company-9 re-lettering batch; each session keeps its own rows.
QEL_MIGRACION(9003, "tmpFactura", R"(
CREATE TABLE tmpFactura (
    FacM_Id {ID},
    FacM_Sesion VARCHAR(64) NOT NULL,
    FacM_Cliente INTEGER,
    FacM_Importe {MONEDA},
    FacM_Ok {FLAG}
);
CREATE INDEX ix_tmpfactura_sesion ON tmpFactura (FacM_Sesion, FacM_Cliente);
)");

// A family whose voucher was voided is billed again by the next run: its row stays, marked with
// its own key as replaced, and only the family's live row (0) is unique per period and kind.
QEL_MIGRACION(9004, "facturación automática: familias con el comprobante anulado", R"(
--pg ALTER TABLE FacturaAutoFamilia ADD COLUMN FAF_Reemplazada INTEGER NOT NULL DEFAULT 0;
--pg ALTER TABLE FacturaAutoFamilia DROP CONSTRAINT uq_facturaautofamilia;
--pg ALTER TABLE FacturaAutoFamilia ADD CONSTRAINT uq_facturaautofamilia UNIQUE (FAF_Periodo, FAF_Tipo, FAF_Familia, FAF_Reemplazada);
--sqlite CREATE TABLE FacturaAutoFamilia_nueva (FAF_Id {ID}, FAF_Corrida INTEGER, FAF_Periodo {FECHA}, FAF_Tipo INTEGER, FAF_Familia INTEGER, FVen_Id INTEGER, FAF_Reemplazada INTEGER NOT NULL DEFAULT 0, CONSTRAINT uq_facturaautofamilia UNIQUE (FAF_Periodo, FAF_Tipo, FAF_Familia, FAF_Reemplazada));
--sqlite INSERT INTO FacturaAutoFamilia_nueva (FAF_Id, FAF_Corrida, FAF_Periodo, FAF_Tipo, FAF_Familia, FVen_Id) SELECT FAF_Id, FAF_Corrida, FAF_Periodo, FAF_Tipo, FAF_Familia, FVen_Id FROM FacturaAutoFamilia;
--sqlite DROP TABLE FacturaAutoFamilia;
--sqlite ALTER TABLE FacturaAutoFamilia_nueva RENAME TO FacturaAutoFamilia;
--sqlite CREATE INDEX ix_facturaautofamilia_corrida ON FacturaAutoFamilia (FAF_Corrida);
)");
