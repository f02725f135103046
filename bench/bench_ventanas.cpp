// The time to open the customer query and the voucher query windows, as a user meets it: the
// window made, loaded (its lists filled from the catalogs) and shown, then closed; the pool
// keeps what the program keeps between two openings.
// QEL_BENCH_BACKEND=sqlite (default) or postgres (the test server on 127.0.0.1, port QEL_TEST_PG_PORT or 25432).
#include "comun.h"
#include "customers/frmConsul.h"
#include "platform/db/conexion.h"
#include "platform/db/pool.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/formulario.h"
#include "sales/frmConsulFac.h"
#include "shell/globales.h"
#include <QCoreApplication>
#include <QEvent>
#include <benchmark/benchmark.h>

namespace {

void abrirYCerrar(const char* nombre)
{
    ui::Formulario* f = ui::Mostrar(nombre);
    if (!f) {
        fprintf(stderr, "no window: %s\n", nombre);
        std::exit(1);
    }
    f->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Ventana_frmConsul(benchmark::State& st)
{
    for (auto _ : st) abrirYCerrar("frmConsul");
}

void Ventana_frmConsulFac(benchmark::State& st)
{
    for (auto _ : st) abrirYCerrar("frmConsulFac");
}

// The first opening of the session: no idle connection in the pool.
void Ventana_frmConsul_PoolVacio(benchmark::State& st)
{
    for (auto _ : st) {
        st.PauseTiming();
        bd::pool::vaciar();
        st.ResumeTiming();
        abrirYCerrar("frmConsul");
    }
}

void Ventana_frmConsulFac_PoolVacio(benchmark::State& st)
{
    for (auto _ : st) {
        st.PauseTiming();
        bd::pool::vaciar();
        st.ResumeTiming();
        abrirYCerrar("frmConsulFac");
    }
}

} // namespace

BANCO_MS(Ventana_frmConsul, 10);
BANCO_MS(Ventana_frmConsulFac, 10);
BANCO_MS(Ventana_frmConsul_PoolVacio, 5);
BANCO_MS(Ventana_frmConsulFac_PoolVacio, 5);

int main(int argc, char** argv)
{
    banco::Entorno entorno(argc, argv, "ventanas");
    bd::Conexion c(CadenaConexion);
    if (!banco::abrir(c)) return 1;
    ui::DialogosGuionados cajas;
    IdUsuario = 1;
    banco::correr(argc, argv, 10);
    bd::pool::vaciar();
    return 0;
}
