// A company whose certificate or key is not set yet: its vouchers are kept waiting for their CAE,
// the user is told in one line what to set, and nothing goes to the exception log.
#include "common/bdprueba.h"
#include "einvoice/SolicitarCAE.h"
#include "platform/config.h"
#include "platform/db/sqltexto.h"
#include "platform/rutas.h"
#include "platform/ui/dialogos.h"
#include "sales/clsVentas.h"
#include "shell/globales.h"
#include <QDir>
#include <QFile>

// Company 1 gets a database row and a folder but no certificate settings, and each case then
// leaves those settings incomplete in a different way. A fresh voucher is stored per case and its
// CAE requested, so the returned text, the dialogs, the log and the stored row can be checked
// together.
class SinCertificado : public prueba::BdPrueba {
protected:
    void SetUp() override
    {
        BdPrueba::SetUp();
        RutaAplicacion = carpeta();
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (1, 'Velmo', '30-71234567-1')");
        QDir().mkpath(carpeta() + "/Velmo/ws");
        // Cleared first, so a log left by an earlier run cannot fail the check that none exists.
        QFile::remove(rutas::Mapear("d:\\excepcion.txt"));
    }
    int venta()
    {
        clsVentas v;
        v.Empresa = 1;
        v.PV = 3;
        v.Tipo = "A";
        v.Nro = 7;
        v.Cliente = 1;
        v.Fecha = QDate(2026, 3, 1).startOfDay();
        v.CAEVto = FechaNula();
        v.SitIVA = 1;
        v.CUIT = "30-11111111-8";
        v.TasaIva = 21;
        v.BaseImponible = Moneda::desdeEntero(100);
        v.IVA = Moneda::desdeEntero(21);
        v.Total = Moneda::desdeEntero(121);
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which this int
        // function cannot do.
        EXPECT_TRUE(v.addFactura());
        return v.Id;
    }
};

TEST_F(SinCertificado, ElComprobanteEsperaSuCAEYSeDiceQueFalta)
{
    struct Caso { const char* nombre; const char* certificado; const char* clave; const char* falta; };
    const Caso casos[] = {
        {"nada puesto", "", "", "No encuentro Certificado de la empresa 1"},
        {"certificado que no está", "empresa.crt", "empresa.key", "No encuentro Certificado de la empresa 1"},
        {"sin clave", "puesto.crt", "", "No encuentro Clave de la empresa 1"},
    };
    // Only a PEM header line, yet its presence is enough to move the complaint from the
    // certificate to the key in the third case.
    QFile crt(carpeta() + "/Velmo/ws/puesto.crt");
    ASSERT_TRUE(crt.open(QIODevice::WriteOnly));
    crt.write("-----BEGIN CERTIFICATE-----\n");
    crt.close();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Both settings are rewritten each round, even when empty, so no case inherits the
        // previous one's values.
        config::escribir("AFIP/Empresa1/Certificado", QString(c.certificado));
        config::escribir("AFIP/Empresa1/Clave", QString(c.clave));
        dialogos.limpiar();
        const int id = venta();
        // nothing shown here: the reason comes back after the code, for the window's one box
        const QString r = autorizacion::SolicitarCAE(id);
        EXPECT_TRUE(r.startsWith("*9\r\n")) << r.toStdString();
        EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
        // Skips four characters, the code "*9" and its CR LF, leaving the sentence that must hold
        // no further line break.
        const QString m = r.mid(4);
        EXPECT_TRUE(m.startsWith(c.falta)) << m.toStdString();
        EXPECT_TRUE(m.contains("queda esperando su CAE")) << m.toStdString();
        EXPECT_TRUE(m.contains("[AFIP/Empresa1] de qel.ini")) << m.toStdString();
        EXPECT_FALSE(m.contains('\n')) << m.toStdString();
        EXPECT_FALSE(QFile::exists(rutas::Mapear("d:\\excepcion.txt")));
        EXPECT_EQ(valor("SELECT COALESCE(FVen_CAE, '') FROM Ventas WHERE FVen_Id = " + QString::number(id)).toString(), "");
        // An empty CAE alone would not prove the voucher is still stored, so the row is counted
        // too.
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas WHERE FVen_Id = " + QString::number(id)).toInt(), 1);
    }
}
