#pragma once
// Registers the Dorvel channel's CUIT, provider and initial download period of the customer on
// frmConsul's current row; a CUIT already registered is shown and refused.
#include "channels/AltaCanal.h"
#include "channels/clsDvCliQelN.h"
#include <QDate>
#include <memory>

class QDateEdit;
class QRadioButton;

class frmCanalDv : public canales::VentanaAltaCanal {
public:
    frmCanalDv();

    QDateEdit* fecDesde = nullptr;
    QDateEdit* fecHasta = nullptr;
    QRadioButton* optFechas[2] = {nullptr, nullptr};

    void Form_Load() override;

    // The reference month is the one of hoy: the period starts on its first and ends on its last day.
    void iniciarPeriodo(const QDate& hoy);
    void optFechas_Click(int indice);
    void cmdAgregar_Click() override;
    void cmdVer_Click() override;

private:
    clsDvCliQelN* canal() { return abrir(canal_); }
    QDate primero_;
    std::unique_ptr<clsDvCliQelN> canal_;
};
