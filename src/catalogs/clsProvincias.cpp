/*
 * Keeps the provinces through the inherited catalog routines, except that adding runs its own
 * INSERT and shows its own error boxes. The key lives in Cod, which a successful add fills and the
 * lookup by key reads.
 */
#include "catalogs/clsProvincias.h"
#include "platform/ui/dialogos.h"

const marco::Tabla<clsProvincias>& clsProvincias::tabla()
{
    static const marco::Tabla<clsProvincias> t{"Provincias", "Prov_Id", &clsProvincias::Cod,
                                               {{"Prov_Nombre", &clsProvincias::Nombre, 25}}};
    return t;
}

// The provinces' add shows two blanks between number and description, and then the statement.
bool clsProvincias::addProvincia()
{
    const QString sql = "INSERT INTO Provincias (Prov_Nombre) VALUES (?)";
    qint64 id = 0;
    // Cod takes the new key only on success; after a failed insert it keeps its earlier value.
    if (conexion().insertar(sql, {bd::pTexto("Prov_Nombre", 25, Nombre)}, "Prov_Id", &id)) {
        Cod = int(id);
        return true;
    }
    ui::MsgBox(QString::number(conexion().error().numero) + "  " + conexion().error().descripcion);
    ui::MsgBox(sql);
    return false;
}

bool clsProvincias::updateProvincia() { return actualizar(*this, tabla(), marco::Cajas::DosBlancosSinSql); }
bool clsProvincias::deleteProvincia()
{
    // Clientes appears twice because a customer row can name a province in either of two columns.
    static const marco::Usos usos{"la Provincia", "Prov_Nombre", {{"Clientes", "Cli_Prov", "cliente", "clientes"}, {"Clientes", "Cli_FacProv", "cliente", "clientes"}, {"empresa", "Emp_Prov", "empresa", "empresas"}, {"Proveedores", "Pr_Provincia", "proveedor", "proveedores"}}};
    return borrar(*this, tabla(), usos);
}

bd::RS clsProvincias::getProvincias(const QString& Condicion, const QString& orden)
{
    return obtener(*this, tabla(), Condicion, orden);
}

int clsProvincias::getPrimerProvincia() { return primeraClave("SELECT min(Prov_Id) FROM Provincias"); }

QString clsProvincias::resolverPvcia()
{
    // Key 0 is a real province in the seeded table, so a Cod still at its initial 0 finds that
    // row.
    return resolverClave("SELECT Prov_Nombre FROM Provincias WHERE Prov_Id = " + QString::number(Cod),
                         "No Encontrada", "No Encontrada");
}
