#pragma once
#include "catalogs/clsCatalogo.h"

// Table TipoCaso: TC_Id (key, numbered by the database and read back on add), TC_Desc (30).
class clsTipoCaso : public clsCatalogo {
public:
    QString Desc;
    int Id = 0;

    // A description longer than 30 is stored cut; Desc keeps the whole text.
    bool addTipoCaso();
    bool updateTipoCaso();
    bool deleteTipoCaso();
    bd::RS getTipoCaso(const QString& condicion, const QString& orden);
    // The lowest key; 1 when there is none.
    int primerTipo();
    // "No encontrado" when no case type has the key, "Desconocido" when the lookup or the
    // reading of the description fails (a type without one).
    QString QueCaso(int clave);

    static const marco::Tabla<clsTipoCaso>& tabla();
};
