#pragma once
#include "catalogs/clsCatalogo.h"

// Table CondiPago: CP_Id (key, numbered by the database), CP_Desc (text of 25).
class clsCondiPago : public clsCatalogo {
public:
    QString Desc;
    int Id = 0;

    bool addCondiPago();
    bool updateCondiPago();
    bool deleteCondiPago();
    bd::RS getCondiPago(const QString& Condicion, const QString& orden);
    int GetPrimerCP();
    // The description of the row whose key is Id; "*" when there is none.
    QString ResolverCP();

    static const marco::Tabla<clsCondiPago>& tabla();
};
