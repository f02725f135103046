#include "collections/ConfirmoPagos.h"
#include "catalogs/puestos_concurrentes.h"
#include "common/bdprueba.h"
#include "common/bloqueoretenido.h"
#include "common/cortesdegrabacion.h"
#include "customers/espera_de_puestos.h"
#include "shell/ClaseDatos.h"
#include <atomic>
#include <thread>

using namespace prueba;

class ConfirmoPendientes : public BdPrueba {
protected:
    void SetUp() override
    {
        BdPrueba::SetUp();
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Qel SA'), (2, 'Qel Servicios')");
    }
    // An instrument of the group; kinds in the order given, the first dated pago.
    void valor_(int grupo, int tipo, const QString& fecPago = "2024-06-03 00:00:00")
    {
        sql("INSERT INTO Valores (Val_CFP, Val_FecPago, Val_Importe, Val_NumValor) VALUES (" + QString::number(tipo) + ", '" + fecPago
            + "', 100, " + QString::number(grupo) + ")");
    }
    // A stored pending receipt and the grid row that shows it as stored.
    ReciboPendiente pendiente(int cli, int empresa, int grupo, bool presup, bool autom, int recibo = 0)
    {
        sql("INSERT INTO PagosPendientes (PagP_Cli, PagP_NroRec, PagP_Presup, PagP_FechaRec, PagP_Dto, PagP_Importe, PagP_FPago, "
            "PagP_Empresa, PagP_Valores, PagP_Ok, PagP_Auto) VALUES ("
            + QString::number(cli) + ", " + QString::number(recibo) + ", " + (presup ? "1" : "0") + ", '2024-06-01 00:00:00', 1, "
            + QString("%1.%2").arg((10000 + cli) / 100).arg((10000 + cli) % 100, 2, 10, QChar('0')) + ", 0, "
            + QString::number(empresa) + ", " + QString::number(grupo) + ", 1, " + (autom ? "1" : "0") + ")");
        ReciboPendiente r;
        r.Id = valor("SELECT MAX(PagP_Id) FROM PagosPendientes").toInt();
        r.Cliente = cli;
        r.Nombre = "Cliente " + QString::number(cli);
        r.Recibo = recibo;
        r.Fecha = QDateTime(QDate(2024, 6, 1), QTime(0, 0));
        r.Presup = presup;
        r.Descuento = Moneda::desdeEntero(1);
        r.Importe = Moneda::desdeCentavos(10000 + cli);
        r.Empresa = empresa;
        r.Valores = grupo;
        r.Auto = autom;
        return r;
    }
    void pagoPrevio(int empresa, const QString& tipo, int recibo, int nre)
    {
        sql("INSERT INTO Pagos (Pag_Fecha, Pag_Cliente, Pag_Recibo, Pag_Tipo, Pag_Importe, Pag_Empresa, Pag_NRE) VALUES "
            "('2024-01-01 00:00:00', 1, "
            + QString::number(recibo) + ", '" + tipo + "', 5, " + QString::number(empresa) + ", " + QString::number(nre) + ")");
    }
    int pagos() { return valor("SELECT COUNT(*) FROM Pagos WHERE Pag_Cliente <> 1").toInt(); }
    int pendientes() { return valor("SELECT COUNT(*) FROM PagosPendientes").toInt(); }
    // Recibo/NRE of the booked receipt of a customer.
    QString numeros(int cli)
    {
        bd::RS rs = cn().consultar("SELECT Pag_Tipo, Pag_Recibo, Pag_NRE FROM Pagos WHERE Pag_Cliente = " + QString::number(cli));
        if (!rs || rs->RecordCount() != 1) return "?";
        rs->MoveFirst();
        return rs->campo(0).texto() + rs->campo(1).texto() + "/" + rs->campo(2).texto();
    }
    void rechazarPagoDe(int cli)
    {
        if (usaPostgres()) {
            sql("CREATE FUNCTION rechazo_pago() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF NEW.Pag_Cliente = " + QString::number(cli)
                + " THEN RAISE EXCEPTION 'pago rechazado'; END IF; RETURN NEW; END $$");
            sql("CREATE TRIGGER rechazo BEFORE INSERT ON Pagos FOR EACH ROW EXECUTE FUNCTION rechazo_pago()");
        } else {
            sql("CREATE TRIGGER rechazo BEFORE INSERT ON Pagos WHEN NEW.Pag_Cliente = " + QString::number(cli)
                + " BEGIN SELECT RAISE(ABORT, 'pago rechazado'); END");
        }
    }
};

TEST_F(ConfirmoPendientes, NumerosElectronicosNoFiscalesYTipeados)
{
    pagoPrevio(1, "A", 0, 41);
    pagoPrevio(2, "A", 0, 0);        // company 2 has no electronic number yet
    pagoPrevio(1, "F", 900, 0);
    for (int g = 1; g <= 8; ++g) valor_(g, 7);
    QList<ReciboPendiente> marcados{
        pendiente(10, 1, 1, false, true), pendiente(11, 1, 2, false, true), pendiente(12, 1, 2, false, true),
        pendiente(13, 2, 3, true, true),  pendiente(14, 1, 4, true, true),
        pendiente(15, 2, 5, false, true),
        pendiente(16, 1, 6, false, false, 555), pendiente(17, 2, 7, true, false, 77),
    };
    pendiente(18, 1, 8, false, true);   // not marked: stays pending
    int cedidas = 0;
    const ResultadoConfirmo r = ConfirmoPagos(marcados, [&] { ++cedidas; });
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(r.mensaje, "Pagos confirmados");
    EXPECT_EQ(r.grabados, 8);
    EXPECT_EQ(cedidas, 8);
    struct Caso { int cli; const char* esperado; };
    const Caso casos[] = {
        {10, "A0/42"}, {11, "A0/43"}, {12, "A0/44"},   // electronic, in grid order
        {13, "F901/0"}, {14, "F902/0"},                // one non-fiscal book for every company
        {15, "A0/1"},                                   // a company's first electronic number
        {16, "A555/0"}, {17, "F77/0"},                  // typed numbers kept
    };
    for (const Caso& c : casos) EXPECT_EQ(numeros(c.cli), c.esperado) << c.cli;
    EXPECT_EQ(pendientes(), 1);
    EXPECT_EQ(valor("SELECT PagP_Cli FROM PagosPendientes").toInt(), 18);
    // the grid's values, the first instrument's payment date, the amount in words
    bd::RS rs = cn().consultar("SELECT * FROM Pagos WHERE Pag_Cliente = 11");
    ASSERT_TRUE(rs && rs->RecordCount() == 1);
    rs->MoveFirst();
    EXPECT_EQ(rs->campo("Pag_Importe").moneda(), Moneda::desdeCentavos(10011));
    EXPECT_EQ(rs->campo("Pag_Descuento").moneda(), Moneda::desdeEntero(1));
    EXPECT_EQ(rs->campo("Pag_Valores").entero(), 2);
    EXPECT_EQ(rs->campo("Pag_Empresa").entero(), 1);
    EXPECT_EQ(rs->campo("Pag_Lote").entero(), 0);
    EXPECT_EQ(rs->campo("Pag_FechaPago").fechaHora(), QDateTime(QDate(2024, 6, 3), QTime(0, 0)));
    EXPECT_EQ(rs->campo("Pag_Fecha").fechaHora(), QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
    EXPECT_TRUE(rs->campo("Pag_LImpo").texto().contains("pesos", Qt::CaseInsensitive));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Valores").toInt(), 8);   // the instruments stay
}

TEST_F(ConfirmoPendientes, FormaDePagoPorElPrimerValor)
{
    // kind of the group's first instrument (a second one of another kind after it) -> Pag_FPago
    const int mapa[][2] = {{1, 4}, {2, 2}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 0}, {8, 1}, {9, 0}, {10, 10}, {11, 11}};
    QList<ReciboPendiente> marcados;
    for (const auto& m : mapa) {
        valor_(m[0], m[0], "2024-06-0" + QString::number(1 + m[0] % 9) + " 00:00:00");
        valor_(m[0], m[0] == 8 ? 7 : 8);
        marcados << pendiente(100 + m[0], 1, m[0], false, false, 1000 + m[0]);
    }
    const ResultadoConfirmo r = ConfirmoPagos(marcados);
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    for (const auto& m : mapa) {
        const QString cli = QString::number(100 + m[0]);
        EXPECT_EQ(valor("SELECT Pag_FPago FROM Pagos WHERE Pag_Cliente = " + cli).toInt(), m[1]) << m[0];
        EXPECT_EQ(cn().consultar("SELECT Pag_FechaPago FROM Pagos WHERE Pag_Cliente = " + cli)->campo(0).fechaHora().date(),
                  QDate(2024, 6, 1 + m[0] % 9)) << m[0];
    }
    for (int k : {0, 12, -1}) EXPECT_EQ(MedioPagoDeValor(k), -1) << k;
}

TEST_F(ConfirmoPendientes, LoQueNoSePuedeGrabarDetieneTodo)
{
    pagoPrevio(1, "A", 0, 41);
    valor_(1, 7);
    valor_(2, 12);    // a kind the program does not know
    valor_(4, 7);
    struct Caso { const char* nombre; std::function<ReciboPendiente()> malo; const char* dice; };
    const QList<Caso> casos{
        {"sin valores", [&] { return pendiente(50, 1, 3, false, true); }, "no tiene valores"},
        {"tipo desconocido", [&] { return pendiente(51, 1, 2, false, true); }, "forma de pago desconocida (12)"},
        {"sin numero", [&] { return pendiente(52, 1, 4, false, false, 0); }, "no tiene número de recibo"},
        {"ya no pendiente", [&] {
             ReciboPendiente r = pendiente(53, 1, 4, false, true);
             sql("DELETE FROM PagosPendientes WHERE PagP_Id = " + QString::number(r.Id));
             return r;
         }, "ya no está pendiente"},
    };
    for (const Caso& c : casos) {
        sql("DELETE FROM PagosPendientes");
        QList<ReciboPendiente> marcados{pendiente(20, 1, 1, false, true), pendiente(21, 1, 1, false, true), c.malo()};
        const int antes = pendientes();
        const ResultadoConfirmo r = ConfirmoPagos(marcados);
        EXPECT_FALSE(r.ok) << c.nombre;
        EXPECT_TRUE(r.mensaje.startsWith("Hubo un error al grabar pagos")) << c.nombre;
        EXPECT_TRUE(r.mensaje.contains(c.dice)) << c.nombre << ": " << r.mensaje.toStdString();
        EXPECT_TRUE(r.mensaje.contains(marcados.last().Nombre)) << c.nombre;   // the receipt is named
        EXPECT_EQ(pagos(), 0) << c.nombre;
        EXPECT_EQ(pendientes(), antes) << c.nombre;
    }
    const ResultadoConfirmo nada = ConfirmoPagos({});
    EXPECT_FALSE(nada.ok);
    EXPECT_EQ(nada.mensaje, "No hay pagos marcados para confirmar");
}

TEST_F(ConfirmoPendientes, UnFalloEnElTerceroNoGrabaNiGastaNumeros)
{
    pagoPrevio(1, "A", 0, 41);
    valor_(1, 7);
    QList<ReciboPendiente> marcados{pendiente(30, 1, 1, false, true), pendiente(31, 1, 1, false, true), pendiente(32, 1, 1, false, true)};
    rechazarPagoDe(32);
    const ResultadoConfirmo r = ConfirmoPagos(marcados);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.mensaje.contains("pago rechazado")) << r.mensaje.toStdString();
    EXPECT_TRUE(r.mensaje.contains("Cliente 32"));
    EXPECT_EQ(pagos(), 0);
    EXPECT_EQ(pendientes(), 3);

    sql("DROP TRIGGER rechazo" + QString(usaPostgres() ? " ON Pagos" : ""));
    ASSERT_TRUE(ConfirmoPagos(marcados).ok);
    EXPECT_EQ(numeros(30), "A0/42");
    EXPECT_EQ(numeros(32), "A0/44");
    EXPECT_EQ(pendientes(), 0);
}

// Two workstations confirm the same loaded batch at once: one books it, the other nothing.
TEST_F(ConfirmoPendientes, DosPuestosConfirmanElMismoLote)
{
    pagoPrevio(1, "A", 0, 41);
    pagoPrevio(1, "F", 900, 0);
    valor_(1, 7);
    QList<ReciboPendiente> marcados;
    for (int i = 0; i < 4; ++i) marcados << pendiente(40 + i, 1, 1, i % 2 == 1, true);
    marcados << pendiente(44, 1, 1, false, false, 321);
    const int puestos = 3;
    ResultadoConfirmo res[puestos];
    std::vector<std::thread> hilos;
    for (int i = 0; i < puestos; ++i) hilos.emplace_back([&, i] { res[i] = ConfirmoPagos(marcados); });
    for (auto& h : hilos) h.join();
    int bien = 0;
    for (int i = 0; i < puestos; ++i) {
        if (res[i].ok) { ++bien; EXPECT_EQ(res[i].grabados, 5); }
        else EXPECT_TRUE(res[i].mensaje.contains("ya no está pendiente")) << res[i].mensaje.toStdString();
    }
    EXPECT_EQ(bien, 1);
    EXPECT_EQ(pagos(), 5);
    EXPECT_EQ(pendientes(), 0);
    EXPECT_EQ(numeros(40), "A0/42");
    EXPECT_EQ(numeros(41), "F901/0");
    EXPECT_EQ(numeros(42), "A0/43");
    EXPECT_EQ(numeros(43), "F902/0");
    EXPECT_EQ(numeros(44), "A321/0");
}

// A typed official number already booked for the company is refused, the whole run kept
// pending; the same number in another company, in the non-fiscal book, of the numbering before
// July 2005 or of a company whose numbers are not checked is booked.
TEST_F(ConfirmoPendientes, UnNumeroTipeadoYaRegistradoNoSeConfirma)
{
    valor_(1, 7);
    struct Caso { const char* nombre; const char* previo; int empresa; bool rechaza; };
    const Caso casos[] = {
        {"la empresa ya lo tiene", "'2026-11-20 00:00:00', 13, 8842, 'A', 1", 1, true},
        {"otra empresa", "'2026-11-20 00:00:00', 13, 8842, 'A', 4", 1, false},
        {"libro no fiscal", "'2026-11-20 00:00:00', 13, 8842, 'F', 1", 1, false},
        {"numeración anterior", "'2005-07-01 00:00:00', 13, 8842, 'A', 1", 1, false},
        {"empresa sin control", "'2026-11-20 00:00:00', 13, 8842, 'A', 2", 2, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM Pagos");
        sql("DELETE FROM PagosPendientes");
        sql(QString("INSERT INTO Pagos (Pag_Fecha, Pag_Cliente, Pag_Recibo, Pag_Tipo, Pag_Empresa, Pag_Importe, Pag_NRE) VALUES (")
            + c.previo + ", 1500000.25, 0)");
        const QList<ReciboPendiente> marcados{pendiente(20, c.empresa, 1, false, false, 8841), pendiente(21, c.empresa, 1, false, false, 8842)};
        const ResultadoConfirmo r = ConfirmoPagos(marcados);
        EXPECT_EQ(r.ok, !c.rechaza) << r.mensaje.toStdString();
        EXPECT_EQ(pendientes(), c.rechaza ? 2 : 0);
        EXPECT_EQ(pagos(), c.rechaza ? 1 : 3);   // customer 13's receipt counts
        if (c.rechaza)
            EXPECT_TRUE(r.mensaje.contains("Recibo 8842 de Cliente 21") && r.mensaje.contains("ya está en el recibo del cliente 13 del 20/11/2026"))
                << r.mensaje.toStdString();
    }
}

// Two marked receipts of one run typed with the same number: the second is refused and neither
// is booked.
TEST_F(ConfirmoPendientes, DosDelMismoLoteConElMismoNumero)
{
    valor_(1, 7);
    const QList<ReciboPendiente> marcados{pendiente(20, 1, 1, false, false, 8850), pendiente(21, 1, 1, false, false, 8850)};
    const ResultadoConfirmo r = ConfirmoPagos(marcados);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.mensaje.contains("Recibo 8850 de Cliente 21") && r.mensaje.contains("recibo del cliente 20"))
        << r.mensaje.toStdString();
    EXPECT_EQ(pagos(), 0);
    EXPECT_EQ(pendientes(), 2);
}

// Another workstation changed a marked receipt after this grid was loaded: the run books
// nothing, says what changed, and the stored correction stays pending as corrected.
TEST_F(ConfirmoPendientes, LoQueOtroPuestoCorrigioNoSePisa)
{
    valor_(1, 7);
    struct Caso { const char* nombre; const char* cambio; const char* dice; };
    const Caso casos[] = {
        {"número", "PagP_NroRec = 8843", "recibo 8843 en lugar de 8842"},
        {"importe", "PagP_Importe = 1452000.50", "importe 1.452.000,50 en lugar de 100,21"},
        {"cliente", "PagP_Cli = 20", "cliente 20 en lugar de 21"},
        {"desmarcado", "PagP_Ok = 0", "ya no está marcado Ok"},
        {"automático", "PagP_Auto = 1", "automático sí en lugar de no"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM PagosPendientes");
        const QList<ReciboPendiente> marcados{pendiente(20, 1, 1, false, true), pendiente(21, 1, 1, false, false, 8842)};
        bd::Conexion otro(CadenaConexion);
        ASSERT_TRUE(otro.abrir());
        ASSERT_TRUE(otro.ejecutar(QString("UPDATE PagosPendientes SET ") + c.cambio + " WHERE PagP_Id = " + QString::number(marcados[1].Id)));
        const ResultadoConfirmo r = ConfirmoPagos(marcados);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.mensaje.contains("otro usuario lo modificó") && r.mensaje.contains(c.dice)) << r.mensaje.toStdString();
        EXPECT_EQ(pagos(), 0);
        EXPECT_EQ(pendientes(), 2);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM PagosPendientes WHERE " + QString(c.cambio) + " AND PagP_Id = " + QString::number(marcados[1].Id))
                      .toInt(),
                  1);
    }
}

// Two pending receipts typed with the same number (entered before the batch checked it) are
// confirmed on two workstations at once, a third holding the company's numbers (SQLite: the
// write lock) until both wait: one is booked, the other stays pending, refused.
TEST_F(ConfirmoPendientes, DosPuestosConfirmanElMismoNumeroALaVez)
{
    valor_(1, 7);
    const ReciboPendiente uno = pendiente(20, 1, 1, false, false, 8842), otro = pendiente(21, 1, 1, false, false, 8842);
    bd::Conexion traba(CadenaConexion);
    ASSERT_TRUE(traba.abrir() && traba.iniciarTransaccion());
    if (usaPostgres()) ASSERT_TRUE(traba.consultar("SELECT pg_advisory_xact_lock(4243, 1)"));
    ResultadoConfirmo res[2];
    std::thread a([&] { res[0] = ConfirmoPagos({uno}); });
    std::thread b([&] { res[1] = ConfirmoPagos({otro}); });
    EXPECT_TRUE(esperarHasta([&] { return puestosEsperando(cn()) >= 2; })) << "los dos puestos no llegaron a esperar";
    EXPECT_TRUE(traba.deshacer());
    a.join();
    b.join();
    EXPECT_NE(res[0].ok, res[1].ok) << res[0].mensaje.toStdString() << " | " << res[1].mensaje.toStdString();
    const int rehusado = res[0].ok ? 1 : 0;
    EXPECT_TRUE(res[rehusado].mensaje.contains("ya está en el recibo del cliente " + QString::number(rehusado == 0 ? 21 : 20)))
        << res[rehusado].mensaje.toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Pagos WHERE Pag_Recibo = 8842").toInt(), 1);
    EXPECT_EQ(pendientes(), 1);
}

// The confirmation's COMMIT meets its connection cut: stored and its answer lost (told
// confirmed); cut before it reached the server (told nothing was stored, every receipt still
// pending and booked by the next run with the numbers this one would have taken); the answer
// lost with the server then out of reach (told it cannot be known and what to look at; once
// back, the next run is refused as no longer pending and nothing is booked twice); a delete's
// answer lost inside the run (told nothing was stored).
TEST_F(ConfirmoPendientes, CorteEnElCommitDiceSiSeConfirmo)
{
    if (!usaPostgres()) GTEST_SKIP() << "an SQLite COMMIT returns its outcome";
    pagoPrevio(1, "A", 0, 41);
    valor_(1, 7);
    for (const CorteDeGrabacion& c : kCortesDeGrabacion) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM Pagos WHERE Pag_Cliente <> 1");
        sql("DELETE FROM PagosPendientes");
        const QList<ReciboPendiente> marcados{pendiente(30, 1, 1, false, true), pendiente(31, 1, 1, false, false, 8842)};
        CorteAlConfirmar corte;
        ASSERT_TRUE(corte.corta());
        ASSERT_TRUE(c.ordenar(corte));
        const ResultadoConfirmo r = ConfirmoPagos(marcados);
        EXPECT_TRUE(corte.cortado());
        EXPECT_EQ(pagos(), c.llega ? 2 : 0);
        EXPECT_EQ(pendientes(), c.llega ? 0 : 2);
        if (c.sabido()) {
            EXPECT_TRUE(r.ok) << r.mensaje.toStdString();
            EXPECT_EQ(r.mensaje, "Pagos confirmados");
        } else {
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.mensaje.startsWith("Hubo un error al grabar pagos\r\n\r\n")) << r.mensaje.toStdString();
            if (c.caer) {
                EXPECT_TRUE(r.mensaje.contains("no se pudo saber si quedó grabado")) << r.mensaje.toStdString();
                EXPECT_TRUE(r.mensaje.endsWith("recargue la grilla: los recibos confirmados ya no figuran como pendientes, y los que "
                                               "siguen pendientes se pueden confirmar otra vez."))
                    << r.mensaje.toStdString();
                EXPECT_FALSE(r.mensaje.contains("No se grabó")) << r.mensaje.toStdString();
            } else {
                EXPECT_TRUE(r.mensaje.contains("No se pudo llegar a la base de datos.")) << r.mensaje.toStdString();
                EXPECT_TRUE(r.mensaje.endsWith("No se grabó ningún pago.")) << r.mensaje.toStdString();
            }
            ASSERT_TRUE(corte.volver());
            const ResultadoConfirmo otra = ConfirmoPagos(marcados);
            EXPECT_EQ(otra.ok, !c.caer) << otra.mensaje.toStdString();
            if (c.caer) EXPECT_TRUE(otra.mensaje.contains("ya no está pendiente")) << otra.mensaje.toStdString();
        }
        EXPECT_EQ(pagos(), 2);
        EXPECT_EQ(pendientes(), 0);
        EXPECT_EQ(numeros(30), "A0/42");
        EXPECT_EQ(numeros(31), "A8842/0");
    }
}

// Another workstation writing (SQLite: it holds the write lock past the wait; PostgreSQL: it
// holds the company's receipt numbers): one box in words, not the database's; nothing booked,
// every receipt pending; the first run once the other ends confirms them.
TEST_F(ConfirmoPendientes, OtroPuestoGrabandoLoDiceYElReintentoConfirma)
{
    pagoPrevio(1, "A", 0, 41);
    valor_(1, 7);
    const QList<ReciboPendiente> marcados{pendiente(30, 1, 1, false, true), pendiente(31, 1, 1, true, true)};
    {
        EsperaCorta corta(300);
        BloqueoRetenido otro(usaPostgres() ? QStringList{"SELECT pg_advisory_xact_lock(4243, 1)"} : QStringList{});
        ASSERT_TRUE(otro.tomado());
        const ResultadoConfirmo r = ConfirmoPagos(marcados);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.mensaje.startsWith("Hubo un error al grabar pagos\r\n\r\n")) << r.mensaje.toStdString();
        EXPECT_TRUE(r.mensaje.endsWith(QString(marco::textoOtroPuestoGraba) + "\r\n\r\nNo se grabó ningún pago."))
            << r.mensaje.toStdString();
        for (const char* palabras : {"lock", "locked", "55P03", "(5"}) EXPECT_FALSE(r.mensaje.contains(palabras)) << r.mensaje.toStdString();
        EXPECT_EQ(pagos(), 0);
        EXPECT_EQ(pendientes(), 2);
    }
    const ResultadoConfirmo r = ConfirmoPagos(marcados);
    EXPECT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(numeros(30), "A0/42");
    EXPECT_EQ(numeros(31), "F1/0");
    EXPECT_EQ(pendientes(), 0);
}
