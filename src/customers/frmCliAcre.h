#pragma once
// The customers in credit with one invoicing company up to a date, with their balance and
// the total, and the account statement of the chosen one.
#include "platform/moneda.h"
#include "platform/ui/formulario.h"

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui { class ComboLista; class Grilla; }

class frmCliAcre : public ui::Formulario {
public:
    frmCliAcre();

    QGroupBox* Frame1 = nullptr;
    ui::ComboLista* cboEmpresa = nullptr;
    QDateEdit* fecHasta = nullptr;
    QLineEdit* mskFiltro = nullptr;
    QPushButton* cmdProcesar = nullptr;
    ui::Grilla* grd1 = nullptr;
    QLabel* lblTotal = nullptr;
    QPushButton* cmdCuenta = nullptr;
    QPushButton* cmdVolver = nullptr;

    void Form_Load() override;
    void Form_Unload() override;
    void cmdProcesar_Click();
    void cmdCuenta_Click();
    void cmdVolver_Click();

    // The margin of the filter box: the number its text opens with (blanks aside), "." as the
    // decimal point, read up to the first character that cannot belong to it; 0 when the text
    // opens with no digit.
    static Moneda ValorFiltro(const QString& texto);

private:
    bool procesando_ = false;
    bool cerrando_ = false;
    Moneda total_;
};
