// What every workstation of the database shares when it asks CAEs: a grant whose answer never
// arrived is found however many vouchers were authorised after it, and stations with
// installs of their own take turns and use one login ticket.
#include "common/afipprueba.h"
#include "common/rolhijo.h"
#include "common/bdprueba.h"
#include "einvoice/AutorizacionComun.h"
#include "einvoice/SolicitarCAE.h"
#include "common/pares.h"
#include "platform/config.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "sales/clsVentas.h"
#include "shell/globales.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const QString kCuitVelmo = "20-12345678-6";   // the stand-in's company certificate

class AutorizacionCompartida : public prueba::BdPrueba {
protected:
    void SetUp() override
    {
        BdPrueba::SetUp();
        ASSERT_TRUE(QFile::exists(prueba::ServidorAfip::CertificadoEmpresa())) << "openssl no generó los certificados";
        ASSERT_TRUE(srv.iniciar()) << "no arrancó afip_server.py";
        srv.configurarEmpresa(carpeta());
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (1, 'Velmo', " + bd::Texto(kCuitVelmo) + ")");
    }

    // An invoice A to a registered customer: base in pesos, 21 % VAT.
    int venta(int base)
    {
        clsVentas v;
        v.Empresa = 1;
        v.PV = 3;
        v.Tipo = "A";
        v.Nro = 0;
        v.Cliente = 1;
        v.Fecha = reloj::hoy().startOfDay();
        v.CAEVto = FechaNula();
        v.SitIVA = 1;
        v.CUIT = "30-71234567-1";
        v.TasaIva = 21;
        v.BaseImponible = Moneda::desdeCentavos(base * 100);
        v.IVA = Moneda::desdeCentavos(base * 21);
        v.Total = Moneda::desdeCentavos(base * 121);
        EXPECT_TRUE(v.addFactura());
        return v.Id;
    }
    QString cae(int id) { return valor("SELECT FVen_CAE FROM Ventas WHERE FVen_Id = " + QString::number(id)).toString(); }
    int numero(int id) { return valor("SELECT FVen_Nro FROM Ventas WHERE FVen_Id = " + QString::number(id)).toInt(); }

    prueba::ServidorAfip srv;
};

TEST_F(AutorizacionCompartida, OnceAutorizadosDespuesDeUnaRespuestaPerdidaNoLeDanOtroNumero)
{
    srv.control(QJsonObject{{"cae", "demorar"}});   // granted, and the answer held
    const int perdida = venta(1000);
    {
        prueba::RespuestaPerdida corte(srv);   // and lost
        EXPECT_EQ(autorizacion::SolicitarCAE(perdida).left(2), "*7");
        ASSERT_TRUE(corte.perdida());
    }
    srv.control({});
    EXPECT_TRUE(cae(perdida).isEmpty());

    // eleven other vouchers authorised meanwhile, numbers 2 to 12
    for (int i = 0; i < 11; ++i) {
        const int id = venta(2000 + i);
        EXPECT_EQ(autorizacion::SolicitarCAE(id).size(), 14);
        EXPECT_EQ(numero(id), 2 + i);
    }
    ASSERT_EQ(srv.pedidos("FECAESolicitar"), 12);

    // the lost one's grant, number 1, is found and stored: not asked again under 13
    const QString r = autorizacion::SolicitarCAE(perdida);
    EXPECT_EQ(r.size(), 14) << r.toStdString();
    EXPECT_EQ(cae(perdida), r);
    EXPECT_EQ(numero(perdida), 1);
    EXPECT_EQ(srv.pedidos("FECAESolicitar"), 12);
    const QJsonObject dados = srv.estado()["comprobantes"].toObject()
                                  .value(QString(prueba::ServidorAfip::Cuit) + "/3/1").toObject();
    EXPECT_EQ(dados.size(), 12);
    EXPECT_EQ(dados.value("1").toObject().value("cae").toString(), r);

    // the next voucher takes 13
    const int siguiente = venta(3000);
    EXPECT_EQ(autorizacion::SolicitarCAE(siguiente).size(), 14);
    EXPECT_EQ(numero(siguiente), 13);
}

// Two workstations, each with a program folder of its own (its own settings, certificate copy
// and no shared file), authorise two vouchers of one company at the same time: the
// database's turn serialises them and the ticket the first one got serves the second.
TEST_F(AutorizacionCompartida, DosPuestosConCarpetasPropiasSeTurnanYUsanUnSoloTicket)
{
    QTemporaryDir otraCarpeta;
    ASSERT_TRUE(otraCarpeta.isValid());
    srv.configurarEmpresa(otraCarpeta.path());
    // the same settings, in its own folder
    ASSERT_TRUE(QFile::copy(QDir(carpeta()).filePath("qel.ini"), QDir(otraCarpeta.path()).filePath("qel.ini")));
    const int ids[] = {venta(1000), venta(2000)};
    const QString carpetas[] = {carpeta(), otraCarpeta.path()};
    std::vector<std::unique_ptr<QProcess>> puestos;
    for (int i = 0; i < 2; ++i) {
        // the station's program is this test program, run as the "puesto-cae" part (test_solicitar_cae)
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QEL_PUESTO_FVEN_ID", QString::number(ids[i]));
        env.insert("QEL_PUESTO_CADENA", CadenaConexion);
        env.insert("QEL_PUESTO_CARPETA", carpetas[i]);
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(), prueba::argumentosRol("puesto-cae"));
        ASSERT_TRUE(p->waitForStarted(prueba::PlazoPares));
        puestos.push_back(std::move(p));
    }
    for (int i = 0; i < 2; ++i) {
        QProcess& p = *puestos[i];
        ASSERT_TRUE(prueba::Terminado(p));
        const QString salida = QString::fromUtf8(p.readAllStandardOutput());
        const QRegularExpressionMatch m = QRegularExpression("RESULTADO (\\S*)").match(salida);
        ASSERT_TRUE(m.hasMatch()) << salida.toStdString() << p.readAllStandardError().toStdString();
        EXPECT_EQ(m.captured(1), cae(ids[i])) << salida.toStdString();
        EXPECT_EQ(cae(ids[i]).size(), 14);
    }
    EXPECT_EQ(srv.estado()["logins"].toInt(), 1) << "the second station used the stored ticket";
    EXPECT_EQ(srv.pedidos("FECAESolicitar"), 2) << "one request per number";
    EXPECT_EQ(QSet<int>({numero(ids[0]), numero(ids[1])}), QSet<int>({1, 2}));
    EXPECT_EQ(srv.pedidos("FECompUltimoAutorizado"), 2);
    const QJsonObject dados = srv.estado()["comprobantes"].toObject()
                                  .value(QString(prueba::ServidorAfip::Cuit) + "/3/1").toObject();
    EXPECT_EQ(dados.size(), 2);
    // the ticket is in the database, encrypted, and neither folder holds it
    ASSERT_EQ(valor("SELECT COUNT(*) FROM TicketsAcceso WHERE TA_Servicio = 'wsfe'").toInt(), 1);
    const QByteArray guardado =
        QByteArray::fromBase64(valor("SELECT TA_Ticket FROM TicketsAcceso WHERE TA_Servicio = 'wsfe'").toString().toLatin1());
    EXPECT_GT(guardado.size(), 100);
    EXPECT_FALSE(guardado.contains("loginTicketResponse"));
    EXPECT_FALSE(guardado.contains("<token>"));
    for (const QString& c : carpetas) EXPECT_TRUE(QDir(c + "/Velmo/ws").entryList({"TA-*"}).isEmpty()) << c.toStdString();
}

// A workstation that takes a company's turn and is killed holding it: the test program run again
// as this part alone, on the database its parent names.
void TomaElTurnoYNoLoSuelta()
{
    CadenaConexion = qEnvironmentVariable("QEL_PUESTO_CADENA");
    autorizacion::comun::Cerrojo turno(autorizacion::comun::Cerrojo::DeEmpresa(1, 3));
    const bool tomado = turno.intentar();
    std::printf(tomado ? "TOMADO\n" : "NO %s\n", qPrintable(turno.error));
    std::fflush(stdout);
    for (;;) QThread::sleep(1);
}

const prueba::RolHijo rolTurno("turno-tomado", TomaElTurnoYNoLoSuelta);

// The turn of a workstation whose process was killed is free for the next one, the same computer
// started again among them: on SQLite at once, without waiting for its time to pass.
TEST_F(AutorizacionCompartida, ElTurnoDeUnPuestoQueMurioQuedaLibre)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QEL_PUESTO_CADENA", CadenaConexion);
    QProcess puesto;
    puesto.setProcessEnvironment(env);
    puesto.start(QCoreApplication::applicationFilePath(), prueba::argumentosRol("turno-tomado"));
    ASSERT_TRUE(puesto.waitForStarted(prueba::PlazoPares));
    ASSERT_EQ(prueba::LineaDe(puesto, "TOMADO"), "TOMADO") << puesto.readAllStandardError().toStdString();

    // held while it runs
    const QString nombre = autorizacion::comun::Cerrojo::DeEmpresa(1, 3);
    {
        autorizacion::comun::Cerrojo otro(nombre);
        EXPECT_FALSE(otro.intentar()) << otro.error.toStdString();
        EXPECT_TRUE(otro.error.isEmpty()) << otro.error.toStdString();
    }
    puesto.kill();
    ASSERT_TRUE(puesto.waitForFinished(-1));

    autorizacion::comun::Cerrojo siguiente(nombre);
    if (prueba::usaPostgres()) {
        // the server lets go once it sees the session gone
        EXPECT_TRUE(siguiente.esperar(prueba::PlazoPares)) << siguiente.error.toStdString();
    } else {
        EXPECT_TRUE(siguiente.intentar()) << siguiente.error.toStdString();
    }
    // and a voucher is authorised without waiting for the dead one's time
    siguiente.soltar();
    config::escribir("AFIP/SegundosBloqueo", 1);
    const int id = venta(1000);
    EXPECT_EQ(autorizacion::SolicitarCAE(id).size(), 14) << cae(id).toStdString();
}

} // namespace
