/*
 * Stores customer visits, counts and lists them, and turns their codes into texts. Plain saves and
 * reads go through the declaration in tabla(); the lists and counters are SQL texts written here.
 * updateVisitaSi is the guarded way to change a visit: it checks the stored state and writes in
 * one transaction. EnviarVisitas lists the visits whose survey is pending and EnvioMailVisita
 * marks one as sent, which takes it out of later lists.
 */
#include "agenda/clsVisitas.h"
#include "platform/db/sqltexto.h"
#include "platform/fechas.h"
#include "platform/reloj.h"
#include "shell/Todo.h"

const marco::Tabla<clsVisitas>& clsVisitas::tabla()
{
    static const marco::Tabla<clsVisitas> t{"Visitas", "Vis_Id", &clsVisitas::Id, {
        {"Vis_Cliente", &clsVisitas::Cliente},
        {"Vis_Fecha", &clsVisitas::Fecha, marco::fechaVacia},
        {"Vis_Visitante", &clsVisitas::Visitante, 50},
        {"Vis_Motivo", &clsVisitas::Motivo, 50},
        {"Vis_Estado", &clsVisitas::Estado},
        {"Vis_EstMotivo", &clsVisitas::EstMotivo, 50},
        {"Vis_Hora", &clsVisitas::Hora, 5},
        {"Vis_Duracion", &clsVisitas::Duracion},
        {"Vis_Detalle", &clsVisitas::Detalle, 0},
        {"Vis_Envio", &clsVisitas::Envio}}, true, false, false, {marco::clienteDe("Vis_Cliente")}};
    return t;
}

bool clsVisitas::addVisita()
{
    Envio = false;
    return insertar(*this, tabla());
}

bool clsVisitas::updateVisita() { return actualizar(*this, tabla()); }
bool clsVisitas::deleteVisita() { return borrar(*this, tabla()); }

clsVisitas::Cambio clsVisitas::updateVisitaSi(const std::function<bool(int estado)>& admite)
{
    // the visit's read failed: its state is not asked of a row the object may not hold
    if (lecturaFallidaDicha(tabla().nombre)) return Cambio::Fallo;
    bd::Conexion& c = conexion();
    const QList<bd::Parametro> clave{bd::pEntero("Vis_Id", Id)};
    const QString bloqueo = c.motor() == bd::Motor::PostgreSQL ? " FOR UPDATE" : "";
    const marco::YaDicho dicho;
    // Stays Fallo until a step proves another outcome, so an early return that sets nothing counts
    // as a failure.
    Cambio r = Cambio::Fallo;
    bd::RS guardada;
    bd::conReintento(c, [&] {
        // The body can run again on a retry, so the result and the row of an earlier run are
        // dropped first.
        r = Cambio::Fallo;
        guardada.reset();
        // SQLite: the transaction holds the write lock from its start
        bd::Transaccion t(c);
        if (!t.ok()) return false;
        bd::RS rs = c.consultar("SELECT Vis_Estado FROM Visitas WHERE Vis_Id = ?" + bloqueo, clave);
        if (!rs) return false;
        if (rs->RecordCount() == 0) {
            r = Cambio::NoExiste;
            return false;
        }
        rs->MoveFirst();
        // admite gets the state as stored now, not the one in the properties, and may be called
        // again on a retry.
        if (!admite(rs->campo(0).entero())) {
            r = Cambio::OtroEstado;
            return false;
        }
        if (!actualizar(*this, tabla())) return false;
        // Read back before the commit, while the row is still this transaction's, so the copy is
        // the visit exactly as this save leaves it.
        guardada = c.consultar("SELECT * FROM Visitas WHERE Vis_Id = ?", clave);
        if (!guardada || guardada->RecordCount() != 1 || !t.confirmar([] { return bd::sinClave("si la visita quedó cambiada"); }))
            return false;
        r = Cambio::Hecho;
        return true;
    });
    if (r == Cambio::Hecho) {
        // The properties are reloaded from that copy only after the commit went through.
        guardada->MoveFirst();
        cargar(*this, tabla(), *guardada);
    }
    // a transaction that could not begin or end, or a read that failed, in the database's words
    if (r == Cambio::Fallo && !dicho()) marco::decirFallaDeEscritura(c, "No se grabó la visita.");
    return r;
}

bd::RS clsVisitas::getVisita(const QString& Condicion, const QString& orden)
{
    return obtener(*this, tabla(), Condicion, orden);
}

bd::RS clsVisitas::UnaVisita(int nId)
{
    bd::RS rs = consultaONada("SELECT * FROM Visitas WHERE Vis_Id = ?", {bd::pEntero("Vis_Id", nId)});
    // The outcome is noted under the table's name also when nothing came back; updateVisitaSi asks
    // for it under that name before writing.
    lecturaTerminada(tabla().nombre, rs != nullptr);
    // With no row the properties keep what they held.
    if (!rs) return rs;
    rs->MoveFirst();
    cargar(*this, tabla(), *rs);
    return rs;
}

bd::RS clsVisitas::LeoVisitas(int Cliente, const QString& Condicion)
{
    QString sql = "SELECT Vis_Id, Vis_Cliente, Vis_Fecha, Vis_Motivo, Vis_Visitante, Vis_Estado, Vis_EstMotivo, "
                  "Vis_Hora, Vis_Duracion, Vis_Detalle, "
                  "(select count(v2.vis_id) from visitas as v2 where v2.vis_cliente = visitas.vis_cliente and v2.vis_estado=2) as cuantas "
                  "From Visitas ";
    const bool conCondicion = !Condicion.trimmed().isEmpty();
    // The customer's test opens the WHERE when there is one; otherwise Condicion does. With
    // neither, the visits of every customer are listed.
    if (Cliente > 0) {
        sql += "WHERE Vis_Cliente = " + QString::number(Cliente) + " ";
        if (conCondicion) sql += "And " + Condicion;
    } else if (conCondicion) {
        sql += " Where " + Condicion;
    }
    return consultaONada(sql + " ORDER BY Vis_Fecha");
}

bd::RS clsVisitas::CantidadVisitas(int nCliente)
{
    // The four periods start on the first of a month: on 15 August, Mes counts from 1 August, Mes3
    // from 1 May, Mes6 from 1 February and Mes12 from 1 August of the year before. There is no
    // upper limit, so visits dated ahead count too.
    const QDate base(reloj::hoy().year(), reloj::hoy().month(), 1);
    const QString cli = QString::number(nCliente);
    QList<bd::Parametro> fechas{bd::pFecha("Mes", QDateTime(base, QTime(0, 0)))};
    QString sql = "SELECT\r\n (select count(Vis_Id) from Visitas where Vis_Fecha >= ? and Vis_Cliente = " + cli + ") as Mes\r\n";
    // Each turn adds one date and one question mark, which keeps the parameters in the order of
    // the text.
    for (int meses : {3, 6, 12}) {
        const QString columna = "Mes" + QString::number(meses);
        fechas << bd::pFecha(columna, QDateTime(base.addMonths(-meses), QTime(0, 0)));
        sql += ",(select count(Vis_Id) from Visitas where Vis_Fecha >= ? and Vis_Cliente = " + cli + ") as " + columna + "\r\n";
    }
    sql += ",(select count(Vis_Id) from Visitas where Vis_Cliente = " + cli + ") as Total\r\n";
    return consultaONada(sql, fechas);
}

int clsVisitas::CuantasVisitas(int nCliente, int nEstado)
{
    bd::RS rs = consultaONada("SELECT count(Vis_Id) as n from Visitas where  Vis_Cliente = " + QString::number(nCliente)
                              + " and Vis_Estado = " + QString::number(nEstado));
    // A failed query also gives 0.
    return rs ? rs->campo("n").entero() : 0;
}

bd::RS clsVisitas::EnviarVisitas(const QDate& desde, const QDate& hasta)
{
    return consultaONada(
        "SELECT Vis_Id, Vis_Cliente, Vis_Fecha, Vis_Motivo,Vis_Visitante, Vis_Estado, Vis_EstMotivo, cli_nombre, cli_email, Vis_Hora \r\n"
        "From Visitas\r\n"
        "inner join clientes on vis_cliente = cli_cod\r\n"
        "Where (vis_estado = 2 OR vis_estado = 1) and cli_email > '' and vis_envio = 0\r\n"
        "and vis_fecha between ? and ?\r\n",
        {bd::pFecha("desde", QDateTime(desde, QTime(0, 0))), bd::pFecha("hasta", QDateTime(hasta, QTime(0, 0)))});
}

bool clsVisitas::EnvioMailVisita(int id)
{
    return conexion().ejecutar("Update visitas set vis_envio = 1 where vis_id = " + QString::number(id));
}

namespace visitas {

QString EstadoVisita(int codigo)
{
    static const char* const t[] = {"Programada", "Realizada", "Suspendida", "Cancelada"};
    return codigo >= 1 && codigo <= 4 ? QString(t[codigo - 1]) : QString();
}

QString HoraVisita(int codigo)
{
    // Slots of half an hour from 09:00: code 4 is 3 * 1800 seconds later, 10:30, and code 17 is 16
    // * 1800 seconds later, 17:00.
    if (codigo < 1 || codigo > 17) return QString();
    return QTime(9, 0).addSecs((codigo - 1) * 1800).toString("HH:mm");
}

QString HoraVisita(const QString& codigo)
{
    const auto n = EnteroDeTexto(codigo);
    return n ? HoraVisita(*n) : QString();
}

QString DuracionVisita(int codigo)
{
    switch (codigo) {
    case 1: return "Mañana";
    case 2: return "Tarde";
    case 3: return "Todo el día";
    default: return "No informada";
    }
}

} // namespace visitas
