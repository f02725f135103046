#pragma once
#include "catalogs/clsCatalogo.h"

// Table Vendedor: Ven_Id (key, numbered by the database), Ven_Desc (text of 25).
class clsVendedor : public clsCatalogo {
public:
    QString Desc;
    int Id = 0;

    bool addVendedor();
    bool updateVendedor();
    bool deleteVendedor();
    bd::RS getVendedor(const QString& Condicion, const QString& orden);
    int GetPrimerVendedor();
    // The description of the row whose key is Id; "*" when there is none.
    QString ResolverVendedor();

    static const marco::Tabla<clsVendedor>& tabla();
};
