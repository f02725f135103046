/*
 * Shows one stored voucher, header and lines, and can void it. The voucher arrives by one of two
 * paths: Form_Activate reads the id handed over in the Tag, or cmdBuscar_Click searches by the
 * values typed; both end in Mostrar. Mostrar fills the labels and the grid and then records the
 * voucher in idMostrado_ and cpteMostrado_, the state that cmdAnular_Click works from. Limpiar
 * takes that state back and disables the void button, so it runs before each search and whenever
 * the Tag leads to no voucher.
 */
#include "sales/frmConsulFac.h"
#include "catalogs/clsCondiPago.h"
#include "catalogs/clsImputacion.h"
#include "catalogs/clsIva.h"
#include "catalogs/clsVendedor.h"
#include "customers/clsClientes.h"
#include "einvoice/AutorizacionComun.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "sales/clsItems.h"
#include "sales/clsVentas.h"
#include "shell/CodigosPago.h"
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
#include <QVBoxLayout>

QEL_VENTANA(frmConsulFac);

namespace consul_fac {

// A value label of the header: the tag "CLI" of the labels the window clears.
QLabel* Valor(QWidget* padre, const char* nombre)
{
    // The parent widget owns the label, so nothing here deletes it. Limpiar finds it later by its
    // Tag property, not through the window's pointers.
    auto* l = new QLabel(padre);
    l->setObjectName(nombre);
    l->setProperty("Tag", "CLI");
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(120);
    return l;
}

// What the kind label shows for a letter, and its colour.
QString Tipo(const QString& letra)
{
    // Within each class the first letter is the invoice, the second the debit note and the third
    // the credit note: G gives N/D, H gives N/C. Any other letter gives an empty text, which
    // Mostrar leaves out of the voucher's name.
    const QString l = letra.trimmed().toUpper();
    if (l == "A" || l == "X" || l == "F" || l == "K") return "FAC";
    if (l == "B" || l == "Y" || l == "G" || l == "L") return "N/D";
    if (l == "C" || l == "Z" || l == "H" || l == "M") return "N/C";
    return {};
}

} // namespace consul_fac

// Only the widgets are built here. The lists are filled in Form_Load, and a voucher is read no
// earlier than Form_Activate or a search.
frmConsulFac::frmConsulFac()
{
    setObjectName("frmConsulFac");
    setCaption("Consulta de Factura");
    setSinMaximizar(true);
    setTabulacionVisible(true);
    armar();
}

frmConsulFac::~frmConsulFac() = default;

// Creates the widgets from top to bottom: search box, customer, header, lines, buttons. The
// signals are connected last, when each widget their handlers touch already exists.
void frmConsulFac::armar()
{
    using consul_fac::Valor;
    auto* raiz = new QVBoxLayout(this);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName("Frame1");
    auto* g1 = new QGridLayout(Frame1);
    cboEmpresa = new ui::ComboLista(Frame1);
    cboEmpresa->setObjectName("cboEmpresa");
    // The code in the first column is what Value() and setValue() work with; the user reads the
    // name. The search turns that code back into a number.
    cboEmpresa->definirColumnas({"Cod", "Nombre"}, 1, 0);
    cboTipo = new ui::ComboLista(Frame1);
    cboTipo->setObjectName("cboTipo");
    cboTipo->definirColumnas({"Cod", "Tipo de Comprobante"}, 1, 0);
    txtPV = new QLineEdit(Frame1);
    txtPV->setObjectName("txtPV");
    txtNro = new QLineEdit(Frame1);
    txtNro->setObjectName("txtNro");
    for (QLineEdit* c : {txtPV, txtNro}) {
        TeclasSoloEnteros(c);
        ui::SeleccionarAlEntrar(c);
        // Ten digits can still exceed a 32-bit number: 4294967295 fits the box but not an int.
        // LeerEntero therefore checks the range again before a search.
        c->setMaxLength(10);
    }
    lblCpte = new QLabel(Frame1);
    lblCpte->setObjectName("lblCpte");
    QFont negrita = lblCpte->font();
    negrita.setBold(true);
    negrita.setPointSizeF(negrita.pointSizeF() * 1.4);
    lblCpte->setFont(negrita);
    lblCpte->setMinimumWidth(60);
    chkNegro = new QCheckBox("Proforma", Frame1);
    chkNegro->setObjectName("chkNegro");
    // Only shows whether the voucher handed over is a proforma; the user cannot change it, and the
    // search does not read it.
    chkNegro->setEnabled(false);
    cmdBuscar = new QPushButton("&Buscar", Frame1);
    cmdBuscar->setObjectName("cmdBuscar");
    cmdBuscar->setDefault(true);
    g1->addWidget(new QLabel("Empresa:", Frame1), 0, 0);
    g1->addWidget(cboEmpresa, 0, 1, 1, 3);
    g1->addWidget(new QLabel("Tipo de Comprobante:", Frame1), 0, 4);
    g1->addWidget(cboTipo, 0, 5);
    g1->addWidget(new QLabel("P.V.:", Frame1), 1, 0);
    g1->addWidget(txtPV, 1, 1);
    g1->addWidget(new QLabel("Nro.:", Frame1), 1, 2);
    g1->addWidget(txtNro, 1, 3);
    g1->addWidget(lblCpte, 1, 4);
    g1->addWidget(chkNegro, 1, 5);
    g1->addWidget(cmdBuscar, 1, 6);
    g1->setColumnStretch(1, 1);
    g1->setColumnStretch(3, 2);
    g1->setColumnStretch(5, 2);
    raiz->addWidget(Frame1);

    Frame4 = new QGroupBox(this);
    Frame4->setObjectName("Frame4");
    auto* g4 = new QHBoxLayout(Frame4);
    g4->addWidget(new QLabel("Cliente:", Frame4));
    lblCliente = Valor(Frame4, "lblCliente");
    g4->addWidget(lblCliente, 1);
    raiz->addWidget(Frame4);

    Frame2 = new QGroupBox(this);
    Frame2->setObjectName("Frame2");
    auto* g2 = new QGridLayout(Frame2);
    lblFacNombre = Valor(Frame2, "lblFacNombre");
    lblCUIT = Valor(Frame2, "lblCUIT");
    lblCondiPago = Valor(Frame2, "lblCondiPago");
    lblSitIVA = Valor(Frame2, "lblSitIVA");
    lblTasaIva = Valor(Frame2, "lblTasaIva");
    lblVendedor = Valor(Frame2, "lblVendedor");
    lblImputacion = Valor(Frame2, "lblImputacion");
    lblFecha = Valor(Frame2, "lblFecha");
    // The order of this list is the order on screen, read across in pairs. Each caption travels
    // with its own label, so an entry can be moved without touching the loop below.
    const QList<QPair<QString, QLabel*>> cabecera{
        {"Factura a:", lblFacNombre}, {"CUIT:", lblCUIT},
        {QString::fromUtf8("Condición de Pago:"), lblCondiPago}, {QString::fromUtf8("Situación de IVA:"), lblSitIVA},
        {"Tasa de Iva:", lblTasaIva}, {"Vendedor:", lblVendedor},
        {QString::fromUtf8("Imputación:"), lblImputacion}, {"Fecha Factura:", lblFecha}};
    // Two pairs share a row, each taking a caption column and a value column. Entry 5, the seller,
    // goes to row 5 / 2 = 2 and column (5 % 2) * 2 = 2, with its value in column 3.
    for (int i = 0; i < cabecera.size(); ++i) {
        const int fila = i / 2, col = (i % 2) * 2;
        g2->addWidget(new QLabel(cabecera[i].first, Frame2), fila, col);
        g2->addWidget(cabecera[i].second, fila, col + 1);
    }
    g2->setColumnStretch(1, 2);
    g2->setColumnStretch(3, 1);
    raiz->addWidget(Frame2);

    Frame3 = new QGroupBox(this);
    Frame3->setObjectName("Frame3");
    auto* g3 = new QVBoxLayout(Frame3);
    grd1 = new ui::Grilla(Frame3);
    grd1->setObjectName("grd1");
    grd1->setCaption("Detalle de Comprobante");
    // the lines are shown as their query gives them: each cell is written when the grid shows it
    auto importe = [](const char* nombre, const char* campo, int ancho) {
        // The name serves as both the column's key and its heading; campo ties the column to a
        // field of the lines query.
        ui::ColumnaGrilla c{nombre, nombre, ancho};
        c.campo = campo;
        c.formato = [](const bd::Valor& v) { return v.moneda().formatoMoneda(); };
        return c;
    };
    auto texto = [](const QString& nombre, const char* campo, int ancho) {
        ui::ColumnaGrilla c{nombre, nombre, ancho};
        c.campo = campo;
        return c;
    };
    // The field names must match the columns of ConsultaLineas, including its alias ConIva. The
    // order matters too: the single row Mostrar adds for a voucher without lines is given by
    // position.
    grd1->definirColumnas({texto("Cliente", "Item_Cliente", 700), texto(QString::fromUtf8("Descripción"), "Item_Desc", 2900),
                           texto("Cant", "Item_Cantidad", 500), importe("Precio S/IVA", "Item_Precio", 1300),
                           importe("Iva", "Item_Iva", 1100), importe("Precio c/IVA", "ConIva", 1300),
                           importe("Precio Total", "Item_Total", 1300)});
    g3->addWidget(grd1, 1);
    auto* pie = new QHBoxLayout;
    chkAutomatica = new QCheckBox(QString::fromUtf8("Automática"), Frame3);
    chkAutomatica->setObjectName("chkAutomatica");
    chkAutomatica->setEnabled(false);
    pie->addWidget(chkAutomatica);
    pie->addStretch(1);
    pie->addWidget(new QLabel("Total Cpte:", Frame3));
    lblTotFactura = Valor(Frame3, "lblTotFactura");
    lblTotFactura->setMinimumWidth(ui::Pixeles(1800, logicalDpiX()));
    lblTotFactura->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pie->addWidget(lblTotFactura);
    g3->addLayout(pie);
    raiz->addWidget(Frame3, 1);

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    cmdAnular = new QPushButton("&Anular", this);
    cmdAnular->setObjectName("cmdAnular");
    cmdVolver = new QPushButton("&Volver", this);
    cmdVolver->setObjectName("cmdVolver");
    botones->addWidget(cmdAnular);
    botones->addWidget(cmdVolver);
    raiz->addLayout(botones);

    // The handlers are plain methods called through lambdas that capture the window; with the
    // window as context object, Qt drops the connections when it is destroyed.
    QObject::connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscar_Click(); });
    // Enter in a search box searches: Buscar is the window's default button
    for (QLineEdit* c : {txtPV, txtNro})
        ui::AlPulsarEnter(c, [this] { if (Frame1->isEnabled()) cmdBuscar_Click(); });
    QObject::connect(cmdAnular, &QPushButton::clicked, this, [this] { cmdAnular_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
}

void frmConsulFac::Form_Load()
{
    marco()->resize(ui::Pixeles(10755, logicalDpiX()), ui::Pixeles(8505, logicalDpiY()));
    cboTipo->RemoveAll();
    // The codes are the numbers ClaseDeLetra returns, so a voucher's letter can select its row
    // here. The tab only keeps the literals readable and is replaced by the list's own separator.
    for (const char* fila : {"1\tTipo A", "2\tTipo B", "3\tTipo N", "4\tTipo C", "5\tTipo M"})
        cboTipo->AddItem(QString::fromLatin1(fila).replace('\t', SeparadorCampos));
    cboTipo->setValue("1");

    clsEmpresa empresas;
    if (bd::RS rs = empresas.getEmpresa("", "Emp_Id")) {
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            const QString id = rs->campo("Emp_Id").texto();
            // a tab in a name must not split the row
            cboEmpresa->AddItem(id + SeparadorCampos + rs->campo("Emp_Nombre").texto().replace('\t', ' '));
            // Each company is selected as it is added, so the last one read stays chosen. With no
            // companies the list stays empty and a search would pass 0.
            cboEmpresa->setValue(id);
        }
    }
    Limpiar();
}

void frmConsulFac::Limpiar()
{
    // The search goes down into the group boxes, where the value labels live. Captions carry no
    // such tag and keep their text; lblCpte has none either, which is why it is cleared separately
    // below.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->property("Tag").toString() == "CLI") l->clear();
    grd1->RemoveAll();
    grd1->setCaption("Detalle de Comprobante");
    lblCpte->clear();
    // the mark belongs to the voucher shown, like the labels
    chkAutomatica->setChecked(false);
    // nothing shown, nothing to void
    idMostrado_ = 0;
    // This and idMostrado_ are reset together: the name is what the void messages show, the id is
    // what gets voided, and they must speak of the same voucher.
    cpteMostrado_.clear();
    cmdAnular->setEnabled(false);
}

int frmConsulFac::ClaseDeLetra(const QString& letra)
{
    const QString l = letra.trimmed().toUpper();
    // A substring test follows, so the length has to be checked first: an empty text is contained
    // in every string and "AB" in "ABC", and both would pass as class 1.
    if (l.size() != 1) return 0;
    static const QString clases[] = {"ABC", "XYZ", "FGH", "KLM", "PQR"};
    // The position in the table gives the class: "h " is trimmed and raised to H, found at index
    // 2, and returns 3. Reordering the table would change the codes.
    for (int i = 0; i < 5; ++i)
        if (clases[i].contains(l)) return i + 1;
    return 0;
}

std::optional<int> frmConsulFac::LeerEntero(const QString& texto)
{
    const QString t = texto.trimmed();
    // Blank counts as 0, not as an error. The search refuses 0 afterwards, and LeerTag has to test
    // for a blank company itself.
    if (t.isEmpty()) return 0;
    // toInt would accept a sign, so "-5" and "+5" are refused here. The comparison also admits
    // only the ASCII digits.
    for (QChar c : t)
        if (c < '0' || c > '9') return std::nullopt;
    bool ok = false;
    const int n = t.toInt(&ok);
    // Only digits reach this point, so a failure means the number is too large: 2147483647 is
    // read, 2147483648 is not.
    if (!ok) return std::nullopt;
    return n;
}

bool frmConsulFac::LeerTag(const QString& tag, int* empresa, int* id)
{
    const QStringList partes = tag.trimmed().split('/');
    if (partes.size() != 2) return false;
    const auto e = LeerEntero(partes[0]);
    const auto i = LeerEntero(partes[1]);
    // "3/1520" gives company 3 and id 1520. "/1520" is refused because its blank company would
    // read as 0, and "3/0" because no voucher is shown under id 0. The outputs are written only
    // after this check, so a refused tag leaves them as they were.
    if (!e || !i || partes[0].trimmed().isEmpty() || *i <= 0) return false;
    *empresa = *e;
    *id = *i;
    return true;
}

void frmConsulFac::Form_Activate()
{
    // An earlier voucher handed over by Tag may have locked the search; without a Tag the window
    // must be left open for searching.
    Frame1->setEnabled(true);
    if (Tag.trimmed().isEmpty()) return;
    int empresa = 0, id = 0;
    bd::RS rs;
    if (LeerTag(Tag, &empresa, &id)) {
        cboEmpresa->setValue(QString::number(empresa));
        rs = leerFactura(id);
    }
    // A tag that cannot be read leaves rs null, so it ends here with the same message as a voucher
    // that was not found.
    if (!rs || rs->RecordCount() == 0) {
        Limpiar();
        ui::MsgBox("Error leyendo facturas");
        return;
    }
    chkNegro->setChecked(false);
    const QString letra = rs->campo("FVen_Tipo").texto();
    // A letter of no known class gives 0 and leaves the list as it was. Class 3, the letters F, G
    // and H, is the proforma one.
    if (const int clase = ClaseDeLetra(letra)) {
        cboTipo->setValue(QString::number(clase));
        if (clase == 3) chkNegro->setChecked(true);
    }
    txtNro->setText(QString::number(rs->campo("FVen_Nro").largo()));
    txtPV->setText(QString::number(rs->campo("FVen_PV").largo()));
    // The boxes now describe the voucher handed over, so they are locked against another search.
    // The Enter handlers of the two boxes test this same flag.
    Frame1->setEnabled(false);
    Mostrar(*rs);
}

void frmConsulFac::cmdBuscar_Click()
{
    // Clearing comes before the checks: whichever way the search fails, no earlier voucher stays
    // on screen with its void button enabled.
    Limpiar();
    const auto pv = LeerEntero(txtPV->text());
    if (!pv) {
        ui::MsgBox(QString::fromUtf8("El punto de venta debe ser un número entero"), ui::vbExclamation);
        txtPV->setFocus();
        return;
    }
    // Zero and blank both arrive here as 0. A blank box is given a visible 0 first, so the message
    // refers to something the user can see.
    if (*pv == 0) {
        if (txtPV->text().trimmed().isEmpty()) txtPV->setText("0");
        ui::MsgBox("No puede ser CERO", ui::vbExclamation);
        txtPV->setFocus();
        return;
    }
    const auto nro = LeerEntero(txtNro->text());
    if (!nro) {
        ui::MsgBox(QString::fromUtf8("El número debe ser un número entero"), ui::vbExclamation);
        txtNro->setFocus();
        return;
    }
    if (*nro == 0) {
        if (txtNro->text().trimmed().isEmpty()) txtNro->setText("0");
        ui::MsgBox("No puede ser CERO", ui::vbExclamation);
        txtNro->setFocus();
        return;
    }
    clsVentas ventas;
    // Created before the query and asked after it: when it answers that the failure was already
    // told, the window adds no second message.
    const marco::YaDicho dicho;
    bd::RS rs = ventas.BuscoFactura(cboTipo->Value().toInt(), *pv, *nro, cboEmpresa->Value().toInt());
    if (!rs) {
        // a search that failed is not a voucher that does not exist
        if (!ventas.conexion().error().hay()) ui::MsgBox("No existe ese Comprobante", ui::vbExclamation);
        else if (!dicho()) marco::decirFallaDeEscritura(ventas.conexion(), "No se pudo buscar el comprobante.");
        return;
    }
    rs->MoveFirst();
    Mostrar(*rs);
}

// Expects the recordset to stand on the voucher's row and reads only that row. The caller checks
// beforehand that there is one.
void frmConsulFac::Mostrar(const bd::Recordset& rs)
{
    const QString letra = rs.campo("FVen_Tipo").texto().trimmed().toUpper();
    const int cliente = rs.campo("FVen_Cliente").entero();
    // a voided voucher's customer 0 is found by no one: the code alone then
    QString nombre;
    // each store lives only for its read, so the window holds no connection of its own and
    // one pooled connection serves them all in turn
    clsClientes clientes;
    if (bd::RS c = clientes.getClientes("Cli_Cod = " + QString::number(cliente), ""); c && c->RecordCount() == 1)
        nombre = clientes.Nombre;
    lblCliente->setText(QString::number(cliente) + " - " + nombre);

    const QString tipo = consul_fac::Tipo(letra);
    lblCpte->setText(tipo);
    QPalette p = lblCpte->palette();
    // Red marks a credit note; anything else is blue, including a letter whose kind text is empty.
    p.setColor(QPalette::WindowText, tipo == "N/C" ? QColor(0xC0, 0, 0) : QColor(0, 0, 0xFF));
    lblCpte->setPalette(p);

    lblFacNombre->setText(rs.campo("FVen_RazSocial").texto());
    // as the voucher names its receiver: the CUIT with its dashes, a final consumer's zeros none
    lblCUIT->setText(DocumentoReceptorAFIP(rs.campo("FVen_CUIT").texto()).numeroImpreso());
    {
        clsCondiPago condiPago;
        condiPago.Id = rs.campo("FVen_CondiPago").entero();
        lblCondiPago->setText(condiPago.ResolverCP());
    }
    {
        clsVendedor vendedor;
        vendedor.Id = rs.campo("FVen_Vendedor").entero();
        lblVendedor->setText(vendedor.ResolverVendedor());
    }
    lblSitIVA->setText(clsIva().ResolverIva(rs.campo("FVen_SitIva").entero()));
    {
        clsImputacion imputacion;
        imputacion.Id = rs.campo("FVen_Imputacion").entero();
        lblImputacion->setText(imputacion.ResolverImputacion());
    }
    lblTasaIva->setText(Moneda::desdeDouble(rs.campo("FVen_TasaIva").doble()).formato(2, false) + " %");
    lblTotFactura->setText(rs.campo("FVen_Total").moneda().formatoMoneda());
    chkAutomatica->setChecked(rs.campo("FVen_Automatica").booleano());
    lblFecha->setText(rs.campo("FVen_Fecha").fechaHora().toString(FormatoFechaCorta()));

    grd1->RemoveAll();
    grd1->setCaption("Detalle de Comprobante");
    const int id = rs.campo("FVen_Id").entero();
    bd::RS items = leerLineas(id);
    if (items && items->RecordCount() > 0) {
        grd1->cargar(items);
    } else {
        // a voucher brought from the old system has no lines: its amounts stand in the columns
        // they would have filled
        grd1->agregarFila({"0", "Migracion", "", rs.campo("FVen_BaseImponible").moneda().formatoMoneda(),
                           rs.campo("FVen_Iva").moneda().formatoMoneda(), "",
                           rs.campo("FVen_Total").moneda().formatoMoneda()});
    }

    // Recorded only once the labels and the grid are filled, and taken from the same row, so the
    // button voids the voucher on screen even if the search boxes are edited afterwards.
    idMostrado_ = id;
    // Letter A, point of sale 3 and number 1520 give "FAC A 0003-00001520". The padding sets a
    // minimum width only: a longer number is kept whole.
    cpteMostrado_ = (tipo.isEmpty() ? QString() : tipo + " ") + letra + " "
                  + QString::number(rs.campo("FVen_PV").largo()).rightJustified(4, '0') + "-"
                  + QString::number(rs.campo("FVen_Nro").largo()).rightJustified(8, '0');
    cmdAnular->setEnabled(true);
}

void frmConsulFac::cmdAnular_Click()
{
    if (idMostrado_ <= 0) return;
    // an authorised voucher is undone only by a credit note
    bd::RS rs = leerFactura(idMostrado_);
    if (rs && rs->RecordCount() == 1 && !rs->campo("FVen_CAE").texto().trimmed().isEmpty()) {
        ui::MsgBox("El comprobante " + cpteMostrado_ + " tiene CAE: está autorizado y no se puede anular.\r\n"
                       "Para dejarlo sin efecto emita una Nota de Crédito.",
                   ui::vbExclamation);
        return;
    }
    // nor one whose request to the authority went out unanswered, until a consult settles it
    clsVentas ventas;
    if (const std::optional<int> pedido = autorizacion::comun::NumeroPedidoSinRespuesta(ventas.conexion(), idMostrado_);
        pedido && *pedido > 0) {
        ui::MsgBox(autorizacion::comun::NoSeAnulaSinRespuesta(*pedido), ui::vbExclamation);
        return;
    }
    // No is the default button, so an Enter pressed by habit voids nothing.
    if (ui::MsgBox(QString::fromUtf8("¿Anula el comprobante ") + cpteMostrado_ + "?",
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
        return;
    const marco::YaDicho dicho;
    if (ventas.AnuloFactura(idMostrado_)) ui::MsgBox("Factura Anulada", ui::vbInformation);
    else if (dicho()) return;
    // a lost connection is told as what is known of the void: not done, or not known
    else if (ventas.conexion().faltoLaBase())
        marco::decirFallaDeEscritura(ventas.conexion(), "No se anuló el comprobante.",
                                     "Busque el comprobante " + cpteMostrado_ + ": si muestra total $ 0,00, quedó anulado.");
    else ui::MsgBox("Hubo un error al anular la factura", ui::vbExclamation);
}

void frmConsulFac::cmdVolver_Click() { Unload(); }

// The store is a temporary that is gone once this returns, while callers go on using the
// recordset. They test for null before reading it.
bd::RS frmConsulFac::leerFactura(int id)
{
    // the key's condition is bound by the store
    return clsVentas().getFactura("FVen_Id = " + QString::number(id), "");
}

// In SQL a sum with a NULL is NULL, so without COALESCE a line priced 100 with no VAT stored would
// show no price at all instead of 100. The single parameter is the voucher's FVen_Id.
const char* frmConsulFac::ConsultaLineas()
{
    // the price with VAT is the sum of the line's two amounts, a missing one counted as 0
    return "SELECT Item_Cliente, Item_Desc, Item_Cantidad, Item_Precio, Item_Iva, "
           "COALESCE(Item_Precio, 0) + COALESCE(Item_Iva, 0) AS ConIva, Item_Total "
           "FROM Items WHERE Item_Factura = ? ORDER BY Item_Id";
}

bd::RS frmConsulFac::leerLineas(int id)
{
    clsItems items;
    bd::RS rs = items.conexion().consultar(ConsultaLineas(), {bd::pEntero("Item_Factura", id)});
    // An empty result becomes null, so a recordset returned from here holds at least one line.
    return rs && rs->RecordCount() > 0 ? rs : nullptr;
}
