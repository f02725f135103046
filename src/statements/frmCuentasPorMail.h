#pragma once
// The bulk dunning mailing: the customers with an e-mail address, by state and account, each
// ticked one owing money at the end of the current month gets its account statement through
// the hosting mail server, in a paced run.
#include "platform/moneda.h"
#include "platform/ui/formulario.h"
#include "statements/frmMailing.h"
#include <QDate>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class OSSMTP;
namespace ui { class Grilla; class ComboLista; }

class frmCuentasPorMail : public ui::Formulario {
public:
    frmCuentasPorMail();
    ~frmCuentasPorMail() override;

    void Form_Load() override;
    bool Form_QueryUnload() override;

    void cmdBuscar_Click();
    void cmdMarcar_Click(int indice);
    void cmdProcesar_Click();
    void cmdDetener_Click();
    void grd1_DblClick();

    // The search condition of the choices as they stand (empty when the state is not a code).
    QString Condicion() const;
    bool enCurso() const { return corrida_->enCurso(); }
    QDate Desde() const { return desde_; }
    QDate Hasta() const { return hasta_; }
    const QString& TextoCuenta() const { return textoCuenta_; }

    ui::ComboLista* cboEstado;
    QCheckBox *chkEstado, *chkPrueba;
    QRadioButton* optAbono[3];
    QRadioButton* optOrden[2];
    QPushButton *cmdBuscar, *cmdMarcar[2], *cmdProcesar, *cmdDetener, *cmdVolver;
    ui::Grilla *grd1, *grdCC;
    QLabel *lblSaldoIni, *lblSaldoFin;
    QLineEdit* txtEspera;
    QPlainTextEdit* txtStatus;
    CorridaMail* corrida_;

private:
    // SinNota: the server took the mail and its note could not be written (told once): the
    // run stops there.
    enum class Envio { SinDeuda, SinDireccion, Aceptado, Rechazado, Abortar, SinNota };

    void armar();
    void CargarEstados();
    Envio ProcesarCliente(int fila);
    void LlenarGrillaCuenta();
    void ArmarTextoCuenta();
    Envio EnviarMail(int fila);
    void enCorrida(bool si);
    void contar(bool enviado);

    QDate desde_, hasta_;
    int indiceAbono_ = 2, indiceOrden_ = 0;
    int contador_ = 0;
    bool abortada_ = false;
    int cliente_ = 0;
    QString nombre_;
    int tipoCuenta_ = 1;          // 1 official account, 2 non-fiscal
    Moneda saldoIni_, saldoFin_;
    QString textoCuenta_;
    QString estadoMail_;          // the status lines of the mail being sent
    int ultimoError_ = 0;
    QString ultimoErrorTexto_;
    std::unique_ptr<OSSMTP> oSMTP;
};
