#include "platform/db/migraciones.h"

// Numbered after every table it changes.
// Every text column sorts as a Spanish reader files it, not only the names the customer,
// catalog and supplier lists show: users, agenda, support, purchases... are listed by name or
// description too, and SQLite already orders every text column that way.
// PostgreSQL: each citext column of the schema without the Spanish ICU collation takes it (one
// ALTER per table, so its indexes are rebuilt once). Its LIKE then lowers through ICU as well,
// so "josé" finds "JOSÉ" also on a server whose own locale is C. A server without ICU keeps
// its order, as before.
QEL_MIGRACION(19070, "Textos en orden castellano", R"(
--pg DO $orden$ DECLARE t record; c oid; BEGIN SELECT oid INTO c FROM pg_collation WHERE collprovider = 'i' AND collname IN ('es-AR-x-icu', 'es-x-icu') ORDER BY collname = 'es-AR-x-icu' DESC LIMIT 1; IF c IS NULL THEN RAISE WARNING 'El servidor no tiene la intercalación castellana de ICU: los textos se ordenan según su configuración regional'; RETURN; END IF; FOR t IN SELECT r.oid::regclass AS tabla, string_agg(format('ALTER COLUMN %I TYPE citext COLLATE %s', a.attname, c::regcollation), ', ' ORDER BY a.attnum) AS cambios FROM pg_attribute a JOIN pg_class r ON r.oid = a.attrelid WHERE r.relkind IN ('r', 'p') AND r.relnamespace = current_schema()::regnamespace AND a.attnum > 0 AND NOT a.attisdropped AND a.atttypid = 'citext'::regtype AND a.attcollation <> c GROUP BY r.oid LOOP EXECUTE format('ALTER TABLE %s %s', t.tabla, t.cambios); END LOOP; END $orden$;
)");
