/*
 * Wraps a maintenance command in one database transaction and keeps a log of it. iniciar connects,
 * opens the transaction, takes a lock and may refuse a repeated run; cambio then logs single
 * changes, and terminar either commits them under a header row or undoes everything and logs the
 * failure. The counts in conteo feed both the header and the texts shown to the user. A run
 * dropped without terminar is closed as failed by the destructor.
 */
#include "tools/CorridaMant.h"
#include "shell/ClaseDatos.h"
#include "shell/globales.h"
#include <QCryptographicHash>
#include "platform/reloj.h"

namespace mant {

QString Conteo::texto() const
{
    return QStringLiteral("Leídos: %1 - Escritos: %2 - Omitidos: %3 - Fallidos: %4")
        .arg(leidos).arg(escritos).arg(omitidos).arg(fallidos);
}

QString Conteo::textoDeshecho() const
{
    // With the outcome of the commit unknown, it cannot be said that nothing was saved, so this
    // text replaces the other.
    if (!sinSaber.isEmpty()) return sinSaber + "\n" + texto();
    QString que = QStringLiteral("No se grabó nada");
    if (deshechos == 1) que += QStringLiteral(": se deshizo el registro ya escrito");
    else if (deshechos > 1) que += QStringLiteral(": se deshicieron los %1 registros ya escritos").arg(deshechos);
    return que + ".\n" + texto();
}

QString CorridaMant::textoNadaLeido() const
{
    QString que;
    if (conteo.leidos == 0) que = QStringLiteral("No se leyó ningún registro de %1");
    else if (ilegibles == 1) que = QStringLiteral("No se pudo leer 1 línea de %1");
    else if (ilegibles > 1) que = QStringLiteral("No se pudieron leer %1 líneas de ").arg(ilegibles) + "%1";
    else que = QStringLiteral("No se escribió ningún registro de %1");
    return que.arg(seleccion_) + QStringLiteral(": el %1 no se aplicó.").arg(comando_);
}

CorridaMant::CorridaMant(const QString& comando, const QString& seleccion, bool soloAgrega)
    : comando_(comando), seleccion_(seleccion), soloAgrega_(soloAgrega)
{
}

CorridaMant::~CorridaMant()
{
    // cn_ is null if iniciar failed, and then there is nothing to close. Otherwise this catches a
    // run left early, for example by the Fallo that cambio throws.
    if (cn_ && !terminada_)
        terminar(false, QStringLiteral("La corrida no terminó"));
}

// Returns an empty string both when there was no successful run and when the log could not be
// read; ok, which may be null, tells the two apart.
QString CorridaMant::yaAplicado(bd::Conexion& cn, const QString& comando, bool* ok)
{
    bd::RS rs = cn.consultar(
        "SELECT Log_Fin, Log_Usuario, Log_Equipo FROM LogMantenimiento "
        "WHERE Log_Comando = ? AND Log_Resultado = 'OK' ORDER BY Log_Id DESC LIMIT 1",
        {bd::pTexto("c", 0, comando)});
    if (ok)
        *ok = bool(rs);
    if (!rs || rs->Eof())
        return QString();
    const QDateTime fin = rs->campo("Log_Fin").fechaHora();
    return QStringLiteral("Ya se aplicó el %1 el %2 por el usuario %3 (%4).")
        .arg(comando, fin.toString("dd/MM/yyyy HH:mm"), rs->campo("Log_Usuario").texto(),
             rs->campo("Log_Equipo").texto());
}

bool CorridaMant::bloquear(bd::Conexion& cn, const QString& comando)
{
    // SQLite: the transaction's write lock already keeps every other run out
    if (cn.motor() != bd::Motor::PostgreSQL)
        return true;
    // The hash turns the name into a number that is the same on every workstation. Trimming and
    // lower case make " Alta" and "alta" share one lock.
    const QByteArray h = QCryptographicHash::hash(comando.trimmed().toLower().toUtf8(), QCryptographicHash::Md5);
    // Joins the first four bytes, highest first: 00 00 01 02 gives 258. The quint8 casts keep
    // bytes above 127 from turning negative. Two commands that happened to share a number would
    // merely wait for each other.
    const qint32 clave = qint32(quint32(quint8(h[0])) << 24 | quint32(quint8(h[1])) << 16 | quint32(quint8(h[2])) << 8 | quint8(h[3]));
    // The lock belongs to the transaction, so commit or rollback releases it and no unlock is
    // needed.
    return bool(cn.consultar("SELECT pg_advisory_xact_lock(18107, " + QString::number(clave) + ")"));
}

// mensaje must not be null, as each failure writes to it. Each failure also drops cn_, which
// leaves terminar and the destructor with nothing to do.
bool CorridaMant::iniciar(QString* mensaje)
{
    inicio_ = reloj::ahora();
    cn_ = std::make_unique<bd::Conexion>(CadenaConexion);
    if (!cn_->abrir()) {
        *mensaje = QStringLiteral("No se pudo conectar con la base de datos: ") + cn_->error().descripcion;
        cn_.reset();
        return false;
    }
    // another workstation writing (SQLite) or running the same command (PostgreSQL) past the
    // wait: said in words, not in the database's
    auto porque = [this] {
        return cn_->ultimaEsperoAOtroPuesto() ? QString::fromUtf8(marco::textoOtroPuestoGraba) : cn_->error().descripcion;
    };
    if (!cn_->iniciarTransaccion()) {
        *mensaje = QStringLiteral("No se pudo iniciar la transacción: ") + porque();
        cn_.reset();
        return false;
    }
    // two runs of one command wait for each other here, so the second sees the first's outcome
    if (!bloquear(*cn_, comando_)) {
        *mensaje = QStringLiteral("No se pudo reservar la corrida del %1: ").arg(comando_) + porque();
        cn_->deshacer();
        cn_.reset();
        return false;
    }
    // Only commands that just add are refused a second time; others may be repeated. An unreadable
    // log also stops the run, since it cannot rule out an earlier one.
    if (soloAgrega_) {
        bool leido = false;
        const QString ya = yaAplicado(*cn_, comando_, &leido);
        if (!leido || !ya.isEmpty()) {
            *mensaje = leido ? ya
                             : QStringLiteral("No se pudo leer el registro de corridas del %1: ").arg(comando_)
                                   + cn_->error().descripcion;
            cn_->deshacer();
            cn_.reset();
            return false;
        }
    }
    return true;
}

void CorridaMant::cambio(const QString& tabla, const QString& clave, const QString& columna,
                         const QString& antes, const QString& despues)
{
    // the header's key is known only at the end; the details wait with key 0 till then
    if (!cn_->ejecutar("INSERT INTO LogMantenimientoD (LogD_Log, LogD_Tabla, LogD_Clave, LogD_Columna, "
                       "LogD_Antes, LogD_Despues) VALUES (0, ?, ?, ?, ?, ?)",
                       {bd::pTexto("t", 0, tabla), bd::pTexto("k", 0, clave), bd::pTexto("c", 0, columna),
                        bd::pTexto("a", 0, antes), bd::pTexto("d", 0, despues)}))
        throw Fallo(QStringLiteral("No se pudo registrar el cambio en el log: ") + cn_->error().descripcion);
}

// Also leaves the new key in id_, which terminar needs to link the details. The message is cut to
// 2000 characters.
bool CorridaMant::escribirCabecera(bd::Conexion& c, const QString& resultado, const QString& mensaje)
{
    return c.insertar(
        "INSERT INTO LogMantenimiento (Log_Comando, Log_Seleccion, Log_Usuario, Log_Equipo, Log_Inicio, "
        "Log_Fin, Log_Leidos, Log_Escritos, Log_Omitidos, Log_Fallidos, Log_Resultado, Log_Mensaje) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {bd::pTexto("a", 0, comando_), bd::pTexto("b", 0, seleccion_), bd::pEntero("c", IdUsuario),
         bd::pTexto("d", 0, NombreEquipo), bd::pFecha("e", inicio_), bd::pFecha("f", reloj::ahora()),
         bd::pEntero("g", conteo.leidos), bd::pEntero("h", conteo.escritos), bd::pEntero("i", conteo.omitidos),
         bd::pEntero("j", conteo.fallidos), bd::pTexto("k", 0, resultado), bd::pTexto("l", 0, mensaje.left(2000))},
        "Log_Id", &id_);
}

bool CorridaMant::terminar(bool ok, const QString& mensaje)
{
    if (!cn_ || terminada_)
        return false;
    // Set before any work, so a later call, the destructor's included, returns false and writes no
    // second header.
    terminada_ = true;
    if (ok) {
        // The order matters: the header gives id_, the update moves the details from key 0 to it,
        // and only then comes the commit. Key 0 rows of another open run are not visible here, so
        // just this run's are taken. The check passed to confirmar looks for the header row, which
        // exists only if the commit took hold.
        if (escribirCabecera(*cn_, "OK", mensaje)
            && cn_->ejecutar("UPDATE LogMantenimientoD SET LogD_Log = ? WHERE LogD_Log = 0",
                             {bd::pEntero("l", id_)})
            && cn_->confirmar([this] { return marco::filaConClave("LogMantenimiento", "Log_Id", id_); }))
            return true;
        if (cn_->sinSaberSiSeGrabo()) {
            // maybe kept: nothing is counted undone, and no failed header is written over it
            conteo.sinSaber = marco::porQueFallo(*cn_);
            return false;
        }
        ok = false;
    }
    cn_->deshacer();
    // What was written is now undone: 12 written become 12 undone and 0 written. At least one
    // failure is counted, so a failed run never shows zero.
    conteo.deshechos += conteo.escritos;
    conteo.escritos = 0;
    if (conteo.fallidos == 0)
        conteo.fallidos = 1;
    // Written after the rollback, which would otherwise remove this header along with the changes.
    escribirCabecera(*cn_, "F", mensaje);
    return false;
}

} // namespace mant
