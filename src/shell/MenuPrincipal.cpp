/*
 * Holds the whole main menu as one flat table, built on the first request and shared from then on.
 * Small helpers fill in the rows, one helper for each kind of row, so that menus and separators
 * cannot be given a window. The tree exists only in the padre texts: a row belongs to the menu
 * whose id it repeats, and among rows with the same padre the table order is the display order.
 * Lookups by id scan that same table and hand back pointers into it, so rows are never copied and
 * must not change once built.
 */
#include "shell/MenuPrincipal.h"

namespace menu {

namespace {
// A menu only opens its list, so its row carries no window and Muestra::Nada. An empty padre puts
// it on the menu bar; any other padre must be the id of another menu row. The texts become QString
// from UTF-8, and ids such as "ID_Configuración" hold accents, so this source has to stay saved as
// UTF-8 for them to match ids coming from elsewhere.
Herramienta menuHerr(const char* id, const char* caption, const char* padre, unsigned derecho)
{
    // The values are matched to the fields of Herramienta by position alone. The first three are
    // all texts, so swapping two of them, or reordering those fields in the struct, still compiles
    // and yields a wrong menu.
    return {id, caption, padre, Tipo::Menu, {}, Muestra::Nada, derecho};
}
// The window is given as a name and not as a class, so the table depends on no window's header. In
// the table an empty ventana goes together with Muestra::Nada, as in "ID_Cascada" and "ID_Salida":
// choosing such a row shows no window, and its action has to be recognised by its id. Keep the two
// in step when adding a row.
Herramienta comandoHerr(const char* id, const char* caption, const char* padre, const char* ventana, Muestra m, unsigned derecho)
{
    // The rights are bits, so a row open to several profiles joins them with |: "ID_Deudores"
    // passes Admin | Usuario5, which is 8 | 16 = 24. Test them with &, since comparing with ==
    // would miss the joined values.
    return {id, caption, padre, Tipo::Comando, ventana, m, derecho};
}
// A separator has neither id nor caption and is placed only by its padre and its position between
// that menu's rows. All separators share the empty id, so none can be found by BuscarHerramienta.
// Their right is Nadie, so code that hides rows by right has to look at the tipo first, or the
// lines vanish too.
Herramienta separadorHerr(const char* padre) { return {{}, {}, padre, Tipo::Separador, {}, Muestra::Nada, Nadie}; }

// Short names for the ways of showing a window, which keep each table row on one line. They are
// the same values as in Muestra, so code reading the table compares with Muestra itself.
constexpr Muestra MenuSinModal = Muestra::Modeless;
constexpr Muestra MenuModal = Muestra::Modal;
// Used by the rows "ID_Empresas" and "ID_ImprimirFacturasDigital". It is a value apart from
// Modeless, so a test for Modeless alone does not cover these two.
constexpr Muestra MenuDirecto = Muestra::ModelessDirecto;
} // namespace

// Every call returns the same vector, so references and pointers to its rows stay valid until the
// program ends. It describes the menu for all users alike: the rights are only recorded in
// derecho, and whoever builds the menu for a user applies them.
const std::vector<Herramienta>& MenuPrincipal()
{
    // A local static is built once, on the first call, even if several threads arrive together.
    // Each padre is empty or exactly the id of a menu row further up, accents included. Rows of
    // different levels are interleaved, so one menu's list is got by filtering on padre: for
    // "ID_Archivos" that gives Configuración, a separator, Tablas Principales, Tablas Generales,
    // Tareas, a separator, the two renewal rows, a separator and the web export. Moving a
    // separator past rows of another padre changes nothing on screen; moving it past a row of its
    // own does.
    static const std::vector<Herramienta> t = {
        // &Archivos
        menuHerr("ID_Archivos", "&Archivos", "", Todos),
        menuHerr("ID_Configuración", "&Configuración", "ID_Archivos", Todos),
        // pointing the office at another database is for the administrators; the login keeps a
        // way of its own to these settings while the database cannot be reached
        comandoHerr("ID_BasedeDatos", "&Base de Datos", "ID_Configuración", "frmConfiguracion", MenuModal, Admin),
        comandoHerr("ID_Usuarios", "&Usuarios", "ID_Configuración", "frmUsuarios", MenuModal, Todos),
        comandoHerr("ID_Empresas", "Empresas", "ID_Configuración", "frmEmpresa", MenuDirecto, Admin),
        separadorHerr("ID_Archivos"),
        menuHerr("ID_TablasPrincipales", "Tablas &Principales", "ID_Archivos", Todos),
        comandoHerr("ID_Clientes", "&Clientes", "ID_TablasPrincipales", "frmClientes", MenuSinModal, Todos),
        comandoHerr("ID_Vendedores", "&Vendedores", "ID_TablasPrincipales", "frmVendedor", MenuSinModal, Todos),
        comandoHerr("ID_Casos", "Casos", "ID_TablasPrincipales", "frmCasos", MenuSinModal, Todos),
        menuHerr("ID_TablasGenerales", "Tablas &Generales", "ID_Archivos", Todos),
        comandoHerr("ID_CondicióndePago", "&Condición de Pago", "ID_TablasGenerales", "frmCondiPago", MenuSinModal, Todos),
        comandoHerr("ID_Despacho", "&Despacho", "ID_TablasGenerales", "frmDespacho", MenuSinModal, Todos),
        comandoHerr("ID_Imputación", "Im&putación", "ID_TablasGenerales", "frmImputacion", MenuSinModal, Todos),
        comandoHerr("ID_IVA", "&IVA", "ID_TablasGenerales", "frmIva", MenuSinModal, Todos),
        comandoHerr("ID_TipoCaso", "Tipos de Caso", "ID_TablasGenerales", "frmTipoCaso", MenuSinModal, Todos),
        comandoHerr("ID_Zonas", "&Zonas", "ID_TablasGenerales", "frmZonas", MenuSinModal, Todos),
        comandoHerr("ID_Tareas", "&Tareas", "ID_Archivos", "frmTareas", MenuSinModal, Todos),
        separadorHerr("ID_Archivos"),
        comandoHerr("ID_RenoMail", "Renovaciones por Mail", "ID_Archivos", "frmRenoMail", MenuSinModal, Todos),
        comandoHerr("ID_RenovacionNube", "Renovacion Nube", "ID_Archivos", "frmRenoNube", MenuSinModal, Todos),
        separadorHerr("ID_Archivos"),
        comandoHerr("ID_ExpoWeb", "Exportacion Archivos para Web", "ID_Archivos", "frmExpoWeb", MenuSinModal, Todos),

        // &Consultas
        menuHerr("ID_Consultas", "&Consultas", "", Todos),
        comandoHerr("ID_ConsulClientes", "Clientes", "ID_Consultas", "frmConsul", MenuSinModal, Todos),
        comandoHerr("ID_ConsultaAvanzada", "Consulta Avanzada", "ID_Consultas", "frmConsulTex", MenuSinModal, Todos),
        comandoHerr("ID_ClientesSinCUIT", "Clientes Sin CUIT", "ID_Consultas", "frmSinCUIT", MenuSinModal, Todos),
        comandoHerr("ID_ConsultadeFactura", "C&onsulta de Factura", "ID_Consultas", "frmConsulFac", MenuSinModal, Todos),
        comandoHerr("ID_ListadodeCobranzas", "L&istado de Cobranzas", "ID_Consultas", "frmLisCobranza", MenuSinModal, Cob),
        comandoHerr("ID_Migraciones", "Migraciones", "ID_Consultas", "frmControloMigra", MenuSinModal, Todos),
        comandoHerr("ID_ConsulParvix", "Rudodove Windows", "ID_Consultas", "frmConsulParvix", MenuSinModal, Todos),
        comandoHerr("ID_EstaCob", "Estadística de Cobranza", "ID_Consultas", "frmEstaCob", MenuSinModal, Admin),
        comandoHerr("ID_Vencimientos", "Vencimientos", "ID_Consultas", "", Muestra::Nada, Nadie),
        comandoHerr("ID_ControlReno", "Control de Renovaciones", "ID_Consultas", "frmControlReno", MenuSinModal, Todos),

        // V&isitas
        menuHerr("ID_Visitas", "V&isitas", "", Todos),
        comandoHerr("ID_VerVisitas", "Ver Visitas", "ID_Visitas", "frmVisita", MenuSinModal, Todos),
        comandoHerr("ID_Agenda", "Agenda", "ID_Visitas", "frmAgenda", MenuSinModal, Todos),

        // Ca&ja Chica
        menuHerr("ID_CajaChicaMenu", "Ca&ja Chica", "", Todos),
        comandoHerr("ID_Cuentas", "Cuentas", "ID_CajaChicaMenu", "frmCuentas", MenuSinModal, Todos),
        comandoHerr("ID_CajaChica", "Caja Chica", "ID_CajaChicaMenu", "frmCajaChica", MenuSinModal, Todos),
        comandoHerr("ID_CCAnalisis", "Análisis de Caja Chica", "ID_CajaChicaMenu", "frmCajaChicaAnalisis", MenuSinModal, Todos),

        // C&uentas Corrientes
        menuHerr("ID_CuentasCorrientes", "C&uentas Corrientes", "", Todos),
        comandoHerr("ID_CobranzaBanelco", "Cobranza Banelco", "ID_CuentasCorrientes", "frmBanelco", MenuSinModal, Cob),
        comandoHerr("ID_Rapipago", "Cobranza Rapipago", "ID_CuentasCorrientes", "frmRapipago", MenuSinModal, Cob),
        comandoHerr("ID_CobranzaDiaria", "Cobranza Diaria", "ID_CuentasCorrientes", "frmCobranzaDiaria", MenuSinModal, Cob),
        comandoHerr("ID_CobranzadeClientes", "&Cobranza de Clientes", "ID_CuentasCorrientes", "frmCobranza", MenuSinModal, Cob),
        comandoHerr("ID_ControlIngresos", "Control Ingresos", "ID_CuentasCorrientes", "frmControlIngreso", MenuSinModal, Cob),
        comandoHerr("ID_RecAnu", "Recibos Anulados", "ID_CuentasCorrientes", "frmRecibosAnulados", MenuSinModal, Cob),
        separadorHerr("ID_CuentasCorrientes"),
        comandoHerr("ID_CuentasDeudoras", "Cuentas &Deudoras", "ID_CuentasCorrientes", "frmDeudores", MenuSinModal, Todos),
        comandoHerr("ID_CliAcre", "Cuentas Acreedoras", "ID_CuentasCorrientes", "frmCliAcre", MenuSinModal, Todos),
        comandoHerr("ID_EstadodeCuenta", "&Estado de Cuenta", "ID_CuentasCorrientes", "frmCuenta", MenuSinModal, Todos),
        comandoHerr("ID_EstadoPorMail", "Estado de Cuenta por Mail", "ID_CuentasCorrientes", "frmCuentasPorMail", MenuSinModal, Cob),
        comandoHerr("ID_FacturasporVendedor", "Facturas por &Vendedor", "ID_CuentasCorrientes", "frmFacturasVendedor", MenuSinModal, Todos),
        comandoHerr("ID_ConsulRecibo", "Consulta de Recibos", "ID_CuentasCorrientes", "frmConsulRecibo", MenuSinModal, Cob),
        comandoHerr("ID_ListadoDeudores", "Listado Deudores", "ID_CuentasCorrientes", "", Muestra::Nada, Nadie),
        separadorHerr("ID_CuentasCorrientes"),
        menuHerr("ID_Facturación", "&Facturación", "ID_CuentasCorrientes", Fac),
        comandoHerr("ID_Artículos", "&Artículos", "ID_Facturación", "frmArticulos", MenuSinModal, Fac),
        comandoHerr("ID_Prefacturación", "Prefacturación", "ID_Facturación", "frmPrefa", MenuModal, Fac),
        comandoHerr("ID_ModiPrefa", "Modificación de Prefacturación", "ID_Facturación", "frmModiPrefa", MenuSinModal, Admin),
        comandoHerr("ID_Descuentos", "Descuentos", "ID_Facturación", "frmDescuento", MenuSinModal, Fac),
        separadorHerr("ID_Facturación"),
        comandoHerr("ID_FacturaciónAutomática", "Facturación Automática", "ID_Facturación", "frmFactuAuto", MenuSinModal, Fac),
        comandoHerr("ID_FacturaciónIndividual", "Facturación Individual", "ID_Facturación", "frmFactu", MenuSinModal, Fac),
        comandoHerr("ID_FacturaAnulada", "Facturas Anuladas", "ID_Facturación", "frmFacturaFaltante", MenuSinModal, Admin),
        separadorHerr("ID_Facturación"),
        comandoHerr("ID_ImprimirFacturasporLotes", "Imprimir Facturas por Lotes", "ID_Facturación", "frmImpreFacturas", MenuModal, Fac),
        comandoHerr("ID_ImprimirFacturaIndividual", "Imprimir Factura Individual", "ID_Facturación", "frmImpreFactura", MenuModal, Fac),
        comandoHerr("ID_ImprimirAnexodeFacturas", "Imprimir Anexo de Facturas", "ID_Facturación", "frmImpreFacturaAnexo", MenuModal, Fac),
        separadorHerr("ID_Facturación"),
        comandoHerr("ID_PresentaciónTarjetas", "Presentación Tarjetas", "ID_Facturación", "frmPreTarjeta", MenuSinModal, Fac),
        comandoHerr("ID_ConsultarPresentación", "Consultar Presentación", "ID_Facturación", "frmModiVenT", MenuSinModal, Fac),
        comandoHerr("ID_VisaRe", "Visa - Retorno", "ID_Facturación", "frmVisaRetorno", MenuSinModal, Fac),
        separadorHerr("ID_Facturación"),
        comandoHerr("ID_FE", "Factura Electronica (WS)", "ID_Facturación", "frmFE", MenuSinModal, Admin),
        comandoHerr("ID_ImprimirFacturasDigital", "Imprimir Facturas Digitales", "ID_Facturación", "frmImpreFacturaDigi", MenuDirecto, Fac),
        separadorHerr("ID_CuentasCorrientes"),
        comandoHerr("ID_LibrodeIVAVentas", "&Libro de IVA Ventas", "ID_CuentasCorrientes", "frmLibroIVAVentas", MenuSinModal, Fac),
        comandoHerr("ID_ConvenioMultilateral", "Convenio Multilateral", "ID_CuentasCorrientes", "frmConvenioMultilateral", MenuSinModal, Fac),
        comandoHerr("ID_VentasporMes", "Ventas por Mes", "ID_CuentasCorrientes", "frmVenMes", MenuSinModal, Fac),
        comandoHerr("ID_VentasXEmp", "Ventas por Empresa", "ID_CuentasCorrientes", "frmVentasXEmpresa", MenuSinModal, Fac),
        comandoHerr("ID_Control", "Co&ntrol", "ID_CuentasCorrientes", "frmControl", MenuSinModal, Admin),
        comandoHerr("ID_ControlRecibos", "Control Recibos", "ID_CuentasCorrientes", "frmControlRecibos", MenuSinModal, Todos),
        separadorHerr("ID_CuentasCorrientes"),
        comandoHerr("ID_ImprimirEtiquetas", "I&mprimir Etiquetas", "ID_CuentasCorrientes", "frmImpreEtiquetas", MenuSinModal, Fac),

        // &Proveedores
        menuHerr("ID_Prove", "&Proveedores", "", Todos),
        comandoHerr("ID_Proveedores", "&Proveedores", "ID_Prove", "frmProveedores", MenuSinModal, Todos),
        comandoHerr("ID_Compras", "Com&pras", "ID_Prove", "frmCompras", MenuSinModal, Todos),
        comandoHerr("ID_CuentaProv", "Cuenta Proveedores", "ID_Prove", "frmCuentaProv", MenuSinModal, Fac),

        // &Balance
        menuHerr("ID_Balance", "&Balance", "", Admin),
        comandoHerr("ID_Deudores", "&Deudores", "ID_Balance", "frmLDeudores", MenuSinModal, Admin | Usuario5),

        // &Ventana
        menuHerr("ID_Ventana", "&Ventana", "", Todos),
        menuHerr("ID_Vistas", "Vistas", "ID_Ventana", Todos),
        comandoHerr("ID_Cascada", "Cascada", "ID_Vistas", "", Muestra::Nada, Todos),
        comandoHerr("ID_MosaicoHorizontal", "Mosaico Horizontal", "ID_Vistas", "", Muestra::Nada, Todos),
        comandoHerr("ID_MosaicoVertical", "Mosaico Vertical", "ID_Vistas", "", Muestra::Nada, Todos),

        // Va&rios
        menuHerr("ID_Varios", "Va&rios", "", Todos),
        comandoHerr("ID_Parvix-Mail", "Parvix - Mail", "ID_Varios", "frmParvixMail", MenuSinModal, Todos),
        comandoHerr("ID_Mailing", "Mailing", "ID_Varios", "frmMailing", MenuSinModal, Todos),
        comandoHerr("ID_Imputacion", "Imputacion", "ID_Varios", "frmImpu", MenuSinModal, Admin),
        comandoHerr("ID_Migra", "Migra", "ID_Varios", "frmMigra", MenuSinModal, Admin),
        comandoHerr("ID_Form1", "Form1", "ID_Varios", "frmCambio", MenuSinModal, Admin),
        comandoHerr("ID_Controles", "Controles Varios", "ID_Varios", "frmControles", MenuSinModal, Admin),
        comandoHerr("ID_CobPenValido", "Cobranza Pendiente - Validacion", "ID_Varios", "frmCobPenValido", MenuSinModal, Admin),
        comandoHerr("ID_RECE", "Factura Electronica (RECE)", "ID_Varios", "frmRECE", MenuSinModal, Fac),
        comandoHerr("ID_ProyeFac", "Proyeccion de Facturacion", "ID_Varios", "frmProyeccion", MenuSinModal, Admin),

        // &Llamados
        menuHerr("ID_Llamados", "&Llamados", "", Todos),
        comandoHerr("ID_LlamaIngre", "Ingreso de Llamados", "ID_Llamados", "frmLlamadoIngreso", MenuSinModal, Todos),
        comandoHerr("ID_LlamaConsul", "Consulta de Llamados", "ID_Llamados", "frmLlamadoConsulta", MenuSinModal, Todos),
        comandoHerr("ID_LlamaPendientes", "Llamados Pendientes", "ID_Llamados", "frmLlamadoPendiente", MenuSinModal, Admin),
        comandoHerr("ID_LlamaAna", "Consulta General", "ID_Llamados", "frmLlamaAnalisis", MenuSinModal, Todos),

        // &Salida
        comandoHerr("ID_Salida", "&Salida", "", "", Muestra::Nada, Todos),
    };
    return t;
}

// The comparison is exact, case and accents included, and this matters: "ID_Imputación" opens
// frmImputacion while "ID_Imputacion" opens frmImpu. The pointer belongs to the shared table, so
// the caller must not delete it and may keep it.
const Herramienta* BuscarHerramienta(const QString& id)
{
    // Without this test an empty id would match the first separator, the one after "ID_Empresas".
    // It also lets a caller climb from a row to its menus through padre: on the menu bar padre is
    // empty and the climb ends with nullptr.
    if (id.isEmpty()) return nullptr;
    // A linear scan is enough for a table of this size. The first match wins, so a new row that
    // repeats an id would never be found here.
    for (const Herramienta& h : MenuPrincipal())
        if (h.id == id) return &h;
    return nullptr;
}

} // namespace menu
