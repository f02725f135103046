#pragma once
// The files of the customers' web site: the web customers, their first keys and the vouchers
// of a date range.
#include "platform/db/recordset.h"
#include "platform/moneda.h"
#include "platform/ui/formulario.h"
#include <functional>

class QDateEdit;
class QPushButton;

class frmExpoWeb : public ui::Formulario {
public:
    frmExpoWeb();

    void Form_Load() override;
    // Not while an export runs: it yields and would go on over a closed window.
    bool Form_QueryUnload() override { return corriendo_ == 0; }
    void cmdExpoCli_Click();
    void Command1_Click();
    void cmdExpoFac_Click();
    void cmdVolver_Click();

    // Kind and class of a voucher letter for the site: "FC"/"ND"/"NC" and "A"/"B"/"C"/"M", or
    // "--" and "-" for any other letter.
    static void ClaseWeb(const QString& tipo, QString* comprobante, QString* clase);
    // An amount as the site reads it: "." for decimals, no thousands, no trailing zeros.
    static QString ImporteWeb(const Moneda& m);

    QDateEdit* fecDesde = nullptr;
    QDateEdit* fecHasta = nullptr;
    QPushButton* cmdExpoFac = nullptr;
    QPushButton* cmdExpoCli = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdVolver = nullptr;

private:
    // The web customers' lines, built by linea; false (and a message) when there is none or
    // the query failed.
    bool clientesWeb(const std::function<QString(const bd::Recordset&, const QString& mail, const QString& mailFac)>& linea,
                     QString* texto);
    void habilitar(bool si);
    int corriendo_ = 0;
};
