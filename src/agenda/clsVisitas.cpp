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
