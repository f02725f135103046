// The visits windows opened by a new office, before any visitor exists: the message names what
// is missing and where users are filled.
#include "common/ventanaprueba.h"
#include "shell/globales.h"

namespace {

class VisitasSinVisitantes : public prueba::VentanaPrueba {};

TEST_F(VisitasSinVisitantes, ElMensajeDiceQueFaltaYDondeCargarlo)
{
    // Each case pairs a window with the one user that should satisfy it. frmVisita needs a user
    // with User_SopoSeg 1, while frmVisita1 goes by code, and user 20 alone is enough although the
    // message lists 20,24.
    const struct Caso {
        const char* ventana;
        const char* visitante; // a user that makes the list non-empty
        const char* mensaje;
    } casos[] = {
        {"frmVisita", "INSERT INTO Usuarios (User_Id, User_Nombre, User_Activo, User_SopoSeg) VALUES (7, 'Marta', 1, 1)",
         "Error al cargar Visitantes: no hay usuarios activos del área Soporte Seguros. Cárguelos en Archivos / Configuración / Usuarios"},
        {"frmVisita1", "INSERT INTO Usuarios (User_Id, User_Nombre, User_Activo) VALUES (20, 'Visitador', 1)",
         "Error al cargar Visitantes: no hay usuarios con los códigos 20,24 que indica qel.ini en [Visitas] Visitantes. "
         "Escriba allí los códigos de los usuarios que visitan (se ven en Archivos / Configuración / Usuarios) y vuelva a "
         "iniciar el programa"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ventana);
        // Also removes the user the previous case inserted, so both windows start with an empty
        // table.
        sql("DELETE FROM Usuarios");
        dialogos.limpiar();
        abrir(c.ventana);
        // The list is searched for a whole message, so a change to any word of the text fails
        // here.
        EXPECT_TRUE(dialogos.mensajes().contains(QString::fromUtf8(c.mensaje))) << dialogos.mensajes().join(" | ").toStdString();
        ui::DescargarTodas();
        // Deferred deletions wait for an event loop, so they are run by hand before the window is
        // opened again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        sql(c.visitante);
        // Drops the message of the first opening, otherwise the loop below would find it.
        dialogos.limpiar();
        abrir(c.ventana);
        for (const QString& m : dialogos.mensajes()) EXPECT_FALSE(m.startsWith("Error al cargar Visitantes")) << m.toStdString();
        ui::DescargarTodas();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
