#pragma once
// "Análisis de Descuentos": the payments the billing families made early in a month, each
// family's balance at its cut-off date, and the families with at most 5 pesos owed marked for
// the prompt-payment discount; "Generar Descuentos" writes one discount line (article 20) per
// marked family and records the analysed month, all in one transaction.
#include "platform/moneda.h"
#include "platform/ui/formulario.h"
#include <QDate>
#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class clsVentas;
class clsPagos;
namespace ui { class Grilla; class ComboLista; }

class frmDescuento : public ui::Formulario {
public:
    frmDescuento();
    ~frmDescuento() override;

    void Form_Load() override;
    void Form_Activate() override;
    bool Form_QueryUnload() override { return !ocupada_; }

    void cmdAnalizar_Click();
    void cmdGenerar_Click();
    void cmdBorrar_Click();
    void optOrden_Click(int indice);
    void cmdVolver_Click() { Unload(); }

    // The label of a payment form in "Tipo".
    static QString EtiquetaForma(int codigo);
    static QString NombreMes(int mes);
    // The balance dates of an analysed month: day 15, and for card payments the last day of the
    // month before the invoice date's.
    static QDate FechaQuincena(int mes, int ano);
    static QDate FechaTarjeta(const QDate& factura);

    ui::ComboLista* cboMes;
    QLineEdit* txtAno;
    QDateEdit* fecFactura;
    ui::Grilla* grd1;
    QRadioButton* optOrden[4];
    QLabel* lblConDescuento;
    QPushButton *cmdBorrar, *cmdAnalizar, *cmdGenerar, *cmdVolver;
    QString orden = "Pag_FPago ";

private:
    clsVentas& ventas();
    bool mesAnalizado(int* mes, int* ano);
    void LimpiarMarcas();
    std::unique_ptr<clsVentas> ventas_;
    std::unique_ptr<clsPagos> pagos_;
    bool ocupada_ = false;
    QDate mesAnalizado_;   // first day of the month the marks were analysed for
    int entradas_ = 0;     // changes of the inputs, to tell a stale analysis
};
