#pragma once
// The maintenance panel: one-off checks, exports and repairs, one button each.
#include "platform/db/recordset.h"
#include "platform/ui/formulario.h"

class QListWidget;
class QPushButton;

class frmControles : public ui::Formulario {
public:
    frmControles();

    void Form_Load() override;
    bool Form_QueryUnload() override { return !corriendo_; }
    void cmdCuit_Click();
    void cmdPaso_Click();
    void cmdRenovaciones_Click();
    void cmdExpoClientes_Click();

    // A phone as the phone book keeps it: blanks, ":", "*", ".", "tel", "movil", "int", "(",
    // ")" and "-" removed, in any letter case.
    static QString LimpiarTelefono(const QString& tel);
    // One line of the customer text file from a row of Clientes.
    static QString LineaPaso(const bd::Recordset& rs);

    QPushButton* cmdCuit = nullptr;
    QPushButton* cmdRenovaciones = nullptr;
    QPushButton* cmdExpoClientes = nullptr;
    QPushButton* cmdPaso = nullptr;
    QListWidget* lst1 = nullptr;

private:
    void habilitar(bool si);
    bool corriendo_ = false;
};
