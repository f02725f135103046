#pragma once
// Mailing from the account statement: frmEnviarCC mails the statement text this session built,
// frmEnviarFact (frmEnviarFact.h) one voucher or receipt PDF. Both read the customer from the
// open statement window frmCuenta and send through the public provider's collections mailbox.
#include "platform/net/smtp.h"
#include "platform/ui/formulario.h"
#include <memory>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class clsClientes;
class clsDetalle;

// The mail form both windows share: addresses, subject, attachment, message, status box and the
// test-mail check box, all in the frame fraMail.
class frmEnviarMail : public ui::Formulario {
public:
    frmEnviarMail();
    ~frmEnviarMail() override;

    QGroupBox* fraMail = nullptr;
    QLineEdit* txtMail = nullptr;
    QLineEdit* txtCopia = nullptr;
    QLineEdit* txtAsunto = nullptr;
    QLineEdit* txtAdjunto = nullptr;
    QPlainTextEdit* txtTextoMail = nullptr;
    QPlainTextEdit* txtStatus = nullptr;
    QCheckBox* chkPrueba = nullptr;
    QPushButton* cmdEnvioMail = nullptr;
    std::unique_ptr<OSSMTP> oSMTP;

    void Form_Load() override;
    virtual void cmdEnvioMail_Click() = 0;

    // An address list split as the windows propose it: "," read as ";", the first piece the
    // recipient, the second the copy, the rest dropped; pieces are not trimmed.
    static void PartirDirecciones(const QString& lista, QString* para, QString* copia);
    // The customer code of the statement window's code box; nothing when the box holds no whole
    // number above 0 (or the window is not open).
    static std::optional<int> CodigoCuenta();
    // The code box's text as it stands.
    static QString TextoCodigoCuenta();

protected:
    void vaciarCampos();
    // Reads the customer of the statement window and proposes its addresses; the message
    // "No tengo direccion de mail" when it has none or is not found.
    void proponerDirecciones();
    // Hands the message to the session in the order of the public provider's profile; the
    // addresses of the recipient and copy boxes that took it, as typed (none: not sent).
    QStringList enviar();
    // Stores a history note for the customer; the message "Error actualizando DETALLE" when it
    // cannot.
    void anotar(int cliente, const QDateTime& fecha, const QString& texto);

    clsClientes& clientes();
    clsDetalle& detalle();

private:
    std::unique_ptr<clsClientes> clientes_;
    std::unique_ptr<clsDetalle> detalle_;
};

class frmEnviarCC : public frmEnviarMail {
public:
    frmEnviarCC();
    void Form_Activate() override;
    void cmdEnvioMail_Click() override;
};
