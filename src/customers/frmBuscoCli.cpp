#include "customers/frmBuscoCli.h"
#include "customers/CondicionClientes.h"
#include "customers/clsClientes.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "shell/globales.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

QEL_VENTANA(frmBuscoCli);

frmBuscoCli::frmBuscoCli()
{
    setObjectName("frmBuscoCli");
    setCaption(QString());
    auto* v = new QVBoxLayout(this);
    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->definirColumnas({{"Cod", "Cod", 1032}, {"Nombre", "Nombre", 4763}, {"FacNombre", "FacNombre", 4763},
                           {"Licencia", "Licencia", 4763}});
    v->addWidget(grd1);
    auto* b = new QHBoxLayout;
    cmdSeleccionar = new QPushButton("Seleccionar", this);
    cmdSeleccionar->setObjectName("cmdSeleccionar");
    cmdCancelar = new QPushButton("Cancelar", this);
    cmdCancelar->setObjectName("cmdCancelar");
    b->addStretch();
    b->addWidget(cmdSeleccionar);
    b->addWidget(cmdCancelar);
    v->addLayout(b);

    QObject::connect(cmdSeleccionar, &QPushButton::clicked, this, [this] { cmdSeleccionar_Click(); });
    QObject::connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
    grd1->alDobleClick([this] { cmdSeleccionar_Click(); });
}

frmBuscoCli::~frmBuscoCli() = default;

clsClientes& frmBuscoCli::clientes()
{
    if (!clientes_) clientes_ = std::make_unique<clsClientes>();
    return *clientes_;
}

void frmBuscoCli::Form_Load()
{
    marco()->resize(ui::Pixeles(9945, logicalDpiX()), ui::Pixeles(3015, logicalDpiY()));
}

void frmBuscoCli::Form_Unload() { descargado_ = true; }

void frmBuscoCli::Form_Activate()
{
    if (llenando_ || TextoBuscado.isEmpty()) return;
    // the typed text matches itself in the three names, an apostrophe or a % included
    bd::RS rs = clientes().getClientes(condcli::CondicionNombres(TextoBuscado, clientes().conexion().motor()), "Cli_Nombre");
    if (!rs) {
        cmdCancelar_Click();
        return;
    }
    if (rs->RecordCount() == 1) {
        ClienteBuscado = clientes().Cod;
        Unload();
        return;
    }
    ui::Relleno relleno(this);
    llenando_ = true;
    cmdSeleccionar->setEnabled(false);
    cmdCancelar->setEnabled(false);
    grd1->RemoveAll();
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        grd1->agregarFila({rs->campo("Cli_Cod").texto(), rs->campo("Cli_Nombre").texto(), rs->campo("Cli_FacNombre").texto(),
                           rs->campo("Cli_Licencia").texto()});
        // the first row is the current one from the start
        if (grd1->Rows() == 1) grd1->MoveFirst();
        if (!relleno.seguir() || descargado_) return;   // closed meanwhile
    }
    llenando_ = false;
    cmdSeleccionar->setEnabled(true);
    cmdCancelar->setEnabled(true);
}

void frmBuscoCli::cmdSeleccionar_Click()
{
    if (llenando_ || grd1->Row() < 0) return;
    ClienteBuscado = grd1->texto("Cod").toInt();
    Unload();
}

void frmBuscoCli::cmdCancelar_Click()
{
    if (llenando_) return;
    ClienteBuscado = 0;
    Unload();
}
