/*
 * Runs the window where one customer's visits are listed, added, confirmed, rescheduled, modified
 * or cancelled. Form_Load takes the customer and fills the combos; activation reads the customer,
 * counters and list, and the current row is copied into the boxes. A mode button opens an
 * operation through empezar and Ok stores it, while cancelling a visit is asked and saved in its
 * own handler. Reading, saving and the mail notice share visita_, so an edit loads the stored
 * visit before anything is changed in it. While Ok is enabled an operation is open, and
 * MostrarFila leaves the boxes alone.
 */
#include "agenda/frmVisita1.h"
#include "platform/config.h"
#include "agenda/CorreoVisitas.h"
#include "agenda/frmVisita.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/filarecordada.h"
#include "platform/ui/grilla.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QDateEdit>
#include <QHash>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

QEL_VENTANA(frmVisita1);

namespace frmvisita1_ {

// Kept in modo_ for cmdOk_Click to branch on; 0 there means no mode was chosen yet. Cancelo has no
// branch in cmdOk_Click, since cmdVisCance_Click finishes its work without Ok.
enum Modo { Confirmo = 1, Reprogramo = 2, Cancelo = 3, Agrego = 4, Modifico = 5 };

// A two-column combo of code and text. Items go in as code, separator, text; setValue and Value
// work with the code, setText with the text, which is how MostrarFila picks an entry from what the
// grid shows.
ui::ComboLista* combo(QWidget* padre, const char* nombre, const QString& columna)
{
    auto* c = new ui::ComboLista(padre);
    c->setObjectName(nombre);
    c->definirColumnas({"Cod", columna}, 1, 0);
    return c;
}

} // namespace frmvisita1_

// The widgets are built here, so the member pointers are set before Form_Load and Form_Activate
// use them.
frmVisita1::frmVisita1()
{
    setObjectName("frmVisita1");
    setCaption("Visitas - Ingreso");
    armar();
}

// Qt parents own the widgets, so nothing is deleted by hand. The handlers are connected last, once
// the widgets they touch exist.
void frmVisita1::armar()
{
    auto* raiz = new QVBoxLayout(this);

    auto* arriba = new QHBoxLayout;
    auto* marcoCli = new QGroupBox(this);
    auto* lc = new QHBoxLayout(marcoCli);
    lblCod = new QLabel(marcoCli);
    lblCod->setObjectName("lblCod");
    lblCliente = new QLabel(marcoCli);
    lblCliente->setObjectName("lblCliente");
    cmdCambioCli = ui::Boton(marcoCli, "cmdCambioCli", "cambiar Cliente");
    lc->addWidget(lblCod);
    lc->addWidget(new QLabel("Cliente:", marcoCli));
    lc->addWidget(lblCliente, 1);
    lc->addWidget(cmdCambioCli);
    arriba->addWidget(marcoCli, 1);

    auto* marcoCV = new QGroupBox("Cantidad de Visitas", this);
    auto* lcv = new QGridLayout(marcoCV);
    // In the order of the columns that CantidadVisitas returns: Contadores copies column i into
    // lblCV[i], under title i.
    const char* titulos[] = {"1 Mes", "3 meses", "6 meses", "12 meses", "Totales"};
    for (int i = 0; i < 5; ++i) {
        lcv->addWidget(new QLabel(titulos[i], marcoCV), 0, i, Qt::AlignCenter);
        lblCV[i] = new QLabel("0", marcoCV);
        lblCV[i]->setObjectName(QString("lblCV%1").arg(i));
        lcv->addWidget(lblCV[i], 1, i, Qt::AlignCenter);
    }
    arriba->addWidget(marcoCV);
    raiz->addLayout(arriba);

    // The mode buttons share one frame so that a single setEnabled blocks them all while an
    // operation is open.
    frmBoton = new QGroupBox(this);
    frmBoton->setObjectName("frmBoton");
    auto* lb = new QHBoxLayout(frmBoton);
    cmdModifico = ui::Boton(frmBoton, "cmdModifico", "Modificar Visita");
    cmdConfirmo = ui::Boton(frmBoton, "cmdConfirmo", "Visita realizada");
    cmdRepro = ui::Boton(frmBoton, "cmdRepro", "Reprogramar");
    cmdVisCance = ui::Boton(frmBoton, "cmdVisCance", "Cancelar Visita");
    cmdAgrego = ui::Boton(frmBoton, "cmdAgrego", "Agregar Visita");
    for (QPushButton* b : {cmdModifico, cmdConfirmo, cmdRepro, cmdVisCance, cmdAgrego}) lb->addWidget(b);
    raiz->addWidget(frmBoton);

    // Disabling this frame disables its boxes and Ok with it; operacionAbierta relies on that.
    Frame2 = new QGroupBox("Visita ", this);
    Frame2->setObjectName("Frame2");
    auto* lv = new QGridLayout(Frame2);
    lblQue = new QLabel(Frame2);
    lblQue->setObjectName("lblQue");
    fecFecha = ui::CajaFecha(Frame2, "fecFecha");
    // Qt holds a date outside the range at the nearest limit: a visit of 1999 would show as 1
    // January 2000. An edit that leaves the box alone still keeps the stored date, because
    // tomarCampos compares with what the box showed, not with the grid.
    fecFecha->setDateRange(QDate(2000, 1, 1), QDate(2050, 12, 31));
    cboVisitante = frmvisita1_::combo(Frame2, "cboVisitante", "Nombre");
    cboEstado = frmvisita1_::combo(Frame2, "cboEstado", "Estado");
    cboHora = frmvisita1_::combo(Frame2, "cboHora", "Hora");
    cboDuracion = frmvisita1_::combo(Frame2, "cboDuracion", "Duracion");
    txtMotivo = new QLineEdit(Frame2);
    txtMotivo->setObjectName("txtMotivo");
    ui::LimitarCaracteres(txtMotivo, 50);
    txtEstMotivo = new QLineEdit(Frame2);
    txtEstMotivo->setObjectName("txtEstMotivo");
    ui::LimitarCaracteres(txtEstMotivo, 50);
    txtDetalle = new QPlainTextEdit(Frame2);
    txtDetalle->setObjectName("txtDetalle");
    cmdOk = ui::Boton(Frame2, "cmdOk", "&Ok");
    cmdCance = ui::Boton(Frame2, "cmdCance", "Cancelar");
    cmdOk->setEnabled(false);   // no operation yet
    lv->addWidget(lblQue, 0, 0, 1, 4);
    lv->addWidget(new QLabel("Fecha:", Frame2), 1, 0);
    lv->addWidget(fecFecha, 1, 1);
    lv->addWidget(new QLabel("Visitante:", Frame2), 1, 2);
    lv->addWidget(cboVisitante, 1, 3);
    lv->addWidget(new QLabel("Estado:", Frame2), 2, 0);
    lv->addWidget(cboEstado, 2, 1);
    lv->addWidget(new QLabel("Hora:", Frame2), 2, 2);
    lv->addWidget(cboHora, 2, 3);
    lv->addWidget(new QLabel("Duración:", Frame2), 3, 0);
    lv->addWidget(cboDuracion, 3, 1);
    lv->addWidget(new QLabel("Motivo:", Frame2), 3, 2);
    lv->addWidget(txtMotivo, 3, 3);
    lv->addWidget(new QLabel("Obs:", Frame2), 4, 0);
    lv->addWidget(txtEstMotivo, 4, 1, 1, 3);
    lv->addWidget(new QLabel("Detalle:", Frame2), 5, 0);
    lv->addWidget(txtDetalle, 5, 1, 1, 3);
    auto* lok = new QHBoxLayout;
    lok->addStretch(1);
    lok->addWidget(cmdOk);
    lok->addWidget(cmdCance);
    lv->addLayout(lok, 6, 0, 1, 4);
    raiz->addWidget(Frame2);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    // The first text of a column is the key that texto, buscarFila and FilaRecordada use, the
    // second its heading: EstMotivo is headed Observaciones. LlenarGrilla adds its cells in this
    // same order, so a column moved here must be moved there too.
    grd1->definirColumnas({{"Fecha", "Fecha", 1100}, {"Hora", "Hora", 700}, {"Duracion", "Duracion", 1100},
                           {"Motivo", "Motivo", 2000}, {"Visitante", "Visitante", 1500}, {"Estado", "Estado", 1100},
                           {"EstMotivo", "Observaciones", 2200}, {"Id", "Id", 600}, {"Detalle", "Detalle", 3000}});
    raiz->addWidget(grd1, 1);

    auto* abajo = new QHBoxLayout;
    abajo->addStretch(1);
    cmdCancelar = ui::Boton(this, "cmdCancelar", "&Volver");
    abajo->addWidget(cmdCancelar);
    raiz->addLayout(abajo);
    setTabulacionVisible(true);

    QObject::connect(cmdAgrego, &QPushButton::clicked, this, [this] { cmdAgrego_Click(); });
    QObject::connect(cmdConfirmo, &QPushButton::clicked, this, [this] { cmdConfirmo_Click(); });
    QObject::connect(cmdRepro, &QPushButton::clicked, this, [this] { cmdRepro_Click(); });
    QObject::connect(cmdModifico, &QPushButton::clicked, this, [this] { cmdModifico_Click(); });
    QObject::connect(cmdVisCance, &QPushButton::clicked, this, [this] { cmdVisCance_Click(); });
    QObject::connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    QObject::connect(cmdCance, &QPushButton::clicked, this, [this] { cmdCance_Click(); });
    QObject::connect(cmdCambioCli, &QPushButton::clicked, this, [this] { cmdCambioCli_Click(); });
    QObject::connect(cmdCancelar, &QPushButton::clicked, this, [this] { Unload(); });
    // Moving through the list refills the boxes, except during an operation, when MostrarFila
    // returns at once.
    grd1->alCambiarFila([this] { MostrarFila(); });
    // Progress and errors of the mail sent by ofrecerAviso appear in the window's caption.
    QObject::connect(&oSMTP, &OSSMTP::StatusChanged, this, [this](const QString& s) { setCaption(s + "\r\n"); });
    QObject::connect(&oSMTP, &OSSMTP::ErrorSMTP, this,
                     [this](int n, const QString& d) { setCaption("Error " + QString::number(n) + ": " + d + "\r\n"); });
}

// Takes the customer from the global ClienteActual once; from then on cliente_ holds it, and only
// cmdCambioCli_Click changes it. The combos are filled here and not at activation, which happens
// many times and would repeat their items.
void frmVisita1::Form_Load()
{
    cliente_ = ClienteActual;
    bd::RS rs = usuarios_.getUsuarios(correovisitas::CondicionVisitantes(), "User_Nombre");
    if (!rs) {
        // the visitors are a setting: the users window numbers its users itself and cannot
        // give one of these codes
        const QString codigos = config::texto("Visitas/Visitantes", "20,24");
        ui::MsgBox(frmvisita_::TextoSinVisitantes(
                       correovisitas::CondicionVisitantes(),
                       QString::fromUtf8("usuarios con los códigos ") + codigos
                           + QString::fromUtf8(" que indica qel.ini en [Visitas] Visitantes"),
                       QString::fromUtf8("Escriba allí los códigos de los usuarios que visitan (se ven en "
                                         "Archivos / Configuración / Usuarios) y vuelva a iniciar el programa")),
                   ui::vbExclamation);
    } else {
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            cboVisitante->AddItem(rs->campo("User_Id").texto() + SeparadorCampos + rs->campo("User_Nombre").texto());
        // The loop number is the code that gets stored and the function gives its text. The grid
        // takes its texts from the same functions, so setText in MostrarFila finds the matching
        // item.
        for (int e = 1; e <= 4; ++e) cboEstado->AddItem(QString::number(e) + SeparadorCampos + visitas::EstadoVisita(e));
        for (int h = 1; h <= 17; ++h) cboHora->AddItem(QString::number(h) + SeparadorCampos + visitas::HoraVisita(h));
        for (int d = 1; d <= 3; ++d) cboDuracion->AddItem(QString::number(d) + SeparadorCampos + visitas::DuracionVisita(d));
    }
    // Makes the next Form_Activate put the starting values in the boxes.
    primeraActivacion_ = true;
    for (QLabel* l : lblCV) l->setText("0");
}

// Reads the customer into clientes_, which also supplies the customer's lines of the mail notice.
// When there is none the window unloads itself, so a caller must stop at false and not go on
// filling it.
bool frmVisita1::leerCliente()
{
    if (!clientes_.getClientes("Cli_Cod = " + QString::number(cliente_), "")) {
        ui::MsgBox("No puede ser");
        Unload();
        return false;
    }
    lblCod->setText(QString::number(cliente_));
    lblCliente->setText(clientes_.Nombre);
    return true;
}

void frmVisita1::Contadores()
{
    // Zeroed first, so a customer without a result shows zeros and not the counts of the one
    // before.
    for (QLabel* l : lblCV) l->setText("0");
    bd::RS rs = visita_.CantidadVisitas(cliente_);
    if (!rs) return;
    for (int i = 0; i < 5; ++i) lblCV[i]->setText(QString::number(rs->campo(i).entero()));
}

// Runs again whenever the window comes back to the front, so another dialog's changes get read.
// The starting values are set only the first time; later they would wipe what the user is typing.
void frmVisita1::Form_Activate()
{
    if (!leerCliente()) return;
    if (primeraActivacion_) {
        primeraActivacion_ = false;
        fecFecha->setDate(reloj::hoy());
        // Set before the list is read: with no visits these values stay in the boxes, otherwise
        // MostrarFila replaces them with the current row's.
        cboVisitante->setValue(QString::number(correovisitas::VisitanteInicial()));
        txtMotivo->clear();
        cboEstado->setValue("1");
        txtEstMotivo->clear();
        cboHora->setValue("1");
        cboDuracion->setValue("1");
        fecFecha->setFocus();
    }
    Contadores();
    LlenarGrilla();
    if (grd1->Rows() > 0) MostrarFila();
    // back from the customer picker closed without a choice: an operation under way goes on
    if (!operacionAbierta()) Frame2->setEnabled(false);
}

// Empties the grid and reads the customer's visits into it, then puts the selection back by Id,
// since row numbers shift when visits are added or their order changes. With no visits it says so
// and leaves the grid empty, so callers need a MostrarFila that copes with having no row.
void frmVisita1::LlenarGrilla(bool nueva)
{
    // read again as the window comes back from the customer picker or after a mode: the visit
    // the user chose stays chosen, and once it is gone none is until he picks one, so no mode
    // button works on a visit he never chose (the first visit is chosen only on a first reading)
    ui::FilaRecordada elegida(grd1, "Id");
    // Has to come after elegida is made, which notes the chosen Id while the old rows are still
    // there.
    grd1->RemoveAll();
    grd1->setCaption("Visitas");
    bd::RS rs = visita_.LeoVisitas(cliente_, "");
    if (!rs) {
        ui::MsgBox("No hay visitas", ui::vbInformation);
        return;
    }
    // one customer's visits, a few visitors among them: each name is looked up once
    QHash<int, QString> visitantes;
    // Looks in the hash before asking usuarios_: 40 visits shared by 2 visitors cost 2 lookups,
    // not 40.
    auto nombreVisitante = [&](int id) {
        auto it = visitantes.constFind(id);
        if (it == visitantes.constEnd()) it = visitantes.insert(id, usuarios_.resolver(id));
        return *it;
    };
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        // Empty when the stored visitor is not a number; the cell then reads "No encuentro" and no
        // lookup is made.
        const auto visitante = EnteroDeTexto(rs->campo("Vis_Visitante").texto());
        const QDate fecha = rs->campo("Vis_Fecha").fecha();
        // every cell in its column, an unknown state or slot as an empty one
        grd1->agregarFila({fecha.isValid() ? fecha.toString(FormatoFechaCorta()) : QString(),
                           visitas::HoraVisita(rs->campo("Vis_Hora").texto()),
                           visitas::DuracionVisita(rs->campo("Vis_Duracion").entero()), rs->campo("Vis_Motivo").texto(),
                           visitante ? nombreVisitante(*visitante) : QString("No encuentro"),
                           visitas::EstadoVisita(rs->campo("Vis_Estado").entero()), rs->campo("Vis_EstMotivo").texto(),
                           rs->campo("Vis_Id").texto(), rs->campo("Vis_Detalle").texto()});
    }
    grd1->setCaption("Cantidad de Registros: " + QString::number(grd1->Rows()));
    // Comes before the choice of a new visit, so that after an addition the new row wins over the
    // remembered one.
    elegida.volver();
    // the visit just added is the user's from now on
    if (nueva && visita_.Id > 0)
        if (const int fila = ui::buscarFila(*grd1, "Id", QString::number(visita_.Id)); fila >= 0) grd1->setRow(fila);
}

// True only when neither Ok nor Frame2 is disabled. Asking up to this window, and not with
// isEnabled, leaves the window's own state out: an operation still counts as open while a modal
// dialog has the window disabled.
bool frmVisita1::operacionAbierta() const
{
    return cmdOk->isEnabledTo(this);
}

// Disables both the frame and Ok, so operacionAbierta turns false and MostrarFila may fill the
// boxes again. Call it before MostrarFila, never after. What was typed is not cleared here, and
// modo_ keeps its last value.
void frmVisita1::cerrarOperacion()
{
    Frame2->setEnabled(false);
    cmdOk->setEnabled(false);
    lblQue->clear();
    frmBoton->setEnabled(true);
}

// Copies the current row from the grid into the boxes without reading the database, so it shows
// the visit as it was when the list was last filled.
void frmVisita1::MostrarFila()
{
    // the boxes belong to the operation under way until it ends: another row chosen meanwhile
    // neither replaces what was typed nor becomes the visit its Ok writes
    if (operacionAbierta() || grd1->Row() < 0) return;
    // Parsed with the same format LlenarGrilla wrote it in; the two must change together. A visit
    // without a date has an empty cell, which gives an invalid date, and the box keeps the date it
    // had.
    const QDate f = QDate::fromString(grd1->texto("Fecha"), FormatoFechaCorta());
    if (f.isValid()) fecFecha->setDate(f);
    cboHora->setText(grd1->texto("Hora"));
    cboDuracion->setText(grd1->texto("Duracion"));
    cboVisitante->setText(grd1->texto("Visitante"));
    txtMotivo->setText(grd1->texto("Motivo"));
    cboEstado->setText(grd1->texto("Estado"));
    txtEstMotivo->setText(grd1->texto("EstMotivo"));
    // what an edit of this visit compares the boxes with: only what the user changes is written
    mostrado_ = valoresCajas();
    frmBoton->setEnabled(true);
}

// Every handler that works on a chosen visit goes through this, so an empty list or an Id that is
// not a number is refused before any read.
std::optional<int> frmVisita1::idFila() const
{
    if (grd1->Row() < 0) return std::nullopt;
    return EnteroDeTexto(grd1->texto("Id"));
}

// Opens an operation: the mode buttons are blocked so a second one can't start over it, and
// exactly the boxes in editables can be changed. The focus goes last because Qt gives none to a
// disabled widget.
void frmVisita1::empezar(int modo, const QString& palabra, const QList<QWidget*>& editables, QWidget* foco)
{
    Frame2->setEnabled(true);
    frmBoton->setEnabled(false);
    modo_ = modo;
    lblQue->setText(palabra);
    // Goes through all eight boxes, not just the editable ones, because those a former mode
    // enabled must be disabled again.
    for (QWidget* w : QList<QWidget*>{fecFecha, cboVisitante, cboEstado, cboHora, cboDuracion, txtMotivo, txtEstMotivo, txtDetalle})
        w->setEnabled(editables.contains(w));
    cmdOk->setEnabled(true);
    if (foco) foco->setFocus();
}

// Needs no row. The operation is opened first, so a change of row can no longer overwrite the
// starting values set after it.
void frmVisita1::cmdAgrego_Click()
{
    empezar(frmvisita1_::Agrego, "Agrego", {fecFecha, cboVisitante, cboEstado, cboHora, cboDuracion, txtMotivo, txtEstMotivo}, fecFecha);
    fecFecha->setDate(reloj::hoy());
    cboVisitante->setValue(QString::number(correovisitas::VisitanteNuevaVisita()));
    cboEstado->setValue("1");
    cboHora->setValue("1");
    cboDuracion->setValue("1");
    txtEstMotivo->clear();
    // Proposes a numbered reason for the user to complete: if CuantasVisitas gives 3, the box
    // reads "4 Visita ".
    txtMotivo->setText(QString::number(visita_.CuantasVisitas(cliente_, 2) + 1) + " Visita ");
}

// The state in the grid may be old, so this test only spares a useless start; the one that counts
// is made inside the save. Only the detail can be edited, as confirming writes just that and the
// state.
void frmVisita1::cmdConfirmo_Click()
{
    if (!idFila() || grd1->texto("Estado") != "Programada") {
        ui::MsgBox("Solo para visitas programadas");
        frmBoton->setEnabled(true);
        return;
    }
    if (!cargarParaEditar()) return;
    empezar(frmvisita1_::Confirmo, "Confirmo", {txtDetalle}, txtDetalle);
}

void frmVisita1::cmdRepro_Click()
{
    if (!idFila() || grd1->texto("Estado") != "Programada") {
        ui::MsgBox("Solo para visitas programadas");
        frmBoton->setEnabled(true);
        return;
    }
    // Loaded before empezar: if the visit is gone the list is filled again and the next row shown,
    // which MostrarFila would refuse with an operation open.
    if (!cargarParaEditar()) return;
    empezar(frmvisita1_::Reprogramo, "Reprogramo", {fecFecha, cboVisitante, cboHora, cboDuracion, txtEstMotivo}, fecFecha);
}

// Wider than rescheduling: it refuses only visits done or cancelled, and the reason can be edited
// too. The save repeats the same rule on the stored state, as not 2 and not 4.
void frmVisita1::cmdModifico_Click()
{
    const QString estado = grd1->texto("Estado");
    if (!idFila() || estado == "Realizada" || estado == "Cancelada") {
        ui::MsgBox("No se puede modificar la visita", ui::vbInformation);
        return;
    }
    if (ui::MsgBox("Desea modificar la visita ?", ui::vbYesNo | ui::vbQuestion) != ui::vbYes) return;
    if (!cargarParaEditar()) return;
    empezar(frmvisita1_::Modifico, "Modifico", {fecFecha, cboVisitante, cboHora, cboDuracion, txtMotivo, txtEstMotivo}, fecFecha);
}

// On success visita_ holds the whole stored visit, so a later save that sets a few fields writes
// the others back as they were read. A row without a usable Id gets the same message as a deleted
// visit.
bool frmVisita1::leerVisitaFila()
{
    const auto id = idFila();
    if (id && visita_.UnaVisita(*id)) return true;
    ui::MsgBox("La visita ya no existe", ui::vbInformation);
    frmBoton->setEnabled(true);
    return false;
}

bool frmVisita1::cargarParaEditar()
{
    if (!leerVisitaFila()) {
        LlenarGrilla();
        MostrarFila();
        return false;
    }
    return true;
}

// The order is a contract with tomarCampos, which asks by position: 0 date, 1 visitor, 2 reason, 3
// observations, 4 hour, 5 duration. State and detail are left out, since they are not taken by
// comparison.
QStringList frmVisita1::valoresCajas() const
{
    return {fecFecha->date().toString(Qt::ISODate), cboVisitante->Value(), txtMotivo->text(), txtEstMotivo->text(),
            cboHora->Value(), cboDuracion->Value()};
}

// Asks and saves in one go, without empezar: Ok stays disabled, so no operation counts as open.
// Whatever the answer or the result, the end is the same: the frame is closed, the list read again
// and the current row shown.
void frmVisita1::cmdVisCance_Click()
{
    if (!idFila() || grd1->texto("Estado") != "Programada") {
        ui::MsgBox("Solo para visitas programadas");
        frmBoton->setEnabled(true);
        return;
    }
    Frame2->setEnabled(true);
    frmBoton->setEnabled(false);
    modo_ = frmvisita1_::Cancelo;
    lblQue->setText("Cancelo");
    if (ui::MsgBox("Cancela la visita ?", ui::vbYesNo | ui::vbQuestion) == ui::vbYes) {
        lblQue->clear();
        // another user may have confirmed or cancelled it meanwhile, or be doing so: its state
        // is checked inside the save
        if (leerVisitaFila()) {
            // Set after the read, which would otherwise replace it with the stored state.
            visita_.Estado = 4;
            // Made before the save so that it can tell whether the failure was already reported;
            // the general message below is then left out.
            const marco::YaDicho dicho;
            switch (visita_.updateVisitaSi([](int estado) { return estado == 1; })) {
            case clsVisitas::Cambio::Hecho: ofrecerAviso("Visita cancelada", "Se cancelo la visita de "); break;
            case clsVisitas::Cambio::OtroEstado: ui::MsgBox("Solo para visitas programadas"); break;
            case clsVisitas::Cambio::NoExiste: ui::MsgBox("La visita ya no existe", ui::vbInformation); break;
            case clsVisitas::Cambio::Fallo:
                if (!dicho()) ui::MsgBox("Hubo un error en cancelecion de la Visita", ui::vbInformation);
                break;
            }
        }
    }
    cerrarOperacion();
    LlenarGrilla();
    MostrarFila();
}

// Drops what was typed by showing the current row again. Nothing has to be undone in the database,
// as only Ok writes.
void frmVisita1::cmdCance_Click()
{
    cerrarOperacion();
    MostrarFila();
}

// Taking only the changed fields protects what others stored after the list was filled. If the
// grid shows hour 3, a colleague has since stored another visitor and the user changes just the
// hour, position 4 alone differs: the hour is written and the visitor stays as cargarParaEditar
// read it.
void frmVisita1::tomarCampos(bool todos)
{
    const QStringList ahora = valoresCajas();
    auto cambio = [&](int i) { return todos || ahora.value(i) != mostrado_.value(i); };
    if (cambio(0)) visita_.Fecha = QDateTime(fecFecha->date(), QTime(0, 0));
    if (cambio(1)) visita_.Visitante = cboVisitante->Value();
    if (cambio(2)) visita_.Motivo = txtMotivo->text();
    // Adding, rescheduling and modifying all leave the visit in state 1, the one that confirming,
    // rescheduling and cancelling require.
    visita_.Estado = 1;
    if (cambio(3)) visita_.EstMotivo = txtEstMotivo->text();
    if (cambio(4)) visita_.Hora = cboHora->Value();
    if (cambio(5)) visita_.Duracion = cboDuracion->Value().toInt();
}

// Stores the open operation according to modo_. There are three ways out: stored, with the list
// read again; refused for good, with the row shown again; or not stored, with Ok enabled once more
// for another try.
void frmVisita1::cmdOk_Click()
{
    // Disabled before anything else: a second click can't save twice, and with the operation no
    // longer open MostrarFila works in the branches below. The paths that let the user try again
    // must enable it.
    cmdOk->setEnabled(false);
    lblQue->clear();
    const marco::YaDicho dicho;
    // a refusal ends the operation: the boxes show the chosen row again, the one a next mode
    // works on
    auto rehusada = [this] {
        frmBoton->setEnabled(true);
        MostrarFila();
    };
    bool grabada = false;
    switch (modo_) {
    case frmvisita1_::Confirmo:
    case frmvisita1_::Reprogramo:
    case frmvisita1_::Modifico: {
        const bool modifica = modo_ == frmvisita1_::Modifico;
        // Without a loaded visit there is nothing to update.
        if (visita_.Id <= 0) {
            ui::MsgBox("La visita ya no existe", ui::vbInformation);
            rehusada();
            return;
        }
        if (modo_ == frmvisita1_::Confirmo) {
            visita_.Estado = 2;
            visita_.Detalle = txtDetalle->toPlainText();
        } else {
            // modifying keeps the stored detail: the box is not the visit's in this mode
            tomarCampos(false);
            if (modifica) visita_.Cliente = cliente_;
        }
        // another workstation may have confirmed or cancelled it meanwhile, or be doing so: the
        // state is checked on the stored visit inside the save
        const clsVisitas::Cambio r = visita_.updateVisitaSi(
            [modifica](int estado) { return modifica ? estado != 2 && estado != 4 : estado == 1; });
        if (r == clsVisitas::Cambio::NoExiste || r == clsVisitas::Cambio::OtroEstado) {
            if (r == clsVisitas::Cambio::NoExiste) ui::MsgBox("La visita ya no existe", ui::vbInformation);
            else if (modifica) ui::MsgBox("No se puede modificar la visita", ui::vbInformation);
            else ui::MsgBox("Solo para visitas programadas");
            rehusada();
            return;
        }
        // Only Fallo is left besides Hecho at this point, so ok being false means the save itself
        // failed and the typed values are worth keeping.
        const bool ok = grabada = r == clsVisitas::Cambio::Hecho;
        if (modo_ == frmvisita1_::Confirmo) {
            if (!ok && !dicho()) ui::MsgBox("Hubo un error en confirmacion de la Visita", ui::vbInformation);
        } else if (modo_ == frmvisita1_::Reprogramo) {
            if (ok) ofrecerAviso("Visita Reprogramada", "Se reprogramo la visita de ");
            else if (!dicho()) ui::MsgBox("Hubo un error en reprogramacion de la Visita", ui::vbInformation);
        } else {
            if (ok) ofrecerAviso("Visita modificada", "Se modificó la visita de ");
            else if (!dicho()) ui::MsgBox("Hubo un error en la modificación de la Visita", ui::vbInformation);
        }
        break;
    }
    case frmvisita1_::Agrego:
        // A reason of blanks alone counts as missing. Ok is enabled again so the operation goes on
        // with what was typed.
        if (txtMotivo->text().trimmed().isEmpty()) {
            ui::MsgBox("Falta ingresar el motivo de la visita", ui::vbInformation);
            txtMotivo->setFocus();
            cmdOk->setEnabled(true);
            return;
        }
        // Takes all the boxes: there is no stored visit to compare with, and mostrado_ describes
        // another row. Customer and detail have to be set as well, because visita_ may still hold
        // those of the visit read before.
        tomarCampos(true);
        visita_.Cliente = cliente_;
        visita_.Detalle.clear();
        if (visita_.addVisita()) {
            grabada = true;
            ofrecerAviso("Visita Nueva", "Se programo la visita de ");
        }
        else if (!dicho()) ui::MsgBox("Hubo un error en alta de Visita", ui::vbInformation);
        break;
    default:
        return;
    }
    if (!grabada) {
        // nothing stored (told): what was typed stays, to be tried again or cancelled
        cmdOk->setEnabled(true);
        return;
    }
    // After an addition the new visit becomes the current row; after an edit the edited one stays
    // chosen. MostrarFila then renews mostrado_ for the next edit.
    LlenarGrilla(modo_ == frmvisita1_::Agrego);
    MostrarFila();
    frmBoton->setEnabled(true);
}

// Call it only after a successful save and before visita_ is read again, as the text is built from
// its fields. Refusing the mail changes nothing: the visit is already stored.
void frmVisita1::ofrecerAviso(const QString& asunto, const QString& apertura)
{
    // the visit as stored, not as the boxes show it: another workstation may have given it
    // another visitor or hour that this save kept
    const auto cod = EnteroDeTexto(visita_.Visitante);
    const QString visitante = cod ? usuarios_.resolver(*cod) : QString("No encuentro");
    const QString texto = visitante + ":\r\n\r\n"
        + correovisitas::LineasCliente(apertura, clientes_, visita_.Fecha.date().toString(FormatoFechaCorta()),
                                       visitas::HoraVisita(visita_.Hora))
        + "Observ   : " + visita_.EstMotivo;
    if (ui::MsgBox("Envia Mail a " + visitante, ui::vbYesNo | ui::vbQuestion) != ui::vbYes) return;
    correovisitas::Enviar(oSMTP, cod ? usuarios_.traigoMail(*cod) : QString("No encuentro"), asunto, texto);
}

// The picker answers through the global ClienteBuscado. It is zeroed before the dialog so an old
// choice can't pass for a new one, and taken and zeroed in one step afterwards so none is left for
// the next user of it.
void frmVisita1::cmdCambioCli_Click()
{
    ClienteBuscado = 0;
    TextoBuscado.clear();
    ui::Mostrar("frmQueCli", ui::Modo::Modal, this);
    const int elegido = std::exchange(ClienteBuscado, 0);
    TextoBuscado.clear();
    // a dialog closed without a choice keeps the customer
    if (elegido <= 0 || elegido == cliente_) return;
    // Changed before the reads below, which all go by cliente_. The operation has to be closed
    // before MostrarFila, or the boxes would keep the former customer's visit.
    cliente_ = elegido;
    // another customer's visits: none of them was chosen yet, and an operation under way ends
    grd1->olvidarElegida();
    cerrarOperacion();
    if (!leerCliente()) return;
    Contadores();
    LlenarGrilla();
    if (grd1->Rows() > 0) MostrarFila();
}
