/*
 * Lists the customers that clsClientes::ConsulMigra returns for a chosen date, with the migration
 * date and the subscription type put into words. Form_Load sets the starting point, a month back
 * and ordered by code. Choosing an order only notes it in orden_; the query runs and the grid is
 * rebuilt when Buscar is pressed, so a changed date or order shows nothing new until then.
 */
#include "customers/frmControloMigra.h"
#include "customers/clsClientes.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "shell/Todo.h"
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QEL_VENTANA(frmControloMigra);

frmControloMigra::frmControloMigra()
{
    setCaption("Control de Migraciones");
    setTabulacionVisible(true);
    auto* raiz = new QVBoxLayout(this);

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel("Fecha desde:", this));
    fecMigra = ui::CajaFecha(this, "fecMigra");
    fecMigra->setObjectName("fecMigra");
    fecMigra->setCalendarPopup(true);
    fecMigra->setDisplayFormat(FormatoFechaCorta());
    arriba->addWidget(fecMigra);

    fraOrden = new QGroupBox("Orden", this);
    fraOrden->setObjectName("fraOrden");
    auto* lOrden = new QHBoxLayout(fraOrden);
    const char* ordenes[2] = {"Codigo", "Fecha Migra"};
    for (int i = 0; i < 2; ++i) {
        optOrden[i] = new QRadioButton(ordenes[i], fraOrden);
        optOrden[i]->setObjectName(QString("optOrden_%1").arg(i));
        lOrden->addWidget(optOrden[i]);
        // i is captured by value, so button 0 (Codigo) and button 1 (Fecha Migra) each pass their
        // own index on to orden_.
        QObject::connect(optOrden[i], &QRadioButton::clicked, this, [this, i] { optOrden_Click(i); });
    }
    arriba->addWidget(fraOrden);

    cmdBuscar = new QPushButton("Buscar", this);
    cmdBuscar->setObjectName("cmdBuscar");
    arriba->addWidget(cmdBuscar);
    arriba->addStretch(1);
    raiz->addLayout(arriba);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->setCaption("Migraciones");
    grd1->definirColumnas({
        {"Cod", "Cod", 1296},
        {"Cliente", "Cliente", 4895},
        {"Migracion", "Migracion", 2117},
        {"Abono", "Abono", 3200},
    });
    raiz->addWidget(grd1, 1);

    auto* abajo = new QHBoxLayout;
    abajo->addStretch(1);
    cmdVolver = new QPushButton("Volver", this);
    cmdVolver->setObjectName("cmdVolver");
    abajo->addWidget(cmdVolver);
    raiz->addLayout(abajo);

    QObject::connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscar_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
}

void frmControloMigra::Form_Load()
{
    // wide enough for the list's four headings side by side: the columns' 11508 twips and the
    // window's margins
    marco()->resize(ui::Pixeles(11508 + 900, logicalDpiX()), ui::Pixeles(5595, logicalDpiY()));
    CentrarForm(this);
    // a month back: the migrations that should have reached billing by now
    fecMigra->setDate(reloj::hoy().addMonths(-1));
    // setChecked emits no clicked signal, so optOrden_Click does not run here and orden_ has to be
    // set by hand beside it.
    optOrden[0]->setChecked(true);
    orden_ = 0;
}

void frmControloMigra::optOrden_Click(int index) { orden_ = index; }

void frmControloMigra::cmdBuscar_Click()
{
    grd1->RemoveAll();
    // 1 sorts by migration date and anything else by code. Both are fixed column names, so no
    // typed text reaches the query as an order.
    const QString orden = orden_ == 1 ? "Cli_Migracion" : "Cli_Cod";
    clsClientes clientes;
    bd::RS rs = clientes.ConsulMigra(fecMigra->date(), orden);
    if (!rs) {
        ui::MsgBox("No hay datos ", ui::vbInformation);
        return;
    }
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        // A null Cli_TipoAbo gives an empty cell; without the test, TextoTipoAbono would be handed
        // a number for a customer who has none recorded.
        const bd::Valor tipo = rs->campo("Cli_TipoAbo");
        grd1->agregarFila({rs->campo("Cli_Cod").texto(), rs->campo("Cli_Nombre").texto(),
                           rs->campo("Cli_Migracion").fecha().toString(FormatoFechaCorta()),
                           tipo.esNulo() ? QString() : TextoTipoAbono(tipo.entero())});
    }
    // The count replaces the heading set in the constructor: 12 rows read "12 Clientes".
    grd1->setCaption(QString::number(grd1->Rows()) + " Clientes");
}

void frmControloMigra::cmdVolver_Click() { Unload(); }
