#pragma once
// The digital voucher window: finds a company's authorised vouchers not yet printed and exports
// them as PDF files, builds a reprint list of voucher numbers for a second export, starts the
// mailing of the outbox and sums up its send log, and prints company 4's old vouchers on paper.
#include "platform/informes/ControlInforme.h"
#include "platform/ui/formulario.h"
#include <QList>
#include <memory>
#include <optional>
#include <utility>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;
class clsVentas;
namespace ui { class ComboLista; class Grilla; }

class frmImpreFacturaDigi : public ui::Formulario {
public:
    frmImpreFacturaDigi();
    ~frmImpreFacturaDigi() override;

    ui::ComboLista* cboEmpresa = nullptr;
    ui::Grilla* grd1 = nullptr;
    QPushButton* cmdBuscar = nullptr;
    QPushButton* cmdImprimir = nullptr;
    QPushButton* cmdMail = nullptr;
    QCheckBox* chkPrueba = nullptr;
    QListWidget* lstArchivos = nullptr;
    QProgressBar* pb1 = nullptr;
    QPlainTextEdit* txtStatus = nullptr;
    QLabel* lblEst = nullptr;
    QPushButton* cmdLog = nullptr;
    QPushButton* cmdImpreA4 = nullptr;
    QPushButton* cmdVolver = nullptr;
    QRadioButton* optFactura[3] = {};
    QRadioButton* optComp[3] = {};
    QLineEdit* txtNroFac = nullptr;
    QPushButton* cmdAgregar = nullptr;
    QPushButton* cmdDelLista = nullptr;
    QListWidget* lst1 = nullptr;
    QPushButton* cmdBusco = nullptr;
    QPushButton* cmdImprimoDupli = nullptr;
    QTimer* T1 = nullptr;
    informes::ControlInforme crReportes;

    int TipoFactura = 0;
    int TipoComp = 0;

    void Form_Load() override;
    bool Form_QueryUnload() override { return !corriendo_; }
    void cmdBuscar_Click();
    void cmdImprimir_Click() { Exportar(); }
    void cmdImprimoDupli_Click() { Exportar(); }
    void cmdAgregar_Click();
    void cmdDelLista_Click();
    void cmdBusco_Click();
    void cmdMail_Click();
    void cmdLog_Click();
    void cmdImpreA4_Click();
    void cmdVolver_Click() { Unload(); }

    // The voucher numbers a text of the number box stands for: one whole number, or every
    // number of a range "first-last" in rising order; nothing when the text is neither.
    static std::optional<QList<qint64>> Numeros(const QString& texto);
    // Sent mails and errors of a send log; nothing when it cannot be read.
    static std::optional<std::pair<int, int>> ResumenLog(const QString& ruta);
    bool corriendo() const { return corriendo_; }

private:
    void armar();
    void CargoEmpresas();
    void Exportar();
    // Disables the buttons that start a run or change the list, and gives back their states.
    void bloquear(bool b);

    bool corriendo_ = false;
    QList<std::pair<QWidget*, bool>> bloqueados_;
    std::unique_ptr<clsVentas> ventas_;
};
