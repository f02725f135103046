// After the automatic invoicing run, the batch authorisation gets a CAE for every voucher of a
// company from the tax authority's stand-in.
#include "billing/CorridaFacturacion.h"
#include "common/afipprueba.h"
#include "common/ventanaprueba.h"
#include "einvoice/SolicitarCAE.h"
#include "einvoice/frmFE.h"
#include "platform/fechas.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "sales/clsVentas.h"
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLocale>

class FactuAutoAfip : public prueba::VentanaPrueba {
protected:
    prueba::ServidorAfip srv;
};

TEST_F(FactuAutoAfip, LaAutorizacionPorLotesDaCAEALosComprobantesDeLaCorrida)
{
    ASSERT_TRUE(QFile::exists(prueba::ServidorAfip::CertificadoEmpresa())) << "openssl no generó los certificados";
    ASSERT_TRUE(srv.iniciar()) << "no arrancó afip_server.py";
    srv.configurarEmpresa(carpeta());
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (1, 'Velmo', '20-12345678-6'), (2, 'Ruv', '30-11111111-1')");
    sql("INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) VALUES (7, 'Abono', 100, 0, 'Abono mensual', 1)");
    for (int i = 1; i <= 4; ++i) {
        sql(QString("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Estado, Cli_TipoIva, Cli_Negro, Cli_Empresa, Cli_FInstalacion, "
                    "Cli_FacNombre, Cli_Cuit) VALUES (%1, 'Cliente %1', 1, 1, 0, %2, %3, 'Razon %1', '30-71234567-1')")
                .arg(i).arg(i == 4 ? 2 : 1).arg(bd::Fecha(QDate(2020, 1, 1))));
        sql(QString("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos, Pre_Alta, Pre_Cobrada, Pre_Precio) "
                    "VALUES (%1, %1, 7, %1, 1, 0, 100)").arg(i));
    }
    CorridaFacturacion c;
    CorridaFacturacion::Datos d;
    d.Fecha = reloj::hoy();   // the service takes dates around the day it is asked
    d.Periodo = CorridaFacturacion::Periodo(d.Fecha);
    d.Detalle = CorridaFacturacion::Leyenda(d.Periodo);
    d.DetalleK = CorridaFacturacion::LeyendaK(d.Periodo);
    ASSERT_TRUE(c.Iniciar(d));
    ASSERT_EQ(c.Facturar(d).Facturadas, 4);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas WHERE FVen_CAE = ''").toInt(), 4);

    auto* w = dynamic_cast<frmFE*>(abrir("frmFE"));
    ASSERT_NE(w, nullptr);
    w->cboEmpresa->setValue("1");
    w->fecDesde->setDate(d.Fecha.addDays(-1));
    w->fecHasta->setDate(d.Fecha.addDays(1));
    w->cmdWS->click();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas WHERE FVen_Empresa = 1 AND FVen_Tipo = 'A' AND LENGTH(FVen_CAE) = 14").toInt(), 3);
    EXPECT_EQ(valor("SELECT FVen_CAE FROM Ventas WHERE FVen_Empresa = 2").toString(), "");
    EXPECT_EQ(srv.pedidos("FECAESolicitar"), 3);
}

// A voucher whose VAT is not its rate applied to the net goes to no one: the refusal names the
// VAT the rate gives, worked to the cent (10,5 % of 1.000,81 is 105,08505: $ 105,09).
TEST_F(FactuAutoAfip, ElIvaQueNoCorrespondeNombraElDeLaTasaAlCentavo)
{
    // the rate is written as the program writes it, in Argentina's form
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    struct Vuelta { QLocale l; ~Vuelta() { QLocale::setDefault(l); } } vuelta{antes};
    ASSERT_TRUE(srv.iniciar()) << "no arrancó afip_server.py";
    srv.configurarEmpresa(carpeta());
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (1, 'Velmo', '20-12345678-6')");
    clsVentas v;
    v.Empresa = 1;
    v.PV = 3;
    v.Tipo = "A";
    v.Nro = 1;
    v.Cliente = 1;
    v.Fecha = reloj::hoy().startOfDay();
    v.CAEVto = FechaNula();
    v.SitIVA = 1;
    v.CUIT = "30-71234567-1";
    v.TasaIva = 10.5;
    v.BaseImponible = Moneda::desdeCentavos(100081);
    v.IVA = Moneda::desdeCentavos(10000);
    v.Total = Moneda::desdeCentavos(110081);
    ASSERT_TRUE(v.addFactura());
    const QString r = autorizacion::SolicitarCAE(v.Id);
    EXPECT_TRUE(r.startsWith("*9\r\n")) << r.toStdString();
    EXPECT_TRUE(r.contains("El IVA del comprobante ($ 100,00) no es el 10,5 % del neto ($ 1.000,81), que es $ 105,09"))
        << r.toStdString();
    EXPECT_EQ(srv.pedidos("FECAESolicitar"), 0);
}
