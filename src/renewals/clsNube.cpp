#include "renewals/clsNube.h"
#include "platform/db/sqltexto.h"
#include "platform/db/conexion.h"
#include "platform/fechas.h"
#include "platform/ui/dialogos.h"

const marco::Tabla<clsNube>& clsNube::tabla()
{
    static const marco::Tabla<clsNube> t = [] {
        marco::Tabla<clsNube> t{"Nube", "Nube_Id", &clsNube::Id, {
            {"Nube_Cliente", &clsNube::Cliente},
            {"Nube_Catalogo", &clsNube::Catalogo, 50, marco::cortado},
            {"Nube_Servidor", &clsNube::Servidor, 15, marco::cortado},
            {"Nube_PWDAdmin", &clsNube::PWDAdmin, 50},
            {"Nube_FTP", &clsNube::FTP, 15, marco::cortado},
            {"Nube_FTPUser", &clsNube::FTPUser, 50},
            {"Nube_FTPPass", &clsNube::FTPPass, 50},
            {"Nube_FecCrea", &clsNube::fecCrea, marco::fechaVacia},
            {"Nube_FecInicio", &clsNube::fecInicio, marco::fechaVacia},
            {"Nube_Obs", &clsNube::Obs, 0},
            {"Nube_Login", &clsNube::Login, 15},
            {"Nube_Pass", &clsNube::Pass, 10},
            {"Nube_Puerto", &clsNube::puerto}}};
        t.leerClave = true;
        return t;
    }();
    return t;
}

bool clsNube::credencialesCaben()
{
    struct Campo { const QString* valor; int tam; const char* nombre; };
    const Campo campos[] = {
        {&PWDAdmin, 50, "La contraseña ADMIN"},
        {&FTPUser, 50, "El usuario de FTP"},
        {&FTPPass, 50, "La contraseña de FTP"},
        {&Login, 15, "El LOGIN WEB"},
        {&Pass, 10, "La clave WEB"},
    };
    for (const Campo& c : campos) {
        if (bd::caracteres(*c.valor) > c.tam) {
            ui::MsgBox(QString("%1 no puede tener más de %2 caracteres.").arg(c.nombre).arg(c.tam), ui::vbExclamation);
            return false;
        }
    }
    return true;
}

namespace {

// A login that could not be looked up is never taken for a free one.
void decirLoginSinVerificar(const bd::Conexion& c)
{
    marco::decirFallaDeEscritura(c, "No se pudo verificar si el LOGIN está en uso; no se grabó nada.");
}

} // namespace

bool clsNube::TomarTurnoDeLogins(bd::Conexion& c)
{
    // one lock for every save of a login: the table has no unique key on it (older databases
    // may hold repeated logins), and these saves are few
    return c.motor() != bd::Motor::PostgreSQL || c.consultar("SELECT pg_advisory_xact_lock(4212, 0)");
}

bool clsNube::loginTomado(bool* tomado)
{
    *tomado = false;
    const QString login = Login.trimmed();
    if (login.isEmpty()) return true;
    // the login loaded with the row is kept as it stands, even if an older account shares it
    if (const marco::FilaCargada* f = Id > 0 ? cargadaDe(tabla().nombre, Id) : nullptr) {
        const int j = f->indice("Nube_Login");
        if (j >= 0) {
            const QString* cargado = std::get_if<QString>(&f->valores[size_t(j)]);
            if (cargado && cargado->trimmed() == login) return true;
        }
    }
    if (!TomarTurnoDeLogins(conexion())) return false;
    bd::RS rs = getNubePorLogin(login);
    if (fallo_) return false;
    // an account's own row is no other's
    if (rs)
        for (rs->MoveFirst(); !rs->Eof() && !*tomado; rs->MoveNext())
            *tomado = Id <= 0 || rs->campo("Nube_Id").entero() != Id;
    return true;
}

bool clsNube::addNube()
{
    yaTiene_ = loginEnUso_ = false;
    if (!credencialesCaben()) return false;
    const int antes = Id;
    bd::Conexion& c = conexion();
    const marco::YaDicho dicho;
    bool yaTiene = false, enUso = false, sinSaber = false;
    const bool ok = bd::conReintento(c, [&] {
        yaTiene = enUso = sinSaber = false;
        // SQLite: the transaction holds the write lock from its start; PostgreSQL: the adds of
        // one customer wait for one another
        bd::Transaccion t(c);
        if (!t.ok()) return false;
        if (c.motor() == bd::Motor::PostgreSQL
            && !c.consultar("SELECT pg_advisory_xact_lock(4211, " + QString::number(Cliente) + ")"))
            return false;
        bool leido = false;
        const QVariant n = c.valor("SELECT COUNT(*) FROM Nube WHERE Nube_Cliente = ?", {bd::pEntero("Nube_Cliente", Cliente)},
                                   &leido);
        if (!leido) return false;
        if (n.toInt() > 0) {
            yaTiene = true;
            return false;
        }
        Id = 0;
        if (!loginTomado(&enUso)) {
            sinSaber = true;
            return false;
        }
        if (enUso) return false;
        return insertar(*this, tabla()) && t.confirmar([&] { return marco::filaConClave("Nube", "Nube_Id", Id); });
    });
    if (ok) return true;
    Id = antes;
    loginEnUso_ = enUso;
    if (sinSaber) decirLoginSinVerificar(c);
    // a transaction that could not begin or end, or a read that failed, in the database's words
    else if (!yaTiene && !enUso && !dicho()) marco::decirFallaDeEscritura(c, "No se grabó la cuenta NUBE.");
    if (yaTiene) {
        yaTiene_ = true;
        marco::decirNegativa("El cliente " + QString::number(Cliente)
                             + " ya tiene una cuenta NUBE: otro puesto la grabó mientras esta ventana estaba abierta. "
                               "No se grabó otra; vuelva a abrir la ventana para verla.");
    }
    return false;
}

bool clsNube::updateNube()
{
    loginEnUso_ = false;
    if (!credencialesCaben()) return false;
    bd::Conexion& c = conexion();
    const marco::YaDicho dicho;
    bool enUso = false, sinSaber = false;
    const bool ok = bd::conReintento(c, [&] {
        enUso = sinSaber = false;
        bd::Transaccion t(c);
        if (!t.ok()) return false;
        if (!loginTomado(&enUso)) {
            sinSaber = true;
            return false;
        }
        if (enUso) return false;
        return actualizar(*this, tabla()) && t.confirmar([] { return bd::sinClave("si la cuenta NUBE quedó cambiada"); });
    });
    if (ok) return true;
    loginEnUso_ = enUso;
    if (sinSaber) decirLoginSinVerificar(c);
    else if (!enUso && !dicho()) marco::decirFallaDeEscritura(c, "No se grabó la cuenta NUBE.");
    return false;
}

bool clsNube::deleteNube()
{
    if (lecturaFallidaDicha(tabla().nombre)) return false;
    return conexion().ejecutar("DELETE FROM Nube WHERE Nube_Id = ?", {bd::pEntero("Nube_Id", Id)});
}

bd::RS clsNube::getNube(const QString& condicion, const QString& orden)
{
    QString sql = "SELECT * FROM Nube\r\n";
    if (!condicion.trimmed().isEmpty()) sql += " WHERE " + condicion + "\r\n";
    if (!orden.trimmed().isEmpty()) sql += " ORDER BY " + orden + "\r\n";
    bd::RS rs = conexion().consultar(sql);
    fallo_ = !rs;
    lecturaTerminada(tabla().nombre, rs != nullptr);
    if (!rs || rs->RecordCount() == 0) return nullptr;
    rs->MoveFirst();
    if (rs->RecordCount() == 1) cargar(*this, tabla(), *rs);
    return rs;
}

bd::RS clsNube::getNubePorLogin(const QString& login)
{
    // compared without the blanks around either side, in any letter case as the column does:
    // a login stored before with a trailing blank still holds its name. LIKE folds accented
    // capitals through the column's collation also where the database's own lower() does not;
    // on the server the trimmed text is taken back to the column's type to keep that LIKE.
    const QString recortado =
        conexion().motor() == bd::Motor::PostgreSQL ? "CAST(TRIM(Nube_Login) AS citext)" : "TRIM(Nube_Login)";
    bd::RS rs = conexion().consultar("SELECT * FROM Nube WHERE " + recortado + " LIKE " + bd::Igual(login.trimmed()));
    fallo_ = !rs;
    if (!rs || rs->RecordCount() == 0) return nullptr;
    rs->MoveFirst();
    return rs;
}

bool clsNube::PuestaEnServicio(int cliente)
{
    const QString ahora = conexion().motor() == bd::Motor::PostgreSQL ? "LOCALTIMESTAMP(0)" : "datetime('now', 'localtime')";
    return conexion().ejecutar("UPDATE Nube SET Nube_FecInicio = " + ahora + " WHERE Nube_Cliente = ?",
                               {bd::pEntero("Nube_Cliente", cliente)});
}
