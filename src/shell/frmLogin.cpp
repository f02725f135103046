#include "shell/frmLogin.h"
#include "shell/ServidorExterno.h"
#include "platform/reloj.h"
#include "platform/ui/formulario.h"
#include "agenda/clsVisitas.h"
#include "platform/config.h"
#include "platform/db/migraciones.h"
#include "platform/db/pool.h"
#include "platform/net/codificacion.h"
#include "platform/rutas.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "shell/ArchivoKRD.h"
#include "shell/EncuestaVisitas.h"
#include "shell/RegistroErrores.h"
#include "shell/Todo.h"
#include "shell/clsUsuario.h"
#include "shell/globales.h"
#include "shell/mdiMenu.h"
#include "shell/sesion.h"
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

QEL_VENTANA(frmLogin);

frmLogin::frmLogin()
{
    setCaption(config::TituloAplicacion());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel("Nombre de Usuario:", this), 0, 0);
    cboUsuario = new ui::ComboLista(this);
    cboUsuario->setObjectName("cboUsuario");
    cboUsuario->definirColumnas({"Cod.", "Usuario", "Pwd", "Tipo"}, 1, 0);
    g->addWidget(cboUsuario, 0, 1);
    g->addWidget(new QLabel("Contraseña:", this), 1, 0);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName("txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    ui::LimitarCaracteres(txtPassword, 10);
    ui::SeleccionarAlEntrar(txtPassword);
    g->addWidget(txtPassword, 1, 1);
    v->addLayout(g);
    v->addWidget(new QLabel("Escriba su contraseña de ingreso al sistema", this));
    auto* b = new QHBoxLayout;
    cmdAceptar = new QPushButton("&Aceptar", this);
    cmdAceptar->setObjectName("cmdAceptar");
    cmdAceptar->setDefault(true);
    cmdAceptar->setAutoDefault(true);
    cmdCancelar = new QPushButton("&Cancelar", this);
    cmdCancelar->setObjectName("cmdCancelar");
    b->addStretch();
    b->addWidget(cmdAceptar);
    b->addWidget(cmdCancelar);
    v->addLayout(b);
    frmMail = new QGroupBox("Mail", this);
    frmMail->setObjectName("frmMail");
    auto* fm = new QVBoxLayout(frmMail);
    lblEnvi = new QLabel("Enviando", frmMail);
    lblEnvi->setObjectName("lblEnvi");
    fm->addWidget(lblEnvi);
    frmMail->hide();
    v->addWidget(frmMail);
    fraMail = new QGroupBox(this);
    fraMail->setObjectName("fraMail");
    auto* fr = new QVBoxLayout(fraMail);
    auto* lblmail = new QLabel("Iniciando sesión de MS Mail...", fraMail);
    lblmail->setObjectName("lblmail");
    fr->addWidget(lblmail);
    fraMail->hide();
    v->addWidget(fraMail);
    lblSinBase = new QLabel;
    lblSinBase->setObjectName("lblSinBase");
    lblSinBase->setWordWrap(true);
    lblSinBase->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // the reason may hold what the server's administrator must run: it can be copied
    lblSinBase->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // a reason taller than the screen scrolls inside the window instead of pushing the buttons
    // out of sight
    sclSinBase_ = new QScrollArea(this);
    sclSinBase_->setObjectName("sclSinBase");
    sclSinBase_->setFrameShape(QFrame::NoFrame);
    sclSinBase_->setWidgetResizable(true);
    sclSinBase_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sclSinBase_->setWidget(lblSinBase);
    lblSinBase->hide();
    sclSinBase_->hide();
    v->addWidget(sclSinBase_);
    auto* sb = new QHBoxLayout;
    cmdReintentar = new QPushButton("&Reintentar", this);
    cmdReintentar->setObjectName("cmdReintentar");
    cmdReintentar->hide();
    cmdConfiguracion = new QPushButton("C&onfiguración", this);
    cmdConfiguracion->setObjectName("cmdConfiguracion");
    cmdConfiguracion->hide();
    sb->addStretch();
    sb->addWidget(cmdReintentar);
    sb->addWidget(cmdConfiguracion);
    v->addLayout(sb);
    txtStatus = new QPlainTextEdit(this);
    txtStatus->setObjectName("txtStatus");
    txtStatus->hide();
    v->addWidget(txtStatus);

    // opens centred on the screen, wide enough for its whole title: the title bar's bold text
    // besides the icon and the two buttons
    adjustSize();
    QFont titulo = font();
    titulo.setBold(true);
    const int ancho = QFontMetrics(titulo).horizontalAdvance(windowTitle()) + 140;
    if (width() < ancho) resize(ancho, height());
    if (QScreen* pantalla = QGuiApplication::primaryScreen())
        move(pantalla->availableGeometry().center() - rect().center());

    QObject::connect(cboUsuario, &QComboBox::currentIndexChanged, this, [this](int) { cboUsuario_Click(); });
    QObject::connect(cmdAceptar, &QPushButton::clicked, this, [this] { cmdAceptar_Click(); });
    QObject::connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
    QObject::connect(cmdReintentar, &QPushButton::clicked, this, [this] { cmdReintentar_Click(); });
    QObject::connect(cmdConfiguracion, &QPushButton::clicked, this, [this] { cmdConfiguracion_Click(); });
    ui::AlPulsarEnter(txtPassword, [this] { cmdAceptar_Click(); });
}

frmLogin::~frmLogin() = default;

clsUsuario& frmLogin::usuarios()
{
    if (!usuario_) usuario_ = std::make_unique<clsUsuario>();
    return *usuario_;
}

clsVisitas& frmLogin::visitas()
{
    if (!visitas_) visitas_ = std::make_unique<clsVisitas>();
    return *visitas_;
}

namespace {
const QString TEXTO_SIN_LUGAR =
    "El servidor de la base de datos no admite más conexiones en este momento.\n"
    "Cierre el programa en los equipos que no lo estén usando, o pida al administrador del servidor que amplíe "
    "su límite de conexiones, y luego pulse Reintentar.";
} // namespace

void frmLogin::CajaError(int numero, const QString& descripcion, const QString& procedimiento)
{
    ui::MsgBox("Error: " + QString::number(numero) + "\nDesc.: (" + descripcion + ") \nProc.: Formulario - frmLogin - Sub - "
                   + procedimiento + " ",
               ui::vbCritical, "Ruv Izivu");
}

void frmLogin::abrirConfiguracion() { ui::Mostrar("frmConfiguracion", ui::Modo::Modal, this); }

void frmLogin::Form_Unload() { descargado_ = true; }

bool frmLogin::terminado() const { return descargado_ || ui::ProgramaTerminado(); }

void frmLogin::Form_Load()
{
    IdUsuario = 0;
    SeparadorDecimal = LeerConfigRegional(14);
    SeparadorMiles = LeerConfigRegional(15);
    QString msg;
    CambiarCR(msg);
    // An unreachable server or a short settings file: the error box, the message, and the
    // settings window; the rest of the load does not run, and the window then says why it
    // cannot list the users and offers to try again (a server that never answers costs one
    // wait, not one per window).
    auto falla = [this](int numero, const QString& descripcion) {
        sinConexion_ = true;
        CajaError(numero, descripcion, "Form_Load");
        ui::MsgBox("No se puede establecer una comunicacion con la Base de Datos", ui::vbCritical);
        abrirConfiguracion();
        mostrarSinBase(descripcion);
    };
    QStringList l;
    if (ExisteArchivo(krd::Ruta())) {
        QString err;
        if (!krd::Leer(&l, &err)) { falla(62, err); return; }
    } else {
        abrirConfiguracion();
        // saved there: the program ends, nothing more is shown
        if (terminado()) return;
        l = QStringList{"", "", "", "", ""};
    }
    ProveedorBD = l[0];
    UsuarioBD = l[1];
    ClaveBD = l[2];
    ServidorBD = l[3];
    CatalogoBD = l[4];
    CadenaConexion = krd::CadenaDesdeLineas(l);
    if (ServidorBD.trimmed().isEmpty()) {
        abrirConfiguracion();
        if (terminado()) return;
    }

    // the cloud database: its server and password are settings; without them it stays off
    CadenaConexionNube = CadenaNube();
    if (!CadenaConexionNube.isEmpty()) CrearDSN("QelNube", config::texto("Nube/Servidor"), "QelNube");

    int numero = 0;
    QString motivo;
    if (!abrirBase(&numero, &motivo)) {
        if (!sinLugar_ && !sinEsquema_) { falla(numero, motivo); return; }
        // the server answers and nothing in the settings is wrong: one box says what to do
        // (the server's administrator, for a database the program cannot build on), and the
        // window waits for another try holding no connection, so that the database can be
        // dropped and made again meanwhile
        sinConexion_ = true;
        soltarConexiones();
        if (sinLugar_) ui::MsgBox(TEXTO_SIN_LUGAR, ui::vbExclamation);
        else ui::MsgBox(motivo, ui::vbCritical);
        mostrarSinBase(motivo);
        return;
    }
    prepararSesion();
}

bool frmLogin::abrirBase(int* numero, QString* motivo)
{
    // without a server the connection would reach some other database (a new SQLite file
    // in whatever folder the program runs from, or a local PostgreSQL server)
    if (ServidorBD.trimmed().isEmpty()) {
        *numero = bd::ERR_CONEXION;
        *motivo = krd::EsSQLite(ProveedorBD)
                      ? "El archivo de configuración no indica la carpeta de la base de datos (\"Servidor\")"
                      : "El archivo de configuración no indica el servidor de la base de datos (\"Servidor\")";
        return false;
    }
    sinLugar_ = false;
    sinEsquema_ = false;
    auto noAbre = [&](const bd::Conexion& c) {
        *numero = c.error().numero;
        *motivo = c.error().descripcion;
        sinLugar_ = c.error().sinLugar;
        return false;
    };
    // the session's first connection, kept in the pool for the data objects that follow
    bd::Prestada prueba(CadenaConexion);
    if (!prueba->abierta()) return noAbre(*prueba);
    // and the second one that a transaction takes while the first stays shared: a server that
    // admits one but not two connections would refuse every window's objects later. It is
    // only a check: closed at once, so that the workstation rests on one connection.
    if (prueba->motor() == bd::Motor::PostgreSQL) {
        bd::Prestada segunda(CadenaConexion);
        if (!segunda->abierta()) return noAbre(*segunda);
        segunda->cerrar();
    }
    // a new or older database is brought to the program's schema
    QString err;
    if (!bd::aplicarMigraciones(*prueba, &err)) {
        *numero = prueba->error().numero ? prueba->error().numero : bd::ERR_GENERAL;
        *motivo = err;
        // reached, but refused (rights, locale, another program's tables): not a matter of
        // the connection settings; a connection lost on the way is
        sinEsquema_ = prueba->abierta();
        return false;
    }
    // the session's first voucher finds the server's descriptions of its tables loaded
    sesion::Calentar(*prueba);
    return true;
}

// A workstation the server has no room for keeps none of its places while it waits at the login.
void frmLogin::soltarConexiones() { bd::pool::vaciar(); }

void frmLogin::prepararSesion()
{
    SeparadorCampos = "\t";
    Horas = QStringList(21, QString());
    for (int i = 1; i <= 17; ++i) {
        int minutos = 9 * 60 + (i - 1) * 30;
        Horas[i] = QString("%1:%2").arg(minutos / 60, 2, 10, QChar('0')).arg(minutos % 60, 2, 10, QChar('0'));
    }
    txtStatus->clear();
    txtStatus->hide();
}

// The user list cannot be filled: the window says so, with the server, the catalog and the
// driver's reason, and leaves only the ways on (try again, the settings, Cancelar).
void frmLogin::mostrarSinBase(const QString& motivo)
{
    if (terminado()) return;
    lblSinBase->setText(QString(sinEsquema_ ? "La Base de Datos no está lista para este sistema."
                                            : "No se pudo conectar con la Base de Datos.")
                        + "\nServidor: " + ServidorBD + "\nCatálogo: " + CatalogoBD + "\nMotivo: " + motivo);
    if (lblSinBase->isHidden()) tamanoNormal_ = size();
    lblSinBase->show();
    sclSinBase_->show();
    cmdReintentar->show();
    cmdConfiguracion->show();
    cboUsuario->setEnabled(false);
    txtPassword->setEnabled(false);
    cmdAceptar->setEnabled(false);
    cmdReintentar->setDefault(true);
    cmdReintentar->setFocus();
    ajustarTamano();
}

void frmLogin::ajustarTamano()
{
    // move() places the frame, the title bar included: sizes and places are all taken by the
    // frame, so that the window keeps its centre however often it grows and shrinks
    // the sizes the controls take once shown
    ensurePolished();
    QRect antes = frameGeometry();
    QSize bordes = antes.size() - size();
    // not shown yet: the desktop has not framed it, and a frame of a common title bar is kept
    // aside (the window sizes itself again once shown)
    if (!isVisible()) {
        bordes = QSize(16, 2 * fontMetrics().lineSpacing() + 16);
        antes = QRect(geometry().topLeft(), size() + bordes);
    }
    const QRect pantalla = screen() ? screen()->availableGeometry() : QRect();
    if (lblSinBase->isHidden()) {
        if (!tamanoNormal_.isValid()) return;
        layout()->activate();
        resize(tamanoNormal_);
        tamanoNormal_ = QSize();
    } else {
        // wide enough for a line of the server's text or of a command to run, within the screen
        int ancho = qMax(tamanoNormal_.width(), fontMetrics().averageCharWidth() * 80);
        if (pantalla.isValid()) ancho = qMin(ancho, pantalla.width() - bordes.width());
        // the whole reason at the width it gets; what the screen has no room for scrolls
        const QMargins m = layout()->contentsMargins();
        const int texto = lblSinBase->heightForWidth(ancho - m.left() - m.right());
        sclSinBase_->setFixedHeight(texto);
        int alto = layout()->totalSizeHint().height();
        if (pantalla.isValid() && alto + bordes.height() > pantalla.height()) {
            const int visible = texto - (alto + bordes.height() - pantalla.height());
            sclSinBase_->setFixedHeight(qMax(visible, 3 * fontMetrics().lineSpacing()));
            alto = layout()->totalSizeHint().height();
        }
        layout()->activate();
        resize(ancho, qMax(alto, tamanoNormal_.height()));
    }
    const QSize marco = size() + bordes;
    int x = antes.x() + (antes.width() - marco.width()) / 2;
    int y = antes.y() + (antes.height() - marco.height()) / 2;
    // wholly inside the screen, the title bar first
    if (pantalla.isValid()) {
        x = qMax(pantalla.left(), qMin(x, pantalla.left() + pantalla.width() - marco.width()));
        y = qMax(pantalla.top(), qMin(y, pantalla.top() + pantalla.height() - marco.height()));
    }
    move(x, y);
}

void frmLogin::showEvent(QShowEvent* e)
{
    ui::Formulario::showEvent(e);
    // the reason was fitted before the window had its frame: fitted again with the real one
    if (!lblSinBase->isHidden())
        QTimer::singleShot(0, this, [this] {
            if (!lblSinBase->isHidden() && isVisible()) ajustarTamano();
        });
}

void frmLogin::cmdReintentar_Click()
{
    int numero = 0;
    QString motivo;
    if (!abrirBase(&numero, &motivo)) {
        if (sinLugar_ || sinEsquema_) soltarConexiones();
        mostrarSinBase(motivo);
        return;
    }
    sinConexion_ = false;
    // the list and the password come back before the focused Reintentar goes: the focus must
    // not fall on Cancelar, where the next Enter or Space would end the program
    cmdReintentar->setDefault(false);
    cmdAceptar->setDefault(true);
    cboUsuario->setEnabled(true);
    txtPassword->setEnabled(true);
    cmdAceptar->setEnabled(true);
    cboUsuario->setFocus();
    lblSinBase->hide();
    sclSinBase_->hide();
    cmdReintentar->hide();
    cmdConfiguracion->hide();
    ajustarTamano();
    prepararSesion();
    // the proposed user leaves only the password to type
    Form_Activate();
}

// The login's own way to the settings: it needs no user nor rights, so a workstation whose
// database moved is never locked out.
void frmLogin::cmdConfiguracion_Click() { abrirConfiguracion(); }

void frmLogin::Form_Activate()
{
    if (enLogin_) return;
    // the program is ending, or the database could not be reached at load
    if (terminado() || sinConexion_) return;
    if (!Cargado) CargoUsuarios();
    if (terminado()) return;
    ui::DoEvents();
    ui::DoEvents();
    QString archivo = rutas::Mapear("d:\\KRDUsuario.txt");
    if (!ExisteArchivo(archivo)) return;
    // an exchanged file: Windows-1252
    bool leido = false;
    QStringList lineas = codif::leerLineas(archivo, &leido);
    if (!leido) return;
    QString linea1 = lineas.value(0);
    QString linea2 = lineas.value(1);
    // leading number of line 1, 0 when there is none
    QString digitos;
    for (QChar c : linea1.trimmed()) { if (!c.isDigit()) break; digitos += c; }
    int codigo = digitos.toInt();
    bool hallado = false;
    if (cboUsuario->Rows() > 0) {
        cboUsuario->setCurrentIndex(0);
        for (int i = 0; i < cboUsuario->Rows(); ++i) {
            ui::DoEvents();
            if (cboUsuario->columna(i, 0).toInt() == codigo) {
                if (!linea1.trimmed().isEmpty()) {
                    cboUsuario->setCurrentIndex(i);
                    hallado = true;
                }
                break;
            }
            if (i + 1 < cboUsuario->Rows()) cboUsuario->setCurrentIndex(i + 1);
        }
    }
    // a code that names no user chooses nobody (the scan must not leave the last user chosen)
    if (!hallado) {
        cboUsuario->setCurrentIndex(-1);
        IdUsuario = 0;
    }
    txtPassword->setText(linea2);
    cboUsuario_Click();
    Seteo_Variables();
    cmdAceptar_Click();
}

void frmLogin::CargoUsuarios()
{
    Cargado = false;
    cboUsuario->ocultarColumna(2);
    cboUsuario->ocultarColumna(3);
    cboUsuario->RemoveAll();
    bd::RS rs = usuarios().getUsuarios("User_Activo = 1", "");
    bool primeros = false;
    if (!rs) {
        // no active user yet: the users window, so that a first one can be created
        ui::Mostrar("frmUsuarios", ui::Modo::Modal, nullptr);
        rs = usuarios().getUsuarios("User_Activo = 1", "");
        if (!rs) return;
        primeros = true;
    }
    QSignalBlocker bloqueo(cboUsuario);
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        // the password never travels to the list
        cboUsuario->AddItem(rs->campo("User_Id").texto() + SeparadorCampos + rs->campo("User_Nombre").texto() + SeparadorCampos
                            + SeparadorCampos + rs->campo("User_Tipo").texto());
    }
    // the built-in entry only exists when its password is set
    if (!config::texto("Seguridad/ClaveMaestra").isEmpty())
        cboUsuario->AddItem("0" + SeparadorCampos + "MasterQel" + SeparadorCampos + SeparadorCampos + "0");
    // the workstation's last user, or the only one, is proposed: the password is what is left;
    // right after the first users were created, the first of them (the administrator)
    int propuesto = -1;
    const int ultimo = config::estado("Ingreso/UltimoUsuario").toInt();
    int usuariosReales = 0;
    int primero = -1;
    for (int i = 0; i < cboUsuario->count(); ++i) {
        const int id = cboUsuario->columna(i, 0).toInt();
        if (id == 0) continue;
        ++usuariosReales;
        if (id == ultimo) propuesto = i;
        if (primero < 0 || id < cboUsuario->columna(primero, 0).toInt()) primero = i;
    }
    if (propuesto < 0 && (usuariosReales == 1 || primeros)) propuesto = primero;
    cboUsuario->setCurrentIndex(propuesto);
    Cargado = true;
    bloqueo.unblock();
    if (propuesto >= 0) {
        cboUsuario_Click();
        txtPassword->setFocus();
    }
}

void frmLogin::cboUsuario_Click()
{
    if (cboUsuario->currentIndex() < 0) return;
    IdUsuario = cboUsuario->columna(0).toInt();
    NombreUsuario = cboUsuario->columna(1);
    TipoSeleccionado = cboUsuario->columna(3).toInt();
}

void frmLogin::cmdAceptar_Click()
{
    if (enLogin_) return;
    if (IdUsuario == 0) {
        // a new database left without users (Volver in the users window): the users window
        // again, and a word when there is still nobody to choose
        if (!sinConexion_ && cboUsuario->Rows() == 0) {
            CargoUsuarios();
            if (terminado()) return;
            if (cboUsuario->Rows() == 0) {
                ui::MsgBox("Todavía no hay ningún usuario. Pulse Aceptar para agregar el primero, o Cancelar para salir.",
                           ui::vbInformation);
                return;
            }
            if (IdUsuario != 0) return; // the first user is proposed: the password is what is left
        }
        cboUsuario->setFocus();
        return;
    }
    auto noCoincide = [this] {
        ui::MsgBox("La contraseña no coincide - Intentelo nuevamente", ui::vbExclamation);
        txtPassword->setFocus();
    };
    if (NombreUsuario.trimmed().toUpper() == "MASTERQEL") {
        // the master entry's password is a setting; left empty, that name cannot log in
        QString maestra = config::texto("Seguridad/ClaveMaestra");
        if (maestra.isEmpty() || txtPassword->text().trimmed() != maestra) { noCoincide(); return; }
    }
    bool anticuada = false;
    bool leida = true;
    if (!usuarios().ValidarClave(IdUsuario, txtPassword->text(), &anticuada, &leida)) {
        // a read that failed was told as such: it says nothing of the password
        if (leida) noCoincide();
        else txtPassword->setFocus();
        return;
    }
    // a hash of an older, weaker count is made again now that the password is known; when
    // that fails the old one still works and the next login tries again
    if (anticuada) usuarios().RenovarClave(IdUsuario, txtPassword->text());
    Seteo_Variables();
    usuarios().getUsuarios("User_Id = " + QString::number(IdUsuario), "");
    enLogin_ = true;
    cmdAceptar->setEnabled(false);
    cboUsuario->setEnabled(false);
    bool seguir = !usuarios().Recep || EncuestaVisitas();
    enLogin_ = false;
    cmdAceptar->setEnabled(true);
    cboUsuario->setEnabled(true);
    if (!seguir) return;
    // proposed at this workstation's next login
    if (IdUsuario > 0) config::guardarEstado("Ingreso/UltimoUsuario", IdUsuario);
    hide();
    // the main window's objects take the connections these give back
    usuario_.reset();
    visitas_.reset();
    mdiMenu::Abrir();
}

void frmLogin::cmdCancelar_Click()
{
    Unload();
    ui::TerminarPrograma();
}

void frmLogin::Seteo_Variables()
{
    switch (TipoSeleccionado) {
    case 0: NombreTipoUsuario = "Master"; break;
    case 1: NombreTipoUsuario = "Administrador"; break;
    case 3: NombreTipoUsuario = "Visita"; break;
    default: NombreTipoUsuario = "Operador"; break;
    }
    UsuarioReportes = config::texto("Reportes/Usuario", "qel");
    ClaveReportes = config::texto("Reportes/Clave");
    RutaReportes = rutas::RutaPrograma() + "/Report/";
}

bool frmLogin::EncuestaVisitas()
{
    QDate hasta = reloj::hoy().addDays(-1);
    QDate desde = hasta.addDays(-7);
    bd::RS rs = visitas().EnviarVisitas(desde, hasta);
    if (!rs) return true;
    ui::DoEvents();
    frmMail->show();
    ui::DoEvents();
    int contador = 0;
    QStringList sinEnviar;   // the visits whose customer's address took no survey
    QStringList quedaronMarcadas;   // of those, the ones whose mark could not be taken back
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const int visita = rs->campo("Vis_Id").entero();
        // an hour code outside the table is one bad row: it is skipped and logged, and the
        // login goes on (it would otherwise stop every login of reception for a week)
        const bd::Valor vHora = rs->campo("Vis_Hora");
        const QString textoHora = vHora.texto().trimmed();
        bool okHora = textoHora.isEmpty();
        const int hora = textoHora.isEmpty() ? 0 : textoHora.toInt(&okHora);
        if (!vHora.esNulo() && (!okHora || hora < 0 || hora > 20)) {
            registro::Error("frmLogin - EncuestaVisitas",
                            "Visita " + QString::number(visita) + ": código de hora '" + textoHora + "' fuera de la tabla; no se envía la encuesta");
            continue;
        }
        // marked before it goes, and only when no other login took it meanwhile: a mail is
        // never sent twice; a mark that cannot be written sends nothing and is logged. A mark
        // whose answer is lost is asked on the visit: marked, the mail goes.
        int marcadas = 0;
        bd::Conexion& cn = visitas().conexion();
        const QList<bd::Parametro> clave{bd::pEntero("Vis_Id", visita)};
        QString falla;
        {
            bd::Transaccion t(cn);
            if (!t.ok() || !cn.ejecutar("UPDATE Visitas SET Vis_Envio = 1 WHERE Vis_Id = ? AND Vis_Envio = 0", clave, &marcadas)
                || !t.confirmar([&] {
                       return bd::filaGrabada("SELECT COUNT(*) FROM Visitas WHERE Vis_Id = ? AND Vis_Envio = 1", clave);
                   }))
                falla = cn.sinSaberSiSeGrabo() ? marco::porQueFallo(cn).replace('\n', ' ') + " No se envía la encuesta."
                                               : "no se pudo marcar la encuesta (" + cn.error().descripcion + "); no se envía";
        }
        if (!falla.isEmpty()) {
            registro::Error("frmLogin - EncuestaVisitas", "Visita " + QString::number(visita) + ": " + falla);
            continue;
        }
        if (marcadas == 0) continue;
        QString texto = encuesta::TextoEncuesta(rs->campo("Vis_Fecha").fecha(), Horas.value(hora));
        txtStatus->clear();
        const encuesta::Envio envio = encuesta::EnviarEncuesta(rs->campo("cli_email").texto().replace(';', ','), texto, txtStatus);
        if (envio.estado.left(5) == "Error") {
            // not sent: the mark goes back, so the next login sends it
            const bool desmarcada =
                visitas().conexion().ejecutar("UPDATE Visitas SET Vis_Envio = 0 WHERE Vis_Id = ?", {bd::pEntero("Vis_Id", visita)});
            if (!desmarcada)
                registro::Error("frmLogin - EncuestaVisitas", "Visita " + QString::number(visita)
                                                                  + ": la encuesta no salió y quedó marcada como enviada ("
                                                                  + visitas().conexion().error().descripcion + ")");
            if (envio.porDestinatario) {
                // one customer's mailbox, not the server: the other visits still go and the user
                // gets in; this one waits for the customer's address to be mended
                (desmarcada ? sinEnviar : quedaronMarcadas)
                    << "Cliente " + rs->campo("Vis_Cliente").texto() + " - " + rs->campo("cli_nombre").texto().trimmed() + ": "
                           + envio.estado.section(": ", 1, -1);
                continue;
            }
            ui::MsgBox(envio.estado + "\n\nProceso abortado", ui::vbCritical, "ERROR !!");
            return false;
        }
        ++contador;
        static const char* const giro[] = {"Enviando /", "Enviando -", "Enviando \\", "Enviando !"};
        lblEnvi->setText(giro[contador % 4]);
        ui::DoEvents();
    }
    frmMail->hide();
    ui::DoEvents();
    if (!sinEnviar.isEmpty())
        ui::MsgBox(QString(sinEnviar.size() == 1
                               ? "No se envió la encuesta de esta visita: el mail del cliente no la tomó. Queda sin marcar"
                               : "No se envió la encuesta de estas visitas: el mail del cliente no la tomó. Quedan sin marcar")
                       + " y se intentará otra vez en el próximo ingreso (corrija el mail del cliente):\n\n"
                       + sinEnviar.join("\n"),
                   ui::vbExclamation);
    // the next login will not try these again: said so, not promised
    if (!quedaronMarcadas.isEmpty())
        ui::MsgBox(QString(quedaronMarcadas.size() == 1 ? "No se envió la encuesta de esta visita y quedó marcada como enviada"
                                                        : "No se envió la encuesta de estas visitas y quedaron marcadas como enviadas")
                       + " (no se pudo quitar la marca): no se intentará otra vez.\n\n" + quedaronMarcadas.join("\n"),
                   ui::vbExclamation);
    return true;
}
