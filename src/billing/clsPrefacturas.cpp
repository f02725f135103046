/*
 * Maps the properties of a recurring billing line to the columns of Prefacturas and hands that map
 * to the inherited insert, update, delete and select routines. The map is built once, on first
 * use, and shared by all objects.
 */
#include "billing/clsPrefacturas.h"

const marco::Tabla<clsPrefacturas>& clsPrefacturas::tabla()
{
    static const marco::Tabla<clsPrefacturas> t = [] {
        marco::Tabla<clsPrefacturas> m{"Prefacturas", "Pre_Id", &clsPrefacturas::Id, {
            {"Pre_Familia", &clsPrefacturas::Familia},
            {"Pre_Cliente", &clsPrefacturas::Cliente},
            {"Pre_Articulo", &clsPrefacturas::Articulo},
            {"Pre_Cuantos", &clsPrefacturas::Cuantos},
            {"Pre_Alta", &clsPrefacturas::Alta},
            {"Pre_Cobrada", &clsPrefacturas::Cobrada},
            {"Pre_Precio", &clsPrefacturas::Precio}}};
        m.referencias = {{"Pre_Articulo", "Articulos", "Art_Cod", "El Artículo"}};
        return m;
    }();
    return t;
}

bool clsPrefacturas::addPrefactura() { return insertar(*this, tabla()); }

bool clsPrefacturas::addPrefacturaLeyendoId()
{
    // A copy of the shared map that differs only in leerClave. Changing the shared one would make
    // addPrefactura read the key back too.
    static const marco::Tabla<clsPrefacturas> conClave = [] {
        marco::Tabla<clsPrefacturas> t = tabla();
        t.leerClave = true;
        return t;
    }();
    return insertar(*this, conClave);
}
bool clsPrefacturas::updatePrefactura() { return actualizar(*this, tabla()); }
bool clsPrefacturas::deletePrefactura() { return borrar(*this, tabla()); }
bd::RS clsPrefacturas::getPrefactura(const QString& Condicion, const QString& Orden) { return obtener(*this, tabla(), Condicion, Orden); }
