/*
 * Lists the customers returned by clsClientes::SinCUIT with their phone and mail, for viewing
 * only. The query runs once, from Form_Load through llenar; later activations just call restaurar,
 * so changes made meanwhile do not appear until the window is loaded again.
 */
#include "customers/frmSinCUIT.h"
#include "customers/clsClientes.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "shell/Todo.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

QEL_VENTANA(frmSinCUIT);

frmSinCUIT::frmSinCUIT()
{
    setCaption("Clientes sin CUIT");
    setTabulacionVisible(true);
    auto* raiz = new QVBoxLayout(this);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->setCaption("Clientes");
    grd1->definirColumnas({
        {"Cod", "Cod", 1164},
        {"Nombre", "Nombre", 5715},
        {"Telefono", "Telefono", 3784},
        {"Correo", "Correo", 6112},
    });
    raiz->addWidget(grd1, 1);

    auto* abajo = new QHBoxLayout;
    abajo->addStretch(1);
    cmdVolver = new QPushButton("&Volver", this);
    cmdVolver->setObjectName("cmdVolver");
    abajo->addWidget(cmdVolver);
    raiz->addLayout(abajo);

    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
}

void frmSinCUIT::Form_Load()
{
    // Sized before CentrarForm, so that the centring works with the final size.
    marco()->resize(ui::Pixeles(8730, logicalDpiX()), ui::Pixeles(4395, logicalDpiY()));
    CentrarForm(this);
    llenar();
}

void frmSinCUIT::Form_Activate() { restaurar(); }

void frmSinCUIT::llenar()
{
    clsClientes clientes;
    bd::RS rs = clientes.SinCUIT();
    // A null result is told as an empty list, and the window stays open with no rows.
    if (!rs) {
        ui::MsgBox("No hay Clientes sin CUIT", ui::vbInformation);
        return;
    }
    grd1->RemoveAll();
    // The cells follow the column order set in the constructor: code, name, phone, mail.
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        grd1->agregarFila({rs->campo("cli_cod").texto(), rs->campo("cli_nombre").texto(),
                           rs->campo("cli_tel").texto(), rs->campo("cli_email").texto()});
}

void frmSinCUIT::cmdVolver_Click() { Unload(); }
