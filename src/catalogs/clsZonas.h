#pragma once
#include "catalogs/clsCatalogo.h"

// Table Zonas: Zona_Id (key, numbered by the database), Zona_Desc (text of 20).
class clsZonas : public clsCatalogo {
public:
    QString Desc;
    int Id = 0;

    bool addZonas();
    bool updateZonas();
    bool deleteZonas();
    bd::RS getZonas(const QString& Condicion, const QString& orden);
    int GetPrimerZonas();
    // The description of the row whose key is Id; "*" when there is none.
    QString ResolverZonas();

    static const marco::Tabla<clsZonas>& tabla();
};
