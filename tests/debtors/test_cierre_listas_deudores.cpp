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
#include <QPushButton>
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
    void deudores(int cuantos = CLIENTES)
    {
        for (int desde = 1; desde <= cuantos; desde += 500) {
            QStringList clientes, ventas;
            for (int c = desde; c < desde + 500 && c <= cuantos; ++c) {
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

// The debtor listing stores its work rows in batches, each committed before the event loop runs:
// whenever the user can act, nothing is left open that would hold other workstations' writes
// (SQLite) or a server session (PostgreSQL), and at the end every row is stored.
TEST_F(CierreListasDeudores, LasDeudasSeGrabanEnLotesCerradosAlCeder)
{
    deudores();
    bd::Conexion otra(CadenaConexion);
    ASSERT_TRUE(otra.abrir());
    if (!prueba::usaPostgres()) ASSERT_TRUE(otra.ejecutar("PRAGMA busy_timeout = 0"));
    int pasadas = 0, abiertas = 0;
    auto* w = static_cast<frmLDeudores*>(prueba::requerir(ui::Mostrar("frmLDeudores", ui::Modo::Separada), "frmLDeudores"));
    QTimer t;
    t.setInterval(0);
    QObject::connect(&t, &QTimer::timeout, [&] {
        ++pasadas;
        if (prueba::usaPostgres()) {
            const QVariant n = otra.valor("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                          "AND state LIKE 'idle in transaction%' AND pid <> pg_backend_pid()");
            if (n.toInt() != 0) ++abiertas;
        } else if (!otra.ejecutar("BEGIN IMMEDIATE") || !otra.ejecutar("ROLLBACK")) {
            ++abiertas;
        }
    });
    w->cboEmpresa->setValue("1");
    w->fecDesde->setDate(QDate(2026, 6, 1));
    w->fecHasta->setDate(QDate(2026, 6, 30));
    t.start();
    w->cmdProcesar->click();
    t.stop();
    EXPECT_GT(pasadas, 1) << "the run never let the event loop in";
    EXPECT_EQ(abiertas, 0) << "a batch was open while the event loop ran";
    EXPECT_EQ(filasDe("BalDeuda2"), CLIENTES);
    EXPECT_EQ(filasDe("BalDeuda"), CLIENTES);
    EXPECT_TRUE(w->cmdImprimir->isEnabled());
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
    w->Unload();
}

// A work row that cannot be stored is said, and the listing it would leave short cannot be
// printed; the rows after it are still written.
TEST_F(CierreListasDeudores, UnaDeudaQueNoSeGrabaDejaElListadoSinImprimir)
{
    deudores(40);
    if (prueba::usaPostgres()) {
        sql("CREATE FUNCTION rechazar_deuda() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN "
            "RAISE EXCEPTION 'deuda rechazada'; END $f$");
        sql("CREATE TRIGGER tr_rechazar BEFORE INSERT ON BalDeuda FOR EACH ROW WHEN (NEW.BDeu_Cliente = 20) "
            "EXECUTE FUNCTION rechazar_deuda()");
    } else {
        sql("CREATE TRIGGER tr_rechazar BEFORE INSERT ON BalDeuda WHEN NEW.BDeu_Cliente = 20 "
            "BEGIN SELECT RAISE(ABORT, 'deuda rechazada'); END");
    }
    auto* w = static_cast<frmLDeudores*>(prueba::requerir(ui::Mostrar("frmLDeudores", ui::Modo::Separada), "frmLDeudores"));
    w->cboEmpresa->setValue("1");
    w->fecDesde->setDate(QDate(2026, 6, 1));
    w->fecHasta->setDate(QDate(2026, 6, 30));
    w->cmdProcesar->click();
    ASSERT_FALSE(dialogos.mostrados.isEmpty());
    EXPECT_EQ(dialogos.mostrados.last().texto, "Error en alta de Item");
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    EXPECT_TRUE(w->cmdProcesar->isEnabled());
    // the customers after the refused one are stored
    bd::RS rs = cn().consultar("SELECT COUNT(*) FROM BalDeuda WHERE BDeu_Cliente > 20");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->campo(0).entero(), 20);
    w->Unload();
}
