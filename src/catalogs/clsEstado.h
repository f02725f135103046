#pragma once
#include "catalogs/clsCatalogo.h"

// Table Estado: Est_Id (key, numbered by the database), Est_Desc (text of 25).
class clsEstado : public clsCatalogo {
public:
    QString Desc;
    int Id = 0;

    bool addEstado();
    bool updateEstado();
    bool deleteEstado();
    bd::RS getEstado(const QString& Condicion, const QString& orden);
    int GetPrimerEstado();
    // The description of the row whose key is Id; "*" when there is none.
    QString ResolverEstado();

    static const marco::Tabla<clsEstado>& tabla();
};
