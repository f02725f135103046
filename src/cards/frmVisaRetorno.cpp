/*
 * Reads the card processor's return file, shows each answered debit beside its customer and books
 * the approved ones as payments. cmdBuscar_Click parses the whole file, fills grd1 and then sets
 * lectura_ and archivo_; cmdProcesar_Click hands that reading to IncorporoRetorno and reports the
 * outcome, so a search has to come first. A booking whose commit lost its answer is kept in
 * dudasDelRetorno, outside the window, and pressing again with the same file finds out whether it
 * was stored. lectura_ is emptied by a new search and after a booking.
 */
#include "cards/frmVisaRetorno.h"
#include "cards/VentanaTarjetas.h"
#include "collections/clsPagos.h"
#include "customers/clsClientes.h"
#include "platform/net/codificacion.h"
#include "platform/reloj.h"
#include "platform/rutas.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QEL_VENTANA(frmVisaRetorno);

frmVisaRetorno::frmVisaRetorno()
{
    setObjectName("frmVisaRetorno");
    setCaption("Visa - Retorno de VNet");
    armar();
}

frmVisaRetorno::~frmVisaRetorno() = default;

void frmVisaRetorno::armar()
{
    auto* raiz = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;
    cmdBuscar = new QPushButton("Buscar Archivo", this);
    cmdBuscar->setObjectName("cmdBuscar");
    lblArchivo = tarjetas::Dato(this, "lblArchivo", 260);
    arriba->addWidget(cmdBuscar);
    arriba->addWidget(lblArchivo, 1);
    raiz->addLayout(arriba);
    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->definirColumnas({{"Cod"}, {"Cliente", "", 2800}, {"Emp"}, {"Importe"}, {"Estado"}, {"CE"}, {"Error", "", 2800},
                           {"TarjQel", "Tarjeta Qel"}, {"TarjVisa", "Tarjeta Visa"}});
    raiz->addWidget(grd1, 1);
    auto* abajo = new QGridLayout;
    abajo->addWidget(new QLabel("Aprobado:", this), 0, 0);
    lblAprobado = tarjetas::Dato(this, "lblAprobado", 260);
    abajo->addWidget(lblAprobado, 0, 1);
    abajo->addWidget(new QLabel("Rechazado:", this), 1, 0);
    lblRecha = tarjetas::Dato(this, "lblRecha", 260);
    abajo->addWidget(lblRecha, 1, 1);
    abajo->addWidget(new QLabel("Fecha:", this), 0, 2);
    fecPago = ui::CajaFecha(this, "fecPago");
    fecPago->setDateRange(QDate(2000, 1, 1), QDate(2050, 12, 31));
    abajo->addWidget(fecPago, 0, 3);
    cmdProcesar = new QPushButton("Incorporar Pagos", this);
    cmdProcesar->setObjectName("cmdProcesar");
    abajo->addWidget(cmdProcesar, 1, 3);
    cmdVolver = new QPushButton("Volver", this);
    cmdVolver->setObjectName("cmdVolver");
    abajo->addWidget(cmdVolver, 1, 5);
    abajo->setColumnStretch(4, 1);
    raiz->addLayout(abajo);
    QObject::connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscar_Click(); });
    QObject::connect(cmdProcesar, &QPushButton::clicked, this, [this] { cmdProcesar_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
}

namespace {
// Bookings whose commit lost its answer, not known to be stored: the run's outcome (batch,
// counts, log lines), by database (connection string) and file content, until the same file
// is pressed again in any window of the workstation and found booked under that batch.
thread_local QHash<QString, tarjetas::ResultadoRetorno> dudasDelRetorno;
// The content decides, not the file name: a renamed copy of the same file finds the same entry,
// and the same file against another database does not.
QString claveDudaDelRetorno(const QString& cadena, const QByteArray& huella) { return cadena + '\n' + QString::fromLatin1(huella); }
} // namespace

QString frmVisaRetorno::RutaLog()
{
    const QString carpeta = RutaAplicacion.isEmpty() ? rutas::RutaPrograma() : rutas::Mapear(RutaAplicacion);
    return QDir(carpeta).filePath("Debitos Rechazados.txt");
}

void frmVisaRetorno::Form_Load()
{
    marco()->resize(ui::Pixeles(16455, logicalDpiX()), ui::Pixeles(8265, logicalDpiY()));
    lblArchivo->setText("Archivo a procesar");
    fecPago->setDate(reloj::hoy());
    cmdProcesar->setEnabled(false);
}

bool frmVisaRetorno::Form_QueryUnload() { return !ocupada_; }

// Emptying lectura_ matters as much as disabling the button: cmdProcesar_Click returns when it has
// no records.
void frmVisaRetorno::limpiar()
{
    grd1->RemoveAll();
    cmdProcesar->setEnabled(false);
    grd1->setCaption(".");
    lblAprobado->setText(Moneda().formatoMoneda());
    lblRecha->setText(Moneda().formatoMoneda());
    lectura_ = {};
}

void frmVisaRetorno::mostrarCantidad() { grd1->setCaption(QString::number(grd1->Rows()) + " Registros "); }

// The old reading is cleared before the file dialog opens, so a cancelled choice, an unreadable
// file or one with errors leaves nothing to book. The rows and totals are for display; booking
// works from lectura_.
void frmVisaRetorno::cmdBuscar_Click()
{
    limpiar();
    const QString ruta = ui::AbrirArchivo("", rutas::CarpetaCompartida(), "Todos los archivos de Visa (RD*.txt)");
    if (ruta.isEmpty()) return;
    lblArchivo->setText(QDir::toNativeSeparators(ruta));
    PunteroEspera();
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        PunteroNormal();
        ui::MsgBox("No se pudo leer el archivo " + QDir::toNativeSeparators(ruta) + tarjetas::CRLF + f.errorString(), ui::vbExclamation);
        return;
    }
    tarjetas::LecturaRetorno l = tarjetas::LeoRetorno(f.readAll());
    f.close();
    if (!l.ok()) {
        PunteroNormal();
        ui::MsgBox("El archivo " + QDir::toNativeSeparators(ruta) + " tiene errores y no se incorpora:" + tarjetas::CRLF + l.Error, ui::vbExclamation);
        return;
    }
    if (!clientes_) clientes_ = std::make_unique<clsClientes>();
    Moneda aprobado, rechazado;
    int canAprobado = 0, canRechazado = 0;
    ui::Relleno relleno(this);
    for (const tarjetas::Retorno& r : l.Registros) {
        // An abandoned fill returns with lectura_ still empty and cmdProcesar disabled, so half a
        // grid cannot be booked.
        if (!relleno.seguir()) { PunteroNormal(); return; }
        QString nombre, empresa, tarjeta;
        bd::RS rs = clientes_->getClientes("Cli_Cod = " + QString::number(r.Cod), "");
        // getClientes leaves the customer's data in clientes_, read here before the next record's
        // search replaces it. With no match or more than one, the row still appears, with name,
        // company and card blank.
        if (rs && rs->RecordCount() == 1) {
            nombre = clientes_->Nombre;
            empresa = QString::number(clientes_->Empresa);
            tarjeta = clientes_->NroTarjeta.trimmed();
        }
        grd1->agregarFila({QString::number(r.Cod), nombre, empresa, r.Importe.formatoMoneda(), r.Estado, r.CE, r.Error, tarjeta, r.TarjetaNueva});
        if (r.aprobado()) {
            aprobado += r.Importe;
            ++canAprobado;
        } else {
            rechazado += r.Importe;
            ++canRechazado;
        }
    }
    PunteroNormal();
    if (!relleno.ceder()) return;
    if (grd1->Rows() == 0) {
        ui::MsgBox("No hay actualizaciones", ui::vbInformation);
        return;
    }
    // Set after the rows have been shown; this is what makes a booking possible.
    lectura_ = l;
    archivo_ = ruta;
    mostrarCantidad();
    cmdProcesar->setEnabled(true);
    lblAprobado->setText(QString::number(canAprobado) + " registros por un total de " + aprobado.formatoMoneda());
    lblRecha->setText(QString::number(canRechazado) + " registros por un total de " + rechazado.formatoMoneda());
}

// Books the reading and tells one of four outcomes: not known yet, already booked, failed or
// booked. A failed or unknown one keeps lectura_, so the same file can be pressed again without
// another search.
void frmVisaRetorno::cmdProcesar_Click()
{
    if (ocupada_ || lectura_.Registros.isEmpty()) return;
    if (!pagos_) pagos_ = std::make_unique<clsPagos>();
    ocupada_ = true;
    for (QPushButton* b : {cmdBuscar, cmdProcesar, cmdVolver}) b->setEnabled(false);
    PunteroEspera();
    // the window refuses to close while the payments are written
    ui::Relleno relleno(this);
    // The callback drops seguir()'s answer, so unlike the fill in cmdBuscar_Click it gives
    // IncorporoRetorno no signal to stop midway.
    tarjetas::ResultadoRetorno r = tarjetas::IncorporoRetorno(lectura_, QFileInfo(archivo_).fileName(), fecPago->date(), *pagos_,
                                                              [&relleno] { relleno.seguir(); });
    PunteroNormal();
    for (QPushButton* b : {cmdBuscar, cmdVolver}) b->setEnabled(true);
    ocupada_ = false;
    const QString duda = claveDudaDelRetorno(pagos_->conexion().cadena(), lectura_.Huella);
    if (r.SinSaber) {
        // The whole result is kept, not just the batch, because a later press may get an
        // already-booked answer, and the counts and log lines are then taken from here.
        dudasDelRetorno.insert(duda, r);
        cmdProcesar->setEnabled(true);
        ui::MsgBox(r.Error + tarjetas::CRLF + tarjetas::CRLF + "Presione otra vez \"Incorporar Pagos\" cuando vuelva la conexión: si los "
                       "pagos quedaron grabados se informan, y no se graban de nuevo.",
                   ui::vbExclamation);
        return;
    }
    // Settled by a definite answer: another kind of failure leaves the entry for the next press.
    // If batch 57 was in doubt and the retry says the file is already booked under 57, the saved
    // result is shown as a success; under another batch it is told as already booked. The copy is
    // made before erase() destroys the entry.
    if (const auto d = dudasDelRetorno.find(duda); d != dudasDelRetorno.end() && (r.Ok || r.YaIncorporado)) {
        // the press whose answer was lost: booked under its batch, it is told as that booking now
        if (r.YaIncorporado && r.LotePrevio == d->Lote) {
            r = *d;
            r.Ok = true;
        }
        dudasDelRetorno.erase(d);
    }
    if (!r.Ok) {
        // A failure can be tried again; a file already booked cannot, so its button stays disabled
        // until a new search.
        cmdProcesar->setEnabled(!r.YaIncorporado);
        if (r.YaIncorporado) ui::MsgBox(r.Error + tarjetas::CRLF + "No se grabó ningún pago.", ui::vbExclamation);
        else
            ui::MsgBox((r.ErrorAlta ? QString("Error en alta de pago") : QString("No se pudieron incorporar los pagos")) + tarjetas::CRLF + r.Error
                           + tarjetas::CRLF + tarjetas::CRLF + "No se grabó ningún pago.",
                       ui::vbExclamation);
        return;
    }
    // booked: the same reading cannot be booked again
    lectura_ = {};
    grd1->RemoveAll();
    mostrarCantidad();
    QString texto;
    for (const QString& l : r.Log) texto += l + tarjetas::CRLF;
    const QString log = RutaLog();
    // Written before the messages, but a failed write is told last, because the payments are
    // stored whatever happens to the log.
    const bool logOk = codif::escribirTexto(log, texto);
    ui::MsgBox("Proceso finalizado" + tarjetas::CRLF + tarjetas::CRLF + QString::number(r.Registrados) + " pagos registrados" + tarjetas::CRLF
                   + QString::number(r.Rechazados) + " pagos rechazados" + tarjetas::CRLF + tarjetas::CRLF + "Lote de Pagos: " + QString::number(r.Lote),
               ui::vbInformation);
    // Approved debits without a payment, and rejected ones with a payment from before, are listed
    // apart because the counts do not name them.
    if (!r.Inexistentes.isEmpty())
        ui::MsgBox("Estos clientes aprobados no existen y no se les grabó pago: " + r.Inexistentes.join(", "), ui::vbExclamation);
    if (!r.YaCobrados.isEmpty())
        ui::MsgBox("Estos débitos aprobados ya estaban cobrados y no se les grabó pago de nuevo: " + r.YaCobrados.join(", "),
                   ui::vbExclamation);
    if (!r.RechazadosCobrados.isEmpty())
        ui::MsgBox("Estos débitos rechazados ya tenían su pago grabado: revise y anule esos pagos." + tarjetas::CRLF
                       + r.RechazadosCobrados.join(tarjetas::CRLF),
                   ui::vbExclamation);
    // With no rejected payments the log is written but not opened.
    if (!logOk) ui::MsgBox("No se pudo escribir " + QDir::toNativeSeparators(log), ui::vbExclamation);
    else if (r.Rechazados > 0) ui::AbrirConEscritorio(log);
}

void frmVisaRetorno::cmdVolver_Click() { Unload(); }
