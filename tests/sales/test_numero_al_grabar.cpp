// A voucher's save takes its series only with its last statement: header, lines and the
// caller's writes go in while another workstation holds the series, and the number is read
// once that workstation is done.
#include "catalogs/puestos_concurrentes.h"
#include "common/bdprueba.h"
#include "platform/db/sqltexto.h"
#include "sales/clsVentas.h"
#include "shell/globales.h"
#include <atomic>
#include <future>
#include <thread>

namespace test_numero_al_grabar {

void llenar(clsVentas& v, int pv, int nro)
{
    v.Tipo = "a";   // as typed
    v.Nro = nro;
    v.Empresa = 1;
    v.PV = pv;
    v.Fecha = QDateTime(QDate(2026, 3, 16), QTime(0, 0));
    v.Cliente = 1520;
    v.RazSocial = "Ferretería Ñandú SRL";
    v.CUIT = "30-71234567-1";
    v.Leyenda = "prueba";
    v.BaseImponible = Moneda::desdeTexto("11111.04");
    v.IVA = Moneda::desdeTexto("2333.32");
    v.Total = Moneda::desdeTexto("13444.36");
}

// Ten monthly fees of 1.234,56 and a 10% discount line.
std::vector<clsVentas::LineaComprobante> lineas()
{
    auto l = [](const char* desc, const char* precio, const char* iva, const char* total, int cantidad) {
        clsVentas::LineaComprobante x;
        x.Cliente = 1520;
        x.Desc = desc;
        x.Precio = Moneda::desdeTexto(precio);
        x.IVA = Moneda::desdeTexto(iva);
        x.Total = Moneda::desdeTexto(total);
        x.Cantidad = cantidad;
        return x;
    };
    return {l("Abono mensual sistema de gestión", "1234.56", "2592.58", "14938.18", 10),
            l("Bonificación 10%", "-1234.56", "-259.26", "-1493.82", 1)};
}

// A value read on another workstation's connection; -1 when the query fails, so that a failed
// read never passes for an empty count.
int leer(bd::Conexion& c, const QString& sql)
{
    bool ok = false;
    const QVariant v = c.valor(sql, {}, &ok);
    return ok ? v.toInt() : -1;
}

} // namespace test_numero_al_grabar

class NumeroAlGrabar : public prueba::BdPrueba {};

// Another workstation holds the series (company 1, point of sale pv, letter A) and stores
// number 42 in it, then commits or rolls back. The save gets through its header, lines and
// alGrabar without the series, waits only in its last statement, and then draws after what the
// other one left, or finds its typed number taken.
TEST_F(NumeroAlGrabar, LaSerieSeTomaSoloEnLaUltimaSentencia)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "SQLite escribe de a una transacción por vez";
    using namespace test_numero_al_grabar;
    using R = clsVentas::ResultadoGrabacion;
    using N = clsVentas::Numeracion;
    struct Caso {
        const char* nombre;
        int pv;
        N modo;
        int nro;            // proposed or typed
        bool otroConfirma;  // the other workstation commits its 42
        R resultado;
        int numero;         // the number stored (0: nothing)
        bool cambio;
    };
    const Caso casos[] = {
        {"sorteado tras otro que grabó", 3, N::Sorteado, 42, true, R::Grabado, 43, true},
        {"sorteado tras otro que deshizo", 4, N::Sorteado, 42, false, R::Grabado, 42, false},
        {"tipeado que el otro tomó", 5, N::Tipeado, 42, true, R::NumeroOcupado, 0, false},
        {"tipeado libre", 6, N::Tipeado, 44, true, R::Grabado, 44, false},
    };
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (1, 'Servicios del Sur SA', '30-71234567-1')");
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre) VALUES (1520, 'Ferretería Ñandú', 'Ñandú SRL')");
    // a third workstation that only reads
    bd::Conexion tercero(CadenaConexion);
    ASSERT_TRUE(tercero.abrir());
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QString serie = "FVen_Empresa = 1 AND FVen_PV = " + QString::number(caso.pv) + " AND FVen_Tipo = 'A'";
        sql("INSERT INTO Ventas (FVen_Empresa, FVen_PV, FVen_Tipo, FVen_Nro, FVen_Total) VALUES (1, " + QString::number(caso.pv)
            + ", 'A', 41, 1500000.25)");
        // other series of the same point of sale do not count
        sql("INSERT INTO Ventas (FVen_Empresa, FVen_PV, FVen_Tipo, FVen_Nro) VALUES (1, " + QString::number(caso.pv) + ", 'B', 90)");
        sql("INSERT INTO Ventas (FVen_Empresa, FVen_PV, FVen_Tipo, FVen_Nro) VALUES (2, " + QString::number(caso.pv) + ", 'A', 70)");

        bd::Conexion otro(CadenaConexion);
        ASSERT_TRUE(otro.abrir() && otro.iniciarTransaccion());
        ASSERT_TRUE(otro.consultar(clsVentas::BloqueoNumeracion(1, caso.pv, u'A')));
        ASSERT_TRUE(otro.ejecutar("INSERT INTO Ventas (FVen_Empresa, FVen_PV, FVen_Tipo, FVen_Nro) VALUES (1, "
                                  + QString::number(caso.pv) + ", 'A', 42)"));

        std::atomic<bool> alGrabar{false};
        std::atomic<int> cerrojos{-1}, lineasEscritas{-1};
        std::atomic<qint64> id{0};
        clsVentas v;
        clsVentas::Grabacion g;
        std::thread puesto([&] {
            llenar(v, caso.pv, caso.nro);
            g = v.GrabarComprobante(lineas(), std::nullopt, caso.modo, [&](bd::Conexion& c, qint64 nuevo) {
                id = nuevo;
                cerrojos = c.valor("SELECT COUNT(*) FROM pg_locks WHERE pid = pg_backend_pid() AND locktype = 'advisory'").toInt();
                lineasEscritas = c.valor("SELECT COUNT(*) FROM Items WHERE Item_Factura = " + QString::number(nuevo)).toInt();
                alGrabar = true;
                return true;
            });
        });
        const bool espera = prueba::otroPuestoEspera(cn());
        EXPECT_TRUE(espera) << "la grabación no esperó la serie";
        // waiting: everything but the number is in, and no one else sees the voucher yet
        EXPECT_TRUE(alGrabar.load()) << "la grabación esperó la serie antes de escribir el comprobante";
        EXPECT_EQ(cerrojos.load(), 0);
        EXPECT_EQ(lineasEscritas.load(), 2);
        const QString delGuardado = "FVen_Id = " + QString::number(id.load());
        const QString susLineas = "Item_Factura = " + QString::number(id.load());
        EXPECT_EQ(leer(tercero, "SELECT COUNT(*) FROM Ventas WHERE " + serie + " AND FVen_Nro IS NULL"), 0);
        EXPECT_EQ(leer(tercero, "SELECT COUNT(*) FROM Ventas WHERE " + delGuardado), 0);
        EXPECT_EQ(leer(tercero, "SELECT COUNT(*) FROM Items WHERE " + susLineas), 0);
        if (caso.otroConfirma) EXPECT_TRUE(otro.confirmar([] { return bd::sinClave(); }));
        else EXPECT_TRUE(otro.deshacer());
        puesto.join();

        EXPECT_EQ(g.resultado, caso.resultado) << g.mensaje.toStdString();
        EXPECT_EQ(g.numero, caso.numero);
        EXPECT_EQ(g.numeroCambio, caso.cambio);
        EXPECT_EQ(v.Nro, caso.numero ? caso.numero : caso.nro);
        if (caso.numero) {
            EXPECT_EQ(leer(tercero, "SELECT FVen_Nro FROM Ventas WHERE " + delGuardado + " AND " + serie), caso.numero);
            EXPECT_EQ(leer(tercero, "SELECT COUNT(*) FROM Items WHERE " + susLineas), 2);
        } else {
            EXPECT_TRUE(g.mensaje.contains("A 0005-00000042")) << g.mensaje.toStdString();
            EXPECT_EQ(leer(tercero, "SELECT COUNT(*) FROM Ventas WHERE " + delGuardado), 0);
            EXPECT_EQ(leer(tercero, "SELECT COUNT(*) FROM Items WHERE " + susLineas), 0);
        }
        // the series holds each number once
        EXPECT_EQ(valor("SELECT COUNT(*) - COUNT(DISTINCT FVen_Nro) FROM Ventas WHERE " + serie).toInt(), 0);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas WHERE FVen_Nro IS NULL").toInt(), 0);
    }
}

// While the save is still writing (held by the test inside it), another workstation sees
// neither the voucher nor its lines, nor any voucher of the series without its number; once it
// commits, the voucher is there with the number that follows the series' 41.
TEST_F(NumeroAlGrabar, OtroPuestoNoVeElComprobanteAntesDeSuNumero)
{
    using namespace test_numero_al_grabar;
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (1, 'Servicios del Sur SA', '30-71234567-1')");
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre) VALUES (1520, 'Ferretería Ñandú', 'Ñandú SRL')");
    sql("INSERT INTO Ventas (FVen_Empresa, FVen_PV, FVen_Tipo, FVen_Nro, FVen_Total) VALUES (1, 3, 'A', 41, 1500000.25)");
    const QString serie = "FVen_Empresa = 1 AND FVen_PV = 3 AND FVen_Tipo = 'A'";
    bd::Conexion tercero(CadenaConexion);
    ASSERT_TRUE(tercero.abrir());

    std::promise<qint64> adentro;
    std::promise<void> soltar;
    clsVentas v;
    auto grabado = std::async(std::launch::async, [&] {
        llenar(v, 3, 1);
        bool llego = false;
        const clsVentas::Grabacion g = v.GrabarComprobante(lineas(), std::nullopt, clsVentas::Numeracion::Sorteado,
                                                           [&](bd::Conexion&, qint64 nuevo) {
                                                               llego = true;
                                                               adentro.set_value(nuevo);
                                                               soltar.get_future().wait();
                                                               return true;
                                                           });
        if (!llego) adentro.set_value(0);
        return g;
    });
    const qint64 id = adentro.get_future().get();
    ASSERT_NE(id, 0) << grabado.get().mensaje.toStdString();
    const QString delGuardado = "FVen_Id = " + QString::number(id);
    const QString susLineas = "Item_Factura = " + QString::number(id);
    EXPECT_EQ(leer(tercero, "SELECT COUNT(*) FROM Ventas WHERE " + serie + " AND FVen_Nro IS NULL"), 0);
    EXPECT_EQ(leer(tercero, "SELECT COUNT(*) FROM Ventas WHERE " + delGuardado), 0);
    EXPECT_EQ(leer(tercero, "SELECT COUNT(*) FROM Items WHERE " + susLineas), 0);
    soltar.set_value();
    const clsVentas::Grabacion g = grabado.get();

    EXPECT_EQ(g.resultado, clsVentas::ResultadoGrabacion::Grabado) << g.mensaje.toStdString();
    EXPECT_EQ(g.numero, 42);
    EXPECT_EQ(leer(tercero, "SELECT FVen_Nro FROM Ventas WHERE " + delGuardado + " AND " + serie), 42);
    EXPECT_EQ(leer(tercero, "SELECT COUNT(*) FROM Items WHERE " + susLineas), 2);
    EXPECT_EQ(leer(tercero, "SELECT COUNT(*) FROM Ventas WHERE FVen_Nro IS NULL"), 0);
}

// A save caught in a real deadlock: another workstation holds the series and then wants the
// company row the save already holds (as a company delete takes it). The server cancels the
// save, which runs again from its start once the other one is done: one voucher, one number,
// and no box of the cancelled run.
TEST_F(NumeroAlGrabar, InterbloqueoConOtroPuestoSeGrabaDeNuevoUnaVez)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "SQLite no cancela transacciones: sus escritores esperan un cerrojo";
    using namespace test_numero_al_grabar;
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (1, 'Servicios del Sur SA', '30-71234567-1')");
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre) VALUES (1520, 'Ferretería Ñandú', 'Ñandú SRL')");
    sql("INSERT INTO Ventas (FVen_Empresa, FVen_PV, FVen_Tipo, FVen_Nro, FVen_Total) VALUES (1, 3, 'A', 41, 1500000.25)");

    bd::Conexion otro(CadenaConexion);
    ASSERT_TRUE(otro.abrir());
    // the other one looks for the deadlock later, so the server ends it by cancelling the save
    // (a setting of the server's administrator: without it the save, which waits first, is still
    // the one its own check cancels)
    otro.ejecutar("SET deadlock_timeout = '60s'");
    ASSERT_TRUE(otro.iniciarTransaccion());
    ASSERT_TRUE(otro.consultar(clsVentas::BloqueoNumeracion(1, 3, u'A')));

    std::atomic<int> corridas{0};
    clsVentas v;
    clsVentas::Grabacion g;
    std::thread puesto([&] {
        llenar(v, 3, 42);
        g = v.GrabarComprobante(lineas(), std::nullopt, clsVentas::Numeracion::Sorteado, [&](bd::Conexion&, qint64) {
            ++corridas;
            return true;
        });
    });
    ASSERT_TRUE(prueba::otroPuestoEspera(cn())) << "la grabación no esperó la serie";
    // the company row, locked as a delete locks it: the save holds it and waits for the series
    EXPECT_TRUE(otro.consultar("SELECT Emp_Id FROM empresa WHERE Emp_Id = 1 FOR UPDATE")) << otro.error().descripcion.toStdString();
    EXPECT_TRUE(otro.deshacer());
    puesto.join();

    EXPECT_EQ(g.resultado, clsVentas::ResultadoGrabacion::Grabado) << g.mensaje.toStdString();
    EXPECT_EQ(corridas.load(), 2) << "la grabación no se canceló o no corrió de nuevo";
    EXPECT_EQ(g.numero, 42);
    EXPECT_EQ(v.Nro, 42);
    EXPECT_TRUE(g.mensaje.isEmpty()) << g.mensaje.toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas").toInt(), 2);
    EXPECT_EQ(valor("SELECT FVen_Nro FROM Ventas WHERE FVen_Id = " + QString::number(v.Id)).toInt(), 42);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Items WHERE Item_Factura = " + QString::number(v.Id)).toInt(), 2);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Items").toInt(), 2);
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

// Cancelled on every run: nothing stored, the drawn number restored, and the message says what
// happened in the program's words, not the server's.
TEST_F(NumeroAlGrabar, CanceladaEnCadaCorridaNoGrabaYLoDiceSinElTextoDelServidor)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "SQLite no cancela transacciones: sus escritores esperan un cerrojo";
    using namespace test_numero_al_grabar;
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (1, 'Servicios del Sur SA', '30-71234567-1')");
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre) VALUES (1520, 'Ferretería Ñandú', 'Ñandú SRL')");
    sql("CREATE SEQUENCE corridas_prueba");
    sql("CREATE FUNCTION cancelar_items() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN PERFORM nextval('corridas_prueba'); "
        "RAISE EXCEPTION 'deadlock detected' USING ERRCODE = '40P01'; END $$");
    sql("CREATE TRIGGER cancelar BEFORE INSERT ON Items FOR EACH ROW EXECUTE FUNCTION cancelar_items()");
    clsVentas v;
    llenar(v, 3, 42);
    const clsVentas::Grabacion g = v.GrabarComprobante(lineas(), std::nullopt, clsVentas::Numeracion::Sorteado);
    EXPECT_EQ(g.resultado, clsVentas::ResultadoGrabacion::ErrorBase);
    EXPECT_EQ(valor("SELECT last_value FROM corridas_prueba").toInt(), 4);
    EXPECT_EQ(g.numero, 0);
    EXPECT_EQ(v.Nro, 42);
    EXPECT_TRUE(g.mensaje.startsWith("Error al grabar factura: La base de datos lo canceló 4 veces")) << g.mensaje.toStdString();
    EXPECT_FALSE(g.mensaje.contains("deadlock")) << g.mensaje.toStdString();
    EXPECT_TRUE(g.mensaje.endsWith("No se grabó nada.")) << g.mensaje.toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas").toInt(), 0);
}
