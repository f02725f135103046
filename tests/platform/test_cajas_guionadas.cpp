// The tests' scripted boxes and file dialogs stand for real ones: while one is up a window of its
// own is active and holds the focus, a nested loop runs (what was deleted later is gone when it
// returns), and the window in use is active again afterwards with the focus where it was.
#include "platform/ui/dialogos.h"
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <functional>
#include <thread>

namespace {

// Notes how the box took the focus from the box it watches, and closes an editor of its own
// then, as an item view does with a cell's editor.
class AlPerderFoco : public QObject {
public:
    explicit AlPerderFoco(QWidget* editor) : editor_(editor) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusOut) {
            razon = static_cast<QFocusEvent*>(e)->reason();
            if (editor_) editor_->deleteLater();
        }
        return false;
    }
    Qt::FocusReason razon = Qt::OtherFocusReason;

private:
    QPointer<QWidget> editor_;
};

} // namespace

TEST(PuroCajasGuionadas, LaCajaTomaElFocoCorreElBucleYLoDevuelve)
{
    ui::DialogosGuionados dialogos;
    QWidget ventana;
    const qsizetype ventanas = QApplication::topLevelWidgets().size();
    auto* l = new QVBoxLayout(&ventana);
    auto* caja = new QLineEdit(&ventana);
    auto* otra = new QLineEdit(&ventana);
    l->addWidget(caja);
    l->addWidget(otra);
    ventana.show();
    ventana.activateWindow();
    QApplication::setActiveWindow(&ventana);
    caja->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), caja);

    struct Caso { const char* nombre; std::function<void()> mostrar; };
    const Caso casos[] = {
        {"mensaje", [&] {
             dialogos.respuestas = {ui::vbNo};
             EXPECT_EQ(ui::MsgBox("¿Graba?", ui::vbYesNo), ui::vbNo);
         }},
        {"pregunta de texto", [&] {
             dialogos.textos = {"1.234,56"};
             bool ok = false;
             EXPECT_EQ(ui::InputBox("Importe", QString(), QString(), &ok), "1.234,56");
             EXPECT_TRUE(ok);
         }},
        {"archivo", [&] {
             dialogos.archivos = {"/srv/qel/cobranzas.txt"};
             EXPECT_EQ(ui::AbrirArchivo("Abrir"), "/srv/qel/cobranzas.txt");
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QPointer<QWidget> editor = new QLineEdit(&ventana);
        AlPerderFoco filtro(editor);
        caja->installEventFilter(&filtro);
        // what is active and focused while the box is up
        bool otraActiva = false, focoEnElla = false;
        QTimer::singleShot(0, &ventana, [&] {
            QWidget* activa = QApplication::activeWindow();
            otraActiva = activa && activa != &ventana;
            focoEnElla = activa && QApplication::focusWidget() && QApplication::focusWidget()->window() == activa;
        });
        c.mostrar();
        caja->removeEventFilter(&filtro);
        EXPECT_EQ(filtro.razon, Qt::ActiveWindowFocusReason);
        EXPECT_TRUE(otraActiva) << "a timer runs while the box is up, another window active";
        EXPECT_TRUE(focoEnElla);
        EXPECT_TRUE(editor.isNull()) << "what was deleted later is gone once the box returns";
        EXPECT_EQ(QApplication::activeWindow(), &ventana);
        EXPECT_EQ(QApplication::focusWidget(), caja);
    }
    EXPECT_EQ(dialogos.mostrados.size(), 3);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), ventanas) << "no box left behind";
}

// A box of another thread (a workstation of a race test) is only recorded and answered.
TEST(PuroCajasGuionadas, LaDeOtroHiloSoloSeAnota)
{
    ui::DialogosGuionados dialogos;
    dialogos.respuestas = {ui::vbYes};
    int r = 0;
    std::thread t([&] { r = ui::MsgBox("¿Sigue?", ui::vbYesNo); });
    t.join();
    EXPECT_EQ(r, ui::vbYes);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"¿Sigue?"});
}
