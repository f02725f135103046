// Vouchers printed on the voucher templates and the batch printing window: what a voucher
// shows, batches marked only once they printed, and the vouchers that yield nothing to print.
#include "comprobantes_prueba.h"
#include "common/pares.h"
#include "platform/db/pool.h"
#include "platform/informes/ControlInforme.h"
#include "platform/ui/grilla.h"
#include "reports/DatosComprobante.h"
#include "reports/Imprimo.h"
#include "reports/frmImpreFacturas.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace test_impre_facturas {

const QString FIN = "\r\n";

QString pregunta(int n)
{
    return QString::fromUtf8("Próximas ") + QString::number(n) + " Facturas?" + FIN + FIN + "Si = Continua" + FIN
           + "NO = Cancela Proceso" + FIN;
}

QString resumen(int sel, int imp, bool finalizado)
{
    QString t = "Facturas Seleccionadas: " + QString::number(sel) + FIN + "Facturas Impresas: " + QString::number(imp) + FIN
                + "Diferencia: " + QString::number(sel - imp);
    return finalizado ? QString::fromUtf8("¡¡¡Proceso Finalizado!!!") + QString::number(sel) + FIN + t : t;
}

// Scripted answers that, at the question before the next lot, first run what happens at other
// workstations meanwhile.
struct AntesDelProximoLote : ui::DialogosGuionados {
    std::function<void()> mientras;
    int msgBox(const QString& texto, int estilo, const QString& titulo) override
    {
        if (texto.startsWith(QString::fromUtf8("Próximas")) && mientras) std::exchange(mientras, nullptr)();
        return DialogosGuionados::msgBox(texto, estilo, titulo);
    }
};

} // namespace test_impre_facturas

using namespace test_impre_facturas;

class ImpreFacturas : public ComprobantesPrueba {
protected:
    frmImpreFacturas* abrirVentana()
    {
        return prueba::requerir(dynamic_cast<frmImpreFacturas*>(abrir("frmImpreFacturas")), "frmImpreFacturas");
    }
    void buscar(frmImpreFacturas* f, int cuantas, bool duplicados = false)
    {
        f->cboEmpresa->setValue("1");
        f->txtCuantas->setText(QString::number(cuantas));
        f->cmdBuscar[duplicados ? 1 : 0]->click();
    }
};

TEST_F(ImpreFacturas, ElComprobanteMuestraLoQueLleva)
{
    const qint64 a = venta("A", 123, 0, 3, 10, 1, "Cliente Diez SA", "71234567890123");
    const qint64 nc = venta("M", 77, 1, 4, 10, 1, "Consumidor Final Uno");
    const QString sel = impre_facturas::SeleccionFacturas(false, "Where FVen_Id = " + QString::number(a) + " or FVen_Id = "
                                                                     + QString::number(nc) + "\r\norder by FVen_Fecha, FVen_Nro ");
    CreoProcedimiento("Rep_ImpreFactura", sel);
    informes::ControlInforme control;
    for (const char* plantilla : {"Factura2sr4", "Factura2sr6"}) {
        SCOPED_TRACE(plantilla);
        dialogos.limpiar();
        dialogos.vistasPrevias.clear();
        ASSERT_TRUE(LlamoReporte("Facturas", "", plantilla, "Rep_ImpreFactura", control, "", "", "", 2, 0,
                                 datos_comprobante::completar));
        EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
        const QString t = vistas();
        for (const char* esperado : {"Servicios Qel SA", "Av. Corrientes 1234", "30-71234567-8", "FACTURA", "COD. 01",
                                     "Nº 00003-00000123", "01/03/2026", "Cliente Diez SA", "30-11111111-2",
                                     "Florida 550", "C1005AAL", "Microcentro", "Provincia Prueba", "Responsable Inscripto",
                                     "Contado", "Abono mensual", "1.000,00", "1.210,00", "210,00", "21,00 %",
                                     "Gracias por su pago", "CAE: 71234567890123", "Vto. CAE: 11/03/2026",
                                     // the credit note of class C, not authorised
                                     "NOTA DE CRÉDITO", "COD. 13", "Consumidor Final Uno", "02/03/2026"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.toStdString();
        // one voucher a page; the CAE only where there is one
        EXPECT_EQ(t.count('\f'), 2);
        EXPECT_EQ(t.count("Vto. CAE:"), 1);
        // the authority's barcode of the authorised voucher reads back at 300 dpi
        EXPECT_EQ(prueba::barrasPdf(dialogos.vistasPrevias.value(0)).join(' '),
                  valor("SELECT FVen_AFIPCB FROM Ventas WHERE FVen_Id = " + QString::number(a)).toString());
        // and the authority's QR beside it: the voucher's JSON in Base64 after the address
        const QStringList qr = prueba::qrPdf(dialogos.vistasPrevias.value(0));
        ASSERT_EQ(qr.size(), 1);
        const QString prefijo = "https://www.afip.gob.ar/fe/qr/?p=";
        ASSERT_TRUE(qr[0].startsWith(prefijo)) << qr[0].toStdString();
        EXPECT_EQ(QByteArray::fromBase64(qr[0].mid(prefijo.size()).toLatin1()),
                  R"({"ver":1,"fecha":"2026-03-01","cuit":30712345678,"ptoVta":3,"tipoCmp":1,"nroCmp":123,)"
                  R"("importe":1210.00,"moneda":"PES","ctz":1,"tipoDocRec":80,"nroDocRec":30111111112,)"
                  R"("tipoCodAut":"E","codAut":71234567890123})");
    }
}

TEST_F(ImpreFacturas, CuarentaYCincoEnLotesDeTreinta)
{
    QList<qint64> ids;
    for (int i = 0; i < 45; ++i) ids << venta(i % 3 == 0 ? "A" : i % 3 == 1 ? "B" : "C", 1000 + i, i);
    const qint64 otraClase = venta("X", 1000, 0);   // class B: not in this run
    frmImpreFacturas* f = abrirVentana();
    EXPECT_FALSE(f->Command1->isEnabled());
    EXPECT_TRUE(f->cmdImpreD->isEnabled());
    buscar(f, 30);
    EXPECT_EQ(f->grd1->Rows(), 45);
    EXPECT_EQ(f->grd1->Caption(), "45 Facturas Para Imprimir");
    EXPECT_TRUE(f->Command1->isEnabled());
    EXPECT_FALSE(f->cmdImpreD->isEnabled());

    dialogos.limpiar();
    // preview, go on with the 15 left; preview, and nothing is left to ask about
    dialogos.respuestas = {ui::vbNo, ui::vbYes, ui::vbNo};
    f->Command1->click();
    EXPECT_EQ(marcadas(), 45);
    EXPECT_EQ(impresa(otraClase), 0);
    EXPECT_EQ(marcadas("FVen_Impresa2"), 0);
    const QStringList m = dialogos.mensajes();
    ASSERT_EQ(m.size(), 4) << m.join("|").toStdString();
    EXPECT_EQ(m[1], pregunta(15)) << "45 - 30 are left";
    EXPECT_EQ(m[3], resumen(45, 45, true));
    ASSERT_EQ(dialogos.vistasPrevias.size(), 2);
    EXPECT_EQ(prueba::textoPdf(dialogos.vistasPrevias[0]).count('\f'), 30);
    EXPECT_EQ(prueba::textoPdf(dialogos.vistasPrevias[1]).count('\f'), 15);
    EXPECT_EQ(f->grd1->Rows(), 0);
}

// 75 in batches of 30: asked for the next 30, then for the 15 left; "No" there stops the run
// with 60 printed.
TEST_F(ImpreFacturas, LaPreguntaNombraLoQueQueda)
{
    for (int i = 0; i < 75; ++i) venta(i % 2 == 0 ? "A" : "B", 3000 + i, i % 28);
    frmImpreFacturas* f = abrirVentana();
    buscar(f, 30);
    ASSERT_EQ(f->grd1->Rows(), 75);
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbNo, ui::vbYes, ui::vbNo, ui::vbNo};
    f->Command1->click();
    EXPECT_EQ(marcadas(), 60);
    const QStringList m = dialogos.mensajes();
    ASSERT_EQ(m.size(), 5) << m.join("|").toStdString();
    EXPECT_EQ(m[1], pregunta(30));
    EXPECT_EQ(m[3], pregunta(15));
    EXPECT_EQ(m[4], resumen(75, 60, false));
    EXPECT_EQ(f->grd1->Rows(), 15);
    EXPECT_FALSE(f->Command1->isEnabled());

    // a new search counts its own run: the 15 left, all printed, none of the 60 before
    buscar(f, 30);
    ASSERT_EQ(f->grd1->Rows(), 15);
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbNo, ui::vbNo};
    f->Command1->click();
    EXPECT_EQ(marcadas(), 75);
    const QStringList otra = dialogos.mensajes();
    ASSERT_FALSE(otra.isEmpty());
    EXPECT_EQ(otra.last(), resumen(15, 15, true)) << otra.join("|").toStdString();
}

TEST_F(ImpreFacturas, UnLoteCortoYLoQueNoTieneFilas)
{
    QList<qint64> ids;
    for (int i = 0; i < 7; ++i) ids << venta("A", 200 + i, i);
    const qint64 huerfana = venta("B", 300, 3, 3, 11);   // its customer's salesman is missing
    frmImpreFacturas* f = abrirVentana();
    buscar(f, 30);
    ASSERT_EQ(f->grd1->Rows(), 8);
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbNo};
    f->Command1->click();
    for (qint64 id : ids) EXPECT_EQ(impresa(id), 1);
    EXPECT_EQ(impresa(huerfana), 0);
    const QStringList m = dialogos.mensajes();
    ASSERT_EQ(m.size(), 3) << m.join("|").toStdString();
    EXPECT_TRUE(m[1].endsWith("\r\nB 300")) << m[1].toStdString();
    EXPECT_EQ(m[2], resumen(8, 7, true));
    EXPECT_EQ(prueba::textoPdf(dialogos.vistasPrevias.value(0)).count('\f'), 7);
    EXPECT_EQ(f->grd1->Rows(), 0);
    // it is listed again, and a batch of it alone prints and marks nothing
    buscar(f, 30);
    ASSERT_EQ(f->grd1->Rows(), 1);
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbNo};
    f->Command1->click();
    EXPECT_EQ(impresa(huerfana), 0);
}

TEST_F(ImpreFacturas, LotePorClaveNoPorNumero)
{
    // five of eight: the voucher of another point of sale numbered as the first is not printed
    QList<qint64> ids;
    for (int i = 0; i < 7; ++i) ids << venta("A", 500 + i, i);
    const qint64 mismoNumero = venta("C", 500, 9, 5, 10, 1, "Otro Punto de Venta");
    frmImpreFacturas* f = abrirVentana();
    buscar(f, 5);
    ASSERT_EQ(f->grd1->Rows(), 8);
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbNo};
    f->Command1->click();
    EXPECT_EQ(marcadas(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(impresa(ids[i]), 1);
    EXPECT_EQ(impresa(mismoNumero), 0);
    const QString t = vistas();
    EXPECT_EQ(t.count('\f'), 5);
    EXPECT_FALSE(t.contains("Otro Punto de Venta"));
    EXPECT_EQ(dialogos.ultimo(), resumen(8, 5, true));
    buscar(f, 5);
    EXPECT_EQ(f->grd1->Rows(), 3);
}

TEST_F(ImpreFacturas, ImpresionCanceladaNoMarcaNada)
{
    for (int i = 0; i < 4; ++i) venta("A", 10 + i, i, 2);
    frmImpreFacturas* f = abrirVentana();
    buscar(f, 30);
    f->chkSr5->setChecked(true);   // straight to the printer, whose dialog is cancelled
    dialogos.limpiar();
    f->Command1->click();
    EXPECT_EQ(marcadas(), 0);
    EXPECT_EQ(f->grd1->Rows(), 4);
    EXPECT_EQ(dialogos.ultimo(), resumen(4, 0, false));

    // the duplicates, printed to a PDF: only the duplicate flag is set
    buscar(f, 30, true);
    ASSERT_EQ(f->grd1->Rows(), 4);
    EXPECT_TRUE(f->cmdImpreD->isEnabled());
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    dialogos.salidasImpresora = {carpeta() + "/duplicados.pdf"};
    f->cmdImpreD->click();
    EXPECT_EQ(marcadas("FVen_Impresa2"), 4);
    EXPECT_EQ(marcadas(), 0);
    EXPECT_EQ(prueba::textoPdf(carpeta() + "/duplicados.pdf").count('\f'), 4);
}

TEST_F(ImpreFacturas, SinListaNoHayCorrida)
{
    venta("A", 1);
    frmImpreFacturas* f = abrirVentana();
    dialogos.limpiar();
    f->cmdImpreD->click();
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    EXPECT_EQ(dialogos.ultimo(), "No hay facturas en la lista para imprimir: busque las facturas primero.");
    EXPECT_TRUE(dialogos.vistasPrevias.isEmpty());
    // a batch size of 0 or blank is refused at the search
    for (const char* cuantas : {"0", "", "99999"}) {
        dialogos.limpiar();
        f->txtCuantas->setText(cuantas);
        f->cmdBuscar[0]->click();
        EXPECT_EQ(dialogos.ultimo(), "Debe ingresar CANTIDAD DE FACTURAS") << cuantas;
        EXPECT_EQ(f->grd1->Rows(), 0);
    }
    EXPECT_EQ(marcadas(), 0);
}

// The server ends the workstation's sessions between two lots (a restart, an administrator): the
// second lot prints and is marked like the first.
TEST_F(ImpreFacturas, SesionesCortadasEntreLotes)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "only a server ends its sessions";
    for (int i = 0; i < 45; ++i) venta(i % 3 == 0 ? "A" : i % 3 == 1 ? "B" : "C", 2000 + i, i % 28, i < 20 ? 3 : 4);
    frmImpreFacturas* f = abrirVentana();
    buscar(f, 30);
    ASSERT_EQ(f->grd1->Rows(), 45);
    AntesDelProximoLote guion;
    guion.respuestas = {ui::vbNo, ui::vbYes, ui::vbNo};
    const QString otras = "FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()";
    guion.mientras = [&] {
        valor("SELECT COUNT(pg_terminate_backend(pid)) " + otras);
        EXPECT_TRUE(prueba::Esperar([&] { return valor("SELECT COUNT(*) " + otras).toInt() == 0; }));
    };
    f->Command1->click();
    ui::instalarResponder(&dialogos);
    EXPECT_EQ(marcadas(), 45);
    const QStringList m = guion.mensajes();
    ASSERT_EQ(m.size(), 4) << m.join("|").toStdString();
    EXPECT_EQ(m[1], pregunta(15));
    EXPECT_EQ(m[3], resumen(45, 45, true));
    ASSERT_EQ(guion.vistasPrevias.size(), 2);
    EXPECT_EQ(prueba::textoPdf(guion.vistasPrevias[1]).count('\f'), 15);
    // the workstation is left with one connection, as before the run
    bd::pool::fijarEsperaOciosas(50);
    EXPECT_TRUE(prueba::Esperar([&] {
        QCoreApplication::processEvents();
        return valor("SELECT COUNT(*) " + otras).toInt() == 1;
    })) << valor("SELECT COUNT(*) " + otras).toInt();
    bd::pool::fijarEsperaOciosas(bd::pool::ESPERA_OCIOSAS_MS);
}

// A voucher of the list that another workstation printed before this one's lot is not blamed on
// its customer's data: the box says where it went, and the rest is printed and marked.
TEST_F(ImpreFacturas, LaQueImprimioOtroPuestoNoSeCulpaAlCliente)
{
    QList<qint64> ids;
    for (int i = 0; i < 7; ++i) ids << venta("A", 700 + i, i);
    frmImpreFacturas* f = abrirVentana();
    buscar(f, 30);
    ASSERT_EQ(f->grd1->Rows(), 7);
    sql("UPDATE Ventas SET FVen_Impresa = 1 WHERE FVen_Id = " + QString::number(ids[4]));
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbNo};
    f->Command1->click();
    EXPECT_EQ(marcadas(), 7);
    const QStringList m = dialogos.mensajes();
    ASSERT_EQ(m.size(), 3) << m.join("|").toStdString();
    EXPECT_EQ(m[1], QString::fromUtf8("Estas facturas ya las imprimió otro puesto mientras tanto; no se imprimieron de nuevo:\r\nA 704"));
    EXPECT_EQ(m[2], resumen(7, 6, true));
    const QString t = vistas();
    EXPECT_EQ(t.count('\f'), 6);
    EXPECT_EQ(f->grd1->Rows(), 0);
}
