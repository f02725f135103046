// The companies and the database settings open for the administrators only, by any road: the
// menu, its tool handler called directly, or the window registry. The login's own road to the
// settings, before a session starts, needs no rights.
#include "common/bdprueba.h"
#include "platform/ui/formulario.h"
#include "shell/globales.h"
#include "shell/mdiMenu.h"
#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QPointer>

namespace test_derechos_ventanas_ {

class DerechosVentanas : public prueba::BdPrueba {
protected:
    void SetUp() override
    {
        BdPrueba::SetUp();
        ui::fijarTerminar([](int) {});
        ui::fijarGuionModal([this](ui::Formulario* f) { modales << f->objectName(); });
    }
    void TearDown() override
    {
        ui::fijarGuionModal(nullptr);
        cerrarMenu();
        ui::fijarTerminar(nullptr);
        IdUsuario = 0;
        BdPrueba::TearDown();
    }
    void abrir(int id)
    {
        cerrarMenu();
        IdUsuario = id;
        menu_ = mdiMenu::Abrir();
        ASSERT_TRUE(menu_);
    }
    void cerrarMenu()
    {
        ui::DescargarTodas();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete menu_.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // every road to both windows
    void intentar()
    {
        menu_->Herramienta("ID_Empresas")->trigger();
        menu_->Herramienta("ID_BasedeDatos")->trigger();
        menu_->TB_ToolClick("ID_Empresas");
        menu_->TB_ToolClick("ID_BasedeDatos");
        ui::Mostrar("frmEmpresa", ui::Modo::ModelessDirecto);
        ui::Mostrar("frmConfiguracion", ui::Modo::Modal);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QPointer<mdiMenu> menu_;
    QStringList modales;
};

TEST_F(DerechosVentanas, EmpresasYBaseDeDatosSoloParaAdministradores)
{
    sql("INSERT INTO Usuarios (User_Id, User_Nombre, User_Pwd, User_Tipo, User_Fac, User_Cob, User_Activo) "
        "VALUES (2, 'ana', '', 1, 1, 1, 1), (7, 'beto', '', 2, 1, 1, 1)");
    abrir(7);
    EXPECT_FALSE(menu_->Herramienta("ID_Empresas")->isEnabled());
    intentar();
    EXPECT_EQ(ui::Instancia("frmEmpresa"), nullptr);
    EXPECT_TRUE(menu_->Area()->subWindowList().isEmpty());
    EXPECT_TRUE(ui::VentanasCargadas().isEmpty());
    EXPECT_TRUE(modales.isEmpty()) << modales.join(" ").toStdString();
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();

    // an administrator: the companies once (the roads bring the open one forward), the settings by each road
    abrir(2);
    intentar();
    ui::Formulario* empresas = ui::Instancia("frmEmpresa");
    ASSERT_NE(empresas, nullptr);
    EXPECT_TRUE(empresas->isVisible());
    EXPECT_EQ(ui::VentanasCargadas().size(), 1);
    EXPECT_EQ(modales, QStringList(3, "frmConfiguracion"));

    // the login's road, with no session: whoever was chosen in the list
    cerrarMenu();
    modales.clear();
    IdUsuario = 7;
    ui::Mostrar("frmConfiguracion", ui::Modo::Modal);
    EXPECT_EQ(modales, QStringList{"frmConfiguracion"});
}

} // namespace test_derechos_ventanas_
