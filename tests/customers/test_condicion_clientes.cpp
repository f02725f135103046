// The conditions the customer query and the customer list build from their filters: first run
// on the customers, then through each window on the database, where typed text matches itself.
#include "customers/CondicionClientes.h"
#include "fixture_consulta_clientes.h"
#include "platform/ui/dialogos.h"
#include <QLineEdit>
#include <QPushButton>
#include <functional>

using namespace fixture_consulta_clientes;

// Turns filters into SQL conditions and checks which customers they pick, at two levels. The first
// test calls the text helpers alone, with no database. The next two build a condition from a
// filter struct, run it through encontrados on the fixture's rows and compare codes. The last two
// type into frmConsul and frmClientes, press the search button and read the grid, so the windows'
// own defaults count too. These four tests walk a table of cases, each with a label, a function
// that sets the filter and the expected codes.
TEST(PuroCondicionClientes, CodigosTecleadosYDireccionDeCorreo)
{
    bool ok = false;
    // Blank text gives no code but sets ok to true: "no code filter" is told apart from text that
    // cannot be read as a code, which gives no code and ok false.
    EXPECT_FALSE(condcli::CodigoTecleado("  ", &ok).has_value());
    EXPECT_TRUE(ok);
    EXPECT_EQ(condcli::CodigoTecleado(" 120 ", &ok), 120);
    EXPECT_TRUE(ok);
    // A trailing letter, an inner blank, a minus sign and a number too large for an int are each
    // refused whole; no leading digits are kept, so "12a" does not become 12.
    for (const char* malo : {"12a", "1 2", "-3", "99999999999999999999999"}) {
        EXPECT_FALSE(condcli::CodigoTecleado(malo, &ok).has_value()) << malo;
        EXPECT_FALSE(ok) << malo;
    }
    EXPECT_EQ(condcli::UrlCorreo("ana@ejemplo.com"), "mailto:ana@ejemplo.com");
    // The outer blanks go and "@" stays, while "?", "=", "&", "/", ":", the inner blank and the
    // line break are percent-encoded. So "?cc=" becomes "%3Fcc%3D" and remains part of the address
    // instead of starting a mailto field.
    EXPECT_EQ(condcli::UrlCorreo(" a@b.com?cc=c@d.com&attach=/etc/passwd\r\nBcc: e@f "),
              "mailto:a@b.com%3Fcc%3Dc@d.com%26attach%3D%2Fetc%2Fpasswd%0D%0ABcc%3A%20e@f");
}

// The conditions run on the customers, then the same filters through the windows.
class CondicionClientesVentanas : public ConsultaClientesPrueba {
protected:
    // An empty condition drops the WHERE as well, since WHERE with nothing after it is not valid
    // SQL. The codes come back ascending, so the expected lists must be written in that order.
    std::vector<int> encontrados(const QString& condicion)
    {
        std::vector<int> v;
        bd::RS rs = cn().consultar("SELECT Cli_Cod FROM Clientes" + (condicion.isEmpty() ? QString() : " WHERE " + condicion)
                                   + " ORDER BY Cli_Cod");
        // A condition the database rejects fails here with its text and the error; the loop is
        // then skipped and the result is empty, so a case that expects no customers cannot pass on
        // a broken query.
        EXPECT_TRUE(rs) << condicion.toStdString() << ": " << cn().error().descripcion.toStdString();
        for (; rs && !rs->Eof(); rs->MoveNext()) v.push_back(rs->campo(0).entero());
        return v;
    }
};

TEST_F(CondicionClientesVentanas, ConsultaEligeLosClientes)
{
    // beside the fixture: a licence that names O'Brien, CUITs that hold the wildcards, a
    // customer found only through the second column of each text term, one with no domicile,
    // and two that differ in one list only
    sql("UPDATE Clientes SET Cli_Licencia = 'Lic. O''Brien' WHERE Cli_Cod = 10");
    // The filter "20%_!" must find only this one. Were "%" and "_" live wildcards, customer 5's
    // '20X9!' would match too: "%" takes the X and "_" the 9.
    sql("UPDATE Clientes SET Cli_CUIT = '20%_!-1' WHERE Cli_Cod = 2");
    sql("UPDATE Clientes SET Cli_CUIT = '20X9!' WHERE Cli_Cod = 5");
    sql("UPDATE Clientes SET Cli_Interfaces = 'xi', Cli_CUIT = 'c1', Cli_NroTarjeta = 'n1', Cli_EmailFac = 'e@x', "
        "Cli_Fax = 't9', Cli_FacLocalidad = 'l-town', Cli_FacDomicilio = 'd st' WHERE Cli_Cod = 3");
    // LIKE is not true for NULL, so the blanks-only domicile filter lists 1 to 10 and leaves 11
    // out.
    sql("UPDATE Clientes SET Cli_Domicilio = NULL WHERE Cli_Cod = 11");
    // Province 5 now finds 7 by its invoice column beside 8. Adding state 1 must drop 7, whose
    // state is 2, so the two province columns have to be grouped before the state is joined with
    // AND.
    sql("UPDATE Clientes SET Cli_FacProv = 5 WHERE Cli_Cod = 7");
    // Customers 4 and 6 first get the same value in all these lists; the next statement then
    // changes Cli_Despacho of 6 from 10 to 1. In that order only 4 meets the case of all lists,
    // and 6 would show up if the Cli_Despacho filter were lost.
    sql("UPDATE Clientes SET Cli_TipoIva = 3, Cli_Tarjeta = 7, Cli_CondiPago = 8, Cli_Version = 9, Cli_Despacho = 10, "
        "Cli_Imputacion = 5, Cli_Zona = 6, Cli_Empresa = 2, Cli_Prov = 4, Cli_Vendedor = 4 WHERE Cli_Cod IN (4, 6)");
    sql("UPDATE Clientes SET Cli_Despacho = 1 WHERE Cli_Cod = 6");
    using F = condcli::FiltroConsulta;
    struct Caso {
        const char* que;
        std::function<void(F&)> poner;
        std::vector<int> codigos;
    };
    const Caso casos[] = {
        {"nada", [](F&) {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"estado solo", [](F& f) { f.Estado = 1; }, {1, 2, 3, 4, 5, 6, 8, 9, 10, 11}},
        {"nombre con apóstrofo: nombre o licencia", [](F& f) { f.Nombre = " O'Brien "; }, {1, 10}},
        {"comodines escritos", [](F& f) { f.CUIT = "20%_!"; }, {2}},
        {"blancos solos: todo el que tiene domicilio", [](F& f) { f.Domicilio = "   "; }, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"provincia de la dirección o de la factura", [](F& f) { f.Prov = 5; }, {7, 8}},
        {"provincia y estado", [](F& f) { f.Estado = 1; f.Prov = 5; }, {8}},
        {"nombre y código", [](F& f) { f.Codigo = 10; f.Nombre = "O'Brien"; }, {10}},
        {"todas las listas",
         [](F& f) {
             f.Iva = 3; f.Prov = 4; f.Estado = 1; f.Vendedor = 4; f.Imputacion = 5; f.Zona = 6; f.Tarjeta = 7;
             f.CondiPago = 8; f.Version = 9; f.Despacho = 10; f.Empresa = 2;
         },
         {4}},
        {"todos los textos por su segunda columna",
         [](F& f) {
             f.Interfaces = "i"; f.CUIT = "c"; f.NroTarjeta = "n"; f.Email = "e"; f.Telefono = "t"; f.Localidad = "l";
             f.Domicilio = "d";
         },
         {3}},
    };
    for (const Caso& c : casos) {
        // A new filter for each case, so that a field set by one does not narrow the next.
        F f;
        c.poner(f);
        EXPECT_EQ(encontrados(condcli::CondicionConsulta(f)), c.codigos) << c.que;
    }
}

TEST_F(CondicionClientesVentanas, ListaEligeLosClientes)
{
    sql("UPDATE Clientes SET Cli_Licencia = 'Lic. O''Brien' WHERE Cli_Cod = 10");
    // Gives customer 10 a number that contains the "44" of the telephone filter.
    sql("UPDATE Clientes SET Cli_Celular = '4444' WHERE Cli_Cod = 10");
    using F = condcli::FiltroLista;
    struct Caso {
        const char* que;
        std::function<void(F&)> poner;
        std::vector<int> codigos;
    };
    // Both code comparisons include the typed code: from 8 up with seller 3 leaves 10, and up to 7
    // still lists 7. The last two cases differ only in Empresa, 1 against 2, so the empty result
    // comes from that filter alone.
    const Caso casos[] = {
        {"nada", [](F&) {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"abonados: solo el servido por una línea", [](F& f) { f.TipoAbono = F::Abonados; }, {5}},
        {"nombre y no abonados", [](F& f) { f.Nombre = "O'Brien"; f.TipoAbono = F::NoAbonados; }, {1, 10}},
        {"código mayor igual y vendedor", [](F& f) { f.Codigo = 8; f.ComparaCodigo = F::MayorIgual; f.Vendedor = 3; }, {10}},
        {"código menor igual", [](F& f) { f.Codigo = 7; f.ComparaCodigo = F::MenorIgual; }, {1, 2, 3, 4, 5, 6, 7}},
        {"todos los filtros",
         [](F& f) { f.Empresa = 1; f.Estado = 1; f.Vendedor = 3; f.Codigo = 10; f.Telefono = "44"; f.Domicilio = "calle 1"; f.Nombre = "x"; },
         {10}},
        {"todos los filtros, otra empresa",
         [](F& f) { f.Empresa = 2; f.Estado = 1; f.Vendedor = 3; f.Codigo = 10; f.Telefono = "44"; f.Domicilio = "calle 1"; f.Nombre = "x"; },
         {}},
    };
    for (const Caso& c : casos) {
        F f;
        c.poner(f);
        EXPECT_EQ(encontrados(condcli::CondicionLista(f)), c.codigos) << c.que;
    }
}

TEST_F(CondicionClientesVentanas, ConsultaEncuentraElTextoTecleado)
{
    struct Caso {
        const char* que;
        std::function<void(QWidget*)> poner;
        std::vector<int> codigos;
    };
    // State 1 stays chosen unless a case changes it, which is why the blanks case lacks customer
    // 7; 11 is missing there because blanks match only customers with a name.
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
             // The box starts checked, meaning any province; the click unchecks it so that the
             // combo's value counts.
             chk(w, "chkProv")->click();
             cbo(w, "cboProv")->setValue("5");
         },
         {8}},
        {"estado en todos",
         [](QWidget* w) {
             // This box starts unchecked with state 1 in force, so here the click widens the
             // search to all states and customer 7 can be found.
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
        // Without this click product 2 stays in force, and of the customers with state 1 only
        // customer 1 has it.
        chk(w, "chkProducto")->click();   // every product
        c.poner(w);
        dialogos.limpiar();
        dialogos.respuestas = {ui::vbYes};
        boton(w, "cmdBuscar")->click();
        // The window has its own sort order, so the codes are sorted before the comparison.
        EXPECT_EQ(ordenados(codigos(grilla(w))), c.codigos) << c.que << " " << dialogos.mensajes().join("|").toStdString();
        // The window is closed before the next case, which must start from the default filters.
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
             // The list shows all states until this click, the reverse of frmConsul, where the
             // same box widens the search.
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
        // Compared without sorting, so the list must also show its codes in ascending order.
        EXPECT_EQ(codigos(grilla(w)), c.codigos) << c.que << " " << dialogos.mensajes().join("|").toStdString();
        w->Unload();
        prueba::cerrarVentanas();
    }
}
