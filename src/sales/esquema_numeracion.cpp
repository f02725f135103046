#include "platform/db/migraciones.h"

// The number of a voucher being stored, given by the last statement of its save
// (clsVentas::GrabarComprobante), the one that sets it on the header already written. It waits
// for the series' lock (clsVentas::BloqueoNumeracion's, key p_clave) and reads the series only
// then: a VOLATILE function reads in a snapshot taken for its own query, so it sees the voucher
// of the workstation it waited for, which the calling statement's snapshot would not.
// p_pedido 0: the series' highest number plus one. p_pedido above 0: that number, or NULL when
// a voucher of the series already holds it.
QEL_MIGRACION(4010, "ventas: número del comprobante al grabarlo", R"(
--pg CREATE FUNCTION comprobante_numero(p_clave integer, p_empresa integer, p_pv integer, p_letra text, p_pedido integer) RETURNS integer LANGUAGE plpgsql VOLATILE AS $f$ DECLARE n integer; BEGIN PERFORM pg_advisory_xact_lock(4104, p_clave); IF p_pedido > 0 THEN PERFORM 1 FROM Ventas WHERE FVen_Empresa = p_empresa AND FVen_PV = p_pv AND FVen_Tipo = p_letra::citext AND FVen_Nro = p_pedido; IF FOUND THEN RETURN NULL; END IF; RETURN p_pedido; END IF; SELECT COALESCE(MAX(FVen_Nro), 0) + 1 INTO n FROM Ventas WHERE FVen_Empresa = p_empresa AND FVen_PV = p_pv AND FVen_Tipo = p_letra::citext; RETURN n; END $f$;
)");
