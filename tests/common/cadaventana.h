#pragma once
// Checks over every window of the program: each registered window opened, one at a time, in
// the program's own main window at 1366x768, the usual screen (or the size a test gives).
#include "common/ventanaprueba.h"
#include "shell/mdiMenu.h"
#include <QApplication>
#include <QMdiArea>
#include <QPointer>
#include <functional>

namespace prueba {

class CadaVentanaPrueba : public VentanaPrueba {
protected:
    // Hands each window that opened and stays shown to the check; modal questions on the way
    // take their default answers. With catalogos, the rows an office fills first are there, so
    // that the windows needing them open too; the customer record opens empty to add one.
    // The rows an office fills first, and the main window at 1366x768 with no window open.
    void abrirPrincipal(bool catalogos)
    {
        if (catalogos && !catalogosPuestos)
            for (const char* fila : {"INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (1, 'Oficina Central')",
                                     "INSERT INTO Despacho (Desp_Id, Desp_Desc) VALUES (1, 'Retira en oficina')",
                                     "INSERT INTO Zonas (Zona_Id, Zona_Desc) VALUES (1, 'Zona Norte')",
                                     "INSERT INTO Empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Servicios Contables SRL')",
                                     "INSERT INTO Usuarios (User_Id, User_Nombre, User_Activo) VALUES (20, 'Visitador', 1)"})
                sql(fila);
        catalogosPuestos = catalogosPuestos || catalogos;
        IdUsuario = 1;
        mdiMenu* m = mdiMenu::Abrir();
        ASSERT_TRUE(m);
        ui::DescargarTodas();
        m->showNormal();
        m->resize(pantalla);
        // the program in use, as when the user picks a window from its menu
        if (enUso) {
            m->activateWindow();
            QApplication::setActiveWindow(m);
        }
        QCoreApplication::processEvents();
        area = ui::areaMdi();
        ASSERT_TRUE(area);
    }

    void cadaVentana(const std::function<void(const QString&, ui::Formulario*)>& revisar, bool catalogos = false)
    {
        abrirPrincipal(catalogos);
        if (!area) return;
        int orden = 0;
        for (const QString& nombre : ui::ventanasRegistradas()) {
            if (orden++ % partes != parte) continue;
            // the login opens before the main window, on its own
            if (nombre == "frmLogin") continue;
            dialogos.limpiar();
            // the menu is used in the main window (a window of its own that closed leaves none active)
            if (enUso && !QApplication::activeWindow()) QApplication::setActiveWindow(area->window());
            ui::fijarGuionModal([](ui::Formulario*) {});
            QPointer<ui::Formulario> f =
                catalogos && nombre == "frmDCliente" ? ui::MostrarConTag(nombre, "Agregar") : ui::Mostrar(nombre);
            // where the window stands as the program hands it over, before any event of its own
            mostrada = f ? QRect(f->marco()->pos(), f->marco()->size()) : QRect();
            if (f) QCoreApplication::processEvents();
            if (f) ++abiertas;
            // the window may close itself on loading
            if (f && f->isVisible()) revisar(nombre, f);
            ui::fijarGuionModal(nullptr);
            if (f) ui::DescargarTodas();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    int abiertas = 0;
    QMdiArea* area = nullptr;
    // The main window's size: the smallest screen the office uses.
    QSize pantalla{1366, 768};
    // The open window's frame (place and size) right after it was shown.
    QRect mostrada;
    // The first rows are in (a second pass over the windows finds them there).
    bool catalogosPuestos = false;
    // Only every partes-th window, from the parte-th on: a check that opens each window many
    // times runs as several tests, each over a share of the windows.
    int parte = 0, partes = 1;
    // The main window is the active one while the windows open, as for a user at the keyboard.
    bool enUso = false;
};

} // namespace prueba
