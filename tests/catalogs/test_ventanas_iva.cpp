// The VAT situations window.
#include "common/ventanaprueba.h"
#include "catalogs/frmIva.h"
#include "platform/ui/dialogos.h"
#include <QKeyEvent>

using namespace prueba;

namespace {

// These tests insert no base rows of their own: the database already holds three VAT situations,
// Responsable Inscripto, Consumidor Final and Exento, and the expected counts and row numbers
// start from there.
class VentanaIva : public VentanaPrueba {
protected:
    frmIva* abrirIva() { return dynamic_cast<frmIva*>(abrir("frmIva")); }
    int filas() { return valor("SELECT COUNT(*) FROM Iva").toInt(); }
};

TEST_F(VentanaIva, ListaLasSituacionesConSuClaseYTasa)
{
    // Inserted before the window opens because the grid is filled on opening. Its class is neither
    // 1 nor 2 and its rate has decimals, the two cases checked further down.
    sql("INSERT INTO Iva (Iva_Desc, Iva_Tasa, Iva_TipoFac, Iva_Desc2) VALUES ('Rara', 10.5, '7', 'RA')");
    frmIva* w = abrirIva();
    ASSERT_TRUE(w);
    auto* g = w->grd1;
    ASSERT_EQ(g->Rows(), 4);
    EXPECT_EQ(g->Caption(), "Cantidad de Registros: 4");
    EXPECT_EQ(g->filaTexto(0), "1\tResponsable Inscripto\t21,00\tFactura A\tRI");
    EXPECT_EQ(g->celda(1, "Tipo Factura"), "Factura B");
    EXPECT_EQ(g->celda(3, "Tipo Factura"), "Factura B") << "any class but 1 is B";
    EXPECT_EQ(g->celda(3, "Tasa (%)"), "10,50");
    // browsing: name and short name locked, rate and class disabled
    EXPECT_TRUE(w->txtNombre->isReadOnly());
    EXPECT_TRUE(w->txtNomCorto->isReadOnly());
    EXPECT_FALSE(w->mskTasa->isEnabled());
    EXPECT_FALSE(w->cboTipoFac->isEnabled());
    EXPECT_EQ(w->cboTipoFac->Text(), "Factura A");

    // a decimal rate survives an edit that leaves the rate box alone
    g->setRow(3);
    boton(w, "cmdEditar")->click();
    EXPECT_TRUE(w->mskTasa->isEnabled());
    w->txtNombre->setText("Rara Cambiada");
    boton(w, "cmdOk")->click();
    EXPECT_TRUE(enConsulta(w));
    // Ok reads the rate back from the text in the box, so the decimal comma must survive the trip
    // from number to text and back: 10.5, "10,50", 10.5.
    EXPECT_DOUBLE_EQ(valor("SELECT Iva_Tasa FROM Iva WHERE Iva_Desc = 'Rara Cambiada'").toDouble(), 10.5);
    EXPECT_EQ(g->celda(3, "Nombre"), "Rara Cambiada");
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
}

// A new situation starts with the rate and class of the selected row and with both names empty.
// The checks then run in order, name before short name.
TEST_F(VentanaIva, AgregaProponiendoLaTasaYClaseDeLaFilaElegida)
{
    frmIva* w = abrirIva();
    ASSERT_TRUE(w);
    w->grd1->setRow(1); // Consumidor Final, class B
    boton(w, "cmdAgregar")->click();
    EXPECT_TRUE(w->txtNombre->text().isEmpty());
    EXPECT_TRUE(w->txtNomCorto->text().isEmpty());
    EXPECT_EQ(w->mskTasa->text(), "21,00");
    EXPECT_EQ(w->cboTipoFac->Text(), "Factura B");

    boton(w, "cmdOk")->click();
    EXPECT_EQ(dialogos.ultimo(), "El nombre no puede estar en blanco");
    w->txtNombre->setText("Monotributo");
    // Spaces alone count as blank.
    w->txtNomCorto->setText("  ");
    boton(w, "cmdOk")->click();
    EXPECT_EQ(dialogos.ultimo(), "El NOMBRE CORTO no puede estar en blanco");
    EXPECT_TRUE(enEdicion(w));
    w->txtNomCorto->setText("MT");
    // An empty rate is accepted and stored as 0, unlike the names.
    w->mskTasa->setText("");
    boton(w, "cmdOk")->click();
    EXPECT_TRUE(enConsulta(w));
    EXPECT_EQ(filas(), 4);
    EXPECT_DOUBLE_EQ(valor("SELECT Iva_Tasa FROM Iva WHERE Iva_Desc = 'Monotributo'").toDouble(), 0.0);
    // The class was never touched, so the 2 stored comes from the Consumidor Final row selected
    // before Agregar.
    EXPECT_EQ(valor("SELECT Iva_TipoFac FROM Iva WHERE Iva_Desc = 'Monotributo'").toString(), "2");
    EXPECT_EQ(w->grd1->Row(), 3);
    EXPECT_EQ(w->grd1->celda(3, "Tasa (%)"), "0,00");
    EXPECT_EQ(w->txtNomCorto->text(), "MT");
}

TEST_F(VentanaIva, AltaFallidaBorradoYTeclasDeLaTasa)
{
    frmIva* w = abrirIva();
    ASSERT_TRUE(w);
    boton(w, "cmdAgregar")->click();
    w->txtNombre->setText("Larga");
    // A wider limit lets the nine letters of DEMASIADO into the box, so the add gets past the
    // window's own checks and fails on saving.
    w->txtNomCorto->setMaxLength(20);
    w->txtNomCorto->setText("DEMASIADO");
    boton(w, "cmdOk")->click();
    EXPECT_EQ(dialogos.mensajes().last(), "Hubo un error en alta de Iva");
    EXPECT_GE(dialogos.mensajes().size(), 2);
    // A failed add goes back to browsing, whereas a change whose read failed stays in editing, as
    // the last test of this group shows.
    EXPECT_TRUE(enConsulta(w));
    EXPECT_EQ(filas(), 3);

    // only digits and the decimal mark reach the rate box
    boton(w, "cmdEditar")->click();
    w->mskTasa->clear();
    w->mskTasa->setFocus();
    for (QChar ch : QString("1a,5")) {
        // The event carries no key code, only its text, so the box has to judge the character
        // itself. The "a" is dropped and "1,5" remains.
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(w->mskTasa, &e);
    }
    EXPECT_EQ(w->mskTasa->text(), "1,5");
    boton(w, "cmdCancelar")->click();

    dialogos.limpiar();
    w->grd1->setRow(2);
    // One answer for each click on Borrar, used in order: the first keeps the three rows, the
    // second leaves two.
    dialogos.respuestas = {ui::vbNo, ui::vbYes};
    boton(w, "cmdBorrar")->click();
    EXPECT_EQ(filas(), 3);
    boton(w, "cmdBorrar")->click();
    EXPECT_EQ(dialogos.mostrados[0].texto, "Esta seguro de borrar el Iva 'Exento'");
    EXPECT_EQ(dialogos.mostrados[0].estilo, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_EQ(filas(), 2);
    EXPECT_EQ(w->grd1->Rows(), 2);
    // The deleted row was the last one, and the selection goes back to the first.
    EXPECT_EQ(w->txtNombre->text(), "Responsable Inscripto");
}

TEST_F(VentanaIva, TablaVaciaYCambioFallido)
{
    sql("DELETE FROM Iva");
    frmIva* w = abrirIva();
    ASSERT_TRUE(w);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Tabla de Iva vacía"});
    EXPECT_EQ(w->grd1->Caption(), "Iva");
    EXPECT_FALSE(boton(w, "cmdEditar")->isEnabled());
    EXPECT_FALSE(boton(w, "cmdBorrar")->isEnabled());

    boton(w, "cmdAgregar")->click();
    w->txtNombre->setText("Exento");
    w->mskTasa->setText("0");
    w->cboTipoFac->setValue("2");
    w->txtNomCorto->setText("EX");
    boton(w, "cmdOk")->click();
    EXPECT_EQ(w->grd1->Caption(), "Cantidad de Registros: 1");
    // The first column is the id, whose value depends on what the table held before, so it is cut
    // off; the next check compares it with the code box instead.
    EXPECT_EQ(w->grd1->filaTexto(0).section('\t', 1), "Exento\t0,00\tFactura B\tEX");
    EXPECT_EQ(w->txtCodigo->text(), w->grd1->celda(0, "Codigo"));

    // The window stays open with its row while the table disappears, which makes the read done by
    // Editar fail.
    sql("DROP TABLE Iva");
    dialogos.limpiar();
    boton(w, "cmdEditar")->click();
    w->txtNombre->setText("Otro");
    boton(w, "cmdOk")->click();
    // Editar's read failed: nothing written, said once, what was typed kept
    ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join("|").toStdString();
    EXPECT_TRUE(dialogos.mensajes().first().startsWith("No se grabó nada: no se pudo leer el registro"));
    EXPECT_TRUE(enEdicion(w));
    EXPECT_EQ(w->txtNombre->text(), "Otro");
    // The grid keeps the stored name, since nothing was saved.
    EXPECT_EQ(w->grd1->celda(0, "Nombre"), "Exento");
}

} // namespace
