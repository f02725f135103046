/*
 * Fills a grid with the vouchers of one invoicing date, a row per company and voucher type, and
 * shows their count and amount below it. The date is not asked for here: it is read from the
 * automatic invoicing window, so what loads depends on that window being open. Form_Load does the
 * work, pulling the rows through clsVentas, and both totals are summed from the rows as they are
 * listed, not by a second query.
 */
#include "billing/frmResumenFacturacion.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/grilla.h"
#include "sales/clsVentas.h"
#include "shell/globales.h"
#include <QDateEdit>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

QEL_VENTANA(frmResumenFacturacion);

namespace {

QLabel* etiquetaTotal(QWidget* padre, const char* nombre, const QString& texto)
{
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

frmResumenFacturacion::frmResumenFacturacion()
{
    setObjectName("frmResumenFacturacion");
    setCaption("Resumen de Facturacion");
    setMinimumSize(480, 320);
    resize(480, 320);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->definirColumnas({{"Cod", {}, 600}, {"Empresa", {}, 2400}, {"Tipo", {}, 500}, {"Cantidad", {}, 900},
                           {"Total", {}, 1500}});
    lblCuantas = etiquetaTotal(this, "lblCuantas", "999");
    lblTotal = etiquetaTotal(this, "lblTotal", "$999.99");
    cmdCerrar = new QPushButton("Cerrar", this);
    cmdCerrar->setObjectName("cmdCerrar");

    auto* l = new QGridLayout(this);
    l->addWidget(grd1, 0, 0, 1, 3);
    l->addWidget(lblCuantas, 1, 1);
    l->addWidget(lblTotal, 1, 2);
    l->addWidget(cmdCerrar, 2, 2, Qt::AlignRight);
    l->setColumnStretch(0, 1);
    l->setRowStretch(0, 1);

    QObject::connect(cmdCerrar, &QPushButton::clicked, this, [this] { cmdCerrar_Click(); });
}

QDate frmResumenFacturacion::FechaDeLaCorrida()
{
    // The window and its date box are found by object name, so renaming either one gives a null
    // date at run time, not a build error.
    ui::Formulario* corrida = ui::Instancia("frmFactuAuto");
    if (!corrida) return {};
    auto* fecha = corrida->findChild<QDateEdit*>("fecFactura");
    return fecha ? fecha->date() : QDate();
}

void frmResumenFacturacion::mostrarTotales(int cuantas, Moneda total)
{
    lblCuantas->setText(QString::number(cuantas));
    lblTotal->setText(total.formatoMoneda());
}

void frmResumenFacturacion::Form_Load()
{
    grd1->RemoveAll();
    int cuantas = 0;
    Moneda total;
    // Zeros go up before the query, so a query that gives no recordset leaves zeros and not the
    // 999 placeholders of the constructor.
    mostrarTotales(cuantas, total);

    bd::RS rs = clsVentas().ResumenFactura(FechaDeLaCorrida());
    if (!rs) return;
    for (; !rs->Eof(); rs->MoveNext()) {
        const int cantidad = rs->campo("Cantidad").texto().toInt();
        const Moneda importe = rs->campo("Total").moneda();
        // One text carries the whole row, its cells in the column order given to definirColumnas.
        grd1->AddItem(rs->campo("Emp_Id").texto() + SeparadorCampos + rs->campo("Emp_Nombre").texto()
                      + SeparadorCampos + rs->campo("Tipo").texto() + SeparadorCampos + QString::number(cantidad)
                      + SeparadorCampos + importe.formatoMoneda());
        cuantas += cantidad;
        total += importe;
    }
    mostrarTotales(cuantas, total);
}

void frmResumenFacturacion::cmdCerrar_Click() { Unload(); }
