/*
 * Prints postal labels for the vouchers of one chosen date. The constructor lays out the window
 * and Form_Load sets the date to today; the print button turns the date into a SELECT, stores it
 * under a fixed name for the report to read, and drops it afterwards. The date is the one input
 * that shapes the query.
 */
#include "reports/frmImpreEtiquetas.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "platform/ui/grilla.h"
#include "reports/Imprimo.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QEL_VENTANA(frmImpreEtiquetas);

frmImpreEtiquetas::frmImpreEtiquetas()
{
    setCaption("Impresión de Etiquetas Postales");
    setTabulacionVisible(true);
    auto* raiz = new QVBoxLayout(this);

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel("Fecha Factura:", this));
    fecFactura = ui::CajaFecha(this, "fecFactura");
    fecFactura->setObjectName("fecFactura");
    fecFactura->setCalendarPopup(true);
    fecFactura->setDisplayFormat("dd/MM/yyyy");
    arriba->addWidget(fecFactura);
    arriba->addStretch(1);
    raiz->addLayout(arriba);

    // the filters are shown for their place on the window; they select nothing
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName("Frame1");
    auto* g = new QGridLayout(Frame1);
    g->addWidget(new QRadioButton("Facturación", Frame1), 0, 0);
    g->addWidget(new QRadioButton("Selectiva", Frame1), 0, 1);
    g->addWidget(new QCheckBox("Todos", Frame1), 1, 0);
    g->addWidget(new QComboBox(Frame1), 1, 1);
    g->addWidget(new QLineEdit(Frame1), 2, 0);
    g->addWidget(new QLineEdit(Frame1), 2, 1);
    g->addWidget(new QPushButton("Buscar", Frame1), 3, 0);
    g->addWidget(new QPushButton("Borrar", Frame1), 3, 1);
    raiz->addWidget(Frame1);
    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    raiz->addWidget(grd1, 1);

    auto* abajo = new QHBoxLayout;
    abajo->addStretch(1);
    cmdImprimir = new QPushButton("Imprimir", this);
    cmdImprimir->setObjectName("cmdImprimir");
    cmdVolver = new QPushButton("Volver", this);
    cmdVolver->setObjectName("cmdVolver");
    abajo->addWidget(cmdImprimir);
    abajo->addWidget(cmdVolver);
    raiz->addLayout(abajo);

    QObject::connect(cmdImprimir, &QPushButton::clicked, this, [this] { cmdImprimir_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
}

// The filter frame and the grid are disabled because their contents play no part in the printing;
// the date box stays usable.
void frmImpreEtiquetas::Form_Load()
{
    fecFactura->setDate(reloj::hoy());
    Frame1->setEnabled(false);
    grd1->setEnabled(false);
}

// The inner joins leave out a customer whose province has no row in provincias, so that customer
// gets no label. The voucher number is among the fields, so distinct still gives two rows for two
// vouchers of one customer with different numbers. The line breaks of the join also keep "From
// Clientes" apart from the word that follows.
QString frmImpreEtiquetas::ConsultaEtiquetas(const QDate& fecha)
{
    return QStringList{
        "SELECT distinct Cli_Cod, Cli_FacNombre, Cli_FacDomicilio, Cli_FacCPA, Cli_FAcLocalidad, ",
        "prov_nombre , fven_cliente, fven_tipo, fven_fecha, CLi_despacho, cli_tarjeta, fven_nro, fven_empresa ",
        "From Clientes",
        "inner join provincias on prov_id = cli_facProv ",
        "inner join ventas on fven_cliente = cli_cod ",
        "where cli_etiqueta = 1 and fven_fecha = " + bd::Fecha(fecha),
        " order by  fven_empresa, fven_tipo, fven_fecha, fven_cliente ",
    }.join("\r\n");
}

// The three calls depend on their order: the report finds the SELECT by the name CreoProcedimiento
// gave it, so the drop has to come after.
void frmImpreEtiquetas::cmdImprimir_Click()
{
    CreoProcedimiento("Rep_ImpreEtiquetasPostales", ConsultaEtiquetas(fecFactura->date()));
    LlamoReporte("Etiquetas", "", "Etiquetas01", "Rep_ImpreEtiquetasPostales", crReportes, "", "", "", 0, 0);
    BorroProcedimiento("Rep_ImpreEtiquetasPostales");
}

void frmImpreEtiquetas::cmdVolver_Click() { Unload(); }
