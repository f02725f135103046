#include "common/bdprueba.h"
#include "platform/db/sqltexto.h"

using namespace prueba;

class Conexion : public BdPrueba {};

TEST_F(Conexion, TextoComparaSinMayusculasYDevuelveClave)
{
    sql("CREATE TABLE t_prueba (Id " + QString(usaPostgres() ? "SERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT")
        + ", Nombre " + (usaPostgres() ? "citext" : "TEXT COLLATE NOCASE") + ", Importe NUMERIC(19,4), Fecha "
        + (usaPostgres() ? "TIMESTAMP" : "TEXT") + ")");
    qint64 id1 = 0, id2 = 0;
    ASSERT_TRUE(cn().insertar("INSERT INTO t_prueba (Nombre, Importe, Fecha) VALUES (?,?,?)",
                              {bd::pTexto("Nombre", 20, "García O'Brien"), bd::pMoneda("Importe", Moneda::desdeTexto("1234,5678")),
                               bd::pFecha("Fecha", QDateTime(QDate(2026, 12, 13), QTime(10, 30)))}, "Id", &id1));
    ASSERT_TRUE(cn().insertar("INSERT INTO t_prueba (Nombre) VALUES (?)", {bd::pTexto("Nombre", 20, "otro")}, "Id", &id2));
    EXPECT_GT(id1, 0);
    EXPECT_EQ(id2, id1 + 1);

    bd::RS rs = cn().consultar("SELECT * FROM t_prueba WHERE Nombre = " + bd::Texto(QString("GARCÍA o'brien").toLower()) + " OR Nombre = 'OTRO' ORDER BY Id");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 2);
    rs = cn().consultar("SELECT * FROM t_prueba WHERE Id = " + QString::number(id1));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->campo("NOMBRE").texto(), "García O'Brien");
    EXPECT_EQ(rs->campo("importe").moneda().aTextoSQL(), "1234.5678");
    EXPECT_EQ(rs->campo("Fecha").fechaHora(), QDateTime(QDate(2026, 12, 13), QTime(10, 30)));
    EXPECT_EQ(cn().consultar("SELECT * FROM t_prueba WHERE Fecha BETWEEN " + bd::Fecha(QDate(2026, 12, 13)) + " AND "
                             + bd::FinDelDia(QDate(2026, 12, 13)))->RecordCount(), 1);
}

TEST_F(Conexion, TextoMasLargoQueSuColumnaSeRechazaSinEscribir)
{
    sql("CREATE TABLE t_corto (Nombre " + QString(usaPostgres() ? "citext" : "TEXT") + ")");
    EXPECT_FALSE(cn().ejecutar("INSERT INTO t_corto (Nombre) VALUES (?)", {bd::pTexto("Nombre", 3, "abcd")}));
    EXPECT_EQ(cn().error().numero, bd::ERR_TEXTO_LARGO);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM t_corto").toInt(), 0);
}

TEST_F(Conexion, LikeConComodinesTecleadosLosTomaLiterales)
{
    sql("CREATE TABLE t_like (Nombre " + QString(usaPostgres() ? "citext" : "TEXT COLLATE NOCASE") + ")");
    for (const char* n : {"50% off", "500 off", "a_b", "axb", "[x]", "x"})
        ASSERT_TRUE(cn().ejecutar("INSERT INTO t_like (Nombre) VALUES (?)", {bd::pTexto("Nombre", 20, n)}));
    auto cuenta = [&](const QString& t) { return cn().consultar("SELECT * FROM t_like WHERE Nombre LIKE " + bd::Contiene(t))->RecordCount(); };
    EXPECT_EQ(cuenta("%"), 1);
    EXPECT_EQ(cuenta("_"), 1);
    EXPECT_EQ(cuenta("[x"), 1);
    EXPECT_EQ(cuenta("OFF"), 2);
}

TEST_F(Conexion, ErrorDeSintaxisDevuelveNadaConDescripcion)
{
    EXPECT_EQ(cn().consultar("SELEC nada"), nullptr);
    EXPECT_TRUE(cn().error().hay());
}

// A query that fails on a later row is a failure, not the rows before it.
TEST_F(Conexion, ErrorEnUnaFilaPosteriorDevuelveNada)
{
    const QString sql = usaPostgres()
        ? "SELECT abs(v) AS a FROM (VALUES (1::bigint), (2::bigint), (-9223372036854775807 - 1)) t(v)"
        : "SELECT abs(v) AS a FROM (SELECT 1 AS v UNION ALL SELECT 2 UNION ALL SELECT -9223372036854775807 - 1)";
    EXPECT_EQ(cn().consultar(sql), nullptr);
    ASSERT_TRUE(cn().error().hay());
    EXPECT_TRUE(cn().error().descripcion.contains(usaPostgres() ? "out of range" : "integer overflow"))
        << cn().error().descripcion.toStdString();
    // the connection reads on afterwards
    bd::RS rs = cn().consultar("SELECT 5 AS a");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->campo("a").entero(), 5);
}

TEST(PuroConexion, ProveedorDesconocidoDaMensajeClaro)
{
    bd::Conexion c("Provider=SQLOledb.1;Data Source=srv;Initial Catalog=qel");
    EXPECT_FALSE(c.abrir());
    EXPECT_TRUE(c.error().descripcion.contains("no está soportado"));
    auto d = bd::interpretarCadena("Provider=PostgreSQL;Data Source=db.local,6543;User Id=qel;Initial Catalog=qel");
    EXPECT_EQ(d.host, "db.local");
    EXPECT_EQ(d.puerto, 6543);
}

// A NUL goes nowhere, as in a quoted literal; a width counts characters, so a character
// outside the basic plane (two UTF-16 units) counts once.
TEST_F(Conexion, TextoSinNulYAnchoEnCaracteres)
{
    sql("CREATE TABLE t_ancho (Id INTEGER, Nombre " + QString(usaPostgres() ? "citext" : "TEXT") + ")");
    const QString cara = QString::fromUtf8("\xF0\x9F\x98\x80");   // one character, two UTF-16 units
    struct Caso { QString valor; bool entra; QString guardado; };
    const Caso casos[] = {
        {QString("a") + QChar(0) + "b", true, "ab"},
        {QString("abc") + QChar(0), true, "abc"},
        {cara + cara + cara, true, cara + cara + cara},
        {cara + "ñ" + cara, true, cara + "ñ" + cara},
        {cara + cara + cara + cara, false, {}},
        {"abcd", false, {}},
    };
    int id = 0;
    for (const Caso& c : casos) {
        ++id;
        SCOPED_TRACE(c.valor.toStdString());
        bool ok = cn().ejecutar("INSERT INTO t_ancho (Id, Nombre) VALUES (?, ?)", {bd::pEntero("Id", id), bd::pTexto("Nombre", 3, c.valor)});
        EXPECT_EQ(ok, c.entra) << cn().error().descripcion.toStdString();
        if (!c.entra) {
            EXPECT_EQ(cn().error().numero, bd::ERR_TEXTO_LARGO);
            continue;
        }
        EXPECT_EQ(valor("SELECT Nombre FROM t_ancho WHERE Id = " + QString::number(id)).toString(), c.guardado);
    }
    EXPECT_EQ(bd::caracteres(cara + "a"), 2);
}

// More statements than any fixed small cache holds: running them all again prepares nothing.
TEST_F(Conexion, SentenciasPreparadasSeReusanSinVaciarse)
{
    sql("CREATE TABLE t_prep (n INTEGER)");
    auto correrTodas = [&] {
        for (int i = 0; i < 100; ++i)
            ASSERT_TRUE(cn().ejecutar(QString("INSERT INTO t_prep (n) VALUES (? + %1)").arg(i), {bd::pEntero("n", 1)}));
    };
    correrTodas();
    const qint64 preparadas = cn().vecesPreparadas();
    correrTodas();
    EXPECT_EQ(cn().vecesPreparadas(), preparadas);
    EXPECT_LE(cn().preparadasEnCache(), bd::Conexion::MAX_PREPARADAS);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM t_prep").toInt(), 200);
}

TEST(PuroConexion, ServidorInalcanzableExplicaEnCastellanoConElDetalle)
{
    bd::Conexion c("Provider=PostgreSQL;Data Source=127.0.0.1,1;User Id=nadie;Initial Catalog=nada");
    EXPECT_FALSE(c.abrir());
    const QString d = c.error().descripcion;
    EXPECT_TRUE(d.startsWith("No se pudo conectar con la base de datos \"nada\" en el servidor 127.0.0.1,1.")) << d.toStdString();
    EXPECT_TRUE(d.contains("\nDetalle: ")) << d.toStdString();
    EXPECT_NE(c.error().numero, 0);
}
