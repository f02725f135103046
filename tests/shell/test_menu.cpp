#include "common/bdprueba.h"
#include "einvoice/frmRecordatorio.h"
#include "platform/ui/formulario.h"
#include "sales/clsVentas.h"
#include "shell/MenuPrincipal.h"
#include "shell/globales.h"
#include "shell/mdiMenu.h"
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSet>

using namespace prueba;

namespace {

// Stand-in windows registered under names of the menu, for the windows this binary lacks.
class VentanaMenuPrueba : public ui::Formulario {
public:
    bool dejarCerrar = true;
    bool Form_QueryUnload() override { return dejarCerrar; }
};

void registrarVentanaMenuPrueba(const QString& nombre)
{
    ui::registrarVentana(nombre, [] { return static_cast<ui::Formulario*>(new VentanaMenuPrueba()); });
}

int menuCuantasCargadas(const QString& nombre)
{
    int n = 0;
    for (ui::Formulario* f : ui::VentanasCargadas()) if (f->objectName() == nombre) ++n;
    return n;
}

void menuBorrarPendientes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace

TEST(PuroMdiMenu, BarraHerramientasYOrden)
{
    auto m = std::make_unique<mdiMenu>();
    QStringList barra;
    for (QAction* a : m->menuBar()->actions()) barra << a->text();
    EXPECT_EQ(barra, QStringList({"&Archivos", "&Consultas", "Visitas", "Caja Chica", "C&uentas Corrientes", "Proveedores",
                                  "&Balance", "&Ventana", "Va&rios", "Llamados", "&Salida"}));

    auto* fac = m->findChild<QMenu*>(QString::fromUtf8("ID_Facturación"));
    ASSERT_TRUE(fac);
    QStringList ids;
    for (QAction* a : fac->actions()) ids << (a->isSeparator() ? "-" : a->objectName());
    EXPECT_EQ(ids, QString::fromUtf8("ID_Artículos ID_Prefacturación ID_ModiPrefa ID_Descuentos - "
                                     "ID_FacturaciónAutomática ID_FacturaciónIndividual ID_FacturaAnulada - "
                                     "ID_ImprimirFacturasporLotes ID_ImprimirFacturaIndividual ID_ImprimirAnexodeFacturas - "
                                     "ID_PresentaciónTarjetas ID_ConsultarPresentación ID_VisaRe - ID_FE "
                                     "ID_ImprimirFacturasDigital").split(' '));
    QStringList archivos;
    for (QAction* a : m->findChild<QMenu*>("ID_Archivos")->actions()) archivos << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(archivos, QString::fromUtf8("&Configuración|-|Tablas &Principales|Tablas &Generales|Tareas|-|"
                                          "Renovaciones por Mail|Renovacion Nube|-|Exportacion Archivos para Web").split('|'));

    QSet<QString> vistos;
    int conId = 0;
    for (const menu::Herramienta& h : menu::MenuPrincipal()) {
        if (h.tipo == menu::Tipo::Separador) continue;
        ++conId;
        EXPECT_FALSE(vistos.contains(h.id)) << h.id.toStdString();
        vistos << h.id;
        QAction* a = m->findChild<QAction*>(h.id);
        ASSERT_TRUE(a) << h.id.toStdString();
        EXPECT_EQ(a->text(), h.caption);
    }
    EXPECT_EQ(conId, 102);
    EXPECT_EQ(m->findChild<QAction*>("ID_Parvix-Mail")->text(), "Parvix - Mail");
    EXPECT_EQ(m->findChild<QAction*>("ID_Deudores")->text(), "&Deudores");
    // the rights look tools up ignoring letter case; the handler does not
    EXPECT_EQ(m->Herramienta("id_clientes"), m->findChild<QAction*>("ID_Clientes"));
    EXPECT_EQ(menu::BuscarHerramienta("id_clientes"), nullptr);
}

class MdiMenu : public BdPrueba {
protected:
    void TearDown() override
    {
        cerrarMenu();
        IdUsuario = 0;
        BdPrueba::TearDown();
    }

    void usuario(int id, bool fac, bool cob)
    {
        sql(QString("INSERT INTO Usuarios (User_Id, User_Nombre, User_Pwd, User_Tipo, User_Fac, User_Cob, User_Activo) "
                    "VALUES (%1, 'u%1', '', 2, %2, %3, 1)").arg(id).arg(fac ? 1 : 0).arg(cob ? 1 : 0));
    }

    mdiMenu* abrir(int id)
    {
        if (menu_) cerrarMenu();
        IdUsuario = id;
        menu_ = mdiMenu::Abrir();
        return menu_;
    }

    // Closes what a test left open without asking.
    void cerrarMenu()
    {
        for (ui::Formulario* f : ui::VentanasCargadas())
            if (auto* v = dynamic_cast<VentanaMenuPrueba*>(f)) v->dejarCerrar = true;
        ui::DescargarTodas();
        menuBorrarPendientes();
        delete menu_.data();
        menuBorrarPendientes();
    }

    bool habilitada(const char* id) { return menu_->Herramienta(QString::fromUtf8(id))->isEnabled(); }
    bool visible(const char* id) { return menu_->Herramienta(QString::fromUtf8(id))->isVisible(); }

    void archivoInicio(const QByteArray& contenido)
    {
        QDir().mkpath(carpeta() + "/D");
        QFile f(carpeta() + "/D/KRDInicio.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }

    QPointer<mdiMenu> menu_;
};

TEST_F(MdiMenu, SinPerfilesNiAdministrador)
{
    usuario(7, false, false);
    for (int id : {7, 9 /* no row: the base rights */}) {
        SCOPED_TRACE(id);
        abrir(id);
        for (const menu::Herramienta& h : menu::MenuPrincipal()) {
            if (h.tipo != menu::Tipo::Menu) continue;
            bool esperado = h.id != "ID_Balance" && h.id != QString::fromUtf8("ID_Facturación");
            EXPECT_EQ(menu_->Herramienta(h.id)->isEnabled(), esperado) << h.id.toStdString();
        }
        for (const char* id : {"ID_Clientes", "ID_Usuarios", "ID_Tareas", "ID_CuentasDeudoras", "ID_ControlRecibos",
                               "ID_Proveedores", "ID_Cascada", "ID_LlamaAna", "ID_Salida"})
            EXPECT_TRUE(habilitada(id)) << id;
        for (const char* id : {"ID_ListadodeCobranzas", "ID_CobranzaBanelco", "ID_Rapipago", "ID_EstadoPorMail",
                               "ID_Artículos", "ID_LibrodeIVAVentas", "ID_CuentaProv", "ID_RECE", "ID_EstaCob",
                               "ID_Empresas", "ID_FE", "ID_Deudores", "ID_Imputacion", "ID_Vencimientos",
                               "ID_ListadoDeudores", "ID_Migra"})
            EXPECT_FALSE(habilitada(id)) << id;
        EXPECT_FALSE(visible("ID_Control"));
        EXPECT_FALSE(visible("ID_LlamaPendientes"));
        EXPECT_EQ(ui::Instancia("frmRecordatorio"), nullptr);
    }
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
}

TEST_F(MdiMenu, AdministradoresConAmbosPerfilesTienenTodoMenosTres)
{
    usuario(1, true, true);
    usuario(2, true, true);
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        abrir(id);
        for (const menu::Herramienta& h : menu::MenuPrincipal()) {
            if (h.id.isEmpty()) continue;
            bool esperado = h.id != "ID_Vencimientos" && h.id != "ID_ListadoDeudores" && h.id != "ID_Migra";
            EXPECT_EQ(menu_->Herramienta(h.id)->isEnabled(), esperado) << h.id.toStdString();
            EXPECT_TRUE(menu_->Herramienta(h.id)->isVisible()) << h.id.toStdString();
        }
        // the reminder of vouchers without CAE, for user 1 only
        auto* rec = dynamic_cast<frmRecordatorio*>(ui::Instancia("frmRecordatorio"));
        EXPECT_EQ(rec != nullptr, id == 1);
        if (rec) {
            EXPECT_EQ(rec->Caption(), "Recordatorios");
            EXPECT_EQ(rec->Command1->text(), "No hay FESC");
        }
    }
}

TEST_F(MdiMenu, PerfilesYUsuarioCinco)
{
    usuario(5, false, false);
    usuario(6, true, false);
    usuario(8, false, true);

    abrir(5);
    EXPECT_TRUE(habilitada("ID_Deudores"));
    EXPECT_FALSE(habilitada("ID_Balance"));
    EXPECT_FALSE(habilitada("ID_EstaCob"));

    abrir(6);
    for (const char* id : {"ID_Facturación", "ID_Artículos", "ID_Prefacturación", "ID_ImprimirFacturasDigital",
                           "ID_RECE", "ID_CuentaProv", "ID_ImprimirEtiquetas"})
        EXPECT_TRUE(habilitada(id)) << id;
    for (const char* id : {"ID_ModiPrefa", "ID_FacturaAnulada", "ID_FE", "ID_CobranzaBanelco", "ID_Deudores"})
        EXPECT_FALSE(habilitada(id)) << id;

    abrir(8);
    for (const char* id : {"ID_CobranzaBanelco", "ID_Rapipago", "ID_CobranzaDiaria", "ID_EstadoPorMail",
                           "ID_ListadodeCobranzas", "ID_ConsulRecibo"})
        EXPECT_TRUE(habilitada(id)) << id;
    EXPECT_TRUE(visible("ID_CobranzaBanelco"));
    EXPECT_TRUE(visible("ID_Rapipago"));
    EXPECT_FALSE(habilitada("ID_Facturación"));
    EXPECT_FALSE(habilitada("ID_Artículos"));
}

TEST_F(MdiMenu, AperturaEscribeEstadoYSesion)
{
    usuario(4, false, false);
    ServidorBD = "srv01";
    NombreUsuario = "ana";
    NombreTipoUsuario = "Operador";
    NombreEquipo.clear();
    RutaAplicacion.clear();
    abrir(4);
    EXPECT_EQ(menu_->objectName(), "mdiMenu");
    EXPECT_TRUE(menu_->isMaximized());
    auto* barra = menu_->findChild<QWidget*>("StatusBar1");
    ASSERT_TRUE(barra);
    auto panel = [&](int i) { return barra->findChild<QLabel*>("Panel" + QString::number(i))->text(); };
    EXPECT_EQ(panel(2), QString("V.%1.%2.%3").arg(QEL_VERSION_MAJOR).arg(QEL_VERSION_MINOR)
                            .arg(QEL_VERSION_REVISION, 2, 10, QChar('0')));
    EXPECT_TRUE(panel(2).contains(QRegularExpression("^V\\.\\d+\\.\\d+\\.\\d\\d$")));
    EXPECT_EQ(panel(4), "[srv01] Usuario: ana" + QString(30, ' ') + "Tipo: Operador");
    EXPECT_EQ(panel(5), QString::fromUtf8("MAYÚS"));
    EXPECT_EQ(panel(6), QString::fromUtf8("NÚM"));
    EXPECT_EQ(panel(7), "INS");
    EXPECT_EQ(panel(8), "DESP");
    EXPECT_FALSE(panel(1).isEmpty());
    EXPECT_FALSE(NombreEquipo.isEmpty());
    EXPECT_EQ(RutaAplicacion, carpeta());
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
}

TEST_F(MdiMenu, ManejadorDeHerramientas)
{
    registrarVentanaMenuPrueba("frmAgenda");
    registrarVentanaMenuPrueba("frmTareas");
    usuario(7, false, false);
    abrir(7);

    // a window already open comes to the front instead of opening twice
    menu_->Herramienta("ID_Agenda")->trigger();
    menu_->Herramienta("ID_Agenda")->trigger();
    EXPECT_EQ(menuCuantasCargadas("frmAgenda"), 1);

    // with no child window nothing moves; with two, side by side and one above the other
    menu_->Herramienta("ID_Tareas")->trigger();
    auto subs = menu_->Area()->subWindowList();
    ASSERT_EQ(subs.size(), 2);
    menu_->Herramienta("ID_MosaicoVertical")->trigger();
    EXPECT_EQ(subs[0]->y(), subs[1]->y());
    EXPECT_NE(subs[0]->x(), subs[1]->x());
    menu_->Herramienta("ID_MosaicoHorizontal")->trigger();
    EXPECT_EQ(subs[0]->x(), subs[1]->x());
    EXPECT_NE(subs[0]->y(), subs[1]->y());
    menu_->Herramienta("ID_Cascada")->trigger();

    ClienteActual = 33;
    menu_->Herramienta("ID_Clientes")->trigger();
    EXPECT_EQ(ClienteActual, 0);
    ui::DescargarTodas();
    menuBorrarPendientes();
    EXPECT_TRUE(menu_->Area()->subWindowList().isEmpty());
    menu_->Herramienta("ID_MosaicoVertical")->trigger();

    // a disabled tool cannot be clicked; menus and the tools without a window do nothing
    dialogos.limpiar();
    for (const char* id : {"ID_EstaCob", "ID_Vencimientos", "ID_ListadoDeudores", "ID_Archivos"})
        menu_->Herramienta(id)->trigger();
    menu_->TB_ToolClick("ID_Archivos");
    menu_->TB_ToolClick("id_agenda");
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(menuCuantasCargadas("frmAgenda"), 0);

    // a tool whose window is not in this build says so
    QString sinVentana;
    for (const menu::Herramienta& h : menu::MenuPrincipal())
        if (h.muestra == menu::Muestra::Modeless && (h.derecho & menu::Todos) && !ui::existeVentana(h.ventana)) {
            sinVentana = h.id;
            break;
        }
    if (!sinVentana.isEmpty()) {
        menu_->Herramienta(sinVentana)->trigger();
        EXPECT_TRUE(dialogos.ultimo().contains(QString::fromUtf8("todavía no está disponible")))
            << dialogos.ultimo().toStdString();
    }
}

TEST_F(MdiMenu, ArchivoDeInicioAbreSoloVentanasHabilitadas)
{
    for (const char* n : {"frmAgenda", "frmTareas", "frmCobPenValido"}) registrarVentanaMenuPrueba(n);
    usuario(7, false, false);
    usuario(1, false, false);
    const QByteArray contenido = "frmAgenda\r\n\r\nfrmDesconocido\r\nfrmCobPenValido\r\nfrmTareas \r\nfrmTareas\r\nfrmAgenda\r\n";
    archivoInicio(contenido);

    abrir(7);
    EXPECT_EQ(menuCuantasCargadas("frmAgenda"), 2);
    EXPECT_EQ(menuCuantasCargadas("frmTareas"), 1);
    EXPECT_EQ(menuCuantasCargadas("frmCobPenValido"), 0);
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    // the start file's windows are instances of their own: the menu still opens its own one
    menu_->Herramienta("ID_Agenda")->trigger();
    EXPECT_EQ(menuCuantasCargadas("frmAgenda"), 3);

    abrir(1);
    QStringList orden;
    for (ui::Formulario* f : ui::VentanasCargadas()) orden << f->objectName();
    EXPECT_EQ(orden, QStringList({"frmRecordatorio", "frmAgenda", "frmCobPenValido", "frmTareas", "frmAgenda"}));

    archivoInicio("");
    abrir(7);
    EXPECT_TRUE(ui::VentanasCargadas().isEmpty());
}

TEST_F(MdiMenu, CerrarPreguntaYDescargaTodo)
{
    registrarVentanaMenuPrueba("frmAgenda");
    registrarVentanaMenuPrueba("frmPruebaLoginMenu");
    usuario(7, false, false);
    // the login window stays loaded, hidden, while the program runs
    ui::Formulario* login = ui::Mostrar("frmPruebaLoginMenu", ui::Modo::Separada);
    ASSERT_TRUE(login);
    login->hide();
    abrir(7);
    menu_->Herramienta("ID_Agenda")->trigger();
    ASSERT_EQ(ui::VentanasCargadas().size(), 2);

    dialogos.limpiar();
    dialogos.respuestas = {ui::vbNo};
    menu_->Herramienta("ID_Salida")->trigger();
    menuBorrarPendientes();
    ASSERT_TRUE(menu_);
    EXPECT_TRUE(menu_->isVisible());
    EXPECT_EQ(ui::VentanasCargadas().size(), 2);
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_EQ(dialogos.mostrados[0].texto, "Confirma salir del Sistema ?");
    EXPECT_EQ(dialogos.mostrados[0].estilo, ui::vbYesNo + ui::vbInformation + ui::vbDefaultButton2);

    // a window that keeps itself open keeps the program running
    auto* agenda = dynamic_cast<VentanaMenuPrueba*>(ui::Instancia("frmAgenda"));
    ASSERT_TRUE(agenda);
    agenda->dejarCerrar = false;
    dialogos.respuestas = {ui::vbYes};
    menu_->close();
    menuBorrarPendientes();
    ASSERT_TRUE(menu_);
    EXPECT_TRUE(ui::Instancia("frmAgenda"));

    agenda->dejarCerrar = true;
    dialogos.respuestas = {ui::vbYes};
    menu_->close();
    menuBorrarPendientes();
    EXPECT_TRUE(ui::VentanasCargadas().isEmpty());
    EXPECT_TRUE(menu_.isNull());
}

TEST_F(MdiMenu, RecordatorioCuentaComprobantesSinCae)
{
    auto* rec = dynamic_cast<frmRecordatorio*>(ui::Mostrar("frmRecordatorio"));
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->Command1->text(), "No hay FESC");
    rec->cmdCerrar->click();
    menuBorrarPendientes();
    EXPECT_EQ(ui::Instancia("frmRecordatorio"), nullptr);

    // one voucher without CAE and one authorised: the count is taken anew at the next showing
    auto comprobante = [&](const QString& cae) {
        ASSERT_TRUE(cn().ejecutar("INSERT INTO Ventas (FVen_Tipo, FVen_Nro, FVen_Fecha, FVen_Empresa, FVen_PV, FVen_CAE) "
                                  "VALUES ('A', 1, ?, 10, 1, ?)",
                                  {bd::pFecha("FVen_Fecha", QDateTime(QDate(2024, 5, 2), QTime(0, 0))),
                                   bd::pTexto("FVen_CAE", 20, cae)}))
            << cn().error().descripcion.toStdString();
    };
    comprobante("");
    comprobante("74123456789012");
    rec = dynamic_cast<frmRecordatorio*>(ui::Mostrar("frmRecordatorio"));
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->Command1->text(), "Hay 1 FESC");
}

TEST_F(MdiMenu, RecalculoSaldos)
{
    {
        clsVentas v;
        EXPECT_TRUE(v.RecalculoSaldos());
        EXPECT_TRUE(dialogos.mostrados.isEmpty());
    }
    // a file where the database's folder should be: the connection cannot open
    QFile estorbo(carpeta() + "/estorbo");
    ASSERT_TRUE(estorbo.open(QIODevice::WriteOnly));
    estorbo.close();
    CadenaConexion = "Provider=SQLite;Data Source=" + carpeta() + "/estorbo;Initial Catalog=x";
    clsVentas v;
    dialogos.limpiar();
    EXPECT_FALSE(v.RecalculoSaldos());
    ASSERT_FALSE(dialogos.mostrados.isEmpty());
    EXPECT_TRUE(dialogos.ultimo().contains(QRegularExpression("^-?\\d+   \\S"))) << dialogos.ultimo().toStdString();
}
