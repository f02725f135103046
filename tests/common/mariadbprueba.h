#pragma once
// The MariaDB test server (peers/mariadb.sh), standing in for the customer web site's MySQL
// database: a fresh database per test, files of statements run through the `mariadb`
// command-line client as the web site runs them, and rows read back as text.
//
// The server: QEL_TEST_MARIADB_HOST (127.0.0.1), _PORT (25433), _USER (root), _PASSWORD (none).
// A test that needs it starts with QEL_MARIADB_O_SALTAR(base): without the server the test is
// skipped with the reason, unless QEL_TEST_MARIADB_REQUIRED is set (CI), where it fails.
#include <QList>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace prueba {

QString mariaHost();
int mariaPuerto();
QString mariaUsuario();
QString mariaClave();
// Whether a missing server fails the test instead of skipping it.
bool mariaObligatorio();

class BaseMariaDb {
public:
    // Creates a database of its own when the server answers.
    BaseMariaDb();
    // Drops it.
    ~BaseMariaDb();
    BaseMariaDb(const BaseMariaDb&) = delete;
    BaseMariaDb& operator=(const BaseMariaDb&) = delete;

    bool disponible() const { return !nombre_.isEmpty(); }
    // Why the database could not be made, as a sentence for the skip message.
    const QString& motivo() const { return motivo_; }
    const QString& nombre() const { return nombre_; }

    // Runs a file of statements through the client, whose character set (MySQL's name) says how
    // the file's bytes are read: "latin1" is MySQL's name for Windows-1252. The client stops at
    // the first failing statement; false then, with its message in error.
    bool ejecutarArchivo(const QString& ruta, const QString& juego = "latin1", QString* error = nullptr);
    // Statements written here (UTF-8).
    bool ejecutar(const QString& sql, QString* error = nullptr);
    // The rows of a query, each cell as text; NULL as a null QString (isNull()), an empty text
    // as an empty, non-null one (binary values read best through HEX()). An empty list with
    // error set when the query failed.
    QList<QStringList> filas(const QString& sql, QString* error = nullptr);
    // The first cell of the first row, or a null QString.
    QString valor(const QString& sql, QString* error = nullptr);

private:
    QString nombre_;
    QString motivo_;
};

} // namespace prueba

#define QEL_MARIADB_O_SALTAR(base)                                                                     \
    do {                                                                                               \
        if (!(base).disponible()) {                                                                    \
            if (::prueba::mariaObligatorio()) FAIL() << (base).motivo().toStdString();                 \
            GTEST_SKIP() << (base).motivo().toStdString();                                             \
        }                                                                                              \
    } while (0)
