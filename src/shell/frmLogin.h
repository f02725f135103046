#pragma once
#include "platform/ui/formulario.h"
#include <QSize>
#include <QStringList>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class clsUsuario;
class clsVisitas;
namespace ui { class ComboLista; }

// The way into the system: loading prepares the session (regional values, connection
// settings, connection strings, a test connection and the schema), activation lists the
// users, Aceptar checks the password and opens the main window.
class frmLogin : public ui::Formulario {
public:
    frmLogin();
    ~frmLogin() override;

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    void cboUsuario_Click();
    void cmdAceptar_Click();
    void cmdCancelar_Click();
    // Without the database: tries the connection again, and opens the connection settings.
    void cmdReintentar_Click();
    void cmdConfiguracion_Click();
    void CargoUsuarios();
    void Seteo_Variables();

    bool Cargado = false;
    int TipoSeleccionado = 0;
    QStringList Horas;   // index 1 "09:00" .. 17 "17:00"; 0 and 18 to 20 empty

    ui::ComboLista* cboUsuario;
    QLineEdit* txtPassword;
    QPushButton *cmdAceptar, *cmdCancelar;
    QGroupBox* frmMail;
    QLabel* lblEnvi;
    QPlainTextEdit* txtStatus;
    QGroupBox* fraMail;
    // Shown only while the database cannot be reached: why, and the ways on.
    QLabel* lblSinBase;
    QPushButton *cmdReintentar, *cmdConfiguracion;

    // The error box of the window, naming the procedure.
    static void CajaError(int numero, const QString& descripcion, const QString& procedimiento);

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool EncuestaVisitas();
    // The test connection and the schema; false with the reason when the database cannot be
    // reached.
    bool abrirBase(int* numero, QString* motivo);
    // What the session needs besides the database: the field separator, the hour table.
    void prepararSesion();
    void mostrarSinBase(const QString& motivo);
    // The window grows to show the whole reason, and takes its own size back without it.
    void ajustarTamano();
    void soltarConexiones();
    void abrirConfiguracion();
    clsUsuario& usuarios();
    clsVisitas& visitas();
    std::unique_ptr<clsUsuario> usuario_;
    std::unique_ptr<clsVisitas> visitas_;
    bool enLogin_ = false;
    bool descargado_ = false;   // unloaded (saving the settings ends the program)
    bool sinConexion_ = false;  // the load could not reach the database
    bool sinLugar_ = false;     // the server admits no more of this workstation's connections
    bool sinEsquema_ = false;   // the database answers but the program's tables cannot be built there
    QSize tamanoNormal_;        // the window's size before it grew for a reason
    QScrollArea* sclSinBase_;   // holds lblSinBase
    bool terminado() const;
};
