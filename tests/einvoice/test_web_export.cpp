// The customers' web page files: customers, vouchers and cancellations as the page reads them.
#include "common/ventanaprueba.h"
#include "common/pares.h"
#include "common/rellenoprueba.h"
#include "einvoice/clsRece.h"
#include "einvoice/frmRECE.h"
#include "platform/config.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "shell/globales.h"
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>

namespace test_web_export {

// A file that cannot be opened gives the same empty array as a file of zero bytes, so a test that
// must tell the two apart lists the folder first.
QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Expected files are kept as raw bytes with marks such as {D1} or {CASILLA}, which each test fills
// in before comparing. A fixture that cannot be opened reads as empty.
QByteArray fixture(const QString& nombre) { return leer(QString(QEL_TEST_FIXTURES) + "/rece/" + nombre); }

// One constant serves both ends: SetUp writes it into the configuration the form runs with, and
// the customers' fixture gets it in place of {CASILLA}.
const char* const kCasilla = "informes@krd.com.ar";

} // namespace test_web_export

class WebExport : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        config::escribir("SMTP/CasillaInformes", test_web_export::kCasilla);
        // SeparadorDecimal is a global, so the value found here is put back in TearDown; otherwise
        // the comma would leak into later tests of the same process. The expected "12,5" and
        // "0,61" depend on it.
        separadorPrevio = SeparadorDecimal;
        SeparadorDecimal = ",";
        hoy = reloj::hoy();
        // First day of last month: with today at 15 March this is 1 February, and in January it
        // falls in December of the year before. A voucher dated d1 is expected in the file and one
        // dated the day before is not, so the lower bound is inclusive.
        d1 = QDate(hoy.year(), hoy.month(), 1).addMonths(-1);
    }
    void TearDown() override
    {
        SeparadorDecimal = separadorPrevio;
        VentanaPrueba::TearDown();
    }

    // Seeds rows on both sides of each filter. The expected outcome is two customers, four voucher
    // lines and two cancellations, so adding or changing a row here moves the counts and the
    // fixtures of several tests. It is called by each test rather than by SetUp because some tests
    // need empty tables.
    void datos()
    {
        sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (1, 'Juan Pérez')");
        const QString f = "Cli_Cod, Cli_Estado, Cli_Nombre, Cli_Domicilio, Cli_CPA, Cli_Localidad, Cli_Prov, Cli_Tel, Cli_Fax, "
                          "Cli_Celular, Cli_Email, Cli_Licencia, Cli_CUIT, Cli_TipoIva, Cli_FInstalacion, Cli_Migracion, "
                          "Cli_Interfaces, Cli_Saldo, Cli_Imputacion, Cli_CondiPago, Cli_FacDomicilio, Cli_FacCPA, "
                          "Cli_FacLocalidad, Cli_FacProv, Cli_Tarjeta, Cli_NroTarjeta, Cli_Vendedor, Cli_Empresa";
        // The hard customer: quotes, commas, padding and a line break in its texts. The name and
        // the interfaces go as bound parameters because they hold quotes and a CR LF; the
        // remaining values are plain literals.
        cn().ejecutar("INSERT INTO Clientes (" + f + ") VALUES (42, 1, ?, '  Av. Siempre Viva 742  ', 'X5000', 'Córdoba', 1, "
                      "'351-555', NULL, '', ' ab@c.d ', 'LIC,1', '20-12345678-6', 1, " + bd::Fecha(QDate(2020, 5, 4)) + ", NULL, "
                      "?, 12.5, 10, 1, 'Calle, 1', 'X5000', 'Córdoba', 3, 1, '4509123412341234', 1, 1)",
                      {bd::pTexto("n", 0, QString::fromUtf8("O'Brien \"El Ñato\", SRL")), bd::pTexto("i", 0, "uno\r\ndos")});
        // The sparse customer: nulls in most optional columns, two padded addresses in one field,
        // and a code of six digits, longer than the five to which user names are padded.
        sql("INSERT INTO Clientes (" + f + ") VALUES (123456, 1, 'Línea Dos', NULL, NULL, NULL, 1, NULL, NULL, NULL, "
            "' a@b.com , c@d.com ', NULL, NULL, 3, NULL, NULL, NULL, 1000, NULL, NULL, NULL, NULL, NULL, 3, 9, '', 1, 1)");
        // active without a billing line; cancelled ones
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Estado, Cli_Nombre) VALUES (7, 1, 'Sin abono')");
        // State 2 marks a cancelled customer, and Cli_FechaModi carries the moment of the
        // cancellation.
        auto baja = [&](int cod, int empresa, const QDateTime& cuando) {
            sql("INSERT INTO Clientes (Cli_Cod, Cli_Estado, Cli_Nombre, Cli_Empresa, Cli_FechaModi) VALUES (" + QString::number(cod)
                + ", 2, 'Baja', " + QString::number(empresa) + ", " + bd::FechaHora(cuando) + ")");
        };
        // These four probe the window, which runs from midnight forty days ago to midnight today.
        // Customer 8 sits exactly on the lower bound and counts; 9, at eight this morning, is past
        // the upper one; 10 is an hour short of the lower one; 11 is well inside. Two remain, 8
        // and 11.
        baja(8, 1, hoy.addDays(-40).startOfDay());
        baja(9, 1, QDateTime(hoy, QTime(8, 0)));
        baja(10, 1, QDateTime(hoy.addDays(-41), QTime(23, 0)));
        baja(11, 3, QDateTime(hoy.addDays(-10), QTime(15, 30)));
        // Customers 42 and 123456 have a billing line and are exported; 7 has none and is left
        // out. Customer 8 has one but is cancelled, so it belongs with the cancellations only.
        // Customer 11 has none and still counts as a cancellation.
        sql("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente) VALUES (42, 42)");
        sql("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente) VALUES (42, 123456)");
        sql("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente) VALUES (8, 8)");

        const QString v = "FVen_Tipo, FVen_Nro, FVen_Fecha, FVen_Cliente, FVen_CondiPago, FVen_RazSocial, FVen_CUIT, FVen_SitIva, "
                          "FVen_Imputacion, FVen_Vendedor, FVen_BaseImponible, FVen_TasaIva, FVen_Iva, FVen_Total, FVen_Leyenda, "
                          "FVen_Banelco, FVen_CAE, FVen_CAEVto, FVen_RapiP, FVen_Empresa, FVen_PV";
        // The column list sets no identifier, while the items below point at vouchers 1 and 3. The
        // order of these calls therefore matters: a voucher inserted before the third would shift
        // the items to other vouchers.
        auto venta = [&](const QString& valores) { sql("INSERT INTO Ventas (" + v + ") VALUES (" + valores + ")"); };
        venta("'A', 100, " + bd::Fecha(d1) + ", 42, 1, 'O''Brien, SRL', '20-12345678-6', 1, 10, 1, 1000, 21, 210, 1210, "
              "'Gracias, vuelva', '1234567890', '74123456789012', " + bd::Fecha(QDate(2024, 3, 25)) + ", 'RP1', 1, 1");
        // This voucher has no items and still yields one line. Its CAE expiry is the zero date,
        // where the next voucher has null.
        venta("'B', 7, " + bd::Fecha(hoy) + ", 42, 1, 'O''Brien, SRL', '20-12345678-6', 1, 10, 1, 100, 10.5, 10.5, 110.5, "
              "'', '', '', " + bd::FechaHora(FechaCero()) + ", '', 2, 1");
        venta("'X', 8, " + bd::Fecha(hoy) + ", 123456, 1, 'Cliente Seis', '', 3, 10, 1, 50, 0, 0, 50, "
              "NULL, NULL, '  ', NULL, NULL, 1, 1");
        // left out: before last month, a credit note, class M
        venta("'A', 99, " + bd::Fecha(d1.addDays(-1)) + ", 42, 1, 'x', '', 1, 10, 1, 1, 21, 0, 1, '', '', '', NULL, '', 1, 1");
        venta("'C', 9, " + bd::Fecha(hoy) + ", 42, 1, 'x', '', 1, 10, 1, -50, 21, 0, -50, '', '', '', NULL, '', 1, 1");
        venta("'P', 1, " + bd::Fecha(hoy) + ", 42, 1, 'x', '', 1, 10, 1, 50, 21, 0, 50, '', '', '', NULL, '', 9, 1");
        sql("INSERT INTO Items (Item_Factura, Item_Cliente, Item_Desc, Item_Precio, Item_Total) VALUES (1, 42, 'Abono, mensual', 1000, 1210)");
        // The item's customer is 0 and not 42, yet its line is expected under voucher 1: items are
        // matched by voucher number, not by customer.
        sql("INSERT INTO Items (Item_Factura, Item_Cliente, Item_Desc, Item_Precio, Item_Total) VALUES (1, 0, 'Ajuste', 0.5, 0.61)");
        sql("INSERT INTO Items (Item_Factura, Item_Cliente, Item_Desc, Item_Precio, Item_Total) VALUES (3, 999, 'Servicio', 50, 50)");
    }

    // click() runs the handler before returning, so when this returns the export has ended, well
    // or badly, and its dialog has been recorded. The cast is unchecked: the name passed to abrir
    // must be that of the class.
    frmRECE* correr()
    {
        auto* f = static_cast<frmRECE*>(abrir("frmRECE"));
        f->optP[2]->click();
        f->cmdPaso3->click();
        return f;
    }
    // Only gives the path. The form does not create this folder, so a test that expects files must
    // make it first.
    QString webex() const { return QDir(carpeta()).filePath("WebEx"); }

    QString separadorPrevio;
    QDate hoy, d1;
};

TEST_F(WebExport, TresArchivosComoLosLeeLaPagina)
{
    datos();
    ASSERT_TRUE(QDir().mkpath(webex()));
    // The clock is read before and after the run, and the files' prefix must lie between the two.
    // Comparing as text works because yyyyMMddHHmmss has fixed width and runs from the largest
    // unit to the smallest.
    const QString antes = reloj::ahora().toString("yyyyMMddHHmmss");
    frmRECE* f = correr();
    const QString despues = reloj::ahora().toString("yyyyMMddHHmmss");
    EXPECT_EQ(dialogos.ultimo(), "Proceso finalizado");
    EXPECT_FALSE(f->cmdPaso3->isEnabled()) << "one run per opening";
    // Changing the option and coming back must not enable the button again after a successful run.
    f->optP[0]->click();
    f->optP[2]->click();
    EXPECT_FALSE(f->cmdPaso3->isEnabled());
    const QString rango = "'" + hoy.addDays(-40).toString("yyyyMMdd") + "' and '" + hoy.toString("yyyyMMdd") + "' ";
    EXPECT_EQ(f->lblCli->text(), "Clientes procesados: 2");
    // Lines are counted, not vouchers: two for 'A' 100 with its two items, one for 'B' 7 without
    // items and one for 'X' 8, four in all.
    EXPECT_EQ(f->lblFac->text(), "Facturas Procesadas: 4");
    EXPECT_EQ(f->lblBaja->text(), "Bajas Procesadas: 2 entre: " + rango);

    const QStringList archivos = QDir(webex()).entryList(QDir::Files, QDir::Name);
    // An assertion that stops the test, since archivos[0] is read next.
    ASSERT_EQ(archivos.size(), 3) << archivos.join(",").toStdString();
    // Fourteen characters is the length of the timestamp. All three files must share the one taken
    // from the first.
    const QString prefijo = archivos[0].left(14);
    EXPECT_TRUE(prefijo >= antes && prefijo <= despues) << prefijo.toStdString();
    EXPECT_EQ(archivos, QStringList({prefijo + "Bajas.csv", prefijo + "Clientes.csv", prefijo + "Facturas.csv"}));

    auto fechaBytes = [](const QDate& d) { return d.toString("dd/MM/yyyy").toLatin1(); };
    // the password, drawn afresh, is the one column a fixture cannot hold
    QByteArray clientes = test_web_export::leer(QDir(webex()).filePath(prefijo + "Clientes.csv"));
    // Matches the last two fields of a line, password and user: ",123456,00042" before the line
    // end becomes ",######,00042". The user is captured so that the replacement can put it back
    // and the fixture still checks it.
    const QRegularExpression clave(",([0-9]{6}),([0-9]+)\r\n");
    QStringList claves;
    for (auto it = clave.globalMatch(QString::fromLatin1(clientes)); it.hasNext();) claves << it.next().captured(1);
    ASSERT_EQ(claves.size(), 2);
    for (const QString& c : claves) EXPECT_NE(c, "000000");
    // Latin-1 maps each byte to one character and back, so the accented bytes pass through the
    // replacement unchanged.
    clientes = QString::fromLatin1(clientes).replace(clave, ",######,\\2\r\n").toLatin1();
    EXPECT_EQ(clientes.toStdString(),
              test_web_export::fixture("webClientes.csv").replace("{CASILLA}", test_web_export::kCasilla).toStdString());

    EXPECT_EQ(test_web_export::leer(QDir(webex()).filePath(prefijo + "Facturas.csv")).toStdString(),
              test_web_export::fixture("webFacturas.csv").replace("{D1}", fechaBytes(d1)).replace("{D2}", fechaBytes(hoy)).toStdString());
    // The marks carry the customers' codes: {B8} is the cancellation on the lower bound and {B11}
    // the one ten days ago.
    EXPECT_EQ(test_web_export::leer(QDir(webex()).filePath(prefijo + "Bajas.csv")).toStdString(),
              test_web_export::fixture("webBajas.csv")
                  .replace("{B8}", fechaBytes(hoy.addDays(-40)))
                  .replace("{B11}", fechaBytes(hoy.addDays(-10)))
                  .toStdString());
}

// No data is loaded, because the missing folder alone must make the run fail. Error 76 is Visual
// Basic's "Path not found".
TEST_F(WebExport, SinCarpetaWebExAnotaElErrorYNoEscribeNada)
{
    frmRECE* f = correr();
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_EQ(dialogos.mostrados[0].titulo, "Ruv Izivu");
    // The style combines several flags, so the critical icon is tested with a mask.
    EXPECT_EQ(dialogos.mostrados[0].estilo & ui::vbCritical, ui::vbCritical);
    EXPECT_TRUE(dialogos.ultimo().startsWith("Error: 76\r\n"));
    EXPECT_TRUE(dialogos.ultimo().endsWith("Proc.: cmdPaso3_Click - Formulario - frmRECE"));
    const QByteArray log = test_web_export::leer(QDir(carpeta()).filePath("ErrorCtrl.gel"));
    // One line end means one entry: the failure is logged once.
    EXPECT_EQ(log.count("\r\n"), 1);
    EXPECT_TRUE(log.contains(" Proc.: cmdPaso3_Click de Formulario frmRECE Error: 76 ("));
    EXPECT_FALSE(QDir(webex()).exists());
    EXPECT_TRUE(f->cmdPaso3->isEnabled()) << "a failed run may be repeated";
}

TEST_F(WebExport, SinDatosTresArchivosVaciosYLasEtiquetasDicenCero)
{
    ASSERT_TRUE(QDir().mkpath(webex()));
    frmRECE* f = correr();
    EXPECT_EQ(dialogos.ultimo(), "Proceso finalizado");
    const QStringList archivos = QDir(webex()).entryList(QDir::Files);
    ASSERT_EQ(archivos.size(), 3);
    // Zero bytes also shows that no file carries a heading row.
    for (const QString& a : archivos) EXPECT_EQ(QFileInfo(QDir(webex()).filePath(a)).size(), 0) << a.toStdString();
    EXPECT_EQ(f->lblCli->text(), "Clientes procesados: 0");
    EXPECT_EQ(f->lblFac->text(), "Facturas Procesadas: 0");
    EXPECT_EQ(f->lblBaja->text(), "Bajas Procesadas: 0 entre: '" + hoy.addDays(-40).toString("yyyyMMdd") + "' and '"
                                      + hoy.toString("yyyyMMdd") + "' ");
}

// A run that failed after counting its cancellations leaves no count for the next run: each
// label tells the run that just ended.
TEST_F(WebExport, CadaCorridaMuestraSusPropiasCuentas)
{
    datos();
    ASSERT_TRUE(QDir().mkpath(webex()));
    const QDateTime ahora(hoy, QTime(10, 0));
    // The clock is set so that the file's prefix is known beforehand and the obstacle can take
    // that exact name.
    reloj::fijar(ahora);
    // a folder where the customers' file must go: the files cannot take their names
    const QString estorbo = QDir(webex()).filePath(ahora.toString("yyyyMMddHHmmss") + "Clientes.csv");
    // The inner folder keeps the obstacle from being empty, so a plain removal of a directory
    // cannot clear it.
    ASSERT_TRUE(QDir().mkpath(estorbo + "/dentro"));
    frmRECE* f = correr();
    // Error 75 is Visual Basic's "Path/File access error".
    EXPECT_TRUE(dialogos.ultimo().startsWith("Error: 75\r\n")) << dialogos.ultimo().toStdString();
    const QString rango = "'" + hoy.addDays(-40).toString("yyyyMMdd") + "' and '" + hoy.toString("yyyyMMdd") + "' ";
    EXPECT_EQ(f->lblBaja->text(), "Bajas Procesadas: 2 entre: " + rango);
    ASSERT_TRUE(f->cmdPaso3->isEnabled()) << "a failed run may be repeated";

    // meanwhile the cancelled customers are active again and the folder is gone
    sql("UPDATE Clientes SET Cli_Estado = 1 WHERE Cli_Estado = 2");
    ASSERT_TRUE(QDir(estorbo).removeRecursively());
    dialogos.limpiar();
    // The same form is clicked again instead of calling correr(), which would open the form anew;
    // only a second run on this one can show a count carried over from the first.
    f->cmdPaso3->click();
    EXPECT_EQ(dialogos.ultimo(), "Proceso finalizado");
    EXPECT_EQ(f->lblBaja->text(), "Bajas Procesadas: 0 entre: " + rango);
}

TEST(PuroWeb, LimpiezaCorreoUsuarioYClave)
{
    // Both trim, turn either kind of quote into ´ and a comma into a semicolon. Only LimpiarCL
    // also replaces CR and LF, one space for each, hence the two spaces in "uno  dos".
    const struct { const char* entrada; const char* c; const char* cl; } limpieza[] = {
        {"  O'Brien \"Ñato\", SRL  ", "O´Brien ´Ñato´; SRL", "O´Brien ´Ñato´; SRL"},
        {"uno\r\ndos", "uno\r\ndos", "uno  dos"},
        {"", "", ""},
    };
    for (const auto& t : limpieza) {
        EXPECT_EQ(rece::LimpiarC(QString::fromUtf8(t.entrada)), QString::fromUtf8(t.c)) << t.entrada;
        EXPECT_EQ(rece::LimpiarCL(QString::fromUtf8(t.entrada)), QString::fromUtf8(t.cl)) << t.entrada;
    }
    // An empty address, or one of six characters once trimmed, gives the fallback; one of seven is
    // kept. Commas between addresses become semicolons, inner spaces go and an apostrophe becomes
    // ´.
    const struct { const char* email; const char* web; } correos[] = {
        {"", "casilla"}, {"  a@b.cd  ", "casilla"}, {"a@b.com", "a@b.com"},
        {"x@y.com, z@w.com", "x@y.com;z@w.com"}, {"'a b'@c.com", "´ab´@c.com"},
    };
    for (const auto& c : correos) EXPECT_EQ(rece::EmailWeb(QString::fromUtf8(c.email), "casilla"), QString::fromUtf8(c.web));
    // Padded with zeros to five digits, and a longer code is never cut.
    const struct { qint64 cod; const char* usuario; } usuarios[] = {{42, "00042"}, {12345, "12345"}, {1234567, "1234567"}};
    for (const auto& u : usuarios) EXPECT_EQ(rece::UsuarioWeb(u.cod), u.usuario);
    QSet<QString> vistas;
    for (int i = 0; i < 200; ++i) {
        const QString c = rece::ClaveWeb();
        ASSERT_TRUE(QRegularExpression("^[0-9]{6}$").match(c).hasMatch()) << c.toStdString();
        ASSERT_NE(c, "000000");
        vistas.insert(c);
    }
    // Two hundred draws among nearly a million values repeat about 0.02 times on average, so the
    // margin of ten makes a chance failure practically impossible.
    EXPECT_GT(vistas.size(), 190) << "drawn, not repeated";
    // The raw amount counts ten-thousandths: 125000 is 12.5. Trailing zeros are dropped, and the
    // separator with them when no decimals remain, so 120000 gives "12".
    const struct { qint64 crudo; const char* coma; const char* punto; } importes[] = {
        {125000, "12,5", "12.5"}, {120000, "12", "12"}, {-1234567, "-123,4567", "-123.4567"}, {0, "0", "0"}};
    for (const auto& m : importes) {
        EXPECT_EQ(rece::ImporteGeneral(Moneda::desdeCrudo(m.crudo), ","), m.coma);
        EXPECT_EQ(rece::ImporteGeneral(Moneda::desdeCrudo(m.crudo), "."), m.punto);
    }
}

TEST_F(WebExport, UnaCorridaALaVez)
{
    // Must stay alive for the whole run: the timer below can only fire inside the export if events
    // are processed while it works.
    prueba::CederCadaFila cadaFila;
    datos();
    ASSERT_TRUE(QDir().mkpath(webex()));
    auto* f = static_cast<frmRECE*>(abrir("frmRECE"));
    f->optP[2]->click();
    // habilitado starts as true, so the check further down passes only if the timer really saw the
    // button disabled.
    bool visto = false, habilitado = true;
    QTimer::singleShot(0, f, [&] {
        visto = true;
        habilitado = f->cmdPaso3->isEnabled();
        // The handler is called directly because click() does nothing on a disabled button and
        // would not reach the form's own refusal.
        f->cmdPaso3_Click();   // a second start inside the first is refused
    });
    f->cmdPaso3->click();
    ASSERT_TRUE(visto);
    EXPECT_FALSE(habilitado);
    // A single message: the refused start ends in silence and does not announce a second export.
    EXPECT_EQ(dialogos.mensajes(), QStringList({"Proceso finalizado"}));
    EXPECT_EQ(QDir(webex()).entryList(QDir::Files).size(), 3);
}

TEST_F(WebExport, CadaLineaConSusCamposAunqueLosTextosEImportesTenganComas)
{
    datos();
    ASSERT_TRUE(QDir().mkpath(webex()));
    correr();
    ASSERT_EQ(dialogos.ultimo(), "Proceso finalizado");
    // read back by an outside reader of RFC 4180 files: Python's csv module
    const char* const lector = R"(
import csv, glob, json, sys
out = {}
for ruta in sorted(glob.glob(sys.argv[1] + "/*.csv")):
    with open(ruta, newline="", encoding="cp1252") as f:
        out[ruta[-12:]] = list(csv.reader(f, strict=True))
print(json.dumps(out))
)";
    QProcess py;
    // The folder reaches the script as sys.argv[1]. Opening with newline="" leaves line breaks
    // inside quoted fields to the csv module, and strict=True turns malformed quoting into an
    // exception, which ends in a nonzero exit code.
    py.start("python3", {"-c", lector, webex()});
    ASSERT_TRUE(prueba::Terminado(py));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    const QJsonObject leido = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
    const QJsonArray facturas = leido["Facturas.csv"].toArray();
    ASSERT_EQ(facturas.size(), 4);
    // An unquoted comma in a text or an amount would make a line longer than 43 fields.
    for (const QJsonValue& l : facturas) EXPECT_EQ(l.toArray().size(), 43);
    const QJsonArray primera = facturas[0].toArray();
    EXPECT_EQ(primera[17].toString(), "Gracias, vuelva");   // the legend, a free text
    // Were "12,5" written without quotes, it would split in two and push the CAE from 37 to 38, so
    // these neighbours are checked together.
    EXPECT_EQ(primera[36].toString(), "12,5");              // the balance, decimal comma kept
    EXPECT_EQ(primera[37].toString(), "74123456789012");    // and the CAE right after it
    EXPECT_EQ(primera[42].toString(), "1");                 // the company, last
    // The second item of the same voucher 'A' 100, with its own price and total.
    const QJsonArray ajuste = facturas[1].toArray();
    EXPECT_EQ(ajuste[33].toString(), "0,5");
    EXPECT_EQ(ajuste[34].toString(), "0,61");
    // Third line: voucher 'B' 7, whose rate and total both have decimals.
    const QJsonArray b = facturas[2].toArray();
    EXPECT_EQ(b[14].toString(), "10,5");
    EXPECT_EQ(b[16].toString(), "110,5");
    const QJsonArray clientes = leido["Clientes.csv"].toArray();
    ASSERT_EQ(clientes.size(), 2);
    for (const QJsonValue& l : clientes) EXPECT_EQ(l.toArray().size(), 20);
    EXPECT_EQ(clientes[0].toArray()[17].toString(), "12,5");
    // The user name closes the line, with the random password just before it at 18.
    EXPECT_EQ(clientes[0].toArray()[19].toString(), "00042");
    for (const QJsonValue& l : leido["Bajas.csv"].toArray()) EXPECT_EQ(l.toArray().size(), 4);
}

TEST_F(WebExport, UnaConsultaFallidaNoDejaArchivosEnWebEx)
{
    datos();
    ASSERT_TRUE(QDir().mkpath(webex()));
    // the vouchers' query fails after the customers' file was written
    sql("ALTER TABLE Items RENAME TO ItemsAparte");
    frmRECE* f = correr();
    // The table gets its name back before the first assertion, since a failed ASSERT leaves the
    // test at once and would skip it.
    sql("ALTER TABLE ItemsAparte RENAME TO Items");
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_EQ(dialogos.mostrados[0].estilo & ui::vbCritical, ui::vbCritical);
    EXPECT_NE(dialogos.ultimo(), "Proceso finalizado");
    // Hidden files are listed too, because QDir leaves them out by default and a leftover under a
    // hidden name would go unnoticed.
    EXPECT_EQ(QDir(webex()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_TRUE(f->cmdPaso3->isEnabled()) << "a failed run may be repeated";
}
