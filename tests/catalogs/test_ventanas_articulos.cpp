// The articles window: search, price with VAT, deactivation question.
#include "common/ventanaprueba.h"
#include "catalogs/frmArticulos.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/dialogos.h"
#include "shell/globales.h"
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <memory>

using namespace prueba;

namespace {

// Drives the real articles window through its controls and checks the result in the grid, in the
// recorded message boxes and in the table itself. Every test starts from the same four articles,
// three active and one inactive, put in before the window opens. The usual path is to open the
// window, search, click a button, then compare what the window shows with what a query returns.
// Answers to questions are queued in dialogos before the click that raises them, because the box
// is answered during the click.
class VentanaArticulos : public VentanaPrueba {
protected:
    void SetUp() override
    {
        // The base setup has to run first because the inserts below need its database. A fatal
        // assertion there only leaves that function, so HasFatalFailure is what stops this one
        // from going on.
        VentanaPrueba::SetUp();
        if (HasFatalFailure()) return;
        sql("DELETE FROM Articulos");
        // The descriptions are chosen to tell searches apart. If the % in "100%" acted as a
        // wildcard, it would match "Cable 1000 metros" as well as "Cable 100% cobre". The quote in
        // "Llave O'Brien" would break a statement that did not escape it.
        articulo("Cable 100% cobre", 100, 1);
        articulo("Llave O'Brien", 50, 1);
        articulo("Cable comun", 10, 0);
        articulo("Cable 1000 metros", 30, 1);
    }
    // The legend is built from the amount, so importe 30 gives "Leyenda 30", which a test can
    // search for without touching the description. The discount is 0 in every row.
    void articulo(const QString& desc, int importe, int activo)
    {
        sql("INSERT INTO Articulos (Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) VALUES ("
            + bd::Texto(desc) + ", " + QString::number(importe) + ", 0, 'Leyenda " + QString::number(importe) + "', "
            + QString::number(activo) + ")");
    }
    // Finds the key by the start of the description, so the padding of the stored text does not
    // matter. The prefix must fit one article only: "Cable" would fit three. With no match the
    // result is 0, which tests use as proof that a row is gone.
    int cod(const QString& desc)
    {
        return valor("SELECT Art_Cod FROM Articulos WHERE Art_Desc LIKE " + bd::Empieza(desc)).toInt();
    }
    // The cast gives null when the opened window is of another class or there is none, so each
    // caller asserts the pointer before using it.
    frmArticulos* abrirArticulos() { return dynamic_cast<frmArticulos*>(abrir("frmArticulos")); }
    // The state is the combo's value, not its text: "1" lists active articles, "2" inactive ones
    // and "3" both. Nothing is read until the click.
    void buscar(frmArticulos* w, const QString& texto, const QString& estado)
    {
        w->txtFDesc->setText(texto);
        w->cboEstado->setValue(estado);
        boton(w, "cmdBuscar")->click();
    }
    QStringList descripciones(frmArticulos* w)
    {
        QStringList l;
        // Trimmed because descriptions are stored padded with blanks. The list keeps the grid's
        // order, so comparing it checks the order too.
        for (int i = 0; i < w->grd1->Rows(); ++i) l << w->grd1->celda(i, "Descripción").trimmed();
        return l;
    }
};

TEST_F(VentanaArticulos, AbreVaciaYBuscaConComillasYPorcentajeLiterales)
{
    frmArticulos* w = abrirArticulos();
    ASSERT_TRUE(w);
    // The window opens without listing anything, and it shows no message about that. The grid
    // fills only on a search.
    EXPECT_EQ(w->grd1->Rows(), 0);
    EXPECT_EQ(w->grd1->Caption(), "Articulos");
    EXPECT_EQ(w->cboEstado->Text(), "Activos");
    EXPECT_TRUE(w->lblImpoMasIva->text().isEmpty());
    EXPECT_FALSE(boton(w, "cmdEditar")->isEnabled());

    // An empty text does not filter, so only the state decides: "Cable comun" is inactive and is
    // the one left out.
    buscar(w, "", "1");
    EXPECT_EQ(descripciones(w), (QStringList{"Cable 100% cobre", "Llave O'Brien", "Cable 1000 metros"}));
    EXPECT_EQ(w->grd1->Caption(), "Cantidad de Registros: 3");

    buscar(w, "100%", "3");
    EXPECT_EQ(descripciones(w), QStringList{"Cable 100% cobre"}) << "a typed % is a plain character";
    buscar(w, "O'Brien", "1");
    EXPECT_EQ(descripciones(w), QStringList{"Llave O'Brien"});
    // The quote in the search text raised no error box, and neither did the searches before it.
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
    // Lower case finds "Cable comun", so the search ignores case. The two active cables also match
    // the text but are excluded by state "2".
    buscar(w, "cable", "2");
    EXPECT_EQ(descripciones(w), QStringList{"Cable comun"});
    buscar(w, "Leyenda 30", "3");
    EXPECT_EQ(descripciones(w), QStringList{"Cable 1000 metros"}) << "the legend is searched too";

    // A search without results gives the notice once, empties the grid and disables the buttons
    // that need a row.
    buscar(w, "zzz", "3");
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Tabla de Artículos vacía"});
    EXPECT_EQ(w->grd1->Rows(), 0);
    EXPECT_FALSE(boton(w, "cmdBorrar")->isEnabled());
}

TEST_F(VentanaArticulos, ImporteConIvaDeLaSituacionUno)
{
    frmArticulos* w = abrirArticulos();
    ASSERT_TRUE(w);
    buscar(w, "100%", "1");
    // The rate comes from row 1 of Iva: an amount of 100 shows as 121,00, and 200 further down as
    // 242,00.
    EXPECT_EQ(w->lblImpoMasIva->text(), "$ 121,00");
    EXPECT_TRUE(w->chkActivo->isChecked());
    boton(w, "cmdEditar")->click();
    w->mskImporte->setText("200");
    // Setting the text from code moves no focus, so the handler is called by hand. It formats the
    // amount and works out the price with VAT again.
    w->mskImporte_LostFocus();
    EXPECT_EQ(w->mskImporte->text(), "$ 200,00");
    EXPECT_EQ(w->lblImpoMasIva->text(), "$ 242,00");
    boton(w, "cmdOk")->click();
    // The box holds "$ 200,00" when it is saved, so this also checks that the formatted text is
    // read back as the number 200.
    EXPECT_EQ(valor("SELECT Art_Importe FROM Articulos WHERE Art_Cod = " + QString::number(cod("Cable 100%"))).toDouble(), 200.0);
    w->Unload();
    // No event loop runs between these lines, so the pending deletion is delivered here. Otherwise
    // the next opening could meet the old window. The old pointer must not be used from here on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    sql("DELETE FROM Iva WHERE Iva_Id = 1");
    w = abrirArticulos();
    ASSERT_TRUE(w);
    buscar(w, "100%", "1");
    // The article now costs 200, but without its rate the price with VAT shows as zero and not as
    // the bare amount.
    EXPECT_EQ(w->lblImpoMasIva->text(), "$ 0,00");
}

TEST_F(VentanaArticulos, AgregaConBlancosEnCeroYValida)
{
    frmArticulos* w = abrirArticulos();
    ASSERT_TRUE(w);
    buscar(w, "", "2"); // only inactive ones shown
    boton(w, "cmdAgregar")->click();
    // The search frame is disabled while adding, and is enabled again once the add is saved.
    EXPECT_FALSE(w->Frame3->isEnabled());
    EXPECT_TRUE(w->txtFDesc->text().isEmpty());
    // Description and legend are both blank here and the message is about the description. The
    // legend is only complained about once the description is filled.
    boton(w, "cmdOk")->click();
    EXPECT_EQ(dialogos.ultimo(), "La DESCRIPCION no puede estar en blanco");
    w->txtNombre->setText("  Soporte");
    boton(w, "cmdOk")->click();
    EXPECT_EQ(dialogos.ultimo(), "La LEYENDA no puede estar en blanco");
    // A failed check leaves the window in edit mode with the typing intact, so the test can go on
    // filling the same form.
    EXPECT_TRUE(enEdicion(w));
    w->txtLeyenda->setText("  Soporte mensual  ");
    // Unchecked on purpose: the stored row is expected to be active all the same.
    w->chkActivo->setChecked(false);
    boton(w, "cmdOk")->click();
    EXPECT_TRUE(enConsulta(w));
    EXPECT_TRUE(w->Frame3->isEnabled());
    const int c = cod("  Soporte");
    ASSERT_GT(c, 0);
    bd::RS rs = cn().consultar("SELECT * FROM Articulos WHERE Art_Cod = " + QString::number(c));
    ASSERT_TRUE(rs);
    // The two texts are treated differently. The description keeps its leading blanks, while the
    // legend loses them. Both come back filled with blanks to the column width, 30 and 50.
    EXPECT_EQ(rs->campo("Art_Desc").texto(), QString("  Soporte").leftJustified(30, ' ')) << "the description as typed";
    EXPECT_EQ(rs->campo("Art_Leyenda").texto(), QString("Soporte mensual").leftJustified(50, ' '));
    // Amount and discount were never typed, and blank boxes are stored as zero.
    EXPECT_TRUE(rs->campo("Art_Importe").moneda().esCero());
    EXPECT_DOUBLE_EQ(rs->campo("Art_Dto").doble(), 0.0);
    EXPECT_TRUE(rs->campo("Art_Activo").booleano()) << "a new article is always active";
    // the reload keeps the search (inactive only): the new one is not listed, so no row is
    // chosen and Editar acts on none
    EXPECT_EQ(descripciones(w), QStringList{"Cable comun"});
    // The grid has one row but none is current, since choosing "Cable comun" would let the user
    // edit an article other than the one just added.
    EXPECT_EQ(w->grd1->Row(), -1);
    EXPECT_TRUE(w->txtCodigo->text().isEmpty());
    EXPECT_TRUE(w->txtNombre->text().isEmpty());
    EXPECT_TRUE(w->lblImpoMasIva->text().isEmpty());
    boton(w, "cmdEditar")->click();
    EXPECT_TRUE(enConsulta(w));
}

namespace {

// The articles window with another workstation that adds an article of its own right after this
// one's add, before the list is read again.
class ArticulosConOtroPuesto : public frmArticulos {
protected:
    // The base add runs first, so the other workstation's row gets the later key. A window that
    // took the highest key or the last row for its own would then show the wrong article. The
    // second connection is separate from the window's and ends with this function.
    bool alta() override
    {
        const bool ok = frmArticulos::alta();
        bd::Conexion otro(CadenaConexion);
        EXPECT_TRUE(otro.abrir());
        EXPECT_TRUE(otro.ejecutar("INSERT INTO Articulos (Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) "
                                  "VALUES ('Cable del otro puesto', 1250.75, 0, 'Otro', 1)"));
        return ok;
    }
};

} // namespace

// The row shown after an add is the new one, by the key the database gave it, wherever the
// reload lists it: not the row another workstation added meanwhile.
TEST_F(VentanaArticulos, AltaMuestraLaFilaNuevaAunqueOtroPuestoAgregueOtra)
{
    // The subclass is built here directly, so the test owns it and has to call cargar itself
    // before using the controls.
    auto w = std::make_unique<ArticulosConOtroPuesto>();
    w->cargar();
    buscar(w.get(), "", "1");
    boton(w.get(), "cmdAgregar")->click();
    w->txtNombre->setText("Soporte mensual");
    w->txtLeyenda->setText("Abono");
    w->mskImporte->setText("15000,50");
    boton(w.get(), "cmdOk")->click();
    const int nuevo = cod("Soporte mensual");
    ASSERT_GT(nuevo, 0);
    // Three active articles from the setup plus the two new ones. The other workstation's is last,
    // so the row to be shown is not at the end of the list.
    ASSERT_EQ(descripciones(w.get()).size(), 5);
    EXPECT_EQ(descripciones(w.get()).last(), "Cable del otro puesto");
    EXPECT_EQ(w->txtCodigo->text().toInt(), nuevo);
    EXPECT_EQ(w->txtNombre->text().trimmed(), "Soporte mensual");
    // Detail and current grid row must agree on the key, because the edit that follows works on
    // what is shown.
    EXPECT_EQ(w->grd1->texto("Codigo").toInt(), nuevo);

    // Editar changes the new article, not the other workstation's
    boton(w.get(), "cmdEditar")->click();
    w->txtLeyenda->setText("Abono mensual");
    boton(w.get(), "cmdOk")->click();
    EXPECT_EQ(valor("SELECT Art_Leyenda FROM Articulos WHERE Art_Cod = " + QString::number(nuevo)).toString().trimmed(),
              "Abono mensual");
    EXPECT_EQ(valor("SELECT Art_Leyenda FROM Articulos WHERE Art_Desc LIKE 'Cable del otro%'").toString().trimmed(), "Otro");
}

TEST_F(VentanaArticulos, DesactivarUnArticuloUsadoPreguntaYBorrarloSeRechaza)
{
    const int usado = cod("Llave");
    // One billing line that names the article is enough to make it count as used.
    sql("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos, Pre_Alta, Pre_Cobrada, Pre_Precio)"
        " VALUES (1, 1, " + QString::number(usado) + ", 1, 0, 0, 50)");
    frmArticulos* w = abrirArticulos();
    ASSERT_TRUE(w);
    buscar(w, "Llave", "1");
    ASSERT_EQ(w->grd1->Rows(), 1);

    boton(w, "cmdEditar")->click();
    w->chkActivo->setChecked(false);
    dialogos.respuestas = {ui::vbNo};
    boton(w, "cmdOk")->click();
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_EQ(dialogos.mostrados[0].texto, "El artículo tiene clientes asociados.\n\nEs esto correcto?");
    EXPECT_EQ(dialogos.mostrados[0].estilo, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    // Answering No returns to the form without saving, so the second cmdOk below asks again and
    // this time gets a Yes.
    EXPECT_TRUE(enEdicion(w));
    EXPECT_EQ(valor("SELECT Art_Activo FROM Articulos WHERE Art_Cod = " + QString::number(usado)).toInt(), 1);
    dialogos.respuestas = {ui::vbYes};
    boton(w, "cmdOk")->click();
    EXPECT_TRUE(enConsulta(w));
    EXPECT_EQ(valor("SELECT Art_Activo FROM Articulos WHERE Art_Cod = " + QString::number(usado)).toInt(), 0);
    // The search asked for active articles, yet the row just deactivated is still listed: the
    // change is written into the grid row without searching again.
    EXPECT_EQ(w->grd1->celda(0, "Activo"), "0");

    // a used article is not deleted; an unused one is, after the question
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    boton(w, "cmdBorrar")->click();
    // The refusal is the only box, so no question came before it, although a Yes was ready to
    // answer one.
    EXPECT_EQ(dialogos.mensajes(), QStringList{"El artículo tiene clientes asociados: no se puede borrar."});
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Articulos WHERE Art_Cod = " + QString::number(usado)).toInt(), 1);

    // State "3" is needed because this article is inactive. No billing line names it, so it can be
    // deleted.
    buscar(w, "Cable comun", "3");
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    boton(w, "cmdBorrar")->click();
    EXPECT_TRUE(dialogos.mensajes().first().startsWith("Esta seguro de borrar el Articulo 'Cable comun"));
    EXPECT_EQ(cod("Cable comun"), 0);
    // After the delete the same search runs again, finds nothing and gives the notice for an empty
    // list.
    EXPECT_EQ(dialogos.mensajes().last(), "Tabla de Artículos vacía");
}

// The count of the billing lines that use the article cannot be made: nothing is deleted.
TEST_F(VentanaArticulos, BorrarSinPoderContarSusUsosNoBorra)
{
    const int llave = cod("Llave");
    frmArticulos* w = abrirArticulos();
    ASSERT_TRUE(w);
    buscar(w, "Llave", "1");
    ASSERT_EQ(w->grd1->Rows(), 1);
    // Renamed only after the search, so the window is already showing the article when the count
    // of its billing lines fails.
    sql("ALTER TABLE Prefacturas RENAME TO PrefacturasFuera");
    dialogos.limpiar();
    // Two answers are queued so that a delete that asked first would be carried through. The
    // single box below shows that the failed count stops it before any question.
    dialogos.respuestas = {ui::vbYes, ui::vbYes};
    boton(w, "cmdBorrar")->click();
    ASSERT_EQ(dialogos.mostrados.size(), 1) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_TRUE(dialogos.ultimo().startsWith("No se pudo contar las líneas de abono del artículo: no se borra.\n\n"))
        << dialogos.ultimo().toStdString();
    EXPECT_GT(dialogos.ultimo().size(), QString("No se pudo contar las líneas de abono del artículo: no se borra.\n\n").size())
        << "the database's reason follows";
    // The same key is still found, so the row was neither deleted nor replaced.
    EXPECT_EQ(cod("Llave"), llave);
    sql("ALTER TABLE PrefacturasFuera RENAME TO Prefacturas");
}

TEST_F(VentanaArticulos, DesactivarSinUsoNoPreguntaYYaInactivoUsadoPreguntaOtraVez)
{
    const int usado = cod("Cable comun"); // inactive already
    sql("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos, Pre_Alta, Pre_Cobrada, Pre_Precio)"
        " VALUES (1, 1, " + QString::number(usado) + ", 1, 0, 0, 10)");
    frmArticulos* w = abrirArticulos();
    ASSERT_TRUE(w);

    // First half: an active article without billing lines is deactivated in silence.
    buscar(w, "Cable 1000", "3");
    boton(w, "cmdEditar")->click();
    w->chkActivo->setChecked(false);
    boton(w, "cmdOk")->click();
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << "an article no billing line uses: no question";
    EXPECT_TRUE(enConsulta(w));
    EXPECT_EQ(valor("SELECT Art_Activo FROM Articulos WHERE Art_Cod = " + QString::number(cod("Cable 1000"))).toInt(), 0);

    // Second half: the article was inactive before the edit and only its legend changes. The
    // question depends on the state being saved and on its use, not on the box having just been
    // unchecked.
    buscar(w, "Cable comun", "3");
    EXPECT_FALSE(w->chkActivo->isChecked());
    boton(w, "cmdEditar")->click();
    w->txtLeyenda->setText("Otra leyenda");
    dialogos.respuestas = {ui::vbNo};
    boton(w, "cmdOk")->click();
    ASSERT_EQ(dialogos.mostrados.size(), 1) << "still inactive and used: asked again";
    EXPECT_TRUE(enEdicion(w));
    // The No held back the whole save, legend included.
    EXPECT_EQ(valor("SELECT Art_Leyenda FROM Articulos WHERE Art_Cod = " + QString::number(usado)).toString().trimmed(),
              "Leyenda 10");
}

TEST_F(VentanaArticulos, ImportesGrandesNoSeCortanAlMostrarlos)
{
    // Here the % is a real wildcard. The 0 after "100" keeps "Cable 100% cobre" out.
    sql("UPDATE Articulos SET Art_Importe = 123456.78 WHERE Art_Desc LIKE 'Cable 1000%'");
    frmArticulos* w = abrirArticulos();
    ASSERT_TRUE(w);
    buscar(w, "Cable 1000", "1");
    EXPECT_EQ(w->grd1->celda(0, "Importe"), "$ 123.456,78") << "the column shows currency";
    boton(w, "cmdEditar")->click();
    w->mskImporte_LostFocus();
    // "$ 123.456,78" has 12 characters, more than the 9 that can be typed. Cutting it would change
    // the amount, and the save below would store the wrong number.
    EXPECT_EQ(w->mskImporte->text(), "$ 123.456,78") << "the display format is not cut to the typing limit";
    boton(w, "cmdOk")->click();
    EXPECT_TRUE(enConsulta(w));
    EXPECT_DOUBLE_EQ(valor("SELECT Art_Importe FROM Articulos WHERE Art_Desc LIKE 'Cable 1000%'").toDouble(), 123456.78);
    EXPECT_EQ(w->grd1->celda(0, "Importe"), "$ 123.456,78");

    // typing stops at 9 characters in the amount and 6 in the discount
    boton(w, "cmdEditar")->click();
    // Sends one key press per character so that the limit acts as it does on a user's typing. The
    // box is cleared first, since its old text would use up part of the limit. The key code is 0
    // because the character travels in the event's text.
    auto teclear = [](QLineEdit* e, const QString& s) {
        e->clear();
        e->setFocus();
        for (QChar ch : s) {
            QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(e, &k);
        }
    };
    // Of twelve digits the first nine stay and the rest are ignored. The discount keeps six of
    // eight.
    teclear(w->mskImporte, "123456789012");
    EXPECT_EQ(w->mskImporte->text(), "123456789");
    teclear(w->mskDto, "12345678");
    EXPECT_EQ(w->mskDto->text(), "123456");
    boton(w, "cmdCancelar")->click();
}

// As a user meets the window with the mouse and the keyboard: each Editar leaves the typing in
// the description, and the delete question names the article as it reads, without the blanks
// the stored description is padded with.
TEST_F(VentanaArticulos, CadaEditarTecleaEnLaDescripcionYBorrarPreguntaPorElNombreSinRelleno)
{
    // The padding is written out here so that the stored text surely has the trailing blanks the
    // delete question must leave out.
    sql("INSERT INTO Articulos (Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) VALUES ("
        + bd::Texto(QString("Abono mensual soporte").leftJustified(30, ' ')) + ", 1250.50, 0, "
        + bd::Texto(QString("Abono mensual").leftJustified(50, ' ')) + ", 1)");
    frmArticulos* w = abrirArticulos();
    ASSERT_TRUE(w);
    // Qt reports a focus widget only for the active window, so the checks below would mean nothing
    // without this.
    w->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->isActiveWindow());
    // The text is found in the legend as well as in the description. The loop rewrites only the
    // description, so the legend still identifies the row at the end.
    buscar(w, "Abono mensual", "1");
    ASSERT_EQ(w->grd1->Rows(), 1);
    // a press of the mouse gives the button the focus, as it does to a user's click
    auto clic = [](QWidget* b) {
        const QPointF centro = QRectF(b->rect()).center();
        QMouseEvent baja(QEvent::MouseButtonPress, centro, b->mapToGlobal(centro), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(b, &baja);
        // The release names the left button as the one that changed but lists no button as still
        // down, as in a real click. The click takes effect on this event.
        QMouseEvent sube(QEvent::MouseButtonRelease, centro, b->mapToGlobal(centro), Qt::LeftButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(b, &sube);
    };
    // Three turns, because each click on cmdOk takes the focus away from the description and the
    // next Editar has to bring it back.
    for (int vez = 1; vez <= 3; ++vez) {
        SCOPED_TRACE(vez);
        clic(boton(w, "cmdEditar"));
        ASSERT_TRUE(enEdicion(w));
        QWidget* foco = QApplication::focusWidget();
        EXPECT_EQ(foco, w->txtNombre) << (foco ? foco->objectName().toStdString() : "nothing");
        // what is typed goes where the focus is, over the whole text
        QKeyEvent todo(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
        if (foco) QCoreApplication::sendEvent(foco, &todo);
        for (QChar ch : "Abono soporte " + QString::number(vez)) {
            QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            if (foco) QCoreApplication::sendEvent(foco, &k);
        }
        clic(boton(w, "cmdOk"));
        ASSERT_TRUE(enConsulta(w)) << dialogos.mensajes().join("|").toStdString();
    }
    // Only the third text remains: each turn replaced the one before and did not add to it.
    EXPECT_EQ(valor("SELECT Art_Desc FROM Articulos WHERE Art_Leyenda LIKE 'Abono mensual%'").toString().trimmed(),
              "Abono soporte 3");

    dialogos.limpiar();
    dialogos.respuestas = {ui::vbNo};
    clic(boton(w, "cmdBorrar"));
    // The full text is compared, so a single blank before the closing quote would fail.
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Esta seguro de borrar el Articulo 'Abono soporte 3'"});
    EXPECT_EQ(w->grd1->Rows(), 1) << "No deletes nothing";
}

} // namespace
