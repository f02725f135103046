// Qt's standard buttons and dialogs speak Spanish, as the program's own texts do.
#include "platform/ui/traducciones.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(PuroTraducciones, LosBotonesEstandarDeQtEnCastellano)
{
    ASSERT_TRUE(ui::CargarTraduccionesQt()) << "faltan las traducciones de Qt (qt6-translations-l10n)";
    QDialogButtonBox caja(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(caja.button(QDialogButtonBox::Cancel)->text().remove('&'), "Cancelar");
    EXPECT_EQ(caja.button(QDialogButtonBox::Save)->text().remove('&'), "Guardar");
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), "Imprimir");
}

TEST(PuroTraducciones, LosDialogosDeArchivosDicenArchivoComoEnArgentina)
{
    ASSERT_TRUE(ui::CargarTraduccionesQt());
    // the file dialog's own captions, as its form and code ask for them
    const QString nombre = QCoreApplication::translate("QFileDialog", "File &name:");
    const QString tipo = QCoreApplication::translate("QFileDialog", "Files of type:");
    EXPECT_NE(nombre, "File &name:") << "the dialog has its Spanish text";
    for (const QString& t : {nombre, tipo}) {
        EXPECT_FALSE(t.contains("ichero")) << t.toStdString();
        EXPECT_TRUE(t.contains("rchivo")) << t.toStdString();
    }
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), "Imprimir");
}
