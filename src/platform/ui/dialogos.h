#pragma once
// Every message box, question, input box, file dialog, printer choice and "open with the
// desktop" goes through here. The program shows real dialogs; tests install a scripted
// responder that records what was shown and gives the answers.
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

class QPrinter;

namespace ui {

// Message-box styles and answers, with the values the windows are written against.
enum : int {
    vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4, vbRetryCancel = 5,
    vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
    vbDefaultButton1 = 0, vbDefaultButton2 = 256, vbDefaultButton3 = 512,
};
enum Respuesta : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

class Responder {
public:
    virtual ~Responder() = default;
    virtual int msgBox(const QString& texto, int estilo, const QString& titulo) = 0;
    // false when cancelled
    virtual bool inputBox(const QString& pregunta, const QString& titulo, const QString& defecto, QString* respuesta) = 0;
    // an empty path when cancelled
    virtual QString abrirArchivo(const QString& titulo, const QString& carpeta, const QString& filtro) = 0;
    virtual QString guardarArchivo(const QString& titulo, const QString& archivo, const QString& filtro) = 0;
    virtual QString elegirCarpeta(const QString& titulo, const QString& carpeta) = 0;
    // the chosen printer's name, empty when cancelled
    virtual QString elegirImpresora(const QString& titulo) = 0;
    // a file, folder or mailto: address handed to the desktop
    virtual bool abrirConEscritorio(const QString& destino) = 0;
    // The print dialog on a printer set up by the caller (page, copies); false when cancelled.
    virtual bool configurarImpresora(QPrinter& impresora, const QString& titulo);
    // The print preview window: pintar draws the pages on the printer it is handed.
    virtual void vistaPrevia(QPrinter& impresora, const QString& titulo, const std::function<void(QPrinter*)>& pintar);
    // A message handed to the desktop's mail program (xdg-email): one address, the subject, the
    // body and an optional file; false when the program did not take it.
    virtual bool enviarPorEscritorio(const QString& para, const QString& asunto, const QString& cuerpo,
                                     const QString& adjunto);
};

// The caption defaults to the application's title.
int MsgBox(const QString& texto, int estilo = vbOKOnly, const QString& titulo = QString());
QString InputBox(const QString& pregunta, const QString& titulo = QString(), const QString& defecto = QString(), bool* aceptado = nullptr);
QString AbrirArchivo(const QString& titulo, const QString& carpeta = QString(), const QString& filtro = QString());
QString GuardarArchivo(const QString& titulo, const QString& archivo = QString(), const QString& filtro = QString());
QString ElegirCarpeta(const QString& titulo, const QString& carpeta = QString());
QString ElegirImpresora(const QString& titulo = QString());
bool AbrirConEscritorio(const QString& destino);
bool ConfigurarImpresora(QPrinter& impresora, const QString& titulo = QString());
void VistaPrevia(QPrinter& impresora, const QString& titulo, const std::function<void(QPrinter*)>& pintar);
bool EnviarPorEscritorio(const QString& para, const QString& asunto, const QString& cuerpo, const QString& adjunto = QString());

// How many message boxes, questions and input boxes are up at this moment (scripted ones while
// they are answered): a timer's tick stays out of them.
int DialogosEnCurso();

// Called before each box, question, input box, file, folder or printer dialog and preview is
// shown, with its kind and text (tests check there that no transaction is open meanwhile).
void alMostrarDialogo(std::function<void(const QString& tipo, const QString& texto)> f);

// Installs a responder (nullptr brings back the real dialogs); the caller keeps ownership.
void instalarResponder(Responder* r);
Responder* responderActual();

// Scripted answers for tests: each dialog takes the next queued answer of its kind (or a
// default: OK / the default button / cancel) and is recorded. A box, question, file or printer
// dialog is up as a real one is: a window of its own takes the activation and the focus while a
// nested event loop runs (timers fire, what was deleted later goes), and the window in use is
// active again afterwards.
class DialogosGuionados : public Responder {
public:
    // A file dialog's starting folder (or proposed file) and the filter it was given.
    struct Mostrado { QString tipo; QString texto; int estilo = 0; QString titulo; QString carpeta = {}; QString filtro = {}; };

    DialogosGuionados() { instalarResponder(this); }
    ~DialogosGuionados() override { if (responderActual() == this) instalarResponder(nullptr); }

    std::deque<int> respuestas;          // msgBox answers
    std::deque<QString> textos;          // input boxes (a null QString cancels)
    std::deque<QString> archivos;        // file and folder dialogs
    std::deque<QString> impresoras;
    QList<Mostrado> mostrados;
    QStringList abiertos;                // handed to the desktop
    bool escritorioOk = true;
    // Print dialogs take the next of these: a path ending in ".pdf" prints to that PDF file,
    // another text names the printer, none (or an empty one) cancels. They are recorded as
    // "imprimir" with the copies as their style.
    std::deque<QString> salidasImpresora;
    // Previews are drawn to the next of these PDF files (or to a file of the temporary folder)
    // and recorded as "vistaprevia" with the copies as their style; vistasPrevias keeps the files.
    std::deque<QString> archivosVistaPrevia;
    QStringList vistasPrevias;
    // Mails handed to the desktop, and the answer each takes (true when none is queued).
    struct CorreoEscritorio { QString para, asunto, cuerpo, adjunto; };
    QList<CorreoEscritorio> correosEscritorio;
    std::deque<bool> respuestasCorreo;

    // texts of the message boxes shown so far
    QStringList mensajes() const;
    QString ultimo() const { return mostrados.isEmpty() ? QString() : mostrados.last().texto; }
    void limpiar() { mostrados.clear(); abiertos.clear(); }

    int msgBox(const QString& texto, int estilo, const QString& titulo) override;
    bool inputBox(const QString& pregunta, const QString& titulo, const QString& defecto, QString* respuesta) override;
    QString abrirArchivo(const QString& titulo, const QString& carpeta, const QString& filtro) override;
    QString guardarArchivo(const QString& titulo, const QString& archivo, const QString& filtro) override;
    QString elegirCarpeta(const QString& titulo, const QString& carpeta) override;
    QString elegirImpresora(const QString& titulo) override;
    bool abrirConEscritorio(const QString& destino) override;
    bool configurarImpresora(QPrinter& impresora, const QString& titulo) override;
    void vistaPrevia(QPrinter& impresora, const QString& titulo, const std::function<void(QPrinter*)>& pintar) override;
    bool enviarPorEscritorio(const QString& para, const QString& asunto, const QString& cuerpo,
                             const QString& adjunto) override;
};

} // namespace ui
