// The web site's files read back byte for byte: capitals, "ñ" in the code page, e-mails with
// ";", dashed CUITs, the voucher classes and the amounts as the site reads them.
#include "common/ventanaprueba.h"
#include "tools/frmExpoWeb.h"
#include <QDateEdit>
#include <QFile>

// Fills Clientes, Prefacturas and Ventas with rows on both sides of the export rules, drives the
// buttons of frmExpoWeb and compares the files with literal bytes. The helpers cliente and venta
// insert rows, leer brings a file back raw, and dialogos holds the answers given to file prompts
// and the last message shown. A prompt's answer must be queued before its click. The last test
// calls the class and amount conversions directly, with no window or database.
class ExpoWebPrueba : public prueba::VentanaPrueba {
protected:
    void cliente(int cod, const QString& nombre, const QString& mail, const QString& mailFac, const QString& cuit,
                 int estado = 1, int negro = 0, bool familia = true)
    {
        ASSERT_TRUE(cn().ejecutar(
            "INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_Email, Cli_EmailFac, Cli_CUIT, Cli_Estado, Cli_Negro, Cli_TipoIva) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)",
            {bd::pEntero("c", cod), bd::pTexto("n", 0, nombre), bd::pTexto("f", 0, nombre + " SA"), bd::pTexto("e", 0, mail),
             bd::pTexto("g", 0, mailFac), bd::pTexto("u", 0, cuit), bd::pEntero("s", estado), bd::pEntero("k", negro)}));
        // A familia of false bills the client under family 9999 instead of its own code, which
        // keeps it out of the customer file.
        ASSERT_TRUE(cn().ejecutar("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos) VALUES (?, ?, 1, 1)",
                                  {bd::pEntero("f", familia ? cod : 9999), bd::pEntero("c", cod)}));
    }
    void venta(const char* tipo, const QDate& f, int emp, int pv, const char* total, int nro = 1)
    {
        ASSERT_TRUE(cn().ejecutar("INSERT INTO Ventas (FVen_Tipo, FVen_Nro, FVen_Fecha, FVen_Empresa, FVen_PV, FVen_Total, FVen_Cliente) "
                                  "VALUES (?, ?, ?, ?, ?, ?, 77)",
                                  {bd::pTexto("t", 0, tipo), bd::pEntero("n", nro), bd::pFecha("f", QDateTime(f, QTime(0, 0))),
                                   bd::pEntero("e", emp), bd::pEntero("p", pv), bd::pMoneda("m", Moneda::desdeTexto(total))}));
    }
    QByteArray leer(const QString& nombre)
    {
        QFile f(carpeta() + "/" + nombre);
        // A missing file reads as a marker text, so it can't be mistaken for an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
    }
    frmExpoWeb* ventana() { return static_cast<frmExpoWeb*>(abrir("frmExpoWeb")); }
};

TEST_F(ExpoWebPrueba, ClientesYClavesByteAByte)
{
    // Clients 1 and 2 pass; each has just one of the two mails, and that one fills both mail
    // columns. The rest fail one condition apiece: no mail, a one-character mail, estado 2, negro
    // 1, and a bill under another family.
    cliente(1, QString::fromUtf8("Muñoz"), "a@x.com;b@x.com   ", "", "20-12345678-6");
    cliente(2, "Lopez", "", "fac@x.com", "30123456789");
    cliente(3, "Sinmail", "", "", "1");
    cliente(4, "Corto", "a", "", "1");
    cliente(5, "Baja", "b@x.com", "", "1", 2);
    cliente(6, "Negro", "b@x.com", "", "1", 1, 1);
    cliente(7, "Servido", "b@x.com", "", "1", 1, 0, false);
    frmExpoWeb* f = ventana();
    f->cmdExpoCli_Click();
    EXPECT_EQ(leer("CliWeb.csv"),
              QByteArray("1,\"MU\xD1OZ\",\"MU\xD1OZ SA\",\"a@x.com,b@x.com\",\"20123456786\",0,1,\"a@x.com,b@x.com\"\r\n"
                         "2,\"LOPEZ\",\"LOPEZ SA\",\"fac@x.com\",\"30123456789\",0,1,\"fac@x.com\"\r\n"));
    EXPECT_TRUE(dialogos.ultimo().endsWith("CliWeb.csv generado."));
    f->Command1_Click();
    EXPECT_EQ(leer("Clipass.csv"), QByteArray("0;1;\"20123456786\";0\r\n0;2;\"30123456789\";0\r\n"));
    // The mask leaves just the read bits of group and others; both must be off.
    EXPECT_EQ(QFile::permissions(carpeta() + "/Clipass.csv") & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    EXPECT_EQ(dialogos.ultimo(), "Termine");
}

TEST_F(ExpoWebPrueba, SinClientesNoEscribeNada)
{
    QFile viejo(carpeta() + "/CliWeb.csv");
    ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
    viejo.write("viejo");
    viejo.close();
    ventana()->cmdExpoCli_Click();
    EXPECT_EQ(dialogos.ultimo(), "No hay datos para exportar");
    // The earlier file stays as it was: with nothing to export it is not even truncated.
    EXPECT_EQ(leer("CliWeb.csv"), QByteArray("viejo"));
    ventana()->Command1_Click();
    EXPECT_EQ(leer("Clipass.csv"), QByteArray("<no existe>"));
}

TEST_F(ExpoWebPrueba, ComprobantesDelPeriodo)
{
    venta("A", QDate(2024, 2, 1), 2, 4, "1500", 10);
    venta("y", QDate(2024, 2, 10), 6, 1, "1234.5", 11);
    venta("C", QDate(2024, 2, 29), 9, 7, "-300.25", 12);
    venta("P", QDate(2024, 2, 15), 1, 3, "10", 13);
    venta("F", QDate(2024, 2, 15), 2, 4, "10", 14);   // class N never goes
    venta("A", QDate(2024, 2, 15), 1, 4, "10", 15);   // company 1 only from point of sale 3
    venta("A", QDate(2024, 2, 15), 5, 4, "10", 16);   // a company not in the table
    venta("A", QDate(2024, 3, 1), 2, 4, "10", 17);    // the day after
    frmExpoWeb* f = ventana();
    f->fecDesde->setDate(QDate(2024, 2, 1));
    f->fecHasta->setDate(QDate(2024, 2, 29));
    // An empty path is a cancelled prompt, after which no file may appear.
    dialogos.archivos = {QString()};
    f->cmdExpoFac_Click();
    EXPECT_EQ(leer("FacWeb"), QByteArray("<no existe>"));
    dialogos.archivos = {carpeta() + "/FacWeb"};
    f->cmdExpoFac_Click();
    // The four exported rows were inserted first, so their ids run from the lowest one, i0, to i0
    // + 3. The file follows that order and not the dates: 29 February comes before 15 February.
    const QString id = valor("SELECT MIN(FVen_Id) FROM Ventas").toString();
    const int i0 = id.toInt();
    const QByteArray esperado = QString("77,\"2024-02-01\",2,\"FC\",\"A\",4,10,1500,0,%1\r\n"
                                        "77,\"2024-02-10\",6,\"ND\",\"B\",1,11,1234.5,0,%2\r\n"
                                        "77,\"2024-02-29\",9,\"NC\",\"A\",7,12,-300.25,0,%3\r\n"
                                        "77,\"2024-02-15\",1,\"FC\",\"M\",3,13,10,0,%4\r\n")
                                    .arg(i0).arg(i0 + 1).arg(i0 + 2).arg(i0 + 3).toLatin1();
    EXPECT_EQ(leer("FacWeb"), esperado);
}

TEST(PuroExpoWeb, ClasesEImportes)
{
    // Letters go by position: A, X, K, P are invoices, B, Y, L, Q debit notes and C, Z, M, R
    // credit notes, of class A, B, C and M in turn. Case is ignored; F and an empty type give
    // dashes.
    const struct { const char* tipo; const char* comp; const char* clase; } casos[] = {
        {"A", "FC", "A"}, {"x", "FC", "B"}, {"K", "FC", "C"}, {"P", "FC", "M"}, {"B", "ND", "A"}, {"Y", "ND", "B"},
        {"l", "ND", "C"}, {"Q", "ND", "M"}, {"C", "NC", "A"}, {"Z", "NC", "B"}, {"M", "NC", "C"}, {"r", "NC", "M"},
        {"F", "--", "-"}, {"", "--", "-"},
    };
    for (const auto& c : casos) {
        QString comp, clase;
        frmExpoWeb::ClaseWeb(c.tipo, &comp, &clase);
        EXPECT_EQ(comp, c.comp) << c.tipo;
        EXPECT_EQ(clase, c.clase) << c.tipo;
    }
    // Amounts use a decimal point and drop trailing zeros: 1234.5, not 1234.50.
    for (const auto& [in, out] : {std::pair{"1500", "1500"}, {"1234.5", "1234.5"}, {"-300.25", "-300.25"}, {"0", "0"}, {"0.5", "0.5"}})
        EXPECT_EQ(frmExpoWeb::ImporteWeb(Moneda::desdeTexto(in)), out) << in;
}
