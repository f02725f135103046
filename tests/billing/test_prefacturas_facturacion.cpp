// Recurring billing lines: the listing, the monthly run's selections and the lent connection.
#include "billing/clsPrefacturas.h"
#include "common/bdprueba.h"
#include "platform/db/sqltexto.h"

class PrefacturasFacturacion : public prueba::BdPrueba {
protected:
    void SetUp() override
    {
        prueba::BdPrueba::SetUp();
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Qel SA'), (2, 'Qel Servicios')");
        sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (4, 'Juana')");
        sql("INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) "
            "VALUES (7, 'Abono', 12.45, 10, 'Abono mensual', 1)");
        // code, state, VAT situation (1 class A, 3 class B, 99 missing), proforma, company,
        // installed, payment condition (77 missing)
        struct C { int cod, estado, iva, negro, empresa; const char* instalado; int condi; };
        const C clientes[] = {
            {1, 1, 1, 0, 1, "2026-10-15", 1},  // class A
            {2, 1, 3, 0, 1, "2026-09-01", 1},  // class B
            {3, 1, 1, 1, 1, "2026-01-01", 1},  // proforma
            {4, 1, 1, 0, 1, "2026-11-01", 1},  // installed on the period's first day
            {5, 1, 1, 0, 1, nullptr, 1},       // never installed
            {6, 2, 1, 0, 1, "2026-01-01", 1},  // inactive family of an active served customer
            {7, 1, 1, 0, 1, "2026-01-01", 1},
            {8, 1, 1, 0, 2, "2026-01-01", 1},  // the other company
            {9, 1, 99, 0, 1, "2026-01-01", 1}, // no VAT situation
            {10, 1, 1, 0, 1, "2026-01-01", 1}, // only a line of a missing article
            {11, 2, 1, 0, 1, "2026-01-01", 77} // inactive served customer of family 1
        };
        for (const C& c : clientes)
            sql(QString("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Estado, Cli_TipoIva, Cli_Negro, Cli_Empresa, "
                        "Cli_FInstalacion, Cli_CondiPago, Cli_Tarjeta, Cli_Vendedor, Cli_FacNombre) VALUES (%1, 'Cliente %1', "
                        "%2, %3, %4, %5, %6, %7, 1, 4, 'Fac %1')")
                    .arg(c.cod).arg(c.estado).arg(c.iva).arg(c.negro).arg(c.empresa)
                    .arg(c.instalado ? bd::Fecha(QDate::fromString(c.instalado, Qt::ISODate)) : QString("NULL"))
                    .arg(c.condi));
        // family, served customer, article, price
        struct L { int familia, cliente, articulo; const char* precio; };
        const L lineas[] = {
            {1, 1, 7, "100"}, {1, 11, 7, "NULL"}, {1, 1, 20, "0"}, {1, 1, 25, "-5"},
            {2, 2, 7, "50"}, {3, 3, 7, "10"}, {4, 4, 7, "10"}, {5, 5, 7, "10"}, {6, 7, 7, "10"},
            {8, 8, 7, "10"}, {9, 9, 7, "10"}, {10, 10, 999, "10"}};
        for (const L& l : lineas)
            sql(QString("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos, Pre_Alta, "
                        "Pre_Cobrada, Pre_Precio) VALUES (%1, %2, %3, 1, 0, 0, %4)")
                    .arg(l.familia).arg(l.cliente).arg(l.articulo).arg(l.precio));
    }

    // The rows of a record set as "column=value" joined, one text per row.
    static QStringList filas(const bd::RS& rs, const QStringList& columnas)
    {
        QStringList r;
        if (!rs) return r;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            QStringList f;
            for (const QString& c : columnas) f << rs->campo(c).texto().trimmed();
            r << f.join('|');
        }
        return r;
    }

    const QDate periodo{2026, 11, 1};
};

TEST_F(PrefacturasFacturacion, CuentasDeFamiliasPorEmpresaYClase)
{
    clsPrefacturas p;
    struct Caso { const char* clase; int empresa; int esperado; };
    const Caso casos[] = {
        {"A", 1, 2},  // 1 (three lines, counted once) and 10 (its article is missing)
        {"B", 1, 1}, {"N", 1, 1}, {"C", 1, 3}, {"A", 2, 1}, {"B", 2, 0}, {"C", 3, 0}};
    for (const Caso& c : casos) {
        const QString k = c.clase;
        const int n = k == "A" ? p.CanFacA(periodo, c.empresa) : k == "B" ? p.CanFacB(periodo, c.empresa)
                    : k == "N" ? p.CanFacN(periodo, c.empresa) : p.CanFacC(periodo, c.empresa);
        EXPECT_EQ(n, c.esperado) << c.clase << " " << c.empresa;
    }
    // a month later family 4, installed on November's first day, is billed
    EXPECT_EQ(p.CanFacA(periodo.addMonths(1), 1), 3);
}

TEST_F(PrefacturasFacturacion, FamiliasAFacturarPorEmpresaYFamilia)
{
    clsPrefacturas p;
    const QStringList cols{"Cli_Empresa", "Pre_Familia", "Lineas"};
    EXPECT_EQ(filas(p.PreFacturacion(periodo, ""), cols), (QStringList{"1|1|4", "1|2|1", "1|3|1", "2|8|1"}));
    EXPECT_EQ(filas(p.PreFacturacion(periodo, "   "), cols), (QStringList{"1|1|4", "1|2|1", "1|3|1", "2|8|1"}));
    EXPECT_EQ(filas(p.PreFacturacion(periodo, "Cli_Negro = 0 And IVA_TipoFac = '1'"), cols),
              (QStringList{"1|1|4", "2|8|1"}));
    EXPECT_EQ(p.PreFacturacion(periodo, "Cli_Empresa = 5"), nullptr);
    EXPECT_EQ(p.PreFacturacion(periodo, "No_Existe = 1"), nullptr);
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

TEST_F(PrefacturasFacturacion, DatosYLineasDeUnaFamilia)
{
    clsPrefacturas p;
    bd::RS d = p.PrefaDatos(2);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->campo("Cli_FacNombre").texto(), "Fac 2");
    EXPECT_EQ(d->campo("Iva_TipoFac").texto().trimmed(), "2");
    EXPECT_EQ(p.PrefaDatos(9), nullptr);   // no VAT situation
    EXPECT_EQ(p.PrefaDatos(6), nullptr);   // inactive

    // every line whose article and served customer exist, an inactive served customer too
    EXPECT_EQ(filas(p.ArtFactura(1), {"Pre_Cliente", "Pre_Articulo", "Precio", "Cli_Nombre"}),
              (QStringList{"1|7|100|Cliente 1", "11|7|0|Cliente 11", "1|20|0|Cliente 1", "1|25|-5|Cliente 1"}));
    EXPECT_EQ(p.ArtFactura(10), nullptr);

    EXPECT_EQ(filas(p.QueAbono(1), {"Precio"}), (QStringList{"100", "0"}));
    EXPECT_EQ(p.BaseImpo(1), Moneda::desdeCentavos(2242));   // 12.45 less 10 % is 11.205: 11.21 twice
    EXPECT_TRUE(p.BaseImpo(77).esCero());
    EXPECT_EQ(p.FacturoA(11), 1);
    EXPECT_EQ(p.FacturoA(77), 0);

    EXPECT_TRUE(p.HayDtoPE(1));
    EXPECT_FALSE(p.HayDtoPE(2));
    EXPECT_TRUE(p.BorrarDescuentos());
    EXPECT_FALSE(p.HayDtoPE(1));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Articulo = 20").toInt(), 0);
    EXPECT_TRUE(p.BorrarDescuentos());   // none left: still true
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Prefacturas").toInt(), 11);
}

TEST_F(PrefacturasFacturacion, ListadoConSusDatosYSoloLasLineasCompletas)
{
    clsPrefacturas p;
    // out: family 6 (the condition), 9 (no VAT), 10 (no article) and the line of customer 11
    // (no payment condition)
    EXPECT_EQ(filas(p.leoPrefactura("Familia.Cli_Estado = 1", "Pre_Id"), {"Pre_Familia", "Pre_Cliente", "Pre_Articulo"}),
              (QStringList{"1|1|7", "1|1|20", "1|1|25", "2|2|7", "3|3|7", "4|4|7", "5|5|7", "8|8|7"}));
    bd::RS rs = p.leoPrefactura("Pre_Familia = 8", "");
    ASSERT_NE(rs, nullptr);
    EXPECT_EQ(filas(rs, {"Familia", "Cliente", "Art_Desc", "Ven_Desc", "CP_Desc", "Tarj_Desc", "Emp_Nombre"}),
              (QStringList{"Cliente 8|Cliente 8|Abono|Juana|Contado|Visa|Qel Servicios"}));
    EXPECT_EQ(p.leoPrefactura("Pre_Familia = 77", ""), nullptr);
    EXPECT_EQ(p.leoPrefactura("Cli_Estado = 1", ""), nullptr);   // ambiguous between the two customers
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

TEST_F(PrefacturasFacturacion, EnLaTransaccionDeQuienLlama)
{
    ASSERT_TRUE(cn().iniciarTransaccion());
    {
        clsPrefacturas p(cn());
        p.Familia = 2;
        p.Cliente = 2;
        p.Articulo = 20;
        p.Cuantos = 1;
        ASSERT_TRUE(p.addPrefactura());
        EXPECT_TRUE(p.HayDtoPE(2));   // seen inside the transaction
    }
    ASSERT_TRUE(cn().deshacer());
    clsPrefacturas q;
    EXPECT_FALSE(q.HayDtoPE(2));
}
