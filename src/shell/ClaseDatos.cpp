#include "shell/ClaseDatos.h"
#include "shell/RespuestaPerdida.h"
#include "platform/db/pool.h"
#include "platform/db/versionesquema.h"
#include "platform/db/vida.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/formulario.h"
#include "shell/Todo.h"
#include "shell/cQueryReg.h"
#include "shell/globales.h"
#include <QCoreApplication>
#include <QEvent>
#include <QRegularExpression>
#include <QThread>
#include <cstring>
#include <optional>

namespace {

// Two remembered rows' tables are one: the same text, as a declaration keeps it, told without
// a call; otherwise compared as the database compares names.
bool mismaTabla(const QString& a, const QString& b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a.compare(b, Qt::CaseInsensitive) == 0;
}

// Times the database's absence was told on this thread (faltasDeLaBase).
thread_local int faltas = 0;

// What was told in the user's current action. One action (a button, a key, a window's
// opening) meets the same failure in several objects, reads and checks, and in the turns of the
// event loop it gives inside (a box's own loop, a long fill's yields): it is told once. The
// user's next press of a key or a mouse button, outside the boxes the program shows, starts
// another action.
QString& dicho()
{
    static QString d;
    return d;
}

class NuevaAccion : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::TouchBegin:
            if (o->isWidgetType() && ui::DialogosEnCurso() == 0) dicho().clear();
            break;
        default: break;
        }
        return false;
    }
};

bool enElHiloDeLaVentana()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Boxes kept while a transaction of this thread was open or a turn another workstation may
// wait for was held, in their order.
struct Aplazada {
    QString texto;
    int estilo;
    QString titulo;
};
thread_local std::vector<Aplazada> aplazadas;

void decirAplazadas()
{
    while (!aplazadas.empty() && !bd::retieneAOtrosPuestos()) {
        const Aplazada a = aplazadas.front();
        aplazadas.erase(aplazadas.begin());
        ui::MsgBox(a.texto, a.estilo, a.titulo);
    }
}

void decirUnaVez(const QString& motivo, const QString& texto, int estilo)
{
    ++faltas;
    // the user interface's thread only: another one has no user's actions
    if (!enElHiloDeLaVentana()) {
        marco::decir(texto, estilo);
        return;
    }
    static const bool vigilando = [app = QCoreApplication::instance()] {
        app->installEventFilter(new NuevaAccion(app));
        return true;
    }();
    (void)vigilando;
    if (!dicho().isEmpty() && motivo == dicho()) return;
    dicho() = motivo;
    marco::decir(texto, estilo);
}

// The server's words for a box, after its sentence: the lines that quote the statement
// (PostgreSQL's "LINE 1: ..." and its caret, "QUERY:", "STATEMENT:") and empty "()" left out.
QString detalleDelServidor(const QString& descripcion)
{
    QStringList lineas;
    for (const QString& l : descripcion.split(u'\n')) {
        QString t = l.trimmed();
        if (t.endsWith(QLatin1String("()"))) t = t.chopped(2).trimmed();
        if (t.isEmpty() || t.count(u'^') == t.size()) continue;
        static const QRegularExpression sentencia(QStringLiteral("^(LINE \\d+:|QUERY:|STATEMENT:)"));
        if (sentencia.match(t).hasMatch()) continue;
        lineas << t;
    }
    return lineas.join(u'\n');
}

void avisarFalta()
{
    static const bool puesto = [] {
        bd::alFaltarLaBase([](const bd::ErrorBD& e) {
            decirUnaVez(e.descripcion, "No se pudo leer la base de datos: " + e.descripcion, ui::vbCritical);
        });
        return true;
    }();
    (void)puesto;
}

} // namespace

ClaseDatos::ClaseDatos(bool nube) : nube_(nube)
{
    avisarFalta();
    // the workstation's shared connection; a transaction of the object's own takes one from the
    // pool while it lasts
    propia_ = bd::pool::deLaEstacion(nube ? CadenaConexionNube : CadenaConexion);
    cn_ = propia_.get();
    // the database is there: its next absence is news
    if (cn_->abierta() && enElHiloDeLaVentana()) dicho().clear();
    if (!cn_->abierta())
        decirUnaVez(cn_->error().descripcion,
                    QString::number(cn_->error().numero) + (nube ? "  " : "    ") + cn_->error().descripcion, ui::vbOKOnly);
}

std::unique_ptr<bd::Conexion> marco::abrirConReintento(const QString& cadena, const Reintento& r)
{
    constexpr int intentos = 5;
    for (int intento = 1;; ++intento) {
        std::unique_ptr<bd::Conexion> c = bd::pool::tomar(cadena);
        if (c->abierta()) return c;
        if (intento == intentos) {
            if (c->error().numero != bd::ERR_CONEXION)
                ui::MsgBox(QString::number(c->error().numero) + "    " + c->error().descripcion);
            return c;
        }
        if (intento == 1) {
            // their results do not matter to the open
            CrearDSN(r.dsn, r.servidor, r.dsn);
            cQueryReg reg;
            reg.SetReg("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\MSSQLServer\\Client\\ConnectTo", r.servidor,
                       "DBMSSOCN," + r.servidor + r.puertoAlias, cQueryReg::HKEY_LOCAL_MACHINE, cQueryReg::REG_SZ, true);
        }
        bd::pool::devolver(std::move(c));
        for (int i = 0; i < 4; ++i) ui::DoEvents();
    }
}

ConexionPropia::~ConexionPropia()
{
    if (cnPropia_) bd::pool::devolver(std::move(cnPropia_));
}

ClaseDatos::ClaseDatos(bd::Conexion& prestada) : cn_(&prestada) { avisarFalta(); }

ClaseDatos::~ClaseDatos()
{
    if (propia_) bd::pool::devolver(std::move(propia_));
}

namespace {

QString cuantos(qint64 n, const marco::Uso& u) { return QString::number(n) + " " + (n == 1 ? u.singular : u.plural); }

// "No se puede borrar el Vendedor 'X': lo usan 12 clientes y 3 comprobantes."
QString textoEnUso(const marco::Usos& u, const QString& nombre, const QStringList& partes, bool variosUsan)
{
    const QString quien = u.nombre;
    const QString pronombre = quien.startsWith("la ", Qt::CaseInsensitive) ? "la" : "lo";
    QString lista = partes.last();
    if (partes.size() > 1) lista = QStringList(partes.mid(0, partes.size() - 1)).join(", ") + " y " + lista;
    return "No se puede borrar " + quien + " '" + nombre + "': " + pronombre + (variosUsan ? " usan " : " usa ") + lista + ".";
}

thread_local int negativas = 0;

} // namespace

int marco::negativasMostradas() { return negativas; }
int marco::faltasDeLaBase() { return faltas; }

namespace {
// Writes that failed, told in one box by decirFallaDeEscritura (on this thread).
thread_local int fallasDichas = 0;
} // namespace

marco::YaDicho::YaDicho() : negadas_(negativas), faltas_(faltas), fallas_(fallasDichas) {}

bool marco::YaDicho::operator()() const
{
    return negativas != negadas_ || faltas != faltas_ || fallasDichas != fallas_;
}

void marco::decir(const QString& texto, int estilo, const QString& titulo)
{
    static const bool puesto = [] {
        bd::alQuedarSinTransaccion([] {
            if (!aplazadas.empty()) decirAplazadas();
        });
        return true;
    }();
    (void)puesto;
    if (bd::retieneAOtrosPuestos()) {
        aplazadas.push_back({texto, estilo, titulo});
        return;
    }
    decirAplazadas();
    ui::MsgBox(texto, estilo, titulo);
}

void marco::decirNegativa(const QString& texto)
{
    marco::decir(texto, ui::vbExclamation);
    ++negativas;
}

namespace {
// A commit or a write whose answer was lost, which nobody could ask about: never told as not
// written, and with what to check when the commit said it.
QString textoSinSaber(const bd::Conexion& c)
{
    const QString verificar = c.queVerificar().isEmpty() ? QStringLiteral("verifíquelo") : "verifique " + c.queVerificar();
    return "Se perdió la conexión con la base de datos al grabar y no se pudo saber si quedó grabado: " + verificar
        + " antes de grabar otra vez.";
}
} // namespace

void marco::decirFaltaDeLaBase(const bd::Conexion& c, const QString& siNoSeSabe)
{
    const bd::ErrorBD& e = c.error();
    const bool sinSaber = c.sinSaberSiSeGrabo();
    decirUnaVez(e.descripcion,
                (sinSaber ? textoSinSaber(c) : QString("No se pudo llegar a la base de datos: no se grabó nada.")) + "\n"
                    + (sinSaber && !siNoSeSabe.isEmpty() ? siNoSeSabe + "\n" : QString()) + detalleDelServidor(e.descripcion),
                ui::vbCritical);
}

bool marco::esperaCortaAOtroPuesto(bd::Conexion& c)
{
    if (c.motor() != bd::Motor::PostgreSQL) return true;
    return c.ejecutar("SET LOCAL lock_timeout = '" + QString::number(bd::esperaOtroPuesto()) + "ms'");
}

void marco::decirFallaDeEscritura(const bd::Conexion& c, const QString& queNo, const QString& siNoSeSabe)
{
    const bd::ErrorBD& e = c.error();
    const QString detalle = detalleDelServidor(e.descripcion);
    if (c.faltoLaBase()) {
        decirFaltaDeLaBase(c, siNoSeSabe);
        return;
    }
    ++fallasDichas;
    // not a fault of this save: said in words, without a server's detail, and its "nothing
    // stored" once
    if (e.numero == bd::ERR_BASE_MAS_NUEVA) {
        marco::decir(queNo + "\n" + bd::textoBaseMasNueva(), ui::vbExclamation);
        return;
    }
    // the database's words for it ("database is locked") tell the user nothing more
    if (c.ultimaEsperoAOtroPuesto()) {
        marco::decir(queNo + "\n" + textoOtroPuestoGraba, ui::vbExclamation);
        return;
    }
    marco::decir(queNo + (detalle.isEmpty() ? QString() : "\n" + QString::number(e.numero) + " " + detalle), ui::vbExclamation);
}

namespace {
thread_local int yaNoExisten = 0;
} // namespace

int marco::filasQueYaNoExisten() { return yaNoExisten; }

void marco::decirQueOtroLaCambio() { decirNegativa(textoCambiadaPorOtro); }

void marco::decirQueYaNoExisteAlAbrir()
{
    ++yaNoExisten;
    decirNegativa("El registro ya no existe: otro puesto lo borró.");
}

void marco::decirQueYaNoExiste(bool borrando)
{
    ++yaNoExisten;
    decirNegativa(borrando ? "El registro que quería borrar ya no existe: otro puesto lo borró antes."
                           : "El registro que modificaba ya no existe: otro puesto lo borró. No se grabó el cambio.");
}

bool ClaseDatos::escribirUnaFila(const QString& sql, const QList<bd::Parametro>& params, const std::function<void()>& fallo,
                                 bool* ninguna, const std::function<bd::SiSeGrabo()>* escrita)
{
    int filas = 0;
    *ninguna = false;
    auto correr = [&] { return conexion().ejecutar(sql, params, &filas); };
    bool porChequeo = false;
    if (!(escrita ? escribirSuelta(std::cref(correr), *escrita, &porChequeo) : correr())) {
        fallo();
        return false;
    }
    // the check found the row holding what was written
    if (porChequeo) return true;
    *ninguna = filas == 0;
    return !*ninguna;
}

bool ClaseDatos::escribirSuelta(const std::function<bool()>& escribir, const std::function<bd::SiSeGrabo()>& escrita,
                                bool* porChequeo)
{
    if (porChequeo) *porChequeo = false;
    if (escribir()) return true;
    bd::Conexion& c = conexion();
    if (c.enTransaccion() || !escrita) return false;
    // a session the server ended while the workstation sat idle ran nothing: once more on a new one
    if (c.sesionTerminadaAntes() && escribir()) return true;
    // stored as it ran, its answer lost: asked by what it wrote
    if (!c.sinSaberSiSeGrabo() || !c.seGraboLaEscritura(escrita())) return false;
    if (porChequeo) *porChequeo = true;
    return true;
}

void ClaseDatos::decirSiOtroPuestoGraba(const QString& queNo)
{
    if (bd::correraDeNuevo(*cn_)) return;
    // the delete's own statement or transaction: whether it was stored is known only here; a
    // caller's transaction tells it after its end
    if ((cn_->faltoLaBase() || cn_->sinSaberSiSeGrabo()) && !cn_->enTransaccion()) {
        marco::decirFaltaDeLaBase(*cn_);
        return;
    }
    if (cn_->ultimaEsperoAOtroPuesto() || cn_->error().numero == bd::ERR_BASE_MAS_NUEVA) marco::decirFallaDeEscritura(*cn_, queNo);
}

bool ClaseDatos::borrarPorClave(const QString& sql, const QString& tabla, const QString& clave, qint64 valor)
{
    bool ninguna = false;
    // made only when the answer is lost
    auto chequeo = [&] { return marco::sinFilas(tabla, clave, valor); };
    const std::function<bd::SiSeGrabo()> escrita(std::cref(chequeo));
    const bool ok = escribirUnaFila(sql, {bd::pEntero(clave, valor)}, [this] { decirSiOtroPuestoGraba("No se borró nada."); },
                                    &ninguna, &escrita);
    if (ninguna) marco::decirQueYaNoExiste(true);
    return ok;
}

bool ClaseDatos::borrarSinUsos(const QString& tabla, const QString& clave, qint64 valor, const marco::Usos& u, QString* enUso)
{
    if (enUso) enUso->clear();
    bd::Conexion& c = conexion();
    QString negativa;
    bool ok;
    if (c.enTransaccion()) {
        // inside the caller's transaction, which the caller runs again when the server cancels it
        ok = borrarSinUsosEn(tabla, clave, valor, u, &negativa);
    } else {
        ok = bd::conReintento(c, [&] {
            if (!c.iniciarTransaccion()) return false;
            if (borrarSinUsosEn(tabla, clave, valor, u, &negativa))
                return c.confirmar([&] { return marco::sinFilas(tabla, clave, valor); });
            c.deshacer();
            return false;
        });
    }
    // told once the delete's own transaction has ended, so no box holds the row
    if (!ok && negativa.isEmpty() && !enUso) decirSiOtroPuestoGraba("No se borró nada.");
    if (!ok && !negativa.isEmpty()) {
        if (enUso) {
            *enUso = negativa;
        } else {
            marco::decir(negativa, ui::vbExclamation);
            ++negativas;
        }
    }
    return ok;
}

bool ClaseDatos::borrarSinUsosEn(const QString& tabla, const QString& clave, qint64 valor, const marco::Usos& u, QString* enUso)
{
    bd::Conexion& c = conexion();
    const bool pg = c.motor() == bd::Motor::PostgreSQL;
    if (!marco::esperaCortaAOtroPuesto(c)) return false;
    const QList<bd::Parametro> pClave{bd::pEntero(clave, valor)};
    const QString codigo = u.colCodigo ? QString(u.colCodigo) : clave;
    // PostgreSQL locks, in the order every writer of the users' tables follows:
    //  1. the row, for update: a second delete or a change of its code waits, a save naming it
    //     (which takes it for key share before it writes) waits and then finds it gone, and a
    //     save under way is waited for here and then counted;
    //  2. then the tables of the users not guarded by the row (Uso::guardadaPorLaFila), in share
    //     mode and in the list's order: until this transaction ends they take no new or changed
    //     row, and a writer already under way is waited for. A writer of those tables takes
    //     neither this row after writing one of them nor two of them against the list's order,
    //     so no wait closes a circle; the server's cancellation is run again all the same.
    // SQLite's transaction already holds the database's only write lock.
    bd::RS fila = c.consultar("SELECT " + QString(u.colNombre) + ", " + codigo + " FROM " + tabla + " WHERE " + clave + " = ?"
                                  + (pg ? " FOR UPDATE" : ""),
                              pClave);
    if (!fila) return false;
    if (fila->RecordCount() == 0) {
        // deleted by another workstation meanwhile: told as a refusal, not as done
        const QString quien = u.nombre;
        const bool ella = quien.startsWith("la ", Qt::CaseInsensitive);
        *enUso = quien.left(1).toUpper() + quien.mid(1) + " ya no existe: otro puesto " + (ella ? "la" : "lo") + " borró antes.";
        return false;
    }
    if (!fila->campo(1).esNulo()) {
        const QString nombre = fila->campo(0).texto().trimmed();
        const qint64 cod = fila->campo(1).largo();
        QStringList tablas;
        for (const marco::Uso& uso : u.usos)
            if (!tablas.contains(uso.tabla)) tablas << uso.tabla;
        if (pg) {
            for (const QString& t : tablas) {
                const bool guardada = std::all_of(u.usos.begin(), u.usos.end(), [&](const marco::Uso& uso) {
                    return t != uso.tabla || uso.guardadaPorLaFila;
                });
                if (!guardada && !c.ejecutar("LOCK TABLE " + t + " IN SHARE MODE")) return false;
            }
        }
        QStringList partes;
        bool variosUsan = false;
        for (const QString& t : tablas) {
            QStringList condicion;
            QList<bd::Parametro> ps;
            const marco::Uso* primero = nullptr;
            for (const marco::Uso& uso : u.usos) {
                if (t != uso.tabla) continue;
                if (!primero) primero = &uso;
                condicion << QString(uso.columna) + " = ?";
                ps << bd::pEntero(uso.columna, cod + uso.suma);
            }
            bool ok = false;
            const qint64 n = c.valor("SELECT count(*) FROM " + t + " WHERE " + condicion.join(" OR "), ps, &ok).toLongLong();
            if (!ok) return false;
            if (n > 0) {
                partes << cuantos(n, *primero);
                variosUsan = variosUsan || n > 1 || partes.size() > 1;
            }
        }
        if (!partes.isEmpty()) {
            *enUso = textoEnUso(u, nombre, partes, variosUsan);
            return false;
        }
    }
    if (!c.ejecutar("DELETE FROM " + tabla + " WHERE " + clave + " = ?", pClave)) return false;
    // the code is remembered with the name the users knew it by, so that a save still holding
    // it is refused in their terms
    if (fila->RecordCount() > 0 && !fila->campo(1).esNulo()) {
        const QList<bd::Parametro> baja{bd::pTexto("Baja_Tabla", 0, tabla), bd::pEntero("Baja_Codigo", fila->campo(1).largo())};
        if (!c.ejecutar("INSERT INTO Bajas (Baja_Tabla, Baja_Codigo, Baja_Nombre) VALUES (?, ?, ?) "
                        "ON CONFLICT (Baja_Tabla, Baja_Codigo) DO UPDATE SET Baja_Nombre = excluded.Baja_Nombre",
                        baja + QList<bd::Parametro>{bd::pTexto("Baja_Nombre", 0, fila->campo(0).texto().trimmed())}))
            return false;
    }
    return true;
}

QString marco::porQueFallo(const bd::Conexion& c, int veces)
{
    const bd::ErrorBD& e = c.error();
    QString porque;
    if (c.sinSaberSiSeGrabo())
        porque = textoSinSaber(c);
    else if (c.faltoLaBase() || e.numero == bd::ERR_CONEXION)
        porque = "No se pudo llegar a la base de datos.";
    else if (c.ultimaFueCancelada())
        porque = veces > 1 ? QString("La base de datos lo canceló %1 veces por un cruce con lo que grababa otro puesto; vuelva a intentarlo.")
                                 .arg(veces)
                           : QString("La base de datos lo canceló por un cruce con lo que grababa otro puesto; vuelva a intentarlo.");
    else if (c.ultimaEsperoAOtroPuesto())
        return textoOtroPuestoGraba;
    else if (e.numero == bd::ERR_BASE_MAS_NUEVA)
        return bd::textoBaseMasNueva();
    else
        porque = "La base de datos no lo permitió.";
    if (!e.descripcion.trimmed().isEmpty()) porque += "\nDetalle: " + e.descripcion.trimmed();
    return porque;
}

bd::RS marco::filaReferida(bd::Conexion& c, const QString& tabla, const QString& clave, qint64 codigo)
{
    // the delete locks the row for update before it counts the users, so it waits for this
    // transaction and then counts the row saved here
    const bool pg = c.motor() == bd::Motor::PostgreSQL;
    return c.consultar("SELECT 1 FROM " + tabla + " WHERE " + clave + " = ?" + (pg ? " FOR KEY SHARE" : ""),
                       {bd::pEntero(clave, codigo)});
}

bool marco::referidasExisten(bd::Conexion& c, const std::vector<Referencia>& refs, const QList<bd::Parametro>& valores,
                              QString* mensaje)
{
    for (const Referencia& r : refs) {
        const auto p = std::find_if(valores.begin(), valores.end(), [&](const bd::Parametro& v) {
            return v.nombre.compare(QLatin1String(r.columna), Qt::CaseInsensitive) == 0;
        });
        if (p == valores.end() || p->valor.isNull()) continue;
        const qint64 codigo = p->valor.toLongLong();
        auto falla = [&] {
            if (mensaje)
                *mensaje = QString("No se pudo verificar %1 %2: %3 %4")
                               .arg(QString(r.nombre).toLower()).arg(codigo).arg(c.error().numero).arg(c.error().descripcion);
            return false;
        };
        bd::RS rs = filaReferida(c, r.tabla, r.clave, codigo);
        if (!rs) return falla();
        if (rs->RecordCount() > 0 || codigo == 0) continue;
        const QString remedio = r.remedio ? QString(r.remedio)
                                          : QString("elija %1 y vuelva a grabar").arg(QString(r.nombre).startsWith("La ") ? "otra" : "otro");
        // a code that never had a row (imported data) is stored as before, unless the reference
        // demands its row; one whose row was deleted is not
        rs = c.consultar("SELECT Baja_Nombre FROM Bajas WHERE Baja_Tabla = ? AND Baja_Codigo = ?",
                         {bd::pTexto("Baja_Tabla", 0, r.tabla), bd::pEntero("Baja_Codigo", codigo)});
        if (!rs) return falla();
        if (rs->RecordCount() > 0) {
            if (mensaje) {
                // named as the user chose it; the code only for a row deleted without its name
                const QString nombre = rs->campo(0).texto().trimmed();
                *mensaje = QString("%1 %2 ya no existe: %3.")
                               .arg(r.nombre, nombre.isEmpty() ? QString::number(codigo) : "'" + nombre + "'", remedio);
            }
            return false;
        }
        if (r.exigida) {
            if (mensaje) *mensaje = QString("%1 %2 no existe: %3.").arg(r.nombre).arg(codigo).arg(remedio);
            return false;
        }
    }
    return true;
}

bool ClaseDatos::escribirReferidas(const std::vector<marco::Referencia>& refs, const QList<bd::Parametro>& valores,
                                   const std::function<bool()>& escribir, const std::function<void()>& fallo,
                                   const std::function<bd::SiSeGrabo()>& escrita)
{
    bd::Conexion& c = conexion();
    // inside the caller's transaction when it has one, which the caller runs again when the
    // server cancels it; a transaction of its own runs again here (its boxes wait for the last run)
    const bool propia = !c.enTransaccion();
    if (!propia) return escribirReferidasUnaVez(false, refs, valores, escribir, fallo, {});
    auto unaVez = [&] { return escribirReferidasUnaVez(true, refs, valores, escribir, fallo, escrita); };
    return bd::conReintento(c, std::cref(unaVez));   // referred to, not copied to the heap
}

bool ClaseDatos::escribirReferidasUnaVez(bool propia, const std::vector<marco::Referencia>& refs,
                                         const QList<bd::Parametro>& valores, const std::function<bool()>& escribir,
                                         const std::function<void()>& fallo, const std::function<bd::SiSeGrabo()>& escrita)
{
    bd::Conexion& c = conexion();
    if (propia && !c.iniciarTransaccion()) {
        fallo();
        return false;
    }
    QString borrada;
    if (!marco::referidasExisten(c, refs, valores, &borrada)) {
        const bool error = c.error().hay();
        if (error) fallo();
        if (propia) c.deshacer();
        if (!error) {
            marco::decir(borrada, ui::vbExclamation);
            ++negativas;
        }
        return false;
    }
    if (!escribir()) {
        if (propia) c.deshacer();
        return false;
    }
    // the check is made only if the commit's answer is lost: never while it arrives, never on SQLite
    if (propia && !c.confirmar([&] { return escrita ? escrita() : bd::SiSeGrabo(); })) {
        fallo();
        return false;
    }
    return true;
}

void ClaseDatos::anotarAltaDudosa(const QString& tabla, qint64 clave, std::vector<marco::ValorCol> valores)
{
    altaDudosa_ = std::make_unique<AltaDudosa>(AltaDudosa{tabla, std::move(valores), conexion().duda()});
    altaDudosa_->duda.clave = clave;
}

std::optional<qint64> ClaseDatos::altaAnterior(const QString& tabla, const std::vector<marco::ValorCol>& valores)
{
    if (!altaDudosa_ || altaDudosa_->tabla != tabla) return 0;
    const std::optional<bool> grabada = altaDudosa_->duda.preguntar();
    if (!grabada) {
        // a database out of reach already said in this action (a read before the save) is said once
        if (enElHiloDeLaVentana() && !dicho().isEmpty()) ++negativas;
        else
            marco::decirNegativa("Todavía no se puede saber si quedó grabado el registro que se agregaba cuando se perdió la "
                                 "conexión con la base de datos: no se grabó nada más. Intente otra vez en unos momentos.");
        return std::nullopt;
    }
    const std::unique_ptr<AltaDudosa> antes = std::move(altaDudosa_);
    if (!*grabada) return 0;
    bool mismos = antes->valores.size() == valores.size();
    for (size_t i = 0; mismos && i < valores.size(); ++i) mismos = marco::mismoValor(antes->valores[i], valores[i]);
    if (mismos) return antes->duda.clave;
    // something typed since (a correction, another row): the stored one is told before this is
    // stored beside it unseen; the next add goes on
    marco::decirNegativa(QString("El registro que se agregaba cuando se perdió la conexión con la base de datos quedó grabado "
                                 "(código %1) con los datos de entonces. No se grabó éste: revise aquel antes de volver a grabar.")
                             .arg(antes->duda.clave));
    return std::nullopt;
}

bd::SiSeGrabo marco::filaConClave(const QString& tabla, const QString& clave, qint64 valor)
{
    return bd::filaGrabada("SELECT COUNT(*) FROM " + tabla + " WHERE " + clave + " = ?", {bd::pEntero(clave, valor)});
}

bd::SiSeGrabo marco::sinFilas(const QString& tabla, const QString& columna, qint64 valor)
{
    const bd::SiSeGrabo hay = filaConClave(tabla, columna, valor);
    return [hay](bd::Conexion& c) -> std::optional<bool> {
        const std::optional<bool> r = hay(c);
        if (!r) return r;
        return !*r;
    };
}

bool marco::borrarFilas(bd::Conexion& c, const QString& tabla, const QString& columna, qint64 valor, int* filas)
{
    const QString sql = "DELETE FROM " + tabla + " WHERE " + columna + " = ?";
    const QList<bd::Parametro> ps{bd::pEntero(columna, valor)};
    *filas = 0;
    if (c.motor() != bd::Motor::PostgreSQL || c.enTransaccion()) return c.ejecutar(sql, ps, filas);
    bd::Transaccion t(c);
    // a row another workstation holds is waited for as a delete of the frame waits
    if (!t.ok() || !esperaCortaAOtroPuesto(c) || !c.ejecutar(sql, ps, filas)) return false;
    // nothing deleted: nothing to store, the transaction ends undone
    if (*filas == 0) return true;
    return t.confirmar([&] { return sinFilas(tabla, columna, valor); });
}

bd::SiSeGrabo marco::filaEscrita(const QString& update, const QList<bd::Parametro>& ps)
{
    // the frame's own text: "UPDATE t SET a = ?, b = ? WHERE k = ?", its key's value last; asked
    // only on PostgreSQL, where a commit's answer can be lost
    const qsizetype set = update.indexOf(" SET "), where = update.lastIndexOf(" WHERE ");
    const QString tabla = update.mid(7, set - 7);
    const QStringList columnas = update.mid(set + 5, where - set - 5).split(", ");
    QString sql = "SELECT COUNT(*) FROM " + tabla + " WHERE " + update.mid(where + 7);
    QList<bd::Parametro> valores{ps.last()};
    for (qsizetype i = 0; i < columnas.size() && i + 1 < ps.size(); ++i) {
        // a text column compares without case: as text, a change of case alone is told apart
        const QString columna = columnas[i].section(' ', 0, 0);
        sql += " AND " + (ps[i].tipo == bd::TipoParam::Texto ? "CAST(" + columna + " AS TEXT)" : columna)
            + " IS NOT DISTINCT FROM ?";
        valores << ps[i];
    }
    return bd::filaGrabada(sql, valores);
}

const std::vector<int>& marco::indicesDe(const void* tabla, const bd::Recordset& rs,
                                         const std::function<void(std::vector<int>&)>& armar)
{
    // per thread, the last few tables loaded: a result of the same statement on the same
    // connection shares its list of names, so the check is one comparison of addresses
    struct Entrada {
        const void* tabla = nullptr;
        QStringList campos;
        std::vector<int> indices;
    };
    constexpr size_t ENTRADAS = 16;
    thread_local std::vector<Entrada> cache;
    thread_local size_t siguiente = 0;
    const QStringList& campos = rs.campos();
    for (Entrada& e : cache) {
        if (e.tabla != tabla) continue;
        if (e.campos.constData() == campos.constData() && e.campos.size() == campos.size()) return e.indices;
        if (e.campos == campos) {
            e.campos = campos;   // share the new list, so the next check is by address
            return e.indices;
        }
        e.indices.clear();
        armar(e.indices);
        e.campos = campos;
        return e.indices;
    }
    Entrada* e;
    if (cache.size() < ENTRADAS) {
        e = &cache.emplace_back();
    } else {
        e = &cache[siguiente];
        siguiente = (siguiente + 1) % ENTRADAS;
    }
    e->tabla = tabla;
    e->campos = campos;
    e->indices.clear();
    armar(e->indices);
    return e->indices;
}

namespace {
// v without the blanks around it: ASCII ones by hand, any other through the library
QStringView sinBlancos(QStringView v)
{
    auto blanco = [](char16_t ch) { return ch == u' ' || (ch >= u'\t' && ch <= u'\r'); };
    while (!v.isEmpty() && blanco(v.front().unicode())) v = v.sliced(1);
    while (!v.isEmpty() && blanco(v.back().unicode())) v.chop(1);
    if (!v.isEmpty() && (v.front().unicode() >= 128 || v.back().unicode() >= 128)) return v.trimmed();
    return v;
}
} // namespace

bool marco::condicionDeClave(const QString& condicion, const QString& clave, qint64* valor)
{
    // the form a window writes, "Clave = 123" with the key's name as declared, read in one pass
    const qsizetype largo = clave.size(), total = condicion.size();
    if (total > largo + 3 && total <= largo + 3 + 18) {
        const char16_t* c = reinterpret_cast<const char16_t*>(condicion.constData());
        if (std::memcmp(c, clave.constData(), size_t(largo) * sizeof(char16_t)) == 0 && c[largo] == u' '
            && c[largo + 1] == u'=' && c[largo + 2] == u' ') {
            qint64 v = 0;
            qsizetype i = largo + 3;
            for (; i < total && c[i] >= u'0' && c[i] <= u'9'; ++i) v = v * 10 + (c[i] - u'0');
            if (i == total) {
                *valor = v;
                return true;
            }
        }
    }
    QStringView c = sinBlancos(condicion);
    if (c.size() <= clave.size()) return false;
    // the key's name, ASCII letters compared without case by hand (a window's get runs this
    // at every load)
    for (qsizetype i = 0; i < clave.size(); ++i) {
        char16_t a = c[i].unicode(), b = clave[i].unicode();
        if (a >= 128 || b >= 128) {
            if (!c.startsWith(clave, Qt::CaseInsensitive)) return false;
            break;
        }
        if (a >= u'A' && a <= u'Z') a = char16_t(a + 32);
        if (b >= u'A' && b <= u'Z') b = char16_t(b + 32);
        if (a != b) return false;
    }
    c = sinBlancos(c.sliced(clave.size()));
    if (!c.startsWith(u'=')) return false;
    c = sinBlancos(c.sliced(1));
    if (c.isEmpty() || c.size() > 18) return false;
    const bool negativo = c[0] == u'-';
    if (negativo && c.size() == 1) return false;
    qint64 n = 0;   // 18 digits fit
    for (qsizetype i = negativo ? 1 : 0; i < c.size(); ++i) {
        const char16_t d = c[i].unicode();
        if (d < u'0' || d > u'9') return false;
        n = n * 10 + (d - u'0');
    }
    *valor = negativo ? -n : n;
    return true;
}

QString ClaseDatos::textoSelect(const QString& tabla, const QString& condicion, const QString& orden)
{
    QString sql = condicion.trimmed().isEmpty() ? "SELECT * FROM " + tabla + " " : "SELECT * FROM " + tabla + " WHERE " + condicion;
    if (!orden.trimmed().isEmpty()) sql += " ORDER BY " + orden;
    return sql;
}

bool ClaseDatos::faltaLaBaseDicha()
{
    // instead of the driver's text and the statement
    if (!cn_->faltoLaBase()) return false;
    marco::decirFaltaDeLaBase(*cn_);
    return true;
}

void ClaseDatos::mostrarError(const QString& sql, marco::Cajas cajas)
{
    // a transaction the server cancelled runs again: only the last run's failure is told
    if (bd::correraDeNuevo(*cn_)) return;
    if (faltaLaBaseDicha()) return;
    // one box in words, never the statement: the save may be tried again as it stands (once
    // the other workstation ends; once this one runs the program's newer version)
    if (cn_->ultimaEsperoAOtroPuesto() || cn_->error().numero == bd::ERR_BASE_MAS_NUEVA) {
        marco::decirFallaDeEscritura(*cn_, "No se grabó nada.");
        return;
    }
    const bd::ErrorBD& e = cn_->error();
    if (cajas == marco::Cajas::DosBlancosSinSql || cajas == marco::Cajas::TresBlancosSinSql) {
        marco::decir(QString::number(e.numero) + (cajas == marco::Cajas::DosBlancosSinSql ? "  " : "   ") + e.descripcion);
        return;
    }
    marco::decir(QString::number(e.numero) + " " + e.descripcion);
    marco::decir(sql);
}

bool ClaseDatos::ejecutarEscritura(const QString& sql, const QList<bd::Parametro>& params, marco::Cajas cajas,
                                   const QString& colClave, qint64* clave, bool duplicadaEnSilencio,
                                   const std::function<bd::SiSeGrabo()>* escrita)
{
    auto correr = [&] { return colClave.isEmpty() ? cn_->ejecutar(sql, params) : cn_->insertar(sql, params, colClave, clave); };
    const bool ok = escrita ? escribirSuelta(std::cref(correr), *escrita) : correr();
    if (!ok && !(duplicadaEnSilencio && cn_->ultimoFueClaveDuplicada())) mostrarError(sql, cajas);
    return ok;
}

int ClaseDatos::lugarDe(const QString& tabla, qint64 clave) const
{
    for (auto [i, fin] = porClave_.equal_range(clave); i != fin; ++i) {
        const marco::FilaCargada& f = recordadas_[size_t(i->second)].fila;
        if (f.clave == clave && mismaTabla(f.tabla, tabla)) return i->second;
    }
    return -1;
}

std::unordered_multimap<qint64, int>::iterator ClaseDatos::entradaDe(int lugar)
{
    for (auto [k, fin] = porClave_.equal_range(recordadas_[size_t(lugar)].fila.clave); k != fin; ++k)
        if (k->second == lugar) return k;
    return porClave_.end();
}

marco::FilaCargada* ClaseDatos::cargadaDe(const QString& tabla, qint64 clave)
{
    const int i = lugarDe(tabla, clave);
    return i < 0 ? nullptr : &recordadas_[size_t(i)].fila;
}

void ClaseDatos::enlazar(int i)
{
    Recordada& r = recordadas_[size_t(i)];
    r.masNueva = -1;
    r.masVieja = reciente_;
    if (reciente_ >= 0) recordadas_[size_t(reciente_)].masNueva = i;
    reciente_ = i;
    if (vieja_ < 0) vieja_ = i;
    ++otras_;
}

void ClaseDatos::desenlazar(int i)
{
    Recordada& r = recordadas_[size_t(i)];
    if (r.masNueva >= 0) recordadas_[size_t(r.masNueva)].masVieja = r.masVieja;
    else reciente_ = r.masVieja;
    if (r.masVieja >= 0) recordadas_[size_t(r.masVieja)].masNueva = r.masNueva;
    else vieja_ = r.masNueva;
    r.masNueva = r.masVieja = -1;
    --otras_;
}

void ClaseDatos::usada(int i, bool leida)
{
    Recordada& r = recordadas_[size_t(i)];
    if (r.abierta) return;
    if (r.fija) {
        r.fija = false;
        fijas_.erase(std::find(fijas_.begin(), fijas_.end(), i));
    } else {
        desenlazar(i);
    }
    abrirOEnlazar(i, leida);
}

void ClaseDatos::abrirOEnlazar(int i, bool leida)
{
    Recordada& r = recordadas_[size_t(i)];
    // the same text as the open row's table is the usual case, told without a call
    bool otraAbierta = false;
    if (leida)
        for (const int a : abiertas_)
            if (mismaTabla(recordadas_[size_t(a)].fila.tabla, r.fila.tabla)) {
                otraAbierta = true;
                break;
            }
    if (leida && !otraAbierta) {
        r.abierta = true;
        abiertas_.push_back(i);
    } else {
        enlazar(i);
    }
}

void ClaseDatos::yaNoAbierta(const QString& tabla, qint64 clave, int lugar)
{
    const bool esa = lugar >= 0 && size_t(lugar) < recordadas_.size() && recordadas_[size_t(lugar)].fila.clave == clave
        && recordadas_[size_t(lugar)].fila.tabla.constData() == tabla.constData();
    const int i = esa ? lugar : lugarDe(tabla, clave);
    if (i < 0) return;
    Recordada& r = recordadas_[size_t(i)];
    if (!r.abierta) {
        usada(i, false);
        return;
    }
    r.abierta = false;
    abiertas_.erase(std::find(abiertas_.begin(), abiertas_.end(), i));
    enlazar(i);
}

bool ClaseDatos::debeQuedar(int i) const
{
    const Recordada& r = recordadas_[size_t(i)];
    if (r.transaccion == 0 || r.transaccion != transaccion_ || avisoDeshacer_.expired()) return false;
    // remembered before the transaction, or the row the window has open whenever it was loaded
    return r.vista != r.transaccion
        || std::find(guardadasAbiertas_.begin(), guardadasAbiertas_.end(), i) != guardadasAbiertas_.end();
}

void ClaseDatos::soltarFijas()
{
    for (int i : fijas_) {
        Recordada& r = recordadas_[size_t(i)];
        r.fija = false;
        // as the oldest: linked at the old end
        r.masNueva = vieja_;
        r.masVieja = -1;
        if (vieja_ >= 0) recordadas_[size_t(vieja_)].masVieja = i;
        vieja_ = i;
        if (reciente_ < 0) reciente_ = i;
        ++otras_;
    }
    fijas_.clear();
}

marco::FilaCargada& ClaseDatos::nuevaCargada(const QString& tabla, qint64 clave, bool leida, bool vacia)
{
    const bool pendiente = !avisoDeshacer_.expired();
    if (!fijas_.empty() && !pendiente) soltarFijas();
    while (otras_ >= RECORDADAS) {
        const int v = vieja_;
        Recordada& r = recordadas_[size_t(v)];
        if (debeQuedar(v)) {
            // a row an undo still pending must put back leaves the others instead of being forgotten
            desenlazar(v);
            r.fija = true;
            fijas_.push_back(v);
            continue;
        }
        if (otras_ == RECORDADAS) break;
        // more than the limit, once the rows kept for an undo came back: the oldest are forgotten
        desenlazar(v);
        if (const auto k = entradaDe(v); k != porClave_.end()) porClave_.erase(k);
        r.transaccion = 0;
        r.antes.reset();
        r.abiertaAntes = false;
        libres_.push_back(v);
    }
    int i;
    if (otras_ >= RECORDADAS) {
        // the row used longest ago is forgotten, and its place taken; its key's entry is moved
        // to the new key rather than made anew
        i = vieja_;
        desenlazar(i);
        Recordada& r = recordadas_[size_t(i)];
        if (const auto k = entradaDe(i); k != porClave_.end()) {
            auto nodo = porClave_.extract(k);
            nodo.key() = clave;
            porClave_.insert(std::move(nodo));
        }
        r.transaccion = 0;
        r.antes.reset();
        r.abiertaAntes = false;
    } else {
        if (!libres_.empty()) {
            i = libres_.back();
            libres_.pop_back();
        } else {
            i = int(recordadas_.size());
            recordadas_.emplace_back();
        }
        porClave_.emplace(clave, i);
    }
    Recordada& r = recordadas_[size_t(i)];
    r.vista = pendiente ? transaccion_ : 0;
    marco::FilaCargada& f = r.fila;
    if (f.tabla.constData() != tabla.constData() || f.tabla.size() != tabla.size()) f.tabla = tabla;
    f.clave = clave;
    f.leida = leida;
    if (vacia) {
        f.columnas.clear();
        f.valores.clear();
    }
    abrirOEnlazar(i, leida);
    return f;
}

void ClaseDatos::olvidarCargadas()
{
    recordadas_.clear();
    porClave_.clear();
    abiertas_.clear();
    fijas_.clear();
    libres_.clear();
    guardadasAbiertas_.clear();
    reciente_ = vieja_ = -1;
    otras_ = 0;
}

void ClaseDatos::deshacerConLaTransaccion(const QString& tabla, qint64 clave)
{
    // one note on the transaction for the object, however many rows it writes in it: each row
    // keeps what it held before the transaction's first write of it
    if (avisoDeshacer_.expired()) {
        // what earlier transactions kept went with their commit
        soltarFijas();
        guardadasAbiertas_.clear();
        for (Recordada& r : recordadas_) {
            r.transaccion = 0;
            r.antes.reset();
        }
        const quint64 esta = ++transaccion_;
        auto pendiente = std::make_shared<char>();
        avisoDeshacer_ = pendiente;
        std::weak_ptr<char> vivo = vivo_;
        conexion().alDeshacer([this, vivo, pendiente, esta] {
            // the object may be gone before its caller's transaction ends
            if (!vivo.expired()) ponerAntes(esta);
        });
    }
    int i = lugarDe(tabla, clave);
    if (i < 0) {
        nuevaCargada(tabla, clave, false);
        i = lugarDe(tabla, clave);
    }
    Recordada& r = recordadas_[size_t(i)];
    if (r.abierta) {
        std::erase_if(guardadasAbiertas_, [&](int a) { return mismaTabla(recordadas_[size_t(a)].fila.tabla, r.fila.tabla); });
        guardadasAbiertas_.push_back(i);
    }
    if (r.transaccion == transaccion_) return;
    r.transaccion = transaccion_;
    r.abiertaAntes = r.abierta;
    if (r.fila.columnas.isEmpty()) r.antes.reset();
    else r.antes = r.fila;
}

void ClaseDatos::ponerAntes(quint64 transaccion)
{
    soltarFijas();
    guardadasAbiertas_.clear();
    for (int i = 0; i < int(recordadas_.size()); ++i) {
        Recordada& r = recordadas_[size_t(i)];
        if (r.transaccion != transaccion) continue;
        if (r.antes) {
            r.fila = std::move(*r.antes);
        } else {
            // nothing was loaded: no row to compare with
            r.fila.columnas.clear();
            r.fila.valores.clear();
        }
        r.transaccion = 0;
        r.antes.reset();
        if (r.abiertaAntes && !r.abierta) {
            // its save did not happen: it is still the row the object has open, and one opened
            // after that save is one of the others again
            const auto otra = std::find_if(abiertas_.begin(), abiertas_.end(),
                                           [&](int a) { return mismaTabla(recordadas_[size_t(a)].fila.tabla, r.fila.tabla); });
            if (otra != abiertas_.end()) {
                const int a = *otra;
                recordadas_[size_t(a)].abierta = false;
                abiertas_.erase(otra);
                enlazar(a);
            }
            desenlazar(i);
            r.abierta = true;
            abiertas_.push_back(i);
        }
        r.abiertaAntes = false;
    }
}

bool marco::mismoValor(const ValorCol& a, const ValorCol& b)
{
    if (const auto* fa = std::get_if<QDateTime>(&a)) {
        const auto* fb = std::get_if<QDateTime>(&b);
        // to the second: a time kept as text (SQLite) reads back without its milliseconds, and
        // the object's own save must not look changed to it afterwards
        auto alSegundo = [](const QTime& t) { return t.isValid() ? QTime(t.hour(), t.minute(), t.second()) : t; };
        return fb && fa->date() == fb->date() && alSegundo(fa->time()) == alSegundo(fb->time());
    }
    return a == b;
}

int marco::FilaCargada::indice(const QString& columna) const
{
    for (int i = 0; i < columnas.size(); ++i)
        if (columnas[i].compare(columna, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void ClaseDatos::parametroDeClave(bd::Parametro& p, const QString& clave, qint64 valor)
{
    if (p.nombre.constData() != clave.constData() || p.nombre.size() != clave.size()) p.nombre = clave;
    p.tipo = bd::TipoParam::Entero32;
    p.tam = 4;
    // a whole number of 8 bytes already there is set in the variant's own room
    QVariant::Private& d = p.valor.data_ptr();
    if (!d.is_shared && !d.is_null && d.type() == QMetaType::fromType<qlonglong>()) *reinterpret_cast<qlonglong*>(&d.data.data) = valor;
    else p.valor = valor;
}

const QList<bd::Parametro>& ClaseDatos::parametroClave(const QString& clave, qint64 valor)
{
    if (parametroClave_.size() != 1) parametroClave_.resize(1);
    parametroDeClave(parametroClave_[0], clave, valor);
    return parametroClave_;
}

void ClaseDatos::lecturaTerminada(const QString& tabla, bool leyo)
{
    auto f = std::find_if(fallidas_.begin(), fallidas_.end(), [&](const auto& p) { return p.first == tabla; });
    // a read that found no row read all the same
    if (leyo || !cn_->error().hay()) {
        if (f != fallidas_.end()) fallidas_.erase(f);
        return;
    }
    const QString porque = detalleDelServidor(cn_->error().descripcion);
    if (f != fallidas_.end()) f->second = porque;
    else fallidas_.emplace_back(tabla, porque);
}

bool ClaseDatos::lecturaFallidaDicha(const QString& tabla)
{
    auto f = std::find_if(fallidas_.begin(), fallidas_.end(), [&](const auto& p) { return p.first == tabla; });
    if (f == fallidas_.end()) return false;
    marco::decirNegativa("No se grabó nada: no se pudo leer el registro, así que no se sabe qué tiene guardado. Vuelva a "
                         "abrirlo."
                         + (f->second.isEmpty() ? QString() : "\nDetalle: " + f->second));
    return true;
}

bd::RS ClaseDatos::consultaONada(const QString& sql, const QList<bd::Parametro>& params, bd::RS* reusar, bool unaFila)
{
    bd::RS rs = cn_->consultar(sql, params, reusar, unaFila);
    if (!rs || rs->RecordCount() == 0) return nullptr;
    rs->MoveFirst();
    return rs;
}
