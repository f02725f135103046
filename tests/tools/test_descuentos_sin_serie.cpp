// The list discounts write a fiscal number only from the series that belongs to the discount:
// a source of another type, or an "A" of a company without that series, is left for review.
#include "common/ventanaprueba.h"
#include "platform/rutas.h"
#include "sales/clsVentas.h"
#include "tools/frmControles.h"
#include <QDir>
#include <QFile>

namespace test_descuentos_sin_serie_ {

// Seeds source invoices, hands the window a list of clients and checks which of them end up with a
// discount row. fuente stores the sources through clsVentas, Command8_Click works from
// descuentos.txt, and the test then compares the closing dialog with the Ventas and Items rows.
// The file, the dialog's answer and the user must be in place before the click. Of the four listed
// clients only client 3 gets a discount; the other three are named in the dialog.
class DescuentosSinSerie : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        IdUsuario = 1;
    }
    void fuente(int cli, const char* tipo, int emp, int pv, int nro, const char* base, const char* iva, const char* total)
    {
        clsVentas v;
        v.Tipo = tipo;
        v.Nro = nro;
        v.Fecha = QDateTime(QDate(2019, 8, 1), QTime(0, 0));
        v.Empresa = emp;
        v.PV = pv;
        v.Cliente = cli;
        v.BaseImponible = Moneda::desdeTexto(base);
        v.IVA = Moneda::desdeTexto(iva);
        v.Total = Moneda::desdeTexto(total);
        v.TasaIva = 21;
        v.RazSocial = "Razon " + QString::number(cli);
        // ASSERT leaves only this helper on failure; the test itself would go on with a source
        // missing.
        ASSERT_TRUE(v.addFactura());
    }
    int cuantos(const QString& donde) { return valor("SELECT COUNT(*) FROM Ventas WHERE " + donde).toInt(); }
};

TEST_F(DescuentosSinSerie, SoloLasFuentesConSerieDeDescuento)
{
    fuente(1, "X", 6, 1, 700, "25000", "5250", "30250");
    fuente(2, "A", 2, 4, 800, "18000", "3780", "21780");
    // The discount is 5% of each amount: 12345.67 gives 617.2835, 2592.59 gives 129.6295 and
    // 14938.26 gives 746.913, each rounded to cents.
    fuente(3, "A", 6, 1, 900, "12345.67", "2592.59", "14938.26");
    fuente(4, "B", 9, 2, 55, "4000", "840", "4840");
    fuente(99, "C", 6, 1, 41, "-100", "-21", "-121");        // company 6's last class C number, point of sale 1
    fuente(98, "C", 2, 4, 800, "-500", "-105", "-605");      // company 2 already holds C 0004-800
    // QFile does not create folders, so the mapped folder must exist before the open.
    QDir().mkpath(rutas::Mapear("d:\\vbKRD"));
    QFile f(rutas::Mapear("d:\\vbKRD\\descuentos.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("1\r\n2\r\n3\r\n4\r\n");
    f.close();
    auto* w = prueba::requerir(dynamic_cast<frmControles*>(abrir("frmControles")), "frmControles");
    dialogos.respuestas = {ui::vbYes};
    w->Command8_Click();
    const QString fin = dialogos.ultimo();
    EXPECT_TRUE(fin.startsWith("Termine")) << fin.toStdString();
    for (const char* linea : {"Cliente 1: comprobante X 700 de la empresa 6", "Cliente 2: comprobante A 800 de la empresa 2",
                              "Cliente 4: comprobante B 55 de la empresa 9"})
        EXPECT_TRUE(fin.contains(QString::fromUtf8(linea))) << linea << "\n" << fin.toStdString();

    // one discount, numbered from its own series; no number written twice
    EXPECT_EQ(cuantos("FVen_Leyenda = 'Descuento PE'"), 1);
    bd::RS rs = cn().consultar("SELECT * FROM Ventas WHERE FVen_Leyenda = 'Descuento PE'");
    ASSERT_TRUE(rs && rs->RecordCount() == 1);
    EXPECT_EQ(rs->campo("FVen_Cliente").entero(), 3);
    EXPECT_EQ(rs->campo("FVen_Tipo").texto().trimmed(), "C");
    // Company 6's last class C number at this point of sale is 41, so its series gives 42; the
    // source's own number 900 plays no part.
    EXPECT_EQ(rs->campo("FVen_Nro").entero(), 42);
    EXPECT_EQ(rs->campo("FVen_BaseImponible").moneda(), Moneda::desdeTexto("-617.28"));   // -617.2835
    EXPECT_EQ(rs->campo("FVen_Iva").moneda(), Moneda::desdeTexto("-129.63"));            // -129.6295
    EXPECT_EQ(rs->campo("FVen_Total").moneda(), Moneda::desdeTexto("-746.91"));          // -746.913
    EXPECT_EQ(cuantos("FVen_Tipo = 'X' AND FVen_Empresa = 6 AND FVen_Nro = 700"), 1);
    // A count of 2 would mean client 2's discount had taken its source's number 800, which this
    // series already holds.
    EXPECT_EQ(cuantos("FVen_Tipo = 'C' AND FVen_Empresa = 2 AND FVen_Nro = 800"), 1);
    EXPECT_EQ(cuantos("FVen_Tipo = 'B' AND FVen_Empresa = 9"), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Items WHERE Item_Desc = 'Descuento PE'").toInt(), 1);
}

} // namespace test_descuentos_sin_serie_
