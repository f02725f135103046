/*
 * Searches the recorded calls by a set of optional filters and shows them in a grid, with the
 * steps of the selected call in a second grid below. A search turns the filter controls into a
 * condition and an order, runs the query, loads the first grid and then reads the steps; moving to
 * another row reads only the steps. The flag llenando_ is up while a search runs and keeps clicks,
 * activations and row changes from starting work in the middle of it. The window can also be
 * opened for a customer, whose calls are then searched at activation.
 */
#include "support/frmLlamaAnalisis.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "shell/Todo.h"
#include "shell/clsUsuario.h"
#include "shell/globales.h"
#include "support/Soporte.h"
#include "support/clsLlamados.h"
#include "support/frmLlamadoDetalle.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QEL_VENTANA(frmLlamaAnalisis);

frmLlamaAnalisis::frmLlamaAnalisis()
{
    setTabulacionVisible(true);
    setCaption("Consulta General de Llamados");
    construir();
}

frmLlamaAnalisis::~frmLlamaAnalisis() = default;

void frmLlamaAnalisis::construir()
{
    auto* raiz = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;

    auto* fraFiltros = new QGroupBox(this);
    auto* g = new QGridLayout(fraFiltros);
    auto fecha = [&](const char* n) {
        QDateEdit* f = ui::CajaFecha(fraFiltros, n);
        f->setDateRange(QDate(1980, 1, 1), QDate(2050, 12, 31));
        return f;
    };
    auto check = [&](const char* n, const char* t) {
        auto* c = new QCheckBox(t, fraFiltros);
        c->setObjectName(n);
        return c;
    };
    auto caja = [&](const char* n) {
        auto* c = new QLineEdit(fraFiltros);
        c->setObjectName(n);
        ui::SeleccionarAlEntrar(c);
        return c;
    };
    auto combo = [&](const char* n) {
        auto* c = new ui::ComboLista(fraFiltros);
        c->setObjectName(n);
        c->definirColumnas({"Cod", "Usuario"}, 1, 0);
        return c;
    };
    fDesde = fecha("fDesde");
    fHasta = fecha("fHasta");
    fDdeCierre = fecha("fDdeCierre");
    fHtaCierre = fecha("fHtaCierre");
    chkFIngre = check("chkFIngre", "Todas");
    chkFCierre = check("chkFCierre", "Todas");
    txtCliNombre = caja("txtCliNombre");
    chkCli = check("chkCli", "Todos");
    txtTelefono = caja("txtTelefono");
    chkTel = check("chkTel", "Todos");
    cboCrea = combo("cboCrea");
    chkCrea = check("chkCrea", "Todos");
    cboCierre = combo("cboCierre");
    chkCierre = check("chkCierre", "Todos");
    txtAsunto = caja("txtAsunto");
    chkAsunto = check("chkAsunto", "Todos");
    // Grid row counter: it advances with the last control of each row, the tick box in column 4.
    int f = 0;
    g->addWidget(new QLabel("Fecha Ingreso: ", fraFiltros), f, 0);
    g->addWidget(fDesde, f, 1);
    g->addWidget(new QLabel("hasta", fraFiltros), f, 2);
    g->addWidget(fHasta, f, 3);
    g->addWidget(chkFIngre, f++, 4);
    g->addWidget(new QLabel("Fecha Cierre: ", fraFiltros), f, 0);
    g->addWidget(fDdeCierre, f, 1);
    g->addWidget(new QLabel("hasta", fraFiltros), f, 2);
    g->addWidget(fHtaCierre, f, 3);
    g->addWidget(chkFCierre, f++, 4);
    for (auto [texto, w, c] : {std::tuple<const char*, QWidget*, QCheckBox*>{"Cliente: ", txtCliNombre, chkCli},
                               {"Teléfono: ", txtTelefono, chkTel}, {"Creado por: ", cboCrea, chkCrea},
                               {"Cerrado por:", cboCierre, chkCierre}, {"Asunto: ", txtAsunto, chkAsunto}}) {
        g->addWidget(new QLabel(QString::fromUtf8(texto), fraFiltros), f, 0);
        g->addWidget(w, f, 1, 1, 3);
        g->addWidget(c, f++, 4);
    }
    arriba->addWidget(fraFiltros, 3);

    auto* fraArea = new QGroupBox("Area ", this);
    auto* areas = new QVBoxLayout(fraArea);
    // The boxes are used from index 1 to 6, and Condicion compares that index directly with
    // Ll_Area.
    soporte::CasillasArea(fraArea, chkArea);
    for (int i = 1; i <= 6; ++i) areas->addWidget(chkArea[i]);
    arriba->addWidget(fraArea);

    auto* fraEstado = new QGroupBox("Estado", this);
    auto* estados = new QVBoxLayout(fraEstado);
    const char* vistas[4] = {"Todos", "Cerrados", "Pendientes", "En Curso"};
    // The button's index is the view number that elegirVista, vista and Condicion work with, so
    // the order of these captions matters.
    for (int i = 0; i < 4; ++i) {
        optEstado[i] = new QRadioButton(vistas[i], fraEstado);
        optEstado[i]->setObjectName("optEstado" + QString::number(i));
        estados->addWidget(optEstado[i]);
        // The signal also comes from the button being switched off; only the one switched on sets
        // the view.
        QObject::connect(optEstado[i], &QRadioButton::toggled, this, [this, i](bool on) { if (on) elegirVista(i); });
    }
    arriba->addWidget(fraEstado);

    auto* fraOrden = new QGroupBox("Orden", this);
    auto* ordenes = new QVBoxLayout(fraOrden);
    // Must keep the same order as the column names in Orden, which are picked by the button's
    // index.
    const char* orden[5] = {"Fecha Ingreso", "Fecha Cierre", "Cliente", "Asunto", "Estado"};
    for (int i = 0; i < 5; ++i) {
        optOrden[i] = new QRadioButton(orden[i], fraOrden);
        optOrden[i]->setObjectName("optOrden" + QString::number(i));
        ordenes->addWidget(optOrden[i]);
    }
    arriba->addWidget(fraOrden);

    auto* acciones = new QVBoxLayout;
    cmdBuscar = ui::Boton(this, "cmdBuscar", "Buscar");
    cmdBuscar->setDefault(true);
    cmdNueva = ui::Boton(this, "cmdNueva", "Nueva Búsqueda");
    cmdCerrar = ui::Boton(this, "cmdCerrar", "Cerrar");
    acciones->addWidget(cmdBuscar);
    acciones->addWidget(cmdNueva);
    acciones->addWidget(cmdCerrar);
    acciones->addStretch(1);
    arriba->addLayout(acciones);
    raiz->addLayout(arriba);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    // The calls come as their record set, each cell written when shown.
    using ui::columnaDeCampo;
    grd1->definirColumnas(
        {columnaDeCampo("Id", 600, "Ll_Id"), columnaDeCampo("Estado", 1000, "Estado"),
         columnaDeCampo("Fecha", 1800, "Ll_Fecha", [](const bd::Valor& v) { return soporte::MomentoDe(v, true); }),
         columnaDeCampo("Telefono", 1300, "Ll_Telefono"), columnaDeCampo("CodCli", 700, "Ll_Cliente"),
         columnaDeCampo("Cliente", 2500, "Cliente"), columnaDeCampo("Recibido por", 1200, "CreadoPor"),
         columnaDeCampo("Asunto", 2500, "Ll_Asunto"), columnaDeCampo("Area", 1400, "Area"),
         columnaDeCampo("Fecha Cierre", 1800, "Ll_CierreFecha", [](const bd::Valor& v) { return soporte::MomentoCierreDe(v); }),
         columnaDeCampo("Contesta", 1200, "CerradoPor")});
    soporte::AnchoParaMomentos(grd1, {"Fecha", "Fecha Cierre"});
    // the query names the areas in full
    soporte::AnchoParaTextos(grd1, "Area", {"Comercial", "Soporte Lumbra", "Soporte Equipos", "Cobranzas", "Soporte Seguros", "Otros"});
    grd1->setCaption("Llamados");
    raiz->addWidget(grd1, 3);
    grd2 = soporte::GrillaPasos(this);
    raiz->addWidget(grd2, 2);

    filtro(chkFIngre, fDesde, fHasta);
    filtro(chkFCierre, fDdeCierre, fHtaCierre);
    filtro(chkCli, txtCliNombre);
    filtro(chkTel, txtTelefono);
    filtro(chkCrea, cboCrea);
    filtro(chkCierre, cboCierre);
    filtro(chkAsunto, txtAsunto);

    QObject::connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscar_Click(); });
    QObject::connect(cmdNueva, &QPushButton::clicked, this, [this] { cmdNueva_Click(); });
    QObject::connect(cmdCerrar, &QPushButton::clicked, this, [this] { if (!llenando_) Unload(); });
    // Rows change while the grid is being loaded; the steps are left alone then, and
    // cmdBuscar_Click reads them once at the end.
    grd1->alCambiarFila([this] { if (!llenando_ && grd1->Rows() > 0) CargoDetalles(); });
    grd1->alDobleClick([this] { grd1_DblClick(); });
}

// A ticked box means no condition: its field is locked or disabled; unticking opens it.
void frmLlamaAnalisis::filtro(QCheckBox* chk, QWidget* campo, QWidget* campo2)
{
    // Captured by value because the connection below outlives this call. A date filter passes two
    // fields, the others leave the second one null.
    auto aplicar = [chk, campo, campo2](bool enfocar) {
        const bool abierto = !chk->isChecked();
        for (QWidget* w : {campo, campo2}) {
            if (!w) continue;
            // A text box is locked rather than disabled; date boxes and combos have no such branch
            // here and are disabled.
            if (auto* c = qobject_cast<QLineEdit*>(w)) c->setReadOnly(!abierto);
            else w->setEnabled(abierto);
        }
        if (abierto && enfocar) campo->setFocus();
    };
    // Unticking moves the focus to the first field, whether the user or the program does it.
    QObject::connect(chk, &QCheckBox::toggled, this, [aplicar](bool) { aplicar(true); });
    // Applied once at the start, since the signal comes only when the tick changes; this pass
    // leaves the focus where it is.
    aplicar(false);
}

void frmLlamaAnalisis::elegirVista(int v)
{
    const bool cierre = v == 0 || v == 1;
    chkFCierre->setEnabled(cierre);
    chkCierre->setEnabled(cierre);
}

// With no button checked it answers 2, Pendientes, the view that Form_Load starts with.
int frmLlamaAnalisis::vista() const
{
    for (int i = 0; i < 4; ++i)
        if (optEstado[i]->isChecked()) return i;
    return 2;
}

clsLlamados& frmLlamaAnalisis::llamados()
{
    if (!llamados_) llamados_ = std::make_unique<clsLlamados>();
    return *llamados_;
}
clsLlamadosD& frmLlamaAnalisis::pasos()
{
    if (!pasos_) pasos_ = std::make_unique<clsLlamadosD>();
    return *pasos_;
}

void frmLlamaAnalisis::Form_Load()
{
    marco()->resize(ui::Pixeles(15000, logicalDpiX()), ui::Pixeles(9500, logicalDpiY()));
    marco()->move(ui::Pixeles(400, logicalDpiX()), ui::Pixeles(400, logicalDpiY()));
    // Copied at load because Form_Activate uses it again at later activations, when the global may
    // hold another name.
    clienteEntregado_ = NombreCliente;
    optEstado[2]->setChecked(true);
    elegirVista(2);
    optOrden[0]->setChecked(true);
    // Both ranges start as the current month so far: on the 17th, from the 1st to the 17th. They
    // take effect only when their box is unticked.
    const QDate hoy = reloj::hoy(), primero(hoy.year(), hoy.month(), 1);
    fDesde->setDate(primero);
    fDdeCierre->setDate(primero);
    fHasta->setDate(hoy);
    fHtaCierre->setDate(hoy);
    chkFCierre->setEnabled(false);
    chkCierre->setEnabled(false);
    clsUsuario u;
    for (ui::ComboLista* c : {cboCrea, cboCierre}) {
        soporte::LlenarUsuarios(c, u, "");
        // the users alone: no row stands for "nobody"
        c->removeItem(0);
        // The current user is preselected in both lists, ready for when the filter is opened.
        c->setValue(QString::number(IdUsuario));
    }
    // Only area 5 starts ticked. With the view set above and the other filters closed below, the
    // first search asks for Ll_Area = 5 AND Ll_Estado <> 1.
    for (int i = 1; i <= 6; ++i) chkArea[i]->setChecked(i == 5);
    cmdNueva_Click();
}

// Read after the points where the window may be closed under a running method: the event pump in
// cmdBuscar_Click and the detail window in grd1_DblClick.
void frmLlamaAnalisis::Form_Unload() { descargado_ = true; }

void frmLlamaAnalisis::Form_Activate()
{
    // The event pump inside a search can deliver an activation; it must not change the filters or
    // start a second search.
    if (llenando_) return;
    // opened with no customer, the box holds what the user typed: an activation leaves it
    if (clienteEntregado_.isEmpty()) return;
    chkCli->setChecked(false);
    txtCliNombre->setText(clienteEntregado_);
    for (QCheckBox* c : {chkFIngre, chkFCierre, chkTel, chkCrea, chkCierre, chkAsunto}) c->setChecked(true);
    optEstado[0]->setChecked(true);
    for (int i = 1; i <= 6; ++i) chkArea[i]->setChecked(true);
    cmdBuscar_Click();
}

// Closes the filters by ticking their boxes and empties both grids. The typed texts, dates, areas,
// view and order stay as they are.
void frmLlamaAnalisis::cmdNueva_Click()
{
    if (llenando_) return;
    for (QCheckBox* c : {chkFIngre, chkFCierre, chkCli, chkTel, chkCrea, chkCierre, chkAsunto}) c->setChecked(true);
    grd1->RemoveAll();
    grd2->RemoveAll();
}

QString frmLlamaAnalisis::Condicion(bool* rechazado)
{
    *rechazado = false;
    // Returns an empty string so that a failed check can show its message, move the focus, set the
    // flag and leave in one statement.
    auto rechazar = [&](const char* mensaje, QWidget* foco) {
        ui::MsgBox(QString::fromUtf8(mensaje), ui::vbExclamation);
        foco->setFocus();
        *rechazado = true;
        return QString();
    };
    QString ingreso, cierre, cliente, telefono, crea, cerrado, asunto;
    if (!chkFIngre->isChecked()) {
        if (fHasta->date() < fDesde->date()) return rechazar("Rango de FECHAS inválido", fDesde);
        // The upper limit is the day after, excluded, so calls at any hour of the last day count:
        // up to the 10th becomes "< the 11th". Two equal dates are valid and cover that one day.
        ingreso = "Ll_Fecha >= " + bd::Fecha(fDesde->date()) + " AND Ll_Fecha < " + bd::Fecha(fHasta->date().addDays(1));
    }
    if (!chkFCierre->isChecked()) {
        if (fHtaCierre->date() < fDdeCierre->date()) return rechazar("Rango de FECHAS inválido", fDdeCierre);
        cierre = "Ll_CierreFecha >= " + bd::Fecha(fDdeCierre->date()) + " AND Ll_CierreFecha < " + bd::Fecha(fHtaCierre->date().addDays(1));
    }
    if (!chkCli->isChecked()) {
        const QString t = txtCliNombre->text().trimmed();
        if (t.isEmpty()) return rechazar("Cliente en blanco", txtCliNombre);
        cliente = "Cli_Nombre LIKE " + bd::Contiene(t);
    }
    if (!chkTel->isChecked()) {
        const QString t = txtTelefono->text().trimmed();
        if (t.isEmpty()) return rechazar("Teléfono en blanco", txtTelefono);
        telefono = "Ll_Telefono LIKE " + bd::Contiene(t);
    }
    if (!chkCrea->isChecked()) crea = "Ll_UserAlta = " + QString::number(cboCrea->Value().toInt());
    if (!chkCierre->isChecked()) cerrado = "Ll_CierreUser = " + QString::number(cboCierre->Value().toInt());
    if (!chkAsunto->isChecked()) {
        const QString t = txtAsunto->text().trimmed();
        if (t.isEmpty()) return rechazar("Asunto en blanco", txtAsunto);
        asunto = "Ll_Asunto LIKE " + bd::Contiene(t);
    }
    // The ticked areas are alternatives: 1 and 3 give Ll_Area = 1 OR Ll_Area = 3. With none ticked
    // there is no area condition, so calls of any area pass.
    QString areas;
    for (int i = 1; i <= 6; ++i)
        if (chkArea[i]->isChecked()) {
            if (!areas.isEmpty()) areas += " OR ";
            areas += (areas.isEmpty() && i == 1 ? "" : " ") + QString("Ll_Area = ") + QString::number(i);
        }
    QString estado;
    switch (vista()) {
    case 1: estado = "Ll_Estado = 1"; break;
    case 2: estado = "Ll_Estado <> 1"; break;
    case 3: estado = "Ll_Estado = 2"; break;
    default: break;
    }
    // In the pending and in-progress views the closing boxes are disabled but may still be
    // unticked from an earlier view; their conditions are discarded here.
    if (vista() >= 2) {
        cierre.clear();
        cerrado.clear();
    }
    QStringList partes;
    // Empty parts are skipped, and the parentheses stop the OR between areas from spreading over
    // the parts joined with AND.
    for (const QString& p : {ingreso, cierre, cliente, telefono, crea, cerrado, asunto, areas, estado})
        if (!p.isEmpty()) partes << "(" + p + ")";
    return partes.join(" AND ");
}

// Gives the column for the checked button, or the entry date when none is checked.
QString frmLlamaAnalisis::Orden() const
{
    static const char* ordenes[5] = {"Ll_Fecha", "Ll_CierreFecha", "Cliente", "Ll_Asunto", "Estado"};
    for (int i = 0; i < 5; ++i)
        if (optOrden[i]->isChecked()) return ordenes[i];
    return ordenes[0];
}

void frmLlamaAnalisis::cmdBuscar_Click()
{
    if (llenando_) return;
    // Cleared before the filters are checked, so a rejected search leaves no earlier results
    // beside filters they do not match.
    grd1->RemoveAll();
    grd2->RemoveAll();
    bool rechazado = false;
    const QString cond = Condicion(&rechazado);
    if (rechazado) return;
    const QString orden = Orden();
    // a close asked meanwhile ends the run before the query
    QPointer<frmLlamaAnalisis> yo(this);
    // Raised before the events are pumped, so that a click or activation handled there finds the
    // search already running.
    llenando_ = true;
    ui::DoEvents();
    // The guarded pointer is tested first: if the window was destroyed while events ran, its
    // members can no longer be read.
    if (!yo || descargado_) return;
    PunteroEspera();
    bd::RS rs = llamados().ConsultarLlamados(cond, orden);
    PunteroNormal();
    // Loaded with llenando_ still up, so the row changes it causes do not read steps. The flag is
    // lowered before the message below, leaving the window usable on both outcomes.
    if (rs) grd1->cargar(rs);
    llenando_ = false;
    if (!rs) {
        ui::MsgBox("No hay llamados en esas condiciones", ui::vbExclamation);
        return;
    }
    const int n = grd1->Rows();
    grd1->setCaption(n == 1 ? QString("1 Llamado") : QString::number(n) + " Llamados");
    // If the load left no current row, the first one is selected, so that the steps shown belong
    // to a selected call.
    if (grd1->Row() < 0) grd1->MoveFirst();
    CargoDetalles();
}

void frmLlamaAnalisis::CargoDetalles()
{
    // With no calls or no selected row there is no Id to read, and the steps grid is left as it
    // is.
    if (grd1->Rows() == 0 || grd1->Row() < 0) return;
    soporte::LlenarPasos(grd2, pasos(), grd1->texto("Id").toInt());
}

void frmLlamaAnalisis::grd1_DblClick()
{
    if (llenando_ || grd1->Rows() == 0 || grd1->Row() < 0) return;
    const int id = grd1->texto("Id").toInt();
    // the state and holder come from the call as stored, for the detail window to put back
    clsLlamados& l = llamados();
    bd::RS rs = l.getLlamado("Ll_Id = " + QString::number(id), "");
    // The stored state decides, not the one in the grid, which may have changed since the search.
    // A closed call gives only the message.
    if (rs && rs->RecordCount() == 1 && l.Estado == clsLlamados::Cerrado) {
        ui::MsgBox("Ese llamado está CERRADO", ui::vbExclamation);
        return;
    }
    // Nothing is opened if the call is no longer found; the search below still runs and refreshes
    // the list.
    if (rs && rs->RecordCount() == 1) frmLlamadoDetalle::TomarYMostrar(id, l.Estado, l.CierreUser, this);
    // Searches again with the current filters to show what changed in the detail window, unless
    // this window was unloaded meanwhile.
    if (!descargado_) cmdBuscar_Click();
}
