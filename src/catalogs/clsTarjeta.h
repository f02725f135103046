#pragma once
#include "catalogs/clsCatalogo.h"

// Table Tarjetas: Tarj_Id (key, numbered by the database), Tarj_Desc (text of 25).
class clsTarjeta : public clsCatalogo {
public:
    QString Desc;
    int Id = 0;

    bool addTarjetas();
    bool updateTarjetas();
    bool deleteTarjetas();
    bd::RS getTarjetas(const QString& Condicion, const QString& orden);
    int GetPrimerTarjetas();
    // The description of the row whose key is Id; "*" when there is none.
    QString ResolverTarjetas();

    static const marco::Tabla<clsTarjeta>& tabla();
};
