/*
 * Runs a form where a phone call is typed in, tied to a customer found by search, and stored as a
 * call record plus its first step. construir creates and wires the widgets, and reiniciar brings
 * them back to the blank state on load, on cancel and after a save. The save buttons go through
 * validar, setearLlamado and guardar in that order and differ in the state the call ends in. The
 * Id held by the shared clsLlamados object links the step and later state changes to the call.
 * While a list fills, llenando_ makes the button handlers return at once.
 */
#include "support/frmLlamadoIngreso.h"
#include "customers/clsCliProd.h"
#include "customers/clsClientes.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "platform/ui/temporizador.h"
#include "shell/Todo.h"
#include "shell/clsUsuario.h"
#include "shell/globales.h"
#include "support/Soporte.h"
#include "support/clsLlamados.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QEL_VENTANA(frmLlamadoIngreso);

namespace frmllamadoingreso_ {

// The object name is set to the member's own name, and the typed length is capped at largo
// characters.
QLineEdit* caja(QWidget* padre, const char* nombre, int largo)
{
    auto* c = new QLineEdit(padre);
    c->setObjectName(nombre);
    ui::LimitarCaracteres(c, largo);
    return c;
}

} // namespace frmllamadoingreso_

using namespace frmllamadoingreso_;

frmLlamadoIngreso::frmLlamadoIngreso()
{
    setTabulacionVisible(true);
    setCaption("Ingreso de Llamados");
    setSinMaximizar(true);
    construir();
}

frmLlamadoIngreso::~frmLlamadoIngreso() = default;

// Runs once, from the constructor, and creates the widgets that reiniciar and the handlers use
// without a null check. A new widget that those methods touch has to be created here.
void frmLlamadoIngreso::construir()
{
    auto* raiz = new QHBoxLayout(this);

    // the call
    auto* izq = new QVBoxLayout;
    auto* datos = new QGridLayout;
    txtNombre = caja(this, "txtNombre", 30);
    txtTelefono = caja(this, "txtTelefono", 50);
    txtAsunto = caja(this, "txtAsunto", 50);
    txtHorario = caja(this, "txtHorario", 50);
    txtDesc = new QPlainTextEdit(this);
    txtDesc->setObjectName("txtDesc");
    // Tab moves on to the next field instead of putting a tab character into the description.
    txtDesc->setTabChangesFocus(true);
    soporte::LimitarTexto(txtDesc, 300);
    int f = 0;
    // One label and field pair per grid row: f++ hands out the rows from top to bottom, so
    // "Asunto:" lands in row 2. The description comes last.
    for (auto [texto, w] : {std::pair<const char*, QWidget*>{"Nombre:", txtNombre}, {"Teléfono:", txtTelefono},
                            {"Asunto:", txtAsunto}, {"Horario:", txtHorario}, {"Descripción:", txtDesc}}) {
        datos->addWidget(new QLabel(QString::fromUtf8(texto), this), f, 0, Qt::AlignTop);
        datos->addWidget(w, f++, 1);
    }
    izq->addLayout(datos, 1);

    auto* fraArea = new QGroupBox("Area:", this);
    fraArea->setObjectName("fraArea");
    auto* areas = new QGridLayout(fraArea);
    // The position in this list is what gets stored: area() returns the index plus one, so
    // "Cobranzas" at index 3 is saved as 4. Reordering the captions would change the meaning of
    // the calls already stored.
    const char* captions[6] = {"Comercial", "Sop. Lumbra", "Sop. Equipos", "Cobranzas", "Sop. Seguros", "Otros"};
    for (int i = 0; i < 6; ++i) {
        // The buttons share fraArea as parent, which is what makes Qt keep just one of them
        // checked.
        optArea[i] = new QRadioButton(captions[i], fraArea);
        optArea[i]->setObjectName("optArea" + QString::number(i));
        // Two rows of three: button 4 goes to row 1, column 1.
        areas->addWidget(optArea[i], i / 3, i % 3);
    }
    izq->addWidget(fraArea);

    auto* dest = new QHBoxLayout;
    dest->addWidget(new QLabel("Destinatario:", this));
    cboDestinatario = new ui::ComboLista(this);
    cboDestinatario->setObjectName("cboDestinatario");
    cboDestinatario->definirColumnas({"Cod", "Usuario"}, 1, 0);
    dest->addWidget(cboDestinatario, 1);
    izq->addLayout(dest);

    auto* botones = new QGridLayout;
    cmdAgregar = ui::Boton(this, "cmdAgregar", "Grabar");
    cmdCancelar = ui::Boton(this, "cmdCancelar", "Cancelar");
    cmdPasarLlamado = ui::Boton(this, "cmdPasarLlamado", "Pasar Llamado (En Curso)");
    cmdCerrarLlamado = ui::Boton(this, "cmdCerrarLlamado", "Llamado Terminado");
    cmdAgenda = ui::Boton(this, "cmdAgenda", "Agenda");
    cmdSalir = ui::Boton(this, "cmdSalir", "Salir");
    botones->addWidget(cmdAgregar, 0, 0);
    botones->addWidget(cmdCancelar, 0, 1);
    botones->addWidget(cmdPasarLlamado, 1, 0);
    botones->addWidget(cmdCerrarLlamado, 1, 1);
    botones->addWidget(cmdAgenda, 2, 0);
    botones->addWidget(cmdSalir, 2, 1);
    izq->addLayout(botones);
    raiz->addLayout(izq, 2);

    // the customer and the pending calls
    auto* der = new QVBoxLayout;
    auto* fraCliente = new QGroupBox("Cliente", this);
    fraCliente->setObjectName("fraCliente");
    auto* cli = new QGridLayout(fraCliente);
    txtCteNombre = caja(fraCliente, "txtCteNombre", 30);
    txtCteCod = caja(fraCliente, "txtCteCod", 30);
    TeclasSoloEnteros(txtCteCod);
    txtCteTel = caja(fraCliente, "txtCteTel", 30);
    ui::SeleccionarAlEntrar(txtCteTel);
    chkActivo = new QCheckBox("Solo Activos", fraCliente);
    chkActivo->setObjectName("chkActivo");
    cmdBuscar = ui::Boton(fraCliente, "cmdBuscar", "Buscar");
    cmdBuscar->setDefault(true);
    cmdBuscar->setAutoDefault(true);
    cmdLimpiar = ui::Boton(fraCliente, "cmdLimpiar", "Limpiar datos");
    cmdCuenta = ui::Boton(fraCliente, "cmdCuenta", "Estado de Cuenta");
    cli->addWidget(new QLabel("Nombre:", fraCliente), 0, 0);
    cli->addWidget(txtCteNombre, 0, 1);
    cli->addWidget(new QLabel("Código:", fraCliente), 0, 2);
    cli->addWidget(txtCteCod, 0, 3);
    cli->addWidget(new QLabel("Telef.:", fraCliente), 0, 4);
    cli->addWidget(txtCteTel, 0, 5);
    cli->addWidget(chkActivo, 1, 1);
    cli->addWidget(cmdBuscar, 1, 3);
    cli->addWidget(cmdLimpiar, 1, 4);
    cli->addWidget(cmdCuenta, 1, 5);
    grd1 = new ui::Grilla(fraCliente);
    grd1->setObjectName("grd1");
    // cmdBuscar_Click adds its rows by position, so these eleven columns and its eleven values
    // must stay in the same order. The names "Codigo", "Telefono" and "Horario" are also used to
    // read cells back elsewhere in this class.
    grd1->definirColumnas({{"Estado", "Estado", 900}, {"Codigo", "Codigo", 700}, {"Nombre", "Nombre", 2800},
                           {"Telefono", "Telefono", 1500}, {"Localidad", "Localidad", 1400},
                           {"Horario", "Horario", 1400}, {"Version", "Version", 900},
                           {"Seguros", "Seguros", 700, false, false, true}, {"Lumbra", "Lumbra", 700, false, false, true},
                           {"Nolvar", "Nolvar", 700, false, false, true}, {"Nube", "Nube", 600, false, false, true}});
    grd1->setCaption("Clientes");
    cli->addWidget(grd1, 2, 0, 1, 6);
    der->addWidget(fraCliente, 3);

    grdPendientes = soporte::GrillaPendientes(this);
    der->addWidget(grdPendientes, 2);
    raiz->addLayout(der, 3);

    Timer1 = new ui::Temporizador(this);
    Timer1->alVencer([this] { RefrescarPendientes(); });

    QObject::connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscar_Click(); });
    QObject::connect(cmdLimpiar, &QPushButton::clicked, this, [this] { cmdLimpiar_Click(); });
    QObject::connect(cmdCuenta, &QPushButton::clicked, this, [this] { cmdCuenta_Click(); });
    QObject::connect(cmdAgenda, &QPushButton::clicked, this, [this] { cmdAgenda_Click(); });
    QObject::connect(cmdAgregar, &QPushButton::clicked, this, [this] { cmdAgregar_Click(); });
    QObject::connect(cmdPasarLlamado, &QPushButton::clicked, this, [this] { cmdPasarLlamado_Click(); });
    QObject::connect(cmdCerrarLlamado, &QPushButton::clicked, this, [this] { cmdCerrarLlamado_Click(); });
    QObject::connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
    // Salir is ignored while a list is filling, like the other buttons. The window may still be
    // closed by another route in that time, which is what descargado_ is for.
    QObject::connect(cmdSalir, &QPushButton::clicked, this, [this] { if (!llenando_) Unload(); });
    // Moving through the results keeps the code box in step with the current row. With no current
    // row the box keeps what it had.
    grd1->alCambiarFila([this] {
        if (grd1->Row() >= 0) txtCteCod->setText(grd1->texto("Codigo"));
    });
    // Several customers may match a search, so their phone and hours are copied into the call only
    // when one is picked by double click. A single match is copied by cmdBuscar_Click itself.
    grd1->alDobleClick([this] {
        if (grd1->Rows() == 0 || grd1->Row() < 0) return;
        txtTelefono->setText(grd1->texto("Telefono"));
        txtHorario->setText(grd1->texto("Horario"));
    });
    grdPendientes->alDobleClick([this] { grdPendientes_DblClick(); });
}

// Created on first use and then kept for the life of the window. The handlers rely on getting the
// same object each time: guardar stores the call through it, and the Id is read from it
// afterwards. The three accessors below work the same way.
clsLlamados& frmLlamadoIngreso::llamados()
{
    if (!llamados_) llamados_ = std::make_unique<clsLlamados>();
    return *llamados_;
}
clsLlamadosD& frmLlamadoIngreso::pasos()
{
    if (!pasos_) pasos_ = std::make_unique<clsLlamadosD>();
    return *pasos_;
}
clsUsuario& frmLlamadoIngreso::usuarios()
{
    if (!usuarios_) usuarios_ = std::make_unique<clsUsuario>();
    return *usuarios_;
}
clsClientes& frmLlamadoIngreso::clientes()
{
    if (!clientes_) clientes_ = std::make_unique<clsClientes>();
    return *clientes_;
}

// Reads the pointer directly rather than through llamados(), so asking does not create the object;
// without one the answer is 0.
int frmLlamadoIngreso::ultimoLlamado() const { return llamados_ ? llamados_->Id : 0; }

void frmLlamadoIngreso::Form_Load()
{
    marco()->move(0, 0);
    marco()->resize(ui::Pixeles(17790, logicalDpiX()), ui::Pixeles(8025, logicalDpiY()));
    reiniciar();
}

// descargado_ is set so that a fill loop still on the stack stops at its next check instead of
// going on with a closed window. The timer is stopped so that no further refresh starts.
void frmLlamadoIngreso::Form_Unload()
{
    descargado_ = true;
    Timer1->detener();
}

// Clears the customer search as well as the call, unlike cmdLimpiar_Click, which leaves the
// caller's name, subject, description, area and recipient alone. It also reloads the recipients
// and the pending calls, so it reads the database each time.
void frmLlamadoIngreso::reiniciar()
{
    for (QLineEdit* c : {txtNombre, txtTelefono, txtAsunto, txtHorario, txtCteNombre, txtCteCod, txtCteTel}) c->clear();
    txtDesc->clear();
    grd1->RemoveAll();
    grd1->setCaption("Clientes");
    chkActivo->setChecked(true);
    cmdBuscar->setEnabled(true);
    cmdCuenta->setEnabled(false);
    // A failed read of the users is reported, but the form still opens and the rest of the reset
    // goes on.
    if (!soporte::LlenarUsuarios(cboDestinatario, usuarios(), "Sin Destinatario"))
        ui::MsgBox("No pude leer tabla de Usuarios", ui::vbExclamation);
    encontrado_ = false;
    // Index 4 is "Sop. Seguros", stored as 5, the same value area() falls back to.
    optArea[4]->setChecked(true);
    cmdLimpiar->setEnabled(false);
    Timer1->iniciar(60000);
    // Has to come after LlenarUsuarios, which fills the list. The value 0 stands for no recipient,
    // and cmdPasarLlamado_Click refuses to pass a call on with it.
    cboDestinatario->setValue("0");
    RefrescarPendientes();
}

// Called by the timer, by reiniciar and by a double click on the pending list. It does nothing
// while either list is filling, because llenando_ is shared with the customer search.
void frmLlamadoIngreso::RefrescarPendientes()
{
    if (llenando_) return;
    ui::Temporizador::Ocupado ocupado(*Timer1);
    grdPendientes->RemoveAll();
    grdPendientes->setCaption("Llamados Pendientes");
    const QDate hoy = reloj::hoy();
    // The dates run from the first of the current month to today: on 17 May, from 1 May to 17 May.
    bd::RS rs = llamados().MisLlamados(2, 0, 0, 0, 1, 0, 0, 0, QDate(hoy.year(), hoy.month(), 1), hoy, 0);
    // The window can be destroyed while the rows are being added. The QPointer turns null in that
    // case, and the check reads it before descargado_, which is a member and would be gone too.
    QPointer<frmLlamadoIngreso> yo(this);
    llenando_ = true;
    // Leaves without touching a member, since the object may no longer exist.
    if (!soporte::LlenarPendientes(grdPendientes, rs, [&] { return yo && !descargado_; })) return;
    llenando_ = false;
    grdPendientes->setCaption(QString::number(grdPendientes->Rows()) + " Llamados Pendientes");
}

// Builds the condition from the boxes that are filled, joined with And, then lists the matching
// customers and makes the first one current. With the three boxes blank it only empties the grid,
// so the whole customer table is never listed by accident.
void frmLlamadoIngreso::cmdBuscar_Click()
{
    if (llenando_) return;
    grd1->RemoveAll();
    const QString nombre = txtCteNombre->text(), codigo = txtCteCod->text(), tel = txtCteTel->text();
    if (nombre.trimmed().isEmpty() && codigo.trimmed().isEmpty() && tel.trimmed().isEmpty()) return;
    // Stays empty when no code was typed. A typed code that CodigoCliente rejects stops the search
    // with a message instead of being dropped, which would have widened the result.
    std::optional<int> cod;
    if (!codigo.trimmed().isEmpty()) {
        cod = soporte::CodigoCliente(codigo);
        if (!cod) {
            ui::MsgBox("El Código de cliente debe ser un número entero entre 1 y 32767", ui::vbExclamation);
            txtCteCod->setFocus();
            return;
        }
    }
    // Cleared before the query, so that after a search with no match setearLlamado stores the call
    // with customer 0.
    encontrado_ = false;
    // At least one of the three boxes is filled by now, so the list ends up with one part or more
    // and the WHERE of the products query below is never left without a condition.
    QStringList partes;
    if (!nombre.trimmed().isEmpty())
        partes << "(Cli_Nombre LIKE " + bd::Contiene(nombre) + " Or Cli_Licencia LIKE " + bd::Contiene(nombre)
                + " Or Cli_FacNombre LIKE " + bd::Contiene(nombre) + ")";
    if (cod) partes << "Cli_Cod = " + QString::number(*cod);
    // One typed number is looked for in the phone, the mobile and the fax. The brackets keep these
    // Ors together when the parts are joined with And.
    if (!tel.trimmed().isEmpty())
        partes << "(Cli_Tel LIKE " + bd::Contiene(tel) + " Or Cli_Celular LIKE " + bd::Contiene(tel)
                + " Or Cli_Fax LIKE " + bd::Contiene(tel) + ")";
    if (chkActivo->isChecked()) partes << "Cli_Estado = 1";
    PunteroEspera();
    bd::RS rs = clientes().LeoClientes(partes.join(" And "), "Cli_Cod", 0, 0);
    PunteroNormal();
    if (!rs) {
        ui::MsgBox("No hay clientes con esa condición", ui::vbExclamation);
        return;
    }
    encontrado_ = true;
    {
        llenando_ = true;
        // the products of every listed customer in one query, not one per row
        enum { Seguros = 1, Lumbra = 2, Nolvar = 4 };
        QHash<int, int> marcas;
        clsCliProd productos;
        // The subquery repeats the condition of the search, so it covers the same customers. If
        // this query yields nothing the customers are still listed, with the three product marks
        // at 0.
        if (bd::RS p = productos.conexion().consultar(
                "SELECT CliProd_Cliente, Prod_Desc FROM Producto INNER JOIN CliProd ON CliProd_Producto = Prod_Id "
                "WHERE CliProd_Cliente IN (SELECT Cli_Cod FROM Clientes WHERE " + partes.join(" And ") + ")"))
            for (p->MoveFirst(); !p->Eof(); p->MoveNext()) {
                const QString d = p->campo("Prod_Desc").texto();
                const int m = d == "Seguros" ? Seguros : d == "Lumbra" ? Lumbra : d == "Nolvar" ? Nolvar : 0;
                // Other products give 0 and are left out. The |= gathers a customer's products,
                // which arrive as separate rows.
                if (m) marcas[p->campo("CliProd_Cliente").entero()] |= m;
            }
        ui::Relleno relleno(this);
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            // seguir is asked first, and descargado_ is read only if it agrees, because the member
            // cannot be read once the window is gone. The return skips everything below for the
            // same reason.
            if (!relleno.seguir() || descargado_) return;
            const int cli = rs->campo("Cli_Cod").entero();
            // A customer with none of the three products has no entry, and value() then returns 0.
            const int m = marcas.value(cli);
            const bool seguros = m & Seguros, lumbra = m & Lumbra, nolvar = m & Nolvar;
            auto marca = [](bool b) { return QString(b ? "1" : "0"); };
            grd1->agregarFila({rs->campo("Est_Desc").texto(), QString::number(cli), rs->campo("Cli_Nombre").texto(),
                               rs->campo("Cli_Tel").texto(), rs->campo("Cli_Localidad").texto(),
                               rs->campo("Cli_HorarioAtencion").texto(), rs->campo("Ver_Desc").texto(), marca(seguros),
                               marca(lumbra), marca(nolvar), marca(rs->campo("Nube").booleano())});
        }
        llenando_ = false;
    }
    // With a single match there is nothing to choose, so its phone and hours go straight into the
    // call. With more, they wait for a double click on a row.
    if (grd1->Rows() < 2) {
        grd1->setCaption(" 1 Clientes encontrados");
        txtTelefono->setText(grd1->celda(0, "Telefono"));
        txtHorario->setText(grd1->celda(0, "Horario"));
    }
    else {
        grd1->setCaption(QString::number(grd1->Rows()) + " Clientes encontrados");
    }
    grd1->MoveFirst();
    txtCteCod->setText(grd1->texto("Codigo"));
    cmdLimpiar->setEnabled(true);
    grd1->setEnabled(true);
    cmdCuenta->setEnabled(true);
}

// Clears the customer side and also the phone and hours of the call, since those two may have been
// copied from the customer.
void frmLlamadoIngreso::cmdLimpiar_Click()
{
    if (llenando_) return;
    grd1->RemoveAll();
    for (QLineEdit* c : {txtCteCod, txtCteNombre, txtCteTel, txtHorario, txtTelefono}) c->clear();
    chkActivo->setChecked(true);
    cmdBuscar->setEnabled(true);
    cmdLimpiar->setEnabled(false);
    cmdCuenta->setEnabled(false);
    encontrado_ = false;
}

void frmLlamadoIngreso::cmdCuenta_Click()
{
    if (llenando_) return;
    // The customer code travels as the tag of the account window; with no current row the tag is
    // an empty string.
    ui::MostrarConTag("frmCuenta", grd1->Row() >= 0 ? grd1->texto("Codigo") : QString(), ui::Modo::Modeless, this);
}

void frmLlamadoIngreso::cmdAgenda_Click()
{
    if (llenando_) return;
    ui::Mostrar("frmAgenda", ui::Modo::Modal, this);
}

// Stops at the first missing field, reports it and puts the cursor there: with the phone and the
// subject both blank, only the phone is mentioned. Blanks alone count as missing. Hours,
// description and customer are optional.
bool frmLlamadoIngreso::validar()
{
    const struct { QWidget* caja; QString texto; const char* mensaje; } pruebas[] = {
        {txtNombre, txtNombre->text(), "Falta ingresar el Nombre"},
        {txtTelefono, txtTelefono->text(), "Falta ingresar el teléfono"},
        {txtAsunto, txtAsunto->text(), "Falta ingresar el asunto"},
    };
    for (const auto& p : pruebas)
        if (p.texto.trimmed().isEmpty()) {
            ui::MsgBox(QString::fromUtf8(p.mensaje), ui::vbExclamation);
            p.caja->setFocus();
            return false;
        }
    return true;
}

// The stored areas run from 1 to 6, one more than the index of the button. The 5 at the end
// matches the button that reiniciar checks.
int frmLlamadoIngreso::area() const
{
    for (int i = 0; i < 6; ++i)
        if (optArea[i]->isChecked()) return i + 1;
    return 5;
}

// A value that is not a number turns into 0, the same as no recipient.
int frmLlamadoIngreso::destinatario() const { return cboDestinatario->Value().toInt(); }

// Copies the form into the shared call object without storing it. That object is reused from one
// call to the next, so a field left out here would keep the value of the previous call.
void frmLlamadoIngreso::setearLlamado(int estado, int holder)
{
    clsLlamados& l = llamados();
    l.Telefono = txtTelefono->text();
    // the customer is the one the search found and the grid shows as current: a code typed
    // afterwards that no search found is not a customer
    l.Cliente = encontrado_ && grd1->Row() >= 0 ? grd1->texto("Codigo").toInt() : 0;
    l.Asunto = txtAsunto->text();
    l.Horario = txtHorario->text();
    l.Area = area();
    l.Estado = estado;
    l.CierreUser = holder;
}

// Stores the call first, because the step needs its Id, and then the step with the contact, the
// description and the recipient. Returns true only if both were stored. The form is left as it is,
// and clearing it is up to the caller.
bool frmLlamadoIngreso::guardar()
{
    // Created before the first write so that it covers both; the general message at the end is
    // shown only if it says nothing was reported yet.
    const marco::YaDicho dicho;
    bool ok = llamados().addLlamado();
    if (ok) {
        clsLlamadosD& p = pasos();
        p.Contacto = txtNombre->text();
        p.Descripcion = txtDesc->toPlainText();
        p.Llamado = llamados().Id;
        p.UserDerivado = destinatario();
        ok = p.addLlamadoD();
        // a call without its first step is not left behind: saving again would store it twice
        if (!ok) llamados().deleteLlamado();
    }
    if (!ok && !dicho()) ui::MsgBox("Se produjo un error al dar de alta el llamado", ui::vbExclamation);
    return ok;
}

// The result tells cmdCerrarLlamado_Click whether there is a stored call to go on with. On true
// the form has already been cleared.
bool frmLlamadoIngreso::grabar()
{
    if (!validar()) return false;
    setearLlamado(clsLlamados::Pendiente, destinatario());
    // a call not stored stays typed, to save again
    if (!guardar()) return false;
    reiniciar();
    return true;
}

void frmLlamadoIngreso::cmdAgregar_Click()
{
    if (llenando_) return;
    grabar();
}

// Needs a recipient, unlike a plain save. The checks come before the question, so nobody is asked
// to confirm a call that cannot be stored.
void frmLlamadoIngreso::cmdPasarLlamado_Click()
{
    if (llenando_) return;
    if (destinatario() == 0) {
        ui::MsgBox("Falta destinatario", ui::vbExclamation);
        return;
    }
    if (!validar()) return;
    setearLlamado(clsLlamados::EnCurso, destinatario());
    if (ui::MsgBox("¿Está seguro que desea pasar el llamado 'En Curso'?", ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
        == ui::vbYes) {
        // a call not stored stays typed, to save again
        if (!guardar()) return;
        const int id = llamados().Id;
        // Starts as false so that a failed read, or one without steps, is reported as an error.
        bool ok = false;
        if (bd::RS rs = pasos().getLlamadoD("LlD_Llamado = " + QString::number(id), ""))
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
                ok = llamados().MarcarEstado(id, rs->campo("LlD_UserDerivado").entero(), clsLlamados::EnCurso);
        if (ok) ui::MsgBox("El llamado se pasó correctamente", ui::vbInformation);
        else ui::MsgBox("Hubo un error al pasar el llamado", ui::vbCritical);
    }
    reiniciar();
}

// The call is first stored as pending through grabar and then marked closed, so if the marking
// fails it remains stored as pending. The closing user is the one logged in, not the recipient.
void frmLlamadoIngreso::cmdCerrarLlamado_Click()
{
    if (llenando_) return;
    if (ui::MsgBox("¿Está seguro que desea cerrar el llamado?", ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
        != ui::vbYes)
        return;
    if (!grabar()) return;
    // grabar has already blanked the form, so the call is identified by the Id kept in the data
    // object and not by anything on screen.
    if (llamados().MarcarEstado(llamados().Id, IdUsuario, clsLlamados::Cerrado))
        ui::MsgBox("El llamado se cerró correctamente", ui::vbInformation);
    else
        ui::MsgBox("Hubo un error al cerrar el llamado", ui::vbCritical);
}

void frmLlamadoIngreso::cmdCancelar_Click()
{
    if (llenando_) return;
    reiniciar();
}

// Re-reads the list before opening the query window, which is not told which row was clicked.
void frmLlamadoIngreso::grdPendientes_DblClick()
{
    if (llenando_) return;
    RefrescarPendientes();
    ui::Mostrar("frmLlamadoConsulta", ui::Modo::Modeless);
}
