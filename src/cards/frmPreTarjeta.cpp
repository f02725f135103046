/*
 * Gathers one brand's card debits from invoiced totals and from hand entry, writes them as the
 * processor's file and stores them as a liquidation. cmdFiltrar_Click and cmdAgregar_Click both
 * add through agregarDebito, which keeps grd1 and debitos_ in step; presentar() reads debitos_,
 * and cmdDiskette_Click runs it under the busy flag and then prints. File and database have to
 * agree, so the file is written under a temporary name, the liquidation is stored, and then the
 * file takes its final name. When a commit's answer is lost, the attempt waits in
 * dudasDePresentaciones and the next presentar() on that database settles it first.
 */
#include "cards/frmPreTarjeta.h"
#include "catalogs/CatalogosFaltantes.h"
#include "cards/VentanaTarjetas.h"
#include "billing/clsPrefacturas.h"
#include "cards/clsVenTarjetas.h"
#include "cards/frmIngManual.h"
#include "catalogs/clsTarjeta.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "reports/Imprimo.h"
#include "shell/Alineacion.h"
#include "shell/Todo.h"
#include "shell/clsEmpresa.h"
#include "shell/globales.h"
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

QEL_VENTANA(frmPreTarjeta);

namespace {
// A presentation whose liquidation lost its commit's answer and could not be told stored or
// not: what asks it, its new file waiting under the temporary name, the file it replaces, and
// the presentation it was (brand, account, date and debits).
struct PresentacionEnDuda {
    bd::Duda duda;
    QString temporal, ruta, presentacion;
};
// The workstation's one open doubt per database (connection string), until it is asked: a new
// window asks it too.
thread_local QHash<QString, PresentacionEnDuda> dudasDePresentaciones;

// Two presentations count as the same when these texts are equal. The debits go in list order, so
// the same debits in another order give a different text, and so does a change in one amount, card
// number or company list.
QString huellaDeLaPresentacion(int marca, int empresa, const QDate& fecha, const QList<clsVenTarjetas::Debito>& debitos)
{
    QStringList partes{QString::number(marca), QString::number(empresa), fecha.toString(Qt::ISODate)};
    for (const clsVenTarjetas::Debito& d : debitos) {
        QStringList empresas;
        for (int e : d.Empresas) empresas << QString::number(e);
        partes << QString::number(d.Cliente) + " " + d.Importe.aTextoSQL() + " " + d.NroTarj + " " + empresas.join(',');
    }
    return partes.join('\n');
}
} // namespace

frmPreTarjeta::frmPreTarjeta()
{
    setObjectName("frmPreTarjeta");
    setCaption("Presentación Tarjetas");
    armar();
}

// Defined here because the header merely declares the classes held by unique_ptr, and deleting
// them needs the full definitions included above.
frmPreTarjeta::~frmPreTarjeta() = default;

void frmPreTarjeta::armar()
{
    auto* raiz = new QVBoxLayout(this);
    auto* arriba = new QGridLayout;
    cboTarjeta = tarjetas::Combo(this, "cboTarjeta", "Tarjeta");
    cboEmpresa = tarjetas::Combo(this, "cboEmpresa", "Empresa");
    fecProceso = ui::CajaFecha(this, "fecProceso");
    lstEmp = new QListWidget(this);
    lstEmp->setObjectName("lstEmp");
    lstEmp->setSelectionMode(QAbstractItemView::MultiSelection);
    lstEmp->setMaximumHeight(110);
    arriba->addWidget(new QLabel("Tarjeta:", this), 0, 0);
    arriba->addWidget(cboTarjeta, 0, 1);
    arriba->addWidget(new QLabel("Cuenta:", this), 1, 0);
    arriba->addWidget(cboEmpresa, 1, 1);
    arriba->addWidget(new QLabel("Fecha Presentación:", this), 2, 0);
    arriba->addWidget(fecProceso, 2, 1);
    arriba->addWidget(new QLabel("Empresa:", this), 0, 2, Qt::AlignTop);
    arriba->addWidget(lstEmp, 0, 3, 3, 1);
    auto* acciones = new QVBoxLayout;
    cmdFiltrar = ui::Boton(this, "cmdFiltrar", "Procesar");
    cmdLimpiar = ui::Boton(this, "cmdLimpiar", "Limpiar");
    acciones->addWidget(cmdFiltrar);
    acciones->addWidget(cmdLimpiar);
    acciones->addStretch(1);
    arriba->addLayout(acciones, 0, 4, 3, 1);
    arriba->setColumnStretch(3, 1);
    raiz->addLayout(arriba);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->definirColumnas({{"Cod"}, {"Cliente", "", 3000}, {"Importe"}, {"NroTarjeta", "Nro de Tarjeta"}, {"Tarjeta"},
                           {"Alta", "", 0, false, false, true}});
    grd1->setCaption("Tarjetas");
    raiz->addWidget(grd1, 1);

    auto* totales = new QHBoxLayout;
    totales->addStretch(1);
    totales->addWidget(new QLabel("Total a presentar:", this));
    lblTotal = new QLabel(this);
    lblTotal->setObjectName("lblTotal");
    lblTotal->setFrameShape(QFrame::Panel);
    lblTotal->setFrameShadow(QFrame::Sunken);
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotal->setMinimumWidth(120);
    totales->addWidget(lblTotal);
    raiz->addLayout(totales);

    auto* abajo = new QHBoxLayout;
    cmdAgregar = ui::Boton(this, "cmdAgregar", "Agregar Débitos");
    cmdDiskette = ui::Boton(this, "cmdDiskette", "Armar Diskette");
    cmdImprimir = ui::Boton(this, "cmdImprimir", "Imprimir");
    cmdBorrar = ui::Boton(this, "cmdBorrar", "Borrar Presentación");
    cmdVolver = ui::Boton(this, "cmdVolver", "&Volver");
    cmdImprimir->setVisible(false);
    for (QPushButton* b : {cmdAgregar, cmdDiskette, cmdImprimir, cmdBorrar}) abajo->addWidget(b);
    abajo->addStretch(1);
    abajo->addWidget(cmdVolver);
    raiz->addLayout(abajo);

    QObject::connect(cmdFiltrar, &QPushButton::clicked, this, [this] { cmdFiltrar_Click(); });
    QObject::connect(cmdLimpiar, &QPushButton::clicked, this, [this] { cmdLimpiar_Click(); });
    QObject::connect(cmdAgregar, &QPushButton::clicked, this, [this] { cmdAgregar_Click(); });
    QObject::connect(cmdDiskette, &QPushButton::clicked, this, [this] { cmdDiskette_Click(); });
    QObject::connect(cmdImprimir, &QPushButton::clicked, this, [this] { cmdImprimir_Click(); });
    QObject::connect(cmdBorrar, &QPushButton::clicked, this, [this] { cmdBorrar_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
}

// tablasCargadas_ goes up before CargarTablas because that method lowers it on failure and does
// not raise it. The load still runs to its end, and Form_Activate then reports the failure and
// closes the window.
void frmPreTarjeta::Form_Load()
{
    marco()->resize(ui::Pixeles(9900, logicalDpiX()), ui::Pixeles(11460, logicalDpiY()));
    tablasCargadas_ = true;
    CargarTablas();
    fecProceso->setDate(reloj::hoy());
    total_ = Moneda();
    mostrarTotal();
    cmdImprimir->setEnabled(false);
    cmdBorrar->setEnabled(false);
    cmdDiskette->setEnabled(false);
}

void frmPreTarjeta::Form_Activate()
{
    if (!tablasCargadas_) {
        ui::MsgBox(catalogos::TextoSinCatalogos("Error en la carga de tablas", {"Tarjetas", "empresa"}), ui::vbInformation);
        Unload();
    }
}

// presentar() writes a file and a liquidation that have to match, so the window refuses to close
// while cmdDiskette_Click has it running.
bool frmPreTarjeta::Form_QueryUnload() { return !ocupada_; }

void frmPreTarjeta::CargarTablas()
{
    if (!tarjetas_) tarjetas_ = std::make_unique<clsTarjeta>();
    if (!empresas_) empresas_ = std::make_unique<clsEmpresa>();
    if (!tarjetas::CargarTarjetas(cboTarjeta, *tarjetas_)) { tablasCargadas_ = false; return; }
    bd::RS rs = empresas_->getEmpresa("", "Emp_Id");
    if (!rs) { tablasCargadas_ = false; return; }
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const QString nombre = rs->campo("Emp_Nombre").texto().replace('\t', ' ');
        cboEmpresa->AddItem(rs->campo("Emp_Id").texto() + SeparadorCampos + nombre);
        auto* item = new QListWidgetItem(nombre, lstEmp);
        item->setData(Qt::UserRole, rs->campo("Emp_Id").entero());
    }
    cboEmpresa->setValue("1");
}

void frmPreTarjeta::mostrarTotal() { lblTotal->setText(total_.formatoMoneda()); }

// Called when rows are added or removed: a changed list is a new presentation, so
// cmdDiskette_Click does not ask before storing it.
void frmPreTarjeta::grillaCambiada() { presentada_ = false; }

// The single place that adds a debit. Grid row and debitos_ entry are appended together, so both
// keep the same order; the grid holds formatted text, while presentar() works from the values in
// debitos_. total_ is left to the caller.
void frmPreTarjeta::agregarDebito(const Debito& d, const QString& nombre, const QString& marca)
{
    grd1->agregarFila({d.fila.Cod, nombre, d.fila.Importe.formatoMoneda(), d.fila.Tarjeta, marca, QString::number(ValorCheck(0))});
    debitos_ << d;
    grillaCambiada();
}

// Replaces the whole list, hand-typed debits included, with the customers preTarjetas returns for
// the date, brand and ticked companies. Everything is cleared first and cmdDiskette is disabled,
// so a search that finds nothing leaves no earlier rows to present.
void frmPreTarjeta::cmdFiltrar_Click()
{
    grd1->RemoveAll();
    debitos_.clear();
    grillaCambiada();
    grd1->setCaption("Tarjetas");
    cmdDiskette->setEnabled(false);
    total_ = Moneda();
    QStringList empresas;
    QList<int> codigos;
    for (int i = 0; i < lstEmp->count(); ++i)
        if (lstEmp->item(i)->isSelected()) {
            codigos << lstEmp->item(i)->data(Qt::UserRole).toInt();
            empresas << QString::number(codigos.last());
        }
    if (!prefacturas_) prefacturas_ = std::make_unique<clsPrefacturas>();
    bd::RS rs = prefacturas_->preTarjetas(fecProceso->date(), cboTarjeta->Value().toInt(), empresas.join(','));
    if (!rs) {
        mostrarTotal();
        ui::MsgBox("No hay tarjetas en esa selección", ui::vbExclamation);
        return;
    }
    // the ticked companies whose vouchers make up each customer's amount: another ticked company's
    // vouchers are not in his debit. Unread, every ticked company counts (refused rather than
    // charged twice)
    QHash<int, QList<int>> deCadaCliente;
    // DISTINCT yields one row per customer and company, and ABS keeps credit notes in while
    // leaving out vouchers with a zero total. The order by company gives each customer's list a
    // fixed order, which huellaDeLaPresentacion depends on to recognise the same presentation.
    bd::RS cuyas = prefacturas_->conexion().consultar("SELECT DISTINCT FVen_Cliente, FVen_Empresa FROM Ventas WHERE ABS(FVen_Total) > 0 "
                                                      "AND FVen_Fecha >= " + bd::Fecha(fecProceso->date()) + " AND FVen_Empresa IN ("
                                                      + empresas.join(',') + ") ORDER BY FVen_Empresa");
    if (cuyas)
        for (cuyas->MoveFirst(); !cuyas->Eof(); cuyas->MoveNext())
            deCadaCliente[cuyas->campo("FVen_Cliente").entero()] << cuyas->campo("FVen_Empresa").entero();
    QStringList negativos;
    ui::Relleno relleno(this);
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        if (!relleno.seguir()) return;
        Debito d;
        d.Cliente = rs->campo("FVen_Cliente").entero();
        // With companies 1, 2 and 3 ticked, a customer with vouchers from 1 and 3 gets {1, 3}; one
        // missing from the map gets all three.
        d.Empresas = deCadaCliente.value(d.Cliente, codigos);
        // Rounded to cents before the sign and zero tests, so a residue such as 0.004 counts as
        // zero and is left out, and total_ adds up the same amounts that go in the file.
        const Moneda importe = rs->campo("total").moneda().redondeoCentavosBancario();
        // the files carry no sign: a customer whose credit notes exceed the debt is not presented,
        // nor one whose credit notes cancel it
        if (importe < Moneda()) {
            negativos << QString::number(d.Cliente) + " " + rs->campo("Cli_Nombre").texto() + " (" + importe.formatoMoneda() + ")";
            continue;
        }
        if (importe.esCero()) continue;
        // The file code is the customer padded to five digits: 123 becomes 00123. cmdAgregar_Click
        // gives the same customer 90123, which tells typed debits from invoiced ones. Either way
        // Cliente keeps the plain 123, and that is the code stored.
        d.fila = {rs->campo("Cli_NroTarjeta").texto().trimmed(), importe, CerosIzquierda(d.Cliente, 5), false};
        agregarDebito(d, rs->campo("Cli_Nombre").texto(), rs->campo("Tarj_Desc").texto());
        total_ += importe;
    }
    grd1->setCaption("Tarjetas encontradas: " + QString::number(grd1->Rows()));
    mostrarTotal();
    if (grd1->Rows() > 0) cmdDiskette->setEnabled(true);
    if (!negativos.isEmpty())
        ui::MsgBox("Estos clientes tienen importe negativo y no se presentan:" + tarjetas::CRLF + negativos.join(tarjetas::CRLF), ui::vbExclamation);
}

// Empties the list and the ticks but keeps brand, account and date. cmdDiskette is left as it was,
// since presentar() refuses an empty list. NroLiq also stays, so it still names the last stored
// liquidation.
void frmPreTarjeta::cmdLimpiar_Click()
{
    lstEmp->clearSelection();
    grd1->RemoveAll();
    debitos_.clear();
    grillaCambiada();
    total_ = Moneda();
    mostrarTotal();
}

// Adds one typed debit to whatever the list already holds. Its Empresas stays empty, as the amount
// does not come from vouchers, and its brand text comes from the combo. When Pedir returns nothing
// the list is unchanged.
void frmPreTarjeta::cmdAgregar_Click()
{
    const std::optional<DebitoManual> m = frmIngManual::Pedir(this);
    if (m) {
        Debito d;
        d.Cliente = m->Cliente;
        d.fila = {m->Tarjeta, m->Importe, "9" + CerosIzquierda(m->Cliente, 4), false};
        agregarDebito(d, m->Nombre, cboTarjeta->Text());
        grd1->setRow(grd1->Rows() - 1);
        total_ += m->Importe;
        mostrarTotal();
        grd1->setCaption("Tarjetas encontradas: " + QString::number(grd1->Rows()));
    }
    cmdDiskette->setEnabled(true);
}

// Returns true when file and liquidation are both in place. error serves both outcomes: the reason
// on false, the path of the written file on true. The checks on brand, debits, path and merchant
// come first and write nothing; an open doubt is settled next, before this presentation is built.
bool frmPreTarjeta::presentar(QString* error)
{
    const int marca = cboTarjeta->Value().toInt();
    const int empresa = cboEmpresa->Value().toInt();
    if (marca != tarjetas::kVisa && marca != tarjetas::kMaster) {
        *error = "La tarjeta " + cboTarjeta->Text() + " no tiene archivo de presentación";
        return false;
    }
    if (debitos_.isEmpty()) {
        *error = "No hay débitos para presentar";
        return false;
    }
    const QString ruta = tarjetas::RutaPresentacion(marca, empresa);
    if (ruta.isEmpty()) {
        *error = "La empresa " + cboEmpresa->Text() + " no tiene archivo de presentación de " + cboTarjeta->Text();
        return false;
    }
    const QString comercio = tarjetas::ComercioPresentacion(marca, empresa, error);
    if (comercio.isEmpty()) return false;
    QList<tarjetas::Fila> filas;
    QList<clsVenTarjetas::Debito> guardar;
    for (const Debito& d : debitos_) {
        filas << d.fila;
        guardar << clsVenTarjetas::Debito{d.Cliente, d.fila.Importe, d.fila.Tarjeta, d.Empresas};
    }
    const QDate fecha = fecProceso->date();
    if (!ventarjetas_) ventarjetas_ = std::make_unique<clsVenTarjetas>();
    const QString cadena = ventarjetas_->conexion().cadena();
    const QString esta = huellaDeLaPresentacion(marca, empresa, fecha, guardar);
    // an earlier presentation whose liquidation may be stored is asked before anything else is
    if (const auto d = dudasDePresentaciones.find(cadena); d != dudasDePresentaciones.end()) {
        // Three answers: no value means the database still cannot tell, and the doubt is kept for
        // the next press; false means not stored; true means stored.
        const std::optional<bool> guardada = d->duda.preguntar();
        const QString numero = QString::number(d->duda.numero);
        if (!guardada) {
            *error = "Todavía no se puede saber si quedó guardada la liquidación " + numero
                     + ", cuya grabación perdió la conexión con la base de datos: no se armó nada. Intente otra vez en unos momentos.";
            return false;
        }
        // Copied because erase() invalidates d, and its paths and number are needed afterwards.
        const PresentacionEnDuda antes = *d;
        dudasDePresentaciones.erase(d);
        if (!*guardada) {
            QFile::remove(antes.temporal);
        } else {
            // stored: its file goes where the processor takes it, as after any stored liquidation
            if (!tarjetas::Reemplazar(antes.temporal, antes.ruta, error)) {
                ventarjetas_->borroLiquidacion(antes.duda.numero);
                *error += tarjetas::CRLF + "La liquidación " + numero + " no se guardó.";
                return false;
            }
            // The same brand, account, date and debits: this press is the retry of the lost one,
            // so it succeeds with the earlier number, where storing again would duplicate the
            // debits. A different presentation stops here, so that the user first learns that the
            // older file is now in place.
            if (antes.presentacion == esta) {
                NroLiq = antes.duda.numero;
                *error = QDir::toNativeSeparators(antes.ruta);
                return true;
            }
            *error = "La liquidación " + numero + ", cuya grabación perdió la conexión con la base de datos, quedó guardada, "
                     "y su archivo está en " + QDir::toNativeSeparators(antes.ruta) + "." + tarjetas::CRLF
                     + "No se armó ésta: revise aquella antes de armarla.";
            return false;
        }
    }
    const tarjetas::Armado a = tarjetas::FormatoPresentacion(marca, empresa) == tarjetas::Formato::CientoVeintiocho
                                   ? tarjetas::ArmarArchivoMaster(comercio, fecha, filas)
                                   : tarjetas::ArmarPresentacion(marca, comercio, fecha, filas);
    if (!a.ok()) {
        *error = a.Error;
        return false;
    }
    // the file is complete under a temporary name before anything is stored, and replaces the
    // old one only once the liquidation is stored
    QString temporal;
    if (!tarjetas::GrabarTemporal(ruta, a.Contenido, &temporal, error)) return false;
    QString motivo;
    bd::Duda duda;
    // A number above zero is the new liquidation. Otherwise duda tells a plain failure from a
    // commit whose answer was lost, and the two are handled apart.
    const int numero = ventarjetas_->addLiquidacion(marca, empresa, fecha, guardar, &motivo, &duda);
    if (numero <= 0) {
        if (duda.hay()) {
            // maybe stored: the new file waits apart, neither sent nor lost, until it is known
            dudasDePresentaciones.insert(cadena, {duda, temporal, ruta, esta});
            *error = motivo + tarjetas::CRLF + "El archivo nuevo queda aparte hasta saberlo: presione otra vez \"Armar Diskette\" "
                     "cuando vuelva la conexión.";
            return false;
        }
        QFile::remove(temporal);
        *error = "No se guardó la presentación: " + motivo;
        return false;
    }
    // Replacing comes last because it overwrites the previous file, whereas the liquidation can
    // still be deleted if this step fails.
    if (!tarjetas::Reemplazar(temporal, ruta, error)) {
        ventarjetas_->borroLiquidacion(numero);
        *error += tarjetas::CRLF + "La liquidación no se guardó.";
        return false;
    }
    NroLiq = numero;
    *error = QDir::toNativeSeparators(ruta);
    return true;
}

// Runs presentar() once at a time. A list already stored needs a yes, with No as the default
// button, because a second pass creates another liquidation for the same debits.
void frmPreTarjeta::cmdDiskette_Click()
{
    if (ocupada_) return;
    if (presentada_
        && ui::MsgBox("Esta presentación ya se guardó como liquidación " + QString::number(NroLiq) + "." + tarjetas::CRLF
                          + "¿Desea armarla y guardarla de nuevo?",
                      ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2)
               != ui::vbYes)
        return;
    ocupada_ = true;
    // The buttons that could change debitos_ or close the window are off while presentar() runs,
    // and ocupada_ blocks a second press and the window's own close.
    for (QPushButton* b : {cmdFiltrar, cmdLimpiar, cmdAgregar, cmdDiskette, cmdVolver}) b->setEnabled(false);
    PunteroEspera();
    QString texto;
    const bool ok = presentar(&texto);
    PunteroNormal();
    for (QPushButton* b : {cmdFiltrar, cmdLimpiar, cmdAgregar, cmdDiskette, cmdVolver}) b->setEnabled(true);
    ocupada_ = false;
    if (!ok) {
        ui::MsgBox(texto, ui::vbExclamation);
        return;
    }
    presentada_ = true;
    cmdImprimir->setEnabled(true);
    ui::MsgBox("Archivo generado correctamente: " + tarjetas::CRLF + tarjetas::CRLF + texto + tarjetas::CRLF + tarjetas::CRLF + "Nro. Liquidacion: " + QString::number(NroLiq) + " ",
               ui::vbInformation);
    cmdImprimir_Click();
}

// Prints the stored liquidation NroLiq, not the grid, so later changes to the list do not affect
// it.
void frmPreTarjeta::cmdImprimir_Click()
{
    if (NroLiq <= 0) return;
    // A stored code above 90000 is brought back to the customer by subtracting 90000: 90123 joins
    // customer 123, and 123 joins as it is. The inner joins leave out rows whose customer or brand
    // is not in its table. Ordering by imputation and then customer keeps each imputation's rows
    // together.
    const QString select = "select vent_cliente as FVen_Cliente, Cli_Nombre, vent_importe as Fven_total, 2 as Fven_CondiPago, \r\n"
                           "Cli_NroTarjeta , Cli_Tarjeta, Tarj_Desc, cli_imputacion, Impu_Desc, VenT_NroLiq, vent_Tarjeta \r\n"
                           "From VenTarjetas \r\n"
                           "inner join clientes on cli_cod = CASE WHEN vent_cliente > 90000 THEN vent_cliente - 90000 ELSE vent_cliente END \r\n"
                           "INNER JOIN Tarjetas on vent_Tarjeta = Tarj_Id \r\n"
                           // a customer whose imputation has no catalog row is in the file too
                           "left join imputacion on impu_id = cli_imputacion \r\n"
                           "Where VenT_NroLiq = " + QString::number(NroLiq) + "\r\n"
                           "order by cli_imputacion,vent_cliente \r\n";
    const QString TituloReporte = cboEmpresa->Text();
    // The report reads its rows through this procedure, so it is created before the call and
    // dropped after it.
    CreoProcedimiento("Rep_ImpreTarjeta", select);
    LlamoReporte("Tarjetas", TituloReporte, "Tarjetas2", "Rep_ImpreTarjeta", crReportes, "", "", "", 2, 0);
    BorroProcedimiento("Rep_ImpreTarjeta");
}

void frmPreTarjeta::cmdBorrar_Click()
{
    // kept disabled: deleting by date would remove every company's and brand's presentation
    if (!cmdBorrar->isEnabled()) return;
    if (ui::MsgBox("Esta seguro de borrar la Presentación?", ui::vbQuestion | ui::vbOKCancel | ui::vbDefaultButton2) != ui::vbOK) return;
    if (!ventarjetas_) ventarjetas_ = std::make_unique<clsVenTarjetas>();
    if (ventarjetas_->borroPresentacion(fecProceso->date()))
        ui::MsgBox("Presentación borrada", ui::vbInformation);
    else
        ui::MsgBox("Hubo un error borrando la presentación");
}

void frmPreTarjeta::cmdVolver_Click() { Unload(); }
