/*
 * Gives the program its message, input, file and print dialogs through free functions that hand
 * the work to a Responder: the installed one, or else the real Qt dialogs. The functions that open
 * a dialog first tell the watcher, if one is set, and put the application's title in place of an
 * empty one. MsgBox and InputBox also call AntesDeUnaCaja and count themselves as open while they
 * run. DialogosGuionados is the scripted Responder: it records what it was asked and takes its
 * answers from queues, in the order the calls come.
 */
#include "platform/ui/dialogos.h"
#include "platform/ui/formulario.h"
#include "platform/config.h"
#include "platform/ui/temporizador.h"
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QGridLayout>
#include <QSpacerItem>
#include <QPrintDialog>
#include <QDir>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryFile>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QUrl>
#include <QScreen>
#include <QGuiApplication>
#include <QFontMetrics>
#include <algorithm>

namespace ui {

namespace {

// A box is shown over the window in use, and that window is active again once the box closes.
// The desktop gives the activation back by itself, but not always: when the window under the
// box closes right after (a question that lets it go), none may be left active, and no key
// reaches any window until a click.
class SobreLaVentana {
public:
    // Must be built before the dialog it serves: it has to read the active window while the dialog
    // is not there yet, and, being destroyed after it, gives the activation back once the dialog
    // is gone.
    SobreLaVentana() : padre_(QApplication::activeWindow()) {}
    ~SobreLaVentana()
    {
        if (!padre_ || !padre_->isVisible()) return;
        QWidget* activa = QApplication::activeWindow();
        // Another visible window that became active meanwhile keeps the activation.
        if (!activa || activa == padre_ || !activa->isVisible() || padre_->isAncestorOf(activa)) padre_->activateWindow();
    }
    QWidget* padre() const { return padre_; }

private:
    // The window can be deleted while the dialog's own event loop runs; the pointer then turns
    // null and nothing is activated.
    QPointer<QWidget> padre_;
};

// The part of texto a box shows so that it stays inside the screen with its buttons: a text
// taller than half the screen (a server's reason thousands of characters long) is cut, and the
// whole of it goes to the box's details, which scroll. Measured at the narrowest width the box
// wraps its text to, and wrapped both at words and anywhere, as the box does with a word wider
// than it can grow.
QString parteQueCabe(const QString& texto, const QFontMetrics& fm, const QRect& pantalla)
{
    // Half the screen's width, held between 200 and 500: 800 gives 400, 1920 gives 500. The height
    // allowed is half the screen, but never under three lines.
    const int ancho = std::max(200, std::min(pantalla.width() / 2, 500));
    const int alto = std::max(fm.height() * 3, pantalla.height() / 2);
    auto cabe = [&](const QString& t) {
        const QRect r(0, 0, ancho, 1 << 24);
        return std::max(fm.boundingRect(r, Qt::TextWordWrap, t).height(), fm.boundingRect(r, Qt::TextWrapAnywhere, t).height())
            <= alto;
    };
    if (cabe(texto)) return texto;
    // Bisection: mal is a length known not to fit, bien the longest found to fit so far, measured
    // with the ellipsis added. If 300 of 1000 characters fit, it tries 500 (no), 250 (yes), 375
    // (no) and closes in on 300.
    qsizetype bien = 0, mal = texto.size();
    while (mal - bien > 1) {
        const qsizetype n = (bien + mal) / 2;
        (cabe(texto.left(n) + QStringLiteral(" …")) ? bien : mal) = n;
    }
    QString parte = texto.left(bien);
    // at the end of a line or a word, when one is near
    const qsizetype corte = std::max(parte.lastIndexOf(u'\n'), parte.lastIndexOf(u' '));
    // A break is used only in the last quarter, so that little text is lost: of 1000 characters,
    // one at 900 is taken, one at 600 is not and the cut falls inside a word. With no break at all
    // corte is -1 and nothing is cut.
    if (corte > bien * 3 / 4) parte.truncate(corte);
    return parte.trimmed() + QStringLiteral(" …");
}

// A filter as Qt's dialog reads it: "*.*" is every file to the office's desktop, a name without
// a dot too, and only a name with a dot to Qt.
QString filtroDeQt(const QString& filtro)
{
    static const QRegularExpression todos(QStringLiteral(R"((?<=[(\s])\*\.\*(?=[)\s]))"));
    return QString(filtro).replace(todos, QStringLiteral("*"));
}

class DialogosReales : public Responder {
public:
    // estilo packs three choices: the low three bits name the buttons, 0x70 the icon and 0x300 the
    // default button. 0x124 splits into button set 4, icon 0x20 and default index 1, the second
    // button.
    int msgBox(const QString& texto, int estilo, const QString& titulo) override
    {
        SobreLaVentana sobre;
        QMessageBox box(sobre.padre());
        box.setWindowTitle(titulo);
        const QScreen* s = sobre.padre() ? sobre.padre()->screen() : QGuiApplication::primaryScreen();
        const QString parte = s ? parteQueCabe(texto, box.fontMetrics(), s->availableGeometry()) : texto;
        box.setText(parte);
        if (parte != texto) box.setDetailedText(texto);
        switch (estilo & 0x70) {
        case vbCritical: box.setIcon(QMessageBox::Critical); break;
        case vbQuestion: box.setIcon(QMessageBox::Question); break;
        case vbExclamation: box.setIcon(QMessageBox::Warning); break;
        case vbInformation: box.setIcon(QMessageBox::Information); break;
        default: break;
        }
        struct B { QMessageBox::StandardButton b; int r; };
        // The order matters: the default button is an index into this list, and the pressed button
        // is turned into its vb result through the same list.
        QList<B> botones;
        switch (estilo & 0x7) {
        case vbOKCancel: botones = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
        case vbAbortRetryIgnore: botones = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}}; break;
        case vbYesNoCancel: botones = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}}; break;
        case vbYesNo: botones = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
        case vbRetryCancel: botones = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}}; break;
        default: botones = {{QMessageBox::Ok, vbOK}}; break;
        }
        for (const B& b : botones) {
            QPushButton* p = box.addButton(b.b);
            if (b.b == QMessageBox::Yes) p->setText("&Sí");
            if (b.b == QMessageBox::No) p->setText("&No");
            if (b.b == QMessageBox::Cancel) p->setText("&Cancelar");
            if (b.b == QMessageBox::Ok) p->setText("Aceptar");
        }
        int def = (estilo & 0x300) >> 8;
        // An index past the last button is ignored and the choice of default is left to Qt.
        if (def < botones.size()) box.setDefaultButton(botones[def].b);
        // a short text makes a narrow box: wide enough for its title to show whole beside the
        // frame's buttons
        if (auto* g = qobject_cast<QGridLayout*>(box.layout())) {
            const int ancho = box.fontMetrics().horizontalAdvance(titulo) + 160;
            // The message box takes its size from its layout, so the width is asked for with an
            // empty row across all the columns rather than by resizing the box.
            g->addItem(new QSpacerItem(ancho, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), g->rowCount(), 0, 1, g->columnCount());
        }
        box.exec();
        QMessageBox::StandardButton elegido = box.standardButton(box.clickedButton());
        for (const B& b : botones) if (b.b == elegido) return b.r;
        // Reached when no listed button was pressed, as when the box is closed from its frame: a
        // lone button counts as vbOK, a yes/no question as vbNo, the rest as vbCancel.
        return botones.size() == 1 ? vbOK : (estilo & 0x7) == vbYesNo ? vbNo : vbCancel;
    }
    bool inputBox(const QString& pregunta, const QString& titulo, const QString& defecto, QString* respuesta) override
    {
        bool ok = false;
        SobreLaVentana sobre;
        QString t = QInputDialog::getText(sobre.padre(), titulo, pregunta, QLineEdit::Normal, defecto, &ok);
        // A cancelled box leaves the caller's string untouched.
        if (ok && respuesta) *respuesta = t;
        return ok;
    }
    QString abrirArchivo(const QString& titulo, const QString& carpeta, const QString& filtro) override
    {
        SobreLaVentana sobre;
        return QFileDialog::getOpenFileName(sobre.padre(), titulo, carpeta, filtroDeQt(filtro));
    }
    QString guardarArchivo(const QString& titulo, const QString& archivo, const QString& filtro) override
    {
        SobreLaVentana sobre;
        return QFileDialog::getSaveFileName(sobre.padre(), titulo, archivo, filtroDeQt(filtro));
    }
    QString elegirCarpeta(const QString& titulo, const QString& carpeta) override
    {
        SobreLaVentana sobre;
        return QFileDialog::getExistingDirectory(sobre.padre(), titulo, carpeta);
    }
    QString elegirImpresora(const QString& titulo) override
    {
        // Only carries the choice: the caller gets the printer's name, empty when cancelled, and
        // none of the other settings made in the dialog.
        QPrinter p;
        SobreLaVentana sobre;
        QPrintDialog d(&p, sobre.padre());
        if (!titulo.isEmpty()) d.setWindowTitle(titulo);
        if (d.exec() != QDialog::Accepted) return {};
        return p.printerName();
    }
    bool abrirConEscritorio(const QString& destino) override
    {
        // Anything without "mailto:" in front or "://" inside is taken as a path. fromLocalFile
        // keeps characters such as # as part of the file name, where a URL would end its path
        // there.
        QUrl u = destino.startsWith("mailto:", Qt::CaseInsensitive) || destino.contains("://")
            ? QUrl(destino) : QUrl::fromLocalFile(destino);
        return QDesktopServices::openUrl(u);
    }
};

// Not owned: whoever installs a Responder keeps it alive until it is replaced. Null means the real
// dialogs.
Responder* actual = nullptr;
Responder* responder()
{
    static DialogosReales reales;
    return actual ? actual : &reales;
}
QString titulo(const QString& t) { return t.isEmpty() ? config::TituloAplicacion() : t; }

} // namespace

// The real dialogs use this base version as it stands. The settings chosen go into the caller's
// printer, which must outlive the call.
bool Responder::configurarImpresora(QPrinter& impresora, const QString& titulo)
{
    SobreLaVentana sobre;
    QPrintDialog d(&impresora, sobre.padre());
    if (!titulo.isEmpty()) d.setWindowTitle(titulo);
    return d.exec() == QDialog::Accepted;
}

void Responder::vistaPrevia(QPrinter& impresora, const QString& titulo, const std::function<void(QPrinter*)>& pintar)
{
    SobreLaVentana sobre;
    QPrintPreviewDialog d(&impresora, sobre.padre());
    if (!titulo.isEmpty()) d.setWindowTitle(titulo);
    // The reference to pintar holds because exec() returns before this function does. The preview
    // may ask for its pages more than once, so pintar must be able to draw the whole document
    // again from the start.
    QObject::connect(&d, &QPrintPreviewDialog::paintRequested, &d, [&pintar](QPrinter* p) { pintar(p); });
    // room for a page, within a small screen
    UbicarEnPantalla(&d, QSize(900, 700));
    d.exec();
}

void instalarResponder(Responder* r) { actual = r; }
// Null while the real dialogs are in use, although responder() then still finds one to call.
Responder* responderActual() { return actual; }

namespace dialogos_ {
// A count rather than a flag, because a second box can open from an event handled while the first
// is up. EnCurso lowers it on every way out, an exception included.
int enCurso = 0;
struct EnCurso {
    EnCurso() { ++enCurso; }
    ~EnCurso() { --enCurso; }
};
} // namespace dialogos_

// MsgBox and InputBox raise this count; the file, folder and printer choosers do not.
int DialogosEnCurso() { return dialogos_::enCurso; }

namespace {
std::function<void(const QString&, const QString&)>& vigia()
{
    // Held inside the function so that it exists at its first use, even from another file's static
    // initialisation.
    static std::function<void(const QString&, const QString&)> f;
    return f;
}
void aMostrar(const char* tipo, const QString& texto)
{
    if (vigia()) vigia()(QString::fromLatin1(tipo), texto);
}
} // namespace

void alMostrarDialogo(std::function<void(const QString& tipo, const QString& texto)> f) { vigia() = std::move(f); }

// The parameter is called t because one called titulo would hide the helper that fills in an empty
// title. The watcher and AntesDeUnaCaja both run before the box is counted as open.
int MsgBox(const QString& texto, int estilo, const QString& t)
{
    aMostrar("msgbox", texto);
    AntesDeUnaCaja();
    dialogos_::EnCurso e;
    return responder()->msgBox(texto, estilo, titulo(t));
}

QString InputBox(const QString& pregunta, const QString& t, const QString& defecto, bool* aceptado)
{
    aMostrar("inputbox", pregunta);
    AntesDeUnaCaja();
    dialogos_::EnCurso e;
    QString r;
    bool ok = responder()->inputBox(pregunta, titulo(t), defecto, &r);
    if (aceptado) *aceptado = ok;
    // A cancelled box and one accepted blank both give an empty string; only aceptado tells them
    // apart.
    return ok ? r : QString();
}

QString AbrirArchivo(const QString& t, const QString& c, const QString& f)
{
    // The watcher gets the title as the caller gave it, even empty; the Responder gets the
    // completed one.
    aMostrar("abrir", t);
    return responder()->abrirArchivo(titulo(t), c, f);
}
QString GuardarArchivo(const QString& t, const QString& a, const QString& f)
{
    aMostrar("guardar", t);
    return responder()->guardarArchivo(titulo(t), a, f);
}
QString ElegirCarpeta(const QString& t, const QString& c)
{
    aMostrar("carpeta", t);
    return responder()->elegirCarpeta(titulo(t), c);
}
QString ElegirImpresora(const QString& t)
{
    aMostrar("impresora", t);
    return responder()->elegirImpresora(titulo(t));
}
// Neither this nor EnviarPorEscritorio tells the watcher.
bool AbrirConEscritorio(const QString& d) { return responder()->abrirConEscritorio(d); }
bool EnviarPorEscritorio(const QString& para, const QString& asunto, const QString& cuerpo, const QString& adjunto)
{
    return responder()->enviarPorEscritorio(para, asunto, cuerpo, adjunto);
}
bool ConfigurarImpresora(QPrinter& impresora, const QString& t)
{
    aMostrar("imprimir", t);
    return responder()->configurarImpresora(impresora, titulo(t));
}
void VistaPrevia(QPrinter& impresora, const QString& t, const std::function<void(QPrinter*)>& pintar)
{
    aMostrar("vistaprevia", t);
    responder()->vistaPrevia(impresora, titulo(t), pintar);
}

bool Responder::enviarPorEscritorio(const QString& para, const QString& asunto, const QString& cuerpo,
                                    const QString& adjunto)
{
    // An address that begins with "-" would pass for an option.
    const QString a = para.trimmed();
    if (a.isEmpty() || a.startsWith('-')) return false;
    // The arguments go as a list, with no shell between, so spaces, quotes and line breaks in the
    // subject or body arrive unchanged.
    QStringList args{"--utf8", "--subject", asunto, "--body", cuerpo};
    if (!adjunto.isEmpty()) args << "--attach" << adjunto;
    args << a;
    QProcess p;
    p.start("xdg-email", args);
    // Blocks the calling thread for up to 60 seconds. A program that could not be started also
    // ends here, with false; the second wait lets a killed one end before its QProcess is
    // destroyed.
    if (!p.waitForFinished(60000)) { p.kill(); p.waitForFinished(1000); return false; }
    // True says that xdg-email handed the message over, not that it was sent.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool DialogosGuionados::enviarPorEscritorio(const QString& para, const QString& asunto, const QString& cuerpo,
                                            const QString& adjunto)
{
    correosEscritorio.append({para, asunto, cuerpo, adjunto});
    // Recorded in any case; with no answer queued the sending counts as done.
    if (respuestasCorreo.empty()) return true;
    const bool r = respuestasCorreo.front();
    respuestasCorreo.pop_front();
    return r;
}

namespace {

// A scripted dialog is up as a real one is: a window of its own, active and holding the focus,
// while a nested event loop runs (an editor closed behind it is deleted meanwhile). When it
// closes, the window that was active gets the activation back. Dialogs of other threads are
// only recorded.
class CajaGuionada {
public:
    CajaGuionada(const QString& titulo, const QString& texto)
    {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        // Leaves caja_ null, so the destructor does nothing either.
        if (!app || QThread::currentThread() != app->thread()) return;
        antes_ = QApplication::activeWindow();
        // The window in use owns the dialog: if the nested loop deletes that window, the dialog
        // goes with it, caja_ turns null and the destructor does not delete it twice.
        caja_ = new QDialog(antes_);
        caja_->setObjectName("cajaGuionada");
        caja_->setWindowTitle(titulo);
        caja_->setWindowModality(Qt::ApplicationModal);
        auto* l = new QVBoxLayout(caja_);
        l->addWidget(new QLabel(texto, caja_));
        auto* aceptar = new QPushButton("Aceptar", caja_);
        aceptar->setDefault(true);
        l->addWidget(aceptar);
        caja_->show();
        caja_->activateWindow();
        // activateWindow only asks the window system, which may answer late or not at all; this
        // makes Qt take the dialog as active at once.
        QApplication::setActiveWindow(caja_);
        aceptar->setFocus(Qt::ActiveWindowFocusReason);
        girar();
    }
    ~CajaGuionada()
    {
        if (!caja_) return;
        caja_->hide();
        delete caja_;
        if (antes_ && antes_->isVisible()) {
            antes_->activateWindow();
            QApplication::setActiveWindow(antes_);
        }
        // Delivers the pending activation and focus events before the caller goes on.
        QCoreApplication::processEvents();
    }
    CajaGuionada(const CajaGuionada&) = delete;
    CajaGuionada& operator=(const CajaGuionada&) = delete;

private:
    // One turn of a nested loop: what is posted and due runs, deferred deletes among it.
    static void girar()
    {
        QEventLoop bucle;
        // A zero timer ends the loop once it has had its turn, so the dialog waits for no user.
        QTimer::singleShot(0, &bucle, &QEventLoop::quit);
        bucle.exec();
        // Asked for by name, because a nested loop leaves alone the objects whose deletion was
        // requested outside it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QPointer<QWidget> antes_;
    QPointer<QDialog> caja_;
};

} // namespace

QStringList DialogosGuionados::mensajes() const
{
    QStringList l;
    for (const auto& m : mostrados) if (m.tipo == "msgbox") l << m.texto;
    return l;
}

int DialogosGuionados::msgBox(const QString& texto, int estilo, const QString& titulo)
{
    mostrados.append({"msgbox", texto, estilo, titulo});
    CajaGuionada caja(titulo, texto);
    // A queued answer is returned as it is, without checking that the box has such a button. With
    // none queued, the box answers with its default button for the three styles below: yes/no with
    // vbDefaultButton2 gives vbNo, without it vbYes.
    if (!respuestas.empty()) { int r = respuestas.front(); respuestas.pop_front(); return r; }
    switch (estilo & 0x7) {
    case vbYesNo: return (estilo & vbDefaultButton2) ? vbNo : vbYes;
    case vbYesNoCancel: return (estilo & vbDefaultButton2) ? vbNo : (estilo & vbDefaultButton3) ? vbCancel : vbYes;
    case vbOKCancel: return (estilo & vbDefaultButton2) ? vbCancel : vbOK;
    default: return vbOK;
    }
}

bool DialogosGuionados::inputBox(const QString& pregunta, const QString& titulo, const QString&, QString* respuesta)
{
    mostrados.append({"inputbox", pregunta, 0, titulo});
    CajaGuionada caja(titulo, pregunta);
    if (textos.empty()) return false;
    QString t = textos.front();
    textos.pop_front();
    // A null string in the queue stands for a cancelled box, as an empty queue does; an empty but
    // not null one is a blank answer accepted.
    if (t.isNull()) return false;
    if (respuesta) *respuesta = t;
    return true;
}

static QString siguiente(std::deque<QString>& q)
{
    // An exhausted queue gives a null string, which callers read as a cancelled dialog.
    if (q.empty()) return {};
    QString s = q.front();
    q.pop_front();
    return s;
}

QString DialogosGuionados::abrirArchivo(const QString& t, const QString& carpeta, const QString& filtro)
{
    mostrados.append({"abrir", t, 0, t, carpeta, filtro});
    CajaGuionada caja(t, t);
    // Open, save and folder dialogs draw on this one queue, so a script must fill it in the order
    // in which they will appear.
    return siguiente(archivos);
}
QString DialogosGuionados::guardarArchivo(const QString& t, const QString& archivo, const QString& filtro)
{
    mostrados.append({"guardar", t, 0, t, archivo, filtro});
    CajaGuionada caja(t, t);
    return siguiente(archivos);
}
QString DialogosGuionados::elegirCarpeta(const QString& t, const QString& carpeta)
{
    mostrados.append({"carpeta", t, 0, t, carpeta});
    CajaGuionada caja(t, t);
    return siguiente(archivos);
}
QString DialogosGuionados::elegirImpresora(const QString& t)
{
    mostrados.append({"impresora", t, 0, t});
    CajaGuionada caja(t, t);
    return siguiente(impresoras);
}
bool DialogosGuionados::abrirConEscritorio(const QString& d) { abiertos << d; return escritorioOk; }

bool DialogosGuionados::configurarImpresora(QPrinter& impresora, const QString& t)
{
    // The place that holds the style for a message box holds the number of copies here.
    mostrados.append({"imprimir", t, impresora.copyCount(), t});
    { CajaGuionada caja(t, t); }
    const QString salida = siguiente(salidasImpresora);
    if (salida.isEmpty()) return false;
    // A name ending in .pdf, in any case, sends the output to that file; any other is taken as a
    // printer's name.
    if (salida.endsWith(".pdf", Qt::CaseInsensitive)) {
        impresora.setOutputFormat(QPrinter::PdfFormat);
        impresora.setOutputFileName(salida);
    } else {
        impresora.setPrinterName(salida);
    }
    return true;
}

void DialogosGuionados::vistaPrevia(QPrinter& impresora, const QString& t, const std::function<void(QPrinter*)>& pintar)
{
    mostrados.append({"vistaprevia", t, impresora.copyCount(), t});
    QString archivo = siguiente(archivosVistaPrevia);
    if (archivo.isEmpty()) {
        // With no file queued, the pages go to a temporary one with a unique name. Automatic
        // removal is off because the file must outlive tmp, which is closed at the end of this
        // block, before the printer writes.
        QTemporaryFile tmp(QDir::temp().filePath("vistaprevia-XXXXXX.pdf"));
        tmp.setAutoRemove(false);
        if (tmp.open()) archivo = tmp.fileName();
    }
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(archivo);
    // No window is shown and the pages are drawn once, straight into the file. The printer keeps
    // the PDF format and file name afterwards.
    pintar(&impresora);
    vistasPrevias << archivo;
}

} // namespace ui
