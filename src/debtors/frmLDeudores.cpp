/*
 * Lists the customers with their balances at the start and end of a period and works out which
 * vouchers make up each closing balance. cmdProcesar_Click clears the work tables, reads all
 * balances and movements in a few queries, and passes each customer with a closing balance to
 * ArmoDeudaCliente. That method queues rows in balances_ and deudas_, and grabarLote stores them
 * in BalDeuda and BalDeuda2 under the window's corrida_ identifier. FilasInforme reads them back
 * by that identifier for the print, which is enabled only after a complete run. The run lets
 * events through, so the window can close half-way and the code rechecks that after such points.
 */
#include "debtors/frmLDeudores.h"
#include "debtors/InformeDeudores.h"
#include "debtors/clsBalDeuda.h"
#include "debtors/clsBalDeuda2.h"
#include "platform/config.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/modelogrilla.h"
#include "platform/ui/relleno.h"
#include <type_traits>
#include "sales/clsVentas.h"
#include "shell/Exportar.h"
#include "shell/Todo.h"
#include "shell/clsEmpresa.h"
#include "shell/globales.h"
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QHash>
#include <QPointer>
#include <QPushButton>
#include <QUuid>
#include <algorithm>

QEL_VENTANA(frmLDeudores);

namespace frmldeudores_ {

// Letters of the period's vouchers that are credit notes.
bool esCredito(const QString& letra)
{
    // Case does not matter, and an empty letter is not a credit note. ArmoDeudaCliente relies on
    // this test to choose the column an amount goes in and to leave credit notes out when it
    // shares out a positive balance.
    const QString l = letra.toUpper();
    return l == "C" || l == "Z" || l == "M" || l == "R";
}

// The class letter the work table keeps for a voucher letter.
QString claseDeuda(const QString& letra)
{
    // Three letters share each class: "Q" gives "M" and "Z" gives "X". Whatever is not listed,
    // such as "K", "L" or "M", falls to "R", the same class ArmoDeudaCliente writes for a lone
    // receipt.
    const QString l = letra.toUpper();
    if (l == "A" || l == "B" || l == "C") return "A";
    if (l == "P" || l == "Q" || l == "R") return "M";
    if (l == "X" || l == "Y" || l == "Z") return "X";
    return "R";
}

QString monto(const Moneda& m) { return m.formatoMoneda(); }

// On SQLite a movement table grouped on its customer as an expression is read in order
// rather than through its customer index (see clsVentas::Deudores).
QString porCliente(const bd::Conexion& cn, const QString& columna)
{
    // The caller must use the same expression in the select list and in GROUP BY, so both are
    // built through this function. The cast changes no value of a whole-number column; it only
    // keeps SQLite from choosing the index.
    return cn.motor() == bd::Motor::PostgreSQL ? columna : "CAST(" + columna + " AS INTEGER)";
}

// Every customer's balances of clsVentas::SaldoBalance (account 1) at the two dates, in one
// pass over each table. Nothing when the read failed.
std::optional<QHash<int, SaldosCliente>> LeerSaldos(bd::Conexion& cn, const QDate& desde, const QDate& hasta, int empresa)
{
    // The opening balance runs to the end of the day before the period: with desde on 10 March it
    // takes everything dated up to 9 March, and the closing one everything up to hasta inclusive.
    const QString ini = bd::Fecha(desde.addDays(-1)), fin = bd::Fecha(hasta);
    // The later of the two limits, so that rows needed for the opening balance are still read when
    // hasta is earlier than desde.
    const QString tope = bd::Fecha(std::max(desde.addDays(-1), hasta));
    // A company of zero or less adds no condition and so covers them all. The text starts with "
    // And", so it must follow an existing condition.
    auto deEmpresa = [&](const char* columna) {
        return empresa > 0 ? QString(" And ") + columna + " = " + QString::number(empresa) : QString();
    };
    // Both balances come from one scan: a row dated before the period counts in Ini and Fin, one
    // within it only in Fin. A CASE that matches nothing sums to NULL, which the outer query turns
    // into 0.
    auto sumas = [&](const QString& fecha, const QString& importe) {
        return " Sum(CASE WHEN " + fecha + " <= " + ini + " THEN " + importe + " END) as Ini,"
               " Sum(CASE WHEN " + fecha + " <= " + fin + " THEN " + importe + " END) as Fin";
    };
    // Balance is vouchers less payments less pending receipts. With 100 invoiced before the
    // period, and 50 invoiced and 30 paid within it, Ini is 100 and Fin is 120. Each table is
    // grouped by customer before the join, since joining the raw rows would multiply the amounts;
    // the LEFT JOINs keep customers without movements.
    const QString sql =
        "SELECT Cli_Cod,\r\n"
        " COALESCE(v.Ini, 0) - COALESCE(p.Ini, 0) - COALESCE(q.Ini, 0) as Ini,\r\n"
        " COALESCE(v.Fin, 0) - COALESCE(p.Fin, 0) - COALESCE(q.Fin, 0) as Fin\r\n"
        "FROM Clientes\r\n"
        "LEFT JOIN (SELECT " + porCliente(cn, "FVen_Cliente") + " as Cli," + sumas("FVen_Fecha", "FVen_Total")
        + " From Ventas WHERE FVen_Fecha <= " + tope + deEmpresa("FVen_Empresa")
        + " And FVen_Tipo in ('A','B','C','X','Y','Z','K','L','M','P','Q','R')"
          " GROUP BY " + porCliente(cn, "FVen_Cliente") + ") v ON v.Cli = Cli_Cod\r\n"
        "LEFT JOIN (SELECT " + porCliente(cn, "Pag_Cliente") + " as Cli," + sumas("Pag_Fecha", "Pag_Importe")
        + " From Pagos WHERE Pag_Fecha <= " + tope + deEmpresa("Pag_Empresa") + " And Pag_Tipo = 'A'"
          " GROUP BY " + porCliente(cn, "Pag_Cliente") + ") p ON p.Cli = Cli_Cod\r\n"
        "LEFT JOIN (SELECT " + porCliente(cn, "PagP_Cli") + " as Cli," + sumas("PagP_FechaRec", "PagP_Importe")
        + " From PagosPendientes WHERE PagP_FechaRec <= " + tope + deEmpresa("PagP_Empresa") + " And PagP_Presup = 0"
          " GROUP BY " + porCliente(cn, "PagP_Cli") + ") q ON q.Cli = Cli_Cod";
    bd::RS rs = cn.consultar(sql);
    // An empty optional means the read failed, which the caller must tell apart from a map without
    // customers.
    if (!rs) return std::nullopt;
    QHash<int, SaldosCliente> saldos;
    saldos.reserve(rs->RecordCount());
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        saldos.insert(rs->campo(0).entero(), {rs->campo(1).moneda(), rs->campo(2).moneda()});
    return saldos;
}

// Every customer's lines of the period, as clsVentas::Movimientos gives them one customer at a
// time (ties on the date in the order the tables were written), followed by the pending
// receipts of the official account received within the period. Nothing when a read failed.
std::optional<QHash<int, std::vector<MovCliente>>> LeerMovimientos(bd::Conexion& cn, const QDate& desde,
                                                                    const QDate& hasta, int empresa)
{
    const QString d = bd::Fecha(desde), h = bd::Fecha(hasta);
    auto deEmpresa = [&](const char* columna) {
        return empresa > 0 ? QString(" And ") + columna + " = " + QString::number(empresa) : QString();
    };
    // Parte settles ties on the date: vouchers, then payments, then the marker row. That marker,
    // type Q with amount 0, is one per customer with a pending receipt of whatever date; it makes
    // the customer's list non-empty without moving the balance, and ArmoDeudaCliente drops it
    // before the walk.
    bd::RS rs = cn.consultar(
        "SELECT Cli, Tabla, FVen_Tipo, FVen_Nro, FVen_Fecha, FVen_Total FROM (\r\n"
        "SELECT FVen_Cliente as Cli, 'V' as Tabla, 0 as Parte, FVen_Id as Id, FVen_Tipo, FVen_Nro, FVen_Fecha, FVen_Total"
        " FROM Ventas WHERE FVen_Fecha between " + d + " And " + h
        + " And FVen_Tipo in ('A','B','C','X','Y','Z','K','L','M','P','Q','R')" + deEmpresa("FVen_Empresa") + "\r\n"
        "UNION ALL SELECT Pag_Cliente, 'P', 1, Pag_Id, Pag_Tipo, Pag_Recibo, Pag_Fecha, Pag_Importe"
        " FROM Pagos WHERE Pag_Fecha between " + d + " And " + h + " And (Pag_Tipo != 'f')" + deEmpresa("Pag_Empresa")
        + "\r\n"
        "UNION ALL SELECT PagP_Cli, 'P', 2, Min(PagP_Id), 'Q', 1, Min(PagP_FechaRec), 0"
        " FROM PagosPendientes WHERE 1 = 1" + deEmpresa("PagP_Empresa") + " GROUP BY PagP_Cli\r\n"
        ") m ORDER BY Cli, FVen_Fecha, Parte, Id");
    if (!rs) return std::nullopt;
    QHash<int, std::vector<MovCliente>> movs;
    // Points at the current customer's list, to spare a lookup per row. It holds only because rows
    // come ordered by customer: a new key may move the map's contents, and the pointer is taken
    // again at that very moment.
    std::vector<MovCliente>* de = nullptr;
    int actual = 0;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const int cliente = rs->campo(0).entero();
        if (!de || cliente != actual) {
            de = &movs[cliente];
            actual = cliente;
        }
        de->push_back({rs->campo(1).texto() == "V", false, rs->campo(2).texto(), rs->campo(3).texto(),
                       rs->campo(4).fechaHora(), rs->campo(5).moneda()});
    }
    // The real pending receipts, with their own dates and amounts. PagP_Presup = 0 is the same
    // condition LeerSaldos applies, so the movements and the closing balance count the same
    // receipts.
    bd::RS pend = cn.consultar("SELECT PagP_Cli, PagP_FechaRec, PagP_Importe FROM PagosPendientes"
                               " WHERE PagP_Presup = 0 And PagP_FechaRec BETWEEN " + d + " And " + h
                               + deEmpresa("PagP_Empresa") + " ORDER BY PagP_Cli, PagP_FechaRec, PagP_Id");
    if (!pend) return std::nullopt;
    // These go after the lines already read, out of date order, and ArmoDeudaCliente sorts them
    // in. Their second flag, pendiente, is what sets them apart from the type Q rows it discards.
    for (pend->MoveFirst(); !pend->Eof(); pend->MoveNext())
        movs[pend->campo(0).entero()].push_back(
            {false, true, "Q", "1", pend->campo(1).fechaHora(), pend->campo(2).moneda()});
    return movs;
}

} // namespace frmldeudores_

using namespace frmldeudores_;

frmLDeudores::frmLDeudores()
{
    setObjectName("frmLDeudores");
    setCaption("Deudores");
    setSinMaximizar(true);
    // Identifies this window's rows in the shared work tables for as long as the window lives, so
    // two windows can process at once without mixing their listings. Without braces it takes 36
    // characters, within the 40 the query parameters allow.
    corrida_ = QUuid::createUuid().toString(QUuid::WithoutBraces);

    cboEmpresa = new ui::ComboLista(this);
    cboEmpresa->setObjectName("cboEmpresa");
    cboEmpresa->definirColumnas({"Cod", "Nombre"}, 1, 0);
    fecDesde = ui::CajaFecha(this, "fecDesde");
    fecHasta = ui::CajaFecha(this, "fecHasta");
    for (QDateEdit* f : {fecDesde, fecHasta}) f->setDateRange(QDate(2000, 1, 1), QDate(2050, 12, 31));
    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->definirColumnas({{"Cod", {}, 700}, {"Nombre", {}, 3000}, {"Saldo Ini", {}, 1300}, {"Saldo Fin", {}, 1300}});
    // the balances are the customer's, looked up by its code
    for (int c : {0, 2, 3}) grd1->modelo()->columna(c).campo = "Cli_Cod";
    // The name column is tied to its own field, unlike the balance columns, whose formatters are
    // set by cmdProcesar_Click and receive the customer code instead of an amount.
    grd1->modelo()->columna(1).campo = "Cli_FacNombre";
    FijarTiposColumnas(*grd1, {TipoDato::Long, TipoDato::String, TipoDato::Currency, TipoDato::Currency});
    grdFacturas = new ui::Grilla(this);
    grdFacturas->setObjectName("grdFacturas");
    grdFacturas->setCaption("Facturas");
    grdFacturas->definirColumnas({{"T", {}, 300}, {"Tipo", {}, 400}, {"Nro", {}, 900}, {"Fecha", {}, 1400},
                                  {"Importe", {}, 1200}, {"Pago", {}, 1200}, {"Saldo", {}, 1200}});
    cmdProcesar = new QPushButton("&Procesar", this);
    cmdProcesar->setObjectName("cmdProcesar");
    cmdImprimir = new QPushButton("Imprimir", this);
    cmdImprimir->setObjectName("cmdImprimir");
    cmdVolver = new QPushButton("&Volver", this);
    cmdVolver->setObjectName("cmdVolver");

    auto* l = new QGridLayout(this);
    l->addWidget(new QLabel("Empresa:", this), 0, 0);
    l->addWidget(cboEmpresa, 0, 1);
    l->addWidget(new QLabel("Desde:", this), 0, 2);
    l->addWidget(fecDesde, 0, 3);
    l->addWidget(new QLabel("Hasta:", this), 0, 4);
    l->addWidget(fecHasta, 0, 5);
    l->addWidget(grd1, 1, 0, 1, 6);
    l->addWidget(grdFacturas, 2, 0, 1, 6);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    for (QPushButton* b : {cmdProcesar, cmdImprimir, cmdVolver}) botones->addWidget(b);
    l->addLayout(botones, 3, 0, 1, 6);
    l->setRowStretch(1, 2);
    l->setRowStretch(2, 1);
    resize(ui::Pixeles(8670, 96), ui::Pixeles(6600, 96));

    QObject::connect(cmdProcesar, &QPushButton::clicked, this, [this] { cmdProcesar_Click(); });
    QObject::connect(cmdImprimir, &QPushButton::clicked, this, [this] { cmdImprimir_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
}

// Defined here, where the classes the window holds by pointer are complete types and can be
// destroyed.
frmLDeudores::~frmLDeudores() = default;

// Created on first use. The customer list and the balance and movement queries of a run share its
// connection, so cn.error() describes the read that has just failed.
clsVentas& frmLDeudores::ventas()
{
    if (!ventas_) ventas_ = std::make_unique<clsVentas>();
    return *ventas_;
}

clsBalDeuda& frmLDeudores::deuda()
{
    if (!deuda_) {
        deuda_ = std::make_unique<clsBalDeuda>();
        // Set as soon as the object exists, before it can write or clear rows, so that its rows
        // match the identifier FilasInforme filters by.
        deuda_->Corrida = corrida_;
    }
    return *deuda_;
}

clsBalDeuda2& frmLDeudores::deuda2()
{
    // Calling deuda() here creates the first object if needed. The shared connection is also what
    // lets grabarLote cover both tables with a single transaction.
    if (!deuda2_) {
        // on the same connection as BalDeuda, so both tables' rows go in the same batches
        deuda2_ = std::make_unique<clsBalDeuda2>(deuda().conexion());
        deuda2_->Corrida = corrida_;
    }
    return *deuda2_;
}

void frmLDeudores::Form_Load()
{
    fecDesde->setDate(reloj::hoy());
    fecHasta->setDate(reloj::hoy());
    CargoComboEmpresa();
    cmdProcesar->setEnabled(true);
    // There is nothing to print until a run finishes complete; terminar in cmdProcesar_Click is
    // what enables the button.
    cmdImprimir->setEnabled(false);
}

void frmLDeudores::Form_Unload()
{
    // Set first, so that a run still on the stack sees the window as closed when control returns
    // to it, and stops.
    cerrada_ = true;
    // nobody else reads this window's rows
    if (deuda_) deuda_->BorroTabla();
    if (deuda2_) deuda2_->BorroTabla();
}

void frmLDeudores::CargoComboEmpresa()
{
    clsEmpresa empresa;
    bd::RS rs = empresa.getEmpresa("", "Emp_Id");
    // When the companies can't be read the combo stays empty, and no default is set.
    if (!rs) return;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        cboEmpresa->AddItem(rs->campo("Emp_Id").texto() + SeparadorCampos + rs->campo("Emp_Nombre").texto().trimmed());
    cboEmpresa->setValue("6");
}

// Title of the listing, taken from the settings by company: code 3 reads
// "ListadoDeudores/Empresa3". Codes outside the list, 7 and 8 among them, give an empty text.
QString frmLDeudores::NombreListado(int empresa)
{
    switch (empresa) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 9:
        return config::texto("ListadoDeudores/Empresa" + QString::number(empresa));
    default:
        return {};
    }
}

// Stops at the first table that fails, after telling the user; the caller must then not write, or
// old rows would join the new ones.
bool frmLDeudores::LimpioTablas()
{
    if (!deuda().BorroTabla()) {
        ui::MsgBox("Error borrando tabla BalDeuda", ui::vbExclamation);
        return false;
    }
    if (!deuda2().BorroTabla()) {
        ui::MsgBox("Error borrando tabla BalDeuda2", ui::vbExclamation);
        return false;
    }
    return true;
}

void frmLDeudores::cmdProcesar_Click()
{
    // Events are let through during a run, so a second press could arrive in the middle of it and
    // clear the tables being filled.
    if (procesando_) return;
    const std::optional<int> empresa = EnteroDeTexto(cboEmpresa->Value());
    if (!empresa) {
        ui::MsgBox("Elija una empresa de la lista.", ui::vbExclamation);
        return;
    }
    // Kept for the print: FilasInforme takes the company name from here.
    empresa_ = *empresa;
    // the period is the one the press saw, and the print names it whatever the boxes show later
    const QDate desde = fecDesde->date(), hasta = fecHasta->date();
    tituloCorrida_ = "L I S T A D O  D E  D E U D O R E S" + cboEmpresa->Text() + "\r\nFecha Desde: " + fecDesde->text()
                     + " Hasata: " + fecHasta->text();
    // The guarded pointer turns null if the window is destroyed, while cerrada_ tells of one
    // closed but still in memory. vivo must test the pointer first, because reading cerrada_
    // already needs the window.
    QPointer<frmLDeudores> yo(this);
    auto vivo = [&] { return yo && !cerrada_; };
    incompleto_ = false;
    // rows of a run left half-way are not written
    deudas_.clear();
    balances_.clear();
    // Starts at zero along with the emptied tables, since grabarLote compares it with the stored
    // row count when a commit's outcome is in doubt.
    guardadas_ = 0;
    sinSaber_ = false;
    procesando_ = true;
    cmdImprimir->setEnabled(false);
    cmdProcesar->setEnabled(false);
    // Puts the controls back after a run. Only a complete one enables printing. It touches the
    // window's members, so after anything that lets events through it must be called only while
    // vivo() holds.
    auto terminar = [&](bool completa) {
        PunteroNormal();
        procesando_ = false;
        cmdProcesar->setEnabled(true);
        cmdImprimir->setEnabled(completa);
        grd1->setEnabled(true);
        grdFacturas->setEnabled(true);
    };
    // rows of an earlier run left in the tables would print with this one's
    if (!LimpioTablas()) {
        terminar(false);
        return;
    }
    grd1->RemoveAll();
    grdFacturas->RemoveAll();
    grd1->setEnabled(false);
    grdFacturas->setEnabled(false);
    PunteroEspera();
    bd::RS rs = ventas().TraigoCli();
    PunteroNormal();
    // The user may close the window here, hence the check on the next line before any member is
    // used.
    ui::DoEvents();
    if (!vivo()) return;
    if (!rs) {
        ui::MsgBox("Error leyendo Clientes", ui::vbExclamation);
        procesando_ = false;
        grd1->setEnabled(true);
        grdFacturas->setEnabled(true);
        return;
    }
    // every customer's balances and period read at once, not a few queries per customer
    PunteroEspera();
    bd::Conexion& cn = ventas().conexion();
    std::optional<QHash<int, SaldosCliente>> saldos = LeerSaldos(cn, desde, hasta, empresa_);
    if (!saldos) {
        PunteroNormal();
        rs->MoveFirst();
        ui::MsgBox("No se pudo leer el saldo del cliente " + rs->campo("Cli_Cod").texto() + ": " + cn.error().descripcion
                       + "\r\nEl listado quedó incompleto.",
                   ui::vbExclamation);
        if (vivo()) terminar(false);
        return;
    }
    // the customers' record set is shown as it is, each balance looked up when its cell is seen
    auto leidos = std::make_shared<const QHash<int, SaldosCliente>>(std::move(*saldos));
    // The lambdas share ownership of the map because the grid formats cells long after this method
    // has returned. A customer missing from the map gets a default balance pair, without being
    // added. The formatters are set before cargar, so the cells never show the code as an amount.
    grd1->modelo()->columna(2).formato = [leidos](const bd::Valor& v) { return monto(leidos->value(v.entero()).ini); };
    grd1->modelo()->columna(3).formato = [leidos](const bd::Valor& v) { return monto(leidos->value(v.entero()).fin); };
    grd1->cargar(rs);
    ui::Relleno relleno(this);
    // Hands grabarLote to the filler, so queued rows may be written in the middle of a customer
    // and not only when a batch fills up. That is why the loop below looks at sinSaber_ after each
    // one.
    relleno.antesDeCeder([this] { grabarLote(); });
    struct Deudor { int fila, cliente; Moneda ini, fin; };
    std::vector<Deudor> deudores;
    int filas = 0;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext(), ++filas) {
        const int cliente = rs->campo("Cli_Cod").entero();
        const SaldosCliente s = leidos->value(cliente);
        // Only a closing balance other than zero makes a debtor, in either direction: a customer
        // in credit is listed too, and one who owed at the start but ended at zero is not. fila is
        // the record's position, which is also its row in the grid.
        if (!s.fin.esCero()) deudores.push_back({filas, cliente, s.ini, s.fin});
    }
    grd1->setCaption(QString::number(filas) + " Clientes");
    std::optional<QHash<int, std::vector<MovCliente>>> movimientos;
    // With nobody to detail, the query is spared and the empty optional is not taken for a
    // failure.
    if (!deudores.empty()) movimientos = LeerMovimientos(cn, desde, hasta, empresa_);
    if (!deudores.empty() && !movimientos) {
        PunteroNormal();
        ui::MsgBox("No se pudieron leer los movimientos de los clientes: " + cn.error().descripcion
                       + "\r\nEl listado quedó incompleto.",
                   ui::vbExclamation);
        if (vivo()) terminar(false);
        return;
    }
    for (const Deudor& d : deudores) {
        auto m = movimientos->find(d.cliente);
        // Used for a customer without an entry in the map, so that ArmoDeudaCliente receives an
        // empty list by reference.
        static const std::vector<MovCliente> ninguno;
        if (!ArmoDeudaCliente(d.fila, d.cliente, d.ini, d.fin, m == movimientos->end() ? ninguno : *m, relleno)) {
            if (vivo()) terminar(false);
            return;
        }
        if (!relleno.seguir() || cerrada_) { PunteroNormal(); return; }
        // Once a commit's outcome is unknown, going on is useless: the grabarLote below discards
        // what is queued and returns false, which leaves printing disabled.
        if (sinSaber_) break;
    }
    // Writes the last batch, usually short of 1000 rows. Its result alone is not enough: with
    // nothing queued it returns true even if an earlier batch lost rows, so incompleto_ is checked
    // as well.
    const bool grabado = grabarLote();
    if (!vivo()) return;
    terminar(grabado && !incompleto_);
}

// Stores the queued rows, first as one transaction and, if that certainly failed, one at a time so
// that only the faulty rows are lost. Returns false when rows were lost or their fate is unknown.
// It can show message boxes, so callers must check that the window still exists.
bool frmLDeudores::grabarLote()
{
    if (sinSaber_) {
        // the run stops: what it still builds is not written
        deudas_.clear();
        balances_.clear();
        return false;
    }
    if (deudas_.empty() && balances_.empty()) return true;
    clsBalDeuda& d = deuda();
    clsBalDeuda2& d2 = deuda2();
    // Copies a queued row into the fields of the object that writes it. One lambda serves both row
    // types and both ways of writing; the branch is picked at compile time because the types have
    // different fields.
    auto poner = [&](const auto& r) {
        if constexpr (std::is_same_v<std::decay_t<decltype(r)>, BalancePorGrabar>) {
            d2.Cli = r.cliente;
            d2.SaldoIni = r.ini;
            d2.SaldoFin = r.fin;
        } else {
            d.Cliente = r.cliente;
            d.Tipo = r.tipo;
            d.Nro = r.nro;
            d.Importe = r.importe;
            d.Saldo = r.saldo;
            d.Anterior = false;
            d.Fecha = r.fecha;
        }
    };
    bd::Conexion& cn = d.conexion();
    // Taken before the lists are emptied, to be added to guardadas_ if the batch is stored.
    const qint64 lote = qint64(balances_.size() + deudas_.size());
    // confirmando separates a failure before the commit, where nothing can have been stored, from
    // one during it, where the answer may have been lost.
    bool ok = false, confirmando = false;
    {
        // The inner block ends the transaction object before the row-by-row writes and the message
        // boxes further down.
        bd::Transaccion t(cn);
        if (t.ok()) {
            for (const BalancePorGrabar& b : balances_) {
                poner(b);
                d2.apartarDeuda();
            }
            for (const DeudaPorGrabar& m : deudas_) {
                poner(m);
                d.apartarDeuda();
            }
            // both write, so that neither keeps rows for the next batch
            const bool balances = d2.grabarApartadas();
            const bool deudas = d.grabarApartadas();
            if (balances && deudas) {
                confirmando = true;
                // the run holds more rows than it had stored before this batch only when the
                // batch was stored
                ok = t.confirmar([corrida = corrida_, antes = guardadas_]() -> bd::SiSeGrabo {
                    // Answers whether the batch was stored, by counting this run's rows. With 1000
                    // stored before and a batch of 250, a count of 1250 means yes and 1000 means
                    // no. The captures are copies, so it does not depend on the window.
                    return [corrida, antes](bd::Conexion& c) -> std::optional<bool> {
                        bool leido = false;
                        const QVariant n = c.valor("SELECT (SELECT COUNT(*) FROM BalDeuda WHERE BDeu_Corrida = ?) "
                                                   "+ (SELECT COUNT(*) FROM BalDeuda2 WHERE BD2_Corrida = ?)",
                                                   {bd::pTexto("BDeu_Corrida", 40, corrida), bd::pTexto("BD2_Corrida", 40, corrida)},
                                                   &leido);
                        // If the count can't be read either, the outcome stays unknown instead of
                        // being taken for a failure.
                        if (!leido) return std::nullopt;
                        return n.toLongLong() > antes;
                    };
                });
            }
        }
    }
    // The members are emptied before any box is shown, so a call arriving meanwhile can't write
    // the same rows again. The copies also outlive the window if it is destroyed.
    std::vector<BalancePorGrabar> balances;
    std::vector<DeudaPorGrabar> deudas;
    balances.swap(balances_);
    deudas.swap(deudas_);
    if (ok) {
        guardadas_ += lote;
        return true;
    }
    if (confirmando && cn.sinSaberSiSeGrabo()) {
        // the batch may be stored: written again its rows could be there twice, and the listing
        // would print them so. The run stops unprintable; "Procesar" starts it anew from
        // empty tables
        incompleto_ = sinSaber_ = true;
        marco::decirFaltaDeLaBase(cn);
        return false;
    }
    // the boxes below let the user close the window
    QPointer<frmLDeudores> yo(this);
    // Each row gets its own attempt, and guardadas_ goes up one at a time so that it still matches
    // the tables for the next batch. If the window is gone after a box, d and d2 are gone with it,
    // so the loop must leave at once.
    for (const BalancePorGrabar& b : balances) {
        poner(b);
        if (d2.addDeuda()) {
            ++guardadas_;
            continue;
        }
        incompleto_ = true;
        ui::MsgBox("Error en alta de deuda anterior");
        if (!yo) return false;
    }
    for (const DeudaPorGrabar& m : deudas) {
        poner(m);
        if (d.addDeuda()) {
            ++guardadas_;
            continue;
        }
        incompleto_ = true;
        ui::MsgBox(m.error);
        if (!yo) return false;
    }
    return !incompleto_;
}

void frmLDeudores::escribirBalance(int cliente, const Moneda& ini, const Moneda& fin)
{
    balances_.push_back({cliente, ini, fin});
    // Both lists count towards the same limit: 400 balances and 600 vouchers make a batch.
    if (balances_.size() + deudas_.size() >= 1000) grabarLote();
}

void frmLDeudores::escribirDeuda(int cliente, const Mov& m, const QString& tipo, const Moneda& importe,
                                 const Moneda& saldo, const QString& error)
{
    // The error text travels with the row because the write happens later, when the voucher is no
    // longer at hand. A number that is not a valid whole number is stored as 0.
    deudas_.push_back({cliente, tipo, m.nro.toInt(), importe, saldo, m.fecha, error});
    if (balances_.size() + deudas_.size() >= 1000) grabarLote();
}

// Rebuilds one customer's running balance over the period, shows it in grdFacturas, and then walks
// it backwards to queue the vouchers that explain the closing balance. It also returns true when
// interrupted, so the caller has to check the filler and cerrada_ itself.
bool frmLDeudores::ArmoDeudaCliente(int fila, int cliente, const Moneda& ini, const Moneda& fin,
                                    const std::vector<MovCliente>& leidos, ui::Relleno& relleno)
{
    if (fila < 0 || fila >= grd1->Rows()) return true;
    grdFacturas->RemoveAll();
    // a customer with no voucher nor receipt of the period and no pending receipt at all keeps
    // only an opening balance row, if it had one
    if (leidos.empty()) {
        if (!ini.esCero()) escribirBalance(cliente, ini, fin);
        return true;
    }
    if (!fin.esCero()) escribirBalance(cliente, ini, fin);
    // pending receipts: only those of the official account received within the period count
    // ("Saldo Ini" already took off those received before it), so the walk ends at "Saldo Fin"
    std::vector<MovCliente> filas;
    filas.reserve(leidos.size());
    for (const MovCliente& r : leidos)
        if (r.voucher || r.tipo != "Q" || r.pendiente) filas.push_back(r);
    // Compares days and ignores the time. Being stable, it keeps the reading order within a day,
    // so pending receipts, which were appended last, fall after that day's vouchers and payments.
    std::stable_sort(filas.begin(), filas.end(),
                     [](const MovCliente& a, const MovCliente& b) { return a.fecha.date() < b.fecha.date(); });
    std::vector<Mov> movs;
    Moneda saldo = ini;
    for (const MovCliente& r : filas) {
        if (!relleno.seguir() || cerrada_) return true;
        Mov m;
        m.tipo = r.tipo;
        m.nro = r.nro;
        m.fecha = r.fecha;
        const Moneda total = r.total;
        if (r.voucher) {
            m.voucher = true;
            // A credit note's total is added to the balance like any voucher's, so it must come
            // negative to lower it; the sign is turned for the payment column. A total of -40
            // lowers the balance by 40 and shows as a payment of 40.
            if (esCredito(m.tipo)) m.pago = -total;
            else m.importe = total;
            saldo += total;
        } else {
            m.pago = total;
            saldo -= total;
        }
        m.saldo = saldo;
        movs.push_back(m);
        const bool credito = m.voucher && esCredito(m.tipo);
        grdFacturas->agregarFila({m.voucher ? "V" : "P", m.tipo, m.nro, m.fecha.date().toString("dd/MM/yyyy"),
                                  m.voucher && !credito ? monto(m.importe) : " ",
                                  m.voucher && !credito ? " " : monto(m.pago), monto(m.saldo)});
    }
    // Happens when the list held only discarded rows, such as the pending receipt marker; the
    // balance row queued above is then all the customer gets.
    if (movs.empty()) return true;
    // Taken from the end of the walk and not from fin, so the vouchers are matched against the
    // movements actually listed.
    Moneda resta = movs.back().saldo;
    if (resta.esCero()) return true;
    const bool unaSola = movs.size() == 1;
    if (resta > Moneda()) {
        // Payments are taken to settle the oldest debt first, so the newest invoices are the
        // unpaid ones. With 150 owed, a last invoice of 100 and an earlier one of 80, the first is
        // written with balance 100, and the second with amount 80 and balance 50.
        for (int i = int(movs.size()) - 1; i >= 0; --i) {
            if (!relleno.seguir() || cerrada_) return true;
            const Mov& m = movs[size_t(i)];
            if (m.voucher) {
                if (!esCredito(m.tipo)) {
                    if (resta >= m.importe) {
                        escribirDeuda(cliente, m, claseDeuda(m.tipo), m.importe, m.importe, "Error en alta de Item");
                        resta -= m.importe;
                    } else {
                        escribirDeuda(cliente, m, claseDeuda(m.tipo), m.importe, resta, "Error en alta de Item Saldo");
                        resta = Moneda();
                    }
                }
                // Stops once the balance is fully explained; older invoices count as paid.
                if (resta.esCero()) return true;
            } else if (unaSola) {
                // A receipt is written only when it is the period's sole movement. With an opening
                // balance of 500 and a receipt of 200, the row carries amount 200 and balance 300,
                // the debt that remains from before the period.
                escribirDeuda(cliente, m, "R", m.pago, resta, "Error en alta de Recibo");
                return true;
            }
        }
        // Reached when the period's invoices don't cover the balance: with 300 owed and 200
        // invoiced, 100 comes from before the period and has no voucher row, though the customer's
        // balance row shows it in full.
        return true;
    }
    // A balance in the customer's favour is not shared out: the latest voucher takes all of it,
    // whatever its own amount, and receipts after it are passed over.
    for (int i = int(movs.size()) - 1; i >= 0; --i) {
        if (!relleno.seguir() || cerrada_) return true;
        const Mov& m = movs[size_t(i)];
        if (m.voucher) {
            // a credit note carries its amount in the payment column
            const Moneda importe = esCredito(m.tipo) ? m.pago : m.importe;
            escribirDeuda(cliente, m, claseDeuda(m.tipo), importe, resta, "Error en alta de Item Saldo");
            return true;
        }
        if (unaSola) {
            escribirDeuda(cliente, m, "R", m.pago, resta, "Error en alta de Recibo");
            return true;
        }
    }
    return true;
}

bd::RS frmLDeudores::FilasInforme(int* numero, QString* descripcion)
{
    // the rows are the last run's: its company, whatever the combo shows now
    const int empresa = empresa_;
    bd::Conexion& cn = deuda2().conexion();
    // each customer's row, then the vouchers the run found unpaid for it (es_documento 1), so
    // the print names what makes up each balance; a voucher row carries its customer's name too,
    // for the line that opens a page its vouchers go on to
    const bd::Parametro nombre = bd::pTexto("NombreEmpre", 100, NombreListado(empresa));
    const bd::Parametro corrida = bd::pTexto("BD2_Corrida", 40, corrida_);
    // The two halves must keep the same columns in the same order. Voucher rows carry 0 in
    // d2_saldofin and es_cliente, so a sum over the rows counts each balance once. The order by
    // es_documento puts the customer's row ahead of its vouchers. The four placeholders are filled
    // by position, name and run for each half.
    bd::RS rs = cn.consultar(
        "select bd2_cli as d2_cli, cli_facnombre as cli_nombre, bd2_saldofin as d2_saldofin, \r\n"
        "COALESCE((select min (bdeu_id) from baldeuda where bd2_cli=bdeu_cliente and bdeu_corrida = bd2_corrida),0) as esta, \r\n"
        "CAST(? AS VARCHAR(100)) as NombreEmpre, 0 as pp, \r\n"
        "1 as es_cliente, 0 as es_documento, 0 as bdeu_id, NULL as bdeu_tipo, NULL as bdeu_nro, NULL as bdeu_fecha, \r\n"
        "NULL as bdeu_importe, NULL as bdeu_saldo \r\n"
        "From balDeuda2 \r\n"
        "inner join clientes on bd2_cli = cli_cod \r\n"
        "where bd2_corrida = ? \r\n"
        "union all \r\n"
        "select bd2_cli, cli_facnombre, 0, 0, CAST(? AS VARCHAR(100)), 0, 0, 1, bdeu_id, bdeu_tipo, bdeu_nro, bdeu_fecha, bdeu_importe, bdeu_saldo \r\n"
        "From balDeuda2 \r\n"
        "inner join clientes on bd2_cli = cli_cod \r\n"
        "inner join baldeuda on bdeu_cliente = bd2_cli and bdeu_corrida = bd2_corrida \r\n"
        "where bd2_corrida = ? \r\n"
        "order by d2_cli, es_documento, bdeu_fecha, bdeu_id",
        {nombre, corrida, nombre, corrida});
    // Either output pointer may be null when the caller doesn't want the detail; on success they
    // are left untouched.
    if (!rs) {
        if (numero) *numero = cn.error().numero;
        if (descripcion) *descripcion = cn.error().descripcion;
    }
    return rs;
}

void frmLDeudores::cmdImprimir_Click()
{
    // During a run the tables hold only part of the listing.
    if (procesando_) return;
    // The query is handed over as a function, so the rows are read from the tables when the print
    // asks for them, under the heading fixed at the start of the run.
    informedeudores::Imprimir("Deuda", tituloCorrida_, "LDeuda3", crReportes,
                              [this](int* n, QString* d) { return FilasInforme(n, d); });
}
