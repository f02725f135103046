/*
 * Takes RapiPago payments from zip archive to receipt. Archives are unpacked from the receiving
 * folder into the processing folder, rapipago::Leer reads the files found there into the grid, and
 * the grid's rows are then booked through rapipago::Imputar or printed. Booking works from the
 * grid's cells, not from the reading, so the text written there must parse back. lst1,
 * carpetaLeida_ and retenidos_ together tell the booking which files it may delete, so a reading
 * has to set all three. A reprint reads a kept copy in a temporary folder and leaves carpetaLeida_
 * empty, so booking after it deletes no file.
 */
#include "collections/frmRapipago.h"
#include "collections/clsPagos.h"
#include "customers/clsClientes.h"
#include "platform/config.h"
#include "platform/reloj.h"
#include "platform/rutas.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "reports/ErrorCtrl.h"
#include "reports/Imprimo.h"
#include "reports/clsImprimoGrillas.h"
#include "shell/CGUnzipFiles.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

QEL_VENTANA(frmRapipago);

namespace {

// One fixed name: cmdImprimir_Click drops the table before filling it and again after the report.
const char* const kTablaTemporal = "TempRapiPago";
// Data types of the grid's columns for the report: text, text, text, date, currency, date,
// text, text.
const QList<int> kTiposColumnas{8, 8, 8, 7, 6, 7, 8, 8};
// A run that cannot go on: the error's number and description.
struct FallaCorrida {
    // Reported beside the description: 75 and 76 are given here for folders, other numbers come
    // from Lectura::ErrorNumero.
    int Numero;
    QString Descripcion;
};
// The most lines a warning names one by one.
constexpr int kOmitidasMostradas = 15;

// Callers glue file names straight onto the result, so it has to end in exactly the slash added
// here when the mapping left none.
QString rutaCarpeta(const QString& windows)
{
    QString r = rutas::Mapear(windows);
    if (!r.endsWith('/')) r += '/';
    return r;
}

QString textoOmitidas(const rapipago::Lectura& l)
{
    QStringList t;
    for (int i = 0; i < l.Omitidas.size() && i < kOmitidasMostradas; ++i) {
        const rapipago::Omitida& o = l.Omitidas[i];
        t << o.Archivo + " línea " + QString::number(o.Linea) + ": " + o.Motivo;
    }
    // With 20 lines left out, 15 are named and the last entry reads "y 5 más".
    if (l.Omitidas.size() > kOmitidasMostradas) t << "y " + QString::number(l.Omitidas.size() - kOmitidasMostradas) + " más";
    return "No se leyeron todos los registros!!\r\n\r\n" + t.join("\r\n")
           + "\r\n\r\nLos archivos con líneas sin leer quedan en la carpeta de proceso.";
}

// Files whose trailer says another total than their payment lines add up to.
QString textoDescuadres(const rapipago::Lectura& l)
{
    QStringList t;
    for (const rapipago::Descuadre& d : l.Descuadres)
        t << d.Archivo + ": el registro final dice " + d.Cierre.formatoMoneda() + " y sus pagos suman " + d.Pagos.formatoMoneda();
    return QString(l.Descuadres.size() == 1 ? "El total del archivo no coincide con sus pagos:" : "Los totales de estos archivos no coinciden con sus pagos:")
           + "\r\n\r\n" + t.join("\r\n") + "\r\n\r\nConsulte los archivos con RapiPago antes de imputarlos.";
}

} // namespace

// Builds the widgets and their layout only; the folders and the zero totals wait for Form_Load.
frmRapipago::frmRapipago()
{
    setObjectName("frmRapipago");
    setCaption("Cobranza Rapipago");
    setSinMaximizar(true);

    cmdDescargaRapiPago = new QPushButton("Descarga de Archvios RaipiPago - GIRE", this);
    cmdDescargaRapiPago->setObjectName("cmdDescargaRapiPago");
    cmdProcesoGireZip = new QPushButton("Proceso Descargas", this);
    cmdProcesoGireZip->setObjectName("cmdProcesoGireZip");
    lst1 = new QListWidget(this);
    lst1->setObjectName("lst1");
    // filled in alphabetical order, letter case aside, as the office's list boxes sort
    cmdRePrint = new QPushButton("Reimprime Archivo", this);
    cmdRePrint->setObjectName("cmdRePrint");
    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    // The names are keys as well as titles: cmdCobranza_Click reads "Codigo", "Fec Cobro",
    // "Importe" and "Archivo" by them. The order must match the eight cells mostrarLectura adds
    // and the eight types in kTiposColumnas, so a new column means changing all three.
    grd1->definirColumnas({{"Codigo", "Codigo", 900}, {"Nombre", "Nombre", 2800}, {"Moneda", "Moneda", 900},
                           {"Fec Cobro", "Fec Cobro", 1200}, {"Importe", "Importe", 1400},
                           {"Fec Acreditacion", "Fec Acreditacion", 1500}, {"Canal", "Canal", 1000},
                           {"Archivo", "Archivo", 2200}});
    grd1->setCaption("Cobranza Rapipago");
    lblCanPeso = new QLabel(this);
    lblCanPeso->setObjectName("lblCanPeso");
    lblTotPeso = new QLabel(this);
    lblTotPeso->setObjectName("lblTotPeso");
    lblCanDolar = new QLabel(this);
    lblCanDolar->setObjectName("lblCanDolar");
    lblTotDolar = new QLabel(this);
    lblTotDolar->setObjectName("lblTotDolar");
    for (QLabel* l : {lblCanPeso, lblTotPeso, lblCanDolar, lblTotDolar}) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cmdCobranza = new QPushButton("Imputar Cobranza", this);
    cmdCobranza->setObjectName("cmdCobranza");
    cmdImprimir = new QPushButton("Imprimir", this);
    cmdImprimir->setObjectName("cmdImprimir");
    cmdVolver = new QPushButton("&Volver", this);
    cmdVolver->setObjectName("cmdVolver");

    auto* g = new QGridLayout(this);
    auto* arriba = new QVBoxLayout;
    arriba->addWidget(cmdDescargaRapiPago);
    arriba->addWidget(cmdProcesoGireZip);
    arriba->addWidget(lst1);
    arriba->addWidget(cmdRePrint);
    g->addLayout(arriba, 0, 0);
    g->addWidget(grd1, 0, 1);
    auto* totales = new QGridLayout;
    totales->addWidget(lblCanPeso, 0, 0);
    totales->addWidget(new QLabel("cobranzas en Pesos por un total de ", this), 0, 1);
    totales->addWidget(lblTotPeso, 0, 2);
    totales->addWidget(lblCanDolar, 1, 0);
    totales->addWidget(new QLabel("cobranzas en Dolar por un total de ", this), 1, 1);
    totales->addWidget(lblTotDolar, 1, 2);
    totales->setColumnStretch(3, 1);
    g->addLayout(totales, 1, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(cmdCobranza);
    botones->addWidget(cmdImprimir);
    botones->addWidget(cmdVolver);
    g->addLayout(botones, 2, 0, 1, 2);
    g->setColumnStretch(1, 1);
    resize(ui::Pixeles(16500, logicalDpiX()), ui::Pixeles(7000, logicalDpiY()));

    QObject::connect(cmdDescargaRapiPago, &QPushButton::clicked, this, [this] { cmdDescargaRapiPago_Click(); });
    QObject::connect(cmdProcesoGireZip, &QPushButton::clicked, this, [this] { cmdProcesoGireZip_Click(); });
    QObject::connect(cmdRePrint, &QPushButton::clicked, this, [this] { cmdRePrint_Click(); });
    QObject::connect(cmdCobranza, &QPushButton::clicked, this, [this] { cmdCobranza_Click(); });
    QObject::connect(cmdImprimir, &QPushButton::clicked, this, [this] { cmdImprimir_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
}

frmRapipago::~frmRapipago() = default;

// This and the two below are made at first use and dropped by Form_Unload; a later call makes a
// new one.
clsClientes& frmRapipago::clientes() { if (!clientes_) clientes_ = std::make_unique<clsClientes>(); return *clientes_; }
clsPagos& frmRapipago::pagos() { if (!pagos_) pagos_ = std::make_unique<clsPagos>(); return *pagos_; }
CGUnzipFiles& frmRapipago::unzip() { if (!unzip_) unzip_ = std::make_unique<CGUnzipFiles>(); return *unzip_; }

// Mapped at each call, so a change to DirGireINN counts from the next one.
QString frmRapipago::carpetaRecibe() const { return rutaCarpeta(DirGireINN); }
QString frmRapipago::carpetaProceso() const { return rutaCarpeta(DirGirePRO); }

void frmRapipago::Form_Load()
{
    // the download window stores into the same receiving folder (same setting)
    DirGireINN = config::texto("RapiPago/DirGireINN", rutas::kCarpetaCompartida + "RAPIPAGO\\recibe\\");
    // Unlike the receiving folder, this one has no setting.
    DirGirePRO = rutas::kCarpetaCompartida + "RAPIPAGO\\proceso\\";
    // Also readable as a Qt property, without knowing the class. It is a copy: changing the member
    // later does not change it.
    setProperty("DirGireINN", DirGireINN);
    lblCanPeso->setText("0");
    lblCanDolar->setText("0");
    lblTotPeso->setText(Moneda().formatoMoneda());
    lblTotDolar->setText(Moneda().formatoMoneda());
}

// Answers false during a run, whose loops still use the objects that Form_Unload destroys.
bool frmRapipago::Form_QueryUnload() { return !ocupado_; }

void frmRapipago::Form_Unload()
{
    clientes_.reset();
    pagos_.reset();
    unzip_.reset();
}

// Marks a run as started or ended. Every way out of a run has to call it with false, or the
// buttons stay off and Form_QueryUnload keeps answering no. cmdCobranza and cmdImprimir are left
// out because their state depends on whether a reading succeeded, which the handlers decide.
void frmRapipago::ocupar(bool ocupado)
{
    ocupado_ = ocupado;
    for (QPushButton* b : {cmdDescargaRapiPago, cmdProcesoGireZip, cmdRePrint, cmdVolver}) b->setEnabled(!ocupado);
}

void frmRapipago::CargoZip(const QString& carpeta)
{
    lst1->clear();
    // The names are collected before the loop, so files arriving meanwhile wait for the next run.
    // Subfolders are not entered.
    const QStringList nombres = QDir(carpeta).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    ui::Relleno relleno(this);
    for (const QString& n : nombres) {
        // Any letter case of the extension will do. The caller relies on these four characters
        // when it cuts them off to name a folder.
        if (n.right(4).compare(".zip", Qt::CaseInsensitive) != 0) continue;
        lst1->addItem(n);
        // On a stop, the names added so far stay in the list.
        if (!relleno.seguir()) return;
    }
}

// Lists payment files by their path within the folder: one unpacked from an archive may carry that
// archive's folder, as in "abc/pagos.txt". The caller's later steps join these names to the same
// folder again.
void frmRapipago::CargoArchivos(const QString& carpeta)
{
    lst1->clear();
    ui::Relleno relleno(this);
    for (const QString& n : rapipago::ArchivosDe(carpeta)) {
        lst1->addItem(n);
        if (!relleno.seguir()) return;
    }
}

void frmRapipago::cmdDescargaRapiPago_Click()
{
    // A print after this carries the ordinary title, no longer that of a reprint.
    Modo = ModoReporte::Normal;
    ui::Mostrar("frmRapiPDesc", ui::Modo::Modal, this);
}

// Only appends: callers empty the grid first and give the warnings about lines left out
// themselves.
void frmRapipago::mostrarLectura(const rapipago::Lectura& l)
{
    // as cells: a name holding the separator does not shift the row
    for (const rapipago::Cobro& c : l.Cobros) {
        // cmdCobranza_Click parses this same pattern back, so both must change together. The one
        // date fills both the collection and the accreditation column.
        const QString fecha = c.Fecha.toString("dd/MM/yyyy");
        grd1->agregarFila({QString::number(c.Cliente), c.Nombre, "$", fecha, c.Importe.formatoMoneda(), fecha, "RapiPago",
                           c.Archivo});
    }
}

// Puts the sum of the payments and the files' own total side by side in the caption, where a
// difference shows. The count is that of the grid's rows; the dollar line is zero because
// mostrarLectura writes each row in pesos.
void frmRapipago::mostrarTotales(Moneda importes, Moneda archivos)
{
    grd1->setCaption("Cobranza RapiPago Suma Total de Importes: " + importes.formatoMoneda()
                     + " Suma Total de Filer: " + archivos.formatoMoneda());
    lblCanPeso->setText(QString::number(grd1->Rows()));
    lblCanDolar->setText("0");
    lblTotPeso->setText(importes.formatoMoneda());
    lblTotDolar->setText(Moneda().formatoMoneda());
}

// Works in two stages: first each archive is unpacked, then whatever lies in the processing folder
// is read, including files an earlier run left there. Booking and printing are switched off at the
// start and come back only after a reading that succeeded, so a failed run cannot be booked.
void frmRapipago::cmdProcesoGireZip_Click()
{
    cmdCobranza->setEnabled(false);
    cmdImprimir->setEnabled(false);
    Modo = ModoReporte::Normal;
    ocupar(true);
    Moneda importes, archivos;
    bool fallo = false;
    try {
        const QString recibe = carpetaRecibe(), proceso = carpetaProceso();
        // A missing receiving folder ends the run, as there is nothing to take from it; the
        // processing folder is made when needed, and mkpath also succeeds when it exists already.
        if (!QDir(recibe).exists()) throw FallaCorrida{76, "No se encontró la ruta de acceso " + recibe};
        if (!QDir().mkpath(proceso)) throw FallaCorrida{75, "No se pudo crear la carpeta " + proceso};
        CargoZip(recibe);
        for (int i = 0; i < lst1->count(); ++i) {
            // Lets the window handle its events between archives; ocupar has already disabled the
            // buttons that could start a second run.
            ui::DoEvents();
            const QString nombre = lst1->item(i)->text();
            // each archive into a folder of its own: two archives never replace each other's files
            const QString destino = proceso + nombre.chopped(4);
            CGUnzipFiles& z = unzip();
            z.ZipFileName = recibe + nombre;
            z.ExtractDir = destino;
            z.HonorDirectories = false;
            // An archive that fails this way is told and skipped, and stays in the receiving
            // folder for the next run. An ErrorUnzip ends the whole run instead.
            if (z.Unzip(recibe + nombre, destino) != 0) {
                ui::MsgBox(z.GetLastMessage(), ui::vbOKOnly);
                continue;
            }
            // an earlier day's copy of the same ten characters is kept: this one takes a suffix
            const QString copia = recibe + NombreCopia(nombre, [&recibe](const QString& n) { return QFile::exists(recibe + n); });
            // the archive goes only once its copy exists
            if (QFile::copy(recibe + nombre, copia) && ExisteArchivo(copia)) QFile::remove(recibe + nombre);
        }
        // From here lst1 holds the payment files, no longer the archives; cmdCobranza_Click goes
        // through it to delete them.
        CargoArchivos(proceso);
        // Forgets the files held back by the previous reading before the folder of this one is
        // noted.
        retenidos_.clear();
        carpetaLeida_ = proceso;
        if (lst1->count() > 0) {
            grd1->RemoveAll();
            QStringList nombres;
            for (int i = 0; i < lst1->count(); ++i) nombres << lst1->item(i)->text();
            ui::Relleno relleno(this);
            // The callback drops what seguir() answers, so it cannot cut the reading short.
            const rapipago::Lectura l =
                rapipago::Leer(clientes().conexion(), proceso, nombres, [&relleno] { relleno.seguir(); });
            // Thrown before any row is added: the grid was emptied above, so a failed reading
            // leaves no partial list.
            if (!l.ok()) throw FallaCorrida{l.ErrorNumero, l.Error};
            mostrarLectura(l);
            importes = l.TotalImportes;
            archivos = l.TotalArchivos;
            // These files hold lines that gave no row; deleting them after the booking would lose
            // those lines.
            retenidos_ = l.ArchivosConOmitidas;
            grd1->MoveFirst();
            if (!l.Omitidas.isEmpty()) ui::MsgBox(textoOmitidas(l), ui::vbExclamation);
            if (!l.Descuadres.isEmpty()) ui::MsgBox(textoDescuadres(l), ui::vbExclamation);
            // Neither warning blocks the booking: files with unread lines are kept, and a total
            // that differs is only told.
            cmdCobranza->setEnabled(true);
            cmdImprimir->setEnabled(true);
        }
    } catch (const ErrorUnzip& e) {
        fallo = true;
        errorctrl::ReportoError(e.Numero, e.Descripcion, errorctrl::FormularioAntiguo("frmRapipago", "cmdProcesoGireZip_Click"));
    } catch (const FallaCorrida& e) {
        fallo = true;
        errorctrl::ReportoError(e.Numero, e.Descripcion, errorctrl::FormularioAntiguo("frmRapipago", "cmdProcesoGireZip_Click"));
    }
    // Both failures are caught above, so this runs after them too.
    ocupar(false);
    // After a failure the labels keep their earlier figures instead of showing zeros as if they
    // had been read.
    if (!fallo) mostrarTotales(importes, archivos);
}

// Fills the grid again from one kept copy, which is still a zip archive despite its "gel"
// extension. The rows can be printed under the reprint title, or booked: payments that already
// have a receipt are recognised by the booking.
void frmRapipago::cmdRePrint_Click()
{
    cmdCobranza->setEnabled(false);
    cmdImprimir->setEnabled(false);
    // Emptied before the file is chosen, so cancelling leaves an empty grid with booking and
    // printing off.
    grd1->RemoveAll();
    ui::DoEvents();
    const QString elegido = ui::AbrirArchivo("Reimprime Archivo", carpetaRecibe(), "Todos los archivos (*.gel)");
    if (elegido.isEmpty()) {
        Modo = ModoReporte::Normal;
        ui::MsgBox("Error: 32755 Desc.:Se ha seleccionado Cancelar", ui::vbOKOnly, " ");
        return;
    }
    Modo = ModoReporte::Reimpresion;
    ocupar(true);
    // a private folder: the processing folder's files belong to the day's run, and are neither
    // read nor deleted here
    QTemporaryDir temporal;
    const QString carpeta = temporal.path() + "/";
    try {
        if (!temporal.isValid()) throw FallaCorrida{75, "No se pudo crear una carpeta temporal"};
        CGUnzipFiles& z = unzip();
        z.ZipFileName = elegido;
        z.ExtractDir = carpeta;
        z.HonorDirectories = false;
        // A failure is only told here; whether there is something to read is decided by the
        // listing below.
        if (z.Unzip(elegido, carpeta) != 0) ui::MsgBox(z.GetLastMessage(), ui::vbOKOnly);
        CargoArchivos(carpeta);
        if (lst1->count() == 0) {
            ui::MsgBox("no se encontro archivo", ui::vbOKOnly);
            // This return skips the call at the end, so the window is released here. The temporary
            // folder goes with its object on each way out.
            ocupar(false);
            return;
        }
        QStringList nombres;
        for (int i = 0; i < lst1->count(); ++i) nombres << lst1->item(i)->text();
        ui::Relleno relleno(this);
        const rapipago::Lectura l = rapipago::Leer(clientes().conexion(), carpeta, nombres, [&relleno] { relleno.seguir(); });
        if (!l.ok()) throw FallaCorrida{l.ErrorNumero, l.Error};
        mostrarLectura(l);
        retenidos_.clear();
        // An empty folder makes cmdCobranza_Click skip its deletions: the names in lst1 belong to
        // the temporary folder, which is gone once this method returns.
        carpetaLeida_.clear();
        grd1->MoveFirst();
        if (!l.Omitidas.isEmpty()) ui::MsgBox(textoOmitidas(l), ui::vbExclamation);
        lblCanPeso->setText(QString::number(grd1->Rows()));
        lblTotPeso->setText(l.TotalImportes.formatoMoneda());
        cmdCobranza->setEnabled(true);
        cmdImprimir->setEnabled(true);
    } catch (const ErrorUnzip& e) {
        // Without this, a later print would be titled as a reprint although none was read.
        Modo = ModoReporte::Normal;
        ui::MsgBox("Error: " + QString::number(e.Numero) + " Desc.:" + e.Descripcion, ui::vbOKOnly, " ");
    } catch (const FallaCorrida& e) {
        Modo = ModoReporte::Normal;
        ui::MsgBox("Error: " + QString::number(e.Numero) + " Desc.:" + e.Descripcion, ui::vbOKOnly, " ");
    }
    ocupar(false);
}

// Turns the whole grid into payments before booking the first, so one bad cell stops the run with
// nothing written. Then three outcomes part ways: a receipt that could not be added, another
// failure, and a finished run, which alone may delete files.
void frmRapipago::cmdCobranza_Click()
{
    if (grd1->Rows() == 0) {
        ui::MsgBox("No hay pagos para procesar", ui::vbOKOnly);
        return;
    }
    // Once booking starts, a print carries the ordinary title even when the rows came from a
    // reprint.
    Modo = ModoReporte::Normal;
    const auto etiqueta = errorctrl::FormularioAntiguo("frmRapipago", "cmdCobranza_Click");
    QList<rapipago::Cobro> cobros;
    for (int f = 0; f < grd1->Rows(); ++f) {
        bool okCod = false, okImp = false;
        rapipago::Cobro c;
        c.Cliente = grd1->celda(f, "Codigo").trimmed().toInt(&okCod);
        c.Fecha = QDate::fromString(grd1->celda(f, "Fec Cobro").trimmed(), "dd/MM/yyyy");
        c.Importe = Moneda::leer(grd1->celda(f, "Importe"), &okImp);
        c.Archivo = grd1->celda(f, "Archivo");
        // Rows are counted from one for the user: f = 0 is reported as "fila 1".
        if (!okCod || !okImp || !c.Fecha.isValid()) {
            errorctrl::ReportoError(13, "No coinciden los tipos (fila " + QString::number(f + 1) + ")", etiqueta);
            return;
        }
        cobros << c;
    }
    ocupar(true);
    cmdCobranza->setEnabled(false);
    cmdImprimir->setEnabled(false);
    ui::Relleno relleno(this);
    // Has to exist before the booking, since it is asked afterwards whether the user was already
    // told of the failure.
    const marco::YaDicho dicho;
    const rapipago::Imputacion r = rapipago::Imputar(pagos(), cobros, [&relleno] { relleno.seguir(); });
    ocupar(false);
    // The rows can be printed whatever the outcome. cmdCobranza comes back only in the failure
    // branches below, so a finished booking is not repeated from the same grid.
    cmdImprimir->setEnabled(true);
    if (r.estado == rapipago::Imputacion::FalloAlta) {
        // nothing of the run stays booked; the files stay for another run
        cmdCobranza->setEnabled(true);
        // the database lost, or another workstation's write, was told by the receipt's store
        if (!dicho()) ui::MsgBox("Error en alta de pago", ui::vbExclamation);
        return;
    }
    if (r.estado == rapipago::Imputacion::Fallo) {
        // nothing of the run stayed, or it is not known: the grid can be booked again, since a
        // payment a receipt stands for is not booked twice; the files stay for that run
        cmdCobranza->setEnabled(true);
        errorctrl::AnotoError(r.ErrorNumero, r.Error, etiqueta);
        // When it is unknown what was saved, the message must not claim that nothing was.
        if (r.SinSaber)
            ui::MsgBox(r.Porque + "\r\n\r\nCuando la base de datos responda, vuelva a imputar: los pagos que hayan quedado "
                                  "grabados se reconocen y no se graban otra vez.",
                       ui::vbExclamation);
        else
            ui::MsgBox("No se pudo imputar la cobranza\r\n" + r.Porque + "\r\n\r\nNo se grabó ningún pago.", ui::vbCritical);
        return;
    }
    const QString yaImputados = "\r\n\r\nYa imputados: " + QString::number(r.YaImputados);
    const QString inexistentes = "\r\n\r\nClientes inexistentes: " + r.Inexistentes.join(", ");
    // With 10 rows, 8 booked now, 1 booked earlier and 1 without a customer, this warning appears,
    // as 8 is not 10; yet 8 + 1 + 1 accounts for each row, so the files are still tidied up below.
    if (r.Grabados != grd1->Rows())
        ui::MsgBox("Pagos ingresados: " + QString::number(r.Grabados) + "\r\n\r\nPagos leidos: " + QString::number(grd1->Rows())
                       + "\r\n\r\nDiferencia = " + (r.ImporteLeido - r.ImporteGrabado).formatoMoneda()
                       + (r.YaImputados > 0 ? yaImputados : QString()) + (r.Inexistentes.isEmpty() ? QString() : inexistentes),
                   ui::vbCritical, "NO SE GRABARON TODOS LOS PAGOS !!");
    if (r.Grabados + r.YaImputados + r.Inexistentes.size() == grd1->Rows()) {
        // every row is booked, by this run or an earlier one, or its customer is gone: the
        // files of those stay, as those of lines left out when reading
        if (!carpetaLeida_.isEmpty()) {
            const QDir base(carpetaLeida_);
            QSet<QString> carpetas;
            for (int i = 0; i < lst1->count(); ++i) {
                const QString n = lst1->item(i)->text();
                if (retenidos_.contains(n) || r.ArchivosConInexistentes.contains(n)) continue;
                if (ExisteArchivo(base.filePath(n))) QFile::remove(base.filePath(n));
                // Keeps all but the last part: "abc/pagos.txt" gives "abc". The set names each
                // folder once, however many files it held.
                if (n.contains('/')) carpetas.insert(n.section('/', 0, -2));
            }
            // the archives' folders go once empty
            for (const QString& c : carpetas) base.rmdir(c);
        }
        // Only when this run booked every row itself; otherwise the warning above has already been
        // shown.
        if (r.YaImputados == 0 && r.Inexistentes.isEmpty()) ui::MsgBox("Pagos grabados correctamente ", ui::vbInformation);
    }
    // The grid keeps its rows, so the list can still be printed.
    lst1->clear();
}

// Copies the grid into a work table, runs the report and drops the table once the call returns. It
// prints what the grid shows, booked or not.
void frmRapipago::cmdImprimir_Click()
{
    if (grd1->Rows() == 0) {
        ui::MsgBox("No hay que imprimir, seleccione primero el archivo", ui::vbInformation);
        return;
    }
    clsImprimoGrillas tabla;
    // Clears away a table left by a print that did not reach its own DelTabla.
    tabla.DelTabla(kTablaTemporal);
    bd::RS rs = RecordsetDeGrilla(*grd1, kTiposColumnas);
    const int columnas = grd1->Cols();
    tabla.AddTabla99(kTablaTemporal, columnas, rs, 50);
    tabla.addCampos99(kTablaTemporal, columnas, rs, 50);
    rs.reset();
    const QString titulo = QString(Modo == ModoReporte::Reimpresion ? "REIMPRESION Informe de Pagos RapiPago - GIRE "
                                                                    : "Informe de Pagos RapiPago - GIRE ")
                           + "\r\nCantidad de operaciones listados: " + QString::number(grd1->Rows())
                           + " Fecha y Hora de Impresión: " + reloj::ahora().toString("dd/MM/yyyy HH:mm:ss");
    LlamoReporte("Informe RapiPago", titulo, "Rapipago", "", crReportes, "", "", "", 0, 0);
    tabla.DelTabla(kTablaTemporal);
}

void frmRapipago::cmdVolver_Click() { Unload(); }

// Suits names whose tenth character is the dot: "ABCDEFGHI.zip" becomes "ABCDEFGHI.gel", and if
// that is taken "ABCDEFGHI-2.gel", then "-3". The caller supplies the test for a taken name, so
// nothing here touches the disk.
QString frmRapipago::NombreCopia(const QString& archivo, const std::function<bool(const QString&)>& existe)
{
    const QString diez = archivo.left(10);
    const QString nombre = diez + "gel";
    if (!existe(nombre)) return nombre;
    QString raiz = diez;
    while (raiz.endsWith('.')) raiz.chop(1);
    // Has no upper limit: it ends at the first number for which existe answers false.
    for (int n = 2;; ++n) {
        const QString otro = raiz + "-" + QString::number(n) + ".gel";
        if (!existe(otro)) return otro;
    }
}
