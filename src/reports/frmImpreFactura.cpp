/*
 * Prints vouchers picked by number and marks them as printed. Numbers typed singly or as a range
 * pass through Numeros into lst1. cmdImprimo_Click combines that list with the company, point of
 * sale and type class the window holds at that moment, so those three apply to the whole list,
 * whatever they were when a number was added. Form_Load has to run before activation or printing,
 * as it creates ventas_, whose connection serves the queries and the marking.
 */
#include "reports/frmImpreFactura.h"
#include "platform/db/conexion.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "reports/DatosComprobante.h"
#include "reports/Imprimo.h"
#include "reports/frmImpreFacturas.h"
#include "sales/clsVentas.h"
#include "sales/frmFactu.h"
#include "shell/Todo.h"
#include "shell/clsEmpresa.h"
#include "shell/globales.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QFocusEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

QEL_VENTANA(frmImpreFactura);

namespace impre_factura {

// Indexed by clase_, the position of the chosen radio button. Each entry covers three types, so
// index 1 selects X, Y and Z. The text opens with "and" because it is appended to a Where that
// already has conditions.
const char* const CLASE[3] = {
    "and (FVen_Tipo = 'A' or FVen_Tipo = 'B' or FVen_Tipo = 'C')",
    "and (FVen_Tipo = 'X' or FVen_Tipo = 'Y' or FVen_Tipo = 'Z')",
    "and (FVen_Tipo = 'K' or FVen_Tipo = 'L' or FVen_Tipo = 'M')",
};

// A voucher number: digits only, short enough for the column.
bool EsNumero(const QString& t)
{
    static const QRegularExpression re("^[0-9]{1,9}$");
    return re.match(t).hasMatch();
}

// A range longer than this is a typing slip: "1-999999999" would fill the list for ever.
constexpr qint64 MAX_RANGO = 10000;

} // namespace impre_factura

frmImpreFactura::frmImpreFactura()
{
    setObjectName("frmImpreFactura");
    setCaption("Imprimir Factura Individual");
    setSinMaximizar(true);
    armar();
}

frmImpreFactura::~frmImpreFactura() = default;

void frmImpreFactura::armar()
{
    auto* raiz = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel("Empresa:", this));
    cboEmpresa = new ui::ComboLista(this);
    cboEmpresa->setObjectName("cboEmpresa");
    cboEmpresa->definirColumnas({"Cod", "Nombre"}, 1, 0);
    arriba->addWidget(cboEmpresa, 1);
    raiz->addLayout(arriba);

    auto* medio = new QHBoxLayout;
    auto* izq = new QVBoxLayout;
    auto* marco = new QGroupBox("Factura", this);
    auto* m = new QHBoxLayout(marco);
    const char* captions[3] = {"Tipo A", "Tipo B", "Tipo C"};
    for (int i = 0; i < 3; ++i) {
        optFactura[i] = new QRadioButton(captions[i], marco);
        optFactura[i]->setObjectName(QString("optFactura_%1").arg(i));
        m->addWidget(optFactura[i]);
        // The clicked signal comes from a user's click and not from setChecked, which is why
        // Form_Load sets clase_ itself besides checking the first button.
        QObject::connect(optFactura[i], &QRadioButton::clicked, this, [this, i] {
            clase_ = i;
            txtNroFac->setFocus();
        });
    }
    izq->addWidget(marco);
    auto* nro = new QGroupBox("Nro. de Factura", this);
    auto* n = new QHBoxLayout(nro);
    auto* lblPV = new QLabel("Pto. de Venta:", nro);
    lblPV->setObjectName("lblPV");
    n->addWidget(lblPV);
    txtPV = new QLineEdit(nro);
    txtPV->setObjectName("txtPV");
    txtPV->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,4}"), txtPV));
    txtPV->setMaximumWidth(txtPV->fontMetrics().horizontalAdvance("00000") + 16);
    ui::SeleccionarAlEntrar(txtPV);
    lblPV->setBuddy(txtPV);
    // leaving the point-of-sale box with a value the vouchers cannot have takes the focus back
    ui::AlSalir(txtPV, [this] { return PuntoVentaValido(txtPV->text(), cboEmpresa->Value().toInt()); });
    n->addWidget(txtPV);
    n->addWidget(new QLabel("-", nro));
    txtNroFac = new QLineEdit(nro);
    txtNroFac->setObjectName("txtNroFac");
    // Lets through more than Numeros accepts: "12,5" can be typed, but adding it gets the invalid
    // range message.
    txtNroFac->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9.,+\\-]*"), txtNroFac));
    n->addWidget(txtNroFac, 1);
    cmdAgregar = new QPushButton("Agregar >>", nro);
    cmdAgregar->setObjectName("cmdAgregar");
    n->addWidget(cmdAgregar);
    izq->addWidget(nro);
    chkSr5 = new QCheckBox("Imprime A5", this);
    chkSr5->setObjectName("chkSr5");
    chkImpre = new QCheckBox("Imprime Directo a la Impresora", this);
    chkImpre->setObjectName("chkImpre");
    izq->addWidget(chkSr5);
    izq->addWidget(chkImpre);
    izq->addStretch(1);
    medio->addLayout(izq);
    auto* der = new QVBoxLayout;
    lst1 = new QListWidget(this);
    lst1->setObjectName("lst1");
    der->addWidget(lst1, 1);
    cmdDelLista = new QPushButton("Borrar Lista", this);
    cmdDelLista->setObjectName("cmdDelLista");
    der->addWidget(cmdDelLista);
    medio->addLayout(der);
    raiz->addLayout(medio, 1);

    auto* abajo = new QHBoxLayout;
    abajo->addStretch(1);
    cmdImprimo = new QPushButton("Imprimir", this);
    cmdImprimo->setObjectName("cmdImprimo");
    cmdVolver = new QPushButton("Volver", this);
    cmdVolver->setObjectName("cmdVolver");
    abajo->addWidget(cmdImprimo);
    abajo->addWidget(cmdVolver);
    raiz->addLayout(abajo);

    QObject::connect(cboEmpresa, &QComboBox::currentIndexChanged, this, [this] {
        txtPV->setText(QString::number(PuntoVentaEmpresa(cboEmpresa->Value().toInt())));
    });
    QObject::connect(cmdAgregar, &QPushButton::clicked, this, [this] { cmdAgregar_Click(); });
    QObject::connect(cmdDelLista, &QPushButton::clicked, this, [this] { cmdDelLista_Click(); });
    QObject::connect(cmdImprimo, &QPushButton::clicked, this, [this] { cmdImprimo_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
}

void frmImpreFactura::Form_Load()
{
    ventas_ = std::make_unique<clsVentas>();
    clsEmpresa empresas;
    if (bd::RS rs = empresas.getEmpresa("", "Emp_Id")) {
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            // A separator inside the name would be taken for another column of the item, so it
            // becomes a space.
            cboEmpresa->AddItem(rs->campo("Emp_Id").texto() + SeparadorCampos
                                + rs->campo("Emp_Nombre").texto().replace(SeparadorCampos, " "));
            // Set on each pass, so the last company read is the one left selected.
            cboEmpresa->setValue(rs->campo("Emp_Id").texto());
        }
    }
    lst1->clear();
    clase_ = 0;
    optFactura[0]->setChecked(true);
    txtPV->setText(QString::number(PuntoVentaEmpresa(cboEmpresa->Value().toInt())));
}

// The normal pointer is restored before the result is looked at, so the error box does not come up
// under the wait pointer.
void frmImpreFactura::Form_Activate()
{
    ui::DoEvents();
    PunteroEspera();
    const bool ok = ventas_->RecalculoSaldos();
    PunteroNormal();
    ui::DoEvents();
    if (!ok) ui::MsgBox("Error Recalculando Saldos", ui::vbExclamation);
}

// Gives the numbers, or nullopt for text that is neither a number nor a range. "12-15" gives 12,
// 13, 14 and 15, and "7-7" gives 7. A single number is returned as typed, leading zeros included,
// while a range is rebuilt from integers.
std::optional<QStringList> frmImpreFactura::Numeros(const QString& texto)
{
    const QString t = texto.trimmed();
    if (!t.contains('-')) {
        if (!impre_factura::EsNumero(t)) return std::nullopt;
        return QStringList{t};
    }
    const QStringList partes = t.split('-');
    if (partes.size() != 2) return std::nullopt;
    const QString desde = partes[0].trimmed(), hasta = partes[1].trimmed();
    if (!impre_factura::EsNumero(desde) || !impre_factura::EsNumero(hasta)) return std::nullopt;
    const qint64 a = desde.toLongLong(), b = hasta.toLongLong();
    // Both ends count, so "1-10000" has a difference of 9999 and passes with 10000 numbers, while
    // "1-10001" is refused. A reversed range such as "15-12" is refused too.
    if (a > b || b - a >= impre_factura::MAX_RANGO) return std::nullopt;
    QStringList r;
    for (qint64 i = a; i <= b; ++i) r << QString::number(i);
    return r;
}

// The point of sale only has to be filled in here; its value is judged by PuntoVentaValido on
// leaving the box and again at printing. The list keeps bare numbers and does not filter out
// repeats.
void frmImpreFactura::cmdAgregar_Click()
{
    if (txtNroFac->text().trimmed().isEmpty()) {
        ui::MsgBox(QString::fromUtf8("Ingrese el número del comprobante."), ui::vbExclamation);
        txtNroFac->setFocus();
        return;
    }
    if (txtPV->text().trimmed().isEmpty()) {
        ui::MsgBox("Ingrese el punto de venta.", ui::vbExclamation);
        txtPV->setFocus();
        return;
    }
    const auto numeros = Numeros(txtNroFac->text());
    if (!numeros) {
        ui::MsgBox(QString::fromUtf8("rango inválido"), ui::vbOKOnly);
        return;
    }
    // the list takes a range in slices: laid out again after every single number, ten
    // thousand of them would take minutes
    ui::Relleno relleno(this);
    constexpr qsizetype tramo = 250;
    for (qsizetype i = 0; i < numeros->size(); i += tramo) {
        if (!relleno.seguir()) return;
        lst1->addItems(numeros->mid(i, tramo));
    }
    txtNroFac->clear();
}

// Clearing the list is what enables the print button again after a completed print, so a second
// click does not print the same list twice.
void frmImpreFactura::cmdDelLista_Click()
{
    lst1->clear();
    cmdImprimo->setEnabled(true);
}

int frmImpreFactura::PuntoVentaEmpresa(int empresa) { return frmFactu::PuntoVentaPropuesto(empresa); }

// 1 to 9 pass for any company; 12 passes when it is the point of sale proposed for the company
// given. Empty text fails the conversion and 0 is below the range. The company's own number is
// looked up just for values above 9.
bool frmImpreFactura::PuntoVentaValido(const QString& texto, int empresa)
{
    bool ok = false;
    const int pv = texto.trimmed().toInt(&ok);
    // the company's own may be set above 9
    return ok && pv >= 1 && (pv <= 9 || (empresa > 0 && pv == PuntoVentaEmpresa(empresa)));
}

// Works in three steps: read which vouchers have rows, print, then mark. A failure before or
// during the print leaves the button enabled and marks nothing. Once the report has printed, a
// failure concerns the marks alone and the button stays disabled.
void frmImpreFactura::cmdImprimo_Click()
{
    if (lst1->count() == 0) return;
    if (!PuntoVentaValido(txtPV->text(), cboEmpresa->Value().toInt())) {
        txtPV->setFocus();
        return;
    }
    const int pv = txtPV->text().trimmed().toInt();
    QList<qint64> numeros;
    ui::Relleno relleno(this);
    for (int i = 0; i < lst1->count(); ++i) {
        if (!relleno.seguir()) return;
        numeros << lst1->item(i)->text().toLongLong();   // only whole numbers reach the list
    }
    cmdImprimo->setEnabled(false);
    const int empresa = cboEmpresa->Value().toInt();
    const QString condicion = impre_facturas::CondicionEn("FVen_Nro", numeros);
    const QString fin = "\r\n";
    // This filter and donde below pick by the same company, point of sale, numbers and class, one
    // with the values written in and the other with parameters. A change to one has to be made in
    // the other, or the vouchers marked would no longer match those printed.
    const QString seleccion = impre_facturas::SeleccionFacturas(
        true, "Where FVen_Pv = " + QString::number(pv) + " and " + condicion + fin
                  + "And FVen_Empresa = " + QString::number(empresa) + fin + impre_factura::CLASE[clase_] + " " + fin
                  + datos_comprobante::ORDEN + fin);
    // The vouchers the list names, whether they yield rows to print or not.
    const QList<bd::Parametro> ps{bd::pEntero("FVen_Empresa", empresa), bd::pEntero("FVen_Pv", pv)};
    const QString donde = "Where FVen_Empresa = ?" + fin + "And FVen_Pv = ? And " + condicion + fin
                          + impre_factura::CLASE[clase_];
    // Reads Ventas alone, so it also returns vouchers that yield no row in the printed selection;
    // comparing FVen_Id with conFilas tells the two groups apart.
    auto nombradas = [&] {
        return ventas_->conexion().consultar("SELECT FVen_Id, FVen_Tipo, FVen_Pv, FVen_Nro FROM Ventas " + donde
                                                 + " order by FVen_Fecha, FVen_Nro, FVen_Id",
                                             ps);
    };
    const QString sinDatos = QString::fromUtf8("Estas facturas no se imprimieron (les falta el cliente, su vendedor, su "
                                               "situación de IVA, su provincia o la condición de pago) y quedan sin marcar:\r\n");

    // nothing to print is said, not shown as an empty page
    QSet<qint64> conFilas;
    if (!impre_facturas::IdsConFilas(ventas_->conexion(), seleccion, conFilas)) {
        ui::MsgBox("No se pudieron leer los comprobantes:\r\n" + ventas_->conexion().error().descripcion, ui::vbExclamation);
        cmdImprimo->setEnabled(true);
        return;
    }
    // Two different cases end here: vouchers that exist but yield no rows are listed by name with
    // the reason, while an empty sinFilas means that nothing matched the numbers, company, point
    // of sale and class.
    if (conFilas.isEmpty()) {
        QStringList sinFilas;
        for (bd::RS rs = nombradas(); rs && !rs->Eof(); rs->MoveNext())
            sinFilas << impre_facturas::NombreComprobante(rs->campo("FVen_Tipo").texto(), rs->campo("FVen_Pv").entero(),
                                                          rs->campo("FVen_Nro").largo());
        ui::MsgBox(sinFilas.isEmpty() ? QString::fromUtf8("No hay comprobantes que cumplan la selección.")
                                      : sinDatos + sinFilas.join("\r\n"),
                   ui::vbExclamation);
        cmdImprimo->setEnabled(true);
        txtNroFac->setFocus();
        return;
    }

    // Whatever was left under this name is dropped, in both forms, before it is created from the
    // current selection, because the report reads its data by that name.
    BorroProcedimiento("Rep_ImpreFactura");
    BorroProcedimientoComun("Rep_ImpreFactura");
    CreoProcedimiento("Rep_ImpreFactura", seleccion);
    CreoProcedimientoComun("Rep_ImpreFactura", seleccion);
    const bool impreso = LlamoReporte("Facturas", "", chkSr5->isChecked() ? "Factura2sr6" : "Factura2sr4",
                                      "Rep_ImpreFactura", crReportes, "", "", "", chkImpre->isChecked() ? 1 : 2, 0,
                                      datos_comprobante::completar);
    // the vouchers with rows are those read before printing: the report printed the same selection
    if (!impreso) {
        ui::MsgBox(QString::fromUtf8("Las facturas no se imprimieron: no se marcaron como impresas."), ui::vbExclamation);
        cmdImprimo->setEnabled(true);
        return;
    }

    // only those that printed are marked
    QStringList sinFilas;
    QList<qint64> impresas;
    bd::RS rs = nombradas();
    if (!rs) {
        ui::MsgBox("Error Actualizando Impresa en Ventas", ui::vbCritical);
        return;
    }
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const qint64 id = rs->campo("FVen_Id").largo();
        // If 101 and 102 are named and 101 alone has rows, 101 goes to impresas and 102 is
        // reported at the end.
        if (conFilas.contains(id)) impresas << id;
        else
            sinFilas << impre_facturas::NombreComprobante(rs->campo("FVen_Tipo").texto(), rs->campo("FVen_Pv").entero(),
                                                          rs->campo("FVen_Nro").largo());
    }
    if (!impresas.isEmpty()) {
        bd::Conexion& cn = ventas_->conexion();
        const QString estas = donde + " And " + impre_facturas::CondicionEn("FVen_Id", impresas);
        const bool marcadas = bd::conReintento(cn, [&] {
            bd::Transaccion t(cn);
            // Setting both marks to 1 gives the same result when it runs twice, so the block can
            // be repeated by the retry.
            if (!t.ok() || !cn.ejecutar("Update ventas set fven_impresa = 1, fven_impresa2 = 1 " + estas, ps)) return false;
            // none of them left unmarked tells whether it is stored when the commit's answer is lost
            return t.confirmar([&] {
                // The expected count is 0: if one of three vouchers still had a null or 0 mark,
                // the count would be 1 and the update would not pass for stored.
                return bd::filasGrabadas("SELECT COUNT(*) FROM Ventas " + estas
                                             + " And (COALESCE(fven_impresa, 0) = 0 Or COALESCE(fven_impresa2, 0) = 0)",
                                         ps, 0);
            });
        });
        // a lost connection is told as what is known of the marks: not stored, or not known
        if (!marcadas && cn.faltoLaBase())
            marco::decirFallaDeEscritura(cn, "No se marcaron las facturas como impresas.",
                                         "Las facturas que sigan en la lista de Impresión de Facturas (originales o duplicados) no "
                                         "quedaron marcadas como impresas.");
        else if (!marcadas) ui::MsgBox("Error Actualizando Impresa en Ventas", ui::vbCritical);
    }
    // These vouchers matched the list but were neither printed nor marked; the message comes after
    // the marking so that an unanswered box does not hold it up.
    if (!sinFilas.isEmpty()) ui::MsgBox(sinDatos + sinFilas.join("\r\n"), ui::vbExclamation);
}
