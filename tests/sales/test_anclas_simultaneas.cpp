// The anchors refreshed by several workstations at once: each refresh runs in a process of its
// own while the test holds, in its own transaction, what another workstation would be writing.
#include "common/bdprueba.h"
#include "common/pares.h"
#include "common/rolhijo.h"
#include "platform/db/sqltexto.h"
#include "sales/clsAnclas.h"
#include "shell/globales.h"
#include <QCoreApplication>
#include <QProcess>
#include <memory>

class AnclasSimultaneas : public prueba::BdPrueba {
protected:
    void TearDown() override
    {
        if (hijo_ && hijo_->state() != QProcess::NotRunning) {
            hijo_->kill();
            hijo_->waitForFinished(5000);
        }
        prueba::BdPrueba::TearDown();
    }
    void empresa(int id)
    {
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (" + QString::number(id) + ", 'E', '30-12345678-9')");
    }
    QString venta(int empresa, const QString& letra, int nro)
    {
        return "INSERT INTO Ventas (FVen_Empresa, FVen_PV, FVen_Tipo, FVen_Nro, FVen_Fecha, FVen_Total) VALUES ("
            + QString::number(empresa) + ", 3, " + bd::Texto(letra) + ", " + QString::number(nro) + ", "
            + bd::Fecha(QDate(2025, 6, 2)) + ", 1210.50)";
    }
    int ancla(const char* columna, int empresa)
    {
        return valor(QString("SELECT %1 FROM Anclas WHERE Ancla_Empresa = %2").arg(columna).arg(empresa)).toInt();
    }
    // Another workstation's refresh, started now; the test waits for it with esperoAlTest or
    // prueba::Terminado.
    void refrescarEnOtroPuesto(bool esperar = true)
    {
        hijo_ = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QEL_HIJO_CADENA", CadenaConexion);
        env.insert("QEL_HIJO_ESPERAR", esperar ? "1" : "0");
        hijo_->setProcessEnvironment(env);
        hijo_->start(QCoreApplication::applicationFilePath(), prueba::argumentosRol("anclas_simultaneas"));
        ASSERT_TRUE(hijo_->waitForStarted(-1));
    }
    bool terminada() { return hijo_->state() == QProcess::NotRunning || hijo_->waitForFinished(20); }
    // On the server: whether a session waits for a lock the test's transaction holds.
    bool esperaAlTest()
    {
        return prueba::usaPostgres()
            && valor("SELECT COUNT(*) FROM pg_locks w WHERE NOT w.granted AND pg_backend_pid() = ANY(pg_blocking_pids(w.pid))").toInt() > 0;
    }
    // Holds the test's write until the refresh ends, however long it takes to start: true when it
    // was seen waiting for that write instead (on SQLite a refresh that waits gives up on its own
    // busy wait and fails).
    bool esperoAlTest()
    {
        bool espero = false;
        prueba::Esperar([&] { return terminada() || (espero = esperaAlTest()); }, prueba::SinPlazo);
        return espero;
    }
    std::unique_ptr<QProcess> hijo_;
};

// A refresh that finds every row up to date writes nothing, so it goes through while another
// workstation holds a row (on SQLite, the whole database) in its own write.
TEST_F(AnclasSimultaneas, SinNadaNuevoNoEsperaAOtroPuesto)
{
    empresa(1);
    empresa(2);
    sql(venta(1, "A", 120));
    sql(venta(1, "b", 121));
    sql(venta(1, "Y", 40));
    sql(venta(2, "G", 7));
    ASSERT_TRUE(clsAnclas().SeteoAnclas());

    ASSERT_TRUE(cn().iniciarTransaccion());
    sql("UPDATE Anclas SET Ancla_Lote = 5 WHERE Ancla_Empresa = 1");
    refrescarEnOtroPuesto();
    const bool espero = esperoAlTest();
    cn().deshacer();
    ASSERT_FALSE(espero) << "the refresh waited on the other workstation's write";
    ASSERT_TRUE(prueba::Terminado(*hijo_));
    EXPECT_EQ(hijo_->exitCode(), 0) << hijo_->readAllStandardOutput().toStdString();

    struct Caso { int empresa; int a, b, n; };
    for (const Caso& c : {Caso{1, 121, 40, 0}, Caso{2, 0, 0, 7}}) {
        SCOPED_TRACE(c.empresa);
        EXPECT_EQ(ancla("Ancla_FacA", c.empresa), c.a);
        EXPECT_EQ(ancla("Ancla_FacB", c.empresa), c.b);
        EXPECT_EQ(ancla("Ancla_FacN", c.empresa), c.n);
    }
}

// Two workstations at once on the server: while one holds a company's row, the other's refresh
// writes every other company without waiting, and once the row is released it writes that one
// with what the holder stored, never an older number.
TEST_F(AnclasSimultaneas, OtraEmpresaNoEsperaYNadaQuedaAtras)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "SQLite takes one writer at a time over the whole database";
    empresa(1);
    empresa(2);
    sql(venta(1, "A", 300));
    sql(venta(2, "B", 55));
    sql(venta(2, "H", 17));
    ASSERT_TRUE(clsAnclas().SeteoAnclas());
    ASSERT_EQ(ancla("Ancla_FacN", 2), 17);

    // issued since: a new invoice for each company
    sql(venta(1, "C", 301));
    sql(venta(2, "A", 56));
    // the class N numbering of company 2 in progress: its next number taken from the anchor
    // and its voucher stored, neither committed yet
    ASSERT_TRUE(cn().iniciarTransaccion());
    sql("UPDATE Anclas SET Ancla_FacN = Ancla_FacN + 1 WHERE Ancla_Empresa = 2");
    sql(venta(2, "H", 18));

    refrescarEnOtroPuesto();
    // the refresh has written company 1 and waits on the row of company 2 alone
    EXPECT_TRUE(esperoAlTest()) << "the refresh ended without waiting for company 2";
    EXPECT_EQ(ancla("Ancla_FacA", 1), 301) << "company 1 was not refreshed while company 2 was held";
    ASSERT_TRUE(cn().confirmar([] { return bd::sinClave(); }));
    ASSERT_TRUE(prueba::Terminado(*hijo_));
    EXPECT_EQ(hijo_->exitCode(), 0) << hijo_->readAllStandardOutput().toStdString();

    EXPECT_EQ(ancla("Ancla_FacA", 1), 301);
    EXPECT_EQ(ancla("Ancla_FacA", 2), 56);
    EXPECT_EQ(ancla("Ancla_FacB", 2), 0);
    EXPECT_EQ(ancla("Ancla_FacN", 2), 18);   // the number the numbering stored, not the one before it
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Anclas").toInt(), 2);
}

// The invoice window's refresh on the server: a company's row that another workstation is
// writing is left to that writer, so the window's activation does not wait for it; the other
// companies are brought up to date all the same.
TEST_F(AnclasSimultaneas, LaVentanaNoEsperaLaFilaQueOtroEscribe)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "SQLite takes one writer at a time over the whole database";
    empresa(1);
    empresa(2);
    sql(venta(1, "A", 300));
    sql(venta(2, "B", 55));
    ASSERT_TRUE(clsAnclas().SeteoAnclas());

    sql(venta(1, "C", 301));
    sql(venta(2, "A", 56));
    ASSERT_TRUE(cn().iniciarTransaccion());
    sql("UPDATE Anclas SET Ancla_Lote = 9 WHERE Ancla_Empresa = 2");
    refrescarEnOtroPuesto(false);
    const bool espero = esperoAlTest();
    const int a1 = ancla("Ancla_FacA", 1);
    cn().deshacer();
    ASSERT_FALSE(espero) << "the window's refresh waited on the other workstation's write";
    ASSERT_TRUE(prueba::Terminado(*hijo_));
    EXPECT_EQ(hijo_->exitCode(), 0) << hijo_->readAllStandardOutput().toStdString();
    EXPECT_EQ(a1, 301);
    EXPECT_EQ(ancla("Ancla_FacA", 2), 55);   // left to the writer, which gave it back untouched

    // the next refresh that waits brings it up to date
    ASSERT_TRUE(clsAnclas().SeteoAnclas());
    EXPECT_EQ(ancla("Ancla_FacA", 2), 56);
}

// The window's refresh on the server reads the vouchers once for every company; a company's
// row that another workstation writes after that read (its class N numbering: the next number
// taken from the anchor and its voucher stored, committed) holds a number the read did not
// see, so the refresh leaves that row to the numbering instead of writing back the number
// before it. The database holds the refresh at the first row it writes (a trigger waiting on
// a lock the test holds) while the numbering commits on the other row.
TEST_F(AnclasSimultaneas, LaVentanaNoPisaLoQueOtroGraboDespuesDeLeer)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "SQLite takes one writer at a time over the whole database";
    empresa(1);
    empresa(2);
    const int a[3] = {0, 300, 55}, n[3] = {0, 7, 17};
    for (int e : {1, 2}) {
        sql(venta(e, "A", a[e]));
        sql(venta(e, "H", n[e]));
    }
    ASSERT_TRUE(clsAnclas().SeteoAnclas());
    for (int e : {1, 2}) sql(venta(e, "A", a[e] + 1));   // issued since: both rows behind

    sql("CREATE FUNCTION anclas_retener() RETURNS trigger AS $$ BEGIN "
        "PERFORM pg_advisory_xact_lock_shared(4711, NEW.Ancla_Empresa); RETURN NEW; END $$ LANGUAGE plpgsql");
    sql("CREATE TRIGGER tr_anclas_retener BEFORE UPDATE ON Anclas FOR EACH ROW EXECUTE FUNCTION anclas_retener()");
    sql("SELECT pg_advisory_lock(4711, 1), pg_advisory_lock(4711, 2)");
    refrescarEnOtroPuesto(false);
    int primera = 0;
    prueba::Esperar([&] {
        primera = valor("SELECT l.objid FROM pg_locks l JOIN pg_database d ON d.oid = l.database WHERE d.datname = "
                        "current_database() AND l.locktype = 'advisory' AND l.classid = 4711 AND NOT l.granted").toInt();
        return primera != 0 || terminada();
    }, prueba::SinPlazo);
    ASSERT_NE(primera, 0) << "the refresh wrote no row";
    const int otra = 3 - primera;
    sql(QString("SELECT pg_advisory_unlock(4711, %1)").arg(otra));

    // the other company's class N numbering, committed while the refresh is held
    ASSERT_TRUE(cn().iniciarTransaccion());
    ASSERT_TRUE(cn().consultar(QString("SELECT Ancla_Empresa FROM Anclas WHERE Ancla_Empresa = %1 FOR UPDATE NOWAIT").arg(otra)))
        << "the refresh took the other row before writing the first";
    sql(QString("UPDATE Anclas SET Ancla_FacN = Ancla_FacN + 1 WHERE Ancla_Empresa = %1").arg(otra));
    sql(venta(otra, "H", n[otra] + 1));
    ASSERT_TRUE(cn().confirmar([] { return bd::sinClave(); }));
    sql(QString("SELECT pg_advisory_unlock(4711, %1)").arg(primera));
    ASSERT_TRUE(prueba::Terminado(*hijo_));
    EXPECT_EQ(hijo_->exitCode(), 0) << hijo_->readAllStandardOutput().toStdString();

    EXPECT_EQ(ancla("Ancla_FacA", primera), a[primera] + 1);
    EXPECT_EQ(ancla("Ancla_FacN", otra), n[otra] + 1);   // the numbering's, not the one the refresh read
    EXPECT_EQ(ancla("Ancla_FacA", otra), a[otra]);       // left to the next refresh
    ASSERT_TRUE(clsAnclas().SeteoAnclas(false));
    EXPECT_EQ(ancla("Ancla_FacA", otra), a[otra] + 1);
    EXPECT_EQ(ancla("Ancla_FacN", otra), n[otra] + 1);
}

// The other workstation: one refresh of the anchors on its own connection.
namespace test_anclas_simultaneas {

void Hijo()
{
    CadenaConexion = qEnvironmentVariable("QEL_HIJO_CADENA");
    ui::DialogosGuionados dialogos;
    clsAnclas a;
    EXPECT_TRUE(a.SeteoAnclas(qEnvironmentVariable("QEL_HIJO_ESPERAR") != "0"));
    for (const auto& d : dialogos.mostrados) std::printf("%s\n", qPrintable(d.texto));
}

const prueba::RolHijo rolHijo("anclas_simultaneas", Hijo);

} // namespace test_anclas_simultaneas
