/*
 * Registers the numbered schema steps that create the task and event tables and index the visits
 * by customer. The column names must match those in clsTareas::tabla and clsAgenda::tabla, which
 * read and write by them.
 */
#include "platform/db/migraciones.h"

QEL_MIGRACION(16002, "tareas", R"(
CREATE TABLE Tareas (
    Tar_Id {ID},
    Tar_Usuario INTEGER,
    Tar_Vence {FECHA},
    Tar_Alta {FECHA},
    Tar_Desc {TEXTO},
    Tar_Estado {FLAG} NOT NULL DEFAULT 0,
    Tar_Propietario INTEGER
);
CREATE INDEX ix_tareas_usuario ON Tareas (Tar_Usuario);
)");

// The index serves the calendar, which reads events by a range of Age_Inicio.
QEL_MIGRACION(16003, "agenda", R"(
CREATE TABLE Agenda (
    Age_Id {ID},
    Age_CodCli INTEGER,
    Age_CodEven INTEGER,
    Age_Inicio {FECHA},
    Age_Fin {FECHA},
    Age_Aviso {FECHA},
    Age_CodUser INTEGER,
    Age_Detalle {TEXTO},
    Age_UserAlta INTEGER,
    Age_FecAlta {FECHA},
    Age_PCAlta {TEXTO},
    Age_UserModi INTEGER,
    Age_FecModi {FECHA},
    Age_PCModi {TEXTO}
);
CREATE INDEX ix_agenda_inicio ON Agenda (Age_Inicio);
)");

// A customer's visits are read by customer and date (the visits window, the counters).
QEL_MIGRACION(16004, "visitas: índice por cliente", R"(
CREATE INDEX ix_visitas_cliente ON Visitas (Vis_Cliente, Vis_Fecha);
)");
