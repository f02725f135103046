/*
 * Mails customers who owe money a plain-text statement of account, running from 1 January to the
 * end of the month in which the window was loaded. A search fills grd1 with ticked customers, and
 * CorridaMail then walks those rows through the callbacks set in cmdProcesar_Click, while a double
 * click sends a single row. For one row, ProcesarCliente reads the balances, fills the hidden
 * grdCC, has ArmarTextoCuenta turn that grid into text and hands over to EnviarMail. These steps
 * pass the customer, balances and text along in members, so they must run in that order and for
 * one customer at a time. The mail log has to be opened before anything is sent, and the Envio
 * result decides whether the run goes on.
 */
#include "statements/frmCuentasPorMail.h"
#include "catalogs/clsEstado.h"
#include "customers/clsClientes.h"
#include "customers/clsDetalle.h"
#include "platform/config.h"
#include "platform/net/smtp.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "sales/clsVentas.h"
#include "shell/ConfiguracionSMTP.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include "statements/TextoCuenta.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace cuentaspormail {

// Voucher letters: invoices, debit notes and credit notes of the classes A, B, N, C and M.
QString documento(const QString& letra)
{
    // QString::contains("") is true, so without the isEmpty() tests a missing letter would pass
    // for an invoice. The search is by substring, so callers pass a single letter: "Z" gives
    // "N/C", an unknown letter an empty text.
    if (QStringLiteral("AXFKP").contains(letra) && !letra.isEmpty()) return "Factura";
    if (QStringLiteral("BYGLQ").contains(letra) && !letra.isEmpty()) return "N/D";
    if (QStringLiteral("CZHMR").contains(letra) && !letra.isEmpty()) return "N/C";
    return {};
}

// Groups the same letters by class instead of by document: "H" is a credit note in documento() and
// class N here. The empty letter is turned away first because contains() would accept it as class
// A.
QString clase(const QString& letra)
{
    if (letra.isEmpty()) return {};
    if (QStringLiteral("ABC").contains(letra)) return "A";
    if (QStringLiteral("XYZ").contains(letra)) return "B";
    if (QStringLiteral("FGH").contains(letra)) return "N";
    if (QStringLiteral("KLM").contains(letra)) return "C";
    if (QStringLiteral("PQR").contains(letra)) return "M";
    return {};
}

// Payment names for booked receipts; pending ones are named by textocuenta::FormaPendiente. A code
// without a case, such as 7, leaves the cell blank.
QString forma(int medio)
{
    switch (medio) {
    case 0: case 9: return "Efectivo";
    case 1: return "Cheque";
    case 2: return "CBU";
    case 3: return "Tarjeta";
    case 4: return "Deposito";
    case 5: return "PES (Banelco)";
    case 6: return "RapiPago GIRE";
    case 10: return "Mercadopago";
    default: return {};
    }
}

QString fecha(const QDate& d) { return d.isValid() ? d.toString("dd/MM/yyyy") : QString(); }

// Failures of one recipient; any other failure is the server's or the session's, and no
// further mail of the run would fare better.
bool fallaDelDestinatario(int numero, const QString& descripcion)
{
    // The text match is case-sensitive. EnviarMail asks this after a mail that no address took:
    // true rejects this one customer and lets the run go on, false aborts the run.
    return numero == 1003 || numero == 1004 || descripcion.contains("destinatario");
}

// Amounts in the grid as plain text (no thousands mark), read back to cents.
Moneda leerImporte(const QString& t)
{
    return Moneda::desdeCentavos(qRound64(t.trimmed().replace(',', '.').toDouble() * 100));
}

} // namespace cuentaspormail

using namespace cuentaspormail;

frmCuentasPorMail::frmCuentasPorMail()
{
    setObjectName("frmCuentasPorMail");
    setCaption("Estado de Cuenta - Envío de mails");
    setSinMaximizar(true);
    corrida_ = new CorridaMail(this);
    // Length of one waiting minute, 60000 ms unless configured otherwise. The delay per row is
    // worked out from the same value, so shortening it speeds up both.
    corrida_->msMinuto = config::entero("Mailing/MilisegundosMinuto", 60000);
    armar();
}

frmCuentasPorMail::~frmCuentasPorMail() = default;

void frmCuentasPorMail::armar()
{
    auto* raiz = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;
    raiz->addLayout(arriba);

    auto* estado = new QGridLayout;
    cboEstado = new ui::ComboLista(this);
    cboEstado->setObjectName("cboEstado");
    cboEstado->definirColumnas({"Cod", "Descripción"}, 1, 0);
    cboEstado->setMinimumWidth(160);
    chkEstado = new QCheckBox("Todos", this);
    chkEstado->setObjectName("chkEstado");
    estado->addWidget(new QLabel("Estado:", this), 0, 0);
    estado->addWidget(cboEstado, 0, 1);
    estado->addWidget(chkEstado, 0, 2);
    connect(chkEstado, &QCheckBox::toggled, this, [this](bool on) {
        cboEstado->setEnabled(!on);
        if (!on) cboEstado->setFocus();
    });
    // Builds one boxed group of radio buttons and ties it to an index member. The object names
    // hang on the title: "Orden" gives optOrden0, optOrden1, and any other title gives optAbono,
    // so a third group would repeat those names.
    auto opciones = [this](const QString& titulo, const QStringList& textos, QRadioButton** botones, int* indice) {
        auto* fra = new QGroupBox(titulo, this);
        auto* l = new QVBoxLayout(fra);
        auto* grupo = new QButtonGroup(fra);
        for (int k = 0; k < textos.size(); ++k) {
            botones[k] = new QRadioButton(textos[k], fra);
            botones[k]->setObjectName(QString("%1%2").arg(titulo == "Orden" ? "optOrden" : "optAbono").arg(k));
            grupo->addButton(botones[k]);
            l->addWidget(botones[k]);
            // toggled also fires for the button that loses the mark, hence the test on "on". The
            // pointer and k are captured by value because the enclosing lambda has returned by the
            // time a button is clicked.
            connect(botones[k], &QRadioButton::toggled, this, [indice, k](bool on) { if (on) *indice = k; });
        }
        return fra;
    };
    auto* izq = new QVBoxLayout;
    izq->addLayout(estado);
    auto* opc = new QHBoxLayout;
    opc->addWidget(opciones("Tipo Abono", {"Todos", "Cobranza CD 1", "Cobranza CD 2"}, optAbono, &indiceAbono_));
    opc->addWidget(opciones("Orden", {"Codigo", "Nombre"}, optOrden, &indiceOrden_));
    izq->addLayout(opc);
    arriba->addLayout(izq, 1);

    auto* der = new QVBoxLayout;
    cmdBuscar = ui::Boton(this, "cmdBuscar", "Buscar");
    cmdMarcar[0] = ui::Boton(this, "cmdMarcar0", "Marcar Todos");
    cmdMarcar[1] = ui::Boton(this, "cmdMarcar1", "Desmarcar Todos");
    for (QPushButton* b : {cmdBuscar, cmdMarcar[0], cmdMarcar[1]}) der->addWidget(b);
    der->addStretch();
    arriba->addLayout(der);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    // The other methods look cells up by these column names, so a renamed column must be renamed
    // there too. "Mandar" and "Negro" hold "1" or "0".
    grd1->definirColumnas({{"Mandar", "", 800, false, false, true},
                           {"Codigo", "", 800},
                           {"Nombre", "", 3000},
                           {"Mail", "", 3000},
                           {"Negro", "", 700, false, false, true}});
    // "Mandar" is the one column left unlocked, so making the grid editable lets the user change
    // the ticks and not the customer's data.
    for (const char* c : {"Codigo", "Nombre", "Mail", "Negro"}) grd1->bloquearColumna(c);
    grd1->setEditable(true);
    grd1->setCaption("Clientes");
    raiz->addWidget(grd1, 1);

    // Working storage for the customer being processed: LlenarGrillaCuenta writes it and
    // ArmarTextoCuenta reads it back by column name.
    grdCC = new ui::Grilla(this);
    grdCC->setObjectName("grdCC");
    grdCC->definirColumnas({{"Fecha"}, {"Cpte.", "Comprobante"}, {"Tipo"}, {"Nro."}, {"Debe"}, {"Haber"}, {"Saldo"},
                            {"Id"}, {"FPago"}, {"Forma"}, {"Empresa"}});
    grdCC->setCaption("Cuenta Corriente");
    lblSaldoIni = new QLabel(this);
    lblSaldoIni->setObjectName("lblSaldoIni");
    lblSaldoFin = new QLabel(this);
    lblSaldoFin->setObjectName("lblSaldoFin");
    // These widgets belong to the window but to no layout; unless hidden, they would appear on top
    // of the others when the window is shown.
    for (QWidget* w : std::initializer_list<QWidget*>{grdCC, lblSaldoIni, lblSaldoFin}) w->hide();

    auto* fraMail = new QGroupBox("Envío de mails", this);
    auto* gm = new QGridLayout(fraMail);
    cmdProcesar = ui::Boton(this, "cmdProcesar", "Procesar");
    cmdDetener = ui::Boton(this, "cmdDetener", "Detener");
    chkPrueba = new QCheckBox("Prueba de Mails", fraMail);
    chkPrueba->setObjectName("chkPrueba");
    txtEspera = new QLineEdit(fraMail);
    txtEspera->setObjectName("txtEspera");
    // whole minutes read as the other mailing windows read them: "1.000" a thousand, a
    // fraction refused when the run starts, never rewritten on leaving the box
    txtEspera->setValidator(ValidadorMinutos(txtEspera));
    txtEspera->setMaximumWidth(50);
    ui::SeleccionarAlEntrar(txtEspera);
    txtStatus = new QPlainTextEdit(fraMail);
    txtStatus->setObjectName("txtStatus");
    txtStatus->setReadOnly(true);
    txtStatus->setMaximumHeight(90);
    gm->addWidget(cmdProcesar, 0, 0);
    gm->addWidget(cmdDetener, 0, 1);
    gm->addWidget(chkPrueba, 0, 2);
    gm->addWidget(new QLabel("Tiempo de espera (en min.):", fraMail), 0, 3);
    gm->addWidget(txtEspera, 0, 4);
    gm->addWidget(new QLabel("Status", fraMail), 1, 0, Qt::AlignTop);
    gm->addWidget(txtStatus, 1, 1, 1, 4);
    gm->addWidget(new QLabel("Log: " + mandomail::Ruta(), fraMail), 2, 1, 1, 4);
    raiz->addWidget(fraMail);

    auto* abajo = new QHBoxLayout;
    cmdVolver = ui::Boton(this, "cmdVolver", "Volver");
    abajo->addStretch();
    abajo->addWidget(cmdVolver);
    raiz->addLayout(abajo);

    connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscar_Click(); });
    connect(cmdMarcar[0], &QPushButton::clicked, this, [this] { cmdMarcar_Click(0); });
    connect(cmdMarcar[1], &QPushButton::clicked, this, [this] { cmdMarcar_Click(1); });
    connect(cmdProcesar, &QPushButton::clicked, this, [this] { cmdProcesar_Click(); });
    connect(cmdDetener, &QPushButton::clicked, this, [this] { cmdDetener_Click(); });
    connect(cmdVolver, &QPushButton::clicked, this, [this] { Unload(); });
    grd1->alDobleClick([this] { grd1_DblClick(); });
    ui::OrdenarTabulacion(this);
}

void frmCuentasPorMail::Form_Load()
{
    oSMTP = std::make_unique<OSSMTP>();
    // The session's lines go both to the status box and to estadoMail_, which EnviarMail writes to
    // the log after the mail.
    oSMTP->alMonitor(this, [this](const QString& l) {
        estadoMail_ += l;
        txtStatus->insertPlainText(l);
    });
    // Keeps the last error for EnviarMail, which clears it before sending and reads it once
    // SendEmail() has returned.
    connect(oSMTP.get(), &OSSMTP::ErrorSMTP, this, [this](int n, const QString& d) {
        ultimoError_ = n;
        ultimoErrorTexto_ = d;
    });
    const QDate hoy = reloj::hoy();
    desde_ = QDate(hoy.year(), 1, 1);
    // The first of the month plus one month minus one day is its last day: on 15/02/2024 this goes
    // through 01/03/2024 to 29/02/2024. Both dates are set at load and stay the same while the
    // window is open.
    hasta_ = QDate(hoy.year(), hoy.month(), 1).addMonths(1).addDays(-1);
    resize(ui::Pixeles(9165, logicalDpiX()), ui::Pixeles(7845, logicalDpiY()));
    CargarEstados();
    optOrden[0]->setChecked(true);
    optAbono[2]->setChecked(true);
    indiceOrden_ = 0;
    indiceAbono_ = 2;
    txtEspera->setText("10");
    // Nothing can be sent or marked until a search has brought rows.
    for (QPushButton* b : {cmdProcesar, cmdMarcar[0], cmdMarcar[1], cmdDetener}) b->setEnabled(false);
}

bool frmCuentasPorMail::Form_QueryUnload()
{
    // Closing during a run stops it first, so the log gets its end line.
    if (corrida_->enCurso()) {
        // If the run cannot end at once, this close is refused and Unload() is called again when
        // the run has finished.
        corrida_->detener();
        if (corrida_->enCurso()) {
            corrida_->luegoDeTerminar([this] { Unload(); });
            return false;
        }
    }
    return true;
}

// Each item is the code and the description joined by the separator the combo splits on. When
// there are no states the combo stays empty and nothing is preselected.
void frmCuentasPorMail::CargarEstados()
{
    cboEstado->RemoveAll();
    clsEstado est;
    bd::RS rs = est.getEstado("", "Est_Id");
    if (!rs || rs->Eof()) return;
    for (; !rs->Eof(); rs->MoveNext())
        cboEstado->AddItem(rs->campo("Est_Id").texto() + SeparadorCampos + rs->campo("Est_Desc").texto());
    cboEstado->setValue(QString::number(est.GetPrimerEstado()));
}

QString frmCuentasPorMail::Condicion() const
{
    QString cond;
    if (indiceAbono_ == 1 || indiceAbono_ == 2) cond = QString("(Cli_Negro = %1)").arg(indiceAbono_ == 1 ? 0 : 1);
    if (!chkEstado->isChecked()) {
        // the code comes from the combo; only a whole number reaches the text
        bool ok = false;
        const int estado = cboEstado->Value().trimmed().toInt(&ok);
        if (!ok) return QString();
        const QString f = "(Cli_Estado = " + QString::number(estado) + ")";
        cond += cond.isEmpty() ? f : " AND " + f;
    }
    return cond.isEmpty() ? QString("Cli_Email > ''") : cond + " AND Cli_Email > ''";
}

void frmCuentasPorMail::cmdBuscar_Click()
{
    // the list a run is walking stays as it is
    if (corrida_->enCurso()) return;
    grd1->RemoveAll();
    for (QPushButton* b : {cmdProcesar, cmdMarcar[0], cmdMarcar[1]}) b->setEnabled(false);
    // The count of mails sent starts over with a search, not with a run, so a second run over the
    // same list adds to it.
    contador_ = 0;
    const QString cond = Condicion();
    PunteroEspera();
    clsClientes cli;
    // An empty condition skips the query and ends in the same message as a search that found
    // nobody.
    bd::RS rs = cond.isEmpty() ? nullptr : cli.getClientes(cond, indiceOrden_ == 1 ? "Cli_Nombre" : "Cli_Cod");
    PunteroNormal();
    if (!rs || rs->Eof()) {
        ui::MsgBox("No hay clientes para esa condición", ui::vbExclamation);
        return;
    }
    ui::Relleno relleno(this);
    for (; !rs->Eof(); rs->MoveNext()) {
        grd1->agregarFila({"1", rs->campo("Cli_Cod").texto(), rs->campo("Cli_Nombre").texto(),
                           rs->campo("Cli_Email").texto(), rs->campo("Cli_Negro").booleano() ? "1" : "0"});
        // When the fill is told to stop, the partial list stays with its buttons disabled, so no
        // run can start from it.
        if (!relleno.seguir()) return;
    }
    grd1->setCaption(QString::number(grd1->Rows()) + " clientes encontrados");
    cmdProcesar->setEnabled(true);
    cmdMarcar[1]->setEnabled(true);
}

// Index 0 ticks and 1 unticks; 1 - indice is the opposite button, the one that still has something
// to do afterwards.
void frmCuentasPorMail::cmdMarcar_Click(int indice)
{
    const QString marca = indice == 0 ? "1" : "0";
    const int n = grd1->Rows();
    const int col = grd1->indiceColumna("Mandar");
    ui::Relleno relleno(this);
    // Rows() is read again on each turn, so that a list that shrinks during the loop is not
    // written past its end.
    for (int i = 0; i < n && i < grd1->Rows(); ++i) {
        grd1->setCelda(i, col, marca);
        if (!relleno.seguir()) return;
    }
    cmdMarcar[indice]->setEnabled(false);
    cmdMarcar[1 - indice]->setEnabled(true);
}

void frmCuentasPorMail::enCorrida(bool si)
{
    cmdBuscar->setEnabled(!si);
    cmdProcesar->setEnabled(!si);
    cmdDetener->setEnabled(si);
}

void frmCuentasPorMail::contar(bool enviado)
{
    // the caption counts the mails a server took, not the customers walked
    if (enviado) ++contador_;
    grd1->setCaption(QString::number(grd1->Rows()) + " clientes encontrados - " + QString::number(contador_)
                     + " mails enviados");
}

void frmCuentasPorMail::cmdProcesar_Click()
{
    if (corrida_->enCurso() || grd1->Rows() == 0) return;
    abortada_ = false;
    const QString texto = txtEspera->text().trimmed();
    // An empty or zero pause becomes 10. Text that cannot be read gives no value, which does not
    // compare equal to 0, so it is left in the box for the message below.
    if (texto.isEmpty() || MinutosDePausa(texto) == 0) txtEspera->setText("10");
    const std::optional<int> espera = MinutosDePausa(txtEspera->text());
    if (!espera) {
        ui::MsgBox(PAUSA_INVALIDA, ui::vbExclamation);
        txtEspera->setFocus();
        return;
    }
    // a run whose mails the log cannot tell is not started, as the debtors' run does
    if (!mandomail::Empezar({"----- Deuda por mail: " + mandomail::SelloFecha()})) return;
    corrida_->lote = 15;
    corrida_->minutosPausa = *espera;
    // Fifty sixtieths of the configured minute: 60000 gives 50000 ms per row. The product is taken
    // in 64 bits because a large configured minute would overflow an int.
    corrida_->msPorFila = int(qint64(corrida_->msMinuto) * 50 / 60);
    // Looks at the grid at the moment of the call, so a row unticked after its mail was accepted
    // no longer counts as marked.
    corrida_->marcada = [this](int f) { return f < grd1->Rows() && grd1->celda(f, "Mandar") == "1"; };
    corrida_->enviar = [this](int f) {
        grd1->setRow(f);
        const Envio e = ProcesarCliente(f);
        contar(e == Envio::Aceptado || e == Envio::SinNota);
        // Translates the outcome for CorridaMail. SinNota stops the run but still counts as
        // accepted, since the mail did go out; no debt and no address are skips, not rejections.
        switch (e) {
        case Envio::Aceptado: return CorridaMail::Resultado::Aceptada;
        case Envio::SinNota:
            // no more mails go without their note
            abortada_ = true;
            corrida_->detener();
            return CorridaMail::Resultado::Aceptada;
        case Envio::Rechazado: return CorridaMail::Resultado::Rechazada;
        case Envio::Abortar:
            abortada_ = true;
            corrida_->detener();
            return CorridaMail::Resultado::Rechazada;
        case Envio::SinDeuda:
        case Envio::SinDireccion: break;
        }
        return CorridaMail::Resultado::Saltada;
    };
    corrida_->despues = nullptr;
    // The end line is written whatever the flag passed in says. A run stopped by hand leaves
    // abortada_ false and still gets the closing message; an aborted one does not, as its error
    // was already told.
    corrida_->alTerminar = [this](bool) {
        mandomail::Escribir({"----- Fin Envio: " + mandomail::SelloFecha()});
        enCorrida(false);
        if (!abortada_) ui::MsgBox("Proceso finalizado", ui::vbInformation);
    };
    // Set before iniciar(), so that if the run ended within that call, the enCorrida(false) of
    // alTerminar would have the last word.
    enCorrida(true);
    corrida_->iniciar(grd1->Rows());
}

void frmCuentasPorMail::cmdDetener_Click() { corrida_->detener(); }

void frmCuentasPorMail::grd1_DblClick()
{
    // a run in progress sends its own mails
    if (corrida_->enCurso() || grd1->Rows() == 0 || grd1->Row() < 0) return;
    // a single mail is logged as a run's are: without its log it does not go
    if (!mandomail::Empezar({})) return;
    // Sends the row whether or not it is ticked. The result is not needed: EnviarMail itself tells
    // of a failure, and the caption's count belongs to the runs.
    ProcesarCliente(grd1->Row());
}

frmCuentasPorMail::Envio frmCuentasPorMail::ProcesarCliente(int fila)
{
    bool ok = false;
    cliente_ = grd1->celda(fila, "Codigo").trimmed().toInt(&ok);
    // A code that is not a number is skipped like a customer without debt, so one bad row does not
    // end the run. The message counts rows from 1.
    if (!ok) {
        txtStatus->appendPlainText("Fila " + QString::number(fila + 1) + ": el código de cliente no es válido");
        return Envio::SinDeuda;
    }
    nombre_ = grd1->celda(fila, "Nombre");
    // Chooses the wording in ArmarTextoCuenta and nothing else; the balances and movements below
    // are read without it.
    tipoCuenta_ = grd1->celda(fila, "Negro") == "1" ? 2 : 1;
    clsVentas ven;
    // The opening balance is the one at the close of the day before desde_, 31 December, so
    // movements of 1 January are not counted twice. It must be known before the grid is filled,
    // because the running balance starts from it. SaldoFecha and LeoCuenta get the same 3, 0,
    // false, to keep balances and rows on the same footing.
    saldoIni_ = ven.SaldoFecha(cliente_, desde_.addDays(-1), 3, 0, false).value_or(Moneda()).redondeoCentavos();
    lblSaldoIni->setText(saldoIni_.formato());
    LlenarGrillaCuenta();
    saldoFin_ = ven.SaldoFecha(cliente_, hasta_, 3, 0, false).value_or(Moneda()).redondeoCentavos();
    lblSaldoFin->setText(saldoFin_.formato());
    // Strictly greater than zero: a customer who is even or in credit gets no mail.
    if (!(Moneda() < saldoFin_)) return Envio::SinDeuda;
    ArmarTextoCuenta();
    return EnviarMail(fila);
}

void frmCuentasPorMail::LlenarGrillaCuenta()
{
    Moneda saldo = saldoIni_;
    grdCC->RemoveAll();
    ui::DoEvents();
    grdCC->setCaption("Cuenta Corriente");
    clsVentas ven;
    bd::RS rs = ven.LeoCuenta(cliente_, desde_, hasta_, 3, 0, false);
    if (!rs) return;
    for (; !rs->Eof(); rs->MoveNext()) {
        const Moneda total = rs->campo("FVen_Total").moneda().redondeoCentavos();
        const QString id = rs->campo("FVen_Id").texto();
        const QString empresa = rs->campo("FVen_Empresa").texto();
        const QString dia = fecha(rs->campo("FVen_Fecha").fecha());
        const QString nro = rs->campo("FVen_Nro").texto();
        // "F" rows are vouchers and add to the balance; the others are receipts and subtract. A
        // credit note's total is negative, so adding it lowers the balance, and it is shown with
        // its sign turned under Haber. From 100, an invoice of 50, a credit note of -20 and a
        // receipt of 30 give 150, 130 and 100.
        if (rs->campo("Tabla").texto().trimmed().toUpper() == "F") {
            const QString letra = rs->campo("FVen_Tipo").texto().trimmed().toUpper().left(1);
            const QString cpte = documento(letra);
            saldo += total;
            const bool credito = cpte == "N/C";
            // The amounts are written without the thousands mark because leerImporte reads them
            // back from these cells.
            grdCC->agregarFila({dia, cpte, clase(letra), nro, credito ? QString() : total.formato(2, false),
                                credito ? (-total).formato(2, false) : QString(), saldo.formato(2, false), id, "", "",
                                empresa});
        } else {
            saldo -= total;
            // a pending receipt holds an instrument kind and, until it is paid, a placeholder date
            const bool pendiente = rs->campo("Tabla").texto().trimmed().toUpper() == "Q";
            const QDate pago = rs->campo("Fecha2").fecha();
            const int medio = rs->campo("FPago").entero();
            grdCC->agregarFila({dia, "Recibo", "", nro, "", total.formato(2, false), saldo.formato(2, false), id,
                                pendiente ? textocuenta::FechaPagoPendiente(pago) : fecha(pago),
                                pendiente ? textocuenta::FormaPendiente(medio) : forma(medio), empresa});
        }
    }
}

void frmCuentasPorMail::ArmarTextoCuenta()
{
    using namespace textocuenta;
    QString t;
    if (tipoCuenta_ == 1) t += Aviso();
    t += "El estado de su cuenta, según nuestros registros, es el siguiente: " + CRLF + CRLF;
    t += Encabezado(desde_, saldoIni_);
    // The lines come from the grid, not from a second query, so they are the rows whose running
    // balance was worked out.
    for (int i = 0; i < grdCC->Rows(); ++i) {
        MovimientoCuenta m;
        m.Fecha = grdCC->celda(i, "Fecha");
        m.Cpte = grdCC->celda(i, "Cpte.");
        m.Tipo = grdCC->celda(i, "Tipo");
        m.Nro = grdCC->celda(i, "Nro.");
        m.Debe = leerImporte(grdCC->celda(i, "Debe"));
        m.Haber = leerImporte(grdCC->celda(i, "Haber"));
        m.Saldo = leerImporte(grdCC->celda(i, "Saldo"));
        m.FPago = grdCC->celda(i, "FPago");
        m.Forma = grdCC->celda(i, "Forma");
        t += Linea(m);
    }
    t += Cierre(hasta_, saldoFin_);
    // the official account's customers pay as their invoices say: no payment block here
    if (tipoCuenta_ == 2) t += BloqueNegroDeuda(cliente_);
    t += Firma();
    textoCuenta_ = t;
    // The mail takes its text from textoCuenta_ and not from this file, so a failed write does not
    // hold it back.
    const QString archivo = ArchivoEstadoCuenta(NombreUsuario);
    if (!GuardarArchivo(archivo, t)) txtStatus->appendPlainText("No se pudo escribir el archivo " + archivo);
}

frmCuentasPorMail::Envio frmCuentasPorMail::EnviarMail(int fila)
{
    txtStatus->clear();
    // Leftovers of the previous mail would otherwise enter this customer's log entry and decide
    // how this failure is classed.
    estadoMail_.clear();
    ultimoError_ = 0;
    ultimoErrorTexto_.clear();
    ConfiguracionSMTP::ProveedorHosting().aplicar(*oSMTP);
    // oSMTP is shared by the whole run, and CC is filled below only when there is a second
    // address. Without clearing it, the previous customer's copy address would receive this
    // statement.
    oSMTP->CC.clear();
    oSMTP->BCC.clear();
    QString para;
    if (chkPrueba->isChecked()) {
        para = ConfiguracionSMTP::CasillaInformes();
    } else {
        // the address as stored now, not as listed at "Buscar": a run lasts hours
        QString error;
        const std::optional<QString> mail = CorreoGuardado(cliente_, false, &error);
        const QString quien = "    Cliente: (" + QString::number(cliente_) + ") " + nombre_ + ": ";
        // No value means the address could not be read, which is a rejection; an address that was
        // read but is blank is a skip, handled further down.
        if (!mail) {
            const QString linea = quien + "no se pudo leer su dirección de e-mail, no se envió: " + error;
            txtStatus->appendPlainText(linea.trimmed());
            mandomail::Escribir({linea});
            return Envio::Rechazado;
        }
        grd1->setCelda(fila, "Mail", *mail);
        if (PiezasDireccion(*mail).first().trimmed().isEmpty()) {
            const QString linea = quien + "sin dirección de e-mail, no se envió";
            txtStatus->appendPlainText(linea.trimmed());
            mandomail::Escribir({linea});
            return Envio::SinDireccion;
        }
        const QStringList piezas = PiezasDireccion(*mail);
        para = piezas.first();
        // The second address of the field goes as a copy; any further ones are not used.
        if (piezas.size() >= 2) oSMTP->CC = piezas[1].trimmed();
    }
    oSMTP->SendTo = para;
    oSMTP->MessageSubject = "Estado de Cuenta al " + hasta_.toString("dd/MM/yyyy");
    oSMTP->MessageText = textoCuenta_;
    oSMTP->Attachments.clear();
    // Set after aplicar(), so it holds whatever the provider's configuration says.
    oSMTP->UseSSL = true;
    oSMTP->SendEmail();
    const QString status = oSMTP->Status();
    // the mail went to the customer's addresses that took it, and the log names those; the
    // status lines name each refused address
    const QStringList tomados = oSMTP->AceptadosDe(oSMTP->SendTo + "," + oSMTP->CC);
    // One accepted address is enough to count the mail as sent. When none took it, the log names
    // the address that was tried.
    const QString destino = tomados.isEmpty() ? para : tomados.join(", ");
    mandomail::Escribir({"    Cliente: (" + QString::number(cliente_) + ") " + nombre_ + ": " + destino, estadoMail_});
    if (!tomados.isEmpty()) {
        // only a mail the server took is unticked and noted, so that a rerun skips it
        grd1->setCelda(fila, "Mandar", "0");
        clsDetalle det;
        det.Cliente = cliente_;
        det.Fecha = reloj::ahora();
        det.UserAlta = IdUsuario;
        det.Detalle = notas::DeudaAutomatica();
        // Created before addDetalle(), so that dicho() can tell whether that call already showed
        // the user an error and a second box is left out.
        const marco::YaDicho dicho;
        if (!det.addDetalle()) {
            // a rerun would mail the customer again unseen: the run stops at the first note it
            // cannot write, and says so once
            const QString linea = "    Cliente: (" + QString::number(cliente_) + ") " + nombre_
                + ": mail enviado, pero no se pudo anotar en la historia del cliente; proceso detenido";
            txtStatus->appendPlainText(linea.trimmed());
            mandomail::Escribir({linea});
            if (!dicho())
                ui::MsgBox("El mail a " + nombre_ + " se envió, pero no se pudo anotar en la historia del cliente.\r\n\r\n"
                               "Proceso abortado",
                           ui::vbCritical, "ERROR !!");
            return Envio::SinNota;
        }
        return Envio::Aceptado;
    }
    // Reached only when no address took the mail, so the row keeps its tick. A recipient's failure
    // lets the run continue without a box; anything else is shown and aborts it.
    if (fallaDelDestinatario(ultimoError_, ultimoErrorTexto_)) return Envio::Rechazado;
    ui::MsgBox(status + "\r\n\r\nProceso abortado", ui::vbCritical, "ERROR !!");
    return Envio::Abortar;
}

QEL_VENTANA(frmCuentasPorMail);
