/*
 * Declares migrations 15001 and 15002, which create the table of calls and the table of their
 * steps, each with one index.
 */
#include "platform/db/migraciones.h"

// Support calls and their steps.
QEL_MIGRACION(15001, "llamados", R"(
CREATE TABLE Llamados (
    Ll_Id {ID},
    Ll_Fecha {FECHA},
    Ll_Telefono {TEXTO},
    Ll_Cliente INTEGER,
    Ll_Asunto {TEXTO},
    Ll_Estado SMALLINT,
    Ll_CierreFecha {FECHA},
    Ll_CierreUser SMALLINT,
    Ll_UserAlta SMALLINT,
    Ll_Area SMALLINT,
    Ll_Horario {TEXTO}
);
CREATE INDEX ix_llamados_cliente ON Llamados (Ll_Cliente);
)");

// LlD_Llamado holds the call's number without a foreign key, so this table accepts a step whose
// call is absent.
QEL_MIGRACION(15002, "llamadosd", R"(
CREATE TABLE LlamadosD (
    LlD_Id {ID},
    LlD_Llamado INTEGER,
    LlD_UserAlta SMALLINT,
    LlD_Fecha {FECHA},
    LlD_UserDerivado SMALLINT,
    LlD_Contacto {TEXTO},
    LlD_Descripcion {TEXTO}
);
CREATE INDEX ix_llamadosd_llamado ON LlamadosD (LlD_Llamado);
)");
