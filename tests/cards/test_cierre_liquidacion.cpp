// A card liquidation's list stops filling when its window is closed half-way.
#include "cards/frmModiVenT.h"
#include "common/ventanaprueba.h"
#include "customers/testigo_filas.h"
#include "platform/ui/grilla.h"
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

class CierreLiquidacion : public prueba::VentanaPrueba {
protected:
    // enough rows for the fill to outlast the interval between two yields
    static constexpr int DEBITOS = 40000;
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
    QPointer<frmModiVenT> vivo(w);
    w->txtNroLiq->setText("57");
    TestigoDeFilas testigo(w, w->grd1);
    int alCerrar = -1;
    QTimer cierre;
    cierre.setInterval(0);
    QObject::connect(&cierre, &QTimer::timeout, w, [&] {
        if (w->grd1->Rows() == 0) return;
        cierre.stop();
        alCerrar = w->grd1->Rows();
        w->Unload();
    });
    cierre.start();
    w->cmdBuscar->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vivo.isNull());
    EXPECT_GT(alCerrar, 0);
    EXPECT_LT(alCerrar, DEBITOS) << "closed after the fill ended";
    EXPECT_EQ(testigo.filas(), alCerrar) << "rows added after the window closed";
    EXPECT_EQ(valor("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_Cobrada = 1 AND VenT_Importe = 10").toInt(), DEBITOS);
}
