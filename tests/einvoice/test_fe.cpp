// The batch authorisation window against the tax authority's stand-in on loopback: the run,
// the conditions that stop it, the repairs and the test run.
#include "common/afipprueba.h"
#include "common/ventanaprueba.h"
#include "einvoice/frmFE.h"
#include "platform/config.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "platform/rutas.h"
#include "platform/ui/grilla.h"
#include "sales/clsCompAsoc.h"
#include "sales/clsVentas.h"
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QThread>
#include <QTimer>
#include <functional>

class VentanaFE : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        ASSERT_TRUE(QFile::exists(prueba::ServidorAfip::CertificadoEmpresa())) << "openssl no generó los certificados";
        ASSERT_TRUE(srv.iniciar()) << "no arrancó afip_server.py";
        srv.configurarEmpresa(carpeta());
        // the test run's own endpoints and certificate
        config::escribir("AFIP/WsaaPrueba", srv.urlWsaa());
        config::escribir("AFIP/WsfePrueba", srv.urlWsfe());
        QFile::copy(prueba::ServidorAfip::CertificadoEmpresa(), QDir(carpeta()).filePath("homo.crt"));
        QFile::copy(prueba::ServidorAfip::ClaveEmpresa(), QDir(carpeta()).filePath("homo.key"));
        config::escribir("AFIP/CAPrueba", prueba::ServidorAfip::Autoridad());
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (1, 'Velmo', '20-12345678-6')");
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (4, 'Otra', '30-11111111-1')");
    }

    struct Venta {
        QString letra = "A";
        int nro = 1, sitIva = 1, pv = 3, empresa = 1, cliente = 1;
        double tasa = 21;
        // within the days around today the service takes
        QDateTime fecha = reloj::hoy().addDays(-4).startOfDay();
        qint64 total = 12100;
    };
    int venta(const Venta& d)
    {
        clsVentas v;
        v.Empresa = d.empresa;
        v.PV = d.pv;
        v.Tipo = d.letra;
        v.Nro = d.nro;
        v.Cliente = d.cliente;
        v.Fecha = d.fecha;
        v.CAEVto = FechaNula();
        v.SitIVA = d.sitIva;
        v.CUIT = "30-71234567-1";
        v.TasaIva = d.tasa;
        v.BaseImponible = Moneda::desdeCentavos(d.total * 100 / 121);
        v.IVA = Moneda::desdeCentavos(d.total - d.total * 100 / 121);
        v.Total = Moneda::desdeCentavos(d.total);
        EXPECT_TRUE(v.addFactura());
        return v.Id;
    }

    frmFE* abrirFE(int empresa = 1)
    {
        auto* f = dynamic_cast<frmFE*>(abrir("frmFE"));
        if (!f) throw std::runtime_error("no se abrió frmFE");
        f->cboEmpresa->setValue(QString::number(empresa));
        f->fecDesde->setDate(reloj::hoy().addDays(-25));
        f->fecHasta->setDate(reloj::hoy());
        return f;
    }

    QString campo(int id, const char* columna)
    {
        return valor(QString("SELECT %1 FROM Ventas WHERE FVen_Id = %2").arg(columna).arg(id)).toString();
    }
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

TEST_F(VentanaFE, CorridaAutorizaEnOrdenYUnRechazoCambiaSuNumeroPorElDelSiguiente)
{
    const int aprobada = venta({.nro = 1});
    // dated too long ago: the authority rejects it
    const int rechazada = venta({.nro = 2, .cliente = 2, .fecha = reloj::hoy().addDays(-20).startOfDay()});
    const int siguiente = venta({.nro = 3, .cliente = 3});
    const int proforma = venta({.letra = "G", .nro = 4, .cliente = 4});
    const int credito = venta({.letra = "C", .nro = 5, .cliente = 5, .total = -12100});
    {
        clsCompAsoc a;   // it corrects the first invoice
        a.Factura = credito;
        a.Tipo = 1;
        a.PV = 3;
        a.Nro = 1;
        a.AsocID = aprobada;
        EXPECT_TRUE(a.addComprobante());
    }
    // never selected: letter F, a NULL code, another point of sale, after the range's last day
    const int f = venta({.letra = "F", .nro = 6});
    const int nula = venta({.nro = 7});
    sql("UPDATE Ventas SET FVen_CAE = NULL WHERE FVen_Id = " + QString::number(nula));
    const int otroPv = venta({.nro = 8, .pv = 4});
    const int despues = venta({.nro = 9, .fecha = QDateTime(reloj::hoy(), QTime(10, 0))});

    frmFE* w = abrirFE();
    // the last company listed was picked at load; the run uses the company run's own number
    EXPECT_EQ(w->CuitElegida(), "30-11111111-1");
    w->cmdWS->click();

    EXPECT_EQ(campo(aprobada, "FVen_CAE").size(), 14);
    EXPECT_EQ(campo(aprobada, "FVen_Nro").toInt(), 1);
    EXPECT_TRUE(campo(rechazada, "FVen_CAE").isEmpty());
    EXPECT_EQ(campo(siguiente, "FVen_CAE").size(), 14);
    EXPECT_EQ(campo(siguiente, "FVen_Nro").toInt(), 2) << "the rejected voucher's number goes to the next";
    EXPECT_EQ(campo(rechazada, "FVen_Nro").toInt(), 3) << "the rejected voucher takes the one the next left";
    EXPECT_EQ(valor("SELECT COUNT(*) - COUNT(DISTINCT FVen_Nro) FROM Ventas WHERE FVen_Empresa = 1 AND FVen_PV = 3 "
                    "AND FVen_Tipo = 'A'").toInt(),
              0);
    EXPECT_TRUE(campo(proforma, "FVen_CAE").isEmpty());
    EXPECT_EQ(campo(credito, "FVen_CAE").size(), 14);
    EXPECT_EQ(campo(credito, "FVen_Nro").toInt(), 1);
    for (int id : {f, otroPv, despues}) EXPECT_TRUE(campo(id, "FVen_CAE").isEmpty());
    EXPECT_TRUE(valor("SELECT FVen_CAE FROM Ventas WHERE FVen_Id = " + QString::number(nula)).isNull());
    EXPECT_EQ(srv.pedidos("FECAESolicitar"), 4);
    EXPECT_EQ(srv.estado()["logins"].toInt(), 1);
    // the credit note went out with absolute amounts
    const QJsonObject nc = srv.estado()["comprobantes"].toObject()[QString(prueba::ServidorAfip::Cuit) + "/3/3"].toObject()["1"].toObject();
    EXPECT_EQ(nc["total"].toString(), "121.00");

    EXPECT_EQ(w->Label2->text(), "5 (5)");
    EXPECT_EQ(w->Label3->text(), "5 // FC:1 // CAE: " + campo(credito, "FVen_CAE"));
    const QString log = errorFacturas();
    EXPECT_TRUE(log.contains("10016")) << "the rejection's reply: " << log.toStdString();
    EXPECT_TRUE(log.contains(" 4  4 G El comprobante G no se autoriza")) << log.toStdString();
    EXPECT_EQ(dialogos.abiertos, QStringList{QDir(carpeta()).filePath("ErrorFacturas.txt")});
    EXPECT_EQ(dialogos.ultimo(), "Termine");
    EXPECT_TRUE(w->cmdWS->isEnabled());

    // a second run finds only the rejected voucher; the old log is kept on "no"
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbNo};
    w->cmdWS->click();
    EXPECT_EQ(dialogos.mostrados.first().texto, "Elimina el registro de errores?");
    EXPECT_EQ(dialogos.mostrados.first().estilo, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_EQ(w->Label2->text(), "2 (2)");
    EXPECT_EQ(srv.pedidos("FECAESolicitar"), 5);
    EXPECT_EQ(srv.estado()["logins"].toInt(), 1) << "the cached ticket serves the next run";
}

TEST_F(VentanaFE, CAEDistintoDelConsultadoQuedaGrabadoYAnotado)
{
    const int id = venta({.nro = 1, .cliente = 77});
    srv.control(QJsonObject{{"consulta", "distinta"}, {"evento", true}});
    frmFE* w = abrirFE();
    // while the run waits on the service the window serves events: its buttons are off and it
    // stays open
    int vistos = 0;
    QTimer reloj;
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        if (!w->corriendo()) return;
        ++vistos;
        for (QPushButton* b : {w->cmdWS, w->cmdCorre, w->cmdArreglo, w->Command1, w->cmdVolver}) EXPECT_FALSE(b->isEnabled());
        EXPECT_FALSE(w->Unload());
    });
    reloj.start(5);
    w->cmdWS->click();
    reloj.stop();
    EXPECT_GT(vistos, 0);
    EXPECT_TRUE(w->cmdVolver->isEnabled());
    const QString cae = campo(id, "FVen_CAE");
    EXPECT_EQ(cae.size(), 14);
    EXPECT_TRUE(errorFacturas().contains(" 77  1 El CAE de la factura no concuerdan con el recuperado en la AFIP!: " + cae + " vs "))
        << errorFacturas().toStdString();
    bool evento = false;
    for (const auto& m : dialogos.mostrados) evento |= m.titulo == "Evento" && m.texto.contains("Aviso de prueba");
    EXPECT_TRUE(evento);
}

TEST_F(VentanaFE, LoQueDetieneLaCorrida)
{
    struct Caso {
        const char* nombre;
        int empresa;
        std::function<void()> preparar;
        const char* mensaje;
        int logins;
        QJsonObject control = {};
    };
    const Caso casos[] = {
        {"sin ticket de acceso", 1, [] {}, "No se obtuvo el Ticket de Acceso (TA)", 0, QJsonObject{{"ticket", "vacio"}}},
        {"empresa sin servicio", 4, [] {}, "Por aca no", 0},
        {"sin certificado", 1, [] { config::escribir("AFIP/Empresa1/Certificado", "otro.crt"); },
         "No encuentro Certificado (otro.crt)", 0},
        {"sin clave", 1, [] { config::escribir("AFIP/Empresa1/Clave", "otra.key"); }, "No encuentro la Clave Privada(otra.key)", 0},
        {"rango vacío", 1, [] {}, "No hay datos", 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        config::escribir("AFIP/Empresa1/Certificado", "empresa.crt");
        config::escribir("AFIP/Empresa1/Clave", "empresa.key");
        c.preparar();
        srv.control(c.control);
        dialogos.limpiar();
        frmFE* w = abrirFE(c.empresa);
        w->cmdWS->click();
        EXPECT_EQ(dialogos.ultimo(), c.mensaje);
        EXPECT_FALSE(mostrado("Termine"));
        EXPECT_EQ(srv.estado()["logins"].toInt(), c.logins);
        EXPECT_EQ(terminado, 0) << "the program goes on";
        EXPECT_TRUE(w->cmdWS->isEnabled());
    }
    // the stops that mean a missing company, certificate or key were logged
    QFile f(rutas::Mapear("d:\\excepcion.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(f.readAll());
    for (const char* m : {"Por aca no", "No encuentro Certificado (otro.crt)", "No encuentro la Clave Privada(otra.key)"})
        EXPECT_TRUE(log.contains(m)) << m;
}

TEST_F(VentanaFE, ListaDeEmpresasYCorridaDePrueba)
{
    const int a = venta({.nro = 1});
    const int b = venta({.letra = "C", .nro = 2, .total = -5000});
    {
        clsCompAsoc x;   // the credit note corrects the first invoice
        x.Factura = b;
        x.Tipo = 1;
        x.PV = 3;
        x.Nro = 1;
        x.AsocID = a;
        EXPECT_TRUE(x.addComprobante());
    }
    const int sinAsociado = venta({.letra = "C", .nro = 5, .total = -1000});
    venta({.nro = 3, .pv = 4});   // not at point of sale 3

    frmFE* w = abrirFE();
    EXPECT_EQ(w->windowTitle(), "Factura Electronica (WS)");
    EXPECT_EQ(w->cboEmpresa->Rows(), 2);
    EXPECT_TRUE(w->Label2->text().isEmpty());
    EXPECT_EQ(w->Label3->text(), "---");
    // picking a row keeps its tax number
    w->cboEmpresa->setCurrentIndex(0);
    emit w->cboEmpresa->activated(0);
    EXPECT_EQ(w->CuitElegida(), "20-12345678-6");

    w->Command1->click();
    QStringList resultados, comparados;
    for (const auto& m : dialogos.mostrados) {
        if (m.texto.startsWith("Resultado:")) resultados << m.texto;
        if (m.texto.startsWith("El CAE de la factura")) comparados << m.texto;
    }
    // the invoice and the credit note are granted; the note without the voucher it corrects
    // is not sent
    ASSERT_EQ(resultados.size(), 2);
    for (const QString& r : resultados) {
        EXPECT_TRUE(r.startsWith("Resultado:A CAE: 7")) << r.toStdString();
        EXPECT_TRUE(r.contains(" Venc: ") && r.contains(" Reproceso: N")) << r.toStdString();
    }
    EXPECT_EQ(comparados, QStringList(2, "El CAE de la factura concuerdan con el recuperado de la AFIP"));
    EXPECT_TRUE(mostrado("La nota C 5 no tiene guardado un comprobante fiscal que corrija: no se envía"));
    // as class C vouchers of point of sale 3: the invoice as an invoice, the credit note as a
    // credit note with a positive total, the invoice it corrects and this company as its issuer
    const QJsonObject comprobantes = srv.estado()["comprobantes"].toObject();
    const QJsonObject facturas = comprobantes[QString(prueba::ServidorAfip::Cuit) + "/3/11"].toObject();
    const QJsonObject notas = comprobantes[QString(prueba::ServidorAfip::Cuit) + "/3/13"].toObject();
    EXPECT_EQ(facturas.size(), 1);
    EXPECT_EQ(notas.size(), 1);
    const QJsonArray pedidos = srv.estado()["pedidos_cae"].toArray();
    ASSERT_EQ(pedidos.size(), 2);
    EXPECT_EQ(pedidos[0].toObject()["campos"].toObject()["ImpTotal"].toString(), "121.00");
    const QJsonObject nota = pedidos[1].toObject()["campos"].toObject();
    EXPECT_EQ(pedidos[1].toObject()["clave"].toString(), QString(prueba::ServidorAfip::Cuit) + "/3/13");
    for (const char* c : {"ImpTotal", "ImpNeto"}) EXPECT_EQ(nota[c].toString(), "50.00") << c;
    EXPECT_EQ(nota["ImpIVA"].toString(), "0.00");
    const QJsonArray asoc = nota["CbtesAsoc"].toArray();
    ASSERT_EQ(asoc.size(), 1);
    const QJsonObject x = asoc[0].toObject();
    EXPECT_EQ(x["Tipo"].toString() + " " + x["PtoVta"].toString() + " " + x["Nro"].toString() + " " + x["Cuit"].toString(),
              "11 3 1 20123456786");
    for (const QJsonValue& p : pedidos) EXPECT_TRUE(p.toObject()["observaciones"].toArray().isEmpty());
    EXPECT_TRUE(srv.estado()["fallas_esquema"].toArray().isEmpty());
    EXPECT_EQ(facturas["1"].toObject()["fecha"].toString(), reloj::hoy().toString("yyyyMMdd"));
    for (int id : {a, b, sinAsociado}) EXPECT_TRUE(campo(id, "FVen_CAE").isEmpty());

    // an empty range says so and ends
    dialogos.limpiar();
    w->fecDesde->setDate(QDate(2020, 1, 1));
    w->fecHasta->setDate(QDate(2020, 1, 31));
    w->Command1->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No hay datos"});
}

TEST_F(VentanaFE, CorrelatividadDentroDeLaEmpresa)
{
    for (int n : {10, 11, 13}) venta({.nro = n});
    venta({.nro = 12, .empresa = 4});   // another company's number does not fill the gap
    venta({.letra = "B", .nro = 12});   // nor another letter's
    frmFE* w = abrirFE();
    const struct { const char* ultima; const char* mensaje; } casos[] = {
        {"", nullptr},
        {"abc", "La última factura debe ser un número entero"},
        {"99999999999", "La última factura debe ser un número entero"},
        {"9", "cagamos 12"},
        {"11", "cagamos 12"},
        {"12", "Fin Corre"},
        {"20", "cagamos 21"},   // the start number is always checked
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ultima);
        dialogos.limpiar();
        w->txtUltima->setText(c.ultima);
        w->cmdCorre->click();
        if (!c.mensaje) {
            EXPECT_TRUE(dialogos.mostrados.isEmpty());
            continue;
        }
        ASSERT_EQ(dialogos.mostrados.size(), 1);
        EXPECT_TRUE(dialogos.ultimo().startsWith(c.mensaje)) << dialogos.ultimo().toStdString();
    }
}

TEST_F(VentanaFE, ArregloNumeraLosPendientesDeLaEmpresa8)
{
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Negro) VALUES (1, 'Uno', 0)");
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Negro) VALUES (2, 'Dos', 1)");
    const int hecha = venta({.letra = "K", .nro = 40, .pv = 4, .empresa = 8});
    sql("UPDATE Ventas SET FVen_CAE = '71000000000001' WHERE FVen_Id = " + QString::number(hecha));
    const int segunda = venta({.letra = "K", .nro = 7, .pv = 4, .empresa = 8, .fecha = reloj::hoy().addDays(-2).startOfDay()});
    const int primera = venta({.letra = "M", .nro = 3, .pv = 4, .empresa = 8, .fecha = reloj::hoy().addDays(-3).startOfDay()});
    const int negro = venta({.letra = "K", .nro = 5, .pv = 4, .empresa = 8, .cliente = 2});
    frmFE* w = abrirFE();
    w->cmdArreglo->click();
    EXPECT_EQ(campo(primera, "FVen_Nro").toInt(), 41);
    EXPECT_EQ(campo(segunda, "FVen_Nro").toInt(), 42);
    EXPECT_EQ(campo(negro, "FVen_Nro").toInt(), 5);
    EXPECT_EQ(dialogos.ultimo(), "termine2");
}

TEST_F(VentanaFE, CAEQueNoSePuedeGrabarDetieneLaCorridaYQuedaAnotado)
{
    const int id = venta({.nro = 1});
    const int otra = venta({.nro = 2});
    if (prueba::usaPostgres()) {
        sql("CREATE FUNCTION rechazar_cae() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'no'; END $$ LANGUAGE plpgsql");
        sql("CREATE TRIGGER sin_cae BEFORE UPDATE ON Ventas FOR EACH ROW EXECUTE FUNCTION rechazar_cae()");
    } else {
        sql("CREATE TRIGGER sin_cae BEFORE UPDATE ON Ventas BEGIN SELECT RAISE(ABORT, 'no'); END");
    }
    frmFE* w = abrirFE();
    w->cmdWS->click();
    EXPECT_TRUE(campo(id, "FVen_CAE").isEmpty());
    EXPECT_TRUE(campo(otra, "FVen_CAE").isEmpty());
    EXPECT_EQ(srv.pedidos("FECAESolicitar"), 1) << "nothing more is asked while storing fails";
    const QString cae = srv.estado()["comprobantes"].toObject()[QString(prueba::ServidorAfip::Cuit) + "/3/1"].toObject()["1"]
                            .toObject()["cae"].toString();
    ASSERT_EQ(cae.size(), 14);
    EXPECT_TRUE(errorFacturas().contains("ID Factura: " + QString::number(id) + " Nro: 1 CAE: " + cae))
        << errorFacturas().toStdString();
    EXPECT_TRUE(mostrado(cae));
    EXPECT_FALSE(mostrado("Termine"));
}

TEST_F(VentanaFE, RespuestaPerdidaLaCorridaSeDetieneYLaSiguienteLoEncuentra)
{
    const int id = venta({.nro = 1});
    const int otra = venta({.nro = 2});
    srv.control(QJsonObject{{"cae", "demorar"}});   // granted, and the answer held
    frmFE* w = abrirFE();
    {
        prueba::RespuestaPerdida perdida(srv);
        w->cmdWS->click();
        ASSERT_TRUE(perdida.perdida()) << "the stand-in got the request and granted it";
    }
    EXPECT_TRUE(mostrado("No se vuelve a enviar"));
    EXPECT_FALSE(mostrado("Termine"));
    EXPECT_TRUE(campo(id, "FVen_CAE").isEmpty());
    EXPECT_EQ(srv.pedidos("FECAESolicitar"), 1) << "the run stopped at the voucher whose fate is unknown";

    srv.control({});
    dialogos.limpiar();
    w->cmdWS->click();
    EXPECT_EQ(campo(id, "FVen_CAE").size(), 14);
    EXPECT_EQ(campo(id, "FVen_Nro").toInt(), 1);
    EXPECT_EQ(campo(otra, "FVen_Nro").toInt(), 2);
    EXPECT_EQ(srv.pedidos("FECAESolicitar"), 2) << "found, not asked again; the next one asked";
    EXPECT_EQ(dialogos.ultimo(), "Termine");
}

TEST_F(VentanaFE, NotaSinSuComprobanteGuardadoNoSeEnvia)
{
    const int nota = venta({.letra = "C", .nro = 1, .cliente = 9, .total = -12100});
    frmFE* w = abrirFE();
    w->cmdWS->click();
    EXPECT_TRUE(campo(nota, "FVen_CAE").isEmpty());
    EXPECT_EQ(srv.pedidos("FECAESolicitar"), 0);
    EXPECT_TRUE(errorFacturas().contains(" 9  1 C La nota no tiene guardado el comprobante que corrige"))
        << errorFacturas().toStdString();
}

// The company's CUIT stored without dashes is its CUIT: the run authorises with it, at every VAT
// rate the authority publishes (21 % id 5, 10,5 % id 4, 27 % id 6, 5 % id 8, 2,5 % id 9).
TEST_F(VentanaFE, CuitSinGuionesYCadaTasaPublicada)
{
    sql("UPDATE empresa SET Emp_CUIT = '20123456786' WHERE Emp_Id = 1");
    // a net of 1.234.567,89 and its VAT worked by hand at each rate
    struct Caso { double tasa; const char* iva; const char* total; const char* id; };
    const Caso casos[] = {
        {21, "259259.26", "1493827.15", "5"},   // 259.259,2569
        {10.5, "129629.63", "1364197.52", "4"}, // 129.629,62845
        {27, "333333.33", "1567901.22", "6"},   // 333.333,3303
        {5, "61728.39", "1296296.28", "8"},     // 61.728,3945
        {2.5, "30864.20", "1265432.09", "9"},   // 30.864,19725
    };
    QList<int> ids;
    int nro = 1;
    for (const Caso& c : casos) {
        const int id = venta({.nro = nro, .cliente = nro, .tasa = c.tasa});
        ++nro;
        sql(QString("UPDATE Ventas SET FVen_BaseImponible = 1234567.89, FVen_Iva = %1, FVen_Total = %2 WHERE FVen_Id = %3")
                .arg(c.iva, c.total)
                .arg(id));
        ids << id;
    }
    frmFE* w = abrirFE();
    w->cmdWS->click();
    EXPECT_EQ(dialogos.ultimo(), "Termine");
    for (int id : ids) EXPECT_EQ(campo(id, "FVen_CAE").size(), 14) << id;
    // the barcode begins with the company's eleven digits, voucher code 001 and point of sale 00003
    EXPECT_TRUE(campo(ids[0], "FVen_AFIPCB").startsWith("2012345678600100003")) << campo(ids[0], "FVen_AFIPCB").toStdString();
    EXPECT_EQ(campo(ids[0], "FVen_AFIPCB").size(), 42);
    const QJsonArray pedidos = srv.estado()["pedidos_cae"].toArray();
    ASSERT_EQ(pedidos.size(), 5);
    for (int i = 0; i < 5; ++i) {
        const QJsonArray iva = pedidos[i].toObject()["campos"].toObject()["Iva"].toArray();
        ASSERT_EQ(iva.size(), 1) << i;
        const QJsonObject a = iva[0].toObject();
        EXPECT_EQ(a["Id"].toString() + " " + a["BaseImp"].toString() + " " + a["Importe"].toString(),
                  QString("%1 1234567.89 %2").arg(casos[i].id, casos[i].iva));
        EXPECT_TRUE(pedidos[i].toObject()["observaciones"].toArray().isEmpty()) << i;
    }
}

// A company whose CUIT's check digit is wrong asks nothing, and says so.
TEST_F(VentanaFE, CuitDeLaEmpresaConElDigitoEquivocadoNoPideNada)
{
    sql("UPDATE empresa SET Emp_CUIT = '20-12345678-5' WHERE Emp_Id = 1");
    const int id = venta({.nro = 1});
    frmFE* w = abrirFE();
    w->cmdWS->click();
    EXPECT_TRUE(mostrado("La CUIT de la empresa (20-12345678-5) no es válida: el dígito verificador no corresponde"))
        << dialogos.ultimo().toStdString();
    EXPECT_TRUE(campo(id, "FVen_CAE").isEmpty());
    EXPECT_EQ(srv.estado()["logins"].toInt(), 0);
    EXPECT_EQ(srv.pedidos("FECAESolicitar"), 0);
}

// A voucher stored without its CAE whose VAT is not its rate applied to the net (the service
// refuses it with 10051) is not sent, and the run ends naming it and what to do.
TEST_F(VentanaFE, IvaQueNoEsLaTasaDelNetoSeNombraAlTerminar)
{
    const int buena = venta({.nro = 1});
    // 1.000,00 at 21 % is 210,00 of VAT, not 200,00
    const int mala = venta({.nro = 2, .cliente = 7});
    sql("UPDATE Ventas SET FVen_BaseImponible = 1000, FVen_Iva = 200, FVen_Total = 1200 WHERE FVen_Id = "
        + QString::number(mala));
    venta({.letra = "G", .nro = 3, .cliente = 8});   // a proforma note is never sent, and is no news
    const int anulada = venta({.nro = 4, .cliente = 0, .total = 0});   // nor is a voided voucher
    sql("UPDATE Ventas SET FVen_CUIT = '' WHERE FVen_Id = " + QString::number(anulada));
    frmFE* w = abrirFE();
    w->cmdWS->click();
    EXPECT_EQ(campo(buena, "FVen_CAE").size(), 14);
    EXPECT_TRUE(campo(mala, "FVen_CAE").isEmpty());
    EXPECT_EQ(srv.pedidos("FECAESolicitar"), 1);
    const QString fin = dialogos.ultimo();
    EXPECT_TRUE(fin.startsWith("Termine. No se envió a la AFIP 1 comprobante, que sigue sin CAE:")) << fin.toStdString();
    EXPECT_TRUE(fin.contains("A 2 (ID Factura: " + QString::number(mala) + ", cliente 7)")) << fin.toStdString();
    EXPECT_TRUE(fin.contains("no es el 21 % del neto ($ 1.000,00), que es $ 210,00")) << fin.toStdString();
    EXPECT_TRUE(fin.contains("Anule el comprobante")) << fin.toStdString();
    EXPECT_FALSE(fin.contains(" G ")) << fin.toStdString();
    EXPECT_FALSE(fin.contains("A 4 ")) << fin.toStdString();
}

// The end names each voucher left without its CAE as it stands then: A 1 (its VAT is not its
// rate applied to the net) gave its number to A 3, which the authority numbered 1, and moved to
// 3; A 2, left out for the same reason, was authorised at another workstation before the end.
TEST_F(VentanaFE, AlTerminarNombraCadaComprobanteComoQuedo)
{
    const auto ivaMal = [&](int nro, int cliente) {
        const int id = venta({.nro = nro, .cliente = cliente});
        // 1.000,00 at 21 % is 210,00 of VAT, not 200,00
        sql("UPDATE Ventas SET FVen_BaseImponible = 1000, FVen_Iva = 200, FVen_Total = 1200 WHERE FVen_Id = "
            + QString::number(id));
        return id;
    };
    const int movida = ivaMal(1, 7);
    const int ajena = ivaMal(2, 8);
    const int buena = venta({.nro = 3, .cliente = 9});
    // the other workstation stores its CAE while this one opens the log, before the end box
    struct OtroPuesto : ui::DialogosGuionados {
        std::function<void()> alAbrirLog;
        bool abrirConEscritorio(const QString& destino) override
        {
            if (alAbrirLog) alAbrirLog();
            return DialogosGuionados::abrirConEscritorio(destino);
        }
    } respuestas;
    respuestas.alAbrirLog = [&] {
        sql("UPDATE Ventas SET FVen_CAE = '71234567890123' WHERE FVen_Id = " + QString::number(ajena));
    };
    frmFE* w = abrirFE();
    w->cmdWS->click();
    ui::instalarResponder(&dialogos);
    EXPECT_EQ(campo(buena, "FVen_Nro").toInt(), 1);
    EXPECT_EQ(campo(movida, "FVen_Nro").toInt(), 3);
    EXPECT_TRUE(campo(movida, "FVen_CAE").isEmpty());
    ASSERT_FALSE(respuestas.mostrados.isEmpty());
    const QString fin = respuestas.ultimo();
    EXPECT_TRUE(fin.startsWith("Termine. No se envió a la AFIP 1 comprobante, que sigue sin CAE:")) << fin.toStdString();
    EXPECT_TRUE(fin.contains("A 3 (ID Factura: " + QString::number(movida) + ", cliente 7): ")) << fin.toStdString();
    EXPECT_FALSE(fin.contains("A 1 ")) << fin.toStdString();
    EXPECT_FALSE(fin.contains("cliente 8")) << fin.toStdString();
}

// The test run sends a customer without a CUIT as the authorisation does: document 99, number
// 0 (an empty number is refused by the service's schema); a DNI as 96.
TEST_F(VentanaFE, PruebaConClienteSinCuit)
{
    const int sinCuit = venta({.nro = 1, .sitIva = 3});
    sql("UPDATE Ventas SET FVen_CUIT = '' WHERE FVen_Id = " + QString::number(sinCuit));
    const int dni = venta({.nro = 2, .sitIva = 3, .cliente = 2});
    sql("UPDATE Ventas SET FVen_CUIT = '25123456' WHERE FVen_Id = " + QString::number(dni));
    frmFE* w = abrirFE(1);
    w->Command1->click();
    EXPECT_TRUE(srv.estado()["fallas_esquema"].toArray().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    const QJsonArray pedidos = srv.estado()["pedidos_cae"].toArray();
    ASSERT_EQ(pedidos.size(), 2) << dialogos.mensajes().join("|").toStdString();
    const QJsonObject p0 = pedidos[0].toObject()["campos"].toObject();
    const QJsonObject p1 = pedidos[1].toObject()["campos"].toObject();
    EXPECT_EQ(p0["DocTipo"].toString() + " " + p0["DocNro"].toString(), "99 0");
    EXPECT_EQ(p1["DocTipo"].toString() + " " + p1["DocNro"].toString(), "96 25123456");
    for (const QJsonValue& p : pedidos) EXPECT_TRUE(p.toObject()["observaciones"].toArray().isEmpty());
}

// The run over yesterday and today, while an invoice A of the same series stored five days
// ago still waits for its CAE (the authority was down): the older one goes first, or, when it
// cannot be authorised, no voucher of its series is sent and the end names it. Each case its
// own point of sale, so its own series here and at the authority.
TEST_F(VentanaFE, CorridaEnviaPrimeroLosAnterioresDeLaSerieQueEsperan)
{
    struct Caso {
        const char* nombre;
        int dias;               // the older voucher's date, from today
        double tasa;
        bool anulada;
        int pedidos;            // CAE requests that reached the service
        int nroAnterior, nro2, nro3;
        bool autorizadas;       // the run's two vouchers
    };
    const Caso casos[] = {
        {"anterior pendiente de hace cinco días", -5, 21, false, 3, 1, 2, 3, true},
        // twenty days back: the service takes ten around the day it is sent (10016)
        {"anterior que la AFIP rechaza", -20, 21, false, 1, 1, 2, 3, false},
        {"anterior que no se puede enviar", -5, 15, false, 0, 1, 2, 3, false},
        // voided: it waits for nothing, and takes the numbers the others leave
        {"anterior anulada", -5, 21, true, 2, 3, 1, 2, true},
    };
    frmFE* w = abrirFE();
    w->fecDesde->setDate(reloj::hoy().addDays(-1));
    w->fecHasta->setDate(reloj::hoy());
    int pv = 5;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ++pv;
        config::escribir("AFIP/Empresa1/PuntoVenta", pv);
        QFile::remove(QDir(carpeta()).filePath("ErrorFacturas.txt"));
        const int antes = srv.pedidos("FECAESolicitar");
        const auto grabar = [&](int nro, int dias, double tasa, qint64 neto, qint64 iva, int cliente) {
            return prueba::FacturaASinCAE(pv, nro, cliente, reloj::hoy().addDays(dias).startOfDay(), tasa, neto, iva);
        };
        // 1.200.000,00 + 21 % = 1.452.000,00 (a service of 1.000,00 at 15 %, a rate without code)
        const int anterior = k.anulada ? grabar(1, k.dias, 21, 0, 0, 0)
                             : k.tasa == 21 ? grabar(1, k.dias, 21, 120000000, 25200000, 41)
                                            : grabar(1, k.dias, 15, 100000, 15000, 41);
        // 100,00 + 21 % = 121,00 today, and 50,00 + 21 % = 60,50 yesterday
        const int hoy = grabar(3, 0, 21, 10000, 2100, 42);
        const int ayer = grabar(2, -1, 21, 5000, 1050, 43);

        dialogos.limpiar();
        w->cmdWS->click();

        const auto nro = [&](int id) { return campo(id, "FVen_Nro").toInt(); };
        EXPECT_EQ(srv.pedidos("FECAESolicitar") - antes, k.pedidos);
        EXPECT_EQ(campo(ayer, "FVen_CAE").size(), k.autorizadas ? 14 : 0);
        EXPECT_EQ(campo(hoy, "FVen_CAE").size(), k.autorizadas ? 14 : 0);
        EXPECT_EQ(campo(anterior, "FVen_CAE").size(), k.autorizadas && !k.anulada ? 14 : 0);
        EXPECT_EQ(nro(anterior), k.nroAnterior);
        EXPECT_EQ(nro(ayer), k.nro2);
        EXPECT_EQ(nro(hoy), k.nro3);
        const QString fin = dialogos.ultimo();
        if (k.autorizadas) {
            EXPECT_EQ(fin, "Termine");
            // what the authority holds under each number is the voucher stored with it
            const QJsonObject serie = srv.estado()["comprobantes"].toObject()[QString(prueba::ServidorAfip::Cuit) + "/"
                                                                             + QString::number(pv) + "/1"].toObject();
            if (!k.anulada) EXPECT_EQ(serie[QString::number(nro(anterior))].toObject()["total"].toString(), "1452000.00");
            EXPECT_EQ(serie[QString::number(nro(ayer))].toObject()["total"].toString(), "60.50");
            EXPECT_EQ(serie[QString::number(nro(hoy))].toObject()["total"].toString(), "121.00");
            EXPECT_EQ(serie.size(), k.anulada ? 2 : 3);
        } else {
            // the run's two vouchers named, each for the older one that waits
            EXPECT_TRUE(fin.startsWith("Termine. No se enviaron a la AFIP 2 comprobantes, que siguen sin CAE:")) << fin.toStdString();
            const QString nombrada = "El comprobante A " + QString("%1").arg(pv, 4, 10, QChar('0')) + "-00000001 (ID Factura: "
                                     + QString::number(anterior) + "), anterior de la misma serie, espera su CAE";
            EXPECT_EQ(fin.count(nombrada), 2) << fin.toStdString();
            EXPECT_TRUE(fin.contains("(ID Factura: " + QString::number(ayer) + ", cliente 43)")) << fin.toStdString();
            EXPECT_TRUE(fin.contains("(ID Factura: " + QString::number(hoy) + ", cliente 42)")) << fin.toStdString();
            if (k.pedidos > 0) EXPECT_TRUE(fin.contains("10016")) << fin.toStdString();
        }
    }
}

// The authority refuses the run's login ticket ("600: ValidacionDeToken: token expirado") while
// the program counts it valid: the stored ticket is dropped, one new login, and the run goes on.
TEST_F(VentanaFE, TicketQueLaAfipDaPorVencidoSeRenuevaEnLaCorrida)
{
    const int primera = venta({.nro = 1, .cliente = 11});
    frmFE* w = abrirFE();
    w->cmdWS->click();
    ASSERT_EQ(campo(primera, "FVen_CAE").size(), 14);
    EXPECT_EQ(srv.estado()["logins"].toInt(), 1);

    ASSERT_TRUE(srv.vencerTickets());
    const int segunda = venta({.nro = 2, .cliente = 12});
    const int tercera = venta({.nro = 3, .cliente = 13});
    dialogos.limpiar();
    w->cmdWS->click();
    EXPECT_EQ(dialogos.ultimo(), "Termine");
    EXPECT_EQ(campo(segunda, "FVen_CAE").size(), 14);
    EXPECT_EQ(campo(tercera, "FVen_CAE").size(), 14);
    EXPECT_EQ(campo(tercera, "FVen_Nro").toInt(), 3);
    EXPECT_EQ(srv.estado()["logins"].toInt(), 2);
    EXPECT_EQ(srv.pedidos("FECAESolicitar"), 3);
}

// A credit note of the run against an invoice of the run still waiting for its CAE (A 7, which
// the authority numbers 1): the note goes after the invoice and names 0003-00000001. A note
// whose invoice waits outside the run (point of sale 4) is not sent, and the end names it.
TEST_F(VentanaFE, NotaEsperaElCAEYElNumeroDeSuComprobante)
{
    const auto nota = [&](int nro, int cliente, int asociada, int pvAsociada, int nroAsociada) {
        const int id = venta({.letra = "C", .nro = nro, .cliente = cliente, .total = -12100});
        clsCompAsoc a;
        a.Factura = id;
        a.Tipo = 1;
        a.PV = pvAsociada;
        a.Nro = nroAsociada;
        a.AsocID = asociada;
        EXPECT_TRUE(a.addComprobante());
        return id;
    };
    const int fuera = venta({.nro = 6, .pv = 4, .cliente = 21});
    const int factura = venta({.nro = 7, .cliente = 22});
    const int notaDeLaCorrida = nota(1, 22, factura, 3, 7);
    const int notaDeFuera = nota(2, 21, fuera, 4, 6);

    frmFE* w = abrirFE();
    w->cmdWS->click();
    EXPECT_EQ(campo(factura, "FVen_Nro").toInt(), 1);
    EXPECT_EQ(campo(factura, "FVen_CAE").size(), 14);
    EXPECT_EQ(campo(notaDeLaCorrida, "FVen_CAE").size(), 14);
    EXPECT_EQ(campo(notaDeLaCorrida, "FVen_Nro").toInt(), 1);
    EXPECT_TRUE(campo(notaDeFuera, "FVen_CAE").isEmpty());
    EXPECT_TRUE(campo(fuera, "FVen_CAE").isEmpty());
    EXPECT_EQ(srv.pedidos("FECAESolicitar"), 2);
    // the note's request, as the authority received it
    const QJsonArray recibidos = srv.estado()["pedidos_cae"].toArray();
    ASSERT_EQ(recibidos.size(), 2);
    EXPECT_EQ(recibidos[1].toObject()["clave"].toString(), QString(prueba::ServidorAfip::Cuit) + "/3/3");
    const QJsonArray asociados = recibidos[1].toObject()["campos"].toObject()["CbtesAsoc"].toArray();
    ASSERT_EQ(asociados.size(), 1);
    EXPECT_EQ(asociados[0].toObject()["Nro"].toString(), "1");
    EXPECT_EQ(w->Label2->text(), "3 (3)");
    const QString fin = dialogos.ultimo();
    EXPECT_TRUE(fin.startsWith("Termine. No se envió a la AFIP 1 comprobante, que sigue sin CAE:")) << fin.toStdString();
    EXPECT_TRUE(fin.contains("C 2 (ID Factura: " + QString::number(notaDeFuera) + ", cliente 21): La nota corrige el "
                             "comprobante A 0004-00000006 (ID Factura: " + QString::number(fuera) + "), que todavía espera su CAE"))
        << fin.toStdString();
}

// The authority was down for days: invoice A 7 and a credit note against it (C 1) were stored
// three days ago, and a credit note against an authorised invoice (C 2) yesterday. The note
// that waits for its invoice goes after it, and the later note of its series waits with it: the
// authority refuses a note dated before the last one it authorised.
TEST_F(VentanaFE, NotaQueEsperaSuFacturaNoDejaPasarAntesALasSiguientesDeSuSerie)
{
    const auto nota = [&](int nro, int cliente, int dias, int asociada, int nroAsociada) {
        const int id = venta({.letra = "C", .nro = nro, .cliente = cliente,
                              .fecha = reloj::hoy().addDays(dias).startOfDay(), .total = -12100});
        clsCompAsoc a;
        a.Factura = id;
        a.Tipo = 1;
        a.PV = 3;
        a.Nro = nroAsociada;
        a.AsocID = asociada;
        EXPECT_TRUE(a.addComprobante());
        return id;
    };
    // 1.234.567,89 authorised five days ago
    const int vieja = venta({.nro = 6, .cliente = 31, .fecha = reloj::hoy().addDays(-5).startOfDay(), .total = 123456789});
    frmFE* w = abrirFE();
    w->fecDesde->setDate(reloj::hoy().addDays(-6));
    w->fecHasta->setDate(reloj::hoy().addDays(-5));
    w->cmdWS->click();
    ASSERT_EQ(campo(vieja, "FVen_CAE").size(), 14);
    const int nroVieja = campo(vieja, "FVen_Nro").toInt();

    const int factura = venta({.nro = 7, .cliente = 32, .fecha = reloj::hoy().addDays(-3).startOfDay()});
    const int notaDeLaFactura = nota(1, 32, -3, factura, 7);
    const int notaDeLaVieja = nota(2, 31, -1, vieja, nroVieja);
    dialogos.limpiar();
    w->fecDesde->setDate(reloj::hoy().addDays(-25));
    w->fecHasta->setDate(reloj::hoy());
    w->cmdWS->click();

    EXPECT_EQ(dialogos.ultimo(), "Termine");
    for (int id : {factura, notaDeLaFactura, notaDeLaVieja}) EXPECT_EQ(campo(id, "FVen_CAE").size(), 14) << id;
    EXPECT_EQ(campo(notaDeLaFactura, "FVen_Nro").toInt(), 1);
    EXPECT_EQ(campo(notaDeLaVieja, "FVen_Nro").toInt(), 2);
    EXPECT_EQ(srv.pedidos("FECAESolicitar"), 4);
    // the notes as the authority holds them: in date order, each naming its invoice's number
    const QJsonObject notas = srv.estado()["comprobantes"].toObject()[QString(prueba::ServidorAfip::Cuit) + "/3/3"].toObject();
    EXPECT_EQ(notas.size(), 2);
    EXPECT_EQ(notas["1"].toObject()["total"].toString(), "121.00");
    EXPECT_EQ(notas["2"].toObject()["total"].toString(), "121.00");
    EXPECT_EQ(w->Label2->text(), "3 (3)");
}

// Invoice A 6 was authorised five days ago; A 7 was stored with a wrong date (twenty days back)
// or waits outside the chosen dates; credit note C 1 against A 7 three days ago and C 2 against
// A 6 yesterday. While C 1 waits for its invoice, C 2 waits with it in every pass of the run and
// the end names both: sent first, it would leave C 1 dated before the last authorised note. Once
// A 7 is authorised the notes go in date order as 1 and 2. Each case its own point of sale.
TEST_F(VentanaFE, NotaQueSigueEsperandoRetieneLasSiguientesDeSuSerieEnCadaPasada)
{
    struct Caso {
        const char* nombre;
        int diasFactura;   // A 7's date as stored, from today
        int desde;         // the first run's first day, from today
        int pedidos;       // CAE requests of the first run
    };
    const Caso casos[] = {
        {"la factura rechazada por su fecha", -20, -25, 1},
        {"la factura fuera de las fechas elegidas", -4, -3, 0},
    };
    const auto dia = [](int dias) { return reloj::hoy().addDays(dias); };
    const auto nota = [&](int nro, int pv, int cliente, int dias, qint64 total, int asociada, int nroAsociada) {
        const int id = venta({.letra = "C", .nro = nro, .pv = pv, .cliente = cliente, .fecha = dia(dias).startOfDay(), .total = total});
        clsCompAsoc a;
        a.Factura = id;
        a.Tipo = 1;
        a.PV = pv;
        a.Nro = nroAsociada;
        a.AsocID = asociada;
        EXPECT_TRUE(a.addComprobante());
        return id;
    };
    frmFE* w = abrirFE();
    int pv = 10;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ++pv;
        config::escribir("AFIP/Empresa1/PuntoVenta", pv);
        QFile::remove(QDir(carpeta()).filePath("ErrorFacturas.txt"));
        const auto serie = [&](int codigo) {
            return srv.estado()["comprobantes"].toObject()[QString(prueba::ServidorAfip::Cuit) + "/" + QString::number(pv) + "/"
                                                            + QString::number(codigo)].toObject();
        };
        // A 1 to 6, $ 1.210,00 each (1.000,00 + 210,00), authorised five days ago
        int a6 = 0;
        for (int n = 1; n <= 6; ++n) a6 = venta({.nro = n, .pv = pv, .cliente = 100 + n, .fecha = dia(-5).startOfDay(), .total = 121000});
        w->fecDesde->setDate(dia(-6));
        w->fecHasta->setDate(dia(-5));
        w->cmdWS->click();
        ASSERT_EQ(campo(a6, "FVen_CAE").size(), 14);
        ASSERT_EQ(campo(a6, "FVen_Nro").toInt(), 6);

        // A 7 $ 1.815,00 (1.500,00 + 315,00); C 1 $ 605,00 against it; C 2 $ 242,00 against A 6
        const int a7 = venta({.nro = 7, .pv = pv, .cliente = 107, .fecha = dia(k.diasFactura).startOfDay(), .total = 181500});
        const int c1 = nota(1, pv, 107, -3, -60500, a7, 7);
        const int c2 = nota(2, pv, 106, -1, -24200, a6, 6);
        const int antes = srv.pedidos("FECAESolicitar");
        w->fecDesde->setDate(dia(k.desde));
        w->fecHasta->setDate(dia(0));
        dialogos.limpiar();
        w->cmdWS->click();
        EXPECT_EQ(srv.pedidos("FECAESolicitar") - antes, k.pedidos);
        for (int id : {a7, c1, c2}) EXPECT_TRUE(campo(id, "FVen_CAE").isEmpty()) << id;
        EXPECT_TRUE(serie(3).isEmpty()) << "a note went out before C 1";
        const QString fin = dialogos.ultimo();
        const QString ceros = QString("%1").arg(pv, 4, 10, QChar('0'));
        EXPECT_TRUE(fin.startsWith("Termine. No se enviaron a la AFIP 2 comprobantes, que siguen sin CAE:")) << fin.toStdString();
        EXPECT_TRUE(fin.contains(QString("C 1 (ID Factura: %1, cliente 107): La nota corrige el comprobante A %2-00000007 (ID "
                                         "Factura: %3), que todavía espera su CAE")
                                     .arg(c1).arg(ceros).arg(a7)))
            << fin.toStdString();
        EXPECT_TRUE(fin.contains(QString("C 2 (ID Factura: %1, cliente 106): El comprobante C %2-00000001 (ID Factura: %3), "
                                         "anterior de la misma serie, espera su CAE")
                                     .arg(c2).arg(ceros).arg(c1)))
            << fin.toStdString();

        // A 7 dated four days back, and the run over the last 25 days
        sql("UPDATE Ventas SET FVen_Fecha = " + bd::Fecha(dia(-4)) + " WHERE FVen_Id = " + QString::number(a7));
        w->fecDesde->setDate(dia(-25));
        dialogos.limpiar();
        w->cmdWS->click();
        EXPECT_EQ(dialogos.ultimo(), "Termine");
        for (int id : {a7, c1, c2}) EXPECT_EQ(campo(id, "FVen_CAE").size(), 14) << id;
        EXPECT_EQ(campo(a7, "FVen_Nro").toInt(), 7);
        EXPECT_EQ(campo(c1, "FVen_Nro").toInt(), 1);
        EXPECT_EQ(campo(c2, "FVen_Nro").toInt(), 2);
        EXPECT_EQ(serie(1)["7"].toObject()["total"].toString(), "1815.00");
        const QJsonObject notas = serie(3);
        EXPECT_EQ(notas.size(), 2);
        EXPECT_EQ(notas["1"].toObject()["fecha"].toString(), dia(-3).toString("yyyyMMdd"));
        EXPECT_EQ(notas["1"].toObject()["total"].toString(), "605.00");
        EXPECT_EQ(notas["2"].toObject()["fecha"].toString(), dia(-1).toString("yyyyMMdd"));
        EXPECT_EQ(notas["2"].toObject()["total"].toString(), "242.00");
    }
}

// The test run sends under the chosen company's own tax number: a company whose row cannot be
// read stops it, rather than take the tax number of the company listed or picked last.
TEST_F(VentanaFE, PruebaConLaEmpresaIlegibleNoEnviaNada)
{
    venta({.nro = 1});
    venta({.letra = "B", .nro = 2, .total = 250075});
    frmFE* w = abrirFE(1);
    EXPECT_EQ(w->CuitElegida(), "30-11111111-1") << "the company listed last";
    sql("DELETE FROM empresa WHERE Emp_Id = 1");
    dialogos.limpiar();
    w->Command1->click();
    EXPECT_TRUE(mostrado("No encuentro la empresa 1")) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_TRUE(srv.estado()["pedidos_cae"].toArray().isEmpty());
    EXPECT_FALSE(mostrado("Resultado:"));
    EXPECT_TRUE(w->Command1->isEnabled());
}
