// The start-up reminder of electronic vouchers still without CAE.
#include "common/ventanaprueba.h"
#include "einvoice/frmRecordatorio.h"
#include "sales/clsVentas.h"
#include "platform/reloj.h"
#include <QLabel>
#include <QPushButton>

namespace test_recordatorio {

void ventaSinCAE()
{
    clsVentas v;
    v.Empresa = 10;
    v.PV = 2;
    v.Tipo = "B";
    v.Nro = 1;
    v.Cliente = 1;
    v.Fecha = reloj::hoy().startOfDay();
    v.CAEVto = FechaNula();
    v.Total = Moneda::desdeCentavos(12100);
    EXPECT_TRUE(v.addFactura());
}

} // namespace test_recordatorio

class Recordatorio : public prueba::VentanaPrueba {};

TEST_F(Recordatorio, CuentaLosPendientesYCerrarLaLibera)
{
    const struct { int pendientes; const char* texto; } casos[] = {{0, "No hay FESC"}, {1, "Hay 1 FESC"}, {2, "Hay 2 FESC"}};
    int hechas = 0;
    for (const auto& c : casos) {
        while (hechas < c.pendientes) { test_recordatorio::ventaSinCAE(); ++hechas; }
        ui::Formulario* f = abrir("frmRecordatorio");
        EXPECT_EQ(f->windowTitle(), "Recordatorios");
        EXPECT_EQ(boton(f, "Command1")->text(), c.texto);
        boton(f, "Command1")->click();   // does nothing
        EXPECT_TRUE(ui::Instancia("frmRecordatorio"));
        boton(f, "cmdCerrar")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(ui::Instancia("frmRecordatorio")) << "a later showing counts again";
    }
}

TEST_F(Recordatorio, DiceQueEsUnFESCYQueNoPudoContarlos)
{
    test_recordatorio::ventaSinCAE();
    // the vouchers' table out of reach: the count fails, and that is no "none pending"
    sql("ALTER TABLE Ventas RENAME TO VentasAparte");
    ui::Formulario* f = abrir("frmRecordatorio");
    sql("ALTER TABLE VentasAparte RENAME TO Ventas");
    EXPECT_EQ(boton(f, "Command1")->text(), "No se pudieron contar los FESC");
    auto* detalle = f->findChild<QLabel*>("lblDetalle");
    ASSERT_TRUE(detalle);
    EXPECT_TRUE(detalle->text().contains("comprobantes electrónicos que todavía no tienen su CAE"));
    EXPECT_TRUE(detalle->isVisibleTo(f));
}

// A voucher voided before it got its CAE is never sent for one: it is not pending either.
TEST_F(Recordatorio, UnComprobanteAnuladoNoEsUnFESC)
{
    test_recordatorio::ventaSinCAE();
    test_recordatorio::ventaSinCAE();
    const int anulado = valor("SELECT MAX(FVen_Id) FROM Ventas").toInt();
    ASSERT_TRUE(clsVentas().AnuloFactura(anulado));
    ASSERT_EQ(valor("SELECT FVen_Cliente FROM Ventas WHERE FVen_Id = " + QString::number(anulado)).toInt(), 0);
    // a voucher of no total that names its customer is no voided one
    sql("UPDATE Ventas SET FVen_Total = 0 WHERE FVen_Id <> " + QString::number(anulado));
    ui::Formulario* f = abrir("frmRecordatorio");
    EXPECT_EQ(boton(f, "Command1")->text(), "Hay 1 FESC");
}
