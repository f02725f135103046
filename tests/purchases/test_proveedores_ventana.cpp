// The suppliers window through its controls: the filter (quotes, % and _ match themselves),
// adding and editing, and the delete refused while the supplier has purchase vouchers.
#include "common/ventanaprueba.h"
#include "platform/ui/dialogos.h"
#include "purchases/clsCompras.h"
#include "purchases/clsProveedores.h"
#include "purchases/frmProveedores.h"
#include <QPlainTextEdit>

using namespace prueba;

// Drives the suppliers window as a user would, against four suppliers stored beforehand whose ids
// are kept by name. The tests fill the filter boxes, press buttons and then compare the grid, the
// messages shown and the table itself. One test runs a table of filter texts; the other is a
// single sequence of add, edit and delete in which later steps rely on the rows left by earlier
// ones.
class VentanaProveedores : public VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        if (HasFatalFailure()) return;
        // The names are chosen in contrast: Gas_Sur and GasXSur differ only where "_" as a
        // wildcard would match both, and the others carry a quote and a "%".
        for (const char* n : {"O'Higgins SRL", "Gas_Sur", "GasXSur", "Todo 100% Sano"}) ids[n] = proveedor(n);
    }
    int proveedor(const QString& nombre)
    {
        clsProveedores p;
        p.Nombre = nombre;
        p.Provincia = 3;
        p.Telefono = "4300-1234";
        p.TeCompro = "papel y toner";
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method returns an
        // int.
        EXPECT_TRUE(p.addProveedor());
        return p.Id;
    }
    frmProveedores* abrirProveedores()
    {
        return requerir(dynamic_cast<frmProveedores*>(abrir("frmProveedores")), "frmProveedores");
    }
    // Keeps the grid's own order, so comparing with a list checks the sorting as well as the
    // contents.
    static QStringList nombres(frmProveedores* w)
    {
        QStringList l;
        for (int i = 0; i < w->grd1->Rows(); ++i) l << w->grd1->celda(i, "Nombre");
        return l;
    }
    // Writes all four boxes on every call, so no criterion from an earlier search stays behind to
    // narrow this one.
    static void filtrar(frmProveedores* w, const QString& cod, const QString& nom, const QString& tel = "",
                        const QString& compro = "")
    {
        w->txtFCod->setText(cod);
        w->txtFNom->setText(nom);
        w->txtFTel->setText(tel);
        w->txtFTeCompro->setText(compro);
        w->cmdFiltro->click();
    }
    std::map<QString, int> ids;
};

TEST_F(VentanaProveedores, FiltroConTextoTipeado)
{
    frmProveedores* w = abrirProveedores();
    EXPECT_EQ(w->grd1->Caption(), "Productores");
    EXPECT_FALSE(w->cmdCuenta->isEnabled());
    EXPECT_FALSE(w->Frame1->isEnabled());

    // A blank name counts as no criterion and gets a different message from a search that finds
    // nothing. "gas_" must give Gas_Sur alone, while "gas" gives both, so case is ignored. The
    // code of GasXSur together with "gas" leaves one row, which shows that the criteria are
    // combined and not alternatives. The two texts with OR must find nothing, being compared as
    // plain text.
    const struct { QString cod, nom, tel, compro; QStringList esperado; QString mensaje; } casos[] = {
        {"", " ", "", "", {}, "No hay datos para buscar"},
        {"", "gas_", "", "", {"Gas_Sur"}, ""},
        {"", "gas", "", "", {"Gas_Sur", "GasXSur"}, ""},
        {"", "100%", "", "", {"Todo 100% Sano"}, ""},
        {"", "o'h", "", "", {"O'Higgins SRL"}, ""},
        {"", "", "4300", "TONER", {"Gas_Sur", "GasXSur", "O'Higgins SRL", "Todo 100% Sano"}, ""},
        {QString::number(ids["GasXSur"]), "gas", "", "", {"GasXSur"}, ""},
        {"1 OR 1=1", "", "", "", {}, "No hay datos para esa selección"},
        {"", "' OR ''='", "", "", {}, "No hay datos para esa selección"},
    };
    for (const auto& k : casos) {
        // Cleared for each case, so the empty message expected of a successful search cannot be
        // confused with one left from the case before.
        dialogos.limpiar();
        filtrar(w, k.cod, k.nom, k.tel, k.compro);
        EXPECT_EQ(nombres(w), k.esperado) << k.nom.toStdString();
        EXPECT_EQ(dialogos.ultimo(), k.mensaje) << k.nom.toStdString();
        EXPECT_EQ(w->cmdCuenta->isEnabled(), !k.esperado.isEmpty());
        if (!k.esperado.isEmpty()) {
            EXPECT_EQ(w->grd1->Caption(), QString::number(k.esperado.size()) + " Proveedores");
            // The boxes show the first row without any click on the grid; every supplier was
            // stored with province 3, hence the same province name in each case.
            EXPECT_EQ(w->txtNombre->text(), k.esperado.first());
            EXPECT_EQ(w->cboProv->Text(), "Córdoba");
        }
    }
}

TEST_F(VentanaProveedores, AgregaEditaYNoBorraConComprobantes)
{
    frmProveedores* w = abrirProveedores();
    // Leaves two rows in the grid, Gas_Sur and GasXSur, which the row count after the add depends
    // on.
    filtrar(w, "", "gas");
    w->cmdAgregar->click();
    EXPECT_TRUE(enEdicion(w));
    EXPECT_FALSE(w->FrameFiltro->isEnabled());
    EXPECT_TRUE(w->txtFNom->text().isEmpty()) << "Agregar empties the filter too";

    w->cmdOk->click();
    EXPECT_EQ(dialogos.ultimo(), "El nombre no puede estar en blanco");
    w->txtNombre->setText("Nuevo Proveedor");
    // With the name now filled in, removing the province leaves it as the reason for the next
    // refusal.
    w->cboProv->setCurrentIndex(-1);
    w->cmdOk->click();
    EXPECT_EQ(dialogos.ultimo(), "Falta definir PROVINCIA");
    EXPECT_TRUE(enEdicion(w));
    w->cboProv->setValue("12");
    EXPECT_EQ(ui::LargoCaracteres(w->txtCPA), 8) << "the postal code column holds 8";
    // Exactly 8 characters, the full width of the column, in lower case: both the grid and the
    // table must hold it in capitals.
    w->txtCPA->setText("c1425abc");
    w->txtCUIT->setText("30-1-2");
    w->txtTeCompro->setPlainText("insumos");
    w->cmdOk->click();
    EXPECT_TRUE(enConsulta(w));
    // Takes the highest id as that of the supplier just added, so nothing else may add one in
    // between.
    const int nuevo = valor("SELECT MAX(Pr_Id) FROM Proveedores").toInt();
    // The two rows of the "gas" filter plus the new one: the add extends the list shown even
    // though the new name does not match that filter.
    EXPECT_EQ(w->grd1->Rows(), 3);
    EXPECT_EQ(w->grd1->texto("Codigo"), QString::number(nuevo));
    EXPECT_EQ(w->grd1->texto("CPA"), "C1425ABC");
    EXPECT_EQ(w->grd1->texto("Provincia"), "Santa Fe");
    EXPECT_EQ(w->grd1->texto("Te Compro"), "insumos");
    EXPECT_TRUE(w->cmdCuenta->isEnabled());
    EXPECT_EQ(valor("SELECT Pr_CPA FROM Proveedores WHERE Pr_Id = " + QString::number(nuevo)).toString(), "C1425ABC");

    // edit the shown row: the grid row follows, the store too
    filtrar(w, QString::number(nuevo), "");
    w->cmdEditar->click();
    // The quote checks that saving an edit takes the name as plain text, as the filter does.
    w->txtNombre->setText("Nuevo O'Proveedor");
    w->cmdOk->click();
    EXPECT_EQ(w->grd1->texto("Nombre"), "Nuevo O'Proveedor");
    EXPECT_EQ(valor("SELECT Pr_Nombre FROM Proveedores WHERE Pr_Id = " + QString::number(nuevo)).toString(),
              "Nuevo O'Proveedor");

    // a supplier with vouchers stays, and the refusal says why; one without goes
    clsCompras c;
    c.Tipo = "1";
    c.Nro = "0001-00000001";
    c.Proveedor = ids["Gas_Sur"];
    c.Fecha = QDateTime(QDate(2024, 3, 1), QTime(0, 0));
    c.Total = Moneda::desdeEntero(10);
    c.PosIVA = "3/2024";
    c.Emp = 1;
    // Must succeed, or Gas_Sur would have no voucher and the refusal below would not be tested.
    ASSERT_TRUE(c.addFactura());
    filtrar(w, "", "gas_");
    dialogos.limpiar();
    // A Yes is ready, yet the refusal is the only message expected: the vouchers are found before
    // any confirmation is asked.
    dialogos.respuestas = {ui::vbYes};
    w->cmdBorrar->click();
    EXPECT_EQ(dialogos.mensajes(),
              QStringList{"No se puede borrar el Proveedor 'Gas_Sur': tiene 1 comprobante(s) de compra cargados."});
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Proveedores WHERE Pr_Id = " + QString::number(ids["Gas_Sur"])).toInt(), 1);

    // "gasx" matches only GasXSur, which has no vouchers. After the Yes, the list has no match
    // left, so the message for an empty search follows the confirmation.
    filtrar(w, "", "gasx");
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    w->cmdBorrar->click();
    EXPECT_EQ(dialogos.mensajes(),
              (QStringList{"Esta seguro de borrar el Proveedor 'GasXSur'", "No hay datos para esa selección"}));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Proveedores WHERE Pr_Nombre = 'GasXSur'").toInt(), 0);
}
