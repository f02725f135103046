#pragma once
// Table Nube: a customer's cloud database account (catalog, server and port, administrator
// password, file-transfer account, creation and start dates, observations, web login and
// password), one per customer as the account window keeps it.
//
// Logins and passwords longer than their columns are refused with a message naming the field
// (a cut credential would be stored as another one that does not work); the other texts are
// cut to their widths.
#include "platform/fechas.h"
#include "shell/ClaseDatos.h"

class clsNube : public ClaseDatos {
public:
    using ClaseDatos::ClaseDatos;
    int puerto = 0;
    QString Pass;
    QString Login;
    QString Obs;
    QDateTime fecInicio = FechaCero();
    QDateTime fecCrea = FechaCero();
    QString FTPPass;
    QString FTPUser;
    QString FTP;
    QString PWDAdmin;
    QString Servidor;
    QString Catalogo;
    int Cliente = 0;
    int Id = 0;

    // Adds the account unless the customer has one already (another workstation may have
    // added it since the window read): the check and the insert in one transaction that keeps
    // any other add for the customer waiting. YaTiene tells that refusal, shown in a box.
    // A web login (not blank) is refused when another account holds it, any letter case and
    // blanks around aside: looked up inside the save, after every other save of a login has
    // ended (each takes the same lock first), so two accounts never get one login. LoginEnUso
    // tells that refusal, left to the caller to show.
    bool addNube();
    bool YaTiene() const { return yaTiene_; }
    bool LoginEnUso() const { return loginEnUso_; }
    // The update checks the login as the add does when it is not the one loaded.
    bool updateNube();
    // Inside the caller's transaction: every other save of a web login waits until it ends
    // (PostgreSQL: a lock each of them takes first; SQLite: the transaction's write lock).
    static bool TomarTurnoDeLogins(bd::Conexion& c);
    bool deleteNube();
    bd::RS getNube(const QString& condicion, const QString& orden);
    // Every account of the customer dated as in service now (the server's date and time).
    bool PuestaEnServicio(int cliente);

    // The accounts whose web login is login (bound; blanks around either aside, any letter
    // case); nothing when none. UltimaFallo tells a failed lookup, which must never read as a
    // free login.
    bd::RS getNubePorLogin(const QString& login);
    bool UltimaFallo() const { return fallo_; }

    static const marco::Tabla<clsNube>& tabla();

private:
    bool credencialesCaben();
    bool fallo_ = false;
    bool yaTiene_ = false;
    bool loginEnUso_ = false;
    // Inside the save's transaction, when the login must be looked at: waits for any other
    // save of a login, then whether another account holds it. False when it could not tell.
    bool loginTomado(bool* tomado);
};
