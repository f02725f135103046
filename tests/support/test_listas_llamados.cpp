// The cells of the two call lists, row by row: states, areas, moments (the date alone at
// midnight, no closing moment before one was set), customers, users and the cloud mark.
#include "soporteprueba.h"
#include "platform/reloj.h"
#include "support/frmLlamaAnalisis.h"
#include "support/frmLlamadoConsulta.h"
#include <QCheckBox>
#include <QRadioButton>

namespace test_listas_llamados {

class ListasLlamados : public soporteprueba::SoportePrueba {
protected:
    void SetUp() override
    {
        SoportePrueba::SetUp();
        if (HasFatalFailure()) return;
        cliente(1, "O'Brien", "", {{"Cli_Nube", "1"}});
        const QDate hoy = reloj::hoy();
        dia = hoy.toString("dd/MM/yyyy");
        // a pending commercial call at midnight, of a customer in the cloud
        ids[0] = llamado(QDateTime(hoy, QTime(0, 0)), 0, 1, 0, 1, 1, "a");
        // a closed call, closed at 10:30 by hugo
        ids[1] = llamado(QDateTime(hoy, QTime(8, 0)), 1, 6, 7, 0, 2, "b");
        cierre(ids[1], QDateTime(hoy, QTime(10, 30)));
        // in course with rita, of an area no box stands for, taken in by a user no longer there
        ids[2] = llamado(QDateTime(hoy, QTime(9, 0)), 2, 9, 8, 0, 5, "c");
        cierre(ids[2], QDateTime(hoy, QTime(0, 0)));
        // a state no name stands for
        ids[3] = llamado(QDateTime(hoy, QTime(10, 15, 20)), 7, 3, 8, 0, 7, "d");
    }
    void cierre(int id, const QDateTime& cuando)
    {
        sql("UPDATE Llamados SET Ll_CierreFecha = " + bd::FechaHora(cuando) + " WHERE Ll_Id = " + QString::number(id));
    }
    static QStringList filas(ui::Grilla* g)
    {
        QStringList r;
        for (int i = 0; i < g->Rows(); ++i) r << g->filaTexto(i);
        return r;
    }
    QString id(int i) const { return QString::number(ids[i]); }
    QString dia;
    int ids[4] = {};
};

TEST_F(ListasLlamados, EscritorioEscribeCadaCeldaDeSusFilas)
{
    auto* w = dynamic_cast<frmLlamadoConsulta*>(abrir("frmLlamadoConsulta"));
    ASSERT_TRUE(w);
    // every addressee, every state: no area condition
    w->optDest[0]->setChecked(true);
    w->cboDest->setValue("0");
    w->optVer[0]->setChecked(true);
    w->cmdBuscar->click();
    // Id, Estado, Fecha, Telefono, CodCli, Cliente, Nube, Horario, Asunto, Area, Fecha Cierre, Contesta, Recibido por
    const QStringList esperadas{
        id(0) + "\tPendiente\t" + dia + "\t4444\t1\tO'Brien\t1\ttarde\ta\tComercial\t\t\tana",
        id(1) + "\tCompletado\t" + dia + " 08:00:00\t4444\t0\t \t0\ttarde\tb\tOtros\t" + dia + " 10:30:00\thugo\tbeto",
        id(2) + "\tEn Curso\t" + dia + " 09:00:00\t4444\t0\t \t0\ttarde\tc\tOtros\t" + dia + "\trita\tTodos",
        id(3) + "\t- -\t" + dia + " 10:15:20\t4444\t0\t \t0\ttarde\td\tSop.Equipos\t\trita\thugo",
    };
    EXPECT_EQ(filas(w->grd1), esperadas);
    EXPECT_EQ(w->grd1->Caption(), "4 Llamados");
    EXPECT_EQ(w->grd1->texto("Id"), id(3)) << "the newest is current";

    // a row changed in place keeps its other cells
    w->grd1->setCelda(1, "Asunto", "cambiado");
    EXPECT_EQ(w->grd1->filaTexto(1),
              id(1) + "\tCompletado\t" + dia + " 08:00:00\t4444\t0\t \t0\ttarde\tcambiado\tOtros\t" + dia + " 10:30:00\thugo\tbeto");
}

TEST_F(ListasLlamados, ConsultaGeneralEscribeCadaCeldaDeSusFilas)
{
    auto* w = dynamic_cast<frmLlamaAnalisis*>(abrir("frmLlamaAnalisis"));
    ASSERT_TRUE(w);
    w->optEstado[0]->setChecked(true);
    for (int a = 1; a <= 6; ++a) w->chkArea[a]->setChecked(true);
    w->cmdBuscar->click();
    // Id, Estado, Fecha, Telefono, CodCli, Cliente, Recibido por, Asunto, Area, Fecha Cierre, Contesta;
    // the call of area 9 is left out by the area boxes
    const QStringList esperadas{
        id(0) + "\tPendiente\t" + dia + "\t4444\t1\tO'Brien\tana\ta\tComercial\t\t",
        id(1) + "\tCerrado\t" + dia + " 08:00:00\t4444\t0\t\tbeto\tb\tOtros\t" + dia + " 10:30:00\thugo",
        id(3) + "\tEn Curso\t" + dia + " 10:15:20\t4444\t0\t\thugo\td\tSoporte Equipos\t\trita",
    };
    EXPECT_EQ(filas(w->grd1), esperadas);
    EXPECT_EQ(w->grd1->Caption(), "3 Llamados");
}

} // namespace test_listas_llamados
