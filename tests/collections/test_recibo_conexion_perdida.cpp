// A receipt whose store loses its connection (the server ends the session while the insert
// waits) says so in one box, with no statement in it: nothing was stored, the receipt stays
// typed, and the next press stores it once.
#include "collections/frmCobranza.h"
#include "common/corteconfirmar.h"
#include "common/pares.h"
#include "common/ventanaprueba.h"
#include "platform/db/pool.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/grilla.h"
#include "shell/globales.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <atomic>
#include <thread>

using namespace prueba;

class ReciboConexionPerdida : public VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        if (HasFatalFailure()) return;
        if (!usaPostgres()) GTEST_SKIP() << "only a server ends its sessions";
        bd::pool::vaciar();
        IdUsuario = 1;
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Servicios Qel SA'), (2, 'Qel Norte SRL')");
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_Empresa, Cli_Estado, Cli_Prov, Cli_Imputacion, "
            "Cli_CondiPago, Cli_TipoIva, Cli_FacProv, Cli_Tarjeta, Cli_Vendedor, Cli_Zona, Cli_Version, Cli_UserAlta, "
            "Cli_UserModi, Cli_Despacho, Cli_Etiqueta, Cli_Negro, Cli_Saldo) VALUES "
            "(1520, 'Ferretería Los Andes', 'Ferretería Los Andes SRL', 1, 1, 1, 10, 1, 1, 1, 0, 4, 0, 0, 1, 1, 0, 0, 1, 0)");
        // an earlier non-fiscal receipt of the book
        sql("INSERT INTO Pagos (Pag_Fecha, Pag_Cliente, Pag_Recibo, Pag_Tipo, Pag_Importe, Pag_Descuento, Pag_FPago, "
            "Pag_FechaPago, Pag_Empresa, Pag_Valores, Pag_Lote) VALUES (" + bd::Fecha(QDate(2026, 3, 2)) + ", 1520, 87, 'F', "
            "-125.50, 0, 1, " + bd::Fecha(QDate(2026, 3, 2)) + ", 1, 0, 0)");
    }
    void TearDown() override
    {
        VentanaPrueba::TearDown();
        bd::pool::vaciar();
    }
    // A receipt of customer 1520 to company 2, typed in f.
    static void tipear(frmCobranza* f, bool negro, const char* recibo, const char* importe)
    {
        f->txtCodigo->setText("1520");
        emit f->txtCodigo->editingFinished();
        f->cboEmpresa->setValue("2");
        f->chkNegro->setChecked(negro);
        f->txtRecibo->setText(recibo);
        f->mskImporte->setText(importe);
    }
};

TEST_F(ReciboConexionPerdida, UnaCajaSinSentenciaNadaGrabadoYElReintentoGrabaUnaVez)
{
    auto* f = requerir(dynamic_cast<frmCobranza*>(abrir("frmCobranza")), "frmCobranza");
    f->txtCodigo->setText("1520");
    emit f->txtCodigo->editingFinished();
    f->cboEmpresa->setValue("1");
    f->chkNegro->setChecked(true);
    f->txtRecibo->setText("0");
    f->mskImporte->setText("1.234.567,89");

    // another workstation holds the receipts' table; an administrator ends the session of the
    // store that waits for it, once it waits
    ASSERT_TRUE(cn().iniciarTransaccion());
    sql("LOCK TABLE Pagos IN EXCLUSIVE MODE");
    std::atomic<bool> cortada{false};
    const QString cadena = CadenaConexion;
    std::thread administrador([&] {
        bd::Conexion c(cadena);
        if (!c.abrir()) return;
        const QString esperando = "SELECT pid FROM pg_locks WHERE NOT granted AND relation = 'pagos'::regclass LIMIT 1";
        QVariant pid;
        Esperar([&] { return !(pid = c.valor(esperando)).isNull(); });
        if (!pid.isNull()) cortada = c.valor("SELECT pg_terminate_backend(" + pid.toString() + ")").toBool();
    });
    dialogos.limpiar();
    f->cmdAplicar->click();
    administrador.join();
    cn().deshacer();
    ASSERT_TRUE(cortada) << "the store never waited for the table";

    // the question of a number below the book's is no failure; after it, one box
    ASSERT_EQ(dialogos.mensajes().size(), 2) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(dialogos.mensajes().first(), "El NUMERO DE RECIBO es correcto ?");
    const QString caja = dialogos.ultimo();
    EXPECT_TRUE(caja.startsWith("No se pudo llegar a la base de datos: no se grabó nada.\n")) << caja.toStdString();
    for (const char* sentencia : {"INSERT", "SELECT", "Pag_", "()"})
        EXPECT_FALSE(caja.contains(sentencia, Qt::CaseInsensitive)) << caja.toStdString();
    EXPECT_EQ(valor("SELECT count(*) FROM Pagos").toInt(), 1);
    EXPECT_EQ(f->txtCodigo->text(), "1520");
    EXPECT_EQ(f->mskImporte->text(), "1.234.567,89");
    EXPECT_TRUE(f->chkNegro->isChecked());

    dialogos.limpiar();
    f->cmdAplicar->click();
    EXPECT_EQ(dialogos.ultimo(), "Pago guardado") << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(valor("SELECT count(*) FROM Pagos WHERE Pag_Tipo = 'F' AND Pag_Recibo = 88 AND Pag_Importe = 1234567.89").toInt(), 1);
}

// The store's COMMIT meets its connection cut, in the official book (a typed number) and the
// non-fiscal one (a drawn number): after the server stored the receipt, its answer lost (told
// stored); before the COMMIT reached it (told not stored, kept, stored once when pressed
// again); the answer lost with the server then out of reach (told it cannot be known; pressed
// again once it is back, the receipt is found stored and nothing more is stored).
TEST_F(ReciboConexionPerdida, CorteEnElCommitDiceSiSeGraboYNoGrabaDosVeces)
{
    struct Caso { const char* nombre; bool negro, llega, caer; };
    const Caso casos[] = {
        {"oficial, respuesta perdida", false, true, false},
        {"oficial, cortado antes", false, false, false},
        {"oficial, respuesta perdida y base caída", false, true, true},
        {"no fiscal, respuesta perdida", true, true, false},
        {"no fiscal, respuesta perdida y base caída", true, true, true},
    };
    const QString nuevo = "SELECT count(*) FROM Pagos WHERE Pag_Cliente = 1520 AND Pag_Importe = 1234567.89";
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM Pagos WHERE Pag_Importe = 1234567.89");
        CorteAlConfirmar corte;
        ASSERT_TRUE(corte.corta());
        auto* f = requerir(dynamic_cast<frmCobranza*>(abrir("frmCobranza")), "frmCobranza");
        tipear(f, c.negro, c.negro ? "0" : "4501", "1.234.567,89");
        ASSERT_TRUE(corte.cortar(c.llega, c.caer));
        dialogos.limpiar();
        f->cmdAplicar->click();
        EXPECT_TRUE(corte.cortado());
        const QString dicho = dialogos.ultimo();
        if (c.llega && !c.caer) {
            EXPECT_EQ(dicho, "Pago guardado") << dialogos.mensajes().join(" | ").toStdString();
        } else {
            EXPECT_TRUE(dicho.startsWith(c.caer ? "Se perdió la conexión con la base de datos al grabar y no se pudo saber si "
                                                  "quedó grabado: verifíquelo antes de grabar otra vez.\n"
                                                : "No se pudo llegar a la base de datos: no se grabó nada.\n"))
                << dialogos.mensajes().join(" | ").toStdString();
            EXPECT_EQ(valor(nuevo).toInt(), c.llega ? 1 : 0);
            EXPECT_EQ(f->mskImporte->text(), "1.234.567,89");
            ASSERT_TRUE(corte.volver());
            dialogos.limpiar();
            f->cmdAplicar->click();
            EXPECT_EQ(dialogos.ultimo(), "Pago guardado") << dialogos.mensajes().join(" | ").toStdString();
        }
        EXPECT_EQ(valor(nuevo).toInt(), 1);
        EXPECT_EQ(valor(nuevo + (c.negro ? " AND Pag_Tipo = 'F' AND Pag_Recibo = 88" : " AND Pag_Tipo = 'A' AND Pag_Recibo = 4501"))
                      .toInt(),
                  1);
        f->close();
        QCoreApplication::processEvents();
    }
}

// A receipt whose save could not be told stored or not, left behind: the window cleared and
// another receipt typed (another amount; in the official book, another number), once the server
// is back the first press tells that the first one was stored, and the next stores the other; the
// first is there once, as the server stored it.
TEST_F(ReciboConexionPerdida, OtroReciboTrasLaDudaSeGrabaAparte)
{
    struct Caso { const char* nombre; bool negro; const char* recibo1; const char* recibo2; };
    const Caso casos[] = {
        {"no fiscal", true, "0", "0"},
        {"oficial", false, "4501", "4502"},
    };
    const QString primero = "SELECT count(*) FROM Pagos WHERE Pag_Cliente = 1520 AND Pag_Importe = 1234567.89";
    const QString segundo = "SELECT count(*) FROM Pagos WHERE Pag_Cliente = 1520 AND Pag_Importe = 98765.43";
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM Pagos WHERE Pag_Importe IN (1234567.89, 98765.43)");
        CorteAlConfirmar corte;
        ASSERT_TRUE(corte.corta());
        auto* f = requerir(dynamic_cast<frmCobranza*>(abrir("frmCobranza")), "frmCobranza");
        tipear(f, c.negro, c.recibo1, "1.234.567,89");
        ASSERT_TRUE(corte.cortar(true, true));
        dialogos.limpiar();
        f->cmdAplicar->click();
        EXPECT_TRUE(corte.cortado());
        EXPECT_TRUE(dialogos.ultimo().startsWith("Se perdió la conexión con la base de datos al grabar y no se pudo saber"))
            << dialogos.mensajes().join(" | ").toStdString();
        ASSERT_TRUE(corte.volver());

        f->cmdLimpiar->click();
        tipear(f, c.negro, c.recibo2, "98.765,43");
        // the first press tells that the earlier receipt was stored, and stores nothing more
        dialogos.limpiar();
        f->cmdAplicar->click();
        EXPECT_TRUE(dialogos.ultimo().startsWith(QString("El recibo anterior número ") + (c.negro ? "88" : "4501")
                                                 + ", cuya grabación perdió la conexión con la base de datos, quedó grabado."))
            << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_EQ(valor(segundo).toInt(), 0);
        dialogos.limpiar();
        f->cmdAplicar->click();
        EXPECT_EQ(dialogos.ultimo(), "Pago guardado") << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_EQ(valor(primero).toInt(), 1);
        EXPECT_EQ(valor(segundo + (c.negro ? " AND Pag_Tipo = 'F' AND Pag_Recibo = 89" : " AND Pag_Tipo = 'A' AND Pag_Recibo = 4502"))
                      .toInt(),
                  1);
        f->close();
        QCoreApplication::processEvents();
    }
}
