// The panel's voucher repairs: credit notes renumbered from 3 in key order, barcode texts
// rebuilt through the database (characters 192 to 241 kept), vouchers with nothing to pay left
// with their codes, each run asked first and converging on a second run.
#include "common/corteconfirmar.h"
#include "common/ventanaprueba.h"
#include "platform/config.h"
#include "shell/CodigosPago.h"
#include "tools/frmControles.h"
#include <QLineEdit>

// Fixture for the voucher repairs. SetUp seeds customer 10, the owner that venta gives its rows by
// default, and the prefix 123 that opens the payment codes. The tests insert vouchers, call the
// panel's click handlers directly and read the columns back with col.
class ReparacionesPrueba : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        IdUsuario = 1;
        config::escribir("ParametrosEmpresa/PrefijoBanelco", "123");
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre) VALUES (10, 'Diez')");
    }
    // Inserts the row with plain SQL, so a test can give it any type, number or date. The three
    // code columns start as 'viejo': a row that still reads 'viejo' after a run was not touched.
    // The default caeVto of 01/01/1900 stands for no CAE. The id stays 0 if the insert fails.
    qint64 venta(const char* tipo, int nro, const QDate& f, int emp, int pv, const char* total = "100",
                 const QDate& caeVto = QDate(1900, 1, 1), int cliente = 10, const QString& rapip = "")
    {
        qint64 id = 0;
        EXPECT_TRUE(cn().insertar(
            "INSERT INTO Ventas (FVen_Tipo, FVen_Nro, FVen_Fecha, FVen_Empresa, FVen_PV, FVen_Total, FVen_CAEVto, "
            "FVen_Cliente, FVen_RapiP, FVen_RapiPNW, FVen_BanelcoCB, FVen_BanelcoNW) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'viejo', 'viejo', 'viejo')",
            {bd::pTexto("t", 0, tipo), bd::pEntero("n", nro), bd::pFecha("f", QDateTime(f, QTime(0, 0))), bd::pEntero("e", emp),
             bd::pEntero("p", pv), bd::pMoneda("m", Moneda::desdeTexto(total)), bd::pFecha("v", QDateTime(caeVto, QTime(0, 0))),
             bd::pEntero("c", cliente), bd::pTexto("r", 0, rapip)},
            "FVen_Id", &id));
        return id;
    }
    // The column name is spliced into the statement because an identifier cannot be bound as a
    // parameter; pass only literal names.
    QString col(qint64 id, const char* c)
    {
        return valor(QString("SELECT %1 FROM Ventas WHERE FVen_Id = %2").arg(c).arg(id)).toString();
    }
    frmControles* panel() { return static_cast<frmControles*>(abrir("frmControles")); }
};

TEST_F(ReparacionesPrueba, NotasDeCreditoDesdeTresDosVeces)
{
    const QDate d(2019, 8, 1);
    const qint64 a = venta("C", 50, d, 9, 2), b = venta("c", 4, d, 9, 2), c = venta("C", 77, d, 9, 2);
    // This note and the next three each miss one condition: a CAE date, point of sale 1, company
    // 8, and customer 999, who is not inserted here. All four must keep their numbers.
    const qint64 conCae = venta("C", 60, d, 9, 2, "100", QDate(2019, 8, 11));
    const qint64 pv1 = venta("C", 61, d, 9, 1), otra = venta("C", 62, d, 8, 2), sinCliente = venta("C", 63, d, 9, 2, "100", QDate(1900, 1, 1), 999);
    frmControles* f = panel();
    dialogos.respuestas = {ui::vbNo};
    f->cmdDupli_Click();
    EXPECT_EQ(col(a, "FVen_Nro"), "50");
    dialogos.respuestas = {ui::vbYes};
    f->cmdDupli_Click();
    EXPECT_TRUE(dialogos.ultimo().startsWith("termine")) << dialogos.ultimo().toStdString();
    // The order is that of insertion, not of the old numbers: 50 becomes 3, 4 stays 4 and 77
    // becomes 5. Sorted by old number, b would have come first and taken 3.
    for (const auto& [id, nro] : {std::pair{a, "3"}, {b, "4"}, {c, "5"}, {conCae, "60"}, {pv1, "61"}, {otra, "62"}, {sinCliente, "63"}})
        EXPECT_EQ(col(id, "FVen_Nro"), nro) << id;
    EXPECT_EQ(valor("SELECT COUNT(*) FROM LogMantenimientoD WHERE LogD_Columna = 'FVen_Nro'").toInt(), 2);  // 4 stays 4
    dialogos.respuestas = {ui::vbYes};
    f->cmdDupli_Click();
    EXPECT_TRUE(dialogos.ultimo().contains("Escritos: 0")) << dialogos.ultimo().toStdString();
}

// PostgreSQL, the repair's COMMIT cut by the relay: its answer lost after the server stored it,
// the run is asked by its header and told done; with the server then out of reach it is told
// not known, never undone, and run again it finds nothing left to renumber; cut before the
// server took it, told undone with the notes as they were.
TEST_F(ReparacionesPrueba, NotasDeCreditoConLaRespuestaPerdida)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
    const QDate d(2019, 8, 1);
    const qint64 a = venta("C", 50, d, 9, 2, "-1210.50"), b = venta("C", 77, d, 9, 2, "-18150");
    prueba::CorteAlConfirmar corte;
    ASSERT_TRUE(corte.corta());
    frmControles* f = panel();
    // llega tells whether the COMMIT reaches the server, caer whether the server stays out of
    // reach afterwards. In the second case the notes do end as 3 and 4, although the message
    // cannot know it.
    struct Caso { const char* nombre; bool llega, caer; const char* dice; const char* nroA; const char* nroB; };
    const Caso casos[] = {
        {"guardada", true, false, "termine", "3", "4"},
        {"sin poder preguntar", true, true, "no se pudo saber si quedó grabado", "3", "4"},
        {"cortada antes", false, false, "No se grabó nada: se deshicieron los 2 registros ya escritos.", "50", "77"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // An earlier case may have left 3 and 4, so every case puts 50 and 77 back and empties the
        // log.
        sql("UPDATE Ventas SET FVen_Nro = 50 WHERE FVen_Id = " + QString::number(a));
        sql("UPDATE Ventas SET FVen_Nro = 77 WHERE FVen_Id = " + QString::number(b));
        sql("DELETE FROM LogMantenimientoD");
        sql("DELETE FROM LogMantenimiento");
        // The cut has to be armed before the click, because the handler commits inside it.
        ASSERT_TRUE(corte.cortar(c.llega, c.caer));
        dialogos.limpiar();
        dialogos.respuestas = {ui::vbYes};
        f->cmdDupli_Click();
        EXPECT_TRUE(corte.cortado());
        // Two dialogs exactly: the question and the one closing message.
        ASSERT_EQ(dialogos.mostrados.size(), 2) << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_TRUE(dialogos.ultimo().contains(QString::fromUtf8(c.dice))) << dialogos.ultimo().toStdString();
        if (QString(c.nroA) == "3") EXPECT_FALSE(dialogos.ultimo().contains("No se grabó")) << dialogos.ultimo().toStdString();
        // With caer set the server is still out of reach, so it is brought back before the columns
        // are read.
        ASSERT_TRUE(corte.volver());
        EXPECT_EQ(col(a, "FVen_Nro"), c.nroA);
        EXPECT_EQ(col(b, "FVen_Nro"), c.nroB);
        if (c.caer) {
            dialogos.respuestas = {ui::vbYes};
            f->cmdDupli_Click();
            EXPECT_TRUE(dialogos.ultimo().contains("Escritos: 0")) << dialogos.ultimo().toStdString();
        }
    }
}

TEST_F(ReparacionesPrueba, TextosDeCodigosDeBarras)
{
    // The three vouchers fix the starting day: 01/04/2012 is rebuilt and 31/03/2012 is not. The
    // lower-case x counts as X, and x2 has no digits, so its text is the two brackets alone.
    const qint64 x1 = venta("x", 1, QDate(2012, 4, 1), 6, 4, "100", QDate(1900, 1, 1), 10, "99490012");
    const qint64 x2 = venta("X", 2, QDate(2013, 1, 1), 6, 4, "100", QDate(1900, 1, 1), 10, "");
    const qint64 antes = venta("X", 3, QDate(2012, 3, 31), 6, 4, "100", QDate(1900, 1, 1), 10, "11");
    frmControles* f = panel();
    dialogos.respuestas = {ui::vbYes};
    f->cmdRapi_Click();
    // pairs 99 49 00 12: 99 + 142, 49 + 48, 0 + 48, 12 + 48
    EXPECT_EQ(col(x1, "FVen_RapiPNW"), QString::fromUtf8("(ña0<)"));
    EXPECT_EQ(col(x1, "FVen_RapiPNW"), QString("(") + QChar(241) + QChar('a') + QChar('0') + QChar('<') + ")");
    EXPECT_EQ(col(x2, "FVen_RapiPNW"), "()");
    EXPECT_EQ(col(antes, "FVen_RapiPNW"), "viejo");

    // Same digits in both, but only the voucher of 02/11/2014 is rebuilt.
    const qint64 n1 = venta("A", 5, QDate(2014, 11, 1), 6, 1, "100", QDate(1900, 1, 1), 10, "55");
    const qint64 n2 = venta("B", 6, QDate(2014, 11, 2), 6, 1, "100", QDate(1900, 1, 1), 10, "55");
    dialogos.respuestas = {ui::vbYes};
    f->Command7_Click();
    EXPECT_EQ(col(n1, "FVen_RapiPNW"), "viejo");
    EXPECT_EQ(col(n2, "FVen_RapiPNW"), QString::fromUtf8("(Å)"));   // 55 + 142
    EXPECT_EQ(f->Command7->text(), "Registros: 00000");
}

TEST_F(ReparacionesPrueba, BanelcoSoloConAlgoQuePagar)
{
    const QDate d(2020, 3, 4);
    const qint64 pagar = venta("X", 1300, d, 6, 4, "1234.567", QDate(1900, 1, 1), 10, "12");
    // cero and nc have nothing to pay. bajo has 10 to pay and is still left alone; its number,
    // 1256, is lower than pagar's 1300.
    const qint64 cero = venta("X", 1301, d, 6, 4, "0");
    const qint64 nc = venta("Z", 1302, d, 6, 4, "-50");
    const qint64 bajo = venta("X", 1256, d, 6, 4, "10");
    frmControles* f = panel();
    dialogos.respuestas = {ui::vbYes};
    f->Command2_Click();
    // worked by hand: payment code 123 000010 4, 1234,57 in cents, 04/03/2020, "00", check digit 4
    EXPECT_EQ(col(pagar, "FVen_BanelcoCB"), "123000010400012345720200304004");
    // Pairs 12 30 00 01 04 00 01 23 45 72 02 00 30 40 04. Each gets 48 added, except 72, which
    // gets 142 and gives character 214.
    EXPECT_EQ(col(pagar, "FVen_BanelcoNW"), QString::fromUtf8("(<N01401G]Ö20NX4)"));
    EXPECT_EQ(col(pagar, "FVen_RapiPNW"), "(<)");
    for (qint64 id : {cero, nc, bajo}) {
        EXPECT_EQ(col(id, "FVen_BanelcoCB"), "viejo") << id;
        EXPECT_EQ(col(id, "FVen_RapiPNW"), "viejo") << id;
    }
    EXPECT_EQ(f->Command2->text(), QString::fromUtf8("Terminé"));
    f->Text1->setText("123");
    f->Command1_Click();
    // 123, then the number padded to six places as 000123, then check digit 4. The letters below
    // are not padded.
    EXPECT_EQ(f->Text2->text(), "1230001234");
    f->Text1->setText("ab");
    f->Command1_Click();
    EXPECT_EQ(f->Text2->text(), "123ab1");   // letters weigh 0: (1 + 2 x 3 + 3 x 5) / 2 = 11
}
