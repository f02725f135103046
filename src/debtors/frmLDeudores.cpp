#include "debtors/frmLDeudores.h"
#include "debtors/InformeDeudores.h"
#include "debtors/clsBalDeuda.h"
#include "debtors/clsBalDeuda2.h"
#include "platform/config.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "sales/clsVentas.h"
#include "shell/Exportar.h"
#include "shell/Todo.h"
#include "shell/clsEmpresa.h"
#include "shell/globales.h"
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUuid>
#include <algorithm>

QEL_VENTANA(frmLDeudores);

namespace frmldeudores_ {

// Letters of the period's vouchers that are credit notes.
bool esCredito(const QString& letra)
{
    const QString l = letra.toUpper();
    return l == "C" || l == "Z" || l == "M" || l == "R";
}

// The class letter the work table keeps for a voucher letter.
QString claseDeuda(const QString& letra)
{
    const QString l = letra.toUpper();
    if (l == "A" || l == "B" || l == "C") return "A";
    if (l == "P" || l == "Q" || l == "R") return "M";
    if (l == "X" || l == "Y" || l == "Z") return "X";
    return "R";
}

QString monto(const Moneda& m) { return m.formatoMoneda(); }

} // namespace frmldeudores_

using namespace frmldeudores_;

frmLDeudores::frmLDeudores()
{
    setObjectName("frmLDeudores");
    setCaption("Deudores");
    setSinMaximizar(true);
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

frmLDeudores::~frmLDeudores() = default;

clsVentas& frmLDeudores::ventas()
{
    if (!ventas_) ventas_ = std::make_unique<clsVentas>();
    return *ventas_;
}

clsBalDeuda& frmLDeudores::deuda()
{
    if (!deuda_) {
        deuda_ = std::make_unique<clsBalDeuda>();
        deuda_->Corrida = corrida_;
    }
    return *deuda_;
}

clsBalDeuda2& frmLDeudores::deuda2()
{
    if (!deuda2_) {
        deuda2_ = std::make_unique<clsBalDeuda2>();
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
    cmdImprimir->setEnabled(false);
}

void frmLDeudores::Form_Unload()
{
    cerrada_ = true;
    // nobody else reads this window's rows
    if (deuda_) deuda_->BorroTabla();
    if (deuda2_) deuda2_->BorroTabla();
}

void frmLDeudores::CargoComboEmpresa()
{
    clsEmpresa empresa;
    bd::RS rs = empresa.getEmpresa("", "Emp_Id");
    if (!rs) return;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        cboEmpresa->AddItem(rs->campo("Emp_Id").texto() + SeparadorCampos + rs->campo("Emp_Nombre").texto().trimmed());
    cboEmpresa->setValue("6");
}

QString frmLDeudores::NombreListado(int empresa)
{
    switch (empresa) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 9:
        return config::texto("ListadoDeudores/Empresa" + QString::number(empresa));
    default:
        return {};
    }
}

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
    if (procesando_) return;
    const std::optional<int> empresa = EnteroDeTexto(cboEmpresa->Value());
    if (!empresa) {
        ui::MsgBox("Elija una empresa de la lista.", ui::vbExclamation);
        return;
    }
    empresa_ = *empresa;
    nombreEmpresa_ = cboEmpresa->Text();
    QPointer<frmLDeudores> yo(this);
    auto vivo = [&] { return yo && !cerrada_; };
    procesando_ = true;
    cmdImprimir->setEnabled(false);
    cmdProcesar->setEnabled(false);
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
    ui::DoEvents();
    if (!vivo()) return;
    if (!rs) {
        ui::MsgBox("Error leyendo Clientes", ui::vbExclamation);
        procesando_ = false;
        grd1->setEnabled(true);
        grdFacturas->setEnabled(true);
        return;
    }
    PunteroEspera();
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        grd1->agregarFila({rs->campo("Cli_Cod").texto(), rs->campo("Cli_FacNombre").texto(), QString(), QString()});
        ui::DoEvents();
        if (!vivo()) return;
    }
    grd1->setCaption(QString::number(grd1->Rows()) + " Clientes");
    const QDate desde = fecDesde->date(), hasta = fecHasta->date();
    for (int f = 0; f < grd1->Rows(); ++f) {
        grd1->setRow(f);
        const int cliente = grd1->celda(f, "Cod").toInt();
        const std::optional<Moneda> ini = ventas().SaldoBalance(cliente, desde.addDays(-1), 1, empresa_);
        const std::optional<Moneda> fin = ini ? ventas().SaldoBalance(cliente, hasta, 1, empresa_) : std::nullopt;
        if (!ini || !fin) {
            PunteroNormal();
            ui::MsgBox("No se pudo leer el saldo del cliente " + QString::number(cliente) + ": "
                           + ventas().conexion().error().descripcion + "\r\nEl listado quedó incompleto.",
                       ui::vbExclamation);
            terminar(false);
            return;
        }
        grd1->setCelda(f, "Saldo Ini", monto(*ini));
        grd1->setCelda(f, "Saldo Fin", monto(*fin));
        if (!fin->esCero() && !ArmoDeudaCliente(f, cliente, *ini, *fin)) {
            if (vivo()) terminar(false);
            return;
        }
        ui::DoEvents();
        if (!vivo()) return;
    }
    terminar(true);
}

void frmLDeudores::escribirBalance(int cliente, const Moneda& ini, const Moneda& fin)
{
    ui::DoEvents();
    clsBalDeuda2& d = deuda2();
    d.Cli = cliente;
    d.SaldoIni = ini;
    d.SaldoFin = fin;
    if (!d.addDeuda()) ui::MsgBox("Error en alta de deuda anterior");
}

void frmLDeudores::escribirDeuda(int cliente, const Mov& m, const QString& tipo, const Moneda& importe,
                                 const Moneda& saldo, const QString& error)
{
    ui::DoEvents();
    clsBalDeuda& d = deuda();
    d.Cliente = cliente;
    d.Tipo = tipo;
    d.Nro = m.nro.toInt();
    d.Importe = importe;
    d.Saldo = saldo;
    d.Anterior = false;
    d.Fecha = m.fecha;
    if (!d.addDeuda()) ui::MsgBox(error);
}

bool frmLDeudores::ArmoDeudaCliente(int fila, int cliente, const Moneda& ini, const Moneda& fin)
{
    if (fila < 0 || fila >= grd1->Rows()) return true;
    grdFacturas->RemoveAll();
    bd::RS rs = ventas().Movimientos(cliente, fecDesde->date(), fecHasta->date(), empresa_, 0);
    if (!rs) {
        if (!ini.esCero()) escribirBalance(cliente, ini, fin);
        return true;
    }
    if (!fin.esCero()) escribirBalance(cliente, ini, fin);
    struct Fila { bool voucher; QString tipo, nro; QDateTime fecha; Moneda total; };
    std::vector<Fila> filas;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const bool voucher = rs->campo("Tabla").texto() == "V";
        const QString tipo = rs->campo("FVen_Tipo").texto();
        if (!voucher && tipo == "Q") continue;   // pending receipts: only the period's, below
        filas.push_back({voucher, tipo, rs->campo("FVen_Nro").texto(), rs->campo("FVen_Fecha").fechaHora(),
                         rs->campo("FVen_Total").moneda()});
    }
    // "Saldo Ini" already took off the official pending receipts received before the period;
    // the walk takes off those received within it, so it ends at "Saldo Fin".
    const QString condEmpresa = empresa_ > 0 ? " And PagP_Empresa = " + QString::number(empresa_) : QString();
    bd::RS pend = ventas().conexion().consultar(
        "SELECT PagP_FechaRec, PagP_Importe FROM PagosPendientes WHERE PagP_Cli = " + QString::number(cliente)
        + " And PagP_Presup = 0 And PagP_FechaRec BETWEEN " + bd::Fecha(fecDesde->date()) + " And "
        + bd::Fecha(fecHasta->date()) + condEmpresa + " ORDER BY PagP_FechaRec, PagP_Id");
    if (!pend) {
        ui::MsgBox("No se pudieron leer los recibos pendientes del cliente " + QString::number(cliente) + ": "
                       + ventas().conexion().error().descripcion + "\r\nEl listado quedó incompleto.",
                   ui::vbExclamation);
        return false;
    }
    for (; !pend->Eof(); pend->MoveNext())
        filas.push_back({false, "Q", "1", pend->campo("PagP_FechaRec").fechaHora(), pend->campo("PagP_Importe").moneda()});
    std::stable_sort(filas.begin(), filas.end(),
                     [](const Fila& a, const Fila& b) { return a.fecha.date() < b.fecha.date(); });
    std::vector<Mov> movs;
    Moneda saldo = ini;
    for (const Fila& r : filas) {
        ui::DoEvents();
        if (cerrada_) return true;
        Mov m;
        m.tipo = r.tipo;
        m.nro = r.nro;
        m.fecha = r.fecha;
        const Moneda total = r.total;
        if (r.voucher) {
            m.voucher = true;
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
    if (movs.empty()) return true;
    Moneda resta = movs.back().saldo;
    if (resta.esCero()) return true;
    const bool unaSola = movs.size() == 1;
    if (resta > Moneda()) {
        for (int i = int(movs.size()) - 1; i >= 0; --i) {
            ui::DoEvents();
            if (cerrada_) return true;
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
                if (resta.esCero()) return true;
            } else if (unaSola) {
                escribirDeuda(cliente, m, "R", m.pago, resta, "Error en alta de Recibo");
                return true;
            }
        }
        return true;
    }
    for (int i = int(movs.size()) - 1; i >= 0; --i) {
        ui::DoEvents();
        if (cerrada_) return true;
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
    bd::RS rs = cn.consultar(
        "select bd2_cli as d2_cli, cli_facnombre as cli_nombre, bd2_saldofin as d2_saldofin, \r\n"
        "COALESCE((select min (bdeu_id) from baldeuda where bd2_cli=bdeu_cliente and bdeu_corrida = bd2_corrida),0) as esta, \r\n"
        "CAST(? AS VARCHAR(100)) as NombreEmpre, 0 as pp \r\n"
        "From balDeuda2 \r\n"
        "inner join clientes on bd2_cli = cli_cod \r\n"
        "where bd2_corrida = ? \r\n"
        "order by bd2_cli",
        {bd::pTexto("NombreEmpre", 100, NombreListado(empresa)), bd::pTexto("BD2_Corrida", 40, corrida_)});
    if (!rs) {
        if (numero) *numero = cn.error().numero;
        if (descripcion) *descripcion = cn.error().descripcion;
    }
    return rs;
}

void frmLDeudores::cmdImprimir_Click()
{
    if (procesando_) return;
    const QString titulo = "L I S T A D O  D E  D E U D O R E S" + nombreEmpresa_ + "\r\nFecha Desde: "
        + fecDesde->text() + " Hasata: " + fecHasta->text();
    informedeudores::Imprimir("Deuda", titulo, "LDeuda3", crReportes,
                              [this](int* n, QString* d) { return FilasInforme(n, d); });
}
