#pragma once
// The product's update notice: the customers of the product with an e-mail address receive
// the fixed notice with the version typed, through the desktop's mail program or the SMTP
// session, paced as the customer mailing.
#include "statements/frmMailing.h"

class frmParvixMail : public ui::Formulario {
public:
    frmParvixMail();
    ~frmParvixMail() override;

    void Form_Load() override;
    bool Form_QueryUnload() override;

    void cmdBuscar_Click();
    void cmdDesmarcar_Click();
    void cmdEnviar_Click();
    void cmdSMTP_Click();
    void cmdDetener_Click() { corrida_->detener(); }

    // The notice's body: CR line breaks and accents for the desktop, CR LF and none for SMTP.
    static QString Cuerpo(const QString& textoPersonal, bool smtp);
    // The subject for a row's code.
    static QString Asunto(const QString& version, const QString& codigo, bool smtp);
    bool enCurso() const { return corrida_->enCurso(); }

    ui::Grilla* grd1;
    QRadioButton* optEstado[3];
    QPushButton *cmdBuscar, *cmdDesmarcar, *cmdEnviar, *cmdSMTP, *cmdDetener, *cmdVolver;
    QLineEdit *txtVersion, *txtEspera;
    QCheckBox* chkPrueba;
    QPlainTextEdit *txtMiTexto, *txtEstado;
    CorridaMail* corrida_;

private:
    void armar();
    void enCorrida(bool si);
    void ajustarEspera();
    void iniciar(bool smtp);
    bool confirmarEnvio();
    CorridaMail::Resultado enviarFila(int fila);

    bool smtp_ = false, porSMTP_ = false, prueba_ = false;
    QString cuerpo_, estadoMail_, paraActual_;
    std::unique_ptr<OSSMTP> oSMTP;
};
