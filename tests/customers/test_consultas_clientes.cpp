// The customer queries on a small fixture of customers written with plain SQL: which rows each
// query lists for each filter, the early dates, the statement text per session, and the
// look-ups by name and by code with awkward typed text.
#include "common/bdprueba.h"
#include "customers/clsClientes.h"
#include "platform/db/sqltexto.h"
#include "shell/globales.h"
#include <QMap>
#include <algorithm>
#include <set>

// The statement store for an explicit session key (addCC and LeoCC use this session's).
namespace clientes_consultas {
// Saves the statement held in c.Texto under the given key and returns whether it worked. Passing a
// key by hand lets one test process play a second session next to its own.
bool guardarCC(clsClientes& c, const QString& sesion);
QString leerCC(clsClientes& c, const QString& sesion);
} // namespace clientes_consultas

namespace test_consultas_clientes {

using Codigos = std::vector<int>;

// The codes of a result in the order it came; empty for nothing.
Codigos codigos(const bd::RS& rs, const char* campo = "Cli_Cod")
{
    // A null result and a result without rows both give an empty list, so a test that must tell a
    // failed query from an empty one asserts on the RS itself.
    Codigos r;
    if (!rs) return r;
    // Starts from the first row wherever the cursor was and leaves it past the last one. A caller
    // that reads fields afterwards has to move the cursor again first.
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) r.push_back(rs->campo(campo).entero());
    return r;
}

// Works on its own copy, so the caller's list keeps its order. Meant for results whose query was
// given no order.
Codigos ordenados(Codigos c)
{
    std::sort(c.begin(), c.end());
    return c;
}

// Gives SQL text for the date, ready to be spliced into a statement, not a date value.
QString fecha(int a, int m, int d) { return bd::Fecha(QDate(a, m, d)); }

class ConsultasClientes : public prueba::BdPrueba {
protected:
    void SetUp() override
    {
        prueba::BdPrueba::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the inserts below would run on a database that was not prepared.
        if (HasFatalFailure()) return;
        // the catalogs the display query joins, with rows of the fixture's own
        for (const char* t : {"Provincias", "Despacho", "Vendedor", "Zonas", "Usuarios", "empresa"})
            sql(QString("DELETE FROM ") + t);
        // Two provinces, because cliente() puts 1 in Cli_Prov and 2 in Cli_FacProv: a query that
        // mixed up the two joins would show the wrong name.
        sql("INSERT INTO Provincias (Prov_Id, Prov_Nombre) VALUES (1, 'Buenos Aires')");
        sql("INSERT INTO Provincias (Prov_Id, Prov_Nombre) VALUES (2, 'Córdoba')");
        sql("INSERT INTO Despacho (Desp_Id, Desp_Desc) VALUES (1, 'Correo')");
        sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (1, 'Juan')");
        sql("INSERT INTO Zonas (Zona_Id, Zona_Desc) VALUES (1, 'Norte')");
        // Two users for the same reason: 1 creates and 2 changes each customer by default. No
        // other user has a row, which is what makes code 99 an unmatched one.
        sql("INSERT INTO Usuarios (User_Id, User_Nombre) VALUES (1, 'ana')");
        sql("INSERT INTO Usuarios (User_Id, User_Nombre) VALUES (2, 'beto')");
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Qel SA')");
    }

    // A customer whose every catalog code has its row; otros replaces columns (SQL literals).
    void cliente(int cod, const QString& nombre, const QMap<QString, QString>& otros = {})
    {
        // Each value is already SQL text, so strings arrive quoted and numbers bare. The defaults
        // satisfy the joins and the filters of the queries, and a test overrides just the column
        // it is about.
        QMap<QString, QString> v{
            {"Cli_Cod", QString::number(cod)}, {"Cli_Nombre", bd::Texto(nombre)}, {"Cli_Estado", "1"},
            {"Cli_Prov", "1"}, {"Cli_FacProv", "2"}, {"Cli_Imputacion", "10"}, {"Cli_CondiPago", "1"},
            {"Cli_TipoIva", "1"}, {"Cli_Despacho", "1"}, {"Cli_Tarjeta", "1"}, {"Cli_Vendedor", "1"},
            {"Cli_Zona", "1"}, {"Cli_Version", "2"}, {"Cli_UserAlta", "1"}, {"Cli_UserModi", "2"},
            {"Cli_Empresa", "1"}, {"Cli_EstVisita", "0"}, {"Cli_Negro", "0"}, {"Cli_Etiqueta", "0"},
            {"Cli_Nube", "1"}, {"Cli_FacNombre", "''"}, {"Cli_Licencia", "''"},
            {"Cli_FInstalacion", fecha(2020, 1, 1)}, {"Cli_FUltInst", fecha(2020, 1, 1)},
            {"Cli_Migracion", fecha(2020, 1, 1)},
        };
        // Assigning by key replaces a default or adds a column that has none, so a column can't
        // appear twice in the INSERT.
        for (auto it = otros.begin(); it != otros.end(); ++it) v[it.key()] = it.value();
        // QMap returns keys() and values() both in key order, which keeps every value under its
        // own column.
        sql("INSERT INTO Clientes (" + v.keys().join(", ") + ") VALUES (" + v.values().join(", ") + ")");
    }
    // familia is the customer billed for the line and servido the one who receives it. They may
    // differ, and the queries don't all look at the same one.
    void linea(int id, int familia, int servido)
    {
        sql(QString("INSERT INTO Prefacturas (Pre_Id, Pre_Familia, Pre_Cliente, Pre_Articulo) VALUES (%1, %2, %3, 1)")
                .arg(id).arg(familia).arg(servido));
    }
    void producto(int cli, int prod)
    {
        sql(QString("INSERT INTO CliProd (CliProd_Cliente, CliProd_Producto) VALUES (%1, %2)").arg(cli).arg(prod));
    }
    // vto is month then year, as in "032024". It is quoted as text, so a NULL expiry can't be
    // written through here and needs its own INSERT.
    void renovacion(int id, int cli, const QString& vto)
    {
        // The text goes in with the last arg(), so nothing in it can be taken for a placeholder by
        // a later one.
        sql(QString("INSERT INTO Renovaciones (Ren_Id, Ren_Cli, Ren_Vto, Ren_Meses) VALUES (%1, %2, %3, 0)")
                .arg(id).arg(cli).arg(bd::Texto(vto)));
    }

    // The fixture of the display, mailing and look-up queries:
    //   1 MUÑOZ JOSÉ     family and served of billing lines; product 5
    //   2 O'Brien        served only; last installation 1979-12-31
    //   3 100% Cotton    no lines; product 5; installation 1980-01-01; visit status and
    //                    changing user without rows
    //   4 Perdido        a dispatch mode without row: in no joined list
    //   5 Ramírez        no lines; cloud flag null; product 2
    //   6 Sánchez        billed family only; cancelled
    void clientesBase()
    {
        cliente(1, "MUÑOZ JOSÉ", {{"Cli_FacNombre", bd::Texto("Muñoz y Cía")}});
        cliente(2, "O'Brien", {{"Cli_FUltInst", fecha(1979, 12, 31)}, {"Cli_FInstalacion", fecha(1975, 6, 1)}});
        cliente(3, "100% Cotton", {{"Cli_FUltInst", fecha(1980, 1, 1)}, {"Cli_EstVisita", "7"}, {"Cli_UserModi", "99"}});
        // Dispatch mode 9 has no row in Despacho, and the join on it is an inner one, so the
        // customer drops out of the lists although it exists in Clientes.
        cliente(4, "Perdido", {{"Cli_Despacho", "9"}});
        cliente(5, "Ramírez", {{"Cli_Nube", "NULL"}, {"Cli_Licencia", bd::Texto("LIC-ÑANDÚ")}});
        cliente(6, "Sánchez", {{"Cli_Estado", "2"}, {"Cli_FacNombre", bd::Texto("Facturas Sánchez SRL")}});
        linea(10, 1, 1);
        linea(11, 1, 2);
        linea(12, 6, 2);
        producto(1, 5);
        producto(3, 5);
        producto(5, 2);
    }
};

// ---- LeoClientes ----

struct CasoLeo {
    const char* nombre;
    // Raw SQL placed in the query's filter. Blank text means no condition, and typed text must
    // already have gone through bd::Texto or bd::Contiene.
    QString condicion;
    QString orden;
    // abo 1 keeps customers with a billing line, 2 those without, and other values filter nothing.
    // prod 0 means any product.
    int abo, prod;
    Codigos esperados;   // in the result's order when ordenado
    // False for a case that asks for no order but expects several rows: the codes are then sorted
    // before the comparison, since SQL promises no order by itself.
    bool ordenado = true;
};

// Runs the filters alone and combined. Being billed or being served is enough to count as
// subscribed, so customer 6, who is only billed, is listed with 1 and 2.
TEST_F(ConsultasClientes, LeoClientesFiltros)
{
    clientesBase();
    // The accent and apostrophe cases need a match that ignores letter case even for Ñ and É. In
    // the percent case bd::Contiene makes the sign an ordinary character: as a wildcard it would
    // list all five customers instead of 3.
    const std::vector<CasoLeo> casos{
        {"todos", "", "Cli_Cod", 0, 0, {1, 2, 3, 5, 6}},
        {"abonados", "", "Cli_Cod", 1, 0, {1, 2, 6}},
        {"no abonados", "", "Cli_Cod", 2, 0, {3, 5}},
        {"otro valor es todos", "", "Cli_Cod", 7, 0, {1, 2, 3, 5, 6}},
        {"condicion y abonados", "Cli_Estado = 1", "Cli_Cod", 1, 0, {1, 2}},
        {"condicion y no abonados", "Cli_Estado = 1", "Cli_Cod", 2, 0, {3, 5}},
        {"abonados con producto", "", "Cli_Cod", 1, 5, {1}},
        {"producto solo", "", "Cli_Cod", 0, 5, {1, 3}},
        {"los tres filtros", "Cli_Estado = 1", "Cli_Cod", 2, 5, {3}},
        {"producto 0 no filtra", "Cli_Estado = 1", "Cli_Cod", 0, 0, {1, 2, 3, 5}},
        {"en blanco", "   ", "   ", 0, 0, {1, 2, 3, 5, 6}, false},
        {"orden descendente", "", "Cli_Nombre DESC", 0, 0, {6, 5, 2, 1, 3}},
        {"minusculas con acento", "Cli_Nombre LIKE " + bd::Contiene("muñoz josé"), "", 0, 0, {1}},
        {"igual sin mayusculas", "Cli_Nombre = " + bd::Texto("o'brien"), "", 0, 0, {2}},
        {"apostrofe", "Cli_Nombre LIKE " + bd::Contiene("o'b"), "", 0, 0, {2}},
        {"porcentaje es un caracter", "Cli_Nombre LIKE " + bd::Contiene("%"), "", 0, 0, {3}},
        {"catalogo faltante", "Cli_Cod = 4", "", 0, 0, {}},
        {"condicion rota", "Cli_Cod >", "", 0, 0, {}},
        {"orden rota", "", "NoHay", 0, 0, {}},
    };
    // One object serves all the cases, so a filter that stayed behind from one call would show up
    // in the next.
    clsClientes c;
    for (const CasoLeo& k : casos) {
        SCOPED_TRACE(k.nombre);
        const Codigos r = codigos(c.LeoClientes(k.condicion, k.orden, k.abo, k.prod));
        EXPECT_EQ(k.ordenado ? r : ordenados(r), k.esperados);
    }
    // The two broken statements above also count here: they yield no rows and must not open a
    // message.
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

// Checks the shape of the display query, then the values that come out of joins and conversions,
// and last that its two ways of finding subscriptions agree.
TEST_F(ConsultasClientes, LeoClientesColumnas)
{
    clientesBase();
    clsClientes c;
    bd::RS rs = c.LeoClientes("", "Cli_Cod", 0, 0);
    ASSERT_TRUE(rs);
    // The order is part of the check, as the lists are compared position by position. Letter case
    // is folded on both sides, so it doesn't matter how the database returns the names.
    const QStringList esperadas{
        "Cli_Cod", "Est_Desc", "Cli_Nombre", "Cli_Domicilio", "Cli_CPA", "Cli_Localidad", "Prov1", "Cli_Tel",
        "Cli_Fax", "Cli_Celular", "Cli_Email", "Cli_Licencia", "Impu_Desc", "CP_Desc", "Cli_FacNombre", "Cli_Negro",
        "Cli_CUIT", "Iva_Desc", "Cli_FacDomicilio", "Cli_FacCPA", "Cli_FacLocalidad", "Prov2", "Desp_Desc",
        "Cli_Etiqueta", "Tarj_Desc", "Cli_NroTarjeta", "Nube", "Cli_PT", "Cli_FInstalacion", "Cli_FUltInst",
        "Cli_Migracion", "Cli_Equipo", "Ven_Desc", "Zona_Desc", "Cli_Interfaces", "Ver_Desc", "Cli_FechaAlta",
        "Cli_FechaModi", "UAlta", "UModi", "Cli_Observaciones", "Cli_TipoAbo", "Cli_Empresa", "Emp_Nombre",
        "Cli_EstVisita", "VCli_Desc", "Cli_MailDeuda", "Cli_HorarioAtencion", "Cli_CantPuestos", "Cli_EmailFac",
        "Abonado", "Cli_TipoIva"};
    QStringList campos;
    for (const QString& f : rs->campos()) campos << f.toLower();
    QStringList esperadasMin;
    for (const QString& f : esperadas) esperadasMin << f.toLower();
    EXPECT_EQ(campos, esperadasMin);

    QMap<int, int> fila;
    // Notes at which position each code sits, so that the checks below can ask for a customer
    // without relying on the order of the rows.
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) fila[rs->campo("Cli_Cod").entero()] = rs->posicion();
    // Moves the shared cursor of rs to the customer's row and reads the field there. fila must be
    // filled before the first call; a code that isn't listed asks for position -1.
    auto en = [&](int cod, const char* campo) { rs->irA(fila.value(cod, -1)); return rs->campo(campo); };

    // the catalogs resolved, the two provinces and the two users told apart
    EXPECT_EQ(en(1, "Est_Desc").texto(), "Activo");
    EXPECT_EQ(en(1, "Prov1").texto(), "Buenos Aires");
    EXPECT_EQ(en(1, "Prov2").texto(), "Córdoba");
    EXPECT_EQ(en(1, "UAlta").texto(), "ana");
    EXPECT_EQ(en(1, "UModi").texto(), "beto");
    EXPECT_EQ(en(1, "VCli_Desc").texto(), "Sin visitar");
    EXPECT_EQ(en(1, "Emp_Nombre").texto(), "Qel SA");
    // the outer joins: no visit status row, no changing user
    EXPECT_TRUE(en(3, "VCli_Desc").esNulo());
    // Customer 3 was changed by user 99, who has no row. An inner join here would lose the whole
    // customer instead of leaving the name null.
    EXPECT_TRUE(en(3, "UModi").esNulo());
    // the smallest billing line that bills or serves the customer
    EXPECT_EQ(en(1, "Abonado").entero(), 10);
    EXPECT_EQ(en(2, "Abonado").entero(), 11);
    EXPECT_EQ(en(6, "Abonado").entero(), 12);
    EXPECT_TRUE(en(3, "Abonado").esNulo());
    // Customer 5 has NULL in Cli_Nube, which the query turns into 0, so the column can be read as
    // a plain flag.
    EXPECT_EQ(en(5, "Nube").entero(), 0);
    EXPECT_EQ(en(1, "Nube").entero(), 1);
    // before 1980 reads as the null date; 1980-01-01 itself is kept
    EXPECT_EQ(en(2, "Cli_FUltInst").fechaHora(), FechaNula());
    EXPECT_EQ(en(2, "Cli_FInstalacion").fechaHora(), FechaNula());
    // The first day that is kept. Together with 1979-12-31 above it fixes the limit from both
    // sides.
    EXPECT_EQ(en(3, "Cli_FUltInst").fechaHora(), QDateTime(QDate(1980, 1, 1), QTime(0, 0)));
    EXPECT_EQ(en(1, "Cli_Migracion").fechaHora(), QDateTime(QDate(2020, 1, 1), QTime(0, 0)));

    // with a condition the subscriptions are looked up per customer: the same rows, value by value
    for (int abo : {0, 1, 2}) {
        SCOPED_TRACE(abo);
        bd::RS todos = c.LeoClientes("", "Cli_Cod", abo, 0);
        // Cli_Cod > 0 holds for every fixture customer, so it changes how the query is built
        // without changing what it should list.
        bd::RS conCondicion = c.LeoClientes("Cli_Cod > 0", "Cli_Cod", abo, 0);
        ASSERT_TRUE(todos && conCondicion);
        // Has to be fatal: the loop below uses the row count of the first result to index both.
        ASSERT_EQ(todos->RecordCount(), conCondicion->RecordCount());
        for (int f = 0; f < todos->RecordCount(); ++f)
            for (int k = 0; k < todos->cantidadCampos(); ++k) {
                const bd::Valor a = todos->en(f, k), b = conCondicion->en(f, k);
                // Null is compared apart from the text, so that a null on one side and an empty
                // text on the other count as different.
                EXPECT_EQ(a.esNulo(), b.esNulo()) << todos->nombreCampo(k).toStdString();
                EXPECT_EQ(a.texto(), b.texto()) << todos->nombreCampo(k).toStdString();
            }
    }
}

// A missing date must not be turned into the null date that stands for the early ones: a NULL
// compared with 1980 is neither before nor after it.
TEST_F(ConsultasClientes, LeoClientesFechaNulaSeQuedaNula)
{
    cliente(1, "Sin fechas", {{"Cli_FInstalacion", "NULL"}});
    clsClientes c;
    bd::RS rs = c.LeoClientes("", "", 0, 0);
    ASSERT_TRUE(rs);
    EXPECT_TRUE(rs->campo("Cli_FInstalacion").esNulo());
}

// ---- Mailing ----

TEST_F(ConsultasClientes, MailingFiltros)
{
    clientesBase();
    // abono has its own coding here: 0 served, 1 not served, 2 all. In LeoClientes 0 means all and
    // 1 subscribed, so the values can't be passed from one to the other.
    struct Caso { const char* nombre; QString condicion; int abono; Codigos esperados; };
    const std::vector<Caso> casos{
        {"servidos", "", 0, {1, 2}},
        {"no servidos", "", 1, {3, 5, 6}},
        {"todos", "", 2, {1, 2, 3, 5, 6}},
        {"condicion y servidos", "Cli_Estado = 1", 0, {1, 2}},
        {"condicion y no servidos", "Cli_Estado = 1", 1, {3, 5}},
        {"condicion en blanco", "  ", 1, {3, 5, 6}},
        {"nombre con acento", "Cli_Nombre LIKE " + bd::Contiene("RAMÍREZ"), 2, {5}},
    };
    clsClientes c;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        EXPECT_EQ(codigos(c.Mailing(k.condicion, "Cli_Cod", k.abono)), k.esperados);
    }
    // Customer 2 has two lines as served customer and must still come out as one row.
    bd::RS rs = c.Mailing("Cli_Cod = 2", "", 2);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->campos().size(), 5);
    EXPECT_EQ(rs->campo("Prefa").entero(), 2);
    EXPECT_EQ(rs->campo("Est_Desc").texto(), "Activo");
}

// ---- LeoCli ----

TEST_F(ConsultasClientes, LeoCliLineasDeUnArticulo)
{
    clientesBase();
    // Invoice 3 is dated in April, outside the March range asked for below, so customer 5 must be
    // missing from every case.
    struct Factura { int id, cli; QDate fecha; const char* item; };
    for (const Factura& f : std::vector<Factura>{{1, 1, {2024, 3, 5}, "Abono Parvix O'Higgins"},
                                                  {2, 3, {2024, 3, 10}, "Abono Parvix"},
                                                  {3, 5, {2024, 4, 10}, "Abono Parvix"},
                                                  {4, 6, {2024, 3, 12}, "ABONO PARVIX"}}) {
        sql(QString("INSERT INTO Ventas (FVen_Id, FVen_Cliente, FVen_Fecha, FVen_BaseImponible) VALUES (%1, %2, %3, 100)")
                .arg(f.id).arg(f.cli).arg(bd::Fecha(f.fecha)));
        sql(QString("INSERT INTO Items (Item_Factura, Item_Desc) VALUES (%1, %2)").arg(f.id).arg(bd::Texto(QString::fromUtf8(f.item))));
    }
    // abono is 0 subscribed, 1 not subscribed; activo is 0 active, 1 cancelled. Any other value
    // tried here, 2 or 9, leaves that filter out. Billed customers count as subscribed, which is
    // why 6 is listed.
    struct Caso { const char* nombre; QString condi; int abono, activo; Codigos esperados; };
    // condi is a LIKE pattern that the caller writes with its own wildcards. Without them the
    // trimmed text must match the whole description, ignoring case: "abono parvix" finds 3 and 6
    // but not the longer text of customer 1.
    const std::vector<Caso> casos{
        {"todos", "%parvix%", 2, 2, {1, 3, 6}},
        {"abonados", "%parvix%", 0, 2, {1, 6}},
        {"no abonados", "%parvix%", 1, 2, {3}},
        {"activos", "%parvix%", 2, 0, {1, 3}},
        {"de baja", "%parvix%", 2, 1, {6}},
        {"otro valor no filtra", "%parvix%", 9, 9, {1, 3, 6}},
        {"apostrofe", "%o'higgins%", 2, 2, {1}},
        {"sin comodines, en blanco alrededor", "  abono parvix  ", 2, 2, {3, 6}},
    };
    clsClientes c;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        EXPECT_EQ(codigos(c.LeoCli(k.condi, {2024, 3, 1}, {2024, 3, 31}, k.abono, k.activo), "FVen_Cliente"), k.esperados);
    }
}

// ---- HayCli, traigoNum, traigoNom, BorroEtiquetas ----

TEST_F(ConsultasClientes, BusquedasPorNombreYCodigo)
{
    clientesBase();
    clsClientes c;
    // The typed text is trimmed and searched inside the name, the billing name and the licence:
    // "srl" finds 6 by billing name and "ñandú" finds 5 by licence. 0 means no match, and % and _
    // stand for themselves.
    struct Num { const char* texto; int esperado; };
    for (const Num& k : std::vector<Num>{
             {"muñoz", 1}, {"  josé ", 1}, {"MUÑOZ Y CÍA", 1}, {"o'b", 2}, {"100%", 3}, {"%", 3}, {"_", 0},
             {"perdido", 4}, {"ñandú", 5}, {"srl", 6}, {"zzz", 0}, {"' OR 1=1 --", 0}}) {
        SCOPED_TRACE(k.texto);
        EXPECT_EQ(c.traigoNum(QString::fromUtf8(k.texto)), k.esperado);
    }
    // Two different failures: a number without a customer gives empty text, while text that isn't
    // a number, blank included, gives "No encontrado".
    struct Nom { const char* codigo; const char* esperado; };
    for (const Nom& k : std::vector<Nom>{
             {"1", "MUÑOZ JOSÉ"}, {" 2 ", "O'Brien"}, {"999", ""}, {"", "No encontrado"}, {"   ", "No encontrado"},
             {"abc", "No encontrado"}, {"1 OR 1=1", "No encontrado"}, {"1; DELETE FROM Clientes", "No encontrado"}}) {
        SCOPED_TRACE(k.codigo);
        EXPECT_EQ(c.traigoNom(k.codigo), QString::fromUtf8(k.esperado));
    }
    // All six customers are still there, so the DELETE typed as a code was not run.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Clientes").toInt(), 6);
    EXPECT_TRUE(c.HayCli(1));
    // Customer 4 is in no joined list, but the look-up goes by Clientes alone and finds it.
    EXPECT_TRUE(c.HayCli(4));
    EXPECT_FALSE(c.HayCli(999));
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

// Clears the label flag on all customers at once. The final count shows that the rows themselves
// stay.
TEST_F(ConsultasClientes, BorroEtiquetas)
{
    cliente(1, "Uno", {{"Cli_Etiqueta", "1"}});
    cliente(2, "Dos", {{"Cli_Etiqueta", "1"}});
    cliente(3, "Tres");
    clsClientes c;
    EXPECT_TRUE(c.BorroEtiquetas());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Clientes WHERE Cli_Etiqueta = 1").toInt(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Clientes").toInt(), 3);
}

// ---- consulParvix, VenceParvix, ControlReno ----

TEST_F(ConsultasClientes, ConsulParvixFormas)
{
    // The customers differ in one point each against March 2024 and product 2: installed in range,
    // migrated in range, neither, another product, an older version, and both dates on the same
    // day.
    cliente(11, "Instalado", {{"Cli_FInstalacion", fecha(2024, 3, 10)}, {"Cli_Migracion", fecha(2020, 1, 1)}});
    cliente(12, "Migrado", {{"Cli_FInstalacion", fecha(2019, 1, 1)}, {"Cli_Migracion", fecha(2024, 3, 15)}});
    cliente(13, "Fuera de rango", {{"Cli_FInstalacion", fecha(2024, 5, 1)}, {"Cli_Migracion", fecha(2020, 1, 1)}});
    cliente(14, "Sin el producto", {{"Cli_FInstalacion", fecha(2024, 3, 11)}, {"Cli_Migracion", fecha(2020, 1, 1)}});
    cliente(15, "Version vieja", {{"Cli_Version", "1"}, {"Cli_FInstalacion", fecha(2024, 3, 12)}});
    // When installation and migration fall on the same day the customer counts as an installation
    // alone. That is why 16 is missing from the migrations although its date is in range, and
    // appears once when both are asked for.
    cliente(16, "Mismo día", {{"Cli_FInstalacion", fecha(2024, 3, 20)}, {"Cli_Migracion", fecha(2024, 3, 20)}});
    for (int cli : {11, 12, 13, 15, 16}) producto(cli, 2);
    producto(14, 3);
    const QDate d(2024, 3, 1), h(2024, 3, 31);
    // tipo 0 lists installations, 1 migrations, 2 both; an unknown value lists nothing. tipos runs
    // parallel to esperados, row by row.
    struct Caso { const char* nombre; int tipo; QString condi; Codigos esperados; QStringList tipos; };
    // With Fecha DESC the dates of the combined case are 20, 15 and 10 March, hence 16, 12, 11:
    // the two kinds are ordered together, not one after the other.
    const std::vector<Caso> casos{
        {"instalaciones", 0, "", {16, 11}, {"INS", "INS"}},
        {"migraciones", 1, "", {12}, {"MIG"}},
        {"ambas", 2, "", {16, 12, 11}, {"INS", "MIG", "INS"}},
        {"ambas con condicion", 2, "Cli_Nombre LIKE " + bd::Contiene("MIGR"), {12}, {"MIG"}},
        {"instalaciones con condicion", 0, "Cli_Nombre LIKE " + bd::Contiene("mismo DÍA"), {16}, {"INS"}},
        {"condicion en blanco", 1, "  ", {12}, {"MIG"}},
        {"tipo desconocido", 3, "", {}, {}},
    };
    clsClientes c;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        bd::RS rs = c.consulParvix(d, h, k.tipo, k.condi, "Fecha DESC");
        EXPECT_EQ(codigos(rs), k.esperados);
        QStringList tipos;
        // codigos() accepts a null result, but this loop would not, and it has to rewind because
        // codigos() left the cursor at the end.
        if (rs)
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) tipos << rs->campo("Tipo").texto();
        EXPECT_EQ(tipos, k.tipos);
    }
    bd::RS rs = c.consulParvix(d, h, 1, "", "Fecha DESC");
    ASSERT_TRUE(rs);
    // The date shown belongs to the kind of row: for a migration it is 15 March 2024, not the 2019
    // installation of the same customer.
    EXPECT_EQ(rs->campo("Fecha").fechaHora(), QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
    EXPECT_EQ(rs->campo("Prov_Nombre").texto(), "Buenos Aires");
}

// Lists the latest expiry of each active customer of the current version, earliest first. The
// month is turned into year-month before comparing: as stored, "122023" sorts after "012024", but
// 202312 comes before 202401.
TEST_F(ConsultasClientes, VenceParvixUltimoMesPorCliente)
{
    cliente(21, "Dos renovaciones");
    cliente(22, "Una renovacion");
    cliente(23, "Version vieja", {{"Cli_Version", "1"}});
    cliente(24, "De baja", {{"Cli_Estado", "2"}});
    cliente(25, "Sin renovaciones");
    renovacion(1, 21, "122023");
    renovacion(2, 21, "012024");
    renovacion(3, 22, "032023");
    renovacion(4, 23, "012025");
    renovacion(5, 24, "012025");
    clsClientes c;
    bd::RS rs = c.VenceParvix();
    EXPECT_EQ(codigos(rs), (Codigos{22, 21}));
    ASSERT_TRUE(rs);
    // codigos() has left the cursor past the end; the last row is customer 21, the one with two
    // renewals.
    rs->MoveLast();
    EXPECT_EQ(rs->campo("Vto").texto(), "202401");
    EXPECT_EQ(rs->campos().size(), 3);
}

// An expiry never set (NULL, as rows migrated before hold it) reads as empty and sorts first,
// on either database; a customer with one set and one NULL shows the one set.
TEST_F(ConsultasClientes, VenceParvixSinVencimientoPrimeroYVacio)
{
    cliente(21, "Con vencimiento");
    cliente(26, "Migrado sin vencimiento");
    cliente(27, "Mezclado");
    cliente(28, "Vencimiento vacío");
    renovacion(1, 21, "062023");
    // Written out by hand because renovacion() would quote the value as text.
    sql("INSERT INTO Renovaciones (Ren_Id, Ren_Cli, Ren_Vto, Ren_Meses) VALUES (2, 26, NULL, 12)");
    sql("INSERT INTO Renovaciones (Ren_Id, Ren_Cli, Ren_Vto, Ren_Meses) VALUES (3, 27, NULL, 12)");
    renovacion(4, 27, "012024");
    renovacion(5, 28, "");
    clsClientes c;
    bd::RS rs = c.VenceParvix();
    ASSERT_TRUE(rs);
    // A null is written bare and a text in quotes, so an expiry that came back as NULL instead of
    // empty would make the comparison fail.
    QStringList filas;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        filas << rs->campo("Cli_Cod").texto() + "=" + (rs->campo("Vto").esNulo() ? "NULL" : "'" + rs->campo("Vto").texto() + "'");
    // the two empty ones in either order, then by month
    ASSERT_EQ(filas.size(), 4);
    // Both have the same empty key, so the query may return them either way round. Only these two
    // are sorted; the order of the others is still being checked.
    std::sort(filas.begin(), filas.begin() + 2);
    EXPECT_EQ(filas, (QStringList{"26=''", "28=''", "21='202306'", "27='202401'"}));
}

// A customer counts for a month just when its latest renewal expires in it. Customer 32 has March
// and April 2024, so it belongs to April and is left out of March.
TEST_F(ConsultasClientes, ControlRenoUltimaRenovacionDelMes)
{
    cliente(31, "Vence en marzo");
    cliente(32, "Renovó después");
    cliente(33, "De baja", {{"Cli_Estado", "2"}});
    cliente(34, "Otro año");
    cliente(35, "Antes en orden");
    renovacion(1, 31, "122023");
    renovacion(2, 31, "032024");
    renovacion(3, 32, "032024");   // older, in the month: not counted
    renovacion(4, 32, "042024");
    renovacion(5, 33, "032024");
    renovacion(6, 34, "032023");
    renovacion(7, 35, "032024");
    clsClientes c;
    bd::RS rs = c.ControlReno(2024, 3);
    // 35 comes before 31, so the order is not by code; the names "Antes en orden" and "Vence en
    // marzo" do sort this way.
    EXPECT_EQ(codigos(rs), (Codigos{35, 31}));
    ASSERT_TRUE(rs);
    rs->MoveFirst();
    EXPECT_EQ(rs->campo("ano").texto(), "2024");
    // The month comes back as two-digit text, although it was asked for as the number 3.
    EXPECT_EQ(rs->campo("mes").texto(), "03");
    EXPECT_EQ(codigos(c.ControlReno(2024, 4)), (Codigos{32}));
    EXPECT_EQ(codigos(c.ControlReno(2024, 5)), Codigos{});
}

// ---- addCC, LeoCC ----

TEST_F(ConsultasClientes, CadaSesionLeeSuEstadoDeCuenta)
{
    clsClientes yo, otro;
    // Without a saved statement the read gives empty text and not an error.
    EXPECT_EQ(yo.LeoCC(), "");
    yo.Texto = "Estado de cuenta de O'Brien\r\nSaldo: 100,00";
    otro.Texto = "Estado de cuenta de MUÑOZ\r\nSaldo: 5,00";
    ASSERT_TRUE(yo.addCC());
    ASSERT_TRUE(clientes_consultas::guardarCC(otro, "otra-sesion"));
    EXPECT_EQ(yo.LeoCC(), "Estado de cuenta de O'Brien\r\nSaldo: 100,00");
    EXPECT_EQ(clientes_consultas::leerCC(otro, "otra-sesion"), "Estado de cuenta de MUÑOZ\r\nSaldo: 5,00");

    // a second statement replaces this session's only
    yo.Texto = QString(5000, u'x');
    ASSERT_TRUE(yo.addCC());
    EXPECT_EQ(yo.LeoCC(), QString(5000, u'x'));
    EXPECT_EQ(clientes_consultas::leerCC(otro, "otra-sesion"), "Estado de cuenta de MUÑOZ\r\nSaldo: 5,00");
    // One row per session: the second save of this session replaced its row instead of adding a
    // third.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CC").toInt(), 2);

    // an empty statement is stored as empty
    yo.Texto.clear();
    ASSERT_TRUE(yo.addCC());
    // The row has to be counted, because LeoCC gives empty text both for an empty statement and
    // for no statement at all.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CC WHERE CC_Sesion = " + bd::Texto(ClaveSesion)).toInt(), 1);
    EXPECT_EQ(yo.LeoCC(), "");
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

// Saving deletes the session's row and then inserts the new one, so both steps must succeed or
// fail together.
TEST_F(ConsultasClientes, AddCCFallidoAvisaYNoDejaLaTablaAMedias)
{
    clsClientes c;
    c.Texto = "primero";
    ASSERT_TRUE(c.addCC());
    // a statement too long for the column: the insert fails after the delete
    sql("DROP TABLE CC");
    // The CHECK enforces the length also on an engine such as SQLite, which doesn't apply the
    // limit of a VARCHAR. "anterior" has 8 characters and fits; the new text has 24 and is
    // refused.
    sql("CREATE TABLE CC (CC_Sesion VARCHAR(64) NOT NULL PRIMARY KEY, cc_texto VARCHAR(10) CHECK (length(cc_texto) <= 10))");
    sql("INSERT INTO CC (CC_Sesion, cc_texto) VALUES (" + bd::Texto(ClaveSesion) + ", 'anterior')");
    c.Texto = "un texto demasiado largo";
    EXPECT_FALSE(c.addCC());
    // Fatal because the next lines index the list. A failed save shows two messages, the second
    // being the statement with its placeholders and not the customer's text.
    ASSERT_EQ(dialogos.mostrados.size(), 2);
    EXPECT_TRUE(dialogos.mostrados[0].texto.contains("  ")) << dialogos.mostrados[0].texto.toStdString();
    EXPECT_EQ(dialogos.mostrados[1].texto, "INSERT INTO CC (CC_Sesion, cc_texto) VALUES (?, ?)");
    // the delete went back with the failed insert: the earlier statement is still there
    EXPECT_EQ(c.LeoCC(), "anterior");
}

} // namespace test_consultas_clientes
