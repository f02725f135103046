// The free-text search window: what each typed text finds in the three lists, how many times a
// note or a call stands there, and a fill interrupted by the user.
#include "common/ventanaprueba.h"
#include "common/rellenoprueba.h"
#include "customers/frmConsulTex.h"
#include "platform/db/sqltexto.h"
#include "shell/mdiMenu.h"
#include <QTimer>

using namespace prueba;

namespace test_consulta_avanzada {

struct CasoBusqueda {
    const char* texto;
    QStringList clientes;   // "Cod" of the customers list
    QStringList notas;      // "Cod" of the notes list
    QStringList llamados;   // "Cod" of the calls list
};

// The lists come in no order: their codes sorted.
QStringList codigos(ui::Grilla* g)
{
    QStringList c;
    for (int i = 0; i < g->Rows(); ++i) c << g->celda(i, "Cod");
    c.sort();
    return c;
}

} // namespace test_consulta_avanzada

using test_consulta_avanzada::CasoBusqueda;
using test_consulta_avanzada::codigos;

class ConsultaAvanzada : public VentanaPrueba {
protected:
    void cliente(int cod, const QString& nombre, const QString& columna = {}, const QString& valor = {})
    {
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre" + (columna.isEmpty() ? QString() : ", " + columna) + ") VALUES ("
            + QString::number(cod) + ", " + bd::Texto(nombre) + (columna.isEmpty() ? QString() : ", " + bd::Texto(valor)) + ")");
    }
    void nota(int cli, const QString& texto)
    {
        sql("INSERT INTO Detalle (Det_Cliente, Det_UserAlta, Det_Detalle) VALUES (" + QString::number(cli) + ", 1, "
            + bd::Texto(texto) + ")");
    }
    void copia(int cli, const QString& texto)
    {
        sql("INSERT INTO Detalle2 (Det2_Cliente, Det2_UserAlta, Det2_Detalle) VALUES (" + QString::number(cli) + ", 1, "
            + bd::Texto(texto) + ")");
    }
    int llamado(int cli, const QString& asunto, const QString& tel = "4000-0000")
    {
        sql("INSERT INTO Llamados (Ll_Cliente, Ll_Telefono, Ll_Asunto, Ll_UserAlta) VALUES (" + QString::number(cli) + ", "
            + bd::Texto(tel) + ", " + bd::Texto(asunto) + ", 1)");
        return valor("SELECT max(Ll_Id) FROM Llamados").toInt();
    }
    void paso(int ll, const QString& contacto, const QString& descripcion)
    {
        sql("INSERT INTO LlamadosD (LlD_Llamado, LlD_Contacto, LlD_Descripcion) VALUES (" + QString::number(ll) + ", "
            + bd::Texto(contacto) + ", " + bd::Texto(descripcion) + ")");
    }
    frmConsulTex* ventana() { return requerir(dynamic_cast<frmConsulTex*>(abrir("frmConsulTex")), "frmConsulTex"); }
    void buscar(frmConsulTex* w, const QString& texto)
    {
        w->txtTexto->setText(texto);
        w->cmdBuscar->click();
    }

    // A few customers, notes and calls that the cases below look for.
    void sembrar()
    {
        cliente(1, "MUÑOZ JOSÉ", "Cli_FacDomicilio", "Av. O'Higgins 123");
        cliente(2, "Perez", "Cli_Observaciones", "descuento 50% anual");
        cliente(3, "Gomez", "Cli_Observaciones", "lote 500");
        cliente(4, "Lopez");
        cliente(5, "Diaz");
        cliente(6, "Suarez");
        nota(1, "Habló con D'Angelo");
        // one note of a customer with three audit copies stands three times
        nota(4, "nota triple");
        copia(4, "EDITO --- uno");
        copia(4, "EDITO --- dos");
        copia(4, "BORRO --- tres");
        // audit copies of a customer without notes stand with no code
        copia(5, "BORRO --- texto perdido");
        // a call with four steps whose subject matches stands four times
        const int ll = llamado(6, "servidor caido");
        for (int i = 1; i <= 4; ++i) paso(ll, "Contacto " + QString::number(i), "paso " + QString::number(i));
        llamado(2, "consulta de Muñoz", "4111-2222");
    }
};

class BusquedaTexto : public ConsultaAvanzada, public ::testing::WithParamInterface<CasoBusqueda> {};

TEST_P(BusquedaTexto, LlenaLasTresListas)
{
    sembrar();
    frmConsulTex* w = ventana();
    EXPECT_EQ(w->Caption(), "Consulta Avanzada");
    EXPECT_TRUE(w->txtTexto->text().isEmpty());
    // rows of an earlier search go away whatever the new one finds
    buscar(w, "e");
    ASSERT_GT(w->grd1->Rows(), 0);
    buscar(w, QString::fromUtf8(GetParam().texto));
    EXPECT_EQ(codigos(w->grd1), GetParam().clientes);
    EXPECT_EQ(codigos(w->grd2), GetParam().notas);
    EXPECT_EQ(codigos(w->grd3), GetParam().llamados);
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Textos, BusquedaTexto, ::testing::Values(
    // only in an invoice address, with an apostrophe that matches itself
    CasoBusqueda{"O'Higgins", {"1"}, {}, {}},
    CasoBusqueda{"  D'Angelo ", {}, {"1"}, {}},
    // accented capitals, in the name and in a call's subject
    CasoBusqueda{"muñoz", {"1"}, {}, {"2"}},
    CasoBusqueda{"josé", {"1"}, {}, {}},
    // "%" and "_" typed stay wildcards
    CasoBusqueda{"50%", {"2", "3"}, {}, {}},
    CasoBusqueda{"P_rez", {"2"}, {}, {}},
    CasoBusqueda{"nota triple", {}, {"4", "4", "4"}, {}},
    CasoBusqueda{"texto perdido", {}, {""}, {}},
    CasoBusqueda{"caido", {}, {}, {"6", "6", "6", "6"}},
    CasoBusqueda{"Contacto 3", {}, {}, {"6"}},
    // blanks only search nothing
    CasoBusqueda{"   ", {}, {}, {}}));

TEST_F(ConsultaAvanzada, UnTabDentroDeUnaNotaNoCorreColumnas)
{
    cliente(1, "Tabulado");
    nota(1, "antes\tdespues");
    llamado(1, "asunto\tcon tab");
    frmConsulTex* w = ventana();
    buscar(w, "Tabulado");
    buscar(w, "despues");
    ASSERT_EQ(w->grd2->Rows(), 1);
    EXPECT_EQ(w->grd2->celda(0, "Cod"), "1");
    EXPECT_EQ(w->grd2->celda(0, "Nombre"), "Tabulado");
    EXPECT_EQ(w->grd2->celda(0, "Deta"), "antes\tdespues");
    EXPECT_EQ(w->grd2->celda(0, "Deta 2"), "");
    buscar(w, "con tab");
    ASSERT_EQ(w->grd3->Rows(), 1);
    EXPECT_EQ(w->grd3->celda(0, "Asunto"), "asunto\tcon tab");
    EXPECT_EQ(w->grd3->celda(0, "Telefono"), "4000-0000");
    EXPECT_EQ(w->grd3->celda(0, "Contacto"), "");
}

// While a fill adds its rows, Buscar and Volver do nothing; closing the window stops it.
TEST_F(ConsultaAvanzada, LlenadoIgnoraBotonesYParaAlCerrar)
{
    prueba::CederCadaFila cadaFila;
    for (int i = 1; i <= 40; ++i) cliente(i, "Lote " + QString::number(i));
    frmConsulTex* w = ventana();
    QPointer<frmConsulTex> g(w);
    int filasAlReclicar = -1;
    QTimer::singleShot(0, w, [&] {
        EXPECT_TRUE(g->llenando());
        filasAlReclicar = g->grd1->Rows();
        g->cmdBuscar_Click();
        g->cmdVolver_Click();
        g->txtTexto->setText("nada");
        emit g->txtTexto->returnPressed();
    });
    buscar(w, "Lote");
    ASSERT_TRUE(g);
    EXPECT_GT(filasAlReclicar, 0);
    EXPECT_LT(filasAlReclicar, 40);
    EXPECT_EQ(w->grd1->Rows(), 40) << "the fill went on, once";
    EXPECT_FALSE(w->llenando());
    EXPECT_TRUE(w->cmdBuscar->isEnabled());
    EXPECT_TRUE(w->cmdVolver->isEnabled());

    QTimer::singleShot(0, w, [&] { g->Unload(); });
    buscar(w, "Lote");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(g) << "the window closed during the fill";
    EXPECT_EQ(ui::Instancia("frmConsulTex"), nullptr);
}

TEST_F(ConsultaAvanzada, LaHerramientaAbreLaVentana)
{
    sql("INSERT INTO Usuarios (User_Id, User_Nombre, User_Pwd, User_Tipo, User_Activo) VALUES (5, 'u5', '', 2, 1)");
    IdUsuario = 5;
    mdiMenu* m = requerir(mdiMenu::Abrir(), "el menú principal");
    requerir(m->Herramienta("ID_ConsultaAvanzada"), "la herramienta")->trigger();
    auto* f = dynamic_cast<frmConsulTex*>(ui::Instancia("frmConsulTex"));
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->grd1->Caption(), "Clientes");
    EXPECT_EQ(f->grd2->Caption(), "Detalle");
    EXPECT_EQ(f->grd3->Caption(), "Llamados");
    EXPECT_EQ(f->grd3->Cols(), 6);
    m->Herramienta("ID_ConsultaAvanzada")->trigger();
    EXPECT_EQ(ui::Instancia("frmConsulTex"), f) << "one instance";
    QPointer<frmConsulTex> g(f);
    f->cmdVolver->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(g);
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
}
