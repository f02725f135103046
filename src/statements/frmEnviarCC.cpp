/*
 * Builds a mail form, fills it from the open statement window and sends it over SMTP. The base
 * class owns the widgets, the mail session, address lookup, sending and note writing; the derived
 * window decides what goes into the fields and which checks come before sending. Activation clears
 * the form, proposes the customer's addresses and loads the statement text. A click validates,
 * sends, and after acceptance stores a history note for the customer unless it is a test mail.
 * Form_Load must run before any sending, because it creates the session.
 */
#include "statements/frmEnviarCC.h"
#include "customers/clsClientes.h"
#include "customers/clsDetalle.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "shell/ConfiguracionSMTP.h"
#include "shell/globales.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <limits>

QEL_VENTANA(frmEnviarCC);

namespace {

const char* const SIN_DIRECCION = "No tengo direccion de mail";

// A control of the open statement window, or nullptr.
template <class T>
T* DeCuenta(const char* nombre)
{
    // The window is looked up anew on each call, so no pointer to it outlives its closing. The
    // result is also null when no child has both this name and type T, so callers test it.
    ui::Formulario* cuenta = ui::Instancia("frmCuenta");
    return cuenta ? cuenta->findChild<T*>(QString::fromLatin1(nombre)) : nullptr;
}

// The Hasta date of the statement window in the short-date form.
QString HastaCuenta()
{
    if (auto* f = DeCuenta<QDateEdit>("fecHasta")) return f->date().toString("dd/MM/yyyy");
    // If the control is not a QDateEdit, its text property is taken as it stands, without
    // reformatting.
    if (auto* w = DeCuenta<QWidget>("fecHasta")) return w->property("text").toString();
    return QString();
}

} // namespace

frmEnviarMail::frmEnviarMail()
{
    setSinMaximizar(true);
    fraMail = new QGroupBox(this);
    fraMail->setObjectName("fraMail");
    auto linea = [this](const char* nombre) {
        auto* t = new QLineEdit(fraMail);
        t->setObjectName(nombre);
        return t;
    };
    txtMail = linea("txtMail");
    txtCopia = linea("txtCopia");
    txtAsunto = linea("txtAsunto");
    txtAdjunto = linea("txtAdjunto");
    txtTextoMail = new QPlainTextEdit(fraMail);
    txtTextoMail->setObjectName("txtTextoMail");
    txtTextoMail->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtStatus = new QPlainTextEdit(fraMail);
    txtStatus->setObjectName("txtStatus");
    txtStatus->setReadOnly(true);
    chkPrueba = new QCheckBox("Mail de Prueba (informes)", fraMail);
    chkPrueba->setObjectName("chkPrueba");
    cmdEnvioMail = new QPushButton("Enviar", fraMail);
    cmdEnvioMail->setObjectName("cmdEnvioMail");

    auto* g = new QGridLayout(fraMail);
    int fila = 0;
    // Each call fills the next grid row, because fila is captured by reference and advanced here;
    // the order of the calls is the order on screen.
    auto rotulo = [&](const char* texto, QWidget* w, Qt::Alignment a = Qt::AlignRight | Qt::AlignVCenter) {
        auto* l = new QLabel(QString::fromUtf8(texto), fraMail);
        l->setBuddy(w);
        g->addWidget(l, fila, 0, a);
        g->addWidget(w, fila, 1, 1, 2);
        ++fila;
    };
    rotulo("Enviar a:", txtMail);
    rotulo("Con Copia:", txtCopia);
    rotulo("Asunto:", txtAsunto);
    rotulo("Adjunto:", txtAdjunto);
    rotulo("Mensaje:", txtTextoMail, Qt::AlignRight | Qt::AlignTop);
    rotulo("Monitor:", txtStatus, Qt::AlignRight | Qt::AlignTop);
    g->addWidget(chkPrueba, fila, 1);
    g->addWidget(cmdEnvioMail, fila, 2, Qt::AlignRight);
    // Rows 4 and 5 are the message and the monitor, counted from 0 in the order of the rotulo
    // calls. They share spare height 3 to 1; inserting a row above means changing these numbers.
    g->setRowStretch(4, 3);
    g->setRowStretch(5, 1);
    g->setColumnStretch(1, 1);
    auto* v = new QVBoxLayout(this);
    v->addWidget(fraMail);
    txtStatus->setMinimumHeight(90);
    txtTextoMail->setMinimumHeight(160);
    fraMail->setMinimumWidth(520);

    // The handler is pure virtual in this class; the lambda calls it at click time, when the
    // derived window is complete.
    QObject::connect(cmdEnvioMail, &QPushButton::clicked, this, [this] { cmdEnvioMail_Click(); });
}

frmEnviarMail::~frmEnviarMail() = default;

clsClientes& frmEnviarMail::clientes()
{
    if (!clientes_) clientes_ = std::make_unique<clsClientes>();
    return *clientes_;
}

clsDetalle& frmEnviarMail::detalle()
{
    if (!detalle_) detalle_ = std::make_unique<clsDetalle>();
    return *detalle_;
}

void frmEnviarMail::Form_Load()
{
    oSMTP = std::make_unique<OSSMTP>();
    oSMTP->alMonitor(this, [this](const QString& l) {
        // insertPlainText writes at the cursor, which the user may have moved by clicking in the
        // box, so it goes to the end first. No line break is added to the text received.
        txtStatus->moveCursor(QTextCursor::End);
        txtStatus->insertPlainText(l);
        txtStatus->verticalScrollBar()->setValue(txtStatus->verticalScrollBar()->maximum());
    });
}

void frmEnviarMail::PartirDirecciones(const QString& lista, QString* para, QString* copia)
{
    // For example, "uno, dos;tres" gives "uno" as recipient and " dos", with its space, as copy;
    // "tres" is dropped. value() yields an empty string when there is no second piece.
    const QStringList piezas = QString(lista).replace(',', ';').split(';');
    *para = piezas.value(0);
    *copia = piezas.value(1);
}

QString frmEnviarMail::TextoCodigoCuenta()
{
    if (auto* t = DeCuenta<QWidget>("txtCodigo")) return t->property("text").toString();
    return QString();
}

std::optional<int> frmEnviarMail::CodigoCuenta()
{
    const QString t = TextoCodigoCuenta().trimmed();
    bool ok = false;
    // Parsing in 64 bits lets 2147483648 be read and then refused by the range check before the
    // narrowing to int. "12a" fails the parse, and so does an empty box.
    const qint64 n = t.toLongLong(&ok);
    if (!ok || n <= 0 || n > std::numeric_limits<qint32>::max()) return std::nullopt;
    return static_cast<int>(n);
}

void frmEnviarMail::vaciarCampos()
{
    txtMail->clear();
    txtCopia->clear();
    txtAsunto->clear();
    txtAdjunto->clear();
    txtTextoMail->clear();
    chkPrueba->setChecked(false);
}

void frmEnviarMail::proponerDirecciones()
{
    QString lista;
    if (const auto cod = CodigoCuenta()) {
        bd::RS rs = clientes().getClientes("Cli_Cod = " + QString::number(*cod), "");
        // The addresses count only when a row came back and the object holds the requested code.
        // EmailFac wins over Email; a value of blanks only counts as missing.
        if (rs && !rs->Eof() && clientes().Cod == *cod)
            lista = !clientes().EmailFac.trimmed().isEmpty() ? clientes().EmailFac
                    : !clientes().Email.trimmed().isEmpty()  ? clientes().Email
                                                             : QString();
    }
    // The address boxes are left untouched on this path, so the caller must have cleared them
    // beforehand.
    if (lista.isEmpty()) {
        ui::MsgBox(SIN_DIRECCION, ui::vbExclamation);
        return;
    }
    QString para, copia;
    PartirDirecciones(lista, &para, &copia);
    txtMail->setText(para);
    txtCopia->setText(copia);
}

QStringList frmEnviarMail::enviar()
{
    OSSMTP& s = *oSMTP;
    // The profile goes in first so that the assignments below override whatever it sets in the
    // same fields.
    ConfiguracionSMTP::ProveedorPublico().aplicar(s);
    s.ReplyTo.clear();
    s.CC = txtCopia->text();
    s.SendTo = txtMail->text();
    // A test mail keeps subject, text and attachment but goes to the reports mailbox alone,
    // whatever the address boxes say.
    if (chkPrueba->isChecked()) {
        s.CC.clear();
        s.SendTo = ConfiguracionSMTP::CasillaInformes();
    }
    s.MessageSubject = txtAsunto->text();
    s.MessageText = txtTextoMail->toPlainText().replace("\n", "\r\n");
    // only this message's attachment: the session forgets a list once it was sent
    s.Attachments.clear();
    if (!txtAdjunto->text().trimmed().isEmpty()) s.Attachments.append(txtAdjunto->text());
    // no second click while this mail is on its way
    cmdEnvioMail->setEnabled(false);
    ui::DoEvents();
    s.UseSSL = true;
    s.SendEmail();
    cmdEnvioMail->setEnabled(true);
    // The session's fields are used, not the boxes, so a test mail is judged by the reports
    // mailbox that replaced the recipient.
    return s.AceptadosDe(s.SendTo + "," + s.CC);
}

void frmEnviarMail::anotar(int cliente, const QDateTime& fecha, const QString& texto)
{
    clsDetalle& d = detalle();
    d.Cliente = cliente;
    d.Fecha = fecha;
    d.Detalle = texto;
    d.UserAlta = IdUsuario;
    // Built before the insert; the general message is shown only if the insert fails and dicho()
    // returns false.
    const marco::YaDicho dicho;
    if (!d.addDetalle() && !dicho()) ui::MsgBox("Error actualizando DETALLE", ui::vbExclamation);
}

// ---------------------------------------------------------------------------------------------

frmEnviarCC::frmEnviarCC()
{
    setObjectName("frmEnviarCC");
    setCaption("Enviar Cuenta por mail");
    // the statement's columns line up only in a fixed-pitch font
    QFont f("Courier");
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPointSizeF(9.75);
    txtTextoMail->setFont(f);
    txtTextoMail->setLineWrapMode(QPlainTextEdit::NoWrap);
    // room for a whole statement line
    setMinimumSize(QFontMetrics(f).horizontalAdvance(QString(84, 'M')) + 150, 620);
}

void frmEnviarCC::Form_Activate()
{
    // Every activation starts the mail over, so text typed earlier is lost. Clearing must come
    // before the proposal, or a customer without an address would keep the previous one's.
    vaciarCampos();
    proponerDirecciones();
    txtAsunto->setText("Estado de Deuda al " + HastaCuenta() + " (" + TextoCodigoCuenta() + ")");
    // the text this session's statement window built, never another user's
    const QString texto = clientes().LeoCC();
    if (texto.isEmpty())
        ui::MsgBox("No se pudo recuperar el texto.\r\nDebe reintentar", ui::vbExclamation);
    else
        txtTextoMail->setPlainText(texto);
}

void frmEnviarCC::cmdEnvioMail_Click()
{
    txtStatus->clear();
    if (txtMail->text().trimmed().isEmpty()) {
        ui::MsgBox(SIN_DIRECCION, ui::vbCritical);
        txtMail->setFocus();
        return;
    }
    if (txtTextoMail->toPlainText().trimmed().isEmpty()
        && ui::MsgBox("No hay texto. Es correcto?", ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) == ui::vbNo)
        return;
    // Both values are taken before sending, since enviar() processes pending events and the form
    // or statement window could change meanwhile. A test mail needs no customer code because it
    // leaves no note.
    const bool prueba = chkPrueba->isChecked();
    const auto cliente = CodigoCuenta();
    if (!prueba && !cliente) {
        ui::MsgBox("El código de cliente de la cuenta no es válido.", ui::vbExclamation);
        return;
    }
    // enviar() joins recipient and copy with a comma, so typed semicolons become commas first:
    // "uno;dos" is sent as "uno,dos".
    txtMail->setText(txtMail->text().replace(';', ','));
    txtCopia->setText(txtCopia->text().replace(';', ','));
    // One accepted address is enough to go on to the note and the clearing, even if others were
    // refused.
    if (enviar().isEmpty()) return; // the status box tells why; the fields stay for another try
    if (!prueba) anotar(*cliente, reloj::ahora(), notas::DeudaEnviadaPor(NombreUsuario));
    vaciarCampos();
}
