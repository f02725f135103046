/*
 * Lists the customers that the condition in Tag finds and leaves the chosen code in ClienteActual.
 * The fill belongs to Form_Activate, so a later activation reads the table again. Events run
 * between rows: llenando_ holds the buttons back meanwhile, and descargado_ stops the loop once
 * the window unloads.
 */
#include "customers/frmCliMulti.h"
#include "customers/clsClientes.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "shell/globales.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

QEL_VENTANA(frmCliMulti);

frmCliMulti::frmCliMulti()
{
    setObjectName("frmCliMulti");
    setCaption("Clientes");
    auto* v = new QVBoxLayout(this);
    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->setCaption("Clientes");
    grd1->definirColumnas({{"Nombre", "Nombre", 7752}, {"Cod", "Cod", 1746}});
    v->addWidget(grd1);
    auto* b = new QHBoxLayout;
    cmdSeleccionar = new QPushButton("Seleccionar", this);
    cmdSeleccionar->setObjectName("cmdSeleccionar");
    cmdCerrar = new QPushButton("Cerrar", this);
    cmdCerrar->setObjectName("cmdCerrar");
    b->addStretch();
    b->addWidget(cmdSeleccionar);
    b->addWidget(cmdCerrar);
    v->addLayout(b);

    QObject::connect(cmdSeleccionar, &QPushButton::clicked, this, [this] { cmdSeleccionar_Click(); });
    QObject::connect(cmdCerrar, &QPushButton::clicked, this, [this] { cmdCerrar_Click(); });
    grd1->alDobleClick([this] { cmdSeleccionar_Click(); });
}

// Defined here, where clsClientes is complete: unique_ptr needs the whole type to delete it, and
// the header only declares its name.
frmCliMulti::~frmCliMulti() = default;

clsClientes& frmCliMulti::clientes()
{
    if (!clientes_) clientes_ = std::make_unique<clsClientes>();
    return *clientes_;
}

void frmCliMulti::Form_Load()
{
    marco()->resize(ui::Pixeles(6420, logicalDpiX()), ui::Pixeles(4500, logicalDpiY()));
}

void frmCliMulti::Form_Unload() { descargado_ = true; }

void frmCliMulti::Form_Activate()
{
    // The events of a fill can activate the window again; a second pass would empty the grid under
    // the first loop.
    if (llenando_) return;
    // the Tag is a condition its opener wrote, with any typed value quoted there
    bd::RS rs = clientes().getClientes(Tag, "Cli_Nombre");
    grd1->RemoveAll();
    if (!rs) return;
    ui::Relleno relleno(this);
    llenando_ = true;
    cmdSeleccionar->setEnabled(false);
    cmdCerrar->setEnabled(false);
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        grd1->agregarFila({rs->campo("Cli_Nombre").texto(), rs->campo("Cli_Cod").texto()});
        // the first row is the current one from the start
        if (grd1->Rows() == 1) grd1->MoveFirst();
        // llenando_ stays set and the buttons stay disabled on this way out, as the window is
        // going.
        if (!relleno.seguir() || descargado_) return;   // closed meanwhile
    }
    llenando_ = false;
    cmdSeleccionar->setEnabled(true);
    cmdCerrar->setEnabled(true);
}

void frmCliMulti::cmdSeleccionar_Click()
{
    if (llenando_ || grd1->Rows() == 0 || grd1->Row() < 0) return;
    // A code text that is no number becomes 0, which the opener reads as no choice.
    ClienteActual = grd1->texto("Cod").toInt();
    Unload();
}

void frmCliMulti::cmdCerrar_Click()
{
    if (llenando_) return;
    Unload();
}
