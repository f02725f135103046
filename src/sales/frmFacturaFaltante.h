#pragma once
// Fills the gaps in the numbering of an invoicing company's fiscal classes with voided
// placeholder vouchers, from the last number of the year typed up to the class's last number.
#include "platform/ui/formulario.h"
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class clsVentas;
namespace ui { class ComboLista; }

class frmFacturaFaltante : public ui::Formulario {
public:
    frmFacturaFaltante();
    ~frmFacturaFaltante() override;

    QLineEdit* txtAno = nullptr;
    ui::ComboLista* cboEmpresa = nullptr;
    QPushButton* cmdBuscar = nullptr;
    QLabel* lblUltFacA = nullptr;
    QLabel* lblUltFacB = nullptr;
    QLabel* lblUltFacC = nullptr;
    QPushButton* cmdVerificar = nullptr;
    QLabel* lbl2 = nullptr;
    QListWidget* List1 = nullptr;
    QPushButton* cmdVolver = nullptr;

    void Form_Load() override;
    void Form_Unload() override;
    void cmdBuscar_Click();
    void cmdVerificar_Click();
    void cmdVolver_Click();

    // The year box: blank (or 0) is 0; two digits are a year as a short date reads them ("25"
    // is 2025); nothing when it is no year, and then *motivo says why.
    static std::optional<int> LeerAno(const QString& texto, QString* motivo = nullptr);

private:
    void armar();
    // Reads the company's last numbers into the window and its labels; false, with a message,
    // when a query failed.
    bool LeerUltimos(int empresa);
    // One class's pass; false when the run must stop (a failed query, the window closing).
    bool Pasada(int empresa, const QString& clase, const QString& ano, int fin);
    bool Grabar(int empresa, const QString& clase, int nro);

    int ultA_ = 0, ultB_ = 0, ultC_ = 0;
    bool corriendo_ = false;
    bool cerrando_ = false;
    std::unique_ptr<clsVentas> ventas_;
};
