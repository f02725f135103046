// Customers listed by name come in the order a Spanish reader expects, on either database and
// whatever the server's locale; equality and LIKE stay case-insensitive and accent-sensitive,
// and the name indexes still serve.
#include "common/bdprueba.h"
#include "customers/clsClientes.h"
#include "platform/db/sqltexto.h"

namespace test_orden_nombres {

class OrdenNombres : public prueba::BdPrueba {
protected:
    void SetUp() override
    {
        BdPrueba::SetUp();
        if (HasFatalFailure()) return;
        sql("DELETE FROM Usuarios");
        sql("INSERT INTO Usuarios (User_Id, User_Nombre) VALUES (1, 'Ana')");
        sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (3, 'Juan Pérez')");
        sql("INSERT INTO Zonas (Zona_Id, Zona_Desc) VALUES (2, 'Norte')");
        sql("INSERT INTO Despacho (Desp_Id, Desp_Desc) VALUES (1, 'Correo')");
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_NRE) VALUES (10, 'Qel SA', 0)");
    }
    void cliente(int cod, const QString& nombre)
    {
        sql(QString("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Estado, Cli_Prov, Cli_FacProv, Cli_Imputacion, "
                    "Cli_CondiPago, Cli_TipoIva, Cli_Despacho, Cli_Tarjeta, Cli_Vendedor, Cli_Zona, Cli_Version, "
                    "Cli_UserAlta, Cli_UserModi, Cli_Empresa, Cli_Etiqueta, Cli_Negro, Cli_Saldo) "
                    "VALUES (%1, %2, 1, 0, 0, 10, 1, 1, 1, 0, 3, 2, 1, 1, 0, 10, 0, 0, 0)")
                .arg(cod)
                .arg(bd::Texto(nombre)));
    }
};

// Stored in an order unlike the expected one; the expected order is the Spanish alphabet:
// accents set aside (the plain form first), "ñ" after "n", letter case aside.
TEST_F(OrdenNombres, ListadoPorNombreEnOrdenCastellano)
{
    const QStringList guardados{"Zapata", "Ñandú", "ZÁRATE", "Álvarez", "Oliva", "ébano", "Nuñez", "alba", "Eche", "Alvarez", "de la Torre"};
    for (int i = 0; i < guardados.size(); ++i) cliente(4100 + i, guardados[i]);
    const QStringList esperado{"alba", "Alvarez", "Álvarez", "de la Torre", "ébano", "Eche", "Nuñez", "Ñandú", "Oliva", "Zapata", "ZÁRATE"};

    clsClientes c;
    bd::RS rs = c.LeoClientes("", "Cli_Nombre", 0, 0);
    ASSERT_TRUE(rs);
    QStringList leidos;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) leidos << rs->campo("Cli_Nombre").texto();
    EXPECT_EQ(leidos, esperado);

    // a condition picks a few, in the same order
    rs = c.LeoClientes("Cli_Cod >= 4100", "Cli_Nombre DESC", 0, 0);
    ASSERT_TRUE(rs);
    leidos.clear();
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) leidos << rs->campo("Cli_Nombre").texto();
    QStringList alReves = esperado;
    std::reverse(alReves.begin(), alReves.end());
    EXPECT_EQ(leidos, alReves);
}

// Equality and LIKE as before: letter case aside, accents kept.
TEST_F(OrdenNombres, IgualdadYLikeSinCambios)
{
    for (const auto& [cod, nombre] : std::vector<std::pair<int, QString>>{{1, "Álvarez"}, {2, "Alvarez"}, {3, "Ñandú"}, {4, "Nandu"}})
        cliente(cod, nombre);
    struct Caso { const char* condicion; const char* codigos; };
    const Caso casos[] = {
        {"Cli_Nombre = 'ÁLVAREZ'", "1"},
        {"Cli_Nombre = 'alvarez'", "2"},
        {"Cli_Nombre = 'ñandú'", "3"},
        {"Cli_Nombre LIKE 'ñan%'", "3"},
        {"Cli_Nombre LIKE 'NAN%'", "4"},
        {"Cli_Nombre LIKE '%varez'", "1,2"},
        {"Cli_Nombre IN ('álvarez', 'nandu')", "1,4"},
    };
    for (const Caso& k : casos) {
        bd::RS rs = cn().consultar(QString("SELECT Cli_Cod FROM Clientes WHERE %1 ORDER BY Cli_Cod").arg(k.condicion));
        ASSERT_TRUE(rs) << k.condicion;
        QStringList cods;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) cods << rs->campo(0).texto();
        EXPECT_EQ(cods.join(","), k.codigos) << k.condicion;
    }
}

// The index on a name column still serves a lookup and an order by name.
TEST_F(OrdenNombres, ElIndiceDelNombreSigueSirviendo)
{
    for (int i = 0; i < 300; ++i) sql(QString("INSERT INTO Proveedores (Pr_Nombre) VALUES ('Proveedor %1')").arg(i, 3, 10, QChar('0')));
    sql("INSERT INTO Proveedores (Pr_Nombre) VALUES ('Ñandú SRL'), ('Álvarez Hnos')");
    const bool pg = prueba::usaPostgres();
    if (pg) {
        sql("ANALYZE Proveedores");
        sql("SET enable_seqscan = off");
    }
    for (const char* consulta : {"SELECT Pr_Nombre FROM Proveedores WHERE Pr_Nombre = 'ñandú srl'",
                                 "SELECT Pr_Nombre FROM Proveedores ORDER BY Pr_Nombre LIMIT 5"}) {
        bd::RS rs = cn().consultar(QString(pg ? "EXPLAIN " : "EXPLAIN QUERY PLAN ") + consulta);
        ASSERT_TRUE(rs) << consulta;
        QStringList plan;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            for (int i = 0; i < rs->campos().size(); ++i) plan << rs->campo(i).texto();
        EXPECT_TRUE(plan.join(" ").contains("ix_proveedores_nombre")) << consulta << "\n" << plan.join("\n").toStdString();
        if (!pg) EXPECT_FALSE(plan.join(" ").contains("TEMP B-TREE")) << consulta << "\n" << plan.join("\n").toStdString();
    }
    if (pg) sql("RESET enable_seqscan");
    bd::RS rs = cn().consultar("SELECT Pr_Nombre FROM Proveedores ORDER BY Pr_Nombre LIMIT 1");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->campo(0).texto(), "Álvarez Hnos");
}

} // namespace test_orden_nombres
