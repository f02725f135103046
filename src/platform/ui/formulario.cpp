#include "platform/ui/formulario.h"
#include "platform/ui/anchocolumnas.h"
#include "platform/ui/cajafecha.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/temporizador.h"
#include "platform/db/conexion.h"
#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QCloseEvent>
#include <QDateEdit>
#include <QPushButton>
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeySequence>
#include <QDialog>
#include <QEventLoop>
#include <QFormLayout>
#include <QGridLayout>
#include <QPainter>
#include <QPixmap>
#include <QWindow>
#include <algorithm>
#include <tuple>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QCursor>
#include <QAbstractItemView>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QMdiArea>
#include <QTimer>
#include <QTextDocument>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QVBoxLayout>
#include <map>

namespace ui {

namespace {
std::map<QString, Fabrica>& fabricas() { static std::map<QString, Fabrica> f; return f; }
std::map<QString, QPointer<Formulario>>& instancias() { static std::map<QString, QPointer<Formulario>> i; return i; }
QList<QPointer<Formulario>>& cargadas() { static QList<QPointer<Formulario>> l; return l; }
QPointer<QMdiArea> mdi;
QPointer<QMdiSubWindow> ultimaActiva;

// Gives the window in use its focus back when it falls out of it.
void vigilarFoco();

// Set on a window that agreed to close or is being destroyed.
const char* const kCerrando = "qelCerrando";
// Set on a window of its own whose controls scroll inside it.
const char* const kDesplaza = "qelDesplaza";

// A box that is only read shows the window's colour behind its text, not the white of one that
// is typed in; the colour it had comes back when it opens again.
void pintarSoloLectura(QLineEdit* caja)
{
    const char* const previo = "qelFondoEditable";
    const QPalette::ColorGroup grupos[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};
    QPalette p = caja->palette();
    if (caja->isReadOnly()) {
        if (!caja->property(previo).isValid()) {
            QVariantList fondos;
            for (auto g : grupos) fondos << p.color(g, QPalette::Base);
            caja->setProperty(previo, fondos);
        }
        for (auto g : grupos) p.setColor(g, QPalette::Base, p.color(g, QPalette::Window));
    } else if (caja->property(previo).isValid()) {
        const QVariantList fondos = caja->property(previo).toList();
        for (int i = 0; i < 3 && i < fondos.size(); ++i) p.setColor(grupos[i], QPalette::Base, fondos[i].value<QColor>());
        caja->setProperty(previo, QVariant());
    } else {
        return;
    }
    caja->setPalette(p);
}

// The focus events a window's controls get while it goes (hidden, its children deleted one by
// one) reach no handler of theirs: a leave check would run on a window half destroyed.
class FiltroFocoAlCerrar : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if (t == QEvent::ReadOnlyChange) {
            if (auto* caja = qobject_cast<QLineEdit*>(o)) pintarSoloLectura(caja);
            return false;
        }
        if (t != QEvent::FocusIn && t != QEvent::FocusOut && t != QEvent::FocusAboutToChange) return false;
        return o->isWidgetType() && Cerrando(static_cast<QWidget*>(o));
    }
};

// A button's Alt+letter presses it without the focus leaving the box: the box's leave check runs
// first, as for Enter; refused, nothing is pressed.
class FiltroAtajoBoton : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override;
};

// A grid keeps Tab and Shift+Tab for its cells: Ctrl+Tab and Ctrl+Shift+Tab leave it for the
// control after or before it, an open cell editor committing what it holds as it loses the focus.
class FiltroSalidaGrilla : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override;
};

void vigilarCierres()
{
    static bool puesto = false;
    if (puesto || !QCoreApplication::instance()) return;
    puesto = true;
    QCoreApplication::instance()->installEventFilter(new FiltroFocoAlCerrar(QCoreApplication::instance()));
    QCoreApplication::instance()->installEventFilter(new FiltroAtajoBoton(QCoreApplication::instance()));
    QCoreApplication::instance()->installEventFilter(new FiltroSalidaGrilla(QCoreApplication::instance()));
    vigilarFoco();
}

// Asks the window before its container closes.
class FiltroCierre : public QObject {
public:
    FiltroCierre(Formulario* f, QObject* parent) : QObject(parent), f_(f) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Close && f_) {
            QPointer<Formulario> f(f_);
            if (!f->confirmaCierre() || !f || !f->puedeCerrar()) { e->ignore(); return true; }
        }
        return false;
    }
private:
    QPointer<Formulario> f_;
};

// The frame the desktop draws around a window of its own: known once it is shown, else a
// title bar's and borders' worth.
QMargins marcoDeVentana(const QWidget* v)
{
    if (v->isVisible()) {
        const QRect g = v->geometry(), m = v->frameGeometry();
        if (m != g) return QMargins(g.left() - m.left(), g.top() - m.top(), m.right() - g.right(), m.bottom() - g.bottom());
    }
    return QMargins(4, 30, 4, 4);
}

// Where a window of its own may lie, its frame left out: the screen of the main window (else
// the primary screen) without its panels.
QRect espacioLibre(const QWidget* v)
{
    const QWidget* p = ventanaPrincipal();
    QScreen* s = p && p->screen() ? p->screen() : QGuiApplication::primaryScreen();
    if (!s) return {};
    return s->availableGeometry().marginsRemoved(marcoDeVentana(v));
}

bool dentroDe(const QRect& libre, const QSize& t) { return t.width() <= libre.width() && t.height() <= libre.height(); }

} // namespace

void UbicarEnPantalla(QWidget* v, const QSize& pide)
{
    const QRect libre = espacioLibre(v);
    if (libre.isEmpty()) { v->resize(pide); return; }   // no screen to measure
    v->resize(pide.boundedTo(libre.size()));
    const QWidget* p = ventanaPrincipal();
    const QRect sobre = p && p != v && p->isVisible() ? p->geometry() : libre;
    QPoint esquina = sobre.center() - QPoint(v->width() / 2, v->height() / 2);
    esquina.setX(std::max(libre.left(), std::min(esquina.x(), libre.right() + 1 - v->width())));
    esquina.setY(std::max(libre.top(), std::min(esquina.y(), libre.bottom() + 1 - v->height())));
    const QMargins m = marcoDeVentana(v);
    // a window's position is its frame's
    v->move(esquina - QPoint(m.left(), m.top()));
}

namespace {

// A window of its own on the desktop never reaches past the screen: as large as it asks while
// that fits, smaller where its controls allow, and moved wholly onto the screen. Where it
// placed itself on loading stays, when it is on the screen.
void caberEnPantalla(QWidget* v)
{
    const QRect libre = espacioLibre(v);
    if (libre.isEmpty()) return;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QSize pide = (v->testAttribute(Qt::WA_Resized) ? v->size() : v->sizeHint()).expandedTo(v->minimumSizeHint());
    const QMargins m = marcoDeVentana(v);
    const QRect enPantalla = libre.marginsAdded(m);
    if (dentroDe(libre, pide) && (!v->testAttribute(Qt::WA_Moved) || enPantalla.contains(QRect(v->pos(), pide.grownBy(m))))) {
        v->resize(pide);
        return;
    }
    if (!dentroDe(libre, v->minimumSizeHint()) && v->layout() && !v->property(kDesplaza).toBool()) {
        // its controls cannot be that small: they move, with their layout, into a part that
        // scrolls inside the window (before it is first shown, so none shows or hides by it)
        auto* contenido = new QWidget;
        contenido->setLayout(v->layout());
        auto* sa = new QScrollArea;
        sa->setFrameShape(QFrame::NoFrame);
        sa->setWidgetResizable(true);
        sa->setWidget(contenido);
        auto* l = new QVBoxLayout(v);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(sa);
        v->setProperty(kDesplaza, true);
        l->activate();
    }
    UbicarEnPantalla(v, pide);
}

class DialogoModal : public QDialog {
public:
    DialogoModal(Formulario* f, QWidget* parent)
        // a modal window is neither minimised nor maximised: the desktop is told so in as many
        // words, also for the first start's window, which has no main window to belong to
        : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowCloseButtonHint),
          f_(f)
    {
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(f);
        setWindowTitle(f->windowTitle());
        setAttribute(Qt::WA_DeleteOnClose);
    }
    void reject() override { close(); }
    // As large as the window asks, within the screen; a window that cannot be that small
    // scrolls inside the dialog.
    void caber()
    {
        if (!f_) return;
        const QRect libre = espacioLibre(this);
        if (libre.isEmpty()) return;
        TamanoAntesDeMostrar(this, f_);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // the size its lists gave it, when larger
        const QSize pide = sizeHint().expandedTo(testAttribute(Qt::WA_Resized) ? size() : QSize())
                               .expandedTo(minimumSizeHint()).expandedTo(f_->minimumSize());
        if (!dentroDe(libre, pide) && !qobject_cast<QScrollArea*>(layout()->itemAt(0)->widget())) {
            auto* sa = new QScrollArea(this);
            sa->setFrameShape(QFrame::NoFrame);
            sa->setWidgetResizable(true);
            layout()->removeWidget(f_);
            layout()->addWidget(sa);
            sa->setWidget(f_);
            // the least size the window had, laid out unseen, is the scroll area's now
            layout()->activate();
        }
        UbicarEnPantalla(this, pide);
    }
protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (f_ && (!f_->confirmaCierre() || (f_ && !f_->puedeCerrar()))) { e->ignore(); return; }
        QDialog::closeEvent(e);
        done(0);
    }
private:
    QPointer<Formulario> f_;
};
} // namespace

Formulario::Formulario(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    vigilarCierres();
}

Formulario::~Formulario()
{
    // the window's own part is gone: its children are deleted next, and lose the focus as they go
    setProperty(kCerrando, true);
    for (auto it = instancias().begin(); it != instancias().end();)
        it = (it->second == this || it->second.isNull()) ? instancias().erase(it) : std::next(it);
    cargadas().removeAll(QPointer<Formulario>(this));
    cargadas().removeAll(QPointer<Formulario>());
}

QWidget* Formulario::marco() const
{
    QWidget* p = parentWidget();
    if (p && (qobject_cast<QMdiSubWindow*>(p) || qobject_cast<QDialog*>(p))) return p;
    // a window larger than its room scrolls inside its frame: frame, scroll area, viewport
    if (p && p->parentWidget())
        if (auto* sa = qobject_cast<QScrollArea*>(p->parentWidget()); sa && sa->widget() == this) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(sa->parentWidget())) return sub;
            if (auto* d = qobject_cast<QDialog*>(sa->parentWidget())) return d;
        }
    return const_cast<Formulario*>(this);
}

Formulario* FormularioDe(QMdiSubWindow* sub)
{
    if (!sub) return nullptr;
    if (auto* sa = qobject_cast<QScrollArea*>(sub->widget())) return dynamic_cast<Formulario*>(sa->widget());
    return dynamic_cast<Formulario*>(sub->widget());
}

bool Formulario::minimizado() const { return marco()->isMinimized(); }
void Formulario::restaurar() { if (marco()->isMinimized() || marco()->isMaximized()) marco()->showNormal(); }

void Formulario::centrar()
{
    QWidget* m = marco();
    QWidget* padre = ventanaPrincipal();
    QRect r = padre ? padre->geometry() : (QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry() : QRect());
    if (qobject_cast<QMdiSubWindow*>(m) && mdi) r = mdi->viewport()->rect();
    int x = (r.width() - m->width()) / 2 + (qobject_cast<QMdiSubWindow*>(m) ? 0 : r.left());
    int y = (r.height() - m->height()) / 2 + (qobject_cast<QMdiSubWindow*>(m) ? 0 : r.top());
    m->move(std::max(0, x), std::max(0, y - 27));
}

namespace {
std::function<void()>& trasAbrir()
{
    static std::function<void()> f;
    return f;
}
void avisarAbierta()
{
    if (trasAbrir()) trasAbrir()();
}
} // namespace

void fijarTrasAbrir(std::function<void()> f) { trasAbrir() = std::move(f); }

void Formulario::cargar()
{
    if (cargado_) return;
    cargado_ = true;
    cargadas().append(this);
    QPointer<Formulario> yo(this);
    Form_Load();
    if (yo && hayTagAlCargar_) { Tag = tagAlCargar_; hayTagAlCargar_ = false; }
    avisarAbierta();
    // the window's own controls are all in place once it has loaded
    if (yo && tabVisible_) OrdenarTabulacion(this);
}

void Formulario::activar() { Form_Activate(); }

bool Formulario::puedeCerrar()
{
    if (descargado_) return true;
    if (!Form_QueryUnload()) return false;
    descargado_ = true;
    setProperty(kCerrando, true);
    Form_Unload();
    return true;
}

bool Formulario::confirmaCierre()
{
    return cierrePropio_ || descargado_ || preguntaPropia_ || !HayTecleado(this)
        || MsgBox(QString::fromUtf8("¿Descarta los cambios?"), vbYesNo | vbQuestion | vbDefaultButton2) == vbYes;
}

bool Formulario::Unload()
{
    QPointer<Formulario> yo(this);
    QWidget* m = marco();
    if (m != this) {
        // its container's close asks the user nothing: the window closes itself
        cierrePropio_ = true;
        m->close();
        if (yo) cierrePropio_ = false;
        if (yo && !yo->descargado_) return false;
        return true;
    }
    if (!puedeCerrar()) return false;
    hide();
    deleteLater();
    return true;
}

bool registrarVentana(const QString& nombre, Fabrica f)
{
    fabricas()[nombre] = std::move(f);
    return true;
}

Fabrica quitarVentana(const QString& nombre)
{
    auto it = fabricas().find(nombre);
    if (it == fabricas().end()) return {};
    Fabrica f = std::move(it->second);
    fabricas().erase(it);
    return f;
}

bool existeVentana(const QString& nombre) { return fabricas().count(nombre) > 0; }

QStringList ventanasRegistradas()
{
    QStringList l;
    for (const auto& [n, f] : fabricas()) l << n;
    return l;
}

Formulario* crearVentana(const QString& nombre)
{
    auto it = fabricas().find(nombre);
    if (it == fabricas().end()) return nullptr;
    Formulario* f = it->second();
    if (f && f->objectName().isEmpty()) f->setObjectName(nombre);
    return f;
}

Formulario* Instancia(const QString& nombre)
{
    auto it = instancias().find(nombre);
    if (it == instancias().end() || it->second.isNull()) return nullptr;
    return it->second;
}

namespace {
std::function<void(Formulario*)> guionModal;

// A modal window closed: its opener (else the window that was in use, else the main window) is
// the active window again, with the keys in the control it had. The desktop would give the
// activation back by itself, but not always: a question shown over the modal window moves it
// there, and the modal window going right after can leave no window active at all.
void devolverActivacion(Formulario* abridor, QWidget* previa, QWidget* foco)
{
    QWidget* marco = abridor && !abridor->descargado() && abridor->marco()->isVisible() ? abridor->marco() : nullptr;
    QWidget* ventana = marco ? marco->window() : previa && previa->isVisible() ? previa : ventanaPrincipal();
    if (!ventana || !ventana->isVisible()) return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(marco); sub && mdi) mdi->setActiveSubWindow(sub);
    ventana->activateWindow();
    if (foco && foco->isVisible() && foco->isEnabled() && foco->window() == ventana && !Cerrando(foco)
        && (!marco || marco->isAncestorOf(foco)))
        foco->setFocus(Qt::ActiveWindowFocusReason);
}

void activarTrasModal(Formulario* abridor)
{
    // a window still loading (not shown yet) is not activated
    if (abridor) {
        if (abridor->marco()->isVisible()) abridor->activar();
        return;
    }
    if (mdi && mdi->activeSubWindow())
        if (auto* f = FormularioDe(mdi->activeSubWindow())) f->activar();
}
} // namespace

void fijarGuionModal(std::function<void(Formulario*)> guion) { guionModal = std::move(guion); }

void MostrarVentana(Formulario* f, Modo modo, Formulario* abridor)
{
    QPointer<Formulario> g(f);
    if (modo == Modo::Modal) {
        QPointer<Formulario> ab(abridor);
        auto* dlg = new DialogoModal(f, ventanaPrincipal());
        f->setModal_(true);
        f->cargar();
        if (g.isNull()) { dlg->deleteLater(); activarTrasModal(ab); return; }
        dlg->setWindowTitle(f->windowTitle());
        QObject::connect(f, &QWidget::windowTitleChanged, dlg, &QWidget::setWindowTitle);
        // a dialog would make its first button the default one: Enter presses the button the
        // window marks, or its Ok, as in a child window
        for (QPushButton* b : f->findChildren<QPushButton*>())
            if (!b->isDefault()) b->setAutoDefault(false);
        QPointer<QDialog> d(dlg);
        QMetaObject::invokeMethod(dlg, [g, d] {
            if (g) g->activar();
            if (g) g->enfocarPrimero();
            if (guionModal && g) {
                guionModal(g);
                // the script is done: the program closes the window, typed work or not (one
                // that left its dialog to stay loaded is left as it is)
                if (g && d && !g->descargado() && g->window() == d) g->Unload();
                if (d) d->close();
            }
        }, Qt::QueuedConnection);
        dlg->caber();
        // the window in use as it opened, and its control that had the keys
        QPointer<QWidget> previa = QApplication::activeWindow();
        QPointer<QWidget> foco = QApplication::focusWidget();
        FijarTamano(f);
        dlg->exec();
        devolverActivacion(ab, previa, foco);
        activarTrasModal(ab);
        return;
    }
    if (mdi && modo != Modo::Separada && !f->ventanaPropia()) {
        Qt::WindowFlags marcos;
        if (f->sinMaximizar())
            marcos = Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                | Qt::WindowCloseButtonHint;
        QMdiSubWindow* sub = mdi->addSubWindow(f, marcos);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->installEventFilter(new FiltroCierre(f, sub));
        f->cargar();
        if (g.isNull()) return;
        sub->show();
        // shown but not painted yet: the lists filled on loading give the window its size
        if (g && !g->descargado()) TamanoPorGrillas(f);
        DentroDelArea(sub);
        mdi->setActiveSubWindow(sub);
        // and what its activation filled
        if (g && !g->descargado()) {
            TamanoPorGrillas(f);
            DentroDelArea(sub);
            FijarTamano(f);
        }
        if (g) g->enfocarPrimero();
        return;
    }
    // owned by the main window: it stays above it and goes with it
    if (f->ventanaPropia() && ventanaPrincipal() && !f->parentWidget()) {
        Qt::WindowFlags marcos = Qt::Window;
        if (f->sinMaximizar())
            marcos |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
        f->setParent(ventanaPrincipal(), marcos);
    }
    f->cargar();
    if (g.isNull()) return;
    if (f->isWindow()) TamanoAntesDeMostrar(f, f);
    // the login keeps itself on the screen, its own way
    if (f->isWindow() && f->ventanaPropia()) caberEnPantalla(f);
    f->show();
    f->raise();
    f->activateWindow();
    if (g) FijarTamano(f);
    f->activar();
    if (g) g->enfocarPrimero();
}

static Formulario* mostrarNombre(const QString& nombre, Modo modo, Formulario* abridor, const QString* tag);

void DentroDelArea(QMdiSubWindow* sub)
{
    if (!sub || !mdi) return;
    const QSize area = mdi->viewport()->size();
    if (area.isEmpty()) return;
    Formulario* f = FormularioDe(sub);
    // as large as the window asks, never smaller than its controls need (lists filled on
    // loading included), and the area allows
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QSize pide = sub->size().expandedTo(sub->minimumSizeHint());
    sub->resize(pide.boundedTo(area));
    const bool grande = pide.width() > area.width() || pide.height() > area.height();
    if (f && (grande || sub->width() > area.width() || sub->height() > area.height()) && !qobject_cast<QScrollArea*>(sub->widget())) {
        // the window cannot be that small: it scrolls inside its frame
        auto* sa = new QScrollArea;
        sa->setFrameShape(QFrame::NoFrame);
        sa->setWidgetResizable(true);
        // the frame's title bar shows the caption of the widget it holds: the window's
        sa->setWindowTitle(f->windowTitle());
        QObject::connect(f, &QWidget::windowTitleChanged, sa, &QWidget::setWindowTitle);
        sub->setWidget(sa);
        sa->setWidget(f);
        // shown now, so that its controls can take the focus as it opens
        if (sub->isVisible()) {
            sa->show();
            f->show();
        }
        sub->resize(area);
    }
    // wholly inside, the title bar first
    const int x = std::max(0, std::min(sub->x(), area.width() - sub->width()));
    const int y = std::max(0, std::min(sub->y(), area.height() - sub->height()));
    if (x != sub->x() || y != sub->y()) sub->move(x, y);
}

Formulario* MostrarConTag(const QString& nombre, const QString& tag, Modo modo, Formulario* abridor)
{
    if (Formulario* f = Instancia(nombre)) {
        if (!f->esModal()) f->Tag = tag;
        return Mostrar(nombre, modo, abridor);
    }
    return mostrarNombre(nombre, modo, abridor, &tag);
}

Formulario* Mostrar(const QString& nombre, Modo modo, Formulario* abridor) { return mostrarNombre(nombre, modo, abridor, nullptr); }

static Formulario* mostrarNombre(const QString& nombre, Modo modo, Formulario* abridor, const QString* tag)
{
    if (Formulario* f = Instancia(nombre)) {
        if (!f->esModal()) f->Form_Entregar();
        avisarAbierta();
        if (f->esModal()) return f;
        if (modo == Modo::Modeless) f->restaurar();
        QWidget* m = f->marco();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(m); sub && mdi) mdi->setActiveSubWindow(sub);
        m->show();
        m->raise();
        m->activateWindow();
        return f;
    }
    Formulario* f = crearVentana(nombre);
    if (!f) {
        avisarAbierta();
        MsgBox("La ventana \"" + nombre + "\" todavía no está disponible en esta versión del sistema.", vbInformation);
        return nullptr;
    }
    instancias()[nombre] = f;
    if (tag) f->setTagAlCargar(*tag);
    QPointer<Formulario> g(f);
    if (modo == Modo::Modeless) QApplication::setOverrideCursor(Qt::WaitCursor);
    MostrarVentana(f, modo, abridor);
    if (modo == Modo::Modeless) QApplication::restoreOverrideCursor();
    if (modo == Modo::Modal) return nullptr;
    return g;
}

QList<Formulario*> VentanasCargadas()
{
    QList<Formulario*> l;
    for (const auto& p : cargadas()) if (p) l << p.data();
    return l;
}

bool DescargarTodas()
{
    for (Formulario* f : VentanasCargadas()) {
        QPointer<Formulario> g(f);
        if (g && !g->Unload()) return false;
    }
    return true;
}

void fijarAreaMdi(QMdiArea* area)
{
    mdi = area;
    ultimaActiva = nullptr;
    if (!area) return;
    // a child that closes gives the activation back to the one in use before it, not to the
    // one opened first (the area picks the next child in the order it keeps)
    area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    QObject::connect(area, &QMdiArea::subWindowActivated, area, [](QMdiSubWindow* w) {
        // the same child again means the program regained focus: not an activation
        if (!w || w == ultimaActiva) return;
        ultimaActiva = w;
        if (auto* f = FormularioDe(w)) f->activar();
    });
}

QMdiArea* areaMdi() { return mdi; }

QWidget* ventanaPrincipal() { return mdi ? mdi->window() : nullptr; }

namespace {
// A control the user can type or press in: shown, open and reached by Tab (a locked box is
// only read).
bool tomaEntrada(const QWidget* w)
{
    if (!w || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) return false;
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return !e->isReadOnly();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) return !t->isReadOnly();
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return !t->isReadOnly();
    return true;
}

// What holds the keys of the window: one of its controls, not its frame, the scroll area
// around it or the main window.
bool focoEnControl(const QWidget* f, const QWidget* w)
{
    return w && f->isAncestorOf(w) && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}

// The window whose frame is the one in use: the active child of the area, or a window of its own
// (a dialog included) that is active.
Formulario* formularioActivo()
{
    QWidget* activa = QApplication::activeWindow();
    if (!activa) return nullptr;
    if (mdi && activa == mdi->window()) {
        Formulario* f = FormularioDe(mdi->activeSubWindow());
        return f && !f->descargado() && !f->marco()->isMinimized() ? f : nullptr;
    }
    for (Formulario* f : VentanasCargadas())
        if (!f->descargado() && f->window() == activa && !qobject_cast<QMdiSubWindow*>(f->marco()))
            return f;
    return nullptr;
}

// The focus fell out of the window in use (its control was locked or hidden, or nothing took
// it): keys would reach no control of it, Esc and Ctrl+F4 included.
void recuperarFoco()
{
    Formulario* f = formularioActivo();
    if (!f || Cerrando(f) || !f->isVisible()) return;
    QWidget* foco = QApplication::focusWidget();
    if (foco && (foco == f || f->isAncestorOf(foco))) return;
    // the focus is in another window of its own (a message, a picker): not lost
    if (foco && !(foco == f->marco() || foco->isAncestorOf(f) || foco == f->window())) return;
    f->enfocarPrimero();
}

void vigilarFoco()
{
    static bool puesto = false;
    if (puesto || !qApp) return;
    puesto = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget*) {
        QTimer::singleShot(0, qApp, [] { recuperarFoco(); });
    });
}
} // namespace

namespace {
// A box the user types in: a text box, a number or date box, a list that picks by the letters
// typed.
bool esCaja(const QWidget* w)
{
    if (qobject_cast<const QComboBox*>(w)) return true;
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(w)) return !s->isReadOnly();
    // the text part of a combo or a date box is typed through that box
    if (qobject_cast<const QComboBox*>(w->parentWidget()) || qobject_cast<const QAbstractSpinBox*>(w->parentWidget())) return false;
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}
} // namespace

QWidget* PrimerControl(QWidget* ventana)
{
    if (!ventana) return nullptr;
    // what is typed as the window opens lands in a box
    for (QWidget* w = ventana->nextInFocusChain(); w && w != ventana; w = w->nextInFocusChain())
        if (ventana->isAncestorOf(w) && tomaEntrada(w) && esCaja(w)) return w;
    for (QWidget* w = ventana->nextInFocusChain(); w && w != ventana; w = w->nextInFocusChain())
        if (ventana->isAncestorOf(w) && tomaEntrada(w)) return w;
    // a window whose controls are all read-only: the first one that takes the focus at all
    for (QWidget* w = ventana->nextInFocusChain(); w && w != ventana; w = w->nextInFocusChain())
        if (focoEnControl(ventana, w) && (w->focusPolicy() & Qt::TabFocus)) return w;
    return nullptr;
}

void Formulario::enfocarPrimero()
{
    if (descargado_ || Cerrando(this) || !isVisible()) return;
    QWidget* m = marco();
    auto* sub = qobject_cast<QMdiSubWindow*>(m);
    const bool enUso = m->isActiveWindow() && (!sub || (sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub));
    // an inactive window keeps the control that takes the focus once it is activated
    if (focoEnControl(this, enUso ? QApplication::focusWidget() : focusWidget())) return;
    if (QWidget* w = PrimerControl(this)) w->setFocus(Qt::OtherFocusReason);
}

namespace {
std::function<void(int)> terminar;
}

namespace {
// Selects the box's text as it is entered. Entered by a click, the selection waits for the
// button's release: the press that gave the focus places the cursor and would take a selection
// made before it away (typing would then go beside the old text). A drag of that click selects
// what it covers, as anywhere else.
class FiltroSeleccion : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* l = qobject_cast<QLineEdit*>(o);
        if (!l) return false;
        switch (e->type()) {
        case QEvent::FocusIn:
            if (static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason) {
                // the click's press comes right after, in the same delivery; a focus given
                // otherwise by the mouse (a drop) has none
                esperaPulsado_ = true;
                QMetaObject::invokeMethod(this, [this] { esperaPulsado_ = false; }, Qt::QueuedConnection);
            } else if ((QApplication::mouseButtons() & Qt::LeftButton) && l->rect().contains(l->mapFromGlobal(QCursor::pos()))) {
                // a click into the box of a window that was not active: its press came first and
                // the focus follows with the window's activation
                porClic_ = true;
                arrastre_ = false;
                desde_ = QCursor::pos();
            } else {
                QMetaObject::invokeMethod(l, &QLineEdit::selectAll, Qt::QueuedConnection);
            }
            break;
        case QEvent::FocusOut:
            esperaPulsado_ = porClic_ = false;
            break;
        case QEvent::MouseButtonPress:
            porClic_ = esperaPulsado_ && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
            esperaPulsado_ = false;
            arrastre_ = false;
            desde_ = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
            break;
        case QEvent::MouseMove:
            if (porClic_ && (static_cast<QMouseEvent*>(e)->globalPosition().toPoint() - desde_).manhattanLength()
                                >= QApplication::startDragDistance())
                arrastre_ = true;
            break;
        case QEvent::MouseButtonRelease:
            if (porClic_ && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
                porClic_ = false;
                if (!arrastre_ && l->hasFocus()) l->selectAll();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool esperaPulsado_ = false; // the focus came by the mouse: its press is on its way
    bool porClic_ = false;       // the button that gave the focus is still down
    bool arrastre_ = false;      // that click moved far enough to select by itself
    QPoint desde_;
};
} // namespace

namespace {
void controlesEnOrden(QLayout* l, QList<QWidget*>& orden);

void controlEnOrden(QWidget* w, QList<QWidget*>& orden)
{
    if (!w || w->isWindow()) return;
    if (w->focusPolicy() & Qt::TabFocus) { orden << w; return; }
    if (w->layout()) { controlesEnOrden(w->layout(), orden); return; }
    // a container placed by hand: its children by position
    QList<QWidget*> hijos = w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    std::stable_sort(hijos.begin(), hijos.end(), [](QWidget* a, QWidget* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    for (QWidget* h : hijos) controlEnOrden(h, orden);
}

void itemEnOrden(QLayoutItem* it, QList<QWidget*>& orden)
{
    if (!it) return;
    if (QWidget* w = it->widget()) controlEnOrden(w, orden);
    else if (QLayout* l = it->layout()) controlesEnOrden(l, orden);
}

void controlesEnOrden(QLayout* l, QList<QWidget*>& orden)
{
    if (auto* f = qobject_cast<QFormLayout*>(l)) {
        for (int r = 0; r < f->rowCount(); ++r)
            for (auto rol : {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole})
                itemEnOrden(f->itemAt(r, rol), orden);
        return;
    }
    if (auto* g = qobject_cast<QGridLayout*>(l)) {
        QList<std::tuple<int, int, int>> celdas; // row, column, index
        for (int i = 0; i < g->count(); ++i) {
            int fila = 0, col = 0, rs = 0, cs = 0;
            g->getItemPosition(i, &fila, &col, &rs, &cs);
            // a column at the right edge beside several rows (the window's buttons) is read
            // once those rows are
            const bool alBorde = col > 0 && rs > 1 && col + cs == g->columnCount();
            celdas.append({alBorde ? fila + rs - 1 : fila, col, i});
        }
        std::stable_sort(celdas.begin(), celdas.end());
        for (const auto& [fila, col, i] : celdas) itemEnOrden(g->itemAt(i), orden);
        return;
    }
    auto* caja = qobject_cast<QBoxLayout*>(l);
    const bool alReves = caja && (caja->direction() == QBoxLayout::RightToLeft || caja->direction() == QBoxLayout::BottomToTop);
    const int n = l->count();
    for (int k = 0; k < n; ++k) itemEnOrden(l->itemAt(alReves ? n - 1 - k : k), orden);
}
} // namespace

void OrdenarTabulacion(QWidget* w)
{
    if (!w) return;
    QList<QWidget*> orden;
    if (w->layout()) controlesEnOrden(w->layout(), orden);
    else for (QWidget* h : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) controlEnOrden(h, orden);
    for (int i = 1; i < orden.size(); ++i) QWidget::setTabOrder(orden[i - 1], orden[i]);
}

QIcon IconoPrograma()
{
    QIcon icono;
    for (int lado : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap px(lado, lado);
        px.fill(Qt::transparent);
        QPainter p(&px);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(0.5, 0.5, lado - 1.0, lado - 1.0);
        QLinearGradient fondo(r.topLeft(), r.bottomLeft());
        fondo.setColorAt(0, QColor(0x2b, 0x6c, 0xb0));
        fondo.setColorAt(1, QColor(0x1a, 0x3f, 0x6b));
        p.setPen(Qt::NoPen);
        p.setBrush(fondo);
        p.drawRoundedRect(r, lado * 0.18, lado * 0.18);
        // a ledger line under the letter
        p.setBrush(QColor(0xf2, 0xb1, 0x34));
        p.drawRect(QRectF(lado * 0.2, lado * 0.8, lado * 0.6, std::max(1.0, lado * 0.07)));
        QFont letra;
        letra.setBold(true);
        letra.setPixelSize(std::max(8, int(lado * 0.62)));
        p.setFont(letra);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, -lado * 0.06, lado, lado * 0.92), Qt::AlignCenter, "Q");
        p.end();
        icono.addPixmap(px);
    }
    return icono;
}

void SeleccionarAlEntrar(QWidget* caja)
{
    if (caja) caja->installEventFilter(new FiltroSeleccion(caja));
}

void fijarTerminar(std::function<void(int)> f) { terminar = std::move(f); }

namespace {
int codigoFin = -1;
}

void TerminarPrograma(int codigo)
{
    if (terminar) { terminar(codigo); return; }
    codigoFin = codigo;
    // leaves every running event loop, the main one included
    QCoreApplication::exit(codigo);
}

bool ProgramaTerminado(int* codigo)
{
    if (codigo) *codigo = codigoFin;
    return codigoFin >= 0;
}

void DoEvents()
{
    // While one of this workstation's transactions is open or a turn is held only painting and
    // timers run: a click elsewhere would start a save that waits on those locks (on the same
    // thread: the program stops) or show a box while they are held.
    QCoreApplication::processEvents(bd::retieneAOtrosPuestos() ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents, 50);
}

void Formulario::closeEvent(QCloseEvent* e)
{
    // a window of its own is closed by the window system, which is no click: its close comes
    // while a fill holds the workstation's transaction or turn, and its questions wait for the end
    // (held under its native window, so that it takes the place of no step the window holds)
    if (marco() == this && windowHandle()
        && RetenerDuranteTransaccion(windowHandle(), [yo = QPointer<Formulario>(this)] { if (yo) yo->close(); })) {
        e->ignore();
        return;
    }
    if (marco() == this && (!confirmaCierre() || !puedeCerrar())) { e->ignore(); return; }
    QWidget::closeEvent(e);
}

namespace {
QString textoBoton(const QPushButton* b) { return b->text().remove('&').trimmed(); }

bool disponible(const QPushButton* b) { return b->isVisible() && b->isEnabled(); }

// Buttons of this window only: not those of a window placed inside it.
QList<QPushButton*> botonesPropios(QWidget* ventana)
{
    QList<QPushButton*> r;
    for (QPushButton* b : ventana->findChildren<QPushButton*>()) {
        QWidget* p = b->parentWidget();
        while (p && p != ventana && !dynamic_cast<Formulario*>(p)) p = p->parentWidget();
        if (p == ventana) r << b;
    }
    return r;
}

QPushButton* porTexto(const QList<QPushButton*>& botones, std::initializer_list<const char*> textos)
{
    for (const char* t : textos)
        for (QPushButton* b : botones)
            if (disponible(b) && textoBoton(b).compare(QString::fromUtf8(t), Qt::CaseInsensitive) == 0) return b;
    return nullptr;
}
} // namespace

namespace {
// The window that holds the control (the nearest one, for a window placed inside another).
QWidget* ventanaDe(QWidget* w)
{
    while (w && !dynamic_cast<Formulario*>(w)) w = w->parentWidget();
    return w;
}

// Stores what the window holds: while one shows, Enter presses no unmarked button.
bool guardaPendiente(const QList<QPushButton*>& botones)
{
    return porTexto(botones, {"Ok", "Aceptar", "Grabar", "Guardar", "Confirmar"}) != nullptr;
}
} // namespace

QPushButton* BotonPorDefecto(QWidget* ventana)
{
    if (!ventana) return nullptr;
    const QList<QPushButton*> botones = botonesPropios(ventana);
    for (QPushButton* b : botones)
        if (disponible(b) && b->isDefault()) return b;
    // a search stores nothing; while the window is adding or editing it is left alone
    if (guardaPendiente(botones)) return nullptr;
    return porTexto(botones, {"Buscar"});
}

namespace {
bool marcadoCancelar(const QPushButton* b) { return b->property("qelCancelar").toBool(); }
bool revisaSolo(const QPushButton* b) { return b->property("qelRevisaSolo").toBool(); }

// The captions of the buttons that leave a window without storing, in the order Esc takes them.
const std::initializer_list<const char*> kSalidas{"Cancelar", "Cancel", "Volver", "Salir", "Cerrar"};

QPushButton* deSalida(const QList<QPushButton*>& botones) { return porTexto(botones, kSalidas); }

// One of them (or one marked as cancel), whether or not it can be pressed now.
bool esDeSalida(const QPushButton* b)
{
    if (marcadoCancelar(b)) return true;
    for (const char* c : kSalidas)
        if (textoBoton(b).compare(QString::fromUtf8(c), Qt::CaseInsensitive) == 0) return true;
    return false;
}
} // namespace

QPushButton* BotonCancelar(QWidget* ventana)
{
    if (!ventana) return nullptr;
    const QList<QPushButton*> botones = botonesPropios(ventana);
    for (QPushButton* b : botones)
        if (disponible(b) && marcadoCancelar(b)) return b;
    return deSalida(botones);
}

void MarcarCancelar(QPushButton* b) { if (b) b->setProperty("qelCancelar", true); }
void MarcarRevisaSolo(QPushButton* b) { if (b) b->setProperty("qelRevisaSolo", true); }

bool Cerrando(const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (p->property(kCerrando).toBool()) return true;
    return false;
}

namespace {
// The focus being put back in a refused control: the control it leaves is not being left by
// the user (two refused controls would send it back and forth).
bool devolviendoFoco = false;

// One control's leave check: run by the focus leaving it and by Enter before a button.
class ChequeoSalida : public QObject {
public:
    ChequeoSalida(QWidget* c, std::function<bool()> f) : QObject(c), c_(c), f_(std::move(f)) { c->installEventFilter(this); }

    bool correr()
    {
        // the check's own message box, and the focus it gives back, leave nothing
        if (corriendo_ || !c_ || Cerrando(c_)) return true;
        corriendo_ = true;
        QPointer<ChequeoSalida> yo(this);
        const bool bien = f_();
        if (yo) corriendo_ = false;
        return bien;
    }

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::FocusOut) return false;
        const Qt::FocusReason razon = static_cast<QFocusEvent*>(e)->reason();
        // a message, a menu or a list of our own taking the focus is not leaving the control
        if (razon == Qt::PopupFocusReason || razon == Qt::ActiveWindowFocusReason || devolviendoFoco) return false;
        // a combo's own list, opened by the mouse, takes the focus for itself (with no popup
        // reason): the user is still choosing in the control, not leaving it
        if (QWidget* foco = QApplication::focusWidget(); foco && foco->window()->windowType() == Qt::Popup) return false;
        // the focus going to another window (one opened from the menu, a switch between
        // windows) is not leaving the control: taking it back would pull this window on top
        if (otraVentana(QApplication::focusWidget())) return false;
        if (!correr()) {
            QPointer<QWidget> w(c_);
            QTimer::singleShot(0, c_, [this, w] {
                if (!w || Cerrando(w) || otraVentana(QApplication::focusWidget())) return;
                devolviendoFoco = true;
                w->setFocus();
                devolviendoFoco = false;
            });
        }
        return false;
    }

private:
    bool otraVentana(QWidget* foco) const { return foco && c_ && ventanaDe(foco) != ventanaDe(c_); }

    QPointer<QWidget> c_;
    std::function<bool()> f_;
    bool corriendo_ = false;
};
} // namespace

namespace {
// The button of the window that holds the focus whose Alt letter the key is, when one alone has
// it: in the window in use its own letters win over the main menu's ("&Volver" over "&Ventana").
QAbstractButton* botonDeLetra(const QKeyEvent* k)
{
    const auto mods = k->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::AltModifier && mods != (Qt::AltModifier | Qt::ShiftModifier)) return nullptr;
    if (k->key() < Qt::Key_0 || k->key() > Qt::Key_Z) return nullptr;
    QWidget* ventana = ventanaDe(QApplication::focusWidget());
    // a window placed inside another shares its frame and its letters
    for (QWidget* p = ventana ? ventana->parentWidget() : nullptr; p && !p->isWindow(); p = p->parentWidget())
        if (dynamic_cast<Formulario*>(p)) ventana = p;
    if (!ventana || Cerrando(ventana)) return nullptr;
    const QKeySequence tecla(QKeyCombination(Qt::AltModifier, Qt::Key(k->key())));
    QAbstractButton* hallado = nullptr;
    for (QAbstractButton* b : ventana->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || !b->isEnabled() || QKeySequence::mnemonic(b->text()) != tecla) continue;
        // two of its own with one letter: the keyboard goes from one to the other, as ever
        if (hallado) return nullptr;
        hallado = b;
    }
    return hallado;
}
} // namespace

bool FiltroAtajoBoton::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // once per key: the event reaches the filter again on its way up to the parents
        if (o != QApplication::focusWidget()) return false;
        // the leave check below may show boxes that close or rebuild the window
        QPointer<QAbstractButton> b = botonDeLetra(k);
        if (!b) return false;
        if (e->type() == QEvent::ShortcutOverride) {
            // the key comes to the focused control instead of going to the menu
            e->accept();
            return true;
        }
        auto* pb = qobject_cast<QPushButton*>(b);
        QWidget* foco = QApplication::focusWidget();
        // leaving without keeping anything needs no check, nor a button that checks for itself
        const bool sinChequeo = pb && (esDeSalida(pb) || revisaSolo(pb));
        if (!sinChequeo && foco != b && !ChequearSalida(foco)) return true;
        if (!b || !b->isEnabled()) return true;
        if (b->focusPolicy() != Qt::NoFocus && !pb) b->setFocus(Qt::ShortcutFocusReason);
        b->animateClick();
        return true;
    }
    if (e->type() != QEvent::Shortcut || static_cast<QShortcutEvent*>(e)->isAmbiguous()) return false;
    auto* b = qobject_cast<QPushButton*>(o);
    QWidget* foco = QApplication::focusWidget();
    if (!b || !b->isEnabled() || !foco || foco == b || !ventanaDe(b) || ventanaDe(foco) != ventanaDe(b)) return false;
    // leaving without keeping anything needs no check
    if (marcadoCancelar(b) || deSalida({b}) || revisaSolo(b)) return false;
    return !ChequearSalida(foco);
}

namespace {
// The grid that keeps Tab for its cells and holds the control (the grid itself or a cell editor).
QAbstractItemView* grillaConTab(QWidget* foco)
{
    for (QWidget* w = foco; w && !w->isWindow(); w = w->parentWidget())
        if (auto* v = qobject_cast<QAbstractItemView*>(w)) return v->tabKeyNavigation() ? v : nullptr;
    return nullptr;
}

// The control that takes the focus after (or before) the grid in its window's Tab order.
QWidget* vecinoDeGrilla(QAbstractItemView* grilla, bool adelante)
{
    QWidget* ventana = ventanaDe(grilla);
    if (!ventana) ventana = grilla->window();
    for (QWidget* w = adelante ? grilla->nextInFocusChain() : grilla->previousInFocusChain(); w && w != grilla;
         w = adelante ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (grilla->isAncestorOf(w) || !ventana->isAncestorOf(w) || w->focusProxy()) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) return w;
    }
    return nullptr;
}
} // namespace

bool FiltroSalidaGrilla::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    const auto mods = k->modifiers() & ~Qt::KeypadModifier;
    if (!(mods & Qt::ControlModifier) || (mods & ~(Qt::ControlModifier | Qt::ShiftModifier))) return false;
    if (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab) return false;
    // once per key: the event reaches the filter again on its way up to the parents
    if (o != QApplication::focusWidget()) return false;
    QAbstractItemView* grilla = grillaConTab(QApplication::focusWidget());
    if (!grilla || Cerrando(grilla)) return false;
    // the key stays with the grid instead of switching between child windows: the main window's
    // area takes Ctrl+Tab for that through a filter of its own, which may have come later and so
    // be asked first; this one goes first again for the press that follows
    if (e->type() == QEvent::ShortcutOverride) {
        qApp->removeEventFilter(this);
        qApp->installEventFilter(this);
        e->accept();
        return true;
    }
    const bool adelante = k->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier);
    if (QWidget* w = vecinoDeGrilla(grilla, adelante)) w->setFocus(adelante ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void AlSalir(QWidget* control, std::function<bool()> chequeo)
{
    if (control && chequeo) new ChequeoSalida(control, std::move(chequeo));
}

bool ChequearSalida(QWidget* control)
{
    // the box a focused part belongs to (a combo's text, a date's editor) carries the check
    for (QWidget* w = control; w; w = w->parentWidget()) {
        // (a class without a meta-object of its own: qobject_cast would take any child)
        const QObjectList hijos = w->children();
        for (QObject* o : hijos) {
            auto* c = dynamic_cast<ChequeoSalida*>(o);
            if (!c) continue;
            QPointer<ChequeoSalida> p(c);
            if (!c->correr()) return false;
            if (!p) return true;
        }
        if (dynamic_cast<Formulario*>(w) || w->isWindow()) break;
    }
    return true;
}

bool HayTecleado(QWidget* ventana)
{
    if (!ventana) return false;
    auto propia = [ventana](QWidget* w) { return ventanaDe(w) == ventana; };
    auto abierta = [](QWidget* w) { return w->isVisible() && w->isEnabled(); };
    // a box the user typed in (setText clears the mark) whose text is still there
    for (QLineEdit* e : ventana->findChildren<QLineEdit*>())
        if (e->isModified() && !e->isReadOnly() && !e->text().trimmed().isEmpty() && abierta(e) && propia(e)) return true;
    for (QPlainTextEdit* e : ventana->findChildren<QPlainTextEdit*>())
        if (e->document()->isModified() && !e->isReadOnly() && !e->toPlainText().trimmed().isEmpty() && abierta(e) && propia(e)) return true;
    for (QTextEdit* e : ventana->findChildren<QTextEdit*>())
        if (e->document()->isModified() && !e->isReadOnly() && !e->toPlainText().trimmed().isEmpty() && abierta(e) && propia(e)) return true;
    return false;
}

void OlvidarTecleado(QWidget* ventana)
{
    if (!ventana) return;
    auto propia = [ventana](QWidget* w) { return ventanaDe(w) == ventana; };
    for (QLineEdit* e : ventana->findChildren<QLineEdit*>())
        if (propia(e)) e->setModified(false);
    for (QPlainTextEdit* e : ventana->findChildren<QPlainTextEdit*>())
        if (propia(e)) e->document()->setModified(false);
    for (QTextEdit* e : ventana->findChildren<QTextEdit*>())
        if (propia(e)) e->document()->setModified(false);
}

void AlPulsarEnter(QLineEdit* caja, std::function<void()> accion)
{
    caja->setProperty("qelEnterPropio", true);
    QObject::connect(caja, &QLineEdit::returnPressed, caja, std::move(accion));
}

void Formulario::keyPressEvent(QKeyEvent* e)
{
    const int tecla = e->key();
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if (tecla == Qt::Key_F4 && mods == Qt::ControlModifier && !esModal()) {
        if (confirmaCierre()) Unload();
        return;
    }
    if (mods != Qt::NoModifier) { QWidget::keyPressEvent(e); return; }
    // the control that had the focus in this window, whether or not the window is active
    QWidget* foco = focusWidget();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        // multi-line boxes and grids being typed into keep their Enter
        const bool propio = foco
            && (qobject_cast<QPlainTextEdit*>(foco) || qobject_cast<QTextEdit*>(foco) || foco->property("qelEnterPropio").toBool()
                || (qobject_cast<QAbstractItemView*>(foco)
                    && qobject_cast<QAbstractItemView*>(foco)->editTriggers() != QAbstractItemView::NoEditTriggers));
        if (!propio) {
            QPushButton* b = qobject_cast<QPushButton*>(foco);
            if (b && b->isEnabled()) { b->click(); return; }
            // the control is checked as leaving it would be; refused, the focus stays there and
            // nothing is pressed
            QPointer<Formulario> yo(this);
            if (foco && !ChequearSalida(foco)) return;
            if (!yo) return;
            if ((b = BotonPorDefecto(this))) { b->click(); return; }
        }
    } else if (tecla == Qt::Key_Escape) {
        // typed work goes only when the user says so
        auto descarta = [this] { return confirmaCierre(); };
        QPushButton* b = BotonCancelar(this);
        if (b && marcadoCancelar(b)) { b->click(); return; }
        if (b) {
            QPointer<QPushButton> pb(b);
            if (!descarta()) return;
            if (pb && disponible(pb)) pb->click();
            return;
        }
        // a dialog would close on Esc by itself, and ask again as it closes
        if (esModal()) {
            if (descarta()) Unload();
            return;
        }
        // a window with no button to leave by closes on Esc as a dialog does; one whose leave
        // button is locked (a run under way, a step to finish) stays, and one placed inside
        // another leaves Esc to it
        if (!esModal() && (qobject_cast<QMdiSubWindow*>(marco()) || isWindow())) {
            bool retenida = false;
            for (QPushButton* s : botonesPropios(this))
                if (esDeSalida(s) && s->testAttribute(Qt::WA_ForceDisabled)) retenida = true;
            if (retenida || !descarta()) return;
            Unload();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

int Pixeles(double twips, double dpi) { return qRound(twips * dpi / 1440.0); }

QDateEdit* CajaFecha(QWidget* padre, const char* nombre)
{
    auto* f = new EditorFecha(padre);
    f->setObjectName(QString::fromLatin1(nombre));
    f->setCalendarPopup(true);
    return f;
}

QPushButton* Boton(QWidget* padre, const char* nombre, const QString& texto)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    return b;
}

void LimitarCaracteres(QLineEdit* caja, int n)
{
    n = std::max(n, 0);
    caja->setProperty("largoCaracteres", n);
    // n characters never take more than 2n units; the cut below keeps whole characters
    caja->setMaxLength(std::max(2 * n, 1));
    QObject::connect(caja, &QLineEdit::textEdited, caja, [caja, n](const QString& t) {
        if (bd::caracteres(t) <= n) return;
        // what was just typed or pasted ends at the cursor: its tail goes, as with maxLength
        QString r = t;
        int cursor = std::min<int>(caja->cursorPosition(), int(r.size()));
        while (bd::caracteres(r) > n && cursor > 0) {
            const int k = cursor >= 2 && r[cursor - 1].isLowSurrogate() && r[cursor - 2].isHighSurrogate() ? 2 : 1;
            r.remove(cursor - k, k);
            cursor -= k;
        }
        r = bd::primeros(r, n);
        caja->setText(r);
        caja->setCursorPosition(std::min<int>(cursor, int(r.size())));
    });
}

int LargoCaracteres(const QLineEdit* caja) { return caja->property("largoCaracteres").toInt(); }

} // namespace ui
