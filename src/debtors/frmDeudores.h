#pragma once
// "Cuentas Deudoras": the customers owing at a date, filtered by salesman, state, company,
// version, collection kind and the number of recent invoices their balance covers; from the
// list the debtor's windows open, the list prints and exports, and the dunning mail run mails
// each listed debtor its six-month statement at the chosen pace.
//
// The mail run writes its log to "d:\DeudaMail.txt" (drive D as the settings map it).
#include "debtors/TextoDeuda.h"
#include "platform/informes/ControlInforme.h"
#include "platform/moneda.h"
#include "platform/ui/formulario.h"
#include <QDate>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class OSSMTP;
class clsVentas;
namespace ui { class Grilla; class ComboLista; }

// The mail log of the dunning run.
namespace deudamail {
QString Ruta();
// Appends each text followed by CR LF; false when the file could not be written.
bool Escribir(const QStringList& lineas);
// "dd/MM/yyyy HH:mm:ss"
QString Sello();
} // namespace deudamail

class frmDeudores : public ui::Formulario {
public:
    frmDeudores();
    ~frmDeudores() override;

    void Form_Load() override;
    bool Form_QueryUnload() override;
    void Form_Unload() override;

    void cmdProcesar_Click();
    void cmdBorrar_Click();
    void cmdCli_Click();
    void cmdRenovaciones_Click();
    void cmdDetalle_Click();
    void cmdCuenta_Click();
    void cmdMail_Click();
    void cmdImprimir_Click();
    void cmdExcel_Click();
    void cmdEnvioMail_Click();
    void cmdVolver_Click() { Unload(); }

    // The condition the selection gives (terms of whole numbers only).
    QString Condicion() const;
    // The print's heading for the selection the boxes show.
    QString TituloSeleccion() const;
    // The company argument of the query; nothing when the company combo holds no code.
    std::optional<int> EmpresaElegida() const;
    // The mail address as the grid shows it and the run mails it: ";" and "/" become ",", and
    // the mailbox part of each address loses accents and apostrophes (the domain stays as typed).
    static QString LimpiarCorreo(const QString& correo);
    // Vto as the grid shows it.
    static QString FormatoVto(const QString& vto);
    // The print's rows (those of rs at the indexes given, every one without them) with Vto as
    // the grid shows it ("032026", never the number 32026).
    static bd::RS VtoComoEnLaGrilla(const bd::Recordset& rs, const std::vector<int>* filas = nullptr);

    // One debtor's statement and text, from a row of the grid (by index). False, with why,
    // when its balance could not be read.
    bool ArmarMail(int fila, QString* texto, QString* error);

    bool procesando() const { return procesando_; }
    bool enviando() const { return enviando_; }
    // Mails the server accepted and refused in the last run.
    int mailsEnviados() const { return enviados_; }
    int mailsRechazados() const { return rechazados_; }
    // The length of a second of the wait (tests shorten it).
    int msPorSegundo = 1000;

    ui::ComboLista *cboVendedor, *cboEstado, *cboVersion, *cboEmpresa;
    QCheckBox *chkVendedor, *chkEstado, *chkVersion, *chkEmpre;
    QRadioButton* optAbono[3];
    QDateEdit* fecHasta;
    QLineEdit* txtCanFac;
    ui::Grilla* grd1;
    ui::Grilla* grdCC;
    QGroupBox* fTotal;
    QLabel *lblTotCD, *lblTotCD2, *lblGranTotal;
    QPushButton *cmdProcesar, *cmdBorrar, *cmdVolver;
    QGroupBox* Frame3;
    QPushButton *cmdCli, *cmdRenovaciones, *cmdDetalle, *cmdCuenta, *cmdMail, *cmdImprimir, *cmdExcel;
    QGroupBox* fraMail;
    QLineEdit *mskIgnoro, *txtEspera;
    QPushButton* cmdEnvioMail;
    QCheckBox* chkPrueba;
    QPlainTextEdit* txtStatus;
    QLabel *lblTime, *Label2;
    QTimer* T1;
    informes::ControlInforme crReporte;

private:
    void altoTwips(int twips);
    struct FilaMail {
        int Cliente = 0;
        QString Nombre;
        Moneda Deuda;
        int Facturas = 0;
        QString Abonado;
        QString Correo;
        int Empresa = 0;
        bool MailDeuda = false;
        int CondiPago = 0;
    };
    void armar();
    clsVentas& ventas();
    void botonesFilas(bool habilitar);
    bool deudorElegido();
    void mostrarTotales(const Moneda& cd, const Moneda& cd2);
    void bloquearSeleccion(bool bloquear);
    FilaMail filaMail(int fila) const;
    bool ArmarMail(const FilaMail& f, QString* texto, QString* error, Moneda* saldo = nullptr);
    void LlenarCuentaDeudor(const FilaMail& f, textodeuda::Deudor* d, bool* ok, QString* error);
    void pasoMail();
    void finEspera();
    void terminarMails();
    void EnviarMailDeudor(const FilaMail& f, const QString& texto);
    void captionMails();

    std::unique_ptr<clsVentas> ventas_;
    std::unique_ptr<OSSMTP> oSMTP;
    // the last run as the grid lists it: its rows (the invoice count's choice) and the
    // selection it ran with, which the print names whatever the boxes show now
    bd::RS filasCorrida_;
    std::optional<std::vector<int>> listadas_;   // the rows of filasCorrida_ the count picked
    QString tituloCorrida_;
    int empresaCorrida_ = 0;      // the company argument of the last run
    bool procesando_ = false;
    bool cerrada_ = false;
    bool focoSuelto_ = false;   // a run let go the focus of one of its own controls
    // the mail run
    std::vector<FilaMail> filas_;
    size_t filaMail_ = 0;
    bool enviando_ = false;
    bool detener_ = false;
    bool cerrarAlTerminar_ = false;
    bool prueba_ = false;
    bool esperando_ = false;
    bool archivoAvisado_ = false;
    Moneda ignoro_;
    int enviados_ = 0, rechazados_ = 0;
    QString estadoMail_;
};
