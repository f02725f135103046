/*
 * Checks the functions that build and verify printed codes, the text helpers that pad fields, and
 * the connection string for the channels database. Expected values are literals worked by hand, so
 * a change in a weight, a field width or a rounding rule shows up as a different string. The
 * payment code builders answer data that does not fit with an empty string. ValidarCUIT and
 * AlinearTexto also rewrite the text they are given, so the tests check both the result and what
 * remains in the variable.
 */
#include "shell/Alineacion.h"
#include "shell/CodigosPago.h"
#include "platform/config.h"
#include "platform/db/conexion.h"
#include "platform/ui/dialogos.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds the expected text from character codes, so accented symbols need not be typed in the
// source.
QString codigosTexto(std::initializer_list<int> cs)
{
    QString s;
    for (int c : cs) s += QChar(char16_t(c));
    return s;
}

} // namespace

TEST(PuroDigitoVerificador, EjemplosYBordes)
{
    // The sum is halved with the fraction dropped, and its last digit is the answer. Fifty ones
    // weigh 1 + 12 x 24 + 3 = 292, half is 146, digit 6; without the 3 of the 50th it is 289, 144,
    // digit 4.
    struct { QString digitos; const char* dv; const char* dv2; } casos[] = {
        {"1234567", "4", "4"},
        {QString(50, u'1'), "6", "4"},     // the 50th character weighs 0 only for the second
        {"", "0", "0"},
        {"12a4", "7", "7"},                // 1 + 6 + 0 + 28 = 35, 35 \ 2 = 17
    };
    for (const auto& c : casos) {
        EXPECT_EQ(DigitoVerificador(c.digitos), c.dv) << c.digitos.toStdString();
        EXPECT_EQ(DigitoVerificador2(c.digitos), c.dv2) << c.digitos.toStdString();
    }
    // characters after the 69th do not count
    const QString base = QString(69, u'7');
    EXPECT_EQ(DigitoVerificador(base), DigitoVerificador(base + "99999"));
}

TEST(PuroCodigoBarras, ParesDeCifras)
{
    // Each pair of digits becomes one character, between parentheses: values below 50 add 48 and
    // values from 50 add 142, so 12 gives 60 and 56 gives 198. An odd last digit stands alone, as
    // 7 gives 55.
    EXPECT_EQ(CodigoBarras("12345678"), "(" + codigosTexto({60, 82, 198, 220}) + ")");
    EXPECT_EQ(CodigoBarras("1234567"), "(" + codigosTexto({60, 82, 198, 55}) + ")");
    EXPECT_EQ(CodigoBarras("0049505199"), "(" + codigosTexto({48, 97, 192, 193, 241}) + ")");
    EXPECT_EQ(CodigoBarras("0049505199"), QString::fromUtf8("(0aÀÁñ)"));
    EXPECT_EQ(CodigoBarras(""), "()");
    // a pair that starts with no digit is 0; blanks are skipped; "1a" reads 1
    EXPECT_EQ(CodigoBarras("a11a 7"), "(" + codigosTexto({48, 49, 55}) + ")");
}

TEST(PuroValidarCUIT, Resultados)
{
    // 0 is valid, 1 is eleven characters that fail the check, and 2 is a wrong length once hyphens
    // are gone. For 20-12345678 the weights 5 4 3 2 7 6 5 4 3 2 sum 148, 148 mod 11 = 5, and 11 -
    // 5 = 6 is the digit expected.
    struct { const char* entrada; int resultado; const char* queda; } casos[] = {
        {"11-11111111-3", 0, "11111111113"},
        {"11111111111", 1, "11111111111"},
        {"1111111111", 2, "1111111111"},
        {"", 2, ""},
        {"11 11111111 3", 2, "11 11111111 3"},   // blanks are not removed
        {"2-0-1-2-3-4-5-6-7-8-6", 0, "20123456786"},
        {"20-12345678-0", 1, "20123456780"},
        {"30-70827420-4", 0, "30708274204"},
        {"AAAAAAAAAA0", 1, "AAAAAAAAAA0"},       // letters would sum 0 and pass
    };
    for (const auto& c : casos) {
        // A variable is needed because ValidarCUIT removes the hyphens in place, and they stay
        // removed when the number is refused.
        QString cuit = QString::fromUtf8(c.entrada);
        EXPECT_EQ(ValidarCUIT(cuit), c.resultado) << c.entrada;
        EXPECT_EQ(cuit, QString::fromUtf8(c.queda)) << c.entrada;
    }
    // an expected check digit of 10 never matches: 2 x 6 = 12, 12 mod 11 = 1, (11 - 1) mod 11 = 10
    for (char u = '0'; u <= '9'; ++u) {
        QString cuit = QString("0000000006") + QChar(u);
        EXPECT_EQ(ValidarCUIT(cuit), 1) << cuit.toStdString();
    }
}

// The check digits below are worked by hand from the weights 1 3 5 7 9 3 5 7 9 ... (half the sum,
// mod 10) and, for the tax authority's barcode, (10 - (3 x odd places + even places) mod 10) mod 10.
TEST(PuroCodigosPago, Banelco)
{
    // 1x1 + 2x3 + 3x5 + 4x3 + 5x5 + 6x7 + 7x9 = 164, 82, digit 2
    EXPECT_EQ(CodigoPagoBanelco("123", 4567), "1230045672");

    // The barcode is this payment code, the amount in cents on 9 digits, the date as yyyymmdd, two
    // zeros and the check digit: 30 characters in all.
    const QString pago = "1230045672";
    // cents half away from zero; the 29 digits weigh 402, 201, digit 1
    EXPECT_EQ(CodigoBarrasBanelco(pago, Moneda::desdeTexto("1234.565"), QDate(2024, 3, 9)),
              "123004567200012345720240309001");
    // the sign is not applied
    EXPECT_EQ(CodigoBarrasBanelco(pago, Moneda::desdeTexto("-12.5"), QDate(2024, 3, 9)).mid(10, 9), "000001250");

    QString error;
    // The number has 6 places, so 1234567 does not fit; below, a prefix of two characters is
    // refused too, and 10000000 is 1000000000 cents, ten digits for 9 places.
    EXPECT_TRUE(CodigoPagoBanelco("123", 1234567, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(CodigoPagoBanelco("12", 1, &error).isEmpty());
    EXPECT_TRUE(CodigoBarrasBanelco(pago, Moneda::desdeEntero(10000000), QDate(2024, 1, 1), &error).isEmpty());
}

TEST(PuroCodigosPago, RapiPago)
{
    // the 29 digits weigh 441, 220, digit 0
    EXPECT_EQ(CodigoBarrasRapiPago("0447", Moneda::desdeTexto("99.99"), QDate(2023, 12, 31), 1234),
              "044700009999202312310000123400");
    // a credit note: minus sign and 8 digits, 31 characters, the sign counting 0 in the digit
    // (the 30 characters weigh 457, 228, digit 8)
    EXPECT_EQ(CodigoBarrasRapiPago("0447", Moneda::desdeTexto("-99.99"), QDate(2023, 12, 31), 1234),
              "0447-00009999202312310000123408");
    // Amount in cents and number have 8 places each: 1000000 makes 100000000 cents, nine digits,
    // and 123456789 has nine as well. Both are refused, not cut.
    EXPECT_TRUE(CodigoBarrasRapiPago("0447", Moneda::desdeEntero(1000000), QDate(2023, 1, 1), 1).isEmpty());
    EXPECT_TRUE(CodigoBarrasRapiPago("0447", Moneda::desdeEntero(1), QDate(2023, 1, 1), 123456789).isEmpty());
}

TEST(PuroCodigosPago, AFIP)
{
    EXPECT_EQ(CodigoComprobanteAFIP("A"), "001");
    EXPECT_EQ(CodigoComprobanteAFIP("M"), "013");
    EXPECT_EQ(CodigoComprobanteAFIP("R"), "053");
    EXPECT_EQ(CodigoComprobanteAFIP("a"), "001");
    // F is answered with the same code as A, so the result does not tell the two apart.
    EXPECT_EQ(CodigoComprobanteAFIP("F"), "001");

    // CUIT, voucher code, point of sale, CAE, expiry; odd places sum 57, even 63:
    // 3 x 57 + 63 = 234, (10 - 4) mod 10 = 6
    EXPECT_EQ(CodigoBarrasAFIP("30-71234567-1", "006", 12, "74123456789012", "20240131"),
              "307123456710060001274123456789012202401316");
    // S1 = 0+2+4+6+8+0 = 20, S2 = 1+3+5+7+9 = 25, 3 x 20 + 25 = 85, (10 - 5) mod 10 = 5
    EXPECT_EQ(DigitoVerificadorAFIP("01234567890"), "5");
}

TEST(PuroAlinearTexto, Casos)
{
    // Mode 1 pads on the right and mode 2 on the left; mode 3 returns nothing. The variable is
    // left trimmed and cut to the width but never padded, which is what queda holds.
    struct { const char* texto; int largo; int modo; const char* resultado; const char* queda; } casos[] = {
        {"  ab ", 5, 1, "ab   ", "ab"},
        {"ab", 5, 2, "   ab", "ab"},
        {"   ", 4, 1, "    ", ""},
        {"   ", 4, 2, "    ", ""},
        {"abcdef", 3, 0, "abc", "abc"},
        {"abcdef", 3, 2, "abc", "abc"},
        {"ab", 5, 3, "", "ab"},
        {"ab", 0, 1, "", ""},
    };
    for (const auto& c : casos) {
        QString t = c.texto;
        EXPECT_EQ(AlinearTexto(t, c.largo, c.modo), c.resultado) << c.texto << "/" << c.modo;
        EXPECT_EQ(t, c.queda) << c.texto;
    }
}

TEST(PuroCerosIzquierda, Casos)
{
    bool cabe = false;
    EXPECT_EQ(CerosIzquierda(42, 5, &cabe), "00042");
    EXPECT_TRUE(cabe);
    // Too long a number keeps its last digits, and cabe is the sign that something was lost.
    EXPECT_EQ(CerosIzquierda(123456, 4, &cabe), "3456");
    EXPECT_FALSE(cabe);
    EXPECT_EQ(CerosIzquierda(7, 0), "");
    EXPECT_EQ(CerosIzquierda(123456, 0, &cabe), "");
    EXPECT_FALSE(cabe);
    // Zeros go before the whole text, minus sign included, so a negative number reports that it
    // does not fit even when its characters do.
    EXPECT_EQ(CerosIzquierda(-42, 5, &cabe), "00-42");
    EXPECT_FALSE(cabe);
    EXPECT_EQ(CerosIzquierda(QString("A1"), 3), "0A1");
}

// Settings go to a file in a temporary folder, so the user's own are not touched. TearDown lets go
// of that file before dir, a member, is destroyed and deletes it.
class PuroTraigoConexion19 : public ::testing::Test {
protected:
    void SetUp() override
    {
        config::fijarArchivo(dir.filePath("qel.ini"));
        config::escribir("CanalesEdicion/Servidor", "edicion.ejemplo.local");
        config::escribir("CanalesEdicion/Usuario", "usuario_canal");
        config::escribir("CanalesEdicion/Clave", "claveprueba");
        config::escribir("CanalesEdicion/CertificadosCA", "/etc/qel/ca-oficina.pem");
    }
    void TearDown() override { config::fijarArchivo(QString()); }
    QTemporaryDir dir;
    ui::DialogosGuionados dialogos;
};

TEST_F(PuroTraigoConexion19, PuertoServidorYBase)
{
    const QString pre = "Provider=PostgreSQL ;Data Source=";
    const QString cred = ";Persist Security Info=False;User Id=usuario_canal;Password=claveprueba;Initial Catalog=";
    const QString tls = ";SSL Mode=verify-full;Root Certificate=/etc/qel/ca-oficina.pem";
    EXPECT_EQ(TraigoConexion19(1, "", ""), pre + "edicion.ejemplo.local,35053" + cred + "QelQuenta" + tls);
    // A server name of 12 characters is passed over together with its port, and the configured
    // server is used; the one of 13 below, counted after trimming, is taken with its own port. The
    // first argument picks the database.
    EXPECT_EQ(TraigoConexion19(2, "3000", "123456789012"), pre + "edicion.ejemplo.local,35053" + cred + "QelPirsa" + tls);
    EXPECT_EQ(TraigoConexion19(7, " 3001 ", " 1234567890123 "), pre + "1234567890123,3001" + cred + "QelOlmar" + tls);
    EXPECT_TRUE(dialogos.mostrados.isEmpty());

    // Reads the string back as the connection code does, so the blank after the provider name must
    // not hide the engine.
    const auto d = bd::interpretarCadena(TraigoConexion19(1, "", ""));
    EXPECT_EQ(d.motor, bd::Motor::PostgreSQL);
    EXPECT_EQ(d.host, "edicion.ejemplo.local");
    EXPECT_EQ(d.puerto, 35053);
    EXPECT_EQ(d.catalogo.trimmed(), "QelQuenta");
}

TEST_F(PuroTraigoConexion19, SinConfiguracionAvisaYDevuelveVacio)
{
    // SetUp filled in every setting, so blanking this one shows that a single gap is enough to
    // refuse, with one message.
    config::escribir("CanalesEdicion/Clave", "");
    EXPECT_EQ(TraigoConexion19(1, "", ""), "");
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_TRUE(dialogos.ultimo().startsWith("Error en: TraigoConexion19 "));
    EXPECT_FALSE(dialogos.ultimo().contains("claveprueba"));
}
