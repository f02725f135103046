/*
 * Lists a company's vouchers, exports the listed ones as PDF, mails the outbox and prints a fixed
 * selection on paper. The grid is filled either by the search for pending vouchers or from the
 * numbers gathered in the reprint list, and both export buttons then work on whatever it holds.
 * Exports, mailings and the paper print set corriendo_ and lock the buttons through bloquear,
 * since events are still handled during an export and a second run must not start. Form_Load has
 * to come before the handlers, because it creates the ventas_ object they use.
 */
#include "reports/frmImpreFacturaDigi.h"
#include "reports/frmImpreFacturas.h"
#include "platform/net/codificacion.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "reports/DatosComprobante.h"
#include "reports/EnvioFacturaDigital.h"
#include "reports/ErrorCtrl.h"
#include "reports/ExportoFacturaPDF.h"
#include "reports/Imprimo.h"
#include "reports/SesionInformes.h"
#include "sales/clsVentas.h"
#include "shell/Todo.h"
#include "shell/clsEmpresa.h"
#include "shell/globales.h"
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

QEL_VENTANA(frmImpreFacturaDigi);

namespace {

// A voucher number has at most eight digits; a range longer than this is a typing slip.
constexpr qint64 MAX_RANGO = 10000;

// One to eight ASCII digits and nothing else, so a sign, an inner blank or an empty text fails,
// and toLongLong on an accepted text cannot overflow. Leading zeros pass: "00000012" is later read
// as 12.
bool EsNumero(const QString& t)
{
    static const QRegularExpression re("^[0-9]{1,8}$");
    return re.match(t).hasMatch();
}

} // namespace

frmImpreFacturaDigi::frmImpreFacturaDigi()
{
    setTabulacionVisible(true);
    setObjectName("frmImpreFacturaDigi");
    setCaption("Imprimir Facturas Digital");
    armar();
}

// Placed where clsVentas is complete, as unique_ptr needs in order to delete it.
frmImpreFacturaDigi::~frmImpreFacturaDigi() = default;

// Builds the window and connects its buttons. It runs from the constructor, before ventas_ exists,
// so nothing here may query the database.
void frmImpreFacturaDigi::armar()
{
    auto boton = [this](const char* nombre, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(nombre);
        return b;
    };
    auto* raiz = new QHBoxLayout(this);

    // left: the company, the vouchers, the export and the mail run
    auto* izq = new QVBoxLayout;
    auto* fila = new QHBoxLayout;
    fila->addWidget(new QLabel("Empresa:", this));
    cboEmpresa = new ui::ComboLista(this);
    cboEmpresa->setObjectName("cboEmpresa");
    // The two columns match the "code, separator, name" text that CargoEmpresas adds; the code is
    // what the searches read back through Value().
    cboEmpresa->definirColumnas({"Cod", "Nombre"}, 1, 0);
    fila->addWidget(cboEmpresa, 1);
    izq->addLayout(fila);
    // the search and the export under the company, so that the window fits a narrow screen
    auto* acciones = new QHBoxLayout;
    cmdBuscar = boton("cmdBuscar", "Busco Facturas para imprimir");
    cmdImprimir = boton("cmdImprimir", "Imprimir PDF en Disco");
    acciones->addStretch(1);
    acciones->addWidget(cmdBuscar);
    acciones->addWidget(cmdImprimir);
    izq->addLayout(acciones);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    // The keys given first are the ones Exportar reads cells by. They differ from the captions in
    // one place: the number is stored under "Factura" though it is headed "Nro".
    grd1->definirColumnas({{"ID", "ID"}, {"CTE", "CTE"}, {"Tipo", "Tipo"}, {"PV", "PV"}, {"Factura", "Nro"},
                           {"fecha", "Fecha"}, {"cliente", "Cliente"}});
    grd1->setCaption("Facturas");
    izq->addWidget(grd1, 2);

    lblEst = new QLabel(this);
    lblEst->setObjectName("lblEst");
    lblEst->setFrameShape(QFrame::Panel);
    lblEst->setFrameShadow(QFrame::Sunken);
    // Keeps one line's height even while the text is empty, so the layout does not jump when a
    // status appears.
    lblEst->setMinimumHeight(lblEst->fontMetrics().height() + 6);
    izq->addWidget(lblEst);

    auto* correo = new QGridLayout;
    cmdMail = boton("cmdMail", "Enviar Impresas por Mail");
    chkPrueba = new QCheckBox("Mail de Prueba (informes)", this);
    chkPrueba->setObjectName("chkPrueba");
    cmdLog = boton("cmdLog", "Analizar LOG");
    correo->addWidget(cmdMail, 0, 0);
    correo->addWidget(chkPrueba, 1, 0);
    correo->addWidget(cmdLog, 2, 0);
    lstArchivos = new QListWidget(this);
    lstArchivos->setObjectName("lstArchivos");
    correo->addWidget(lstArchivos, 0, 1, 4, 1);
    correo->addWidget(new QLabel("Monitor:", this), 0, 2);
    txtStatus = new QPlainTextEdit(this);
    txtStatus->setObjectName("txtStatus");
    txtStatus->setReadOnly(true);
    correo->addWidget(txtStatus, 1, 2, 3, 1);
    pb1 = new QProgressBar(this);
    pb1->setObjectName("pb1");
    correo->addWidget(pb1, 4, 0, 1, 3);
    correo->setColumnStretch(1, 1);
    correo->setColumnStretch(2, 2);
    izq->addLayout(correo, 1);
    raiz->addLayout(izq, 3);

    // right: the reprint list, the one-off paper print and the way out
    auto* der = new QVBoxLayout;
    auto* reimpresion = new QGroupBox(QString::fromUtf8("Reimpresión"), this);
    reimpresion->setObjectName("fraReimpresion");
    auto* r = new QVBoxLayout(reimpresion);
    auto* opciones = new QHBoxLayout;
    // Radio buttons exclude each other within one parent. Two separate boxes are therefore needed
    // for class and voucher kind to be chosen independently.
    auto* fraFactura = new QGroupBox("Factura", reimpresion);
    auto* fraComp = new QGroupBox("Comprobante", reimpresion);
    auto* vf = new QVBoxLayout(fraFactura);
    auto* vc = new QVBoxLayout(fraComp);
    const char* clases[3] = {"Tipo A", "Tipo B", "Tipo C"};
    const char* tipos[3] = {"FC", "ND", "NC"};
    for (int i = 0; i < 3; ++i) {
        optFactura[i] = new QRadioButton(clases[i], fraFactura);
        optFactura[i]->setObjectName(QString("optFactura_%1").arg(i));
        vf->addWidget(optFactura[i]);
        // clicked comes from the user and not from setChecked, so code that checks a button must
        // set TipoFactura itself, as Form_Load does; the same holds for TipoComp.
        QObject::connect(optFactura[i], &QRadioButton::clicked, this, [this, i] { TipoFactura = i; });
        optComp[i] = new QRadioButton(tipos[i], fraComp);
        optComp[i]->setObjectName(QString("optComp_%1").arg(i));
        vc->addWidget(optComp[i]);
        QObject::connect(optComp[i], &QRadioButton::clicked, this, [this, i] { TipoComp = i; });
    }
    opciones->addWidget(fraFactura);
    opciones->addWidget(fraComp);
    r->addLayout(opciones);
    auto* fraNro = new QGroupBox("Nro. de Factura", reimpresion);
    auto* gn = new QGridLayout(fraNro);
    txtNroFac = new QLineEdit(fraNro);
    txtNroFac->setObjectName("txtNroFac");
    // Room for the longest range: eight digits, a hyphen and eight digits make 17. Blanks around
    // the hyphen count against that limit.
    txtNroFac->setMaxLength(17);
    cmdAgregar = boton("cmdAgregar", "Agregar >>");
    cmdDelLista = boton("cmdDelLista", "Borrar Lista");
    lst1 = new QListWidget(fraNro);
    lst1->setObjectName("lst1");
    gn->addWidget(txtNroFac, 0, 0);
    gn->addWidget(cmdAgregar, 1, 0);
    gn->addWidget(cmdDelLista, 2, 0);
    gn->setRowStretch(3, 1);
    gn->addWidget(lst1, 0, 1, 4, 1);
    r->addWidget(fraNro, 1);
    cmdBusco = boton("cmdBusco", "Busco List");
    cmdImprimoDupli = boton("cmdImprimoDupli", "Imprimo Duplicados");
    auto* rb = new QHBoxLayout;
    rb->addWidget(cmdBusco);
    rb->addWidget(cmdImprimoDupli);
    r->addLayout(rb);
    der->addWidget(reimpresion, 1);
    cmdImpreA4 = boton("cmdImpreA4", "Imprimir A4 empresa 4 sin marca");
    cmdVolver = boton("cmdVolver", "&Volver");
    der->addWidget(cmdImpreA4);
    der->addWidget(cmdVolver);
    raiz->addLayout(der, 2);

    T1 = new QTimer(this);
    T1->setObjectName("T1");

    QObject::connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscar_Click(); });
    QObject::connect(cmdImprimir, &QPushButton::clicked, this, [this] { cmdImprimir_Click(); });
    QObject::connect(cmdImprimoDupli, &QPushButton::clicked, this, [this] { cmdImprimoDupli_Click(); });
    QObject::connect(cmdAgregar, &QPushButton::clicked, this, [this] { cmdAgregar_Click(); });
    ui::AlPulsarEnter(txtNroFac, [this] { cmdAgregar_Click(); });
    QObject::connect(cmdDelLista, &QPushButton::clicked, this, [this] { cmdDelLista_Click(); });
    QObject::connect(cmdBusco, &QPushButton::clicked, this, [this] { cmdBusco_Click(); });
    QObject::connect(cmdMail, &QPushButton::clicked, this, [this] { cmdMail_Click(); });
    QObject::connect(cmdLog, &QPushButton::clicked, this, [this] { cmdLog_Click(); });
    QObject::connect(cmdImpreA4, &QPushButton::clicked, this, [this] { cmdImpreA4_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
}

// Puts the window in its starting state; ventas_ is made here, and the button handlers use it
// without a null check.
void frmImpreFacturaDigi::Form_Load()
{
    marco()->resize(ui::Pixeles(13755, logicalDpiX()), ui::Pixeles(7155, logicalDpiY()));
    ventas_ = std::make_unique<clsVentas>();
    lblEst->setText("");
    // The id is hidden from the user but stays in the rows, where Exportar needs it to identify
    // the vouchers.
    grd1->ocultarColumna("ID");
    // The bar stays hidden until a mail run announces its range.
    pb1->hide();
    cmdImprimir->setEnabled(false);
    CargoEmpresas();
    TipoFactura = 0;
    TipoComp = 0;
    optFactura[0]->setChecked(true);
    optComp[0]->setChecked(true);
}

void frmImpreFacturaDigi::CargoEmpresas()
{
    clsEmpresa empresas;
    bd::RS rs = empresas.getEmpresa("", "Emp_Id");
    if (!rs) return;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        // A separator inside the company's name would split it into a further column, so it is
        // replaced by a blank.
        cboEmpresa->AddItem(rs->campo("Emp_Id").texto() + SeparadorCampos
                            + rs->campo("Emp_Nombre").texto().replace(SeparadorCampos, " "));
        // Set on each pass, so the last company read ends up as the chosen one.
        cboEmpresa->setValue(rs->campo("Emp_Id").texto());
    }
}

void frmImpreFacturaDigi::cmdBuscar_Click()
{
    // Events handled during an export could otherwise bring a search in here, which would change
    // the grid that the export is going to tidy afterwards.
    if (corriendo_) return;
    grd1->RemoveAll();
    // Both buttons go off before the query and come back after rows are listed, so a search that
    // finds nothing leaves them disabled.
    cmdImpreA4->setEnabled(false);
    cmdImprimir->setEnabled(false);
    bd::RS rs = ventas_->ImprimirFacturasDigital(cboEmpresa->Value().toInt());
    if (!rs) {
        ui::MsgBox("No Hay datos", ui::vbInformation);
        return;
    }
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        grd1->agregarFila({rs->campo("FVen_Id").texto(), rs->campo("FVen_CTE").texto(), rs->campo("FVen_Tipo").texto(),
                           rs->campo("FVen_PV").texto(), rs->campo("FVen_Nro").texto(),
                           rs->campo("FVen_Fecha").fecha().toString("dd/MM/yyyy"), rs->campo("FVen_Cliente").texto()});
    grd1->setCaption(QString::number(grd1->Rows()) + " Facturas Para Imprimir");
    grd1->MoveFirst();
    cmdImprimir->setEnabled(true);
    cmdImpreA4->setEnabled(true);
}

// Turns "7" into 7 and "5-8" into 5, 6, 7, 8. A text with a hyphen must have exactly two parts, so
// "1-2-3" is refused, and so is "-5", whose first part is empty.
std::optional<QList<qint64>> frmImpreFacturaDigi::Numeros(const QString& texto)
{
    const QString t = texto.trimmed();
    if (!t.contains('-')) {
        if (!EsNumero(t)) return std::nullopt;
        return QList<qint64>{t.toLongLong()};
    }
    const QStringList partes = t.split('-');
    if (partes.size() != 2) return std::nullopt;
    const QString desde = partes[0].trimmed(), hasta = partes[1].trimmed();
    if (!EsNumero(desde) || !EsNumero(hasta)) return std::nullopt;
    const qint64 a = desde.toLongLong(), b = hasta.toLongLong();
    // The two ends count, so a difference of 9999 is the largest allowed: "1-10000" gives 10,000
    // numbers and "1-10001" is refused. "8-5" is refused as well, while "5-5" gives a single
    // number.
    if (a > b || b - a >= MAX_RANGO) return std::nullopt;
    QList<qint64> r;
    for (qint64 i = a; i <= b; ++i) r << i;
    return r;
}

// A blank box is ignored without a message. A text that cannot be read stays in the box to be
// corrected; it is cleared after its numbers are added. Numbers already in the list are added
// again, since cmdBusco_Click drops the repeats.
void frmImpreFacturaDigi::cmdAgregar_Click()
{
    if (txtNroFac->text().trimmed().isEmpty()) return;
    const auto numeros = Numeros(txtNroFac->text());
    if (!numeros) {
        ui::MsgBox("rango invalido", ui::vbCritical);
        return;
    }
    for (qint64 n : *numeros) lst1->addItem(QString::number(n));
    txtNroFac->clear();
    txtNroFac->setFocus();
}

void frmImpreFacturaDigi::cmdDelLista_Click() { lst1->clear(); }

// Fills the grid from the reprint list, narrowed by company, class and voucher kind. The grid is
// emptied first, so an empty list also leaves an empty grid.
void frmImpreFacturaDigi::cmdBusco_Click()
{
    if (corriendo_) return;
    grd1->RemoveAll();
    if (lst1->count() == 0) return;
    // the entries are numbers this window wrote; each is read back as one before it reaches SQL
    QList<qint64> numeros;
    for (int i = 0; i < lst1->count(); ++i) {
        const QString n = lst1->item(i)->text();
        // Repeats are dropped here: 5, 6, 5 is searched as 5, 6, in the order first met.
        if (EsNumero(n) && !numeros.contains(n.toLongLong())) numeros << n.toLongLong();
    }
    if (numeros.isEmpty()) return;
    // A list of thousands of numbers is cut into several IN lists by CondicionEn, so the full
    // range of the box can be searched at once.
    const QString condicion = impre_facturas::CondicionEn("FVen_Nro", numeros);
    bd::RS rs = ventas_->REImprimirFacturasDigital(condicion, cboEmpresa->Value().toInt(), TipoFactura, TipoComp);
    if (!rs) {
        ui::MsgBox("No Hay datos", ui::vbInformation);
        return;
    }
    // The PV cell is left empty in this list, so Exportar hands over these rows with an empty pv.
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        grd1->agregarFila({rs->campo("FVen_Id").texto(), rs->campo("FVen_CTE").texto(), rs->campo("FVen_Tipo").texto(),
                           QString(), rs->campo("FVen_Nro").texto(),
                           rs->campo("FVen_Fecha").fecha().toString("dd/MM/yyyy"), rs->campo("FVen_Cliente").texto()});
    grd1->setCaption(QString::number(grd1->Rows()) + " Facturas Para Imprimir");
    grd1->MoveFirst();
}

// Remembers how each button stood, so that one already disabled before the run, such as
// cmdImprimir with no search made, does not come back enabled. Calls must come in pairs: a second
// call with true would store the buttons as disabled, and the call with false would then leave
// them so.
void frmImpreFacturaDigi::bloquear(bool b)
{
    if (b) {
        bloqueados_.clear();
        for (QWidget* w : std::initializer_list<QWidget*>{cmdBuscar, cmdImprimir, cmdImprimoDupli, cmdBusco, cmdMail,
                                                          cmdImpreA4, cmdVolver}) {
            bloqueados_.append({w, w->isEnabled()});
            w->setEnabled(false);
        }
    } else {
        for (const auto& [w, habilitado] : bloqueados_) w->setEnabled(habilitado);
        bloqueados_.clear();
    }
}

// Serves both export buttons. The rows are copied into filas first, so the run works on its own
// list, and afterwards the grid keeps what is still to be exported.
void frmImpreFacturaDigi::Exportar()
{
    if (corriendo_) return;
    if (grd1->Rows() == 0) {
        ui::MsgBox("No hay facturas en la lista para exportar: busque las facturas primero.", ui::vbExclamation);
        return;
    }
    QList<exporto_pdf::Fila> filas;
    for (int f = 0; f < grd1->Rows(); ++f) {
        exporto_pdf::Fila x;
        x.id = grd1->celda(f, "ID").toLongLong();
        x.cte = grd1->celda(f, "CTE");
        x.tipo = grd1->celda(f, "Tipo");
        x.pv = grd1->celda(f, "PV");
        x.nro = grd1->celda(f, "Factura");
        // Reads the format in which both searches wrote the date; a different format there would
        // give an invalid date here.
        x.fecha = QDate::fromString(grd1->celda(f, "fecha"), "dd/MM/yyyy");
        x.cliente = grd1->celda(f, "cliente");
        filas << x;
    }
    // Set before the first event can be handled. While it is true Form_QueryUnload refuses to
    // close the window, which the callbacks below use through "this".
    corriendo_ = true;
    bloquear(true);
    exporto_pdf::ExportoFacturaPDF exporto(*ventas_);
    exporto.estado = [this](const QString& t) { lblEst->setText(t); };
    // Lets the window repaint and take input during a long run; this is why the buttons are locked
    // meanwhile.
    exporto.eventos = [] { ui::DoEvents(); };
    grd1->MoveFirst();
    const auto r = exporto.Exportar(filas);
    bloquear(false);
    corriendo_ = false;
    if (r.completo) {
        grd1->RemoveAll();
        return;
    }
    // the rows already exported leave the list; the others stay for another run
    for (int f = grd1->Rows() - 1; f >= 0; --f)
        if (r.exportados.contains(grd1->celda(f, "ID").toLongLong())) grd1->eliminarFila(f);
}

// Counts lines, not vouchers: three lines with "Message sent" and one with "Error" give {3, 1}. A
// log that can be read but holds neither gives {0, 0}, which differs from the empty result of an
// unreadable one.
std::optional<std::pair<int, int>> frmImpreFacturaDigi::ResumenLog(const QString& ruta)
{
    bool ok = false;
    const QStringList lineas = codif::leerLineas(ruta, &ok);
    if (!ok) return std::nullopt;
    int enviados = 0, errores = 0;
    for (const QString& linea : lineas) {
        // Lines that start with a valid date are left out of both counts, whatever else they say.
        if (QDate::fromString(linea.left(10), "dd/MM/yyyy").isValid()) continue;
        // "Error" is looked for first, so a line with both texts counts as an error and not as a
        // sent mail.
        if (linea.contains("Error")) ++errores;
        else if (linea.contains("Message sent")) ++enviados;
    }
    return std::pair{enviados, errores};
}

void frmImpreFacturaDigi::cmdLog_Click()
{
    const QString ruta = exporto_pdf::CarpetaFacturacion() + "/EnvioFacturaDigital.txt";
    const auto r = ResumenLog(ruta);
    if (!r) {
        ui::MsgBox(QString::fromUtf8("No se encontró el registro de envíos ") + QDir::toNativeSeparators(ruta) + ".",
                   ui::vbExclamation);
        return;
    }
    ui::MsgBox("Enviados = " + QString::number(r->first) + "\r\n\r\nErrores = " + QString::number(r->second), ui::vbOKOnly);
}

// Hands the sender a set of callbacks that show its progress in this window. Besides this window's
// own flag it asks EnvioEnCurso, so it does not begin while another mailing is under way.
void frmImpreFacturaDigi::cmdMail_Click()
{
    if (corriendo_ || envio::EnvioEnCurso()) return;
    corriendo_ = true;
    bloquear(true);
    envio::AvanceEnvio avance;
    avance.archivos = [this](const QStringList& l) {
        lstArchivos->clear();
        lstArchivos->addItems(l);
    };
    // Sets the limits before showing the bar, so it appears empty and with the right scale for the
    // values that follow.
    avance.rango = [this](int n) {
        pb1->setRange(0, n);
        pb1->setValue(0);
        pb1->show();
    };
    avance.valor = [this](int v) { pb1->setValue(v); };
    avance.estado = [this](const QString& t) { lblEst->setText(t); };
    avance.monitor = [this](const QString& t) { txtStatus->setPlainText(t); };
    envio::EnviarFacturasDigitales(chkPrueba->isChecked(), avance);
    bloquear(false);
    corriendo_ = false;
}

// Prints the selection that SeleccionA4 gives, independent of the company chosen and of the rows
// in the grid. The procedure is rebuilt for each print and read once before the report is called,
// to tell a failure from an empty result.
void frmImpreFacturaDigi::cmdImpreA4_Click()
{
    if (corriendo_) return;
    const QString seleccion = exporto_pdf::SeleccionA4();
    corriendo_ = true;
    bloquear(true);
    // The old definitions are removed before the new ones are created under the same name, so the
    // read below does not meet an earlier selection.
    BorroProcedimiento(exporto_pdf::PROCEDIMIENTO);
    BorroProcedimientoComun(exporto_pdf::PROCEDIMIENTO);
    CreoProcedimiento(exporto_pdf::PROCEDIMIENTO, seleccion);
    CreoProcedimientoComun(exporto_pdf::PROCEDIMIENTO, seleccion);
    int numero = 0;
    QString descripcion;
    bd::RS rs = SesionInformes::actual().leerProcedimiento(QString(exporto_pdf::PROCEDIMIENTO) + NombreTipoUsuario,
                                                            &numero, &descripcion);
    // Three outcomes: a null result is reported with the number and text the read gave back, no
    // rows brings a message, and the report runs when there is something to print.
    if (!rs) errorctrl::ReportoError(numero, descripcion, errorctrl::Formulario("frmImpreFacturaDigi", "cmdImpreA4_Click"));
    else if (rs->RecordCount() == 0) ui::MsgBox("No Hay datos", ui::vbInformation);
    // amounts as every other print of a voucher shows them: credit notes positive, each class's
    // lines beside the totals they add up to
    else LlamoReporte("Facturas", "", "factura2sr21", exporto_pdf::PROCEDIMIENTO, crReportes, "", "", "", 1, 1,
                      datos_comprobante::completar);
    bloquear(false);
    corriendo_ = false;
}
