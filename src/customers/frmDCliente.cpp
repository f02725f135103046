/*
 * Shows one customer record for adding, editing or consulting, checks it and saves it. Form_Load
 * takes the globals and fills the catalog combos; Form_Activate reads the mode from Tag and,
 * unless adding, loads the record. Fields are checked as they are left, and Ok runs ValidoDatos
 * and then Grabar. CargoRegistro notes in mostrado_ what the boxes show and ValidoDatos notes in
 * rellenos_ what the window filled in itself; Grabar needs both to tell the user's changes from
 * the rest. A save can also add entries to the web page's news file.
 */
#include "customers/frmDCliente.h"
#include "catalogs/CatalogosFaltantes.h"
#include "billing/clsPrefacturas.h"
#include "catalogs/clsCondiPago.h"
#include "catalogs/clsDespacho.h"
#include "catalogs/clsEstado.h"
#include "catalogs/clsImputacion.h"
#include "catalogs/clsIva.h"
#include "catalogs/clsProvincias.h"
#include "catalogs/clsTarjeta.h"
#include "catalogs/clsVendedor.h"
#include "catalogs/clsVersion.h"
#include "catalogs/clsZonas.h"
#include "customers/NovedadesWeb.h"
#include "customers/clsClientes.h"
#include "customers/clsDetalle.h"
#include "customers/clsVCliente.h"
#include "platform/db/conexion.h"
#include "platform/db/sqltexto.h"
#include "platform/fechas.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "sales/clsVentas.h"
#include "shell/clsEmpresa.h"
#include "shell/clsUsuario.h"
#include "shell/CodigosPago.h"
#include "shell/ConfiguracionSMTP.h"
#include "shell/frmMantenimiento.h"
#include "shell/globales.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <utility>

QEL_VENTANA(frmDCliente);

namespace {

constexpr int CodigoMaximo = 32767;   // customer codes and workstation counts are 16-bit

// Stands for "no date": an empty box reads as this value, a stored date that is not valid is shown
// as it, and comparisons such as > FechaNulaD ask whether a date was given.
const QDate FechaNulaD(1900, 1, 1);

// Calls a function when the watched field gains the focus. It is a child of that field, so the two
// are destroyed together, and it returns false so that the field still handles the event itself.
class FiltroEntrada : public QObject {
public:
    FiltroEntrada(QWidget* campo, std::function<void()> f) : QObject(campo), f_(std::move(f)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn) f_();
        return false;
    }
private:
    std::function<void()> f_;
};

// Digits only, typed or pasted (a paste with anything else is refused whole).
void soloDigitos(QLineEdit* e, int largo = 0)
{
    const QString patron = largo > 0 ? QString("[0-9]{0,%1}").arg(largo) : QString("[0-9]*");
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(patron), e));
    if (largo > 0) e->setMaxLength(largo);
}

// At most n characters in a box of several lines.
void limitarLineas(QPlainTextEdit* e, int n)
{
    QObject::connect(e, &QPlainTextEdit::textChanged, e, [e, n] {
        const QString t = e->toPlainText();
        // Cutting the text below fires textChanged again; this return ends that second call,
        // because the text then fits. setPlainText also sends the cursor to the start, so its old
        // position is put back, held to the new length.
        if (bd::caracteres(t) <= n) return;
        QTextCursor c = e->textCursor();
        const int pos = c.position();
        e->setPlainText(bd::primeros(t, n));
        c = e->textCursor();
        c.setPosition(std::min(pos, int(e->toPlainText().size())));
        e->setTextCursor(c);
    });
}

QString fechaCorta(const bd::Valor& v)
{
    const QDate d = v.fecha();
    return d.isValid() ? d.toString("dd/MM/yyyy") : QString();
}

QDate fechaDe(const bd::Valor& v)
{
    const QDate d = v.fecha();
    return d.isValid() ? d : FechaNulaD;
}

// A stored code that has no row in its list shows nothing and is kept as it was: the save never
// turns it into another code (or 0).
void ponerCombo(ui::ComboLista* c, int codigo)
{
    c->setValue(QString::number(codigo));
    // The property is written on both paths: a code with a row must erase the one remembered
    // earlier, or valorCombo could later return the old code. With no row for 7, the box is blank
    // and valorCombo still gives 7.
    c->setProperty("codigoSinFila", c->currentIndex() < 0 ? QVariant(codigo) : QVariant());
}

// Reads a combo by the rule ponerCombo sets up: a blank box with a remembered code gives that
// code, otherwise the chosen row counts. Code that saves or compares must use this and not Value()
// alone, or a code without a row is lost.
int valorCombo(const ui::ComboLista* c)
{
    if (c->currentIndex() < 0) {
        const QVariant guardado = c->property("codigoSinFila");
        if (guardado.isValid()) return guardado.toInt();
    }
    return c->Value().toInt();
}

void colorear(QLabel* l, const QColor& color)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Date box

CajaFecha::CajaFecha(QWidget* parent) : QLineEdit(parent)
{
    // The mask fixes the slashes and takes digits between them. The slashes stay in text() even
    // when nothing is typed, so the methods below look for digits and do not ask whether the text
    // is empty.
    setInputMask("99/99/9999;_");
    setFecha(FechaNulaD);
}

bool CajaFecha::vacia() const
{
    for (QChar c : text())
        if (c.isDigit()) return false;
    return true;
}

// Three outcomes: no digits give FechaNulaD, one to seven give an invalid date, and eight are cut
// into day, month and year. "31/12/2004" becomes 31122004, so the year is 2004, the month 12 and
// the day 31. Eight digits that name no real day, such as 31/02/2004, also come out invalid, since
// QDate rejects them.
QDate CajaFecha::fecha() const
{
    QString d;
    for (QChar c : text())
        if (c.isDigit()) d += c;
    if (d.isEmpty()) return FechaNulaD;
    if (d.size() != 8) return QDate();
    return QDate(d.mid(4, 4).toInt(), d.mid(2, 2).toInt(), d.left(2).toInt());
}

void CajaFecha::setFecha(const QDate& d) { setText(d.isValid() ? d.toString("dd/MM/yyyy") : QString()); }

// ---------------------------------------------------------------------------------------------
// Layout

frmDCliente::frmDCliente()
{
    setCaption("Datos Cliente");
    setSinMaximizar(true);
    setTabulacionVisible(true);
    armarVentana();
}

frmDCliente::~frmDCliente() = default;

void frmDCliente::armarVentana()
{
    auto caja = [](QWidget* padre, const char* nombre, int largo) {
        auto* e = new QLineEdit(padre);
        e->setObjectName(nombre);
        if (largo > 0) ui::LimitarCaracteres(e, largo);
        ui::SeleccionarAlEntrar(e);
        return e;
    };
    auto lineas = [](QWidget* padre, const char* nombre, int largo) {
        auto* e = new QPlainTextEdit(padre);
        e->setObjectName(nombre);
        e->setTabChangesFocus(true);
        e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        e->setFixedHeight(52);
        limitarLineas(e, largo);
        return e;
    };
    // Codigo is the value that setValue and Value work with, and Descripcion is what the user
    // sees; ponerCombo and valorCombo rely on the code being a number.
    auto combo = [](QWidget* padre, const char* nombre) {
        auto* c = new ui::ComboLista(padre);
        c->setObjectName(nombre);
        c->definirColumnas({"Codigo", "Descripcion"}, 1, 0);
        // the longest names the lists hold ("Ciudad de Buenos Aires", "Responsable Inscripto") show whole
        c->setMinimumContentsLength(17);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        return c;
    };
    auto fecha = [this](QWidget* padre, const char* nombre) {
        auto* f = new CajaFecha(padre);
        // Bloquear and ModoAlta reach the date boxes through fechas_, so a date box made without
        // this helper would be neither disabled nor reset by them.
        fechas_ << f;
        f->setObjectName(nombre);
        f->setMaximumWidth(110);
        return f;
    };
    auto check = [](QWidget* padre, const char* nombre, const QString& caption) {
        auto* c = new QCheckBox(caption, padre);
        c->setObjectName(nombre);
        return c;
    };
    auto etiqueta = [](QWidget* padre, const QString& texto) {
        auto* l = new QLabel(texto, padre);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto visor = [](QWidget* padre, const char* nombre) {
        auto* l = new QLabel(padre);
        l->setObjectName(nombre);
        l->setMinimumWidth(70);
        return l;
    };
    // two pairs of label and field to a row, in the order Tab walks them
    auto par = [&](QGridLayout* g, int fila, int col, QWidget* padre, const QString& texto, QWidget* w, int ancho = 1) {
        // Each pair takes two grid columns: col 1 puts the label in column 2 and the field in
        // column 3. An ancho of 3 with col 0 stretches the field over columns 1 to 3.
        if (!texto.isEmpty()) g->addWidget(etiqueta(padre, texto), fila, col * 2);
        g->addWidget(w, fila, col * 2 + 1, 1, ancho);
    };

    auto* raiz = new QVBoxLayout(this);
    auto* columnas = new QHBoxLayout;
    raiz->addLayout(columnas);
    auto* izquierda = new QVBoxLayout;
    auto* derecha = new QVBoxLayout;
    columnas->addLayout(izquierda, 3);
    columnas->addLayout(derecha, 2);

    // customer data
    auto* datos = new QGroupBox("Datos Cliente", this);
    datos->setObjectName("fraCliente");
    auto* g = new QGridLayout(datos);
    txtCodigo = caja(datos, "txtCodigo", 0);
    soloDigitos(txtCodigo);
    txtCodigo->setMaximumWidth(90);
    txtNombre = caja(datos, "txtNombre", 50);
    cboEstado = combo(datos, "cboEstado");
    txtDomicilio = caja(datos, "txtDomicilio", 50);
    txtLocalidad = caja(datos, "txtLocalidad", 30);
    txtCPA = caja(datos, "txtCPA", 8);
    cboProv = combo(datos, "cboProv");
    txtHorario = caja(datos, "txtHorario", 50);
    txtTelefono = caja(datos, "txtTelefono", 30);
    txtCelular = caja(datos, "txtCelular", 20);
    txtFax = caja(datos, "txtFax", 30);
    txtEmail = caja(datos, "txtEmail", 100);
    cboVendedor = combo(datos, "cboVendedor");
    cboZona = combo(datos, "cboZona");
    cboDespacho = combo(datos, "cboDespacho");
    cboImputacion = combo(datos, "cboImputacion");
    par(g, 0, 0, datos, "Código:", txtCodigo);
    par(g, 0, 1, datos, "Nombre:", txtNombre);
    par(g, 1, 0, datos, "Estado:", cboEstado);
    par(g, 1, 1, datos, "Domicilio:", txtDomicilio);
    par(g, 2, 0, datos, "Localidad:", txtLocalidad);
    par(g, 2, 1, datos, "C.P.A.:", txtCPA);
    par(g, 3, 0, datos, "Provincia:", cboProv);
    par(g, 3, 1, datos, "Horario Atención:", txtHorario);
    par(g, 4, 0, datos, "Teléfono:", txtTelefono);
    par(g, 4, 1, datos, "Celular:", txtCelular);
    par(g, 5, 0, datos, "Fax:", txtFax);
    par(g, 5, 1, datos, "e-mail:", txtEmail);
    par(g, 6, 0, datos, "Vendedor:", cboVendedor);
    par(g, 6, 1, datos, "Zona:", cboZona);
    par(g, 7, 0, datos, "Despacho:", cboDespacho);
    par(g, 7, 1, datos, "Imputación:", cboImputacion);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 2);
    izquierda->addWidget(datos);

    // invoicing
    auto* fac = new QGroupBox("Datos Facturación", this);
    fac->setObjectName("fraFacturacion");
    auto* f = new QGridLayout(fac);
    txtFacNombre = caja(fac, "txtFacNombre", 50);
    txtFacDomicilio = caja(fac, "txtFacDomicilio", 50);
    txtFacCPA = caja(fac, "txtFacCPA", 8);
    txtFacLocalidad = caja(fac, "txtFacLocalidad", 30);
    cboFacProv = combo(fac, "cboFacProv");
    cboIVA = combo(fac, "cboIVA");
    cboTarjeta = combo(fac, "cboTarjeta");
    cboCondiPago = combo(fac, "cboCondiPago");
    chkEtiqueta = check(fac, "chkEtiqueta", "Etiqueta");
    txtCUIT = caja(fac, "txtCUIT", 13);
    frmMantenimiento::soloDecimales(txtCUIT);
    txtNroTarjeta = caja(fac, "txtNroTarjeta", 0);
    soloDigitos(txtNroTarjeta, 16);
    cboEmpresa = combo(fac, "cboEmpresa");
    chkNegro = check(fac, "chkNegro", "CD 2");
    txtEmailFac = caja(fac, "txtEmailFac", 100);
    chkMailDeuda = check(fac, "chkMailDeuda", "Enviar Mail Automático de Deuda");
    par(f, 0, 0, fac, "Facturar a:", txtFacNombre);
    par(f, 0, 1, fac, "Domicilio:", txtFacDomicilio);
    par(f, 1, 0, fac, "C.P.A.:", txtFacCPA);
    par(f, 1, 1, fac, "Localidad:", txtFacLocalidad);
    par(f, 2, 0, fac, "Provincia:", cboFacProv);
    par(f, 2, 1, fac, "Situación IVA:", cboIVA);
    par(f, 3, 0, fac, "Tarjeta:", cboTarjeta);
    par(f, 3, 1, fac, "Condición de Pago:", cboCondiPago);
    par(f, 4, 0, fac, "", chkEtiqueta);
    par(f, 4, 1, fac, "CUIT:", txtCUIT);
    par(f, 5, 0, fac, "Nro. Tarjeta:", txtNroTarjeta);
    par(f, 5, 1, fac, "Empresa:", cboEmpresa);
    par(f, 6, 0, fac, "", chkNegro);
    auto* filaMail = new QHBoxLayout;
    filaMail->addWidget(new QLabel("e-mail para recibir la factura: ", fac));
    filaMail->addWidget(txtEmailFac, 1);
    filaMail->addWidget(new QLabel("(si es distinto al anterior)", fac));
    f->addLayout(filaMail, 7, 0, 1, 4);
    f->addWidget(chkMailDeuda, 8, 0, 1, 4);
    f->setColumnStretch(1, 1);
    f->setColumnStretch(3, 2);
    izquierda->addWidget(fac);
    izquierda->addStretch(1);

    // installation
    auto* ins = new QGroupBox("Datos Instalación", this);
    ins->setObjectName("fraInstalacion");
    auto* i = new QGridLayout(ins);
    txtLicencia = caja(ins, "txtLicencia", 50);
    txtEquipo = lineas(ins, "txtEquipo", 200);
    fecInstalacion = fecha(ins, "fecInstalacion");
    cboVersion = combo(ins, "cboVersion");
    fecUltInst = fecha(ins, "fecUltInst");
    fecMigracion = fecha(ins, "fecMigracion");
    txtInterfaces = lineas(ins, "txtInterfaces", 100);
    cboVCli = combo(ins, "cboVCli");
    txtPT = caja(ins, "txtPT", 0);
    soloDigitos(txtPT, 8);
    txtPT->setMaximumWidth(80);
    chkNube = check(ins, "chkNube", "Base en la Nube");
    txtObservaciones = lineas(ins, "txtObservaciones", 240);
    lblPT = visor(ins, "lblPT");
    par(i, 0, 0, ins, "Licencia:", txtLicencia, 3);
    par(i, 1, 0, ins, "Equipo:", txtEquipo, 3);
    // the dates, the version and the cloud base one to a row: the frame beside the customer's
    // data fits a 1024 px screen
    par(i, 2, 0, ins, "Instalación:", fecInstalacion);
    par(i, 3, 0, ins, "Versión:", cboVersion, 3);
    par(i, 4, 0, ins, "Ultimo Instalador:", fecUltInst);
    par(i, 5, 0, ins, "Migración:", fecMigracion);
    par(i, 6, 0, ins, "Interfaces:", txtInterfaces, 3);
    par(i, 7, 0, ins, "Estado de Visita:", cboVCli, 3);
    auto* filaPT = new QHBoxLayout;
    filaPT->addWidget(txtPT);
    filaPT->addWidget(lblPT);
    filaPT->addStretch(1);
    i->addWidget(etiqueta(ins, "Puestos de Trabajo:"), 8, 0);
    i->addLayout(filaPT, 8, 1, 1, 3);
    i->addWidget(chkNube, 9, 1, 1, 3);
    par(i, 10, 0, ins, "Observaciones:", txtObservaciones, 3);
    i->setColumnStretch(1, 1);
    i->setColumnStretch(3, 1);
    derecha->addWidget(ins);

    // subscription type under the installation
    auto* abajo = new QHBoxLayout;
    auto* abono = new QGroupBox("Tipo Abono", this);
    abono->setObjectName("fraTipoAbono");
    auto* a = new QVBoxLayout(abono);
    grupoAbono_ = new QButtonGroup(this);
    for (int k = 0; k < 5; ++k) {
        QString caption = k == 0 ? QStringLiteral("No informado") : TextoTipoAbono(k);
        optTAbo[k] = new QRadioButton(caption, abono);
        optTAbo[k]->setObjectName(QString("optTAbo_%1").arg(k));
        // The id given here is the value kept in tipoAbo_ and stored as TipoAbo, so the order of
        // the options must not change.
        grupoAbono_->addButton(optTAbo[k], k);
        a->addWidget(optTAbo[k]);
    }
    // idClicked comes from the user's clicks and not from setChecked, so code that checks an
    // option has to set tipoAbo_ as well, as ModoAlta does.
    connect(grupoAbono_, &QButtonGroup::idClicked, this, [this](int k) { tipoAbo_ = k; });
    abajo->addWidget(abono);

    // status and audit side by side under the invoicing data
    auto* estado = new QHBoxLayout;
    auto* fraEstado = new QGroupBox(this);
    fraEstado->setObjectName("fraEstado");
    auto* e = new QGridLayout(fraEstado);
    lblAbonado = visor(fraEstado, "lblAbonado");
    QFont negrita = lblAbonado->font();
    negrita.setBold(true);
    lblAbonado->setFont(negrita);
    lblCuantasFac = visor(fraEstado, "lblCuantasFac");
    lblBanelco = visor(fraEstado, "lblBanelco");
    e->addWidget(lblAbonado, 0, 0, 1, 2);
    e->addWidget(etiqueta(fraEstado, "# Fac:"), 1, 0);
    e->addWidget(lblCuantasFac, 1, 1);
    e->addWidget(etiqueta(fraEstado, "BANELCO:"), 2, 0);
    e->addWidget(lblBanelco, 2, 1);
    estado->addWidget(fraEstado);

    auto* fraAuditoria = new QGroupBox(this);
    fraAuditoria->setObjectName("fraAuditoria");
    auto* au = new QGridLayout(fraAuditoria);
    lblFechaAlta = visor(fraAuditoria, "lblFechaAlta");
    lblUserAlta = visor(fraAuditoria, "lblUserAlta");
    lblFechaModi = visor(fraAuditoria, "lblFechaModi");
    lblUserModi = visor(fraAuditoria, "lblUserModi");
    // room for a whole user name from the start: the window is laid out before the record comes
    for (QLabel* l : {lblUserAlta, lblUserModi})
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QString(clsUsuario::LARGO_NOMBRE, u'X')));
    au->addWidget(etiqueta(fraAuditoria, "Alta:"), 0, 0);
    au->addWidget(lblFechaAlta, 0, 1);
    au->addWidget(etiqueta(fraAuditoria, "Usuario:"), 0, 2);
    au->addWidget(lblUserAlta, 0, 3);
    au->addWidget(etiqueta(fraAuditoria, "Modificación:"), 1, 0);
    au->addWidget(lblFechaModi, 1, 1);
    au->addWidget(etiqueta(fraAuditoria, "Usuario:"), 1, 2);
    au->addWidget(lblUserModi, 1, 3);
    estado->addWidget(fraAuditoria);
    derecha->addLayout(abajo);
    derecha->addStretch(1);
    izquierda->addLayout(estado);

    // buttons
    auto* botones = new QHBoxLayout;
    auto boton = [this, botones](const char* nombre, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(nombre);
        botones->addWidget(b);
        return b;
    };
    cmdProducto = boton("cmdProducto", "Productos");
    botones->addStretch(1);
    cmdOk = boton("cmdOk", "&Ok");
    cmdCancelar = boton("cmdCancelar", "&Cancelar");
    cmdVolver = boton("cmdVolver", "&Volver");
    // leaving without saving runs no field check
    cmdCancelar->setFocusPolicy(Qt::TabFocus);
    // A mouse click on a button that takes focus by Tab alone leaves the focus in the current
    // field, so the check on leaving it is not started.
    cmdVolver->setFocusPolicy(Qt::TabFocus);
    raiz->addLayout(botones);

    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
    connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
    connect(cmdProducto, &QPushButton::clicked, this, [this] { cmdProducto_Click(); });

    // choosing a province while adding gives it to the invoicing address as well
    connect(cboProv, &QComboBox::activated, this, [this](int) {
        // activated reports a choice by the user, not a value set by code, so the defaults of
        // ModoAlta do not pass through here. Choosing a province again overwrites one picked for
        // the invoicing address.
        if (agregando_) cboFacProv->setValue(cboProv->Value());
    });

    // a blank invoicing box of a new customer starts from the customer's own data
    auto copiaAlEntrar = [this](QLineEdit* destino, QLineEdit* origen) {
        auto* filtro = new FiltroEntrada(destino, [this, destino, origen] {
            // The copy is taken when the box gains the focus, so a later change of the source does
            // not follow, and text already in the box is left alone. ValidoDatos fills the name,
            // address and town if they are still blank on saving.
            if (agregando_ && destino->text().trimmed().isEmpty()) destino->setText(origen->text());
        });
        destino->installEventFilter(filtro);
    };
    copiaAlEntrar(txtFacNombre, txtNombre);
    copiaAlEntrar(txtFacDomicilio, txtDomicilio);
    copiaAlEntrar(txtFacCPA, txtCPA);
    copiaAlEntrar(txtFacLocalidad, txtLocalidad);

    alSalir(txtCodigo, &frmDCliente::txtCodigo_Validate);
    alSalir(txtEmail, &frmDCliente::txtEmail_Validate);
    alSalir(txtLicencia, &frmDCliente::txtLicencia_Validate);
    alSalir(txtNroTarjeta, &frmDCliente::txtNroTarjeta_Validate);
    alSalir(cboEstado, &frmDCliente::cboEstado_Validate);
    alSalir(cboVersion, &frmDCliente::cboVersion_Validate);
    alSalir(cboCondiPago, &frmDCliente::cboCondiPago_Validate);
    alSalir(cboTarjeta, &frmDCliente::cboTarjeta_Validate);
    alSalir(fecInstalacion, &frmDCliente::fecInstalacion_Validate);
    // fecha_Validate takes the box as an argument and so does not fit alSalir; the guard and the
    // return of the focus are repeated here. These two boxes are not in verificados_, so Ok relies
    // on ValidoDatos to check their dates.
    for (CajaFecha* c : {fecUltInst, fecMigracion})
        ui::AlSalir(c, [this, c] {
            if (validando_ || !isVisible()) return true;
            validando_ = true;
            const bool bien = fecha_Validate(c);
            if (!bien) c->setFocus();
            validando_ = false;
            return bien;
        });
}

// ---------------------------------------------------------------------------------------------
// The customer object, made on first use and kept while the window lives

clsClientes& frmDCliente::clientes()
{
    // One object serves both the load and the save: the record's fields stay in it after
    // CargoRegistro, and Grabar assigns only the changed ones. A new object at save time would
    // lack the values of the untouched fields.
    if (!clientes_) clientes_ = std::make_unique<clsClientes>();
    return *clientes_;
}

// ---------------------------------------------------------------------------------------------
// Load and activation

void frmDCliente::Form_Load()
{
    // Copied at once because the globals can change while this window is open: cmdProducto_Click,
    // for one, sets ClienteActual to 0.
    usuario_ = IdUsuario;
    codigo_ = ClienteActual;
    CargoCombos();
    lblPT->setVisible(usuario_ < 3);
}

void frmDCliente::CargoCombos()
{
    // Assumed true and withdrawn at the first list that gives no record set. Form_Load does not
    // look at the result; Form_Activate does, and closes the window.
    catalogosCargados_ = true;
    // leer is a function so that no query runs while the table is being built, and combos is a
    // list because the provinces feed two boxes from one query.
    struct Lista {
        std::function<bd::RS()> leer;
        QList<ui::ComboLista*> combos;
        const char* codigo;
        const char* descripcion;
    };
    const QList<Lista> listas = {
        {[] { return clsVendedor().getVendedor("", "Ven_Id"); }, {cboVendedor}, "Ven_Id", "Ven_Desc"},
        {[] { return clsEstado().getEstado("", "Est_Id"); }, {cboEstado}, "Est_Id", "Est_Desc"},
        {[] { return clsProvincias().getProvincias("", "Prov_Id"); }, {cboProv, cboFacProv}, "Prov_Id", "Prov_Nombre"},
        {[] { return clsVersion().getVersion("", "Ver_Id"); }, {cboVersion}, "Ver_Id", "Ver_Desc"},
        {[] { return clsImputacion().getImputacion("", "Impu_Id"); }, {cboImputacion}, "Impu_Id", "Impu_Desc"},
        {[] { return clsZonas().getZonas("", "Zona_Id"); }, {cboZona}, "Zona_Id", "Zona_Desc"},
        {[] { return clsIva().getIva("", "Iva_Id"); }, {cboIVA}, "Iva_Id", "Iva_Desc"},
        {[] { return clsCondiPago().getCondiPago("", "CP_Id"); }, {cboCondiPago}, "CP_Id", "CP_Desc"},
        {[] { return clsTarjeta().getTarjetas("", "Tarj_Id"); }, {cboTarjeta}, "Tarj_Id", "Tarj_Desc"},
        {[] { return clsDespacho().getDespacho("", "Desp_Id"); }, {cboDespacho}, "Desp_Id", "Desp_Desc"},
        {[] { return clsEmpresa().getEmpresa("", "Emp_Id"); }, {cboEmpresa}, "Emp_Id", "Emp_Nombre"},
        {[] { return clsVCliente().getEstados("", ""); }, {cboVCli}, "VCli_Cod", "VCli_Desc"},
    };
    // every list is read before any combo changes: a list that cannot be read leaves them all
    // as they were
    QList<bd::RS> leidas;
    for (const Lista& l : listas) {
        bd::RS rs = l.leer();
        if (!rs) {
            catalogosCargados_ = false;
            return;
        }
        leidas << rs;
    }
    for (int i = 0; i < listas.size(); ++i) {
        const Lista& l = listas[i];
        for (ui::ComboLista* c : l.combos) c->RemoveAll();
        bd::RS rs = leidas[i];
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            const QString fila = rs->campo(l.codigo).texto() + SeparadorCampos + rs->campo(l.descripcion).texto();
            for (ui::ComboLista* c : l.combos) c->AddItem(fila);
        }
    }
}

// A save refused for a catalog row another workstation deleted: the lists are read again so
// the row is no longer offered, and every other choice typed stays as it was.
void frmDCliente::RecargoCombos()
{
    const QList<ui::ComboLista*> combos = {cboVendedor, cboEstado, cboProv, cboFacProv, cboVersion, cboImputacion, cboZona,
                                            cboIVA, cboCondiPago, cboTarjeta, cboDespacho, cboEmpresa, cboVCli};
    QStringList elegidos;
    for (ui::ComboLista* c : combos) elegidos << c->Value();
    CargoCombos();
    // a catalog left empty meanwhile keeps the lists as they were; the save names the row again
    catalogosCargados_ = true;
    // setValue and not ponerCombo: a chosen row that has been deleted must not be remembered as a
    // code to keep, or the next save would send the same code again.
    for (int i = 0; i < combos.size(); ++i) combos[i]->setValue(elegidos[i]);
}

// Decides what an activation means. The first one, or one that finds the window consulting, starts
// the mode named by Tag; one that finds an add or an edit under way keeps it and at most tells the
// user so. Tag is compared in capitals, and anything but AGREGAR or EDITAR means consultation.
void frmDCliente::Form_Activate()
{
    if (!catalogosCargados_) {
        ui::MsgBox(catalogos::TextoSinCatalogos("error", {"Vendedor", "Estado", "Provincias", "Version", "Imputacion", "Zonas", "Iva",
                                                          "CondiPago", "Tarjetas", "Despacho", "empresa", "VClientes"}),
                   ui::vbOKOnly);
        Tag.clear();
        Unload();
        return;
    }
    // The mark is taken and erased in one step, so a handover is answered once and a later plain
    // return to the window does not repeat the message.
    const bool entrega = std::exchange(hayEntrega_, false);
    const QString modo = Tag.toUpper();
    const Modo pedido = modo == "AGREGAR" ? Modo::Alta : modo == "EDITAR" ? Modo::Edicion : Modo::Consulta;
    // coming back (from the products window, which does not write the customer) reads the
    // record again only for consultation: while adding or editing, the boxes keep what the
    // user typed, also when another customer is asked for meanwhile
    if (enModo_ && modo_ != Modo::Consulta) {
        // True when the request differs from the work under way. While editing 120, a request for
        // 200 or for a new customer differs, and one for 120 or with no customer does not; while
        // adding, only a further add does not.
        const bool otro = pedido == Modo::Alta ? modo_ != Modo::Alta : modo_ == Modo::Alta || (entregado_ > 0 && entregado_ != codigo_);
        Tag = modo_ == Modo::Alta ? QStringLiteral("Agregar") : QStringLiteral("Editar");
        if (entrega && otro)
            ui::MsgBox(QString::fromUtf8(modo_ == Modo::Alta ? "La ficha está dando de alta un cliente"
                                                             : "La ficha está editando el cliente %1")
                               .arg(codigo_)
                           + QString::fromUtf8(": grabe o cancele los cambios antes de abrir otro cliente."),
                       ui::vbExclamation);
        return;
    }
    // a request by name that hands no customer shows the one on show
    if (entrega && entregado_ > 0) codigo_ = entregado_;
    // From here the state is that of a fresh start: adding is assumed, the web values are emptied
    // and no field counts as refused. The other modes turn agregando_ off before the load.
    enModo_ = true;
    agregando_ = true;
    webNombre_.clear();
    webFacNombre_.clear();
    webEmail_.clear();
    webCUIT_.clear();
    webIva_ = 1;
    rechazado_ = nullptr;

    modo_ = pedido;
    if (modo_ != Modo::Alta) {
        agregando_ = false;
        // On false CargoRegistro has already asked the window to close, so nothing more is set up.
        if (!CargoRegistro()) return;
    }
    switch (modo_) {
    case Modo::Alta: ModoAlta(); break;
    case Modo::Edicion: ModoEdicion(); break;
    case Modo::Consulta: ModoConsulta(); break;
    }
    cmdProducto->setEnabled(modo_ != Modo::Alta);
    ui::DoEvents();
}

// Text boxes become read-only, so their content can still be selected and copied, while combos,
// check boxes and dates are disabled. The date boxes are line edits too and pass through the first
// loop as well; the loop over fechas_ is what disables them.
void frmDCliente::Bloquear(bool bloqueado)
{
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->setReadOnly(bloqueado);
    for (QPlainTextEdit* e : findChildren<QPlainTextEdit*>()) e->setReadOnly(bloqueado);
    for (QComboBox* c : findChildren<QComboBox*>()) c->setEnabled(!bloqueado);
    for (CajaFecha* c : fechas_) c->setEnabled(!bloqueado);
    for (QCheckBox* c : findChildren<QCheckBox*>()) c->setEnabled(!bloqueado);
}

void frmDCliente::ModoAlta()
{
    setCaption("Datos del Cliente [Alta]");
    Bloquear(false);
    cmdOk->show();
    cmdCancelar->show();
    cmdVolver->hide();
    txtCodigo->setReadOnly(false);
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (!dynamic_cast<CajaFecha*>(e)) e->clear();
    for (QPlainTextEdit* e : findChildren<QPlainTextEdit*>()) e->clear();
    for (CajaFecha* c : fechas_) c->setFecha(FechaNulaD);
    chkMailDeuda->setChecked(true);
    // The starting codes fit the checks: estado 4 goes with an empty installation date in
    // cboEstado_Validate, and with IVA 3 ValidoDatos asks for no CUIT. Where a catalog has no such
    // row, ponerCombo leaves the box blank and keeps the code.
    ponerCombo(cboEstado, 4);
    const int provincia = clsProvincias().getPrimerProvincia();
    ponerCombo(cboProv, provincia);
    ponerCombo(cboFacProv, provincia);
    ponerCombo(cboVersion, 2);
    ponerCombo(cboImputacion, 10);
    ponerCombo(cboZona, clsZonas().GetPrimerZonas());
    ponerCombo(cboIVA, 3);
    ponerCombo(cboCondiPago, clsCondiPago().GetPrimerCP());
    ponerCombo(cboTarjeta, clsTarjeta().GetPrimerTarjetas());
    ponerCombo(cboDespacho, clsDespacho().GetPrimerDespacho());
    ponerCombo(cboVendedor, clsVendedor().GetPrimerVendedor());
    // company 10, or the first the office has when it has no 10
    ponerCombo(cboEmpresa, 10);
    if (cboEmpresa->currentIndex() < 0 && cboEmpresa->count() > 0) ponerCombo(cboEmpresa, cboEmpresa->columna(0, 0).toInt());
    ponerCombo(cboVCli, 0);
    txtPT->setText("0");
    chkEtiqueta->setChecked(true);
    chkNegro->setChecked(false);
    optTAbo[1]->setChecked(true);
    tipoAbo_ = 1;
    chkNube->setChecked(false);
    for (QLabel* l : {lblFechaAlta, lblFechaModi, lblUserAlta, lblUserModi, lblAbonado}) l->clear();
    txtCodigo->setFocus();
}

void frmDCliente::ModoEdicion()
{
    setCaption("Datos del Cliente [Edición]");
    Bloquear(false);
    cmdOk->show();
    cmdCancelar->show();
    cmdVolver->hide();
    // Comes after Bloquear, which has just unlocked the box. The code identifies the record:
    // Grabar takes the customer to update from here.
    txtCodigo->setReadOnly(true);
    txtNombre->setFocus();
}

void frmDCliente::ModoConsulta()
{
    setCaption("Datos del Cliente [Consulta]");
    Bloquear(true);
    cmdOk->hide();
    cmdCancelar->hide();
    cmdVolver->show();
    cmdVolver->setFocus();
}

// Loads customer codigo_ into the shared object and the boxes, for editing and consulting. Texts
// and marks are read from rs by column name, most catalog codes from the object's fields. Unless
// exactly one record is found, it reports an error, closes the window and returns false, and the
// caller must stop there.
bool frmDCliente::CargoRegistro()
{
    const QString condicion = "Cli_Cod = " + QString::number(codigo_);
    bd::RS rs = clientes().LeoClientes(condicion, "", 0, 0);
    // the catalog codes come from the record itself: two catalog rows may share a description
    bd::RS reg = rs ? clientes().getClientes(condicion, "") : bd::RS();
    if (!rs || !reg || reg->RecordCount() != 1) {
        ui::MsgBox("Error", ui::vbOKOnly);
        Tag.clear();
        Unload();
        return false;
    }
    const clsClientes& c = clientes();
    ponerCombo(cboEstado, c.Estado);
    ponerCombo(cboProv, c.Prov);
    ponerCombo(cboImputacion, c.Imputacion);
    ponerCombo(cboCondiPago, c.CondiPago);
    ponerCombo(cboIVA, c.TipoIva);
    ponerCombo(cboFacProv, c.FacProv);
    ponerCombo(cboDespacho, c.Despacho);
    ponerCombo(cboTarjeta, c.Tarjeta);
    ponerCombo(cboVendedor, c.Vendedor);
    ponerCombo(cboZona, c.Zona);
    ponerCombo(cboVersion, c.Version);
    ponerCombo(cboEmpresa, rs->campo("Cli_Empresa").entero());
    ponerCombo(cboVCli, rs->campo("Cli_EstVisita").entero());

    const bd::Recordset& r = *rs;
    txtCodigo->setText(r["Cli_Cod"].texto());
    txtNombre->setText(r["Cli_Nombre"].texto());
    txtDomicilio->setText(r["Cli_Domicilio"].texto());
    txtLocalidad->setText(r["Cli_Localidad"].texto());
    txtCPA->setText(r["Cli_CPA"].texto());
    txtHorario->setText(r["Cli_HorarioAtencion"].texto());
    txtTelefono->setText(r["Cli_Tel"].texto());
    txtCelular->setText(r["Cli_Celular"].texto());
    txtFax->setText(r["Cli_Fax"].texto());
    txtEmail->setText(r["Cli_Email"].texto());
    txtFacNombre->setText(r["Cli_FacNombre"].texto());
    txtFacDomicilio->setText(r["Cli_FacDomicilio"].texto());
    txtFacCPA->setText(r["Cli_FacCPA"].texto());
    txtFacLocalidad->setText(r["Cli_FacLocalidad"].texto());
    chkEtiqueta->setChecked(r["Cli_Etiqueta"].booleano());
    txtCUIT->setText(r["Cli_CUIT"].texto());
    txtNroTarjeta->setText(r["Cli_NroTarjeta"].texto());
    chkNegro->setChecked(r["Cli_Negro"].booleano());
    txtEmailFac->setText(r["Cli_EmailFac"].texto());
    chkMailDeuda->setChecked(r["Cli_MailDeuda"].booleano());
    txtLicencia->setText(r["Cli_Licencia"].texto());
    txtEquipo->setPlainText(r["Cli_Equipo"].texto());
    fecInstalacion->setFecha(fechaDe(r["Cli_FInstalacion"]));
    fecUltInst->setFecha(fechaDe(r["Cli_FUltInst"]));
    fecMigracion->setFecha(fechaDe(r["Cli_Migracion"]));
    txtInterfaces->setPlainText(r["Cli_Interfaces"].texto());
    // A null count is shown as 0, because ValidoDatos refuses an empty box here and such a record
    // could then not be saved.
    txtPT->setText(r["Cli_PT"].esNulo() ? QStringLiteral("0") : r["Cli_PT"].texto());
    chkNube->setChecked(r["Nube"].booleano());
    txtObservaciones->setPlainText(r["Cli_Observaciones"].texto());

    // an unknown size chooses no option and is stored back as it was
    tipoAbo_ = r["Cli_TipoAbo"].entero();
    if (tipoAbo_ >= 0 && tipoAbo_ < 5) {
        optTAbo[tipoAbo_]->setChecked(true);
    } else {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted while the options are cleared. tipoAbo_ keeps the unknown number and equals
        // tipoAboMostrado_, so Grabar does not write it.
        grupoAbono_->setExclusive(false);
        for (QRadioButton* o : optTAbo) o->setChecked(false);
        grupoAbono_->setExclusive(true);
    }

    lblFechaAlta->setText(fechaCorta(r["Cli_FechaAlta"]));
    // a record nobody changed carries 1900-01-01 as its change date: nothing to show
    const QDate modificado = fechaDe(r["Cli_FechaModi"]);
    lblFechaModi->setText(modificado > FechaNulaD ? modificado.toString("dd/MM/yyyy") : QString());
    lblUserAlta->setText(r["UAlta"].texto());
    lblUserModi->setText(r["UModi"].texto());
    lblPT->setText(r["Cli_CantPuestos"].texto());

    // Grabar compares the boxes with these five values to decide whether the web page needs an
    // entry. The CUIT is kept as DigitosCUIT returns it, the same form Grabar uses on its side.
    webNombre_ = r["Cli_Nombre"].texto();
    webFacNombre_ = r["Cli_FacNombre"].texto();
    webEmail_ = r["Cli_Email"].texto();
    webCUIT_ = novedades::DigitosCUIT(r["Cli_CUIT"].texto());
    webIva_ = r["Cli_TipoIva"].entero();

    lblBanelco->setText("??");
    // Reads cboEstado and chkNegro, so it has to run after both are filled.
    MuestroAbonado();
    // a failed count is no count of 0
    const std::optional<int> facturas = clsVentas().CuantasFac(codigo_);
    lblCuantasFac->setText(facturas ? QString::number(*facturas) : QStringLiteral("(error)"));

    // The texts and not the codes are kept, because the notes written after a save are built from
    // the old and the new description.
    estadoPrevio_ = cboEstado->Text();
    condiPagoPrevia_ = cboCondiPago->Text();
    // what the boxes show of the record: a save writes only the fields changed from it
    mostrado_.clear();
    rellenos_.clear();
    // Must come after the last box is filled: a box set later would differ from its snapshot and
    // be saved as a change by the user.
    for (QObject* w : cajasDelRegistro()) mostrado_.insert(w, valorCaja(w));
    tipoAboMostrado_ = tipoAbo_;
    return true;
}

// The widgets serve as keys of mostrado_. findChildren also returns derived classes, so the date
// boxes come with the line edits and the ui::ComboLista ones with the combos. A new input of these
// four kinds gets its snapshot without further work, but Grabar must still assign it.
QList<QObject*> frmDCliente::cajasDelRegistro() const
{
    QList<QObject*> cajas;
    for (QLineEdit* e : findChildren<QLineEdit*>()) cajas << e;
    for (QPlainTextEdit* e : findChildren<QPlainTextEdit*>()) cajas << e;
    for (QComboBox* c : findChildren<QComboBox*>()) cajas << c;
    for (QCheckBox* c : findChildren<QCheckBox*>()) cajas << c;
    return cajas;
}

// Gives a box's content as one string for comparing. ComboLista is tested before QComboBox, from
// which it derives: by text, two codes without a row would both look blank, while valorCombo tells
// 7 from 9. Texts are compared exactly, so an added space counts as a change.
QString frmDCliente::valorCaja(const QObject* w) const
{
    if (auto* c = dynamic_cast<const ui::ComboLista*>(w)) return QString::number(valorCombo(c));
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return e->toPlainText();
    if (auto* c = qobject_cast<const QCheckBox*>(w)) return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return QString();
}

// A customer counts as subscribed when a prefactura names the code as Pre_Familia or Pre_Cliente;
// a null record set means no. With estado 1 the label then reads C2 in violet if chkNegro is
// checked and C1 in blue if not. Without a prefactura, estado 3 gives NO ABONADO SIN RENOVAR in
// blue.
void frmDCliente::MuestroAbonado()
{
    const QString n = QString::number(codigo_);
    const bool abonado = bool(clsPrefacturas().getPrefactura("Pre_Familia = " + n + " Or Pre_Cliente = " + n, ""));
    const int estado = valorCombo(cboEstado);
    const QColor rojo(255, 0, 0), azul(0, 0, 255), violeta(192, 0, 192);
    if (!abonado) {
        lblAbonado->setText(estado == 3 ? "NO ABONADO SIN RENOVAR" : "NO ABONADO");
        colorear(lblAbonado, estado == 3 ? azul : rojo);
    } else if (estado == 1) {
        lblAbonado->setText(chkNegro->isChecked() ? "ABONADO C2" : "ABONADO C1");
        colorear(lblAbonado, chkNegro->isChecked() ? violeta : azul);
    } else {
        lblAbonado->setText("ABONADO SIN RENOVAR");
        colorear(lblAbonado, azul);
    }
    // Has to stay last: estado 2 replaces the text and colour chosen above, subscribed or not.
    if (estado == 2) {
        lblAbonado->setText("*** DADO DE BAJA ***");
        colorear(lblAbonado, rojo);
    }
}

// Emptied so that a later opening that sets no Tag starts as a consultation and not in the mode
// used before.
void frmDCliente::Form_Unload() { Tag.clear(); }

void frmDCliente::Form_Entregar()
{
    // Noted before Form_Activate can run, since that method takes the mark and the customer from
    // here.
    hayEntrega_ = true;
    entregado_ = ClienteActual;
    // brought forward in the area, the window is activated and takes it then; otherwise (a
    // window of its own, or the child already active) no activation comes
    auto* sub = qobject_cast<QMdiSubWindow*>(marco());
    if (!sub || !ui::areaMdi() || ui::areaMdi()->activeSubWindow() == sub) Form_Activate();
}

// ---------------------------------------------------------------------------------------------
// Checks on leaving a field

void frmDCliente::alSalir(QWidget* campo, bool (frmDCliente::*chequeo)())
{
    // verificados_ tells cmdOk_Click which fields have a check, and chequeos_ gives salirCampo the
    // method to call, so both must hold the same fields.
    verificados_ << campo;
    chequeos_.insert(campo, chequeo);
    ui::AlSalir(campo, [this, campo] { return salirCampo(campo); });
    // a refused field that changes may be checked again, by Ok too
    auto cambio = [this, campo] { if (rechazado_ == campo) rechazado_ = nullptr; };
    if (auto* e = qobject_cast<QLineEdit*>(campo)) connect(e, &QLineEdit::textChanged, this, cambio);
    if (auto* c = qobject_cast<QComboBox*>(campo)) connect(c, &QComboBox::currentIndexChanged, this, cambio);
}

// Runs a field's check; true lets the focus go, false brings it back. A refusal is remembered in
// rechazado_ so that Ok does not repeat the message while the field is unchanged. validando_ is
// released after setFocus, because that call changes the focus too.
bool frmDCliente::salirCampo(QWidget* campo)
{
    // the check's own message box, and the focus it gives back, leave no field
    if (validando_ || !isVisible()) return true;
    validando_ = true;
    const bool bien = (this->*chequeos_.value(campo))();
    if (bien) {
        if (rechazado_ == campo) rechazado_ = nullptr;
    } else {
        rechazado_ = campo;
        campo->setFocus();
    }
    validando_ = false;
    return bien;
}

// Checks the code of a new customer; in an edit the box is locked and passes. A blank is let
// through so the field can be left, and ValidoDatos refuses it on saving. The range is tested on a
// 64-bit number before it is narrowed: 40000 is refused here and does not reach HayCli.
bool frmDCliente::txtCodigo_Validate()
{
    if (!agregando_) return true;
    const QString t = txtCodigo->text().trimmed();
    if (t.isEmpty()) return true;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok || n < 1 || n > CodigoMaximo) {
        ui::MsgBox("El CODIGO debe ser un número entre 1 y 32767", ui::vbExclamation);
        return false;
    }
    if (clientes().HayCli(int(n))) {
        ui::MsgBox("Ese CODIGO ya existe", ui::vbExclamation);
        return false;
    }
    return true;
}

bool frmDCliente::txtEmail_Validate()
{
    const QString t = txtEmail->text().trimmed();
    if (t.isEmpty() || !t.contains('/')) return true;
    ui::MsgBox("Caracter '/' no valido", ui::vbCritical);
    return false;
}

// Refuses a licence that matches one of another customer with Cli_Estado 1. The code must be
// filled in, because the condition uses it to leave out the customer on show; until then the check
// passes. A null record set means no match.
bool frmDCliente::txtLicencia_Validate()
{
    const QString nombre = txtLicencia->text().trimmed();
    const QString codigo = txtCodigo->text().trimmed();
    if (nombre.isEmpty() || codigo.isEmpty() || modo_ == Modo::Consulta) return true;
    // an object of its own: the record being edited keeps its customer and fields
    clsClientes otro;
    bd::RS rs = otro.getClientes("Cli_Cod <> " + bd::Numero(codigo) + " AND Cli_Estado=1"
                                     + " AND Cli_Licencia LIKE " + bd::Contiene(nombre),
                                 "");
    if (!rs) return true;
    ui::MsgBox("Esa licencia está en uso", ui::vbInformation);
    return false;
}

// Luhn check over the digits of the text; other characters are skipped. From the left, digits are
// multiplied by 2 and 1 in turn, a product above 9 loses 9, and the sum must be a multiple of 10.
// "4242" gives 8 + 2 + 8 + 2 = 20 and passes; "59" gives 10 - 9 = 1, plus 9, which is 10 and
// passes too.
bool frmDCliente::EsTarjetaValida(const QString& numero)
{
    if (numero.trimmed().isEmpty()) return false;
    QString digitos;
    for (QChar c : numero)
        if (c >= '0' && c <= '9') digitos += c;
    // A number of zeros adds up to 0, which the final test would accept, so it is refused
    // beforehand.
    bool todoCeros = true;
    for (QChar c : digitos)
        if (c != '0') todoCeros = false;
    if (digitos.isEmpty() || todoCeros) return false;
    // The last digit has to have weight 1, so an even number of digits starts with 2 and an odd
    // number with 1.
    int peso = digitos.size() % 2 == 0 ? 2 : 1;
    int suma = 0;
    for (QChar c : digitos) {
        int p = c.digitValue() * peso;
        if (p > 9) p -= 9;
        suma += p;
        peso = peso == 2 ? 1 : 2;
    }
    return suma % 10 == 0;
}

// Also sets the card from the first digit: 4 chooses code 1 and 5 chooses code 2. A number with
// another first digit is refused even when its check digit is right. An empty box passes;
// ValidoDatos asks for the number when the payment condition is 2.
bool frmDCliente::txtNroTarjeta_Validate()
{
    const QString t = txtNroTarjeta->text().trimmed();
    if (t.isEmpty()) return true;
    if (EsTarjetaValida(t)) {
        if (t.startsWith('4')) { ponerCombo(cboTarjeta, 1); return true; }
        if (t.startsWith('5')) { ponerCombo(cboTarjeta, 2); return true; }
    }
    ui::MsgBox("Número de tarjeta inválido", ui::vbExclamation);
    return false;
}

// Estado 4 does not go with an installation date. If one is present the user is asked, with No as
// the default button; No keeps the date and the focus on the combo, Yes resets the date to
// FechaNulaD.
bool frmDCliente::cboEstado_Validate()
{
    if (valorCombo(cboEstado) != 4 || !(fecInstalacion->fecha() > FechaNulaD)) return true;
    const int r = ui::MsgBox("Se va a perder la fecha de instalacion. Es correcto?",
                             ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2, "FECHA DE INSTALACION");
    if (r != ui::vbYes) return false;
    fecInstalacion->setFecha(FechaNulaD);
    return true;
}

// Keeps the migration date in step with the version: version 2 gets today's date when none is
// there, and another version loses its date. A half-typed date is invalid and not equal to
// FechaNulaD, so under version 2 it stays for the date check to refuse.
bool frmDCliente::cboVersion_Validate()
{
    if (valorCombo(cboVersion) == 2) {
        if (fecMigracion->fecha() == FechaNulaD) fecMigracion->setFecha(reloj::hoy());
    } else {
        fecMigracion->setFecha(FechaNulaD);
    }
    return true;
}

// Condition 1 goes without a card, so leaving it with a card chosen sets the card to 0.
// cboTarjeta_Validate keeps the same pairing from the other side, which means the field left last
// decides.
bool frmDCliente::cboCondiPago_Validate()
{
    if (valorCombo(cboCondiPago) == 1 && valorCombo(cboTarjeta) > 0) ponerCombo(cboTarjeta, 0);
    return true;
}

// Card 0 with condition 2 turns the condition into 1, and a card with condition 1 turns it into 2.
// Other conditions are left alone here; ValidoDatos moves them to 2 if a card is chosen.
bool frmDCliente::cboTarjeta_Validate()
{
    const int tarjeta = valorCombo(cboTarjeta);
    const int condicion = valorCombo(cboCondiPago);
    if (tarjeta == 0 && condicion == 2) {
        ponerCombo(cboCondiPago, 1);
        ui::MsgBox("Se cambia Condición de Pago a CONTADO", ui::vbInformation);
    } else if (tarjeta != 0 && condicion == 1) {
        ponerCombo(cboCondiPago, 2);
        ui::MsgBox("Se cambia Condición de Pago a TARJETA DE CREDITO", ui::vbInformation);
    }
    return true;
}

bool frmDCliente::fecha_Validate(CajaFecha* caja)
{
    if (caja->valida()) return true;
    ui::MsgBox("Fecha inválida", ui::vbExclamation);
    return false;
}

bool frmDCliente::fecInstalacion_Validate()
{
    if (fecInstalacion->vacia()) {
        fecInstalacion->setFecha(FechaNulaD);
        return true;
    }
    return fecha_Validate(fecInstalacion);
}

// ---------------------------------------------------------------------------------------------
// Buttons

void frmDCliente::cmdCancelar_Click()
{
    Tag.clear();
    Unload();
}

void frmDCliente::cmdVolver_Click()
{
    Tag.clear();
    Unload();
}

// The products window gets its customer through ClienteActual. It is modal, so the global is set
// back to 0 after it closes and does not reach a window opened later.
void frmDCliente::cmdProducto_Click()
{
    ClienteActual = txtCodigo->text().trimmed().toInt();
    ui::Mostrar("frmProdCli", ui::Modo::Modal, this);
    ClienteActual = 0;
}

void frmDCliente::cmdOk_Click()
{
    if (modo_ == Modo::Consulta) return;
    // the field being left is checked first; one that refused and has not changed holds
    if (QWidget* f = focusWidget(); f && verificados_.contains(f)) {
        // The user has already been told about this field and it has not changed, so Ok stops
        // without a second message.
        if (rechazado_ == f) return;
        if (!salirCampo(f)) return;
    }
    if (!ValidoDatos()) return;
    Grabar();
}

// Returns false in every case, so that a check in ValidoDatos can report and leave in one
// statement. A null foco leaves the focus where it is.
bool frmDCliente::rechazar(const QString& mensaje, QWidget* foco)
{
    ui::MsgBox(mensaje, ui::vbExclamation);
    if (foco) foco->setFocus();
    return false;
}

// Checks the form and stops at the first refusal, with the focus on the field concerned. On the
// way it fills in or normalises some boxes, and what it has put there stays if a later check
// refuses. The order matters: the dates are tested first because the rules below compare them, and
// the card sets the condition before the condition is checked.
bool frmDCliente::ValidoDatos()
{
    auto vacio = [](const QString& t) { return t.trimmed().isEmpty(); };

    if (!chkMailDeuda->isChecked()) ui::MsgBox("No se enviarán mails automáticos de Deuda", ui::vbInformation);

    // a date box holds a date or nothing (which reads as 1900-01-01)
    for (CajaFecha* c : {fecInstalacion, fecUltInst, fecMigracion})
        if (!c->valida()) return rechazar("Fecha inválida", c);

    const int estado = valorCombo(cboEstado);
    const QDate instalacion = fecInstalacion->fecha();
    // An empty installation date reads as 1900-01-01 and so falls under this limit too.
    if (estado == 1 && instalacion < QDate(1980, 1, 1))
        return rechazar("Falta la fecha de INSTALACION: un cliente activo debe tener una fecha de instalación desde el 01/01/1980",
                        fecInstalacion);
    if (vacio(txtCodigo->text())) return rechazar("El CODIGO no puede estar en blanco", txtCodigo);
    {
        bool ok = false;
        const qlonglong n = txtCodigo->text().trimmed().toLongLong(&ok);
        if (!ok || n < 1 || n > CodigoMaximo) return rechazar("El CODIGO debe ser un número entre 1 y 32767", txtCodigo);
    }
    if (vacio(txtNombre->text())) return rechazar("El NOMBRE no puede estar en blanco", txtNombre);
    if (vacio(txtDomicilio->text())) return rechazar("El DOMICILIO no puede estar en blanco", txtDomicilio);
    if (vacio(txtLocalidad->text())) return rechazar("La LOCALIDAD no puede estar en blanco", txtLocalidad);
    // Version 2 needs a migration date when the installation is dated before 2005. Installed on
    // 15/03/2001 with no migration date (1900-01-01), the save is refused; installed on
    // 10/02/2006, or with no installation date, it goes on.
    if (valorCombo(cboVersion) == 2 && instalacion > FechaNulaD && instalacion < QDate(2005, 1, 1)
        && fecMigracion->fecha() <= QDate(2003, 10, 6))
        return rechazar("Falta ingresar la fecha de MIGRACION", fecMigracion);
    const int iva = valorCombo(cboIVA);
    // IVA 3 needs no CUIT, 10 needs some text but no valid number, and the other codes need one
    // that ValidarCUIT accepts.
    if (iva != 3 && vacio(txtCUIT->text())) return rechazar("El CUIT no puede estar en blanco.", txtCUIT);
    if (iva != 3 && iva != 10) {
        // ValidarCUIT gets a copy, so whatever it does to its argument does not reach the box.
        QString copia = txtCUIT->text();
        const int r = ValidarCUIT(copia);
        if (r == 1) return rechazar("CUIT inválido", txtCUIT);
        if (r == 2) return rechazar("Verifique la cantidad de dígitos", txtCUIT);
    }
    if (!vacio(txtEmail->text()) && !txtEmail->text().contains('@'))
        return rechazar("El CORREO ELECTRONICO no es una dirección válida", txtEmail);

    // what the window puts in a box the user did not change is its own filling, not his change
    auto rellenar = [&](QWidget* w, const std::function<void()>& poner) {
        // poner changes the box, so its value has to be read before. A box the user had already
        // changed is not recorded, since it is saved as his change anyway. If an untouched
        // txtFacNombre is blank and txtNombre holds "Sur", the box becomes "Sur" and rellenos_
        // keeps "Sur" for it.
        const QString antes = valorCaja(w);
        const bool tocada = agregando_ || !mostrado_.contains(w) || antes != mostrado_.value(w);
        poner();
        if (!tocada && valorCaja(w) != antes) rellenos_.insert(w, valorCaja(w));
    };
    auto copiar = [&](QLineEdit* destino, const QLineEdit* origen) {
        if (vacio(destino->text())) rellenar(destino, [&] { destino->setText(origen->text()); });
    };
    copiar(txtFacNombre, txtNombre);
    copiar(txtFacDomicilio, txtDomicilio);
    copiar(txtFacLocalidad, txtLocalidad);
    // Done before the two checks that follow, so that they see condition 2 and ask for the card
    // number.
    if (valorCombo(cboTarjeta) > 0 && valorCombo(cboCondiPago) != 2) {
        ui::MsgBox("Se cambia Condición de Pago a TARJETA DE CREDITO", ui::vbInformation);
        rellenar(cboCondiPago, [&] { ponerCombo(cboCondiPago, 2); });
    }

    if (valorCombo(cboCondiPago) == 2 && valorCombo(cboTarjeta) == 0)
        return rechazar("Debe seleccionar una TARJETA DE CREDITO", cboTarjeta);
    if (valorCombo(cboCondiPago) == 2 && vacio(txtNroTarjeta->text()))
        return rechazar("Debe indicar un NUMERO DE TARJETA DE CREDITO", txtNroTarjeta);

    // Goes through rellenar so that turning "ab12" into "AB12" in an untouched box is not taken
    // for a change by the user.
    for (QLineEdit* e : {txtCPA, txtFacCPA})
        rellenar(e, [e] { e->setText(e->text().toUpper()); });

    if (!vacio(txtEmailFac->text()) && !txtEmailFac->text().contains('@'))
        return rechazar("El CORREO ELECTRONICO no es una dirección válida", txtEmailFac);
    if (estado == 1 && tipoAbo_ == 0) return rechazar("Falta informar el tipo de Abono", optTAbo[0]);

    for (QLineEdit* e : {txtEmail, txtEmailFac})
        rellenar(e, [e] { e->setText(e->text().replace(',', ';')); });

    if (vacio(txtLicencia->text())) return rechazar("La licencia no puede estar en blanco", txtLicencia);
    if (vacio(txtPT->text())) return rechazar("Puestos de Trabajo incorrecto", txtPT);
    {
        bool ok = false;
        // The validator already limits the box to eight digits, so what is left to test is the
        // upper limit; 0 is accepted.
        const qlonglong n = txtPT->text().trimmed().toLongLong(&ok);
        if (!ok || n > CodigoMaximo) return rechazar("Puestos de Trabajo incorrecto: como máximo 32767", txtPT);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Save

void frmDCliente::Grabar()
{
    // Called after ValidoDatos, which has checked that the code is a number from 1 to 32767, so
    // toInt cannot fail here.
    const int cod = txtCodigo->text().trimmed().toInt();
    const QString digitos = novedades::DigitosCUIT(txtCUIT->text());
    const int iva = valorCombo(cboIVA);
    // Compares with what CargoRegistro read. A new customer gets its web entry after any
    // successful add and does not need this.
    const bool cambioWeb = !agregando_
        && (txtNombre->text() != webNombre_ || txtFacNombre->text() != webFacNombre_ || txtEmail->text() != webEmail_
            || digitos != webCUIT_ || iva != webIva_);

    clsClientes& c = clientes();
    // the code in the box: in an edit, the customer opened (the box is locked)
    c.Cod = cod;
    if (agregando_) {
        c.CantPuestos = 0;
        c.Saldo = Moneda();
    }
    // an edit writes over the record as it was shown only the fields the user changed, so that
    // what another workstation stored in the others meanwhile (a new card number, the label
    // mark) is kept
    auto cambio = [&](const QObject* w) { return agregando_ || !mostrado_.contains(w) || valorCaja(w) != mostrado_.value(w); };
    // Each helper assigns through cambio: in an add everything is written, in an edit a box equal
    // to its snapshot leaves the field as it was loaded. If only the fax was changed, Tel and
    // Email keep the values read from the record.
    auto texto = [&](QLineEdit* e, QString& campo) { if (cambio(e)) campo = e->text(); };
    auto lineas = [&](QPlainTextEdit* e, QString& campo) { if (cambio(e)) campo = e->toPlainText(); };
    auto codigo = [&](ui::ComboLista* cb, int& campo) { if (cambio(cb)) campo = valorCombo(cb); };
    auto marca = [&](QCheckBox* b, bool& campo) { if (cambio(b)) campo = b->isChecked(); };
    auto fecha = [&](CajaFecha* f, QDateTime& campo) { if (cambio(f)) campo = QDateTime(f->fecha(), QTime(0, 0)); };
    codigo(cboEstado, c.Estado);
    texto(txtNombre, c.Nombre);
    texto(txtDomicilio, c.Domicilio);
    texto(txtCPA, c.CPA);
    texto(txtLocalidad, c.Localidad);
    codigo(cboProv, c.Prov);
    texto(txtTelefono, c.Tel);
    texto(txtFax, c.Fax);
    texto(txtCelular, c.Celular);
    texto(txtEmail, c.Email);
    texto(txtLicencia, c.Licencia);
    codigo(cboImputacion, c.Imputacion);
    codigo(cboCondiPago, c.CondiPago);
    texto(txtFacNombre, c.FacNombre);
    texto(txtCUIT, c.CUIT);
    codigo(cboIVA, c.TipoIva);
    texto(txtFacDomicilio, c.FacDomicilio);
    texto(txtFacCPA, c.FacCPA);
    texto(txtFacLocalidad, c.FacLocalidad);
    codigo(cboFacProv, c.FacProv);
    codigo(cboDespacho, c.Despacho);
    marca(chkEtiqueta, c.Etiqueta);
    codigo(cboTarjeta, c.Tarjeta);
    texto(txtNroTarjeta, c.NroTarjeta);
    fecha(fecInstalacion, c.FInstalacion);
    fecha(fecUltInst, c.FUltInst);
    fecha(fecMigracion, c.Migracion);
    lineas(txtEquipo, c.Equipo);
    codigo(cboVendedor, c.Vendedor);
    codigo(cboZona, c.Zona);
    lineas(txtInterfaces, c.Interfaces);
    codigo(cboVersion, c.Version);
    lineas(txtObservaciones, c.Observaciones);
    marca(chkNegro, c.Negro);
    // The options have no entry in mostrado_, so the type is compared with its own snapshot.
    if (agregando_ || tipoAbo_ != tipoAboMostrado_) c.TipoAbo = tipoAbo_;
    codigo(cboEmpresa, c.Empresa);
    codigo(cboVCli, c.EstVisita);
    marca(chkMailDeuda, c.MailDeuda);
    if (cambio(txtHorario)) c.HorarioAtencion = txtHorario->text().trimmed();
    if (cambio(txtEmailFac)) c.EmailFac = txtEmailFac->text().trimmed();
    marca(chkNube, c.Nube);
    if (cambio(txtPT)) c.PT = txtPT->text().trimmed().toInt();
    const QString estadoNuevo = cboEstado->Text();
    const QString condiPagoNueva = cboCondiPago->Text();

    // Built from the object's fields and not from the boxes alone, and passed on only after the
    // database has accepted the customer.
    novedades::ClienteWeb web;
    web.Cod = cod;
    web.Nombre = c.Nombre;
    web.FacNombre = c.FacNombre;
    web.Email = novedades::EmailWeb(c.Email, c.EmailFac);
    web.CUIT = digitos;
    web.TipoIva = iva;
    // Starts true so that a save with no web entry to write gives no warning at the end.
    bool novedadEscrita = true;

    if (agregando_) {
        c.UserAlta = usuario_;
        c.Saldo = Moneda();
    } else {
        c.UserModi = usuario_;
    }
    // the lists show a customer only when each of these codes has its row: one stored without
    // would be missing from every list and could not be opened again (a row deleted meanwhile
    // is named by the save itself)
    const marco::YaDicho verificado;
    bool sinVerificar = false;
    // Returns a text naming the codes without a row; empty means the save may go on. sinVerificar
    // separates a missing row from a check that could not be made: the message is dropped only
    // when the check failed and verificado() says the user has already been told. In either case
    // the customer is not saved.
    const QString falta = c.CodigosSinFila(&sinVerificar, false);
    if (!falta.isEmpty()) {
        // a check that could not reach the database was told so already, once
        if (!(sinVerificar && verificado())) ui::MsgBox("No se puede grabar el cliente: " + falta + ".", ui::vbExclamation);
        return;
    }

    if (!agregando_) {
        // what the window filled in itself is written only where the record still holds what
        // it showed; a value another workstation stored there meanwhile stays
        const std::pair<const QWidget*, const char*> rellenables[] = {
            {txtFacNombre, "Cli_FacNombre"}, {txtFacDomicilio, "Cli_FacDomicilio"}, {txtFacLocalidad, "Cli_FacLocalidad"},
            {txtCPA, "Cli_CPA"}, {txtFacCPA, "Cli_FacCPA"}, {txtEmail, "Cli_Email"}, {txtEmailFac, "Cli_EmailFac"},
            {cboCondiPago, "Cli_CondiPago"}};
        // A filling counts as such while the box still holds it. If the window put "Sur" in
        // txtFacNombre and the user then typed "Norte", the values differ, the column is not
        // marked and "Norte" is saved as an ordinary change.
        for (const auto& [w, columna] : rellenables)
            if (rellenos_.contains(w) && valorCaja(w) == rellenos_.value(w)) c.marcarRelleno(columna);
    }
    // Taken right before the save, after the code check above, so that a different count
    // afterwards means the save itself showed a refusal. Then the combos are read again and no
    // second message is given.
    const int negadas = marco::negativasMostradas();
    if (agregando_) {
        const marco::YaDicho dicho;
        // The failures are told apart in order: a refusal already shown, a repeated code, an error
        // already reported, and last the general message. In each case the method returns with the
        // window open and still adding, so Ok can be pressed again.
        if (!c.addCliente()) {
            // the window stays open with what was typed, so the user can retry or change the code
            if (marco::negativasMostradas() != negadas) {
                RecargoCombos();
            } else if (c.CodigoRepetido()) {
                // another workstation took the code meanwhile
                ui::MsgBox("Ese CODIGO ya existe", ui::vbExclamation);
                txtCodigo->setFocus();
            } else if (!dicho()) {
                // (another workstation writing, the database out of reach or newer than this
                // program were told already, once)
                ui::MsgBox("Hubo un error en alta de Cliente", ui::vbInformation);
            }
            return;
        } else {
            // the web learns of a customer only once it exists here
            novedadEscrita = novedades::AgregarNovedad(novedades::SentenciaAlta(web));
            // An empty statement means there is no CUIT to make a key from. Otherwise it is
            // written even when the first entry failed, because AgregarNovedad stands on the left
            // of &&; one failure of the two is enough for the warning below.
            const QString clave = novedades::SentenciaClave(web);
            if (clave.isEmpty()) {
                // an office without a web page for its customers has no password to leave pending
                if (!ConfiguracionSMTP::PaginaWebClientes().trimmed().isEmpty())
                    ui::MsgBox("El cliente no tiene CUIT: su clave de la página web queda pendiente.", ui::vbInformation);
            }
            else
                novedadEscrita = novedades::AgregarNovedad(clave) && novedadEscrita;
        }
    } else {
        const marco::YaDicho dicho;
        if (!c.updateClientes()) {
            // a row deleted or a catalog row gone meanwhile was told by the save itself
            if (marco::negativasMostradas() != negadas) RecargoCombos();
            else if (!dicho()) ui::MsgBox("Hubo un error actualizando el Cliente", ui::vbInformation);
            return;
        } else {
            // a filling that gave way: the web learns what is stored
            web.FacNombre = c.FacNombre;
            web.Email = novedades::EmailWeb(c.Email, c.EmailFac);
            if (cambioWeb) novedadEscrita = novedades::AgregarNovedad(novedades::SentenciaCambio(web));
            // Leaves a follow-up note of a changed description, dated today. The customer is
            // already saved at this point, so a note that fails is reported and undoes nothing;
            // equal texts write no note.
            auto nota = [&](const QString& previo, const QString& nuevo, const QString& error) {
                if (nuevo == previo) return;
                clsDetalle d;
                d.Fecha = QDateTime(reloj::hoy(), QTime(0, 0));
                d.Cliente = cod;
                d.Detalle = notas::CambioDe(previo, nuevo);
                d.UserAlta = usuario_;
                if (!d.addDetalle()) ui::MsgBox(error, ui::vbCritical);
            };
            nota(estadoPrevio_, estadoNuevo, "Error actualizando DETALLE 1");
            // the condition the window set itself and another workstation's value kept: no change to note
            if (c.CondiPago == valorCombo(cboCondiPago)) nota(condiPagoPrevia_, condiPagoNueva, "Error actualizando DETALLE 2");
        }
    }
    // A warning only: the customer is stored, and the window closes just the same.
    if (!novedadEscrita)
        ui::MsgBox("No se pudo escribir el archivo de novedades de la página web:\n" + novedades::ArchivoNovedades(),
                   ui::vbExclamation);
    Tag.clear();
    Unload();
}
