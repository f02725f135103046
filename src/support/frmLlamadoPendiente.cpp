/*
 * Holds two windows on calls: a list of pending ones that a timer re-reads, and a plain list of
 * the steps of one call. The first guards its refresh with llenando_ against a second start and
 * with descargado_ against a window closed midway. The second takes its call from a global on load
 * and reads the steps each time it is activated.
 */
#include "support/frmLlamadoPendiente.h"
#include "platform/reloj.h"
#include "platform/ui/grilla.h"
#include "platform/ui/temporizador.h"
#include "shell/globales.h"
#include "support/Soporte.h"
#include "support/clsLlamados.h"
#include <QHBoxLayout>
#include <QMdiArea>
#include <QPushButton>
#include <QVBoxLayout>

QEL_VENTANA(frmLlamadoPendiente);
QEL_VENTANA(frmLlama);

frmLlamadoPendiente::frmLlamadoPendiente()
{
    setCaption("Llamados Pendientes");
    setSinMaximizar(true);
    auto* raiz = new QVBoxLayout(this);
    grdPendientes = soporte::GrillaPendientes(this);
    raiz->addWidget(grdPendientes, 1);
    auto* abajo = new QHBoxLayout;
    abajo->addStretch(1);
    cmdCerrar = ui::Boton(this, "cmdCerrar", "Cerrar");
    abajo->addWidget(cmdCerrar);
    raiz->addLayout(abajo);
    Timer1 = new ui::Temporizador(this);
    Timer1->alVencer([this] { Refrescar(); });
    QObject::connect(cmdCerrar, &QPushButton::clicked, this, [this] { if (!llenando_) Unload(); });
}

frmLlamadoPendiente::~frmLlamadoPendiente() = default;

void frmLlamadoPendiente::Form_Load()
{
    const int ancho = ui::Pixeles(9855, logicalDpiX());
    marco()->resize(ancho, ui::Pixeles(3750, logicalDpiY()));
    // at the top, towards the right edge of the main window
    const int izquierda = ui::Pixeles(16395, logicalDpiX());
    // Without an MDI area the width is set to exactly what the preferred place needs, so the test
    // below holds.
    const int disponible = ui::areaMdi() ? ui::areaMdi()->width() : ancho + izquierda;
    // Uses the preferred left edge if the window fits there, otherwise moves it left until it
    // does. With a width of 650, a left edge of 1090, 1500 available and a margin of 20, it goes
    // to 1500 - 650 - 20 = 830. The max keeps it from starting left of 0.
    marco()->move(ancho + izquierda <= disponible ? izquierda : std::max(0, disponible - ancho - ui::Pixeles(250, logicalDpiX())), 0);
    Timer1->iniciar(60000);
    Refrescar();
}

void frmLlamadoPendiente::Form_Unload()
{
    descargado_ = true;
    Timer1->detener();
}

void frmLlamadoPendiente::Refrescar()
{
    if (llenando_) return;
    ui::Temporizador::Ocupado ocupado(*Timer1);
    grdPendientes->RemoveAll();
    grdPendientes->setCaption("Llamados Pendientes");
    if (!llamados_) llamados_ = std::make_unique<clsLlamados>();
    // The range starts at a fixed early date, so old calls still open are not lost from the list
    // at the turn of a month.
    bd::RS rs = llamados_->MisLlamados(2, 1, 1, 1, 1, 1, 1, 0, QDate(2012, 1, 1), reloj::hoy(), 0);
    QPointer<frmLlamadoPendiente> yo(this);
    llenando_ = true;
    // The window may have been destroyed during the fill, so nothing of it is touched after a
    // false.
    if (!soporte::LlenarPendientes(grdPendientes, rs, [&] { return yo && !descargado_; })) return;
    llenando_ = false;
    grdPendientes->setCaption(QString::number(grdPendientes->Rows()) + " Llamados Pendientes");
}

// ---- steps view ----

frmLlama::frmLlama()
{
    setCaption("Llamado");
    auto* raiz = new QVBoxLayout(this);
    grd2 = new ui::Grilla(this);
    grd2->setObjectName("grd2");
    soporte::ColumnasPasos(grd2);
    raiz->addWidget(grd2, 1);
    auto* abajo = new QHBoxLayout;
    abajo->addStretch(1);
    cmdCerrar = ui::Boton(this, "cmdCerrar", "Cerrar");
    abajo->addWidget(cmdCerrar);
    raiz->addLayout(abajo);
    QObject::connect(cmdCerrar, &QPushButton::clicked, this, [this] { Unload(); });
}

frmLlama::~frmLlama() = default;

void frmLlama::Form_Load()
{
    marco()->resize(ui::Pixeles(11000, logicalDpiX()), ui::Pixeles(4500, logicalDpiY()));
    // Copied at load because the global may change while this window stays open; Form_Activate
    // then keeps showing the same call.
    llamado_ = IdDetalleActual;
}

void frmLlama::Form_Activate()
{
    if (!pasos_) pasos_ = std::make_unique<clsLlamadosD>();
    soporte::LlenarPasos(grd2, *pasos_, llamado_);
}
