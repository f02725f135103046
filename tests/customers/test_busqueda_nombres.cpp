// The search of customers by part of their names through the names' index: the same customers
// as the plain LIKE over the three columns for hostile and accented texts, the index kept as
// customers are added, renamed, recoded and removed, filled for customers that were there before
// it, and used by the database's plan.
#include "common/bdprueba.h"
#include "customers/CondicionClientes.h"
#include "customers/clsClientes.h"
#include "platform/db/migraciones.h"
#include "platform/db/sqltexto.h"
#include "shell/globales.h"
#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>

namespace test_busqueda_nombres {

using Codigos = std::vector<int>;

class BusquedaNombres : public prueba::BdPrueba {
protected:
    void cliente(bd::Conexion& c, int cod, const char* nombre, const char* facNombre, const char* licencia)
    {
        auto lit = [](const char* s) { return s ? bd::Texto(QString::fromUtf8(s)) : QString("NULL"); };
        ASSERT_TRUE(c.ejecutar(QString("INSERT INTO Clientes (Cli_Cod, Cli_Estado, Cli_Nombre, Cli_FacNombre, Cli_Licencia) "
                                       "VALUES (%1, 1, %2, %3, %4)")
                                   .arg(cod)
                                   .arg(lit(nombre), lit(facNombre), lit(licencia))))
            << qPrintable(c.error().descripcion);
    }

    void fixture(bd::Conexion& c)
    {
        cliente(c, 1, "MUÑOZ JOSÉ", "Muñoz y Cía", nullptr);
        cliente(c, 2, "O'Brien", "", "lic-o'brien");
        cliente(c, 3, "Descuento 100%", "Promo 50% off", "");
        cliente(c, 4, "Árbol_Verde SRL", "ARBOL VERDE", "arbol_1");
        cliente(c, 5, "Comillas \"dobles\"", nullptr, "barra \\ invertida");
        cliente(c, 6, "Jose Perez", "Signo ! admiración", "ab!c");
        cliente(c, 7, "Ñandú", "ÑANDÚ S.A.", "nandu");
        cliente(c, 8, "Bolsa", "bolxverde", nullptr);
        cliente(c, 9, "Arboleda", nullptr, nullptr);
    }

    Codigos buscar(bd::Conexion& c, const QString& condicion)
    {
        Codigos r;
        bd::RS rs = c.consultar("SELECT Cli_Cod FROM Clientes WHERE " + condicion + " ORDER BY Cli_Cod");
        EXPECT_TRUE(rs) << qPrintable(c.error().descripcion) << "\n" << qPrintable(condicion);
        if (!rs) return r;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) r.push_back(rs->campo("Cli_Cod").entero());
        return r;
    }

    // What the search has always run: LIKE with the text between wildcards on each name.
    static QString comoAntes(const QString& texto)
    {
        const QString p = bd::Contiene(texto);
        return "(Cli_Nombre LIKE " + p + " OR Cli_FacNombre LIKE " + p + " OR Cli_Licencia LIKE " + p + ")";
    }

    Codigos indexada(const char* texto) { return buscar(cn(), condcli::CondicionNombres(QString::fromUtf8(texto), cn().motor())); }

    QStringList plan(const QString& condicion)
    {
        const bool pg = cn().motor() == bd::Motor::PostgreSQL;
        // a table of a few rows is read whole whatever its indexes: the plan is asked with the
        // scan of the whole table priced out
        if (pg) sql("SET enable_seqscan = off");
        bd::RS rs = cn().consultar(QString(pg ? "EXPLAIN " : "EXPLAIN QUERY PLAN ") + "SELECT Cli_Cod FROM Clientes WHERE " + condicion);
        EXPECT_TRUE(rs) << qPrintable(cn().error().descripcion);
        QStringList r;
        if (rs)
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) r << rs->campo(pg ? 0 : 3).texto();
        if (pg) sql("RESET enable_seqscan");
        return r;
    }
};

TEST_F(BusquedaNombres, LosMismosClientesQueLaBusquedaSinIndice)
{
    fixture(cn());
    struct Caso { const char* texto; Codigos esperados; };
    const std::vector<Caso> casos{
        {"muñoz", {1}},
        {"MUÑOZ Y", {1}},
        {"y cía", {1}},
        {"josé", {1}},            // accents stay: "Jose" is another name
        {"jose", {6}},
        {"ÁRBOL", {4}},
        {"arbol", {4, 9}},
        {"ñandú", {7}},
        {"ÑANDÚ", {7}},
        {"ñandu", {}},
        {"nandu", {7}},
        {"s.a.", {7}},
        {"100%", {3}},
        {"%", {3}},                // a literal percent sign
        {"0% o", {3}},
        {"_", {4}},                // a literal underscore, not any character
        {"bol_v", {4}},
        {"bolxv", {8}},
        {"'", {2}},
        {"o'b", {2}},
        {"\"dobles\"", {5}},
        {"s \"d", {5}},
        {"\\", {5}},
        {"a \\ i", {5}},
        {"!", {6}},
        {"b!c", {6}},
        {"ab", {6}},               // shorter than a trigram
        {"ñ", {1, 7}},
        {"É", {1}},                // one or two letters, lowered as the longer texts are
        {"ú", {7}},
        {"Ñu", {}},
        {"ÑA", {7}},
        {"' OR 1=1 --", {}},
        {"\") OR (\"", {}},
        {"zzz", {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.texto);
        EXPECT_EQ(indexada(k.texto), k.esperados);
        EXPECT_EQ(buscar(cn(), comoAntes(QString::fromUtf8(k.texto))), k.esperados);
    }
}

// The customer picker's look-up by name runs the same condition.
TEST_F(BusquedaNombres, TraigoNumPorParteDelNombre)
{
    fixture(cn());
    clsClientes c;
    EXPECT_EQ(c.traigoNum("  bolxv "), 8);
    EXPECT_EQ(c.traigoNum("a \\ i"), 5);
    EXPECT_EQ(c.traigoNum("zzz"), 0);
}

TEST_F(BusquedaNombres, ElIndiceSigueALosCambiosDeClientes)
{
    fixture(cn());
    // "tr" and "ñ" are shorter than a trigram: found by another way than the longer texts
    sql("UPDATE Clientes SET Cli_Nombre = 'Avestruz Austral' WHERE Cli_Cod = 7");
    EXPECT_EQ(indexada("avestruz"), Codigos{7});
    EXPECT_EQ(indexada("TR"), Codigos{7});
    EXPECT_EQ(indexada("ñandú"), Codigos{7});   // still in its invoicing name
    EXPECT_EQ(indexada("ñ"), (Codigos{1, 7}));
    sql("UPDATE Clientes SET Cli_FacNombre = NULL, Cli_Licencia = 'otra' WHERE Cli_Cod = 7");
    EXPECT_EQ(indexada("ñandú"), Codigos{});
    EXPECT_EQ(indexada("nandu"), Codigos{});
    EXPECT_EQ(indexada("ñ"), Codigos{1});
    sql("UPDATE Clientes SET Cli_Cod = 70 WHERE Cli_Cod = 7");
    EXPECT_EQ(indexada("avestruz"), Codigos{70});
    EXPECT_EQ(indexada("tr"), Codigos{70});
    sql("UPDATE Clientes SET Cli_Estado = 2 WHERE Cli_Cod = 70");   // a column of no name
    EXPECT_EQ(indexada("avestruz"), Codigos{70});
    sql("DELETE FROM Clientes WHERE Cli_Cod = 70");
    EXPECT_EQ(indexada("avestruz"), Codigos{});
    EXPECT_EQ(indexada("tr"), Codigos{});
    cliente(cn(), 71, "Nuevo Ñandú", nullptr, nullptr);
    EXPECT_EQ(indexada("vo ñan"), Codigos{71});
    EXPECT_EQ(indexada("ñ"), (Codigos{1, 71}));
    if (!prueba::usaPostgres()) return;
    // emptied at once, and filled again with the same codes
    sql("TRUNCATE Clientes CASCADE");
    EXPECT_EQ(indexada("ñ"), Codigos{});
    cliente(cn(), 1, "Peña Hnos.", nullptr, nullptr);
    EXPECT_EQ(indexada("ñ"), Codigos{1});
    EXPECT_EQ(indexada("tr"), Codigos{});
}

// A database that had customers before the index: the upgrade indexes them.
TEST_F(BusquedaNombres, ElIndiceIncluyeLosClientesAnteriores)
{
    QString base;
    const QString cadena = prueba::crearBaseVacia(&base);
    {
        bd::Conexion c(cadena);
        ASSERT_TRUE(c.abrir());
        QString error;
        ASSERT_GT(prueba::migrarSalvo(c,
                                      [](const bd::Migracion& m) {
                                          return m.descripcion == "busqueda de clientes por nombre"
                                                 || m.descripcion == "nombres de clientes en minusculas"
                                                 || m.descripcion == "nombres en minusculas por nombre"
                                                 || m.descripcion == "letras de los nombres de clientes";
                                      },
                                      &error),
                  0)
            << qPrintable(error);
        fixture(c);
        ASSERT_TRUE(bd::aplicarMigraciones(c, &error)) << qPrintable(error);
        EXPECT_EQ(buscar(c, condcli::CondicionNombres("ÑANDÚ s", c.motor())), Codigos{7});
        EXPECT_EQ(buscar(c, condcli::CondicionNombres("bol_v", c.motor())), Codigos{4});
        EXPECT_EQ(buscar(c, condcli::CondicionNombres("arbol", c.motor())), (Codigos{4, 9}));
        EXPECT_EQ(buscar(c, condcli::CondicionNombres("ñ", c.motor())), (Codigos{1, 7}));
        EXPECT_EQ(buscar(c, condcli::CondicionNombres("Ab", c.motor())), Codigos{6});
    }
    prueba::borrarBase(base);
}

// A PostgreSQL user who may not install pg_trgm still gets the schema, without the indexes, and
// the search finds the same customers.
TEST_F(BusquedaNombres, SinPgTrgmElEsquemaSeAplicaSinIndice)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "PostgreSQL only";
    QString base;
    const QString cadena = prueba::crearBaseVacia(&base);
    const QString rol = "qel_sin_trgm_" + QString::number(QCoreApplication::applicationPid());
    {
        bd::Conexion admin(cadena);
        ASSERT_TRUE(admin.abrir());
        // the schema's other extension is there already; the user may create tables, not extensions
        ASSERT_TRUE(admin.ejecutar("CREATE EXTENSION citext"));
        ASSERT_TRUE(admin.ejecutar("DROP ROLE IF EXISTS " + rol));
        ASSERT_TRUE(admin.ejecutar("CREATE ROLE " + rol + " LOGIN NOSUPERUSER"));
        ASSERT_TRUE(admin.ejecutar("GRANT USAGE, CREATE ON SCHEMA public TO " + rol));
        {
            bd::Conexion c("Provider=PostgreSQL;Data Source=" + prueba::pgHost() + "," + QString::number(prueba::pgPuerto())
                           + ";User Id=" + rol + ";Initial Catalog=" + base);
            ASSERT_TRUE(c.abrir()) << qPrintable(c.error().descripcion);
            EXPECT_FALSE(c.ejecutar("CREATE EXTENSION pg_trgm"));   // what the upgrade meets
            QString error;
            EXPECT_TRUE(bd::aplicarMigraciones(c, &error)) << qPrintable(error);
            EXPECT_EQ(admin.valor("SELECT COUNT(*) FROM pg_extension WHERE extname = 'pg_trgm'").toInt(), 0);
            EXPECT_EQ(admin.valor("SELECT COUNT(*) FROM pg_indexes WHERE indexname LIKE 'ix!_clientes!_%!_trgm' ESCAPE '!'").toInt(),
                      0);
            fixture(c);
            EXPECT_EQ(buscar(c, condcli::CondicionNombres("ÑANDÚ s", c.motor())), Codigos{7});
            EXPECT_EQ(buscar(c, condcli::CondicionNombres("bol_v", c.motor())), Codigos{4});
            EXPECT_EQ(buscar(c, condcli::CondicionNombres("a \\ i", c.motor())), Codigos{5});
        }
        // the role owns what it made; a role that owns nothing can go
        EXPECT_TRUE(admin.ejecutar("DROP OWNED BY " + rol)) << qPrintable(admin.error().descripcion);
    }
    prueba::borrarBase(base);
    EXPECT_TRUE(cn().ejecutar("DROP ROLE " + rol)) << qPrintable(cn().error().descripcion);
}

TEST_F(BusquedaNombres, ElPlanUsaElIndice)
{
    fixture(cn());
    const QStringList p = plan(condcli::CondicionNombres("muñoz", cn().motor()));
    const QString todo = p.join('\n');
    if (cn().motor() == bd::Motor::PostgreSQL) {
        for (const char* ix : {"ix_clientes_nombre_trgm", "ix_clientes_facnombre_trgm", "ix_clientes_licencia_trgm"})
            EXPECT_TRUE(todo.contains(ix)) << ix << "\n" << qPrintable(todo);
        EXPECT_FALSE(todo.contains("Seq Scan")) << qPrintable(todo);
    } else {
        EXPECT_TRUE(todo.contains("SCAN Clientes_Busqueda VIRTUAL TABLE")) << qPrintable(todo);
        EXPECT_TRUE(todo.contains("SEARCH Clientes USING INTEGER PRIMARY KEY")) << qPrintable(todo);
        EXPECT_FALSE(todo.contains(QRegularExpression("SCAN Clientes($|\\s)"))) << qPrintable(todo);
    }
    // one or two letters: the names lowered beforehand are read, and no customer's names are
    // lowered one by one
    const QString corto = plan(condcli::CondicionNombres("ñ", cn().motor())).join('\n');
    EXPECT_TRUE(corto.contains("clientes_minusculas", Qt::CaseInsensitive)) << qPrintable(corto);
    // PostgreSQL: through the letters of the names
    if (cn().motor() == bd::Motor::PostgreSQL) EXPECT_TRUE(corto.contains("ix_clientes_minusculas_letras")) << qPrintable(corto);
    EXPECT_FALSE(corto.contains("~~*")) << qPrintable(corto);
}

// The picker's pages give the customers the plain LIKE gives, whether they are found among the
// next names in order or among every match (one name looked at first).
TEST_F(BusquedaNombres, LasPaginasDanLosMismosClientesQueLaBusquedaSinIndice)
{
    fixture(cn());
    // a capital whose lowered form may be longer than itself
    cliente(cn(), 10, "İZMİR Turismo", "Dİ MARCO", nullptr);
    for (const char* t : {"İ", "iz", "İz", "Dİ", "ÑANDÚ s", "ñandú", "Ñu", "ñ", "É", "josé", "o'b", "'", "100%", "%", "bol_v", "_", "a \\ i", "\\",
                          "ab!c", "!", "\"dobles\"", "ar", "ARBOL", "x", "qw"})
        for (int tramo : {10000, 1}) {
            SCOPED_TRACE(std::string(t) + ", " + std::to_string(tramo));
            Codigos leidos;
            bd::RS rs = condcli::LeerPaginaNombres(cn(), QString::fromUtf8(t), {}, 100, tramo);
            ASSERT_TRUE(rs) << qPrintable(cn().error().descripcion);
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) leidos.push_back(rs->campo("Cli_Cod").entero());
            std::sort(leidos.begin(), leidos.end());
            EXPECT_EQ(leidos, buscar(cn(), comoAntes(QString::fromUtf8(t))));
        }
    if (prueba::usaPostgres()) EXPECT_EQ(valor("SHOW max_parallel_workers_per_gather").toString(), "2");
}

// PostgreSQL: a page found among the next names in order reads no customer but its own rows;
// the names are looked at in the index of the lowered names.
TEST_F(BusquedaNombres, UnaPaginaEntreLosPrimerosNombresLeeSoloSusClientes)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "SQLite recorre el índice de nombres de sus clientes";
    fixture(cn());
    // a table of a few rows is read whole whatever its indexes: that way is priced out
    sql("SET enable_seqscan = off");
    ASSERT_TRUE(cn().iniciarTransaccion());
    // the two that hold it come seventh and eighth in name order
    bd::RS rs = condcli::LeerPaginaNombres(cn(), "ñ", {}, 2, 10000);
    ASSERT_TRUE(rs) << qPrintable(cn().error().descripcion);
    EXPECT_EQ(rs->RecordCount(), 2);
    // this transaction's reads so far
    EXPECT_EQ(valor("SELECT seq_tup_read + COALESCE(idx_tup_fetch, 0) FROM pg_stat_xact_user_tables WHERE relname = 'clientes'").toInt(), 2);
    cn().deshacer();
    sql("RESET enable_seqscan");
}

} // namespace test_busqueda_nombres
