#pragma once
#include "catalogs/clsCatalogo.h"

// Table Iva (VAT situations): Iva_Id (key, numbered by the database), Iva_Desc (25),
// Iva_Tasa (rate in percent), Iva_TipoFac ("1" class A, "2" class B), Iva_Desc2 (4).
class clsIva : public clsCatalogo {
public:
    QString Desc2;
    QString TipoFac;
    double Tasa = 0;
    QString Desc;
    int Id = 0;

    bool addIva();
    bool updateIva();
    bool deleteIva();
    bd::RS getIva(const QString& condicion, const QString& orden);
    int GetPrimerIva();
    // "*" when no situation has the key; the key followed by " - Desconocido" on failure.
    QString ResolverIva(int clave);

    static const marco::Tabla<clsIva>& tabla();
};
