// Every window at the smallest supported screen, as a typist sees it: each caption shows its
// whole text inside the window, and Tab walks the controls in reading order.
#include "common/cadaventana.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "platform/ui/formulario.h"
#include "shell/mdiMenu.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTreeView>
#include <algorithm>
#include <functional>

using namespace prueba;

namespace {

class Diseno : public CadaVentanaPrueba {};

QString nombreDe(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName();
}

// A control seen by the user: visible, and not inside content that scrolls (a list's rows, a
// calendar in a scroll area), which is reached by scrolling rather than cut.
bool aLaVista(const QWidget* w, const QWidget* ventana)
{
    if (!w->isVisibleTo(ventana)) return false;
    for (const QWidget* p = w->parentWidget(); p && p != ventana; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p)) return false;
    return true;
}

// Where the control is cut: by the window or by a frame it sits in.
QString recortado(const QWidget* w, const QWidget* ventana)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        const QRect r(w->mapTo(p, QPoint(0, 0)), w->size());
        if (!p->rect().contains(r)) return nombreDe(p);
        if (p == ventana) break;
    }
    return {};
}

QString sinAtajo(QString t)
{
    t.replace("&&", "\x01");
    t.remove('&');
    t.replace("\x01", "&");
    return t;
}

// Windows whose catalog lists keep a width of their own so that the record fits the smallest
// screen; their open list shows the whole rows.
const QStringList& anchoFijo()
{
    static const QStringList v = {"frmConsul", "frmDCliente", "frmMailing"};
    return v;
}

TEST_F(Diseno, CadaTextoSeVeEnteroDentroDeSuVentana)
{
    QStringList cortes;
    int textos = 0;
    cadaVentana([&](const QString& nombre, ui::Formulario* f) {
        QStringList aqui;
        for (QWidget* w : f->findChildren<QWidget*>()) {
            // a grid's header stands in its view
            auto* cabecera = qobject_cast<QHeaderView*>(w);
            if (!aLaVista(cabecera ? w->parentWidget() : w, f) || !w->isVisibleTo(f)) continue;
            QString texto;
            int necesita = 0;
            if (auto* l = qobject_cast<QLabel*>(w)) {
                texto = l->text();
                if (texto.trimmed().isEmpty() || l->wordWrap()) continue;
                necesita = l->sizeHint().width();
            } else if (auto* b = qobject_cast<QPushButton*>(w)) {
                texto = sinAtajo(b->text());
                if (texto.trimmed().isEmpty()) continue;
                // the style's preferred width adds a wide minimum: the text with the button's margins is enough
                const int icono = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
                necesita = std::min(b->sizeHint().width(), b->fontMetrics().horizontalAdvance(texto) + icono + 8);
            } else if (auto* c = qobject_cast<QAbstractButton*>(w); c && (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))) {
                texto = sinAtajo(c->text());
                if (texto.trimmed().isEmpty()) continue;
                necesita = c->sizeHint().width();
            } else if (qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w)) {
                // a date, number or list box shows its whole value in its text field
                auto* c = qobject_cast<QComboBox*>(w);
                if (c && anchoFijo().contains(nombre)) continue;
                texto = c ? c->currentText() : w->findChild<QLineEdit*>()->text();
                if (texto.trimmed().isEmpty()) continue;
                int campo = 0;
                if (c && !c->isEditable()) {
                    QStyleOptionComboBox o;
                    o.initFrom(c);
                    campo = c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c).width();
                } else {
                    campo = w->findChild<QLineEdit*>()->width();
                }
                ++textos;
                const int necesita = w->fontMetrics().horizontalAdvance(texto) + 4;
                if (campo < necesita) aqui << QString("%1 \"%2\" (%3 < %4)").arg(nombreDe(w), texto).arg(campo).arg(necesita);
                continue;
            } else if (auto* h = qobject_cast<QHeaderView*>(w); h && h->orientation() == Qt::Horizontal && h->model()) {
                if (!h->isVisibleTo(f)) continue;
                for (int i = 0; i < h->count(); ++i) {
                    if (h->isSectionHidden(i) || h->sectionSize(i) == 0) continue;
                    const QString t = h->model()->headerData(i, Qt::Horizontal).toString();
                    if (t.trimmed().isEmpty()) continue;
                    ++textos;
                    if (h->sectionSize(i) < h->fontMetrics().horizontalAdvance(t) + 4)
                        aqui << QString("columna \"%1\" de %2 (%3 < %4)")
                                    .arg(t, nombreDe(h->parentWidget()))
                                    .arg(h->sectionSize(i))
                                    .arg(h->fontMetrics().horizontalAdvance(t) + 4);
                }
                continue;
            } else {
                continue;
            }
            ++textos;
            if (w->width() < necesita)
                aqui << QString("%1 \"%2\" (%3 < %4)").arg(nombreDe(w), texto).arg(w->width()).arg(necesita);
            else if (const QString p = recortado(w, f); !p.isEmpty())
                aqui << QString("%1 \"%2\" fuera de %3").arg(nombreDe(w), texto, p);
        }
        if (!aqui.isEmpty()) cortes << nombre + ": " + aqui.join("; ");
    });
    EXPECT_GT(abiertas, 80);
    EXPECT_GT(textos, 1000);
    EXPECT_TRUE(cortes.isEmpty()) << cortes.size() << " ventanas:\n" << qPrintable(cortes.join("\n"));
}

} // namespace

namespace {

// What a control is read as: the outermost group box it sits in (the box's controls go
// together), else its set of options, else the control itself, placed in the window.
QRect comoSeLee(QWidget* w, QWidget* otro, const QWidget* ventana)
{
    QWidget* unidad = w;
    for (QWidget* p = w->parentWidget(); p && p != ventana; p = p->parentWidget())
        if (qobject_cast<QGroupBox*>(p) && !p->isAncestorOf(otro)) unidad = p;
    QRect r(unidad->mapTo(const_cast<QWidget*>(ventana), QPoint(0, 0)), unidad->size());
    // options that exclude each other (those of one parent) are one choice
    auto* o = qobject_cast<QRadioButton*>(w);
    if (unidad == w && o && o->autoExclusive() && !(qobject_cast<QRadioButton*>(otro) && otro->parentWidget() == w->parentWidget()))
        for (QRadioButton* h : w->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            if (h->isVisibleTo(ventana) && h->autoExclusive())
                r |= QRect(h->mapTo(const_cast<QWidget*>(ventana), QPoint(0, 0)), h->size());
    return r;
}

// A frame, a command button or a set of options may stand beside a column of fields.
bool esPanel(QWidget* w, QWidget* otro, const QWidget* ventana)
{
    if (qobject_cast<QPushButton*>(w) || qobject_cast<QRadioButton*>(w)) return true;
    for (QWidget* p = w->parentWidget(); p && p != ventana; p = p->parentWidget())
        if (qobject_cast<QGroupBox*>(p) && !p->isAncestorOf(otro)) return true;
    return false;
}

// b may follow a: on a lower row, or on the same row further right. Controls whose tops lie
// within half the shorter one's height of each other share a row. What stands at the right
// beside a column of fields (a panel, or a grid reaching down to a's row) may follow too: the
// column is read down, then what stands beside it.
bool siguePorLectura(const QRect& a, const QRect& b, bool bEsPanel)
{
    const int tolerancia = std::max(8, std::min(a.height(), b.height()) / 2);
    if (std::abs(a.top() - b.top()) <= tolerancia) return b.left() >= a.left() - 4;
    if (b.top() > a.top()) return true;
    if (b.left() < a.right() - 4) return false;
    return bEsPanel || b.bottom() >= a.top() - tolerancia;
}

// Windows whose own order differs from row by row, and why.
const QMap<QString, QString>& excepciones()
{
    static const QMap<QString, QString> e = {
        {"frmEmpresa", "the company's details are two columns of its address, each read down"},
    };
    return e;
}

TEST_F(Diseno, TabuladorSigueElOrdenDeLectura)
{
    QStringList desordenadas;
    int cadenas = 0;
    cadaVentana([&](const QString& nombre, ui::Formulario* f) {
        if (excepciones().contains(nombre)) return;
        QList<QWidget*> cadena;
        for (QWidget* w = f->nextInFocusChain(); w && w != f; w = w->nextInFocusChain()) {
            if (cadena.contains(w)) break;
            if (!f->isAncestorOf(w) || !aLaVista(w, f) || !(w->focusPolicy() & Qt::TabFocus)) continue;
            // the pieces of a compound control (a combo's editor, a spin box's line) are the control
            if (w->focusProxy() || qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget()))
                continue;
            cadena << w;
        }
        if (cadena.size() > 1) ++cadenas;
        // Tab goes round: once, from the last control back to the first, wherever the walk began
        bool vuelta = false;
        for (int i = 1; i <= cadena.size() && cadena.size() > 1; ++i) {
            QWidget* a = cadena[i - 1];
            QWidget* b = cadena[i % cadena.size()];
            if (!siguePorLectura(comoSeLee(a, b, f), comoSeLee(b, a, f), esPanel(b, a, f))) {
                if (!vuelta) { vuelta = true; continue; }
                const QRect ra = comoSeLee(a, b, f), rb = comoSeLee(b, a, f);
                desordenadas << QString("%1: %2 -> %3 (%4,%5 %6x%7 -> %8,%9 %10x%11)")
                                    .arg(nombre, nombreDe(a), nombreDe(b))
                                    .arg(ra.x()).arg(ra.y()).arg(ra.width()).arg(ra.height())
                                    .arg(rb.x()).arg(rb.y()).arg(rb.width()).arg(rb.height());
                break;
            }
        }
    });
    EXPECT_GT(cadenas, 80);
    EXPECT_TRUE(desordenadas.isEmpty()) << desordenadas.size() << " ventanas:\n" << qPrintable(desordenadas.join("\n"));
}

} // namespace

namespace {

// The windows an office opens on its first day, at 1366x768: each wholly inside the main
// window's area; its text boxes wide enough for what they take (eight digits, or their length
// when shorter); a grid whose columns do not fit only where the window already takes the
// area's whole width. Every other window is checked for lying inside the area.
const QStringList& primerDia()
{
    static const QStringList v = {"frmClientes", "frmCuenta", "frmUsuarios", "frmEmpresa", "frmIva", "frmDeudores", "frmFE"};
    return v;
}

TEST_F(Diseno, LasVentanasDelPrimerDiaCabenYMuestranSusColumnas)
{
    QStringList fallas, vistas;
    cadaVentana(
        [&](const QString& nombre, ui::Formulario* f) {
            QStringList aqui;
            QWidget* m = f->marco();
            if (auto* sub = qobject_cast<QMdiSubWindow*>(m)) {
                const QRect dentro = sub->mdiArea()->viewport()->rect();
                if (!dentro.contains(sub->geometry()))
                    aqui << QString("fuera del área (%1,%2 %3x%4 en %5x%6)")
                                .arg(sub->x()).arg(sub->y()).arg(sub->width()).arg(sub->height())
                                .arg(dentro.width()).arg(dentro.height());
            }
            if (!primerDia().contains(nombre)) {
                if (!aqui.isEmpty()) fallas << nombre + ": " + aqui.join("; ");
                return;
            }
            vistas << nombre;
            const int areaAncho = area->viewport()->width();
            for (QLineEdit* e : f->findChildren<QLineEdit*>()) {
                if (!aLaVista(e, f) || e->isReadOnly() || !e->isEnabled()) continue;
                QWidget* p = e->parentWidget();
                if (qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p)) continue;
                const int necesita = e->fontMetrics().horizontalAdvance(QString(std::min(e->maxLength(), 8), u'0')) + 8;
                if (e->width() < necesita) aqui << QString("%1 (%2 < %3)").arg(nombreDe(e)).arg(e->width()).arg(necesita);
            }
            for (QTableView* t : f->findChildren<QTableView*>()) {
                if (!aLaVista(t, f)) continue;
                const QHeaderView* h = t->horizontalHeader();
                // columns hidden behind a scroll bar while the area has room for a wider window,
                // the last heading cut by the grid's edge among them
                if (h->length() > t->viewport()->width() && m->width() < areaAncho - 2)
                    aqui << QString("%1: columnas %2 en %3, ventana %4 de %5")
                                .arg(nombreDe(t)).arg(h->length()).arg(t->viewport()->width()).arg(m->width()).arg(areaAncho);
            }
            if (!aqui.isEmpty()) fallas << nombre + ": " + aqui.join("; ");
        },
        true);
    EXPECT_EQ(vistas.size(), primerDia().size()) << qPrintable(vistas.join(", "));
    EXPECT_TRUE(fallas.isEmpty()) << fallas.size() << " ventanas:\n" << qPrintable(fallas.join("\n"));
}

} // namespace

namespace {

// A window opened from the menu while the invoice window waits in its empty customer box
// comes on top: the box's check is for leaving it within its own window.
TEST_F(Diseno, LaVentanaQueSeAbreQuedaEncimaDeLaFactura)
{
    abrirPrincipal(true);
    ASSERT_TRUE(area);
    area->window()->activateWindow();
    QPointer<ui::Formulario> factura = ui::Mostrar("frmFactu");
    ASSERT_TRUE(factura);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    QPointer<ui::Formulario> otra = ui::Mostrar("frmVendedor");
    ASSERT_TRUE(otra);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(area->activeSubWindow(), otra->marco());
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << qPrintable(dialogos.mensajes().join("\n"));
    ui::DescargarTodas();
}

} // namespace

namespace {

// An office's lists as they stand after some years: long names in every catalog a window lists
// or offers on opening.
const char* const filasOficina[] = {
             "INSERT INTO Empresa (Emp_Id, Emp_Nombre, Emp_Domicilio, Emp_Localidad, Emp_Prov, Emp_CPA, Emp_CUIT) VALUES "
             "(2, 'Servicios Informáticos del Litoral SRL', 'Av. Pellegrini 1234, Piso 5 Of. B', 'Rosario', 21, 'S2000BTN', "
             "'30-71234567-9')",
             "INSERT INTO Empresa (Emp_Id, Emp_Nombre, Emp_Domicilio, Emp_Localidad, Emp_Prov, Emp_CPA, Emp_CUIT) VALUES "
             "(3, 'Consultora Patagónica de Sistemas Administrativos SA', 'Bartolomé Mitre 2345, 3° piso', "
             "'San Carlos de Bariloche', 16, 'R8400AHK', '30-70912345-1')",
             "INSERT INTO Zonas (Zona_Id, Zona_Desc) VALUES (2, 'Gran Buenos Aires Zona Oeste y Noroeste')",
             "INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (2, 'María Fernanda Etcheverry Lanusse')",
             "INSERT INTO Cuentas (Cue_Id, Cue_Cod, Cue_Nombre, Cue_Baja) VALUES (1, 110, 'Gastos de Librería y Papelería de Oficina', 0)",
             "INSERT INTO Cuentas (Cue_Id, Cue_Cod, Cue_Nombre, Cue_Baja) VALUES (2, 520, 'Honorarios Profesionales Estudio Contable Externo', 0)",
             "INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) VALUES "
             "(30, 'Abono Mensual Sistema de Gestión Comercial Multiempresa', 1234567.89, 0, "
             "'Abono mensual por mantenimiento y soporte del sistema de gestión', 1)",
             "INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) VALUES "
             "(31, 'Horas de Desarrollo a Medida', 15750.50, 10, 'Horas de desarrollo', 1)",
             "INSERT INTO Usuarios (User_Id, User_Nombre, User_Activo, User_Mail) VALUES (21, 'Juan Bautista Fernández Iturraspe', 1, "
             "'jbfernandez.iturraspe@serviciosinformaticos.com.ar')",
};

// Controls of one parent drawn over one another, or beyond their frame: a layout squeezed below
// what its controls need. The parts of a compound control (a combo, a date box, a list's view)
// are the control.
QStringList encimados(QWidget* ventana)
{
    QStringList r;
    QList<QWidget*> padres{ventana};
    for (QWidget* w : ventana->findChildren<QWidget*>())
        if (aLaVista(w, ventana) && !w->isWindow() && !qobject_cast<QComboBox*>(w) && !qobject_cast<QAbstractSpinBox*>(w)
            && !qobject_cast<QAbstractScrollArea*>(w) && !w->children().isEmpty())
            padres << w;
    for (QWidget* p : padres) {
        QList<QWidget*> hijos;
        for (QObject* o : p->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && !w->isWindow() && w->isVisibleTo(ventana) && !w->size().isEmpty()) hijos << w;
        }
        // a control wider than its frame runs under what stands beside the frame
        for (QWidget* h : hijos)
            if (p != ventana && !p->rect().contains(h->geometry()))
                r << QString("%1 fuera de %2 (%3,%4 %5x%6 en %7x%8)")
                         .arg(nombreDe(h), nombreDe(p))
                         .arg(h->x()).arg(h->y()).arg(h->width()).arg(h->height()).arg(p->width()).arg(p->height());
        for (int i = 0; i < hijos.size(); ++i)
            for (int j = i + 1; j < hijos.size(); ++j)
                if (const QRect x = hijos[i]->geometry() & hijos[j]->geometry(); !x.isEmpty())
                    r << QString("%1 sobre %2 (%3x%4)").arg(nombreDe(hijos[j]), nombreDe(hijos[i])).arg(x.width()).arg(x.height());
    }
    return r;
}

// The room a window takes beyond its frame's width: a window that needs a sideways scroll to
// reach its right-hand controls.
int anchoSobrante(ui::Formulario* f)
{
    for (QWidget* p = f->parentWidget(); p; p = p->parentWidget())
        if (auto* sa = qobject_cast<QScrollArea*>(p); sa && sa->widget() == f) return sa->horizontalScrollBar()->maximum();
    return 0;
}

// Every window, on the screens the office uses, with its lists filled: it stays as it was shown
// (no widening once the lists come in), it lies within the main window's area needing no
// sideways scroll, and no control lies over another.
TEST_F(Diseno, CadaVentanaQuedaComoSeMostroYCabeSinEncimarControles)
{
    for (const char* fila : filasOficina) sql(fila);
    const QString hoy = bd::Fecha(reloj::hoy());
    for (const char* detalle : {"Resmas A4, toner y carpetas para el archivo de facturas de proveedores",
                                "Honorarios por la certificación contable del balance anual"})
        sql("INSERT INTO CajaChica (CC_Fecha, CC_Cod, CC_EoS, CC_Importe, CC_User, CC_PC, CC_FechaIng, CC_Detalle, "
            "CC_Comprobante) VALUES (" + hoy + ", 520, 2, 1234567.89, 'Juan Bautista Fernández Iturraspe', 'ADMINISTRACION-02', "
            + hoy + ", " + bd::Texto(QString::fromUtf8(detalle)) + ", 'B 0003-00012345')");
    QStringList fallas;
    for (const QSize tam : {QSize(1366, 768), QSize(1024, 600)}) {
        pantalla = tam;
        const QString en = QString(" (%1x%2)").arg(tam.width()).arg(tam.height());
        cadaVentana(
            [&](const QString& nombre, ui::Formulario* f) {
                for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
                QStringList aqui;
                QWidget* m = f->marco();
                const QRect ahora(m->pos(), m->size());
                if (ahora != mostrada)
                    aqui << QString("se mostró en %1,%2 %3x%4 y pasó a %5,%6 %7x%8")
                                .arg(mostrada.x()).arg(mostrada.y()).arg(mostrada.width()).arg(mostrada.height())
                                .arg(ahora.x()).arg(ahora.y()).arg(ahora.width()).arg(ahora.height());
                if (auto* sub = qobject_cast<QMdiSubWindow*>(m)) {
                    const QRect dentro = sub->mdiArea()->viewport()->rect();
                    if (!dentro.contains(sub->geometry()))
                        aqui << QString("fuera del área (%1,%2 %3x%4 en %5x%6)")
                                    .arg(sub->x()).arg(sub->y()).arg(sub->width()).arg(sub->height())
                                    .arg(dentro.width()).arg(dentro.height());
                }
                // the first search fills the list where the window's opening did not: it stays too
                QPointer<ui::Formulario> w(f);
                if (auto* buscar = f->findChild<QPushButton*>("cmdBuscar"); buscar && buscar->isVisibleTo(f) && buscar->isEnabled()) {
                    buscar->click();
                    for (int i = 0; i < 5 && w; ++i) QCoreApplication::processEvents();
                    if (!w) return;
                    if (const QRect trasBuscar(m->pos(), m->size()); trasBuscar != ahora)
                        aqui << QString("tras Buscar pasó a %1,%2 %3x%4")
                                    .arg(trasBuscar.x()).arg(trasBuscar.y()).arg(trasBuscar.width()).arg(trasBuscar.height());
                }
                const int sobra = anchoSobrante(f);
                if (sobra > 0) aqui << QString("se desplaza %1 px a los costados").arg(sobra);
                aqui << encimados(f);
                if (!aqui.isEmpty()) fallas << nombre + en + ": " + aqui.join("; ");
            },
            true);
        ui::DescargarTodas();
        cerrarVentanas();
    }
    EXPECT_GT(abiertas, 160);
    EXPECT_TRUE(fallas.isEmpty()) << fallas.size() << " ventanas:\n" << qPrintable(fallas.join("\n"));
}

} // namespace

namespace {

// On a 1024x600 screen the invoice window shows its lines from the column Art on: Tab out of
// the customer box never scrolls the window sideways, so the next click lands where the user
// sees it.
TEST_F(Diseno, LaFacturaEn1024NoSeCorreAlSalirDelCliente)
{
    pantalla = QSize(1024, 600);
    abrirPrincipal(true);
    ASSERT_TRUE(area);
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_CUIT, Cli_Estado, Cli_Version, Cli_Empresa, Cli_Negro, "
        "Cli_CondiPago, Cli_Vendedor, Cli_TipoIva, Cli_Imputacion) VALUES (1201, 'Distribuidora Mayorista de Repuestos "
        "Automotores del Oeste SA', 'Distribuidora Mayorista de Repuestos Automotores del Oeste SA', '30-70912345-1', 1, 1, 1, "
        "0, 1, 1, 1, 1)");
    area->window()->activateWindow();
    QApplication::setActiveWindow(area->window());
    ui::Formulario* f = ui::Mostrar("frmFactu");
    ASSERT_TRUE(f);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    auto* cliente = requerir(f->findChild<QLineEdit*>("txtCliente"), "txtCliente");
    cliente->setFocus();
    cliente->setText("1201");
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, "\t");
    QCoreApplication::sendEvent(cliente, &tab);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_NE(QApplication::focusWidget(), cliente);
    EXPECT_EQ(anchoSobrante(f), 0);
    for (QWidget* p = f->parentWidget(); p; p = p->parentWidget())
        if (auto* sa = qobject_cast<QScrollArea*>(p)) EXPECT_EQ(sa->horizontalScrollBar()->value(), 0);
    // the lines' first column, whole in the area
    auto* grilla = requerir(f->findChild<QTableView*>(), "la grilla");
    const QPoint enArea = grilla->viewport()->mapTo(area->viewport(), QPoint(0, 0));
    EXPECT_GE(enArea.x(), 0);
    EXPECT_LE(enArea.x() + grilla->columnWidth(0), area->viewport()->width());
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << qPrintable(dialogos.mensajes().join("\n"));
}

} // namespace
