/*
 * Drives the window for cancelled receipts against numbers already in Pagos or PagosPendientes,
 * then reads back what it stored. The rows are inserted before the window opens, and one table of
 * cases is typed into that same window. The cases build on each other, so their order matters: the
 * second 1234 is refused because the first was stored.
 */
#include "collections/frmRecibosAnulados.h"
#include "common/ventanaprueba.h"
#include "platform/db/sqltexto.h"
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace prueba;

class RecibosAnulados : public VentanaPrueba {
protected:
    void pago(int empresa, const QString& tipo, int recibo, const QDate& fecha)
    {
        sql("INSERT INTO Pagos (Pag_Fecha, Pag_Cliente, Pag_Recibo, Pag_Tipo, Pag_Importe, Pag_Descuento, Pag_FPago, Pag_FechaPago,"
            " Pag_Empresa, Pag_Valores, Pag_Lote) VALUES ("
            + bd::Fecha(fecha) + ", 5, " + QString::number(recibo) + ", " + bd::Texto(tipo) + ", 10, 0, 0, " + bd::Fecha(fecha) + ", "
            + QString::number(empresa) + ", 0, 0)");
    }
};

TEST_F(RecibosAnulados, CadaNumeroSeRegistraUnaVezEnLaEmpresaUno)
{
    pago(1, "f", 300, QDate(2024, 1, 2));   // non-fiscal
    pago(1, "A", 301, QDate(1999, 1, 2));   // old
    pago(2, "A", 302, QDate(2024, 1, 2));   // another company
    // pending in the daily batch
    sql("INSERT INTO PagosPendientes (PagP_Cli, PagP_NroRec, PagP_Presup, PagP_FechaRec, PagP_Dto, PagP_Importe, PagP_FPago, "
        "PagP_Empresa, PagP_Valores, PagP_Ok, PagP_Auto) VALUES (5, 8842, 0, '2026-11-25 00:00:00', 0, 1452000.50, 0, 1, 900, 0, 0)");
    auto* f = requerir(dynamic_cast<frmRecibosAnulados*>(abrir("frmRecibosAnulados")), "frmRecibosAnulados");
    EXPECT_EQ(f->Caption(), "Recibos Anulados");
    // enLista is the running length of the window's list after the case, so a refused number
    // repeats the previous count.
    struct { QString nro; QString mensaje; int enLista; } casos[] = {
        {"1234", "", 1},
        {"1234", "Ya esta cargado ese recibo", 1},
        {"300", "Ya esta cargado ese recibo", 1},
        {"301", "Ya esta cargado ese recibo", 1},
        {"8842", "Ya esta cargado ese recibo", 1},
        {"302", "", 2},
        {"", "Ingrese el NRO DE RECIBO", 2},
        {"12x", "El NRO DE RECIBO debe ser un número entero", 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nro.toStdString());
        // Clears the earlier messages, so an accepted number, whose mensaje is empty, isn't
        // compared with the refusal before it.
        dialogos.limpiar();
        f->txtNro->setText(c.nro);
        f->cmdAgregar->click();
        EXPECT_EQ(dialogos.ultimo(), c.mensaje);
        EXPECT_EQ(f->lst1->count(), c.enLista);
        EXPECT_EQ(f->txtNro->text(), c.nro);
    }
    // The second accepted number sits at index 1, after 1234, with the number itself kept as the
    // item's user data.
    EXPECT_EQ(f->lst1->item(1)->data(Qt::UserRole).toInt(), 302);
    bd::RS rs = cn().consultar("SELECT * FROM Pagos WHERE Pag_Recibo = 1234");
    ASSERT_TRUE(rs && rs->RecordCount() == 1);
    // A cancelled number is an ordinary type A row of Pagos, marked by customer 9000, a zero
    // amount and 1900-01-01 in both dates.
    EXPECT_EQ(rs->campo("Pag_Cliente").entero(), 9000);
    EXPECT_EQ(rs->campo("Pag_Empresa").entero(), 1);
    EXPECT_EQ(rs->campo("Pag_Tipo").texto(), "A");
    EXPECT_EQ(rs->campo("Pag_Importe").moneda(), Moneda());
    EXPECT_EQ(rs->campo("Pag_Fecha").fecha(), QDate(1900, 1, 1));
    EXPECT_EQ(rs->campo("Pag_FechaPago").fecha(), QDate(1900, 1, 1));
    // Company 2's own 302 plus the one the window stored for company 1.
    EXPECT_EQ(valor("SELECT count(*) FROM Pagos WHERE Pag_Recibo = 302").toInt(), 2);
}
