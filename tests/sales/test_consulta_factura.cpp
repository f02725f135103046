// The voucher lookup and voiding window through its controls: search by company, class,
// point of sale and number, the hand-over by Tag, the display of header and lines, and the
// voiding that asks first and changes nothing but the voucher's customer, texts and amounts.
#include "common/corteconfirmar.h"
#include "common/turnoajeno.h"
#include "common/ventanaprueba.h"
#include "einvoice/AutorizacionComun.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/dialogos.h"
#include "sales/clsVentas.h"
#include "sales/frmConsulFac.h"
#include "sales/frmFacturaFaltante.h"
#include "shell/mdiMenu.h"
#include <QCheckBox>
#include <QLabel>

namespace test_consulta_factura {

// Finds a label by its object name, so a label renamed in the form breaks the test here, with the
// missing name passed to requerir.
QString texto(QWidget* w, const char* nombre)
{
    return prueba::requerir(w->findChild<QLabel*>(nombre), nombre)->text();
}

} // namespace test_consulta_factura

class ConsultaFactura : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        // The base set-up runs first, because the inserts below need the database it prepares.
        VentanaPrueba::SetUp();
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_NRE) VALUES (1, 'Qel SA', 0)");
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_NRE) VALUES (2, 'Qel Servicios', 0)");
        // Seller 4 is the one written into each voucher by venta(), which is why the window can
        // show 'Juana'.
        sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (4, 'Juana')");
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Estado, Cli_Prov, Cli_Imputacion, Cli_CondiPago, Cli_TipoIva, "
            "Cli_FacProv, Cli_Tarjeta, Cli_Vendedor, Cli_Zona, Cli_Version, Cli_UserAlta, Cli_UserModi, Cli_Despacho, "
            "Cli_Etiqueta, Cli_Negro, Cli_Saldo) VALUES (10, 'Cliente Diez', 1, 1, 10, 1, 1, 1, 0, 4, 0, 0, 1, 1, 0, 0, 0, 0)");
    }

    // A voucher of customer 10 (net 100, VAT 21, total 121) and its key.
    int venta(int empresa, const QString& letra, int pv, int nro, int cliente = 10, const QString& total = "121")
    {
        // Two fixed values matter to the tests. The CAE '7123' makes each voucher count as
        // authorised, so a test that voids one must first empty it, and the balance is 121
        // whatever total is passed.
        sql("INSERT INTO Ventas (FVen_Tipo, FVen_Nro, FVen_PV, FVen_Empresa, FVen_Fecha, FVen_Cliente, FVen_CondiPago, "
            "FVen_RazSocial, FVen_CUIT, FVen_SitIva, FVen_Imputacion, FVen_Vendedor, FVen_BaseImponible, FVen_TasaIva, "
            "FVen_Iva, FVen_Total, FVen_Automatica, FVen_Impresa, FVen_Leyenda, FVen_Banelco, FVen_Saldo, FVen_SaldoCli, "
            "FVen_CAE, FVen_Anexo, FVen_Impresa2) VALUES ("
            + bd::Texto(letra) + ", " + QString::number(nro) + ", " + QString::number(pv) + ", " + QString::number(empresa)
            + ", " + bd::Fecha(QDate(2026, 3, 15)) + ", " + QString::number(cliente)
            + ", 1, 'Diez SRL', '30-1234567-8', 1, 10, 4, 100, 21, 21, " + total + ", 1, 0, 'Gracias', '123', 121, 0, "
            "'7123', 0, 0)");
        // The key is read back as the highest FVen_Id, which is the row just inserted as long as
        // nobody else is adding vouchers.
        return valor("SELECT max(FVen_Id) FROM Ventas").toInt();
    }
    void linea(int factura, const QString& desc, int cantidad, const QString& precio, const QString& iva, const QString& total)
    {
        // Price, VAT and total are joined in as raw SQL, so a caller can pass "NULL" to store a
        // line without that amount. The description goes through bd::Texto and is quoted.
        sql("INSERT INTO Items (Item_Factura, Item_Cliente, Item_Desc, Item_Precio, Item_Iva, Item_Total, Item_Cantidad) "
            "VALUES (" + QString::number(factura) + ", 10, " + bd::Texto(desc) + ", " + precio + ", " + iva + ", " + total
            + ", " + QString::number(cantidad) + ")");
    }

    frmConsulFac* abrirConsulta() { return prueba::requerir(dynamic_cast<frmConsulFac*>(abrir("frmConsulFac")), "frmConsulFac"); }

    // Works the search as a user would: it fills the four controls and clicks. The class is the
    // position in cboTipo, not a letter: 1 is A, 2 is B, 3 is N, 4 is C and 5 is M. The boxes are
    // cleared just before the click, so whatever a test reads afterwards belongs to this search.
    void buscar(frmConsulFac* f, int empresa, int clase, const QString& pv, const QString& nro)
    {
        f->cboEmpresa->setValue(QString::number(empresa));
        f->cboTipo->setValue(QString::number(clase));
        f->txtPV->setText(pv);
        f->txtNro->setText(nro);
        dialogos.limpiar();
        f->cmdBuscar->click();
    }
};

TEST_F(ConsultaFactura, AbreVaciaConLasClasesYLaUltimaEmpresa)
{
    frmConsulFac* f = abrirConsulta();
    EXPECT_EQ(f->Caption(), "Consulta de Factura");
    ASSERT_EQ(f->cboTipo->Rows(), 5);
    // The order is not alphabetical: N comes third, before C and M. The row number plus one is the
    // value the combo holds, so changing the order changes what each value means.
    const char* clases[] = {"Tipo A", "Tipo B", "Tipo N", "Tipo C", "Tipo M"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(f->cboTipo->columna(i, 0), QString::number(i + 1));
        EXPECT_EQ(f->cboTipo->columna(i, 1), clases[i]);
    }
    EXPECT_EQ(f->cboTipo->Value(), "1");
    // Two companies exist and the window starts on the one with the higher key.
    EXPECT_EQ(f->cboEmpresa->Value(), "2");
    EXPECT_FALSE(f->cmdAnular->isEnabled());
    EXPECT_TRUE(f->Frame1->isEnabled());
    EXPECT_EQ(f->grd1->Caption(), "Detalle de Comprobante");
    EXPECT_EQ(f->grd1->Cols(), 7);

    // Tab runs through the search in the order it reads
    QStringList orden;
    QWidget* w = f->cboEmpresa;
    // The focus chain also holds widgets that Tab passes over, such as labels. The inner loop
    // skips those and the disabled ones; the outer step then moves on from the stop just recorded.
    for (int i = 0; i < 5; ++i, w = w->nextInFocusChain()) {
        while (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled()) w = w->nextInFocusChain();
        orden << w->objectName();
    }
    EXPECT_EQ(orden.join(' ').toStdString(), "cboEmpresa cboTipo txtPV txtNro cmdBuscar");
}

TEST_F(ConsultaFactura, BuscaPorEmpresaClasePuntoDeVentaYNumero)
{
    // The letters place the vouchers in classes: A in class A, M (credit note) and K (invoice) in
    // class C, X in class B and Q (debit note) in class M. Numbers repeat on purpose, 15 in two
    // companies and 7 at two points of sale, so a search that ignored one of its keys would find
    // the wrong one.
    venta(1, "A", 3, 15);
    venta(1, "M", 3, 7);
    venta(1, "K", 4, 7);
    venta(2, "X", 3, 15);
    venta(1, "Q", 3, 9);
    frmConsulFac* f = abrirConsulta();
    // An empty message means the voucher must be found, and cpte is then the label expected. The
    // number 99999999999 is made only of digits but does not fit in 32 bits, so it gets the same
    // answer as text that is no number.
    struct Caso { int empresa, clase; const char* pv; const char* nro; const char* cpte; const char* mensaje; } casos[] = {
        {1, 1, "3", "15", "FAC", ""},
        {1, 1, "0003", "00015", "FAC", ""},              // leading zeros read as numbers
        {1, 4, "3", "7", "N/C", ""},                      // class C holds K, L and M
        {1, 4, "4", "7", "FAC", ""},                      // the same number at another point of sale
        {1, 5, "3", "9", "", ""},                         // class M letters have no kind label
        {1, 2, "3", "15", "", "No existe ese Comprobante"},   // company 1 has no class B 15
        {2, 2, "3", "15", "FAC", ""},
        {1, 1, "5", "15", "", "No existe ese Comprobante"},
        {1, 1, "", "15", "", "No puede ser CERO"},
        {1, 1, "3", "0", "", "No puede ser CERO"},
        {1, 1, "3", "000", "", "No puede ser CERO"},
        // pasted text is refused, never put into a statement
        {1, 1, "3 OR 1=1", "15", "", "El punto de venta debe ser un número entero"},
        {1, 1, "3", "15 OR 1=1", "", "El número debe ser un número entero"},
        {1, 1, "3", "99999999999", "", "El número debe ser un número entero"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.pv) + "/" + c.nro);
        buscar(f, c.empresa, c.clase, c.pv, c.nro);
        const bool hallado = QString(c.mensaje).isEmpty();
        EXPECT_EQ(dialogos.mensajes().join("|"), c.mensaje);
        EXPECT_EQ(f->cmdAnular->isEnabled(), hallado);
        EXPECT_EQ(f->lblCpte->text(), c.cpte);
        // These vouchers have no lines, so a found one fills the grid with one row built from its
        // header. A failed search must leave the grid empty, including what the case before had
        // put there.
        EXPECT_EQ(f->grd1->Rows(), hallado ? 1 : 0);
        if (!hallado) EXPECT_TRUE(f->lblCliente->text().isEmpty());
    }
    // A point of sale left empty is refused as zero, and the window writes that 0 into the box and
    // sends the focus there.
    buscar(f, 1, 1, "", "15");
    EXPECT_EQ(f->txtPV->text(), "0");
    // Focus is only granted in an active window, which a test run may not have, so the check is
    // let pass when the window is not active.
    EXPECT_TRUE(f->txtPV->hasFocus() || !f->isActiveWindow());
}

TEST_F(ConsultaFactura, MuestraCabeceraYLineas)
{
    using test_consulta_factura::texto;
    const int id = venta(1, "C", 2, 31);
    // Price and VAT are per unit and the total is for the line: 50 + 10.50 = 60.50, times 2 gives
    // 121. The grid shows all of them, with 60.50 worked out by the window.
    linea(id, "Abono mensual", 2, "50", "10.5", "121");
    linea(id, "Ajuste", 1, "-10", "-2.1", "-12.1");
    linea(id, "Sin IVA cargado", 1, "5", "NULL", "5");
    // Customer 99 has no row in Clientes, and this voucher gets no lines.
    const int sinLineas = venta(1, "A", 2, 32, 99);
    frmConsulFac* f = abrirConsulta();

    buscar(f, 1, 1, "2", "31");
    EXPECT_EQ(texto(f, "lblCliente"), "10 - Cliente Diez");
    EXPECT_EQ(f->lblCpte->text(), "N/C");
    // A credit note has its label in dark red, which sets it apart from the documents that add to
    // the debt.
    EXPECT_EQ(f->lblCpte->palette().color(QPalette::WindowText), QColor(0xC0, 0, 0));
    EXPECT_EQ(texto(f, "lblFacNombre"), "Diez SRL");
    EXPECT_EQ(texto(f, "lblCUIT"), "30-1234567-8");
    EXPECT_EQ(texto(f, "lblCondiPago"), "Contado");
    EXPECT_EQ(texto(f, "lblSitIVA"), "Responsable Inscripto");
    EXPECT_EQ(texto(f, "lblVendedor"), "Juana");
    EXPECT_EQ(texto(f, "lblImputacion"), "General");
    EXPECT_EQ(texto(f, "lblTasaIva"), "21,00 %");
    EXPECT_EQ(texto(f, "lblTotFactura"), "$ 121,00");
    EXPECT_EQ(texto(f, "lblFecha"), "15/03/2026");
    EXPECT_TRUE(f->chkAutomatica->isChecked());
    ASSERT_EQ(f->grd1->Rows(), 3);
    EXPECT_EQ(f->grd1->filaTexto(0), QStringList({"10", "Abono mensual", "2", "$ 50,00",
                                                   "$ 10,50",
                                                   "$ 60,50",
                                                   "$ 121,00"}).join('\t'));
    // Column 5 is price plus VAT: -10 and -2.10 give -12.10, with the minus placed before the
    // currency sign.
    EXPECT_EQ(f->grd1->celda(1, 5), "-$ 12,10");
    // a line without its VAT: none, and the price alone with it
    EXPECT_EQ(f->grd1->filaTexto(2), QStringList({"10", "Sin IVA cargado", "1", "$ 5,00", "$ 0,00", "$ 5,00", "$ 5,00"}).join('\t'));

    // a voucher without lines shows its amounts on one row; a customer no one has, its code
    buscar(f, 1, 1, "2", "32");
    EXPECT_EQ(texto(f, "lblCliente"), "99 - ");
    EXPECT_EQ(f->lblCpte->text(), "FAC");
    ASSERT_EQ(f->grd1->Rows(), 1);
    // With no lines to read, the window makes up a row with code 0, the text 'Migracion' and the
    // net, VAT and total of the header.
    EXPECT_EQ(f->grd1->celda(0, 0), "0");
    EXPECT_EQ(f->grd1->celda(0, 1), "Migracion");
    EXPECT_EQ(f->grd1->celda(0, 3), "$ 100,00");
    EXPECT_EQ(f->grd1->celda(0, 4), "$ 21,00");
    EXPECT_EQ(f->grd1->celda(0, 6), "$ 121,00");
    (void)sinLineas;
}

// The window names the receiver as the voucher does, however the number was typed: a CUIT
// with its dashes, a DNI as its digits, a final consumer's zeros as no one.
TEST_F(ConsultaFactura, MuestraAlReceptorComoElComprobante)
{
    struct Caso { const char* guardado; const char* mostrado; };
    const Caso casos[] = {
        {"30712345671", "30-71234567-1"}, {" 30 71234567 1", "30-71234567-1"}, {"30-71234567-1", "30-71234567-1"},
        {"00-00000000-0", ""}, {"0", ""}, {"", ""}, {nullptr, ""}, {"25.123.456", "25123456"},
    };
    // Each case gets a voucher of its own, numbered 41 to 48. The second loop starts again from 40
    // and counts the same way, so case and voucher stay paired.
    int nro = 40;
    for (const Caso& c : casos) {
        const int id = venta(1, "X", 2, ++nro);
        // A null pointer stands for a NULL in the column, which is a different case from the empty
        // text also in the list. Both must show as nothing.
        sql("UPDATE Ventas SET FVen_CUIT = " + (c.guardado ? bd::Texto(c.guardado) : QString("NULL"))
            + " WHERE FVen_Id = " + QString::number(id));
    }
    frmConsulFac* f = abrirConsulta();
    nro = 40;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.guardado ? c.guardado : "NULL");
        // Class 2 is B, the class of the letter X used for these vouchers.
        buscar(f, 1, 2, "2", QString::number(++nro));
        EXPECT_EQ(f->lblFacNombre->text(), "Diez SRL");
        EXPECT_EQ(test_consulta_factura::texto(f, "lblCUIT"), QString(c.mostrado));
    }
}

TEST_F(ConsultaFactura, AnularPreguntaYNoNoCambiaNada)
{
    const int id = venta(1, "A", 3, 15);
    linea(id, "Abono", 1, "100", "21", "121");
    sql("UPDATE Ventas SET FVen_CAE = ''");   // not authorised: it may be voided
    // Name and customer are joined into one text, so a single comparison shows whether either has
    // changed.
    const QString antes = valor("SELECT FVen_RazSocial || '|' || FVen_Cliente FROM Ventas").toString();
    frmConsulFac* f = abrirConsulta();
    buscar(f, 1, 1, "3", "15");
    ASSERT_TRUE(f->cmdAnular->isEnabled());

    dialogos.limpiar();
    // The answer is queued before the click, because the box is answered while click() is still
    // running.
    dialogos.respuestas.push_back(ui::vbNo);
    f->cmdAnular->click();
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    // The question names the voucher by kind, letter, point of sale in four digits and number in
    // eight: 3 and 15 become 0003-00000015.
    EXPECT_EQ(dialogos.mostrados[0].texto, QString::fromUtf8("¿Anula el comprobante FAC A 0003-00000015?"));
    // The second button, No, is the default, so pressing Enter without reading does not void.
    EXPECT_EQ(dialogos.mostrados[0].estilo, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_EQ(valor("SELECT FVen_RazSocial || '|' || FVen_Cliente FROM Ventas").toString(), antes);
    EXPECT_EQ(valor("SELECT Item_Desc FROM Items").toString(), "Abono");

    // the default answer is No too
    dialogos.limpiar();
    // No answer is queued this time, so the box takes its default button.
    f->cmdAnular->click();
    EXPECT_EQ(valor("SELECT FVen_Cliente FROM Ventas").toInt(), 10);
}

TEST_F(ConsultaFactura, AnularVaciaElComprobanteYConservaSuNumero)
{
    const int id = venta(1, "A", 3, 15);
    linea(id, "Abono", 3, "100", "21", "363");
    sql("UPDATE Ventas SET FVen_CAE = '' WHERE FVen_Id = " + QString::number(id));   // not authorised
    // The neighbour keeps its CAE and has a line. It shows whether the void reaches beyond the key
    // it was given.
    const int otra = venta(1, "A", 3, 16);
    linea(otra, "Otra", 1, "100", "21", "121");
    // the class's credit note of the same number is found too, after the invoice, and stays
    const int nota = venta(1, "C", 3, 15);
    frmConsulFac* f = abrirConsulta();
    buscar(f, 1, 1, "3", "15");
    dialogos.limpiar();
    dialogos.respuestas.push_back(ui::vbYes);
    f->cmdAnular->click();
    EXPECT_EQ(dialogos.ultimo(), "Factura Anulada");
    EXPECT_EQ(dialogos.mostrados.last().estilo, ui::vbInformation);

    // The twelve values read in order. Letter, number, point of sale and company stay. The
    // customer becomes 0, name and CUIT are emptied, the legend becomes '0' and the printed mark
    // 1. VAT status 1, the empty CAE and the automatic mark stay as they were. The row itself must
    // remain, since it is what keeps number 15 in use.
    EXPECT_EQ(valor("SELECT FVen_Tipo || '|' || FVen_Nro || '|' || FVen_PV || '|' || FVen_Empresa || '|' || FVen_Cliente || '|' "
                    "|| FVen_RazSocial || '|' || FVen_CUIT || '|' || FVen_Leyenda || '|' || FVen_Impresa || '|' || FVen_SitIva "
                    "|| '|' || FVen_CAE || '|' || FVen_Automatica FROM Ventas WHERE FVen_Id = " + QString::number(id)).toString(),
              "A|15|3|1|0|||0|1|1||1");
    for (const char* col : {"FVen_BaseImponible", "FVen_TasaIva", "FVen_Iva", "FVen_Total"})
        EXPECT_EQ(valor(QString("SELECT %1 FROM Ventas WHERE FVen_Id = %2").arg(col).arg(id)).toDouble(), 0) << col;
    // The balance is not among the amounts set to zero: the 121 stored by venta() is still there
    // after the void.
    EXPECT_EQ(valor("SELECT FVen_Saldo FROM Ventas WHERE FVen_Id = " + QString::number(id)).toDouble(), 121);
    // The line is emptied, not deleted: customer 0 and no description, but the quantity of 3
    // remains.
    EXPECT_EQ(valor("SELECT Item_Cliente || '|' || Item_Desc || '|' || Item_Cantidad FROM Items WHERE Item_Factura = "
                    + QString::number(id)).toString(), "0||3");
    EXPECT_EQ(valor("SELECT Item_Precio + Item_Iva + Item_Total FROM Items WHERE Item_Factura = " + QString::number(id)).toDouble(), 0);
    // the other voucher and its line are untouched; the number stays taken
    EXPECT_EQ(valor("SELECT FVen_Cliente FROM Ventas WHERE FVen_Id = " + QString::number(otra)).toInt(), 10);
    EXPECT_EQ(valor("SELECT Item_Desc FROM Items WHERE Item_Factura = " + QString::number(otra)).toString(), "Otra");
    EXPECT_EQ(valor("SELECT FVen_Cliente FROM Ventas WHERE FVen_Id = " + QString::number(nota)).toInt(), 10);
    EXPECT_EQ(valor("SELECT count(*) FROM Ventas WHERE FVen_Empresa = 1 AND FVen_PV = 3 AND FVen_Tipo = 'A' AND FVen_Nro = 15").toInt(), 1);

    // searched again it shows emptied
    buscar(f, 1, 1, "3", "15");
    EXPECT_EQ(test_consulta_factura::texto(f, "lblFacNombre"), "");
    EXPECT_EQ(test_consulta_factura::texto(f, "lblTotFactura"), "$ 0,00");
    ASSERT_EQ(f->grd1->Rows(), 1);
    EXPECT_EQ(f->grd1->celda(0, 0), "0");
    // The emptied line still exists, so the grid shows it as it is. The 'Migracion' row appears
    // only when a voucher has no lines at all.
    EXPECT_EQ(f->grd1->celda(0, 1), "");
    EXPECT_EQ(f->grd1->celda(0, 2), "3");
}

TEST_F(ConsultaFactura, UnaBusquedaVaciaDeshabilitaAnular)
{
    venta(1, "A", 3, 15);
    frmConsulFac* f = abrirConsulta();
    buscar(f, 1, 1, "3", "15");
    // The button must be on first; otherwise the checks after the failed search would pass without
    // showing that it was turned off.
    ASSERT_TRUE(f->cmdAnular->isEnabled());
    ASSERT_TRUE(f->chkAutomatica->isChecked());
    buscar(f, 1, 1, "3", "16");
    EXPECT_EQ(dialogos.ultimo(), "No existe ese Comprobante");
    EXPECT_FALSE(f->cmdAnular->isEnabled());
    EXPECT_TRUE(f->lblFacNombre->text().isEmpty());
    EXPECT_FALSE(f->chkAutomatica->isChecked()) << "no voucher shown, none marked automatic";
    // a refused search clears the display too
    buscar(f, 1, 1, "3", "15");
    ASSERT_TRUE(f->cmdAnular->isEnabled());
    // This time the search stops at the zero point of sale, with no voucher looked up. The display
    // of the one found before must go all the same, or the button would act on a voucher the
    // search boxes no longer name.
    buscar(f, 1, 1, "0", "15");
    EXPECT_FALSE(f->cmdAnular->isEnabled());
    // and a click then voids nothing
    dialogos.limpiar();
    // Qt ignores click() on a disabled button, so not even the question appears and the voucher
    // keeps its customer.
    f->cmdAnular->click();
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
    EXPECT_EQ(valor("SELECT FVen_Cliente FROM Ventas").toInt(), 10);
}

TEST_F(ConsultaFactura, ElTagCargaElComprobanteEnCadaActivacion)
{
    const int id = venta(2, "F", 1, 44);
    // The Tag is the company and the voucher's key with a slash between them. The key is FVen_Id
    // and not the voucher number, which here is 44.
    auto* f = dynamic_cast<frmConsulFac*>(ui::MostrarConTag("frmConsulFac", "2/" + QString::number(id)));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
    EXPECT_EQ(f->cboEmpresa->Value(), "2");
    // The letter F belongs to class N, third in the combo. The window works the class out from the
    // voucher it loaded, and fills in number and point of sale the same way.
    EXPECT_EQ(f->cboTipo->Value(), "3");
    EXPECT_TRUE(f->chkNegro->isChecked());
    EXPECT_EQ(f->txtNro->text(), "44");
    EXPECT_EQ(f->txtPV->text(), "1");
    // With a Tag the voucher is already chosen, so the search frame is turned off. Voiding remains
    // possible.
    EXPECT_FALSE(f->Frame1->isEnabled());
    EXPECT_TRUE(f->cmdAnular->isEnabled());
    EXPECT_EQ(test_consulta_factura::texto(f, "lblTotFactura"), "$ 121,00");

    // The total changes behind the window's back. Activating it again must read the voucher afresh
    // from the Tag, and so show 50 in place of 121.
    sql("UPDATE Ventas SET FVen_Total = 50");
    f->activar();
    EXPECT_EQ(test_consulta_factura::texto(f, "lblTotFactura"), "$ 50,00");
    EXPECT_FALSE(f->Frame1->isEnabled());
}

TEST_F(ConsultaFactura, UnTagQueNoSonDosEnterosNoLeeNada)
{
    const int id = venta(1, "A", 3, 15);
    frmConsulFac* f = abrirConsulta();
    const QString ids = QString::number(id);
    // Most of these are malformed: a part that is missing, extra or not a whole number. The last
    // two, 1/99999 and 1/0, are well formed but name no voucher. All get the same message.
    for (const QString& tag : QStringList{"x/" + ids, "1/", "/" + ids, "1/" + ids + "/2", "1/" + ids + " OR 1=1", "1-" + ids,
                               "1/" + ids + "x", "1/99999", "1/0"}) {
        SCOPED_TRACE(tag.toStdString());
        dialogos.limpiar();
        // The same window is used for every Tag, so each round also shows that the refusal before
        // it left nothing on display.
        f->Tag = tag;
        f->activar();
        EXPECT_EQ(dialogos.mensajes(), QStringList{"Error leyendo facturas"});
        EXPECT_FALSE(f->cmdAnular->isEnabled());
        EXPECT_TRUE(f->lblFacNombre->text().isEmpty());
    }
    // blanks around the parts are no harm
    dialogos.limpiar();
    // The blanks are trimmed around each part, so this reads as company 1 and the voucher's key,
    // and the voucher is shown.
    f->Tag = " 1 / " + ids + " ";
    f->activar();
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
    EXPECT_EQ(f->lblFacNombre->text(), "Diez SRL");
}

TEST_F(ConsultaFactura, AnularUnComprobanteQueNoEstaDevuelveFalso)
{
    clsVentas v;
    // A key without a row gives false, so a caller cannot take a void that touched nothing for a
    // done one.
    EXPECT_FALSE(v.AnuloFactura(12345));
    const int id = venta(1, "A", 3, 15);
    sql("UPDATE Ventas SET FVen_CAE = '   '");   // blanks are no CAE
    EXPECT_TRUE(v.AnuloFactura(id));
    EXPECT_EQ(valor("SELECT FVen_Cliente FROM Ventas").toInt(), 0);
}

// Its request went out to the authority asking for number 4 and the answer never came: the
// authority may hold it, so it is not voided (nor asked about) until a consult settles it.
TEST_F(ConsultaFactura, UnComprobanteEnviadoSinRespuestaNoSeAnula)
{
    const int id = venta(1, "A", 3, 15);
    linea(id, "Abono", 1, "100", "21", "121");
    sql("UPDATE Ventas SET FVen_CAE = ''");
    // The number asked for, 4, differs from the voucher's own 15. The message must quote the one
    // in the request, and with equal numbers a mix-up would not show.
    sql("INSERT INTO PedidosAfip (PA_Factura, PA_Empresa, PA_PV, PA_Tipo, PA_Numero) VALUES (" + QString::number(id)
        + ", 1, 3, 1, 4)");
    const QString antes = valor("SELECT FVen_Cliente || '|' || FVen_RazSocial || '|' || FVen_CUIT || '|' || FVen_Total FROM Ventas").toString();
    const QString dicho = "Este comprobante se envió a la AFIP pidiendo el número 4 y la respuesta no llegó: la AFIP puede "
                          "haberlo autorizado. No se anula hasta que una consulta a la AFIP lo aclare: la hace el próximo "
                          "pedido de CAE de la serie (al emitir otro comprobante o con Factura Electronica (WS)).";
    frmConsulFac* f = abrirConsulta();
    buscar(f, 1, 1, "3", "15");
    // The button does not tell that a voucher cannot be voided. The refusal comes with the click,
    // when the state is read.
    ASSERT_TRUE(f->cmdAnular->isEnabled());
    dialogos.limpiar();
    // A Yes is ready, but the only message expected is the refusal: the window must check before
    // it asks.
    dialogos.respuestas.push_back(ui::vbYes);
    f->cmdAnular->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{dicho});
    EXPECT_EQ(valor("SELECT FVen_Cliente || '|' || FVen_RazSocial || '|' || FVen_CUIT || '|' || FVen_Total FROM Ventas").toString(), antes);

    // the store refuses it too, whoever asks
    clsVentas v;
    dialogos.limpiar();
    // Called directly, without the window, AnuloFactura makes the same check and gives the same
    // text. A new caller is therefore held to the rule even if it asks nothing first.
    EXPECT_FALSE(v.AnuloFactura(id));
    EXPECT_EQ(dialogos.mensajes(), QStringList{dicho});
    EXPECT_EQ(valor("SELECT Item_Desc FROM Items").toString(), "Abono");
}

TEST_F(ConsultaFactura, UnComprobanteConCAENoSeAnula)
{
    // an authorised voucher, paid in part: only a credit note undoes it
    const int id = venta(1, "A", 3, 15);
    linea(id, "Abono", 1, "100", "21", "121");
    // The CAE '7123' from venta() is left in place here; that is what blocks the void. The balance
    // of 21 out of 121 stands for the part payment.
    sql("UPDATE Ventas SET FVen_Saldo = 21");
    const QString antes = valor("SELECT FVen_Cliente || '|' || FVen_RazSocial || '|' || FVen_Total || '|' || FVen_CAE FROM Ventas").toString();
    frmConsulFac* f = abrirConsulta();
    buscar(f, 1, 1, "3", "15");
    ASSERT_TRUE(f->cmdAnular->isEnabled());
    dialogos.limpiar();
    dialogos.respuestas.push_back(ui::vbYes);
    f->cmdAnular->click();
    // One box in all: the queued Yes is never used, because no question is asked about an
    // authorised voucher.
    ASSERT_EQ(dialogos.mostrados.size(), 1) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(dialogos.mostrados[0].texto, QString::fromUtf8("El comprobante FAC A 0003-00000015 tiene CAE: está autorizado y no se "
                                                             "puede anular.\r\nPara dejarlo sin efecto emita una Nota de Crédito."));
    EXPECT_EQ(dialogos.mostrados[0].estilo, ui::vbExclamation);
    EXPECT_EQ(valor("SELECT FVen_Cliente || '|' || FVen_RazSocial || '|' || FVen_Total || '|' || FVen_CAE FROM Ventas").toString(), antes);
    EXPECT_EQ(valor("SELECT Item_Desc FROM Items").toString(), "Abono");

    // the store refuses it too, whoever asks
    clsVentas v;
    // The result is false and the line keeps its 121, so the refusal comes before header or lines
    // are written.
    EXPECT_FALSE(v.AnuloFactura(id));
    EXPECT_EQ(valor("SELECT FVen_Cliente FROM Ventas").toInt(), 10);
    EXPECT_EQ(valor("SELECT Item_Total FROM Items").toDouble(), 121);
}

// Each refusal of the void is told with the company's turn let go: another workstation's CAE
// request takes it at once while the box is up. A credit note stored against the voucher before,
// a request marked unanswered and a CAE stored by another workstation while the question is up:
// each is said in its words, and the voucher keeps customer and amounts.
TEST_F(ConsultaFactura, LasNegativasDeAnularSeDicenSinTenerElTurno)
{
    using prueba::CajasConTurnoAjeno;
    // Name of the lock that the company's vouchers are authorised under, built from the company
    // and its configured point of sale. It must be the same name the window uses, or the checks on
    // a free turn would look at another lock.
    const QString turno =
        autorizacion::comun::Cerrojo::DeEmpresa(1, autorizacion::comun::AjustesEmpresa(1).puntoVenta);
    // another workstation's statement, on a connection of its own
    const auto otroPuesto = [](const QString& s) {
        // A connection of its own makes the statement independent of whatever the window has open,
        // as it would be from another machine. It must be able to go through while the question is
        // on screen.
        bd::Conexion otro(CadenaConexion);
        otro.comoOtroPuesto();
        ASSERT_TRUE(otro.abrir() && otro.ejecutar(s)) << otro.error().descripcion.toStdString();
    };
    struct Caso {
        const char* nombre;
        int nro;
        // antes prepares the state before the search, so the window can find it at once.
        // alPreguntar runs while the question is up, after any check made before asking, so only a
        // second check after the Yes can notice what it did.
        std::function<void(int id)> antes, alPreguntar;
        QString dicho;
    };
    const QList<Caso> casos{
        {"una nota de crédito lo corrige", 15,
         [&](int id) {
             // The credit note takes number 16 in its own series, C, and points at the voucher by
             // key in CAsoc_AsocId. That stored link is what forbids the void, even though the
             // voucher has no CAE.
             const int nota = venta(1, "C", 3, 16, 10, "-121");
             sql(QString("INSERT INTO CompAsociados (CAsoc_Factura, CAsoc_Tipo, CAsoc_PV, CAsoc_Nro, CAsoc_AsocId) "
                         "VALUES (%1, 1, 3, 15, %2)").arg(nota).arg(id));
         },
         nullptr, "La nota C 0003-00000016 grabada se refiere a este comprobante: no se puede anular."},
        {"su pedido queda sin respuesta mientras pregunta", 17, nullptr,
         [&](int id) {
             otroPuesto(QString("INSERT INTO PedidosAfip (PA_Factura, PA_Empresa, PA_PV, PA_Tipo, PA_Numero) VALUES (%1, 1, 3, 1, 17)")
                            .arg(id));
         },
         autorizacion::comun::NoSeAnulaSinRespuesta(17)},
        {"obtiene su CAE mientras pregunta", 18, nullptr,
         [&](int id) {
             // as a batch stores it: under the company's turn
             autorizacion::comun::Cerrojo suyo(turno);
             suyo.comoOtroPuesto();
             // This can only succeed if the window is not holding the turn while it waits for the
             // answer. A turn held across the question would make every other workstation wait for
             // this user.
             ASSERT_TRUE(suyo.intentar());
             otroPuesto(QString("UPDATE Ventas SET FVen_CAE = '76123456789012' WHERE FVen_Id = %1").arg(id));
         },
         QString::fromUtf8("El comprobante obtuvo su CAE mientras tanto: está autorizado y no se puede anular.\r\n"
                           "Para dejarlo sin efecto emita una Nota de Crédito.")},
    };
    frmConsulFac* f = abrirConsulta();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const int id = venta(1, "A", 3, c.nro);
        // The total comes from the whole net, 10 x 1250.50 = 12505, plus 21 percent, which gives
        // 15131.05. Ten times the rounded unit VAT would give 15131.10.
        linea(id, "Abono mensual", 10, "1250.50", "262.61", "15131.05");
        // The WHERE matters: the vouchers of the earlier cases are still in the table and must
        // keep the state their case left them in.
        sql("UPDATE Ventas SET FVen_CAE = '' WHERE FVen_Id = " + QString::number(id));
        if (c.antes) c.antes(id);
        buscar(f, 1, 1, "3", QString::number(c.nro));
        ASSERT_TRUE(f->cmdAnular->isEnabled());
        // Takes the place of the usual box recorder for this click. It runs the case's action when
        // asked and notes at each box whether the turn was free. The lambda holds c and id by
        // reference, which is sound because cajas ends with the same loop round.
        CajasConTurnoAjeno cajas(turno, c.alPreguntar ? std::function<void()>([&] { c.alPreguntar(id); }) : nullptr);
        cajas.respuestas.push_back(ui::vbYes);
        f->cmdAnular->click();
        // Exactly two boxes, in this order: the question, then the reason for the refusal. In the
        // first case the refusal also follows the Yes, although the credit note was there from the
        // start.
        EXPECT_EQ(cajas.mensajes(),
                  (QStringList{QString::fromUtf8("¿Anula el comprobante FAC A 0003-") + QString::number(c.nro).rightJustified(8, '0') + "?",
                               c.dicho}));
        // One entry for each box, true where the turn could be taken: free during the question and
        // free again by the time the refusal is shown.
        EXPECT_EQ(cajas.turnoLibre, (QList<bool>{true, true}));
        EXPECT_EQ(valor("SELECT FVen_Cliente || '|' || FVen_RazSocial FROM Ventas WHERE FVen_Id = " + QString::number(id)).toString(),
                  "10|Diez SRL");
        EXPECT_EQ(valor("SELECT Item_Desc FROM Items WHERE Item_Factura = " + QString::number(id)).toString(), "Abono mensual");
    }
}

TEST_F(ConsultaFactura, LasHerramientasAbrenLasVentanas)
{
    // The user must exist and IdUsuario must point at it before the main menu is opened.
    sql("INSERT INTO Usuarios (User_Id, User_Nombre, User_Pwd, User_Tipo, User_Activo) VALUES (1, 'admin', '', 1, 1)");
    IdUsuario = 1;
    mdiMenu* m = prueba::requerir(mdiMenu::Abrir(), "el menú principal");
    prueba::requerir(m->Herramienta("ID_ConsultadeFactura"), "la herramienta")->trigger();
    auto* f = dynamic_cast<frmConsulFac*>(ui::Instancia("frmConsulFac"));
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    // Opened from the menu there is no Tag, so the search frame stays usable, unlike a window that
    // was handed a voucher.
    EXPECT_TRUE(f->Frame1->isEnabled());
    prueba::requerir(m->Herramienta("ID_FacturaAnulada"), "la herramienta")->trigger();
    auto* g = dynamic_cast<frmFacturaFaltante*>(ui::Instancia("frmFacturaFaltante"));
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->isVisible());
    // This window starts on company 1, while the lookup window starts on the last one, 2.
    EXPECT_EQ(g->cboEmpresa->Value(), "1");
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join('|').toStdString();
}


// PostgreSQL, the void's COMMIT cut: after the server stored it, the voucher read again tells so
// and "Factura Anulada" is said; cut before it reached the server, one box says nothing was
// stored and the voucher keeps its customer; stored with the server then out of reach, one box
// says it is not known and how to see it. Never "Hubo un error al anular la factura" for a void
// that may be stored.
TEST_F(ConsultaFactura, AnularConLaRespuestaPerdidaDiceLoQueSeSabe)
{
    // Only a database behind a network connection can store a COMMIT and lose the answer, so the
    // test is skipped unless it runs on PostgreSQL.
    if (!prueba::usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
    const QString sinSaber = QString::fromUtf8("Se perdió la conexión con la base de datos al grabar y no se pudo saber si "
                                               "quedó grabado: verifíquelo antes de grabar otra vez.\n");
    // llega says whether the COMMIT reaches the server before the cut, and caer whether the server
    // then stays out of reach. What is stored depends on llega alone; caer decides only whether
    // the program can find out. That is why the third case ends voided although the user is told
    // it is not known.
    struct Caso { const char* nombre; int nro; bool llega, caer; QString dicho; bool anulada; };
    const Caso casos[] = {
        {"respuesta perdida", 15, true, false, "Factura Anulada", true},
        {"cortado antes", 16, false, false, QString::fromUtf8("No se pudo llegar a la base de datos: no se grabó nada.\n"), false},
        {"respuesta perdida y base caída", 17, true, true,
         sinSaber + "Busque el comprobante FAC A 0003-00000017: si muestra total $ 0,00, quedó anulado.\n", true},
    };
    for (const Caso& c : casos) {
        const int id = venta(1, "A", 3, c.nro, 10, "1452000.55");
        linea(id, "Abono mensual", 12, "100000.04", "21000.01", "1452000.55");
    }
    // Empties the CAE of all three vouchers, or the void would be refused before it got to a
    // COMMIT.
    sql("UPDATE Ventas SET FVen_CAE = ''");
    prueba::CorteAlConfirmar corte;
    ASSERT_TRUE(corte.corta());
    frmConsulFac* f = abrirConsulta();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        buscar(f, 1, 1, "3", QString::number(c.nro));
        ASSERT_TRUE(f->cmdAnular->isEnabled());
        dialogos.limpiar();
        dialogos.respuestas.push_back(ui::vbYes);
        // The cut is armed after the search and just before the click, so it meets the void's
        // COMMIT and not an earlier statement.
        ASSERT_TRUE(corte.cortar(c.llega, c.caer));
        prueba::Clic(f->cmdAnular);
        EXPECT_TRUE(corte.cortado());
        // The connection is restored before anything is checked, since the queries below need the
        // server, which the third case had taken away.
        ASSERT_TRUE(corte.volver());
        const QStringList m = dialogos.mensajes();
        // The question and one outcome. A second box about the same failure would make three.
        ASSERT_EQ(m.size(), 2) << m.join(" | ").toStdString();
        // Only the start is compared, because the text may go on with details of the error that
        // vary.
        EXPECT_TRUE(m[1].startsWith(c.dicho)) << m[1].toStdString();
        const QString donde = " WHERE FVen_Nro = " + QString::number(c.nro);
        // Reads the truth from the table, whatever the message said. PostgreSQL prints these
        // amounts with four decimals, hence 0.0000 and 1452000.5500.
        EXPECT_EQ(valor("SELECT FVen_Cliente || '|' || FVen_Total FROM Ventas" + donde).toString(),
                  c.anulada ? "0|0.0000" : "10|1452000.5500");
        // Header and lines go in one transaction, so the voucher's single line must be emptied
        // exactly when the header is: 1 if voided, 0 if not.
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Items INNER JOIN Ventas ON FVen_Id = Item_Factura" + donde
                        + " AND Item_Total = 0 AND Item_Desc = ''").toInt(),
                  c.anulada ? 1 : 0);
    }
}
