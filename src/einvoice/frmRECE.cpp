/*
 * Runs a three-step exchange of files with the tax authority from one window: fixed-width request
 * files built from a company's vouchers, a reply file whose approved lines are stored as CAE data,
 * and three CSV files for a web page. The steps pass nothing to one another in memory, and the
 * radio buttons only choose which frame is visible. The rece functions build and parse the lines,
 * while the code here handles queries, files, progress and messages. The long steps yield to the
 * event loop, so they hold a Corrida, and corriendo_ keeps a second run or a close from starting
 * meanwhile.
 */
#include "einvoice/frmRECE.h"
#include "einvoice/clsRece.h"
#include "platform/net/codificacion.h"
#include "platform/reloj.h"
#include "platform/rutas.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/espera.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "reports/ErrorCtrl.h"
#include "sales/clsVentas.h"
#include "shell/Todo.h"
#include "shell/clsEmpresa.h"
#include "shell/globales.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QVBoxLayout>
#include <functional>

QEL_VENTANA(frmRECE);

namespace rece_ventana {

// RutaAplicacion wins when it is set. The request files and the WebEx folder are both resolved
// from here, so the files step 1 deletes and the ones it then writes are in the same folder.
QString CarpetaPrograma() { return RutaAplicacion.isEmpty() ? rutas::RutaPrograma() : RutaAplicacion; }

// Marks a run for its length: the window refuses to close and the run's buttons wait.
class Corrida {
public:
    // Meant to live on the stack of a step's method: the flag is held by reference, so the guard
    // must not outlive the window that owns it.
    Corrida(bool& bandera, std::initializer_list<QWidget*> botones) : bandera_(bandera), ocupado_(botones) { bandera_ = true; }
    // Ending the run in the destructor covers every early return in the steps. The body runs
    // before ocupado_ is destroyed, so the flag is already down when the buttons are given back.
    ~Corrida() { bandera_ = false; }
private:
    bool& bandera_;
    ui::Ocupado ocupado_;
};

} // namespace rece_ventana

frmRECE::frmRECE()
{
    setObjectName("frmRECE");
    setCaption("RECE");
    setSinMaximizar(true);
    setTabulacionVisible(true);
    armar();
}

// Defined here, where the headers of clsEmpresa, clsVentas and clsRece are included, because
// deleting the owned objects needs their complete types.
frmRECE::~frmRECE() = default;

// Widgets are owned by their Qt parents, so the member pointers are for access only and are not
// deleted by hand. The three step frames share one row; hiding two of them leaves its width to the
// third.
void frmRECE::armar()
{
    auto* raiz = new QVBoxLayout(this);

    Frame4 = new QGroupBox(this);
    Frame4->setObjectName("Frame4");
    auto* pasos = new QHBoxLayout(Frame4);
    const char* const textosPaso[3] = {"Paso 1", "Paso 2", "Paso 3"};
    for (int i = 0; i < 3; ++i) {
        optP[i] = new QRadioButton(textosPaso[i], Frame4);
        optP[i]->setObjectName(QString("optP_%1").arg(i));
        pasos->addWidget(optP[i]);
        QObject::connect(optP[i], &QRadioButton::clicked, this, [this, i] { optP_Click(i); });
    }
    pasos->addStretch(1);
    raiz->addWidget(Frame4);

    auto* marcos = new QHBoxLayout;

    Frame1 = new QGroupBox("Paso 1 Envio AFIP ", this);
    Frame1->setObjectName("Frame1");
    auto* g1 = new QGridLayout(Frame1);
    g1->addWidget(new QLabel("Empresa:", Frame1), 0, 0);
    cboEmpresa = new ui::ComboLista(Frame1);
    cboEmpresa->setObjectName("cboEmpresa");
    // AddItem must supply its fields in this column order. The combo's Value() is later converted
    // to the company id, so the code column has to remain the one that gives the value.
    cboEmpresa->definirColumnas({"Cod", "Nombre", "CUIT"}, 1, 0);
    g1->addWidget(cboEmpresa, 0, 1, 1, 3);
    auto fecha = [this](const char* nombre) { return ui::CajaFecha(Frame1, nombre); };
    fecDesde = fecha("fecDesde");
    fecHasta = fecha("fecHasta");
    g1->addWidget(new QLabel("Fecha Desde:", Frame1), 1, 0);
    g1->addWidget(fecDesde, 1, 1);
    g1->addWidget(new QLabel("Fecha Hasta:", Frame1), 1, 2);
    g1->addWidget(fecHasta, 1, 3);
    Frame5 = new QGroupBox("Facturas ", Frame1);
    Frame5->setObjectName("Frame5");
    auto* tipos = new QHBoxLayout(Frame5);
    const char* const textosTipo[3] = {"A y B", "Solo A", "Solo B"};
    // The position in this array is the meaning of the choice: 0 asks for both files, 1 for ReceA
    // alone and 2 for ReceB alone. cmdProcesar_Click compares against these numbers, so reordering
    // the texts changes which files are made.
    for (int i = 0; i < 3; ++i) {
        optTipo[i] = new QRadioButton(textosTipo[i], Frame5);
        optTipo[i]->setObjectName(QString("optTipo_%1").arg(i));
        tipos->addWidget(optTipo[i]);
        QObject::connect(optTipo[i], &QRadioButton::clicked, this, [this, i] { optTipo_Click(i); });
    }
    g1->addWidget(Frame5, 2, 0, 1, 4);
    PB1 = new QProgressBar(Frame1);
    PB1->setObjectName("PB1");
    g1->addWidget(PB1, 3, 0, 1, 4);
    cmdProcesar = new QPushButton("Procesar", Frame1);
    cmdProcesar->setObjectName("cmdProcesar");
    g1->addWidget(cmdProcesar, 4, 3, Qt::AlignRight);
    g1->setRowStretch(5, 1);
    g1->setColumnStretch(1, 1);
    g1->setColumnStretch(3, 1);
    marcos->addWidget(Frame1, 1);

    Frame2 = new QGroupBox("Paso 2 Recibo AFIP ", this);
    Frame2->setObjectName("Frame2");
    auto* g2 = new QVBoxLayout(Frame2);
    chkCSV = new QCheckBox("Graba Archivo CSV", Frame2);
    chkCSV->setObjectName("chkCSV");
    g2->addWidget(chkCSV);
    cmdBuscar = new QPushButton("Buscar Archivo AFIP", Frame2);
    cmdBuscar->setObjectName("cmdBuscar");
    g2->addWidget(cmdBuscar, 0, Qt::AlignLeft);
    lblArchivo = new QLabel(Frame2);
    lblArchivo->setObjectName("lblArchivo");
    lblArchivo->setWordWrap(true);
    g2->addWidget(lblArchivo);
    PB2 = new QProgressBar(Frame2);
    PB2->setObjectName("PB2");
    g2->addWidget(PB2);
    g2->addStretch(1);
    marcos->addWidget(Frame2, 1);

    Frame3 = new QGroupBox("Paso 3 Genero Web", this);
    Frame3->setObjectName("Frame3");
    auto* g3 = new QVBoxLayout(Frame3);
    cmdPaso3 = new QPushButton("Procesar", Frame3);
    cmdPaso3->setObjectName("cmdPaso3");
    g3->addWidget(cmdPaso3, 0, Qt::AlignLeft);
    pb3 = new QProgressBar(Frame3);
    pb3->setObjectName("pb3");
    g3->addWidget(pb3);
    auto etiqueta = [this](const char* nombre) {
        auto* l = new QLabel(".", Frame3);
        l->setObjectName(nombre);
        return l;
    };
    lblCli = etiqueta("lblCli");
    lblFac = etiqueta("lblFac");
    lblBaja = etiqueta("lblBaja");
    g3->addWidget(lblCli);
    g3->addWidget(lblFac);
    g3->addWidget(lblBaja);
    g3->addStretch(1);
    marcos->addWidget(Frame3, 1);
    raiz->addLayout(marcos, 1);

    auto* abajo = new QHBoxLayout;
    cmdPruebaAFIP = new QPushButton("prueba AFIP", this);
    cmdPruebaAFIP->setObjectName("cmdPruebaAFIP");
    abajo->addWidget(cmdPruebaAFIP);
    abajo->addStretch(1);
    cmdVolver = new QPushButton("&Volver", this);
    cmdVolver->setObjectName("cmdVolver");
    abajo->addWidget(cmdVolver);
    raiz->addLayout(abajo);

    QObject::connect(cmdProcesar, &QPushButton::clicked, this, [this] { cmdProcesar_Click(); });
    QObject::connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscar_Click(); });
    QObject::connect(cmdPaso3, &QPushButton::clicked, this, [this] { cmdPaso3_Click(); });
    QObject::connect(cmdPruebaAFIP, &QPushButton::clicked, this, [this] { cmdPruebaAFIP_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
}

// Created on first use and then kept, as ventas() and rece() also do, so opening the window builds
// only the object that Form_Load needs.
clsEmpresa& frmRECE::empresa()
{
    if (!empresa_) empresa_ = std::make_unique<clsEmpresa>();
    return *empresa_;
}

// The same object must serve the query and the error check after it: GenerarArchivo reads the
// failure from this object's connection.
clsVentas& frmRECE::ventas()
{
    if (!ventas_) ventas_ = std::make_unique<clsVentas>();
    return *ventas_;
}

clsRece& frmRECE::rece()
{
    if (!rece_) rece_ = std::make_unique<clsRece>();
    return *rece_;
}

void frmRECE::Form_Load()
{
    marco()->resize(ui::Pixeles(12960, logicalDpiX()), ui::Pixeles(6570, logicalDpiY()));
    if (bd::RS rs = empresa().getEmpresa("", "Emp_Id")) {
        // Tabs inside the name and tax number become spaces before the fields are joined, so that
        // stored text cannot disturb the three-column layout of the row.
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            cboEmpresa->AddItem(rs->campo("Emp_Id").texto() + SeparadorCampos
                                + rs->campo("Emp_Nombre").texto().replace('\t', ' ') + SeparadorCampos
                                + rs->campo("Emp_CUIT").texto().replace('\t', ' '));
    }
    cboEmpresa->setValue("9");
    // the last month and this one up to today
    const QDate hoy = reloj::hoy();
    // Going to day 1 before stepping back avoids months of different length and also crosses the
    // year: on 10 January 2024 the range starts on 1 December 2023.
    fecDesde->setDate(QDate(hoy.year(), hoy.month(), 1).addMonths(-1));
    fecHasta->setDate(hoy);
    // setChecked does not emit clicked, so neither optP_Click nor optTipo_Click runs here. That is
    // why eleccion_ and the visibility of the frames are set by hand below, and they must agree
    // with the buttons checked.
    optP[0]->setChecked(true);
    optTipo[0]->setChecked(true);
    eleccion_ = 0;
    PB1->hide();
    PB2->hide();
    Frame1->show();
    Frame2->hide();
    Frame3->hide();
}

bool frmRECE::Form_QueryUnload()
{
    // a run in progress uses the window's data objects
    return !corriendo_;
}

// Clicking a radio button that is already checked emits clicked too, so pressing step 2 again also
// turns the CSV copy back on and resets the label. archivo_ keeps the last path chosen.
void frmRECE::optP_Click(int index)
{
    Frame1->setVisible(index == 0);
    Frame2->setVisible(index == 1);
    Frame3->setVisible(index == 2);
    if (index == 1) {
        chkCSV->setChecked(true);
        lblArchivo->setText("Archivo AFIP");
    }
}

void frmRECE::optTipo_Click(int index) { eleccion_ = index; }

void frmRECE::cmdVolver_Click() { Unload(); }

// ---- step 1: request files ----

void frmRECE::cmdProcesar_Click()
{
    if (corriendo_) return;
    // Equal dates pass, which allows a run for a single day.
    if (fecDesde->date() > fecHasta->date()) {
        ui::MsgBox("La Fecha Desde no puede ser posterior a la Fecha Hasta.", ui::vbExclamation);
        return;
    }
    rece_ventana::Corrida corrida(corriendo_, {cmdProcesar, cmdBuscar, cmdPaso3, cmdPruebaAFIP, cmdVolver});
    const QDir carpeta(rece_ventana::CarpetaPrograma());
    // Both old files go, whichever types were chosen. Otherwise a run for B alone would leave an
    // earlier ReceA.txt beside the new ReceB.txt, looking like part of the same request.
    for (const char* nombre : {"ReceB.txt", "ReceA.txt"})
        if (ExisteArchivo(carpeta.filePath(nombre))) QFile::remove(carpeta.filePath(nombre));
    QString resultado;
    // With eleccion_ 0 both calls are made, with 1 the second is skipped and with 2 the first. A
    // false result has already been told to the user, so the run ends without the summary; a
    // ReceA.txt completed before ReceB fails stays in place.
    if (eleccion_ != 2 && !GenerarArchivo("ReceA", "M", resultado)) return;
    if (eleccion_ != 1 && !GenerarArchivo("ReceB", "B", resultado)) return;
    // resultado is still empty only if no file was generated, because GenerarArchivo returns true
    // without adding text when its query finds nothing.
    if (resultado.isEmpty()) resultado = "No hay datos para procesar";
    else resultado += "en " + QDir::toNativeSeparators(carpeta.path()) + "\n";
    ui::MsgBox(resultado, ui::vbInformation);
}

// Has three outcomes: true with a line added to resultado when the file is in place, true with
// resultado untouched when there are no vouchers, and false after showing a message.
bool frmRECE::GenerarArchivo(const QString& nombre, const QString& clase, QString& resultado)
{
    const int idEmpresa = cboEmpresa->Value().toInt();
    bd::RS rs = ventas().rece(idEmpresa, fecDesde->date(), fecHasta->date(), clase);
    // A null recordset stands for both an empty result and a failed query; the connection's error
    // tells them apart.
    if (!rs) {
        const bd::ErrorBD& e = ventas().conexion().error();
        if (!e.hay()) return true;
        ui::MsgBox("No se pudieron leer los comprobantes para " + nombre + ":\n" + QString::number(e.numero) + " "
                       + e.descripcion,
                   ui::vbCritical);
        return false;
    }
    const QString ruta = QDir(rece_ventana::CarpetaPrograma()).filePath(nombre + ".txt");
    // written beside and put in place only when whole, so the authority's program never
    // reads half a file
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly)) {
        ui::MsgBox("No se pudo crear el archivo " + QDir::toNativeSeparators(ruta) + ":\n" + f.errorString(), ui::vbCritical);
        return false;
    }
    PB1->setRange(0, rs->RecordCount());
    PB1->setValue(0);
    PB1->show();
    Moneda total, base, iva;
    rs->MoveFirst();
    const QDate primera = rs->campo("FVen_Fecha").fecha();
    // Returns false so that a caller can report and leave in one statement. Cancelling the write
    // makes QSaveFile drop its temporary file, so no ReceA.txt or ReceB.txt appears from a failed
    // run.
    auto fallo = [&](const QString& texto) {
        f.cancelWriting();
        PB1->hide();
        ui::MsgBox(texto, ui::vbCritical);
        return false;
    };
    // the window refuses to close while it runs: the yields only let it paint
    ui::Relleno relleno(this);
    for (; !rs->Eof(); rs->MoveNext()) {
        rece::Solicitud s;
        s.fecha = rs->campo("FVen_Fecha").fecha();
        s.tipo = rs->campo("FVen_Tipo").texto();
        s.pv = rs->campo("FVen_PV").entero();
        s.nro = rs->campo("FVen_Nro").entero();
        s.cuit = rs->campo("FVen_CUIT").texto();
        s.razonSocial = rs->campo("FVen_RazSocial").texto();
        s.total = rs->campo("FVen_Total").moneda();
        s.base = rs->campo("FVen_BaseImponible").moneda();
        s.iva = rs->campo("FVen_Iva").moneda();
        s.automatica = rs->campo("FVen_Automatica").booleano();
        const QString linea = rece::LineaTipo1(s, primera);
        // The format is positional, so a value that widens the line would shift the fields after
        // it. Windows-1252 uses one byte per character, so 290 characters plus the line end make
        // 292 bytes; three vouchers and the closing line give 4 x 292 = 1168 bytes.
        if (linea.size() != 290)
            return fallo("El comprobante " + s.tipo + " " + QString::number(s.nro)
                         + " no cabe en las posiciones del archivo " + nombre + "; no se generó el archivo.");
        f.write(codif::aWindows1252(linea + "\r\n"));
        // The sums come from the same values that went into the lines, so the closing record
        // agrees with the details above it.
        total += s.total;
        base += s.base;
        iva += s.iva;
        PB1->setValue(PB1->value() + 1);
        relleno.seguir();
    }
    clsEmpresa emp;
    // Only the closing line needs the company's tax number. If the company cannot be read, the
    // detail lines already written are discarded with the temporary file.
    if (!emp.getEmpresa("Emp_id=" + QString::number(idEmpresa), ""))
        return fallo("No se pudo leer la empresa " + QString::number(idEmpresa) + "; no se generó el archivo " + nombre + ".");
    const QString cierre = rece::LineaTipo2(reloj::hoy(), rs->RecordCount(), emp.CUIT, total, base, iva);
    f.write(codif::aWindows1252(cierre + "\r\n"));
    // The length is tested first, so a closing line of the wrong size short-circuits commit() and
    // the file never takes its final name. commit() is also where delayed write errors come out.
    if (cierre.size() != 290 || !f.commit()) {
        PB1->hide();
        ui::MsgBox("No se pudo grabar el archivo " + QDir::toNativeSeparators(ruta) + ":\n" + f.errorString(), ui::vbCritical);
        return false;
    }
    PB1->hide();
    resultado += "Archivo " + nombre + " generado\n\n";
    return true;
}

void frmRECE::cmdPruebaAFIP_Click()
{
    // LeerArchivo works on the same clsRece object through rece(), so this is refused while a run
    // is active.
    if (corriendo_) return;
    // only the barcode text is rebuilt from the digits already stored
    if (!rece().RehagoCodigoBarras(kComprobantePrueba)) {
        ui::MsgBox("No se pudo rehacer el código de barras del comprobante " + QString::number(kComprobantePrueba),
                   ui::vbExclamation);
        return;
    }
    ui::MsgBox("termine");
}

// ---- step 2: the reply file ----

void frmRECE::cmdBuscar_Click()
{
    if (corriendo_) return;
    const QString ruta = ui::AbrirArchivo("Buscar Archivo AFIP", rutas::CarpetaCompartida("RECE"),
                                          "Todos los Archivos de AFIP (F136*);;Todos los archivos (*)");
    // An empty path means the dialog was cancelled; the label and archivo_ then keep what they
    // had. Otherwise processing starts at once, with no further confirmation.
    if (ruta.isEmpty()) return;
    archivo_ = ruta;
    lblArchivo->setText(ruta);
    LeerArchivo(ruta);
}

// The order matters: read, parse, open the CSV copy, and only then store. A failure in the first
// three leaves the vouchers untouched. From there on each approved voucher is stored by its own
// call, and a failed one is told without stopping or undoing the others.
void frmRECE::LeerArchivo(const QString& ruta)
{
    rece_ventana::Corrida corrida(corriendo_, {cmdProcesar, cmdBuscar, cmdPaso3, cmdPruebaAFIP, cmdVolver});
    QFile entrada(ruta);
    if (!entrada.open(QIODevice::ReadOnly)) {
        ui::MsgBox("No se pudo abrir el archivo AFIP " + QDir::toNativeSeparators(ruta) + ":\n" + entrada.errorString(),
                   ui::vbCritical);
        return;
    }
    const QByteArray datos = entrada.readAll();
    // readAll can return the part read before a failure, so the error state has to be checked
    // before the data is trusted to be whole.
    if (entrada.error() != QFile::NoError) {
        ui::MsgBox("No se pudo leer el archivo AFIP " + QDir::toNativeSeparators(ruta) + ":\n" + entrada.errorString(),
                   ui::vbCritical);
        return;
    }
    entrada.close();
    // the whole reply is checked before anything is stored
    rece::Respuesta r;
    QString error;
    if (!rece::LeerRespuesta(datos, &r, &error)) {
        ui::MsgBox(error + "\nNo se grabó ningún comprobante.", ui::vbExclamation);
        return;
    }
    const QString sep = SeparadorDecimal.isEmpty() ? QString(",") : SeparadorDecimal;
    std::unique_ptr<QFile> csv;
    // Opened before the loop so that a copy that cannot be created stops the run while nothing is
    // stored yet.
    if (chkCSV->isChecked()) {
        csv = std::make_unique<QFile>(rece::NombreCSV(ruta));
        if (!csv->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            ui::MsgBox("No se pudo crear la copia CSV " + QDir::toNativeSeparators(csv->fileName()) + ":\n"
                           + csv->errorString() + "\nNo se grabó ningún comprobante.",
                       ui::vbCritical);
            return;
        }
        csv->write(codif::aWindows1252(rece::CSVCabecera(r.cabecera) + "\r\n"));
    }
    PB2->setRange(0, r.cantidad);
    PB2->setValue(0);
    PB2->show();
    QStringList rechazados;
    ui::Relleno relleno(this);
    for (int i = 0; i < r.cantidad; ++i) {
        PB2->setValue(i + 1);
        relleno.seguir();
        // Relies on LeerRespuesta having filled at least cantidad details, with fields up to index
        // 16, since the indexes are used without further checks.
        const QStringList& d = r.detalles[i];
        // Only an exact "A" is stored; a blank or any other result goes to the rejected list.
        if (d[14] == "A") {
            // the header names the issuer: the line's voucher is that company's
            if (!rece().ActualizoCAE(r.cabecera[1], d[1], d[2], d[3], d[4], d[6], d[7], d[15], d[16]))
                ui::MsgBox("No actualizo", ui::vbExclamation);
        } else {
            // Fields "1", "5" and "120" with result "R" are listed as "1 5-120 (R)"; a result of
            // blanks gives "1 5-120 (sin resultado)".
            rechazados << d[2] + " " + d[3] + "-" + d[4] + " (" + (d[14].trimmed().isEmpty() ? QString("sin resultado") : d[14]) + ")";
        }
        // The copy takes rejected lines as well as approved ones, so it mirrors the whole reply.
        if (csv) csv->write(codif::aWindows1252(rece::CSVDetalle(d, sep) + "\r\n"));
    }
    if (csv) {
        csv->write(codif::aWindows1252(rece::CSVCierre(r.cierre, sep) + "\r\n"));
        // QFile buffers its writes, so a full disk may show only at the flush. The vouchers have
        // been dealt with by then, which is why this is just a warning about the copy.
        if (!csv->flush() || csv->error() != QFile::NoError)
            ui::MsgBox("No se pudo grabar completa la copia CSV " + QDir::toNativeSeparators(csv->fileName()) + ":\n"
                           + csv->errorString(),
                       ui::vbExclamation);
        csv->close();
    }
    PB2->hide();
    if (!rechazados.isEmpty())
        ui::MsgBox("Comprobantes que AFIP no autorizó (no se grabaron):\n" + rechazados.join("\n"), ui::vbExclamation);
    ui::MsgBox("Listo", ui::vbInformation);
}

// ---- step 3: the web page's files ----

void frmRECE::cmdPaso3_Click()
{
    // a second start while a run yields is refused
    if (corriendo_) return;
    // Declared outside the inner block because the button is switched off after the block ends.
    // Corrida gives the buttons back when it is destroyed, so disabling cmdPaso3 inside would be
    // undone.
    bool completa = false;
    {
        rece_ventana::Corrida corrida(corriendo_, {cmdProcesar, cmdBuscar, cmdPaso3, cmdPruebaAFIP, cmdVolver});
        // The clock is read once and both the file prefix and the date ranges derive from it, so a
        // run that crosses midnight stays consistent. A start at 14:07:09 on 5 March 2024 gives
        // 20240305140709Clientes.csv.
        const QDateTime inicio = reloj::ahora();
        const QString prefijo = inicio.toString("yyyyMMddHHmmss");
        const QDir carpeta(QDir(rece_ventana::CarpetaPrograma()).filePath("WebEx"));
        const QString sep = SeparadorDecimal.isEmpty() ? QString(",") : SeparadorDecimal;
        const QString casilla = rece::CasillaInformes();
        const errorctrl::Etiqueta donde = errorctrl::FormularioAntiguo("frmRECE", "cmdPaso3_Click");
        // The three queries run on this object and their errors are read from its connection,
        // apart from the object that rece() keeps for the other steps.
        clsRece datos;
        // each label tells this run's count: one it does not reach shows none
        for (QLabel* l : {lblCli, lblFac, lblBaja}) l->setText(".");

        // Each file is written under a temporary name and all three take their names only once
        // every one is complete: a failed query or write leaves nothing the page could read.
        QStringList escritos;
        const auto descartar = [&] {
            for (const QString& r : escritos) QFile::remove(r + ".tmp");
        };
        // One file: false when the run ends (reported).
        auto archivo = [&](const QString& sufijo, const std::function<bd::RS()>& consulta,
                           const std::function<QString(const bd::Recordset&)>& linea, QLabel* etiqueta,
                           const QString& corriendo, const std::function<QString(int)>& final) {
            const QString ruta = carpeta.filePath(prefijo + sufijo);
            // The folder is not created here; it has to exist beforehand.
            if (!carpeta.exists()) {
                errorctrl::ReportoError(76, QString::fromUtf8("No se encontró la ruta de acceso ")
                                                + QDir::toNativeSeparators(carpeta.path()),
                                        donde);
                return false;
            }
            QFile f(ruta + ".tmp");
            // Noted before the open, so descartar also covers a file that was created but not
            // finished. The list holds final names; the temporary one is that name plus ".tmp".
            escritos << ruta;
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                errorctrl::ReportoError(75, "Error de acceso a la ruta o el archivo " + QDir::toNativeSeparators(ruta) + " ("
                                                + f.errorString() + ")",
                                        donde);
                return false;
            }
            PunteroEspera();
            bd::RS rs = consulta();
            if (!rs) {
                PunteroNormal();
                const bd::ErrorBD& e = datos.conexion().error();
                if (e.hay()) {
                    errorctrl::ReportoError(e.numero, e.descripcion, donde);
                    return false;
                }
                // With no rows the file stays empty but still counts as complete, so it is renamed
                // with the others and the set always has three files.
                f.close();
                if (f.error() != QFile::NoError) return false;
                // nothing to write: the label says so for this run
                etiqueta->setText(final(0));
                return true;
            }
            rs->MoveFirst();
            // contador starts at 1 and ends one above the number of rows, and the bar uses the
            // same offset. With 3 rows the range is 1 to 4, contador finishes at 4 and final
            // receives 3.
            pb3->setRange(1, rs->RecordCount() + 1);
            pb3->setValue(1);
            int contador = 1;
            // the count is shown a few times a second: painting it for every line would cost
            // more than writing the line
            QElapsedTimer mostrado;
            mostrado.start();
            ui::Relleno relleno(this);
            for (; !rs->Eof(); rs->MoveNext()) {
                if (f.write(codif::aWindows1252(linea(*rs) + "\r\n")) < 0) {
                    PunteroNormal();
                    errorctrl::ReportoError(75, "Error de acceso a la ruta o el archivo " + QDir::toNativeSeparators(ruta)
                                                    + " (" + f.errorString() + ")",
                                            donde);
                    return false;
                }
                ++contador;
                // contador is 2 right after the first row, so the label changes at once; later
                // changes wait at least 100 ms. Rows written since the last change are caught up
                // after the loop.
                if (contador == 2 || mostrado.elapsed() >= 100) {
                    etiqueta->setText(corriendo + QString::number(contador));
                    pb3->setValue(contador);
                    mostrado.restart();
                }
                relleno.seguir();
            }
            pb3->setValue(contador);
            etiqueta->setText(final(contador - 1));
            PunteroNormal();
            // Closing flushes the buffer, so a write error may appear only now. It must be checked
            // before the file is accepted for renaming.
            f.close();
            if (f.error() != QFile::NoError) {
                errorctrl::ReportoError(75, "Error de acceso a la ruta o el archivo " + QDir::toNativeSeparators(ruta) + " ("
                                                + f.errorString() + ")",
                                        donde);
                return false;
            }
            return true;
        };

        const QDate hoy = inicio.date();
        // For a run on 5 March 2024 invoices are asked for from 1 February and cancellations from
        // 25 January, 40 days back.
        const QDate desdeFacturas = QDate(hoy.year(), hoy.month(), 1).addMonths(-1);
        const QDate desdeBajas = hoy.addDays(-40);
        // Used only in the label's text; getBajas receives the dates themselves.
        const QString rango = "'" + desdeBajas.toString("yyyyMMdd") + "' and '" + hoy.toString("yyyyMMdd") + "' ";
        // The && chain stops at the first file that fails, so the later queries are not run and
        // their labels keep the dot.
        completa =
            archivo("Clientes.csv", [&] { return datos.getClientes("", ""); },
                    [&](const bd::Recordset& rs) { return rece::LineaCliente(rs, sep, casilla); }, lblCli,
                    "Clientes procesados: ", [](int n) { return "Clientes procesados: " + QString::number(n); })
            && archivo("Facturas.csv", [&] { return datos.getFacturas("", "", desdeFacturas); },
                       [&](const bd::Recordset& rs) { return rece::LineaFactura(rs, sep); }, lblFac,
                       "Facturas procesadas: ", [](int n) { return "Facturas Procesadas: " + QString::number(n); })
            && archivo("Bajas.csv", [&] { return datos.getBajas(desdeBajas, hoy); },
                       [](const bd::Recordset& rs) { return rece::LineaBaja(rs); }, lblBaja, "Bajas procesadas: ",
                       [&](int n) { return "Bajas Procesadas: " + QString::number(n) + " entre: " + rango; });
        // QFile::rename refuses to overwrite, hence the removal of the target first. If the third
        // rename fails, the two files already in place are removed and completa turns false, which
        // ends the loop and leaves the page without a partial set.
        for (int i = 0; completa && i < escritos.size(); ++i) {
            QFile::remove(escritos[i]);
            if (!QFile::rename(escritos[i] + ".tmp", escritos[i])) {
                errorctrl::ReportoError(75, "Error de acceso a la ruta o el archivo " + QDir::toNativeSeparators(escritos[i]),
                                        donde);
                for (int j = 0; j < i; ++j) QFile::remove(escritos[j]);
                completa = false;
            }
        }
        // After a full success the temporary names no longer exist and this does nothing;
        // otherwise it clears what is left. The QFile objects were local to archivo and are closed
        // by now, which Windows needs before a file can be deleted.
        descartar();
        if (completa) ui::MsgBox("Proceso finalizado", ui::vbInformation);
    }
    // after a complete run the button stays off until the window opens again
    if (completa) cmdPaso3->setEnabled(false);
}
