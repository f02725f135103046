// Text compares, searches and sorts with the same answers on SQLite and PostgreSQL: letters
// fold case (accented ones too), accents are kept, and LIKE patterns built by the program
// take every typed character literally.
#include "catalogs/frmCuentas.h"
#include "common/ventanaprueba.h"
#include "platform/db/migraciones.h"
#include "platform/db/sqltexto.h"

using namespace prueba;

namespace {

const QStringList NOMBRES = {
    "PEÑA HNOS",     // 1
    "Águila",        // 2
    "aguila",        // 3
    "O'Brien",       // 4
    "100% Algodón",  // 5
    "a_b",           // 6
    "axb",           // 7
    "C:\\Datos",     // 8
    "ÁRBOL",         // 9
    "árbol",         // 10
    "Ñandú",         // 11
    "Zeta",          // 12
    "Pena",          // 13
    "Straße",        // 14
    "¡Hola!",        // 15
};

class Paridad : public BdPrueba {
protected:
    void SetUp() override
    {
        BdPrueba::SetUp();
        if (HasFatalFailure()) return;
        sql(bd::traducirDDL("CREATE TABLE Paridad (Id INTEGER PRIMARY KEY, Nombre {TEXTO})", cn().motor()));
        for (int i = 0; i < NOMBRES.size(); ++i)
            ASSERT_TRUE(cn().ejecutar("INSERT INTO Paridad (Id, Nombre) VALUES (?, ?)",
                                      {bd::pEntero("Id", i + 1), bd::pTexto("Nombre", 0, NOMBRES[i])}))
                << cn().error().descripcion.toStdString();
    }
    // The keys of the rows that meet the condition; nullopt when the statement fails.
    std::optional<QList<int>> ids(const QString& condicion, const QList<bd::Parametro>& params = {})
    {
        bd::RS rs = cn().consultar("SELECT Id FROM Paridad WHERE " + condicion + " ORDER BY Id", params);
        if (!rs) return std::nullopt;
        QList<int> out;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) out << rs->campo(0).entero();
        return out;
    }
    QStringList columna(const QString& consulta)
    {
        QStringList out;
        bd::RS rs = cn().consultar(consulta);
        EXPECT_TRUE(rs) << cn().error().descripcion.toStdString();
        if (rs)
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) out << rs->campo(0).texto();
        return out;
    }
};

struct Caso {
    QString condicion;
    std::optional<QList<int>> filas; // nullopt: both refuse the statement
    QString valor = {};              // bound as the only parameter when not empty
};

TEST_F(Paridad, CondicionesDanLasMismasFilas)
{
    const QList<Caso> casos = {
        // = folds letters, accented ones included, and keeps accents
        {"Nombre = 'peña hnos'", QList<int>{1}},
        {"Nombre = 'PENA'", QList<int>{13}},
        {"Nombre = 'águila'", QList<int>{2}},
        {"Nombre = 'AGUILA'", QList<int>{3}},
        {"Nombre = 'árbol'", QList<int>{9, 10}},
        {"Nombre = 'ñANDÚ'", QList<int>{11}},
        {"Nombre = 'STRASSE'", QList<int>{}},
        {"Nombre IN ('ÁRBOL', 'zeta')", QList<int>{9, 10, 12}},
        {"Nombre <> 'árbol' AND Nombre LIKE 'á%' ESCAPE '!'", QList<int>{2}},
        {"Nombre = ?", QList<int>{2}, "ÁGUILA"},
        {"Nombre = 'o''brien'", QList<int>{4}},
        // the program's LIKE patterns: every typed character matches itself
        {"Nombre LIKE " + bd::Contiene("peña"), QList<int>{1}},
        {"Nombre LIKE " + bd::Contiene("á"), QList<int>{2, 9, 10}},
        {"Nombre LIKE " + bd::Contiene("Ñ"), QList<int>{1, 11}},
        {"Nombre LIKE " + bd::Empieza("a"), QList<int>{3, 6, 7}},
        {"Nombre LIKE " + bd::Empieza("Á"), QList<int>{2, 9, 10}},
        {"Nombre LIKE " + bd::Termina("HNOS"), QList<int>{1}},
        {"Nombre LIKE " + bd::Igual("árbol"), QList<int>{9, 10}},
        {"Nombre LIKE " + bd::Contiene("'"), QList<int>{4}},
        {"Nombre LIKE " + bd::Contiene("%"), QList<int>{5}},
        {"Nombre LIKE " + bd::Contiene("_"), QList<int>{6}},
        {"Nombre LIKE " + bd::Contiene("\\"), QList<int>{8}},
        {"Nombre LIKE " + bd::Contiene("c:\\d"), QList<int>{8}},
        {"Nombre LIKE " + bd::Contiene("!"), QList<int>{15}},
        {"Nombre LIKE " + bd::Contiene("[a]"), QList<int>{}},
        {"Nombre NOT LIKE " + bd::Contiene("a"), QList<int>{4, 9, 10}},
        // typed wildcards kept, a backslash or the escape character still literal
        {"Nombre LIKE " + bd::ConComodines("%a_b%"), QList<int>{6, 7}},
        {"Nombre LIKE " + bd::ConComodines("%\\%"), QList<int>{8}},
        {"Nombre LIKE " + bd::ConComodines("%hola!"), QList<int>{15}},
        {"Nombre LIKE " + bd::ConComodines("_andú"), QList<int>{11}},
        // "_" is one character, not one byte
        {"Nombre LIKE '_andú' ESCAPE '!'", QList<int>{11}},
        {"Nombre LIKE '__andú' ESCAPE '!'", QList<int>{}},
        // without ESCAPE the backslash escapes on both
        {"Nombre LIKE 'c:\\d%'", QList<int>{}},
        {"Nombre LIKE 'c:\\\\d%'", QList<int>{8}},
        {"Nombre LIKE 'a!_b' ESCAPE '!'", QList<int>{6}},
        {"Nombre LIKE 'a_b' ESCAPE ''", QList<int>{6, 7}},
        {"Nombre LIKE 'a!' ESCAPE '!'", std::nullopt},
        {"Nombre LIKE 'a' ESCAPE '!!'", std::nullopt},
        // lower and upper fold every letter and give plain text, compared case by case
        {"lower(Nombre) = 'peña hnos'", QList<int>{1}},
        {"lower(Nombre) = 'PEÑA HNOS'", QList<int>{}},
        {"upper(Nombre) = 'ÁGUILA'", QList<int>{2}},
        // "ß" rises to "SS", as on the Spanish ICU collation the databases are made with
        {"upper(Nombre) = 'STRASSE'", QList<int>{14}},
        {"upper(Nombre) = 'STRAßE'", QList<int>{}},
    };
    for (const Caso& c : casos) {
        QList<bd::Parametro> params;
        if (!c.valor.isEmpty()) params << bd::pTexto("Nombre", 0, c.valor);
        auto r = ids(c.condicion, params);
        if (!c.filas) {
            EXPECT_FALSE(r) << c.condicion.toStdString();
        } else {
            ASSERT_TRUE(r) << c.condicion.toStdString() << ": " << cn().error().descripcion.toStdString();
            EXPECT_EQ(*r, *c.filas) << c.condicion.toStdString();
        }
    }
}

TEST_F(Paridad, LowerUpperOrdenYUnicos)
{
    EXPECT_EQ(columna("SELECT lower(Nombre) || '|' || upper(Nombre) FROM Paridad WHERE Id IN (1, 2, 11, 14) ORDER BY Id"),
              (QStringList{"peña hnos|PEÑA HNOS", "águila|ÁGUILA", "ñandú|ÑANDÚ", "straße|STRASSE"}));
    // case does not split the order; words that differ before any accent sort alike on any
    // server locale
    EXPECT_EQ(columna("SELECT Nombre FROM Paridad WHERE Id IN (1, 3, 7, 12, 13) ORDER BY Nombre"),
              (QStringList{"aguila", "axb", "Pena", "PEÑA HNOS", "Zeta"}));
    EXPECT_EQ(valor("SELECT COUNT(DISTINCT Nombre) FROM Paridad").toInt(), NOMBRES.size() - 1);
    EXPECT_EQ(valor("SELECT MAX(Nombre) FROM Paridad WHERE Id IN (3, 12, 13)").toString(), "Zeta");

    sql(bd::traducirDDL("CREATE TABLE ParidadUnica (Nombre {TEXTO} UNIQUE)", cn().motor()));
    sql("INSERT INTO ParidadUnica (Nombre) VALUES ('PEÑA')");
    EXPECT_FALSE(cn().ejecutar("INSERT INTO ParidadUnica (Nombre) VALUES ('peña')"));
    EXPECT_TRUE(cn().ultimoFueClaveDuplicada());
    EXPECT_TRUE(cn().ejecutar("INSERT INTO ParidadUnica (Nombre) VALUES ('pena')")) << "accents are kept";
}

TEST_F(Paridad, PatronMasLargoQueElLimiteDeSQLite)
{
    // SQLite's own LIKE refuses patterns over 50000 bytes; here both backends search them.
    const QString largo = QString(30000, QChar(0xF1)) + "x"; // 60001 bytes in UTF-8
    ASSERT_TRUE(cn().ejecutar("INSERT INTO Paridad (Id, Nombre) VALUES (?, ?)",
                              {bd::pEntero("Id", 99), bd::pTexto("Nombre", 0, "a" + largo.toUpper() + "z")}));
    EXPECT_EQ(ids("Nombre LIKE " + bd::Contiene(largo)), QList<int>{99});
    EXPECT_EQ(ids("Nombre LIKE " + bd::Contiene(largo + "y")), QList<int>{});
}

class ParidadCuentas : public VentanaPrueba {};

TEST_F(ParidadCuentas, ElFiltroDeNombreTomaLaBarraLiteral)
{
    sql("INSERT INTO Cuentas (Cue_Cod, Cue_Nombre, Cue_Baja) VALUES (1, 'PEÑA C:\\CAJA', 0)");
    sql("INSERT INTO Cuentas (Cue_Cod, Cue_Nombre, Cue_Baja) VALUES (2, 'Pena_1', 0)");
    auto* w = dynamic_cast<frmCuentas*>(abrir("frmCuentas"));
    ASSERT_TRUE(w);
    auto filtrar = [&](const QString& nom) {
        w->txtFCod->setText("");
        w->txtFNom->setText(nom);
        emit w->txtFNom->returnPressed();
        QStringList l;
        for (int i = 0; i < w->grd1->Rows(); ++i) l << w->grd1->celda(i, "Nombre");
        return l;
    };
    EXPECT_EQ(filtrar("peña c:\\"), QStringList{"PEÑA C:\\CAJA"});
    EXPECT_EQ(filtrar("pe_a"), (QStringList{"Pena_1", "PEÑA C:\\CAJA"})) << "typed wildcards stay wildcards";
}

} // namespace
