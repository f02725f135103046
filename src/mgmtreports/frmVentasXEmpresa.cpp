#include "mgmtreports/frmVentasXEmpresa.h"
#include "mgmtreports/listados_comun.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "shell/Exportar.h"
#include "shell/Todo.h"
#include "shell/clsNegocios.h"
#include "shell/globales.h"
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

QEL_VENTANA(frmVentasXEmpresa);

using namespace listados;

frmVentasXEmpresa::frmVentasXEmpresa()
{
    setObjectName("frmVentasXEmpresa");
    setCaption("Ventas por Empresa");
    setTabulacionVisible(true);
    auto* g = new QGridLayout(this);
    cboEmpresa = ComboEmpresas(this);
    fecDesde = Fecha(this, "fecDesde", QDate(2000, 1, 1), QDate(2050, 12, 31));
    cmdProcesar = Boton(this, "cmdProcesar", "&Procesar");
    g->addWidget(new QLabel("Empresa:", this), 0, 0);
    g->addWidget(cboEmpresa, 0, 1, 1, 2);
    g->addWidget(new QLabel("Fecha Desde:", this), 1, 0);
    g->addWidget(fecDesde, 1, 1);
    g->addWidget(cmdProcesar, 1, 2);
    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->setCaption("Ventas");
    grd1->definirColumnas({{"Ano", {}, 800}, {"Mes", {}, 600}, {"Total", {}, 1800}});
    FijarTiposColumnas(*grd1, {TipoDato::String, TipoDato::String, TipoDato::Currency});
    g->addWidget(grd1, 2, 0, 1, 3);
    lblTotal = Total(this, "lblTotal");
    g->addWidget(new QLabel("Total:", this), 3, 1, Qt::AlignRight);
    g->addWidget(lblTotal, 3, 2);
    cmdExcel = Boton(this, "cmdExcel", "Salida Excel");
    cmdVolver = Boton(this, "cmdVolver", "Volver");
    g->addWidget(cmdExcel, 4, 1);
    g->addWidget(cmdVolver, 4, 2);
    g->setRowStretch(2, 1);
    g->setColumnStretch(1, 1);
    QObject::connect(cmdProcesar, &QPushButton::clicked, this, [this] { cmdProcesar_Click(); });
    QObject::connect(cmdExcel, &QPushButton::clicked, this, [this] { cmdExcel_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { Unload(); });
}

void frmVentasXEmpresa::Form_Load()
{
    resize(ui::Pixeles(5000, logicalDpiX()), ui::Pixeles(6000, logicalDpiY()));
    grd1->RemoveAll();
    LlenarEmpresas(cboEmpresa);
    cboEmpresa->setValue("2");
    fecDesde->setDate(reloj::hoy());
    // as the window has always opened; a search shows the total in the currency format
    lblTotal->setText("0.00");
}

void frmVentasXEmpresa::cmdProcesar_Click()
{
    grd1->RemoveAll();
    Moneda total;
    lblTotal->setText(total.formatoMoneda());
    empresaProcesada_ = cboEmpresa->Text();
    clsNegocios negocios;
    bd::RS rs = negocios.VentasPorEmpresa(cboEmpresa->Value().toInt(), fecDesde->date());
    if (!rs) return;
    ui::Relleno relleno(this);
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const Moneda t = rs->campo("total").moneda();
        grd1->agregarFila({rs->campo("ano").texto(), rs->campo("mes").texto(), t.formatoMoneda()});
        total += t;
        if (!relleno.seguir()) return;
    }
    lblTotal->setText(total.formatoMoneda());
}

void frmVentasXEmpresa::cmdExcel_Click()
{
    bool ok = false;
    const QString empresa = empresaProcesada_.isEmpty() ? cboEmpresa->Text() : empresaProcesada_;
    const QString ruta = GrillaAArchivo(*grd1, RutaAplicacion + "/Ventas " + empresa,
                                        "Documento de Microsoft Excel (*.xls);;Todos los archivos (*.*)", &ok);
    if (!ruta.isEmpty()) ui::MsgBox("Archivo '" + ruta + "' grabado", ui::vbInformation);
}
