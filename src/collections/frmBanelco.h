#pragma once
// "Cobranza Banelco": reads a result file of the Banelco network into a grid, writes the
// accounting journal CGBanelco.txt, books the payments as receipts and prints the list.
#include "collections/ImportoBanelco.h"
#include "platform/informes/ControlInforme.h"
#include "platform/ui/formulario.h"
#include <memory>

class QLabel;
class QPushButton;
class clsClientes;
class clsEmpresa;
class clsPagos;
namespace ui { class ComboLista; class Grilla; }

class frmBanelco : public ui::Formulario {
public:
    frmBanelco();
    ~frmBanelco() override;

    ui::ComboLista* cboEmpresa = nullptr;
    QPushButton* cmdBuscar = nullptr;
    QLabel* lblArchivo = nullptr;
    ui::Grilla* grd1 = nullptr;
    QLabel* lblCanPeso = nullptr;
    QLabel* lblCanDolar = nullptr;
    QLabel* lblTotPeso = nullptr;
    QLabel* lblTotDolar = nullptr;
    QPushButton* cmdCobranza = nullptr;
    QPushButton* cmdImprimir = nullptr;
    QPushButton* cmdVolver = nullptr;
    informes::ControlInforme crReportes;

    // The chosen file and the open dialog's pattern of the chosen company's files.
    QString Archivo;
    QString Patron;

    void Form_Load() override;
    void Form_Activate() override;
    bool Form_QueryUnload() override;
    void cmdBuscar_Click();
    void cmdCobranza_Click();
    void cmdImprimir_Click();
    void cmdVolver_Click();

    // The journal's path: CGBanelco.txt in the program's folder.
    static QString RutaDiario();
    // The folder the open dialog starts in: "Banelco" of the shared folder.
    static QString CarpetaBanelco();

private:
    void armar();
    void CargoEmpresas();
    void ElijoEmpresa();
    bool LeoArchivoBanelco();
    int empresa() const;
    clsEmpresa& empresas();
    clsClientes& clientes();
    clsPagos& pagos();

    std::unique_ptr<clsEmpresa> empresa_;
    std::unique_ptr<clsClientes> clientes_;
    std::unique_ptr<clsPagos> pagos_;
    // The records of the last file read, as the grid shows them.
    QList<banelco::Registro> registros_;
    bool imputando_ = false;
};
