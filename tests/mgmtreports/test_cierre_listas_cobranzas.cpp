// A long collections list stops filling when its window is closed half-way.
#include "customers/testigo_filas.h"
#include "listadosprueba.h"
#include "mgmtreports/frmControlIngreso.h"
#include "platform/ui/grilla.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <functional>

using namespace listadosprueba;

class CierreListasCobranzas : public ListadosPrueba {
protected:
    // enough rows for the fill to outlast the interval between two yields
    static constexpr int RECIBOS = 40000;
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

// The window is closed at the first pass of the event loop that finds rows in its grid;
// what the grid held then is all it ever holds. A grid that takes its whole record set at once
// is closed at the first pass after the click, before the query, and then never gets a row.
TEST_F(CierreListasCobranzas, UnaListaCerradaAMitadSeDetiene)
{
    const QDate d(2024, 3, 15);
    recibos(d);
    struct Caso {
        const char* ventana;
        std::function<ui::Grilla*(ui::Formulario*)> preparar;   // the grid that fills
        std::function<void(ui::Formulario*)> correr;
        bool deUnaVez = false;
    };
    const Caso casos[] = {
        {"frmControlIngreso",
         [d](ui::Formulario* f) {
             auto* w = static_cast<frmControlIngreso*>(f);
             w->chkTodas->setChecked(true);
             w->optFecha0->setChecked(true);
             w->fecDesde->setDate(d);
             w->fecHasta->setDate(d);
             return w->grd1;
         },
         [](ui::Formulario* f) { static_cast<frmControlIngreso*>(f)->cmdBuscar->click(); },
         true},
    };
    for (const Caso& c : casos) {
        ui::Formulario* w = prueba::requerir(ui::Mostrar(c.ventana, ui::Modo::Separada), c.ventana);
        QPointer<ui::Formulario> vivo(w);
        ui::Grilla* g = c.preparar(w);
        TestigoDeFilas testigo(w, g);
        int alCerrar = -1;
        QTimer cierre;
        cierre.setInterval(0);
        QObject::connect(&cierre, &QTimer::timeout, w, [&] {
            if (!c.deUnaVez && g->Rows() == 0) return;
            cierre.stop();
            alCerrar = g->Rows();
            w->Unload();
        });
        cierre.start();
        c.correr(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(vivo.isNull()) << c.ventana;
        if (c.deUnaVez) {
            EXPECT_EQ(alCerrar, 0) << c.ventana << ": the close came before the list";
            EXPECT_EQ(testigo.filas(), 0) << c.ventana << ": no row once closed";
            continue;
        }
        EXPECT_GT(alCerrar, 0) << c.ventana;
        EXPECT_LT(alCerrar, RECIBOS) << c.ventana << ": closed after the fill ended";
        EXPECT_EQ(testigo.filas(), alCerrar) << c.ventana << ": rows added after the window closed";
    }
}
