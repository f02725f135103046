#pragma once
#include "catalogs/clsCatalogo.h"

// Table Articulos: Art_Cod (key, numbered by the database), Art_Desc (30, stored padded),
// Art_Importe (price without VAT), Art_Dto (discount %), Art_Leyenda (50, stored padded),
// Art_Activo.
class clsArticulos : public clsCatalogo {
public:
    bool Activo = false;
    QString Leyenda;
    double Dto = 0;
    Moneda Importe;
    QString Desc;
    int Cod = 0;

    // Always stores the article active; Desc and Leyenda are padded (or cut) to 30 and 50
    // and stay so.
    bool addArticulos();
    bool updateArticulos();
    bool deleteArticulos();
    bd::RS getArticulos(const QString& condicion, const QString& orden);
    // The lowest code among the active articles, or 0.
    int getPrimerArticulo();
    // Art_Cod, Art_Desc and the number of billing lines naming the article as "Cantidad".
    bd::RS CantAbonos(const QString& condicion);
    // The article's price; 0 when it has none, does not exist or the query fails.
    Moneda PreUnitario(int codigo);

    static const marco::Tabla<clsArticulos>& tabla();
};
