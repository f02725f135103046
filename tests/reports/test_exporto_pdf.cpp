// The PDF export of authorised vouchers: file names and month folder, what a PDF shows, which
// template it uses, and which vouchers it marks (only those whose file was written).
#include "comprobantes_prueba.h"
#include "common/pares.h"
#include "platform/net/codificacion.h"
#include "reports/ErrorCtrl.h"
#include "reports/ExportoFacturaPDF.h"
#include "sales/clsVentas.h"
#include "statements/frmCuenta.h"
#include "statements/frmEnviarFact.h"
#include <QDir>

using exporto_pdf::Fila;

// Checks the PDF export from its naming rules to complete runs against a test database. After a
// first test of the naming functions alone, each case stores vouchers with venta, turns them into
// export rows with fila and hands those to exportar, which runs a new exporter for a chosen day.
// The result is then compared with the files on disk, the text and title read back from the PDFs,
// the printed marks in Ventas and the message boxes. Messages pile up in dialogos, so a test that
// exports more than once clears them before checking the next run.
TEST(PuroExportoPdf, NombresDeArchivo)
{
    struct Caso { const char* cte; const char* tipo; int pv; qint64 nro; qint64 cliente; QDate fecha; const char* nombre; };
    // The name joins type and letter, a four-digit point of sale with an eight-digit number, and
    // the client with the voucher's year and month. Point of sale 3, number 12345, client 42 in
    // February 2017 give 0003 + 00012345 and 0042 + 201702. The client is padded to four digits,
    // and a longer code keeps its full length.
    const Caso casos[] = {
        {"FC", "A", 3, 12345, 42, QDate(2017, 2, 14), "FC_A_000300012345_0042201702.pdf"},
        {"FC", "A", 3, 12345, 12345, QDate(2017, 2, 14), "FC_A_000300012345_12345201702.pdf"},   // never cut
        {"NC", "B", 12, 7, 9, QDate(2026, 12, 31), "NC_B_001200000007_0009202612.pdf"},
        {"ND", "C", 1, 99999999, 9999, QDate(2026, 1, 1), "ND_C_000199999999_9999202601.pdf"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(exporto_pdf::NombreArchivo(c.cte, c.tipo, c.pv, c.nro, c.cliente, c.fecha), c.nombre) << c.nombre;
    EXPECT_EQ(exporto_pdf::PlantillaEmpresa(1), "Factura2sr11Velmo");
    EXPECT_EQ(exporto_pdf::PlantillaEmpresa(10), "Factura2sr11quirdo");
    // A company without a template gives an empty name, which CortesDeLaCorrida relies on when it
    // uses company 4 to stop a run.
    for (int sin : {0, 4, 5, 11}) EXPECT_TRUE(exporto_pdf::PlantillaEmpresa(sin).isEmpty()) << sin;
}

class ExportoPdf : public ComprobantesPrueba {
protected:
    void SetUp() override
    {
        ComprobantesPrueba::SetUp();
        // The five-digit code reaches the unpadded client part of the file name, and the full card
        // number lets a test prove that the PDF shows just its last four digits.
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Vendedor, Cli_TipoIva, Cli_FacProv, Cli_FacDomicilio, "
            "Cli_FacCPA, Cli_FacLocalidad, Cli_Saldo, Cli_NroTarjeta) VALUES "
            "(12345, 'Cliente Grande', 91, 1, 91, 'Uruguay 10', '1015', 'Tribunales', 0, '4509123412345678')");
        // The export creates the month folder but not this parent; without it the run ends in an
        // error, as CortesDeLaCorrida shows.
        QDir().mkpath(carpeta() + "/Facturacion");
    }
    // Number, date and client come from the stored voucher, but type, letter and point of sale are
    // taken from the arguments. A caller must pass them whenever the voucher is not an FC A of
    // point of sale 3, or the file name will not match it.
    Fila fila(qint64 id, const QString& cte = "FC", const QString& tipo = "A", const QString& pv = "3")
    {
        Fila f;
        f.id = id;
        f.cte = cte;
        f.tipo = tipo;
        f.pv = pv;
        f.nro = valor("SELECT FVen_Nro FROM Ventas WHERE FVen_Id = " + QString::number(id)).toString();
        const QVariant fecha = valor("SELECT FVen_Fecha FROM Ventas WHERE FVen_Id = " + QString::number(id));
        // The first ten characters are the date, whether or not the driver's text goes on with a
        // time.
        f.fecha = QDate::fromString(fecha.toString().left(10), "yyyy-MM-dd");
        f.cliente = valor("SELECT FVen_Cliente FROM Ventas WHERE FVen_Id = " + QString::number(id)).toString();
        return f;
    }
    // The day picks the month folder and has no part in the file name, which follows each
    // voucher's own date.
    exporto_pdf::ExportoFacturaPDF::Resultado exportar(const QList<Fila>& filas, const QDate& dia = QDate(2026, 2, 3))
    {
        clsVentas ventas;
        exporto_pdf::ExportoFacturaPDF e(ventas);
        e.estado = [this](const QString& t) { estados << t; };
        return e.Exportar(filas, dia);
    }
    // Each template leaves its own document title, so the title tells which one drew the PDF. The
    // result is empty when pdfinfo prints no title line.
    QString titulo(const QString& pdf)
    {
        QProcess p;
        p.start("pdfinfo", {pdf});
        prueba::Terminado(p);
        for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
            if (l.startsWith("Title:")) return l.mid(6).trimmed();
        return QString();
    }
    QStringList estados;
};

TEST_F(ExportoPdf, EscribeLeeYMarca)
{
    // dated in January, exported in February: the February folder, the January name
    const qint64 a = venta("A", 12345, -50, 3, 12345, 1, "Cliente Grande SA", "71234567890123");
    // Offsets count from 1 March 2026, so -50 is 10 January and -49 is 11 January. The stored
    // letter Z is exported as NC B, which fila cannot work out by itself.
    const qint64 b = venta("Z", 77, -49, 3, 10, 1, "Cliente Diez SA", "71234567890999");
    const auto r = exportar({fila(a), fila(b, "NC", "B")});
    ASSERT_TRUE(r.completo) << dialogos.mensajes().join("|").toStdString();
    const QString mes = carpeta() + "/Facturacion/FacDig_202602/";
    EXPECT_EQ(r.archivos, (QStringList{mes + "FC_A_000300012345_12345202601.pdf", mes + "NC_B_000300000077_0010202601.pdf"}));
    EXPECT_EQ(r.exportados, (QList<qint64>{a, b}));
    EXPECT_EQ(impresa(a), 1);
    EXPECT_EQ(impresa(b), 1);
    // The export sets the first printed mark and must leave the second one alone.
    EXPECT_EQ(impresa(a, "FVen_Impresa2"), 0);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Proceso finalizado"});
    EXPECT_EQ(estados.mid(0, 2), (QStringList{"Recalculo Saldos...", "Saldos Calculados"}));
    EXPECT_TRUE(estados.contains("FC_A_000300012345_12345202601.pdf"));

    const QString t = prueba::textoPdf(r.archivos[0]);
    for (const char* esperado : {"Servicios Qel SA", "30-71234567-8", "FACTURA", "COD. 01", "Cliente Grande SA", "Uruguay 10",
                                 "Tribunales", "Provincia Prueba", "Cliente: 12345", "Tarjeta: XXXX-XXXX-XXXX-5678",
                                 "Abono mensual", "1.210,00", "CAE: 71234567890123", "Vto. CAE: 11/03/2026"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains("4509123412345678"));
    EXPECT_TRUE(prueba::textoPdf(r.archivos[1]).contains(QString::fromUtf8("NOTA DE CRÉDITO")));
    // The bars are decoded from the drawn page, so this proves that they can be read and carry the
    // stored code.
    EXPECT_EQ(prueba::barrasPdf(r.archivos[0]).join(' '), valor("SELECT FVen_AFIPCB FROM Ventas WHERE FVen_Id = " + QString::number(a)).toString());
}

// A voucher of the month's last day exported early the next month: the statement's double click
// and the duplicate's mail find the PDF in the folder the export wrote, not in the voucher's
// month; a copy in the voucher's own month is taken first, one in an earlier month never.
TEST_F(ExportoPdf, ElDuplicadoYLaCuentaEncuentranElPdfDondeLoEscribioLaExportacion)
{
    const qint64 id = venta("A", 4321, -1, 3, 10, 1, "Cliente Diez SA", "71234567890123");
    const auto r = exportar({fila(id)}, QDate(2026, 3, 2));
    ASSERT_TRUE(r.completo) << dialogos.mensajes().join("|").toStdString();
    const QString fac = carpeta() + "/Facturacion/";
    const QString escrito = fac + "FacDig_202603/FC_A_000300004321_0010202602.pdf";
    ASSERT_EQ(r.archivos, QStringList{escrito});
    // A lambda because the answer depends on the files present at the time: it is asked again
    // after each copy.
    auto propuestos = [] {
        return QStringList{frmEnviarFact::RutaFactura(QDate(2026, 2, 28), "FC", "A", "3", "4321", "10"),
                           frmCuenta::ArchivoFactura("FC", "A", 3, 4321, 10, QDate(2026, 2, 28))};
    };
    EXPECT_EQ(propuestos(), (QStringList{escrito, escrito}));

    // The copy keeps the file name with 202602 whatever folder it goes to, so the folder alone
    // decides which file is proposed.
    auto copia = [&](const QString& mes) {
        const QString ruta = fac + "FacDig_" + mes + "/FC_A_000300004321_0010202602.pdf";
        EXPECT_TRUE(QDir().mkpath(fac + "FacDig_" + mes));
        EXPECT_TRUE(QFile::copy(escrito, ruta));
        return ruta;
    };
    copia("202601");
    EXPECT_EQ(propuestos(), (QStringList{escrito, escrito}));
    const QString propio = copia("202602");
    EXPECT_EQ(propuestos(), (QStringList{propio, propio}));
    // a voucher never exported is proposed in its own month, as before
    EXPECT_EQ(frmCuenta::ArchivoFactura("FC", "A", 3, 4322, 10, QDate(2026, 2, 28)),
              fac + "FacDig_202602/FC_A_000300004322_0010202602.pdf");
}

TEST_F(ExportoPdf, PlantillaDeLaEmpresaDelComprobante)
{
    // Gives the second company the id 9, whose template differs from that of company 1. One run
    // over both then shows that the template is chosen for each voucher, not once for the run.
    sql("UPDATE empresa SET Emp_Id = 9 WHERE Emp_Id = 2");
    const qint64 a = venta("A", 1, 0, 3, 10, 1, "Cliente Diez SA", "71234567890123");
    const qint64 b = venta("A", 2, 0, 3, 10, 9, "Cliente Diez SA", "71234567890124");
    const auto r = exportar({fila(a), fila(b)});
    ASSERT_EQ(r.archivos.size(), 2);
    EXPECT_EQ(titulo(r.archivos[0]), "Factura Velmo");
    EXPECT_EQ(titulo(r.archivos[1]), "Factura Dremo");
    EXPECT_TRUE(prueba::textoPdf(r.archivos[1]).contains("Otra Empresa SRL"));
}

TEST_F(ExportoPdf, SinFilasNoSeMarcaYSeAvisa)
{
    const qint64 a = venta("A", 1, 0, 3, 11, 1, "Sin Vendedor SA", "71234567890123");   // its salesman is missing
    const qint64 b = venta("A", 2, 0, 3, 10, 1, "Cliente Diez SA", "71234567890124");
    sql("UPDATE Ventas SET FVen_AFIPCB = '123' WHERE FVen_Id = " + QString::number(b));   // cannot be drawn
    const auto r = exportar({fila(a), fila(b)});
    // A voucher that yields no rows is skipped and reported, yet the run still counts as complete.
    EXPECT_TRUE(r.completo);
    EXPECT_EQ(r.sinFilas, QStringList{"FC A 0003-00000001"});
    EXPECT_EQ(r.exportados, QList<qint64>{b});
    EXPECT_EQ(impresa(a), 0);
    // A barcode that cannot be drawn brings a warning but does not stop the file, so the voucher
    // is marked.
    EXPECT_EQ(impresa(b), 1);
    // The order matters: the vouchers without rows, then the warning for the file, then the
    // closing message.
    ASSERT_EQ(dialogos.mensajes().size(), 3);
    EXPECT_TRUE(dialogos.mensajes()[0].contains("FC A 0003-00000001"));
    EXPECT_TRUE(dialogos.mensajes()[1].startsWith("FC_A_000300000002_0010202603.pdf: ")) << dialogos.mensajes()[1].toStdString();
    EXPECT_EQ(dialogos.mensajes()[2], "Proceso finalizado");
    EXPECT_EQ(QDir(carpeta() + "/Facturacion/FacDig_202602").entryList(QDir::Files).size(), 1);
}

TEST_F(ExportoPdf, CortesDeLaCorrida)
{
    const qint64 a = venta("A", 1, 0, 3, 10, 1, "Cliente Diez SA", "71234567890123");
    const qint64 sinPlantilla = venta("A", 2, 0, 3, 10, 4, "Cliente Diez SA", "71234567890124");
    const qint64 c = venta("A", 3, 0, 3, 10, 1, "Cliente Diez SA", "71234567890125");

    // a company without template ends the run at its voucher
    auto r = exportar({fila(a), fila(sinPlantilla), fila(c)});
    EXPECT_FALSE(r.completo);
    // The voucher exported before the stop keeps its mark; the one after it is never reached.
    EXPECT_EQ(r.exportados, QList<qint64>{a});
    EXPECT_EQ(dialogos.ultimo(), "error en la seleccion de empresa");
    EXPECT_EQ(impresa(sinPlantilla) + impresa(c), 0);

    // a file that cannot be written: no mark, the error box and its log line, the run ends
    dialogos.limpiar();
    const QString mes = carpeta() + "/Facturacion/FacDig_202602/";
    // A folder bearing the PDF's name makes the write fail even for a user with full permissions.
    QDir().mkpath(mes + "FC_A_000300000003_0010202603.pdf");
    r = exportar({fila(c)});
    EXPECT_FALSE(r.completo);
    EXPECT_EQ(impresa(c), 0);
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    EXPECT_TRUE(dialogos.ultimo().contains("cmdImprimir_Click"));
    EXPECT_TRUE(codif::leerTexto(errorctrl::RutaLog()).contains("frmImpreFacturaDigi - Sub - cmdImprimir_Click"));

    // without the "Facturacion" folder the month folder cannot be made
    dialogos.limpiar();
    QDir(carpeta() + "/Facturacion").removeRecursively();
    r = exportar({fila(c)}, QDate(2026, 4, 1));
    EXPECT_FALSE(r.completo);
    EXPECT_EQ(impresa(c), 0);
    EXPECT_TRUE(dialogos.ultimo().contains("Error: 75")) << dialogos.ultimo().toStdString();
}

// The server ends the workstation's sessions between two exports (a restart, an administrator):
// the next export writes and marks its vouchers and says nothing else.
TEST_F(ExportoPdf, ExportaTrasSesionesCortadas)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "only a server ends its sessions";
    const qint64 a = venta("A", 4501, -20, 3, 12345, 1, "Cliente Grande SA", "71234567890123");
    const qint64 b = venta("B", 4502, -19, 4, 10, 1, "Cliente Diez SA", "71234567890124");
    // This first export also leaves the program's sessions in use, so that there is something to
    // cut.
    ASSERT_TRUE(exportar({fila(a)}).completo) << dialogos.mensajes().join("|").toStdString();
    // Leaves out the session that runs the query, which would otherwise end itself.
    const QString otras = "FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()";
    valor("SELECT COUNT(pg_terminate_backend(pid)) " + otras);
    // The server only signals the sessions and returns at once. Without the wait, the second
    // export could start while an old session is still alive and prove nothing.
    ASSERT_TRUE(prueba::Esperar([&] { return valor("SELECT COUNT(*) " + otras).toInt() == 0; }));
    dialogos.limpiar();
    const auto r = exportar({fila(b, "FC", "B", "4")});
    EXPECT_TRUE(r.completo);
    EXPECT_EQ(r.exportados, QList<qint64>{b});
    EXPECT_EQ(impresa(b), 1);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Proceso finalizado"});
    ASSERT_EQ(r.archivos.size(), 1);
    EXPECT_TRUE(prueba::textoPdf(r.archivos[0]).contains("Cliente Diez SA"));
}
