// A box that shows an amount (or another number: a rate, a year, a count) as it is entered
// gives it up to what is typed next, whether the typist arrives by Tab or by a click: "0,00"
// clicked into and typed over with 12345,67 holds 12345,67, never the new digits beside the old.
#include "common/cadaventana.h"
#include "common/clicmano.h"
#include "platform/moneda.h"
#include "platform/ui/formulario.h"
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace prueba;

namespace test_importes_clic {

// The boxes a typist reaches in the window: its own line boxes, shown, open and not locked (the
// text part of a combo or a date box is typed through that box).
QList<QLineEdit*> cajasDe(ui::Formulario* f)
{
    QList<QLineEdit*> l;
    for (QLineEdit* e : f->findChildren<QLineEdit*>()) {
        if (!e->isVisible() || !e->isEnabled() || e->isReadOnly() || e->echoMode() != QLineEdit::Normal) continue;
        if (qobject_cast<QAbstractSpinBox*>(e->parentWidget()) || qobject_cast<QComboBox*>(e->parentWidget())) continue;
        QWidget* p = e->parentWidget();
        while (p && !dynamic_cast<ui::Formulario*>(p)) p = p->parentWidget();
        if (p == f) l << e;
    }
    return l;
}

// A box that shows a number as the typist enters it: an amount ("0", "0,00", "$ 1.234,50"), a
// rate, a year, a count.
bool muestraNumero(const QLineEdit* e)
{
    bool ok = false;
    Moneda::leerTecleado(e->text().trimmed(), &ok);
    return ok && !e->text().trimmed().isEmpty();
}

// What a typist types over it: an amount with cents where a decimal comma goes in, else a whole
// number. The box may take only its first characters.
QString aTeclear(QLineEdit* e)
{
    const QString t = e->text();
    const int cursor = e->cursorPosition();
    const bool sel = e->hasSelectedText();
    const int desde = e->selectionStart(), largo = e->selectedText().size();
    e->setCursorPosition(t.size());
    QTest::keyClick(e, Qt::Key_Comma, Qt::NoModifier);
    const bool coma = e->text().size() > t.size() && e->text().contains(u',');
    e->setText(t);
    if (sel) e->setSelection(desde, largo);
    else e->setCursorPosition(cursor);
    return coma ? "12345,67" : "12345";
}

// Somewhere else in the window to take the focus from the box: a button of the window.
QWidget* otroControl(ui::Formulario* f, QWidget* caja)
{
    for (QPushButton* b : f->findChildren<QPushButton*>())
        if (b != caja && b->isVisible() && b->isEnabled() && (b->focusPolicy() & Qt::ClickFocus)) return b;
    return nullptr;
}

// The typist's key strokes, each through the box's own key handling.
void teclear(QLineEdit* e, const QString& texto) { QTest::keyClicks(e, texto); }

// The x of the box at which the cursor goes before the character at pos.
int xDePosicion(QLineEdit* e, int pos)
{
    for (int x = 0; x < e->width(); ++x)
        if (e->cursorPositionAt(QPoint(x, e->height() / 2)) == pos) return x;
    return -1;
}

} // namespace test_importes_clic

using namespace test_importes_clic;

// A window of its own with one box under the shared rule, next to a button.
TEST(PuroImportesClic, ElClicDejaElTextoSeleccionadoYLoTecleadoLoReemplaza)
{
    QWidget w;
    auto* l = new QVBoxLayout(&w);
    auto* caja = new QLineEdit("0,00", &w);
    caja->setAlignment(Qt::AlignRight);
    auto* boton = new QPushButton("Ok", &w);
    l->addWidget(caja);
    l->addWidget(boton);
    ui::SeleccionarAlEntrar(caja);
    w.resize(300, 80);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    struct Caso { const char* nombre; std::function<void()> entrar; const char* queda; };
    const int y = caja->height() / 2;
    const Caso casos[] = {
        // the press places the cursor at the left of the right-aligned amount
        {"clic a la izquierda", [&] { QTest::mouseClick(caja, Qt::LeftButton, {}, QPoint(3, y)); }, "12345,67"},
        {"clic en el medio", [&] { QTest::mouseClick(caja, Qt::LeftButton); }, "12345,67"},
        {"clic de mano", [&] { prueba::ClicDeMano(caja, 3); }, "12345,67"},
        {"clic de mano sobre el importe", [&] { prueba::ClicDeMano(caja, caja->width() - 6); }, "12345,67"},
        {"Tab", [&] { caja->setFocus(Qt::TabFocusReason); }, "12345,67"},
        // a click that drags selects what it covers: the last 0 of "0,00" replaced, the rest kept
        {"arrastre",
         [&] {
             QTest::mousePress(caja, Qt::LeftButton, {}, QPoint(caja->width() - 2, y));
             QCoreApplication::processEvents();
             QTest::mouseMove(caja, QPoint(xDePosicion(caja, 3), y));
             QTest::mouseRelease(caja, Qt::LeftButton, {}, QPoint(xDePosicion(caja, 3), y));
         },
         "0,012345,67"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        caja->setText("0,00");
        boton->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_FALSE(caja->hasFocus());
        c.entrar();
        QCoreApplication::processEvents();
        ASSERT_TRUE(caja->hasFocus());
        if (std::string(c.nombre) != "arrastre") EXPECT_EQ(caja->selectedText(), "0,00");
        teclear(caja, "12345,67");
        EXPECT_EQ(caja->text(), c.queda);
        // a second click in the box it is already in only places the cursor
        QTest::mouseClick(caja, Qt::LeftButton, {}, QPoint(3, caja->height() / 2));
        QCoreApplication::processEvents();
        EXPECT_TRUE(caja->selectedText().isEmpty());
    }
}

class ImportesClic : public CadaVentanaPrueba {};

// Every window of the program, as it opens and once adding or editing a row: each box that shows
// a number as it is entered, entered by Tab and by a click at its left (away from a number shown
// at its right), takes 12345,67 typed as 12345,67 (12345 where no decimal comma goes in).
TEST_F(ImportesClic, CadaCajaConNumeroTomaLoTecleadoTrasUnClic)
{
    enUso = true;
    QStringList fallas, vistas;
    cadaVentana(
        [&](const QString& nombre, ui::Formulario* primera) {
            QPointer<ui::Formulario> f = primera;
            for (const char* estado : {"", "cmdAgregar", "cmdEditar"}) {
                if (!f || !f->isVisible()) {
                    ui::DescargarTodas();
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    f = ui::Mostrar(nombre);
                    QCoreApplication::processEvents();
                    if (!f || !f->isVisible()) return;
                }
                if (*estado) {
                    auto* b = f->findChild<QPushButton*>(estado);
                    if (!b || !b->isVisible() || !b->isEnabled()) continue;
                    dialogos.respuestas = {ui::vbYes, ui::vbYes};
                    b->click();
                    QCoreApplication::processEvents();
                    if (!f || !f->isVisible()) continue;
                }
                const int n = cajasDe(f).size();
                for (int i = 0; i < n; ++i)
                    for (const bool clic : {false, true}) {
                        if (!f || !f->isVisible()) break;
                        const QList<QLineEdit*> cajas = cajasDe(f);
                        if (i >= cajas.size()) break;
                        QPointer<QLineEdit> c = cajas[i];
                        QWidget* otro = otroControl(f, c);
                        if (!otro) break;
                        dialogos.limpiar();
                        otro->setFocus(Qt::TabFocusReason);
                        QCoreApplication::processEvents();
                        if (!c || c->hasFocus()) continue;
                        if (clic) prueba::ClicDeMano(c, 3);
                        else c->setFocus(Qt::TabFocusReason);
                        QCoreApplication::processEvents();
                        if (!c || !c->hasFocus() || !muestraNumero(c)) continue;
                        const QString donde = nombre + (*estado ? QString(" (") + estado + ")." : ".") + c->objectName()
                                            + (clic ? " clic" : " Tab");
                        vistas << donde;
                        const QString antes = c->text(), tecleo = aTeclear(c);
                        teclear(c, tecleo);
                        if (c->text().isEmpty() || !tecleo.startsWith(c->text())) fallas << donde + ": \"" + antes + "\" dio \"" + c->text() + "\"";
                        c->setText(antes);
                    }
            }
        },
        true);
    EXPECT_GT(vistas.size(), 40) << qPrintable(vistas.join(", "));
    EXPECT_TRUE(fallas.isEmpty()) << qPrintable(fallas.join("\n"));
}
