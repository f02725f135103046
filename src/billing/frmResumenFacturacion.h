#pragma once
// After the automatic invoicing run: per company and voucher class, how many vouchers carry the
// run's invoice date and what they add up to, with a grand count and a grand total.
#include "platform/db/recordset.h"
#include "platform/moneda.h"
#include "platform/ui/formulario.h"
#include <QDate>

class QLabel;
class QPushButton;
namespace ui { class Grilla; }

class frmResumenFacturacion : public ui::Formulario {
public:
    frmResumenFacturacion();

    void Form_Load() override;
    void cmdCerrar_Click();

    // The invoice date of the open automatic invoicing window; a null date when it is not open.
    static QDate FechaDeLaCorrida();

    ui::Grilla* grd1 = nullptr;
    QLabel* lblCuantas = nullptr;
    QLabel* lblTotal = nullptr;
    QPushButton* cmdCerrar = nullptr;

private:
    void mostrarTotales(int cuantas, Moneda total);
};
