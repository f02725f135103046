#include "einvoice/frmFE.h"
#include "einvoice/AutorizacionComun.h"
#include "einvoice/ControlarExcepcion.h"
#include "platform/afip/ajustes.h"
#include "platform/afip/wsaa.h"
#include "platform/afip/wsfev1.h"
#include "platform/config.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "sales/TipoComprobante.h"
#include "sales/clsVentas.h"
#include "shell/CodigosPago.h"
#include "shell/Todo.h"
#include "shell/clsEmpresa.h"
#include "shell/clsNegocios.h"
#include "shell/globales.h"
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>
#include <climits>

QEL_VENTANA(frmFE);

namespace {

using autorizacion::ControlarExcepcion;
using autorizacion::DetenerCorrida;
namespace comun = autorizacion::comun;

// The window's buttons stay disabled while one of its runs goes on, and come back however the
// run ends.
class Ocupado {
public:
    Ocupado(bool& corriendo, const std::function<void(bool)>& habilitar) : corriendo_(corriendo), habilitar_(habilitar)
    {
        corriendo_ = true;
        habilitar_(false);
    }
    ~Ocupado()
    {
        corriendo_ = false;
        habilitar_(true);
    }

private:
    bool& corriendo_;
    std::function<void(bool)> habilitar_;
};

// A number typed by a person: a whole number from 0 to the largest 32-bit one, else -1.
long long NumeroTipeado(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || t.size() > 10) return -1;
    for (QChar c : t)
        if (c < '0' || c > '9') return -1;
    const long long n = t.toLongLong();
    return n > INT_MAX ? -1 : n;
}

QString Ymd(const QDate& d) { return d.toString("yyyyMMdd"); }

} // namespace

frmFE::frmFE()
{
    setCaption("Factura Electronica (WS)");
    setTabulacionVisible(true);
    auto* raiz = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    raiz->addLayout(g);

    cboEmpresa = new ui::ComboLista(this);
    cboEmpresa->setObjectName("cboEmpresa");
    cboEmpresa->definirColumnas({"Emp_Id", "Emp_Nombre", "Emp_CUIT"}, 0, 0);
    cboEmpresa->setMinimumContentsLength(6);
    auto fecha = [this](const char* nombre) {
        auto* f = ui::CajaFecha(this, nombre);
        f->setDate(reloj::hoy());
        return f;
    };
    fecDesde = fecha("fecDesde");
    fecHasta = fecha("fecHasta");
    auto* nombreEmpresa = new QLabel(this);
    nombreEmpresa->setObjectName("lblNombreEmpresa");
    g->addWidget(new QLabel("Empresa:", this), 0, 0);
    g->addWidget(cboEmpresa, 0, 1);
    g->addWidget(nombreEmpresa, 0, 2, 1, 2);
    g->addWidget(new QLabel("Fecha Desde:", this), 1, 0);
    g->addWidget(fecDesde, 1, 1);
    g->addWidget(new QLabel("Fecha Hasta:", this), 1, 2, Qt::AlignRight);
    g->addWidget(fecHasta, 1, 3);

    cmdWS = new QPushButton("Factura Electronica (WS)", this);
    cmdWS->setObjectName("cmdWS");
    g->addWidget(cmdWS, 2, 0, 1, 2);
    Label2 = new QLabel("Label2", this);
    Label2->setObjectName("Label2");
    g->addWidget(Label2, 2, 2, 1, 2);
    Label3 = new QLabel("---", this);
    Label3->setObjectName("Label3");
    Label3->setTextInteractionFlags(Qt::TextSelectableByMouse);
    g->addWidget(Label3, 3, 0, 1, 4);

    auto* lblUltima = new QLabel("Ultima factura mes anterior:", this);
    lblUltima->setObjectName("Label1_2");
    txtUltima = new QLineEdit(this);
    txtUltima->setObjectName("txtUltima");
    txtUltima->setMaxLength(10);
    txtUltima->setAlignment(Qt::AlignRight);
    cmdCorre = new QPushButton("Correlatividad", this);
    cmdCorre->setObjectName("cmdCorre");
    g->addWidget(lblUltima, 4, 0, 1, 2);
    g->addWidget(txtUltima, 4, 2);
    g->addWidget(cmdCorre, 4, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    raiz->addStretch(1);

    auto* abajo = new QHBoxLayout;
    cmdArreglo = new QPushButton("Arreglo ?", this);
    cmdArreglo->setObjectName("cmdArreglo");
    Command1 = new QPushButton("Command1", this);
    Command1->setObjectName("Command1");
    cmdVolver = new QPushButton("Volver", this);
    cmdVolver->setObjectName("cmdVolver");
    abajo->addWidget(cmdArreglo);
    abajo->addStretch(1);
    abajo->addWidget(Command1);
    abajo->addWidget(cmdVolver);
    raiz->addLayout(abajo);

    // picking a row, from the list or by keyboard, keeps its tax number
    QObject::connect(cboEmpresa, &QComboBox::activated, this, [this] { cboEmpresa_Click(); });
    QObject::connect(cboEmpresa, &QComboBox::currentIndexChanged, this, [this, nombreEmpresa] {
        nombreEmpresa->setText(cboEmpresa->columna(1));
    });
    QObject::connect(cmdWS, &QPushButton::clicked, this, [this] { cmdWS_Click(); });
    QObject::connect(cmdCorre, &QPushButton::clicked, this, [this] { cmdCorre_Click(); });
    QObject::connect(cmdArreglo, &QPushButton::clicked, this, [this] { cmdArreglo_Click(); });
    QObject::connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
}

frmFE::~frmFE() = default;

clsNegocios& frmFE::negocios()
{
    if (!negocios_) negocios_ = std::make_unique<clsNegocios>();
    return *negocios_;
}

void frmFE::Form_Load()
{
    marco()->resize(ui::Pixeles(7125, logicalDpiX()), ui::Pixeles(4005, logicalDpiY()));
    CargoEmpresas();
    Label2->clear();
}

bool frmFE::Form_QueryUnload()
{
    // a run in progress works on this window: it ends first
    return !corriendo_;
}

void frmFE::CargoEmpresas()
{
    cboEmpresa->RemoveAll();
    clsEmpresa e;
    bd::RS rs = e.getEmpresa("", "Emp_Id");
    if (!rs) return;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const QString id = rs->campo("Emp_Id").texto();
        cboEmpresa->AddItem(id + SeparadorCampos + rs->campo("Emp_Nombre").texto() + SeparadorCampos
                            + rs->campo("Emp_CUIT").texto());
        cboEmpresa->setValue(id);
        cuit_ = rs->campo("Emp_CUIT").texto();
    }
}

void frmFE::cboEmpresa_Click() { cuit_ = cboEmpresa->columna(2); }

int frmFE::empresaElegida() const { return cboEmpresa->Value().trimmed().toInt(); }

bool frmFE::leerEmpresa(clsEmpresa& empresa, int id)
{
    if (empresa.getEmpresa("Emp_Id = " + QString::number(id), "")) return true;
    DetenerCorrida(QStringLiteral("No encuentro la empresa %1").arg(id));
    return false;
}

void frmFE::habilitar(bool si)
{
    for (QPushButton* b : {cmdWS, cmdCorre, cmdArreglo, Command1, cmdVolver}) b->setEnabled(si);
    cboEmpresa->setEnabled(si);
}

void frmFE::cmdVolver_Click()
{
    if (!corriendo_) Unload();
}

// ---- the batch run --------------------------------------------------------------------------

void frmFE::cmdWS_Click()
{
    if (corriendo_) return;
    Ocupado ocupado(corriendo_, [this](bool si) { habilitar(si); });
    Label2->clear();
    Label3->clear();

    const QString log = comun::RutaLog();
    if (QFile::exists(log)
        && ui::MsgBox("Elimina el registro de errores?", ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) == ui::vbYes)
        QFile::remove(log);

    // the company run: its settings and its own tax number, whatever row was picked last
    const int idEmpresa = empresaElegida();
    const comun::Empresa emp = comun::AjustesEmpresa(idEmpresa);
    if (!emp.trabaja()) {
        DetenerCorrida("Por aca no");
        return;
    }
    clsEmpresa empresa;
    if (!leerEmpresa(empresa, idEmpresa)) return;
    QString motivoCuit;
    const QString cuit = comun::CuitEmpresa(empresa.CUIT, &motivoCuit);
    if (cuit.isEmpty()) {
        DetenerCorrida(motivoCuit + " No se piden CAE.");
        return;
    }
    if (emp.certificado.isEmpty() || !QFile::exists(emp.rutaCertificado())) {
        DetenerCorrida("No encuentro Certificado (" + emp.certificado + ")");
        return;
    }
    if (emp.clave.isEmpty() || !QFile::exists(emp.rutaClave())) {
        DetenerCorrida("No encuentro la Clave Privada(" + emp.clave + ")");
        return;
    }

    // the access ticket, once for the run
    afip::WSAA wsaa;
    wsaa.InstallDir = RutaAplicacion;
    const QString tra = wsaa.CreateTRA("wsfe");
    const QString firmado = wsaa.SignTRA(tra, emp.rutaCertificado(), emp.rutaClave());
    if (ControlarExcepcion(wsaa)) return;
    wsaa.Conectar("", afip::UrlWsaa(afip::Ambiente::Produccion));
    if (ControlarExcepcion(wsaa)) return;
    const QString ticket = wsaa.LoginCMS(firmado);
    if (ControlarExcepcion(wsaa)) return;
    if (ticket.trimmed().isEmpty() || wsaa.Token.trimmed().isEmpty()) {
        ui::MsgBox("No se obtuvo el Ticket de Acceso (TA)", ui::vbExclamation);
        return;
    }

    // the pending vouchers; a date is compared as a bare date, as the range is chosen
    const QString sql = QStringLiteral("SELECT FVen_Id FROM Ventas WHERE FVen_Empresa = %1 AND FVen_Fecha BETWEEN %2 AND %3 "
                                       "AND FVen_PV = %4 AND FVen_CAE = '' AND FVen_Tipo <> 'F' ORDER BY FVen_Nro, FVen_Id")
                            .arg(idEmpresa)
                            .arg(bd::Fecha(fecDesde->date()), bd::Fecha(fecHasta->date()))
                            .arg(emp.puntoVenta);
    bd::RS rs = negocios().conexion().consultar(sql);
    if (!rs) {
        ui::MsgBox("No se pudieron leer los comprobantes pendientes: " + negocios().conexion().error().descripcion,
                   ui::vbCritical);
        return;
    }
    if (rs->RecordCount() == 0) {
        ui::MsgBox("No hay datos", ui::vbInformation);
        return;
    }
    QList<int> ids;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) ids << rs->campo("FVen_Id").entero();
    const int total = ids.size();

    int n = 0;
    // the vouchers a check keeps from being sent, named at the end with what to do
    struct SinEnviar { int id; QString tipo; int nro; QString cliente, porque; };
    QList<SinEnviar> sinEnviar;
    // The authority numbers each series in order and refuses a date before the last one it
    // authorised: the older vouchers of a series that wait outside the range go first. Per
    // letter, once: empty when none is left waiting, else the words that name the one that
    // could not be authorised, and then no voucher of the series is sent.
    const QSet<int> deLaCorrida(ids.begin(), ids.end());
    QHash<QString, QString> anteriores;
    // a note whose voucher waits in this run goes after it, once, and the later vouchers of its
    // series with it: the authority refuses a date before the last one it authorised
    QSet<int> diferidas;
    QSet<QString> seriesDiferidas;
    // A note of the run left waiting for its voucher's CAE holds the later vouchers of its series
    // in every pass, as an older waiting voucher outside the run does: sent first, they would
    // leave it dated before the last authorised one for good. Per series, the first one held.
    struct Retenida { int nro, id; QString porque; };
    QHash<QString, Retenida> retenidas;
    const auto retener = [&](const QString& serie, const comun::Comprobante& c, const QString& porque) {
        if (c.asociadoEsperando != 0 && !retenidas.contains(serie))
            retenidas.insert(serie, {c.v.Nro, c.id, comun::EsperaAnterior(c, porque)});
    };
    for (int i = 0; i < ids.size(); ++i) {
        const int id = ids[i];
        ++n;
        Label2->setText(QStringLiteral("%1 (%2)").arg(n).arg(total));
        comun::Comprobante c;
        if (!c.Cargar(id)) {
            comun::AgregarLinea(log, QStringLiteral("ID Factura: %1 no se pudo leer: no se pide el CAE").arg(id));
            continue;
        }
        const QString cliente = QString::number(c.v.Cliente);
        Label3->setText(cliente);
        const auto sinEnviarPorque = [&](const QString& porque) { sinEnviar.append({id, c.v.Tipo, c.v.Nro, cliente, porque}); };
        const QString serie = c.v.Tipo.trimmed().toUpper();
        if (i < total && seriesDiferidas.contains(serie)) {
            diferidas.insert(id);
            ids.append(id);
            --n;
            continue;
        }
        QString codigo;
        const QString motivo = c.Preparar(emp, false, &codigo);
        if (!motivo.isEmpty() && c.asociadoEsperando != 0 && deLaCorrida.contains(c.asociadoEsperando)
            && !diferidas.contains(id)) {
            diferidas.insert(id);
            seriesDiferidas.insert(serie);
            ids.append(id);
            --n;
            continue;
        }
        if (!motivo.isEmpty()) {
            // a voucher this company does not authorise (a proforma note, an unknown rate...)
            comun::AgregarLinea(log, " " + cliente + "  " + QString::number(c.v.Nro) + " " + c.v.Tipo + " " + motivo);
            // the vouchers the company never authorises (proforma notes) and voided ones are not
            // waiting for anything
            const TipoComprobante* t = TipoComprobante::buscar(c.v.Tipo);
            const bool anulado = c.v.Cliente == 0 && c.v.Total.centavos() == 0;
            if (t && t->fiscal() && emp.letras.contains(t->Letra) && !anulado) {
                sinEnviarPorque(motivo);
                retener(serie, c, motivo);
            }
            continue;
        }
        if (const auto ret = retenidas.constFind(serie);
            ret != retenidas.cend() && std::pair(c.v.Nro, id) > std::pair(ret->nro, ret->id)) {
            comun::AgregarLinea(log, " " + cliente + "  " + QString::number(c.v.Nro) + " " + c.v.Tipo + " " + ret->porque);
            sinEnviarPorque(ret->porque);
            continue;
        }

        afip::WSFEv1 fe;
        fe.Token = wsaa.Token;
        fe.Sign = wsaa.Sign;
        fe.CUIT = cuit;
        // a ticket the authority refuses as expired is dropped, and one new login made
        comun::RenovarConLogin(fe, wsaa);
        fe.Conectar("", afip::UrlWsfe(afip::Ambiente::Produccion));
        if (ControlarExcepcion(fe)) return;
        fe.Dummy();
        if (ControlarExcepcion(fe)) return;

        if (!anteriores.contains(serie)) anteriores.insert(serie, comun::PendientesAntes(c, emp, fe, deLaCorrida));
        if (!anteriores.value(serie).isEmpty()) {
            comun::AgregarLinea(log, " " + cliente + "  " + QString::number(c.v.Nro) + " " + c.v.Tipo + " "
                                         + anteriores.value(serie));
            sinEnviarPorque(anteriores.value(serie));
            continue;
        }

        const auto r = c.Pedir(fe, emp.rutaCarpeta(), [&](int numero) {
            Label3->setText(cliente + " // FC:" + QString::number(numero));
        });
        using E = comun::Comprobante::Estado;
        // a voucher voided meanwhile goes to the log, and the run goes on
        if (!r.mensaje.isEmpty() && r.estado != E::Anulado) ui::MsgBox(r.mensaje, ui::vbExclamation);
        switch (r.estado) {
        case E::Detenido:
        case E::Ocupado:
        case E::SinPedir:
        case E::XmlIlegible:
        case E::NoGrabado:   // nothing more is asked while storing fails
            return;
        case E::YaAutorizado:
            continue;
        case E::Anulado:
            // voided at another workstation while the run went on: nothing to wait for
            comun::AgregarLinea(log, " " + cliente + "  " + QString::number(c.v.Nro) + " " + c.v.Tipo + " " + r.mensaje);
            continue;
        case E::NoEnviado:
            sinEnviarPorque(r.mensaje);
            retener(serie, c, r.mensaje);
            continue;
        case E::Recuperado:
            Label3->setText(cliente + " // FC:" + QString::number(r.numero) + " // CAE: " + r.cae);
            continue;
        case E::Aprobado:
            Label3->setText(cliente + " // FC:" + QString::number(r.numero) + " // CAE: " + r.cae);
            break;
        case E::AprobadoSinCAE:
        case E::Rechazado:
            break;
        }
        ui::DoEvents();
        if (!fe.errmsg.isEmpty()) ui::MsgBox(fe.errmsg, ui::vbExclamation, "Error");
        for (const QString& e : fe.eventos) ui::MsgBox(e, ui::vbInformation, "Evento");
        if (r.estado == E::Aprobado) {
            bool fallo = false;
            c.ConsultarDistinto(fe, r.cae, r.numero, &fallo);
            if (fallo) return;
        }
        ui::DoEvents();
    }

    if (QFile::exists(log)) ui::AbrirConEscritorio(log);
    // each named as it stands now: a waiting voucher whose provisional number the authority gave
    // to another one of the run has moved to a free number, and one authorised meanwhile at
    // another workstation waits no longer
    QStringList lineas;
    for (SinEnviar s : sinEnviar) {
        // a failed read names it as it was read in the run
        if (clsVentas ahora; ahora.getFactura("FVen_Id = " + QString::number(s.id), "")) {
            if (!ahora.CAE.trimmed().isEmpty()) continue;
            s.tipo = ahora.Tipo;
            s.nro = ahora.Nro;
        }
        lineas << QStringLiteral("%1 %2 (ID Factura: %3, cliente %4): %5")
                      .arg(s.tipo.toUpper())
                      .arg(s.nro)
                      .arg(s.id)
                      .arg(s.cliente, s.porque);
    }
    if (lineas.isEmpty()) {
        ui::MsgBox("Termine", ui::vbInformation);
        return;
    }
    ui::MsgBox((lineas.size() == 1 ? QStringLiteral("Termine. No se envió a la AFIP 1 comprobante, que sigue sin CAE:")
                                   : QStringLiteral("Termine. No se enviaron a la AFIP %1 comprobantes, que siguen sin CAE:")
                                         .arg(lineas.size()))
                   + "\r\n\r\n" + lineas.join("\r\n"),
               ui::vbExclamation);
}

// ---- repairs --------------------------------------------------------------------------------

void frmFE::cmdArreglo_Click()
{
    if (corriendo_) return;
    Ocupado ocupado(corriendo_, [this](bool si) { habilitar(si); });
    // no station asks a CAE of the company while its numbers change, and they all change or
    // none does
    comun::Cerrojo cerrojo(comun::Cerrojo::DeEmpresa(8, comun::AjustesEmpresa(8).puntoVenta));
    if (!cerrojo.esperar()) {
        ui::MsgBox(cerrojo.error.isEmpty()
                       ? QStringLiteral("Otro puesto está autorizando comprobantes de la empresa 8; intente nuevamente")
                       : "No se pudo tomar el turno de la empresa 8: " + cerrojo.error,
                   ui::vbExclamation);
        return;
    }
    clsNegocios& ng = negocios();
    bd::Conexion& cn = ng.conexion();
    const auto fallo = [&](const QString& que) {
        // told once the transaction is undone
        marco::decir(que + ": " + cn.error().descripcion + "\r\nNo se renumeró ningún comprobante.", ui::vbCritical);
    };
    bd::Transaccion t(cn);
    if (!t.ok()) return fallo(QStringLiteral("No se pudo iniciar la renumeración"));
    bd::RS rs = cn.consultar("SELECT COALESCE(MAX(FVen_Nro), 0) AS num FROM Ventas WHERE FVen_Tipo = 'K' AND FVen_CAE > '' "
                             "AND FVen_PV = 4 AND FVen_Empresa = 8");
    if (!rs || rs->Eof()) return fallo(QStringLiteral("No se pudo leer el último número"));
    qint64 numero = rs->campo("num").largo();
    rs = cn.consultar("SELECT FVen_Id FROM Ventas INNER JOIN Clientes ON Cli_Cod = FVen_Cliente WHERE FVen_Fecha >= "
                      + bd::Fecha(QDate(2019, 10, 1))
                      + " AND FVen_CAE = '' AND Cli_Negro = 0 AND FVen_Empresa = 8 ORDER BY FVen_Fecha, FVen_Cliente, FVen_Id");
    if (!rs) return fallo(QStringLiteral("No se pudieron leer los comprobantes pendientes"));
    // the vouchers holding their new numbers tell whether the renumbering is stored when the
    // commit's answer is lost
    QStringList nuevos;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        ++numero;
        const int id = rs->campo("FVen_Id").entero();
        if (!cn.ejecutar(QStringLiteral("UPDATE Ventas SET FVen_Nro = %1 WHERE FVen_Id = %2").arg(numero).arg(id)))
            return fallo(QStringLiteral("No se pudo renumerar el comprobante %1").arg(id));
        nuevos << QStringLiteral("(FVen_Id = %1 AND FVen_Nro = %2)").arg(id).arg(numero);
    }
    // the vouchers holding their new numbers tell whether the renumbering is stored
    if (!t.confirmar([&] {
            return bd::filasGrabadas("SELECT COUNT(*) FROM Ventas WHERE " + (nuevos.isEmpty() ? "1 = 0" : nuevos.join(" OR ")), {},
                                     nuevos.size());
        })) {
        // a lost connection is told as what is known of the numbers: not stored, or not known
        if (!cn.faltoLaBase()) return fallo(QStringLiteral("No se pudieron grabar los números"));
        cerrojo.soltar();
        marco::decirFallaDeEscritura(cn, QStringLiteral("No se renumeró ningún comprobante."),
                                     QStringLiteral("Verifique los números de los comprobantes sin CAE de la empresa 8 antes de "
                                                    "renumerar otra vez."));
        return;
    }
    // the other workstations' requests go on while the box is up
    cerrojo.soltar();
    ui::MsgBox("termine2");
}

void frmFE::cmdCorre_Click()
{
    if (corriendo_ || txtUltima->text().trimmed().isEmpty()) return;
    const long long ultima = NumeroTipeado(txtUltima->text());
    if (ultima < 0 || ultima >= INT_MAX) {
        ui::MsgBox("La última factura debe ser un número entero entre 0 y " + QString::number(INT_MAX - 1), ui::vbExclamation);
        return;
    }
    Ocupado ocupado(corriendo_, [this](bool si) { habilitar(si); });
    const int empresa = empresaElegida();
    // the company's class A and C invoices since the start date, as far as the highest one
    const QString donde = QStringLiteral("FVen_Empresa = %1 AND FVen_Tipo IN ('A', 'K')").arg(empresa);
    bd::Conexion& cn = negocios().conexion();
    // a query that fails says so: it is no missing number
    const auto fallo = [&] {
        ui::MsgBox("No se pudo revisar la numeración: " + cn.error().descripcion, ui::vbCritical);
    };
    bd::RS rs = cn.consultar("SELECT MAX(FVen_Nro) AS fin FROM Ventas WHERE FVen_Fecha >= " + bd::Fecha(fecDesde->date())
                             + " AND " + donde);
    if (!rs) return fallo();
    if (rs->Eof() || rs->campo("fin").esNulo()) {
        ui::MsgBox("No hay facturas de la empresa " + QString::number(empresa) + " desde el " + fecDesde->date().toString("dd/MM/yyyy"),
                   ui::vbExclamation);
        return;
    }
    const long long fin = rs->campo("fin").largo();
    const long long desde = ultima + 1;
    const long long hasta = std::max(desde, fin);
    QSet<long long> hay;
    rs = cn.consultar(QStringLiteral("SELECT DISTINCT FVen_Nro FROM Ventas WHERE FVen_Nro BETWEEN %1 AND %2 AND ").arg(desde).arg(hasta)
                      + donde);
    if (!rs) return fallo();
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) hay.insert(rs->campo("FVen_Nro").largo());
    for (long long n = desde; n <= hasta; ++n)
        if (!hay.contains(n)) {
            ui::MsgBox("cagamos " + QString::number(n), ui::vbCritical);
            return;
        }
    ui::MsgBox("Fin Corre");
}

// ---- the test run ---------------------------------------------------------------------------

void frmFE::Command1_Click()
{
    if (corriendo_) return;
    Ocupado ocupado(corriendo_, [this](bool si) { habilitar(si); });
    const int idEmpresa = empresaElegida();
    // the chosen company's own tax number: a company that cannot be read stops the run, rather
    // than send under the tax number of the row picked last
    clsEmpresa empresa;
    if (!leerEmpresa(empresa, idEmpresa)) return;
    const QString cuit = DigitosCuit(empresa.CUIT);
    const QString certificado = QDir(RutaAplicacion).filePath(config::texto("AFIP/CertificadoPrueba", "homo.crt"));
    const QString clave = QDir(RutaAplicacion).filePath(config::texto("AFIP/ClavePrueba", "homo.key"));
    const QString ca = QDir(RutaAplicacion).filePath(config::texto("AFIP/CAPrueba", "conf/afip_ca_info.crt"));
    if (!QFile::exists(certificado)) {
        DetenerCorrida("No encuentro Certificado (" + certificado + ")");
        return;
    }
    if (!QFile::exists(clave)) {
        DetenerCorrida("No encuentro la Clave Privada(" + clave + ")");
        return;
    }

    afip::WSAA wsaa;
    wsaa.InstallDir = RutaAplicacion;
    const QString tra = wsaa.CreateTRA("wsfe");
    const QString firmado = wsaa.SignTRA(tra, certificado, clave);
    if (ControlarExcepcion(wsaa)) return;
    wsaa.Conectar("", afip::UrlWsaa(afip::Ambiente::Prueba), "", "", ca);
    if (ControlarExcepcion(wsaa)) return;
    wsaa.LoginCMS(firmado);
    if (ControlarExcepcion(wsaa)) return;

    const QString sql = QStringLiteral("SELECT * FROM Ventas WHERE FVen_Empresa = %1 AND FVen_Fecha BETWEEN %2 AND %3 "
                                       "AND FVen_PV = 3 ORDER BY FVen_Nro, FVen_Id")
                            .arg(idEmpresa)
                            .arg(bd::Fecha(fecDesde->date()), bd::Fecha(fecHasta->date()));
    bd::RS rs = negocios().RsSQL(sql);
    if (!rs || rs->RecordCount() == 0) {
        ui::MsgBox("No hay datos", ui::vbInformation);
        return;
    }
    const QString hoy = Ymd(reloj::hoy());
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        // the receiver's document as the authorisation sends it; the schema takes no empty number
        QString docTipo, docNro;
        if (!comun::DocumentoReceptor(rs->campo("FVen_CUIT").texto(), &docTipo, &docNro)) {
            ui::MsgBox(QStringLiteral("El comprobante %1 %2 no se envía: el documento del cliente (%3) no es una CUIT "
                                      "válida ni un DNI")
                           .arg(rs->campo("FVen_Tipo").texto().toUpper())
                           .arg(rs->campo("FVen_Nro").entero())
                           .arg(rs->campo("FVen_CUIT").texto().trimmed()),
                       ui::vbExclamation);
            continue;
        }
        // Every voucher goes as class C. The service takes no negative amount and no note
        // without the vouchers it corrects: a note goes as the class C note of its kind, with
        // its amount as a positive value and its stored associated vouchers, issued by this
        // company.
        QString codigo = QStringLiteral("11");
        QList<comun::Comprobante::Asociado> asociados;
        const TipoComprobante* tipo = TipoComprobante::buscar(rs->campo("FVen_Tipo").texto());
        if (tipo && tipo->esNota()) {
            codigo = QString::number(TipoComprobante::buscar(TipoComprobante::letra(u'C', tipo->Tipo))->CodigoAFIP);
            clsVentas ventas;
            bool fiscales = true;
            if (bd::RS a = ventas.CompAsoc(rs->campo("FVen_Id").entero()))
                for (a->MoveFirst(); !a->Eof(); a->MoveNext()) {
                    const TipoComprobante* t = TipoComprobante::buscar(a->campo("fven_tipo").texto());
                    const int nroAsoc = a->campo("fven_nro").entero();
                    if (!t || !t->fiscal() || nroAsoc <= 0) fiscales = false;
                    else
                        asociados.append({QString::number(TipoComprobante::buscar(TipoComprobante::letra(u'C', t->Tipo))->CodigoAFIP),
                                          QString::number(a->campo("fven_pv").entero()), QString::number(nroAsoc)});
                }
            if (asociados.isEmpty() || !fiscales) {
                ui::MsgBox(QStringLiteral("La nota %1 %2 no tiene guardado un comprobante fiscal que corrija: no se envía")
                               .arg(rs->campo("FVen_Tipo").texto().toUpper())
                               .arg(rs->campo("FVen_Nro").entero()),
                           ui::vbExclamation);
                continue;
            }
        }
        afip::WSFEv1 fe;
        fe.Token = wsaa.Token;
        fe.Sign = wsaa.Sign;
        fe.CUIT = cuit;
        fe.Conectar("", afip::UrlWsfe(afip::Ambiente::Prueba), "", "", ca);
        if (ControlarExcepcion(fe)) return;
        fe.Dummy();
        if (ControlarExcepcion(fe)) return;
        const QString ultimo = fe.CompUltimoAutorizado(codigo, "3");
        if (ControlarExcepcion(fe)) return;
        const QString nro = QString::number(ultimo.trimmed().toInt() + 1);
        const QString total = comun::Importe(rs->campo("FVen_Total").moneda());
        fe.CrearFactura("2", docTipo, docNro, codigo, "3", nro, nro, total,
                        "0.00", total, "0.00", "0.00", "0.00", hoy, hoy, hoy, hoy, "PES", "1.000");
        for (const auto& x : asociados) fe.AgregarCmpAsoc(x.codigo, x.pv, x.nro, fe.CUIT, QString());
        fe.FijarCondicionIvaReceptor(rs->campo("FVen_SitIva").entero());
        fe.Reprocesar = true;
        const QString cae = fe.CAESolicitar();
        if (ControlarExcepcion(fe)) return;
        ui::MsgBox("Resultado:" + fe.Resultado + " CAE: " + cae + " Venc: " + fe.Vencimiento + " Obs: " + fe.Obs
                       + " Reproceso: " + fe.Reproceso,
                   ui::vbInformation);
        if (!fe.errmsg.isEmpty()) ui::MsgBox(fe.errmsg, ui::vbExclamation, "Error");
        for (const QString& e : fe.eventos) ui::MsgBox(e, ui::vbInformation, "Evento");
        const QString registrado = fe.CompConsultar(codigo, "3", nro);
        if (ControlarExcepcion(fe)) return;
        if (!cae.isEmpty()) {
            if (registrado != cae)
                ui::MsgBox("El CAE de la factura no concuerdan con el recuperado en la AFIP!: " + cae + " vs " + registrado);
            else
                ui::MsgBox("El CAE de la factura concuerdan con el recuperado de la AFIP");
        }
        ui::DoEvents();
    }
}
