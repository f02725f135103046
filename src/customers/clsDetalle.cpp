#include "customers/clsDetalle.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"

// The customer a note is of and the users who wrote and changed it.
const std::vector<marco::Referencia>& clsDetalle::referencias()
{
    static const std::vector<marco::Referencia> r{marco::clienteDe("Det_Cliente"), marco::usuarioQueGraba("Det_UserAlta"),
                                                  marco::usuarioQueGraba("Det_UserModi")};
    return r;
}

const marco::Tabla<clsDetalle>& clsDetalle::tabla()
{
    // the note's text has no width: the statement takes it whole
    static const marco::Tabla<clsDetalle> t{"Detalle", "Det_Id", &clsDetalle::Id, {
        {"Det_Cliente", &clsDetalle::Cliente},
        {"Det_Fecha", &clsDetalle::Fecha, marco::fechaVacia},
        {"Det_FechaAlta", &clsDetalle::FechaAlta, marco::fechaVacia},
        {"Det_FechaModi", &clsDetalle::FechaModi, marco::sello, marco::fechaVacia},
        {"Det_UserAlta", &clsDetalle::UserAlta},
        {"Det_UserModi", &clsDetalle::UserModi, marco::sello},
        {"Det_Detalle", &clsDetalle::Detalle, 0},
    }, false, false, false, referencias()};
    return t;
}

// A case's note: the author is checked, the customer's code is the case's as it stands.
const marco::Tabla<clsDetalle>& clsDetalle::tablaDeCaso()
{
    static const marco::Tabla<clsDetalle> t = [] {
        marco::Tabla<clsDetalle> r = tabla();
        r.referencias = {marco::usuarioQueGraba("Det_UserAlta"), marco::usuarioQueGraba("Det_UserModi")};
        return r;
    }();
    return t;
}

// What an edit writes: never the author nor the day of writing.
const marco::Tabla<clsDetalle>& clsDetalle::tablaCambio()
{
    static const marco::Tabla<clsDetalle> t{"Detalle", "Det_Id", &clsDetalle::Id, {
        {"Det_Cliente", &clsDetalle::Cliente},
        {"Det_Fecha", &clsDetalle::Fecha, marco::fechaVacia},
        {"Det_FechaModi", &clsDetalle::FechaModi, marco::sello, marco::fechaVacia},
        {"Det_UserModi", &clsDetalle::UserModi, marco::sello},
        {"Det_Detalle", &clsDetalle::Detalle, 0},
    }, false, false, false, referencias()};
    return t;
}

namespace historia {

QDateTime hoy() { return QDateTime(reloj::hoy(), QTime(0, 0)); }

// An empty note is stored as an empty text, not as NULL.
void textoNoNulo(QString& s)
{
    if (s.isNull()) s = QStringLiteral("");
}

// The database's clock as its own local time, "yyyy-MM-dd HH:mm:ss"; empty when it cannot be
// read. Read as text so that no time zone of this workstation comes between: an SQLite file is
// on this machine, whose clock is the database's.
QString ahoraEnLaBase(bd::Conexion& cn)
{
    const QString sql = cn.motor() == bd::Motor::PostgreSQL ? "SELECT to_char(LOCALTIMESTAMP, 'YYYY-MM-DD HH24:MI:SS')"
                                                             : "SELECT datetime('now', 'localtime')";
    bool ok = false;
    const QVariant v = cn.valor(sql, {}, &ok);
    return ok ? v.toString() : QString();
}

} // namespace historia

bool clsDetalle::addDetalle()
{
    FechaAlta = historia::hoy();
    FechaModi = FechaNula();
    UserModi = 0;
    historia::textoNoNulo(Detalle);
    return insertar(*this, tabla());
}

bool clsDetalle::addNotaDeCaso()
{
    FechaAlta = historia::hoy();
    FechaModi = FechaNula();
    UserModi = 0;
    historia::textoNoNulo(Detalle);
    return insertar(*this, tablaDeCaso());
}

bool clsDetalle::updateDetalle()
{
    FechaModi = historia::hoy();
    historia::textoNoNulo(Detalle);
    return actualizar(*this, tablaCambio());
}

bool clsDetalle::deleteDetalle() { return borrar(*this, tabla()); }

bd::RS clsDetalle::getDetalle(const QString& Condicion, const QString& orden)
{
    return obtener(*this, tabla(), Condicion, orden);
}

bd::RS clsDetalle::leoDetalle(int pCli, int pEliminoAuto, int pUlt12)
{
    QString desde;
    if (pUlt12) {
        const QDateTime ahora = QDateTime::fromString(historia::ahoraEnLaBase(conexion()), "yyyy-MM-dd HH:mm:ss");
        if (!ahora.isValid()) return nullptr;
        desde = bd::FechaHora(ahora.addYears(-1));
    }
    const QString cli = QString::number(pCli);
    const QString nula = bd::Fecha(FechaNula().date());
    QStringList l{
        "SELECT",
        "'D' as Tabla, Det_Id, Det_Cliente, Det_Fecha, Det_FechaAlta, Det_FechaModi,",
        "substr(Det_Detalle, 1, 200) as Detalle, Usuarios.User_Nombre as UAlta, UserModi.User_Nombre as UModi",
        "From Detalle",
        "INNER JOIN Usuarios on Usuarios.User_Id = Det_UserAlta",
        "LEFT JOIN Usuarios AS UserModi on UserModi.User_Id = Det_UserModi",
        "Where Det_Cliente = " + cli,
    };
    // the stars are plain characters in the pattern
    if (pEliminoAuto) l << "And Det_Detalle NOT LIKE '***%'";
    if (pUlt12) l << "and Det_Fecha >= " + desde;
    l << "" << "Union" << "";
    l << "select 'L' as Tabla, Ll_Id, Ll_Cliente, Ll_Fecha, " + nula + ", " + nula + ", Ll_Asunto, Usuarios.User_Nombre, '0'"
      << "From Llamados"
      << "INNER JOIN Usuarios on Usuarios.User_Id = Ll_UserAlta"
      << "Where Ll_Cliente = " + cli;
    if (pUlt12) l << "and Ll_Fecha >= " + desde;
    l << "" << "ORDER BY Det_Fecha, Det_Id";
    return consultaONada(l.join("\r\n") + "\r\n");
}

namespace notas {

QString CambioDe(const QString& antes, const QString& ahora) { return "*** De " + antes + " a " + ahora; }
QString FacturaEnviada(const QString& direccion) { return "*** Factura Electronica enviada a " + direccion + " ***"; }
QString DeudaAutomatica() { return QStringLiteral("*** Envío automático de deuda por mail ***"); }
QString DeudaEnviadaPor(const QString& usuario) { return "***** Deuda enviada por mail por: " + usuario + " *****"; }
QString ReciboEnviado(const QString& direccion) { return "***** Envio de recibo a " + direccion + " *****"; }
QString FacturaReenviada(const QString& direccion) { return "***** Reenvio de factura electronica a " + direccion + " *****"; }
QString MailDeudores() { return QStringLiteral("*** Mail automatico (Deudores) ***"); }

QString RenovacionConDeuda(const QDateTime& cuando)
{
    return "*** Renovación por FTP. No renovado. Envio de deuda " + cuando.toString("dd/MM/yyyy") + " " + cuando.toString("HH:mm");
}

QString CasoAbierto(int caso, const QDateTime& creado)
{
    return "*** Caso Nro. " + QString::number(caso) + " Abierto " + creado.toString("dd/MM/yyyy HH:mm:ss");
}

QString CasoCerrado(int caso, const QDateTime& cerrado)
{
    return "*** Caso Nro. " + QString::number(caso) + " Cerrado " + cerrado.toString("dd/MM/yyyy HH:mm:ss");
}

} // namespace notas
