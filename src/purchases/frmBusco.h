#pragma once
// Supplier picker. The opener sets Tag to a condition on Proveedores and shows it modal; after
// it returns, Tag holds the chosen supplier's code, "*" when the user went back without one,
// or nothing when the window was closed by its frame. It hides itself, so it stays loaded for
// the next use.
#include "platform/ui/formulario.h"
#include <QPointer>
#include <memory>

class QPushButton;
class clsProveedores;
namespace ui { class Grilla; }

class frmBusco : public ui::Formulario {
public:
    frmBusco();
    ~frmBusco() override;

    ui::Grilla* grd1;
    QPushButton *cmdAceptar, *cmdVolver;

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    void cmdAceptar_Click();
    void cmdVolver_Click();

    // Shows the picker (a loaded one again) modal over abridor with the condition; its answer.
    static QString Elegir(QPointer<frmBusco>& picker, const QString& condicion, ui::Formulario* abridor);

private:
    void responder(const QString& respuesta);
    std::unique_ptr<clsProveedores> proveedores_;
    bool respondido_ = false;
};
