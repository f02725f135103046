// The automatic invoicing window: counts, period and legends, the questions before the run,
// the last-number labels, the summary, resuming and closing during a run.
#include "billing/frmFactuAuto.h"
#include "common/ventanaprueba.h"
#include "factuauto_fixture.h"
#include "platform/reloj.h"
#include "platform/ui/grilla.h"
#include <QDateEdit>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>
#include <functional>

class FactuAutoVentana : public FactuAutoBase {
protected:
    void SetUp() override
    {
        FactuAutoBase::SetUp();
        ui::fijarTerminar([](int) {});
    }
    void TearDown() override
    {
        prueba::cerrarVentanas();
        FactuAutoBase::TearDown();
    }
    frmFactuAuto* abrir()
    {
        return prueba::requerir(dynamic_cast<frmFactuAuto*>(ui::Mostrar("frmFactuAuto")), "frmFactuAuto");
    }
    // What the user does while the run goes, at its first pause.
    static void durante(frmFactuAuto* w, std::function<void()> f)
    {
        prueba::alHaberPausa(w, [w] { return w->cmdCancelar->isEnabled(); }, std::move(f));
    }
    static QString texto(QWidget* w, const char* nombre) { return prueba::requerir(w->findChild<QLabel*>(nombre), nombre)->text(); }
    // Sets the invoice date as the user does: the box loses the focus.
    static void fecha(frmFactuAuto* w, const QDate& d)
    {
        w->fecFactura->setDate(d);
        w->fecFactura_LostFocus();
    }
};

TEST_F(FactuAutoVentana, CuentasPeriodoYLeyendasDeLaFecha)
{
    familia(1, 10);
    familia(2, 10, 3);
    familia(3, 1, 3);
    familia(4, 9, 1, true);
    familia(5, 2);
    familia(6, 8);
    cliente(7, 3, 1, false, "20-1-1", "2023-12-01");   // installed on December's first day
    linea(7, 7, "100");
    frmFactuAuto* w = abrir();
    EXPECT_EQ(w->Caption(), "Facturación Automática");
    EXPECT_EQ(w->fecFactura->date(), reloj::hoy());
    EXPECT_EQ(w->cboTipo->Value(), "1");
    EXPECT_EQ(w->cboTipo->Rows(), 3);
    EXPECT_TRUE(w->optTipo[0]->isChecked());

    fecha(w, QDate(2024, 1, 10));
    EXPECT_EQ(w->Periodo(), QDate(2023, 12, 1));
    EXPECT_EQ(w->txtDetalle->text(), "Mantenimiento Sistema de Seguros - diciembre/2023");
    EXPECT_EQ(w->txtDetalleK->text(), "Servicios en computación - diciembre/2023");
    const char* etiquetas[] = {"lblCanFacA", "lblCanFacB", "lblCanFacN", "lblCanFacCRuv", "lblCanFacCTob", "lblCanFacCFen",
                               "lblCanFacCYor", "lblCanFacADremo", "lblCanFacBDremo", "lblCanFacNDremo", "lblCanTotal"};
    QStringList cuentas;
    for (const char* e : etiquetas) cuentas << texto(w, e);
    // A of 10, B of 1, N of 10, C of 2, 3, 7, 8, A, B and N of 9, total
    EXPECT_EQ(cuentas, (QStringList{"1", "1", "0", "1", "0", "0", "1", "0", "0", "1", "5"}));
    fecha(w, QDate(2024, 2, 10));
    EXPECT_EQ(texto(w, "lblCanFacCTob"), "1");
    EXPECT_EQ(texto(w, "lblCanTotal"), "6");

    // No to the discounts' question: nothing happens
    dialogos.respuestas = {ui::vbNo};
    w->cmdFacturar_Click();
    EXPECT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_EQ(dialogos.mostrados[0].titulo, "DESCUENTOS");
    EXPECT_EQ(dialogos.mostrados[0].texto, "Fueron realizados los descuentos?");
    EXPECT_TRUE(w->cmdFacturar->isEnabled());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM FacturaAuto").toInt(), 0);
}

TEST_F(FactuAutoVentana, CorridaMuestraNumerosYAbreElResumen)
{
    familia(1, 9, 3);            // class B of company 9
    familia(2, 9, 1, true);      // proforma of company 9: credit note H
    familia(3, 1, 1);
    familia(4, 2);
    sql("INSERT INTO Ventas (FVen_Tipo, FVen_Nro, FVen_Empresa, FVen_PV, FVen_Fecha, FVen_CAE) VALUES ('H', 41, 9, 3, "
        + bd::Fecha(QDate(2024, 1, 1)) + ", '')");
    frmFactuAuto* w = abrir();
    fecha(w, QDate(2024, 10, 5));
    w->cboTipo->setValue("3");
    w->txtDetalle->setText("texto del usuario");
    bool resumen = false;
    ui::fijarGuionModal([&](ui::Formulario* f) { resumen = f->objectName() == "frmResumenFacturacion"; });
    dialogos.respuestas = {ui::vbYes, ui::vbYes, ui::vbOK};
    w->cmdFacturar_Click();
    EXPECT_TRUE(resumen);
    EXPECT_FALSE(w->cmdFacturar->isEnabled());
    EXPECT_EQ(w->txtDetalle->text(), "Mantenimiento Sistema de Seguros - septiembre/2024");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas WHERE FVen_Leyenda = 'texto del usuario'").toInt(), 0);
    EXPECT_EQ(texto(w, "lblFacNDremo"), "42");
    EXPECT_EQ(texto(w, "lblFacBDremo"), "1");   // Z of company 9
    EXPECT_EQ(texto(w, "lblFacB"), "");
    EXPECT_EQ(texto(w, "lblFacA"), "1");        // C of company 1
    EXPECT_EQ(texto(w, "lblFacCRuv"), "1");     // M of company 2
    EXPECT_EQ(w->prgCorrida->value(), 4);
    EXPECT_EQ(w->prgCorrida->maximum(), 4);
    EXPECT_TRUE(dialogos.ultimo().contains("Comprobantes emitidos: 4.")) << dialogos.ultimo().toStdString();
    EXPECT_TRUE(dialogos.ultimo().contains("pendientes de autorización"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas WHERE FVen_Tipo IN ('Z', 'H', 'C', 'M') AND FVen_Fecha = "
                    + bd::Fecha(QDate(2024, 10, 5))).toInt(), 4);
}

TEST_F(FactuAutoVentana, SinFamiliasAvisaYDejaFacturarHabilitado)
{
    frmFactuAuto* w = abrir();
    dialogos.respuestas = {ui::vbYes, ui::vbYes, ui::vbOK};
    w->cmdFacturar_Click();
    EXPECT_EQ(dialogos.ultimo(), "No hay Facturas");
    EXPECT_TRUE(w->cmdFacturar->isEnabled());
}

TEST_F(FactuAutoVentana, CorridaPendienteSeOfreceAlAbrirYSeContinua)
{
    familia(1, 1);
    familia(2, 1);
    familia(3, 1);
    sql("INSERT INTO FacturaAuto (FA_Fecha, FA_Periodo, FA_Tipo, FA_Filtro, FA_Detalle, FA_DetalleK, FA_Usuario, FA_Equipo, "
        "FA_Estado) VALUES (" + bd::Fecha(QDate(2024, 10, 5)) + ", " + bd::Fecha(QDate(2024, 9, 1))
        + ", 2, 0, 'Leyenda guardada', 'K guardada', 1, 'CAJA2', 'en curso')");
    dialogos.respuestas = {ui::vbYes, ui::vbOK};
    ui::fijarGuionModal([](ui::Formulario*) {});
    frmFactuAuto* w = abrir();
    EXPECT_TRUE(dialogos.mostrados.value(0).texto.contains("sin terminar")) << dialogos.mostrados.value(0).texto.toStdString();
    EXPECT_TRUE(dialogos.mostrados.value(0).texto.contains("CAJA2"));
    QCoreApplication::processEvents();   // the run starts once the window is shown
    EXPECT_EQ(w->fecFactura->date(), QDate(2024, 10, 5));
    EXPECT_EQ(w->cboTipo->Value(), "2");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas WHERE FVen_Tipo = 'B' AND FVen_Leyenda = 'Leyenda guardada'").toInt(), 3);
    EXPECT_EQ(valor("SELECT FA_Estado FROM FacturaAuto").toString(), "terminada");
}

TEST_F(FactuAutoVentana, CerrarDuranteLaCorridaPreguntaYSeDetieneTrasElComprobante)
{
    for (int i = 1; i <= 5; ++i) familia(i, 1);
    frmFactuAuto* w = abrir();
    QPointer<frmFactuAuto> vigilada(w);
    fecha(w, QDate(2024, 10, 5));
    // the close arrives while the first family is billed
    durante(w, [w] { w->Unload(); });
    dialogos.respuestas = {ui::vbYes, ui::vbYes, ui::vbYes, ui::vbOK};
    w->cmdFacturar_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialogos.mensajes().join("\n").contains("está en curso"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas").toInt(), 1);
    EXPECT_EQ(valor("SELECT FA_Estado FROM FacturaAuto").toString(), "interrumpida");
    EXPECT_TRUE(vigilada.isNull() || !vigilada->cargado());
}

TEST_F(FactuAutoVentana, AnclasSinFijarAnulanLaCorridaSinGrabarNada)
{
    familia(1, 1);
    sql("ALTER TABLE Anclas RENAME TO Anclas_fuera");
    frmFactuAuto* w = abrir();
    dialogos.respuestas = {ui::vbYes, ui::vbOK, ui::vbOK};
    w->cmdFacturar_Click();
    // the discounts' question (no discount month to ask about), the anchor call's own error, then the run's
    ASSERT_EQ(dialogos.mostrados.size(), 3) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(dialogos.ultimo(), "Error Seteando Anclas");
    EXPECT_EQ(dialogos.mostrados.last().titulo, "PROCESO ANULADO!!");
    EXPECT_EQ(dialogos.mostrados.last().estilo, ui::vbCritical);
    EXPECT_FALSE(w->cmdFacturar->isEnabled());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas").toInt(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM FacturaAuto").toInt(), 0);
    sql("ALTER TABLE Anclas_fuera RENAME TO Anclas");
}

TEST_F(FactuAutoVentana, CancelarDetieneTrasElComprobanteActual)
{
    for (int i = 1; i <= 4; ++i) familia(i, 1);
    frmFactuAuto* w = abrir();
    fecha(w, QDate(2024, 10, 5));
    durante(w, [w] { w->cmdCancelar->click(); });
    dialogos.respuestas = {ui::vbYes, ui::vbYes, ui::vbOK};
    w->cmdFacturar_Click();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas").toInt(), 1);
    EXPECT_EQ(valor("SELECT FA_Estado FROM FacturaAuto").toString(), "interrumpida");
    EXPECT_TRUE(dialogos.ultimo().contains("se detuvo")) << dialogos.ultimo().toStdString();
    EXPECT_FALSE(w->cmdCancelar->isEnabled());
    EXPECT_EQ(w->prgCorrida->value(), 1);
}

TEST_F(FactuAutoVentana, DescuentosDeOtroMesPreguntanAntesDeFacturar)
{
    familia(1, 1);
    frmFactuAuto* w = abrir();
    fecha(w, QDate(2024, 10, 5));   // bills September
    const auto registrar = [&](int ano, int mes) {
        sql("DELETE FROM DescuentosMes");
        sql("INSERT INTO DescuentosMes (DMes_Ano, DMes_Mes, DMes_Usuario, DMes_Cantidad) VALUES (" + QString::number(ano) + ", "
            + QString::number(mes) + ", 1, 0)");
    };
    // August's discounts: asked, naming both months, No by default; No bills nothing
    registrar(2024, 8);
    dialogos.respuestas = {ui::vbYes, ui::vbNo};
    w->cmdFacturar_Click();
    ASSERT_EQ(dialogos.mostrados.size(), 2);
    EXPECT_EQ(dialogos.mostrados[1].texto,
              QString::fromUtf8("Los descuentos registrados son de agosto/2024 y se factura septiembre/2024.\r\n¿Desea facturar de todos modos?"));
    EXPECT_EQ(dialogos.mostrados[1].estilo & ui::vbDefaultButton2, ui::vbDefaultButton2);
    EXPECT_TRUE(w->cmdFacturar->isEnabled());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas").toInt(), 0);

    // September's: no second question, the run goes on (its summary is a modal window)
    registrar(2024, 9);
    ui::fijarGuionModal([](ui::Formulario*) {});
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes, ui::vbOK};
    w->cmdFacturar_Click();
    EXPECT_EQ(dialogos.mostrados.value(0).texto, "Fueron realizados los descuentos?");
    EXPECT_FALSE(dialogos.mensajes().join("\n").contains("Los descuentos registrados"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas").toInt(), 1);
}

// An office that never generated discounts has no month to compare: no question, the run
// bills. Discount lines of no recorded month are asked about in those words.
TEST_F(FactuAutoVentana, SinDescuentosRegistradosNoPreguntaPorNingunMes)
{
    familia(1, 1);
    frmFactuAuto* w = abrir();
    fecha(w, QDate(2026, 12, 5));   // bills November
    ui::fijarGuionModal([](ui::Formulario*) {});
    dialogos.respuestas = {ui::vbYes, ui::vbOK};
    w->cmdFacturar_Click();
    EXPECT_EQ(dialogos.mostrados.value(0).texto, "Fueron realizados los descuentos?");
    EXPECT_FALSE(dialogos.mensajes().join("\n").contains("ningún")) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas").toInt(), 1);
    prueba::cerrarVentanas();
    ui::fijarTerminar([](int) {});

    familia(2, 1);
    linea(2, 20, "0");
    w = abrir();
    fecha(w, QDate(2026, 12, 5));
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes, ui::vbNo};
    w->cmdFacturar_Click();
    ASSERT_EQ(dialogos.mostrados.size(), 2);
    EXPECT_EQ(dialogos.mostrados[1].texto,
              QString::fromUtf8("Hay una línea de descuento sin mes registrado y se factura noviembre/2026.\r\n"
                                "¿Desea facturar de todos modos?"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas").toInt(), 1);
}

// A run that finds every family billed already for the period says so on its bar, not
// "Familia 0 de 1".
TEST_F(FactuAutoVentana, CorridaSinNadaPorFacturarLoDiceEnLaBarra)
{
    familia(1, 1);
    familia(2, 1);
    ui::fijarGuionModal([](ui::Formulario*) {});
    frmFactuAuto* w = abrir();
    fecha(w, QDate(2024, 10, 5));
    dialogos.respuestas = {ui::vbYes, ui::vbOK};
    w->cmdFacturar_Click();
    ASSERT_EQ(valor("SELECT COUNT(*) FROM Ventas").toInt(), 2);
    EXPECT_EQ(w->prgCorrida->text(), "Familia 2 de 2");
    prueba::cerrarVentanas();
    ui::fijarTerminar([](int) {});

    ui::fijarGuionModal([](ui::Formulario*) {});
    w = abrir();
    fecha(w, QDate(2024, 10, 5));
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes, ui::vbOK};
    w->cmdFacturar_Click();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas").toInt(), 2);
    EXPECT_TRUE(dialogos.ultimo().contains("Familias salteadas por estar ya facturadas en el período: 2.")) << dialogos.ultimo().toStdString();
    EXPECT_EQ(w->prgCorrida->text(), "Familias ya facturadas: 2 de 2");
}

// October's run (invoice date 05/11/2024) bills three families of company 1; 2102 was billed
// class A by mistake: the office voids its A 0003-00000002 before the CAE, makes the customer
// Consumidor Final and runs the billing again for the same date. The voided voucher bills
// nothing: 2102 gets X 0003-00000001, the other two are skipped, and the voided one's row stays.
TEST_F(FactuAutoVentana, FamiliaConElComprobanteAnuladoLaFacturaLaCorridaSiguiente)
{
    for (int cod : {2101, 2102, 2103}) familia(cod, 1, 1, false, "1500.00");
    const auto correr = [&] {
        ui::fijarGuionModal([](ui::Formulario*) {});
        ui::fijarTerminar([](int) {});
        frmFactuAuto* w = abrir();
        fecha(w, QDate(2024, 11, 5));
        dialogos.limpiar();
        dialogos.respuestas = {ui::vbYes, ui::vbYes, ui::vbOK};
        w->cmdFacturar_Click();
        QString fin;
        for (const QString& t : dialogos.mensajes())
            if (t.startsWith("Comprobantes emitidos")) fin = t;
        prueba::cerrarVentanas();
        return fin;
    };
    EXPECT_TRUE(correr().startsWith("Comprobantes emitidos: 3."));
    const int anulada = valor("SELECT FVen_Id FROM Ventas WHERE FVen_Cliente = 2102").toInt();
    EXPECT_EQ(valor("SELECT FVen_Tipo || ' ' || FVen_PV || '-' || FVen_Nro FROM Ventas WHERE FVen_Id = "
                    + QString::number(anulada)).toString(), "A 3-2");
    clsVentas v;
    ASSERT_TRUE(v.AnuloFactura(anulada));
    sql("UPDATE Clientes SET Cli_TipoIva = 3 WHERE Cli_Cod = 2102");

    const QString fin = correr();
    EXPECT_TRUE(fin.startsWith("Comprobantes emitidos: 1.\nFamilias salteadas por estar ya facturadas en el período: 2.\n"))
        << fin.toStdString();
    bd::RS rs = cn().consultar("SELECT FVen_Tipo, FVen_PV, FVen_Nro, FVen_BaseImponible, FVen_Iva, FVen_Total FROM Ventas "
                               "WHERE FVen_Cliente = 2102");
    ASSERT_TRUE(rs && rs->RecordCount() == 1);
    EXPECT_EQ(rs->campo("FVen_Tipo").texto(), "X");
    EXPECT_EQ(rs->campo("FVen_PV").entero(), 3);
    EXPECT_EQ(rs->campo("FVen_Nro").entero(), 1);
    EXPECT_EQ(rs->campo("FVen_BaseImponible").moneda(), m("1500.00"));
    EXPECT_EQ(rs->campo("FVen_Iva").moneda(), m("315.00"));
    EXPECT_EQ(rs->campo("FVen_Total").moneda(), m("1815.00"));
    // one voucher each that counts; the voided one's row kept beside the new one
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas WHERE FVen_Cliente IN (2101, 2103) AND FVen_Total = 1815").toInt(), 2);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM FacturaAutoFamilia WHERE FAF_Familia = 2102").toInt(), 2);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM FacturaAutoFamilia WHERE FVen_Id = " + QString::number(anulada)).toInt(), 1);

    // a third run bills nobody again
    EXPECT_TRUE(correr().startsWith("Comprobantes emitidos: 0.\nFamilias salteadas por estar ya facturadas en el período: 3."));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas").toInt(), 4);
}
