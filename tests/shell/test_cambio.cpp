/*
 * Checks how an amount typed as text becomes counts of the notes 100, 50, 20, 10, 5 and 2, first
 * as plain functions and then through the window. LeerImporte turns the text into a Moneda and
 * Desglose splits that, while the window test types in txt1, presses the buttons and reads the
 * grid back. Refusals differ by level: Desglose answers a negative amount with zeros, the window
 * with a message.
 */
#include "shell/frmCambio.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Returns the counts from the top row down. A row not yet filled gives an empty string, which the
// tests tell apart from "0".
QStringList cambioCantidades(ui::Grilla* g)
{
    QStringList r;
    for (int i = 0; i < g->Rows(); ++i) r << g->celda(i, "Cant");
    return r;
}

} // namespace

TEST(PuroCambio, Desglose)
{
    // Counts go from the largest note down, and a rest under 2 is dropped: 388 is 300 + 50 + 20 +
    // 10 + 5 + 2 = 387, with 1 left. Rounding to whole units comes first, so 99.6 gives one note
    // of 100. Text with no leading number reads as 0 and is still accepted.
    struct { const char* texto; std::array<qint64, 6> notas; } casos[] = {
        {"388", {3, 1, 1, 1, 1, 1}},
        {"175.5", {1, 1, 1, 0, 1, 0}},
        {"99.6", {1, 0, 0, 0, 0, 0}},
        {"80", {0, 1, 1, 1, 0, 0}},
        {"Text1", {0, 0, 0, 0, 0, 0}},
        {"", {0, 0, 0, 0, 0, 0}},
        {"150,75", {1, 1, 0, 0, 0, 0}},           // a comma ends the number
        {" 1 2 5", {1, 0, 1, 0, 1, 0}},           // blanks inside the number are skipped
        {"0.5", {0, 0, 0, 0, 0, 0}},              // 0.5 rounds to 0 (half to even)
        {"250.5", {2, 1, 0, 0, 0, 0}},            // 250.5 rounds to 250
        {"-300", {0, 0, 0, 0, 0, 0}},
        {"40000", {400, 0, 0, 0, 0, 0}},          // beyond what 16-bit counts held
        {"3276850", {32768, 1, 0, 0, 0, 0}},
    };
    for (const auto& c : casos) {
        // Starts false so that the assertion proves LeerImporte set it.
        bool ok = false;
        const Moneda m = frmCambio::LeerImporte(c.texto, &ok);
        ASSERT_TRUE(ok) << c.texto;
        EXPECT_EQ(frmCambio::Desglose(m), c.notas) << c.texto;
    }
    // Amounts keep four decimals, and the fifth is rounded.
    EXPECT_EQ(frmCambio::LeerImporte("12.34567"), Moneda::desdeTexto("12.3457"));
    bool ok = true;
    frmCambio::LeerImporte("99999999999999999999", &ok);
    EXPECT_FALSE(ok);
}

TEST(PuroCambio, Ventana)
{
    ui::DialogosGuionados dialogos;
    auto* f = new frmCambio;
    f->cargar();
    EXPECT_EQ(f->Caption(), "Form1");
    auto* g = f->findChild<ui::Grilla*>("grd1");
    auto* txt = f->findChild<QLineEdit*>("txt1");
    auto* agregar = f->findChild<QPushButton*>("cmdAgregar");
    auto* limpiar = f->findChild<QPushButton*>("cmdLimpiar");
    ASSERT_TRUE(g && txt && agregar && limpiar && f->findChild<QPushButton*>("cmdVolver"));
    EXPECT_EQ(f->findChild<QPushButton*>("cmdVolver")->text(), "&Volver");
    EXPECT_EQ(txt->text(), "Text1");
    ASSERT_EQ(g->Cols(), 3);
    ASSERT_EQ(g->Rows(), 6);
    QStringList deno;
    for (int i = 0; i < 6; ++i) deno << g->celda(i, "Deno");
    EXPECT_EQ(deno, QStringList({"100", "50", "20", "10", "5", "2"}));
    EXPECT_EQ(cambioCantidades(g), QStringList(6, QString()));

    txt->setText("170");
    agregar->click();
    EXPECT_EQ(cambioCantidades(g), QStringList({"1", "1", "1", "0", "0", "0"}));
    // A second Agregar replaces the counts instead of adding to them: 80 gives 50 + 20 + 10, and
    // the 100 left by 170 returns to 0.
    txt->setText("80");
    agregar->click();
    EXPECT_EQ(cambioCantidades(g), QStringList({"0", "1", "1", "1", "0", "0"}));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(g->celda(i, "Total"), "");

    // Limpiar keeps the six note rows and blanks their counts; it does not set them to 0.
    limpiar->click();
    EXPECT_EQ(g->Rows(), 6);
    EXPECT_EQ(cambioCantidades(g), QStringList(6, QString()));

    txt->setText("123456789012345");
    agregar->click();
    txt->setText("-300");
    agregar->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList({"El importe ingresado es demasiado grande.",
                                                "El importe no puede ser negativo."}));
    EXPECT_EQ(cambioCantidades(g), QStringList(6, QString()));
    f->Unload();
}

TEST(PuroCambio, RegistradaPorNombre)
{
    EXPECT_TRUE(ui::existeVentana("frmCambio"));
}
