#include "mgmtreports/frmConsulRecibo.h"
#include "collections/clsPagos.h"
#include "mgmtreports/listados_comun.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "shell/Exportar.h"
#include "shell/Todo.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QEL_VENTANA(frmConsulRecibo);

using namespace listados;

frmConsulRecibo::frmConsulRecibo()
{
    setObjectName("frmConsulRecibo");
    setCaption("Consulta de Recibos");
    setSinMaximizar(true);
    setTabulacionVisible(true);
    auto* raiz = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;

    auto* g = new QGridLayout;
    cboEmpresa = ComboEmpresas(this);
    chkEmpre = new QCheckBox("Todas", this);
    chkEmpre->setObjectName("chkEmpre");
    txtDesde = new QLineEdit(this);
    txtDesde->setObjectName("txtDesde");
    txtHasta = new QLineEdit(this);
    txtHasta->setObjectName("txtHasta");
    g->addWidget(new QLabel("Empresa:", this), 0, 0);
    g->addWidget(cboEmpresa, 0, 1);
    g->addWidget(chkEmpre, 0, 2);
    g->addWidget(new QLabel("Recibo Desde:", this), 1, 0);
    g->addWidget(txtDesde, 1, 1);
    g->addWidget(new QLabel("Recibo Hasta:", this), 2, 0);
    g->addWidget(txtHasta, 2, 1);
    arriba->addLayout(g);

    auto* Frame3 = new QGroupBox("Fechas", this);
    Frame3->setObjectName("Frame3");
    auto* g3 = new QGridLayout(Frame3);
    optFecha0 = Opcion(Frame3, "optFecha0", "Recibo");
    optFecha1 = Opcion(Frame3, "optFecha1", "Pago");
    fecDesde = Fecha(Frame3, "fecDesde", QDate(1900, 1, 1), QDate(2050, 12, 31));
    fecHasta = Fecha(Frame3, "fecHasta", QDate(1900, 1, 1), QDate(2050, 12, 31));
    g3->addWidget(optFecha0, 0, 0);
    g3->addWidget(optFecha1, 0, 1);
    g3->addWidget(new QLabel("Desde:", Frame3), 1, 0);
    g3->addWidget(fecDesde, 1, 1);
    g3->addWidget(new QLabel("Hasta:", Frame3), 2, 0);
    g3->addWidget(fecHasta, 2, 1);
    arriba->addWidget(Frame3);

    auto* Frame1 = new QGroupBox("Tipo", this);
    Frame1->setObjectName("Frame1");
    auto* g1 = new QVBoxLayout(Frame1);
    optTipo0 = Opcion(Frame1, "optTipo0", "Todos");
    optTipo1 = Opcion(Frame1, "optTipo1", "Tipo A");
    optTipo2 = Opcion(Frame1, "optTipo2", "Tipo N");
    for (auto* o : {optTipo0, optTipo1, optTipo2}) g1->addWidget(o);
    arriba->addWidget(Frame1);

    auto* Frame4 = new QGroupBox("Orden", this);
    Frame4->setObjectName("Frame4");
    auto* g4 = new QVBoxLayout(Frame4);
    optOrden0 = Opcion(Frame4, "optOrden0", "Fecha Recibo");
    optOrden1 = Opcion(Frame4, "optOrden1", "Fecha Pago");
    optOrden2 = Opcion(Frame4, "optOrden2", "Recibo");
    optOrden3 = Opcion(Frame4, "optOrden3", "Cliente");
    for (auto* o : {optOrden0, optOrden1, optOrden2, optOrden3}) g4->addWidget(o);
    // Procesar under the last box rather than beside it, so that the filters fit a narrow screen
    auto* ordenYProcesar = new QVBoxLayout;
    ordenYProcesar->addWidget(Frame4);
    cmdProcesar = Boton(this, "cmdProcesar", "Procesar");
    ordenYProcesar->addWidget(cmdProcesar, 0, Qt::AlignRight);
    arriba->addLayout(ordenYProcesar);
    raiz->addLayout(arriba);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->setCaption("Recibos");
    grd1->definirColumnas({{"Fecha Recibo", {}, 1100}, {"Cliente", {}, 800}, {"Nombre", {}, 2800}, {"Recibo", {}, 800},
                           {"Tipo", {}, 500}, {"Importe", {}, 1300}, {"Descuento", {}, 1100}, {"Forma de Pago", {}, 1500},
                           {"Fecha Pago", {}, 1100}, {"Empresa", {}, 1800}, {"Fecha Alta", {}, 1100}, {"Id", {}, 800}});
    // the receipts' record set is shown as it is, each cell read when it is seen
    CamposDe(grd1, {"Pag_Fecha", "Pag_Cliente", "Cli_Nombre", "Pag_Recibo", "Pag_Tipo", "Pag_Importe", "Pag_Descuento",
                    "Pag_FPago", "Pag_FechaPago", "Emp_Nombre", "Pag_FechaAlta", "Pag_Id"});
    for (int c : {0, 8, 10}) grd1->modelo()->columna(c).formato = CeldaFecha;
    for (int c : {5, 6}) grd1->modelo()->columna(c).formato = CeldaMoneda;
    grd1->modelo()->columna(7).formato = [](const bd::Valor& v) { return FormaDePago(v.entero(), false); };
    for (const char* c : {"Importe", "Descuento"}) grd1->columnaMoneda(c);
    for (const char* c : {"Cliente", "Recibo"}) grd1->alinearColumna(c, Qt::AlignRight);
    for (const char* c : {"Fecha Recibo", "Tipo", "Fecha Pago", "Fecha Alta"}) grd1->alinearColumna(c, Qt::AlignHCenter);
    raiz->addWidget(grd1, 1);
    auto* abajo = new QHBoxLayout;
    abajo->addStretch(1);
    cmdVolver = Boton(this, "cmdVolver", "&Volver");
    abajo->addWidget(cmdVolver);
    raiz->addLayout(abajo);

    for (QLineEdit* c : {txtDesde, txtHasta}) {
        c->setMaxLength(6);
        c->setAlignment(Qt::AlignRight);
        TeclasSoloEnteros(c);
        ui::SeleccionarAlEntrar(c);
    }
    QObject::connect(chkEmpre, &QCheckBox::toggled, this, [this](bool todas) {
        cboEmpresa->setEnabled(!todas);
        if (!todas) cboEmpresa->setFocus();
    });
    QObject::connect(cmdProcesar, &QPushButton::clicked, this, [this] { cmdProcesar_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { Unload(); });
}

void frmConsulRecibo::Form_Load()
{
    resize(ui::Pixeles(12855, logicalDpiX()), ui::Pixeles(7830, logicalDpiY()));
    LlenarEmpresas(cboEmpresa);
    cboEmpresa->setValue("1");
    chkEmpre->setChecked(true);
    cboEmpresa->setEnabled(false);
    txtDesde->setText("0");
    txtHasta->setText("999999");
    optFecha0->setChecked(true);
    const QDate hoy = reloj::hoy();
    fecDesde->setDate(QDate(hoy.year(), 1, 1));
    fecHasta->setDate(UltimoDelMes(hoy));
    optTipo0->setChecked(true);
    optOrden0->setChecked(true);
}

void frmConsulRecibo::cmdProcesar_Click()
{
    if (fecDesde->date() > fecHasta->date()) {
        ui::MsgBox("Rango de fechas inválido", ui::vbExclamation);
        fecDesde->setFocus();
        return;
    }
    grd1->RemoveAll();
    // an empty box leaves its end of the range open
    auto numero = [](QLineEdit* c, int vacio) -> std::optional<int> {
        return c->text().trimmed().isEmpty() ? std::optional<int>(vacio) : EnteroDeTexto(c->text());
    };
    const std::optional<int> desde = numero(txtDesde, 0), hasta = numero(txtHasta, 999999);
    if (!desde || !hasta) {
        ui::MsgBox("No hay recibos en esas condiciones", ui::vbExclamation);
        return;
    }
    const QString queFecha = optFecha0->isChecked() ? "R" : "P";
    const int tipo = optTipo1->isChecked() ? 1 : optTipo2->isChecked() ? 2 : 0;
    const int empresa = chkEmpre->isChecked() ? 0 : cboEmpresa->Value().toInt();
    const QString orden = optOrden1->isChecked()   ? "Pag_FechaPago"
                          : optOrden2->isChecked() ? "Pag_Recibo"
                          : optOrden3->isChecked() ? "Pag_Cliente"
                                                   : "Pag_Fecha";
    PunteroEspera();
    clsPagos pagos;
    bool ok = false;
    bd::RS rs = pagos.LeoRecibos(*desde, *hasta, queFecha, fecDesde->date(), fecHasta->date(), tipo, empresa, orden, &ok);
    PunteroNormal();
    if (!ok) {
        ui::MsgBox("No se pudieron leer los recibos. Intente nuevamente.", ui::vbCritical);
        return;
    }
    if (!rs) {
        ui::MsgBox("No hay recibos en esas condiciones", ui::vbExclamation);
        return;
    }
    grd1->cargar(rs);
}
