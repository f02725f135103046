// A customer's visits as the follow-up history and the visits list read them: by date, each row
// with the count of its customer's visits done.
#include "agenda/clsVisitas.h"
#include "common/bdprueba.h"
#include "platform/db/sqltexto.h"

namespace test_leovisitas {

// The rows of a record set as "customer:day:state:cuantas", in their order.
QStringList filas(const bd::RS& rs)
{
    QStringList r;
    if (!rs) return r;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        r << QString("%1:%2:%3:%4")
                 .arg(rs->campo("Vis_Cliente").entero())
                 .arg(rs->campo("Vis_Fecha").fecha().day())
                 .arg(rs->campo("Vis_Estado").entero())
                 .arg(rs->campo("cuantas").entero());
    return r;
}

} // namespace test_leovisitas

class LeoVisitas : public prueba::BdPrueba {
protected:
    void visita(int cliente, int dia, int estado)
    {
        sql("INSERT INTO Visitas (Vis_Cliente, Vis_Fecha, Vis_Visitante, Vis_Motivo, Vis_Estado, Vis_EstMotivo, Vis_Hora, "
            "Vis_Duracion, Vis_Detalle) VALUES (" + QString::number(cliente) + ", " + bd::Fecha(QDate(2026, 5, dia)) + ", '3', "
            "'Instalación', " + QString::number(estado) + ", '', '4', 1, " + bd::Texto(QString(300, 'd')) + ")");
    }
};

TEST_F(LeoVisitas, ClienteCondicionYCuantas)
{
    clsVisitas v;
    EXPECT_EQ(v.LeoVisitas(0, ""), nullptr);
    visita(7, 20, 2);
    visita(9, 3, 2);
    visita(7, 5, 1);
    visita(7, 12, 2);
    visita(9, 8, 4);

    struct Caso { int cliente; QString condicion; QStringList filas; } casos[] = {
        {0, "", {"9:3:2:1", "7:5:1:2", "9:8:4:1", "7:12:2:2", "7:20:2:2"}},
        {7, "", {"7:5:1:2", "7:12:2:2", "7:20:2:2"}},
        {-1, "  ", {"9:3:2:1", "7:5:1:2", "9:8:4:1", "7:12:2:2", "7:20:2:2"}},
        // the count is of every visit done, not of those the condition keeps
        {7, "Vis_Estado = 1", {"7:5:1:2"}},
        {0, "Vis_Estado <> 2", {"7:5:1:2", "9:8:4:1"}},
        {9, "Vis_Fecha > " + bd::Fecha(QDate(2026, 5, 3)), {"9:8:4:1"}},
        {9, "Vis_Estado = 1", {}},
        {8, "", {}},
        {7, "No_Existe = 1", {}},   // a failure is nothing too
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QString("%1 [%2]").arg(c.cliente).arg(c.condicion).toStdString());
        const bd::RS rs = v.LeoVisitas(c.cliente, c.condicion);
        EXPECT_EQ(rs == nullptr, c.filas.isEmpty());
        EXPECT_EQ(test_leovisitas::filas(rs), c.filas);
    }
}

TEST_F(LeoVisitas, LasColumnasQueLeeLaHistoria)
{
    visita(7, 20, 2);
    clsVisitas v;
    const bd::RS rs = v.LeoVisitas(7, "");
    ASSERT_NE(rs, nullptr);
    EXPECT_GT(rs->campo("Vis_Id").entero(), 0);
    EXPECT_EQ(rs->campo("Vis_Fecha").fecha(), QDate(2026, 5, 20));
    EXPECT_EQ(rs->campo("Vis_Motivo").texto(), QString::fromUtf8("Instalación"));
    EXPECT_EQ(rs->campo("Vis_Visitante").texto(), "3");
    EXPECT_EQ(rs->campo("Vis_EstMotivo").texto(), "");
    EXPECT_EQ(rs->campo("Vis_Hora").texto(), "4");
    EXPECT_EQ(rs->campo("Vis_Duracion").entero(), 1);
    EXPECT_EQ(rs->campo("Vis_Detalle").texto().size(), 300);
}
