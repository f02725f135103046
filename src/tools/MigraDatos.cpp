/*
 * Loads the earlier system's text exports and its customer table into the current database, one
 * command per method. Each command hands its body to correr, which opens the run, rolls it back on
 * a Fallo and otherwise commits. The body reads records through Archivo and Registro, or rows
 * through BaseAnterior, fills a business class bound to the run's connection and keeps the counts.
 * A record that cannot be taken either throws, which undoes the whole run, or is left out, in most
 * cases with a line in listados. CompletoClientes goes over customers already stored, so it
 * belongs after Clientes.
 */
#include "tools/MigraDatos.h"
#include "billing/clsPrefacturas.h"
#include "collections/clsPagos.h"
#include "customers/clsClientes.h"
#include "customers/clsDetalle.h"
#include "platform/config.h"
#include "platform/fechas.h"
#include "platform/reloj.h"
#include "renewals/clsRenovaciones.h"
#include "sales/clsVentas.h"
#include "shell/globales.h"
#include "tools/LectorMigra.h"
#include <QDir>
#include <cmath>
#include <optional>

namespace migra {

namespace migradatos_ {

using mant::Fallo;

// One record of a file, with what a failure message must name.
struct Registro {
    QString archivo;
    int numero = 0;
    QStringList c;

    // Names the spot a failure message points at, for example "clientes.txt, registro 3, campo 6
    // (provincia)". The field names are UTF-8 literals with accents, hence fromUtf8.
    QString donde(int i, const char* nombre) const
    {
        return QStringLiteral("%1, registro %2, campo %3 (%4)").arg(archivo).arg(numero).arg(i).arg(QString::fromUtf8(nombre));
    }
    // Fields count from 1, as in the messages, so i must lie between 1 and the number of fields
    // given to Archivo. Archivo throws on a short record, so a record it hands over holds all of
    // them.
    QString tx(int i) const { return c.at(i - 1); }
    // A field read as a number, a date or a code: the blanks a field keeps are no part of it.
    QString valor(int i) const { return tx(i).trimmed(); }
    // For fields that must hold a whole number: "123.00" gives 123, while an empty field or "12x"
    // stops the run. The range check lets the callers cast the result to int without changing it.
    qint64 entero(int i, const char* nombre) const
    {
        bool ok = false;
        const qint64 v = migra::entero(tx(i), &ok);
        if (!ok)
            throw Fallo(donde(i, nombre) + QStringLiteral(": \"%1\" no es un número entero.").arg(tx(i)));
        if (v > 2147483647LL || v < -2147483647LL)
            throw Fallo(donde(i, nombre) + QStringLiteral(": %1 está fuera de rango.").arg(tx(i)));
        return v;
    }
    // Takes the leading number and does not fail: "12abc" gives 12, an empty field 0. It suits
    // tests such as "above 0"; a value to be stored needs redondeado, redondeadoOFallo or entero,
    // which refuse such text.
    double num(int i) const { return valorNumerico(tx(i)); }
    // The field's numeric value rounded to a whole number that fits 32 bits; nothing, and why
    // in *motivo, when the field is not a plain decimal number or does not fit: "1e30", "NaN"
    // or "1e-400" would otherwise be stored as another value. An empty field is 0.
    std::optional<int> redondeado(int i, const char* nombre, QString* motivo) const
    {
        const QString t = valor(i);
        if (t.isEmpty()) return 0;
        if (!esDecimal(t)) {
            *motivo = QStringLiteral("%1 \"%2\" no es un número decimal").arg(QString::fromUtf8(nombre), t);
            return std::nullopt;
        }
        bool ok = false;
        const double d = t.toDouble(&ok);
        // The limit is tested before rounding: 2147483647.4 still rounds to the largest int, while
        // 2147483647.5 would round up to 2147483648 and no longer fit.
        if (!ok || std::fabs(d) >= 2147483647.5) {
            *motivo = QStringLiteral("%1 \"%2\" fuera de rango").arg(QString::fromUtf8(nombre), t);
            return std::nullopt;
        }
        // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
        return int(std::llround(d));
    }
    // The same, for a file whose bad field stops the run.
    int redondeadoOFallo(int i, const char* nombre) const
    {
        QString motivo;
        const std::optional<int> v = redondeado(i, nombre, &motivo);
        if (!v) throw Fallo(donde(i, nombre) + QStringLiteral(": ") + motivo + QStringLiteral("."));
        return *v;
    }
    // An amount: a plain decimal number (the earlier system writes a decimal point and no
    // thousands) that the money columns hold; anything else stops the run. An empty field is 0.
    Moneda importe(int i, const char* nombre) const
    {
        const QString t = valor(i);
        if (t.isEmpty()) return Moneda();
        if (!esDecimal(t))
            throw Fallo(donde(i, nombre) + QStringLiteral(": \"%1\" no es un importe decimal.").arg(t));
        bool ok = false;
        // The text goes to Moneda with a decimal comma: "1234.50" is passed as "1234,50".
        // esDecimal has already refused commas and a second point, so the replacement cannot
        // produce two separators.
        const Moneda m = Moneda::desdeTexto(QString(t).replace(u'.', u','), &ok);
        if (!ok) throw Fallo(donde(i, nombre) + QStringLiteral(": %1 está fuera de rango.").arg(t));
        return m;
    }
    QDateTime fecha(int i, const char* nombre) const
    {
        // "20240315" becomes 15/03/2024. An empty or zero field becomes 01/01/1900 through fFecha,
        // so it counts as a date and does not throw; "20240230" gives 30/02/2024, which is no
        // date, and stops the run.
        const QDate d = QDate::fromString(fFecha(valor(i)), "dd/MM/yyyy");
        if (!d.isValid())
            throw Fallo(donde(i, nombre) + QStringLiteral(": \"%1\" no es una fecha (aaaammdd).").arg(tx(i)));
        return QDateTime(d, QTime(0, 0));
    }
};

// One export read record by record, each a fixed number of fields. A wrong field count or a broken
// quote would shift the fields that follow, so each of these defects throws a Fallo instead of
// handing over a doubtful record. A file that cannot be opened throws already in the constructor.
class Archivo {
public:
    Archivo(const QString& carpeta, const QString& nombre, int campos)
        : nombre_(nombre), campos_(campos), lector_(QDir(carpeta).filePath(nombre))
    {
        if (!lector_.abierto())
            throw Fallo(QStringLiteral("No se encuentra el archivo %1 en %2.").arg(nombre, QDir::toNativeSeparators(carpeta)));
    }
    bool siguiente(Registro* r)
    {
        // Returns before touching *r, so after the reading loop r still holds the last record;
        // Detalle relies on its number when it writes the last group.
        if (lector_.fin())
            return false;
        int faltan = 0;
        r->archivo = nombre_;
        // The answer is kept and looked at only after the two quote checks: a broken quote can
        // also leave the record short, and the message has to name the quote, not the missing
        // fields.
        const bool completo = lector_.leer(campos_, &r->c, &faltan);
        // a quote that never closes took the rest of the file: nothing after it can be trusted
        if (lector_.campoSinCerrar() > 0)
            throw Fallo(QStringLiteral("%1, registro %2, campo %3: el texto entre comillas no se cierra; se leería hasta el "
                                       "final del archivo.").arg(nombre_).arg(lector_.registro()).arg(lector_.campoSinCerrar()));
        // where the text went wrong, not a later field or record its rest pushed along
        if (lector_.campoCerradoAntes() > 0)
            throw Fallo(QStringLiteral("%1, registro %2, campo %3: una comilla seguida de una coma cierra el texto \"%4\" antes "
                                       "de su final; el resto del texto se leería como otros campos.")
                            .arg(nombre_).arg(lector_.registroCerradoAntes()).arg(lector_.campoCerradoAntes())
                            .arg(lector_.textoCerradoAntes()));
        if (!completo)
            throw Fallo(QStringLiteral("%1, registro %2: el registro está incompleto (faltan %3 de %4 campos).")
                            .arg(nombre_).arg(lector_.registro()).arg(faltan).arg(campos_));
        r->numero = lector_.registro();
        return true;
    }
private:
    QString nombre_;
    int campos_;
    LectorSecuencial lector_;
};

// The earlier system's customer table, on its own connection.
struct BaseAnterior {
    std::unique_ptr<bd::Conexion> cn;
    // The constructor throws unless the connection opens, so a body that holds a BaseAnterior can
    // query it at once. This connection stands apart from the run's transaction; the commands here
    // only read from it.
    explicit BaseAnterior(const QString& cadena)
    {
        if (cadena.trimmed().isEmpty())
            throw Fallo(QStringLiteral("Falta la conexión a la base del sistema anterior (Migracion/CadenaAnterior)."));
        cn = std::make_unique<bd::Conexion>(cadena);
        if (!cn->abrir())
            throw Fallo(QStringLiteral("No se pudo abrir la base del sistema anterior: ") + mant::motivo(*cn));
    }
};

// A whole number of a column of the earlier base, which may hold it as text.
qint64 enteroAnterior(const bd::Recordset& rs, const char* col, qint64 codigo, bool* nulo = nullptr)
{
    const bd::Valor v = rs.campo(col);
    if (v.esNulo() || v.texto().trimmed().isEmpty()) {
        // A caller that passes nulo treats an empty column as a valid state and gets 0 with the
        // flag set. Without nulo an empty column stops the run, so a required code cannot slip
        // through as 0.
        if (nulo) {
            *nulo = true;
            return 0;
        }
        throw Fallo(QStringLiteral("Base anterior, cliente %1, columna %2: está vacía.").arg(codigo).arg(col));
    }
    if (nulo)
        *nulo = false;
    bool ok = false;
    const qint64 n = migra::entero(v.texto(), &ok);
    if (!ok)
        throw Fallo(QStringLiteral("Base anterior, cliente %1, columna %2: \"%3\" no es un número entero.")
                        .arg(codigo).arg(col).arg(v.texto()));
    return n;
}

QString siNo(bool b) { return b ? "1" : "0"; }

// What the customer lists would find no row for in the record ("" when nothing): such a
// customer is not stored, since no list would show it. A failed check stops the run.
QString sinFila(clsClientes& cli)
{
    bool error = false;
    const QString falta = cli.CodigosSinFila(&error);
    // The returned text has two meanings: with error set it tells why the check itself failed,
    // otherwise which codes have no row. The flag must be looked at first, or a failed query would
    // pass for a customer to leave out.
    if (error)
        throw Fallo(QStringLiteral("Cliente %1: ").arg(cli.Cod) + falta);
    return falta;
}

// A text column's width as the renewals class writes it.
int anchoRenovacion(const char* columna)
{
    for (const auto& c : clsRenovaciones::tabla().columnas)
        if (c.columna == QLatin1String(columna)) return c.tam;
    // An unknown column name gives width 0, and any text that is not empty would then count as too
    // long. The names passed in must match those of clsRenovaciones::tabla().
    return 0;
}

} // namespace migradatos_

using namespace migradatos_;

MigraDatos::MigraDatos(Progreso progreso)
    : carpeta(RutaAplicacion), cadenaAnterior(config::texto("Migracion/CadenaAnterior")), progreso_(std::move(progreso))
{
}

// Gives the account, "A" or "F", that a document letter belongs to, ignoring case and blanks
// around it: "b " gives "A", "g" gives "F". An empty result means the letter is not known; Pagos
// and PagosTarjeta then list the record and write no payment.
QString MigraDatos::cuentaDeLetra(const QString& letra)
{
    const QString l = letra.trimmed().toUpper();
    // contains would also find an empty text, or a run of letters such as "ABC", so only a single
    // letter may go further.
    if (l.size() != 1)
        return QString();
    if (QStringLiteral("ABCXYZKLMPQR").contains(l))
        return "A";
    if (QStringLiteral("FGH").contains(l))
        return "F";
    return QString();
}

// Tells the letters whose amounts are stored as negative. Each of the five also has an account in
// cuentaDeLetra, so a letter added here needs a place there too.
bool MigraDatos::esNotaCredito(const QString& letra)
{
    const QString l = letra.trimmed().toUpper();
    return l.size() == 1 && QStringLiteral("CZMRH").contains(l);
}

// Works the tax rate back from the amounts, as a percentage with two decimals. The signs are
// dropped, so a credit note gives the same rate as an invoice: total 121 and base 100 give 21, and
// so do -121 and -100. A zero base gives 0, which avoids the division.
double MigraDatos::tasaIva(double total, double base)
{
    const double t = std::fabs(total), b = std::fabs(base);
    double tasa = 0;
    if (b > 0)
        tasa = std::round((t - b) / b * 100.0 * 100.0) / 100.0;
    // Also catches a total below its base, whose rate comes out negative.
    if (tasa < 0.05)
        tasa = 0;
    // Rounded amounts seldom give the exact rate: total 121.30 over base 100 gives 21.3, which
    // becomes 21. The four rates lie more than 1 apart, so at most one is within 0.5; a rate far
    // from them all, such as 10.5, stays as computed.
    for (double fija : {19.0, 21.0, 28.5, 31.5})
        if (std::fabs(tasa - fija) < 0.5)
            tasa = fija;
    return tasa;
}

// Runs one command from start to end and builds the text the user sees. The body returns its
// closing words or throws a Fallo; it must not call terminar itself, since each path after iniciar
// succeeds does so here. When iniciar refuses, the body is not run at all.
Resultado MigraDatos::correr(const QString& comando, const QString& seleccion, bool soloAgrega, const Cuerpo& cuerpo)
{
    Resultado r;
    mant::CorridaMant corrida(comando, seleccion, soloAgrega);
    QString motivo;
    if (!corrida.iniciar(&motivo)) {
        r.mensaje = motivo;
        return r;
    }
    QString fin;
    try {
        fin = cuerpo(corrida, r);
    } catch (const Fallo& f) {
        // terminar comes before the counts are copied: the rollback moves the written rows to
        // deshechos, and textoDeshecho needs them there.
        corrida.terminar(false, f.mensaje);
        r.conteo = corrida.conteo;
        r.mensaje = f.mensaje + "\n" + r.conteo.textoDeshecho();
        return r;
    }
    // an empty file (nothing, or only the end mark), or one of which nothing was written, does
    // not spend a command that runs once
    if (corrida.nadaLeido()) {
        // The message is completed, list included, before terminar receives it for the run's
        // header; the closing counts can only be added afterwards, once the rollback has moved
        // them.
        r.mensaje = corrida.textoNadaLeido();
        if (!r.listados.isEmpty())
            r.mensaje += QStringLiteral("\nRevisar:\n") + r.listados.join("\n");
        corrida.terminar(false, r.mensaje);
        r.conteo = corrida.conteo;
        r.mensaje += "\n" + r.conteo.textoDeshecho();
        return r;
    }
    // Added before the commit, so that the text given to terminar also names the records left for
    // a person to look at.
    if (!r.listados.isEmpty())
        fin += QStringLiteral("\nRevisar:\n") + r.listados.join("\n");
    r.ok = corrida.terminar(true, fin);
    r.conteo = corrida.conteo;
    // Three outcomes are told apart: the run is kept, nobody knows whether it was kept, or the
    // commit failed and nothing was. sinSaber must be tested before the last case, which speaks of
    // a run undone.
    if (r.ok) r.mensaje = fin + "\n" + r.conteo.texto();
    // maybe kept: told so, never as undone
    else if (!r.conteo.sinSaber.isEmpty()) r.mensaje = fin + "\n" + r.conteo.textoDeshecho();
    else r.mensaje = QStringLiteral("No se pudo confirmar la corrida: ") + mant::motivo(corrida.cn()) + "\n"
                     + r.conteo.textoDeshecho();
    return r;
}

// Adds the customers of clientes.txt, 31 fields each. It is not a run-once command because codes
// already stored are skipped, so a corrected file can be run again to add the ones left out.
Resultado MigraDatos::Clientes()
{
    return correr("Clientes", "clientes.txt", false, [this](mant::CorridaMant& run, Resultado& res) {
        Archivo f(carpeta, "clientes.txt", 31);
        // One object serves the whole file, so the loop sets each property again, even those the
        // file does not bring. A property added later has to be set there too, or it could carry
        // over from the customer before.
        clsClientes cli(run.cn());
        Registro r;
        while (f.siguiente(&r)) {
            ++run.conteo.leidos;
            const int cod = int(r.entero(1, "código"));
            // a code already present is left as it is: a second import changes nothing
            if (run.cn().valor("SELECT COUNT(*) FROM Clientes WHERE Cli_Cod = ?", {bd::pEntero("c", cod)}).toInt() > 0) {
                ++run.conteo.omitidos;
                continue;
            }
            cli.Cod = cod;
            cli.Nombre = r.tx(2).trimmed();
            cli.Licencia = cli.Nombre;
            cli.FacNombre = cli.Nombre;
            cli.Domicilio = r.tx(3).trimmed();
            cli.FacDomicilio = cli.Domicilio;
            QString cpa = r.tx(4).trimmed();
            // A four-digit code padded with a zero loses the padding: "01425" becomes "1425".
            // Codes of another length or without the leading zero stay as they are.
            if (cpa.size() == 5 && cpa.startsWith('0'))
                cpa = cpa.mid(1);
            cli.CPA = cpa;
            cli.FacCPA = cpa;
            cli.Localidad = r.tx(5).trimmed();
            cli.FacLocalidad = cli.Localidad;
            cli.Prov = int(r.entero(6, "provincia"));
            cli.FacProv = cli.Prov;
            cli.Tel = r.tx(7).trimmed();
            // 13 characters are the length of a CUIT written with its two dashes: 2 + 1 + 8 + 1 +
            // 1.
            cli.CUIT = r.tx(8).left(13);
            cli.FUltInst = r.fecha(10, "última instalación");
            cli.TipoIva = int(r.entero(12, "condición de IVA"));
            cli.Vendedor = int(r.entero(14, "vendedor"));
            cli.FInstalacion = r.fecha(19, "instalación");
            cli.Observaciones = r.tx(20).trimmed();
            // The address is taken from the remarks: if they hold an "@", the whole text is used
            // as Email and also stays in Observaciones.
            cli.Email = cli.Observaciones.contains('@') ? cli.Observaciones : QString();
            cli.Fax = r.tx(24).trimmed() + " ";
            // One field of the export feeds two properties. 3 gives Estado 2 and CondiPago 1; 6
            // gives Estado 1 and CondiPago 2; anything else, an empty field included, gives 1 and
            // 1.
            const double estado = r.num(25);
            cli.Estado = estado == 3 ? 2 : 1;
            cli.CondiPago = estado == 6 ? 2 : 1;
            // An empty, zero or negative field takes 10. The first test reads only the leading
            // number, so "12x" passes it as 12 and is then refused by redondeadoOFallo, which
            // stops the run.
            cli.Imputacion = r.num(30) > 0 ? r.redondeadoOFallo(30, "imputación") : 10;
            cli.Celular.clear();
            cli.Despacho = 1;
            cli.Migracion = FechaNula();
            cli.Equipo.clear();
            cli.Interfaces.clear();
            cli.Zona = 1;
            cli.Version = 1;
            cli.UserAlta = IdUsuario;
            // a customer of no company is in no list: it takes the one a missing company reads as
            cli.Empresa = 1;
            if (const QString falta = sinFila(cli); !falta.isEmpty()) {
                ++run.conteo.omitidos;
                res.listados << QStringLiteral("clientes.txt, registro %1: el cliente %2 (%3) no se grabó: %4.")
                                    .arg(r.numero).arg(cod).arg(cli.Nombre, falta);
                continue;
            }
            if (!cli.addCliente())
                throw Fallo(QStringLiteral("clientes.txt, registro %1: no se pudo grabar el cliente %2: %3")
                                .arg(r.numero).arg(cod).arg(mant::motivo(run.cn())));
            ++run.conteo.escritos;
            mostrar(1, cli.Nombre);
            mostrar(2, QString::number(cod));
            mostrar(3, QString::number(run.conteo.leidos));
        }
        return QStringLiteral("fin Clientes");
    });
}

// Completes the billing data of the customers already stored with what the earlier base holds
// under the same code. Customers the earlier base does not have are left out, and so are those
// with nothing to change, so the command can be repeated.
Resultado MigraDatos::CompletoClientes()
{
    return correr("Completo Clientes", "base anterior: clientes", false, [this](mant::CorridaMant& run, Resultado& res) {
        BaseAnterior ant(cadenaAnterior);
        bd::RS cods = run.cn().consultar("SELECT Cli_Cod FROM Clientes ORDER BY Cli_Cod");
        if (!cods)
            throw Fallo(QStringLiteral("No se pudo leer los clientes: ") + mant::motivo(run.cn()));
        clsClientes cli(run.cn());
        for (; !cods->Eof(); cods->MoveNext()) {
            const int cod = cods->campo("Cli_Cod").entero();
            ++run.conteo.leidos;
            bd::RS a = ant.cn->consultar("SELECT * FROM clientes WHERE Cli_cod = ?", {bd::pEntero("c", cod)});
            if (!a)
                throw Fallo(QStringLiteral("No se pudo leer la base del sistema anterior: ") + mant::motivo(*ant.cn));
            if (a->Eof()) {
                ++run.conteo.omitidos;
                continue;
            }
            mostrar(4, a->campo("Cli_cod").texto() + " " + a->campo("Cli_nom").texto() + " " + a->campo("Cli_Importe").texto());
            // The customer is loaded before anything is set: the loaded values are the "before"
            // side of the change log, and the properties not replaced below keep what the table
            // holds.
            if (!cli.getClientes("Cli_Cod = " + QString::number(cod), QString()))
                throw Fallo(QStringLiteral("No se pudo leer el cliente %1.").arg(cod));
            struct Valores { QString facNombre, facDom, facCPA, facLoc, nroTarj; int facProv, despacho, tarjeta; bool negro; };
            // Filled by position: five texts, three numbers and the flag, in the order the struct
            // declares them. Two texts swapped here would still compile and be logged under each
            // other's column.
            const Valores antes{cli.FacNombre, cli.FacDomicilio, cli.FacCPA, cli.FacLocalidad, cli.NroTarjeta,
                                cli.FacProv, cli.Despacho, cli.Tarjeta, cli.Negro};
            Valores v;
            v.facNombre = a->campo("Cli_FacNombre").texto();
            if (v.facNombre.trimmed().isEmpty())
                v.facNombre = cli.Nombre;
            v.facDom = a->campo("Cli_Domicilio").texto();
            v.facCPA = a->campo("Cli_CPA").texto();
            v.facLoc = a->campo("Cli_Localidad").texto();
            v.facProv = int(enteroAnterior(*a, "Cli_Prov", cod));
            v.despacho = int(enteroAnterior(*a, "Cli_Despacho", cod));
            bool sinTarjeta = false;
            const qint64 codTarj = enteroAnterior(*a, "Cli_Tarjeta", cod, &sinTarjeta);
            // The old column mixes two things. 1 and 2 stay as Tarjeta; 6 sets Negro and leaves
            // Tarjeta at 0; an empty column or any other number gives Tarjeta 0 and Negro false.
            v.tarjeta = !sinTarjeta && (codTarj == 1 || codTarj == 2) ? int(codTarj) : 0;
            v.negro = !sinTarjeta && codTarj == 6;
            v.nroTarj = a->campo("Cli_NroTarjeta").texto();
            cli.Cod = cod;
            // The new values go into the object first because sinFila examines the object, not the
            // table. If it finds a code without a row, nothing has been written or logged yet, and
            // the next customer's load replaces these values.
            cli.FacNombre = v.facNombre;
            cli.FacDomicilio = v.facDom;
            cli.FacCPA = v.facCPA;
            cli.FacLocalidad = v.facLoc;
            cli.FacProv = v.facProv;
            cli.Despacho = v.despacho;
            cli.Tarjeta = v.tarjeta;
            cli.Negro = v.negro;
            cli.NroTarjeta = v.nroTarj;
            // the customer stays as it was, and so in the lists
            if (const QString falta = sinFila(cli); !falta.isEmpty()) {
                ++run.conteo.omitidos;
                res.listados << QStringLiteral("Base anterior, cliente %1 (%2): no se completó: %3.").arg(cod).arg(cli.Nombre, falta);
                continue;
            }
            const QString clave = QString::number(cod);
            int cambios = 0;
            // Logs a column only when its text differs, and counts it. The comparison is exact, so
            // a change of case or of blanks counts as a change. The log rows belong to the run's
            // transaction and are undone with it.
            auto anotar = [&](const char* col, const QString& x, const QString& y) {
                if (x != y) {
                    run.cambio("Clientes", clave, col, x, y);
                    ++cambios;
                }
            };
            anotar("Cli_FacNombre", antes.facNombre, v.facNombre);
            anotar("Cli_FacDomicilio", antes.facDom, v.facDom);
            anotar("Cli_FacCPA", antes.facCPA, v.facCPA);
            anotar("Cli_FacLocalidad", antes.facLoc, v.facLoc);
            anotar("Cli_FacProv", QString::number(antes.facProv), QString::number(v.facProv));
            anotar("Cli_Despacho", QString::number(antes.despacho), QString::number(v.despacho));
            anotar("Cli_Tarjeta", QString::number(antes.tarjeta), QString::number(v.tarjeta));
            anotar("Cli_Negro", siNo(antes.negro), siNo(v.negro));
            anotar("Cli_NroTarjeta", antes.nroTarj, v.nroTarj);
            if (cambios == 0) {
                ++run.conteo.omitidos;
                continue;
            }
            cli.UserModi = IdUsuario;
            if (!cli.updateClientes())
                throw Fallo(QStringLiteral("No se pudo completar el cliente %1: %2").arg(cod).arg(mant::motivo(run.cn())));
            ++run.conteo.escritos;
        }
        return QStringLiteral("fin completo cli");
    });
}

// Adds one renewal per record of Auxiliar.txt. With no check for renewals already stored, a repeat
// would add them twice, which is why it is a run-once command. A record with several faults is
// listed once, with all its reasons together.
Resultado MigraDatos::Renovaciones()
{
    return correr("Renovaciones", "Auxiliar.txt", true, [this](mant::CorridaMant& run, Resultado& res) {
        Archivo f(carpeta, "Auxiliar.txt", 8);
        clsRenovaciones ren(run.cn());
        Registro r;
        while (f.siguiente(&r)) {
            ++run.conteo.leidos;
            // a field that does not fit its column would refuse the whole file, and a number out
            // of range would be stored as another one: the record is left out and listed, and
            // the run goes on
            QStringList largos;
            // Shared by the two conversions: each reason is copied into largos before the next
            // failure can overwrite it.
            QString motivo;
            const std::optional<int> cli = r.redondeado(1, "código de cliente", &motivo);
            if (!cli) largos << motivo;
            const std::optional<int> meses = r.redondeado(6, "meses", &motivo);
            if (!meses) largos << motivo;
            // The 0 only fills the property for a moment: when a conversion failed, largos is not
            // empty and the record is left out before addRenovaciones.
            ren.Cli = cli.value_or(0);
            // Unlike the two numbers, a date that cannot be read throws and undoes the whole run.
            ren.Fecha = r.fecha(2, "fecha");
            ren.NroCli = r.tx(3);
            ren.Comentario = r.tx(5).trimmed();
            ren.Meses = meses.value_or(0);
            ren.UserAlta = IdUsuario;
            // an empty expiry, not NULL: the expiry lists sort it the same on every database
            ren.Vto = QStringLiteral("");
            if (const int max = anchoRenovacion("Ren_NroCli"); bd::caracteres(ren.NroCli) > max)
                largos << QStringLiteral("número de cliente \"%1\" de %2 caracteres (máximo %3)")
                              .arg(ren.NroCli).arg(bd::caracteres(ren.NroCli)).arg(max);
            if (const int max = anchoRenovacion("Ren_Comentario"); bd::caracteres(ren.Comentario) > max)
                largos << QStringLiteral("comentario de %1 caracteres (máximo %2)").arg(bd::caracteres(ren.Comentario)).arg(max);
            if (!largos.isEmpty()) {
                ++run.conteo.omitidos;
                res.listados << QStringLiteral("Auxiliar.txt, registro %1: la renovación del cliente %2 no se grabó: %3.")
                                    .arg(r.numero).arg(cli ? QString::number(*cli) : r.valor(1), largos.join(", "));
                continue;
            }
            if (!ren.addRenovaciones())
                throw Fallo(QStringLiteral("Auxiliar.txt, registro %1: no se pudo grabar la renovación: %2")
                                .arg(r.numero).arg(mant::motivo(run.cn())));
            ++run.conteo.escritos;
            mostrar(7, r.tx(1));
            mostrar(6, ren.Fecha.toString("dd/MM/yyyy"));
            mostrar(5, QString::number(run.conteo.leidos));
        }
        return QStringLiteral("fin renovaciones");
    });
}

// Gathers consecutive lines of the same customer into one history text. Lines of customers 5, 5
// and 7 make two rows: 5 is written when 7 appears, 7 after the loop, so 3 are read and 2 written.
// The file must come grouped by customer, since one who reappears later gets a second row.
Resultado MigraDatos::Detalle()
{
    return correr("Detalle", "Descri.txt", true, [this](mant::CorridaMant& run, Resultado&) {
        Archivo f(carpeta, "Descri.txt", 5);
        clsDetalle det(run.cn());
        const QDateTime hoy(reloj::hoy(), QTime(0, 0));
        double actual = 0;
        QString texto;
        auto grabar = [&](int registro) {
            det.Cliente = int(std::llround(actual));
            det.Detalle = texto;
            det.Fecha = hoy;
            det.UserAlta = IdUsuario;
            if (!det.addDetalle())
                throw Fallo(QStringLiteral("Descri.txt, registro %1: no se pudo grabar el historial del cliente %2: %3")
                                .arg(registro).arg(det.Cliente).arg(mant::motivo(run.cn())));
            ++run.conteo.escritos;
        };
        Registro r;
        while (f.siguiente(&r)) {
            ++run.conteo.leidos;
            const double cli = r.num(1);
            // a code that would be stored as another customer stops the run here
            (void)r.redondeadoOFallo(1, "cliente");
            if (cli != actual) {
                // The group that just ended closes with the record before this one, hence the
                // number less 1. On the first record texto is still empty and nothing is written.
                if (!texto.isEmpty())
                    grabar(r.numero - 1);
                texto.clear();
                actual = cli;
            }
            // The test comes before fecha because an empty date would otherwise be printed as
            // 01/01/1900. An undated line gets ten blanks instead, the width of dd/MM/yyyy, so the
            // texts stay aligned.
            if (r.num(4) > 0) {
                const QDateTime d = r.fecha(4, "fecha");
                texto += d.toString("dd/MM/yyyy") + " " + r.tx(3) + "\r\n";
            } else {
                texto += QString(10, ' ') + " " + r.tx(3) + "\r\n";
            }
            mostrar(9, r.tx(3));
            mostrar(10, QString::number(run.conteo.leidos));
        }
        // No later change of customer triggers the last group, so it is written here.
        if (!texto.isEmpty())
            grabar(r.numero);
        return QStringLiteral("fin Detalle");
    });
}

// Adds one prebilling line per customer of the earlier base whose Cli_Tarjeta is neither empty nor
// 3 or 4, choosing the article by its price. Where that column is 7 it also sets the customer's
// seller to 19.
Resultado MigraDatos::Prefacturacion()
{
    return correr("Prefacturacion", "base anterior: clientes", true, [this](mant::CorridaMant& run, Resultado& res) {
        BaseAnterior ant(cadenaAnterior);
        bd::RS a = ant.cn->consultar("SELECT * FROM clientes ORDER BY Cli_Cod");
        if (!a)
            throw Fallo(QStringLiteral("No se pudo leer la base del sistema anterior: ") + mant::motivo(*ant.cn));
        clsPrefacturas pre(run.cn());
        clsClientes cli(run.cn());
        for (; !a->Eof(); a->MoveNext()) {
            ++run.conteo.leidos;
            // The customer is not known yet at this point, so a message about an empty code names
            // customer 0.
            const int cod = int(enteroAnterior(*a, "Cli_Cod", 0));
            bool sinTarjeta = false;
            const qint64 tarj = enteroAnterior(*a, "Cli_Tarjeta", cod, &sinTarjeta);
            if (sinTarjeta || (tarj >= 3 && tarj <= 4)) {
                ++run.conteo.omitidos;
                continue;
            }
            const bd::Valor neto = a->campo("Cli_ImpNeto");
            bool ok = !neto.esNulo();
            // the old base writes its numbers with a decimal point
            QString neto_ = neto.texto().trimmed();
            if (!neto_.contains(',')) neto_.replace('.', ',');
            // ok starts as "the column is not null" and then takes the result of the conversion,
            // so a missing amount and an unreadable one end in the same listing below.
            const Moneda importe = ok ? Moneda::desdeTexto(neto_, &ok) : Moneda();
            QVariant art;
            // The price has to match exactly; when several articles cost the same, the lowest code
            // is taken, which keeps the choice the same from run to run.
            if (ok)
                art = run.cn().valor("SELECT Art_Cod FROM Articulos WHERE Art_Importe = ? ORDER BY Art_Cod LIMIT 1",
                                     {bd::pMoneda("i", importe)});
            if (!ok || art.isNull()) {
                // without an article the line would bill nothing: the customer is left for a person
                ++run.conteo.omitidos;
                res.listados << QStringLiteral("No encuentro precio: cliente %1, importe %2").arg(cod).arg(neto.texto());
                continue;
            }
            pre.Familia = cod;
            pre.Cliente = cod;
            pre.Articulo = art.toInt();
            pre.Cuantos = 1;
            pre.Alta = false;
            pre.Cobrada = false;
            // The amount read served only to find the article; the line itself is given a zero
            // price.
            pre.Precio = Moneda();
            if (!pre.addPrefactura())
                throw Fallo(QStringLiteral("Error alta: cliente %1: %2").arg(cod).arg(mant::motivo(run.cn())));
            ++run.conteo.escritos;
            mostrar(11, QString::number(cod));
            // Customers already with seller 19 are left alone, so no empty change is logged. The
            // loaded code is compared too, so that only the customer asked for can be modified.
            // The prebilling line is already written by now and stays, whether or not the seller
            // changes.
            if (tarj == 7 && cli.getClientes("Cli_Cod = " + QString::number(cod), QString()) && cli.Cod == cod
                && cli.Vendedor != 19) {
                const int antes = cli.Vendedor;
                cli.Vendedor = 19;
                if (const QString falta = sinFila(cli); !falta.isEmpty()) {
                    res.listados << QStringLiteral("Cliente %1 (%2): el vendedor no se cambió a 19: %3.").arg(cod).arg(cli.Nombre, falta);
                    continue;
                }
                run.cambio("Clientes", QString::number(cod), "Cli_Vendedor", QString::number(antes), "19");
                // the change is written with who made it, not with the stamp it was loaded with
                cli.UserModi = IdUsuario;
                if (!cli.updateClientes())
                    throw Fallo(QStringLiteral("No se pudo cambiar el vendedor del cliente %1: %2").arg(cod).arg(mant::motivo(run.cn())));
            }
        }
        return QStringLiteral("Fin Prefa");
    });
}

// Adds one sales document per record of Factu.txt, 23 fields each, run once. A field it cannot
// read or an insert that fails undoes them all; no record is left out on its own.
Resultado MigraDatos::Facturas()
{
    return correr("Facturas", "Factu.txt", true, [this](mant::CorridaMant& run, Resultado&) {
        Archivo f(carpeta, "Factu.txt", 23);
        clsVentas v(run.cn());
        Registro r;
        while (f.siguiente(&r)) {
            ++run.conteo.leidos;
            v.Tipo = r.valor(1);
            v.Nro = int(r.entero(2, "número"));
            v.Fecha = r.fecha(3, "fecha");
            v.Cliente = int(r.entero(4, "cliente"));
            Moneda t = r.importe(5, "total"), b = r.importe(14, "base imponible");
            v.CondiPago = r.redondeadoOFallo(9, "condición de pago");
            v.RazSocial = r.tx(10);
            v.CUIT = r.tx(11).left(13);
            v.SitIVA = int(r.entero(12, "condición de IVA"));
            v.Vendedor = int(r.entero(16, "vendedor"));
            v.TasaIva = tasaIva(t.aDouble(), b.aDouble());
            v.Imputacion = r.redondeadoOFallo(22, "imputación");
            // The tax is not read but derived, so base and tax add up to the total: 121 - 100 =
            // 21.
            Moneda iva = t - b;
            if (esNotaCredito(v.Tipo)) {
                // Makes an amount negative without turning one that already is: 121 and -121 both
                // give -121. Total, base and tax all go through it, so a credit note of 121, 100
                // and 21 is stored as -121, -100 and -21.
                auto neg = [](Moneda m) { return m < Moneda() ? m : -m; };
                t = neg(t);
                b = neg(b);
                iva = neg(iva);
            }
            v.Total = t;
            v.BaseImponible = b;
            v.IVA = iva;
            v.Automatica = false;
            v.Impresa = true;
            v.Leyenda.clear();
            if (!v.addFactura())
                throw Fallo(QStringLiteral("Factu.txt, registro %1: no se pudo grabar el comprobante %2 %3: %4")
                                .arg(r.numero).arg(v.Tipo).arg(v.Nro).arg(mant::motivo(run.cn())));
            ++run.conteo.escritos;
            mostrar(14, v.Tipo);
            mostrar(13, QString::number(v.Nro));
            mostrar(12, QString::number(run.conteo.leidos));
        }
        return QStringLiteral("fin Facturas");
    });
}

// Adds up consecutive lines with the same receipt, date and customer and stores one payment per
// group. Two lines of 60 and 40 for one receipt give a single payment of 100. The variables above
// the loop hold the open group, and grabar writes it when the key changes and once more at the
// end.
Resultado MigraDatos::Pagos()
{
    return correr("Pagos", "Pagos.txt", true, [this](mant::CorridaMant& run, Resultado& res) {
        Archivo f(carpeta, "Pagos.txt", 13);
        clsPagos pag(run.cn());
        QString anterior, letra;
        int recibo = 0, cliente = 0, registroGrupo = 0;
        QDateTime fecha;
        Moneda suma;
        auto grabar = [&]() {
            // Lines that cancel out, such as 50 and -50, leave no payment and touch no count. The
            // same test covers the first call, made before any group is open, and a file without
            // records.
            if (std::llabs(suma.crudo()) <= 10) // 0.001
                return;
            const QString cuenta = cuentaDeLetra(letra);
            if (cuenta.isEmpty()) {
                ++run.conteo.omitidos;
                res.listados << QStringLiteral("Pagos.txt, registro %1: letra de comprobante desconocida \"%2\" (recibo %3, cliente %4)")
                                    .arg(registroGrupo).arg(letra).arg(recibo).arg(cliente);
                return;
            }
            pag.Recibo = recibo;
            pag.Fecha = fecha;
            pag.Cliente = cliente;
            pag.Importe = suma;
            pag.Descuento = Moneda();
            pag.FPago = 0;
            pag.Tipo = cuenta;
            if (!pag.addPago())
                throw Fallo(QStringLiteral("Pagos.txt, registro %1: no se pudo grabar el recibo %2: %3")
                                .arg(registroGrupo).arg(recibo).arg(mant::motivo(run.cn())));
            ++run.conteo.escritos;
            mostrar(15, QString::number(recibo));
            mostrar(16, suma.formato());
            mostrar(17, QString::number(run.conteo.leidos));
        };
        Registro r;
        while (f.siguiente(&r)) {
            ++run.conteo.leidos;
            // The key has at least its two commas, so the first record differs from the empty
            // anterior and opens a group even when its three fields are blank.
            const QString grupo = r.valor(1) + "," + r.valor(2) + "," + r.valor(3);
            if (grupo != anterior) {
                // Has to run before the lines below overwrite the group it writes.
                grabar();
                anterior = grupo;
                recibo = r.redondeadoOFallo(1, "recibo");
                fecha = r.fecha(2, "fecha");
                cliente = int(r.entero(3, "cliente"));
                suma = r.importe(6, "importe");
            } else {
                // a receipt's sum too large for an amount would be stored wrapped around
                const std::optional<Moneda> mas = Moneda::suma(suma, r.importe(6, "importe"));
                if (!mas)
                    throw Fallo(r.donde(6, "importe")
                                + QStringLiteral(": sumado a los %1 ya leídos del recibo %2, está fuera de rango.")
                                      .arg(suma.formato()).arg(recibo));
                suma = *mas;
            }
            // Set on each line, after any call to grabar for the previous group, so a payment
            // takes the letter of its group's last line and messages name that line's record.
            letra = r.tx(4);
            registroGrupo = r.numero;
        }
        grabar();
        return QStringLiteral("fin Pagos");
    });
}

// Goes through Factu.txt again, the file Facturas reads, and adds a payment for each document
// whose field 15 is 1. Each payment has receipt 0 and FPago 3, where Pagos stores the receipt's
// number and FPago 0.
Resultado MigraDatos::PagosTarjeta()
{
    return correr("Pagos x Tarjeta", "Factu.txt", true, [this](mant::CorridaMant& run, Resultado& res) {
        Archivo f(carpeta, "Factu.txt", 23);
        clsPagos pag(run.cn());
        Registro r;
        while (f.siguiente(&r)) {
            ++run.conteo.leidos;
            mostrar(18, QString::number(run.conteo.leidos));
            // Compared as text once the blanks are off, so only "1" counts; "01" or "1.00" would
            // be left out.
            if (r.valor(15) != "1") {
                ++run.conteo.omitidos;
                continue;
            }
            const QString cuenta = cuentaDeLetra(r.tx(1));
            if (cuenta.isEmpty()) {
                ++run.conteo.omitidos;
                res.listados << QStringLiteral("Factu.txt, registro %1: letra de comprobante desconocida \"%2\"").arg(r.numero).arg(r.tx(1));
                continue;
            }
            Moneda importe = r.importe(5, "total");
            // A credit note is stored as a negative payment; one already negative in the file
            // keeps its sign.
            if (esNotaCredito(r.tx(1)) && importe > Moneda())
                importe = -importe;
            pag.Recibo = 0;
            pag.Fecha = r.fecha(3, "fecha");
            pag.Cliente = int(r.entero(4, "cliente"));
            pag.Importe = importe;
            pag.Descuento = Moneda();
            pag.FPago = 3;
            pag.Tipo = cuenta;
            if (!pag.addPago())
                throw Fallo(QStringLiteral("Factu.txt, registro %1: no se pudo grabar el pago: %2")
                                .arg(r.numero).arg(mant::motivo(run.cn())));
            ++run.conteo.escritos;
            mostrar(20, QString::number(pag.Cliente));
            mostrar(19, importe.formato());
        }
        return QStringLiteral("fin Pag tarjeta");
    });
}

Resultado MigraDatos::CreoBase1()
{
    return correr("CreoBase1", "0 a 100000", false, [this](mant::CorridaMant& run, Resultado&) {
        // only the missing numbers: a second run adds nothing
        int n = 0;
        // The numbers 0 to 100000, both ends included, make 100001.
        run.conteo.leidos = 100001;
        // The recursion adds 1 while i is below 100000, so 100000 is the last number it yields. A
        // single statement fills the gaps and reports in n how many rows it added: with 40 numbers
        // missing, 40 count as written and 99961 as left out.
        if (!run.cn().ejecutar("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                               "INSERT INTO base1 (Base_Id) SELECT i FROM n "
                               "WHERE NOT EXISTS (SELECT 1 FROM base1 b WHERE b.Base_Id = n.i)",
                               {}, &n))
            throw Fallo(QStringLiteral("No se pudo completar Base1: ") + mant::motivo(run.cn()));
        run.conteo.escritos = n;
        run.conteo.omitidos = 100001 - n;
        mostrar(11, "100000");
        return QStringLiteral("fin");
    });
}

} // namespace migra
