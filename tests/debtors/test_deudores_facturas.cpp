// A long debtors list counts each debtor's unpaid invoices from one read of every invoice;
// the counts are those of the count made one debtor at a time.
#include "debtors/frmDeudores.h"
#include "deudores_prueba.h"
#include "platform/ui/grilla.h"
#include "sales/clsVentas.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>

class DeudoresFacturas : public DeudoresPrueba {};

TEST_F(DeudoresFacturas, UnaListaLargaCuentaLasFacturasComoDeUnoEnUno)
{
    const QDate d(2026, 3, 31);
    // newest first, invoices are added up until they reach the balance
    cliente(1, "Paga una y media");
    venta(1, QDate(2026, 1, 10), "A", 1, "1000");
    venta(1, QDate(2026, 2, 10), "X", 2, "1000");
    venta(1, QDate(2026, 3, 10), "A", 3, "1000");
    pago(1, QDate(2026, 3, 20), "1500");                // owes 1500: the two newest
    venta(1, QDate(2026, 4, 10), "A", 12, "300");       // after the list's date: not one of them
    cliente(2, "Debe mas que sus facturas");
    venta(2, QDate(2026, 1, 10), "A", 4, "1000");
    venta(2, QDate(2026, 2, 10), "B", 5, "1000");
    venta(2, QDate(2026, 3, 10), "P", 6, "9000");       // class M: owed, never counted
    cliente(3, "Dos empresas");
    venta(3, QDate(2026, 1, 10), "A", 7, "1000", 2);
    venta(3, QDate(2026, 2, 10), "A", 8, "1000", 1);    // owes 2000: both
    cliente(4, "No fiscal");
    venta(4, QDate(2026, 3, 1), "F", 9, "700");
    cliente(5, "Justo la mas nueva");
    venta(5, QDate(2026, 1, 10), "A", 10, "400");
    venta(5, QDate(2026, 2, 10), "A", 11, "600");
    pago(5, QDate(2026, 3, 1), "400");                  // owes 600: the newest covers it
    // enough other debtors to count them all at once
    for (int c = 6; c <= 130; ++c) {
        cliente(c, "Otro " + QString::number(c));
        venta(c, QDate(2026, 2, 1), "A", 100 + c, "100");
    }
    auto* w = prueba::requerir(dynamic_cast<frmDeudores*>(ui::Mostrar("frmDeudores", ui::Modo::Separada)), "frmDeudores");
    w->chkEmpre->setChecked(true);
    w->fecHasta->setDate(d);
    w->cmdProcesar->click();
    ASSERT_EQ(w->grd1->Rows(), 130);
    QMap<int, QString> facturas;
    const int colCliente = w->grd1->indiceColumna("Cliente"), colFacturas = w->grd1->indiceColumna("Facturas");
    for (int f = 0; f < w->grd1->Rows(); ++f)
        facturas[w->grd1->celda(f, colCliente).toInt()] = w->grd1->celda(f, colFacturas);
    EXPECT_EQ(facturas.value(1), "2");
    EXPECT_EQ(facturas.value(2), "2");
    EXPECT_EQ(facturas.value(3), "2");
    EXPECT_EQ(facturas.value(4), "1");
    EXPECT_EQ(facturas.value(5), "1");
    // and every row as the count of one debtor at a time gives it
    clsVentas v;
    const int colSaldo = w->grd1->indiceColumna("Deuda");
    for (int f = 0; f < w->grd1->Rows(); ++f) {
        const int c = w->grd1->celda(f, colCliente).toInt();
        const Moneda saldo = Moneda::leer(w->grd1->celda(f, colSaldo));
        EXPECT_EQ(facturas.value(c), QString::number(v.CuantasFacturasDebe(c, 0, saldo, d))) << c;
    }
}

// A short list counts one debtor at a time: the invoices unpaid at the list's date, which
// the "Cant. Facturas" filter then picks by.
TEST_F(DeudoresFacturas, LasFacturasSonLasImpagasALaFechaDelListado)
{
    cliente(1, "Debe una");
    venta(1, QDate(2024, 2, 10), "A", 1, "1000");
    pago(1, QDate(2024, 2, 15), "1000");
    venta(1, QDate(2024, 3, 10), "A", 2, "1000");
    venta(1, QDate(2024, 4, 10), "A", 3, "300");        // after the list's date
    cliente(2, "Debe tres");
    for (int m : {1, 2, 3}) venta(2, QDate(2024, m, 5), "B", 10 + m, "1250.50");
    auto* w = prueba::requerir(dynamic_cast<frmDeudores*>(ui::Mostrar("frmDeudores", ui::Modo::Separada)), "frmDeudores");
    w->chkEmpre->setChecked(true);
    w->fecHasta->setDate(QDate(2024, 3, 31));
    struct Caso { const char* cantidad; QStringList filas; };
    const Caso casos[] = {
        {"0", {"2|$ 3.751,50|3", "1|$ 1.000,00|1"}},
        {"1", {"1|$ 1.000,00|1"}},
        {"2", {}},
        {"3", {"2|$ 3.751,50|3"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cantidad);
        w->txtCanFac->setText(c.cantidad);
        dialogos.limpiar();
        w->cmdProcesar->click();
        QStringList filas;
        for (int f = 0; f < w->grd1->Rows(); ++f)
            filas << w->grd1->celda(f, "Cliente") + "|" + w->grd1->celda(f, "Deuda") + "|" + w->grd1->celda(f, "Facturas");
        EXPECT_EQ(filas, c.filas);
    }
}
