#include "testigo_filas.h"
#include "common/ventanaprueba.h"
#include "common/rellenoprueba.h"
#include "customers/frmBuscoCli.h"
#include "customers/frmCliMulti.h"
#include "customers/frmQueCli.h"
#include "platform/db/sqltexto.h"
#include <QKeyEvent>
#include <QTimer>
#include <functional>

using namespace prueba;

namespace test_selectores_clientes {

struct Fila { int cod; const char* nombre; const char* facNombre; const char* licencia; };

const Fila clientes[] = {
    {1, "MUÑOZ JUAN", "MUÑOZ JUAN", "MJ"},
    {2, "JOSÉ PEREZ", "PEREZ SA", "JP"},
    {3, "O'Brien Seguros", "O'Brien", "OB"},
    {4, "Seguros Norte", "Facturadora Austral", "NORTE"},
    {5, "Seguros Sur", "Sur SA", "LICX-77"},
    {6, "Seguros 100%", "Cien", "C100"},
    {7, "Seguros 1000", "Mil", "M1000"},
    {8, "Mala\tTabulación", "Tab", "T"},
};

// Runs f on the window once its fill has put a first row in, from inside the fill (gives up
// after a while).
void duranteElLlenado(const QString& ventana, std::function<void(ui::Formulario*)> f, int intentos = 2000)
{
    QTimer::singleShot(0, [ventana, f, intentos] {
        ui::Formulario* v = nullptr;
        for (ui::Formulario* c : ui::VentanasCargadas())
            if (c->objectName() == ventana) v = c;
        auto* g = v ? v->findChild<ui::Grilla*>("grd1") : nullptr;
        if (!g || g->Rows() == 0) {
            if (intentos > 0) duranteElLlenado(ventana, f, intentos - 1);
            return;
        }
        f(v);
    });
}

} // namespace test_selectores_clientes

using namespace test_selectores_clientes;

class SelectoresClientes : public VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        for (const Fila& c : clientes) agregar(c.cod, QString::fromUtf8(c.nombre), QString::fromUtf8(c.facNombre), c.licencia);
        ClienteBuscado = 0;
        ClienteActual = 0;
        TextoBuscado.clear();
    }
    void agregar(int cod, const QString& nombre, const QString& fac, const QString& lic)
    {
        sql(QString("INSERT INTO Clientes (Cli_Cod, Cli_Estado, Cli_Nombre, Cli_FacNombre, Cli_Licencia, Cli_Tel, Cli_Prov, "
                    "Cli_Imputacion, Cli_CondiPago, Cli_TipoIva, Cli_FacProv, Cli_Tarjeta, Cli_Vendedor, Cli_Zona, "
                    "Cli_Version, Cli_UserAlta, Cli_UserModi, Cli_Despacho, Cli_Etiqueta, Cli_Negro, Cli_Saldo) "
                    "VALUES (%1, 1, %2, %3, %4, '4444', 1, 1, 1, 1, 1, 0, 1, 1, 2, 1, 0, 1, 0, 0, 0)")
                .arg(cod)
                .arg(bd::Texto(nombre), bd::Texto(fac), bd::Texto(lic)));
    }
    // Shows the window modal; guion runs once it was activated, when it is still open.
    void modal(const QString& ventana, std::function<void(ui::Formulario*)> guion = {}, const QString& tag = QString())
    {
        abiertaTrasActivar = false;
        ui::fijarGuionModal([&](ui::Formulario* f) {
            abiertaTrasActivar = f->marco()->isVisible();
            if (abiertaTrasActivar && guion) guion(f);
        });
        if (tag.isNull()) {
            ui::Mostrar(ventana, ui::Modo::Modal);
        } else {
            // the opener's way: its own object, the Tag set before the show
            ui::Formulario* f = ui::crearVentana(ventana);
            ASSERT_TRUE(f);
            f->Tag = tag;
            ui::MostrarVentana(f, ui::Modo::Modal);
        }
        ui::fijarGuionModal(nullptr);
    }
    bool abiertaTrasActivar = false;
};

// A name found in any of the three names, whatever its accents' case and whatever quote or
// wildcard it holds: one match comes back at once, none gives 0.
TEST_F(SelectoresClientes, BuscoCliUnaONingunaCoincidencia)
{
    struct Caso { const char* texto; int cod; };
    const Caso casos[] = {
        {"muñoz", 1}, {"josé", 2}, {"O'Brien", 3}, {"austral", 4}, {"licx", 5},
        {"100%", 6}, {"nadie", 0}, {"' OR 1=1 --", 0}, {"_", 0},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.texto);
        ClienteBuscado = 0;
        TextoBuscado = QString::fromUtf8(k.texto);
        modal("frmBuscoCli");
        EXPECT_FALSE(abiertaTrasActivar);
        EXPECT_EQ(ClienteBuscado, k.cod);
    }
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

// Several matches fill the list by name, each row's cells as stored; the chosen row's code
// comes back. Cancelar gives 0; no text leaves the list empty.
TEST_F(SelectoresClientes, BuscoCliVariasCoincidenciasYCancelar)
{
    TextoBuscado = "seguros";
    modal("frmBuscoCli", [](ui::Formulario* f) {
        auto* w = static_cast<frmBuscoCli*>(f);
        ASSERT_EQ(w->grd1->Rows(), 5);
        EXPECT_EQ(w->grd1->celda(0, "Nombre"), "O'Brien Seguros");
        EXPECT_EQ(w->grd1->celda(1, "Nombre"), "Seguros 100%");
        EXPECT_EQ(w->grd1->celda(4, "Licencia"), "LICX-77");
        w->grd1->setRow(3);
        w->cmdSeleccionar->click();
    });
    EXPECT_TRUE(abiertaTrasActivar);
    EXPECT_EQ(ClienteBuscado, 4);

    modal("frmBuscoCli", [](ui::Formulario* f) { static_cast<frmBuscoCli*>(f)->cmdCancelar->click(); });
    EXPECT_EQ(ClienteBuscado, 0);

    TextoBuscado.clear();
    ClienteBuscado = 0;
    modal("frmBuscoCli", [](ui::Formulario* f) {
        auto* w = static_cast<frmBuscoCli*>(f);
        EXPECT_EQ(w->grd1->Rows(), 0);
        w->cmdSeleccionar->click();
        EXPECT_TRUE(w->marco()->isVisible());
        w->cmdCancelar->click();
    });
    EXPECT_EQ(ClienteBuscado, 0);
}

// Opened with a name it searches at once (the code too when given) and a single match comes
// back with its name; a code and one letter search by both.
TEST_F(SelectoresClientes, QueCliBuscaAlAbrirYDevuelveCodigoYNombre)
{
    struct Caso { int cod; const char* nombre; int vuelve; const char* vuelveNombre; };
    const Caso casos[] = {
        {0, "muñoz", 1, "MUÑOZ JUAN"},
        {0, "JOSÉ", 2, "JOSÉ PEREZ"},
        {0, "o'brien", 3, "O'Brien Seguros"},
        {5, "S", 5, "Seguros Sur"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ClienteBuscado = k.cod;
        TextoBuscado = QString::fromUtf8(k.nombre);
        modal("frmQueCli");
        EXPECT_FALSE(abiertaTrasActivar);
        EXPECT_EQ(ClienteBuscado, k.vuelve);
        EXPECT_EQ(TextoBuscado, QString::fromUtf8(k.vuelveNombre));
    }
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

// What the boxes hold when Buscar is pressed: the warnings, a pasted text that is no code, a
// list to choose from; the close box keeps what the opener set.
TEST_F(SelectoresClientes, QueCliCajasYAvisos)
{
    struct Caso { const char* codigo; const char* nombre; const char* aviso; int filas; };
    const Caso casos[] = {
        {"", "ab", "Debe colocar al menos 3 caracteres a buscar", 0},
        {"", "  ab  ", "Debe colocar al menos 3 caracteres a buscar", 0},
        {"12abc", "", "No hay Clientes en la selección", 0},
        {"5 OR 1=1", "", "No hay Clientes en la selección", 0},
        {"99999999999", "", "No hay Clientes en la selección", 0},
        {"", "nadie", "No hay Clientes en la selección", 0},
        {"", "seguros", "", 5},
        {" 7 ", "", "", 0},  // one match: chosen at once
    };
    ClienteBuscado = 0;
    TextoBuscado.clear();
    modal("frmQueCli", [&](ui::Formulario* f) {
        auto* w = static_cast<frmQueCli*>(f);
        EXPECT_TRUE(w->txtCodigo->text().isEmpty());
        EXPECT_FALSE(w->cmdSeleccionar->isEnabled());
        EXPECT_TRUE(w->grdCli->columnaOculta(2));
        EXPECT_TRUE(w->grdCli->columnaOculta(3));
        // typed keys: only digits reach the code box
        for (const char* t : {"4", "x", "2", "'"}) {
            QKeyEvent ev(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(t));
            QApplication::sendEvent(w->txtCodigo, &ev);
        }
        EXPECT_EQ(w->txtCodigo->text(), "42");
        for (const Caso& k : casos) {
            SCOPED_TRACE(std::string(k.codigo) + "/" + k.nombre);
            dialogos.limpiar();
            w->txtCodigo->setText(QString::fromUtf8(k.codigo));   // as pasted
            w->txtNombre->setText(QString::fromUtf8(k.nombre));
            w->cmdBuscar->click();
            if (!w->marco()->isVisible()) {
                EXPECT_EQ(ClienteBuscado, 7);
                EXPECT_EQ(TextoBuscado, "Seguros 1000");
                return;
            }
            EXPECT_EQ(dialogos.mensajes().join("|"), QString::fromUtf8(k.aviso));
            EXPECT_EQ(w->grdCli->Rows(), k.filas);
            EXPECT_EQ(w->cmdSeleccionar->isEnabled(), k.filas > 1);
        }
    });
    EXPECT_EQ(ClienteBuscado, 7);

    ClienteBuscado = 3;
    TextoBuscado.clear();
    modal("frmQueCli", [&](ui::Formulario* f) {
        auto* w = static_cast<frmQueCli*>(f);
        EXPECT_EQ(w->txtCodigo->text(), "3");
        EXPECT_EQ(w->grdCli->Rows(), 0); // no name: it waits for the user
        w->txtCodigo->clear();
        w->txtNombre->setText("Seguros");
        w->cmdBuscar->click();
        ASSERT_EQ(w->grdCli->Rows(), 5);
        w->grdCli->setRow(2);
        w->cmdSeleccionar->click();
    });
    EXPECT_EQ(ClienteBuscado, 7);
    EXPECT_EQ(TextoBuscado, "Seguros 1000");

    // the close box over a listed search hands back no customer: neither a row nor the text the
    // opener handed over, which the picker alone used
    TextoBuscado = "seguros";
    ClienteBuscado = 0;
    modal("frmQueCli", [](ui::Formulario* f) {
        EXPECT_EQ(static_cast<frmQueCli*>(f)->grdCli->Rows(), 5);
        f->marco()->close();
    });
    EXPECT_TRUE(abiertaTrasActivar);
    EXPECT_EQ(ClienteBuscado, 0);
    EXPECT_EQ(TextoBuscado, "");
}

// The Tag's condition lists by name; a tab inside a name stays in its cell; the chosen code
// comes back, Cerrar leaves 0.
TEST_F(SelectoresClientes, CliMultiListaYElige)
{
    const QString tag = "Cli_Nombre LIKE " + bd::Contiene("a") + " AND Cli_Cod <> 3";
    modal("frmCliMulti", [](ui::Formulario* f) {
        auto* w = static_cast<frmCliMulti*>(f);
        EXPECT_EQ(w->Caption(), "Clientes");
        ASSERT_EQ(w->grd1->Rows(), 2);
        EXPECT_EQ(w->grd1->celda(0, "Nombre"), QString::fromUtf8("Mala\tTabulación"));
        EXPECT_EQ(w->grd1->celda(0, "Cod"), "8");
        EXPECT_EQ(w->grd1->celda(1, "Cod"), "1");
        w->grd1->setRow(0);
        w->cmdSeleccionar->click();
    }, tag);
    EXPECT_EQ(ClienteActual, 8);

    ClienteActual = 0;
    modal("frmCliMulti", [](ui::Formulario* f) { static_cast<frmCliMulti*>(f)->cmdCerrar->click(); }, tag);
    EXPECT_TRUE(abiertaTrasActivar);
    EXPECT_EQ(ClienteActual, 0);

    modal("frmCliMulti", [](ui::Formulario* f) {
        auto* w = static_cast<frmCliMulti*>(f);
        EXPECT_EQ(w->grd1->Rows(), 0);
        w->cmdSeleccionar->click();
        EXPECT_TRUE(w->marco()->isVisible());
        w->cmdCerrar->click();
    }, "Cli_Cod = 999");
    EXPECT_EQ(ClienteActual, 0);
}

// While the list fills, its buttons do nothing; closing the window stops the fill.
TEST_F(SelectoresClientes, LlenadoIgnoraBotonesYParaAlCerrar)
{
    prueba::CederCadaFila cadaFila;
    for (int i = 100; i < 140; ++i) agregar(i, QString("Cliente %1").arg(i), "F", "L");
    const QString tag = "Cli_Cod >= 100";
    int filasAlClic = -1;
    duranteElLlenado("frmCliMulti", [&](ui::Formulario* f) {
        auto* w = static_cast<frmCliMulti*>(f);
        filasAlClic = w->grd1->Rows();
        EXPECT_FALSE(w->cmdSeleccionar->isEnabled());
        w->cmdSeleccionar->click();
        w->cmdCerrar->click();
    });
    modal("frmCliMulti", [&](ui::Formulario* f) {
        auto* w = static_cast<frmCliMulti*>(f);
        EXPECT_EQ(w->grd1->Rows(), 40);
        EXPECT_TRUE(w->cmdSeleccionar->isEnabled());
        w->cmdCerrar->click();
    }, tag);
    EXPECT_TRUE(abiertaTrasActivar);
    EXPECT_GT(filasAlClic, 0);
    EXPECT_LT(filasAlClic, 40);
    EXPECT_EQ(ClienteActual, 0);

    int filasAlCerrar = -1;
    std::unique_ptr<TestigoDeFilas> testigo;
    duranteElLlenado("frmCliMulti", [&](ui::Formulario* f) {
        ui::Grilla* grilla = static_cast<frmCliMulti*>(f)->grd1;
        testigo = std::make_unique<TestigoDeFilas>(f, grilla);
        filasAlCerrar = grilla->Rows();
        f->marco()->close();
    });
    ui::Formulario* f = ui::crearVentana("frmCliMulti");
    f->Tag = tag;
    ui::MostrarVentana(f, ui::Modo::Modal);
    EXPECT_GT(filasAlCerrar, 0);
    EXPECT_LT(filasAlCerrar, 40);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(testigo);
    EXPECT_EQ(testigo->filas(), filasAlCerrar) << "no row added once closed";
    EXPECT_EQ(ClienteActual, 0);

    // the same for the name search
    TextoBuscado = "Cliente 1";
    ClienteBuscado = 0;
    duranteElLlenado("frmBuscoCli", [&](ui::Formulario* f) {
        auto* w = static_cast<frmBuscoCli*>(f);
        w->cmdSeleccionar->click();
        w->cmdCancelar->click();
        EXPECT_TRUE(w->marco()->isVisible());
        w->marco()->close();
    });
    modal("frmBuscoCli");
    EXPECT_FALSE(abiertaTrasActivar);
    EXPECT_EQ(ClienteBuscado, 0);
}
