// Runs and numbers that two workstations reach at once: a command that only adds applies once
// however its runs overlap, and the discount repairs number their notes after the vouchers
// another workstation is storing in the same series.
#include "common/ventanaprueba.h"
#include "platform/rutas.h"
#include "sales/clsVentas.h"
#include "tools/CorridaMant.h"
#include "tools/frmControles.h"
#include "catalogs/puestos_concurrentes.h"
#include "common/bloqueoretenido.h"
#include "shell/ClaseDatos.h"
#include <QDir>
#include <QFile>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace test_corridas_series_ {

// Another workstation storing voucher nro of one series: it takes the series' lock, writes the
// voucher, says so, and keeps its transaction open until a statement of this workstation waits
// for it; then it commits.
class OtroPuesto {
public:
    OtroPuesto(const QString& cadena, int empresa, int pv, QChar letra, int nro)
        : hilo_([=, this] {
              bd::Conexion c(cadena);
              // PostgreSQL: the waits are watched from outside the transaction, whose view is frozen
              bd::Conexion vigia(cadena);
              bool ok = c.abrir() && vigia.abrir() && c.iniciarTransaccion();
              if (ok && c.motor() == bd::Motor::PostgreSQL)
                  ok = bool(c.consultar(clsVentas::BloqueoNumeracion(empresa, pv, letra)));
              ok = ok && c.ejecutar("INSERT INTO Ventas (FVen_Empresa, FVen_PV, FVen_Tipo, FVen_Nro, FVen_Cliente, FVen_Leyenda) "
                                    "VALUES (?, ?, ?, ?, 0, 'otro puesto')",
                                    {bd::pEntero("e", empresa), bd::pEntero("p", pv), bd::pTexto("t", 1, QString(letra)),
                                     bd::pEntero("n", nro)});
              escrito_ = ok ? 1 : -1;
              if (ok) esperado_ = prueba::otroPuestoEspera(vigia);
              if (ok) ok = c.confirmar([] { return bd::sinClave(); });
              bien_ = ok;
          })
    {
        while (escrito_ == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~OtroPuesto()
    {
        if (hilo_.joinable())
            hilo_.join();
    }
    // Once this workstation's run has ended: true when it waited for the other's voucher, which
    // then committed.
    bool terminar()
    {
        hilo_.join();
        EXPECT_TRUE(esperado_.load()) << "nothing of this workstation waited for the other's open voucher";
        return bien_ && esperado_;
    }

private:
    std::atomic<int> escrito_{0};
    std::atomic<bool> esperado_{false};
    std::atomic<bool> bien_{false};
    std::thread hilo_;
};

} // namespace test_corridas_series_

using namespace test_corridas_series_;

class CorridasSeries : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        IdUsuario = 1;
        NombreEquipo = "PC-PRUEBA";
    }
    void fuente(int cli, const char* tipo, int emp, int pv, int nro, const QDate& dia)
    {
        clsVentas v;
        v.Tipo = tipo;
        v.Nro = nro;
        v.Fecha = QDateTime(dia, QTime(0, 0));
        v.Empresa = emp;
        v.PV = pv;
        v.Cliente = cli;
        v.BaseImponible = Moneda::desdeTexto("1000");
        v.IVA = Moneda::desdeTexto("210");
        v.Total = Moneda::desdeTexto("1210");
        v.TasaIva = 21;
        ASSERT_TRUE(v.addFactura());
    }
    int n(const QString& s) { return valor(s).toInt(); }
    frmControles* panel() { return static_cast<frmControles*>(abrir("frmControles")); }
};

// Two runs of one command at once: the second, started while the first is applying, waits for
// it and is refused.
TEST_F(CorridasSeries, DosCorridasDelMismoComandoSeAplicanUnaVez)
{
    bool ok[2] = {false, false};
    QString mensaje[2];
    mant::CorridaMant primera("Prueba", "todo", true);
    ok[0] = primera.iniciar(&mensaje[0]);
    ASSERT_TRUE(ok[0]) << mensaje[0].toStdString();
    ok[0] = primera.cn().ejecutar("INSERT INTO Detalle (Det_Cliente, Det_Detalle) VALUES (1, 'corrida')");
    auto segunda = std::async(std::launch::async, [&] {
        mant::CorridaMant run("Prueba", "todo", true);
        ok[1] = run.iniciar(&mensaje[1]);
        if (ok[1]) ok[1] = run.cn().ejecutar("INSERT INTO Detalle (Det_Cliente, Det_Detalle) VALUES (1, 'corrida')");
        if (ok[1]) ok[1] = run.terminar(ok[1], "fin");
    });
    EXPECT_TRUE(prueba::otroPuestoEspera(cn())) << "the second run did not wait for the first";
    ok[0] = primera.terminar(ok[0], "fin") && ok[0];
    segunda.get();
    EXPECT_TRUE(ok[0]) << mensaje[0].toStdString();
    EXPECT_FALSE(ok[1]);
    const QString& rechazo = mensaje[1];
    EXPECT_TRUE(rechazo.startsWith(QString::fromUtf8("Ya se aplicó el Prueba"))) << rechazo.toStdString();
    EXPECT_EQ(n("SELECT COUNT(*) FROM Detalle"), 1);
    EXPECT_EQ(n("SELECT COUNT(*) FROM LogMantenimiento WHERE Log_Resultado = 'OK'"), 1);

    // a log that cannot be read refuses the run instead of letting it pass
    sql("DROP TABLE LogMantenimiento");
    mant::CorridaMant otra("Otra", "todo", true);
    QString m;
    EXPECT_FALSE(otra.iniciar(&m));
    EXPECT_TRUE(m.startsWith(QString::fromUtf8("No se pudo leer el registro de corridas del Otra"))) << m.toStdString();
}

// A run started while another workstation runs the same command longer than the wait for
// another workstation (SQLite: its write lock; PostgreSQL: the command's lock): refused in the
// program's words, never the database's; once the other ends, the next start goes through.
TEST_F(CorridasSeries, LaQueEsperaDemasiadoAOtraLoDiceEnPalabras)
{
    const prueba::EsperaCorta corta(300);
    auto primera = std::make_unique<mant::CorridaMant>("Renovaciones vacías", "clientes sin renovaciones", false);
    QString m;
    ASSERT_TRUE(primera->iniciar(&m)) << m.toStdString();
    {
        mant::CorridaMant segunda("Renovaciones vacías", "clientes sin renovaciones", false);
        EXPECT_FALSE(segunda.iniciar(&m));
        EXPECT_TRUE(m.contains(QString::fromUtf8(marco::textoOtroPuestoGraba))) << m.toStdString();
        for (const char* palabras : {"locked", "lock", "bloqueo", "candado", "espera de"})
            EXPECT_FALSE(m.contains(palabras, Qt::CaseInsensitive)) << m.toStdString();
    }
    primera->terminar(false, "cancelada");
    primera.reset();
    mant::CorridaMant tercera("Renovaciones vacías", "clientes sin renovaciones", false);
    EXPECT_TRUE(tercera.iniciar(&m)) << m.toStdString();
    tercera.terminar(false, "cancelada");
}

// "Descuentos" numbers its notes in the series of the point of sale it stores, after a voucher
// another workstation is still storing there.
TEST_F(CorridasSeries, DescuentosNumeranEnSuSerieTrasOtroPuesto)
{
    const QDate dia(2019, 8, 1);
    fuente(2, "A", 9, 5, 200, dia);
    fuente(3, "K", 6, 7, 300, dia);
    fuente(99, "C", 9, 2, 40, QDate(2019, 7, 1));   // company 9, point of sale 2: last class C number 40
    fuente(98, "M", 6, 4, 10, QDate(2019, 7, 1));   // company 6, point of sale 4: last M number 10
    QDir().mkpath(rutas::Mapear("d:\\vbKRD"));
    QFile f(rutas::Mapear("d:\\vbKRD\\descuentos.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("2\r\n3\r\n");
    f.close();
    OtroPuesto otro(CadenaConexion, 9, 2, u'C', 41);
    frmControles* w = panel();
    dialogos.respuestas = {ui::vbYes};
    w->Command8_Click();
    EXPECT_TRUE(otro.terminar());
    EXPECT_TRUE(dialogos.ultimo().startsWith("Termine")) << dialogos.ultimo().toStdString();
    bd::RS rs = cn().consultar("SELECT FVen_Tipo, FVen_Empresa, FVen_PV, FVen_Nro FROM Ventas WHERE FVen_Leyenda = 'Descuento PE' "
                               "ORDER BY FVen_Cliente");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->campo("FVen_Tipo").texto().trimmed(), "C");
    EXPECT_EQ(rs->campo("FVen_PV").entero(), 2);
    EXPECT_EQ(rs->campo("FVen_Nro").entero(), 42);
    rs->MoveNext();
    EXPECT_EQ(rs->campo("FVen_Tipo").texto().trimmed(), "M");
    EXPECT_EQ(rs->campo("FVen_Empresa").entero(), 6);
    EXPECT_EQ(rs->campo("FVen_PV").entero(), 4);
    EXPECT_EQ(rs->campo("FVen_Nro").entero(), 11);
    EXPECT_EQ(n("SELECT COUNT(*) FROM Ventas WHERE FVen_Empresa = 9 AND FVen_PV = 2 AND FVen_Tipo = 'C' AND FVen_Nro = 41"), 1);
}

// Command3 numbers one above company 6's last class A number, after a discount another
// workstation is still storing in the same series.
TEST_F(CorridasSeries, DescuentosDelLoteTrasOtroPuesto)
{
    const QDate dia(2014, 3, 5);
    ASSERT_TRUE(cn().ejecutar("INSERT INTO VenTarjetas (VenT_Cliente, VenT_NroLiq, VenT_Importe, VenT_Cobrada) VALUES (1, 477, 10, 1)"));
    fuente(1, "A", 2, 3, 10, dia);
    fuente(9, "B", 6, 1, 500, QDate(2014, 1, 2));   // company 6's last class A number
    OtroPuesto otro(CadenaConexion, 6, 0, u'C', 501);
    frmControles* w = panel();
    dialogos.respuestas = {ui::vbYes};
    w->Command3_Click();
    EXPECT_TRUE(otro.terminar());
    EXPECT_TRUE(dialogos.ultimo().startsWith("Listo")) << dialogos.ultimo().toStdString();
    EXPECT_EQ(n("SELECT FVen_Nro FROM Ventas WHERE FVen_Empresa = 6 AND FVen_Tipo = 'C' AND FVen_Cliente = 1"), 502);
    EXPECT_EQ(n("SELECT COUNT(DISTINCT FVen_Nro) FROM Ventas WHERE FVen_Empresa = 6 AND FVen_PV = 0 AND FVen_Tipo = 'C'"), 2);
}
