/*
 * Builds and prints a payment coupon for the customer shown in the open account statement window.
 * Form_Load takes the customer code and closing balance from that window's controls, reads the
 * customer and province, and fills the labels, the amount box and the coupon's name and address.
 * Printing runs in a fixed order: the amount is checked, armarCodigos makes the codes,
 * guardarCupon writes them as the single row of a temporary table, and the report reads that row
 * before the table is released. The public coupon members carry the data between these steps.
 */
#include "collections/frmCuponRapiPago.h"
#include "catalogs/clsProvincias.h"
#include "customers/clsClientes.h"
#include "platform/config.h"
#include "platform/reloj.h"
#include "platform/rutas.h"
#include "platform/ui/dialogos.h"
#include "reports/SesionInformes.h"
#include "shell/CodigosPago.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <limits>

QEL_VENTANA(frmCuponRapiPago);

namespace {

const char* const TITULO = "Cupón RapiPago";

// A control's text in the open account statement window; null when the window or the control
// is not there.
QString TextoDeCuenta(const char* control)
{
    // The control is found by its object name, so renaming it in that window gives an empty text
    // here and no build error. Reading the "text" property serves labels and edit boxes alike.
    ui::Formulario* cuenta = ui::Instancia("frmCuenta");
    if (!cuenta) return QString();
    QWidget* w = cuenta->findChild<QWidget*>(QString::fromLatin1(control));
    return w ? w->property("text").toString() : QString();
}

QString SinApostrofes(QString s) { return s.replace('\'', QString::fromUtf8("´")); }

} // namespace

frmCuponRapiPago::frmCuponRapiPago()
{
    setObjectName("frmCuponRapiPago");
    setCaption(QString::fromUtf8(TITULO));
    setSinMaximizar(true);
    auto etiqueta = [this](const char* nombre) {
        auto* l = new QLabel(this);
        l->setObjectName(nombre);
        return l;
    };
    lblCliente = etiqueta("lblCliente");
    QFont negrita = lblCliente->font();
    negrita.setBold(true);
    lblCliente->setFont(negrita);
    lblDomicilio = etiqueta("lblDomicilio");
    lblCPA = etiqueta("lblCPA");
    lblLocalidad = etiqueta("lblLocalidad");
    lblProvincia = etiqueta("lblProvincia");
    mskImporte = new QLineEdit(this);
    mskImporte->setObjectName("mskImporte");
    mskImporte->setAlignment(Qt::AlignRight);
    mskImporte->setMaxLength(20);
    TeclasSoloDecimales(mskImporte);
    ui::SeleccionarAlEntrar(mskImporte);
    cmdImprimir = new QPushButton(QString::fromUtf8("Imprimir Cupón"), this);
    cmdImprimir->setObjectName("cmdImprimir");
    cmdVolver = new QPushButton("Volver", this);
    cmdVolver->setObjectName("cmdVolver");

    auto* g = new QGridLayout(this);
    g->addWidget(lblCliente, 0, 0, 1, 4);
    g->addWidget(lblDomicilio, 1, 0, 1, 4);
    g->addWidget(lblCPA, 2, 0);
    g->addWidget(lblLocalidad, 2, 1, 1, 3);
    g->addWidget(lblProvincia, 3, 0, 1, 4);
    auto* importe = new QLabel("Importe:", this);
    importe->setBuddy(mskImporte);
    g->addWidget(importe, 4, 0, Qt::AlignRight);
    g->addWidget(mskImporte, 4, 1);
    g->addWidget(cmdImprimir, 5, 2);
    g->addWidget(cmdVolver, 5, 3);
    g->setColumnStretch(1, 1);
    g->setColumnMinimumWidth(1, 140);
    setMinimumWidth(460);

    QObject::connect(cmdImprimir, &QPushButton::clicked, this, [this] { cmdImprimir_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
}

// Defined here, where clsClientes and clsProvincias are complete types; the header only declares
// them, and unique_ptr must see the whole class to delete it.
frmCuponRapiPago::~frmCuponRapiPago() = default;

// Created on first use and kept: Form_Load leaves the customer it read in this object, and
// armarCodigos later takes Cod from it.
clsClientes& frmCuponRapiPago::clientes()
{
    if (!clientes_) clientes_ = std::make_unique<clsClientes>();
    return *clientes_;
}

clsProvincias& frmCuponRapiPago::provincias()
{
    if (!provincias_) provincias_ = std::make_unique<clsProvincias>();
    return *provincias_;
}

QString frmCuponRapiPago::PrefijoBanelco() { return config::texto("ParametrosEmpresa/PrefijoBanelco"); }
QString frmCuponRapiPago::CodigoEmpresaRapiPago() { return config::texto("ParametrosEmpresa/CodigoEmpresaRapiPago"); }

QString frmCuponRapiPago::ImpresoraCupon(const QStringList& impresoras)
{
    QString elegida;
    for (const QString& nombre : impresoras)
        if (nombre.startsWith("Nitro", Qt::CaseSensitive)) elegida = nombre;
    return elegida;
}

std::optional<Moneda> frmCuponRapiPago::LeerImporte(const QString& texto)
{
    // the box's own text or a balance in currency format: "$ 1.234,50", "-$ 1.234,50", "($1.234,50)"
    bool ok = false;
    const Moneda m = Moneda::leerTecleado(texto, &ok);
    if (!ok) return std::nullopt;
    return m.redondeoCentavos();
}

void frmCuponRapiPago::Form_Load()
{
    // the customer and the closing balance of the account statement that opened the coupon
    const QString codigo = TextoDeCuenta("txtCodigo").trimmed();
    bool esNumero = false;
    // Text that is empty or not a whole number leaves esNumero false. The query is built from the
    // parsed number, not from the text, and only for 1 to 2147483647.
    const qint64 cod = codigo.toLongLong(&esNumero);
    hayCliente_ = false;
    if (esNumero && cod > 0 && cod <= std::numeric_limits<qint32>::max()) {
        bd::RS rs = clientes().getClientes("Cli_Cod = " + QString::number(cod), "");
        // One row is not enough: Cod in the object must also match the code asked for, since the
        // later steps read that object.
        hayCliente_ = rs && rs->RecordCount() == 1 && clientes().Cod == cod;
    }
    // The window stays open with printing disabled, and hayCliente_ makes cmdImprimir_Click refuse
    // as well, even when it is called directly.
    if (!hayCliente_) {
        cmdImprimir->setEnabled(false);
        ui::MsgBox("El cliente " + (codigo.isEmpty() ? QString("del estado de cuenta") : codigo)
                       + " no existe: no se puede imprimir su cupón.",
                   ui::vbExclamation, QString::fromUtf8(TITULO));
    }
    const clsClientes& c = clientes();
    if (hayCliente_) provincias().getProvincias("Prov_Id = " + QString::number(c.FacProv), "");
    const QString provincia = hayCliente_ ? provincias().Nombre : QString();

    // The coupon's texts carry "´" where the customer's data hold "'"; the customer's record
    // is left as it is. The name changes along with an address that held one.
    QString nombre = c.FacNombre, domicilio = c.FacDomicilio, cpa = c.FacCPA, localidad = c.FacLocalidad;
    if (domicilio.contains('\'')) {
        domicilio = SinApostrofes(domicilio);
        nombre = SinApostrofes(nombre);
    }
    cpa = SinApostrofes(cpa);
    localidad = SinApostrofes(localidad);
    lblDomicilio->setText(domicilio);
    lblCPA->setText("(" + cpa + ")");
    lblLocalidad->setText(localidad);
    ui::DoEvents();

    // With code 125, address "Mitre 100", FacCPA "1900", town "La Plata" and province "Buenos
    // Aires", the name starts with "[125] " and the address becomes "Mitre 100 (1900) La Plata -
    // Buenos Aires".
    NombreCupon = "[" + QString::number(c.Cod) + "] " + nombre;
    DomicilioCupon = domicilio + " (" + cpa + ") " + localidad + " - " + provincia;
    lblCliente->setText(NombreCupon);
    lblProvincia->setText(provincia);

    // A missing or unreadable balance shows as zero. Zero and negative balances are left in the
    // box, but cmdImprimir_Click refuses them until a positive amount is typed.
    const std::optional<Moneda> saldo = LeerImporte(TextoDeCuenta("lblSaldoFin"));
    mskImporte->setText((saldo ? *saldo : Moneda()).formato(2, false));
}

// The order matters: CodBanelcoCB is built from CodBanelco, and the two NW texts encode the
// finished barcode strings. An empty result stops the chain and returns false. Members set before
// that keep their new values, so the caller must not save the coupon after a false.
bool frmCuponRapiPago::armarCodigos(Moneda importe, QString* error)
{
    // One date serves both barcodes, so they cannot differ if midnight passes between the calls.
    const QDate hoy = reloj::hoy();
    const qint64 cod = clientes().Cod;
    CodBanelco = CodigoPagoBanelco(PrefijoBanelco(), cod, error);
    if (CodBanelco.isEmpty()) return false;
    CodBanelcoCB = CodigoBarrasBanelco(CodBanelco, importe, hoy, error);
    if (CodBanelcoCB.isEmpty()) return false;
    CodRapiP = CodigoBarrasRapiPago(CodigoEmpresaRapiPago(), importe, hoy, cod, error);
    if (CodRapiP.isEmpty()) return false;
    BanelcoNW = CodigoBarras(CodBanelcoCB);
    RapiPNW = CodigoBarras(CodRapiP);
    return true;
}

bool frmCuponRapiPago::guardarCupon()
{
    // a temporary table of the print's connection: the row the report reads is the one just
    // written here, whatever another workstation prints meanwhile; it goes once the coupon is read
    bd::ErrorBD e;
    SesionInformes& s = SesionInformes::actual();
    bd::Conexion* cn = s.conexion(&e);
    bool ok = cn != nullptr;
    if (ok) {
        s.anotarTemporal("cuponesprn");
        // These are copies, so the members keep their text. The name can still hold an apostrophe
        // here, because Form_Load only replaces it when the address has one too.
        QString blanco = NombreCupon, domicilio = DomicilioCupon;
        blanco.replace('\'', ' ');
        domicilio.replace('\'', ' ');
        // The table may remain from an earlier coupon on this connection, so it is created only if
        // absent and emptied before the insert, which leaves exactly one row. The chain stops at
        // the first statement that fails.
        ok = cn->ejecutar("CREATE TEMP TABLE IF NOT EXISTS cuponesprn (Cup_Nombre TEXT, Cup_Domicilio TEXT, "
                          "Cup_CodBanelco TEXT, Cup_CodbanelcoCB TEXT, Cup_CodRapiP TEXT, Cup_BanelcoNW TEXT, "
                          "Cup_RapiPNW TEXT)")
            && cn->ejecutar("DELETE FROM cuponesprn")
            && cn->ejecutar("INSERT INTO cuponesprn (Cup_Nombre, Cup_Domicilio, Cup_CodBanelco, Cup_CodbanelcoCB, "
                            "Cup_CodRapiP, Cup_BanelcoNW, Cup_RapiPNW) VALUES (?, ?, ?, ?, ?, ?, ?)",
                            {bd::pTexto("Cup_Nombre", 0, blanco), bd::pTexto("Cup_Domicilio", 0, domicilio),
                             bd::pTexto("Cup_CodBanelco", 0, CodBanelco), bd::pTexto("Cup_CodbanelcoCB", 0, CodBanelcoCB),
                             bd::pTexto("Cup_CodRapiP", 0, CodRapiP), bd::pTexto("Cup_BanelcoNW", 0, BanelcoNW),
                             bd::pTexto("Cup_RapiPNW", 0, RapiPNW)});
        if (!ok) {
            // The error is copied before the cleanup, which could replace the one held by the
            // connection.
            e = cn->error();
            s.borrarTemporal("cuponesprn");
        }
    }
    if (!ok)
        ui::MsgBox(QString::fromUtf8("No se pudo preparar el cupón para imprimirlo. Error Cod.: ") + QString::number(e.numero)
                       + QString::fromUtf8(" Descripción: ") + e.descripcion,
                   ui::vbCritical | ui::vbOKOnly, QString::fromUtf8(TITULO));
    return ok;
}

void frmCuponRapiPago::cmdImprimir_Click()
{
    const QString titulo = QString::fromUtf8(TITULO);
    if (!hayCliente_) {
        ui::MsgBox("No hay un cliente cargado: no se puede imprimir el cupón.", ui::vbExclamation, titulo);
        return;
    }
    const std::optional<Moneda> importe = LeerImporte(mskImporte->text());
    QString error;
    // Each refusal leaves text in error, and the next test relies on that: *importe is passed to
    // armarCodigos only when error is empty, and so only when there is a value.
    if (!importe) error = QString::fromUtf8("El importe \"") + mskImporte->text() + QString::fromUtf8("\" no es un número.");
    else if (*importe <= Moneda()) error = QString::fromUtf8("El importe del cupón debe ser mayor que cero.");
    if (error.isEmpty() && armarCodigos(*importe, &error)) {
        // what the box holds is what the coupon carries
        mskImporte->setText(importe->formato(2, false));
    } else {
        ui::MsgBox(error, ui::vbExclamation, titulo);
        mskImporte->setFocus();
        mskImporte->selectAll();
        return;
    }
    if (!guardarCupon()) return;

    crReportes.Reset();
    crReportes.PrinterName = ImpresoraCupon(QPrinterInfo::availablePrinterNames());
    crReportes.WindowTitle = "Facturas";
    // RutaReportes is joined to the template name as it stands, so it must end with a separator,
    // as the fallback folder does.
    const QString carpeta = RutaReportes.isEmpty() ? rutas::RutaPrograma() + "/Report/" : RutaReportes;
    crReportes.ReportFileName = carpeta + "CuponPagoBarras2";
    crReportes.DataFiles = QStringList{"cuponesprn"};
    SesionInformes& s = SesionInformes::actual();
    // The report must read through the session that wrote the row: a temporary table is visible
    // only to the connection that created it.
    crReportes.origen = [&s](const QString& u, int* numero, QString* d) { return s.leerTabla(u, numero, d); };
    crReportes.Destination = 1;
    crReportes.CopiesToPrinter = 1;
    const informes::ControlInforme::Resultado r = crReportes.Action(1);
    // the coupon's row is read: the connection goes back to the workstation
    s.borrarTemporal("cuponesprn");
    // Warnings are shown only when printing did not fail. The temporary table has been given up
    // before either message, so its release does not wait for the user to close one.
    if (r == informes::ControlInforme::Fallido)
        ui::MsgBox(QString::fromUtf8("No se pudo imprimir el cupón. Error Cod.: ") + QString::number(crReportes.errorNumero())
                       + QString::fromUtf8(" Descripción: ") + crReportes.errorDescripcion(),
                   ui::vbCritical, titulo);
    else if (!crReportes.avisos().isEmpty())
        ui::MsgBox(crReportes.avisos().join("\n"), ui::vbExclamation, titulo);
}

void frmCuponRapiPago::cmdVolver_Click() { Unload(); }
