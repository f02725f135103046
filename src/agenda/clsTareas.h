#pragma once
// The shared task list (table Tareas): tasks for one user or for everybody (Usuario 0), with a
// due date, open or completed.
#include "shell/ClaseDatos.h"
#include <QDateTime>

class clsTareas : public ClaseDatos {
public:
    int Propietario = 0;   // the user who added the task
    bool Estado = false;   // completed
    QString Desc;
    QDateTime Alta;
    QDateTime Vence;
    int Usuario = 0;       // 0: everybody
    int Id = 0;

    bool addTarea();
    bool updateTarea();
    bd::RS getTareas(const QString& Condicion, const QString& orden);
    // The tasks for everybody and for nUsuario, latest due first, with User_Nombre ("Todos"
    // for everybody) and Propietario (the adding user's name). nVer 1 completed only, 2 open
    // only, else both; nPropietario above 0 keeps those that user added.
    bd::RS MisTareas(int nUsuario, int nVer, int nPropietario);
    // The same, without the owner, for the tasks due today.
    bd::RS TareasDeHoy(int nUsuario, int nVer);
    bool MarcarCompletada(int nId);

    static const marco::Tabla<clsTareas>& tabla();

private:
    QString textoTareas(int nUsuario, int nVer) const;
};
