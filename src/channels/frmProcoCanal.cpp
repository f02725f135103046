/*
 * Keeps the producer codes of customers for two channels, with a shared base window and a small
 * derived one for each of Brevia and Quenta. A customer search fills grd1, the chosen customer's
 * codes fill grd2, and the chosen code goes to the edit boxes. Modo says what Ok will do: 1 adds,
 * 2 changes, 0 is plain browsing. Database work goes through a store object that each derived
 * window creates on first use, and reads go through leer, which reopens a lost connection once.
 * Writes carry a stamp of user and machine and are followed by a fresh read of the codes.
 */
#include "channels/frmProcoCanal.h"
#include "channels/AltaCanal.h"
#include "platform/config.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "shell/ApiWeb.h"
#include "shell/Todo.h"
#include "shell/VerIPs.h"
#include "shell/globales.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QEL_VENTANA(frmBvCliProco);
QEL_VENTANA(frmQnCliProco);

namespace frmprococanal_ {

// Stores the new button in the caller's member through the reference and also returns it, so
// creation and placement in a layout fit in one expression.
QPushButton* boton(QWidget* padre, QPushButton*& b, const char* nombre, const QString& texto)
{
    return b = ui::Boton(padre, nombre, texto);
}

// Stores the box in the caller's member as boton does; a largo of 0 leaves the length unlimited.
QLineEdit* caja(QWidget* padre, QLineEdit*& c, const char* nombre, int largo)
{
    c = new QLineEdit(padre);
    c->setObjectName(nombre);
    if (largo > 0) ui::LimitarCaracteres(c, largo);
    ui::SeleccionarAlEntrar(c);
    return c;
}

// A date of the store as the grids show it; an empty one is 1900-01-01.
QString fechaGrilla(const QDateTime& f)
{
    // by its parts: a time the clock skipped has no text as a whole
    const QDateTime d = FechaONula(f);
    return d.date().toString(u"dd/MM/yyyy") + d.time().toString(u" HH:mm");
}

} // namespace frmprococanal_


// Builds what both channels share; largoCodigo limits the code box and formato adds the hint on
// five digits. The store is not created here because crearStore belongs to the derived class,
// which does not exist yet while this constructor runs.
frmProcoCanal::frmProcoCanal(const QString& caption, int largoCodigo, bool formato)
{
    setCaption(caption);
    auto* raiz = new QHBoxLayout(this);
    auto* izquierda = new QVBoxLayout;
    raiz->addLayout(izquierda, 1);

    FraCte = new QGroupBox("Cliente", this);
    FraCte->setObjectName("FraCte");
    auto* gc = new QGridLayout(FraCte);
    gc->addWidget(new QLabel("Nombre:", FraCte), 0, 0);
    gc->addWidget(frmprococanal_::caja(FraCte, txtCteNombre, "txtCteNombre", 30), 0, 1, 1, 2);
    gc->addWidget(new QLabel("Código:", FraCte), 1, 0);
    gc->addWidget(frmprococanal_::caja(FraCte, txtCteCod, "txtCteCod", 30), 1, 1);
    TeclasSoloEnteros(txtCteCod);
    chkActivo = new QCheckBox("Solo Activos", FraCte);
    chkActivo->setObjectName("chkActivo");
    gc->addWidget(chkActivo, 1, 2);
    gc->addWidget(frmprococanal_::boton(FraCte, cmdBuscar, "cmdBuscar", "Buscar"), 0, 3);
    gc->addWidget(frmprococanal_::boton(FraCte, cmdBlanquear, "cmdBlanquear", "Limpiar datos"), 1, 3);
    gc->setColumnStretch(1, 1);
    cmdBuscar->setDefault(true);
    cmdBuscar->setAutoDefault(true);
    izquierda->addWidget(FraCte);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->definirColumnas({{"Estado"}, {"Codigo"}, {"Nombre"}, {"Telefono"}});
    grd1->setCaption("Clientes");
    izquierda->addWidget(grd1, 1);

    fraABM = new QGroupBox("ABM de Codigos ", this);
    fraABM->setObjectName("fraABM");
    zonaABM = new QVBoxLayout(fraABM);
    auto* fraCodigo = new QGroupBox("Código Productor: ", fraABM);
    auto* gk = new QGridLayout(fraCodigo);
    gk->addWidget(new QLabel("Nro.Orden :", fraCodigo), 0, 0);
    gk->addWidget(frmprococanal_::caja(fraCodigo, txtNroOrden, "txtNroOrden", 0), 0, 1);
    gk->addWidget(new QLabel("Cliente:", fraCodigo), 0, 2);
    gk->addWidget(frmprococanal_::caja(fraCodigo, txtNroCli, "txtNroCli", 0), 0, 3);
    gk->addWidget(new QLabel("Proco:", fraCodigo), 1, 0);
    gk->addWidget(frmprococanal_::caja(fraCodigo, txtCodigo, "txtCodigo", largoCodigo), 1, 1);
    TeclasSoloEnteros(txtCodigo);
    if (formato) gk->addWidget(new QLabel("(formato: 00001)", fraCodigo), 1, 2, 1, 2);
    txtNroOrden->setReadOnly(true);
    txtNroCli->setReadOnly(true);
    zonaABM->addWidget(fraCodigo);
    auto* botones = new QHBoxLayout;
    botones->addWidget(frmprococanal_::boton(fraABM, cmdEditar, "cmdEditar", "&Editar"));
    botones->addWidget(frmprococanal_::boton(fraABM, cmdBorrar, "cmdBorrar", "&Borrar"));
    botones->addWidget(frmprococanal_::boton(fraABM, cmdAgregar, "cmdAgregar", "&Agregar"));
    botones->addWidget(frmprococanal_::boton(fraABM, cmdOk, "cmdOk", "&Ok"));
    botones->addWidget(frmprococanal_::boton(fraABM, cmdCancelar, "cmdCancelar", "&Cancelar"));
    // A focused button with autoDefault would take the Enter key; without it Enter stays with
    // Buscar, the default button.
    for (QPushButton* b : {cmdEditar, cmdBorrar, cmdAgregar, cmdOk, cmdCancelar}) b->setAutoDefault(false);
    cmdOk->hide();
    cmdCancelar->hide();
    zonaABM->addLayout(botones);
    izquierda->addWidget(fraABM);

    grd2 = new ui::Grilla(this);
    grd2->setObjectName("grd2");
    // CargarCodigos fills the columns in this order, and other methods read cells by the names ID,
    // QelCod, Nombre and Proco, so a rename or a move must be followed there.
    grd2->definirColumnas({{"ID"}, {"QelCod"}, {"Nombre"}, {"Proco"}, {"EsOrga", "UltOpe"}, {"F.Alta"}, {"U.Alta"},
                           {"X.Alta"}, {"F.Modi"}, {"U.Modi"}, {"X.Modi"}});
    grd2->setCaption("Codigos Existentes para el Cliente");
    zonaGrillas = new QWidget(this);
    // A grid layout with a single cell lets the Brevia window put a second grid in the same place
    // as grd2.
    auto* gg = new QGridLayout(zonaGrillas);
    gg->setContentsMargins(0, 0, 0, 0);
    gg->addWidget(grd2, 0, 0);
    raiz->addWidget(zonaGrillas, 2);

    QObject::connect(cmdBuscar, &QPushButton::clicked, this, [this] { if (!abriendo_) cmdBuscar_Click(); });
    QObject::connect(cmdBlanquear, &QPushButton::clicked, this, [this] { if (!abriendo_) BlanquearDatos(); });
    QObject::connect(cmdAgregar, &QPushButton::clicked, this, [this] { if (!abriendo_) cmdAgregar_Click(); });
    QObject::connect(cmdEditar, &QPushButton::clicked, this, [this] { if (!abriendo_) cmdEditar_Click(); });
    QObject::connect(cmdBorrar, &QPushButton::clicked, this, [this] { if (!abriendo_) cmdBorrar_Click(); });
    QObject::connect(cmdOk, &QPushButton::clicked, this, [this] { if (!abriendo_) cmdOk_Click(); });
    QObject::connect(cmdCancelar, &QPushButton::clicked, this, [this] { if (!abriendo_) cmdCancelar_Click(); });
    // Moving through the customers reloads the codes, and moving through the codes fills the edit
    // boxes, with no button involved.
    grd1->alCambiarFila([this] { SeleccionarCliente(); });
    grd2->alCambiarFila([this] { SeleccionarCodigo(); });
}

// Gives the store with a connection ready for the next statement, creating it on first use. A call
// may destroy the previous object, so a reference taken from an earlier call must not be used
// after another call to this method, whether direct or through leer.
ProcoCanal* frmProcoCanal::store()
{
    // a connection lost at the last statement is opened anew for this one
    if (store_ && !store_->conexion().abierta()) store_.reset();
    if (!store_) {
        // the open may retry, letting events run: the window ignores its buttons and its close
        abriendo_ = true;
        store_ = crearStore();
        abriendo_ = false;
    }
    return store_.get();
}

// Runs a read and repeats it at most once, when it returned null and the connection is closed.
// Null alone is ambiguous: with the connection open it is the reading's own answer, and with it
// still closed after the second try the read was lost. A caller that passes perdida gets that
// difference and a message; one that does not gets a silent null.
bd::RS frmProcoCanal::leer(const std::function<bd::RS(ProcoCanal&)>& lectura, bool* perdida, bool guardando)
{
    bd::RS rs = lectura(*store());
    // a session the server ended while the window sat idle: a read is safe to run again
    if (!rs && !store_->conexion().abierta()) rs = lectura(*store());
    // The assignment inside the condition is intended: perdida receives true or false on each
    // call, so the caller need not reset it. guardando only chooses the wording of the message.
    if (perdida && (*perdida = !rs && !store_->conexion().abierta())) {
        if (guardando) marco::decirFaltaDeLaBase(store_->conexion());
        else ui::MsgBox("No se pudo leer la base de datos: " + store_->conexion().error().descripcion, ui::vbCritical);
    }
    return rs;
}

// Created on the first search, so a window opened and closed without one never builds it.
clsClientes& frmProcoCanal::clientes()
{
    if (!clientes_) clientes_ = std::make_unique<clsClientes>();
    return *clientes_;
}

// Four parts joined by #, in the order user, machine, domain and Windows user. It is written to
// the user columns of both additions and changes.
QString frmProcoCanal::selloUsuario() const
{
    return NombreUsuario + "#" + NombreEquipo + "#" + DominioUsuario + "#" + UsuarioWindows;
}

// An empty IpPublica leaves a stamp that ends in #, so the two parts keep their places.
QString frmProcoCanal::selloEquipo() const { return IpLocal + "#" + IpPublica; }

void frmProcoCanal::Form_Load()
{
    marco()->resize(ui::Pixeles(15000, logicalDpiX()), ui::Pixeles(8500, logicalDpiY()));
    Modo = 0;
    IpPublica.clear();
    IpLocal.clear();
    BlanquearDatos();
    // The address is looked up once per load and kept for selloEquipo; a blank setting skips the
    // request altogether.
    const QString eco = config::texto("Canales/PaginaEco");
    // the window waits for the page: one that does not answer soon leaves the address empty
    const int segundos = config::entero("Canales/SegundosPaginaEco", 5);
    // A setting of zero or less would be no usable wait, so it falls back to 5 seconds.
    if (!eco.trimmed().isEmpty()) IpPublica = LeerURL(eco, segundos > 0 ? segundos : 5);
    IpLocal = TraigoIP();
}

// Opens the window on a given customer when the caller left the code in Tag. Tag is not cleared
// here, so the search runs again at each activation while it holds a code.
void frmProcoCanal::Form_Activate()
{
    if (Tag.isEmpty()) return;
    txtCteCod->setText(Tag);
    cmdBuscar_Click();
    if (grd1->Rows() > 0) CargarCodigos();
}

// Builds the WHERE text from the filters that were filled in. Name with code 123 and active only
// gives the three name comparisons in brackets, then And Cli_Cod = 123 And Cli_Estado = 1. The
// brackets keep the Or comparisons together; without them the And filters would apply to the last
// one only. With no filter at all the result is empty, and valida stays true.
QString frmProcoCanal::CondicionBusqueda(const QString& nombre, const QString& codigo, bool soloActivos, bool* valida)
{
    *valida = true;
    QStringList partes;
    if (!nombre.trimmed().isEmpty())
        partes << "(Cli_Nombre like " + bd::Contiene(nombre) + " Or Cli_Licencia like " + bd::Contiene(nombre)
                + " Or Cli_FacNombre like " + bd::Contiene(nombre) + ")";
    if (!codigo.trimmed().isEmpty()) {
        // The code is turned into a number and written back from it, so the typed text itself does
        // not reach the SQL. Text that gives no number makes the whole search invalid instead of
        // dropping the filter.
        const std::optional<int> n = EnteroDeTexto(codigo.trimmed());
        if (!n) {
            *valida = false;
            return {};
        }
        partes << "Cli_Cod = " + QString::number(*n);
    }
    if (soloActivos) partes << "Cli_Estado = 1";
    return partes.join(" And ");
}

void frmProcoCanal::cmdBuscar_Click()
{
    // A search still filling the grid is not restarted, because the new one would clear the rows
    // under the first.
    if (buscando_) return;
    grd1->RemoveAll();
    // Active only is not enough by itself: without a name or a code the search would bring every
    // active customer.
    if (txtCteNombre->text().trimmed().isEmpty() && txtCteCod->text().trimmed().isEmpty()) {
        ui::MsgBox("verifique datos de busqueda");
        txtCteNombre->setFocus();
        return;
    }
    bool valida = false;
    const QString condicion = CondicionBusqueda(txtCteNombre->text(), txtCteCod->text(), chkActivo->isChecked(), &valida);
    if (!valida) {
        ui::MsgBox("verifique datos de busqueda");
        txtCteCod->setFocus();
        return;
    }
    PunteroEspera();
    bd::RS rs = clientes().LeoClientes(condicion, "Cli_Cod", 0, 0);
    PunteroNormal();
    if (!rs || rs->RecordCount() == 0) {
        ui::MsgBox("No hay clientes con esa condición", ui::vbExclamation);
        return;
    }
    ui::Relleno relleno(this);
    buscando_ = true;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        grd1->agregarFila({(*rs)["Est_Desc"].texto(), (*rs)["Cli_Cod"].texto(), (*rs)["Cli_Nombre"].texto(),
                           (*rs)["Cli_Tel"].texto()});
        if (!relleno.seguir() || cerrada_) return;
    }
    buscando_ = false;
    grd1->setCaption(QString::number(grd1->Rows()) + " Clientes encontrados");
    // BlanquearDatos leaves the code grid disabled, and a search that found customers enables it
    // again.
    grd2->setEnabled(true);
    grd1->MoveFirst();
    // The first customer found becomes the chosen one without a click, with its codes listed and
    // the edit group enabled.
    SeleccionarCliente();
}

void frmProcoCanal::SeleccionarCliente()
{
    // Row changes can be reported while the grid is empty or has no current row, and there is no
    // customer to show then.
    if (grd1->Rows() == 0 || grd1->Row() < 0) return;
    fraABM->setEnabled(true);
    // The customer number shown here is what cmdOk_Click later saves as QelCod.
    txtNroCli->setText(grd1->texto("Codigo").trimmed());
    // another customer: its own codes, and no code row chosen yet
    txtNroOrden->clear();
    CargarCodigos();
    // Leaves the cursor where the code is typed, ready for an addition.
    txtCodigo->setFocus();
}

// Replaces the rows of grd2 with the codes of the customer on grd1's current row. The grid is
// emptied before the checks, so without a customer, or after a read that gave nothing, no codes of
// the previous customer remain.
void frmProcoCanal::CargarCodigos()
{
    grd2->RemoveAll();
    if (grd1->Rows() == 0 || grd1->Row() < 0) return;
    const std::optional<int> cliente = EnteroDeTexto(grd1->texto("Codigo").trimmed());
    if (!cliente) return;
    // The condition is built inside the reading, from the store it receives, so a repeated read
    // uses the reopened one. perdida is not passed, so a lost read shows as an empty list.
    bd::RS rs = leer([&](ProcoCanal& s) { return s.get(s.condicionCliente(*cliente), ""); });
    if (rs) {
        // Uses the store the rows came from. col turns a short name such as Proco into that
        // store's column name, which lets one loop serve both channels.
        const ProcoCanal& s = *store_;
        static const char* const estados[] = {"", " Alta", " Modi", " Baja"};
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            const bd::Recordset& r = *rs;
            // The state appears as its number followed by a word for 1 to 3: 2 gives "2 Modi", 0
            // gives "0" and 7 gives "7". The range check keeps other values from indexing outside
            // estados.
            const int e = r[s.col("EsOrga")].entero();
            grd2->AddItem(QStringList{r[s.col("Id")].texto(), r[s.col("QelCod")].texto(), r[s.col("QelNom")].texto(),
                                      r[s.col("Proco")].texto(), QString::number(e) + (e >= 1 && e <= 3 ? estados[e] : ""),
                                      frmprococanal_::fechaGrilla(r[s.col("FAlta")].fechaHora()), r[s.col("UAlta")].texto(),
                                      r[s.col("XAlta")].texto(), frmprococanal_::fechaGrilla(r[s.col("FModi")].fechaHora()),
                                      r[s.col("UModi")].texto(), r[s.col("XModi")].texto()}
                              .join(SeparadorCampos));
        }
    }
    grd2->setCaption("Codigos Existentes para el Cliente: " + QString::number(grd2->Rows()));
}

// Copies the current code row to the edit boxes. The ID placed in txtNroOrden is what marks a code
// as chosen, since filaCodigoDelCliente compares it with the grid.
void frmProcoCanal::SeleccionarCodigo()
{
    if (grd2->Rows() == 0 || grd2->Row() < 0) return;
    fraABM->setEnabled(true);
    txtNroCli->setText(grd2->texto("QelCod").trimmed());
    txtNroOrden->setText(grd2->texto("ID").trimmed());
    txtCodigo->setText(grd2->texto("Proco"));
}

// Tells which row an edit or a deletion may act on, or -1. A box showing order 15 while the grid
// stands on 16 gives -1, and so does a code row whose QelCod differs from the customer selected in
// grd1. This keeps a change from landing on a row the boxes do not show.
int frmProcoCanal::filaCodigoDelCliente() const
{
    if (txtNroOrden->text().trimmed().isEmpty() || grd2->Rows() == 0 || grd2->Row() < 0 || grd1->Row() < 0) return -1;
    if (grd2->texto("ID").trimmed() != txtNroOrden->text().trimmed()) return -1;
    if (grd2->texto("QelCod").trimmed() != grd1->texto("Codigo").trimmed()) return -1;
    return grd2->Row();
}

// Leaves only Ok and Cancelar to press among the edit buttons and disables Volver, so an edit ends
// by one of the two. cmdVolver is created by the derived windows, hence the null check.
void frmProcoCanal::ModoEdicion()
{
    for (QPushButton* b : {cmdEditar, cmdAgregar, cmdBorrar}) b->hide();
    cmdOk->show();
    cmdCancelar->show();
    if (cmdVolver) cmdVolver->setEnabled(false);
}

void frmProcoCanal::ModoConsulta()
{
    for (QPushButton* b : {cmdEditar, cmdAgregar, cmdBorrar}) b->show();
    cmdOk->hide();
    cmdCancelar->hide();
    if (cmdVolver) cmdVolver->setEnabled(true);
}

// Only opens the code box and sets the mode; the record is written when Ok is pressed, for the
// customer then selected.
void frmProcoCanal::cmdAgregar_Click()
{
    Modo = 1;
    ModoEdicion();
    txtCodigo->setEnabled(true);
    txtCodigo->setReadOnly(false);
}

void frmProcoCanal::cmdEditar_Click()
{
    // Checked here so the edit does not start without a code, and again in cmdOk_Click because the
    // selection can move in between.
    if (filaCodigoDelCliente() < 0) {
        ui::MsgBox("Debe seleccionar una codigo para editar");
        return;
    }
    Modo = 2;
    ModoEdicion();
}

void frmProcoCanal::cmdCancelar_Click()
{
    ModoConsulta();
    Modo = 0;
    // The edit group stays disabled until a customer or code row is selected again, which also
    // refills its boxes.
    fraABM->setEnabled(false);
}

// Saves according to Modo. A return in the middle leaves Modo and the Ok and Cancelar buttons as
// they are, so the user can correct and press Ok again; reaching the end goes back to browsing
// with the codes read afresh.
void frmProcoCanal::cmdOk_Click()
{
    if (grd1->Rows() == 0 || grd1->Row() < 0) return;
    // a change needs the chosen customer's code row: the first customer's row is never rewritten
    // for another
    if (Modo == 2 && filaCodigoDelCliente() < 0) {
        ui::MsgBox("Debe seleccionar una codigo para editar");
        return;
    }
    // Has to come before the store reference is taken: the Quenta check reads through leer, which
    // may replace the store object and would leave an older reference dangling.
    if (!confirmarGuardado()) return;
    ProcoCanal& s = *store();
    // These three fields are common to both modes; each branch adds its own stamps, and a change
    // also adds the Id.
    s.QelCod = txtNroCli->text().trimmed().toInt();
    s.QelNom = grd1->texto("Nombre");
    s.Proco = txtCodigo->text();
    // a save that failed keeps what was typed, to be saved again; one whose outcome could not be
    // known goes back to the list, which shows whether it was stored
    const auto guardarDeNuevo = [&] { return !s.conexion().sinSaberSiSeGrabo(); };
    if (Modo == 1) {
        s.Ualta = selloUsuario();
        s.XAlta = selloEquipo();
        // The general error box is skipped when the store says the database was missing, so the
        // user does not get a second message for one failure.
        if (!s.agregar() && guardarDeNuevo()) {
            if (!s.faltoLaBase()) ui::MsgBox("Error en alta de codigo en nube");
            return;
        }
    } else if (Modo == 2) {
        s.Id = grd2->texto("ID").trimmed().toInt();
        s.UModi = selloUsuario();
        s.XModi = selloEquipo();
        // the row as the list showed it: what the user changed is written only while it still holds that
        s.fijarCargado(grd2->texto("QelCod").trimmed().toInt(), grd2->texto("Nombre"), grd2->texto("Proco"));
        using E = ProcoCanal::Escritura;
        // If the list showed 00012 and another workstation has since stored 00015, the result is
        // Cambiada and the user is told to open the row again. NoExiste, DeBaja and Cambiada all
        // go on to the reload below, because the list on screen is out of date.
        switch (s.cambiar()) {
        case E::Hecha: break;
        case E::Fallo:   // shown already
            if (guardarDeNuevo()) return;
            break;
        case E::NoExiste: ui::MsgBox("El código ya no existe: otro puesto lo borró. No se grabó el cambio.", ui::vbExclamation); break;
        case E::DeBaja:
            ui::MsgBox("El código '" + grd2->texto("Proco") + "' fue dado de baja en otro puesto mientras estaba abierto: "
                           "no se grabó el cambio.",
                       ui::vbExclamation);
            break;
        case E::Cambiada:
            ui::MsgBox("Otro puesto cambió este registro mientras estaba abierto: no se grabó. Vuelva a abrirlo.",
                       ui::vbExclamation);
            break;
        }
    }
    ModoConsulta();
    CargarCodigos();   // on a lost save, what it left
    Modo = 0;
}

// Marks a code as dropped through darDeBaja, with the stamps of this user and machine. The row
// must pass filaCodigoDelCliente, so the Id read from txtNroOrden is also the one on the grid's
// current row, and the confirmation names the same code that will be dropped.
void frmProcoCanal::cmdBorrar_Click()
{
    const int fila = filaCodigoDelCliente();
    if (fila < 0) {
        ui::MsgBox("Debe seleccionar una codigo para eliminarlo");
        return;
    }
    // No is the default button, so pressing Enter by reflex does not drop the code.
    if (ui::MsgBox("Esta seguro de borrar ElCodigo '" + grd2->celda(fila, "Proco") + "'",
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
        != ui::vbYes)
        return;
    ProcoCanal& s = *store();
    s.Id = txtNroOrden->text().trimmed().toInt();
    s.UModi = selloUsuario();
    s.XModi = selloEquipo();
    using E = ProcoCanal::Escritura;
    const E r = s.darDeBaja();
    switch (r) {
    case E::Hecha:
        CargarCodigos();
        // With the order number empty, a second press of Borrar finds no chosen row and asks for
        // one.
        txtNroOrden->clear();
        break;
    case E::DeBaja:
    case E::NoExiste:
        // another workstation dropped or deleted it: its stamps stay, and the list shows it gone
        ui::MsgBox("El código '" + grd2->celda(fila, "Proco")
                       + (r == E::DeBaja ? "' ya fue dado de baja en otro puesto: no se volvió a dar de baja."
                                         : "' ya no existe: otro puesto lo borró."),
                   ui::vbExclamation);
        // The reload follows the message because the message takes the code from the grid row,
        // which the reload removes.
        CargarCodigos();
        txtNroOrden->clear();
        break;
    case E::Fallo:
        if (s.faltoLaBase()) {   // told in its own box
            // an outcome not known: the list read again shows what it left
            if (s.conexion().sinSaberSiSeGrabo()) {
                CargarCodigos();
                txtNroOrden->clear();
            }
            break;
        }
        // A failure with the database present gets the same message as a row changed elsewhere. In
        // both cases the list and the selection are left alone.
        [[fallthrough]];
    case E::Cambiada: ui::MsgBox("Hubo un error borrando el Codigo", ui::vbInformation); break;
    }
}

// Returns the window to its state before any search, with the active filter on. The edit group and
// the code grid are disabled because both depend on a customer; a successful search enables them
// again.
void frmProcoCanal::BlanquearDatos()
{
    grd1->RemoveAll();
    chkActivo->setChecked(true);
    txtCteCod->clear();
    txtCteNombre->clear();
    txtNroOrden->clear();
    txtNroCli->clear();
    txtNroOrden->setReadOnly(true);
    txtNroCli->setReadOnly(true);
    txtCodigo->clear();
    fraABM->setEnabled(false);
    grd2->RemoveAll();
    grd2->setEnabled(false);
}

// ---- Brevia ----

frmBvCliProco::frmBvCliProco() : frmProcoCanal("Brevia - Qel Rudodove // Carga de Procos para canal", 5, true)
{
    auto* volver = new QHBoxLayout;
    volver->addStretch(1);
    volver->addWidget(frmprococanal_::boton(fraABM, cmdVolver, "cmdVolver", "Volver"));
    cmdVolver->setAutoDefault(false);
    zonaABM->addLayout(volver);
    auto* fraPol = new QGroupBox("Consulta Poliza", fraABM);
    auto* hp = new QHBoxLayout(fraPol);
    hp->addWidget(frmprococanal_::caja(fraPol, txtNPol, "txtNPol", 12), 1);
    TeclasSoloEnteros(txtNPol);
    hp->addWidget(frmprococanal_::boton(fraPol, cbdBusca, "cbdBusca", "Buscar"));
    hp->addWidget(frmprococanal_::boton(fraPol, cmdBorra, "cmdBorra", "Borrar"));
    cbdBusca->setAutoDefault(false);
    cmdBorra->setAutoDefault(false);
    zonaABM->addWidget(fraPol);

    // The policy results share the cell of grd2, so showing this grid covers the codes and hiding
    // it uncovers them, with the codes still loaded.
    grdB = new ui::Grilla(zonaGrillas);
    grdB->setObjectName("grdB");
    grdB->definirColumnas({{"Poliza"}, {"Endoso"}, {"Emision"}, {"V desde"}, {"V hasta"}, {"Proco"}, {"CodO"},
                           {"Producto"}, {"tipoOrden"}, {"DescEndoso"}});
    grdB->setCaption("Operaciones");
    static_cast<QGridLayout*>(zonaGrillas->layout())->addWidget(grdB, 0, 0);
    grdB->hide();
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { if (!abriendo_) cmdVolver_Click(); });
    QObject::connect(cbdBusca, &QPushButton::clicked, this, [this] { if (!abriendo_) cbdBusca_Click(); });
    QObject::connect(cmdBorra, &QPushButton::clicked, this, [this] { if (!abriendo_) cmdBorra_Click(); });
}

// Fixes the store type for this window, and the static_cast in cbdBusca_Click relies on it.
std::unique_ptr<ProcoCanal> frmBvCliProco::crearStore() { return std::make_unique<clsBvCliqel>(); }

void frmBvCliProco::Form_Load()
{
    // The base load resets the search and the stamps; the policy grid is then hidden so the window
    // opens on the codes.
    frmProcoCanal::Form_Load();
    grdB->hide();
}

// Looks up a policy's operations and shows them over the codes. It tells three outcomes apart: a
// number that is not accepted, a read lost with the connection, which leer has already reported,
// and a read that ran and found nothing.
void frmBvCliProco::cbdBusca_Click()
{
    const std::optional<qint64> poliza = clsBvCliqel::numeroPoliza(txtNPol->text());
    // Text that gives no number and numbers under 60 are refused alike: 59 stops here and 60 goes
    // on to the query.
    if (!poliza || *poliza < 60) {
        ui::MsgBox("verifique el nro de poliza");
        return;
    }
    // a session the channel's server ended while the window sat idle is opened anew for it
    bool perdida = false;
    // Taken once before the read, so a repeated read looks for the same number.
    const QString numero = txtNPol->text().trimmed();
    bd::RS rs = leer([&](ProcoCanal& s) { return static_cast<clsBvCliqel&>(s).getPol(numero); }, &perdida, false);
    if (perdida) return;   // told: no policy is said to be missing on a read that did not run
    if (!rs) {
        ui::MsgBox("No encuentro el nro de poliza");
        return;
    }
    grdB->show();
    // Both grids occupy the same cell, so being visible is not enough; this one must also be on
    // top.
    grdB->raise();
    ui::Relleno relleno(this);
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const bd::Recordset& r = *rs;
        // The ten values follow the order in which the constructor defined the grid's columns.
        grdB->AddItem(QStringList{r["bvo_poliza"].texto(), r["bvo_endoso"].texto(),
                                  r["bvo_fecemision"].fecha().toString("dd/MM/yyyy"),
                                  r["bvo_fecvigdesde"].fecha().toString("dd/MM/yyyy"),
                                  r["bvo_fecvighasta"].fecha().toString("dd/MM/yyyy"), r["bvo_proco"].texto(),
                                  r["bvo_comOprod"].texto(), r["bvo_producto"].texto(), r["bvo_tipoorden"].texto(),
                                  r["bvo_descmotivoendoso"].texto()}
                          .join(SeparadorCampos));
        if (!relleno.seguir()) return;
    }
    grdB->setCaption("Operaciones encontradas: " + QString::number(grdB->Rows()));
}

void frmBvCliProco::cmdBorra_Click()
{
    // Hiding the results brings the customer's codes back into view without reading them again.
    grdB->hide();
    grdB->RemoveAll();
    txtNPol->clear();
}

// ---- Quenta ----

frmQnCliProco::frmQnCliProco() : frmProcoCanal("Form1", 10, false)
{
    auto* b = frmprococanal_::boton(this, cmdVolver, "cmdVolver", "Volver");
    b->setAutoDefault(false);
    // Item 0 of the root layout is the left column, the first thing the base constructor adds. The
    // casts depend on that order, so inserting something before it there would break this line.
    static_cast<QVBoxLayout*>(static_cast<QHBoxLayout*>(layout())->itemAt(0)->layout())->addWidget(b, 0, Qt::AlignRight);
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { if (!abriendo_) cmdVolver_Click(); });
}

// The static_cast in confirmarGuardado relies on this being the store type.
std::unique_ptr<ProcoCanal> frmQnCliProco::crearStore() { return std::make_unique<clsQnProcoN>(); }

// Warns when the typed code is already held and lets the operator decide. No holder found gives
// true without asking, a lost read gives false, and otherwise the answer to the question is
// returned. It runs for additions and changes alike, before cmdOk_Click touches the store.
bool frmQnCliProco::confirmarGuardado()
{
    bool perdida = false;
    bd::RS rs = leer([&](ProcoCanal& s) { return static_cast<clsQnProcoN&>(s).getQuentaProcoCli(txtCodigo->text()); },
                     &perdida);
    // the warning unread is never taken as no other holder: nothing is stored, the code stays typed
    if (!rs) return !perdida;
    QString m = "El código que desea ingresar se encuentra cargado para: \r\n";
    // Each holder takes one line with its number padded to six digits: customer 123 appears as
    // 000123, then a dash and the name.
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        m += QString("%1").arg((*rs)["QnP_QelCod"].entero(), 6, 10, QChar('0')) + " - " + (*rs)["QnP_QelNom"].texto() + "\r\n";
    m += "\r\n\r\n¿Continúa con la acción?";
    // Anything other than an explicit Yes stops the save, and No is the default button.
    return ui::MsgBox(m, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) == ui::vbYes;
}
