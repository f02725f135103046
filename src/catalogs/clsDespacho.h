#pragma once
#include "catalogs/clsCatalogo.h"

// Table Despacho: Desp_Id (key, numbered by the database), Desp_Desc (text of 20).
class clsDespacho : public clsCatalogo {
public:
    QString Desc;
    int Id = 0;

    bool addDespacho();
    bool updateDespacho();
    bool deleteDespacho();
    bd::RS getDespacho(const QString& Condicion, const QString& orden);
    int GetPrimerDespacho();
    // The description of the row whose key is Id; "*" when there is none.
    QString ResolverDespacho();

    static const marco::Tabla<clsDespacho>& tabla();
};
