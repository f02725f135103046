// Recurring billing lines: customers without lines, the projections and the card-debit selection.
#include "billing/clsPrefacturas.h"
#include "common/bdprueba.h"
#include "platform/db/sqltexto.h"

// Checks the clsPrefacturas queries that cross billing lines with customers, companies and
// vouchers. SetUp loads the catalog rows, then each test adds customers that differ in one or two
// fields, so a code present in or absent from the result points to the filter responsible.
// Row-returning queries are flattened to text lists for comparison, and a null recordset becomes
// an empty list. preTarjetas also leaves its SQL in SqlListado, which the last test uses to tell a
// refused company list from an empty result.
class PrefacturasConsultas : public prueba::BdPrueba {
protected:
    void SetUp() override
    {
        // The base class must prepare the database before the inserts below can run.
        prueba::BdPrueba::SetUp();
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Uno'), (2, 'Dos'), (3, 'Tres')");
        sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (4, 'Juana')");
        // A second imputation, so a voucher can name an existing one other than the 10 that every
        // customer gets.
        sql("INSERT INTO Imputacion (Impu_Id, Impu_Desc) VALUES (11, 'Otra')");
        sql("INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) "
            "VALUES (7, 'Abono', 100, 0, 'Abono mensual', 1)");
    }

    void cliente(int cod, int estado, int empresa, int negro, int tarjeta, const char* alta = nullptr,
                 const char* migracion = nullptr, int version = 1, int iva = 1)
    {
        // Gives a date literal or the bare word NULL, ready to paste without quotes.
        auto fecha = [](const char* f) {
            return f ? bd::FechaHora(QDateTime::fromString(f, Qt::ISODate)) : QString("NULL");
        };
        // Each %1 takes the customer code, so customer 21 becomes 'Cliente 21', 'Fac 21' and card
        // '454021'.
        sql(QString("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Estado, Cli_Empresa, Cli_Negro, Cli_Tarjeta, "
                    "Cli_FechaAlta, Cli_Migracion, Cli_Version, Cli_TipoIva, Cli_CondiPago, Cli_Vendedor, Cli_FacNombre, "
                    "Cli_NroTarjeta, Cli_Imputacion) VALUES (%1, 'Cliente %1', %2, %3, %4, %5, %6, %7, %8, %9, 1, 4, "
                    "'Fac %1', '4540%1', 10)")
                .arg(cod).arg(estado).arg(empresa).arg(negro).arg(tarjeta).arg(fecha(alta)).arg(fecha(migracion))
                .arg(version).arg(iva));
    }
    void linea(int familia, int cliente, int articulo, int cuantos, int precio)
    {
        sql(QString("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos, Pre_Alta, Pre_Cobrada, "
                    "Pre_Precio) VALUES (%1, %2, %3, %4, 0, 0, %5)").arg(familia).arg(cliente).arg(articulo).arg(cuantos).arg(precio));
    }
    // Keeps the query's own order, so comparing with a fixed list checks the sorting too.
    static QStringList codigos(const bd::RS& rs)
    {
        QStringList r;
        if (rs)
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) r << rs->campo("Cli_Cod").texto();
        return r;
    }
};

TEST_F(PrefacturasConsultas, ClientesSinLineas)
{
    cliente(31, 1, 1, 0, 1, "2005-07-01T00:00:00", nullptr, 2);   // added on the day itself: not new
    cliente(32, 1, 1, 0, 1, "2005-07-02T00:00:00", nullptr, 2);
    cliente(33, 1, 1, 0, 1, "2010-01-01T00:00:00", nullptr, 2);   // served in 36's family
    cliente(34, 1, 1, 0, 1, "2004-01-01T00:00:00", "2006-03-01T00:00:00");   // migrated later
    cliente(35, 2, 1, 0, 1, "2010-01-01T00:00:00", nullptr, 2);   // cancelled
    cliente(36, 1, 1, 0, 1, "2010-01-01T00:00:00");                // billed only as the family
    linea(36, 33, 7, 1, 10);

    clsPrefacturas p;
    // 32 qualifies by its joining date and 34 by its migration, though it joined in 2004. 36 stays
    // because only the customer of a line counts as served, not its family; that same line removes
    // 33.
    EXPECT_EQ(codigos(p.CliSinFac()), (QStringList{"32", "34", "36"}));
    // Version 2 customers without lines and with no date limit, so 31 appears here although the
    // other query drops it.
    EXPECT_EQ(codigos(p.ParvixSinFac()), (QStringList{"31", "32"}));
    // Only the cancelled 35 remains, and both queries must answer null rather than an empty
    // recordset.
    sql("DELETE FROM Clientes WHERE Cli_Estado = 1");
    EXPECT_EQ(p.CliSinFac(), nullptr);
    EXPECT_EQ(p.ParvixSinFac(), nullptr);
}

TEST_F(PrefacturasConsultas, ProyeccionesPorFamiliaYEmpresa)
{
    cliente(41, 1, 2, 0, 1);
    cliente(42, 1, 2, 0, 1, nullptr, nullptr, 1, 3);
    cliente(43, 1, 1, 0, 1);   // not a class-C company
    cliente(44, 1, 3, 1, 1);   // proforma
    cliente(45, 1, 3, 0, 1);
    linea(41, 41, 7, 2, 500);
    linea(41, 41, 20, 1, 0);
    linea(42, 42, 7, 1, 100);
    linea(43, 43, 7, 1, 100);
    linea(44, 44, 7, 1, 70);
    linea(45, 45, 7, 1, 100);
    linea(45, 45, 20, 1, 0);   // two discount lines still project the family once
    linea(45, 45, 20, 1, 0);

    clsPrefacturas p;
    bd::RS rs = p.ProyeFactu();
    QStringList filas;
    if (rs)
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            filas << rs->campo("Cli_Empresa").texto() + "|" + rs->campo("Pre_Familia").texto() + "|"
                         + rs->campo("Emp_Nombre").texto() + "|" + rs->campo("SubTotal").moneda().formato() + "|"
                         + rs->campo("Descuento").moneda().formato() + "|" + rs->campo("Total").moneda().formato();
    // Family 41: 2 x 500 = 1000, plus 21% is 1.210,00; its article 20 line takes off 5%, 60,50,
    // leaving 1.149,50. Family 42 has no such line and pays 121,00 in full. Family 45 has two, yet
    // is discounted once: 121,00 - 6,05 = 114,95.
    EXPECT_EQ(filas, (QStringList{"2|41|Dos|1.210,00|60,50|1.149,50", "2|42|Dos|121,00|0,00|121,00",
                                  "3|45|Tres|121,00|6,05|114,95"}));

    // Groups A and B separate customers 41 and 42, who differ in Cli_TipoIva (1 and 3), and C
    // takes both: 500 + 100 = 600. With oficial false only the proforma customer 44 counts, 70,
    // without the 100 of 45. A condition that cannot run gives 0 and shows no box.
    struct Caso { const char* condicion; int empresa; const char* grupo; bool oficial; int esperado; };
    const Caso casos[] = {
        {"", 2, "A", true, 500},   // prices without quantities
        {"", 2, "B", true, 100},
        {"", 2, "C", true, 600},
        {"", 3, "C", false, 70},
        {"Pre_Articulo = 20", 2, "", true, 0},
        {"No_Existe = 1", 2, "", true, 0},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(p.Proyeccion(c.condicion, c.empresa, c.grupo, c.oficial), Moneda::desdeEntero(c.esperado))
            << c.condicion << " " << c.empresa << " " << c.grupo;
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

TEST_F(PrefacturasConsultas, SeleccionDeDebitosConTarjeta)
{
    cliente(21, 1, 1, 0, 1);
    cliente(22, 1, 1, 1, 1);   // proforma
    cliente(23, 1, 1, 0, 2);   // Mastercard
    cliente(24, 1, 1, 0, 1);   // no voucher
    cliente(25, 1, 1, 0, 1);
    cliente(26, 1, 1, 0, 1);
    // customer, date, total, company, payment condition, imputation (99 has no catalog row,
    // NULL is a voucher stored without one)
    struct V { int cliente; const char* fecha; const char* total; int empresa, condi; const char* impu; };
    const V vales[] = {
        {21, "2026-11-01", "12", 1, 2, "10"},    {21, "2026-11-10", "100", 1, 2, "10"}, {21, "2026-11-10", "50", 1, 2, "10"},
        {21, "2026-11-12", "30", 1, 2, "11"},    {21, "2026-10-31", "999", 1, 2, "10"}, {21, "2026-11-05", "0", 1, 2, "10"},
        {21, "2026-11-02", "7", 2, 2, "10"},     {21, "2026-11-03", "5", 1, 2, "99"},   {22, "2026-11-05", "100", 1, 2, "10"},
        {23, "2026-11-05", "100", 1, 2, "10"},   {25, "2026-11-05", "80", 3, 1, "10"},  {25, "2026-11-06", "-80", 3, 1, "10"},
        // owed 100,25 + 20,10 + 18,00 + 12,50 = 150,85, whatever the imputation names
        {26, "2026-11-04", "100.25", 1, 2, "10"}, {26, "2026-11-04", "20.10", 1, 2, "0"},
        {26, "2026-11-05", "18", 3, 2, "NULL"},   {26, "2026-11-06", "12.50", 1, 2, "99"}};
    int nro = 0;
    // The running number gives every voucher a different FVen_Nro, from 1 to 16.
    for (const V& v : vales)
        sql(QString("INSERT INTO Ventas (FVen_Tipo, FVen_Nro, FVen_Fecha, FVen_Cliente, FVen_Total, FVen_Empresa, "
                    "FVen_CondiPago, FVen_Imputacion) VALUES ('A', %1, %2, %3, %4, %5, %6, %7)")
                .arg(++nro).arg(bd::Fecha(QDate::fromString(v.fecha, Qt::ISODate))).arg(v.cliente).arg(v.total)
                .arg(v.empresa).arg(v.condi).arg(v.impu));

    // Sorting makes the comparison independent of row order; as text this works because all the
    // customer codes have two digits.
    auto filas = [](const bd::RS& rs) {
        QStringList r;
        if (rs)
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
                r << rs->campo("FVen_Cliente").texto() + "|" + rs->campo("total").moneda().formato() + "|"
                         + rs->campo("FVen_CondiPago").texto() + "|" + rs->campo("Impu_Desc").texto() + "|"
                         + rs->campo("Tarj_Desc").texto();
        r.sort();
        return r;
    };
    // The start date is inclusive: the voucher of 12 dated that day counts, the 999 of the day
    // before does not.
    const QDate desde(2026, 11, 1);
    clsPrefacturas p;
    // one row per customer, the net of his vouchers whatever their imputation or payment
    // condition: 21 owes 12 + 100 + 50 + 30 + 5 = 197, 26 owes 150,85, 25's credit note cancels
    // his invoice; the imputation named is the customer's own
    EXPECT_EQ(filas(p.preTarjetas(desde, 1, "1,3")),
              (QStringList{"21|197,00|2|General|Visa", "25|0,00|1|General|Visa", "26|150,85|2|General|Visa"}));
    const QString listado = p.SqlListado;
    EXPECT_TRUE(listado.contains("IN (1,3)")) << listado.toStdString();
    // Blanks around a code are accepted. Company 2 holds a single voucher, the 7 left out of the
    // 197 above.
    EXPECT_EQ(filas(p.preTarjetas(desde, 1, " 2 ")), (QStringList{"21|7,00|2|General|Visa"}));

    // a list that is not of codes runs nothing and keeps the last text
    p.SqlListado = listado;
    // The list is written into the statement's IN clause, so its form has to be checked first: "1)
    // OR (1=1" would close the parenthesis and widen the selection.
    for (const char* mala : {"", "1,", "1) OR (1=1", "1;DELETE FROM Ventas"}) {
        EXPECT_EQ(p.preTarjetas(desde, 1, mala), nullptr) << mala;
        EXPECT_EQ(p.SqlListado, listado) << mala;
    }
    // All 16 vouchers are still there, so the DELETE in the last list never ran.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas").toInt(), 16);
    // Null alone does not tell an empty result from a refused list; the new text in SqlListado
    // shows that this query was built.
    EXPECT_EQ(p.preTarjetas(desde, 1, "4"), nullptr);   // nothing of that company: empty, text kept
    EXPECT_TRUE(p.SqlListado.contains("IN (4)"));
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}
