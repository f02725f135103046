/*
 * Maps the Articulos table to the object's fields through one column table, which the insert,
 * update, delete and listing calls share. A caller fills the fields first, then calls the method
 * that writes them. The billing count, first code and price lookups run their own SQL instead.
 */
#include "catalogs/clsArticulos.h"
#include "platform/db/conexion.h"

namespace {
// Blanks on the right up to exactly n characters, cutting a longer text.
QString articulosCompletar(const QString& s, int n) { return bd::completarDerecha(s, n); }
}

const marco::Tabla<clsArticulos>& clsArticulos::tabla()
{
    // Built once, on the first call; Art_Cod is given apart from the other columns because it is
    // the key.
    static const marco::Tabla<clsArticulos> t{"Articulos", "Art_Cod", &clsArticulos::Cod, {
        {"Art_Desc", &clsArticulos::Desc, 30},
        {"Art_Importe", &clsArticulos::Importe},
        {"Art_Dto", &clsArticulos::Dto},
        {"Art_Leyenda", &clsArticulos::Leyenda, 50},
        {"Art_Activo", &clsArticulos::Activo}}, true};
    return t;
}

bool clsArticulos::addArticulos()
{
    Activo = true;
    Desc = articulosCompletar(Desc, 30);
    Leyenda = articulosCompletar(Leyenda, 50);
    return insertar(*this, tabla());
}

bool clsArticulos::updateArticulos()
{
    // Activo is left as the object holds it, unlike in addArticulos, so it must be set before the
    // call.
    Desc = articulosCompletar(Desc, 30);
    Leyenda = articulosCompletar(Leyenda, 50);
    return actualizar(*this, tabla());
}

bool clsArticulos::deleteArticulos()
{
    // Billing lines point to the article through Pre_Articulo; the last two texts are their
    // singular and plural names.
    static const marco::Usos usos{"el Artículo", "Art_Desc", {{"Prefacturas", "Pre_Articulo", "línea de abono", "líneas de abono"}}};
    return borrar(*this, tabla(), usos);
}

bd::RS clsArticulos::getArticulos(const QString& condicion, const QString& orden)
{
    return obtener(*this, tabla(), condicion, orden);
}

int clsArticulos::getPrimerArticulo()
{
    return primeraClave("SELECT min(Art_Cod) FROM Articulos WHERE Art_Activo = 1");
}

bd::RS clsArticulos::CantAbonos(const QString& condicion)
{
    // The count is a subquery per article, so one with no billing lines still comes back, with
    // Cantidad 0.
    QString sql = "SELECT Art_Cod, Art_Desc\r\n"
                  ",(SELECT Count(Pre_Id) FROM Prefacturas WHERE Pre_Articulo = Art_Cod) as Cantidad\r\n"
                  "FROM Articulos \r\n";
    if (!condicion.isEmpty()) sql += "WHERE " + condicion;
    return consultaONada(sql);
}

Moneda clsArticulos::PreUnitario(int codigo)
{
    bd::RS rs = conexion().consultar("SELECT COALESCE(Art_Importe,0) AS Importe FROM Articulos WHERE Art_Cod = "
                                     + QString::number(codigo));
    if (!rs || rs->RecordCount() == 0) return Moneda();
    rs->MoveFirst();
    return rs->campo(0).moneda();
}
