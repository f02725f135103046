#pragma once
// What the one-voucher authorisation (SolicitarCAE) and the batch run (frmFE) share, so that
// both keep the same guarantees: every check before asking, one workstation at a time per
// company and point of sale, the last authorised number asked first and a lost grant looked
// for before any new request, and a granted CAE stored at once (ErrorFacturas.txt when it
// cannot be). Internal to the electronic-authorisation area.
#include "platform/afip/wsfev1.h"
#include "platform/moneda.h"
#include "sales/clsVentas.h"
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace afip { class WSAA; }
namespace bd { class Conexion; }
struct TipoComprobante;

namespace autorizacion::comun {

// A company's settings for the service (see SolicitarCAE.h).
struct Empresa {
    int id = 0;
    QString carpeta, certificado, clave, letras;
    int puntoVenta = 0, concepto = 0;

    bool trabaja() const { return !carpeta.isEmpty() && puntoVenta > 0; }
    QString rutaCarpeta() const;       // under the program folder
    QString rutaCertificado() const;   // empty when no file name is set
    QString rutaClave() const;
};
Empresa AjustesEmpresa(int id);

// A company's tax number as the service takes it, its eleven digits, stored with or without
// dashes; empty when it is no valid CUIT, and then in *motivo the message that says why.
QString CuitEmpresa(const QString& guardada, QString* motivo = nullptr);

// The receiver's document as the service takes it (DocumentoReceptorAFIP, which the QR and the
// printed voucher read too), as texts; false when the service would refuse it.
bool DocumentoReceptor(const QString& guardado, QString* tipo, QString* nro);

// The voucher classes a receiver's VAT condition (the service's code) may receive: "AMC" or "BC".
QString ClasesCondicion(int condicion);
// The total from which a final consumer must be identified (AFIP/MontoIdentificarConsumidor).
Moneda MontoIdentificarConsumidor();

// Whether a VAT amount is the rate (a percentage) applied to the net amount, within the
// service's margin: 0.01 % of it or one cent. Signs aside.
bool IvaCorrespondeATasa(const Moneda& neto, const Moneda& iva, double tasa);

// Absolute value with a point and two decimals, whatever the regional settings.
QString Importe(const Moneda& m);

QString RutaLog();   // ErrorFacturas.txt in the program folder
bool AgregarLinea(const QString& ruta, const QString& linea);

// A lock every workstation of the database shares, whatever its program folder: on PostgreSQL
// a session lock of the server (a station that dies lets go with its connection), on SQLite a
// row of CerrojosAfip that names its holder (computer, process and the process's start) until
// it lets go, its process ends or its time passes. Released at the end of its scope.
class Cerrojo {
public:
    explicit Cerrojo(const QString& nombre, int segundosVida = 15 * 60);
    ~Cerrojo();
    Cerrojo(const Cerrojo&) = delete;
    Cerrojo& operator=(const Cerrojo&) = delete;

    // The lock of a company's point of sale, held from the question of the last number to
    // storing, and while numbers are changed.
    static QString DeEmpresa(int empresa, int pv) { return QStringLiteral("CAE/%1/%2").arg(empresa).arg(pv); }

    // One try: true when held; false when another holds it or the database failed (error).
    bool intentar();
    // Tries until held or the wait passes (AFIP/SegundosBloqueo when none is given), while the
    // windows keep serving events.
    bool esperar(qint64 milisegundos = -1);
    void soltar();
    bool tomado() const { return tomado_; }
    // Held for another workstation (a test's second one): not counted among this one's
    // (bd::cerrojosTomados).
    void comoOtroPuesto() { otroPuesto_ = true; }
    QString error;

private:
    void marcarTomado();
    QString nombre_, puesto_;
    int vida_;
    std::unique_ptr<bd::Conexion> cn_;
    bool tomado_ = false;
    bool otroPuesto_ = false;
};

// The voucher service asks the login for a new ticket when the authority refuses the one it
// holds as expired: the stored ticket is dropped and one new login made (wsaa must outlive fe).
void RenovarConLogin(afip::WSFEv1& fe, afip::WSAA& wsaa);

// A CAE request that went out and whose answer never came stays marked (PedidosAfip) until a
// consult of the service settles it: the authority may have granted it. The number it asked
// for: 0 when none, nothing when the read failed. On cn, so that a caller's transaction sees it.
std::optional<int> NumeroPedidoSinRespuesta(bd::Conexion& cn, int id);
// Why such a voucher is not voided, in the user's words.
QString NoSeAnulaSinRespuesta(int numero);

// One stored voucher made ready to send.
class Comprobante {
public:
    struct Asociado { QString codigo, pv, nro; };

    // Loads the voucher; false when there is no such voucher.
    bool Cargar(int id);
    // Works out what is sent, checking everything the service would refuse before it is asked.
    // Empty when it may be sent; else why not, and in *codigo "*6" (a note without associated
    // vouchers, single-voucher call) or "*7". exigirAsociados: the single-voucher call, which
    // also logs the reason in ErrorFacturas.txt (the batch logs its own line).
    QString Preparar(const Empresa& empresa, bool exigirAsociados, QString* codigo);

    enum class Estado {
        YaAutorizado,   // another call stored its CAE meanwhile (cae)
        Recuperado,     // an earlier grant whose answer was lost, found and stored (cae, numero)
        Aprobado,       // granted and stored (cae, numero)
        NoGrabado,      // granted but not stored: logged and shown ("*8")
        AprobadoSinCAE, // approved without a CAE and none on record
        XmlIlegible,    // approved without a CAE and the consult's reply unreadable ("*4")
        Rechazado,      // the reply went to ErrorFacturas.txt; the number stays free
        Detenido,       // a service failure (shown and logged) or the reason in mensaje
        Ocupado,        // another workstation kept the lock past the wait: nothing sent
        SinPedir,       // a failure before the request went out (the reason in mensaje): nothing sent
        NoEnviado,      // refused before it was sent (the reason in mensaje)
        Anulado,        // voided at another workstation before the turn came: nothing sent (mensaje)
    };
    struct Resultado {
        Estado estado = Estado::Detenido;
        QString cae, vto, mensaje;
        int numero = 0;
    };
    // Under the lock of the company and point of sale (carpeta is no longer used: the lock is
    // the database's), from the question of the
    // last number to storing: the voucher read again, the last number asked, a lost grant
    // looked for, the request sent and a granted CAE stored. alPedir is told the number just
    // before the request goes out. fe must be connected, with ticket and CUIT.
    Resultado Pedir(afip::WSFEv1& fe, const QString& carpeta, const std::function<void(int)>& alPedir = {});

    // After an approval: the CAE on record for the number. A different one is logged (the one
    // granted stays stored); true then. A failed consult is shown and logged, and *fallo set.
    bool ConsultarDistinto(afip::WSFEv1& fe, const QString& cae, int numero, bool* fallo = nullptr);

    int id = 0;
    clsVentas v;
    const TipoComprobante* tipo = nullptr;
    QString codigo, pv, concepto, docTipo, docNro, fecha, neto, iva, idIva;
    QList<Asociado> asociados;
    // After Preparar refused a note: the voucher it corrects that still waits for its CAE (FVen_Id), else 0.
    int asociadoEsperando = 0;

private:
    QString grabar(const QString& cae, const QString& vto, int numero, Estado* estado);
    bool recuperar(afip::WSFEv1& fe, int ultimo, Resultado* r);
    bool asentarPedidos(afip::WSFEv1& fe, int ultimo, Resultado* r);
    // The vouchers a note corrects, read again; empty when they may be sent, else why not.
    QString leerAsociados(bool exigirAsociados, QString* cod);
    // Why the voucher is not sent, logged first by the single-voucher call (the batch logs its own
    // line per voucher).
    QString anotarRehusado(bool exigirAsociados, const QString& motivo) const;
    // Whether the voucher the service holds (after CompConsultar) is this one as stored.
    bool esElRegistrado(const afip::WSFEv1& fe) const;
};

// Why a later voucher of its series is not sent while anterior waits for its CAE: the
// authority refuses a date before the last one it authorised. porque: why anterior waits.
QString EsperaAnterior(const Comprobante& anterior, const QString& porque);

// The older vouchers of c's series (company, point of sale, letter) that wait for their CAE,
// authorised in number order before c; voided ones wait for nothing, and the vouchers in
// aparte (a batch run's own) are the caller's. Empty when none is left waiting; else the words
// that name the one that could not be authorised, and why (c must not be sent then).
QString PendientesAntes(const Comprobante& c, const Empresa& emp, afip::WSFEv1& fe, const QSet<int>& aparte = {});

} // namespace autorizacion::comun
