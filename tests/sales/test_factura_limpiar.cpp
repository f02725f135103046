// "Limpiar Formulario" and "Recargar Tablas" of the individual invoicing window: what each
// empties, what each keeps, and the lists read again from the tables; the next voucher after
// one is issued starts as the window opens, and one not issued stays as typed.
#include "common/factuprueba.h"
#include "common/ventanaprueba.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "sales/frmFactu.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>

namespace test_factura_limpiar {

class FacturaLimpiar : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        if (HasFatalFailure()) return;
        for (int e = 1; e <= 12; ++e)
            sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (" + QString::number(e) + ", 'Empresa "
                + QString::number(e) + "', '30-12345678-1')");
        sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (5, 'Juan'), (7, 'Luis')");
        sql("INSERT INTO Imputacion (Impu_Id, Impu_Desc) VALUES (12, 'Servicios')");
        sql("INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) VALUES "
            "(30, 'Abono mensual', 100, 10, 'Abono del mes', 1)");
        clsClientes k;
        k.Cod = 101;
        k.Nombre = "Cliente 101";
        k.FacNombre = "Razón 101";
        k.FacDomicilio = "Calle 1";
        k.FacLocalidad = "Villa María";
        k.FacCPA = "5900";
        k.FacProv = 3;
        k.CUIT = "20-11111111-2";
        k.TipoIva = 1;
        k.Empresa = 1;
        k.CondiPago = 2;
        k.Vendedor = 7;
        k.Imputacion = 12;
        ASSERT_TRUE(k.addCliente());
        sql("INSERT INTO Ventas (FVen_Empresa, FVen_PV, FVen_Tipo, FVen_Nro, FVen_Cliente, FVen_Total, FVen_Fecha) "
            "VALUES (1, 3, 'A', 41, 0, 0, " + bd::Fecha(QDate(2026, 1, 5)) + ")");
    }

    frmFactu* abrirFactu() { return prueba::requerir(dynamic_cast<frmFactu*>(abrir("frmFactu")), "frmFactu"); }
    // Types text into a cell through its editor and presses Enter.
    static void editar(frmFactu* w, int fila, const QString& col, const QString& texto)
    {
        if (!prueba::editarCeldaFactura(w, fila, col, texto)) throw std::runtime_error("la celda no tomó " + texto.toStdString());
    }
    static void linea(frmFactu* w, int fila, const QString& desc, const QString& precio, const QString& cant)
    {
        editar(w, fila, "Descripción", desc);
        editar(w, fila, "Cant", cant);
        editar(w, fila, "Precio", precio);
    }
    static QStringList codigos(ui::ComboLista* c)
    {
        QStringList l;
        for (int i = 0; i < c->Rows(); ++i) l << c->columna(i, 0);
        return l;
    }
    static QStringList etiquetasCliente(frmFactu* w)
    {
        QStringList l;
        for (QLabel* e : {w->lblCliente, w->lblFacNombre, w->lblFacDomicilio, w->lblFacLocalidad, w->lblFacCPA,
                          w->lblFacProvincia, w->lblCUIT, w->lblSitIVA, w->lblTasaIva})
            l << e->text();
        return l;
    }
};

TEST_F(FacturaLimpiar, LimpiarVaciaClienteNumeroYLineasYConservaElResto)
{
    frmFactu* w = abrirFactu();
    ASSERT_TRUE(prueba::clienteFactura(w, 101));
    w->cboTipo->setValue("2");   // a debit note: its associated voucher is asked for
    w->cboTipo_Click();
    w->cboTipo2->setValue("3");
    w->txtPV2->setText("3");
    w->txtNro2->setText("15");
    w->chkNegro->setChecked(true);
    w->chkNegro_Click();
    w->fecFactura->setDate(QDate(2026, 2, 1));
    linea(w, 0, "Servicio", "100", "2");
    ASSERT_EQ(w->FilasLineas(), 1);
    ASSERT_EQ(w->cboCondiPago->Value(), "2");
    ASSERT_EQ(w->cboVendedor->Value(), "7");
    ASSERT_EQ(w->cboImputacion->Value(), "12");
    ASSERT_FALSE(w->lblComprobante->text().isEmpty());
    ASSERT_FALSE(w->txtFactura->text().isEmpty());

    dialogos.limpiar();
    w->cmdLimpiar->click();
    EXPECT_TRUE(w->txtCliente->text().isEmpty());
    EXPECT_EQ(etiquetasCliente(w), QStringList(9, QString()));
    EXPECT_TRUE(w->lblComprobante->text().isEmpty());
    EXPECT_TRUE(w->txtFactura->text().isEmpty());
    EXPECT_TRUE(w->txtPV->text().isEmpty());
    EXPECT_EQ(w->FilasLineas(), 0);
    for (QLabel* t : {w->lblBaseImpo, w->lblIVA, w->lblTotFactura}) EXPECT_EQ(t->text(), "$ 0,00");
    // the smallest code of each table, not the customer's
    EXPECT_EQ(w->cboCondiPago->Value(), "1");
    EXPECT_EQ(w->cboVendedor->Value(), "5");
    EXPECT_EQ(w->cboImputacion->Value(), "10");
    // kept
    EXPECT_EQ(w->cboEmpresa->Value(), "1");
    EXPECT_EQ(w->cboTipo->Value(), "2");
    EXPECT_TRUE(w->chkNegro->isChecked());
    EXPECT_EQ(w->fecFactura->date(), QDate(2026, 2, 1));
    EXPECT_FALSE(w->Frame3->isHidden());
    EXPECT_EQ(w->cboTipo2->Value(), "3");
    EXPECT_EQ(w->txtPV2->text(), "3");
    EXPECT_EQ(w->txtNro2->text(), "15");
    EXPECT_TRUE(dialogos.mostrados.isEmpty());

    // the same customer again fills everything anew, and new lines add up from zero
    w->cboTipo->setValue("1");
    w->cboTipo_Click();
    ASSERT_TRUE(prueba::clienteFactura(w, 101));
    EXPECT_EQ(w->lblCliente->text(), "Cliente 101");
    EXPECT_EQ(w->cboVendedor->Value(), "7");
    EXPECT_EQ(w->lblComprobante->text(), "Tipo A");
    EXPECT_EQ(w->txtPV->text(), "3");
    EXPECT_EQ(w->txtFactura->text(), "42");
    linea(w, 0, "Otro", "10", "1");
    EXPECT_EQ(w->lblBaseImpo->text(), "$ 10,00");
    EXPECT_EQ(w->lblTotFactura->text(), "$ 12,10");
}

// The lists are read again: rows added or retired meanwhile show, and the voucher being typed
// stays. The company chosen is left out here: it does not yet survive the reload.
TEST_F(FacturaLimpiar, RecargarLeeLasTablasDeNuevoSinTocarLasLineas)
{
    sql("UPDATE Articulos SET Art_Activo = 0");   // no article to start with
    frmFactu* w = abrirFactu();
    EXPECT_EQ(w->cboArticulo->Rows(), 0);
    linea(w, 0, "Servicio", "100", "2");
    const QString total = w->lblTotFactura->text();

    sql("UPDATE Articulos SET Art_Activo = 1 WHERE Art_Cod = 30");
    sql("INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) VALUES "
        "(31, 'Soporte', 50, 0, 'Soporte', 1), (32, 'Viejo', 1, 0, 'Viejo', 0)");
    sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (3, 'Ana')");
    sql("INSERT INTO Imputacion (Impu_Id, Impu_Desc) VALUES (4, 'Otras')");
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (13, 'Empresa 13', '30-12345678-1')");
    dialogos.limpiar();
    w->cmdRecargar->click();
    EXPECT_EQ(codigos(w->cboArticulo), (QStringList{"30", "31"}));
    EXPECT_EQ(codigos(w->cboVendedor), (QStringList{"3", "5", "7"}));
    EXPECT_EQ(w->cboVendedor->Value(), "3");
    EXPECT_EQ(codigos(w->cboImputacion), (QStringList{"4", "10", "12"}));
    EXPECT_EQ(w->cboImputacion->Value(), "4");
    EXPECT_EQ(codigos(w->cboCondiPago), (QStringList{"1", "2"}));
    EXPECT_EQ(w->cboCondiPago->Value(), "1");
    EXPECT_EQ(w->cboEmpresa->Rows(), 13);
    EXPECT_EQ(w->cboTipo->Rows(), 3);
    EXPECT_EQ(w->cboTipo2->Rows(), 3);
    EXPECT_EQ(w->FilasLineas(), 1);
    EXPECT_EQ(w->grd1->celda(0, "Descripción"), "Servicio");
    EXPECT_EQ(w->lblTotFactura->text(), total);
    EXPECT_TRUE(dialogos.mostrados.isEmpty());

    // with a customer in the window: the customer, its voucher's class and number and the
    // lines stay as they were
    ASSERT_TRUE(prueba::clienteFactura(w, 101));
    const QStringList etiquetas = etiquetasCliente(w);
    const QString clase = w->lblComprobante->text(), pv = w->txtPV->text(), numero = w->txtFactura->text();
    const QString totalCliente = w->lblTotFactura->text();
    w->cmdRecargar->click();
    EXPECT_EQ(w->txtCliente->text(), "101");
    EXPECT_EQ(etiquetasCliente(w), etiquetas);
    EXPECT_EQ(etiquetas[0], "Cliente 101");
    EXPECT_EQ(w->lblComprobante->text(), clase);
    EXPECT_EQ(w->txtPV->text(), pv);
    EXPECT_EQ(w->txtFactura->text(), numero);
    EXPECT_EQ(w->FilasLineas(), 1);
    EXPECT_EQ(w->lblTotFactura->text(), totalCliente);
}

// Customers of company 6 (no authorisation asked) with class A vouchers, and customer 1520's
// invoice A 0001-00000007 that its credit note refers to.
class FacturaTrasNota : public FacturaLimpiar {
protected:
    void SetUp() override
    {
        FacturaLimpiar::SetUp();
        if (HasFatalFailure()) return;
        for (auto [cod, nombre] : {std::pair{1520, "Ferretería Los Andes SRL"}, {1733, "Estudio Pereyra & Asoc."}}) {
            clsClientes k;
            k.Cod = cod;
            k.Nombre = QString::fromUtf8(nombre);
            k.FacNombre = QString::fromUtf8(nombre);
            k.CUIT = "30-71234567-8";
            k.TipoIva = 1;
            k.Empresa = 6;
            k.CondiPago = 1;
            k.Vendedor = 5;
            k.Imputacion = 12;
            ASSERT_TRUE(k.addCliente());
        }
        sql("INSERT INTO Ventas (FVen_Empresa, FVen_PV, FVen_Tipo, FVen_Nro, FVen_Cliente, FVen_Total, FVen_Fecha) "
            "VALUES (6, 1, 'A', 7, 1520, 29876.35, " + bd::Fecha(QDate(2026, 1, 5)) + ")");
    }
    // Customer 1520's credit note for invoice 0001-00000007: 2 x 1.234,56 returned, dated two
    // days back, its voucher named in "Comprobante Asociado".
    frmFactu* notaTipeada()
    {
        frmFactu* w = abrirFactu();
        prueba::tipoFactura(w, 3);
        if (!prueba::clienteFactura(w, 1520)) throw std::runtime_error("el cliente 1520 no se tomó");
        w->fecFactura->setDate(reloj::hoy().addDays(-2));
        w->cboTipo2->setValue("1");
        w->txtPV2->setText("0001");
        w->txtNro2->setText("7");
        linea(w, 0, "Devolución abono", "1234,56", "2");
        return w;
    }
    // What the window shows of the voucher kind and the voucher it refers to.
    static QStringList comprobante(frmFactu* w)
    {
        return {w->cboTipo->Value(), w->Frame3->isHidden() ? "oculto" : "visible", w->cboTipo2->Value(), w->txtPV2->text(),
                w->txtNro2->text(), w->chkNegro->isChecked() ? "proforma" : "", w->fecFactura->date().toString("dd/MM/yyyy")};
    }
    int cuantas(const QString& tabla) { return valor("SELECT count(*) FROM " + tabla).toInt(); }
    void facturar(frmFactu* w, int respuesta = ui::vbYes)
    {
        dialogos.limpiar();
        dialogos.respuestas.push_back(respuesta);
        w->cmdFacturar->click();
    }
};

// A credit note stored: the window is back to an invoice with no voucher referred to (its date
// kept for the day's next voucher), and the next customer's voucher is an invoice of its own.
TEST_F(FacturaTrasNota, TrasGrabarUnaNotaElSiguienteEmpiezaComoAlAbrirse)
{
    frmFactu* w = notaTipeada();
    const QString fecha = reloj::hoy().addDays(-2).toString("dd/MM/yyyy");
    facturar(w);
    ASSERT_EQ(dialogos.ultimo(), "Comprobante ingresado") << dialogos.mensajes().join(" | ").toStdString();
    ASSERT_EQ(cuantas("Ventas WHERE FVen_Tipo = 'C' AND FVen_Cliente = 1520"), 1);
    EXPECT_EQ(comprobante(w), (QStringList{"1", "oculto", "1", "", "", "", fecha}));
    EXPECT_TRUE(w->txtCliente->text().isEmpty());
    EXPECT_EQ(w->FilasLineas(), 0);

    ASSERT_TRUE(prueba::clienteFactura(w, 1733));
    EXPECT_EQ(w->lblComprobante->text(), "Tipo A");
    linea(w, 0, "Abono mensual", "45000", "1");
    facturar(w);
    ASSERT_EQ(dialogos.ultimo(), "Comprobante ingresado") << dialogos.mensajes().join(" | ").toStdString();
    // 45.000,00 + 21 % = 54.450,00; the number after invoice 0001-00000007
    EXPECT_EQ(cuantas("Ventas WHERE FVen_Tipo = 'A' AND FVen_Cliente = 1733 AND FVen_Nro = 8 AND FVen_Total = 54450"), 1);
    EXPECT_EQ(cuantas("CompAsociados"), 1) << "only the credit note refers to a voucher";
}

// A note not stored stays as typed, kind and voucher referred to included: its question
// answered No, its voucher referred to not found. Volver drops it: the window opened again
// starts afresh.
TEST_F(FacturaTrasNota, UnaNotaNoGrabadaQuedaComoSeTipeo)
{
    struct Caso { const char* nombre; const char* nro2; int respuesta; const char* mensaje; };
    const Caso casos[] = {
        {"la pregunta respondida No", "7", ui::vbNo, "Se va a emitir una NOTA DE CREDITO"},
        {"el asociado no existe", "8", ui::vbYes, "No existe el comprobante asociado 1-8 (Factura)"},
    };
    const QString antes = reloj::hoy().addDays(-2).toString("dd/MM/yyyy");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        frmFactu* w = notaTipeada();
        w->txtNro2->setText(c.nro2);
        facturar(w, c.respuesta);
        EXPECT_TRUE(dialogos.ultimo().startsWith(QString::fromUtf8(c.mensaje))) << dialogos.ultimo().toStdString();
        EXPECT_EQ(cuantas("Ventas"), 2);
        EXPECT_EQ(comprobante(w), (QStringList{"3", "visible", "1", "0001", c.nro2, "", antes}));
        EXPECT_EQ(w->txtCliente->text(), "1520");
        EXPECT_EQ(w->FilasLineas(), 1);

        w->cmdVolver->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w = abrirFactu();
        EXPECT_EQ(comprobante(w), (QStringList{"1", "oculto", "1", "", "", "", reloj::hoy().toString("dd/MM/yyyy")}));
        w->cmdVolver->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace test_factura_limpiar
