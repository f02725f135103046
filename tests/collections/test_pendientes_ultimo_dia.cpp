// The intake control by receipt moment counts the whole last day, fractions of a second too.
#include "collections/clsPagosPendientes.h"
#include "common/bdprueba.h"

using namespace prueba;

// Stores five receipts around the edges of May 2024 and checks which ones the intake control
// returns for that month.
class PendientesUltimoDia : public BdPrueba {};

TEST_F(PendientesUltimoDia, ElMomentoDelReciboTomaTodoElUltimoDia)
{
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Qel SA')");
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre) VALUES (10, 'Diez', 'Diez SRL')");
    // 104 falls within the last second, where an upper bound of 23:59:59 would lose it; 105 is the
    // next midnight, already outside.
    const char* recibos[][2] = {
        {"101", "2024-04-30 23:59:59.900"}, {"102", "2024-05-01 00:00:00"}, {"103", "2024-05-31 23:59:30"},
        {"104", "2024-05-31 23:59:59.750"}, {"105", "2024-06-01 00:00:00"},
    };
    // PagP_FechaPag is 3 June in every row, so a filter on it would return none of them.
    for (const auto& r : recibos)
        sql(QString("INSERT INTO PagosPendientes (PagP_Cli, PagP_NroRec, PagP_Presup, PagP_FechaRec, PagP_FechaPag, PagP_Dto, "
                    "PagP_Importe, PagP_FPago, PagP_Empresa, PagP_Valores, PagP_Ok, PagP_Auto) "
                    "VALUES (10, %1, 0, '%2', '2024-06-03 00:00:00', 0, 12500.5, 1, 1, 1, 0, 1)").arg(r[0], r[1]));
    clsPagosPendientes p;
    bd::RS rs = p.ControlIngreso(QDate(2024, 5, 1), QDate(2024, 5, 31), 2, 0);
    ASSERT_TRUE(rs);
    QList<int> vistos;
    for (; !rs->Eof(); rs->MoveNext()) vistos << rs->campo("PagP_NroRec").entero();
    // QList equality is ordered, so the rows must also come back in this sequence.
    EXPECT_EQ(vistos, (QList<int>{102, 103, 104}));
}
