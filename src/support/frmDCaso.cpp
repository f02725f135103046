/*
 * Builds, loads and saves the window for one support case, which works in one of several modes
 * read from the Tag. Form_Load copies the number handed over and reads the case types; the first
 * Form_Activate then sets the controls for the mode and fills them from a customer or from a
 * stored case. The lazily made case and customer objects keep the last record read, and
 * cmdOk_Click writes back through that same case object, so fields it does not assign keep their
 * loaded values. The linked customer number ties the customer search to the save.
 */
#include "support/frmDCaso.h"
#include "catalogs/CatalogosFaltantes.h"
#include "catalogs/clsTipoCaso.h"
#include "customers/clsClientes.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include "support/Soporte.h"
#include "support/clsCasos.h"
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

QEL_VENTANA(frmDCaso);

frmDCaso::frmDCaso()
{
    setCaption("Caso");
    construir();
}

// Defaulted here and not in the header, where the classes held by unique_ptr are only declared:
// deleting them needs their full definitions.
frmDCaso::~frmDCaso() = default;

void frmDCaso::construir()
{
    auto* raiz = new QHBoxLayout(this);
    auto* izq = new QFormLayout;
    // Makes one text box and its row. The boxes start read-only; Form_Activate opens them for the
    // modes that can write.
    auto caja = [&](QLineEdit*& c, const char* nombre, const char* texto) {
        c = new QLineEdit(this);
        c->setObjectName(nombre);
        c->setReadOnly(true);
        ui::LimitarCaracteres(c, clsCasos::LARGO_TEXTO);
        ui::SeleccionarAlEntrar(c);
        izq->addRow(QString::fromUtf8(texto), c);
    };
    caja(txtNombre, "txtNombre", "Nombre:");
    caja(txtOficina, "txtOficina", "Oficina:");
    caja(txtTelefono, "txtTelefono", "Teléfono:");
    caja(txtAsunto, "txtAsunto", "Asunto:");
    cboTipo = new ui::ComboLista(this);
    cboTipo->setObjectName("cboTipo");
    cboTipo->definirColumnas({"Cod", "Tipo"}, 1, 0);
    izq->addRow("Tipo:", cboTipo);
    txtDesc = new QPlainTextEdit(this);
    txtDesc->setObjectName("txtDesc");
    txtDesc->setReadOnly(true);
    // Tab goes on to the next control instead of entering a tab character in the description.
    txtDesc->setTabChangesFocus(true);
    soporte::LimitarTexto(txtDesc, clsCasos::LARGO_DESC);
    izq->addRow("Descripción:", txtDesc);
    // Hidden holder of the loaded case's number. Only cargarCaso fills it, so an empty box means
    // no stored case is loaded; cmdOk_Click and cmdBuscar_Click rely on that.
    txtId = new QLineEdit(this);
    txtId->setObjectName("txtId");
    txtId->setReadOnly(true);
    txtId->hide();
    raiz->addLayout(izq, 3);

    auto* der = new QVBoxLayout;
    auto* fraCliente = new QGroupBox("Cliente ", this);
    auto* cli = new QFormLayout(fraCliente);
    auto etiqueta = [&](QLabel*& l, const char* nombre, const char* texto) {
        l = new QLabel(fraCliente);
        l->setObjectName(nombre);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        cli->addRow(texto, l);
    };
    etiqueta(lblCodigo, "lblCodigo", "Código:");
    etiqueta(lblNombre, "lblNombre", "Nombre:");
    etiqueta(lblDomicilio, "lblDomicilio", "Domicilio:");
    etiqueta(lblCPA, "lblCPA", "CPA:");
    etiqueta(lblLocalidad, "lblLocalidad", "Localidad:");
    der->addWidget(fraCliente);
    cmdBuscar = ui::Boton(this, "cmdBuscar", "Buscar Cliente");
    der->addWidget(cmdBuscar);
    der->addStretch(1);
    auto* botones = new QHBoxLayout;
    // Each entry carries the address of a member pointer, so the loop both creates the button and
    // stores it in its member.
    for (auto [b, nombre, texto] : {std::tuple<QPushButton**, const char*, const char*>{&cmdOk, "cmdOk", "Ok"},
                                    {&cmdCancel, "cmdCancel", "Cancelar"}, {&cmdVolver, "cmdVolver", "Volver"}}) {
        *b = new QPushButton(texto, this);
        (*b)->setObjectName(nombre);
        botones->addWidget(*b);
    }
    der->addLayout(botones);
    raiz->addLayout(der, 2);

    QObject::connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscar_Click(); });
    QObject::connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    QObject::connect(cmdCancel, &QPushButton::clicked, this, [this] { Unload(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { Unload(); });
}

// Made on first use and kept: after cargarCaso this object holds the loaded case, which a later
// save in the same window builds on.
clsCasos& frmDCaso::casos()
{
    if (!casos_) casos_ = std::make_unique<clsCasos>();
    return *casos_;
}
clsClientes& frmDCaso::clientes()
{
    if (!clientes_) clientes_ = std::make_unique<clsClientes>();
    return *clientes_;
}

void frmDCaso::Form_Load()
{
    // a customer code or a case number, as the mode in the Tag says
    entregado_ = ClienteActual;
    marco()->resize(ui::Pixeles(9500, logicalDpiX()), ui::Pixeles(5500, logicalDpiY()));
    CentrarForm(this);
    for (QLabel* l : {lblCodigo, lblNombre, lblDomicilio, lblCPA, lblLocalidad}) l->clear();
    tipos_ = std::make_unique<clsTipoCaso>();
    cboTipo->RemoveAll();
    // When the types cannot be read the window still opens, but hayTipos_ stays false and
    // cmdOk_Click refuses to save.
    bd::RS rs = tipos_->getTipoCaso("", "");
    if (!rs) {
        ui::MsgBox(catalogos::TextoSinCatalogos("Error leyendo tipos de caso", {"TipoCaso"}));
        return;
    }
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        cboTipo->AddItem(rs->campo("TC_Id").texto() + SeparadorCampos + rs->campo("TC_Desc").texto().replace('\t', ' '));
    hayTipos_ = true;
    // The starting choice for a new case; cargarCaso replaces it with the stored type, so the list
    // must be filled before the case is loaded.
    cboTipo->setValue(QString::number(tipos_->primerTipo()));
}

void frmDCaso::Form_Activate()
{
    // set up once: coming back from the picker keeps the linked customer and the loaded case
    if (preparado_) return;
    // Set before the work below, since loading a case can open a message or the customer picker,
    // and the activation that follows must not start the setup again.
    preparado_ = true;
    modo_ = Tag;
    const bool ver = modo_ == "Ver";
    nuevo_ = modo_ == "Alta" || modo_ == "Alta Consul";
    if (nuevo_) setCaption("Caso [Ingreso]");
    else if (modo_ == "Editar") setCaption("Caso [Editar]");
    else setCaption("Caso [Visualizar]");
    for (QLineEdit* c : {txtNombre, txtOficina, txtTelefono, txtAsunto}) c->setReadOnly(ver);
    txtDesc->setReadOnly(ver);
    cboTipo->setEnabled(!ver);
    // Closed for "Alta Consul", whose customer is handed over by number, and for viewing.
    cmdBuscar->setEnabled(modo_ == "Alta" || modo_ == "Editar");
    cmdOk->setVisible(!ver);
    cmdCancel->setVisible(!ver);
    cmdVolver->setVisible(ver);
    (ver ? cmdVolver : cmdOk)->setDefault(true);
    vinculado_ = 0;
    if (modo_ == "Alta Consul") {
        // The code that was copied at load is used, not ClienteActual, which buscarCliente
        // changes. Unless exactly one customer matches, the boxes are filled from a blank object
        // and nothing is linked.
        bd::RS rs = clientes().getClientes("Cli_Cod = " + QString::number(entregado_), "");
        const bool uno = rs && rs->RecordCount() == 1;
        clsClientes vacio;
        const clsClientes& c = uno ? clientes() : vacio;
        lblCodigo->setText(QString::number(c.Cod));
        lblNombre->setText(c.Nombre);
        lblDomicilio->setText(c.Domicilio);
        lblCPA->setText(c.CPA);
        lblLocalidad->setText(c.Localidad);
        txtTelefono->setText(c.Tel);
        txtOficina->setText(c.Nombre);
        vinculado_ = uno ? c.Cod : 0;
    }
    else if (!nuevo_) {
        cargarCaso(entregado_);
    }
    if (!ver) txtNombre->setFocus();
}

bool frmDCaso::cargarCaso(int numero)
{
    // A number of zero or less runs no query and ends in the same "not found" message as a missing
    // case.
    bd::RS rs = numero > 0 ? casos().getCaso("Caso_Id = " + QString::number(numero), "") : nullptr;
    if (!rs || rs->RecordCount() != 1) {
        ui::MsgBox("No encuentro el caso", ui::vbExclamation);
        return false;
    }
    const clsCasos& c = casos();
    txtId->setText(QString::number(c.Id));
    txtNombre->setText(c.Nombre);
    txtOficina->setText(c.Oficina);
    txtAsunto->setText(c.Asunto);
    txtTelefono->setText(c.Telefono);
    txtDesc->setPlainText(c.Desc);
    cboTipo->setValue(QString::number(c.Tipo));
    // the case's own customer; the telephone recorded with the case stays as it is
    buscarCliente("Cli_Cod = " + QString::number(c.Cliente), false);
    return true;
}

void frmDCaso::mostrarCliente()
{
    const clsClientes& c = clientes();
    lblCodigo->setText(QString::number(c.Cod));
    lblNombre->setText(c.Nombre);
    lblDomicilio->setText(c.Domicilio);
    lblCPA->setText(c.CPA);
    lblLocalidad->setText(c.Localidad);
}

void frmDCaso::buscarCliente(const QString& condicion, bool telefono)
{
    // The link is dropped first, so each early return below leaves no customer linked; it is set
    // again only once a single customer is found.
    vinculado_ = 0;
    bd::RS rs = clientes().getClientes(condicion, "");
    if (!rs) return;
    if (rs->RecordCount() > 1) {
        // ClienteActual carries the picker's answer. Zeroed beforehand, it still reads 0 if
        // nothing was chosen; the exchange afterwards clears it again so the choice does not
        // linger in the global.
        ClienteActual = 0;
        ui::MostrarConTag("frmCliMulti", condicion, ui::Modo::Modal, this);
        const int elegido = std::exchange(ClienteActual, 0);
        if (elegido == 0) return;
        // Read again by code, because the first query matched several customers and the fields
        // shown must be those of the chosen one.
        rs = clientes().getClientes("Cli_Cod = " + QString::number(elegido), "");
    }
    if (!rs || rs->RecordCount() != 1) return;
    mostrarCliente();
    vinculado_ = clientes().Cod;
    if (telefono) txtTelefono->setText(clientes().Tel);
}

void frmDCaso::cmdBuscar_Click()
{
    // An edit ignores the typed texts and goes back to the customer stored with the case, this
    // time also taking that customer's telephone.
    if (modo_ == "Editar") {
        if (casos_ && !txtId->text().isEmpty()) buscarCliente("Cli_Cod = " + QString::number(casos().Cliente), true);
        else vinculado_ = 0;
        return;
    }
    const QString t = txtTelefono->text().trimmed(), n = txtNombre->text().trimmed();
    QString tel, nom;
    // The typed telephone may match any of three columns, the name below any of three others; a
    // blank box adds no condition.
    if (!t.isEmpty())
        tel = "Cli_Tel LIKE " + bd::Contiene(t) + " Or Cli_Fax LIKE " + bd::Contiene(t) + " Or Cli_Celular LIKE "
            + bd::Contiene(t);
    if (!n.isEmpty())
        nom = "Cli_Nombre LIKE " + bd::Contiene(n) + " Or Cli_Licencia LIKE " + bd::Contiene(n)
            + " Or Cli_FacNombre LIKE " + bd::Contiene(n);
    QString cond;
    // The parentheses keep each group of OR alternatives whole under the AND. With "555" and "Paz"
    // typed, a customer needs "555" in one of the telephone columns and also "Paz" in one of the
    // name columns.
    if (!tel.isEmpty() && !nom.isEmpty()) cond = "(" + tel + ") AND (" + nom + ")";
    else if (!tel.isEmpty()) cond = "(" + tel + ")";
    else if (!nom.isEmpty()) cond = "(" + nom + ")";
    buscarCliente(cond, true);
}

void frmDCaso::cmdOk_Click()
{
    // Checked in this order, stopping at the first blank one. Spaces alone count as blank, but the
    // trimming serves the test only: the text is stored as typed.
    const struct { QWidget* caja; QString texto; const char* mensaje; } pruebas[] = {
        {txtNombre, txtNombre->text(), "El NOMBRE no puede estar en blanco"},
        {txtAsunto, txtAsunto->text(), "El ASUNTO no puede estar en blanco"},
        {txtDesc, txtDesc->toPlainText(), "La DESCRIPCION no puede estar en blanco"},
    };
    for (const auto& p : pruebas)
        if (p.texto.trimmed().isEmpty()) {
            ui::MsgBox(p.mensaje, ui::vbExclamation);
            p.caja->setFocus();
            return;
        }
    if (!hayTipos_) {
        ui::MsgBox(catalogos::TextoSinCatalogos("Error leyendo tipos de caso", {"TipoCaso"}), ui::vbExclamation);
        return;
    }
    if (!nuevo_ && txtId->text().isEmpty()) {
        // the case to edit was not found: nothing to write
        Unload();
        return;
    }
    clsCasos& c = casos();
    c.Nombre = txtNombre->text();
    c.Oficina = txtOficina->text();
    c.Telefono = txtTelefono->text();
    // A blank telephone is filled from the linked customer, in an edit as well as in a new case.
    if (vinculado_ > 0 && c.Telefono.trimmed().isEmpty()) c.Telefono = clientes().Tel;
    c.Desc = txtDesc->toPlainText();
    c.Asunto = txtAsunto->text();
    // an edit cannot change the case's customer: it stays as stored even when that customer
    // is gone from the customer table
    if (nuevo_) c.Cliente = vinculado_;
    // the case's creator is stamped once, by its add: an edit never writes over it
    if (nuevo_) c.UserAlta = NombreUsuario;
    // An edit with no type selected keeps the type that was loaded; a new case in that state would
    // get 0.
    if (nuevo_ || !cboTipo->Value().isEmpty()) c.Tipo = cboTipo->Value().toInt();
    // a case not stored (its type or customer deleted meanwhile, the store said why) keeps the
    // window with what was typed, to choose another and save again
    if (nuevo_) {
        // The customer's note comes after the add because it refers to the stored case by its
        // number and date. If the note fails the case remains stored: the user is told and the
        // window closes.
        if (!c.addCaso()) return;
        if (vinculado_ > 0 && !NotaCaso(c.Cliente, c.Id, false, c.FechaAlta))
            ui::MsgBox("Error registrando el detalle del cliente", ui::vbExclamation);
    }
    else {
        c.Id = txtId->text().toInt();
        if (!c.updateCasoEditado()) return;
    }
    Unload();
}
