// A card liquidation's list stops filling when its window is closed half-way.
#include "cards/frmModiVenT.h"
#include "common/cierrellenado.h"
#include "common/ventanaprueba.h"
#include <QLineEdit>
#include <QPushButton>

class CierreLiquidacion : public prueba::VentanaPrueba {
protected:
    // enough rows that the close comes long before the end: the fill lets the events in at each row
    static constexpr int DEBITOS = 2000;
};

// The liquidation is searched by its number and the window closed at the first pass of the
// event loop that finds rows in its grid: what the grid held then is all it ever holds, and
// the debits stay as they were.
TEST_F(CierreLiquidacion, UnaBusquedaCerradaAMitadSeDetieneSinEscribir)
{
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Velmo SA')");
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_NroTarjeta) VALUES (7, 'Cliente 7', '4111000007')");
    for (int desde = 1; desde <= DEBITOS; desde += 500) {
        QStringList filas;
        for (int d = desde; d < desde + 500 && d <= DEBITOS; ++d)
            filas << "(7, 1, 10, 1, '2024-06-15 00:00:00', 1, 57, '', 0)";
        sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, "
            "VenT_NroLiq, VenT_NroTarj, VenT_PagId) VALUES " + filas.join(','));
    }
    auto* w = prueba::requerir(dynamic_cast<frmModiVenT*>(abrir("frmModiVenT")), "frmModiVenT");
    w->txtNroLiq->setText("57");
    const auto r = cierrellenado::cerrarDuranteElLlenado(w, w->grd1, [w] { w->cmdBuscar->click(); });
    cierrellenado::comprobarCorte(r, DEBITOS);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_Cobrada = 1 AND VenT_Importe = 10").toInt(), DEBITOS);
}
