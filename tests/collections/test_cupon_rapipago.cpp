// The payment coupon: what it takes from the open account statement, the codes and barcodes it
// prints (read back from the PDF), what it refuses, and that each workstation prints its own.
#include "collections/frmCuponRapiPago.h"
#include "common/pares.h"
#include "common/ventanaprueba.h"
#include "common/pdfprueba.h"
#include "common/versionnueva.h"
#include "platform/config.h"
#include "platform/db/pool.h"
#include "platform/reloj.h"
#include "reports/SesionInformes.h"
#include "shell/CodigosPago.h"
#include "shell/globales.h"
#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace test_cupon_rapipago {

// The account statement as the coupon sees it: its customer box and closing balance.
class CuentaSuplente : public ui::Formulario {
public:
    // The object names repeat the member names, so the window and its two widgets can be found by
    // name as well as through the pointers.
    CuentaSuplente()
    {
        // This is the name SetUp registers and cuenta() asks for; the three places must agree.
        setObjectName("frmCuenta");
        auto* l = new QVBoxLayout(this);
        // The window is the parent of both widgets and deletes them with itself, so the pointers
        // below own nothing.
        txtCodigo = new QLineEdit(this);
        txtCodigo->setObjectName("txtCodigo");
        lblSaldoFin = new QLabel(this);
        lblSaldoFin->setObjectName("lblSaldoFin");
        l->addWidget(txtCodigo);
        l->addWidget(lblSaldoFin);
    }
    QLineEdit* txtCodigo;
    QLabel* lblSaldoFin;
};

// The coupons carry the day they are printed, so their barcodes are worked here from the
// networks' published rules: the check digit weighs the digits 1, 3, 5, 7, 9, 3, 5, 7, 9, ...
// and is half the sum, mod 10; the barcode font draws each pair of digits as one character,
// 0-49 from code 48 and 50-99 from code 192.
QString ConDigito(const QString& digitos)
{
    // The table is indexed by digit position without a bounds check, so an input must not be
    // longer than it. The longest inputs built in these tests have 29 digits.
    static const char pesos[] = "1357935793579357935793579357935793579357935793579";
    int suma = 0;
    for (int i = 0; i < digitos.size(); ++i) suma += (pesos[i] - '0') * digitos[i].digitValue();
    // The halving is an integer division and comes before the modulo: "12" weighs 1x1 + 3x2 = 7,
    // half is 3, and the result is "123".
    return digitos + QString::number(suma / 2 % 10);
}

QString Barras(const QString& digitos)
{
    QString r = "(";
    for (int i = 0; i < digitos.size(); i += 2) {
        const int par = digitos.mid(i, 2).toInt();
        r += QChar(par < 50 ? 48 + par : 192 + par - 50);
    }
    return r + ")";
}

// RapiPago's barcode of company 0447 and customer 7 for today.
QString RapiPagoHoy(const char* centavos8)
{
    // The fields are company (4), cents (8), day (8), customer (8) and a closing "0": 29 digits,
    // 30 with the check digit. Nothing here pads the amount, so callers pass it with its zeros,
    // "00000150" for 1,50. The day is read at the call, so it must be the same day as the print it
    // is compared with.
    return ConDigito(QString("0447") + centavos8 + reloj::hoy().toString("yyyyMMdd") + "00000007" + "0");
}

} // namespace test_cupon_rapipago

using namespace test_cupon_rapipago;
using prueba::barrasPdf;
using prueba::textoPdf;

class CuponRapiPago : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        // The session is lent as a raw pointer while puestoA_ keeps ownership, which is why
        // TearDown withdraws it before destroying it.
        SesionInformes::usar(puestoA_.get());
        RutaReportes = QString(QEL_TEST_FIXTURES) + "/../../report/";
        // The expected codes in the tests are built from this prefix and this company number, so a
        // change here has to be made there too.
        config::escribir("ParametrosEmpresa/PrefijoBanelco", "123");
        config::escribir("ParametrosEmpresa/CodigoEmpresaRapiPago", "0447");
        // The doubled quote is SQL escaping: province 92 is stored as "Provincia D'Este", for the
        // test of apostrophes.
        sql("INSERT INTO Provincias (Prov_Id, Prov_Nombre) VALUES (91, 'Buenos Aires'), (92, 'Provincia D''Este')");
        cliente(7, "Estudio Siete SRL", "Florida 550", "C1005AAL", "Microcentro", 91);
        // From here on, opening "frmCuenta" by name gives a CuentaSuplente, the type cuenta()
        // casts to.
        cuenta_ = std::make_unique<prueba::VentanaTemporal>("frmCuenta", [] { return new CuentaSuplente; });
    }
    void TearDown() override
    {
        // The order matters: windows close while the sessions they print through still exist, and
        // the current session is set to null before both are destroyed, so no pointer to a dead
        // session stays in use.
        prueba::cerrarVentanas();
        cuenta_.reset();
        SesionInformes::usar(nullptr);
        puestoA_.reset();
        puestoB_.reset();
        VentanaPrueba::TearDown();
    }

    // Name and address go both into the customer's own columns and into the billing ones, so a
    // test can check either. The province does not: prov fills Cli_FacProv, while Cli_Prov is 91
    // for everybody, so a coupon showing province 92 took it from the billing data.
    void cliente(int cod, const QString& facNombre, const QString& facDomicilio, const QString& cpa, const QString& localidad,
                 int prov)
    {
        // Wraps a text as an SQL literal, doubling its apostrophes: D'Amico becomes 'D''Amico'. It
        // works on a copy because replace changes the string in place.
        auto t = [](const QString& s) { return "'" + QString(s).replace("'", "''") + "'"; };
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Domicilio, Cli_FacNombre, Cli_FacProv, Cli_FacDomicilio, Cli_FacCPA, "
            "Cli_FacLocalidad, Cli_Estado, Cli_Prov, Cli_Imputacion, Cli_CondiPago, Cli_TipoIva, Cli_Tarjeta, Cli_Vendedor, "
            "Cli_Zona, Cli_Version, Cli_UserAlta, Cli_UserModi, Cli_Despacho, Cli_Etiqueta, Cli_Negro, Cli_Saldo) VALUES ("
            + QString::number(cod) + ", " + t(facNombre) + ", " + t(facDomicilio) + ", " + t(facNombre) + ", "
            + QString::number(prov) + ", " + t(facDomicilio) + ", " + t(cpa) + ", " + t(localidad)
            + ", 1, 91, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0)");
    }

    // The statement window showing a customer code and a closing balance.
    CuentaSuplente* cuenta(const QString& codigo, const QString& saldo)
    {
        auto* c = prueba::requerir(dynamic_cast<CuentaSuplente*>(ui::Mostrar("frmCuenta")), "frmCuenta");
        // Both values have to be in place before a coupon opens, because it takes customer and
        // balance from the statement at that moment.
        c->txtCodigo->setText(codigo);
        c->lblSaldoFin->setText(saldo);
        return c;
    }
    // Fills the statement first and opens the coupon second. The balance defaults to zero for
    // tests that type their own amount or look only at the customer.
    frmCuponRapiPago* cupon(const QString& codigo, const QString& saldo = "$ 0,00")
    {
        cuenta(codigo, saldo);
        return prueba::requerir(dynamic_cast<frmCuponRapiPago*>(abrir("frmCuponRapiPago")), "frmCuponRapiPago");
    }
    // Prints with the amount typed, to a PDF file of the test's folder; the file.
    QString imprimir(frmCuponRapiPago* f, const QString& importe, const QString& nombre = "cupon")
    {
        const QString pdf = carpeta() + "/" + nombre + ".pdf";
        // The path is queued before the click, so that the print finds its output file waiting. A
        // refused print leaves it in the queue, and the path is returned in either case, so a
        // returned name does not prove that a file was written.
        dialogos.salidasImpresora.push_back(pdf);
        f->mskImporte->setText(importe);
        f->cmdImprimir->click();
        return pdf;
    }
    int impresiones() const
    {
        int n = 0;
        // The list holds message boxes as well as prints, so the type is compared and each match
        // adds one.
        for (const auto& m : dialogos.mostrados) n += m.tipo == "imprimir";
        return n;
    }
    // The coupon rows of a workstation's report connection (empty when it has none).
    QList<QStringList> filas(SesionInformes& puesto)
    {
        QList<QStringList> r;
        bd::Conexion* cn = puesto.conexion();
        if (!cn) return r;
        bd::RS rs = cn->consultar("SELECT Cup_Nombre, Cup_Domicilio, Cup_CodBanelco, Cup_CodbanelcoCB, Cup_CodRapiP, "
                                  "Cup_BanelcoNW, Cup_RapiPNW FROM cuponesprn");
        // A failed query, for instance because the scratch table does not exist, also gives an
        // empty list. Empty therefore means that no coupon row can be read, without telling the
        // reason.
        if (!rs) return r;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            QStringList f;
            // The 7 is the number of columns in the SELECT above; the two have to change together.
            for (int i = 0; i < 7; ++i) f << rs->campo(i).texto();
            r << f;
        }
        return r;
    }
    QString clienteFila(int cod, const char* columna)
    {
        // The column name goes into the SQL text as it is, so it must be a literal written in the
        // test.
        return valor(QString("SELECT %1 FROM Clientes WHERE Cli_Cod = %2").arg(columna).arg(cod)).toString();
    }

    // Held by pointer so that TearDown can choose when each session ends, rather than leaving it
    // to the destruction of the fixture.
    std::unique_ptr<SesionInformes> puestoA_ = std::make_unique<SesionInformes>();
    std::unique_ptr<SesionInformes> puestoB_ = std::make_unique<SesionInformes>();
    std::unique_ptr<prueba::VentanaTemporal> cuenta_;
};

TEST_F(CuponRapiPago, TomaClienteYSaldoDelEstadoDeCuentaAbierto)
{
    CuentaSuplente* c = cuenta("7", "$ 1.234,56");
    QString cliente, domicilio, cpa, localidad, provincia, importe;
    // The script runs at each modal opening and copies the texts while the window exists; the
    // checks come after Mostrar has returned. It stays installed, so the openings in the loop
    // below refresh importe through it.
    ui::fijarGuionModal([&](ui::Formulario* f) {
        cliente = f->findChild<QLabel*>("lblCliente")->text();
        domicilio = f->findChild<QLabel*>("lblDomicilio")->text();
        cpa = f->findChild<QLabel*>("lblCPA")->text();
        localidad = f->findChild<QLabel*>("lblLocalidad")->text();
        provincia = f->findChild<QLabel*>("lblProvincia")->text();
        importe = f->findChild<QLineEdit*>("mskImporte")->text();
    });
    ui::Mostrar("frmCuponRapiPago", ui::Modo::Modal, c);
    EXPECT_EQ(cliente, "[7] Estudio Siete SRL");
    EXPECT_EQ(domicilio, "Florida 550");
    EXPECT_EQ(cpa, "(C1005AAL)");
    EXPECT_EQ(localidad, "Microcentro");
    EXPECT_EQ(provincia, "Buenos Aires");
    // The currency sign and the thousands point are gone, leaving plain text that can be edited
    // and read back.
    EXPECT_EQ(importe, "1234,56");
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();

    // every opening reads the statement anew; a credit balance is proposed as it stands
    struct { const char* saldo; const char* propuesto; } casos[] = {
        {"-$ 80,10", "-80,10"}, {"($1.000,00)", "-1000,00"}, {"$ 0,00", "0,00"}, {"", "0,00"}};
    // A leading minus and accounting parentheses both come out as a minus sign, "($1.000,00)" as
    // "-1000,00", and an empty balance is proposed as zero.
    for (const auto& k : casos) {
        c->lblSaldoFin->setText(k.saldo);
        ui::Mostrar("frmCuponRapiPago", ui::Modo::Modal, c);
        EXPECT_EQ(importe, k.propuesto) << k.saldo;
    }
}

TEST_F(CuponRapiPago, ElCuponImpresoLlevaLosCodigosDelDia)
{
    // The balance differs from the amount typed next, so codes carrying 150 cents show that the
    // coupon charges what is typed and not what it proposed.
    frmCuponRapiPago* f = cupon("7", "$ 350,00");
    const QString pdf = imprimir(f, "1,50");
    const QString hoy = reloj::hoy().toString("yyyyMMdd");

    // The code is the prefix, the customer padded to six digits and a check digit, ten digits in
    // all.
    const QString banelco = CodigoPagoBanelco("123", 7);
    EXPECT_EQ(banelco.left(9), "123000007");
    const QString cbBanelco = CodigoBarrasBanelco(banelco, Moneda::desdeCentavos(150), reloj::hoy());
    const QString cbRapiPago = CodigoBarrasRapiPago("0447", Moneda::desdeCentavos(150), reloj::hoy(), 7);
    // the fields of both barcodes: the amount, the day of printing, the customer
    EXPECT_EQ(cbBanelco.mid(10, 9), "000000150");
    // Ten digits of payment code and nine of amount come before the day, hence position 19.
    EXPECT_EQ(cbBanelco.mid(19, 8), hoy);
    // In this barcode the company takes positions 0 to 3, so the amount starts at 4, the day at 12
    // and the customer at 20.
    EXPECT_EQ(cbRapiPago.mid(4, 8), "00000150");
    EXPECT_EQ(cbRapiPago.mid(12, 8), hoy);
    EXPECT_EQ(cbRapiPago.mid(20, 8), "00000007");

    // payment code 123 000007 and its check digit (1 + 2x3 + 3x5 + 7x9 = 85, 42: 2)
    EXPECT_EQ(banelco, "1230000072");
    // Checks the test's own calculation against the code worked by hand above, before the next two
    // lines rely on it for whole barcodes.
    EXPECT_EQ(ConDigito("123000007"), "1230000072");
    EXPECT_EQ(cbBanelco, ConDigito("1230000072" "000000150" + hoy + "00"));
    EXPECT_EQ(cbRapiPago, ConDigito("0447" "00000150" + hoy + "00000007" "0"));

    // the coupon's row goes with the print, and the connection with it
    EXPECT_TRUE(filas(*puestoA_).isEmpty());
    // Fatal on failure, because the lines below read the last entry of the list.
    ASSERT_EQ(impresiones(), 1);
    EXPECT_EQ(dialogos.mostrados.last().titulo, "Facturas");
    EXPECT_EQ(dialogos.mostrados.last().estilo, 1);
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();

    const QString t = textoPdf(pdf);
    for (const QString& esperado : {QString("[7] Estudio Siete SRL"), QString("Florida 550 (C1005AAL) Microcentro - Buenos Aires"),
                                    QString::fromUtf8("Código de Pago Banelco: ") + banelco, cbBanelco, cbRapiPago})
        EXPECT_TRUE(t.contains(esperado)) << esperado.toStdString() << "\n" << t.toStdString();
    // Lists are compared in order, and which barcode sorts first depends on the day and the
    // amount, so the expected pair is sorted before the comparison. The strings are the digits,
    // not the characters of the barcode font.
    QStringList esperadas{cbBanelco, cbRapiPago};
    esperadas.sort();
    EXPECT_EQ(barrasPdf(pdf), esperadas);

    // the window stays open for another amount; more than two decimals round to cents
    EXPECT_TRUE(f->isVisible());
    struct { const char* tipeado; const char* centavos; const char* queda; } importes[] = {
        {"1,505", "00000151", "1,51"}, {"1.5", "00000150", "1,50"}, {"1234,5", "00123450", "1234,50"},
        {"999999,99", "99999999", "999999,99"}};
    // The same window prints each amount in turn. The last one, 999999,99, is 99999999 cents, the
    // largest amount that fits the eight digits of the RapiPago barcode.
    for (const auto& k : importes) {
        SCOPED_TRACE(k.tipeado);
        // Prints add up over the whole test, so each turn compares with the count before it.
        const int antes = impresiones();
        // The cents in the name give each amount its own PDF, so a check cannot read the file of
        // an earlier turn.
        const QString otro = imprimir(f, k.tipeado, QString("otro") + k.centavos);
        // The box is rewritten with the rounded amount, so the window and the paper show the same
        // figure.
        EXPECT_EQ(f->mskImporte->text(), k.queda);
        EXPECT_EQ(impresiones(), antes + 1);
        EXPECT_TRUE(textoPdf(otro).contains(RapiPagoHoy(k.centavos))) << textoPdf(otro).toStdString();
    }
}

// A database a newer version of the program upgraded: the coupon is a print (its row goes to a
// scratch table of the print's own), so this workstation prints it twice, with no box.
TEST_F(CuponRapiPago, BaseMasNuevaImprimeElCupon)
{
    frmCuponRapiPago* f = cupon("7", "$ 12.345,67");
    // The upgrade happens with the coupon window already open. If it fails the test stops here,
    // since the prints below would then prove nothing about a newer database.
    ASSERT_NO_FATAL_FAILURE(prueba::OtraVersionActualiza(cn().cadena()));
    // The second amount shows that the first print left nothing behind that stops another.
    for (const char* importe : {"12345,67", "350,25"}) {
        SCOPED_TRACE(importe);
        const int antes = impresiones();
        const QString pdf = imprimir(f, importe, QString("cupon") + importe);
        EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
        EXPECT_EQ(impresiones(), antes + 1);
        EXPECT_TRUE(textoPdf(pdf).contains("[7] Estudio Siete SRL")) << textoPdf(pdf).toStdString();
    }
}

TEST_F(CuponRapiPago, ApostrofesEnElCuponYElClienteIntacto)
{
    // Customer 8 has an apostrophe in each billing text and in its province, customer 9 in the
    // name alone; the two take different paths to the printed text.
    cliente(8, "D'Amico e Hijos", "O'Higgins 1'20", "1'428", "Bel'grano", 92);
    cliente(9, "D'Amico Sur", "Mitre 10", "1000", "Centro", 91);
    struct {
        const char* codigo;
        const char* etiqueta;
        const char* domicilio;
        const char* nombreFila;
        const char* domicilioFila;
    } casos[] = {
        // an address with "'" takes "´" in the address and in the name
        {"8", "[8] D´Amico e Hijos", "O´Higgins 1´20", "[8] D´Amico e Hijos", "O´Higgins 1´20 (1´428) Bel´grano - Provincia D Este"},
        // otherwise the name keeps it, and the coupon's row a blank
        {"9", "[9] D'Amico Sur", "Mitre 10", "[9] D Amico Sur", "Mitre 10 (1000) Centro - Buenos Aires"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.codigo);
        frmCuponRapiPago* f = cupon(k.codigo);
        EXPECT_EQ(f->lblCliente->text(), QString::fromUtf8(k.etiqueta));
        EXPECT_EQ(f->lblDomicilio->text(), QString::fromUtf8(k.domicilio));
        const QString pdf = imprimir(f, "100", QString("cupon") + k.codigo);
        EXPECT_TRUE(textoPdf(pdf).contains(QString::fromUtf8(k.nombreFila))) << textoPdf(pdf).toStdString();
        EXPECT_TRUE(textoPdf(pdf).contains(QString::fromUtf8(k.domicilioFila))) << textoPdf(pdf).toStdString();
        f->cmdVolver->click();
        // Closing leaves the window's deletion as a posted event. Delivering it now makes the
        // instance disappear, so the next turn opens a new window that reads the other customer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(ui::Instancia("frmCuponRapiPago"), nullptr);
    }
    // printing changes nothing of the customers
    EXPECT_EQ(clienteFila(8, "Cli_FacDomicilio"), "O'Higgins 1'20");
    EXPECT_EQ(clienteFila(8, "Cli_Domicilio"), "O'Higgins 1'20");
    EXPECT_EQ(clienteFila(8, "Cli_FacNombre"), "D'Amico e Hijos");
    EXPECT_EQ(clienteFila(8, "Cli_Nombre"), "D'Amico e Hijos");
    EXPECT_EQ(clienteFila(8, "Cli_FacCPA"), "1'428");
    EXPECT_EQ(clienteFila(8, "Cli_FacLocalidad"), "Bel'grano");
}

TEST_F(CuponRapiPago, RechazosConMensajeYSinImprimir)
{
    // Seven digits, one more than the Banelco code has room for, although the RapiPago barcode
    // would hold them.
    cliente(1234567, "Cliente Ancho", "Calle 1", "1000", "Centro", 91);
    struct {
        const char* codigo;
        const char* importe;
        const char* prefijo;
        const char* alAbrir;     // message on opening, or ""
        const char* alImprimir;  // message on printing
    } casos[] = {
        {"999", "10", "123", "El cliente 999 no existe", "No hay un cliente cargado"},
        {"7 OR 1=1", "10", "123", "El cliente 7 OR 1=1 no existe", "No hay un cliente cargado"},
        {"", "10", "123", "El cliente del estado de cuenta no existe", "No hay un cliente cargado"},
        {"7", "0", "123", "", "debe ser mayor que cero"},
        {"7", "-5,00", "123", "", "debe ser mayor que cero"},
        {"7", "0,004", "123", "", "debe ser mayor que cero"},
        {"7", "abc", "123", "", "\"abc\" no es un número"},
        {"7", "", "123", "", "\"\" no es un número"},
        {"7", "1000000", "123", "", "no cabe en el código de barras RapiPago"},
        {"7", "999999,995", "123", "", "no cabe en el código de barras RapiPago"},
        {"1234567", "10", "123", "", "no cabe en las 6 cifras"},
        {"7", "10", "", "", "El prefijo Banelco \"\" debe tener 3 dígitos"},
    };
    // Limits are judged on the amount rounded to cents: "0,004" becomes 0 and is refused as not
    // positive, while "999999,995" becomes 100000000 cents, nine digits where the barcode has
    // eight.
    for (const auto& k : casos) {
        SCOPED_TRACE(std::string(k.codigo) + " / " + k.importe);
        // Written on each turn and before the coupon opens, so a case does not inherit the prefix
        // of the one before.
        config::escribir("ParametrosEmpresa/PrefijoBanelco", k.prefijo);
        dialogos.limpiar();
        frmCuponRapiPago* f = cupon(k.codigo);
        if (*k.alAbrir) {
            ASSERT_EQ(dialogos.mensajes().size(), 1);
            EXPECT_TRUE(dialogos.mensajes()[0].contains(QString::fromUtf8(k.alAbrir))) << dialogos.mensajes()[0].toStdString();
            EXPECT_FALSE(f->cmdImprimir->isEnabled());
            // A disabled button ignores click(), so the handler is called directly to show that it
            // refuses by itself when no customer is loaded.
            f->cmdImprimir_Click();
        } else {
            EXPECT_TRUE(dialogos.mensajes().isEmpty());
            imprimir(f, k.importe);
        }
        ASSERT_FALSE(dialogos.mensajes().isEmpty());
        // The last message is the one examined because cases refused on opening have already shown
        // another.
        EXPECT_TRUE(dialogos.mensajes().last().contains(QString::fromUtf8(k.alImprimir))) << dialogos.mensajes().last().toStdString();
        EXPECT_EQ(impresiones(), 0);
        EXPECT_TRUE(filas(*puestoA_).isEmpty());
        f->cmdVolver->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The refused print did not use its queued path; left there, it would be handed to a later
        // print.
        dialogos.salidasImpresora.clear();
    }
}

TEST_F(CuponRapiPago, UnaFilaQueNoSePuedeGuardarNoImprime)
{
    // a scratch table on this connection that refuses every coupon
    bd::Conexion* cn = puestoA_->conexion();
    ASSERT_TRUE(cn);
    // A temporary table belongs to the connection that creates it, so the coupon meets this one
    // because it writes through the same session. The CHECK accepts an empty name alone, and the
    // coupon's name starts with "[7]", so the insert fails.
    ASSERT_TRUE(cn->ejecutar("CREATE TEMP TABLE cuponesprn (Cup_Nombre TEXT CHECK (Cup_Nombre = ''), Cup_Domicilio TEXT, "
                             "Cup_CodBanelco TEXT, Cup_CodbanelcoCB TEXT, Cup_CodRapiP TEXT, Cup_BanelcoNW TEXT, Cup_RapiPNW TEXT)"));
    frmCuponRapiPago* f = cupon("7");
    imprimir(f, "10");
    // One dialog in total: the error, with no print after it.
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_EQ(dialogos.mostrados[0].estilo, ui::vbCritical | ui::vbOKOnly);
    EXPECT_TRUE(dialogos.mostrados[0].texto.startsWith("No se pudo preparar el cupón")) << dialogos.mostrados[0].texto.toStdString();
    EXPECT_EQ(impresiones(), 0);
}

TEST_F(CuponRapiPago, DosPuestosImprimenCadaUnoSuCupon)
{
    cliente(8, "Ocho SA", "Lavalle 8", "1008", "Once", 91);
    // two workstations, each with its report connection and its coupon window open
    CuentaSuplente* c = cuenta("7", "$ 10,00");
    // Two windows of one class have to be open together, so they are built directly and passed to
    // MostrarVentana instead of going through cupon().
    auto* a = new frmCuponRapiPago;
    ui::MostrarVentana(a, ui::Modo::Modeless);
    // Window a has already read customer 7. Changing the statement now serves b, and a must go on
    // printing the customer it opened with.
    c->txtCodigo->setText("8");
    SesionInformes::usar(puestoB_.get());
    auto* b = new frmCuponRapiPago;
    ui::MostrarVentana(b, ui::Modo::Modeless);

    // The current session is shared by the whole process, so it is switched before each print to
    // act as the workstation that owns the window.
    SesionInformes::usar(puestoA_.get());
    const QString pdfA = imprimir(a, "10", "a");
    SesionInformes::usar(puestoB_.get());
    const QString pdfB = imprimir(b, "20", "b");
    SesionInformes::usar(puestoA_.get());
    // Workstation A prints again after B, which would bring out B's customer if the two shared the
    // coupon row.
    const QString pdfA2 = imprimir(a, "30", "a2");

    EXPECT_TRUE(textoPdf(pdfA2).contains(RapiPagoHoy("00003000")));
    for (const auto& [pdf, propio, ajeno] : {std::tuple{pdfA, "Estudio Siete", "Ocho SA"}, std::tuple{pdfB, "Ocho SA", "Estudio Siete"},
                                             std::tuple{pdfA2, "Estudio Siete", "Ocho SA"}}) {
        const QString t = textoPdf(pdf);
        EXPECT_TRUE(t.contains(propio)) << pdf.toStdString() << "\n" << t.toStdString();
        // Finding the right name is not enough: a coupon mixing the rows of both workstations
        // would contain it too.
        EXPECT_FALSE(t.contains(ajeno)) << pdf.toStdString();
    }
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
}

TEST(PuroCuponRapiPago, ImpresoraEImporte)
{
    // When several printers match, the last one is taken. The match is case-sensitive and at the
    // start of the name, and a list without a match gives an empty name.
    struct { QStringList impresoras; const char* elegida; } impresoras[] = {
        {{}, ""}, {{"HP LaserJet", "PDF"}, ""}, {{"HP LaserJet", "Nitro PDF Creator"}, "Nitro PDF Creator"},
        {{"Nitro A", "Otra", "Nitro B", "Zebra"}, "Nitro B"}, {{"nitro pdf", "PDF Nitro"}, ""}};
    for (const auto& k : impresoras) EXPECT_EQ(frmCuponRapiPago::ImpresoraCupon(k.impresoras), k.elegida) << k.impresoras.join(",").toStdString();

    // Here -1 marks a text that must give no value, so it cannot stand for an amount of minus one
    // cent. Half a cent rounds up: "1234,565" gives 123457.
    struct { const char* texto; qint64 centavos; } importes[] = {
        {"$ 1.234,56", 123456}, {"-$ 1.234,56", -123456}, {"($1.234,56)", -123456}, {"1234,565", 123457},
        {"12,3", 1230}, {"1.5", 150}, {" 7 ", 700}, {"abc", -1}, {"", -1}, {"()", -1}};
    for (const auto& k : importes) {
        const std::optional<Moneda> m = frmCuponRapiPago::LeerImporte(k.texto);
        if (k.centavos == -1) EXPECT_FALSE(m) << k.texto;
        else EXPECT_EQ(m, std::optional<Moneda>(Moneda::desdeCentavos(k.centavos))) << k.texto;
    }
}

// The coupon holds no connection once it is printed: the workstation keeps the one it had.
TEST_F(CuponRapiPago, ElCuponNoDejaOtraConexionAbierta)
{
    // Shortens the time an idle connection is kept to 50 ms, so the waits below see the pool empty
    // soon.
    bd::pool::fijarEsperaOciosas(50);
    // A destructor restores the normal wait, so it also happens when a failed ASSERT leaves the
    // test early.
    struct Vuelta { ~Vuelta() { bd::pool::fijarEsperaOciosas(bd::pool::ESPERA_OCIOSAS_MS); } } vuelta;
    // With PostgreSQL the server is asked for the connections to this database, leaving out the
    // one that runs the query; otherwise the program's own count is used.
    auto conexiones = [&] {
        if (!prueba::usaPostgres()) return bd::Conexion::abiertasAhora();
        return valor("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()").toInt();
    };
    // What earlier tests left in the pool closes now, not while the print is counted: only what
    // the print leaves may move the count.
    bd::pool::vaciar();
    frmCuponRapiPago* f = cupon("7", "$ 12.345,67");
    int enReposo = -1;
    // The starting count is taken once the pool has no idle connections and, on PostgreSQL, one
    // other connection remains. An earlier reading could include connections about to close.
    ASSERT_TRUE(prueba::Esperar([&] {
        // Events are processed while waiting, so that work depending on the event loop can go on.
        QCoreApplication::processEvents();
        enReposo = conexiones();
        return bd::pool::ociosas() == 0 && (!prueba::usaPostgres() || enReposo == 1);
    })) << enReposo << " connections at rest before the print";
    const QString pdf = imprimir(f, "12345,67");
    EXPECT_TRUE(textoPdf(pdf).contains(RapiPagoHoy("01234567"))) << textoPdf(pdf).toStdString();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    // Connections used by the print may close a little later, so the count is polled until it
    // returns to the starting value.
    EXPECT_TRUE(prueba::Esperar([&] {
        QCoreApplication::processEvents();
        return conexiones() == enReposo;
    })) << conexiones() << " connections at rest, " << enReposo << " before the print";
}
