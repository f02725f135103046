// Long lists of vouchers: the ranges the number box takes, a thousand and more vouchers printed
// and marked in one go (by number and in batches), and the point-of-sale box on leaving it.
#include "comprobantes_prueba.h"
#include "reports/frmImpreFactura.h"
#include "reports/frmImpreFacturas.h"
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

// Fills Ventas and Items in bulk through SQL, then drives the windows as a user would. What was
// printed is read from the preview's PDF and what was marked from the flags in Ventas.
class ImpreMuchas : public ComprobantesPrueba {
protected:
    // n vouchers of company 1, point of sale 1, letter A, numbered from 1, one line each.
    void ventas(int n)
    {
        // The recursive query counts 1 to n and that counter becomes FVen_Nro, so ventas(1200)
        // gives numbers 1 to 1200. Both printed flags start at 0, which is what lets the tests
        // count marks from nothing.
        sql("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < " + QString::number(n) + ") "
            "INSERT INTO Ventas (FVen_Tipo, FVen_Nro, FVen_PV, FVen_Empresa, FVen_Fecha, FVen_Cliente, FVen_CondiPago, "
            "FVen_RazSocial, FVen_CUIT, FVen_SitIva, FVen_Imputacion, FVen_Vendedor, FVen_BaseImponible, FVen_TasaIva, "
            "FVen_Iva, FVen_Total, FVen_Automatica, FVen_Impresa, FVen_Impresa2, FVen_Leyenda, FVen_Saldo, FVen_CAE, FVen_Anexo) "
            "SELECT 'A', i, 1, 1, " + bd::Fecha(QDate(2026, 3, 1)) + ", 10, 1, 'Cliente Diez SA', '30-11111111-2', 1, 1, 91, "
            "10, 21, 2.1, 12.1, 0, 0, 0, '', 12.1, '', 0 FROM s");
        // Items take FVen_Id from Ventas because the insert above leaves that key to the database.
        // Every row of Ventas gets a line, so call ventas() once per test, on an empty table.
        sql("INSERT INTO Items (Item_Factura, Item_Cliente, Item_Desc, Item_Precio, Item_Iva, Item_Total, Item_Cantidad) "
            "SELECT FVen_Id, 10, 'Abono', 10, 2.1, 12.1, 1 FROM Ventas");
        ASSERT_EQ(valor("SELECT COUNT(*) FROM Ventas").toInt(), n);
    }
    // Reads the first preview only, counting one form feed per page.
    int paginas() { return int(prueba::textoPdf(dialogos.vistasPrevias.value(0)).count('\f')); }
};

// The limit is on how many numbers a range holds, both ends included, and separately on the digits
// of each end.
TEST(PuroImpreMuchas, RangosDeHastaDiezMilNumeros)
{
    EXPECT_FALSE(frmImpreFactura::Numeros("1-999999999").has_value());
    EXPECT_FALSE(frmImpreFactura::Numeros("1-10001").has_value());
    const auto diezMil = frmImpreFactura::Numeros("1-10000");
    ASSERT_TRUE(diezMil.has_value());
    ASSERT_EQ(diezMil->size(), 10000);
    EXPECT_EQ(diezMil->first(), "1");
    EXPECT_EQ(diezMil->last(), "10000");
    // This range holds exactly 10000 numbers (1000000000 - 999990001 + 1), so only the length of
    // its upper end can refuse it. The next one is as long but ends in nine digits, and passes.
    EXPECT_EQ(frmImpreFactura::Numeros("999990001-1000000000"), std::nullopt) << "ten digits";
    EXPECT_EQ(frmImpreFactura::Numeros("999989999-999999998")->size(), 10000);
    // a list a thousand times longer than SQLite takes as a chain of ORs
    QList<qint64> mil;
    for (int i = 1; i <= 1001; ++i) mil << i;
    const QString c = impre_facturas::CondicionEn("FVen_Nro", mil);
    EXPECT_TRUE(c.startsWith("(FVen_Nro IN (1, 2, ")) << c.left(40).toStdString();
    // 1001 values come out as three IN lists joined by OR: the first two share 1000 and the last
    // holds 1001 alone. The outer parentheses keep those ORs together when the condition is
    // combined with others.
    EXPECT_EQ(c.count(" IN ("), 3);
    EXPECT_TRUE(c.endsWith(" OR FVen_Nro IN (1001))"));
    // An empty list gives a condition that matches no row, since an empty IN () is a syntax error
    // in PostgreSQL.
    EXPECT_EQ(impre_facturas::CondicionEn("FVen_Id", {}), "(1 = 0)");
}

TEST_F(ImpreMuchas, RangoDesmedidoSeRechazaYDiezMilSeListan)
{
    auto* f = prueba::requerir(dynamic_cast<frmImpreFactura*>(abrir("frmImpreFactura")), "frmImpreFactura");
    dialogos.limpiar();
    f->txtNroFac->setText("1-999999999");
    f->cmdAgregar->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{QString::fromUtf8("rango inválido")});
    EXPECT_EQ(f->lst1->count(), 0);
    EXPECT_EQ(f->txtNroFac->text(), "1-999999999");
    f->txtNroFac->setText("1-10000");
    f->cmdAgregar->click();
    EXPECT_EQ(f->lst1->count(), 10000);
    EXPECT_EQ(f->lst1->item(9999)->text(), "10000");
    // The box was not cleared after the refused range, so the one message is still that refusal
    // and the accepted range added none.
    EXPECT_EQ(dialogos.mensajes().size(), 1);
}

TEST_F(ImpreMuchas, MilDoscientasPorNumeroSeImprimenYMarcan)
{
    ventas(1200);
    auto* f = prueba::requerir(dynamic_cast<frmImpreFactura*>(abrir("frmImpreFactura")), "frmImpreFactura");
    f->cboEmpresa->setValue("1");
    f->txtPV->setText("1");
    f->txtNroFac->setText("1-1200");
    f->cmdAgregar->click();
    ASSERT_EQ(f->lst1->count(), 1200);
    dialogos.limpiar();
    f->cmdImprimo->click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").left(500).toStdString();
    ASSERT_EQ(dialogos.vistasPrevias.size(), 1);
    EXPECT_EQ(paginas(), 1200);
    EXPECT_EQ(marcadas(), 1200);
    // Printing by number sets both flags, while a batch of originals leaves FVen_Impresa2 at 0.
    EXPECT_EQ(marcadas("FVen_Impresa2"), 1200);
}

TEST_F(ImpreMuchas, MilDoscientasEnUnLoteSeImprimenYMarcan)
{
    ventas(1200);
    auto* f = prueba::requerir(dynamic_cast<frmImpreFacturas*>(abrir("frmImpreFacturas")), "frmImpreFacturas");
    f->cboEmpresa->setValue("1");
    f->txtCuantas->setText("1200");
    f->cmdBuscar[0]->click();
    ASSERT_EQ(f->grd1->Rows(), 1200);
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbNo, ui::vbNo};   // preview; no further batch
    f->Command1->click();
    ASSERT_EQ(dialogos.vistasPrevias.size(), 1) << dialogos.mensajes().join("|").left(500).toStdString();
    EXPECT_EQ(paginas(), 1200);
    EXPECT_EQ(marcadas(), 1200);
    EXPECT_EQ(marcadas("FVen_Impresa2"), 0);
}

// Voucher 25 of 40 refuses its update, so marking fails in the middle of a batch that has already
// been previewed. No mark may survive, and the list keeps its 40 rows.
TEST_F(ImpreMuchas, LoteQueNoSePuedeMarcarEnteroNoMarcaNinguna)
{
    ventas(40);
    if (usaPostgres()) {
        // A BEFORE trigger in PostgreSQL must return NEW, or the other vouchers' updates would be
        // silently skipped and the test would pass for the wrong reason.
        sql("CREATE FUNCTION no_marcar() RETURNS trigger AS $$ BEGIN IF NEW.FVen_Nro = 25 THEN RAISE EXCEPTION 'bloqueado'; "
            "END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        sql("CREATE TRIGGER bloqueo BEFORE UPDATE ON Ventas FOR EACH ROW EXECUTE FUNCTION no_marcar()");
    } else {
        sql("CREATE TRIGGER bloqueo BEFORE UPDATE ON Ventas WHEN NEW.FVen_Nro = 25 BEGIN SELECT RAISE(ABORT, 'bloqueado'); END");
    }
    auto* f = prueba::requerir(dynamic_cast<frmImpreFacturas*>(abrir("frmImpreFacturas")), "frmImpreFacturas");
    f->cboEmpresa->setValue("1");
    f->txtCuantas->setText("40");
    f->cmdBuscar[0]->click();
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbNo};
    f->Command1->click();
    EXPECT_EQ(dialogos.ultimo(), "Error actualizando Impre Facturas");
    EXPECT_EQ(marcadas(), 0);
    EXPECT_EQ(f->grd1->Rows(), 40);
}

TEST_F(ImpreMuchas, PuntoDeVentaFueraDeRangoRetieneElFoco)
{
    auto* f = prueba::requerir(dynamic_cast<frmImpreFactura*>(abrir("frmImpreFactura")), "frmImpreFactura");
    // Qt reports a focus widget only for the active window, so without this the focus checks below
    // would compare against null.
    QApplication::setActiveWindow(f->window());
    struct Caso { const char* pv; bool sale; };
    for (const Caso& c : {Caso{"0", false}, Caso{"10", false}, Caso{"", false}, Caso{"9", true}, Caso{"3", true}}) {
        SCOPED_TRACE(c.pv);
        f->txtPV->setFocus();
        QCoreApplication::processEvents();
        f->txtPV->setText(c.pv);
        // Moving the focus on is what triggers the check of the box. Events are processed before
        // and after it, so that a focus handed back later is also seen.
        f->txtNroFac->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), c.sale ? static_cast<QWidget*>(f->txtNroFac) : f->txtPV);
    }
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
}
