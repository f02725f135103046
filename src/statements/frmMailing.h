#pragma once
// The customer mailing: a list of customers (by catalog criteria, from a file of addresses or
// the fixed "Master" list) receives one free mail, through the desktop's mail program or the
// SMTP session, in paced batches. Also the mail log every mailing window appends to, and the
// paced run the mailing windows share.
#include "platform/ui/formulario.h"
#include <QObject>
#include <QString>
#include <QStringList>
#include <QValidator>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class OSSMTP;
namespace ui { class Grilla; class ComboLista; }

// The mail log "d:\MandoMail.txt" (drive D as the settings map it), Windows-1252 with CR LF.
namespace mandomail {
QString Ruta();
// The date and time as the log stamps them: dd/MM/yyyy HH:mm:ss.
QString SelloFecha();
// Appends each text followed by CR LF (a mail's status text, which ends in CR LF itself, so
// leaves an empty line after it). False when the file could not be written.
bool Escribir(const QStringList& lineas);
// Before a send, by any road: writes its first lines (none for a single mail). A send whose
// mails the log could not tell does not start: the box says so, and false.
bool Empezar(const QStringList& lineas);
} // namespace mandomail

// The addresses of a customer's e-mail field, split on ";" (the first receives the mail, the
// second a copy; further ones are not used).
QStringList PiezasDireccion(const QString& campo);

// The e-mail field of a listed customer as stored when its mail goes out: a paced run lasts
// hours, and an address corrected or emptied meanwhile must be the one used. Empty when the
// customer has none or no longer exists; nothing, with why, when it could not be read. With
// deFacturacion the billing address follows the main one after a ";", as a list built from
// both holds them.
std::optional<QString> CorreoGuardado(int cliente, bool deFacturacion, QString* error);

// A paced run over the rows of a list: one row per turn of the event loop, a pause of whole
// minutes after every so many counted mails, a stop that takes effect after the current mail
// or at once in a pause. The window says what a row does. A turn or a pause's end that comes
// while one of the workstation's transactions is open waits for its end.
class CorridaMail : public QObject {
public:
    enum class Resultado { Saltada, Rechazada, Aceptada };

    explicit CorridaMail(QObject* padre = nullptr);

    // Whether the row takes part; what sending it gave; what follows its pause (both for a
    // row that was tried); the end (true when it was stopped).
    std::function<bool(int)> marcada;
    std::function<Resultado(int)> enviar;
    std::function<void(int)> despues;
    std::function<void(bool)> alTerminar;

    int lote = 15;            // accepted mails between pauses
    int minutosPausa = 10;    // below 1: no pause
    int msMinuto = 60000;     // the length of a pause minute (tests shorten it)
    // A pause after every row that takes part, whatever its sending gave, unless the batch
    // pause follows it; in milliseconds, 0 for none.
    int msPorFila = 0;

    void iniciar(int filas);
    // Stops after the current mail, or at once in a pause.
    void detener();
    // What to do once a stopped run has ended (closing the window that asked for the stop).
    void luegoDeTerminar(std::function<void()> f) { luego_ = std::move(f); }
    // Ends the run normally once the current row is done.
    void acabar() { acabar_ = true; }
    bool enCurso() const { return enCurso_; }
    bool enPausa() const { return enPausa_; }
    int enviados() const { return enviados_; }

private:
    void paso();
    void minutoCumplido();
    void seguir();
    void terminar(bool detenida);
    std::function<void()> luego_;
    QTimer* turno_;
    QTimer* minuto_;
    int filas_ = 0, fila_ = 0, enviados_ = 0, minutosRestan_ = 0, pendiente_ = -1;
    int vuelta_ = 0;   // runs ended: a step held for an earlier run does nothing
    bool enCurso_ = false, enPausa_ = false, detener_ = false, acabar_ = false;
};

// The minutes a pause box holds, read as every typed number is: whole minutes from 0 to 9999;
// nothing for any other text ("0,5", "0.125", "abc").
std::optional<int> MinutosDePausa(const QString& texto);
// The minutes box takes what MinutosDePausa reads and nothing else, and never rewrites the text
// when the focus leaves it (an integer validator read "0.125" as 125 and put that in the box).
QValidator* ValidadorMinutos(QObject* padre);
// The message of a pause box that holds no whole minutes.
inline const char* const PAUSA_INVALIDA = "Los minutos de espera no son válidos: escriba un número entero de minutos.";

class frmMailing : public ui::Formulario {
public:
    frmMailing();
    ~frmMailing() override;

    void Form_Load() override;
    bool Form_QueryUnload() override;

    void cmdBuscar_Click();
    void cmdBorrar_Click();
    void cmdCargar_Click();
    void Command1_Click();
    void cmdTodos_Click() { marcarTodos(true); }
    void cmdNinguno_Click() { marcarTodos(false); }
    void cmdExcel_Click();
    void cmdAdjuntar_Click();
    void cmdEnviar_Click();
    void cmdSMTP_Click();
    void cmdDetener_Click();

    // The search condition of the criteria and options as they stand.
    QString Condicion() const;
    bool enCurso() const { return corrida_->enCurso(); }

    ui::Grilla* grd1;
    struct Criterio { QCheckBox* chk; ui::ComboLista* cbo; };
    Criterio crit[9];   // Estado, CondiPago, Vendedor, Despacho, Version, Imputacion, Zona, Tarjeta, Prov
    QRadioButton* optAbono[3];
    QRadioButton* optCob[3];
    QRadioButton* optOrden[2];
    QPushButton *cmdBuscar, *cmdBorrar, *cmdCargar, *Command1, *cmdTodos, *cmdNinguno, *cmdExcel;
    QPushButton *cmdAdjuntar, *cmdEnviar, *cmdSMTP, *cmdDetener, *cmdVolver;
    QLineEdit *txtSubjet, *txtArchivo, *txtCanMail, *txtEspera;
    QPlainTextEdit *txtMiTexto, *txtEstado;
    QCheckBox* chkPrueba;
    CorridaMail* corrida_;

private:
    void armar();
    void CargarCombos();
    void vaciarLista();
    void listaLlena(int cuantos, const QString& sufijo);
    void botonesLista(bool habilitar);
    void marcarTodos(bool marca);
    void agregarSoporte(bool marcada);
    void estado(const QString& linea);
    void ajustarCajasPausa(bool conLote);
    // The pause box's minutes; nothing, and told, when it holds none.
    int loteElegido() const;
    std::optional<int> pausaElegida();
    void enCorrida(bool si);
    bool confirmarEnvio();
    CorridaMail::Resultado enviarSMTP(int fila);
    CorridaMail::Resultado enviarEscritorio(int fila);
    // The row's address as stored now, into the grid; false, said, when it could not be read.
    bool direccionGuardada(int fila);
    QString saltarSinDireccion(int fila);

    int indiceAbono_ = 0, indiceCob_ = 0, indiceOrden_ = 1;
    QString rutaAdjunto_, nombreAdjunto_;
    QString estadoMail_;            // the status text of the mail being sent
    QString cuerpo_;                // the text of the desktop run
    bool porSMTP_ = false;          // the run under way goes out through SMTP
    bool prueba_ = false;
    bool listaConFacturacion_ = false;  // the "Master" list joins the billing address
    std::unique_ptr<OSSMTP> oSMTP;
};
