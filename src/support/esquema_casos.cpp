#include "platform/db/migraciones.h"

// The desk's lists read calls by intake date and by state, and a call's steps by addressee.
QEL_MIGRACION(15003, "llamados_indices", R"(
CREATE INDEX ix_llamados_fecha ON Llamados (Ll_Fecha);
CREATE INDEX ix_llamados_estado ON Llamados (Ll_Estado);
CREATE INDEX ix_llamadosd_derivado ON LlamadosD (LlD_Llamado, LlD_UserDerivado);
)");

// Case files and their dated entries.
QEL_MIGRACION(15004, "casos", R"(
CREATE TABLE Casos (
    Caso_Id {ID},
    Caso_Nombre {TEXTO},
    Caso_Oficina {TEXTO},
    Caso_Asunto {TEXTO},
    Caso_Telefono {TEXTO},
    Caso_Desc {TEXTO},
    Caso_Cliente INTEGER,
    Caso_Estado SMALLINT,
    Caso_UserAlta {TEXTO},
    Caso_FechaAlta {FECHA},
    Caso_UserFin {TEXTO},
    Caso_FechaFin {FECHA},
    Caso_Tipo INTEGER
);
CREATE INDEX ix_casos_cliente ON Casos (Caso_Cliente);
CREATE INDEX ix_casos_fechaalta ON Casos (Caso_FechaAlta);
)");

QEL_MIGRACION(15005, "casodetalle", R"(
CREATE TABLE CasoDetalle (
    CDet_Id {ID},
    CDet_Caso INTEGER,
    CDet_Fecha {FECHA},
    CDet_Desc {TEXTO},
    CDet_FechaAlta {FECHA},
    CDet_UserAlta {TEXTO}
);
CREATE INDEX ix_casodetalle_caso ON CasoDetalle (CDet_Caso);
)");
