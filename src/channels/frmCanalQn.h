#pragma once
// Registers the Quenta channel user and password of the customer on frmConsul's current row,
// replacing, when the operator says so, the registrations its lookups showed; lists the
// store on request.
#include "channels/AltaCanal.h"
#include "channels/clsQnCliQelN.h"
#include <memory>

class frmCanalQn : public canales::VentanaAltaCanal {
public:
    frmCanalQn();

    void Form_Load() override;

    void cmdAgregar_Click() override;
    void cmdVer_Click() override;

    // The rows in the order of the number their channel user holds, non-numbers last.
    static QList<int> ordenPorCanal(const QStringList& usuarios);

private:
    clsQnCliQelN* canal() { return abrir(canal_); }
    std::unique_ptr<clsQnCliQelN> canal_;
};
