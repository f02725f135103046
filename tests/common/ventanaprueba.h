#pragma once
// What the window tests share: a fixture that counts the program's ends instead of ending,
// closes every window (main window included) before the database goes away, and control
// lookups by name.
#include "common/bdprueba.h"
#include "platform/ui/formulario.h"
#include "platform/ui/grilla.h"
#include "shell/globales.h"
#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <stdexcept>
#include <string>

namespace prueba {

// A window or control a test needs and cannot find ends that test there (Google Test reports
// the exception as the test's failure) instead of handing a null pointer to the next line.
template <class T>
T* requerir(T* p, const std::string& que)
{
    if (!p) throw std::runtime_error("no se encontró " + que);
    return p;
}

// A stand-in window registered under a name for the life of the object; the name's own
// window, if it has one, comes back afterwards. Without a factory the name has no window
// meanwhile.
class VentanaTemporal {
public:
    explicit VentanaTemporal(const QString& nombre, ui::Fabrica f = {}) : nombre_(nombre), previa_(ui::quitarVentana(nombre))
    {
        if (f) ui::registrarVentana(nombre, std::move(f));
    }
    ~VentanaTemporal()
    {
        ui::quitarVentana(nombre_);
        if (previa_) ui::registrarVentana(nombre_, std::move(previa_));
    }
    VentanaTemporal(const VentanaTemporal&) = delete;
    VentanaTemporal& operator=(const VentanaTemporal&) = delete;

private:
    QString nombre_;
    ui::Fabrica previa_;
};

// What a window was handed, as it took it when it loaded (-1: it noted nothing).
struct Entrega {
    int cliente = -1;
    QString nombre;
    int idDetalle = -1;
};
class EntregaAnotada {
public:
    virtual ~EntregaAnotada() = default;
    Entrega entrega;
};
// A window (a bare stand-in unless another is named) that notes the hand-over values as it
// loads: that is when a window takes them, since they are spent once it has loaded.
template <class V = ui::Formulario>
class Receptora : public V, public EntregaAnotada {
public:
    void Form_Load() override
    {
        entrega = {ClienteActual, NombreCliente, IdDetalleActual};
        V::Form_Load();
    }
};
inline Entrega entregaDe(ui::Formulario* f)
{
    auto* a = dynamic_cast<EntregaAnotada*>(f);
    return a ? a->entrega : Entrega{};
}

// What the user does at a pause of a run (the run yielding to the event loop): f runs from the
// event loop the first time listo() holds with no dialog up, as nothing behind a box can be
// clicked or typed into.
inline void alHaberPausa(QObject* contexto, std::function<bool()> listo, std::function<void()> f)
{
    auto* t = new QTimer(contexto);
    t->setInterval(0);
    QObject::connect(t, &QTimer::timeout, contexto, [t, listo = std::move(listo), f = std::move(f)] {
        if (ui::DialogosEnCurso() > 0 || !listo()) return;
        t->stop();
        t->deleteLater();
        f();
    });
    t->start();
}

// Closes every window a test left open, the main window included, and forgets the scripts
// and the session's user, before the test's database goes away.
inline void cerrarVentanas()
{
    ui::fijarGuionModal(nullptr);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "mdiMenu") { w->hide(); w->deleteLater(); }
    for (ui::Formulario* f : ui::VentanasCargadas()) { f->hide(); f->deleteLater(); }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui::fijarTerminar(nullptr);
    IdUsuario = 0;
}

class VentanaPrueba : public BdPrueba {
protected:
    void SetUp() override
    {
        BdPrueba::SetUp();
        ui::fijarTerminar([this](int) { ++terminado; });
    }
    void TearDown() override
    {
        cerrarVentanas();
        BdPrueba::TearDown();
    }

    // How many times the program was ended.
    int terminado = 0;

    ui::Formulario* abrir(const QString& nombre)
    {
        return requerir(ui::Mostrar(nombre), "la ventana " + nombre.toStdString());
    }

    template <class T>
    static T* de(QWidget* w, const char* nombre)
    {
        requerir(w, std::string("la ventana que contiene ") + nombre);
        return requerir(w->findChild<T*>(QString::fromLatin1(nombre)), std::string("el control ") + nombre);
    }
    static QPushButton* boton(QWidget* w, const char* n) { return de<QPushButton>(w, n); }
    static QLineEdit* caja(QWidget* w, const char* n) { return de<QLineEdit>(w, n); }
    static ui::Grilla* grilla(QWidget* w) { return de<ui::Grilla>(w, "grd1"); }

    // Browsing: Editar, Borrar and Agregar shown, Ok and Cancelar hidden, Volver enabled.
    static bool enConsulta(QWidget* w)
    {
        return !boton(w, "cmdAgregar")->isHidden() && !boton(w, "cmdEditar")->isHidden()
            && boton(w, "cmdOk")->isHidden() && boton(w, "cmdCancelar")->isHidden()
            && boton(w, "cmdVolver")->isEnabled() && grilla(w)->isEnabled();
    }
    static bool enEdicion(QWidget* w)
    {
        return boton(w, "cmdAgregar")->isHidden() && boton(w, "cmdEditar")->isHidden()
            && !boton(w, "cmdOk")->isHidden() && !boton(w, "cmdCancelar")->isHidden()
            && !boton(w, "cmdVolver")->isEnabled() && !grilla(w)->isEnabled();
    }
};

} // namespace prueba
