// A grid keeps Tab for its cells; Ctrl+Tab and Ctrl+Shift+Tab leave it for the controls after
// and before it, so that every control of a window with a grid is in reach of the keyboard.
#include "common/cadaventana.h"
#include "common/factuprueba.h"
#include "menuprueba.h"
#include "customers/clsClientes.h"
#include "platform/ui/formulario.h"
#include "sales/frmFactu.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>

using namespace prueba;

// Qt's own entry for a key through the shortcut map (what a real key press goes through first).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace test_teclado_grillas {

// A key as the keyboard sends it: through the shortcut map (where the main window's area takes
// Ctrl+Tab to switch between its windows) and then to the focused control.
void teclaReal(QWidget* foco, int k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& texto = {})
{
    if (qt_sendShortcutOverrideEvent(foco, 0, k, m, texto, false, 1)) return;
    QKeyEvent p(QEvent::KeyPress, k, m, texto);
    QApplication::sendEvent(foco, &p);
    QKeyEvent s(QEvent::KeyRelease, k, m, texto);
    QApplication::sendEvent(foco, &s);
}

QString nombre(const QWidget* w)
{
    return w ? QString(w->metaObject()->className()) + " " + w->objectName() : QString("nada");
}

// The window's grids that are typed into, shown and open.
QList<QAbstractItemView*> grillasEditables(ui::Formulario* f)
{
    QList<QAbstractItemView*> l;
    for (QAbstractItemView* v : f->findChildren<QAbstractItemView*>())
        if (v->isVisible() && v->isEnabled() && v->tabKeyNavigation() && v->editTriggers() != QAbstractItemView::NoEditTriggers)
            l << v;
    return l;
}

// Opens the editor of the first cell of the first row that edits as text.
QLineEdit* abrirEditorDeTexto(QAbstractItemView* v)
{
    QAbstractItemModel* m = v->model();
    if (!m || m->rowCount() == 0) return nullptr;
    for (int c = 0; c < m->columnCount(); ++c) {
        const QModelIndex i = m->index(0, c);
        if (!(m->flags(i) & Qt::ItemIsEditable)) continue;
        if (auto* t = qobject_cast<QTableView*>(v); t && t->isColumnHidden(c)) continue;
        v->setCurrentIndex(i);
        v->edit(i);
        QCoreApplication::processEvents();
        if (auto* e = qobject_cast<QLineEdit*>(v->indexWidget(i)); e && QApplication::focusWidget() == e) return e;
        // a drop-down or another editor: left as it was
        if (QWidget* otro = v->indexWidget(i)) {
            Q_UNUSED(otro);
            v->setFocus();
            QCoreApplication::processEvents();
        }
    }
    return nullptr;
}

class GrillasTeclado : public CadaVentanaPrueba {};

// Every window with a grid typed into: Ctrl+Tab from the grid lands on a control out of it whose
// Shift+Tab (the toolkit's own order) comes back to the grid, and Ctrl+Shift+Tab on one whose
// Tab does; with a cell being typed in, Ctrl+Tab leaves and the cell keeps what was typed.
TEST_F(GrillasTeclado, ControlTabSaleDeCadaGrillaEditable)
{
    enUso = true;
    QStringList fallas;
    int grillas = 0, conEditor = 0, retenidas = 0;
    cadaVentana(
        [&](const QString& ventana, ui::Formulario* primera) {
            QPointer<ui::Formulario> f = primera;
            activar(f);
            const QList<QAbstractItemView*> lista = grillasEditables(f);
            for (int g = 0; g < lista.size(); ++g) {
                QPointer<QAbstractItemView> v = lista[g];
                const QString donde = ventana + "." + (v->parentWidget() ? v->parentWidget()->objectName() : QString()) + "/"
                    + v->objectName();
                ++grillas;
                for (const bool adelante : {true, false}) {
                    if (!f || !v) break;
                    activar(f);
                    v->setFocus(Qt::OtherFocusReason);
                    QCoreApplication::processEvents();
                    // a box of the window that refuses what it holds keeps the focus (the invoice's
                    // customer, tested on its own below)
                    if (QApplication::focusWidget() != v) {
                        ++retenidas;
                        break;
                    }
                    dialogos.limpiar();
                    teclaReal(v, Qt::Key_Tab, adelante ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
                    QCoreApplication::processEvents();
                    QWidget* llego = QApplication::focusWidget();
                    const QString tecla = adelante ? " Ctrl+Tab" : " Ctrl+Shift+Tab";
                    if (!llego || llego == v || v->isAncestorOf(llego) || !f->isAncestorOf(llego)) {
                        fallas << donde + tecla + ": el foco quedó en " + nombre(llego);
                        continue;
                    }
                    // the toolkit's own Tab order from there leads back into the grid
                    auto* otra = qobject_cast<QAbstractItemView*>(llego);
                    if (otra && otra->tabKeyNavigation()) continue;
                    teclaReal(llego, adelante ? Qt::Key_Backtab : Qt::Key_Tab, adelante ? Qt::ShiftModifier : Qt::NoModifier);
                    QCoreApplication::processEvents();
                    QWidget* vuelta = QApplication::focusWidget();
                    // a box that refused what it holds keeps the focus
                    if (!dialogos.mostrados.isEmpty()) continue;
                    if (!v || (vuelta != v && !v->isAncestorOf(vuelta)))
                        fallas << donde + tecla + ": llegó a " + nombre(llego) + ", que no es vecino de la grilla (volvió a "
                                + nombre(vuelta) + ")";
                }
                if (!f || !v) continue;
                // typing in a cell: an empty grid gets a blank row first, as the windows add one
                activar(f);
                v->setFocus(Qt::OtherFocusReason);
                QCoreApplication::processEvents();
                if (QApplication::focusWidget() != v) continue;
                if (auto* g = dynamic_cast<ui::Grilla*>(v->parentWidget()); g && g->Rows() == 0) {
                    g->agregarFila(QStringList(g->Cols(), QString()));
                    g->tabla(); // shown to the view
                }
                QLineEdit* ed = abrirEditorDeTexto(v);
                if (!ed) continue;
                ++conEditor;
                const QModelIndex celda = v->currentIndex();
                ed->selectAll();
                for (const QChar c : QString("12")) teclaReal(ed, Qt::Key_0 + c.digitValue(), Qt::NoModifier, QString(c));
                dialogos.limpiar();
                teclaReal(ed, Qt::Key_Tab, Qt::ControlModifier);
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QWidget* llego = QApplication::focusWidget();
                if (!v) continue;
                if (!llego || llego == v || v->isAncestorOf(llego))
                    fallas << donde + " Ctrl+Tab en la celda: el foco quedó en " + nombre(llego);
                if (!celda.data().toString().contains("12"))
                    fallas << donde + " Ctrl+Tab en la celda: perdió lo tecleado (\"" + celda.data().toString() + "\")";
            }
        },
        true);
    EXPECT_GT(grillas, 8) << "windows with a grid typed into";
    EXPECT_GT(conEditor, 3);
    EXPECT_LE(retenidas, 1);
    EXPECT_TRUE(fallas.isEmpty()) << qPrintable(fallas.join("\n"));
}

// The invoice window's lines: a customer chosen, the keyboard goes from the lines to the
// buttons below them and back to the number above them, whatever cell is being typed in.
class FacturaTeclado : public CadaVentanaPrueba {
protected:
    void SetUp() override
    {
        CadaVentanaPrueba::SetUp();
        if (HasFatalFailure()) return;
        for (int e = 1; e <= 10; ++e)
            sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (" + QString::number(e) + ", 'Empresa "
                + QString::number(e) + "', '30-12345678-1')");
        sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (5, 'Juan')");
        sql("INSERT INTO Imputacion (Impu_Id, Impu_Desc) VALUES (12, 'Servicios')");
        sql("INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) VALUES "
            "(30, 'Abono mensual', 1234.56, 10, 'Abono del mes', 1)");
        clsClientes k;
        k.Cod = 101;
        k.Nombre = "Estudio Pérez";
        k.FacNombre = "Estudio Pérez SRL";
        k.FacDomicilio = "San Martín 1450";
        k.FacLocalidad = "Córdoba";
        k.CUIT = "30-71234567-1";
        k.TipoIva = 1;
        k.Empresa = 1;
        k.CondiPago = 1;
        k.Vendedor = 5;
        k.Imputacion = 12;
        ASSERT_TRUE(k.addCliente());
    }
};

TEST_F(FacturaTeclado, ControlTabLlevaDeLasLineasALosBotones)
{
    enUso = true;
    abrirPrincipal(false);
    QPointer<frmFactu> w = dynamic_cast<frmFactu*>(ui::Mostrar("frmFactu"));
    ASSERT_TRUE(w);
    activar(w);
    ASSERT_TRUE(clienteFactura(w, 101));
    QTableView* t = w->grd1->tabla();
    auto celda = [&](const char* col) { return t->model()->index(0, w->grd1->indiceColumna(col)); };
    auto escribir = [](QWidget* ed, const QString& texto) {
        for (const QChar c : texto) teclaReal(ed, c.isDigit() ? Qt::Key_0 + c.digitValue() : c.toUpper().unicode(), Qt::NoModifier, QString(c));
    };
    const struct Caso {
        const char* que;
        const char* columna;  // the cell typed in ("" for the grid alone)
        QString texto;
        bool adelante;
        const char* llega;
    } casos[] = {
        {"la grilla sola, hacia los botones", "", "", true, "cmdFacturar"},
        {"la grilla sola, hacia el número", "", "", false, "txtFactura"},
        {"escribiendo la descripción", "Descripción", "Soporte técnico", true, "cmdFacturar"},
        {"escribiendo la cantidad, hacia atrás", "Cant", "15", false, "txtFactura"},
        {"escribiendo el código del artículo", "Art", "30", true, "cmdFacturar"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        activar(w);
        t->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), t);
        QWidget* foco = t;
        if (c.columna[0]) {
            const QModelIndex i = celda(c.columna);
            t->setCurrentIndex(i);
            t->edit(i);
            QCoreApplication::processEvents();
            foco = QApplication::focusWidget();
            ASSERT_TRUE(foco && t->isAncestorOf(foco)) << "the cell's editor takes the keys";
            if (auto* e = qobject_cast<QLineEdit*>(foco)) e->selectAll();
            escribir(foco, c.texto);
        }
        dialogos.limpiar();
        teclaReal(foco, Qt::Key_Tab, c.adelante ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(nombre(QApplication::focusWidget()).toStdString(), nombre(w->findChild<QWidget*>(c.llega)).toStdString());
        EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join("|").toStdString();
    }
    // what was typed stayed in the line: the article's code brought its description and its
    // price less the discount (1.234,56 less 10% is 1.111,10)
    EXPECT_EQ(w->grd1->celda(0, "Art").trimmed().toStdString(), "30");
    EXPECT_EQ(w->grd1->celda(0, "Descripción").toStdString(), "Abono mensual");
    EXPECT_EQ(w->grd1->celda(0, "Cant").toStdString(), "15");
    EXPECT_EQ(w->grd1->celda(0, "Precio").toStdString(), "$ 1.111,10");

    // from the first button on, Tab reaches every button of the window
    QStringList botones;
    QWidget* foco = w->cmdFacturar;
    foco->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 3; ++i) {
        teclaReal(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        botones << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    EXPECT_EQ(botones, QStringList({"cmdLimpiar", "cmdRecargar", "cmdVolver"}));
    // Tab alone keeps going from cell to cell inside the grid
    t->setFocus(Qt::OtherFocusReason);
    t->setCurrentIndex(celda("Art"));
    teclaReal(t, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_TRUE(QApplication::focusWidget() == t || t->isAncestorOf(QApplication::focusWidget()));
}

} // namespace test_teclado_grillas
