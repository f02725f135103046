#include "common/bdprueba.h"
#include "platform/config.h"
#include "platform/db/migraciones.h"
#include "platform/rutas.h"
#include "shell/globales.h"
#include <QCoreApplication>
#include <QDir>
#include <atomic>

namespace prueba {

namespace {
std::atomic<int> numero{0};
QString env(const char* n, const QString& def)
{
    QString v = qEnvironmentVariable(n);
    return v.isEmpty() ? def : v;
}
QString cadenaPg(const QString& base)
{
    QString s = "Provider=PostgreSQL;Data Source=" + pgHost() + "," + QString::number(pgPuerto())
        + ";User Id=" + pgUsuario();
    if (!pgClave().isEmpty()) s += ";Password=" + pgClave();
    return s + ";Initial Catalog=" + base;
}
} // namespace

bool usaPostgres() { return qEnvironmentVariable("QEL_TEST_BACKEND").compare("postgres", Qt::CaseInsensitive) == 0; }
QString pgHost() { return env("QEL_TEST_PG_HOST", "127.0.0.1"); }
int pgPuerto() { return env("QEL_TEST_PG_PORT", "55432").toInt(); }
QString pgUsuario() { return env("QEL_TEST_PG_USER", "postgres"); }
QString pgClave() { return env("QEL_TEST_PG_PASSWORD", ""); }

QString crearBaseVacia(QString* nombreBase)
{
    if (!usaPostgres()) {
        static QTemporaryDir* raiz = new QTemporaryDir;
        QString n = QString("t%1_%2").arg(QCoreApplication::applicationPid()).arg(++numero);
        if (nombreBase) *nombreBase = n;
        return "Provider=SQLite;Data Source=" + raiz->path() + ";Initial Catalog=" + n;
    }
    QString n = QString("qeltest_%1_%2").arg(QCoreApplication::applicationPid()).arg(++numero);
    bd::Conexion admin(cadenaPg("postgres"));
    if (!admin.abrir()) {
        ADD_FAILURE() << "No se pudo conectar al servidor PostgreSQL de pruebas: " << admin.error().descripcion.toStdString();
        return {};
    }
    admin.ejecutar("DROP DATABASE IF EXISTS " + n);
    if (!admin.ejecutar("CREATE DATABASE " + n + " TEMPLATE template0 ENCODING 'UTF8'"))
        ADD_FAILURE() << admin.error().descripcion.toStdString();
    if (nombreBase) *nombreBase = n;
    return cadenaPg(n);
}

void borrarBase(const QString& nombreBase)
{
    if (!usaPostgres() || nombreBase.isEmpty()) return;
    bd::Conexion admin(cadenaPg("postgres"));
    if (admin.abrir()) admin.ejecutar("DROP DATABASE IF EXISTS " + nombreBase + " WITH (FORCE)");
}

void BdPrueba::SetUp()
{
    dir_ = std::make_unique<QTemporaryDir>();
    rutas::fijarRutaPrograma(dir_->path());
    config::fijarArchivo(dir_->filePath("qel.ini"));
    CadenaConexion = crearBaseVacia(&nombreBase);
    ASSERT_FALSE(CadenaConexion.isEmpty());
    IdUsuario = 0;
    RutaAplicacion = dir_->path();
    cn_ = std::make_unique<bd::Conexion>(CadenaConexion);
    ASSERT_TRUE(cn_->abrir()) << cn_->error().descripcion.toStdString();
    QString err;
    ASSERT_TRUE(bd::aplicarMigraciones(*cn_, &err)) << err.toStdString();
}

void BdPrueba::TearDown()
{
    cn_.reset();
    borrarBase(nombreBase);
    config::fijarArchivo(QString());
    rutas::fijarRutaPrograma(QString());
}

void BdPrueba::sql(const QString& s)
{
    ASSERT_TRUE(cn_->ejecutar(s)) << s.toStdString() << ": " << cn_->error().descripcion.toStdString();
}

QVariant BdPrueba::valor(const QString& s)
{
    bool ok = false;
    QVariant v = cn_->valor(s, {}, &ok);
    EXPECT_TRUE(ok) << s.toStdString() << ": " << cn_->error().descripcion.toStdString();
    return v;
}

void CarpetaPrueba::SetUp()
{
    dir_ = std::make_unique<QTemporaryDir>();
    rutas::fijarRutaPrograma(dir_->path());
    config::fijarArchivo(dir_->filePath("qel.ini"));
}

void CarpetaPrueba::TearDown()
{
    config::fijarArchivo(QString());
    rutas::fijarRutaPrograma(QString());
}

} // namespace prueba
