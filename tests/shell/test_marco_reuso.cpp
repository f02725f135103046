// What a statement run again keeps from its last run must never change what it does: the
// values it binds again or not, the names of its fields after its table changed, and a data
// class loading results of different shapes.
#include "common/bdprueba.h"
#include "platform/db/recordset.h"
#include "shell/clsEmpresa.h"

using namespace prueba;

class MarcoReuso : public BdPrueba {};

TEST_F(MarcoReuso, CadaEjecucionEscribeSusValoresAunqueRepitaLosAnteriores)
{
    sql("CREATE TABLE t_lig (Id INTEGER PRIMARY KEY, Txt VARCHAR(20), N INTEGER, D DOUBLE PRECISION)");
    // one statement, run row after row: a value like the last one, a null text after an empty
    // one and back, NULL after a number, a number after NULL
    struct Fila { int id; QString txt; QVariant n; double d; };
    const Fila filas[] = {
        {1, "a", 1, 0.5},
        {2, "a", 1, 0.5},
        {3, QString(), 1, 0.5},
        {4, "", 1, 0.0},
        {5, "", QVariant(), 0.25},
        {6, QString(), QVariant(), 0.25},
        {7, "b", 7, 0.0},
        {8, "b", 7, 0.0},
    };
    for (const Fila& f : filas) {
        bd::Parametro n = bd::pEntero("N", 0);
        n.valor = f.n;
        ASSERT_TRUE(cn().ejecutar("INSERT INTO t_lig (Id, Txt, N, D) VALUES (?, ?, ?, ?)",
                                  {bd::pEntero("Id", f.id), bd::pTexto("Txt", 20, f.txt), n, bd::pDoble("D", f.d)}))
            << f.id << " " << cn().error().descripcion.toStdString();
    }
    // worked by hand from the table above: Id, Txt (or <NULL>), N (or <NULL>), D
    bd::RS rs = cn().consultar("SELECT Id, CASE WHEN Txt IS NULL THEN '<NULL>' ELSE Txt END AS T, "
                               "CASE WHEN N IS NULL THEN -1 ELSE N END AS N, D FROM t_lig ORDER BY Id");
    ASSERT_TRUE(rs);
    QStringList vistas;
    for (; !rs->Eof(); rs->MoveNext())
        vistas << rs->campo("Id").texto() + "|" + rs->campo("T").texto() + "|" + rs->campo("N").texto() + "|"
                      + QString::number(rs->campo("D").doble());
    EXPECT_EQ(vistas.join(" ").toStdString(), "1|a|1|0.5 2|a|1|0.5 3|<NULL>|1|0.5 4||1|0 5||-1|0.25 6|<NULL>|-1|0.25 7|b|7|0 8|b|7|0");

    // the same with a data class: updates by key, each row its own key and mostly the same values
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_NRE) VALUES (1, 'Uno', 0), (2, 'Dos', 0), (3, 'Tres', 0)");
    clsEmpresa e;
    for (int id : {1, 2, 3}) {
        ASSERT_TRUE(e.getEmpresa("Emp_Id = " + QString::number(id), ""));
        e.Domicilio = id == 2 ? QString() : "Calle 1";
        e.NRE = 5;
        ASSERT_TRUE(e.updateEmpresa());
    }
    rs = cn().consultar("SELECT Emp_Id, Emp_Nombre, CASE WHEN Emp_Domicilio IS NULL THEN '<NULL>' ELSE Emp_Domicilio END AS Dom, "
                        "Emp_NRE FROM empresa ORDER BY Emp_Id");
    ASSERT_TRUE(rs);
    vistas.clear();
    for (; !rs->Eof(); rs->MoveNext())
        vistas << rs->campo(0).texto() + "|" + rs->campo(1).texto().trimmed() + "|" + rs->campo(2).texto().trimmed() + "|"
                      + rs->campo(3).texto();
    // a text property never read from a NULL holds an empty text, and the class writes it as it is
    const QString dos = valor("SELECT CASE WHEN Emp_Domicilio IS NULL THEN '<NULL>' ELSE Emp_Domicilio END FROM empresa WHERE Emp_Id = 2")
                            .toString()
                            .trimmed();
    EXPECT_EQ(vistas.join(" ").toStdString(), ("1|Uno|Calle 1|5 2|Dos|" + dos + "|5 3|Tres|Calle 1|5").toStdString());
    EXPECT_NE(dos, "Calle 1");
}

TEST_F(MarcoReuso, LosCamposSiguenAlaTablaCuandoCambia)
{
    sql("CREATE TABLE t_cam (Id INTEGER PRIMARY KEY, A INTEGER)");
    sql("INSERT INTO t_cam (Id, A) VALUES (1, 10)");
    const QString sel = "SELECT * FROM t_cam WHERE Id = ?";
    auto leer = [&] {
        bd::RS rs = cn().consultar(sel, {bd::pEntero("Id", 1)});
        // PostgreSQL refuses a kept plan whose columns changed once, and the statement is made again
        if (!rs && usaPostgres()) rs = cn().consultar(sel, {bd::pEntero("Id", 1)});
        return rs;
    };
    auto nombres = [](const bd::RS& rs) { return rs ? rs->campos().join(",").toLower() : QString("<fallo>"); };
    bd::RS rs = leer();
    EXPECT_EQ(nombres(rs).toStdString(), "id,a");
    sql("ALTER TABLE t_cam ADD COLUMN B INTEGER");
    sql("UPDATE t_cam SET B = 20");
    rs = leer();
    ASSERT_EQ(nombres(rs).toStdString(), "id,a,b");
    EXPECT_EQ(rs->campo("A").entero(), 10);
    // the same number of columns under another name
    sql("ALTER TABLE t_cam RENAME COLUMN A TO C");
    rs = leer();
    ASSERT_EQ(nombres(rs).toStdString(), "id,c,b");
    EXPECT_EQ(rs->campo("C").entero(), 10);
    EXPECT_TRUE(rs->campo("A").esNulo());
}

TEST_F(MarcoReuso, UnaClaseCargaResultadosDeFormasDistintas)
{
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_Domicilio, Emp_NRE) VALUES (1, 'Uno', 'Calle 1', 11), (2, 'Dos', 'Calle 2', 22)");
    clsEmpresa e;
    // by key (bound), by another condition (written in), by key again: each load reads its own row
    ASSERT_TRUE(e.getEmpresa("Emp_Id = 1", ""));
    EXPECT_EQ(e.Nombre.trimmed(), "Uno");
    EXPECT_EQ(e.NRE, 11);
    ASSERT_TRUE(e.getEmpresa("Emp_Nombre = 'Dos'", ""));
    EXPECT_EQ(e.Id, 2);
    EXPECT_EQ(e.Domicilio.trimmed(), "Calle 2");
    EXPECT_EQ(e.NRE, 22);
    ASSERT_TRUE(e.getEmpresa("Emp_Id = 1", ""));
    EXPECT_EQ(e.Id, 1);
    EXPECT_EQ(e.Domicilio.trimmed(), "Calle 1");
}

TEST(PuroMarcoReuso, CamposPorNombreSinMayusculasNiAcentosDeMas)
{
    bd::Recordset rs(QStringList{"Emp_Id", "Año", "ÑANDÚ", "emp_id", "Nombre"},
                     std::vector<QVector<QVariant>>{{1, 2, 3, 4, QString("x")}});
    struct Caso { const char* nombre; int indice; };
    const Caso casos[] = {
        {"Emp_Id", 0}, {"EMP_ID", 0}, {"emp_id", 0},   // the first of two alike
        {"año", 1}, {"AÑO", 1}, {"ñandú", 2}, {"Ñandú", 2},
        {"nombre", 4}, {"NOMBRE ", -1}, {"Nombr", -1}, {"Ano", -1}, {"", -1},
    };
    for (const Caso& c : casos) EXPECT_EQ(rs.indiceCampo(QString::fromUtf8(c.nombre)), c.indice) << c.nombre;
    // the same names as literals, asked in a loop's order, twice
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        EXPECT_EQ(rs.campo("EMP_ID").entero(), 1);
        EXPECT_EQ(rs.campo("nombre").texto(), "x");
        EXPECT_TRUE(rs.campo("Nada").esNulo());
    }
}
