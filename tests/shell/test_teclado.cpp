// A typist drives every window from the keyboard: Enter presses the window's default button,
// Esc its cancel button, Ctrl+F4 closes the child window.
#include "common/cadaventana.h"
#include "platform/ui/formulario.h"
#include "shell/mdiMenu.h"
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QAbstractSpinBox>
#include <QComboBox>
#include "platform/ui/dialogos.h"
#include <QVBoxLayout>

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
        for (auto [nombre, texto] : {std::pair{"cmdProcesar", "Procesar"}, {"cmdBuscar", "&Buscar"}, {"cmdCancelar", "&Cancelar"},
                                     {"cmdVolver", "&Volver"}}) {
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

class Teclado : public VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        principal_ = new QMainWindow;
        principal_->setObjectName("mdiMenu"); // closed by the fixture
        area_ = new QMdiArea(principal_);
        principal_->setCentralWidget(area_);
        ui::fijarAreaMdi(area_);
        principal_->resize(1366, 768);
        principal_->show();
    }
    QMainWindow* principal_ = nullptr;
    QMdiArea* area_ = nullptr;
};

TEST_F(Teclado, EnterYEscPulsanLosBotonesDeLaVentana)
{
    Pulsados p;
    VentanaTemporal v("frmTeclas", [&p] { return new frmTeclas(&p); });

    enum Arreglo { Nada, ProcesarPorDefecto, SinCancelar, SinCancelarNiVolver };
    const struct Caso {
        const char* que;
        Arreglo arreglo;
        int foco; // 0 txt, 1 txtPropio, 2 memo, 3 the Cancelar button
        int tecla;
        QStringList pulsados;
        int propio;
    } casos[] = {
        {"Enter en una caja: Buscar", Nada, 0, Qt::Key_Return, {"cmdBuscar"}, 0},
        {"Enter del teclado numérico", Nada, 0, Qt::Key_Enter, {"cmdBuscar"}, 0},
        {"el botón marcado por defecto gana", ProcesarPorDefecto, 0, Qt::Key_Return, {"cmdProcesar"}, 0},
        {"una caja con Enter propio no pulsa nada más", Nada, 1, Qt::Key_Return, {}, 1},
        {"el texto de varias líneas se queda su Enter", Nada, 2, Qt::Key_Return, {}, 0},
        {"Enter sobre un botón pulsa ese botón", Nada, 3, Qt::Key_Return, {"cmdCancelar"}, 0},
        {"Esc pulsa Cancelar antes que Volver", Nada, 0, Qt::Key_Escape, {"cmdCancelar"}, 0},
        {"Esc sin Cancelar pulsa Volver", SinCancelar, 0, Qt::Key_Escape, {"cmdVolver"}, 0},
        {"Esc sin ninguno no pulsa nada", SinCancelarNiVolver, 0, Qt::Key_Escape, {}, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        p = {};
        auto* f = static_cast<frmTeclas*>(abrir("frmTeclas"));
        ASSERT_TRUE(qobject_cast<QMdiSubWindow*>(f->marco())) << "a child of the main window";
        if (c.arreglo == ProcesarPorDefecto) boton(f, "cmdProcesar")->setDefault(true);
        if (c.arreglo >= SinCancelar) boton(f, "cmdCancelar")->hide();
        if (c.arreglo == SinCancelarNiVolver) boton(f, "cmdVolver")->setEnabled(false);
        QWidget* focos[] = {f->txt, f->txtPropio, f->memo, boton(f, "cmdCancelar")};
        focos[c.foco]->setFocus();
        tecla(focos[c.foco], c.tecla);
        EXPECT_EQ(p.botones.join(","), c.pulsados.join(","));
        EXPECT_EQ(p.propio, c.propio);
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

// The window's frame is the active one, so that its controls take the focus for real.
void activar(ui::Formulario* f)
{
    QWidget* w = f->marco()->window();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(f->marco()); sub && sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
    QCoreApplication::processEvents();
}

// Every window closed with something typed and the focus in one of its boxes (each box, and the
// one the window puts the focus in), by Esc, Ctrl+F4, its frame's close and a click on its
// Volver: the boxes' leave checks do not run on a window going away.
TEST_F(TodasLasVentanas, SeCierranConElFocoEnUnaCaja)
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
    EXPECT_GT(conFoco, 300) << "closings with the focus in a box";
    EXPECT_GT(cierres, 300);
}

// Every window of the program, opened on a new database: Esc typed in its first control
// reaches its cancel button, wherever it has one.
TEST_F(TodasLasVentanas, EscLlegaAlBotonDeCancelar)
{
    int probadas = 0;
    QStringList fallidas;
    cadaVentana([&](const QString& nombre, ui::Formulario* f) {
        QPushButton* b = ui::BotonCancelar(f);
        if (!b) return;
        ++probadas;
        int pulsado = 0;
        QObject::connect(b, &QPushButton::clicked, f, [&pulsado] { ++pulsado; });
        const QString texto = b->text();
        QWidget* primero = f->nextInFocusChain();
        while (primero && primero != f && !(f->isAncestorOf(primero) && primero->isVisible() && primero->isEnabled()
                                             && (primero->focusPolicy() & Qt::TabFocus)))
            primero = primero->nextInFocusChain();
        QWidget* destino = primero && primero != f ? primero : static_cast<QWidget*>(f);
        destino->setFocus();
        // a window may close on Esc
        tecla(destino, Qt::Key_Escape);
        if (pulsado != 1) fallidas << nombre + " (" + texto + ")";
    });
    EXPECT_GT(probadas, 80) << "most windows have a Cancelar, Volver, Salir or Cerrar";
    EXPECT_TRUE(fallidas.isEmpty()) << qPrintable(fallidas.join(", "));
}

// At the smallest supported screen every child window opens whole inside the main window's
// area, so that its buttons are in reach.
TEST_F(TodasLasVentanas, CadaUnaAbreDentroDelArea)
{
    QStringList fuera;
    int probadas = 0;
    cadaVentana([&](const QString& nombre, ui::Formulario* f) {
        auto* sub = qobject_cast<QMdiSubWindow*>(f->marco());
        if (!sub) return;
        ++probadas;
        if (!area->viewport()->rect().contains(sub->geometry()))
            fuera << QString("%1 %2x%3+%4+%5").arg(nombre).arg(sub->width()).arg(sub->height()).arg(sub->x()).arg(sub->y());
    });
    EXPECT_GT(probadas, 80);
    EXPECT_TRUE(fuera.isEmpty()) << "área " << area->viewport()->width() << "x" << area->viewport()->height() << ": "
                                 << qPrintable(fuera.join(", "));
}

} // namespace

namespace {

// A modal window: Enter in a box presses its Ok, not the first button a dialog would choose.
TEST_F(Teclado, EnUnaVentanaModalEnterPulsaSuOk)
{
    Pulsados p;
    VentanaTemporal v("frmTeclas", [&p] { return new frmTeclas(&p); });
    ui::fijarGuionModal([](ui::Formulario* f) {
        auto* t = static_cast<frmTeclas*>(f);
        t->txt->setFocus();
        tecla(t->txt, Qt::Key_Return);
        tecla(t->txt, Qt::Key_Escape);
    });
    ui::Mostrar("frmTeclas", ui::Modo::Modal);
    EXPECT_EQ(p.botones.join(","), "cmdBuscar,cmdCancelar");
}

} // namespace
