// The card debit store, its liquidations, and settling debits into receipts.
#include "cards/LiquidoTarjetas.h"
#include "cards/linea_retorno.h"
#include "common/pares.h"
#include "cards/clsTCVisa.h"
#include "cards/clsVenTarjetas.h"
#include "cards/ArchivosTarjetas.h"
#include "collections/clsPagos.h"
#include "platform/config.h"
#include "platform/db/sqltexto.h"
#include "common/bdprueba.h"
#include "common/corteconfirmar.h"
#include "common/escrituraretenida.h"
#include <QFile>
#include <QProcess>
#include <QSet>
#include <future>
#include <thread>
#include <gtest/gtest.h>

namespace test_liquidaciones_ {

Moneda ML(const char* s) { return Moneda::desdeTexto(QString(s).replace('.', ',')); }

using prueba::LineaL;

// Sosa's 8.420,35 of 03/06/2025 presented by company 2 as liquidation 50 with the companies
// given (NULL: the previous version kept none; '': typed by hand), then as 51 with company 2's
// vouchers and, unless empresas52 is null, as 52 with those companies.
QString SosaPresentado(const char* empresas50, const char* empresas52 = "'7'")
{
    return QString("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, "
                   "VenT_NroLiq, VenT_NroTarj, VenT_PagId, VenT_Empresas) VALUES (1620, 1, 8420.35, 1, %1, 2, 50, '45401620', 0, %2), "
                   "(1620, 1, 8420.35, 1, %1, 2, 51, '45401620', 0, '2')%3")
        .arg(bd::Fecha(QDate(2025, 6, 3)), empresas50,
             empresas52 ? ", (1620, 1, 8420.35, 1, " + bd::Fecha(QDate(2025, 6, 3)) + ", 2, 52, '45401620', 0, " + empresas52 + ")"
                        : QString());
}

} // namespace test_liquidaciones_

using namespace test_liquidaciones_;

TEST(PuroRetornoTarjetas, LecturaDelArchivo)
{
    struct Caso { const char* que; QByteArray linea; int cod; const char* importe; bool aprobado; QString nueva; };
    const QList<Caso> casos{
        {"hand debit", LineaL("91234", "250", "00"), 1234, "2.50", true, ""},
        {"plain code", LineaL("01234", "100", "51"), 1234, "1.00", false, ""},
        {"new card", LineaL("00007", "1", "00", "4999888877776666"), 7, "0.01", true, "4999888877776666"},
        {"blank new card", LineaL("00007", "1", "00", "                "), 7, "0.01", true, ""},
        {"short line of 132", LineaL("00008", "5", "05").left(132), 8, "0.05", false, ""},
    };
    for (const Caso& c : casos) {
        const tarjetas::LecturaRetorno l = tarjetas::LeoRetorno("CABECERA\r\n" + c.linea + "\r\n9000001\r\n\r\n0otra\r\n");
        ASSERT_TRUE(l.ok()) << c.que << ": " << l.Error.toStdString();
        ASSERT_EQ(l.Registros.size(), 1) << c.que;
        EXPECT_EQ(l.Registros[0].Cod, c.cod) << c.que;
        EXPECT_EQ(l.Registros[0].Importe, ML(c.importe)) << c.que;
        EXPECT_EQ(l.Registros[0].aprobado(), c.aprobado) << c.que;
        EXPECT_EQ(l.Registros[0].TarjetaNueva, c.nueva) << c.que;
    }
    // header only; a header that begins with "1" is still the header
    EXPECT_TRUE(tarjetas::LeoRetorno(LineaL("00001", "1", "00") + "\r\n").Registros.isEmpty());

    struct Mala { const char* que; QByteArray linea; const char* error; };
    const QList<Mala> malas{
        {"short", LineaL("00001", "1", "00").left(131), "131 caracteres"},
        {"amount", LineaL("00001", "12x", "00"), "importe"},
        {"code", LineaL("0A001", "1", "00"), "código"},
        {"code 0", LineaL("00000", "1", "00"), "es 0"},
    };
    for (const Mala& m : malas) {
        const tarjetas::LecturaRetorno l = tarjetas::LeoRetorno("CAB\r\n" + LineaL("00002", "1", "00") + "\r\n" + m.linea + "\r\n");
        EXPECT_FALSE(l.ok()) << m.que;
        EXPECT_TRUE(l.Error.contains(QString::fromUtf8(m.error)) && l.Error.contains(QString::fromUtf8("Línea 3"))) << m.que << ": " << l.Error.toStdString();
        EXPECT_TRUE(l.Registros.isEmpty()) << m.que;
    }
}

class LiquidacionesTarjetas : public prueba::BdPrueba {
protected:
    void SetUp() override
    {
        prueba::BdPrueba::SetUp();
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Velmo SA'), (2, 'Ruvelo SRL')");
        for (int cod : {7, 123, 1234, 12345}) cliente(cod, cod == 1234 ? 2 : 1);
    }
    void cliente(int cod, int empresa)
    {
        sql(QString("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Estado, Cli_Empresa, Cli_Negro, Cli_Tarjeta, Cli_NroTarjeta, "
                    "Cli_Imputacion, Cli_TipoIva, Cli_CondiPago) VALUES (%1, 'Cliente %1', 1, %2, 0, 1, '4540%1', 10, 1, 1)")
                .arg(cod).arg(empresa));
    }
    // Inserts into the table whose column holds that value fail.
    void rehusar(const QString& tabla, const QString& columna, int v)
    {
        const QString n = "qel_rehusar_" + tabla;
        if (prueba::usaPostgres()) {
            sql("CREATE FUNCTION " + n + "() RETURNS trigger AS $$ BEGIN IF NEW." + columna + " = " + QString::number(v)
                + " THEN RAISE EXCEPTION 'rehusado'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
            sql("CREATE TRIGGER " + n + " BEFORE INSERT ON " + tabla + " FOR EACH ROW EXECUTE FUNCTION " + n + "()");
        } else {
            sql("CREATE TRIGGER " + n + " BEFORE INSERT ON " + tabla + " WHEN NEW." + columna + " = " + QString::number(v)
                + " BEGIN SELECT RAISE(ABORT, 'rehusado'); END");
        }
    }
    int pagos(const QString& donde = "1=1") { return valor("SELECT COUNT(*) FROM Pagos WHERE " + donde).toInt(); }
    // The rows of a liquidation as its search shows them, every one ticked collected.
    QList<tarjetas::DebitoCobranza> filasDe(int liquidacion)
    {
        clsVenTarjetas v;
        bd::RS rs = v.leoVenT("VenT_NroLiq = ?", {bd::pEntero("VenT_NroLiq", liquidacion)});
        QList<tarjetas::DebitoCobranza> filas;
        if (!rs) return filas;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            filas << tarjetas::DebitoCobranza{rs->campo("VenT_Id").entero(), rs->campo("VenT_Cliente").entero(),
                                              rs->campo("VenT_Importe").moneda(), rs->campo("VenT_Empresa").entero(), true};
        return filas;
    }
};

TEST_F(LiquidacionesTarjetas, AltaLecturaYBorrado)
{
    clsVenTarjetas v;
    EXPECT_EQ(v.ProxLiqui(), 1);
    for (auto [cli, liq] : std::initializer_list<std::pair<int, int>>{{123, 5}, {90123, 5}, {12345, 5}, {2345, 6}}) {
        v.Cliente = cli;
        v.Tarjeta = 1;
        v.Importe = ML("10");
        v.Cobrada = true;
        v.Fecha = QDate(2023, 6, 10).startOfDay();
        v.Empresa = 1;
        v.NroLiq = liq;
        v.NroTarj = "4111";
        ASSERT_TRUE(v.addVenT());
        EXPECT_GT(v.Id, 0);
    }
    EXPECT_EQ(v.ProxLiqui(), 7);
    // the customer by its plain code: 90123 lists under 123, 2345 is nobody's, 12345 its own
    bd::RS rs = v.leoVenT("VenT_NroLiq = ?", {bd::pEntero("VenT_NroLiq", 5)});
    ASSERT_TRUE(rs);
    QStringList nombres;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) nombres << rs->campo("Cli_Nombre").texto();
    EXPECT_EQ(nombres, (QStringList{"Cliente 123", "Cliente 12345", "Cliente 123"}));
    EXPECT_FALSE(v.leoVenT("VenT_NroLiq = ?", {bd::pEntero("VenT_NroLiq", 6)}));

    // two rows: the properties stay; none: they stay too
    v.getVenT("VenT_NroLiq = 6", "");
    const int id6 = v.Id;
    v.getVenT("VenT_NroLiq = 5", "");
    EXPECT_EQ(v.Id, id6);
    EXPECT_FALSE(v.getVenT("VenT_NroLiq = 99", ""));
    EXPECT_EQ(v.Cliente, 2345);

    EXPECT_TRUE(v.borroLiquidacion(6));
    EXPECT_EQ(v.ProxLiqui(), 6);
    EXPECT_TRUE(v.borroPresentacion(QDate(2023, 6, 10)));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM VenTarjetas").toInt(), 0);

    clsTCVisa tc;
    tc.tc_Emp = 4;
    tc.tc_NroTarjeta = "4111222233334444";
    tc.tc_Token = "TK01";
    // the stamp is the database's own: its day, read on either side of the insert
    const QString diaDeLaBase = prueba::usaPostgres() ? "SELECT to_char(LOCALTIMESTAMP, 'YYYY-MM-DD')" : "SELECT date('now', 'localtime')";
    const QDate antes = QDate::fromString(valor(diaDeLaBase).toString(), Qt::ISODate);
    ASSERT_TRUE(tc.addTCVisa());
    const QDate despues = QDate::fromString(valor(diaDeLaBase).toString(), Qt::ISODate);
    ASSERT_TRUE(antes.isValid() && despues.isValid());
    clsTCVisa otro;
    ASSERT_TRUE(otro.getTCVisa("tc_emp = 4", ""));
    EXPECT_EQ(otro.tc_Token, "TK01");
    EXPECT_TRUE(otro.tc_FechaAlta.date() == antes || otro.tc_FechaAlta.date() == despues)
        << otro.tc_FechaAlta.toString(Qt::ISODate).toStdString();
}

TEST_F(LiquidacionesTarjetas, NumeroDeLiquidacionEnLaMismaTransaccion)
{
    clsVenTarjetas v;
    QString error;
    const QList<clsVenTarjetas::Debito> debitos{{123, ML("10.125"), "4111"}, {7, ML("5"), "4222"}};
    EXPECT_EQ(v.addLiquidacion(1, 1, QDate(2024, 1, 2), debitos, &error), 1);
    EXPECT_EQ(valor("SELECT VenT_Importe FROM VenTarjetas WHERE VenT_Cliente = 123").toString().toDouble(), 10.12);
    // no rows: nothing stored and no number taken
    EXPECT_EQ(v.addLiquidacion(1, 1, QDate(2024, 1, 2), {}, &error), 0);

    // a refused row stores nothing of the liquidation
    rehusar("VenTarjetas", "VenT_Cliente", 666);
    EXPECT_EQ(v.addLiquidacion(1, 1, QDate(2024, 1, 2), {{1234, ML("1"), "4"}, {666, ML("1"), "4"}}, &error), 0);
    EXPECT_TRUE(error.contains("666"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM VenTarjetas").toInt(), 2);

    // two presentations at once (of other customers each) take two numbers
    auto presentar = [](int cliente) {
        clsVenTarjetas p;
        QString e;
        return p.addLiquidacion(2, 1, QDate(2024, 1, 3), {{cliente, ML("1"), "5"}, {cliente, ML("2"), "5"}}, &e);
    };
    int na = 0, nb = 0;
    std::thread ta([&] { na = presentar(7); }), tb([&] { nb = presentar(123); });
    ta.join();
    tb.join();
    EXPECT_EQ(QSet<int>({na, nb}), QSet<int>({2, 3}));
    EXPECT_EQ(valor("SELECT COUNT(DISTINCT VenT_NroLiq) FROM VenTarjetas").toInt(), 3);
}

TEST_F(LiquidacionesTarjetas, GenerarCobranzaUnaSolaVez)
{
    clsVenTarjetas v;
    QString error;
    const int n = v.addLiquidacion(1, 2, QDate(2024, 1, 2), {{123, ML("10"), "4"}, {1234, ML("20"), "4"}, {7, ML("30"), "4"}}, &error);
    ASSERT_EQ(n, 1);
    QList<tarjetas::DebitoCobranza> filas;
    bd::RS rs = v.leoVenT("VenT_NroLiq = 1");
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        filas << tarjetas::DebitoCobranza{rs->campo("VenT_Id").entero(), rs->campo("VenT_Cliente").entero(),
                                          rs->campo("VenT_Importe").moneda(), rs->campo("VenT_Empresa").entero(),
                                          rs->campo("VenT_Cliente").entero() != 7};
    filas[1].Cod += 90000;   // the 9 form of a debit added in the window
    clsPagos p;
    tarjetas::ResultadoCobranza r = tarjetas::GeneroCobranza(filas, QDate(2024, 2, 1), p);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(r.Grabados, 2);
    EXPECT_EQ(pagos("Pag_FPago = 3 AND Pag_Lote = 0 AND Pag_Tipo = 'A'"), 2);
    // the receipt's company is the customer's
    EXPECT_EQ(valor("SELECT Pag_Empresa FROM Pagos WHERE Pag_Cliente = 1234").toInt(), 2);
    EXPECT_EQ(valor("SELECT Pag_Empresa FROM Pagos WHERE Pag_Cliente = 123").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM VenTarjetas v JOIN Pagos p ON p.Pag_Id = v.VenT_PagId").toInt(), 2);

    r = tarjetas::GeneroCobranza(filas, QDate(2024, 2, 1), p);
    EXPECT_TRUE(r.Ok);
    EXPECT_EQ(r.Grabados, 0);
    EXPECT_EQ(r.YaCobrados, 2);
    EXPECT_EQ(pagos(), 2);

    // a refused receipt rolls the whole run back
    sql("UPDATE VenTarjetas SET VenT_PagId = 0");
    sql("DELETE FROM Pagos");
    filas[0].Cobrada = true;
    rehusar("Pagos", "Pag_Cliente", 7);
    r = tarjetas::GeneroCobranza(filas, QDate(2024, 2, 1), p);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.ErrorAlta);
    EXPECT_EQ(pagos(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_PagId > 0").toInt(), 0);
}

TEST_F(LiquidacionesTarjetas, RetornoIncorporadoUnaSolaVez)
{
    const QByteArray contenido = "CAB\r\n" + LineaL("90123", "1000", "00", "4999000011112222") + "\r\n"
                                 + LineaL("01234", "2000", "51") + "\r\n" + LineaL("00099", "500", "00") + "\r\n9\r\n";
    const tarjetas::LecturaRetorno l = tarjetas::LeoRetorno(contenido);
    ASSERT_TRUE(l.ok());
    clsPagos p;
    tarjetas::ResultadoRetorno r = tarjetas::IncorporoRetorno(l, "RD0101.txt", QDate(2024, 2, 1), p);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(r.Registrados, 1);
    EXPECT_EQ(r.Rechazados, 1);
    EXPECT_EQ(r.Inexistentes, QStringList{"99"});
    EXPECT_EQ(r.Log, QStringList{"1234 - Cliente 1234: FONDOS INSUFICIENTES"});
    EXPECT_EQ(pagos("Pag_Cliente = 123 AND Pag_FPago = 3 AND Pag_Lote = " + QString::number(r.Lote)), 1);
    EXPECT_EQ(valor("SELECT Cli_NroTarjeta FROM Clientes WHERE Cli_Cod = 123").toString(), "4999000011112222");
    EXPECT_EQ(valor("SELECT Cli_Nombre FROM Clientes WHERE Cli_Cod = 123").toString(), "Cliente 123");

    // the same content under another name: nothing, and the first booking named
    tarjetas::ResultadoRetorno otra = tarjetas::IncorporoRetorno(tarjetas::LeoRetorno(contenido), "copia.txt", QDate(2024, 2, 2), p);
    EXPECT_FALSE(otra.Ok);
    EXPECT_TRUE(otra.YaIncorporado);
    EXPECT_EQ(otra.LotePrevio, r.Lote);
    EXPECT_TRUE(otra.Error.contains("lote " + QString::number(r.Lote)));
    EXPECT_EQ(pagos(), 1);

    // two workstations at once: one books
    const QByteArray segundo = "CAB2\r\n" + LineaL("00007", "700", "00") + "\r\n";
    auto incorporar = [&] {
        clsPagos pp;
        return tarjetas::IncorporoRetorno(tarjetas::LeoRetorno(segundo), "RD2.txt", QDate(2024, 2, 3), pp).Ok;
    };
    bool oka = false, okb = false;
    std::thread ta([&] { oka = incorporar(); }), tb([&] { okb = incorporar(); });
    ta.join();
    tb.join();
    EXPECT_NE(oka, okb);
    EXPECT_EQ(pagos("Pag_Cliente = 7"), 1);

    // a refused receipt books nothing at all, the card numbers included
    rehusar("Pagos", "Pag_Cliente", 12345);
    const QByteArray tercero = "C\r\n" + LineaL("00007", "1", "00", "4111000000000001") + "\r\n" + LineaL("12345", "1", "00") + "\r\n";
    r = tarjetas::IncorporoRetorno(tarjetas::LeoRetorno(tercero), "RD3.txt", QDate(2024, 2, 4), p);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.ErrorAlta);
    EXPECT_EQ(pagos(), 2);
    EXPECT_EQ(valor("SELECT Cli_NroTarjeta FROM Clientes WHERE Cli_Cod = 7").toString(), "45407");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TarjetasRetornos").toInt(), 2);
}

TEST_F(LiquidacionesTarjetas, CadaDebitoSeCobraUnaSolaVezPorCualquierCamino)
{
    clsVenTarjetas v;
    QString error;
    ASSERT_EQ(v.addLiquidacion(1, 1, QDate(2024, 3, 1), {{123, ML("10"), "4"}, {91234, ML("20"), "4"}, {7, ML("30"), "4"}}, &error), 1);
    auto debitoCobrado = [&](int cliente) {
        return valor("SELECT COUNT(*) FROM VenTarjetas v JOIN Pagos p ON p.Pag_Id = v.VenT_PagId WHERE v.VenT_Cliente = "
                     + QString::number(cliente) + " AND p.Pag_FPago = 3").toInt();
    };

    // the return books 123 and the hand debit of 1234 and marks their debits; 7 was rejected
    const QByteArray detalles = LineaL("00123", "1000", "00") + "\r\n" + LineaL("91234", "2000", "00") + "\r\n"
                                + LineaL("00007", "3000", "51") + "\r\n";
    clsPagos p;
    tarjetas::ResultadoRetorno r = tarjetas::IncorporoRetorno(tarjetas::LeoRetorno("0RDVISA 20240305\r\n" + detalles + "9000003\r\n"),
                                                              "RD0305.txt", QDate(2024, 3, 10), p);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(r.Registrados, 2);
    EXPECT_TRUE(r.YaCobrados.isEmpty());
    EXPECT_EQ(debitoCobrado(123), 1);
    EXPECT_EQ(debitoCobrado(91234), 1);
    EXPECT_EQ(debitoCobrado(7), 0);

    EXPECT_EQ(valor("SELECT VenT_Cobrada FROM VenTarjetas WHERE VenT_Cliente = 7").toInt(), 0);

    // "Generar Cobranza" of the whole liquidation, every row ticked, books nothing: two debits
    // are settled and the processor refused 7's
    QList<tarjetas::DebitoCobranza> filas;
    bd::RS rs = v.leoVenT("VenT_NroLiq = 1");
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        filas << tarjetas::DebitoCobranza{rs->campo("VenT_Id").entero(), rs->campo("VenT_Cliente").entero(),
                                          rs->campo("VenT_Importe").moneda(), rs->campo("VenT_Empresa").entero(), true};
    tarjetas::ResultadoCobranza c = tarjetas::GeneroCobranza(filas, QDate(2024, 3, 11), p);
    ASSERT_TRUE(c.Ok) << c.Error.toStdString();
    EXPECT_EQ(c.Grabados, 0);
    EXPECT_EQ(c.YaCobrados, 2);
    EXPECT_EQ(c.Rechazados, 1);
    EXPECT_EQ(pagos("Pag_Cliente = 123"), 1);
    EXPECT_EQ(pagos("Pag_Cliente = 1234"), 1);
    EXPECT_EQ(pagos("Pag_Cliente = 7"), 0);
    EXPECT_EQ(debitoCobrado(7), 0);

    // the same records re-sent under another header and trailer book nothing
    r = tarjetas::IncorporoRetorno(tarjetas::LeoRetorno("0RDVISA 20240306 REENVIO\r\n" + detalles + "9000003 FIN\r\n"),
                                   "RD0306.txt", QDate(2024, 3, 12), p);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.YaIncorporado);
    EXPECT_EQ(pagos(), 2);

    // another return approving 7 after all books the money charged, once, and leaves the
    // rejected debit as it is; a debit never stored (12345) is booked as the processor says
    const QByteArray tarde = LineaL("00007", "3000", "00") + "\r\n" + LineaL("12345", "500", "00") + "\r\n";
    r = tarjetas::IncorporoRetorno(tarjetas::LeoRetorno("CAB\r\n" + tarde), "RD0312.txt", QDate(2024, 3, 13), p);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(r.Registrados, 2);
    EXPECT_TRUE(r.YaCobrados.isEmpty());
    EXPECT_EQ(pagos("Pag_Cliente = 7"), 1);
    EXPECT_EQ(pagos("Pag_Cliente = 12345"), 1);
    EXPECT_EQ(debitoCobrado(7), 0);
    r = tarjetas::IncorporoRetorno(tarjetas::LeoRetorno("OTRA CABECERA\r\n" + tarde + "9\r\n"), "RD0313.txt", QDate(2024, 3, 14), p);
    EXPECT_TRUE(r.YaIncorporado);
    EXPECT_EQ(pagos(), 4);
}

// An approved record settles the customer's Visa debit of the amount charged, the oldest open
// one first, in any liquidation; a debit whose amount was corrected after its file went out,
// when no debit of the amount charged is stored, is settled at the amount charged.
TEST_F(LiquidacionesTarjetas, RetornoCobraElDebitoDelImporteCobrado)
{
    const QString marzo = bd::Fecha(QDate(2024, 3, 1)), abril = bd::Fecha(QDate(2024, 4, 1));
    // 123 has March's 15,00 still open and April's 16,00; 1234 has two April debits; 12345's
    // April debit went out at 2.500,00 and was corrected to 2.600,00 afterwards; 7 has a
    // Master debit only
    sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, VenT_NroLiq, "
        "VenT_NroTarj, VenT_PagId) VALUES "
        "(123, 1, 15, 1, " + marzo + ", 1, 1, '4540123', 0), "
        "(123, 1, 16, 1, " + abril + ", 1, 2, '4540123', 0), "
        "(1234, 1, 30, 1, " + abril + ", 2, 2, '45401234', 0), "
        "(1234, 1, 1250000.50, 1, " + abril + ", 2, 2, '45401234', 0), "
        "(12345, 1, 2600, 1, " + abril + ", 1, 2, '454012345', 0), "
        "(7, 2, 50, 1, " + abril + ", 1, 3, '5540007', 0)");
    const QByteArray retorno = "CAB\r\n" + LineaL("00123", "1500", "00") + "\r\n" + LineaL("91234", "125000050", "00") + "\r\n"
                               + LineaL("01234", "3000", "00") + "\r\n" + LineaL("12345", "250000", "00") + "\r\n"
                               + LineaL("00007", "5000", "00") + "\r\n";
    clsPagos p;
    const tarjetas::ResultadoRetorno r = tarjetas::IncorporoRetorno(tarjetas::LeoRetorno(retorno), "RD0415.txt", QDate(2024, 4, 15), p);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(r.Registrados, 5);
    EXPECT_TRUE(r.YaCobrados.isEmpty());
    auto cobradoPor = [&](const QString& debito) {
        return valor("SELECT COUNT(*) FROM VenTarjetas v JOIN Pagos p ON p.Pag_Id = v.VenT_PagId WHERE " + debito).toInt();
    };
    EXPECT_EQ(cobradoPor("v.VenT_Cliente = 123 AND v.VenT_NroLiq = 1 AND p.Pag_Importe = 15"), 1);
    EXPECT_EQ(cobradoPor("v.VenT_Cliente = 123 AND v.VenT_NroLiq = 2"), 0);
    // each of 1234's debits by the amount charged
    EXPECT_EQ(cobradoPor("v.VenT_Cliente = 1234 AND p.Pag_Importe = v.VenT_Importe"), 2);
    EXPECT_EQ(cobradoPor("v.VenT_Cliente = 12345 AND p.Pag_Importe = 2500"), 1);
    // 7's record is booked; a Visa return settles no Master debit
    EXPECT_EQ(pagos("Pag_Cliente = 7"), 1);
    EXPECT_EQ(cobradoPor("v.VenT_Cliente = 7"), 0);

    // "Generar Cobranza" of April's liquidation books 123's 16,00 only
    QList<tarjetas::DebitoCobranza> filas;
    clsVenTarjetas v;
    bd::RS rs = v.leoVenT("VenT_NroLiq = 2");
    ASSERT_TRUE(rs);
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        filas << tarjetas::DebitoCobranza{rs->campo("VenT_Id").entero(), rs->campo("VenT_Cliente").entero(),
                                          rs->campo("VenT_Importe").moneda(), rs->campo("VenT_Empresa").entero(), true};
    const tarjetas::ResultadoCobranza c = tarjetas::GeneroCobranza(filas, QDate(2024, 4, 20), p);
    ASSERT_TRUE(c.Ok) << c.Error.toStdString();
    EXPECT_EQ(c.Grabados, 1);
    EXPECT_EQ(c.YaCobrados, 3);
    EXPECT_EQ(pagos(), 6);
    EXPECT_EQ(cobradoPor("v.VenT_Cliente = 123 AND v.VenT_NroLiq = 2 AND p.Pag_Importe = 16"), 1);
}

// Two liquidations open for one customer (1 December: 100,00; 15 December: 50,00): in every
// order of the processor's return and "Generar Cobranza" of each liquidation, each debit is
// booked once, at its own amount.
TEST_F(LiquidacionesTarjetas, RetornoYCobranzaEnCualquierOrden)
{
    struct Caso {
        const char* orden;        // R100, R50: a return approving that amount; G1, G2: "Generar Cobranza" of that liquidation
        QStringList pasos;
        QList<qint64> grabado;    // what each step booked, in cents summed
        QStringList yaCobrado;    // what each step reported as settled before
    };
    const QList<Caso> casos{
        {"return first", {"R100", "G1", "G2"}, {10000, 0, 5000}, {"0", "1", "0"}},
        {"return between", {"G1", "R100", "G2"}, {10000, 0, 5000}, {"0", "1", "0"}},
        {"the later liquidation first", {"G2", "R100", "G1"}, {5000, 10000, 0}, {"0", "0", "1"}},
        {"return last", {"G1", "G2", "R100"}, {10000, 5000, 0}, {"0", "0", "1"}},
        {"late return of the later one", {"R50", "G1", "G2"}, {5000, 10000, 0}, {"0", "0", "1"}},
        {"both in one return", {"R150", "G2", "G1"}, {15000, 0, 0}, {"0", "1", "1"}},
    };
    auto cobrado = [&] { return Moneda::desdeVariant(valor("SELECT COALESCE(SUM(Pag_Importe), 0) FROM Pagos")); };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.orden);
        for (const char* t : {"Pagos", "VenTarjetas", "TarjetasRetornos", "TarjetasRetornosRegistros"}) sql(QString("DELETE FROM ") + t);
        sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, VenT_NroLiq, "
            "VenT_NroTarj, VenT_PagId) VALUES "
            "(123, 1, 100, 1, " + bd::Fecha(QDate(2024, 12, 1)) + ", 1, 1, '4540123', 0), "
            "(123, 1, 50, 1, " + bd::Fecha(QDate(2024, 12, 15)) + ", 1, 2, '4540123', 0)");
        for (int i = 0; i < k.pasos.size(); ++i) {
            const QString paso = k.pasos[i];
            const Moneda antes = cobrado();
            int yaCobrados = -1;
            clsPagos p;
            if (paso.startsWith('R')) {
                QByteArray detalles;
                if (paso != "R50") detalles += LineaL("00123", "10000", "00") + "\r\n";
                if (paso != "R100") detalles += LineaL("00123", "5000", "00") + "\r\n";
                const tarjetas::ResultadoRetorno r =
                    tarjetas::IncorporoRetorno(tarjetas::LeoRetorno("0RDVISA " + paso.toLatin1() + "\r\n" + detalles), paso, QDate(2024, 12, 20), p);
                ASSERT_TRUE(r.Ok) << paso.toStdString() << ": " << r.Error.toStdString();
                yaCobrados = int(r.YaCobrados.size());
            } else {
                // the grid as a search by that liquidation's number shows it right before the command
                clsVenTarjetas v;
                QList<tarjetas::DebitoCobranza> filas;
                bd::RS rs = v.leoVenT("VenT_NroLiq = ?", {bd::pEntero("VenT_NroLiq", paso.mid(1).toInt())});
                ASSERT_TRUE(rs);
                for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
                    filas << tarjetas::DebitoCobranza{rs->campo("VenT_Id").entero(), rs->campo("VenT_Cliente").entero(),
                                                      rs->campo("VenT_Importe").moneda(), rs->campo("VenT_Empresa").entero(), true};
                const tarjetas::ResultadoCobranza c = tarjetas::GeneroCobranza(filas, QDate(2024, 12, 21), p);
                ASSERT_TRUE(c.Ok) << paso.toStdString() << ": " << c.Error.toStdString();
                yaCobrados = c.YaCobrados;
            }
            const Moneda grabado = cobrado() - antes;
            EXPECT_EQ(grabado, Moneda::desdeCentavos(k.grabado[i])) << paso.toStdString() << ": " << grabado.formato().toStdString();
            EXPECT_EQ(QString::number(yaCobrados), k.yaCobrado[i]) << paso.toStdString();
        }
        // 150,00 in two receipts, each the one of its own debit
        EXPECT_EQ(pagos("Pag_Cliente = 123"), 2);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM VenTarjetas v JOIN Pagos p ON p.Pag_Id = v.VenT_PagId AND p.Pag_Importe = v.VenT_Importe")
                      .toInt(), 2);
    }
}

// A return booked late, an old rejected debit, and a rejection: what the processor charged is
// booked, once; what it refused is not.
TEST_F(LiquidacionesTarjetas, RetornoTardioYDebitosRechazados)
{
    auto debito = [&](int cliente, const char* importe, const QDate& dia, int liq, int cobrada, int pagId = 0) {
        sql(QString("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, "
                    "VenT_NroLiq, VenT_NroTarj, VenT_PagId) VALUES (%1, 1, %2, %3, %4, 1, %5, '4540', %6)")
                .arg(cliente).arg(importe).arg(cobrada).arg(bd::Fecha(dia)).arg(liq).arg(pagId));
        return valor("SELECT MAX(VenT_Id) FROM VenTarjetas").toInt();
    };
    auto filasDe = [&](int liq) {
        QList<tarjetas::DebitoCobranza> filas;
        clsVenTarjetas v;
        bd::RS rs = v.leoVenT("VenT_NroLiq = ?", {bd::pEntero("VenT_NroLiq", liq)});
        for (rs->MoveFirst(); rs && !rs->Eof(); rs->MoveNext())
            filas << tarjetas::DebitoCobranza{rs->campo("VenT_Id").entero(), rs->campo("VenT_Cliente").entero(),
                                              rs->campo("VenT_Importe").moneda(), rs->campo("VenT_Empresa").entero(),
                                              rs->campo("VenT_Cobrada").entero() != 0};
        return filas;
    };
    auto suma = [&](const QString& donde) { return Moneda::desdeVariant(valor("SELECT COALESCE(SUM(Pag_Importe), 0) FROM Pagos WHERE " + donde)); };
    // 123: November's 15.000,00 and December's 15.500,00; 7: October's 80,00 rejected, November's
    // 85,50 settled by "Generar Cobranza" already; 1234: December's 1.320,75 and 640,10
    const int nov123 = debito(123, "15000", QDate(2024, 11, 1), 11, 1), dic123 = debito(123, "15500", QDate(2024, 12, 1), 12, 1);
    const int oct7 = debito(7, "80", QDate(2024, 10, 1), 10, 0);
    sql("INSERT INTO Pagos (Pag_Cliente, Pag_Importe, Pag_FPago, Pag_Fecha, Pag_FechaPago, Pag_Tipo, Pag_Empresa, Pag_Lote) VALUES "
        "(7, 85.50, 3, " + bd::Fecha(QDate(2024, 11, 20)) + ", " + bd::Fecha(QDate(2024, 11, 20)) + ", 'A', 1, 0)");
    const int nov7 = debito(7, "85.50", QDate(2024, 11, 1), 11, 1, valor("SELECT MAX(Pag_Id) FROM Pagos").toInt());
    debito(1234, "1320.75", QDate(2024, 12, 1), 12, 1);
    const int dic1234b = debito(1234, "640.10", QDate(2024, 12, 1), 12, 1);
    const QList<tarjetas::DebitoCobranza> diciembre = filasDe(12);

    // November's return, booked after December's presentation; 1234's 640,10 refused
    clsPagos p;
    const QByteArray retorno = "CAB\r\n" + LineaL("00123", "1500000", "00") + "\r\n" + LineaL("00007", "8550", "00") + "\r\n"
                               + LineaL("01234", "64010", "05", "0000000000000000", "TARJETA VENCIDA") + "\r\n";
    const tarjetas::ResultadoRetorno r = tarjetas::IncorporoRetorno(tarjetas::LeoRetorno(retorno), "RD1120.txt", QDate(2024, 12, 5), p);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(r.Registrados, 1);
    EXPECT_EQ(r.Rechazados, 1);
    EXPECT_EQ(r.YaCobrados, QStringList{"7"});
    EXPECT_GT(valor("SELECT VenT_PagId FROM VenTarjetas WHERE VenT_Id = " + QString::number(nov123)).toInt(), 0);
    EXPECT_EQ(valor("SELECT VenT_PagId FROM VenTarjetas WHERE VenT_Id = " + QString::number(dic123)).toInt(), 0);
    // the rejected October debit stays as it was; November's keeps its receipt
    EXPECT_EQ(valor("SELECT VenT_PagId FROM VenTarjetas WHERE VenT_Id = " + QString::number(oct7)).toInt(), 0);
    EXPECT_EQ(pagos("Pag_Cliente = 7"), 1);
    EXPECT_GT(valor("SELECT VenT_PagId FROM VenTarjetas WHERE VenT_Id = " + QString::number(nov7)).toInt(), 0);
    EXPECT_EQ(valor("SELECT VenT_Cobrada FROM VenTarjetas WHERE VenT_Id = " + QString::number(dic1234b)).toInt(), 0);

    // December's "Generar Cobranza" from the grid read before the return: 123's 15.500,00 and
    // 1234's 1.320,75; the refused 640,10 is left out and told
    const tarjetas::ResultadoCobranza c = tarjetas::GeneroCobranza(diciembre, QDate(2024, 12, 20), p);
    ASSERT_TRUE(c.Ok) << c.Error.toStdString();
    EXPECT_EQ(c.Grabados, 2);
    EXPECT_EQ(c.Rechazados, 1);
    EXPECT_EQ(suma("Pag_Cliente = 123"), ML("30500"));
    EXPECT_EQ(suma("Pag_Cliente = 1234"), ML("1320.75"));
    EXPECT_EQ(suma("Pag_Cliente = 7"), ML("85.50"));
}

// The debit a return settles, among the customer's: of the amount charged, the oldest open one
// the processor did not reject; a rejected debit is never settled, not even when it alone
// carries that amount (the receipt is booked all the same: the processor charged it).
TEST_F(LiquidacionesTarjetas, ElRetornoSaldaElDebitoMasViejoNoRechazado)
{
    struct Debito { int mes; const char* importe; int cobrada; };
    struct Caso { const char* que; QList<Debito> debitos; int saldado; };   // the month of the debit settled; 0: none
    const QList<Caso> casos{
        {"two open debits of the amount", {{11, "1320.75", 1}, {12, "1320.75", 1}}, 11},
        {"two open debits, the newer stored first", {{12, "1320.75", 1}, {11, "1320.75", 1}}, 11},
        {"an older rejected debit of the amount", {{10, "1320.75", 0}, {11, "1320.75", 1}}, 11},
        {"only a rejected debit of the amount", {{10, "1320.75", 0}}, 0},
        {"a rejected debit of the amount and an open one of another", {{10, "1320.75", 0}, {11, "1400", 1}}, 0},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.que);
        for (const char* t : {"Pagos", "VenTarjetas", "TarjetasRetornos", "TarjetasRetornosRegistros"}) sql(QString("DELETE FROM ") + t);
        for (const Debito& d : k.debitos)
            sql(QString("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, "
                        "VenT_NroLiq, VenT_NroTarj, VenT_PagId) VALUES (123, 1, %1, %2, %3, 1, %4, '4540123', 0)")
                    .arg(d.importe).arg(d.cobrada).arg(bd::Fecha(QDate(2024, d.mes, 1))).arg(d.mes));
        clsPagos p;
        const tarjetas::ResultadoRetorno r = tarjetas::IncorporoRetorno(
            tarjetas::LeoRetorno("CAB\r\n" + LineaL("00123", "132075", "00") + "\r\n"), "RD1220.txt", QDate(2024, 12, 20), p);
        ASSERT_TRUE(r.Ok) << r.Error.toStdString();
        EXPECT_EQ(r.Registrados, 1);
        EXPECT_TRUE(r.YaCobrados.isEmpty());
        ASSERT_EQ(pagos("Pag_Cliente = 123"), 1);
        EXPECT_EQ(Moneda::desdeVariant(valor("SELECT Pag_Importe FROM Pagos")), ML("1320.75"));
        const int recibo = valor("SELECT Pag_Id FROM Pagos").toInt();
        for (const Debito& d : k.debitos) {
            const QString este = "FROM VenTarjetas WHERE VenT_NroLiq = " + QString::number(d.mes);
            EXPECT_EQ(valor("SELECT VenT_PagId " + este).toInt(), d.mes == k.saldado ? recibo : 0) << d.mes;
            EXPECT_EQ(valor("SELECT VenT_Cobrada " + este).toInt(), d.cobrada) << d.mes;
        }
        // a receipt that settles no debit is kept by the return's record
        EXPECT_EQ(valor("SELECT COUNT(*) FROM TarjetasRetornosRegistros WHERE TRR_PagId = " + QString::number(recibo)).toInt(),
                  k.saldado ? 0 : 1);
    }
}

// A late return answers its own month: 123's November 1.210,55, settled by "Generar Cobranza",
// is reported and December's debit of the same amount stays open for December's return, which
// refuses it. A refusal of a debit a receipt settled (by "Generar Cobranza" or by an earlier
// return) is reported and the receipt kept for the office to undo.
TEST_F(LiquidacionesTarjetas, RetornoTardioContestaSuPropioMes)
{
    auto debito = [&](int cliente, const char* importe, const QDate& dia, int liq) {
        sql(QString("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, "
                    "VenT_NroLiq, VenT_NroTarj, VenT_PagId) VALUES (%1, 1, %2, 1, %3, 1, %4, '4540', 0)")
                .arg(cliente).arg(importe).arg(bd::Fecha(dia)).arg(liq));
        return valor("SELECT MAX(VenT_Id) FROM VenTarjetas").toInt();
    };
    auto generar = [&](int liq, const QDate& dia) {
        QList<tarjetas::DebitoCobranza> filas;
        clsVenTarjetas v;
        bd::RS rs = v.leoVenT("VenT_NroLiq = ?", {bd::pEntero("VenT_NroLiq", liq)});
        for (rs->MoveFirst(); rs && !rs->Eof(); rs->MoveNext())
            filas << tarjetas::DebitoCobranza{rs->campo("VenT_Id").entero(), rs->campo("VenT_Cliente").entero(),
                                              rs->campo("VenT_Importe").moneda(), rs->campo("VenT_Empresa").entero(), true};
        clsPagos p;
        return tarjetas::GeneroCobranza(filas, dia, p);
    };
    auto suma = [&](int cliente) {
        return Moneda::desdeVariant(valor("SELECT COALESCE(SUM(Pag_Importe), 0) FROM Pagos WHERE Pag_Cliente = " + QString::number(cliente)));
    };
    const int nov123 = debito(123, "1210.55", QDate(2024, 11, 1), 11);
    const tarjetas::ResultadoCobranza gNov = generar(11, QDate(2024, 11, 25));
    ASSERT_TRUE(gNov.Ok) << gNov.Error.toStdString();
    ASSERT_EQ(gNov.Grabados, 1);
    const int dic123 = debito(123, "1210.55", QDate(2024, 12, 1), 12);
    const int dic1234 = debito(1234, "640.10", QDate(2024, 12, 1), 12);
    const int dic7 = debito(7, "85.50", QDate(2024, 12, 1), 12);
    // December's "Generar Cobranza" settles 1234 alone (the grid as it would be with the others unticked)
    {
        clsPagos p;
        const tarjetas::ResultadoCobranza g = tarjetas::GeneroCobranza({{dic1234, 1234, ML("640.10"), 1, true}}, QDate(2024, 12, 10), p);
        ASSERT_TRUE(g.Ok) << g.Error.toStdString();
        ASSERT_EQ(g.Grabados, 1);
    }

    // November's return arrives late: 123 approved (settled already), 7's 85,50 approved
    clsPagos p;
    tarjetas::ResultadoRetorno r = tarjetas::IncorporoRetorno(
        tarjetas::LeoRetorno("CAB\r\n" + LineaL("00123", "121055", "00") + "\r\n" + LineaL("00007", "8550", "00") + "\r\n"), "RD1120.txt",
        QDate(2024, 12, 12), p);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(r.Registrados, 1);
    EXPECT_EQ(r.YaCobrados, QStringList{"123"});
    EXPECT_EQ(suma(123), ML("1210.55"));
    EXPECT_EQ(valor("SELECT VenT_PagId FROM VenTarjetas WHERE VenT_Id = " + QString::number(dic123)).toInt(), 0);
    EXPECT_GT(valor("SELECT VenT_PagId FROM VenTarjetas WHERE VenT_Id = " + QString::number(dic7)).toInt(), 0);

    // December's return refuses 123's, 1234's and 7's charges
    r = tarjetas::IncorporoRetorno(tarjetas::LeoRetorno("CAB\r\n" + LineaL("00123", "121055", "51", "0000000000000000", "FONDOS INSUFICIENTES")
                                                        + "\r\n" + LineaL("01234", "64010", "05", "0000000000000000", "TARJETA VENCIDA")
                                                        + "\r\n" + LineaL("00007", "8550", "05", "0000000000000000", "TARJETA VENCIDA")
                                                        + "\r\n"),
                                   "RD1220.txt", QDate(2024, 12, 22), p);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(r.Registrados, 0);
    EXPECT_EQ(r.Rechazados, 3);
    EXPECT_EQ(r.RechazadosCobrados, (QStringList{QString::fromUtf8("1234 - Cliente 1234: $ 640,10 (TARJETA VENCIDA)"),
                                                 QString::fromUtf8("7 - Cliente 7: $ 85,50 (TARJETA VENCIDA)")}));
    // one receipt for 123's one charge; December's debit is refused and open
    EXPECT_EQ(suma(123), ML("1210.55"));
    EXPECT_EQ(pagos("Pag_Cliente = 123"), 1);
    EXPECT_EQ(valor("SELECT VenT_Cobrada FROM VenTarjetas WHERE VenT_Id = " + QString::number(dic123)).toInt(), 0);
    EXPECT_EQ(valor("SELECT VenT_PagId FROM VenTarjetas WHERE VenT_Id = " + QString::number(dic123)).toInt(), 0);
    EXPECT_GT(valor("SELECT VenT_PagId FROM VenTarjetas WHERE VenT_Id = " + QString::number(nov123)).toInt(), 0);
    // the receipts the office must undo are still there, as are their debits' marks
    EXPECT_EQ(suma(1234), ML("640.10"));
    EXPECT_EQ(suma(7), ML("85.50"));
    EXPECT_EQ(valor("SELECT VenT_Cobrada FROM VenTarjetas WHERE VenT_Id = " + QString::number(dic1234)).toInt(), 1);
}

// "Generar Cobranza" books what is stored when it runs: a debit another workstation marked
// rejected or corrected after the grid was read is left out or booked at the stored amount,
// and counted for the user.
TEST_F(LiquidacionesTarjetas, CobranzaConLoGuardadoAlCorrer)
{
    clsVenTarjetas v;
    QString error;
    ASSERT_EQ(v.addLiquidacion(1, 1, QDate(2024, 12, 2),
                               {{123, ML("100"), "4"}, {1234, ML("1250000.50"), "4"}, {7, ML("50"), "4"}, {12345, ML("-20.30"), "4"}},
                               &error), 1) << error.toStdString();
    QList<tarjetas::DebitoCobranza> filas;
    bd::RS rs = v.leoVenT("VenT_NroLiq = 1");
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        filas << tarjetas::DebitoCobranza{rs->campo("VenT_Id").entero(), rs->campo("VenT_Cliente").entero(),
                                          rs->campo("VenT_Importe").moneda(), rs->campo("VenT_Empresa").entero(), true};
    // meanwhile, at another workstation: 123 corrected to 120,00, 7 marked rejected, 12345's
    // discount corrected to -25,00
    sql("UPDATE VenTarjetas SET VenT_Importe = 120 WHERE VenT_Cliente = 123");
    sql("UPDATE VenTarjetas SET VenT_Cobrada = 0 WHERE VenT_Cliente = 7");
    sql("UPDATE VenTarjetas SET VenT_Importe = -25 WHERE VenT_Cliente = 12345");
    clsPagos p;
    const tarjetas::ResultadoCobranza c = tarjetas::GeneroCobranza(filas, QDate(2024, 12, 20), p);
    ASSERT_TRUE(c.Ok) << c.Error.toStdString();
    EXPECT_EQ(c.Grabados, 3);
    EXPECT_EQ(c.Rechazados, 1);
    EXPECT_EQ(c.Corregidos, 2);
    EXPECT_EQ(Moneda::desdeVariant(valor("SELECT Pag_Importe FROM Pagos WHERE Pag_Cliente = 123")), ML("120"));
    EXPECT_EQ(Moneda::desdeVariant(valor("SELECT Pag_Importe FROM Pagos WHERE Pag_Cliente = 1234")), ML("1250000.50"));
    EXPECT_EQ(Moneda::desdeVariant(valor("SELECT Pag_Importe FROM Pagos WHERE Pag_Cliente = 12345")), ML("-25"));
    EXPECT_EQ(pagos("Pag_Cliente = 7"), 0);
}

// The return and "Generar Cobranza" of the same corrected debit at once: one receipt.
TEST_F(LiquidacionesTarjetas, RetornoYCobranzaALaVezCobranUnaVez)
{
    sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, VenT_NroLiq, "
        "VenT_NroTarj, VenT_PagId) VALUES (123, 1, 16, 1, " + bd::Fecha(QDate(2024, 4, 1)) + ", 1, 1, '4540123', 0)");
    const int id = valor("SELECT VenT_Id FROM VenTarjetas").toInt();
    const QByteArray retorno = "CAB\r\n" + LineaL("00123", "1500", "00") + "\r\n";
    tarjetas::ResultadoRetorno rr;
    tarjetas::ResultadoCobranza rc;
    std::thread ta([&] {
        clsPagos pp;
        rr = tarjetas::IncorporoRetorno(tarjetas::LeoRetorno(retorno), "RD0415.txt", QDate(2024, 4, 15), pp);
    });
    std::thread tb([&] {
        clsPagos pp;
        rc = tarjetas::GeneroCobranza({{id, 123, ML("16"), 1, true}}, QDate(2024, 4, 15), pp);
    });
    ta.join();
    tb.join();
    EXPECT_TRUE(rr.Ok) << rr.Error.toStdString();
    EXPECT_TRUE(rc.Ok) << rc.Error.toStdString();
    EXPECT_EQ(pagos("Pag_Cliente = 123"), 1);
    EXPECT_EQ(rr.Registrados + rc.Grabados, 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM VenTarjetas v JOIN Pagos p ON p.Pag_Id = v.VenT_PagId").toInt(), 1);
}

// A receipt refused because its customer was deleted names the customer and says so; nothing
// of the run is stored.
TEST_F(LiquidacionesTarjetas, ClienteBorradoSeNombra)
{
    sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, VenT_NroLiq, "
        "VenT_NroTarj, VenT_PagId) VALUES (123, 1, 1320.75, 1, " + bd::Fecha(QDate(2024, 12, 1)) + ", 1, 1, '4540123', 0), "
        "(7, 1, 640.10, 1, " + bd::Fecha(QDate(2024, 12, 1)) + ", 1, 1, '45407', 0)");
    QList<tarjetas::DebitoCobranza> filas;
    clsVenTarjetas v;
    bd::RS rs = v.leoVenT("VenT_NroLiq = 1");
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        filas << tarjetas::DebitoCobranza{rs->campo("VenT_Id").entero(), rs->campo("VenT_Cliente").entero(),
                                          rs->campo("VenT_Importe").moneda(), rs->campo("VenT_Empresa").entero(), true};
    // deleted at another workstation after the grid was read
    sql("DELETE FROM Clientes WHERE Cli_Cod = 7");
    sql("INSERT INTO Bajas (Baja_Tabla, Baja_Codigo, Baja_Nombre) VALUES ('Clientes', 7, 'Librería Del Sur SA')");
    clsPagos p;
    const tarjetas::ResultadoCobranza c = tarjetas::GeneroCobranza(filas, QDate(2024, 12, 20), p);
    EXPECT_FALSE(c.Ok);
    EXPECT_TRUE(c.ErrorAlta);
    EXPECT_EQ(c.Error, QString::fromUtf8("El cliente 7 (Librería Del Sur SA) ya no existe: se dio de baja."));
    EXPECT_EQ(pagos(), 0);

    // the return: the customer's delete, begun at another workstation, ends after the return
    // found the customer and before its receipt is stored
    if (!prueba::usaPostgres()) return;   // SQLite's writers queue for one write lock: no delete comes in between
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Empresa) VALUES (4512, 'Estudio Ríos', 1)");
    const QByteArray retorno = "CAB\r\n" + LineaL("00123", "132075", "00") + "\r\n" + LineaL("04512", "250000", "00") + "\r\n";
    bd::Conexion otro(CadenaConexion);
    ASSERT_TRUE(otro.abrir() && otro.iniciarTransaccion());
    const int pidOtro = otro.valor("SELECT pg_backend_pid()").toInt();
    ASSERT_TRUE(otro.ejecutar("DELETE FROM Clientes WHERE Cli_Cod = 4512"));
    ASSERT_TRUE(otro.ejecutar("INSERT INTO Bajas (Baja_Tabla, Baja_Codigo, Baja_Nombre) VALUES ('Clientes', 4512, 'Estudio Ríos')"));
    std::future<tarjetas::ResultadoRetorno> fut = std::async(std::launch::async, [&] {
        clsPagos pp;
        return tarjetas::IncorporoRetorno(tarjetas::LeoRetorno(retorno), "RD1220.txt", QDate(2024, 12, 20), pp);
    });
    // the delete is held until the return waits for it (or ends without waiting)
    bool espero = false;
    prueba::Esperar([&] {
        espero = valor("SELECT COUNT(*) FROM pg_locks WHERE NOT granted AND " + QString::number(pidOtro)
                       + " = ANY(pg_blocking_pids(pid))").toInt() > 0;
        return espero || fut.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }, prueba::SinPlazo);
    EXPECT_TRUE(espero) << "the return never waited for the other workstation's delete";
    ASSERT_TRUE(otro.confirmar([] { return bd::sinClave(); }));
    const tarjetas::ResultadoRetorno r = fut.get();
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.ErrorAlta);
    EXPECT_EQ(r.Error, QString::fromUtf8("El cliente 4512 (Estudio Ríos) ya no existe: se dio de baja."));
    EXPECT_EQ(pagos(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TarjetasRetornos").toInt(), 0);
}

// Another writer takes the same rows in the other order: the server cancels the settlement to
// end the deadlock, and the settlement runs again and stores, once.
TEST_F(LiquidacionesTarjetas, InterbloqueoRealSeCorreDeNuevo)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "SQLite cancels no transaction: its writers queue for one lock";
    for (const char* quien : {"retorno", "cobranza"}) {
        SCOPED_TRACE(quien);
        for (const char* t : {"Pagos", "VenTarjetas", "TarjetasRetornos", "TarjetasRetornosRegistros"}) sql(QString("DELETE FROM ") + t);
        sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, VenT_NroLiq, "
            "VenT_NroTarj, VenT_PagId) VALUES (123, 1, 1250000.50, 1, " + bd::Fecha(QDate(2024, 12, 1)) + ", 1, 1, '4540123', 0)");
        const int id = valor("SELECT VenT_Id FROM VenTarjetas").toInt();
        // the other writer holds the debit and will want the customer's row for itself; it is
        // never the one the server cancels
        bd::Conexion otro(CadenaConexion);
        ASSERT_TRUE(otro.abrir());
        ASSERT_TRUE(otro.iniciarTransaccion());
        ASSERT_TRUE(otro.ejecutar("SET LOCAL deadlock_timeout = '10min'"));
        ASSERT_TRUE(otro.ejecutar("UPDATE VenTarjetas SET VenT_NroTarj = '4540123' WHERE VenT_Id = " + QString::number(id)));
        auto liquidar = [&]() -> QString {
            clsPagos p;
            if (QString(quien) == "retorno") {
                const tarjetas::ResultadoRetorno r = tarjetas::IncorporoRetorno(
                    tarjetas::LeoRetorno("CAB\r\n" + LineaL("00123", "125000050", "00") + "\r\n"), "RD1220.txt", QDate(2024, 12, 20), p);
                return r.Ok ? QString() : r.Error;
            }
            const tarjetas::ResultadoCobranza c =
                tarjetas::GeneroCobranza({{id, 123, ML("1250000.50"), 1, true}}, QDate(2024, 12, 20), p);
            return c.Ok ? QString() : c.Error;
        };
        std::future<QString> fut = std::async(std::launch::async, liquidar);
        const int pidOtro = otro.valor("SELECT pg_backend_pid()").toInt();
        bool esperando = false;
        prueba::Esperar([&] {
            esperando = valor("SELECT COUNT(*) FROM pg_locks WHERE NOT granted AND " + QString::number(pidOtro)
                              + " = ANY(pg_blocking_pids(pid))").toInt() > 0;
            return esperando || fut.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        }, prueba::SinPlazo);
        // the settlement holds the customer's row and waits for the debit
        ASSERT_TRUE(esperando);
        // the customer's row is granted only once the server cancelled the settlement's run
        EXPECT_TRUE(otro.ejecutar("SELECT Cli_Cod FROM Clientes WHERE Cli_Cod = 123 FOR UPDATE")) << otro.error().descripcion.toStdString();
        EXPECT_TRUE(otro.confirmar([] { return bd::sinClave(); }));
        EXPECT_EQ(fut.get(), QString());
        EXPECT_EQ(pagos("Pag_Cliente = 123 AND Pag_Importe = 1250000.50"), 1);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM VenTarjetas v JOIN Pagos p ON p.Pag_Id = v.VenT_PagId").toInt(), 1);
    }
}

TEST_F(LiquidacionesTarjetas, IdaYVueltaPorElProcesador)
{
    // a presentation file goes to the processor stand-in; its return books the approved rows
    // and logs the rejected one
    config::escribir("ParametrosEmpresa/NroComercioVisa1", "0012345678");
    // written by hand from the 100-character layout: 10,00 to 123, 20,50 to 1234 (its 9 form),
    // 30,00 to 7
    const auto b = [](int n) { return QByteArray(n, ' '); };
    const QByteArray presentacion =
        "0DEBLIQC 0012345678900000" + b(4) + "20240502" "0603" "0" + b(57) + "*\r\n"
        "1" "4111111111111111" + b(3) + "00000001" "20240502" "0005" "000000000001000" "000000000000123" + b(29) + "*\r\n"
        "1" "4222222222222222" + b(3) + "00000002" "20240502" "0005" "000000000002050" "000000000091234" + b(29) + "*\r\n"
        "1" "4333333333333333" + b(3) + "00000003" "20240502" "0005" "000000000003000" "000000000000007" + b(29) + "*\r\n"
        "9DEBLIQC 0012345678900000" + b(4) + "20240502" "0603" "0000003" "000000000006050" + b(36) + "*\r\n";
    const QString pres = carpeta() + "/DEBLIQC.txt", ret = carpeta() + "/RD0502.txt";
    QFile f(pres);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(presentacion);
    f.close();
    QProcess proc;
    proc.start("python3", {QString(QEL_TEST_PEERS) + "/tarjetas_server.py", pres, ret, "--rechazar", "7", "--tarjeta-nueva",
                           "91234=4999111122223333"});
    ASSERT_TRUE(prueba::Terminado(proc));
    ASSERT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().toStdString();
    QFile r(ret);
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    const tarjetas::LecturaRetorno l = tarjetas::LeoRetorno(r.readAll());
    ASSERT_TRUE(l.ok()) << l.Error.toStdString();
    clsPagos p;
    const tarjetas::ResultadoRetorno res = tarjetas::IncorporoRetorno(l, ret, QDate(2024, 5, 20), p);
    ASSERT_TRUE(res.Ok) << res.Error.toStdString();
    EXPECT_EQ(res.Registrados, 2);
    EXPECT_EQ(valor("SELECT SUM(Pag_Importe) FROM Pagos").toString().toDouble(), 30.5);
    EXPECT_EQ(pagos("Pag_Cliente IN (123, 1234)"), 2);
    EXPECT_EQ(res.Log, QStringList{"7 - Cliente 7: FONDOS INSUFICIENTES"});
    EXPECT_EQ(valor("SELECT Cli_NroTarjeta FROM Clientes WHERE Cli_Cod = 1234").toString(), "4999111122223333");
}

TEST_F(LiquidacionesTarjetas, RenumeracionPorFechaEmpresaYTarjeta)
{
    clsVenTarjetas v;
    QString error;
    ASSERT_EQ(v.addLiquidacion(2, 1, QDate(2024, 3, 1), {{7, ML("1"), "5"}}, &error), 1);
    ASSERT_EQ(v.addLiquidacion(1, 1, QDate(2024, 3, 1), {{7, ML("1"), "4"}}, &error), 2);
    ASSERT_EQ(v.addLiquidacion(1, 2, QDate(2024, 2, 1), {{123, ML("1"), "4"}, {7, ML("2"), "4"}}, &error), 3);
    ASSERT_TRUE(v.Renumerar());
    const QString sql = "SELECT VenT_NroLiq FROM VenTarjetas WHERE VenT_Fecha >= %1 AND VenT_Fecha < %2 AND VenT_Empresa = %3 AND VenT_Tarjeta = %4";
    auto liq = [&](const QDate& d, int emp, int tarj) {
        return valor(sql.arg(bd::Fecha(d), bd::Fecha(d.addDays(1))).arg(emp).arg(tarj)).toInt();
    };
    EXPECT_EQ(liq(QDate(2024, 2, 1), 2, 1), 1);
    EXPECT_EQ(liq(QDate(2024, 3, 1), 1, 1), 2);
    EXPECT_EQ(liq(QDate(2024, 3, 1), 1, 2), 3);
}

// Two workstations presenting the same vouchers at the same instant: the second waits for the
// first one's liquidation number, then sees its debits and is refused in words, naming the
// customers and the liquidation. The same customers on another account or date are other
// vouchers.
TEST_F(LiquidacionesTarjetas, LaMismaPresentacionEnDosPuestosSeGuardaUnaVez)
{
    cliente(1501, 1);
    cliente(1502, 1);
    sql(QString::fromUtf8("UPDATE Clientes SET Cli_Nombre = 'González' WHERE Cli_Cod = 1501"));
    sql("UPDATE Clientes SET Cli_Nombre = 'Pereyra' WHERE Cli_Cod = 1502");
    const QString dia = bd::Fecha(QDate(2025, 5, 1));
    prueba::EscrituraRetenida otro([&](bd::Conexion& cn) {
        return cn.ejecutar("UPDATE Numeradores SET Num_Ultimo = Num_Ultimo WHERE Num_Nombre = 'Liquidacion'")
               && cn.ejecutar("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, "
                              "VenT_NroLiq, VenT_NroTarj, VenT_PagId) VALUES (1501, 1, 18150.00, 1, " + dia + ", 1, 1, '45401501', 0), "
                              "(1502, 1, 7260.00, 1, " + dia + ", 1, 1, '45401502', 0)")
               && cn.ejecutar("UPDATE Numeradores SET Num_Ultimo = 1 WHERE Num_Nombre = 'Liquidacion'");
    });
    ASSERT_TRUE(otro.escrita()) << otro.error().toStdString();
    const QList<clsVenTarjetas::Debito> debitos{{1501, ML("18150.00"), "45401501"}, {1502, ML("7260.00"), "45401502"}};
    clsVenTarjetas v;
    QString error;
    EXPECT_EQ(v.addLiquidacion(1, 1, QDate(2025, 5, 1), debitos, &error), 0);
    EXPECT_TRUE(otro.terminar()) << "the presentation did not wait for the other workstation's";
    EXPECT_TRUE(error.contains(QString::fromUtf8("1501 - González (liquidación 1)"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromUtf8("1502 - Pereyra (liquidación 1)"))) << error.toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM VenTarjetas").toInt(), 2);
    EXPECT_EQ(valor("SELECT COUNT(DISTINCT VenT_NroLiq) FROM VenTarjetas").toInt(), 1);

    // one customer already presented refuses the whole presentation
    EXPECT_EQ(v.addLiquidacion(1, 1, QDate(2025, 5, 1), {{7, ML("1250.50"), "4540"}, {1502, ML("7260.00"), "45401502"}}, &error), 0);
    EXPECT_TRUE(error.contains("1502 - Pereyra") && !error.contains("1501")) << error.toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM VenTarjetas").toInt(), 2);

    EXPECT_EQ(v.addLiquidacion(1, 2, QDate(2025, 5, 1), debitos, &error), 2) << error.toStdString();
    EXPECT_EQ(v.addLiquidacion(1, 1, QDate(2025, 6, 1), debitos, &error), 3) << error.toStdString();
}

// Vouchers presented twice before that refusal (liquidations 1 and 2 hold the same debits; one
// file went out): whatever the order of the return and of "Generar Cobranza" on each
// liquidation or on the month, each customer gets one receipt, and the copy is skipped and named.
TEST_F(LiquidacionesTarjetas, DebitosPresentadosDosVecesSeCobranUnaVez)
{
    cliente(1501, 1);
    cliente(1502, 1);
    sql(QString::fromUtf8("UPDATE Clientes SET Cli_Nombre = 'González' WHERE Cli_Cod = 1501"));
    sql("UPDATE Clientes SET Cli_Nombre = 'Pereyra' WHERE Cli_Cod = 1502");
    enum Paso { Retorno, Cobranza1, Cobranza2, CobranzaMes };
    struct Caso { const char* que; QList<Paso> pasos; };
    const QList<Caso> casos{
        {"the return, then Generar Cobranza on 2", {Retorno, Cobranza2}},
        {"Generar Cobranza on 2, then the return", {Cobranza2, Retorno}},
        {"Generar Cobranza on 1, then on 2", {Cobranza1, Cobranza2}},
        {"Generar Cobranza on the month, then the return", {CobranzaMes, Retorno}},
        {"Generar Cobranza on 2, then on the month", {Cobranza2, CobranzaMes}},
    };
    const QStringList copias{QString::fromUtf8("1501 - González: $ 18.150,00 (liquidación 1)"),
                             QString::fromUtf8("1502 - Pereyra: $ 7.260,00 (liquidación 1)")};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.que);
        for (const char* t : {"Pagos", "VenTarjetas", "TarjetasRetornos", "TarjetasRetornosRegistros"}) sql(QString("DELETE FROM ") + t);
        for (int liq : {1, 2})
            sql(QString("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, "
                        "VenT_NroLiq, VenT_NroTarj, VenT_PagId) VALUES (1501, 1, 18150.00, 1, %1, 1, %2, '45401501', 0), "
                        "(1502, 1, 7260.00, 1, %1, 1, %2, '45401502', 0)")
                    .arg(bd::Fecha(QDate(2025, 5, 1))).arg(liq));
        for (int i = 0; i < k.pasos.size(); ++i) {
            const bool primero = i == 0;
            clsPagos p;
            if (k.pasos[i] == Retorno) {
                const tarjetas::ResultadoRetorno r = tarjetas::IncorporoRetorno(
                    tarjetas::LeoRetorno("CAB\r\n" + LineaL("01501", "1815000", "00") + "\r\n" + LineaL("01502", "726000", "00") + "\r\n"),
                    "RD0510.txt", QDate(2025, 5, 10), p);
                ASSERT_TRUE(r.Ok) << r.Error.toStdString();
                EXPECT_EQ(r.Registrados, primero ? 2 : 0);
                EXPECT_EQ(r.YaCobrados, primero ? QStringList() : (QStringList{"1501", "1502"}));
                continue;
            }
            clsVenTarjetas v;
            bd::RS rs = k.pasos[i] == CobranzaMes
                            ? v.leoVenT("VenT_Fecha >= ? AND VenT_Fecha < ?", {bd::pFecha("Desde", QDate(2025, 5, 1).startOfDay()),
                                                                                bd::pFecha("Hasta", QDate(2025, 6, 1).startOfDay())})
                            : v.leoVenT("VenT_NroLiq = ?", {bd::pEntero("VenT_NroLiq", k.pasos[i] == Cobranza1 ? 1 : 2)});
            ASSERT_TRUE(rs);
            QList<tarjetas::DebitoCobranza> filas;
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
                filas << tarjetas::DebitoCobranza{rs->campo("VenT_Id").entero(), rs->campo("VenT_Cliente").entero(),
                                                  rs->campo("VenT_Importe").moneda(), rs->campo("VenT_Empresa").entero(), true};
            const tarjetas::ResultadoCobranza c = tarjetas::GeneroCobranza(filas, QDate(2025, 5, 12), p);
            ASSERT_TRUE(c.Ok) << c.Error.toStdString();
            EXPECT_EQ(c.Grabados, primero ? 2 : 0);
            // a copy under liquidation 1 settled there, or liquidation 1's own debit settled by its copy
            if (k.pasos[i] == Cobranza2 && !primero) EXPECT_EQ(c.EnOtraLiquidacion, copias);
            if (k.pasos[i] == CobranzaMes) EXPECT_EQ(c.EnOtraLiquidacion.size(), 2);
        }
        EXPECT_EQ(pagos("Pag_Cliente = 1501"), 1);
        EXPECT_EQ(pagos("Pag_Cliente = 1502"), 1);
        EXPECT_EQ(Moneda::desdeVariant(valor("SELECT SUM(Pag_Importe) FROM Pagos WHERE Pag_Cliente = 1501")), ML("18150.00"));
        EXPECT_EQ(Moneda::desdeVariant(valor("SELECT SUM(Pag_Importe) FROM Pagos WHERE Pag_Cliente = 1502")), ML("7260.00"));
    }
}

TEST_F(LiquidacionesTarjetas, RechazoDeUnDebitoCobradoEnSuCopiaSeAvisa)
{
    // González presented twice for 01/05/2025 (two liquidations stored before the refusal
    // existed); "Generar Cobranza" on liquidation 2 booked his receipt; the one file sent comes
    // back refused for him and charged for Pereyra
    cliente(1501, 1);
    cliente(1502, 1);
    sql(QString::fromUtf8("UPDATE Clientes SET Cli_Nombre = 'González' WHERE Cli_Cod = 1501"));
    sql("UPDATE Clientes SET Cli_Nombre = 'Pereyra' WHERE Cli_Cod = 1502");
    for (int liq : {1, 2})
        sql(QString("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, "
                    "VenT_NroLiq, VenT_NroTarj, VenT_PagId) VALUES (1501, 1, 18150.00, 1, %1, 1, %2, '45401501', 0), "
                    "(1502, 1, 7260.00, 1, %1, 1, %2, '45401502', 0)")
                .arg(bd::Fecha(QDate(2025, 5, 1))).arg(liq));
    clsPagos p;
    clsVenTarjetas v;
    bd::RS rs = v.leoVenT("VenT_NroLiq = ?", {bd::pEntero("VenT_NroLiq", 2)});
    ASSERT_TRUE(rs);
    QList<tarjetas::DebitoCobranza> filas;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        filas << tarjetas::DebitoCobranza{rs->campo("VenT_Id").entero(), rs->campo("VenT_Cliente").entero(),
                                          rs->campo("VenT_Importe").moneda(), rs->campo("VenT_Empresa").entero(), true};
    const tarjetas::ResultadoCobranza c = tarjetas::GeneroCobranza(filas, QDate(2025, 5, 8), p);
    ASSERT_TRUE(c.Ok) << c.Error.toStdString();
    EXPECT_EQ(c.Grabados, 2);

    const tarjetas::ResultadoRetorno r = tarjetas::IncorporoRetorno(
        tarjetas::LeoRetorno("CAB\r\n" + LineaL("01501", "1815000", "51", "0000000000000000", "TARJETA VENCIDA") + "\r\n"
                             + LineaL("01502", "726000", "00") + "\r\n"),
        "RD0510.txt", QDate(2025, 5, 10), p);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(r.Registrados, 0);
    EXPECT_EQ(r.YaCobrados, QStringList{"1502"});
    // the receipt booked for a charge that was refused is named for the office to undo
    EXPECT_EQ(r.RechazadosCobrados, QStringList{QString::fromUtf8("1501 - González: $ 18.150,00 (TARJETA VENCIDA)")});
    // and no copy of it is left as a refused debit to present again: that charge would book a second receipt
    EXPECT_EQ(valor("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_Cliente = 1501 AND VenT_Cobrada = 0 AND COALESCE(VenT_PagId, 0) = 0").toInt(), 0);
    EXPECT_EQ(pagos("Pag_Cliente = 1501"), 1);
}

// Another workstation stores company 1's vouchers as liquidation 1 (Visa, Velmo, 01/05/2025)
// while this one presents company 2's for the same account and date: it waits for the
// liquidation number, then stores them as liquidation 2. Vouchers of company 1 again, even
// summed with others, are refused, naming the liquidation that holds them.
TEST_F(LiquidacionesTarjetas, OtrosComprobantesEnDosPuestosSonOtraLiquidacion)
{
    cliente(1501, 1);
    cliente(1502, 1);
    sql(QString::fromUtf8("UPDATE Clientes SET Cli_Nombre = 'González Hnos' WHERE Cli_Cod = 1501"));
    sql("UPDATE Clientes SET Cli_Nombre = 'Pereyra SA' WHERE Cli_Cod = 1502");
    const QString dia = bd::Fecha(QDate(2025, 5, 1));
    prueba::EscrituraRetenida otro([&](bd::Conexion& cn) {
        return cn.ejecutar("UPDATE Numeradores SET Num_Ultimo = Num_Ultimo WHERE Num_Nombre = 'Liquidacion'")
               && cn.ejecutar("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, "
                              "VenT_NroLiq, VenT_NroTarj, VenT_PagId, VenT_Empresas) VALUES (1501, 1, 18150.00, 1, " + dia
                              + ", 1, 1, '45401501', 0, '1')")
               && cn.ejecutar("UPDATE Numeradores SET Num_Ultimo = 1 WHERE Num_Nombre = 'Liquidacion'");
    });
    ASSERT_TRUE(otro.escrita()) << otro.error().toStdString();
    clsVenTarjetas v;
    QString error;
    // 7.260,00 + 5.445,00 = 12.705,00
    EXPECT_EQ(v.addLiquidacion(1, 1, QDate(2025, 5, 1), {{1501, ML("7260.00"), "45401501", {2}}, {1502, ML("5445.00"), "45401502", {2}}},
                               &error),
              2)
        << error.toStdString();
    EXPECT_TRUE(otro.terminar()) << "the presentation did not wait for the other workstation's";
    EXPECT_EQ(valor("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_NroLiq = 2").toInt(), 2);
    EXPECT_EQ(Moneda::desdeVariant(valor("SELECT SUM(VenT_Importe) FROM VenTarjetas WHERE VenT_NroLiq = 2")).formatoMoneda(), "$ 12.705,00");

    struct Caso { const char* que; QList<clsVenTarjetas::Debito> debitos; QStringList nombrados; };
    const QList<Caso> casos{
        {"companies 1 and 2: 18.150,00 + 7.260,00 = 25.410,00", {{1501, ML("25410.00"), "45401501", {1, 2}}},
         {QString::fromUtf8("1501 - González Hnos (liquidación 1): $ 18.150,00"),
          QString::fromUtf8("1501 - González Hnos (liquidación 2): $ 7.260,00")}},
        {"the same amount typed by hand", {{90000 + 1502, ML("5445.00"), "45401502", {}}},
         {"1502 - Pereyra SA (liquidación 2): $ 5.445,00"}},
    };
    for (const Caso& k : casos) {
        EXPECT_EQ(v.addLiquidacion(1, 1, QDate(2025, 5, 1), k.debitos, &error), 0) << k.que;
        for (const QString& n : k.nombrados) EXPECT_TRUE(error.contains(n)) << k.que << ": " << error.toStdString();
        EXPECT_FALSE(error.contains("Agregar")) << error.toStdString();
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM VenTarjetas").toInt(), 3);
    // another amount typed by hand is another debit
    EXPECT_EQ(v.addLiquidacion(1, 1, QDate(2025, 5, 1), {{1502, ML("1210.00"), "45401502", {}}}, &error), 3) << error.toStdString();
}

// A debit written again that the office ticked collected, or settled, while the mark that it
// awaits the processor's answer stayed set (rows left so by an earlier version): it awaits no
// answer, and July's charge of the same amount settles July's debit.
TEST_F(LiquidacionesTarjetas, DebitoSaldadoConLaMarcaDePresentadoDeNuevoNoEsperaRespuesta)
{
    for (const bool saldado : {false, true}) {
        SCOPED_TRACE(saldado ? "settled into a receipt" : "ticked collected");
        for (const char* t : {"Pagos", "VenTarjetas", "TarjetasRetornos", "TarjetasRetornosRegistros"}) sql(QString("DELETE FROM ") + t);
        auto debito = [&](const QDate& dia, int liq) {
            sql(QString("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, "
                        "VenT_NroLiq, VenT_NroTarj, VenT_PagId) VALUES (123, 1, 18150.00, 1, %1, 1, %2, '4540123', 0)")
                    .arg(bd::Fecha(dia)).arg(liq));
            return valor("SELECT MAX(VenT_Id) FROM VenTarjetas").toInt();
        };
        const int junio = debito(QDate(2025, 6, 2), 57);
        clsPagos p;
        if (saldado) {
            const tarjetas::ResultadoCobranza g = tarjetas::GeneroCobranza({{junio, 123, ML("18150.00"), 1, true}}, QDate(2025, 6, 25), p);
            ASSERT_TRUE(g.Ok) << g.Error.toStdString();
            ASSERT_EQ(g.Grabados, 1);
        }
        // answered by June's return (batch 5) and written again
        sql("UPDATE VenTarjetas SET VenT_Retorno = 5, VenT_Representada = 1 WHERE VenT_Id = " + QString::number(junio));
        const int julio = debito(QDate(2025, 7, 2), 58);
        const tarjetas::ResultadoRetorno r = tarjetas::IncorporoRetorno(
            tarjetas::LeoRetorno("CAB\r\n" + LineaL("00123", "1815000", "00") + "\r\n"), "RD0710.txt", QDate(2025, 7, 10), p);
        ASSERT_TRUE(r.Ok) << r.Error.toStdString();
        EXPECT_EQ(r.Registrados, 1);
        EXPECT_TRUE(r.YaCobrados.isEmpty()) << r.YaCobrados.join(",").toStdString();
        EXPECT_GT(valor("SELECT VenT_PagId FROM VenTarjetas WHERE VenT_Id = " + QString::number(julio)).toInt(), 0);
        EXPECT_EQ(valor("SELECT VenT_PagId FROM VenTarjetas WHERE VenT_Id = " + QString::number(junio)).toInt() > 0, saldado);
        // 18.150,00 + 18.150,00 = 36.300,00 once June's is settled too
        EXPECT_EQ(pagos("Pag_Cliente = 123"), saldado ? 2 : 1);
    }
}

// Pereyra's June debit, refused and written again, ticked collected by mistake and unticked with
// "Aplicar Cambios" before the processor answers: it still awaits that answer, and the charge
// settles it, so "Rechazados" no longer offers it for another file.
TEST_F(LiquidacionesTarjetas, TildeDeshechoSigueEsperandoLaRespuesta)
{
    sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, VenT_NroLiq, "
        "VenT_NroTarj, VenT_PagId) VALUES (123, 1, 18150.00, 1, " + bd::Fecha(QDate(2025, 6, 2)) + ", 1, 57, '4540123', 0)");
    const int junio = valor("SELECT MAX(VenT_Id) FROM VenTarjetas").toInt();
    clsPagos p;
    tarjetas::ResultadoRetorno r = tarjetas::IncorporoRetorno(
        tarjetas::LeoRetorno("CAB\r\n" + LineaL("00123", "1815000", "51") + "\r\n"), "RD0610.txt", QDate(2025, 6, 10), p);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    ASSERT_EQ(r.Rechazados, 1);
    clsVenTarjetas v;
    ASSERT_TRUE(v.marcarRepresentados({junio}));
    ASSERT_TRUE(v.getVenT("VenT_Id = " + QString::number(junio), ""));
    ASSERT_FALSE(v.Cobrada);
    v.Cobrada = true;
    ASSERT_TRUE(v.updateVenT());
    v.Cobrada = false;
    ASSERT_TRUE(v.updateVenT());

    r = tarjetas::IncorporoRetorno(tarjetas::LeoRetorno("CAB\r\n" + LineaL("00123", "1815000", "00") + "\r\n"), "RD0625.txt",
                                   QDate(2025, 6, 25), p);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(r.Registrados, 1);
    EXPECT_TRUE(r.YaCobrados.isEmpty()) << r.YaCobrados.join(",").toStdString();
    EXPECT_EQ(pagos("Pag_Cliente = 123 AND Pag_Importe = 18150"), 1);
    EXPECT_GT(valor("SELECT VenT_PagId FROM VenTarjetas WHERE VenT_Id = " + QString::number(junio)).toInt(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_Cobrada = 0").toInt(), 0);
}

// Visa, Velmo, 01/05/2025: company 1's González fee of 18.150,00 goes out as liquidation 1;
// company 2 bills him a fee of the same amount, another voucher: it goes out as liquidation 2 with
// Pereyra's, and each return's charge books its own receipt.
TEST_F(LiquidacionesTarjetas, ElMismoImporteDeOtraEmpresaEsOtroDebito)
{
    cliente(1501, 1);
    cliente(1502, 1);
    clsVenTarjetas v;
    QString error;
    const QDate dia(2025, 5, 1);
    ASSERT_EQ(v.addLiquidacion(1, 1, dia, {{1501, ML("18150.00"), "45401501", {1}}}, &error), 1) << error.toStdString();
    // 18.150,00 + 5.445,00 = 23.595,00
    ASSERT_EQ(v.addLiquidacion(1, 1, dia, {{1501, ML("18150.00"), "45401501", {2}}, {1502, ML("5445.00"), "45401502", {2}}}, &error), 2)
        << error.toStdString();
    EXPECT_EQ(Moneda::desdeVariant(valor("SELECT SUM(VenT_Importe) FROM VenTarjetas WHERE VenT_NroLiq = 2")).formatoMoneda(), "$ 23.595,00");
    // company 1's voucher again is still the same debit
    EXPECT_EQ(v.addLiquidacion(1, 1, dia, {{1501, ML("18150.00"), "45401501", {1}}}, &error), 0);
    EXPECT_TRUE(error.contains(QString::fromUtf8("(liquidación 1)"))) << error.toStdString();

    clsPagos p;
    tarjetas::ResultadoRetorno r = tarjetas::IncorporoRetorno(
        tarjetas::LeoRetorno("CAB\r\n" + LineaL("01501", "1815000", "00") + "\r\n"), "RD0510.txt", QDate(2025, 5, 10), p);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(r.Registrados, 1);
    r = tarjetas::IncorporoRetorno(
        tarjetas::LeoRetorno("CAB\r\n" + LineaL("01501", "1815000", "00") + "\r\n" + LineaL("01502", "544500", "00") + "\r\n"),
        "RD0511.txt", QDate(2025, 5, 11), p);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(r.Registrados, 2);
    EXPECT_TRUE(r.YaCobrados.isEmpty()) << r.YaCobrados.join(",").toStdString();
    // 18.150,00 + 18.150,00 = 36.300,00
    EXPECT_EQ(Moneda::desdeVariant(valor("SELECT SUM(Pag_Importe) FROM Pagos WHERE Pag_Cliente = 1501")).formatoMoneda(), "$ 36.300,00");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM VenTarjetas WHERE COALESCE(VenT_PagId, 0) = 0").toInt(), 0);
}

// Gómez's receipt booked by "Generar Cobranza" on the wrong date is voided in the receipt
// window: his debit is no longer settled, so the run books it again on the right date, once.
TEST_F(LiquidacionesTarjetas, ReciboAnuladoDejaElDebitoSinSaldar)
{
    sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, VenT_NroLiq, "
        "VenT_NroTarj, VenT_PagId) VALUES (7, 1, 12505.00, 1, " + bd::Fecha(QDate(2025, 6, 2)) + ", 1, 57, '45407', 0)");
    const int id = valor("SELECT MAX(VenT_Id) FROM VenTarjetas").toInt();
    const QList<tarjetas::DebitoCobranza> filas{{id, 7, ML("12505.00"), 1, true}};
    clsPagos p;
    tarjetas::ResultadoCobranza r = tarjetas::GeneroCobranza(filas, QDate(2025, 5, 25), p);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    ASSERT_EQ(r.Grabados, 1);
    clsPagos baja;
    baja.Id = valor("SELECT VenT_PagId FROM VenTarjetas WHERE VenT_Id = " + QString::number(id)).toInt();
    ASSERT_TRUE(baja.deletePago());
    EXPECT_EQ(valor("SELECT COALESCE(VenT_PagId, 0) FROM VenTarjetas WHERE VenT_Id = " + QString::number(id)).toInt(), 0);

    r = tarjetas::GeneroCobranza(filas, QDate(2025, 6, 25), p);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(r.Grabados, 1);
    EXPECT_EQ(pagos("Pag_Cliente = 7"), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM VenTarjetas v JOIN Pagos p ON p.Pag_Id = v.VenT_PagId WHERE p.Pag_Fecha >= "
                    + bd::Fecha(QDate(2025, 6, 25))).toInt(), 1);
}

// Pereyra's June debit, refused and written again, ticked collected and booked by "Generar
// Cobranza" before the processor answered; the office voids that receipt and takes the tick back:
// the processor's charge for the file written again settles it, with one receipt.
TEST_F(LiquidacionesTarjetas, ReciboAnuladoYTildeDeshechoEsperanLaRespuesta)
{
    sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, VenT_NroLiq, "
        "VenT_NroTarj, VenT_PagId) VALUES (123, 1, 18150.00, 1, " + bd::Fecha(QDate(2025, 6, 2)) + ", 1, 57, '4540123', 0)");
    const int id = valor("SELECT MAX(VenT_Id) FROM VenTarjetas").toInt();
    clsPagos p;
    tarjetas::ResultadoRetorno r = tarjetas::IncorporoRetorno(
        tarjetas::LeoRetorno("CAB\r\n" + LineaL("00123", "1815000", "51") + "\r\n"), "RD0610.txt", QDate(2025, 6, 10), p);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    clsVenTarjetas v;
    ASSERT_TRUE(v.marcarRepresentados({id}));
    ASSERT_TRUE(v.getVenT("VenT_Id = " + QString::number(id), ""));
    v.Cobrada = true;
    ASSERT_TRUE(v.updateVenT());
    const tarjetas::ResultadoCobranza g = tarjetas::GeneroCobranza({{id, 123, ML("18150.00"), 1, true}}, QDate(2025, 6, 22), p);
    ASSERT_TRUE(g.Ok) << g.Error.toStdString();
    ASSERT_EQ(g.Grabados, 1);
    clsPagos baja;
    baja.Id = valor("SELECT VenT_PagId FROM VenTarjetas WHERE VenT_Id = " + QString::number(id)).toInt();
    ASSERT_TRUE(baja.deletePago());
    ASSERT_TRUE(v.getVenT("VenT_Id = " + QString::number(id), ""));
    v.Cobrada = false;
    ASSERT_TRUE(v.updateVenT());

    r = tarjetas::IncorporoRetorno(tarjetas::LeoRetorno("CAB\r\n" + LineaL("00123", "1815000", "00") + "\r\n"), "RD0625.txt",
                                   QDate(2025, 6, 25), p);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(r.Registrados, 1);
    EXPECT_EQ(pagos("Pag_Cliente = 123"), 1);
    EXPECT_GT(valor("SELECT VenT_PagId FROM VenTarjetas WHERE VenT_Id = " + QString::number(id)).toInt(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_Cobrada = 0").toInt(), 0);
}

// Company 7 presents Visa with company 2's merchant account and company 4 with company 6's: the
// same vouchers presented the same day through the other company of the pair reach the same
// account, and would be charged twice. Copies stored that way before are settled once.
TEST_F(LiquidacionesTarjetas, LaOtraEmpresaDelMismoComercioEsLaMismaCuenta)
{
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (4, 'Qel Norte'), (6, 'Qel SA'), (7, 'Ruvelo Sur')");
    cliente(1501, 2);
    cliente(1502, 2);
    sql(QString::fromUtf8("UPDATE Clientes SET Cli_Nombre = 'González' WHERE Cli_Cod = 1501"));
    sql("UPDATE Clientes SET Cli_Nombre = 'Pereyra' WHERE Cli_Cod = 1502");
    clsVenTarjetas v;
    QString error;
    const QDate dia(2025, 5, 1);
    // another workstation stores 18.150,00 + 5.445,00 = 23.595,00 on Ruvelo's Visa account
    // through company 2 while this one presents González through company 7
    const QString fecha = bd::Fecha(dia);
    prueba::EscrituraRetenida otro([&](bd::Conexion& cn) {
        return cn.ejecutar("UPDATE Numeradores SET Num_Ultimo = Num_Ultimo WHERE Num_Nombre = 'Liquidacion'")
               && cn.ejecutar("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, "
                              "VenT_NroLiq, VenT_NroTarj, VenT_PagId, VenT_Empresas) VALUES (1501, 1, 18150.00, 1, " + fecha + ", 2, 1, "
                              "'45401501', 0, '2'), (1502, 1, 5445.00, 1, " + fecha + ", 2, 1, '45401502', 0, '2')")
               && cn.ejecutar("UPDATE Numeradores SET Num_Ultimo = 1 WHERE Num_Nombre = 'Liquidacion'");
    });
    ASSERT_TRUE(otro.escrita()) << otro.error().toStdString();
    EXPECT_EQ(v.addLiquidacion(1, 7, dia, {{1501, ML("18150.00"), "45401501", {2}}}, &error), 0);
    EXPECT_TRUE(otro.terminar()) << "the presentation did not wait for the other workstation's";
    EXPECT_TRUE(error.contains(QString::fromUtf8("1501 - González (liquidación 1)"))) << error.toStdString();
    struct Caso { const char* que; int marca, cuenta; QList<clsVenTarjetas::Debito> debitos; int liquidacion; const char* nombra; };
    const QList<Caso> casos{
        // its vouchers unknown, a debit typed by hand is only a copy of the same company's
        {"a debit typed by hand of the same amount through company 7", 1, 7, {{1502, ML("5445.00"), "45401502", {}}}, 2, nullptr},
        {"the same typed through company 7 again", 1, 7, {{1502, ML("5445.00"), "45401502", {}}}, 0, "1502 - Pereyra (liquidación 2)"},
        {"company 7's own vouchers are another debit", 1, 7, {{1502, ML("7260.35"), "45401502", {7}}}, 3, nullptr},
        {"Master through company 6", 2, 6, {{7, ML("12505.10"), "5540007", {6}}}, 4, nullptr},
        {"the same vouchers through company 4", 2, 4, {{7, ML("12505.10"), "5540007", {6}}}, 0, "7 - Cliente 7 (liquidación 4)"},
        {"Visa through company 6", 1, 6, {{7, ML("1250.50"), "4540007", {6}}}, 5, nullptr},
        {"the same vouchers through company 4 on Visa", 1, 4, {{7, ML("1250.50"), "4540007", {6}}}, 0, "7 - Cliente 7 (liquidación 5)"},
        {"Velmo's account is another", 1, 1, {{1501, ML("18150.00"), "45401501", {2}}}, 6, nullptr},
    };
    for (const Caso& c : casos) {
        error.clear();
        EXPECT_EQ(v.addLiquidacion(c.marca, c.cuenta, dia, c.debitos, &error), c.liquidacion) << c.que << ": " << error.toStdString();
        if (c.nombra) EXPECT_TRUE(error.contains(QString::fromUtf8(c.nombra))) << c.que << ": " << error.toStdString();
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM VenTarjetas").toInt(), 7);

    // stored through both companies by an earlier version, vouchers unknown: each company's own
    for (const auto& [liq, cuenta] : {std::pair{20, 2}, std::pair{21, 7}})
        sql(QString("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, "
                    "VenT_NroLiq, VenT_NroTarj, VenT_PagId) VALUES (1502, 1, 9680.45, 1, %1, %2, %3, '45401502', 0)")
                .arg(bd::Fecha(QDate(2025, 6, 2))).arg(cuenta).arg(liq));
    clsPagos p;
    for (int liq : {20, 21}) {
        const int id = valor("SELECT VenT_Id FROM VenTarjetas WHERE VenT_NroLiq = " + QString::number(liq)).toInt();
        const tarjetas::ResultadoCobranza r = tarjetas::GeneroCobranza({{id, 1502, ML("9680.45"), liq == 20 ? 2 : 7, true}}, QDate(2025, 6, 12), p);
        ASSERT_TRUE(r.Ok) << r.Error.toStdString();
        EXPECT_EQ(r.Grabados, 1) << liq;
        EXPECT_TRUE(r.EnOtraLiquidacion.isEmpty()) << r.EnOtraLiquidacion.join("|").toStdString();
    }
    // 9.680,45 + 9.680,45 = 19.360,90
    EXPECT_EQ(pagos("Pag_Cliente = 1502"), 2);
    EXPECT_EQ(Moneda::desdeVariant(valor("SELECT SUM(Pag_Importe) FROM Pagos WHERE Pag_Cliente = 1502")).formatoMoneda(), "$ 19.360,90");
}

// González owes Ruvelo's Visa account 12.505,00 through company 2 and 12.505,00 through company 7,
// presented on 01/05/2025 as liquidations 40 and 41 by the previous version, which kept no
// companies (NULL; empty as a debit typed by hand is): two debits, each charged and settled on its
// own by any road. Presented twice by company 2 they are one debit, charged once.
TEST_F(LiquidacionesTarjetas, DebitosSinComprobantesDeDosEmpresasSonDosDebitos)
{
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (7, 'Ruvelo Sur')");
    cliente(1501, 2);
    sql(QString::fromUtf8("UPDATE Clientes SET Cli_Nombre = 'González' WHERE Cli_Cod = 1501"));
    const QByteArray cobrado = LineaL("01501", "1250500", "00"),
                     rehusado = LineaL("01501", "1250500", "51", "0000000000000000", "FONDOS INSUFICIENTES");
    enum Paso { Cobrado, Rehusado, Cobranza40, Cobranza41, CobranzaMes };
    struct Caso {
        const char* que; int empresa41; QList<Paso> pasos; int recibos; const char* total;
        QStringList yaCobrados; int rechazados;
    };
    const QList<Caso> casos{
        {"the return charges both", 7, {Cobrado}, 2, "$ 25.010,00", {}, 0},
        {"Generar Cobranza on 40, then on 41", 7, {Cobranza40, Cobranza41}, 2, "$ 25.010,00", {}, 0},
        {"Generar Cobranza on the month", 7, {CobranzaMes}, 2, "$ 25.010,00", {}, 0},
        {"Generar Cobranza on 40, then the return", 7, {Cobranza40, Cobrado}, 2, "$ 25.010,00", {"1501"}, 0},
        {"the return refuses the second charge", 7, {Rehusado}, 1, "$ 12.505,00", {}, 1},
        {"both presented by company 2", 2, {Cobrado}, 1, "$ 12.505,00", {"1501"}, 0},
    };
    int dia = 9;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.que);
        for (const char* t : {"Pagos", "VenTarjetas", "TarjetasRetornos", "TarjetasRetornosRegistros"}) sql(QString("DELETE FROM ") + t);
        sql(QString("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, "
                    "VenT_NroLiq, VenT_NroTarj, VenT_PagId, VenT_Empresas) VALUES (1501, 1, 12505.00, 1, %1, 2, 40, '45401501', 0, NULL), "
                    "(1501, 1, 12505.00, 1, %1, %2, 41, '45401501', 0, '')")
                .arg(bd::Fecha(QDate(2025, 5, 1))).arg(k.empresa41));
        clsPagos p;
        tarjetas::ResultadoRetorno r;
        tarjetas::ResultadoCobranza c;
        for (Paso paso : k.pasos) {
            ++dia;
            if (paso == Cobrado || paso == Rehusado) {
                r = tarjetas::IncorporoRetorno(tarjetas::LeoRetorno("CAB\r\n" + cobrado + "\r\n" + (paso == Cobrado ? cobrado : rehusado) + "\r\n"),
                                               "RD05" + QString::number(dia) + ".txt", QDate(2025, 5, dia), p);
                ASSERT_TRUE(r.Ok) << r.Error.toStdString();
                EXPECT_EQ(r.YaCobrados, k.yaCobrados);
                EXPECT_TRUE(r.RechazadosCobrados.isEmpty()) << r.RechazadosCobrados.join("|").toStdString();
                EXPECT_EQ(r.Rechazados, k.rechazados);
                continue;
            }
            clsVenTarjetas v;
            bd::RS rs = paso == CobranzaMes
                            ? v.leoVenT("VenT_Fecha >= ? AND VenT_Fecha < ?", {bd::pFecha("Desde", QDate(2025, 5, 1).startOfDay()),
                                                                                bd::pFecha("Hasta", QDate(2025, 6, 1).startOfDay())})
                            : v.leoVenT("VenT_NroLiq = ?", {bd::pEntero("VenT_NroLiq", paso == Cobranza40 ? 40 : 41)});
            ASSERT_TRUE(rs);
            QList<tarjetas::DebitoCobranza> filas;
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
                filas << tarjetas::DebitoCobranza{rs->campo("VenT_Id").entero(), rs->campo("VenT_Cliente").entero(),
                                                  rs->campo("VenT_Importe").moneda(), rs->campo("VenT_Empresa").entero(), true};
            c = tarjetas::GeneroCobranza(filas, QDate(2025, 5, dia), p);
            ASSERT_TRUE(c.Ok) << c.Error.toStdString();
            EXPECT_EQ(c.Grabados, filas.size());
            EXPECT_TRUE(c.EnOtraLiquidacion.isEmpty()) << c.EnOtraLiquidacion.join("|").toStdString();
        }
        EXPECT_EQ(pagos("Pag_Cliente = 1501"), k.recibos);
        EXPECT_EQ(Moneda::desdeVariant(valor("SELECT SUM(Pag_Importe) FROM Pagos WHERE Pag_Cliente = 1501")).formatoMoneda(), k.total);
        // the refused charge marks its own debit, still to collect, and no receipt is to be voided
        EXPECT_EQ(valor("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_Cobrada = 0 AND COALESCE(VenT_PagId, 0) = 0").toInt(), k.rechazados);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM VenTarjetas WHERE COALESCE(VenT_PagId, 0) <> 0").toInt(), k.recibos);
    }
}

// Pereyra pays 36.300,00 in two halves of 18.150,00, one on each of his Visa cards (the second
// added by hand). The return answers each card: the refusal marks the debit of the card the
// processor refused, whatever the order of its records, so writing the rejected ones again
// presents that card and not the one already charged.
TEST_F(LiquidacionesTarjetas, ClienteConDosTarjetasCadaRespuestaEsDeSuTarjeta)
{
    const QByteArray primera = "4540000000000123", segunda = "4509950000000456";
    auto linea = [](const char* cod, const QByteArray& tarjeta, const char* ce) {
        QByteArray l = LineaL(cod, "1815000", ce);
        l.replace(26, 16, tarjeta);
        return l;
    };
    struct Caso { const char* que; QList<QByteArray> lineas; QByteArray rechazada; };
    const QList<Caso> casos{
        {"the second card refused first", {linea("90123", segunda, "51"), linea("00123", primera, "00")}, segunda},
        {"the first card charged after the second", {linea("90123", segunda, "00"), linea("00123", primera, "51")}, primera},
        {"in the order presented", {linea("00123", primera, "00"), linea("90123", segunda, "51")}, segunda},
    };
    int dia = 10;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        for (const char* t : {"Pagos", "VenTarjetas", "TarjetasRetornos", "TarjetasRetornosRegistros"}) sql(QString("DELETE FROM ") + t);
        sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, VenT_NroLiq, "
            "VenT_NroTarj, VenT_PagId, VenT_Empresas) VALUES (123, 1, 18150.00, 1, " + bd::Fecha(QDate(2025, 6, 2)) + ", 1, 57, '"
            + QString::fromLatin1(primera) + "', 0, '1'), (123, 1, 18150.00, 1, " + bd::Fecha(QDate(2025, 6, 2)) + ", 1, 57, '"
            + QString::fromLatin1(segunda) + "', 0, NULL)");
        clsPagos p;
        const tarjetas::ResultadoRetorno r = tarjetas::IncorporoRetorno(
            tarjetas::LeoRetorno("CAB\r\n" + c.lineas[0] + "\r\n" + c.lineas[1] + "\r\n"), "RD06" + QString::number(++dia) + ".txt",
            QDate(2025, 6, dia), p);
        ASSERT_TRUE(r.Ok) << r.Error.toStdString();
        EXPECT_EQ(r.Registrados, 1);
        EXPECT_EQ(r.Rechazados, 1);
        EXPECT_EQ(valor("SELECT VenT_NroTarj FROM VenTarjetas WHERE VenT_Cobrada = 0").toString(), QString::fromLatin1(c.rechazada));
        EXPECT_EQ(valor("SELECT VenT_NroTarj FROM VenTarjetas WHERE VenT_PagId > 0").toString(),
                  QString::fromLatin1(c.rechazada == primera ? segunda : primera));
        EXPECT_EQ(Moneda::desdeVariant(valor("SELECT SUM(Pag_Importe) FROM Pagos WHERE Pag_Cliente = 123")).formatoMoneda(), "$ 18.150,00");
    }
}

// Sosa's 8.420,35 of 03/06/2025 went out three times: as liquidation 50 by the previous version
// (no companies kept), then as 51 with company 2's vouchers and 52 with company 7's, both
// presented by company 2. The old one can be a copy of one of them only: whatever the road that
// settles them, two debits are charged, and the third charge is the one told as already charged.
TEST_F(LiquidacionesTarjetas, UnDebitoViejoEsCopiaDeUnoSoloDeLosNuevos)
{
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (7, 'Ruvelo Sur')");
    cliente(1620, 2);
    const QByteArray cobrado = LineaL("01620", "842035", "00");
    struct Caso { const char* que; QList<int> liquidaciones; };
    const QList<Caso> casos{
        {"the return charges the three", {}},
        {"Generar Cobranza on 50, 51 and 52", {50, 51, 52}},
        {"Generar Cobranza on 51, 52, then 50", {51, 52, 50}},
    };
    int dia = 9;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.que);
        for (const char* t : {"Pagos", "VenTarjetas", "TarjetasRetornos", "TarjetasRetornosRegistros"}) sql(QString("DELETE FROM ") + t);
        sql(SosaPresentado("NULL"));
        clsPagos p;
        ++dia;
        if (k.liquidaciones.isEmpty()) {
            const tarjetas::ResultadoRetorno r = tarjetas::IncorporoRetorno(
                tarjetas::LeoRetorno("CAB\r\n" + cobrado + "\r\n" + cobrado + "\r\n" + cobrado + "\r\n"),
                "RD06" + QString::number(dia) + ".txt", QDate(2025, 6, dia), p);
            ASSERT_TRUE(r.Ok) << r.Error.toStdString();
        }
        for (int liq : k.liquidaciones) {
            const QList<tarjetas::DebitoCobranza> filas = filasDe(liq);
            ASSERT_EQ(filas.size(), 1);
            const tarjetas::ResultadoCobranza c = tarjetas::GeneroCobranza(filas, QDate(2025, 6, dia), p);
            ASSERT_TRUE(c.Ok) << c.Error.toStdString();
        }
        EXPECT_EQ(pagos("Pag_Cliente = 1620"), 2);
        EXPECT_EQ(Moneda::desdeVariant(valor("SELECT SUM(Pag_Importe) FROM Pagos WHERE Pag_Cliente = 1620")).formatoMoneda(),
                  "$ 16.840,70");
    }
}

// The return answers Sosa's three presentations (50 first) charging two and refusing one, 50
// stored by the previous version or typed by hand. 50 stands for 51 alone: a refusal that answers
// 52 is company 7's own debit refused, still to collect; one that answers 51 refuses the second
// presentation of the debit the processor charged on 50. No receipt of a charge is named for the
// office to undo.
TEST_F(LiquidacionesTarjetas, UnRechazoEntreLasCopiasContestaSuPropioDebito)
{
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (7, 'Ruvelo Sur')");
    cliente(1620, 2);
    const QByteArray cobrado = LineaL("01620", "842035", "00"), rehusado = LineaL("01620", "842035", "51");
    struct Caso { const char* que; QByteArray archivo; int recibos; const char* total; QStringList yaCobrados; int rechazada; };
    const QList<Caso> casos{
        {"the third refused", cobrado + "\r\n" + cobrado + "\r\n" + rehusado, 1, "$ 8.420,35", {"1620"}, 52},
        {"the second refused", cobrado + "\r\n" + rehusado + "\r\n" + cobrado, 2, "$ 16.840,70", {}, 0},
    };
    int dia = 9;
    for (const char* empresas50 : {"NULL", "''"})
        for (const Caso& k : casos) {
            SCOPED_TRACE(std::string(k.que) + ", 50 with " + empresas50);
            for (const char* t : {"Pagos", "VenTarjetas", "TarjetasRetornos", "TarjetasRetornosRegistros"}) sql(QString("DELETE FROM ") + t);
            sql(SosaPresentado(empresas50));
            clsPagos p;
            ++dia;
            const tarjetas::ResultadoRetorno r = tarjetas::IncorporoRetorno(tarjetas::LeoRetorno("CAB\r\n" + k.archivo + "\r\n"),
                                                                            "RD06" + QString::number(dia) + ".txt", QDate(2025, 6, dia), p);
            ASSERT_TRUE(r.Ok) << r.Error.toStdString();
            EXPECT_EQ(r.Rechazados, 1);
            EXPECT_EQ(r.YaCobrados, k.yaCobrados);
            EXPECT_TRUE(r.RechazadosCobrados.isEmpty()) << r.RechazadosCobrados.join("|").toStdString();
            EXPECT_EQ(pagos("Pag_Cliente = 1620"), k.recibos);
            EXPECT_EQ(Moneda::desdeVariant(valor("SELECT SUM(Pag_Importe) FROM Pagos WHERE Pag_Cliente = 1620")).formatoMoneda(), k.total);
            // the refused debit left to collect, if any, is the one the refusal answered
            EXPECT_EQ(valor("SELECT COALESCE(MAX(VenT_NroLiq), 0) FROM VenTarjetas WHERE VenT_Cobrada = 0 AND COALESCE(VenT_PagId, 0) = 0").toInt(),
                      k.rechazada);
        }
}

// With Sosa's 50 standing for 51, company 7's vouchers presented through company 2 that day are
// a debit of their own and are stored; then nothing stands for them yet, so the same amount typed
// by hand may be their copy and is refused naming them, and company 2's vouchers again are 51's.
TEST_F(LiquidacionesTarjetas, UnDebitoViejoNoImpidePresentarOtro)
{
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (7, 'Ruvelo Sur')");
    cliente(1620, 2);
    sql("UPDATE Clientes SET Cli_Nombre = 'Sosa' WHERE Cli_Cod = 1620");
    sql(SosaPresentado("NULL", nullptr));
    struct Caso { const char* que; clsVenTarjetas::Debito debito; int liquidacion; const char* nombra; };
    const QList<Caso> casos{
        {"company 7's vouchers", {1620, ML("8420.35"), "45401620", {7}}, 52, nullptr},
        {"typed by hand", {91620, ML("8420.35"), "45401620", {}}, 0, "1620 - Sosa (liquidación 52): $ 8.420,35"},
        {"company 2's vouchers again", {1620, ML("8420.35"), "45401620", {2}}, 0, "1620 - Sosa (liquidación 51): $ 8.420,35"},
    };
    clsVenTarjetas v;
    for (const Caso& c : casos) {
        QString error;
        EXPECT_EQ(v.addLiquidacion(1, 2, QDate(2025, 6, 3), {c.debito}, &error), c.liquidacion) << c.que << ": " << error.toStdString();
        if (c.nombra) EXPECT_TRUE(error.contains(QString::fromUtf8(c.nombra))) << c.que << ": " << error.toStdString();
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM VenTarjetas").toInt(), 3);
}

// Sosa's 8.420,35 of 03/06/2025 stands in 50 (previous version, or typed by hand) and in 51: one
// debit. Whatever the order the processor answers its two presentations (the refusal first or
// the charge first, in one file or in two, on the 10th and the 12th), or the office settles 51
// by "Generar Cobranza" after 50 was refused, one receipt is booked and nothing of that debit is
// left refused to be presented again; the refusal's log line says the copy was charged.
TEST_F(LiquidacionesTarjetas, UnDebitoCobradoEnSuCopiaNoQuedaRechazado)
{
    cliente(1620, 2);
    sql("UPDATE Clientes SET Cli_Nombre = 'Sosa' WHERE Cli_Cod = 1620");
    const QByteArray cobrado = LineaL("01620", "842035", "00"), rehusado = LineaL("01620", "842035", "51");
    const QString rechazo = "1620 - Sosa: FONDOS INSUFICIENTES";
    struct Caso {
        const char* que; QList<QByteArray> archivos; bool cobranza51; QList<QStringList> logs;
    };
    const QList<Caso> casos{
        {"one file, the refusal first", {rehusado + "\r\n" + cobrado}, false,
         {{rechazo + QString::fromUtf8(" (cobrado en su copia, liquidación 51)")}}},
        {"one file, the charge first", {cobrado + "\r\n" + rehusado}, false,
         {{rechazo + QString::fromUtf8(" (cobrado en su copia, liquidación 50)")}}},
        {"refused on the 10th, charged on the 12th", {rehusado, cobrado}, false, {{rechazo}, {}}},
        {"charged on the 10th, refused on the 12th", {cobrado, rehusado}, false,
         {{}, {rechazo + QString::fromUtf8(" (cobrado en su copia, liquidación 50)")}}},
        {"refused on the 10th, 51 settled by Generar Cobranza", {rehusado}, true, {{rechazo}}},
    };
    for (const char* empresas50 : {"NULL", "''"})
        for (const Caso& k : casos) {
            SCOPED_TRACE(std::string(k.que) + ", 50 with " + empresas50);
            for (const char* t : {"Pagos", "VenTarjetas", "TarjetasRetornos", "TarjetasRetornosRegistros"}) sql(QString("DELETE FROM ") + t);
            sql(SosaPresentado(empresas50, nullptr));
            clsPagos p;
            for (int i = 0; i < k.archivos.size(); ++i) {
                const int dia = 10 + 2 * i;
                const tarjetas::ResultadoRetorno r = tarjetas::IncorporoRetorno(
                    tarjetas::LeoRetorno("CAB\r\n" + k.archivos[i] + "\r\n9\r\n"),
                    "RD06" + QString::number(dia) + ".txt", QDate(2025, 6, dia), p);
                ASSERT_TRUE(r.Ok) << r.Error.toStdString();
                EXPECT_EQ(r.Log, k.logs[i]) << r.Log.join("|").toStdString();
                EXPECT_TRUE(r.YaCobrados.isEmpty()) << r.YaCobrados.join("|").toStdString();
                EXPECT_TRUE(r.RechazadosCobrados.isEmpty()) << r.RechazadosCobrados.join("|").toStdString();
            }
            if (k.cobranza51) {
                const tarjetas::ResultadoCobranza c = tarjetas::GeneroCobranza(filasDe(51), QDate(2025, 6, 12), p);
                ASSERT_TRUE(c.Ok) << c.Error.toStdString();
                EXPECT_EQ(c.Grabados, 1);
            }
            EXPECT_EQ(pagos("Pag_Cliente = 1620"), 1);
            EXPECT_EQ(Moneda::desdeVariant(valor("SELECT SUM(Pag_Importe) FROM Pagos WHERE Pag_Cliente = 1620")).formatoMoneda(),
                      "$ 8.420,35");
            // nothing of it refused: "Rechazados" finds nothing to write again, and Generar
            // Cobranza over both liquidations books nothing more
            EXPECT_EQ(valor("SELECT COUNT(*) FROM VenTarjetas WHERE COALESCE(VenT_Cobrada, 1) = 0").toInt(), 0);
            clsVenTarjetas v;
            EXPECT_FALSE(v.leoVenT("VenT_NroLiq IN (50, 51) AND VenT_Cobrada = 0"));
            QList<tarjetas::DebitoCobranza> filas = filasDe(50);
            filas << filasDe(51);
            const tarjetas::ResultadoCobranza c = tarjetas::GeneroCobranza(filas, QDate(2025, 6, 20), p);
            ASSERT_TRUE(c.Ok) << c.Error.toStdString();
            EXPECT_EQ(c.Grabados, 0);
            EXPECT_EQ(pagos("Pag_Cliente = 1620"), 1);
        }
}

// An earlier version left Sosa's 50 refused after the processor charged 51 (its receipt in batch
// 41), and the office wrote 50 again; the processor charges it: no second receipt, and 50 is no
// longer refused, so it is not written a third time.
TEST_F(LiquidacionesTarjetas, UnaCopiaQueQuedoRechazadaSeCobraPresentadaDeNuevo)
{
    cliente(1620, 2);
    sql(SosaPresentado("NULL", nullptr));
    sql("INSERT INTO Pagos (Pag_Cliente, Pag_Importe, Pag_FPago, Pag_Fecha, Pag_FechaPago, Pag_Tipo, Pag_Empresa, Pag_Lote) VALUES "
        "(1620, 8420.35, 3, " + bd::Fecha(QDate(2025, 6, 12)) + ", " + bd::Fecha(QDate(2025, 6, 12)) + ", 'A', 2, 41)");
    sql("UPDATE VenTarjetas SET VenT_PagId = (SELECT MAX(Pag_Id) FROM Pagos), VenT_Retorno = 41 WHERE VenT_NroLiq = 51");
    sql("UPDATE VenTarjetas SET VenT_Cobrada = 0, VenT_Retorno = 40, VenT_Representada = 1 WHERE VenT_NroLiq = 50");
    clsPagos p;
    const tarjetas::ResultadoRetorno r = tarjetas::IncorporoRetorno(
        tarjetas::LeoRetorno("CAB\r\n" + LineaL("01620", "842035", "00") + "\r\n"), "RD0625.txt", QDate(2025, 6, 25), p);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(r.Registrados, 0);
    EXPECT_EQ(r.YaCobrados, QStringList{"1620"});
    EXPECT_EQ(pagos("Pag_Cliente = 1620"), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM VenTarjetas WHERE COALESCE(VenT_Cobrada, 1) = 0").toInt(), 0);
}

// 52 holds company 2's vouchers with company 7's, so it is 51's debit again, and 50, which stands
// for 51, is that one debit too: whichever liquidation is settled first, one receipt.
TEST_F(LiquidacionesTarjetas, UnDebitoViejoEsCopiaDeLoQueCopiaElSuyo)
{
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (7, 'Ruvelo Sur')");
    cliente(1620, 2);
    for (const QList<int>& orden : {QList<int>{52, 50, 51}, QList<int>{50, 52, 51}}) {
        SCOPED_TRACE(QString::number(orden[0]).toStdString() + " first");
        for (const char* t : {"Pagos", "VenTarjetas"}) sql(QString("DELETE FROM ") + t);
        sql(SosaPresentado("NULL", "'2,7'"));
        clsPagos p;
        for (int liq : orden) {
            const tarjetas::ResultadoCobranza c = tarjetas::GeneroCobranza(filasDe(liq), QDate(2025, 6, 12), p);
            ASSERT_TRUE(c.Ok) << c.Error.toStdString();
            EXPECT_EQ(c.Grabados + c.EnOtraLiquidacion.size(), 1) << liq;
        }
        EXPECT_EQ(pagos("Pag_Cliente = 1620"), 1);
        EXPECT_EQ(Moneda::desdeVariant(valor("SELECT SUM(Pag_Importe) FROM Pagos WHERE Pag_Cliente = 1620")).formatoMoneda(), "$ 8.420,35");
    }
}

// The booking of a return file whose COMMIT meets its connection cut: after the server stored
// it, its answer lost (told booked; the same file again is found booked, nothing more stored);
// before the COMMIT reached it (told not booked in the program's words; booked again, once).
TEST_F(LiquidacionesTarjetas, CorteEnElCommitDiceSiSeIncorporo)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
    const QByteArray contenido = "CAB\r\n" + LineaL("90123", "123456789", "00") + "\r\n9\r\n";
    struct Caso { const char* nombre; bool llega; };
    for (const Caso c : {Caso{"respuesta perdida", true}, Caso{"cortado antes", false}}) {
        SCOPED_TRACE(c.nombre);
        // the earlier case's booking gone whole: its records would tell the payment booked
        sql("DELETE FROM TarjetasRetornosRegistros");
        sql("DELETE FROM TarjetasRetornos");
        sql("DELETE FROM Pagos");
        prueba::CorteAlConfirmar corte;
        ASSERT_TRUE(corte.corta());
        clsPagos p;
        ASSERT_TRUE(corte.cortar(c.llega));
        tarjetas::ResultadoRetorno r = tarjetas::IncorporoRetorno(tarjetas::LeoRetorno(contenido), "RD0101.txt", QDate(2024, 2, 1), p);
        EXPECT_EQ(r.Ok, c.llega) << r.Error.toStdString();
        EXPECT_TRUE(corte.cortado());
        if (!c.llega) {
            EXPECT_TRUE(r.Error.startsWith("No se pudo llegar a la base de datos.")) << r.Error.toStdString();
            EXPECT_EQ(pagos(), 0);
            r = tarjetas::IncorporoRetorno(tarjetas::LeoRetorno(contenido), "RD0101.txt", QDate(2024, 2, 1), p);
            EXPECT_TRUE(r.Ok) << r.Error.toStdString();
        }
        EXPECT_EQ(pagos("Pag_Cliente = 123 AND Pag_FPago = 3"), 1);
        r = tarjetas::IncorporoRetorno(tarjetas::LeoRetorno(contenido), "RD0101.txt", QDate(2024, 2, 1), p);
        EXPECT_TRUE(r.YaIncorporado);
        EXPECT_EQ(pagos(), 1);
    }
}

// Another workstation is settling 51 by its return (its receipt written, not yet committed) while
// this one runs "Generar Cobranza" on 50, stored by the previous version and standing for 51:
// this one waits for that receipt and names it instead of booking a second one.
TEST_F(LiquidacionesTarjetas, DosPuestosSaldanLasDosCopiasALaVez)
{
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (7, 'Ruvelo Sur')");
    cliente(1620, 2);
    sql(SosaPresentado("NULL", nullptr));
    const QList<tarjetas::DebitoCobranza> filas = filasDe(50);
    ASSERT_EQ(filas.size(), 1);
    prueba::EscrituraRetenida otro([&](bd::Conexion& cn) {
        return (cn.motor() != bd::Motor::PostgreSQL || cn.consultar("SELECT pg_advisory_xact_lock(4310, 1)"))
               && cn.ejecutar("INSERT INTO Pagos (Pag_Cliente, Pag_Importe, Pag_FPago, Pag_Fecha, Pag_FechaPago, Pag_Tipo, Pag_Empresa, "
                              "Pag_Lote) VALUES (1620, 8420.35, 3, " + bd::Fecha(QDate(2025, 6, 12)) + ", " + bd::Fecha(QDate(2025, 6, 12))
                              + ", 'A', 2, 41)")
               && cn.ejecutar("UPDATE VenTarjetas SET VenT_PagId = (SELECT MAX(Pag_Id) FROM Pagos), VenT_Retorno = 41 WHERE VenT_NroLiq = 51");
    });
    ASSERT_TRUE(otro.escrita()) << otro.error().toStdString();
    clsPagos p;
    const tarjetas::ResultadoCobranza c = tarjetas::GeneroCobranza(filas, QDate(2025, 6, 12), p);
    EXPECT_TRUE(otro.terminar()) << "the settlement did not wait for the other workstation's";
    ASSERT_TRUE(c.Ok) << c.Error.toStdString();
    EXPECT_EQ(c.Grabados, 0);
    EXPECT_EQ(c.EnOtraLiquidacion, QStringList{"1620 - Cliente 1620: $ 8.420,35 (liquidación 51)"});
    EXPECT_EQ(pagos("Pag_Cliente = 1620"), 1);
}
