// The small shared procedures every window calls.
#include "shell/frmMantenimiento.h"
#include "common/bdprueba.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QTableWidget>
#include <gtest/gtest.h>

// Checks the small shared procedures on flags, typed keys, text, window positions and regional
// settings, and the entries they write for data sources. Most tests walk a table of cases and
// print the input that failed. The key filters depend on the global SeparadorDecimal, so the
// fixture sets it to a comma before each test and puts the old value back afterwards, which lets a
// test change it freely. The data source test has its own fixture, because it reads back an
// odbc.ini from a test folder.
class PuroTodo : public ::testing::Test {
protected:
    void SetUp() override { separador_ = SeparadorDecimal; SeparadorDecimal = ","; }
    void TearDown() override { SeparadorDecimal = separador_; }
private:
    QString separador_;
};

TEST_F(PuroTodo, BanderasYCasillas)
{
    // Of these values only -1 gives a checked box, while every nonzero one is true: 1 and 2 give 0
    // from ValorCheck but true from ValorBooleano.
    const struct { int valor; int check; bool booleano; } casos[] = {
        {-1, 1, true}, {1, 0, true}, {0, 0, false}, {2, 0, true},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(ValorCheck(c.valor), c.check) << c.valor;
        EXPECT_EQ(ValorBooleano(c.valor), c.booleano) << c.valor;
    }
}

TEST_F(PuroTodo, CompletarDerecha)
{
    // The result has exactly the length asked for: "ab" to 5 gains three spaces, "abcdef" to 3
    // loses its tail, and 0 gives an empty string.
    const struct { const char* texto; int largo; const char* esperado; } casos[] = {
        {"ab", 5, "ab   "}, {"abcdef", 3, "abc"}, {"abc", 0, ""}, {"", 2, "  "}, {"abc", 3, "abc"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(CompletarDerecha(c.texto, c.largo), QString(c.esperado)) << c.texto << " " << c.largo;
}

TEST_F(PuroTodo, FiltrosDeTeclas)
{
    // A filter returns the accepted key or 0 and may also rewrite its argument, so both are
    // checked. For integers a point returns 0, yet the key is left as a comma.
    const struct { bool decimales; int tecla; int resultado; int teclaDespues; } casos[] = {
        {false, '7', '7', '7'}, {false, 'a', 0, 'a'}, {false, '-', 0, '-'}, {false, '.', 0, ','},
        {false, ',', 0, ','},   {false, 8, 8, 8},     {false, 9, 9, 9},     {false, 13, 13, 13},
        {true, '.', ',', ','},  {true, ',', ',', ','}, {true, '+', '+', '+'}, {true, '-', '-', '-'},
        {true, '0', '0', '0'},  {true, 'x', 0, 'x'},  {true, 8, 8, 8},      {true, ' ', 0, ' '},
    };
    for (const auto& c : casos) {
        // A copy, because the filter writes to its argument and the table is const.
        int tecla = c.tecla;
        EXPECT_EQ(c.decimales ? SoloDecimales(tecla) : SoloEnteros(tecla), c.resultado)
            << (c.decimales ? "SoloDecimales " : "SoloEnteros ") << c.tecla;
        EXPECT_EQ(tecla, c.teclaDespues) << c.tecla;
    }
    // with a "." decimal separator the point goes through as it is
    SeparadorDecimal = ".";
    int punto = '.';
    EXPECT_EQ(SoloDecimales(punto), '.');
    EXPECT_EQ(punto, '.');
}

TEST_F(PuroTodo, CajasNumericasFiltranLoTecleado)
{
    // Each key is judged alone, not against the text already there: in the second case the point
    // becomes a comma, "a" and "x" are dropped, and the signs and the later comma stay.
    const struct { bool decimales; const char* tecleado; const char* queda; } casos[] = {
        {false, "1a2.3,-4", "1234"},
        {true, "1.5a+-x,2", "1,5+-,2"},
    };
    for (const auto& c : casos) {
        QLineEdit caja;
        if (c.decimales) frmMantenimiento::soloDecimales(&caja);
        else frmMantenimiento::soloEnteros(&caja);
        for (QChar ch : QString(c.tecleado)) {
            // The key code is 0, so the filter has only the event's text to go by.
            QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(&caja, &e);
        }
        EXPECT_EQ(caja.text(), QString(c.queda)) << c.tecleado;
    }
}

TEST_F(PuroTodo, ExisteArchivoSinRutaEsFalso)
{
    // A path made only of spaces counts as no path, like an empty one.
    EXPECT_FALSE(ExisteArchivo(""));
    EXPECT_FALSE(ExisteArchivo("   "));
}

TEST_F(PuroTodo, CentrarFormEnTwips)
{
    const QSize pantalla(19200, 14400);
    const struct { QSize ventana; QRect padre; QPoint esperado; } casos[] = {
        // 6000 wide over a parent at left 0, 12000 wide: left 3000; centred 2000 down, raised 400
        {{6000, 4000}, {0, 0, 12000, 8000}, {3000, 1600}},
        // centred 200 below the top of the screen: top 0 after the raise
        {{6000, 7600}, {0, 0, 12000, 8000}, {3000, 0}},
        // past the right edge of the screen: moved back onto it
        {{6000, 4000}, {16000, 0, 6000, 8000}, {13200, 1600}},
        // left of the screen: left 0
        {{6000, 4000}, {-8000, 0, 6000, 8000}, {0, 1600}},
        // wider than the screen keeps a negative left edge; taller ends at top 0
        {{20000, 15000}, {0, 0, 30000, 8000}, {-800, 0}},
    };
    // In the last case the left edge starts at 5000 and 5000 + 20000 passes 19200, so it moves to
    // 19200 - 20000 = -800 and is not raised to 0 afterwards.
    for (const auto& c : casos)
        EXPECT_EQ(PosicionCentrada(c.ventana, c.padre, pantalla, 400), c.esperado)
            << c.ventana.width() << "x" << c.ventana.height() << " @" << c.padre.left();
}

TEST_F(PuroTodo, SeleccionarTextoSoloEnCajasDeTexto)
{
    QLineEdit caja;
    caja.setText("hola");
    // Nothing is selected beforehand, so the full selection can only come from the call.
    caja.setCursorPosition(2);
    SeleccionarTexto(&caja);
    EXPECT_EQ(caja.selectedText(), "hola");

    // a combo box or a grid is left alone
    QComboBox combo;
    // An editable combo holds a QLineEdit of its own, which must stay unselected too.
    combo.setEditable(true);
    combo.setEditText("texto");
    combo.lineEdit()->setCursorPosition(1);
    SeleccionarTexto(&combo);
    EXPECT_FALSE(combo.lineEdit()->hasSelectedText());
    ui::Grilla grilla;
    // This call and the null one have no result to compare: they pass by returning.
    SeleccionarTexto(&grilla);
    SeleccionarTexto(nullptr);
}

TEST_F(PuroTodo, LeerConfigRegional)
{
    ui::DialogosGuionados dialogos;
    EXPECT_EQ(LeerConfigRegional(14), ",");
    EXPECT_EQ(LeerConfigRegional(15), ".");
    EXPECT_EQ(LeerConfigRegional(0x1F), "dd/MM/yyyy");
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
    // An unknown code gives an empty string and exactly one box naming it; the known codes above
    // show none.
    EXPECT_EQ(LeerConfigRegional(9999), "");
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_TRUE(dialogos.ultimo().contains("Error Confg Regional")) << dialogos.ultimo().toStdString();
    EXPECT_TRUE(dialogos.ultimo().contains(" Editando valor 9999"));
}

class PuroTodoDSN : public prueba::CarpetaPrueba {};

TEST_F(PuroTodoDSN, CrearYConfigurarOrigenesDeDatos)
{
    // "Qel" is created when missing
    EXPECT_TRUE(ConfigurarDSN("srv1", "qel"));
    EXPECT_EQ(QSettings(carpeta() + "/odbc.ini", QSettings::IniFormat).value("Qel/SERVER").toString(), "srv1");
    EXPECT_TRUE(CrearDSN("QelNube", "nube.test", "QelNube"));
    // No source name is passed: the call changes the server and database of "Qel" in place, and
    // "QelNube" keeps its own server.
    EXPECT_TRUE(ConfigurarDSN("srv2", "otra"));
    QSettings s(carpeta() + "/odbc.ini", QSettings::IniFormat);
    EXPECT_EQ(s.value("Qel/SERVER").toString(), "srv2");
    EXPECT_EQ(s.value("Qel/DATABASE").toString(), "otra");
    EXPECT_EQ(s.value("Qel/DESCRIPTION").toString(), "Qel");
    EXPECT_EQ(s.value("QelNube/SERVER").toString(), "nube.test");
}
