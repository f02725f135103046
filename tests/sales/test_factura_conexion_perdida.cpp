// The invoice window when the server ends its sessions (a restart, an administrator): the
// anchors refresh of an activation runs again on a new connection and says nothing; a store
// that loses its connection halfway says, in one box, that nothing was stored, keeps the
// voucher in the window and sends nothing again until the user does; a store whose answer is
// lost is asked before the same sale, typed again here or in another window, is stored; a
// credit note in doubt stays typed until it is found stored.
#include "common/corteconfirmar.h"
#include "common/factuprueba.h"
#include "common/pares.h"
#include "common/ventanaprueba.h"
#include "platform/db/pool.h"
#include "platform/db/sqltexto.h"
#include "sales/frmFactu.h"
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <atomic>
#include <functional>
#include <thread>

class FacturaConexionPerdida : public prueba::VentanaPrueba {
protected:
    const QString CRLF = "\r\n";
    // the earlier sale, stored, told before another is stored
    const QString ANTERIOR_GRABADO = "El comprobante A 0001-00000001, cuya grabación perdió la conexión con la base de datos, "
                                     "quedó grabado con los datos de entonces.\nNo se grabó éste: revise aquel comprobante "
                                     "antes de grabar otro.";
    // the sessions of the test's database but the test's own
    const QString OTRAS = "FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()";

    void SetUp() override
    {
        VentanaPrueba::SetUp();
        if (HasFatalFailure()) return;
        if (!prueba::usaPostgres()) GTEST_SKIP() << "only a server ends its sessions";
        bd::pool::vaciar();
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (1, 'Servicios Qel SA', '30-71234567-8'), "
            "(6, 'Qel Norte SRL', '30-70000000-1')");
        sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (5, 'Juan')");
        sql("INSERT INTO Imputacion (Impu_Id, Impu_Desc) VALUES (1, 'Abonos')");
        clsClientes k;
        k.Cod = 1520;
        k.Nombre = "Ferretería Los Andes";
        k.FacNombre = "Ferretería Los Andes SRL";
        k.CUIT = "30712345678";
        k.TipoIva = 1;
        k.Empresa = 6;
        k.CondiPago = 1;
        k.Vendedor = 5;
        k.Imputacion = 1;
        ASSERT_TRUE(k.addCliente());
    }
    void TearDown() override
    {
        VentanaPrueba::TearDown();
        bd::pool::vaciar();
    }

    frmFactu* abrirFactu() { return prueba::requerir(dynamic_cast<frmFactu*>(abrir("frmFactu")), "frmFactu"); }
    // Customer 1520's invoice of company 6: 10 x 1.234,56 and a discount line.
    void comprobante(frmFactu* w)
    {
        ASSERT_TRUE(prueba::clienteFactura(w, 1520));
        prueba::tipearLineas(w, {{"Servidor en sucursal", "10", "1.234,56"}, {"Bonificación por pago", "1", "234,56"}});
    }
    void emitir(frmFactu* w) { prueba::facturar(dialogos, w); }
    // Customer 1520's invoice pressed with its COMMIT cut: after the server stored it (llega) or
    // before; with caer the server then stays out of reach. Nothing when it could not be had.
    frmFactu* emitirCortada(prueba::CorteAlConfirmar& corte, bool llega, bool caer)
    {
        frmFactu* w = abrirFactu();
        comprobante(w);
        if (HasFatalFailure() || !corte.cortar(llega, caer)) return nullptr;
        emitir(w);
        EXPECT_TRUE(corte.cortado());
        return w;
    }
    // Ends every session of the test's database but the test's own, as a restart does.
    void cortarSesiones()
    {
        valor("SELECT COUNT(pg_terminate_backend(pid)) " + OTRAS);
        ASSERT_TRUE(prueba::Esperar([&] { return valor("SELECT COUNT(*) " + OTRAS).toInt() == 0; }));
    }
    int cuantas(const QString& tabla) { return valor("SELECT count(*) FROM " + tabla).toInt(); }
};

// The first activation after the sessions ended refreshes the anchors on a new connection,
// with no box; the voucher typed before is then stored once.
TEST_F(FacturaConexionPerdida, ActivarTrasSesionesCortadasRefrescaSinAvisos)
{
    frmFactu* w = abrirFactu();
    // issued meanwhile at another workstation
    sql("INSERT INTO Ventas (FVen_Empresa, FVen_PV, FVen_Tipo, FVen_Nro, FVen_Cliente, FVen_Total, FVen_Fecha) VALUES "
        "(6, 1, 'A', 41, 1520, 14931.36, " + bd::Fecha(QDate(2026, 3, 2)) + ")");
    comprobante(w);
    if (HasFatalFailure()) return;
    ASSERT_EQ(w->txtFactura->text(), "42");
    cortarSesiones();
    dialogos.limpiar();
    w->Form_Activate();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(valor("SELECT Ancla_FacA FROM Anclas WHERE Ancla_Empresa = 6").toInt(), 41);

    emitir(w);
    EXPECT_EQ(dialogos.mensajes().size(), 2) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(dialogos.ultimo(), "Comprobante ingresado");
    EXPECT_EQ(cuantas("Ventas WHERE FVen_Nro = 42"), 1);
    EXPECT_EQ(cuantas("Items"), 2);
}

// The server ends the store's session while it waits for the numbering: one box says nothing
// was stored, the voucher stays in the window, and nothing is stored until the user presses
// again, then once.
TEST_F(FacturaConexionPerdida, GrabacionQuePierdeLaConexionNoGrabaNadaYLoDiceUnaVez)
{
    frmFactu* w = abrirFactu();
    comprobante(w);
    if (HasFatalFailure()) return;
    // another workstation holds the numbering of company 6's A at point of sale 1
    ASSERT_TRUE(cn().iniciarTransaccion());
    ASSERT_TRUE(cn().consultar(clsVentas::BloqueoNumeracion(6, 1, 'A')));
    // an administrator ends the session that waits for it, once it waits
    std::atomic<bool> cortada{false};
    const QString cadena = CadenaConexion;
    std::thread administrador([&] {
        bd::Conexion c(cadena);
        if (!c.abrir()) return;
        const QString esperando = "SELECT pid FROM pg_locks WHERE locktype = 'advisory' AND NOT granted AND database = "
                                  "(SELECT oid FROM pg_database WHERE datname = current_database()) LIMIT 1";
        QVariant pid;
        prueba::Esperar([&] { return !(pid = c.valor(esperando)).isNull(); });
        if (!pid.isNull()) cortada = c.valor("SELECT pg_terminate_backend(" + pid.toString() + ")").toBool();
    });
    emitir(w);
    administrador.join();
    cn().deshacer();
    ASSERT_TRUE(cortada) << "the store never waited for the numbering";

    ASSERT_EQ(dialogos.mensajes().size(), 2) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(dialogos.ultimo(), "Se perdió la conexión con la base de datos mientras se grababa: no se grabó el comprobante."
                                     + CRLF + "Los datos quedan en la ventana; ingréselo otra vez.");
    EXPECT_EQ(cuantas("Ventas"), 0);
    EXPECT_EQ(cuantas("Items"), 0);
    EXPECT_EQ(w->txtCliente->text(), "1520");
    EXPECT_EQ(w->FilasLineas(), 2);
    EXPECT_EQ(w->grd1->celda(1, "Precio"), "-$ 234,56");

    emitir(w);
    EXPECT_EQ(dialogos.ultimo(), "Comprobante ingresado") << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(cuantas("Ventas"), 1);
    EXPECT_EQ(cuantas("Items"), 2);
    // 10 x 1.234,56 - 234,56 = 12.111,04 net; 21 % = 2.543,3184
    bd::RS v = cn().consultar("SELECT FVen_Total FROM Ventas");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->campo(0).moneda().aTextoSQL(), "14654.3600");
}

// The store's COMMIT meets its connection cut: after the server stored the voucher, its answer
// lost (the window tells it stored and clears, as after any store); before the COMMIT reached
// the server (told not stored, the voucher kept, stored once when pressed again).
TEST_F(FacturaConexionPerdida, CorteEnElCommitDiceSiSeGraboYNoGrabaDosVeces)
{
    struct Caso { const char* nombre; bool llega; };
    for (const Caso c : {Caso{"respuesta perdida", true}, Caso{"cortado antes", false}}) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM Items");
        sql("DELETE FROM Ventas");
        prueba::CorteAlConfirmar corte;
        ASSERT_TRUE(corte.corta());
        frmFactu* w = emitirCortada(corte, c.llega, false);
        ASSERT_TRUE(w);
        if (c.llega) {
            EXPECT_EQ(dialogos.ultimo(), "Comprobante ingresado") << dialogos.mensajes().join(" | ").toStdString();
            EXPECT_EQ(w->FilasLineas(), 0);
        } else {
            EXPECT_EQ(dialogos.ultimo(), "Se perdió la conexión con la base de datos mientras se grababa: no se grabó el "
                                         "comprobante." + CRLF + "Los datos quedan en la ventana; ingréselo otra vez.");
            EXPECT_EQ(cuantas("Ventas"), 0);
            EXPECT_EQ(w->txtCliente->text(), "1520");
            EXPECT_EQ(w->FilasLineas(), 2);
            emitir(w);
            EXPECT_EQ(dialogos.ultimo(), "Comprobante ingresado") << dialogos.mensajes().join(" | ").toStdString();
        }
        EXPECT_EQ(cuantas("Ventas WHERE FVen_Cliente = 1520 AND FVen_Nro = 1 AND FVen_Tipo = 'A'"), 1);
        EXPECT_EQ(cuantas("Ventas"), 1);
        EXPECT_EQ(cuantas("Items"), 2);
        w->close();
        QCoreApplication::processEvents();
    }
}

// The answer lost and the server then out of reach: the window says it cannot tell and keeps the
// voucher; pressed again before the server is back, it says so again and stores nothing; pressed
// again once the server is back, it finds the voucher stored and stores nothing more.
TEST_F(FacturaConexionPerdida, SinSaberSiSeGraboPreguntaAntesDeGrabarOtraVez)
{
    prueba::CorteAlConfirmar corte;
    ASSERT_TRUE(corte.corta());
    frmFactu* w = emitirCortada(corte, true, true);
    ASSERT_TRUE(w);
    EXPECT_TRUE(dialogos.ultimo().startsWith("Se perdió la conexión con la base de datos al grabar el comprobante A "
                                             "0001-00000001 y no se pudo saber si quedó grabado."))
        << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(w->txtCliente->text(), "1520");
    EXPECT_EQ(w->FilasLineas(), 2);
    // pressed again while the server is still out of reach: told again, nothing more stored,
    // the voucher kept
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        // each press is an action of the user's of its own, told again
        dialogos.limpiar();
        dialogos.respuestas.push_back(ui::vbYes);
        prueba::Clic(w->cmdFacturar);
        ASSERT_EQ(dialogos.mensajes().size(), 2) << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_TRUE(dialogos.ultimo().contains("base de datos")) << dialogos.ultimo().toStdString();
        EXPECT_EQ(w->txtCliente->text(), "1520");
        EXPECT_EQ(w->FilasLineas(), 2);
    }
    // stored by the server all the same
    EXPECT_EQ(cuantas("Ventas"), 1);

    ASSERT_TRUE(corte.volver());
    emitir(w);
    EXPECT_EQ(dialogos.ultimo(), "Comprobante ingresado") << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(cuantas("Ventas"), 1);
    EXPECT_EQ(cuantas("Items"), 2);
    EXPECT_EQ(w->FilasLineas(), 0);
}

// The answer lost and the server then out of reach, and the sale corrected before it is pressed
// again once the server is back: 12 servers for 10, or with its total kept, a line's legend, its
// quantity and price (20 x 617,28 for 10 x 1.234,56) or the date. When the first was stored, that
// is told with its own data, the corrected sale is not taken for it and nothing more is stored until
// the next press; when it was not, the corrected sale is stored at once.
TEST_F(FacturaConexionPerdida, VentaCorregidaTrasLaDudaDiceSiLaAnteriorQuedoGrabada)
{
    struct Caso {
        const char* nombre;
        bool llega;
        std::function<void(frmFactu*)> corregir;
        const char* corregida;   // what only the corrected voucher holds
        bool mismoTotal = true;
    };
    auto cantidad = [](frmFactu* w) { ASSERT_TRUE(prueba::editarCeldaFactura(w, 0, "Cant", "12")); };
    const Caso casos[] = {
        {"la primera grabada", true, cantidad, "Items WHERE Item_Cantidad = 12", false},
        {"la primera no llegó", false, cantidad, "Items WHERE Item_Cantidad = 12", false},
        {"otra leyenda", true,
         [](frmFactu* w) { ASSERT_TRUE(prueba::editarCeldaFactura(w, 0, "Leyenda", "Servidor en casa central")); },
         "Items WHERE Item_Desc = 'Servidor en casa central'"},
        {"otra cantidad y precio, el mismo total", true,
         [](frmFactu* w) {
             ASSERT_TRUE(prueba::editarCeldaFactura(w, 0, "Cant", "20"));
             ASSERT_TRUE(prueba::editarCeldaFactura(w, 0, "Precio", "617,28"));
         },
         "Items WHERE Item_Cantidad = 20 AND Item_Precio = 617.28"},
        {"otra fecha", true, [](frmFactu* w) { w->fecFactura->setDate(w->fecFactura->date().addDays(-1)); },
         "Ventas WHERE FVen_Nro = 2 AND FVen_Fecha < (SELECT FVen_Fecha FROM Ventas WHERE FVen_Nro = 1)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM Items");
        sql("DELETE FROM Ventas");
        prueba::CorteAlConfirmar corte;
        ASSERT_TRUE(corte.corta());
        frmFactu* w = emitirCortada(corte, c.llega, true);
        ASSERT_TRUE(w);
        ASSERT_TRUE(corte.volver());
        c.corregir(w);
        if (HasFatalFailure()) return;
        emitir(w);
        if (c.llega) {
            EXPECT_EQ(dialogos.ultimo(), ANTERIOR_GRABADO + CRLF + "Los datos quedan en la ventana.")
                << dialogos.mensajes().join(" | ").toStdString();
            EXPECT_EQ(cuantas("Ventas"), 1);
            EXPECT_EQ(cuantas("Items WHERE Item_Desc = 'Servidor en sucursal' AND Item_Cantidad = 10 AND Item_Precio = 1234.56"), 1);
            EXPECT_EQ(cuantas("Items"), 2);
            EXPECT_EQ(w->FilasLineas(), 2);
            EXPECT_EQ(w->txtFactura->text(), "2");
            emitir(w);
        }
        EXPECT_EQ(dialogos.ultimo(), "Comprobante ingresado") << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_EQ(cuantas("Ventas"), c.llega ? 2 : 1);
        EXPECT_EQ(cuantas("Items"), c.llega ? 4 : 2);
        EXPECT_EQ(cuantas(c.corregida), 1);
        // 10 x 1.234,56 - 234,56 = 12.111,04 net and 21 %, as the first
        if (c.mismoTotal) EXPECT_EQ(cuantas("Ventas WHERE FVen_Total = 14654.36"), 2);
        w->close();
        QCoreApplication::processEvents();
    }
}

// The answer lost and the server then out of reach, and the window closed: the doubt stays with
// the workstation. The same sale typed in a new window once the server is back is the one stored
// then (told with its number) or, when the first never arrived, stored now; once. Another sale
// typed there, when the first was stored, tells it before anything more is stored.
TEST_F(FacturaConexionPerdida, LaDudaQuedaEnElPuestoAlCerrarLaVentana)
{
    struct Caso { const char* nombre; bool llega; bool otra; };
    for (const Caso c : {Caso{"la primera grabada", true, false}, Caso{"la primera no llegó", false, false},
                         Caso{"otra venta", true, true}}) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM Items");
        sql("DELETE FROM Ventas");
        prueba::CorteAlConfirmar corte;
        ASSERT_TRUE(corte.corta());
        frmFactu* primera = emitirCortada(corte, c.llega, true);
        ASSERT_TRUE(primera);
        EXPECT_TRUE(dialogos.ultimo().contains("no se pudo saber si quedó grabado")) << dialogos.mensajes().join(" | ").toStdString();
        primera->close();
        QCoreApplication::processEvents();
        ASSERT_TRUE(corte.volver());

        frmFactu* w = abrirFactu();
        comprobante(w);
        if (HasFatalFailure()) return;
        if (c.otra) ASSERT_TRUE(prueba::editarCeldaFactura(w, 0, "Cant", "12"));
        EXPECT_EQ(w->txtFactura->text(), c.llega ? "2" : "1");
        emitir(w);
        if (c.otra) {
            EXPECT_EQ(dialogos.ultimo(), ANTERIOR_GRABADO + CRLF + "Los datos quedan en la ventana.")
                << dialogos.mensajes().join(" | ").toStdString();
            EXPECT_EQ(cuantas("Ventas"), 1);
            emitir(w);
            EXPECT_EQ(dialogos.ultimo(), "Comprobante ingresado") << dialogos.mensajes().join(" | ").toStdString();
            EXPECT_EQ(cuantas("Ventas"), 2);
            EXPECT_EQ(cuantas("Items WHERE Item_Cantidad = 12"), 1);
        } else {
            EXPECT_EQ(dialogos.ultimo(), c.llega ? "Comprobante ingresado" + CRLF + CRLF
                                                       + "Quedó grabado con el número 1 en lugar del 2: es el que se grababa "
                                                         "cuando se perdió la conexión."
                                                 : QString("Comprobante ingresado"))
                << dialogos.mensajes().join(" | ").toStdString();
            EXPECT_EQ(cuantas("Ventas"), 1);
            EXPECT_EQ(cuantas("Items"), 2);
            EXPECT_EQ(w->FilasLineas(), 0);
        }
        EXPECT_EQ(cuantas("Ventas WHERE FVen_Nro = 1 AND FVen_Cliente = 1520"), 1);
        w->close();
        QCoreApplication::processEvents();
    }
}

// A credit note whose store lost its answer with the server then out of reach stays as typed,
// kind and voucher referred to included; found stored once the server is back, the window
// starts the next voucher as it opens: an invoice referring to nothing.
TEST_F(FacturaConexionPerdida, NotaSinSaberSiSeGraboQuedaYLuegoEmpiezaOtra)
{
    sql("INSERT INTO Ventas (FVen_Empresa, FVen_PV, FVen_Tipo, FVen_Nro, FVen_Cliente, FVen_Total, FVen_Fecha) VALUES "
        "(6, 1, 'A', 41, 1520, 14931.36, " + bd::Fecha(QDate(2026, 3, 2)) + ")");
    auto comprobanteDe = [](frmFactu* w) {
        return QStringList{w->cboTipo->Value(), w->Frame3->isHidden() ? "oculto" : "visible", w->txtPV2->text(), w->txtNro2->text()};
    };
    prueba::CorteAlConfirmar corte;
    ASSERT_TRUE(corte.corta());
    frmFactu* w = abrirFactu();
    prueba::tipoFactura(w, 3);
    ASSERT_TRUE(prueba::clienteFactura(w, 1520));
    w->txtPV2->setText("1");
    w->txtNro2->setText("41");
    prueba::tipearLineas(w, {{"Devolución servidor en sucursal", "10", "1.234,56"}});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(corte.cortar(true, true));
    emitir(w);
    ASSERT_TRUE(corte.cortado());
    EXPECT_TRUE(dialogos.ultimo().contains("no se pudo saber si quedó grabado")) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(comprobanteDe(w), (QStringList{"3", "visible", "1", "41"}));
    EXPECT_EQ(w->txtCliente->text(), "1520");
    EXPECT_EQ(w->FilasLineas(), 1);

    ASSERT_TRUE(corte.volver());
    emitir(w);
    EXPECT_EQ(dialogos.ultimo(), "Comprobante ingresado") << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(cuantas("Ventas WHERE FVen_Tipo = 'C' AND FVen_Cliente = 1520"), 1);
    EXPECT_EQ(cuantas("CompAsociados"), 1);
    EXPECT_EQ(comprobanteDe(w), (QStringList{"1", "oculto", "", ""}));
    EXPECT_TRUE(w->txtCliente->text().isEmpty());
}
