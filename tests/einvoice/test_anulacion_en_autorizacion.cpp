// A voucher on its way to the tax authority and a void of another workstation: the void waits
// for no answer and never empties a voucher the authority is granting; a request whose voucher
// was voided before its turn sends nothing, and a granted code is never written onto a voided
// voucher.
#include "common/afipprueba.h"
#include "common/bdprueba.h"
#include "common/pares.h"
#include "common/rolhijo.h"
#include "einvoice/AutorizacionComun.h"
#include "einvoice/SolicitarCAE.h"
#include "platform/config.h"
#include "platform/afip/ajustes.h"
#include "platform/afip/wsaa.h"
#include "platform/afip/wsfev1.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "sales/clsVentas.h"
#include "shell/globales.h"
#include <QCoreApplication>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

namespace comun = autorizacion::comun;

class AnulacionEnAutorizacion : public prueba::BdPrueba {
protected:
    void SetUp() override
    {
        BdPrueba::SetUp();
        ASSERT_TRUE(QFile::exists(prueba::ServidorAfip::CertificadoEmpresa())) << "openssl no generó los certificados";
        ASSERT_TRUE(srv.iniciar()) << "no arrancó afip_server.py";
        srv.configurarEmpresa(carpeta());
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (1, 'Velmo', '20-12345678-6')");
    }

    // An invoice A of 1.000,00 + 21 % = 1.210,00 to customer 1, waiting for its CAE.
    int venta()
    {
        clsVentas v;
        v.Empresa = 1;
        v.PV = 3;
        v.Tipo = "A";
        v.Nro = 7;
        v.Cliente = 1;
        v.RazSocial = "Diez SRL";
        v.Fecha = reloj::hoy().startOfDay();
        v.CAEVto = FechaNula();
        v.SitIVA = 1;
        v.CUIT = "30-71234567-1";
        v.TasaIva = 21;
        v.BaseImponible = Moneda::desdeCentavos(100000);
        v.IVA = Moneda::desdeCentavos(21000);
        v.Total = Moneda::desdeCentavos(121000);
        EXPECT_TRUE(v.addFactura());
        return v.Id;
    }
    // customer | total | CAE, as stored
    QString comoQuedo(int id)
    {
        bd::RS rs = cn().consultar("SELECT FVen_Cliente, FVen_Total, FVen_CAE FROM Ventas WHERE FVen_Id = ?",
                                   {bd::pEntero("FVen_Id", id)});
        if (!rs || rs->RecordCount() != 1) return "?";
        rs->MoveFirst();
        return QString::number(rs->campo(0).entero()) + "|" + rs->campo(1).moneda().aTextoSQL() + "|"
            + rs->campo(2).texto().trimmed();
    }

    prueba::ServidorAfip srv;
};

// The request of another workstation (a second process, the one of the authorisation tests)
// is out and its answer held by the stand-in: the void is refused in words and the voucher
// keeps customer and amounts; the answer released, the CAE lands on the voucher as issued.
TEST_F(AnulacionEnAutorizacion, NoSeAnulaMientrasOtroPuestoPideSuCAE)
{
    const int id = venta();
    srv.control(QJsonObject{{"cae", "demorar"}});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QEL_PUESTO_FVEN_ID", QString::number(id));
    env.insert("QEL_PUESTO_CADENA", CadenaConexion);
    env.insert("QEL_PUESTO_CARPETA", carpeta());
    QProcess puesto;
    puesto.setProcessEnvironment(env);
    puesto.start(QCoreApplication::applicationFilePath(), prueba::argumentosRol("puesto-cae"));
    ASSERT_TRUE(puesto.waitForStarted(prueba::PlazoPares));
    ASSERT_TRUE(srv.esperarRetenidas(1)) << "the other workstation's request reached the stand-in";

    clsVentas otroPuesto(cn());
    dialogos.limpiar();
    EXPECT_FALSE(otroPuesto.AnuloFactura(id));
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Otro puesto está pidiendo a la AFIP el CAE de comprobantes de la empresa 1: no "
                                               "se anuló el comprobante. Intente nuevamente cuando termine."});
    EXPECT_EQ(comoQuedo(id), "1|1210.0000|");

    ASSERT_TRUE(srv.soltar());
    ASSERT_TRUE(prueba::Terminado(puesto));
    const QString salida = QString::fromUtf8(puesto.readAllStandardOutput());
    const QRegularExpressionMatch m = QRegularExpression("RESULTADO (\\d{14})").match(salida);
    ASSERT_TRUE(m.hasMatch()) << salida.toStdString();
    EXPECT_EQ(comoQuedo(id), "1|1210.0000|" + m.captured(1));

    // authorised now: only a credit note undoes it
    EXPECT_FALSE(otroPuesto.AnuloFactura(id));
    EXPECT_EQ(comoQuedo(id), "1|1210.0000|" + m.captured(1));
    EXPECT_EQ(srv.pedidos("FECAESolicitar"), 1);
}

// The voucher was loaded and checked for its request, and another workstation voided it before
// the request took the company's turn: the request reads it again under the turn and sends
// nothing. A code granted anyway (an answer kept in the log) is not written onto it.
TEST_F(AnulacionEnAutorizacion, AnuladoAntesDelTurnoNoSePideNiTomaUnCAE)
{
    const int id = venta();
    const comun::Empresa emp = comun::AjustesEmpresa(1);
    comun::Comprobante c;
    ASSERT_TRUE(c.Cargar(id));
    QString codigo;
    ASSERT_EQ(c.Preparar(emp, true, &codigo), "");

    clsVentas otroPuesto(cn());
    EXPECT_TRUE(otroPuesto.AnuloFactura(id)) << "no request holds the turn";
    EXPECT_EQ(comoQuedo(id), "0|0.0000|");

    // the service reached as the request reaches it: a ticket and the voucher service
    afip::WSAA wsaa;
    wsaa.InstallDir = RutaAplicacion;
    wsaa.Autenticar("wsfe", emp.rutaCertificado(), emp.rutaClave(), afip::UrlWsaa(afip::Ambiente::Produccion));
    ASSERT_TRUE(wsaa.Excepcion.isEmpty()) << wsaa.Excepcion.toStdString();
    afip::WSFEv1 fe;
    fe.Token = wsaa.Token;
    fe.Sign = wsaa.Sign;
    fe.CUIT = "20123456786";
    fe.Conectar("", afip::UrlWsfe(afip::Ambiente::Produccion));
    ASSERT_TRUE(fe.Excepcion.isEmpty()) << fe.Excepcion.toStdString();

    const comun::Comprobante::Resultado r = c.Pedir(fe, emp.rutaCarpeta());
    EXPECT_NE(r.estado, comun::Comprobante::Estado::Aprobado);
    EXPECT_EQ(r.mensaje, QString("El comprobante (ID Factura: %1) fue anulado en otro puesto: no se pide el CAE.").arg(id));
    EXPECT_EQ(srv.pedidos("FECAESolicitar"), 0);
    EXPECT_EQ(srv.pedidos("FECompUltimoAutorizado"), 0);
    EXPECT_EQ(comoQuedo(id), "0|0.0000|");

    // the store of a granted code refuses a voided voucher
    clsVentas g;
    EXPECT_FALSE(g.GraboCAE(id, "71234567890123", "20270131", 7));
    EXPECT_EQ(comoQuedo(id), "0|0.0000|");
}

// Invoice A 0003-00000007 of customer 101, 1.000,00 + 21 % = 1.210,00, goes out and its answer
// never comes back ("*7"): granted with the answer lost, or lost on its way in. Voided in
// Consulta de Factura it would lose customer, CUIT and amounts, and the authority's number
// could no longer be told as ours: the void is refused in words and the voucher stays whole.
// The next invoice (customer 102, 500,00 + 21 % = 605,00) settles it first, and every number
// the authority gave is a voucher stored with its CAE and its own amounts.
TEST_F(AnulacionEnAutorizacion, RespuestaPerdidaNoSeAnulaHastaQueLaConsultaLoAclare)
{
    struct Caso { const char* nombre; const char* modo; int pedidos; };
    const Caso casos[] = {{"autorizado y la respuesta perdida", "demorar", 2},
                          {"perdido antes de llegar a la AFIP", "perder", 3}};
    int pv = 10;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ++pv;
        config::escribir("AFIP/Empresa1/PuntoVenta", pv);
        const int antes = srv.pedidos("FECAESolicitar");
        const auto grabar = [&](int nro, int cliente, qint64 neto, qint64 iva) {
            clsVentas v;
            v.Empresa = 1;
            v.PV = pv;
            v.Tipo = "A";
            v.Nro = nro;
            v.Cliente = cliente;
            v.RazSocial = "Cliente " + QString::number(cliente);
            v.Fecha = reloj::hoy().startOfDay();
            v.CAEVto = FechaNula();
            v.SitIVA = 1;
            v.CUIT = cliente == 101 ? "30-71234567-1" : "20111111112";
            v.TasaIva = 21;
            v.BaseImponible = Moneda::desdeCentavos(neto);
            v.IVA = Moneda::desdeCentavos(iva);
            v.Total = Moneda::desdeCentavos(neto + iva);
            EXPECT_TRUE(v.addFactura());
            return v.Id;
        };
        const int perdida = grabar(7, 101, 100000, 21000);
        srv.control(QJsonObject{{"cae", k.modo}});
        if (QString(k.modo) == "demorar") {
            prueba::RespuestaPerdida corte(srv);
            EXPECT_TRUE(autorizacion::SolicitarCAE(perdida).startsWith("*7\r\n"));
            ASSERT_TRUE(corte.perdida());
        } else {
            EXPECT_TRUE(autorizacion::SolicitarCAE(perdida).startsWith("*7\r\n"));
        }
        srv.control({});

        clsVentas consulta(cn());
        dialogos.limpiar();
        EXPECT_FALSE(consulta.AnuloFactura(perdida));
        ASSERT_EQ(dialogos.mensajes().size(), 1);
        EXPECT_TRUE(dialogos.ultimo().startsWith("Este comprobante se envió a la AFIP pidiendo el número 1 y la respuesta no "
                                                 "llegó: la AFIP puede haberlo autorizado. No se anula"))
            << dialogos.ultimo().toStdString();
        EXPECT_EQ(comoQuedo(perdida), "101|1210.0000|");

        const int siguiente = grabar(8, 102, 50000, 10500);
        const QString cae = autorizacion::SolicitarCAE(siguiente);
        ASSERT_EQ(cae.size(), 14) << cae.toStdString();
        const auto nro = [&](int id) { return valor("SELECT FVen_Nro FROM Ventas WHERE FVen_Id = " + QString::number(id)).toInt(); };
        EXPECT_EQ(nro(perdida), 1);
        EXPECT_EQ(nro(siguiente), 2);
        EXPECT_EQ(comoQuedo(siguiente), "102|605.0000|" + cae);
        EXPECT_EQ(comoQuedo(perdida).left(16), "101|1210.0000|71");
        EXPECT_EQ(srv.pedidos("FECAESolicitar") - antes, k.pedidos);
        // what the authority holds under each number of the series is the voucher stored with it
        const QJsonObject serie =
            srv.estado()["comprobantes"].toObject()["20123456786/" + QString::number(pv) + "/1"].toObject();
        ASSERT_EQ(serie.keys(), (QStringList{"1", "2"}));
        for (int id : {perdida, siguiente}) {
            const QJsonObject dado = serie[QString::number(nro(id))].toObject();
            EXPECT_EQ(comoQuedo(id).section('|', 2), dado["cae"].toString());
            EXPECT_EQ(comoQuedo(id).section('|', 1, 1), dado["total"].toString() + "00");
        }
        // authorised now: only a credit note undoes it
        dialogos.limpiar();
        EXPECT_FALSE(consulta.AnuloFactura(perdida));
        EXPECT_EQ(comoQuedo(perdida).left(14), "101|1210.0000|");
    }
}
