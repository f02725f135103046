// Voucher numbers: the next number, the last of a class, the existence test, the anchors of
// each company, and several real processes issuing for one sequence at once.
#include "common/bdprueba.h"
#include "common/pares.h"
#include "common/rolhijo.h"
#include "platform/db/sqltexto.h"
#include "sales/clsAnclas.h"
#include "sales/clsVentas.h"
#include "shell/globales.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <unistd.h>

namespace test_numeracion {

constexpr int PROCESOS = 4;
constexpr int COMPROBANTES = 25;
constexpr int LINEAS = 5;

} // namespace test_numeracion

class Numeracion : public prueba::BdPrueba {
protected:
    void venta(int empresa, int pv, const QString& letra, int nro, const QDate& fecha = QDate(2025, 6, 1))
    {
        sql("INSERT INTO Ventas (FVen_Empresa, FVen_PV, FVen_Tipo, FVen_Nro, FVen_Fecha) VALUES (" + QString::number(empresa)
            + ", " + QString::number(pv) + ", " + bd::Texto(letra) + ", " + QString::number(nro) + ", " + bd::Fecha(fecha) + ")");
    }
    void empresa(int id)
    {
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (" + QString::number(id) + ", 'E', '30-12345678-9')");
    }
};

TEST_F(Numeracion, ProximoPorEmpresaPuntoDeVentaYLetra)
{
    clsVentas v;
    bool ok = false;
    EXPECT_EQ(v.ProxCpte(1, 3, "A", &ok), 1);
    EXPECT_TRUE(ok);
    venta(1, 3, "A", 41);
    venta(1, 3, "C", 90);    // a credit note does not move the invoices
    venta(1, 4, "A", 70);    // nor another point of sale
    venta(2, 3, "A", 80);    // nor another company
    EXPECT_EQ(v.ProxCpte(1, 3, "A"), 42);
    EXPECT_EQ(v.ProxCpte(1, 3, "a"), 42);
    EXPECT_EQ(v.ProxCpte(1, 3, "C"), 91);
    EXPECT_EQ(v.ProxCpte(1, 3, "'; DELETE FROM Ventas; --"), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas").toInt(), 4);
}

TEST_F(Numeracion, UltimoDeClaseYHastaUnAno)
{
    clsVentas v;
    bool ok = false;
    EXPECT_EQ(v.UltA(1, &ok), 0);
    EXPECT_TRUE(ok);
    venta(1, 3, "A", 10, QDate(2024, 5, 1));
    venta(1, 4, "b", 12, QDate(2024, 12, 31));   // the last day is outside "up to the year"
    venta(1, 3, "P", 99);                         // class M has no class query
    venta(1, 3, "Z", 40000, QDate(2024, 2, 1));
    venta(1, 3, "k", 5, QDate(2025, 1, 1));
    EXPECT_EQ(v.UltA(1), 12);
    EXPECT_EQ(v.UltB(1), 40000);
    EXPECT_EQ(v.UltC(1), 5);
    EXPECT_EQ(v.UltA(2), 0);

    struct Caso { char clase; const char* ano; int esperado; bool bien; };
    const Caso casos[] = {
        {'A', "2024", 10, true},      // the voucher of 31 December is not counted
        {'A', "2025", 12, true},
        {'A', "2023", 1, true},       // none before: 1
        {'B', "2024", 40000, true},   // above 16 bits
        {'C', "2024", 1, true},
        {'A', "año", 0, false},
        {'A', "", 0, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(1, c.clase) + " " + c.ano);
        bool bien = !c.bien;
        const int r = c.clase == 'A' ? v.UltA1(1, c.ano, &bien) : c.clase == 'B' ? v.UltB1(1, c.ano, &bien) : v.UltC1(1, c.ano, &bien);
        EXPECT_EQ(r, c.esperado);
        EXPECT_EQ(bien, c.bien);
    }
}

TEST_F(Numeracion, HayFacPorClaseSinPuntoDeVenta)
{
    venta(1, 4, "Y", 7);
    venta(1, 3, "H", 8);
    clsVentas v;
    EXPECT_TRUE(v.HayFac(1, "B", 7));
    EXPECT_TRUE(v.HayFac(1, "b", 7));
    EXPECT_FALSE(v.HayFac(1, "A", 7));
    EXPECT_FALSE(v.HayFac(2, "B", 7));
    EXPECT_FALSE(v.HayFac(1, "B", 8));
    EXPECT_FALSE(v.HayFac(1, "N", 8));
    bool ok = false;
    sql("DROP TABLE Items");   // unrelated: the query still runs
    EXPECT_TRUE(v.HayFac(1, "B", 7, &ok));
    EXPECT_TRUE(ok);
}

TEST_F(Numeracion, AnclasUnaFilaPorEmpresa)
{
    empresa(1);
    empresa(2);
    venta(1, 3, "A", 10);
    venta(1, 4, "C", 15);
    venta(1, 3, "x", 20);
    venta(1, 3, "F", 30);
    venta(1, 1, "h", 31);
    venta(3, 1, "F", 99);   // no such company: no row

    clsAnclas a;
    a.FacN = 5;
    EXPECT_FALSE(a.getAnclas(1));
    EXPECT_EQ(a.FacN, 5);
    ASSERT_TRUE(a.SeteoAnclas());
    ASSERT_TRUE(a.getAnclas(1));
    EXPECT_EQ(a.FacA, 15);
    EXPECT_EQ(a.FacB, 20);
    EXPECT_EQ(a.FacN, 31);
    EXPECT_EQ(a.Empresa, 1);
    ASSERT_TRUE(a.getAnclas(2));
    EXPECT_EQ(a.FacN, 0);

    // a second run updates in place
    venta(2, 1, "G", 3);
    ASSERT_TRUE(a.updateFacN(70000, 1));
    ASSERT_TRUE(a.SeteoAnclas());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Anclas").toInt(), 2);
    ASSERT_TRUE(a.getAnclas(2));
    EXPECT_EQ(a.FacN, 3);
    ASSERT_TRUE(a.getAnclas(1));
    EXPECT_EQ(a.FacN, 31);

    // a failed update shows the error and the statement
    sql("DROP TABLE Anclas");
    EXPECT_FALSE(a.updateFacN(5, 1));
    ASSERT_EQ(dialogos.mostrados.size(), 2);
    EXPECT_EQ(dialogos.mostrados[1].texto, "UPDATE Anclas SET Ancla_FacN = 5 where Ancla_Empresa = 1");
    EXPECT_FALSE(a.SeteoAnclas());
    ASSERT_EQ(dialogos.mostrados.size(), 3);
    EXPECT_TRUE(dialogos.mostrados[2].texto.contains("   "));
}

// Several programs issue vouchers of one company, point of sale and letter at once, some saves
// undone at their end, while two others keep the anchors: every voucher stored gets its own
// number, with no gap, and all its lines.
TEST_F(Numeracion, VariosProcesosNumeranSinRepetirNiSaltear)
{
    using namespace test_numeracion;
    empresa(1);
    venta(1, 3, "A", 100);   // the sequence starts after it
    const QString largada = QDir(carpeta()).filePath("largada");
    std::vector<std::unique_ptr<QProcess>> ps;
    // a failed check leaves no child behind
    struct Cierre {
        std::vector<std::unique_ptr<QProcess>>& ps;
        ~Cierre()
        {
            for (auto& p : ps)
                if (p->state() != QProcess::NotRunning) { p->kill(); p->waitForFinished(5000); }
        }
    } cierre{ps};
    for (int i = 0; i < PROCESOS + 2; ++i) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QEL_HIJO_CADENA", CadenaConexion);
        env.insert("QEL_HIJO_LARGADA", largada);
        env.insert("QEL_HIJO_MODO", i < PROCESOS ? "emitir" : "anclas");
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(), prueba::argumentosRol("numeracion"));
        ASSERT_TRUE(p->waitForStarted(prueba::PlazoPares));
        ps.push_back(std::move(p));
    }
    // all wait at the start line, so their draws overlap
    // (however long a loaded machine takes to start them; one that ends first ends the wait)
    for (auto& p : ps) ASSERT_FALSE(prueba::LineaDe(*p, "listo").isEmpty()) << p->readAllStandardError().toStdString();
    QFile f(largada);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    for (auto& p : ps) {
        ASSERT_TRUE(prueba::Terminado(*p));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString() << p->readAllStandardError().toStdString();
    }
    const int total = PROCESOS * (COMPROBANTES - COMPROBANTES / 5);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas WHERE FVen_Leyenda = 'hijo'").toInt(), total);
    EXPECT_EQ(valor("SELECT COUNT(DISTINCT FVen_Nro) FROM Ventas WHERE FVen_Leyenda = 'hijo'").toInt(), total);
    EXPECT_EQ(valor("SELECT MIN(FVen_Nro) FROM Ventas WHERE FVen_Leyenda = 'hijo'").toInt(), 101);
    EXPECT_EQ(valor("SELECT MAX(FVen_Nro) FROM Ventas WHERE FVen_Leyenda = 'hijo'").toInt(), 100 + total);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas v WHERE FVen_Leyenda = 'hijo' AND "
                    "(SELECT COUNT(*) FROM Items WHERE Item_Factura = v.FVen_Id) <> " + QString::number(LINEAS)).toInt(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Items").toInt(), total * LINEAS);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Anclas").toInt(), 1);
    clsAnclas a;
    ASSERT_TRUE(a.SeteoAnclas());
    ASSERT_TRUE(a.getAnclas(1));
    EXPECT_EQ(a.FacA, 100 + total);
}

// The child side of the test above, in a process of its own.
namespace test_numeracion {

void Hijo()
{
    CadenaConexion = qEnvironmentVariable("QEL_HIJO_CADENA");
    ui::DialogosGuionados dialogos;
    std::fputs("listo\n", stdout);
    std::fflush(stdout);
    const QString largada = qEnvironmentVariable("QEL_HIJO_LARGADA");
    // the test starts all together once every one is ready; a test that was ended ends them
    const pid_t padre = ::getppid();
    prueba::Esperar([&] { return QFile::exists(largada) || ::getppid() != padre; }, prueba::SinPlazo);
    if (qEnvironmentVariable("QEL_HIJO_MODO") == "anclas") {
        clsAnclas a;
        for (int i = 0; i < 10; ++i) ASSERT_TRUE(a.SeteoAnclas());
        return;
    }
    clsVentas v;
    for (int i = 0; i < COMPROBANTES; ++i) {
        v.Tipo = "A";
        v.Empresa = 1;
        v.PV = 3;
        v.Cliente = 1;
        v.Leyenda = "hijo";
        v.Nro = 0;
        v.Total = Moneda::desdeEntero(LINEAS);
        std::vector<clsVentas::LineaComprobante> ls(LINEAS);
        for (auto& l : ls) {
            l.Desc = "Linea";
            l.Total = Moneda::desdeEntero(1);
        }
        // every fifth save is undone after its header and lines went in: its number stays free
        const bool deshacer = i % 5 == 4;
        const clsVentas::Grabacion g = v.GrabarComprobante(ls, std::nullopt, clsVentas::Numeracion::Sorteado,
                                                           [&](bd::Conexion&, qint64) { return !deshacer; });
        if (deshacer) ASSERT_EQ(g.resultado, clsVentas::ResultadoGrabacion::ErrorBase);
        else ASSERT_TRUE(g.ok()) << g.mensaje.toStdString();
    }
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

const prueba::RolHijo rolHijo("numeracion", Hijo);

} // namespace test_numeracion
