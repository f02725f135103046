/*
 * Maps the properties to the columns of Detalle2 and inserts new copies: addDetalle2 stamps the
 * object first, then hands it to insertar with the table description.
 */
#include "customers/clsDetalle2.h"
#include "platform/reloj.h"

const marco::Tabla<clsDetalle2>& clsDetalle2::tabla()
{
    // Width 0 on Det2_Detalle, as in Detalle: the copied text goes whole.
    static const marco::Tabla<clsDetalle2> t{"Detalle2", "Det2_Id", &clsDetalle2::Id2, {
        {"Det2_Cliente", &clsDetalle2::Cliente2},
        {"Det2_Fecha", &clsDetalle2::Fecha2},
        {"Det2_FechaAlta", &clsDetalle2::FechaAlta2},
        {"Det2_FechaModi", &clsDetalle2::FechaModi2, marco::sello},
        {"Det2_UserAlta", &clsDetalle2::UserAlta2},
        {"Det2_UserModi", &clsDetalle2::UserModi2, marco::sello},
        {"Det2_Detalle", &clsDetalle2::Detalle2, 0},
    }, false, false, false, {marco::clienteDe("Det2_Cliente"), marco::usuarioQueGraba("Det2_UserAlta"),
                             marco::usuarioQueGraba("Det2_UserModi")}};
    return t;
}

bool clsDetalle2::addDetalle2()
{
    // Today at 00:00; Fecha2 stays as the caller set it.
    FechaAlta2 = QDateTime(reloj::hoy(), QTime(0, 0));
    FechaModi2 = FechaNula();
    UserModi2 = 0;
    // an empty copy is stored as an empty text, not as NULL
    if (Detalle2.isNull()) Detalle2 = QStringLiteral("");
    return insertar(*this, tabla());
}
