#include "platform/db/migraciones.h"

// One row per run of a migration or maintenance command, and one per value it changed; both
// written in the run's own transaction, so a failed run keeps only its header (Resultado 'F').
QEL_MIGRACION(18002, "log de mantenimiento", R"(
CREATE TABLE LogMantenimiento (
    Log_Id {ID},
    Log_Comando {TEXTO} NOT NULL,
    Log_Seleccion {TEXTO},
    Log_Usuario INTEGER NOT NULL DEFAULT 0,
    Log_Equipo {TEXTO},
    Log_Inicio {FECHA},
    Log_Fin {FECHA},
    Log_Leidos INTEGER NOT NULL DEFAULT 0,
    Log_Escritos INTEGER NOT NULL DEFAULT 0,
    Log_Omitidos INTEGER NOT NULL DEFAULT 0,
    Log_Fallidos INTEGER NOT NULL DEFAULT 0,
    Log_Resultado {TEXTO} NOT NULL,
    Log_Mensaje {TEXTO}
);
CREATE INDEX ix_logmant_comando ON LogMantenimiento (Log_Comando, Log_Resultado);
CREATE TABLE LogMantenimientoD (
    LogD_Id {ID},
    LogD_Log INTEGER NOT NULL,
    LogD_Tabla {TEXTO} NOT NULL,
    LogD_Clave {TEXTO},
    LogD_Columna {TEXTO},
    LogD_Antes {TEXTO},
    LogD_Despues {TEXTO}
);
CREATE INDEX ix_logmantd_log ON LogMantenimientoD (LogD_Log);
)");
