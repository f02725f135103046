#pragma once
// The file route of the electronic vouchers: step 1 writes the request files, step 2 reads the
// authority's reply into the vouchers, step 3 writes the CSV files of the customers' web page.
#include "platform/ui/formulario.h"
#include <QDate>
#include <memory>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class clsEmpresa;
class clsRece;
class clsVentas;
namespace ui { class ComboLista; }

class frmRECE : public ui::Formulario {
public:
    frmRECE();
    ~frmRECE() override;

    QGroupBox* Frame4 = nullptr;
    QRadioButton* optP[3] = {};
    QGroupBox* Frame1 = nullptr;
    ui::ComboLista* cboEmpresa = nullptr;
    QDateEdit* fecDesde = nullptr;
    QDateEdit* fecHasta = nullptr;
    QGroupBox* Frame5 = nullptr;
    QRadioButton* optTipo[3] = {};
    QProgressBar* PB1 = nullptr;
    QPushButton* cmdProcesar = nullptr;
    QGroupBox* Frame2 = nullptr;
    QCheckBox* chkCSV = nullptr;
    QPushButton* cmdBuscar = nullptr;
    QLabel* lblArchivo = nullptr;
    QProgressBar* PB2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QPushButton* cmdPaso3 = nullptr;
    QProgressBar* pb3 = nullptr;
    QLabel* lblCli = nullptr;
    QLabel* lblFac = nullptr;
    QLabel* lblBaja = nullptr;
    QPushButton* cmdPruebaAFIP = nullptr;
    QPushButton* cmdVolver = nullptr;

    void Form_Load() override;
    bool Form_QueryUnload() override;
    void optP_Click(int index);
    void optTipo_Click(int index);
    void cmdProcesar_Click();
    void cmdBuscar_Click();
    void cmdPaso3_Click();
    void cmdPruebaAFIP_Click();
    void cmdVolver_Click();

    // The voucher whose barcode text the test button rebuilds.
    static constexpr int kComprobantePrueba = 280548;

private:
    void armar();
    // One request file; false when the run must stop (the reason already shown).
    bool GenerarArchivo(const QString& nombre, const QString& clase, QString& resultado);
    // Reads the reply file at ruta into the vouchers.
    void LeerArchivo(const QString& ruta);
    clsEmpresa& empresa();
    clsVentas& ventas();
    clsRece& rece();

    int eleccion_ = 0;          // 0 "A y B", 1 "Solo A", 2 "Solo B"
    QString archivo_;           // the reply file of step 2
    bool corriendo_ = false;
    std::unique_ptr<clsEmpresa> empresa_;
    std::unique_ptr<clsVentas> ventas_;
    std::unique_ptr<clsRece> rece_;
};
