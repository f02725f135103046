#pragma once
#include "catalogs/clsCatalogo.h"

// Table Imputacion: Impu_Id (key, numbered by the database), Impu_Desc (text of 25).
class clsImputacion : public clsCatalogo {
public:
    QString Desc;
    int Id = 0;

    bool addImputacion();
    bool updateImputacion();
    bool deleteImputacion();
    bd::RS getImputacion(const QString& Condicion, const QString& orden);
    int GetPrimerImputacion();
    // The description of the row whose key is Id; "*" when there is none.
    QString ResolverImputacion();

    static const marco::Tabla<clsImputacion>& tabla();
};
