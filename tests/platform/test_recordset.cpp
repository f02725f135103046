#include "common/bdprueba.h"
#include "platform/db/migraciones.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstring>

using namespace prueba;

class RecordsetBd : public BdPrueba {};

TEST_F(RecordsetBd, NavegaYLeeCamposSinMayusculas)
{
    sql("CREATE TABLE t_rs (Id INTEGER, Nombre " + QString(usaPostgres() ? "citext" : "TEXT") + ", Monto NUMERIC(19,4))");
    sql("INSERT INTO t_rs (Id, Nombre, Monto) VALUES (1, 'uno', 1.5), (2, NULL, NULL), (3, 'tres', 3)");
    bd::RS rs = cn().consultar("SELECT Id, Nombre, Monto FROM t_rs ORDER BY Id");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 3);
    ASSERT_EQ(rs->cantidadCampos(), 3);
    EXPECT_EQ(rs->campo("NOMBRE").texto(), "uno");
    EXPECT_EQ(rs->campo("nombre").texto(), "uno");
    EXPECT_EQ(rs->campo("MONTO").moneda().aTextoSQL(), "1.5000");
    EXPECT_TRUE(rs->campo("NoExiste").esNulo());
    EXPECT_FALSE(rs->existe("NoExiste"));
    rs->MoveNext();
    EXPECT_TRUE(rs->campo("Nombre").esNulo());
    EXPECT_EQ(rs->campo("Nombre").texto(), "");
    EXPECT_EQ(rs->campo("Monto").entero(), 0);
    rs->MoveLast();
    EXPECT_EQ(rs->campo("id").entero(), 3);
    rs->MoveNext();
    EXPECT_TRUE(rs->Eof());
    EXPECT_TRUE(rs->campo("Id").esNulo());
    rs->MovePrevious();
    rs->MovePrevious();
    EXPECT_EQ(rs->campo(0).entero(), 2);
    rs->MoveFirst();
    rs->MovePrevious();
    EXPECT_TRUE(rs->Bof());
    rs->irA(2);
    EXPECT_EQ(rs->campo("Nombre").texto(), "tres");
    EXPECT_EQ(rs->en(0, 1).texto(), "uno");
    EXPECT_EQ(rs->nombreCampo(1).toLower(), "nombre");

    bd::RS vacio = cn().consultar("SELECT Id, Nombre FROM t_rs WHERE Id > 99");
    ASSERT_TRUE(vacio);
    EXPECT_EQ(vacio->RecordCount(), 0);
    EXPECT_TRUE(vacio->Eof());
    EXPECT_TRUE(vacio->Bof());
    EXPECT_EQ(vacio->cantidadCampos(), 2);
}

namespace {

// Every cell of a result read through the record set and straight from the driver: the same
// value, the same type, the same NULL, and the same readings. With parameters the statement is
// the connection's kept one; atras meets the record set's rows from the last one.
void comparaConElControlador(bd::Conexion& c, const QString& sql, const QList<bd::Parametro>& params = {}, bool atras = false)
{
    SCOPED_TRACE(sql.toStdString());
    bd::RS rs = c.consultar(sql, params);
    ASSERT_TRUE(rs) << c.error().descripcion.toStdString();
    QSqlQuery q(c.db());
    q.setForwardOnly(true);
    if (params.isEmpty()) {
        ASSERT_TRUE(q.exec(sql));
    } else {
        ASSERT_TRUE(q.prepare(sql));
        for (int i = 0; i < params.size(); ++i) q.bindValue(i, params[i].valor);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    std::vector<QVariantList> filas;
    while (q.next()) {
        QVariantList f;
        for (int col = 0; col < q.record().count(); ++col) f << q.value(col);
        filas.push_back(std::move(f));
    }
    ASSERT_EQ(int(filas.size()), rs->RecordCount());
    for (int k = 0; k < int(filas.size()); ++k) {
        const int fila = atras ? int(filas.size()) - 1 - k : k;
        for (int col = 0; col < filas[size_t(fila)].size(); ++col) {
            SCOPED_TRACE(QString("fila %1, columna %2").arg(fila).arg(col).toStdString());
            const QVariant& esperado = filas[size_t(fila)][col];
            const bd::Valor directo(esperado);
            const bd::Valor v = rs->en(fila, col);
            EXPECT_EQ(v.variant().typeId(), esperado.typeId());
            EXPECT_EQ(v.variant().isNull(), esperado.isNull());
            if (!esperado.isNull()) EXPECT_EQ(v.variant(), esperado);
            EXPECT_EQ(v.esNulo(), directo.esNulo());
            EXPECT_EQ(v.texto(), directo.texto());
            EXPECT_EQ(v.texto().isNull(), directo.texto().isNull());
            EXPECT_EQ(v.largo(), directo.largo());
            EXPECT_EQ(v.entero(), directo.entero());
            EXPECT_EQ(v.doble(), directo.doble());
            EXPECT_EQ(v.moneda(), directo.moneda());
            EXPECT_EQ(v.booleano(), directo.booleano());
            EXPECT_EQ(v.fechaHora(), directo.fechaHora());
        }
    }
}

} // namespace

TEST_F(RecordsetBd, CadaTipoSeLeeComoLoDaElControlador)
{
    const bool pg = usaPostgres();
    sql(bd::traducirDDL("CREATE TABLE t_tipos (Id {ID}, Entero INTEGER, Grande BIGINT, Flag {FLAG}, Doble {DOBLE}, "
                        "Monto {MONEDA}, Nombre {TEXTO}, Alta {FECHA}, Datos {BLOB})",
                        pg ? bd::Motor::PostgreSQL : bd::Motor::SQLite));
    const QString blob = pg ? "'\\x00ff41'::bytea" : "X'00FF41'";
    sql("INSERT INTO t_tipos (Entero, Grande, Flag, Doble, Monto, Nombre, Alta, Datos) VALUES "
        "(-2147483648, 9007199254740993, 1, 2.5, 1234.5678, 'Ñandú, acción — 5 €', '2024-03-05 14:30:15', " + blob + "), "
        "(NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
        "(0, -9223372036854775807, 0, -0.125, -0.01, '', '1999-12-31 00:00:00', " + blob + ")");
    // a long text, kept apart from the short ones
    const QString largo = QString(3000, QChar(u'ñ')) + "fin";
    ASSERT_TRUE(cn().ejecutar("INSERT INTO t_tipos (Nombre) VALUES (?)", {bd::pTexto("Nombre", 0, largo)}));
    comparaConElControlador(cn(), "SELECT * FROM t_tipos ORDER BY Id");
    // a column whose values change type from row to row (SQLite keeps a type per value)
    comparaConElControlador(cn(), pg ? "SELECT 'a'::text AS x UNION ALL SELECT NULL UNION ALL SELECT '7'"
                                     : "SELECT 1 AS x UNION ALL SELECT 'a' UNION ALL SELECT NULL UNION ALL SELECT 2.5 "
                                       "UNION ALL SELECT X'01' UNION ALL SELECT 9007199254740993");
    comparaConElControlador(cn(), "SELECT COUNT(*), MAX(Monto), SUM(Grande), MIN(Nombre) FROM t_tipos");
    // the other kinds of text and whole number a server gives, with their NULLs
    if (pg)
        comparaConElControlador(cn(), "SELECT -7::smallint AS a, 'x y'::varchar(10) AS b, 'ab'::char(4) AS c, 'n'::name AS d, "
                                      "-5::int8 AS e, 9223372036854775807::int8 AS f, NULL::smallint AS g, NULL::varchar AS h, "
                                      "NULL::int8 AS i, ''::text AS j, 'ÑÜ€'::text AS k, 'Estudio Álvarez y Peña'::text AS l "
                                      "UNION ALL SELECT 32767, '', '', '', 0, -9223372036854775807 - 1, 1, 'z', 3, NULL, NULL, 'CABA 1000'");

    bd::RS rs = cn().consultar("SELECT * FROM t_tipos ORDER BY Id");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 4);
    EXPECT_EQ(rs->en(3, rs->indiceCampo("Nombre")).texto(), largo);
    EXPECT_EQ(rs->campo("Entero").entero(), -2147483647 - 1);
    EXPECT_EQ(rs->campo("Grande").largo(), Q_INT64_C(9007199254740993));
    EXPECT_TRUE(rs->campo("Flag").booleano());
    EXPECT_EQ(rs->campo("Doble").doble(), 2.5);
    EXPECT_EQ(rs->campo("Monto").moneda(), Moneda::desdeCrudo(12345678));
    EXPECT_EQ(rs->campo("Nombre").texto(), QString("Ñandú, acción — 5 €"));
    EXPECT_EQ(rs->campo("Alta").fechaHora(), QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15)));
    EXPECT_EQ(rs->campo("Alta").fecha(), QDate(2024, 3, 5));
    // PostgreSQL gives a date, SQLite its text
    EXPECT_EQ(rs->campo("Alta").variant().typeId(), pg ? QMetaType::QDateTime : QMetaType::QString);
    EXPECT_EQ(rs->campo("Datos").variant().toByteArray(), QByteArray("\x00\xff\x41", 3));

    rs->MoveNext();
    for (int c = 1; c < rs->cantidadCampos(); ++c) {
        SCOPED_TRACE(rs->nombreCampo(c).toStdString());
        const bd::Valor v = rs->campo(c);
        EXPECT_TRUE(v.esNulo());
        EXPECT_TRUE(v.variant().isNull());
        EXPECT_EQ(v.texto(), "");
        EXPECT_EQ(v.largo(), 0);
        EXPECT_EQ(v.doble(), 0.0);
        EXPECT_TRUE(v.moneda().esCero());
        EXPECT_FALSE(v.booleano());
        EXPECT_FALSE(v.fechaHora().isValid());
    }

    rs->MoveNext();
    EXPECT_FALSE(rs->campo("Flag").booleano());
    EXPECT_EQ(rs->campo("Grande").largo(), -Q_INT64_C(9223372036854775807));
    EXPECT_EQ(rs->campo("Monto").moneda(), Moneda::desdeCentavos(-1));
    EXPECT_FALSE(rs->campo("Nombre").esNulo());
    EXPECT_EQ(rs->campo("Nombre").texto(), "");

    // a value read outlives its record set
    const bd::Valor nombre = rs->en(0, rs->indiceCampo("Nombre"));
    rs.reset();
    EXPECT_EQ(nombre.texto(), QString("Ñandú, acción — 5 €"));
}

// The statements of a window's get and save take turns on one connection, each kept with what
// it reads: every type the schema uses, with its NULLs and its extremes, over more values than
// a block holds, reads as the driver gives it at every turn, from either end.
TEST_F(RecordsetBd, SentenciasGuardadasQueSeTurnanLeenComoElControlador)
{
    const bool pg = usaPostgres();
    sql(pg ? "CREATE TABLE t_turno (Id integer, Nombre citext, Corto varchar(30), Codigo char(24), Nota text, Entero integer, "
             "Grande bigint, Chico smallint, Monto numeric(19,4), Doble double precision, Flag boolean, Dia date, "
             "Alta timestamp, Datos bytea)"
           : "CREATE TABLE t_turno (Id INTEGER, Nombre TEXT, Corto VARCHAR(30), Codigo CHAR(24), Nota TEXT, Entero INTEGER, "
             "Grande BIGINT, Chico SMALLINT, Monto NUMERIC(19,4), Doble DOUBLE, Flag BOOLEAN, Dia DATE, Alta TIMESTAMP, "
             "Datos BLOB)");
    const QStringList textos = {"''", "'Ñandú €'", "NULL", "' Av. Corrientes 1234 '", "'O''Higgins'"};
    const QStringList enteros = {"-2147483648", "2147483647", "0"};
    const QStringList grandes = {"-9223372036854775807 - 1", "9223372036854775807", "-1250000"};
    QStringList filas;
    for (int i = 0; i < 200; ++i) {
        // every seventh row is all NULLs but its key
        auto o = [&](const QString& v) { return i % 7 == 3 ? QString("NULL") : v; };
        const QString t = textos[i % textos.size()];
        filas << QString("(%1, %2, %2, %2, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11)")
                     .arg(i).arg(o(t), o(enteros[i % 3]), o(grandes[i % 3]), o(i % 2 ? "-32768" : "32767"),
                                 o(QString("-%1.0475").arg(1000000 + i)), o("-2.5e300"), o(pg ? (i % 2 ? "true" : "false") : QString::number(i % 2)),
                                 o("'2024-02-29'"))
                     .arg(o("'2024-03-05 14:30:15'"), o(pg ? "'\\x00ff41'::bytea" : "X'00FF41'"));
    }
    sql("INSERT INTO t_turno VALUES " + filas.join(", "));
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        SCOPED_TRACE(vuelta);
        comparaConElControlador(cn(), "SELECT * FROM t_turno WHERE Id >= ? ORDER BY Id", {bd::pEntero("Id", vuelta)}, vuelta == 1);
        for (int id : {1, 3, 4}) {
            comparaConElControlador(cn(), "SELECT Grande, Nombre, Codigo, Flag, Entero FROM t_turno WHERE Id = ?", {bd::pEntero("Id", id)});
            comparaConElControlador(cn(), "SELECT Nombre, Entero, Grande, Dia, Chico FROM t_turno WHERE Id = ?", {bd::pEntero("Id", id)});
        }
        comparaConElControlador(cn(), "SELECT Entero, Nota FROM t_turno WHERE Id = ?", {bd::pEntero("Id", 5000)});
    }
}

TEST_F(RecordsetBd, UnResultadoGrandeSeLeeEntero)
{
    // more rows than any block or first reservation holds, read back in both directions
    const int n = 5000;
    bd::RS rs = cn().consultar(usaPostgres()
        ? QString("SELECT g AS Id, 'fila ' || g AS Nombre, CASE WHEN g % 7 = 0 THEN NULL ELSE g * 2 END AS Doble "
                  "FROM generate_series(1, %1) g").arg(n)
        : QString("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) "
                  "SELECT g AS Id, 'fila ' || g AS Nombre, CASE WHEN g % 7 = 0 THEN NULL ELSE g * 2 END AS Doble FROM s").arg(n));
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), n);
    int vistas = 0;
    for (rs->MoveLast(); !rs->Bof(); rs->MovePrevious()) {
        const int g = rs->posicion() + 1;
        ASSERT_EQ(rs->campo("Id").entero(), g);
        ASSERT_EQ(rs->campo("Nombre").texto(), QString("fila %1").arg(g));
        ASSERT_EQ(rs->campo("Doble").esNulo(), g % 7 == 0);
        if (g % 7) ASSERT_EQ(rs->campo("Doble").largo(), 2 * g);
        ++vistas;
    }
    EXPECT_EQ(vistas, n);
}

// A date held as text (SQLite) reads the same whatever form it was written in; a text that is
// no date reads as none.
TEST(PuroRecordset, FechaDeTexto)
{
    struct Caso { const char* texto; QDate fecha; QTime hora; };
    const Caso casos[] = {
        {"2025-03-07", QDate(2025, 3, 7), QTime(0, 0)},
        {" 2025-03-07 ", QDate(2025, 3, 7), QTime(0, 0)},
        {"2025-03-07 14:05", QDate(2025, 3, 7), QTime(14, 5)},
        {"2025-03-07 14:05:09", QDate(2025, 3, 7), QTime(14, 5, 9)},
        {"2025-03-07T14:05:09", QDate(2025, 3, 7), QTime(14, 5, 9)},
        {"2025-03-07 14:05:09.120", QDate(2025, 3, 7), QTime(14, 5, 9, 120)},
        {"2024-02-29 23:59:59", QDate(2024, 2, 29), QTime(23, 59, 59)},
        {"2025-02-29", QDate(), QTime()},
        {"2025-13-01", QDate(), QTime()},
        {"2025-03-07 24:00:00", QDate(2025, 3, 8), QTime(0, 0)},   // ISO 8601: the end of the day

        {"2025-3-7", QDate(), QTime()},
        {"07/03/2025", QDate(), QTime()},
        {"20250307", QDate(), QTime()},
        {"abcd-ef-gh", QDate(), QTime()},
        {"", QDate(), QTime()},
    };
    for (const Caso& c : casos) {
        const bd::Valor v{QVariant(QString::fromLatin1(c.texto))};
        EXPECT_EQ(v.fecha(), c.fecha) << c.texto;
        if (c.fecha.isValid()) EXPECT_EQ(v.fechaHora(), QDateTime(c.fecha, c.hora)) << c.texto;
        else EXPECT_FALSE(v.fechaHora().isValid()) << c.texto;
    }
}

// A server's UTF-8 text, as the record set reads it: ASCII through the short way, anything with
// a byte past it through the decoder, wherever that byte falls among the eight read at a time.
TEST(PuroRecordset, TextoUtf8)
{
    struct Caso { const char* bytes; QString texto; };
    const Caso casos[] = {
        {"", QStringView(u"").toString()},
        {"Calle 45", QStringView(u"Calle 45").toString()},                       // eight: one whole word
        {"CABA 1000", QStringView(u"CABA 1000").toString()},                     // eight and one more
        {"30-71234567-8 Av. Mayo", QStringView(u"30-71234567-8 Av. Mayo").toString()},
        {"\xc3\x91" "and\xc3\xba", QStringView(u"Ñandú").toString()},           // the first byte already past ASCII
        {"Pe\xc3\xb1" "aloz", QStringView(u"Peñaloz").toString()},              // within the first eight
        {"Estudio \xc3\x81lvarez", QStringView(u"Estudio Álvarez").toString()},  // the ninth byte
        {"Seguros del Pl\xc3\xa1" "ta", QStringView(u"Seguros del Pláta").toString()},
        {"Total 5 \xe2\x82\xac", QStringView(u"Total 5 €").toString()},          // three bytes, the last ones read one by one
        {"Tab\tya\x7f", QStringView(u"Tab\tya\u007f").toString()},               // control characters are ASCII too
    };
    for (const Caso& c : casos) {
        const QString t = bd::TextoUtf8(c.bytes, qsizetype(std::strlen(c.bytes)));
        EXPECT_EQ(t, c.texto) << c.bytes;
        EXPECT_FALSE(t.isNull()) << c.bytes;
    }
    // a character of two, three and four bytes (the last a surrogate pair) and a stray byte
    // no decoder takes (the replacement character), put after every count of ASCII bytes
    // around two words, so that it starts, straddles and ends each
    struct Ajeno { const char* bytes; QString texto; };
    const Ajeno ajenos[] = {
        {"\xc3\xb1", QStringView(u"ñ").toString()},
        {"\xe2\x82\xac", QStringView(u"€").toString()},
        {"\xf0\x9f\x93\x84", QStringView(u"\U0001F4C4").toString()},
        {"\x80", QStringView(u"\uFFFD").toString()},
    };
    for (const Ajeno& a : ajenos)
        for (int antes = 0; antes <= 17; ++antes) {
            const QByteArray bytes = QByteArray(antes, 'x') + a.bytes + "Lote 12";
            const QString t = bd::TextoUtf8(bytes.constData(), bytes.size());
            EXPECT_EQ(t, QString(antes, u'x') + a.texto + QStringView(u"Lote 12").toString()) << antes << ' ' << a.bytes;
        }
    // a long note, all ASCII but for its last character
    const QByteArray nota = QByteArray(100000, 'n') + "\xc3\xa1";
    const QString leida = bd::TextoUtf8(nota.constData(), nota.size());
    ASSERT_EQ(leida.size(), 100001);
    EXPECT_EQ(leida.back(), QChar(0xE1));
    EXPECT_EQ(leida.left(100000), QString(100000, u'n'));
}
