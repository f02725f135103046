#pragma once
// What the recurring billing lines would bill in a month per company, beside what each company
// invoiced in a four-month period of this year.
#include "platform/ui/formulario.h"
#include <QDate>

class QGroupBox;
class QPushButton;
namespace ui { class Grilla; class ComboLista; }

class frmProyeccion : public ui::Formulario {
public:
    frmProyeccion();

    void Form_Load() override;
    void Form_Activate() override;
    // Not while the projection runs: it yields and would go on over a closed window.
    bool Form_QueryUnload() override { return corriendo_ == 0; }
    void cmdAcumulado_Click();
    void cmdVolver_Click();

    // The bounds of period 1, 2 or 3 of the year; both null for any other value.
    static void Cuatrimestre(int cual, int ano, QDate* desde, QDate* hasta);

    ui::Grilla* grd1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    ui::ComboLista* cboCuatri = nullptr;
    QPushButton* cmdAcumulado = nullptr;
    ui::Grilla* grd2 = nullptr;
    QPushButton* cmdVolver = nullptr;

private:
    int corriendo_ = 0;
};
