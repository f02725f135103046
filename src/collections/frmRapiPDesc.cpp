/*
 * Fetches the zip archives waiting in the RapiPago FTP folder into the local receiving folder and
 * deletes from the server those that arrived. The work starts by itself on the first activation:
 * cmdFTP_Click has CargoArchivosFtp list the server into lst1, then goes through that list one
 * file at a time. Cuantos and Bajados count files listed and files fetched, and Command1_Click
 * compares them before closing. Connection data passes through the global
 * ConfiguracionFtpRapiPago, which Form_Load must fill before conectar reads it.
 */
#include "collections/frmRapiPDesc.h"
#include "platform/config.h"
#include "platform/db/recordset.h"
#include "platform/reloj.h"
#include "platform/rutas.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/relleno.h"
#include "shell/Todo.h"
#include "shell/clsFtp.h"
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

QEL_VENTANA(frmRapiPDesc);

frmRapiPDesc::frmRapiPDesc()
{
    setObjectName("frmRapiPDesc");
    setCaption("Desca de archivos de RapiPago");
    setSinMaximizar(true);
    lst1 = new QListWidget(this);
    lst1->setObjectName("lst1");
    lst1->setSortingEnabled(true);
    PB1 = new QProgressBar(this);
    PB1->setObjectName("PB1");
    PB1->setVisible(false);
    lblFTPCuantos = new QLabel("0", this);
    lblFTPCuantos->setObjectName("lblFTPCuantos");
    lblFTPBajados = new QLabel("0", this);
    lblFTPBajados->setObjectName("lblFTPBajados");
    lblProceso = new QLabel(this);
    lblProceso->setObjectName("lblProceso");
    cmdFTP = new QPushButton("Buscar FTP", this);
    cmdFTP->setObjectName("cmdFTP");
    // Kept hidden because Form_Activate calls its handler directly.
    cmdFTP->setVisible(false);
    Command1 = new QPushButton("proceso finalizado, clic para continuar", this);
    Command1->setObjectName("Command1");
    Command1->setStyleSheet("background-color: yellow;");
    Command1->setVisible(false);

    auto* g = new QGridLayout(this);
    g->addWidget(lst1, 0, 0, 1, 2);
    g->addWidget(new QLabel("Archivos en el FTP:", this), 1, 0);
    g->addWidget(lblFTPCuantos, 1, 1);
    g->addWidget(new QLabel("Archivos Bajados:", this), 2, 0);
    g->addWidget(lblFTPBajados, 2, 1);
    g->addWidget(lblProceso, 3, 0, 1, 2);
    g->addWidget(PB1, 4, 0, 1, 2);
    g->addWidget(cmdFTP, 5, 0);
    g->addWidget(Command1, 5, 1);

    QObject::connect(cmdFTP, &QPushButton::clicked, this, [this] { cmdFTP_Click(); });
    QObject::connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

frmRapiPDesc::~frmRapiPDesc() = default;

clsFtp& frmRapiPDesc::ftp() { if (!ftp_) ftp_ = std::make_unique<clsFtp>(); return *ftp_; }

void frmRapiPDesc::Form_Load()
{
    auto& c = ConfiguracionFtpRapiPago;
    c.Servidor = config::texto("RapiPago/FtpServidor");
    c.Usuario = config::texto("RapiPago/FtpUsuario");
    c.Password = config::texto("RapiPago/FtpClave");
    // Without a configured folder, "envia" under the user's name is used.
    c.Carpeta = config::texto("RapiPago/FtpCarpeta", c.Usuario + "/envia");
}

void frmRapiPDesc::Form_Activate()
{
    // Activating the window again must not start a second download.
    if (corrido_) return;
    corrido_ = true;
    cmdFTP_Click();
    ui::DoEvents();
    Command1->setVisible(true);
    // the notice is wider than the window was opened for
    layout()->activate();
    marco()->resize(marco()->size().expandedTo(marco()->minimumSizeHint()));
}

void frmRapiPDesc::Form_Unload()
{
    // Tests the pointer instead of calling ftp(), which would create a client just to disconnect
    // it.
    if (ftp_) ftp_->Desconectar();
    ftp_.reset();
}

QString frmRapiPDesc::DirGireINN()
{
    // The import window's receiving folder when it is open; the setting it reads otherwise.
    QString dir;
    if (ui::Formulario* f = ui::Instancia("frmRapipago")) dir = f->property("DirGireINN").toString();
    if (dir.isEmpty()) dir = config::texto("RapiPago/DirGireINN", rutas::kCarpetaCompartida + "RAPIPAGO\\recibe\\");
    QString r = rutas::Mapear(dir);
    // Callers append the file name directly, so the path must end in a slash.
    if (!r.endsWith('/')) r += '/';
    return r;
}

// The name comes from the server and is joined to the receiving folder, so it must be a plain file
// name. "a/b.zip" or "..\b.zip" could land in another folder and is refused, as are names with a
// colon or control characters; "a..b.zip" passes.
bool frmRapiPDesc::NombreSeguro(const QString& nombre)
{
    if (nombre.isEmpty() || nombre == "." || nombre == "..") return false;
    for (QChar ch : nombre)
        if (ch == '/' || ch == '\\' || ch == ':' || ch.unicode() < 32) return false;
    return true;
}

// Drops the previous connection and opens a new one, so it can be called before each file. A new
// FTP session does not remember the folder of the last one, which is why callers change directory
// again after it.
bool frmRapiPDesc::conectar()
{
    clsFtp& f = ftp();
    f.Inicializar(this);
    f.Password = ConfiguracionFtpRapiPago.Password;
    f.Usuario = ConfiguracionFtpRapiPago.Usuario;
    f.Servidor = ConfiguracionFtpRapiPago.Servidor;
    f.Desconectar();
    return f.ConectarFtp(nullptr);
}

void frmRapiPDesc::CargoArchivosFtp()
{
    lst1->clear();
    // Each early return here leaves lst1 empty, and cmdFTP_Click takes an empty list as nothing to
    // fetch.
    if (!conectar()) return;
    // listing another folder would fetch archives that are not the network's
    if (!ftp().CambiarDirectorio(ConfiguracionFtpRapiPago.Carpeta)) return;
    bd::RS rs;
    const bool listado = ftp().ListarArchivos("*.zip", rs);
    ui::DoEvents();
    Cuantos = 0;
    if (!listado || !rs || rs->RecordCount() == 0) return;
    PunteroEspera();
    PB1->setRange(0, rs->RecordCount());
    PB1->setValue(0);
    PB1->setVisible(true);
    ui::Relleno relleno(this);
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        if ((*rs)["Tipo"].entero() > 0 && !(*rs)["Nombre"].texto().isEmpty()) {
            lst1->addItem((*rs)["Nombre"].texto());
            ++Cuantos;
            PB1->setValue(Cuantos);
        }
        lblFTPCuantos->setText(QString::number(Cuantos));
        // When seguir() says to stop, the function leaves without touching the widgets again;
        // cmdFTP_Click then checks whether the window still exists.
        if (!relleno.seguir()) { PunteroNormal(); return; }
    }
    PB1->setVisible(false);
    PunteroNormal();
}

void frmRapiPDesc::cmdFTP_Click()
{
    Cuantos = 0;
    Bajados = 0;
    Repetidos.clear();
    Rechazados.clear();
    lblFTPCuantos->setText("0");
    lblFTPBajados->setText("0");
    ui::DoEvents();
    lblProceso->setText("Ultimo proceso: " + reloj::ahora().toString("dd/MM/yyyy HH:mm:ss"));
    // Listing lets events run, so the window may be destroyed meanwhile. The pointer turns null in
    // that case and lst1 is not touched.
    QPointer<frmRapiPDesc> yo(this);
    CargoArchivosFtp();
    if (!yo || lst1->count() == 0) return;

    const QString destino = DirGireINN();
    // the receiving folder is made inside the shared folder, never in its place: with the shared
    // drive not there an archive would be fetched to this workstation alone and deleted on the server
    const QString falta = rutas::CarpetaQueFalta(destino + "x");
    // True when the missing folder is the shared folder itself or one above it. With a shared
    // folder /mnt/comp, a missing /mnt or /mnt/comp stops the download, while a missing
    // /mnt/comp/RAPIPAGO is simply created by mkpath. The slash added to both sides makes whole
    // folder names match, so /mnt/co is not taken for a parent.
    const bool sinCompartida = !falta.isEmpty() && (rutas::CarpetaCompartida() + '/').startsWith(falta + '/', Qt::CaseInsensitive);
    if (sinCompartida || !QDir().mkpath(destino)) {
        ui::MsgBox((sinCompartida ? "No se encuentra la carpeta " + QDir::toNativeSeparators(falta)
                                  : "No se pudo crear la carpeta " + QDir::toNativeSeparators(destino))
                       + ": no se bajó ningún archivo, quedan en el servidor.",
                   ui::vbExclamation);
        return;
    }
    PunteroEspera();
    PB1->setRange(0, lst1->count());
    PB1->setValue(0);
    PB1->setVisible(true);
    for (int i = 0; i < lst1->count(); ++i) {
        const QString nombre = lst1->item(i)->text();
        // Optional hook, called with the row index for every listed file, including those then
        // refused or skipped.
        if (AntesDeConectar) AntesDeConectar(i);
        if (!NombreSeguro(nombre)) {
            Rechazados << nombre;
        } else if (ExisteArchivo(destino + nombre)) {
            // the local file is kept and so is the server's copy: it was not fetched
            Repetidos << nombre;
        } else if (conectar() && ftp().CambiarDirectorio(ConfiguracionFtpRapiPago.Carpeta)) {
            const bool completo = ftp().ObtenerArchivo(nombre, destino + nombre, true);
            ui::DoEvents();
            // The server's copy is deleted only after the transfer reports success and the local
            // file is there. A failed transfer leaves the archive on the server and out of
            // Bajados.
            if (completo && ExisteArchivo(destino + nombre)) {
                ftp().EliminarArchivo(nombre);
                ++Bajados;
            }
            lblFTPBajados->setText(QString::number(Bajados));
        }
        PB1->setValue(i);
        ui::DoEvents();
    }
    PunteroNormal();
    ftp().Desconectar();
    PB1->setVisible(false);

    // Skipped and refused names are gathered during the loop and reported here, so the user gets
    // at most two messages instead of one per file.
    if (!Repetidos.isEmpty())
        ui::MsgBox("Ya existen en la carpeta de recepción y quedaron en el servidor:\n" + Repetidos.join('\n'),
                   ui::vbExclamation);
    if (!Rechazados.isEmpty())
        ui::MsgBox("Se rechazaron nombres de archivo no válidos:\n" + Rechazados.join('\n'), ui::vbExclamation);
}

void frmRapiPDesc::Command1_Click()
{
    // An empty list covers both a server with no archives and a listing that failed. Otherwise
    // skipped, refused and failed files all keep Bajados below Cuantos: five listed with one
    // already in the folder gives 5 against 4, and the second message appears.
    if (lst1->count() == 0) ui::MsgBox("No hay archivos para procesar", ui::vbInformation);
    else if (Cuantos != Bajados) ui::MsgBox("el proceso no finalizo de forma incorrecta ejecutelo nuevamente", ui::vbInformation);
    Unload();
}
