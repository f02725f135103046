// The supplier account: opening balance, the period's vouchers, the closing balance, the file
// for a spreadsheet read back, and the supplier handed over by the suppliers window.
#include "common/ventanaprueba.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "purchases/clsCompras.h"
#include "purchases/clsProveedores.h"
#include "purchases/frmCuentaProv.h"
#include "purchases/frmProveedores.h"
#include <QDateEdit>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>

using namespace prueba;

class VentanaCuentaProv : public VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        if (HasFatalFailure()) return;
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Empresa Uno')");
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (2, 'Empresa Dos')");
        papelera = proveedor("Papelera Ñandú");
        otro = proveedor("Otro");
        factura(papelera, "1", "0001-00000001", QDate(2023, 12, 31), 500, 1);   // before the period
        factura(papelera, "1", "0003-00001234", QDate(2024, 1, 1), 1000, 1);    // its first day
        factura(papelera, "2", "0003-00001235", QDate(2024, 1, 15), 100, 1);
        factura(papelera, "3", "0003-00000007", QDate(2024, 1, 31), -200, 1);   // its last day
        factura(papelera, "1", "0003-00000008", QDate(2024, 1, 20), 9999, 2);   // another company
        factura(papelera, "1", "0003-00000009", QDate(2024, 2, 1), 7777, 1);    // after it
    }
    int proveedor(const QString& nombre)
    {
        clsProveedores p;
        p.Nombre = nombre;
        p.Provincia = 1;
        EXPECT_TRUE(p.addProveedor());
        return p.Id;
    }
    void factura(int prov, const QString& tipo, const QString& nro, QDate fecha, qint64 total, int emp)
    {
        clsCompras c;
        c.Tipo = tipo;
        c.Nro = nro;
        c.Proveedor = prov;
        c.Fecha = QDateTime(fecha, QTime(0, 0));
        c.Total = Moneda::desdeEntero(total);
        c.PosIVA = QString::number(fecha.month()) + "/" + QString::number(fecha.year());
        c.Emp = emp;
        EXPECT_TRUE(c.addFactura());
    }
    frmCuentaProv* abrirCuenta() { return requerir(dynamic_cast<frmCuentaProv*>(abrir("frmCuentaProv")), "frmCuentaProv"); }
    static void procesar(frmCuentaProv* w, int prov, QDate desde, QDate hasta, int emp = 1)
    {
        w->txtCodigo->setText(QString::number(prov));
        w->fecDesde->setDate(desde);
        w->fecHasta->setDate(hasta);
        w->cboEmpresa->setValue(QString::number(emp));
        w->cmdProcesar->click();
    }
    int papelera = 0, otro = 0;
};

TEST_F(VentanaCuentaProv, SaldosYComprobantesDelPeriodo)
{
    frmCuentaProv* w = abrirCuenta();
    EXPECT_EQ(w->Caption(), "Cuenta Proveedores");
    EXPECT_EQ(w->cboEmpresa->Value(), "2");
    EXPECT_EQ(w->fecDesde->date(), QDate(reloj::hoy().year(), 1, 1));
    EXPECT_EQ(w->fecHasta->date().addDays(1).day(), 1);
    EXPECT_EQ(w->lblSaldoIni->text(), "$ 0,00");

    procesar(w, papelera, QDate(2024, 1, 1), QDate(2024, 1, 31));
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
    EXPECT_EQ(w->lblNombre->text(), "Papelera Ñandú");
    EXPECT_EQ(w->lblSaldoIni->text(), "$ 500,00");
    EXPECT_EQ(w->lblSaldoFin->text(), "$ 1.400,00");
    ASSERT_EQ(w->grdCC->Rows(), 3);
    const QStringList esperadas[] = {
        {"01/01/2024", "Fac", "", "00001234", "$ 1.000,00", "", ""},
        {"15/01/2024", "N/D", "", "00001235", "$ 100,00", "", ""},
        {"31/01/2024", "N/C", "", "00000007", "", "-$ 200,00", ""},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 7; ++c) EXPECT_EQ(w->grdCC->celda(r, c), esperadas[r][c]) << r << "," << c;

    // the file for a spreadsheet, read back; a cancelled dialog writes nothing
    const QString ruta = carpeta() + "/Proveedor.xls";
    dialogos.archivos = {ruta};
    w->cmdExcel->click();
    EXPECT_EQ(dialogos.ultimo(), "Archivo '" + ruta + "' generado");
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray todo = f.readAll();
    const QList<QByteArray> lineas = todo.split('\n');
    ASSERT_GE(lineas.size(), 4);
    EXPECT_EQ(lineas[0], "\"Fecha\"\t\"Cpte.\"\t\"Tipo\"\t\"Nro.\"\t\"Debe\"\t\"Haber\"\t\"Saldo\"\t\"Id\"\t\r");
    EXPECT_TRUE(lineas[3].startsWith("\"31/01/2024\"\t\"N/C\"\t\"\"\t\"00000007\"\t\"\"\t\"-$ 200,00\"\t\"\"\t\""))
        << lineas[3].toStdString();
    EXPECT_TRUE(todo.contains("\r\n")) << "CR LF line ends";
    dialogos.limpiar();
    dialogos.archivos = {QString()};
    w->cmdExcel->click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty());

    // nothing in the period: both balances alike; a code no supplier has changes nothing
    procesar(w, papelera, QDate(2024, 3, 1), QDate(2024, 3, 31));
    EXPECT_EQ(dialogos.ultimo(), "No hay comprobantes");
    EXPECT_EQ(w->grdCC->Rows(), 0);
    EXPECT_EQ(w->lblSaldoIni->text(), "$ 9.177,00");
    EXPECT_EQ(w->lblSaldoFin->text(), "$ 9.177,00");
    for (const char* codigo : {"999", "", "1 OR 1=1"}) {
        dialogos.limpiar();
        w->txtCodigo->setText(codigo);
        w->cmdProcesar->click();
        EXPECT_EQ(dialogos.mensajes(), QStringList{"No existe ese Proveedor"}) << codigo;
        EXPECT_EQ(w->lblNombre->text(), "Papelera Ñandú");
    }
}

TEST_F(VentanaCuentaProv, ProveedorEntregadoSeMuestraDeNuevo)
{
    auto* prov = requerir(dynamic_cast<frmProveedores*>(abrir("frmProveedores")), "frmProveedores");
    prov->txtFNom->setText("papelera");
    prov->cmdFiltro->click();
    ASSERT_EQ(prov->grd1->Rows(), 1);
    dialogos.limpiar();
    // Enter in any box of the suppliers window asks for the account
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(prov->txtFNom, &enter);
    EXPECT_EQ(ClienteActual, 0);
    auto* w = requerir(dynamic_cast<frmCuentaProv*>(ui::Instancia("frmCuentaProv")), "frmCuentaProv");
    EXPECT_EQ(w->txtCodigo->text(), QString::number(papelera));
    EXPECT_EQ(w->lblNombre->text(), "Papelera Ñandú");

    // the user looks at another supplier: active again, the window reads the account on show
    // (a voucher stored meanwhile shows), not the supplier handed over at its opening
    procesar(w, otro, QDate(2024, 1, 1), QDate(2024, 1, 31));
    EXPECT_EQ(w->lblNombre->text(), "Otro");
    EXPECT_EQ(w->lblSaldoFin->text(), "$ 0,00");
    factura(otro, "1", "0001-00000050", QDate(2024, 1, 10), 250, 1);
    w->Form_Activate();
    EXPECT_EQ(w->txtCodigo->text(), QString::number(otro));
    EXPECT_EQ(w->lblNombre->text(), "Otro");
    EXPECT_EQ(w->lblSaldoFin->text(), "$ 250,00");
    // a code typed and not processed yet is left as typed, and read by nothing
    dialogos.limpiar();
    w->txtCodigo->setText("999");
    w->Form_Activate();
    EXPECT_EQ(w->txtCodigo->text(), "999");
    EXPECT_EQ(w->lblNombre->text(), "Otro");
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();

    // a second hand-over while it is open brings it forward on the supplier chosen there
    prov->txtFNom->setText("papelera");
    prov->cmdFiltro->click();
    prov->cmdCuenta->click();
    EXPECT_EQ(ui::Instancia("frmCuentaProv"), w);
    EXPECT_EQ(ClienteActual, 0);
    w->Form_Activate();
    EXPECT_EQ(w->txtCodigo->text(), QString::number(papelera));
    EXPECT_EQ(w->lblNombre->text(), "Papelera Ñandú");
    EXPECT_EQ(w->lblSaldoFin->text(), "$ 1.400,00");

    // Enter in the code box starts the export, not Procesar
    dialogos.limpiar();
    dialogos.archivos = {QString()};
    w->txtCodigo->setText(QString::number(otro));
    QApplication::sendEvent(w->txtCodigo, &enter);
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_EQ(dialogos.mostrados[0].tipo, "guardar");
    EXPECT_EQ(w->lblNombre->text(), "Papelera Ñandú");
}
