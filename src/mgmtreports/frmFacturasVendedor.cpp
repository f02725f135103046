/*
 * Lists invoices by salesperson for a date range, shows their count and amount, and prints the
 * rows on screen. cmdBuscar_Click builds the condition, title and order, queries through
 * clsListados and, on success, stores sql_ and titulo_ and enables printing. cmdImprimir_Click
 * copies the grid to a scratch table, runs the report and drops the table. vaciarResultados
 * returns grid, title and print button to the empty state, and it runs on loading, before a search
 * and on "Borrar", so that a print matches the rows shown.
 */
#include "mgmtreports/frmFacturasVendedor.h"
#include "catalogs/clsVendedor.h"
#include "mgmtreports/clsListados.h"
#include "mgmtreports/listados_comun.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "reports/Imprimo.h"
#include "reports/clsImprimoGrillas.h"
#include "shell/Exportar.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QEL_VENTANA(frmFacturasVendedor);

namespace frmfacturasvendedor_ {
// the print reads the rows shown from this table of the report connection
const char* const kTabla = "TempFacturasVendedor";
// Codigo, Nombre, Factura, Total
const QList<int> kTipos{int(TipoDato::String), int(TipoDato::String), int(TipoDato::String), int(TipoDato::Currency)};
} // namespace frmfacturasvendedor_

using namespace listados;

frmFacturasVendedor::frmFacturasVendedor()
{
    setObjectName("frmFacturasVendedor");
    setCaption("Facturas por Vendedor");
    setTabulacionVisible(true);
    auto* raiz = new QVBoxLayout(this);
    auto* Frame1 = new QGroupBox("Filtro", this);
    Frame1->setObjectName("Frame1");
    auto* g1 = new QGridLayout(Frame1);
    cboFVendedor = new ui::ComboLista(Frame1);
    cboFVendedor->setObjectName("cboFVendedor");
    cboFVendedor->definirColumnas({"Cod", "Vendedor"}, 1, 0);
    chkVendedor = new QCheckBox("Todos", Frame1);
    chkVendedor->setObjectName("chkVendedor");
    fecDesde = Fecha(Frame1, "fecDesde", QDate(1900, 1, 1), QDate(2050, 12, 31));
    fecHasta = Fecha(Frame1, "fecHasta", QDate(1900, 1, 1), QDate(2050, 12, 31));
    g1->addWidget(new QLabel("Vendedor:", Frame1), 0, 0);
    g1->addWidget(cboFVendedor, 0, 1);
    g1->addWidget(chkVendedor, 0, 2);
    g1->addWidget(new QLabel("Fecha Desde:", Frame1), 1, 0);
    g1->addWidget(fecDesde, 1, 1);
    g1->addWidget(new QLabel("Fecha Hasta:", Frame1), 2, 0);
    g1->addWidget(fecHasta, 2, 1);
    auto* Frame3 = new QGroupBox("Orden", Frame1);
    Frame3->setObjectName("Frame3");
    auto* g3 = new QVBoxLayout(Frame3);
    optOrden0 = Opcion(Frame3, "optOrden0", "Código");
    optOrden1 = Opcion(Frame3, "optOrden1", "Nombre");
    optOrden2 = Opcion(Frame3, "optOrden2", "Factura Código");
    optOrden3 = Opcion(Frame3, "optOrden3", "Factura Nombre");
    for (auto* o : {optOrden0, optOrden1, optOrden2, optOrden3}) g3->addWidget(o);
    g1->addWidget(Frame3, 0, 3, 3, 1);
    cmdBuscar = Boton(Frame1, "cmdBuscar", "Buscar");
    cmdBorrar = Boton(Frame1, "cmdBorrar", "Borrar");
    auto* botones = new QVBoxLayout;
    botones->addWidget(cmdBuscar);
    botones->addWidget(cmdBorrar);
    g1->addLayout(botones, 0, 4, 3, 1);
    raiz->addWidget(Frame1);

    auto* Frame2 = new QGroupBox("Resultados", this);
    Frame2->setObjectName("Frame2");
    auto* g2 = new QVBoxLayout(Frame2);
    grd1 = new ui::Grilla(Frame2);
    grd1->setObjectName("grd1");
    grd1->definirColumnas({{"Codigo", {}, 900}, {"Nombre", {}, 4000}, {"Factura", {}, 800}, {"Total", {}, 1500}});
    // the invoices' record set is shown as it is, each cell read when it is seen
    CamposDe(grd1, {"Cli_Cod", "Cli_nombre", "fven_tipo", "fven_total"});
    // Column 3, counted from 0, is the total; the other three show their field without a format
    // set here.
    grd1->modelo()->columna(3).formato = CeldaMoneda;
    {
        // the window opens wide enough for the grid's last column, the total, beside the row
        // numbers and the scroll bar
        QTableView* t = grd1->tabla();
        // The width adds up the columns, room for a four-digit row number with 8 pixels to spare,
        // the scroll bar and the frame on both sides. It uses the header's length, so it must come
        // after the columns are defined.
        t->setMinimumWidth(t->horizontalHeader()->length() + t->verticalHeader()->fontMetrics().horizontalAdvance("0000") + 8
                           + t->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, t) + 2 * t->frameWidth());
    }
    g2->addWidget(grd1);
    raiz->addWidget(Frame2, 1);
    auto* abajo = new QHBoxLayout;
    lblTotales = new QLabel(this);
    lblTotales->setObjectName("lblTotales");
    // the count and an amount of millions, whole at the size the window opens: what does not
    // fit on one line goes to the next
    lblTotales->setWordWrap(true);
    cmdImprimir = Boton(this, "cmdImprimir", "Imprimir");
    cmdVolver = Boton(this, "cmdVolver", "Volver");
    abajo->addWidget(lblTotales, 1);
    abajo->addWidget(cmdImprimir);
    abajo->addWidget(cmdVolver);
    raiz->addLayout(abajo);

    QObject::connect(chkVendedor, &QCheckBox::toggled, this, [this](bool todos) { cboFVendedor->setEnabled(!todos); });
    QObject::connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscar_Click(); });
    QObject::connect(cmdBorrar, &QPushButton::clicked, this, [this] { cmdBorrar_Click(); });
    QObject::connect(cmdImprimir, &QPushButton::clicked, this, [this] { cmdImprimir_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { Unload(); });
}

// listados_ is created by the first search; if none was run the pointer is null and delete does
// nothing.
frmFacturasVendedor::~frmFacturasVendedor() { delete listados_; }

// Sets the whole month of the opening day: 15 February 2024 gives 01/02/2024 to 29/02/2024. Since
// it uses apertura_, "Borrar" returns to the same month even if the window stays open into the
// next one.
void frmFacturasVendedor::periodoInicial()
{
    fecDesde->setDate(PrimeroDelMes(apertura_));
    fecHasta->setDate(UltimoDelMes(apertura_));
}

// Reloads the salespeople and selects the one GetPrimerVendedor names. If the query gives no
// record set the combo stays empty and nothing is selected. Tabs in a description are turned into
// blanks before the item is put together.
void frmFacturasVendedor::llenarVendedores()
{
    cboFVendedor->RemoveAll();
    clsVendedor vendedores;
    if (bd::RS rs = vendedores.getVendedor("", "Ven_Id"))
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            cboFVendedor->AddItem(rs->campo("Ven_Id").texto() + SeparadorCampos
                                  + rs->campo("Ven_Desc").texto().replace('\t', ' '));
    if (cboFVendedor->Rows() > 0) cboFVendedor->setValue(QString::number(vendedores.GetPrimerVendedor()));
}

void frmFacturasVendedor::Form_Load()
{
    // Must be set before periodoInicial, which takes both dates from it.
    apertura_ = reloj::hoy();
    periodoInicial();
    optOrden0->setChecked(true);
    chkVendedor->setChecked(true);
    cboFVendedor->setEnabled(false);
    CentrarForm(this);
    vaciarResultados();
    llenarVendedores();
}

// Gives the index of the chosen order, 0 to 3, with "Código" as the fallback. cmdBuscar_Click uses
// it for two arrays.
int frmFacturasVendedor::orden() const
{
    return optOrden1->isChecked() ? 1 : optOrden2->isChecked() ? 2 : optOrden3->isChecked() ? 3 : 0;
}

void frmFacturasVendedor::vaciarResultados()
{
    // the print, the caption and the totals line follow only the search that succeeded last
    sql_.clear();
    titulo_.clear();
    cmdImprimir->setEnabled(false);
    grd1->RemoveAll();
    grd1->setCaption(QString());
    lblTotales->clear();
}

void frmFacturasVendedor::cmdBuscar_Click()
{
    vaciarResultados();
    // Both end dates are part of the range, as BETWEEN includes its limits.
    QString condicion = "Fven_fecha between " + bd::Fecha(fecDesde->date()) + " and " + bd::Fecha(fecHasta->date()) + " ";
    QString titulo = "Listado de Facturas por Vendedor\r\nFecha Desde: " + fecDesde->date().toString("dd/MM/yyyy")
                     + " Fecha Hasta: " + fecHasta->date().toString("dd/MM/yyyy");
    QString vendedor = "Vendedor: Todos";
    if (!chkVendedor->isChecked()) {
        // The code goes into the SQL as a number; a value that is not numeric becomes 0. The title
        // takes the name from column 1 of the same combo row.
        condicion += " and Cli_Vendedor = " + QString::number(cboFVendedor->Value().toInt());
        vendedor = "Vendedor: " + cboFVendedor->columna(1);
    }
    titulo += vendedor;
    // The SQL orders and the title endings share the index from orden(), so the two arrays must be
    // changed together. Option 2, for example, sorts by invoice type and then customer code, and
    // prints "Orden: Factura - Código".
    static const char* const ordenes[] = {"Cli_Cod ", "Cli_Nombre ", "FVen_Tipo, Cli_Cod ", "FVen_Tipo, Cli_Nombre "};
    static const char* const sufijos[] = {" Orden: Código", " Orden: Nombre", " Orden: Factura - Código",
                                          " Orden: Factura - Nombre"};
    titulo += QString::fromUtf8(sufijos[orden()]);

    // Created on the first search and kept for later ones; the destructor frees it.
    if (!listados_) listados_ = new clsListados;
    bool ok = false;
    bd::RS rs = listados_->getFacturasVendedor(condicion, ordenes[orden()], &ok);
    // Returning here or at the empty result leaves the state set by vaciarResultados: no rows, no
    // title and printing disabled.
    if (!ok) {
        ui::MsgBox("No se pudieron leer las facturas. Intente nuevamente.", ui::vbCritical);
        return;
    }
    if (!rs) {
        ui::MsgBox("No hay nada con esa condicion", ui::vbInformation);
        return;
    }
    Moneda total;
    // The sum walks the record set before it is given to the grid, so the total covers the same
    // rows that are then loaded.
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) total += rs->campo("fven_total").moneda();
    grd1->cargar(rs);
    // Query text and title are stored only now, when the rows are in the grid, so a failed search
    // cannot leave a title without its list.
    sql_ = listados_->SqlListado;
    titulo_ = titulo;
    grd1->setCaption(vendedor);
    // the amount is one word: a wrapped line breaks before its sign, never after it
    QString importe = total.formatoMoneda();
    importe.replace(u' ', QChar(0x00A0));
    lblTotales->setText("Cantidad de Facturas: " + QString::number(grd1->Rows()) + " Monto Total de Facturas: " + importe);
    cmdImprimir->setEnabled(true);
}

// Puts the filter back as it was on opening and drops the result, so nothing can be printed until
// the next search.
void frmFacturasVendedor::cmdBorrar_Click()
{
    vaciarResultados();
    optOrden0->setChecked(true);
    periodoInicial();
    chkVendedor->setChecked(true);
    cboFVendedor->setEnabled(false);
    llenarVendedores();
}

void frmFacturasVendedor::cmdImprimir_Click()
{
    // Both conditions are tested here as well, so the method does not depend on the button having
    // been disabled.
    if (sql_.isEmpty() || grd1->Rows() == 0) {
        ui::MsgBox("No hay que imprimir, primero ejecute buscar", ui::vbInformation);
        return;
    }
    // The rows shown, in their order, go to a scratch table of this workstation's report
    // connection: running the search again would print what other workstations issued since.
    clsImprimoGrillas tabla;
    // kTipos gives one type per grid column, in the same order, so adding a column to the grid
    // means adding its type.
    bd::RS rs = RecordsetDeGrilla(*grd1, frmfacturasvendedor_::kTipos);
    const int columnas = grd1->Cols();
    // The rows are added only if the table could be created, since && stops at the first failure.
    // Both calls must get the same table name and column count.
    const bool copiada = tabla.AddTabla99(frmfacturasvendedor_::kTabla, columnas, rs, 50)
                         && tabla.addCampos99(frmfacturasvendedor_::kTabla, columnas, rs, 50);
    // The copy is released before the report starts; from here on the data is in the scratch
    // table.
    rs.reset();
    // a list missing rows is not printed: its count and total would be wrong (the copy said why)
    if (copiada) LlamoReporte("Facturas", titulo_, "comercio", "", crReportes, "", "", "", 0, 0);
    // Dropped after the report call, because the report reads from it, and also when the copy
    // failed, so a partly filled table does not stay behind for the next print.
    tabla.DelTabla(frmfacturasvendedor_::kTabla);
}
