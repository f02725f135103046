/*
 * Lists the customers with debts under the chosen filters, with their unpaid invoice counts and
 * totals, and mails them their account statements one at a time. Procesar reads the record set,
 * fills the grid and keeps the rows, title and company of that run, which printing and mailing use
 * later instead of the current filters. The mailing copies the grid's rows and then advances by
 * timer: a step handles one debtor, and either goes on at once or waits before the next.
 * procesando_ and enviando_ exclude each other, while cerrada_ and detener_ tell work in progress
 * that the window closed or the run must end.
 */
#include "debtors/frmDeudores.h"
#include "catalogs/clsEstado.h"
#include "catalogs/clsVendedor.h"
#include "catalogs/clsVersion.h"
#include "customers/clsDetalle.h"
#include "debtors/InformeDeudores.h"
#include "platform/net/codificacion.h"
#include "platform/net/smtp.h"
#include "platform/reloj.h"
#include "platform/rutas.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/modelogrilla.h"
#include "platform/ui/relleno.h"
#include "platform/ui/temporizador.h"
#include "sales/clsVentas.h"
#include "shell/ConfiguracionSMTP.h"
#include "shell/Exportar.h"
#include "shell/Todo.h"
#include "shell/clsEmpresa.h"
#include "shell/clsNegocios.h"
#include "shell/globales.h"
#include "statements/TextoCuenta.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

QEL_VENTANA(frmDeudores);

namespace deudamail {

QString Ruta() { return rutas::Mapear("d:\\DeudaMail.txt"); }

QString Sello() { return reloj::ahora().toString("dd/MM/yyyy HH:mm:ss"); }

// Reports whether the text was written. cmdEnvioMail_Click relies on that for the heading line and
// does not start the run without it.
bool Escribir(const QStringList& lineas)
{
    QString t;
    for (const QString& l : lineas) t += l + "\r\n";
    return codif::escribirTexto(Ruta(), t, true);
}

} // namespace deudamail

namespace frmdeudores_ {

// Not just a caption: filaMail reads it back from the grid and LlenarCuentaDeudor passes it on
// with the account.
const QString ABONADO_NO = QStringLiteral("NO ABNONADO");
// Wait in seconds between mails, offered when the mail frame opens and used in place of an entry
// below 2.
constexpr int ESPERA_DEFECTO = 40;
constexpr int ESPERA_MAXIMA = 65;   // the pacing timer counts at most 65,535 ms

QCheckBox* check(QWidget* p, const char* nombre, const QString& texto)
{
    auto* c = new QCheckBox(texto, p);
    c->setObjectName(nombre);
    return c;
}

// A null name is accepted, for captions that no code needs to find.
QLabel* etiqueta(QWidget* p, const char* nombre, const QString& texto)
{
    auto* l = new QLabel(texto, p);
    if (nombre) l->setObjectName(nombre);
    return l;
}

// The first column, the code, is what Value() gives and setValue expects; the second is the text
// shown.
ui::ComboLista* combo(QWidget* p, const char* nombre)
{
    auto* c = new ui::ComboLista(p);
    c->setObjectName(nombre);
    c->definirColumnas({"Cod", "Nombre"}, 1, 0);
    return c;
}

// "$ 1.234,50" as the grid and the amount box show it, or a number as typed.
Moneda leerMonto(const QString& v, bool* ok = nullptr)
{
    return Moneda::leerTecleado(v, ok);
}

Moneda montoGrilla(const QString& v) { return leerMonto(v); }

// Below this many debtors the invoices are counted one debtor at a time; above it every
// customer's invoices are read once, which costs one pass over the table instead of a query
// per row.
constexpr int DEUDORES_POR_UNO = 100;

} // namespace frmdeudores_

using namespace frmdeudores_;

frmDeudores::frmDeudores()
{
    setTabulacionVisible(true);
    setObjectName("frmDeudores");
    setCaption("Cuentas Deudoras");
    setSinMaximizar(true);
    armar();
}

frmDeudores::~frmDeudores() = default;

// Builds the widgets and connects them, without reading data: the combos are filled and the
// defaults set in Form_Load.
void frmDeudores::armar()
{
    auto* sel = new QGroupBox(this);
    auto* gs = new QGridLayout(sel);
    cboVendedor = combo(sel, "cboVendedor");
    chkVendedor = check(sel, "chkVendedor", "Todos");
    cboEstado = combo(sel, "cboEstado");
    chkEstado = check(sel, "chkEstado", "Todos");
    cboVersion = combo(sel, "cboVersion");
    chkVersion = check(sel, "chkVersion", "Todas");
    cboEmpresa = combo(sel, "cboEmpresa");
    chkEmpre = check(sel, "chkEmpre", "Todas");
    fecHasta = ui::CajaFecha(sel, "fecHasta");
    fecHasta->setDateRange(QDate(1900, 1, 1), QDate(2050, 12, 31));
    txtCanFac = new QLineEdit(sel);
    txtCanFac->setObjectName("txtCanFac");
    txtCanFac->setMaxLength(4);
    txtCanFac->setMaximumWidth(60);
    TeclasSoloEnteros(txtCanFac);
    ui::SeleccionarAlEntrar(txtCanFac);
    gs->addWidget(etiqueta(sel, nullptr, "Vendedor:"), 0, 0);
    gs->addWidget(cboVendedor, 0, 1);
    gs->addWidget(chkVendedor, 0, 2);
    gs->addWidget(etiqueta(sel, nullptr, "Estado:"), 1, 0);
    gs->addWidget(cboEstado, 1, 1);
    gs->addWidget(chkEstado, 1, 2);
    gs->addWidget(etiqueta(sel, nullptr, "Empresa:"), 2, 0);
    gs->addWidget(cboEmpresa, 2, 1);
    gs->addWidget(chkEmpre, 2, 2);
    gs->addWidget(etiqueta(sel, nullptr, QString::fromUtf8("Versión:")), 3, 0);
    gs->addWidget(cboVersion, 3, 1);
    gs->addWidget(chkVersion, 3, 2);
    auto* abono = new QGroupBox("Abono", sel);
    abono->setObjectName("fraAbono");
    auto* la = new QVBoxLayout(abono);
    const char* textosAbono[] = {"Todos", "Cobranza Directa", "Cobranza Directa 2"};
    for (int i = 0; i < 3; ++i) {
        optAbono[i] = new QRadioButton(textosAbono[i], abono);
        optAbono[i]->setObjectName(QString("optAbono%1").arg(i));
        la->addWidget(optAbono[i]);
    }
    gs->addWidget(abono, 0, 3, 3, 1);
    // on the rows of the filters, so that Tab reads them row by row; each caption over its box,
    // so that the filters fit a narrow screen
    gs->addWidget(etiqueta(sel, nullptr, "Fecha Hasta:"), 0, 4);
    gs->addWidget(fecHasta, 1, 4);
    gs->addWidget(etiqueta(sel, nullptr, "Cant. Facturas:"), 2, 4);
    auto* facturas = new QHBoxLayout;
    facturas->addWidget(txtCanFac);
    facturas->addWidget(etiqueta(sel, nullptr, "(0 = Todas)"));
    gs->addLayout(facturas, 3, 4);
    cmdProcesar = ui::Boton(sel, "cmdProcesar", "Procesar");
    cmdBorrar = ui::Boton(sel, "cmdBorrar", "Blanquear Datos");
    cmdVolver = ui::Boton(sel, "cmdVolver", "&Volver");
    auto* bs = new QVBoxLayout;
    bs->addWidget(cmdProcesar);
    bs->addWidget(cmdBorrar);
    bs->addWidget(cmdVolver);
    gs->addLayout(bs, 0, 5, 4, 1);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    ui::ColumnaGrilla mail{"MailDeuda", {}, 1000};
    mail.check = true;
    grd1->definirColumnas({{"Cliente", {}, 700}, {"Nombre", {}, 2800}, {"Deuda", {}, 1300}, {"Facturas", {}, 800},
                           {"Abonado", {}, 1500}, {"Estado", {}, 1200}, {"Sistema", {}, 1700}, {"Vto", {}, 800},
                           {"Correo", {}, 2500}, {"Empresa", {}, 900}, mail, {"CondiPago", {}, 1000}});
    // the fields of the debtors' record set each column shows when the whole list is shown as it is
    {
        ui::ModeloGrilla* m = grd1->modelo();
        int c = 0;
        // "Facturas" and "Abonado" have no field of their own in the record set, so both are tied
        // to Cli_Cod; cmdProcesar_Click gives them formatters that look the value up by that code.
        for (const char* campo : {"Cli_Cod", "Cli_Nombre", "Saldo", "Cli_Cod", "Cli_Cod", "Est_Desc", "Ver_Desc", "Vto",
                                  "Cli_Email", "Cli_Empresa", "Cli_MailDeuda", "Cli_CondiPago"})
            m->columna(c++).campo = campo;
        // These formats must match what cmdProcesar_Click writes when it adds rows one by one,
        // since filaMail reads the cells back in the same way for both kinds of list.
        m->columna(2).formato = [](const bd::Valor& v) { return v.moneda().formatoMoneda(); };
        m->columna(7).formato = [](const bd::Valor& v) { return FormatoVto(v.texto()); };
        m->columna(8).formato = [](const bd::Valor& v) { return LimpiarCorreo(v.texto()); };
    }
    FijarTiposColumnas(*grd1, {TipoDato::String, TipoDato::String, TipoDato::Currency, TipoDato::String,
                               TipoDato::String, TipoDato::String, TipoDato::String, TipoDato::String,
                               TipoDato::String, TipoDato::String, TipoDato::Boolean, TipoDato::String});

    grdCC = new ui::Grilla(this);
    grdCC->setObjectName("grdCC");
    grdCC->setCaption("Cuenta Corriente");
    // LlenarCuentaDeudor adds its rows in this column order.
    grdCC->definirColumnas({{"Fecha", {}, 0}, {"Cpte.", {}, 0}, {"Tipo", {}, 0}, {"Nro.", {}, 0}, {"Debe", {}, 0},
                            {"Haber", {}, 0}, {"Saldo", {}, 0}, {"Id", {}, 0}, {"FPago", {}, 0}, {"Forma", {}, 0},
                            {"Empresa", {}, 0}});
    // This grid stays hidden; it receives the account of the debtor whose mail is being prepared.
    grdCC->hide();

    fTotal = new QGroupBox(this);
    fTotal->setObjectName("fTotal");
    auto* gt = new QGridLayout(fTotal);
    lblTotCD = etiqueta(fTotal, "lblTotCD", QString());
    lblTotCD2 = etiqueta(fTotal, "lblTotCD2", QString());
    lblGranTotal = etiqueta(fTotal, "lblGranTotal", QString());
    gt->addWidget(etiqueta(fTotal, nullptr, "Total Cobranza Directa:"), 0, 0);
    gt->addWidget(lblTotCD, 0, 1);
    gt->addWidget(etiqueta(fTotal, nullptr, "Total Cobranza Directa 2:"), 0, 2);
    gt->addWidget(lblTotCD2, 0, 3);
    gt->addWidget(etiqueta(fTotal, nullptr, "Gran Total:"), 0, 4);
    gt->addWidget(lblGranTotal, 0, 5);

    Frame3 = new QGroupBox(this);
    Frame3->setObjectName("Frame3");
    auto* lb = new QHBoxLayout(Frame3);
    cmdCli = ui::Boton(Frame3, "cmdCli", "Ver Cliente");
    cmdRenovaciones = ui::Boton(Frame3, "cmdRenovaciones", "Renovaciones");
    cmdDetalle = ui::Boton(Frame3, "cmdDetalle", "Detalle y Visitas");
    cmdCuenta = ui::Boton(Frame3, "cmdCuenta", "Estado de Cuenta");
    cmdMail = ui::Boton(Frame3, "cmdMail", "Enviar mail");
    cmdImprimir = ui::Boton(Frame3, "cmdImprimir", "Imprimir");
    cmdExcel = ui::Boton(Frame3, "cmdExcel", "Exportar Grilla a Excel");
    for (QPushButton* b : {cmdCli, cmdRenovaciones, cmdDetalle, cmdCuenta, cmdMail, cmdImprimir, cmdExcel}) lb->addWidget(b);

    fraMail = new QGroupBox("Envio de mails", this);
    fraMail->setObjectName("fraMail");
    auto* gm = new QGridLayout(fraMail);
    mskIgnoro = new QLineEdit(fraMail);
    mskIgnoro->setObjectName("mskIgnoro");
    mskIgnoro->setMaximumWidth(120);
    txtEspera = new QLineEdit(fraMail);
    txtEspera->setObjectName("txtEspera");
    txtEspera->setMaximumWidth(60);
    TeclasSoloEnteros(txtEspera);
    cmdEnvioMail = ui::Boton(fraMail, "cmdEnvioMail", "Procesar mails");
    chkPrueba = check(fraMail, "chkPrueba", "Mail de Prueba (informes)");
    txtStatus = new QPlainTextEdit(fraMail);
    txtStatus->setObjectName("txtStatus");
    txtStatus->setReadOnly(true);
    lblTime = etiqueta(fraMail, "lblTime", QString());
    Label2 = etiqueta(fraMail, "Label2", "Log: " + deudamail::Ruta());
    gm->addWidget(etiqueta(fraMail, nullptr, "Ignorar saldos menores a "), 0, 0);
    gm->addWidget(mskIgnoro, 0, 1);
    gm->addWidget(etiqueta(fraMail, nullptr, "Tiempo de espera (en seg.):"), 1, 0);
    gm->addWidget(txtEspera, 1, 1);
    gm->addWidget(chkPrueba, 2, 0, 1, 2);
    gm->addWidget(cmdEnvioMail, 3, 0, 1, 2);
    gm->addWidget(Label2, 4, 0, 1, 2);
    gm->addWidget(etiqueta(fraMail, nullptr, "Monitor:"), 0, 2);
    gm->addWidget(txtStatus, 1, 2, 4, 1);
    gm->addWidget(lblTime, 5, 2);
    gm->setColumnStretch(2, 1);

    // Times the wait between two mails: pasoMail starts it for a single shot and its timeout calls
    // finEspera.
    T1 = new QTimer(this);
    T1->setObjectName("T1");

    auto* l = new QVBoxLayout(this);
    l->addWidget(sel);
    l->addWidget(grd1, 1);
    l->addWidget(fTotal);
    l->addWidget(Frame3);
    l->addWidget(fraMail);
    l->addWidget(grdCC);
    resize(ui::Pixeles(12825, 96), ui::Pixeles(7965, 96));

    // A ticked box means no filter, so its combo is disabled. The focus moves to the combo only
    // when the box itself had it, that is, when the user unticked it and not when code did.
    auto conCombo = [this](QCheckBox* c, ui::ComboLista* cb) {
        QObject::connect(c, &QCheckBox::toggled, this, [c, cb](bool marcado) {
            cb->setEnabled(!marcado);
            if (!marcado && c->hasFocus()) cb->setFocus();
        });
    };
    conCombo(chkVendedor, cboVendedor);
    conCombo(chkEstado, cboEstado);
    conCombo(chkVersion, cboVersion);
    conCombo(chkEmpre, cboEmpresa);
    QObject::connect(cmdProcesar, &QPushButton::clicked, this, [this] { cmdProcesar_Click(); });
    QObject::connect(cmdBorrar, &QPushButton::clicked, this, [this] { cmdBorrar_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
    QObject::connect(cmdCli, &QPushButton::clicked, this, [this] { cmdCli_Click(); });
    QObject::connect(cmdRenovaciones, &QPushButton::clicked, this, [this] { cmdRenovaciones_Click(); });
    QObject::connect(cmdDetalle, &QPushButton::clicked, this, [this] { cmdDetalle_Click(); });
    QObject::connect(cmdCuenta, &QPushButton::clicked, this, [this] { cmdCuenta_Click(); });
    QObject::connect(cmdMail, &QPushButton::clicked, this, [this] { cmdMail_Click(); });
    QObject::connect(cmdImprimir, &QPushButton::clicked, this, [this] { cmdImprimir_Click(); });
    QObject::connect(cmdExcel, &QPushButton::clicked, this, [this] { cmdExcel_Click(); });
    QObject::connect(cmdEnvioMail, &QPushButton::clicked, this, [this] { cmdEnvioMail_Click(); });
    QObject::connect(T1, &QTimer::timeout, this, [this] { finEspera(); });
    // A double click does the same as the account button, but not while the grid is empty or
    // disabled by a run.
    grd1->alDobleClick([this] {
        if (grd1->Rows() > 0 && grd1->isEnabled()) cmdCuenta_Click();
    });
}

// Created on first use and kept, so that conexion().error() read after a failed query belongs to
// the object that made it.
clsVentas& frmDeudores::ventas()
{
    if (!ventas_) ventas_ = std::make_unique<clsVentas>();
    return *ventas_;
}

void frmDeudores::Form_Load()
{
    const QDate hoy = reloj::hoy();
    // The last day of the current month: on 10/02/2024 the date offered is 29/02/2024.
    fecHasta->setDate(QDate(hoy.year(), hoy.month(), hoy.daysInMonth()));
    T1->stop();

    // each combo only when the one before it found rows
    auto llenar = [](ui::ComboLista* cb, bd::RS rs, const char* cod, const char* desc) {
        // Emptied before the test, so a combo whose query gave nothing does not keep earlier
        // entries.
        cb->RemoveAll();
        if (!rs) return false;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            cb->AddItem(rs->campo(cod).texto() + SeparadorCampos + rs->campo(desc).texto().trimmed());
        return true;
    };
    clsVendedor vendedor;
    if (llenar(cboVendedor, vendedor.getVendedor("", "Ven_Id"), "Ven_Id", "Ven_Desc")) {
        cboVendedor->setValue(QString::number(vendedor.GetPrimerVendedor()));
        clsEstado estado;
        if (llenar(cboEstado, estado.getEstado("", "Est_Id"), "Est_Id", "Est_Desc")) {
            cboEstado->setValue(QString::number(estado.GetPrimerEstado()));
            clsEmpresa empresa;
            if (llenar(cboEmpresa, empresa.getEmpresa("", "Emp_Id"), "Emp_Id", "Emp_Nombre")) {
                // The company offered first is the last one of the list, unlike the other combos,
                // which take the first code their class reports.
                cboEmpresa->setCurrentIndex(cboEmpresa->count() - 1);
                clsVersion version;
                if (llenar(cboVersion, version.getVersion("", "Ver_Id"), "Ver_Id", "Ver_Desc"))
                    cboVersion->setValue(QString::number(version.GetPrimerVersion()));
            }
        }
    }
    // The totals are calculated for everyone; the frame that shows them appears only for user
    // numbers below 3.
    fTotal->setVisible(IdUsuario < 3);
    fraMail->hide();
    grdCC->hide();
    for (QCheckBox* c : {chkVendedor, chkEstado, chkVersion}) c->setChecked(true);
    chkEmpre->setChecked(false);
    // Needed on its own because unticking a box that was already unticked emits no signal, and the
    // combo would keep its former state. The same holds in cmdBorrar_Click.
    cboEmpresa->setEnabled(true);
    txtCanFac->setText("0");
    mskIgnoro->setText("100");
    grd1->RemoveAll();
    grd1->setCaption("Clientes Deudores");
    optAbono[0]->setChecked(true);
    mostrarTotales({}, {});
    botonesFilas(false);
}

// With mails in course the answer is never an immediate yes: even when the user agrees, this
// returns false and terminarMails closes the window once the run has ended.
bool frmDeudores::Form_QueryUnload()
{
    if (!enviando_) return true;
    if (ui::MsgBox(QString::fromUtf8("Hay un envío de mails en curso.\r\n¿Detiene el envío y cierra la ventana?"),
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
        return false;
    // the run stops after the current mail, writes its end line and then closes the window
    detener_ = true;
    cerrarAlTerminar_ = true;
    // During a wait no step is running that would see detener_ before the timer fires, so the
    // timer is stopped and the run is ended from the event loop, after this call has returned.
    if (esperando_) {
        T1->stop();
        QTimer::singleShot(0, this, [this] { terminarMails(); });
    }
    return false;
}

void frmDeudores::Form_Unload()
{
    // Loops and steps that give way to events test this flag afterwards, because the window can be
    // unloaded while its object still exists.
    cerrada_ = true;
    T1->stop();
}

void frmDeudores::botonesFilas(bool habilitar)
{
    for (QPushButton* b : {cmdCli, cmdRenovaciones, cmdDetalle, cmdCuenta, cmdMail, cmdImprimir, cmdExcel})
        b->setEnabled(habilitar);
}

// Disables what could start another run or disturb the rows, and gives the controls back
// afterwards. Other inputs, Volver among them, are left as they are.
void frmDeudores::bloquearSeleccion(bool bloquear)
{
    // A focused control that goes dark hands the focus to the next one, down to Volver: Enter
    // would close the window. The focus is let go instead, and comes back where the user goes
    // next: the rows, or Procesar when there are none.
    QWidget* foco = focusWidget();
    if (bloquear && foco)
        for (QWidget* w : std::initializer_list<QWidget*>{cmdProcesar, cmdBorrar, cmdEnvioMail, grd1})
            if (w == foco || w->isAncestorOf(foco)) {
                foco->clearFocus();
                focoSuelto_ = true;
            }
    // Comes after the focus was released above; in the other order Qt would already have passed it
    // to the next control.
    cmdProcesar->setEnabled(!bloquear);
    cmdBorrar->setEnabled(!bloquear);
    cmdEnvioMail->setEnabled(!bloquear);
    grd1->setEnabled(!bloquear);
    // The focus is placed only if it was released here, nobody holds it, or it is on Volver. If
    // the user has gone to another control meanwhile, it stays there.
    if (!bloquear && (focoSuelto_ || !foco || foco == cmdVolver)) {
        focoSuelto_ = false;
        if (grd1->Rows() > 0) grd1->tabla()->setFocus();
        else cmdProcesar->setFocus();
    }
}

void frmDeudores::mostrarTotales(const Moneda& cd, const Moneda& cd2)
{
    lblTotCD->setText(cd.formatoMoneda());
    lblTotCD2->setText(cd2.formatoMoneda());
    lblGranTotal->setText((cd + cd2).formatoMoneda());
}

// Joins the active filters into the condition for the debtors' query. With vendor 3 and "Cobranza
// Directa" chosen it gives "(Cli_Vendedor = 3) And (Cli_Negro = 0)"; with everything on "all" it
// is empty. Codes pass through an integer, and one that cannot be read becomes 0. The company is
// not included, since Deudores receives it as a separate argument.
QString frmDeudores::Condicion() const
{
    QStringList terminos;
    auto codigo = [](const ui::ComboLista* cb) { return QString::number(EnteroDeTexto(cb->Value()).value_or(0)); };
    if (!chkVendedor->isChecked()) terminos << "Cli_Vendedor = " + codigo(cboVendedor);
    if (!chkEstado->isChecked()) terminos << "Cli_estado= " + codigo(cboEstado);
    if (optAbono[1]->isChecked()) terminos << "Cli_Negro = 0";
    if (optAbono[2]->isChecked()) terminos << "Cli_negro = 1";
    if (!chkVersion->isChecked()) terminos << "Cli_Version = " + codigo(cboVersion);
    QString c;
    for (const QString& t : terminos) c += (c.isEmpty() ? "(" : " And (") + t + ")";
    return c;
}

// 0 stands for all companies, while an empty result means that no valid company is chosen; the
// caller must keep the two apart.
std::optional<int> frmDeudores::EmpresaElegida() const
{
    if (chkEmpre->isChecked()) return 0;
    return EnteroDeTexto(cboEmpresa->Value());
}

// Semicolons and slashes become commas before the addresses are cleaned, so "uno;dos/tres" is
// passed on as "uno,dos,tres". A blank text gives an empty one, which the mail run takes as a
// debtor without address.
QString frmDeudores::LimpiarCorreo(const QString& correo)
{
    if (correo.trimmed().isEmpty()) return {};
    QString c = correo;
    c.replace(u';', u',').replace(u'/', u',');
    return smtp::limpiarCasillas(c);
}

// Pads a number with zeros to six digits: "32025" becomes "032025". Empty text stays empty and
// text that is not a whole number is returned unchanged.
QString frmDeudores::FormatoVto(const QString& vto)
{
    if (vto.isEmpty()) return {};
    const std::optional<int> n = EnteroDeTexto(vto);
    if (!n) return vto;
    return QString::number(*n).rightJustified(6, u'0');
}

// Reads the debtors, counts the invoices each one owes and fills the grid in one of two ways: tied
// to the record set when all are listed, or row by row when a number of invoices was asked for.
// The data of the run is stored only at the end.
void frmDeudores::cmdProcesar_Click()
{
    if (procesando_ || enviando_) return;
    const std::optional<int> empresa = EmpresaElegida();
    if (!empresa) {
        ui::MsgBox("Elija una empresa de la lista.", ui::vbExclamation);
        return;
    }
    // A blank count is read as 0, which lists every debtor.
    if (txtCanFac->text().trimmed().isEmpty()) txtCanFac->setText("0");
    const std::optional<int> canFac = EnteroDeTexto(txtCanFac->text());
    if (!canFac) {
        ui::MsgBox(QString::fromUtf8("La cantidad de facturas no es válida."), ui::vbExclamation);
        return;
    }
    // Handling events can unload or destroy the window. yo is tested before cerrada_, because a
    // member may not be read once the object is gone.
    QPointer<frmDeudores> yo(this);
    procesando_ = true;
    bloquearSeleccion(true);
    grd1->RemoveAll();
    // The former run is forgotten before the new one starts, so a run that stops halfway or finds
    // nothing leaves nothing to print.
    filasCorrida_.reset();
    listadas_.reset();
    txtStatus->clear();
    grd1->setCaption("Cuentas Deudoras");
    botonesFilas(false);
    mostrarTotales({}, {});
    ui::DoEvents();
    if (!yo || cerrada_) return;

    const QString condicion = Condicion();
    // Kept for the mails, whose balances and movements must be those of the company listed, even
    // if the combo is changed later.
    empresaCorrida_ = *empresa;
    // Taken together with the condition, before the query, so the printed title describes the
    // selection the rows were read with.
    const QString titulo = TituloSeleccion();
    PunteroEspera();
    { clsNegocios neg; neg.AjustarCentavos(); }
    const QDate hasta = fecHasta->date();
    bd::RS rs = ventas().Deudores(condicion, hasta, empresaCorrida_);
    PunteroNormal();
    ui::DoEvents();
    if (!yo || cerrada_) return;
    // Ends the run for the controls. The row buttons are not touched here: they are enabled only
    // when the list was completed.
    auto fin = [this] {
        procesando_ = false;
        bloquearSeleccion(false);
    };
    if (!rs) {
        fin();
        ui::MsgBox(QString::fromUtf8("No hay DEUDAS para esa selección"), ui::vbExclamation);
        return;
    }
    PunteroEspera();
    std::optional<QHash<int, QList<Moneda>>> porCliente;
    bool sinFacturas = false;   // the invoices could not be read: every count is -1, as one by one
    // With exactly 100 debtors the invoices are counted by a query for each; from 101 on they are
    // read in one pass and looked up by customer.
    if (rs->RecordCount() > DEUDORES_POR_UNO) {
        porCliente = ventas().FacturasDebePorCliente(empresaCorrida_, hasta);
        if (!porCliente) {
            const bd::ErrorBD& e = ventas().conexion().error();
            PunteroNormal();
            ui::MsgBox(QString::number(e.numero) + "   " + e.descripcion, ui::vbOKOnly, " ");
            if (!yo || cerrada_) return;
            PunteroEspera();
            // The list goes on without the counts: every row shows -1 invoices, and the user has
            // already been told why.
            sinFacturas = true;
        }
    }
    Moneda cd, cd2;
    // each debtor's count and kind of subscription, then the rows: as the record set stands
    // when every debtor is listed (each cell read when it is seen), one by one when the count
    // picks some
    struct Cuenta { int facturas; QString abonado; };
    // Shared ownership, because the column formatters set below keep using the table after this
    // method returns, each time a cell is shown.
    auto cuentas = std::make_shared<QHash<int, Cuenta>>();
    cuentas->reserve(rs->RecordCount());
    std::vector<int> listadas;   // the rows the count picked
    ui::Relleno relleno(this);
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        if (!relleno.seguir() || cerrada_) { PunteroNormal(); return; }
        const int cliente = rs->campo("Cli_Cod").entero();
        const Moneda saldo = rs->campo("Saldo").moneda();
        // All ways give the number of invoices that make up the balance. A customer missing from
        // the table read in one pass gets an empty list of amounts.
        const int facturas = sinFacturas  ? -1
                             : porCliente ? clsVentas::FacturasQueCubren(porCliente->value(cliente), saldo)
                                          : ventas().CuantasFacturasDebe(cliente, empresaCorrida_, saldo, hasta);
        if (!yo || cerrada_) { PunteroNormal(); return; }
        // The count must match exactly: asking for 2 leaves out debtors with 1 or 3. The skip
        // comes before the totals, so these cover the listed debtors only.
        if (*canFac != 0 && *canFac != facturas) continue;
        const bool negro = rs->campo("Cli_Negro").booleano();
        // Prefa equal to 0 decides first, whatever Cli_Negro says; with any other value Cli_Negro
        // chooses between "CD2" and "CD1".
        const QString abonado = rs->campo("Prefa").entero() == 0 ? ABONADO_NO : negro ? "CD2" : "CD1";
        if (*canFac == 0) {
            cuentas->insert(cliente, {facturas, abonado});
        } else {
            // The row's position in the record set, kept in grid order so that printing can pick
            // the same rows again.
            listadas.push_back(rs->posicion());
            grd1->agregarFila({QString::number(cliente), rs->campo("Cli_Nombre").texto(), saldo.formatoMoneda(),
                               QString::number(facturas), abonado, rs->campo("Est_Desc").texto(),
                               rs->campo("Ver_Desc").texto(), FormatoVto(rs->campo("Vto").texto()),
                               LimpiarCorreo(rs->campo("Cli_Email").texto()), rs->campo("Cli_Empresa").texto(),
                               rs->campo("Cli_MailDeuda").booleano() ? "1" : "0", rs->campo("Cli_CondiPago").texto()});
        }
        // Debtors marked as ABONADO_NO add to the first total too, so the two totals together
        // cover every debtor listed.
        if (abonado == "CD2") cd2 += saldo;
        else cd += saldo;
    }
    if (*canFac == 0) {
        ui::ModeloGrilla* m = grd1->modelo();
        // The value received is the customer code, as these columns are tied to Cli_Cod: for code
        // 120 the cell shows the count stored under 120.
        m->columna(3).formato = [cuentas](const bd::Valor& v) { return QString::number(cuentas->value(v.entero()).facturas); };
        m->columna(4).formato = [cuentas](const bd::Valor& v) { return cuentas->value(v.entero()).abonado; };
        grd1->cargar(rs);
    }
    filasCorrida_ = rs;
    // Left empty when all debtors are listed, which cmdImprimir_Click turns into a null pointer
    // meaning the whole record set.
    listadas_.reset();
    if (*canFac != 0) listadas_ = std::move(listadas);
    tituloCorrida_ = titulo;
    grd1->setCaption(QString::number(grd1->Rows()) + " Cuentas Deudoras");
    PunteroNormal();
    mostrarTotales(cd, cd2);
    fin();
    botonesFilas(true);
}

// Returns the filters and the list to their starting state and drops the stored run. The date
// limit and the company chosen in the combo are kept.
void frmDeudores::cmdBorrar_Click()
{
    if (procesando_ || enviando_) return;
    for (QCheckBox* c : {chkVendedor, chkEstado, chkVersion}) c->setChecked(true);
    chkEmpre->setChecked(false);
    cboEmpresa->setEnabled(true);
    txtCanFac->setText("0");
    grd1->RemoveAll();
    filasCorrida_.reset();
    listadas_.reset();
    txtStatus->clear();
    grd1->setCaption("Clientes Deudores");
    optAbono[0]->setChecked(true);
    mostrarTotales({}, {});
    botonesFilas(false);
    fraMail->hide();
    // Takes back the extra height that cmdMail_Click gave the window for the mail frame.
    altoTwips(7965);
}

// The window's height as its frame measures it, the width unchanged.
void frmDeudores::altoTwips(int twips)
{
    // the minimum follows the frames shown now, not the ones shown before
    if (layout()) layout()->activate();
    QWidget* m = marco();
    // A twip is 1/1440 of an inch, so 7965 twips at 96 dots per inch are 531 pixels; the screen's
    // own density is used here.
    m->resize(m->width(), ui::Pixeles(twips, logicalDpiY()));
}

// The row buttons act on the debtor chosen in the list: with none (an empty list, no row) the
// user is told so.
bool frmDeudores::deudorElegido()
{
    if (grd1->Rows() > 0 && grd1->Row() >= 0) return true;
    ui::MsgBox("Elija un deudor de la lista.", ui::vbExclamation);
    return false;
}

void frmDeudores::cmdCli_Click()
{
    if (!deudorElegido()) return;
    MostrarConCliente("frmDCliente", "Consulta", grd1->texto("Cliente").toInt(), this);
}

void frmDeudores::cmdRenovaciones_Click()
{
    if (!deudorElegido()) return;
    MostrarConCliente("frmRenovaciones", "Deudores", grd1->texto("Cliente").toInt(), this, grd1->texto("Nombre"));
}

void frmDeudores::cmdDetalle_Click()
{
    if (!deudorElegido()) return;
    MostrarConCliente("frmDetalle", "Deudores", grd1->texto("Cliente").toInt(), this, grd1->texto("Nombre"));
}

void frmDeudores::cmdCuenta_Click()
{
    if (!deudorElegido()) return;
    ui::MostrarConTag("frmCuenta", grd1->texto("Cliente"), ui::Modo::Modeless, this);
    // The customer reaches frmCuenta as its tag, and the shared variables are then emptied, so no
    // customer chosen earlier remains in them.
    ClienteActual = 0;
    NombreCliente.clear();
}

// Puts the filters into words for the printed heading. cmdProcesar_Click stores the result with
// its run, so later changes of the filters do not alter the report.
QString frmDeudores::TituloSeleccion() const
{
    QString titulo = "C U E N T A S  D E U D O R A S\r\nFecha Hasta: " + fecHasta->text();
    titulo += chkVendedor->isChecked() ? " - Vendedor: Todos " : " - Vendedor: " + cboVendedor->Text().trimmed();
    titulo += chkEstado->isChecked() ? " - Estado: Todos " : " - Estado: " + cboEstado->Text().trimmed();
    titulo += chkVersion->isChecked() ? QString::fromUtf8(" - Versión: Todas ")
                                      : QString::fromUtf8(" - Versión: ") + cboVersion->Text().trimmed();
    titulo += optAbono[1]->isChecked() ? " - Abono: Cob. Directa "
            : optAbono[2]->isChecked() ? " - Abono: Cob. Directa 2 "
                                       : " - Abono: Todos ";
    return titulo;
}

void frmDeudores::cmdImprimir_Click()
{
    // Both conditions are needed: a run may have ended with no row matching the invoice count, or
    // there may be no finished run at all.
    if (grd1->Rows() == 0 || !filasCorrida_) {
        ui::MsgBox("No hay que imprimir en la grilla.\r\nCorre el proceso primero.. by by", ui::vbOKOnly);
        return;
    }
    // the debtors the grid lists, as the run read them, under the selection it ran with
    const bd::RS filas = VtoComoEnLaGrilla(*filasCorrida_, listadas_ ? &*listadas_ : nullptr);
    // The function given to the report returns the copy built above; by holding the shared pointer
    // it keeps those rows alive for as long as the report keeps the function.
    informedeudores::Imprimir("Cuentas Deudoras", tituloCorrida_, "CuotasDeudoras", crReporte,
                              [filas](int*, QString*) { return filas; });
}

// Builds a new record set with the chosen rows and the "Vto" text as shown on screen. It is a copy
// because the grid may be reading its cells from the original. A null list of rows means all of
// them.
bd::RS frmDeudores::VtoComoEnLaGrilla(const bd::Recordset& rs, const std::vector<int>* filas)
{
    const int vto = rs.indiceCampo("Vto");
    const int cuantas = filas ? int(filas->size()) : rs.RecordCount();
    std::vector<QVector<QVariant>> copia;
    copia.reserve(size_t(cuantas));
    for (int k = 0; k < cuantas; ++k) {
        // The list holds positions in the record set: with {4, 9} the second row copied is row 9.
        const int f = filas ? (*filas)[size_t(k)] : k;
        QVector<QVariant> v(rs.cantidadCampos());
        for (int i = 0; i < v.size(); ++i) v[i] = rs.en(f, i).variant();
        // Skipped when the record set has no such field, for which indiceCampo gives a negative
        // index.
        if (vto >= 0) v[vto] = FormatoVto(rs.en(f, vto).texto());
        copia.push_back(std::move(v));
    }
    return std::make_shared<bd::Recordset>(rs.campos(), copia);
}

// Exports the grid itself, not the stored run; an empty path means the user cancelled, and nothing
// is written or said.
void frmDeudores::cmdExcel_Click()
{
    const QString ruta = ui::GuardarArchivo("", "Cuentas Deudoras",
                                            "Libro de Microsoft Office Excel (*.xls);;Todos los archivos (*.*)");
    if (ruta.isEmpty()) return;
    if (GrillaATexto(*grd1, ruta))
        ui::MsgBox("Archivo '" + ruta + "' generado", ui::vbInformation);
    else
        ui::MsgBox(QString::fromUtf8("No se generó el archivo."), ui::vbExclamation);
}

void frmDeudores::cmdMail_Click()
{
    // Makes room below for the mail frame; cmdBorrar_Click restores the former height.
    altoTwips(9615);
    fraMail->show();
    // Each opening of the frame puts the default wait back, even over a value typed before.
    txtEspera->setText(QString::number(ESPERA_DEFECTO));
    fraMail->raise();
}

// ---- the mail text ----

frmDeudores::FilaMail frmDeudores::filaMail(int fila) const
{
    // The row is read back from the texts of the grid, by column name, so renaming a column or
    // changing a format affects the mails. The debt is parsed from its displayed form, such as "$
    // 1.234,50".
    FilaMail f;
    f.Cliente = grd1->celda(fila, "Cliente").toInt();
    f.Nombre = grd1->celda(fila, "Nombre");
    f.Deuda = montoGrilla(grd1->celda(fila, "Deuda"));
    f.Facturas = grd1->celda(fila, "Facturas").toInt();
    f.Abonado = grd1->celda(fila, "Abonado");
    f.Correo = grd1->celda(fila, "Correo");
    f.Empresa = grd1->celda(fila, "Empresa").toInt();
    f.MailDeuda = grd1->celda(fila, "MailDeuda") == "1";
    f.CondiPago = grd1->celda(fila, "CondiPago").toInt();
    return f;
}

// Gathers the account in three reads: the balance before the period, the movements inside it and
// the balance at the end. *ok becomes true only after the last one, so every early return counts
// as a failure.
void frmDeudores::LlenarCuentaDeudor(const FilaMail& f, textodeuda::Deudor* d, bool* ok, QString* error)
{
    *ok = false;
    d->Cliente = f.Cliente;
    d->Facturas = f.Facturas;
    d->Abonado = f.Abonado;
    d->Empresa = f.Empresa;
    d->Hasta = fecHasta->date();
    d->Desde = textodeuda::InicioPeriodo(reloj::hoy());
    // Asked for the day before the period starts: if Desde is 01/03, the balance is that of the
    // last day of February, and movements of 01/03 are not counted twice.
    const std::optional<Moneda> anterior = ventas().SaldoFecha(f.Cliente, d->Desde.addDays(-1), 3, empresaCorrida_, false);
    if (!anterior) {
        *error = ventas().conexion().error().descripcion;
        return;
    }
    d->SaldoAnterior = *anterior;
    grdCC->RemoveAll();
    ui::DoEvents();
    Moneda saldo = *anterior;
    // Without a record set the loop is skipped and the account has no movements, only its opening
    // and closing balances.
    if (bd::RS rs = ventas().LeoCuenta(f.Cliente, d->Desde, d->Hasta, 3, empresaCorrida_, false)) {
        ui::Relleno relleno(this);
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            if (!relleno.seguir()) return;
            textodeuda::Movimiento m;
            m.Fecha = rs->campo("FVen_Fecha").fecha();
            m.Nro = rs->campo("FVen_Nro").texto();
            m.Id = rs->campo("FVen_Id").largo();
            m.Empresa = rs->campo("FVen_Empresa").entero();
            const Moneda importe = rs->campo("FVen_Total").moneda();
            // "F" marks a voucher; any other row is treated as a receipt, whose payment date and
            // form come from Fecha2 and FPago.
            if (rs->campo("Tabla").texto() == "F") {
                // A voucher type that ClaseComprobante does not accept is left out of both the
                // rows and the running balance.
                if (!textodeuda::ClaseComprobante(rs->campo("FVen_Tipo").texto(), &m.Cpte, &m.Tipo)) continue;
                // Credit notes are shown as a positive amount under "Haber" while the signed
                // amount goes into the balance: from 1.000, a note of -200 shows 200 and leaves
                // 800.
                if (m.Cpte == "N/C") m.Haber = importe < Moneda() ? -importe : importe;
                else m.Debe = importe;
                saldo += importe.redondeoCentavos();
            } else {
                m.Cpte = "Recibo";
                m.Haber = importe;
                // Receipts carry a positive amount and are subtracted: from 800, a receipt of 300
                // leaves 500.
                saldo -= importe.redondeoCentavos();
                m.FPago = rs->campo("Fecha2").fecha();
                m.Forma = textodeuda::FormaPago(rs->campo("FPago").entero());
            }
            m.Saldo = saldo;
            d->Movimientos.push_back(m);
            auto monto = [](const Moneda& x) { return x.formatoMoneda(); };
            const bool recibo = m.Cpte == "Recibo";
            grdCC->agregarFila({m.Fecha.toString("dd/MM/yyyy"), m.Cpte, m.Tipo, m.Nro,
                                recibo || m.Cpte == "N/C" ? QString() : monto(m.Debe),
                                recibo || m.Cpte == "N/C" ? monto(m.Haber) : QString(), monto(m.Saldo),
                                QString::number(m.Id), recibo ? m.FPago.toString("dd/MM/yyyy") : QString(), m.Forma,
                                QString::number(m.Empresa)});
        }
    }
    // The closing balance is read and not taken from the running sum, so it does not depend on
    // which rows were shown. pasoMail decides with this figure whether the mail goes out.
    const std::optional<Moneda> final = ventas().SaldoFecha(f.Cliente, d->Hasta, 3, empresaCorrida_, false);
    if (!final) {
        *error = ventas().conexion().error().descripcion;
        return;
    }
    d->Saldo = *final;
    *ok = true;
}

// Gives back the text and, when asked, the closing balance it is based on; on failure neither is
// written and the caller must not send.
bool frmDeudores::ArmarMail(const FilaMail& f, QString* texto, QString* error, Moneda* saldo)
{
    textodeuda::Deudor d;
    bool ok = false;
    LlenarCuentaDeudor(f, &d, &ok, error);
    if (!ok) return false;
    *texto = textodeuda::Armar(d);
    if (saldo) *saldo = d.Saldo;
    return true;
}

bool frmDeudores::ArmarMail(int fila, QString* texto, QString* error)
{
    // A row outside the grid returns false without writing an error text.
    if (fila < 0 || fila >= grd1->Rows()) return false;
    return ArmarMail(filaMail(fila), texto, error);
}

// ---- the mail run ----

void frmDeudores::cmdEnvioMail_Click()
{
    if (enviando_ || procesando_) return;
    const QString espera = txtEspera->text().trimmed();
    // Blank counts as 0 and unreadable text as -1. So blank, 0 and 1 are replaced by the 40 second
    // default below, while -1 and 66 are refused.
    int segundos = espera.isEmpty() ? 0 : EnteroDeTexto(espera).value_or(-1);
    if (segundos < 0 || segundos > ESPERA_MAXIMA) {
        ui::MsgBox(QString::fromUtf8("El tiempo de espera debe ser de 2 a 65 segundos."), ui::vbExclamation);
        return;
    }
    if (segundos < 2) txtEspera->setText(QString::number(ESPERA_DEFECTO));
    bool okIgnoro = true;
    const QString ignoro = mskIgnoro->text().trimmed();
    // A blank limit is zero, so any debt above zero qualifies.
    ignoro_ = ignoro.isEmpty() ? Moneda() : leerMonto(ignoro, &okIgnoro);
    if (!okIgnoro) {
        ui::MsgBox(QString::fromUtf8("El saldo a ignorar no es un importe válido."), ui::vbExclamation);
        return;
    }
    // The heading is written before anything else is changed: if the log cannot be written, no
    // mail is sent and the window stays usable.
    if (!deudamail::Escribir({"----- Deuda automatica por mail: " + deudamail::Sello() + " --------------------------"})) {
        ui::MsgBox("No se pudo abrir el registro de envíos " + deudamail::Ruta() + ".\r\nNo se envió ningún mail.",
                   ui::vbExclamation);
        return;
    }
    // the run walks the rows the grid holds now, whatever happens to the grid meanwhile
    filas_.clear();
    for (int i = 0; i < grd1->Rows(); ++i) filas_.push_back(filaMail(i));
    filaMail_ = 0;
    enviados_ = rechazados_ = 0;
    detener_ = cerrarAlTerminar_ = esperando_ = archivoAvisado_ = false;
    // The test choice is fixed for the whole run, so ticking the box halfway does not mix test
    // mails with real ones. The wait, in contrast, is read again after each mail.
    prueba_ = chkPrueba->isChecked();
    enviando_ = true;
    bloquearSeleccion(true);
    botonesFilas(false);
    oSMTP = std::make_unique<OSSMTP>();
    // The lines of the mail session are gathered in estadoMail_, which feeds the monitor on screen
    // and is later written to the log with the mail's result.
    oSMTP->alMonitor(this, [this](const QString& l) {
        estadoMail_ += l;
        txtStatus->setPlainText(estadoMail_);
    });
    PunteroEspera();
    // The first step starts from the event loop, after the click has been handled; the run then
    // lives on timers and not in a loop here.
    QTimer::singleShot(0, this, [this] { pasoMail(); });
}

void frmDeudores::captionMails()
{
    grd1->setCaption(QString::number(filas_.size()) + " clientes encontrados - " + QString::number(enviados_)
                     + " mails enviados");
}

// Handles the debtor at filaMail_ and leaves by one of three ways: the next row at once, a timed
// wait after a mail was tried, or the end of the run. A path that did none of them would leave the
// run hanging with the controls disabled.
void frmDeudores::pasoMail()
{
    // a mail, its log line and note wait for the end of the workstation's transaction
    if (ui::RetenerDuranteTransaccion(this, [this] { pasoMail(); })) return;
    if (cerrada_ || !enviando_) return;
    if (detener_ || filaMail_ >= filas_.size()) {
        terminarMails();
        return;
    }
    // A copy, so the address and mark read below replace the listed ones for this mail without
    // touching the stored rows.
    FilaMail f = filas_[filaMail_];
    // the address and the dunning mark are the customer's as stored now: the run may last
    // hours after "Procesar" and another workstation may have corrected either meanwhile
    {
        bd::RS rs = ventas().conexion().consultar("SELECT Cli_Email, Cli_MailDeuda FROM Clientes WHERE Cli_Cod = ?",
                                                  {bd::pEntero("Cli_Cod", f.Cliente)});
        const QString quien = deudamail::Sello() + "  (" + QString::number(f.Cliente) + ") " + f.Nombre;
        if (!rs) {
            ++rechazados_;
            deudamail::Escribir({quien + " -- No se pudo leer el cliente; no se envió el mail: "
                                 + ventas().conexion().error().descripcion});
        } else if (rs->Eof()) {
            deudamail::Escribir({quien + " -- El cliente ya no existe; no se envió el mail"});
        }
        if (!rs || rs->Eof()) {
            captionMails();
            ++filaMail_;
            // The next step is queued and not called directly, so a long series of skipped debtors
            // does not nest calls and the window can attend to events in between.
            QTimer::singleShot(0, this, [this] { pasoMail(); });
            return;
        }
        f.Correo = LimpiarCorreo(rs->campo("Cli_Email").texto());
        f.MailDeuda = rs->campo("Cli_MailDeuda").booleano();
    }
    // All conditions must hold: an address, the dunning mark, a debt strictly above the limit, and
    // not the pair of a single invoice with payment condition 2. With a limit of 100, a debt of
    // exactly 100 gets no mail. Those skipped here are not counted as failed.
    const bool mandar = !f.Correo.trimmed().isEmpty() && f.MailDeuda && !(f.Facturas == 1 && f.CondiPago == 2)
        && f.Deuda > ignoro_;
    if (!mandar) {
        captionMails();
        ++filaMail_;
        QTimer::singleShot(0, this, [this] { pasoMail(); });
        return;
    }
    QString texto, error;
    Moneda saldo;
    if (!ArmarMail(f, &texto, &error, &saldo)) {
        // no balance, no mail: logged as failed
        ++rechazados_;
        deudamail::Escribir({deudamail::Sello() + "  (" + QString::number(f.Cliente) + ") " + f.Nombre
                             + " -- No se pudo leer el saldo; no se envió el mail: " + error});
        captionMails();
        ++filaMail_;
        QTimer::singleShot(0, this, [this] { pasoMail(); });
        return;
    }
    // the grid's debt is that of the last "Procesar": a debtor who paid since, from any
    // workstation, is decided by the balance the mail would state
    if (!(saldo > ignoro_)) {
        captionMails();
        ++filaMail_;
        QTimer::singleShot(0, this, [this] { pasoMail(); });
        return;
    }
    const QString archivo = textocuenta::ArchivoEstadoCuenta(NombreUsuario);
    // The file is written for every mail, since the flag is tested after the attempt; the flag
    // only limits the log to one notice per run. A failure here does not hold back the mail.
    if (!textocuenta::GuardarArchivo(archivo, texto) && !archivoAvisado_) {
        archivoAvisado_ = true;
        deudamail::Escribir({deudamail::Sello() + "  No se pudo escribir el archivo " + archivo});
    }
    EnviarMailDeudor(f, texto);
    if (cerrada_) return;
    captionMails();
    // The stop may have been asked for by closing the window during the send, or by
    // EnviarMailDeudor when the customer's note could not be stored.
    if (detener_) {
        terminarMails();
        return;
    }
    // a fresh full wait, counted from the end of the send
    int segundos = EnteroDeTexto(txtEspera->text()).value_or(0);
    // The box can be edited during the run, so the wait is checked again for each mail: anything
    // below 2, or unreadable, becomes 40 seconds.
    if (segundos < 2) {
        segundos = ESPERA_DEFECTO;
        txtEspera->setText(QString::number(segundos));
    }
    // Tells Form_QueryUnload that no send is in course and that it may end the run at once instead
    // of leaving it to the next step.
    esperando_ = true;
    T1->setSingleShot(true);
    T1->start(segundos * msPorSegundo);
}

// End of the wait: only now does the run move on to the next row, and the step that follows finds
// out whether any is left.
void frmDeudores::finEspera()
{
    esperando_ = false;
    lblTime->setText(reloj::horaActual().toString("HH:mm:ss"));
    ++filaMail_;
    pasoMail();
}

void frmDeudores::EnviarMailDeudor(const FilaMail& f, const QString& texto)
{
    // Emptied for each mail, so the status text logged below belongs to this one alone.
    estadoMail_.clear();
    txtStatus->clear();
    ConfiguracionSMTP::ProveedorHosting().aplicar(*oSMTP);
    // The same oSMTP object serves the whole run; lists left from an earlier use would receive
    // this debtor's statement.
    oSMTP->CC.clear();
    oSMTP->BCC.clear();
    // A single unpaid invoice is announced as an invoice notice; any other count, including -1 for
    // one that could not be read, goes as an account statement.
    oSMTP->MessageSubject = f.Facturas == 1 ? "AVISO: Factura emitida (" + QString::number(f.Cliente) + ")"
                                            : "Estado de Cuenta al " + fecHasta->date().toString("dd/MM/yyyy") + " ("
                                                  + QString::number(f.Cliente) + ")";
    oSMTP->MessageText = texto;
    oSMTP->UseSSL = true;
    // In a test run every mail goes to the reports mailbox instead of the customer, with the same
    // subject and text.
    const QString para = prueba_ ? ConfiguracionSMTP::CasillaInformes()
                                 : smtp::lista(QString(f.Correo).replace(u';', u',')).join(",");
    const QString quien = deudamail::Sello() + "  (" + QString::number(f.Cliente) + ") " + f.Nombre;
    // An address can look filled in and still yield nothing once split, so the list is tested
    // again here and the mail is counted as not sent.
    if (para.trimmed().isEmpty()) {
        ++rechazados_;
        deudamail::Escribir({quien + " -- Sin direcciones de mail válidas en '" + f.Correo + "'; no se envió el mail"});
        return;
    }
    oSMTP->SendTo = para;
    QPointer<frmDeudores> yo(this);
    oSMTP->SendEmail();
    if (!yo) return;
    // the log names the addresses that took it; a refused one has its own status line
    const QStringList tomaron = oSMTP->AceptadosDe(para);
    // One accepting address is enough: with two addresses and one refused, the mail counts as sent
    // and the log names only the one that took it.
    const bool aceptado = !tomaron.isEmpty();
    deudamail::Escribir({quien + " -- Mail a:" + (aceptado ? tomaron.join(",") : para), estadoMail_});
    if (!aceptado) {
        ++rechazados_;
        return;
    }
    ++enviados_;
    // Test mails leave no note in the customer's history, because the customer did not receive
    // them.
    if (!prueba_) {
        clsDetalle det;
        det.Cliente = f.Cliente;
        det.Fecha = reloj::ahora();
        det.UserAlta = IdUsuario;
        det.Detalle = "*** Mail automatico (Deudores) ***";
        // Created before addDetalle, so that afterwards it can tell whether the failure was
        // already shown to the user; the box below appears only if it was not.
        const marco::YaDicho dicho;
        if (!det.addDetalle()) {
            // a note whose answer was lost and could not be asked is told as not known, never as not noted
            const bool sinSaber = det.conexion().sinSaberSiSeGrabo();
            deudamail::Escribir({deudamail::Sello() + "  (" + QString::number(f.Cliente) + ") " + f.Nombre
                                 + (sinSaber ? " -- Mail enviado; se perdió la conexión con la base de datos al anotarlo y no "
                                               "se pudo saber si quedó anotado en la historia del cliente (verifíquelo allí): "
                                             : " -- Mail enviado, pero no se pudo anotar en la historia del cliente: ")
                                 + det.conexion().error().descripcion + "; envío detenido"});
            // no more mails go without their note: the run stops here, said once
            detener_ = true;
            if (!dicho())
                ui::MsgBox("El mail a " + f.Nombre
                               + (sinSaber ? " se envió, pero se perdió la conexión al anotarlo y no se pudo saber si quedó "
                                             "anotado en la historia del cliente (verifíquelo allí): se detuvo el envío."
                                           : " se envió, pero no se pudo anotar en la historia del cliente: se detuvo el envío."),
                           ui::vbExclamation);
        }
    }
}

// Ends the run whatever the reason: all rows done, a stop, or the window being closed. It writes
// the closing log line, frees the mail object and gives the controls back before any question is
// asked.
void frmDeudores::terminarMails()
{
    // its log line and its question wait for the end of the workstation's transaction
    if (ui::RetenerDuranteTransaccion(this, [this] { terminarMails(); })) return;
    // More than one path can ask for the end of the same run; only the first call finds enviando_
    // set and does the work.
    if (!enviando_) return;
    T1->stop();
    esperando_ = false;
    // Cleared before events are handled, so a step still queued returns at once instead of sending
    // another mail.
    enviando_ = false;
    PunteroNormal();
    ui::DoEvents();
    deudamail::Escribir({"----- Fin Envio: " + deudamail::Sello() + " ------------------------------------------"});
    oSMTP.reset();
    bloquearSeleccion(false);
    botonesFilas(true);
    if (cerrarAlTerminar_) {
        // The window is closed from the event loop, after this method has finished with its
        // members. As enviando_ is already false, Form_QueryUnload lets it close without asking
        // again.
        QTimer::singleShot(0, this, [this] { Unload(); });
        return;
    }
    QString pregunta = "El resultado del envio se puede ver en el archivo\r\n\r\n" + deudamail::Ruta() + "\r\n\r\n";
    // The second figure counts failed attempts only; debtors passed over for lack of address, mark
    // or sufficient debt appear in neither.
    pregunta += "Mails enviados: " + QString::number(enviados_) + "\r\nMails no enviados: " + QString::number(rechazados_)
        + "\r\n\r\n";
    pregunta += "Visualiza el archivo?";
    if (ui::MsgBox(pregunta, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton1, "PROCESO FINALIZADO !!") == ui::vbYes)
        ui::AbrirConEscritorio(deudamail::Ruta());
    fraMail->hide();
}
