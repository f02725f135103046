// The customer list: opening, the filter and its message, a handed code filtered again at
// every activation, the row buttons' hand-over, and deleting (refused while vouchers name it).
#include "customers/clsClientes.h"
#include "customers/frmClientes.h"
#include "fixture_consulta_clientes.h"
#include "platform/ui/dialogos.h"
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

using namespace fixture_consulta_clientes;

namespace test_lista_clientes {

const char* const botonesFila[] = {"cmdDetalle", "cmdRenovaciones", "cmdCaso", "cmdCuenta", "cmdDetFactu", "cmdMail"};

class ListaClientes : public ConsultaClientesPrueba {
protected:
    ui::Formulario* filtrar(const QString& nombre)
    {
        ui::Formulario* w = abrir("frmClientes");
        caja(w, "txtFNombre")->setText(nombre);
        boton(w, "cmdFiltro")->click();
        return w;
    }
};

} // namespace test_lista_clientes

using namespace test_lista_clientes;

TEST_F(ListaClientes, AbreSoloConLosBotonesDelFiltro)
{
    ui::Formulario* w = abrir("frmClientes");
    EXPECT_EQ(w->Caption(), "Clientes");
    EXPECT_TRUE(w->sinMaximizar());
    for (const char* b : botonesFila) EXPECT_FALSE(boton(w, b)->isEnabled()) << b;
    for (const char* b : {"cmdEditar", "cmdBorrar"}) EXPECT_FALSE(boton(w, b)->isEnabled()) << b;
    for (const char* b : {"cmdAgregar", "cmdFiltro", "cmdBorroFiltro", "cmdVolver"}) EXPECT_TRUE(boton(w, b)->isEnabled()) << b;
    for (const char* c : {"chkVendedor", "chkEstado", "chkEmpre"}) EXPECT_TRUE(chk(w, c)->isChecked()) << c;
    EXPECT_FALSE(cbo(w, "cboEmpresa")->isEnabled());
    EXPECT_EQ(cbo(w, "cboFVendedor")->Value(), "1");
    EXPECT_EQ(cbo(w, "cboFEstado")->Value(), "1");
    EXPECT_EQ(cbo(w, "cboEmpresa")->Value(), "1");
    EXPECT_TRUE(opt(w, "optCli_0")->isChecked());
    EXPECT_TRUE(opt(w, "optAbono_2")->isChecked());
    EXPECT_EQ(grilla(w)->Cols(), 39);
    enOrdenDeTabulacion(w, {"txtFNombre", "txtFDomi", "txtFTelefono", "txtFCodigo", "optCli_0", "optCli_2",
                            "cboFVendedor", "chkVendedor", "cboFEstado", "chkEstado", "cboEmpresa", "chkEmpre",
                            "optAbono_0", "optAbono_2", "cmdFiltro", "cmdBorroFiltro", "cmdEditar", "cmdBorrar",
                            "cmdAgregar", "cmdDetalle", "cmdRenovaciones", "cmdCaso", "cmdCuenta", "cmdDetFactu",
                            "cmdMail", "cmdVolver"});
    EXPECT_EQ(grilla(w)->Caption(), "Clientes");
    EXPECT_TRUE(caja(w, "txtFCodigo")->hasFocus() || !w->isActiveWindow());

    // every list unchecked and empty with no text: nothing to look for
    for (const char* c : {"chkVendedor", "chkEstado", "chkEmpre"}) chk(w, c)->click();
    for (const char* c : {"cboFVendedor", "cboFEstado", "cboEmpresa"}) cbo(w, c)->setCurrentIndex(-1);
    boton(w, "cmdFiltro")->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No hay datos para buscar"});
    EXPECT_EQ(dialogos.mostrados.last().estilo, ui::vbExclamation);

    // a set list with no chosen entry is a failed query
    dialogos.limpiar();
    caja(w, "txtFNombre")->setText("a");
    boton(w, "cmdFiltro")->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No hay datos para esa selección"});
    EXPECT_EQ(grilla(w)->Rows(), 0);

    // after "Borrar Filtro" the state list stays set on code 1
    dialogos.limpiar();
    boton(w, "cmdBorroFiltro")->click();
    EXPECT_FALSE(chk(w, "chkEstado")->isChecked());
    EXPECT_TRUE(cbo(w, "cboFEstado")->isEnabled());
    EXPECT_FALSE(cbo(w, "cboFVendedor")->isEnabled());
    EXPECT_TRUE(caja(w, "txtFNombre")->text().isEmpty());
    boton(w, "cmdFiltro")->click();
    EXPECT_EQ(codigos(grilla(w)), (std::vector<int>{1, 2, 3, 4, 5, 6, 8, 9, 10, 11}));
    EXPECT_EQ(grilla(w)->Caption(), "Cantidad de Registros: 10");
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
}

TEST_F(ListaClientes, FilaElegidaHabilitaBotonesYMail)
{
    ui::Formulario* w = filtrar("o");
    auto* g = grilla(w);
    // "o" in a name, an invoicing name or a licence: O'Brien Hnos, Peña Hermanos, Distribuidora
    // Sur, OBrien, Entre Rios SRL
    ASSERT_EQ(g->Rows(), 5);
    EXPECT_EQ(ordenados(codigos(g)), (std::vector<int>{1, 3, 4, 6, 8}));
    EXPECT_EQ(g->Row(), 0);
    for (const char* b : {"cmdDetalle", "cmdRenovaciones", "cmdCaso", "cmdCuenta", "cmdDetFactu", "cmdEditar", "cmdBorrar"})
        EXPECT_TRUE(boton(w, b)->isEnabled()) << b;
    for (int r = 0; r < g->Rows(); ++r) {
        g->setRow(r);
        const int cod = g->texto("Codigo").toInt();
        EXPECT_EQ(boton(w, "cmdMail")->isEnabled(), cod == 1 || cod == 4) << cod;
    }
    g->setRow(0);
    ASSERT_EQ(g->texto("Codigo"), "1");
    EXPECT_EQ(g->texto("Etiqueta"), "1");
    EXPECT_EQ(g->texto("Instalacion"), "02/05/2020");
    EXPECT_EQ(g->texto("Fecha Alta"), "04/03/2021 10:20:30");
    boton(w, "cmdMail")->click();
    EXPECT_EQ(dialogos.abiertos, QStringList{"mailto:ob@ejemplo.com"});
}

TEST_F(ListaClientes, CadaBotonEntregaYLimpiaLoQueCorresponde)
{
    struct Caso {
        const char* boton;
        const char* ventana;
        int cliente;
        QString nombre;
        QString tag;
        int clienteDespues;
        QString nombreDespues;
    };
    const QString juan = "Juan Perez";
    // whatever was handed over is spent once the window has loaded: nothing is left for the next
    const Caso casos[] = {
        {"cmdAgregar", "frmDCliente", 0, "previo", "Agregar", 0, ""},
        {"cmdEditar", "frmDCliente", 4, "previo", "Editar", 0, ""},
        {"cmdDetalle", "frmDetalle", 4, juan, "Cliente", 0, ""},
        {"cmdRenovaciones", "frmRenovaciones", 4, juan, "Cliente", 0, ""},
        {"cmdCaso", "frmDCaso", 4, "previo", "Alta Consul", 0, ""},
        {"cmdCuenta", "frmCuenta", 77, juan, "4", 0, ""},
        {"cmdDetFactu", "frmPrefa", 4, "previo", "*", 0, ""},
    };
    ui::Formulario* w = filtrar("Perez");
    ASSERT_EQ(codigos(grilla(w)), std::vector<int>{4});
    for (const Caso& c : casos) {
        std::vector<Visto> vistos;
        prueba::VentanaTemporal suplente(c.ventana, [&vistos, &c] { return new Suplente(c.ventana, &vistos); });
        ClienteActual = 77;
        NombreCliente = "previo";
        boton(w, c.boton)->click();
        ASSERT_EQ(vistos.size(), 1u) << c.boton;
        EXPECT_EQ(vistos[0].cliente, c.cliente) << c.boton;
        EXPECT_EQ(vistos[0].nombre, c.nombre) << c.boton;
        EXPECT_EQ(vistos[0].tag, c.tag) << c.boton;
        EXPECT_EQ(ClienteActual, c.clienteDespues) << c.boton;
        EXPECT_EQ(NombreCliente, c.nombreDespues) << c.boton;
        if (ui::Formulario* f = ui::Instancia(c.ventana)) f->Unload();
    }

    // a double-click on a row shows the record for consultation
    std::vector<Visto> vistos;
    prueba::VentanaTemporal ficha("frmDCliente", [&vistos] { return new Suplente("frmDCliente", &vistos); });
    ClienteActual = 77;
    dynamic_cast<frmClientes*>(w)->grd1_DblClick();
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_EQ(vistos[0].cliente, 4);
    EXPECT_EQ(vistos[0].tag, "Consulta");
    EXPECT_EQ(ClienteActual, 0);

    // the list is not filled again on return when no code was handed over
    EXPECT_EQ(caja(w, "txtFCodigo")->text(), "");
    boton(w, "cmdVolver")->click();
    EXPECT_EQ(ClienteActual, 0) << "closing clears the hand-over";
}

TEST_F(ListaClientes, CodigoRecibidoSeFiltraEnCadaActivacion)
{
    ClienteActual = 7;
    ui::Formulario* w = abrir("frmClientes");
    EXPECT_EQ(caja(w, "txtFCodigo")->text(), "7");
    EXPECT_TRUE(chk(w, "chkEstado")->isChecked());
    EXPECT_EQ(codigos(grilla(w)), std::vector<int>{7}) << "state 2 listed: the state box is checked";

    // the user looks elsewhere; a modal window returns and the handed customer is back
    caja(w, "txtFCodigo")->setText("1");
    boton(w, "cmdFiltro")->click();
    EXPECT_EQ(codigos(grilla(w)), std::vector<int>{1});
    std::vector<Visto> vistos;
    prueba::VentanaTemporal prefa("frmPrefa", [&vistos] { return new Suplente("frmPrefa", &vistos); });
    boton(w, "cmdDetFactu")->click();
    EXPECT_EQ(caja(w, "txtFCodigo")->text(), "7");
    EXPECT_EQ(codigos(grilla(w)), std::vector<int>{7});

    // opening it again brings the same window, which keeps its first code
    ClienteActual = 3;
    EXPECT_EQ(ui::Mostrar("frmClientes"), w);
    EXPECT_EQ(dynamic_cast<frmClientes*>(w)->CodigoRecibido, 7);
}

TEST_F(ListaClientes, BorrarSeNiegaMientrasTieneComprobantes)
{
    sql("INSERT INTO Ventas (FVen_Id, FVen_Tipo, FVen_Nro, FVen_Cliente, FVen_Fecha) VALUES (1, 'A', 1, 4, '2024-01-02 00:00:00')");
    ui::Formulario* w = filtrar("Perez");
    ASSERT_EQ(codigos(grilla(w)), std::vector<int>{4});

    // declined: nothing happens
    dialogos.respuestas = {ui::vbNo};
    boton(w, "cmdBorrar")->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Esta seguro de borrar el Cliente 'Juan Perez'"});
    EXPECT_EQ(dialogos.mostrados.last().estilo, ui::vbYesNo + ui::vbDefaultButton2 + ui::vbQuestion);

    clsClientes cli;
    cli.Cod = 4;
    const QString motivo = cli.DatosQueImpidenBorrar();
    ASSERT_TRUE(motivo.contains("comprobantes")) << motivo.toStdString();
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    boton(w, "cmdBorrar")->click();
    ASSERT_EQ(dialogos.mensajes().size(), 2);
    EXPECT_EQ(dialogos.mensajes()[1], "No se puede borrar el Cliente 'Juan Perez': todavía tiene " + motivo + ".");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Clientes WHERE Cli_Cod = 4").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas WHERE FVen_Cliente = 4").toInt(), 1);
    EXPECT_EQ(codigos(grilla(w)), std::vector<int>{4}) << "the list stays as it was";

    // without vouchers the only listed customer goes, and the list is empty after
    sql("DELETE FROM Ventas");
    sql("DELETE FROM Prefacturas");
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    boton(w, "cmdBorrar")->click();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Clientes WHERE Cli_Cod = 4").toInt(), 0);
    EXPECT_EQ(dialogos.mensajes().value(1), "No hay datos para esa selección");
    EXPECT_EQ(grilla(w)->Rows(), 0);
    for (const char* b : botonesFila) EXPECT_FALSE(boton(w, b)->isEnabled()) << b;
    for (const char* b : {"cmdEditar", "cmdBorrar"}) EXPECT_FALSE(boton(w, b)->isEnabled()) << b;
}

TEST_F(ListaClientes, SinVendedoresNoAbre)
{
    sql("UPDATE Clientes SET Cli_Vendedor = 0");
    sql("DELETE FROM Vendedor");
    ClienteActual = 4;
    QPointer<ui::Formulario> w = ui::Mostrar("frmClientes");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Error en la carga de tablas: no hay Vendedores. "
                                               "Cárguelos en Archivos / Tablas Principales / Vendedores"});
    EXPECT_EQ(dialogos.mostrados.last().estilo, ui::vbInformation);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(ClienteActual, 0);
}

TEST_F(ListaClientes, ActivarseEntreVentanasHijasFiltraDeNuevo)
{
    QMdiArea area;
    area.resize(1200, 800);
    area.show();
    ui::fijarAreaMdi(&area);
    ClienteActual = 7;
    ui::Formulario* w = abrir("frmClientes");
    EXPECT_EQ(codigos(grilla(w)), std::vector<int>{7});
    caja(w, "txtFCodigo")->setText("1");
    boton(w, "cmdFiltro")->click();
    ASSERT_EQ(codigos(grilla(w)), std::vector<int>{1});

    // another child comes forward, then the list again: it is filtered on its customer
    ui::Formulario* otra = abrir("frmConsul");
    EXPECT_EQ(ui::FormularioDe(area.activeSubWindow()), otra);
    area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->marco()));
    EXPECT_EQ(caja(w, "txtFCodigo")->text(), "7");
    EXPECT_EQ(codigos(grilla(w)), std::vector<int>{7});

    // the same child made active again (the program regaining focus) is no activation
    caja(w, "txtFCodigo")->setText("1");
    boton(w, "cmdFiltro")->click();
    area.setActiveSubWindow(nullptr);
    area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->marco()));
    EXPECT_EQ(codigos(grilla(w)), std::vector<int>{1});

    prueba::cerrarVentanas();
    ui::fijarAreaMdi(nullptr);
}

// What the record window saved shows in the list it was opened from, on the same row, without
// filtering again; a customer that no longer matches leaves the list.
TEST_F(ListaClientes, LoGuardadoEnLaFichaSeVeEnLaLista)
{
    ui::Formulario* w = filtrar("o");
    auto* g = grilla(w);
    ASSERT_EQ(g->Rows(), 5);
    int fila = -1;
    for (int r = 0; r < g->Rows(); ++r)
        if (g->celda(r, "Codigo").toInt() == 4) fila = r;
    ASSERT_GE(fila, 0);
    g->setRow(fila);
    // the record window saves a new name, as its Ok does
    QString nuevo;
    struct Ficha : prueba::Receptora<> {
        QString* nombre = nullptr;
        void Form_Activate() override
        {
            bd::Conexion c(CadenaConexion);
            if (c.abrir())
                c.ejecutar("UPDATE Clientes SET Cli_Nombre = ? WHERE Cli_Cod = ?",
                           {bd::pTexto("Cli_Nombre", 50, *nombre), bd::pEntero("Cli_Cod", entrega.cliente)});
        }
    };
    prueba::VentanaTemporal ficha("frmDCliente", [&nuevo] {
        auto* f = new Ficha;
        f->nombre = &nuevo;
        return static_cast<ui::Formulario*>(f);
    });
    nuevo = "Juan Perez Otero";
    boton(w, "cmdEditar")->click();
    ASSERT_EQ(g->Rows(), 5);
    EXPECT_EQ(g->texto("Codigo").toInt(), 4) << "the same customer stays current";
    EXPECT_EQ(g->texto("Nombre"), "Juan Perez Otero");
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();

    // renamed out of the filter ("o" in a name, an invoicing name or a licence): gone from the
    // list, with no box
    sql("UPDATE Clientes SET Cli_FacNombre = 'Dist. Sur', Cli_Licencia = '' WHERE Cli_Cod = 4");
    nuevo = "Juan Pereyra";
    g->setRow(0);
    const int primero = g->texto("Codigo").toInt();
    for (int r = 0; r < g->Rows(); ++r)
        if (g->celda(r, "Codigo").toInt() == 4) g->setRow(r);
    boton(w, "cmdEditar")->click();
    EXPECT_EQ(g->Rows(), 4);
    // no other customer is chosen in his place: the row buttons have none to act on
    EXPECT_EQ(g->Row(), -1);
    for (const char* b : botonesFila) EXPECT_FALSE(boton(w, b)->isEnabled()) << b;
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    g->setRow(0);
    EXPECT_EQ(g->texto("Codigo").toInt(), primero);
    EXPECT_TRUE(boton(w, "cmdCuenta")->isEnabled());
}

// The list is read again without the user asking for it: the window comes back from a window it
// opened and filters its handed customer again, or his own "Borrar" took the chosen customer
// away. A customer he chose that is no longer listed is not replaced by another: no row is
// chosen on that reading or the next, and the row buttons act on nobody until he picks one.
TEST_F(ListaClientes, ElClienteElegidoQueSeVaDeLaListaNoDejaOtroElegido)
{
    std::vector<Visto> vistos;
    prueba::VentanaTemporal prefa("frmPrefa", [&vistos] { return new Suplente("frmPrefa", &vistos); });
    ClienteActual = 7;
    ui::Formulario* w = abrir("frmClientes");
    auto* g = grilla(w);
    ASSERT_EQ(codigos(g), std::vector<int>{7});
    EXPECT_EQ(g->Row(), 0) << "the handed customer, on the first reading";
    // every customer listed, and Juan Perez chosen
    caja(w, "txtFCodigo")->clear();
    boton(w, "cmdFiltro")->click();
    const int todos = g->Rows();
    ASSERT_GT(todos, 5);
    for (int r = 0; r < g->Rows(); ++r)
        if (g->celda(r, "Codigo").toInt() == 4) g->setRow(r);
    ASSERT_EQ(g->texto("Codigo").toInt(), 4);
    // "Detalle de Facturación" for him; its return filters the handed customer again, and so
    // does the window's next activation
    boton(w, "cmdDetFactu")->click();
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_EQ(vistos[0].cliente, 4);
    for (int vez = 1; vez <= 2; ++vez) {
        if (vez == 2) w->Form_Activate();
        ASSERT_EQ(codigos(g), std::vector<int>{7}) << vez;
        EXPECT_EQ(g->Row(), -1) << vez;
        for (const char* b : botonesFila) EXPECT_FALSE(boton(w, b)->isEnabled()) << vez << b;
    }
    boton(w, "cmdDetFactu")->click();
    EXPECT_EQ(vistos.size(), 1u) << "no customer to hand over";
    // his own pick of the handed customer stays through the next return
    g->setRow(0);
    boton(w, "cmdDetFactu")->click();
    EXPECT_EQ(g->Row(), 0);
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_EQ(vistos.back().cliente, 7);

    // deleted by his own press: the list is read again with no other customer chosen, and a
    // second press deletes nothing
    sql("DELETE FROM Ventas");
    sql("DELETE FROM Prefacturas");
    caja(w, "txtFCodigo")->clear();
    boton(w, "cmdFiltro")->click();
    ASSERT_EQ(g->Rows(), todos);
    for (int r = 0; r < g->Rows(); ++r)
        if (g->celda(r, "Codigo").toInt() == 4) g->setRow(r);
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    boton(w, "cmdBorrar")->click();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Clientes WHERE Cli_Cod = 4").toInt(), 0);
    ASSERT_EQ(g->Rows(), todos - 1);
    EXPECT_EQ(g->Row(), -1);
    const int quedan = valor("SELECT COUNT(*) FROM Clientes").toInt();
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    boton(w, "cmdBorrar")->click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Clientes").toInt(), quedan);
    EXPECT_EQ(g->Rows(), todos - 1);
}

// While the list is read again without the user asking (the record window's return, his own
// Borrar) its rows are gone for a moment and events run: a row button pressed then has no
// customer under it, and hands over none.
TEST_F(ListaClientes, MientrasLaListaSeLeeDeNuevoLosBotonesDeFilaNoEntreganANadie)
{
    sql("DELETE FROM Ventas");
    sql("DELETE FROM Prefacturas");
    std::vector<Visto> vistos;
    prueba::VentanaTemporal prefa("frmPrefa", [&vistos] { return new Suplente("frmPrefa", &vistos); });
    // the record window's Ok, as another workstation's save: a real second connection
    struct Ficha : prueba::Receptora<> {
        void Form_Activate() override
        {
            bd::Conexion c(CadenaConexion);
            if (c.abrir())
                c.ejecutar("UPDATE Clientes SET Cli_Nombre = ? WHERE Cli_Cod = ?",
                           {bd::pTexto("Cli_Nombre", 50, "Juan Perez Otero"), bd::pEntero("Cli_Cod", entrega.cliente)});
        }
    };
    prueba::VentanaTemporal ficha("frmDCliente", [] { return static_cast<ui::Formulario*>(new Ficha); });
    ui::Formulario* w = filtrar("o");
    auto* lista = dynamic_cast<frmClientes*>(w);
    ASSERT_NE(lista, nullptr);
    auto* g = grilla(w);
    ASSERT_EQ(g->Rows(), 5);
    // pressed as soon as the rows are gone while the list fills
    QStringList encendidos;
    int vueltas = 0;
    QTimer espia;
    espia.setInterval(0);
    QObject::connect(&espia, &QTimer::timeout, [&] {
        if (vueltas > 0 || !lista->ocupada() || g->Rows() != 0) return;
        ++vueltas;
        for (const char* b : botonesFila)
            if (boton(w, b)->isEnabled()) encendidos << b;
        boton(w, "cmdDetFactu")->click();
    });
    auto elegir = [&](int codigo) {
        for (int r = 0; r < g->Rows(); ++r)
            if (g->celda(r, "Codigo").toInt() == codigo) g->setRow(r);
        ASSERT_EQ(g->texto("Codigo").toInt(), codigo);
        ASSERT_TRUE(boton(w, "cmdDetFactu")->isEnabled());
    };
    for (const char* via : {"cmdEditar", "cmdBorrar"}) {
        elegir(via == QString("cmdEditar") ? 4 : 6);
        encendidos.clear();
        vueltas = 0;
        dialogos.limpiar();
        dialogos.respuestas = {ui::vbYes};
        espia.start();
        boton(w, via)->click();
        espia.stop();
        EXPECT_GT(vueltas, 0) << via;
        EXPECT_TRUE(encendidos.isEmpty()) << via << " " << encendidos.join(",").toStdString();
        EXPECT_TRUE(vistos.empty()) << via << " handed customer " << (vistos.empty() ? -1 : vistos[0].cliente);
        vistos.clear();
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Clientes WHERE Cli_Cod = 6").toInt(), 0);
    EXPECT_EQ(valor("SELECT Cli_Nombre FROM Clientes WHERE Cli_Cod = 4").toString(), "Juan Perez Otero");
}
