#include "platform/db/migraciones.h"

QEL_MIGRACION(16001, "visitas", R"(
CREATE TABLE Visitas (
    Vis_Id {ID},
    Vis_Cliente INTEGER,
    Vis_Fecha {FECHA},
    Vis_Visitante {TEXTO},
    Vis_Motivo {TEXTO},
    Vis_Estado INTEGER,
    Vis_EstMotivo {TEXTO},
    Vis_Hora {TEXTO},
    Vis_Duracion INTEGER,
    Vis_Detalle {TEXTO},
    Vis_Envio {FLAG} NOT NULL DEFAULT 0
);
)");

// The login's survey looks for last week's visits not yet surveyed; surveyed ones leave the index.
QEL_MIGRACION(16090, "visitas: índice de la encuesta", R"(
CREATE INDEX ix_visitas_sin_envio ON Visitas (Vis_Fecha) WHERE Vis_Envio = 0;
)");
