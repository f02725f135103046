// The long lists of the petty-cash, purchases and supplier-account windows stop filling when
// their window is closed midway: the rows stop where the close came and nothing is written.
#include "common/ventanaprueba.h"
#include "platform/db/sqltexto.h"
#include "purchases/frmCajaChica.h"
#include "purchases/frmCompras.h"
#include "purchases/frmCuentaProv.h"
#include "common/cierrellenado.h"
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace test_llenado_cortado_compras {

// Enough rows that the close comes long before the end: every fill lets the events in at each row.
constexpr int FILAS = 2000;

// Stores thousands of rows for a single supplier, account and company, then closes each of three
// windows while its list is filling. A table of cases pairs a window name with the grid to watch
// and the steps that start its fill; each opened window goes to cierrellenado::cortar with its
// case and the row count. The rows of both tables are counted before the first window and after
// the last, which shows that the cut fills stored nothing.
class LlenadoCortadoCompras : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the inserts would still run.
        if (HasFatalFailure()) return;
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Empresa Uno')");
        sql("INSERT INTO Cuentas (Cue_Cod, Cue_Nombre, Cue_Baja) VALUES (1, 'Librería', 0)");
        sql("INSERT INTO Proveedores (Pr_Id, Pr_Nombre, Pr_Provincia) VALUES (1, 'Papelera', 1)");
        const QString serie = cierrellenado::serie(FILAS);
        const QString dia = bd::Fecha(QDate(2024, 3, 10));
        sql(serie + "INSERT INTO CajaChica (CC_Fecha, CC_Cod, CC_EoS, CC_Importe, CC_FechaIng, CC_Detalle) SELECT " + dia + ", 1, 2, 10, "
            + dia + ", 'Resma' FROM s");
        // The voucher values must agree with what the cases enter: '3/2024' with year 2024 and
        // month 3, company 1, supplier 1. If they differ, the search lists nothing and there is no
        // fill to cut.
        sql(serie + "INSERT INTO Compras (FCom_Tipo, FCom_Nro, FCom_Proveedor, FCom_Fecha, FCom_Total, FCom_PosIVA, FCom_Emp) "
                    "SELECT '1', '0003-00000001', 1, " + dia + ", 100, '3/2024', 1 FROM s");
    }
    int escritos() { return valor("SELECT (SELECT COUNT(*) FROM CajaChica) + (SELECT COUNT(*) FROM Compras)").toInt(); }
};

TEST_F(LlenadoCortadoCompras, CerrarLaVentanaDetieneSuLista)
{
    // Each static_cast rests on the window name beside it, so change the two together.
    const cierrellenado::Caso casos[] = {
        {"frmCajaChica", [](ui::Formulario* f) { return static_cast<frmCajaChica*>(f)->grd1; },
         [](ui::Formulario* f) {
             auto* w = static_cast<frmCajaChica*>(f);
             w->fecDesde->setDate(QDate(2024, 1, 1));
             w->fecHasta->setDate(QDate(2024, 12, 31));
             w->cmdBuscar->click();
         },
         true},
        {"frmCompras", [](ui::Formulario* f) { return static_cast<frmCompras*>(f)->grd1; },
         [](ui::Formulario* f) {
             auto* w = static_cast<frmCompras*>(f);
             w->txtAno->setText("2024");
             w->cboMes->setValue("3");
             w->cboEmpresa->setValue("1");
             w->cmdBuscar->click();
         }},
        {"frmCuentaProv", [](ui::Formulario* f) { return static_cast<frmCuentaProv*>(f)->grdCC; },
         [](ui::Formulario* f) {
             auto* w = static_cast<frmCuentaProv*>(f);
             w->txtCodigo->setText("1");
             w->fecDesde->setDate(QDate(2024, 1, 1));
             w->fecHasta->setDate(QDate(2024, 12, 31));
             w->cmdProcesar->click();
         },
         true},
    };
    // Taken after SetUp has stored its rows, 2000 in each table, so the expected total is 4000
    // before and after.
    const int antes = escritos();
    for (const auto& c : casos) cierrellenado::cortar(abrir(c.ventana), c, FILAS);
    EXPECT_EQ(escritos(), antes);
}

} // namespace test_llenado_cortado_compras
