#pragma once
// Frame of every data class: its own connection while it lives, taken from the pool of the
// session's connection string at creation and given back at release; add, update, delete and
// get built from the class's declaration of its table, their values and keys bound to
// statements prepared once per connection; failures are shown in message boxes and returned as
// false or nothing, never thrown.
//
// A class declares its table once:
//
//   const marco::Tabla<clsEmpresa>& clsEmpresa::tabla() {
//       static const marco::Tabla<clsEmpresa> t{"empresa", "Emp_Id", &clsEmpresa::Id, {
//           {"Emp_Nombre", &clsEmpresa::Nombre, 100}, {"Emp_Prov", &clsEmpresa::Prov}, ...}};
//       return t;
//   }
//
// and its operations call insertar(*this, tabla()), actualizar(...), borrar(...), obtener(...).
#include "platform/db/conexion.h"
#include "platform/fechas.h"
#include "platform/moneda.h"
#include <QDateTime>
#include <QVarLengthArray>
#include <QString>
#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace marco {

// Marks a text column whose longer value is cut to its width when written.
struct Cortado {};
inline constexpr Cortado cortado{};

// Marks a column that stamps who or when last changed the row (a modifying user, its day, its
// workstation). An update that writes any other column writes it too; it is never a reason to
// write by itself, and never compared with what another workstation stored: the last writer's
// stamp stands.
struct Sello {};
inline constexpr Sello sello{};

// A column's value as an object holds it: what a save compares with the row as loaded.
using ValorCol = std::variant<QString, int, qint64, bool, double, Moneda, QDateTime>;

// Marks a column whose stored NULL reads as a value of the class's own (a date never set as the
// empty date, a type never set as its default). The object shows that value and remembers it as
// loaded, so a save does not take it for a change: the NULL stays stored until someone sets the
// column. A row the object never loaded is written with what the object holds.
struct NuloComo {
    ValorCol valor;
};
inline NuloComo nuloComo(ValorCol v) { return {std::move(v)}; }
// A date column whose NULL reads as the empty date (FechaNula).
struct FechaVacia {};
inline constexpr FechaVacia fechaVacia{};

template <class C>
struct Col {
    using Miembro = std::variant<QString C::*, int C::*, qint64 C::*, bool C::*, double C::*, Moneda C::*, QDateTime C::*>;
    QString columna;
    Miembro miembro;
    int tam = 0;                 // texts: the width; a longer value is refused unless cortar
    bool nuloVerdadero = false;  // flags: NULL reads as true
    bool recortar = false;       // texts: blanks trimmed when loaded
    bool cortar = false;         // texts: the first tam characters are written
    bool esSello = false;        // who or when last changed the row (see Sello)
    std::optional<ValorCol> siNulo; // what a stored NULL reads as (see NuloComo)

    Col(const char* c, QString C::* m, int t, bool rec = false) : columna(c), miembro(m), tam(t), recortar(rec) {}
    Col(const char* c, QString C::* m, int t, Cortado) : columna(c), miembro(m), tam(t), cortar(true) {}
    Col(const char* c, int C::* m) : columna(c), miembro(m) {}
    Col(const char* c, qint64 C::* m) : columna(c), miembro(m) {}
    Col(const char* c, bool C::* m, bool nuloV = false) : columna(c), miembro(m), nuloVerdadero(nuloV) {}
    Col(const char* c, double C::* m) : columna(c), miembro(m) {}
    Col(const char* c, Moneda C::* m) : columna(c), miembro(m) {}
    Col(const char* c, QDateTime C::* m) : columna(c), miembro(m) {}
    Col(const char* c, QDateTime C::* m, FechaVacia) : columna(c), miembro(m), siNulo(FechaNula()) {}
    Col(const char* c, int C::* m, const NuloComo& n) : columna(c), miembro(m), siNulo(n.valor) {}
    Col(const char* c, int C::* m, Sello) : columna(c), miembro(m), esSello(true) {}
    Col(const char* c, QDateTime C::* m, Sello) : columna(c), miembro(m), esSello(true) {}
    Col(const char* c, QDateTime C::* m, Sello, FechaVacia) : columna(c), miembro(m), esSello(true), siNulo(FechaNula()) {}
    Col(const char* c, QString C::* m, int t, Cortado, Sello) : columna(c), miembro(m), tam(t), cortar(true), esSello(true) {}
};

// A column whose value names a row of another table (a catalog, a company, an article, an
// account, a customer, a user). A save stores it only while that row exists, and keeps the row
// from a delete until the save commits; a code whose row was deleted (recorded in Bajas) is
// refused. NULL and 0 name nothing, and a code that never had a row (imported data) is stored
// as before unless the reference is exigida.
struct Referencia {
    const char* columna;  // the saved row's column
    const char* tabla;    // the table it names
    const char* clave;    // that table's column holding the code
    const char* nombre;   // the row as the message names it: "El Vendedor"
    const char* remedio = nullptr;  // what the refusal asks for; "elija otro y vuelva a grabar" when null
    bool exigida = false;           // a code that never had a row is refused too
};

// The customer a row belongs to.
inline Referencia clienteDe(const char* columna) { return {columna, "Clientes", "Cli_Cod", "El Cliente"}; }
// The user a save stamps as its author or editor: the one logged in at this workstation.
inline Referencia usuarioQueGraba(const char* columna)
{
    return {columna, "Usuarios", "User_Id", "El Usuario", "ingrese al sistema con otro usuario y vuelva a grabar"};
}
// A user chosen for the row (whom a task or a call is for).
inline Referencia usuarioElegido(const char* columna) { return {columna, "Usuarios", "User_Id", "El Usuario"}; }

// On c, inside its transaction: the rows that valores (named after the columns) name through
// refs are locked against a delete until the transaction ends (PostgreSQL: a key share lock,
// which the delete's row lock waits for; SQLite: the transaction's write lock), and none of
// them was deleted. False with *mensaje naming the first deleted row, or the database's error.
bool referidasExisten(bd::Conexion& c, const std::vector<Referencia>& refs, const QList<bd::Parametro>& valores,
                      QString* mensaje);
// On c, inside its transaction: the row of tabla whose clave is codigo, locked so that a delete
// waits until the transaction ends (an empty result when there is none; nothing on an error).
bd::RS filaReferida(bd::Conexion& c, const QString& tabla, const QString& clave, qint64 codigo);

// The same value as the object would write it: a date and time compared as written (its day and
// clock to the second), not as an instant, so that a time the clock skipped still differs from
// the next one.
bool mismoValor(const ValorCol& a, const ValorCol& b);

// The row an object loaded (or last wrote) of a table: its key and its columns' values. A save
// writes only the columns whose value differs from it. Kept by the table's name, so that a class
// that loads through one declaration and saves through another (fewer columns) finds it.
struct FilaCargada {
    QString tabla;
    qint64 clave = 0;
    bool leida = false;    // loaded from the table, not only written by the object
    QStringList columnas;
    std::vector<ValorCol> valores;
    // the position of columna among the loaded ones, or -1
    int indice(const QString& columna) const;
};

// What a declaration builds from its columns on first use. A declaration copied to make another
// (fewer columns, other references) starts without it: what the first built names its columns.
struct Hechos {
    QString textoInsert;
    QString textoUpdate;   // the key bound last
    QString textoDelete;
    QString textoPorClave; // the get by key, without order
    QStringList nombres;   // the columns' names, in order
    Hechos() = default;
    Hechos(const Hechos&) {}
    Hechos& operator=(const Hechos&)
    {
        textoInsert.clear();
        textoUpdate.clear();
        textoDelete.clear();
        textoPorClave.clear();
        nombres.clear();
        std::lock_guard<std::mutex> l(cerrojo);
        porColumnas.clear();
        return *this;
    }
    // A save's text for one set of columns (clave names the statement and the columns' places),
    // built by armar the first time.
    template <class F>
    QString texto(const std::string& clave, F&& armar)
    {
        std::lock_guard<std::mutex> l(cerrojo);
        auto i = porColumnas.find(clave);
        if (i == porColumnas.end()) i = porColumnas.emplace(clave, std::pair<QString, QString>(armar(), QString())).first;
        return i->second.first;
    }
    // Two texts of one set of columns found at once (a save's read and its write), built by uno
    // and otro the first time.
    template <class F, class G>
    std::pair<QString, QString> textos(const std::string& clave, F&& uno, G&& otro)
    {
        std::lock_guard<std::mutex> l(cerrojo);
        auto i = porColumnas.find(clave);
        if (i == porColumnas.end()) i = porColumnas.emplace(clave, std::pair<QString, QString>(uno(), otro())).first;
        return i->second;
    }

private:
    std::unordered_map<std::string, std::pair<QString, QString>> porColumnas;
    std::mutex cerrojo;
};

template <class C>
struct Tabla {
    QString nombre;
    QString clave;                 // key column
    int C::* miembroClave = nullptr;
    std::vector<Col<C>> columnas;  // the written columns, in statement order (the key excluded)
    bool leerClave = false;        // the database numbers the key and the class reads it back
    bool claveEscrita = false;     // the key is typed by the user and written by the insert
    bool duplicadaEnSilencio = false; // an insert whose key exists returns false with no box
    std::vector<Referencia> referencias; // rows of other tables the written columns name
    // The columns this user changed are written whatever another workstation stored in them
    // meanwhile (the last writer wins); the columns he did not touch are still never written.
    bool ultimoGana = false;
    mutable Hechos hechos;         // built from the columns on first use
    const QStringList& nombresColumnas() const
    {
        if (hechos.nombres.isEmpty())
            for (const auto& c : columnas) hechos.nombres << c.columna;
        return hechos.nombres;
    }
};

// The key's value when condicion is exactly "<clave> = <integer>" (blanks and letter case
// aside), so that such a get binds its key like one by obtenerPorClave.
bool condicionDeClave(const QString& condicion, const QString& clave, qint64* valor);

// The columns of rs that hold a table's key and its columns, in the table's order (-1 where rs
// has none): looked up by name once for each shape of result, not once for each row loaded.
// armar fills them the first time.
const std::vector<int>& indicesDe(const void* tabla, const bd::Recordset& rs, const std::function<void(std::vector<int>&)>& armar);

// A table whose rows name rows of a class's table: a delete is refused while any does.
struct Uso {
    const char* tabla;     // the naming table
    const char* columna;   // its column holding the code
    const char* singular;  // how the message counts them: "cliente", "clientes"
    const char* plural;
    qint64 suma = 0;       // the column holds the code plus this (a customer's second card)
    // Every writer of the column takes the named row first (a Referencia, filaReferida), so the
    // delete's lock of that row keeps them out and the table itself is not locked. Otherwise
    // the delete locks the table against writers while it counts.
    bool guardadaPorLaFila = false;
};

// Who names the rows of a table, for the delete that must not leave them pointing nowhere.
struct Usos {
    const char* nombre;     // a row as the message names it, with its article: "el Vendedor"
    const char* colNombre;  // the column that names the row in the message
    std::vector<Uso> usos;
    const char* colCodigo = nullptr;  // the column the users hold, when it is not the key
};

// Why a write on c failed, in words for the user's box: a wait for another workstation that
// ran out, a cancellation the server made (run again without success), a database that could
// not be reached, or its refusal; the database's own text follows on a line of its own.
// veces: how many times the failed transaction ran (a caller's runs once).
QString porQueFallo(const bd::Conexion& c, int veces = bd::VECES_TRANSACCION);

// How many refusals the frame has shown in a box of its own on this thread (a row kept because
// something uses it, a save naming a deleted row): a window that shows its own failure after a
// false answer looks first whether the refusal was told already, so the user reads one message.
int negativasMostradas();
// How many times the frame has told that the database could not be reached (on this thread): a
// window whose read came back empty looks here before it says there is no data.
int faltasDeLaBase();

// Whether the frame told a failure in words of its own (a refusal, the database's absence, a
// write that failed, told in one box) since the object was made: a window takes one before a
// save and, after a false answer, adds its own box only when nothing was told.
//
//   const marco::YaDicho dicho;
//   if (!d.addDetalle() && !dicho()) info("Hubo un error en alta de Detalle");
class YaDicho {
public:
    YaDicho();
    bool operator()() const;

private:
    int negadas_, faltas_, fallas_;
};

// A box with Aceptar only: shown now, or, while a transaction of this thread is open or a turn
// is held (bd::cerrojosTomados), once the last ends (stored or not) or is let go, since the box
// would hold them until the user answers.
void decir(const QString& texto, int estilo = 0, const QString& titulo = QString());

// A write that gave up waiting for another workstation's write (bd::Conexion::
// ultimaEsperoAOtroPuesto), in the user's words; nothing of it was stored, and the same save
// tried again once the other ends goes through.
inline constexpr const char* textoOtroPuestoGraba =
    "Otro puesto está grabando en la base de datos. Espere un momento y vuelva a intentar.";

// A refusal a class tells in a box of its own (a deleted row a save names): shown and counted
// as the frame's.
void decirNegativa(const QString& texto);
// A write that failed on c, said in one box: the database's absence as the frame says it (once
// in the action), any other failure as queNo ("No se grabó el recibo.") with the database's
// words on a line of their own; never the statement; a wait for another workstation that ran
// out as textoOtroPuestoGraba, without the database's words; a database a newer version
// upgraded in words (bd::textoBaseMasNueva). Counted as told.
// siNoSeSabe: what the user looks at before doing it again, said when a commit's answer was
// lost and nobody could tell whether it was stored.
void decirFallaDeEscritura(const bd::Conexion& c, const QString& queNo, const QString& siNoSeSabe = {});
// Inside a transaction on PostgreSQL: a row or table another workstation holds is waited for no
// longer than SQLite's busy wait, so the write fails in words instead of freezing the window.
// False when the server refused the setting.
bool esperaCortaAOtroPuesto(bd::Conexion& c);
// The database lost under c's last statement or commit, said once in the action: nothing was
// written, or, when a commit's answer was lost and nobody could tell, that it is not known
// (and then siNoSeSabe, when given).
void decirFaltaDeLaBase(const bd::Conexion& c, const QString& siNoSeSabe = {});
// Whether a commit whose answer was lost stored a write: the row of key valor in tabla is there
// (an insert), or the row of an update "UPDATE t SET a = ?, ... WHERE k = ?" holds the values ps
// it wrote.
bd::SiSeGrabo filaConClave(const QString& tabla, const QString& clave, qint64 valor);
bd::SiSeGrabo filaEscrita(const QString& update, const QList<bd::Parametro>& ps);

// An update or delete by key that found no row (another workstation deleted it meanwhile):
// nothing was written, and the user is told so as the frame's refusal, in one box. borrando
// says which of the two it was.
void decirQueYaNoExiste(bool borrando);

// A save whose columns another workstation changed while the row was open: nothing was
// written, and the user is told so as the frame's refusal, in one box.
void decirQueOtroLaCambio();
inline constexpr const char* textoCambiadaPorOtro =
    "Otro puesto cambió este registro mientras estaba abierto: no se grabó. Vuelva a abrirlo.";
// A row asked for to be edited that another workstation deleted: told as a refusal.
void decirQueYaNoExisteAlAbrir();
// How many times this thread told that a row a save or an edit named no longer exists: a
// window that lists rows refreshes its list after such a refusal.
int filasQueYaNoExisten();

// How the insert and update failures are shown.
enum class Cajas {
    DosCajas,          // "number description", then the statement text
    DosBlancosSinSql,  // "number  description" only
    TresBlancosSinSql, // "number   description" only
};

} // namespace marco

namespace marco {

// What the retrying open registers at its first failure: the data source (name and catalog
// dsn, server servidor) and the client alias of servidor, "DBMSSOCN," + servidor + puertoAlias.
struct Reintento {
    QString dsn;
    QString servidor;
    QString puertoAlias;
};

// The open of a database outside the office: up to five attempts, four turns of the event
// loop between them, the data source and the alias registered once at the first failure.
// After the fifth failure an unreachable server (bd::ERR_CONEXION) ends silently; any other
// failure shows "number    description". The connection comes back open, or closed with
// error() saying why; give it back with bd::pool::devolver.
std::unique_ptr<bd::Conexion> abrirConReintento(const QString& cadena, const Reintento& r);

} // namespace marco

// Holds the connection of a data class that opens a database of its own (abrirConReintento):
// put it before ClaseDatos among the bases, so that it opens first and closes last.
class ConexionPropia {
protected:
    explicit ConexionPropia(std::unique_ptr<bd::Conexion> c) : cnPropia_(std::move(c)) {}
    ~ConexionPropia();
    bd::Conexion& conexionPropia() { return *cnPropia_; }

private:
    std::unique_ptr<bd::Conexion> cnPropia_;
};

class ClaseDatos {
public:
    // nube: the class works on the cloud database (CadenaConexionNube).
    // The object reads and writes on the workstation's shared connection, through a handle of
    // its own (bd::pool::deLaEstacion): a transaction begun on conexion() runs on a connection
    // lent by the pool until its commit or rollback, so no other object's statement made
    // meanwhile (another window's, while the event loop turns) lands inside it.
    explicit ClaseDatos(bool nube = false);
    // The object works on the caller's connection, inside the caller's transaction when one is
    // open, instead of taking one of its own; the caller keeps the connection while it lives.
    explicit ClaseDatos(bd::Conexion& prestada);
    virtual ~ClaseDatos();
    ClaseDatos(const ClaseDatos&) = delete;
    ClaseDatos& operator=(const ClaseDatos&) = delete;

    bd::Conexion& conexion() { return *cn_; }
    // Whether the object can reach the database now: a shared connection closed after a
    // failure is opened anew, and when none can open the user is told.
    bool conectado() const { return cn_->disponible(); }

    // The frame's shape of the three statements, for classes that write theirs by hand.
    static QString textoSelect(const QString& tabla, const QString& condicion, const QString& orden);

    // The object forgets the rows it loaded: its next update writes every column, as a row that
    // was never read (a copy whose values all come from elsewhere).
    void olvidarCargadas();
    // How many rows the object remembers now, as loaded or written (see recordadas_).
    size_t filasRecordadas() const { return recordadas_.size() - libres_.size(); }

    // The value of columna the caller set by itself (a name taken for an empty invoice name, a
    // code put in capitals), not the user: the next update writes it only while the stored row
    // still holds what was loaded there, and otherwise keeps what another workstation stored,
    // without a refusal (the object then holds the stored value). Forgotten after that update.
    void marcarRelleno(const QString& columna) { rellenos_ << columna; }

protected:
    // Runs a parameterised insert or update; shows the boxes on failure (a database that could
    // not be reached: one box, told once in the user's action).
    // With duplicadaEnSilencio, a duplicate key (ultimaFueDuplicada) shows nothing.
    // escrita, when given, makes the check of a write outside a transaction (see escribirSuelta).
    bool ejecutarEscritura(const QString& sql, const QList<bd::Parametro>& params,
                           marco::Cajas cajas = marco::Cajas::DosCajas, const QString& colClave = QString(),
                           qint64* clave = nullptr, bool duplicadaEnSilencio = false,
                           const std::function<bd::SiSeGrabo()>* escrita = nullptr);
    // The last failed statement broke a unique key (either backend).
    bool ultimaFueDuplicada() const { return cn_->ultimoFueClaveDuplicada(); }
    void mostrarError(const QString& sql, marco::Cajas cajas);
    // After a failed write: when the database could not be reached the user is told that, once
    // in the action, and nothing was stored; true then, and the class shows no box of its own.
    bool faltaLaBaseDicha();

    template <class C> bool insertar(C& o, const marco::Tabla<C>& t, marco::Cajas cajas = marco::Cajas::DosCajas);
    // The update and the delete of the object's row by its key: a row another workstation
    // deleted meanwhile is a refusal (decirQueYaNoExiste) and false, never a success.
    // An object that loaded the row (cargar, or its own insert or update) writes only the columns
    // whose value differs from the row as loaded, and only while the stored row still holds the
    // loaded values in them (read and locked in the save's transaction); a column another
    // workstation changed meanwhile that this one changed too is a refusal (decirQueOtroLaCambio),
    // and what the other changed alone is kept. With Tabla::ultimoGana the changed columns are
    // written without that comparison. An object that never loaded the row writes every column.
    // The row the object opened stays remembered until it saves or deletes it, whatever other
    // rows it looks up meanwhile, and a stored NULL reads as its column declares (NuloComo), so
    // neither a lookup of other rows nor a NULL shown as a value makes a column look changed.
    template <class C> bool actualizar(C& o, const marco::Tabla<C>& t, marco::Cajas cajas = marco::Cajas::DosCajas);
    template <class C> bool borrar(C& o, const marco::Tabla<C>& t);
    // A hand-written update or delete of the one row whose key sql binds: false with *ninguna
    // set when it matched no row (to be told once any transaction of the object's own has
    // ended); a failure of the statement is shown through fallo.
    // escrita, when given, makes the check of a write outside a transaction (see escribirSuelta).
    bool escribirUnaFila(const QString& sql, const QList<bd::Parametro>& params, const std::function<void()>& fallo,
                         bool* ninguna, const std::function<bd::SiSeGrabo()>* escrita = nullptr);
    // Runs escribir, a record's write: outside a transaction one statement, stored as it runs.
    // One that met the workstation's session ended while it sat idle (nothing of it ran) runs
    // once more on a new one; one whose answer was lost is asked by the check escrita makes,
    // made only then: *porChequeo true when that check found it stored. Inside a transaction,
    // escribir alone (the transaction's commit is the one asked).
    bool escribirSuelta(const std::function<bool()>& escribir, const std::function<bd::SiSeGrabo()>& escrita,
                        bool* porChequeo = nullptr);
    // After a failed delete: a wait for another workstation that ran out, or a database a newer
    // version upgraded, is told in one box (queNo, then why); outside a transaction, the
    // database lost under it too (not deleted, or not known); any other failure is left to the
    // caller.
    void decirSiOtroPuestoGraba(const QString& queNo);
    // borrar's delete "DELETE FROM tabla WHERE clave = ?" of the row whose key is valor: a row
    // already gone is told as such; outside a transaction its lost answer is asked by the row's
    // absence.
    bool borrarPorClave(const QString& sql, const QString& tabla, const QString& clave, qint64 valor);
    // The delete of a row that other tables may name: in one transaction the row is locked,
    // its users counted and, when none is left, the row deleted; a row in use is kept, a box
    // names what uses it, and the answer is false. A row already gone is refused too, in words
    // of its own ("... ya no existe").
    // With enUso, the text of a refusal is left there instead of being shown.
    template <class C> bool borrar(C& o, const marco::Tabla<C>& t, const marco::Usos& u, QString* enUso = nullptr)
    {
        if (!fallidas_.empty() && lecturaFallidaDicha(t.nombre)) return false;
        const bool ok = borrarSinUsos(t.nombre, t.clave, o.*(t.miembroClave), u, enUso);
        if (ok) yaNoAbierta(t.nombre, o.*(t.miembroClave));
        return ok;
    }
    bool borrarSinUsos(const QString& tabla, const QString& clave, qint64 valor, const marco::Usos& u,
                       QString* enUso = nullptr);
    // borrarSinUsos inside a transaction already open: false leaves it to the caller to end,
    // with the refusal's text in *enUso when the row is in use.
    bool borrarSinUsosEn(const QString& tabla, const QString& clave, qint64 valor, const marco::Usos& u, QString* enUso);
    // Runs escribir inside a transaction (the caller's, when one is open) once the rows that
    // valores name through refs are checked and locked; a deleted row is named in a box, and
    // nothing is written. fallo shows a failure of the database, as escribir would.
    // A transaction of its own that the server cancels (a deadlock) runs again, up to
    // bd::VECES_TRANSACCION times, before a box says it failed.
    // escrita, when given, makes the check that tells whether a transaction of its own stored
    // the write when the commit's answer is lost: only then, and never on SQLite, whose COMMIT
    // returns its outcome.
    bool escribirReferidas(const std::vector<marco::Referencia>& refs, const QList<bd::Parametro>& valores,
                           const std::function<bool()>& escribir, const std::function<void()>& fallo,
                           const std::function<bd::SiSeGrabo()>& escrita = {});
    // An add whose key the database gives, outside a transaction on PostgreSQL: the key is known
    // only once the insert has run, so it goes inside a transaction of its own, whose lost
    // answer is asked by that key (escribirReferidas). Any other record's write is one
    // statement (escribirSuelta).
    bool propiaPorSiSePierde() { return cn_->motor() == bd::Motor::PostgreSQL && !cn_->enTransaccion(); }
    // A record set, or nothing when no row matched or the query failed; exactly one row loads
    // the properties. A get that failed leaves the object on no row of the table: until one of
    // its gets reads (rows or none) or it adds a row, its update and delete of that table write
    // nothing and say why.
    template <class C> bd::RS obtener(C& o, const marco::Tabla<C>& t, const QString& condicion, const QString& orden);
    // The same for the row whose key is clave, the key bound.
    template <class C> bd::RS obtenerPorClave(C& o, const marco::Tabla<C>& t, qint64 clave, const QString& orden = QString());
    // Loads the current row of rs into the properties and remembers it as the row loaded.
    template <class C> void cargar(C& o, const marco::Tabla<C>& t, const bd::Recordset& rs);
    // The row the object holds now is the one stored: what a later update compares with.
    // leida: the row came from the table (a load, or a row shown as read), and is the row the
    // object opened when it holds none of that table open; a row the object only wrote (an
    // insert, a whole write of a row it never loaded) is kept among the last used.
    template <class C> void recordarCargada(const C& o, const marco::Tabla<C>& t, bool leida = false);
    // The row the object loaded of table with that key, or nullptr.
    marco::FilaCargada* cargadaDe(const QString& tabla, qint64 clave);
    // A write inside the caller's transaction: what the object remembers of that row now is put
    // back if the transaction is undone (a run the server cancelled and the caller runs again
    // must write it again).
    void deshacerConLaTransaccion(const QString& tabla, qint64 clave);
    // Runs a query; nothing when it failed or returned no row. reusar as for bd::Conexion::consultar.
    bd::RS consultaONada(const QString& sql, const QList<bd::Parametro>& params = {}, bd::RS* reusar = nullptr,
                         bool unaFila = false);
    // A long run's rows written a few hundred at a time: apartar takes the properties as one
    // more row of the table; insertarApartadas writes every row taken, in statements of many
    // rows, with no box and no key read back, and forgets them either way.
    template <class C> void apartar(const C& o, const marco::Tabla<C>& t);
    template <class C> bool insertarApartadas(const marco::Tabla<C>& t);
    // The read of tabla's row that just ran (the frame's get, or a class's own) read (leyo), or
    // failed: a failure is noted, a read forgets one noted before. A read that found no row read.
    void lecturaTerminada(const QString& tabla, bool leyo);
    // A write of tabla's row after its read failed: refused in words, true. A class that writes
    // the row by its own statement asks here first.
    bool lecturaFallidaDicha(const QString& tabla);

private:
    template <class C> static marco::ValorCol valorDe(const C& o, const marco::Col<C>& c);
    template <class C> static marco::ValorCol leido(const marco::Col<C>& c, bd::Valor v);
    // The same as the member's own type T, without a variant made and dropped for each value.
    template <class C, class T> static T leidoComo(const marco::Col<C>& c, bd::Valor v);
    // The object's value of c is v (a value loaded or read back).
    template <class C> static bool igualAlCargado(const C& o, const marco::Col<C>& c, const marco::ValorCol& v);
    // A text column's value read again under the save's lock equals the remembered one or the
    // object's: false also where it cannot tell without the value as a load would make it.
    template <class C>
    static bool mismoTextoLeido(const C& o, const marco::Col<C>& c, const bd::Valor& v, const marco::ValorCol& antes);
    // lugar: the loaded row's remembered place
    template <class C> bool actualizarCambiadas(C& o, const marco::Tabla<C>& t, int lugar, marco::Cajas cajas);
    bool escribirReferidasUnaVez(bool propia, const std::vector<marco::Referencia>& refs, const QList<bd::Parametro>& valores,
                                 const std::function<bool()>& escribir, const std::function<void()>& fallo,
                                 const std::function<bd::SiSeGrabo()>& escrita);
    template <class C> static void parametro(bd::Parametro& p, const C& o, const marco::Col<C>& c);
    // p becomes the key's parameter (its name kept when it already is the key's).
    static void parametroDeClave(bd::Parametro& p, const QString& clave, qint64 valor);
    // The remembered row of (t, clave), made when there is none, ready to take each column of t
    // in its place; nullptr when it was remembered through a declaration of other columns (it
    // is merged instead).
    template <class C> marco::FilaCargada* filaParaRecordar(const marco::Tabla<C>& t, qint64 clave, bool leida);
    // A remembered value takes the object's value v of c as written (a cut column its first
    // characters); a place holding the same kind of value is assigned in place, so that a get
    // by key makes and drops no value of its own for each column.
    template <class C, class T>
    [[gnu::always_inline]] static void recordarValor(marco::ValorCol& puesto, const C& o, const marco::Col<C>& c, const T& v);
    std::unique_ptr<bd::Conexion> propia_;  // the object's handle; empty on a lent connection
    bd::Conexion* cn_ = nullptr;
    QList<bd::Parametro> valores_;
    // the one parameter of a read by key, kept from one read to the next
    QList<bd::Parametro> parametroClave_;
    std::vector<bd::Valor> leidos_;   // a save's read of the row under its lock
    const QList<bd::Parametro>& parametroClave(const QString& clave, qint64 valor);
    // the record set of the last read by key, filled again by the next when its caller let it go
    bd::RS leidaPorClave_;
    // whether the last declaration read by key has its key unique in the schema (asked of the
    // connection when the declaration, its table or its key column changes)
    const void* unicaDe_[3] = {};
    quint64 unicaEsquema_ = 0;    // bd::Conexion::esquemaVisto when asked
    bool claveUnica_ = false;
    template <class C> bool claveUnica(const marco::Tabla<C>& t);
    QList<bd::Parametro> apartadas_;
    bool nube_ = false;
    // What the object remembers of the rows it loaded or wrote. The row it opened (the first
    // it loaded of a table, or the first after it saved or deleted that one) is kept until it
    // saves or deletes it, however many others it looks up meanwhile, so a window's row is never
    // written whole because of them. Of the other rows, the RECORDADAS used last: a batch that
    // walks rows through one object keeps that many, not one for each row it walked. A row the
    // object remembered before a caller's transaction and wrote in it is kept besides until that
    // transaction ends, so that an undo puts back what was remembered; a row first met inside
    // the transaction goes as any other, since forgetting it is what an undo would do.
    struct Recordada {
        marco::FilaCargada fila;
        bool abierta = false;
        bool fija = false;           // kept out of the others until its transaction ends (fijas_)
        int masNueva = -1, masVieja = -1;  // its neighbours among the others, by last use
        // the caller's transaction that wrote the row first (0: none), and what was remembered
        // before that write, put back if the transaction is undone (nothing: no row)
        quint64 transaccion = 0;
        std::optional<marco::FilaCargada> antes;
        bool abiertaAntes = false;   // the row open before that write: open again when undone
        quint64 vista = 0;           // the transaction whose undo was pending when the row got its place
    };
    static constexpr size_t RECORDADAS = 64;
    // cargar's column positions for the last table and result shape it loaded
    const void* ixTabla_ = nullptr;
    QStringList ixCampos_;
    std::vector<int> ixIndices_;
    std::deque<Recordada> recordadas_;
    std::unordered_multimap<qint64, int> porClave_;
    std::vector<int> abiertas_;          // one row at most of each table
    std::vector<int> fijas_;             // rows kept for an undo still pending (Recordada::fija)
    std::vector<int> libres_;            // places of rows forgotten, to be taken again
    // Of each table, the row last saved while open in the transaction whose undo is pending: the
    // row the window shows, opened again by the undo, so kept however it was first met.
    std::vector<int> guardadasAbiertas_;
    int reciente_ = -1, vieja_ = -1;     // the ends of the others, by last use
    size_t otras_ = 0;
    quint64 transaccion_ = 0;            // the caller's transaction the object wrote in last
    std::weak_ptr<char> avisoDeshacer_;  // alive while that transaction can still be undone
    // The place of the row of tabla with that key, or -1.
    int lugarDe(const QString& tabla, qint64 clave) const;
    // The key's entry of the row in place lugar, or porClave_.end().
    std::unordered_multimap<qint64, int>::iterator entradaDe(int lugar);
    // A new place for a row the object remembers, the others' oldest taken when they are
    // RECORDADAS (see recordarCargada).
    // With vacia false the place may keep the lists of the row it held, to be filled again.
    marco::FilaCargada& nuevaCargada(const QString& tabla, qint64 clave, bool leida, bool vacia = true);
    // The row in place i is one to keep for the undo still pending (see Recordada).
    bool debeQuedar(int i) const;
    // The rows kept for an undo go back among the others, as the oldest.
    void soltarFijas();
    // The row in place i was loaded (leida) or written now: opened when the object holds no row
    // of its table open, otherwise the last used of the others.
    void usada(int i, bool leida);
    // The row in place i, among none: opened as usada says, or the last used of the others.
    void abrirOEnlazar(int i, bool leida);
    // The row of tabla with that key was saved or deleted: no longer the one open, and the last
    // used of the others.
    // lugar: the row's remembered place when the caller has it (checked before it is taken)
    void yaNoAbierta(const QString& tabla, qint64 clave, int lugar = -1);
    void enlazar(int i);
    void desenlazar(int i);
    // The transaction numbered transaccion was undone: every row it wrote is remembered as before.
    void ponerAntes(quint64 transaccion);
    // The tables whose last get failed, and the database's words then (see obtener).
    std::vector<std::pair<QString, QString>> fallidas_;
    QStringList rellenos_;
    // An add of the object's whose commit lost its answer and nobody could tell whether it was
    // stored: its table, the key the server gave it, what it wrote and how to ask. The object's
    // next add to that table asks it first, so that the same row typed again is not stored twice.
    struct AltaDudosa {
        QString tabla;
        std::vector<marco::ValorCol> valores;
        bd::Duda duda;
    };
    std::unique_ptr<AltaDudosa> altaDudosa_;
    // After an add to tabla whose commit lost its answer: its doubt kept when nobody could tell.
    void anotarAltaDudosa(const QString& tabla, qint64 clave, std::vector<marco::ValorCol> valores);
    // Before an add to tabla with valores: 0 when it may go on (no earlier add of the table in
    // doubt, or that one not stored); the key of that one when it is stored and wrote these
    // same values; nothing, told in words, while it cannot be known or when it stored others.
    std::optional<qint64> altaAnterior(const QString& tabla, const std::vector<marco::ValorCol>& valores);
    std::shared_ptr<char> vivo_ = std::make_shared<char>();
};

// ---- templates ----

template <class C>
void ClaseDatos::parametro(bd::Parametro& p, const C& o, const marco::Col<C>& c)
{
    using bd::TipoParam;
    if (p.nombre.constData() != c.columna.constData()) p.nombre = c.columna;
    p.tam = 0;
    std::visit([&](auto m) {
        using T = std::decay_t<decltype(o.*m)>;
        const T& v = o.*m;
        if constexpr (std::is_same_v<T, QString>) {
            p.tipo = TipoParam::Texto;
            p.tam = c.tam;
            // a NUL is never stored, so it takes no place in the width
            if (c.cortar && c.tam > 0 && v.size() > c.tam) p.valor = bd::primeros(QString(v).remove(QChar(0)), c.tam);
            else p.valor = v;
        }
        else if constexpr (std::is_same_v<T, int>) { p.tipo = TipoParam::Entero32; p.valor = v; }
        else if constexpr (std::is_same_v<T, qint64>) { p.tipo = TipoParam::Entero64; p.valor = v; }
        else if constexpr (std::is_same_v<T, bool>) { p.tipo = TipoParam::Booleano; p.valor = v; }
        else if constexpr (std::is_same_v<T, double>) { p.tipo = TipoParam::Doble; p.valor = v; }
        else if constexpr (std::is_same_v<T, Moneda>) { p.tipo = TipoParam::Moneda; p.valor = QVariant::fromValue(v); }
        else if constexpr (std::is_same_v<T, QDateTime>) { p.tipo = TipoParam::Fecha; p.valor = v.date().isValid() && v.time().isValid() ? QVariant(v) : QVariant(); }
    }, c.miembro);
}

template <class C>
bool ClaseDatos::insertar(C& o, const marco::Tabla<C>& t, marco::Cajas cajas)
{
    // the values go into the object's own list, kept between calls so that a run of rows
    // allocates nothing
    rellenos_.clear();
    QList<bd::Parametro>& ps = valores_;
    const bool conClave = t.claveEscrita && t.miembroClave;
    ps.resize(qsizetype(t.columnas.size()) + (conClave ? 1 : 0));
    qsizetype i = 0;
    if (conClave) ps[i++] = bd::pEntero(t.clave, o.*(t.miembroClave));
    for (const auto& c : t.columnas) parametro(ps[i++], o, c);
    if (t.hechos.textoInsert.isEmpty()) {
        QStringList cols, marcas;
        for (const auto& p : ps) { cols << p.nombre; marcas << "?"; }
        t.hechos.textoInsert = "INSERT INTO " + t.nombre + " (" + cols.join(", ") + ") VALUES (" + marcas.join(",") + ")";
    }
    const QString& sql = t.hechos.textoInsert;
    // a key the server gives: read back also by a class that does not keep it wherever the add
    // commits in a transaction of its own on PostgreSQL, so a lost answer is asked by it
    const bool claveDelServidor = !conClave && t.miembroClave;
    const bool leer = t.leerClave || (claveDelServidor && !t.referencias.empty() && propiaPorSiSePierde());
    // what the add writes, as a doubt tells it apart: made only where there is one
    auto escritos = [&] {
        std::vector<marco::ValorCol> v;
        v.reserve(t.columnas.size());
        for (const auto& c : t.columnas) v.push_back(valorDe(o, c));
        return v;
    };
    // the same row added again after its earlier add's answer was lost: that one asked first
    if (altaDudosa_ && claveDelServidor) {
        const std::optional<qint64> antes = altaAnterior(t.nombre, escritos());
        if (!antes) return false;
        if (*antes > 0) {
            if (t.leerClave) {
                o.*(t.miembroClave) = int(*antes);
                recordarCargada(o, t);
            }
            return true;
        }
    }
    qint64 id = 0;
    // the check of a lost answer, made only then: the row of the key written
    auto chequeo = [&]() -> bd::SiSeGrabo {
        // a key column the insert did not fill (no sequence behind it) tells nothing
        if (leer && id <= 0) return [](bd::Conexion&) -> std::optional<bool> { return std::nullopt; };
        return marco::filaConClave(t.nombre, t.clave, leer ? id : o.*(t.miembroClave));
    };
    const std::function<bd::SiSeGrabo()> escrita =
        leer || conClave ? std::function<bd::SiSeGrabo()>(std::cref(chequeo)) : std::function<bd::SiSeGrabo()>();
    auto escribir = [&] {
        return ejecutarEscritura(sql, ps, cajas, leer ? t.clave : QString(), leer ? &id : nullptr, t.duplicadaEnSilencio,
                                 conClave ? &escrita : nullptr);
    };
    // a key the server gives is known only once the insert ran: such an add goes in a transaction
    // of its own on PostgreSQL; a key the add writes is asked after the one statement
    const bool ok = t.referencias.empty() && !(leer && propiaPorSiSePierde())
        ? escribir()
        : escribirReferidas(t.referencias, ps, std::cref(escribir), [&] { mostrarError(sql, cajas); }, escrita);
    if (!ok && leer && id > 0 && conexion().sinSaberSiSeGrabo()) anotarAltaDudosa(t.nombre, id, escritos());
    if (ok && t.leerClave && t.miembroClave) o.*(t.miembroClave) = int(id);
    if (ok && !fallidas_.empty()) lecturaTerminada(t.nombre, true);
    if (ok && (t.leerClave || t.claveEscrita)) {
        if (conexion().enTransaccion()) deshacerConLaTransaccion(t.nombre, o.*(t.miembroClave));
        recordarCargada(o, t);
    }
    return ok;
}

template <class C>
void ClaseDatos::apartar(const C& o, const marco::Tabla<C>& t)
{
    for (const auto& c : t.columnas) parametro(apartadas_.emplace_back(), o, c);
}

template <class C>
bool ClaseDatos::insertarApartadas(const marco::Tabla<C>& t)
{
    const qsizetype cols = qsizetype(t.columnas.size());
    QStringList nombres;
    for (const auto& c : t.columnas) nombres << c.columna;
    const QString fila = "(" + QString("?,").repeated(cols).chopped(1) + ")";
    // well under either database's limit of values in one statement
    const qsizetype porSentencia = std::max<qsizetype>(1, 2000 / cols);
    const qsizetype filas = apartadas_.size() / cols;
    bool ok = true;
    for (qsizetype desde = 0; ok && desde < filas; desde += porSentencia) {
        const qsizetype n = std::min(porSentencia, filas - desde);
        const QString sql = "INSERT INTO " + t.nombre + " (" + nombres.join(", ") + ") VALUES "
            + QStringList(n, fila).join(",");
        ok = conexion().ejecutar(sql, apartadas_.mid(desde * cols, n * cols));
    }
    apartadas_.clear();
    return ok;
}

template <class C>
bool ClaseDatos::actualizar(C& o, const marco::Tabla<C>& t, marco::Cajas cajas)
{
    if (!fallidas_.empty() && lecturaFallidaDicha(t.nombre)) return false;
    if (const int i = lugarDe(t.nombre, o.*(t.miembroClave)); i >= 0) return actualizarCambiadas(o, t, i, cajas);
    // a row never loaded is written as the object holds it, filled in or not
    rellenos_.clear();
    QList<bd::Parametro>& ps = valores_;
    ps.resize(qsizetype(t.columnas.size()) + 1);
    qsizetype i = 0;
    for (const auto& c : t.columnas) parametro(ps[i++], o, c);
    parametroDeClave(ps[i], t.clave, o.*(t.miembroClave));
    if (t.hechos.textoUpdate.isEmpty()) {
        QStringList sets;
        for (const auto& c : t.columnas) sets << c.columna + " = ?";
        t.hechos.textoUpdate = "UPDATE " + t.nombre + " SET " + sets.join(", ") + " WHERE " + t.clave + " = ?";
    }
    // the box shows the statement as the class reads it, its key written in
    auto fallo = [&] { mostrarError(t.hechos.textoUpdate.chopped(1) + QString::number(o.*(t.miembroClave)), cajas); };
    bool ninguna = false;
    // the function objects passed on refer to these lambdas, so none is copied to the heap;
    // the check of a lost answer is made only then
    auto chequeo = [&] { return marco::filaEscrita(t.hechos.textoUpdate, ps); };
    const std::function<bd::SiSeGrabo()> escrita(std::cref(chequeo));
    auto escribir = [&] { return escribirUnaFila(t.hechos.textoUpdate, ps, std::cref(fallo), &ninguna, &escrita); };
    const bool ok = t.referencias.empty()
        ? escribir()
        : escribirReferidas(t.referencias, ps, std::cref(escribir), std::cref(fallo), escrita);
    if (!ok && ninguna) marco::decirQueYaNoExiste(false);
    if (ok) {
        if (conexion().enTransaccion()) deshacerConLaTransaccion(t.nombre, o.*(t.miembroClave));
        recordarCargada(o, t);
        yaNoAbierta(t.nombre, o.*(t.miembroClave));
    }
    return ok;
}

template <class C>
bool ClaseDatos::actualizarCambiadas(C& o, const marco::Tabla<C>& t, int lugar, marco::Cajas cajas)
{
    marco::FilaCargada& base = recordadas_[size_t(lugar)].fila;
    const qint64 clave = o.*(t.miembroClave);
    const QStringList rellenos = std::exchange(rellenos_, {});
    // a row loaded through this declaration holds its columns in the same places
    const QStringList& nombres = t.nombresColumnas();
    const bool mismaForma = base.columnas.constData() == nombres.constData() && base.columnas.size() == nombres.size()
        && base.valores.size() == t.columnas.size();
    // a column the load did not read (enBase < 0) is written as it stands, with nothing to compare
    struct Cambiada {
        size_t col;
        int enBase;
        bool relleno;
        bool omitida;
        marco::ValorCol guardada;
    };
    // a window's save changes a few columns: their list needs no allocation
    QVarLengthArray<Cambiada, 16> cambiadas;
    bool haySellos = false, hayRellenos = false;
    for (size_t i = 0; i < t.columnas.size(); ++i) {
        const auto& c = t.columnas[i];
        if (c.esSello) {
            haySellos = true;
            continue;
        }
        const int j = mismaForma ? int(i) : base.indice(c.columna);
        if (j >= 0 && igualAlCargado(o, c, base.valores[size_t(j)])) continue;
        const bool r = j >= 0 && !rellenos.isEmpty() && rellenos.contains(c.columna, Qt::CaseInsensitive);
        cambiadas.push_back(Cambiada{i, j, r, false, {}});
        hayRellenos = hayRellenos || r;
    }
    // the texts of this set of columns are built once for the declaration
    const bool pg = conexion().motor() == bd::Motor::PostgreSQL;
    std::string cual(1, pg ? 'L' : 'l');
    for (const Cambiada& k : cambiadas) cual += {char(k.col & 0xff), char(k.col >> 8)};
    // the update of the columns not left out (the stamps with any of them)
    auto textoUpdate = [&] {
        QStringList sets;
        for (const Cambiada& k : cambiadas)
            if (!k.omitida) sets << t.columnas[k.col].columna + " = ?";
        if (!sets.isEmpty())
            for (const auto& c : t.columnas)
                if (c.esSello) sets << c.columna + " = ?";
        return "UPDATE " + t.nombre + " SET " + sets.join(", ") + " WHERE " + t.clave + " = ?";
    };
    // the stored values of the changed columns, locked until the save ends (SQLite's write
    // transaction holds the whole file already); and the update of them all
    const std::pair<QString, QString> textos = t.hechos.textos(cual, [&] {
        QStringList leidas;
        for (const Cambiada& k : cambiadas) leidas << t.columnas[k.col].columna;
        return "SELECT " + (leidas.isEmpty() ? t.clave : leidas.join(", ")) + " FROM " + t.nombre + " WHERE " + t.clave
            + " = ?" + (pg && !cambiadas.empty() ? " FOR UPDATE" : "");
    }, textoUpdate);
    const QString& lectura = textos.first;
    // a value the caller filled in by itself gives way to what another workstation stored there
    QList<bd::Parametro>& ps = valores_;
    QString sql;
    int omitidasEnPs = -1;
    auto armar = [&] {
        int n = 0, omitidas = 0;
        for (const Cambiada& k : cambiadas) {
            if (k.omitida) ++omitidas;
            else ++n;
        }
        const bool alguna = n > 0;
        // the stamps go with any other change, as this save has them, and are not read back
        if (alguna && haySellos)
            for (const auto& c : t.columnas) n += c.esSello;
        ps.resize(n + 1);
        qsizetype p = 0;
        for (const Cambiada& k : cambiadas)
            if (!k.omitida) parametro(ps[p++], o, t.columnas[k.col]);
        if (alguna && haySellos)
            for (const auto& c : t.columnas)
                if (c.esSello) parametro(ps[p++], o, c);
        parametroDeClave(ps[p], t.clave, clave);
        if (omitidas == 0) {
            sql = textos.second;
        } else {
            cual.assign(1, 'U');
            for (const Cambiada& k : cambiadas)
                if (!k.omitida) cual += {char(k.col & 0xff), char(k.col >> 8)};
            sql = t.hechos.texto(cual, textoUpdate);
        }
        omitidasEnPs = omitidas;
        return alguna;
    };
    armar();
    auto fallo = [&] { mostrarError(sql.chopped(1) + QString::number(clave), cajas); };
    // the check of a lost answer, made only then: the row holding what was written last
    auto chequeo = [&] { return marco::filaEscrita(sql, ps); };
    const std::function<bd::SiSeGrabo()> escrita(std::cref(chequeo));
    bool ninguna = false, cambiada = false;
    const bool leer = cambiadas.empty() || !t.ultimoGana || hayRellenos;
    auto escribir = [&] {
        ninguna = cambiada = false;
        int omitidas = 0;
        for (Cambiada& k : cambiadas) k.omitida = false;
        if (leer) {
            std::optional<bool> hay;
            if (cambiadas.empty()) {
                // nothing to write, so no transaction: whether the row is still there, read as
                // any read outside one (run again when the shared connection was found lost)
                if (bd::RS rs = conexion().consultar(lectura, parametroClave(t.clave, clave))) hay = rs->RecordCount() > 0;
            } else {
                // the changed columns as stored now, without a record set
                leidos_.resize(size_t(cambiadas.size()));
                hay = conexion().leerFila(lectura, parametroClave(t.clave, clave), leidos_);
            }
            if (!hay) {
                fallo();
                return false;
            }
            if (!*hay) {
                ninguna = true;
                return false;
            }
            for (size_t k = 0; k < size_t(cambiadas.size()); ++k) {
                Cambiada& ck = cambiadas[k];
                if (ck.enBase < 0 || (t.ultimoGana && !ck.relleno)) continue;
                const auto& c = t.columnas[ck.col];
                if (mismoTextoLeido(o, c, leidos_[k], base.valores[size_t(ck.enBase)])) continue;
                marco::ValorCol ahora = leido(c, std::move(leidos_[k]));
                // the same value stored by both is no conflict
                if (marco::mismoValor(ahora, base.valores[size_t(ck.enBase)]) || igualAlCargado(o, c, ahora)) continue;
                if (ck.relleno) {
                    ck.omitida = true;
                    ++omitidas;
                    ck.guardada = std::move(ahora);
                } else {
                    cambiada = true;
                }
            }
            if (cambiada) return false;
            // nothing left to write: the row is there, and what the caller filled in gave way
            if ((omitidas > 0 || omitidasEnPs != 0) && !armar()) return true;
            if (cambiadas.empty()) return true;
        }
        return escribirUnaFila(sql, ps, std::cref(fallo), &ninguna, &escrita);
    };
    bool ok;
    if (cambiadas.empty() || (t.ultimoGana && t.referencias.empty() && !hayRellenos))
        ok = escribir();
    else
        ok = escribirReferidas(t.referencias, ps, std::cref(escribir), std::cref(fallo), escrita);
    if (!ok && ninguna) marco::decirQueYaNoExiste(false);
    else if (!ok && cambiada) marco::decirQueOtroLaCambio();
    if (ok) {
        // the object holds what is stored where its own filling gave way
        for (Cambiada& k : cambiadas)
            if (k.omitida)
                std::visit([&](auto m) {
                    using T = std::decay_t<decltype(o.*m)>;
                    if (const T* v = std::get_if<T>(&k.guardada)) o.*m = *v;
                }, t.columnas[k.col].miembro);
        if (conexion().enTransaccion()) deshacerConLaTransaccion(t.nombre, clave);
        if (mismaForma) {
            // the other columns hold as remembered what the object holds: only the written
            // ones, those that gave way and the stamps move
            auto recordar = [&](size_t enBase, const marco::Col<C>& c) {
                std::visit([&](auto m) { recordarValor(base.valores[enBase], o, c, o.*m); }, c.miembro);
            };
            for (const Cambiada& k : cambiadas) recordar(size_t(k.enBase), t.columnas[k.col]);
            if (haySellos)
                for (size_t i = 0; i < t.columnas.size(); ++i)
                    if (t.columnas[i].esSello) recordar(i, t.columnas[i]);
        } else {
            recordarCargada(o, t);
        }
        yaNoAbierta(t.nombre, clave, lugar);
    }
    return ok;
}

template <class C>
bool ClaseDatos::igualAlCargado(const C& o, const marco::Col<C>& c, const marco::ValorCol& v)
{
    // as mismoValor(valorDe(o, c), v), without a copy of the value
    return std::visit([&](auto m) {
        using T = std::decay_t<decltype(o.*m)>;
        const T& mio = o.*m;
        if constexpr (std::is_same_v<T, QString>)
            if (c.cortar && c.tam > 0 && mio.size() > c.tam) return marco::mismoValor(valorDe(o, c), v);
        const T* w = std::get_if<T>(&v);
        if (!w) return false;
        if constexpr (std::is_same_v<T, QDateTime>) return w->date() == mio.date() && w->time() == mio.time();
        else return *w == mio;
    }, c.miembro);
}

template <class C>
bool ClaseDatos::mismoTextoLeido(const C& o, const marco::Col<C>& c, const bd::Valor& v, const marco::ValorCol& antes)
{
    // as leido's value compared by mismoValor and igualAlCargado, without that value made
    const auto* m = std::get_if<QString C::*>(&c.miembro);
    if (!m || c.recortar || v.esNulo()) return false;
    const QString ahora = v.texto();
    if (const QString* w = std::get_if<QString>(&antes); w && *w == ahora) return true;
    const QString& mio = o.**m;
    return !(c.cortar && c.tam > 0 && mio.size() > c.tam) && mio == ahora;
}

template <class C>
bool ClaseDatos::borrar(C& o, const marco::Tabla<C>& t)
{
    if (!fallidas_.empty() && lecturaFallidaDicha(t.nombre)) return false;
    if (t.hechos.textoDelete.isEmpty()) t.hechos.textoDelete = "DELETE FROM " + t.nombre + " WHERE " + t.clave + " = ?";
    const bool ok = borrarPorClave(t.hechos.textoDelete, t.nombre, t.clave, o.*(t.miembroClave));
    if (ok) yaNoAbierta(t.nombre, o.*(t.miembroClave));
    return ok;
}

template <class C>
marco::ValorCol ClaseDatos::valorDe(const C& o, const marco::Col<C>& c)
{
    // as written: a cut column holds its first characters
    return std::visit([&](auto m) {
        using T = std::decay_t<decltype(o.*m)>;
        if constexpr (std::is_same_v<T, QString>) {
            const QString& v = o.*m;
            if (c.cortar && c.tam > 0 && v.size() > c.tam) return marco::ValorCol(bd::primeros(QString(v).remove(QChar(0)), c.tam));
        }
        return marco::ValorCol(o.*m);
    }, c.miembro);
}

template <class C>
marco::ValorCol ClaseDatos::leido(const marco::Col<C>& c, bd::Valor v)
{
    if (c.siNulo && v.esNulo()) return *c.siNulo;
    return std::visit([&](auto m) -> marco::ValorCol {
        using T = std::decay_t<decltype(std::declval<C&>().*m)>;
        return leidoComo<C, T>(c, std::move(v));
    }, c.miembro);
}

template <class C, class T>
T ClaseDatos::leidoComo(const marco::Col<C>& c, bd::Valor v)
{
    if (c.siNulo && v.esNulo())
        if (const T* w = std::get_if<T>(&*c.siNulo)) return *w;
    if constexpr (std::is_same_v<T, QString>) return c.recortar ? std::move(v).texto().trimmed() : std::move(v).texto();
    else if constexpr (std::is_same_v<T, int>) return v.entero();
    else if constexpr (std::is_same_v<T, qint64>) return v.largo();
    else if constexpr (std::is_same_v<T, bool>) return v.esNulo() ? c.nuloVerdadero : v.booleano();
    else if constexpr (std::is_same_v<T, double>) return v.doble();
    else if constexpr (std::is_same_v<T, Moneda>) return v.moneda();
    else return v.fechaHora();
}

template <class C>
void ClaseDatos::cargar(C& o, const marco::Tabla<C>& t, const bd::Recordset& rs)
{
    // the object's last table and result shape first, without a call: a window loads one
    // table again and again (the list of names kept shared, so its address is not taken again)
    const QStringList& campos = rs.campos();
    if (ixTabla_ != &t || ixCampos_.constData() != campos.constData() || ixCampos_.size() != campos.size()) {
        ixIndices_ = marco::indicesDe(&t, rs, [&](std::vector<int>& v) {
            v.push_back(rs.indiceCampo(t.clave));
            for (const auto& c : t.columnas) v.push_back(rs.indiceCampo(c.columna));
        });
        ixTabla_ = &t;
        ixCampos_ = campos;
    }
    const std::vector<int>& ix = ixIndices_;
    // the row remembered for the next save takes each value as it is loaded; one remembered
    // through another declaration is merged with it afterwards
    marco::FilaCargada* f = nullptr;
    if (t.miembroClave) {
        qint64 k;
        if (!rs.numeroEn(ix[0], k)) k = rs.campo(ix[0]).entero();
        f = filaParaRecordar(t, o.*(t.miembroClave) = int(k), true);
    }
    size_t i = 0;
    for (const auto& c : t.columnas) {
        auto uno = [&](auto m) {
            using T = std::decay_t<decltype(o.*m)>;
            const int j = ix[++i];
            // a text or a whole number as it stands goes into the member without a Valor
            bool hecho = false;
            if constexpr (std::is_same_v<T, QString>) {
                hecho = !c.recortar && rs.textoEn(j, o.*m);
            } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, qint64>) {
                qint64 n;
                if ((hecho = rs.numeroEn(j, n))) o.*m = T(n);
            }
            if (!hecho) o.*m = leidoComo<C, T>(c, rs.campo(j));
            if (f) recordarValor(f->valores[i - 1], o, c, o.*m);
        };
        // texts and whole numbers, most columns, called in place rather than through the
        // variant's table of calls
        if (auto* m = std::get_if<QString C::*>(&c.miembro)) uno(*m);
        else if (auto* n = std::get_if<int C::*>(&c.miembro)) uno(*n);
        else std::visit(uno, c.miembro);
    }
    if (t.miembroClave && !f) recordarCargada(o, t, true);
}

template <class C>
void ClaseDatos::recordarCargada(const C& o, const marco::Tabla<C>& t, bool leida)
{
    if (!t.miembroClave) return;
    const qint64 clave = o.*(t.miembroClave);
    if (marco::FilaCargada* f = filaParaRecordar(t, clave, leida)) {
        for (size_t i = 0; i < t.columnas.size(); ++i) {
            const auto& c = t.columnas[i];
            std::visit([&](auto m) { recordarValor(f->valores[i], o, c, o.*m); }, c.miembro);
        }
        return;
    }
    // a save through a declaration of fewer columns: the others stay as loaded
    marco::FilaCargada& f = *cargadaDe(t.nombre, clave);
    for (size_t i = 0; i < t.columnas.size(); ++i) {
        const int j = f.indice(t.columnas[i].columna);
        if (j < 0) {
            f.columnas << t.columnas[i].columna;
            f.valores.push_back(valorDe(o, t.columnas[i]));
        } else {
            f.valores[size_t(j)] = valorDe(o, t.columnas[i]);
        }
    }
}

template <class C>
marco::FilaCargada* ClaseDatos::filaParaRecordar(const marco::Tabla<C>& t, qint64 clave, bool leida)
{
    const QStringList& nombres = t.nombresColumnas();
    marco::FilaCargada* f;
    if (const int i = lugarDe(t.nombre, clave); i >= 0) {
        usada(i, leida);
        f = &recordadas_[size_t(i)].fila;
        if (leida) f->leida = true;
        if (f->columnas.constData() != nombres.constData() && !f->columnas.isEmpty()) return nullptr;
    } else {
        f = &nuevaCargada(t.nombre, clave, leida, false);
    }
    f->columnas = nombres;
    f->valores.resize(t.columnas.size());
    return f;
}

template <class C, class T>
void ClaseDatos::recordarValor(marco::ValorCol& puesto, const C& o, const marco::Col<C>& c, const T& v)
{
    if constexpr (std::is_same_v<T, QString>)
        if (c.cortar && c.tam > 0 && v.size() > c.tam) {
            puesto = valorDe(o, c);
            return;
        }
    if (T* p = std::get_if<T>(&puesto)) *p = v;
    else puesto = v;
}

template <class C>
bd::RS ClaseDatos::obtener(C& o, const marco::Tabla<C>& t, const QString& condicion, const QString& orden)
{
    qint64 clave = 0;
    if (t.miembroClave && marco::condicionDeClave(condicion, t.clave, &clave)) return obtenerPorClave(o, t, clave, orden);
    bd::RS rs = consultaONada(textoSelect(t.nombre, condicion, orden));
    if (rs && rs->RecordCount() == 1) cargar(o, t, *rs);
    if (!rs || !fallidas_.empty()) lecturaTerminada(t.nombre, rs != nullptr);
    return rs;
}

template <class C>
bd::RS ClaseDatos::obtenerPorClave(C& o, const marco::Tabla<C>& t, qint64 clave, const QString& orden)
{
    if (t.hechos.textoPorClave.isEmpty()) t.hechos.textoPorClave = "SELECT * FROM " + t.nombre + " WHERE " + t.clave + " = ?";
    const QString sql = orden.isEmpty() || orden.trimmed().isEmpty() ? t.hechos.textoPorClave : t.hechos.textoPorClave + " ORDER BY " + orden;
    bd::RS rs = consultaONada(sql, parametroClave(t.clave, clave), &leidaPorClave_, claveUnica(t));
    if (rs && rs->RecordCount() == 1) cargar(o, t, *rs);
    if (!rs || !fallidas_.empty()) lecturaTerminada(t.nombre, rs != nullptr);
    return rs;
}

template <class C>
bool ClaseDatos::claveUnica(const marco::Tabla<C>& t)
{
    const void* de[3] = {&t, t.nombre.constData(), t.clave.constData()};
    const quint64 esquema = bd::Conexion::esquemaVisto();
    if (esquema != unicaEsquema_ || !std::equal(std::begin(de), std::end(de), std::begin(unicaDe_))) {
        claveUnica_ = cn_->claveUnica(t.nombre, t.clave);
        std::copy(std::begin(de), std::end(de), std::begin(unicaDe_));
        unicaEsquema_ = esquema;
    }
    return claveUnica_;
}
