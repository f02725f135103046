#pragma once
// Renewal desk: fetches the renewal requests the customers' installations leave on the
// incoming account, answers each with a renewal or a debt notice and sends the replies to the
// outgoing account. A request is finished once: its identity enters RenoSolicitudes together
// with the record of its answer, and the server copy goes only after that.
#include "platform/ui/formulario.h"
#include "renewals/DeudaReno.h"
#include "renewals/SolicitudReno.h"
#include "renewals/clsSolicitudesReno.h"
#include <QDate>
#include <QHash>
#include <QSet>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;
class clsFtp;
class clsVentas;
class clsDeuda;
class clsDeuda2;
namespace ui { class Grilla; }

class frmRenoMail : public ui::Formulario {
public:
    frmRenoMail();
    ~frmRenoMail() override;

    QPushButton *cmdFTP = nullptr, *cmdSinFTP = nullptr, *cmdHabilitar = nullptr, *cmdDesHabilitar = nullptr, *cmdVolver = nullptr;
    QLabel *lblEstado = nullptr, *lblFTPCuantos = nullptr, *lblFTPBajados = nullptr, *lblFTPProcesados = nullptr,
           *lblFTPSubidos = nullptr, *lblProceso = nullptr, *lblCliente = nullptr, *lblHasta = nullptr, *lblSaldo = nullptr,
           *lblCuantas = nullptr;
    QProgressBar* PB1 = nullptr;
    QListWidget* lst1 = nullptr;
    QListWidget* lstArchivos = nullptr;
    QLineEdit* txtVersionSeguros = nullptr;
    ui::Grilla* grdFacturas = nullptr;
    QTimer* Timer1 = nullptr;

    // Accounts and the shared folder, from the settings.
    QString ServidorIN, UsuarioIN, ServidorOUT, UsuarioOUT, RutaRedCompartida;
    QDate FechaDesde, FechaHasta;
    int ArchivosEnFTP = 0, ArchivosBajados = 0, ArchivosProcesados = 0, ArchivosSubidos = 0;

    SolicitudReno Solicitud;
    int ClienteReno = 0;
    int EmpresaReno = 0;
    int FacturasPendientes = 0;
    bool FamiliaPropia = true;

    void Form_Load() override;
    void Form_Activate() override;
    bool Form_QueryUnload() override;
    void Form_Unload() override;

    void cmdFTP_Click();
    void cmdSinFTP_Click();
    void cmdHabilitar_Click();
    void cmdDesHabilitar_Click();
    void Timer1_Timer();
    bool SelloVencido();
    bool enCurso() const { return enCurso_; }

    // How a request ended. Only Error keeps it (locally and on the server) for a later run.
    enum class Fin { Respondida, Archivada, Vacia, YaTerminada, Ilegible, Error };
    Fin ProcesarSolicitud(const QString& ruta);
    // Rebuilds ClienteReno's open invoices; false when a step failed (nothing may be answered).
    bool CalcularReno();
    Fin ResponderSolicitud(const QString& ruta);

    // The open invoices of the last rebuild, by date.
    std::vector<deudareno::FilaDeuda> FacturasAbiertas() const;

private:
    void armar();
    void ponerContadores();
    void fijarPeriodo();
    void modoAutomatico(bool on);
    void correrFtp();
    void correrLocal();
    bool ListarFTP();
    bool ListarCarpeta(const QString& carpeta);
    void Bajar();
    bool Procesar();
    // The last request was refused by a database a newer version of the program upgraded.
    bool baseMasNueva();
    bool SubirRespuestas();
    bool conectar(bool entrada);
    void borrarEnServidor(const QStringList& nombres);
    void archivar(const QString& ruta);
    void terminar(const QString& ruta);
    void anotar(const QString& linea);
    void anotarError(const QString& nombre, const QString& que);
    void faltaCarpeta(const QString& ruta, const QString& que);
    QString carpeta(const char* rutaWindows) const;
    QDateTime ahora() const;

    bool enCurso_ = false;
    std::unique_ptr<clsFtp> ftp_;
    std::unique_ptr<clsSolicitudesReno> solicitudes_;
    std::unique_ptr<clsVentas> ventas_;
    std::unique_ptr<clsDeuda> deuda_;
    std::unique_ptr<clsDeuda2> deuda2_;
    QHash<QString, QDateTime> listados_;   // names on the server this run, with their time
    QSet<QString> bajados_;                // names whose whole bytes came this run
    IdentidadSolicitud identidad_;
    std::vector<deudareno::FilaDeuda> filas_;
};
