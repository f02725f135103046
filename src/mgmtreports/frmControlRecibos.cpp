/*
 * Lists the receipt numbers that a query on clsPagos returns for a company from a given date, and
 * saves that list as text. Form_Load proposes company 1 and today. cmdControl_Click empties the
 * grid, queries and fills it, and cmdExcel_Click writes out what the grid holds. The export button
 * links the two: it is enabled only after a search that brought rows.
 */
#include "mgmtreports/frmControlRecibos.h"
#include "collections/clsPagos.h"
#include "mgmtreports/listados_comun.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "shell/Todo.h"
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

QEL_VENTANA(frmControlRecibos);

using namespace listados;

frmControlRecibos::frmControlRecibos()
{
    setObjectName("frmControlRecibos");
    setCaption("Control de Recibos");
    setSinMaximizar(true);
    setTabulacionVisible(true);
    auto* g = new QGridLayout(this);
    cboEmpresa = ComboEmpresas(this);
    fecDesde = Fecha(this, "fecDesde", QDate(1900, 1, 1), QDate(2050, 12, 31));
    cmdControl = Boton(this, "cmdControl", "Buscar");
    grd2 = new ui::Grilla(this);
    grd2->setObjectName("grd2");
    grd2->setCaption("Control de Recibos");
    grd2->definirColumnas({{"Recibo", {}, 1500}});
    grd2->alinearColumna("Recibo", Qt::AlignRight | Qt::AlignVCenter);
    // Ties the single column to the field RECIBO, which is what lets cmdControl_Click hand the
    // whole record set to the grid.
    CamposDe(grd2, {"RECIBO"});
    cmdExcel = Boton(this, "cmdExcel", "Pasar a Excel");
    cmdVolver = Boton(this, "cmdVolver", "&Volver");
    g->addWidget(new QLabel("Empresa:", this), 0, 0);
    g->addWidget(cboEmpresa, 0, 1, 1, 2);
    g->addWidget(new QLabel("Fecha desde:", this), 1, 0);
    g->addWidget(fecDesde, 1, 1);
    g->addWidget(cmdControl, 1, 2);
    g->addWidget(grd2, 2, 0, 1, 3);
    g->addWidget(cmdExcel, 3, 1);
    g->addWidget(cmdVolver, 3, 2);
    g->setRowStretch(2, 1);
    QObject::connect(cmdControl, &QPushButton::clicked, this, [this] { cmdControl_Click(); });
    QObject::connect(cmdExcel, &QPushButton::clicked, this, [this] { cmdExcel_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { Unload(); });
}

void frmControlRecibos::Form_Load()
{
    resize(ui::Pixeles(4260, logicalDpiX()), ui::Pixeles(5115, logicalDpiY()));
    CentrarForm(this);
    LlenarEmpresas(cboEmpresa);
    cboEmpresa->setValue("1");
    fecDesde->setDate(reloj::hoy());
    // There is nothing to export until a search has filled the grid.
    cmdExcel->setEnabled(false);
}

void frmControlRecibos::cmdControl_Click()
{
    // Export and grid are cleared before the query, so after a failed or empty search the previous
    // company's numbers can be neither seen nor exported.
    cmdExcel->setEnabled(false);
    grd2->RemoveAll();
    PunteroEspera();
    clsPagos pagos;
    bool ok = false;
    bd::RS rs = pagos.ControlRecibos(fecDesde->date(), cboEmpresa->Value().toInt(), "Base_Id", &ok);
    PunteroNormal();
    // This test must stay ahead of the one on rs: a null record set is reported as good news
    // below, which holds only if the query itself worked.
    if (!ok) {
        // a failed control must not read as "nothing missing"
        ui::MsgBox("No se pudo controlar la numeración de los recibos. Intente nuevamente.", ui::vbCritical);
        return;
    }
    if (!rs) {
        ui::MsgBox("No hay recibos sin pasar", ui::vbInformation);
        return;
    }
    // Reached only with a record set in hand, so the export is enabled together with the rows it
    // will write.
    grd2->cargar(rs);
    cmdExcel->setEnabled(true);
}

void frmControlRecibos::cmdExcel_Click()
{
    bool ok = false;
    const QString ruta = GrillaAArchivo(*grd2, "Control de Recibos",
                                        "Documento de texto (*.txt);;Todos los archivos (*.*)", &ok);
    // GrillaAArchivo gives back the path of the file; with an empty path no success message is
    // shown.
    if (!ruta.isEmpty()) ui::MsgBox("Se generó correctamente el Archivo: \r\n\r\n" + ruta, ui::vbInformation);
}
