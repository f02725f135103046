#pragma once
// What the report kit keeps for this workstation: the SELECT each printing window handed it, by
// procedure name, and while a print goes on, a connection of the workstation's pool that its
// scratch tables (temporary tables) and the report's reads of them share. A report run reads
// these, never an object of the database another workstation can replace.
#include "platform/db/conexion.h"
#include <QHash>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

class SesionInformes {
public:
    SesionInformes();
    ~SesionInformes();
    SesionInformes(const SesionInformes&) = delete;
    SesionInformes& operator=(const SesionInformes&) = delete;

    // The workstation's session (another one while a test installs it).
    static SesionInformes& actual();
    static void usar(SesionInformes* s);

    // The print's connection on CadenaConexion: taken from the workstation's pool at the first
    // use (one that still answers: a session the server ended is replaced) and kept until
    // soltar, so that what the print writes and what its report reads meet on one server
    // session. nullptr with error set when none can be opened.
    bd::Conexion* conexion(bd::ErrorBD* error = nullptr);
    // The print is over: its connection goes back to the pool, unless a scratch table still
    // stands on it.
    void soltar();
    // A temporary table made on conexion(): the connection is kept while it stands.
    void anotarTemporal(const QString& tabla);
    // Drops a temporary table of the connection and, when no scratch table is left, gives the
    // connection back. False with error set when the drop failed.
    bool borrarTemporal(const QString& tabla, bd::ErrorBD* error = nullptr);

    void guardarConsulta(const QString& nombre, const QString& select);
    void olvidarConsulta(const QString& nombre);
    std::optional<QString> consulta(const QString& nombre) const;
    // Rows of a procedure this session created (its SELECT); nullptr with the error set when
    // it was not created here or the SELECT fails.
    bd::RS leerProcedimiento(const QString& nombre, int* numero, QString* descripcion);
    // Rows of a table of the print's connection (a scratch table of this session first).
    bd::RS leerTabla(const QString& tabla, int* numero, QString* descripcion);

private:
    bd::RS leer(const QString& sql, int* numero, QString* descripcion);
    std::unique_ptr<bd::Conexion> cn_;
    QSet<QString> temporales_;            // scratch tables standing on cn_, in lower case
    QHash<QString, QString> consultas_;   // by name in lower case
};

// A name the kit puts into SQL text: letters, digits and "_", not starting with a digit.
bool EsNombreSQL(const QString& nombre);
