// The renewals list of a customer stops filling when its window is closed midway (it used to
// fill to the end without letting the window answer): the rows stop where the close came and
// nothing is written.
#include "common/ventanaprueba.h"
#include "platform/db/sqltexto.h"
#include "renewals/frmRenovaciones.h"
#include "shell/globales.h"
#include "common/cierrellenado.h"

namespace test_llenado_cortado_renovaciones {

// Enough rows that the close comes long before the end: every fill lets the events in at each row.
constexpr int FILAS = 2000;

class LlenadoCortadoRenovaciones : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        if (HasFatalFailure()) return;
        sql("INSERT INTO Usuarios (User_Id, User_Nombre) VALUES (3, 'ana')");
        IdUsuario = 3;
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Estado) VALUES (77, 'Juan', 1)");
        sql(cierrellenado::serie(FILAS) +
            "INSERT INTO Renovaciones (Ren_Cli, Ren_Fecha, Ren_NroCli, Ren_Meses, Ren_FechaAlta, Ren_UserAlta, Ren_Vto) "
            "SELECT 77, " + bd::Fecha(QDate(2024, 3, 1)) + ", '1', 12, " + bd::Fecha(QDate(2024, 3, 1)) + ", 3, ' ' FROM s");
    }
    void TearDown() override
    {
        ClienteActual = 0;
        VentanaPrueba::TearDown();
    }
};

TEST_F(LlenadoCortadoRenovaciones, CerrarLaVentanaDetieneSuLista)
{
    const cierrellenado::Caso casos[] = {
        {"frmRenovaciones", [](ui::Formulario* f) { return static_cast<frmRenovaciones*>(f)->grd1; },
         [](ui::Formulario* f) { EXPECT_FALSE(static_cast<frmRenovaciones*>(f)->CargarRenovaciones()); }, true},
    };
    for (const auto& c : casos) {
        ClienteActual = 77;
        cierrellenado::cortar(abrir(c.ventana), c, FILAS);
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Renovaciones").toInt(), FILAS);
}

} // namespace test_llenado_cortado_renovaciones
