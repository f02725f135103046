// The vouchers each print selection lists, the statement it leaves for the report, and the
// printed and duplicate flags.
#include "common/bdprueba.h"
#include "platform/db/sqltexto.h"
#include "sales/clsVentas.h"
#include <QRegularExpression>

namespace test_selecciones_impresion {

const QDate D(2026, 3, 15);

// The voucher numbers of the rows, in order ("nada" when no record set came back).
QString numeros(const bd::RS& rs, const QString& extra = QString())
{
    if (!rs) return "nada";
    QStringList r;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        r << rs->campo("FVen_Nro").texto() + (extra.isEmpty() ? QString() : ":" + rs->campo(extra).texto());
    return r.join(',');
}

} // namespace test_selecciones_impresion

class SeleccionesImpresion : public prueba::BdPrueba {
protected:
    struct Cpte {
        const char* letra;
        int nro, dia, empresa, pv, impresa, impresa2;
        const char* cae;
        int anexo;
    };
    // Voucher numbers are unique here, so they name the rows.
    void comprobantes()
    {
        const Cpte cs[] = {
            {"A", 1, 0, 1, 3, 0, 0, "", 1},
            {"B", 2, 0, 1, 3, 0, 1, "71000000000002", 0},
            {"C", 3, 0, 2, 4, 1, 0, "71000000000003", 1},   // printed
            {"X", 4, 0, 1, 1, 0, 0, "", 1},                 // point of sale 1
            {"K", 5, 0, 2, 4, 0, 0, "71000000000005", 0},
            {"M", 6, 0, 2, 4, 0, 0, "71000000000006", 1},   // class C credit note
            {"F", 7, -1, 1, 1, 0, 0, "", 0},                // class N
            {"r", 8, 1, 9, 3, 0, 0, "71000000000008", 0},   // class M credit note, lower case
            {"c", 15, -2, 1, 3, 1, 1, "71000000000015", 0}, // printed
            {"C", 17, -3, 1, 3, 0, 1, "71000000000017", 0},
            {"C", 19, 0, 1, 3, 1, 0, "71000000000019", 0},  // printed
        };
        for (const Cpte& c : cs)
            sql(QString("INSERT INTO Ventas (FVen_Cliente, FVen_Tipo, FVen_Nro, FVen_Fecha, FVen_Empresa, FVen_PV, FVen_Impresa, "
                        "FVen_Impresa2, FVen_CAE, FVen_Anexo, FVen_Total, FVen_RazSocial) VALUES (1, %1, %2, %3, %4, %5, %6, %7, %8, "
                        "%9, 121, 'Cliente Uno')")
                    .arg(bd::Texto(c.letra)).arg(c.nro).arg(bd::Fecha(test_selecciones_impresion::D.addDays(c.dia)))
                    .arg(c.empresa).arg(c.pv).arg(c.impresa).arg(c.impresa2).arg(bd::Texto(c.cae)).arg(c.anexo));
        for (int nro : {1, 1, 3, 6})
            sql("INSERT INTO Items (Item_Factura, Item_Cliente, Item_Desc, Item_Precio, Item_Iva, Item_Total, Item_Cantidad) "
                "SELECT FVen_Id, 0, 'Abono', 100, 21, 121, 1 FROM Ventas WHERE FVen_Nro = " + QString::number(nro));
    }
    int idDe(int nro) { return valor("SELECT FVen_Id FROM Ventas WHERE FVen_Nro = " + QString::number(nro)).toInt(); }
};

TEST_F(SeleccionesImpresion, QueListaCadaSeleccion)
{
    comprobantes();
    using test_selecciones_impresion::D;
    using test_selecciones_impresion::numeros;
    clsVentas v;
    struct Caso { const char* que; bd::RS rs; const char* nros; };
    const Caso casos[] = {
        // not printed; class 2 is the class C invoice alone; any other class lists every letter
        {"Imprimir 0 0", v.ImprimirFacturas(0, 0), "17,1,2"},
        {"Imprimir 1 0", v.ImprimirFacturas(1, 0), "4"},
        {"Imprimir 2 0", v.ImprimirFacturas(2, 0), "5"},
        {"Imprimir 3 0", v.ImprimirFacturas(3, 0), "17,7,1,2,4,5,6,8"},
        {"Imprimir 3 2", v.ImprimirFacturas(3, 2), "5,6"},
        {"Imprimir 0 2", v.ImprimirFacturas(0, 2), "nada"},
        // duplicate not printed, never point of sale 1
        {"Duplicados 3 0", v.ImprimirFacturasDuplicados(3, 0), "1,3,5,6,19,8"},
        {"Duplicados 0 0", v.ImprimirFacturasDuplicados(0, 0), "1,3,19"},
        {"Duplicados 2 0", v.ImprimirFacturasDuplicados(2, 0), "5"},
        {"Duplicados 1 0", v.ImprimirFacturasDuplicados(1, 0), "nada"},
        {"Duplicados 3 9", v.ImprimirFacturasDuplicados(3, 9), "8"},
        // authorised and not printed: the class under the letter's name, and the kind
        {"Digital 0", v.ImprimirFacturasDigital(0), "17,2,5,6,8"},
        {"Digital 2", v.ImprimirFacturasDigital(2), "5,6"},
        // authorised, printed or not, of one letter, narrowed by the caller's condition
        {"RE A NC 5 7", v.REImprimirFacturasDigital("FVen_Nro = 5 OR FVen_Nro = 7 OR FVen_Nro = 15 OR FVen_Nro = 17", 0, 0, 2), "17,15"},
        {"RE A NC", v.REImprimirFacturasDigital("", 0, 0, 2), "17,15,3,19"},
        {"RE A NC 2", v.REImprimirFacturasDigital("", 2, 0, 2), "3"},
        {"RE C FC", v.REImprimirFacturasDigital("", 0, 2, 0), "5"},
        {"RE A ND", v.REImprimirFacturasDigital("", 0, 0, 1), "2"},
        {"RE B FC", v.REImprimirFacturasDigital("", 0, 1, 0), "nada"},
        {"RE otra", v.REImprimirFacturasDigital("", 0, 5, 0), "17,15,2,3,5,6,19,8"},
        // annexed vouchers of the period, printed or not; one row per line without the first flag
        {"Anexo v 3", v.ImprimirFacturasAnexo(true, 3, D.addDays(-5), D, 0, 0), "1,3,4,6"},
        {"Anexo v 0", v.ImprimirFacturasAnexo(true, 0, D.addDays(-5), D, 0, 0), "1,3"},
        {"Anexo v 1", v.ImprimirFacturasAnexo(true, 1, D.addDays(-5), D, 0, 0), "4"},
        {"Anexo v 2", v.ImprimirFacturasAnexo(true, 2, D.addDays(-5), D, 0, 0), "nada"},
        {"Anexo l 3", v.ImprimirFacturasAnexo(false, 3, D.addDays(-5), D, 0, 0), "1,1,3,6"},
        {"Anexo nro", v.ImprimirFacturasAnexo(true, 3, D.addDays(-5), D, 3, 0), "3"},
        {"Anexo id", v.ImprimirFacturasAnexo(true, 3, D.addDays(-5), D, 0, idDe(4)), "4"},
        {"Anexo fuera", v.ImprimirFacturasAnexo(true, 3, D.addDays(1), D.addDays(2), 0, 0), "nada"},
    };
    for (const Caso& c : casos) EXPECT_EQ(numeros(c.rs), c.nros) << c.que;

    // class and kind of the digital selections
    EXPECT_EQ(numeros(v.ImprimirFacturasDigital(0), "FVen_Tipo"), "17:A,2:A,5:C,6:C,8:M");
    EXPECT_EQ(numeros(v.ImprimirFacturasDigital(0), "FVen_CTE"), "17:NC,2:ND,5:FC,6:NC,8:NC");
    EXPECT_EQ(numeros(v.ImprimirFacturasDigital(0), "FVen_PV"), "17:3,2:3,5:4,6:4,8:3");
    EXPECT_EQ(numeros(v.REImprimirFacturasDigital("", 0, 5, 0), "FVen_CTE"), "17:NC,15:NC,2:ND,3:NC,5:FC,6:NC,19:NC,8:NC");
    sql("UPDATE Ventas SET FVen_Tipo = 'G' WHERE FVen_Nro = 6");
    EXPECT_EQ(numeros(v.REImprimirFacturasDigital("FVen_Nro = 6", 0, 5, 0), "FVen_Tipo") + " "
                  + numeros(v.REImprimirFacturasDigital("FVen_Nro = 6", 0, 5, 0), "FVen_CTE"),
              "6:X 6:X");

    // the columns each selection hands the report
    const int columnas[] = {
        v.ImprimirFacturas(3, 0)->cantidadCampos(), v.ImprimirFacturasDuplicados(3, 0)->cantidadCampos(),
        v.ImprimirFacturasAnexo(true, 3, D.addDays(-5), D, 0, 0)->cantidadCampos(),
        v.ImprimirFacturasAnexo(false, 3, D.addDays(-5), D, 0, 0)->cantidadCampos(),
        v.ImprimirFacturasDigital(0)->cantidadCampos(), v.REImprimirFacturasDigital("", 0, 5, 0)->cantidadCampos()};
    EXPECT_EQ(QList<int>(std::begin(columnas), std::end(columnas)), QList<int>({16, 16, 22, 28, 18, 17}));
    bd::RS lineas = v.ImprimirFacturasAnexo(false, 0, D.addDays(-5), D, 0, 0);
    ASSERT_TRUE(lineas);
    for (const char* c : {"FVen_SaldoCli", "Item_Cliente", "Item_Desc", "Item_Precio", "Item_Iva", "Item_Total", "Item_Cantidad"})
        EXPECT_TRUE(lineas->existe(c)) << c;
}

TEST_F(SeleccionesImpresion, SqlListadoGuardaLaUltimaSentencia)
{
    comprobantes();
    clsVentas v;
    ASSERT_TRUE(v.ImprimirFacturas(2, 2));
    EXPECT_TRUE(v.SqlListado.contains("FVen_Impresa = 0")) << v.SqlListado.toStdString();
    EXPECT_TRUE(v.SqlListado.contains("FVen_Tipo = 'k'")) << v.SqlListado.toStdString();
    EXPECT_TRUE(v.SqlListado.contains("FVen_Empresa = 2")) << v.SqlListado.toStdString();
    // an empty result leaves its statement too
    EXPECT_FALSE(v.ImprimirFacturasDuplicados(1, 0));
    EXPECT_TRUE(v.SqlListado.contains("FVen_Impresa2 = 0")) << v.SqlListado.toStdString();
    // the statement the report reads gives the same rows
    EXPECT_EQ(test_selecciones_impresion::numeros(v.conexion().consultar(v.ImprimirFacturasDigital(0) ? v.SqlListado : "")),
              "17,2,5,6,8");
    // a failed one keeps the former text
    const QString antes = v.SqlListado;
    sql("DROP TABLE Items");
    EXPECT_FALSE(v.ImprimirFacturasAnexo(false, 3, test_selecciones_impresion::D.addDays(-5), test_selecciones_impresion::D, 0, 0));
    EXPECT_EQ(v.SqlListado, antes);
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

TEST_F(SeleccionesImpresion, MarcasDeImpreso)
{
    comprobantes();
    auto marcas = [&](int nro) {
        return valor("SELECT FVen_Impresa FROM Ventas WHERE FVen_Nro = " + QString::number(nro)).toString() + "/"
               + valor("SELECT FVen_Impresa2 FROM Ventas WHERE FVen_Nro = " + QString::number(nro)).toString();
    };
    clsVentas v;
    v.Id = idDe(1);
    v.Impresa = true;
    v.ImpresaD = false;
    ASSERT_TRUE(v.updateFacturaImpre());
    EXPECT_EQ(marcas(1), "1/0");
    v.ImpresaD = true;
    ASSERT_TRUE(v.updateFacturaImpreD());
    EXPECT_EQ(marcas(1), "1/1");
    v.Id = idDe(2);
    v.Impresa = false;
    ASSERT_TRUE(v.updateFacturaImpre());
    EXPECT_EQ(marcas(2), "0/1");
    EXPECT_EQ(marcas(3), "1/0");   // the others stay
    // no such voucher: nothing changes, and that is no failure
    v.Id = 99999;
    EXPECT_TRUE(v.updateFacturaImpreD());
    EXPECT_TRUE(dialogos.mostrados.isEmpty());

    // a failed write shows the error, then the statement
    sql("DROP TABLE Ventas");
    EXPECT_FALSE(v.updateFacturaImpre());
    ASSERT_EQ(dialogos.mostrados.size(), 2);
    EXPECT_TRUE(dialogos.mostrados[0].texto.contains(QRegularExpression("^-?\\d+ \\S"))) << dialogos.mostrados[0].texto.toStdString();
    EXPECT_TRUE(dialogos.mostrados[1].texto.startsWith("UPDATE Ventas SET FVen_Impresa =?")) << dialogos.mostrados[1].texto.toStdString();
}
