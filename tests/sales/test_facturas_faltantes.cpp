// The missing-number filler through its controls: the last numbers read for the company and
// year shown, the gaps after the year's last number filled with voided placeholders (header
// and line together), dated from the company's own voucher below.
#include "common/corteconfirmar.h"
#include "common/ventanaprueba.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/dialogos.h"
#include "sales/clsVentas.h"
#include "sales/frmFacturaFaltante.h"
#include <QLabel>
#include <QListWidget>

namespace test_facturas_faltantes {

QStringList lista(QListWidget* l)
{
    QStringList r;
    for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
    return r;
}

} // namespace test_facturas_faltantes

class FacturasFaltantes : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        for (int e : {1, 2, 3, 4, 5})
            sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_NRE) VALUES (" + QString::number(e) + ", 'Empresa "
                + QString::number(e) + "', 0)");
    }

    void venta(int empresa, const QString& letra, int nro, const QDate& fecha, int pv = 1)
    {
        sql("INSERT INTO Ventas (FVen_Tipo, FVen_Nro, FVen_PV, FVen_Empresa, FVen_Fecha, FVen_Cliente, FVen_CondiPago, "
            "FVen_RazSocial, FVen_CUIT, FVen_SitIva, FVen_Imputacion, FVen_Vendedor, FVen_BaseImponible, FVen_TasaIva, "
            "FVen_Iva, FVen_Total, FVen_Automatica, FVen_Impresa, FVen_Leyenda, FVen_Saldo, FVen_CAE) VALUES ("
            + bd::Texto(letra) + ", " + QString::number(nro) + ", " + QString::number(pv) + ", " + QString::number(empresa)
            + ", " + bd::Fecha(fecha) + ", 10, 1, 'Diez', '20-1-3', 1, 1, 1, 100, 21, 21, 121, 0, 0, '', 0, '')");
    }

    frmFacturaFaltante* abrirFaltantes()
    {
        return prueba::requerir(dynamic_cast<frmFacturaFaltante*>(abrir("frmFacturaFaltante")), "frmFacturaFaltante");
    }

    void correr(frmFacturaFaltante* f, int empresa, const QString& ano)
    {
        f->txtAno->setText(ano);
        f->cboEmpresa->setValue(QString::number(empresa));
        f->cmdBuscar->click();
        dialogos.limpiar();
        f->cmdVerificar->click();
    }

    // The numbers of a company's letter, in order.
    QString numeros(int empresa, const QString& letra)
    {
        bd::RS rs = cn().consultar("SELECT FVen_Nro FROM Ventas WHERE FVen_Empresa = " + QString::number(empresa)
                                   + " AND FVen_Tipo = " + bd::Texto(letra) + " ORDER BY FVen_Nro");
        QStringList r;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) r << rs->campo(0).texto();
        return r.join(',');
    }
};

TEST_F(FacturasFaltantes, AbreConLaEmpresaUno)
{
    frmFacturaFaltante* f = abrirFaltantes();
    EXPECT_EQ(f->Caption(), "Facturas Faltantes");
    EXPECT_EQ(f->cboEmpresa->Value(), "1");
    EXPECT_EQ(f->cboEmpresa->Rows(), 5);
    EXPECT_TRUE(f->cmdVerificar->isEnabled());
    EXPECT_TRUE(f->lblUltFacA->text().isEmpty());
    EXPECT_EQ(f->txtAno->maxLength(), 4);
}

TEST_F(FacturasFaltantes, CompletaLosHuecosDesdeElUltimoNumeroDelAno)
{
    using test_facturas_faltantes::lista;
    const QDate y25(2025, 6, 1), y26(2026, 2, 1);
    // class A 1 to 10 but 4, 7 and 8; up to 5 in 2025, the rest in 2026
    for (int n : {1, 2, 3, 5}) venta(1, "A", n, y25.addDays(n));
    for (int n : {6, 9, 10}) venta(1, n == 9 ? "C" : "A", n, y26.addDays(n));
    // class B: 3 missing for company 1 although company 4 has it; 2 dated by company 1's 1 only
    venta(1, "X", 1, QDate(2025, 3, 1));
    venta(1, "Z", 4, QDate(2026, 1, 5), 2);
    venta(4, "X", 2, QDate(2025, 12, 1));
    venta(4, "X", 3, QDate(2025, 12, 2));

    frmFacturaFaltante* f = abrirFaltantes();
    correr(f, 1, "2025");
    EXPECT_EQ(f->lblUltFacA->text(), "10");
    EXPECT_EQ(f->lblUltFacB->text(), "4");
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Listo"});
    EXPECT_FALSE(f->cmdVerificar->isEnabled());
    // the list is emptied at each pass: class B's numbers only
    EXPECT_EQ(lista(f->List1), QStringList({"2", "3"}));

    // 4 lies below the year's last number and stays missing
    EXPECT_EQ(numeros(1, "A"), "1,2,3,5,6,7,8,10");
    EXPECT_EQ(numeros(1, "X"), "1,2,3");
    EXPECT_EQ(numeros(4, "X"), "2,3");
    // 7 takes 6's date, 8 the placeholder 7's; class B's from company 1's own 1
    auto fecha = [&](int empresa, const char* letra, int nro) {
        return valor(QString("SELECT FVen_Fecha FROM Ventas WHERE FVen_Empresa = %1 AND FVen_Tipo = '%2' AND FVen_Nro = %3")
                         .arg(empresa).arg(letra).arg(nro)).toDateTime().date();
    };
    EXPECT_EQ(fecha(1, "A", 7), y26.addDays(6));
    EXPECT_EQ(fecha(1, "A", 8), y26.addDays(6));
    EXPECT_EQ(fecha(1, "X", 2), QDate(2025, 3, 1));
    EXPECT_EQ(fecha(1, "X", 3), QDate(2025, 3, 1));

    // a placeholder is a voided voucher with its one line
    EXPECT_EQ(valor("SELECT FVen_PV || '|' || FVen_Cliente || '|' || FVen_Vendedor || '|' || FVen_CondiPago || '|' || "
                    "FVen_SitIva || '|' || FVen_Imputacion || '|' || FVen_RazSocial || '|' || FVen_CUIT || '|' || "
                    "FVen_Automatica || '|' || FVen_Impresa || '|' || FVen_Leyenda || '|' || FVen_CAE "
                    "FROM Ventas WHERE FVen_Empresa = 1 AND FVen_Tipo = 'A' AND FVen_Nro = 7").toString(),
              "0|0|0|1|1|1|||1|1|0|");
    EXPECT_EQ(valor("SELECT FVen_Total + FVen_Iva + FVen_BaseImponible + FVen_Saldo FROM Ventas WHERE FVen_Empresa = 1 "
                    "AND FVen_Tipo = 'A' AND FVen_Nro = 7").toDouble(), 0);
    EXPECT_EQ(valor("SELECT count(*) FROM Items i JOIN Ventas v ON v.FVen_Id = i.Item_Factura WHERE v.FVen_Leyenda = '0' "
                    "AND i.Item_Desc = 'Factura Anulada' AND i.Item_Cantidad = 1 AND i.Item_Cliente = 0 AND i.Item_Total = 0").toInt(),
              4);
    EXPECT_EQ(valor("SELECT count(*) FROM Items").toInt(), 4);

    // a second run finds nothing more to fill
    f->cmdBuscar->click();
    dialogos.limpiar();
    f->cmdVerificar->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Listo"});
    EXPECT_TRUE(lista(f->List1).isEmpty());
    EXPECT_EQ(valor("SELECT count(*) FROM Ventas").toInt(), 15);
}

TEST_F(FacturasFaltantes, VerificarReleeLaEmpresaYElAnoElegidos)
{
    using test_facturas_faltantes::lista;
    for (int n : {1, 9}) venta(2, "K", n, QDate(2025, 1, n));
    venta(3, "M", 1, QDate(2024, 1, 1));
    venta(3, "M", 3, QDate(2025, 1, 3));
    frmFacturaFaltante* f = abrirFaltantes();
    f->txtAno->setText("2025");
    f->cboEmpresa->setValue("2");
    f->cmdBuscar->click();
    EXPECT_EQ(f->lblUltFacC->text(), "9");
    // company 3 and 2024 chosen after Buscar: the run starts after company 3's last number of
    // 2024 (with 2025 it would start at 3) and ends at its own last number, not company 2's 9
    f->cboEmpresa->setValue("3");
    f->txtAno->setText("2024");
    dialogos.limpiar();
    f->cmdVerificar->click();
    EXPECT_EQ(f->lblUltFacC->text(), "3");
    EXPECT_EQ(lista(f->List1), QStringList{"2"});
    EXPECT_EQ(numeros(3, "K"), "2");
    EXPECT_EQ(numeros(2, "K"), "1,9");
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Listo"});
}

TEST_F(FacturasFaltantes, OtraEmpresaNoHaceNadaYUnAnoCeroNoBusca)
{
    venta(5, "A", 1, QDate(2025, 1, 1));
    venta(5, "A", 3, QDate(2025, 1, 3));
    frmFacturaFaltante* f = abrirFaltantes();
    // company 1 read first: company 5 leaves its labels as they are
    f->txtAno->setText("2025");
    f->cmdBuscar->click();
    EXPECT_EQ(f->lblUltFacA->text(), "0");
    correr(f, 5, "2025");
    EXPECT_EQ(f->lblUltFacA->text(), "0");
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Listo"});
    EXPECT_EQ(valor("SELECT count(*) FROM Ventas").toInt(), 2);

    f->cmdVerificar->setEnabled(false);
    for (const char* ano : {"", "0", "  "}) {
        dialogos.limpiar();
        f->txtAno->setText(ano);
        f->cmdBuscar->click();
        EXPECT_TRUE(dialogos.mostrados.isEmpty());
        EXPECT_FALSE(f->cmdVerificar->isEnabled());
    }
    // pasted text is refused with a message
    f->txtAno->setText("20a5");
    f->cmdBuscar->click();
    EXPECT_EQ(dialogos.ultimo(), QString::fromUtf8("El año debe ser un número"));
    EXPECT_FALSE(f->cmdVerificar->isEnabled());
}

TEST_F(FacturasFaltantes, SinNumeroDelAnoEmpiezaEnUnoYFechaConElSiguiente)
{
    using test_facturas_faltantes::lista;
    venta(2, "K", 3, QDate(2027, 4, 1));
    frmFacturaFaltante* f = abrirFaltantes();
    correr(f, 2, "2025");
    EXPECT_EQ(lista(f->List1), QStringList({"1", "2"}));
    EXPECT_EQ(numeros(2, "K"), "1,2,3");
    EXPECT_EQ(valor("SELECT FVen_Fecha FROM Ventas WHERE FVen_Nro = 1").toDateTime().date(), QDate(2027, 4, 1));
}

TEST_F(FacturasFaltantes, UnaConsultaDeInicioFallidaDetieneConMensaje)
{
    venta(2, "K", 1, QDate(2025, 1, 1));
    venta(2, "K", 3, QDate(2025, 1, 3));
    frmFacturaFaltante* f = abrirFaltantes();
    f->txtAno->setText("2025");
    f->cboEmpresa->setValue("2");
    f->cmdBuscar->click();
    // the table gone, every query fails: nothing is filled, the run says why
    sql("ALTER TABLE Ventas RENAME TO VentasAparte");
    dialogos.limpiar();
    f->cmdVerificar->click();
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    EXPECT_TRUE(dialogos.ultimo().startsWith(QString::fromUtf8("No se pudo leer la última factura"))) << dialogos.ultimo().toStdString();
    EXPECT_TRUE(f->List1->count() == 0);
    sql("ALTER TABLE VentasAparte RENAME TO Ventas");
    EXPECT_EQ(numeros(2, "K"), "1,3");
}

TEST_F(FacturasFaltantes, UnaFacturaQueNoSeGrabaDetieneSinListo)
{
    using test_facturas_faltantes::lista;
    venta(2, "K", 4, QDate(2027, 4, 1));
    // the database refuses the placeholder numbered 2, however the number is written
    if (prueba::usaPostgres()) {
        sql("CREATE FUNCTION prueba_sin2() RETURNS trigger AS $$ BEGIN "
            "IF NEW.FVen_Nro = 2 THEN RAISE EXCEPTION 'sin 2'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        sql("CREATE TRIGGER prueba_sin2 BEFORE INSERT OR UPDATE ON Ventas FOR EACH ROW EXECUTE FUNCTION prueba_sin2()");
    } else {
        sql("CREATE TRIGGER prueba_sin2 BEFORE INSERT ON Ventas WHEN NEW.FVen_Nro = 2 BEGIN SELECT RAISE(ABORT, 'sin 2'); END");
        sql("CREATE TRIGGER prueba_sin2b BEFORE UPDATE ON Ventas WHEN NEW.FVen_Nro = 2 BEGIN SELECT RAISE(ABORT, 'sin 2'); END");
    }
    frmFacturaFaltante* f = abrirFaltantes();
    correr(f, 2, "2025");
    ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_TRUE(dialogos.ultimo().startsWith(QString::fromUtf8("No se pudo completar la factura C 2: "))) << dialogos.ultimo().toStdString();
    EXPECT_TRUE(dialogos.ultimo().endsWith(QString::fromUtf8("se detiene la verificación"))) << dialogos.ultimo().toStdString();
    EXPECT_EQ(dialogos.mostrados[0].estilo, ui::vbExclamation);
    // 1 was filled; 2 failed and the run stopped before 3
    EXPECT_EQ(lista(f->List1), QStringList({"1", "2"}));
    EXPECT_EQ(numeros(2, "K"), "1,4");
    EXPECT_TRUE(f->cmdBuscar->isEnabled() && f->cmdVolver->isEnabled());
}

// Company 1's class A invoices 101 to 110 but 108, up to 107 in 2025: the year typed "25" is
// 2025, as a short date reads it, and only 108 is filled. A year no voucher can be dated before
// is refused in words and fills nothing (it would fill every number from 1).
TEST_F(FacturasFaltantes, AnoDeDosCifrasEsDeEsteSigloYNoInventaComprobantes)
{
    for (int n = 101; n <= 107; ++n) venta(1, "A", n, QDate(2025, 12, 1).addDays(n - 101), 3);
    for (int n : {109, 110}) venta(1, "A", n, QDate(2026, 1, n - 100), 3);
    frmFacturaFaltante* f = abrirFaltantes();
    for (const char* ano : {"025", "0025", "1899"}) {
        SCOPED_TRACE(ano);
        correr(f, 1, ano);
        ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_EQ(dialogos.ultimo(), QString::fromUtf8("El año %1 no es válido: escríbalo con dos o cuatro cifras (25 o 2025), "
                                                       "desde 1900").arg(ano));
        EXPECT_EQ(valor("SELECT count(*) FROM Ventas").toInt(), 9);
    }
    correr(f, 1, "25");
    EXPECT_EQ(f->lblUltFacA->text(), "110");
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Listo"});
    EXPECT_EQ(numeros(1, "A"), "101,102,103,104,105,106,107,108,109,110");
    EXPECT_EQ(valor("SELECT count(*) FROM Ventas").toInt(), 10);
    EXPECT_EQ(valor("SELECT count(*) FROM Items WHERE Item_Desc = 'Factura Anulada'").toInt(), 1);
    EXPECT_EQ(valor("SELECT FVen_Fecha FROM Ventas WHERE FVen_Nro = 108").toDateTime().date(), QDate(2025, 12, 7));
}

// The commit of the placeholder C 5 meets its connection cut and the server then out of reach:
// the run stops there, unable to tell whether C 5 was stored. Run again once the server is back,
// C 5 is found stored (or, never arrived, filled then) and C 6 is filled in its own right: never
// taken for the C 5 in doubt, so never listed while still missing.
TEST_F(FacturasFaltantes, UnaRespuestaPerdidaNoDaPorCompletaLaSiguiente)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
    using test_facturas_faltantes::lista;
    prueba::CorteAlConfirmar corte;
    ASSERT_TRUE(corte.corta());
    frmFacturaFaltante* f = abrirFaltantes();
    struct Caso { const char* nombre; bool llega; const char* listados; };
    for (const Caso c : {Caso{"C 5 grabada", true, "6"}, Caso{"C 5 no llegó", false, "5,6"}}) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM Items");
        sql("DELETE FROM Ventas");
        for (int n = 1; n <= 4; ++n) venta(2, "K", n, QDate(2025, 11, n));
        venta(2, "K", 7, QDate(2026, 1, 7));
        f->txtAno->setText("2025");
        f->cboEmpresa->setValue("2");
        f->cmdBuscar->click();
        dialogos.limpiar();
        ASSERT_TRUE(corte.cortar(c.llega, true));
        f->cmdVerificar->click();
        EXPECT_TRUE(corte.cortado());
        ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_TRUE(dialogos.ultimo().startsWith("No se pudo completar la factura C 5: ")) << dialogos.ultimo().toStdString();
        EXPECT_TRUE(dialogos.ultimo().contains(QString::fromUtf8("no se pudo saber si quedó grabado"))) << dialogos.ultimo().toStdString();
        EXPECT_EQ(numeros(2, "K"), c.llega ? "1,2,3,4,5,7" : "1,2,3,4,7");

        ASSERT_TRUE(corte.volver());
        correr(f, 2, "2025");
        EXPECT_EQ(dialogos.mensajes(), QStringList{"Listo"});
        EXPECT_EQ(lista(f->List1).join(','), c.listados);
        EXPECT_EQ(numeros(2, "K"), "1,2,3,4,5,6,7");
        EXPECT_EQ(valor("SELECT count(*) FROM Items i JOIN Ventas v ON v.FVen_Id = i.Item_Factura WHERE v.FVen_Nro IN (5, 6) "
                        "AND i.Item_Desc = 'Factura Anulada'").toInt(), 2);
    }
}
