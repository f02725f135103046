// The automatic invoicing run: letters and headers, failures listed, cancel, lost connection and
// a killed program, each resumed without a half voucher or a family billed twice.
#include "billing/CorridaFacturacion.h"
#include "common/corteconfirmar.h"
#include "common/pares.h"
#include "common/rolhijo.h"
#include "factuauto_fixture.h"
#include "shell/CodigosPago.h"
#include "shell/globales.h"
#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <csignal>

namespace factuautocorrida_ {

CorridaFacturacion::Datos datos(const QDate& fecha, int tipo = 1, int filtro = 0)
{
    CorridaFacturacion::Datos d;
    d.Fecha = fecha;
    d.Periodo = CorridaFacturacion::Periodo(fecha);
    d.Tipo = tipo;
    d.Filtro = filtro;
    d.Detalle = CorridaFacturacion::Leyenda(d.Periodo);
    d.DetalleK = CorridaFacturacion::LeyendaK(d.Periodo);
    return d;
}

} // namespace factuautocorrida_

class FactuAutoCorrida : public FactuAutoBase {
protected:
    const QDate fecha{2024, 10, 5};
    // n families of company 1 (class A), 2 (class C) and 9 (class B), in that order
    void familias(int n)
    {
        for (int i = 0; i < n; ++i) familia(1000 + i, i % 3 == 0 ? 1 : i % 3 == 1 ? 2 : 9, i % 3 == 2 ? 3 : 1);
    }
    // Billed once each: every family of the selection has one voucher and one family row.
    void unaVezCadaUna(int n)
    {
        EXPECT_EQ(valor("SELECT COUNT(*) FROM FacturaAutoFamilia").toInt(), n);
        EXPECT_EQ(valor("SELECT COUNT(DISTINCT FVen_Cliente) FROM Ventas").toInt(), n);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas").toInt(), n);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM FacturaAutoFamilia f INNER JOIN Ventas v ON v.FVen_Id = f.FVen_Id "
                        "AND v.FVen_Cliente = f.FAF_Familia").toInt(), n);
        EXPECT_EQ(verificarComprobantes(), n);
    }
};

TEST_F(FactuAutoCorrida, PeriodoLeyendasYLetras)
{
    EXPECT_EQ(CorridaFacturacion::Periodo(QDate(2024, 1, 10)), QDate(2023, 12, 1));
    EXPECT_EQ(CorridaFacturacion::Periodo(QDate(2024, 10, 31)), QDate(2024, 9, 1));
    EXPECT_EQ(CorridaFacturacion::Leyenda(QDate(2023, 12, 1)), "Mantenimiento Sistema de Seguros - diciembre/2023");
    EXPECT_EQ(CorridaFacturacion::LeyendaK(QDate(2023, 12, 1)), "Servicios en computación - diciembre/2023");
    // company, kind, invoice class, proforma -> letter
    struct Caso { int empresa, tipo, clase; bool negro; const char* letra; };
    const Caso casos[] = {
        {1, 1, 1, false, "A"}, {1, 1, 2, false, "X"}, {1, 1, 1, true, "F"}, {10, 2, 1, false, "B"}, {4, 2, 2, false, "Y"},
        {6, 2, 2, true, "G"}, {9, 3, 1, false, "C"}, {9, 3, 2, false, "Z"}, {9, 3, 1, true, "H"},
        {2, 1, 1, false, "K"}, {3, 1, 2, true, "K"}, {7, 2, 1, false, "L"}, {8, 3, 2, true, "M"}};
    for (const Caso& c : casos)
        EXPECT_EQ(CorridaFacturacion::Letra(c.empresa, c.tipo, c.clase, c.negro), c.letra) << c.empresa << " " << c.tipo;
}

TEST_F(FactuAutoCorrida, FacturaCadaFamiliaConSuCabeceraYFiltro)
{
    cliente(1, 1, 1, false, "   ");   // blank CUIT
    linea(1, 7, "100");
    familia(2, 4);                     // Banelco payment code
    familia(3, 3, 1, true);            // company 3 proforma: still K
    familia(4, 9, 3);                  // class B of company 9
    familia(5, 2, 1, false);
    cliente(6, 1, 1, false, "20-1-1", "2024-09-01");   // installed on the period's first day: not billed
    linea(6, 7, "100");
    clsVentas* ultima = nullptr;
    CorridaFacturacion c;
    CorridaFacturacion::Datos d = factuautocorrida_::datos(fecha, 1, 1);   // class A customers only
    ASSERT_TRUE(c.Iniciar(d));
    QStringList pasos;
    const CorridaFacturacion::Resultado r = c.Facturar(d, [&](const CorridaFacturacion::Paso& p) {
        pasos << QString("%1/%2 %3 %4").arg(p.n).arg(p.m).arg(p.Familia).arg(p.Venta->Tipo);
        ultima = const_cast<clsVentas*>(p.Venta);
        return true;
    });
    ASSERT_NE(ultima, nullptr);
    EXPECT_EQ(pasos, (QStringList{"1/4 1 A", "2/4 5 K", "3/4 3 K", "4/4 2 A"}));
    EXPECT_EQ(r.Facturadas, 4);
    EXPECT_TRUE(r.Fallas.isEmpty());
    bd::RS rs = cn().consultar("SELECT FVen_Cliente, FVen_Tipo, FVen_CUIT, FVen_Banelco, FVen_Leyenda, FVen_Automatica, "
                               "FVen_CondiPago, FVen_RazSocial, FVen_Vendedor, FVen_Imputacion, FVen_CAE FROM Ventas ORDER BY FVen_Cliente");
    ASSERT_TRUE(rs && rs->RecordCount() == 4);
    EXPECT_EQ(rs->campo("FVen_CUIT").texto(), "");
    EXPECT_EQ(rs->campo("FVen_Banelco").texto(), "");
    EXPECT_EQ(rs->campo("FVen_Leyenda").texto(), "Mantenimiento Sistema de Seguros - septiembre/2024");
    EXPECT_TRUE(rs->campo("FVen_Automatica").booleano());
    EXPECT_EQ(rs->campo("FVen_CondiPago").entero(), 2);
    EXPECT_EQ(rs->campo("FVen_RazSocial").texto(), "Razon 1");
    EXPECT_EQ(rs->campo("FVen_Vendedor").entero(), 4);
    EXPECT_EQ(rs->campo("FVen_Imputacion").entero(), 3);
    EXPECT_EQ(rs->campo("FVen_CAE").texto(), "");   // the batch authorisation asks for it later
    rs->MoveNext();
    EXPECT_EQ(rs->campo("FVen_Banelco").texto(), CodigoPagoBanelco("123", 2));
    rs->MoveNext();
    EXPECT_EQ(rs->campo("FVen_Leyenda").texto(), "Servicios en computación - septiembre/2024");
    unaVezCadaUna(4);
    EXPECT_EQ(valor("SELECT FA_Estado FROM FacturaAuto").toString(), "terminada");
    EXPECT_EQ(valor("SELECT FA_Facturadas FROM FacturaAuto").toInt(), 4);

    // a new run of the same period and kind bills only what is missing
    familia(7, 1);
    CorridaFacturacion c2;
    CorridaFacturacion::Datos d2 = factuautocorrida_::datos(fecha);
    ASSERT_TRUE(c2.Iniciar(d2));
    const CorridaFacturacion::Resultado r2 = c2.Facturar(d2);
    EXPECT_EQ(r2.Facturadas, 2);   // 4 (class B, out of the first filter) and 7
    EXPECT_EQ(r2.Salteadas, 4);
    EXPECT_EQ(valor("SELECT FA_Salteadas FROM FacturaAuto WHERE FA_Id = " + QString::number(d2.Id)).toInt(), 4);
    unaVezCadaUna(6);
    // another kind is another voucher
    CorridaFacturacion::Datos d3 = factuautocorrida_::datos(fecha, 3);
    ASSERT_TRUE(c2.Iniciar(d3));
    EXPECT_EQ(c2.Facturar(d3).Facturadas, 6);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas WHERE FVen_Tipo IN ('C', 'Z', 'M')").toInt(), 6);
    // company 9's voucher, billed right after company 4's by the same object, keeps none of its codes
    EXPECT_EQ(valor("SELECT FVen_Banelco || '|' || FVen_RapiP || '|' || FVen_BanelcoCB FROM Ventas WHERE FVen_Tipo = 'Z'").toString(), "||");
    EXPECT_NE(valor("SELECT FVen_RapiP FROM Ventas WHERE FVen_Tipo = 'C' AND FVen_Empresa = 4").toString(), "");
}

TEST_F(FactuAutoCorrida, FamiliaFallidaSeListaYSeFacturaAlRepetir)
{
    familias(6);
    linea(1003, 7, "100", 0);        // a line of quantity 0 in the 4th family
    CorridaFacturacion c;
    CorridaFacturacion::Datos d = factuautocorrida_::datos(fecha);
    ASSERT_TRUE(c.Iniciar(d));
    // the 2nd family's customer leaves between the selection and its turn
    const CorridaFacturacion::Resultado r = c.Facturar(d, [&](const CorridaFacturacion::Paso& p) {
        if (p.n == 1) sql("UPDATE Clientes SET Cli_Estado = 0 WHERE Cli_Cod = 1001");
        return true;
    });
    EXPECT_EQ(r.Familias, 6);
    EXPECT_EQ(r.Facturadas, 4);
    ASSERT_EQ(r.Fallas.size(), 2);
    // in the run's order: by company, then family
    EXPECT_EQ(r.Fallas[0].Familia, 1003);
    EXPECT_TRUE(r.Fallas[0].Motivo.contains("cantidad 0"));
    EXPECT_EQ(r.Fallas[1].Familia, 1001);
    EXPECT_TRUE(r.Fallas[1].Motivo.contains("datos de facturación"));
    EXPECT_EQ(valor("SELECT FA_Fallidas FROM FacturaAuto").toInt(), 2);
    unaVezCadaUna(4);

    // mended, a run of the period bills them
    sql("UPDATE Clientes SET Cli_Estado = 1 WHERE Cli_Cod = 1001");
    sql("UPDATE Prefacturas SET Pre_Cuantos = 2 WHERE Pre_Cuantos = 0");
    CorridaFacturacion::Datos d2 = factuautocorrida_::datos(fecha);
    ASSERT_TRUE(c.Iniciar(d2));
    const CorridaFacturacion::Resultado r2 = c.Facturar(d2);
    EXPECT_EQ(r2.Facturadas, 2);
    EXPECT_EQ(r2.Salteadas, 4);
    unaVezCadaUna(6);
}

TEST_F(FactuAutoCorrida, FallaForzadaDeUnaFamiliaNoDejaMediaFacturaNiHueco)
{
    familias(6);
    if (prueba::usaPostgres()) {
        sql("CREATE FUNCTION rechazar_familia() RETURNS trigger AS $$ BEGIN "
            "IF NEW.FAF_Familia = 1003 THEN RAISE EXCEPTION 'familia rechazada'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        sql("CREATE TRIGGER tr_rechazar_familia BEFORE INSERT ON FacturaAutoFamilia FOR EACH ROW EXECUTE FUNCTION rechazar_familia()");
    } else {
        sql("CREATE TRIGGER tr_rechazar_familia BEFORE INSERT ON FacturaAutoFamilia WHEN NEW.FAF_Familia = 1003 "
            "BEGIN SELECT RAISE(ABORT, 'familia rechazada'); END");
    }
    CorridaFacturacion c;
    CorridaFacturacion::Datos d = factuautocorrida_::datos(fecha);
    ASSERT_TRUE(c.Iniciar(d));
    const CorridaFacturacion::Resultado r = c.Facturar(d);
    EXPECT_EQ(r.Facturadas, 5);
    ASSERT_EQ(r.Fallas.size(), 1);
    EXPECT_TRUE(r.Fallas[0].Motivo.contains("familia rechazada")) << r.Fallas[0].Motivo.toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Items WHERE Item_Cliente = 1003").toInt(), 0);
    unaVezCadaUna(5);   // the failed family left no gap in its series

    sql(prueba::usaPostgres() ? "DROP TRIGGER tr_rechazar_familia ON FacturaAutoFamilia" : "DROP TRIGGER tr_rechazar_familia");
    CorridaFacturacion::Datos d2 = factuautocorrida_::datos(fecha);
    ASSERT_TRUE(c.Iniciar(d2));
    EXPECT_EQ(c.Facturar(d2).Facturadas, 1);
    unaVezCadaUna(6);
}

// A family's voucher whose transaction the server cancels (a deadlock with another writer) runs
// again with no failure listed: one voucher, one family row and no number spent twice.
TEST_F(FactuAutoCorrida, ComprobanteCanceladoPorElServidorSeGrabaDeNuevo)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "SQLite no cancela transacciones: sus escritores esperan un cerrojo";
    familias(6);
    // family 1003's row is cancelled twice; the count survives the rollbacks
    sql("CREATE SEQUENCE cancelar_familia_prueba");
    sql("CREATE FUNCTION cancelar_familia() RETURNS trigger AS $$ BEGIN "
        "IF NEW.FAF_Familia = 1003 AND nextval('cancelar_familia_prueba') <= 2 THEN "
        "RAISE EXCEPTION 'deadlock detected' USING ERRCODE = '40P01'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
    sql("CREATE TRIGGER tr_cancelar_familia BEFORE INSERT ON FacturaAutoFamilia FOR EACH ROW EXECUTE FUNCTION cancelar_familia()");
    CorridaFacturacion c;
    CorridaFacturacion::Datos d = factuautocorrida_::datos(fecha);
    ASSERT_TRUE(c.Iniciar(d));
    const CorridaFacturacion::Resultado r = c.Facturar(d);
    EXPECT_EQ(r.Facturadas, 6);
    EXPECT_TRUE(r.Fallas.isEmpty()) << r.Fallas.value(0).Motivo.toStdString();
    EXPECT_EQ(valor("SELECT last_value FROM cancelar_familia_prueba").toInt(), 3);
    EXPECT_EQ(valor("SELECT COUNT(DISTINCT Item_Factura) FROM Items WHERE Item_Cliente = 1003").toInt(), 1);
    unaVezCadaUna(6);
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

TEST_F(FactuAutoCorrida, CanceladaQuedaPendienteYSeReanudaConSusDatos)
{
    familias(7);
    {
        CorridaFacturacion c;
        EXPECT_FALSE(c.Pendiente().has_value());
        CorridaFacturacion::Datos d = factuautocorrida_::datos(fecha, 2);
        d.Detalle = "Leyenda propia";
        ASSERT_TRUE(c.Iniciar(d));
        const CorridaFacturacion::Resultado r = c.Facturar(d, [](const CorridaFacturacion::Paso& p) { return p.n < 3; });
        EXPECT_TRUE(r.Cancelada);
        EXPECT_EQ(r.Facturadas, 3);
        EXPECT_EQ(valor("SELECT FA_Estado FROM FacturaAuto").toString(), "interrumpida");
    }
    CorridaFacturacion c;
    std::optional<CorridaFacturacion::Datos> p = c.Pendiente();
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->Fecha, fecha);
    EXPECT_EQ(p->Periodo, QDate(2024, 9, 1));
    EXPECT_EQ(p->Tipo, 2);
    EXPECT_EQ(p->Detalle, "Leyenda propia");
    ASSERT_TRUE(c.Reanudar(*p));
    const CorridaFacturacion::Resultado r = c.Facturar(*p);
    EXPECT_EQ(r.Facturadas, 4);
    EXPECT_EQ(r.Salteadas, 0);   // its own first three are no other run's
    EXPECT_FALSE(c.Pendiente().has_value());
    EXPECT_EQ(valor("SELECT FA_Familias || '/' || FA_Facturadas || '/' || FA_Salteadas FROM FacturaAuto").toString(), "7/7/0");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas WHERE FVen_Leyenda = 'Leyenda propia'").toInt(), 5);   // K, L, M take the other
    unaVezCadaUna(7);
}

// The child side of the kill test: bills the run named in the environment and kills itself
// right after its k-th voucher is committed.
namespace factuautocorrida_ {

void FacturaYSeMata()
{
    CadenaConexion = qEnvironmentVariable("QEL_FA_HIJO_CADENA");
    config::fijarArchivo(qEnvironmentVariable("QEL_FA_HIJO_INI"));
    const int k = qEnvironmentVariableIntValue("QEL_FA_HIJO_K");
    CorridaFacturacion c;
    ASSERT_TRUE(c.Tomar(nullptr));
    CorridaFacturacion::Datos d = factuautocorrida_::datos(QDate(2024, 10, 5));
    ASSERT_TRUE(c.Iniciar(d));
    int hechas = 0;
    c.Facturar(d, [&](const CorridaFacturacion::Paso& p) {
        if (p.Facturada && ++hechas == k) std::raise(SIGKILL);
        return true;
    });
    FAIL() << "the run ended before its " << k << "th voucher";
}

const prueba::RolHijo rolFacturaYSeMata("factuauto-se-mata", FacturaYSeMata);

} // namespace factuautocorrida_

TEST_F(FactuAutoCorrida, MatadaTrasSuKesimoComprobanteSeReanudaSinMediaFactura)
{
    familias(9);
    config::escribir("ParametrosEmpresa/PrefijoBanelco", "123");   // written to the file the child reads
    QProcess hijo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QEL_FA_HIJO_CADENA", CadenaConexion);
    env.insert("QEL_FA_HIJO_INI", config::archivo());
    env.insert("QEL_FA_HIJO_K", "4");
    hijo.setProcessEnvironment(env);
    hijo.start(QCoreApplication::applicationFilePath(), prueba::argumentosRol("factuauto-se-mata"));
    ASSERT_TRUE(hijo.waitForFinished(-1));
    EXPECT_EQ(hijo.exitStatus(), QProcess::CrashExit) << hijo.readAllStandardOutput().toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas").toInt(), 4);
    unaVezCadaUna(4);

    CorridaFacturacion c;
    // the killed program's lock goes with its connection, once the server notices
    ASSERT_TRUE(prueba::Esperar([&] { return c.Tomar(nullptr); }));
    std::optional<CorridaFacturacion::Datos> p = c.Pendiente();
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->Estado, "en curso");
    ASSERT_TRUE(c.Reanudar(*p));
    const CorridaFacturacion::Resultado r = c.Facturar(*p);
    EXPECT_EQ(r.Facturadas, 5);
    EXPECT_EQ(r.Salteadas, 0);   // the four it billed before it was killed are its own
    EXPECT_EQ(valor("SELECT FA_Familias || '/' || FA_Facturadas || '/' || FA_Salteadas FROM FacturaAuto").toString(), "9/9/0");
    unaVezCadaUna(9);
}

// A run resumed after another one billed part of what it had left: only those families count
// as skipped, its own earlier ones do not.
TEST_F(FactuAutoCorrida, ReanudadaCuentaSalteadasSoloLasDeOtraCorrida)
{
    familias(7);
    CorridaFacturacion c;
    CorridaFacturacion::Datos d = factuautocorrida_::datos(fecha);
    ASSERT_TRUE(c.Iniciar(d));
    EXPECT_TRUE(c.Facturar(d, [](const CorridaFacturacion::Paso& p) { return p.n < 3; }).Cancelada);
    // meanwhile another run of the period bills two of the four left, and is stopped too
    CorridaFacturacion otra;
    CorridaFacturacion::Datos d2 = factuautocorrida_::datos(fecha);
    ASSERT_TRUE(otra.Iniciar(d2));
    const CorridaFacturacion::Resultado r2 = otra.Facturar(d2, [](const CorridaFacturacion::Paso& p) { return p.n < 2; });
    EXPECT_EQ(r2.Facturadas, 2);
    EXPECT_EQ(r2.Salteadas, 3);

    ASSERT_TRUE(c.Reanudar(d));
    const CorridaFacturacion::Resultado r = c.Facturar(d);
    EXPECT_EQ(r.Familias, 7);
    EXPECT_EQ(r.Facturadas, 2);
    EXPECT_EQ(r.Salteadas, 2);
    EXPECT_EQ(valor("SELECT FA_Familias || '/' || FA_Facturadas || '/' || FA_Fallidas || '/' || FA_Salteadas FROM FacturaAuto "
                    "WHERE FA_Id = " + QString::number(d.Id)).toString(), "7/5/0/2");
    unaVezCadaUna(7);
}

TEST_F(FactuAutoCorrida, ConexionCortadaDetieneLaCorridaYSeReanuda)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "a server connection to end";
    familias(6);
    const QString base = valor("SELECT current_database()").toString();
    {
        CorridaFacturacion c;
        ASSERT_TRUE(c.Tomar(nullptr));
        CorridaFacturacion::Datos d = factuautocorrida_::datos(fecha);
        ASSERT_TRUE(c.Iniciar(d));
        // the server ends the run's sessions and takes no new ones (a read that meets a dead
        // connection would otherwise go on on a new one); a database allows or refuses
        // connections from another one
        QString cadena = "Provider=PostgreSQL;Data Source=" + prueba::pgHost() + "," + QString::number(prueba::pgPuerto())
            + ";User Id=" + prueba::pgUsuario() + ";Initial Catalog=postgres";
        if (!prueba::pgClave().isEmpty()) cadena += ";Password=" + prueba::pgClave();
        bd::Conexion servidor(cadena);
        ASSERT_TRUE(servidor.abrir());
        const CorridaFacturacion::Resultado r = c.Facturar(d, [&](const CorridaFacturacion::Paso& p) {
            if (p.n == 2) {
                EXPECT_TRUE(servidor.ejecutar("ALTER DATABASE " + base + " ALLOW_CONNECTIONS false"));
                valor("SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE datname = '" + base
                      + "' AND pid <> pg_backend_pid()");
            }
            return true;
        });
        EXPECT_TRUE(servidor.ejecutar("ALTER DATABASE " + base + " ALLOW_CONNECTIONS true"));
        EXPECT_TRUE(r.ConexionPerdida);
        EXPECT_EQ(r.Facturadas, 2);
        EXPECT_FALSE(r.Error.isEmpty());
    }
    unaVezCadaUna(2);
    CorridaFacturacion c;
    ASSERT_TRUE(c.Tomar(nullptr));
    std::optional<CorridaFacturacion::Datos> p = c.Pendiente();
    ASSERT_TRUE(p.has_value());
    ASSERT_TRUE(c.Reanudar(*p));
    EXPECT_EQ(c.Facturar(*p).Facturadas, 4);
    unaVezCadaUna(6);
}

TEST_F(FactuAutoCorrida, SegundaCorridaRechazadaYFacturaIndividualIntercalada)
{
    familias(6);
    CorridaFacturacion c;
    ASSERT_TRUE(c.Tomar(nullptr));
    if (prueba::usaPostgres()) {
        CorridaFacturacion otra;
        QString error;
        EXPECT_FALSE(otra.Tomar(&error));
        EXPECT_EQ(error, "Hay otra facturación automática en curso");
    }
    CorridaFacturacion::Datos d = factuautocorrida_::datos(fecha);
    ASSERT_TRUE(c.Iniciar(d));
    // individual invoices of the run's series between its vouchers
    int individuales = 0;
    const CorridaFacturacion::Resultado r = c.Facturar(d, [&](const CorridaFacturacion::Paso&) {
        clsVentas v;
        v.Tipo = "A";
        v.Empresa = 1;
        v.PV = 3;
        v.Cliente = 1000;
        v.Fecha = QDate(2024, 10, 5).startOfDay();
        v.TasaIva = 21;
        v.BaseImponible = Moneda::desdeEntero(10);
        v.IVA = Moneda::desdeCentavos(210);
        v.Total = v.Saldo = Moneda::desdeCentavos(1210);
        std::vector<clsVentas::LineaComprobante> ls(1);
        ls[0].Desc = "Corresponde al mes 09/2024";
        ls[0].Precio = Moneda::desdeEntero(10);
        ls[0].IVA = Moneda::desdeCentavos(210);
        ls[0].Total = Moneda::desdeCentavos(1210);
        if (v.GrabarComprobante(ls, std::nullopt, clsVentas::Numeracion::Sorteado).ok()) ++individuales;
        return true;
    });
    EXPECT_EQ(r.Facturadas, 6);
    EXPECT_EQ(individuales, 6);
    EXPECT_EQ(valor("SELECT COUNT(DISTINCT FVen_Nro) FROM Ventas WHERE FVen_Empresa = 1 AND FVen_Tipo = 'A'").toInt(), 8);
    EXPECT_EQ(valor("SELECT MAX(FVen_Nro) FROM Ventas WHERE FVen_Empresa = 1 AND FVen_Tipo = 'A'").toInt(), 8);
    EXPECT_EQ(verificarComprobantes(), 12);
    c.Soltar();
    if (prueba::usaPostgres()) {
        CorridaFacturacion otra;
        EXPECT_TRUE(otra.Tomar(nullptr));
    }
}

// A family left with its prompt-payment discount alone (the discount run removed its services)
// is not billed: no voucher of 0 takes a number and waits for a CAE; the run lists it.
TEST_F(FactuAutoCorrida, FamiliaConSoloElDescuentoSeListaSinFacturar)
{
    familias(3);
    cliente(1100, 1);
    linea(1100, 20, "0");
    CorridaFacturacion c;
    CorridaFacturacion::Datos d = factuautocorrida_::datos(fecha);
    ASSERT_TRUE(c.Iniciar(d));
    const CorridaFacturacion::Resultado r = c.Facturar(d);
    EXPECT_EQ(r.Familias, 4);
    EXPECT_EQ(r.Facturadas, 3);
    ASSERT_EQ(r.Fallas.size(), 1);
    EXPECT_EQ(r.Fallas[0].Familia, 1100);
    EXPECT_TRUE(r.Fallas[0].Motivo.contains("sólo tiene líneas de descuento")) << r.Fallas[0].Motivo.toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas WHERE FVen_Cliente = 1100").toInt(), 0);
    unaVezCadaUna(3);
}

// A family whose voucher would add up to 0 or less (a bonus priced 150,50 alone: −30,10 with
// VAT −6,32, −36,42) is listed among the failures with its amount; the others take 1, 2, 3.
TEST_F(FactuAutoCorrida, FamiliaQueSumaCeroOMenosSeListaSinFacturar)
{
    familias(3);
    cliente(1101, 1);
    linea(1101, 8, "150.50");
    CorridaFacturacion c;
    CorridaFacturacion::Datos d = factuautocorrida_::datos(fecha);
    ASSERT_TRUE(c.Iniciar(d));
    const CorridaFacturacion::Resultado r = c.Facturar(d);
    EXPECT_EQ(r.Familias, 4);
    EXPECT_EQ(r.Facturadas, 3);
    EXPECT_EQ(r.Fallidas, 1);
    ASSERT_EQ(r.Fallas.size(), 1);
    EXPECT_EQ(r.Fallas[0].Familia, 1101);
    EXPECT_TRUE(r.Fallas[0].Motivo.contains("-$ 36,42")) << r.Fallas[0].Motivo.toStdString();
    EXPECT_TRUE(r.Fallas[0].Motivo.contains("0 o menos")) << r.Fallas[0].Motivo.toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas WHERE FVen_Cliente = 1101").toInt(), 0);
    unaVezCadaUna(3);
}

// One voucher of the run whose COMMIT's answer is lost after the server stored it: the run counts
// it billed and goes on, and every family is billed once.
TEST_F(FactuAutoCorrida, RespuestaPerdidaDeUnComprobanteLoCuentaFacturado)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
    familias(6);
    prueba::CorteAlConfirmar corte;
    ASSERT_TRUE(corte.corta());
    CorridaFacturacion c;
    CorridaFacturacion::Datos d = factuautocorrida_::datos(fecha);
    ASSERT_TRUE(c.Iniciar(d));
    const CorridaFacturacion::Resultado r = c.Facturar(d, [&](const CorridaFacturacion::Paso& p) {
        if (p.n == 2) EXPECT_TRUE(corte.cortar(true));
        return true;
    });
    EXPECT_TRUE(corte.cortado());
    EXPECT_FALSE(r.ConexionPerdida) << r.Error.toStdString();
    EXPECT_EQ(r.Facturadas, 6);
    EXPECT_TRUE(r.Fallas.isEmpty()) << r.Fallas.value(0).Motivo.toStdString();
    unaVezCadaUna(6);
}

// The third voucher's answer lost with the server then out of reach: the run stops saying it
// cannot tell whether that voucher is stored; resumed once the server is back, the voucher the
// server stored is not billed again and the rest are billed once.
TEST_F(FactuAutoCorrida, RespuestaPerdidaConLaBaseCaidaSeReanudaSinFacturarDosVeces)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
    familias(6);
    prueba::CorteAlConfirmar corte;
    ASSERT_TRUE(corte.corta());
    {
        CorridaFacturacion c;
        ASSERT_TRUE(c.Tomar(nullptr));
        CorridaFacturacion::Datos d = factuautocorrida_::datos(fecha);
        ASSERT_TRUE(c.Iniciar(d));
        const CorridaFacturacion::Resultado r = c.Facturar(d, [&](const CorridaFacturacion::Paso& p) {
            if (p.n == 2) EXPECT_TRUE(corte.cortar(true, true));
            return true;
        });
        EXPECT_TRUE(corte.cortado());
        EXPECT_TRUE(r.ConexionPerdida);
        EXPECT_EQ(r.Facturadas, 2);
        EXPECT_TRUE(r.Error.contains("no se pudo saber si quedó grabado")) << r.Error.toStdString();
        ASSERT_TRUE(corte.volver());
    }
    unaVezCadaUna(3);
    CorridaFacturacion c;
    ASSERT_TRUE(c.Tomar(nullptr));
    std::optional<CorridaFacturacion::Datos> p = c.Pendiente();
    ASSERT_TRUE(p.has_value());
    ASSERT_TRUE(c.Reanudar(*p));
    const CorridaFacturacion::Resultado r = c.Facturar(*p);
    EXPECT_FALSE(r.ConexionPerdida) << r.Error.toStdString();
    EXPECT_EQ(r.Facturadas, 3);
    unaVezCadaUna(6);
}
