/*
 * Stores, reads and removes the rows of users and checks their passwords. Writes use one of two
 * column lists: the one with User_Pwd when a password is being set, the other when it must stay as
 * stored. A new password passes claveValida, then hashDeClave, which leaves the hash in pwdHash_
 * for the write. ValidarClave keeps the hash it read in hashLeido_ and RenovarClave relies on it,
 * so the two must run in that order on the same object.
 */
#include "shell/clsUsuario.h"
#include "platform/db/conexion.h"
#include "platform/ui/dialogos.h"
#include "shell/Clave.h"

namespace {
// Leaves out User_Pwd, and must name each column of tablaSinClave, since getUsuarios loads the
// object from these rows.
const char* const COLUMNAS_USUARIO =
    "User_Id, User_Nombre, User_Tipo, User_Fac, User_Cob, User_Activo, User_SopoSeg, User_SopoLumbra, "
    "User_SopoHard, User_Cobranza, User_Comer, User_Recep, User_Mail";
}

// User_Pwd must stay second in this list: tablaSinClave removes it by position.
const marco::Tabla<clsUsuario>& clsUsuario::tabla()
{
    static const marco::Tabla<clsUsuario> t{"Usuarios", "User_Id", &clsUsuario::Id, {
        {"User_Nombre", &clsUsuario::Nombre, LARGO_NOMBRE},
        {"User_Pwd", &clsUsuario::pwdHash_, 0},
        {"User_Tipo", &clsUsuario::Tipo},
        {"User_Fac", &clsUsuario::Fac},
        {"User_Cob", &clsUsuario::Cob},
        {"User_Activo", &clsUsuario::Activo, true},
        {"User_SopoSeg", &clsUsuario::SopoSeg, true},
        {"User_SopoLumbra", &clsUsuario::SopoLumbra, true},
        {"User_SopoHard", &clsUsuario::SopoHard, true},
        {"User_Cobranza", &clsUsuario::Cobranza, true},
        {"User_Comer", &clsUsuario::Comer, true},
        {"User_Recep", &clsUsuario::Recep, true},
        {"User_Mail", &clsUsuario::Mail, LARGO_MAIL, true},
    }, true};
    return t;
}

const marco::Tabla<clsUsuario>& clsUsuario::tablaSinClave()
{
    static const marco::Tabla<clsUsuario> t = [] {
        marco::Tabla<clsUsuario> s = tabla();
        // Were another column at index 1, an update without a new password would overwrite the
        // stored hash with the empty pwdHash_.
        s.columnas.erase(s.columnas.begin() + 1);
        return s;
    }();
    return t;
}

bool clsUsuario::claveValida()
{
    // Measured before trimming, so outer blanks count towards the limit.
    if (bd::caracteres(Password) <= LARGO_CLAVE) return true;
    ui::MsgBox(QString::number(bd::ERR_TEXTO_LARGO) + "  " +
               QString("La contraseña no puede tener más de %1 caracteres").arg(LARGO_CLAVE));
    return false;
}

// Trims as ValidarClave does, so that the same typed text matches later. An empty hash signals
// failure.
bool clsUsuario::hashDeClave()
{
    pwdHash_ = clave::Hash(Password.trimmed());
    if (!pwdHash_.isEmpty()) return true;
    ui::MsgBox(QString::number(bd::ERR_GENERAL) + "  " + clave::ERROR_SAL);
    return false;
}

bool clsUsuario::addUsuario()
{
    Activo = true;
    Mail = bd::primeros(Mail, LARGO_MAIL);
    if (!claveValida() || !hashDeClave()) return false;
    // Id gets the key the database gave the new user
    bool ok = insertar(*this, tabla(), marco::Cajas::DosBlancosSinSql);
    // The hash was needed for the write alone and does not stay in the object.
    pwdHash_.clear();
    return ok;
}

bool clsUsuario::updateUsuario()
{
    Mail = bd::primeros(Mail, LARGO_MAIL);
    if (Password.isEmpty()) return actualizar(*this, tablaSinClave(), marco::Cajas::DosBlancosSinSql);
    if (!claveValida() || !hashDeClave()) return false;
    bool ok = actualizar(*this, tabla(), marco::Cajas::DosBlancosSinSql);
    pwdHash_.clear();
    return ok;
}

// Each entry pairs a table with one column that holds a user's code, so a table with two such
// columns appears twice. A new column joined to the users needs its own entry here to keep its
// rows protected.
bool clsUsuario::deleteUsuario(QString* enUso)
{
    // the rows that show their author through a join on the users; a user named by any of them
    // is kept (and may be deactivated instead), so that no list loses those rows
    static const marco::Usos usos{"el Usuario", "User_Nombre", {
        {"Clientes", "Cli_UserAlta", "cliente", "clientes"},
        {"Clientes", "Cli_UserModi", "cliente", "clientes"},
        {"Detalle", "Det_UserAlta", "nota del historial", "notas del historial"},
        {"Detalle", "Det_UserModi", "nota del historial", "notas del historial"},
        {"Detalle2", "Det2_UserAlta", "cambio del historial", "cambios del historial"},
        {"Llamados", "Ll_UserAlta", "llamado", "llamados"},
        {"Llamados", "Ll_CierreUser", "llamado", "llamados"},
        {"LlamadosD", "LlD_UserAlta", "paso de llamado", "pasos de llamados"},
        {"LlamadosD", "LlD_UserDerivado", "paso de llamado", "pasos de llamados"},
        {"Renovaciones", "Ren_UserAlta", "renovación", "renovaciones"},
        {"Renovaciones", "Ren_UserModi", "renovación", "renovaciones"},
        {"Agenda", "Age_UserAlta", "evento de agenda", "eventos de agenda"},
        {"Agenda", "Age_UserModi", "evento de agenda", "eventos de agenda"},
        {"Agenda", "Age_CodUser", "evento de agenda", "eventos de agenda"},
        {"Tareas", "Tar_Usuario", "tarea", "tareas"},
        {"Tareas", "Tar_Propietario", "tarea", "tareas"},
        {"Visitas", "Vis_Visitante", "visita", "visitas"}}};
    return borrar(*this, tabla(), usos, enUso);
}

// Condicion and orden go into the statement as SQL text, so the caller must already have quoted
// the values in them. A result of exactly one row is also loaded into this object; with several,
// its members keep their values.
bd::RS clsUsuario::getUsuarios(const QString& Condicion, const QString& orden)
{
    // the stored hash never leaves the class
    QString sql = QString("SELECT ") + COLUMNAS_USUARIO + " FROM Usuarios\r\n";
    if (!Condicion.trimmed().isEmpty()) sql += "WHERE " + Condicion + "\r\n";
    if (!orden.trimmed().isEmpty()) sql += "ORDER BY " + orden + "\r\n";
    bd::RS rs = consultaONada(sql);
    lecturaTerminada(tabla().nombre, rs != nullptr);
    if (rs && rs->RecordCount() == 1) {
        // Password is no column of the table; the value held before the load is put back, so a
        // read does not lose a new password waiting to be stored.
        QString pw = Password;
        cargar(*this, tablaSinClave(), *rs);
        Password = pw;
    }
    return rs;
}

QString clsUsuario::resolver(int id)
{
    bd::RS rs = consultaONada("SELECT User_Nombre FROM Usuarios WHERE User_Id=" + QString::number(id));
    return rs ? rs->campo(0).texto() : QString("No encuentro");
}

QString clsUsuario::traigoMail(int id)
{
    bd::RS rs = consultaONada("SELECT User_Mail FROM Usuarios WHERE User_Id=" + QString::number(id));
    return rs ? rs->campo(0).texto() : QString("No encuentro");
}

// False has three sources: the read failed (leida is set to false), no active user has this id, or
// the hash does not match. In the last two leida stays true.
bool clsUsuario::ValidarClave(int id, const QString& c, bool* anticuado, bool* leida)
{
    if (anticuado) *anticuado = false;
    if (leida) *leida = true;
    // read now, with the hash: a user deactivated after the login list was filled gets no entry
    bd::RS rs = conexion().consultar("SELECT User_Pwd FROM Usuarios WHERE User_Id = ? AND User_Activo = 1",
                                     {bd::pEntero("User_Id", id)});
    if (!rs) {
        if (leida) *leida = false;
        // the database's absence is told by the connection itself; any other failure here
        if (!conexion().faltoLaBase())
            ui::MsgBox("No se pudo leer la base de datos: " + conexion().error().descripcion, ui::vbCritical);
        return false;
    }
    if (rs->RecordCount() == 0) return false;
    rs->MoveFirst();
    // Kept for RenovarClave, whose update matches on it.
    hashLeido_ = rs->campo(0).texto();
    return clave::Verificar(c.trimmed(), hashLeido_, anticuado);
}

// If the stored hash is no longer hashLeido_, the WHERE matches no row and nothing is written.
// When no hash can be made it returns false without a box.
bool clsUsuario::RenovarClave(int id, const QString& c)
{
    QString h = clave::Hash(c.trimmed());
    if (h.isEmpty()) return false;
    // only over the hash just checked: a password changed meanwhile by someone else stays
    return conexion().ejecutar("UPDATE Usuarios SET User_Pwd = ? WHERE User_Id = ? AND User_Pwd = ?",
                               {bd::pTexto("User_Pwd", 0, h), bd::pEntero("User_Id", id), bd::pTexto("User_Pwd", 0, hashLeido_)});
}
