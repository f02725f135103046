#pragma once
// Numbered schema migrations. Each subsystem registers its own, numbered in its own range
// (subsystem N uses N*1000 and up), from its own source files:
//
//   QEL_MIGRACION(1001, "usuarios", R"(CREATE TABLE Usuarios (User_Id {ID}, User_Nombre {TEXTO}) )");
//
// Tokens in the DDL: {ID} identity key, {TEXTO} case-insensitive text, {MONEDA} NUMERIC(19,4),
// {FECHA} date and time, {FLAG} 0/1, {DOBLE} floating point, {BLOB} bytes. Statements are
// separated by ";" at the end of a line. Statements that are for one backend only start with
// "--pg " or "--sqlite ".
#include "platform/db/conexion.h"
#include <QSet>

namespace bd {

struct Migracion {
    int numero = 0;
    QString descripcion, sql;
};

bool registrarMigracion(int numero, const char* descripcion, const char* sql);
QString traducirDDL(const QString& sql, Motor motor);
// Every registered migration, in number order.
QList<Migracion> migracionesRegistradas();
// Applies, in number order and in one transaction, each registered migration the database has
// not yet recorded. With nothing to apply it only reads the record and takes no lock. A
// database with tables of its own and no record, or one that records migrations the set lacks
// (a newer program upgraded it), is refused untouched (error says so). Another workstation
// that holds what the run needs (its open transaction, its own run) is waited for
// esperaActualizacion() at most: then error says what it waits for, nothing applied.
bool aplicarMigraciones(Conexion& c, QString* error = nullptr);
// The same over a given set (an older or a newer program's).
bool aplicarMigraciones(Conexion& c, const QList<Migracion>& conjunto, QString* error = nullptr);
// The numbers recorded in the database.
QList<int> migracionesAplicadas(Conexion& c);
// The numbers of the registered migrations.
const QSet<int>& numerosRegistrados();
// The numbers recorded in the database that conocidas lacks (a newer program's); false when the
// record could not be read. A database without a record has none.
bool migracionesDesconocidas(Conexion& c, const QSet<int>& conocidas, QList<int>* desconocidas);

} // namespace bd

#define QEL_MIG_CAT2(a, b) a##b
#define QEL_MIG_CAT(a, b) QEL_MIG_CAT2(a, b)
#define QEL_MIGRACION(numero, descripcion, sql) \
    static const bool QEL_MIG_CAT(qel_migracion_, numero) = ::bd::registrarMigracion(numero, descripcion, sql)
