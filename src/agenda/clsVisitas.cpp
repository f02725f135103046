#include "agenda/clsVisitas.h"
#include "platform/db/sqltexto.h"

bd::RS clsVisitas::EnviarVisitas(const QDate& desde, const QDate& hasta)
{
    return consultaONada(
        "SELECT Vis_Id, Vis_Cliente, Vis_Fecha, Vis_Motivo,Vis_Visitante, Vis_Estado, Vis_EstMotivo, cli_nombre, cli_email, Vis_Hora \r\n"
        "From Visitas\r\n"
        "inner join clientes on vis_cliente = cli_cod\r\n"
        "Where (vis_estado = 2 OR vis_estado = 1) and cli_email > '' and vis_envio = 0\r\n"
        "and vis_fecha between " + bd::Fecha(desde) + " and " + bd::Fecha(hasta) + "\r\n");
}

bool clsVisitas::EnvioMailVisita(int id)
{
    return conexion().ejecutar("Update visitas set vis_envio = 1 where vis_id = " + QString::number(id));
}

bd::RS clsVisitas::LeoVisitas(int Cliente, const QString& Condicion)
{
    QString sql = "SELECT Vis_Id, Vis_Cliente, Vis_Fecha, Vis_Motivo, Vis_Visitante, Vis_Estado, Vis_EstMotivo, "
                  "Vis_Hora, Vis_Duracion, Vis_Detalle, "
                  "(select count(v2.vis_id) from visitas as v2 where v2.vis_cliente = visitas.vis_cliente and v2.vis_estado=2) as cuantas "
                  "From Visitas ";
    const bool conCondicion = !Condicion.trimmed().isEmpty();
    if (Cliente > 0) {
        sql += "WHERE Vis_Cliente = " + QString::number(Cliente) + " ";
        if (conCondicion) sql += "And " + Condicion;
    } else if (conCondicion) {
        sql += " Where " + Condicion;
    }
    return consultaONada(sql + " ORDER BY Vis_Fecha");
}
