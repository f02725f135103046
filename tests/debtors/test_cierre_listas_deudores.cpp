// The long debtor lists stop filling when their window is closed half-way, and write nothing
// after it.
#include "customers/testigo_filas.h"
#include "debtors/frmDeudores.h"
#include "debtors/frmLDeudores.h"
#include "deudores_prueba.h"
#include "platform/ui/grilla.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace test_cierre_listas_deudores {

// Closes the window at the first pass of the event loop where the run has gone far enough
// (progreso above 0), and notes how far it had gone then.
class CierreAMitad {
public:
    CierreAMitad(ui::Formulario* w, std::function<int(int)> progreso) : progreso_(std::move(progreso))
    {
        t_.setInterval(0);
        QObject::connect(&t_, &QTimer::timeout, w, [this, w] {
            const int p = progreso_(++pasadas_);
            if (p <= 0) return;
            t_.stop();
            alCerrar_ = p;
            w->Unload();
        });
        t_.start();
    }
    // How far the run had gone when the window was closed; -1 if it was not.
    int alCerrar() const { return alCerrar_; }

private:
    QTimer t_;
    std::function<int(int)> progreso_;
    int pasadas_ = 0;
    int alCerrar_ = -1;
};

} // namespace test_cierre_listas_deudores

using namespace test_cierre_listas_deudores;

class CierreListasDeudores : public DeudoresPrueba {
protected:
    // enough rows for the fill to outlast the interval between two yields
    static constexpr int CLIENTES = 60000;
    // every customer owes one invoice of June
    void deudores()
    {
        for (int desde = 1; desde <= CLIENTES; desde += 500) {
            QStringList clientes, ventas;
            for (int c = desde; c < desde + 500 && c <= CLIENTES; ++c) {
                const QString n = QString::number(c);
                clientes << "(" + n + ", 'Cliente " + n + "', 'Cliente " + n + " SA', 1, 1, 1, 0, 1, 1, 1)";
                ventas << "(" + n + ", " + f(QDate(2026, 6, 10)) + ", 'A', " + n + ", 100, 0, 1, 1)";
            }
            sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_Estado, Cli_Version, Cli_Empresa, "
                "Cli_Negro, Cli_MailDeuda, Cli_CondiPago, Cli_Vendedor) VALUES " + clientes.join(','));
            sql("INSERT INTO Ventas (FVen_Cliente, FVen_Fecha, FVen_Tipo, FVen_Nro, FVen_Total, FVen_Saldo, FVen_Empresa, "
                "FVen_PV) VALUES " + ventas.join(','));
        }
    }
    int filasDe(const QString& tabla)
    {
        bd::RS rs = cn().consultar("SELECT COUNT(*) FROM " + tabla);
        return rs ? rs->campo(0).entero() : -1;
    }
};

TEST_F(CierreListasDeudores, UnaListaCerradaAMitadSeDetieneSinEscribir)
{
    deudores();
    // frmDeudores shows its whole list at once once its debtors are counted: it is closed at
    // the pass right after its query and shows nothing; frmLDeudores shows its list, then
    // writes each debtor's documents: it is closed once some are written
    struct Caso {
        const char* ventana;
        std::function<ui::Grilla*(ui::Formulario*)> preparar;   // the grid that fills
        std::function<void(ui::Formulario*)> correr;
        bool recorrido;   // its progress is the walk over the debtors (balance rows written)
    };
    const Caso casos[] = {
        {"frmDeudores",
         [](ui::Formulario* f) {
             auto* w = static_cast<frmDeudores*>(f);
             w->chkEmpre->setChecked(true);
             w->fecHasta->setDate(QDate(2026, 6, 30));
             return w->grd1;
         },
         [](ui::Formulario* f) { static_cast<frmDeudores*>(f)->cmdProcesar->click(); }, false},
        {"frmLDeudores",
         [](ui::Formulario* f) {
             auto* w = static_cast<frmLDeudores*>(f);
             w->cboEmpresa->setValue("1");
             w->fecDesde->setDate(QDate(2026, 6, 1));
             w->fecHasta->setDate(QDate(2026, 6, 30));
             return w->grd1;
         },
         [](ui::Formulario* f) { static_cast<frmLDeudores*>(f)->cmdProcesar->click(); }, true},
    };
    for (const Caso& c : casos) {
        ui::Formulario* w = prueba::requerir(ui::Mostrar(c.ventana, ui::Modo::Separada), c.ventana);
        QPointer<ui::Formulario> vivo(w);
        ui::Grilla* g = c.preparar(w);
        TestigoDeFilas testigo(w, g);
        int filasAlCerrar = -1;
        CierreAMitad cierre(w, [&](int pasada) {
            filasAlCerrar = g->Rows();
            // the first pass is before the query, the second right after it
            return c.recorrido ? filasDe("BalDeuda2") : pasada >= 2 ? 1 : 0;
        });
        c.correr(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(vivo.isNull()) << c.ventana;
        EXPECT_GT(cierre.alCerrar(), 0) << c.ventana;
        EXPECT_LT(c.recorrido ? cierre.alCerrar() : filasAlCerrar, CLIENTES) << c.ventana << ": closed after the run ended";
        EXPECT_EQ(testigo.filas(), filasAlCerrar) << c.ventana << ": rows added after the window closed";
        // the listing's work rows go with its window, and none is written after it
        EXPECT_EQ(filasDe("BalDeuda"), 0) << c.ventana;
        EXPECT_EQ(filasDe("BalDeuda2"), 0) << c.ventana;
    }
}
