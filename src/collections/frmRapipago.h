#pragma once
// "Cobranza Rapipago": extracts the network's archives, lists their payments, books them as
// receipts and prints the list.
#include "collections/ImportoRapipago.h"
#include "platform/informes/ControlInforme.h"
#include "platform/ui/formulario.h"
#include <QSet>
#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class CGUnzipFiles;
class clsClientes;
class clsPagos;
namespace ui { class Grilla; }

class frmRapipago : public ui::Formulario {
public:
    frmRapipago();
    ~frmRapipago() override;

    // The folders as the office names them (set when the window opens); carpetaRecibe and
    // carpetaProceso map them.
    QString DirGireINN;
    QString DirGirePRO;
    QString carpetaRecibe() const;
    QString carpetaProceso() const;
    // The name of an archive's kept copy: its first ten characters and "gel"; when a copy of
    // that name exists already, the name with a number before ".gel".
    static QString NombreCopia(const QString& archivo, const std::function<bool(const QString&)>& existe);

    QPushButton* cmdDescargaRapiPago = nullptr;
    QPushButton* cmdProcesoGireZip = nullptr;
    QListWidget* lst1 = nullptr;
    QPushButton* cmdRePrint = nullptr;
    ui::Grilla* grd1 = nullptr;
    QLabel* lblCanPeso = nullptr;
    QLabel* lblTotPeso = nullptr;
    QLabel* lblCanDolar = nullptr;
    QLabel* lblTotDolar = nullptr;
    QPushButton* cmdCobranza = nullptr;
    QPushButton* cmdImprimir = nullptr;
    QPushButton* cmdVolver = nullptr;
    informes::ControlInforme crReportes;

    enum class ModoReporte { Normal, Reimpresion };
    ModoReporte Modo = ModoReporte::Normal;

    void Form_Load() override;
    bool Form_QueryUnload() override;
    void Form_Unload() override;

    void cmdDescargaRapiPago_Click();
    void cmdProcesoGireZip_Click();
    void cmdRePrint_Click();
    void cmdCobranza_Click();
    void cmdImprimir_Click();
    void cmdVolver_Click();

private:
    void CargoZip(const QString& carpeta);
    void CargoArchivos(const QString& carpeta);
    // Adds the reading's rows to the grid and warns of the lines that gave none.
    void mostrarLectura(const rapipago::Lectura& l);
    void mostrarTotales(Moneda importes, Moneda archivos);
    void ocupar(bool ocupado);
    clsClientes& clientes();
    clsPagos& pagos();
    CGUnzipFiles& unzip();

    std::unique_ptr<clsClientes> clientes_;
    std::unique_ptr<clsPagos> pagos_;
    std::unique_ptr<CGUnzipFiles> unzip_;
    // Files of the processing folder the grid's rows came from (empty after a reprint, whose
    // files are gone), and those of them holding lines that gave no row: they stay after the
    // booking.
    QString carpetaLeida_;
    QSet<QString> retenidos_;
    bool ocupado_ = false;
};
