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
