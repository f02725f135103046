/*
 * Checks the main window's menu against a table written out by hand: structure, rights, ways of
 * showing a window, start file, status bar and closing. The plain tests build the window alone and
 * compare it with the program's own list of tools. The fixture tests write a user row, set the
 * global user number, open the window through its normal entry and trigger tools as clicks would.
 * Windows that tools open are replaced by small test windows registered under the same names, and
 * ending the program is replaced by a counter. Qt deletes closed windows later, so the tests run
 * pending deletions before asking what is left. The last test covers the balance recalculation of
 * the sales class, with a working connection and with one that cannot open.
 */
#include "common/bdprueba.h"
#include "common/llenadoentransaccion.h"
#include "common/ventanaprueba.h"
#include "einvoice/frmRecordatorio.h"
#include "platform/config.h"
#include "platform/ui/formulario.h"
#include "sales/clsVentas.h"
#include "shell/MenuPrincipal.h"
#include "shell/globales.h"
#include "shell/mdiMenu.h"
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <map>

using namespace prueba;

namespace {

// Stand-in windows registered under names of the menu, for the windows this binary lacks.
class VentanaMenuPrueba : public ui::Formulario {
public:
    // Given back as the answer to the unload request, so false makes this window refuse to close.
    // Whoever sets it to false leaves a window that blocks a general unload until it is set back
    // to true, which cerrarMenu does for the test windows still loaded.
    bool dejarCerrar = true;
    bool cargoConEspera = false;
    void Form_Load() override
    {
        // Sampled during the load because the hourglass is gone by the time the tool's trigger
        // returns. Qt gives a null cursor when no override is set, hence the pointer test before
        // asking its shape.
        cargoConEspera = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    }
    bool Form_QueryUnload() override { return dejarCerrar; }
};

// Counts by name instead of asking for one instance, since several windows with the same name can
// be loaded at once: the start file opens frmAgenda twice and the menu adds a third.
int menuCuantasCargadas(const QString& nombre)
{
    int n = 0;
    for (ui::Formulario* f : ui::VentanasCargadas()) if (f->objectName() == nombre) ++n;
    return n;
}

// Objects released with deleteLater stay alive until their deferred delete event is handled, and a
// test has no event loop running between its steps. Asking for that event type with a null
// receiver handles it for every object at once. Without this, closed windows could still be found
// and QPointers would not yet be null.
void menuBorrarPendientes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The whole menu as the users see it: identifier, caption, menu that lists it, kind (M menu,
// C command, - separator), window, how it is shown, who it is enabled for and, for the tools
// the rights hide or show, how.
struct MenuFilaEsperada {
    const char* id;
    const char* caption;
    // Empty for the entries that sit on the menu bar itself; otherwise the identifier of a row of
    // kind M.
    const char* padre;
    char tipo;
    const char* ventana;
    const char* muestra;  // modeless / modal / directa
    const char* derecho;  // todos / Fac / Cob / id<3 / id<3|id=5 / nadie
    const char* vista;    // "al habilitar": shown when enabled; "oculta": hidden for the others
};

// Order matters: row i is compared with row i of the program's table, separators included, so a
// new tool must go in at the same position in both. There are 113 rows, 102 with an identifier and
// 11 separators. ID_Imputación and ID_Imputacion are two different tools that differ only in the
// accent.
const MenuFilaEsperada kMenuEsperado[] = {
        {"ID_Archivos", "&Archivos", "", 'M', "", "", "todos", ""},
        {"ID_Configuración", "&Configuración", "ID_Archivos", 'M', "", "", "todos", ""},
        {"ID_BasedeDatos", "&Base de Datos", "ID_Configuración", 'C', "frmConfiguracion", "modal", "id<3", ""},
        {"ID_Usuarios", "&Usuarios", "ID_Configuración", 'C', "frmUsuarios", "modal", "todos", ""},
        {"ID_Empresas", "Empresas", "ID_Configuración", 'C', "frmEmpresa", "directa", "id<3", "al habilitar"},
        {"", "", "ID_Archivos", '-', "", "", "", ""},
        {"ID_TablasPrincipales", "Tablas &Principales", "ID_Archivos", 'M', "", "", "todos", ""},
        {"ID_Clientes", "&Clientes", "ID_TablasPrincipales", 'C', "frmClientes", "modeless", "todos", ""},
        {"ID_Vendedores", "&Vendedores", "ID_TablasPrincipales", 'C', "frmVendedor", "modeless", "todos", ""},
        {"ID_Casos", "Casos", "ID_TablasPrincipales", 'C', "frmCasos", "modeless", "todos", ""},
        {"ID_TablasGenerales", "Tablas &Generales", "ID_Archivos", 'M', "", "", "todos", ""},
        {"ID_CondicióndePago", "&Condición de Pago", "ID_TablasGenerales", 'C', "frmCondiPago", "modeless", "todos", ""},
        {"ID_Despacho", "&Despacho", "ID_TablasGenerales", 'C', "frmDespacho", "modeless", "todos", ""},
        {"ID_Imputación", "Im&putación", "ID_TablasGenerales", 'C', "frmImputacion", "modeless", "todos", ""},
        {"ID_IVA", "&IVA", "ID_TablasGenerales", 'C', "frmIva", "modeless", "todos", ""},
        {"ID_TipoCaso", "Tipos de Caso", "ID_TablasGenerales", 'C', "frmTipoCaso", "modeless", "todos", ""},
        {"ID_Zonas", "&Zonas", "ID_TablasGenerales", 'C', "frmZonas", "modeless", "todos", ""},
        {"ID_Tareas", "&Tareas", "ID_Archivos", 'C', "frmTareas", "modeless", "todos", ""},
        {"", "", "ID_Archivos", '-', "", "", "", ""},
        {"ID_RenoMail", "Renovaciones por Mail", "ID_Archivos", 'C', "frmRenoMail", "modeless", "todos", ""},
        {"ID_RenovacionNube", "Renovacion Nube", "ID_Archivos", 'C', "frmRenoNube", "modeless", "todos", ""},
        {"", "", "ID_Archivos", '-', "", "", "", ""},
        {"ID_ExpoWeb", "Exportacion Archivos para Web", "ID_Archivos", 'C', "frmExpoWeb", "modeless", "todos", ""},
        {"ID_Consultas", "&Consultas", "", 'M', "", "", "todos", ""},
        {"ID_ConsulClientes", "Clientes", "ID_Consultas", 'C', "frmConsul", "modeless", "todos", ""},
        {"ID_ConsultaAvanzada", "Consulta Avanzada", "ID_Consultas", 'C', "frmConsulTex", "modeless", "todos", ""},
        {"ID_ClientesSinCUIT", "Clientes Sin CUIT", "ID_Consultas", 'C', "frmSinCUIT", "modeless", "todos", ""},
        {"ID_ConsultadeFactura", "C&onsulta de Factura", "ID_Consultas", 'C', "frmConsulFac", "modeless", "todos", ""},
        {"ID_ListadodeCobranzas", "L&istado de Cobranzas", "ID_Consultas", 'C', "frmLisCobranza", "modeless", "Cob", ""},
        {"ID_Migraciones", "Migraciones", "ID_Consultas", 'C', "frmControloMigra", "modeless", "todos", ""},
        {"ID_ConsulParvix", "Rudodove Windows", "ID_Consultas", 'C', "frmConsulParvix", "modeless", "todos", ""},
        {"ID_EstaCob", "Estadística de Cobranza", "ID_Consultas", 'C', "frmEstaCob", "modeless", "id<3", ""},
        {"ID_Vencimientos", "Vencimientos", "ID_Consultas", 'C', "", "", "nadie", ""},
        {"ID_ControlReno", "Control de Renovaciones", "ID_Consultas", 'C', "frmControlReno", "modeless", "todos", ""},
        {"ID_Visitas", "V&isitas", "", 'M', "", "", "todos", ""},
        {"ID_VerVisitas", "Ver Visitas", "ID_Visitas", 'C', "frmVisita", "modeless", "todos", ""},
        {"ID_Agenda", "Agenda", "ID_Visitas", 'C', "frmAgenda", "modeless", "todos", ""},
        {"ID_CajaChicaMenu", "Ca&ja Chica", "", 'M', "", "", "todos", ""},
        {"ID_Cuentas", "Cuentas", "ID_CajaChicaMenu", 'C', "frmCuentas", "modeless", "todos", ""},
        {"ID_CajaChica", "Caja Chica", "ID_CajaChicaMenu", 'C', "frmCajaChica", "modeless", "todos", ""},
        {"ID_CCAnalisis", "Análisis de Caja Chica", "ID_CajaChicaMenu", 'C', "frmCajaChicaAnalisis", "modeless", "todos", ""},
        {"ID_CuentasCorrientes", "C&uentas Corrientes", "", 'M', "", "", "todos", ""},
        {"ID_CobranzaBanelco", "Cobranza Banelco", "ID_CuentasCorrientes", 'C', "frmBanelco", "modeless", "Cob", "al habilitar"},
        {"ID_Rapipago", "Cobranza Rapipago", "ID_CuentasCorrientes", 'C', "frmRapipago", "modeless", "Cob", "al habilitar"},
        {"ID_CobranzaDiaria", "Cobranza Diaria", "ID_CuentasCorrientes", 'C', "frmCobranzaDiaria", "modeless", "Cob", ""},
        {"ID_CobranzadeClientes", "&Cobranza de Clientes", "ID_CuentasCorrientes", 'C', "frmCobranza", "modeless", "Cob", ""},
        {"ID_ControlIngresos", "Control Ingresos", "ID_CuentasCorrientes", 'C', "frmControlIngreso", "modeless", "Cob", ""},
        {"ID_RecAnu", "Recibos Anulados", "ID_CuentasCorrientes", 'C', "frmRecibosAnulados", "modeless", "Cob", ""},
        {"", "", "ID_CuentasCorrientes", '-', "", "", "", ""},
        {"ID_CuentasDeudoras", "Cuentas &Deudoras", "ID_CuentasCorrientes", 'C', "frmDeudores", "modeless", "todos", ""},
        {"ID_CliAcre", "Cuentas Acreedoras", "ID_CuentasCorrientes", 'C', "frmCliAcre", "modeless", "todos", ""},
        {"ID_EstadodeCuenta", "&Estado de Cuenta", "ID_CuentasCorrientes", 'C', "frmCuenta", "modeless", "todos", ""},
        {"ID_EstadoPorMail", "Estado de Cuenta por Mail", "ID_CuentasCorrientes", 'C', "frmCuentasPorMail", "modeless", "Cob", ""},
        {"ID_FacturasporVendedor", "Facturas por &Vendedor", "ID_CuentasCorrientes", 'C', "frmFacturasVendedor", "modeless", "todos", ""},
        {"ID_ConsulRecibo", "Consulta de Recibos", "ID_CuentasCorrientes", 'C', "frmConsulRecibo", "modeless", "Cob", ""},
        {"ID_ListadoDeudores", "Listado Deudores", "ID_CuentasCorrientes", 'C', "", "", "nadie", ""},
        {"", "", "ID_CuentasCorrientes", '-', "", "", "", ""},
        {"ID_Facturación", "&Facturación", "ID_CuentasCorrientes", 'M', "", "", "Fac", ""},
        {"ID_Artículos", "&Artículos", "ID_Facturación", 'C', "frmArticulos", "modeless", "Fac", ""},
        {"ID_Prefacturación", "Prefacturación", "ID_Facturación", 'C', "frmPrefa", "modal", "Fac", ""},
        {"ID_ModiPrefa", "Modificación de Prefacturación", "ID_Facturación", 'C', "frmModiPrefa", "modeless", "id<3", "al habilitar"},
        {"ID_Descuentos", "Descuentos", "ID_Facturación", 'C', "frmDescuento", "modeless", "Fac", ""},
        {"", "", "ID_Facturación", '-', "", "", "", ""},
        {"ID_FacturaciónAutomática", "Facturación Automática", "ID_Facturación", 'C', "frmFactuAuto", "modeless", "Fac", ""},
        {"ID_FacturaciónIndividual", "Facturación Individual", "ID_Facturación", 'C', "frmFactu", "modeless", "Fac", ""},
        {"ID_FacturaAnulada", "Facturas Anuladas", "ID_Facturación", 'C', "frmFacturaFaltante", "modeless", "id<3", "al habilitar"},
        {"", "", "ID_Facturación", '-', "", "", "", ""},
        {"ID_ImprimirFacturasporLotes", "Imprimir Facturas por Lotes", "ID_Facturación", 'C', "frmImpreFacturas", "modal", "Fac", ""},
        {"ID_ImprimirFacturaIndividual", "Imprimir Factura Individual", "ID_Facturación", 'C', "frmImpreFactura", "modal", "Fac", ""},
        {"ID_ImprimirAnexodeFacturas", "Imprimir Anexo de Facturas", "ID_Facturación", 'C', "frmImpreFacturaAnexo", "modal", "Fac", ""},
        {"", "", "ID_Facturación", '-', "", "", "", ""},
        {"ID_PresentaciónTarjetas", "Presentación Tarjetas", "ID_Facturación", 'C', "frmPreTarjeta", "modeless", "Fac", ""},
        {"ID_ConsultarPresentación", "Consultar Presentación", "ID_Facturación", 'C', "frmModiVenT", "modeless", "Fac", ""},
        {"ID_VisaRe", "Visa - Retorno", "ID_Facturación", 'C', "frmVisaRetorno", "modeless", "Fac", ""},
        {"", "", "ID_Facturación", '-', "", "", "", ""},
        {"ID_FE", "Factura Electronica (WS)", "ID_Facturación", 'C', "frmFE", "modeless", "id<3", ""},
        {"ID_ImprimirFacturasDigital", "Imprimir Facturas Digitales", "ID_Facturación", 'C', "frmImpreFacturaDigi", "directa", "Fac", ""},
        {"", "", "ID_CuentasCorrientes", '-', "", "", "", ""},
        {"ID_LibrodeIVAVentas", "&Libro de IVA Ventas", "ID_CuentasCorrientes", 'C', "frmLibroIVAVentas", "modeless", "Fac", ""},
        {"ID_ConvenioMultilateral", "Convenio Multilateral", "ID_CuentasCorrientes", 'C', "frmConvenioMultilateral", "modeless", "Fac", ""},
        {"ID_VentasporMes", "Ventas por Mes", "ID_CuentasCorrientes", 'C', "frmVenMes", "modeless", "Fac", ""},
        {"ID_VentasXEmp", "Ventas por Empresa", "ID_CuentasCorrientes", 'C', "frmVentasXEmpresa", "modeless", "Fac", ""},
        {"ID_Control", "Co&ntrol", "ID_CuentasCorrientes", 'C', "frmControl", "modeless", "id<3", "oculta"},
        {"ID_ControlRecibos", "Control Recibos", "ID_CuentasCorrientes", 'C', "frmControlRecibos", "modeless", "todos", ""},
        {"", "", "ID_CuentasCorrientes", '-', "", "", "", ""},
        {"ID_ImprimirEtiquetas", "I&mprimir Etiquetas", "ID_CuentasCorrientes", 'C', "frmImpreEtiquetas", "modeless", "Fac", ""},
        {"ID_Prove", "&Proveedores", "", 'M', "", "", "todos", ""},
        {"ID_Proveedores", "&Proveedores", "ID_Prove", 'C', "frmProveedores", "modeless", "todos", ""},
        {"ID_Compras", "Com&pras", "ID_Prove", 'C', "frmCompras", "modeless", "todos", ""},
        {"ID_CuentaProv", "Cuenta Proveedores", "ID_Prove", 'C', "frmCuentaProv", "modeless", "Fac", ""},
        {"ID_Balance", "&Balance", "", 'M', "", "", "id<3", ""},
        {"ID_Deudores", "&Deudores", "ID_Balance", 'C', "frmLDeudores", "modeless", "id<3|id=5", ""},
        {"ID_Ventana", "&Ventana", "", 'M', "", "", "todos", ""},
        {"ID_Vistas", "Vistas", "ID_Ventana", 'M', "", "", "todos", ""},
        {"ID_Cascada", "Cascada", "ID_Vistas", 'C', "", "", "todos", ""},
        {"ID_MosaicoHorizontal", "Mosaico Horizontal", "ID_Vistas", 'C', "", "", "todos", ""},
        {"ID_MosaicoVertical", "Mosaico Vertical", "ID_Vistas", 'C', "", "", "todos", ""},
        {"ID_Varios", "Va&rios", "", 'M', "", "", "todos", ""},
        {"ID_Parvix-Mail", "Parvix - Mail", "ID_Varios", 'C', "frmParvixMail", "modeless", "todos", ""},
        {"ID_Mailing", "Mailing", "ID_Varios", 'C', "frmMailing", "modeless", "todos", ""},
        {"ID_Imputacion", "Imputacion", "ID_Varios", 'C', "frmImpu", "modeless", "id<3", ""},
        {"ID_Migra", "Migra", "ID_Varios", 'C', "frmMigra", "modeless", "id<3", ""},
        {"ID_Form1", "Form1", "ID_Varios", 'C', "frmCambio", "modeless", "id<3", "al habilitar"},
        {"ID_Controles", "Controles Varios", "ID_Varios", 'C', "frmControles", "modeless", "id<3", "al habilitar"},
        {"ID_CobPenValido", "Cobranza Pendiente - Validacion", "ID_Varios", 'C', "frmCobPenValido", "modeless", "id<3", ""},
        {"ID_RECE", "Factura Electronica (RECE)", "ID_Varios", 'C', "frmRECE", "modeless", "Fac", ""},
        {"ID_ProyeFac", "Proyeccion de Facturacion", "ID_Varios", 'C', "frmProyeccion", "modeless", "id<3", ""},
        {"ID_Llamados", "&Llamados", "", 'M', "", "", "todos", ""},
        {"ID_LlamaIngre", "Ingreso de Llamados", "ID_Llamados", 'C', "frmLlamadoIngreso", "modeless", "todos", ""},
        {"ID_LlamaConsul", "Consulta de Llamados", "ID_Llamados", 'C', "frmLlamadoConsulta", "modeless", "todos", ""},
        {"ID_LlamaPendientes", "Llamados Pendientes", "ID_Llamados", 'C', "frmLlamadoPendiente", "modeless", "id<3", "oculta"},
        {"ID_LlamaAna", "Consulta General", "ID_Llamados", 'C', "frmLlamaAnalisis", "modeless", "todos", ""},
        {"ID_Salida", "&Salida", "", 'C', "", "", "todos", ""},
};

// Turns the table's text into the bits the program keeps for a tool. Texts are compared whole, so
// "id<3|id=5" gives two bits joined, Admin and Usuario5, not the Admin of "id<3". Anything not
// listed gives Nadie, which covers "nadie" and also the empty text of the separators.
unsigned menuDerechoEsperado(const QString& d)
{
    if (d == "todos") return menu::Todos;
    if (d == "Fac") return menu::Fac;
    if (d == "Cob") return menu::Cob;
    if (d == "id<3") return menu::Admin;
    if (d == "id<3|id=5") return menu::Admin | menu::Usuario5;
    return menu::Nadie;
}

// The empty text gives Nada, which is what menus, separators and commands without a window, such
// as ID_Cascada, must carry.
menu::Muestra menuMuestraEsperada(const QString& m)
{
    if (m == "modeless") return menu::Muestra::Modeless;
    if (m == "modal") return menu::Muestra::Modal;
    if (m == "directa") return menu::Muestra::ModelessDirecto;
    return menu::Muestra::Nada;
}

} // namespace

// Needs no database or user: the window is constructed directly instead of through Abrir, so what
// is checked is the menu as built.
TEST(PuroMdiMenu, BarraHerramientasYOrden)
{
    auto m = std::make_unique<mdiMenu>();
    QStringList barra;
    for (QAction* a : m->menuBar()->actions()) barra << a->text();
    EXPECT_EQ(barra, QStringList({"&Archivos", "&Consultas", "V&isitas", "Ca&ja Chica", "C&uentas Corrientes", "&Proveedores",
                                  "&Balance", "&Ventana", "Va&rios", "&Llamados", "&Salida"}));
    // every menu of the bar opens with its own Alt letter
    QSet<QKeySequence> letras;
    for (QAction* a : m->menuBar()->actions()) {
        const QKeySequence letra = QKeySequence::mnemonic(a->text());
        // A caption without an ampersand letter gives an empty key sequence. The letter need not
        // be the first: "Ca&ja Chica" answers to Alt+J and "C&uentas Corrientes" to Alt+U, which
        // keeps them apart from "&Consultas" and from each other.
        EXPECT_FALSE(letra.isEmpty()) << a->text().toStdString();
        EXPECT_FALSE(letras.contains(letra)) << a->text().toStdString();
        letras << letra;
    }

    auto* fac = m->findChild<QMenu*>(QString::fromUtf8("ID_Facturación"));
    ASSERT_TRUE(fac);
    QStringList ids;
    // Separators have no identifier to compare, so each is written as a dash. That way the list
    // also fixes where the groups begin and end.
    for (QAction* a : fac->actions()) ids << (a->isSeparator() ? "-" : a->objectName());
    EXPECT_EQ(ids, QString::fromUtf8("ID_Artículos ID_Prefacturación ID_ModiPrefa ID_Descuentos - "
                                     "ID_FacturaciónAutomática ID_FacturaciónIndividual ID_FacturaAnulada - "
                                     "ID_ImprimirFacturasporLotes ID_ImprimirFacturaIndividual ID_ImprimirAnexodeFacturas - "
                                     "ID_PresentaciónTarjetas ID_ConsultarPresentación ID_VisaRe - ID_FE "
                                     "ID_ImprimirFacturasDigital").split(' '));
    QStringList archivos;
    // the tasks open with Alt+T, a letter no other entry of the menu takes
    QSet<QKeySequence> letrasArchivos;
    for (QAction* a : requerir(m->findChild<QMenu*>("ID_Archivos"), "ID_Archivos")->actions()) {
        archivos << (a->isSeparator() ? "-" : a->text());
        const QKeySequence letra = QKeySequence::mnemonic(a->text());
        // Separators and captions such as "Renovaciones por Mail" have no letter. They must be
        // skipped, or the second of them would look like a repeated empty key.
        if (letra.isEmpty()) continue;
        EXPECT_FALSE(letrasArchivos.contains(letra)) << a->text().toStdString();
        letrasArchivos << letra;
    }
    EXPECT_EQ(archivos, QString::fromUtf8("&Configuración|-|Tablas &Principales|Tablas &Generales|&Tareas|-|"
                                          "Renovaciones por Mail|Renovacion Nube|-|Exportacion Archivos para Web").split('|'));
    EXPECT_TRUE(letrasArchivos.contains(QKeySequence(Qt::ALT | Qt::Key_T)));

    QSet<QString> vistos;
    int conId = 0;
    for (const menu::Herramienta& h : menu::MenuPrincipal()) {
        // Separators all share the empty identifier and would fail the check for duplicates.
        if (h.tipo == menu::Tipo::Separador) continue;
        ++conId;
        EXPECT_FALSE(vistos.contains(h.id)) << h.id.toStdString();
        vistos << h.id;
        QAction* a = m->findChild<QAction*>(h.id);
        ASSERT_TRUE(a) << h.id.toStdString();
        EXPECT_EQ(a->text(), h.caption);
    }
    // Counts menus and commands, not separators. Adding or removing a tool means changing this
    // number together with the rows of kMenuEsperado.
    EXPECT_EQ(conId, 102);
    EXPECT_EQ(requerir(m->findChild<QAction*>("ID_Parvix-Mail"), "ID_Parvix-Mail")->text(), "Parvix - Mail");
    EXPECT_EQ(requerir(m->findChild<QAction*>("ID_Deudores"), "ID_Deudores")->text(), "&Deudores");
    // the rights look tools up ignoring letter case; the handler does not
    EXPECT_EQ(m->Herramienta("id_clientes"), m->findChild<QAction*>("ID_Clientes"));
    EXPECT_EQ(menu::BuscarHerramienta("id_clientes"), nullptr);
}

// Every row of the menu, and the built menu tree: each menu lists exactly its own tools, in order.
TEST(PuroMdiMenu, CadaHerramientaComoLaTabla)
{
    const auto& t = menu::MenuPrincipal();
    // Must stop the test when the sizes differ, since the loop below indexes both tables with the
    // same i. The window's own list of actions is held to the same size for the same reason: its
    // entry i belongs to row i, separators included.
    ASSERT_EQ(t.size(), std::size(kMenuEsperado));
    auto m = std::make_unique<mdiMenu>();
    ASSERT_EQ(m->Herramientas().size(), t.size());
    std::map<QString, QStringList> hijos;
    for (size_t i = 0; i < t.size(); ++i) {
        const MenuFilaEsperada& e = kMenuEsperado[i];
        const menu::Herramienta& h = t[i];
        SCOPED_TRACE(std::to_string(i) + " " + e.id);
        const menu::Tipo tipo = e.tipo == 'M' ? menu::Tipo::Menu : e.tipo == 'C' ? menu::Tipo::Comando : menu::Tipo::Separador;
        EXPECT_EQ(h.id, QString(e.id));
        EXPECT_EQ(h.caption, QString(e.caption));
        EXPECT_EQ(h.padre, QString(e.padre));
        EXPECT_TRUE(h.tipo == tipo);
        EXPECT_EQ(h.ventana, QString(e.ventana));
        EXPECT_TRUE(h.muestra == menuMuestraEsperada(e.muestra));
        EXPECT_EQ(h.derecho, menuDerechoEsperado(e.derecho));

        QAction* a = m->Herramientas()[i];
        EXPECT_EQ(a->isSeparator(), e.tipo == '-');
        // Only rows of kind M may own a submenu; a command that had one would open a list instead
        // of its window.
        EXPECT_EQ(a->menu() != nullptr, e.tipo == 'M');
        if (e.tipo != '-') {
            EXPECT_EQ(a->objectName(), QString(e.id));
            EXPECT_EQ(a->text(), QString(e.caption));
        }
        // Collects the expected children of each menu in table order. Rows of a submenu may come
        // between two children of the same parent: ID_TablasPrincipales and ID_TablasGenerales end
        // up next to each other under ID_Archivos although the rows for clients, sellers and cases
        // stand between them.
        hijos[e.padre] << (e.tipo == '-' ? QString("-") : QString(e.id));
    }
    for (const auto& [padre, esperados] : hijos) {
        SCOPED_TRACE(padre.toStdString());
        // The empty parent is the menu bar, which is not a QMenu with an identifier and so is read
        // from the window directly.
        const QList<QAction*> acciones =
            padre.isEmpty() ? m->menuBar()->actions() : requerir(m->findChild<QMenu*>(padre), padre.toStdString())->actions();
        QStringList vistos;
        for (QAction* a : acciones) vistos << (a->isSeparator() ? QString("-") : a->objectName());
        EXPECT_EQ(vistos, esperados);
    }
}

// Opens the main window for a chosen user over the test database. A test registers its windows
// with falsa, writes the user's row and then calls abrir, because the user, the rights and the
// start file take effect while the window opens.
class MdiMenu : public BdPrueba {
protected:
    void SetUp() override
    {
        BdPrueba::SetUp();
        // Ending the program becomes a count, so a test can confirm that the main window asked for
        // it and the test process goes on.
        ui::fijarTerminar([this](int) { ++terminado; });
    }
    // The order counts. The modal script goes first because it may hold references to a test's
    // local variables. The windows are closed while their registrations and the counting handler
    // are still in place, and only then are those removed. The global user number is put back to 0
    // so the next test does not inherit it, and the database goes last.
    void TearDown() override
    {
        ui::fijarGuionModal(nullptr);
        cerrarMenu();
        falsas_.clear();
        ui::fijarTerminar(nullptr);
        IdUsuario = 0;
        BdPrueba::TearDown();
    }

    void usuario(int id, bool fac, bool cob)
    {
        // Both flags are written as 1 or 0, and the number is used twice, as key and in the name.
        // For example, usuario(6, true, false) writes the values 6, 'u6', '', 2, 1, 0, 1.
        sql(QString("INSERT INTO Usuarios (User_Id, User_Nombre, User_Pwd, User_Tipo, User_Fac, User_Cob, User_Activo) "
                    "VALUES (%1, 'u%1', '', 2, %2, %3, 1)").arg(id).arg(fac ? 1 : 0).arg(cob ? 1 : 0));
    }

    // A user row of its own for the id: replaces the one a previous step wrote.
    void usuarioUnico(int id, bool fac, bool cob)
    {
        sql("DELETE FROM Usuarios WHERE User_Id = " + QString::number(id));
        usuario(id, fac, cob);
    }

    // Stand-in windows under names of the menu, for the test's life only.
    void falsa(const QString& nombre)
    {
        // The registration lasts as long as the object kept in falsas_. Its function makes a new
        // window at each call, so one name can give several instances.
        falsas_.push_back(std::make_unique<VentanaTemporal>(
            nombre, [] { return static_cast<ui::Formulario*>(new VentanaMenuPrueba()); }));
    }

    // Can be called again within a test: the earlier main window and its children are closed
    // first. The user number is set before Abrir because the opening already depends on it, for
    // example to show the reminder to user 1.
    mdiMenu* abrir(int id)
    {
        if (menu_) cerrarMenu();
        IdUsuario = id;
        menu_ = mdiMenu::Abrir();
        return requerir(menu_.data(), "el menú principal");
    }

    QAction* herramienta(const QString& id) { return requerir(menu_->Herramienta(id), "la herramienta " + id.toStdString()); }

    // Closes what a test left open without asking.
    void cerrarMenu()
    {
        // A window told to refuse closing would survive the general unload, so all test windows
        // are first told to accept. The cast skips windows of other classes, such as the reminder.
        for (ui::Formulario* f : ui::VentanasCargadas())
            if (auto* v = dynamic_cast<VentanaMenuPrueba*>(f)) v->dejarCerrar = true;
        ui::DescargarTodas();
        menuBorrarPendientes();
        // The pointer may already be null, because the main window deletes itself after an
        // accepted close, and deleting null does nothing. Pending deletions are run before, so
        // that the children are gone before their parent, and again after, for anything its
        // destruction left waiting.
        delete menu_.data();
        menuBorrarPendientes();
    }

    bool habilitada(const char* id) { return herramienta(QString::fromUtf8(id))->isEnabled(); }
    bool visible(const char* id) { return herramienta(QString::fromUtf8(id))->isVisible(); }

    // Each call replaces the whole file, and the bytes are written as given, line ends included.
    // The ASSERT leaves only this helper, so on a failed open the test marks a failure and goes
    // on. The main window reads the file when it opens, so call this before abrir.
    void archivoInicio(const QByteArray& contenido)
    {
        QDir().mkpath(carpeta() + "/D");
        QFile f(carpeta() + "/D/KRDInicio.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }

    // Becomes null by itself when the window is destroyed, which is how the tests tell a window
    // that closed from one that stayed open.
    QPointer<mdiMenu> menu_;
    int terminado = 0;
    std::vector<std::unique_ptr<VentanaTemporal>> falsas_;
};

// Each tool is enabled by exactly the rights of its row, whatever the mix of profiles and ids;
// the tools the rights hide are hidden, every other one but those shown when enabled is always
// visible; the reminder of vouchers without CAE opens for user 1 only; nothing is asked.
TEST_F(MdiMenu, CadaHerramientaSegunSusDerechos)
{
    struct Perfil { int id; bool fila; bool fac; bool cob; const char* nota; };
    const Perfil perfiles[] = {
        {7, true, false, false, "no profile, not an administrator: every menu but Balance and Facturación"},
        {9, false, false, false, "no user row: the base rights"},
        {6, true, true, false, "invoicing profile"},
        {8, true, false, true, "collections profile: Banelco and Rapipago shown"},
        {2, true, false, false, "administrator without profiles"},
        {2, true, true, true, "administrator with both: all but Vencimientos, Listado Deudores and Migra"},
        {1, true, true, true, "administrator with both, and the reminder"},
        {1, true, false, false, "administrator without profiles, and the reminder"},
        {5, true, false, false, "user 5: Deudores enabled while Balance is not"},
        {4, true, true, true, "both profiles, not an administrator"},
    };
    for (const Perfil& p : perfiles) {
        SCOPED_TRACE("IdUsuario " + std::to_string(p.id) + ": " + p.nota);
        // Users 1 and 2 appear twice with different profiles, so the row of the earlier pass must
        // go before the new one is written. For user 9 it makes sure there is no row at all.
        sql("DELETE FROM Usuarios WHERE User_Id = " + QString::number(p.id));
        if (p.fila) usuario(p.id, p.fac, p.cob);
        dialogos.limpiar();
        abrir(p.id);
        for (const MenuFilaEsperada& e : kMenuEsperado) {
            if (e.tipo == '-') continue;
            const QString d = e.derecho;
            // Works out the answer from the text of the row and not from the program's right bits,
            // so a mistake in those cannot hide itself. "id<3|id=5" also begins with "id<3", so
            // users 1 and 2 pass through that term and user 5 through the last one. With user 5,
            // ID_Deudores is expected enabled while ID_Balance, with plain "id<3", is not.
            const bool esperado = d == "todos" || (d == "Fac" && p.fac) || (d == "Cob" && p.cob)
                || (d.startsWith("id<3") && p.id < 3) || (d == "id<3|id=5" && p.id == 5);
            QAction* a = herramienta(QString::fromUtf8(e.id));
            EXPECT_EQ(a->isEnabled(), esperado) << e.id;
            const QString vista = e.vista;
            // Three cases: "oculta" must be visible exactly when enabled; an empty text must be
            // visible even when disabled; "al habilitar" is checked only when enabled, and nothing
            // is required of it otherwise.
            if (vista == "oculta") EXPECT_EQ(a->isVisible(), esperado) << e.id;
            else if (vista.isEmpty() || esperado) EXPECT_TRUE(a->isVisible()) << e.id;
        }
        auto* rec = dynamic_cast<frmRecordatorio*>(ui::Instancia("frmRecordatorio"));
        // Opening the main window loads the reminder by itself for user 1. The other users must
        // not have it, including user 2, who is also an administrator.
        EXPECT_EQ(rec != nullptr, p.id == 1);
        if (rec) {
            EXPECT_EQ(rec->Caption(), "Recordatorios");
            EXPECT_EQ(rec->Command1->text(), "No hay FESC");
        }
        EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    }
}

// Modeless: hourglass while it loads, a minimised window comes back; modeless direct: neither;
// modal: the handler returns once the window closed.
TEST_F(MdiMenu, FormasDeMostrarLaVentana)
{
    for (const char* n : {"frmAgenda", "frmImpreFacturaDigi", "frmPrefa"}) falsa(n);
    // The invoicing profile is needed: two of the three tools used here require it, and triggering
    // a disabled action does nothing.
    usuario(6, true, false);
    abrir(6);

    QStringList modales;
    // Runs while the modal window is up, in place of the user. It only notes the window and does
    // not close it; the checks after the trigger expect it to be gone once pending deletions have
    // run.
    ui::fijarGuionModal([&](ui::Formulario* f) {
        modales << f->objectName();
        EXPECT_TRUE(f->esModal());
    });
    herramienta(QString::fromUtf8("ID_Prefacturación"))->trigger();
    menuBorrarPendientes();
    EXPECT_EQ(modales, QStringList({"frmPrefa"}));
    EXPECT_EQ(ui::Instancia("frmPrefa"), nullptr);

    herramienta("ID_Agenda")->trigger();
    herramienta("ID_ImprimirFacturasDigital")->trigger();
    auto* agenda = dynamic_cast<VentanaMenuPrueba*>(ui::Instancia("frmAgenda"));
    auto* digital = dynamic_cast<VentanaMenuPrueba*>(ui::Instancia("frmImpreFacturaDigi"));
    ASSERT_TRUE(agenda && digital);
    EXPECT_TRUE(agenda->cargoConEspera);
    EXPECT_FALSE(digital->cargoConEspera);
    // The hourglass put up for the modeless load must have been taken down again, with none left
    // on Qt's stack of override cursors.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Both windows are minimised and both tools used again, which tells the two ways apart: the
    // modeless one is restored, the direct one stays minimised. The count then shows that the
    // direct one was still reused and not opened a second time.
    agenda->marco()->showMinimized();
    digital->marco()->showMinimized();
    herramienta("ID_Agenda")->trigger();
    herramienta("ID_ImprimirFacturasDigital")->trigger();
    EXPECT_FALSE(agenda->marco()->isMinimized());
    EXPECT_TRUE(digital->marco()->isMinimized());
    EXPECT_EQ(menuCuantasCargadas("frmImpreFacturaDigi"), 1);
}

TEST_F(MdiMenu, AperturaEscribeEstadoYSesion)
{
    usuario(4, false, false);
    ServidorBD = "srv01";
    NombreUsuario = "ana";
    NombreTipoUsuario = "Operador";
    // Emptied so that finding them filled after abrir proves that the opening wrote them, whatever
    // an earlier test left there.
    NombreEquipo.clear();
    RutaAplicacion.clear();
    abrir(4);
    EXPECT_EQ(menu_->objectName(), "mdiMenu");
    EXPECT_EQ(menu_->windowTitle(), config::TituloAplicacion());
    EXPECT_TRUE(menu_->isMaximized());
    auto* barra = menu_->findChild<QWidget*>("StatusBar1");
    ASSERT_TRUE(barra);
    auto panel = [&](int i) {
        return requerir(barra->findChild<QLabel*>("Panel" + QString::number(i)), "Panel" + std::to_string(i))->text();
    };
    // The revision is padded with zeros to two digits, so a version 1.2 with revision 5 reads
    // V.1.2.05. The pattern after it accepts exactly two digits there, so a revision of 100 or
    // more would fail it.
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
    falsa("frmAgenda");
    falsa("frmTareas");
    usuario(7, false, false);
    abrir(7);

    // a window already open comes to the front instead of opening twice
    herramienta("ID_Agenda")->trigger();
    herramienta("ID_Agenda")->trigger();
    EXPECT_EQ(menuCuantasCargadas("frmAgenda"), 1);

    // with no child window nothing moves; with two, side by side and one above the other
    herramienta("ID_Tareas")->trigger();
    // These pointers belong to the two windows just opened and are used for all three layouts.
    // They must not be touched after DescargarTodas below, which destroys the windows.
    auto subs = menu_->Area()->subWindowList();
    ASSERT_EQ(subs.size(), 2);
    herramienta("ID_MosaicoVertical")->trigger();
    // Side by side means the same top and different left edges; the horizontal layout after it is
    // checked the other way round.
    EXPECT_EQ(subs[0]->y(), subs[1]->y());
    EXPECT_NE(subs[0]->x(), subs[1]->x());
    herramienta("ID_MosaicoHorizontal")->trigger();
    EXPECT_EQ(subs[0]->x(), subs[1]->x());
    EXPECT_NE(subs[0]->y(), subs[1]->y());
    // in cascade each one is moved down and to the side of the other
    herramienta("ID_Cascada")->trigger();
    EXPECT_NE(subs[0]->x(), subs[1]->x());
    EXPECT_NE(subs[0]->y(), subs[1]->y());

    // Any value other than 0 would serve: using the clients tool must clear the current client, so
    // that its window does not start from the one chosen elsewhere.
    ClienteActual = 33;
    herramienta("ID_Clientes")->trigger();
    EXPECT_EQ(ClienteActual, 0);
    ui::DescargarTodas();
    menuBorrarPendientes();
    EXPECT_TRUE(menu_->Area()->subWindowList().isEmpty());
    // Drops any message from the earlier steps, so the check below speaks only of arranging an
    // empty area.
    dialogos.limpiar();
    herramienta("ID_MosaicoVertical")->trigger();
    EXPECT_TRUE(menu_->Area()->subWindowList().isEmpty());
    EXPECT_TRUE(ui::VentanasCargadas().isEmpty());
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();

    // a disabled tool cannot be clicked; menus and the tools without a window do nothing
    for (const char* id : {"ID_EstaCob", "ID_Vencimientos", "ID_ListadoDeudores", "ID_Archivos"})
        herramienta(id)->trigger();
    // Calls the handler directly, past Qt's own check that an action is enabled. A menu's
    // identifier has no window to open, and "id_agenda" finds no tool because the handler compares
    // letter case, so frmAgenda stays unloaded.
    menu_->TB_ToolClick("ID_Archivos");
    menu_->TB_ToolClick("id_agenda");
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(menuCuantasCargadas("frmAgenda"), 0);

    // a tool whose window is not in this build says so, and opens nothing
    {
        // Without a function to make it, the name has no window until the end of this block. The
        // message quotes the caption without its ampersand: "&Vendedores" becomes "Vendedores".
        const VentanaTemporal sinVentana("frmVendedor");
        herramienta("ID_Vendedores")->trigger();
        ASSERT_EQ(dialogos.mostrados.size(), 1);
        EXPECT_EQ(dialogos.ultimo(), QString::fromUtf8("\"Vendedores\" todavía no está disponible en esta versión del sistema."));
        EXPECT_EQ(ui::Instancia("frmVendedor"), nullptr);
    }
}

TEST_F(MdiMenu, ArchivoDeInicioAbreSoloVentanasHabilitadas)
{
    for (const char* n : {"frmAgenda", "frmTareas", "frmCobPenValido", "frmVenceParvix"}) falsa(n);
    usuario(7, false, false);
    usuario(1, false, false);
    // Each line tries one case: an empty line, an unknown name, a window user 7 has no right to, a
    // name with a blank after it, and a repeated name. Repeated names open again, so frmAgenda
    // gives two windows, while the single frmTareas shows that the line with the trailing blank
    // opens nothing.
    const QByteArray contenido = "frmAgenda\r\n\r\nfrmDesconocido\r\nfrmCobPenValido\r\nfrmTareas \r\nfrmTareas\r\nfrmAgenda\r\n";
    archivoInicio(contenido + "frmVenceParvix\r\n");

    abrir(7);
    EXPECT_EQ(menuCuantasCargadas("frmAgenda"), 2);
    EXPECT_EQ(menuCuantasCargadas("frmTareas"), 1);
    EXPECT_EQ(menuCuantasCargadas("frmCobPenValido"), 0);
    // no tool shows it: the start file is its only road, for every user
    EXPECT_EQ(menuCuantasCargadas("frmVenceParvix"), 1);
    // Written for the next opening, that of user 1; the window of user 7 has already read the
    // longer one.
    archivoInicio(contenido);
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    // the start file's windows are instances of their own: the menu still opens its own one
    herramienta("ID_Agenda")->trigger();
    EXPECT_EQ(menuCuantasCargadas("frmAgenda"), 3);

    abrir(1);
    QStringList orden;
    for (ui::Formulario* f : ui::VentanasCargadas()) orden << f->objectName();
    // The reminder comes first, then the windows in the order of the file. frmCobPenValido now
    // appears because user 1 is an administrator, even without profiles.
    EXPECT_EQ(orden, QStringList({"frmRecordatorio", "frmAgenda", "frmCobPenValido", "frmTareas", "frmAgenda"}));

    archivoInicio("");
    abrir(7);
    EXPECT_TRUE(ui::VentanasCargadas().isEmpty());
}

TEST_F(MdiMenu, CerrarPreguntaYDescargaTodo)
{
    falsa("frmAgenda");
    falsa("frmPruebaLoginMenu");
    usuario(7, false, false);
    // the login window stays loaded, hidden, while the program runs
    ui::Formulario* login = ui::Mostrar("frmPruebaLoginMenu", ui::Modo::Separada);
    ASSERT_TRUE(login);
    login->hide();
    abrir(7);
    herramienta("ID_Agenda")->trigger();
    ASSERT_EQ(ui::VentanasCargadas().size(), 2);

    dialogos.limpiar();
    // The answer is queued before the action because the question is asked, and answered from this
    // list, inside the trigger.
    dialogos.respuestas = {ui::vbNo};
    herramienta("ID_Salida")->trigger();
    // Run before looking at menu_, so that a main window wrongly marked for deletion would be null
    // by now and not merely about to go.
    menuBorrarPendientes();
    ASSERT_TRUE(menu_);
    EXPECT_TRUE(menu_->isVisible());
    EXPECT_EQ(ui::VentanasCargadas().size(), 2);
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_EQ(dialogos.mostrados[0].texto, "Confirma salir del Sistema ?");
    // The second button, No, is the default, so pressing Enter by accident does not end the
    // program.
    EXPECT_EQ(dialogos.mostrados[0].estilo, ui::vbYesNo + ui::vbInformation + ui::vbDefaultButton2);
    EXPECT_EQ(dialogos.mostrados[0].titulo, config::TituloAplicacion());
    EXPECT_EQ(terminado, 0);

    // a window that keeps itself open keeps the program running
    auto* agenda = dynamic_cast<VentanaMenuPrueba*>(ui::Instancia("frmAgenda"));
    ASSERT_TRUE(agenda);
    // The user says Yes but a child refuses to unload: the main window must stay and the program
    // must not be ended.
    agenda->dejarCerrar = false;
    dialogos.respuestas = {ui::vbYes};
    menu_->close();
    menuBorrarPendientes();
    ASSERT_TRUE(menu_);
    EXPECT_TRUE(ui::Instancia("frmAgenda"));
    EXPECT_EQ(terminado, 0);

    agenda->dejarCerrar = true;
    dialogos.respuestas = {ui::vbYes};
    menu_->close();
    menuBorrarPendientes();
    EXPECT_TRUE(ui::VentanasCargadas().isEmpty());
    // With every window willing, the hidden login window is unloaded too, the main window deletes
    // itself and the end is asked for exactly once, the two earlier attempts having added nothing.
    EXPECT_TRUE(menu_.isNull());
    EXPECT_EQ(terminado, 1);
}

// The window system's close of the main window comes even while a fill holds the workstation's
// transaction (it is no click): the question and the windows' own closing wait for the fill's
// end, which would otherwise keep its locks (and, on PostgreSQL, its connection's life) behind
// the question; then the question comes, and No keeps the program running.
TEST_F(MdiMenu, CerrarDuranteUnaTransaccionPreguntaAlTerminarla)
{
    falsa("frmAgenda");
    usuario(7, false, false);
    abrir(7);
    herramienta("ID_Agenda")->trigger();
    ASSERT_EQ(ui::VentanasCargadas().size(), 1);
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbNo};
    const rapipago::Imputacion r = prueba::ImputarRapipagoCon(101, [&] {
        // The event is sent straight to the window, so it is handled before sendEvent returns,
        // still inside the fill's callback. A QCloseEvent starts out accepted, so finding it not
        // accepted proves that the window turned it down; no question may have appeared and no
        // child may have closed yet.
        QCloseEvent e;
        QCoreApplication::sendEvent(menu_.data(), &e);
        EXPECT_FALSE(e.isAccepted());
        EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join("|").toStdString();
        EXPECT_EQ(ui::VentanasCargadas().size(), 1);
    });
    EXPECT_EQ(r.estado, rapipago::Imputacion::Hecho) << r.Error.toStdString();
    QElapsedTimer reloj;
    reloj.start();
    // The put-off question arrives through the event loop, so events are pumped until it shows.
    // The time limit keeps a question that never comes from hanging the test; the check after the
    // loop then fails.
    while (dialogos.mostrados.isEmpty() && reloj.elapsed() < prueba::PlazoPares)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Confirma salir del Sistema ?"});
    menuBorrarPendientes();
    ASSERT_TRUE(menu_);
    EXPECT_EQ(ui::VentanasCargadas().size(), 1);
    EXPECT_EQ(terminado, 0);
    // The held close must have been used up by the question; one left behind would ask again
    // later.
    EXPECT_EQ(ui::PasosRetenidos(), 0);
}

TEST_F(MdiMenu, RecordatorioCuentaComprobantesSinCae)
{
    auto* rec = dynamic_cast<frmRecordatorio*>(ui::Mostrar("frmRecordatorio"));
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->Command1->text(), "No hay FESC");
    rec->cmdCerrar->click();
    // The reminder must be really gone before it is shown again, so that the next showing loads a
    // new one that counts afresh. The old pointer is not used from here until it is assigned
    // again.
    menuBorrarPendientes();
    EXPECT_EQ(ui::Instancia("frmRecordatorio"), nullptr);

    // one voucher without CAE and one authorised: the count is taken anew at the next showing
    auto comprobante = [&](const QString& cae) {
        // The two vouchers differ only in the CAE, so a count of 1 can only come from the empty
        // one. The ASSERT leaves only the lambda, not the test.
        ASSERT_TRUE(cn().ejecutar("INSERT INTO Ventas (FVen_Tipo, FVen_Nro, FVen_Fecha, FVen_Empresa, FVen_PV, FVen_CAE, "
                                  "FVen_Cliente, FVen_Total) VALUES ('A', 1, ?, 10, 1, ?, 7, 1210)",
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
        // The block ends this object before the connection string is changed, so the failing case
        // below starts with a new one.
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
    // The error must read as a number, perhaps negative, then three blanks and a text, for example
    // "-5   detail".
    EXPECT_TRUE(dialogos.ultimo().contains(QRegularExpression("^-?\\d+   \\S"))) << dialogos.ultimo().toStdString();
}
