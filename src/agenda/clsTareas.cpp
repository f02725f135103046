/*
 * Reads and writes the Tareas table and builds the queries that list a user's tasks. A new task
 * goes in through an INSERT written out here, while updateTarea and getTareas go through the table
 * declaration in tabla(). The two lists share textoTareas, which ends inside an open WHERE so that
 * each caller can add its own conditions and order before running it.
 */
#include "agenda/clsTareas.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"

const marco::Tabla<clsTareas>& clsTareas::tabla()
{
    static const marco::Tabla<clsTareas> t{"Tareas", "Tar_Id", &clsTareas::Id, {
        {"Tar_Usuario", &clsTareas::Usuario},
        {"Tar_Vence", &clsTareas::Vence},
        {"Tar_Alta", &clsTareas::Alta},
        {"Tar_Desc", &clsTareas::Desc, 100},
        {"Tar_Estado", &clsTareas::Estado},
        {"Tar_Propietario", &clsTareas::Propietario}}, false, false, false,
        // whom the task is for (0: everyone) and who wrote it
        {marco::usuarioElegido("Tar_Usuario"), marco::usuarioQueGraba("Tar_Propietario")}};
    return t;
}

// The new key is received in the local id; the property Id keeps the value it had.
bool clsTareas::addTarea()
{
    const QString sql = "INSERT INTO Tareas (Tar_Usuario, Tar_Vence, Tar_Alta, Tar_Desc, Tar_Estado, Tar_Propietario)  VALUES (?,?,?,?,?,?)";
    // The parameters follow the order of the column names in the INSERT, one for each question
    // mark.
    const QList<bd::Parametro> ps{bd::pEntero("Tar_Usuario", Usuario), bd::pFecha("Tar_Vence", Vence),
                                  bd::pFecha("Tar_Alta", Alta), bd::pTexto("Tar_Desc", 100, Desc),
                                  bd::pBool("Tar_Estado", Estado), bd::pEntero("Tar_Propietario", Propietario)};
    auto fallo = [&] {
        // a save the server cancelled runs again: only its last run's failure is told
        if (bd::correraDeNuevo(conexion()) || faltaLaBaseDicha()) return;
        marco::decir(QString::number(conexion().error().numero) + "   " + conexion().error().descripcion);
    };
    // the key read back tells, when the commit's answer is lost, whether the task was stored
    qint64 id = 0;
    return escribirReferidas(tabla().referencias, ps, [&] {
        if (conexion().insertar(sql, ps, "Tar_Id", &id)) return true;
        fallo();
        return false;
    }, fallo, [&] { return marco::filaConClave("Tareas", "Tar_Id", id); });
}

bool clsTareas::updateTarea() { return actualizar(*this, tabla()); }

bd::RS clsTareas::getTareas(const QString& Condicion, const QString& orden) { return obtener(*this, tabla(), Condicion, orden); }

// The parentheses around the OR matter: without them a condition added later would bind only to
// the user's own tasks, and the tasks for everybody would come back whatever their state.
QString clsTareas::textoTareas(int nUsuario, int nVer) const
{
    QString sql = "SELECT Tar_Id, COALESCE(Usuarios.User_Nombre,'Todos') as User_Nombre, Tar_Vence,Tar_Alta, Tar_Desc, Tar_Estado, "
                  "U2.User_Nombre as Propietario "
                  "FROM Tareas "
                  "LEFT JOIN Usuarios ON Usuarios.User_Id = Tar_Usuario "
                  "LEFT JOIN Usuarios as U2 ON U2.User_Id = Tar_Propietario "
                  "WHERE (Tar_Usuario = 0 Or Tar_Usuario = " + QString::number(nUsuario) + ") ";
    if (nVer == 1) sql += " And Tar_Estado = 1 ";
    else if (nVer == 2) sql += " And Tar_Estado = 0 ";
    return sql;
}

bd::RS clsTareas::MisTareas(int nUsuario, int nVer, int nPropietario)
{
    QString sql = textoTareas(nUsuario, nVer);
    if (nPropietario > 0) sql += " And Tar_Propietario = " + QString::number(nPropietario) + " ";
    return consultaONada(sql + " ORDER BY Tar_Vence Desc");
}

bd::RS clsTareas::TareasDeHoy(int nUsuario, int nVer)
{
    // The day is read once so that both limits belong to the same date even around midnight. The
    // upper limit is the next day, excluded: a task due today at 17:30 is listed and one due
    // tomorrow at 00:00 is not.
    const QDate hoy = reloj::hoy();
    return consultaONada(textoTareas(nUsuario, nVer) + " And Tar_Vence >= " + bd::Fecha(hoy) + " And Tar_Vence < "
                         + bd::Fecha(hoy.addDays(1)) + " ORDER BY Tar_Vence Desc");
}

bool clsTareas::MarcarCompletada(int nId)
{
    return conexion().ejecutar("Update Tareas SET Tar_Estado = 1 WHERE Tar_Id = " + QString::number(nId));
}
