#pragma once
// Copies of the follow-up notes taken before a user edits or deletes one (table Detalle2), so
// that the old wording is still found by the free-text search.
#include "platform/fechas.h"
#include "shell/ClaseDatos.h"

class clsDetalle2 : public ClaseDatos {
public:
    clsDetalle2() = default;

    int UserModi2 = 0;
    QDateTime FechaModi2 = FechaCero();
    int UserAlta2 = 0;
    QDateTime FechaAlta2 = FechaCero();
    QString Detalle2;
    QDateTime Fecha2 = FechaCero();
    int Cliente2 = 0;
    int Id2 = 0;

    // The caller sets Cliente2, Fecha2, Detalle2 and UserAlta2; the copy is stamped with today's
    // date as FechaAlta2, FechaNula as FechaModi2 and 0 as UserModi2.
    bool addDetalle2();

    static const marco::Tabla<clsDetalle2>& tabla();
};
