#include "platform/db/migraciones.h"

// The next number of the non-fiscal receipt book, drawn inside the statement that stores the
// receipt (clsNegocios::NumeroReciboN). It waits for the book's lock, the one every draw of the
// book takes, and reads the highest number only then: a VOLATILE function reads in a snapshot
// taken for its own query, so it sees the receipt the workstation it waited for committed,
// which the calling statement's snapshot, taken before the wait, would not.
QEL_MIGRACION(19081, "numero de recibo no fiscal", R"(
--pg CREATE FUNCTION recibo_no_fiscal_siguiente() RETURNS integer LANGUAGE plpgsql VOLATILE AS $f$ DECLARE n integer; BEGIN PERFORM pg_advisory_xact_lock(4243, -1); SELECT COALESCE(MAX(Pag_Recibo), 0) + 1 INTO n FROM Pagos WHERE Pag_Tipo = 'F'; RETURN n; END $f$;
)");
