#pragma once
// Fixture of the database tests: a fresh database per test on the backend named by
// QEL_TEST_BACKEND ("sqlite", the default, or "postgres"), the schema applied, the session's
// connection string pointing at it, a folder of its own as the program's folder, and scripted
// dialogs.
//
// The schema is built once per test program into a template (a database on the PostgreSQL
// server, a file on SQLite) and each test gets a copy of it, so a fresh database costs a copy
// instead of every migration.
#include "platform/db/conexion.h"
#include "platform/db/migraciones.h"
#include "platform/ui/dialogos.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace prueba {

bool usaPostgres();
// Connection string of a new empty database (PostgreSQL: created on the test server).
QString crearBaseVacia(QString* nombreBase);
// Connection string of a new database with the whole schema applied (a copy of the template).
QString crearBaseConEsquema(QString* nombreBase);
// The schema as it stood before the migrations nueva picks: every other one applied to c.
// How many were left out, or -1 (with the reason in error) when one failed.
int migrarSalvo(bd::Conexion& c, const std::function<bool(const bd::Migracion&)>& nueva, QString* error);
// Removes a database made by either of the above.
void borrarBase(const QString& nombreBase);
// How many databases this program made so far (either kind).
int basesCreadas();
// Drops the template and removes the databases' folder; the test program's main calls it
// once every test ran.
void terminarBases();
// Runs sentencias (separated by ";") on the database of cn as another program would, over a
// connection of its own: on SQLite straight through the library, in one transaction; on
// PostgreSQL one statement at a time. The error, empty when all ran.
QString otroProgramaEjecuta(const bd::Conexion& cn, const QString& sentencias);
// The PostgreSQL test server's parts (QEL_TEST_PG_HOST, _PORT, _USER, _PASSWORD).
QString pgHost();
int pgPuerto();
QString pgUsuario();
QString pgClave();

class BdPrueba : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A connection of the test's own, to prepare and check rows (opened at the first use: a
    // server connection is dear).
    bd::Conexion& cn();
    // Runs a statement and fails the test when it does not run.
    void sql(const QString& s);
    // A single value.
    QVariant valor(const QString& s);
    QString carpeta() const { return dir_->path(); }

    ui::DialogosGuionados dialogos;
    QString nombreBase;

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString cadena_;   // the test's database, whatever the test does to CadenaConexion
    std::unique_ptr<bd::Conexion> cn_;
};

// Tests that need no database but a folder of their own as the program's folder.
class CarpetaPrueba : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString carpeta() const { return dir_->path(); }
    ui::DialogosGuionados dialogos;
private:
    std::unique_ptr<QTemporaryDir> dir_;
};

} // namespace prueba
