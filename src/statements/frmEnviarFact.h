#pragma once
// Mails one PDF to the customer of the open statement window: the voucher of the statement
// grid's current row (Tag empty) or, with Tag "RECIBO", the receipt PDF whose path the caller
// puts in Resibo (or in the window's property "Resibo") before showing it.
#include "statements/frmEnviarCC.h"
#include <QDate>

class frmEnviarFact : public frmEnviarMail {
public:
    frmEnviarFact();

    QString Resibo;

    void Form_Activate() override;
    void cmdEnvioMail_Click() override;

    // The voucher PDF the digital voucher printing leaves in the month folder; empty when the
    // point of sale or the number is not a whole number or the date is not valid.
    static QString RutaFactura(const QDate& fecha, const QString& cpte, const QString& tipo, const QString& pv,
                               const QString& nro, const QString& cliente);
    // Shows the window modally in receipt mode for the PDF at ruta.
    static void EnviarRecibo(const QString& ruta, ui::Formulario* abridor = nullptr);

private:
    bool esRecibo() const { return Tag == "RECIBO"; }
    bool activada_ = false;
};
