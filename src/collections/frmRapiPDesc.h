#pragma once
// Fetches the collection network's zip archives from its FTP account into the RapiPago receiving
// folder, deleting each one on the server once it is stored whole.
#include "platform/ui/formulario.h"
#include <QStringList>
#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class clsFtp;

class frmRapiPDesc : public ui::Formulario {
public:
    frmRapiPDesc();
    ~frmRapiPDesc() override;

    // The network's account, from the settings (the password is never shown or logged).
    struct ConfiguracionFtp {
        QString Servidor;
        QString Usuario;
        QString Password;
        QString Carpeta;
    } ConfiguracionFtpRapiPago;

    QListWidget* lst1 = nullptr;
    QProgressBar* PB1 = nullptr;
    QLabel* lblFTPCuantos = nullptr;
    QLabel* lblFTPBajados = nullptr;
    QLabel* lblProceso = nullptr;
    QPushButton* cmdFTP = nullptr;
    QPushButton* Command1 = nullptr;

    qint16 Cuantos = 0;
    qint16 Bajados = 0;
    // Archives left on the server because a local file already had their name, and names
    // refused because they would leave the receiving folder.
    QStringList Repetidos;
    QStringList Rechazados;

    // Called before each archive's connection with its index (lets a caller watch the run).
    std::function<void(int)> AntesDeConectar;

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    void cmdFTP_Click();
    void Command1_Click();

    // The receiving folder, mapped, with a trailing slash.
    static QString DirGireINN();
    // False for a name that is not a plain file name within its folder.
    static bool NombreSeguro(const QString& nombre);

private:
    void CargoArchivosFtp();
    bool conectar();
    clsFtp& ftp();
    std::unique_ptr<clsFtp> ftp_;
    bool corrido_ = false;
};
