// The database connections one workstation holds with the main window, the invoice window,
// the collection window and ten more windows open: at rest, while one window's transaction is
// open and another window reads meanwhile, and after it. A count, not a time.
//   QEL_BENCH_BACKEND=sqlite|postgres bench/bench_conexiones
// PostgreSQL: the server's sessions on the benchmark's database (its own checking one apart);
// SQLite: the database files the program holds open.
#include "comun.h"
#include "platform/db/conexion.h"
#include "platform/db/pool.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/formulario.h"
#include "shell/ClaseDatos.h"
#include "shell/globales.h"
#include "shell/mdiMenu.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>

namespace {

int sesiones(bd::Conexion& c, int base)
{
    if (!banco::usaPostgres()) return bd::Conexion::abiertasAhora() - base;
    // a closed session leaves the server's list a moment later
    int n = 0;
    QElapsedTimer t;
    t.start();
    int anterior = -1;
    do {
        n = c.valor("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()").toInt();
        if (n == anterior) break;
        anterior = n;
        QThread::msleep(200);
    } while (t.elapsed() < 3000);
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    banco::Entorno entorno(argc, argv, "conexiones");
    bd::Conexion c(CadenaConexion);
    if (!banco::abrir(c)) return 1;
    for (const char* fila : {"INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (1, 'Oficina Central')",
                             "INSERT INTO Despacho (Desp_Id, Desp_Desc) VALUES (1, 'Retira en oficina')",
                             "INSERT INTO Zonas (Zona_Id, Zona_Desc) VALUES (1, 'Zona Norte')",
                             "INSERT INTO Empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Servicios Contables SRL')",
                             "CREATE TABLE t_bench (n INTEGER)"})
        c.ejecutar(fila);
    const int base = bd::Conexion::abiertasAhora();
    ui::DialogosGuionados cajas;
    IdUsuario = 1;
    if (!mdiMenu::Abrir()) return 1;
    ui::fijarGuionModal([](ui::Formulario*) {});
    QStringList abiertas;
    for (const char* n : {"frmFactu", "frmCobranza"}) {
        QPointer<ui::Formulario> f = ui::Mostrar(n);
        QCoreApplication::processEvents();
        if (!f || !f->isVisible()) { fprintf(stderr, "no window: %s\n", n); return 1; }
        abiertas << n;
    }
    for (const QString& n : ui::ventanasRegistradas()) {
        if (abiertas.size() == 12) break;
        if (n == "frmLogin" || abiertas.contains(n)) continue;
        QPointer<ui::Formulario> f = ui::Mostrar(n);
        QCoreApplication::processEvents();
        if (f && f->isVisible()) abiertas << n;
    }
    ui::fijarGuionModal(nullptr);
    printf("%s, main window and %d more open (%s)\n", banco::usaPostgres() ? "PostgreSQL" : "SQLite", int(abiertas.size()),
           qPrintable(abiertas.join(" ")));
    printf("held at rest\t%d\n", sesiones(c, base));
    {
        ClaseDatos a, b;
        a.conexion().iniciarTransaccion();
        a.conexion().ejecutar("INSERT INTO t_bench (n) VALUES (1)");
        printf("held, one transaction open\t%d\n", sesiones(c, base));
        b.conexion().valor("SELECT COUNT(*) FROM t_bench");
        printf("held, one transaction open and another window reading\t%d\n", sesiones(c, base));
        a.conexion().deshacer();
    }
    printf("held after it\t%d\n", sesiones(c, base));
    printf("opened by the pool in all\t%lld\n", bd::pool::abiertas());
    ui::DescargarTodas();
    bd::pool::vaciar();
    return 0;
}
