#include "platform/db/conexion.h"
#include <algorithm>
#include "platform/db/pool.h"
#include "platform/db/vida.h"
#include "platform/db/versionesquema.h"
#include "platform/net/red.h"
#include "platform/db/sqlitefunciones.h"
#include "platform/db/sqltexto.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTimeZone>
#include <libpq-fe.h>
#include <poll.h>
#include <sqlite3.h>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace bd {

namespace {
std::atomic<int> contador{0};
std::atomic<int> vivas{0};

// The open connections of the process and the thread each belongs to, so that a thread can
// ask whether one of its own is inside a transaction.
struct Abierta { const Conexion* c; std::thread::id hilo; };
std::mutex mAbiertas;
std::vector<Abierta> abiertas;

void anotarAbierta(const Conexion* c)
{
    std::lock_guard<std::mutex> l(mAbiertas);
    abiertas.push_back({c, std::this_thread::get_id()});
}

void borrarAbierta(const Conexion* c)
{
    std::lock_guard<std::mutex> l(mAbiertas);
    std::erase_if(abiertas, [c](const Abierta& a) { return a.c == c; });
}

// A transaction's end in progress on this thread (a handle's ends its lent connection's inside
// its own): the news goes out when the outermost is done.
thread_local int terminando = 0;
// What goes on when a thread is left without a transaction: set at start, read at every end
// without a lock (a slot is filled before the count that shows it).
constexpr int MAX_AVISOS_FIN = 8;
std::array<std::function<void()>, MAX_AVISOS_FIN> avisosFin;
std::atomic<int> cuantosAvisosFin{0};
std::mutex mAvisosFin;
void avisarFin()
{
    const int n = cuantosAvisosFin.load(std::memory_order_acquire);
    for (int i = 0; i < n; ++i) avisosFin[size_t(i)]();
}
struct Terminando {
    Terminando() { ++terminando; }
    ~Terminando()
    {
        if (--terminando != 0) return;
        avisarFin();
    }
};

// The workstation's name as the session's application name: letters, digits, dots, dashes
// and underscores only, so that it cannot change the connection's other options.
QString nombreAplicacion()
{
    static const QString nombre = [] {
        QString n;
        for (QChar c : red::NombreEquipo())
            if ((c.isLetterOrNumber() && c.unicode() < 128) || c == u'.' || c == u'-' || c == u'_') n += c;
        return n.left(63);
    }();
    return nombre;
}

// The server refused the login (a wrong password, an unknown role, no entry that admits it),
// read from the text where no SQLSTATE came with it.
bool esLoginRechazado(const QString& texto)
{
    static const char* const marcas[] = {"authentication failed for user", "no pg_hba.conf entry", "no password supplied",
                                         "autentificación", "autenticación"};
    for (const char* m : marcas)
        if (texto.contains(QString::fromUtf8(m), Qt::CaseInsensitive)) return true;
    return texto.contains(QLatin1String("role \"")) && texto.contains(QLatin1String("does not exist"));
}

// What a connection string asks of the connection's encryption: "SSL Mode" (verify-full: only
// over TLS, the server's certificate verified against the authorities of "Root Certificate";
// empty: the client library's default).
struct TlsPedido {
    QString modo, ca;
};

// The SQLSTATE of a server's refusal of a connection, empty when it sent none. The driver keeps
// only the refusal's text, in the server's language, so a refusal (a text the server sent:
// libpq writes its severity followed by two blanks) is asked for once more straight to libpq,
// whose error then carries the code. A server that could not be reached is not asked again.
QString estadoDelRechazo(const DatosConexion& d, const TlsPedido& tls, const QString& texto)
{
    if (!texto.contains(QLatin1String(":  "))) return {};
    const QByteArray host = d.host.toUtf8(), puerto = QByteArray::number(d.puerto), base = d.catalogo.toUtf8(),
                     usuario = d.usuario.toUtf8(), clave = d.clave.toUtf8(), app = nombreAplicacion().toUtf8();
    // bound as separate values: nothing in them changes the other options; an empty one is unset
    // with the open's own TLS demands: a server refused without TLS is not asked in clear
    const QByteArray modo = tls.modo.toUtf8(), ca = tls.ca.toUtf8();
    const char* const claves[] = {"host", "port", "dbname", "user", "password", "application_name", "sslmode", "sslrootcert",
                                  nullptr};
    const char* const valores[] = {host.constData(), d.puerto > 0 ? puerto.constData() : nullptr, base.constData(),
                                   usuario.constData(), clave.constData(), app.constData(),
                                   modo.isEmpty() ? nullptr : modo.constData(), ca.isEmpty() ? nullptr : ca.constData(),
                                   nullptr};
    PGconn* c = PQconnectStartParams(claves, valores, 0);
    if (!c) return {};
    PQsetErrorVerbosity(c, PQERRORS_SQLSTATE);
    // the server answered a moment ago: its refusal comes at once, or not at all
    QDeadlineTimer plazo(5000);
    PostgresPollingStatusType estado = PQstatus(c) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
    while (estado != PGRES_POLLING_OK && estado != PGRES_POLLING_FAILED) {
        pollfd p{PQsocket(c), short(estado == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (p.fd < 0 || ::poll(&p, 1, int(plazo.remainingTime())) <= 0) break;
        estado = PQconnectPoll(c);
    }
    const QString mensaje = estado == PGRES_POLLING_FAILED ? QString::fromUtf8(PQerrorMessage(c)) : QString();
    PQfinish(c);
    // "...failed: FATAL:  53300": the code alone after the severity
    static const QRegularExpression codigo(QStringLiteral(":  ([0-9A-Z]{5})$"), QRegularExpression::MultilineOption);
    return codigo.match(mensaje).captured(1);
}

std::atomic<int> transaccionOciosa{TRANSACCION_OCIOSA_MS};
std::atomic<int> esperaOtro{ESPERA_OTRO_PUESTO_MS};

// A value of the client library's connection options, quoted: nothing in it starts another
// option.
QString opcionLibpq(const QString& v)
{
    return u'\'' + QString(v).replace(u'\\', QLatin1String("\\\\")).replace(u'\'', QLatin1String("\\'")) + u'\'';
}

// Why a connection that must go over TLS did not open, in words, or empty when the failure is
// of another kind (the server out of reach, a login refused). The client library's text is
// read in English and in its Spanish translation.
QString faltaDeTLS(const DatosConexion& d, const TlsPedido& tls, const QString& texto)
{
    const auto dice = [&](std::initializer_list<const char*> marcas) {
        for (const char* m : marcas)
            if (texto.contains(QString::fromUtf8(m), Qt::CaseInsensitive)) return true;
        return false;
    };
    const QString servidor = d.servidor.trimmed();
    if (dice({"does not support SSL", "no soporta SSL"}))
        return QString("El servidor %1 no ofrece una conexión cifrada (TLS): no se conectó y no se le envió el usuario ni "
                       "la clave. Un servidor sin TLS sólo se admite con el ajuste AceptarSinTLS=1 de su grupo en qel.ini.")
            .arg(servidor);
    if (dice({"does not match host name", "no coincide con el nombre"}))
        return QString("El certificado del servidor %1 no es de ese nombre: no se conectó y no se le envió el usuario ni la "
                       "clave.")
            .arg(servidor);
    if (dice({"certificate verify failed", "certificate", "certificado"}))
        return QString("No se pudo verificar el certificado del servidor %1 con los certificados de autoridad de %2: no se "
                       "conectó y no se le envió el usuario ni la clave.")
            .arg(servidor, QDir::toNativeSeparators(tls.ca));
    return {};
}

std::function<void(const ErrorBD&)>& elAviso()
{
    static std::function<void(const ErrorBD&)> aviso;
    return aviso;
}

// The folder and those above it that do not exist yet, made for the program's user only; a
// folder that exists keeps its mode.
bool crearCarpetaPrivada(const QString& ruta)
{
    QDir d(ruta);
    if (d.exists()) return true;
    const QString padre = QFileInfo(QDir::cleanPath(ruta)).path();
    if (padre != ruta && !crearCarpetaPrivada(padre)) return false;
    if (!QDir().mkdir(ruta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) return QDir(ruta).exists();
    return true;
}

// SELECT only: reading twice changes nothing
bool esLectura(const QString& sql)
{
    return QStringView(sql).trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
}

#ifdef __GLIBC__
// Large results are read into memory again and again (lists, grids, reports). By default the
// allocator hands freed memory back to the system and takes it again on the next read, paying a
// page fault per page each time; keeping it in the process costs nothing in between.
const bool memoriaRetenida = [] {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    return true;
}();
#endif

// The parts "name=value" of a connection string. A value in double quotes runs to its closing
// quote, a doubled quote standing for one, so it may hold ";"; any other value runs to the next
// ";" as it stands.
QList<QPair<QString, QString>> partesDe(const QString& cadena)
{
    QList<QPair<QString, QString>> partes;
    qsizetype i = 0;
    const qsizetype n = cadena.size();
    while (i < n) {
        const qsizetype eq = cadena.indexOf('=', i);
        const qsizetype pc = cadena.indexOf(';', i);
        if (eq < 0 || (pc >= 0 && pc < eq)) {
            // a part without "=" names nothing
            if (pc < 0) break;
            i = pc + 1;
            continue;
        }
        const QString nombre = cadena.mid(i, eq - i).trimmed();
        QString valor;
        i = eq + 1;
        if (i < n && cadena[i] == u'"') {
            for (++i; i < n; ++i) {
                if (cadena[i] != u'"') { valor += cadena[i]; continue; }
                if (i + 1 < n && cadena[i + 1] == u'"') { valor += u'"'; ++i; continue; }
                ++i;
                break;
            }
            // whatever follows the closing quote up to the next ";" is not part of the value
            const qsizetype fin = cadena.indexOf(';', i);
            i = fin < 0 ? n : fin + 1;
        } else {
            const qsizetype fin = cadena.indexOf(';', i);
            valor = cadena.mid(i, (fin < 0 ? n : fin) - i);
            i = fin < 0 ? n : fin + 1;
        }
        partes.append({nombre, valor});
    }
    return partes;
}

QString parte(const QList<QPair<QString, QString>>& partes, const QString& clave)
{
    for (const auto& [nombre, valor] : partes)
        if (nombre.compare(clave, Qt::CaseInsensitive) == 0) return valor;
    return {};
}

QVariant valorParaMotor(const Parametro& p, Motor m)
{
    if (claseDe(p.valor).nulo) {
        switch (p.tipo) {
        case TipoParam::Texto: case TipoParam::Caracter: return QVariant(QMetaType(QMetaType::QString));
        case TipoParam::Doble: return QVariant(QMetaType(QMetaType::Double));
        case TipoParam::Fecha: return QVariant(QMetaType(QMetaType::QString));
        case TipoParam::Moneda: return QVariant(QMetaType(QMetaType::QString));
        default: return QVariant(QMetaType(QMetaType::LongLong));
        }
    }
    switch (p.tipo) {
    case TipoParam::Texto: case TipoParam::Caracter: {
        // a NUL goes nowhere, as in a quoted literal (PostgreSQL refuses it in any text)
        if (p.valor.typeId() == QMetaType::QString) {
            const QString& t = *static_cast<const QString*>(p.valor.constData());
            if (!t.contains(QChar(0))) return p.valor;
        }
        QString t = p.valor.toString();
        t.remove(QChar(0));
        return t;
    }
    case TipoParam::Entero16: case TipoParam::Entero32: case TipoParam::Entero64:
        if (p.valor.typeId() == QMetaType::Int || p.valor.typeId() == QMetaType::LongLong) return p.valor;
        return p.valor.toLongLong();
    case TipoParam::Booleano: return p.valor.toBool() ? 1 : 0;
    case TipoParam::Doble: return p.valor.toDouble();
    case TipoParam::Moneda: {
        Moneda mo = p.valor.typeId() == qMetaTypeId<Moneda>() ? p.valor.value<Moneda>() : Moneda::desdeVariant(p.valor);
        if (m == Motor::SQLite) return mo.aDouble();
        return mo.aTextoSQL();
    }
    case TipoParam::Fecha: {
        // The wall clock as text, which the server takes as it is into a column without time
        // zone: a QDateTime would travel through UTC and the session's zone would turn it back
        // into another hour, or day, whenever the workstation and the server differ. The date
        // and time are written apart so that an hour the workstation's clock skipped (a
        // midnight of daylight saving time), which makes no valid QDateTime, is still written.
        QDate dia;
        QTime hora(0, 0);
        if (p.valor.typeId() == QMetaType::QDate) {
            dia = p.valor.toDate();
        } else {
            const QDateTime d = p.valor.toDateTime();
            dia = d.date();
            hora = d.time();
        }
        if (m == Motor::SQLite) return dia.toString(u"yyyy-MM-dd") + hora.toString(u" HH:mm:ss");
        return dia.toString(u"yyyy-MM-dd") + hora.toString(u" HH:mm:ss.zzz");
    }
    }
    return p.valor;
}
} // namespace

QString valorDeCadena(const QString& v)
{
    if (!v.contains(u';') && !v.contains(u'"')) return v;
    return u'"' + QString(v).replace(u'"', QLatin1String("\"\"")) + u'"';
}

Parametro pTexto(const QString& n, int tam, const QString& v) { return {n, TipoParam::Texto, tam, v}; }
Parametro pEntero(const QString& n, qint64 v) { return {n, TipoParam::Entero32, 4, v}; }
Parametro pMoneda(const QString& n, Moneda v) { return {n, TipoParam::Moneda, 8, QVariant::fromValue(v)}; }
Parametro pDoble(const QString& n, double v) { return {n, TipoParam::Doble, 8, v}; }
// A date and time the workstation's clock skipped is no valid QDateTime but still names its day
// and hour: it is written, not taken for NULL.
Parametro pFecha(const QString& n, const QDateTime& v)
{
    return {n, TipoParam::Fecha, 8, v.date().isValid() && v.time().isValid() ? QVariant(v) : QVariant()};
}
Parametro pBool(const QString& n, bool v) { return {n, TipoParam::Booleano, 1, v}; }

int caracteres(const QString& s)
{
    int n = int(s.size());
    for (QChar c : s)
        if (c.isLowSurrogate()) --n;
    return n;
}

QString primeros(const QString& s, int n)
{
    if (n <= 0) return QString();
    qsizetype i = 0;
    for (int vistos = 0; i < s.size() && vistos < n; ++vistos)
        i += (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ? 2 : 1;
    return s.left(i);
}

QString completarDerecha(const QString& s, int n)
{
    QString r = primeros(s, n);
    const int faltan = n - caracteres(r);
    if (faltan > 0) r += QString(faltan, u' ');
    return r;
}

DatosConexion interpretarCadena(const QString& cadena)
{
    DatosConexion d;
    const auto partes = partesDe(cadena);
    d.proveedor = parte(partes, "Provider");
    d.servidor = parte(partes, "Data Source");
    d.usuario = parte(partes, "User Id");
    d.clave = parte(partes, "Password");
    d.catalogo = parte(partes, "Initial Catalog");
    QString prov = d.proveedor.trimmed();
    if (prov.compare("PostgreSQL", Qt::CaseInsensitive) == 0 || prov.compare("Postgres", Qt::CaseInsensitive) == 0)
        d.motor = Motor::PostgreSQL;
    else if (prov.compare("SQLite", Qt::CaseInsensitive) == 0)
        d.motor = Motor::SQLite;
    else {
        d.error = QString("El proveedor de base de datos \"%1\" no está soportado. Use \"PostgreSQL\" o \"SQLite\".").arg(prov);
        return d;
    }
    if (d.motor == Motor::PostgreSQL) {
        QString s = d.servidor.trimmed();
        int sep = s.lastIndexOf(',');
        if (sep < 0 && s.count(':') == 1) sep = s.indexOf(':');
        d.host = sep >= 0 ? s.left(sep).trimmed() : s;
        d.puerto = sep >= 0 ? s.mid(sep + 1).trimmed().toInt() : 5432;
        if (d.puerto <= 0) d.puerto = 5432;
    } else {
        QString carpeta = d.servidor.trimmed();
        QString archivo = d.catalogo.trimmed();
        if (archivo.isEmpty()) archivo = "qel";
        if (QFileInfo(archivo).suffix().isEmpty()) archivo += ".db";
        d.archivo = carpeta.isEmpty() ? archivo : QDir(carpeta).filePath(archivo);
    }
    return d;
}

Conexion::Conexion(const QString& cadena)
    : cadena_(cadena), nombre_(QString("qel_%1").arg(++contador)), datos_(interpretarCadena(cadena))
{
}

Conexion::Conexion(std::shared_ptr<Compartida> s)
    : cadena_(s->cadena), nombre_(QString("qel_%1").arg(++contador)), datos_(interpretarCadena(s->cadena)),
      compartida_(std::move(s))
{
}

int Conexion::abiertasAhora() { return vivas; }

namespace {
// The schema's version of an SQLite session (-1 when it cannot be read).
qint64 versionDe(sqlite3* b)
{
    sqlite3_stmt* v = nullptr;
    qint64 version = -1;
    if (sqlite3_prepare_v2(b, "PRAGMA schema_version", -1, &v, nullptr) == SQLITE_OK && sqlite3_step(v) == SQLITE_ROW)
        version = sqlite3_column_int64(v, 0);
    sqlite3_finalize(v);
    return version;
}

sqlite3_stmt* sentenciaSQLite(const QSqlQuery& q);

// The driver reads the rows of st into room it made for its columns before the run: a read
// that gives rows.
bool daFilas(sqlite3_stmt* st) { return st && sqlite3_stmt_readonly(st) && sqlite3_column_count(st) > 0; }

// The SQLite session under an open driver, or nullptr.
sqlite3* sqliteDe(const QSqlDatabase& db)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(h.constData());
}

} // namespace

// SQLite's authorizer: a compile while a kept statement runs is refused (see Conexion::Guardia);
// any other compile goes on.
int autorizarCompilacion(void* guardia, int, const char*, const char*, const char*, const char*)
{
    auto* g = static_cast<Conexion::Guardia*>(guardia);
    if (!g->corriendo) return SQLITE_OK;
    g->negada = true;
    return SQLITE_DENY;
}

bool Conexion::dentroDeTransaccion() const
{
    if (enTransaccion_) return true;
    if (!db_.isValid() || !db_.isOpen()) return false;
    // one begun by a statement of the caller's own shows only in the driver's flag
    if (pg_) {
        const PGTransactionStatusType t = PQtransactionStatus(pg_);
        return t == PQTRANS_INTRANS || t == PQTRANS_INERROR;
    }
    if (sqlite3* b = sqliteDe(db_)) return sqlite3_get_autocommit(b) == 0;
    return false;
}

namespace {
std::atomic<int> tomados{0};
}

void cerrojoTomado(bool tomado)
{
    // the last let go: what was kept to be told after it is told now, as after a transaction
    if ((tomados += tomado ? 1 : -1) == 0 && terminando == 0) avisarFin();
}

int cerrojosTomados() { return tomados.load(); }

bool retieneAOtrosPuestos() { return hayTransaccionAbierta() || cerrojosTomados() > 0; }

bool hayTransaccionAbierta()
{
    const std::thread::id hilo = std::this_thread::get_id();
    std::lock_guard<std::mutex> l(mAbiertas);
    return std::any_of(abiertas.begin(), abiertas.end(),
                       [hilo](const Abierta& a) {
                           return a.hilo == hilo && !a.c->deOtroPuesto() && a.c->dentroDeTransaccion();
                       });
}

void alFaltarLaBase(std::function<void(const ErrorBD&)> aviso) { elAviso() = std::move(aviso); }

void fijarTransaccionOciosa(int ms) { transaccionOciosa = ms > 0 ? ms : TRANSACCION_OCIOSA_MS; }

int esperaOtroPuesto() { return esperaOtro.load(); }

void fijarEsperaOtroPuesto(int ms) { esperaOtro = ms > 0 ? ms : ESPERA_OTRO_PUESTO_MS; }

void alQuedarSinTransaccion(std::function<void()> f)
{
    std::lock_guard<std::mutex> l(mAvisosFin);
    const int n = cuantosAvisosFin.load(std::memory_order_relaxed);
    Q_ASSERT(n < MAX_AVISOS_FIN);
    if (n >= MAX_AVISOS_FIN) return;
    avisosFin[size_t(n)] = std::move(f);
    cuantosAvisosFin.store(n + 1, std::memory_order_release);
}

Conexion* Conexion::sesion()
{
    if (!compartida_) return this;
    if (prestada_) return prestada_.get();
    if (cerrada_) {
        error_ = {ERR_CONEXION, "La conexión con la base de datos no está abierta"};
        duplicada_ = false;
        return nullptr;
    }
    // the shared connection open already, as it usually is: asked once, not by servir and here
    if (Conexion* c = compartida_->c.get(); c && c->abierta()) {
        servidaAbierta_ = true;
        return c;
    }
    Conexion* s = pool::servir(*compartida_);
    if (!s->abierta()) {
        error_ = s->error_;
        duplicada_ = false;
        return nullptr;
    }
    return s;
}

const Conexion* Conexion::sesionActual() const
{
    if (!compartida_) return this;
    if (prestada_) return prestada_.get();
    return compartida_->c.get();
}

// Runs f on the handle's current connection and keeps its outcome as the handle's own.
template <class F>
auto Conexion::reenviar(F&& f)
{
    using R = decltype(f(*this));
    faltoLaBase_ = false;
    Conexion* s = sesion();
    if (!s) {
        faltoLaBase_ = !cerrada_;
        return R{};
    }
    R r = f(*s);
    error_ = s->error_;
    estado_ = s->estado_;
    duplicada_ = s->duplicada_;
    cancelada_ = s->cancelada_;
    // a failure that closed the connection (verSiSeRompio) met it lost
    faltoLaBase_ = error_.hay() && !s->abierta();
    return r;
}

template <class F>
bool Conexion::reenviarEscritura(F&& f)
{
    bool incierta = false, sinCorrer = false;
    auto correr = [&](Conexion& s) {
        const bool r = f(s);
        incierta = s.incierta_;
        sinCorrer = s.sinCorrer_;
        // what seGraboLaEscritura asks by
        if (incierta) {
            pidConfirmando_ = s.pidConfirmando_;
            perdidaAlConfirmar_ = true;
        }
        return r;
    };
    servidaAbierta_ = false;
    bool ok = reenviar(correr);
    // outside a transaction, on a connection opened before: a session the server ended while it
    // was idle ran nothing of the write, which goes once more on a new one
    if (!ok && !prestada_ && sinCorrer && servidaAbierta_) ok = reenviar(correr);
    incierta_ = incierta;
    sinCorrer_ = sinCorrer;
    queVerificar_.clear();
    return ok;
}

QSqlDatabase& Conexion::db()
{
    Conexion* s = sesion();
    return s ? s->db_ : db_;
}

int Conexion::preparadasEnCache() const
{
    const Conexion* s = sesionActual();
    return s ? int(s->cache_.size()) : 0;
}

qint64 Conexion::vecesPreparadas() const
{
    const Conexion* s = sesionActual();
    return s ? s->vecesPreparadas_ : 0;
}

Conexion::~Conexion()
{
    cerrar();
    db_ = QSqlDatabase();
    if (QSqlDatabase::contains(nombre_)) QSqlDatabase::removeDatabase(nombre_);
}

bool Conexion::abrir()
{
    error_ = {};
    if (compartida_) {
        cerrada_ = false;
        return prestada_ ? prestada_->abierta() : sesion() != nullptr;
    }
    if (datos_.motor == Motor::Ninguno) {
        error_ = {ERR_CONEXION, datos_.error};
        return false;
    }
    TlsPedido tls;
    if (datos_.motor == Motor::PostgreSQL) {
        const auto partes = partesDe(cadena_);
        tls = {parte(partes, "SSL Mode").trimmed(), parte(partes, "Root Certificate").trimmed()};
    }
    if (!db_.isValid()) {
        db_ = QSqlDatabase::addDatabase(datos_.motor == Motor::PostgreSQL ? "QPSQL" : "QSQLITE", nombre_);
        if (!db_.isValid()) {
            error_ = {ERR_CONEXION, "No está instalado el controlador de base de datos para " + datos_.proveedor};
            return false;
        }
    }
    if (datos_.motor == Motor::PostgreSQL) {
        db_.setHostName(datos_.host);
        db_.setPort(datos_.puerto);
        db_.setDatabaseName(datos_.catalogo);
        db_.setUserName(datos_.usuario);
        db_.setPassword(datos_.clave);
        // the workstation's name travels as the session's application name, so that the
        // server can tell whose session it is
        QString opciones = "connect_timeout=10";
        const QString app = nombreAplicacion();
        if (!app.isEmpty()) opciones += ";application_name=" + app;
        // the workstation finds a server that stopped answering as soon as the server finds it
        opciones += QString(";keepalives=1;keepalives_idle=%1;keepalives_interval=%2;keepalives_count=%3;tcp_user_timeout=%4")
                        .arg(VIDA_INACTIVA_S)
                        .arg(VIDA_INTERVALO_S)
                        .arg(VIDA_SONDEOS)
                        .arg(VIDA_SIN_ACUSE_MS);
        if (!tls.modo.isEmpty()) {
            // the driver turns every ";" of the options into a blank, quoted or not
            if (tls.modo.contains(u';') || tls.ca.contains(u';')) {
                error_ = {ERR_TLS, "El nombre del archivo de certificados de autoridad no puede tener \";\": "
                                       + tls.ca};
                return false;
            }
            opciones += ";sslmode=" + opcionLibpq(tls.modo);
            if (!tls.ca.isEmpty()) {
                // said in words here: the client library would name it in English
                if (!QFileInfo(tls.ca).isFile()) {
                    error_ = {ERR_TLS, QString("No se encuentra el archivo de certificados de autoridad %1 con el que se "
                                               "verifica el servidor %2: no se conectó.")
                                           .arg(QDir::toNativeSeparators(tls.ca), datos_.servidor.trimmed())};
                    return false;
                }
                opciones += ";sslrootcert=" + opcionLibpq(tls.ca);
            }
        }
        db_.setConnectOptions(opciones);
    } else {
        QFileInfo fi(datos_.archivo);
        if (!crearCarpetaPrivada(fi.absolutePath())) {
            error_ = {ERR_CONEXION, "No se puede crear la carpeta de la base de datos: " + fi.absolutePath()};
            return false;
        }
        // it holds the users' password hashes and every customer: a new file is its owner's
        // alone, and SQLite gives its journal and WAL files the database file's mode
        if (!fi.exists()) {
            QFile nuevo(fi.absoluteFilePath());
            if (!nuevo.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)
                && !fi.exists()) {
                error_ = {ERR_CONEXION, "No se puede crear la base de datos " + QDir::toNativeSeparators(fi.absoluteFilePath())
                                            + ": " + nuevo.errorString()};
                return false;
            }
        }
        db_.setDatabaseName(datos_.archivo);
        db_.setConnectOptions("QSQLITE_BUSY_TIMEOUT=" + QString::number(esperaOtro.load()));
    }
    // statements kept from an earlier session are not this one's
    olvidarPreparadas();
    if (!db_.open()) {
        tomarError(db_.lastError());
        // a server that refused the login answers in its own words and under its own number;
        // any other failed open is the one number of a server that cannot be reached
        // a server that must be reached over TLS and could not be is refused in words
        if (datos_.motor == Motor::PostgreSQL && tls.modo.startsWith(QLatin1String("verify"), Qt::CaseInsensitive)) {
            if (const QString porque = faltaDeTLS(datos_, tls, error_.descripcion); !porque.isEmpty()) {
                error_.numero = ERR_TLS;
                error_.descripcion = porque + "\nDetalle: " + error_.descripcion;
                return false;
            }
        }
        const QString estado = datos_.motor == Motor::PostgreSQL ? estadoDelRechazo(datos_, tls, error_.descripcion) : QString();
        if (estado.startsWith(QLatin1String("28")) || (datos_.motor == Motor::PostgreSQL && esLoginRechazado(error_.descripcion))) {
            error_.numero = ERR_LOGIN;
            return false;
        }
        error_.numero = ERR_CONEXION;
        // class 53, insufficient resources: all the places of the server, the role or the
        // database are taken (53300), in whatever language the server answers
        error_.sinLugar = estado.startsWith(QLatin1String("53"));
        // the user reads why in Spanish; the driver's own text stays as the detail
        QString detalle = error_.descripcion;
        error_.descripcion = datos_.motor == Motor::PostgreSQL
            ? QString("No se pudo conectar con la base de datos \"%1\" en el servidor %2.").arg(datos_.catalogo, datos_.servidor.trimmed())
            : QString("No se pudo abrir la base de datos %1.").arg(QDir::toNativeSeparators(datos_.archivo));
        if (!detalle.isEmpty()) error_.descripcion += "\nDetalle: " + detalle;
        return false;
    }
    if (datos_.motor == Motor::SQLite && !prepararSQLite(db_, &error_)) return false;
    if (sqlite3* b = sqliteDe(db_)) {
        sqlite_ = b;
        guardia_ = {};
        sqlite3_set_authorizer(b, autorizarCompilacion, &guardia_);
        versionVista_ = versionDe(b);
    }
    if (datos_.motor == Motor::PostgreSQL && db_.driver()) {
        const QVariant h = db_.driver()->handle();
        if (h.isValid() && (qstrcmp(h.typeName(), "pg_conn*") == 0 || qstrcmp(h.typeName(), "PGconn*") == 0))
            pg_ = *static_cast<pg_conn* const*>(h.constData());
        // the server's word that it ends the session (a restart, an administrator) arrives while
        // the session is idle, before the close: noted, so that the next write knows it runs
        // nowhere before it goes out
        terminadaPorElServidor_ = false;
        if (pg_) PQsetNoticeReceiver(pg_, &Conexion::avisoDelServidor, this);
    }
    QSqlQuery q(db_);
    if (datos_.motor == Motor::SQLite) {
        q.exec("PRAGMA synchronous=NORMAL");
        // Reports read whole tables: SQLite's default 2 MB page cache makes them re-read the
        // file and grow faster than the data. Up to 64 MB of cache per connection (taken only
        // as pages are read) and reads through a 256 MB memory map fit an office workstation.
        // Temporary sorts stay on the default store: they run in the cache until it fills, and
        // keeping them in memory made the groupings no faster.
        q.exec("PRAGMA cache_size=-65536");
        q.exec("PRAGMA mmap_size=268435456");
    } else {
        q.exec("SET client_min_messages TO warning");
        // The server drops this session soon after the workstation stops answering (power or
        // network gone), and a session left waiting inside a transaction: neither keeps its
        // locks (a billing run's, a series' numbering) from the other workstations for long.
        // A statement waits for another workstation's lock as long as SQLite's busy wait, and
        // is then told as another workstation writing (a save, a delete alike).
        // tcp_user_timeout came with PostgreSQL 12.
        QString vida = QString("SELECT set_config('tcp_keepalives_idle', '%1', false), "
                               "set_config('tcp_keepalives_interval', '%2', false), "
                               "set_config('tcp_keepalives_count', '%3', false), "
                               "set_config('idle_in_transaction_session_timeout', '%4', false), "
                               "set_config('lock_timeout', '%5', false)")
                           .arg(VIDA_INACTIVA_S)
                           .arg(VIDA_INTERVALO_S)
                           .arg(VIDA_SONDEOS)
                           .arg(transaccionOciosa.load())
                           .arg(esperaOtro.load());
        if (pg_ && PQserverVersion(pg_) >= 120000)
            vida += QString(", set_config('tcp_user_timeout', '%1', false)").arg(VIDA_SIN_ACUSE_MS);
        q.exec(vida);
        // The server's default 4 MB per sort or hash makes the reports' groupings spill to disk
        // or fall back to per-customer index reads; 32 MB per operation, only when a query
        // needs it, keeps them in memory.
        q.exec("SET work_mem TO '32MB'");
        // The session keeps the workstation's zone, so that the server's own clock
        // (LOCALTIMESTAMP) gives the office's hour, as SQLite's 'localtime' does, whatever zone
        // the server runs on. A zone the server does not know is given as today's offset.
        const QByteArray zona = QTimeZone::systemTimeZoneId();
        if (zona.isEmpty() || !q.exec("SET TIME ZONE " + Texto(QString::fromUtf8(zona)))) {
            const int segundos = QDateTime::currentDateTime().offsetFromUtc();
            q.exec(QString("SET TIME ZONE INTERVAL '%1%2:%3' HOUR TO MINUTE")
                       .arg(segundos < 0 ? '-' : '+')
                       .arg(std::abs(segundos) / 3600, 2, 10, QChar('0'))
                       .arg(std::abs(segundos) % 3600 / 60, 2, 10, QChar('0')));
        }
    }
    if (!contada_) {
        contada_ = true;
        ++vivas;
        anotarAbierta(this);
    }
    // what it reads there fails nothing (an empty database has no record yet)
    versionAlAbrir(*this);
    error_ = {};
    estado_.clear();
    return true;
}

void Conexion::olvidarPreparadas()
{
    ultima_ = nullptr;
    cache_.clear();
    usadas_.clear();
    comenzarSQLite_.reset();
    confirmarSQLite_.reset();
    comenzarLectura_.reset();
    versionAlDia_.reset();
    version_.leerMarca.reset();
}

bool Conexion::correrFija(std::unique_ptr<QSqlQuery>& q, const char* sql, bool conError)
{
    if (!q) {
        auto nueva = std::make_unique<QSqlQuery>(db_);
        if (!nueva->prepare(QString::fromLatin1(sql))) {
            if (conError) tomarError(nueva->lastError());
            return false;
        }
        q = std::move(nueva);
    }
    const bool ok = q->exec();
    if (!ok && conError) tomarError(q->lastError());
    q->finish();
    return ok;
}

void Conexion::olvidar(const QString& sql)
{
    auto it = cache_.find(sql);
    if (it == cache_.end()) return;
    if (ultima_ == (*it)->q.get()) ultima_ = nullptr;
    usadas_.erase(*it);
    cache_.erase(it);
}

void Conexion::cerrar()
{
    const Terminando fin;
    if (compartida_) {
        // the shared connection stays for the other handles
        if (prestada_) {
            prestada_->deshacer();
            pool::devolver(std::move(prestada_));
            avisarFin(false);
        }
        enTransaccion_ = false;
        cerrada_ = true;
        return;
    }
    if (contada_) {
        contada_ = false;
        --vivas;
        borrarAbierta(this);
    }
    if (db_.isValid() && db_.isOpen()) {
        if (enTransaccion_) db_.rollback();
        db_.close();
    }
    pg_ = nullptr;
    sqlite_ = nullptr;
    enTransaccion_ = false;
    lecturaPropia_ = false;
    // the driver goes before the prepared statements: they die with the session, and freeing
    // them one by one would cost a round trip each (or a warning each on a lost connection)
    if (db_.isValid()) {
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(nombre_);
    }
    olvidarPreparadas();
}

bool Conexion::disponible()
{
    if (!compartida_ || prestada_ || cerrada_) return abierta();
    faltoLaBase_ = false;
    if (sesion()) return true;
    faltoLaBase_ = true;
    if (elAviso()) elAviso()(error_);
    return false;
}

bool Conexion::abierta() const
{
    if (compartida_) return prestada_ ? prestada_->abierta() : !cerrada_ && compartida_->c && compartida_->c->abierta();
    // the driver closes a session it found lost on its own; a connection never opened, or
    // closed here, has no driver open
    return db_.isOpen();
}

void Conexion::tomarError(const QSqlError& e)
{
    bool ok = false;
    int n = e.nativeErrorCode().toInt(&ok);
    error_.numero = ok && n != 0 ? n : ERR_GENERAL;
    QString d = e.databaseText().trimmed();
    if (d.isEmpty()) d = e.driverText().trimmed();
    if (d.isEmpty()) d = e.text().trimmed();
    error_.descripcion = d;
    QString code = e.nativeErrorCode();
    estado_ = code;
    // a statement after the cancelling one fails as "transaction aborted": the cause stays
    const bool cancela = datos_.motor == Motor::PostgreSQL && (code == "40P01" || code == "40001");
    cancelada_ = cancela || (enTransaccion_ && cancelada_);
    duplicada_ = code == "23505" || code == "2067" || code == "1555"
        || d.contains("UNIQUE constraint failed", Qt::CaseInsensitive)
        || d.contains("duplicate key", Qt::CaseInsensitive);
}

bool Conexion::ultimaEsperoAOtroPuesto() const
{
    if (datos_.motor == Motor::PostgreSQL) return estado_ == QLatin1String("55P03");
    // an extended code keeps the primary one in its low byte
    bool ok = false;
    const int codigo = estado_.toInt(&ok) & 0xff;
    return ok && (codigo == 5 || codigo == 6);
}

namespace {
// Changes of table structure made through any SQLite connection of the program. A kept
// statement outlives them badly: SQLite prepares it again at its next run, and the driver then
// writes more columns than it made room for when a table grew. So every SQLite connection
// forgets its statements once the count moves. (PostgreSQL refuses such a statement instead,
// and it is made again.)
std::atomic<quint64> cambiosDeEsquema{0};
// Results of a PostgreSQL kept statement that changed shape (another program's column added, a
// table made again): the server refuses such a statement, and the others whose tables changed
// would meet the same, so every PostgreSQL connection forgets its statements once this moves.
std::atomic<quint64> formasCambiadasPG{0};

bool cambiaEsquema(const QString& sql)
{
    const QStringView t = QStringView(sql).trimmed();
    for (const char* orden : {"CREATE", "ALTER", "DROP"})
        if (t.startsWith(QLatin1String(orden), Qt::CaseInsensitive)) return true;
    return false;
}
} // namespace

QSqlQuery* Conexion::preparada(const QString& sql)
{
    if (const quint64 visto = (pg_ ? formasCambiadasPG : cambiosDeEsquema).load(std::memory_order_relaxed);
        visto != esquemaVisto_) {
        // a session whose transaction the server cancelled frees nothing until it ends
        if (!pg_ || PQtransactionStatus(pg_) != PQTRANS_INERROR) {
            olvidarPreparadas();
            esquemaVisto_ = visto;
        }
    }
    // a run of the same statement (the rows of one table) skips the lookup; ultima_ is
    // always the most recently used entry
    if (ultima_) {
        const QString& t = usadas_.back().texto;
        if ((t.constData() == sql.constData() && t.size() == sql.size()) || t == sql) return ultima_;
    }
    // the statements of one save (the get, the locked read, the write) take turns: the few
    // used last are found by their kept text's address before a lookup by its characters
    int vistos = 0;
    for (auto u = usadas_.end(); u != usadas_.begin() && vistos < 4; ++vistos) {
        --u;
        if (u->texto.constData() == sql.constData() && u->texto.size() == sql.size()) {
            usadas_.splice(usadas_.end(), usadas_, u);
            ultima_ = usadas_.back().q.get();
            return ultima_;
        }
    }
    auto it = cache_.constFind(sql);
    if (it != cache_.cend()) {
        usadas_.splice(usadas_.end(), usadas_, *it);
        ultima_ = usadas_.back().q.get();
        return ultima_;
    }
    auto q = std::make_unique<QSqlQuery>(db_);
    q->setForwardOnly(true);
    ++vecesPreparadas_;
    if (!q->prepare(sql)) {
        tomarError(q->lastError());
        return nullptr;
    }
    if (cache_.size() >= MAX_PREPARADAS) {
        cache_.remove(usadas_.front().texto);
        usadas_.pop_front();
    }
    usadas_.push_back({sql, std::move(q)});
    cache_.insert(sql, std::prev(usadas_.end()));
    ultima_ = usadas_.back().q.get();
    return ultima_;
}

static int largoSinNul(const QString& s) { return caracteres(s) - int(s.count(QChar(0))); }

bool Conexion::validar(const QList<Parametro>& params)
{
    duplicada_ = false;
    if (!abierta()) {
        error_ = {ERR_CONEXION, "La conexión con la base de datos no está abierta"};
        return false;
    }
    for (const Parametro& p : params) {
        if ((p.tipo != TipoParam::Texto && p.tipo != TipoParam::Caracter) || p.tam <= 0 || claseDe(p.valor).nulo) continue;
        // a text's UTF-16 length bounds its characters: only a long one is counted
        const QString copia = p.valor.typeId() == QMetaType::QString ? QString() : p.valor.toString();
        const QString& t = p.valor.typeId() == QMetaType::QString ? *static_cast<const QString*>(p.valor.constData()) : copia;
        if (t.size() > p.tam && largoSinNul(t) > p.tam) {
            error_ = {ERR_TEXTO_LARGO, QString("El valor de %1 excede el largo permitido (%2 caracteres)").arg(p.nombre).arg(p.tam)};
            return false;
        }
    }
    return true;
}

namespace {
// The value bound before binds exactly as this one: texts and numbers of the same type, not
// NULL, equal (a text's nullness too, a double bit for bit). Anything else is bound again.
bool mismoLigado(const QVariant& antes, const QVariant& v)
{
    const ClaseValor a = claseDe(antes), b = claseDe(v);
    if (a.tipo != b.tipo || a.nulo || b.nulo) return false;
    switch (a.tipo) {
    case QMetaType::QString: {
        // a null text binds NULL and an empty one '', though the two compare equal
        const QString& x = *static_cast<const QString*>(antes.constData());
        const QString& y = *static_cast<const QString*>(v.constData());
        return x.isNull() == y.isNull() && x == y;
    }
    case QMetaType::Int: return *static_cast<const int*>(antes.constData()) == *static_cast<const int*>(v.constData());
    case QMetaType::LongLong:
        return *static_cast<const qlonglong*>(antes.constData()) == *static_cast<const qlonglong*>(v.constData());
    case QMetaType::Double:
        return std::bit_cast<quint64>(*static_cast<const double*>(antes.constData()))
            == std::bit_cast<quint64>(*static_cast<const double*>(v.constData()));
    default: return false;
    }
}
} // namespace

QSqlQuery* Conexion::correr(const QString& sql, const QList<Parametro>& params, std::optional<QSqlQuery>& directa)
{
    error_ = {};
    enviada_ = false;
    if (!validar(params)) return nullptr;
    if (params.isEmpty()) return correrDirecta(sql, directa);
    for (int vez = 0;; ++vez) {
        QSqlQuery* q = preparada(sql);
        if (q && usadas_.back().sinGuardia && daFilas(sentenciaSQLite(*q))) q = preparadaAlDia(sql);
        if (!q) {
            verSiSeRompio();
            return nullptr;
        }
        std::vector<QVariant>& ligados = usadas_.back().ligados;   // q is the most recently used
        if (ligados.size() < size_t(params.size())) ligados.resize(size_t(params.size()));
        for (int i = 0; i < params.size(); ++i) {
            QVariant v = valorParaMotor(params[i], datos_.motor);
            if (mismoLigado(ligados[size_t(i)], v)) continue;
            q->bindValue(i, v);
            ligados[size_t(i)] = std::move(v);
        }
        Preparada& p = usadas_.back();
        guardia_.corriendo = !p.sinGuardia;
        enviada_ = true;
        const bool ok = q->exec();
        guardia_.corriendo = false;
        if (ok) return q;
        if (std::exchange(guardia_.negada, false) && vez < 2) {
            // a schema another program changed: every statement made anew reads it as it stands
            if (esquemaCambiado()) continue;
            // the same schema: SQLite plans this statement again for the values bound (a value a
            // partial index or a pattern depends on), which never changes its columns
            p.sinGuardia = true;
            continue;
        }
        tomarError(q->lastError());
        olvidar(sql);
        // the statement made again reads its tables as they stand now
        if (formaCambiada() && vez == 0) continue;
        verSiSeRompio();
        return nullptr;
    }
}

QSqlQuery* Conexion::correrDirecta(const QString& sql, std::optional<QSqlQuery>& directa)
{
    const bool sqlite = datos_.motor == Motor::SQLite;
    for (int vez = 0;; ++vez) {
        directa.emplace(db_);
        directa->setForwardOnly(true);
        bool ok;
        if (!sqlite) {
            enviada_ = true;
            ok = directa->exec(sql);
        } else {
            // a read is made, then run under the guard as a kept statement is: made under a
            // schema another program has changed since, SQLite would make it again inside the
            // driver's run
            ok = directa->prepare(sql);
            if (ok) {
                guardia_.corriendo = vez == 0 && daFilas(sentenciaSQLite(*directa));
                ok = directa->exec();
                guardia_.corriendo = false;
            }
        }
        if (ok) break;
        if (std::exchange(guardia_.negada, false) && vez == 0) {
            // once more without the guard (which also refuses what compiles at its run, a
            // pragma's table), made again inside a read under the schema as it stands
            if (lecturaAlDia() < 0) {
                directa.reset();
                return nullptr;
            }
            continue;
        }
        tomarError(directa->lastError());
        directa.reset();
        verSiSeRompio();
        return nullptr;
    }
    if (sqlite && cambiaEsquema(sql)) {
        cambiosDeEsquema.fetch_add(1, std::memory_order_relaxed);
        // its own version too: a rollback that takes the change back then shows as a change
        if (sqlite3* b = sqliteDe(db_)) versionVista_ = versionDe(b);
    }
    return &*directa;
}

qint64 Conexion::lecturaAlDia()
{
    sqlite3* b = sqliteDe(db_);
    if (!b) return -1;
    // inside a transaction its own read holds the schema already
    if (!lecturaPropia_ && sqlite3_get_autocommit(b)) {
        if (!correrFija(comenzarLectura_, "BEGIN")) return -1;
        lecturaPropia_ = true;
    }
    // a read of the schema's table finds the session's schema behind the file's and loads it
    if (!versionAlDia_) {
        auto q = std::make_unique<QSqlQuery>(db_);
        q->setForwardOnly(true);
        if (!q->prepare(QStringLiteral(
                "SELECT schema_version, (SELECT 1 FROM sqlite_master LIMIT 1) FROM pragma_schema_version"))) {
            tomarError(q->lastError());
            return -1;
        }
        versionAlDia_ = std::move(q);
    }
    qint64 v = -1;
    if (versionAlDia_->exec() && versionAlDia_->next()) v = versionAlDia_->value(0).toLongLong();
    else tomarError(versionAlDia_->lastError());
    versionAlDia_->finish();
    if (v >= 0 && v != versionVista_) {
        versionVista_ = v;
        cambiosDeEsquema.fetch_add(1, std::memory_order_relaxed);
    }
    return v;
}

QSqlQuery* Conexion::preparadaAlDia(const QString& sql)
{
    const qint64 v = lecturaAlDia();
    if (v < 0) return nullptr;
    if (usadas_.back().version == v) return usadas_.back().q.get();
    olvidar(sql);
    QSqlQuery* q = preparada(sql);
    if (!q) return nullptr;
    usadas_.back().sinGuardia = true;
    usadas_.back().version = v;
    return q;
}

void Conexion::terminarLectura()
{
    if (!std::exchange(lecturaPropia_, false) || !db_.isOpen()) return;
    // it wrote nothing: its end fails only beside a statement still running, and is then undone
    if (!correrFija(confirmarSQLite_, "COMMIT", false)) QSqlQuery(db_).exec("ROLLBACK");
}

bool Conexion::esquemaCambiado()
{
    sqlite3* b = sqliteDe(db_);
    const qint64 v = b ? versionDe(b) : -1;
    if (v == versionVista_) return false;
    versionVista_ = v;
    cambiosDeEsquema.fetch_add(1, std::memory_order_relaxed);
    return true;
}

bool Conexion::formaCambiada()
{
    if (datos_.motor != Motor::PostgreSQL) return false;
    // "cached plan must not change result type": the server read nothing and wrote nothing
    if (estado_ != QLatin1String("0A000")) return false;
    formasCambiadasPG.fetch_add(1, std::memory_order_relaxed);
    if (!dentroDeTransaccion()) return true;
    // the transaction is lost: the same work run again from its start meets the new shape
    cancelada_ = true;
    return false;
}

namespace {
// The schema's version as the statement st, running, sees it (-1 when it cannot be read).
qint64 versionDelEsquema(sqlite3_stmt* st) { return versionDe(sqlite3_db_handle(st)); }

sqlite3_stmt* sentenciaSQLite(const QSqlQuery& q)
{
    const QSqlResult* r = q.result();
    if (!r) return nullptr;
    const QVariant h = r->handle();
    // the driver's type for it, known by its name the first time
    static std::atomic<int> tipoSentencia{-1};
    if (const int id = h.metaType().id(); id != tipoSentencia.load(std::memory_order_relaxed)) {
        if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0) return nullptr;
        tipoSentencia.store(id, std::memory_order_relaxed);
    }
    return *static_cast<sqlite3_stmt* const*>(h.constData());
}

// One value of the statement's current row, typed as the SQLite driver types it.
void leerColumna(Recordset& r, sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: r.agregarLargo(sqlite3_column_int64(st, i)); return;
    case SQLITE_FLOAT: r.agregarDoble(sqlite3_column_double(st, i)); return;
    case SQLITE_NULL: r.agregar(QVariant(QMetaType::fromType<QString>())); return;
    case SQLITE_BLOB:
        r.agregar(QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i))));
        return;
    default: {
        const void* t = sqlite3_column_text16(st, i);
        r.agregarTexto(static_cast<const QChar*>(t), sqlite3_column_bytes16(st, i) / qsizetype(sizeof(QChar)));
        return;
    }
    }
}

const PGresult* resultadoPG(const QSqlQuery& q)
{
    const QSqlResult* r = q.result();
    if (!r) return nullptr;
    const QVariant h = r->handle();
    // the driver's type for it, known by its name the first time
    static std::atomic<int> tipoResultado{-1};
    if (const int id = h.metaType().id(); id != tipoResultado.load(std::memory_order_relaxed)) {
        if (!h.isValid() || (qstrcmp(h.typeName(), "pg_result*") != 0 && qstrcmp(h.typeName(), "PGresult*") != 0)) return nullptr;
        tipoResultado.store(id, std::memory_order_relaxed);
    }
    return *static_cast<const PGresult* const*>(h.constData());
}

// A whole number as the server writes it: an optional sign, then digits.
qint64 enteroPG(const char* v)
{
    const bool negativo = *v == '-';
    if (negativo) ++v;
    quint64 n = 0;
    while (*v >= '0' && *v <= '9') n = n * 10 + quint64(*v++ - '0');
    return negativo ? qint64(0 - n) : qint64(n);
}

// What a PostgreSQL field is, read from the client library's result as the driver would type
// it: a text (its UTF-8 bytes in *texto, *largo of them), a whole number of 4 bytes, one of 8
// (the driver gives it unsigned unless it is negative) in *n; anything else, and a NULL, is the
// driver's own (Driver).
enum class CampoPG { Texto, Entero, Largo, SinSigno, Driver };
[[gnu::always_inline]] inline CampoPG campoPG(const PGresult* res, int fila, int i, int tipo, const char** texto, int* largo, qint64* n)
{
    if (!res || PQgetisnull(res, fila, i)) return CampoPG::Driver;
    const char* v = PQgetvalue(res, fila, i);
    switch (tipo) {
    case QMetaType::QString:
        *texto = v;
        *largo = PQgetlength(res, fila, i);
        return CampoPG::Texto;
    case QMetaType::Int: *n = int(enteroPG(v)); return CampoPG::Entero;
    case QMetaType::LongLong: *n = enteroPG(v); return *n < 0 ? CampoPG::Largo : CampoPG::SinSigno;
    default: return CampoPG::Driver;
    }
}

// One value of the query's current row, as the PostgreSQL driver reads it (tipo: the type it
// gives the column; the driver asks for every value as text), without a variant on the way for
// texts and whole numbers. A NULL and any other type come through the driver.
void leerColumnaPG(Recordset& r, QSqlQuery& q, const PGresult* res, int fila, int i, int tipo)
{
    const char* t = nullptr;
    int largo = 0;
    qint64 n = 0;
    switch (campoPG(res, fila, i, tipo, &t, &largo, &n)) {
    case CampoPG::Texto: r.agregarTextoUtf8(t, largo); return;
    case CampoPG::Entero: r.agregarEntero(int(n)); return;
    case CampoPG::Largo: r.agregarLargo(n); return;
    case CampoPG::SinSigno: r.agregar(QVariant(qulonglong(n))); return;
    case CampoPG::Driver: r.agregar(q.value(i)); return;
    }
}

// The query's rows ended in a failure. On PostgreSQL the driver keeps the result that ended
// them: one that ended well had no error, and the query's error (a copy) is not asked.
bool falloAlTerminar(const QSqlQuery& q, bool pg)
{
    const PGresult* fin = pg ? resultadoPG(q) : nullptr;
    return !(fin && PQresultStatus(fin) == PGRES_TUPLES_OK) && q.lastError().isValid();
}

QStringList nombresDe(const QSqlQuery& q, std::vector<int>* tipos = nullptr)
{
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    QStringList campos;
    campos.reserve(n);
    for (int i = 0; i < n; ++i) campos << rec.fieldName(i);
    if (tipos) {
        tipos->assign(size_t(n), QMetaType::UnknownType);
        for (int i = 0; i < n; ++i) (*tipos)[size_t(i)] = rec.field(i).metaType().id();
    }
    return campos;
}
} // namespace

QStringList Conexion::camposDe(QSqlQuery& q, bool preparada, std::vector<int>* tipos, sqlite3_stmt* st)
{
    // a statement run again gives its fields the same names unless SQLite prepared it again
    // (a table it reads changed): then they are read from the driver once more
    if (!preparada || !ultima_ || ultima_ != &q) return nombresDe(q, tipos);
    Preparada& p = usadas_.back();
    if (datos_.motor != Motor::SQLite) {
        // PostgreSQL refuses a kept statement whose columns changed (their names and types
        // too), and the statement is forgotten with them; asking the driver for its record at
        // every run cost a get by key as much as the server's answer
        if (!p.conCampos) {
            p.campos = nombresDe(q, &p.tipos);
            p.conCampos = true;
        }
        if (tipos) *tipos = p.tipos;
        return p.campos;
    }
    if (!st) st = sentenciaSQLite(q);
    if (!st) return nombresDe(q);
    const int veces = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (p.conCampos && p.sentencia == st && p.repreparada == veces) return p.campos;
    p.campos = nombresDe(q);
    p.sentencia = st;
    p.repreparada = veces;
    p.conCampos = true;
    return p.campos;
}

RS Conexion::consultar(const QString& sql, const QList<Parametro>& params, RS* reusar, bool unaFila)
{
    if (compartida_) {
        auto leer = [&](Conexion& s) { return s.consultar(sql, params, reusar, unaFila); };
        // outside a transaction, on a connection opened before: one that a restart or an
        // administrator may have ended while it was idle
        servidaAbierta_ = false;
        RS rs = reenviar(leer);
        const bool yaAbierta = servidaAbierta_;
        if (rs || prestada_ || !faltoLaBase_ || !esLectura(sql)) return rs;
        // a read that met it lost never ran, or ran to no effect: once more on a new one
        if (yaAbierta) rs = reenviar(leer);
        if (!rs && faltoLaBase_ && elAviso()) elAviso()(error_);
        return rs;
    }
    const FinDeLectura fin{*this};   // after the rows are read
    std::optional<QSqlQuery> directa;   // made only for a statement without parameters
    const qint64 preparadasAntes = vecesPreparadas_;
    QSqlQuery* pq = correr(sql, params, directa);
    if (!pq) return nullptr;
    QSqlQuery& q = *pq;
    std::vector<int>& tipos = tiposLeidos_;   // on PostgreSQL, each field's type as the driver reads it
    sqlite3_stmt* st = nullptr;
    if (datos_.motor == Motor::SQLite) {
        // a kept statement's is asked once: the driver keeps it while the query lasts (a
        // change of schema prepares it again in place), and a query whose run failed is forgotten
        if (!directa && ultima_ == &q) {
            Preparada& p = usadas_.back();
            if (!p.deSQLite) p.deSQLite = sentenciaSQLite(q);
            st = p.deSQLite;
        } else {
            st = sentenciaSQLite(q);
        }
    }
    QStringList campos = camposDe(q, !directa, pg_ ? &tipos : nullptr, st);
    const int n = int(campos.size());
    RS rs;
    if (reusar && *reusar && reusar->use_count() == 1) {
        rs = std::move(*reusar);
        rs->empezarDeNuevo(std::move(campos));
    } else {
        rs = std::make_shared<Recordset>(std::move(campos));
    }
    if (reusar) *reusar = rs;
    Recordset& r = *rs;
    if (!pg_ && !st) r.reservar(q.size());   // known on some drivers, -1 elsewhere (PostgreSQL reads a row at a time, SQLite steps)
    bool fallo = false;
    if (st && n > 0) {
        // The driver has stepped to the first row already: that one comes through it; the rest
        // are read from the statement, as the driver would read them but without a variant per
        // value (a long list is then half as dear, and leaves no heap of small strings behind).
        if (q.next()) {
            for (int i = 0; i < n; ++i) r.agregar(q.value(i));
            // The caller's word rests on the schema claveUnica read: one that changed since (an
            // index dropped, a table made again by another program, a file opened again) shows
            // as this statement prepared again, or, prepared just now, as another version.
            if (unaFila && (sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 1) > 0
                            || (vecesPreparadas_ != preparadasAntes && versionDelEsquema(st) != versionDeUnicas_))) {
                unaFila = false;
                cambiosDeEsquema.fetch_add(1, std::memory_order_relaxed);
            }
            int res = SQLITE_DONE;
            while (!unaFila && (res = sqlite3_step(st)) == SQLITE_ROW)
                for (int i = 0; i < n; ++i) leerColumna(r, st, i);
            if (res != SQLITE_DONE) {
                fallo = true;
                // the statement's own error comes out of its reset
                const int codigo = sqlite3_reset(st);
                const QString texto = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(st)));
                tomarError(QSqlError("Unable to fetch row", texto, QSqlError::ConnectionError,
                                     QString::number(codigo != SQLITE_OK ? codigo : res)));
            }
        }
    } else if (pg_ && n > 0 && tipos.size() == size_t(n)) {
        // each row's values from the client library's result (one row per result when the
        // driver reads them one at a time, else the row at the cursor)
        while (q.next()) {
            const PGresult* res = resultadoPG(q);
            const int fila = res && PQntuples(res) == 1 ? 0 : q.at();
            if (res && (fila < 0 || fila >= PQntuples(res) || PQnfields(res) != n)) res = nullptr;
            for (int i = 0; i < n; ++i) leerColumnaPG(r, q, res, fila, i, tipos[size_t(i)]);
        }
    } else {
        while (q.next())
            for (int i = 0; i < n; ++i) r.agregar(q.value(i));
    }
    // on SQLite, once the driver's run found the first row, the statement's own steps tell a failure
    const bool dichoPorLaSentencia = st && n > 0;
    if (!fallo && !dichoPorLaSentencia && falloAlTerminar(q, pg_)) {
        fallo = true;
        tomarError(q.lastError());
    }
    q.finish();
    if (fallo) return nullptr;
    return rs;
}

quint64 Conexion::esquemaVisto() { return cambiosDeEsquema.load(std::memory_order_relaxed); }

bool Conexion::claveUnica(const QString& tabla, const QString& columna)
{
    // PostgreSQL reads the end of a result when the statement finishes anyway: stopping at
    // the first row there saves nothing
    if (datos_.motor != Motor::SQLite) return false;
    // the answers are the session's, read under its schema
    if (compartida_) return reenviar([&](Conexion& s) { return s.claveUnica(tabla, columna); });
    if (const quint64 visto = esquemaVisto(); visto != unicasDe_ || unicas_.isEmpty()) {
        unicas_.clear();
        unicasDe_ = visto;
        RS v = consultar("PRAGMA schema_version");
        if (!v || v->RecordCount() != 1) return false;
        versionDeUnicas_ = v->en(0, 0).largo();
    }
    const QString k = tabla.toLower() + QLatin1Char('.') + columna.toLower();
    if (auto i = unicas_.constFind(k); i != unicas_.constEnd()) return *i;
    // the names as literals: asked once, not worth a prepared statement; a key made of more
    // than one column is unique only as a whole
    RS pk = consultar("SELECT name FROM pragma_table_info(" + Texto(tabla) + ") WHERE pk > 0");
    if (!pk) return false;   // not remembered: asked again
    bool unica = pk->RecordCount() == 1 && pk->en(0, 0).texto().compare(columna, Qt::CaseInsensitive) == 0;
    if (!unica) {
        RS ix = consultar("SELECT COUNT(*) FROM pragma_index_list(" + Texto(tabla) + ") l WHERE l.\"unique\" = 1"
                          " AND l.partial = 0 AND (SELECT COUNT(*) FROM pragma_index_info(l.name)) = 1"
                          " AND (SELECT name FROM pragma_index_info(l.name)) = " + Texto(columna) + " COLLATE NOCASE");
        if (!ix) return false;
        unica = ix->RecordCount() == 1 && ix->en(0, 0).largo() > 0;
    }
    unicas_.insert(k, unica);
    return unica;
}

bool Conexion::ejecutar(const QString& sql, const QList<Parametro>& params, int* filas)
{
    if (compartida_) return reenviarEscritura([&](Conexion& s) { return s.ejecutar(sql, params, filas); });
    const FinDeLectura fin{*this};
    std::optional<QSqlQuery> directa;   // made only for a statement without parameters
    QSqlQuery* q = correrEscritura(sql, sql, params, directa);
    if (!q) return false;
    if (filas) *filas = q->numRowsAffected();
    q->finish();
    return true;
}

bool Conexion::insertar(const QString& sql, const QList<Parametro>& params, const QString& col, qint64* clave)
{
    if (compartida_) return reenviarEscritura([&](Conexion& s) { return s.insertar(sql, params, col, clave); });
    const bool pg = datos_.motor == Motor::PostgreSQL;
    const FinDeLectura fin{*this};
    std::optional<QSqlQuery> directa;   // made only for a statement without parameters
    QSqlQuery* q = correrEscritura(sql, pg ? sql + " RETURNING " + col : sql, params, directa);
    if (!q) return false;
    qint64 id = 0;
    if (pg) {
        if (q->next()) id = q->value(0).toLongLong();
    } else {
        id = q->lastInsertId().toLongLong();
    }
    q->finish();
    if (clave) *clave = id;
    return true;
}

bool Conexion::sesionSigue()
{
    if (!pg_) return true;
    // an ended session left its last word (and maybe its close) in the socket: looked at
    // without waiting, and read only when something came (the close may follow the last word,
    // which a read alone would take as all there is)
    const int fd = PQsocket(pg_);
    pollfd p{fd, short(POLLIN | POLLRDHUP), 0};
    if (fd >= 0 && !terminadaPorElServidor_ && ::poll(&p, 1, 0) == 0) return true;
    const bool cerro = fd < 0 || (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL));
    if (!cerro && PQconsumeInput(pg_) == 1 && !terminadaPorElServidor_ && PQstatus(pg_) == CONNECTION_OK) return true;
    error_ = {ERR_CONEXION, QString::fromUtf8(PQerrorMessage(pg_)).trimmed()};
    if (error_.descripcion.isEmpty()) error_.descripcion = "Se perdió la conexión con la base de datos";
    estado_.clear();
    duplicada_ = cancelada_ = false;
    const ErrorBD e = error_;
    cerrar();
    error_ = e;
    return false;
}

void Conexion::avisoDelServidor(void* conexion, const PGresult* aviso)
{
    // 57P01 and its kin: the server ends this session; a notice of any other kind is no news
    const char* estado = PQresultErrorField(aviso, PG_DIAG_SQLSTATE);
    if (estado && qstrncmp(estado, "57P", 3) == 0) static_cast<Conexion*>(conexion)->terminadaPorElServidor_ = true;
}

QSqlQuery* Conexion::correrEscritura(const QString& sql, const QString& texto, const QList<Parametro>& params,
                                     std::optional<QSqlQuery>& directa)
{
    incierta_ = sinCorrer_ = false;
    queVerificar_.clear();
    if (!permiteEscribir(sql)) return nullptr;
    const bool enTransaccion = enTransaccion_;
    if (!enTransaccion) {
        if (!sesionSigue()) {
            sinCorrer_ = true;
            return nullptr;
        }
        // the process that commits it as it runs: known to the client library, no round trip
        if (pg_) pidConfirmando_ = PQbackendPID(pg_);
    }
    QSqlQuery* q = correr(texto, params, directa);
    // a session the server ended (57P01 and its kin), or found gone before the write itself
    // went out (its statement's preparing failed), ran nothing of it; inside a transaction the
    // lost connection took it back
    if (!q && datos_.motor == Motor::PostgreSQL && !enTransaccion && !abierta()) {
        sinCorrer_ = !enviada_ || estado_.startsWith(QLatin1String("57P"));
        incierta_ = perdidaAlConfirmar_ = !sinCorrer_ && escribeDatos(sql);
    }
    return q;
}

QVariant Conexion::valor(const QString& sql, const QList<Parametro>& params, bool* ok)
{
    RS rs = consultar(sql, params);
    if (ok) *ok = rs != nullptr;
    if (!rs || rs->RecordCount() == 0) return {};
    return rs->en(0, 0).variant();
}

std::optional<bool> Conexion::leerFila(const QString& sql, const QList<Parametro>& params, std::vector<Valor>& fila)
{
    if (compartida_) return reenviar([&](Conexion& s) { return s.leerFila(sql, params, fila); });
    const FinDeLectura fin{*this};   // after the row is read
    std::optional<QSqlQuery> directa;   // made only for a statement without parameters
    QSqlQuery* pq = correr(sql, params, directa);
    if (!pq) return std::nullopt;
    QSqlQuery& q = *pq;
    const int n = int(fila.size());
    const bool hay = q.next();
    if (hay) {
        // the values as consultar reads them into a record set: on PostgreSQL texts and whole
        // numbers from the client library's result, each field typed as the driver types it
        const PGresult* res = nullptr;
        if (pg_) {
            camposDe(q, !directa, &tiposLeidos_);
            res = resultadoPG(q);
            const int f = res && PQntuples(res) == 1 ? 0 : q.at();
            if (res && (f != 0 || PQnfields(res) < n || tiposLeidos_.size() < size_t(n))) res = nullptr;
        }
        for (int i = 0; i < n; ++i) {
            Valor& v = fila[size_t(i)];
            const char* t = nullptr;
            int largo = 0;
            qint64 m = 0;
            switch (res ? campoPG(res, 0, i, tiposLeidos_[size_t(i)], &t, &largo, &m) : CampoPG::Driver) {
            case CampoPG::Texto: v = Valor(TextoUtf8(t, largo)); break;
            case CampoPG::Entero: v = Valor(Valor::Entero, m); break;
            case CampoPG::Largo: v = Valor(Valor::Largo, m); break;
            case CampoPG::SinSigno: v = Valor(QVariant(qulonglong(m))); break;
            case CampoPG::Driver: v = Valor(q.value(i)); break;
            }
        }
        // the end of the result, where a failure after the row shows
        while (q.next()) {}
    }
    if (falloAlTerminar(q, pg_)) {
        tomarError(q.lastError());
        q.finish();
        return std::nullopt;
    }
    q.finish();
    return hay;
}

bool Conexion::iniciarTransaccion()
{
    error_ = {};
    cancelada_ = false;
    faltoLaBase_ = false;
    // the doubt of an earlier save was told with it: a failure from here on is this one's
    incierta_ = false;
    queVerificar_.clear();
    if (compartida_) {
        if (prestada_) return reenviar([](Conexion& s) { return s.iniciarTransaccion(); });
        duplicada_ = false;
        if (cerrada_) {
            error_ = {ERR_CONEXION, "La conexión con la base de datos no está abierta"};
            return false;
        }
        std::unique_ptr<Conexion> c = pool::tomarParaTransaccion(cadena_);
        // an idle connection the server ended shows at its BEGIN, which then ran nothing: it is
        // closed, and another one is taken (the idle ones, the shared one, then a new one)
        for (int vez = 0; c->abierta() && !c->iniciarTransaccion(); ++vez) {
            if (c->abierta() || vez > pool::MAX_OCIOSAS + 1) break;
            c = pool::tomarParaTransaccion(cadena_);
        }
        if (!c->abierta() || !c->enTransaccion()) {
            error_ = c->error_;
            estado_ = c->estado_;
            // no connection could be lent: the database is not there, as a statement would meet it
            faltoLaBase_ = !c->abierta();
            pool::devolver(std::move(c));
            return false;
        }
        prestada_ = std::move(c);
        enTransaccion_ = true;
        return true;
    }
    if (!abierta()) { error_ = {ERR_CONEXION, "La conexión con la base de datos no está abierta"}; return false; }
    bool ok;
    if (datos_.motor == Motor::SQLite) {
        // take the write lock now, so two writers queue instead of failing at commit
        ok = correrFija(comenzarSQLite_, "BEGIN IMMEDIATE");
    } else {
        ok = db_.transaction();
        if (!ok) {
            tomarError(db_.lastError());
            verSiSeRompio();
        }
    }
    enTransaccion_ = ok;
    // under its lock (SQLite) or after its round trip (PostgreSQL) a newer schema shows
    if (ok && !versionPermiteEscribir(*this)) {
        deshacer();
        rechazarPorVersion();
        return false;
    }
    return ok;
}

void Conexion::rechazarPorVersion()
{
    error_ = errorBaseMasNueva();
    estado_.clear();
    duplicada_ = false;
    cancelada_ = false;
}

bool Conexion::permiteEscribir(const QString& sql)
{
    if (enTransaccion_ || !escribeDatos(sql) || versionPermiteEscribir(*this)) return true;
    // a print's own scratch table is no write to the shared data
    if (escribeSoloTemporales(*this, sql)) return true;
    rechazarPorVersion();
    return false;
}

bool Conexion::terminarPrestada(bool confirmando)
{
    const bool ok = confirmando ? prestada_->confirmarPorManija() : prestada_->deshacer();
    pidConfirmando_ = prestada_->pidConfirmando_;
    perdidaAlConfirmar_ = prestada_->perdidaAlConfirmar_;
    error_ = prestada_->error_;
    estado_ = prestada_->estado_;
    duplicada_ = prestada_->duplicada_;
    cancelada_ = prestada_->cancelada_;
    pool::devolver(std::move(prestada_));
    enTransaccion_ = false;
    return ok;
}

bool Conexion::confirmarSegun(SitioDeConfirmacion& sitio, void (*armar)(const void*, detalle::SiSePierde&), const void* como)
{
    const Terminando fin;
    perdidaAlConfirmar_ = incierta_ = false;
    queVerificar_.clear();
    bool ok = confirmarEn();
    if (!ok && perdidaAlConfirmar_) {
        // only now, with the answer lost, is the check made
        detalle::SiSePierde a;
        armar(como, a);
        if (a.chequeo) chequeos_.push_back(std::move(a.chequeo));
        if (sitio.como == ComoSeSabe::PorLoAnotado && chequeos_.empty()) {
            ++sitio.sinAnotar;
            qCritical("un COMMIT sin respuesta que debía preguntar lo anotado no anotó nada: %s", qPrintable(sitio.nombre));
        }
        ++sitio.perdidas;
        ok = seGraboSinRespuesta();
        if (ok) ++sitio.guardadas;
        else if (incierta_) ++sitio.sinSaber;
        else ++sitio.noGuardadas;
        if (incierta_) queVerificar_ = a.queVerificar;
    }
    avisarFin(ok);
    return ok;
}

bool Conexion::confirmarPorManija()
{
    const Terminando fin;
    perdidaAlConfirmar_ = incierta_ = false;
    queVerificar_.clear();
    const bool ok = confirmarEn();
    avisarFin(ok);
    return ok;
}

bool Conexion::deshacer()
{
    const Terminando fin;
    const bool ok = deshacerEn();
    avisarFin(false);
    return ok;
}

void Conexion::avisarFin(bool guardada)
{
    chequeos_.clear();
    std::vector<std::function<void()>> avisos;
    avisos.swap(alDeshacer_);
    if (guardada) return;
    // the newest first: each puts back what was there before it
    for (auto it = avisos.rbegin(); it != avisos.rend(); ++it) (*it)();
}

bool Conexion::confirmarEn()
{
    if (compartida_) return prestada_ ? terminarPrestada(true) : reenviar([](Conexion& s) { return s.confirmarPorManija(); });
    bool ok;
    if (datos_.motor == Motor::SQLite) {
        ok = correrFija(confirmarSQLite_, "COMMIT");
        if (ok) versionConfirmada(*this);
        if (!ok) {
            // a refused COMMIT (a busy reader) leaves SQLite inside the transaction; end it as
            // PostgreSQL does, so the connection never carries it into its next statement
            QSqlQuery(db_).exec("ROLLBACK");
            esquemaCambiado();
        }
    } else {
        pidConfirmando_ = pg_ ? PQbackendPID(pg_) : 0;   // known to the client library: no round trip
        ok = db_.commit();
        if (!ok) {
            tomarError(db_.lastError());
            verSiSeRompio();
            perdidaAlConfirmar_ = !abierta();
        }
    }
    enTransaccion_ = false;
    return ok;
}

bool Conexion::deshacerEn()
{
    if (compartida_) return prestada_ ? terminarPrestada(false) : reenviar([](Conexion& s) { return s.deshacer(); });
    bool ok;
    if (datos_.motor == Motor::SQLite) {
        QSqlQuery q(db_);
        ok = q.exec("ROLLBACK");
        // a change of its own tables undone takes the schema back to an earlier version, which
        // another program's change may reach again: what was made under it is made anew
        esquemaCambiado();
    } else {
        ok = db_.rollback();
    }
    enTransaccion_ = false;
    return ok;
}

void Conexion::verSiSeRompio()
{
    if (datos_.motor != Motor::PostgreSQL || !db_.isValid() || !db_.isOpen()) return;
    // a statement the server refused under its own code leaves the session sound; a lost
    // session shows no code, or one of a broken connection or an ended server process
    if (!estado_.isEmpty() && !estado_.startsWith(QLatin1String("08")) && !estado_.startsWith(QLatin1String("57P")))
        return;
    QSqlQuery q(db_);
    if (q.exec("SELECT 1")) return;
    q = QSqlQuery();
    // the failed statement's error stays the one reported
    const ErrorBD e = error_;
    const bool d = duplicada_;
    cerrar();
    error_ = e;
    duplicada_ = d;
}

namespace {
// The connections whose run of conReintento on this thread has another run left.
thread_local std::vector<const Conexion*> conOtraCorrida;
} // namespace

bool conReintento(Conexion& c, const std::function<bool()>& transaccion, int* veces)
{
    const bool propia = !c.enTransaccion();
    for (int vez = 1;; ++vez) {
        if (veces) *veces = vez;
        const bool otra = propia && vez < VECES_TRANSACCION;
        if (otra) conOtraCorrida.push_back(&c);
        const bool ok = transaccion();
        if (otra) conOtraCorrida.pop_back();
        if (ok) return true;
        if (!otra || !c.ultimaFueCancelada() || c.enTransaccion()) return false;
    }
}

bool correraDeNuevo(const Conexion& c)
{
    return c.ultimaFueCancelada() && std::find(conOtraCorrida.begin(), conOtraCorrida.end(), &c) != conOtraCorrida.end();
}

} // namespace bd
