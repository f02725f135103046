// The pending receipts' list stops filling when its window is closed half-way.
#include "collections/frmCobPenValido.h"
#include "common/cierrellenado.h"
#include "common/ventanaprueba.h"
#include <QPushButton>

class CierrePendientes : public prueba::VentanaPrueba {
protected:
    // enough rows that the close comes long before the end: the fill lets the events in at each row
    static constexpr int RECIBOS = 2000;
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
    const auto r = cierrellenado::cerrarDuranteElLlenado(w, w->grd1, [w] { w->cmdRecargar->click(); });
    cierrellenado::comprobarCorte(r, RECIBOS);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PagosPendientes WHERE PagP_Ok = 0").toInt(), RECIBOS);
}
