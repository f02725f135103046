// The authority's reply file read into the vouchers (CAE, expiry, barcode) and its CSV copy.
#include "catalogs/puestos_concurrentes.h"
#include "common/ventanaprueba.h"
#include "einvoice/clsRece.h"
#include "einvoice/frmRECE.h"
#include "platform/db/sqltexto.h"
#include "sales/clsVentas.h"
#include "shell/CodigosPago.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <thread>

namespace test_rece_respuesta {

int venta(const QString& tipo, int nro, const QDate& fecha, const QString& cuit, int empresa = 9, qint64 total = 121000)
{
    clsVentas v;
    v.Tipo = tipo;
    v.Nro = nro;
    v.Fecha = fecha.startOfDay();
    v.Cliente = 1;
    v.CUIT = cuit;
    v.RazSocial = "Cliente";
    v.Total = Moneda::desdeCentavos(total);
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

// The authority's reply to a request file, as its program writes it: each voucher line echoes
// the request's date, code, point of sale, numbers and buyer's document, then the amounts, the
// result, the CAE and its expiry; a header with the issuer and the count, and a closing line.
struct Resultado {
    char codigo;                 // 'A' approved, 'R' rejected
    const char* cae;
    QByteArray documento = {};   // type and number to echo instead of the request's
};
QByteArray respuestaDe(const QByteArray& solicitud, const QList<Resultado>& resultados)
{
    QList<QByteArray> lineas = solicitud.split('\n');
    QByteArray detalles;
    int n = 0;
    for (const QByteArray& crudo : lineas) {
        const QByteArray l = crudo.trimmed().isEmpty() ? QByteArray() : crudo.left(290);
        if (!l.startsWith('1')) continue;
        const Resultado& r = resultados.at(n++);
        const QByteArray doc = r.documento.isEmpty() ? l.mid(35, 13) : r.documento;
        detalles += "1" + l.mid(1, 8) + l.mid(9, 2) + l.mid(12, 4) + l.mid(16, 8) + l.mid(24, 8) + doc + l.mid(78, 15)
                    + QByteArray(15, '0') + l.mid(108, 15) + l.mid(123, 15) + QByteArray(30, '0') + r.codigo
                    + (r.codigo == 'A' ? QByteArray(r.cae) + "20240410" : QByteArray(22, ' ')) + QByteArray(32, '0') + "\n";
    }
    EXPECT_EQ(n, resultados.size()) << "one result per request line";
    const QByteArray cantidad = QByteArray::number(n).rightJustified(6, '0');
    return "0" "30712345678" "06" "000000000001" "0001" "001" "000000000000000" "2024" "0331" + cantidad + "S01A\n" + detalles
           + "9" + QByteArray(37, 'X') + cantidad + QByteArray(90, '0') + "\n";
}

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

// A reply line names its voucher by the issuer's CUIT (the reply's header), the authority's code
// of the letter, point of sale and number, besides date and buyer: each of them tells vouchers
// apart, and a line that fits two vouchers stores nothing.
TEST_F(ReceRespuesta, ActualizoCAEBuscaPorEmpresaPuntoDeVentaLetraYNumero)
{
    using test_rece_respuesta::venta;
    // company 1 (CUIT 20-11111111-2) has a Y 55 of the same day and buyer as company 9's X 55
    const int y55 = venta("Y", 55, QDate(2024, 3, 5), "27-87654321-0", 1);
    const int sinGuiones = venta("B", 60, QDate(2024, 3, 5), "20123456786");
    // company 9's P 123 of point of sale 2, same day and buyer as p123
    const int p123pv2 = venta("P", 123, QDate(2024, 3, 15), "20-12345678-6");
    sql("UPDATE Ventas SET FVen_PV = 2 WHERE FVen_Id = " + QString::number(p123pv2));
    // two Q 300 of company 9 at point of sale 1 (migrated twice): neither is the line's
    const int q1 = venta("Q", 300, QDate(2024, 3, 18), "30-70000000-1");
    const int q2 = venta("Q", 300, QDate(2024, 3, 18), "30-70000000-1");
    const struct { const char* caso; const char* emisor; const char* fecha; const char* tipo; const char* pv; const char* nro;
                   const char* doc; const char* vto; int id; } casos[] = {
        {"P 0001-123 of company 9", "30712345678", "20240315", "51", "0001", "00000123", "20123456786", "20240325", p123},
        {"P 0002-123 of company 9", "30712345678", "20240315", "51", "0002", "00000123", "20123456786", "20240325", p123pv2},
        {"X 55 of company 9", "30712345678", "20240305", "06", "0001", "00000055", "27876543210", "20240401", x55},
        {"Y 55 of company 1", "20111111112", "20240305", "07", "0001", "00000055", "27876543210", "20240401", y55},
        {"X 55 under company 1's CUIT", "20111111112", "20240305", "06", "0001", "00000055", "27876543210", "20240401", 0},
        {"a CUIT no company has", "30999999991", "20240315", "51", "0001", "00000123", "20123456786", "20240325", 0},
        {"letter Q for the P", "30712345678", "20240315", "52", "0001", "00000123", "20123456786", "20240325", 0},
        {"an authority code no letter has", "30712345678", "20240315", "99", "0001", "00000123", "20123456786", "20240325", 0},
        {"point of sale 3", "30712345678", "20240315", "51", "0003", "00000123", "20123456786", "20240325", 0},
        {"two vouchers Q 0001-300", "30712345678", "20240318", "52", "0001", "00000300", "30700000001", "20240328", 0},
        {"CUIT stored without dashes", "30712345678", "20240305", "02", "0001", "00000060", "20123456786", "20240401", sinGuiones},
        {"other date", "30712345678", "20240316", "51", "0001", "00000123", "20123456786", "20240325", 0},
        {"expiry of zeros", "30712345678", "20240315", "51", "0001", "00000123", "20123456786", "00000000", 0},
        {"number that is no number", "30712345678", "20240315", "51", "0001", "0000012X", "20123456786", "20240325", 0},
        {"point of sale that is no number", "30712345678", "20240315", "51", "00 1", "00000123", "20123456786", "20240325", 0},
        {"quote in the document", "30712345678", "20240315", "51", "0001", "00000123", "2012345'786", "20240325", 0},
        {"issuer's CUIT cut short", "3071234567", "20240315", "51", "0001", "00000123", "20123456786", "20240325", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        sql("UPDATE Ventas SET FVen_CAE = '', FVen_AFIPCB = ''");
        clsRece r;
        EXPECT_EQ(r.ActualizoCAE(c.emisor, c.fecha, c.tipo, c.pv, c.nro, "80", c.doc, "74123456789012", c.vto), c.id != 0);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas WHERE FVen_CAE <> ''").toInt(), c.id != 0 ? 1 : 0);
        if (c.id) EXPECT_EQ(cae(c.id), "74123456789012");
    }
    // the barcode carries the issuer, the letter's code and the point of sale of the voucher
    // stored: 20111111112 007 00001 74123456789012 20240401; the digits in odd places add 44, those
    // in even places 48, 3 x 44 + 48 = 180: check digit 0
    sql("UPDATE Ventas SET FVen_CAE = '', FVen_AFIPCB = ''");
    ASSERT_TRUE(clsRece().ActualizoCAE("20111111112", "20240305", "07", "0001", "00000055", "80", "27876543210", "74123456789012",
                                       "20240401"));
    EXPECT_EQ(campo(y55, "FVen_AFIPCB"), "201111111120070000174123456789012202404010");
    EXPECT_EQ(cae(q1) + cae(q2), "");
    sql("UPDATE Ventas SET FVen_CAE = ''");
    for (const char* garbled : {"", "              ", "7412345678901X"})
        EXPECT_FALSE(clsRece().ActualizoCAE("30712345678", "20240315", "51", "0001", "00000123", "80", "20123456786", garbled,
                                            "20240325"))
            << garbled;
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas WHERE FVen_CAE <> ''").toInt(), 0);
}

// A voucher already authorised keeps its CAE: a reply with another one is refused in its line
// and changes none of its columns, the same reply read again changes nothing and says nothing.
TEST_F(ReceRespuesta, UnCAEGrabadoNoSeReemplazaYLeerDosVecesNoCambiaNada)
{
    sql("UPDATE Ventas SET FVen_CAE = '71000000000001', FVen_CAEVto = " + bd::Fecha(QDate(2024, 3, 25))
        + ", FVen_AFIPCB = 'cb anterior', FVen_AFIPNW = 'nw anterior' WHERE FVen_Id = " + QString::number(p123));
    const QByteArray respuesta = test_rece_respuesta::fixture("F136-2024.txt");
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        dialogos.limpiar();
        leerRespuesta(respuesta);
        EXPECT_EQ(cae(p123), "71000000000001");
        EXPECT_EQ(vto(p123), QDate(2024, 3, 25));
        EXPECT_EQ(campo(p123, "FVen_AFIPCB"), "cb anterior");
        EXPECT_EQ(campo(p123, "FVen_AFIPNW"), "nw anterior");
        EXPECT_EQ(cae(x55), "74123456789099");
        EXPECT_EQ(campo(x55, "FVen_AFIPCB"), "307123456780060000174123456789099202404014");
        // p123's line and the line whose document is eleven zeros; x55's is stored the first time
        // and found already stored the second
        const QStringList m = dialogos.mensajes();
        ASSERT_EQ(m.size(), 4) << m.join(" | ").toStdString();
        EXPECT_EQ(m[0], "No actualizo");
        EXPECT_EQ(m[1], "No actualizo");
        EXPECT_EQ(m[3], "Listo");
        prueba::cerrarVentanas();
    }
}

// Another workstation stores a CAE on P 123 and holds its transaction while this one reads a reply
// with another CAE for it: once the other commits, this one finds the voucher authorised and
// stores nothing.
TEST_F(ReceRespuesta, OtroPuestoGrabaElCAEMientrasSeLeeLaRespuesta)
{
    bd::Conexion otro(CadenaConexion);
    ASSERT_TRUE(otro.abrir() && otro.iniciarTransaccion());
    ASSERT_TRUE(otro.ejecutar("UPDATE Ventas SET FVen_CAE = '71000000000001' WHERE FVen_Id = " + QString::number(p123)));
    bool grabado = true;
    std::thread puesto([&] {
        clsRece r;
        grabado = r.ActualizoCAE("30712345678", "20240315", "51", "0001", "00000123", "80", "20123456786", "72999999999999",
                                 "20240325");
    });
    EXPECT_TRUE(prueba::otroPuestoEspera(cn())) << "la respuesta no esperó al otro puesto";
    EXPECT_TRUE(otro.confirmar([] { return bd::sinClave(); }));
    puesto.join();
    EXPECT_FALSE(grabado);
    EXPECT_EQ(cae(p123), "71000000000001");
    EXPECT_EQ(campo(p123, "FVen_AFIPCB"), "");
}

// Step 1 writes the buyer's document as the web service would send it, whatever form it was
// typed in, and step 2 finds each voucher by that same document: every CAE granted is stored.
TEST_F(ReceRespuesta, CadaCAEDelPaso1SeGuardaEnSuComprobanteComoSeEscribioElDocumento)
{
    using test_rece_respuesta::venta;
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Estado, Cli_Nombre) VALUES (1, 1, 'Uno')");
    const struct { const char* tipo; int nro; QDate fecha; const char* cuit; qint64 total; const char* documento; } ventas[] = {
        {"X", 101, QDate(2024, 3, 4), "27-28033514-8", 184525050, "8027280335148"},
        {"X", 102, QDate(2024, 3, 11), "20123456786", 3457899, "8020123456786"},   // typed without dashes
        {"X", 103, QDate(2024, 3, 18), "", 1999999, "9900000000000"},               // final consumer
        {"X", 104, QDate(2024, 3, 25), "30-70000000-8", 12500000, "8030700000008"},
        {"Z", 12, QDate(2024, 3, 27), "23456789", -1815000, "9600023456789"},       // DNI, credit note
    };
    QList<int> ids;
    for (const auto& v : ventas) ids << venta(v.tipo, v.nro, v.fecha, v.cuit, 9, v.total);

    auto* f = static_cast<frmRECE*>(abrir("frmRECE"));
    f->fecDesde->setDate(QDate(2024, 3, 1));
    f->fecHasta->setDate(QDate(2024, 3, 31));
    f->optTipo[2]->click();   // "Solo B"
    f->cmdProcesar->click();
    const QByteArray solicitud = test_rece_respuesta::leer(QDir(carpeta()).filePath("ReceB.txt"));
    const QList<QByteArray> lineas = solicitud.split('\n');
    // X 55 of the fixture first, then the batch by letter and number
    ASSERT_EQ(lineas.size(), 8) << solicitud.constData();
    EXPECT_EQ(lineas[0].mid(35, 13), "8027876543210");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(lineas[i + 1].mid(35, 13), ventas[i].documento) << ventas[i].nro;
    prueba::cerrarVentanas();

    // X 55's CUIT fails its check digit: the authority rejects it; X 104's line comes back with
    // another buyer's document, so it names no voucher of the request
    dialogos.limpiar();
    leerRespuesta(test_rece_respuesta::respuestaDe(
        solicitud, {{'R', ""}, {'A', "74100000000101"}, {'A', "74100000000102"}, {'A', "74100000000103"},
                    {'A', "74100000000104", "8020123456786"}, {'A', "74100000000012"}}));
    const char* esperados[] = {"74100000000101", "74100000000102", "74100000000103", "", "74100000000012"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(cae(ids[i]), esperados[i]) << ventas[i].nro;
    EXPECT_EQ(cae(x55), "");
    EXPECT_EQ(vto(ids[4]), QDate(2024, 4, 10));
    const QStringList m = dialogos.mensajes();
    ASSERT_EQ(m.size(), 3) << m.join(" | ").toStdString();
    EXPECT_EQ(m[0], "No actualizo");
    EXPECT_TRUE(m[1].contains("06 0001-00000055 (R)")) << m[1].toStdString();
    EXPECT_EQ(m[2], "Listo");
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
