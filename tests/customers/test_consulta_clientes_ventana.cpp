// The customer query window: its search, its questions, the row's actions handed to the
// windows of other areas, the mail address, the export, and a search closed while it runs.
#include "testigo_filas.h"
#include "customers/frmConsul.h"
#include "fixture_consulta_clientes.h"
#include "platform/net/codificacion.h"
#include "platform/ui/dialogos.h"
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

using namespace fixture_consulta_clientes;

namespace test_consulta_clientes_ventana {

// Drives frmConsul through its controls and checks the grid, the messages and what the window
// hands to others. Most tests open it, set filters, press cmdBuscar and then act on the current
// row. A row's action passes data through the globals ClienteActual and NombreCliente and the
// opened window's tag, so the tests set or read those around each click. Answers to questions and
// file dialogs are queued in dialogos before the click that needs them. The array holds the
// buttons that are disabled while the grid has no customers.
const char* const accionesConsul[] = {"cmdDetalle", "cmdRenovaciones", "cmdCaso", "cmdCuenta", "cmdDetFactu",
                                      "cmdMail", "cmdVer", "cmdEditar", "cmdConsulCasos", "cmdExcel",
                                      "cmdProducto", "cmdVisita", "cmdNube", "cmdRenoNube", "cmdCanalQn",
                                      "cmdBrevia", "cmdCanalDv"};

// Adds the common start of the tests that need rows. The state filter keeps its default of 1, so
// buscar does not list customers in other states.
class ConsultaClientesVentana : public ConsultaClientesPrueba {
protected:
    // Opens the window and lists the customers of the name, every product.
    frmConsul* buscar(const QString& nombre)
    {
        auto* w = dynamic_cast<frmConsul*>(abrir("frmConsul"));
        prueba::requerir(w, "frmConsul");
        // Lifts the default product 2, which would otherwise hide most of the fixture's customers.
        chk(w, "chkProducto")->click();
        caja(w, "txtNombre")->setText(nombre);
        boton(w, "cmdBuscar")->click();
        return w;
    }
};

} // namespace test_consulta_clientes_ventana

using namespace test_consulta_clientes_ventana;

// One window goes through several searches in a row, and each step relies on the boxes and combos
// the step before left.
TEST_F(ConsultaClientesVentana, AbreLimpiaYPreguntaSinCondicion)
{
    auto* w = abrir("frmConsul");
    EXPECT_EQ(w->Caption(), "Consulta");
    for (const char* b : accionesConsul) EXPECT_FALSE(boton(w, b)->isEnabled()) << b;
    EXPECT_FALSE(boton(w, "cmdExcel")->isHidden());
    // An unchecked box puts its combo's value in force, here state 1 and product 2. A checked one,
    // like chkIva, disables the combo and means any value.
    EXPECT_FALSE(chk(w, "chkEstado")->isChecked());
    EXPECT_EQ(cbo(w, "cboEstado")->Value(), "1");
    EXPECT_FALSE(chk(w, "chkProducto")->isChecked());
    EXPECT_EQ(cbo(w, "cboProducto")->Value(), "2");
    EXPECT_TRUE(chk(w, "chkIva")->isChecked());
    EXPECT_FALSE(cbo(w, "cboIVA")->isEnabled());
    EXPECT_EQ(cbo(w, "cboVendedor")->Value(), "1");
    EXPECT_EQ(cbo(w, "cboEmpresa")->Value(), "1");
    EXPECT_EQ(cbo(w, "cboOrden")->Value(), "1");
    EXPECT_TRUE(opt(w, "optOrden_0")->isChecked());
    EXPECT_TRUE(opt(w, "optAbo_0")->isChecked());
    // The export test depends on this number: 40 columns give 41 pieces per line, because a tab
    // also follows the last cell.
    EXPECT_EQ(grilla(w)->Cols(), 40);
    enOrdenDeTabulacion(w, {"txtNombre", "txtCod", "txtDomicilio", "txtLocalidad", "txtTelefono", "txtEmail",
                            "txtNroTarjeta", "txtCUIT", "txtInterfaces", "cboIVA", "chkIva", "cboProv", "cboEstado",
                            "cboVendedor", "cboImputacion", "cboZona", "cboTarjeta", "cboCondiPago", "cboVersion",
                            "cboDespacho", "cboEmpresa", "cboProducto", "chkProducto", "optAbo_0", "optAbo_2",
                            "cboOrden", "optOrden_0", "optOrden_1", "cmdBuscar", "cmdLimpiar", "cmdExcel",
                            "cmdVolver", "cmdDetalle", "cmdRenovaciones", "cmdCaso", "cmdCuenta", "cmdDetFactu",
                            "cmdMail", "cmdVer", "cmdEditar", "cmdConsulCasos", "cmdProducto", "cmdNube",
                            "cmdRenoNube", "cmdCanalQn", "cmdBrevia", "cmdCanalDv", "cmdVisita"});
    EXPECT_EQ(grilla(w)->Caption(), "Clientes");
    // The heading and the key of a column differ: this one shows "Abo" but is looked up as
    // "Abonado".
    EXPECT_EQ(grilla(w)->captionColumna(1), "Abo");
    EXPECT_EQ(grilla(w)->indiceColumna("Abonado"), 1);

    // at once: state 1 and product 2, after a question declined then accepted
    dialogos.respuestas = {ui::vbNo};
    // The default state and product alone do not count as a condition, so the window asks first,
    // and No leaves the grid empty.
    boton(w, "cmdBuscar")->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No hay condición de búsqueda\n\nEs correcto?"});
    // The second button, No, is the default, so a bare Enter does not start the search.
    EXPECT_EQ(dialogos.mostrados.last().estilo, ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2);
    EXPECT_EQ(grilla(w)->Rows(), 0);
    dialogos.respuestas = {ui::vbYes};
    boton(w, "cmdBuscar")->click();
    EXPECT_EQ(codigos(grilla(w)), std::vector<int>{1}) << "customer 7 has product 2 but state 2";
    EXPECT_EQ(grilla(w)->Caption(), "Cantidad de Registros: 1");
    // cmdMail and cmdNube are enabled too because the row found is customer 1, who has both a mail
    // address and the cloud service.
    for (const char* b : accionesConsul) EXPECT_TRUE(boton(w, b)->isEnabled()) << b;

    // every box checked and no text: the question of all customers; "Descendente" by name
    boton(w, "cmdLimpiar")->click();
    for (const char* b : accionesConsul) EXPECT_FALSE(boton(w, b)->isEnabled()) << b;
    // Limpiar has put both boxes back to unchecked, so these clicks check them and remove the last
    // two filters. That leads to the stronger question about all customers instead of the earlier
    // one.
    chk(w, "chkEstado")->click();
    chk(w, "chkProducto")->click();
    cbo(w, "cboOrden")->setValue("2");
    opt(w, "optOrden_1")->click();
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    boton(w, "cmdBuscar")->click();
    EXPECT_EQ(dialogos.mensajes(),
              QStringList{"No seleccionó datos para buscar.\nEsto buscará TODOS los clientes \n\nEs esto correcto ?"});
    // Kept in grid order, since the order is what is tested here.
    const std::vector<int> porNombre = codigos(grilla(w));
    EXPECT_EQ(porNombre.size(), 11u);
    // Gives the row of a code, or 11 if it is absent, as find then returns the end; the size check
    // above makes sure that all eleven are there.
    auto lugar = [&porNombre](int cod) { return std::find(porNombre.begin(), porNombre.end(), cod) - porNombre.begin(); };
    EXPECT_LT(lugar(3), lugar(4)) << "by name descending: Peña before Juan";
    EXPECT_LT(lugar(4), lugar(7)) << "Juan before Baja";

    // subscribed only: the served customer 5 and its billed family 4 alike
    opt(w, "optAbo_1")->click();
    dialogos.respuestas = {ui::vbYes};
    boton(w, "cmdBuscar")->click();
    EXPECT_EQ(ordenados(codigos(grilla(w))), (std::vector<int>{4, 5}));
    EXPECT_EQ(grilla(w)->celda(0, "Abonado"), "1");
}

TEST_F(ConsultaClientesVentana, TextoCortoYBusquedaSinResultado)
{
    auto* w = abrir("frmConsul");
    chk(w, "chkProducto")->click();
    // Two characters in the domicile are refused before any search. The minimum does not hold for
    // the name, where another test searches for "o".
    caja(w, "txtDomicilio")->setText("ab");
    boton(w, "cmdBuscar")->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Minimo 3 caracteres"});
    EXPECT_EQ(dialogos.mostrados.last().estilo, ui::vbExclamation);
    EXPECT_EQ(grilla(w)->Rows(), 0);

    dialogos.limpiar();
    caja(w, "txtDomicilio")->setText("Calle 10");
    boton(w, "cmdBuscar")->click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
    EXPECT_EQ(codigos(grilla(w)), std::vector<int>{10});

    // The search before this one filled the grid, enabled the actions and put the count in the
    // caption. An empty result must undo all three, not just show the message.
    caja(w, "txtDomicilio")->setText("no existe");
    boton(w, "cmdBuscar")->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No hay clientes con esa condición"});
    EXPECT_EQ(grilla(w)->Caption(), "Clientes");
    for (const char* b : accionesConsul) EXPECT_FALSE(boton(w, b)->isEnabled()) << b;
}

TEST_F(ConsultaClientesVentana, MailYNubeSiguenLaFila)
{
    auto* w = buscar("o");   // 1 O'Brien (mail, cloud), 3 Peña (blank mail), 4 Juan Perez (mail), ...
    auto* g = grilla(w);
    ASSERT_GE(g->Rows(), 3);
    // Changing the current row is what updates cmdMail and cmdNube, so the row is set before the
    // buttons are read.
    g->setRow(0);
    EXPECT_EQ(g->texto("Codigo"), "1");
    EXPECT_TRUE(boton(w, "cmdMail")->isEnabled());
    EXPECT_TRUE(boton(w, "cmdNube")->isEnabled());
    for (int r = 0; r < g->Rows(); ++r) {
        g->setRow(r);
        const int cod = g->texto("Codigo").toInt();
        // Customer 3's mail is blank rather than missing, and it must leave the button disabled
        // just the same.
        EXPECT_EQ(boton(w, "cmdMail")->isEnabled(), cod == 1 || cod == 4) << cod;
        EXPECT_EQ(boton(w, "cmdNube")->isEnabled(), cod == 1) << cod;
        EXPECT_TRUE(boton(w, "cmdCanalDv")->isEnabled()) << cod;
        EXPECT_TRUE(boton(w, "cmdBrevia")->isEnabled()) << cod;
    }
    // the channel sign-ups stand for every customer found
    EXPECT_TRUE(boton(w, "cmdCanalDv")->isEnabled());
    EXPECT_TRUE(boton(w, "cmdBrevia")->isEnabled());

    // the stored address reaches the desktop as one percent-encoded recipient
    sql("UPDATE Clientes SET Cli_Email = 'ob@ejemplo.com?bcc=otro@x.com&attach=/etc/passwd' WHERE Cli_Cod = 1");
    // Searches again so that the row carries the address just stored.
    boton(w, "cmdBuscar")->click();
    g->setRow(0);
    boton(w, "cmdMail")->click();
    EXPECT_EQ(dialogos.abiertos,
              QStringList{"mailto:ob@ejemplo.com%3Fbcc%3Dotro@x.com%26attach%3D%2Fetc%2Fpasswd"});
}

TEST_F(ConsultaClientesVentana, CadaAccionEntregaYLimpiaLoQueCorresponde)
{
    // In the table, 77 or "previo" means that the action leaves that global as it was, and any
    // other value is one it writes. cmdCuenta, for example, leaves 77 in ClienteActual and passes
    // the code 1 as the tag, while cmdCaso puts "Alta Consul" in both the name and the tag. The
    // values afterwards are 0 and empty in all cases, also for actions that wrote nothing.
    struct Caso {
        const char* boton;
        const char* ventana;
        int cliente;          // ClienteActual seen by the window
        QString nombre;       // NombreCliente seen
        QString tag;
        int clienteDespues;
        QString nombreDespues;
    };
    const QString obrien = "O'Brien Hnos";
    // whatever was handed over is spent once the window has loaded: nothing is left for the next
    const Caso casos[] = {
        {"cmdDetalle", "frmDetalle", 1, obrien, "Consul", 0, ""},
        {"cmdRenovaciones", "frmRenovaciones", 1, obrien, "Consul", 0, ""},
        {"cmdCaso", "frmDCaso", 1, "Alta Consul", "Alta Consul", 0, ""},
        {"cmdCuenta", "frmCuenta", 77, "previo", "1", 0, ""},
        {"cmdDetFactu", "frmPrefa", 1, "previo", "*", 0, ""},
        {"cmdVer", "frmDCliente", 1, "previo", "Consulta", 0, ""},
        {"cmdEditar", "frmDCliente", 1, "previo", "Editar", 0, ""},
        {"cmdConsulCasos", "frmConsulCasos", 1, "previo", "", 0, ""},
        {"cmdProducto", "frmProdCli", 1, "previo", "", 0, ""},
        {"cmdVisita", "frmVisita1", 1, "previo", "", 0, ""},
        {"cmdNube", "frmNube", 1, "previo", "", 0, ""},
        {"cmdRenoNube", "frmRenoNube", 1, "previo", "", 0, ""},
        {"cmdCanalQn", "frmQnCliProco", 77, "previo", "", 0, ""},
        {"cmdBrevia", "frmBvCliProco", 77, "previo", "1", 0, ""},
        {"cmdCanalDv", "frmCanalDv", 77, "previo", "", 0, ""},
    };
    auto* w = buscar("O'Brien");
    ASSERT_EQ(grilla(w)->Rows(), 1);
    for (const Caso& c : casos) {
        std::vector<Visto> vistos;
        prueba::VentanaTemporal suplente(c.ventana, [&vistos, &c] { return new Suplente(c.ventana, &vistos); });
        // Set again in each pass, as the action before has cleared them. 77 is neither the found
        // customer 1 nor the cleared 0, so untouched, written and cleared values can be told
        // apart.
        ClienteActual = 77;
        NombreCliente = "previo";
        boton(w, c.boton)->click();
        // Stops here if no window opened, since the lines below read the first entry.
        ASSERT_FALSE(vistos.empty()) << c.boton;
        EXPECT_EQ(vistos[0].ventana, c.ventana);
        EXPECT_EQ(vistos[0].cliente, c.cliente) << c.boton;
        EXPECT_EQ(vistos[0].nombre, c.nombre) << c.boton;
        EXPECT_EQ(vistos[0].tag, c.tag) << c.boton;
        EXPECT_EQ(ClienteActual, c.clienteDespues) << c.boton;
        EXPECT_EQ(NombreCliente, c.nombreDespues) << c.boton;
        // A window that is still open after the click must not be modal, and it is closed before
        // vistos goes out of scope.
        if (ui::Formulario* f = ui::Instancia(c.ventana)) {
            EXPECT_FALSE(f->esModal()) << c.boton << ": only the statement stays open";
            f->Unload();
        }
    }
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
}

TEST_F(ConsultaClientesVentana, VentanasDeOtrasAreasTodaviaNoDisponibles)
{
    auto* w = buscar("O'Brien");
    const std::pair<const char*, const char*> casos[] = {
        {"cmdRenovaciones", "frmRenovaciones"}, {"cmdCaso", "frmDCaso"},     {"cmdCuenta", "frmCuenta"},
        {"cmdDetFactu", "frmPrefa"},            {"cmdConsulCasos", "frmConsulCasos"}, {"cmdVisita", "frmVisita1"},
        {"cmdNube", "frmNube"},                 {"cmdRenoNube", "frmRenoNube"}, {"cmdCanalQn", "frmQnCliProco"},
        {"cmdBrevia", "frmBvCliProco"}, {"cmdCanalDv", "frmCanalDv"},
    };
    for (const auto& [b, ventana] : casos) {
        // With a name and no maker, the window counts as not existing during this pass, so the
        // action finds nothing to open.
        prueba::VentanaTemporal sinVentana(ventana);
        dialogos.limpiar();
        boton(w, b)->click();
        // One message and no more, and it must name the window that could not be opened.
        ASSERT_EQ(dialogos.mensajes().size(), 1) << b;
        EXPECT_TRUE(dialogos.ultimo().contains(ventana)) << b;
        EXPECT_TRUE(dialogos.ultimo().contains("todavía no está disponible")) << b;
        EXPECT_FALSE(ui::existeVentana(ventana));
    }
    // The customer code is cleared even when no window was there to take it.
    EXPECT_EQ(ClienteActual, 0);
}

TEST_F(ConsultaClientesVentana, DobleClickAbreLaListaEnEseCliente)
{
    auto* w = buscar("Perez");
    ASSERT_EQ(grilla(w)->Rows(), 1);
    grilla(w)->setRow(0);
    // Calls the handler directly instead of sending mouse events; it works on the row set just
    // above.
    dynamic_cast<frmConsul*>(w)->grd1_DblClick();
    EXPECT_EQ(ClienteActual, 0) << "the code is spent once the list has loaded";
    ui::Formulario* lista = ui::Instancia("frmClientes");
    ASSERT_TRUE(lista);
    // ClienteActual is already 0 by now, so the code shows in the list's own filter box, where it
    // keeps the list to customer 4.
    EXPECT_EQ(caja(lista, "txtFCodigo")->text(), "4");
    EXPECT_EQ(codigos(grilla(lista)), std::vector<int>{4});
}

TEST_F(ConsultaClientesVentana, ExportaLaGrillaATexto)
{
    // The user must be set before the window opens for the button to be hidden, and user 1 is put
    // back before the window is opened again below.
    IdUsuario = 3;
    auto* oculto = abrir("frmConsul");
    EXPECT_TRUE(boton(oculto, "cmdExcel")->isHidden()) << "only the first users export";
    oculto->Unload();
    prueba::cerrarVentanas();
    IdUsuario = 1;

    // The tab is made by the database, whose function for it is chr on PostgreSQL and char
    // otherwise; arg puts that name in place of %1.
    sql(QString("UPDATE Clientes SET Cli_Nombre = 'Tab' || %1(9) || 'Medio' WHERE Cli_Cod = 9")
            .arg(prueba::usaPostgres() ? "chr" : "char"));
    auto* w = abrir("frmConsul");
    chk(w, "chkProducto")->click();
    caja(w, "txtCod")->setText("9");
    boton(w, "cmdBuscar")->click();
    ASSERT_EQ(grilla(w)->Rows(), 1);
    EXPECT_EQ(grilla(w)->celda(0, "Nombre"), "Tab\tMedio");
    EXPECT_EQ(grilla(w)->celda(0, "Version"), "Parvix") << "a tab in the name shifts no column";

    const QString ruta = carpeta() + "/Clientes.txt";
    // Queues a single path. The first export uses it up, so the second click further down gets no
    // file, which is the same as cancelling.
    dialogos.archivos = {ruta};
    boton(w, "cmdExcel")->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Archivo '" + ruta + "' grabado"});
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Lines end in CR LF. Splitting at the line feed leaves the "\r" at the end of each line, as
    // the heading check expects.
    const QList<QByteArray> lineas = f.readAll().split('\n');
    ASSERT_GE(lineas.size(), 2);
    EXPECT_TRUE(lineas[0].startsWith("\"Estado\"\t\"Abo\"\t\"Codigo\"\t\"Nombre\"\t"));
    EXPECT_TRUE(lineas[0].endsWith("\"Empresa\"\t\"Nube\"\t\r"));
    const QList<QByteArray> celdas = lineas[1].split('\t');
    // 40 cells, each followed by a tab, plus the last piece that holds only "\r". Piece n is
    // therefore grid column n.
    ASSERT_EQ(celdas.size(), 41) << lineas[1].toStdString();
    EXPECT_EQ(celdas[2], "\"9\"");
    // The tab inside the name is written as a blank, since a tab separates the cells of the file.
    EXPECT_EQ(celdas[3], "\"Tab Medio\"");
    EXPECT_EQ(celdas[27], "\"01/05/2020\"") << "the installation date";
    EXPECT_EQ(celdas[34], "\"04/03/2021 10:20:30\"");

    // cancelling the dialog writes nothing and says nothing
    dialogos.limpiar();
    boton(w, "cmdExcel")->click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
}

TEST_F(ConsultaClientesVentana, LlenadoIgnoraBotonesYSeDetieneAlCerrar)
{
    auto* w = abrir("frmConsul");
    chk(w, "chkProducto")->click();
    chk(w, "chkEstado")->click();
    // A single blank matches any name, so 10 of the 11 customers come: 11 has none. The window
    // still counts it as no text and asks its question.
    caja(w, "txtNombre")->setText(" ");
    // pressed while the rows arrive: ignored
    QTimer::singleShot(0, w, [w] {
        boton(w, "cmdLimpiar")->click();
        boton(w, "cmdBuscar")->click();
        boton(w, "cmdVolver")->click();
    });
    dialogos.respuestas = {ui::vbYes};   // no text and every box checked: all customers
    boton(w, "cmdBuscar")->click();
    // Had Limpiar worked, the blank would be gone from the box; had Volver worked, the window
    // would be closed. Ten rows show that the second Buscar neither restarted the fill nor added
    // to it.
    EXPECT_EQ(grilla(w)->Rows(), 10);
    EXPECT_EQ(caja(w, "txtNombre")->text(), " ");
    EXPECT_EQ(grilla(w)->Caption(), "Cantidad de Registros: 10");
    EXPECT_TRUE(w->isVisible());

    // closed during a search: the rows shown so far go, no new one comes, and the window goes
    // (the found customers arrive in one step, as the query gives them)
    QPointer<ui::Formulario> g(w);
    // Counts the grid's rows from outside, because the grid itself no longer exists when the
    // result is read.
    TestigoDeFilas testigo(w, grilla(w));
    // Captures the QPointer rather than w, so the callback does nothing if the window has already
    // gone.
    QTimer::singleShot(0, w, [g] {
        if (g) g->Unload();
    });
    dialogos.respuestas = {ui::vbYes};
    boton(w, "cmdBuscar")->click();
    // Unload leaves the deletion for later, and no event loop runs here to carry it out, so it is
    // forced before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(g.isNull());
    EXPECT_EQ(ui::Instancia("frmConsul"), nullptr);
    EXPECT_EQ(testigo.filas(), 0);
}

TEST_F(ConsultaClientesVentana, VolverEscYElBotonCerrarPreguntanLoMismoPorLoTecleado)
{
    // a filter the user typed, by each way out: one question; No keeps the window and the text,
    // Yes closes it
    const std::function<void(ui::Formulario*)> salidas[] = {
        [](ui::Formulario* w) { boton(w, "cmdVolver")->click(); },
        [](ui::Formulario* w) {
            // The key goes to the text box that has the focus, as when a user presses Esc while
            // typing, and must reach the window from there.
            caja(w, "txtNombre")->setFocus();
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(caja(w, "txtNombre"), &esc);
        },
        [](ui::Formulario* w) { w->marco()->close(); },
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        QPointer<ui::Formulario> w = abrir("frmConsul");
        caja(w, "txtNombre")->setText("Gómez");
        // setText clears the modified mark of a QLineEdit, so it has to be set afterwards for the
        // text to count as typed by the user.
        caja(w, "txtNombre")->setModified(true);
        // No comes first because the same window is used for both answers and Yes closes it. Each
        // attempt must ask exactly once.
        for (const int respuesta : {ui::vbNo, ui::vbYes}) {
            dialogos.limpiar();
            dialogos.respuestas = {respuesta};
            salidas[i](w);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(dialogos.mensajes(), QStringList{QString::fromUtf8("¿Descarta los cambios?")});
            if (respuesta == ui::vbNo) {
                ASSERT_FALSE(w.isNull());
                EXPECT_TRUE(w->isVisible());
                EXPECT_EQ(caja(w, "txtNombre")->text(), QString::fromUtf8("Gómez"));
            }
        }
        // Either outcome counts as closed, destroyed or only hidden, but the window must no longer
        // be found by its name.
        EXPECT_TRUE(w.isNull() || !w->isVisible());
        EXPECT_EQ(ui::Instancia("frmConsul"), nullptr);
    }
}
