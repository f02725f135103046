// The journal's lines from groups already read: accounts, amounts, order, bytes.
#include "collections/ArchivoCG.h"
#include "common/bdprueba.h"
#include "platform/config.h"
#include <QFile>

namespace acg = ArchivoCG;

namespace {

QDateTime cgDia(int a, int m, int d) { return QDateTime(QDate(a, m, d), QTime(0, 0)); }

// Amounts are given in whole cents, and the payment date is the same for all unless a test changes
// it. The bank, number and date of a cheque are left for the test to fill in.
acg::Instrumento cgValor(int id, int cfp, qint64 centavos, const QString& enBanco = {})
{
    acg::Instrumento v;
    v.id = id;
    v.cfp = cfp;
    v.fecPago = cgDia(2024, 3, 5);
    v.importe = Moneda::desdeCentavos(centavos);
    v.enBanco = enBanco;
    return v;
}

// The aggregate is filled by position, with presup before the amount, unlike this helper's
// parameters. Reordering the fields of Recibo means changing this line.
acg::Recibo cgRecibo(int id, int cliente, const QString& nombre, qint64 centavos, bool presup = false)
{
    return acg::Recibo{id, cliente, nombre, presup, Moneda::desdeCentavos(centavos)};
}

// An unreadable fixture gives empty bytes, so the caller has to assert that the result is not
// empty before comparing.
QByteArray cgFixture(const QString& nombre)
{
    QFile f(QString(QEL_TEST_FIXTURES) + "/archivocg/" + nombre);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(PuroArchivoCG, CentavosComoNumeroLlano)
{
    // The raw value counts ten-thousandths of the currency unit, so cents are the raw value over
    // 100: 101250 gives 1012,5. Trailing zeros are dropped, and the comma appears only when there
    // is a fraction.
    const struct { qint64 crudo; const char* texto; } casos[] = {
        {12345600, "123456"},    // 1.234,56
        {0, "0"},
        {101250, "1012,5"},      // 10,125: a fraction of a cent after the comma
        {101234, "1012,34"},
        {1, "0,01"},
        {-150000, "-1500"},
        {-50, "-0,5"},
        {10000000000, "100000000"},   // a million: no thousands separator
    };
    for (const auto& c : casos) EXPECT_EQ(acg::Centavos(Moneda::desdeCrudo(c.crudo)), c.texto) << c.crudo;
}

class PuroArchivoCGLineas : public prueba::CarpetaPrueba {};

TEST_F(PuroArchivoCGLineas, CuentaPorTipoYCuentaPropia)
{
    // A null cuenta means that no account must be found. Types 1 and 2 take theirs from the bank
    // label, while the rest depend on the type alone.
    const struct { int cfp; const char* enBanco; const char* cuenta; const char* detalle; } casos[] = {
        {1, "Galicia", "112720", ""},
        {2, "Rio", "112310", ""},
        {1, "Patagonia Ruvelo", "112820", ""},
        {2, "Patagonia Tobrin", "112810", ""},
        {1, "BBVA Frances (Dremo)", "112110", ""},
        {1, "BBVA (Velmo)", "112410", ""},
        {2, "Galicia (QUIRDO)", "112730", ""},
        {1, "rio", nullptr, nullptr},       // compared exactly
        {1, "Rio ", nullptr, nullptr},
        {2, "", nullptr, nullptr},
        {3, "", "522000", ""},
        {4, "", "123200", ""},
        {5, "", "123300", ""},
        {6, "", "529600", ""},
        {7, "Rio", "111100", ""},            // the label counts only for deposits and transfers
        {9, "", "526000", ""},
        {10, "", "128000", ""},
        {11, "", "112730", "QR"},
        {0, "", nullptr, nullptr},
        {12, "", nullptr, nullptr},
    };
    for (const auto& c : casos) {
        const auto r = acg::CuentaDe(cgValor(1, c.cfp, 100, c.enBanco));
        // These cases end here because an empty result must not be dereferenced below.
        if (!c.cuenta) {
            EXPECT_FALSE(r) << c.cfp << " " << c.enBanco;
            continue;
        }
        ASSERT_TRUE(r) << c.cfp << " " << c.enBanco;
        EXPECT_EQ(r->cuenta, c.cuenta) << c.cfp << " " << c.enBanco;
        EXPECT_EQ(r->detalle, c.detalle) << c.cfp;
    }
    // A cheque's detail joins bank, number and date with spaces. The number is text, so its
    // leading zeros survive.
    acg::Instrumento cheque = cgValor(1, 8, 100);
    cheque.banco = "Nación";
    cheque.nroCheque = "00012345";
    cheque.fecCheque = cgDia(2024, 12, 31);
    EXPECT_EQ(acg::CuentaDe(cheque)->cuenta, "113000");
    EXPECT_EQ(acg::CuentaDe(cheque)->detalle, "Nación 00012345 31/12/2024");
    EXPECT_EQ(acg::CuentaRecibo(false), "151200");
    EXPECT_EQ(acg::CuentaRecibo(true), "411200");
}

TEST_F(PuroArchivoCGLineas, LosAjustesCambianNombresYCuentas)
{
    // The settings count own accounts from 1 and the list from 0, so Nombre2 is read back as
    // value(1). Once renamed, the old label "Rio" finds no account.
    config::escribir("CuentaPropia/Nombre2", "Santander Rio");
    config::escribir("ArchivoCG/CuentaPropia2", "999001");
    config::escribir("ArchivoCG/CuentaPropia7", "999007");
    // This 7 is a payment type, while the 7 of CuentaPropia7 is a position in the list of own
    // accounts; the two settings are independent.
    config::escribir("ArchivoCG/CuentaTipo7", "999999");
    config::escribir("ArchivoCG/CuentaPresupuesto", "499999");
    EXPECT_EQ(acg::CuentasPropias().value(1), "Santander Rio");
    EXPECT_FALSE(acg::CuentaDe(cgValor(1, 2, 100, "Rio")));
    EXPECT_EQ(acg::CuentaDe(cgValor(1, 2, 100, "Santander Rio"))->cuenta, "999001");
    EXPECT_EQ(acg::CuentaDe(cgValor(1, 1, 100, "Galicia (QUIRDO)"))->cuenta, "999007");
    EXPECT_EQ(acg::CuentaDe(cgValor(1, 11, 100))->cuenta, "999007");   // QR follows its own account
    EXPECT_EQ(acg::CuentaDe(cgValor(1, 7, 100))->cuenta, "999999");
    EXPECT_EQ(acg::CuentaRecibo(true), "499999");
    // an account left empty, as the example file ships them, is the default one
    config::escribir("ArchivoCG/CuentaTipo3", "");
    ASSERT_TRUE(acg::CuentaDe(cgValor(1, 3, 100)));
    EXPECT_EQ(acg::CuentaDe(cgValor(1, 3, 100))->cuenta, "522000");
}

TEST_F(PuroArchivoCGLineas, ElEjemploByteAByte)
{
    acg::Instrumento cheque = cgValor(1, 8, 100000);
    cheque.banco = "BANK";
    cheque.nroCheque = "12345678";
    cheque.fecCheque = cgDia(2024, 3, 5);
    // The group number is not part of the output: this group is 7 and the database test uses 1,
    // yet both match the same fixture.
    acg::Grupo g{7, {cheque, cgValor(2, 7, 50000)}, {cgRecibo(1, 1234, "NAME", 150000)}};
    const QByteArray esperado = cgFixture("ejemplo.txt");
    ASSERT_FALSE(esperado.isEmpty());
    EXPECT_EQ(acg::Diario({g}), esperado);
    // An empty text is how SinCuenta says that every instrument has an account.
    EXPECT_EQ(acg::SinCuenta({g}), "");
}

TEST_F(PuroArchivoCGLineas, OrdenGruposVaciosNombresYCodigo)
{
    // given out of order: groups ascend, the lowest keys give the date and the name
    acg::Instrumento tarde = cgValor(9, 2, 123456, "Rio");
    // The later date sits on the instrument with the higher id. The header must show 05032024,
    // from id 4, although id 9 comes first in the list.
    tarde.fecPago = cgDia(2024, 4, 1);
    // Receipt 5 is listed second but has the lower id, so it names the entry and is written before
    // receipt 6. The amounts balance: 123456 + 1000 equals 24456 + 100000.
    acg::Grupo dos{20, {tarde, cgValor(4, 11, 1000)}, {cgRecibo(6, 2, "Otro", 100000, true), cgRecibo(5, 1, "Peña; S.A.\r\nCasa", 24456)}};
    // Without instruments the group leaves no trace, not even its receipt.
    acg::Grupo vacio{15, {}, {cgRecibo(3, 9, "Sin valores", 100)}};
    acg::Grupo uno{10, {cgValor(1, 7, 1012)}, {cgRecibo(1, 3, "Uno", 1012)}};
    // The ñ is the single byte F1, not two bytes of UTF-8. The literal is split after \xF1 because
    // the "a" that follows is a hexadecimal digit and would be read as part of the escape.
    const QByteArray esperado = QByteArray("Comienzo\r\n"
                                           "1;05032024;Uno\r\n"
                                           "2;111100;1012;0;\r\n"
                                           "2;151200;0;1012;3\r\n"
                                           "1;05032024;Pe\xF1" "a  S.A.  Casa\r\n"
                                           "2;112730;1000;0;QR\r\n"
                                           "2;112310;123456;0;\r\n"
                                           "2;151200;0;24456;1\r\n"
                                           "2;411200;0;100000;2\r\n"
                                           "Fin\r\n");
    EXPECT_EQ(acg::Diario({dos, vacio, uno}), esperado);
    // Without groups the opening and closing lines are still written.
    EXPECT_EQ(acg::Diario({}), QByteArray("Comienzo\r\nFin\r\n"));
}

TEST_F(PuroArchivoCGLineas, SinCuentaNombraGrupoYCliente)
{
    acg::Grupo bien{3, {cgValor(1, 7, 100)}, {cgRecibo(1, 1, "Uno", 100)}};
    // The first instrument has an account and the second, a deposit without a label, has none.
    // Receipt 2 has the lowest id, so the message names client 44 and not 55, which is listed
    // first.
    acg::Grupo mal{4, {cgValor(2, 7, 100), cgValor(3, 1, 100, "")}, {cgRecibo(3, 55, "Cliente Cincuenta", 100), cgRecibo(2, 44, "Cuarenta", 100)}};
    const QString m = acg::SinCuenta({mal, bien});
    EXPECT_TRUE(m.contains("Grupo 4")) << m.toStdString();
    EXPECT_TRUE(m.contains("44 Cuarenta")) << m.toStdString();
    // A group without receipts has no client to name, but the message must still come and tell the
    // type.
    acg::Grupo tipo{5, {cgValor(4, 12, 100)}, {}};
    EXPECT_TRUE(acg::SinCuenta({tipo}).contains("tipo de valor 12"));
}
