// A grant whose answer never arrived is found however many vouchers were authorised after it,
// and never gets a second number.
#include "common/afipprueba.h"
#include "common/bdprueba.h"
#include "einvoice/SolicitarCAE.h"
#include "platform/config.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "sales/clsVentas.h"
#include <QFile>
#include <QJsonObject>

namespace {

const QString kCuitVelmo = "20-12345678-6";   // the stand-in's company certificate

class RecuperacionCAE : public prueba::BdPrueba {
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

TEST_F(RecuperacionCAE, OnceAutorizadosDespuesDeUnaRespuestaPerdidaNoLeDanOtroNumero)
{
    config::escribir("AFIP/SegundosEspera", 2);
    srv.control(QJsonObject{{"cae", "demorar"}});   // held until released: the answer is lost
    const int perdida = venta(1000);
    EXPECT_EQ(autorizacion::SolicitarCAE(perdida), "*7");
    ASSERT_TRUE(srv.esperarRetenidas(1));
    srv.control({});
    config::escribir("AFIP/SegundosEspera", 120);
    ASSERT_TRUE(srv.soltar());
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

} // namespace
