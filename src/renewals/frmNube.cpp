/*
 * Edits a customer's cloud database account: server, FTP access, dates, notes and web login.
 * Form_Load empties the boxes and takes the customer from the shared ClienteActual; the first
 * Form_Activate then reads the account into the held clsNube and, if exactly one exists,
 * mostrarCuenta shows it. alta_ records the outcome and decides whether cmdGrabar_Click adds an
 * account or updates the held one. A failed read or several accounts disable saving, so that no
 * further account is added by mistake. Saving validates the boxes, looks for the login in other
 * accounts, copies the boxes to the object and then writes it.
 */
#include "renewals/frmNube.h"
#include "platform/fechas.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

QEL_VENTANA(frmNube);

frmNube::frmNube()
{
    setCaption("Base en la Nube");
    armar();
}

void frmNube::armar()
{
    // what a bold frame holds keeps the window's plain font
    QFont normal = font();
    normal.setBold(false);
    auto* raiz = new QVBoxLayout(this);
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    raiz->addWidget(Label2);

    auto* g = new QGridLayout;
    // Assigns the member and also returns the box, so a call can be nested inside addWidget or
    // clave. largo is the most characters the box takes.
    auto caja = [&](QLineEdit*& c, const char* nombre, int largo, bool seleccionar) {
        c = new QLineEdit(this);
        c->setObjectName(nombre);
        ui::LimitarCaracteres(c, largo);
        if (seleccionar) ui::SeleccionarAlEntrar(c);
        return c;
    };
    auto etiqueta = [&](const QString& t) { return new QLabel(t, this); };
    // a password shows as dots until the user asks to read it
    auto clave = [&](QLineEdit* c, QCheckBox*& mostrar, const char* nombre, QWidget* padre) {
        c->setEchoMode(QLineEdit::Password);
        mostrar = new QCheckBox("Mostrar", padre);
        mostrar->setObjectName(nombre);
        // The box is the connection's context object, so the connection ends with the box and the
        // captured pointer is not used after it.
        QObject::connect(mostrar, &QCheckBox::toggled, c,
                         [c](bool ver) { c->setEchoMode(ver ? QLineEdit::Normal : QLineEdit::Password); });
        auto* h = new QHBoxLayout;
        h->addWidget(c, 1);
        h->addWidget(mostrar);
        return h;
    };
    g->addWidget(etiqueta("Catálogo:"), 0, 0);
    g->addWidget(caja(txtCatalogo, "txtCatalogo", 50, true), 0, 1, 1, 3);
    g->addWidget(etiqueta("Servidor:"), 1, 0);
    g->addWidget(caja(txtServidor, "txtServidor", 15, true), 1, 1);
    g->addWidget(etiqueta("Contraseña ADMIN:"), 1, 2);
    g->addLayout(clave(caja(txtPWDAdmin, "txtPWDAdmin", 50, true), chkMostrarPWDAdmin, "chkMostrarPWDAdmin", this), 1, 3);
    g->addWidget(etiqueta("FTP:"), 2, 0);
    g->addWidget(caja(txtFTP, "txtFTP", 15, true), 2, 1);
    g->addWidget(etiqueta("Puerto:"), 2, 2);
    g->addWidget(caja(txtPuerto, "txtPuerto", 15, false), 2, 3);
    g->addWidget(etiqueta("FTP User:"), 3, 0);
    g->addWidget(caja(txtFTPUser, "txtFTPUser", 50, true), 3, 1);
    g->addWidget(etiqueta("FTP Pass:"), 3, 2);
    g->addLayout(clave(caja(txtFTPPass, "txtFTPPass", 50, true), chkMostrarFTPPass, "chkMostrarFTPPass", this), 3, 3);
    fecCrea = ui::CajaFecha(this, "fecCrea");
    fecInicio = ui::CajaFecha(this, "fecInicio");
    cmdPuesta = ui::Boton(this, "cmdPuesta", "Puesta en Servicio");
    g->addWidget(etiqueta("Creacion de base:"), 4, 0);
    g->addWidget(fecCrea, 4, 1);
    g->addWidget(etiqueta("Fecha de Inicio:"), 4, 2);
    auto* inicio = new QHBoxLayout;
    inicio->addWidget(fecInicio);
    inicio->addWidget(cmdPuesta);
    g->addLayout(inicio, 4, 3);
    g->addWidget(etiqueta("Observaciones:"), 5, 0, Qt::AlignTop);
    txtObs = new QPlainTextEdit(this);
    txtObs->setObjectName("txtObs");
    txtObs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control, as in the other boxes, instead of typing a tab into the
    // notes.
    txtObs->setTabChangesFocus(true);
    g->addWidget(txtObs, 5, 1, 1, 3);
    raiz->addLayout(g, 1);

    Frame1 = new QGroupBox("Usuario WEB", this);
    Frame1->setObjectName("Frame1");
    QFont negrita = Frame1->font();
    negrita.setBold(true);
    Frame1->setFont(negrita);
    auto* web = new QHBoxLayout(Frame1);
    auto* lLogin = new QLabel("Login:", Frame1);
    auto* lClave = new QLabel("Clave:", Frame1);
    lLogin->setFont(normal);
    lClave->setFont(normal);
    web->addWidget(lLogin);
    web->addWidget(caja(txtLogin, "txtLogin", 15, false));
    web->addWidget(lClave);
    web->addLayout(clave(caja(txtPass, "txtPass", 10, false), chkMostrarPass, "chkMostrarPass", Frame1));
    // These boxes were created on the window, and adding them to the frame's layout made them
    // children of the frame, whose bold font they would inherit. Their own plain font prevents
    // that.
    txtLogin->setFont(normal);
    txtPass->setFont(normal);
    chkMostrarPass->setFont(normal);
    raiz->addWidget(Frame1);

    auto* abajo = new QHBoxLayout;
    abajo->addStretch(1);
    cmdGrabar = ui::Boton(this, "cmdGrabar", "Grabar");
    cdmVolver = ui::Boton(this, "cdmVolver", "Volver");
    abajo->addWidget(cmdGrabar);
    abajo->addWidget(cdmVolver);
    raiz->addLayout(abajo);

    QObject::connect(cmdGrabar, &QPushButton::clicked, this, [this] { cmdGrabar_Click(); });
    QObject::connect(cmdPuesta, &QPushButton::clicked, this, [this] { cmdPuesta_Click(); });
    QObject::connect(cdmVolver, &QPushButton::clicked, this, [this] { cdmVolver_Click(); });
    // editingFinished comes when the box loses the focus and also on Enter.
    QObject::connect(txtServidor, &QLineEdit::editingFinished, this, [this] { txtServidor_LostFocus(); });
    setTabulacionVisible(true);
}

// Creates the account object on first use and returns the same one afterwards. The save depends on
// this: the object still holds the Id and dates that Form_Activate read.
clsNube& frmNube::nube()
{
    if (!nube_) nube_ = std::make_unique<clsNube>();
    return *nube_;
}

void frmNube::Form_Load()
{
    marco()->resize(ui::Pixeles(11565, logicalDpiX()), ui::Pixeles(7695, logicalDpiY()));
    // Copied now because ClienteActual is shared and other windows change it, while the read and
    // the save come later.
    cliente_ = ClienteActual;
    for (QLineEdit* c : {txtCatalogo, txtServidor, txtPWDAdmin, txtFTP, txtPuerto, txtFTPUser, txtFTPPass, txtLogin, txtPass})
        c->clear();
    txtObs->clear();
    const QDate hoy = reloj::hoy();
    fecCrea->setDate(hoy);
    fecInicio->setDate(hoy);
    // The start day stays locked until an account is shown and "Puesta en Servicio" is pressed.
    fecInicio->setEnabled(false);
    Label2->clear();
    cmdPuesta->setEnabled(false);
    // Taken as a new account until mostrarCuenta finds an existing one.
    alta_ = true;
}

void frmNube::Form_Activate()
{
    // only the first activation loads: a later one must not wipe what the user typed
    if (activada_) return;
    // Set before the read and its messages, so an activation that arrives when one of those
    // messages closes does not load again.
    activada_ = true;
    cmdGrabar->setText("Grabar");
    Label2->setText(".");
    clsNube& n = nube();
    bd::RS rs = n.getNube("Nube_Cliente = " + QString::number(cliente_), "");
    // A null recordset has two meanings, and UltimaFallo() tells them apart: the read failed, or
    // the customer simply has no account.
    if (!rs && n.UltimaFallo()) {
        // not knowing whether the customer has an account, a save could add a second one
        Label2->setText("No se pudo leer la cuenta");
        cmdGrabar->setEnabled(false);
        ui::MsgBox("No se pudo leer la cuenta NUBE del cliente; no se puede grabar.\r\n"
                       + n.conexion().error().descripcion,
                   ui::vbExclamation);
        return;
    }
    // No account yet: alta_ stays true and the empty boxes are saved as a new one.
    if (!rs) {
        Label2->setText("No hay registro");
        return;
    }
    // With several accounts there is no telling which one to edit, so none is shown.
    if (rs->RecordCount() > 1) {
        ui::MsgBox("Hay " + QString::number(rs->RecordCount()) + " registros NUBE para ese cliente", ui::vbCritical);
        // saving would add yet another account for the customer
        cmdGrabar->setEnabled(false);
        return;
    }
    mostrarCuenta();
}

void frmNube::mostrarCuenta()
{
    // Reads the held object directly, so nube() must have been called before, as Form_Activate
    // does.
    const clsNube& n = *nube_;
    txtCatalogo->setText(n.Catalogo);
    txtServidor->setText(n.Servidor);
    txtPWDAdmin->setText(n.PWDAdmin);
    txtFTP->setText(n.FTP);
    txtFTPUser->setText(n.FTPUser);
    txtFTPPass->setText(n.FTPPass);
    fecCrea->setDate(n.fecCrea.date());
    txtObs->setPlainText(n.Obs);
    fecInicio->setDate(n.fecInicio.date());
    txtLogin->setText(n.Login);
    txtPass->setText(n.Pass);
    txtPuerto->clear();
    // A port of 0 stands for none and shows as an empty box; cmdGrabar_Click turns the empty box
    // back into 0.
    if (n.puerto > 0) txtPuerto->setText(QString::number(n.puerto));
    // Remembers the stored login so that the save looks for duplicates only when it has changed. A
    // login of blanks counts as none.
    loginCargado_ = n.Login.trimmed().isEmpty() ? QString() : n.Login;
    cmdPuesta->setEnabled(true);
    cmdGrabar->setText("Actualizar");
    // From here a save updates this account instead of adding one.
    alta_ = false;
}

void frmNube::cmdGrabar_Click()
{
    auto vacia = [](const QLineEdit* c) { return c->text().trimmed().isEmpty(); };
    // Checked in this order, stopping at the first empty box, so the user is told of one at a
    // time. Blanks alone count as empty. The admin password, the port and the web login are not
    // required.
    const struct { QLineEdit* caja; const char* mensaje; } requeridas[] = {
        {txtCatalogo, "Debe ingresar un catalogo"},
        {txtServidor, "Debe ingresar un Servidor"},
        {txtFTP, "Debe ingresar un FTP"},
        {txtFTPUser, "Debe ingresar un Usuario de FTP"},
        {txtFTPPass, "Debe ingresar una contraseña para FTP"},
    };
    for (const auto& r : requeridas) {
        if (vacia(r.caja)) {
            ui::MsgBox(r.mensaje, ui::vbExclamation);
            return;
        }
    }
    if (vacia(txtPuerto)) txtPuerto->setText("0");
    // Parsed before anything is copied to the account, so text that is not a whole number leaves
    // the account as it was.
    const std::optional<int> puerto = EnteroDeTexto(txtPuerto->text());
    if (!puerto) {
        ui::MsgBox("El PUERTO debe ser numérico", ui::vbExclamation);
        txtPuerto->setFocus();
        return;
    }
    // The web login is optional, but one that is given needs a password.
    const bool conLogin = !vacia(txtLogin);
    if (conLogin && vacia(txtPass)) {
        ui::MsgBox("Debe ingresar una contraseña WEB", ui::vbExclamation);
        return;
    }
    clsNube& n = nube();
    // blanks around a login are no part of it: "josé " is the login "josé"
    const QString login = txtLogin->text().trimmed();
    // An unchanged login is not looked up. The comparison minds case, so "ana" changed to "Ana" is
    // looked up; the row found is the account's own, its Nube_Id equals n.Id, and the login is not
    // taken.
    if (conLogin && login != loginCargado_.trimmed()) {
        // told before anything is filled; the save looks again where no other save of a login
        // can come in between. A separate object: the held account keeps its key and fields
        clsNube otra;
        bd::RS rs = otra.getNubePorLogin(login);
        // Without an answer the login cannot be taken as free, so the save stops here.
        if (otra.UltimaFallo()) {
            ui::MsgBox("No se pudo verificar si el LOGIN está en uso; no se grabó nada", ui::vbExclamation);
            return;
        }
        // logins compare without regard to case: the account's own row is no other's
        bool tomado = false;
        // A null result without a failure means nobody has the login. When adding, a single row is
        // enough to refuse it, since the new account has no row of its own; when updating, only a
        // row with another Id counts.
        if (rs)
            for (rs->MoveFirst(); !rs->Eof() && !tomado; rs->MoveNext())
                tomado = alta_ || rs->campo("Nube_Id").entero() != n.Id;
        if (tomado) {
            ui::MsgBox("Ese LOGIN ya está en uso", ui::vbExclamation);
            return;
        }
    }
    // The boxes are copied only after the checks above have passed, so a save refused by them
    // leaves the held account untouched.
    n.Cliente = cliente_;
    n.Catalogo = txtCatalogo->text();
    n.Servidor = txtServidor->text();
    n.PWDAdmin = txtPWDAdmin->text();
    n.FTP = txtFTP->text();
    n.FTPUser = txtFTPUser->text();
    n.FTPPass = txtFTPPass->text();
    n.Obs = txtObs->toPlainText();
    n.Login = login;
    // Without a login the password is stored empty, even if one was typed.
    n.Pass = conLogin ? txtPass->text() : QString();
    // the boxes show the day only: a day left as it was keeps the hour stored with it
    auto fecha = [](const QDateEdit* f, const QDateTime& antes) {
        // With 2024-03-05 14:30 stored, a box still on 5 March gives back 14:30; moved to 6 March
        // it gives 2024-03-06 00:00. An invalid day becomes FechaNula().
        if (antes.date().isValid() && f->date() == antes.date()) return antes;
        return f->date().isValid() ? f->date().startOfDay() : FechaNula();
    };
    n.fecCrea = fecha(fecCrea, n.fecCrea);
    // For a new account the box is not copied: its day is only today's default, and cmdPuesta is
    // disabled until an account has been loaded.
    if (!alta_) n.fecInicio = fecha(fecInicio, n.fecInicio);
    n.puerto = *puerto;
    bool ok;
    // Made before the save, because dicho() is asked afterwards whether the failure has already
    // been told; the general message is shown only if it has not.
    const marco::YaDicho dicho;
    // the login is looked for again inside the save, where another workstation's save of the
    // same login is waited for: one account per login
    if (alta_) {
        // the account another workstation may have added since the window read is looked for again
        ok = n.addNube();
        // a login in use is changed and saved again; any other failure leaves only "Volver"
        cmdGrabar->setEnabled(!ok && n.LoginEnUso());
    } else {
        // Relies on the Id the object kept from the read in Form_Activate. The button stays
        // enabled after a failure, so the user can correct and try again.
        ok = n.updateNube();
    }
    if (ok) {
        ui::MsgBox("Grabado OK", ui::vbInformation);
        Unload();
    } else if (n.LoginEnUso()) {
        ui::MsgBox("Ese LOGIN ya está en uso", ui::vbExclamation);
    } else if (!dicho()) {
        ui::MsgBox("Error grabando nube", ui::vbExclamation);
    }
}

void frmNube::cmdPuesta_Click()
{
    // Proposes today and unlocks the box so the day can be changed; nothing is stored until the
    // account is saved.
    fecInicio->setDate(reloj::hoy());
    fecInicio->setEnabled(true);
}

void frmNube::txtServidor_LostFocus()
{
    // The FTP host is proposed from the server only while its box is empty, so an address already
    // typed there is kept. Both boxes have the same limit of 15 characters, so the copy fits.
    if (!txtServidor->text().trimmed().isEmpty() && txtFTP->text().trimmed().isEmpty()) txtFTP->setText(txtServidor->text());
}
