#include "platform/db/migraciones.h"

// Recurring billing lines.
QEL_MIGRACION(9001, "prefacturas", R"(
CREATE TABLE Prefacturas (
    Pre_Id {ID},
    Pre_Familia INTEGER,
    Pre_Cliente INTEGER,
    Pre_Articulo INTEGER,
    Pre_Cuantos INTEGER,
    Pre_Alta {FLAG},
    Pre_Cobrada {FLAG},
    Pre_Precio {MONEDA}
);
CREATE INDEX ix_prefacturas_familia ON Prefacturas (Pre_Familia);
CREATE INDEX ix_prefacturas_articulo ON Prefacturas (Pre_Articulo);
)");

// The customer queries look lines up by the served customer too.
QEL_MIGRACION(9090, "prefacturas_cliente", R"(
CREATE INDEX ix_prefacturas_cliente ON Prefacturas (Pre_Cliente);
)");
