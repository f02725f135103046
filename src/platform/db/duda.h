#pragma once
// A transaction whose COMMIT went out and whose answer was lost with the connection: the server
// may have stored it or not. What tells which is a read, on another connection, of the key the
// transaction wrote.
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace bd {

class Conexion;
struct Parametro;

// Reads, on the connection given, whether the transaction's write is stored: true stored,
// false not, nothing when the read failed.
using SiSeGrabo = std::function<std::optional<bool>(Conexion&)>;

// A check that runs sql, a count of the rows holding the key written, with its values ps: the
// write is stored when it finds one.
SiSeGrabo filaGrabada(const QString& sql, const QList<Parametro>& ps);
// A check that runs sql, a count of the rows as the transaction left them: the write is stored
// when it finds exactly cuantas (0: the rows it deleted are gone).
SiSeGrabo filasGrabadas(const QString& sql, const QList<Parametro>& ps, qint64 cuantas);

struct Duda {
    QString cadena;
    int pid = 0;   // PostgreSQL: the server process that ran the transaction
    std::vector<SiSeGrabo> chequeos;
    // What the save that keeps the doubt noted of its write: the key, the number it took.
    qint64 clave = 0;
    int numero = 0;
    bool hay() const { return !chequeos.empty(); }
    // On a connection of its own: true when it was stored, false when not, nothing while it
    // cannot be told (the database out of reach, or the process that ran it still there).
    std::optional<bool> resolver() const;
    // resolver, and once it is told the doubt is gone (hay false; the notes stay to be read).
    std::optional<bool> preguntar();
};

} // namespace bd
