#include "platform/db/migraciones.h"

// Numbered after every table it changes.
// Names sort as a Spanish reader files them: "Álvarez" beside "Alvarez", "Ñandú" after every
// "N" and before "O". Equality and LIKE stay as they were (case aside, accents kept).
// PostgreSQL: the name columns take the server's Spanish ICU collation, whatever the server's
// own locale (their indexes are rebuilt with it); a server without ICU keeps its order.
// SQLite: the text collation the program registers orders that way; the indexes built with
// its former order are rebuilt.
QEL_MIGRACION(19051, "Nombres en orden castellano", R"(
--pg DO $orden$ DECLARE col record; c text; BEGIN SELECT collname INTO c FROM pg_collation WHERE collprovider = 'i' AND collname IN ('es-AR-x-icu', 'es-x-icu') ORDER BY collname = 'es-AR-x-icu' DESC LIMIT 1; IF c IS NULL THEN RAISE WARNING 'El servidor no tiene la intercalación castellana de ICU: los nombres se ordenan según su configuración regional'; RETURN; END IF; FOR col IN SELECT * FROM (VALUES ('clientes', 'cli_nombre'), ('clientes', 'cli_facnombre'), ('vendedor', 'ven_desc'), ('zonas', 'zona_desc'), ('despacho', 'desp_desc'), ('imputacion', 'impu_desc'), ('condipago', 'cp_desc'), ('provincias', 'prov_nombre'), ('estado', 'est_desc'), ('version', 'ver_desc'), ('tarjetas', 'tarj_desc'), ('iva', 'iva_desc'), ('empresa', 'emp_nombre'), ('articulos', 'art_desc'), ('cuentas', 'cue_nombre'), ('tipocaso', 'tc_desc'), ('proveedores', 'pr_nombre')) AS v(t, k) LOOP EXECUTE format('ALTER TABLE %I ALTER COLUMN %I TYPE citext COLLATE %I', col.t, col.k, c); END LOOP; END $orden$;
--sqlite REINDEX CITEXT;
)");
