// The small shared procedures every window calls.
#include "catalogs/frmMantenimiento.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

class PuroTodo : public ::testing::Test {
protected:
    void SetUp() override { separador_ = SeparadorDecimal; SeparadorDecimal = ","; }
    void TearDown() override { SeparadorDecimal = separador_; }
private:
    QString separador_;
};

TEST_F(PuroTodo, BanderasYCasillas)
{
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
    const struct { const char* texto; int largo; const char* esperado; } casos[] = {
        {"ab", 5, "ab   "}, {"abcdef", 3, "abc"}, {"abc", 0, ""}, {"", 2, "  "}, {"abc", 3, "abc"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(CompletarDerecha(c.texto, c.largo), QString(c.esperado)) << c.texto << " " << c.largo;
}

TEST_F(PuroTodo, FiltrosDeTeclas)
{
    const struct { bool decimales; int tecla; int resultado; int teclaDespues; } casos[] = {
        {false, '7', '7', '7'}, {false, 'a', 0, 'a'}, {false, '-', 0, '-'}, {false, '.', 0, ','},
        {false, ',', 0, ','},   {false, 8, 8, 8},     {false, 9, 9, 9},     {false, 13, 13, 13},
        {true, '.', ',', ','},  {true, ',', ',', ','}, {true, '+', '+', '+'}, {true, '-', '-', '-'},
        {true, '0', '0', '0'},  {true, 'x', 0, 'x'},  {true, 8, 8, 8},      {true, ' ', 0, ' '},
    };
    for (const auto& c : casos) {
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
    const struct { bool decimales; const char* tecleado; const char* queda; } casos[] = {
        {false, "1a2.3,-4", "1234"},
        {true, "1.5a+-x,2", "1,5+-,2"},
    };
    for (const auto& c : casos) {
        QLineEdit caja;
        if (c.decimales) frmMantenimiento::soloDecimales(&caja);
        else frmMantenimiento::soloEnteros(&caja);
        for (QChar ch : QString(c.tecleado)) {
            QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(&caja, &e);
        }
        EXPECT_EQ(caja.text(), QString(c.queda)) << c.tecleado;
    }
}

TEST_F(PuroTodo, ExisteArchivoSinRutaEsFalso)
{
    EXPECT_FALSE(ExisteArchivo(""));
    EXPECT_FALSE(ExisteArchivo("   "));
}
