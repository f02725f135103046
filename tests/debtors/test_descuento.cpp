#include "debtors/RegistroDescuentos.h"
#include "debtors/frmDescuento.h"
#include "deudores_prueba.h"
#include "common/cajasinbloqueo.h"
#include "common/corteconfirmar.h"
#include "common/escrituraretenida.h"
#include "platform/ui/grilla.h"
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

class Descuentos : public DeudoresPrueba {
protected:
    void SetUp() override
    {
        DeudoresPrueba::SetUp();
        if (HasFatalFailure()) return;
        IdUsuario = 3;
        const QDate m(2026, 3, 1);
        // family 1: two early payments, balance 5.00 at the 15th
        cliente(1, "Familia uno"); prefa(1, 1);
        venta(1, m, "A", 1, "100");
        pago(1, m.addDays(4), "50", 1, "A", 2, m.addDays(4));
        pago(1, m.addDays(9), "45", 1, "A", 5, m.addDays(9));
        // family 2: card payment on the 28th, balance at the end of the month before the invoice
        cliente(2, "Familia dos"); prefa(2, 2);
        venta(2, m, "A", 2, "100");
        pago(2, m.addDays(27), "100", 1, "A", 3, m.addDays(27));
        // family 3: a transfer on the 16th is late
        cliente(3, "Familia tres"); prefa(3, 3);
        pago(3, m.addDays(15), "10", 1, "A", 2, m.addDays(15));
        // family 4: a cash pending receipt of the 10th
        cliente(4, "Familia cuatro"); prefa(4, 4);
        pendiente(4, m.addDays(9), "20", 1, 0);
        // family 5: 5.01 owed
        cliente(5, "Familia cinco"); prefa(5, 5);
        venta(5, m, "A", 3, "100");
        pago(5, m.addDays(2), "94.99", 1, "A", 4, m.addDays(2));
        // not a billing family
        cliente(6, "Sin abono");
        pago(6, m.addDays(2), "10", 1, "A", 2, m.addDays(2));
    }
    frmDescuento* abrirDescuento()
    {
        auto* w = prueba::requerir(dynamic_cast<frmDescuento*>(abrir("frmDescuento")), "frmDescuento");
        w->cboMes->setValue("3");
        w->txtAno->setText("2026");
        w->fecFactura->setDate(QDate(2026, 4, 2));
        return w;
    }
    QStringList lineas()
    {
        QStringList l;
        bd::RS rs = cn().consultar("SELECT Pre_Familia, Pre_Cliente, Pre_Cuantos, Pre_Alta, Pre_Cobrada, Pre_Precio "
                                   "FROM Prefacturas WHERE Pre_Articulo = 20 ORDER BY Pre_Familia");
        for (; rs && !rs->Eof(); rs->MoveNext())
            l << QString("%1/%2/%3/%4/%5/%6").arg(rs->campo(0).entero()).arg(rs->campo(1).entero()).arg(rs->campo(2).entero())
                     .arg(rs->campo(3).entero()).arg(rs->campo(4).entero()).arg(rs->campo(5).moneda().formato());
        return l;
    }
    QStringList filas(frmDescuento* w)
    {
        QStringList l;
        for (int f = 0; f < w->grd1->Rows(); ++f)
            l << w->grd1->celda(f, "Cod") + " " + w->grd1->celda(f, "Tipo") + " " + w->grd1->celda(f, "Saldo") + " "
                     + w->grd1->celda(f, "Aplica");
        return l;
    }
};

TEST_F(Descuentos, AnalizarMarcaHastaCincoPesosYNoBorraNada)
{
    prefa(9, 9, 20);   // a discount line written earlier
    frmDescuento* w = abrirDescuento();
    EXPECT_FALSE(w->cmdGenerar->isEnabled());
    w->cmdAnalizar->click();
    EXPECT_EQ(filas(w), (QStringList{"4 P.Pend. $ 0,00 1", "1 CBU $ 5,00 1", "2 Tarjeta $ 0,00 1",
                                     QString::fromUtf8("5 Depósito en Cta. $ 5,01 0"), "1 PES (Banelco) $ 5,00 1"}));
    EXPECT_EQ(w->grd1->Caption(), "5 Pagos");
    EXPECT_EQ(w->lblConDescuento->text(), "4");
    EXPECT_TRUE(w->cmdGenerar->isEnabled());
    EXPECT_EQ(lineas(), QStringList{"9/9/1/0/0/0,00"});
    // another order analyses again and still deletes nothing
    w->optOrden[1]->click();
    EXPECT_EQ(w->grd1->celda(0, "Cod"), "1");
    EXPECT_EQ(lineas(), QStringList{"9/9/1/0/0/0,00"});
    // the card balance date follows the invoice date: at May 31 family 2 still owes nothing new
    EXPECT_EQ(frmDescuento::FechaTarjeta(QDate(2026, 6, 10)), QDate(2026, 5, 31));
    EXPECT_EQ(frmDescuento::FechaTarjeta(QDate(2026, 1, 10)), QDate(2025, 12, 31));

    for (const char* ano : {"", "20a6", " "}) {
        w->txtAno->setText(ano);
        dialogos.limpiar();
        w->cmdAnalizar->click();
        EXPECT_EQ(dialogos.ultimo(), QString::fromUtf8("Año inválido")) << ano;
    }
}

TEST_F(Descuentos, GenerarEscribeUnaLineaPorFamiliaYRegistraElMes)
{
    prefa(9, 9, 20);
    frmDescuento* w = abrirDescuento();
    w->cmdAnalizar->click();
    w->cmdGenerar->click();
    EXPECT_EQ(dialogos.ultimo(), "Se generaron 3 Descuentos");
    EXPECT_EQ(lineas(), (QStringList{"1/1/1/0/0/0,00", "2/2/1/0/0/0,00", "4/4/1/0/0/0,00"}));
    descuentos::UltimoMes u = descuentos::UltimoMesDescuento();
    ASSERT_TRUE(u.ok && u.hay);
    // an April invoice date bills March, and its discounts with it
    EXPECT_EQ(u.Ano * 100 + u.Mes, 202603);
    EXPECT_EQ(valor("SELECT DMes_Cantidad FROM DescuentosMes").toInt(), 3);
    EXPECT_EQ(valor("SELECT DMes_Usuario FROM DescuentosMes").toInt(), 3);

    // the month again: asked, No by default keeps everything
    w->grd1->setCelda(0, "Aplica", "0");   // family 4
    dialogos.limpiar();
    w->cmdGenerar->click();
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_TRUE(dialogos.ultimo().startsWith("Los descuentos de Marzo 2026 ya fueron generados el ")) << dialogos.ultimo().toStdString();
    EXPECT_EQ(dialogos.mostrados.last().estilo & ui::vbDefaultButton2, ui::vbDefaultButton2);
    EXPECT_EQ(lineas().size(), 3);
    // Yes replaces them
    dialogos.respuestas.push_back(ui::vbYes);
    w->cmdGenerar->click();
    EXPECT_EQ(lineas(), (QStringList{"1/1/1/0/0/0,00", "2/2/1/0/0/0,00"}));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM DescuentosMes").toInt(), 1);

    // erasing clears the lines and the month
    w->cmdBorrar->click();
    EXPECT_EQ(dialogos.ultimo(), "Descuentos Borrados!");
    EXPECT_TRUE(lineas().isEmpty());
    u = descuentos::UltimoMesDescuento();
    EXPECT_TRUE(u.ok);
    EXPECT_FALSE(u.hay);
}

TEST_F(Descuentos, UnMesFacturadoOUnaFallaDejanLasLineasAnteriores)
{
    prefa(9, 9, 20);
    frmDescuento* w = abrirDescuento();
    w->cmdAnalizar->click();

    // the billing run of March (invoice date April 3) has started
    sql("INSERT INTO FacturaAuto (FA_Id, FA_Fecha, FA_Periodo, FA_Tipo, FA_Estado) VALUES (1, "
        + f(QDate(2026, 4, 3)) + ", " + f(QDate(2026, 3, 1)) + ", 1, 'en curso')");
    dialogos.limpiar();
    w->cmdGenerar->click();
    EXPECT_TRUE(dialogos.ultimo().contains("03/04/2026")) << dialogos.ultimo().toStdString();
    EXPECT_EQ(lineas(), QStringList{"9/9/1/0/0/0,00"});

    // another month is not refused; a step that fails undoes every line
    pago(1, QDate(2026, 4, 5), "5", 1, "A", 2, QDate(2026, 4, 5));
    w->cboMes->setValue("4");
    w->cmdAnalizar->click();
    sql("ALTER TABLE DescuentosMes DROP COLUMN DMes_Cantidad");
    dialogos.limpiar();
    w->cmdGenerar->click();
    EXPECT_TRUE(dialogos.ultimo().contains("Los descuentos anteriores quedan como estaban.")) << dialogos.ultimo().toStdString();
    EXPECT_EQ(lineas(), QStringList{"9/9/1/0/0/0,00"});
    sql("ALTER TABLE DescuentosMes ADD COLUMN DMes_Cantidad INTEGER");
    // a register that cannot be read is told apart from an empty one
    sql("ALTER TABLE DescuentosMes RENAME TO DescuentosMesAparte");
    EXPECT_FALSE(descuentos::UltimoMesDescuento().ok);
    sql("ALTER TABLE DescuentosMesAparte RENAME TO DescuentosMes");
    w->cmdGenerar->click();
    EXPECT_EQ(lineas(), QStringList{"1/1/1/0/0/0,00"});
    EXPECT_EQ(descuentos::UltimoMesDescuento().Mes, 4);   // the analysed month
}

// A month whose billing run has started is refused with the discounts' transaction ended, so
// that while the box is up another workstation takes the discounts' turn and writes their lines
// at once; "Borrar" alike.
TEST_F(Descuentos, LaNegativaSeDiceSinRetenerLosDescuentos)
{
    prefa(9, 9, 20);
    frmDescuento* w = abrirDescuento();
    w->cmdAnalizar->click();
    ASSERT_TRUE(w->cmdGenerar->isEnabled());
    w->cmdGenerar->click();
    ASSERT_EQ(lineas().size(), 3);
    sql("INSERT INTO FacturaAuto (FA_Id, FA_Fecha, FA_Periodo, FA_Tipo, FA_Estado) VALUES (1, "
        + f(QDate(2026, 4, 3)) + ", " + f(QDate(2026, 3, 1)) + ", 1, 'en curso')");
    QStringList otro{"UPDATE Prefacturas SET Pre_Cuantos = 2 WHERE Pre_Articulo = 20"};
    if (prueba::usaPostgres()) otro.prepend("SELECT pg_advisory_xact_lock(11007, 0)");
    for (QPushButton* b : {w->cmdGenerar, w->cmdBorrar}) {
        SCOPED_TRACE(b->objectName().toStdString());
        prueba::CajasConOtroPuesto cajas(otro);
        cajas.respuestas = {ui::vbYes};   // replace the month generated before
        b->click();
        ASSERT_FALSE(cajas.mensajes().isEmpty());
        EXPECT_TRUE(cajas.ultimo().contains("03/04/2026")) << cajas.ultimo().toStdString();
        EXPECT_EQ(cajas.otroPuesto.last(), QString()) << "the box held the discounts' lock";
        EXPECT_EQ(lineas().size(), 3);
    }
}

TEST_F(Descuentos, UnSaldoQueNoSeLeeDetieneElAnalisis)
{
    frmDescuento* w = abrirDescuento();
    sql("ALTER TABLE Ventas RENAME TO VentasAparte");
    w->cmdAnalizar->click();
    EXPECT_TRUE(dialogos.ultimo().startsWith("No se pudo leer el saldo del cliente ")) << dialogos.ultimo().toStdString();
    EXPECT_FALSE(w->cmdGenerar->isEnabled());
    EXPECT_EQ(w->lblConDescuento->text(), "0");
    ASSERT_EQ(w->grd1->Rows(), 5);   // the five billing families, none marked
    for (int f = 0; f < w->grd1->Rows(); ++f) EXPECT_EQ(w->grd1->celda(f, "Aplica"), "0");
    sql("ALTER TABLE VentasAparte RENAME TO Ventas");
}

// The register keeps the analysed month, whatever the invoice date; marks of earlier inputs are
// never generated; "Borrar" forgets a month only with its lines, and never a billed one.
TEST_F(Descuentos, ElMesAnalizadoSeRegistraYSeOlvidaSoloConSusLineas)
{
    sql("INSERT INTO DescuentosMes (DMes_Ano, DMes_Mes, DMes_Usuario, DMes_Cantidad) VALUES (2026, 2, 1, 7)");
    frmDescuento* w = abrirDescuento();
    w->fecFactura->setDate(QDate(2026, 6, 10));
    w->cmdAnalizar->click();
    ASSERT_EQ(w->lblConDescuento->text(), "4");
    // a new input clears the marks: nothing to generate until analysed again
    w->txtAno->setText("2025");
    for (int f = 0; f < w->grd1->Rows(); ++f) EXPECT_EQ(w->grd1->celda(f, "Aplica"), "0") << f;
    EXPECT_EQ(w->lblConDescuento->text(), "0");
    EXPECT_FALSE(w->cmdGenerar->isEnabled());
    dialogos.limpiar();
    w->cmdGenerar_Click();
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
    EXPECT_TRUE(lineas().isEmpty());

    w->txtAno->setText("2026");
    w->cmdAnalizar->click();
    w->cmdGenerar->click();
    EXPECT_EQ(dialogos.ultimo(), "Se generaron 3 Descuentos");
    descuentos::UltimoMes u = descuentos::UltimoMesDescuento();
    EXPECT_EQ(u.Ano * 100 + u.Mes, 202603);   // March analysed, though June's invoice date bills May

    w->cmdBorrar->click();
    EXPECT_EQ(dialogos.ultimo(), "Descuentos Borrados!");
    EXPECT_TRUE(lineas().isEmpty());
    u = descuentos::UltimoMesDescuento();
    EXPECT_EQ(u.Ano * 100 + u.Mes, 202602);
    // no lines left: February's record stays
    w->cmdBorrar->click();
    u = descuentos::UltimoMesDescuento();
    EXPECT_EQ(u.Ano * 100 + u.Mes, 202602);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM DescuentosMes").toInt(), 1);

    // once March is billed its lines and its record stay
    w->cmdGenerar->click();
    ASSERT_EQ(lineas().size(), 3);
    sql("INSERT INTO FacturaAuto (FA_Id, FA_Fecha, FA_Periodo, FA_Tipo, FA_Estado) VALUES (1, "
        + f(QDate(2026, 4, 3)) + ", " + f(QDate(2026, 3, 1)) + ", 1, 'en curso')");
    dialogos.limpiar();
    w->cmdBorrar->click();
    EXPECT_TRUE(dialogos.ultimo().contains("no se pueden borrar sus descuentos")) << dialogos.ultimo().toStdString();
    EXPECT_EQ(lineas().size(), 3);
    u = descuentos::UltimoMesDescuento();
    EXPECT_EQ(u.Ano * 100 + u.Mes, 202603);
}

// Another workstation generates the same month (stored already, or still being written) while
// this one has it analysed: "Generar Descuentos" asks whether to replace them as for any month
// generated before; No, the default, keeps the other's lines and record, and Yes replaces them.
TEST_F(Descuentos, GenerarMientrasOtroPuestoGeneraElMes)
{
    struct Caso {
        const char* nombre;
        bool retenida;
        int respuesta;   // to "¿Desea reemplazarlos?"
        QStringList lineas;
        int usuario;     // of the month's record
    };
    const Caso casos[] = {
        {"grabado, No", false, ui::vbNo, {"5/5/1/0/0/0,00"}, 7},
        {"grabándose, No", true, ui::vbNo, {"5/5/1/0/0/0,00"}, 7},
        {"grabándose, Sí", true, ui::vbYes, {"1/1/1/0/0/0,00", "2/2/1/0/0/0,00", "4/4/1/0/0/0,00"}, 3},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM Prefacturas WHERE Pre_Articulo = 20");
        sql("DELETE FROM DescuentosMes");
        frmDescuento* w = abrirDescuento();
        w->cmdAnalizar->click();
        ASSERT_TRUE(w->cmdGenerar->isEnabled());
        // the other's run: one line, for family 5, and the month recorded by user 7
        const auto generarOtro = [](bd::Conexion& cn) {
            return descuentos::TomarTurno(cn)
                && cn.ejecutar("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos, Pre_Alta, "
                               "Pre_Cobrada, Pre_Precio) VALUES (5, 5, 20, 1, 0, 0, 0)")
                && descuentos::RegistrarMes(cn, 2026, 3, 7, 1);
        };
        std::unique_ptr<prueba::EscrituraRetenida> otro;
        if (c.retenida) {
            otro = std::make_unique<prueba::EscrituraRetenida>(generarOtro);
            ASSERT_TRUE(otro->escrita()) << otro->error().toStdString();
        } else {
            ASSERT_TRUE(generarOtro(cn()));
        }
        dialogos.limpiar();
        dialogos.respuestas = {c.respuesta};
        w->cmdGenerar->click();
        if (otro) EXPECT_TRUE(otro->terminar()) << "la generación no esperó al otro puesto";
        ASSERT_FALSE(dialogos.mostrados.isEmpty());
        EXPECT_TRUE(dialogos.mostrados.first().texto.startsWith("Los descuentos de Marzo 2026 ya fueron generados el "))
            << dialogos.mostrados.first().texto.toStdString();
        EXPECT_EQ(dialogos.mostrados.first().estilo & ui::vbDefaultButton2, ui::vbDefaultButton2);
        EXPECT_EQ(dialogos.mostrados.size(), c.respuesta == ui::vbYes ? 2 : 1);
        EXPECT_EQ(lineas(), c.lineas);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM DescuentosMes").toInt(), 1);
        EXPECT_EQ(valor("SELECT DMes_Usuario FROM DescuentosMes").toInt(), c.usuario);
        prueba::cerrarVentanas();
        IdUsuario = 3;
    }
}

// PostgreSQL, the COMMIT of "Generar Descuentos" and of "Borrar Descuentos" cut: after the server
// stored it, the month's new record (the generation) or no line left (the delete) tells so and
// the run ends as stored; cut before it reached the server, one box says nothing was stored and
// the lines stay; stored with the server then out of reach, one box says it is not known and
// what to do. Never "Los descuentos anteriores quedan como estaban" for lines stored.
TEST_F(Descuentos, ConLaRespuestaPerdidaDiceLoQueSeSabe)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
    const QString sinSaber = QString::fromUtf8("Se perdió la conexión con la base de datos al grabar y no se pudo saber si "
                                               "quedó grabado: verifíquelo antes de grabar otra vez.\n");
    const QString noLlego = QString::fromUtf8("No se pudo llegar a la base de datos: no se grabó nada.\n");
    const QStringList tres{"1/1/1/0/0/0,00", "2/2/1/0/0/0,00", "4/4/1/0/0/0,00"};
    const QStringList dos{"1/1/1/0/0/0,00", "2/2/1/0/0/0,00"};
    prefa(9, 9, 20);
    prueba::CorteAlConfirmar corte;
    ASSERT_TRUE(corte.corta());
    frmDescuento* w = abrirDescuento();
    w->cmdAnalizar->click();
    ASSERT_TRUE(w->cmdGenerar->isEnabled());
    struct Caso {
        const char* nombre;
        bool generar;   // else "Borrar Descuentos"
        bool familia4;  // family 4's payment still applies
        bool llega, caer;
        QString dicho;
        QStringList lineas;
    };
    const Caso casos[] = {
        {"generar, respuesta perdida", true, true, true, false, "Se generaron 3 Descuentos", tres},
        {"generar otra vez, cortado antes", true, false, false, false, noLlego, tres},
        {"generar otra vez, base caída", true, false, true, true,
         sinSaber + QString::fromUtf8("Pulse otra vez \"Generar Descuentos\": si quedaron generados, se le preguntará si "
                                      "desea reemplazarlos.\n"),
         dos},
        {"borrar, cortado antes", false, false, false, false, noLlego, dos},
        {"borrar, base caída", false, false, true, true,
         sinSaber + QString::fromUtf8("Pulse otra vez \"Borrar Descuentos\": borrar lo ya borrado no cambia nada.\n"), {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        w->grd1->setCelda(0, "Aplica", c.familia4 ? "1" : "0");   // family 4
        dialogos.limpiar();
        dialogos.respuestas = {ui::vbYes};   // replace the month generated before
        ASSERT_TRUE(corte.cortar(c.llega, c.caer));
        prueba::Clic(c.generar ? w->cmdGenerar : w->cmdBorrar);
        EXPECT_TRUE(corte.cortado());
        ASSERT_TRUE(corte.volver());
        const QStringList m = dialogos.mensajes();
        ASSERT_FALSE(m.isEmpty());
        EXPECT_TRUE(m.last().startsWith(c.dicho)) << m.join(" | ").toStdString();
        EXPECT_EQ(lineas(), c.lineas);
    }
    // the delete whose answer is lost after the server stored it is told done
    prefa(9, 9, 20);
    dialogos.limpiar();
    ASSERT_TRUE(corte.cortar(true));
    prueba::Clic(w->cmdBorrar);
    EXPECT_TRUE(corte.cortado());
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Descuentos Borrados!"});
    EXPECT_TRUE(lineas().isEmpty());
}
