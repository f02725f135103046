#include "platform/db/migraciones.h"

// The customers whose stored balance (Cli_Saldo) may no longer match their vouchers and
// receipts. Every change that can move a balance writes its customers here in its own
// transaction, through triggers, so whoever writes (any window, import, tool or older program)
// is covered and a writer that dies before committing leaves no mark of what it did not store.
// The balance settle recomputes only the customers found here and takes their rows away. A
// customer may stand more than once: with no unique key two writers never wait on each other.
// Numbered after the receipts' tables and indexes, which it needs.
//
// A voucher or receipt marks its customer when stored, deleted, or when its customer or its
// amount changes (both the old and the new customer). A new customer is marked because rows
// may already carry its code; so is one whose code changes. Every customer is marked once
// here, so the first settle after this brings every balance up to date.
QEL_MIGRACION(7400, "saldos de clientes: clientes por recalcular", R"(
CREATE TABLE SaldosPendientes (
    SalP_Id {ID},
    SalP_Cliente INTEGER
);
--pg CREATE FUNCTION saldos_marcar_ventas() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF TG_OP <> 'INSERT' THEN INSERT INTO SaldosPendientes (SalP_Cliente) VALUES (OLD.FVen_Cliente); END IF; IF TG_OP = 'INSERT' THEN INSERT INTO SaldosPendientes (SalP_Cliente) VALUES (NEW.FVen_Cliente); ELSIF TG_OP = 'UPDATE' THEN IF NEW.FVen_Cliente IS DISTINCT FROM OLD.FVen_Cliente THEN INSERT INTO SaldosPendientes (SalP_Cliente) VALUES (NEW.FVen_Cliente); END IF; END IF; RETURN NULL; END $f$;
--pg CREATE FUNCTION saldos_marcar_pagos() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF TG_OP <> 'INSERT' THEN INSERT INTO SaldosPendientes (SalP_Cliente) VALUES (OLD.Pag_Cliente); END IF; IF TG_OP = 'INSERT' THEN INSERT INTO SaldosPendientes (SalP_Cliente) VALUES (NEW.Pag_Cliente); ELSIF TG_OP = 'UPDATE' THEN IF NEW.Pag_Cliente IS DISTINCT FROM OLD.Pag_Cliente THEN INSERT INTO SaldosPendientes (SalP_Cliente) VALUES (NEW.Pag_Cliente); END IF; END IF; RETURN NULL; END $f$;
--pg CREATE FUNCTION saldos_marcar_pagospendientes() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF TG_OP <> 'INSERT' THEN INSERT INTO SaldosPendientes (SalP_Cliente) VALUES (OLD.PagP_Cli); END IF; IF TG_OP = 'INSERT' THEN INSERT INTO SaldosPendientes (SalP_Cliente) VALUES (NEW.PagP_Cli); ELSIF TG_OP = 'UPDATE' THEN IF NEW.PagP_Cli IS DISTINCT FROM OLD.PagP_Cli THEN INSERT INTO SaldosPendientes (SalP_Cliente) VALUES (NEW.PagP_Cli); END IF; END IF; RETURN NULL; END $f$;
--pg CREATE FUNCTION saldos_marcar_clientes() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN INSERT INTO SaldosPendientes (SalP_Cliente) VALUES (NEW.Cli_Cod); RETURN NULL; END $f$;
--pg CREATE TRIGGER tr_saldos_ventas_alta AFTER INSERT OR DELETE ON Ventas FOR EACH ROW EXECUTE FUNCTION saldos_marcar_ventas();
--pg CREATE TRIGGER tr_saldos_ventas_cambio AFTER UPDATE OF FVen_Cliente, FVen_Total ON Ventas FOR EACH ROW WHEN (OLD.FVen_Cliente IS DISTINCT FROM NEW.FVen_Cliente OR OLD.FVen_Total IS DISTINCT FROM NEW.FVen_Total) EXECUTE FUNCTION saldos_marcar_ventas();
--pg CREATE TRIGGER tr_saldos_pagos_alta AFTER INSERT OR DELETE ON Pagos FOR EACH ROW EXECUTE FUNCTION saldos_marcar_pagos();
--pg CREATE TRIGGER tr_saldos_pagos_cambio AFTER UPDATE OF Pag_Cliente, Pag_Importe ON Pagos FOR EACH ROW WHEN (OLD.Pag_Cliente IS DISTINCT FROM NEW.Pag_Cliente OR OLD.Pag_Importe IS DISTINCT FROM NEW.Pag_Importe) EXECUTE FUNCTION saldos_marcar_pagos();
--pg CREATE TRIGGER tr_saldos_pagospendientes_alta AFTER INSERT OR DELETE ON PagosPendientes FOR EACH ROW EXECUTE FUNCTION saldos_marcar_pagospendientes();
--pg CREATE TRIGGER tr_saldos_pagospendientes_cambio AFTER UPDATE OF PagP_Cli, PagP_Importe ON PagosPendientes FOR EACH ROW WHEN (OLD.PagP_Cli IS DISTINCT FROM NEW.PagP_Cli OR OLD.PagP_Importe IS DISTINCT FROM NEW.PagP_Importe) EXECUTE FUNCTION saldos_marcar_pagospendientes();
--pg CREATE TRIGGER tr_saldos_clientes_alta AFTER INSERT ON Clientes FOR EACH ROW EXECUTE FUNCTION saldos_marcar_clientes();
--pg CREATE TRIGGER tr_saldos_clientes_cambio AFTER UPDATE OF Cli_Cod ON Clientes FOR EACH ROW WHEN (OLD.Cli_Cod IS DISTINCT FROM NEW.Cli_Cod) EXECUTE FUNCTION saldos_marcar_clientes();
--sqlite CREATE TRIGGER tr_saldos_ventas_alta AFTER INSERT ON Ventas BEGIN INSERT INTO SaldosPendientes (SalP_Cliente) VALUES (NEW.FVen_Cliente); END;
--sqlite CREATE TRIGGER tr_saldos_ventas_baja AFTER DELETE ON Ventas BEGIN INSERT INTO SaldosPendientes (SalP_Cliente) VALUES (OLD.FVen_Cliente); END;
--sqlite CREATE TRIGGER tr_saldos_ventas_cambio AFTER UPDATE OF FVen_Cliente, FVen_Total ON Ventas WHEN OLD.FVen_Cliente IS NOT NEW.FVen_Cliente OR OLD.FVen_Total IS NOT NEW.FVen_Total BEGIN INSERT INTO SaldosPendientes (SalP_Cliente) VALUES (OLD.FVen_Cliente); INSERT INTO SaldosPendientes (SalP_Cliente) SELECT NEW.FVen_Cliente WHERE NEW.FVen_Cliente IS NOT OLD.FVen_Cliente; END;
--sqlite CREATE TRIGGER tr_saldos_pagos_alta AFTER INSERT ON Pagos BEGIN INSERT INTO SaldosPendientes (SalP_Cliente) VALUES (NEW.Pag_Cliente); END;
--sqlite CREATE TRIGGER tr_saldos_pagos_baja AFTER DELETE ON Pagos BEGIN INSERT INTO SaldosPendientes (SalP_Cliente) VALUES (OLD.Pag_Cliente); END;
--sqlite CREATE TRIGGER tr_saldos_pagos_cambio AFTER UPDATE OF Pag_Cliente, Pag_Importe ON Pagos WHEN OLD.Pag_Cliente IS NOT NEW.Pag_Cliente OR OLD.Pag_Importe IS NOT NEW.Pag_Importe BEGIN INSERT INTO SaldosPendientes (SalP_Cliente) VALUES (OLD.Pag_Cliente); INSERT INTO SaldosPendientes (SalP_Cliente) SELECT NEW.Pag_Cliente WHERE NEW.Pag_Cliente IS NOT OLD.Pag_Cliente; END;
--sqlite CREATE TRIGGER tr_saldos_pagospendientes_alta AFTER INSERT ON PagosPendientes BEGIN INSERT INTO SaldosPendientes (SalP_Cliente) VALUES (NEW.PagP_Cli); END;
--sqlite CREATE TRIGGER tr_saldos_pagospendientes_baja AFTER DELETE ON PagosPendientes BEGIN INSERT INTO SaldosPendientes (SalP_Cliente) VALUES (OLD.PagP_Cli); END;
--sqlite CREATE TRIGGER tr_saldos_pagospendientes_cambio AFTER UPDATE OF PagP_Cli, PagP_Importe ON PagosPendientes WHEN OLD.PagP_Cli IS NOT NEW.PagP_Cli OR OLD.PagP_Importe IS NOT NEW.PagP_Importe BEGIN INSERT INTO SaldosPendientes (SalP_Cliente) VALUES (OLD.PagP_Cli); INSERT INTO SaldosPendientes (SalP_Cliente) SELECT NEW.PagP_Cli WHERE NEW.PagP_Cli IS NOT OLD.PagP_Cli; END;
--sqlite CREATE TRIGGER tr_saldos_clientes_alta AFTER INSERT ON Clientes BEGIN INSERT INTO SaldosPendientes (SalP_Cliente) VALUES (NEW.Cli_Cod); END;
--sqlite CREATE TRIGGER tr_saldos_clientes_cambio AFTER UPDATE OF Cli_Cod ON Clientes WHEN OLD.Cli_Cod IS NOT NEW.Cli_Cod BEGIN INSERT INTO SaldosPendientes (SalP_Cliente) VALUES (NEW.Cli_Cod); END;
INSERT INTO SaldosPendientes (SalP_Cliente) SELECT Cli_Cod FROM Clientes;
)");
