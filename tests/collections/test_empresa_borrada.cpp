// Receipts, pending receipts, card debits and purchases name the invoicing company. A company
// deleted by another workstation while a window still offered it is never stored in them: a
// save that races the delete waits for it and is refused, naming the company; a delete that
// races a save waits for it and keeps the company the save now uses.
#include "cards/clsVenTarjetas.h"
#include "collections/GraboGrupo.h"
#include "collections/ImportoBanelco.h"
#include "collections/ImportoRapipago.h"
#include "collections/clsPagos.h"
#include "collections/clsPagosPendientes.h"
#include "../catalogs/puestos_concurrentes.h"
#include "customers/espera_de_puestos.h"
#include "common/bdprueba.h"
#include "purchases/clsCompras.h"
#include "shell/clsEmpresa.h"
#include "shell/globales.h"
#include <functional>
#include <future>
#include <thread>

namespace test_empresa_borrada {

using prueba::CajasCompartidas;

// Stores one row naming the company; "" when stored, else the refusal.
using Guardar = std::function<QString(int empresa, CajasCompartidas& cajas)>;

struct Caso {
    const char* nombre;
    Guardar guardar;
    const char* filas;   // counts the stored rows naming {e}
};

std::ostream& operator<<(std::ostream& os, const Caso& c) { return os << c.nombre; }

void recibo(clsPagos& p, int cliente, int numero, const char* importe, int empresa)
{
    p.Fecha = QDateTime(QDate(2026, 12, 14), QTime(0, 0));
    p.Cliente = cliente;
    p.Recibo = numero;
    p.Importe = Moneda::desdeTexto(importe);
    p.Empresa = empresa;
}

QString caja(bool ok, CajasCompartidas& cajas) { return ok ? QString() : cajas.ultimoDelHilo(); }

const std::vector<Caso>& casos()
{
    static const std::vector<Caso> v{
        {"Recibo",
         [](int e, CajasCompartidas& cajas) {
             clsPagos p;
             recibo(p, 4120, 15230, "1250430.75", e);
             p.Tipo = "A";
             p.Descuento = Moneda::desdeTexto("-120.50");
             p.FPago = 2;
             return caja(p.addPago(), cajas);
         },
         "SELECT count(*) FROM Pagos WHERE Pag_Empresa = {e}"},
        {"ReciboTipeado",
         [](int e, CajasCompartidas& cajas) {
             clsPagos p;
             recibo(p, 4121, 2310, "84700.00", e);
             return caja(p.addPagoRecibo(true, nullptr, nullptr), cajas);
         },
         "SELECT count(*) FROM Pagos WHERE Pag_Empresa = {e}"},
        {"ReciboPendiente",
         [](int e, CajasCompartidas& cajas) {
             clsPagosPendientes p;
             p.Cli = 4122;
             p.NroRec = 981;
             p.FechaRec = QDateTime(QDate(2026, 12, 14), QTime(0, 0));
             p.Importe = Moneda::desdeTexto("36300.10");
             p.Valores = 77;
             p.Empresa = e;
             return caja(p.addPago(), cajas);
         },
         "SELECT count(*) FROM PagosPendientes WHERE PagP_Empresa = {e}"},
        {"DebitoDeTarjeta",
         [](int e, CajasCompartidas& cajas) {
             clsVenTarjetas d;
             d.Cliente = 4123;
             d.Tarjeta = 3;
             d.Importe = Moneda::desdeTexto("18500.00");
             d.Fecha = QDateTime(QDate(2026, 12, 10), QTime(0, 0));
             d.NroLiq = 41;
             d.NroTarj = "4509950012345678";
             d.Empresa = e;
             return caja(d.addVenT(), cajas);
         },
         "SELECT count(*) FROM VenTarjetas WHERE VenT_Empresa = {e}"},
        {"LiquidacionDeTarjetas",
         [](int e, CajasCompartidas&) {
             clsVenTarjetas d;
             QString error;
             const QList<clsVenTarjetas::Debito> debitos{{4124, Moneda::desdeTexto("22000.00"), "4509950012345678"},
                                                         {4125, Moneda::desdeTexto("9999.99"), "5412345678901234"}};
             return d.addLiquidacion(3, e, QDate(2026, 12, 10), debitos, &error) > 0 ? QString() : error;
         },
         "SELECT count(*) FROM VenTarjetas WHERE VenT_Empresa = {e}"},
        {"Compra",
         [](int e, CajasCompartidas& cajas) {
             clsCompras c;
             c.Tipo = "1";
             c.Nro = "0003-00012345";
             c.Proveedor = 12;
             c.Fecha = QDateTime(QDate(2026, 12, 2), QTime(0, 0));
             c.TasaIva = 21;
             c.BaseImponible = Moneda::desdeTexto("100000.00");
             c.IVA = Moneda::desdeTexto("21000.00");
             c.Total = Moneda::desdeTexto("121000.00");
             c.PosIVA = "12/2026";
             c.Emp = e;
             return caja(c.addFactura(), cajas);
         },
         "SELECT count(*) FROM Compras WHERE FCom_Emp = {e}"},
    };
    return v;
}

class EmpresaBorradaEnLote : public prueba::BdPrueba {
protected:
    void SetUp() override
    {
        BdPrueba::SetUp();
        if (HasFatalFailure()) return;
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_NRE) VALUES (900, 'Qel SA', 0), (901, 'Qel Servicios SRL', 0)");
        sql("INSERT INTO Tarjetas (Tarj_Id, Tarj_Desc) VALUES (3, 'Visa')");
    }

    void esperarBloqueado() { ASSERT_TRUE(prueba::otroPuestoEspera(cn())) << "the other workstation never waited for the lock"; }
};

class EmpresaBorrada : public EmpresaBorradaEnLote, public ::testing::WithParamInterface<Caso> {
protected:
    int filas(int empresa) { return valor(QString(GetParam().filas).replace("{e}", QString::number(empresa))).toInt(); }
};

// The delete is under way (its transaction still open) when the other workstation saves.
TEST_P(EmpresaBorrada, UnGuardadoDuranteLaBajaEsperaYSeRechaza)
{
    CajasCompartidas cajas;
    clsEmpresa baja;
    baja.Id = 900;
    ASSERT_TRUE(baja.conexion().iniciarTransaccion());
    ASSERT_TRUE(baja.deleteEmpresa()) << cajas.mensajes().join(" | ").toStdString();
    QString rechazo = "(sin correr)";
    std::thread puesto([&] { rechazo = GetParam().guardar(900, cajas); });
    esperarBloqueado();
    EXPECT_TRUE(baja.conexion().confirmar([] { return bd::sinClave(); }));
    puesto.join();
    EXPECT_EQ(rechazo.toStdString(), "La Empresa 'Qel SA' ya no existe: elija otra y vuelva a grabar.");
    EXPECT_EQ(filas(900), 0);
    // the window offers the companies again, and the one chosen now is stored
    EXPECT_EQ(GetParam().guardar(901, cajas), "") << cajas.mensajes().join(" | ").toStdString();
    EXPECT_GE(filas(901), 1);
    ui::instalarResponder(&dialogos);
}

INSTANTIATE_TEST_SUITE_P(Empresas, EmpresaBorrada, ::testing::ValuesIn(casos()),
                         [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nombre); });

// The day's batch is being stored (its transaction still open) when the other workstation
// deletes its company: the delete waits, counts the new receipt and keeps the company.
TEST_F(EmpresaBorradaEnLote, UnaBajaDuranteElGuardadoEsperaYSeRechaza)
{
    CajasCompartidas cajas;
    bd::Conexion lote(CadenaConexion);
    ASSERT_TRUE(lote.abrir());
    ASSERT_TRUE(lote.iniciarTransaccion());
    clsPagosPendientes p(lote);
    p.Cli = 4122;
    p.NroRec = 981;
    p.FechaRec = QDateTime(QDate(2026, 12, 14), QTime(0, 0));
    p.Importe = Moneda::desdeTexto("36300.10");
    p.Valores = 77;
    p.Empresa = 900;
    ASSERT_TRUE(p.addPago()) << cajas.mensajes().join(" | ").toStdString();
    bool borrada = true;
    QString aviso;
    std::thread puesto([&] {
        clsEmpresa e;
        e.Id = 900;
        borrada = e.deleteEmpresa();
        aviso = cajas.ultimoDelHilo();
    });
    esperarBloqueado();
    EXPECT_TRUE(lote.confirmar([] { return bd::sinClave(); }));
    puesto.join();
    ui::instalarResponder(&dialogos);
    EXPECT_FALSE(borrada);
    EXPECT_EQ(aviso.toStdString(), "No se puede borrar la Empresa 'Qel SA': la usa 1 recibo pendiente.");
    EXPECT_EQ(valor("SELECT count(*) FROM PagosPendientes WHERE PagP_Empresa = 900").toInt(), 1);
    EXPECT_EQ(valor("SELECT count(*) FROM empresa WHERE Emp_Id = 900").toInt(), 1);
}

} // namespace test_empresa_borrada

namespace test_empresa_borrada {

// A writer of the day's receipts that runs its own transaction, started on a connection of its
// own: it stores two receipts, the first for customer 4130 of company 900, the second for 4131
// of company 901. "" when it stored both, else what it said.
struct Escritor {
    const char* nombre;
    const char* tabla;     // where it writes the receipts
    const char* columna;   // their customer column
    std::function<QString()> grabar;
};

std::ostream& operator<<(std::ostream& os, const Escritor& e) { return os << e.nombre; }

const std::vector<Escritor>& escritores()
{
    static const std::vector<Escritor> v{
        {"GrupoDeValores", "PagosPendientes", "PagP_Cli",
         [] {
             bd::Conexion c(CadenaConexion);
             if (!c.abrir()) return QString("sin conexión");
             cobranza::Grupo g;
             const QDate dia(2026, 12, 14);
             g.valores << cobranza::ValorGrupo{cobranza::kTransferencia, dia, Moneda::desdeTexto("1452000.50"), "Galicia"};
             g.recibos << cobranza::ReciboGrupo{4130, 0, false, Moneda(), Moneda::desdeTexto("1250000.00"), 900, true, dia}
                       << cobranza::ReciboGrupo{4131, 0, false, Moneda::desdeTexto("-1250.00"), Moneda::desdeTexto("203250.50"), 901, true, dia};
             QString error;
             return cobranza::GrabarGrupo(c, g, &error) > 0 ? QString() : error;
         }},
        {"Rapipago", "Pagos", "Pag_Cliente",
         [] {
             clsPagos p;
             const QList<rapipago::Cobro> cobros{{4130, "", QDate(2026, 12, 14), Moneda::desdeTexto("1250000.00"), "a"},
                                                 {4131, "", QDate(2026, 12, 14), Moneda::desdeTexto("202000.50"), "a"}};
             const rapipago::Imputacion r = rapipago::Imputar(p, cobros);
             return r.estado == rapipago::Imputacion::Hecho && r.Grabados == 2 ? QString() : r.Error + " (estado " + QString::number(r.estado) + ")";
         }},
        {"Banelco", "Pagos", "Pag_Cliente",
         [] {
             clsPagos p;
             QList<banelco::Registro> registros;
             for (auto [cli, importe] : {std::pair{4130, "1250000.00"}, {4131, "202000.50"}}) {
                 banelco::Registro g;
                 g.Cliente = cli;
                 g.ClienteExiste = true;
                 g.FechaCobro = QDate(2026, 12, 11);
                 g.FechaAcreditacion = QDate(2026, 12, 14);
                 g.Importe = Moneda::desdeTexto(importe);
                 registros << g;
             }
             const banelco::Imputacion r = banelco::ImputoBanelco(registros, 900, p);
             return r.Ok && r.Grabados == 2 ? QString() : r.Error;
         }},
    };
    return v;
}

class EscritorContraBaja : public EmpresaBorradaEnLote, public ::testing::WithParamInterface<Escritor> {};

// The writer has stored its first receipt and is held (a third connection keeps a lock its
// trigger waits for) when the delete of company 901 starts; then it is let go and goes on to
// its receipt of 901. Had the writer taken the company only then, the two would wait for each
// other and the server would cancel one; the delete's own check waits longer, so the server
// would cancel the writer. Both must end: the writer stores everything, the delete is refused.
TEST_P(EscritorContraBaja, ElEscritorAMitadYLaBajaTerminanAmbos)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "SQLite writers queue for one lock: none waits for another's row";
    const Escritor& k = GetParam();
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Empresa) VALUES (4130, 'Librería Del Sur SA', 900), "
        "(4131, 'Ferretería Ñandú SRL', 901)");
    sql("CREATE FUNCTION pausa_prueba() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "PERFORM pg_advisory_xact_lock_shared(4711); RETURN NEW; END $$");
    sql(QString("CREATE TRIGGER pausa AFTER INSERT ON %1 FOR EACH ROW WHEN (NEW.%2 = 4130) EXECUTE FUNCTION pausa_prueba()")
            .arg(k.tabla, k.columna));
    bd::Conexion traba(CadenaConexion);
    ASSERT_TRUE(traba.abrir() && traba.consultar("SELECT pg_advisory_lock(4711)"));

    CajasCompartidas cajas;
    auto escritor = std::async(std::launch::async, k.grabar);
    ASSERT_TRUE(prueba::esperarHasta([&] { return prueba::puestosEsperando(cn()) >= 1; }));
    auto baja = std::async(std::launch::async, [] {
        clsEmpresa e;
        e.Id = 901;
        bd::Conexion& c = e.conexion();
        if (!c.iniciarTransaccion() || !c.ejecutar("SET LOCAL deadlock_timeout = '5min'")) return true;
        const bool borrada = e.deleteEmpresa();
        if (borrada) c.confirmar([] { return bd::sinClave(); });
        else c.deshacer();
        return borrada;
    });
    EXPECT_TRUE(prueba::esperarHasta([&] { return prueba::terminado(baja) || prueba::puestosEsperando(cn()) >= 2; }));
    EXPECT_TRUE(traba.consultar("SELECT pg_advisory_unlock(4711)"));

    EXPECT_EQ(escritor.get().toStdString(), "");
    EXPECT_FALSE(baja.get());
    ui::instalarResponder(&dialogos);
    EXPECT_EQ(valor(QString("SELECT count(*) FROM %1 WHERE %2 IN (4130, 4131)").arg(k.tabla, k.columna)).toInt(), 2);
    EXPECT_EQ(valor("SELECT count(*) FROM empresa WHERE Emp_Id = 901").toInt(), 1);
    for (const QString& m : cajas.mensajes()) {
        EXPECT_FALSE(m.contains("deadlock", Qt::CaseInsensitive) || m.contains("INSERT", Qt::CaseInsensitive)) << m.toStdString();
    }
}

// A real deadlock the writer cannot avoid: held after its first receipt, another workstation
// that holds what the writer waits for asks for the table the writer has written. The server
// cancels the writer (the other's own check waits longer); the run stored nothing and runs again,
// storing everything once the other lets go, with no box.
TEST_P(EscritorContraBaja, CanceladoPorElServidorSeCorreDeNuevo)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "SQLite cancels no transaction: its writers queue for one lock";
    const Escritor& k = GetParam();
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Empresa) VALUES (4130, 'Librería Del Sur SA', 900), "
        "(4131, 'Ferretería Ñandú SRL', 901)");
    sql("CREATE FUNCTION pausa_prueba() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "PERFORM pg_advisory_xact_lock_shared(4711); RETURN NEW; END $$");
    sql(QString("CREATE TRIGGER pausa AFTER INSERT ON %1 FOR EACH ROW WHEN (NEW.%2 = 4130) EXECUTE FUNCTION pausa_prueba()")
            .arg(k.tabla, k.columna));
    bd::Conexion otro(CadenaConexion);
    ASSERT_TRUE(otro.abrir() && otro.consultar("SELECT pg_advisory_lock(4711)"));

    CajasCompartidas cajas;
    auto escritor = std::async(std::launch::async, k.grabar);
    ASSERT_TRUE(prueba::esperarHasta([&] { return prueba::puestosEsperando(cn()) >= 1; }));
    ASSERT_TRUE(otro.iniciarTransaccion() && otro.ejecutar("SET LOCAL deadlock_timeout = '5min'"));
    // waits for the writer until the server cancels it
    EXPECT_TRUE(otro.ejecutar(QString("LOCK TABLE %1 IN SHARE MODE").arg(k.tabla)));
    EXPECT_EQ(valor(QString("SELECT count(*) FROM %1").arg(k.tabla)).toInt(), 0);
    EXPECT_TRUE(otro.confirmar([] { return bd::sinClave(); }));
    EXPECT_TRUE(otro.consultar("SELECT pg_advisory_unlock(4711)"));

    EXPECT_EQ(escritor.get().toStdString(), "");
    ui::instalarResponder(&dialogos);
    EXPECT_EQ(valor(QString("SELECT count(*) FROM %1 WHERE %2 IN (4130, 4131)").arg(k.tabla, k.columna)).toInt(), 2);
    EXPECT_EQ(cajas.mensajes(), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Escritores, EscritorContraBaja, ::testing::ValuesIn(escritores()),
                         [](const ::testing::TestParamInfo<Escritor>& i) { return std::string(i.param.nombre); });

} // namespace test_empresa_borrada
