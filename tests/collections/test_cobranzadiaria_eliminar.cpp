// "Eliminar" of the day's collections: the row chosen leaves its grid and the totals, the group
// can be stored only when what is left squares, and only what is left is stored.
#include "collections/frmCobranzaDiaria.h"
#include "common/ventanaprueba.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/grilla.h"
#include "shell/globales.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace prueba;

namespace test_cobranzadiaria_eliminar {

// Drives the day's collections window through its own controls and checks the grids, totals,
// button states and stored rows after each deletion. The helpers enter instruments, which land in
// grd2, and customer receipts, which land in grd1, and the tests then pick a row and press that
// grid's delete button. A group squares when the instruments equal the receipts' amounts plus
// their discounts, and cmdAgregarRecibo is enabled to match. SetUp must have stored the company
// and both customers before a test enters receipts for codes 55 and 66.
class CobranzaDiariaEliminar : public VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        NombreUsuario = "cobranzas";
        NombreEquipo = "PUESTO3";
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Uno')");
        // Both customers belong to company 1, inserted just above, and differ only in code and
        // name.
        for (auto [cod, nombre] : {std::pair{55, "Pérez SA"}, std::pair{66, "Gómez SRL"}})
            sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_Empresa, Cli_Estado, Cli_Prov, Cli_Imputacion,"
                " Cli_CondiPago, Cli_TipoIva, Cli_FacProv, Cli_Tarjeta, Cli_Vendedor, Cli_Zona, Cli_Version, Cli_UserAlta,"
                " Cli_UserModi, Cli_Despacho, Cli_Etiqueta, Cli_Negro, Cli_Saldo, Cli_CUIT) VALUES ("
                + QString::number(cod) + ", " + bd::Texto(nombre) + ", " + bd::Texto(nombre)
                + ", 1, 1, 1, 10, 1, 1, 1, 0, 4, 0, 0, 1, 1, 0, 0, 0, 0, '30-12345678-9')");
    }
    frmCobranzaDiaria* ventana()
    {
        return requerir(dynamic_cast<frmCobranzaDiaria*>(abrir("frmCobranzaDiaria")), "frmCobranzaDiaria");
    }
    // a transfer: no bank account asked
    static void transferencia(frmCobranzaDiaria* f, const QString& importe)
    {
        f->cboFP->setValue("7");
        // Called explicitly so that the step does not depend on setValue raising the click event.
        f->cboFP_Click();
        f->mskValor->setText(importe);
        f->cmdAgregarValor->click();
    }
    // The discount is written even when it is zero, so one typed for an earlier receipt cannot
    // carry over into this one.
    static void recibo(frmCobranzaDiaria* f, int cliente, const QString& importe, const QString& descuento = "0")
    {
        f->txtCodigo->setText(QString::number(cliente));
        // Setting the text moves no focus, so the handler that follows leaving the field is run by
        // hand, before the amounts are entered.
        f->txtCodigo_LostFocus();
        f->mskImporte->setText(importe);
        f->mskDescuento->setText(descuento);
        f->cmdAgregarImputacion->click();
    }
    // Returns the cells in row order, so one comparison checks the contents, the order and the
    // number of rows; an empty grid gives an empty list.
    static QStringList columna(ui::Grilla* g, const QString& col)
    {
        QStringList l;
        for (int i = 0; i < g->Rows(); ++i) l << g->celda(i, col);
        return l;
    }
    // The argument is placed straight after FROM, so it may carry its own WHERE clause.
    int filas(const QString& tabla) { return valor("SELECT COUNT(*) FROM " + tabla).toInt(); }
};

TEST_F(CobranzaDiariaEliminar, ValorQuitadoSaleDelTotalYDelGrupo)
{
    frmCobranzaDiaria* f = ventana();
    EXPECT_FALSE(f->cmdEliminar->isEnabled());
    transferencia(f, "100");
    transferencia(f, "50,25");
    transferencia(f, "30");
    EXPECT_TRUE(f->cmdEliminar->isEnabled());
    // 130 is 100 + 30, so the group can square only once the other two instruments are gone.
    recibo(f, 55, "130");
    transferencia(f, "0,50");
    EXPECT_EQ(f->lblTotValores->text(), "$ 180,75");
    EXPECT_FALSE(f->cmdAgregarRecibo->isEnabled());

    // the current row goes, wherever it stands
    f->grd2->setRow(3);
    f->cmdEliminar->click();
    // Rows count from 0, so row 3 was the 0,50: 180,75 - 0,50 = 180,25.
    EXPECT_EQ(f->lblTotValores->text(), "$ 180,25");
    EXPECT_EQ(f->mskImporte->text(), "180,25");                      // the new instruments total
    EXPECT_FALSE(f->cmdAgregarRecibo->isEnabled());                   // 130 still does not square
    // Row 1 is the 50,25, a middle row, which leaves 180,25 - 50,25 = 130,00.
    f->grd2->setRow(1);
    f->cmdEliminar->click();
    EXPECT_EQ(columna(f->grd2, "Importe"), (QStringList{"100,00", "30,00"}));
    EXPECT_EQ(columna(f->grd2, "Orden"), (QStringList{"1", "3"}));   // not renumbered
    EXPECT_EQ(f->lblTotValores->text(), "$ 130,00");
    EXPECT_EQ(f->mskImporte->text(), "130,00");
    EXPECT_TRUE(f->cmdAgregarRecibo->isEnabled());                    // now it squares
    EXPECT_TRUE(f->cmdEliminar->isEnabled());
    EXPECT_EQ(columna(f->grd1, "Importe"), QStringList{"130,00"});   // the receipts stay

    dialogos.limpiar();
    ASSERT_TRUE(f->cmdAgregarRecibo_Click());
    EXPECT_EQ(dialogos.ultimo(), "Nro.: 1");
    // Two rows in all, with one match for each remaining amount, show that neither deleted
    // instrument was stored.
    EXPECT_EQ(filas("Valores"), 2);
    EXPECT_EQ(filas("Valores WHERE Val_Importe = 100"), 1);
    EXPECT_EQ(filas("Valores WHERE Val_Importe = 30"), 1);
    EXPECT_EQ(filas("PagosPendientes WHERE PagP_Cli = 55 AND PagP_Importe = 130"), 1);
}

TEST_F(CobranzaDiariaEliminar, ReciboQuitadoSaleDeAmbosTotales)
{
    frmCobranzaDiaria* f = ventana();
    transferencia(f, "100");
    recibo(f, 55, "60", "10");
    recibo(f, 66, "30");
    EXPECT_EQ(f->lblTotDto->text(), "$ 10,00");
    EXPECT_EQ(f->lblTotImpo->text(), "$ 90,00");
    // Amounts 60 + 30 plus the discount of 10 equal the transfer of 100.
    EXPECT_TRUE(f->cmdAgregarRecibo->isEnabled());

    f->grd1->setRow(0);
    f->cmdEliminarGrd1->click();
    EXPECT_EQ(columna(f->grd1, "Cod"), QStringList{"66"});
    // Row 0 held customer 55, so its discount of 10 and its amount of 60 both leave, and 30 no
    // longer matches 100.
    EXPECT_EQ(f->lblTotDto->text(), "$ 0,00");
    EXPECT_EQ(f->lblTotImpo->text(), "$ 30,00");
    EXPECT_FALSE(f->cmdAgregarRecibo->isEnabled());
    EXPECT_TRUE(f->cmdEliminarGrd1->isEnabled());
    EXPECT_EQ(f->lblTotValores->text(), "$ 100,00");   // the instruments stay

    // 70 with no discount fills the gap left by 60 + 10, so the group squares again at 100.
    recibo(f, 55, "70");
    EXPECT_TRUE(f->cmdAgregarRecibo->isEnabled());
    dialogos.limpiar();
    ASSERT_TRUE(f->cmdAgregarRecibo_Click());
    EXPECT_EQ(filas("PagosPendientes"), 2);
    // The amount and the zero discount tell the re-entered receipt from the deleted one of 60 with
    // 10 off.
    EXPECT_EQ(filas("PagosPendientes WHERE PagP_Cli = 55 AND PagP_Importe = 70 AND PagP_Dto = 0"), 1);
    EXPECT_EQ(filas("PagosPendientes WHERE PagP_Cli = 66 AND PagP_Importe = 30"), 1);
}

// Emptying a grid disables its "Eliminar"; a click on an empty grid changes nothing.
TEST_F(CobranzaDiariaEliminar, GrillaVaciaDeshabilitaEliminar)
{
    frmCobranzaDiaria* f = ventana();
    transferencia(f, "20");
    recibo(f, 55, "20");
    EXPECT_TRUE(f->cmdAgregarRecibo->isEnabled());

    f->cmdEliminarGrd1->click();   // the only receipt
    EXPECT_EQ(f->grd1->Rows(), 0);
    EXPECT_FALSE(f->cmdEliminarGrd1->isEnabled());
    EXPECT_FALSE(f->cmdAgregarRecibo->isEnabled());
    // A disabled button ignores click(), so the handler is called directly to reach the empty-grid
    // case.
    f->cmdEliminarGrd1_Click();
    EXPECT_EQ(f->lblTotImpo->text(), "$ 0,00");

    f->cmdEliminar->click();       // the only instrument
    EXPECT_EQ(f->grd2->Rows(), 0);
    EXPECT_FALSE(f->cmdEliminar->isEnabled());
    EXPECT_EQ(f->lblTotValores->text(), "$ 0,00");
    EXPECT_EQ(f->mskImporte->text(), "0,00");
    f->cmdEliminar_Click();
    EXPECT_EQ(f->lblTotValores->text(), "$ 0,00");
    // nothing against nothing squares, as the rule is written; an empty group is still refused
    dialogos.limpiar();
    EXPECT_FALSE(f->cmdAgregarRecibo_Click());
    EXPECT_TRUE(dialogos.ultimo().startsWith("No se grabó el grupo de valores: El grupo no tiene valores o recibos"))
        << dialogos.ultimo().toStdString();
    // Counts cannot be negative, so a zero sum means both tables are empty.
    EXPECT_EQ(filas("Valores") + filas("PagosPendientes"), 0);
}

} // namespace test_cobranzadiaria_eliminar
