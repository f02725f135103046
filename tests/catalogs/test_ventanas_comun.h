#pragma once
// What the catalog window tests share: a fixture that closes every window before the
// database goes away, and control lookups by name.
#include "common/bdprueba.h"
#include "platform/ui/formulario.h"
#include "platform/ui/grilla.h"
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace prueba {

class VentanaPrueba : public BdPrueba {
protected:
    void TearDown() override
    {
        ui::DescargarTodas();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BdPrueba::TearDown();
    }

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
