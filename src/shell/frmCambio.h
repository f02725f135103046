#pragma once
// Breaks an amount down into notes of 100, 50, 20, 10, 5 and 2 pesos.
#include "platform/moneda.h"
#include "platform/ui/formulario.h"
#include <array>

class QLineEdit;
class QPushButton;
namespace ui { class Grilla; }

class frmCambio : public ui::Formulario {
public:
    frmCambio();

    void Form_Load() override;
    void cmdAgregar_Click();
    void cmdLimpiar_Click();
    void cmdVolver_Click();

    static constexpr std::array<int, 6> Denominaciones{100, 50, 20, 10, 5, 2};
    // The notes of each denomination for an amount (the remainder below 2 is not given); none
    // for a negative amount.
    static std::array<qint64, 6> Desglose(Moneda importe);
    // The leading number of a text, "." as decimal point (a comma ends it); 0 when there is none.
    // ok=false when the number is too large to be an amount.
    static Moneda LeerImporte(const QString& texto, bool* ok = nullptr);

    ui::Grilla* grd1 = nullptr;
    QLineEdit* txt1 = nullptr;
    QPushButton* cmdAgregar = nullptr;
    QPushButton* cmdLimpiar = nullptr;
    QPushButton* cmdVolver = nullptr;

private:
    std::array<qint64, 6> cantidades_{};
};
