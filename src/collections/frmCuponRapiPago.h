#pragma once
// The payment coupon of the account statement's customer: the customer's invoice name and
// address, the Banelco payment code and the Banelco and RapiPago barcodes of the amount to pay,
// printed on the template CuponPagoBarras2. The coupon's row lives in a temporary table of the
// report kit's connection, so a workstation only ever prints its own coupon.
#include "platform/informes/ControlInforme.h"
#include "platform/moneda.h"
#include "platform/ui/formulario.h"
#include <QStringList>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class clsClientes;
class clsProvincias;

class frmCuponRapiPago : public ui::Formulario {
public:
    frmCuponRapiPago();
    ~frmCuponRapiPago() override;

    QLabel* lblCliente = nullptr;
    QLabel* lblDomicilio = nullptr;
    QLabel* lblCPA = nullptr;
    QLabel* lblLocalidad = nullptr;
    QLabel* lblProvincia = nullptr;
    QLineEdit* mskImporte = nullptr;
    QPushButton* cmdImprimir = nullptr;
    QPushButton* cmdVolver = nullptr;
    informes::ControlInforme crReportes;

    // The coupon as last built (the row printed).
    QString NombreCupon;
    QString DomicilioCupon;
    QString CodBanelco;
    QString CodBanelcoCB;
    QString CodRapiP;
    QString BanelcoNW;
    QString RapiPNW;

    void Form_Load() override;
    void cmdImprimir_Click();
    void cmdVolver_Click();

    // The settings the codes open with: the Banelco prefix (3 digits) and the company's code at
    // the RapiPago network (4 digits).
    static QString PrefijoBanelco();
    static QString CodigoEmpresaRapiPago();
    // The printer the coupon goes to: the last of the list whose name begins with "Nitro";
    // empty (the default printer) when none does.
    static QString ImpresoraCupon(const QStringList& impresoras);
    // The amount of the box rounded to cents; nothing when it is not a number.
    static std::optional<Moneda> LeerImporte(const QString& texto);

private:
    bool armarCodigos(Moneda importe, QString* error);
    bool guardarCupon();
    clsClientes& clientes();
    clsProvincias& provincias();
    std::unique_ptr<clsClientes> clientes_;
    std::unique_ptr<clsProvincias> provincias_;
    bool hayCliente_ = false;
};
