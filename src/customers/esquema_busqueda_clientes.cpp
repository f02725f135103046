#include "platform/db/migraciones.h"
#include <string>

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

// A text of one or two letters has no trigram to look up, and LIKE over every customer lowers
// each of its three names on the way (PostgreSQL through the collation), which costs most of
// the search. This table keeps each customer's three names already lowered, one a line: a
// byte-wise search of the typed text lowered the same way finds exactly the customers that
// LIKE finds (LIKE compares the lowered forms), reading each customer once and lowering nobody.
// Beside them, the code and the name as the customer has them, which order the matches without
// reading the customers. Triggers keep the table in step with the customers.
// PostgreSQL: minusculas_nombre lowers in the names' own collation, read here: numbered after
// every migration that sets it, and to be made again by any that changes it. SQLite: lower()
// is the program's, as LIKE's.
QEL_MIGRACION(19071, "nombres de clientes en minusculas", R"(
--pg DO $minusculas$ DECLARE c regcollation; BEGIN SELECT attcollation::regcollation INTO STRICT c FROM pg_attribute WHERE attrelid = 'clientes'::regclass AND attname = 'cli_nombre'; EXECUTE format('CREATE FUNCTION minusculas_nombre(t text) RETURNS text LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $f$ SELECT lower(t COLLATE %s) $f$', c); END $minusculas$;
--pg CREATE TABLE Clientes_Minusculas AS SELECT Cli_Cod, Cli_Nombre, concat_ws(chr(10), minusculas_nombre(Cli_Nombre::text), minusculas_nombre(Cli_FacNombre::text), minusculas_nombre(Cli_Licencia::text)) COLLATE "C" AS Texto FROM Clientes;
--pg ALTER TABLE Clientes_Minusculas ADD PRIMARY KEY (Cli_Cod), ALTER COLUMN Texto SET NOT NULL;
--pg CREATE FUNCTION clientes_minusculas_sigue() RETURNS trigger LANGUAGE plpgsql AS $sigue$ BEGIN IF TG_OP = 'TRUNCATE' THEN TRUNCATE Clientes_Minusculas; RETURN NULL; END IF; IF TG_OP <> 'INSERT' THEN DELETE FROM Clientes_Minusculas WHERE Cli_Cod = OLD.Cli_Cod; END IF; IF TG_OP <> 'DELETE' THEN INSERT INTO Clientes_Minusculas (Cli_Cod, Cli_Nombre, Texto) VALUES (NEW.Cli_Cod, NEW.Cli_Nombre, concat_ws(chr(10), minusculas_nombre(NEW.Cli_Nombre::text), minusculas_nombre(NEW.Cli_FacNombre::text), minusculas_nombre(NEW.Cli_Licencia::text))); END IF; RETURN NULL; END $sigue$;
--pg CREATE TRIGGER tr_clientes_minusculas AFTER INSERT OR DELETE OR UPDATE OF Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_Licencia ON Clientes FOR EACH ROW EXECUTE FUNCTION clientes_minusculas_sigue();
--pg CREATE TRIGGER tr_clientes_minusculas_vaciar AFTER TRUNCATE ON Clientes FOR EACH STATEMENT EXECUTE FUNCTION clientes_minusculas_sigue();
--sqlite CREATE TABLE Clientes_Minusculas (Cli_Cod INTEGER PRIMARY KEY, Cli_Nombre {TEXTO}, Texto TEXT NOT NULL);
--sqlite INSERT INTO Clientes_Minusculas (Cli_Cod, Cli_Nombre, Texto) SELECT Cli_Cod, Cli_Nombre, coalesce(lower(Cli_Nombre), '') || char(10) || coalesce(lower(Cli_FacNombre), '') || char(10) || coalesce(lower(Cli_Licencia), '') FROM Clientes;
--sqlite CREATE TRIGGER tr_clientes_minusculas_alta AFTER INSERT ON Clientes BEGIN INSERT INTO Clientes_Minusculas (Cli_Cod, Cli_Nombre, Texto) VALUES (NEW.Cli_Cod, NEW.Cli_Nombre, coalesce(lower(NEW.Cli_Nombre), '') || char(10) || coalesce(lower(NEW.Cli_FacNombre), '') || char(10) || coalesce(lower(NEW.Cli_Licencia), '')); END;
--sqlite CREATE TRIGGER tr_clientes_minusculas_cambio AFTER UPDATE OF Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_Licencia ON Clientes BEGIN DELETE FROM Clientes_Minusculas WHERE Cli_Cod = OLD.Cli_Cod; INSERT INTO Clientes_Minusculas (Cli_Cod, Cli_Nombre, Texto) VALUES (NEW.Cli_Cod, NEW.Cli_Nombre, coalesce(lower(NEW.Cli_Nombre), '') || char(10) || coalesce(lower(NEW.Cli_FacNombre), '') || char(10) || coalesce(lower(NEW.Cli_Licencia), '')); END;
--sqlite CREATE TRIGGER tr_clientes_minusculas_baja AFTER DELETE ON Clientes BEGIN DELETE FROM Clientes_Minusculas WHERE Cli_Cod = OLD.Cli_Cod; END;
)");

// PostgreSQL: the picker walks the next names in order looking for the typed text in their
// lowered forms; this index gives the code, the name and the lowered names in that order, so
// the walk reads no row of either table.
QEL_MIGRACION(19080, "nombres en minusculas por nombre", R"(
--pg CREATE INDEX ix_clientes_minusculas_nombre ON Clientes_Minusculas (Cli_Nombre, Cli_Cod) INCLUDE (Texto);
)");

// PostgreSQL: a text of one or two letters that few customers hold, or nobody, would be looked
// for in every customer's lowered names. This index keeps, for each customer, every letter and
// every pair of letters of each of its lowered names: such a text is found there at once, and
// only the customers that hold it are read.
QEL_MIGRACION(19082, "letras de los nombres de clientes", R"(
--pg CREATE FUNCTION letras_nombre(t text) RETURNS text[] LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE COST 1000 AS $f$ SELECT COALESCE(array_agg(DISTINCT substr(l, i, n)), '{}') FROM unnest(string_to_array(t, chr(10))) AS l, generate_series(1, 2) AS n, generate_series(1, length(l) - n + 1) AS i $f$;
--pg CREATE INDEX ix_clientes_minusculas_letras ON Clientes_Minusculas USING gin (letras_nombre(Texto));
)");

// SQLite: the same for a text of one or two letters. Each customer's names, lowered and joined
// as the lowered names are, are kept as the character and the pair of characters at each of
// their positions, each written in hexadecimal so that any of them makes one word of its own
// (no two texts share a word). The table keeps only which customers hold each word, not the
// words. Triggers keep it in step with the customers; a removal gives again the words the
// customer was indexed with.
namespace {
// The words of one customer's row (`fila`: c, NEW or OLD), written once for the fill and the
// triggers, which must give a removal the very words its row was indexed with.
std::string letrasDeLaFila(const std::string& fila)
{
    std::string e = R"((SELECT group_concat(hex(substr(x.t, p.key + 1, 1)) || ' ' || hex(substr(x.t, p.key + 1, 2)), ' ') FROM (SELECT coalesce(lower(@.Cli_Nombre), '') || char(10) || coalesce(lower(@.Cli_FacNombre), '') || char(10) || coalesce(lower(@.Cli_Licencia), '') AS t) AS x, json_each('[' || replace(hex(zeroblob(length(x.t) - 1)), '00', '0,') || '0]') AS p))";
    for (std::size_t i; (i = e.find('@')) != std::string::npos;) e.replace(i, 1, fila);
    return e;
}

const std::string kLetrasSqlite = [] {
    std::string s = R"(
--sqlite CREATE VIRTUAL TABLE Clientes_Letras USING fts5(Letras, content = '', detail = none, columnsize = 0, tokenize = 'ascii');
--sqlite INSERT INTO Clientes_Letras (rowid, Letras) SELECT c.Cli_Cod, @c@ FROM Clientes AS c;
--sqlite CREATE TRIGGER tr_clientes_letras_alta AFTER INSERT ON Clientes BEGIN INSERT INTO Clientes_Letras (rowid, Letras) VALUES (NEW.Cli_Cod, @NEW@); END;
--sqlite CREATE TRIGGER tr_clientes_letras_cambio AFTER UPDATE OF Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_Licencia ON Clientes BEGIN INSERT INTO Clientes_Letras (Clientes_Letras, rowid, Letras) VALUES ('delete', OLD.Cli_Cod, @OLD@); INSERT INTO Clientes_Letras (rowid, Letras) VALUES (NEW.Cli_Cod, @NEW@); END;
--sqlite CREATE TRIGGER tr_clientes_letras_baja AFTER DELETE ON Clientes BEGIN INSERT INTO Clientes_Letras (Clientes_Letras, rowid, Letras) VALUES ('delete', OLD.Cli_Cod, @OLD@); END;
)";
    for (const char* fila : {"c", "NEW", "OLD"}) {
        const std::string marca = std::string("@") + fila + "@";
        for (std::size_t i; (i = s.find(marca)) != std::string::npos;) s.replace(i, marca.size(), letrasDeLaFila(fila));
    }
    return s;
}();
} // namespace

QEL_MIGRACION(19085, "letras de los nombres de clientes en SQLite", kLetrasSqlite.c_str());
