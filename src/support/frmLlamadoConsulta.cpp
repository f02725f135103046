/*
 * Lists calls by area or by addressee, state and intake date, shows the steps of the selected one
 * and lets the user take it up. Form_Load sets the filters from the user's permissions and
 * Form_Activate runs the first query; the timer, Buscar, a double-click or a new call can run
 * CargoLlamados again. That method fills grd1, picks a row and hands over to CargoDetalles, which
 * fills grd2 and remembers the call in seleccionado_ for the next reload. llenando_ blocks a
 * second run while one is under way, and descargado_ stops work once the window is unloaded.
 */
#include "support/frmLlamadoConsulta.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/temporizador.h"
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
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QEL_VENTANA(frmLlamadoConsulta);

namespace frmllamadoconsulta_ {

QString estado(int e)
{
    switch (e) {
    case 0: return "Pendiente";
    case 1: return "Completado";
    case 2: return "En Curso";
    default: return "- -";
    }
}

QString area(int a)
{
    const QString t = soporte::AreaCorta(a);
    return t.isEmpty() ? QString("Otros") : t;
}

} // namespace frmllamadoconsulta_

frmLlamadoConsulta::frmLlamadoConsulta()
{
    setTabulacionVisible(true);
    setCaption("Consulta de Llamados Pendientes");
    setSinMaximizar(true);
    construir();
}

frmLlamadoConsulta::~frmLlamadoConsulta() = default;

void frmLlamadoConsulta::construir()
{
    auto* raiz = new QVBoxLayout(this);
    auto* filtros = new QHBoxLayout;

    auto* fraFecha = new QGroupBox("Fecha", this);
    auto* fechas = new QGridLayout(fraFecha);
    fDesde = ui::CajaFecha(fraFecha, "fDesde");
    fHasta = ui::CajaFecha(fraFecha, "fHasta");
    for (QDateEdit* f : {fDesde, fHasta}) f->setDateRange(QDate(1980, 1, 1), QDate(2050, 12, 31));
    fechas->addWidget(new QLabel("Desde:", fraFecha), 0, 0);
    fechas->addWidget(fDesde, 0, 1);
    fechas->addWidget(new QLabel("Hasta:", fraFecha), 1, 0);
    fechas->addWidget(fHasta, 1, 1);
    filtros->addWidget(fraFecha);

    // the choice over its user box, beside the areas: the filters fit a 1024 px screen
    auto* destino = new QVBoxLayout;
    auto* eleccion = new QHBoxLayout;
    // Radio buttons exclude each other among those with the same parent. These two hang from the
    // window and the optVer ones from fraVer, so choosing a view does not clear the choice between
    // area and addressee.
    optDest[1] = new QRadioButton("Area", this);
    optDest[1]->setObjectName("optDest1");
    optDest[0] = new QRadioButton("Destinatario", this);
    optDest[0]->setObjectName("optDest0");
    eleccion->addWidget(optDest[1]);
    eleccion->addWidget(optDest[0]);
    destino->addLayout(eleccion);

    fraArea = new QGroupBox(this);
    fraArea->setObjectName("fraArea");
    auto* areas = new QGridLayout(fraArea);
    soporte::CasillasArea(fraArea, chkArea);
    // The loop starts at 1 because the index is the area code. Three boxes go in a row: area 1
    // lands at row 0, column 0 and area 6 at row 1, column 2.
    for (int i = 1; i <= 6; ++i) areas->addWidget(chkArea[i], (i - 1) / 3, (i - 1) % 3);
    filtros->addWidget(fraArea);

    fraDest = new QGroupBox(this);
    fraDest->setObjectName("fraDest");
    auto* dest = new QVBoxLayout(fraDest);
    cboDest = new ui::ComboLista(fraDest);
    cboDest->setObjectName("cboDest");
    cboDest->definirColumnas({"Cod", "Usuario"}, 1, 0);
    // a long user name does not widen the filters past the screen
    cboDest->setMinimumContentsLength(17);
    cboDest->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    dest->addWidget(cboDest);
    destino->addWidget(fraDest);
    destino->addStretch(1);
    filtros->addLayout(destino);

    auto* fraVer = new QGroupBox("Ver Llamados", this);
    auto* ver = new QVBoxLayout(fraVer);
    const char* vistas[4] = {"Todos", "Completados", "NO Completados", "En Curso"};
    for (int i = 0; i < 4; ++i) {
        optVer[i] = new QRadioButton(vistas[i], fraVer);
        optVer[i]->setObjectName("optVer" + QString::number(i));
        ver->addWidget(optVer[i]);
    }
    filtros->addWidget(fraVer);

    auto* acciones = new QVBoxLayout;
    cmdBuscar = ui::Boton(this, "cmdBuscar", "Buscar");
    cmdBuscar->setDefault(true);
    cmdNuevoLlam = ui::Boton(this, "cmdNuevoLlam", "Nuevo Llamado");
    cmdCerrar = ui::Boton(this, "cmdCerrar", "Cerrar");
    lblTimer = new QLabel("0", this);
    lblTimer->setObjectName("lblTimer");
    for (QWidget* w : std::initializer_list<QWidget*>{cmdBuscar, cmdNuevoLlam, cmdCerrar, lblTimer}) acciones->addWidget(w);
    filtros->addLayout(acciones);
    raiz->addLayout(filtros);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    // The calls come as their record set; the state, area and moments are written when shown.
    using ui::columnaDeCampo;
    ui::ColumnaGrilla nube = columnaDeCampo("Nube", 500, "Nube");
    nube.check = true;
    // The first argument of each column is also the key by which other code finds it: texto("Id"),
    // ocultarColumna("Id") and the two width helpers below. Renaming a heading here means changing
    // those calls too.
    grd1->definirColumnas(
        {columnaDeCampo("Id", 600, "Ll_Id"),
         columnaDeCampo("Estado", 1000, "Ll_Estado", [](const bd::Valor& v) { return frmllamadoconsulta_::estado(v.entero()); }),
         columnaDeCampo("Fecha", 1800, "Ll_Fecha", [](const bd::Valor& v) { return soporte::MomentoDe(v, true); }),
         columnaDeCampo("Telefono", 1300, "Ll_Telefono"), columnaDeCampo("CodCli", 700, "Ll_Cliente"),
         columnaDeCampo("Cliente", 2500, "Cli_Nombre"), nube, columnaDeCampo("Horario", 1200, "Ll_Horario"),
         columnaDeCampo("Asunto", 2500, "Ll_Asunto"),
         columnaDeCampo("Area", 1100, "Ll_Area", [](const bd::Valor& v) { return frmllamadoconsulta_::area(v.entero()); }),
         columnaDeCampo("Fecha Cierre", 1800, "Ll_CierreFecha", [](const bd::Valor& v) { return soporte::MomentoCierreDe(v); }),
         columnaDeCampo("Contesta", 1200, "Contesta"), columnaDeCampo("Recibido por", 1200, "User_Nombre")});
    soporte::AnchoParaMomentos(grd1, {"Fecha", "Fecha Cierre"});
    soporte::AnchoParaAreas(grd1, "Area");
    grd1->setCaption("Llamados");
    raiz->addWidget(grd1, 3);
    grd2 = soporte::GrillaPasos(this);
    raiz->addWidget(grd2, 2);

    Timer1 = new ui::Temporizador(this);
    Timer1->alVencer([this] { Timer1_Timer(); });

    QObject::connect(cmdBuscar, &QPushButton::clicked, this, [this] { if (!llenando_) CargoLlamados(); });
    QObject::connect(cmdNuevoLlam, &QPushButton::clicked, this, [this] { cmdNuevoLlam_Click(); });
    QObject::connect(cmdCerrar, &QPushButton::clicked, this, [this] { if (!llenando_) Unload(); });
    QObject::connect(optDest[1], &QRadioButton::toggled, this, [this](bool on) { if (on) elegirDestino(true); });
    QObject::connect(optDest[0], &QRadioButton::toggled, this, [this](bool on) { if (on) elegirDestino(false); });
    grd1->alCambiarFila([this] { if (!llenando_) CargoDetalles(); });
    grd1->alDobleClick([this] { grd1_DblClick(); });
}

clsLlamados& frmLlamadoConsulta::llamados()
{
    if (!llamados_) llamados_ = std::make_unique<clsLlamados>();
    return *llamados_;
}
clsLlamadosD& frmLlamadoConsulta::pasos()
{
    if (!pasos_) pasos_ = std::make_unique<clsLlamadosD>();
    return *pasos_;
}

// Only the two frames are enabled or disabled here. Qt keeps a child that was disabled on its own
// disabled when its parent is enabled again, so the boxes and the combo that Form_Load locked stay
// locked whichever choice is made.
void frmLlamadoConsulta::elegirDestino(bool porArea)
{
    QFont negrita = optDest[1]->font(), normal = negrita;
    negrita.setBold(true);
    normal.setBold(false);
    optDest[1]->setFont(porArea ? negrita : normal);
    optDest[0]->setFont(porArea ? normal : negrita);
    fraArea->setEnabled(porArea);
    fraDest->setEnabled(!porArea);
}

int frmLlamadoConsulta::vista() const
{
    for (int i = 0; i < 4; ++i)
        if (optVer[i]->isChecked()) return i;
    return 2;
}

void frmLlamadoConsulta::Form_Load()
{
    marco()->resize(ui::Pixeles(14400, logicalDpiX()), ui::Pixeles(7245, logicalDpiY()));
    marco()->move(ui::Pixeles(900, logicalDpiX()), ui::Pixeles(900, logicalDpiY()));
    Timer1->iniciar(30000);
    lblTimer->setText("0");
    seleccionado_ = 0;
    optVer[2]->setChecked(true);
    const QDate hoy = reloj::hoy();
    // First day of the previous month: on 15 March the range starts on 1 February, and in January
    // it starts on 1 December of the year before.
    fDesde->setDate(QDate(hoy.year(), hoy.month(), 1).addMonths(-1));
    fHasta->setDate(hoy);

    // CargoDestinatarios
    usuario_ = std::make_unique<clsUsuario>();
    {
        clsUsuario todos;
        soporte::LlenarUsuarios(cboDest, todos, "Todos");
    }
    cboDest->setValue(QString::number(IdUsuario));

    optDest[1]->setChecked(true);
    elegirDestino(true);
    cboDest->setEnabled(true);
    for (int i = 1; i <= 5; ++i) {
        chkArea[i]->setEnabled(false);
        chkArea[i]->setChecked(false);
    }
    // This read must come before the permission tests below, which look at the fields of usuario_.
    usuario_->getUsuarios("User_Id = " + QString::number(IdUsuario), "");
    chkArea[6]->setEnabled(true);
    chkArea[6]->setChecked(true);
    auto habilitar = [this](int a) {
        chkArea[a]->setEnabled(true);
        chkArea[a]->setChecked(true);
    };
    // Ids below 3 get all six areas and a free choice of addressee. Others get area 6 plus one per
    // permission, with the combo fixed on themselves: a user with only Comer gets areas 1 and 6.
    // Recep opens everything again.
    if (IdUsuario < 3) {
        for (int i = 1; i <= 5; ++i) habilitar(i);
    }
    else {
        cboDest->setEnabled(false);
        if (usuario_->SopoSeg) habilitar(5);
        if (usuario_->SopoLumbra) habilitar(2);
        if (usuario_->SopoHard) habilitar(3);
        if (usuario_->Comer) habilitar(1);
        if (usuario_->Cobranza) habilitar(4);
        if (usuario_->Recep) {
            for (int i = 1; i <= 6; ++i) habilitar(i);
            cboDest->setEnabled(true);
        }
    }
    grd1->ocultarColumna("Id");
}

void frmLlamadoConsulta::Form_Activate()
{
    if (llenando_) return;
    restaurar();
    // The end date goes back to today, so a window left open overnight takes in the new day's
    // calls; a date typed there before is replaced.
    fHasta->setDate(reloj::hoy());
    CargoLlamados();
}

void frmLlamadoConsulta::Form_Unload()
{
    descargado_ = true;
    Timer1->detener();
}

// Only the chosen side of the filter reaches the query: by area, destino stays 0; by addressee,
// all the flags stay 0.
void frmLlamadoConsulta::CargoLlamados()
{
    if (llenando_) return;
    ui::Temporizador::Ocupado ocupado(*Timer1);
    grd1->RemoveAll();
    grd2->RemoveAll();
    int flags[7] = {0, 0, 0, 0, 0, 0, 0};
    int destino = 0;
    if (optDest[1]->isChecked()) {
        for (int i = 1; i <= 6; ++i) flags[i] = chkArea[i]->isChecked() ? 1 : 0;
    }
    else {
        destino = cboDest->Value().toInt();
    }
    const int ver = vista();
    const QDate desde = fDesde->date(), hasta = fHasta->date();
    // a close asked meanwhile ends the run before the query
    QPointer<frmLlamadoConsulta> yo(this);
    // Set before DoEvents, which may deliver a click, a timer tick or another activation; each of
    // those finds the flag and turns back.
    llenando_ = true;
    ui::DoEvents();
    // yo is tested first because it becomes null when the window is destroyed, and then
    // descargado_ can no longer be read.
    if (!yo || descargado_) return;
    // The flags go in the order 5, 2, 3, 4, 1, 6, not by area number; sorting them would filter by
    // the wrong areas.
    bd::RS rs = llamados().MisLlamados(ver, flags[5], flags[2], flags[3], flags[4], flags[1], flags[6], destino, desde, hasta, 0);
    if (rs) grd1->cargar(rs);
    llenando_ = false;
    const int n = grd1->Rows();
    grd1->setCaption(n == 1 ? QString("1 Llamado") : QString::number(n) + " Llamados");
    grd2->setCaption("Detalle llamado Nro.");
    // This return also covers a failed query: rs may be null, and the search below uses it.
    if (n == 0) return;
    // the call selected before, else the last (newest) one
    int fila = n - 1;
    // Row i of the record set is taken as row i of the grid just loaded. With 5 calls the choice
    // starts at row 4; a remembered call found at row 1 wins, and one that has dropped out of the
    // filter leaves row 4.
    const int cId = rs->indiceCampo("Ll_Id");
    for (int i = 0; i < n; ++i)
        if (rs->en(i, cId).entero() == seleccionado_) { fila = i; break; }
    grd1->setRow(fila);
    CargoDetalles();
}

void frmLlamadoConsulta::CargoDetalles()
{
    // An empty grid or no current row leaves seleccionado_ untouched, so emptying the grid for a
    // reload does not lose the remembered call.
    if (grd1->Rows() == 0 || grd1->Row() < 0) return;
    seleccionado_ = grd1->texto("Id").toInt();
    soporte::LlenarPasos(grd2, pasos(), seleccionado_);
}

void frmLlamadoConsulta::grd1_DblClick()
{
    if (llenando_ || grd1->Rows() == 0 || grd1->Row() < 0) return;
    const int id = grd1->texto("Id").toInt();
    // what the list shows may be stale: the rules look at the call as stored
    clsLlamados& l = llamados();
    bd::RS rs = l.getLlamado("Ll_Id = " + QString::number(id), "");
    if (!rs || rs->RecordCount() != 1) {
        ui::MsgBox("Llamado no encontrado");
        CargoLlamados();
        return;
    }
    // These become the state and holder that TomarYMostrar requires the call still to have when it
    // takes it up.
    const int estado = l.Estado, holder = l.CierreUser;
    if (estado == clsLlamados::Cerrado) {
        ui::MsgBox("Ese llamado está CERRADO", ui::vbExclamation);
        return;
    }
    // A call in course may be reopened by its own holder, or by a Recep user whoever holds it. For
    // other users, holder 7 with IdUsuario 9 is refused with the holder's name, while holder 9
    // goes on.
    if (estado == clsLlamados::EnCurso && !usuario_->Recep) {
        clsUsuario otro;
        bd::RS u = otro.getUsuarios("User_Id = " + QString::number(holder), "");
        if (!u) {
            ui::MsgBox("Usuario no encontrado");
            return;
        }
        if (holder != IdUsuario) {
            ui::MsgBox("Este llamado está En Curso por: " + otro.Nombre, ui::vbExclamation);
            return;
        }
    }
    frmLlamadoDetalle::TomarYMostrar(id, estado, holder, this);
    if (!descargado_) CargoLlamados();
}

void frmLlamadoConsulta::Timer1_Timer()
{
    // The label goes 1, 0, 1, 0: the first tick only counts, the second resets the count and
    // reloads.
    if (++ticks_ >= 2) {
        ticks_ = 0;
        CargoLlamados();
    }
    lblTimer->setText(QString::number(ticks_));
}

void frmLlamadoConsulta::cmdNuevoLlam_Click()
{
    if (llenando_) return;
    // An entry window already open is not opened again. The window is modeless, so the reload does
    // not wait for the new call to be saved.
    if (!ui::Instancia("frmLlamadoIngreso")) ui::Mostrar("frmLlamadoIngreso", ui::Modo::Modeless);
    CargoLlamados();
}
