// Every list by name or description comes in the order a Spanish reader expects, on SQLite and
// on PostgreSQL whatever the locale the database was made with (C, an earlier program built on,
// C with ICU Spanish, and ICU Spanish); LIKE folds letter case, accented capitals included, on all of them, and so
// does "=" on every database the program builds.
#include "common/bdprueba.h"
#include "platform/db/sqltexto.h"
#include "renewals/clsNube.h"
#include "shell/clsUsuario.h"
#include <QCoreApplication>

namespace test_orden_textos {

// A database of the test server made with a locale of its own, the schema applied; dropped
// when the object goes. enUso: it already holds the version record an earlier program left,
// as a database built before its locale was checked.
class BaseConLocale {
public:
    BaseConLocale(const QString& sufijo, const QString& locale, bool enUso = false)
        : nombre_(QString("qeltest_%1_%2").arg(QCoreApplication::applicationPid()).arg(sufijo))
    {
        admin_ = std::make_unique<bd::Conexion>(cadena("postgres"));
        if (!admin_->abrir()) { error_ = admin_->error().descripcion; return; }
        admin_->ejecutar("DROP DATABASE IF EXISTS " + nombre_ + " WITH (FORCE)");
        if (!admin_->ejecutar("CREATE DATABASE " + nombre_ + " TEMPLATE template0 ENCODING 'UTF8' " + locale)) {
            error_ = admin_->error().descripcion;
            return;
        }
        creada_ = true;
        bd::Conexion c(cadena(nombre_));
        if (!c.abrir()) error_ = c.error().descripcion;
        else if (enUso && !(c.ejecutar("CREATE EXTENSION citext")
                            && c.ejecutar("CREATE TABLE qel_migraciones (Numero INTEGER PRIMARY KEY, Descripcion citext, "
                                          "Aplicada TIMESTAMP)")))
            error_ = c.error().descripcion;
        else bd::aplicarMigraciones(c, &error_);
    }
    ~BaseConLocale()
    {
        if (creada_) admin_->ejecutar("DROP DATABASE IF EXISTS " + nombre_ + " WITH (FORCE)");
    }
    QString cadena() const { return cadena(nombre_); }
    const QString& error() const { return error_; }

private:
    static QString cadena(const QString& base)
    {
        QString s = "Provider=PostgreSQL;Data Source=" + prueba::pgHost() + "," + QString::number(prueba::pgPuerto())
                    + ";User Id=" + prueba::pgUsuario();
        if (!prueba::pgClave().isEmpty()) s += ";Password=" + prueba::pgClave();
        return s + ";Initial Catalog=" + base;
    }
    QString nombre_, error_;
    bool creada_ = false;
    std::unique_ptr<bd::Conexion> admin_;
};

class OrdenTextos : public prueba::BdPrueba {
protected:
    // The test's own database, and on PostgreSQL the same schema on databases made with the
    // C locale (one an earlier program built, one with ICU Spanish as its default collation, as
    // a new one is made on a server of the C locale) and with ICU Spanish.
    static void SetUpTestSuite()
    {
        if (!prueba::usaPostgres()) return;
        localeC = new BaseConLocale("localec", "LOCALE 'C'", true);
        localeCIcu = new BaseConLocale("localecicu", "LOCALE 'C' LOCALE_PROVIDER icu ICU_LOCALE 'es-AR'");
        icu = new BaseConLocale("icuesar", "LOCALE_PROVIDER icu ICU_LOCALE 'es-AR'");
    }
    static void TearDownTestSuite()
    {
        delete localeC;
        delete localeCIcu;
        delete icu;
        localeC = localeCIcu = icu = nullptr;
    }
    struct Base {
        const char* nombre;
        bd::Conexion* c;
    };
    std::vector<Base> bases()
    {
        std::vector<Base> r{{"la base de la prueba", &cn()}};
        for (auto [nombre, b, c] : {std::tuple{"locale C", localeC, &conexionC_},
                                    std::tuple{"locale C, ICU es-AR", localeCIcu, &conexionCIcu_},
                                    std::tuple{"ICU es-AR", icu, &conexionIcu_}}) {
            if (!b) continue;
            EXPECT_TRUE(b->error().isEmpty()) << nombre << ": " << qPrintable(b->error());
            if (!*c) {
                *c = std::make_unique<bd::Conexion>(b->cadena());
                EXPECT_TRUE((*c)->abrir()) << nombre;
            }
            r.push_back({nombre, c->get()});
        }
        return r;
    }
    static QStringList leer(bd::Conexion& c, const QString& consulta)
    {
        QStringList r;
        bd::RS rs = c.consultar(consulta);
        EXPECT_TRUE(rs) << qPrintable(consulta) << ": " << qPrintable(c.error().descripcion);
        if (rs)
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) r << rs->campo(0).texto();
        return r;
    }

    static inline BaseConLocale* localeC = nullptr;
    static inline BaseConLocale* localeCIcu = nullptr;
    static inline BaseConLocale* icu = nullptr;
    std::unique_ptr<bd::Conexion> conexionC_, conexionCIcu_, conexionIcu_;
};

// Stored in an order unlike the expected one. The expected order is the Spanish alphabet as
// worked by hand: accents set aside (the plain form first), "ñ" after "n", letter case aside.
TEST_F(OrdenTextos, ListasPorNombreEnOrdenCastellano)
{
    const QStringList guardados{"Zoe", "Ñandú", "Íñigo", "alba", "Oscar", "Álvarez José", "Nuñez", "ignacio", "Eche", "ébano"};
    const QString esperado = "alba, Álvarez José, ébano, Eche, ignacio, Íñigo, Nuñez, Ñandú, Oscar, Zoe";
    struct Lista {
        const char* tabla;
        const char* id;
        const char* columna;
    };
    // lists of several areas: users (every user combo), banks and payment forms (receipts),
    // products (customer records), visit states
    const Lista listas[] = {
        {"Usuarios", "User_Id", "User_Nombre"}, {"Bancos", "Banco_Id", "Banco_Nombre"},
        {"FormaDePago", "FP_Id", "FP_Desc"},    {"Producto", "Prod_Id", "Prod_Desc"},
        {"VClientes", "VCli_Cod", "VCli_Desc"},
    };
    for (const Base& b : bases()) {
        for (const Lista& l : listas) {
            SCOPED_TRACE(std::string(b.nombre) + ", " + l.tabla);
            for (int i = 0; i < guardados.size(); ++i)
                ASSERT_TRUE(b.c->ejecutar(QString("INSERT INTO %1 (%2, %3) VALUES (%4, %5)")
                                              .arg(l.tabla, l.id, l.columna)
                                              .arg(500 + i)
                                              .arg(bd::Texto(guardados[i]))))
                    << qPrintable(b.c->error().descripcion);
            const QString condicion = QString("%1 >= 500").arg(l.id);
            EXPECT_EQ(leer(*b.c, QString("SELECT %1 FROM %2 WHERE %3 ORDER BY %1").arg(l.columna, l.tabla, condicion))
                          .join(", ")
                          .toStdString(),
                      esperado.toStdString());
        }
    }

    // the users' own data class, as the user combos ask it
    clsUsuario u;
    bd::RS rs = u.getUsuarios("User_Id >= 500", "User_Nombre");
    ASSERT_TRUE(rs);
    QStringList nombres;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) nombres << rs->campo("User_Nombre").texto();
    EXPECT_EQ(nombres.join(", ").toStdString(), esperado.toStdString());
}

// LIKE folds letter case (accented capitals and ñ too) and keeps accents, on every database:
// on a database of the C locale too, where the server by itself lowers only ASCII letters.
TEST_F(OrdenTextos, LikeIgualEnTodasLasBases)
{
    struct Caso {
        QString condicion;
        const char* ids;
    };
    const Caso casos[] = {
        {"User_Nombre LIKE " + bd::Igual("álvarez josé"), "1"},
        {"User_Nombre LIKE " + bd::Igual("ÁLVAREZ JOSÉ"), "1"},
        {"User_Nombre LIKE " + bd::Igual("alvarez jose"), "2"},
        {"User_Nombre LIKE " + bd::Contiene("ñan"), "3"},
        {"User_Nombre LIKE " + bd::Contiene("ÍÑIGO"), "4"},
        {"User_Nombre LIKE " + bd::Contiene("nan"), ""},
        {"User_Mail LIKE " + bd::Contiene("peña"), "3"},
    };
    for (const Base& b : bases()) {
        SCOPED_TRACE(b.nombre);
        ASSERT_TRUE(b.c->ejecutar("DELETE FROM Usuarios"));
        ASSERT_TRUE(b.c->ejecutar("INSERT INTO Usuarios (User_Id, User_Nombre, User_Mail) VALUES "
                                  "(1, 'Álvarez José', 'ALVAREZ@ESTUDIO.COM.AR'), (2, 'Alvarez Jose', NULL), "
                                  "(3, 'ÑANDÚ', 'ÑANDÚ@PEÑA.COM.AR'), (4, 'íñigo', NULL)"));
        for (const Caso& k : casos)
            EXPECT_EQ(leer(*b.c, "SELECT User_Id FROM Usuarios WHERE " + k.condicion + " ORDER BY User_Id").join(",").toStdString(),
                      k.ids)
                << qPrintable(k.condicion);
    }
}

// "=", grouping and the web-login check take a name in any letter case as one, accented
// capitals included, on every database the program builds; the web-login check also on a
// database of the C locale an earlier program built.
TEST_F(OrdenTextos, IgualdadEnTodasLasBases)
{
    struct Caso {
        QString condicion;
        const char* ids;
    };
    const Caso casos[] = {
        {"User_Nombre = 'álvarez josé'", "1,5"},
        {"User_Nombre = 'ÁLVAREZ JOSÉ'", "1,5"},
        {"User_Nombre = 'alvarez jose'", "2"},
        {"User_Nombre IN ('ñandú', 'ÍÑIGO')", "3,4"},
        {"User_Nombre <> 'Álvarez José'", "2,3,4"},
    };
    struct Login {
        const char* tecleado;
        const char* clientes;
    };
    const Login logins[] = {{"JOSÉ", "10"}, {" josé ", "10"}, {"jose", "11"}, {"ÑANDÚ", "12"}, {"ñand_", ""}};
    for (const Base& b : bases()) {
        SCOPED_TRACE(b.nombre);
        ASSERT_TRUE(b.c->ejecutar("DELETE FROM Usuarios"));
        ASSERT_TRUE(b.c->ejecutar("INSERT INTO Usuarios (User_Id, User_Nombre) VALUES (1, 'Álvarez José'), "
                                  "(2, 'Alvarez Jose'), (3, 'ÑANDÚ'), (4, 'íñigo'), (5, 'álvarez josé')"));
        // the database the earlier program built keeps its own "=": what it does not do
        if (b.c != conexionC_.get()) {
            for (const Caso& k : casos)
                EXPECT_EQ(leer(*b.c, "SELECT User_Id FROM Usuarios WHERE " + k.condicion + " ORDER BY User_Id").join(",").toStdString(),
                          k.ids)
                    << qPrintable(k.condicion);
            EXPECT_EQ(leer(*b.c, "SELECT COUNT(*) FROM Usuarios GROUP BY User_Nombre ORDER BY 1").join(",").toStdString(), "1,1,1,2");
        }

        ASSERT_TRUE(b.c->ejecutar("DELETE FROM Nube"));
        ASSERT_TRUE(b.c->ejecutar("INSERT INTO Nube (Nube_Cliente, Nube_Login) VALUES (10, 'josé '), (11, 'Jose'), (12, 'ñandú')"));
        clsNube nube(*b.c);
        for (const Login& l : logins) {
            QStringList clientes;
            if (bd::RS rs = nube.getNubePorLogin(l.tecleado))
                for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) clientes << rs->campo("Nube_Cliente").texto();
            EXPECT_FALSE(nube.UltimaFallo()) << l.tecleado;
            EXPECT_EQ(clientes.join(",").toStdString(), l.clientes) << l.tecleado;
        }
    }
}

// A new database whose own locale lowers only ASCII letters, or whose collation does not order
// Spanish names (the server's C.UTF-8), is not built on: the box says how to make it, and the
// database is left as it was.
TEST_F(OrdenTextos, BaseNuevaSinLocaleCastellanoSeRechazaSinTocarla)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "SQLite folds and orders every letter itself";
    struct Caso {
        const char* sufijo;
        const char* locale;
        const char* motivo;
    };
    const Caso casos[] = {
        {"sinpliegue", "LOCALE 'C'", "no distingue las mayúsculas acentuadas"},
        {"sinorden", "LOCALE 'C.UTF-8'", "no ordena los nombres en castellano"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.locale);
        BaseConLocale base(k.sufijo, k.locale);
        const std::string error = base.error().toStdString();
        EXPECT_NE(error.find(k.motivo), std::string::npos) << error;
        EXPECT_NE(error.find("LOCALE_PROVIDER icu ICU_LOCALE 'es-AR'"), std::string::npos) << error;
        EXPECT_NE(error.find("No se modificó nada"), std::string::npos) << error;
        bd::Conexion c(base.cadena());
        ASSERT_TRUE(c.abrir());
        EXPECT_EQ(leer(c, "SELECT COUNT(*) FROM pg_class WHERE relnamespace = 'public'::regnamespace").join(",").toStdString(), "0");
        EXPECT_EQ(leer(c, "SELECT COUNT(*) FROM pg_extension WHERE extname = 'citext'").join(",").toStdString(), "0");
    }
}

} // namespace test_orden_textos
