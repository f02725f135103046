// The shell's windows as a new user meets them: the main window maximised, the answer for a
// menu entry not built yet, the provinces a new database starts with, the program's icon.
#include "common/ventanaprueba.h"
#include "platform/ui/dialogos.h"
#include "shell/MenuPrincipal.h"
#include "shell/frmEmpresa.h"
#include "shell/mdiMenu.h"
#include <QAction>
#include <QScreen>

using namespace prueba;

namespace {

class VentanasPrincipal : public VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        SeparadorCampos = "\t";
    }
    mdiMenu* abrirMenu(int id)
    {
        IdUsuario = id;
        return mdiMenu::Abrir();
    }
};

TEST_F(VentanasPrincipal, LaPrincipalAbreMaximizadaAunConRecordatorios)
{
    mdiMenu* m = abrirMenu(1); // user 1 gets the reminder window
    ASSERT_TRUE(m);
    ASSERT_TRUE(ui::Instancia("frmRecordatorio")) << "the reminder opened";
    QApplication::processEvents();
    EXPECT_TRUE(m->windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(m->isVisible());
    ASSERT_TRUE(m->screen());
    EXPECT_EQ(m->frameGeometry().size(), m->screen()->availableGeometry().size());
}

TEST_F(VentanasPrincipal, UnaEntradaSinVentanaNombraLaEntradaDelMenu)
{
    const struct { const char* caption; const char* texto; } textos[] = {
        {"&Clientes", "Clientes"}, {"C&uentas Corrientes", "Cuentas Corrientes"}, {"Tablas &Principales", "Tablas Principales"},
        {"Caja && Bancos", "Caja & Bancos"}, {"Casos", "Casos"}, {"", ""},
    };
    for (const auto& t : textos) EXPECT_EQ(mdiMenu::TextoMenu(QString::fromUtf8(t.caption)), QString::fromUtf8(t.texto));

    mdiMenu* m = abrirMenu(1);
    ASSERT_TRUE(m);
    ui::DescargarTodas();
    dialogos.limpiar();
    // a window this build lacks, behind an entry whose access key sits inside its caption
    const VentanaTemporal sinVentana("frmConsulFac");
    ASSERT_TRUE(m->Herramienta("ID_ConsultadeFactura")->isEnabled());
    m->Herramienta("ID_ConsultadeFactura")->trigger();
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_EQ(dialogos.ultimo(), QString::fromUtf8("\"Consulta de Factura\" todavía no está disponible en esta versión del sistema."));
    EXPECT_EQ(ui::Instancia("frmConsulFac"), nullptr);
    EXPECT_EQ(dialogos.mostrados.last().estilo, ui::vbInformation);
}

// A new database lists Argentina's 24 jurisdictions under the tax authority's codes, so the
// first company can be given its province.
TEST_F(VentanasPrincipal, BaseNuevaConProvinciasYPrimeraEmpresa)
{
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Provincias").toInt(), 24);
    EXPECT_EQ(valor("SELECT COUNT(DISTINCT Prov_Nombre) FROM Provincias").toInt(), 24);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Provincias WHERE Prov_Id = 15").toInt(), 0) << "the authority leaves 15 unused";
    const struct { int id; const char* nombre; } conocidas[] = {
        {0, "Ciudad de Buenos Aires"}, {1, "Buenos Aires"}, {3, "Córdoba"}, {12, "Santa Fe"},
        {14, "Tucumán"}, {16, "Chaco"}, {24, "Tierra del Fuego"},
    };
    for (const auto& p : conocidas)
        EXPECT_EQ(valor("SELECT Prov_Nombre FROM Provincias WHERE Prov_Id = " + QString::number(p.id)).toString(),
                  QString::fromUtf8(p.nombre));
    EXPECT_LE(valor("SELECT MAX(LENGTH(Prov_Nombre)) FROM Provincias").toInt(), 25) << "the name column's width";

    auto* w = dynamic_cast<frmEmpresa*>(abrir("frmEmpresa"));
    ASSERT_TRUE(w);
    // its empty window says there is none yet, with no box before it
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(w->grd1->Rows(), 0);
    EXPECT_EQ(w->cboProv->Rows(), 24);
    boton(w, "cmdAgregar")->click();
    w->txtNombre->setText("Qel SA");
    w->cboProv->setValue("3");
    EXPECT_EQ(w->cboProv->Text(), "Córdoba");
    dialogos.limpiar();
    boton(w, "cmdOk")->click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(valor("SELECT Emp_Prov FROM empresa").toInt(), 3);
    ASSERT_EQ(w->grd1->Rows(), 1);
    EXPECT_EQ(w->grd1->celda(0, "Provincia"), "Córdoba");
    EXPECT_EQ(w->grd1->Caption(), "1 Empresas");

    // a province is a new user's first choice, the authority's code 0 included
    boton(w, "cmdAgregar")->click();
    w->txtNombre->setText("Porteña SRL");
    w->cboProv->setValue("0");
    boton(w, "cmdOk")->click();
    EXPECT_EQ(valor("SELECT Emp_Prov FROM empresa WHERE Emp_Nombre = 'Porteña SRL'").toInt(), 0);
    ASSERT_EQ(w->grd1->Rows(), 2);
    EXPECT_EQ(w->grd1->celda(1, "Provincia"), "Ciudad de Buenos Aires");
}

TEST(PuroVentanas, IconoPropioEnLosTamanosUsuales)
{
    const QIcon i = ui::IconoPrograma();
    ASSERT_FALSE(i.isNull());
    for (int lado : {16, 32, 48, 256}) {
        const QImage img = i.pixmap(lado, lado).toImage();
        EXPECT_EQ(img.size(), QSize(lado, lado));
        // drawn, not blank: the centre is opaque, the corners are not
        EXPECT_EQ(qAlpha(img.pixel(lado / 2, lado / 2)), 255) << lado;
        EXPECT_LT(qAlpha(img.pixel(0, 0)), 255) << lado;
    }
}

} // namespace
