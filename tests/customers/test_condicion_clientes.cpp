// The conditions the customer query and the customer list build from their filters: first as
// text, then run through each window on the database, where typed text matches itself.
#include "customers/CondicionClientes.h"
#include "fixture_consulta_clientes.h"
#include "platform/ui/dialogos.h"
#include <QLineEdit>
#include <QPushButton>
#include <functional>

using namespace fixture_consulta_clientes;

namespace test_condicion_clientes {

struct CasoConsulta {
    const char* que;
    std::function<void(condcli::FiltroConsulta&)> poner;
    QString condicion;
};

const QString nombreOBrien = "Cli_Nombre like '%O''Brien%' ESCAPE '!' OR Cli_FacNombre like '%O''Brien%' ESCAPE '!' "
                             "OR Cli_Licencia like '%O''Brien%' ESCAPE '!'";

} // namespace test_condicion_clientes

using namespace test_condicion_clientes;

TEST(PuroCondicionClientes, ConsultaUneLosTerminosEnSuOrden)
{
    const CasoConsulta casos[] = {
        {"nada", [](condcli::FiltroConsulta&) {}, ""},
        {"estado solo", [](condcli::FiltroConsulta& f) { f.Estado = 1; }, "(Cli_Estado = 1)"},
        {"nombre con apóstrofo", [](condcli::FiltroConsulta& f) { f.Nombre = " O'Brien "; }, "(" + nombreOBrien + ")"},
        {"comodines escritos", [](condcli::FiltroConsulta& f) { f.CUIT = "20%_!"; },
         "(Cli_CUIT like '%20!%!_!!%' ESCAPE '!')"},
        {"blancos solos", [](condcli::FiltroConsulta& f) { f.Domicilio = "   "; },
         "(Cli_Domicilio like '%%' ESCAPE '!' OR Cli_FacDomicilio like '%%' ESCAPE '!')"},
        {"provincia antes que estado", [](condcli::FiltroConsulta& f) { f.Estado = 1; f.Prov = 5; },
         "(Cli_Prov = 5 OR Cli_FacProv = 5) AND (Cli_Estado = 1)"},
        {"nombre antes que código", [](condcli::FiltroConsulta& f) { f.Codigo = 15; f.Nombre = "O'Brien"; },
         "(" + nombreOBrien + ") AND (Cli_Cod = 15)"},
        {"todas las listas",
         [](condcli::FiltroConsulta& f) {
             f.Iva = 1; f.Prov = 2; f.Estado = 3; f.Vendedor = 4; f.Imputacion = 5; f.Zona = 6; f.Tarjeta = 7;
             f.CondiPago = 8; f.Version = 9; f.Despacho = 10; f.Empresa = 11;
         },
         "(Cli_TipoIva = 1) AND (Cli_Prov = 2 OR Cli_FacProv = 2) AND (Cli_Estado = 3) AND (Cli_Vendedor = 4) AND "
         "(Cli_Imputacion = 5) AND (Cli_Zona = 6) AND (Cli_Tarjeta = 7) AND (Cli_CondiPago = 8) AND "
         "(Cli_Version = 9) AND (Cli_Despacho = 10) AND (Cli_Empresa = 11)"},
        {"todos los textos",
         [](condcli::FiltroConsulta& f) {
             f.Interfaces = "i"; f.CUIT = "c"; f.NroTarjeta = "n"; f.Email = "e"; f.Telefono = "t"; f.Localidad = "l";
             f.Domicilio = "d";
         },
         "(Cli_Domicilio like '%d%' ESCAPE '!' OR Cli_FacDomicilio like '%d%' ESCAPE '!') AND "
         "(Cli_Localidad like '%l%' ESCAPE '!' OR Cli_FacLocalidad like '%l%' ESCAPE '!') AND "
         "(Cli_Tel like '%t%' ESCAPE '!' OR Cli_Fax like '%t%' ESCAPE '!' OR Cli_Celular like '%t%' ESCAPE '!') AND "
         "(Cli_Email like '%e%' ESCAPE '!' OR Cli_EmailFac like '%e%' ESCAPE '!') AND "
         "(Cli_NroTarjeta like '%n%' ESCAPE '!') AND (Cli_CUIT like '%c%' ESCAPE '!') AND "
         "(Cli_Interfaces like '%i%' ESCAPE '!')"},
    };
    for (const CasoConsulta& c : casos) {
        condcli::FiltroConsulta f;
        c.poner(f);
        EXPECT_EQ(condcli::CondicionConsulta(f), c.condicion) << c.que;
    }
}

TEST(PuroCondicionClientes, ListaAgregaElAbonoSinParentesis)
{
    using F = condcli::FiltroLista;
    const QString abonados = "(Select Count(Pre_Id) From Prefacturas Where Pre_Cliente = Cli_Cod) > 0 ";
    const QString noAbonados = "(Select Count(Pre_Id) From Prefacturas Where Pre_Cliente = Cli_Cod)  = 0 ";
    struct Caso {
        const char* que;
        std::function<void(F&)> poner;
        QString condicion;
    };
    const Caso casos[] = {
        {"nada", [](F&) {}, ""},
        {"abonados solos", [](F& f) { f.TipoAbono = F::Abonados; }, abonados},
        {"nombre y no abonados", [](F& f) { f.Nombre = "O'Brien"; f.TipoAbono = F::NoAbonados; },
         "(" + nombreOBrien + ") AND " + noAbonados},
        {"código mayor igual y vendedor", [](F& f) { f.Codigo = 500; f.ComparaCodigo = F::MayorIgual; f.Vendedor = 3; },
         "(Cli_Cod >= 500) AND (Cli_Vendedor = 3)"},
        {"código menor igual", [](F& f) { f.Codigo = 7; f.ComparaCodigo = F::MenorIgual; }, "(Cli_Cod <= 7)"},
        {"orden de los términos",
         [](F& f) { f.Empresa = 2; f.Estado = 1; f.Vendedor = 3; f.Codigo = 9; f.Telefono = "4"; f.Domicilio = "d"; f.Nombre = "n"; },
         "(Cli_Nombre like '%n%' ESCAPE '!' OR Cli_FacNombre like '%n%' ESCAPE '!' OR Cli_Licencia like '%n%' ESCAPE '!') AND "
         "(Cli_Domicilio like '%d%' ESCAPE '!' OR Cli_FacDomicilio like '%d%' ESCAPE '!') AND "
         "(Cli_Tel like '%4%' ESCAPE '!' OR Cli_Fax like '%4%' ESCAPE '!' OR Cli_Celular like '%4%' ESCAPE '!') AND "
         "(Cli_Cod = 9) AND (Cli_Vendedor = 3) AND (Cli_Estado = 1) AND (Cli_Empresa = 2)"},
    };
    for (const Caso& c : casos) {
        F f;
        c.poner(f);
        EXPECT_EQ(condcli::CondicionLista(f), c.condicion) << c.que;
    }
}

TEST(PuroCondicionClientes, CodigosTecleadosYDireccionDeCorreo)
{
    bool ok = false;
    EXPECT_FALSE(condcli::CodigoTecleado("  ", &ok).has_value());
    EXPECT_TRUE(ok);
    EXPECT_EQ(condcli::CodigoTecleado(" 120 ", &ok), 120);
    EXPECT_TRUE(ok);
    for (const char* malo : {"12a", "1 2", "-3", "99999999999999999999999"}) {
        EXPECT_FALSE(condcli::CodigoTecleado(malo, &ok).has_value()) << malo;
        EXPECT_FALSE(ok) << malo;
    }
    EXPECT_EQ(condcli::UrlCorreo("ana@ejemplo.com"), "mailto:ana@ejemplo.com");
    EXPECT_EQ(condcli::UrlCorreo(" a@b.com?cc=c@d.com&attach=/etc/passwd\r\nBcc: e@f "),
              "mailto:a@b.com%3Fcc%3Dc@d.com%26attach%3D%2Fetc%2Fpasswd%0D%0ABcc%3A%20e@f");
}

// The same filters through the windows, on the database.
class CondicionClientesVentanas : public ConsultaClientesPrueba {};

TEST_F(CondicionClientesVentanas, ConsultaEncuentraElTextoTecleado)
{
    struct Caso {
        const char* que;
        std::function<void(QWidget*)> poner;
        std::vector<int> codigos;
    };
    const Caso casos[] = {
        {"apóstrofo", [](QWidget* w) { caja(w, "txtNombre")->setText("O'Brien"); }, {1}},
        {"por ciento", [](QWidget* w) { caja(w, "txtNombre")->setText("100%"); }, {2}},
        {"eñe en mayúsculas", [](QWidget* w) { caja(w, "txtNombre")->setText("PEÑA"); }, {3}},
        {"nombre de facturación", [](QWidget* w) { caja(w, "txtNombre")->setText("sur"); }, {4}},
        {"guion bajo", [](QWidget* w) { caja(w, "txtNombre")->setText("A_B"); }, {9}},
        {"blancos: todo nombre de estado 1", [](QWidget* w) { caja(w, "txtNombre")->setText("   "); },
         {1, 2, 3, 4, 5, 6, 8, 9, 10}},
        {"código", [](QWidget* w) { caja(w, "txtCod")->setText("4"); }, {4}},
        {"provincia de la dirección",
         [](QWidget* w) {
             chk(w, "chkProv")->click();
             cbo(w, "cboProv")->setValue("5");
         },
         {8}},
        {"estado en todos",
         [](QWidget* w) {
             chk(w, "chkEstado")->click();
             caja(w, "txtNombre")->setText("baja");
         },
         {7}},
        {"vendedor", [](QWidget* w) {
             chk(w, "chkVendedor")->click();
             cbo(w, "cboVendedor")->setValue("3");
         },
         {10}},
    };
    for (const Caso& c : casos) {
        ui::Formulario* w = abrir("frmConsul");
        chk(w, "chkProducto")->click();   // every product
        c.poner(w);
        dialogos.limpiar();
        dialogos.respuestas = {ui::vbYes};
        boton(w, "cmdBuscar")->click();
        EXPECT_EQ(ordenados(codigos(grilla(w))), c.codigos) << c.que << " " << dialogos.mensajes().join("|").toStdString();
        w->Unload();
        prueba::cerrarVentanas();
    }
}

TEST_F(CondicionClientesVentanas, ListaEncuentraElTextoTecleado)
{
    struct Caso {
        const char* que;
        std::function<void(QWidget*)> poner;
        std::vector<int> codigos;
    };
    const Caso casos[] = {
        {"apóstrofo", [](QWidget* w) { caja(w, "txtFNombre")->setText("O'Brien"); }, {1}},
        {"por ciento", [](QWidget* w) { caja(w, "txtFNombre")->setText("100%"); }, {2}},
        {"eñe", [](QWidget* w) { caja(w, "txtFNombre")->setText("peña"); }, {3}},
        {"blancos: todo el que tiene nombre", [](QWidget* w) { caja(w, "txtFNombre")->setText("  "); },
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"código mayor igual",
         [](QWidget* w) {
             caja(w, "txtFCodigo")->setText("8");
             opt(w, "optCli_1")->click();
         },
         {8, 9, 10, 11}},
        {"código menor igual",
         [](QWidget* w) {
             caja(w, "txtFCodigo")->setText("2");
             opt(w, "optCli_2")->click();
         },
         {1, 2}},
        {"vendedor",
         [](QWidget* w) {
             chk(w, "chkVendedor")->click();
             cbo(w, "cboFVendedor")->setValue("3");
         },
         {10}},
        {"estado", [](QWidget* w) {
             chk(w, "chkEstado")->click();
             cbo(w, "cboFEstado")->setValue("2");
         },
         {7}},
        {"abonados: solo el servido por una línea", [](QWidget* w) { opt(w, "optAbono_0")->click(); }, {5}},
        {"no abonados", [](QWidget* w) { opt(w, "optAbono_1")->click(); }, {1, 2, 3, 4, 6, 7, 8, 9, 10, 11}},
        {"todo", [](QWidget*) {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    for (const Caso& c : casos) {
        ui::Formulario* w = abrir("frmClientes");
        c.poner(w);
        dialogos.limpiar();
        boton(w, "cmdFiltro")->click();
        EXPECT_EQ(codigos(grilla(w)), c.codigos) << c.que << " " << dialogos.mensajes().join("|").toStdString();
        w->Unload();
        prueba::cerrarVentanas();
    }
}
