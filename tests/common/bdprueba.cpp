/*
 * Gives each test its own database without migrating each one: construirPlantilla migrates a
 * single model per program and crearBaseConEsquema hands out copies of it. With SQLite the copies
 * are files in a temporary folder; with PostgreSQL the Reserva thread makes them ahead and drops
 * them behind. The shared state sits in one Bases object until terminarBases drops the model and
 * closes everything. The fixtures point the program at a temporary folder and settings file, and
 * put the session globals back when the test ends.
 */
#include "common/bdprueba.h"
#include "platform/config.h"
#include "platform/db/migraciones.h"
#include "platform/rutas.h"
#include "shell/globales.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <sqlite3.h>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <sys/types.h>
#include <thread>

namespace prueba {

namespace {
// Atomic because the test's thread and the reserve's thread both take numbers from it.
std::atomic<int> numero{0};
// Counted when a database is handed to a test, not when the reserve makes one, so only the
// callers' thread touches it.
int creadas = 0;

QString env(const char* n, const QString& def)
{
    QString v = qEnvironmentVariable(n);
    // A variable that is set but empty counts as missing.
    return v.isEmpty() ? def : v;
}

QString cadenaPg(const QString& base)
{
    QString s = "Provider=PostgreSQL;Data Source=" + pgHost() + "," + QString::number(pgPuerto())
        + ";User Id=" + pgUsuario();
    if (!pgClave().isEmpty()) s += ";Password=" + pgClave();
    return s + ";Initial Catalog=" + base;
}

QString cadenaSqlite(const QString& carpeta, const QString& base)
{
    return "Provider=SQLite;Data Source=" + carpeta + ";Initial Catalog=" + base;
}

QString nombrePg(const char* prefijo)
{
    // The third name of process 812 is qeltest_812_3. The process number keeps programs running at
    // the same time apart, and borrarHuerfanas reads it back from the second part, so the format
    // must stay the same in both places.
    return QString("%1_%2_%3").arg(prefijo).arg(QCoreApplication::applicationPid()).arg(++numero);
}

// Runs a statement on the server's maintenance database through the connection held in cn
// (opened when missing). A database still held by a session that is closing, or a connection
// the server dropped, gets a few more tries.
bool administrar(std::unique_ptr<bd::Conexion>& cn, const QString& sql, QString* error)
{
    // Up to 21 tries with 100 ms between them, about two seconds of waiting in all.
    for (int intento = 0;; ++intento) {
        if (!cn) {
            cn = std::make_unique<bd::Conexion>(cadenaPg("postgres"));
            if (!cn->abrir()) {
                *error = "No se pudo conectar al servidor PostgreSQL de pruebas (" + pgHost() + ":"
                    + QString::number(pgPuerto()) + "): " + cn->error().descripcion;
                // Failing to connect is final for this call; with cn empty, the next call starts
                // with a new connection.
                cn.reset();
                return false;
            }
        }
        if (cn->ejecutar(sql)) return true;
        *error = sql + ": " + cn->error().descripcion;
        const bool ocupada = cn->error().numero == 55006;   // object_in_use
        // A connection that cannot even answer this is taken for dead. The text and number of the
        // first error are saved before, because this query runs on the same connection.
        const bool caida = !cn->valor("SELECT 1").isValid();
        if (intento == 20 || (!ocupada && !caida)) return false;
        // Only a dead connection is replaced; a busy database is tried again on the same one.
        if (caida) cn.reset();
        QThread::msleep(100);
    }
}

// Creates database n as a copy of origen. A small database copies fastest file by file (the
// server runs without fsync); servers before 15 know a single strategy.
bool crearCopia(std::unique_ptr<bd::Conexion>& cn, const QString& n, const QString& origen, bool& copiaArchivos,
                QString* error)
{
    // A crashed program that had the same process number may have left this name behind. FORCE
    // ends any session still on it.
    if (!administrar(cn, "DROP DATABASE IF EXISTS " + n + " WITH (FORCE)", error)) return false;
    QString crear = "CREATE DATABASE " + n + " TEMPLATE " + origen + " ENCODING 'UTF8'";
    // one made from nothing takes the locale an office's is made with (the server's own, C.UTF-8,
    // does not order Spanish names and the first login refuses it); a copy takes its model's
    if (origen == "template0") crear += " LOCALE_PROVIDER icu ICU_LOCALE 'es-AR'";
    if (copiaArchivos) {
        if (administrar(cn, crear + " STRATEGY FILE_COPY", error)) return true;
        if (!error->contains("strategy", Qt::CaseInsensitive)) return false;
        copiaArchivos = false;
    }
    return administrar(cn, crear, error);
}

// Copies of the template made ahead and copies dropped behind, on a thread of their own with
// its own connection: the server's create and drop wait on checkpoints and on closing
// sessions, and the tests need not wait with them.
class Reserva {
public:
    ~Reserva() { terminar(); }   // a program that ended without terminarBases()

    void iniciar(const QString& plantilla)
    {
        // Set before the thread starts and not written again, so correr reads it without the lock.
        plantilla_ = plantilla;
        hilo_ = std::thread([this] { correr(); });
    }
    // True from iniciar until terminar joins the thread; borrarBase uses it to choose who does the
    // drop.
    bool activa() const { return hilo_.joinable(); }

    // A fresh copy, or an empty name and the reason.
    QString tomar(QString* error)
    {
        std::unique_lock lk(m_);
        cv_.notify_all();
        // The second condition keeps a test from waiting forever when no copy can be made. Copies
        // already made are handed out before the error is reported, and as the error is never
        // cleared, later calls then fail at once with the same reason.
        cv_.wait(lk, [&] { return !listas_.empty() || !error_.isEmpty(); });
        if (listas_.empty()) { *error = error_; return {}; }
        QString n = listas_.front();
        listas_.pop_front();
        // A place has come free, so the thread can start on the next copy while the test runs.
        cv_.notify_all();
        return n;
    }
    void devolver(const QString& nombre)
    {
        // Only queues the name and returns; the drop happens later on the thread, so the caller
        // must be done with the database.
        std::lock_guard lk(m_);
        aBorrar_.push_back(nombre);
        cv_.notify_all();
    }
    // Drops what is pending and what was made ahead, then ends the thread.
    void terminar()
    {
        // Makes a second call harmless: terminarBases ends the thread and the destructor comes
        // here again.
        if (!hilo_.joinable()) return;
        {
            // Set under the lock so the thread cannot miss it between checking its condition and
            // going to sleep. The lock is released before the join, because the thread needs it to
            // finish.
            std::lock_guard lk(m_);
            fin_ = true;
            cv_.notify_all();
        }
        hilo_.join();
    }

private:
    // With this many copies ready, correr makes no more until tomar takes one.
    static constexpr size_t kAdelantadas = 2;

    void correr()
    {
        // Used by this thread alone and opened by administrar on first need, so it needs no lock.
        std::unique_ptr<bd::Conexion> cn;
        bool copiaArchivos = true;
        std::unique_lock lk(m_);
        for (;;) {
            cv_.wait(lk, [&] {
                // After a failed copy no more are tried, and the thread sleeps until there is
                // something to drop or the end comes.
                return fin_ || !aBorrar_.empty() || (listas_.size() < kAdelantadas && error_.isEmpty());
            });
            // With no copy ready a test may be waiting in tomar, so making one goes before the
            // pending drops. With one ready and one to drop, the drop goes first and the second
            // copy after it.
            const bool falta = listas_.empty() && error_.isEmpty() && !fin_;
            if (!aBorrar_.empty() && !falta) {
                const QString n = aBorrar_.front();
                aBorrar_.pop_front();
                // The lock is never held while the server works, so tomar and devolver can use the
                // queues meanwhile.
                lk.unlock();
                borrar(cn, n);
                lk.lock();
                continue;
            }
            // Checked after the drops, so everything queued is dropped before the loop ends.
            if (fin_) break;
            if (listas_.size() >= kAdelantadas || !error_.isEmpty()) continue;
            const QString n = nombrePg("qeltest");
            lk.unlock();
            QString error;
            const bool ok = crearCopia(cn, n, plantilla_, copiaArchivos, &error);
            lk.lock();
            if (ok) listas_.push_back(n);
            else error_ = error;
            // Wakes tomar on failure as well as on success.
            cv_.notify_all();
        }
        std::deque<QString> resto;
        // Copies that no test took are moved out under the lock and dropped without it.
        resto.swap(listas_);
        lk.unlock();
        for (const QString& n : resto) borrar(cn, n);
        cn.reset();
    }
    static void borrar(std::unique_ptr<bd::Conexion>& cn, const QString& n)
    {
        QString error;
        // Only a warning, as this runs on another thread and the test that used the database may
        // be over.
        if (!administrar(cn, "DROP DATABASE IF EXISTS " + n + " WITH (FORCE)", &error))
            std::fprintf(stderr, "aviso: no se pudo borrar la base de pruebas %s: %s\n", qPrintable(n), qPrintable(error));
    }

    QString plantilla_;
    std::thread hilo_;
    // Guards the two queues, error_ and fin_, which both threads use.
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<QString> listas_, aBorrar_;
    QString error_;
    bool fin_ = false;
};

// What one test program keeps for all its tests.
struct Bases {
    std::unique_ptr<QTemporaryDir> raiz;      // SQLite: the databases' folder
    std::unique_ptr<bd::Conexion> admin;      // PostgreSQL: on the server's maintenance database
    QString plantilla;                        // SQLite: the file; PostgreSQL: the template database
    QString errorPlantilla;                   // why the template could not be built
    bool copiaArchivos = true;                // PostgreSQL: see crearCopia
    // Declared last and so destroyed first: the thread is joined before the other members go.
    Reserva reserva;                          // PostgreSQL
};
Bases& bases()
{
    static Bases b;
    return b;
}

QString carpetaSqlite(QString* error)
{
    Bases& b = bases();
    // A folder that could not be made stays here as invalid, so later calls report the same error
    // instead of trying again.
    if (!b.raiz) b.raiz = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/qel-bases-XXXXXX");
    if (!b.raiz->isValid()) {
        *error = "No se pudo crear la carpeta de las bases SQLite: " + b.raiz->errorString();
        return {};
    }
    return b.raiz->path();
}

bool esLocal(const QString& host)
{
    // A host that starts with a slash is the folder of a Unix socket, which is on this machine
    // too.
    return host == "127.0.0.1" || host == "localhost" || host == "::1" || host.startsWith('/');
}

// Databases left on this machine's server by test programs that ended without dropping them
// (a crash): their process is gone.
void borrarHuerfanas()
{
    Bases& b = bases();
    // Process numbers mean something only on this machine, so databases on a remote server are
    // left alone.
    if (!esLocal(pgHost()) || !b.admin) return;
    // An underscore matches any character in LIKE, so it is escaped to match only itself.
    bd::RS rs = b.admin->consultar("SELECT datname FROM pg_database WHERE datname LIKE 'qeltpl\\_%' ESCAPE '\\' "
                                   "OR datname LIKE 'qeltest\\_%' ESCAPE '\\'");
    if (!rs) return;
    // Names are collected first and dropped afterwards, so no other statement runs on the
    // connection while its result is being read.
    QStringList huerfanas;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const QString n = rs->campo(0).texto();
        bool ok = false;
        // The part after the first underscore: 812 in both qeltpl_812 and qeltest_812_3. A name
        // with no number there is left alone.
        const qint64 pid = n.section('_', 1, 1).toLongLong(&ok);
        // Signal 0 delivers nothing and only asks whether the process exists. Only ESRCH means it
        // is gone; a live process of another user gives a different error, and its database stays.
        if (ok && pid > 0 && pid != QCoreApplication::applicationPid() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            huerfanas << n;
    }
    QString error;
    // Without FORCE, a database that still has a session open is not taken away from it. A failure
    // here does not stop the tests.
    for (const QString& n : huerfanas) administrar(b.admin, "DROP DATABASE IF EXISTS " + n, &error);
}

bool construirPlantilla(QString* error)
{
    Bases& b = bases();
    // A failed model is not built again: each later test fails at once with the first reason.
    if (!b.errorPlantilla.isEmpty()) { *error = b.errorPlantilla; return false; }
    if (!b.plantilla.isEmpty()) return true;
    QString cadena, archivo, nombre;
    if (usaPostgres()) {
        nombre = QString("qeltpl_%1").arg(QCoreApplication::applicationPid());
        if (!crearCopia(b.admin, nombre, "template0", b.copiaArchivos, error)) {
            b.errorPlantilla = *error;
            return false;
        }
        // Has to follow crearCopia, which opened the b.admin connection that this uses.
        borrarHuerfanas();
        cadena = cadenaPg(nombre);
    } else {
        const QString carpeta = carpetaSqlite(error);
        if (carpeta.isEmpty()) { b.errorPlantilla = *error; return false; }
        archivo = QDir(carpeta).filePath("plantilla.db");
        cadena = cadenaSqlite(carpeta, "plantilla");
    }
    {
        // closed before any copy: a database with a session on it cannot be copied
        bd::Conexion c(cadena);
        QString err;
        // Each step runs only if the one before it worked, and a message in err means failure. The
        // checkpoint at the end moves what SQLite still holds in the -wal file into plantilla.db,
        // the only file that gets copied; without it a copy could lack tables.
        if (!c.abrir()) err = c.error().descripcion;
        else if (!bd::aplicarMigraciones(c, &err)) {}
        else if (!usaPostgres()) c.ejecutar("PRAGMA wal_checkpoint(TRUNCATE)");
        if (!err.isEmpty()) {
            *error = b.errorPlantilla = "No se pudo preparar la base modelo de las pruebas: " + err;
            if (usaPostgres()) b.plantilla = nombre;   // dropped at the end all the same
            return false;
        }
    }
    if (usaPostgres()) {
        b.plantilla = nombre;
        // Started only now, when the connection that ran the migrations is closed and the model
        // can be copied.
        b.reserva.iniciar(nombre);
    } else {
        b.plantilla = archivo;
    }
    return true;
}
} // namespace

QString otroProgramaEjecuta(const bd::Conexion& cn, const QString& sentencias)
{
    // A separate connection makes locks and commits behave as those of another program. An empty
    // result means success, otherwise it is the error text.
    if (cn.datos().motor == bd::Motor::SQLite) {
        sqlite3* otro = nullptr;
        // Opened without the create flag, so a missing file is an error and not a new empty
        // database. No busy timeout is set, so a lock held by another connection comes back at
        // once as an error.
        if (sqlite3_open_v2(cn.datos().archivo.toUtf8().constData(), &otro, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            // The message belongs to the handle, so it is copied before the close. A failed open
            // can still leave a handle that must be closed.
            const QString e = QString::fromUtf8(sqlite3_errmsg(otro));
            sqlite3_close(otro);
            return e;
        }
        char* error = nullptr;
        // All in one transaction, so the statements must end with their own semicolon: "DELETE
        // FROM t;" becomes "BEGIN; DELETE FROM t; COMMIT;". On an error the execution stops before
        // COMMIT and closing the connection undoes the rest.
        const int rc = sqlite3_exec(otro, ("BEGIN; " + sentencias + " COMMIT;").toUtf8().constData(), nullptr, nullptr, &error);
        const QString e = rc == SQLITE_OK ? QString() : QString::fromUtf8(error ? error : sqlite3_errstr(rc));
        sqlite3_free(error);
        sqlite3_close(otro);
        return e;
    }
    bd::Conexion otro(cn.cadena());
    if (!otro.abrir()) return otro.error().descripcion;
    // Here each piece runs by itself with no transaction around them, so those before a failed one
    // stay done. The text is cut at every semicolon, so none may appear inside a quoted value.
    for (const QString& s : sentencias.split(';', Qt::SkipEmptyParts))
        if (!s.trimmed().isEmpty() && !otro.ejecutar(s.trimmed())) return otro.error().descripcion;
    return QString();
}

// Any other value, or none, means SQLite.
bool usaPostgres() { return qEnvironmentVariable("QEL_TEST_BACKEND").compare("postgres", Qt::CaseInsensitive) == 0; }
QString pgHost() { return env("QEL_TEST_PG_HOST", "127.0.0.1"); }
int pgPuerto() { return env("QEL_TEST_PG_PORT", "25432").toInt(); }
QString pgUsuario() { return env("QEL_TEST_PG_USER", "postgres"); }
QString pgClave() { return env("QEL_TEST_PG_PASSWORD", ""); }

int migrarSalvo(bd::Conexion& c, const std::function<bool(const bd::Migracion&)>& nueva, QString* error)
{
    // Migrations picked by nueva are left out and the rest applied in their registered order. The
    // result is how many were left out, or -1 on failure: with 30 registered and 2 picked, 28 are
    // applied and it returns 2.
    QList<bd::Migracion> antes;
    for (const bd::Migracion& m : bd::migracionesRegistradas())
        if (!nueva(m)) antes << m;
    if (!bd::aplicarMigraciones(c, antes, error)) return -1;
    return int(bd::migracionesRegistradas().size() - antes.size());
}

QString crearBaseVacia(QString* nombreBase)
{
    QString error;
    if (!usaPostgres()) {
        const QString carpeta = carpetaSqlite(&error);
        if (carpeta.isEmpty()) { ADD_FAILURE() << error.toStdString(); return {}; }
        // Only a name is chosen here; no file is created for it at this point.
        const QString n = QString("t%1").arg(++numero);
        if (nombreBase) *nombreBase = n;
        ++creadas;
        return cadenaSqlite(carpeta, n);
    }
    const QString n = nombrePg("qeltest");
    Bases& b = bases();
    // Made directly from template0 on the test's own thread, because the reserve's copies already
    // have the tables.
    if (!crearCopia(b.admin, n, "template0", b.copiaArchivos, &error)) {
        ADD_FAILURE() << error.toStdString();
        return {};
    }
    if (nombreBase) *nombreBase = n;
    ++creadas;
    return cadenaPg(n);
}

QString crearBaseConEsquema(QString* nombreBase)
{
    QString error;
    if (!construirPlantilla(&error)) { ADD_FAILURE() << error.toStdString(); return {}; }
    Bases& b = bases();
    if (!usaPostgres()) {
        const QString carpeta = b.raiz->path();
        const QString n = QString("t%1").arg(++numero);
        const QString destino = QDir(carpeta).filePath(n + ".db");
        // QFile::copy refuses to overwrite, and the growing number gives each copy a name of its
        // own.
        if (!QFile::copy(b.plantilla, destino)) {
            ADD_FAILURE() << "No se pudo copiar la base modelo a " << destino.toStdString();
            return {};
        }
        if (nombreBase) *nombreBase = n;
        ++creadas;
        return cadenaSqlite(carpeta, n);
    }
    // Waits only if the reserve has no copy ready.
    const QString n = b.reserva.tomar(&error);
    if (n.isEmpty()) { ADD_FAILURE() << error.toStdString(); return {}; }
    if (nombreBase) *nombreBase = n;
    ++creadas;
    return cadenaPg(n);
}

int basesCreadas() { return creadas; }

void borrarBase(const QString& nombreBase)
{
    // A SetUp that failed before getting a database leaves the name empty, and TearDown still
    // comes here.
    if (nombreBase.isEmpty()) return;
    Bases& b = bases();
    if (!usaPostgres()) {
        if (!b.raiz || !b.raiz->isValid()) return;
        const QString f = QDir(b.raiz->path()).filePath(nombreBase + ".db");
        // SQLite's side files go too; those that do not exist are simply not removed.
        for (const char* sufijo : {"", "-wal", "-shm", "-journal"}) QFile::remove(f + sufijo);
        return;
    }
    // The reserve runs only once the model has been built. A program that has used just empty
    // databases drops them here, and then a failure counts against the test.
    if (b.reserva.activa()) {
        b.reserva.devolver(nombreBase);
        return;
    }
    QString error;
    if (!administrar(b.admin, "DROP DATABASE IF EXISTS " + nombreBase + " WITH (FORCE)", &error))
        ADD_FAILURE() << error.toStdString();
}

void terminarBases()
{
    Bases& b = bases();
    // The thread copies from the model, so it has to end before the model is dropped.
    b.reserva.terminar();
    if (usaPostgres() && !b.plantilla.isEmpty()) {
        QString error;
        if (!administrar(b.admin, "DROP DATABASE IF EXISTS " + b.plantilla + " WITH (FORCE)", &error))
            std::fprintf(stderr, "aviso: no se pudo borrar la base modelo %s: %s\n", qPrintable(b.plantilla), qPrintable(error));
    }
    b.plantilla.clear();
    b.admin.reset();
    // Deletes the SQLite folder with whatever is left in it.
    b.raiz.reset();
}

namespace {
// Every session global as a test found it; given back when the test ends, so what one test
// sets (user, customer handed over, separators...) never reaches the next.
struct Globales {
    // Each member starts from the global of the same name, so creating the object takes the
    // snapshot. The leading :: is needed because the plain name means the member. A new session
    // global has to be added both here and in restaurar.
    QString CadenaConexion = ::CadenaConexion, CadenaConexionNube = ::CadenaConexionNube;
    int TiempoEsperaComando = ::TiempoEsperaComando, IdUsuario = ::IdUsuario;
    QString NombreUsuario = ::NombreUsuario, NombreTipoUsuario = ::NombreTipoUsuario;
    QString SeparadorDecimal = ::SeparadorDecimal, SeparadorMiles = ::SeparadorMiles, SeparadorCampos = ::SeparadorCampos;
    QString RutaAplicacion = ::RutaAplicacion, RutaReportes = ::RutaReportes;
    QString ProveedorBD = ::ProveedorBD, UsuarioBD = ::UsuarioBD, ClaveBD = ::ClaveBD, ServidorBD = ::ServidorBD,
            CatalogoBD = ::CatalogoBD;
    QString UsuarioReportes = ::UsuarioReportes, ClaveReportes = ::ClaveReportes;
    QString NombreEquipo = ::NombreEquipo, DominioUsuario = ::DominioUsuario, UsuarioWindows = ::UsuarioWindows;
    int ClienteActual = ::ClienteActual;
    QString NombreCliente = ::NombreCliente;
    int ClienteBuscado = ::ClienteBuscado;
    QString TextoBuscado = ::TextoBuscado;
    int IdDetalleActual = ::IdDetalleActual;

    void restaurar() const
    {
        ::CadenaConexion = CadenaConexion;
        ::CadenaConexionNube = CadenaConexionNube;
        ::TiempoEsperaComando = TiempoEsperaComando;
        ::IdUsuario = IdUsuario;
        ::NombreUsuario = NombreUsuario;
        ::NombreTipoUsuario = NombreTipoUsuario;
        ::SeparadorDecimal = SeparadorDecimal;
        ::SeparadorMiles = SeparadorMiles;
        ::SeparadorCampos = SeparadorCampos;
        ::RutaAplicacion = RutaAplicacion;
        ::RutaReportes = RutaReportes;
        ::ProveedorBD = ProveedorBD;
        ::UsuarioBD = UsuarioBD;
        ::ClaveBD = ClaveBD;
        ::ServidorBD = ServidorBD;
        ::CatalogoBD = CatalogoBD;
        ::UsuarioReportes = UsuarioReportes;
        ::ClaveReportes = ClaveReportes;
        ::NombreEquipo = NombreEquipo;
        ::DominioUsuario = DominioUsuario;
        ::UsuarioWindows = UsuarioWindows;
        ::ClienteActual = ClienteActual;
        ::NombreCliente = NombreCliente;
        ::ClienteBuscado = ClienteBuscado;
        ::TextoBuscado = TextoBuscado;
        ::IdDetalleActual = IdDetalleActual;
    }
};
// One snapshot shared by both fixtures, which works because tests run one after another. It is
// empty between tests.
std::optional<Globales> globalesAntes;
} // namespace

void BdPrueba::SetUp()
{
    // Taken before anything below changes a global.
    globalesAntes.emplace();
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid()) << dir_->errorString().toStdString();
    // Folder and settings file are redirected before the database is made, so the test works with
    // its own and not with those of the machine.
    rutas::fijarRutaPrograma(dir_->path());
    config::fijarArchivo(dir_->filePath("qel.ini"));
    // The program under test finds the database through the global, and cn() through the fixture's
    // copy.
    cadena_ = CadenaConexion = crearBaseConEsquema(&nombreBase);
    ASSERT_FALSE(cadena_.isEmpty());
    IdUsuario = 0;
    RutaAplicacion = dir_->path();
}

bd::Conexion& BdPrueba::cn()
{
    // Opened on first use, so a test that never asks for it holds no second session on the
    // database.
    if (!cn_) {
        cn_ = std::make_unique<bd::Conexion>(cadena_);
        // the test's own connection: a transaction it holds stands for another workstation's
        cn_->comoOtroPuesto();
        EXPECT_TRUE(cn_->abrir()) << cn_->error().descripcion.toStdString();
    }
    return *cn_;
}

void BdPrueba::TearDown()
{
    // Closed before the drop, so the test's own session does not stand in its way.
    cn_.reset();
    borrarBase(nombreBase);
    config::fijarArchivo(QString());
    rutas::fijarRutaPrograma(QString());
    // Undoes what SetUp and the test itself changed. The check covers a snapshot that was never
    // taken.
    if (globalesAntes) globalesAntes->restaurar();
    globalesAntes.reset();
}

void BdPrueba::sql(const QString& s)
{
    // ASSERT leaves only this helper: the test is marked as failed but goes on after the call.
    ASSERT_TRUE(cn().ejecutar(s)) << s.toStdString() << ": " << cn().error().descripcion.toStdString();
}

QVariant BdPrueba::valor(const QString& s)
{
    // A NULL result and a failed query can both come back as an empty value; ok tells them apart,
    // so only the second fails the test.
    bool ok = false;
    QVariant v = cn().valor(s, {}, &ok);
    EXPECT_TRUE(ok) << s.toStdString() << ": " << cn().error().descripcion.toStdString();
    return v;
}

void CarpetaPrueba::SetUp()
{
    // The same preparation as BdPrueba but with no database, so tests that need only files do not
    // pay for one.
    globalesAntes.emplace();
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid()) << dir_->errorString().toStdString();
    rutas::fijarRutaPrograma(dir_->path());
    config::fijarArchivo(dir_->filePath("qel.ini"));
    // no database here: what keeps its data there (the tax authority's ticket) keeps it in files
    CadenaConexion.clear();
}

void CarpetaPrueba::TearDown()
{
    config::fijarArchivo(QString());
    rutas::fijarRutaPrograma(QString());
    // Also brings back the connection string that SetUp cleared.
    if (globalesAntes) globalesAntes->restaurar();
    globalesAntes.reset();
}

} // namespace prueba
