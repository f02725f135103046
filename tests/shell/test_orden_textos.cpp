// Every list by name or description comes in the order a Spanish reader expects, on SQLite and
// on PostgreSQL whatever the locale the database was made with (the test server's, C, and
// ICU Spanish); LIKE folds letter case, accented capitals included, on all of them.
#include "common/bdprueba.h"
#include "platform/db/sqltexto.h"
#include "shell/clsUsuario.h"
#include <QCoreApplication>

namespace test_orden_textos {

// A database of the test server made with a locale of its own, the schema applied; dropped
// when the object goes.
class BaseConLocale {
public:
    BaseConLocale(const QString& sufijo, const QString& locale)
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
    // C locale and with ICU Spanish.
    static void SetUpTestSuite()
    {
        if (!prueba::usaPostgres()) return;
        localeC = new BaseConLocale("localec", "LOCALE 'C'");
        icu = new BaseConLocale("icuesar", "LOCALE_PROVIDER icu ICU_LOCALE 'es-AR'");
    }
    static void TearDownTestSuite()
    {
        delete localeC;
        delete icu;
        localeC = icu = nullptr;
    }
    struct Base {
        const char* nombre;
        bd::Conexion* c;
    };
    std::vector<Base> bases()
    {
        std::vector<Base> r{{"la base de la prueba", &cn()}};
        for (auto [nombre, b, c] : {std::tuple{"locale C", localeC, &conexionC_}, std::tuple{"ICU es-AR", icu, &conexionIcu_}}) {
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
    static inline BaseConLocale* icu = nullptr;
    std::unique_ptr<bd::Conexion> conexionC_, conexionIcu_;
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

} // namespace test_orden_textos
