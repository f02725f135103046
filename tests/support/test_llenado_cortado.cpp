// The long lists of the call and case windows stop filling when their window is closed midway:
// the rows stop where the close came, nothing is written, and nothing breaks.
#include "common/cierrellenado.h"
#include "soporteprueba.h"
#include "platform/reloj.h"
#include "support/frmCasos.h"
#include "support/frmLlamaAnalisis.h"
#include "support/frmLlamadoConsulta.h"
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace test_llenado_cortado_soporte {

// Enough rows that the close comes long before the end: every fill lets the events in at each row.
constexpr int FILAS = 2000;

class LlenadoCortadoSoporte : public soporteprueba::SoportePrueba {
protected:
    void SetUp() override
    {
        SoportePrueba::SetUp();
        if (HasFatalFailure()) return;
        const QString serie = cierrellenado::serie(FILAS);
        sql(serie + "INSERT INTO Llamados (Ll_Fecha, Ll_Telefono, Ll_Cliente, Ll_Asunto, Ll_Estado, Ll_CierreFecha, Ll_CierreUser, "
                    "Ll_UserAlta, Ll_Area, Ll_Horario) SELECT " + bd::FechaHora(QDateTime(reloj::hoy(), QTime(9, 0)))
            + ", '4444', 0, 'Consulta', 0, " + bd::Fecha(QDate(1900, 1, 1)) + ", 0, 1, 5, 'tarde' FROM s");
        sql(serie + "INSERT INTO Casos (Caso_Nombre, Caso_Asunto, Caso_Cliente, Caso_Estado, Caso_UserAlta, Caso_FechaAlta, Caso_Tipo) "
                    "SELECT 'Cliente', 'Asunto', 5, 1, 'ana', " + bd::FechaHora(QDateTime(reloj::hoy(), QTime(9, 0))) + ", 1 FROM s");
        tipoCaso(1, "Consulta");
    }
    int escritos() { return valor("SELECT (SELECT COUNT(*) FROM Llamados) + (SELECT COUNT(*) FROM LlamadosD) + "
                                  "(SELECT COUNT(*) FROM Casos) + (SELECT COUNT(*) FROM CasoDetalle)").toInt(); }
};

TEST_F(LlenadoCortadoSoporte, CerrarLaVentanaDetieneSuLista)
{
    const cierrellenado::Caso casos[] = {
        {"frmLlamadoConsulta", [](ui::Formulario* f) { return static_cast<frmLlamadoConsulta*>(f)->grd1; },
         [](ui::Formulario* f) { static_cast<frmLlamadoConsulta*>(f)->cmdBuscar->click(); },
         true},
        {"frmLlamaAnalisis", [](ui::Formulario* f) { return static_cast<frmLlamaAnalisis*>(f)->grd1; },
         [](ui::Formulario* f) {
             auto* w = static_cast<frmLlamaAnalisis*>(f);
             w->optEstado[0]->setChecked(true);
             w->cmdBuscar->click();
         },
         true},
        {"frmCasos", [](ui::Formulario* f) { return static_cast<frmCasos*>(f)->grd1; },
         [](ui::Formulario* f) { static_cast<frmCasos*>(f)->cmdBuscar->click(); }, true},
    };
    const int antes = escritos();
    for (const auto& c : casos) cierrellenado::cortar(abrir(c.ventana), c, FILAS);
    EXPECT_EQ(escritos(), antes);
}

} // namespace test_llenado_cortado_soporte
