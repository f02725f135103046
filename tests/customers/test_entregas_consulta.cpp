// What the customer query hands to another window reaches that window alone: the export leaves
// the user's row chosen for the actions, and a window opened from the menu afterwards starts as
// from the menu, whatever road the hand-over took.
#include "customers/frmConsul.h"
#include "fixture_consulta_clientes.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "renewals/RelojReno.h"
#include "shell/mdiMenu.h"
#include <QLabel>
#include <functional>

using namespace fixture_consulta_clientes;

namespace test_entregas_consulta {

class EntregasConsulta : public ConsultaClientesPrueba {
protected:
    void SetUp() override
    {
        ConsultaClientesPrueba::SetUp();
        relojreno::fijar([] { return QDateTime(QDate(2024, 10, 10), QTime(9, 0)); });
        // a user with the invoicing profile sees the suppliers' tools; the first users export
        sql("INSERT INTO Usuarios (User_Id, User_Nombre, User_Pwd, User_Tipo, User_Fac, User_Cob, User_Activo) "
            "VALUES (2, 'u2', '', 2, 1, 0, 1)");
        IdUsuario = 2;
        menu_ = prueba::requerir(mdiMenu::Abrir(), "el menú principal");
    }
    void TearDown() override
    {
        relojreno::fijar(nullptr);
        ConsultaClientesPrueba::TearDown();
    }

    frmConsul* consulta(const QString& nombre)
    {
        auto* w = prueba::requerir(dynamic_cast<frmConsul*>(abrir("frmConsul")), "frmConsul");
        chk(w, "chkProducto")->click();
        caja(w, "txtNombre")->setText(nombre);
        boton(w, "cmdBuscar")->click();
        return w;
    }
    ui::Formulario* desdeMenu(const char* herramienta, const char* ventana)
    {
        prueba::requerir(menu_->Herramienta(herramienta), herramienta)->trigger();
        QCoreApplication::processEvents();
        return prueba::requerir(ui::Instancia(ventana), ventana);
    }
    void cerrarTodas()
    {
        ui::DescargarTodas();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The customers whose renewal status was written.
    QList<int> renovados()
    {
        QList<int> l;
        bd::RS rs = cn().consultar("SELECT RQ_Cliente FROM RenoQel ORDER BY RQ_Cliente");
        if (rs)
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) l << rs->campo("RQ_Cliente").entero();
        return l;
    }
    void llamado(int cliente, const char* asunto)
    {
        ASSERT_TRUE(cn().ejecutar("INSERT INTO Llamados (Ll_Fecha, Ll_Telefono, Ll_Cliente, Ll_Asunto, Ll_Estado, "
                                  "Ll_CierreFecha, Ll_CierreUser, Ll_UserAlta, Ll_Area, Ll_Horario) "
                                  "VALUES (?,?,?,?,?,?,?,?,?,?)",
                                  {bd::pFecha("f", QDateTime(reloj::hoy(), QTime(9, 30))), bd::pTexto("t", 50, "011-4555-1234"),
                                   bd::pEntero("c", cliente), bd::pTexto("a", 50, asunto), bd::pEntero("e", 0),
                                   bd::pFecha("cf", QDateTime(QDate(1900, 1, 1), QTime(0, 0))), bd::pEntero("cu", 0),
                                   bd::pEntero("ua", 2), bd::pEntero("ar", 5), bd::pTexto("h", 50, "tarde")}))
            << cn().error().descripcion.toStdString();
    }

    mdiMenu* menu_ = nullptr;
};

} // namespace test_entregas_consulta

using namespace test_entregas_consulta;

// Row 2 chosen, the grid exported: each action then acts on row 2's customer, not the last one.
TEST_F(EntregasConsulta, ExportarDejaLaFilaElegidaParaLasAcciones)
{
    auto* w = consulta("o");   // 1 O'Brien, 3 Peña, 4 Juan Perez, ...
    ui::Grilla* g = grilla(w);
    ASSERT_GE(g->Rows(), 3);
    g->setRow(1);
    ASSERT_EQ(g->texto("Codigo"), "3");
    dialogos.archivos = {carpeta() + "/Clientes.txt"};
    boton(w, "cmdExcel")->click();
    ASSERT_EQ(dialogos.mensajes(), QStringList{"Archivo '" + carpeta() + "/Clientes.txt' grabado"});
    EXPECT_EQ(g->Row(), 1) << "the export chooses no row";

    struct Caso { const char* boton; const char* control; QString visto; };
    const Caso casos[] = {
        {"cmdEditar", "txtCodigo", "3"},
        {"cmdProducto", "lblNombre", QString::fromUtf8("3 Peña Hermanos")},
        {"cmdCaso", "lblCodigo", "3"},
    };
    for (const Caso& c : casos) {
        QString visto;
        ui::fijarGuionModal([&](ui::Formulario* f) {
            if (auto* t = f->findChild<QLineEdit*>(c.control)) visto = t->text();
            else if (auto* l = f->findChild<QLabel*>(c.control)) visto = l->text();
        });
        boton(w, c.boton)->click();
        EXPECT_EQ(visto, c.visto) << c.boton;
        EXPECT_EQ(g->Row(), 1) << c.boton;
    }
    ui::fijarGuionModal([](ui::Formulario*) {});
    boton(w, "cmdRenoNube")->click();
    EXPECT_EQ(renovados(), QList<int>{3}) << "the status of the chosen customer alone";
}

// Every road that handed a customer over, then each window of the menu that reads a hand-over:
// it opens as from the menu and runs nothing by itself.
TEST_F(EntregasConsulta, LaVentanaDelMenuEmpiezaComoDesdeElMenu)
{
    struct Camino { const char* nombre; std::function<void(frmConsul*)> hacer; };
    const Camino caminos[] = {
        {"doble clic", [](frmConsul* w) { w->grd1_DblClick(); }},
        {"doble clic con la lista ya abierta", [this](frmConsul* w) {
             abrir("frmClientes");
             w->grd1_DblClick();
         }},
        {"doble clic sin ventana de lista", [](frmConsul* w) {
             prueba::VentanaTemporal sinLista("frmClientes");
             w->grd1_DblClick();
         }},
        {"Registrar Caso Nuevo", [](frmConsul* w) { w->cmdCaso->click(); }},
    };
    struct Lector { const char* herramienta; const char* ventana; std::function<bool(ui::Formulario*)> comoDesdeMenu; };
    const Lector lectores[] = {
        {"ID_RenovacionNube", "frmRenoNube", [](ui::Formulario* f) {
             return chk(f, "chkTodos")->isChecked() && caja(f, "txtCliente")->text().isEmpty()
                 && boton(f, "cmdProcesar")->isEnabled();
         }},
        {"ID_LlamaAna", "frmLlamaAnalisis", [](ui::Formulario* f) {
             return chk(f, "chkCli")->isChecked() && caja(f, "txtCliNombre")->text().isEmpty() && grilla(f)->Rows() == 0;
         }},
        {"ID_CuentaProv", "frmCuentaProv", [](ui::Formulario* f) { return caja(f, "txtCodigo")->text().isEmpty(); }},
    };
    llamado(4, "No imprime");
    for (const Camino& c : caminos) {
        for (const Lector& l : lectores) {
            SCOPED_TRACE(std::string(c.nombre) + " -> " + l.ventana);
            auto* w = consulta("Perez");
            ASSERT_EQ(grilla(w)->Rows(), 1);
            grilla(w)->setRow(0);
            c.hacer(w);
            dialogos.limpiar();
            ui::Formulario* f = desdeMenu(l.herramienta, l.ventana);
            EXPECT_TRUE(l.comoDesdeMenu(f));
            EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
            EXPECT_TRUE(renovados().isEmpty());
            EXPECT_EQ(ClienteActual, 0);
            EXPECT_EQ(NombreCliente, "");
            cerrarTodas();
        }
    }
}

// After a hand-over, the renewal status opened from the menu runs for every active customer,
// and the general call query lists every call its filters find.
TEST_F(EntregasConsulta, DesdeElMenuCorreParaTodos)
{
    llamado(1, "No imprime");
    llamado(4, "Clave vencida");
    auto* w = consulta("Perez");
    grilla(w)->setRow(0);
    w->grd1_DblClick();
    auto* reno = desdeMenu("ID_RenovacionNube", "frmRenoNube");
    boton(reno, "cmdProcesar")->click();
    // every customer but 7, which is not active
    EXPECT_EQ(renovados(), (QList<int>{1, 2, 3, 4, 5, 6, 8, 9, 10, 11}));

    w->cmdCaso->click();
    auto* llamados = desdeMenu("ID_LlamaAna", "frmLlamaAnalisis");
    boton(llamados, "cmdBuscar")->click();
    EXPECT_EQ(grilla(llamados)->Rows(), 2);
    EXPECT_EQ(grilla(llamados)->Caption(), "2 Llamados");
}

// The handed window reads its customer again at every activation (a return from a window it
// opened), long after the hand-over was spent; a second hand-over brings the next window the
// next customer.
TEST_F(EntregasConsulta, LaVentanaEntregadaReleeSuClienteYCadaEntregaEsLaSuya)
{
    struct Caso { const char* boton; const char* ventana; const char* rotulo; };
    const Caso casos[] = {
        {"cmdConsulCasos", "frmConsulCasos", "lblCliente"},
        {"cmdRenovaciones", "frmRenovaciones", "lblCliente"},
    };
    auto* w = consulta("o");   // 1 O'Brien, 3 Peña, 4 Juan Perez, ...
    ui::Grilla* g = grilla(w);
    for (const Caso& c : casos) {
        for (const auto& [fila, esperado] : {std::pair{1, QString::fromUtf8("3 - Peña Hermanos")},
                                             std::pair{2, QString("4 - Juan Perez")}}) {
            SCOPED_TRACE(std::string(c.ventana) + " " + esperado.toStdString());
            g->setRow(fila);
            QStringList vistos;
            ui::fijarGuionModal([&](ui::Formulario* f) {
                if (f->objectName() != c.ventana) return;
                auto* rotulo = f->findChild<QLabel*>(c.rotulo);
                if (!rotulo) return;
                vistos << rotulo->text();
                EXPECT_EQ(ClienteActual, 0) << "spent once the window loaded";
                f->Form_Activate();
                vistos << rotulo->text();
            });
            boton(w, c.boton)->click();
            EXPECT_EQ(vistos, (QStringList{esperado, esperado}));
        }
    }
}
