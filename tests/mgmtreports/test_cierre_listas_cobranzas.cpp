// A long collections list stops when its window is closed half-way.
#include "common/cierrellenado.h"
#include "listadosprueba.h"
#include "mgmtreports/frmControlIngreso.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

using namespace listadosprueba;

class CierreListasCobranzas : public ListadosPrueba {
protected:
    // every fill lets the events in at each row, so a few thousand rows are a long list
    static constexpr int RECIBOS = 2000;
    void recibos(const QDate& d)
    {
        QStringList clientes;
        for (int c = 1; c <= 100; ++c)
            clientes << "(" + QString::number(c) + ", 'Cliente " + QString::number(c) + "', 'Cliente Fac', 1, 1)";
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_Vendedor, Cli_Empresa) VALUES " + clientes.join(','));
        for (int desde = 1; desde <= RECIBOS; desde += 500) {
            QStringList filas;
            for (int r = desde; r < desde + 500 && r <= RECIBOS; ++r)
                filas << "(" + bd::Fecha(d) + ", " + QString::number(r % 100 + 1) + ", " + QString::number(r)
                             + ", 'A', 10, 0, 0, " + bd::Fecha(d) + ", 1, 0, " + bd::Fecha(d) + ", 0)";
            sql("INSERT INTO Pagos (Pag_Fecha, Pag_Cliente, Pag_Recibo, Pag_Tipo, Pag_Importe, Pag_Descuento, Pag_FPago,"
                " Pag_FechaPago, Pag_Empresa, Pag_Valores, Pag_FechaAlta, Pag_NRE) VALUES " + filas.join(','));
        }
    }
};

// frmControlIngreso's grids take their record set at once: closed at the first pass of the
// event loop after the click, before the query, it never gets a row, and the window goes.
TEST_F(CierreListasCobranzas, UnaListaCerradaAMitadSeDetiene)
{
    const QDate d(2024, 3, 15);
    recibos(d);
    const cierrellenado::Caso casos[] = {
        {"frmControlIngreso", [](ui::Formulario* f) { return static_cast<frmControlIngreso*>(f)->grd1; },
         [d](ui::Formulario* f) {
             auto* w = static_cast<frmControlIngreso*>(f);
             w->chkTodas->setChecked(true);
             w->optFecha0->setChecked(true);
             w->fecDesde->setDate(d);
             w->fecHasta->setDate(d);
             w->cmdBuscar->click();
         },
         true},
    };
    for (const auto& c : casos) {
        ui::Formulario* w = prueba::requerir(ui::Mostrar(c.ventana, ui::Modo::Separada), c.ventana);
        QPointer<ui::Formulario> vivo(w);
        cierrellenado::cortar(w, c, RECIBOS);
        EXPECT_TRUE(vivo.isNull()) << c.ventana;
    }
}
