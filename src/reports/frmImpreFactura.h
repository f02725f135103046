#pragma once
// Prints the vouchers the user names by number (single numbers or ranges) of one company, point
// of sale and class, to the printer or the preview, and marks both copies of what printed.
#include "platform/informes/ControlInforme.h"
#include "platform/ui/formulario.h"
#include <QStringList>
#include <memory>
#include <optional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class clsVentas;
namespace ui { class ComboLista; }

class frmImpreFactura : public ui::Formulario {
public:
    frmImpreFactura();
    ~frmImpreFactura() override;

    ui::ComboLista* cboEmpresa = nullptr;
    QRadioButton* optFactura[3] = {};
    QLineEdit* txtPV = nullptr;
    QLineEdit* txtNroFac = nullptr;
    QPushButton* cmdAgregar = nullptr;
    QListWidget* lst1 = nullptr;
    QPushButton* cmdDelLista = nullptr;
    QCheckBox* chkSr5 = nullptr;
    QCheckBox* chkImpre = nullptr;
    QPushButton* cmdImprimo = nullptr;
    QPushButton* cmdVolver = nullptr;
    informes::ControlInforme crReportes;

    void Form_Load() override;
    void Form_Activate() override;
    void cmdAgregar_Click();
    void cmdDelLista_Click();
    void cmdImprimo_Click();
    void cmdVolver_Click() { Unload(); }

    // The numbers a text of the number box stands for, in order: one whole number as typed, or
    // every number of a range "first-last" of at most 10,000 numbers; nothing otherwise.
    static std::optional<QStringList> Numeros(const QString& texto);
    // A point of sale the vouchers can have: 1 to 9, or the one the company's vouchers carry.
    static bool PuntoVentaValido(const QString& texto, int empresa = 0);
    // The point of sale the window proposes for a company: that of its vouchers, as the invoice
    // window proposes it.
    static int PuntoVentaEmpresa(int empresa);

private:
    void armar();
    int clase_ = 0;
    std::unique_ptr<clsVentas> ventas_;
};
