/*
 * Asks for one card debit typed by hand, a customer code and an amount, in two modal windows, and
 * hands it back to the caller without storing it. Pedir shares an empty optional with the window
 * it opens; the accepting button fills it once the checks pass, then unloads, so leaving by
 * Cancelar returns no value. Both windows send their text through the same checks and take name
 * and card from labels filled by the customer look-up. They differ in one rule: frmAgreVenT
 * insists that the code finds a customer, frmIngManual checks only the form of the code.
 */
#include "cards/frmIngManual.h"
#include "cards/VentanaTarjetas.h"
#include "customers/clsClientes.h"
#include "platform/ui/dialogos.h"
#include "purchases/frmCajaChica.h"
#include "shell/Todo.h"
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

QEL_VENTANA(frmIngManual);
QEL_VENTANA(frmAgreVenT);

namespace ingmanual_ {

// Returns the text to show the user, empty when the code is good. *codigo is written only in that
// case, so after a refusal the caller's value is still its old one. The accepted range is 1 to
// 9999.
QString ControlarCodigo(const QString& texto, int* codigo)
{
    const std::optional<int> c = EnteroDeTexto(texto);
    if (!c || *c <= 0) return "El código de cliente no es válido";
    // the files carry a hand debit as 9 and the code in four digits
    if (*c > 9999)
        return "El cliente " + QString::number(*c) + " tiene un código de más de cuatro dígitos: no puede agregarse un débito a mano";
    *codigo = *c;
    return {};
}

QString ControlarImporte(const QString& texto, const QString& faltaImporte, Moneda* importe)
{
    // as typed, or as the amount format shows it ("$1.234,50", "($1,00)")
    bool ok = false;
    const Moneda m = frmCajaChica::LeerImporte(texto, &ok);
    // something typed that is no amount is told as such, not as a missing one
    if (!ok) return "El IMPORTE no es un importe válido";
    if (m.esCero()) return faltaImporte;
    if (m < Moneda()) return "El importe no puede ser negativo: los archivos de presentación no llevan signo";
    // the file carries cents and the processor answers in cents: a debit stored with more
    // would never equal what was charged
    if (m.redondeoCentavos() != m) return "El importe no puede tener más de dos decimales";
    *importe = m;
    return {};
}

// The parent owns the box, so the windows keep a plain pointer and never delete it.
QLineEdit* Caja(QWidget* padre, const char* nombre)
{
    auto* e = new QLineEdit(padre);
    e->setObjectName(nombre);
    ui::SeleccionarAlEntrar(e);
    return e;
}

// The customer's name and card, or false when the code names none (a failed look-up too).
bool Buscar(clsClientes& c, int codigo, QString* nombre, QString* tarjeta)
{
    // Name and card are read from the object's properties, not from the recordset, so they may be
    // used only after exactly one row came back. On false both outputs are left untouched.
    bd::RS rs = c.getClientes("Cli_Cod = " + QString::number(codigo), "");
    if (!rs || rs->RecordCount() != 1) return false;
    *nombre = c.Nombre;
    *tarjeta = c.NroTarjeta.trimmed();
    return true;
}

// The amount box of the hand debit: the plain number while it has the focus, the amount
// format "$#,##0.00;($#,##0.00)" when it loses it.
class FormatoAlSalir : public QObject {
public:
    // The box is also the parent of this filter, so Qt deletes the filter along with it and caja_
    // does not outlive its target.
    explicit FormatoAlSalir(QLineEdit* caja) : QObject(caja), caja_(caja) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != caja_) return false;
        bool ok = false;
        // an amount with more than two decimals stays as typed, for "Aceptar" to refuse it
        // rather than the format rounding it unseen
        if (e->type() == QEvent::FocusIn) {
            const Moneda m = frmCajaChica::LeerImporte(caja_->text(), &ok);
            if (ok && m.redondeoCentavos() == m) caja_->setText(m.formato(2, false));
            // Selects the content whether or not it was rewritten above, so that typing replaces
            // it.
            caja_->selectAll();
        } else if (e->type() == QEvent::FocusOut) {
            const Moneda m = frmCajaChica::LeerImporte(caja_->text(), &ok);
            if (ok && m.redondeoCentavos() == m) caja_->setText(frmCajaChica::FormatoImporte(m));
        }
        // False lets the box go on to handle its own focus event; true would swallow it, and the
        // box would not learn that it gained or lost the focus.
        return false;
    }
private:
    QLineEdit* caja_;
};

} // namespace ingmanual_


// ---- frmIngManual ----

frmIngManual::frmIngManual()
{
    setObjectName("frmIngManual");
    setCaption("Ingreso Manual");
    setSinMaximizar(true);
    auto* raiz = new QVBoxLayout(this);
    fraManual = new QGroupBox(this);
    fraManual->setObjectName("fraManual");
    auto* g = new QGridLayout(fraManual);
    txtCod = ingmanual_::Caja(fraManual, "txtCod");
    TeclasSoloEnteros(txtCod);
    lblNombre = tarjetas::Dato(fraManual, "lblNombre", 220);
    lblTarjeta = tarjetas::Dato(fraManual, "lblTarjeta", 220);
    mskImporte = ingmanual_::Caja(fraManual, "mskImporte");
    TeclasSoloDecimales(mskImporte);
    // Only this window reformats the amount on leaving the box; in frmAgreVenT it stays as typed.
    // ControlarImporte reads either form.
    mskImporte->installEventFilter(new ingmanual_::FormatoAlSalir(mskImporte));
    g->addWidget(new QLabel("Cliente:", fraManual), 0, 0);
    g->addWidget(txtCod, 0, 1);
    g->addWidget(lblNombre, 1, 1);
    g->addWidget(lblTarjeta, 2, 1);
    g->addWidget(new QLabel("Importe:", fraManual), 3, 0);
    g->addWidget(mskImporte, 3, 1);
    raiz->addWidget(fraManual);
    auto* botones = new QHBoxLayout;
    cmdAceptar = new QPushButton("Aceptar", this);
    cmdAceptar->setObjectName("cmdAceptar");
    cmdCancelar = new QPushButton("Cancelar", this);
    cmdCancelar->setObjectName("cmdCancelar");
    botones->addStretch(1);
    botones->addWidget(cmdAceptar);
    botones->addWidget(cmdCancelar);
    raiz->addLayout(botones);
    // editingFinished comes with Enter as well as with the loss of focus, so the look-up can run
    // more than once for one code; it only refreshes the labels.
    QObject::connect(txtCod, &QLineEdit::editingFinished, this, [this] { txtCod_LostFocus(); });
    QObject::connect(cmdAceptar, &QPushButton::clicked, this, [this] { cmdAceptar_Click(); });
    QObject::connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
}

frmIngManual::~frmIngManual() = default;

void frmIngManual::Form_Load()
{
    lblNombre->clear();
    lblTarjeta->clear();
    txtCod->setFocus();
}

// Fills the labels and refuses nothing: a code that finds no customer just clears them. An empty
// box leaves them as they were, which cannot reach the answer because cmdAceptar_Click turns an
// empty code away first.
void frmIngManual::txtCod_LostFocus()
{
    if (txtCod->text().trimmed().isEmpty()) return;
    if (!clientes_) clientes_ = std::make_unique<clsClientes>();
    QString nombre, tarjeta;
    const std::optional<int> c = EnteroDeTexto(txtCod->text());
    if (!c || !ingmanual_::Buscar(*clientes_, *c, &nombre, &tarjeta)) {
        lblNombre->clear();
        lblTarjeta->clear();
        return;
    }
    lblNombre->setText(nombre);
    lblTarjeta->setText(tarjeta);
}

void frmIngManual::cmdAceptar_Click()
{
    // An empty amount becomes zero so that ControlarImporte answers with the missing amount
    // message instead of calling it invalid.
    if (mskImporte->text().trimmed().isEmpty()) mskImporte->setText("0");
    if (txtCod->text().trimmed().isEmpty()) {
        ui::MsgBox("Falta ingresar Cliente", ui::vbExclamation);
        txtCod->setFocus();
        return;
    }
    DebitoManual d;
    QString error = ingmanual_::ControlarCodigo(txtCod->text(), &d.Cliente);
    if (!error.isEmpty()) {
        ui::MsgBox(error, ui::vbExclamation);
        txtCod->setFocus();
        return;
    }
    error = ingmanual_::ControlarImporte(mskImporte->text(), "Falta ingresar importe", &d.Importe);
    if (!error.isEmpty()) {
        ui::MsgBox(error, ui::vbExclamation);
        mskImporte->setFocus();
        return;
    }
    // the labels as the code stands now, also when it was changed without leaving the box
    txtCod_LostFocus();
    d.Nombre = lblNombre->text();
    d.Tarjeta = lblTarjeta->text();
    // The debit is handed over whole, after every check, and before Unload, because Pedir reads it
    // as soon as the modal window ends.
    if (respuesta_) *respuesta_ = d;
    Unload();
}

void frmIngManual::cmdCancelar_Click() { Unload(); }

// Relies on the modal call not returning until the window is closed. The result lives in a shared
// pointer held here too, so it can be read afterwards without touching f.
std::optional<DebitoManual> frmIngManual::Pedir(ui::Formulario* abridor)
{
    auto r = std::make_shared<std::optional<DebitoManual>>();
    auto* f = new frmIngManual;
    f->respuesta_ = r;
    ui::MostrarVentana(f, ui::Modo::Modal, abridor);
    return *r;
}

// ---- frmAgreVenT ----

frmAgreVenT::frmAgreVenT()
{
    setObjectName("frmAgreVenT");
    setCaption("Presentacion Tarjetas - Agregar");
    setSinMaximizar(true);
    auto* raiz = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    txtNroCli = ingmanual_::Caja(this, "txtNroCli");
    TeclasSoloEnteros(txtNroCli);
    lblNombre = tarjetas::Dato(this, "lblNombre", 220);
    lblTarjeta = tarjetas::Dato(this, "lblTarjeta", 220);
    mskImporte = ingmanual_::Caja(this, "mskImporte");
    TeclasSoloDecimales(mskImporte);
    g->addWidget(new QLabel("Cliente:", this), 0, 0);
    g->addWidget(txtNroCli, 0, 1);
    g->addWidget(lblNombre, 1, 1);
    g->addWidget(lblTarjeta, 2, 1);
    g->addWidget(new QLabel("Importe:", this), 3, 0);
    g->addWidget(mskImporte, 3, 1);
    raiz->addLayout(g);
    auto* botones = new QHBoxLayout;
    cmdAgregar = new QPushButton("Agregar", this);
    cmdAgregar->setObjectName("cmdAgregar");
    cmdCancelar = new QPushButton("Cancelar", this);
    cmdCancelar->setObjectName("cmdCancelar");
    botones->addStretch(1);
    botones->addWidget(cmdAgregar);
    botones->addWidget(cmdCancelar);
    raiz->addLayout(botones);
    // the code must name a customer before the focus may leave it (Cancelar excepted)
    ui::AlSalir(txtNroCli, [this] { return cmdCancelar->underMouse() || !isVisible() || txtNroCli_Validate(); });
    QObject::connect(cmdAgregar, &QPushButton::clicked, this, [this] { cmdAgregar_Click(); });
    QObject::connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
}

frmAgreVenT::~frmAgreVenT() = default;

void frmAgreVenT::Form_Load()
{
    lblNombre->clear();
    lblTarjeta->clear();
    txtNroCli->clear();
    mskImporte->clear();
    txtNroCli->setFocus();
}

// On false the labels keep what they showed before, perhaps another customer, so they may be read
// only after true.
bool frmAgreVenT::txtNroCli_Validate()
{
    const std::optional<int> c = EnteroDeTexto(txtNroCli->text());
    if (!c) return false;
    if (!clientes_) clientes_ = std::make_unique<clsClientes>();
    QString nombre, tarjeta;
    if (!ingmanual_::Buscar(*clientes_, *c, &nombre, &tarjeta)) return false;
    lblNombre->setText(nombre);
    lblTarjeta->setText(tarjeta);
    return true;
}

void frmAgreVenT::cmdAgregar_Click()
{
    if (txtNroCli->text().trimmed().isEmpty()) return;
    // Looks the code up again, so the labels copied into the debit below belong to the code now in
    // the box.
    if (!txtNroCli_Validate()) {
        ui::MsgBox("No existe ese cliente", ui::vbExclamation);
        txtNroCli->setFocus();
        return;
    }
    if (mskImporte->text().trimmed().isEmpty()) mskImporte->setText("0");
    DebitoManual d;
    // Finding the customer is not enough: an existing customer 12345 passes the look-up above and
    // is refused here for having more than four digits. The amount is checked only once the code
    // is good, so one message is shown at a time.
    QString error = ingmanual_::ControlarCodigo(txtNroCli->text(), &d.Cliente);
    if (error.isEmpty()) error = ingmanual_::ControlarImporte(mskImporte->text(), "Falta el importe", &d.Importe);
    if (!error.isEmpty()) {
        ui::MsgBox(error, ui::vbExclamation);
        return;
    }
    // Any answer but yes keeps the window open with what was typed, and nothing is handed over.
    if (ui::MsgBox("Es correcto?", ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton1) != ui::vbYes) return;
    d.Nombre = lblNombre->text();
    d.Tarjeta = lblTarjeta->text();
    if (respuesta_) *respuesta_ = d;
    Unload();
}

void frmAgreVenT::cmdCancelar_Click() { Unload(); }

// Each call makes its own window and its own empty result, so nothing from an earlier debit
// carries over.
std::optional<DebitoManual> frmAgreVenT::Pedir(ui::Formulario* abridor)
{
    auto r = std::make_shared<std::optional<DebitoManual>>();
    auto* f = new frmAgreVenT;
    f->respuesta_ = r;
    ui::MostrarVentana(f, ui::Modo::Modal, abridor);
    return *r;
}
