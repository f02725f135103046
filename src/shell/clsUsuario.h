#pragma once
// Users of the system (table Usuarios). Passwords are kept as salted hashes: `Password` holds
// a new password to store (add always stores it; update only when it is not empty) and is
// never loaded from the table; the typed password is checked with ValidarClave.
#include "shell/ClaseDatos.h"

class clsUsuario : public ClaseDatos {
public:
    clsUsuario() = default;
    // The user's store works on the caller's connection, inside its transaction when one is open.
    explicit clsUsuario(bd::Conexion& prestada) : ClaseDatos(prestada) {}

    QString Mail;
    bool Recep = false;
    bool Comer = false;
    bool Cobranza = false;
    bool SopoHard = false;
    bool SopoLumbra = false;
    bool SopoSeg = false;
    bool Activo = false;
    bool Cob = false;
    bool Fac = false;
    int Tipo = 0;
    QString Password;
    QString Nombre;
    int Id = 0;

    static constexpr int LARGO_NOMBRE = 20;
    static constexpr int LARGO_CLAVE = 10;
    static constexpr int LARGO_MAIL = 50;

    bool addUsuario();
    bool updateUsuario();
    // A user whose code other rows carry is kept: false, with enUso saying where (with no
    // enUso, a box says it).
    bool deleteUsuario(QString* enUso = nullptr);
    bd::RS getUsuarios(const QString& Condicion, const QString& orden);
    QString resolver(int id);
    QString traigoMail(int id);
    // True when the user is active and the typed password, trimmed of blanks, is the user's
    // stored one; anticuado tells that its hash was made with fewer iterations than new
    // hashes get. False in leida when the user could not be read (a box said so): that false
    // says nothing of the password.
    bool ValidarClave(int id, const QString& clave, bool* anticuado = nullptr, bool* leida = nullptr);
    // Stores the password again with the current hash, after a ValidarClave that found it
    // anticuado, unless the stored one changed since.
    bool RenovarClave(int id, const QString& clave);

private:
    QString pwdHash_;
    QString hashLeido_;   // the stored hash the last ValidarClave checked
    static const marco::Tabla<clsUsuario>& tabla();          // every column
    static const marco::Tabla<clsUsuario>& tablaSinClave();  // the password left as stored
    bool claveValida();
    bool hashDeClave();   // false (with the class's error box) when no hash could be made
};
