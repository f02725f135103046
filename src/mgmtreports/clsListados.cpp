#include "mgmtreports/clsListados.h"
#include "platform/ui/dialogos.h"

bd::RS clsListados::getFacturasVendedor(const QString& Condicion, const QString& Orden, bool* ok)
{
    if (ok) *ok = false;
    SqlListado = "SELECT Cli_Cod, Cli_nombre, fven_tipo, fven_total \r\nFROM Ventas \r\n"
                 "inner join clientes on fven_cliente = cli_cod \r\nWHERE "
                 + Condicion + " ORDER BY " + Orden;
    if (!conectado()) return nullptr;
    bd::RS rs = conexion().consultar(SqlListado);
    if (!rs) return nullptr;
    if (ok) *ok = true;
    if (rs->RecordCount() == 0) return nullptr;
    rs->MoveFirst();
    return rs;
}

bd::RS clsListados::getFacturasIndividual(int Clase, int Nro, int Empresa)
{
    QString letras;
    if (Clase == 0) letras = " and (FVen_Tipo = 'A' or FVen_Tipo = 'B' or FVen_Tipo = 'C') ";
    else if (Clase == 1) letras = " and (FVen_Tipo = 'X' or FVen_Tipo = 'Y' or FVen_Tipo = 'Z') ";
    else letras = " and (FVen_Tipo = 'K' or FVen_Tipo = 'L' or FVen_Tipo = 'M') ";
    SqlListado = "SELECT FVen_Id, FVen_Tipo, FVen_Nro \r\nFROM Ventas \r\nWHERE Fven_Nro = " + QString::number(Nro)
                 + "\r\nAnd FVen_Empresa = " + QString::number(Empresa) + "\r\n" + letras;
    if (!conectado()) return nullptr;
    bd::RS rs = conexion().consultar(SqlListado);
    if (!rs) {
        ui::MsgBox("Error: " + QString::number(conexion().error().numero) + " DESC: " + conexion().error().descripcion);
        return nullptr;
    }
    if (rs->RecordCount() == 0) return nullptr;
    rs->MoveFirst();
    return rs;
}
