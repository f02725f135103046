#pragma once
#include "catalogs/clsCatalogo.h"

// Table Version: Ver_Id (key, numbered by the database), Ver_Desc (text of 20).
class clsVersion : public clsCatalogo {
public:
    QString Desc;
    int Id = 0;

    bool addVersion();
    bool updateVersion();
    bool deleteVersion();
    bd::RS getVersion(const QString& Condicion, const QString& orden);
    int GetPrimerVersion();
    // The description of the row whose key is Id; "*" when there is none.
    QString ResolverVersion();

    static const marco::Tabla<clsVersion>& tabla();
};
