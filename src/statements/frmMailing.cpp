/*
 * Builds a list of customers or addresses, lets the user tick rows and mails the ticked ones,
 * pausing between batches. CorridaMail drives a run from timers: paso takes a row, asks marcada,
 * calls enviar and perhaps pauses, and seguir arms the next turn until terminar calls alTerminar.
 * frmMailing fills the grid by search, file or fixed query; its two send buttons check the boxes,
 * write the log's opening line, set those callbacks and call iniciar. During a run the grid and
 * the buttons that alter it are disabled, because the run addresses rows by index.
 */
#include "statements/frmMailing.h"
#include "catalogs/clsCondiPago.h"
#include "catalogs/clsDespacho.h"
#include "catalogs/clsEstado.h"
#include "catalogs/clsImputacion.h"
#include "catalogs/clsProvincias.h"
#include "catalogs/clsTarjeta.h"
#include "catalogs/clsVendedor.h"
#include "catalogs/clsVersion.h"
#include "catalogs/clsZonas.h"
#include "customers/clsClientes.h"
#include "platform/config.h"
#include "platform/db/sqltexto.h"
#include "platform/moneda.h"
#include "platform/net/codificacion.h"
#include "platform/net/smtp.h"
#include "platform/reloj.h"
#include "platform/rutas.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "platform/ui/temporizador.h"
#include "shell/ConfiguracionSMTP.h"
#include "shell/Exportar.h"
#include "shell/clsNegocios.h"
#include "shell/globales.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

// ---------------------------------------------------------------------------------------------
namespace mandomail {

QString Ruta() { return rutas::Mapear("d:\\MandoMail.txt"); }

QString SelloFecha() { return reloj::ahora().toString("dd/MM/yyyy HH:mm:ss"); }

bool Escribir(const QStringList& lineas)
{
    QString t;
    for (const QString& l : lineas) t += l + "\r\n";
    return codif::escribirTexto(Ruta(), t, true);
}

// Callers leave when this gives false, so a run whose opening line could not be written sends no
// mail; the user has been told by then.
bool Empezar(const QStringList& lineas)
{
    if (Escribir(lineas)) return true;
    ui::MsgBox("No se pudo abrir el registro de envíos " + Ruta() + ".\r\nNo se envió ningún mail.", ui::vbExclamation);
    return false;
}

} // namespace mandomail

// Empty pieces are kept and nothing is trimmed: "a;;b" gives three pieces and an empty text gives
// one empty piece. The senders count on that when they call first() without testing the size.
QStringList PiezasDireccion(const QString& campo) { return campo.split(';'); }

// Three results to tell apart: nullopt when the query failed, with the reason in error if the
// caller passed one; an empty text when no customer has that code; otherwise the stored address.
// With deFacturacion the billing address is added after a semicolon, which makes it the second
// piece of PiezasDireccion and so the copy address in enviarSMTP.
std::optional<QString> CorreoGuardado(int cliente, bool deFacturacion, QString* error)
{
    clsClientes cli;
    bd::RS rs = cli.conexion().consultar("SELECT Cli_Email, Cli_EmailFac FROM Clientes WHERE Cli_Cod = ?",
                                         {bd::pEntero("Cli_Cod", cliente)});
    if (!rs) {
        if (error) *error = cli.conexion().error().descripcion;
        return std::nullopt;
    }
    if (rs->Eof()) return QString();
    QString mail = rs->campo("Cli_Email").texto();
    if (deFacturacion) {
        mail = mail.trimmed();
        const QString fac = rs->campo("Cli_EmailFac").texto().trimmed();
        if (!fac.isEmpty()) mail += ";" + fac;
    }
    return mail;
}

// ---------------------------------------------------------------------------------------------
std::optional<int> MinutosDePausa(const QString& texto)
{
    // The division drops the decimals of the fixed-point amount, and comparing the result with the
    // original shows whether there were some: 2.5 becomes 2, differs and is refused, while 10
    // stays 10 and is returned. Zero and 9999 are both accepted.
    bool ok = false;
    const Moneda m = Moneda::leerTecleado(texto.trimmed(), &ok);
    if (!ok || m < Moneda() || m > Moneda::desdeEntero(9999) || m != Moneda::desdeEntero(m.crudo() / Moneda::ESCALA))
        return std::nullopt;
    return int(m.crudo() / Moneda::ESCALA);
}

namespace {
class ValidadorDeMinutos : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& texto, int&) const override
    {
        // This tests whether there is a value, not whether it is non-zero, so 0 is acceptable
        // here; ajustarCajasPausa replaces it later.
        if (MinutosDePausa(texto)) return Acceptable;
        // what is being typed may still become a number; anything else is not typed in
        for (QChar c : texto)
            if (!c.isDigit() && c != u'.' && c != u',' && c != u' ') return Invalid;
        return Intermediate;
    }
    void fixup(QString&) const override {}
};
}

QValidator* ValidadorMinutos(QObject* padre) { return new ValidadorDeMinutos(padre); }

// Both timers are single-shot and rearmed by hand. turno_ has no delay, yet it hands control back
// to the event loop between rows, which lets the window repaint and a click on Detener arrive
// during a long run. minuto_ measures the pauses.
CorridaMail::CorridaMail(QObject* padre) : QObject(padre), turno_(new QTimer(this)), minuto_(new QTimer(this))
{
    turno_->setSingleShot(true);
    turno_->setInterval(0);
    minuto_->setSingleShot(true);
    connect(turno_, &QTimer::timeout, this, [this] { paso(); });
    connect(minuto_, &QTimer::timeout, this, [this] { minutoCumplido(); });
}

// A pause is counted down minute by minute: with minutosPausa at 3 the timer fires three times,
// restarting at 2 and at 1 and going on to seguir at 0.
void CorridaMail::minutoCumplido()
{
    // what follows a pause writes the log, sends or ends the run with its box; a held end of a
    // pause that a stop has ended meanwhile does nothing
    if (ui::RetenerDuranteTransaccion(this, [this, v = vuelta_] { if (v == vuelta_) minutoCumplido(); })) return;
    if (!enPausa_) return;
    if (--minutosRestan_ > 0) { minuto_->start(msMinuto); return; }
    enPausa_ = false;
    seguir();
}

// The callbacks and limits have to be set before this call, though the first row is handled after
// it returns, from the event loop. The row count is taken once, so rows must not be added or
// removed until the end. A call during a run is ignored.
void CorridaMail::iniciar(int filas)
{
    if (enCurso_) return;
    filas_ = filas;
    fila_ = enviados_ = 0;
    pendiente_ = -1;
    enCurso_ = true;
    enPausa_ = detener_ = acabar_ = false;
    turno_->start();
}

// Outside a pause this just raises the flag, and the run ends once the row in hand is done;
// enCurso() is then still true on return. Inside a pause nothing else is due until the timer
// fires, so the pause is cut and the run ends here, unless a transaction holds it back.
void CorridaMail::detener()
{
    if (!enCurso_) return;
    detener_ = true;
    if (enPausa_) {
        minuto_->stop();
        enPausa_ = false;
        // the stop's end writes the log and shows its box: a stop that comes inside one of the
        // workstation's transactions (its window closed with the program) waits for its end, as
        // the pause's own end would have
        if (ui::RetenerDuranteTransaccion(this, [this, v = vuelta_] { if (v == vuelta_) seguir(); })) return;
        seguir();
    }
}

// Handles at most one row and then arms either the next turn or a pause. A held call carries the
// vuelta_ of its own run, so it does nothing if that run has ended by the time it is let go.
void CorridaMail::paso()
{
    // a row's mail, its log lines and note, and the end's box wait for the workstation's
    // transaction to end
    if (ui::RetenerDuranteTransaccion(this, [this, v = vuelta_] { if (v == vuelta_) paso(); })) return;
    if (!enCurso_) return;
    if (detener_) return terminar(true);
    if (acabar_ || fila_ >= filas_) return terminar(false);
    const int f = fila_++;
    if (marcada && marcada(f)) {
        const Resultado r = enviar ? enviar(f) : Resultado::Saltada;
        if (r != Resultado::Saltada) {
            pendiente_ = f;
            // The order of these tests matters: the count goes up inside the condition, for
            // accepted mails alone, and has to do so even when no pause follows. With lote at 15
            // the remainder is 0 at the 15th and the 30th accepted mail; qMax keeps a lote of 0
            // from dividing by zero.
            if (r == Resultado::Aceptada && ++enviados_ % qMax(1, lote) == 0 && minutosPausa >= 1 && !acabar_
                && !detener_) {
                enPausa_ = true;
                minutosRestan_ = minutosPausa;
                minuto_->start(msMinuto);
                return;
            }
        }
        // This wait is also taken after a skipped row, but not after an unmarked one nor on top of
        // a batch pause. It reuses the pause countdown with a single tick, so minutoCumplido goes
        // from 1 to 0 and continues.
        if (msPorFila > 0 && !acabar_ && !detener_) {
            enPausa_ = true;
            minutosRestan_ = 1;
            minuto_->start(msPorFila);
            return;
        }
    }
    seguir();
}

void CorridaMail::seguir()
{
    // despues runs here, after a pause if there was one, and not straight after the mail; a stop
    // during the pause still gets the pending row its call before the run ends.
    if (pendiente_ >= 0 && despues) despues(pendiente_);
    pendiente_ = -1;
    if (detener_) return terminar(true);
    turno_->start();
}

void CorridaMail::terminar(bool detenida)
{
    ++vuelta_;
    turno_->stop();
    minuto_->stop();
    // The run counts as over before alTerminar is called, so code reached from that callback, such
    // as a close of the window while its box is open, finds enCurso() false.
    enCurso_ = enPausa_ = false;
    if (alTerminar) alTerminar(detenida);
    // The follow-up waits for the event loop because it may close the window that owns this
    // object, which must not happen while terminar is still running. std::exchange empties luego_,
    // so it runs once.
    if (luego_) QTimer::singleShot(0, this, std::exchange(luego_, nullptr));
}

// ---------------------------------------------------------------------------------------------
namespace {

// A row gives the suffix of the control names, the caption of the box that lifts the filter, and
// the label. Its position is the criterion's number in crit and must match the enum below.
const char* const kCriterios[9][3] = {
    {"Estado", "Todos", "Estado:"},        {"CondiPago", "Todas", "Cond. Pago:"}, {"Vendedor", "Todos", "Vendedor:"},
    {"Despacho", "Todos", "Despacho:"},    {"Version", "Todas", "Versión:"},      {"Imputacion", "Todas", "Imputación:"},
    {"Zona", "Todas", "Zona:"},            {"Tarjeta", "Todas", "Tarjeta:"},      {"Prov", "Todas", "Provincia:"},
};
// A new criterion also needs its line in the tables of CargarCombos and Condicion, and the count
// of 9 raised in the loops.
enum { cEstado, cCondiPago, cVendedor, cDespacho, cVersion, cImputacion, cZona, cTarjeta, cProv };

QString casillaSoporte() { return config::texto("SMTP/CasillaSoporte"); }

const QString kSinCaptionLista = QStringLiteral("Envio de mails");

} // namespace

frmMailing::frmMailing()
{
    setTabulacionVisible(true);
    setObjectName("frmMailing");
    setCaption("Mailing de Qel ");
    setSinMaximizar(true);
    corrida_ = new CorridaMail(this);
    corrida_->msMinuto = config::entero("Mailing/MilisegundosMinuto", 60000);
    armar();
}

frmMailing::~frmMailing() = default;

void frmMailing::armar()
{
    auto* raiz = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;
    raiz->addLayout(arriba);

    auto* fraSel = new QGroupBox("Selección", this);
    auto* g = new QGridLayout(fraSel);
    for (int i = 0; i < 9; ++i) {
        auto* cbo = new ui::ComboLista(fraSel);
        cbo->setObjectName(QString("cbo") + kCriterios[i][0]);
        cbo->definirColumnas({"Cod", "Descripción"}, 1, 0);
        cbo->setMinimumWidth(140);
        auto* chk = new QCheckBox(kCriterios[i][1], fraSel);
        chk->setObjectName(QString("chk") + kCriterios[i][0]);
        crit[i] = {chk, cbo};
        // two to a row: the options and buttons beside them fit a 1024 px screen
        const int fila = i / 2, col = (i % 2) * 3;
        // Label, combo and box take three columns per criterion: number 5, Imputacion, lands in
        // row 2 with its label in column 3, the combo in 4 and the box in 5.
        g->addWidget(new QLabel(kCriterios[i][2], fraSel), fila, col);
        g->addWidget(cbo, fila, col + 1);
        g->addWidget(chk, fila, col + 2);
        // clicked comes from the user alone; Form_Load and cmdBorrar_Click set the boxes by code
        // and therefore enable or disable the combos themselves.
        connect(chk, &QCheckBox::clicked, this, [this, i] {
            crit[i].cbo->setEnabled(!crit[i].chk->isChecked());
            if (!crit[i].chk->isChecked()) crit[i].cbo->setFocus();
        });
    }
    arriba->addWidget(fraSel, 1);

    // Builds a group of radio buttons whose place on screen and number may differ: indices gives
    // the number for each text. In the order group Alfabético comes first but is number 1, which
    // cmdBuscar_Click reads as ordering by name. The chosen number is written through indice, so
    // what it points to has to outlive the buttons.
    auto opciones = [this](const QString& titulo, const QStringList& textos, QRadioButton** botones, int* indice,
                           const QList<int>& indices) {
        auto* fra = new QGroupBox(titulo, this);
        auto* l = new QVBoxLayout(fra);
        auto* grupo = new QButtonGroup(fra);
        for (int k = 0; k < textos.size(); ++k) {
            auto* b = new QRadioButton(textos[k], fra);
            botones[indices[k]] = b;
            grupo->addButton(b);
            l->addWidget(b);
            const int idx = indices[k];
            connect(b, &QRadioButton::toggled, this, [indice, idx](bool on) { if (on) *indice = idx; });
        }
        return fra;
    };
    auto* colOpc = new QVBoxLayout;
    colOpc->addWidget(opciones("Abono", {"Abonados", "NO Abonados", "Todos"}, optAbono, &indiceAbono_, {0, 1, 2}));
    colOpc->addWidget(opciones("Cobranza", {"Todos", "CD 1", "CD 2"}, optCob, &indiceCob_, {0, 1, 2}));
    colOpc->addWidget(opciones("Orden", {"Alfabético", "Codigo de Cliente"}, optOrden, &indiceOrden_, {1, 0}));
    arriba->addLayout(colOpc);

    auto* botonesBusq = new QVBoxLayout;
    cmdBuscar = ui::Boton(this, "cmdBuscar", "&Buscar");
    cmdBorrar = ui::Boton(this, "cmdBorrar", "Nueva Búsqueda");
    cmdCargar = ui::Boton(this, "cmdCargar", "Cargar de archivo");
    Command1 = ui::Boton(this, "Command1", "Master");
    for (QPushButton* b : {cmdBuscar, cmdBorrar, cmdCargar, Command1}) botonesBusq->addWidget(b);
    auto* fraMarcar = new QGroupBox("Marcar", this);
    auto* lm = new QHBoxLayout(fraMarcar);
    cmdTodos = ui::Boton(this, "cmdTodos", "Todos");
    cmdNinguno = ui::Boton(this, "cmdNinguno", "Ninguno");
    lm->addWidget(cmdTodos);
    lm->addWidget(cmdNinguno);
    botonesBusq->addWidget(fraMarcar);
    cmdExcel = ui::Boton(this, "cmdExcel", "Exportar a Excel");
    botonesBusq->addWidget(cmdExcel);
    botonesBusq->addStretch();
    arriba->addLayout(botonesBusq);

    auto* medio = new QHBoxLayout;
    raiz->addLayout(medio, 1);
    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->definirColumnas({{"Estado", "", 1400}, {"Codigo", "", 800}, {"Nombre", "", 3000}, {"e-mail", "", 3000},
                           {"Enviar", "", 700, false, false, true}});
    // With these four locked, the user can change just the tick in Enviar, kept as "1" or "0"; the
    // code still updates e-mail through setCelda.
    for (const char* c : {"Estado", "Codigo", "Nombre", "e-mail"}) grd1->bloquearColumna(c);
    grd1->setEditable(true);
    medio->addWidget(grd1, 3);

    auto* derecha = new QGridLayout;
    medio->addLayout(derecha, 2);
    txtSubjet = new QLineEdit(this);
    txtSubjet->setObjectName("txtSubjet");
    txtMiTexto = new QPlainTextEdit(this);
    txtMiTexto->setObjectName("txtMiTexto");
    txtMiTexto->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    derecha->addWidget(new QLabel("Asunto:", this), 0, 0);
    derecha->addWidget(txtSubjet, 0, 1, 1, 3);
    derecha->addWidget(new QLabel("Texto:", this), 1, 0, Qt::AlignTop);
    derecha->addWidget(txtMiTexto, 1, 1, 1, 3);
    auto* fraAdj = new QGroupBox("Archivos Adjuntos", this);
    auto* la = new QHBoxLayout(fraAdj);
    txtArchivo = new QLineEdit(fraAdj);
    txtArchivo->setObjectName("txtArchivo");
    txtArchivo->setReadOnly(true);
    cmdAdjuntar = ui::Boton(this, "cmdAdjuntar", "Adjuntar");
    la->addWidget(txtArchivo, 1);
    la->addWidget(cmdAdjuntar);
    derecha->addWidget(fraAdj, 2, 0, 1, 4);
    txtCanMail = new QLineEdit(this);
    txtCanMail->setObjectName("txtCanMail");
    txtEspera = new QLineEdit(this);
    txtEspera->setObjectName("txtEspera");
    txtEspera->setValidator(ValidadorMinutos(txtEspera));
    for (QLineEdit* e : {txtCanMail, txtEspera}) {
        e->setMaximumWidth(60);
        ui::SeleccionarAlEntrar(e);
    }
    derecha->addWidget(txtCanMail, 3, 0);
    derecha->addWidget(new QLabel("mails cada (en minutos):", this), 3, 1);
    derecha->addWidget(txtEspera, 3, 2);
    chkPrueba = new QCheckBox("Mails de Prueba", this);
    chkPrueba->setObjectName("chkPrueba");
    derecha->addWidget(chkPrueba, 3, 3);
    txtEstado = new QPlainTextEdit(this);
    txtEstado->setObjectName("txtEstado");
    txtEstado->setReadOnly(true);
    txtEstado->setMaximumHeight(110);
    derecha->addWidget(txtEstado, 4, 0, 1, 4);

    auto* abajo = new QHBoxLayout;
    raiz->addLayout(abajo);
    cmdEnviar = ui::Boton(this, "cmdEnviar", "Enviar por Outlook");
    cmdSMTP = ui::Boton(this, "cmdSMTP", "Envio por oSMTP");
    cmdDetener = ui::Boton(this, "cmdDetener", "Detener");
    cmdVolver = ui::Boton(this, "cmdVolver", "&Volver");
    abajo->addStretch();
    for (QPushButton* b : {cmdEnviar, cmdSMTP, cmdDetener, cmdVolver}) abajo->addWidget(b);

    connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscar_Click(); });
    connect(cmdBorrar, &QPushButton::clicked, this, [this] { cmdBorrar_Click(); });
    connect(cmdCargar, &QPushButton::clicked, this, [this] { cmdCargar_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmdTodos, &QPushButton::clicked, this, [this] { cmdTodos_Click(); });
    connect(cmdNinguno, &QPushButton::clicked, this, [this] { cmdNinguno_Click(); });
    connect(cmdExcel, &QPushButton::clicked, this, [this] { cmdExcel_Click(); });
    connect(cmdAdjuntar, &QPushButton::clicked, this, [this] { cmdAdjuntar_Click(); });
    connect(cmdEnviar, &QPushButton::clicked, this, [this] { cmdEnviar_Click(); });
    connect(cmdSMTP, &QPushButton::clicked, this, [this] { cmdSMTP_Click(); });
    connect(cmdDetener, &QPushButton::clicked, this, [this] { cmdDetener_Click(); });
    connect(cmdVolver, &QPushButton::clicked, this, [this] { Unload(); });
    ui::OrdenarTabulacion(this);
}

void frmMailing::Form_Load()
{
    resize(ui::Pixeles(12300, logicalDpiX()), ui::Pixeles(8640, logicalDpiY()));
    CargarCombos();
    optAbono[0]->setChecked(true);
    optCob[0]->setChecked(true);
    optOrden[1]->setChecked(true);
    indiceAbono_ = 0;
    indiceCob_ = 0;
    indiceOrden_ = 1;
    for (int i = 0; i < 9; ++i) {
        crit[i].chk->setChecked(i != cEstado);
        crit[i].cbo->setEnabled(i == cEstado);
    }
    botonesLista(false);
    cmdDetener->setEnabled(false);
    txtArchivo->clear();
    txtEspera->setText("10");
    txtCanMail->setText("15");
    grd1->setCaption(kSinCaptionLista);
}

bool frmMailing::Form_QueryUnload()
{
    // Closing in the middle of a run stops it first, so the log gets its end line; the window
    // closes once the run has ended.
    if (corrida_->enCurso()) {
        corrida_->detener();
        // Asked again because detener may end a paused run at once, in which case the window can
        // close now. Otherwise the close is refused, and Unload is called again when the run ends.
        if (corrida_->enCurso()) {
            corrida_->luegoDeTerminar([this] { Unload(); });
            return false;
        }
    }
    return true;
}

void frmMailing::CargarCombos()
{
    for (auto& c : crit) c.cbo->RemoveAll();
    clsVendedor ven;
    clsEstado est;
    clsProvincias prov;
    clsVersion ver;
    clsImputacion impu;
    clsZonas zon;
    clsCondiPago cp;
    clsTarjeta tar;
    clsDespacho desp;
    struct Relleno {
        int criterio;
        std::function<bd::RS()> leer;
        const char* clave;
        const char* texto;
        std::function<int()> primero;
    };
    // The lambdas hold the catalog objects by reference, so those must live until the loop below
    // is done. The criterio field ties a line to its combo, since this order differs from the
    // enum's; the order also decides which combos stay empty when a read fails.
    const Relleno rellenos[] = {
        {cVendedor, [&] { return ven.getVendedor("", "Ven_Id"); }, "Ven_Id", "Ven_Desc", [&] { return ven.GetPrimerVendedor(); }},
        {cEstado, [&] { return est.getEstado("", "Est_Id"); }, "Est_Id", "Est_Desc", [&] { return est.GetPrimerEstado(); }},
        {cProv, [&] { return prov.getProvincias("", "Prov_Id"); }, "Prov_Id", "Prov_Nombre", [&] { return prov.getPrimerProvincia(); }},
        {cVersion, [&] { return ver.getVersion("", "Ver_Id"); }, "Ver_Id", "Ver_Desc", [&] { return ver.GetPrimerVersion(); }},
        {cImputacion, [&] { return impu.getImputacion("", "Impu_Id"); }, "Impu_Id", "Impu_Desc", [&] { return impu.GetPrimerImputacion(); }},
        {cZona, [&] { return zon.getZonas("", "Zona_Id"); }, "Zona_Id", "Zona_Desc", [&] { return zon.GetPrimerZonas(); }},
        {cCondiPago, [&] { return cp.getCondiPago("", "CP_Id"); }, "CP_Id", "CP_Desc", [&] { return cp.GetPrimerCP(); }},
        {cTarjeta, [&] { return tar.getTarjetas("", "Tarj_Id"); }, "Tarj_Id", "Tarj_Desc", [&] { return tar.GetPrimerTarjetas(); }},
        {cDespacho, [&] { return desp.getDespacho("", "Desp_Id"); }, "Desp_Id", "Desp_Desc", [&] { return desp.GetPrimerDespacho(); }},
    };
    for (const Relleno& r : rellenos) {
        bd::RS rs = r.leer();
        if (!rs) return;   // this catalog and the later ones stay empty
        ui::ComboLista* cbo = crit[r.criterio].cbo;
        for (; !rs->Eof(); rs->MoveNext())
            cbo->AddItem((*rs)[r.clave].texto() + SeparadorCampos + (*rs)[r.texto].texto());
        cbo->setValue(QString::number(r.primero()));
    }
}

// Gives the condition text for the customer query. An empty result means that the combo of an
// active criterion holds no whole number; a valid selection cannot come out empty, because the
// address test is added at the end.
QString frmMailing::Condicion() const
{
    // The codes come from the catalogs' combos: only whole numbers reach the text.
    auto codigo = [this](int c, bool* ok) {
        const int v = crit[c].cbo->Value().trimmed().toInt(ok);
        return QString::number(v);
    };
    static const struct { int c; const char* fragmento; } orden[] = {
        {cProv, "Cli_Prov = %1 OR Cli_FacProv = %1"}, {cVendedor, "Cli_Vendedor = %1"},
        {cImputacion, "Cli_Imputacion = %1"},          {cZona, "Cli_Zona = %1"},
        {cTarjeta, "Cli_Tarjeta = %1"},                {cCondiPago, "Cli_CondiPago = %1"},
        {cVersion, "Cli_Version = %1"},                {cDespacho, "Cli_Despacho = %1"},
        {cEstado, "Cli_Estado = %1"},
    };
    QString cond;
    for (const auto& o : orden) {
        if (crit[o.c].chk->isChecked()) continue;
        bool ok = false;
        const QString v = codigo(o.c, &ok);
        if (!ok) return QString();
        // arg fills both places of %1 in the province test, and the brackets added next keep its
        // OR apart from the ANDs around it.
        const QString f = QString(o.fragmento).arg(v);
        cond += cond.isEmpty() ? "(" + f + ")" : " AND (" + f + ")";
    }
    // Index 0 adds no condition. With Estado at 2 and this index at 1 the result is (Cli_Estado =
    // 2) And (Cli_Negro = 0) And Cli_Email > ''.
    if (indiceCob_ == 1 || indiceCob_ == 2) {
        const QString f = indiceCob_ == 1 ? "Cli_Negro = 0" : "Cli_Negro = 1";
        cond += cond.isEmpty() ? "(" + f + ")" : " And (" + f + ")";
    }
    // Customers with an empty address are left out, and so are those with NULL, for which the
    // comparison is not true.
    return cond.isEmpty() ? QString(" Cli_Email > ''") : cond + " And Cli_Email > ''";
}

void frmMailing::botonesLista(bool habilitar)
{
    for (QPushButton* b : {cmdTodos, cmdNinguno, cmdEnviar, cmdSMTP, cmdExcel}) b->setEnabled(habilitar);
}

void frmMailing::vaciarLista()
{
    grd1->RemoveAll();
    grd1->setCaption(kSinCaptionLista);
    botonesLista(false);
    listaConFacturacion_ = false;
}

void frmMailing::listaLlena(int cuantos, const QString& sufijo)
{
    grd1->setCaption(QString::number(cuantos) + sufijo);
    botonesLista(true);
}

// Code 0 marks a row that is no customer: direccionGuardada then leaves its address as listed.
void frmMailing::agregarSoporte(bool marcada)
{
    grd1->agregarFila({"Soporte", "0", "Soporte", casillaSoporte(), marcada ? "1" : "0"});
}

void frmMailing::cmdBuscar_Click()
{
    if (corrida_->enCurso()) return;
    vaciarLista();
    txtArchivo->clear();
    const QString cond = Condicion();
    clsClientes cli;
    bd::RS rs = cond.isEmpty() ? nullptr : cli.Mailing(cond, indiceOrden_ == 1 ? "Cli_Nombre" : "Cli_Cod", indiceAbono_);
    if (!rs) {
        ui::MsgBox("No hay clientes para esta selección", ui::vbExclamation);
        return;
    }
    ui::Relleno relleno(this);
    for (; !rs->Eof(); rs->MoveNext()) {
        grd1->agregarFila({rs->campo("Est_Desc").texto(), rs->campo("Cli_Cod").texto(), rs->campo("Cli_Nombre").texto(),
                           rs->campo("Cli_Email").texto(), "0"});
        // Leaving here skips listaLlena, so a list that was cut short still has its mark and send
        // buttons disabled by vaciarLista.
        if (!relleno.seguir()) return;
    }
    // the support mailbox's row is no customer found
    const int clientes = grd1->Rows();
    agregarSoporte(false);
    listaLlena(clientes, " Clientes encontrados");
}

void frmMailing::cmdBorrar_Click()
{
    if (corrida_->enCurso()) return;
    for (int i = 0; i < 9; ++i) {
        crit[i].cbo->setEnabled(i == cEstado);
        crit[i].chk->setChecked(i != cEstado);
    }
    optAbono[0]->setChecked(true);
    optCob[0]->setChecked(true);
    indiceAbono_ = indiceCob_ = 0;
    clsEstado est;
    crit[cEstado].cbo->setValue(QString::number(est.GetPrimerEstado()));
    txtArchivo->clear();
    vaciarLista();
}

void frmMailing::cmdCargar_Click()
{
    if (corrida_->enCurso()) return;
    vaciarLista();
    const QString ruta = ui::AbrirArchivo("Abrir", QString(),
                                          "Documento de texto (*.txt);;Todos los archivos (*.*)");
    if (ruta.isEmpty()) return;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return;
    // the DOS end-of-file mark some lists carry ends the list
    const QStringList lineas = codif::lineas(codif::desdeUtf8OWindows1252(codif::hastaFinDeArchivo(f.readAll())));
    ui::Relleno relleno(this);
    for (const QString& l : lineas) {
        // The code stays empty, so direccionGuardada looks up no customer and keeps the address
        // read from the file. A row with a blank address would be skipped by the senders.
        grd1->agregarFila({"", "", "", l, "1"});
        if (!relleno.seguir()) return;
    }
    listaLlena(grd1->Rows(), " Clientes encontrados");
}

void frmMailing::Command1_Click()
{
    if (corrida_->enCurso()) return;
    vaciarLista();
    clsNegocios neg;
    bd::RS rs = neg.RsSQL("select cli_cod, cli_nombre, cli_email,cli_emailfac\r\n"
                          "From Ventas\r\n"
                          "inner join clientes on fven_cliente = cli_cod\r\n"
                          "where fven_fecha = " + bd::Fecha(QDate(2016, 5, 3)) + "\r\n"
                          "and fven_condipago = 2\r\n"
                          "and cli_tarjeta=2\r\n");
    ui::Relleno relleno(this);
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        if (!relleno.seguir()) return;
        QString mail = rs->campo("cli_email").texto().trimmed();
        const QString fac = rs->campo("cli_emailfac").texto().trimmed();
        if (!fac.isEmpty()) mail += ";" + fac;
        grd1->agregarFila({"", rs->campo("cli_cod").texto(), rs->campo("cli_nombre").texto(), mail, "1"});
    }
    // Set so that direccionGuardada, which reads the address again before sending, joins the
    // billing address as this list did; otherwise the copy would be lost.
    listaConFacturacion_ = true;
    agregarSoporte(true);
    listaLlena(grd1->Rows(), " mails");
}

void frmMailing::marcarTodos(bool marca)
{
    if (corrida_->enCurso()) return;
    const int col = grd1->indiceColumna("Enviar");
    ui::Relleno relleno(this);
    for (int i = 0; i < grd1->Rows(); ++i) {
        if (!relleno.seguir()) return;
        grd1->setCelda(i, col, marca ? "1" : "0");
    }
}

void frmMailing::cmdExcel_Click()
{
    if (corrida_->enCurso()) return;
    const QString ruta = ui::GuardarArchivo("Guardar", "Mailing",
                                            "Documento de texto (*.txt);;Todos los archivos (*.*)");
    if (ruta.isEmpty()) return;
    if (GrillaATexto(*grd1, ruta))
        ui::MsgBox("Se generó correctamente el Archivo: \r\n\r\n" + ruta, ui::vbInformation);
}

void frmMailing::cmdAdjuntar_Click()
{
    const QString ruta = ui::AbrirArchivo("Adjuntar", QString(), "Todos los archivos (*.*)");
    if (ruta.isEmpty()) return;
    // The full path is kept apart from the box. A new search clears just the box, so
    // enviarEscritorio looks at the box to learn whether there is an attachment and takes the path
    // from here.
    rutaAdjunto_ = ruta;
    nombreAdjunto_ = QFileInfo(ruta).fileName();
    txtArchivo->setText(ruta);
}

void frmMailing::estado(const QString& linea)
{
    txtEstado->appendPlainText(linea);
}

void frmMailing::ajustarCajasPausa(bool conLote)
{
    if (conLote) {
        // A batch of 0 or of text would divide by nothing: it goes back to the usual 15.
        if (loteElegido() < 1) txtCanMail->setText("15");
    }
    const QString espera = txtEspera->text().trimmed();
    // An empty box or a 0 becomes 10, whereas text that is no valid pause has no value, does not
    // equal 0 and is left for pausaElegida to report. That is why both send buttons call this one
    // first.
    if (espera.isEmpty() || MinutosDePausa(espera) == 0) txtEspera->setText("10");
}

// Gives 0 for what cannot be read or exceeds 9999, which makes ajustarCajasPausa put 15 back in
// the box. A fraction is rounded, so 2.5 counts as a batch of 3.
int frmMailing::loteElegido() const
{
    // read as every typed number: "1.000" is a thousand mails, not one
    bool ok = false;
    const Moneda m = Moneda::leerTecleado(txtCanMail->text().trimmed(), &ok);
    if (!ok || m > Moneda::desdeEntero(9999)) return 0;
    return qRound(m.aDouble());
}

std::optional<int> frmMailing::pausaElegida()
{
    const std::optional<int> minutos = MinutosDePausa(txtEspera->text());
    if (!minutos) {
        ui::MsgBox(PAUSA_INVALIDA, ui::vbExclamation);
        txtEspera->setFocus();
    }
    return minutos;
}

bool frmMailing::confirmarEnvio()
{
    if (corrida_->enCurso()) return false;
    if (txtMiTexto->toPlainText().trimmed().isEmpty()) {
        ui::MsgBox("El mail no tiene texto", ui::vbExclamation);
        return false;
    }
    return ui::MsgBox("Esta seguro de enviar el mailing ?", ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2) == ui::vbYes;
}

void frmMailing::enCorrida(bool si)
{
    // The run holds row numbers and a row count taken at the start, so the controls that could
    // refill the grid or change its ticks are off until it ends. Detener is the reverse: it works
    // just during a run.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdBuscar, cmdBorrar, cmdCargar, Command1, cmdTodos, cmdNinguno,
                                                      cmdExcel, cmdEnviar, cmdSMTP, cmdAdjuntar, grd1})
        w->setEnabled(!si);
    cmdDetener->setEnabled(si);
}

// Reads a customer's address again right before the mail, so a change made since the list was
// filled is respected and shown in the grid. False means that the read failed; a customer without
// an address gives true and is caught by the sender's own test.
bool frmMailing::direccionGuardada(int fila)
{
    bool ok = false;
    const int cliente = grd1->celda(fila, "Codigo").trimmed().toInt(&ok);
    // an address of a loaded file, or the support mailbox, stands as listed
    if (prueba_ || !ok || cliente <= 0) return true;
    QString error;
    const std::optional<QString> mail = CorreoGuardado(cliente, listaConFacturacion_, &error);
    if (!mail) {
        const QString nombre = grd1->celda(fila, "Nombre");
        estado("Fila " + QString::number(fila + 1) + (nombre.isEmpty() ? QString() : " (" + nombre + ")")
               + ": no se pudo leer su dirección de e-mail, no se envió: " + error);
        return false;
    }
    grd1->setCelda(fila, "e-mail", *mail);
    return true;
}

QString frmMailing::saltarSinDireccion(int fila)
{
    const QString nombre = grd1->celda(fila, "Nombre");
    const QString linea = "Fila " + QString::number(fila + 1) + (nombre.isEmpty() ? QString() : " (" + nombre + ")")
                          + ": sin dirección de e-mail, no se envió";
    estado(linea);
    return linea;
}

void frmMailing::cmdEnviar_Click()
{
    if (!confirmarEnvio()) return;
    ajustarCajasPausa(false);
    const std::optional<int> pausa = pausaElegida();
    if (!pausa) return;
    if (!mandomail::Empezar({"----- Envio '" + txtSubjet->text().trimmed() + "': " + mandomail::SelloFecha()})) return;
    // The test mode, the route and the body are taken now, so changing the boxes during the run
    // does not mix two kinds of mail.
    prueba_ = chkPrueba->isChecked();
    porSMTP_ = config::booleano("Correo/EscritorioPorSMTP");
    cuerpo_ = txtMiTexto->toPlainText().trimmed() + "\r\n\r\nMuchas Gracias\r\nEl equipo de Qel Rudodove\r\n";
    if (porSMTP_) {
        oSMTP = std::make_unique<OSSMTP>();
        oSMTP->alMonitor(this, [this](const QString& l) { estadoMail_ += l; estado(l.trimmed()); });
    }
    const int colEnviar = grd1->indiceColumna("Enviar");
    corrida_->lote = 15;
    corrida_->minutosPausa = *pausa;
    corrida_->marcada = [this, colEnviar](int f) { return grd1->celda(f, colEnviar) == "1"; };
    corrida_->enviar = [this](int f) { return enviarEscritorio(f); };
    corrida_->despues = nullptr;
    corrida_->alTerminar = [this](bool) {
        mandomail::Escribir({"----- Fin Envio: " + mandomail::SelloFecha()});
        // The session can go here: a stop during SendEmail just raises a flag, so the run's end
        // does not arrive while oSMTP is still in use.
        oSMTP.reset();
        enCorrida(false);
        ui::MsgBox("Envío finalizado\r\n\r\nSe enviaron " + QString::number(corrida_->enviados()) + " mails",
                   ui::vbInformation);
        txtArchivo->clear();
    };
    txtEstado->clear();
    enCorrida(true);
    corrida_->iniciar(grd1->Rows());
}

// Uses the first piece of the address, with no copy. In test mode the mail goes to the support
// mailbox instead and the run goes on, so that mailbox is sent one for each ticked row.
CorridaMail::Resultado frmMailing::enviarEscritorio(int f)
{
    if (!direccionGuardada(f)) return CorridaMail::Resultado::Rechazada;
    const QString para = prueba_ ? casillaSoporte() : PiezasDireccion(grd1->celda(f, "e-mail")).first().trimmed();
    if (para.isEmpty()) {
        saltarSinDireccion(f);
        return CorridaMail::Resultado::Saltada;
    }
    // The customer's code follows the subject after forty spaces: "Aviso" for customer 123 gives a
    // subject of 5 + 40 + 3 = 48 characters.
    const QString asunto = txtSubjet->text().trimmed() + QString(40, ' ') + grd1->celda(f, "Codigo");
    const QString adjunto = txtArchivo->text().trimmed().isEmpty() ? QString() : rutaAdjunto_;
    bool ok = false;
    if (porSMTP_) {
        estadoMail_.clear();
        ConfiguracionSMTP::ProveedorPublico().aplicar(*oSMTP);
        oSMTP->CC.clear();
        oSMTP->SendTo = para;
        oSMTP->MessageSubject = asunto;
        oSMTP->MessageText = cuerpo_;
        oSMTP->Attachments.clear();
        if (!adjunto.isEmpty()) oSMTP->Attachments << adjunto;
        oSMTP->UseSSL = true;
        oSMTP->SendEmail();
        ok = !oSMTP->AceptadosDe(para).isEmpty();
    } else {
        ok = ui::EnviarPorEscritorio(para, asunto, cuerpo_, adjunto);
        if (!ok) estado("El programa de correo no tomó el mail a " + para);
    }
    if (!ok) return CorridaMail::Resultado::Rechazada;
    // Unticked so that a second run skips it; refused rows and those of a test keep their tick.
    if (!prueba_) grd1->setCelda(f, "Enviar", "0");
    return CorridaMail::Resultado::Aceptada;
}

void frmMailing::cmdSMTP_Click()
{
    if (!confirmarEnvio()) return;
    ajustarCajasPausa(true);
    const std::optional<int> pausa = pausaElegida();
    if (!pausa) return;
    // each mail's lines go to the log: a run it could not tell does not start
    if (!mandomail::Empezar({"----- Envio '" + txtSubjet->text().trimmed() + "': " + mandomail::SelloFecha()})) return;
    prueba_ = chkPrueba->isChecked();
    porSMTP_ = true;
    oSMTP = std::make_unique<OSSMTP>();
    // The status text of the mail being sent gathers the session's events.
    oSMTP->alMonitor(this, [this](const QString& l) { estadoMail_ += l; estado(l.trimmed()); });
    const int colEnviar = grd1->indiceColumna("Enviar");
    // The batch comes from the box here, where ajustarCajasPausa has already put 15 in place of a
    // number below 1.
    corrida_->lote = qMax(1, loteElegido());
    corrida_->minutosPausa = *pausa;
    corrida_->marcada = [this, colEnviar](int f) { return grd1->celda(f, colEnviar) == "1"; };
    corrida_->enviar = [this](int f) { return enviarSMTP(f); };
    corrida_->despues = nullptr;
    corrida_->alTerminar = [this](bool) {
        mandomail::Escribir({"----- Fin Envio: " + mandomail::SelloFecha()});
        oSMTP.reset();
        enCorrida(false);
        ui::MsgBox("Proceso finalizado", ui::vbInformation);
    };
    txtEstado->clear();
    enCorrida(true);
    corrida_->iniciar(grd1->Rows());
}

// Sends a row and writes its record to the log, whether the mail was taken or not; a row given up
// before SendEmail leaves no record there, just a line in the status box. Subject and text are
// read from the boxes per row, so edits during a run reach the mails still to come.
CorridaMail::Resultado frmMailing::enviarSMTP(int f)
{
    estadoMail_.clear();
    if (!direccionGuardada(f)) return CorridaMail::Resultado::Rechazada;
    const QStringList piezas = PiezasDireccion(grd1->celda(f, "e-mail"));
    const QString para = prueba_ ? casillaSoporte() : piezas.first().trimmed();
    if (para.isEmpty()) {
        saltarSinDireccion(f);
        return CorridaMail::Resultado::Saltada;
    }
    ConfiguracionSMTP::ProveedorPublico().aplicar(*oSMTP);
    oSMTP->CC.clear();
    // From "a;b;c" the mail goes to a with a copy to b, and c is not used. CC was emptied above,
    // as the object is shared by the whole run and would still hold the last customer's copy.
    if (!prueba_ && piezas.size() >= 2) oSMTP->CC = piezas[1].trimmed();
    oSMTP->SendTo = para;
    oSMTP->MessageSubject = txtSubjet->text().trimmed();
    oSMTP->MessageText = txtMiTexto->toPlainText().trimmed();
    oSMTP->Attachments.clear();
    if (!txtArchivo->text().trimmed().isEmpty()) oSMTP->Attachments << txtArchivo->text().trimmed();
    oSMTP->UseSSL = true;
    oSMTP->SendEmail();
    // Only a mail one of the customer's addresses took counts, and is unticked so that a rerun
    // skips it; the log names those addresses, and a refused one has its own status line.
    const QStringList tomaron = oSMTP->AceptadosDe(oSMTP->SendTo + "," + oSMTP->CC);
    const bool ok = !tomaron.isEmpty();
    mandomail::Escribir({"    Mail a:" + (ok ? tomaron.join(",") : para), estadoMail_});
    // A test ends after its first attempt, taken or refused, instead of sending one mail per
    // ticked row.
    if (prueba_) corrida_->acabar();
    if (!ok) return CorridaMail::Resultado::Rechazada;
    if (!prueba_) grd1->setCelda(f, "Enviar", "0");
    // enviados() goes up after this method returns, so the mail just accepted is added by hand: on
    // the third one it still gives 2 and the caption shows 3.
    grd1->setCaption(QString::number(grd1->Rows()) + " clientes encontrados - "
                     + QString::number(corrida_->enviados() + 1) + " mails enviados");
    return CorridaMail::Resultado::Aceptada;
}

void frmMailing::cmdDetener_Click()
{
    corrida_->detener();
}

QEL_VENTANA(frmMailing);
