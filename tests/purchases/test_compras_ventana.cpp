// The purchases window through its controls: VAT and totals, the save with its signs, numbers
// and duplicate check, the VAT-book month list, and the supplier found by a piece of its name
// (the picker's three answers; quotes, % and _ match themselves).
#include "common/ventanaprueba.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "purchases/clsProveedores.h"
#include "purchases/frmBusco.h"
#include "purchases/frmCompras.h"
#include "shell/ClaseDatos.h"
#include "shell/clsEmpresa.h"
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>

using namespace prueba;

class VentanaCompras : public VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        if (HasFatalFailure()) return;
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Empresa Uno')");
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (2, 'Empresa Dos')");
        for (const char* n : {"Gas del Sur", "Gas_Norte", "GasXNorte", "O'Brien SA", "100% Natural"})
            ids[n] = proveedor(n);
    }
    int proveedor(const QString& nombre)
    {
        clsProveedores p;
        p.Nombre = nombre;
        p.Provincia = 1;
        p.CUIT = "CUIT " + nombre.left(3);
        EXPECT_TRUE(p.addProveedor());
        return p.Id;
    }
    frmCompras* abrirCompras() { return requerir(dynamic_cast<frmCompras*>(abrir("frmCompras")), "frmCompras"); }
    // A voucher typed into the frame as a user would, leaving each box in turn.
    void tipear(frmCompras* w, const QString& tipo, const QString& nro1, const QString& nro2, int prov,
                const QString& base, const QString& retGan = "0")
    {
        w->cboTipo->setValue(tipo);
        w->txtNro1->setText(nro1);
        w->txtNro2->setText(nro2);
        w->txtCodPro->setText(QString::number(prov));
        EXPECT_TRUE(w->txtCodPro_LostFocus());
        w->fecfactura->setDate(QDate(2024, 3, 5));
        w->mskBaseImponible->setText(base);
        EXPECT_TRUE(w->mskBaseImponible_LostFocus());
        w->mskRetGan->setText(retGan);
        EXPECT_TRUE(w->mskImporte_LostFocus(w->mskRetGan));
        w->mskTotal_GotFocus();
    }
    void filtro(frmCompras* w, const QString& ano, int mes, int emp)
    {
        w->txtAno->setText(ano);
        w->cboMes->setValue(QString::number(mes));
        w->cboEmpresa->setValue(QString::number(emp));
    }
    std::map<QString, int> ids;
};

TEST_F(VentanaCompras, AbreSinListarYCalculaIvaYTotal)
{
    frmCompras* w = abrirCompras();
    EXPECT_EQ(w->Caption(), "Compras");
    EXPECT_EQ(w->grd1->Caption(), "Compras");
    EXPECT_EQ(w->grd1->Rows(), 0);
    EXPECT_EQ(w->cboEmpresa->Value(), "2");
    EXPECT_EQ(w->cboMes->Value(), QString::number(reloj::hoy().month()));
    EXPECT_EQ(w->txtAno->text(), QString::number(reloj::hoy().year()));
    EXPECT_TRUE(w->optOrden0->isChecked());
    EXPECT_FALSE(w->Frame1->isEnabled());
    EXPECT_FALSE(w->cmdEditar->isEnabled());
    EXPECT_TRUE(w->grd1->columnaOculta(w->grd1->indiceColumna("CUIT")));

    w->cmdAgregar->click();
    EXPECT_TRUE(enEdicion(w));
    EXPECT_FALSE(w->Frame3->isEnabled());
    EXPECT_EQ(w->txtNro1->text(), "0001");
    EXPECT_EQ(w->mskTasa->text(), "21");

    const struct { QString tasa, base, retIva, iva, total; } casos[] = {
        {"21", "1000", "0", "210", "1210"},
        {"1", "12,5", "0", "0,12", "12,62"},   // half a cent goes to the even one
        {"21", "1000", "5", "210", "1215"},    // withholdings add up
        {"10,5", "1.000,50", "0", "105,05", "1105,55"},
        // the VAT worked exactly and rounded once: 105,08505, 0,08505, 0,11495, 0,76725,
        // 0,3535, 2,8515, -259,2576 and an exact half of -0,125
        {"10,5", "1.000,81", "0", "105,09", "1105,9"},
        {"10,5", "0,81", "0", "0,09", "0,9"},
        {"9,5", "1,21", "0", "0,11", "1,32"},
        {"0,5", "153,45", "0", "0,77", "154,22"},
        {"3,5", "10,10", "0", "0,35", "10,45"},
        {"1,5", "190,10", "0", "2,85", "192,95"},
        {"21", "-1.234,56", "0", "-259,26", "-1493,82"},
        {"1", "-12,50", "0", "-0,12", "-12,62"},
        {"10,5", "1.000,50", "0", "105,05", "1105,55"},
    };
    for (const auto& k : casos) {
        w->mskTasa->setText(k.tasa);
        w->mskRetIVA->setText(k.retIva);
        w->mskBaseImponible->setText(k.base);
        EXPECT_TRUE(w->mskBaseImponible_LostFocus());
        EXPECT_TRUE(w->mskImporte_LostFocus(w->mskRetIVA));
        EXPECT_EQ(w->mskIVA->text(), k.iva) << k.base.toStdString();
        EXPECT_EQ(w->mskTotal->text(), k.total) << k.base.toStdString();
    }
    // a new rate does not touch the VAT until the base is left again
    w->mskTasa->setText("27");
    w->mskTasa_LostFocus();
    EXPECT_EQ(w->mskIVA->text(), "105,05");
    w->mskTasa->setText("  ");
    w->mskTasa_LostFocus();
    EXPECT_EQ(w->mskTasa->text(), "0");
    EXPECT_TRUE(dialogos.mensajes().isEmpty());

    w->mskIB->setText("12a");
    EXPECT_FALSE(w->mskImporte_LostFocus(w->mskIB));
    w->mskBaseImponible->setText("--");
    EXPECT_FALSE(w->mskBaseImponible_LostFocus());
    EXPECT_EQ(dialogos.mensajes(), (QStringList{"Número incorrecto!!", "Número incorrecto!!"}));
}

// A VAT or a total too large for an amount box is never shown as another number nor stored.
TEST_F(VentanaCompras, IvaOTotalQueNoCabenNoSeGuardan)
{
    frmCompras* w = abrirCompras();
    filtro(w, "2024", 3, 1);
    w->cmdAgregar->click();
    tipear(w, "1", "3", "1234", ids["Gas del Sur"], "100");
    // 99.999.999.999.999,99 at 1.000 % does not fit 64 bits; at 900 % it does,
    // 899.999.999.999.999,91, but an amount box holds fourteen whole digits
    w->mskBaseImponible->setText("99.999.999.999.999,99");
    for (const char* tasa : {"1000", "900"}) {
        SCOPED_TRACE(tasa);
        w->mskTasa->setText(tasa);
        dialogos.limpiar();
        EXPECT_FALSE(w->mskBaseImponible_LostFocus());
        EXPECT_EQ(dialogos.mensajes(), QStringList{"Número incorrecto!!"});
        EXPECT_EQ(w->mskIVA->text(), "21");
    }
    // at 21 % the VAT fits, 21.000.000.000.000, but the total, 120.999.999.999.999,99, does not
    w->mskTasa->setText("21");
    EXPECT_TRUE(w->mskBaseImponible_LostFocus());
    EXPECT_EQ(w->mskIVA->text(), "21000000000000");
    dialogos.limpiar();
    w->cmdOk->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Número incorrecto!!"});
    EXPECT_EQ(w->focusWidget(), w->mskTotal);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Compras").toInt(), 0);
}

TEST_F(VentanaCompras, GuardaConSignosNumerosYSinRepetir)
{
    frmCompras* w = abrirCompras();
    filtro(w, "2024", 3, 1);
    const int gas = ids["Gas del Sur"];

    // a credit note typed positive is stored all negative; 12 and 345 become 0012-00000345
    w->cmdAgregar->click();
    tipear(w, "3", "12", "345", gas, "1000", "3");
    EXPECT_EQ(w->txtNombre->text(), "Gas del Sur");
    EXPECT_EQ(w->mskTotal->text(), "1213");
    w->cmdOk->click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_TRUE(enConsulta(w));
    EXPECT_EQ(w->txtNro1->text(), "0012");
    EXPECT_EQ(w->txtNro2->text(), "00000345");
    EXPECT_EQ(w->mskTotal->text(), "-1213");
    EXPECT_EQ(w->grd1->Caption(), "1 comprobante(s)");
    EXPECT_EQ(w->grd1->celda(0, "Tipo"), "N/C");
    auto fila = [this](const QString& cols) {
        return valor("SELECT " + cols + " FROM Compras").toString();
    };
    EXPECT_EQ(fila("FCom_Nro"), "0012-00000345");
    EXPECT_EQ(fila("FCom_PosIVA"), "3/2024");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Compras WHERE FCom_BaseImponible = -1000 AND FCom_Iva = -210 "
                    "AND FCom_Total = -1213 AND FCom_RetGanancias = -3 AND FCom_Emp = 1 AND FCom_Tipo = '3'").toInt(), 1);

    // the same supplier and number again, in any company or kind, is refused
    w->cboEmpresa->setValue("2");
    w->cmdAgregar->click();
    tipear(w, "1", "0012", "345", gas, "50");
    w->cmdOk->click();
    EXPECT_EQ(dialogos.ultimo(), "Factura ya ingresada!");
    EXPECT_TRUE(enEdicion(w));
    // a total of 0 and a blank amount are refused before anything is stored
    tipear(w, "1", "1", "1", gas, "0");
    w->cmdOk->click();
    EXPECT_EQ(dialogos.ultimo(), "No puede ser importe CERO");
    w->mskIB->setText("");
    w->cmdOk->click();
    EXPECT_EQ(dialogos.ultimo(), "Número incorrecto!!");
    w->cmdCancelar->click();
    EXPECT_TRUE(enConsulta(w));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Compras").toInt(), 1);

    // editing to an invoice: the row shows the full name, the store the positive amounts
    w->cboEmpresa->setValue("1");
    w->cmdEditar->click();
    w->cboTipo->setValue("1");
    w->cmdOk->click();
    EXPECT_EQ(w->grd1->celda(0, "Tipo"), "Factura");
    EXPECT_EQ(valor("SELECT FCom_Total FROM Compras").toDouble(), 1213.0);

    // the list: the month with the voucher, another month, another company, a bad year
    const struct { QString ano; int mes, emp, filas; } casos[] = {
        {"2024", 3, 1, 1}, {"2024", 4, 1, 0}, {"2024", 3, 2, 0}, {"24x", 3, 1, 0}};
    for (const auto& k : casos) {
        filtro(w, k.ano, k.mes, k.emp);
        w->cmdBuscar->click();
        EXPECT_EQ(w->grd1->Rows(), k.filas) << k.ano.toStdString() << " " << k.mes;
        EXPECT_EQ(w->grd1->Caption(), QString::number(k.filas) + " comprobante(s)");
        EXPECT_EQ(w->cmdEditar->isEnabled(), k.filas > 0);
    }
    EXPECT_EQ(dialogos.ultimo(), "El año debe ser un número de cuatro cifras");

    // delete: "no" keeps it, "yes" removes it and lists the month again
    filtro(w, "2024", 3, 1);
    w->cmdBuscar->click();
    dialogos.respuestas = {ui::vbNo, ui::vbYes};
    w->cmdBorrar->click();
    EXPECT_EQ(dialogos.ultimo(), "Esta seguro de borrar la Factura '0012-00000345'");
    w->cmdBorrar->click();
    EXPECT_EQ(w->grd1->Rows(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Compras").toInt(), 0);
}

TEST_F(VentanaCompras, ProveedorPorNombreYSelector)
{
    frmCompras* w = abrirCompras();
    w->cmdAgregar->click();

    // the typed piece matches itself: one match fills code, name and CUIT without the picker
    int llamadas = 0;
    ui::fijarGuionModal([&](ui::Formulario*) { ++llamadas; });
    const struct { QString pieza, nombre; } unicos[] = {
        {"gas_", "Gas_Norte"}, {"100%", "100% Natural"}, {"o'b", "O'Brien SA"}, {"DEL SUR", "Gas del Sur"}};
    for (const auto& k : unicos) {
        w->txtNombre->setText(k.pieza);
        EXPECT_TRUE(w->txtNombre_LostFocus()) << k.pieza.toStdString();
        EXPECT_EQ(w->txtNombre->text(), k.nombre);
        EXPECT_EQ(w->txtCodPro->text(), QString::number(ids[k.nombre]));
        EXPECT_EQ(w->lblCuit->text(), "CUIT " + k.nombre.left(3));
    }
    EXPECT_EQ(llamadas, 0);
    w->txtNombre->setText("zz'z");
    EXPECT_FALSE(w->txtNombre_LostFocus());
    EXPECT_EQ(dialogos.ultimo(), "No encuentro el Proveedor");

    // several matches: the picker lists them and answers a code, "*" or nothing
    QStringList listados;
    auto elegir = [&](const std::function<void(frmBusco*)>& accion) {
        ui::fijarGuionModal([&, accion](ui::Formulario* f) {
            auto* b = requerir(dynamic_cast<frmBusco*>(f), "frmBusco");
            listados.clear();
            for (int i = 0; i < b->grd1->Rows(); ++i) listados << b->grd1->celda(i, "Proveedor");
            accion(b);
        });
        w->txtCodPro->setText("77");
        w->txtNombre->setText("gas");
        return w->txtNombre_LostFocus();
    };
    dialogos.limpiar();
    EXPECT_TRUE(elegir([](frmBusco* b) {
        for (int i = 0; i < b->grd1->Rows(); ++i)
            if (b->grd1->celda(i, "Proveedor") == "GasXNorte") b->grd1->setRow(i);
        b->cmdAceptar->click();
    }));
    listados.sort();
    EXPECT_EQ(listados, (QStringList{"Gas del Sur", "GasXNorte", "Gas_Norte"}));
    EXPECT_EQ(w->txtCodPro->text(), QString::number(ids["GasXNorte"]));
    EXPECT_EQ(w->txtNombre->text(), "GasXNorte");

    EXPECT_FALSE(elegir([](frmBusco* b) { b->cmdVolver->click(); }));
    EXPECT_EQ(w->txtCodPro->text(), "77") << "going back keeps the code";
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
    int pickers = 0;
    for (ui::Formulario* f : ui::VentanasCargadas()) pickers += dynamic_cast<frmBusco*>(f) ? 1 : 0;
    EXPECT_EQ(pickers, 1) << "the picker stays loaded and serves again";

    EXPECT_FALSE(elegir([](frmBusco* b) { b->marco()->close(); }));
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No encuentro ese Proveedor (2)"});

    // a code that is no whole number finds no supplier
    w->txtCodPro->setText("1 OR 1=1");
    EXPECT_FALSE(w->txtCodPro_LostFocus());
    EXPECT_EQ(dialogos.ultimo(), "No encuentro el Proveedor");
}

TEST_F(VentanaCompras, SinEmpresasNoBuscaNiGuarda)
{
    sql("DELETE FROM empresa");
    frmCompras* w = abrirCompras();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Error al leer empresas: no hay Empresas. Cárguelas en Archivos / Configuración / Empresas"});
    w->cmdBuscar->click();
    EXPECT_EQ(w->grd1->Caption(), "0 comprobante(s)");
    w->cmdAgregar->click();
    w->txtNro2->setText("1");
    w->txtCodPro->setText(QString::number(ids["Gas del Sur"]));
    w->mskTotal->setText("100");
    w->cmdOk->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList(3, "Error al leer empresas: no hay Empresas. Cárguelas en Archivos / Configuración / Empresas"));
    EXPECT_TRUE(enEdicion(w));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Compras").toInt(), 0);
}

TEST_F(VentanaCompras, ElProveedorSeBuscaAlGuardar)
{
    frmCompras* w = abrirCompras();
    filtro(w, "2024", 3, 1);
    w->cmdAgregar->click();
    tipear(w, "1", "1", "10", ids["Gas del Sur"], "100");
    dialogos.limpiar();

    // a code typed without leaving the box, or a supplier deleted meanwhile: nothing is stored
    struct Caso { const char* que; QString codigo; bool borrar; };
    const int borrado = proveedor("Se va");
    for (const Caso& k : {Caso{"no such code", "9999", false}, Caso{"deleted", QString::number(borrado), true}}) {
        SCOPED_TRACE(k.que);
        if (k.borrar) sql("DELETE FROM Proveedores WHERE Pr_Id = " + QString::number(borrado));
        w->txtCodPro->setText(k.codigo);
        dialogos.limpiar();
        w->cmdOk->click();
        EXPECT_EQ(dialogos.mensajes(), QStringList{"No encuentro el Proveedor"});
        EXPECT_TRUE(enEdicion(w));
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Compras").toInt(), 0);
    }

    // another supplier's code typed last: its voucher, shown with its name
    w->txtCodPro->setText(QString::number(ids["Gas_Norte"]));
    dialogos.limpiar();
    w->cmdOk->click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(valor("SELECT FCom_Proveedor FROM Compras").toInt(), ids["Gas_Norte"]);
    EXPECT_EQ(w->grd1->celda(0, "Proveedor"), "Gas_Norte");
}

// Enter in the base box checks it as leaving it would (the VAT and total follow the new base)
// and stores nothing by itself: Ok is no default button of the window.
TEST_F(VentanaCompras, EnterEnLaBaseLaRecalculaYNoGuarda)
{
    frmCompras* w = abrirCompras();
    filtro(w, "2024", 3, 1);
    w->cmdAgregar->click();
    tipear(w, "1", "7", "1520", ids["Gas del Sur"], "100.000");
    EXPECT_EQ(w->mskIVA->text(), "21000");
    EXPECT_EQ(w->mskTotal->text(), "121000");

    w->mskBaseImponible->setFocus();
    w->mskBaseImponible->setText("200.000");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(w->mskBaseImponible, &enter);
    EXPECT_EQ(w->mskIVA->text(), "42000");
    EXPECT_EQ(w->mskTotal->text(), "242000");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Compras").toInt(), 0);
    EXPECT_TRUE(enEdicion(w));

    w->cmdOk->click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Compras WHERE FCom_BaseImponible = 200000 AND FCom_Iva = 42000 "
                    "AND FCom_Total = 242000").toInt(), 1);

    // a base that is no number is refused by Enter too, with nothing stored
    w->cmdAgregar->click();
    tipear(w, "1", "7", "1521", ids["Gas del Sur"], "1.500");
    w->mskBaseImponible->setFocus();
    w->mskBaseImponible->setText("1,2,3");
    dialogos.limpiar();
    QApplication::sendEvent(w->mskBaseImponible, &enter);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Número incorrecto!!"});
    EXPECT_EQ(w->focusWidget(), w->mskBaseImponible);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Compras").toInt(), 1);
}

// A save refused because the company was deleted meanwhile says so in one box, and the typed
// voucher is not stored.
TEST_F(VentanaCompras, EmpresaBorradaMientrasSeTipeaUnaSolaCaja)
{
    frmCompras* w = abrirCompras();
    filtro(w, "2024", 3, 1);
    w->cmdAgregar->click();
    tipear(w, "1", "3", "1234", ids["Gas del Sur"], "1.000,81");
    clsEmpresa e;
    e.Id = 1;
    ASSERT_TRUE(e.deleteEmpresa());
    dialogos.mostrados.clear();
    w->cmdOk->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"La Empresa 'Empresa Uno' ya no existe: elija otra y vuelva a grabar."});
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Compras").toInt(), 0);
}

// A voucher another workstation corrected while this one had it in Editar: what this one did
// not change keeps the other's values; an amount both changed is refused in one box, the typed
// voucher kept in its mode.
TEST_F(VentanaCompras, OtroPuestoCorrigeElComprobanteMientrasSeEdita)
{
    frmCompras* w = abrirCompras();
    filtro(w, "2024", 3, 1);
    w->cmdAgregar->click();
    tipear(w, "1", "1", "4321", ids["Gas del Sur"], "1000");
    ASSERT_EQ(w->mskTotal->text(), "1210");
    w->cmdOk->click();
    ASSERT_EQ(valor("SELECT COUNT(*) FROM Compras WHERE FCom_BaseImponible = 1000 AND FCom_Iva = 210 AND FCom_Total = 1210").toInt(), 1);
    w->cmdBuscar->click();
    ASSERT_EQ(w->grd1->Rows(), 1);

    w->cmdEditar->click();
    ASSERT_TRUE(enEdicion(w));
    const QString otraFecha = bd::Fecha(QDate(2024, 3, 7));
    sql("UPDATE Compras SET FCom_BaseImponible = 2000, FCom_Iva = 420, FCom_Total = 2420, FCom_Fecha = " + otraFecha);
    w->cboTipo->setValue("2");
    dialogos.limpiar();
    w->cmdOk->click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_TRUE(enConsulta(w));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Compras WHERE FCom_Tipo = '2' AND FCom_BaseImponible = 2000 AND FCom_Iva = 420 "
                    "AND FCom_Total = 2420 AND FCom_Fecha = " + otraFecha).toInt(), 1);

    w->cmdEditar->click();
    EXPECT_EQ(w->mskTotal->text(), "2420") << "Editar shows what is stored";
    EXPECT_EQ(w->fecfactura->date(), QDate(2024, 3, 7));
    sql("UPDATE Compras SET FCom_RetGanancias = 15, FCom_Total = 2435");
    w->mskBaseImponible->setText("1500");
    EXPECT_TRUE(w->mskBaseImponible_LostFocus());
    w->mskTotal_GotFocus();
    ASSERT_EQ(w->mskTotal->text(), "1815");
    dialogos.limpiar();
    w->cmdOk->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{marco::textoCambiadaPorOtro});
    EXPECT_TRUE(enEdicion(w)) << "what was typed stays in its mode";
    EXPECT_EQ(w->mskBaseImponible->text(), "1500");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Compras WHERE FCom_BaseImponible = 2000 AND FCom_Iva = 420 AND FCom_Total = 2435 "
                    "AND FCom_RetGanancias = 15").toInt(), 1);
    w->cmdCancelar->click();
    EXPECT_TRUE(enConsulta(w));
}

// The row of a voucher shows its amounts whole, however they grew since the list was filled:
// rewritten from what another workstation stored (Editar reads it) and from what the user
// saves.
TEST_F(VentanaCompras, LaFilaGuardadaMuestraSusImportesEnteros)
{
    frmCompras* w = abrirCompras();
    filtro(w, "2024", 3, 1);
    w->cmdAgregar->click();
    tipear(w, "1", "1", "4321", ids["Gas del Sur"], "1000");
    w->cmdOk->click();
    w->cmdBuscar->click();
    ASSERT_EQ(w->grd1->Rows(), 1);
    QTableView* t = w->grd1->tabla();
    const int margen = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1) + 1;
    auto cortadas = [&] {
        QStringList r;
        for (const char* col : {"Base Imponible", "IVA", "Total"}) {
            const int c = w->grd1->indiceColumna(col);
            const QString texto = w->grd1->celda(0, c);
            if (t->columnWidth(c) < t->fontMetrics().horizontalAdvance(texto) + margen)
                r << QString("%1 \"%2\" en %3").arg(col, texto).arg(t->columnWidth(c));
        }
        return r;
    };
    // another workstation stores it in the millions; Editar shows it as stored, in the row too
    sql("UPDATE Compras SET FCom_BaseImponible = 1082293.39, FCom_Iva = 227281.61, FCom_Total = 1309575.00");
    w->cmdEditar->click();
    ASSERT_TRUE(enEdicion(w));
    ASSERT_EQ(w->grd1->celda(0, "Total"), "$ 1.309.575,00");
    QCoreApplication::processEvents();
    EXPECT_EQ(cortadas(), QStringList());
    // the user takes it to ten millions, as an office types it
    w->mskBaseImponible->setText("9.876.543,21");
    EXPECT_TRUE(w->mskBaseImponible_LostFocus());
    w->mskTotal_GotFocus();
    dialogos.limpiar();
    w->cmdOk->click();
    ASSERT_TRUE(enConsulta(w)) << dialogos.mensajes().join("|").toStdString();
    ASSERT_EQ(w->grd1->celda(0, "Total"), "$ 11.950.617,28");
    QCoreApplication::processEvents();
    EXPECT_EQ(cortadas(), QStringList());
}

// The kind of voucher gives the sign of what is stored, so parts typed with both signs, or a
// negative rate, are refused in words: the total stored is always the sum of the parts stored.
TEST_F(VentanaCompras, SignosMezcladosOTasaNegativaSeRehusan)
{
    frmCompras* w = abrirCompras();
    filtro(w, "2024", 3, 1);
    const int gas = ids["Gas del Sur"];
    const QString mezclados = QString::fromUtf8(
        "Los importes tienen signos distintos: escríbalos todos con el mismo signo. "
        "El tipo de comprobante decide cómo se guardan (la Nota de Crédito en negativo).");
    const QString tasaNegativa = QString::fromUtf8("La tasa de IVA no puede ser negativa.");
    // kind, rate, base, VAT withholding; the refusal (empty: stored) and the stored parts and total
    const struct { const char* tipo; const char* tasa; const char* base; const char* retIva; QString refusal;
                   const char* guardado; } casos[] = {
        {"1", "21", "1000", "-5", mezclados, ""},
        {"1", "(21,00)", "1000", "0", tasaNegativa, ""},
        {"1", "-10,5", "1000", "0", tasaNegativa, ""},
        {"3", "21", "-1000", "5", mezclados, ""},
        {"1", "10,5", "-1000", "-5", "", "1000|105|5|1110"},          // all typed negative: an invoice stores them positive
        {"3", "21", "1000", "5", "", "-1000|-210|-5|-1215"},
        {"3", "21", "-1234,56", "-12,35", "", "-1234.56|-259.26|-12.35|-1506.17"},   // VAT 259,2576
    };
    int nro = 100;
    int guardados = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tasa) + " " + c.base + " " + c.retIva);
        w->cmdAgregar->click();
        w->mskTasa->setText(c.tasa);
        w->mskRetIVA->setText(c.retIva);
        tipear(w, c.tipo, "1", QString::number(++nro), gas, c.base);
        dialogos.limpiar();
        w->cmdOk->click();
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(dialogos.mensajes(), QStringList{c.refusal});
            EXPECT_TRUE(enEdicion(w));
            EXPECT_EQ(valor("SELECT COUNT(*) FROM Compras").toInt(), guardados);
            w->cmdCancelar->click();
            continue;
        }
        EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
        ++guardados;
        const QStringList p = QString(c.guardado).split('|');
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Compras WHERE FCom_Nro = '0001-" + QString::number(nro).rightJustified(8, '0')
                        + "' AND FCom_BaseImponible = " + p[0] + " AND FCom_Iva = " + p[1] + " AND FCom_RetIva = " + p[2]
                        + " AND FCom_Total = " + p[3] + " AND FCom_BaseExento = 0 AND FCom_IB = 0 AND FCom_RetGanancias = 0")
                      .toInt(),
                  1);
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Compras").toInt(), 3);
}
