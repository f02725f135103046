/*
 * Shows a result file of the payment network in a grid and turns the same records into an
 * accounting journal, booked receipts and a printed list. Choosing a company sets the file
 * pattern; picking a file runs LeoArchivoBanelco, which fills grd1 and registros_ and, when the
 * file is whole and agrees with itself, rewrites the journal. Booking works from registros_, while
 * printing works from the grid. Booking and printing stay disabled until a complete reading has
 * given at least one row, and imputando_ keeps the window open and its buttons off while a booking
 * runs.
 */
#include "collections/frmBanelco.h"
#include "collections/clsPagos.h"
#include "customers/clsClientes.h"
#include "platform/reloj.h"
#include "platform/rutas.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "reports/Imprimo.h"
#include "reports/clsImprimoGrillas.h"
#include "shell/Todo.h"
#include "shell/clsEmpresa.h"
#include "shell/globales.h"
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QEL_VENTANA(frmBanelco);

namespace ventana_banelco {

const QString CRLF = QStringLiteral("\r\n");

// A sunken, right-aligned box for one count or total. The parent owns the label, as Qt deletes
// children with their parent, so the window keeps only a plain pointer.
QLabel* Dato(QWidget* padre, const char* nombre)
{
    auto* l = new QLabel(padre);
    l->setObjectName(nombre);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(110);
    return l;
}

// An invalid date gives an empty cell, since QDate::toString returns an empty string for it.
QString Fecha(const QDate& d) { return d.toString("dd/MM/yyyy"); }

// The grid's rows for the print, each amount also under its currency ("Pesos" or "Dolares"),
// so the print totals each currency apart and never sums pesos with dollars.
bd::RS PorMoneda(const bd::RS& rs)
{
    QStringList campos;
    for (int c = 0; c < rs->cantidadCampos(); ++c) campos << rs->nombreCampo(c);
    // The columns are found by name, so the headings Moneda and Importe that armar gives grd1 must
    // stay as they are.
    const int moneda = rs->indiceCampo("Moneda"), importe = rs->indiceCampo("Importe");
    std::vector<QVector<QVariant>> filas;
    filas.reserve(size_t(rs->RecordCount()));
    for (int f = 0; f < rs->RecordCount(); ++f) {
        QVector<QVariant> fila;
        for (int c = 0; c < rs->cantidadCampos(); ++c) fila << rs->en(f, c).variant();
        // "Dolar" is the text LeoArchivoBanelco puts in the Moneda cell; a row with another text
        // counts as pesos.
        const bool dolar = rs->en(f, moneda).texto() == "Dolar";
        const QVariant monto = rs->en(f, importe).variant();
        // Exactly one of the two added cells holds the amount and the other is null: a Dolar row
        // of 150,00 gets nothing under Pesos and 150,00 under Dolares.
        fila << (dolar ? QVariant() : monto) << (dolar ? monto : QVariant());
        filas.push_back(std::move(fila));
    }
    // The two names go last, in the order in which the two cells were appended to each row.
    return std::make_shared<bd::Recordset>(campos << "Pesos" << "Dolares", filas);
}

} // namespace ventana_banelco

// Only builds the controls; the companies and the starting texts are set by Form_Load, which needs
// the controls to exist.
frmBanelco::frmBanelco()
{
    setObjectName("frmBanelco");
    setCaption("Cobranza Banelco");
    setSinMaximizar(true);
    armar();
}

// Defined here because the header only forward-declares the classes held by unique_ptr, and
// deleting them needs their complete types.
frmBanelco::~frmBanelco() = default;

// Creates the controls from top to bottom and connects the signals last, so no handler can run
// against a control that does not exist yet.
void frmBanelco::armar()
{
    using ventana_banelco::Dato;
    auto* raiz = new QVBoxLayout(this);

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel("Empresa:", this));
    cboEmpresa = new ui::ComboLista(this);
    cboEmpresa->setObjectName("cboEmpresa");
    // The value of an item must be its Emp_Id, since empresa() turns Value() into the company
    // number.
    cboEmpresa->definirColumnas({"Emp_Id", "Emp_Nombre"}, 1, 0);
    cboEmpresa->setMinimumWidth(ui::Pixeles(2200, logicalDpiX()));
    arriba->addWidget(cboEmpresa);
    cmdBuscar = ui::Boton(this, "cmdBuscar", "Buscar Archivo");
    arriba->addWidget(cmdBuscar);
    lblArchivo = new QLabel(this);
    lblArchivo->setObjectName("lblArchivo");
    lblArchivo->setFrameShape(QFrame::Panel);
    lblArchivo->setFrameShadow(QFrame::Sunken);
    // A minimum of one pixel lets the layout squeeze the label, so a long path does not force the
    // window wider; the tooltip shows the whole path.
    lblArchivo->setMinimumWidth(1);
    arriba->addWidget(lblArchivo, 1);
    raiz->addLayout(arriba);

    // The order of the seven columns matters: LeoArchivoBanelco fills the cells by position and
    // cmdImprimir_Click passes one type code per column.
    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    // the name takes what the others, fitted to their contents, leave
    grd1->definirColumnas({{"Codigo"}, {"Nombre", "", 1500}, {"Moneda"}, {"Fec Cobro"}, {"Importe"}, {"Fec Acreditacion"}, {"Canal"}});
    raiz->addWidget(grd1, 1);

    auto* totales = new QGridLayout;
    totales->addWidget(new QLabel("Pesos:", this), 0, 0);
    totales->addWidget(new QLabel("Cantidad", this), 0, 1);
    lblCanPeso = Dato(this, "lblCanPeso");
    totales->addWidget(lblCanPeso, 0, 2);
    totales->addWidget(new QLabel("Total", this), 0, 3);
    lblTotPeso = Dato(this, "lblTotPeso");
    totales->addWidget(lblTotPeso, 0, 4);
    totales->addWidget(new QLabel(QString::fromUtf8("Dólares:"), this), 1, 0);
    totales->addWidget(new QLabel("Cantidad", this), 1, 1);
    lblCanDolar = Dato(this, "lblCanDolar");
    totales->addWidget(lblCanDolar, 1, 2);
    totales->addWidget(new QLabel("Total", this), 1, 3);
    lblTotDolar = Dato(this, "lblTotDolar");
    totales->addWidget(lblTotDolar, 1, 4);
    totales->setColumnStretch(5, 1);
    raiz->addLayout(totales);

    auto* abajo = new QHBoxLayout;
    cmdCobranza = ui::Boton(this, "cmdCobranza", "Imputar Cobranza");
    cmdImprimir = ui::Boton(this, "cmdImprimir", "Imprimir");
    cmdVolver = ui::Boton(this, "cmdVolver", "&Volver");
    abajo->addWidget(cmdCobranza);
    abajo->addWidget(cmdImprimir);
    abajo->addStretch(1);
    abajo->addWidget(cmdVolver);
    raiz->addLayout(abajo);

    // activated reports a choice by the user, even of the same item, and currentIndexChanged also
    // a change made by code. One choice can fire both, which only computes the same Patron twice.
    QObject::connect(cboEmpresa, qOverload<int>(&QComboBox::activated), this, [this](int) { ElijoEmpresa(); });
    QObject::connect(cboEmpresa, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) { ElijoEmpresa(); });
    QObject::connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscar_Click(); });
    QObject::connect(cmdCobranza, &QPushButton::clicked, this, [this] { cmdCobranza_Click(); });
    QObject::connect(cmdImprimir, &QPushButton::clicked, this, [this] { cmdImprimir_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
}

// The three data objects are created on first use and then kept as long as the window.
clsEmpresa& frmBanelco::empresas() { if (!empresa_) empresa_ = std::make_unique<clsEmpresa>(); return *empresa_; }
clsClientes& frmBanelco::clientes() { if (!clientes_) clientes_ = std::make_unique<clsClientes>(); return *clientes_; }
clsPagos& frmBanelco::pagos() { if (!pagos_) pagos_ = std::make_unique<clsPagos>(); return *pagos_; }

// A value that is not a number reads as 0, which ElijoEmpresa takes as no company.
int frmBanelco::empresa() const { return cboEmpresa->Value().toInt(); }

QString frmBanelco::RutaDiario()
{
    // RutaAplicacion wins when it is set; the program's own folder is the fallback.
    const QString carpeta = RutaAplicacion.isEmpty() ? rutas::RutaPrograma() : RutaAplicacion;
    return QDir(carpeta).filePath("CGBanelco.txt");
}

QString frmBanelco::CarpetaBanelco() { return rutas::CarpetaCompartida("Banelco"); }

void frmBanelco::Form_Load()
{
    // fixed size: the frame cannot be stretched
    marco()->setFixedSize(ui::Pixeles(9390, logicalDpiX()), ui::Pixeles(5865, logicalDpiY()));
    CentrarForm(this);
    CargoEmpresas();
    lblCanPeso->setText("0");
    lblCanDolar->setText("0");
    lblTotPeso->setText(Moneda().formatoMoneda());
    lblTotDolar->setText(Moneda().formatoMoneda());
    lblArchivo->clear();
    cmdCobranza->setEnabled(false);
    cmdImprimir->setEnabled(false);
}

void frmBanelco::Form_Activate()
{
    if (minimizado() || marco()->isMaximized()) restaurar();
}

bool frmBanelco::Form_QueryUnload()
{
    // a booking run holds its transaction until its last row
    return !imputando_;
}

void frmBanelco::CargoEmpresas()
{
    // Filling the list would fire currentIndexChanged again and again. The signals stay blocked
    // until the function returns, which is why ElijoEmpresa is called by hand at the end.
    const QSignalBlocker quieto(cboEmpresa);
    cboEmpresa->RemoveAll();
    if (bd::RS rs = empresas().getEmpresa("", "Emp_Id")) {
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            const QString id = rs->campo("Emp_Id").texto();
            cboEmpresa->AddItem(id + SeparadorCampos + rs->campo("Emp_Nombre").texto().replace('\t', ' '));
            // Each company is selected as it is added, so the last one, with the highest Emp_Id,
            // stays chosen.
            cboEmpresa->setValue(id);
        }
    }
    ElijoEmpresa();
}

void frmBanelco::ElijoEmpresa()
{
    const int e = empresa();
    // An empty Patron makes cmdBuscar_Click offer only the filter for all files.
    Patron = e > 0 ? banelco::PatronArchivo(e, banelco::EntidadBanelco(e)) : QString();
}

void frmBanelco::cmdBuscar_Click()
{
    // The previous reading is dropped before the dialog opens, so cancelling leaves an empty grid
    // with booking and printing disabled.
    grd1->RemoveAll();
    grd1->setCaption("");
    registros_.clear();
    cmdCobranza->setEnabled(false);
    cmdImprimir->setEnabled(false);
    QString filtro;
    // Two semicolons separate the filters in Qt's file dialog syntax.
    if (!Patron.isEmpty()) filtro = "Todos los Archivos de Banelco (" + Patron + ");;";
    filtro += "Todos los archivos (*)";
    const QString ruta = ui::AbrirArchivo("", CarpetaBanelco(), filtro);
    if (ruta.isEmpty()) return;
    Archivo = ruta;
    lblArchivo->setText(QDir::toNativeSeparators(ruta));
    lblArchivo->setToolTip(lblArchivo->text());
    // A true result means that the file was read whole, not that it agrees with itself: a file
    // with a mismatch can still be booked and printed, only its journal is withheld. A whole file
    // without records leaves both buttons off.
    if (LeoArchivoBanelco() && grd1->Rows() > 0) {
        cmdCobranza->setEnabled(true);
        cmdImprimir->setEnabled(true);
    }
}

// Reads Archivo for the chosen company, then fills the grid, the totals and the journal in that
// order. It returns false only when the file could not be read whole; the records obtained so far
// are still listed, but the caller leaves the buttons disabled.
bool frmBanelco::LeoArchivoBanelco()
{
    using ventana_banelco::CRLF;
    using ventana_banelco::Fecha;
    PunteroEspera();
    // The reader calls this to learn whether a customer code exists and what its name is. The name
    // is taken from the property getClientes leaves in the object, so it is used only when exactly
    // one row came back.
    const banelco::Lectura l = banelco::LeoArchivoBanelco(Archivo, empresa(), [this](int codigo, QString* nombre) {
        clsClientes& c = clientes();
        bd::RS rs = c.getClientes("Cli_Cod = " + QString::number(codigo), "");
        if (!rs || rs->RecordCount() != 1) return false;
        *nombre = c.FacNombre;
        return true;
    });
    grd1->RemoveAll();
    QStringList inexistentes;
    for (const banelco::Registro& g : l.Registros) {
        grd1->agregarFila({QString::number(g.Cliente), g.Nombre, g.Dolar ? "Dolar" : "Peso", Fecha(g.FechaCobro),
                           g.Importe.formatoMoneda(), Fecha(g.FechaAcreditacion), g.Canal});
        if (!g.ClienteExiste) inexistentes << QString::number(g.Cliente);
    }
    registros_ = l.Registros;
    PunteroNormal();
    if (!l.Completa) {
        // the journal keeps what the last whole file wrote
        ui::MsgBox("No se pudo leer el archivo de Banelco " + QDir::toNativeSeparators(Archivo) + CRLF + l.Error + CRLF + CRLF
                       + "CGBanelco.txt no se modificó.",
                   ui::vbCritical);
        return false;
    }
    grd1->setCaption(QString::number(grd1->Rows()) + " Registros de cobranzas");
    lblCanPeso->setText(QString::number(l.CanPeso));
    lblCanDolar->setText(QString::number(l.CanDolar));
    lblTotPeso->setText(l.TotPeso.formatoMoneda());
    lblTotDolar->setText(l.TotDolar.formatoMoneda());
    if (!l.Descuadre.isEmpty()) {
        // the journal keeps what the last file that agreed with itself wrote
        ui::MsgBox("Archivo de Banelco " + QDir::toNativeSeparators(Archivo) + CRLF + l.Descuadre + CRLF + CRLF
                       + "CGBanelco.txt no se modificó: consulte el archivo con Banelco antes de pasarlo a la contabilidad.",
                   ui::vbExclamation);
    } else {
        // A journal that cannot be written is reported but does not fail the reading, so the
        // payments can still be booked.
        QString error;
        if (!banelco::GraboDiario(RutaDiario(), l.Diario, &error))
            ui::MsgBox("No se pudo grabar " + QDir::toNativeSeparators(RutaDiario()) + CRLF + error, ui::vbExclamation);
    }
    if (!inexistentes.isEmpty())
        ui::MsgBox("Estos códigos de cliente no existen: " + inexistentes.join(", ") + CRLF + "Se listan como \""
                       + banelco::kClienteInexistente + "\" y no se imputarán.",
                   ui::vbExclamation);
    return true;
}

void frmBanelco::cmdCobranza_Click()
{
    using ventana_banelco::CRLF;
    // The run's callback lets the window handle events, so a second entry must be stopped here.
    // imputando_ is also what Form_QueryUnload checks before letting the window close.
    if (imputando_ || registros_.isEmpty()) return;
    imputando_ = true;
    cmdCobranza->setEnabled(false);
    cmdBuscar->setEnabled(false);
    cmdImprimir->setEnabled(false);
    cmdVolver->setEnabled(false);
    PunteroEspera();
    // the window refuses to close until the run ends
    ui::Relleno relleno(this);
    // Created before the run, so that dicho() can tell afterwards whether the user has already
    // been given the reason of a failure.
    const marco::YaDicho dicho;
    const banelco::Imputacion r = banelco::ImputoBanelco(registros_, empresa(), pagos(), [&relleno] { relleno.seguir(); });
    PunteroNormal();
    // Restored before the outcome is shown. cmdCobranza is left out on purpose: it comes back only
    // on failure, so after a successful run a new file must be read first.
    imputando_ = false;
    cmdBuscar->setEnabled(true);
    cmdImprimir->setEnabled(true);
    cmdVolver->setEnabled(true);

    if (!r.Ok) {
        // nothing of the run stayed, or it is not known: the same reading can be booked again,
        // since a payment a receipt stands for is not booked twice
        cmdCobranza->setEnabled(true);
        const QString motivo = r.Error.isEmpty() ? QString() : CRLF + r.Error;
        // This case goes first: while it is not known whether the payments were stored, the other
        // messages, which say that none was, could be untrue.
        if (r.SinSaber)
            ui::MsgBox(r.Error + CRLF + CRLF
                           + "Cuando la base de datos responda, vuelva a imputar el archivo: los pagos que hayan quedado "
                             "grabados se reconocen y no se graban otra vez.",
                       ui::vbExclamation);
        else if (r.ErrorAlta) {
            // the database lost, or another workstation's write, was told by the receipt's store
            if (!dicho())
                ui::MsgBox("Error en alta de pago" + motivo + CRLF + CRLF + "No se grabó ningún pago del archivo.", ui::vbExclamation);
        }
        else
            ui::MsgBox("No se pudo imputar la cobranza" + motivo + CRLF + CRLF + "No se grabó ningún pago del archivo.", ui::vbCritical);
        return;
    }
    // Equal counts mean that no payment was skipped, so there is no difference to explain.
    if (r.Grabados == r.Leidos) {
        ui::MsgBox("Pagos grabados correctamente ", ui::vbInformation);
        return;
    }
    // The difference is an amount, not a count: 5.000,00 read and 4.200,00 booked shows 800,00.
    // The lines below give the reasons, each added only when it applies.
    QString texto = "Pagos ingresados: " + QString::number(r.Grabados) + CRLF + CRLF + "Pagos leidos: " + QString::number(r.Leidos)
                    + CRLF + CRLF + "Diferencia = " + (r.SumaLeida - r.SumaGrabada).formatoMoneda();
    if (r.YaImputados > 0) texto += CRLF + CRLF + "Ya imputados: " + QString::number(r.YaImputados);
    if (!r.Inexistentes.isEmpty()) texto += CRLF + CRLF + "Clientes inexistentes: " + r.Inexistentes.join(", ");
    if (r.Dolares > 0) texto += CRLF + CRLF + QString::fromUtf8("En dólares, a imputar a mano: ") + QString::number(r.Dolares);
    ui::MsgBox(texto, ui::vbCritical, "NO SE GRABARON TODOS LOS PAGOS !!");
}

void frmBanelco::cmdImprimir_Click()
{
    if (grd1->Rows() == 0) {
        ui::MsgBox("No hay que imprimir, seleccione primero el archivo", ui::vbInformation);
        return;
    }
    // text, text, text, date, currency, date, text
    const bd::RS rs = ventana_banelco::PorMoneda(RecordsetDeGrilla(*grd1, {8, 8, 8, 7, 6, 7, 8}));
    // Counted after PorMoneda, so it includes the two currency columns: seven from the grid plus
    // two makes nine.
    const int columnas = rs->cantidadCampos();
    clsImprimoGrillas tabla;
    // The temporary table is created, filled, printed and dropped in that order. If it cannot be
    // created the method ends here; if filling fails, the report is skipped but the table is still
    // dropped.
    if (!tabla.AddTabla99("TempBanelco", columnas, rs, 50)) return;
    if (tabla.addCampos99("TempBanelco", columnas, rs, 50)) {
        const QString TituloReporte = "Informe de Pagos Banelco\r\nCantidad de operaciones listados: " + QString::number(grd1->Rows())
                                      + " Archivo de datos: " + lblArchivo->text() + QString::fromUtf8(" Fecha y Hora de Impresión: ")
                                      + reloj::ahora().toString("dd/MM/yyyy HH:mm:ss");
        LlamoReporte("Informe Banelco", TituloReporte, "Banelco", "", crReportes, "", "", "", 0, 0);
    }
    tabla.DelTabla("TempBanelco");
}

void frmBanelco::cmdVolver_Click() { Unload(); }
