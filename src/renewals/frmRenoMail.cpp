/*
 * Answers renewal requests that customers leave as text files on an FTP server. A pass lists the
 * server, downloads to renoBAJADOS, processes each file there and sends the replies waiting in
 * renoSUBIR; the run without FTP does only the processing. For each request it finds the customer,
 * works out the debt, writes a reply and records the outcome in the database under an identity
 * taken from the file, so a run that was cut short can be repeated without a second answer.
 * Handled files are copied to RenoIN and RenoOUT before they are deleted. The buttons and the
 * timer share enCurso_, which keeps passes from nesting.
 */
#include "renewals/frmRenoMail.h"
#include "customers/clsDetalle.h"
#include "platform/config.h"
#include "platform/db/versionesquema.h"
#include "platform/net/codificacion.h"
#include "platform/rutas.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "platform/ui/temporizador.h"
#include "renewals/RelojReno.h"
#include "renewals/TextosReno.h"
#include "renewals/GrabaDeuda.h"
#include "renewals/clsDeuda.h"
#include "renewals/clsRenovaciones.h"
#include "sales/clsVentas.h"
#include "shell/Todo.h"
#include "shell/clsDriveUNC.h"
#include "shell/clsFtp.h"
#include "shell/globales.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

QEL_VENTANA(frmRenoMail);

namespace frmrenomail_ {

// A reply carries this suffix until its record is stored. SubirRespuestas skips such names, and
// ResponderSolicitud or terminar takes the suffix off.
const QString PARCIAL = QStringLiteral(".parcial");

QLabel* etiqueta(QWidget* padre, const char* nombre, const QString& texto = QString())
{
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    return l;
}

// Copies a file over any earlier copy of that name; true when the copy is there.
bool copiarReemplazando(const QString& de, const QString& a)
{
    // QFile::copy refuses to overwrite an existing file, so the earlier copy has to go first.
    if (QFile::exists(a)) QFile::remove(a);
    return QFile::copy(de, a) && QFile::exists(a);
}

// An empty file and one that cannot be opened both give an empty array; only ok tells them apart.
QByteArray leerTodo(const QString& ruta, bool* ok)
{
    QFile f(ruta);
    *ok = f.open(QIODevice::ReadOnly);
    return *ok ? f.readAll() : QByteArray();
}

// Pads with zeros on the left: 57 becomes 0057, while 12345 stays whole.
QString cuatroCifras(int cod) { return QStringLiteral("%1").arg(cod, 4, 10, QChar('0')); }

} // namespace frmrenomail_

// The period, the stamp's age, the run label and the reply's record all take their time from here,
// so they follow the same clock.
QDateTime frmRenoMail::ahora() const { return relojreno::ahora(); }

frmRenoMail::frmRenoMail()
{
    setCaption("Renovaciones por Mail");
    armar();
}

// Defaulted here, where clsFtp, clsDeuda and the other classes created with make_unique are
// complete types, as deleting them requires.
frmRenoMail::~frmRenoMail() = default;

// Runs from the constructor because Form_Load and the counters use these widgets without checking
// for null.
void frmRenoMail::armar()
{
    auto* raiz = new QHBoxLayout(this);
    auto* izq = new QVBoxLayout;
    raiz->addLayout(izq, 0);

    auto* ftp = new QGroupBox("FTP", this);
    auto* g = new QGridLayout(ftp);
    cmdFTP = ui::Boton(ftp, "cmdFTP", "Buscar FTP");
    cmdSinFTP = ui::Boton(ftp, "cmdSinFTP", "Sin FTP");
    g->addWidget(cmdFTP, 0, 0);
    g->addWidget(cmdSinFTP, 0, 1);
    cmdHabilitar = ui::Boton(ftp, "cmdHabilitar", "Habilitar Modo Automático");
    cmdDesHabilitar = ui::Boton(ftp, "cmdDesHabilitar", "Deshabilitar Modo Automático");
    g->addWidget(cmdHabilitar, 1, 0);
    g->addWidget(cmdDesHabilitar, 1, 1);
    g->addWidget(new QLabel("Modo Automático:", ftp), 2, 0);
    lblEstado = frmrenomail_::etiqueta(ftp, "lblEstado");
    g->addWidget(lblEstado, 2, 1);
    // Each caption is paired with the address of the member that will hold its label, so the loop
    // both creates the label and fills the member.
    const QList<std::pair<const char*, QLabel**>> contadores{{"Archivos en el FTP:", &lblFTPCuantos}, {"Archivos Bajados:", &lblFTPBajados},
                                                              {"Archivos Procesados:", &lblFTPProcesados}, {"Archivos Subidos:", &lblFTPSubidos}};
    // Must keep the same order as contadores: the loop uses one index for both.
    const char* nombres[] = {"lblFTPCuantos", "lblFTPBajados", "lblFTPProcesados", "lblFTPSubidos"};
    int fila = 3;
    for (int i = 0; i < contadores.size(); ++i, ++fila) {
        g->addWidget(new QLabel(contadores[i].first, ftp), fila, 0);
        *contadores[i].second = frmrenomail_::etiqueta(ftp, nombres[i], "0");
        g->addWidget(*contadores[i].second, fila, 1);
    }
    lblProceso = frmrenomail_::etiqueta(ftp, "lblProceso");
    // a missing folder is said here too: the label grows down, never the window sideways
    lblProceso->setWordWrap(true);
    g->addWidget(lblProceso, fila++, 0, 1, 2);
    PB1 = new QProgressBar(ftp);
    PB1->setObjectName("PB1");
    g->addWidget(PB1, fila++, 0, 1, 2);
    izq->addWidget(ftp);

    lst1 = new QListWidget(this);
    lst1->setObjectName("lst1");
    // Sorting makes the order here differ from lstArchivos, which keeps the order of insertion;
    // the processing and sending loops read their names from lstArchivos.
    lst1->setSortingEnabled(true);
    izq->addWidget(lst1, 1);
    lstArchivos = new QListWidget(this);
    lstArchivos->setObjectName("lstArchivos");
    izq->addWidget(lstArchivos);

    auto* ver = new QHBoxLayout;
    ver->addWidget(new QLabel("Version Seguros:", this));
    txtVersionSeguros = new QLineEdit(this);
    txtVersionSeguros->setObjectName("txtVersionSeguros");
    ver->addWidget(txtVersionSeguros);
    izq->addLayout(ver);
    cmdVolver = ui::Boton(this, "cmdVolver", "&Volver");
    izq->addWidget(cmdVolver);

    auto* der = new QVBoxLayout;
    raiz->addLayout(der, 1);
    auto* cli = new QGridLayout;
    cli->addWidget(new QLabel("Cliente:", this), 0, 0);
    lblCliente = frmrenomail_::etiqueta(this, "lblCliente");
    cli->addWidget(lblCliente, 0, 1, 1, 3);
    auto* saldoAl = new QHBoxLayout;
    saldoAl->addWidget(new QLabel("Saldo al ", this));
    lblHasta = frmrenomail_::etiqueta(this, "lblHasta");
    saldoAl->addWidget(lblHasta);
    cli->addLayout(saldoAl, 1, 0);
    lblSaldo = frmrenomail_::etiqueta(this, "lblSaldo");
    cli->addWidget(lblSaldo, 1, 1);
    cli->addWidget(new QLabel("Facturas Pendientes:", this), 1, 2);
    lblCuantas = frmrenomail_::etiqueta(this, "lblCuantas");
    cli->addWidget(lblCuantas, 1, 3);
    der->addLayout(cli);
    grdFacturas = new ui::Grilla(this);
    grdFacturas->setObjectName("grdFacturas");
    grdFacturas->setCaption("Facturas");
    grdFacturas->definirColumnas({{"T", "T", 300}, {"Tipo", "Tipo", 450}, {"Nro", "Nro", 1000}, {"Fecha", "Fecha", 1100},
                                  {"Importe", "Importe", 1300}, {"Pago", "Pago", 1300}, {"Saldo", "Saldo", 1300}});
    der->addWidget(grdFacturas, 1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");

    QObject::connect(cmdFTP, &QPushButton::clicked, this, [this] { cmdFTP_Click(); });
    QObject::connect(cmdSinFTP, &QPushButton::clicked, this, [this] { cmdSinFTP_Click(); });
    QObject::connect(cmdHabilitar, &QPushButton::clicked, this, [this] { cmdHabilitar_Click(); });
    QObject::connect(cmdDesHabilitar, &QPushButton::clicked, this, [this] { cmdDesHabilitar_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { Unload(); });
    QObject::connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

QString frmRenoMail::carpeta(const char* rutaWindows) const { return rutas::Mapear(QString::fromLatin1(rutaWindows)); }

void frmRenoMail::Form_Load()
{
    marco()->resize(ui::Pixeles(11505, logicalDpiX()), ui::Pixeles(6855, logicalDpiY()));
    fijarPeriodo();
    // Hidden but still working: ListarCarpeta fills it, and Procesar and SubirRespuestas take
    // their file names from it.
    lstArchivos->hide();
    lblCliente->clear();
    lblSaldo->clear();
    lblCuantas->clear();
    ArchivosEnFTP = ArchivosBajados = ArchivosProcesados = ArchivosSubidos = 0;
    ponerContadores();
    lblProceso->clear();

    RutaRedCompartida = config::texto("Renovaciones/RutaRedCompartida", "T:");
    clsDriveUNC unidad;
    unidad.setDrive("T:");
    // One server serves both directions; only the user differs, and conectar picks it.
    ServidorIN = ServidorOUT = config::texto("Renovaciones/FtpServidor");
    UsuarioIN = config::texto("Renovaciones/FtpUsuarioEntrada");
    UsuarioOUT = config::texto("Renovaciones/FtpUsuarioSalida");

    PB1->hide();
    // A tick each minute only asks whether a pass is due; SelloVencido decides whether one starts.
    Timer1->setInterval(60000);
    // The mere presence of this file turns the automatic mode on when the window loads.
    modoAutomatico(ExisteArchivo(rutas::Mapear("C:\\ParvixReno.txt")));
}

// The four months before this one and this one, as of now: a desk left open over a month's
// end sees the invoices of the new month too.
void frmRenoMail::fijarPeriodo()
{
    const QDate hoy = ahora().date();
    // The first of next month less one day gives the last day of any month, December included. On
    // 31 July this is 31 July.
    FechaHasta = QDate(hoy.year(), hoy.month(), 1).addMonths(1).addDays(-1);
    // addMonths clamps a day the target month lacks, which does no harm because only year and
    // month are used: 30 June gives a day at the end of February, and so 1 February.
    const QDate atras = hoy.addMonths(-4);
    FechaDesde = QDate(atras.year(), atras.month(), 1);
    lblHasta->setText(FechaHasta.toString(FormatoFechaCorta()));
}

void frmRenoMail::Form_Activate()
{
    // When the file is missing or empty the box keeps its text. ResponderSolicitud compares that
    // text with the version in the request to decide on a reminder to update.
    bool ok = false;
    const QStringList lineas = codif::leerLineas(RutaAplicacion + "/VerSeg.txt", &ok);
    if (ok && !lineas.isEmpty()) txtVersionSeguros->setText(lineas.first());
}

// a run in progress holds the window's client and lists: it ends before the window goes
bool frmRenoMail::Form_QueryUnload() { return !enCurso_; }
// the window goes later than it closes: no tick meanwhile starts a pass for a closed desk
void frmRenoMail::Form_Unload() { Timer1->stop(); }

void frmRenoMail::ponerContadores()
{
    lblFTPCuantos->setText(QString::number(ArchivosEnFTP));
    lblFTPBajados->setText(QString::number(ArchivosBajados));
    lblFTPProcesados->setText(QString::number(ArchivosProcesados));
    lblFTPSubidos->setText(QString::number(ArchivosSubidos));
}

// The running timer is the mode itself: no other flag holds it, and the held tick in Timer1_Timer
// asks isActive to learn whether the mode is still on.
void frmRenoMail::modoAutomatico(bool on)
{
    if (on) Timer1->start();
    else Timer1->stop();
    cmdHabilitar->setEnabled(!on);
    cmdDesHabilitar->setEnabled(on);
    lblEstado->setText(on ? "Habilitado" : "Detenido");
}

void frmRenoMail::cmdHabilitar_Click() { modoAutomatico(true); }
void frmRenoMail::cmdDesHabilitar_Click() { modoAutomatico(false); }

void frmRenoMail::Timer1_Timer()
{
    // a pass writes and may show a box: a tick inside one of the workstation's transactions
    // (a fill that holds one lets the timers tick) waits for its end, and the ticks meanwhile
    // are one; a held tick of a mode switched off meanwhile starts nothing
    if (ui::RetenerDuranteTransaccion(Timer1, [this] { if (Timer1->isActive()) Timer1_Timer(); })) return;
    // DoEvents lets ticks in during a pass, so one may arrive while another pass is still on the
    // stack; it is dropped and the next minute asks again.
    if (enCurso_) return;
    if (SelloVencido()) cmdFTP_Click();
}

// True when a pass is due: the moment on the file's first line is ten or more minute boundaries
// old. A file that is missing, empty or holds no readable date also counts as due.
bool frmRenoMail::SelloVencido()
{
    bool ok = false;
    const QStringList lineas = codif::leerLineas(rutas::CarpetaCompartida("FTP", RutaRedCompartida), &ok);
    if (!ok || lineas.isEmpty()) return true;
    const QString t = lineas.first().trimmed();
    QDateTime sello;
    // the regional forms, with and without leading zeros
    for (const char* f : {"dd/MM/yyyy HH:mm:ss", "d/M/yyyy H:mm:ss", "dd/MM/yyyy HH:mm", "d/M/yyyy H:mm", "dd/MM/yyyy",
                          "d/M/yyyy"}) {
        // The first form that parses wins. A date without a time is taken as midnight.
        sello = QDateTime::fromString(t, QString::fromLatin1(f));
        if (sello.isValid()) break;
    }
    if (!sello.isValid()) return true;
    // minute boundaries between the two moments
    auto minutos = [](const QDateTime& d) { return d.toSecsSinceEpoch() / 60 - (d.toSecsSinceEpoch() % 60 < 0 ? 1 : 0); };
    const QDateTime n = ahora();
    // The stamp has no zone of its own, so it is read as wall-clock time in the zone of the
    // present moment.
    const QDateTime s(sello.date(), sello.time(), n.timeZone());
    // Boundaries are counted, not elapsed seconds: 10:00:59 to 10:10:00 makes 10 and is due, while
    // 10:00:00 to 10:09:59 makes 9 and is not. A stamp in the future gives a negative number and
    // is not due.
    return minutos(n) - minutos(s) > 9;
}

// ---- the runs ----

void frmRenoMail::cmdFTP_Click()
{
    if (enCurso_) return;
    // Set before the first DoEvents of the run, since from then on clicks, ticks and attempts to
    // close the window can arrive in the middle of it.
    enCurso_ = true;
    correrFtp();
    // Restored here because the run has early returns that leave the bar showing and the wait
    // pointer on.
    PB1->hide();
    PunteroNormal();
    enCurso_ = false;
}

void frmRenoMail::cmdSinFTP_Click()
{
    if (enCurso_) return;
    enCurso_ = true;
    correrLocal();
    PB1->hide();
    PunteroNormal();
    enCurso_ = false;
}

void frmRenoMail::correrFtp()
{
    fijarPeriodo();
    ArchivosEnFTP = ArchivosBajados = ArchivosProcesados = ArchivosSubidos = 0;
    ponerContadores();
    lblProceso->setText("Ultimo proceso: " + ahora().toString("dd/MM/yyyy HH:mm:ss"));
    ui::DoEvents();
    // Writing this file proves that the shared folder can be reached. If it fails, the pass ends
    // before anything is fetched, recorded or sent.
    const QString www = rutas::CarpetaCompartida("www.txt");
    if (!codif::escribirTexto(www, "XX\r\n")) {
        faltaCarpeta(www, "no se buscaron solicitudes en el FTP");
        return;
    }
    // Both hold names of the current pass only; a name left over in bajados_ could lead Procesar
    // to delete a server file that this pass did not fetch.
    listados_.clear();
    bajados_.clear();
    ListarFTP();
    if (lst1->count() > 0) {
        Bajar();
        // False when the folder cannot be listed or the database refuses this version; the pass
        // then ends without sending replies.
        if (!Procesar()) return;
    }
    // Also reached when the server listed nothing or the listing could not connect, so replies
    // left by an earlier run still get their chance.
    SubirRespuestas();
    lst1->clear();
}

void frmRenoMail::correrLocal()
{
    fijarPeriodo();
    ArchivosEnFTP = ArchivosBajados = ArchivosProcesados = ArchivosSubidos = 0;
    ponerContadores();
    lblProceso->setText("Ultimo proceso: " + ahora().toString("dd/MM/yyyy HH:mm:ss"));
    ui::DoEvents();
    lst1->clear();
    listados_.clear();
    // With no name in here Procesar gathers nothing to delete, so this run does not touch the
    // server. Its replies wait in renoSUBIR until a pass with FTP sends them.
    bajados_.clear();
    Procesar();
}

// The client object is created once and serves both directions, so user and server are set again
// for every connection. Callers must check the result before they use ftp_.
bool frmRenoMail::conectar(bool entrada)
{
    if (!ftp_) ftp_ = std::make_unique<clsFtp>();
    ftp_->Inicializar(this);
    // the password is a setting handed to the client only
    ftp_->Password = config::texto("Renovaciones/FtpClave");
    ftp_->Usuario = entrada ? UsuarioIN : UsuarioOUT;
    ftp_->Servidor = entrada ? ServidorIN : ServidorOUT;
    // Drops a session that may still be open under the other user before logging in.
    ftp_->Desconectar();
    return ftp_->ConectarFtp(nullptr);
}

bool frmRenoMail::ListarFTP()
{
    lst1->clear();
    ArchivosEnFTP = 0;
    if (!conectar(true)) return false;
    bd::RS rs;
    ftp_->ListarArchivos("*.txt", rs);
    ui::DoEvents();
    // An empty server is a normal result, not a failure.
    if (!rs || rs->RecordCount() == 0) return true;
    PunteroEspera();
    PB1->setRange(0, rs->RecordCount());
    PB1->setValue(0);
    PB1->show();
    ui::Relleno relleno(this);
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        // Rows left out here still count in RecordCount, so the bar may stop short of its maximum.
        if (rs->campo("Tipo").entero() <= 0) continue;
        const QString nombre = rs->campo("Nombre").texto();
        lst1->addItem(nombre);
        // Bajar puts this date on the downloaded file, and ProcesarSolicitud builds the request's
        // identity from the file's date, among other things. Without it each download of the same
        // request would look like a new one.
        listados_.insert(nombre, rs->campo("Fecha").fechaHora());
        ++ArchivosEnFTP;
        PB1->setValue(ArchivosEnFTP);
        lblFTPCuantos->setText(QString::number(ArchivosEnFTP));
        if (!relleno.seguir()) return false;
    }
    PB1->hide();
    PunteroNormal();
    return true;
}

// A name enters bajados_ only when the local file holds the bytes the server has. Procesar relies
// on that before it lets the server copy be deleted.
void frmRenoMail::Bajar()
{
    const QString destino = carpeta("d:\\renoBAJADOS");
    PunteroEspera();
    PB1->setRange(0, lst1->count());
    PB1->show();
    for (int i = 0; i < lst1->count(); ++i) {
        const QString nombre = lst1->item(i)->text();
        // Connecting anew for each file means that one broken transfer does not keep the following
        // files from being tried.
        if (conectar(true)) {
            const QString local = destino + "/" + nombre;
            // the server's date and time, as this workstation's (the exact instant on a skipped hour)
            auto fecharComoServidor = [&] {
                QFile f(local);
                const QDateTime servidor = listados_.value(nombre);
                QDateTime cuando(servidor.date(), servidor.time());
                if (!cuando.isValid()) cuando = servidor;
                // setFileTime needs an open file, and ReadWrite opens it without truncating the
                // request.
                if (cuando.isValid() && f.open(QIODevice::ReadWrite)) f.setFileTime(cuando, QFileDevice::FileModificationTime);
            };
            if (QFileInfo::exists(local)) {
                // a request of that name waits here already: the same bytes are the same request
                QTemporaryDir aparte(destino + "/.comparar-XXXXXX");
                // The temporary folder lies inside the destination, so the rename further down
                // stays on one disk. It disappears with its object, and ListarCarpeta takes only
                // files, so it is not mistaken for a request.
                const QString otra = aparte.path() + "/" + nombre;
                if (aparte.isValid() && ftp_->ObtenerArchivo(nombre, otra, true)) {
                    bool ok1 = false, ok2 = false;
                    const QByteArray aqui = frmrenomail_::leerTodo(local, &ok1);
                    const QByteArray alla = frmrenomail_::leerTodo(otra, &ok2);
                    if (ok1 && ok2 && aqui == alla) {
                        // The file already here keeps its own date, and with it its identity; only
                        // the server copy is marked as free to go.
                        bajados_.insert(nombre);
                        ++ArchivosBajados;
                    } else if (ok1 && ok2 && solicitudreno::Leer(aqui).vacia()) {
                        // the one waiting has nothing to answer (cut, or fetched while it still
                        // arrived): the newer one of its name takes its place
                        if (QFile::remove(local) && QFile::rename(otra, local)) {
                            // The file moved in still has the time of its download, so it needs
                            // the server's date like any other.
                            fecharComoServidor();
                            bajados_.insert(nombre);
                            ++ArchivosBajados;
                        }
                    } else {
                        // The name stays out of bajados_, so finishing the local request does not
                        // delete this one. Once the local file is archived, a later pass can
                        // download it.
                        anotar("***Solicitud con otro contenido que la de igual nombre sin procesar; queda en el servidor: " + nombre);
                    }
                }
            } else if (ftp_->ObtenerArchivo(nombre, local, true)) {
                fecharComoServidor();
                bajados_.insert(nombre);
                ++ArchivosBajados;
            }
            lblFTPBajados->setText(QString::number(ArchivosBajados));
        }
        PB1->setValue(i);
        ui::DoEvents();
    }
    PunteroNormal();
    if (ftp_) ftp_->Desconectar();
    PB1->hide();
}

// Fills both lists with the files of a folder, hidden ones included and subfolders left out. An
// empty folder returns true; false means that the folder is missing or the filling was stopped.
bool frmRenoMail::ListarCarpeta(const QString& ruta)
{
    lstArchivos->clear();
    lst1->clear();
    QDir dir(ruta);
    if (!dir.exists()) return false;
    ui::Relleno relleno(this);
    for (const QString& nombre : dir.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted)) {
        lstArchivos->addItem(nombre);
        lst1->addItem(nombre);
        if (!relleno.seguir()) return false;
    }
    ui::DoEvents();
    return true;
}

// Handles the files in renoBAJADOS one by one, whichever run left them there. One failed request
// does not stop the rest; only a database newer than this program does, and then the result is
// false so that no replies are sent.
bool frmRenoMail::Procesar()
{
    const QString origen = carpeta("d:\\renoBAJADOS");
    if (!ListarCarpeta(origen)) return false;
    ArchivosProcesados = 0;
    lblFTPProcesados->setText("0");
    const int n = lstArchivos->count();
    if (n == 0) return true;
    // The names are copied out first, so the loop does not depend on the list widget while
    // DoEvents lets other events run.
    QStringList nombres;
    for (int i = 0; i < n; ++i) nombres << lstArchivos->item(i)->text();
    PunteroEspera();
    PB1->setRange(0, n);
    PB1->show();
    // Collected during the loop and deleted afterwards over a single connection. An empty request
    // counts as an outcome too: its server copy goes, while the local file stays until a newer one
    // of that name replaces it.
    QStringList aBorrar;
    bool detenido = false;
    for (int i = 0; i < n; ++i) {
        const marco::YaDicho dicho;
        const Fin fin = ProcesarSolicitud(origen + "/" + nombres[i]);
        if (fin == Fin::Error && baseMasNueva()) {
            // nothing more can be stored until this workstation runs the newer version: the pass
            // stops at its first refused request, said once, and no automatic pass follows
            detenido = true;
            anotar("***Proceso detenido: " + bd::textoBaseMasNueva());
            modoAutomatico(false);
            if (!dicho()) marco::decir("No se procesó la solicitud " + nombres[i] + ".\n" + bd::textoBaseMasNueva(), ui::vbExclamation);
            break;
        }
        // the server copy goes only once its own bytes reached an outcome
        if (fin != Fin::Error && fin != Fin::Ilegible && bajados_.contains(nombres[i])) aBorrar << nombres[i];
        PB1->setValue(i);
        ++ArchivosProcesados;
        lblFTPProcesados->setText(QString::number(ArchivosProcesados));
        ui::DoEvents();
    }
    PB1->hide();
    PunteroNormal();
    // Runs after a stopped pass as well, since the requests finished before the stop have their
    // outcome stored.
    borrarEnServidor(aBorrar);
    return !detenido;
}

// Fin::Error alone does not tell, as it also covers an unwritable reply or a failed query. The
// error left on the connections does; objects not created yet are skipped.
bool frmRenoMail::baseMasNueva()
{
    for (ClaseDatos* o : std::initializer_list<ClaseDatos*>{solicitudes_.get(), deuda_.get(), deuda2_.get()})
        if (o && o->conexion().error().numero == bd::ERR_BASE_MAS_NUEVA) return true;
    return false;
}

void frmRenoMail::borrarEnServidor(const QStringList& nombres)
{
    // The order matters: with nothing to delete, no connection is opened.
    if (nombres.isEmpty() || !conectar(true)) return;
    for (const QString& nombre : nombres) {
        // A file that stays behind does no lasting harm: the next pass downloads it with the same
        // name, date and bytes, finds its outcome recorded and only archives it.
        if (!ftp_->EliminarArchivo(nombre)) anotar("***No se pudo borrar en el servidor: " + nombre);
        ui::DoEvents();
    }
    ftp_->Desconectar();
}

// False when the folder cannot be listed or RenoOUT is missing. True does not mean that everything
// was sent: a failed connection or an unconfirmed reply leaves its file here for the next run.
bool frmRenoMail::SubirRespuestas()
{
    ArchivosSubidos = 0;
    lblFTPSubidos->setText("0");
    const QString origen = carpeta("d:\\renoSUBIR");
    if (!ListarCarpeta(origen)) return false;
    QStringList nombres;
    // A partial name belongs to a reply whose record is not known to be stored, so it must not
    // reach the customer yet.
    for (int i = 0; i < lstArchivos->count(); ++i)
        if (!lstArchivos->item(i)->text().endsWith(frmrenomail_::PARCIAL)) nombres << lstArchivos->item(i)->text();
    if (nombres.isEmpty()) return true;
    PunteroEspera();
    PB1->setRange(0, nombres.size());
    PB1->show();
    const QString copias = rutas::CarpetaCompartida("RenoOUT");
    bool sigue = true;
    if (conectar(false)) {
        for (const QString& nombre : nombres) {
            ui::DoEvents();
            const QString local = origen + "/" + nombre;
            bool confirmado = false, cortado = false;
            // Up to ten attempts for each reply, ending at the first that the server both accepts
            // and lists.
            for (int intento = 0; intento < 10 && !confirmado; ++intento) {
                ui::DoEvents();
                // only the server's own word that it took the whole file confirms it; a name it
                // lists may be what is left of a transfer it aborted
                const bool subido = ftp_->subirArchivo2(local, nombre);
                // Holds the result of the last attempt only. If that one was accepted but not seen
                // in the listing, the file on the server is left alone.
                cortado = !subido;
                confirmado = subido && ftp_->VeoArchivoFTP(nombre);
            }
            // a half reply is never left for the customer to take: the next run sends it whole
            if (!confirmado && cortado) ftp_->EliminarArchivo(nombre);
            if (confirmado) {
                ++ArchivosSubidos;
                lblFTPSubidos->setText(QString::number(ArchivosSubidos));
                if (!QDir(copias).exists()) {
                    faltaCarpeta(copias + "/" + nombre, "la respuesta " + nombre + " quedó enviada y se vuelve a enviar en la próxima corrida");
                    sigue = false;
                    break;
                }
                // The local reply goes only when its copy exists; otherwise it stays and the next
                // run sends it again.
                if (frmrenomail_::copiarReemplazando(local, copias + "/" + nombre)) QFile::remove(local);
            }
            ui::DoEvents();
        }
        ftp_->Desconectar();
    }
    PB1->hide();
    PunteroNormal();
    if (sigue) lst1->clear();
    return sigue;
}

// ---- a request ----

void frmRenoMail::anotar(const QString& linea)
{
    codif::escribirTexto(rutas::Mapear("d:\\RenoFTP.log"), linea + "\r\n", true);
}

// A shared folder that is not there is said in the run's log and on the desk, naming the
// outermost folder missing, as this disk spells it.
void frmRenoMail::faltaCarpeta(const QString& ruta, const QString& que)
{
    // Empty means that no folder on the path is missing, and then nothing is said.
    const QString falta = rutas::CarpetaQueFalta(ruta);
    if (falta.isEmpty()) return;
    anotar("***No se encuentra la carpeta " + QDir::toNativeSeparators(falta) + ": " + que);
    const QString aviso = " - Falta la carpeta " + QFileInfo(falta).fileName();
    // Many files can meet the same missing folder in one pass: the log gets a line for each, the
    // label names the folder once.
    if (!lblProceso->text().contains(aviso)) lblProceso->setText(lblProceso->text() + aviso);
}

void frmRenoMail::anotarError(const QString& nombre, const QString& que)
{
    anotar("***Error en " + nombre + ": " + que + "; la solicitud queda para el próximo proceso");
}

// Moves a request to RenoIN as a copy followed by a delete, so at each moment at least one of the
// two exists. Call it only after the outcome is recorded: if the copy fails, the next run finds
// the record and comes back here through terminar.
void frmRenoMail::archivar(const QString& ruta)
{
    PunteroEspera();
    const QFileInfo fi(ruta);
    const QString copia = rutas::CarpetaCompartida("RenoIN") + "/" + fi.fileName();
    if (frmrenomail_::copiarReemplazando(ruta, copia)) QFile::remove(ruta);
    else faltaCarpeta(copia, "la solicitud " + fi.fileName() + " queda para el próximo proceso");
    PunteroNormal();
    ui::DoEvents();
}

// Finishes a request that already has a recorded outcome, without answering it again. A partial
// reply found here was written before the record was stored and only missed its rename.
void frmRenoMail::terminar(const QString& ruta)
{
    // what a run that stopped after the record left undone
    const QString respuesta = carpeta("d:\\renoSUBIR") + "/R" + QFileInfo(ruta).fileName();
    if (QFile::exists(respuesta + frmrenomail_::PARCIAL)) {
        // QFile::rename does not replace an existing file, so an older reply of that name is
        // removed first.
        QFile::remove(respuesta);
        QFile::rename(respuesta + frmrenomail_::PARCIAL, respuesta);
    }
    archivar(ruta);
}

// Takes one file to its outcome: identity, check for an earlier record, reading, search for the
// customer, then either debt and reply or just a record and a log line. Fin::Error leaves the file
// in place for the next run. Procesar decides from the result whether the server copy may be
// deleted.
frmRenoMail::Fin frmRenoMail::ProcesarSolicitud(const QString& ruta)
{
    EmpresaReno = 0;
    bool varias = false, deBaja = false;
    Solicitud = SolicitudReno();
    // the customer on show is this request's or nobody's, never the one of the request before
    ClienteReno = 0;
    lblCliente->clear();
    lblSaldo->setText(Moneda().formatoMoneda());
    lblCuantas->setText("0");
    grdFacturas->RemoveAll();
    const QFileInfo fi(ruta);
    const QString nombre = fi.fileName();
    bool ok = false;
    const QByteArray bytes = frmrenomail_::leerTodo(ruta, &ok);
    if (!ok) return Fin::Ilegible;   // gone since the listing: nothing to read
    ui::DoEvents();
    // Built while the file still has its name and the date set by Bajar; the record stored later
    // uses this same identity.
    identidad_ = IdentidadSolicitud::DeArchivo(nombre, fi.lastModified(), bytes);
    if (!solicitudes_) solicitudes_ = std::make_unique<clsSolicitudesReno>();
    // Three answers: no value means the query failed, an empty text means no outcome yet, and any
    // other text means the request is finished.
    const auto previo = solicitudes_->Resultado(identidad_);
    if (!previo) {
        anotarError(nombre, solicitudes_->conexion().error().descripcion);
        return Fin::Error;
    }
    if (!previo->isEmpty()) {
        terminar(ruta);
        return Fin::YaTerminada;
    }
    Solicitud = solicitudreno::Leer(bytes);
    // Neither recorded nor archived. The file waits in the folder, where Bajar may replace it with
    // a newer one of the same name.
    if (Solicitud.vacia()) return Fin::Vacia;

    auto fallo = [&] {
        anotarError(nombre, solicitudes_->conexion().error().descripcion);
        return Fin::Error;
    };
    std::optional<ClienteHallado> hallado;
    const auto porLicencia = solicitudes_->BuscarClientes("Cli_Licencia", Solicitud.SolLicencia, 1);
    if (!porLicencia) return fallo();
    // a blank licence is held by anyone: it names nobody by itself, and the address decides as
    // for a licence several customers hold
    const bool sinLicencia = Solicitud.SolLicencia.trimmed().isEmpty();
    if (sinLicencia || porLicencia->size() >= 2) {
        varias = true;
        const auto porDomicilio = solicitudes_->BuscarClientes("Cli_Domicilio", Solicitud.SolDomicilio, 1);
        if (!porDomicilio) return fallo();
        // The address must point to exactly one customer; none or several leave the request
        // without an owner.
        if (porDomicilio->size() == 1) hallado = porDomicilio->first();
    } else if (porLicencia->size() == 1) {
        // A number in the request can veto the licence. If the licence belongs to customer 120, a
        // request that says 120 or gives no number is accepted, but one that says 95 is not.
        const qint64 dice = solicitudreno::NumeroInicial(Solicitud.SolCliente);
        if (!(dice > 0 && dice != porLicencia->first().Cod)) hallado = porLicencia->first();
    }
    if (!hallado) {
        const auto bajas = solicitudes_->BuscarClientes("Cli_Licencia", Solicitud.SolLicencia, 2);
        if (!bajas) return fallo();
        // A single match gives the log line and the record a customer code, but no debt is worked
        // out and no reply is written.
        if (bajas->size() == 1) {
            ClienteReno = bajas->first().Cod;
            deBaja = true;
        }
    }

    if (hallado) {
        EmpresaReno = hallado->Empresa;
        ClienteReno = hallado->Cod;
        lblCliente->setText(hallado->Nombre);
        if (!CalcularReno()) {
            anotarError(nombre, "no se pudo calcular la deuda del cliente " + frmrenomail_::cuatroCifras(ClienteReno));
            return Fin::Error;
        }
        return ResponderSolicitud(ruta);
    }

    // The order of the cases matters: a customer found as deregistered is named even when the
    // licence had also turned out to be shared.
    QString linea;
    if (deBaja) linea = frmrenomail_::cuatroCifras(ClienteReno) + " Dado de baja";
    else if (varias) linea = "***Licencia duplicada: " + Solicitud.SolLicencia;
    else linea = "***No puedo saber quien es: " + Solicitud.SolLicencia;
    // Recorded before the file is moved: a stop in between leaves a request that the next run
    // recognises and only archives. Customer 0 stands for nobody identified.
    if (!solicitudes_->Registrar(identidad_, deBaja ? ClienteReno : 0, "F")) {
        if (!solicitudes_->Duplicada()) return fallo();
        terminar(ruta);   // another desk filed it
        return Fin::YaTerminada;
    }
    archivar(ruta);
    anotar(linea);
    return Fin::Archivada;
}

// Works out the debt of ClienteReno for the current period and leaves it in filas_,
// FacturasPendientes, the grid and the two debt stores. False means that a query or a write failed
// or the customer has no row; the caller must then not reply.
bool frmRenoMail::CalcularReno()
{
    // Cleared first because the path without movements returns early, and ResponderSolicitud then
    // reads these as no open invoices.
    FacturasPendientes = 0;
    filas_.clear();
    if (!deuda_) deuda_ = std::make_unique<clsDeuda>();
    if (!deuda2_) deuda2_ = std::make_unique<clsDeuda2>();
    if (!ventas_) ventas_ = std::make_unique<clsVentas>();
    if (!solicitudes_) solicitudes_ = std::make_unique<clsSolicitudesReno>();
    if (!grabadeuda::Vaciar(*deuda_, *deuda2_)) return false;
    grdFacturas->RemoveAll();

    bd::Conexion& cn = solicitudes_->conexion();
    bd::RS cli = cn.consultar("SELECT Cli_FacNombre, Cli_Vendedor FROM Clientes WHERE Cli_Cod = ?", {bd::pEntero("Cli_Cod", ClienteReno)});
    if (!cli || cli->RecordCount() == 0) return false;
    cli->MoveFirst();
    lblCliente->setText(cli->campo("Cli_FacNombre").texto());
    const int vendedor = cli->campo("Cli_Vendedor").entero();

    // The account may be kept under another customer. If 310 has family 45 in Prefacturas, balance
    // and movements are those of 45, yet the results are stored under 310.
    int familia = ClienteReno;
    FamiliaPropia = true;
    bd::RS pre = cn.consultar("SELECT Pre_Familia FROM Prefacturas WHERE Pre_Cliente = ?", {bd::pEntero("Pre_Cliente", ClienteReno)});
    if (!pre) return false;
    if (pre->RecordCount() > 0) {
        pre->MoveFirst();
        const int f = pre->campo("Pre_Familia").entero();
        if (f != ClienteReno) {
            familia = f;
            FamiliaPropia = false;
        }
    }

    // The opening balance ends the day before the movements begin, so no day is counted twice or
    // left out. For a period from 1 March it runs to the last day of February.
    const QDate vispera = FechaDesde.addDays(-1);
    const std::optional<Moneda> inicial = ventas_->SaldoBalance(familia, vispera, 0, 0);
    if (!inicial) return false;
    lblSaldo->setText(inicial->formatoMoneda());

    bd::RS rs = ventas_->Movimientos(familia, FechaDesde, FechaHasta, 0, 2);
    // No recordset is a failure only when the connection holds an error; without one it is treated
    // as no movements.
    if (!rs && ventas_->conexion().error().hay()) return false;
    std::vector<deudareno::Movimiento> movs;
    // the pending receipts up to the day before the period are in the opening balance already
    if (rs) movs = deudareno::Movimientos(*rs, vispera);
    // With no movements the opening balance is the whole result: it is stored and stays on the
    // label, and the pending count remains 0.
    if (movs.empty()) {
        return grabadeuda::SaldoSinMovimientos(*deuda2_, ClienteReno, *inicial);
    }

    // movs is moved from here and must not be used afterwards; the grid is filled from the result
    // instead.
    const deudareno::Resultado r = deudareno::Recorrer(std::move(movs), *inicial, deudareno::OpcionesEscritorio());
    for (const auto& m : r.movimientos) grdFacturas->agregarFila(m.celdas());
    lblSaldo->setText(r.saldoFinal.formatoMoneda());
    if (!grabadeuda::Filas(*deuda_, ClienteReno, r.filas)) return false;
    ui::DoEvents();
    // Set only after the rows were stored, so a failed write leaves filas_ empty.
    filas_ = r.filas;
    // The count also takes the customer's Cli_Vendedor into account, so the size of filas_ cannot
    // stand in for it.
    FacturasPendientes = deudareno::Cuantas(r, vendedor);
    lblCuantas->setText(QString::number(FacturasPendientes));
    return true;
}

std::vector<deudareno::FilaDeuda> frmRenoMail::FacturasAbiertas() const
{
    // the walk found them newest first
    std::vector<deudareno::FilaDeuda> v(filas_.rbegin(), filas_.rend());
    // The stable sort keeps the reversed order within a day. If the walk found C on 5 May, B on 5
    // May and A on 2 April, the result is A, B, C.
    std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.Fecha < b.Fecha; });
    return v;
}

// Needs a successful CalcularReno and the current identidad_. The order is the safeguard: reply
// under a partial name, then the database record, then the final name, then the archive. A stop at
// any step leaves enough for the next run to continue or to start again.
frmRenoMail::Fin frmRenoMail::ResponderSolicitud(const QString& ruta)
{
    const QString nombre = QFileInfo(ruta).fileName();
    const textosreno::Respuesta r = textosreno::Decidir(FacturasPendientes, EmpresaReno);
    // Filled in by RespuestaEscritorio and used only in the log line for a debt.
    Moneda total;
    const QString texto = textosreno::RespuestaEscritorio(
        r, FacturasAbiertas(), config::texto("Cobranza/Casilla"),
        textosreno::RecordarActualizar(txtVersionSeguros->text(), Solicitud.SolVersion), &total) + "\r\n";
    ui::DoEvents();

    // the reply waits under a name the sending skips until its record is stored
    const QString respuesta = carpeta("d:\\renoSUBIR") + "/R" + nombre;
    {
        QFile f(respuesta + frmrenomail_::PARCIAL);
        const QByteArray bytes = codif::aWindows1252(texto);
        // The size is compared after the conversion to Windows-1252, as that is what gets written.
        // flush forces buffered bytes out, so a full disk shows here, before anything is recorded.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush()) {
            // Closed before the removal because Windows does not delete a file that is still open.
            f.close();
            QFile::remove(respuesta + frmrenomail_::PARCIAL);
            anotarError(nombre, "no se pudo escribir la respuesta");
            return Fin::Error;
        }
    }
    ui::DoEvents();

    // Taken once, so that the date, the comment and the note agree even when the clock passes
    // midnight.
    const QDateTime momento = ahora();
    const QDateTime hoy(momento.date(), QTime(0, 0));
    const QString comentario = "Renovación por FTP " + momento.toString("dd/MM/yyyy") + " " + momento.toString("HH:mm");
    bd::Conexion& cn = solicitudes_->conexion();
    // The partial reply has to go along with the failed record: were it left, terminar could later
    // send it as if it belonged to another answer's record.
    auto deshacer = [&](const QString& que) {
        QFile::remove(respuesta + frmrenomail_::PARCIAL);
        anotarError(nombre, que);
        return Fin::Error;
    };
    bool otraMesa = false;
    {
        // The note or renewal and the request's own record share this connection and transaction,
        // so neither is stored without the other.
        bd::Transaccion tr(cn);
        if (!tr.ok()) return deshacer(cn.error().descripcion);
        bool guardado = false;
        // A debt leaves a note on the customer; every other decision leaves a renewal entry.
        if (r == textosreno::Respuesta::Deuda) {
            clsDetalle nota(cn);
            nota.Cliente = ClienteReno;
            nota.Fecha = hoy;
            nota.Detalle = notas::RenovacionConDeuda(momento);
            nota.UserAlta = IdUsuario;
            guardado = nota.addDetalle();
        } else {
            clsRenovaciones reno(cn);
            reno.Cli = ClienteReno;
            reno.Fecha = hoy;
            reno.Comentario = comentario;
            reno.Meses = 0;
            reno.UserAlta = IdUsuario;
            guardado = reno.addRenovaciones();
        }
        if (!guardado) return deshacer("no se pudo registrar la respuesta");
        // Goes last inside the transaction. If another desk already holds this identity, the block
        // ends without confirming, so the note or renewal written above is not kept.
        if (!solicitudes_->Registrar(identidad_, ClienteReno, "R")) {
            if (!solicitudes_->Duplicada()) return deshacer(cn.error().descripcion);
            otraMesa = true;   // another desk answered it meanwhile: its record stays alone
        } else {
            // a commit whose answer is lost: the request's record tells whether all was stored
            if (!tr.confirmar([&] { return marco::filaConClave("RenoSolicitudes", "Sol_Id", solicitudes_->Registrada()); })) {
                // Here the commit is known to have failed, so the reply is withdrawn like after
                // any other error.
                if (!cn.sinSaberSiSeGrabo()) return deshacer(cn.error().descripcion);
                // maybe stored: the reply waits under its partial name, and the next run finds
                // the request recorded and sends it (terminar), or answers it again
                anotar("***Error en " + nombre + ": se perdió la conexión con la base de datos al registrar la respuesta y no "
                       "se pudo saber si quedó registrada; el próximo proceso la envía o la responde de nuevo");
                return Fin::Error;
            }
        }
    }
    if (otraMesa) {
        QFile::remove(respuesta + frmrenomail_::PARCIAL);
        archivar(ruta);
        return Fin::YaTerminada;
    }
    // Only now may the sending see the reply. The old file goes first because rename does not
    // overwrite; if the run stops between the two steps, terminar completes the rename.
    QFile::remove(respuesta);
    QFile::rename(respuesta + frmrenomail_::PARCIAL, respuesta);
    archivar(ruta);
    // The fields are separated by commas, so the decimal comma becomes a point: 1234,50 is logged
    // as 1234.50 and stays one field.
    if (r == textosreno::Respuesta::Deuda)
        anotar(frmrenomail_::cuatroCifras(ClienteReno) + "," + nombre + ",No renovado por deuda," + total.formato(2, false).replace(',', '.'));
    else
        anotar(frmrenomail_::cuatroCifras(ClienteReno) + "," + nombre + "," + comentario);
    return Fin::Respondida;
}
