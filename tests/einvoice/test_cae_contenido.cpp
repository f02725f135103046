// What a voucher's request carries, field by field, against the tax authority's stand-in, which
// applies the service's published validations and checks every request against its schema;
// and what is refused here before anything is sent.
#include "common/afipprueba.h"
#include "common/bdprueba.h"
#include "einvoice/AutorizacionComun.h"
#include "einvoice/SolicitarCAE.h"
#include "platform/afip/wsaa.h"
#include "platform/afip/wsfev1.h"
#include "platform/config.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "sales/clsCompAsoc.h"
#include "sales/clsVentas.h"
#include "shell/globales.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>

namespace {

const QString kCuitEmpresa = "20-12345678-6";   // the stand-in's company certificate
const QString kCuitCliente = "30-71234567-1";   // check digit right
const QString kMonotributo = "20-25123456-7";   // check digit right

struct Datos {
    int empresa = 1;
    QString letra;
    int sitIva = 1;
    QString cuit;
    qint64 base = 0, iva = 0, total = 0;   // cents, as stored (credit notes negative)
    double tasa = 21;
};

} // namespace

class ContenidoCAE : public prueba::BdPrueba {
protected:
    void SetUp() override
    {
        BdPrueba::SetUp();
        ASSERT_TRUE(QFile::exists(prueba::ServidorAfip::CertificadoEmpresa())) << "openssl no generó los certificados";
        ASSERT_TRUE(srv.iniciar()) << "no arrancó afip_server.py";
        srv.configurarEmpresa(carpeta());
        // companies 8 (class C, point of sale 4) and 9 (class M, point of sale 3) under the same
        // certificate, in the same folder: one tax number holds one ticket at a time
        for (int id : {8, 9}) {
            config::escribir(QString("AFIP/Empresa%1/Carpeta").arg(id), "Velmo/ws");
            config::escribir(QString("AFIP/Empresa%1/Certificado").arg(id), "empresa.crt");
            config::escribir(QString("AFIP/Empresa%1/Clave").arg(id), "empresa.key");
        }
        for (int id : {1, 8, 9})
            sql(QString("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (%1, 'E%1', %2)")
                    .arg(id)
                    .arg(bd::Texto(kCuitEmpresa)));
        // monotributo: a status the catalog is not seeded with, set by hand
        config::escribir("AFIP/CondicionIvaReceptor/6", "6");
    }

    int venta(const Datos& d)
    {
        clsVentas v;
        v.Empresa = d.empresa;
        v.PV = d.empresa == 8 ? 4 : 3;   // the company's point of sale
        v.Tipo = d.letra;
        v.Nro = 1;
        v.Cliente = 1;
        v.Fecha = reloj::hoy().startOfDay();
        v.CAEVto = FechaNula();
        v.SitIVA = d.sitIva;
        v.CUIT = d.cuit;
        v.TasaIva = d.tasa;
        v.BaseImponible = Moneda::desdeCentavos(d.base);
        v.IVA = Moneda::desdeCentavos(d.iva);
        v.Total = Moneda::desdeCentavos(d.total);
        EXPECT_TRUE(v.addFactura());
        return v.Id;
    }
    void asociar(int nota, int factura)
    {
        clsCompAsoc a;
        a.Factura = nota;
        a.Tipo = 1;
        a.PV = 3;
        a.Nro = 1;
        a.AsocID = factura;
        EXPECT_TRUE(a.addComprobante());
    }
    QString caeGrabado(int id) { return valor("SELECT FVen_CAE FROM Ventas WHERE FVen_Id = " + QString::number(id)).toString(); }
    QJsonArray pedidosCae() const { return srv.estado()["pedidos_cae"].toArray(); }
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

// One voucher per class, kind and receiver's VAT condition; every amount, document and
// associated voucher that went out, worked by hand.
TEST_F(ContenidoCAE, CadaClaseYCondicionEnviaLoQueElServicioAcepta)
{
    struct Caso {
        const char* nombre;
        Datos d;
        int asociadoDe;   // index of the case whose voucher it corrects; -1 none
        // expected
        const char* clave;   // cuit/pv/code
        const char* docTipo;
        const char* docNro;
        const char* total;
        const char* neto;
        const char* iva;
        const char* alicuota;   // "Id BaseImp Importe"; empty: no Iva array
        const char* condicion;
        const char* asociado;   // "Tipo PtoVta Nro Cuit"; empty: no CbtesAsoc
    };
    const Caso casos[] = {
        // class A
        {"factura A a responsable inscripto", {1, "A", 1, kCuitCliente, 100000, 21000, 121000}, -1, "20123456786/3/1",
         "80", "30712345671", "1210.00", "1000.00", "210.00", "5 1000.00 210.00", "1", ""},
        {"nota de débito A a monotributista", {1, "B", 6, kMonotributo, 10000, 2100, 12100}, 0, "20123456786/3/2", "80",
         "20251234567", "121.00", "100.00", "21.00", "5 100.00 21.00", "6", "1 3 1 20123456786"},
        {"nota de crédito A a responsable inscripto", {1, "C", 1, kCuitCliente, -50000, -10500, -60500}, 0,
         "20123456786/3/3", "80", "30712345671", "605.00", "500.00", "105.00", "5 500.00 105.00", "1",
         "1 3 1 20123456786"},
        // class B: net and VAT discriminated, the sums the service checks
        {"factura B a consumidor final con DNI", {1, "X", 3, "25123456", 82645, 17355, 100000}, -1, "20123456786/3/6",
         "96", "25123456", "1000.00", "826.45", "173.55", "5 826.45 173.55", "5", ""},
        {"factura B a consumidor final sin documento", {1, "X", 3, "", 20000, 4200, 24200}, -1, "20123456786/3/6", "99",
         "0", "242.00", "200.00", "42.00", "5 200.00 42.00", "5", ""},
        {"nota de crédito B a exento con CUIT", {1, "Z", 10, kCuitCliente, -20000, -4200, -24200}, 3, "20123456786/3/8",
         "80", "30712345671", "242.00", "200.00", "42.00", "5 200.00 42.00", "4", "6 3 1 20123456786"},
        {"nota de débito B a consumidor final con DNI", {1, "Y", 3, "7123456", 10000, 2100, 12100}, 4, "20123456786/3/7",
         "96", "7123456", "121.00", "100.00", "21.00", "5 100.00 21.00", "5", "6 3 2 20123456786"},
        // class C: the total as net, no VAT and no Iva array
        {"factura C a monotributista", {8, "K", 6, kMonotributo, 50000, 0, 50000}, -1, "20123456786/4/11", "80",
         "20251234567", "500.00", "500.00", "0.00", "", "6", ""},
        {"nota de crédito C a consumidor final sin documento", {8, "M", 3, "", -30000, 0, -30000}, 7, "20123456786/4/13",
         "99", "0", "300.00", "300.00", "0.00", "", "5", "11 4 1 20123456786"},
        {"nota de débito C a exento", {8, "L", 10, kCuitCliente, 10000, 0, 10000}, 7, "20123456786/4/12", "80",
         "30712345671", "100.00", "100.00", "0.00", "", "4", "11 4 1 20123456786"},
        // class M
        {"factura M a responsable inscripto", {9, "P", 1, kCuitCliente, 100000, 21000, 121000}, -1, "20123456786/3/51",
         "80", "30712345671", "1210.00", "1000.00", "210.00", "5 1000.00 210.00", "1", ""},
        {"nota de crédito M a monotributista", {9, "R", 6, kMonotributo, -10000, -2100, -12100}, 10, "20123456786/3/53",
         "80", "20251234567", "121.00", "100.00", "21.00", "5 100.00 21.00", "6", "51 3 1 20123456786"},
        {"nota de débito M a responsable inscripto", {9, "Q", 1, kCuitCliente, 10000, 2100, 12100}, 10,
         "20123456786/3/52", "80", "30712345671", "121.00", "100.00", "21.00", "5 100.00 21.00", "1",
         "51 3 1 20123456786"},
    };
    QList<int> ids;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::remove(QDir(carpeta()).filePath("ErrorFacturas.txt"));
        const int id = venta(c.d);
        ids << id;
        if (c.asociadoDe >= 0) asociar(id, ids[c.asociadoDe]);
        const QString r = autorizacion::SolicitarCAE(id);
        EXPECT_EQ(r.size(), 14) << r.toStdString() << " " << errorFacturas().toStdString();
        EXPECT_EQ(caeGrabado(id), r);
        const QJsonArray pedidos = pedidosCae();
        ASSERT_FALSE(pedidos.isEmpty());
        const QJsonObject p = pedidos.last().toObject();
        EXPECT_EQ(p["clave"].toString(), c.clave);
        EXPECT_TRUE(p["observaciones"].toArray().isEmpty());
        const QJsonObject f = p["campos"].toObject();
        EXPECT_EQ(f["DocTipo"].toString(), c.docTipo);
        EXPECT_EQ(f["DocNro"].toString(), c.docNro);
        EXPECT_EQ(f["ImpTotal"].toString(), c.total);
        EXPECT_EQ(f["ImpNeto"].toString(), c.neto);
        EXPECT_EQ(f["ImpIVA"].toString(), c.iva);
        for (const char* cero : {"ImpTotConc", "ImpOpEx", "ImpTrib"}) EXPECT_EQ(f[cero].toString(), "0.00") << cero;
        EXPECT_EQ(f["CondicionIVAReceptorId"].toString(), c.condicion);
        QStringList alicuotas;
        for (const QJsonValue& a : f["Iva"].toArray()) {
            const QJsonObject o = a.toObject();
            alicuotas << o["Id"].toString() + " " + o["BaseImp"].toString() + " " + o["Importe"].toString();
        }
        EXPECT_EQ(alicuotas.join('|'), c.alicuota);
        EXPECT_EQ(f.contains("Iva"), *c.alicuota != 0);
        QStringList asociados;
        for (const QJsonValue& a : f["CbtesAsoc"].toArray()) {
            const QJsonObject o = a.toObject();
            asociados << o["Tipo"].toString() + " " + o["PtoVta"].toString() + " " + o["Nro"].toString() + " "
                             + o["Cuit"].toString();
        }
        EXPECT_EQ(asociados.join('|'), c.asociado);
    }
    // every request was valid against the service's schema
    EXPECT_TRUE(srv.estado()["fallas_esquema"].toArray().isEmpty());
    EXPECT_EQ(srv.pedidos("FECAESolicitar"), int(std::size(casos)));
}

// The stand-in refuses, with the service's codes, what the service refuses: each request here
// breaks one rule, straight through the service object.
TEST_F(ContenidoCAE, ElServicioDePruebaRechazaLoQueRechazaLaAfip)
{
    afip::WSAA wsaa;
    wsaa.InstallDir = carpeta();
    ASSERT_TRUE(wsaa.Autenticar("wsfe", QDir(carpeta()).filePath("Velmo/ws/empresa.crt"),
                                QDir(carpeta()).filePath("Velmo/ws/empresa.key"), srv.urlWsaa()))
        << wsaa.Excepcion.toStdString();
    const QString hoy = reloj::hoy().toString("yyyyMMdd");
    struct Caso {
        const char* nombre;
        const char* tipo;
        const char* docTipo;
        const char* docNro;
        const char* total;
        const char* neto;
        const char* iva;
        const char* alicuota;   // "Id Base Importe" or empty
        int condicion;
        const char* asociado;   // "Tipo PtoVta Nro Cuit" or empty
        QString fecha;
        int desplazamiento;     // from the next number
        int codigo;             // expected observation
    };
    const Caso casos[] = {
        {"total distinto de la suma", "1", "80", "30712345671", "1200.00", "1000.00", "210.00", "5 1000.00 210.00", 1, "", hoy, 0, 10048},
        {"IVA con alícuota en cero (neto = total)", "6", "96", "25123456", "1000.00", "1000.00", "0.00", "5 826.45 173.55", 5, "", hoy, 0, 10023},
        {"base distinta del neto", "6", "96", "25123456", "1000.00", "1000.00", "0.00", "5 826.45 0.00", 5, "", hoy, 0, 10061},
        {"IVA en clase C", "11", "80", "30712345671", "121.00", "121.00", "0.00", "5 100.00 21.00", 6, "", hoy, 0, 10071},
        {"clase A sin CUIT", "1", "96", "25123456", "121.00", "100.00", "21.00", "5 100.00 21.00", 1, "", hoy, 0, 10013},
        {"documento 99 con número", "6", "99", "25123456", "121.00", "100.00", "21.00", "5 100.00 21.00", 5, "", hoy, 0, 10015},
        {"CUIT con dígito errado", "6", "80", "30712345672", "121.00", "100.00", "21.00", "5 100.00 21.00", 4, "", hoy, 0, 10015},
        {"consumidor final en clase A", "1", "80", "30712345671", "121.00", "100.00", "21.00", "5 100.00 21.00", 5, "", hoy, 0, 10243},
        {"nota sin comprobante asociado", "3", "80", "30712345671", "121.00", "100.00", "21.00", "5 100.00 21.00", 1, "", hoy, 0, 10197},
        {"asociado de otro emisor", "3", "80", "30712345671", "121.00", "100.00", "21.00", "5 100.00 21.00", 1, "1 3 1 30712345671", hoy, 0, 1452},
        {"asociado de otra clase", "3", "80", "30712345671", "121.00", "100.00", "21.00", "5 100.00 21.00", 1, "6 3 1 20123456786", hoy, 0, 10040},
        {"fecha de hace veinte días", "6", "99", "0", "121.00", "100.00", "21.00", "5 100.00 21.00", 5, "", reloj::hoy().addDays(-20).toString("yyyyMMdd"), 0, 10016},
        {"número salteado", "6", "99", "0", "121.00", "100.00", "21.00", "5 100.00 21.00", 5, "", hoy, 1, 10016},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        afip::WSFEv1 w;
        w.Token = wsaa.Token;
        w.Sign = wsaa.Sign;
        w.CUIT = prueba::ServidorAfip::Cuit;
        ASSERT_TRUE(w.Conectar("", srv.urlWsfe()));
        const QString pv = QString(c.tipo) == "11" ? "4" : "3";
        const int nro = w.CompUltimoAutorizado(c.tipo, pv).toInt() + 1 + c.desplazamiento;
        w.CrearFactura("2", c.docTipo, c.docNro, c.tipo, pv, QString::number(nro), QString::number(nro), c.total, "0.00",
                       c.neto, c.iva, "0.00", "0.00", c.fecha, c.fecha, c.fecha, c.fecha, "PES", "1.000");
        if (*c.asociado) {
            const QStringList a = QString(c.asociado).split(' ');
            w.AgregarCmpAsoc(a[0], a[1], a[2], a[3]);
        }
        if (*c.alicuota) {
            const QStringList a = QString(c.alicuota).split(' ');
            w.AgregarIva(a[0], a[1], a[2]);
        }
        w.CondicionIVAReceptorId = c.condicion;
        EXPECT_TRUE(w.CAESolicitar().isEmpty());
        EXPECT_EQ(w.Resultado, "R");
        EXPECT_TRUE(w.Observaciones.contains(QString::number(c.codigo))) << w.Obs.toStdString();
        // a valid request all the same: the schema did not refuse it
        EXPECT_TRUE(w.Excepcion.isEmpty()) << w.Excepcion.toStdString();
    }
    EXPECT_TRUE(srv.estado()["fallas_esquema"].toArray().isEmpty());

    // a consumer's DNI with no number, as it once went, is not even valid against the schema:
    // the service faults and nothing is granted
    afip::WSFEv1 w;
    w.Token = wsaa.Token;
    w.Sign = wsaa.Sign;
    w.CUIT = prueba::ServidorAfip::Cuit;
    ASSERT_TRUE(w.Conectar("", srv.urlWsfe()));
    w.CrearFactura("2", "96", "", "6", "3", "1", "1", "121.00", "0.00", "100.00", "21.00", "0.00", "0.00", hoy, hoy, hoy,
                   hoy, "PES", "1.000");
    w.AgregarIva("5", "100.00", "21.00");
    w.CondicionIVAReceptorId = 5;
    EXPECT_TRUE(w.CAESolicitar().isEmpty());
    EXPECT_TRUE(w.Enviado);
    EXPECT_TRUE(w.FallaServicio) << w.Excepcion.toStdString();
    const QJsonArray fallas = srv.estado()["fallas_esquema"].toArray();
    ASSERT_EQ(fallas.size(), 1);
    EXPECT_EQ(fallas[0].toObject()["op"].toString(), "FECAESolicitar");
    EXPECT_TRUE(fallas[0].toObject()["error"].toString().contains("DocNro")) << fallas[0].toObject()["error"].toString().toStdString();
}

// The stand-in's other published rules: each AlicIva amount is its rate over its base within
// 0.01 % or one cent (invoices only), the service dates of concepts 2 and 3, and every receiver
// VAT condition of the published list, each with the classes it may receive.
TEST_F(ContenidoCAE, ElServicioDePruebaMideAlicuotasFechasYCondiciones)
{
    afip::WSAA wsaa;
    wsaa.InstallDir = carpeta();
    ASSERT_TRUE(wsaa.Autenticar("wsfe", QDir(carpeta()).filePath("Velmo/ws/empresa.crt"),
                                QDir(carpeta()).filePath("Velmo/ws/empresa.key"), srv.urlWsaa()))
        << wsaa.Excepcion.toStdString();
    const QDate hoy = reloj::hoy();
    auto dia = [&](int n) { return hoy.addDays(n).toString("yyyyMMdd"); };
    struct Pedido {
        const char* tipo;
        const char* concepto;
        QString desde, hasta, vto;
        const char* total;
        const char* neto;
        const char* iva;
        const char* alicuota;   // "Id Base Importe"
        int condicion;
        const char* asociado = "";   // "Tipo PtoVta Nro"
    };
    // the observation codes the stand-in answered with; empty when it granted the CAE
    auto enviar = [&](const Pedido& p) {
        afip::WSFEv1 w;
        w.Token = wsaa.Token;
        w.Sign = wsaa.Sign;
        w.CUIT = prueba::ServidorAfip::Cuit;
        EXPECT_TRUE(w.Conectar("", srv.urlWsfe()));
        const QString nro = QString::number(w.CompUltimoAutorizado(p.tipo, "3").toInt() + 1);
        // a consumer of class B with a DNI; every other receiver with a CUIT
        const bool dni = QString(p.tipo) == "6" && p.condicion == 5;
        w.CrearFactura(p.concepto, dni ? "96" : "80", dni ? "25123456" : "30712345671", p.tipo, "3", nro, nro, p.total,
                       "0.00", p.neto, p.iva, "0.00", "0.00", dia(0), p.vto, p.desde, p.hasta, "PES", "1.000");
        if (*p.asociado) {
            const QStringList a = QString(p.asociado).split(' ');
            w.AgregarCmpAsoc(a[0], a[1], a[2], prueba::ServidorAfip::Cuit);
        }
        const QStringList a = QString(p.alicuota).split(' ');
        w.AgregarIva(a[0], a[1], a[2]);
        w.CondicionIVAReceptorId = p.condicion;
        const QString cae = w.CAESolicitar();
        EXPECT_TRUE(w.Excepcion.isEmpty()) << w.Excepcion.toStdString();
        EXPECT_EQ(cae.isEmpty(), w.Resultado == "R") << w.Obs.toStdString();
        return w.Observaciones;
    };
    const struct {
        const char* nombre;
        Pedido p;
        QStringList codigos;
    } casos[] = {
        {"servicios con período y vencimiento", {"1", "2", dia(-30), dia(-1), dia(10), "1210.00", "1000.00", "210.00", "5 1000.00 210.00", 1}, {}},
        {"productos sin fechas de servicio", {"1", "1", "", "", "", "1210.00", "1000.00", "210.00", "5 1000.00 210.00", 1}, {}},
        {"servicios sin fechas", {"1", "2", "", "", "", "1210.00", "1000.00", "210.00", "5 1000.00 210.00", 1}, {"10049"}},
        {"servicios sin vencimiento", {"1", "3", dia(0), dia(0), "", "1210.00", "1000.00", "210.00", "5 1000.00 210.00", 1}, {"10049", "10035"}},
        {"vencimiento sin período", {"1", "2", "", "", dia(0), "1210.00", "1000.00", "210.00", "5 1000.00 210.00", 1}, {"10049", "10031", "10033"}},
        {"período al revés", {"1", "2", dia(0), dia(-1), dia(0), "1210.00", "1000.00", "210.00", "5 1000.00 210.00", 1}, {"10032"}},
        {"vencimiento antes del comprobante", {"1", "2", dia(0), dia(0), dia(-1), "1210.00", "1000.00", "210.00", "5 1000.00 210.00", 1}, {"10036"}},
        // 210,000.02 is 0.0000095 % off 21 % of 1,000,000.00; 21.02 is 0.095 % off 21 % of 100.00
        {"IVA dentro del margen relativo", {"1", "2", dia(0), dia(0), dia(0), "1210000.02", "1000000.00", "210000.02", "5 1000000.00 210000.02", 1}, {}},
        {"IVA un centavo arriba", {"6", "2", dia(0), dia(0), dia(0), "121.01", "100.00", "21.01", "5 100.00 21.01", 5}, {}},
        {"IVA dos centavos arriba", {"6", "2", dia(0), dia(0), dia(0), "121.02", "100.00", "21.02", "5 100.00 21.02", 5}, {"10051"}},
        {"IVA del 10,5 % declarado al 21 %", {"1", "2", dia(0), dia(0), dia(0), "44200.00", "40000.00", "4200.00", "5 40000.00 4200.00", 1}, {"10051"}},
        {"la nota de crédito no se mide", {"3", "2", dia(0), dia(0), dia(0), "44200.00", "40000.00", "4200.00", "5 40000.00 4200.00", 1, "1 3 1"}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        QStringList codigos = enviar(c.p);
        codigos.sort();
        QStringList esperados = c.codigos;
        esperados.sort();
        EXPECT_EQ(codigos, esperados);
    }

    // the published list of receiver conditions: A/M/C for 1, 6, 13 and 16, B/C for the rest
    const int condiciones[] = {1, 4, 5, 6, 7, 8, 9, 10, 13, 15, 16};
    QStringList deA;
    for (int condicion : condiciones) {
        SCOPED_TRACE(condicion);
        const bool recibeA = QList<int>{1, 6, 13, 16}.contains(condicion);
        if (recibeA) deA << QString::number(condicion);
        const QStringList a = enviar({"1", "2", dia(0), dia(0), dia(0), "2420.00", "2000.00", "420.00", "5 2000.00 420.00", condicion});
        EXPECT_EQ(a, recibeA ? QStringList() : QStringList{"10243"});
        const QStringList b = enviar({"6", "2", dia(0), dia(0), dia(0), "2420.00", "2000.00", "420.00", "5 2000.00 420.00", condicion});
        EXPECT_EQ(b, recibeA ? QStringList{"10243"} : QStringList());
    }
    afip::WSFEv1 w;
    w.Token = wsaa.Token;
    w.Sign = wsaa.Sign;
    w.CUIT = prueba::ServidorAfip::Cuit;
    ASSERT_TRUE(w.Conectar("", srv.urlWsfe()));
    QStringList publicadas, clasesA;
    for (const auto& p : w.ParamGetCondicionIvaReceptor()) publicadas << p.Id;
    for (const auto& p : w.ParamGetCondicionIvaReceptor("A")) clasesA << p.Id;
    EXPECT_EQ(publicadas.size(), int(std::size(condiciones)));
    EXPECT_EQ(clasesA, deA);
    EXPECT_TRUE(srv.estado()["fallas_esquema"].toArray().isEmpty());
}

// The service's margin for a VAT amount against its rate, worked by hand: 0.01 % of the
// expected amount or one cent, whichever is wider; signs aside (credit notes are stored negative).
TEST(PuroIvaDeLaTasa, MargenDelServicio)
{
    const struct {
        qint64 neto, iva;   // cents
        double tasa;
        bool corresponde;
    } casos[] = {
        {100000000, 21000002, 21, true},    // 210,000.02 on 1,000,000.00: 0.0000095 %
        {100000000, 21002100, 21, true},    // 21.00 off 210,000.00: exactly 0.01 %
        {100000000, 21002101, 21, false},   // 21.01 off: above 0.01 %
        {10000, 2101, 21, true},            // one cent
        {10000, 2102, 21, false},           // two cents on 21.00: 0.095 %
        {82645, 17355, 21, true},           // 173.5545 expected
        {5000, 525, 10.5, true},
        {5000, 527, 10.5, false},
        {123400, 0, 0, true},
        {123400, 2, 0, false},
        {-4000000, -1080000, 27, true},
        {-4000000, -840000, 27, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.neto) + " " + std::to_string(c.iva) + " " + std::to_string(c.tasa));
        EXPECT_EQ(autorizacion::comun::IvaCorrespondeATasa(Moneda::desdeCentavos(c.neto), Moneda::desdeCentavos(c.iva), c.tasa),
                  c.corresponde);
    }
}

// What the service would refuse stops here: a clear reason shown and logged, nothing sent.
TEST_F(ContenidoCAE, LoQueElServicioRechazariaNoSeEnvia)
{
    struct Caso {
        const char* nombre;
        Datos d;
        const char* asociada;   // letter of the voucher the note corrects; empty: none
        const char* motivo;
    };
    const Caso casos[] = {
        {"líneas que no suman el total", {1, "A", 1, kCuitCliente, 10000, 2100, 15000}, "",
         "El total del comprobante ($ 150,00) no es la suma del neto ($ 100,00) y el IVA ($ 21,00)"},
        {"neto y total de distinto signo", {1, "A", 1, kCuitCliente, -10000, 2100, -7900}, "",
         "El total del comprobante (-$ 79,00) no es la suma del neto (-$ 100,00) y el IVA ($ 21,00)"},
        {"IVA del 10,5 % en una factura al 21 %", {1, "A", 1, kCuitCliente, 4000000, 420000, 4420000}, "",
         "El IVA del comprobante ($ 4.200,00) no es el 21 % del neto ($ 40.000,00)"},
        {"IVA que se pasa del margen del servicio", {1, "X", 3, "25123456", 10000, 2102, 12102}, "",
         "no es el 21 % del neto"},
        {"CUIT con dígito verificador errado", {1, "X", 10, "30-71234567-2", 10000, 2100, 12100}, "",
         "no es una CUIT válida ni un DNI"},
        {"documento de nueve dígitos", {1, "X", 3, "123456789", 10000, 2100, 12100}, "",
         "no es una CUIT válida ni un DNI"},
        {"clase A a consumidor final", {1, "A", 3, "25123456", 10000, 2100, 12100}, "", "no puede emitirse"},
        {"clase A con DNI", {1, "A", 6, "25123456", 10000, 2100, 12100}, "", "necesita la CUIT del cliente"},
        {"consumidor final sin documento desde el monto", {1, "X", 3, "", 82645, 17355, 100000}, "",
         "necesita su CUIT o DNI"},
        {"tasa sin código", {1, "A", 1, kCuitCliente, 10000, 1500, 11500, 15}, "", "tasa de IVA 15"},
        {"situación de IVA sin condición", {1, "X", 8, "", 10000, 2100, 12100}, "", "no tiene condición"},
        {"letra ajena a la empresa", {1, "K", 1, kCuitCliente, 10000, 2100, 12100}, "", "no se autoriza"},
        {"asociado no fiscal", {1, "C", 1, kCuitCliente, -10000, -2100, -12100}, "G", "no es fiscal"},
        {"nota de crédito A de una factura B", {1, "C", 1, kCuitCliente, -250000, -52500, -302500}, "X",
         "Una nota de clase A no puede corregir un comprobante de clase B"},
        {"nota de débito B de una factura A", {1, "Y", 3, "25123456", 10000, 2100, 12100}, "A",
         "Una nota de clase B no puede corregir un comprobante de clase A"},
    };
    // the amount from which a consumer must be identified is a setting
    config::escribir("AFIP/MontoIdentificarConsumidor", "1000.00");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::remove(QDir(carpeta()).filePath("ErrorFacturas.txt"));
        dialogos.mostrados.clear();
        const int id = venta(c.d);
        if (*c.asociada) asociar(id, venta({1, c.asociada, 1, kCuitCliente, 300000, 63000, 363000}));
        // the reason comes back with the code, for the window's one box
        const QString r = autorizacion::SolicitarCAE(id);
        EXPECT_TRUE(r.startsWith("*9\r\n")) << r.toStdString();
        EXPECT_TRUE(r.contains(c.motivo)) << r.toStdString();
        EXPECT_TRUE(r.contains("no se envió a la AFIP")) << r.toStdString();
        EXPECT_TRUE(dialogos.mostrados.isEmpty());
        EXPECT_TRUE(errorFacturas().contains("ID Factura: " + QString::number(id))) << errorFacturas().toStdString();
        EXPECT_TRUE(errorFacturas().contains(c.motivo)) << errorFacturas().toStdString();
        EXPECT_FALSE(mostrado("No se sabe"));
        EXPECT_TRUE(caeGrabado(id).isEmpty());
    }
    EXPECT_EQ(srv.pedidos("FECAESolicitar"), 0);
    // just under the amount, the consumer without a document goes as 99 / 0
    const int bajo = venta({1, "X", 3, "", 82562, 17338, 99900});
    EXPECT_EQ(autorizacion::SolicitarCAE(bajo).size(), 14);
    const QJsonObject f = pedidosCae().last().toObject()["campos"].toObject();
    EXPECT_EQ(f["DocTipo"].toString(), "99");
    EXPECT_EQ(f["DocNro"].toString(), "0");
}

// A request the service refuses as malformed, or answers with errors alone, granted nothing: it
// is reported as rejected with the service's text, and its number goes to the next request.
TEST_F(ContenidoCAE, PedidoRechazadoPorMalFormadoSeInformaComoRechazo)
{
    struct Caso {
        const char* control;
        const char* texto;
    };
    const Caso casos[] = {
        {"malformado", "There is an error in XML document"},
        {"errores", "Error interno de base de datos"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.control);
        QFile::remove(QDir(carpeta()).filePath("ErrorFacturas.txt"));
        dialogos.mostrados.clear();
        srv.control(QJsonObject{{"cae", c.control}});
        const int id = venta({1, "A", 1, kCuitCliente, 10000, 2100, 12100});
        EXPECT_EQ(autorizacion::SolicitarCAE(id), "");
        EXPECT_TRUE(mostrado(c.texto));
        EXPECT_FALSE(mostrado("No se sabe"));
        EXPECT_TRUE(errorFacturas().contains(c.texto)) << errorFacturas().toStdString();
        EXPECT_TRUE(caeGrabado(id).isEmpty());
    }
    EXPECT_EQ(srv.pedidos("FECAESolicitar"), 2);
    // the number was never used: the next request takes it
    srv.control({});
    const int id = venta({1, "A", 1, kCuitCliente, 10000, 2100, 12100});
    EXPECT_EQ(autorizacion::SolicitarCAE(id).size(), 14);
    EXPECT_EQ(valor("SELECT FVen_Nro FROM Ventas WHERE FVen_Id = " + QString::number(id)).toInt(), 1);
    EXPECT_EQ(srv.pedidos("FECAESolicitar"), 3);
}
