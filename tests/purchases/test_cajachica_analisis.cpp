// The petty-cash analysis: the yearly and five-year grids against each account's balance, their
// files, and the control listing byte for byte.
#include "common/ventanaprueba.h"
#include "platform/net/codificacion.h"
#include "platform/reloj.h"
#include "platform/ui/grilla.h"
#include "purchases/frmCajaChicaAnalisis.h"
#include "shell/Todo.h"
#include "shell/clsNegocios.h"
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>

// Drives the petty-cash analysis window against a database that each test fills itself, and
// compares the grids, the exported files and the control listing with figures worked out by hand.
// The helpers cuenta and mov insert accounts and movements directly, and ventana opens the window,
// which analyses the current year as it becomes active, so rows meant for that first analysis have
// to be stored before it. Files land in carpeta() and messages pile up in dialogos.mostrados,
// which a test empties before it checks the messages of a new step. Listings put the moment they
// are made in their name and heading, so tests either pass that moment to ListaControl or fix the
// clock and press the button. A last test checks the year parser without any window.
class CajaChicaAnalisis : public prueba::VentanaPrueba {
protected:
    // Nothing here prevents a repeated code, and one test relies on that to store two accounts
    // under 101. A failed insert ends only this helper, as ASSERT does in a void function; the
    // test that called it runs on.
    void cuenta(int cod, const QString& nombre, int baja = 0)
    {
        ASSERT_TRUE(cn().ejecutar("INSERT INTO Cuentas (Cue_Cod, Cue_Nombre, Cue_Baja) VALUES (?,?,?)",
                                  {bd::pEntero("c", cod), bd::pTexto("n", 30, nombre), bd::pEntero("b", baja)}));
    }
    // A movement as the store writes it: texts padded to their widths.
    void mov(const QDateTime& fecha, int cod, int eos, const char* importe, const QDateTime& ingreso = {},
             const QString& user = "", const QString& pc = "", const QString& detalle = "", const QString& comp = "")
    {
        // CC_EoS is 1 for an entry and 2 for an exit, and the amount itself is stored positive.
        // Without a valid ingreso the movement counts as recorded at its own date, so this helper
        // cannot store a NULL CC_FechaIng; a test that needs one updates the row afterwards.
        ASSERT_TRUE(cn().ejecutar(
            "INSERT INTO CajaChica (CC_Fecha, CC_Cod, CC_EoS, CC_Importe, CC_FechaIng, CC_User, CC_PC, CC_Detalle,"
            " CC_Comprobante) VALUES (?,?,?,?,?,?,?,?,?)",
            {bd::pFecha("f", fecha), bd::pEntero("c", cod), bd::pEntero("e", eos), bd::pMoneda("i", Moneda::desdeTexto(importe)),
             bd::pFecha("g", ingreso.isValid() ? ingreso : fecha), bd::pTexto("u", 50, CompletarDerecha(user, 50)),
             bd::pTexto("p", 50, CompletarDerecha(pc, 50)), bd::pTexto("d", 100, CompletarDerecha(detalle, 100)),
             bd::pTexto("k", 10, CompletarDerecha(comp, 10))}));
    }
    // Seconds stay at 0; tests that need them add them with addSecs, as in 14:05 plus 30 seconds
    // for a name ending in 140530.
    static QDateTime d(int a, int m, int dia, int h = 0, int mi = 0) { return QDateTime(QDate(a, m, dia), QTime(h, mi)); }
    frmCajaChicaAnalisis* ventana() { return static_cast<frmCajaChicaAnalisis*>(abrir("frmCajaChicaAnalisis")); }
    // Returns every text since the list was last cleared, so comparing it with a single message
    // also proves that no other dialog came up.
    QStringList mensajes() const
    {
        QStringList m;
        for (const auto& x : dialogos.mostrados) m << x.texto;
        return m;
    }
    // Sorted by name, so a whole-list comparison does not depend on the order in which the folder
    // returns its entries.
    QStringList archivos() const { return QDir(carpeta()).entryList(QDir::Files, QDir::Name); }
};

TEST_F(CajaChicaAnalisis, UnAnoPorMesIgualAlSaldoDeCadaCuenta)
{
    cuenta(101, "Caja");
    cuenta(102, "Limpieza");
    cuenta(103, "Dada de baja", 1);
    mov(d(2023, 1, 15), 101, 1, "100");
    mov(d(2023, 1, 20), 101, 2, "30");
    mov(d(2023, 12, 31), 101, 1, "10");
    mov(d(2024, 1, 1), 101, 1, "99");
    mov(d(2022, 12, 31), 102, 1, "7");
    mov(d(2023, 3, 3), 102, 2, "40,25");
    mov(d(2023, 2, 28, 15), 102, 1, "5");   // a time of day on the month's last day
    frmCajaChicaAnalisis* f = ventana();
    // The account with Cue_Baja set still gets its row, even with no movement at all.
    ASSERT_EQ(f->grd1->Rows(), 3);
    f->txtAno->setText("2023");
    f->cmdAnalizar_Click();

    // worked by hand: 101 has 100 - 30 in January and 10 in December (2024's 99 is another
    // year); 102 has the 5 of 28/02 15:00 in February and -40,25 in March (2022's 7 is out)
    struct Fila { const char* total; QStringList meses; };
    const QString z = "$ 0,00";
    const Fila esperadas[] = {
        {"$ 80,00", {"$ 70,00", z, z, z, z, z, z, z, z, z, z, "$ 10,00"}},
        {"-$ 35,25", {z, "$ 5,00", "-$ 40,25", z, z, z, z, z, z, z, z, z}},
        {"$ 0,00", {z, z, z, z, z, z, z, z, z, z, z, z}},
    };
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(f->grd1->celda(r, "Cod").toInt(), 101 + r);
        EXPECT_EQ(f->grd1->celda(r, "Total"), esperadas[r].total) << r;
        // Columns 0 to 2 are Cod, Cuenta and Total, so month m sits in column 2 + m: January in 3,
        // December in 14.
        for (int m = 1; m <= 12; ++m) EXPECT_EQ(f->grd1->celda(r, 2 + m), esperadas[r].meses[m - 1]) << r << " mes " << m;
    }
    // each account's balance by whole days, the month's last afternoon included
    clsNegocios n;
    // The 5 was entered on the 28th at 15:00, so an upper limit taken as 28/02 at 00:00 would give
    // 0 here. The next line adds March's exit: 5 - 40,25 = -35,25.
    EXPECT_EQ(n.SaldoCuenta(102, QDate(2023, 2, 1), QDate(2023, 2, 28)), Moneda::desdeTexto("5"));
    EXPECT_EQ(n.SaldoCuenta(102, QDate(2023, 1, 1), QDate(2023, 12, 31)), Moneda::desdeTexto("-35.25"));
    EXPECT_EQ(n.SaldoCuenta(101, QDate(2023, 1, 1), QDate(2023, 12, 31)), Moneda::desdeTexto("80"));

    // a year that is no year keeps the grid as it was
    for (const char* ano : {"", "abc", "20x4", "99999", "0", "-2023"}) {
        dialogos.mostrados.clear();
        f->txtAno->setText(ano);
        f->cmdAnalizar_Click();
        EXPECT_EQ(mensajes(), QStringList{"Debe ingresar el año"}) << ano;
        // 80 is the total of 2023, analysed before the loop; a grid cleared or recalculated for
        // the rejected text would no longer show it.
        EXPECT_EQ(f->grd1->celda(0, "Total"), "$ 80,00") << ano;
    }
    // A blank box is not left blank: after the attempt it reads 0.
    f->txtAno->setText(" ");
    f->cmdAnalizar_Click();
    EXPECT_EQ(f->txtAno->text(), "0");
}

TEST_F(CajaChicaAnalisis, ArchivosDeLaGrillaVisible)
{
    // the five years end in the clock's year: 2021 to 2026
    reloj::fijar(QDateTime(QDate(2026, 6, 17), QTime(10, 0)));
    // The semicolon separates the fields of the exported file, so the export has to turn the one
    // in this name into a comma; otherwise the row would gain a field and its amounts would shift
    // by one column.
    cuenta(101, "Caja; chica");
    cuenta(102, "Limpieza");
    mov(d(2023, 1, 15), 101, 1, "1234,5");
    mov(d(2026, 1, 2), 102, 2, "3");
    mov(d(2021, 6, 1), 101, 1, "8");
    mov(d(2020, 12, 31), 101, 1, "1000");   // before the five years
    frmCajaChicaAnalisis* f = ventana();

    // the file is named after the year the grid holds (2026, analysed when the window became
    // active), never after the box's text: neither a raw text nor a year typed and not analysed
    const QString seis = QDir(carpeta()).filePath("Analisis_caja_2026.csv");
    // Both texts differ from the analysed year: the first would also lead out of the folder if it
    // reached the file name, the second is a valid year for which cmdAnalizar was never pressed.
    for (const char* ano : {"../2023", "2023"}) {
        dialogos.mostrados.clear();
        f->txtAno->setText(ano);
        f->cmdExpoX_Click();
        EXPECT_EQ(mensajes(), QStringList{"archivo generado \n" + QDir::toNativeSeparators(seis)}) << ano;
        EXPECT_EQ(archivos(), QStringList{"Analisis_caja_2026.csv"}) << ano;
        // 2026 holds only 102's exit of 3 on 2 January
        const QStringList l = codif::leerLineas(seis);
        // One heading and one line per account; 101 is written although it has no movement in
        // 2026.
        ASSERT_EQ(l.size(), 3) << ano;
        EXPECT_EQ(l[1], "101;Caja, chica;$ 0,00;$ 0,00;$ 0,00;$ 0,00;$ 0,00;$ 0,00;$ 0,00;$ 0,00;$ 0,00;$ 0,00;$ 0,00;$ 0,00;$ 0,00;") << ano;
        EXPECT_EQ(l[2], "102;Limpieza;-$ 3,00;-$ 3,00;$ 0,00;$ 0,00;$ 0,00;$ 0,00;$ 0,00;$ 0,00;$ 0,00;$ 0,00;$ 0,00;$ 0,00;$ 0,00;") << ano;
    }
    QFile::remove(seis);

    dialogos.mostrados.clear();
    f->txtAno->setText("2023");
    // Only this analysis changes the year the grid holds, and with it the name of the next file.
    f->cmdAnalizar_Click();
    f->cmdExpoX_Click();
    const QString uno = QDir(carpeta()).filePath("Analisis_caja_2023.csv");
    EXPECT_EQ(mensajes(), QStringList{"archivo generado \n" + QDir::toNativeSeparators(uno)});
    const QStringList l1 = codif::leerLineas(uno);
    ASSERT_EQ(l1.size(), 3);
    EXPECT_EQ(l1[0], "Cod;Cuenta;Total;Enero;Febrero;Marzo;Abril;Mayo;Junio;Julio;Agosto;Septiembre;Octubre;Noviembre;Diciembre;");
    // Amounts go to the file without a thousands point, 1234,50, while the grid shows the same
    // figure as 1.234,50, as the end of this test checks.
    EXPECT_EQ(l1[1], "101;Caja, chica;$ 1234,50;$ 1234,50;$ 0,00;$ 0,00;$ 0,00;$ 0,00;$ 0,00;$ 0,00;$ 0,00;$ 0,00;$ 0,00;$ 0,00;$ 0,00;");

    f->opt1->click();
    // isHidden tells whether the widget itself was hidden, whereas isVisible would also depend on
    // its parents being on screen.
    EXPECT_TRUE(f->grd1->isHidden() && f->fra1->isHidden() && !f->grd2->isHidden());
    // Two columns for the account and six for the years, since 2021 to 2026 counts both ends.
    ASSERT_EQ(f->grd2->Cols(), 8);
    EXPECT_EQ(f->grd2->captionColumna(2), "2021");
    EXPECT_EQ(f->grd2->captionColumna(7), "2026");
    dialogos.mostrados.clear();
    f->cmdExpoX_Click();
    const QStringList l2 = codif::leerLineas(QDir(carpeta()).filePath("Analisis_caja_multi.csv"));
    // This file has one line more than the yearly one: a line with S comes before the heading. Its
    // amounts carry no currency sign.
    ASSERT_EQ(l2.size(), 4);
    EXPECT_EQ(l2[0], "S");
    EXPECT_EQ(l2[1], "Cod;Cuenta;2021;2022;2023;2024;2025;2026;");
    // The 1000 of 31/12/2020 appears in no column; the first one holds just the 8 of June 2021.
    EXPECT_EQ(l2[2], "101;Caja, chica;8,00;0,00;1234,50;0,00;0,00;0,00;");
    EXPECT_EQ(l2[3], "102;Limpieza;0,00;0,00;0,00;0,00;0,00;-3,00;");

    f->opt0->click();
    EXPECT_TRUE(!f->grd1->isHidden() && f->grd2->isHidden());
    // Going back to the yearly grid finds 2023 still in it, without a new analysis.
    EXPECT_EQ(f->grd1->celda(0, "Total"), "$ 1.234,50");
}

TEST_F(CajaChicaAnalisis, AlActivarseCalculaElAnoEnCurso)
{
    EXPECT_TRUE(ui::existeVentana("frmCajaChica") && ui::existeVentana("frmCajaChicaAnalisis"));
    const QDate hoy = reloj::hoy();
    cuenta(101, "Caja");
    // Going back dayOfYear - 1 days always lands on 1 January: 17 June 2026 is day 168, and 1 -
    // 168 = -167 days. At 00:00 the movement sits on the very first moment of the year, which has
    // to count as inside it.
    mov(QDateTime(hoy.addDays(1 - hoy.dayOfYear()), QTime(0, 0)), 101, 1, "12");
    frmCajaChicaAnalisis* f = ventana();
    EXPECT_EQ(f->txtAno->text(), QString::number(hoy.year()));
    EXPECT_EQ(f->grd1->celda(0, "Total"), "$ 12,00");
    EXPECT_EQ(f->grd1->celda(0, "Enero"), "$ 12,00");
    // The two dates start as the first and last day of the current month, the period the control
    // listing takes unless the user changes it.
    EXPECT_EQ(f->FDesde->date(), QDate(hoy.year(), hoy.month(), 1));
    EXPECT_EQ(f->FHasta->date(), QDate(hoy.year(), hoy.month(), hoy.daysInMonth()));
    EXPECT_EQ(f->inicioMes(), f->FDesde->date());
}

TEST_F(CajaChicaAnalisis, SinCuentasNoHayNadaQueExportar)
{
    frmCajaChicaAnalisis* f = ventana();
    EXPECT_EQ(f->grd1->Rows(), 0);
    // With no rows the export ends silently in both grids: neither a message nor a file, not even
    // one with just the heading.
    f->cmdExpoX_Click();
    f->opt1->click();
    f->cmdExpoX_Click();
    EXPECT_TRUE(mensajes().isEmpty());
    EXPECT_TRUE(archivos().isEmpty());
}

TEST_F(CajaChicaAnalisis, ListaDeControlComoSuDisenio)
{
    cuenta(101, "Librería");
    // Two names share code 101, so a plain join of movements and accounts on the code would return
    // each movement of 101 twice.
    cuenta(101, "Duplicada");
    cuenta(102, "Gastos de limpieza general");
    mov(d(2024, 2, 10), 101, 1, "1000", d(2024, 2, 10, 9));
    mov(d(2024, 3, 1), 101, 1, "250,5", d(2024, 3, 1, 8, 30), "Administrador", "PC01",
        "Compra de artículos de papelería y escritorio", "0000000123");
    // Dated the 4th but recorded on the 5th, so the two dates can be told apart in the listing.
    mov(d(2024, 3, 4), 102, 2, "80", d(2024, 3, 5, 10), "ana", "CAJA-PRINCIPAL", "Señal limpieza");
    mov(d(2024, 3, 20), 101, 2, "5", d(2024, 3, 20, 10), "ana", "PC01", "recorded on the last day");
    // No account has code 999; an inner join would drop this movement. It is also stored after the
    // one of the 20th, so the order of storing is not the order of recording.
    mov(d(2024, 3, 10), 999, 2, "20", d(2024, 3, 10, 11), "ana", "PC01", "no account");
    // With two decimals this amount takes 11 characters, one more than the 10 that other tests
    // read as the balance column.
    mov(d(2024, 3, 6), 102, 1, "12345678,9", d(2024, 3, 6, 12), "ana", "PC01", "Caja fuerte", "0000000045");
    frmCajaChicaAnalisis* f = ventana();
    f->FDesde->setDate(QDate(2024, 3, 1));
    f->FHasta->setDate(QDate(2024, 3, 20));

    // The moment passed here gives the file its name, as yyMMddHHmmss, so the result does not
    // depend on when the test runs.
    const QString ruta = f->ListaControl(d(2024, 3, 20, 14, 5).addSecs(30));
    EXPECT_EQ(ruta, QDir(carpeta()).filePath("CajaChica_240320140530.txt"));
    EXPECT_TRUE(mensajes().isEmpty());
    QFile hecho(ruta), esperado(QString(QEL_TEST_FIXTURES) + "/cajachica/control.txt");
    // Opened without the Text flag, so line ends are compared as they are stored and a different
    // line ending fails the test.
    ASSERT_TRUE(hecho.open(QIODevice::ReadOnly) && esperado.open(QIODevice::ReadOnly));
    const QByteArray h = hecho.readAll(), e = esperado.readAll();
    EXPECT_EQ(h, e) << h.toStdString();
}

TEST_F(CajaChicaAnalisis, ListaDeControlEmpiezaDondeEmpiezaLoListado)
{
    // the window opens on 1 to 31 March; the user lists from the 15th: the heading and the
    // opening balance start there, so the line after the exit shows the cash box's 1000 - 250,50
    reloj::fijar(QDateTime(QDate(2024, 3, 20), QTime(14, 5, 30)));
    cuenta(101, "Caja");
    mov(d(2024, 3, 10), 101, 1, "1000", d(2024, 3, 10, 9));
    mov(d(2024, 3, 16), 101, 2, "250,5", d(2024, 3, 16, 10));
    frmCajaChicaAnalisis* f = ventana();
    ASSERT_EQ(f->FDesde->date(), QDate(2024, 3, 1));
    f->FDesde->setDate(QDate(2024, 3, 15));
    f->FHasta->setDate(QDate(2024, 3, 20));
    f->cmdControlMes->click();
    EXPECT_TRUE(mensajes().isEmpty());
    const QStringList l = codif::leerLineas(QDir(carpeta()).filePath("CajaChica_240320140530.txt"));
    ASSERT_GE(l.size(), 7);
    EXPECT_EQ(l[2], "-- CAJA CHICA DESDE 15/03/2024 HASTA 20/03/2024 14:05:30");
    // The columns add up as 10 spaces, 000, a space, 14 letters of title, 3 spaces and the date
    // from position 31 to 38; 20 blanks stand where a movement shows its amounts, and the balance
    // starts at 59, the position read from the movement lines.
    EXPECT_EQ(l[5], "          000 Saldo Anterior   15/03/24" + QString(20, ' ') + "   1000,00");
    EXPECT_EQ(l[6].mid(59, 10), "    749,50");
}

// Each movement counts once: in the opening balance when it was recorded before FDesde, else on
// its line, whatever its own date says; so opening + entries - exits is the last line's balance.
TEST_F(CajaChicaAnalisis, ListaDeControlCuentaCadaMovimientoUnaVez)
{
    reloj::fijar(QDateTime(QDate(2024, 3, 20), QTime(14, 5, 30)));
    cuenta(101, "Caja");
    cuenta(102, "Librería");
    mov(d(2024, 1, 20), 101, 1, "1250000", d(2024, 1, 20, 9));       // the fund
    mov(d(2024, 2, 5), 102, 2, "48300,5", d(2024, 2, 12, 10, 15));   // recorded a week late
    mov(d(2024, 2, 28), 101, 1, "12505", d(2024, 3, 1));             // recorded at 00:00 of the 1st
    mov(d(2024, 3, 1), 102, 2, "8420,35", d(2024, 3, 1, 23, 59));
    mov(d(2024, 3, 5), 102, 2, "100", d(2024, 3, 5, 12));            // typed by hand: no entry moment
    // Finds the row by its amount, which no other movement here shares. Without a recording moment
    // the movement falls back on its own date, hence the expected line of 05/03/24.
    ASSERT_TRUE(cn().ejecutar("UPDATE CajaChica SET CC_FechaIng = NULL WHERE CC_Importe = 100"));
    mov(d(2024, 3, 16), 102, 2, "3150,75", d(2024, 3, 14, 17, 30));  // dated ahead of its recording
    // Recorded at 00:00 of the 15th, exactly on the lower limit of the second period: it belongs
    // to that period's lines and not to its opening balance.
    mov(d(2024, 3, 15), 101, 1, "500", d(2024, 3, 15));
    mov(d(2024, 3, 15), 102, 2, "1234,56", d(2024, 3, 15, 23, 59));
    mov(d(2024, 3, 31), 101, 1, "999,99", d(2024, 3, 31, 23, 59));
    mov(d(2024, 4, 2), 102, 2, "2000", d(2024, 4, 2, 10));           // after every period
    frmCajaChicaAnalisis* f = ventana();
    ASSERT_EQ(f->FDesde->date(), QDate(2024, 3, 1));

    // What is checked of each movement line: its first 8 characters, the day it was recorded, and
    // the running balance after it.
    struct Linea { const char* ingreso; const char* saldo; };
    struct Caso {
        const char* nombre;
        QDate desde, hasta;
        const char* anterior;
        QList<Linea> lineas;
        const char* ingresos;
        const char* egresos;
    };
    // The first case by hand: 1.250.000 - 48.300,50 opens March with 1.201.699,50; + 12.505 -
    // 8.420,35 - 100 - 3.150,75 + 500 - 1.234,56 + 999,99 closes it with 1.202.798,83. From the
    // 15th, the exit dated the 16th but recorded on the 14th is already in the opening
    // 1.202.533,40. From 10 February, the exit dated the 5th gets a line because it was recorded
    // on the 12th.
    const Caso casos[] = {
        {"desde el primero del mes", QDate(2024, 3, 1), QDate(2024, 3, 31), "1201699,50",
         {{"01/03/24", "1214204,50"}, {"01/03/24", "1205784,15"}, {"05/03/24", "1205684,15"}, {"14/03/24", "1202533,40"},
          {"15/03/24", "1203033,40"}, {"15/03/24", "1201798,84"}, {"31/03/24", "1202798,83"}},
         "14004,99", "12905,66"},
        {"desde la mitad del mes", QDate(2024, 3, 15), QDate(2024, 3, 31), "1202533,40",
         {{"15/03/24", "1203033,40"}, {"15/03/24", "1201798,84"}, {"31/03/24", "1202798,83"}},
         "1499,99", "1234,56"},
        {"desde el mes anterior", QDate(2024, 2, 10), QDate(2024, 3, 15), "1250000,00",
         {{"12/02/24", "1201699,50"}, {"01/03/24", "1214204,50"}, {"01/03/24", "1205784,15"}, {"05/03/24", "1205684,15"},
          {"14/03/24", "1202533,40"}, {"15/03/24", "1203033,40"}, {"15/03/24", "1201798,84"}},
         "13005,00", "61206,16"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        f->FDesde->setDate(c.desde);
        f->FHasta->setDate(c.hasta);
        f->cmdControlMes->click();
        EXPECT_TRUE(mensajes().isEmpty());
        const QStringList l = codif::leerLineas(QDir(carpeta()).filePath("CajaChica_240320140530.txt"));
        // the next run of the same second takes this name again
        QFile::remove(QDir(carpeta()).filePath("CajaChica_240320140530.txt"));
        ASSERT_GE(l.size(), 6);
        EXPECT_EQ(l[5], "          000 Saldo Anterior   " + c.desde.toString("dd/MM/yy") + QString(20, ' ')
                            + QString(c.anterior).rightJustified(10));
        // Six lines come before the movements, the opening balance being the last of them, and
        // five after. The indexes below depend on this count, so a listing of another size is
        // reported and skipped rather than read past its end.
        EXPECT_EQ(l.size(), 6 + c.lineas.size() + 5);
        if (l.size() != 6 + c.lineas.size() + 5) continue;
        // The heading ends at the moment the listing was made, not at FHasta, which is 31 March in
        // two of the cases.
        EXPECT_EQ(l[2], "-- CAJA CHICA DESDE " + c.desde.toString("dd/MM/yyyy") + " HASTA 20/03/2024 14:05:30");
        for (int i = 0; i < c.lineas.size(); ++i) {
            EXPECT_EQ(l[6 + i].left(8), c.lineas[i].ingreso) << i;
            EXPECT_EQ(l[6 + i].mid(59, 10), QString(c.lineas[i].saldo).rightJustified(10)) << i;
        }
        const int fin = 6 + c.lineas.size();
        // The three labels end at the same position: 47 + 10, 48 + 9 and 50 + 7 all give 57, and
        // the 14 characters of the amount follow.
        EXPECT_EQ(l[fin + 1], QString(47, ' ') + "Ingresos: " + QString(c.ingresos).rightJustified(14));
        EXPECT_EQ(l[fin + 2], QString(48, ' ') + "Egresos: " + QString(c.egresos).rightJustified(14));
        // the whole cash box, April's exit included
        EXPECT_EQ(l[fin + 3], QString(50, ' ') + "Saldo: " + QString("1200798,83").rightJustified(14));
    }
}

// A movement whose direction is neither entry nor exit (an old row: NULL, or a code typed by
// hand) moves no balance of the cash box: its line shows neither amount and leaves the running
// balance as it was, so March's last balance is April's opening one and April's last is the whole
// cash box's.
TEST_F(CajaChicaAnalisis, ListaDeControlDeUnPeriodoAlSiguiente)
{
    cuenta(101, "Caja");
    cuenta(102, "Librería");
    frmCajaChicaAnalisis* f = ventana();
    int segundo = 0;
    // Each call moves one second on, so the six listings of this test each ask for a file name of
    // their own.
    auto listar = [&](const QDate& desde, const QDate& hasta) {
        f->FDesde->setDate(desde);
        f->FHasta->setDate(hasta);
        return codif::leerLineas(f->ListaControl(d(2024, 4, 30, 18).addSecs(++segundo)));
    };
    for (const char* eos : {"NULL", "0", "3"}) {
        SCOPED_TRACE(eos);
        // Each direction starts again from the same four movements, so the expected figures serve
        // for all three.
        ASSERT_TRUE(cn().ejecutar("DELETE FROM CajaChica"));
        mov(d(2024, 1, 20), 101, 1, "1250000", d(2024, 1, 20, 9));
        mov(d(2024, 3, 5), 102, 2, "48300,5", d(2024, 3, 5, 10));
        mov(d(2024, 3, 10), 102, 2, "8420,35", d(2024, 3, 10, 11));
        mov(d(2024, 4, 2), 101, 1, "12505", d(2024, 4, 2, 9));
        // The value goes into the text of the statement, so that NULL arrives as the keyword and
        // not as a string; the amount picks out the one row to change.
        ASSERT_TRUE(cn().ejecutar(QString("UPDATE CajaChica SET CC_EoS = %1 WHERE CC_Importe = 8420.35").arg(eos)));

        const QStringList marzo = listar(QDate(2024, 3, 1), QDate(2024, 3, 31));
        // January's fund is in the opening balance; both March exits get a line, the one without a
        // valid direction included.
        ASSERT_EQ(marzo.size(), 6 + 2 + 5);
        // 1.250.000 - 48.300,50; the 8.420,35 moves nothing
        EXPECT_EQ(marzo[7].mid(38, 20), QString(20, ' '));
        EXPECT_EQ(marzo[7].mid(59, 10), "1201699,50");
        // The totals leave the 8.420,35 out on both sides: no entries, and exits of just
        // 48.300,50.
        EXPECT_EQ(marzo[9].right(14), QString("0,00").rightJustified(14));
        EXPECT_EQ(marzo[10].right(14), QString("48300,50").rightJustified(14));
        const QStringList abril = listar(QDate(2024, 4, 1), QDate(2024, 4, 30));
        ASSERT_EQ(abril.size(), 6 + 1 + 5);
        // April opens with the balance of March's last line, which would not match if the opening
        // sum treated the odd row differently from the running balance.
        EXPECT_EQ(abril[5].right(10), "1201699,50");
        // + 12.505
        EXPECT_EQ(abril[6].mid(59, 10), "1214204,50");
        EXPECT_EQ(abril[10], QString(50, ' ') + "Saldo: " + QString("1214204,50").rightJustified(14));
    }
}

// Two listings of the same second (two workstations on one program folder, or one after the
// other): the second never replaces the first.
TEST_F(CajaChicaAnalisis, ListaDeControlNoReemplazaOtraDelMismoSegundo)
{
    cuenta(101, "Caja");
    mov(d(2024, 3, 4), 101, 1, "12505", d(2024, 3, 4, 9));
    mov(d(2024, 4, 8), 101, 2, "3150,75", d(2024, 4, 8, 10));
    frmCajaChicaAnalisis* f = ventana();
    const QDateTime ahora = d(2024, 4, 30, 18, 20).addSecs(45);
    struct Caso { QDate desde, hasta; const char* archivo; const char* linea; };
    // The same moment three times: the first listing takes the plain name and the following ones
    // add _2 and _3 before the extension.
    const Caso casos[] = {
        {QDate(2024, 3, 1), QDate(2024, 3, 31), "CajaChica_240430182045.txt", "04/03/24"},
        {QDate(2024, 4, 1), QDate(2024, 4, 30), "CajaChica_240430182045_2.txt", "08/04/24"},
        {QDate(2024, 3, 1), QDate(2024, 4, 30), "CajaChica_240430182045_3.txt", "04/03/24"},
    };
    for (const Caso& c : casos) {
        f->FDesde->setDate(c.desde);
        f->FHasta->setDate(c.hasta);
        EXPECT_EQ(f->ListaControl(ahora), QDir(carpeta()).filePath(c.archivo));
    }
    EXPECT_TRUE(mensajes().isEmpty());
    // Read back only after all three were written, so a later listing that overwrote an earlier
    // file would show here by its dates.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.archivo);
        const QStringList l = codif::leerLineas(QDir(carpeta()).filePath(c.archivo));
        ASSERT_GE(l.size(), 7);
        // Position 31 of the opening line holds the date the listing starts from.
        EXPECT_EQ(l[5].mid(31, 8), c.desde.toString("dd/MM/yy"));
        EXPECT_EQ(l[6].left(8), c.linea);
    }
    EXPECT_EQ(archivos().size(), 3);
}

TEST_F(CajaChicaAnalisis, ListaDeControlSinDatosOSinCarpeta)
{
    cuenta(101, "Caja");
    mov(d(2024, 3, 2), 101, 1, "10", d(2024, 3, 2, 9));
    frmCajaChicaAnalisis* f = ventana();
    f->FDesde->setDate(QDate(2024, 4, 1));
    f->FHasta->setDate(QDate(2024, 4, 30));
    // The 10 of March would make an opening balance for April, yet a period without movements of
    // its own gives no listing: the path comes back empty and a message says why.
    EXPECT_TRUE(f->ListaControl(d(2024, 4, 30, 10)).isEmpty());
    EXPECT_EQ(mensajes(), QStringList{"No hay informacion para la seleccion de fechas"});
    EXPECT_TRUE(archivos().isEmpty());

    // no exit at all: the balance still comes, the missing side as 0
    dialogos.mostrados.clear();
    f->FDesde->setDate(QDate(2024, 3, 1));
    f->FHasta->setDate(QDate(2024, 3, 31));
    const QString ruta = f->ListaControl(d(2024, 4, 30, 10));
    const QStringList l = codif::leerLineas(ruta);
    ASSERT_GE(l.size(), 3);
    // The balance is the last line but one, the fourth of the five closing lines.
    EXPECT_EQ(l[l.size() - 2], QString(50, ' ') + "Saldo: " + "         10,00");

    // a folder that cannot take the file: a message and no file
    const QString antes = RutaAplicacion;
    RutaAplicacion = QDir(carpeta()).filePath("no/existe");
    dialogos.mostrados.clear();
    EXPECT_TRUE(f->ListaControl(d(2024, 4, 30, 11)).isEmpty());
    // Put back before the checks, because an ASSERT that fails leaves the test at once and the
    // changed path would stay set for whatever runs next.
    RutaAplicacion = antes;
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_TRUE(dialogos.mostrados[0].texto.startsWith("No se pudo escribir el archivo "));
    EXPECT_EQ(dialogos.mostrados[0].estilo, ui::vbCritical);
}

TEST(PuroCajaChicaAnalisis, AnoValido)
{
    struct Caso { const char* texto; int ano; };
    // Spaces around the year are accepted, five digits and signs are not, and 0 is the answer for
    // anything rejected, so the text 0 counts as no year too. A two-digit 99 stays 99 and is not
    // completed with a century.
    for (const Caso& c : {Caso{"2023", 2023}, Caso{" 2023 ", 2023}, Caso{"", 0}, Caso{"20x4", 0}, Caso{"12345", 0},
                          Caso{"-1", 0}, Caso{"0", 0}, Caso{"99", 99}})
        EXPECT_EQ(frmCajaChicaAnalisis::AnoValido(c.texto), c.ano) << c.texto;
}
