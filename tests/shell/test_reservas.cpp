// Numbers reserved before their rows are written (batches, instrument groups), drawn inside the
// caller's transaction: the counter waits for that transaction, and a rollback gives the
// number back, so a refused card return costs no batch number.
#include "cards/LiquidoTarjetas.h"
#include "catalogs/puestos_concurrentes.h"
#include "collections/clsPagos.h"
#include "common/bdprueba.h"
#include "sales/clsVentas.h"
#include "shell/clsNegocios.h"
#include "shell/globales.h"
#include <future>

namespace test_reservas_ {

const char* const MAXIMO_LOTE = "SELECT COALESCE(MAX(Pag_Lote), 0) FROM Pagos";

// A detail of the processor's return file (224 characters): code at 105, amount at 63,
// response code at 131.
QByteArray Devuelto(const char* cod, const char* centavos, const char* ce)
{
    QByteArray l = "1" + QByteArray(223, ' ');
    l.replace(26, 16, "4111111111111111");
    l.replace(62, 15, QByteArray(centavos).rightJustified(15, '0'));
    l.replace(104, 5, cod);
    l.replace(129, 1, "A");
    l.replace(130, 2, ce);
    l.replace(208, 16, "0000000000000000");
    return l;
}

} // namespace test_reservas_

using namespace test_reservas_;

class Reservas : public prueba::BdPrueba {};

TEST_F(Reservas, EnLaTransaccionDelLlamadorUnDeshacerDevuelveElNumero)
{
    clsNegocios propia;
    EXPECT_EQ(propia.Reservar("Lote", MAXIMO_LOTE), 1);   // a transaction of its own
    {
        bd::Conexion c(CadenaConexion);
        ASSERT_TRUE(c.abrir());
        ASSERT_TRUE(c.iniciarTransaccion());
        clsNegocios prestada(c);
        EXPECT_EQ(prestada.Reservar("Lote", MAXIMO_LOTE), 2);
        EXPECT_EQ(prestada.Reservar("Lote", MAXIMO_LOTE), 3);
        EXPECT_TRUE(c.enTransaccion());   // the caller's transaction is still the caller's
        ASSERT_TRUE(c.deshacer());
    }
    EXPECT_EQ(propia.Reservar("Lote", MAXIMO_LOTE), 2);

    // two workstations drawing inside their own transactions: the second waits for the first,
    // which commits only once the second is seen waiting, and then draws the next number
    const auto escribir = [](bd::Conexion& c, int numero) {
        return c.ejecutar("INSERT INTO Pagos (Pag_Cliente, Pag_Tipo, Pag_Lote) VALUES (1, 'A', ?)", {bd::pEntero("l", numero)})
            && c.confirmar([] { return bd::sinClave(); });
    };
    bd::Conexion primero(CadenaConexion);
    ASSERT_TRUE(primero.abrir() && primero.iniciarTransaccion());
    const int numero = clsNegocios(primero).Reservar("Lote", MAXIMO_LOTE);
    auto segundo = std::async(std::launch::async, [&] {
        bd::Conexion c(CadenaConexion);
        if (!c.abrir() || !c.iniciarTransaccion()) return std::make_pair(0, false);
        const int n = clsNegocios(c).Reservar("Lote", MAXIMO_LOTE);
        return std::make_pair(n, escribir(c, n));
    });
    EXPECT_TRUE(prueba::otroPuestoEspera(cn())) << "the second draw did not wait for the first";
    EXPECT_TRUE(escribir(primero, numero));
    const auto [otroNumero, otroEscrito] = segundo.get();
    EXPECT_TRUE(otroEscrito);
    EXPECT_EQ(numero, 3);
    EXPECT_EQ(otroNumero, 4);
}

TEST_F(Reservas, RetornoRehusadoNoGastaLote)
{
    for (int cod : {7, 123, 12345})
        sql(QString("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Estado, Cli_Empresa, Cli_Tarjeta, Cli_NroTarjeta) "
                    "VALUES (%1, 'Cliente %1', 1, 1, 1, '4540')").arg(cod));
    // receipts of customer 12345 are refused by the database
    if (prueba::usaPostgres()) {
        sql("CREATE FUNCTION qel_rehusar() RETURNS trigger AS $$ BEGIN IF NEW.Pag_Cliente = 12345 THEN "
            "RAISE EXCEPTION 'rehusado'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        sql("CREATE TRIGGER qel_rehusar BEFORE INSERT ON Pagos FOR EACH ROW EXECUTE FUNCTION qel_rehusar()");
    } else {
        sql("CREATE TRIGGER qel_rehusar BEFORE INSERT ON Pagos WHEN NEW.Pag_Cliente = 12345 BEGIN SELECT RAISE(ABORT, 'rehusado'); END");
    }
    clsPagos p;
    auto incorporar = [&](const QByteArray& contenido, const char* archivo) {
        return tarjetas::IncorporoRetorno(tarjetas::LeoRetorno(contenido), archivo, QDate(2024, 2, 1), p);
    };
    const tarjetas::ResultadoRetorno uno = incorporar("CAB\r\n" + Devuelto("00007", "1000", "00") + "\r\n", "RD1.txt");
    ASSERT_TRUE(uno.Ok) << uno.Error.toStdString();
    const tarjetas::ResultadoRetorno rehusado =
        incorporar("CAB\r\n" + Devuelto("00123", "500", "00") + "\r\n" + Devuelto("12345", "700", "00") + "\r\n", "RD2.txt");
    EXPECT_FALSE(rehusado.Ok);
    EXPECT_TRUE(rehusado.ErrorAlta);
    const tarjetas::ResultadoRetorno tres = incorporar("CAB\r\n" + Devuelto("00123", "500", "00") + "\r\n", "RD3.txt");
    ASSERT_TRUE(tres.Ok) << tres.Error.toStdString();
    EXPECT_EQ(tres.Lote, uno.Lote + 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Pagos").toInt(), 2);
}

// The voucher draw on a lent connection: only inside the caller's transaction, the series'
// highest number plus one, whatever the letter's case.
TEST_F(Reservas, NumeroDeComprobanteEnLaTransaccionDelLlamador)
{
    sql("INSERT INTO Ventas (FVen_Empresa, FVen_PV, FVen_Tipo, FVen_Nro) VALUES (9, 2, 'C', 40), (9, 3, 'C', 90), (9, 2, 'A', 70)");
    bd::Conexion c(CadenaConexion);
    ASSERT_TRUE(c.abrir());
    EXPECT_EQ(clsVentas::SiguienteNumero(c, 9, 2, u'C'), 0);   // no transaction, no lock: no number
    ASSERT_TRUE(c.iniciarTransaccion());
    EXPECT_EQ(clsVentas::SiguienteNumero(c, 9, 2, u'c'), 41);
    EXPECT_EQ(clsVentas::SiguienteNumero(c, 9, 4, u'C'), 1);
    EXPECT_TRUE(c.enTransaccion());
    c.deshacer();
}
