// The recurring billing lines window: its filter, the invoice total of what it lists, and the
// lines added, edited and deleted through its edit frame.
#include "billing/frmPrefa.h"
#include "common/ventanaprueba.h"
#include "platform/ui/dialogos.h"
#include "common/cierrellenado.h"
#include "common/escrituraretenida.h"
#include "platform/ui/filarecordada.h"
#include "shell/Todo.h"
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QFocusEvent>
#include <QTableView>
#include <QTimer>
#include <QLabel>
#include <QPointer>

// Needs no window or database: PrecioConIva and TotalFactura are static and work on plain values.
// The cases fix the order of the sums: the unit price with VAT is rounded to cents, half to even,
// then multiplied by the quantity and added up per family, and a family holding article 20 has its
// sum multiplied by 0.95 without a further rounding to cents.
TEST(PuroPrefaTotal, CuentaDesdeEl23RedondeaAlParYDescuentaCincoPorCiento)
{
    using L = frmPrefa::LineaTotal;
    // 9 x 1.125 = 10.125 exactly. Raw amounts count ten-thousandths, so this is 101250: the price
    // keeps its half cent here and loses it only inside the total.
    const Moneda diez125 = frmPrefa::PrecioConIva(Moneda::desdeEntero(9), 12.5);
    EXPECT_EQ(diez125, Moneda::desdeCrudo(101250));
    // Each line gives article, quantity, unit price with VAT and, where the case needs it, the
    // customer to bill. Lines that leave the last one out share its default and so fall into one
    // family. 10.125 and 10.135 both sit on half a cent and go opposite ways, to the even cents 12
    // and 14; rounding after the quantity would give 20.25 instead of 20.24.
    const struct {
        const char* caso;
        std::vector<L> lineas;
        Moneda total;
    } casos[] = {
        {"only article 23 counts, then 95 %", {{5, 1, Moneda::desdeEntero(100)}, {23, 1, Moneda::desdeEntero(100)},
                                               {20, 1, Moneda()}}, Moneda::desdeEntero(95)},
        {"22 never counts", {{22, 3, Moneda::desdeEntero(50)}, {23, 1, Moneda::desdeEntero(10)}}, Moneda::desdeEntero(10)},
        {"10.125 is 10.12 before the quantity", {{23, 2, diez125}}, Moneda::desdeCentavos(2024)},
        {"10.135 is 10.14", {{30, 1, Moneda::desdeCrudo(101350)}}, Moneda::desdeCentavos(1014)},
        {"95 % held to four decimals", {{23, 2, diez125}, {20, 1, Moneda()}}, Moneda::desdeCrudo(192280)},
        // 41's 20.24 x 0.95 = 19.228; 57 has no discount line and keeps its 100 whole
        {"the discount is its own family's", {{23, 2, diez125, 41}, {20, 1, Moneda(), 41}, {23, 1, Moneda::desdeEntero(100), 57}},
         Moneda::desdeCrudo(1192280)},
        {"nothing counted", {{5, 4, Moneda::desdeEntero(7)}}, Moneda()},
        {"no lines", {}, Moneda()},
    };
    // The case's text is printed with a mismatch, as the loop gives every case the same source
    // line.
    for (const auto& c : casos) EXPECT_EQ(frmPrefa::TotalFactura(c.lineas), c.total) << c.caso;
}

// Fixture for the window tests. SetUp stores a small set of customers and lines whose codes recur
// in the expected rows and totals. The tests then drive the window through its buttons and fields
// and check three places against each other: the grid, the edit frame and the database. A line has
// two customers, the one to bill (Pre_Familia) and the one served (Pre_Cliente), and many cases
// depend on which of them a value comes from.
class VentanaPrefa : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        prueba::VentanaPrueba::SetUp();
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Uno'), (2, 'Dos')");
        sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (4, 'Juana'), (6, 'Pedro')");
        // A rate of 12.5 % turns the 9 of article 23 into 10.125, the half cent the rounding cases
        // need. The rates 1 and 3 that other customers use are not inserted here and both work out
        // at 21 % in the totals below.
        sql("INSERT INTO Iva (Iva_Id, Iva_Desc, Iva_Tasa, Iva_TipoFac, Iva_Desc2) VALUES (12, 'Especial', 12.5, '2', 'ES')");
        // Article 23 carries a discount of 10 in Art_Dto, yet the prices expected below are 9 and
        // 10.89, so that column plays no part in them. Article 31 is the inactive one. 1234.5 at
        // 21 % gives 1493.745, another half cent.
        sql("INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) VALUES "
            "(5, 'Soporte', 100, 0, 'Soporte', 1), (22, 'Hosting', 50, 0, 'Hosting', 1), "
            "(23, 'Abono', 9, 10, 'Abono mensual', 1), (30, 'Mantenimiento', 1234.5, 0, 'Mant', 1), "
            "(31, 'Viejo', 70, 0, 'Viejo', 0)");
        //          code, state, company, proforma, card, VAT, salesman
        cliente(41, 1, 1, 0, 1, 12, 4);
        // The customers differ in the columns the filter looks at: 42 has another card, 43 another
        // company, VAT, salesman and the Cli_Negro mark, and 44 another state. Changing one of
        // them moves rows in or out of the expected lists.
        cliente(42, 1, 1, 0, 2, 1, 4);
        cliente(43, 1, 2, 1, 1, 3, 6);
        cliente(44, 2, 1, 0, 1, 1, 4);
        cliente(57, 1, 1, 0, 1, 1, 4);
        // Arguments are customer to bill, customer served, article and quantity. They are stored
        // out of order on purpose for the comparison: 41's article 23 goes in before 5 and 20,
        // while the list is expected sorted. Only 41 has the discount article 20.
        linea(41, 41, 23, 2);
        linea(41, 42, 5, 1);
        linea(41, 41, 20, 1);
        linea(42, 42, 22, 1);
        linea(43, 43, 30, 1);
        linea(44, 44, 23, 1);
        linea(43, 57, 23, 1);
        linea(57, 42, 30, 3);
    }
    // The code is repeated in the name, the billing name and the end of the card number, so a cell
    // shows which customer it was read from: 42 gives "Cliente 42" and "454042". Every customer
    // starts with payment condition 1.
    void cliente(int cod, int estado, int empresa, int negro, int tarjeta, int iva, int vendedor)
    {
        // QString::arg fills every place with the lowest number left, so the order of the arg
        // calls must follow %1 to %7, and %1 lands in all the columns built from the code.
        sql(QString("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Estado, Cli_Empresa, Cli_Negro, Cli_Tarjeta, "
                    "Cli_Version, Cli_TipoIva, Cli_CondiPago, Cli_Vendedor, Cli_FacNombre, Cli_NroTarjeta, Cli_Imputacion, "
                    "Cli_Prov, Cli_FacProv, Cli_Zona, Cli_UserAlta, Cli_UserModi, Cli_Despacho, Cli_Etiqueta, Cli_Saldo) "
                    "VALUES (%1, 'Cliente %1', %2, %3, %4, %5, 1, %6, 1, %7, 'Fac %1', '4540%1', 10, 1, 1, 1, 1, 1, 1, 0, 0)")
                .arg(cod).arg(estado).arg(empresa).arg(negro).arg(tarjeta).arg(iva).arg(vendedor));
    }
    // Pre_Precio is stored as 1 whatever the article costs. A list or total that used the stored
    // price would be far from the expected amounts, which come from the article's own price and
    // the VAT of the customer to bill.
    void linea(int familia, int cliente, int articulo, int cuantos, int cobrada = 0)
    {
        sql(QString("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos, Pre_Alta, Pre_Cobrada, "
                    "Pre_Precio) VALUES (%1, %2, %3, %4, 1, %5, 1)").arg(familia).arg(cliente).arg(articulo).arg(cuantos).arg(cobrada));
    }

    // The window is opened by name and cast to its class, so the tests can reach its fields and
    // call its handlers directly. The cast gives null for a window of another class.
    frmPrefa* abrirPrefa() { return dynamic_cast<frmPrefa*>(abrir("frmPrefa")); }
    static QCheckBox* chk(QWidget* w, const char* n) { return de<QCheckBox>(w, n); }
    static QLabel* etiqueta(QWidget* w, const char* n) { return de<QLabel>(w, n); }
    // Each row as "family/served/article/quantity".
    static QStringList lineas(ui::Grilla* g)
    {
        // The rows are compared as an ordered list, so each expectation also fixes the order:
        // customer to bill, customer served, article.
        QStringList r;
        for (int i = 0; i < g->Rows(); ++i)
            r << g->celda(i, "Familia") + "/" + g->celda(i, "Cliente") + "/" + g->celda(i, "Cod") + "/" + g->celda(i, "Cuantos");
        return r;
    }
};

// The window opens with an empty list and queries only when Filtrar is pressed. A checked filter
// box means "all", so its field is locked and adds no condition; the state is the one box that
// starts unchecked, which restricts the first listing.
TEST_F(VentanaPrefa, AbreVaciaYFiltrarListaElPrimerEstado)
{
    frmPrefa* w = abrirPrefa();
    EXPECT_EQ(grilla(w)->Rows(), 0);
    EXPECT_EQ(grilla(w)->Caption(), "Prefacturas");
    EXPECT_EQ(w->lblTotFac->text(), "$ 0,00");
    for (const char* c : {"chkFamilia", "chkCliente", "chkArticulo", "chkCondiPago", "chkTarjeta", "chkVendedor",
                          "chkEmpre", "chkFactura", "chkIVA"})
        EXPECT_TRUE(chk(w, c)->isChecked()) << c;
    // Unchecked with value 1 behind it, so Filtrar pressed at once lists only customers to bill in
    // state 1.
    EXPECT_FALSE(w->chkEstado->isChecked());
    EXPECT_TRUE(w->cboEstado->isEnabled());
    EXPECT_FALSE(w->cboFVendedor->isEnabled());
    EXPECT_TRUE(w->txtFFamilia->isReadOnly());
    EXPECT_FALSE(w->cmdEditar->isEnabled());
    EXPECT_FALSE(w->cmdBorrar->isEnabled());
    EXPECT_EQ(w->cboArticulo->Value(), "5") << "the lowest active article";
    EXPECT_EQ(w->cboFactura->Rows(), 3);

    boton(w, "cmdFiltrar")->click();
    // The state is that of the customer to bill, the side the query calls Familia. 44 is in state
    // 2, so its line is the one of the eight stored that stays out.
    EXPECT_EQ(w->CondicionFiltro, "(Familia.Cli_Estado = 1)");
    EXPECT_EQ(lineas(grilla(w)), (QStringList{"41/41/20/1", "41/41/23/2", "41/42/5/1", "42/42/22/1", "43/43/30/1",
                                              "43/57/23/1", "57/42/30/3"}));
    EXPECT_EQ(grilla(w)->Caption(), "Cantidad de Registros: 7");
    EXPECT_TRUE(w->cmdEditar->isEnabled());
    // the first row is shown in the edit frame, prices as the article's of the moment
    EXPECT_EQ(w->txtFamilia->text(), "41");
    EXPECT_EQ(w->lblFamilia->text(), "Cliente 41");
    EXPECT_EQ(w->txtId->text(), grilla(w)->celda(0, "Pre_Id"));
    // 41's VAT is 12.5 %: 9 becomes 10.125 a unit
    ui::Grilla* g = grilla(w);
    // The grid keeps the four decimals of the price with VAT. Rounding to cents belongs to the
    // total, so this cell shows 10.125 and not 10.12.
    EXPECT_EQ(Moneda::desdeVariant(g->celda(1, "Importe CON IVA")), Moneda::desdeCrudo(101250));
    EXPECT_EQ(g->celda(1, "Empresa"), "Uno");
    EXPECT_EQ(g->celda(1, "Alta"), "1");
    // Row 2 is billed to 41 and served to 42. 454041 here would mean the number was taken from the
    // customer to bill.
    EXPECT_EQ(g->celda(2, "Nro. Tarjeta"), "454042") << "the served customer's card number";
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
}

// Each case sets the filter, presses Filtrar and checks the condition built, the rows and the
// total. All cases run in one window, so every preparation begins by checking all the boxes to
// undo the case before. The second part feeds codes that must be refused before any query.
TEST_F(VentanaPrefa, CondicionDelFiltroYTotalDeLoListado)
{
    frmPrefa* w = abrirPrefa();
    struct Caso {
        const char* caso;
        std::function<void()> preparar;
        QString condicion;
        QStringList lineas;
        QString total;
    };
    // Only boxes tagged "Filtro" are touched, so a check box without that tag keeps its state.
    // With all of them checked, the state included, the condition is empty and 44's line appears
    // too.
    auto todos = [w] {
        for (QCheckBox* c : w->findChildren<QCheckBox*>())
            if (c->property("Tag") == "Filtro") c->setChecked(true);
    };
    // The conditions come out in a fixed order, whatever the order of unchecking: the invoice A
    // case frees the invoice box first, yet the article leads the text. Invoice kind 3 filters on
    // the Cli_Negro mark of the customer to bill, while kind 1 filters on the invoice type of its
    // VAT. " 42 " shows that spaces around a code are dropped. The totals follow the same sums:
    // 1493.74 + 10.89 = 1504.63 for invoice N, and 1493.74 x 3 = 4481.22 for article 30.
    const Caso casos[] = {
        {"all ten checked", [&] { todos(); }, "",
         {"41/41/20/1", "41/41/23/2", "41/42/5/1", "42/42/22/1", "43/43/30/1", "43/57/23/1", "44/44/23/1", "57/42/30/3"},
         // 41's 23 at 10.125 is 10.12 x 2; 30 at 21 % is 1493.745, 1493.74 (half to even); 23 at
         // 21 % is 10.89: only 41 has a discount line, so 20.24 x 0.95 = 19.228, and the others
         // 1493.74 + 10.89 + 10.89 + 1493.74 x 3 = 5996.74 whole: 6015.968
         "$ 6.015,97"},
        {"family and card", [&] {
             todos();
             w->chkFamilia->setChecked(false);
             w->txtFFamilia->setText("41");
             w->chkTarjeta->setChecked(false);
             w->cboFTarjeta->setValue("1");
         }, "(Pre_Familia = 41) AND (Familia.Cli_Tarjeta = 1)", {"41/41/20/1", "41/41/23/2", "41/42/5/1"}, "$ 19,23"},
        {"invoice N", [&] {
             todos();
             w->chkFactura->setChecked(false);
             w->cboFactura->setValue("3");
         }, "(Familia.Cli_Negro = 1)", {"43/43/30/1", "43/57/23/1"}, "$ 1.504,63"},
        {"invoice A and the article", [&] {
             todos();
             w->chkFactura->setChecked(false);
             w->cboFactura->setValue("1");
             w->chkArticulo->setChecked(false);
             w->cboFArticulos->setValue("30");
         }, "(Pre_Articulo = 30) AND (IVA_TipoFac = '1')", {"57/42/30/3"}, "$ 4.481,22"},
        {"article 22 alone counts nothing", [&] {
             todos();
             w->chkCliente->setChecked(false);
             w->txtFCliente->setText(" 42 ");
             w->chkVendedor->setChecked(false);
             w->cboFVendedor->setValue("4");
             w->chkEmpre->setChecked(false);
             w->cboFEmpresa->setValue("1");
             w->chkIVA->setChecked(false);
             w->cboIVA->setValue("1");
             w->chkCondiPago->setChecked(false);
             w->cboFCondiPago->setValue("1");
         }, "(Pre_Cliente = 42) AND (Familia.Cli_CondiPago = 1) AND (Familia.Cli_Vendedor = 4) AND "
            "(Familia.Cli_Empresa = 1) AND (Familia.Cli_TipoIVA = 1)", {"42/42/22/1", "57/42/30/3"}, "$ 4.481,22"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        // Boxes from an earlier case must go, or the check for none at the end of the loop would
        // count them.
        dialogos.limpiar();
        c.preparar();
        boton(w, "cmdFiltrar")->click();
        EXPECT_EQ(w->CondicionFiltro, c.condicion);
        EXPECT_EQ(lineas(grilla(w)), c.lineas);
        // The label rounds to cents for display: the 19.228 of family 41 shows as 19,23 and the
        // full 6015.968 as 6.015,97.
        EXPECT_EQ(w->lblTotFac->text(), c.total);
        EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    }

    // a box unchecked without a code, or with a pasted text that is no code: told, not queried
    const struct { const char* chk; const char* caja; const char* texto; const char* mensaje; } malos[] = {
        {"chkCliente", "txtFCliente", "", "No seleccionó CLIENTE"},
        {"chkFamilia", "txtFFamilia", "  ", "No seleccionó FAMILIA"},
        {"chkFamilia", "txtFFamilia", "41 OR 1=1", "El código de FAMILIA no es válido"},
        {"chkCliente", "txtFCliente", "99999999999", "El código de CLIENTE no es válido"},
    };
    // Each case first lists all 8 lines, so the later count of 8 shows that the refused filter
    // left the list as it was. "99999999999" is made of digits only but does not fit a 32-bit
    // integer, and is refused with the same words as text that is no number.
    for (const auto& m : malos) {
        SCOPED_TRACE(m.texto);
        todos();
        boton(w, "cmdFiltrar")->click();
        ASSERT_EQ(grilla(w)->Rows(), 8);
        dialogos.limpiar();
        chk(w, m.chk)->setChecked(false);
        caja(w, m.caja)->setText(m.texto);
        boton(w, "cmdFiltrar")->click();
        // Comparing with a one-element list also checks that the refusal is told once and that no
        // "no data" message follows it.
        EXPECT_EQ(dialogos.mensajes(), QStringList{QString::fromUtf8(m.mensaje)});
        EXPECT_EQ(dialogos.mostrados.value(0).estilo, ui::vbExclamation);
        EXPECT_EQ(grilla(w)->Rows(), 8) << "the list is not queried";
    }
}

// Borrar filtro puts the boxes and fields back to their opening state and empties the list, but
// leaves the total label alone. A query without rows is different: it gives a message and sets the
// total to zero.
TEST_F(VentanaPrefa, BorrarFiltroYListaVacia)
{
    frmPrefa* w = abrirPrefa();
    w->chkFamilia->setChecked(false);
    w->txtFFamilia->setText("41");
    // With the box checked the state 2 chosen next is not applied. The 3 rows expected belong to
    // 41, which is in state 1.
    w->chkEstado->setChecked(true);
    w->cboEstado->setValue("2");
    boton(w, "cmdFiltrar")->click();
    ASSERT_EQ(grilla(w)->Rows(), 3);

    boton(w, "cmdBorrarFiltro")->click();
    EXPECT_EQ(grilla(w)->Rows(), 0);
    EXPECT_EQ(grilla(w)->Caption(), "Prefacturas");
    EXPECT_TRUE(w->txtFFamilia->text().isEmpty());
    EXPECT_TRUE(w->txtFFamilia->isReadOnly());
    EXPECT_TRUE(w->chkFamilia->isChecked());
    EXPECT_FALSE(w->chkEstado->isChecked());
    EXPECT_EQ(w->cboEstado->Value(), "1");
    EXPECT_TRUE(w->cboEstado->isEnabled());
    EXPECT_FALSE(w->cmdEditar->isEnabled());
    EXPECT_FALSE(w->cmdBorrar->isEnabled());
    EXPECT_EQ(w->lblTotFac->text(), "$ 19,23") << "the total is left as it was";

    // Salesman 6 belongs only to customer 43, in state 1, and state 2 only to 44, who has salesman
    // 4. The two conditions together match nothing.
    w->chkVendedor->setChecked(false);
    w->cboFVendedor->setValue("6");
    w->cboEstado->setValue("2");
    boton(w, "cmdFiltrar")->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{QString::fromUtf8("No hay datos para esa selección")});
    EXPECT_EQ(grilla(w)->Rows(), 0);
    EXPECT_EQ(w->lblTotFac->text(), "$ 0,00");
    EXPECT_FALSE(w->cmdEditar->isEnabled());
}

// The new line's key must be read back after the insert. The edit and the deletion that follow,
// made without another Filtrar, both work through that key.
TEST_F(VentanaPrefa, AltaLeeSuIdYSePuedeEditarYBorrarEnSeguida)
{
    frmPrefa* w = abrirPrefa();
    w->chkFamilia->setChecked(false);
    w->txtFFamilia->setText("57");
    boton(w, "cmdFiltrar")->click();
    ASSERT_EQ(grilla(w)->Rows(), 1);
    // Set while browsing, so that the check after Agregar can tell a kept box from one reset to
    // unchecked.
    w->chkAlta->setChecked(true);

    // Agregar fills the edit frame with defaults. This value and the ones checked after the click
    // show that the lists of the filter frame are not reset along with it.
    const QString vendedor = w->cboFVendedor->Value();
    boton(w, "cmdAgregar")->click();
    EXPECT_TRUE(enEdicion(w));
    EXPECT_FALSE(w->frameFiltro->isEnabled());
    EXPECT_EQ(w->txtCuantos->text(), "1");
    EXPECT_EQ(w->txtFamilia->text(), "");
    EXPECT_EQ(w->txtId->text(), "");
    EXPECT_EQ(w->cboArticulo->Value(), "5");
    EXPECT_TRUE(w->chkAlta->isChecked()) << "the check box keeps the last line's state";
    EXPECT_EQ(w->cboFVendedor->Value(), vendedor) << "the filter stays as it stood";
    EXPECT_EQ(w->cboFactura->Value(), "1");

    // the customer to bill is the default served customer
    w->txtFamilia->setText("57");
    // The test calls the handler itself, as setting the text moves no focus. The handler looks the
    // customer up, shows the name, lends the code to the empty served customer and loads the VAT
    // rate of the customer to bill.
    w->txtFamilia_LostFocus();
    EXPECT_EQ(w->lblFamilia->text(), "Cliente 57");
    EXPECT_EQ(w->txtCliente->text(), "57");
    EXPECT_EQ(w->lblCliente->text(), "Cliente 57");
    EXPECT_DOUBLE_EQ(w->TasaIvaFamilia, 21);
    w->cboArticulo->setValue("23");
    // The price labels come from this handler together with the rate loaded just before: 9 x 1.21
    // = 10.89. That is why the customer to bill is entered before the article.
    w->cboArticulo_Click();
    EXPECT_EQ(w->lblPrecioSIva->text(), "$ 9,00");
    EXPECT_EQ(w->lblPrecioCIva->text(), "$ 10,89");
    w->txtCuantos->setText("4");
    boton(w, "cmdOk")->click();
    EXPECT_TRUE(enConsulta(w));
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();

    // Only the test writes to the table at this point, so the highest key is that of the line just
    // added.
    const int id = valor("SELECT MAX(Pre_Id) FROM Prefacturas").toInt();
    // The stored price is the article's 9 without VAT, and a new line starts as not charged.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Id = " + QString::number(id) + " AND Pre_Familia = 57 "
                    "AND Pre_Cliente = 57 AND Pre_Articulo = 23 AND Pre_Cuantos = 4 AND Pre_Alta = 1 AND Pre_Cobrada = 0 "
                    "AND Pre_Precio = 9").toInt(), 1);
    ui::Grilla* g = grilla(w);
    ASSERT_EQ(g->Rows(), 2);
    // The added line goes to the end of the grid and becomes the current row, so Editar and Borrar
    // act on it next.
    EXPECT_EQ(g->Row(), 1);
    EXPECT_EQ(g->celda(1, "Pre_Id"), QString::number(id));
    EXPECT_EQ(g->celda(1, "Articulo"), "Abono");
    EXPECT_EQ(g->celda(1, "Tarjeta"), "Visa");
    EXPECT_EQ(g->celda(1, "CondiPago"), "Contado");
    EXPECT_EQ(w->txtId->text(), QString::number(id));
    // 57's 30 at 21 %: 1493.745 -> 1493.74 x 3 (half to even), and 10.89 x 4
    EXPECT_EQ(w->lblTotFac->text(), "$ 4.524,78");

    // the new line is edited and then deleted without querying the list again
    boton(w, "cmdEditar")->click();
    w->txtCuantos->setText("2");
    boton(w, "cmdOk")->click();
    EXPECT_EQ(valor("SELECT Pre_Cuantos FROM Prefacturas WHERE Pre_Id = " + QString::number(id)).toInt(), 2);
    EXPECT_EQ(g->celda(1, "Cuantos"), "2");
    EXPECT_EQ(w->lblTotFac->text(), "$ 4.503,00");

    // Answers are lined up before the click, because the question is asked and answered while the
    // click is still running.
    dialogos.respuestas = {ui::vbYes};
    boton(w, "cmdBorrar")->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Esta seguro de borrar el Item marcado"});
    // The second button is the default, so pressing Enter without reading answers No.
    EXPECT_EQ(dialogos.mostrados.value(0).estilo, ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Id = " + QString::number(id)).toInt(), 0);
    EXPECT_EQ(lineas(g), QStringList{"57/42/30/3"});
}

// Every refused save must give exactly one message, stay in edit mode and write nothing. The same
// window and the same unfinished line serve all the cases, so each one sets the three fields
// again.
TEST_F(VentanaPrefa, LoQueNoSePuedeGuardarSeDiceYSigueEditando)
{
    frmPrefa* w = abrirPrefa();
    boton(w, "cmdFiltrar")->click();
    const int antes = valor("SELECT COUNT(*) FROM Prefacturas").toInt();
    boton(w, "cmdAgregar")->click();

    const struct {
        const char* familia;
        const char* cliente;
        const char* cuantos;
        const char* mensaje;
        const char* foco;
    } casos[] = {
        {"", "41", "1", "El CLIENTE A FACTURAR no puede estar en blanco", "txtFamilia"},
        {"41", " ", "1", "El CLIENTE no puede estar en blanco", "txtCliente"},
        {"999", "41", "1", "No existe ese cliente", "txtFamilia"},
        {"41", "4x", "1", "No existe ese cliente", "txtCliente"},
        {"41", "41", "0", "La cantidad (Cuantos) debe ser un número entero mayor que cero", "txtCuantos"},
        {"41", "41", "", "La cantidad (Cuantos) debe ser un número entero mayor que cero", "txtCuantos"},
        {"41", "41", "3;DROP", "La cantidad (Cuantos) debe ser un número entero mayor que cero", "txtCuantos"},
        {"41", "41", "99999999999", "La cantidad (Cuantos) debe ser un número entero mayor que cero", "txtCuantos"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensaje);
        dialogos.limpiar();
        w->txtFamilia->setText(c.familia);
        w->txtCliente->setText(c.cliente);
        w->txtCuantos->setText(c.cuantos);
        boton(w, "cmdOk")->click();
        EXPECT_EQ(dialogos.mensajes(), QStringList{QString::fromUtf8(c.mensaje)});
        EXPECT_TRUE(enEdicion(w));
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Prefacturas").toInt(), antes);
    }

    // no article to choose
    dialogos.limpiar();
    // The quantity is made valid again, and both customers are left valid by the last case, so the
    // missing article is the only thing left to refuse.
    w->txtCuantos->setText("1");
    w->cboArticulo->setCurrentIndex(-1);
    boton(w, "cmdOk")->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{QString::fromUtf8("No seleccionó ARTÍCULO")});
    EXPECT_TRUE(enEdicion(w));

    // leaving the customer to bill with an unknown code lends nothing to the line
    dialogos.limpiar();
    w->txtFamilia->setText("998");
    w->txtCliente->clear();
    // A leftover name is planted so that the empty label afterwards proves it was cleared: an
    // unknown code must not stay next to another customer's name.
    w->lblFamilia->setText("previo");
    w->txtFamilia_LostFocus();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No existe ese cliente"});
    EXPECT_EQ(dialogos.mostrados.value(0).estilo, ui::vbExclamation);
    EXPECT_EQ(w->lblFamilia->text(), "");
    EXPECT_EQ(w->txtCliente->text(), "") << "an unknown code is not copied";
    dialogos.limpiar();
    w->txtCliente->setText("997");
    w->txtCliente_LostFocus();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No existe ese cliente"});

    // leaving one refused field for another refused one tells once, not back and forth
    dialogos.limpiar();
    w->txtFamilia->setText("998");
    w->txtCliente->setText("997");
    // Real focus changes are needed here, and Qt gives a widget the keyboard focus only in the
    // active window.
    w->activateWindow();
    w->txtFamilia->setFocus(Qt::OtherFocusReason);
    // Leaving 998 is refused and the focus goes back to that field, which makes the field with 997
    // lose the focus as well. If its check ran too, the two fields would send the focus to each
    // other with a message each time.
    w->txtCliente->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No existe ese cliente"});
    EXPECT_EQ(QApplication::focusWidget(), w->txtFamilia);

    // "Cancelar" writes nothing and shows the current row again
    boton(w, "cmdCancelar")->click();
    EXPECT_TRUE(enConsulta(w));
    // The list was never emptied by Agregar, so the frame goes back to its first row, billed to
    // 41.
    EXPECT_EQ(w->txtFamilia->text(), "41");
    EXPECT_TRUE(w->txtFamilia->isReadOnly());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Prefacturas").toInt(), antes);
}

// Saving an edit updates the row in place instead of reading the list again. The charged mark,
// which the frame does not offer, must survive, while the stored price is replaced by the price of
// the article chosen.
TEST_F(VentanaPrefa, EditarConservaCobradaYActualizaLaFilaSinConsultar)
{
    // Values the fixture does not use: a 1 that must still be there after the save, and a 3 that
    // must have become 9.
    sql("UPDATE Prefacturas SET Pre_Cobrada = 1, Pre_Precio = 3 WHERE Pre_Familia = 43 AND Pre_Cliente = 43");
    frmPrefa* w = abrirPrefa();
    w->chkFamilia->setChecked(false);
    w->txtFFamilia->setText("43");
    boton(w, "cmdFiltrar")->click();
    ui::Grilla* g = grilla(w);
    ASSERT_EQ(lineas(g), (QStringList{"43/43/30/1", "43/57/23/1"}));
    EXPECT_EQ(w->lblTotFac->text(), "$ 1.504,63");
    linea(43, 43, 5, 1);   // another user's line appears only at the next "Filtrar"

    g->setRow(0);
    boton(w, "cmdEditar")->click();
    EXPECT_TRUE(enEdicion(w));
    w->txtCliente->setText("42");
    // The served customer changed, but the VAT follows the customer to bill, still 43.
    EXPECT_DOUBLE_EQ(w->TasaIvaFamilia, 21) << "the rate of the line's customer to bill";
    w->cboArticulo->setValue("23");
    w->cboArticulo_Click();
    w->txtCuantos->setText("3");
    w->chkAlta->setChecked(false);
    boton(w, "cmdOk")->click();
    EXPECT_TRUE(enConsulta(w));
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();

    const QString id = g->celda(0, "Pre_Id");
    // Checked by key, since customer, article and quantity have all changed by now.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Id = " + id + " AND Pre_Cliente = 42 AND Pre_Articulo = 23 AND Pre_Cuantos = 3 "
                    "AND Pre_Alta = 0 AND Pre_Cobrada = 1 AND Pre_Precio = 9").toInt(), 1);
    // The line stored behind the window's back is still absent, which shows that the save did not
    // query the whole list.
    EXPECT_EQ(lineas(g), (QStringList{"43/42/23/3", "43/57/23/1"}));
    EXPECT_EQ(g->celda(0, "Cli Nombre"), "Cliente 42");
    EXPECT_EQ(g->celda(0, "Articulo"), "Abono");
    EXPECT_EQ(g->celda(0, "Alta"), "0");
    EXPECT_EQ(g->celda(0, "Empresa"), "Dos") << "cells the edit does not touch";
    // 10.89 x 3 + 10.89 x 1 = 43.56: the total is worked out again from the rows in the grid.
    EXPECT_EQ(w->lblTotFac->text(), "$ 43,56");

    // a line another user deleted while it was edited is not reported as updated: said, and
    // what was typed stays
    boton(w, "cmdEditar")->click();
    w->txtCuantos->setText("5");
    // Removed between Editar and Ok, so the update finds no row with this key.
    sql("DELETE FROM Prefacturas WHERE Pre_Id = " + id);
    boton(w, "cmdOk")->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"El registro que modificaba ya no existe: otro puesto lo borró. No se grabó el cambio."});
    EXPECT_EQ(g->celda(0, "Cuantos"), "3");
    EXPECT_TRUE(enEdicion(w));
    EXPECT_EQ(w->txtCuantos->text(), "5");
    boton(w, "cmdCancelar")->click();
    // and one deleted before Editar is not opened
    dialogos.limpiar();
    boton(w, "cmdEditar")->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"El registro ya no existe: otro puesto lo borró."});
    EXPECT_TRUE(enConsulta(w));
}

// While a line is edited another workstation changes it: a column the user does not touch keeps
// the other's value; one both changed is refused in one box, nothing written, the typed values
// kept.
TEST_F(VentanaPrefa, EditarSobreLoQueOtroPuestoCambioEscribeSoloLoTocado)
{
    // The field otro is the SET part of the update made by the other workstation, and the user's
    // own change is the same in every case: article 30 becomes 23 and Alta is unticked. In the
    // first case the results merge into 43/23/12/0/1, with 12 and the charged mark from the other
    // side. In the last both changed the article, so the row keeps 5, Alta 1 and the stored price
    // of 1.00.
    struct Caso {
        const char* nombre;
        const char* otro;    // after Editar
        bool graba;
        const char* queda;   // Cliente/Articulo/Cuantos/Alta/Cobrada
        int precio;          // Pre_Precio afterwards, in cents
    };
    const Caso casos[] = {
        {"otra cantidad y cobrada", "Pre_Cuantos = 12, Pre_Cobrada = 1", true, "43/23/12/0/1", 900},
        {"otro cliente servido", "Pre_Cliente = 57", true, "57/23/1/0/0", 900},
        {"el mismo artículo", "Pre_Articulo = 5", false, "43/5/1/1/0", 100},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Clears the fixture's lines of family 43 and whatever the case before left, which may by
        // then have another served customer or article. Each case must start with one listed line.
        sql("DELETE FROM Prefacturas WHERE Pre_Familia = 43 AND Pre_Cliente IN (43, 57) AND Pre_Articulo IN (5, 23, 30)");
        linea(43, 43, 30, 1);
        frmPrefa* w = abrirPrefa();
        w->chkFamilia->setChecked(false);
        w->txtFFamilia->setText("43");
        boton(w, "cmdFiltrar")->click();
        ui::Grilla* g = grilla(w);
        ASSERT_EQ(lineas(g), QStringList{"43/43/30/1"});
        const QString id = g->celda(0, "Pre_Id");
        g->setRow(0);
        boton(w, "cmdEditar")->click();
        ASSERT_TRUE(enEdicion(w));
        // Must come after Editar: the save tells a column the user touched from one changed
        // elsewhere by what the line held when the edit began.
        sql(QString("UPDATE Prefacturas SET ") + c.otro + " WHERE Pre_Id = " + id);
        w->cboArticulo->setValue("23");
        w->cboArticulo_Click();
        w->chkAlta->setChecked(false);
        dialogos.limpiar();
        boton(w, "cmdOk")->click();
        if (c.graba) {
            EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
            EXPECT_TRUE(enConsulta(w));
        } else {
            EXPECT_EQ(dialogos.mensajes(), QStringList{marco::textoCambiadaPorOtro});
            EXPECT_TRUE(enEdicion(w));
            EXPECT_EQ(w->cboArticulo->Value(), "23");
            EXPECT_FALSE(w->chkAlta->isChecked());
        }
        // One string with all the columns shows in a single failure message which side won in each
        // of them.
        EXPECT_EQ(valor("SELECT CAST(Pre_Cliente AS VARCHAR(5)) || '/' || CAST(Pre_Articulo AS VARCHAR(5)) || '/' || "
                        "CAST(Pre_Cuantos AS VARCHAR(5)) || '/' || CAST(Pre_Alta AS VARCHAR(2)) || '/' || CAST(Pre_Cobrada AS VARCHAR(2)) "
                        "FROM Prefacturas WHERE Pre_Id = " + id).toString(),
                  QString(c.queda));
        // The price is read as a money value and compared exactly, apart from the text of the
        // other columns.
        bd::RS rs = cn().consultar("SELECT Pre_Precio FROM Prefacturas WHERE Pre_Id = " + id);
        ASSERT_TRUE(rs && rs->RecordCount() == 1);
        EXPECT_EQ(rs->campo("Pre_Precio").moneda(), Moneda::desdeCentavos(c.precio));
        // Each case opens its own window, and the refused one is still in edit mode here, so the
        // window is closed before the next case starts.
        w->Unload();
        prueba::cerrarVentanas();
    }
}

// Borrar asks, deletes the chosen line and reads the list again; no other line is chosen in its
// place, so pressing Borrar again deletes nothing until the user picks one.
TEST_F(VentanaPrefa, BorrarNoDejaOtraLineaElegida)
{
    frmPrefa* w = abrirPrefa();
    w->chkFamilia->setChecked(false);
    w->txtFFamilia->setText("43");
    boton(w, "cmdFiltrar")->click();
    auto* g = grilla(w);
    ASSERT_EQ(lineas(g), (QStringList{"43/43/30/1", "43/57/23/1"}));
    // The last row is chosen, so after the deletion its index no longer exists and row 0 is the
    // only candidate to be picked in its place.
    g->setRow(1);
    dialogos.respuestas = {ui::vbYes};
    boton(w, "cmdBorrar")->click();
    ASSERT_EQ(lineas(g), QStringList{"43/43/30/1"});
    EXPECT_EQ(g->Row(), -1);
    EXPECT_TRUE(w->txtId->text().isEmpty());
    dialogos.limpiar();
    // A Yes stands ready, so if Borrar did ask it would delete the remaining line and the count at
    // the end would show it.
    dialogos.respuestas = {ui::vbYes};
    boton(w, "cmdBorrar")->click();
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Familia = 43").toInt(), 1);
}

// The answer decides: No leaves the line stored, Yes deletes it and reads the list again with the
// same filter. Here that was the only line, so the second message comes from the empty result and
// Borrar is disabled.
TEST_F(VentanaPrefa, BorrarPreguntaYRecargaLaLista)
{
    frmPrefa* w = abrirPrefa();
    w->chkFamilia->setChecked(false);
    w->txtFFamilia->setText("57");
    boton(w, "cmdFiltrar")->click();
    ASSERT_EQ(grilla(w)->Rows(), 1);

    boton(w, "cmdBorrar")->click();   // the default answer is No
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Familia = 57").toInt(), 1);

    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    boton(w, "cmdBorrar")->click();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Familia = 57").toInt(), 0);
    EXPECT_EQ(dialogos.mensajes(), (QStringList{"Esta seguro de borrar el Item marcado",
                                                QString::fromUtf8("No hay datos para esa selección")}));
    EXPECT_EQ(grilla(w)->Rows(), 0);
    EXPECT_FALSE(w->cmdBorrar->isEnabled());
}

// Opened for one customer, the window lists at once the lines where that customer is billed or
// served, without waiting for Filtrar. It runs modally, so the test acts from a script that is
// called with each modal window shown.
TEST_F(VentanaPrefa, AbiertaParaUnClienteListaSusLineasYVuelveAListarlas)
{
    struct Vista { QString familia; bool chkFamilia; QStringList lineas; QStringList mensajes; };
    QList<Vista> vistas;
    QStringList otras;
    // The windows opened by Nuevos Abonos and Parvix go through this same script while the outer
    // call is still running. The cast tells them apart, and returning closes them.
    ui::fijarGuionModal([&](ui::Formulario* f) {
        auto* w = dynamic_cast<frmPrefa*>(f);
        if (!w) {   // the window of customers without lines: closed at once
            otras << f->objectName() + " " + f->Tag;
            return;
        }
        // Takes a copy of what the window shows at that moment; the checks come after the window
        // is closed.
        auto ver = [&] {
            vistas << Vista{w->txtFFamilia->text(), w->chkFamilia->isChecked(), lineas(grilla(w)), dialogos.mensajes()};
        };
        ver();
        // the other boxes do not matter for one customer's lines
        w->chkEstado->setChecked(true);
        w->chkArticulo->setChecked(false);
        w->cboFArticulos->setValue("5");
        boton(w, "cmdFiltrar")->click();
        ver();
        // back from "Nuevos Abonos" the lines are listed again
        sql("DELETE FROM Prefacturas WHERE Pre_Familia = 43");
        boton(w, "cmdChequear")->click();
        ver();
        boton(w, "cmdChkParvix")->click();
        // a served-customer box without a code still stops it
        w->chkCliente->setChecked(false);
        boton(w, "cmdFiltrar")->click();
        ver();
    });
    // Returns only once the script has finished and the window is closed.
    MostrarConCliente("frmPrefa", "*", 57, nullptr);
    // The script holds references to locals of this test, so it must not stay set after they are
    // gone.
    ui::fijarGuionModal(nullptr);
    // The customer passed to the window does not linger as the current one for the next window
    // opened.
    EXPECT_EQ(ClienteActual, 0);
    EXPECT_EQ(otras, (QStringList{"frmChequearNuevos Nuevos", "frmChequearNuevos Parvix"}));
    // Stops the test here when a view is missing, as the lines below index the list directly.
    ASSERT_EQ(vistas.size(), 4);
    EXPECT_EQ(vistas[0].familia, "57");
    EXPECT_FALSE(vistas[0].chkFamilia);
    EXPECT_EQ(vistas[0].lineas, (QStringList{"43/57/23/1", "57/42/30/3"}));
    EXPECT_EQ(vistas[1].lineas, vistas[0].lineas);
    EXPECT_EQ(vistas[2].lineas, QStringList{"57/42/30/3"});
    // The messages pile up through the whole script, so finding this one first also shows that the
    // earlier steps gave none.
    EXPECT_EQ(vistas[3].mensajes.value(0), QString::fromUtf8("No seleccionó CLIENTE"));
    EXPECT_EQ(vistas[3].lineas, QStringList{"57/42/30/3"});
}

// A window that cannot fill its lists says which table is empty and goes away by itself instead of
// staying open half filled.
TEST_F(VentanaPrefa, SinCatalogosNoAbre)
{
    sql("DELETE FROM Vendedor");
    // QPointer turns null when the object is destroyed, so it can be tested after the window has
    // deleted itself.
    QPointer<ui::Formulario> w = ui::Mostrar("frmPrefa");
    // A deleteLater is carried out by a DeferredDelete event, and Qt delivers those through
    // sendPostedEvents only when they are asked for by type. No event loop is running here to do
    // it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Error en la carga de tablas: no hay Vendedores. "
                                               "Cárguelos en Archivos / Tablas Principales / Vendedores"});
    EXPECT_EQ(dialogos.mostrados.value(0).estilo, ui::vbInformation);
    EXPECT_TRUE(w.isNull());
}

// A close asked while the list fills waits for the row in hand, then the listing stops there
// and the window goes; nothing is written.
TEST_F(VentanaPrefa, CerrarDuranteElListadoLoDetieneYCierra)
{
    // enough lines that the close comes long before the end: the fill lets the events in at each row
    constexpr int lineasMuchas = 2000;
    // The helper supplies the SQL that defines the series s, one row per number, so a single
    // statement inserts all the lines.
    sql(cierrellenado::serie(lineasMuchas) +
        "INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos, Pre_Alta, Pre_Cobrada, Pre_Precio) "
        "SELECT 41, 41, 5, 1, 1, 0, 1 FROM s");
    // Counted after the bulk insert, so the same number at the end means that the interrupted
    // listing wrote nothing.
    const int total = valor("SELECT COUNT(*) FROM Prefacturas").toInt();
    frmPrefa* w = abrirPrefa();
    // The window is destroyed in the course of this call, so only its result and the database are
    // looked at afterwards.
    const auto r = cierrellenado::cerrarDuranteElLlenado(w, grilla(w), [w] { boton(w, "cmdFiltrar")->click(); });
    cierrellenado::comprobarCorte(r, lineasMuchas);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Prefacturas").toInt(), total);
}

// One customer's lines: a line being added or edited keeps what was typed when the window comes
// back from "Nuevos Abonos"; Ok stores that line and no copy of a listed one, and the list read
// again then stays on the line chosen.
TEST_F(VentanaPrefa, AbiertaParaUnClienteLaVueltaDeOtraVentanaNoPisaLoEscrito)
{
    QStringList otras;
    QString idElegido;
    ui::fijarGuionModal([&](ui::Formulario* f) {
        auto* w = dynamic_cast<frmPrefa*>(f);
        if (!w) {   // "Nuevos Abonos": closed at once
            otras << f->objectName();
            return;
        }
        ui::Grilla* g = grilla(w);
        // An ASSERT inside the script leaves only the script, not the test. The checks after
        // MostrarConCliente still run, and the list of windows opened would then come out short.
        ASSERT_EQ(lineas(g), (QStringList{"43/57/23/1", "57/42/30/3"}));
        // Agregar, typed, then "Nuevos Abonos"
        boton(w, "cmdAgregar")->click();
        w->txtFamilia->setText("57");
        w->txtFamilia_LostFocus();
        w->txtCliente->setText("41");
        w->txtCliente_LostFocus();
        w->cboArticulo->setValue("5");
        w->cboArticulo_Click();
        w->txtCuantos->setText("2");
        // The return from this window normally reads the list again and shows the chosen row in
        // the edit frame. During an edit that would overwrite the four values typed above.
        boton(w, "cmdChequear")->click();
        EXPECT_TRUE(enEdicion(w));
        EXPECT_EQ(w->txtFamilia->text(), "57");
        EXPECT_EQ(w->txtCliente->text(), "41");
        EXPECT_EQ(w->cboArticulo->Value(), "5");
        EXPECT_EQ(w->txtCuantos->text(), "2");
        boton(w, "cmdOk")->click();
        EXPECT_TRUE(enConsulta(w));
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Familia = 57 AND Pre_Cliente = 41 AND Pre_Articulo = 5 "
                        "AND Pre_Cuantos = 2").toInt(), 1);
        // Had the frame been refilled with the first listed row, Ok would have stored a second
        // 43/57 line.
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Familia = 43 AND Pre_Cliente = 57").toInt(), 1);
        // the same for Editar, on the second line
        const int fila = ui::buscarFila(*g, "Cod", "30");
        ASSERT_GE(fila, 0);
        g->setRow(fila);
        // Called after setRow so that the edit frame shows the chosen line before its key is
        // noted.
        w->MostrarLinea();
        idElegido = g->texto("Pre_Id");
        boton(w, "cmdEditar")->click();
        w->txtCuantos->setText("7");
        boton(w, "cmdChequear")->click();
        EXPECT_EQ(w->txtId->text(), idElegido);
        EXPECT_EQ(w->txtCuantos->text(), "7");
        EXPECT_EQ(w->cboArticulo->Value(), "30");
        boton(w, "cmdOk")->click();
        EXPECT_EQ(valor("SELECT Pre_Cuantos FROM Prefacturas WHERE Pre_Id = " + idElegido).toInt(), 7);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Familia = 43 AND Pre_Cliente = 57 AND Pre_Cuantos = 1").toInt(), 1);
        // browsing, the list read on the return stays on the chosen line though another one now
        // comes before it
        linea(41, 57, 5, 4);
        boton(w, "cmdChequear")->click();
        // The two lines listed at the start, the one added through the window and the one just
        // stored.
        EXPECT_EQ(g->Rows(), 4);
        EXPECT_EQ(g->texto("Pre_Id"), idElegido);
        EXPECT_EQ(w->txtId->text(), idElegido);
        EXPECT_EQ(w->txtCuantos->text(), "7");
    });
    MostrarConCliente("frmPrefa", "*", 57, nullptr);
    ui::fijarGuionModal(nullptr);
    // One entry for each return: while adding, while editing and while browsing.
    EXPECT_EQ(otras, (QStringList{"frmChequearNuevos", "frmChequearNuevos", "frmChequearNuevos"}));
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    // Eight lines from the fixture, one added with Ok and one stored directly; the edit changed a
    // line without adding any.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Prefacturas").toInt(), 10);
}

// Another workstation changes the quantity of the line being edited and this user unticks only
// "Alta": the save keeps the other's 12, and the window shows the line as stored, its quantity
// in the grid and the edit frame and the invoice total of 12 units.
TEST_F(VentanaPrefa, TrasGrabarMuestraLaLineaComoQuedo)
{
    frmPrefa* w = abrirPrefa();
    w->chkFamilia->setChecked(false);
    w->txtFFamilia->setText("43");
    boton(w, "cmdFiltrar")->click();
    ui::Grilla* g = grilla(w);
    ASSERT_EQ(lineas(g), (QStringList{"43/43/30/1", "43/57/23/1"}));
    EXPECT_EQ(w->lblTotFac->text(), "$ 1.504,63");
    g->setRow(0);
    w->MostrarLinea();
    const QString id = g->texto("Pre_Id");
    boton(w, "cmdEditar")->click();
    // The only change made by this user. The frame still holds the quantity 1 read before the
    // other write, and saving that 1 would undo the 12.
    w->chkAlta->setChecked(false);
    // A write from another connection, made before Ok is pressed and held open, so the save meets
    // it halfway. The result of terminar later tells whether the save waited for it to end.
    prueba::EscrituraRetenida otro([&](bd::Conexion& c) { return c.ejecutar("UPDATE Prefacturas SET Pre_Cuantos = 12 WHERE Pre_Id = " + id); });
    ASSERT_TRUE(otro.escrita()) << otro.error().toStdString();
    boton(w, "cmdOk")->click();
    EXPECT_TRUE(otro.terminar()) << "the save did not wait for the other workstation";
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(valor("SELECT CAST(Pre_Cuantos AS VARCHAR(5)) || '/' || CAST(Pre_Alta AS VARCHAR(2)) FROM Prefacturas WHERE Pre_Id = " + id)
                  .toString(), "12/0");
    EXPECT_EQ(lineas(g), (QStringList{"43/43/30/12", "43/57/23/1"}));
    EXPECT_EQ(g->celda(0, "Alta"), "0");
    EXPECT_EQ(w->txtCuantos->text(), "12");
    // 1493.74 x 12 = 17924.88, plus 10.89 for the other line. A total taken from the quantity on
    // screen before the save would still be 1.504,63.
    EXPECT_EQ(w->lblTotFac->text(), "$ 17.935,77");
}

// A line added shows as the list shows it once stored, as an edited one does: the company of
// the customer to bill, the served customer's payment condition and card number, its key. So
// also when the line cannot be read back through the list's query (the salesman of the customer
// to bill is no longer in the table).
TEST_F(VentanaPrefa, LaLineaAgregadaSeMuestraComoQuedo)
{
    // Salesman 9 does not exist in the table, so the list's query cannot return lines billed to
    // 58, although they are stored normally.
    cliente(58, 1, 2, 0, 2, 1, 9);
    // Gives the served customer a payment condition different from that of 43 and 58, so the
    // expected text shows which of the two it was taken from.
    sql("UPDATE Clientes SET Cli_CondiPago = 2 WHERE Cli_Cod = 57");
    frmPrefa* w = abrirPrefa();
    ui::Grilla* g = grilla(w);
    //                 to bill, listed again
    const struct { int familia; bool listada; QString tarjeta, pago, conIva; } casos[] = {
        {43, true, "Visa", "Tarjeta de Crédito", "121.0000"},
        {58, false, "Mastercard", "Tarjeta de Crédito", "121.0000"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.familia);
        w->chkFamilia->setChecked(false);
        w->txtFFamilia->setText(QString::number(c.familia));
        dialogos.limpiar();
        boton(w, "cmdFiltrar")->click();
        const int antes = g->Rows();
        boton(w, "cmdAgregar")->click();
        w->txtFamilia->setText(QString::number(c.familia));
        w->txtFamilia_LostFocus();
        w->txtCliente->setText("57");
        w->txtCliente_LostFocus();
        w->cboArticulo->setValue("5");
        w->cboArticulo_Click();
        w->txtCuantos->setText("250");
        // Filtering by 58 finds nothing and says so. That message is expected and is dropped here,
        // so that the check after Ok sees only what the save itself shows.
        dialogos.limpiar();
        boton(w, "cmdOk")->click();
        ASSERT_TRUE(enConsulta(w));
        EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
        ASSERT_EQ(g->Rows(), antes + 1);
        const int r = g->Rows() - 1;
        EXPECT_EQ(g->Row(), r);
        const QString id = valor("SELECT MAX(Pre_Id) FROM Prefacturas").toString();
        // The whole row in column order. The card kind comes from the customer to bill, Visa for
        // 43 and Mastercard for 58, while the payment condition and card number 454057 are those
        // of the served customer 57.
        const QStringList esperada{QString::number(c.familia), "Cliente " + QString::number(c.familia), "57", "Cliente 57",
                                   "5", "Soporte", "250", "100.0000", c.conIva, c.pago, c.tarjeta, "1", "454057", id,
                                   "Dos", "2"};
        EXPECT_EQ(g->filaTexto(r), esperada.join('\t'));
        // For 58 a fresh query would not give the line back, so there is no listed row to compare
        // with.
        if (!c.listada) continue;
        boton(w, "cmdFiltrar")->click();
        // Looked up by key, because once queried the line is sorted: 43/57/5 goes ahead of
        // 43/57/23 instead of at the end.
        EXPECT_EQ(g->filaTexto(ui::buscarFila(*g, "Pre_Id", id)), esperada.join('\t')) << "the row the list gives";
    }
}

// One customer's lines, the chosen one deleted at another workstation: the list read again on
// the return from "Nuevos Abonos" chooses no line, then or on the next return; the frame shows
// none and Editar and Borrar act on nothing, until the user picks a line.
TEST_F(VentanaPrefa, LaLineaElegidaQueOtroBorroNoDejaOtraElegida)
{
    int vistas = 0;
    ui::fijarGuionModal([&](ui::Formulario* f) {
        auto* w = dynamic_cast<frmPrefa*>(f);
        if (!w) return;   // "Nuevos Abonos": closed at once
        ++vistas;
        ui::Grilla* g = grilla(w);
        ASSERT_EQ(lineas(g), (QStringList{"43/57/23/1", "57/42/30/3"}));
        g->setRow(1);
        w->MostrarLinea();
        // The current row's key is read before the deletion; the grid itself still shows the line
        // until the next return.
        sql("DELETE FROM Prefacturas WHERE Pre_Id = " + g->texto("Pre_Id"));
        // Two rounds, because the second starts with no line chosen, and that state must not turn
        // into a choice of the first row.
        for (int vuelta = 1; vuelta <= 2; ++vuelta) {
            SCOPED_TRACE(vuelta);
            boton(w, "cmdChequear")->click();
            ASSERT_EQ(lineas(g), QStringList{"43/57/23/1"});
            EXPECT_EQ(g->Row(), -1);
            EXPECT_TRUE(w->txtId->text().isEmpty());
            EXPECT_TRUE(w->txtCuantos->text().isEmpty());
        }
        // Ready in case Borrar asks after all: the Yes would then delete the remaining line and
        // the count below would be 0.
        dialogos.respuestas = {ui::vbYes};
        boton(w, "cmdEditar")->click();
        EXPECT_TRUE(enConsulta(w));
        boton(w, "cmdBorrar")->click();
        EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Familia = 43 AND Pre_Cliente = 57").toInt(), 1);
        // his pick is kept by the next return
        g->setRow(0);
        boton(w, "cmdChequear")->click();
        EXPECT_EQ(g->Row(), 0);
        EXPECT_EQ(w->txtCuantos->text(), "1");
    });
    MostrarConCliente("frmPrefa", "*", 57, nullptr);
    ui::fijarGuionModal(nullptr);
    // Shows that the script did run for this window; otherwise none of the checks inside it would
    // have taken place.
    EXPECT_EQ(vistas, 1);
}

// One customer's lines are read again on each return from "Nuevos Abonos", the list letting the
// events in at each row; the user tabs into the list meanwhile. The row the view makes current as
// it takes the focus is not his pick: the line he chose stays chosen, and once another
// workstation deleted it no line is.
TEST_F(VentanaPrefa, LaListaQueTomaElFocoMientrasSeLlenaNoEligeOtraLinea)
{
    // Thirty more lines billed to 57 make the fill long enough for an event to land in the middle.
    // Quantities starting from 10 keep them apart from the line with quantity 3, which is the one
    // chosen below.
    sql(cierrellenado::serie(30) +
        "INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos, Pre_Alta, Pre_Cobrada, Pre_Precio) "
        "SELECT 57, 42, 30, 10 + i, 1, 0, 1 FROM s");
    int vistas = 0;
    ui::fijarGuionModal([&](ui::Formulario* f) {
        auto* w = dynamic_cast<frmPrefa*>(f);
        if (!w) return;   // "Nuevos Abonos": closed at once
        ++vistas;
        ui::Grilla* g = grilla(w);
        ASSERT_EQ(g->Rows(), 32);
        g->setRow(ui::buscarFila(*g, "Cuantos", "3"));
        w->MostrarLinea();
        const QString elegida = g->texto("Pre_Id");
        ASSERT_FALSE(elegida.isEmpty());
        // the return, with the focus coming to the list once some rows are in it
        auto volverConFoco = [&] {
            // Makes the fill give way to events at every row for as long as this object lives,
            // that is, until the lambda returns.
            prueba::CederCadaFila cadaFila;
            bool vaciada = false, dado = false;
            QAbstractItemModel* modelo = g->tabla()->model();
            // The old rows are still in the model when the click begins. Only after the reset do
            // two or more rows mean that the new fill is under way.
            const auto alVaciar = QObject::connect(modelo, &QAbstractItemModel::modelReset, [&] { vaciada = true; });
            QTimer t;
            // An interval of zero fires each time events are processed, so it gets its turn
            // between the rows being added.
            t.setInterval(0);
            QObject::connect(&t, &QTimer::timeout, [&] {
                if (dado || !vaciada || g->tabla()->model()->rowCount() < 2) return;
                dado = true;
                // The event is sent straight to the table, so the test does not depend on the
                // window being active on the desktop.
                QFocusEvent foco(QEvent::FocusIn, Qt::TabFocusReason);
                QCoreApplication::sendEvent(g->tabla(), &foco);
            });
            t.start();
            boton(w, "cmdChequear")->click();
            t.stop();
            // The model outlives this call, and its next reset would write to a local variable
            // that no longer exists.
            QObject::disconnect(alVaciar);
            return dado;
        };
        ASSERT_TRUE(volverConFoco()) << "the focus came while the list filled";
        ASSERT_EQ(g->Rows(), 32);
        EXPECT_EQ(g->texto("Pre_Id"), elegida);
        EXPECT_EQ(w->txtId->text(), elegida);
        EXPECT_EQ(w->txtCuantos->text(), "3");

        sql("DELETE FROM Prefacturas WHERE Pre_Id = " + elegida);
        ASSERT_TRUE(volverConFoco());
        ASSERT_EQ(g->Rows(), 31);
        EXPECT_EQ(g->Row(), -1);
        EXPECT_TRUE(w->txtId->text().isEmpty());
        dialogos.respuestas = {ui::vbYes};
        boton(w, "cmdBorrar")->click();
        // 8 lines of the fixture and 30 added make 38, less the one the other workstation deleted.
        // A 36 would mean that Borrar took a line nobody chose.
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Prefacturas").toInt(), 37) << "nothing more deleted";
    });
    MostrarConCliente("frmPrefa", "*", 57, nullptr);
    ui::fijarGuionModal(nullptr);
    EXPECT_EQ(vistas, 1);
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
}

// Agregar starts an empty line and leaves the filter as it stands, the disabled lists included.
TEST_F(VentanaPrefa, AgregarNoTocaElFiltro)
{
    frmPrefa* w = abrirPrefa();
    // The card box is still checked, so this list is disabled, while the salesman list below is
    // enabled. Both kinds must come through Agregar and Cancelar unchanged.
    w->cboFTarjeta->setValue("0");
    w->chkVendedor->setChecked(false);
    w->cboFVendedor->setValue("6");
    const QString tarjeta = w->cboFTarjeta->Text();
    ASSERT_EQ(tarjeta, "Sin Tarjeta");
    boton(w, "cmdAgregar")->click();
    EXPECT_EQ(w->cboFTarjeta->Text(), tarjeta);
    EXPECT_EQ(w->cboFVendedor->Value(), "6");
    EXPECT_TRUE(w->txtFamilia->text().isEmpty());
    EXPECT_EQ(w->txtCuantos->text(), "1");
    boton(w, "cmdCancelar")->click();
    EXPECT_EQ(w->cboFTarjeta->Text(), tarjeta);
}
