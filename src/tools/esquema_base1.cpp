#include "platform/db/migraciones.h"

// Whole numbers 0 to 100000, as the migration tools fill them.
QEL_MIGRACION(18001, "base1", R"(
CREATE TABLE base1 (
    Base_Id INTEGER PRIMARY KEY
);
--pg INSERT INTO base1 (Base_Id) SELECT generate_series(0, 100000);
--sqlite WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) INSERT INTO base1 (Base_Id) SELECT i FROM n;
)");
