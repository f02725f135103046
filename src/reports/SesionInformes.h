#pragma once
// What the report kit keeps for this workstation: its own connection to the database (on the
// program's connection string) and the SELECT each printing window handed it, by procedure
// name. A report run reads these, never an object of the database another workstation can
// replace; the scratch tables are temporary tables of this connection.
#include "platform/db/conexion.h"
#include <QHash>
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

    // The kit's connection on CadenaConexion, opened at the first use and again when the
    // string changed; nullptr with error set when it cannot be opened.
    bd::Conexion* conexion(bd::ErrorBD* error = nullptr);

    void guardarConsulta(const QString& nombre, const QString& select);
    void olvidarConsulta(const QString& nombre);
    std::optional<QString> consulta(const QString& nombre) const;
    // Rows of a procedure this session created (its SELECT); nullptr with the error set when
    // it was not created here or the SELECT fails.
    bd::RS leerProcedimiento(const QString& nombre, int* numero, QString* descripcion);
    // Rows of a table of the kit's connection (a scratch table of this session first).
    bd::RS leerTabla(const QString& tabla, int* numero, QString* descripcion);

private:
    std::unique_ptr<bd::Conexion> cn_;
    QHash<QString, QString> consultas_;   // by name in lower case
};

// A name the kit puts into SQL text: letters, digits and "_", not starting with a digit.
bool EsNombreSQL(const QString& nombre);
