#include "customers/frmDetalle.h"
#include "agenda/clsVisitas.h"
#include "catalogs/clsCondiPago.h"
#include "catalogs/clsVersion.h"
#include "customers/CeldaFecha.h"
#include "customers/clsClientes.h"
#include "customers/clsDetalle.h"
#include "customers/clsDetalle2.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/filarecordada.h"
#include "sales/clsVentas.h"
#include "shell/clsUsuario.h"
#include "shell/globales.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QHash>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

QEL_VENTANA(frmDetalle);

namespace {

int detPx(int twips) { return ui::Pixeles(twips, 96); }

const char* const DET_NO_EXISTE = "El detalle ya no existe: otro usuario lo borró.";

// A date of the history as the record set gives it; the support calls' dates of entry come
// as the literal '19000101' where the backend keeps it as text.
QDateTime detFecha(const bd::Valor& v)
{
    if (v.esNulo()) return {};
    QDateTime d = v.fechaHora();
    if (!d.isValid()) d = QDateTime(QDate::fromString(v.texto().trimmed(), "yyyyMMdd"), QTime(0, 0));
    return d;
}

QString detCeldaFecha(const bd::Valor& v)
{
    if (v.esNulo()) return {};
    QDate dia;
    QTime hora;
    if (bd::PartesFecha(v, &dia, &hora)) return celdafecha::textoConHora(dia, hora);
    const QDateTime d = detFecha(v);
    return d.isValid() ? frmDetalle::TextoFecha(d) : v.texto();
}

// A note never edited holds the null date as its modification: it was never modified, and
// shows no date.
QString detCeldaModificacion(const bd::Valor& v)
{
    if (!v.esNulo() && detFecha(v).date() == FechaNula().date()) return {};
    return detCeldaFecha(v);
}

// A column of the notes alone: a support call has no such date or user, and its row leaves the
// cell empty.
ui::ColumnaGrilla detDeNota(const QString& nombre, const QString& campo, std::function<QString(const bd::Valor&)> formato = {})
{
    ui::ColumnaGrilla c = ui::columnaDeCampo(nombre, 0, campo);
    c.deFila = [campo, formato = std::move(formato)](const bd::Recordset& rs, int fila) {
        if (rs.en(fila, rs.indiceCampo("Tabla")).texto() != "D") return QString();
        const bd::Valor v = rs.en(fila, rs.indiceCampo(campo));
        return formato ? formato(v) : v.texto();
    };
    return c;
}

// The date part of a grid date ("dd/MM/yyyy HH:mm:ss"), invalid when the cell holds none.
QDate detFechaDeCelda(const QString& celda) { return QDate::fromString(celda.trimmed().left(10), "dd/MM/yyyy"); }

QString detFechaCorta(const QString& celda)
{
    const QDate d = detFechaDeCelda(celda);
    return d.isValid() ? d.toString("dd/MM/yyyy") : celda;
}

bool detSoloDigitos(const QString& t)
{
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (c < QChar('0') || c > QChar('9')) return false;
    return true;
}

// A key taken from a grid cell: digits only, else 0.
int detClave(const QString& celda)
{
    const QString t = celda.trimmed();
    bool ok = false;
    const int n = detSoloDigitos(t) ? t.toInt(&ok) : 0;
    return ok ? n : 0;
}

QLabel* detValor(QWidget* padre, const char* nombre)
{
    auto* l = new QLabel(padre);
    l->setObjectName(nombre);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// One of the three small frames of the header: a caption and its bold value.
QGroupBox* detMarco(QWidget* padre, const char* nombre, const QString& caption, QLabel* valor)
{
    auto* g = new QGroupBox(caption, padre);
    g->setObjectName(nombre);
    auto* l = new QHBoxLayout(g);
    l->setContentsMargins(6, 2, 6, 2);
    valor->setParent(g);
    l->addWidget(valor);
    return g;
}

// Counts a fill that lets window events through, so that the buttons wait for it. The window
// may be closed meanwhile, taking the count with it.
struct DetLlenando {
    DetLlenando(QObject* ventana, int& n) : ventana_(ventana), n_(n) { ++n_; }
    ~DetLlenando() { if (ventana_) --n_; }
    QPointer<QObject> ventana_;
    int& n_;
};

} // namespace

frmDetalle::frmDetalle()
{
    setCaption("Detalle y Seguimiento");
    setSinMaximizar(true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setTabulacionVisible(true);
    armar();
}

frmDetalle::~frmDetalle() = default;

void frmDetalle::armar()
{
    // as wide as the history and the visits ask where the screen has room; narrower screens
    // take it as narrow as its rows allow
    resize(detPx(18300), detPx(10800));
    setMinimumHeight(detPx(10800));
    auto* raiz = new QHBoxLayout(this);
    auto* izq = new QVBoxLayout;
    raiz->addLayout(izq, 13);

    // header
    lblCliente = new QLabel(this);
    lblCliente->setObjectName("lblCliente");
    QFont grande("Tahoma", 18);
    grande.setBold(true);
    lblCliente->setFont(grande);
    izq->addWidget(lblCliente);
    lblSaldo = detValor(this, "lblSaldo");
    lblVersion = detValor(this, "lblVersion");
    lblFPago = detValor(this, "lblFPago");
    auto* marcos = new QHBoxLayout;
    marcos->addWidget(detMarco(this, "fraSaldo", "Saldo:", lblSaldo), 1);
    marcos->addWidget(detMarco(this, "fraVersion", "Sistema:", lblVersion), 1);
    marcos->addWidget(detMarco(this, "fraFPago", "F. Pago:", lblFPago), 1);
    izq->addLayout(marcos);

    // history
    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    // the dates and names fit their contents; the note takes what is left
    using ui::columnaDeCampo;
    grd1->definirColumnas({columnaDeCampo("Id", 0, "Det_Id"), columnaDeCampo("Fecha", 0, "Det_Fecha", detCeldaFecha),
                           columnaDeCampo("Detalle", 3300, "Detalle"),
                           detDeNota("Fecha Alta", "Det_FechaAlta", detCeldaFecha), columnaDeCampo("Usuario", 0, "UAlta"),
                           detDeNota("Modificacion", "Det_FechaModi", detCeldaModificacion), detDeNota("User Modi", "UModi"),
                           columnaDeCampo("Tabla", 0, "Tabla")});
    grd1->setCaption("Detalle");
    izq->addWidget(grd1, 1);

    auto* opciones = new QHBoxLayout;
    chkAuto = new QCheckBox("Elimina registros automáticos", this);
    chkAuto->setObjectName("chkAuto");
    chkUlt12 = new QCheckBox("Ultimos 12 meses", this);
    chkUlt12->setObjectName("chkUlt12");
    chkUlt12->setChecked(true);
    cmdVerCaso = new QPushButton("Ver Caso", this);
    cmdVerCaso->setObjectName("cmdVerCaso");
    cmdVerCaso->setMinimumWidth(detPx(1215));
    opciones->addWidget(chkAuto);
    opciones->addSpacing(12);
    opciones->addWidget(chkUlt12);
    opciones->addStretch();
    opciones->addWidget(cmdVerCaso);
    izq->addLayout(opciones);

    // detail frame
    fraDatos = new QGroupBox("Datos Seguimiento ", this);
    fraDatos->setObjectName("fraDatos");
    fraDatos->setStyleSheet("QGroupBox#fraDatos { font-weight: bold; } QGroupBox#fraDatos * { font-weight: normal; }");
    auto* g = new QGridLayout(fraDatos);
    fecDeta = ui::CajaFecha(fraDatos, "fecDeta");
    fecDeta->setObjectName("fecDeta");
    fecDeta->setDisplayFormat("dd/MM/yyyy");
    fecDeta->setCalendarPopup(true);
    fecDeta->setDate(reloj::hoy());
    txtCodigo = new QLineEdit(fraDatos);
    txtCodigo->setObjectName("txtCodigo");
    txtCodigo->setProperty("Tag", "TBOX");
    txtCodigo->hide();
    txtDetalle = new QPlainTextEdit(fraDatos);
    txtDetalle->setObjectName("txtDetalle");
    txtDetalle->setProperty("Tag", "TBOX");
    txtDetalle->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDetalle->setReadOnly(true);
    txtDetalle->setTabChangesFocus(true);
    txtDetalle->setFixedHeight(detPx(1800));
    lblFechaAlta = new QLabel(fraDatos);
    lblFechaAlta->setObjectName("lblFechaAlta");
    lblUsuario = new QLabel(fraDatos);
    lblUsuario->setObjectName("lblUsuario");
    lblFechaModi = new QLabel(fraDatos);
    lblFechaModi->setObjectName("lblFechaModi");
    lblUserModi = new QLabel(fraDatos);
    lblUserModi->setObjectName("lblUserModi");
    for (QLabel* l : {lblFechaAlta, lblUsuario, lblFechaModi, lblUserModi}) {
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(detPx(1500));
    }
    auto* lFecha = new QHBoxLayout;
    lFecha->addWidget(fecDeta);
    lFecha->addWidget(txtCodigo);
    lFecha->addStretch();
    g->addWidget(new QLabel("Fecha:", fraDatos), 0, 0);
    g->addLayout(lFecha, 0, 1, 1, 3);
    g->addWidget(new QLabel("Detalle:", fraDatos), 1, 0, Qt::AlignTop);
    g->addWidget(txtDetalle, 1, 1, 1, 3);
    g->addWidget(new QLabel("Alta:", fraDatos), 2, 0);
    g->addWidget(lblFechaAlta, 2, 1);
    g->addWidget(new QLabel("Usuario:", fraDatos), 2, 2, Qt::AlignRight);
    g->addWidget(lblUsuario, 2, 3);
    g->addWidget(new QLabel("Modificación:", fraDatos), 3, 0);
    g->addWidget(lblFechaModi, 3, 1);
    g->addWidget(new QLabel("Usuario:", fraDatos), 3, 2, Qt::AlignRight);
    g->addWidget(lblUserModi, 3, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    izq->addWidget(fraDatos);

    // buttons
    auto* botones = new QHBoxLayout;
    auto boton = [this, botones](const char* nombre, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(nombre);
        b->setMinimumWidth(detPx(1215));
        botones->addWidget(b);
        return b;
    };
    cmdEditar = boton("cmdEditar", "&Editar");
    cmdBorrar = boton("cmdBorrar", "&Borrar");
    cmdAgregar = boton("cmdAgregar", "&Agregar");
    cmdOk = boton("cmdOk", "&Ok");
    cmdCancelar = boton("cmdCancelar", "&Cancelar");
    botones->addStretch();
    cmdVolver = boton("cmdVolver", "&Volver");
    cmdOk->hide();
    cmdCancelar->hide();
    izq->addLayout(botones);

    // visits
    Grd2 = new ui::Grilla(this);
    Grd2->setObjectName("Grd2");
    ui::ColumnaGrilla visitante{"Visitante"};
    visitante.deFila = [this](const bd::Recordset& rs, int fila) {
        const QString t = rs.en(fila, rs.indiceCampo("Vis_Visitante")).texto().trimmed();
        return detSoloDigitos(t) ? visitantes_.value(detClave(t)) : QString("No encuentro");
    };
    Grd2->definirColumnas(
        {columnaDeCampo("Fecha", 0, "Vis_Fecha", detCeldaFecha),
         columnaDeCampo("Hora", 0, "Vis_Hora", [](const bd::Valor& v) { return TextoHora(v.texto()); }),
         columnaDeCampo("Duracion", 0, "Vis_Duracion", [](const bd::Valor& v) { return TextoDuracion(v.entero()); }),
         columnaDeCampo("Motivo", 2200, "Vis_Motivo"), visitante,
         columnaDeCampo("Estado", 0, "Vis_Estado", [](const bd::Valor& v) { return TextoEstado(v.entero()); }),
         columnaDeCampo("EstMotivo", 1800, "Vis_EstMotivo"), columnaDeCampo("Id", 0, "Vis_Id"),
         columnaDeCampo("Detalle", 3000, "Vis_Detalle"), columnaDeCampo("Clientes", 0, "Vis_Cliente")});
    Grd2->setCaption("Visitas");
    raiz->addWidget(Grd2, 8);

    grd1->alCambiarFila([this] { grd1_RowColChange(); });
    grd1->alDobleClick([this] { grd1_DblClick(); });
    QObject::connect(chkAuto, &QCheckBox::clicked, this, [this] { chkAuto_Click(); });
    QObject::connect(chkUlt12, &QCheckBox::clicked, this, [this] { chkUlt12_Click(); });
    QObject::connect(cmdVerCaso, &QPushButton::clicked, this, [this] { cmdVerCaso_Click(); });
    QObject::connect(cmdEditar, &QPushButton::clicked, this, [this] { cmdEditar_Click(); });
    QObject::connect(cmdBorrar, &QPushButton::clicked, this, [this] { cmdBorrar_Click(); });
    QObject::connect(cmdAgregar, &QPushButton::clicked, this, [this] { cmdAgregar_Click(); });
    QObject::connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    QObject::connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
}

// ---- data objects, created on first use ----

clsDetalle& frmDetalle::detalle() { if (!detalle_) detalle_ = std::make_unique<clsDetalle>(); return *detalle_; }
clsClientes& frmDetalle::clientes() { if (!clientes_) clientes_ = std::make_unique<clsClientes>(); return *clientes_; }
clsVersion& frmDetalle::version() { if (!version_) version_ = std::make_unique<clsVersion>(); return *version_; }
clsCondiPago& frmDetalle::condiPago() { if (!condiPago_) condiPago_ = std::make_unique<clsCondiPago>(); return *condiPago_; }
clsVentas& frmDetalle::ventas() { if (!ventas_) ventas_ = std::make_unique<clsVentas>(); return *ventas_; }
clsVisitas& frmDetalle::visitas() { if (!visitas_) visitas_ = std::make_unique<clsVisitas>(); return *visitas_; }
clsUsuario& frmDetalle::usuario() { if (!usuario_) usuario_ = std::make_unique<clsUsuario>(); return *usuario_; }

// ---- texts ----

int frmDetalle::CasoDeNota(const QString& detalle)
{
    if (!detalle.contains("*** Caso Nro. ")) return 0;
    int fin = detalle.indexOf("Cerrado");
    if (fin < 0) fin = detalle.indexOf("Abierto");
    // the number stands from the fifteenth character up to the word
    if (fin < 14) return 0;
    const QString t = detalle.mid(14, fin - 14).trimmed();
    bool ok = false;
    const int n = detSoloDigitos(t) ? t.toInt(&ok) : 0;
    return ok ? n : 0;
}

QString frmDetalle::TextoFecha(const QDateTime& d)
{
    if (!d.isValid()) return {};
    return d.time() == QTime(0, 0) ? d.toString("dd/MM/yyyy") : d.toString("dd/MM/yyyy HH:mm:ss");
}

QString frmDetalle::TextoHora(const QString& slot)
{
    const QString t = slot.trimmed();
    bool ok = false;
    const int n = detSoloDigitos(t) ? t.toInt(&ok) : -1;
    // slots 1 to 17: every half hour from 09:00 to 17:00; 0 and 18 to 20 are empty
    if (!ok || n < 1 || n > 17) return {};
    return QTime(9, 0).addSecs((n - 1) * 1800).toString("HH:mm");
}

QString frmDetalle::TextoDuracion(int duracion)
{
    switch (duracion) {
    case 1: return "Mañana";
    case 2: return "Tarde";
    case 3: return "Todo el día";
    default: return "No informada";
    }
}

QString frmDetalle::TextoEstado(int estado)
{
    switch (estado) {
    case 1: return "Programada";
    case 2: return "Realizada";
    case 3: return "Suspendida";
    case 4: return "Cancelada";
    default: return {};
    }
}

void frmDetalle::info(const QString& texto) { ui::MsgBox(texto, ui::vbInformation); }

// ---- the window ----

void frmDetalle::Form_Load()
{
    grd1->ocultarColumna("Id");
    cliente_ = ClienteActual;
    nombre_ = NombreCliente;
    idUsuario_ = IdUsuario;

    clientes().getClientes("Cli_Cod = " + QString::number(cliente_), "");
    version().Id = clientes().Version;
    lblVersion->setText(version().ResolverVersion());
    condiPago().Id = clientes().CondiPago;
    lblFPago->setText(condiPago().ResolverCP());

    lblFechaAlta->clear();
    lblUsuario->clear();
    lblFechaModi->clear();
    lblUserModi->clear();
    cmdVerCaso->setEnabled(false);
    centrar();
}

void frmDetalle::Form_Activate()
{
    const QDate hoy = reloj::hoy();
    const QDate finDeMes(hoy.year(), hoy.month(), hoy.daysInMonth());
    QPointer<frmDetalle> yo(this);
    restaurar();
    escriboEncabezado();
    CargoGrilla();
    if (!yo || cerrada_) return;
    CargoVisitas();
    if (!yo || cerrada_) return;
    muestroSaldo(finDeMes);
}

void frmDetalle::Form_Unload() { cerrada_ = true; }

void frmDetalle::escriboEncabezado()
{
    QString nombre;
    bool conNombre = false;
    if (Tag == "Cliente" || Tag == "Consul") {
        nombre = nombre_;
        conNombre = true;
    } else if (Tag == "Deudores" || Tag == "ConsulParvix") {
        // the opener's grid keeps its current row while this window is open
        if (ui::Formulario* f = ui::Instancia(Tag == "Deudores" ? "frmDeudores" : "frmConsulParvix"))
            if (auto* g = f->findChild<ui::Grilla*>("grd1"); g && g->Row() >= 0) {
                nombre = g->texto(Tag == "Deudores" ? "Nombre" : "Cliente");
                conNombre = true;
            }
    }
    lblCliente->setText(cliente_ > 0 && conNombre ? QString::number(cliente_) + " - " + nombre : QString());
}

void frmDetalle::muestroSaldo(const QDate& hasta)
{
    // both accounts, every company, the customer's billing family; a balance that could not
    // be read shows nothing rather than 0
    const std::optional<Moneda> saldo = ventas().SaldoFecha(cliente_, hasta, 0, 0, false);
    lblSaldo->setText(saldo ? saldo->formatoMoneda() : QString());
}

// ---- history ----

void frmDetalle::CargoGrilla()
{
    // asked again while a fill lets events through: that fill stops and starts over
    if (llenandoHistoria_) {
        otraVez_ = true;
        return;
    }
    QPointer<frmDetalle> yo(this);
    do {
        otraVez_ = false;
        llenoHistoria();
    } while (yo && !cerrada_ && otraVez_);
}

void frmDetalle::llenoHistoria()
{
    cmdEditar->setEnabled(false);
    cmdBorrar->setEnabled(false);
    // the note the user chose stays chosen when the list is read again (a call and a note may
    // share a number: the kind is part of the key)
    ui::FilaRecordada elegida(grd1, QStringList{"Tabla", "Id"});
    grd1->RemoveAll();
    grd1->setCaption("Detalle");
    bd::RS rs;
    {
        // a close or another reload asked meanwhile stops this one before its query
        DetLlenando marca(this, llenandoHistoria_);
        QPointer<frmDetalle> yo(this);
        ui::DoEvents();
        if (!yo || cerrada_ || otraVez_) return;
        rs = detalle().leoDetalle(cliente_, chkAuto->isChecked() ? 1 : 0, chkUlt12->isChecked() ? 1 : 0);
    }
    if (!rs) {
        // the note the user chose left the list with every other one: the frame shows none
        // and Ver Caso opens no case of a note no longer listed (one being written stays; a
        // failed reading keeps the chosen note)
        if (modo_ == Modo::Consulta && !detalle().conexion().error().hay()) sinNota();
        return;
    }
    // each cell is written when shown, a note's tabs included
    grd1->cargar(rs);
    if (grd1->Rows() > 0) {
        grd1->MoveLast();
        elegida.volver();
        // while a note is being written the frame keeps it
        if (modo_ == Modo::Consulta) MuestroFila();
    }
    habilitoAcciones();
    grd1->setCaption("Cantidad de Registros: " + QString::number(grd1->Rows()));
    muestroSaldo(reloj::hoy());
    ui::DoEvents();
}

void frmDetalle::habilitoAcciones()
{
    // only a note can be edited or deleted: a support call's key is no note's
    const bool nota = modo_ == Modo::Consulta && grd1->Rows() > 0 && grd1->Row() >= 0
        && grd1->texto("Tabla") == "D";
    cmdEditar->setEnabled(nota);
    cmdBorrar->setEnabled(nota);
}

void frmDetalle::grd1_RowColChange()
{
    // a disabled grid (a note being written) raises no row events
    if (!grd1->isEnabled() || modo_ != Modo::Consulta) return;
    MuestroFila();
}

void frmDetalle::sinNota()
{
    cmdVerCaso->setEnabled(false);
    caso_ = 0;
    txtCodigo->clear();
    txtDetalle->clear();
    for (QLabel* l : {lblUsuario, lblUserModi, lblFechaAlta, lblFechaModi}) l->clear();
    habilitoAcciones();
}

void frmDetalle::MuestroFila()
{
    if (grd1->Row() < 0) {
        // the note the user chose left the list: the frame shows none in its place
        if (grd1->Rows() > 0) sinNota();
        return;
    }
    cmdVerCaso->setEnabled(false);
    caso_ = 0;
    txtCodigo->setText(grd1->texto("Id"));
    const QDate f = detFechaDeCelda(grd1->texto("Fecha"));
    if (f.isValid()) fecDeta->setDate(f);
    txtDetalle->setPlainText(grd1->texto("Detalle"));
    lblUsuario->setText(grd1->texto("Usuario"));
    lblUserModi->setText(grd1->texto("User Modi"));
    lblFechaAlta->setText(detFechaCorta(grd1->texto("Fecha Alta")));
    lblFechaModi->setText(detFechaCorta(grd1->texto("Modificacion")));
    caso_ = CasoDeNota(grd1->texto("Detalle"));
    cmdVerCaso->setEnabled(caso_ > 0 && modo_ == Modo::Consulta);
    habilitoAcciones();
}

void frmDetalle::grd1_DblClick()
{
    if (ocupado() || modo_ != Modo::Consulta) return;
    if (grd1->Rows() == 0 || grd1->Row() < 0) return;
    const int id = detClave(grd1->texto("Id"));
    if (id <= 0) return;
    const QString ventana = grd1->texto("Tabla") == "D" ? "frmDExpan" : "frmLlama";
    IdDetalleActual = id;
    ui::Mostrar(ventana, ui::Modo::Modal, this);
    IdDetalleActual = 0;
}

void frmDetalle::chkAuto_Click() { CargoGrilla(); }

void frmDetalle::chkUlt12_Click() { CargoGrilla(); }

void frmDetalle::cmdVerCaso_Click()
{
    if (ocupado() || modo_ != Modo::Consulta || caso_ <= 0) return;
    ui::MostrarConTag("frmCasoDetalle", QString::number(caso_), ui::Modo::Modal, this);
}

// ---- the detail frame ----

void frmDetalle::BotonesEdicion()
{
    cmdEditar->hide();
    cmdBorrar->hide();
    cmdAgregar->hide();
    cmdOk->show();
    cmdCancelar->show();
    cmdVolver->setEnabled(false);
    // a reload or a case window meanwhile must not take the note's place in the frame
    chkAuto->setEnabled(false);
    chkUlt12->setEnabled(false);
    cmdVerCaso->setEnabled(false);
}

void frmDetalle::BotonesConsulta()
{
    cmdEditar->show();
    cmdBorrar->show();
    cmdAgregar->show();
    cmdOk->hide();
    cmdCancelar->hide();
    cmdVolver->setEnabled(true);
    chkAuto->setEnabled(true);
    chkUlt12->setEnabled(true);
    cmdVerCaso->setEnabled(caso_ > 0);
    habilitoAcciones();
}

void frmDetalle::aEdicion(Modo m, int nota)
{
    modo_ = m;
    notaEditada_ = nota;
    grd1->setEnabled(false);
    BotonesEdicion();
    txtDetalle->setReadOnly(false);
}

void frmDetalle::aConsulta()
{
    modo_ = Modo::Consulta;
    notaEditada_ = 0;
    txtDetalle->setReadOnly(true);
    grd1->setEnabled(true);
    BotonesConsulta();
}

bool frmDetalle::notaElegida(int* id)
{
    if (grd1->Rows() == 0 || grd1->Row() < 0) return false;
    // after a failed add the frame holds the typed text: the chosen row comes back first
    if (txtCodigo->text().trimmed() != grd1->texto("Id").trimmed()) MuestroFila();
    if (grd1->texto("Tabla") != "D") return false;
    *id = detClave(txtCodigo->text());
    return *id > 0;
}

bool frmDetalle::leoNota(int id, const QString& siFalta, bool recargar)
{
    bd::RS rs = detalle().getDetalle("Det_Id=" + QString::number(id), "");
    if (!rs || rs->RecordCount() != 1) {
        info(siFalta);
        // the list still shows it: read it again
        if (recargar) CargoGrilla();
        return false;
    }
    if (detalle().Cliente != cliente_) {
        info("El detalle elegido no es de este cliente.");
        return false;
    }
    return true;
}

bool frmDetalle::copioNota(const QString& prefijo)
{
    clsDetalle2 copia;
    copia.Cliente2 = detalle().Cliente;
    copia.Fecha2 = detalle().Fecha;
    copia.Detalle2 = prefijo + detalle().Detalle;
    copia.UserAlta2 = idUsuario_;
    const marco::YaDicho dicho;
    if (copia.addDetalle2()) return true;
    // without the copy the old text would survive nowhere
    if (!dicho()) info("No se pudo guardar la copia del Detalle: no se hizo ningún cambio.");
    return false;
}

void frmDetalle::cmdAgregar_Click()
{
    if (ocupado() || modo_ != Modo::Consulta) return;
    aEdicion(Modo::Alta, 0);
    txtDetalle->clear();
    txtCodigo->clear();
    fecDeta->setDate(reloj::hoy());
    fecDeta->setFocus();
}

void frmDetalle::cmdEditar_Click()
{
    if (ocupado() || modo_ != Modo::Consulta) return;
    int id = 0;
    if (!notaElegida(&id)) return;
    if (!leoNota(id, DET_NO_EXISTE, true)) return;
    if (!copioNota("EDITO --- ")) return;
    aEdicion(Modo::Edicion, id);
    // the whole note: the grid holds only its first 200 characters
    txtDetalle->setPlainText(detalle().Detalle);
    if (detalle().Fecha.isValid()) fecDeta->setDate(detalle().Fecha.date());
    // the loaded note is the one saved through; the lists read with a fresh object
    editada_ = std::move(detalle_);
    textoMostrado_ = txtDetalle->toPlainText();
    fechaMostrada_ = fecDeta->date();
    txtDetalle->setFocus();
}

void frmDetalle::cmdOk_Click()
{
    if (ocupado() || modo_ == Modo::Consulta) return;
    if (txtDetalle->toPlainText().trimmed().isEmpty()) {
        info("El detalle no puede estar en blanco");
        txtDetalle->setFocus();
        return;
    }
    const QString texto = txtDetalle->toPlainText();
    const QDateTime fecha(fecDeta->date(), QTime(0, 0));
    bool ok = false;
    const marco::YaDicho dicho;
    if (modo_ == Modo::Alta) {
        clsDetalle& d = detalle();
        d.Cliente = cliente_;
        d.Fecha = fecha;
        d.Detalle = texto;
        d.UserAlta = idUsuario_;
        ok = d.addDetalle();
        if (!ok && !dicho()) info("Hubo un error en alta de Detalle");
    } else {
        // the note whose edit began, still this customer's; the typed text stays if it is gone
        if (!leoNota(notaEditada_, "El detalle ya no existe: otro usuario lo borró. Los cambios no se guardaron.", false))
            return;
        // saved through the note loaded at Editar, with only what the boxes changed since: a date
        // or text another workstation stored meanwhile is not put back from what this one showed
        const bool cambiaTexto = texto != textoMostrado_;
        const bool cambiaFecha = fecDeta->date() != fechaMostrada_;
        if (!editada_ || editada_->Id != notaEditada_) {
            info("Hubo un error actualizando el Detalle");
        } else if (!cambiaTexto && !cambiaFecha) {
            ok = true;
        } else {
            clsDetalle& d = *editada_;
            if (cambiaFecha) d.Fecha = fecha;
            if (cambiaTexto) d.Detalle = texto;
            d.UserModi = idUsuario_;
            ok = d.updateDetalle();
            if (!ok && !dicho()) info("Hubo un error actualizando el Detalle");
        }
    }
    // a failed save keeps the note in editing, as typed, to save again or cancel
    if (!ok) {
        txtDetalle->setFocus();
        return;
    }
    aConsulta();
    CargoGrilla();
}

void frmDetalle::cmdCancelar_Click()
{
    if (ocupado() || modo_ == Modo::Consulta) return;
    aConsulta();
    if (grd1->Rows() > 0) MuestroFila();
}

void frmDetalle::cmdBorrar_Click()
{
    if (ocupado() || modo_ != Modo::Consulta) return;
    int id = 0;
    if (!notaElegida(&id)) return;
    const int r = ui::MsgBox("Esta seguro de borrar el Detalle '" + txtDetalle->toPlainText() + "'",
                             ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    if (r != ui::vbYes) return;
    if (!leoNota(id, DET_NO_EXISTE, true)) return;
    if (!copioNota("BORRO --- ")) return;
    detalle().Id = id;
    const marco::YaDicho dicho;
    if (!detalle().deleteDetalle()) {
        if (!dicho()) info("Hubo un error borrando el Detalle");
        return;
    }
    // the deleted note leaves the list and no other is chosen in its place: the frame shows none
    // and Editar and Borrar act on nothing until the user picks one
    CargoGrilla();
}

void frmDetalle::cmdVolver_Click()
{
    if (ocupado()) return;
    Unload();
}

// ---- visits ----

void frmDetalle::CargoVisitas()
{
    if (llenandoVisitas_) return;
    llenoVisitas();
}

void frmDetalle::llenoVisitas()
{
    Grd2->RemoveAll();
    Grd2->setCaption("Visitas");
    bd::RS rs;
    {
        DetLlenando marca(this, llenandoVisitas_);
        QPointer<frmDetalle> yo(this);
        ui::DoEvents();
        if (!yo || cerrada_) return;
        rs = visitas().LeoVisitas(cliente_, "");
    }
    if (!rs || rs->RecordCount() == 0) return;
    // a few people make all the visits: each one's name is read once, before the grid shows any
    visitantes_.clear();
    const int campo = rs->indiceCampo("Vis_Visitante");
    for (int fila = 0; fila < rs->RecordCount(); ++fila) {
        const QString t = rs->en(fila, campo).texto().trimmed();
        if (!detSoloDigitos(t)) continue;
        const int id = detClave(t);
        if (!visitantes_.contains(id)) visitantes_.insert(id, usuario().resolver(id));
    }
    Grd2->cargar(rs);
}
