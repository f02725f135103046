#include "platform/db/migraciones.h"

// The search of a customer by part of its names (name, invoicing name, licence) looks for the
// text anywhere inside them, which no ordinary index serves.
//
// PostgreSQL: trigram indexes (pg_trgm) on the three names as text, which serve ILIKE, the same
// comparison as citext's LIKE. A server without pg_trgm, or a user who may not install it, keeps
// the schema without the indexes: the search finds the same customers, reading the whole table.
//
// SQLite: an FTS5 table of trigrams over the three names lowered the way the program's LIKE
// lowers them, kept by triggers; its rowid is the customer code.
QEL_MIGRACION(3007, "busqueda de clientes por nombre", R"(
--pg DO $busqueda$ BEGIN IF EXISTS (SELECT 1 FROM pg_available_extensions WHERE name = 'pg_trgm') THEN CREATE EXTENSION IF NOT EXISTS pg_trgm; EXECUTE 'CREATE INDEX ix_clientes_nombre_trgm ON Clientes USING gin ((Cli_Nombre::text) gin_trgm_ops)'; EXECUTE 'CREATE INDEX ix_clientes_facnombre_trgm ON Clientes USING gin ((Cli_FacNombre::text) gin_trgm_ops)'; EXECUTE 'CREATE INDEX ix_clientes_licencia_trgm ON Clientes USING gin ((Cli_Licencia::text) gin_trgm_ops)'; ELSE RAISE WARNING 'pg_trgm no está instalado en el servidor: la búsqueda de clientes por nombre no tendrá índice'; END IF; EXCEPTION WHEN OTHERS THEN RAISE WARNING 'No se pudo crear el índice de búsqueda de clientes por nombre (%): la búsqueda no tendrá índice', SQLERRM; END $busqueda$;
--sqlite CREATE VIRTUAL TABLE Clientes_Busqueda USING fts5(Nombre, FacNombre, Licencia, tokenize = 'trigram case_sensitive 1');
--sqlite INSERT INTO Clientes_Busqueda (rowid, Nombre, FacNombre, Licencia) SELECT Cli_Cod, lower(Cli_Nombre), lower(Cli_FacNombre), lower(Cli_Licencia) FROM Clientes;
--sqlite CREATE TRIGGER tr_clientes_busqueda_alta AFTER INSERT ON Clientes BEGIN INSERT INTO Clientes_Busqueda (rowid, Nombre, FacNombre, Licencia) VALUES (NEW.Cli_Cod, lower(NEW.Cli_Nombre), lower(NEW.Cli_FacNombre), lower(NEW.Cli_Licencia)); END;
--sqlite CREATE TRIGGER tr_clientes_busqueda_cambio AFTER UPDATE OF Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_Licencia ON Clientes BEGIN DELETE FROM Clientes_Busqueda WHERE rowid = OLD.Cli_Cod; INSERT INTO Clientes_Busqueda (rowid, Nombre, FacNombre, Licencia) VALUES (NEW.Cli_Cod, lower(NEW.Cli_Nombre), lower(NEW.Cli_FacNombre), lower(NEW.Cli_Licencia)); END;
--sqlite CREATE TRIGGER tr_clientes_busqueda_baja AFTER DELETE ON Clientes BEGIN DELETE FROM Clientes_Busqueda WHERE rowid = OLD.Cli_Cod; END;
)");

// The picker lists the customers found in name order a page at a time: this index gives them
// in that order (code among equal names), so a page reads only as far as its last row.
QEL_MIGRACION(3071, "clientes por nombre", R"(
CREATE INDEX ix_clientes_nombre ON Clientes (Cli_Nombre, Cli_Cod);
)");
