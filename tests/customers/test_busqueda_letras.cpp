// The picker's search of one or two letters through the letters of the customers' names: the
// same customers as the plain LIKE over the three names whichever way the page is read, while
// customers are added, renamed, recoded and removed, and for the customers a database held
// before the letters were kept.
#include "common/bdprueba.h"
#include "customers/CondicionClientes.h"
#include "platform/db/migraciones.h"
#include "platform/db/sqltexto.h"
#include <algorithm>

namespace test_busqueda_letras {

using Codigos = std::vector<int>;

class BusquedaLetras : public prueba::BdPrueba {
protected:
    static void cliente(bd::Conexion& c, int cod, const char* nombre, const char* facNombre, const char* licencia)
    {
        auto lit = [](const char* s) { return s ? bd::Texto(QString::fromUtf8(s)) : QString("NULL"); };
        ASSERT_TRUE(c.ejecutar(QString("INSERT INTO Clientes (Cli_Cod, Cli_Estado, Cli_Nombre, Cli_FacNombre, Cli_Licencia) "
                                       "VALUES (%1, 1, %2, %3, %4)")
                                   .arg(cod)
                                   .arg(lit(nombre), lit(facNombre), lit(licencia))))
            << qPrintable(c.error().descripcion);
    }

    // An office's names: accents and capitals typed every way, an apostrophe, a company's form,
    // a letter at the very end of a name, one without a name.
    static void fixture(bd::Conexion& c)
    {
        cliente(c, 101, "MUÑOZ JOSÉ", "Muñoz y Cía", "LIC-101");
        cliente(c, 102, "O'Brien Seguros", "", "lic-o'brien");
        cliente(c, 103, "Gómez Hnos.", "GOMEZ HNOS SRL", nullptr);
        cliente(c, 104, "Núñez, Inés", nullptr, "LIC-104");
        cliente(c, 105, "Ibáñez e Hijos", "Ibañez e Hijos SA", "");
        cliente(c, 106, "Fernández Ñancucheo", "Fernandez", "LIC-106-X");
        cliente(c, 107, nullptr, "Peña Productores Asesores", "LIC-107");
        cliente(c, 108, "Díaz Walter", "Diaz W", "LIC-108");
        cliente(c, 109, "Ledesma Ana", "Ledesma Ana", "x");
    }

    // The customers the SQLite letters hold for a text of one or two letters, read straight
    // from the index.
    Codigos indice(const QString& texto)
    {
        Codigos r;
        bd::RS rs = cn().consultar("SELECT rowid AS cod FROM Clientes_Letras WHERE Clientes_Letras MATCH '\"' || hex(lower("
                                   + bd::Texto(texto) + ")) || '\"' ORDER BY rowid");
        EXPECT_TRUE(rs) << qPrintable(cn().error().descripcion);
        for (; rs && !rs->Eof(); rs->MoveNext()) r.push_back(rs->campo("cod").entero());
        return r;
    }

    Codigos plano(bd::Conexion& c, const QString& texto)
    {
        const QString p = bd::Contiene(texto);
        Codigos r;
        bd::RS rs = c.consultar("SELECT Cli_Cod FROM Clientes WHERE Cli_Nombre LIKE " + p + " OR Cli_FacNombre LIKE " + p
                                + " OR Cli_Licencia LIKE " + p + " ORDER BY Cli_Cod");
        EXPECT_TRUE(rs) << qPrintable(c.error().descripcion);
        for (; rs && !rs->Eof(); rs->MoveNext()) r.push_back(rs->campo("Cli_Cod").entero());
        return r;
    }

    // Every page the picker reads, the customers without a name after those with one; the walk
    // of `tramo` names decides whether the letters are read at once, after a walk, or not at all.
    Codigos paginas(bd::Conexion& c, const QString& texto, int tramo)
    {
        Codigos r;
        condcli::PosicionNombres despues;
        for (int vuelta = 0; vuelta < 20; ++vuelta) {
            bd::RS rs = condcli::LeerPaginaNombres(c, texto, despues, 2, tramo);
            EXPECT_TRUE(rs) << qPrintable(c.error().descripcion);
            if (!rs) break;
            int leidas = 0;
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext(), ++leidas) {
                r.push_back(rs->campo("Cli_Cod").entero());
                despues.hay = true;
                despues.nombre = rs->campo("Cli_Nombre").texto();
                despues.cod = rs->campo("Cli_Cod").entero();
            }
            if (leidas == 2) continue;
            if (despues.sinNombre) break;
            despues = {true, false, {}, 0};
        }
        std::sort(r.begin(), r.end());
        return r;
    }

    // The texts worked by hand: what each finds.
    struct Caso { const char* texto; Codigos esperados; };
    void comprobar(bd::Conexion& c, const std::vector<Caso>& casos)
    {
        for (const Caso& k : casos)
            for (int tramo : {10000, 2, 1}) {
                SCOPED_TRACE(std::string(k.texto) + ", tramo " + std::to_string(tramo));
                EXPECT_EQ(paginas(c, QString::fromUtf8(k.texto), tramo), k.esperados);
                EXPECT_EQ(plano(c, QString::fromUtf8(k.texto)), k.esperados);
            }
    }
};

TEST_F(BusquedaLetras, LasMismasQueLaBusquedaSinIndice)
{
    fixture(cn());
    comprobar(cn(), {
        {"ñ", {101, 104, 105, 106, 107}},
        {"Ñ", {101, 104, 105, 106, 107}},
        {"ña", {106, 107}},     // "Ñancucheo", "Peña"
        {"'", {102}},
        {"o'", {102}},
        {"w", {108}},
        {"x", {106, 109}},      // the last letter of a licence, a licence of one letter
        {"-x", {106}},
        {"é", {101, 104}},
        {"e", {102, 103, 104, 105, 106, 107, 108, 109}},   // "josé" holds no "e"
        {"ez", {103, 104, 105, 106}},
        {"qw", {}},
        {"xq", {}},
        {" ", {101, 102, 103, 104, 105, 106, 107, 108, 109}},
        {"%", {}},
        {"_", {}},
        {"a\"", {}},
    });
}

TEST_F(BusquedaLetras, SiguenALosCambiosDeClientes)
{
    fixture(cn());
    sql("UPDATE Clientes SET Cli_Nombre = 'Walsh Ana' WHERE Cli_Cod = 109");
    sql("UPDATE Clientes SET Cli_FacNombre = NULL, Cli_Licencia = 'LIC-106' WHERE Cli_Cod = 106");
    sql("UPDATE Clientes SET Cli_Cod = 1106 WHERE Cli_Cod = 105");
    sql("UPDATE Clientes SET Cli_Estado = 2 WHERE Cli_Cod = 101");   // a column of no name
    sql("DELETE FROM Clientes WHERE Cli_Cod = 104");
    cliente(cn(), 104, "Quiroga Xavier", nullptr, nullptr);           // the same code, other names
    cliente(cn(), 110, "Zapata Ñ", nullptr, nullptr);
    comprobar(cn(), {
        {"w", {108, 109}},
        {"ñ", {101, 106, 107, 110, 1106}},
        {"ña", {106, 107}},
        {"x", {104, 109}},
        {"é", {101}},
        {"qu", {104}},
        {"ez", {103, 106, 1106}},
    });
    // The picker checks every row it reads against the names, so a word the index kept for an
    // old name would not show there: the index itself must have dropped it.
    const std::vector<std::pair<const char*, Codigos>> enElIndice = {
        {"x", {104, 109}},                        // 106's licence lost its X
        {"ñ", {101, 106, 107, 110, 1106}},        // 104 was Núñez, 105 moved to 1106
        {"é", {101}},                             // 104 was Inés
        {"ú", {}},                                // only 104's old name had it
        {"le", {109}},                            // 109 keeps Ledesma on its invoice name
        {"ib", {1106}},                           // not 105 any more
    };
    if (!prueba::usaPostgres()) {
        for (const auto& [texto, codigos] : enElIndice) {
            SCOPED_TRACE(texto);
            EXPECT_EQ(indice(QString::fromUtf8(texto)), codigos);
        }
    }
    // a customer gone takes its letters with it, and the index stays sound
    sql("DELETE FROM Clientes");
    comprobar(cn(), {{"ñ", {}}, {"w", {}}, {"a", {}}});
    if (!prueba::usaPostgres()) {
        for (const char* texto : {"ñ", "w", "a", "x", "le"}) {
            SCOPED_TRACE(texto);
            EXPECT_EQ(indice(QString::fromUtf8(texto)), Codigos{});
        }
        EXPECT_TRUE(cn().ejecutar("INSERT INTO Clientes_Letras (Clientes_Letras) VALUES ('integrity-check')"))
            << qPrintable(cn().error().descripcion);
    }
}

// A database that had customers before the letters were kept: the upgrade takes them in.
TEST_F(BusquedaLetras, IncluyenLosClientesAnteriores)
{
    QString base;
    const QString cadena = prueba::crearBaseVacia(&base);
    {
        bd::Conexion c(cadena);
        ASSERT_TRUE(c.abrir());
        QString error;
        ASSERT_EQ(prueba::migrarSalvo(c, [](const bd::Migracion& m) { return m.descripcion == "letras de los nombres de clientes en SQLite"; },
                                      &error),
                  1)
            << qPrintable(error);
        fixture(c);
        ASSERT_TRUE(bd::aplicarMigraciones(c, &error)) << qPrintable(error);
        comprobar(c, {{"ñ", {101, 104, 105, 106, 107}}, {"o'", {102}}, {"w", {108}}, {"x", {106, 109}}});
    }
    prueba::borrarBase(base);
}

} // namespace test_busqueda_letras
