// The pending receipts' list stops filling when its window is closed half-way.
#include "collections/frmCobPenValido.h"
#include "common/ventanaprueba.h"
#include "customers/testigo_filas.h"
#include "platform/ui/grilla.h"
#include <QPointer>
#include <QPushButton>
#include <QTimer>

class CierrePendientes : public prueba::VentanaPrueba {
protected:
    // enough rows for the fill to outlast the interval between two yields
    static constexpr int RECIBOS = 30000;
};

// The list is loaded again (Recargar) and the window closed at the first pass of the event
// loop that finds rows in its grid: what the grid held then is all it ever holds, and the
// receipts stay as they were.
TEST_F(CierrePendientes, UnaRecargaCerradaAMitadSeDetieneSinEscribir)
{
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Qel SA')");
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre) VALUES (10, 'Diez', 'Diez SRL')");
    for (int desde = 1; desde <= RECIBOS; desde += 500) {
        QStringList filas;
        for (int r = desde; r < desde + 500 && r <= RECIBOS; ++r)
            filas << "(10, " + QString::number(r) + ", 0, '2024-06-01 00:00:00', 0, 10, 0, 1, " + QString::number(r) + ", 0, 0)";
        sql("INSERT INTO PagosPendientes (PagP_Cli, PagP_NroRec, PagP_Presup, PagP_FechaRec, PagP_Dto, PagP_Importe, "
            "PagP_FPago, PagP_Empresa, PagP_Valores, PagP_Ok, PagP_Auto) VALUES " + filas.join(','));
    }
    auto* w = prueba::requerir(dynamic_cast<frmCobPenValido*>(abrir("frmCobPenValido")), "frmCobPenValido");
    ASSERT_EQ(w->grd1->Rows(), RECIBOS);
    QPointer<frmCobPenValido> vivo(w);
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
    w->cmdRecargar->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vivo.isNull());
    EXPECT_GT(alCerrar, 0);
    EXPECT_LT(alCerrar, RECIBOS) << "closed after the fill ended";
    EXPECT_EQ(testigo.filas(), alCerrar) << "rows added after the window closed";
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PagosPendientes WHERE PagP_Ok = 0").toInt(), RECIBOS);
}
