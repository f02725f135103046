/*
 * Lists the vouchers of a company and class that lack their original or duplicate print, and
 * prints and marks them batch by batch. cmdBuscar_Click sets the batch size and the run's
 * counters, CargoGrilla fills the grid, and Correr takes batches from it until nothing is left or
 * the user stops. Marks follow the rows the report really read, so a voucher that gave no rows
 * stays unmarked. The helpers in impre_facturas build the SQL pieces; the digital window shares
 * CondicionEn.
 */
#include "reports/frmImpreFacturas.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "reports/DatosComprobante.h"
#include "reports/Imprimo.h"
#include "sales/clsVentas.h"
#include "shell/Todo.h"
#include "shell/clsEmpresa.h"
#include "shell/globales.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

QEL_VENTANA(frmImpreFacturas);

namespace impre_facturas {

// Gives the full SELECT with one row per voucher line: three items give three rows, and a voucher
// without items still gives one, through the left join on items. "where" is appended as it comes,
// so it must bring its own WHERE word and any ordering.
QString SeleccionFacturas(bool clienteObligatorio, const QString& where)
{
    const QString fin = "\r\n";
    QString s;
    s += "SELECT FVen_Id, FVen_Tipo, FVen_Tipo as Tipo2, FVen_Nro, FVen_Fecha, FVen_Cliente, FVen_CondiPago, " + fin;
    s += "FVen_RazSocial, FVen_CUIT, CP_Desc, FVen_SitIva, FVen_Imputacion, " + fin;
    s += "FVen_Vendedor, FVen_BaseImponible, FVen_TasaIva, FVen_Iva, FVen_Total, " + fin;
    s += "Fven_Leyenda, A.Cli_Imputacion, A.Cli_CondiPago, IVA_Desc, " + fin;
    s += "A.Cli_FacDomicilio, A.Cli_FacCPA, A.Cli_FacLocalidad, B.Prov_Nombre, " + fin;
    s += "A.Cli_Tarjeta, Tarj_Desc, A.Cli_NroTarjeta, Ven_Desc, Item_Factura, " + fin;
    s += QString("Item_Cliente, G.Cli_Nombre as CliItem, Item_Desc,  Item_Precio, Item_Total, ")
         + (clienteObligatorio ? "FVen_Banelco" : "Fven_Banelco")
         + ", A.Cli_Saldo, fven_rapip, Fven_Empresa, FVen_BanelcoCB, FVen_BanelcoNW, FVen_RapiPNW, Fven_Anexo, " + fin;
    // what the voucher shows besides: the line's quantity and unit VAT, the issuer, the
    // authorisation and the letter with its code
    s += "Item_Cantidad, Item_Iva, FVen_PV, FVen_CAE, FVen_CAEVto, FVen_AFIPCB, E.Emp_Nombre, E.Emp_Domicilio, E.Emp_Localidad, E.Emp_CUIT, " + fin;
    // The three CASE expressions read the same type letter and must stay in step. Type Y, for
    // instance, gives letter B, code 07 and "NOTA DE DÉBITO". A type outside the lists keeps its
    // own letter, with an empty code and "COMPROBANTE".
    s += "CASE WHEN FVen_Tipo IN ('A','B','C') THEN 'A' WHEN FVen_Tipo IN ('X','Y','Z') THEN 'B' "
         "WHEN FVen_Tipo IN ('K','L','M') THEN 'C' WHEN FVen_Tipo IN ('P','Q','R') THEN 'M' ELSE FVen_Tipo END as Letra, " + fin;
    s += "CASE FVen_Tipo WHEN 'A' THEN '01' WHEN 'B' THEN '02' WHEN 'C' THEN '03' WHEN 'X' THEN '06' "
         "WHEN 'Y' THEN '07' WHEN 'Z' THEN '08' WHEN 'K' THEN '11' WHEN 'L' THEN '12' WHEN 'M' THEN '13' "
         "WHEN 'P' THEN '51' WHEN 'Q' THEN '52' WHEN 'R' THEN '53' ELSE '' END as CodAfip, " + fin;
    s += QString::fromUtf8("CASE WHEN FVen_Tipo IN ('A','X','K','P') THEN 'FACTURA' WHEN FVen_Tipo IN ('B','Y','L','Q') "
                           "THEN 'NOTA DE DÉBITO' WHEN FVen_Tipo IN ('C','Z','M','R') THEN 'NOTA DE CRÉDITO' "
                           "ELSE 'COMPROBANTE' END as TipoCpte ") + fin;
    s += "From Ventas " + fin;
    // The left join alone does not keep a voucher without its client: the inner joins that follow
    // compare columns of A, which would be null, and drop the row. Correr relies on ids missing
    // from the result to name such vouchers.
    s += (clienteObligatorio ? "inner join Clientes A on Fven_Cliente = A.Cli_Cod " : "left join Clientes A on Fven_Cliente = A.Cli_Cod ") + fin;
    s += "inner join Vendedor on A.Cli_Vendedor = Ven_ID " + fin;
    s += "inner join Iva on A.Cli_TipoIva = Iva_Id " + fin;
    s += "inner join Provincias B on A.Cli_FacProv = B.Prov_Id " + fin;
    s += "left join items on FVen_Id = Item_Factura " + fin;
    s += "inner join Condipago on FVen_Condipago = Cp_Id " + fin;
    s += "left join Tarjetas on A.Cli_tarjeta = Tarj_Id " + fin;
    // Clientes is joined a second time as G for the client of the item, which can differ from the
    // voucher's client in A.
    s += "left join Clientes G on Item_Cliente = G.Cli_Cod " + fin;
    s += "left join empresa E on Fven_Empresa = E.Emp_Id " + fin;
    return s + where;
}

// Gathers the distinct ids a selection yields, however many rows each has. ids is cleared first:
// false with an empty set means the query failed, true with an empty set means it found nothing.
bool IdsConFilas(bd::Conexion& cn, const QString& seleccion, QSet<qint64>& ids)
{
    ids.clear();
    bd::RS rs = cn.consultar(seleccion);
    if (!rs) return false;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) ids.insert(rs->campo("FVen_Id").largo());
    return true;
}

// Splits the values into IN lists of at most 500 joined by OR: 1200 values give lists of 500, 500
// and 200. The outer brackets let the result follow an AND. The values are integers, but columna
// goes into the SQL as given, so it must be a fixed name.
QString CondicionEn(const QString& columna, const QList<qint64>& valores)
{
    constexpr qsizetype tramo = 500;
    // "IN ()" is not valid SQL, so an empty list becomes a condition that matches no row.
    if (valores.isEmpty()) return "(1 = 0)";
    QStringList listas;
    for (qsizetype i = 0; i < valores.size(); i += tramo) {
        QStringList v;
        for (qsizetype j = i; j < qMin(i + tramo, valores.size()); ++j) v << QString::number(valores[j]);
        listas << columna + " IN (" + v.join(", ") + ")";
    }
    return "(" + listas.join(" OR ") + ")";
}

// Pads to four and eight digits: type A, point of sale 3 and number 1234 give "A 0003-00001234".
// Longer figures are not cut.
QString NombreComprobante(const QString& tipo, int pv, qint64 nro)
{
    return tipo + " " + QString("%1").arg(pv, 4, 10, QChar('0')) + "-" + QString("%1").arg(nro, 8, 10, QChar('0'));
}

// Indexed by the class option, 0 to 2. Every text ends with an open bracket, which the caller must
// close after adding its own condition.
const char* const TEXTO_CLASE[3] = {
    " and (FVen_Tipo = 'A' or FVen_Tipo = 'B' or FVen_Tipo = 'C') and (",
    " and (FVen_Tipo = 'X' or FVen_Tipo = 'Y' or FVen_Tipo = 'Z') and (",
    " and (FVen_Tipo = 'K' or FVen_Tipo = 'L' or FVen_Tipo = 'M') and (",
};

} // namespace impre_facturas

frmImpreFacturas::frmImpreFacturas()
{
    setObjectName("frmImpreFacturas");
    setCaption(QString::fromUtf8("Impresión de Facturas"));
    setSinMaximizar(true);
    armar();
}

// Kept in this file because deleting ventas_ needs the complete clsVentas.
frmImpreFacturas::~frmImpreFacturas() = default;

// Builds and connects the controls without touching the data, since ventas_ is not created until
// Form_Load.
void frmImpreFacturas::armar()
{
    auto* raiz = new QVBoxLayout(this);
    auto* arriba = new QGridLayout;
    arriba->addWidget(new QLabel("Empresa:", this), 0, 0);
    cboEmpresa = new ui::ComboLista(this);
    cboEmpresa->setObjectName("cboEmpresa");
    cboEmpresa->definirColumnas({"Cod", "Nombre"}, 1, 0);
    arriba->addWidget(cboEmpresa, 0, 1, 1, 3);

    auto* marco = new QGroupBox("Que Factura", this);
    marco->setObjectName("Frame1");
    auto* m = new QVBoxLayout(marco);
    const char* captions[3] = {"Factura A", "Factura B", "Factura C"};
    for (int i = 0; i < 3; ++i) {
        optQueFac[i] = new QRadioButton(captions[i], marco);
        optQueFac[i]->setObjectName(QString("optQueFac_%1").arg(i));
        m->addWidget(optQueFac[i]);
        // setChecked does not emit clicked, so Form_Load sets clase_ itself beside the button it
        // checks.
        QObject::connect(optQueFac[i], &QRadioButton::clicked, this, [this, i] { clase_ = i; });
    }
    arriba->addWidget(marco, 1, 0, 3, 1);
    arriba->addWidget(new QLabel("Cantidad de Facturas:", this), 1, 1);
    txtCuantas = new QLineEdit(this);
    txtCuantas->setObjectName("txtCuantas");
    // Five digits allow up to 99999; cmdBuscar_Click refuses what lies above 32767.
    txtCuantas->setMaxLength(5);
    TeclasSoloEnteros(txtCuantas);
    ui::SeleccionarAlEntrar(txtCuantas);
    arriba->addWidget(txtCuantas, 1, 2);
    chkSr5 = new QCheckBox("Imprime A5", this);
    chkSr5->setObjectName("chkSr5");
    arriba->addWidget(chkSr5, 2, 1);
    auto ultimo = [this](const char* nombre) {
        auto* l = new QLabel(this);
        l->setObjectName(nombre);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // room for an eight-digit number
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance("00000000") + 8);
        return l;
    };
    lblUltA = ultimo("lblUltA");
    lblUltB = ultimo("lblUltB");
    lblUltC = ultimo("lblUltC");
    auto* ults = new QGridLayout;
    ults->addWidget(new QLabel("Ult \"A\":", this), 0, 0);
    ults->addWidget(lblUltA, 0, 1);
    ults->addWidget(new QLabel("Ult \"B\":", this), 1, 0);
    ults->addWidget(lblUltB, 1, 1);
    ults->addWidget(new QLabel("Ult \"C\":", this), 2, 0);
    ults->addWidget(lblUltC, 2, 1);
    arriba->addLayout(ults, 1, 3, 3, 1);
    raiz->addLayout(arriba);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    // CargoGrilla joins its fields in this same order, so a column moved here must be moved there
    // too.
    grd1->definirColumnas({{"ID"}, {"Tipo"}, {"Factura"}, {"Fecha"}, {"Cliente"}});
    grd1->setCaption("Facturas");
    raiz->addWidget(grd1, 1);

    auto* abajo = new QHBoxLayout;
    cmdBuscar[0] = new QPushButton("Busco", this);
    cmdBuscar[1] = new QPushButton("Busco Duplicado", this);
    Command1 = new QPushButton("Imprimir", this);
    cmdImpreD = new QPushButton("Imprime Duplicado", this);
    cmdVolver = new QPushButton("&Volver", this);
    cmdBuscar[0]->setObjectName("cmdBuscar_0");
    cmdBuscar[1]->setObjectName("cmdBuscar_1");
    Command1->setObjectName("Command1");
    cmdImpreD->setObjectName("cmdImpreD");
    cmdVolver->setObjectName("cmdVolver");
    for (QPushButton* b : {cmdBuscar[0], cmdBuscar[1], Command1, cmdImpreD, cmdVolver}) abajo->addWidget(b);
    raiz->addLayout(abajo);

    QObject::connect(cmdBuscar[0], &QPushButton::clicked, this, [this] { cmdBuscar_Click(0); });
    QObject::connect(cmdBuscar[1], &QPushButton::clicked, this, [this] { cmdBuscar_Click(1); });
    QObject::connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    QObject::connect(cmdImpreD, &QPushButton::clicked, this, [this] { cmdImpreD_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
}

// Creates ventas_, which Form_Activate and the searches use unchecked, so loading has to come
// first. cuantas_ is set together with the text of its box to start from the same figure.
void frmImpreFacturas::Form_Load()
{
    marco()->resize(ui::Pixeles(6795, logicalDpiX()), ui::Pixeles(4920, logicalDpiY()));
    CentrarForm(this);
    ventas_ = std::make_unique<clsVentas>();
    clase_ = 0;
    optQueFac[0]->setChecked(true);
    chkSr5->setChecked(false);
    txtCuantas->setText("30");
    cuantas_ = 30;
    condicion_.clear();
    seleccionadas_ = impresas_ = 0;
    // Hidden from view, yet Correr reads it from each row to know which voucher to print and mark.
    grd1->ocultarColumna("ID");
    Command1->setEnabled(false);
    cmdImpreD->setEnabled(true);
    CargoEmpresas();
    lblUltA->setText("0");
    lblUltB->setText("0");
    lblUltC->setText("0");
}

// Recalculates balances on each activation of the window. Pending events are handled first so the
// window can paint before the wait, and a failure brings a warning but leaves the window usable.
void frmImpreFacturas::Form_Activate()
{
    ui::DoEvents();
    PunteroEspera();
    const bool ok = ventas_->RecalculoSaldos();
    PunteroNormal();
    ui::DoEvents();
    if (!ok) ui::MsgBox("Error Recalculando Saldos", ui::vbExclamation);
}

void frmImpreFacturas::CargoEmpresas()
{
    clsEmpresa empresas;
    bd::RS rs = empresas.getEmpresa("", "Emp_Id");
    if (!rs) return;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        // The separator is taken out of the name because AddItem splits the text by it.
        cboEmpresa->AddItem(rs->campo("Emp_Id").texto() + SeparadorCampos
                            + rs->campo("Emp_Nombre").texto().replace(SeparadorCampos, " "));
        // Runs for each company, so the last one read remains selected.
        cboEmpresa->setValue(rs->campo("Emp_Id").texto());
    }
}

// Starts a new run: checks the batch size, fills the grid and resets the counters. The grid is
// emptied before the check, so a bad quantity leaves nothing to print.
void frmImpreFacturas::cmdBuscar_Click(int index)
{
    if (corriendo_) return;
    grd1->RemoveAll();
    bool ok = false;
    const int n = txtCuantas->text().trimmed().toInt(&ok);
    if (!ok || n <= 0 || n > 32767) {
        // an empty box or a figure the batch cannot hold
        ui::MsgBox("Debe ingresar CANTIDAD DE FACTURAS", ui::vbExclamation);
        txtCuantas->setFocus();
        return;
    }
    // Must be set again on each search, because Correr lowers cuantas_ when fewer vouchers remain.
    cuantas_ = n;
    CargoGrilla(index == 1);
    // each search is a run of its own: its summary counts only what it listed and printed
    seleccionadas_ = grd1->Rows();
    impresas_ = 0;
    const int empresa = cboEmpresa->Value().toInt();
    lblUltA->setText(QString::number(ventas_->UltA(empresa)));
    lblUltB->setText(QString::number(ventas_->UltB(empresa)));
    lblUltC->setText(QString::number(ventas_->UltC(empresa)));
}

// Also called by Correr between batches, so it leaves the run's counters alone. Both print buttons
// go off first and just the one that fits the list comes back, which keeps a list of originals
// from being marked as duplicates.
void frmImpreFacturas::CargoGrilla(bool duplicados)
{
    Command1->setEnabled(false);
    cmdImpreD->setEnabled(false);
    grd1->RemoveAll();
    const int empresa = cboEmpresa->Value().toInt();
    bd::RS rs = duplicados ? ventas_->ImprimirFacturasDuplicados(clase_, empresa) : ventas_->ImprimirFacturas(clase_, empresa);
    if (!rs || rs->RecordCount() == 0) return;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        grd1->AddItem(rs->campo("FVen_Id").texto() + SeparadorCampos + rs->campo("FVen_Tipo").texto() + SeparadorCampos
                      + rs->campo("FVen_Nro").texto() + SeparadorCampos
                      + rs->campo("FVen_Fecha").fecha().toString("dd/MM/yyyy") + SeparadorCampos
                      + rs->campo("FVen_Cliente").texto());
    grd1->MoveFirst();
    grd1->setCaption(QString::number(grd1->Rows()) + " Facturas Para Imprimir");
    (duplicados ? cmdImpreD : Command1)->setEnabled(true);
}

// Shows the run's totals: 30 selected and 28 printed give a difference of 2. Vouchers passed over,
// or printed at another workstation, are part of that difference.
void frmImpreFacturas::Resumen(bool finalizado)
{
    const QString fin = "\r\n";
    const QString s = QString::number(seleccionadas_);
    QString t = "Facturas Seleccionadas: " + s + fin + "Facturas Impresas: " + QString::number(impresas_) + fin
                + "Diferencia: " + QString::number(seleccionadas_ - impresas_);
    if (finalizado) t = QString::fromUtf8("¡¡¡Proceso Finalizado!!!") + s + fin + t;
    ui::MsgBox(t, ui::vbInformation);
}

// One turn of the loop takes a batch, prints it, marks what was read and reloads the grid. With 45
// listed and batches of 30, the first turn prints 30, the question offers 15, and the second
// prints those. If nothing then remains, a last turn finds no rows and shows the final summary.
void frmImpreFacturas::Correr(bool duplicados)
{
    if (corriendo_) return;
    if (grd1->Rows() == 0) {
        ui::MsgBox("No hay facturas en la lista para imprimir: busque las facturas primero.", ui::vbExclamation);
        return;
    }
    corriendo_ = true;
    // Its destructor clears corriendo_ on each of the returns below and if an exception leaves the
    // method.
    struct Fin { bool& b; ~Fin() { b = false; } } fin{corriendo_};
    const int empresa = cboEmpresa->Value().toInt();
    const int colId = grd1->indiceColumna("ID");
    // vouchers that yielded nothing to print stay listed, and later batches pass them over
    QSet<qint64> omitidas;
    for (;;) {
        // Holds grid row numbers, which stay valid until the grid is emptied or reloaded;
        // everything that uses them has to come before that point.
        QList<int> filas;
        for (int f = 0; f < grd1->Rows(); ++f)
            if (!omitidas.contains(grd1->celda(f, colId).toLongLong())) filas << f;
        grd1->MoveFirst();
        // The last batch shrinks to what is left, and reaches zero when the remaining rows are all
        // passed over ones.
        if (filas.size() < cuantas_) cuantas_ = int(filas.size());
        if (cuantas_ == 0) {
            grd1->RemoveAll();
            Resumen(true);
            return;
        }
        QList<qint64> ids;
        for (int i = 0; i < cuantas_; ++i) ids << grd1->celda(filas[i], colId).toLongLong();
        // The mark is tested again along with the ids, so a voucher printed elsewhere since the
        // search drops out of the selection. The last bracket closes the one TEXTO_CLASE opened.
        condicion_ = "FVen_Empresa = " + QString::number(empresa)
                     + (duplicados ? " And FVen_Impresa2 = 0 " : " And FVen_Impresa = 0 ")
                     + impre_facturas::TEXTO_CLASE[clase_] + impre_facturas::CondicionEn("FVen_Id", ids) + ")";
        const QString seleccion = impre_facturas::SeleccionFacturas(false, "Where " + condicion_ + "\r\n"
                                                                                + datos_comprobante::ORDEN);
        ui::DoEvents();
        // Rebuilt for each batch, since the ids are written into the procedure's text; the old one
        // goes first because the name is the same.
        BorroProcedimiento("Rep_ImpreFactura");
        BorroProcedimientoComun("Rep_ImpreFactura");
        CreoProcedimiento("Rep_ImpreFactura", seleccion);
        CreoProcedimientoComun("Rep_ImpreFactura", seleccion);
        ui::DoEvents();
        const int destino = (!duplicados && chkSr5->isChecked()) ? 1 : 0;
        // the vouchers of the rows the report read are the ones on paper: read again after the
        // print, the selection would lose those another workstation marked meanwhile
        QSet<qint64> conFilas;
        // Runs on the rows handed to the report. It notes their ids, and returns to the first row
        // before completar, since its own pass left the recordset at the end.
        auto leidas = [&conFilas](const bd::RS& rs) {
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) conFilas.insert(rs->campo("FVen_Id").largo());
            rs->MoveFirst();
            return datos_comprobante::completar(rs);
        };
        const bool impreso = LlamoReporte("Facturas", "", chkSr5->isChecked() ? "Factura2sr6" : "Factura2sr4",
                                          "Rep_ImpreFactura", crReportes, "", "", "", destino, 0, leidas);
        if (!impreso) {
            // nothing of the batch is known to be on paper: it stays unmarked and listed
            ui::MsgBox(QString::fromUtf8("El lote no se imprimió: sus facturas no se marcaron como impresas."),
                       ui::vbExclamation);
            Resumen(false);
            return;
        }
        // of the lot's vouchers the report did not read, those printed meanwhile at another
        // workstation lack nothing
        QList<qint64> noLeidas;
        for (int i = 0; i < cuantas_; ++i)
            if (const qint64 id = grd1->celda(filas[i], colId).toLongLong(); !conFilas.contains(id)) noLeidas << id;
        QSet<qint64> deOtroPuesto;
        // Skipped when every id was read. Otherwise the database tells which missing vouchers
        // already carry the mark; if that query fails, they are all named later as not printed.
        if (!noLeidas.isEmpty()) {
            const QString marcadasYa = "SELECT FVen_Id FROM Ventas WHERE " + QString(duplicados ? "FVen_Impresa2" : "FVen_Impresa")
                                       + " <> 0 AND " + impre_facturas::CondicionEn("FVen_Id", noLeidas);
            if (bd::RS rs = ventas_->conexion().consultar(marcadasYa))
                for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) deOtroPuesto.insert(rs->campo(0).largo());
        }
        QStringList sinFilas, yaImpresas;
        int marcadas = 0;
        QList<qint64> marcadasIds;
        const QString bandera = duplicados ? "FVen_Impresa2" : "FVen_Impresa";
        // the batch is marked whole or not at all; the box comes once the marks are undone
        bool marcado = false;
        bd::Conexion& cn = ventas_->conexion();
        {
            bd::Transaccion t(cn);
            // If the transaction did not open, the loop does not run and the batch ends as not
            // marked.
            marcado = t.ok();
            for (int i = 0; marcado && i < cuantas_; ++i) {
                const int f = filas[i];
                const qint64 id = grd1->celda(f, colId).toLongLong();
                // Remembered in omitidas so the next turn does not take the voucher again; while
                // it stays listed, the loop would otherwise keep coming back to it.
                if (!conFilas.contains(id)) {
                    omitidas.insert(id);
                    (deOtroPuesto.contains(id) ? yaImpresas : sinFilas) << grd1->celda(f, "Tipo") + " " + grd1->celda(f, "Factura");
                    continue;
                }
                // The update methods act on the object's fields, so the id and the flag are set
                // before the call.
                ventas_->Id = int(id);
                if (duplicados) {
                    ventas_->ImpresaD = true;
                    marcado = ventas_->updateFacturaImpreD();
                } else {
                    ventas_->Impresa = true;
                    marcado = ventas_->updateFacturaImpre();
                }
                // A failed update ends the loop through its condition, and confirmar is then not
                // called. The ids gathered here are those whose marks the confirmation counts.
                if (marcado) {
                    ++marcadas;
                    marcadasIds << id;
                }
            }
            // the lot's vouchers all marked tell whether it is stored when the commit's answer is lost
            marcado = marcado && t.confirmar([&] {
                          return bd::filasGrabadas("SELECT COUNT(*) FROM Ventas WHERE " + bandera + " <> 0 AND "
                                                       + impre_facturas::CondicionEn("FVen_Id", marcadasIds),
                                                   {}, marcadasIds.size());
                      });
        }
        if (!marcado) {
            // a lost connection is told as what is known of the marks: not stored, or not known
            if (cn.faltoLaBase())
                marco::decirFallaDeEscritura(cn, "No se marcaron las facturas del lote como impresas.",
                                             "Busque otra vez: las facturas del lote que sigan en la lista no quedaron "
                                             "marcadas como impresas.");
            else ui::MsgBox("Error actualizando Impre Facturas", ui::vbExclamation);
            return;
        }
        if (!sinFilas.isEmpty())
            ui::MsgBox(QString::fromUtf8("Estas facturas no se imprimieron (les falta el cliente, su vendedor, su situación "
                                         "de IVA, su provincia o la condición de pago) y quedan sin marcar:\r\n")
                           + sinFilas.join("\r\n"),
                       ui::vbExclamation);
        if (!yaImpresas.isEmpty())
            ui::MsgBox(QString::fromUtf8("Estas facturas ya las imprimió otro puesto mientras tanto; no se imprimieron de nuevo:\r\n")
                           + yaImpresas.join("\r\n"),
                       ui::vbInformation);
        // A batch under ten closes the run with no further question: with 35 listed and batches of
        // 30, the second takes 5, empties the list and shows the summary.
        const bool terminado = cuantas_ < 10;
        if (terminado) grd1->RemoveAll();
        else CargoGrilla(duplicados);
        // Counted after the marks are confirmed, so a batch that failed does not enter the
        // summary.
        impresas_ += marcadas;
        if (terminado) {
            Resumen(true);
            return;
        }
        // the question names the next batch as it will be: what is left when less than a batch
        int restantes = 0;
        for (int f = 0; f < grd1->Rows(); ++f)
            if (!omitidas.contains(grd1->celda(f, colId).toLongLong())) ++restantes;
        if (restantes == 0) continue;   // nothing left: the run ends without asking
        const QString fin = "\r\n";
        if (ui::MsgBox(QString::fromUtf8("Próximas ") + QString::number(std::min(cuantas_, restantes)) + " Facturas?" + fin + fin + "Si = Continua"
                           + fin + "NO = Cancela Proceso" + fin,
                       ui::vbYesNo | ui::vbQuestion)
            != ui::vbYes) {
            (duplicados ? cmdImpreD : Command1)->setEnabled(false);
            Resumen(false);
            return;
        }
    }
}

void frmImpreFacturas::cmdVolver_Click() { Unload(); }
