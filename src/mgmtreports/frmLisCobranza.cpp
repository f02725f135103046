#include "mgmtreports/frmLisCobranza.h"
#include "collections/clsPagos.h"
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
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QEL_VENTANA(frmLisCobranza);

namespace frmliscobranza_ {
const char* const kTabla = "TempLisCobranza";
// Recibo, Cod, Cliente, the two dates, the two amounts, Forma de Pago
const QList<int> kTipos{int(TipoDato::String), int(TipoDato::String), int(TipoDato::String), int(TipoDato::Date),
                        int(TipoDato::Date),   int(TipoDato::Currency), int(TipoDato::Currency), int(TipoDato::String)};
} // namespace frmliscobranza_

using namespace listados;

frmLisCobranza::frmLisCobranza()
{
    setObjectName("frmLisCobranza");
    setCaption("Listado de Cobranza");
    setSinMaximizar(true);
    setTabulacionVisible(true);
    auto* raiz = new QVBoxLayout(this);

    auto* arriba = new QHBoxLayout;
    auto* rango = new QVBoxLayout;
    optCual0 = Opcion(this, "optCual0", "Fecha de Recibo");
    fFecha = new QGroupBox(this);
    fFecha->setObjectName("fFecha");
    auto* gf = new QGridLayout(fFecha);
    fecDesde = Fecha(fFecha, "fecDesde", QDate(2000, 1, 1), QDate(2050, 12, 31));
    fecHasta = Fecha(fFecha, "fecHasta", QDate(2000, 1, 1), QDate(2050, 12, 31));
    gf->addWidget(new QLabel("Desde:", fFecha), 0, 0);
    gf->addWidget(fecDesde, 0, 1);
    gf->addWidget(new QLabel("Hasta:", fFecha), 1, 0);
    gf->addWidget(fecHasta, 1, 1);
    optCual1 = Opcion(this, "optCual1", "Nro. de Recibo");
    fRecibo = new QGroupBox(this);
    fRecibo->setObjectName("fRecibo");
    auto* gr = new QGridLayout(fRecibo);
    txtDesde = new QLineEdit(fRecibo);
    txtDesde->setObjectName("txtDesde");
    txtHasta = new QLineEdit(fRecibo);
    txtHasta->setObjectName("txtHasta");
    gr->addWidget(new QLabel("Desde:", fRecibo), 0, 0);
    gr->addWidget(txtDesde, 0, 1);
    gr->addWidget(new QLabel("Hasta:", fRecibo), 1, 0);
    gr->addWidget(txtHasta, 1, 1);
    rango->addWidget(optCual0);
    rango->addWidget(fFecha);
    rango->addWidget(optCual1);
    rango->addWidget(fRecibo);
    arriba->addLayout(rango);

    frame2 = new QGroupBox("Cuales", this);
    frame2->setObjectName("frame2");
    auto* g2 = new QVBoxLayout(frame2);
    optCobranza0 = Opcion(frame2, "optCobranza0", "Todos");
    optCobranza1 = Opcion(frame2, "optCobranza1", "Cobranza CD 1");
    optCobranza2 = Opcion(frame2, "optCobranza2", "Cobranza CD2");
    for (auto* o : {optCobranza0, optCobranza1, optCobranza2}) g2->addWidget(o);
    arriba->addWidget(frame2);

    Frame1 = new QGroupBox("Orden", this);
    Frame1->setObjectName("Frame1");
    auto* g1 = new QVBoxLayout(Frame1);
    optOrden0 = Opcion(Frame1, "optOrden0", "Recibo");
    optOrden1 = Opcion(Frame1, "optOrden1", "Fecha de Pago");
    optOrden2 = Opcion(Frame1, "optOrden2", "Cliente");
    optOrden3 = Opcion(Frame1, "optOrden3", "Fecha de Recibo");
    for (auto* o : {optOrden0, optOrden1, optOrden2, optOrden3}) g1->addWidget(o);
    arriba->addWidget(Frame1);

    auto* derecha = new QGridLayout;
    chkTarjetas = new QCheckBox("Incluye Tarjetas", this);
    chkTarjetas->setObjectName("chkTarjetas");
    cboEmpresa = ComboEmpresas(this);
    txtCliente = new QLineEdit(this);
    txtCliente->setObjectName("txtCliente");
    chkCliente = new QCheckBox("Todos", this);
    chkCliente->setObjectName("chkCliente");
    cmdBuscar = Boton(this, "cmdBuscar", "&Buscar");
    derecha->addWidget(chkTarjetas, 0, 0, 1, 3);
    derecha->addWidget(new QLabel("Empresa:", this), 1, 0);
    derecha->addWidget(cboEmpresa, 1, 1, 1, 2);
    derecha->addWidget(new QLabel("Cliente:", this), 2, 0);
    derecha->addWidget(txtCliente, 2, 1);
    derecha->addWidget(chkCliente, 2, 2);
    derecha->addWidget(cmdBuscar, 3, 2);
    arriba->addLayout(derecha, 1);
    raiz->addLayout(arriba);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->definirColumnas({{"Recibo", {}, 900},
                           {"Cod", {}, 800},
                           {"Cliente", {}, 3500},
                           {"Fecha de Pago", "Fecha Pago", 1200},
                           {"Fecha de Recibo", "Fecha Recibo", 1200},
                           {"Importe", {}, 1400},
                           {"Descuento", {}, 1200},
                           {"Forma de Pago", {}, 1600}});
    // the receipts' record set is shown as it is, each cell read when it is seen
    CamposDe(grd1, {"Pag_Recibo", "Pag_Cliente", "Cli_FacNombre", "Pag_FechaPago", "Pag_Fecha", "Pag_Importe",
                    "Pag_Descuento", "Pag_FPago"});
    for (int c : {3, 4}) grd1->modelo()->columna(c).formato = CeldaFecha;
    for (int c : {5, 6}) grd1->modelo()->columna(c).formato = CeldaMoneda;
    grd1->modelo()->columna(7).formato = [](const bd::Valor& v) { return FormaDePago(v.entero(), true); };
    for (const char* c : {"Importe", "Descuento"}) grd1->columnaMoneda(c);
    for (const char* c : {"Recibo", "Cod"}) grd1->alinearColumna(c, Qt::AlignRight);
    for (const char* c : {"Fecha de Pago", "Fecha de Recibo"}) grd1->alinearColumna(c, Qt::AlignHCenter);
    QList<TipoDato> tipos;
    for (int t : frmliscobranza_::kTipos) tipos << TipoDato(t);
    FijarTiposColumnas(*grd1, tipos);
    raiz->addWidget(grd1, 1);

    auto* abajo = new QHBoxLayout;
    abajo->addStretch(1);
    cmdImprimir = Boton(this, "cmdImprimir", "Imprimir");
    cmdVolver = Boton(this, "cmdVolver", "&Volver");
    abajo->addWidget(cmdImprimir);
    abajo->addWidget(cmdVolver);
    raiz->addLayout(abajo);

    for (QLineEdit* c : {txtDesde, txtHasta, txtCliente}) {
        TeclasSoloEnteros(c);
        ui::SeleccionarAlEntrar(c);
    }
    QObject::connect(optCual0, &QRadioButton::toggled, this, [this] { optCual_Click(); });
    QObject::connect(chkCliente, &QCheckBox::toggled, this, [this](bool todos) {
        txtCliente->setReadOnly(todos);
        if (!todos) txtCliente->setFocus();
    });
    QObject::connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscar_Click(); });
    QObject::connect(cmdImprimir, &QPushButton::clicked, this, [this] { cmdImprimir_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { Unload(); });
    grd1->alDobleClick([this] { grd1_DblClick(); });
}

void frmLisCobranza::Form_Load()
{
    resize(ui::Pixeles(13125, logicalDpiX()), ui::Pixeles(5955, logicalDpiY()));
    const QDate hoy = reloj::hoy();
    fecDesde->setDate(PrimeroDelMes(hoy));
    fecHasta->setDate(hoy);
    optCual0->setChecked(true);
    optCual_Click();
    optCobranza1->setChecked(true);
    optOrden2->setChecked(true);
    chkTarjetas->setChecked(false);
    chkCliente->setChecked(true);
    txtCliente->setReadOnly(true);
    LlenarEmpresas(cboEmpresa);
    if (cboEmpresa->Rows() > 0) cboEmpresa->setCurrentIndex(cboEmpresa->Rows() - 1);
    grd1->setCaption("Recibos");
    cmdImprimir->setEnabled(false);
}

void frmLisCobranza::Form_Activate()
{
    if (minimizado()) restaurar();
}

void frmLisCobranza::optCual_Click()
{
    const bool porFecha = optCual0->isChecked();
    fFecha->setEnabled(porFecha);
    fRecibo->setEnabled(!porFecha);
}

int frmLisCobranza::cobranza() const { return optCobranza0->isChecked() ? 0 : optCobranza2->isChecked() ? 2 : 1; }

int frmLisCobranza::orden() const
{
    if (optOrden0->isChecked()) return 0;
    if (optOrden1->isChecked()) return 1;
    if (optOrden3->isChecked()) return 3;
    return 2;
}

void frmLisCobranza::cmdBuscar_Click()
{
    grd1->RemoveAll();
    grd1->setCaption("Recibos");
    cmdImprimir->setEnabled(false);
    QPointer<frmLisCobranza> yo(this);
    ui::DoEvents();
    if (!yo) return;

    QStringList condi{"Pag_Empresa = " + QString::number(cboEmpresa->Value().toInt()), "Cli_Vendedor != 19 "};
    if (optCual0->isChecked()) {
        if (fecHasta->date() < fecDesde->date()) {
            ui::MsgBox("Rango de Fechas incorrecto", ui::vbExclamation);
            fecDesde->setFocus();
            return;
        }
        condi << "Pag_Fecha BETWEEN " + bd::Fecha(fecDesde->date()) + " And " + bd::Fecha(fecHasta->date());
    } else {
        // both numbers are needed: a box left empty (or holding anything but digits) selects nothing
        const std::optional<int> desde = EnteroDeTexto(txtDesde->text()), hasta = EnteroDeTexto(txtHasta->text());
        if (!desde || !hasta) {
            ui::MsgBox("No hay datos", ui::vbInformation);
            return;
        }
        if (*desde > *hasta) {
            ui::MsgBox("Rango de Recibos incorrecto", ui::vbExclamation);
            txtDesde->setFocus();
            return;
        }
        condi << "Pag_Recibo BETWEEN " + QString::number(*desde) + " And " + QString::number(*hasta);
    }
    if (!chkTarjetas->isChecked()) condi << "Pag_Recibo != 0 ";
    if (cobranza() == 1) condi << "Pag_Tipo = 'A' ";
    else if (cobranza() == 2) condi << "Pag_Tipo != 'A' ";
    if (!chkCliente->isChecked()) {
        const std::optional<int> cliente = EnteroDeTexto(txtCliente->text());
        if (!cliente) {
            ui::MsgBox("Debe ingresar un Cliente", ui::vbInformation);
            txtCliente->setFocus();
            return;
        }
        condi << "Pag_Cliente = " + QString::number(*cliente);
    }
    static const char* const ordenes[] = {"Pag_Recibo", "Pag_FechaPago, Cli_FacNombre", "Cli_FacNombre, Pag_Fecha",
                                          "Pag_Fecha, Cli_FacNombre"};

    clsPagos pagos;
    bool ok = false;
    bd::RS rs = pagos.LisCobranza(condi.join(" And "), ordenes[orden()], &ok);
    if (!ok) {
        ui::MsgBox("No se pudieron leer los recibos. Intente nuevamente.", ui::vbCritical);
        return;
    }
    if (!rs) {
        ui::MsgBox("No hay datos", ui::vbInformation);
        return;
    }
    grd1->cargar(rs);
    grd1->setCaption(QString::number(grd1->Rows()) + " Recibos");
    titulo_ = TituloListado();
    cmdImprimir->setEnabled(true);
}

QString frmLisCobranza::TituloListado() const
{
    static const char* const cuales[] = {" Todos ", " Cob Dir 1 ", " Cob Dir 2 "};
    static const char* const ordenes[] = {" Orden: Recibo ", " Orden: Fecha de Pago ", " Orden: Cliente ",
                                          " Orden: Fecha de Recibo "};
    return "L I S T A D O  D E  C O B R A N Z A\r\nFecha desde: " + fecDesde->text() + " hasta: " + fecHasta->text()
           + " Nro de rec. desde: " + txtDesde->text().trimmed() + " hasta: " + txtHasta->text().trimmed()
           + " Cuales: " + cuales[cobranza()] + ordenes[orden()]
           + (chkTarjetas->isChecked() ? " Tarjetas: Incluye " : " Tarjetas: NO Incluye ");
}

void frmLisCobranza::cmdImprimir_Click()
{
    if (grd1->Rows() == 0) {
        ui::MsgBox("No hay que imprimir, primero ejecute buscar", ui::vbInformation);
        return;
    }
    // the rows shown go to a scratch table of this workstation's report connection
    clsImprimoGrillas tabla;
    bd::RS rs = RecordsetDeGrilla(*grd1, frmliscobranza_::kTipos);
    const int columnas = grd1->Cols();
    tabla.AddTabla99(frmliscobranza_::kTabla, columnas, rs, 50);
    tabla.addCampos99(frmliscobranza_::kTabla, columnas, rs, 50);
    rs.reset();
    LlamoReporte("Cobranzas", titulo_, "liscobranza", "", crReportes, "", "", "", 0, 0);
    tabla.DelTabla(frmliscobranza_::kTabla);
}

void frmLisCobranza::grd1_DblClick()
{
    if (grd1->Row() < 0) return;
    const std::optional<int> cliente = EnteroDeTexto(grd1->texto("Cod"));
    if (!cliente) return;
    ClienteActual = *cliente;
    ui::MostrarConTag("frmCuenta", QString::number(*cliente));
    ClienteActual = 0;
}
