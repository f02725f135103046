// The petty-cash chart of accounts window: filter, repeat question, add, change, delete.
#include "common/ventanaprueba.h"
#include "catalogs/frmCuentas.h"
#include "purchases/clsCajaChica.h"
#include "platform/ui/dialogos.h"
#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>

using namespace prueba;

namespace {

// Every test starts from the same four accounts. Code 12 belongs to two of them, so a code alone
// does not pick out a row here, and one name carries a quote that both the insert and the filter
// have to cope with.
class VentanaCuentas : public VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        // A fatal assertion only leaves the function it stands in, so a failed base SetUp comes
        // back here as usual. Without this return the inserts would run against a database that
        // may not be there.
        if (HasFatalFailure()) return;
        cuenta(10, "Caja chica");
        cuenta(12, "Bancos");
        cuenta(12, "O'Higgins 50%");
        cuenta(30, "Viaticos");
    }
    // Writes the row straight through SQL, past the window's checks, which is how code 12 can be
    // stored twice without a question. Cue_Id is not given here, so tests that need it read it
    // back.
    void cuenta(int cod, const QString& nombre)
    {
        QString n = nombre;
        // A quote inside an SQL literal is written twice: O'Higgins goes in as O''Higgins.
        n.replace("'", "''");
        sql("INSERT INTO Cuentas (Cue_Cod, Cue_Nombre, Cue_Baja) VALUES (" + QString::number(cod) + ", '" + n + "', 0)");
    }
    int filas() { return valor("SELECT COUNT(*) FROM Cuentas").toInt(); }
    // The cast gives null both when no window was opened and when it is of another class, so each
    // test asserts the result before touching a control.
    frmCuentas* abrirCuentas() { return dynamic_cast<frmCuentas*>(abrir("frmCuentas")); }
    // Names come back in grid order, so comparing with a list checks the sort as well as the
    // contents.
    QStringList nombres(frmCuentas* w)
    {
        QStringList l;
        for (int i = 0; i < w->grd1->Rows(); ++i) l << w->grd1->celda(i, "Nombre");
        return l;
    }
    // Sets both boxes on each call, so nothing is left over from an earlier filter. The signal is
    // emitted directly and needs neither focus nor an active window.
    void filtrar(frmCuentas* w, const QString& cod, const QString& nom)
    {
        w->txtFCod->setText(cod);
        w->txtFNom->setText(nom);
        // Enter in a filter field runs the filter
        emit w->txtFNom->returnPressed();
    }
};

TEST_F(VentanaCuentas, AbreVaciaYFiltra)
{
    frmCuentas* w = abrirCuentas();
    ASSERT_TRUE(w);
    // The window opens without listing anything. Rows, the count in the caption and the edit
    // buttons come only once a filter has run.
    EXPECT_EQ(w->grd1->Rows(), 0);
    EXPECT_EQ(w->grd1->Caption(), "Cuentas");
    EXPECT_FALSE(boton(w, "cmdEditar")->isEnabled());
    EXPECT_FALSE(w->Frame1->isEnabled());
    EXPECT_TRUE(w->Frame3->isEnabled());
    EXPECT_TRUE(de<QRadioButton>(w, "optOrd_0")->isChecked());

    filtrar(w, "", "");
    EXPECT_EQ(nombres(w), (QStringList{"Bancos", "Caja chica", "O'Higgins 50%", "Viaticos"}));
    EXPECT_EQ(w->grd1->Caption(), "4 Cuentas");
    // Filling the grid also selects its first row, and the detail boxes follow it.
    EXPECT_EQ(w->txtNombre->text(), "Bancos");
    EXPECT_TRUE(boton(w, "cmdEditar")->isEnabled());

    filtrar(w, "12", "");
    EXPECT_EQ(nombres(w), (QStringList{"Bancos", "O'Higgins 50%"}));
    // The two filters narrow each other: 12 alone gives two accounts, and adding "banc" leaves
    // one. The lower-case text also shows that case is ignored.
    filtrar(w, "12", "banc");
    EXPECT_EQ(nombres(w), QStringList{"Bancos"});
    filtrar(w, "", "O'Hig");
    EXPECT_EQ(nombres(w), QStringList{"O'Higgins 50%"}) << "a quote is only a quote";
    EXPECT_TRUE(dialogos.mensajes().isEmpty());

    // The new order shows at the next filter run. By code the first row is 10, Caja chica; by name
    // it was Bancos, with code 12.
    de<QRadioButton>(w, "optOrd_1")->setChecked(true);
    filtrar(w, "", "");
    EXPECT_EQ(w->grd1->celda(0, "Codigo"), "10");

    filtrar(w, "1 OR 1=1", "");
    // The text in the code box must not become part of the condition, which would list all four
    // accounts. The list of messages was empty just before, so this is the one notice given so
    // far.
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No hay datos para esa selección"});
    EXPECT_EQ(w->grd1->Rows(), 0);
    EXPECT_FALSE(boton(w, "cmdBorrar")->isEnabled());
}

// The filter boxes show what is typed in them whole: a code of five digits, a name as long as
// an account's (30 characters).
TEST_F(VentanaCuentas, LasCajasDelFiltroMuestranLoQueSeEscribe)
{
    frmCuentas* w = abrirCuentas();
    ASSERT_TRUE(w);
    // A few rounds of events let the layout reach its final widths before they are measured.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    const struct { QLineEdit* caja; QString texto; } casos[] = {
        {w->txtFCod, "32767"},
        {w->txtFNom, QString::fromUtf8("Gastos de librería y papeles 3")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caja->objectName().toStdString());
        c.caja->setText(c.texto);
        // The text is measured in the box's own font, and the box must exceed it by 8 pixels to
        // leave room for its frame and margins.
        const int texto = c.caja->fontMetrics().horizontalAdvance(c.texto);
        EXPECT_GE(c.caja->width(), texto + 8) << "ancho " << c.caja->width() << " para " << texto;
        EXPECT_TRUE(c.caja->isVisible());
    }
}

// Walks through the checks in the order Ok makes them: code missing, code out of range, code
// repeated, name blank. Each refusal keeps the window in editing, so the next step corrects one
// box and presses Ok again.
TEST_F(VentanaCuentas, AgregaConCodigoRepetidoYValidaciones)
{
    frmCuentas* w = abrirCuentas();
    ASSERT_TRUE(w);
    // Leaves one row in the grid, Caja chica, which is why the account added below is expected at
    // index 1.
    filtrar(w, "", "caja");
    boton(w, "cmdAgregar")->click();
    EXPECT_TRUE(enEdicion(w));
    EXPECT_TRUE(w->Frame1->isEnabled());
    EXPECT_FALSE(w->Frame3->isEnabled());
    EXPECT_TRUE(w->txtFNom->text().isEmpty()) << "Agregar empties the filter too";

    boton(w, "cmdOk")->click();
    EXPECT_EQ(dialogos.ultimo(), "Falta CODIGO de Cuenta");
    w->txtCodigo->setText("40000");
    boton(w, "cmdOk")->click();
    EXPECT_EQ(dialogos.ultimo(), "El CODIGO de Cuenta debe ser un número entre 0 y 32767");

    // an existing code: the repeat question first, then the blank name
    w->txtCodigo->setText("10");
    dialogos.limpiar();
    // Answers are set before the click, since the question is asked and answered while the click
    // is being handled.
    dialogos.respuestas = {ui::vbNo};
    boton(w, "cmdOk")->click();
    // The question quotes the account's id, which the database assigned, so the expected text is
    // built from the stored value.
    const int idCaja = valor("SELECT Cue_Id FROM Cuentas WHERE Cue_Cod = 10").toInt();
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_EQ(dialogos.mostrados[0].texto, "Existe Cuenta: " + QString::number(idCaja)
                                               + "¿Continua?\nCod:  10\nDesc.:Caja chica\n"
                                                 "Haga un clic en 'Si' para continuar ó 'NO' para corregir");
    // The second button, No, is the default, so a stray Enter does not accept a repeated code.
    EXPECT_EQ(dialogos.mostrados[0].estilo, ui::vbYesNo | ui::vbInformation | ui::vbDefaultButton2);
    EXPECT_TRUE(enEdicion(w));
    dialogos.respuestas = {ui::vbYes};
    boton(w, "cmdOk")->click();
    EXPECT_EQ(dialogos.ultimo(), "El nombre no puede estar en blanco");
    EXPECT_TRUE(enEdicion(w));

    w->txtNombre->setText("Caja dólares");
    dialogos.respuestas = {ui::vbYes};
    boton(w, "cmdOk")->click();
    EXPECT_TRUE(enConsulta(w));
    EXPECT_FALSE(w->Frame1->isEnabled());
    EXPECT_EQ(filas(), 5);
    // Looked up by name because code 10 now belongs to two accounts.
    const int id = valor("SELECT Cue_Id FROM Cuentas WHERE Cue_Nombre = 'Caja dólares'").toInt();
    EXPECT_EQ(valor("SELECT Cue_Baja FROM Cuentas WHERE Cue_Id = " + QString::number(id)).toInt(), 0);
    EXPECT_EQ(w->txtId->text(), QString::number(id));
    // The new row is appended to the one already listed. A refill with the emptied filter would
    // have shown all five accounts.
    EXPECT_EQ(w->grd1->Rows(), 2);
    EXPECT_EQ(w->grd1->Row(), 1);
    EXPECT_EQ(w->grd1->filaTexto(1), QString::number(id) + "\t10\tCaja dólares");
}

TEST_F(VentanaCuentas, CambiaElNombreYBorra)
{
    frmCuentas* w = abrirCuentas();
    ASSERT_TRUE(w);
    filtrar(w, "30", "");
    boton(w, "cmdEditar")->click();
    EXPECT_TRUE(w->txtCodigo->isEnabled() && !w->txtCodigo->isReadOnly()) << "the code stays editable";
    w->txtNombre->setText("Viáticos y traslados");
    dialogos.limpiar();
    boton(w, "cmdOk")->click();
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << "the account edited is no repeat of itself";
    EXPECT_TRUE(enConsulta(w));
    EXPECT_EQ(valor("SELECT Cue_Nombre FROM Cuentas WHERE Cue_Cod = 30").toString(), "Viáticos y traslados");
    EXPECT_EQ(w->grd1->celda(0, "Nombre"), "Viáticos y traslados");
    // another account's code still asks, and names that account
    boton(w, "cmdEditar")->click();
    w->txtCodigo->setText("10");
    dialogos.respuestas = {ui::vbNo};
    boton(w, "cmdOk")->click();
    // Nothing was cleared since the previous Ok, but that one showed no dialog, so the count
    // covers this question alone.
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_TRUE(dialogos.mostrados[0].texto.contains("\nCod:  10\nDesc.:Caja chica\n")) << dialogos.mostrados[0].texto.toStdString();
    EXPECT_TRUE(enEdicion(w));
    boton(w, "cmdCancelar")->click();
    // Neither the refused question nor Cancelar may leave the typed 10 in the table.
    EXPECT_EQ(valor("SELECT Cue_Cod FROM Cuentas WHERE Cue_Nombre = 'Viáticos y traslados'").toInt(), 30);

    // The checks below read the first dialog by position, so the repeat question from before has
    // to go.
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbNo};
    boton(w, "cmdBorrar")->click();
    EXPECT_EQ(dialogos.mostrados[0].texto, "Esta seguro de borrar la Cuenta 'Viáticos y traslados'");
    EXPECT_EQ(dialogos.mostrados[0].estilo, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_EQ(filas(), 4);
    // The code filter still holds 30. Once its only account is gone the refill finds no row, which
    // gives the notice and the empty grid checked below.
    dialogos.respuestas = {ui::vbYes};
    boton(w, "cmdBorrar")->click();
    EXPECT_EQ(filas(), 3);
    EXPECT_EQ(dialogos.mensajes().last(), "No hay datos para esa selección") << "the filter runs again";
    EXPECT_EQ(w->grd1->Rows(), 0);
}

// The movements name their account by its code: a code they use is not changed while no other
// account holds it (the listing would drop them and the balance still count them); one that
// another account also holds, or that no movement uses, is changed.
TEST_F(VentanaCuentas, CodigoConMovimientosNoCambia)
{
    struct Mov { int cod, eos; const char* importe; };
    // Code 10 gets three movements, code 12 gets one and code 30 none. The cases below and the
    // count in the refusal text rest on these numbers.
    for (const Mov& m : {Mov{10, 1, "120.000,25"}, Mov{10, 1, "245.000,50"}, Mov{10, 2, "50.000"}, Mov{12, 1, "1.500,10"}}) {
        clsCajaChica c;
        c.Fecha = QDateTime(QDate(2024, 3, 4), QTime(0, 0));
        c.Cod = m.cod;
        c.EoS = m.eos;
        c.Importe = Moneda::desdeTexto(m.importe);
        c.Detalle = "Movimiento";
        c.PC = "PUESTO1";
        c.User = "ana";
        ASSERT_TRUE(c.addMovimiento());
    }
    frmCuentas* w = abrirCuentas();
    ASSERT_TRUE(w);
    // A null negativa means the change must go through; otherwise it is the exact refusal
    // expected.
    const struct { const char* filtro; const char* nombre; const char* nuevo; const char* negativa; } casos[] = {
        {"10", "Caja chica", "11",
         "No se puede cambiar el código de la Cuenta 'Caja chica': hay 3 movimientos de caja chica con el código 10."},
        {"12", "Bancos", "13", nullptr},      // "O'Higgins 50%" keeps code 12 for its movement
        {"30", "Viaticos", "31", nullptr},    // no movement uses 30
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nombre);
        filtrar(w, k.filtro, k.nombre);
        // Code 12 lists two accounts, so the filter takes the name as well. This stops the test
        // before it edits the wrong one.
        ASSERT_EQ(w->txtNombre->text(), k.nombre);
        boton(w, "cmdEditar")->click();
        w->txtCodigo->setText(k.nuevo);
        dialogos.limpiar();
        // Any question about a repeated code is answered yes, so that only a refusal over
        // movements can hold the change back.
        dialogos.respuestas = {ui::vbYes, ui::vbYes};
        boton(w, "cmdOk")->click();
        // Leaves the repeat question out of the comparison: an empty list means the change was not
        // refused.
        QStringList avisos;
        for (const auto& d : dialogos.mostrados)
            if (!d.texto.startsWith("Existe Cuenta")) avisos << d.texto;
        EXPECT_EQ(avisos, k.negativa ? QStringList{k.negativa} : QStringList{});
        const QString cod = valor(QString("SELECT Cue_Cod FROM Cuentas WHERE Cue_Nombre = '%1'").arg(k.nombre)).toString();
        // After a refusal the table still holds the code filtered by, such as 10; otherwise it
        // holds the new one, such as 13 for Bancos.
        EXPECT_EQ(cod, k.negativa ? k.filtro : k.nuevo);
    }
    // the petty-cash list still shows the three movements of code 10 under their account
    clsCajaChica c;
    // All the movements are dated 4 March 2024, inside this range, and the condition leaves out
    // the one of code 12.
    bd::RS rs = c.TraerMovimiento(QDate(2024, 3, 1), QDate(2024, 3, 31), "CC_Cod = 10", "CC_Id");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 3);
}

// Adds with no filter run beforehand, so the new account becomes row 0 of an empty grid and must
// be selected, shown and editable without a refill.
TEST_F(VentanaCuentas, AltaEnGrillaVaciaYBorradoTrasAgregarRecargaTodo)
{
    frmCuentas* w = abrirCuentas();
    ASSERT_TRUE(w);
    boton(w, "cmdAgregar")->click();
    w->txtCodigo->setText("50");
    w->txtNombre->setText("Nueva");
    boton(w, "cmdOk")->click();
    // Code 50 is free and the name is filled in, so Ok has nothing to ask or refuse.
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
    EXPECT_TRUE(enConsulta(w));
    ASSERT_EQ(w->grd1->Rows(), 1);
    EXPECT_EQ(w->grd1->Row(), 0);
    EXPECT_EQ(w->txtNombre->text(), "Nueva");
    EXPECT_EQ(w->grd1->Caption(), "Cuentas") << "an appended row is not counted";
    EXPECT_TRUE(boton(w, "cmdEditar")->isEnabled()) << "the new row can be edited at once";
    EXPECT_TRUE(boton(w, "cmdBorrar")->isEnabled());

    // Agregar empties the filter: the refill after a delete then lists every account
    filtrar(w, "10", "");
    ASSERT_EQ(w->grd1->Rows(), 1);
    boton(w, "cmdAgregar")->click();
    boton(w, "cmdCancelar")->click();
    EXPECT_TRUE(w->txtFCod->text().isEmpty());
    // Cancelar brings back the selected row's data although the filter that listed it is now
    // empty.
    EXPECT_EQ(w->txtNombre->text(), "Caja chica");
    dialogos.respuestas = {ui::vbYes};
    boton(w, "cmdBorrar")->click();
    // Four seeded accounts plus Nueva make five, and the delete leaves four. Had the filter still
    // held 10, the refill would have been empty.
    EXPECT_EQ(filas(), 4);
    EXPECT_EQ(nombres(w), (QStringList{"Bancos", "Nueva", "O'Higgins 50%", "Viaticos"}));
}

} // namespace
