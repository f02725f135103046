#include "platform/ui/formulario.h"
#include "platform/ui/dialogos.h"
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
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

// Asks the window before its container closes.
class FiltroCierre : public QObject {
public:
    FiltroCierre(Formulario* f, QObject* parent) : QObject(parent), f_(f) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Close && f_) {
            if (!f_->puedeCerrar()) { e->ignore(); return true; }
        }
        return false;
    }
private:
    QPointer<Formulario> f_;
};

class DialogoModal : public QDialog {
public:
    DialogoModal(Formulario* f, QWidget* parent) : QDialog(parent), f_(f)
    {
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(f);
        setWindowTitle(f->windowTitle());
        setAttribute(Qt::WA_DeleteOnClose);
    }
    void reject() override { close(); }
protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (f_ && !f_->puedeCerrar()) { e->ignore(); return; }
        QDialog::closeEvent(e);
        done(0);
    }
private:
    QPointer<Formulario> f_;
};
} // namespace

Formulario::Formulario(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_DeleteOnClose); }

Formulario::~Formulario()
{
    for (auto it = instancias().begin(); it != instancias().end();)
        it = (it->second == this || it->second.isNull()) ? instancias().erase(it) : std::next(it);
    cargadas().removeAll(QPointer<Formulario>(this));
    cargadas().removeAll(QPointer<Formulario>());
}

QWidget* Formulario::marco() const
{
    QWidget* p = parentWidget();
    if (p && (qobject_cast<QMdiSubWindow*>(p) || qobject_cast<QDialog*>(p))) return p;
    return const_cast<Formulario*>(this);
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

void Formulario::cargar()
{
    if (cargado_) return;
    cargado_ = true;
    cargadas().append(this);
    Form_Load();
}

void Formulario::activar() { Form_Activate(); }

bool Formulario::puedeCerrar()
{
    if (descargado_) return true;
    if (!Form_QueryUnload()) return false;
    descargado_ = true;
    Form_Unload();
    return true;
}

bool Formulario::Unload()
{
    QPointer<Formulario> yo(this);
    QWidget* m = marco();
    if (m != this) {
        m->close();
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

void activarTrasModal(Formulario* abridor)
{
    // a window still loading (not shown yet) is not activated
    if (abridor) {
        if (abridor->marco()->isVisible()) abridor->activar();
        return;
    }
    if (mdi && mdi->activeSubWindow())
        if (auto* f = dynamic_cast<Formulario*>(mdi->activeSubWindow()->widget())) f->activar();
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
        QPointer<QDialog> d(dlg);
        QMetaObject::invokeMethod(dlg, [g, d] {
            if (g) g->activar();
            if (guionModal && g) {
                guionModal(g);
                if (d) d->close();
            }
        }, Qt::QueuedConnection);
        dlg->exec();
        activarTrasModal(ab);
        return;
    }
    if (mdi && modo != Modo::Separada) {
        QMdiSubWindow* sub = mdi->addSubWindow(f);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->installEventFilter(new FiltroCierre(f, sub));
        f->cargar();
        if (g.isNull()) return;
        sub->show();
        mdi->setActiveSubWindow(sub);
        return;
    }
    f->cargar();
    if (g.isNull()) return;
    f->show();
    f->raise();
    f->activateWindow();
    f->activar();
}

Formulario* Mostrar(const QString& nombre, Modo modo, Formulario* abridor)
{
    if (Formulario* f = Instancia(nombre)) {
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
        MsgBox("La ventana \"" + nombre + "\" todavía no está disponible en esta versión del sistema.", vbInformation);
        return nullptr;
    }
    instancias()[nombre] = f;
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
    QObject::connect(area, &QMdiArea::subWindowActivated, area, [](QMdiSubWindow* w) {
        // the same child again means the program regained focus: not an activation
        if (!w || w == ultimaActiva) return;
        ultimaActiva = w;
        if (auto* f = dynamic_cast<Formulario*>(w->widget())) f->activar();
    });
}

QMdiArea* areaMdi() { return mdi; }

QWidget* ventanaPrincipal() { return mdi ? mdi->window() : nullptr; }

namespace {
std::function<void(int)> terminar;
}

namespace {
class FiltroSeleccion : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn)
            if (auto* l = qobject_cast<QLineEdit*>(o)) QMetaObject::invokeMethod(l, &QLineEdit::selectAll, Qt::QueuedConnection);
        return false;
    }
};
} // namespace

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

void DoEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents, 50); }

void Formulario::closeEvent(QCloseEvent* e)
{
    if (marco() == this && !puedeCerrar()) { e->ignore(); return; }
    QWidget::closeEvent(e);
}

} // namespace ui
