#pragma once
// Installations and migrations of the Parvix product in a date range, optionally of one
// customer state; from the list, the customer's follow-up history, billing lines, account
// statement and record, and the export of the grid to a text file.
#include "platform/ui/formulario.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QPushButton;
class QRadioButton;
namespace ui { class ComboLista; class Grilla; }

class frmConsulParvix : public ui::Formulario {
public:
    frmConsulParvix();

    QDateEdit* fecDesde = nullptr;
    QDateEdit* fecHasta = nullptr;
    ui::ComboLista* cboEstado = nullptr;
    QCheckBox* chkEstado = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* optForma[3] = {};
    QPushButton* cmdBuscar = nullptr;
    ui::Grilla* grd1 = nullptr;
    QPushButton* cmdDetalle = nullptr;
    QPushButton* cmdDetFactu = nullptr;
    QPushButton* cmdCuenta = nullptr;
    QPushButton* cmdExportar = nullptr;
    QPushButton* cmdVolver = nullptr;

    void Form_Load() override;
    void Form_Activate() override;

    void chkEstado_Click();
    void optForma_Click(int indice);
    void cmdBuscar_Click();
    void cmdExportar_Click();
    void cmdCuenta_Click();
    void cmdDetalle_Click();
    void cmdDetFactu_Click();
    void grd1_DblClick();
    void cmdVolver_Click() { Unload(); }

    int forma() const { return forma_; }

private:
    void armar();
    void conFilas(bool hay);
    int codigoFila() const;
    QString nombreFila() const;

    int forma_ = 2;
};
