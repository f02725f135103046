// The authority's reply file read into the vouchers (CAE, expiry, barcode) and its CSV copy.
#include "common/ventanaprueba.h"
#include "einvoice/clsRece.h"
#include "einvoice/frmRECE.h"
#include "sales/clsVentas.h"
#include "shell/CodigosPago.h"
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>

namespace test_rece_respuesta {

int venta(const QString& tipo, int nro, const QDate& fecha, const QString& cuit, int empresa = 9)
{
    clsVentas v;
    v.Tipo = tipo;
    v.Nro = nro;
    v.Fecha = fecha.startOfDay();
    v.Cliente = 1;
    v.CUIT = cuit;
    v.RazSocial = "Cliente";
    v.Total = Moneda::desdeCentavos(121000);
    v.Empresa = empresa;
    v.PV = 1;
    v.CAEVto = FechaNula();
    EXPECT_TRUE(v.addFactura());
    return v.Id;
}

QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool escribir(const QString& ruta, const QByteArray& datos)
{
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(datos) == datos.size();
}

QByteArray fixture(const QString& nombre) { return leer(QString(QEL_TEST_FIXTURES) + "/rece/" + nombre); }

} // namespace test_rece_respuesta

class ReceRespuesta : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (9, 'Krd Sistemas', '30-71234567-8')");
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (1, 'Velmo', '20-11111111-2')");
        using test_rece_respuesta::venta;
        p123 = venta("P", 123, QDate(2024, 3, 15), "20-12345678-6");
        r7 = venta("R", 7, QDate(2024, 3, 20), "");
        x55 = venta("X", 55, QDate(2024, 3, 5), "27-87654321-0");
    }

    // Runs step 2 on a reply with these bytes, saved under that name.
    frmRECE* leerRespuesta(const QByteArray& datos, const QString& nombre = "F136-2024.txt", bool csv = true)
    {
        const QString ruta = QDir(carpeta()).filePath(nombre);
        EXPECT_TRUE(test_rece_respuesta::escribir(ruta, datos));
        auto* f = static_cast<frmRECE*>(abrir("frmRECE"));
        f->optP[1]->click();
        f->chkCSV->setChecked(csv);
        dialogos.archivos.push_back(ruta);
        f->cmdBuscar->click();
        EXPECT_EQ(f->lblArchivo->text(), ruta);
        EXPECT_TRUE(f->PB2->isHidden());
        return f;
    }
    QString cae(int id) { return valor("SELECT FVen_CAE FROM Ventas WHERE FVen_Id = " + QString::number(id)).toString(); }
    QDate vto(int id)
    {
        bd::RS rs = cn().consultar("SELECT FVen_CAEVto FROM Ventas WHERE FVen_Id = " + QString::number(id));
        return rs && rs->RecordCount() == 1 ? rs->campo("FVen_CAEVto").fecha() : QDate();
    }
    QString campo(int id, const char* col)
    {
        return valor(QString("SELECT %1 FROM Ventas WHERE FVen_Id = %2").arg(col).arg(id)).toString();
    }

    int p123 = 0, r7 = 0, x55 = 0;
};

TEST_F(ReceRespuesta, GuardaCAEVencimientoYCodigoDeBarrasYCopiaCSV)
{
    const QByteArray respuesta = test_rece_respuesta::fixture("F136-2024.txt");
    ASSERT_FALSE(respuesta.contains('\r'));
    const struct { const char* nombre; QByteArray datos; } casos[] = {
        {"line feeds", respuesta},
        {"CR LF", QByteArray(respuesta).replace("\n", "\r\n")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        sql("UPDATE Ventas SET FVen_CAE = '', FVen_AFIPCB = '', FVen_AFIPNW = ''");
        dialogos.limpiar();
        leerRespuesta(c.datos);

        EXPECT_EQ(cae(p123), "74123456789012");
        EXPECT_EQ(vto(p123), QDate(2024, 3, 25));
        EXPECT_EQ(campo(p123, "FVen_AFIPCB"), "307123456780510000174123456789012202403252");
        EXPECT_EQ(campo(p123, "FVen_AFIPNW"), CodigoBarras("307123456780510000174123456789012202403252"));
        EXPECT_EQ(cae(x55), "74123456789099");
        EXPECT_EQ(vto(x55), QDate(2024, 4, 1));
        EXPECT_EQ(campo(x55, "FVen_AFIPCB"), "307123456780060000174123456789099202404014");
        // the rejected line and the line whose document is eleven zeros store nothing
        EXPECT_EQ(cae(r7), "");
        EXPECT_LT(vto(r7), QDate(2000, 1, 1));

        const QStringList m = dialogos.mensajes();
        ASSERT_EQ(m.size(), 3) << m.join(" | ").toStdString();
        EXPECT_EQ(m[0], "No actualizo");
        EXPECT_TRUE(m[1].contains("53 0001-00000007 (R)")) << m[1].toStdString();
        EXPECT_EQ(m[2], "Listo");

        // the copy sits beside the reply, the reply untouched
        EXPECT_EQ(test_rece_respuesta::leer(QDir(carpeta()).filePath("F136-2024.CSV")),
                  test_rece_respuesta::fixture("F136-2024.CSV"));
        EXPECT_EQ(test_rece_respuesta::leer(QDir(carpeta()).filePath("F136-2024.txt")), c.datos);
        prueba::cerrarVentanas();
    }
}

TEST_F(ReceRespuesta, RespuestaRotaSeInformaYNoGrabaNada)
{
    const QByteArray bien = test_rece_respuesta::fixture("F136-2024.txt");
    QList<QByteArray> lineas = bien.split('\n');
    const struct { const char* nombre; QByteArray datos; const char* mensaje; } casos[] = {
        // the header announces four vouchers; the file ends after two
        {"corta", lineas.mid(0, 3).join('\n') + '\n', "termina en la línea"},
        {"cantidad", QByteArray(bien).replace(56, 6, "00000X"), "no es un número"},
        {"importe", QByteArray(bien).replace(67 + 50, 3, "1A2"), "Línea 2"},
        {"cierre", QByteArray(bien).replace(bien.size() - 20, 2, "-1"), "cierre"},
        {"vacío", QByteArray(), "vacío"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        dialogos.limpiar();
        QFile::remove(QDir(carpeta()).filePath("F136-2024.CSV"));
        leerRespuesta(c.datos);
        ASSERT_EQ(dialogos.mensajes().size(), 1);
        EXPECT_TRUE(dialogos.ultimo().contains(QString::fromUtf8(c.mensaje))) << dialogos.ultimo().toStdString();
        EXPECT_TRUE(dialogos.ultimo().contains(QString::fromUtf8("No se grabó ningún comprobante")));
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas WHERE FVen_CAE <> ''").toInt(), 0);
        EXPECT_FALSE(QFile::exists(QDir(carpeta()).filePath("F136-2024.CSV")));
        prueba::cerrarVentanas();
    }
}

TEST_F(ReceRespuesta, SinCopiaNoSeTocaElCSVYCancelarNoHaceNada)
{
    const QString csv = QDir(carpeta()).filePath("F136-2024.CSV");
    ASSERT_TRUE(test_rece_respuesta::escribir(csv, "previo"));
    leerRespuesta(test_rece_respuesta::fixture("F136-2024.txt"), "F136-2024.txt", false);
    EXPECT_EQ(test_rece_respuesta::leer(csv), "previo");
    EXPECT_EQ(cae(p123), "74123456789012");

    dialogos.limpiar();
    auto* f = static_cast<frmRECE*>(ui::Instancia("frmRECE"));
    f->cmdBuscar->click();   // no file queued: the dialog is cancelled
    EXPECT_TRUE(dialogos.mensajes().isEmpty());

    dialogos.archivos.push_back(QDir(carpeta()).filePath("F136-no-existe.txt"));
    f->cmdBuscar->click();
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    EXPECT_TRUE(dialogos.ultimo().startsWith("No se pudo abrir el archivo AFIP")) << dialogos.ultimo().toStdString();
    EXPECT_FALSE(QFile::exists(QDir(carpeta()).filePath("F136-no-existe.CSV")));
}

TEST_F(ReceRespuesta, ActualizoCAEBuscaPorFechaNumeroYDocumento)
{
    const int otra = test_rece_respuesta::venta("Y", 55, QDate(2024, 3, 5), "27-87654321-0", 1);
    const int sinGuiones = test_rece_respuesta::venta("B", 60, QDate(2024, 3, 5), "20123456786");
    const struct { const char* caso; const char* fecha; const char* nro; const char* doc; const char* vto; bool ok; int id; } casos[] = {
        {"leading zeros of the number", "20240315", "00000123", "20123456786", "20240325", true, p123},
        {"two companies share date, number and CUIT", "20240305", "00000055", "27876543210", "20240401", false, 0},
        {"CUIT stored without dashes", "20240305", "00000060", "20123456786", "20240401", false, 0},
        {"other date", "20240316", "00000123", "20123456786", "20240325", false, 0},
        {"expiry of zeros", "20240315", "00000123", "20123456786", "00000000", false, 0},
        {"number that is no number", "20240315", "0000012X", "20123456786", "20240325", false, 0},
        {"quote in the document", "20240315", "00000123", "2012345'786", "20240325", false, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        sql("UPDATE Ventas SET FVen_CAE = ''");
        clsRece r;
        EXPECT_EQ(r.ActualizoCAE(c.fecha, c.nro, c.doc, "74123456789012", c.vto), c.ok);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas WHERE FVen_CAE <> ''").toInt(), c.ok ? 1 : 0);
        if (c.ok) EXPECT_EQ(cae(c.id), "74123456789012");
    }
    EXPECT_EQ(cae(otra), "");
    EXPECT_EQ(cae(sinGuiones), "");
    sql("UPDATE Ventas SET FVen_CAE = ''");
    for (const char* garbled : {"", "              ", "7412345678901X"})
        EXPECT_FALSE(clsRece().ActualizoCAE("20240315", "00000123", "20123456786", garbled, "20240325")) << garbled;
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas WHERE FVen_CAE <> ''").toInt(), 0);
}

TEST(PuroRece, NombreDeLaCopiaCSV)
{
    const struct { const char* respuesta; const char* copia; } casos[] = {
        {"/r/F136-2024.txt", "/r/F136-2024.CSV"},
        {"/r/F1362024", "/r/F1362024.CSV"},
        {"/r/F136-2024.TXT", "/r/F136-2024.CSV"},
        {"/r/F136.001", "/r/F136.001.CSV"},           // never the reply's own name
        {"/r.d/F136", "/r.d/F136.CSV"},
    };
    for (const auto& c : casos) EXPECT_EQ(rece::NombreCSV(c.respuesta), c.copia) << c.respuesta;
}
