#pragma once
#include "catalogs/clsCatalogo.h"

// Table Provincias: Prov_Id (key, numbered by the database), Prov_Nombre (text of 25).
class clsProvincias : public clsCatalogo {
public:
    QString Nombre;
    int Cod = 0;

    bool addProvincia();
    bool updateProvincia();
    bool deleteProvincia();
    bd::RS getProvincias(const QString& Condicion, const QString& orden);
    int getPrimerProvincia();
    // The name of the province whose key is Cod; "No Encontrada" when there is none or the
    // lookup fails.
    QString resolverPvcia();

    static const marco::Tabla<clsProvincias>& tabla();
};
