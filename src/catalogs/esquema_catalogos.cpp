#include "platform/db/migraciones.h"

// The catalogs. Keys are numbered by the database; the rows other areas rely on by key are
// inserted with their keys, and the PostgreSQL sequences are moved past them so the next
// add does not collide.

QEL_MIGRACION(2001, "Vendedor", R"(
CREATE TABLE Vendedor (
    Ven_Id {ID},
    Ven_Desc {TEXTO}
);
)");

QEL_MIGRACION(2002, "Provincias", R"(
CREATE TABLE Provincias (
    Prov_Id {ID},
    Prov_Nombre {TEXTO}
);
)");

QEL_MIGRACION(2003, "CondiPago", R"(
CREATE TABLE CondiPago (
    CP_Id {ID},
    CP_Desc {TEXTO}
);
INSERT INTO CondiPago (CP_Id, CP_Desc) VALUES (1, 'Contado');
INSERT INTO CondiPago (CP_Id, CP_Desc) VALUES (2, 'Tarjeta de Crédito');
--pg SELECT setval(pg_get_serial_sequence('condipago', 'cp_id'), (SELECT max(CP_Id) FROM CondiPago));
)");

QEL_MIGRACION(2004, "Despacho", R"(
CREATE TABLE Despacho (
    Desp_Id {ID},
    Desp_Desc {TEXTO}
);
)");

QEL_MIGRACION(2005, "Imputacion", R"(
CREATE TABLE Imputacion (
    Impu_Id {ID},
    Impu_Desc {TEXTO}
);
INSERT INTO Imputacion (Impu_Id, Impu_Desc) VALUES (10, 'General');
--pg SELECT setval(pg_get_serial_sequence('imputacion', 'impu_id'), (SELECT max(Impu_Id) FROM Imputacion));
)");

QEL_MIGRACION(2006, "Zonas", R"(
CREATE TABLE Zonas (
    Zona_Id {ID},
    Zona_Desc {TEXTO}
);
)");

QEL_MIGRACION(2007, "Version", R"(
CREATE TABLE Version (
    Ver_Id {ID},
    Ver_Desc {TEXTO}
);
INSERT INTO Version (Ver_Id, Ver_Desc) VALUES (1, 'Versión Anterior');
INSERT INTO Version (Ver_Id, Ver_Desc) VALUES (2, 'Parvix');
--pg SELECT setval(pg_get_serial_sequence('version', 'ver_id'), (SELECT max(Ver_Id) FROM Version));
)");

QEL_MIGRACION(2008, "Estado", R"(
CREATE TABLE Estado (
    Est_Id {ID},
    Est_Desc {TEXTO}
);
INSERT INTO Estado (Est_Id, Est_Desc) VALUES (1, 'Activo');
INSERT INTO Estado (Est_Id, Est_Desc) VALUES (2, 'Baja');
INSERT INTO Estado (Est_Id, Est_Desc) VALUES (3, 'No Renovado');
INSERT INTO Estado (Est_Id, Est_Desc) VALUES (4, 'A Instalar');
--pg SELECT setval(pg_get_serial_sequence('estado', 'est_id'), (SELECT max(Est_Id) FROM Estado));
)");

QEL_MIGRACION(2009, "Tarjetas", R"(
CREATE TABLE Tarjetas (
    Tarj_Id {ID},
    Tarj_Desc {TEXTO}
);
INSERT INTO Tarjetas (Tarj_Id, Tarj_Desc) VALUES (1, 'Visa');
INSERT INTO Tarjetas (Tarj_Id, Tarj_Desc) VALUES (2, 'Mastercard');
--pg SELECT setval(pg_get_serial_sequence('tarjetas', 'tarj_id'), (SELECT max(Tarj_Id) FROM Tarjetas));
)");

QEL_MIGRACION(2010, "TipoCaso", R"(
CREATE TABLE TipoCaso (
    TC_Id {ID},
    TC_Desc {TEXTO}
);
)");

QEL_MIGRACION(2011, "TipoEvento", R"(
CREATE TABLE TipoEvento (
    Even_Id {ID},
    Even_Descripcion {TEXTO},
    Even_Tipo {FLAG}
);
)");

// No part of the program writes the products: 1 is the pickers' "choose one" entry, 2 the
// current product; the support listings look for "Seguros", "Lumbra" and "Nolvar" by name.
QEL_MIGRACION(2012, "Producto", R"(
CREATE TABLE Producto (
    Prod_Id {ID},
    Prod_Desc {TEXTO}
);
INSERT INTO Producto (Prod_Id, Prod_Desc) VALUES (1, 'Elegir Producto');
INSERT INTO Producto (Prod_Id, Prod_Desc) VALUES (2, 'Parvix');
INSERT INTO Producto (Prod_Id, Prod_Desc) VALUES (3, 'Lumbra');
INSERT INTO Producto (Prod_Id, Prod_Desc) VALUES (4, 'Seguros');
INSERT INTO Producto (Prod_Id, Prod_Desc) VALUES (5, 'Nolvar');
--pg SELECT setval(pg_get_serial_sequence('producto', 'prod_id'), (SELECT max(Prod_Id) FROM Producto));
)");

// Situation 1 gives the articles' VAT rate; 3 and 10 are the situations without a tax number
// that a new customer starts with or may take.
QEL_MIGRACION(2013, "Iva", R"(
CREATE TABLE Iva (
    Iva_Id {ID},
    Iva_Desc {TEXTO},
    Iva_Tasa {DOBLE},
    Iva_TipoFac {TEXTO},
    Iva_Desc2 {TEXTO}
);
INSERT INTO Iva (Iva_Id, Iva_Desc, Iva_Tasa, Iva_TipoFac, Iva_Desc2) VALUES (1, 'Responsable Inscripto', 21, '1', 'RI');
INSERT INTO Iva (Iva_Id, Iva_Desc, Iva_Tasa, Iva_TipoFac, Iva_Desc2) VALUES (3, 'Consumidor Final', 21, '2', 'CF');
INSERT INTO Iva (Iva_Id, Iva_Desc, Iva_Tasa, Iva_TipoFac, Iva_Desc2) VALUES (10, 'Exento', 21, '2', 'EX');
--pg SELECT setval(pg_get_serial_sequence('iva', 'iva_id'), (SELECT max(Iva_Id) FROM Iva));
)");

// Articles 20 and 25 are the discount lines of the billing (prompt payment, previous period);
// they are not offered among the articles to choose.
QEL_MIGRACION(2014, "Articulos", R"(
CREATE TABLE Articulos (
    Art_Cod {ID},
    Art_Desc {TEXTO},
    Art_Importe {MONEDA},
    Art_Dto {DOBLE},
    Art_Leyenda {TEXTO},
    Art_Activo {FLAG}
);
INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) VALUES (20, 'Descuento Pago Contado        ', 0, 0, 'Descuento por pago contado                        ', 0);
INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) VALUES (25, 'Descuento Periodo Anterior    ', 0, 0, 'Descuento periodo anterior                        ', 0);
--pg SELECT setval(pg_get_serial_sequence('articulos', 'art_cod'), (SELECT max(Art_Cod) FROM Articulos));
)");

QEL_MIGRACION(2015, "Cuentas", R"(
CREATE TABLE Cuentas (
    Cue_Id {ID},
    Cue_Cod INTEGER,
    Cue_Nombre {TEXTO},
    Cue_Baja INTEGER NOT NULL DEFAULT 0
);
)");

// Customers without a card debit carry card 0; the customer listings and the billing join
// Tarjetas by an inner join, so without this row they would drop out. Kept when the
// installation already has it.
QEL_MIGRACION(2016, "Tarjetas: fila sin tarjeta", R"(
INSERT INTO Tarjetas (Tarj_Id, Tarj_Desc) SELECT 0, 'Sin Tarjeta' WHERE NOT EXISTS (SELECT 1 FROM Tarjetas WHERE Tarj_Id = 0);
)");

// Argentina's 24 jurisdictions, keyed by the national tax authority's province codes (the
// codes its taxpayer register answers with), so a company or a customer can be given its
// province on a new database. A database that already has provinces keeps its own.
QEL_MIGRACION(2017, "Provincias: las 24 jurisdicciones", R"(
INSERT INTO Provincias (Prov_Id, Prov_Nombre)
SELECT column1, column2 FROM (VALUES
    (0, 'Ciudad de Buenos Aires'), (1, 'Buenos Aires'), (2, 'Catamarca'), (3, 'Córdoba'),
    (4, 'Corrientes'), (5, 'Entre Ríos'), (6, 'Jujuy'), (7, 'Mendoza'), (8, 'La Rioja'),
    (9, 'Salta'), (10, 'San Juan'), (11, 'San Luis'), (12, 'Santa Fe'),
    (13, 'Santiago del Estero'), (14, 'Tucumán'), (16, 'Chaco'), (17, 'Chubut'),
    (18, 'Formosa'), (19, 'Misiones'), (20, 'Neuquén'), (21, 'La Pampa'), (22, 'Río Negro'),
    (23, 'Santa Cruz'), (24, 'Tierra del Fuego')
) AS jurisdicciones
WHERE NOT EXISTS (SELECT 1 FROM Provincias);
--pg SELECT setval(pg_get_serial_sequence('provincias', 'prov_id'), (SELECT max(Prov_Id) FROM Provincias));
)");
