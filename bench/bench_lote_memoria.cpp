// A batch that walks every customer one by one through one clsClientes, as the mailing of
// statements, the card returns and the completion of customers from the old system do: how
// much the process's allocated memory grows while it walks, in all and per customer. Allocated
// memory is what the allocator hands out (mallinfo2's uordblks) after freed memory was given
// back (malloc_trim): the resident figure hides growth, since pages freed earlier are reused
// before the process asks for more. On SQLite the part that is SQLite's own (sqlite3_memory_used:
// its page cache, which keeps the pages a transaction changed up to the cache's size) is told
// apart from the rest. Resident memory (its peak, VmHWM, reset just before the walk) is printed
// too, as the mapped database file shows there.
//
//   QEL_BENCH_BACKEND=sqlite|postgres bench/bench_lote_memoria [leer|completar] [--clientes=50000]
//
// leer: getClientes of each code, nothing saved (the mailing, the card returns).
// completar: inside one transaction, as the completion runs, each customer loaded, its invoice
// name changed and saved through updateClientes.
// One walk per run, so that memory freed by one walk does not hide the growth of the next.
#include "comun.h"
#include "customers/clsClientes.h"
#include "platform/db/conexion.h"
#include "shell/globales.h"
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <malloc.h>
#include <sqlite3.h>

namespace {

// A line of /proc/self/status, in kB (0 when it is not there).
long estadoKb(const char* campo)
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray clave = QByteArray(campo) + ':';
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(clave)) return l.mid(clave.size()).trimmed().split(' ').value(0).toLong();
    return 0;
}

// What the allocator has handed out and not taken back, in bytes, once the memory freed so far is
// given back.
size_t asignado()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

double mb(double bytes) { return bytes / (1024.0 * 1024.0); }

// The peak starts again from what is resident now (Linux: 5 written to clear_refs).
bool reiniciarPico()
{
    QFile f("/proc/self/clear_refs");
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

bool llenar(bd::Conexion& c, int clientes)
{
    for (const char* t : {"Provincias", "Despacho", "Vendedor", "Zonas", "Usuarios"})
        if (!c.ejecutar(QString("DELETE FROM ") + t)) return false;
    for (const char* s : {"INSERT INTO Provincias (Prov_Id, Prov_Nombre) VALUES (1, 'Buenos Aires')",
                          "INSERT INTO Provincias (Prov_Id, Prov_Nombre) VALUES (2, 'Córdoba')",
                          "INSERT INTO Despacho (Desp_Id, Desp_Desc) VALUES (1, 'Correo')",
                          "INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (1, 'Juan')",
                          "INSERT INTO Zonas (Zona_Id, Zona_Desc) VALUES (1, 'Norte')",
                          "INSERT INTO Usuarios (User_Id, User_Nombre) VALUES (1, 'ana')"})
        if (!c.ejecutar(QString::fromUtf8(s))) return false;
    if (!c.iniciarTransaccion()) return false;
    const bool ok = banco::insertarFilas(
        c,
        "INSERT INTO Clientes (Cli_Cod, Cli_Estado, Cli_Nombre, Cli_Domicilio, Cli_CPA, Cli_Localidad, Cli_Prov, Cli_Tel, "
        "Cli_Email, Cli_Licencia, Cli_Imputacion, Cli_CondiPago, Cli_FacNombre, Cli_CUIT, Cli_TipoIva, Cli_FacDomicilio, "
        "Cli_FacLocalidad, Cli_FacProv, Cli_Despacho, Cli_Vendedor, Cli_Zona, Cli_FechaAlta, Cli_UserAlta, "
        "Cli_Observaciones, Cli_CantPuestos, Cli_Tarjeta, Cli_Version, Cli_UserModi, Cli_Etiqueta, Cli_Negro, Cli_Saldo) VALUES ",
        clientes, [](int i) {
            const QString n = QString::number(i + 1);
            return n + ", 1, 'Cliente " + n + " Muñoz SRL', 'Av. Rivadavia " + QString::number(1000 + i % 9000)
                + "', 'C1033AAB', 'CABA', 1, '011-4555-" + QString::number(1000 + i % 9000) + "', 'cliente" + n
                + "@ejemplo.com.ar', 'LIC" + n + "', 10, 1, 'Facturación " + n + " SRL', '30-71234567-1', 1, "
                "'Av. Rivadavia 742', 'CABA', 1, 1, 1, 1, '2015-03-01', 1, 'Atiende de 9 a 18, pedir por Marta', "
                + QString::number(1 + i % 12) + ", 0, 3, 0, 0, 0, " + (i % 7 ? "0" : "-1520.75");
        });
    return ok ? c.confirmar([] { return bd::sinClave(); }) : (c.deshacer(), false);
}

} // namespace

int main(int argc, char** argv)
{
    banco::Entorno entorno(argc, argv, "lote_memoria");
    QString modo = "leer";
    int clientes = 50000;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith("--clientes=")) clientes = a.mid(11).toInt();
        else modo = a;
    }
    if (modo != "leer" && modo != "completar") {
        std::fprintf(stderr, "modo: leer o completar\n");
        return 2;
    }
    {
        bd::Conexion c(CadenaConexion);
        if (!banco::abrir(c, [&] { return llenar(c, clientes); })) return 1;
    }
    clsClientes cli;
    // the first customer once, so that the statements and the driver's buffers exist before the
    // peak is taken
    if (!cli.conectado() || !cli.getClientes("Cli_Cod = 1", "")) {
        std::fprintf(stderr, "customer 1 not read: %s\n", qPrintable(cli.conexion().error().descripcion));
        return 1;
    }
    if (!reiniciarPico()) std::fprintf(stderr, "the peak cannot be reset here: it includes the fill\n");
    const long antes = estadoKb("VmRSS"), anonAntes = estadoKb("RssAnon"), archivoAntes = estadoKb("RssFile");
    const size_t asignadoAntes = asignado();
    size_t asignadoMitad = 0;
    // of what is allocated, SQLite's own (its page cache above all: the pages a transaction
    // changed stay there up to the cache's size)
    const sqlite3_int64 sqliteAntes = sqlite3_memory_used();
    sqlite3_int64 sqliteMitad = 0;
    QElapsedTimer reloj;
    reloj.start();
    const bool completar = modo == "completar";
    if (completar && !cli.conexion().iniciarTransaccion()) return 1;
    for (int cod = 1; cod <= clientes; ++cod) {
        if (!cli.getClientes("Cli_Cod = " + QString::number(cod), "")) {
            std::fprintf(stderr, "customer %d not read\n", cod);
            return 1;
        }
        if (completar) {
            cli.FacNombre = cli.FacNombre.endsWith(" SRL") ? cli.Nombre : "Facturación " + QString::number(cod) + " SRL";
            if (!cli.updateClientes()) {
                std::fprintf(stderr, "customer %d not saved: %s\n", cod, qPrintable(cli.conexion().error().descripcion));
                return 1;
            }
        }
        // halfway: what the second half adds shows growth per customer beyond a cache's fill
        if (cod == clientes / 2) {
            asignadoMitad = asignado();
            sqliteMitad = sqlite3_memory_used();
        }
    }
    if (completar && !cli.conexion().confirmar([] { return bd::sinClave(); })) return 1;
    const size_t asignadoDespues = asignado();
    const sqlite3_int64 sqliteDespues = sqlite3_memory_used();
    const long pico = estadoKb("VmHWM"), despues = estadoKb("VmRSS");
    std::printf("%s, %s, %d customers, %.1f s\n", banco::usaPostgres() ? "PostgreSQL" : "SQLite", qPrintable(modo), clientes,
                reloj.elapsed() / 1000.0);
    const double crecio = double(asignadoDespues) - double(asignadoAntes);
    const double segunda = double(asignadoDespues) - double(asignadoMitad);
    std::printf("allocated before the walk %.2f MB, halfway %.2f MB, after it %.2f MB\n", mb(asignadoAntes), mb(asignadoMitad),
                mb(asignadoDespues));
    std::printf("allocated growth %.2f MB, %.0f bytes per customer; in the second half %.2f MB, %.0f bytes per customer\n",
                mb(crecio), crecio / clientes, mb(segunda), segunda / (clientes - clientes / 2));
    const double delPrograma = crecio - double(sqliteDespues - sqliteAntes);
    const double delProgramaSegunda = segunda - double(sqliteDespues - sqliteMitad);
    if (!banco::usaPostgres())
        std::printf("of it SQLite's own %.2f MB (halfway %.2f MB); the rest %.2f MB, %.0f bytes per customer; in the second half "
                    "%.0f bytes per customer\n",
                    mb(double(sqliteDespues - sqliteAntes)), mb(double(sqliteMitad - sqliteAntes)), mb(delPrograma),
                    delPrograma / clientes, delProgramaSegunda / (clientes - clientes / 2));
    std::printf("resident before the walk %.1f MB, peak during it %.1f MB, after it %.1f MB\n", antes / 1024.0, pico / 1024.0,
                despues / 1024.0);
    std::printf("growth of the resident peak %.1f MB, %.0f bytes per customer\n", (pico - antes) / 1024.0,
                (pico - antes) * 1024.0 / clientes);
    // SQLite maps the database file and keeps a page cache of its own: pages of the file, as
    // many as the walk touched up to their limits, not rows the program keeps
    std::printf("of what stays resident: %.1f MB more allocated (RssAnon), %.1f MB more of mapped files (RssFile)\n",
                (estadoKb("RssAnon") - anonAntes) / 1024.0, (estadoKb("RssFile") - archivoAntes) / 1024.0);
    return 0;
}
