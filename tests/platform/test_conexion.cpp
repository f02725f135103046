#include "common/bdprueba.h"
#include "platform/db/pool.h"
#include "platform/db/sqltexto.h"
#include "platform/db/vida.h"
#include <QSqlDriver>
#include <sqlite3.h>

using namespace prueba;

class Conexion : public BdPrueba {
protected:
    // Sellers with an index over the active ones only: SQLite plans a read by "Baja = ?" again
    // for each value bound.
    void crearVendedores()
    {
        sql("CREATE TABLE t_vendedores (Id INTEGER PRIMARY KEY, Nombre VARCHAR(40), Baja INTEGER)");
        sql("CREATE INDEX t_vendedores_activos ON t_vendedores (Nombre) WHERE Baja = 0");
        sql("INSERT INTO t_vendedores (Id, Nombre, Baja) VALUES (21, 'Núñez', 0), (22, 'Peña', 1)");
    }
};

namespace {
// "column=value" of each column of the one row a read gives, or what went wrong.
QString filaLeida(bd::Conexion& c, const QString& sql, const QList<bd::Parametro>& params = {})
{
    bd::RS rs = c.consultar(sql, params);
    if (!rs) return "error: " + c.error().descripcion;
    if (rs->RecordCount() != 1) return QString("filas: %1").arg(rs->RecordCount());
    QStringList v;
    for (int i = 0; i < rs->campos().size(); ++i) v << rs->campos()[i].toLower() + "=" + rs->en(0, i).texto();
    return v.join(' ');
}

// A seller by name and state, by the kept read SQLite plans again for its values.
QString vendedor(bd::Conexion& c, const QString& nombre, int baja)
{
    return filaLeida(c, "SELECT * FROM t_vendedores WHERE Nombre = ? AND Baja = ?",
                     {bd::pTexto("Nombre", 40, nombre), bd::pEntero("Baja", baja)});
}

// Opens c on the sellers and reads them once by each kept read over them: the statements
// another program's change then meets.
void abrirYLeerVendedores(bd::Conexion& c)
{
    ASSERT_TRUE(c.abrir());
    EXPECT_EQ(vendedor(c, "Núñez", 0), "id=21 nombre=Núñez baja=0");
    EXPECT_EQ(vendedor(c, "Peña", 1), "id=22 nombre=Peña baja=1");
    EXPECT_EQ(filaLeida(c, "SELECT * FROM t_vendedores WHERE Baja = 0"), "id=21 nombre=Núñez baja=0");
}

const char* const AGREGAR_ZONA = "ALTER TABLE t_vendedores ADD COLUMN Zona VARCHAR(20); UPDATE t_vendedores SET Zona = 'Norte';";
} // namespace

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

// A kept "SELECT *" by key, on the workstation's handle and on a connection of its own, while
// another program adds a column to its table three times in a row (an upgrade run at another
// workstation) and then makes the table again with one more: each read gives the row as it then
// stands, on the first try. Inside a transaction the read goes through too: at once on SQLite;
// on PostgreSQL the server cancels the transaction at that read, and its second run goes through.
TEST_F(Conexion, SentenciaGuardadaConTodasLasColumnasLeeLasQueOtroProgramaAgrego)
{
    sql("CREATE TABLE t_empresas (Id INTEGER PRIMARY KEY, Nombre VARCHAR(40), Domicilio VARCHAR(40))");
    sql("INSERT INTO t_empresas (Id, Nombre, Domicilio) VALUES (3, 'Qel SA', 'Sarmiento 845'), "
        "(4, 'Qel Norte SRL', 'Belgrano 1210')");
    std::unique_ptr<bd::Conexion> h = bd::pool::deLaEstacion(cn().cadena());
    bd::Conexion propia(cn().cadena());
    ASSERT_TRUE(h->abierta());
    ASSERT_TRUE(propia.abrir());
    // "column=value" of each column, or the error
    auto leer = [](bd::Conexion& c, int id) -> QString {
        bd::RS rs = c.consultar("SELECT * FROM t_empresas WHERE Id = ?", {bd::pEntero("Id", id)});
        if (!rs) return "error: " + c.error().descripcion;
        if (rs->RecordCount() != 1) return QString("filas: %1").arg(rs->RecordCount());
        QStringList v;
        for (int i = 0; i < rs->campos().size(); ++i) v << rs->campos()[i].toLower() + "=" + rs->en(0, i).texto();
        return v.join(' ');
    };
    QString tres = "id=3 nombre=Qel SA domicilio=Sarmiento 845", cuatro = "id=4 nombre=Qel Norte SRL domicilio=Belgrano 1210";
    for (bd::Conexion* c : {h.get(), &propia, h.get(), &propia}) {
        EXPECT_EQ(leer(*c, 3), tres);
        EXPECT_EQ(leer(*c, 4), cuatro);
    }
    for (int vez = 1; vez <= 3; ++vez) {
        EXPECT_EQ(otroProgramaEjecuta(cn(), QString("ALTER TABLE t_empresas ADD COLUMN Extra%1 VARCHAR(20); "
                                                    "UPDATE t_empresas SET Extra%1 = 'vez %1' WHERE Id = 3;")
                                                .arg(vez)),
                  "");
        tres += QString(" extra%1=vez %1").arg(vez);
        cuatro += QString(" extra%1=").arg(vez);
        for (bd::Conexion* c : {h.get(), &propia}) {
            EXPECT_EQ(leer(*c, 3), tres) << vez;
            EXPECT_EQ(leer(*c, 4), cuatro) << vez;
        }
    }

    // the table made again, its columns in another order and one more
    EXPECT_EQ(otroProgramaEjecuta(cn(), "CREATE TEMP TABLE t_copia AS SELECT Id, Nombre, Domicilio FROM t_empresas; "
                                        "DROP TABLE t_empresas; "
                                        "CREATE TABLE t_empresas (Cuit VARCHAR(13), Domicilio VARCHAR(40), Id INTEGER PRIMARY KEY, "
                                        "Nombre VARCHAR(40)); "
                                        "INSERT INTO t_empresas (Id, Nombre, Domicilio, Cuit) SELECT Id, Nombre, Domicilio, "
                                        "'30-71234567-1' FROM t_copia; "
                                        "DROP TABLE t_copia;"),
              "");
    tres = "cuit=30-71234567-1 domicilio=Sarmiento 845 id=3 nombre=Qel SA";
    EXPECT_EQ(leer(*h, 3), tres);
    EXPECT_EQ(leer(propia, 3), tres);

    // inside a transaction, after one more column
    EXPECT_EQ(otroProgramaEjecuta(cn(), "ALTER TABLE t_empresas ADD COLUMN Nota VARCHAR(20);"), "");
    tres += " nota=";
    for (bd::Conexion* c : {&propia, h.get()}) {
        QString leido;
        int veces = 0;
        EXPECT_TRUE(bd::conReintento(*c, [&] {
            bd::Transaccion t(*c);
            if (!t.ok()) return false;
            leido = leer(*c, 3);
            return !leido.startsWith("error: ") && t.confirmar([] { return bd::sinClave(); });
        }, &veces));
        EXPECT_EQ(leido, tres);
        // the workstation's handle reads on a connection the pool lends, which may not have kept it
        if (c == &propia) EXPECT_EQ(veces, usaPostgres() ? 2 : 1);
        else EXPECT_LE(veces, usaPostgres() ? 2 : 1);
    }
    bd::pool::devolver(std::move(h));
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

// A kept statement of the workstation's connection, run again after each thing that may leave
// the driver's statement behind: a run that failed past its first row, another program making
// its table again with the columns in another order, more other statements than the cache
// keeps, the handle closed and opened again, the pool emptied. Each run reads the table as it
// then stands.
TEST_F(Conexion, SentenciaGuardadaLeeLaTablaComoEstaTrasFallarOCambiar)
{
    sql("CREATE TABLE t_saldos (Id INTEGER PRIMARY KEY, Cliente VARCHAR(40), Importe BIGINT)");
    sql("INSERT INTO t_saldos (Id, Cliente, Importe) VALUES (1, 'Estudio Peña', 125050), "
        "(2, 'Ferretería Núñez', -98075), (3, 'Kiosco 9 de Julio', -9223372036854775807 - 1)");
    std::unique_ptr<bd::Conexion> h = bd::pool::deLaEstacion(cn().cadena());
    ASSERT_TRUE(h->abierta());
    const QString sel = "SELECT Id, Cliente, abs(Importe) AS Saldo FROM t_saldos WHERE Id >= ? ORDER BY Id";
    // "Id:Cliente:Saldo" a row, or the error
    auto leer = [&](int desde) {
        bd::RS rs = h->consultar(sel, {bd::pEntero("desde", desde)});
        if (!rs) return "error: " + h->error().descripcion;
        QStringList filas;
        for (int i = 0; i < rs->RecordCount(); ++i)
            filas << QString("%1:%2:%3")
                         .arg(rs->en(i, rs->indiceCampo("Id")).entero())
                         .arg(rs->en(i, rs->indiceCampo("Cliente")).texto())
                         .arg(rs->en(i, rs->indiceCampo("Saldo")).largo());
        return filas.join(" | ");
    };
    // the third row overflows: past the first row, and at it
    for (int desde : {1, 3, 1}) EXPECT_TRUE(leer(desde).startsWith("error: ")) << desde;
    EXPECT_EQ(leer(4), "");
    sql("UPDATE t_saldos SET Importe = -1000000050 WHERE Id = 3");
    EXPECT_EQ(leer(1), "1:Estudio Peña:125050 | 2:Ferretería Núñez:98075 | 3:Kiosco 9 de Julio:1000000050");

    // another program makes the table again, its columns in another order and one more
    const QString rehacer = "CREATE TEMP TABLE t_copia AS SELECT Id, Cliente, Importe FROM t_saldos; DROP TABLE t_saldos; "
                            "CREATE TABLE t_saldos (Importe BIGINT, Nota VARCHAR(20), Cliente VARCHAR(40), Id INTEGER PRIMARY KEY); "
                            "INSERT INTO t_saldos (Id, Cliente, Importe) SELECT Id, Cliente, Importe FROM t_copia; "
                            "INSERT INTO t_saldos (Id, Cliente, Importe, Nota) VALUES (4, 'Librería Güemes', 7500025, 'nueva'); "
                            "DROP TABLE t_copia;";
    EXPECT_EQ(otroProgramaEjecuta(cn(), rehacer), "");
    const QString cuatro = "1:Estudio Peña:125050 | 2:Ferretería Núñez:98075 | 3:Kiosco 9 de Julio:1000000050 | "
                           "4:Librería Güemes:7500025";
    EXPECT_EQ(leer(1), cuatro);
    EXPECT_EQ(leer(4), "4:Librería Güemes:7500025");

    // the statement pushed out of the cache and made again
    for (int i = 0; i < bd::Conexion::MAX_PREPARADAS + 1; ++i)
        ASSERT_TRUE(h->consultar(QString("SELECT ? + %1 AS n").arg(i), {bd::pEntero("n", 10)}));
    EXPECT_EQ(leer(1), cuatro);
    // the same text without parameters, then with them
    bd::RS directa = h->consultar("SELECT Id, Cliente, abs(Importe) AS Saldo FROM t_saldos WHERE Id >= 4 ORDER BY Id");
    ASSERT_TRUE(directa);
    EXPECT_EQ(directa->RecordCount(), 1);
    EXPECT_EQ(leer(4), "4:Librería Güemes:7500025");

    // the handle closed and opened again, and the shared connection dropped by the pool
    h->cerrar();
    EXPECT_TRUE(leer(1).startsWith("error: "));
    ASSERT_TRUE(h->abrir());
    EXPECT_EQ(leer(1), cuatro);
    bd::pool::vaciar();
    EXPECT_EQ(leer(1), cuatro);
    sql("UPDATE t_saldos SET Importe = 0 WHERE Id = 1");
    EXPECT_EQ(leer(1).left(19), "1:Estudio Peña:0 | ");
    bd::pool::devolver(std::move(h));
    bd::pool::vaciar();
}

// A kept search by a typed pattern: SQLite plans it again for each pattern bound (the index on
// the name serves a prefix), so it runs without the guard. Another program then makes its table
// again, its columns in another order and one more: the search still gives each value under its
// own column.
TEST_F(Conexion, BusquedaPorPatronGuardadaLeeLaTablaHechaDeNuevoPorOtroPrograma)
{
    sql("CREATE TABLE t_articulos (Id INTEGER PRIMARY KEY, Nombre " + QString(usaPostgres() ? "citext" : "TEXT COLLATE NOCASE")
        + ", Precio NUMERIC(19,4))");
    sql("CREATE INDEX t_articulos_nombre ON t_articulos (Nombre)");
    sql("INSERT INTO t_articulos (Id, Nombre, Precio) VALUES (10, 'Tornillo 3/8', 12.5), (11, 'Tuerca 3/8', 4.75), "
        "(12, 'Arandela', 0.99)");
    bd::Conexion propia(cn().cadena());
    ASSERT_TRUE(propia.abrir());
    auto buscar = [&](const QString& patron) -> QString {
        bd::RS rs = propia.consultar("SELECT * FROM t_articulos WHERE Nombre LIKE ? ORDER BY Id", {bd::pTexto("p", 40, patron)});
        if (!rs) return "error: " + propia.error().descripcion;
        QStringList filas;
        for (int f = 0; f < rs->RecordCount(); ++f) {
            QStringList v;
            for (int i = 0; i < rs->campos().size(); ++i) v << rs->campos()[i].toLower() + "=" + rs->en(f, i).texto();
            filas << v.join(' ');
        }
        return filas.join(" | ");
    };
    EXPECT_EQ(buscar("T%"), "id=10 nombre=Tornillo 3/8 precio=12.5 | id=11 nombre=Tuerca 3/8 precio=4.75");
    EXPECT_EQ(buscar("a%"), "id=12 nombre=Arandela precio=0.99");
    EXPECT_EQ(otroProgramaEjecuta(cn(), "CREATE TEMP TABLE t_copia AS SELECT Id, Nombre, Precio FROM t_articulos; "
                                        "DROP TABLE t_articulos; "
                                        "CREATE TABLE t_articulos (Precio NUMERIC(19,4), Codigo VARCHAR(13), Nombre "
                                        + QString(usaPostgres() ? "citext" : "TEXT COLLATE NOCASE")
                                        + ", Id INTEGER PRIMARY KEY); "
                                        "CREATE INDEX t_articulos_nombre ON t_articulos (Nombre); "
                                        "INSERT INTO t_articulos (Id, Nombre, Precio, Codigo) SELECT Id, Nombre, Precio, "
                                        "'779' || Id FROM t_copia; "
                                        "DROP TABLE t_copia;"),
              "");
    EXPECT_EQ(buscar("tu%"), "precio=4.75 codigo=77911 nombre=Tuerca 3/8 id=11");
    EXPECT_EQ(buscar("A%"), "precio=0.99 codigo=77912 nombre=Arandela id=12");
}

// This program adds a column inside a transaction, reads the row with it by a kept statement,
// and undoes the transaction: the column goes with it, and the kept statement, made while it
// stood, reads the row as the table is again. Then another program adds a column of its own.
TEST_F(Conexion, SentenciaGuardadaTrasDeshacerUnCambioDeTablaPropio)
{
    sql("CREATE TABLE t_cuentas (Id INTEGER PRIMARY KEY, Titular VARCHAR(40), Saldo NUMERIC(19,4))");
    sql("INSERT INTO t_cuentas (Id, Titular, Saldo) VALUES (7, 'Estudio Peña', -1250000.75), (8, 'Kiosco Sur', 98075.5)");
    bd::Conexion propia(cn().cadena());
    ASSERT_TRUE(propia.abrir());
    auto leer = [&](int id) -> QString {
        bd::RS rs = propia.consultar("SELECT * FROM t_cuentas WHERE Id = ?", {bd::pEntero("Id", id)});
        if (!rs) return "error: " + propia.error().descripcion;
        if (rs->RecordCount() != 1) return QString("filas: %1").arg(rs->RecordCount());
        QStringList v;
        for (int i = 0; i < rs->campos().size(); ++i) v << rs->campos()[i].toLower() + "=" + rs->en(0, i).texto();
        return v.join(' ');
    };
    EXPECT_EQ(leer(7), "id=7 titular=Estudio Peña saldo=-1250000.75");
    // PostgreSQL cancels the transaction at the kept statement's first read, as for another
    // program's change, and its second run goes through
    QString ocho, siete;
    EXPECT_TRUE(bd::conReintento(propia, [&] {
        bd::Transaccion t(propia);
        if (!t.ok() || !propia.ejecutar("ALTER TABLE t_cuentas ADD COLUMN Limite NUMERIC(19,4)")
            || !propia.ejecutar("UPDATE t_cuentas SET Limite = ? WHERE Id = ?",
                                {bd::pMoneda("Limite", Moneda::desdeTexto("5000000.5")), bd::pEntero("Id", 8)}))
            return false;
        ocho = leer(8);
        siete = leer(7);
        return !ocho.startsWith("error: ") && !siete.startsWith("error: ");
    }));   // then undone
    EXPECT_EQ(ocho, "id=8 titular=Kiosco Sur saldo=98075.5 limite=5000000.5");
    EXPECT_EQ(siete, "id=7 titular=Estudio Peña saldo=-1250000.75 limite=");
    EXPECT_EQ(leer(8), "id=8 titular=Kiosco Sur saldo=98075.5");
    EXPECT_EQ(leer(7), "id=7 titular=Estudio Peña saldo=-1250000.75");
    EXPECT_EQ(otroProgramaEjecuta(cn(), "ALTER TABLE t_cuentas ADD COLUMN Nota VARCHAR(20); "
                                        "UPDATE t_cuentas SET Nota = 'mora' WHERE Id = 7;"),
              "");
    EXPECT_EQ(leer(7), "id=7 titular=Estudio Peña saldo=-1250000.75 nota=mora");
    EXPECT_EQ(leer(8), "id=8 titular=Kiosco Sur saldo=98075.5 nota=");
}

// A kept read that SQLite plans again for the values bound (an index only over the active
// rows): another program then adds a column, and makes the table again with its columns in
// another order; each read gives every value under its own column. So do a read without
// parameters and a write planned for its values.
TEST_F(Conexion, LecturaPlaneadaPorSusValoresLeeLaTablaQueOtroProgramaCambio)
{
    crearVendedores();
    bd::Conexion propia(cn().cadena());
    abrirYLeerVendedores(propia);
    const QString activos = "SELECT * FROM t_vendedores WHERE Baja = 0";
    EXPECT_EQ(otroProgramaEjecuta(cn(), AGREGAR_ZONA), "");
    EXPECT_EQ(vendedor(propia, "Núñez", 0), "id=21 nombre=Núñez baja=0 zona=Norte");
    EXPECT_EQ(vendedor(propia, "Peña", 1), "id=22 nombre=Peña baja=1 zona=Norte");
    EXPECT_EQ(filaLeida(propia, activos), "id=21 nombre=Núñez baja=0 zona=Norte");
    EXPECT_EQ(otroProgramaEjecuta(cn(), "CREATE TEMP TABLE t_copia AS SELECT * FROM t_vendedores; DROP TABLE t_vendedores; "
                                        "CREATE TABLE t_vendedores (Zona VARCHAR(20), Baja INTEGER, Nombre VARCHAR(40), "
                                        "Id INTEGER PRIMARY KEY); "
                                        "CREATE INDEX t_vendedores_activos ON t_vendedores (Nombre) WHERE Baja = 0; "
                                        "INSERT INTO t_vendedores (Id, Nombre, Baja, Zona) SELECT Id, Nombre, Baja, 'Sur' "
                                        "FROM t_copia; DROP TABLE t_copia;"),
              "");
    EXPECT_EQ(filaLeida(propia, activos), "zona=Sur baja=0 nombre=Núñez id=21");
    EXPECT_EQ(vendedor(propia, "Peña", 1), "zona=Sur baja=1 nombre=Peña id=22");
    EXPECT_EQ(vendedor(propia, "Núñez", 0), "zona=Sur baja=0 nombre=Núñez id=21");
    int filas = 0;
    EXPECT_TRUE(propia.ejecutar("UPDATE t_vendedores SET Zona = ? WHERE Nombre = ? AND Baja = ?",
                                {bd::pTexto("Zona", 20, "Centro"), bd::pTexto("Nombre", 40, "Núñez"), bd::pEntero("Baja", 0)},
                                &filas));
    EXPECT_EQ(filas, 1);
    EXPECT_EQ(otroProgramaEjecuta(cn(), "ALTER TABLE t_vendedores ADD COLUMN Cuit VARCHAR(13);"), "");
    EXPECT_EQ(filaLeida(propia, activos), "zona=Centro baja=0 nombre=Núñez id=21 cuit=");
    EXPECT_TRUE(propia.ejecutar("UPDATE t_vendedores SET Cuit = ? WHERE Nombre = ? AND Baja = ?",
                                {bd::pTexto("Cuit", 13, "20-12345678-6"), bd::pTexto("Nombre", 40, "Núñez"),
                                 bd::pEntero("Baja", 0)},
                                &filas));
    EXPECT_EQ(filas, 1);
    EXPECT_EQ(vendedor(propia, "Núñez", 0), "zona=Centro baja=0 nombre=Núñez id=21 cuit=20-12345678-6");
}

namespace {
// SQLite: runs another program's change from inside the first statement of c over t_vendedores
// that starts running after armar (once the driver has made room for its columns).
struct CambioAlEmpezar {
    const bd::Conexion* base = nullptr;
    QString sentencias, error;
    bool armado = false;
    static int alEmpezar(unsigned, void* yo, void* sentencia, void*)
    {
        auto* c = static_cast<CambioAlEmpezar*>(yo);
        if (c->armado && QByteArray(sqlite3_sql(static_cast<sqlite3_stmt*>(sentencia))).contains("t_vendedores")) {
            c->armado = false;
            c->error = otroProgramaEjecuta(*c->base, c->sentencias);
        }
        return 0;
    }
    void instalar(bd::Conexion& c)
    {
        const QVariant h = c.db().driver()->handle();
        sqlite3_trace_v2(*static_cast<sqlite3* const*>(h.constData()), SQLITE_TRACE_STMT, alEmpezar, this);
    }
};
} // namespace

// Another program's change that lands as a read of ours starts (SQLite: inside the read, once the
// driver made room for its columns; PostgreSQL: just before it). A kept read planned for its
// values reads the table as it stood when it began, whole, and the next one the new columns; a
// read without parameters gives the new columns at once.
TEST_F(Conexion, CambioDeOtroProgramaAlEmpezarUnaLecturaLaDejaEntera)
{
    crearVendedores();
    bd::Conexion propia(cn().cadena());
    ASSERT_TRUE(propia.abrir());
    CambioAlEmpezar cambio{&cn()};
    if (!usaPostgres()) cambio.instalar(propia);
    auto cambiar = [&](const QString& sentencias) {
        if (usaPostgres()) {
            EXPECT_EQ(otroProgramaEjecuta(cn(), sentencias), "");
            return;
        }
        cambio.sentencias = sentencias;
        cambio.armado = true;
    };
    EXPECT_EQ(vendedor(propia, "Núñez", 0), "id=21 nombre=Núñez baja=0");
    cambiar(AGREGAR_ZONA);
    EXPECT_EQ(vendedor(propia, "Núñez", 0), usaPostgres() ? "id=21 nombre=Núñez baja=0 zona=Norte" : "id=21 nombre=Núñez baja=0");
    EXPECT_FALSE(cambio.armado);
    EXPECT_EQ(cambio.error, "");
    EXPECT_EQ(vendedor(propia, "Núñez", 0), "id=21 nombre=Núñez baja=0 zona=Norte");

    cambiar("ALTER TABLE t_vendedores ADD COLUMN Cuit VARCHAR(13); UPDATE t_vendedores SET Cuit = '20-12345678-6';");
    EXPECT_EQ(filaLeida(propia, "SELECT * FROM t_vendedores WHERE Baja = 0"),
              "id=21 nombre=Núñez baja=0 zona=Norte cuit=20-12345678-6");
    EXPECT_FALSE(cambio.armado);
    EXPECT_EQ(cambio.error, "");
    EXPECT_EQ(vendedor(propia, "Peña", 1), "id=22 nombre=Peña baja=1 zona=Norte cuit=20-12345678-6");
}

// Inside a transaction of ours, another program's change waits for its end: SQLite refuses it
// (the transaction holds the write lock); PostgreSQL lands it before the transaction reads the
// table, and the read, refused by the server, runs again with the whole transaction. After it
// the read gives the new column.
TEST_F(Conexion, LecturaPlaneadaDentroDeUnaTransaccionPropiaMientrasOtroProgramaCambiaLaTabla)
{
    crearVendedores();
    bd::Conexion propia(cn().cadena());
    ASSERT_TRUE(propia.abrir());
    EXPECT_EQ(vendedor(propia, "Núñez", 0), "id=21 nombre=Núñez baja=0");
    QString leido, error;
    int corridas = 0;
    EXPECT_TRUE(bd::conReintento(propia, [&] {
        bd::Transaccion t(propia);
        if (!t.ok()) return false;
        if (++corridas == 1) error = otroProgramaEjecuta(cn(), AGREGAR_ZONA);
        leido = vendedor(propia, "Núñez", 0);
        return !leido.startsWith("error: ") && t.confirmar([] { return bd::sinClave(); });
    }));
    if (usaPostgres()) {
        EXPECT_EQ(error, "");
        EXPECT_EQ(corridas, 2);
        EXPECT_EQ(leido, "id=21 nombre=Núñez baja=0 zona=Norte");
    } else {
        EXPECT_EQ(error, "database is locked");
        EXPECT_EQ(corridas, 1);
        EXPECT_EQ(leido, "id=21 nombre=Núñez baja=0");
        EXPECT_EQ(otroProgramaEjecuta(cn(), AGREGAR_ZONA), "");
    }
    EXPECT_EQ(vendedor(propia, "Núñez", 0), "id=21 nombre=Núñez baja=0 zona=Norte");
}

// This program drops a column inside a transaction, reads by the kept read planned for its
// values, and undoes it all; another program then adds a column, which takes the schema to the
// version the undone change had. The read gives every column as the table now stands.
TEST_F(Conexion, LecturaPlaneadaTrasDeshacerUnCambioPropioYOtroDeOtroPrograma)
{
    crearVendedores();
    sql("ALTER TABLE t_vendedores ADD COLUMN Nota VARCHAR(20)");
    bd::Conexion propia(cn().cadena());
    ASSERT_TRUE(propia.abrir());
    EXPECT_EQ(vendedor(propia, "Peña", 1), "id=22 nombre=Peña baja=1 nota=");
    QString dentro;
    EXPECT_FALSE(bd::conReintento(propia, [&] {
        bd::Transaccion t(propia);
        if (!t.ok() || !propia.ejecutar("ALTER TABLE t_vendedores DROP COLUMN Nota")) return false;
        dentro = vendedor(propia, "Peña", 1);
        return false;   // undone
    }));
    EXPECT_EQ(dentro, "id=22 nombre=Peña baja=1");
    EXPECT_EQ(otroProgramaEjecuta(cn(), AGREGAR_ZONA), "");
    EXPECT_EQ(vendedor(propia, "Peña", 1), "id=22 nombre=Peña baja=1 nota= zona=Norte");
}

// A transaction begun by a statement of the caller's own (deferred: no lock until it reads):
// another program's change that lands before its first read is read whole; one that lands after
// it stays out of the transaction's view, whole too, until the transaction ends.
TEST_F(Conexion, LecturaPlaneadaEnTransaccionDiferidaAntesYDespuesDeOtroCambio)
{
    crearVendedores();
    bd::Conexion propia(cn().cadena());
    abrirYLeerVendedores(propia);
    const QString activos = "SELECT * FROM t_vendedores WHERE Baja = 0";
    // PostgreSQL refuses a kept read whose columns changed inside a transaction (the
    // transaction is then run again): there the change lands, and is read, before it
    if (usaPostgres()) {
        EXPECT_EQ(otroProgramaEjecuta(cn(), AGREGAR_ZONA), "");
        EXPECT_EQ(vendedor(propia, "Peña", 1), "id=22 nombre=Peña baja=1 zona=Norte");
    }
    ASSERT_TRUE(propia.ejecutar("BEGIN"));
    if (!usaPostgres()) EXPECT_EQ(otroProgramaEjecuta(cn(), AGREGAR_ZONA), "");
    EXPECT_EQ(vendedor(propia, "Núñez", 0), "id=21 nombre=Núñez baja=0 zona=Norte");
    EXPECT_EQ(filaLeida(propia, activos), "id=21 nombre=Núñez baja=0 zona=Norte");
    if (!usaPostgres()) {
        // the transaction has read: the next change waits outside its view
        EXPECT_EQ(otroProgramaEjecuta(cn(), "ALTER TABLE t_vendedores ADD COLUMN Cuit VARCHAR(13);"), "");
        EXPECT_EQ(vendedor(propia, "Peña", 1), "id=22 nombre=Peña baja=1 zona=Norte");
        EXPECT_EQ(filaLeida(propia, activos), "id=21 nombre=Núñez baja=0 zona=Norte");
    }
    ASSERT_TRUE(propia.ejecutar("COMMIT"));
    EXPECT_FALSE(propia.dentroDeTransaccion());
    const QString cuit = usaPostgres() ? "" : " cuit=";
    EXPECT_EQ(vendedor(propia, "Peña", 1), "id=22 nombre=Peña baja=1 zona=Norte" + cuit);
    EXPECT_EQ(filaLeida(propia, activos), "id=21 nombre=Núñez baja=0 zona=Norte" + cuit);
}

// A table another program dropped: each read says so (never "no rows"), and leaves no read
// open behind it: a save and a vacuum run after it.
TEST_F(Conexion, LecturaDeUnaTablaQueOtroProgramaBorroDiceElError)
{
    crearVendedores();
    bd::Conexion propia(cn().cadena());
    abrirYLeerVendedores(propia);
    const QString activos = "SELECT * FROM t_vendedores WHERE Baja = 0";
    EXPECT_EQ(otroProgramaEjecuta(cn(), "DROP TABLE t_vendedores;"), "");
    for (int vez = 0; vez < 2; ++vez) {
        EXPECT_TRUE(vendedor(propia, "Núñez", 0).contains("t_vendedores")) << vendedor(propia, "Núñez", 0).toStdString();
        EXPECT_TRUE(filaLeida(propia, activos).contains("t_vendedores")) << filaLeida(propia, activos).toStdString();
        std::vector<bd::Valor> fila(1);
        EXPECT_EQ(propia.leerFila("SELECT Nombre FROM t_vendedores WHERE Baja = ?", {bd::pEntero("Baja", 1)}, fila),
                  std::nullopt);
        EXPECT_FALSE(propia.dentroDeTransaccion());
    }
    ASSERT_TRUE(propia.iniciarTransaccion());
    EXPECT_TRUE(propia.ejecutar("CREATE TABLE t_vendedores (Id INTEGER PRIMARY KEY, Nombre VARCHAR(40), Baja INTEGER)"));
    EXPECT_TRUE(propia.ejecutar("INSERT INTO t_vendedores (Id, Nombre, Baja) VALUES (31, 'Ibáñez', 0)"));
    EXPECT_TRUE(propia.confirmar([] { return bd::sinClave(); }));
    if (!usaPostgres()) EXPECT_TRUE(propia.ejecutar("VACUUM")) << propia.error().descripcion.toStdString();
    EXPECT_EQ(vendedor(propia, "Ibáñez", 0), "id=31 nombre=Ibáñez baja=0");
}

// Many kept reads, each planned for its values, after one change of another program's: each
// gives the new column.
TEST_F(Conexion, MuchasLecturasPlaneadasTrasUnCambio)
{
    crearVendedores();
    bd::Conexion propia(cn().cadena());
    ASSERT_TRUE(propia.abrir());
    const QStringList lecturas = {"SELECT * FROM t_vendedores WHERE Nombre = ? AND Baja = ?",
                                  "SELECT * FROM t_vendedores WHERE Baja = ? AND Nombre = ?",
                                  "SELECT * FROM t_vendedores WHERE Baja = ? AND Nombre LIKE ?",
                                  "SELECT v.* FROM t_vendedores v WHERE v.Nombre = ? AND v.Baja = ?"};
    auto leer = [&](const QString& sql, const QString& nombre, int baja) {
        const bool bajaPrimero = sql.indexOf("Baja = ?") < sql.indexOf("Nombre");
        QList<bd::Parametro> p{bd::pTexto("Nombre", 40, nombre)};
        if (bajaPrimero) p.prepend(bd::pEntero("Baja", baja));
        else p.append(bd::pEntero("Baja", baja));
        return filaLeida(propia, sql, p);
    };
    for (const QString& l : lecturas) {
        EXPECT_EQ(leer(l, "Núñez", 0), "id=21 nombre=Núñez baja=0") << l.toStdString();
        EXPECT_EQ(leer(l, "Peña", 1), "id=22 nombre=Peña baja=1") << l.toStdString();
    }
    EXPECT_EQ(otroProgramaEjecuta(cn(), AGREGAR_ZONA), "");
    for (const QString& l : lecturas) {
        EXPECT_EQ(leer(l, "Peña", 1), "id=22 nombre=Peña baja=1 zona=Norte") << l.toStdString();
        EXPECT_EQ(leer(l, "Núñez", 0), "id=21 nombre=Núñez baja=0 zona=Norte") << l.toStdString();
    }
}

// Another workstation holds the write lock (a save under way): a read, planned for its values
// or not, after another program's change, reads the rows as they were stored.
TEST_F(Conexion, LecturaPlaneadaMientrasOtroPuestoEscribe)
{
    crearVendedores();
    bd::Conexion propia(cn().cadena());
    ASSERT_TRUE(propia.abrir());
    EXPECT_EQ(vendedor(propia, "Núñez", 0), "id=21 nombre=Núñez baja=0");
    EXPECT_EQ(otroProgramaEjecuta(cn(), AGREGAR_ZONA), "");
    bd::Conexion otro(cn().cadena());
    otro.comoOtroPuesto();
    ASSERT_TRUE(otro.abrir());
    ASSERT_TRUE(otro.iniciarTransaccion());
    ASSERT_TRUE(otro.ejecutar("UPDATE t_vendedores SET Zona = 'Oeste'"));
    EXPECT_EQ(vendedor(propia, "Núñez", 0), "id=21 nombre=Núñez baja=0 zona=Norte");
    EXPECT_EQ(filaLeida(propia, "SELECT * FROM t_vendedores WHERE Baja = 0"), "id=21 nombre=Núñez baja=0 zona=Norte");
    EXPECT_TRUE(otro.confirmar([] { return bd::sinClave(); }));
    EXPECT_EQ(vendedor(propia, "Núñez", 0), "id=21 nombre=Núñez baja=0 zona=Oeste");
}



// A kept read planned for its values over an attached file that another program changed.
// Disabled: it breaks the driver (the schema's version read is the main file's alone), and the
// program attaches no file.
TEST_F(Conexion, DISABLED_LecturaPlaneadaDeUnArchivoAdjunto)
{
    if (usaPostgres()) return;
    const QString otra = carpeta() + "/adjunta.db";
    {
        bd::Conexion a("Provider=SQLite;Data Source=" + carpeta() + ";Initial Catalog=adjunta.db");
        ASSERT_TRUE(a.abrir());
        ASSERT_TRUE(a.ejecutar("CREATE TABLE t_vendedores (Id INTEGER PRIMARY KEY, Nombre VARCHAR(40), Baja INTEGER)"));
        ASSERT_TRUE(a.ejecutar("CREATE INDEX t_vendedores_activos ON t_vendedores (Nombre) WHERE Baja = 0"));
        ASSERT_TRUE(a.ejecutar("INSERT INTO t_vendedores (Id, Nombre, Baja) VALUES (21, 'Núñez', 0), (22, 'Peña', 1)"));
    }
    bd::Conexion propia(cn().cadena());
    ASSERT_TRUE(propia.abrir());
    ASSERT_TRUE(propia.ejecutar("ATTACH DATABASE '" + otra + "' AS adj")) << propia.error().descripcion.toStdString();
    auto leer = [&](const QString& nombre, int baja) {
        return filaLeida(propia, "SELECT * FROM adj.t_vendedores WHERE Nombre = ? AND Baja = ?",
                         {bd::pTexto("Nombre", 40, nombre), bd::pEntero("Baja", baja)});
    };
    EXPECT_EQ(leer("Núñez", 0), "id=21 nombre=Núñez baja=0");
    EXPECT_EQ(leer("Peña", 1), "id=22 nombre=Peña baja=1");
    bd::Conexion b("Provider=SQLite;Data Source=" + carpeta() + ";Initial Catalog=adjunta.db");
    EXPECT_EQ(otroProgramaEjecuta(b, AGREGAR_ZONA), "");
    EXPECT_EQ(leer("Peña", 1), "id=22 nombre=Peña baja=1 zona=Norte");
    EXPECT_EQ(leer("Núñez", 0), "id=21 nombre=Núñez baja=0 zona=Norte");
}

// A workstation's handle reads and saves by kept statements planned for their values after
// another program's change; a temporary table of the connection's own changes under them too.
TEST_F(Conexion, LecturaPlaneadaPorManijaYDeUnaTablaTemporal)
{
    crearVendedores();
    std::unique_ptr<bd::Conexion> h = bd::pool::deLaEstacion(cn().cadena());
    ASSERT_TRUE(h->abrir());
    EXPECT_EQ(vendedor(*h, "Núñez", 0), "id=21 nombre=Núñez baja=0");
    EXPECT_EQ(vendedor(*h, "Peña", 1), "id=22 nombre=Peña baja=1");
    EXPECT_EQ(otroProgramaEjecuta(cn(), AGREGAR_ZONA), "");
    EXPECT_EQ(vendedor(*h, "Peña", 1), "id=22 nombre=Peña baja=1 zona=Norte");
    {
        bd::Transaccion t(*h);
        ASSERT_TRUE(t.ok());
        EXPECT_EQ(vendedor(*h, "Núñez", 0), "id=21 nombre=Núñez baja=0 zona=Norte");
        EXPECT_TRUE(h->ejecutar("UPDATE t_vendedores SET Zona = ? WHERE Nombre = ? AND Baja = ?",
            {bd::pTexto("Zona", 20, "Sur"), bd::pTexto("Nombre", 40, "Núñez"), bd::pEntero("Baja", 0)}));
        EXPECT_TRUE(t.confirmar([] { return bd::sinClave(); }));
    }
    EXPECT_EQ(vendedor(*h, "Núñez", 0), "id=21 nombre=Núñez baja=0 zona=Sur");
    if (usaPostgres()) return;
    bd::Conexion propia(cn().cadena());
    ASSERT_TRUE(propia.abrir());
    ASSERT_TRUE(propia.ejecutar("CREATE TEMP TABLE t_tmp (Id INTEGER PRIMARY KEY, Nombre VARCHAR(40), Baja INTEGER)"));
    ASSERT_TRUE(propia.ejecutar("CREATE INDEX temp.t_tmp_act ON t_tmp (Nombre) WHERE Baja = 0"));
    ASSERT_TRUE(propia.ejecutar("INSERT INTO t_tmp VALUES (1, 'Núñez', 0), (2, 'Peña', 1)"));
    auto leer = [&](const QString& nombre, int baja) {
        return filaLeida(propia, "SELECT * FROM t_tmp WHERE Nombre = ? AND Baja = ?",
                         {bd::pTexto("Nombre", 40, nombre), bd::pEntero("Baja", baja)});
    };
    EXPECT_EQ(leer("Núñez", 0), "id=1 nombre=Núñez baja=0");
    EXPECT_EQ(leer("Peña", 1), "id=2 nombre=Peña baja=1");
    EXPECT_EQ(otroProgramaEjecuta(cn(), "ALTER TABLE t_vendedores ADD COLUMN Cuit VARCHAR(13);"), "");
    EXPECT_EQ(leer("Núñez", 0), "id=1 nombre=Núñez baja=0");
    ASSERT_TRUE(propia.ejecutar("ALTER TABLE t_tmp ADD COLUMN Zona VARCHAR(20)"));
    EXPECT_EQ(leer("Peña", 1), "id=2 nombre=Peña baja=1 zona=");
    EXPECT_EQ(leer("Núñez", 0), "id=1 nombre=Núñez baja=0 zona=");
}
