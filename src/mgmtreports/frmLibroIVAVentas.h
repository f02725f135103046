#pragma once
// The VAT sales book of one company, period and voucher class: printed through the
// "LibroIva3" template or exported as a workbook in the tax authority's column layout.
#include "platform/informes/ControlInforme.h"
#include "platform/ui/formulario.h"
#include <memory>

class QDateEdit;
class QPushButton;
class clsVentas;
namespace ui { class ComboLista; }

class frmLibroIVAVentas : public ui::Formulario {
public:
    frmLibroIVAVentas();
    ~frmLibroIVAVentas() override;

    QDateEdit *fecDesde, *fecHasta;
    ui::ComboLista *cboTipo, *cboEmpresa;
    QPushButton *cmdImprimir, *cmdExcel, *cmdVolver;
    informes::ControlInforme crReportes;

    void Form_Load() override;
    void cmdImprimir_Click();
    void cmdExcel_Click();

    // The workbook's proposed name: the from date's year and month.
    static QString NombrePropuesto(const QDate& desde);
    // What the print reads: the book's statement with the voucher number laid out and its
    // amounts split into debits and credits for the closing totals.
    static QString SentenciaImpresion(const QString& libro, bool postgres);

private:
    bool rangoValido();
    std::unique_ptr<clsVentas> ventas_;
};
