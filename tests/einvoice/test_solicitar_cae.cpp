// One voucher's authorisation against the tax authority's stand-in on loopback: what each call
// answers, and that a granted CAE is neither lost nor asked for twice.
#include "common/afipprueba.h"
#include "common/pares.h"
#include "common/bdprueba.h"
#include "common/corteconfirmar.h"
#include "common/rolhijo.h"
#include "einvoice/AutorizacionComun.h"
#include "einvoice/SolicitarCAE.h"
#include "einvoice/SolicitudCAE.h"
#include "platform/afip/ajustes.h"
#include "platform/afip/wsaa.h"
#include "platform/afip/wsfev1.h"
#include "platform/config.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "platform/rutas.h"
#include "sales/clsCompAsoc.h"
#include "sales/clsVentas.h"
#include "shell/globales.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <cstdio>
#include <QRegularExpression>
#include <QTimer>
#include <QThread>
#include <functional>
#include <memory>

namespace test_solicitar_cae {

const QString kCuitEmpresa = "20-12345678-6";   // the stand-in's company certificate

} // namespace test_solicitar_cae

class SolicitudUnCAE : public prueba::BdPrueba {
protected:
    void SetUp() override
    {
        BdPrueba::SetUp();
        ASSERT_TRUE(QFile::exists(prueba::ServidorAfip::CertificadoEmpresa())) << "openssl no generó los certificados";
        ASSERT_TRUE(srv.iniciar()) << "no arrancó afip_server.py";
        srv.configurarEmpresa(carpeta());
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (1, 'Velmo', " + bd::Texto(test_solicitar_cae::kCuitEmpresa) + ")");
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (4, 'Otra', '30-11111111-1')");
    }

    int venta(const QString& letra, int empresa = 1, double tasa = 21, int nro = 7)
    {
        clsVentas v;
        v.Empresa = empresa;
        v.PV = 3;
        v.Tipo = letra;
        v.Nro = nro;
        v.Cliente = 1;
        v.Fecha = reloj::hoy().startOfDay();
        v.CAEVto = FechaNula();
        v.SitIVA = 1;
        v.CUIT = "30-71234567-1";
        v.TasaIva = tasa;
        const bool credito = letra == "C";
        v.BaseImponible = Moneda::desdeCentavos(credito ? -10000 : 10000);
        v.IVA = Moneda::desdeCentavos(credito ? -2100 : 2100);
        v.Total = Moneda::desdeCentavos(credito ? -12100 : 12100);
        EXPECT_TRUE(v.addFactura());
        return v.Id;
    }

    QString caeGrabado(int id) { return valor("SELECT FVen_CAE FROM Ventas WHERE FVen_Id = " + QString::number(id)).toString(); }
    int pedidos() const { return srv.pedidos("FECAESolicitar"); }
    QString errorFacturas() const
    {
        QFile f(QDir(carpeta()).filePath("ErrorFacturas.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    bool mostrado(const QString& parte) const
    {
        for (const auto& m : dialogos.mostrados)
            if (m.texto.contains(parte)) return true;
        return false;
    }

    prueba::ServidorAfip srv;
};

TEST_F(SolicitudUnCAE, ResultadosDeCadaPedido)
{
    struct Caso {
        const char* nombre;
        std::function<int()> preparar;
        QJsonObject control;
        const char* resultado;   // "CAE": fourteen digits, stored
        bool pide;               // a CAE request reached the service
        const char* mensaje;     // a box that says why, when the routine stops
    };
    const Caso casos[] = {
        {"aprobada", [&] { return venta("A"); }, {}, "CAE", true, ""},
        {"nota con su factura", [&] {
             // the invoice authorised first: a note waits for its voucher's CAE
             const int f = venta("A");
             EXPECT_EQ(autorizacion::SolicitarCAE(f).size(), 14);
             const int n = venta("C");
             clsCompAsoc a;
             a.Factura = n;
             a.Tipo = 1;
             a.PV = 3;
             a.Nro = 2;
             a.AsocID = f;
             EXPECT_TRUE(a.addComprobante());
             return n;
         }, {}, "CAE", true, ""},
        {"rechazada", [&] { return venta("A"); }, QJsonObject{{"cae", "rechazar"}}, "", true, ""},
        {"no existe", [] { return 999999; }, {}, "*1", false, ""},
        {"empresa sin servicio", [&] { return venta("A", 4); }, {}, "*2", false, ""},
        {"nota sin asociados", [&] { return venta("C"); }, {}, "*6", false, ""},
        // refused before sending: "*9", and the box says it was not sent
        {"tasa desconocida", [&] { return venta("A", 1, 15); }, {}, "*9", false, "tasa de IVA"},
        {"letra ajena a la empresa", [&] { return venta("K"); }, {}, "*9", false, "no se autoriza"},
        {"empresa que no existe", [&] { return venta("A", 5); }, {}, "*9", false, "No encuentro la empresa"},
        {"CUIT de la empresa con el dígito verificador equivocado", [&] {
             sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (10, 'Quirdo', '20123456785')");
             return venta("A", 10);
         }, {}, "*9", false, "el dígito verificador no corresponde"},
        {"sin ticket de acceso", [&] {
             // the stored ticket set aside, so that the service is asked
             sql("UPDATE TicketsAcceso SET TA_Servicio = 'aparte' WHERE TA_Servicio = 'wsfe'");
             return venta("A");
         }, QJsonObject{{"ticket", "vacio"}}, "*3", false, ""},
        {"aprobada sin CAE y consulta ilegible", [&] { return venta("A"); },
         QJsonObject{{"cae", "sincae"}, {"consulta", "ilegible"}}, "*4", true, ""},
        {"CAE distinto del consultado: queda grabado", [&] { return venta("A"); }, QJsonObject{{"consulta", "distinta"}},
         "*5", true, ""},
        {"sin certificado", [&] {
             config::escribir("AFIP/Empresa1/Certificado", "otro.crt");
             return venta("A");
         }, {}, "*9", false, "No encuentro Certificado"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        config::escribir("AFIP/Empresa1/Certificado", "empresa.crt");
        QFile::remove(QDir(carpeta()).filePath("ErrorFacturas.txt"));
        dialogos.mostrados.clear();
        srv.control(c.control);
        const int id = c.preparar();
        const int antes = pedidos();
        const QString respuesta = autorizacion::SolicitarCAE(id);
        // a voucher not sent brings its reason after the code, shown nowhere yet
        const QString r = respuesta.startsWith("*9") ? respuesta.left(2) : respuesta;
        const QString dicho = respuesta.mid(2);
        EXPECT_EQ(pedidos() - antes, c.pide ? 1 : 0);
        if (QString(c.resultado) == "CAE") {
            EXPECT_EQ(r.size(), 14) << r.toStdString();
            EXPECT_EQ(caeGrabado(id), r);
        } else if (QString(c.resultado) == "*5") {
            EXPECT_EQ(r, "*5");
            EXPECT_EQ(caeGrabado(id).size(), 14);
            EXPECT_TRUE(errorFacturas().contains("no concuerdan con el recuperado en la AFIP!: " + caeGrabado(id) + " vs "))
                << errorFacturas().toStdString();
        } else {
            EXPECT_EQ(r, c.resultado);
            if (id != 999999) EXPECT_TRUE(caeGrabado(id).isEmpty());
        }
        if (*c.mensaje) EXPECT_TRUE(r == "*9" ? dicho.contains(c.mensaje) : mostrado(c.mensaje)) << dicho.toStdString();
        // only a request that was never sent says so, and never as a lost answer
        EXPECT_EQ(dicho.contains("no se envió a la AFIP"), r == "*9");
        if (r == "*9") EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.ultimo().toStdString();
        EXPECT_FALSE(mostrado("no se envió a la AFIP"));
        if (valor("SELECT COUNT(*) FROM TicketsAcceso WHERE TA_Servicio = 'aparte'").toInt() > 0) {
            sql("DELETE FROM TicketsAcceso WHERE TA_Servicio = 'wsfe'");
            sql("UPDATE TicketsAcceso SET TA_Servicio = 'wsfe' WHERE TA_Servicio = 'aparte'");
        }
    }
    // the rejection's reply went to the log, which was handed to the desktop's viewer
    EXPECT_FALSE(dialogos.abiertos.isEmpty());
    // the number is the authority's, whatever the window had stored: three invoices A granted
    EXPECT_EQ(valor("SELECT MAX(FVen_Nro) FROM Ventas WHERE FVen_CAE <> ''").toInt(), 3);
    // the invoicing window's seam answers through this routine
    config::escribir("AFIP/Empresa1/Certificado", "empresa.crt");
    const int id = venta("A");
    const std::optional<QString> r = cae::SolicitarCAE(id);
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, caeGrabado(id));
    EXPECT_EQ(r->size(), 14);
}

// The company's CUIT as it may be stored, with or without its dashes: the service gets its
// eleven digits and the barcode begins with them.
TEST_F(SolicitudUnCAE, CuitDeLaEmpresaConOSinGuiones)
{
    for (const char* guardada : {"20123456786", "20-12345678-6", " 20-12345678-6 "}) {
        SCOPED_TRACE(guardada);
        sql("UPDATE empresa SET Emp_CUIT = " + bd::Texto(guardada) + " WHERE Emp_Id = 1");
        dialogos.mostrados.clear();
        const int id = venta("A");
        const QString r = autorizacion::SolicitarCAE(id);
        ASSERT_EQ(r.size(), 14) << r.toStdString() << " " << dialogos.ultimo().toStdString();
        const QString cb = valor("SELECT FVen_AFIPCB FROM Ventas WHERE FVen_Id = " + QString::number(id)).toString();
        // CUIT, voucher code 001, point of sale 00003, the CAE, its expiry and one check digit
        EXPECT_TRUE(cb.startsWith("2012345678600100003" + r)) << cb.toStdString();
        EXPECT_EQ(cb.size(), 42);
    }
    EXPECT_EQ(pedidos(), 3);
}

TEST_F(SolicitudUnCAE, RespuestaPerdidaElSiguientePedidoLoEncuentraSinPedirOtro)
{
    srv.control(QJsonObject{{"cae", "demorar"}});   // granted, and the answer held
    const int id = venta("A");
    {
        prueba::RespuestaPerdida perdida(srv);
        const QString r = autorizacion::SolicitarCAE(id);
        EXPECT_TRUE(r.startsWith("*7\r\n") && r.contains("No se vuelve a enviar")) << r.toStdString();
        ASSERT_TRUE(perdida.perdida()) << "the stand-in got the request and granted it";
    }
    EXPECT_EQ(pedidos(), 1);
    EXPECT_TRUE(caeGrabado(id).isEmpty());
    {
        // the exception is logged with the request, its token and sign hidden
        QFile f(rutas::Mapear("d:\\excepcion.txt"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString log = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(log.contains("FECAESolicitar")) << log.toStdString();
        EXPECT_TRUE(log.contains("***"));
        EXPECT_FALSE(log.contains(QRegularExpression("<(\\w+:)?(Token|Sign)>[^*]"))) << log.toStdString();
    }

    srv.control({});
    // another voucher authorised meanwhile does not take the lost one's CAE, nor hide it
    const int otra = venta("A", 1, 21, 9);
    sql("UPDATE Ventas SET FVen_Total = 60.5, FVen_BaseImponible = 50, FVen_Iva = 10.5 WHERE FVen_Id = "
        + QString::number(otra));
    const QString rOtra = autorizacion::SolicitarCAE(otra);
    EXPECT_EQ(rOtra.size(), 14);
    EXPECT_EQ(valor("SELECT FVen_Nro FROM Ventas WHERE FVen_Id = " + QString::number(otra)).toInt(), 2);
    EXPECT_EQ(pedidos(), 2);

    const QString r = autorizacion::SolicitarCAE(id);
    EXPECT_EQ(r.size(), 14) << r.toStdString();
    EXPECT_EQ(caeGrabado(id), r);
    EXPECT_NE(r, rOtra);
    EXPECT_EQ(pedidos(), 2);   // found, not asked again
    EXPECT_EQ(valor("SELECT FVen_Nro FROM Ventas WHERE FVen_Id = " + QString::number(id)).toInt(), 1);

    // the next voucher goes on with the next number; the one found is not taken for it
    const int otro = venta("A");
    const QString r2 = autorizacion::SolicitarCAE(otro);
    EXPECT_EQ(r2.size(), 14);
    EXPECT_NE(r2, r);
    EXPECT_EQ(valor("SELECT FVen_Nro FROM Ventas WHERE FVen_Id = " + QString::number(otro)).toInt(), 3);
}

// The authority numbers each point of sale apart: an old invoice A 0001-00000001 with its CAE
// does not hide the lost grant of A 0003-00000001.
// PostgreSQL, the mark of a request about to go out cut at its COMMIT by the relay: its answer
// lost after the server stored it, the mark is asked and the request goes out at once; with the
// server then out of reach nothing goes out, the words say it is not known (never that the mark
// was not written), and the next request, the server back, settles the mark and gets the CAE.
TEST_F(SolicitudUnCAE, MarcaDelPedidoConLaRespuestaPerdida)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
    const int primera = venta("A"), guardada = venta("A", 1, 21, 8), sinSaber = venta("A", 1, 21, 9);
    // the access ticket stored by a first request: the mark is the next request's first commit
    ASSERT_EQ(autorizacion::SolicitarCAE(primera).size(), 14);
    prueba::CorteAlConfirmar corte;
    ASSERT_TRUE(corte.corta());

    ASSERT_TRUE(corte.cortar(true));
    const QString r = autorizacion::SolicitarCAE(guardada);
    EXPECT_TRUE(corte.cortado());
    EXPECT_EQ(r.size(), 14) << r.toStdString();
    EXPECT_EQ(caeGrabado(guardada), r);
    EXPECT_EQ(pedidos(), 2);

    ASSERT_TRUE(corte.cortar(true, true));
    const QString r2 = autorizacion::SolicitarCAE(sinSaber);
    EXPECT_TRUE(corte.cortado());
    EXPECT_TRUE(r2.startsWith('*')) << r2.toStdString();
    EXPECT_TRUE(r2.contains("no se pudo saber si quedó grabado")) << r2.toStdString();
    EXPECT_FALSE(r2.contains("No se pudo anotar")) << r2.toStdString();
    EXPECT_EQ(pedidos(), 2);
    ASSERT_TRUE(corte.volver());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PedidosAfip WHERE PA_Factura = " + QString::number(sinSaber)).toInt(), 1);
    const QString r3 = autorizacion::SolicitarCAE(sinSaber);
    EXPECT_EQ(r3.size(), 14) << r3.toStdString();
    EXPECT_EQ(caeGrabado(sinSaber), r3);
    EXPECT_EQ(pedidos(), 3);
}

TEST_F(SolicitudUnCAE, ElMismoNumeroEnOtroPuntoDeVentaNoEscondeUnaRespuestaPerdida)
{
    const int vieja = venta("A", 1, 21, 1);
    sql("UPDATE Ventas SET FVen_PV = 1, FVen_CAE = '68000000000001', FVen_BaseImponible = 40000, FVen_Iva = 8400, "
        "FVen_Total = 48400 WHERE FVen_Id = " + QString::number(vieja));
    srv.control(QJsonObject{{"cae", "demorar"}});   // granted as 0003-00000001, and the answer held
    const int id = venta("A");
    {
        prueba::RespuestaPerdida perdida(srv);
        EXPECT_EQ(autorizacion::SolicitarCAE(id).left(2), "*7");
        ASSERT_TRUE(perdida.perdida());
    }
    srv.control({});
    const QString r = autorizacion::SolicitarCAE(id);
    EXPECT_EQ(r.size(), 14) << r.toStdString();
    EXPECT_EQ(caeGrabado(id), r);
    EXPECT_EQ(valor("SELECT FVen_Nro FROM Ventas WHERE FVen_Id = " + QString::number(id)).toInt(), 1);
    EXPECT_EQ(pedidos(), 1) << "found at the service, not asked again under 0003-00000002";
    EXPECT_EQ(caeGrabado(vieja), "68000000000001");
}

TEST_F(SolicitudUnCAE, CAEQueNoSePuedeGrabarQuedaAnotadoYNoSeDaPorAutorizado)
{
    if (prueba::usaPostgres()) {
        sql("CREATE FUNCTION rechazar_cae() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'no'; END $$ LANGUAGE plpgsql");
        sql("CREATE TRIGGER sin_cae BEFORE UPDATE ON Ventas FOR EACH ROW EXECUTE FUNCTION rechazar_cae()");
    } else {
        sql("CREATE TRIGGER sin_cae BEFORE UPDATE ON Ventas BEGIN SELECT RAISE(ABORT, 'no'); END");
    }
    const int id = venta("A");
    const QString r = autorizacion::SolicitarCAE(id);
    EXPECT_EQ(r, "*8");
    EXPECT_TRUE(caeGrabado(id).isEmpty());
    EXPECT_EQ(pedidos(), 1);
    const QJsonObject dados = srv.estado()["comprobantes"].toObject()
                                  .value(QString(prueba::ServidorAfip::Cuit) + "/3/1").toObject().value("1").toObject();
    const QString cae = dados.value("cae").toString();
    ASSERT_EQ(cae.size(), 14);
    const QString log = errorFacturas();
    EXPECT_TRUE(log.contains("ID Factura: " + QString::number(id))) << log.toStdString();
    EXPECT_TRUE(log.contains(cae));
    EXPECT_TRUE(log.contains(dados.value("vto").toString()));
    EXPECT_TRUE(mostrado(cae));
    // the window reads it as a failure, not as a CAE
    EXPECT_TRUE(r.startsWith('*'));
}

TEST_F(SolicitudUnCAE, OtroPuestoAutorizandoLaMismaEmpresaSeEspera)
{
    // another station's turn, taken in the database on a connection of its own
    const QString cerrojo = autorizacion::comun::Cerrojo::DeEmpresa(1, 3);
    const int id = venta("A");
    {
        // the other station holds the lock past the wait: nothing is asked
        autorizacion::comun::Cerrojo otro(cerrojo);
        otro.comoOtroPuesto();
        ASSERT_TRUE(otro.intentar()) << otro.error.toStdString();
        config::escribir("AFIP/SegundosBloqueo", 1);
        const QString r = autorizacion::SolicitarCAE(id);
        EXPECT_TRUE(r.startsWith("*9\r\n")) << r.toStdString();
        EXPECT_TRUE(r.contains("Otro puesto")) << r.toStdString();
        EXPECT_EQ(srv.pedidos("FECompUltimoAutorizado"), 0);
    }
    {
        // it stores this very voucher's CAE and lets go: the waiting call takes that one
        auto otro = std::make_unique<autorizacion::comun::Cerrojo>(cerrojo);
        otro->comoOtroPuesto();
        ASSERT_TRUE(otro->intentar());
        config::escribir("AFIP/SegundosBloqueo", 30);
        QTimer::singleShot(300, [&] {
            sql("UPDATE Ventas SET FVen_CAE = '71999999999999' WHERE FVen_Id = " + QString::number(id));
            otro.reset();
        });
        EXPECT_EQ(autorizacion::SolicitarCAE(id), "71999999999999");
        EXPECT_EQ(pedidos(), 0);
    }
    // free: asked and stored, and let go afterwards
    const int otra = venta("A");
    EXPECT_EQ(autorizacion::SolicitarCAE(otra).size(), 14);
    autorizacion::comun::Cerrojo despues(cerrojo);
    EXPECT_TRUE(despues.intentar());
}

// Another workstation: the test program started again runs this alone, on the database, folder
// and settings its parent names.
namespace test_solicitar_cae_puesto {

void PideElCAE()
{
    const QString id = qEnvironmentVariable("QEL_PUESTO_FVEN_ID");
    CadenaConexion = qEnvironmentVariable("QEL_PUESTO_CADENA");
    RutaAplicacion = qEnvironmentVariable("QEL_PUESTO_CARPETA");
    rutas::fijarRutaPrograma(RutaAplicacion);
    config::fijarArchivo(QDir(RutaAplicacion).filePath("qel.ini"));
    ui::DialogosGuionados dialogos;
    const QString r = autorizacion::SolicitarCAE(id.toInt());
    std::printf("RESULTADO %s\n", qPrintable(r));
    std::fflush(stdout);
}

const prueba::RolHijo rol("puesto-cae", PideElCAE);

} // namespace test_solicitar_cae_puesto

TEST_F(SolicitudUnCAE, DosPuestosPidenElMismoComprobanteYSeAutorizaUnaVez)
{
    const int id = venta("A");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QEL_PUESTO_FVEN_ID", QString::number(id));
    env.insert("QEL_PUESTO_CADENA", CadenaConexion);
    env.insert("QEL_PUESTO_CARPETA", carpeta());
    std::vector<std::unique_ptr<QProcess>> puestos;
    for (int i = 0; i < 2; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(QCoreApplication::applicationFilePath(), prueba::argumentosRol("puesto-cae"));
        ASSERT_TRUE(p->waitForStarted(prueba::PlazoPares));
        puestos.push_back(std::move(p));
    }
    QStringList resultados;
    for (auto& p : puestos) {
        ASSERT_TRUE(prueba::Terminado(*p));
        const QString salida = QString::fromUtf8(p->readAllStandardOutput());
        const QRegularExpressionMatch m = QRegularExpression("RESULTADO (\\S*)").match(salida);
        ASSERT_TRUE(m.hasMatch()) << salida.toStdString() << p->readAllStandardError().toStdString();
        resultados << m.captured(1);
    }
    const QString cae = caeGrabado(id);
    EXPECT_EQ(cae.size(), 14);
    EXPECT_EQ(resultados, QStringList({cae, cae})) << "the second station takes the stored code";
    EXPECT_EQ(pedidos(), 1);
    EXPECT_EQ(srv.estado()["logins"].toInt(), 1) << "the second station reads the shared ticket";
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas WHERE FVen_CAE <> ''").toInt(), 1);
}

// A voucher nothing of which reached the service says so, and why, with the code the window
// reads; only a request that went out and whose answer was lost is a grant to look for later.
TEST_F(SolicitudUnCAE, SinEnviarSeDiceElMotivoYSoloLaRespuestaPerdidaQuedaPorBuscar)
{
    const QString cerrojo = autorizacion::comun::Cerrojo::DeEmpresa(1, 3);
    struct Caso {
        const char* nombre;
        std::function<void(int id)> preparar;   // before the call; undone by deshacer
        std::function<void()> deshacer;
        const char* motivo;
        const char* detalle = "";               // the service's own words, further on
    };
    std::unique_ptr<autorizacion::comun::Cerrojo> otro;
    const auto olvidarTicket = [&] {
        sql("DELETE FROM TicketsAcceso");
        srv.vencerTickets();
    };
    const Caso casos[] = {
        {"login sin servidor", [&](int) {
             olvidarTicket();
             prueba::ServidorAfip apagado;   // a loopback port nobody listens on once it stops
             ASSERT_TRUE(apagado.iniciar());
             const QString url = apagado.urlWsaa();
             apagado.detener();
             config::escribir("AFIP/WsaaProduccion", url);
         }, [&] { config::escribir("AFIP/WsaaProduccion", srv.urlWsaa()); },
         "no se pudo conectar con el servicio de autenticación (127.0.0.1). El servidor del servicio no aceptó la "
         "conexión: puede estar fuera de servicio o bloqueado.\r\n"},
        {"login con un nombre que no existe",
         [&](int) {
             olvidarTicket();
             config::escribir("AFIP/WsaaProduccion", "https://wsaa.qel.invalid/ws/services/LoginCms");
         },
         [&] { config::escribir("AFIP/WsaaProduccion", srv.urlWsaa()); },
         "no se pudo conectar con el servicio de autenticación (wsaa.qel.invalid). No se encontró el servidor del "
         "servicio: el nombre no existe o falta la conexión a Internet.\r\n"},
        {"turno que no se puede tomar", [&](int) {
             // logged in first: the ticket is kept, and only the company's turn is missing
             ASSERT_EQ(autorizacion::SolicitarCAE(venta("A")).size(), 14);
             // the database refuses the company's turn, and only it
             if (prueba::usaPostgres()) {
                 sql("CREATE FUNCTION public.hashtext(t text) RETURNS integer AS $$ BEGIN IF t LIKE 'CAE/%' THEN "
                     "RAISE EXCEPTION 'disco lleno'; END IF; RETURN pg_catalog.hashtext(t); END $$ LANGUAGE plpgsql");
                 sql("ALTER DATABASE " + valor("SELECT current_database()").toString() + " SET search_path = public, pg_catalog");
             } else {
                 sql("CREATE TRIGGER sin_turno BEFORE INSERT ON CerrojosAfip WHEN NEW.Cer_Nombre LIKE 'CAE/%' "
                     "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
             }
         }, [&] {
             if (prueba::usaPostgres()) {
                 sql("ALTER DATABASE " + valor("SELECT current_database()").toString() + " RESET search_path");
                 sql("DROP FUNCTION public.hashtext(text)");
             } else {
                 sql("DROP TRIGGER sin_turno");
             }
         }, "No se pudo tomar el turno de la empresa en la base de datos: ", "disco lleno"},
        {"comprobante borrado mientras esperaba el turno", [&](int id) {
             // another workstation holds the turn; while this one waits, the voucher is deleted
             // and the turn let go
             otro = std::make_unique<autorizacion::comun::Cerrojo>(cerrojo);
             otro->comoOtroPuesto();
             ASSERT_TRUE(otro->intentar()) << otro->error.toStdString();
             QTimer::singleShot(0, [&, id] {
                 sql("DELETE FROM Ventas WHERE FVen_Id = " + QString::number(id));
                 otro.reset();
             });
         }, [] {}, "No encuentro la factura"},
        {"último número que la AFIP no informa", [&](int) { srv.control(QJsonObject{{"ultimo", "errores"}}); },
         [&] { srv.control({}); }, "La AFIP no informó el último número autorizado:\r\n", "Error interno de base de datos"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        dialogos.mostrados.clear();
        QFile::remove(rutas::Mapear("d:\\excepcion.txt"));
        const int id = venta("A");
        c.preparar(id);
        const int antes = pedidos();
        const QString r = autorizacion::SolicitarCAE(id);
        c.deshacer();
        const QString esperado = "*9\r\nEl comprobante (ID Factura: " + QString::number(id)
                                 + ") no se envió a la AFIP y queda esperando su CAE: " + c.motivo;
        EXPECT_TRUE(r.startsWith(esperado)) << r.toStdString();
        EXPECT_TRUE(r.contains(c.detalle)) << r.toStdString();
        // the library's own words, on the line after the Spanish sentence
        if (QString(c.motivo).endsWith("\r\n")) EXPECT_GT(r.size(), esperado.size()) << r.toStdString();
        EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.ultimo().toStdString();
        EXPECT_EQ(pedidos(), antes);
        EXPECT_TRUE(caeGrabado(id).isEmpty());
    }

    // sent, and the answer lost: unknown, to be looked for by the next request; said once, by
    // the window, with the service's words on a line after the sentence, and logged
    dialogos.mostrados.clear();
    QFile::remove(rutas::Mapear("d:\\excepcion.txt"));
    srv.control(QJsonObject{{"cae", "demorar"}});
    const int id = venta("A");
    QString r;
    {
        prueba::RespuestaPerdida perdida(srv);
        r = autorizacion::SolicitarCAE(id);
        ASSERT_TRUE(perdida.perdida());
    }
    const QString esperado = "*7\r\nComprobante grabado; queda pendiente de CAE: no se sabe si la AFIP autorizó el comprobante "
                             "(ID Factura: " + QString::number(id) + ") porque no llegó su respuesta. No se vuelve a enviar: "
                             "el próximo pedido lo buscará en la AFIP.\r\n";
    EXPECT_TRUE(r.startsWith(esperado)) << r.toStdString();
    const QStringList lineas = r.mid(esperado.size()).split("\r\n");
    ASSERT_EQ(lineas.size(), 2) << r.toStdString();
    EXPECT_FALSE(lineas[0].trimmed().isEmpty()) << "the client's sentence";
    EXPECT_FALSE(lineas[1].trimmed().isEmpty()) << "the library's words";
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.ultimo().toStdString();
    EXPECT_TRUE(QFile::exists(rutas::Mapear("d:\\excepcion.txt")));
    EXPECT_TRUE(caeGrabado(id).isEmpty());
}

// The authority numbers a series in order. A voucher whose older ones of the same series still
// wait for their CAE (issued while the service was down) has them authorised first, in number
// order, or is not sent and names the one that cannot be. A voided one waits for nothing: the
// number it held goes to the voucher the authority gave it to, and it takes that one's former
// number. Each case its own point of sale, so its own series here and at the authority.
TEST_F(SolicitudUnCAE, AnterioresPendientesDeLaSerieSeAutorizanPrimero)
{
    struct Anterior { int dias = -1; double tasa = 21; bool anulada = false; };
    struct Caso {
        const char* nombre;
        Anterior anterior;      // A 1 of the series; the new one is A 2, dated today
        const char* resultado;  // "CAE": authorised and stored; else how the result begins
        int pedidos;            // CAE requests that reached the service
        int nroAnterior, nroNueva;
        bool anteriorConCAE;
    };
    const Caso casos[] = {
        {"anterior pendiente de ayer", {}, "CAE", 2, 1, 2, true},
        {"anterior que no se puede enviar", {.tasa = 15}, "*9", 0, 1, 2, false},
        // twenty days back: the service takes ten around the day it is sent
        {"anterior que la AFIP rechaza", {.dias = -20}, "*9", 1, 1, 2, false},
        {"anterior anulada", {.anulada = true}, "CAE", 1, 2, 1, false},
    };
    int pv = 5;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ++pv;
        config::escribir("AFIP/Empresa1/PuntoVenta", pv);
        QFile::remove(QDir(carpeta()).filePath("ErrorFacturas.txt"));
        const int antes = pedidos();
        const auto grabar = [&](int nro, int dias, double tasa, qint64 neto, qint64 iva, int cliente) {
            return prueba::FacturaASinCAE(pv, nro, cliente, reloj::hoy().addDays(dias).startOfDay(), tasa, neto, iva);
        };
        // 1.200.000,00 + 21 % (or a service of 1.000,00 at a rate the authority has no code for)
        const int anterior = k.anterior.anulada ? grabar(1, -1, 21, 0, 0, 0)
                             : k.anterior.tasa == 21 ? grabar(1, k.anterior.dias, 21, 120000000, 25200000, 41)
                                                     : grabar(1, k.anterior.dias, 15, 100000, 15000, 41);
        // 100,00 + 21 %
        const int nueva = grabar(2, 0, 21, 10000, 2100, 42);

        const QString r = autorizacion::SolicitarCAE(nueva);
        const auto nro = [&](int id) { return valor("SELECT FVen_Nro FROM Ventas WHERE FVen_Id = " + QString::number(id)).toInt(); };
        if (QString(k.resultado) == "CAE") {
            EXPECT_EQ(r.size(), 14) << r.toStdString();
            EXPECT_EQ(caeGrabado(nueva), r);
        } else {
            EXPECT_TRUE(r.startsWith(k.resultado)) << r.toStdString();
            EXPECT_TRUE(r.contains("A " + QString("%1").arg(pv, 4, 10, QChar('0')) + "-00000001")) << r.toStdString();
            EXPECT_TRUE(caeGrabado(nueva).isEmpty());
        }
        EXPECT_EQ(pedidos() - antes, k.pedidos);
        EXPECT_EQ(caeGrabado(anterior).size(), k.anteriorConCAE ? 14 : 0);
        EXPECT_EQ(nro(anterior), k.nroAnterior);
        EXPECT_EQ(nro(nueva), k.nroNueva);
        // what the authority holds under each number is the voucher stored with it
        const QJsonObject serie = srv.estado()["comprobantes"].toObject()[QString(prueba::ServidorAfip::Cuit) + "/" + QString::number(pv) + "/1"].toObject();
        if (k.anteriorConCAE) EXPECT_EQ(serie["1"].toObject()["total"].toString(), "1452000.00");
        if (QString(k.resultado) == "CAE")
            EXPECT_EQ(serie[QString::number(nro(nueva))].toObject()["total"].toString(), "121.00");
    }
}

// Invoice A 0003-00000007 (100,00 + 21 % = 121,00) was stored while the authority was down and
// waits for its CAE. A credit note against "A 3-7" is not sent: the authority may give the
// invoice another number. Once the invoice is granted as 1 and renumbered, the note goes out
// naming 0003-00000001.
TEST_F(SolicitudUnCAE, NotaContraUnComprobanteSinCAEEsperaYLuegoNombraSuNumero)
{
    const int factura = venta("A");
    const int nota = venta("C");
    clsCompAsoc a;
    a.Factura = nota;
    a.Tipo = 1;
    a.PV = 3;
    a.Nro = 7;
    a.AsocID = factura;
    ASSERT_TRUE(a.addComprobante());

    const QString espera = autorizacion::SolicitarCAE(nota);
    EXPECT_TRUE(espera.startsWith("*9\r\n")) << espera.toStdString();
    EXPECT_TRUE(espera.contains("La nota corrige el comprobante A 0003-00000007 (ID Factura: " + QString::number(factura)
                                + "), que todavía espera su CAE"))
        << espera.toStdString();
    EXPECT_EQ(pedidos(), 0);
    EXPECT_TRUE(caeGrabado(nota).isEmpty());

    ASSERT_EQ(autorizacion::SolicitarCAE(factura).size(), 14);
    EXPECT_EQ(valor("SELECT FVen_Nro FROM Ventas WHERE FVen_Id = " + QString::number(factura)).toInt(), 1);
    const QString cae = autorizacion::SolicitarCAE(nota);
    ASSERT_EQ(cae.size(), 14) << cae.toStdString();
    EXPECT_EQ(caeGrabado(nota), cae);
    EXPECT_EQ(pedidos(), 2);
    // the note's request, as the authority received it
    const QJsonArray recibidos = srv.estado()["pedidos_cae"].toArray();
    ASSERT_EQ(recibidos.size(), 2);
    const QJsonObject pedidoNota = recibidos[1].toObject();
    EXPECT_EQ(pedidoNota["clave"].toString(), QString(prueba::ServidorAfip::Cuit) + "/3/3");
    const QJsonArray asociados = pedidoNota["campos"].toObject()["CbtesAsoc"].toArray();
    ASSERT_EQ(asociados.size(), 1);
    EXPECT_EQ(asociados[0].toObject()["Tipo"].toString(), "1");
    EXPECT_EQ(asociados[0].toObject()["PtoVta"].toString(), "3");
    EXPECT_EQ(asociados[0].toObject()["Nro"].toString(), "1");
}

// An invoice of the earlier system, stored before vouchers were authorised (its CAE NULL: no
// run ever sends it), is final as it stands: a credit note against it goes out naming it.
TEST_F(SolicitudUnCAE, NotaContraUnComprobanteAnteriorALaFacturaElectronicaSeEnvia)
{
    const int factura = venta("A", 1, 21, 5);
    sql("UPDATE Ventas SET FVen_CAE = NULL, FVen_CAEVto = NULL, FVen_BaseImponible = 1020304.05, FVen_Iva = 214263.85, "
        "FVen_Total = 1234567.90, FVen_Fecha = " + bd::Fecha(reloj::hoy().addYears(-2)) + " WHERE FVen_Id = "
        + QString::number(factura));
    const int nota = venta("C");
    clsCompAsoc a;
    a.Factura = nota;
    a.Tipo = 1;
    a.PV = 3;
    a.Nro = 5;
    a.AsocID = factura;
    ASSERT_TRUE(a.addComprobante());

    const QString cae = autorizacion::SolicitarCAE(nota);
    ASSERT_EQ(cae.size(), 14) << cae.toStdString();
    EXPECT_EQ(caeGrabado(nota), cae);
    EXPECT_EQ(pedidos(), 1);
    EXPECT_TRUE(valor("SELECT FVen_CAE FROM Ventas WHERE FVen_Id = " + QString::number(factura)).isNull());
    const QJsonArray asociados =
        srv.estado()["pedidos_cae"].toArray()[0].toObject()["campos"].toObject()["CbtesAsoc"].toArray();
    ASSERT_EQ(asociados.size(), 1);
    EXPECT_EQ(asociados[0].toObject()["Nro"].toString(), "5");
}

// The authority refuses the stored login ticket ("600: ValidacionDeToken: token expirado")
// while this workstation still counts it valid (its clock behind the authority's): the ticket
// is dropped from the shared store, one new login is made and the request goes on. A station
// that still holds the refused ticket takes the new one from the store, with no login of its own.
TEST_F(SolicitudUnCAE, TicketQueLaAfipDaPorVencidoSeDescartaYSePideOtro)
{
    ASSERT_EQ(autorizacion::SolicitarCAE(venta("A")).size(), 14);
    EXPECT_EQ(srv.estado()["logins"].toInt(), 1);
    const QString guardado = valor("SELECT TA_Ticket FROM TicketsAcceso").toString();
    ASSERT_FALSE(guardado.isEmpty());

    // another workstation logged in with the ticket now stored
    const autorizacion::comun::Empresa emp = autorizacion::comun::AjustesEmpresa(1);
    afip::WSAA otroLogin;
    ASSERT_TRUE(otroLogin.Autenticar("wsfe", emp.rutaCertificado(), emp.rutaClave(), afip::UrlWsaa(afip::Ambiente::Produccion)))
        << otroLogin.Excepcion.toStdString();
    EXPECT_TRUE(otroLogin.DesdeCache);
    afip::WSFEv1 otroPuesto;
    otroPuesto.Token = otroLogin.Token;
    otroPuesto.Sign = otroLogin.Sign;
    otroPuesto.CUIT = prueba::ServidorAfip::Cuit;
    autorizacion::comun::RenovarConLogin(otroPuesto, otroLogin);
    otroPuesto.Conectar("", afip::UrlWsfe(afip::Ambiente::Produccion));

    ASSERT_TRUE(srv.vencerTickets());
    const int id = venta("A");
    const QString r = autorizacion::SolicitarCAE(id);
    EXPECT_EQ(r.size(), 14) << r.toStdString();
    EXPECT_EQ(caeGrabado(id), r);
    EXPECT_EQ(srv.estado()["logins"].toInt(), 2);
    const QString nuevo = valor("SELECT TA_Ticket FROM TicketsAcceso").toString();
    EXPECT_NE(nuevo, guardado);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TicketsAcceso").toInt(), 1);

    EXPECT_EQ(otroPuesto.CompUltimoAutorizado("1", "3"), "2") << otroPuesto.errmsg.toStdString();
    EXPECT_TRUE(otroPuesto.errmsg.isEmpty());
    EXPECT_EQ(srv.estado()["logins"].toInt(), 2) << "the ticket stored by the first station";
    EXPECT_EQ(valor("SELECT TA_Ticket FROM TicketsAcceso").toString(), nuevo);

    // the next request reads the new ticket: no login
    EXPECT_EQ(autorizacion::SolicitarCAE(venta("A")).size(), 14);
    EXPECT_EQ(srv.estado()["logins"].toInt(), 2);
    EXPECT_EQ(pedidos(), 3);
}
