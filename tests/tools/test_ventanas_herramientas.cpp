// The tool windows on a small ledger: collections beside invoicing, the billing projection and
// the period totals, the migration window's question, and the refusal of other users.
#include "common/ventanaprueba.h"
#include "tools/frmControl.h"
#include "tools/frmMigra.h"
#include "tools/frmProyeccion.h"
#include "platform/reloj.h"
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>

// Puts a few rows or a small import file in place, opens a window by name, calls its click
// handlers directly and compares grids, labels, tables and recorded dialogs with values worked out
// by hand. The rows go in first because the handlers read the database when they run. A question
// is answered through dialogos.respuestas, which has to be filled before the handler that asks it.
// IdUsuario is state shared with the windows: SetUp sets it to 1, which lets the tests work, and
// one test changes it to see the windows refuse.
class VentanasHerramientas : public prueba::VentanaPrueba {
protected:
    // The base class goes first, since the inserts below need its connection. A failed ASSERT here
    // keeps the test body from running. Companies 2, 3 and 5 exist in every test; the tests that
    // need company 1 or 7 add it themselves.
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        IdUsuario = 1;
        for (int e : {2, 3, 5})
            ASSERT_TRUE(cn().ejecutar("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (?, ?)",
                                      {bd::pEntero("i", e), bd::pTexto("n", 0, QString("Empresa %1").arg(e))}));
    }
    // Each row carries the number 1 whatever its type, so rows are told apart only by type, date,
    // company and total. A credit is passed with its sign, as in "-200.5". A failed ASSERT returns
    // from this helper only and the calling test goes on, though it is marked as failed.
    void venta(const char* tipo, const QDate& fecha, int empresa, const char* total)
    {
        ASSERT_TRUE(cn().ejecutar("INSERT INTO Ventas (FVen_Tipo, FVen_Nro, FVen_Fecha, FVen_Empresa, FVen_Total, FVen_PV) "
                                  "VALUES (?, 1, ?, ?, ?, 1)",
                                  {bd::pTexto("t", 0, tipo), bd::pFecha("f", QDateTime(fecha, QTime(0, 0))),
                                   bd::pEntero("e", empresa), bd::pMoneda("m", Moneda::desdeTexto(total))}));
    }
    // All payments belong to customer 1 and receipt 0, so only type, date, company and amount can
    // change what a grid shows.
    void pago(const char* tipo, const QDate& fecha, int empresa, const char* importe)
    {
        ASSERT_TRUE(cn().ejecutar("INSERT INTO Pagos (Pag_Tipo, Pag_Fecha, Pag_Empresa, Pag_Importe, Pag_Cliente, Pag_Recibo) "
                                  "VALUES (?, ?, ?, ?, 1, 0)",
                                  {bd::pTexto("t", 0, tipo), bd::pFecha("f", QDateTime(fecha, QTime(0, 0))),
                                   bd::pEntero("e", empresa), bd::pMoneda("m", Moneda::desdeTexto(importe))}));
    }
    // The grid's cells come separated by tabs; turning them into bars lets a whole row be compared
    // with one readable string. Row order is kept, so the comparisons also check how the window
    // sorts.
    static QStringList filas(ui::Grilla* g)
    {
        QStringList r;
        for (int i = 0; i < g->Rows(); ++i)
            r << g->filaTexto(i).replace('\t', '|');
        return r;
    }
};

TEST_F(VentanasHerramientas, ControlCobranzasYFacturasPorMes)
{
    venta("a", QDate(2023, 3, 5), 3, "1000");
    venta("C", QDate(2023, 3, 9), 3, "-200.5");
    venta("z", QDate(2023, 4, 1), 3, "-50");     // a month of credit notes only
    venta("F", QDate(2023, 3, 1), 3, "70");
    venta("A", QDate(2009, 12, 31), 3, "999");   // before 2010: never shown
    venta("A", QDate(2023, 3, 1), 2, "5");
    pago("A", QDate(2023, 3, 10), 3, "800");
    pago("f", QDate(2023, 2, 10), 3, "70");
    pago("A", QDate(2023, 3, 10), 2, "1");

    // The cast is unchecked: the name given to abrir must match the class named here, or the
    // pointer is wrong.
    auto* f = static_cast<frmControl*>(abrir("frmControl"));
    EXPECT_EQ(f->Caption(), "Control ");
    // opens on the company with the highest code
    EXPECT_EQ(f->Empresa, 5);
    EXPECT_EQ(f->grd1->Rows(), 0);

    // Company 3 is chosen by its code, and both grids fill without a further button.
    f->cboEmpresa->setValue("3");
    f->cboEmpresa_Click();
    EXPECT_EQ(filas(f->grd1), QStringList({"2023|3|$ 800,00|1", "2023|2|$ 70,00|1"}));
    // The newest month comes first. March is 1000 - 200.50 + 70 = 869.50 from three rows, with
    // credits subtracted yet counted; April shows a negative total instead of being dropped.
    EXPECT_EQ(filas(f->grd2), QStringList({"2023|4|-$ 50,00|1", "2023|3|$ 869,50|3"}));

    // an option waits for "Procesar"; lower-case codes count in their class
    f->optFac_Click(1);
    f->optCual_Click(2);
    // April is still listed, so setting the options has not refreshed the grid.
    EXPECT_EQ(f->grd2->Rows(), 2);
    f->cmdProceso_Click();
    EXPECT_EQ(filas(f->grd1), QStringList({"2023|2|$ 70,00|1"}));
    // 1000 - 200.50 = 799.50 from the "a" and "C" rows. The "F" row of 70 leaves March, and April
    // disappears with its only row, the "z" one.
    EXPECT_EQ(filas(f->grd2), QStringList({"2023|3|$ 799,50|2"}));

    f->chkEmpre->setChecked(true);
    // QCheckBox::setChecked emits toggled but not clicked, so the click handler is called by hand.
    f->chkEmpre_Click();
    // Zero stands for all companies.
    EXPECT_EQ(f->Empresa, 0);
    f->optFac_Click(0);
    f->optCual_Click(0);
    f->cmdProceso_Click();
    // March joins 800 from company 3 and 1 from company 2, giving 801 and two payments.
    EXPECT_EQ(filas(f->grd1), QStringList({"2023|3|$ 801,00|2", "2023|2|$ 70,00|1"}));
    f->chkEmpre->setChecked(false);
    f->chkEmpre_Click();
    // Leaving the all-companies view empties both grids, so old totals do not stand beside a
    // single company, and Empresa returns to the 3 still chosen in the combo.
    EXPECT_EQ(f->grd1->Rows(), 0);
    EXPECT_EQ(f->grd2->Rows(), 0);
    EXPECT_EQ(f->Empresa, 3);
}

TEST_F(VentanasHerramientas, ProyeccionYCuatrimestres)
{
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (7, 'Empresa 7')");
    sql("UPDATE Iva SET Iva_Tasa = 21 WHERE Iva_Id = 1");
    // The rows take their year from the program's clock, so the expected periods hold in whatever
    // year the test runs.
    const int ano = reloj::hoy().year();
    // Customers 1 and 2 are the ones that count. Customer 3 has state 2 and customer 4 has the
    // Cli_Negro flag, and each is alone in its company, so a wrongly included one would show as an
    // extra row. Naming std::tuple in the first element gives the list its type; the other braces
    // follow it.
    for (const auto& [cli, emp, estado, negro] : {std::tuple{1, 2, 1, 0}, {2, 2, 1, 0}, {3, 3, 2, 0}, {4, 7, 1, 1}}) {
        ASSERT_TRUE(cn().ejecutar("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_Empresa, Cli_Estado, Cli_Negro, Cli_TipoIva) "
                                  "VALUES (?, 'x', 'x', ?, ?, ?, 1)",
                                  {bd::pEntero("c", cli), bd::pEntero("e", emp), bd::pEntero("s", estado), bd::pEntero("n", negro)}));
        // Every customer gets the same line, quantity 2 at 100, so a difference in the projection
        // comes from the customer and not from what is billed.
        ASSERT_TRUE(cn().ejecutar("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos, Pre_Alta, Pre_Cobrada, Pre_Precio) "
                                  "VALUES (?, ?, 1, 2, 0, 0, 100)",
                                  {bd::pEntero("f", cli), bd::pEntero("c", cli)}));
    }
    // customer 2 has the prompt-payment line: 95%
    sql("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos, Pre_Alta, Pre_Cobrada, Pre_Precio) VALUES (2, 2, 20, 1, 0, 0, 0)");
    // August 31 and September 1 sit on either side of the limit between the second and third
    // four-month periods. The sale of the year before must stay out of the second period, and so
    // must company 5's, although its date falls inside it.
    venta("A", QDate(ano, 8, 31), 2, "1000");
    venta("C", QDate(ano, 8, 1), 2, "-100");
    venta("A", QDate(ano, 9, 1), 3, "50");
    venta("A", QDate(ano - 1, 6, 1), 2, "7");
    venta("A", QDate(ano, 6, 1), 5, "9");

    auto* f = static_cast<frmProyeccion*>(abrir("frmProyeccion"));
    f->Form_Activate();
    // 2 lines x 100 x 1.21 = 242; the second family 229.90 after its discount
    EXPECT_EQ(filas(f->grd1), QStringList({"2|Empresa 2|$ 471,90"}));
    f->cboCuatri->setValue("2");
    f->cmdAcumulado_Click();
    // 1000 - 100 = 900, both from August.
    EXPECT_EQ(filas(f->grd2), QStringList({"2|Empresa 2|$ 900,00"}));
    f->cboCuatri->setValue("3");
    f->cmdAcumulado_Click();
    EXPECT_EQ(filas(f->grd2), QStringList({"3|Empresa 3|$ 50,00"}));
}

TEST_F(VentanasHerramientas, MigraPreguntaYSoloAdministradores)
{
    // The import looks for its file in the test's own folder, so the fixture is copied there
    // before the window opens.
    QFile::copy(QString(QEL_TEST_FIXTURES) + "/migracion/Auxiliar.txt", carpeta() + "/Auxiliar.txt");
    auto* f = static_cast<frmMigra*>(abrir("frmMigra"));
    EXPECT_EQ(f->Caption(), "Migracion de Datos");
    dialogos.respuestas = {ui::vbNo};
    f->cmdRenov_Click();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Renovaciones").toInt(), 0);
    // Answering No leaves no trace at all, not even a line in the maintenance log.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM LogMantenimiento").toInt(), 0);
    ASSERT_FALSE(dialogos.mostrados.isEmpty());
    EXPECT_TRUE(dialogos.mostrados.last().texto.contains("Auxiliar.txt"));
    // The style is a set of bits, so the flag is masked out before comparing. With the second
    // button as default, pressing Enter does not start the import.
    EXPECT_EQ(dialogos.mostrados.last().estilo & ui::vbDefaultButton2, ui::vbDefaultButton2);

    dialogos.respuestas = {ui::vbYes};
    f->cmdRenov_Click();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Renovaciones").toInt(), 2);
    EXPECT_TRUE(dialogos.ultimo().startsWith("fin renovaciones"));
    // The button must be usable again once the run is over.
    EXPECT_TRUE(f->cmdRenov->isEnabled());
    EXPECT_FALSE(f->Label[4]->text().isEmpty());
    ASSERT_TRUE(f->Unload());
    // An object given to deleteLater lives on until its DeferredDelete event is handled.
    // Delivering it now removes the old window before the loop below opens frmMigra again as
    // another user.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    for (const char* nombre : {"frmMigra", "frmControl", "frmProyeccion"}) {
        // The user is changed before abrir because the refusal is shown while the window opens.
        IdUsuario = 3;
        ui::Formulario* w = abrir(nombre);
        EXPECT_TRUE(dialogos.ultimo().contains("Solo los administradores")) << nombre;
        // The refused window still exists at this point, so its buttons must already be disabled.
        // DoEvents and the deferred delete then let it go, and Instancia finds nothing.
        EXPECT_FALSE(boton(w, std::string(nombre) == "frmMigra" ? "cmdClientes" : "cmdVolver")->isEnabled()) << nombre;
        ui::DoEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(ui::Instancia(nombre), nullptr) << nombre;
    }
}

// The progress of a run beside its button: a customer's long name, its code and the count side
// by side and whole, none over another; a note of a hundred characters across its row, in a
// line or two. A run that fails says it kept nothing, and its counts say the same.
TEST_F(VentanasHerramientas, MigraAbreSobreElAreaYMuestraSuProgresoEntero)
{
    const QString texto = QString::fromUtf8("José Ibáñez e Hijos SRL pide visita técnica por la renovación anual del sistema "
                                            "contable y de sueldos");
    QFile f(carpeta() + "/Descri.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The text is written in Latin-1, so the accents also test how the import decodes it. The
    // first record is a heading; the note expected later is that of the second.
    f.write(QString("0,0,\"cabecera\",0,0\r\n7,0,\"" + texto + "\",20230105,0\r\n").toLatin1());
    // Closing flushes the buffer; otherwise the import could read an incomplete file.
    f.close();
    auto* m = static_cast<frmMigra*>(abrir("frmMigra"));
    auto* principal = qobject_cast<QMainWindow*>(ui::ventanaPrincipal());
    // The position is compared only when there is a main window with a visible central area.
    if (principal && principal->centralWidget() && principal->centralWidget()->isVisible()) {
        const int arriba = principal->centralWidget()->mapToGlobal(QPoint(0, 0)).y();
        EXPECT_GE(m->frameGeometry().top(), arriba) << "the main window's menu stays in sight";
    }
    // Kept from before the run, to show later that long texts did not widen the window.
    const QRect antes = m->frameGeometry();
    const QRect pantalla = m->screen()->availableGeometry();
    ASSERT_TRUE(pantalla.contains(antes)) << antes.x() << "," << antes.y() << " " << antes.width() << "x" << antes.height() << " en " << pantalla.width() << "x" << pantalla.height();
    dialogos.respuestas = {ui::vbYes};
    m->cmdDeta_Click();
    QCoreApplication::processEvents();
    QLabel* nota = m->Label[8];
    ASSERT_EQ(nota->text(), texto) << dialogos.mensajes().join("|").toStdString();
    // what the customer import shows of a record
    m->Label[0]->setText(QString::fromUtf8("Distribuidora Mayorista de Repuestos Automotores del Oeste SA"));
    m->Label[1]->setText("104130");
    m->Label[2]->setText("12345");
    QCoreApplication::processEvents();
    // Changing a label's text only posts a layout request. It is delivered here, and the next call
    // handles what it posts in turn, so the sizes measured below are the final ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    // each label whole, in its own room, none over another in its row
    for (const auto& fila : {QList<int>{1, 2, 3}, QList<int>{9, 10}}) {
        for (int a : fila) {
            QLabel* l = m->Label[a - 1];
            SCOPED_TRACE(l->objectName().toStdString());
            // A short text such as "104130" needs its full width. The 61-character name may wrap,
            // so 30 average characters are enough for it.
            EXPECT_GE(l->width(), std::min(l->fontMetrics().horizontalAdvance(l->text()), 30 * l->fontMetrics().averageCharWidth()));
            EXPECT_GE(l->height(), l->wordWrap() ? l->heightForWidth(l->width()) : l->sizeHint().height());
            // geometry() is relative to the parent widget, so this comparison holds for labels
            // that share one.
            for (int b : fila)
                if (b != a) EXPECT_FALSE(l->geometry().intersects(m->Label[b - 1]->geometry())) << b;
        }
    }
    // Two lines of text, with two pixels to spare.
    EXPECT_LE(nota->heightForWidth(nota->width()), 2 * nota->fontMetrics().lineSpacing() + 2) << nota->width();
    EXPECT_GT(nota->width(), m->width() / 3);
    // the window keeps its width and stays on the screen, "CreoBase1" in sight
    EXPECT_EQ(m->frameGeometry().width(), antes.width());
    EXPECT_TRUE(pantalla.contains(m->frameGeometry())) << m->x() << "," << m->y() << " " << m->width() << "x" << m->height();
    QPushButton* creo = boton(m, "cmdCreoBase1");
    // mapTo turns the button's corner into window coordinates even when it sits inside other
    // containers; the whole button must lie within the window.
    EXPECT_TRUE(m->rect().contains(QRect(creo->mapTo(m, QPoint(0, 0)), creo->size())));

    // a customer file whose second record cannot be read: the first customer written is undone
    QFile c(carpeta() + "/clientes.txt");
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    // Both records have the same layout, but the sixth field is 1 in the first and "x1" in the
    // second, which is the one that cannot be read.
    c.write("4130,\"Ferreteria del Centro SRL\",\"Mitre 1200\",\"2000\",\"Rosario\",1,\"\",\"30-71234567-1\","
            "0,0,0,1,0,0,0,0,0,0,0,\"\",0,0,0,\"\",1,0,0,0,0,10,0\r\n"
            "4131,\"Estudio Gomez\",\"\",\"\",\"\",\"x1\",\"\",\"\",0,0,0,1,0,0,0,0,0,0,0,\"\",0,0,0,\"\",0,0,0,0,0,0,0\r\n");
    c.close();
    sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (0, 'Sin vendedor')");
    sql("INSERT INTO Despacho (Desp_Id, Desp_Desc) VALUES (1, 'Correo')");
    sql("INSERT INTO Zonas (Zona_Id, Zona_Desc) VALUES (1, 'Capital')");
    // SetUp leaves out company 1, so it is added with the other rows that customers refer to. The
    // first record can then be written, and the failure comes from the second.
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Servicios Contables SRL')");
    sql("INSERT INTO Usuarios (User_Id, User_Nombre) VALUES (1, 'Ana')");
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    m->cmdClientes_Click();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Clientes").toInt(), 0);
    const QString caja = dialogos.ultimo();
    EXPECT_TRUE(caja.contains("clientes.txt, registro 2, campo 6 (provincia)")) << caja.toStdString();
    // Two records were read and one failed, yet the written count is 0 and not 1, because the
    // first customer was rolled back.
    EXPECT_TRUE(caja.contains(QString::fromUtf8("No se grabó nada: se deshizo el registro ya escrito.\n"
                                                "Leídos: 2 - Escritos: 0 - Omitidos: 0 - Fallidos: 1")))
        << caja.toStdString();
    EXPECT_EQ(valor("SELECT Log_Escritos FROM LogMantenimiento WHERE Log_Comando = 'Clientes'").toInt(), 0);
}

// A note holding a web address wider than its room: the address goes on in the next lines
// instead of being cut at the label's edge, in the window's own width.
TEST_F(VentanasHerramientas, MigraParteLaPalabraMasAnchaQueSuLugar)
{
    // a host name: no slash or hyphen to wrap at
    const QString direccion = "www.consejoprofesionaldecienciaseconomicasdelaciudadautonomadebuenosaires.org.ar";
    const QString texto = "Ver https://" + direccion + "/renovaciones antes de renovar";
    QFile f(carpeta() + "/Descri.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QString("0,0,\"cabecera\",0,0\r\n7,0,\"" + texto + "\",20230105,0\r\n").toLatin1());
    f.close();
    auto* m = static_cast<frmMigra*>(abrir("frmMigra"));
    const int ancho = m->frameGeometry().width();
    dialogos.respuestas = {ui::vbYes};
    m->cmdDeta_Click();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QLabel* nota = m->Label[8];
    ASSERT_EQ(nota->text(), texto) << dialogos.mensajes().join("|").toStdString();
    // contentsRect() does not take off the label's margin, so it is subtracted on both sides to
    // get the width the text really has.
    const int lugar = nota->contentsRect().width() - 2 * nota->margin();
    const int palabra = nota->fontMetrics().horizontalAdvance(direccion);
    // Without this the address would fit on one line and the checks below would prove nothing.
    // Widths depend on the font, so they are measured rather than fixed.
    ASSERT_GT(palabra, lugar) << "the address must be wider than its room";
    // what the label says it needs fits where it is, and its height holds the host name broken
    // in lines of its width, after the line of "Ver https://"
    EXPECT_LE(nota->minimumSizeHint().width(), nota->width());
    // The division rounds up: a name 500 pixels wide in a room of 200 gives (500 + 199) / 200 = 3
    // lines, 4 with the first. It is a lower limit, as the words after the host name may take
    // more.
    const int lineas = 1 + (palabra + lugar - 1) / lugar;
    EXPECT_GE(nota->heightForWidth(nota->width()), lineas * nota->fontMetrics().lineSpacing());
    // Asking for enough height is not enough; the layout must also have given it.
    EXPECT_GE(nota->height(), nota->heightForWidth(nota->width()));
    EXPECT_EQ(m->frameGeometry().width(), ancho);
}
