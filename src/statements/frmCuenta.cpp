#include "statements/frmCuenta.h"
#include "platform/textofecha.h"
#include "statements/DuplicadoCuenta.h"
#include "statements/ReciboPDF.h"
#include "billing/clsPrefacturas.h"
#include "catalogs/clsCondiPago.h"
#include "catalogs/clsIva.h"
#include "catalogs/clsTarjeta.h"
#include "customers/clsClientes.h"
#include "platform/db/sqltexto.h"
#include "platform/fechas.h"
#include "platform/informes/ControlInforme.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/filarecordada.h"
#include "platform/ui/grilla.h"
#include "reports/ExportoFacturaPDF.h"
#include "platform/rutas.h"
#include "sales/clsVentas.h"
#include "shell/ClaseDatos.h"
#include "shell/Todo.h"
#include "shell/clsEmpresa.h"
#include "shell/globales.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <limits>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

QEL_VENTANA(frmCuenta);


namespace frm_cuenta {

// Grid texts of a voucher letter: its kind and its fiscal class.
QString kindOf(const QString& letra)
{
    static const QString fc = "AXKPF", nd = "BYLQG", nc = "CZMRH";
    if (letra.size() != 1) return {};
    if (fc.contains(letra)) return "FC";
    if (nd.contains(letra)) return "ND";
    if (nc.contains(letra)) return "NC";
    return {};
}

QString claseDe(const QString& letra)
{
    if (letra.size() != 1) return {};
    switch (letra.at(0).toUpper().unicode()) {
    case 'A': case 'B': case 'C': return "A";
    case 'X': case 'Y': case 'Z': return "B";
    case 'K': case 'L': case 'M': return "C";
    case 'P': case 'Q': case 'R': return "M";
    case 'F': case 'G': case 'H': return "N";
    }
    return {};
}

QString formaRecibo(int f)
{
    switch (f) {
    case 0: case 9: return "Efectivo";
    case 1: return "Cheque";
    case 2: return "CBU";
    case 3: return "Tarjeta";
    case 4: return "Deposito";
    case 5: return "PES (Banelco)";
    case 6: return "RapiPago GIRE";
    case 10: return "Mercadopago";
    case 11: return "QR";
    }
    return {};
}

QString fecha(const QDate& d) { return TextoFecha(d); }

// A voucher's letter, as its kind and class read it.
QString letraDe(const bd::Recordset& rs, int fila, int campo) { return rs.en(fila, campo).texto().trimmed().toUpper(); }

// A grid amount as the grid holds it ("1.234,50").
Moneda importe(const QString& t) { return Moneda::desdeTexto(t.trimmed().isEmpty() ? "0" : t.trimmed()); }

} // namespace frm_cuenta

frmCuenta::frmCuenta()
{
    setObjectName("frmCuenta");
    setCaption("Estado de Cuenta");
    resize(ui::Pixeles(15240, logicalDpiX()), ui::Pixeles(10350, logicalDpiY()));

    auto etiqueta = [this](const char* nombre, bool hundida = true) {
        auto* l = new QLabel(this);
        l->setObjectName(nombre);
        if (hundida) {
            l->setFrameShape(QFrame::Panel);
            l->setFrameShadow(QFrame::Sunken);
        }
        return l;
    };
    auto fecha = [this](const char* nombre) {
        auto* d = ui::CajaFecha(this, nombre);
        d->setDateRange(QDate(1900, 1, 1), QDate(2099, 12, 31));
        return d;
    };

    txtCodigo = new QLineEdit(this);
    txtCodigo->setObjectName("txtCodigo");
    txtCodigo->setMaxLength(4);
    txtCodigo->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,4}"), txtCodigo));
    ui::SeleccionarAlEntrar(txtCodigo);
    lblNombre = etiqueta("lblNombre");
    QFont negrita = lblNombre->font();
    negrita.setBold(true);
    lblNombre->setFont(negrita);
    lblFacturas = etiqueta("lblFacturas", false);
    fecDesde = fecha("fecDesde");
    fecHasta = fecha("fecHasta");
    cboEmpresa = new ui::ComboLista(this);
    cboEmpresa->setObjectName("cboEmpresa");
    cboEmpresa->definirColumnas({"Cod", "Nombre"}, 1, 0);
    chkEmpre = new QCheckBox("Todas", this);
    chkEmpre->setObjectName("chkEmpre");
    fraComposicion = new QGroupBox("Composición", this);
    fraComposicion->setObjectName("fraComposicion");
    auto* grupo = new QButtonGroup(this);
    auto* vComp = new QHBoxLayout(fraComposicion);
    const QStringList cuentas{"Consolidado", "Cuenta 1", "Cuenta 2"};
    for (int i = 0; i < 3; ++i) {
        optCuenta[i] = new QRadioButton(cuentas[i], fraComposicion);
        optCuenta[i]->setObjectName(QString("optCuenta_%1").arg(i));
        grupo->addButton(optCuenta[i], i);
        vComp->addWidget(optCuenta[i]);
    }
    chkIndividual = new QCheckBox("Individual", this);
    chkIndividual->setObjectName("chkIndividual");
    cmdProcesar = ui::Boton(this, "cmdProcesar", "Procesar");
    cmdProcesar->setDefault(true);
    cmdProcesar->setAutoDefault(true);

    lblSitIVA = etiqueta("lblSitIVA");
    lblCUIT = etiqueta("lblCUIT");
    lblFPago = etiqueta("lblFPago");
    lblTarjeta = etiqueta("lblTarjeta");
    lblNumTarj = etiqueta("lblNumTarj");
    lblMP1 = etiqueta("lblMP1", false);
    lblMP2 = etiqueta("lblMP2", false);
    lblMP3 = etiqueta("lblMP3", false);

    grdCC = new ui::Grilla(this);
    grdCC->setObjectName("grdCC");
    grdCC->setCaption("Cuenta Corriente");
    // The statement comes as its record set; the cells that depend on the kind of row, and the
    // running balance, are written from the row when shown.
    ui::ColumnaGrilla dia{"Fecha", "", 1984}, cpte{"Cpte.", "", 1323}, empresa{"Empresa", "", 2937}, tipo{"Tipo", "", 767},
        pv{"PV", "", 714}, nro{"Nro.", "", 1164}, debe{"Debe", "", 2223}, haber{"Haber", "", 2223}, saldo{"Saldo", "", 2302},
        id{"Id", "", 847}, fPago{"FPago", "", 1984}, forma{"Forma", "", 2117}, codEmp{"CodEmp", "", 1429},
        valores{"Valores", "", 1455}, autom{"Auto", "", 926, false, false, true};
    dia.campo = "FVen_Fecha";
    dia.formato = [](const bd::Valor& v) { return frm_cuenta::fecha(v.fecha()); };
    cpte.deFila = [this](const bd::Recordset& rs, int f) { return celdaCpte(rs, f); };
    empresa.campo = "Emp_Nombre";
    tipo.deFila = [this](const bd::Recordset& rs, int f) { return celdaTipo(rs, f); };
    pv.deFila = [this](const bd::Recordset& rs, int f) { return celdaPV(rs, f); };
    nro.deFila = [this](const bd::Recordset& rs, int f) { return celdaNro(rs, f); };
    debe.deFila = [this](const bd::Recordset& rs, int f) { return celdaDebe(rs, f); };
    haber.deFila = [this](const bd::Recordset& rs, int f) { return celdaHaber(rs, f); };
    saldo.deFila = [this](const bd::Recordset&, int f) { return celdaSaldo(f); };
    id.campo = "FVen_Id";
    fPago.deFila = [this](const bd::Recordset& rs, int f) { return celdaFPago(rs, f); };
    forma.deFila = [this](const bd::Recordset& rs, int f) { return celdaForma(rs, f); };
    codEmp.campo = "FVen_Empresa";
    valores.deFila = [this](const bd::Recordset& rs, int f) { return celdaValores(rs, f); };
    autom.deFila = [this](const bd::Recordset& rs, int f) { return celdaAuto(rs, f); };
    grdCC->definirColumnas({dia, cpte, empresa, tipo, pv, nro, debe, haber, saldo, id, fPago, forma, codEmp, valores, autom});
    // the statement is read, not typed into: Tab goes on to the buttons under it
    grdCC->tabla()->setTabKeyNavigation(false);
    for (const char* c : {"Debe", "Haber", "Saldo"}) grdCC->columnaMoneda(c);
    for (const char* c : {"Nro.", "Valores"}) grdCC->alinearColumna(c, Qt::AlignRight);
    for (const char* c : {"Fecha", "Tipo", "PV", "FPago"}) grdCC->alinearColumna(c, Qt::AlignHCenter);

    lblSaldoAnte = etiqueta("lblSaldoAnte", false);
    lblSaldoIni = etiqueta("lblSaldoIni");
    lblSaldoFinal = etiqueta("lblSaldoFinal", false);
    lblSaldoFin = etiqueta("lblSaldoFin");
    for (QLabel* l : {lblSaldoIni, lblSaldoFin}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setFont(negrita);
        l->setMinimumWidth(140);
    }

    cmdCobranza = ui::Boton(this, "cmdCobranza", "&Ingresar Cobranza");
    cmdCobValor = ui::Boton(this, "cmdCobValor", "Cobranza Valor");
    cmdImprimir = ui::Boton(this, "cmdImprimir", "Imprimir");
    cmdMailCC = ui::Boton(this, "cmdMailCC", "Enviar C.C. por Mail");
    cmdImpreDupli = ui::Boton(this, "cmdImpreDupli", "Imp. Duplicado Factura");
    Command1 = ui::Boton(this, "Command1", "Imp. RECIBO");
    cmdCuponXfac = ui::Boton(this, "cmdCuponXfac", "Imprime Cupon por Factura");
    cmdCuponRapiPago = ui::Boton(this, "cmdCuponRapiPago", "Cupón Rapipago");
    cmdVolver = ui::Boton(this, "cmdVolver", "&Volver");
    crReportes = std::make_unique<informes::ControlInforme>();

    // the customer and the filters
    auto* g = new QGridLayout;
    g->addWidget(new QLabel("Cliente:", this), 0, 0);
    g->addWidget(txtCodigo, 0, 1);
    g->addWidget(lblNombre, 0, 2, 1, 3);
    g->addWidget(lblFacturas, 1, 2, 1, 3);
    g->addWidget(new QLabel("Fecha Desde:", this), 2, 0);
    g->addWidget(fecDesde, 2, 1);
    g->addWidget(new QLabel("Fecha Hasta:", this), 2, 2);
    g->addWidget(fecHasta, 2, 3);
    g->addWidget(new QLabel("Empresa:", this), 3, 0);
    g->addWidget(cboEmpresa, 3, 1, 1, 2);
    g->addWidget(chkEmpre, 3, 3);
    g->setColumnStretch(4, 1);
    txtCodigo->setMaximumWidth(80);

    auto* derecha = new QVBoxLayout;
    derecha->addWidget(fraComposicion);
    auto* filaProc = new QHBoxLayout;
    filaProc->addWidget(chkIndividual);
    filaProc->addStretch();
    filaProc->addWidget(cmdProcesar);
    derecha->addLayout(filaProc);

    auto* arriba = new QHBoxLayout;
    arriba->addLayout(g, 3);
    arriba->addLayout(derecha, 2);

    auto marco = [this](const char* nombre, const QString& titulo, const QList<QPair<QString, QLabel*>>& filas) {
        auto* f = new QGroupBox(titulo, this);
        f->setObjectName(nombre);
        auto* l = new QGridLayout(f);
        int i = 0;
        for (const auto& [texto, lbl] : filas) {
            if (!texto.isEmpty()) l->addWidget(new QLabel(texto, f), i, 0);
            l->addWidget(lbl, i, texto.isEmpty() ? 0 : 1, 1, texto.isEmpty() ? 2 : 1);
            ++i;
        }
        l->setColumnStretch(1, 1);
        return f;
    };
    auto* datos = new QHBoxLayout;
    datos->addWidget(marco("fraFacturacion", "Facturacion", {{"Sit. IVA:", lblSitIVA}, {"CUIT:", lblCUIT}}), 2);
    datos->addWidget(marco("fraFormaPago", "Forma de Pago",
                           {{"Condición:", lblFPago}, {"Tarjeta:", lblTarjeta}, {"Número:", lblNumTarj}}), 2);
    datos->addWidget(marco("fraMediosPago", "Medios de Pago", {{"", lblMP1}, {"", lblMP2}, {"", lblMP3}}), 1);

    auto* saldos = new QHBoxLayout;
    saldos->addWidget(lblSaldoAnte);
    saldos->addWidget(lblSaldoIni);
    saldos->addStretch();
    saldos->addWidget(lblSaldoFinal);
    saldos->addWidget(lblSaldoFin);

    auto* botones = new QGridLayout;
    const QList<QPushButton*> fila1{cmdCobranza, cmdCobValor, cmdImprimir, cmdMailCC, cmdImpreDupli};
    const QList<QPushButton*> fila2{Command1, cmdCuponXfac, cmdCuponRapiPago};
    for (int i = 0; i < fila1.size(); ++i) botones->addWidget(fila1[i], 0, i);
    for (int i = 0; i < fila2.size(); ++i) botones->addWidget(fila2[i], 1, i);
    botones->addWidget(cmdVolver, 1, 4);

    auto* v = new QVBoxLayout(this);
    v->addLayout(arriba);
    v->addLayout(datos);
    v->addWidget(grdCC, 1);
    v->addLayout(saldos);
    v->addLayout(botones);

    QObject::connect(cmdProcesar, &QPushButton::clicked, this, [this] { cmdProcesar_Click(); });
    ui::AlPulsarEnter(txtCodigo, [this] { cmdProcesar_Click(); });
    QObject::connect(txtCodigo, &QLineEdit::textChanged, this, [this] { txtCodigo_Change(); });
    QObject::connect(fecDesde, &QDateEdit::dateChanged, this, [this] { fechas_Change(); });
    QObject::connect(fecHasta, &QDateEdit::dateChanged, this, [this] { fechas_Change(); });
    QObject::connect(chkEmpre, &QCheckBox::clicked, this, [this] { chkEmpre_Click(); });
    QObject::connect(cboEmpresa, &QComboBox::activated, this, [this] { cboEmpresa_Click(); });
    QObject::connect(grupo, &QButtonGroup::idClicked, this, [this](int i) { optCuenta_Click(i); });
    grdCC->alDobleClick([this] { grdCC_DblClick(); });
    QObject::connect(cmdCobranza, &QPushButton::clicked, this, [this] { cmdCobranza_Click(); });
    QObject::connect(cmdCobValor, &QPushButton::clicked, this, [this] { cmdCobValor_Click(); });
    QObject::connect(cmdImprimir, &QPushButton::clicked, this, [this] { cmdImprimir_Click(); });
    QObject::connect(cmdMailCC, &QPushButton::clicked, this, [this] { cmdMailCC_Click(); });
    QObject::connect(cmdImpreDupli, &QPushButton::clicked, this, [this] { cmdImpreDupli_Click(); });
    QObject::connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
}

frmCuenta::~frmCuenta() = default;

clsClientes& frmCuenta::clientes() { if (!clientes_) clientes_ = std::make_unique<clsClientes>(); return *clientes_; }
clsVentas& frmCuenta::ventas() { if (!ventas_) ventas_ = std::make_unique<clsVentas>(); return *ventas_; }
clsPrefacturas& frmCuenta::prefacturas() { if (!prefacturas_) prefacturas_ = std::make_unique<clsPrefacturas>(); return *prefacturas_; }
clsIva& frmCuenta::ivas() { if (!ivas_) ivas_ = std::make_unique<clsIva>(); return *ivas_; }
clsCondiPago& frmCuenta::condiciones() { if (!condiciones_) condiciones_ = std::make_unique<clsCondiPago>(); return *condiciones_; }
clsTarjeta& frmCuenta::tarjetas() { if (!tarjetas_) tarjetas_ = std::make_unique<clsTarjeta>(); return *tarjetas_; }
clsEmpresa& frmCuenta::empresas() { if (!empresas_) empresas_ = std::make_unique<clsEmpresa>(); return *empresas_; }

QStringList frmCuenta::MediosDePago(bool negro, int empresa)
{
    if (negro) return {"* Banco Rio", "", ""};
    switch (empresa) {
    case 1: return {"* Banco Frances", "* Visa/Master", "* MercadoPago"};
    case 2: case 3: case 7: case 8: return {"* Banco Patagonia", "* Visa/Master", ""};
    case 9: return {"* Banco Frances", "", ""};
    case 10: return {"* Banco Galicia", "* Visa/Master", "* MercadoPago"};
    default: return {"", "", ""};
    }
}

bool frmCuenta::PuntoElectronico(int empresa, int pv)
{
    switch (empresa) {
    case 1: return pv == 3;
    case 2: case 3: case 7: case 8: return pv >= 3;
    case 6: return pv == 1 || pv == 3;
    case 9: return pv >= 1;
    case 10: return pv == 2;
    default: return false;
    }
}

QString frmCuenta::ArchivoFactura(const QString& cpte, const QString& tipo, int pv, qint64 nro, qint64 cliente,
                                  const QDate& fecha)
{
    return exporto_pdf::UbicarPdf(exporto_pdf::NombreArchivo(cpte, tipo, pv, nro, cliente, fecha), fecha);
}

std::optional<int> frmCuenta::codigoCliente(const QString& texto)
{
    const std::optional<int> n = EnteroDeTexto(texto);
    if (!n || *n < 1) return std::nullopt;
    return n;
}

void frmCuenta::rotularSaldos()
{
    lblSaldoAnte->setText("Saldo anterior al " + frm_cuenta::fecha(fecDesde->date()) + ":");
    lblSaldoFinal->setText("Saldo al " + frm_cuenta::fecha(fecHasta->date()) + ":");
}

void frmCuenta::Form_Load()
{
    const QDate hoy = reloj::hoy();
    fecDesde->setDate(QDate(hoy.year(), 1, 1));
    fecHasta->setDate(QDate(hoy.year(), hoy.month(), hoy.daysInMonth()));
    cmdMailCC->setEnabled(false);
    cmdImprimir->setEnabled(false);
    cmdCobranza->setEnabled(true);
    cmdCobValor->setEnabled(true);
    grdCC->ocultarColumna("Id");
    for (QLabel* l : {lblNombre, lblFacturas, lblSitIVA, lblCUIT, lblFPago, lblTarjeta, lblNumTarj}) l->clear();
    rotularSaldos();
    lblSaldoIni->setText(Moneda().formatoMoneda());
    lblSaldoFin->setText(Moneda().formatoMoneda());
    chkEmpre->setChecked(true);
    cboEmpresa->setEnabled(false);
    LlenarComboEmpresa();
    EmpresaFiltro = 0;
    for (QLabel* l : {lblMP1, lblMP2, lblMP3}) l->clear();
    ui::OrdenarTabulacion(this);
}

void frmCuenta::LlenarComboEmpresa()
{
    cboEmpresa->RemoveAll();
    bd::RS rs = empresas().getEmpresa("", "Emp_Id");
    if (!rs) return;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const QString id = rs->campo("Emp_Id").texto();
        cboEmpresa->AddItem(id + SeparadorCampos + rs->campo("Emp_Nombre").texto());
        cboEmpresa->setValue(id);
    }
}

void frmCuenta::Form_Activate()
{
    txtCodigo->setReadOnly(false);
    lblFacturas->clear();
    chkIndividual->setChecked(false);
    cmdCuponXfac->setEnabled(false);
    cmdCuponRapiPago->setEnabled(false);
    optCuenta[0]->setChecked(true);
    CuentaFiltro = 3;
    if (Tag.trimmed().isEmpty()) return;
    const std::optional<int> codigo = codigoCliente(Tag);
    if (!codigo) {
        ui::MsgBox("El código de cliente \"" + Tag.trimmed() + "\" no es válido.", ui::vbExclamation);
        return;
    }
    // another customer's statement starts at its last row; the same one, read again as the
    // window comes back (from another window, from a voucher's mail), keeps the row the user
    // chose, and none once that row is gone: the buttons then send no voucher he did not pick
    if (*codigo != CodCliente) grdCC->olvidarElegida();
    ui::FilaRecordada elegida(grdCC, QStringList{"Cpte.", "Id"});
    CodCliente = *codigo;
    txtCodigo->setText(QString::number(CodCliente));
    txtCodigo->setReadOnly(true);
    CargarCliente();
    // a window closed while its statement fills is gone by now
    QPointer<frmCuenta> yo(this);
    cmdProcesar_Click();
    if (yo && !cerrada_) grdCC->MoveLast();
}

void frmCuenta::CargarCliente()
{
    for (QLabel* l : {lblNombre, lblFacturas, lblCUIT, lblSitIVA, lblFPago, lblTarjeta, lblNumTarj}) l->clear();
    yaCargado_ = false;
    clienteSinBase_ = false;
    const int faltas = marco::faltasDeLaBase();
    clsClientes& c = clientes();
    c.Cod = 0;
    bd::RS rs = c.getClientes("Cli_Cod = " + QString::number(CodCliente), "");
    if (!rs || c.Cod != CodCliente) {
        // a database that could not be reached was told already: it is not a missing customer
        clienteSinBase_ = marco::faltasDeLaBase() != faltas;
        if (!clienteSinBase_) ui::MsgBox("Error leyendo Cliente", ui::vbExclamation | ui::vbOKOnly);
        return;
    }
    yaCargado_ = true;
    lblNombre->setText(c.FacNombre);
    lblSitIVA->setText(ivas().ResolverIva(c.TipoIva));
    lblCUIT->setText(c.CUIT);
    condiciones().Id = c.CondiPago;
    lblFPago->setText(condiciones().ResolverCP());
    if (c.CondiPago == 2) {
        tarjetas().Id = c.Tarjeta;
        lblTarjeta->setText(tarjetas().ResolverTarjetas());
        // "@@@@-@@@@-@@@@-@@@@": the characters fill the placeholders from the right
        const QString n = c.NroTarjeta;
        QString mascara = "@@@@-@@@@-@@@@-@@@@", r;
        int i = n.size() - 1;
        for (int k = mascara.size() - 1; k >= 0; --k) {
            if (mascara[k] == u'@') r.prepend(i >= 0 ? n[i--] : QChar(u' '));
            else r.prepend(mascara[k]);
        }
        if (i >= 0) r.prepend(n.left(i + 1));
        lblNumTarj->setText(r);
    }
    bd::RS pre = prefacturas().getPrefactura("Pre_Cliente = " + QString::number(CodCliente), "");
    if (pre) {
        pre->MoveFirst();
        const int familia = pre->campo("Pre_Familia").entero();
        if (familia != CodCliente) lblFacturas->setText("Se factura a: " + QString("%1").arg(familia, 4, 10, QChar(u'0')));
    }
}

// A run that stops before its queries shows no statement: the last customer's rows, balances
// and header would read as those of the code now typed.
void frmCuenta::sinCuenta()
{
    for (QLabel* l : {lblNombre, lblFacturas, lblCUIT, lblSitIVA, lblFPago, lblTarjeta, lblNumTarj, lblSaldoIni, lblSaldoFin,
                      lblMP1, lblMP2, lblMP3})
        l->clear();
    yaCargado_ = false;
    procesada_ = {};
    cmdMailCC->setEnabled(false);
    cmdImprimir->setEnabled(false);
    grdCC->RemoveAll();
    clases_.clear();
    saldos_.clear();
}

// The statement on display is that of the dates of its run: under other dates it is not
// printed or mailed until it is processed again (back to the run's dates, it stands again).
void frmCuenta::fechas_Change()
{
    if (procesando_ || !procesada_.vigente) return;
    const bool vigente = fecDesde->date() == procesada_.desde && fecHasta->date() == procesada_.hasta
                         && grdCC->Rows() > 0;
    cmdMailCC->setEnabled(vigente);
    cmdImprimir->setEnabled(vigente);
}

// The rows, balances and buttons belong to the customer of the last run: once the code box
// names another, printing, mailing or a voucher's PDF would send them under the new code.
void frmCuenta::txtCodigo_Change()
{
    if (CodCliente > 0 && codigoCliente(txtCodigo->text()) != CodCliente) sinCuenta();
}

void frmCuenta::cmdProcesar_Click()
{
    if (procesando_) return;
    if (Tag.trimmed().isEmpty()) {
        if (txtCodigo->text().trimmed().isEmpty()) {
            sinCuenta();
            ui::MsgBox("Debe ingresar un CODIGO", ui::vbExclamation | ui::vbOKOnly);
            txtCodigo->setFocus();
            return;
        }
        const std::optional<int> codigo = codigoCliente(txtCodigo->text());
        if (!codigo) {
            sinCuenta();
            ui::MsgBox("El código de cliente \"" + txtCodigo->text().trimmed() + "\" no es válido.", ui::vbExclamation);
            txtCodigo->setFocus();
            return;
        }
        CodCliente = *codigo;
        CargarCliente();
    } else if (clienteSinBase_) {
        // the customer of the hand-over could not be read at activation: read it now
        CargarCliente();
    }
    // without its customer a statement would show rows under no name
    if (clienteSinBase_) {
        sinCuenta();
        return;
    }
    procesando_ = true;
    cmdProcesar->setEnabled(false);
    // the last statement goes at once: nothing of it is printed or mailed from here on
    procesada_ = {};
    cmdMailCC->setEnabled(false);
    cmdImprimir->setEnabled(false);
    grdCC->RemoveAll();
    grdCC->setCaption("Cuenta Corriente");
    // a close asked before the queries run ends the run here, touching nothing of the window
    QPointer<frmCuenta> yo(this);
    ui::DoEvents();
    if (!yo) return;
    if (cerrada_) {
        procesando_ = false;
        return;
    }
    // a code typed while the run yielded is not the customer it was about to show
    if (Tag.trimmed().isEmpty() && codigoCliente(txtCodigo->text()) != CodCliente) {
        sinCuenta();
        cmdProcesar->setEnabled(true);
        procesando_ = false;
        return;
    }
    EmpresaFiltro = chkEmpre->isChecked() ? 0 : cboEmpresa->Value().toInt();
    rotularSaldos();
    const int faltas = marco::faltasDeLaBase();
    const bool individual = chkIndividual->isChecked();
    const QDate desde = fecDesde->date(), hasta = fecHasta->date();
    const Moneda inicial = ventas().SaldoFecha(CodCliente, desde.addDays(-1), CuentaFiltro, EmpresaFiltro, individual, true)
                               .value_or(Moneda());
    lblSaldoIni->setText(inicial.formatoMoneda());
    const Moneda final_ = ventas().SaldoFecha(CodCliente, hasta, CuentaFiltro, EmpresaFiltro, individual, true)
                              .value_or(Moneda());
    lblSaldoFin->setText(final_.formatoMoneda());
    SaldoAcumulado = inicial;
    LlenarGrillaCuenta();
    // the text states the balances of the account the grid shows, as the window does: its
    // rows run from that opening to that close
    procesada_ = {true, desde, hasta, inicial, final_};
    // a query that could not reach the database leaves no balance of 0 nor a part of the rows
    if (marco::faltasDeLaBase() != faltas) sinCuenta();
    grdCC->MoveLast();
    cmdProcesar->setEnabled(true);
    procesando_ = false;
    const QStringList mp = yaCargado_ ? MediosDePago(clientes().Negro, clientes().Empresa) : QStringList{"", "", ""};
    lblMP1->setText(mp.value(0));
    lblMP2->setText(mp.value(1));
    lblMP3->setText(mp.value(2));
}

void frmCuenta::Form_Unload() { cerrada_ = true; }

void frmCuenta::LlenarGrillaCuenta()
{
    clases_.clear();
    saldos_.clear();
    campos_ = {};
    bd::RS rs = ventas().LeoCuenta(CodCliente, fecDesde->date(), fecHasta->date(), CuentaFiltro, EmpresaFiltro,
                                   chkIndividual->isChecked());
    if (!rs) return;
    const bd::Recordset& r = *rs;
    campos_.tipo = r.indiceCampo("FVen_Tipo");
    campos_.total = r.indiceCampo("FVen_Total");
    campos_.pv = r.indiceCampo("FVen_PV");
    campos_.nro = r.indiceCampo("FVen_Nro");
    campos_.nre = r.indiceCampo("NRE");
    campos_.fecha2 = r.indiceCampo("Fecha2");
    campos_.fpago = r.indiceCampo("FPago");
    campos_.valores = r.indiceCampo("Valores");
    // each row's kind and the balance after it, in the statement's order: vouchers add, receipts
    // (booked or pending) take off
    const int cTabla = r.indiceCampo("Tabla");
    const int filas = r.RecordCount();
    clases_.reserve(size_t(filas));
    saldos_.reserve(size_t(filas));
    for (int f = 0; f < filas; ++f) {
        const QString tabla = r.en(f, cTabla).texto();
        const Clase clase = tabla.compare(u"F", Qt::CaseInsensitive) == 0   ? Clase::Comprobante
                            : tabla.compare(u"Q", Qt::CaseInsensitive) == 0 ? Clase::Pendiente
                                                                            : Clase::Recibo;
        const Moneda total = r.en(f, campos_.total).moneda().redondeoCentavos();
        if (clase == Clase::Comprobante) SaldoAcumulado += total;
        else SaldoAcumulado -= total;
        clases_.push_back(clase);
        saldos_.push_back(SaldoAcumulado);
    }
    grdCC->cargar(rs);
    if (grdCC->Rows() > 0) {
        cmdMailCC->setEnabled(true);
        cmdImprimir->setEnabled(true);
    }
}

QString frmCuenta::celdaCpte(const bd::Recordset& rs, int fila) const
{
    switch (claseFila(fila)) {
    case Clase::Comprobante: return frm_cuenta::kindOf(frm_cuenta::letraDe(rs, fila, campos_.tipo));
    case Clase::Pendiente: return "R.Pend";
    case Clase::Recibo: break;
    }
    return "Recibo";
}

QString frmCuenta::celdaTipo(const bd::Recordset& rs, int fila) const
{
    return claseFila(fila) == Clase::Comprobante ? frm_cuenta::claseDe(frm_cuenta::letraDe(rs, fila, campos_.tipo)) : QString();
}

QString frmCuenta::celdaPV(const bd::Recordset& rs, int fila) const
{
    return claseFila(fila) == Clase::Comprobante ? rs.en(fila, campos_.pv).texto() : QString();
}

qint64 frmCuenta::nreDe(const bd::Recordset& rs, int fila) const
{
    return claseFila(fila) == Clase::Recibo ? rs.en(fila, campos_.nre).largo() : 0;
}

QString frmCuenta::celdaNro(const bd::Recordset& rs, int fila) const
{
    if (claseFila(fila) == Clase::Comprobante) return rs.en(fila, campos_.nro).texto();
    // a receipt shows its printed number, else the one it was given, else nothing
    const qint64 nre = nreDe(rs, fila), recibo = rs.en(fila, campos_.nro).largo();
    return nre > 0 ? QString::number(nre) : recibo != 0 ? QString::number(recibo) : QString();
}

QString frmCuenta::celdaDebe(const bd::Recordset& rs, int fila) const
{
    if (claseFila(fila) != Clase::Comprobante || frm_cuenta::kindOf(frm_cuenta::letraDe(rs, fila, campos_.tipo)) == "NC")
        return Moneda().formato();
    return rs.en(fila, campos_.total).moneda().redondeoCentavos().formato();
}

QString frmCuenta::celdaHaber(const bd::Recordset& rs, int fila) const
{
    const Moneda total = rs.en(fila, campos_.total).moneda().redondeoCentavos();
    if (claseFila(fila) != Clase::Comprobante) return total.formato();
    if (frm_cuenta::kindOf(frm_cuenta::letraDe(rs, fila, campos_.tipo)) != "NC") return Moneda().formato();
    // a credit note is stored negative and shown as what it takes off
    return (total < Moneda() ? -total : total).formato();
}

QString frmCuenta::celdaSaldo(int fila) const
{
    return size_t(fila) < saldos_.size() ? saldos_[size_t(fila)].formato() : QString();
}

QString frmCuenta::celdaFPago(const bd::Recordset& rs, int fila) const
{
    const Clase clase = claseFila(fila);
    if (clase == Clase::Comprobante) return {};
    const QDate pago = rs.en(fila, campos_.fecha2).fecha();
    if (clase == Clase::Pendiente) return textocuenta::FechaPagoPendiente(pago);
    return frm_cuenta::fecha(pago);
}

QString frmCuenta::celdaForma(const bd::Recordset& rs, int fila) const
{
    switch (claseFila(fila)) {
    case Clase::Comprobante: return {};
    case Clase::Pendiente: return textocuenta::FormaPendiente(rs.en(fila, campos_.fpago).entero());
    case Clase::Recibo: break;
    }
    return frm_cuenta::formaRecibo(rs.en(fila, campos_.fpago).entero());
}

QString frmCuenta::celdaValores(const bd::Recordset& rs, int fila) const
{
    return claseFila(fila) == Clase::Comprobante ? QString("0") : rs.en(fila, campos_.valores).texto();
}

QString frmCuenta::celdaAuto(const bd::Recordset& rs, int fila) const
{
    return nreDe(rs, fila) > 0 ? "1" : "0";
}

void frmCuenta::grdCC_DblClick()
{
    if (grdCC->Rows() == 0 || grdCC->Row() < 0) return;
    const QString id = grdCC->texto("Id");
    const QString cpte = grdCC->texto("Cpte.");
    // grid cells become whole numbers before they name a row or a file
    const qint64 valores = grdCC->texto("Valores").trimmed().toLongLong();
    // the statement is read again after a correction: the window may be closed meanwhile, and
    // the corrected row stays current (none when the correction deleted it: no other row is
    // taken for the user's)
    QPointer<frmCuenta> yo(this);
    auto releer = [this, &yo] {
        if (!yo || cerrada_) return;
        ui::FilaRecordada elegida(grdCC, QStringList{"Cpte.", "Id"});
        cmdProcesar_Click();
    };
    if (cpte == "Recibo") {
        if (valores > 0) ui::MostrarConTag("frmModiCobValor", "P;" + id, ui::Modo::Modal, this);
        else ui::MostrarConTag("frmModiCob", id, ui::Modo::Modal, this);
        releer();
    } else if (cpte == "R.Pend") {
        // a pending receipt always comes with its instrument group; without one there is
        // nothing its correction could open
        if (valores <= 0) return;
        ui::MostrarConTag("frmModiCobValor", "Q;" + QString::number(valores) + ";" + id, ui::Modo::Modal, this);
        releer();
    } else {
        const int codEmp = grdCC->texto("CodEmp").toInt();
        const int pv = grdCC->texto("PV").toInt();
        QString ruta;
        if (PuntoElectronico(codEmp, pv)) {
            const QDate dia = QDate::fromString(grdCC->texto("Fecha"), "dd/MM/yyyy");
            ruta = ArchivoFactura(cpte, grdCC->texto("Tipo"), pv, grdCC->texto("Nro.").toLongLong(),
                                  CodCliente, dia);
        }
        if (!ruta.isEmpty() && ExisteArchivo(ruta)) ui::AbrirConEscritorio(ruta);
        else ui::MostrarConTag("frmConsulFac", QString::number(codEmp) + "/" + QString::number(id.toLongLong()));
    }
}

void frmCuenta::chkEmpre_Click()
{
    if (chkEmpre->isChecked()) {
        cboEmpresa->setEnabled(false);
        EmpresaFiltro = 0;
    } else {
        cboEmpresa->setEnabled(true);
        cboEmpresa->setFocus();
    }
}

void frmCuenta::cboEmpresa_Click() { EmpresaFiltro = cboEmpresa->Value().toInt(); }

void frmCuenta::optCuenta_Click(int indice) { CuentaFiltro = indice == 0 ? 3 : indice; }

void frmCuenta::cmdCobranza_Click()
{
    if (ui::Formulario* f = ui::MostrarConTag("frmCobranza", txtCodigo->text().trimmed())) f->restaurar();
}

void frmCuenta::cmdCobValor_Click() { ui::Mostrar("frmCobranzaDiaria"); }

void frmCuenta::ArmarTextoCuenta()
{
    using frm_cuenta::importe;
    TextoCuenta.clear();
    clsClientes& c = clientes();
    EstadoCuenta e;
    e.Cliente = CodCliente;
    e.Negro = c.Negro;
    e.Empresa = c.Empresa;
    // the dates and balances the grid's rows were read with, not what the boxes or the
    // database say now
    e.Desde = procesada_.desde;
    e.Hasta = procesada_.hasta;
    e.SaldoAnterior = procesada_.saldoAnterior;
    e.SaldoFinal = procesada_.saldoFinal;
    for (int i = 0; i < grdCC->Rows(); ++i) {
        MovimientoCuenta m;
        m.Fecha = grdCC->celda(i, "Fecha");
        m.Cpte = grdCC->celda(i, "Cpte.");
        m.Tipo = grdCC->celda(i, "Tipo");
        m.Nro = grdCC->celda(i, "Nro.");
        m.Debe = importe(grdCC->celda(i, "Debe"));
        m.Haber = importe(grdCC->celda(i, "Haber"));
        m.Saldo = importe(grdCC->celda(i, "Saldo"));
        m.FPago = grdCC->celda(i, "FPago");
        m.Forma = grdCC->celda(i, "Forma");
        e.Movimientos.push_back(std::move(m));
    }
    TextoCuenta = textocuenta::Armar(e);
    // the file is for the user to keep; a failure to write it does not stop print or mail
    textocuenta::GuardarArchivo(textocuenta::ArchivoEstadoCuenta(NombreUsuario), TextoCuenta);
    c.Texto = TextoCuenta;
    c.addCC();
}

std::vector<QVector<QVariant>> frmCuenta::LineasImpresion(const QString& texto, int ancho)
{
    std::vector<QVector<QVariant>> filas;
    QStringList lineas = texto.split(textocuenta::CRLF);
    if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
    for (const QString& l : lineas) {
        // a long paragraph wraps at a blank, as the page is only so wide
        QString resto = l;
        while (resto.size() > ancho) {
            int corte = resto.lastIndexOf(u' ', ancho);
            if (corte <= 0) corte = ancho;
            filas.push_back({resto.left(corte)});
            resto = resto.mid(corte).trimmed();
        }
        filas.push_back({resto});
    }
    return filas;
}

void frmCuenta::cmdImprimir_Click()
{
    const QString titulo = " Cliente: [" + txtCodigo->text() + "] " + lblNombre->text();
    ArmarTextoCuenta();
    // The report reads the text this window has just built, line by line: never a row of CC
    // or a view that another user's statement could have replaced in the meantime.
    informes::ControlInforme& c = *crReportes;
    c.Reset();
    c.WindowTitle = "Deuda Cliente";
    c.ReportFileName = (RutaReportes.isEmpty() ? rutas::RutaPrograma() + "/Report/" : RutaReportes) + "DeudaCli3";
    c.ReportTitle = titulo;
    c.DataFiles = QStringList{"CC"};
    const auto filas = LineasImpresion(TextoCuenta);
    c.origen = [filas](const QString&, int*, QString*) {
        return std::make_shared<bd::Recordset>(QStringList{"cc_texto"}, filas);
    };
    const bool directo = ui::MsgBox("¿ Desea imprimir directamente el informe ? ",
                                    ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton1) == ui::vbYes;
    c.Destination = directo ? 1 : 0;
    c.CopiesToPrinter = 1;
    if (c.Action(1) == informes::ControlInforme::Fallido)
        ui::MsgBox("Comuníquese con Qel Rudodove. Error Cod.: " + QString::number(c.errorNumero()) + " Descripción: "
                       + c.errorDescripcion(),
                   ui::vbInformation, "Llamo Reporte");
}

void frmCuenta::cmdMailCC_Click()
{
    ArmarTextoCuenta();
    ui::Mostrar("frmEnviarCC", ui::Modo::Modal, this);
}

void frmCuenta::cmdImpreDupli_Click() { duplicado_cuenta::cmdImpreDupli_Click(*grdCC, this); }

void frmCuenta::Command1_Click() { recibo_pdf::Command1_Click(*grdCC, this); }

void frmCuenta::cmdVolver_Click() { Unload(); }
