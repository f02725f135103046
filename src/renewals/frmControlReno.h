#pragma once
// The active Parvix customers whose current renewal falls due in a chosen month and year;
// from the list, the customer's record, account statement and renewal history, and the export
// of the whole last search to a workbook.
#include "platform/db/recordset.h"
#include "platform/ui/formulario.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui { class ComboLista; class Grilla; }

class frmControlReno : public ui::Formulario {
public:
    frmControlReno();

    QGroupBox* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    ui::ComboLista* cboMes = nullptr;
    QLineEdit* txtAno = nullptr;
    QPushButton* cmdBuscar = nullptr;
    ui::Grilla* grd1 = nullptr;
    QPushButton* cmdRenueva = nullptr;
    QPushButton* cmdCuenta = nullptr;
    QPushButton* cmdCliente = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdVolver = nullptr;

    void Form_Load() override;
    bool Form_QueryUnload() override { return !ocupada_; }

    void cmdBuscar_Click();
    void cmdCliente_Click();
    void cmdCuenta_Click();
    void cmdRenueva_Click();
    void cmdExcel_Click();
    void cmdVolver_Click();

private:
    void armar();
    void acciones(bool habilitadas);
    int codigoFila() const;
    QString nombreFila() const;

    bd::RS ultima_;   // the rows of the last search, exported whole at every press
    QString mesBuscado_;   // the month of those rows, which names the export
    bool ocupada_ = false;
};
