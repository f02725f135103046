#include "platform/db/migraciones.h"

// Supplier master. Its key is what purchase vouchers refer to in FCom_Proveedor.
QEL_MIGRACION(17002, "Proveedores", R"(
CREATE TABLE Proveedores (
    Pr_Id {ID},
    Pr_Nombre {TEXTO},
    Pr_Domicilio {TEXTO},
    Pr_Localidad {TEXTO},
    Pr_Provincia INTEGER,
    Pr_CPA {TEXTO},
    Pr_Telefono {TEXTO},
    Pr_CUIT {TEXTO},
    Pr_TeCompro {TEXTO}
);
CREATE INDEX ix_proveedores_nombre ON Proveedores (Pr_Nombre);
)");

// Supplier vouchers: FCom_Tipo "1" invoice, "2" debit note, "3" credit note (stored with every
// amount negative); FCom_PosIVA is the VAT-book month as "M/YYYY". A supplier and number may
// repeat here: the purchases window refuses it, and only when adding.
QEL_MIGRACION(17003, "Compras", R"(
CREATE TABLE Compras (
    FCom_Id {ID},
    FCom_Tipo {TEXTO},
    FCom_Nro {TEXTO},
    FCom_Proveedor INTEGER,
    FCom_Fecha {FECHA},
    FCom_TasaIva {DOBLE},
    FCom_BaseImponible {MONEDA},
    FCom_BaseExento {MONEDA},
    FCom_Iva {MONEDA},
    FCom_RetIva {MONEDA},
    FCom_IB {MONEDA},
    FCom_Total {MONEDA},
    FCom_RetGanancias {MONEDA},
    FCom_PosIVA {TEXTO},
    FCom_Emp SMALLINT
);
CREATE INDEX ix_compras_posiva_emp ON Compras (FCom_PosIVA, FCom_Emp);
CREATE INDEX ix_compras_proveedor_fecha ON Compras (FCom_Proveedor, FCom_Fecha);
)");
