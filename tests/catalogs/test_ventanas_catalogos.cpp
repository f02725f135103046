// The simple catalog windows, one table of cases: each runs the same adds, changes, deletes
// and failures through its controls.
#include "common/ventanaprueba.h"
#include "platform/ui/dialogos.h"

using namespace prueba;

namespace {

// Describes one catalog window by its table, columns, messages and known differences, so that a
// single set of tests can run against six windows. Each test opens the window by name, works its
// controls by their shared names and compares grid, detail, messages and table with the values of
// the case. The flags choose the branch where windows behave differently. Texts are compared
// exactly, so a change of wording in a window has to be made here too.
struct CasoVentana {
    const char* ventana;
    const char* tabla;
    const char* colId;
    const char* colDesc;
    const char* gridId;       // grid column of the key
    const char* gridDesc;     // grid column of the name
    // Shown as an information box when the window opens on an empty table and after the last row
    // is deleted.
    const char* vacia;
    const char* captionVacia; // the grid's caption after a fill that found nothing
    const char* prefijo;      // caption of n rows: prefijo + n + sufijo
    const char* sufijo;
    const char* enBlanco;
    // Ends with the opening quote. The test adds the name and the closing quote, as in "...la Zona
    // 'Alfa'".
    const char* pregunta;
    const char* errAlta;
    // Measured in characters. It is also the base for a name too long to store: with 25 the test
    // tries 30.
    int largo;                // the name box's width
    bool altaRecarga;         // a new row refills the grid (false: appended, no recount)
    bool cortaLargos;         // the data class stores a long name cut instead of refusing it
    const char* errActualizar;
    const char* errBorrar;
};

// Values are matched to fields by position and most are plain strings, so two swapped neighbours
// still compile. The last case is the odd one: its count comes before the word, giving "2 Tipos"
// where the others give "Cantidad de Registros: 2", and both its flags are the reverse of the
// rest.
const CasoVentana casosVentanas[] = {
    {"frmCondiPago", "CondiPago", "CP_Id", "CP_Desc", "Codigo", "Nombre", "Tabla de Condicion de Pago vacía",
     "Condicion de Pago", "Cantidad de Registros: ", "", "El nombre no puede estar en blanco",
     "Esta seguro de borrar la Condicion de Pago '", "Hubo un error en alta de Condicion de Pago", 25, true, false, "Hubo un error actualizando la Condicion de Pago", "Hubo un error borrando la Condicion de Pago"},
    {"frmDespacho", "Despacho", "Desp_Id", "Desp_Desc", "Codigo", "Nombre", "Tabla de Despacho vacía", "Despacho",
     "Cantidad de Registros: ", "", "El nombre no puede estar en blanco", "Esta seguro de borrar el Despacho '",
     "Hubo un error en alta del Despacho", 20, true, false, "Hubo un error actualizando el Despacho", "Hubo un error borrando el Despacho"},
    {"frmImputacion", "Imputacion", "Impu_Id", "Impu_Desc", "Codigo", "Nombre", "Tabla de Imputaciones vacía",
     "Imputacion", "Cantidad de Registros: ", "", "El nombre no puede estar en blanco",
     "Esta seguro de borrar la Imputación '", "Hubo un error en alta de Imputación", 25, true, false, "Hubo un error actualizando la Imputación", "Hubo un error borrando la Imputación"},
    {"frmZonas", "Zonas", "Zona_Id", "Zona_Desc", "Codigo", "Nombre", "Tabla de Zonas vacía", "Zonas",
     "Cantidad de Registros: ", "", "El nombre no puede estar en blanco", "Esta seguro de borrar la Zona '",
     "Hubo un error en alta de Zonas", 20, true, false, "Hubo un error actualizando la Zona", "Hubo un error borrando la Zona"},
    {"frmVendedor", "Vendedor", "Ven_Id", "Ven_Desc", "Codigo", "Nombre", "Tabla de Vendedores vacía", "Vendedor",
     "Cantidad de Registros: ", "", "El nombre no puede estar en blanco", "Esta seguro de borrar el Vendedor '",
     "Hubo un error en alta de Vendedor", 25, true, false, "Hubo un error actualizando el Vendedor", "Hubo un error borrando el Vendedor"},
    {"frmTipoCaso", "TipoCaso", "TC_Id", "TC_Desc", "Id", "Tipo", "No hay datos.", "Tipos de Caso", "", " Tipos",
     "La descripción no puede estar en blanco", "Esta seguro de borrar el Tipo'", "Hubo un error en alta del Tipo",
     30, false, true, "Hubo un error actualizando el Tipo", "Hubo un error borrando el Tipo"},
};

// Adds to the window fixture the current case and queries built from its table and column names.
// These read the database directly, so the grid can be checked against it.
class VentanasCatalogo : public VentanaPrueba, public ::testing::WithParamInterface<CasoVentana> {
protected:
    const CasoVentana& c() const { return GetParam(); }
    QString tabla() const { return c().tabla; }
    void vaciar() { sql("DELETE FROM " + tabla()); }
    // Empties the table and inserts the names in order, so the first is expected in grid row 0.
    // Names go into the statement unescaped and must not contain a single quote.
    void sembrar(const QStringList& nombres)
    {
        vaciar();
        for (const QString& n : nombres)
            sql("INSERT INTO " + tabla() + " (" + c().colDesc + ") VALUES ('" + n + "')");
    }
    // Matches the whole name, leading blanks included, and gives 0 when no row has it. Tests read
    // that 0 as "not there".
    int claveDe(const QString& nombre)
    {
        return valor("SELECT " + QString(c().colId) + " FROM " + tabla() + " WHERE " + c().colDesc + " = '" + nombre + "'").toInt();
    }
    // Counts in the table, not in the grid, so it can only be used while the table exists. Two of
    // the tests drop it.
    int filas() { return valor("SELECT COUNT(*) FROM " + tabla()).toInt(); }
    QString caption(int n) const { return c().prefijo + QString::number(n) + c().sufijo; }
};

TEST_P(VentanasCatalogo, AbreVaciaYAgregaLaPrimeraFila)
{
    vaciar();
    ui::Formulario* w = abrir(c().ventana);
    ASSERT_TRUE(w);
    // Asking for the window again returns the same object and does not open a second one.
    EXPECT_EQ(ui::Mostrar(c().ventana), w) << "one instance";
    // These windows fill their grid on opening, so an empty table is announced at once.
    EXPECT_EQ(dialogos.mensajes(), QStringList{c().vacia});
    EXPECT_EQ(dialogos.mostrados.last().estilo, ui::vbInformation);
    auto* g = grilla(w);
    EXPECT_EQ(g->Rows(), 0);
    EXPECT_EQ(g->Caption(), c().captionVacia);
    EXPECT_FALSE(boton(w, "cmdEditar")->isEnabled());
    EXPECT_FALSE(boton(w, "cmdBorrar")->isEnabled());
    EXPECT_TRUE(enConsulta(w));
    EXPECT_EQ(ui::LargoCaracteres(caja(w, "txtNombre")), c().largo);

    // Cancelar with nothing in the grid leaves the detail as it is
    boton(w, "cmdAgregar")->click();
    caja(w, "txtNombre")->setText("Descartado");
    boton(w, "cmdCancelar")->click();
    EXPECT_TRUE(enConsulta(w));
    // Cancelling normally shows the current row again. Here there is none to show, so the
    // discarded text stays in the box while the key stays empty.
    EXPECT_EQ(caja(w, "txtNombre")->text(), "Descartado");
    EXPECT_TRUE(caja(w, "txtCodigo")->text().isEmpty());

    boton(w, "cmdAgregar")->click();
    EXPECT_TRUE(enEdicion(w));
    caja(w, "txtNombre")->setText("  Primero");
    boton(w, "cmdOk")->click();
    EXPECT_TRUE(enConsulta(w));
    // The two leading blanks are part of the name searched for. If the window had trimmed them,
    // the key would be 0.
    const int id = claveDe("  Primero");
    ASSERT_GT(id, 0) << "stored with its leading blanks";
    ASSERT_EQ(g->Rows(), 1);
    EXPECT_EQ(g->Row(), 0);
    EXPECT_EQ(caja(w, "txtCodigo")->text(), QString::number(id));
    EXPECT_EQ(g->celda(0, c().gridId), QString::number(id));
    // With a refill the caption counts the new row. With an append it still reads as for an empty
    // grid, but the buttons must be enabled all the same.
    if (c().altaRecarga) {
        EXPECT_EQ(g->Caption(), caption(1));
        EXPECT_TRUE(boton(w, "cmdEditar")->isEnabled());
    } else {
        EXPECT_EQ(g->Caption(), c().captionVacia) << "an appended row is not counted";
        EXPECT_TRUE(boton(w, "cmdEditar")->isEnabled()) << "the new row can be edited at once";
        EXPECT_TRUE(boton(w, "cmdBorrar")->isEnabled());
    }

    boton(w, "cmdVolver")->click();
    // The window is destroyed through a deferred event, which has to be delivered before the
    // lookup can find no instance.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui::Instancia(c().ventana), nullptr);
}

TEST_P(VentanasCatalogo, EditaCancelaYValidaElNombre)
{
    sembrar({"Alfa", "Beta"});
    ui::Formulario* w = abrir(c().ventana);
    ASSERT_TRUE(w);
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
    auto* g = grilla(w);
    ASSERT_EQ(g->Rows(), 2);
    EXPECT_EQ(g->Caption(), caption(2));
    EXPECT_EQ(caja(w, "txtNombre")->text(), "Alfa");
    // Changing the current row is enough to load it into the detail; no click is needed.
    g->setRow(1);
    EXPECT_EQ(caja(w, "txtNombre")->text(), "Beta");
    EXPECT_EQ(caja(w, "txtCodigo")->text(), QString::number(claveDe("Beta")));

    // Cancelar after Agregar shows the current row again
    boton(w, "cmdAgregar")->click();
    EXPECT_TRUE(caja(w, "txtNombre")->text().isEmpty());
    EXPECT_TRUE(caja(w, "txtCodigo")->text().isEmpty());
    boton(w, "cmdCancelar")->click();
    EXPECT_TRUE(enConsulta(w));
    EXPECT_EQ(caja(w, "txtNombre")->text(), "Beta");

    boton(w, "cmdEditar")->click();
    EXPECT_TRUE(enEdicion(w));
    caja(w, "txtNombre")->setText("   ");
    boton(w, "cmdOk")->click();
    EXPECT_EQ(dialogos.ultimo(), c().enBlanco);
    EXPECT_TRUE(enEdicion(w)) << "a blank name keeps the mode";
    caja(w, "txtNombre")->setText("Gama");
    boton(w, "cmdOk")->click();
    EXPECT_TRUE(enConsulta(w));
    // Still two rows, with "Beta" gone and "Gama" present: the save changed the row and did not
    // add one.
    EXPECT_EQ(filas(), 2);
    EXPECT_GT(claveDe("Gama"), 0);
    EXPECT_EQ(claveDe("Beta"), 0);
    // The new name is written into the same grid row, 1, so the row keeps its place.
    EXPECT_EQ(g->celda(1, c().gridDesc), "Gama");
    EXPECT_EQ(g->Caption(), caption(2)) << "a change does not reload";
    // The only box was the one for the blank name; a successful save says nothing.
    EXPECT_EQ(dialogos.mensajes().size(), 1);
}

TEST_P(VentanasCatalogo, BorraSoloConSiYAvisaLaTablaVacia)
{
    sembrar({"Alfa", "Beta"});
    ui::Formulario* w = abrir(c().ventana);
    ASSERT_TRUE(w);
    auto* g = grilla(w);
    // The first row is current after opening, so the question is about "Alfa".
    dialogos.respuestas = {ui::vbNo};
    boton(w, "cmdBorrar")->click();
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_EQ(dialogos.mostrados[0].texto, QString(c().pregunta) + "Alfa'");
    EXPECT_EQ(dialogos.mostrados[0].estilo, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_EQ(filas(), 2);

    // with no answer queued the default button (No) is taken
    boton(w, "cmdBorrar")->click();
    EXPECT_EQ(filas(), 2);

    dialogos.respuestas = {ui::vbYes};
    boton(w, "cmdBorrar")->click();
    EXPECT_EQ(filas(), 1);
    ASSERT_EQ(g->Rows(), 1);
    // Once "Alfa" is gone the remaining row becomes current and fills the detail.
    EXPECT_EQ(caja(w, "txtNombre")->text(), "Beta");
    // Kept now because after the next delete neither table nor grid can supply this key.
    const QString codigoBeta = caja(w, "txtCodigo")->text();

    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    boton(w, "cmdBorrar")->click();
    EXPECT_EQ(filas(), 0);
    EXPECT_EQ(dialogos.mensajes().last(), c().vacia);
    EXPECT_EQ(g->Rows(), 0);
    EXPECT_FALSE(boton(w, "cmdEditar")->isEnabled());
    EXPECT_FALSE(boton(w, "cmdBorrar")->isEnabled());
    EXPECT_EQ(caja(w, "txtNombre")->text(), "Beta") << "the deleted row stays in the detail";
    EXPECT_EQ(caja(w, "txtCodigo")->text(), codigoBeta);
}

TEST_P(VentanasCatalogo, AltaFallidaMuestraElErrorYVuelveAConsulta)
{
    sembrar({"Alfa"});
    ui::Formulario* w = abrir(c().ventana);
    ASSERT_TRUE(w);
    boton(w, "cmdAgregar")->click();
    auto* nombre = caja(w, "txtNombre");
    // The insert has to fail in every case, but a name that is too long does it only where the
    // data class refuses it. The class that cuts names would store it without complaint.
    if (c().cortaLargos) {
        // this class cuts long names: make the insert itself fail
        sql("DROP TABLE " + tabla());
        nombre->setText("Nuevo");
    } else {
        // The box stops at its own limit, so that limit is raised first. Otherwise the text would
        // be cut and the data class would never receive a name that is too long.
        nombre->setMaxLength(200);
        nombre->setText(QString(c().largo + 5, 'x'));
    }
    boton(w, "cmdOk")->click();
    const QStringList m = dialogos.mensajes();
    // Two boxes at least: the data class reports the reason first, then the window adds its own
    // message, which must come last.
    ASSERT_GE(m.size(), 2) << "the data class's box comes first";
    EXPECT_EQ(m.last(), c().errAlta);
    EXPECT_TRUE(enConsulta(w));
    EXPECT_EQ(grilla(w)->Rows(), 1);
    // Where the table was dropped there is nothing to count.
    if (!c().cortaLargos) EXPECT_EQ(filas(), 1);

    // the key box is empty now: Editar shows the stored row again before editing it
    EXPECT_TRUE(caja(w, "txtCodigo")->text().isEmpty());
    // In the case that dropped the table "Alfa" must come back as well, so it cannot depend on the
    // table still being there.
    boton(w, "cmdEditar")->click();
    EXPECT_EQ(nombre->text(), "Alfa");
    EXPECT_FALSE(caja(w, "txtCodigo")->text().isEmpty());
}

TEST_P(VentanasCatalogo, CambioYBorradoFallidosAvisanYDejanLaGrilla)
{
    sembrar({"Alfa", "Beta"});
    ui::Formulario* w = abrir(c().ventana);
    ASSERT_TRUE(w);
    auto* g = grilla(w);
    ASSERT_EQ(g->Rows(), 2);
    // Dropped after the window has filled its grid, so there are rows to choose while every later
    // access to the table fails.
    sql("DROP TABLE " + tabla());

    // Editar's read of the row fails: the save after it writes nothing, says why in the
    // class's one box, and keeps what was typed in its mode
    const QString negativa = "No se grabó nada: no se pudo leer el registro";
    boton(w, "cmdEditar")->click();
    caja(w, "txtNombre")->setText("Cambiado");
    boton(w, "cmdOk")->click();
    QStringList m = dialogos.mensajes();
    ASSERT_EQ(m.size(), 1) << m.join("|").toStdString();
    EXPECT_TRUE(m.first().startsWith(negativa)) << m.first().toStdString();
    EXPECT_TRUE(enEdicion(w));
    EXPECT_EQ(g->celda(0, c().gridDesc), "Alfa") << "the grid keeps the stored name";
    EXPECT_EQ(caja(w, "txtNombre")->text(), "Cambiado");
    // Leaves edit mode, so that the delete below starts from the normal state.
    boton(w, "cmdCancelar")->click();

    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    boton(w, "cmdBorrar")->click();
    m = dialogos.mensajes();
    // The question and the refusal, nothing else: the window does not add its own delete error to
    // what the class has already said.
    ASSERT_EQ(m.size(), 2) << "after the question, only the class's refusal: " << m.join("|").toStdString();
    EXPECT_TRUE(m.last().startsWith(negativa)) << m.last().toStdString();
    EXPECT_EQ(g->Rows(), 2);
    EXPECT_TRUE(enConsulta(w));
}

// A row that a customer or a case still names is kept: the refusal names its users, and is the
// only message after the question.
TEST_P(VentanasCatalogo, BorrarUnaFilaEnUsoLaConservaYDiceQuienLaUsa)
{
    sembrar({"Alfa", "Beta"});
    const QString alfa = QString::number(claveDe("Alfa"));
    // Case types are referred to by cases and the other five tables by customers, so the row that
    // uses "Alfa" goes into a different table.
    if (tabla() == "TipoCaso") sql("INSERT INTO Casos (Caso_Nombre, Caso_Tipo) VALUES ('c', " + alfa + ")");
    else {
        // Picks the customer column that points to the catalog under test. Cli_Vendedor is what
        // remains when no name matches, so a table added to the cases needs its own branch here.
        const QString col = tabla() == "CondiPago" ? "Cli_CondiPago" : tabla() == "Despacho" ? "Cli_Despacho"
            : tabla() == "Imputacion" ? "Cli_Imputacion" : tabla() == "Zonas" ? "Cli_Zona" : "Cli_Vendedor";
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, " + col + ") VALUES (1, 'c', " + alfa + ")");
    }
    ui::Formulario* w = abrir(c().ventana);
    ASSERT_TRUE(w);
    auto* g = grilla(w);
    ASSERT_EQ(g->Rows(), 2);
    // The delete acts on the current row, so it must be the one in use. "Beta" has no users and
    // would be deleted.
    ASSERT_EQ(caja(w, "txtNombre")->text(), "Alfa");
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    boton(w, "cmdBorrar")->click();
    const QStringList m = dialogos.mensajes();
    ASSERT_EQ(m.size(), 2) << m.join(" | ").toStdString();
    EXPECT_TRUE(m[1].startsWith("No se puede borrar ")) << m[1].toStdString();
    // The count is 1 because exactly one user was inserted. For customers the word before "usa" is
    // left open.
    EXPECT_TRUE(m[1].endsWith(tabla() == "TipoCaso" ? " 'Alfa': lo usa 1 caso." : " usa 1 cliente.")) << m[1].toStdString();
    EXPECT_TRUE(m[1].contains(" 'Alfa': ")) << m[1].toStdString();
    // The window's general delete error must not follow the refusal.
    EXPECT_FALSE(m.contains(c().errBorrar));
    EXPECT_EQ(filas(), 2);
    EXPECT_EQ(g->Rows(), 2);
    EXPECT_TRUE(enConsulta(w));
}

// Runs each test once per case, 36 runs in all. The window's name becomes the end of the test's
// name, so a failure shows which window it was. GoogleTest needs these names to be unique, so a
// window can appear only once in the table.
INSTANTIATE_TEST_SUITE_P(Catalogos, VentanasCatalogo, ::testing::ValuesIn(casosVentanas),
                         [](const ::testing::TestParamInfo<CasoVentana>& i) { return std::string(i.param.ventana); });

} // namespace
