#pragma once
// One run of a migration or maintenance command: its own connection and transaction, its
// header in LogMantenimiento and one LogMantenimientoD row per value it changed. A run that
// only adds rows is refused once a run of the same command ended well.
#include "platform/db/conexion.h"
#include <QDateTime>
#include <memory>
#include <stdexcept>

namespace mant {

struct Conteo {
    // escritos counts what the database keeps: a run undone moves them to deshechos
    int leidos = 0, escritos = 0, omitidos = 0, fallidos = 0, deshechos = 0;
    // The commit's answer was lost and nobody could tell whether the run was kept: why, in the
    // user's words (its written rows stay in escritos).
    QString sinSaber;
    QString texto() const;   // "Leídos: n - Escritos: n - Omitidos: n - Fallidos: n"
    // The closing words of a run undone, with its counts: "No se grabó nada: se deshicieron
    // los n registros ya escritos.\nLeídos: ..."; of a run whose outcome is not known, sinSaber
    // with its counts.
    QString textoDeshecho() const;
};

// Why a statement of a run failed, for its message: another workstation writing past the wait,
// or a database a newer version upgraded, in the user's words; otherwise the database's.
QString motivo(const bd::Conexion& c);

// A row the run cannot take: the run stops and everything it wrote is undone.
struct Fallo : std::runtime_error {
    explicit Fallo(const QString& m) : std::runtime_error(m.toStdString()), mensaje(m) {}
    QString mensaje;
};

class CorridaMant {
public:
    // soloAgrega: the command only adds rows, so a second successful run is refused.
    CorridaMant(const QString& comando, const QString& seleccion, bool soloAgrega);
    ~CorridaMant();

    // Opens the connection and the transaction and takes the command's lock, which another
    // run of the same command waits for until this one ends; then, for a command that only
    // adds, reads whether it already ran. False with the reason in *mensaje when the database
    // cannot be reached, the log cannot be read, or the command already ran ("Ya se aplicó
    // el ...").
    bool iniciar(QString* mensaje);
    bd::Conexion& cn() { return *cn_; }
    Conteo conteo;

    // Lines of the input the run could not read; the command lists them.
    int ilegibles = 0;

    // A command that runs once is spent only by a run that read its whole input and wrote
    // something: on an empty file, a file with lines it could not read, or when every record
    // was left out, the run is ended as failed with this text (nothing is kept) and the run
    // with the corrected file is taken.
    bool nadaLeido() const { return soloAgrega_ && (conteo.leidos == 0 || ilegibles > 0 || conteo.escritos == 0); }
    // "No se leyó ningún registro de ...: el ... no se aplicó.", "No se pudieron leer n líneas
    // de ...", "No se escribió ningún registro de ..."
    QString textoNadaLeido() const;

    // One changed value, in the run's transaction.
    void cambio(const QString& tabla, const QString& clave, const QString& columna,
                const QString& antes, const QString& despues);
    // Commits (ok) or rolls back; the header keeps the outcome either way. False when the
    // commit itself failed (then the run is marked failed). A run rolled back wrote nothing:
    // its count of written rows moves to deshechos. A commit whose answer is lost is asked by
    // the header's key: stored, true; not known, false with conteo.sinSaber.
    bool terminar(bool ok, const QString& mensaje);

    // The last successful run of a command, for the refusal text; empty when none, and when
    // the log could not be read (*ok false then).
    static QString yaAplicado(bd::Conexion& cn, const QString& comando, bool* ok = nullptr);

private:
    static bool bloquear(bd::Conexion& cn, const QString& comando);
    bool escribirCabecera(bd::Conexion& c, const QString& resultado, const QString& mensaje);
    QString comando_, seleccion_;
    bool soloAgrega_;
    QDateTime inicio_;
    qint64 id_ = 0;
    std::unique_ptr<bd::Conexion> cn_;
    bool terminada_ = false;
};

} // namespace mant
