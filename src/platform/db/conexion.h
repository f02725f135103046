#pragma once
// One database connection made from a connection string "Provider=...;Data Source=...;...".
// The provider picks the backend: "PostgreSQL" or "SQLite" (for SQLite the data source is the
// folder and the initial catalog the file name).
#include "platform/db/duda.h"
#include "platform/db/recordset.h"
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QHash>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <vector>

struct pg_conn;   // the PostgreSQL client library's session
struct pg_result; // one of its results
struct sqlite3_stmt;   // an SQLite statement the driver prepared
struct sqlite3;        // an SQLite session the driver opened

namespace bd {

enum class Motor { Ninguno, SQLite, PostgreSQL };

struct ErrorBD {
    int numero = 0;
    QString descripcion;
    bool sinLugar = false;   // the server admits no more connections (of the server, or of the role)
    bool hay() const { return numero != 0 || !descripcion.isEmpty(); }
};

struct DatosConexion {
    Motor motor = Motor::Ninguno;
    QString proveedor, usuario, clave, servidor, catalogo;
    QString host;
    int puerto = 0;
    QString archivo; // SQLite: the database file
    QString error;   // why the string cannot be served
};
// Reads the five parts of a connection string; a provider the program cannot serve leaves
// motor Ninguno and a Spanish reason in error.
DatosConexion interpretarCadena(const QString& cadena);
// A value as a part of a connection string: in double quotes (a quote inside doubled) when it
// holds a ";" or a quote, so that it reads back whole; as it is otherwise.
QString valorDeCadena(const QString& valor);

enum class TipoParam { Texto, Caracter, Entero16, Entero32, Entero64, Moneda, Doble, Fecha, Booleano };

struct Parametro {
    QString nombre;
    TipoParam tipo = TipoParam::Texto;
    int tam = 0;          // texts: the column's width in characters; a longer value is refused
    QVariant valor;       // a null QVariant writes NULL
};
Parametro pTexto(const QString& nombre, int tam, const QString& v);
Parametro pEntero(const QString& nombre, qint64 v);
Parametro pMoneda(const QString& nombre, Moneda v);
Parametro pDoble(const QString& nombre, double v);
Parametro pFecha(const QString& nombre, const QDateTime& v);
Parametro pBool(const QString& nombre, bool v);

// Characters (code points) of a text: a character outside the basic plane counts once.
int caracteres(const QString& s);
// The first n characters of a text, a character outside the basic plane kept whole.
QString primeros(const QString& s, int n);
// The text cut or filled with blanks on the right to n characters.
QString completarDerecha(const QString& s, int n);

// Error numbers of our own (outside text refused before it reaches the server).
constexpr int ERR_TEXTO_LARGO = -2147217833;   // value longer than the parameter's size
constexpr int ERR_CONEXION = -2147467259;      // could not open (server unreachable), or not open
constexpr int ERR_LOGIN = -2147217843;         // the server refused the login; its own text follows
constexpr int ERR_GENERAL = -2147217900;       // the statement failed

// Called when a handle's read, or a data object's check of its connection, could not reach the
// database (the server is gone, or the connection was lost twice): the program says so, so that
// a failure never reads as "no rows". Reads inside a transaction and failed statements of a
// sound connection do not call it.
void alFaltarLaBase(std::function<void(const ErrorBD&)> aviso);

// What a connection knows of its database's schema version (versionesquema.cpp keeps it).
struct VistaVersion {
    qint64 marca = -1;          // SQLite: the user_version read last
    // SQLite: the file's data version (which moves with every change stored in it) when marca
    // was last known to hold, kept through this session's own commits; while enDatos
    quint32 datos = 0;
    bool enDatos = false;
    bool masNueva = false;      // another program's newer migrations are recorded: no writes
    bool migrando = false;      // the program's own upgrade runs on it
    std::unique_ptr<QSqlQuery> leerMarca;   // SQLite's read of user_version, kept
};

class Conexion;
// The one server connection of a connection string that a workstation's handles share; the
// pool opens it and opens it again after it broke.
struct Compartida {
    QString cadena;
    std::unique_ptr<Conexion> c;
};

// A connection of its own (made with a connection string), or a workstation's handle (made by
// pool::deLaEstacion): a handle runs what it is given on the workstation's shared connection,
// and from iniciarTransaccion until confirmar or deshacer on a connection the pool lends it for
// that transaction alone, so that neither another handle's statements land in its transaction
// nor its own statements in another's. Each handle keeps its own last error.
class Conexion {
public:
    explicit Conexion(const QString& cadena);
    // A handle on the shared connection s (pool::deLaEstacion makes them).
    explicit Conexion(std::shared_ptr<Compartida> s);
    ~Conexion();
    Conexion(const Conexion&) = delete;
    Conexion& operator=(const Conexion&) = delete;

    // A handle opens the shared connection when it is not open; closing a handle rolls back its
    // transaction and leaves the shared connection to the others, the handle refusing every
    // statement until it is opened again.
    bool abrir();
    void cerrar();
    bool abierta() const;
    // Whether statements can run now: a handle outside a transaction whose shared connection
    // was closed (after a failure, or by the pool) opens one anew; false, with error() saying
    // why and the database's absence told, when none can open.
    bool disponible();
    // The last statement (or disponible) failed because the database could not be reached,
    // not because of the statement.
    bool faltoLaBase() const { return faltoLaBase_; }
    bool esManija() const { return bool(compartida_); }
    Motor motor() const { return datos_.motor; }
    const DatosConexion& datos() const { return datos_; }
    const QString& cadena() const { return cadena_; }
    const ErrorBD& error() const { return error_; }

    // A query: the rows, or nullptr when it failed (error() says why). An empty result is a
    // Recordset with no rows. On a handle outside a transaction, a SELECT that meets the shared
    // connection lost runs once more on a new one.
    // With reusar, the set it holds is filled again when nothing else holds it, and it holds the
    // set given back: a caller that reads and drops a set at every run allocates none.
    // With unaFila (the caller knows no second row can match, see claveUnica), SQLite does not
    // step past the first row to find the result's end.
    RS consultar(const QString& sql, const QList<Parametro>& params = {}, RS* reusar = nullptr, bool unaFila = false);
    // Whether tabla's schema holds no two rows with the same value in columna: on SQLite, the
    // primary key of that column alone or a unique index on it alone that is not partial. Asked
    // of the database once per table and column; false on other engines and when it cannot tell.
    bool claveUnica(const QString& tabla, const QString& columna);
    // Grows whenever the program changes an SQLite schema or finds it changed by another (a
    // statement prepared again, another version): what rests on the schema is asked again.
    static quint64 esquemaVisto();
    // A statement; filasAfectadas receives the count when given.
    bool ejecutar(const QString& sql, const QList<Parametro>& params = {}, int* filasAfectadas = nullptr);
    // An INSERT that returns the key the database gave to columnaClave.
    bool insertar(const QString& sql, const QList<Parametro>& params, const QString& columnaClave, qint64* clave);
    // A single value (first column of the first row), or a null QVariant.
    QVariant valor(const QString& sql, const QList<Parametro>& params = {}, bool* ok = nullptr);
    // A read of one row at most (a row by its key, as a save reads it again under its lock),
    // its first fila.size() values put into fila, without a record set: true when the row was
    // there, false when not, nothing when the read failed (error() says why). Unlike consultar,
    // a handle's read that meets the shared connection lost is not run again.
    std::optional<bool> leerFila(const QString& sql, const QList<Parametro>& params, std::vector<Valor>& fila);

    bool iniciarTransaccion();
    // Ends the transaction storing it; como says how to tell whether it was stored when the
    // answer is lost with the connection (see SinClave in duda.h), and runs only then.
    template <class F>
    bool confirmar(const F& como)
    {
        return confirmarSegun(*detalle::Sitio<F>::lugar, &armar<F>, &como);
    }
    bool deshacer();
    bool enTransaccion() const { return enTransaccion_; }
    // Run once when the transaction open now ends without being stored (deshacer, or a
    // confirmar that failed); dropped when it is stored. What an object remembered of a write
    // made inside the transaction is put back with it.
    void alDeshacer(std::function<void()> f) { alDeshacer_.push_back(std::move(f)); }
    // Registers, inside the open transaction, how to tell whether it was stored when its
    // COMMIT's answer is lost with the connection (PostgreSQL; an SQLite COMMIT returns its
    // outcome or the process is gone): for a save that learns its key while it writes, whose
    // commit then says loAnotado. confirmar asks the checks (these and the one its own function
    // gives) on a new connection, once the server process that ran the transaction has ended:
    // stored, confirmar is true; not stored, false with faltoLaBase; unknown, false with
    // sinSaberSiSeGrabo and duda() to ask again before the same work is saved once more.
    void alPerderseLaRespuesta(SiSeGrabo chequeo) { chequeos_.push_back(std::move(chequeo)); }
    // The last confirmar lost its answer and could not tell whether it stored (no check was
    // registered, or the database could not be asked); or the last write outside a transaction
    // (PostgreSQL, stored as it runs) went out and its connection was lost before its answer.
    bool sinSaberSiSeGrabo() const { return incierta_; }
    const Duda& duda() const { return duda_; }
    // After a write outside a transaction that is of unknown outcome (sinSaberSiSeGrabo): asks
    // chequeo, as confirmar asks a transaction's check (on a new connection, once the server
    // process that ran the write has ended): true when it was stored (the failure forgotten);
    // false when not (faltoLaBase), or still unknown (sinSaberSiSeGrabo, duda() to ask again).
    bool seGraboLaEscritura(SiSeGrabo chequeo);
    // The last write outside a transaction met its session already ended by the server (a
    // restart while the workstation sat idle) and nothing of it ran: it may run again, on a new
    // connection.
    bool sesionTerminadaAntes() const { return sinCorrer_; }
    // What the user should check when the last commit's outcome could not be told, as its
    // sinClave said; empty otherwise.
    const QString& queVerificar() const { return queVerificar_; }

    // True when the last error was a unique-key violation.
    bool ultimoFueClaveDuplicada() const { return duplicada_; }
    // The server cancelled the transaction begun last (or the last statement outside one) to
    // end a deadlock (SQLSTATE 40P01) or a serialization failure (40001): nothing of it was
    // stored, and the same work run again from its start may go through.
    bool ultimaFueCancelada() const { return cancelada_; }
    // The database's code of the last error (PostgreSQL: its SQLSTATE; SQLite: its number).
    const QString& estado() const { return estado_; }
    // The last error was a wait for another workstation's write that ran out (esperaOtroPuesto):
    // SQLite's busy wait (SQLITE_BUSY, SQLITE_LOCKED) or PostgreSQL's lock_timeout (55P03).
    bool ultimaEsperoAOtroPuesto() const;

    // The driver's connection the next statement runs on (a handle's current one).
    QSqlDatabase& db();
    // PostgreSQL: the client library's session under this connection (not a handle's), while
    // it is open; nullptr elsewhere.
    pg_conn* sesionPG() const { return pg_; }
    // SQLite: the library's session under this connection (not a handle's), while it is open.
    sqlite3* sesionSQLite() const { return sqlite_; }

    // Prepared statements kept for reuse, and how many times a statement was prepared since
    // the connection was made (a run that reuses its statements leaves it unchanged); a
    // handle's are those of the connection it runs on now.
    int preparadasEnCache() const;
    qint64 vecesPreparadas() const;
    static constexpr int MAX_PREPARADAS = 256;

    // Server connections (or SQLite files opened) of this process open now.
    static int abiertasAhora();
    // Inside a transaction, begun through iniciarTransaccion or by a statement of the caller's
    // own (a handle: none, its lent connection is asked).
    bool dentroDeTransaccion() const;
    // A connection that stands for another workstation (a test's): its transactions are not
    // this one's (hayTransaccionAbierta).
    void comoOtroPuesto() { otroPuesto_ = true; }
    bool deOtroPuesto() const { return otroPuesto_; }
    // Not a handle's: the connection it runs on keeps its own.
    VistaVersion& vistaVersion() { return version_; }

private:
    // The connection a handle's statement runs on: the lent one inside its transaction, else
    // the shared one, opened again when it is closed (nullptr when it cannot open; error_ says
    // why). A connection of its own runs on itself.
    Conexion* sesion();
    const Conexion* sesionActual() const;
    template <class F> auto reenviar(F&& f);
    // reenviar of a write, whose outcome may be unknown on the connection it ran on
    template <class F> bool reenviarEscritura(F&& f);
    // After a failed statement: a PostgreSQL connection that no longer answers is closed, so
    // that what runs next does not land on it (a handle's shared one is then opened anew).
    void verSiSeRompio();
    // Ends a handle's transaction on its lent connection and gives that back to the pool.
    bool terminarPrestada(bool confirmando);
    bool validar(const QList<Parametro>& params);
    // An autocommit write is refused when a newer program upgraded the database.
    bool permiteEscribir(const QString& sql);
    void rechazarPorVersion();
    QSqlQuery* preparada(const QString& sql);
    QSqlQuery* correr(const QString& sql, const QList<Parametro>& params, std::optional<QSqlQuery>& directa);
    QSqlQuery* correrDirecta(const QString& sql, std::optional<QSqlQuery>& directa);
    // SQLite: a statement run without the guard is planned again at its run against the schema
    // the session holds, and the driver has made room for the columns it had before: outside a
    // transaction a read of its own begins (no other program's change lands until it ends), and
    // the session's schema is brought up to the file's. The schema's version then, or -1 when
    // the read could not begin (error_ says why).
    qint64 lecturaAlDia();
    // The kept statement of sql (the most recently used) as made under the schema lecturaAlDia
    // read: made again when it was made under another.
    QSqlQuery* preparadaAlDia(const QString& sql);
    // Ends the read lecturaAlDia began, once its rows were read.
    void terminarLectura();
    struct FinDeLectura {
        Conexion& c;
        ~FinDeLectura() { c.terminarLectura(); }
    };
    void tomarError(const QSqlError& e);
    void olvidar(const QString& sql);

    void olvidarPreparadas();
    // SQLite's BEGIN IMMEDIATE and COMMIT, prepared once for the session: a save runs both, and
    // preparing them again for each one cost about as much as the save's own statements
    std::unique_ptr<QSqlQuery> comenzarSQLite_, confirmarSQLite_;
    // lecturaAlDia's BEGIN and its read of the schema's version, kept as those
    std::unique_ptr<QSqlQuery> comenzarLectura_, versionAlDia_;
    bool lecturaPropia_ = false;   // lecturaAlDia began a read that is not over yet
    // Runs the kept statement q of sql (prepared the first time), the error taken on failure
    // unless conError is false.
    bool correrFija(std::unique_ptr<QSqlQuery>& q, const char* sql, bool conError = true);
    // Least recently used first; a run of the same text skips the lookup.
    // A query's field names are kept with its statement (on SQLite, while the statement has
    // not been prepared again, so that a change of the table's columns is seen; PostgreSQL
    // refuses the statement instead, and it is forgotten).
    struct Preparada {
        QString texto;
        std::unique_ptr<QSqlQuery> q;
        QStringList campos;
        bool conCampos = false;
        // SQLite: the statement the names were read from and how many times it had been
        // prepared again (a change of its tables makes it prepare again)
        const void* sentencia = nullptr;
        int repreparada = -1;
        sqlite3_stmt* deSQLite = nullptr;   // the driver's statement of q, once asked
        // the values bound at its last run: the driver keeps them, so an unchanged one is not
        // bound again
        std::vector<QVariant> ligados;
        std::vector<int> tipos;   // PostgreSQL: the type the driver reads each field as
        bool sinGuardia = false;  // SQLite plans it again for its values: run without the guard
        qint64 version = -1;      // unguarded: the schema's version it was last made under
    };
    // st: the SQLite statement of q, when the caller has it already
    QStringList camposDe(QSqlQuery& q, bool preparada, std::vector<int>* tipos = nullptr, sqlite3_stmt* st = nullptr);
    std::vector<int> tiposLeidos_;
    std::list<Preparada> usadas_;
    QHash<QString, std::list<Preparada>::iterator> cache_;
    QSqlQuery* ultima_ = nullptr;
    qint64 vecesPreparadas_ = 0;
    // The program's changes of table structure seen when the kept statements were made.
    quint64 esquemaVisto_ = 0;

    QString cadena_;
    QString nombre_;
    DatosConexion datos_;
    QSqlDatabase db_;
    pg_conn* pg_ = nullptr;
    sqlite3* sqlite_ = nullptr;
    ErrorBD error_;
    QString estado_;   // the driver's code of the last error (PostgreSQL: its SQLSTATE)
    bool enTransaccion_ = false;
    bool duplicada_ = false;
    bool cancelada_ = false;   // kept until the next transaction begins: later statements fail as aborted
    bool contada_ = false;   // counted in abiertasAhora
    std::shared_ptr<Compartida> compartida_;   // a handle's shared connection
    std::unique_ptr<Conexion> prestada_;       // a handle's connection while its transaction lasts
    std::vector<std::function<void()>> alDeshacer_;
    template <class F>
    static void armar(const void* como, detalle::SiSePierde& a)
    {
        a.tomar((*static_cast<const F*>(como))());
    }
    bool confirmarSegun(SitioDeConfirmacion& sitio, void (*armar)(const void*, detalle::SiSePierde&), const void* como);
    // The commit of a lent or shared connection for a handle, which asks its own checks.
    bool confirmarPorManija();
    bool confirmarEn();
    bool deshacerEn();
    // The transaction ended, stored or not: its alDeshacer callbacks run when it was not.
    void avisarFin(bool guardada);
    // After a failed COMMIT: when its answer was lost with the connection, whether it stored.
    bool seGraboSinRespuesta();
    std::vector<SiSeGrabo> chequeos_;
    Duda duda_;
    QString queVerificar_;
    // PostgreSQL: the server process of the last COMMIT sent, or of the last write sent outside
    // a transaction (which commits as it runs)
    int pidConfirmando_ = 0;
    bool perdidaAlConfirmar_ = false;   // that COMMIT or write failed with the connection lost
    bool incierta_ = false;
    // the last write ran nothing: its session was found ended by the server before it went out,
    // or the server's end of it answered the write
    bool sinCorrer_ = false;
    bool enviada_ = false;   // the last statement run went to the server
    // Before a write outside a transaction (PostgreSQL): whether the session is still there by
    // what already arrived from the server, without a round trip; false, closed, when not.
    bool sesionSigue();
    // PostgreSQL: what the server says outside a statement; its word that it ends the session
    // is noted (terminadaPorElServidor_).
    static void avisoDelServidor(void* conexion, const pg_result* aviso);
    bool terminadaPorElServidor_ = false;
    // A write sql, run as texto: refused on a database newer than the program, not sent on a
    // session the server ended; outside a transaction it is stored as it runs, so one that went
    // out and met the connection lost without the server's word is of unknown outcome.
    QSqlQuery* correrEscritura(const QString& sql, const QString& texto, const QList<Parametro>& params,
                               std::optional<QSqlQuery>& directa);
    bool cerrada_ = false;                     // a handle closed by cerrar, until abrir
    // SQLite: set while a kept statement runs. A compile meanwhile is SQLite preparing the
    // statement again for a schema another program changed, which the driver would read into
    // the room it made for the old columns: the compile is refused (negada) and the statement
    // made anew.
    struct Guardia {
        bool corriendo = false;
        bool negada = false;
    };
    Guardia guardia_;
    friend int autorizarCompilacion(void*, int, const char*, const char*, const char*, const char*);
    // SQLite: the schema's version when the session last looked; esquemaCambiado reads it again
    // after a refused compile, and true (every kept statement then forgotten) when it moved.
    qint64 versionVista_ = -1;
    bool esquemaCambiado();
    // PostgreSQL: the kept statement that just failed met a changed result of its tables:
    // every kept statement is forgotten, and true when the caller may prepare it and run it
    // once more (not inside a transaction, which the server cancelled; told as cancelled).
    bool formaCambiada();
    QHash<QString, bool> unicas_;              // claveUnica's answers, by table and column
    quint64 unicasDe_ = 0;                     // the esquemaVisto they were asked under
    qint64 versionDeUnicas_ = -1;              // and the database's schema version then
    bool faltoLaBase_ = false;
    bool servidaAbierta_ = false;   // sesion gave the shared connection as it found it, open
    bool otroPuesto_ = false;
    VistaVersion version_;
};

// Whether a connection this thread opened (the workstation's shared one, one the pool lent for
// a transaction, one a task opened for itself) is inside a transaction now: what is shown to the
// user meanwhile would keep its locks until the user answers.
bool hayTransaccionAbierta();
// Locks another workstation may wait for that this one keeps outside any transaction (a
// company's turn with the tax authority): each is counted while held, so that what is shown to
// the user meanwhile can be found, as a transaction is. A run's lock held by design for the
// whole run is not counted. When the last is let go, alQuedarSinTransaccion's callback runs.
void cerrojoTomado(bool tomado);
int cerrojosTomados();
// One of this workstation's transactions is open or one of its turns is held: what another
// workstation may wait for. Meanwhile no box is shown, no timer's step runs and no click or key
// is taken, since what they start could wait on it, or keep it behind a box.
bool retieneAOtrosPuestos();
// Called on a thread when a transaction of its connections ends (stored or not, or its
// connection closed): what was kept to be told or done after it goes on now, once none is left
// open there (hayTransaccionAbierta). Each call adds one more; they are set once, at start.
void alQuedarSinTransaccion(std::function<void()> f);

// How many times a transaction runs while the server keeps cancelling it (ultimaFueCancelada).
constexpr int VECES_TRANSACCION = 4;

// Runs transaccion, which begins a transaction on c, writes and ends it, and answers whether it
// stored; when the server cancelled it (a deadlock or a serialization failure: nothing was
// stored), runs it again from its start, up to VECES_TRANSACCION times in all, before its false
// reaches the user. Inside a transaction of the caller it runs once: the caller's is the one
// to run again. *veces, when given, receives the runs made.
bool conReintento(Conexion& c, const std::function<bool()>& transaccion, int* veces = nullptr);
// True inside conReintento's run on c when c's transaction was cancelled and the run is not the
// last: the failure is not the user's news, since it runs again.
bool correraDeNuevo(const Conexion& c);

// Starts a transaction and rolls it back unless confirmar() was called.
class Transaccion {
public:
    explicit Transaccion(Conexion& c) : c_(c) { ok_ = c_.iniciarTransaccion(); }
    ~Transaccion() { if (ok_ && !hecha_) c_.deshacer(); }
    bool ok() const { return ok_; }
    // como: as Conexion::confirmar's
    template <class F>
    bool confirmar(const F& como)
    {
        hecha_ = true;
        return ok_ && c_.confirmar(como);
    }
private:
    Conexion& c_;
    bool ok_ = false, hecha_ = false;
};

} // namespace bd
