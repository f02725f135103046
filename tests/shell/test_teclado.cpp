// A typist drives every window from the keyboard: Enter presses the window's default button,
// Esc its cancel button, Ctrl+F4 closes the child window.
#include "common/cadaventana.h"
#include "common/pares.h"
#include "menuprueba.h"
#include "platform/ui/formulario.h"
#include "shell/mdiMenu.h"
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QTextDocument>
#include "platform/ui/dialogos.h"
#include <QVBoxLayout>
#include <QElapsedTimer>

using namespace prueba;

namespace {

void tecla(QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QKeyEvent p(QEvent::KeyPress, k, m);
    QApplication::sendEvent(w, &p);
    QKeyEvent s(QEvent::KeyRelease, k, m);
    QApplication::sendEvent(w, &s);
}

// Where Enter or Esc went in the test window.
struct Pulsados {
    QStringList botones;
    int propio = 0;
    int chequeos = 0;
};

class frmTeclas : public ui::Formulario {
public:
    explicit frmTeclas(Pulsados* p) : p_(p)
    {
        auto* l = new QVBoxLayout(this);
        txt = new QLineEdit(this);
        txtPropio = new QLineEdit(this);
        memo = new QPlainTextEdit(this);
        for (QWidget* w : std::initializer_list<QWidget*>{txt, txtPropio, memo}) l->addWidget(w);
        ui::AlPulsarEnter(txtPropio, [p] { ++p->propio; });
        // a month box: 13 is no month
        ui::AlSalir(txt, [this, p] {
            ++p->chequeos;
            return txt->text() != "13";
        });
        for (auto [nombre, texto] : {std::pair{"cmdProcesar", "Procesar"}, {"cmdBuscar", "&Buscar"}, {"cmdOk", "&Ok"},
                                     {"cmdCancelar", "&Cancelar"}, {"cmdVolver", "&Volver"}}) {
            QPushButton* b = ui::Boton(this, nombre, QString::fromUtf8(texto));
            QObject::connect(b, &QPushButton::clicked, this, [this, b] { p_->botones << b->objectName(); });
            l->addWidget(b);
        }
    }
    QLineEdit* txt;
    QLineEdit* txtPropio;
    QPlainTextEdit* memo;

private:
    Pulsados* p_;
};

class Teclado : public VentanaConMenu {};

TEST_F(Teclado, EnterYEscPulsanLosBotonesDeLaVentana)
{
    Pulsados p;
    VentanaTemporal v("frmTeclas", [&p] { return new frmTeclas(&p); });

    enum Arreglo { Nada, ProcesarPorDefecto, SinCancelar, SinCancelarNiVolver, ConOk, CancelarMarcado };
    const struct Caso {
        const char* que;
        Arreglo arreglo;
        int foco; // 0 txt, 1 txtPropio, 2 memo, 3 the Cancelar button
        QString tecleado; // typed into the focused box first
        int tecla;
        std::deque<int> respuestas;
        QStringList pulsados;
        int propio;
        int chequeos;
        int preguntas;
    } casos[] = {
        {"Enter en una caja: Buscar", Nada, 0, "", Qt::Key_Return, {}, {"cmdBuscar"}, 0, 1, 0},
        {"Enter del teclado numérico", Nada, 0, "", Qt::Key_Enter, {}, {"cmdBuscar"}, 0, 1, 0},
        {"el botón marcado por defecto gana", ProcesarPorDefecto, 0, "", Qt::Key_Return, {}, {"cmdProcesar"}, 0, 1, 0},
        {"una caja con Enter propio no pulsa nada más", Nada, 1, "", Qt::Key_Return, {}, {}, 1, 0, 0},
        {"el texto de varias líneas se queda su Enter", Nada, 2, "", Qt::Key_Return, {}, {}, 0, 0, 0},
        {"Enter sobre un botón pulsa ese botón", Nada, 3, "", Qt::Key_Return, {}, {"cmdCancelar"}, 0, 0, 0},
        {"lo que la caja rechaza no pasa de Enter", ProcesarPorDefecto, 0, "13", Qt::Key_Return, {}, {}, 0, 1, 0},
        {"lo que la caja acepta sí", ProcesarPorDefecto, 0, "12", Qt::Key_Return, {}, {"cmdProcesar"}, 0, 1, 0},
        {"con un Ok a la vista Enter no busca ni guarda", ConOk, 0, "", Qt::Key_Return, {}, {}, 0, 1, 0},
        {"Esc pulsa Cancelar antes que Volver", Nada, 0, "", Qt::Key_Escape, {}, {"cmdCancelar"}, 0, 0, 0},
        {"Esc sin Cancelar pulsa Volver", SinCancelar, 0, "", Qt::Key_Escape, {}, {"cmdVolver"}, 0, 0, 0},
        {"Esc sin ninguno no pulsa nada", SinCancelarNiVolver, 0, "", Qt::Key_Escape, {}, {}, 0, 0, 0},
        {"Esc con algo tecleado pregunta; No lo deja", Nada, 0, "12", Qt::Key_Escape, {}, {}, 0, 0, 1},
        {"Esc con algo tecleado pregunta; Sí lo descarta", Nada, 0, "12", Qt::Key_Escape, {ui::vbYes}, {"cmdCancelar"}, 0, 0, 1},
        {"Esc con varias líneas tecleadas pregunta", SinCancelar, 2, "nota", Qt::Key_Escape, {}, {}, 0, 0, 1},
        {"el botón marcado de cancelar se pulsa sin preguntar", CancelarMarcado, 0, "12", Qt::Key_Escape, {}, {"cmdVolver"}, 0, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        p = {};
        auto* f = static_cast<frmTeclas*>(abrir("frmTeclas"));
        ASSERT_TRUE(qobject_cast<QMdiSubWindow*>(f->marco())) << "a child of the main window";
        if (c.arreglo == ProcesarPorDefecto) boton(f, "cmdProcesar")->setDefault(true);
        if (c.arreglo != ConOk) boton(f, "cmdOk")->hide();
        if (c.arreglo == SinCancelar || c.arreglo == SinCancelarNiVolver) boton(f, "cmdCancelar")->hide();
        if (c.arreglo == SinCancelarNiVolver) boton(f, "cmdVolver")->setEnabled(false);
        if (c.arreglo == CancelarMarcado) ui::MarcarCancelar(boton(f, "cmdVolver"));
        QWidget* focos[] = {f->txt, f->txtPropio, f->memo, boton(f, "cmdCancelar")};
        focos[c.foco]->setFocus();
        for (QChar k : c.tecleado) {
            QKeyEvent t(QEvent::KeyPress, k.isDigit() ? Qt::Key_0 + k.digitValue() : k.toUpper().unicode(), Qt::NoModifier, QString(k));
            QApplication::sendEvent(focos[c.foco], &t);
        }
        const QString tenia = c.foco == 2 ? f->memo->toPlainText() : f->txt->text();
        dialogos.limpiar();
        dialogos.respuestas = c.respuestas;
        tecla(focos[c.foco], c.tecla);
        EXPECT_EQ(p.botones.join(","), c.pulsados.join(","));
        EXPECT_EQ(p.propio, c.propio);
        EXPECT_EQ(p.chequeos, c.chequeos);
        EXPECT_EQ(dialogos.mensajes().size(), c.preguntas);
        if (c.preguntas) EXPECT_EQ(dialogos.ultimo(), "¿Descarta los cambios?");
        if (c.preguntas && c.respuestas.empty()) {
            EXPECT_EQ(c.foco == 2 ? f->memo->toPlainText() : f->txt->text(), tenia) << "what was typed stays";
        }
        ui::DescargarTodas();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Teclado, ControlF4CierraLaVentanaHijaSiLoPermite)
{
    Pulsados p;
    VentanaTemporal v("frmTeclas", [&p] { return new frmTeclas(&p); });
    QPointer<ui::Formulario> f = abrir("frmTeclas");
    static_cast<frmTeclas*>(f.data())->txt->setFocus();
    tecla(static_cast<frmTeclas*>(f.data())->txt, Qt::Key_F4, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
    EXPECT_TRUE(area_->subWindowList().isEmpty());
    EXPECT_TRUE(p.botones.isEmpty());
}

} // namespace

namespace {

class TodasLasVentanas : public CadaVentanaPrueba {};

// The boxes a typist reaches in the window: its own line and text boxes, shown, open and not
// locked (the text part of a combo or a date box is typed through that box).
QList<QWidget*> cajasDe(ui::Formulario* f)
{
    QList<QWidget*> l;
    for (QWidget* w : f->findChildren<QWidget*>()) {
        auto* e = qobject_cast<QLineEdit*>(w);
        auto* t = qobject_cast<QPlainTextEdit*>(w);
        if ((!e && !t) || !w->isVisible() || !w->isEnabled() || (e ? e->isReadOnly() : t->isReadOnly())) continue;
        if (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget())) continue;
        QWidget* p = w->parentWidget();
        while (p && !dynamic_cast<ui::Formulario*>(p)) p = p->parentWidget();
        if (p == f) l << w;
    }
    return l;
}

void teclear(QWidget* w, const QString& texto)
{
    for (QChar c : texto) {
        const int k = c.isDigit() ? Qt::Key_0 + c.digitValue() : c == '-' ? Qt::Key_Minus : c.toUpper().unicode();
        QKeyEvent p(QEvent::KeyPress, k, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &p);
        QKeyEvent s(QEvent::KeyRelease, k, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &s);
    }
}

QString textoDe(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return t->toPlainText();
    return {};
}

// Typed by the user and not set back by the window since.
bool tecleado(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->isModified() && !e->text().trimmed().isEmpty();
    if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return t->document()->isModified() && !t->toPlainText().trimmed().isEmpty();
    return false;
}

void vaciar(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText({});
    if (auto* t = qobject_cast<QPlainTextEdit*>(w)) t->setPlainText({});
}

int preguntas(const ui::DialogosGuionados& d)
{
    int n = 0;
    for (const auto& m : d.mostrados)
        if (m.tipo == "msgbox" && (m.estilo & 0x7) != ui::vbOKOnly) ++n;
    return n;
}

// Every window of the program, each of its boxes typed into: Enter presses no button while the
// box's check refuses what it holds, and Esc drops nothing typed without asking first (a button
// the window makes its cancel one is pressed as it stands).
TEST_F(TodasLasVentanas, EnterYEscNoGuardanLoRechazadoNiPierdenLoTecleado)
{
    QStringList fallas;
    int rechazadas = 0, escConTecleo = 0;
    cadaVentana(
        [&](const QString& nombre, ui::Formulario* primera) {
            QPointer<ui::Formulario> f = primera;
            // as it opens, and adding a row where it adds
            for (const bool agregando : {false, true}) {
                auto preparar = [&]() -> bool {
                    if (!f || !f->isVisible()) {
                        // Esc closed it or Enter led elsewhere: a fresh one
                        ui::DescargarTodas();
                        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                        f = ui::Mostrar(nombre);
                        QCoreApplication::processEvents();
                        if (!f || !f->isVisible()) return false;
                    }
                    if (!agregando) return true;
                    auto* agregar = f->findChild<QPushButton*>("cmdAgregar");
                    if (!agregar || !agregar->isVisible() || !agregar->isEnabled()) return false;
                    agregar->click();
                    QCoreApplication::processEvents();
                    return f && f->isVisible();
                };
                if (!preparar()) continue;
                const int n = cajasDe(f).size();
                for (int i = 0; i < n; ++i) {
                    for (const QString texto : {"13", "-1"}) {
                        if ((!f || !f->isVisible()) && !preparar()) break;
                        const QList<QWidget*> cajas = cajasDe(f);
                        if (i >= cajas.size()) break;
                        QPointer<QWidget> c = cajas[i];
                        const QString donde = nombre + (agregando ? " (agregando)." : ".") + c->objectName() + " \"" + texto + "\"";
                        vaciar(c);
                        c->setFocus();
                        teclear(c, texto);
                        dialogos.limpiar();
                        if (!ui::ChequearSalida(c)) {
                            ++rechazadas;
                            int pulsados = 0;
                            QObject espia;
                            for (QPushButton* b : f->findChildren<QPushButton*>())
                                QObject::connect(b, &QPushButton::clicked, &espia, [&pulsados] { ++pulsados; });
                            tecla(c, Qt::Key_Return);
                            QCoreApplication::processEvents();
                            if (pulsados) fallas << donde + ": Enter pulsó un botón con la caja rechazada";
                        }
                        if (!f || !f->isVisible() || !c || !c->isVisible() || !tecleado(c)) continue;
                        ++escConTecleo;
                        const QString tenia = textoDe(c);
                        QPushButton* cancelar = ui::BotonCancelar(f);
                        const bool marcado = cancelar && cancelar->property("qelCancelar").toBool();
                        dialogos.limpiar();
                        c->setFocus();
                        tecla(c, Qt::Key_Escape);
                        QCoreApplication::processEvents();
                        const bool sigue = f && f->isVisible() && c && c->isVisible() && textoDe(c) == tenia;
                        if (!marcado && !sigue && preguntas(dialogos) == 0) fallas << donde + ": Esc lo perdió sin preguntar";
                    }
                }
            }
        },
        true);
    EXPECT_GT(rechazadas, 10) << "windows whose boxes check what they hold";
    EXPECT_GT(escConTecleo, 350);
    EXPECT_TRUE(fallas.isEmpty()) << qPrintable(fallas.join("\n"));
}

// Each window is opened four times per box, so the windows go in shares, a test each.
constexpr int PartesCierre = 4;
class TodasLasVentanasAlCerrar : public TodasLasVentanas, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        TodasLasVentanas::SetUp();
        parte = GetParam();
        partes = PartesCierre;
    }
};

// Every window closed with something typed and the focus in one of its boxes (each box, and the
// one the window puts the focus in), by Esc, Ctrl+F4, its frame's close and a click on its
// Volver: the boxes' leave checks do not run on a window going away.
TEST_P(TodasLasVentanasAlCerrar, SeCierranConElFocoEnUnaCaja)
{
    int conFoco = 0, cierres = 0;
    cadaVentana(
        [&](const QString& nombre, ui::Formulario* primera) {
            const int n = cajasDe(primera).size();
            for (int k = 0; k < (n + 1) * 4; ++k) {
                const int i = k / 4;
                QPointer<ui::Formulario> f = k == 0 ? primera : ui::Mostrar(nombre);
                QCoreApplication::processEvents();
                if (!f || !f->isVisible()) break;
                activar(f);
                const QList<QWidget*> cajas = cajasDe(f);
                if (i > 0 && i - 1 < cajas.size()) {
                    cajas[i - 1]->setFocus();
                    teclear(cajas[i - 1], "13");
                }
                QWidget* foco = f->focusWidget();
                QPointer<QWidget> caja = foco;
                if (foco && QApplication::focusWidget() == foco) ++conFoco;
                // a question on the way lets the window go
                dialogos.respuestas = {ui::vbYes, ui::vbYes, ui::vbYes, ui::vbYes};
                switch (k % 4) {
                case 0: tecla(foco ? foco : f.data(), Qt::Key_Escape); break;
                case 1: tecla(foco ? foco : f.data(), Qt::Key_F4, Qt::ControlModifier); break;
                case 2: f->marco()->close(); break;
                default:
                    // the mouse on Volver: the button takes the focus as it is pressed, the box's
                    // check may take it back, and then the click lands
                    if (QPushButton* b = ui::BotonCancelar(f)) {
                        QPointer<QPushButton> pb(b);
                        b->setFocus(Qt::MouseFocusReason);
                        QCoreApplication::processEvents();
                        if (pb) pb->click();
                    } else {
                        f->marco()->close();
                    }
                    break;
                }
                // what the closing queued runs before the window is deleted, as in the event loop;
                // a check's own "focus back in the box" may land there too: the box then loses
                // the focus as the window is deleted
                if (f && caja && !f->marco()->isVisible()) caja->setFocus();
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                if (!f) ++cierres;
                // still open (Esc pressed its Cancelar, or a step of its own): closed all the same
                dialogos.respuestas = {ui::vbYes, ui::vbYes, ui::vbYes, ui::vbYes};
                if (f) ui::DescargarTodas();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                dialogos.respuestas.clear();
            }
        },
        true);
    EXPECT_GT(conFoco, 700 / PartesCierre) << "closings with the focus in a box";
    EXPECT_GT(cierres, 700 / PartesCierre);
}
INSTANTIATE_TEST_SUITE_P(Ventanas, TodasLasVentanasAlCerrar, ::testing::Range(0, PartesCierre));

// A button a typist leaves the window by.
bool deSalida(const QPushButton* b)
{
    static const QStringList salidas{"Cancelar", "Cancel", "Volver", "Salir", "Cerrar"};
    return b->property("qelCancelar").toBool() || salidas.contains(b->text().remove('&').trimmed(), Qt::CaseInsensitive);
}

// Every window opens with the keyboard in one of its own controls, shown and open: typed keys,
// Esc and Ctrl+F4 reach it without a click.
TEST_F(TodasLasVentanas, AbrenConElFocoEnUnControlPropio)
{
    enUso = true;
    QStringList fallas;
    int probadas = 0;
    cadaVentana(
        [&](const QString& nombre, ui::Formulario* f) {
            ++probadas;
            QWidget* foco = QApplication::focusWidget();
            if (!foco || !f->isAncestorOf(foco) || !foco->isVisible() || !foco->isEnabled())
                fallas << nombre + ": " + (foco ? QString(foco->metaObject()->className()) + " " + foco->objectName() : "nada");
        },
        true);
    EXPECT_GT(probadas, 80);
    EXPECT_TRUE(fallas.isEmpty()) << qPrintable(fallas.join("\n"));
}

// Esc, sent where the keyboard is, closes every window or presses its leave button: as it
// opens, and with something typed in its first box once "¿Descarta los cambios?" (or the
// window's own question) is answered yes. A window without a leave button closes itself.
TEST_F(TodasLasVentanas, EscLaCierraOPulsaSuBotonDeSalida)
{
    enUso = true;
    QStringList fallas;
    int probadas = 0, conTecleo = 0;
    cadaVentana(
        [&](const QString& nombre, ui::Formulario* primera) {
            for (const bool tecleando : {false, true}) {
                QPointer<ui::Formulario> f = tecleando ? ui::Mostrar(nombre) : primera;
                QCoreApplication::processEvents();
                if (!f || !f->isVisible()) continue;
                activar(f);
                if (tecleando) {
                    const QList<QWidget*> cajas = cajasDe(f);
                    if (cajas.isEmpty()) continue;
                    cajas.first()->setFocus();
                    teclear(cajas.first(), "13");
                    if (!tecleado(cajas.first())) continue;
                    ++conTecleo;
                }
                ++probadas;
                QStringList pulsados;
                QObject espia;
                for (QPushButton* b : f->findChildren<QPushButton*>())
                    QObject::connect(b, &QPushButton::clicked, &espia, [&pulsados, b] { if (deSalida(b)) pulsados << b->text(); });
                dialogos.limpiar();
                dialogos.respuestas = {ui::vbYes, ui::vbYes, ui::vbYes};
                QWidget* destino = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
                ASSERT_TRUE(destino);
                tecla(destino, Qt::Key_Escape);
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                const bool cerrada = !f || !f->isVisible();
                bool retenida = false; // its leave button itself locked: a step to finish first
                if (f)
                    for (QPushButton* b : f->findChildren<QPushButton*>())
                        retenida = retenida || (deSalida(b) && b->testAttribute(Qt::WA_ForceDisabled));
                if (!cerrada && pulsados.isEmpty() && !retenida)
                    fallas << nombre + (tecleando ? " (con algo tecleado)" : "") + ": Esc no hizo nada";
                dialogos.respuestas = {ui::vbYes, ui::vbYes, ui::vbYes};
                if (f) ui::DescargarTodas();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                dialogos.respuestas.clear();
            }
        },
        true);
    EXPECT_GT(probadas, 150);
    EXPECT_GT(conTecleo, 50);
    EXPECT_TRUE(fallas.isEmpty()) << qPrintable(fallas.join("\n"));
}

// A box that is only read shows the window's colour, not the white of a box to type in: in
// every window as it opens, and in the catalogs while they browse and while they add.
TEST_F(TodasLasVentanas, LasCajasDeSoloLecturaNoParecenEditables)
{
    QStringList blancas;
    int vistas = 0;
    auto revisar = [&](const QString& donde, ui::Formulario* f) {
        for (QLineEdit* e : f->findChildren<QLineEdit*>()) {
            // a locked box is greyed by itself
            if (!e->isVisible() || !e->isEnabled()) continue;
            const QColor fondo = e->palette().color(QPalette::Active, QPalette::Base);
            const QColor ventana = e->palette().color(QPalette::Active, QPalette::Window);
            if (e->isReadOnly()) {
                ++vistas;
                if (fondo != ventana) blancas << donde + "." + e->objectName();
            } else if (fondo == ventana) {
                blancas << donde + "." + e->objectName() + " (abierta y gris)";
            }
        }
    };
    cadaVentana(
        [&](const QString& nombre, ui::Formulario* f) {
            revisar(nombre, f);
            auto* agregar = f->findChild<QPushButton*>("cmdAgregar");
            if (!agregar || !agregar->isVisible() || !agregar->isEnabled()) return;
            QPointer<ui::Formulario> g = f;
            agregar->click();
            QCoreApplication::processEvents();
            if (g && g->isVisible()) revisar(nombre + " (agregando)", g);
        },
        true);
    EXPECT_GT(vistas, 20);
    EXPECT_TRUE(blancas.isEmpty()) << qPrintable(blancas.join("\n"));
}

// Every window that adds rows: adding, typing, Esc (yes to drop it) and then Ctrl+F4 closes it;
// the controls Esc locked do not take the keyboard with them.
TEST_F(TodasLasVentanas, ControlF4TrasCancelarUnAgregadoConEscLaCierra)
{
    enUso = true;
    QStringList fallas;
    int probadas = 0;
    cadaVentana(
        [&](const QString& nombre, ui::Formulario* primera) {
            QPointer<ui::Formulario> f = primera;
            activar(f);
            auto* agregar = f->findChild<QPushButton*>("cmdAgregar");
            if (!agregar || !agregar->isVisible() || !agregar->isEnabled()) return;
            agregar->click();
            QCoreApplication::processEvents();
            if (!f || !f->isVisible()) return;
            const QList<QWidget*> cajas = cajasDe(f);
            if (cajas.isEmpty()) return;
            QWidget* foco = QApplication::focusWidget() && cajas.contains(QApplication::focusWidget()) ? QApplication::focusWidget()
                                                                                                        : cajas.first();
            foco->setFocus();
            teclear(foco, "13");
            ++probadas;
            dialogos.respuestas = {ui::vbYes, ui::vbYes, ui::vbYes};
            tecla(foco, Qt::Key_Escape);
            QCoreApplication::processEvents();
            if (!f || !f->isVisible()) return;
            QWidget* destino = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
            dialogos.respuestas = {ui::vbYes, ui::vbYes, ui::vbYes};
            tecla(destino, Qt::Key_F4, Qt::ControlModifier);
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (f && f->isVisible())
                fallas << nombre + ": sigue abierta; el teclado en " + (destino ? QString(destino->metaObject()->className()) + " " + destino->objectName() : "nada");
        },
        true);
    EXPECT_GT(probadas, 10);
    EXPECT_TRUE(fallas.isEmpty()) << qPrintable(fallas.join("\n"));
}

} // namespace

// Qt's own entry for a key through the shortcut map (what a real key press goes through first).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text = QString(), bool autorep = false, ushort count = 1);

namespace {

// Alt+letter as the keyboard sends it: through the shortcut map first, then to the focused control.
void altLetra(QWidget* foco, QChar letra)
{
    const int k = letra.toUpper().unicode();
    if (!qt_sendShortcutOverrideEvent(foco, 0, k, Qt::AltModifier, QString(letra.toLower()))) tecla(foco, k, Qt::AltModifier);
}

// Every button of every window with an Alt letter of its own in the window is pressed by it,
// in the program's main window whose menu takes letters too ("&Ventana", "&Archivos",
// "&Consultas", "&Salida"). The press shows at once and clicks a moment later: the window is
// closed before that, so that no button's work runs.
TEST_F(TodasLasVentanas, AltLetraPulsaSuBoton)
{
    enUso = true;
    QStringList fallas;
    int pulsados = 0, rechazados = 0;
    cadaVentana(
        [&](const QString& nombre, ui::Formulario* primera) {
            QPointer<ui::Formulario> f = primera;
            QStringList letras;
            QStringList repetidas;
            for (QPushButton* b : f->findChildren<QPushButton*>()) {
                if (!b->isVisible() || !b->isEnabled()) continue;
                const QString t = b->text();
                const int i = t.indexOf('&');
                if (i < 0 || i + 1 >= t.size() || t[i + 1] == '&') continue;
                const QString l = t.mid(i + 1, 1).toUpper();
                (letras.contains(l) ? repetidas : letras) << l;
            }
            for (const QString& l : repetidas) letras.removeAll(l);
            for (const QString& letra : letras) {
                if (!f) {
                    f = ui::Mostrar(nombre);
                    QCoreApplication::processEvents();
                }
                if (!f || !f->isVisible()) break;
                activar(f);
                QPushButton* boton = nullptr;
                for (QPushButton* b : f->findChildren<QPushButton*>())
                    if (b->isVisible() && b->isEnabled() && b->text().contains("&" + letra, Qt::CaseInsensitive)) boton = b;
                QWidget* foco = QApplication::focusWidget();
                if (!boton || !foco) {
                    fallas << nombre + " Alt+" + letra + ": sin botón o sin foco";
                    continue;
                }
                dialogos.limpiar();
                altLetra(foco, letra[0]);
                if (boton->isDown()) ++pulsados;
                // a box that refuses what it holds keeps the button from being pressed
                else if (!dialogos.mostrados.isEmpty()) ++rechazados;
                else fallas << nombre + " Alt+" + letra + " (" + boton->text() + "): no lo pulsó";
                dialogos.respuestas = {ui::vbYes, ui::vbYes, ui::vbYes};
                ui::DescargarTodas();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                dialogos.respuestas.clear();
            }
        },
        true);
    EXPECT_GT(pulsados, 90);
    EXPECT_TRUE(fallas.isEmpty()) << qPrintable(fallas.join("\n"));
}

} // namespace

namespace {

// At the smallest supported screen every child window opens whole inside the main window's
// area, so that its buttons are in reach.
TEST_F(TodasLasVentanas, CadaUnaAbreDentroDelArea)
{
    QStringList fuera, sinTitulo;
    int probadas = 0;
    cadaVentana([&](const QString& nombre, ui::Formulario* f) {
        auto* sub = qobject_cast<QMdiSubWindow*>(f->marco());
        if (!sub) return;
        ++probadas;
        if (!area->viewport()->rect().contains(sub->geometry()))
            fuera << QString("%1 %2x%3+%4+%5").arg(nombre).arg(sub->width()).arg(sub->height()).arg(sub->x()).arg(sub->y());
        // one that scrolls inside its frame keeps its caption on the title bar
        if (sub->windowTitle() != f->windowTitle()) sinTitulo << nombre + " \"" + sub->windowTitle() + "\"";
    });
    EXPECT_TRUE(sinTitulo.isEmpty()) << qPrintable(sinTitulo.join(", "));
    EXPECT_GT(probadas, 80);
    EXPECT_TRUE(fuera.isEmpty()) << "área " << area->viewport()->width() << "x" << area->viewport()->height() << ": "
                                 << qPrintable(fuera.join(", "));
}

} // namespace

namespace {

// A modal window: Enter in a box presses the Ok it marks, not the first button a dialog would
// choose.
TEST_F(Teclado, EnUnaVentanaModalEnterPulsaSuOk)
{
    Pulsados p;
    VentanaTemporal v("frmTeclas", [&p] { return new frmTeclas(&p); });
    ui::fijarGuionModal([](ui::Formulario* f) {
        auto* t = static_cast<frmTeclas*>(f);
        t->findChild<QPushButton*>("cmdOk")->setDefault(true);
        t->txt->setFocus();
        tecla(t->txt, Qt::Key_Return);
        tecla(t->txt, Qt::Key_Escape);
    });
    ui::Mostrar("frmTeclas", ui::Modo::Modal);
    EXPECT_EQ(p.botones.join(","), "cmdOk,cmdCancelar");
}

// A modal window without a button for Esc: the dialog would close on it by itself, so typed
// work is asked about first.
TEST_F(Teclado, EnUnaVentanaModalSinBotonEscPreguntaAntesDeCerrar)
{
    Pulsados p;
    VentanaTemporal v("frmTeclas", [&p] { return new frmTeclas(&p); });
    for (const int respuesta : {ui::vbNo, ui::vbYes}) {
        SCOPED_TRACE(respuesta == ui::vbYes ? "Sí" : "No");
        bool abierta = false;
        QString quedo;
        ui::fijarGuionModal([&](ui::Formulario* f) {
            auto* t = static_cast<frmTeclas*>(f);
            for (const char* b : {"cmdCancelar", "cmdVolver"}) t->findChild<QPushButton*>(b)->hide();
            t->memo->setFocus();
            QKeyEvent k(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, "n");
            QApplication::sendEvent(t->memo, &k);
            dialogos.limpiar();
            dialogos.respuestas = {respuesta};
            tecla(t->memo, Qt::Key_Escape);
            abierta = t->marco()->isVisible();
            quedo = t->memo->toPlainText();
        });
        ui::Mostrar("frmTeclas", ui::Modo::Modal);
        ui::fijarGuionModal(nullptr);
        EXPECT_EQ(dialogos.mensajes(), QStringList{"¿Descarta los cambios?"});
        EXPECT_EQ(abierta, respuesta == ui::vbNo);
        EXPECT_EQ(quedo, "n");
    }
}

} // namespace

namespace {

// Alt+letter on a button leaves the box as Enter does: what the box's check refuses presses
// nothing, what it takes presses the button once, the check run once.
TEST_F(Teclado, AltLetraNoPasaDeLoQueLaCajaRechaza)
{
    Pulsados p;
    VentanaTemporal v("frmTeclas", [&p] { return new frmTeclas(&p); });
    for (const QString texto : {"13", "12"}) {
        SCOPED_TRACE(texto.toStdString());
        p = {};
        QPointer<frmTeclas> f = static_cast<frmTeclas*>(abrir("frmTeclas"));
        activar(f);
        f->txt->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), f->txt);
        teclear(f->txt, texto);
        dialogos.limpiar();
        altLetra(f->txt, 'o');
        // the button's press shows at once and clicks a moment later: a refused box leaves it
        // unpressed, with nothing on its way
        QPushButton* ok = boton(f, "cmdOk");
        EXPECT_EQ(ok->isDown(), texto == "12");
        QElapsedTimer t;
        t.start();
        while (ok->isDown() && t.elapsed() < prueba::PlazoPares) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
        EXPECT_EQ(p.botones.join(","), texto == "13" ? "" : "cmdOk");
        EXPECT_EQ(p.chequeos, 1);
        if (texto == "13") {
            EXPECT_EQ(f->txt->text(), "13") << "the refused text stays for mending";
            // Alt+C cancels all the same
            p.botones.clear();
            altLetra(f->txt, 'c');
            t.restart();
            while (t.elapsed() < prueba::PlazoPares && p.botones.isEmpty()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            EXPECT_EQ(p.botones.join(","), "cmdCancelar");
        }
        ui::DescargarTodas();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
