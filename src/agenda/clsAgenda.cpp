#include "agenda/clsAgenda.h"
#include "platform/fechas.h"

const marco::Tabla<clsAgenda>& clsAgenda::tabla()
{
    static const marco::Tabla<clsAgenda> t{"Agenda", "Age_Id", &clsAgenda::Id, {
        {"Age_CodCli", &clsAgenda::CodCli},
        {"Age_CodEven", &clsAgenda::CodEven},
        {"Age_Inicio", &clsAgenda::Inicio, marco::fechaVacia},
        {"Age_Fin", &clsAgenda::Fin, marco::fechaVacia},
        {"Age_Aviso", &clsAgenda::Aviso, marco::fechaVacia},
        {"Age_CodUser", &clsAgenda::CodUser},
        {"Age_Detalle", &clsAgenda::Detalle, 0, true},
        {"Age_UserAlta", &clsAgenda::UserAlta},
        {"Age_FecAlta", &clsAgenda::FecAlta, marco::fechaVacia},
        {"Age_PCAlta", &clsAgenda::PCAlta, 20, marco::cortado},
        {"Age_UserModi", &clsAgenda::UserModi, marco::sello},
        {"Age_FecModi", &clsAgenda::FecModi, marco::sello, marco::fechaVacia},
        {"Age_PCModi", &clsAgenda::PCModi, 20, marco::cortado, marco::sello}}, true, false, false,
        // the customer, the user the event is for, and the users who stored and changed it
        {marco::clienteDe("Age_CodCli"), marco::usuarioElegido("Age_CodUser"), marco::usuarioQueGraba("Age_UserAlta"),
         marco::usuarioQueGraba("Age_UserModi")}};
    return t;
}

bool clsAgenda::addAgenda()
{
    UserModi = 0;
    FecModi = FechaNula();
    PCModi = " ";
    return insertar(*this, tabla(), marco::Cajas::DosBlancosSinSql);
}

bool clsAgenda::updateAgenda()
{
    // Each workstation writes only the columns it changed, so a start moved here and an end
    // moved elsewhere could each pass their own window's check and still cross: the order of
    // the two is checked on the row as this save leaves it, inside its transaction, with the
    // row locked from before the write (SQLite: the transaction's write lock).
    bd::Conexion& c = conexion();
    const bool pg = c.motor() == bd::Motor::PostgreSQL;
    const QList<bd::Parametro> clave{bd::pEntero("Age_Id", Id)};
    auto horario = [&](bool bloquear, QDateTime* desde, QDateTime* hasta) {
        const QString bloqueo = bloquear && pg ? " FOR UPDATE" : "";
        bd::RS rs = c.consultar("SELECT Age_Inicio, Age_Fin FROM Agenda WHERE Age_Id = ?" + bloqueo, clave);
        if (!rs) return false;
        if (rs->RecordCount() == 1) {
            rs->MoveFirst();
            *desde = rs->campo(0).fechaHora();
            *hasta = rs->campo(1).fechaHora();
        }
        return true;
    };
    QDateTime desde, hasta;
    bool cruzados = false, dicho = false;
    const bool ok = bd::conReintento(c, [&] {
        cruzados = dicho = false;
        bd::Transaccion t(c);
        QDateTime antesDesde, antesHasta;
        if (!t.ok() || !horario(true, &antesDesde, &antesHasta)) return false;
        if (!actualizar(*this, tabla(), marco::Cajas::DosBlancosSinSql)) {
            dicho = true;   // refused or failed in the frame's own words
            return false;
        }
        desde = antesDesde;
        hasta = antesHasta;
        if (!horario(false, &desde, &hasta)) return false;
        // a row stored crossed before (an old one) and left so is not this save's doing
        cruzados = desde.isValid() && hasta.isValid() && hasta < desde && (desde != antesDesde || hasta != antesHasta);
        return !cruzados && t.confirmar([] { return bd::sinClave("si el evento quedó cambiado"); });
    });
    if (ok) return true;
    if (cruzados) {
        const QString formato = "dd/MM/yyyy HH:mm";
        marco::decirNegativa("Otro puesto cambió el horario de este evento mientras estaba abierto: con este cambio "
                             "finalizaría (" + hasta.toString(formato) + ") antes de comenzar (" + desde.toString(formato)
                             + "). No se grabó; vuelva a abrirlo.");
    } else if (!dicho) {
        marco::decirFallaDeEscritura(c, "No se grabó el evento.");
    }
    return false;
}

bool clsAgenda::deleteAgenda() { return borrar(*this, tabla()); }

bd::RS clsAgenda::getAgenda(const QString& Condicion, const QString& orden)
{
    bd::RS rs = obtener(*this, tabla(), Condicion, orden);
    if (rs && rs->RecordCount() == 1) {
        // the texts trimmed (a NULL date reads as FechaNula by the declaration)
        PCAlta = PCAlta.trimmed();
        PCModi = PCModi.trimmed();
    }
    if (rs) rs->MoveFirst();
    return rs;
}
