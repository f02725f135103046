// The point of sale of a company's electronic vouchers comes from the settings when they give
// one; otherwise the window keeps its own table.
#include "common/bdprueba.h"
#include "platform/config.h"
#include "sales/frmFactu.h"

class PuntoVentaAjustado : public prueba::BdPrueba {};

TEST_F(PuntoVentaAjustado, ElAjusteDeLaEmpresaMandaSobreLaTabla)
{
    config::escribir("AFIP/Empresa1/PuntoVenta", 7);
    config::escribir("AFIP/Empresa6/PuntoVenta", 12);
    EXPECT_EQ(frmFactu::PuntoVentaPropuesto(1), 7);
    EXPECT_EQ(frmFactu::PuntoVentaEmision(1, 3), 7);
    EXPECT_EQ(frmFactu::PuntoVentaEmision(1, 4), 7);
    EXPECT_EQ(frmFactu::PuntoVentaPropuesto(6), 12);
    EXPECT_EQ(frmFactu::PuntoVentaEmision(6, 1), 12);
    // companies without the setting keep the window's table
    EXPECT_EQ(frmFactu::PuntoVentaPropuesto(2), 4);
    EXPECT_EQ(frmFactu::PuntoVentaEmision(2, 9), 4);
    EXPECT_EQ(frmFactu::PuntoVentaEmision(4, 5), 0);
    config::escribir("AFIP/Empresa1/PuntoVenta", QString());
    EXPECT_EQ(frmFactu::PuntoVentaPropuesto(1), 3);
    EXPECT_EQ(frmFactu::PuntoVentaEmision(1, 4), 4);
}
