// The long lists of the customer, voucher and statement windows, each filled from 50,000 rows of
// its own list, timed from the call the user's click runs until the grid holds every row and
// has shown them, beside the same query run alone through the same data class (and so through
// bd::Conexion::consultar):
//   frmConsul     "Buscar" with every customer          vs clsClientes::LeoClientes
//   frmClientes   "Buscar" with every seller, state, company vs clsClientes::LeoClientes
//   frmBuscoCli   a name search that every customer meets: the first page the picker shows at
//                 once vs that page's query (condcli::LeerPaginaNombres)
//   frmDetalle    a customer's 50,000 notes              vs clsDetalle::leoDetalle
//   frmCuenta     "Procesar" over 50,000 movements       vs clsVentas::LeoCuenta, and vs the
//                 click's three queries (the two balances and the statement)
//   frmConsulFac  a voucher of 50,000 lines              vs its lines query (frmConsulFac::ConsultaLineas)
// A window's figure over its query's is the cost of the fill.
// QEL_BENCH_BACKEND=sqlite (default) or postgres (the test server on 127.0.0.1, port
// QEL_TEST_PG_PORT or 25432; QEL_BENCH_PG_SUFIJO keeps one developer's database apart).
// Runs interleaved and repeated (banco::correr); compare medians.
#include "comun.h"
#include "customers/CondicionClientes.h"
#include "customers/clsClientes.h"
#include "customers/clsDetalle.h"
#include "customers/frmBuscoCli.h"
#include "customers/frmClientes.h"
#include "customers/frmConsul.h"
#include "customers/frmDetalle.h"
#include "platform/db/conexion.h"
#include "platform/db/pool.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/formulario.h"
#include "platform/ui/grilla.h"
#include "sales/clsItems.h"
#include "sales/clsVentas.h"
#include "sales/frmConsulFac.h"
#include "shell/globales.h"
#include "statements/frmCuenta.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTableView>
#include <benchmark/benchmark.h>

namespace {

constexpr int FILAS = 50000;
// the voucher of many lines: class A, point of sale 7, number 1, company 1, customer 2
constexpr int PV_LARGA = 7;
const QDate DESDE(2019, 1, 1), HASTA(2026, 12, 31);

ui::DialogosGuionados* cajas = nullptr;

bool llenar(bd::Conexion& c)
{
    for (const char* t : {"Provincias", "Despacho", "Vendedor", "Zonas", "Usuarios", "empresa"})
        if (!c.ejecutar(QString("DELETE FROM ") + t)) return false;
    QStringList catalogos{
        "INSERT INTO Provincias (Prov_Id, Prov_Nombre) VALUES (1, 'Buenos Aires')",
        "INSERT INTO Provincias (Prov_Id, Prov_Nombre) VALUES (2, 'Córdoba')",
        "INSERT INTO Despacho (Desp_Id, Desp_Desc) VALUES (1, 'Correo')",
        "INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (1, 'Juan')",
        "INSERT INTO Zonas (Zona_Id, Zona_Desc) VALUES (1, 'Norte')",
        "INSERT INTO Usuarios (User_Id, User_Nombre, User_Activo) VALUES (1, 'ana', 1)",
        "INSERT INTO Usuarios (User_Id, User_Nombre, User_Activo) VALUES (2, 'beto', 1)",
    };
    for (int e = 1; e <= 10; ++e)
        catalogos << QString("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_NRE) VALUES (%1, 'Empresa %1 SA', 0)").arg(e);
    for (const QString& s : catalogos)
        if (!c.ejecutar(s)) return false;

    const bool pg = banco::usaPostgres();
    auto fecha = [&](const QDate& d) { return pg ? QVariant(d.startOfDay()) : QVariant(d.toString("yyyy-MM-dd 00:00:00")); };
    QSqlDatabase db = c.db();
    db.transaction();
    QSqlQuery q(db);
    q.prepare("INSERT INTO Clientes (Cli_Cod, Cli_Estado, Cli_Nombre, Cli_Domicilio, Cli_CPA, Cli_Localidad, Cli_Prov, "
              "Cli_Tel, Cli_Email, Cli_Licencia, Cli_Imputacion, Cli_CondiPago, Cli_FacNombre, Cli_CUIT, Cli_TipoIva, "
              "Cli_FacDomicilio, Cli_FacLocalidad, Cli_FacProv, Cli_Despacho, Cli_Etiqueta, Cli_Tarjeta, Cli_FInstalacion, "
              "Cli_FUltInst, Cli_Migracion, Cli_Vendedor, Cli_Zona, Cli_Version, Cli_FechaAlta, Cli_FechaModi, "
              "Cli_UserAlta, Cli_UserModi, Cli_Observaciones, Cli_Negro, Cli_TipoAbo, Cli_Empresa, Cli_EstVisita, "
              "Cli_MailDeuda, Cli_CantPuestos, Cli_Nube, Cli_PT, Cli_Saldo) VALUES "
              "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0)");
    for (int i = 1; i <= FILAS; ++i) {
        const QVariantList v{
            i, 1, QString("Cliente %1 Muñoz").arg(i), "Av. Siempreviva 742", "C1000", "CABA", 1,
            "011-4555-1234", QString("cliente%1@ejemplo.com.ar").arg(i), QString("LIC%1").arg(i), 10, 1,
            QString("Facturación %1 SRL").arg(i), "30-12345678-9", 1, "Av. Siempreviva 742", "CABA", 2, 1, 0, 1,
            fecha(QDate(1975 + i % 50, 1 + i % 12, 1)), fecha(QDate(2020, 1, 1)), fecha(QDate(1979 + i % 45, 6, 1)),
            1, 1, 1 + i % 2, fecha(QDate(2015, 3, 1)), fecha(QDate(2024, 3, 1)), 1, 2,
            "Observaciones del cliente, varias palabras", 0, i % 5, 1, 0, 1, 3, i % 2, 0};
        for (int k = 0; k < v.size(); ++k) q.bindValue(k, v[k]);
        if (!q.exec()) return false;
    }
    // customer 1's notes, one a day back from the end of 2025
    QSqlQuery n(db);
    n.prepare("INSERT INTO Detalle (Det_Cliente, Det_Fecha, Det_FechaAlta, Det_FechaModi, Det_UserAlta, Det_UserModi, "
              "Det_Detalle) VALUES (1, ?, ?, ?, 1, 2, ?)");
    const QDateTime fin(QDate(2025, 12, 31), QTime(10, 0));
    for (int i = 0; i < FILAS; ++i) {
        const QDateTime d = fin.addSecs(-qint64(i) * 3600);
        n.bindValue(0, pg ? QVariant(d) : QVariant(d.toString("yyyy-MM-dd HH:mm:ss")));
        n.bindValue(1, fecha(d.date()));
        n.bindValue(2, fecha(QDate(1900, 1, 1)));
        n.bindValue(3, QString("Nota %1: llamó por la renovación, se le explicó el trámite").arg(i));
        if (!n.exec()) return false;
    }
    // the voucher of many lines
    QSqlQuery v(db);
    v.prepare("INSERT INTO Ventas (FVen_Tipo, FVen_Nro, FVen_Fecha, FVen_Cliente, FVen_Total, FVen_BaseImponible, FVen_Iva, "
              "FVen_Empresa, FVen_PV, FVen_Saldo, FVen_TasaIva, FVen_Automatica) VALUES ('A', 1, ?, 2, 121000, 100000, 21000, 1, ?, 0, "
              "21, 0)" + QString(pg ? " RETURNING FVen_Id" : ""));
    v.bindValue(0, fecha(QDate(2025, 6, 1)));
    v.bindValue(1, PV_LARGA);
    if (!v.exec()) return false;
    const qint64 id = banco::idInsertado(v, pg);
    QSqlQuery it(db);
    it.prepare(banco::INSERT_ITEM_CRUDO);
    for (int i = 0; i < FILAS; ++i) banco::insertarLinea(it, id, 2, QString("Línea %1 del servicio").arg(i), "2.00", "0.42", "2.42", pg);
    if (!db.commit()) return false;
    // customer 1's current account: vouchers, receipts and pending receipts, 50,000 in all
    QRandomGenerator r(42);
    if (!banco::insertarMovimientos(c, r, 1, 25000, 20000, 5000)) return false;
    return c.ejecutar("ANALYZE");
}

// The grid has its filas rows and has shown the first screen of them.
bool mostrada(ui::Grilla* g, int filas = FILAS)
{
    g->tabla()->viewport()->repaint();
    if (g->Rows() != filas) fprintf(stderr, "%s: %d rows\n", qPrintable(g->window()->objectName()), g->Rows());
    return g->Rows() == filas;
}

// One window kept open through the run; closed at the end.
template <class V>
V* abierta(const char* nombre, ui::Modo modo = ui::Modo::Separada, const QString& tag = QString())
{
    static QPointer<ui::Formulario> f;
    if (!f) f = tag.isNull() ? ui::Mostrar(nombre, modo) : ui::MostrarConTag(nombre, tag, modo);
    auto* v = dynamic_cast<V*>(f.data());
    if (!v) {
        fprintf(stderr, "no window: %s\n", nombre);
        std::exit(1);
    }
    return v;
}

void Ventana_frmConsul(benchmark::State& st)
{
    auto* w = abierta<frmConsul>("frmConsul");
    if (!w->chkEstado->isChecked()) w->chkEstado->click();
    if (!w->chkProducto->isChecked()) w->chkProducto->click();
    for (auto _ : st) {
        cajas->respuestas = {ui::vbYes};   // no filter: every customer
        w->cmdBuscar_Click();
        if (!mostrada(w->grd1)) st.SkipWithError("faltan filas");
    }
}

void Consulta_frmConsul(benchmark::State& st)
{
    auto* w = abierta<frmConsul>("frmConsul");
    const QString orden = w->cboOrden->columna(2) + " Asc";
    clsClientes c;
    for (auto _ : st) {
        bd::RS rs = c.LeoClientes("", orden, 0, 0);
        if (!rs || rs->RecordCount() != FILAS) st.SkipWithError("LeoClientes");
    }
}

void Ventana_frmClientes(benchmark::State& st)
{
    auto* w = abierta<frmClientes>("frmClientes");
    // every seller, state and company: every customer
    for (QCheckBox* c : {w->chkVendedor, w->chkEstado, w->chkEmpre})
        if (!c->isChecked()) c->click();
    // no customer handed over by another window (the notes' bench leaves one): no code filter
    w->CodigoRecibido = 0;
    for (auto _ : st) {
        w->txtFCodigo->clear();
        w->cmdFiltro_Click();
        if (!mostrada(w->grd1)) st.SkipWithError("faltan filas");
    }
}

void Consulta_frmClientes(benchmark::State& st)
{
    auto* w = abierta<frmClientes>("frmClientes");
    clsClientes c;
    for (auto _ : st) {
        bd::RS rs = c.LeoClientes(w->CondicionActual, "Cli_Cod", 0, 0);
        if (!rs || rs->RecordCount() != FILAS) st.SkipWithError("LeoClientes");
    }
}

const QString BUSCADO = "Muñoz";
// The picker shows the first page of what the name meets at once and reads the next as the list
// scrolls: its figure is that page's, beside the page's query.
constexpr int PAGINA_BUSCO = 100;

void Ventana_frmBuscoCli(benchmark::State& st)
{
    TextoBuscado = BUSCADO;
    auto* w = abierta<frmBuscoCli>("frmBuscoCli");
    for (auto _ : st) {
        w->activar();
        if (!mostrada(w->grd1, PAGINA_BUSCO)) st.SkipWithError("faltan filas");
    }
}

void Consulta_frmBuscoCli(benchmark::State& st)
{
    clsClientes c;
    for (auto _ : st) {
        bd::RS rs = condcli::LeerPaginaNombres(c.conexion(), BUSCADO, {}, PAGINA_BUSCO);
        if (!rs || rs->RecordCount() != PAGINA_BUSCO) st.SkipWithError("LeerPaginaNombres");
    }
}

void Ventana_frmDetalle(benchmark::State& st)
{
    ClienteActual = 1;
    NombreCliente = "Cliente 1 Muñoz";
    auto* w = abierta<frmDetalle>("frmDetalle", ui::Modo::Separada, "Cliente");
    // the whole history, not the last twelve months alone
    if (w->chkUlt12->isChecked()) w->chkUlt12->click();
    for (auto _ : st) {
        // either way every note stays: none is an automatic one
        w->chkAuto->click();
        if (!mostrada(w->grd1)) st.SkipWithError("faltan filas");
    }
}

void Consulta_frmDetalle(benchmark::State& st)
{
    clsDetalle d;
    int auto_ = 0;
    for (auto _ : st) {
        auto_ = 1 - auto_;
        bd::RS rs = d.leoDetalle(1, auto_, 0);
        if (!rs || rs->RecordCount() != FILAS) st.SkipWithError("leoDetalle");
    }
}

void Ventana_frmCuenta(benchmark::State& st)
{
    auto* w = abierta<frmCuenta>("frmCuenta");
    w->txtCodigo->setText("1");
    w->fecDesde->setDate(DESDE);
    w->fecHasta->setDate(HASTA);
    for (auto _ : st) {
        w->cmdProcesar_Click();
        if (!mostrada(w->grdCC)) st.SkipWithError("faltan filas");
    }
}

void Consulta_frmCuenta(benchmark::State& st)
{
    clsVentas v;
    for (auto _ : st) {
        bd::RS rs = v.LeoCuenta(1, DESDE, HASTA, 3, 0, false);
        if (!rs || rs->RecordCount() != FILAS) st.SkipWithError("LeoCuenta");
    }
}

// "Procesar" also reads the opening and closing balances: the click's three queries alone.
void Consultas_frmCuenta_Clic(benchmark::State& st)
{
    clsVentas v;
    for (auto _ : st) {
        benchmark::DoNotOptimize(v.SaldoFecha(1, DESDE.addDays(-1), 3, 0, false));
        benchmark::DoNotOptimize(v.SaldoFecha(1, HASTA, 3, 0, false));
        bd::RS rs = v.LeoCuenta(1, DESDE, HASTA, 3, 0, false);
        if (!rs || rs->RecordCount() != FILAS) st.SkipWithError("LeoCuenta");
    }
}

void Ventana_frmConsulFac(benchmark::State& st)
{
    auto* w = abierta<frmConsulFac>("frmConsulFac");
    w->cboEmpresa->setValue("1");
    w->cboTipo->setValue("1");
    w->txtPV->setText(QString::number(PV_LARGA));
    w->txtNro->setText("1");
    for (auto _ : st) {
        w->cmdBuscar_Click();
        if (!mostrada(w->grd1)) st.SkipWithError("faltan filas");
    }
}

void Consulta_frmConsulFac(benchmark::State& st)
{
    clsVentas v;
    bd::RS f = v.BuscoFactura(1, PV_LARGA, 1, 1);
    if (!f) { st.SkipWithError("BuscoFactura"); return; }
    const QList<bd::Parametro> clave{bd::pEntero("Item_Factura", f->campo("FVen_Id").entero())};
    clsItems items;
    for (auto _ : st) {
        bd::RS rs = items.conexion().consultar(frmConsulFac::ConsultaLineas(), clave);
        if (!rs || rs->RecordCount() != FILAS) st.SkipWithError("lineas");
    }
}

} // namespace

BANCO_MS(Ventana_frmConsul, 3);
BANCO_MS(Consulta_frmConsul, 3);
BANCO_MS(Ventana_frmClientes, 3);
BANCO_MS(Consulta_frmClientes, 3);
BANCO_MS(Ventana_frmBuscoCli, 3);
BANCO_MS(Consulta_frmBuscoCli, 3);
BANCO_MS(Ventana_frmDetalle, 3);
BANCO_MS(Consulta_frmDetalle, 3);
BANCO_MS(Ventana_frmCuenta, 3);
BANCO_MS(Consulta_frmCuenta, 3);
BANCO_MS(Consultas_frmCuenta_Clic, 3);
BANCO_MS(Ventana_frmConsulFac, 3);
BANCO_MS(Consulta_frmConsulFac, 3);

int main(int argc, char** argv)
{
    banco::Entorno entorno(argc, argv, "listas_clientes");
    bd::Conexion c(CadenaConexion);
    if (!banco::abrir(c) || !banco::cargar(c, [&] { return llenar(c); })) return 1;
    ui::DialogosGuionados guion;
    cajas = &guion;
    IdUsuario = 1;
    banco::correr(argc, argv, 10);
    for (ui::Formulario* f : ui::VentanasCargadas()) f->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    bd::pool::vaciar();
    return 0;
}
