#pragma once
#include "catalogs/clsCatalogo.h"

// Table TipoEvento: Even_Id (key, numbered by the database and read back on add),
// Even_Descripcion (30), Even_Tipo (flag).
class clsTipoEvento : public clsCatalogo {
public:
    bool Tipo = false;
    QString Descripcion;
    int Id = 0;

    bool addTipoEvento();
    bool updateTipoEvento();
    bool deleteTipoEvento();
    bd::RS getTipoEvento(const QString& condicion, const QString& orden);

    static const marco::Tabla<clsTipoEvento>& tabla();
};
