/*
 * Bills one month's recurring lines, one voucher per family, as a run that can be stopped and
 * taken up again. A caller takes the lock with Tomar, records a run with Iniciar or reopens the
 * one Pendiente finds with Reanudar, and passes the same Datos to Facturar. Each voucher and its
 * FacturaAutoFamilia row are written together, and those rows decide on the next pass which
 * families are left out. The run's lock sits on a connection apart from the one that bills, so a
 * failed statement is followed by a check of both.
 */
#include "billing/CorridaFacturacion.h"
#include "platform/config.h"
#include "platform/db/pool.h"
#include "platform/reloj.h"
#include "shell/CodigosPago.h"
#include "shell/globales.h"
#include <QLocale>
#include <QSet>

namespace corridafacturacion_ {

// Session lock of the run on PostgreSQL: held by the connection that bills, so a killed
// program leaves it free.
const char* const TOMAR = "SELECT pg_try_advisory_lock(4106, 1)";
// Must name the same key pair as TOMAR, and run on the same connection, since a session lock can
// be released only by the session that took it.
const char* const SOLTAR = "SELECT pg_advisory_unlock(4106, 1)";

// The family's row goes in with the voucher's id; a duplicate key here tells Facturar that the
// family already has a voucher of that period and kind.
const char* const INSERT_FAMILIA = "INSERT INTO FacturaAutoFamilia (FAF_Corrida, FAF_Periodo, FAF_Tipo, FAF_Familia, FVen_Id) "
                                   "VALUES (?,?,?,?,?)";
// A family's row whose voucher was voided stays as it was, marked replaced (its own key), so the
// new voucher's row takes its place.
const char* const REEMPLAZAR_FAMILIA = "UPDATE FacturaAutoFamilia SET FAF_Reemplazada = FAF_Id WHERE FAF_Periodo = ? AND "
                                       "FAF_Tipo = ? AND FAF_Familia = ? AND FAF_Reemplazada = 0 AND FVen_Id IN "
                                       "(SELECT FVen_Id FROM Ventas WHERE COALESCE(FVen_Cliente, 0) = 0 AND "
                                       "COALESCE(FVen_Total, 0) = 0)";

QString motivoError(const bd::ErrorBD& e) { return QString::number(e.numero) + "   " + e.descripcion; }

} // namespace corridafacturacion_

CorridaFacturacion::CorridaFacturacion() = default;

// Releases the lock when the caller did not, so an early return in its code does not keep other
// runs out.
CorridaFacturacion::~CorridaFacturacion() { Soltar(); }

QDate CorridaFacturacion::Periodo(const QDate& fecha)
{
    if (!fecha.isValid()) return {};
    // addMonths brings the day back to the month's length, so 2024-03-31 gives 2024-02-29 and then
    // 2024-02-01; an invoice dated 2024-01-15 bills 2023-12-01.
    const QDate anterior = fecha.addMonths(-1);
    return QDate(anterior.year(), anterior.month(), 1);
}

QString CorridaFacturacion::MesPeriodo(const QDate& periodo)
{
    // The locale is named here so that the legend's month stays in Spanish even if the default
    // locale changes.
    return QLocale(QLocale::Spanish, QLocale::Argentina).monthName(periodo.month()) + "/" + QString::number(periodo.year());
}

QString CorridaFacturacion::Leyenda(const QDate& periodo) { return "Mantenimiento Sistema de Seguros - " + MesPeriodo(periodo); }

QString CorridaFacturacion::LeyendaK(const QDate& periodo) { return "Servicios en computación - " + MesPeriodo(periodo); }

QString CorridaFacturacion::Letra(int empresa, int tipo, int tipoFac, bool negro)
{
    // Position in the three-letter groups below: invoice 0, debit note 1, credit note 2; any other
    // kind counts as an invoice.
    const int k = tipo == 2 ? 1 : tipo == 3 ? 2 : 0;
    // The company is tested before the proforma mark, so a proforma customer of company 2 still
    // gets K, L or M. For company 4 without the mark, a credit note (k = 2) gives C for class 1
    // and Z for any other class.
    if (empresa == 2 || empresa == 3 || empresa == 7 || empresa == 8) return QString(QLatin1Char("KLM"[k]));
    if (negro) return QString(QLatin1Char("FGH"[k]));
    return QString(QLatin1Char(tipoFac == 1 ? "ABC"[k] : "XYZ"[k]));
}

// The value is quoted because Iva_TipoFac holds text. An empty answer makes PreFacturacion add no
// condition, which selects every class.
QString CorridaFacturacion::CondicionFiltro(int filtro)
{
    switch (filtro) {
    case 1: return "Iva_TipoFac = '1'";
    case 2: return "Iva_TipoFac = '2'";
    default: return {};
    }
}

bool CorridaFacturacion::Tomar(QString* error)
{
    // A second call while the lock is held answers true without asking again: PostgreSQL counts
    // repeated session locks, and Soltar unlocks once. With another engine only the flag is set
    // and cerrojo_ stays null.
    if (tomada_ || ventas_.conexion().motor() != bd::Motor::PostgreSQL) {
        tomada_ = true;
        return true;
    }
    std::unique_ptr<bd::Conexion> c = bd::pool::tomar(ventas_.conexion().cadena());
    bool ok = false;
    // ok separates a query that failed from an answer of false, which means that another session
    // holds the lock.
    const QVariant v = c->abierta() ? c->valor(corridafacturacion_::TOMAR, {}, &ok) : QVariant();
    if (!ok) {
        if (error) *error = "No se pudo verificar si hay otra facturación automática en curso: " + corridafacturacion_::motivoError(c->error());
        return false;
    }
    if (!v.toBool()) {
        if (error) *error = "Hay otra facturación automática en curso";
        // This connection works and holds no lock, so it can go back to the pool; the one that
        // failed above is dropped instead.
        bd::pool::devolver(std::move(c));
        return false;
    }
    // Keeping the connection is what keeps the lock: returned to the pool, it could be handed to
    // other code with the lock still on it.
    cerrojo_ = std::move(c);
    tomada_ = true;
    return true;
}

void CorridaFacturacion::Soltar()
{
    if (!tomada_) return;
    // Cleared first, so a repeated call, such as the destructor's after an explicit release,
    // returns at once.
    tomada_ = false;
    if (!cerrojo_) return;
    // a connection that still holds the lock is closed instead of being kept idle
    if (cerrojo_->abierta() && cerrojo_->valor(corridafacturacion_::SOLTAR).toBool()) bd::pool::devolver(std::move(cerrojo_));
    cerrojo_.reset();
}

// Answers false when no lock connection is kept, as with SQLite, so there only the data connection
// decides whether the run goes on.
bool CorridaFacturacion::cerrojoPerdido()
{
    // the data objects' statements run on a connection opened anew when one breaks; the
    // lock's connection is not replaced, so a run that lost it stops there
    return cerrojo_ && !cerrojo_->consultar("SELECT 1");
}

std::optional<CorridaFacturacion::Datos> CorridaFacturacion::Pendiente()
{
    // Only the newest run is looked at: an older unfinished one is not offered once a later run
    // has been recorded.
    bd::RS rs = ventas_.conexion().consultar("SELECT FA_Id, FA_Fecha, FA_Periodo, FA_Tipo, FA_Filtro, FA_Detalle, FA_DetalleK, "
                                             "FA_Estado, FA_Equipo, FA_Usuario FROM FacturaAuto ORDER BY FA_Id DESC LIMIT 1");
    if (!rs || rs->RecordCount() == 0) return std::nullopt;
    Datos d;
    d.Estado = rs->campo("FA_Estado").texto().trimmed();
    // Every other state counts as unfinished, "en curso" included, because a killed program or a
    // lost connection leaves the row that way.
    if (d.Estado == TERMINADA) return std::nullopt;
    d.Id = rs->campo("FA_Id").entero();
    d.Fecha = rs->campo("FA_Fecha").fechaHora().date();
    d.Periodo = rs->campo("FA_Periodo").fechaHora().date();
    d.Tipo = rs->campo("FA_Tipo").entero();
    d.Filtro = rs->campo("FA_Filtro").entero();
    d.Detalle = rs->campo("FA_Detalle").texto();
    d.DetalleK = rs->campo("FA_DetalleK").texto();
    d.Equipo = rs->campo("FA_Equipo").texto().trimmed();
    d.Usuario = rs->campo("FA_Usuario").entero();
    return d;
}

// Must come before Facturar for a new run: the Id read back here is what each family row carries
// in FAF_Corrida and what cerrar updates. If the insert fails, d keeps its former Id although the
// other fields are already filled.
bool CorridaFacturacion::Iniciar(Datos& d)
{
    d.Estado = EN_CURSO;
    // Cut to the 20 characters that the FA_Equipo parameter below declares.
    d.Equipo = bd::primeros(NombreEquipo, 20);
    d.Usuario = IdUsuario;
    if (!d.Periodo.isValid()) d.Periodo = Periodo(d.Fecha);
    qint64 id = 0;
    const bool ok = ventas_.conexion().insertar(
        "INSERT INTO FacturaAuto (FA_Fecha, FA_Periodo, FA_Tipo, FA_Filtro, FA_Detalle, FA_DetalleK, FA_Usuario, FA_Equipo, "
        "FA_Inicio, FA_Familias, FA_Facturadas, FA_Fallidas, FA_Salteadas, FA_Estado) VALUES (?,?,?,?,?,?,?,?,?,0,0,0,0,?)",
        {bd::pFecha("FA_Fecha", d.Fecha.startOfDay()), bd::pFecha("FA_Periodo", d.Periodo.startOfDay()), bd::pEntero("FA_Tipo", d.Tipo),
         bd::pEntero("FA_Filtro", d.Filtro), bd::pTexto("FA_Detalle", 0, d.Detalle), bd::pTexto("FA_DetalleK", 0, d.DetalleK),
         bd::pEntero("FA_Usuario", d.Usuario), bd::pTexto("FA_Equipo", 20, d.Equipo),
         bd::pFecha("FA_Inicio", reloj::ahora()), bd::pTexto("FA_Estado", 12, d.Estado)},
        "FA_Id", &id);
    if (ok) d.Id = int(id);
    return ok;
}

// Only the state changes. The Id has to stay, since Facturar recognises by it the families this
// run billed before it was stopped.
bool CorridaFacturacion::Reanudar(Datos& d)
{
    d.Estado = EN_CURSO;
    return ventas_.conexion().ejecutar("UPDATE FacturaAuto SET FA_Estado = ? WHERE FA_Id = ?",
                                       {bd::pTexto("FA_Estado", 12, d.Estado), bd::pEntero("FA_Id", d.Id)});
}

// The billed count is taken from the family rows instead of r, because r covers one pass only: 40
// families before a stop and 60 after it give r.Facturadas = 60 but FA_Facturadas = 100. The other
// counts are those of the last pass.
bool CorridaFacturacion::cerrar(const Datos& d, const Resultado& r, const QString& estado)
{
    return ventas_.conexion().ejecutar(
        "UPDATE FacturaAuto SET FA_Fin = ?, FA_Familias = ?, "
        "FA_Facturadas = (SELECT COUNT(*) FROM FacturaAutoFamilia WHERE FAF_Corrida = ?), "
        "FA_Fallidas = ?, FA_Salteadas = ?, FA_Estado = ? WHERE FA_Id = ?",
        {bd::pFecha("FA_Fin", reloj::ahora()), bd::pEntero("FA_Familias", r.Familias),
         bd::pEntero("FAF_Corrida", d.Id), bd::pEntero("FA_Fallidas", r.Fallidas), bd::pEntero("FA_Salteadas", r.Salteadas),
         bd::pTexto("FA_Estado", 12, estado), bd::pEntero("FA_Id", d.Id)});
}

// Selects the families, sets aside those already billed, then bills the rest one by one. A family
// that fails is noted and the loop goes on; only a lost connection or the caller's answer stops
// it. The lock is not taken or checked at the start, so Tomar is the caller's duty.
CorridaFacturacion::Resultado CorridaFacturacion::Facturar(const Datos& d, const std::function<bool(const Paso&)>& alAvanzar)
{
    using namespace corridafacturacion_;
    Resultado r;
    bd::Conexion& cn = ventas_.conexion();
    const QDate periodo = d.Periodo.isValid() ? d.Periodo : Periodo(d.Fecha);

    // The period's first day is also the installation limit: a run dated 2024-01-15 passes
    // 2023-12-01, so a customer installed on 2023-12-05 first enters with the January period.
    bd::RS familias = prefacturas_.PreFacturacion(periodo, CondicionFiltro(d.Filtro));
    // Null means either no family or a failed query; the connection's error tells them apart, and
    // with no family r.Error stays empty.
    if (!familias) {
        if (prefacturas_.conexion().error().hay()) r.Error = "No se pudieron leer las familias a facturar: " + motivoError(prefacturas_.conexion().error());
        cerrar(d, r, TERMINADA);
        return r;
    }
    // the families of this period and kind billed before: by another run (skipped) or by this
    // one before it was stopped (neither billed again nor counted as skipped). A voucher voided
    // since bills nothing: its family is billed again.
    QSet<int> facturadas, propias;
    {
        // The left join keeps a row whose voucher is no longer in Ventas, and such a family still
        // counts as billed.
        bd::RS rs = cn.consultar(QStringLiteral("SELECT f.FAF_Familia, f.FAF_Corrida FROM FacturaAutoFamilia f LEFT JOIN Ventas v "
                                                "ON v.FVen_Id = f.FVen_Id WHERE f.FAF_Periodo = ? AND f.FAF_Tipo = ? AND "
                                                "f.FAF_Reemplazada = 0 AND (v.FVen_Id IS NULL OR ")
                                     + clsVentas::SqlNoAnulado + ")",
                                 {bd::pFecha("FAF_Periodo", periodo.startOfDay()), bd::pEntero("FAF_Tipo", d.Tipo)});
        if (!rs) {
            r.Error = "No se pudieron leer las familias ya facturadas: " + motivoError(cn.error());
            // Returns without cerrar, so the run's row stays unfinished and can be resumed.
            r.ConexionPerdida = !cn.consultar("SELECT 1") || cerrojoPerdido();
            return r;
        }
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            (rs->campo(1).entero() == d.Id ? propias : facturadas).insert(rs->campo(0).entero());
    }
    struct Pendiente { int familia, empresa; };
    std::vector<Pendiente> lista;
    // Familias counts every selected family before any is left out: with 10 selected, 3 billed by
    // this run and 2 by another, Familias is 10, Salteadas 2 and the list holds 5.
    for (familias->MoveFirst(); !familias->Eof(); familias->MoveNext()) {
        ++r.Familias;
        const int familia = familias->campo("Pre_Familia").entero();
        if (propias.contains(familia)) continue;
        if (facturadas.contains(familia)) ++r.Salteadas;
        else lista.push_back({familia, familias->campo("Cli_Empresa").entero()});
    }

    const QString prefijo = config::texto("ParametrosEmpresa/PrefijoBanelco");
    const int m = int(lista.size());
    clsVentas& v = ventas_;
    for (int i = 0; i < m; ++i) {
        const Pendiente& p = lista[size_t(i)];
        // The step points at the shared voucher object, so the caller must read Venta during the
        // callback; the next family overwrites it.
        Paso paso{i + 1, m, p.familia, false, &v};
        auto fallar = [&](const QString& motivo) {
            ++r.Fallidas;
            r.Fallas << Falla{p.familia, p.empresa, motivo};
        };
        bd::RS datos = prefacturas_.PrefaDatos(p.familia);
        if (!datos) {
            // A query error alone does not stop the run: the connection is tried again first, then
            // the lock's. With no error there was simply no row, and the family is recorded as
            // failed.
            if (prefacturas_.conexion().error().hay() && (!prefacturas_.conexion().consultar("SELECT 1") || cerrojoPerdido())) {
                r.ConexionPerdida = true;
                r.Error = "Se perdió la conexión con la base de datos: " + motivoError(prefacturas_.conexion().error());
                break;
            }
            fallar("No se encontraron los datos de facturación del cliente (inactivo o sin situación de IVA).");
        } else {
            const bool negro = datos->campo("Cli_Negro").booleano();
            const int tipoFac = datos->campo("Iva_TipoFac").texto().trimmed().toInt();
            v.Tipo = Letra(p.empresa, d.Tipo, tipoFac, negro);
            const bool claseC = v.Tipo == "K" || v.Tipo == "L" || v.Tipo == "M";
            v.Automatica = true;
            v.Fecha = d.Fecha.startOfDay();
            v.Cliente = p.familia;
            v.CondiPago = datos->campo("Cli_CondiPago").entero();
            v.RazSocial = datos->campo("Cli_FacNombre").texto();
            const QString cuit = datos->campo("Cli_Cuit").texto();
            v.CUIT = cuit.trimmed().isEmpty() ? QString("") : cuit;
            v.SitIVA = datos->campo("Cli_TipoIva").entero();
            v.Imputacion = datos->campo("Cli_Imputacion").entero();
            v.Vendedor = datos->campo("Cli_Vendedor").entero();
            v.Empresa = p.empresa;
            v.TasaIva = datos->campo("Iva_Tasa").doble();
            // v is the same object for the whole run, so the print marks, CAE data and balance are
            // set again for each family; otherwise the previous voucher's values could remain.
            v.Impresa = false;
            v.ImpresaD = false;
            v.Leyenda = claseC ? d.DetalleK : d.Detalle;
            v.RapiP = "";
            v.CAE = "";
            v.CAEVto = FechaCero();
            v.AFIPCB = "";
            v.AFIPNW = "";
            v.SaldoCli = Moneda();
            QString avisoBanelco;
            v.Banelco = "";
            // Only companies 4 and 6 get this payment code. A problem making it does not prevent
            // the voucher; its message joins the warnings once the family is billed.
            if (!claseC && (p.empresa == 4 || p.empresa == 6)) {
                v.Banelco = CodigoPagoBanelco(prefijo, p.familia, &avisoBanelco);
            }
            // Called by altaFacturaFamilia with the new voucher's id, inside the voucher's
            // transaction. Answering false reports that the family's row was not written, so the
            // voucher must not stand alone.
            const clsVentas::AltaFamilia alta = v.altaFacturaFamilia([&](bd::Conexion& c, qint64 id, clsVentas::AltaFamilia& a) {
                // Has to run before the insert: until the voided voucher's row is marked as
                // replaced, its key would refuse the new one.
                if (!c.ejecutar(REEMPLAZAR_FAMILIA, {bd::pFecha("FAF_Periodo", periodo.startOfDay()), bd::pEntero("FAF_Tipo", d.Tipo),
                                                     bd::pEntero("FAF_Familia", p.familia)}))
                    return false;
                if (c.ejecutar(INSERT_FAMILIA, {bd::pEntero("FAF_Corrida", d.Id), bd::pFecha("FAF_Periodo", periodo.startOfDay()),
                                                bd::pEntero("FAF_Tipo", d.Tipo), bd::pEntero("FAF_Familia", p.familia),
                                                bd::pEntero("FVen_Id", id)}))
                    return true;
                // Read right after the failed insert, since it describes the last statement. It
                // shows that the family was billed after the list was read, for instance by
                // another workstation on a database without the lock.
                a.yaFacturada = c.ultimoFueClaveDuplicada();
                return false;
            });
            if (alta.ok) {
                ++r.Facturadas;
                paso.Facturada = true;
                QString aviso = alta.aviso;
                if (!avisoBanelco.isEmpty()) aviso = avisoBanelco + (aviso.isEmpty() ? "" : " ") + aviso;
                if (!aviso.isEmpty()) r.Avisos << Falla{p.familia, p.empresa, aviso};
            } else if (alta.yaFacturada) {
                // A duplicate found this late is a skip, not a failure, just like one found while
                // the list was built.
                ++r.Salteadas;
            } else if (alta.conexionPerdida || cerrojoPerdido()) {
                r.ConexionPerdida = true;
                r.Error = "Se perdió la conexión con la base de datos: " + alta.motivo;
                // Leaves before alAvanzar, so the caller gets no step for this family; it learns
                // of the loss from the result.
                break;
            } else {
                fallar(alta.motivo);
            }
        }
        if (alAvanzar && !alAvanzar(paso)) {
            // Stopping at the last family is not a cancellation: with m = 5 and i = 4, 5 < 5 is
            // false and the run closes as finished.
            r.Cancelada = i + 1 < m;
            break;
        }
    }
    // After a lost connection the row is left "en curso", which Pendiente reports as a run to
    // resume.
    if (!r.ConexionPerdida) cerrar(d, r, r.Cancelada ? INTERRUMPIDA : TERMINADA);
    return r;
}
