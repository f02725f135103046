/*
 * Fills one grid with customers from one of two queries, chosen by the window's Tag. Each
 * activation picks the query, and both choices go through the same routine, which gets the query
 * as a member pointer of clsPrefacturas, so only the caption and the query differ between the two
 * lists.
 */
#include "billing/frmChequearNuevos.h"
#include "platform/ui/grilla.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

QEL_VENTANA(frmChequearNuevos);

frmChequearNuevos::frmChequearNuevos()
{
    setCaption("Rudodove Windows Sin Abonar");
    setSinMaximizar(true);
    auto* raiz = new QVBoxLayout(this);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->definirColumnas({{"Cod", "Cod", 700}, {"Cliente", "Cliente", 3000}, {"Fecha Instalacion", "Fecha Instalacion", 1800}});
    raiz->addWidget(grd1, 1);

    auto* abajo = new QHBoxLayout;
    abajo->addStretch(1);
    cmdVolver = new QPushButton("&Cerrar", this);
    cmdVolver->setObjectName("cmdVolver");
    abajo->addWidget(cmdVolver);
    raiz->addLayout(abajo);

    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { Unload(); });
}

void frmChequearNuevos::Form_Load()
{
    marco()->resize(ui::Pixeles(6105, logicalDpiX()), ui::Pixeles(3870, logicalDpiY()));
    CentrarForm(this);
}

void frmChequearNuevos::Form_Activate()
{
    restaurar();
    // Only the exact text "Parvix" selects the second list; an empty Tag or another spelling falls
    // to the new customers.
    if (Tag == "Parvix")
        MostrarRudodoveSinAbonar();
    else
        MostrarClientesNuevos();
}

void frmChequearNuevos::MostrarClientesNuevos() { mostrar("Clientes Nuevos", &clsPrefacturas::CliSinFac); }

void frmChequearNuevos::MostrarRudodoveSinAbonar() { mostrar("Sistema Windows", &clsPrefacturas::ParvixSinFac); }

void frmChequearNuevos::mostrar(const QString& caption, bd::RS (clsPrefacturas::*consulta)())
{
    grd1->RemoveAll();
    grd1->setCaption(caption);
    // the emptied grid is painted before the query runs
    ui::DoEvents();
    bd::RS rs = (prefacturas_.*consulta)();
    // With no recordset the grid stays empty under its new caption.
    if (!rs) return;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        // A customer without a valid installation date still gets a row, with that cell blank.
        const QDate instalacion = rs->campo("Cli_FInstalacion").fecha();
        grd1->agregarFila({rs->campo("Cli_Cod").texto(), rs->campo("Cli_Nombre").texto(),
                           instalacion.isValid() ? instalacion.toString(FormatoFechaCorta()) : QString()});
    }
}
