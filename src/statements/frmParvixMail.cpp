/*
 * Sends one fixed notice to the customers listed in a grid, one row at a time. A search fills the
 * grid; confirmarEnvio and iniciar then check the inputs and load corrida_ with callbacks, and the
 * run calls enviarFila as each marked row's turn comes. The route flags, body text, session,
 * status text and current recipient are members because those callbacks execute after iniciar has
 * returned. A search, a change of all marks and both sends first test that no run is under way,
 * since a second start would overwrite that state.
 */
#include "statements/frmParvixMail.h"
#include "customers/clsClientes.h"
#include "platform/config.h"
#include "platform/net/smtp.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "shell/ConfiguracionSMTP.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The two strings are parallel: the character at index i of the first becomes the one at index i
// of the second, so both must keep the same length and order. "Versión" gives "Version"; a letter
// not listed, such as ñ, passes unchanged.
QString sinAcentos(QString s)
{
    const QString con = QStringLiteral("áéíóúÁÉÍÓÚ"), sin = QStringLiteral("aeiouAEIOU");
    for (int i = 0; i < con.size(); ++i) s.replace(con[i], sin[i]);
    return s;
}

} // namespace

frmParvixMail::frmParvixMail()
{
    setObjectName("frmParvixMail");
    setCaption("Parvix - Mails");
    setSinMaximizar(true);
    corrida_ = new CorridaMail(this);
    // A pause minute lasts 60000 ms unless the settings give another length.
    corrida_->msMinuto = config::entero("Mailing/MilisegundosMinuto", 60000);
    armar();
}

// Defined here, where platform/net/smtp.h is included, because the unique_ptr needs the complete
// OSSMTP type to delete it and the header only declares the class.
frmParvixMail::~frmParvixMail() = default;

void frmParvixMail::armar()
{
    auto* raiz = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;
    raiz->addLayout(arriba);
    auto* fraCuales = new QGroupBox("Cuales", this);
    auto* lc = new QHBoxLayout(fraCuales);
    auto* grupo = new QButtonGroup(fraCuales);
    const char* textos[3] = {"Todos", "Activos", "Dados de Baja"};
    for (int i = 0; i < 3; ++i) {
        optEstado[i] = new QRadioButton(textos[i], fraCuales);
        grupo->addButton(optEstado[i]);
        lc->addWidget(optEstado[i]);
    }
    // The index in optEstado is what cmdBuscar_Click tests: 0 adds no condition on the state, 1
    // asks for Cli_Estado = 1 and 2 for Cli_Estado = 2.
    optEstado[1]->setChecked(true);
    arriba->addWidget(fraCuales);
    cmdBuscar = ui::Boton(this, "cmdBuscar", "&Buscar");
    cmdDesmarcar = ui::Boton(this, "cmdDesmarcar", "Desmarcar Todos");
    arriba->addWidget(cmdBuscar);
    arriba->addWidget(cmdDesmarcar);
    arriba->addStretch();

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    // The order of these columns is the order of the cells in both agregarFila calls of
    // cmdBuscar_Click. "Mandar" holds "1" for a row to be mailed and "0" for one left out.
    grd1->definirColumnas({{"Mandar", "", 700, false, false, true}, {"Estado", "", 1200}, {"Codigo", "", 800},
                           {"Nombre", "", 2200}, {"e-mail", "", 2200}});
    // With the other four columns locked, the mark is the one thing the user can edit in a row.
    for (const char* c : {"Estado", "Codigo", "Nombre", "e-mail"}) grd1->bloquearColumna(c);
    grd1->setEditable(true);
    grd1->setCaption("Clientes");
    raiz->addWidget(grd1, 1);

    auto* fraEnviar = new QGroupBox("Enviar", this);
    auto* g = new QGridLayout(fraEnviar);
    txtVersion = new QLineEdit(fraEnviar);
    txtVersion->setObjectName("txtVersion");
    txtVersion->setMaxLength(10);
    txtEspera = new QLineEdit(fraEnviar);
    txtEspera->setObjectName("txtEspera");
    txtEspera->setValidator(ValidadorMinutos(txtEspera));
    ui::SeleccionarAlEntrar(txtEspera);
    chkPrueba = new QCheckBox("Mails de Prueba", fraEnviar);
    chkPrueba->setObjectName("chkPrueba");
    txtMiTexto = new QPlainTextEdit(fraEnviar);
    txtMiTexto->setObjectName("txtMiTexto");
    txtMiTexto->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    txtMiTexto->setFixedHeight(70);
    g->addWidget(new QLabel("Versión:", fraEnviar), 0, 0);
    g->addWidget(txtVersion, 0, 1);
    g->addWidget(new QLabel("Demora (en minutos):", fraEnviar), 0, 2);
    g->addWidget(txtEspera, 0, 3);
    g->addWidget(chkPrueba, 0, 4);
    g->addWidget(txtMiTexto, 1, 0, 1, 5);
    raiz->addWidget(fraEnviar);
    txtEstado = new QPlainTextEdit(this);
    txtEstado->setObjectName("txtEstado");
    txtEstado->setReadOnly(true);
    txtEstado->setFixedHeight(60);
    raiz->addWidget(txtEstado);

    auto* abajo = new QHBoxLayout;
    raiz->addLayout(abajo);
    cmdEnviar = ui::Boton(this, "cmdEnviar", "&Enviar por Outlook");
    cmdSMTP = ui::Boton(this, "cmdSMTP", "Enviar por SMTP");
    cmdDetener = ui::Boton(this, "cmdDetener", "Detener");
    cmdVolver = ui::Boton(this, "cmdVolver", "&Volver");
    abajo->addStretch();
    for (QPushButton* b : {cmdEnviar, cmdSMTP, cmdDetener, cmdVolver}) abajo->addWidget(b);

    connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscar_Click(); });
    connect(cmdDesmarcar, &QPushButton::clicked, this, [this] { cmdDesmarcar_Click(); });
    connect(cmdEnviar, &QPushButton::clicked, this, [this] { cmdEnviar_Click(); });
    connect(cmdSMTP, &QPushButton::clicked, this, [this] { cmdSMTP_Click(); });
    connect(cmdDetener, &QPushButton::clicked, this, [this] { cmdDetener_Click(); });
    connect(cmdVolver, &QPushButton::clicked, this, [this] { Unload(); });
    ui::OrdenarTabulacion(this);
}

// The first search is posted to the event loop instead of being called here, so it starts only
// after this method has returned.
void frmParvixMail::Form_Load()
{
    resize(ui::Pixeles(7560, logicalDpiX()), ui::Pixeles(6690, logicalDpiY()));
    txtEspera->setText("10");
    cmdDetener->setEnabled(false);
    // The list is built once at opening and again only at "&Buscar": a later activation keeps
    // the marks the user changed.
    QTimer::singleShot(0, this, [this] { cmdBuscar_Click(); });
}

bool frmParvixMail::Form_QueryUnload()
{
    // A stop takes effect at once in a pause, but otherwise waits for the current mail, so enCurso
    // is asked again after detener. If the run is still going the close is refused, and Unload is
    // called anew when the run has ended; by then enCurso is false and the window closes.
    if (corrida_->enCurso()) {
        corrida_->detener();
        if (corrida_->enCurso()) {
            corrida_->luegoDeTerminar([this] { Unload(); });
            return false;
        }
    }
    return true;
}

void frmParvixMail::cmdBuscar_Click()
{
    if (corrida_->enCurso()) return;
    grd1->RemoveAll();
    grd1->setCaption("Envio de mails");
    ui::DoEvents();
    // The state condition goes in front of this base: with "Activos" chosen the text starts
    // "Cli_Estado = 1 And Cli_Version = 2".
    QString cond = "Cli_Version = 2 And Cli_Email > ''";
    if (optEstado[1]->isChecked()) cond = "Cli_Estado = 1 And " + cond;
    else if (optEstado[2]->isChecked()) cond = "Cli_Estado = 2 And " + cond;
    clsClientes cli;
    bd::RS rs = cli.LeoClientes(cond, "Cli_Nombre", 0, 0);
    // Without a recordset the grid stays empty: not even the support row is added.
    if (!rs) {
        ui::MsgBox("No hay clientes para esta selección", ui::vbExclamation);
        return;
    }
    ui::Relleno relleno(this);
    for (; !rs->Eof(); rs->MoveNext()) {
        grd1->agregarFila({"1", rs->campo("Est_Desc").texto(), rs->campo("Cli_Cod").texto(),
                           rs->campo("Cli_Nombre").texto(), rs->campo("Cli_Email").texto()});
        // A false here abandons the fill at once: the rows added so far stay, and neither the
        // support row nor the count is written.
        if (!relleno.seguir()) return;
    }
    // the support mailbox's row is no customer found
    const int clientes = grd1->Rows();
    // Code "0" marks this row as no customer: enviarFila looks up a stored address only for codes
    // above 0. With 3 customers found the grid has 4 rows and the caption says 3.
    grd1->agregarFila({"1", "Soporte", "0", "Soporte", config::texto("SMTP/CasillaSoporte")});
    grd1->setCaption(QString::number(clientes) + " Clientes encontrados");
}

void frmParvixMail::cmdDesmarcar_Click()
{
    if (corrida_->enCurso()) return;
    // The button's own text is the only record of what the next click does, so the wording here
    // and in armar must stay identical.
    const bool desmarcar = cmdDesmarcar->text() == "Desmarcar Todos";
    for (int i = 0; i < grd1->Rows(); ++i) grd1->setCelda(i, "Mandar", desmarcar ? "0" : "1");
    cmdDesmarcar->setText(desmarcar ? "Marcar Todos" : "Desmarcar Todos");
    ui::DoEvents();
}

QString frmParvixMail::Cuerpo(const QString& textoPersonal, bool smtp)
{
    // Each route has its own line break, and n2 and n3 are built from it: n3 ends a line and
    // leaves two empty ones below.
    const QString n = smtp ? "\r\n" : "\r";
    const QString n2 = n + n, n3 = n2 + n;
    const QString instalador = "'" + config::texto("Parvix/Instalador") + "'";
    QString t = "Estimado productor/a:" + n2
        + "Le sugerimos que imprima este correo para facilitar su lectura." + n
        + "Es importante que lea y comprenda de forma completa las instrucciones "
          "que se detallan en este instructivo para poder asegurarnos el éxito en la actualización." + n3
        + "Se encuentra disponible una nueva versión del " + config::texto("Parvix/Producto") + n3;
    // A personal text of blanks alone is left out together with its line breaks, so the notice
    // shows no gap.
    if (!textoPersonal.trimmed().isEmpty()) t += textoPersonal + n3;
    t += "El proceso de Actualización se divide en 2 partes:" + n3
        + "      1) Bajar la actualización a su computador" + n
        + "      2) Instalar la actualización" + n3
        + "1) Bajar la actualización a su computador" + n2
        + "   Para bajar la actualización realice un click sobre el siguiente link" + n3
        + "   " + config::texto("Parvix/PaginaWeb") + n3
        + (smtp ? "   Haga un click en el botón 'Actualización' " : "   Haga un clic en el botón 'Actualización' ") + n
        + "   Cuando se abra la ventana de 'Descarga de Archivo' seleccione la opción" + n
        + "   'Guardar' y seleccione la carpeta 'Instalar' que esta situada dentro de" + n
        + "   la carpeta 'Parvix'." + n
        + "   En caso que exista el archivo sobrescriba el mismo." + n3
        + "2) Instalar la actualización" + n3
        + "   IMPORTANTE: Antes de instalar la actualización debe cerrar el sistema." + n3
        + "   Una vez finalizada la descarga, debe ejecutar el archivo" + n
        + "  " + instalador + "." + n
        + "   Seleccionar la opción 'REPAIR' y hacer un click en 'Next'," + n
        + "   luego en 'Install' y por último en 'FINISH' para finalizar." + n3
        + "NOTA: En caso de una instalación multiusuario debe repetir el punto 2" + n
        + "      en cada puesto de trabajo. No es necesario descargar el archivo" + n
        + "      en cada computador. Para instalar la actualización encontrará el" + n
        + "      Archivo " + instalador + " en la carpeta Parvix\\Instalar del" + n
        + "      Servidor." + n3
        + "Muchas Gracias" + n
        + "El equipo de Qel Rudodove" + n;
    // Accents are taken out of the finished text, so the personal text and the values from the
    // settings lose theirs too.
    return smtp ? sinAcentos(t) : t;
}

QString frmParvixMail::Asunto(const QString& version, const QString& codigo, bool smtp)
{
    // Version " 3.1 " and code "120" give "(3.1)", then 40 spaces, then "120": the version is
    // trimmed and the code ends the subject.
    return QString(smtp ? "[Qel] Nueva Version Disponible (" : "[Qel] Nueva Versión Disponible (") + version.trimmed()
           + ")" + QString(40, ' ') + codigo;
}

void frmParvixMail::enCorrida(bool si)
{
    // The text, wait and test controls stay enabled during a run; iniciar has already copied their
    // values, so a change there counts for the next run.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdBuscar, cmdDesmarcar, cmdEnviar, cmdSMTP, grd1})
        w->setEnabled(!si);
    cmdDetener->setEnabled(si);
}

void frmParvixMail::ajustarEspera()
{
    const QString e = txtEspera->text().trimmed();
    // An empty box or a 0 becomes "10", so a run from this window has a pause. Text that is no
    // number yields nothing, which does not equal 0; it stays in the box for iniciar to reject.
    if (e.isEmpty() || MinutosDePausa(e) == 0) txtEspera->setText("10");
}

bool frmParvixMail::confirmarEnvio()
{
    if (txtVersion->text().trimmed().isEmpty()) {
        ui::MsgBox("Falta versión", ui::vbExclamation);
        return false;
    }
    // The second button, No, is the default, so pressing Enter by reflex sends nothing.
    return ui::MsgBox("Esta seguro de enviar mails de actualización?", ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2)
           == ui::vbYes;
}

void frmParvixMail::cmdEnviar_Click()
{
    if (corrida_->enCurso()) return;
    if (!confirmarEnvio()) return;
    iniciar(false);
}

void frmParvixMail::cmdSMTP_Click()
{
    if (corrida_->enCurso()) return;
    // one click mails every listed customer: same checks as the desktop route
    if (!confirmarEnvio()) return;
    iniciar(true);
}

void frmParvixMail::iniciar(bool smtp)
{
    ajustarEspera();
    const std::optional<int> pausa = MinutosDePausa(txtEspera->text());
    // Both refusals, this one and that of the log, come before any member or control changes. The
    // pause is checked first, so a bad one leaves no opening lines in the log.
    if (!pausa) {
        ui::MsgBox(PAUSA_INVALIDA, ui::vbExclamation);
        txtEspera->setFocus();
        return;
    }
    // the SMTP route logs each mail: a run it could not tell does not start
    if (smtp && !mandomail::Empezar({"--------- Envio Inicializado ", mandomail::SelloFecha()})) return;
    smtp_ = smtp;
    prueba_ = chkPrueba->isChecked();
    cuerpo_ = Cuerpo(txtMiTexto->toPlainText(), smtp);
    const int colMandar = grd1->indiceColumna("Mandar");
    // The batch is 11 accepted mails for the SMTP button and 15 for the desktop one.
    corrida_->lote = smtp ? 11 : 15;
    corrida_->minutosPausa = *pausa;
    // The mark is read when the row's turn comes, while the column's index is looked up just once.
    corrida_->marcada = [this, colMandar](int f) { return grd1->celda(f, colMandar) == "1"; };
    corrida_->enviar = [this](int f) { return enviarFila(f); };
    // corrida_ serves every run of the window, so the callback of an earlier SMTP run must be
    // dropped or a desktop run would write to the log.
    corrida_->despues = nullptr;
    // The desktop route goes out through the SMTP session too when the settings say so.
    porSMTP_ = smtp || config::booleano("Correo/EscritorioPorSMTP");
    // porSMTP_ chooses the transport and smtp_ tells which button was pressed. A desktop run sent
    // through the session still has CR breaks, accents, batches of 15, no copy and no log lines.
    if (porSMTP_) {
        oSMTP = std::make_unique<OSSMTP>();
        // The same session text goes two ways: unchanged into estadoMail_ for the log, and trimmed
        // into the status box.
        oSMTP->alMonitor(this, [this](const QString& l) { estadoMail_ += l; txtEstado->appendPlainText(l.trimmed()); });
    }
    if (smtp) {
        // The log lines of a mail come after the pause that may follow it.
        corrida_->despues = [this](int) { mandomail::Escribir({"    Mail a:" + paraActual_, estadoMail_}); };
    }
    // The argument that tells a stopped run is ignored, so a stopped run closes with the same
    // messages and the count reached.
    corrida_->alTerminar = [this](bool) {
        const int n = corrida_->enviados();
        enCorrida(false);
        oSMTP.reset();
        if (smtp_) {
            mandomail::Escribir({"--------- Envio Finalizado ", "Mails enviados: " + QString::number(n),
                                 mandomail::SelloFecha()});
            ui::DoEvents();
            ui::MsgBox("Proceso finalizado", ui::vbInformation);
        } else {
            ui::MsgBox("Envío finalizado.\r\n\r\nSe enviaron " + QString::number(n) + " mails", ui::vbInformation);
        }
    };
    txtEstado->clear();
    enCorrida(true);
    // Comes last because the run needs its callbacks, its session and the disabled controls in
    // place.
    corrida_->iniciar(grd1->Rows());
}

CorridaMail::Resultado frmParvixMail::enviarFila(int f)
{
    // The monitor only appends to estadoMail_, so without this a mail's log entry would carry the
    // status of the ones before it.
    estadoMail_.clear();
    paraActual_.clear();
    bool esCliente = false;
    const int cliente = grd1->celda(f, "Codigo").trimmed().toInt(&esCliente);
    // a run lasts hours: the address is the customer's as stored now (the support row stands as listed)
    if (!prueba_ && esCliente && cliente > 0) {
        QString error;
        const std::optional<QString> mail = CorreoGuardado(cliente, false, &error);
        // No value means the read failed, and the row is skipped with the reason. An address that
        // was read but is empty goes into the grid and is skipped further down as missing.
        if (!mail) {
            txtEstado->appendPlainText("Fila " + QString::number(f + 1)
                                       + ": no se pudo leer su dirección de e-mail, no se envió: " + error);
            return CorridaMail::Resultado::Saltada;
        }
        grd1->setCelda(f, "e-mail", *mail);
    }
    const QStringList piezas = PiezasDireccion(grd1->celda(f, "e-mail"));
    QString para;
    // In a test run every marked row is sent to one mailbox from the settings, whichever customer
    // it lists.
    if (prueba_) para = smtp_ ? config::texto("SMTP/CasillaInformes") : config::texto("SMTP/CasillaSoporte");
    else para = piezas.first().trimmed();
    paraActual_ = para;
    if (para.isEmpty()) {
        txtEstado->appendPlainText("Fila " + QString::number(f + 1) + ": sin dirección de e-mail, no se envió");
        return CorridaMail::Resultado::Saltada;
    }
    const QString asunto = Asunto(txtVersion->text(), grd1->celda(f, "Codigo"), smtp_);
    bool ok = false;
    if (porSMTP_) {
        ConfiguracionSMTP::ProveedorPublicoNoReply().aplicar(*oSMTP);
        // One session serves the whole run: without this reset, a customer with a single address
        // would pass a copy to the second address of an earlier one.
        oSMTP->CC.clear();
        if (smtp_ && !prueba_ && piezas.size() >= 2) oSMTP->CC = piezas[1].trimmed();
        oSMTP->SendTo = para;
        oSMTP->MessageSubject = asunto;
        oSMTP->MessageText = cuerpo_;
        oSMTP->Attachments.clear();
        oSMTP->UseSSL = true;
        oSMTP->SendEmail();
        // the log names the addresses that took it; a refused one has its own status line
        const QStringList tomaron = oSMTP->AceptadosDe(oSMTP->SendTo + "," + oSMTP->CC);
        // One accepted address is enough. If the main one is refused and the copy taken, the row
        // counts as accepted and paraActual_ names just the copy; if none is taken, it keeps the
        // intended recipient.
        ok = !tomaron.isEmpty();
        if (ok) paraActual_ = tomaron.join(",");
    } else {
        ok = ui::EnviarPorEscritorio(para, asunto, cuerpo_);
        if (!ok) txtEstado->appendPlainText("El programa de correo no tomó el mail a " + para);
    }
    if (!ok) return CorridaMail::Resultado::Rechazada;
    // Unmarking a mailed row lets a new run after a stop go on with the rest. A test keeps the
    // marks, so the real run can follow with the same list.
    if (!prueba_) grd1->setCelda(f, "Mandar", "0");
    // The added 1 is this mail, which the run counts only after Aceptada is returned: with 4
    // accepted before, the caption says 5.
    grd1->setCaption(QString::number(grd1->Rows()) + " clientes encontrados - " + QString::number(corrida_->enviados() + 1)
                     + " mails enviados");
    return CorridaMail::Resultado::Aceptada;
}

QEL_VENTANA(frmParvixMail);
