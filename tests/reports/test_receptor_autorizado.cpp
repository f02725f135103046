// The receiver a voucher names is the one its CAE was given for: the document the tax
// authority's stand-in received is the one the QR carries and the printed voucher shows, on
// the PDF and on paper, however the customer's document was typed.
#include "common/afipprueba.h"
#include "comprobantes_prueba.h"
#include "einvoice/SolicitarCAE.h"
#include "platform/informes/ControlInforme.h"
#include "platform/reloj.h"
#include "reports/DatosComprobante.h"
#include "reports/ExportoFacturaPDF.h"
#include "reports/Imprimo.h"
#include "reports/frmImpreFacturas.h"
#include "sales/clsVentas.h"
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

class ReceptorAutorizado : public ComprobantesPrueba {
protected:
    void SetUp() override
    {
        ComprobantesPrueba::SetUp();
        QDir().mkpath(carpeta() + "/Facturacion");
        ASSERT_TRUE(srv.iniciar()) << "no arrancó afip_server.py";
        srv.configurarEmpresa(carpeta());
        // the company of the stand-in's certificate
        sql("UPDATE empresa SET Emp_CUIT = '20-12345678-6' WHERE Emp_Id = 1");
    }
    // The JSON inside a QR's URL.
    static QJsonObject datosQr(const QString& url)
    {
        const QString prefijo = "https://www.afip.gob.ar/fe/qr/?p=";
        EXPECT_TRUE(url.startsWith(prefijo)) << url.toStdString();
        return QJsonDocument::fromJson(QByteArray::fromBase64(url.mid(prefijo.size()).toLatin1())).object();
    }

    prueba::ServidorAfip srv;
};

TEST_F(ReceptorAutorizado, ElQrYElComprobanteNombranAlReceptorDelCAE)
{
    struct Caso {
        const char* guardado;   // FVen_CUIT as the customer's record gave it
        const char* docTipo;    // what the stand-in must receive, and the QR carry
        const char* docNro;
        const char* linea;      // the receiver's printed line; nullptr: none
    };
    const Caso casos[] = {
        {"30-71234567-1", "80", "30712345671", "CUIT: 30-71234567-1"},
        {"30712345671", "80", "30712345671", "CUIT: 30-71234567-1"},
        {"", "99", "0", nullptr},
        // the final consumer's placeholder, with and without its dashes
        {"00-00000000-0", "99", "0", nullptr},
        {"00000000000", "99", "0", nullptr},
        {"00000000", "99", "0", nullptr},
        {"25.123.456", "96", "25123456", "DNI: 25123456"},
        {"7123456", "96", "7123456", "DNI: 7123456"},
    };
    int nro = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.guardado);
        ++nro;
        // class B to a final consumer: 12 units of 826,45 and 173,55 of VAT each
        const qint64 id = venta("X", nro);
        sql("UPDATE Ventas SET FVen_CUIT = " + bd::Texto(c.guardado) + ", FVen_SitIva = 3, FVen_Fecha = "
            + bd::Fecha(reloj::hoy()) + ", FVen_BaseImponible = 9917.40, FVen_Iva = 2082.65, FVen_Total = 12000.05, "
            "FVen_Saldo = 12000.05 WHERE FVen_Id = " + QString::number(id));
        sql("UPDATE Items SET Item_Precio = 826.45, Item_Iva = 173.55, Item_Total = 12000.05, Item_Cantidad = 12 "
            "WHERE Item_Factura = " + QString::number(id));

        const QString cae = autorizacion::SolicitarCAE(int(id));
        ASSERT_EQ(cae.size(), 14) << cae.toStdString() << dialogos.mensajes().join("|").toStdString();
        const QJsonArray pedidos = srv.estado()["pedidos_cae"].toArray();
        ASSERT_FALSE(pedidos.isEmpty());
        const QJsonObject p = pedidos.last().toObject();
        EXPECT_TRUE(p["observaciones"].toArray().isEmpty());
        const QJsonObject f = p["campos"].toObject();
        EXPECT_EQ(f["DocTipo"].toString() + " " + f["DocNro"].toString(), QString(c.docTipo) + " " + c.docNro);

        // the PDF
        exporto_pdf::Fila fila;
        fila.id = id;
        fila.cte = "FC";
        fila.tipo = "B";
        fila.fecha = reloj::hoy();
        fila.nro = valor("SELECT FVen_Nro FROM Ventas WHERE FVen_Id = " + QString::number(id)).toString();
        fila.cliente = "10";
        clsVentas ventas;
        exporto_pdf::ExportoFacturaPDF e(ventas);
        const auto r = e.Exportar({fila}, reloj::hoy());
        ASSERT_EQ(r.archivos.size(), 1) << dialogos.mensajes().join("|").toStdString();
        // and the paper print
        dialogos.vistasPrevias.clear();
        CreoProcedimiento("Rep_ImpreFactura", impre_facturas::SeleccionFacturas(false, "Where FVen_Id = " + QString::number(id)));
        informes::ControlInforme control;
        ASSERT_TRUE(LlamoReporte("Facturas", "", "Factura2sr4", "Rep_ImpreFactura", control, "", "", "", 2, 0,
                                 datos_comprobante::completar));
        ASSERT_EQ(dialogos.vistasPrevias.size(), 1);

        for (const QString& pdf : {r.archivos[0], dialogos.vistasPrevias[0]}) {
            SCOPED_TRACE(pdf.toStdString());
            const QStringList qr = prueba::qrPdf(pdf);
            ASSERT_EQ(qr.size(), 1);
            const QJsonObject q = datosQr(qr[0]);
            EXPECT_EQ(QString::number(q.value("tipoDocRec").toInt()) + " " + QString::number(q.value("nroDocRec").toInteger()),
                      QString(c.docTipo) + " " + c.docNro);
            EXPECT_EQ(QString::number(q.value("codAut").toInteger()), cae);
            const QString t = prueba::textoPdf(pdf);
            // the issuer's CUIT, and the receiver's only when it has one
            EXPECT_EQ(t.count("CUIT:"), c.linea && QString(c.linea).startsWith("CUIT") ? 2 : 1) << t.toStdString();
            EXPECT_EQ(t.count("DNI:"), c.linea && QString(c.linea).startsWith("DNI") ? 1 : 0) << t.toStdString();
            if (c.linea) EXPECT_TRUE(t.contains(c.linea)) << t.toStdString();
            EXPECT_FALSE(t.contains("00-00000000-0")) << t.toStdString();
        }
    }
}

// A document the authority would refuse is never sent, and a voucher stored with one before
// prints it as it was typed.
TEST_F(ReceptorAutorizado, UnDocumentoQueLaAfipRechazaNoSePide)
{
    const qint64 id = venta("X", 1);
    sql("UPDATE Ventas SET FVen_CUIT = '30-71234567-2', FVen_SitIva = 3, FVen_Fecha = " + bd::Fecha(reloj::hoy())
        + " WHERE FVen_Id = " + QString::number(id));
    const QString r = autorizacion::SolicitarCAE(int(id));
    EXPECT_TRUE(r.startsWith("*9") && r.contains(QString::fromUtf8("no es una CUIT válida ni un DNI"))) << r.toStdString();
    EXPECT_EQ(srv.pedidos("FECAESolicitar"), 0);
    const DocumentoAFIP d = DocumentoReceptorAFIP(" 30-71234567-2 ");
    EXPECT_FALSE(d.valido);
    EXPECT_EQ(d.lineaImpresa(), "CUIT: 30-71234567-2");

    // a bank account's 22 digits pasted where the CUIT goes is no final consumer without a document
    const char* const cbus[] = {"2850590940090418135201", "28505909-40090418135201"};
    for (const char* cbu : cbus) {
        SCOPED_TRACE(cbu);
        sql("UPDATE Ventas SET FVen_CUIT = " + bd::Texto(cbu) + " WHERE FVen_Id = " + QString::number(id));
        const QString r2 = autorizacion::SolicitarCAE(int(id));
        EXPECT_TRUE(r2.contains(QString::fromUtf8("no es una CUIT válida ni un DNI"))) << r2.toStdString();
        EXPECT_EQ(srv.pedidos("FECAESolicitar"), 0);
        const DocumentoAFIP c = DocumentoReceptorAFIP(cbu);
        EXPECT_FALSE(c.valido);
        EXPECT_EQ(c.tipo, 99);
    }
}
