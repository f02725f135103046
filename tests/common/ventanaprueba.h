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

namespace prueba {

class VentanaPrueba : public BdPrueba {
protected:
    void SetUp() override
    {
        BdPrueba::SetUp();
        ui::fijarTerminar([this](int) { ++terminado; });
    }
    void TearDown() override
    {
        ui::fijarGuionModal(nullptr);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "mdiMenu") { w->hide(); w->deleteLater(); }
        for (ui::Formulario* f : ui::VentanasCargadas()) { f->hide(); f->deleteLater(); }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::fijarTerminar(nullptr);
        IdUsuario = 0;
        BdPrueba::TearDown();
    }

    // How many times the program was ended.
    int terminado = 0;

    ui::Formulario* abrir(const QString& nombre)
    {
        ui::Formulario* f = ui::Mostrar(nombre);
        EXPECT_NE(f, nullptr) << nombre.toStdString();
        return f;
    }

    template <class T>
    static T* de(QWidget* w, const char* nombre)
    {
        T* c = w->findChild<T*>(QString::fromLatin1(nombre));
        EXPECT_NE(c, nullptr) << nombre;
        return c;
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
