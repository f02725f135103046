// After a question or a modal window closes, the window that was in use is active again, in
// front, with the keyboard in the control it had: keys reach it without a click.
#include "common/ventanaprueba.h"
#include "menuprueba.h"
#include "platform/ui/espera.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/formulario.h"
#include <QAbstractButton>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace prueba;

namespace test_teclado_activacion {

void tecla(QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& texto = {})
{
    QKeyEvent p(QEvent::KeyPress, k, m, texto);
    QApplication::sendEvent(w, &p);
    QKeyEvent s(QEvent::KeyRelease, k, m, texto);
    QApplication::sendEvent(w, &s);
}

// A window with a box to type in and a Cancelar that closes it.
class frmCaja : public ui::Formulario {
public:
    frmCaja()
    {
        auto* l = new QVBoxLayout(this);
        txt = new QLineEdit(this);
        txt->setObjectName("txt");
        otra = new QLineEdit(this);
        otra->setObjectName("otra");
        l->addWidget(txt);
        l->addWidget(otra);
        cmdAviso = ui::Boton(this, "cmdAviso", "&Avisar");
        cmdCancelar = ui::Boton(this, "cmdCancelar", "&Cancelar");
        l->addWidget(cmdAviso);
        l->addWidget(cmdCancelar);
        QObject::connect(cmdCancelar, &QPushButton::clicked, this, [this] { Unload(); });
        // a run that locks the window's controls and tells how it ended
        QObject::connect(cmdAviso, &QPushButton::clicked, this, [this] {
            ui::Ocupado ocupado{cmdAviso, cmdCancelar, txt, otra};
            ui::MsgBox("Comprobante ingresado", ui::vbInformation);
            // the run goes on a while, yielding to the event loop
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        });
    }
    void Form_Activate() override { ++activaciones; }
    QLineEdit* txt;
    QLineEdit* otra;
    QPushButton* cmdAviso;
    QPushButton* cmdCancelar;
    int activaciones = 0;
};

// A window that is only read, left by its Volver.
class frmLectura : public ui::Formulario {
public:
    frmLectura()
    {
        auto* l = new QVBoxLayout(this);
        auto* txt = new QLineEdit(this);
        txt->setReadOnly(true);
        l->addWidget(txt);
        auto* cmdVolver = ui::Boton(this, "cmdVolver", "&Volver");
        l->addWidget(cmdVolver);
        QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { Unload(); });
    }
};

// Answers the desktop's own message boxes as a user does: once shown, its button is clicked.
class Contestador : public QObject {
public:
    explicit Contestador(QMessageBox::StandardButton b) : boton_(b) { qApp->installEventFilter(this); }
    ~Contestador() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            if (auto* m = qobject_cast<QMessageBox*>(o)) {
                vistos << m->text();
                QPointer<QMessageBox> pm(m);
                QMetaObject::invokeMethod(m, [this, pm] {
                    if (pm && pm->button(boton_)) pm->button(boton_)->click();
                }, Qt::QueuedConnection);
            }
        return false;
    }
    QStringList vistos;

private:
    QMessageBox::StandardButton boton_;
};

class Activacion : public VentanaConMenu {
protected:
    void SetUp() override
    {
        VentanaConMenu::SetUp();
        principal_->activateWindow();
        QApplication::setActiveWindow(principal_);
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        ui::instalarResponder(&dialogos);
        VentanaPrueba::TearDown();
    }
    // Lets the window system's answers to what was shown and hidden arrive.
    static void asentar()
    {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
};

TEST_F(Activacion, TrasEscYSiEnUnaVentanaModalElQueLaAbrioQuedaActivo)
{
    VentanaTemporal hija("frmHija", [] { return new frmCaja; });
    VentanaTemporal modal("frmModal", [] { return new frmCaja; });
    ui::instalarResponder(nullptr);
    for (const bool desdeHija : {false, true}) {
        SCOPED_TRACE(desdeHija ? "abierta desde una ventana hija" : "abierta desde el menú");
        QPointer<frmCaja> h;
        if (desdeHija) {
            h = static_cast<frmCaja*>(abrir("frmHija"));
            asentar();
            h->otra->setFocus();
            asentar();
            ASSERT_EQ(QApplication::focusWidget(), h->otra);
        }
        // in the modal window: something typed, Esc, "Sí" to drop it
        bool escrito = false;
        QObject vigia;
        QObject::connect(qApp, &QApplication::focusChanged, &vigia, [&escrito](QWidget*, QWidget* a) {
            auto* m = dynamic_cast<frmCaja*>(ui::Instancia("frmModal"));
            if (escrito || !m || a != m->txt) return;
            escrito = true;
            QMetaObject::invokeMethod(m->txt, [m] {
                tecla(m->txt, Qt::Key_N, Qt::NoModifier, "n");
                tecla(m->txt, Qt::Key_Escape);
            }, Qt::QueuedConnection);
        });
        Contestador si(QMessageBox::Yes);
        ui::Mostrar("frmModal", ui::Modo::Modal, h);
        asentar();
        EXPECT_EQ(si.vistos, QStringList{"¿Descarta los cambios?"});
        EXPECT_EQ(ui::Instancia("frmModal"), nullptr) << "the modal window closed";
        EXPECT_EQ(QApplication::activeWindow(), principal_);
        // from the menu the main window alone is in use (its menu takes the keys); from a child
        // window, that window with the box it had, where a key typed lands
        if (desdeHija) {
            EXPECT_EQ(area_->activeSubWindow(), h->marco());
            ASSERT_EQ(QApplication::focusWidget(), h->otra);
            tecla(h->otra, Qt::Key_7, Qt::NoModifier, "7");
            EXPECT_EQ(h->otra->text(), "7");
        }
        ui::DescargarTodas();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Two child windows, the second in use: a run of it with its controls locked shows a message;
// once closed, the second is still the active one, in front, and the first stays behind.
TEST_F(Activacion, TrasUnAvisoLaVentanaEnUsoSigueAdelante)
{
    VentanaTemporal uno("frmUno", [] { return new frmCaja; });
    VentanaTemporal dos("frmDos", [] { return new frmCaja; });
    ui::instalarResponder(nullptr);
    QPointer<frmCaja> a = static_cast<frmCaja*>(abrir("frmUno"));
    asentar();
    QPointer<frmCaja> b = static_cast<frmCaja*>(abrir("frmDos"));
    asentar();
    // the button pressed takes the keys, as a click gives them
    b->cmdAviso->setFocus(Qt::MouseFocusReason);
    asentar();
    ASSERT_EQ(area_->activeSubWindow(), b->marco());
    Contestador ok(QMessageBox::Ok);
    b->cmdAviso->click();
    asentar();
    EXPECT_EQ(ok.vistos, QStringList{"Comprobante ingresado"});
    EXPECT_EQ(QApplication::activeWindow(), principal_);
    EXPECT_EQ(area_->activeSubWindow(), b->marco());
    EXPECT_EQ(area_->subWindowList(QMdiArea::StackingOrder).last(), b->marco()) << "in front";
    QWidget* foco = QApplication::focusWidget();
    EXPECT_EQ(foco, b->cmdAviso) << (foco ? QString(foco->metaObject()->className()) + " " + foco->objectName() : QString("nada")).toStdString();
}

// Two windows open (a list and an invoice, one of them in use with something typed in its second
// box), a third one opened and closed by its Volver, by Esc or by Ctrl+F4: the window in use
// before it is active again, once, with the keys in the box it had; the other stays behind.
TEST_F(Activacion, AlCerrarUnaVentanaVuelveLaQueEstabaEnUso)
{
    VentanaTemporal lista("frmLista", [] { return new frmCaja; });
    VentanaTemporal factura("frmFactura", [] { return new frmCaja; });
    VentanaTemporal libro("frmLibro", [] { return new frmLectura; });
    enum class Cierre { Volver, Esc, CtrlF4 };
    const std::pair<Cierre, const char*> cierres[] = {{Cierre::Volver, "Volver"}, {Cierre::Esc, "Esc"}, {Cierre::CtrlF4, "Ctrl+F4"}};
    for (const bool enUsoLaPrimera : {false, true}) {
        for (const auto& [cierre, nombre] : cierres) {
            SCOPED_TRACE(std::string(nombre) + (enUsoLaPrimera ? ", in use the first one opened" : ", in use the second one"));
            QPointer<frmCaja> a = static_cast<frmCaja*>(abrir("frmLista"));
            asentar();
            QPointer<frmCaja> b = static_cast<frmCaja*>(abrir("frmFactura"));
            asentar();
            frmCaja* enUso = enUsoLaPrimera ? a.data() : b.data();
            frmCaja* otra = enUsoLaPrimera ? b.data() : a.data();
            activar(enUso);
            enUso->otra->setFocus(Qt::MouseFocusReason);
            asentar();
            tecla(enUso->otra, Qt::Key_1, Qt::NoModifier, "1");
            ASSERT_EQ(area_->activeSubWindow(), enUso->marco());
            ASSERT_EQ(QApplication::focusWidget(), enUso->otra);
            const int activacionesEnUso = enUso->activaciones, activacionesOtra = otra->activaciones;

            QPointer<ui::Formulario> c = abrir("frmLibro");
            asentar();
            ASSERT_EQ(area_->activeSubWindow(), c->marco());
            switch (cierre) {
            case Cierre::Volver: c->findChild<QPushButton*>("cmdVolver")->click(); break;
            case Cierre::Esc: tecla(QApplication::focusWidget(), Qt::Key_Escape); break;
            case Cierre::CtrlF4: tecla(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier); break;
            }
            asentar();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            asentar();
            ASSERT_TRUE(c.isNull()) << "the window closed";
            ASSERT_TRUE(a && b);
            EXPECT_EQ(area_->activeSubWindow(), enUso->marco());
            EXPECT_EQ(area_->subWindowList(QMdiArea::StackingOrder).last(), enUso->marco()) << "in front";
            EXPECT_EQ(enUso->activaciones, activacionesEnUso + 1);
            EXPECT_EQ(otra->activaciones, activacionesOtra);
            QWidget* foco = QApplication::focusWidget();
            EXPECT_EQ(foco, enUso->otra) << (foco ? foco->objectName().toStdString() : "nada");
            if (foco) tecla(foco, Qt::Key_2, Qt::NoModifier, "2");
            EXPECT_EQ(enUso->otra->text(), "12");
            EXPECT_TRUE(otra->otra->text().isEmpty());
            ui::DescargarTodas();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

} // namespace test_teclado_activacion
