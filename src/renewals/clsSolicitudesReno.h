#pragma once
// The renewal requests the desk finished (table RenoSolicitudes), and the customer lookups of
// a request. Every member tells a failed query from an empty answer: a failure is never "no
// customer" nor "not seen yet".
#include "shell/ClaseDatos.h"
#include <QDateTime>
#include <QList>
#include <optional>

// What tells one request from another: a request fetched again, or by a second desk, is the
// same one.
struct IdentidadSolicitud {
    QString nombre;
    QDateTime fechaServidor;   // the time the server listed, kept as the local file's time
    qint64 tamano = 0;
    QString hash;              // SHA-256 of the bytes, in hex

    static IdentidadSolicitud DeArchivo(const QString& nombre, const QDateTime& fecha, const QByteArray& bytes);
};

struct ClienteHallado {
    int Cod = 0;
    int Empresa = 0;
    QString Nombre;
};

class clsSolicitudesReno : public ClaseDatos {
public:
    clsSolicitudesReno() = default;

    // "R" answered, "F" filed without a customer.
    std::optional<QString> Resultado(const IdentidadSolicitud& s);
    // Records the request on this object's connection (inside the caller's transaction when
    // one is open). False on failure; Duplicada() then tells whether another desk had it.
    bool Registrar(const IdentidadSolicitud& s, int cliente, const QString& resultado);
    bool Duplicada() const { return duplicada_; }
    // The key of the request Registrar wrote last (0 when it wrote none): a commit whose answer
    // is lost asks by it.
    qint64 Registrada() const { return id_; }

    // Customers of the product (Cli_Version 2) in the state whose column (Cli_Licencia or
    // Cli_Domicilio) contains the value. The value is bound: % and _ in it still act as
    // wildcards, every other character, an apostrophe included, matches itself.
    std::optional<QList<ClienteHallado>> BuscarClientes(const QString& columna, const QString& valor, int estado);

private:
    bool duplicada_ = false;
    qint64 id_ = 0;
};
