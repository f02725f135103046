// The visits list stops filling when its window is closed midway: the rows stop where the close
// came and nothing is written.
#include "agenda/frmVisita.h"
#include "common/ventanaprueba.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "common/cierrellenado.h"
#include <QDateEdit>
#include <QPushButton>

namespace test_llenado_cortado_agenda {

// Enough rows that the close comes long before the end: every fill lets the events in at each row.
constexpr int FILAS = 2000;

class LlenadoCortadoAgenda : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        if (HasFatalFailure()) return;
        sql("INSERT INTO Usuarios (User_Id, User_Nombre, User_Activo, User_SopoSeg) VALUES (20, 'Ana', 1, 1)");
        // a month ahead, out of the range the window opens with; one customer each
        sql(cierrellenado::serie(FILAS) +
            "INSERT INTO Visitas (Vis_Cliente, Vis_Fecha, Vis_Visitante, Vis_Motivo, Vis_Estado, Vis_EstMotivo, Vis_Hora, "
            "Vis_Duracion, Vis_Envio) SELECT i, " + bd::Fecha(reloj::hoy().addMonths(1)) + ", '20', 'm', 1, '', '3', 0, 0 FROM s");
    }
};

TEST_F(LlenadoCortadoAgenda, CerrarLaVentanaDetieneSuLista)
{
    const cierrellenado::Caso casos[] = {
        {"frmVisita", [](ui::Formulario* f) { return static_cast<frmVisita*>(f)->grd1; },
         [](ui::Formulario* f) {
             auto* w = static_cast<frmVisita*>(f);
             ASSERT_EQ(w->grd1->Rows(), 0) << "the window opens on a range without visits";
             w->fecDesde->setDate(reloj::hoy());
             w->fecHasta->setDate(reloj::hoy().addMonths(2));
             w->cmdBuscar->click();
         }},
    };
    for (const auto& c : casos) cierrellenado::cortar(abrir(c.ventana), c, FILAS);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Visitas").toInt(), FILAS);
}

} // namespace test_llenado_cortado_agenda
