// The channel registration windows and the producer codes windows, through their controls.
#include "canalesprueba.h"
#include "common/servidorcaido.h"
#include "channels/AltaCanal.h"
#include "channels/frmCanalDv.h"
#include "channels/frmCanalQn.h"
#include "channels/frmProcoCanal.h"
#include "platform/config.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/grilla.h"
#include "shell/globales.h"
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTimer>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <unistd.h>

namespace canalesventanas_ {

// frmConsul as the channel windows read it: its grid grd1 with the current row's customer.
class ConsultaSuplente : public ui::Formulario {
public:
    ConsultaSuplente()
    {
        grd1 = new ui::Grilla(this);
        grd1->setObjectName("grd1");
        grd1->definirColumnas({{"Codigo"}, {"Nombre"}});
    }
    ui::Grilla* grd1;
};

} // namespace canalesventanas_

using canalesventanas_::ConsultaSuplente;

class CanalesVentanas : public CanalesPrueba {
protected:
    void SetUp() override
    {
        CanalesPrueba::SetUp();
        if (HasFatalFailure()) return;
        IdUsuario = 4;
        NombreUsuario = "ana";
        NombreTipoUsuario = "Admin";
        NombreEquipo = "PC1";
        DominioUsuario = "OFI";
        UsuarioWindows = "aperez";
    }
    void TearDown() override
    {
        consulta_.reset();
        CanalesPrueba::TearDown();
    }
    // frmConsul open on customer cod
    void consultaEn(int cod, const QString& nombre)
    {
        consulta_ = std::make_unique<prueba::VentanaTemporal>("frmConsul", [] { return new ConsultaSuplente; });
        auto* c = static_cast<ConsultaSuplente*>(ui::Mostrar("frmConsul"));
        c->grd1->agregarFila({QString::number(cod), nombre});
        c->grd1->MoveFirst();
    }
    static void cerrar(ui::Formulario* w)
    {
        w->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    template <class T> T* abrirVentana(const char* nombre) { return static_cast<T*>(ui::Mostrar(nombre)); }
    // The Quenta rows as "customer:user", in key order.
    QString filasQuenta()
    {
        return valorQuenta("SELECT string_agg(QnCli_QelCod || ':' || QnCli_UserQn, ',' ORDER BY QnCli_ID) FROM QuentaCliQel")
            .toString();
    }
    std::unique_ptr<prueba::VentanaTemporal> consulta_;
};

// The lookups of a registration, as a table: what is stored, what is typed, the answer to the
// question, the first lines of the boxes and the rows left.
TEST_F(CanalesVentanas, CanalQuentaBuscaPreguntaYReemplaza)
{
    struct Caso {
        const char* previas;   // "customer:user" rows
        const char* canal;
        const char* clave;
        int respuesta;
        QStringList primeras;  // first line of each box
        const char* quedan;
    };
    const Caso casos[] = {
        {"", "22", "12345678", 0, {"Alta correcta!!!"}, "5:22"},
        {"", "2", "12345678", 0, {"Verifique el Canal Ingresado"}, ""},
        {"", "22", " 1234567 ", 0, {"Verifique la contraseña Ingresada"}, ""},
        {"5:33", "22", "12345678", ui::vbYes,
         {"Existe el Cliente ingresado", "Desea Borrar el ingreso anterior y reemplazar por el nuevo?", "Alta correcta!!!"}, "5:22"},
        {"5:33", "22", "12345678", ui::vbNo,
         {"Existe el Cliente ingresado", "Desea Borrar el ingreso anterior y reemplazar por el nuevo?", "Alta correcta!!!"},
         "5:33,5:22"},
        {"6:22", "22", "12345678", ui::vbYes,
         {"Existe el canal ingresado", "Desea Borrar el ingreso anterior y reemplazar por el nuevo?", "Alta correcta!!!"}, "5:22"},
        {"6:22,5:33", "22", "12345678", ui::vbYes,
         {"Existe el canal ingresado", "Existe el Cliente ingresado",
          "Desea Borrar el ingreso anterior y reemplazar por el nuevo?", "Alta correcta!!!"},
         "5:22"},
        {"5:33,5:34", "22", "12345678", ui::vbYes,
         {"Existe el cliente ingresado", "Desea Borrar el ingreso anterior y reemplazar por el nuevo?", "Alta correcta!!!"},
         "5:34,5:22"},
    };
    consultaEn(5, "Perez");
    for (const Caso& c : casos) {
        sqlQuenta("DELETE FROM QuentaCliQel");
        for (const QString& f : QString(c.previas).split(',', Qt::SkipEmptyParts))
            sqlQuenta(QString("INSERT INTO QuentaCliQel (QnCli_QelCod, QnCli_QelNom, QnCli_UserQn, QnCli_Falta) "
                              "VALUES (%1, 'previo', '%2', '2024-05-06 00:00:00')")
                          .arg(f.section(':', 0, 0), f.section(':', 1, 1)));
        auto* w = abrirVentana<frmCanalQn>("frmCanalQn");
        EXPECT_EQ(w->txtCodCli->text(), "5");
        EXPECT_EQ(w->txtNombre->text(), "Perez");
        dialogos.limpiar();
        // the registration boxes before the question take an OK each
        const int antes = int(c.primeras.indexOf("Desea Borrar el ingreso anterior y reemplazar por el nuevo?"));
        for (int i = 0; i < antes; ++i) dialogos.respuestas.push_back(ui::vbOK);
        if (c.respuesta) dialogos.respuestas.push_back(c.respuesta);
        w->txtCanal->setText(c.canal);
        w->txtPwd->setText(c.clave);
        w->cmdAgregar->click();
        QStringList primeras;
        for (const QString& m : dialogos.mensajes()) primeras << m.section("\r\n", 0, 0);
        EXPECT_EQ(primeras, c.primeras) << c.previas << " " << c.canal;
        EXPECT_EQ(filasQuenta().toStdString(), std::string(c.quedan)) << c.previas << " " << c.canal;
        EXPECT_EQ(w->cmdAgregar->isEnabled(), c.primeras.size() == 1 && c.primeras[0] != "Alta correcta!!!");
        if (QString(c.previas) == "5:33" && c.respuesta == ui::vbYes) {
            EXPECT_EQ(dialogos.mensajes()[0], "Existe el Cliente ingresado\r\nCancela agregado\r\nCliente: 5 previo\r\n"
                                              "Canal: 33 Alta:06/05/2024");
        }
        cerrar(w);
    }
    // the stamp: the session, then the server's view of the workstation
    const QString sello = valorQuenta("SELECT QnCli_Ualta FROM QuentaCliQel WHERE QnCli_UserQn = '22'").toString();
    EXPECT_TRUE(sello.startsWith("4/ana/Admin/PC1/127.0.0.1/")) << sello.toStdString();
}

// The Quenta registration with its COMMIT cut by a relay in front of the edition server: its
// answer lost after the server stored it, asked by its key and told done; with the server then
// out of reach, one box says it is not known; cut before the server took it, one box says
// nothing was stored. Never the statement, never a second box that blames the registration.
TEST_F(CanalesVentanas, CanalQuentaConLaRespuestaPerdida)
{
    // a loopback address of this process other than the edition relay's, on the edition port
    const int pid = int(getpid());
    const QString host = QString("127.251.%1.%2").arg(pid / 250 % 250).arg(1 + pid % 250);
    prueba::Relevo relevo(canalesprueba_::PUERTO_SCRAM, 35053, host);
    ASSERT_GT(relevo.puerto, 0);
    config::escribir("CanalesEdicion/Servidor", host);
    consultaEn(5, "Perez");
    struct Caso { const char* nombre; const char* orden; bool caer; const char* dice; const char* quedan; };
    const Caso casos[] = {
        {"guardada", "respuesta", false, "Alta correcta!!!", "5:22"},
        {"sin poder preguntar", "respuesta", true, "no se pudo saber si quedó grabado", "5:22"},
        {"cortada antes", "antes", false, "No se pudo llegar a la base de datos: no se grabó nada.", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        sqlQuenta("DELETE FROM QuentaCliQel");
        auto* w = abrirVentana<frmCanalQn>("frmCanalQn");
        w->txtCanal->setText("22");
        w->txtPwd->setText("12345678");
        ASSERT_TRUE(!c.caer || relevo.ordenar("caer"));
        ASSERT_TRUE(relevo.ordenar(c.orden));
        dialogos.limpiar();
        w->cmdAgregar->click();
        EXPECT_TRUE(relevo.cortado());
        ASSERT_EQ(dialogos.mostrados.size(), 1) << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_TRUE(dialogos.ultimo().contains(QString::fromUtf8(c.dice))) << dialogos.ultimo().toStdString();
        ASSERT_TRUE(relevo.ordenar("volver"));
        EXPECT_EQ(filasQuenta(), c.quedan);
        cerrar(w);
    }
}

TEST_F(CanalesVentanas, CanalQuentaInsercionFallidaConservaLaAnteriorYListaPorNumero)
{
    sqlQuenta("CREATE FUNCTION rechazo() RETURNS trigger LANGUAGE plpgsql AS "
              "$$ BEGIN IF NEW.QnCli_UserQn = '99' THEN RAISE EXCEPTION 'rechazado'; END IF; RETURN NEW; END $$");
    sqlQuenta("CREATE TRIGGER rechazo BEFORE INSERT ON QuentaCliQel FOR EACH ROW EXECUTE FUNCTION rechazo()");
    sqlQuenta("INSERT INTO QuentaCliQel (QnCli_QelCod, QnCli_QelNom, QnCli_UserQn, QnCli_Falta) VALUES "
              "(5, 'Perez', '100', now()), (6, 'Seis', 'abc', now()), (7, 'Siete', '9', now())");
    consultaEn(5, "Perez");
    auto* w = abrirVentana<frmCanalQn>("frmCanalQn");
    dialogos.respuestas = {ui::vbOK, ui::vbYes};
    w->txtCanal->setText("99");
    w->txtPwd->setText("secreta-1234");
    w->cmdAgregar->click();
    EXPECT_EQ(filasQuenta(), "5:100,6:abc,7:9");
    const QStringList m = dialogos.mensajes();
    ASSERT_EQ(m.size(), 5);
    EXPECT_TRUE(m[2].contains("rechazado"));
    EXPECT_TRUE(m[3].startsWith("INSERT INTO QuentaCliQel"));
    EXPECT_EQ(m[4], "problemas en el alta contacte a su administrador");
    for (const QString& t : m) EXPECT_FALSE(t.contains("secreta")) << t.toStdString();
    EXPECT_FALSE(w->cmdAgregar->isEnabled());

    // the list by the number the channel user holds; a non-number goes last, and lists
    w->cmdVer->click();
    ASSERT_EQ(w->grd1->Rows(), 3);
    EXPECT_EQ(w->grd1->celda(0, "Canal"), "9");
    EXPECT_EQ(w->grd1->celda(1, "Canal"), "100");
    EXPECT_EQ(w->grd1->celda(2, "Canal"), "abc");
}

TEST_F(CanalesVentanas, SinConsultaAbiertaNoSeGuarda)
{
    for (const char* nombre : {"frmCanalQn", "frmCanalDv"}) {
        dialogos.limpiar();
        auto* w = ui::Mostrar(nombre);
        ASSERT_TRUE(w);
        EXPECT_EQ(dialogos.mensajes(), QStringList{canales::SIN_CLIENTE}) << nombre;
        EXPECT_FALSE(w->findChild<QPushButton*>("cmdAgregar")->isEnabled()) << nombre;
        cerrar(w);
    }
    consultaEn(5, "Perez");
    static_cast<ConsultaSuplente*>(ui::Instancia("frmConsul"))->grd1->RemoveAll();
    dialogos.limpiar();
    auto* w = ui::Mostrar("frmCanalDv");
    EXPECT_EQ(dialogos.mensajes(), QStringList{canales::SIN_CLIENTE}) << "no current row";
    cerrar(w);
}

TEST_F(CanalesVentanas, CanalDorvelPeriodosYAlta)
{
    consultaEn(8, "Ocho");
    auto* w = abrirVentana<frmCanalDv>("frmCanalDv");
    EXPECT_EQ(w->txtPwd->text(), "7");
    EXPECT_FALSE(w->txtPwd->isEnabled());
    struct Caso { QDate hoy; int opcion; QDate desde, hasta; };
    const Caso casos[] = {
        {QDate(2024, 3, 15), -1, QDate(2024, 3, 1), QDate(2024, 3, 31)},
        {QDate(2024, 3, 15), 0, QDate(2023, 9, 1), QDate(2024, 3, 31)},
        {QDate(2024, 3, 15), 1, QDate(2023, 3, 1), QDate(2024, 3, 31)},
        {QDate(2024, 12, 3), 1, QDate(2023, 12, 1), QDate(2024, 12, 31)},
        {QDate(2024, 8, 31), 0, QDate(2024, 2, 1), QDate(2024, 8, 31)},
    };
    for (const Caso& c : casos) {
        w->iniciarPeriodo(c.hoy);
        if (c.opcion >= 0) w->optFechas[c.opcion]->click();
        EXPECT_EQ(w->fecDesde->date(), c.desde) << c.hoy.toString().toStdString() << c.opcion;
        EXPECT_EQ(w->fecHasta->date(), c.hasta) << c.hoy.toString().toStdString();
    }
    // six months after twelve: six months back from the first of the month
    w->iniciarPeriodo(QDate(2024, 3, 15));
    w->optFechas[1]->click();
    w->optFechas[0]->click();
    EXPECT_EQ(w->fecDesde->date(), QDate(2023, 9, 1));

    sqlNube("INSERT INTO DvCliQel (DvCli_QelCod, DvCli_QelNom, DvCli_User, DvCli_Falta) VALUES "
            "(3, 'Tres', '20111', '2024-01-02 10:11:12')");
    w->txtCanal->setText("20111");
    w->cmdAgregar->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Existe el Cuit ingresado\r\nCancela agregado\r\nCliente: 3 Tres\r\n"
                                               "Canal: 20111 Alta:02/01/2024 10:11:12"});
    EXPECT_TRUE(w->cmdAgregar->isEnabled());
    dialogos.limpiar();
    w->txtCanal->setText(" 20222 ");
    w->cmdAgregar->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Alta correcta!!!"});
    EXPECT_FALSE(w->cmdAgregar->isEnabled());
    EXPECT_EQ(valorNube("SELECT DvCli_QelCod || '|' || DvCli_User || '|' || DvCli_Pass || '|' || DvCli_FDesde || '|' || "
                        "DvCli_FHasta FROM DvCliQel WHERE DvCli_QelCod = 8")
                  .toString(),
              "8| 20222 |7|2023-09-01 00:00:00|2024-03-31 00:00:00");
    w->cmdVer->click();
    EXPECT_EQ(w->grd1->Rows(), 2);
    EXPECT_EQ(w->grd1->celda(0, "Cuit"), " 20222 ") << "in the text order of the CUIT";
    EXPECT_EQ(w->grd1->celda(0, "F.Desde").toStdString(), "01/09/2023") << w->grd1->filaTexto(0).toStdString();
}

TEST_F(CanalesVentanas, CanalDorvelRechazaUnPeriodoInvertido)
{
    consultaEn(8, "Ocho");
    auto* w = abrirVentana<frmCanalDv>("frmCanalDv");
    w->txtCanal->setText("2030405060");
    struct Caso { QDate desde, hasta; QStringList mensajes; const char* filas; };
    const Caso casos[] = {
        {QDate(2024, 6, 1), QDate(2024, 3, 31), {"Rango de fechas inválido"}, "0"},
        {QDate(2024, 3, 31), QDate(2024, 3, 31), {"Alta correcta!!!"}, "1"},   // one day is a period
    };
    for (const Caso& c : casos) {
        w->fecDesde->setDate(c.desde);
        w->fecHasta->setDate(c.hasta);
        dialogos.limpiar();
        w->cmdAgregar->click();
        EXPECT_EQ(dialogos.mensajes(), c.mensajes);
        EXPECT_EQ(valorNube("SELECT COUNT(*) FROM DvCliQel").toString(), c.filas);
        EXPECT_EQ(w->cmdAgregar->isEnabled(), c.mensajes[0] != "Alta correcta!!!");
    }
}

// A channel user pasted with blanks around it is the same user; one with a dash (a CUIT as it
// is printed) is no user the box takes.
TEST_F(CanalesVentanas, BlancosAlrededorNoHacenOtroUsuario)
{
    struct Caso { const char* ventana; const char* primero; const char* segundo; QStringList mensajes; const char* quedan; };
    const Caso casos[] = {
        {"frmCanalDv", " 30405060 ", "30405060", {"Existe el Cuit ingresado"}, "8: 30405060 "},
        {"frmCanalDv", "30405060", " 30405060", {"Existe el Cuit ingresado"}, "8:30405060"},
        {"frmCanalDv", "2030405060", "20-3040506", {"Verifique el CUIT Ingresado"}, "8:2030405060"},
        {"frmCanalQn", " 4711", "4711",
         {"Existe el canal ingresado", "Desea Borrar el ingreso anterior y reemplazar por el nuevo?", "Alta correcta!!!"},
         "18:4711"},
        {"frmCanalQn", "4711", "47-11", {"Verifique el Canal Ingresado"}, "8:4711"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.ventana) + " '" + c.primero + "' '" + c.segundo + "'");
        const bool dorvel = QString(c.ventana) == "frmCanalDv";
        sqlNube("DELETE FROM DvCliQel");
        sqlQuenta("DELETE FROM QuentaCliQel");
        auto registrar = [&](int cliente, const char* canal) {
            // the customer query's current row: the customer the window registers
            if (auto* consulta = static_cast<ConsultaSuplente*>(ui::Instancia("frmConsul"))) {
                consulta->grd1->RemoveAll();
                consulta->grd1->agregarFila({QString::number(cliente), "Cliente " + QString::number(cliente)});
                consulta->grd1->MoveFirst();
            } else {
                consultaEn(cliente, "Cliente " + QString::number(cliente));
            }
            auto* w = static_cast<canales::VentanaAltaCanal*>(ui::Mostrar(c.ventana));
            w->txtCanal->setText(canal);
            if (!dorvel) w->txtPwd->setText("clave-4711");
            dialogos.limpiar();
            dialogos.respuestas = {ui::vbOK, ui::vbYes};
            w->cmdAgregar->click();
            QStringList primeras;
            for (const QString& m : dialogos.mensajes()) primeras << m.section("\r\n", 0, 0);
            cerrar(w);
            return primeras;
        };
        ASSERT_EQ(registrar(8, c.primero), QStringList{"Alta correcta!!!"});
        EXPECT_EQ(registrar(18, c.segundo), c.mensajes);
        const QString filas = dorvel
            ? valorNube("SELECT string_agg(DvCli_QelCod || ':' || DvCli_User, ',' ORDER BY DvCli_ID) FROM DvCliQel").toString()
            : filasQuenta();
        EXPECT_EQ(filas, c.quedan);
    }
}

// While its store opens (retries letting events run) the window ignores its buttons and its close.
TEST_F(CanalesVentanas, MientrasAbreIgnoraBotonesYCierre)
{
    consultaEn(8, "Ocho");
    canalesprueba_::Relevo r(canalesprueba_::PUERTO_SCRAM, 2);
    CadenaConexionNube = cadenaNube(r.puerto);
    auto* w = abrirVentana<frmCanalDv>("frmCanalDv");
    int intentos = 0;
    QTimer reloj;
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        // nothing behind a box can be pressed
        if (ui::DialogosEnCurso() > 0) return;
        ++intentos;
        w->cmdVolver->click();
        w->close();
    });
    reloj.start(0);
    w->cmdVer->click();
    reloj.stop();
    EXPECT_GT(intentos, 0);
    EXPECT_EQ(r.conexiones(3), 3);
    EXPECT_EQ(ui::Instancia("frmCanalDv"), w);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No se puede conectar a la nube. intente mas tarde"});
}

class CanalesProcos : public CanalesVentanas {
protected:
    void SetUp() override
    {
        CanalesVentanas::SetUp();
        if (HasFatalFailure()) return;
        for (const char* t : {"Provincias", "Despacho", "Vendedor", "Zonas", "Usuarios", "empresa"})
            sql(QString("DELETE FROM ") + t);
        sql("INSERT INTO Provincias (Prov_Id, Prov_Nombre) VALUES (1, 'Buenos Aires')");
        sql("INSERT INTO Despacho (Desp_Id, Desp_Desc) VALUES (1, 'Correo')");
        sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (1, 'Juan')");
        sql("INSERT INTO Zonas (Zona_Id, Zona_Desc) VALUES (1, 'Norte')");
        sql("INSERT INTO Usuarios (User_Id, User_Nombre) VALUES (1, 'ana')");
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Qel SA')");
        cliente(10, "O'Brien Seguros", 1);
        cliente(11, "O'Brien Hnos", 1);
        cliente(12, "Baja SA", 2);
    }
    void cliente(int cod, const QString& nombre, int estado)
    {
        const QString f = bd::Fecha(QDate(2020, 1, 1));
        sql(QString("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Estado, Cli_Prov, Cli_FacProv, Cli_Imputacion, "
                    "Cli_CondiPago, Cli_TipoIva, Cli_Despacho, Cli_Tarjeta, Cli_Vendedor, Cli_Zona, Cli_Version, "
                    "Cli_UserAlta, Cli_UserModi, Cli_Empresa, Cli_EstVisita, Cli_Negro, Cli_Etiqueta, Cli_Nube, "
                    "Cli_FacNombre, Cli_Licencia, Cli_FInstalacion, Cli_FUltInst, Cli_Migracion, Cli_Tel) VALUES "
                    "(%1, %2, %3, 1, 1, 10, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 0, 0, 0, 1, '', '', %4, %4, %4, '555')")
                .arg(cod)
                .arg(bd::Texto(nombre))
                .arg(estado)
                .arg(f));
    }
    // Ends the window's sessions and waits until the server has only the fixture's own left.
    void cortarEnReposo()
    {
        cortarSesiones();
        ASSERT_TRUE(prueba::Esperar([&] {
            return valorNube("SELECT COUNT(*) FROM pg_stat_activity WHERE usename = '" + rol + "'").toInt() <= 2;
        }));
    }
    // Ok with the write's answer lost after the server stored it: one box says it is not known,
    // and the window is back on the list, which shows the code stored as its only row.
    void okSinRespuesta(frmBvCliProco* w, prueba::Relevo& relevo, const QString& codigo)
    {
        ASSERT_TRUE(relevo.ordenar("escritura"));
        dialogos.limpiar();
        prueba::Clic(w->cmdOk);
        EXPECT_TRUE(relevo.cortado());
        ASSERT_EQ(dialogos.mostrados.size(), 1) << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_TRUE(dialogos.ultimo().contains("no se pudo saber si quedó grabado")) << dialogos.ultimo().toStdString();
        EXPECT_EQ(w->Modo, 0);
        EXPECT_TRUE(w->cmdOk->isHidden());
        ASSERT_EQ(w->grd2->Rows(), 1);
        EXPECT_EQ(w->grd2->celda(0, "Proco"), codigo);
    }
    QString procos(const char* tabla = "BvCliQel", const char* p = "BvCli_")
    {
        return valorNube(QString("SELECT string_agg(%2QelCod || ':' || %2Proco || ':' || %2EsOrga, ',' ORDER BY %2Id) FROM %1")
                             .arg(tabla, p))
            .toString();
    }
};

// The name goes through the quoting helpers (an apostrophe matches itself); another customer
// reloads the codes; editing needs a code row of the customer chosen.
TEST_F(CanalesProcos, BreviaBuscaCambiaDeClienteYEdita)
{
    canalesprueba_::PaginaEco eco("200.1.2.3");
    config::escribir("Canales/PaginaEco", eco.direccion());
    config::escribir("Canales/SegundosPaginaEco", 60);   // the page answers, however loaded the machine
    sqlNube("INSERT INTO BvCliQel (BvCli_QelCod, BvCli_QelNom, BvCli_Proco, BvCli_EsOrga) VALUES (10, 'O''Brien Seguros', '00001', 1)");
    auto* w = abrirVentana<frmBvCliProco>("frmBvCliProco");
    EXPECT_EQ(w->IpPublica, "200.1.2.3");
    EXPECT_FALSE(w->fraABM->isEnabled());
    EXPECT_TRUE(w->chkActivo->isChecked());
    EXPECT_TRUE(w->grdB->isHidden());

    w->txtCteNombre->setText("O'Brien");
    w->cmdBuscar->click();
    ASSERT_EQ(w->grd1->Rows(), 2);
    EXPECT_EQ(w->grd1->Caption(), "2 Clientes encontrados");
    EXPECT_TRUE(w->fraABM->isEnabled());
    ASSERT_EQ(w->grd2->Rows(), 1);
    EXPECT_EQ(w->grd2->celda(0, "EsOrga"), "1 Alta");
    w->grd2->setRow(0);
    EXPECT_EQ(w->txtNroOrden->text(), w->grd2->celda(0, "ID"));

    // another customer: its codes (none), and edit or delete have no row of its own
    w->grd1->setRow(1);
    EXPECT_EQ(w->txtNroCli->text(), "11");
    EXPECT_EQ(w->grd2->Rows(), 0);
    dialogos.limpiar();
    w->cmdEditar->click();
    w->cmdBorrar->click();
    EXPECT_EQ(dialogos.mensajes(), (QStringList{"Debe seleccionar una codigo para editar",
                                                "Debe seleccionar una codigo para eliminarlo"}));
    EXPECT_EQ(w->Modo, 0);

    // add for the clicked customer, with both stamps
    w->cmdAgregar->click();
    EXPECT_TRUE(w->cmdOk->isVisible() || !w->cmdOk->isHidden());
    w->txtCodigo->setText("00002");
    w->cmdOk->click();
    EXPECT_EQ(procos(), "10:00001:1,11:00002:1");
    EXPECT_EQ(w->Modo, 0);
    ASSERT_EQ(w->grd2->Rows(), 1);
    EXPECT_EQ(valorNube("SELECT BvCli_UAlta FROM BvCliQel WHERE BvCli_QelCod = 11").toString(), "ana#PC1#OFI#aperez");
    EXPECT_TRUE(valorNube("SELECT BvCli_XAlta FROM BvCliQel WHERE BvCli_QelCod = 11").toString().endsWith("#200.1.2.3"));

    // edit the second customer's code, then delete it: the first customer's row never changes
    w->grd2->setRow(0);
    w->cmdEditar->click();
    ASSERT_EQ(w->Modo, 2);
    w->txtCodigo->setText("00003");
    w->cmdOk->click();
    EXPECT_EQ(procos(), "10:00001:1,11:00003:2");
    w->grd2->setRow(0);
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    w->txtCodigo->setText("99999");
    w->cmdBorrar->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Esta seguro de borrar ElCodigo '00003'"});
    EXPECT_EQ(procos(), "10:00001:1,11:00003:3");
    EXPECT_EQ(w->grd2->Rows(), 0);
}

// Another workstation (the test's own connection) drops or changes a code while this window
// lists it: Editar -> Ok neither revives a dropped code nor writes over a changed one, Borrar
// does not drop one again with this user's stamps, and a column only the other one changed
// stays as it left it.
TEST_F(CanalesProcos, BreviaCodigoDeBajaOCambiadoEnOtroPuesto)
{
    sqlNube("INSERT INTO BvCliQel (BvCli_QelCod, BvCli_QelNom, BvCli_Proco, BvCli_EsOrga, BvCli_UModi) VALUES "
            "(10, 'O''Brien Seguros', '00001', 1, ''), (10, 'O''Brien Seguros', '00005', 1, ''), "
            "(10, 'O''Brien Seguros', '00008', 1, '')");
    const auto fila = [&](const char* proco) {
        return valorNube(QString("SELECT BvCli_QelCod || ':' || BvCli_QelNom || ':' || BvCli_Proco || ':' || BvCli_EsOrga || "
                                 "':' || BvCli_UModi FROM BvCliQel WHERE BvCli_Id = (SELECT MIN(BvCli_Id) FROM BvCliQel "
                                 "WHERE BvCli_Proco = '%1' OR BvCli_UModi = 'marca %1')")
                             .arg(proco))
            .toString();
    };
    auto* w = abrirVentana<frmBvCliProco>("frmBvCliProco");
    const auto listar = [&] {
        w->txtCteCod->setText("10");
        w->cmdBuscar->click();
    };
    const auto elegir = [&](const char* proco) {
        for (int i = 0; i < w->grd2->Rows(); ++i)
            if (w->grd2->celda(i, "Proco") == proco) {
                w->grd2->setRow(i);
                w->SeleccionarCodigo();
                return;
            }
        ADD_FAILURE() << "no row " << proco;
    };
    struct Caso {
        const char* nombre;
        const char* proco;      // the row chosen
        const char* otro;       // the other workstation's change (SET part)
        const char* accion;     // "editar" (types 00009) or "borrar"
        QString aviso;
        const char* queda;      // the row afterwards: customer:name:code:state:editor
    };
    const Caso casos[] = {
        {"editar uno dado de baja", "00001", "BvCli_EsOrga = 3, BvCli_UModi = 'otro'", "editar",
         "El código '00001' fue dado de baja en otro puesto mientras estaba abierto: no se grabó el cambio.",
         "10:O'Brien Seguros:00001:3:otro"},
        {"borrar uno dado de baja", "00005", "BvCli_EsOrga = 3, BvCli_UModi = 'otro'", "borrar",
         "El código '00005' ya fue dado de baja en otro puesto: no se volvió a dar de baja.",
         "10:O'Brien Seguros:00005:3:otro"},
        {"editar uno cuyo código cambió", "00008", "BvCli_Proco = '00007', BvCli_UModi = 'marca 00008'", "editar",
         "Otro puesto cambió este registro mientras estaba abierto: no se grabó. Vuelva a abrirlo.",
         "10:O'Brien Seguros:00007:1:marca 00008"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        listar();
        elegir(c.proco);
        dialogos.limpiar();
        if (QString(c.accion) == "editar") {
            w->cmdEditar->click();
            ASSERT_EQ(w->Modo, 2);
            w->txtCodigo->setText("00009");
            sqlNube(QString("UPDATE BvCliQel SET ") + c.otro + " WHERE BvCli_Proco = '" + c.proco + "'");
            w->cmdOk->click();
            EXPECT_EQ(dialogos.mensajes(), QStringList{c.aviso});
            EXPECT_EQ(w->txtCodigo->text(), "00009") << "the typed code stays";
        } else {
            sqlNube(QString("UPDATE BvCliQel SET ") + c.otro + " WHERE BvCli_Proco = '" + c.proco + "'");
            dialogos.respuestas = {ui::vbYes};
            w->cmdBorrar->click();
            EXPECT_EQ(dialogos.mensajes(), (QStringList{"Esta seguro de borrar ElCodigo '" + QString(c.proco) + "'", c.aviso}));
        }
        EXPECT_EQ(fila(c.proco), c.queda);
        EXPECT_EQ(w->Modo, 0);
    }
    EXPECT_EQ(valorNube("SELECT COUNT(*) FROM BvCliQel WHERE BvCli_Proco = '00009'").toInt(), 0);

    // a column only the other workstation changed stays; the code this one changed is written
    sqlNube("INSERT INTO BvCliQel (BvCli_QelCod, BvCli_QelNom, BvCli_Proco, BvCli_EsOrga, BvCli_UModi) VALUES "
            "(10, 'O''Brien Seguros', '00020', 1, '')");
    w->txtCteCod->setText("10");
    w->cmdBuscar->click();
    elegir("00020");
    w->cmdEditar->click();
    w->txtCodigo->setText("00021");
    sqlNube("UPDATE BvCliQel SET BvCli_QelNom = 'O''Brien Seguros SA' WHERE BvCli_Proco = '00020'");
    dialogos.limpiar();
    w->cmdOk->click();
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.ultimo().toStdString();
    EXPECT_EQ(fila("00021"), "10:O'Brien Seguros SA:00021:2:ana#PC1#OFI#aperez");
}

// The server ended the window's session while it sat idle: an add and a change each fail at Ok
// with the database's absence told once, keep what was typed in edit mode, and Ok again stores
// each once.
TEST_F(CanalesProcos, GrabacionFallidaConservaLoEscrito)
{
    sqlNube("INSERT INTO BvCliQel (BvCli_QelCod, BvCli_QelNom, BvCli_Proco, BvCli_EsOrga) VALUES (10, 'O''Brien Seguros', '00001', 1)");
    auto* w = abrirVentana<frmBvCliProco>("frmBvCliProco");
    w->txtCteCod->setText("10");
    w->cmdBuscar->click();
    ASSERT_EQ(w->grd2->Rows(), 1);
    const auto cortar = [&] {
        cortarSesiones();
        ASSERT_TRUE(prueba::Esperar([&] {
            return valorNube("SELECT COUNT(*) FROM pg_stat_activity WHERE usename = '" + rol + "'").toInt() <= 2;
        }));
    };
    struct Caso { const char* nombre; int modo; const char* codigo; };
    for (const Caso c : {Caso{"alta", 1, "00002"}, Caso{"cambio", 2, "00003"}}) {
        SCOPED_TRACE(c.nombre);
        if (c.modo == 1) {
            w->cmdAgregar->click();
        } else {
            w->grd2->setRow(0);
            w->SeleccionarCodigo();
            w->cmdEditar->click();
        }
        ASSERT_EQ(w->Modo, c.modo);
        w->txtCodigo->setText(c.codigo);
        cortar();
        dialogos.limpiar();
        prueba::Clic(w->cmdOk);   // each press is news: the same failure is told again
        ASSERT_EQ(dialogos.mostrados.size(), 1) << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_TRUE(dialogos.ultimo().startsWith("No se pudo llegar a la base de datos: no se grabó nada.\n"))
            << dialogos.ultimo().toStdString();
        EXPECT_EQ(w->Modo, c.modo) << "still editing";
        EXPECT_EQ(w->txtCodigo->text(), c.codigo) << "the typed code stays";
        EXPECT_EQ(valorNube("SELECT COUNT(*) FROM BvCliQel WHERE BvCli_Proco = '" + QString(c.codigo) + "'").toInt(), 0);

        dialogos.limpiar();
        prueba::Clic(w->cmdOk);
        EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_EQ(w->Modo, 0);
        EXPECT_EQ(valorNube("SELECT COUNT(*) FROM BvCliQel WHERE BvCli_Proco = '" + QString(c.codigo) + "'").toInt(), 1);
    }
    EXPECT_EQ(valorNube("SELECT string_agg(BvCli_QelCod || ':' || BvCli_Proco || ':' || BvCli_EsOrga, ',' ORDER BY BvCli_Id) "
                        "FROM BvCliQel"),
              "10:00003:2,10:00002:1");
}

// The add's answer lost with the connection after the server stored it: one box says it is not
// known whether it was stored, and the window goes back to the list, which shows it stored once
// (Ok again would have stored it twice).
TEST_F(CanalesProcos, AltaSinRespuestaVuelveALaLista)
{
    prueba::Relevo relevo(canalesprueba_::PUERTO_SCRAM);
    ASSERT_GT(relevo.puerto, 0);
    CadenaConexionNube = cadenaNube(relevo.puerto);
    auto* w = abrirVentana<frmBvCliProco>("frmBvCliProco");
    w->txtCteCod->setText("10");
    w->cmdBuscar->click();
    ASSERT_EQ(w->grd2->Rows(), 0);
    w->cmdAgregar->click();
    w->txtCodigo->setText("00002");
    okSinRespuesta(w, relevo, "00002");
    EXPECT_EQ(valorNube("SELECT COUNT(*) FROM BvCliQel WHERE BvCli_Proco = '00002'").toInt(), 1);
}

// The sessions ended while the window sat idle: choosing another customer lists its codes, and
// Borrar tells the database's absence in one box, drops nothing, and drops the code at the next
// press; each through the connection opened anew.
TEST_F(CanalesProcos, CorteAntesDeListarOBorrar)
{
    sqlNube("INSERT INTO BvCliQel (BvCli_QelCod, BvCli_QelNom, BvCli_Proco, BvCli_EsOrga) VALUES "
            "(10, 'O''Brien Seguros', '00001', 1), (11, 'O''Brien Hnos', '00002', 2), (11, 'O''Brien Hnos', '00003', 1)");
    auto* w = abrirVentana<frmBvCliProco>("frmBvCliProco");
    w->txtCteNombre->setText("O'Brien");
    w->cmdBuscar->click();
    ASSERT_EQ(w->grd1->Rows(), 2);
    ASSERT_EQ(w->grd2->Rows(), 1);
    cortarEnReposo();
    dialogos.limpiar();
    w->grd1->setRow(1);
    EXPECT_EQ(w->txtNroCli->text(), "11");
    ASSERT_EQ(w->grd2->Rows(), 2) << "the other customer's codes, not an empty list";
    EXPECT_EQ(w->grd2->celda(1, "Proco"), "00003");

    w->grd2->setRow(1);
    cortarEnReposo();
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    prueba::Clic(w->cmdBorrar);
    ASSERT_EQ(dialogos.mensajes().size(), 2) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_TRUE(dialogos.ultimo().startsWith("No se pudo llegar a la base de datos: no se grabó nada.\n"))
        << dialogos.ultimo().toStdString();
    EXPECT_EQ(procos(), "10:00001:1,11:00002:2,11:00003:1");

    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    prueba::Clic(w->cmdBorrar);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Esta seguro de borrar ElCodigo '00003'"});
    EXPECT_EQ(procos(), "10:00001:1,11:00002:2,11:00003:3");
    EXPECT_EQ(w->grd2->Rows(), 1);
}

// A change whose answer is lost with the connection after the server stored it: one box says it
// is not known, the window goes back to the list, and the list shows the change stored.
TEST_F(CanalesProcos, CambioSinRespuestaVuelveALaLista)
{
    prueba::Relevo relevo(canalesprueba_::PUERTO_SCRAM);
    ASSERT_GT(relevo.puerto, 0);
    CadenaConexionNube = cadenaNube(relevo.puerto);
    sqlNube("INSERT INTO BvCliQel (BvCli_QelCod, BvCli_QelNom, BvCli_Proco, BvCli_EsOrga) VALUES (10, 'O''Brien Seguros', '00001', 1)");
    auto* w = abrirVentana<frmBvCliProco>("frmBvCliProco");
    w->txtCteCod->setText("10");
    w->cmdBuscar->click();
    ASSERT_EQ(w->grd2->Rows(), 1);
    w->grd2->setRow(0);
    w->SeleccionarCodigo();
    w->cmdEditar->click();
    ASSERT_EQ(w->Modo, 2);
    w->txtCodigo->setText("00009");
    okSinRespuesta(w, relevo, "00009");
    EXPECT_EQ(procos(), "10:00009:2");
}

// Borrar whose answer is lost after the server dropped the code: one box says it is not known,
// and the list read again no longer shows it, so a second Borrar is not asked of a dropped code.
TEST_F(CanalesProcos, BorrarSinRespuestaReleeLaLista)
{
    prueba::Relevo relevo(canalesprueba_::PUERTO_SCRAM);
    ASSERT_GT(relevo.puerto, 0);
    CadenaConexionNube = cadenaNube(relevo.puerto);
    sqlNube("INSERT INTO BvCliQel (BvCli_QelCod, BvCli_QelNom, BvCli_Proco, BvCli_EsOrga) VALUES "
            "(10, 'O''Brien Seguros', '00001', 1), (10, 'O''Brien Seguros', '00004', 1)");
    auto* w = abrirVentana<frmBvCliProco>("frmBvCliProco");
    w->txtCteCod->setText("10");
    w->cmdBuscar->click();
    ASSERT_EQ(w->grd2->Rows(), 2);
    w->grd2->setRow(1);
    w->SeleccionarCodigo();
    ASSERT_TRUE(relevo.ordenar("escritura"));
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    prueba::Clic(w->cmdBorrar);
    EXPECT_TRUE(relevo.cortado());
    ASSERT_EQ(dialogos.mensajes().size(), 2) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_TRUE(dialogos.ultimo().contains("no se pudo saber si quedó grabado")) << dialogos.ultimo().toStdString();
    EXPECT_EQ(procos(), "10:00001:1,10:00004:3");
    ASSERT_EQ(w->grd2->Rows(), 1);
    EXPECT_EQ(w->grd2->celda(0, "Proco"), "00001");
}

// The server still out of reach at the second Ok: the open is tried again in silence, one box
// tells it, and the window keeps editing with the code typed; Cancelar leaves edit mode with
// nothing stored; with the server back the add is stored once, and the window closes.
TEST_F(CanalesProcos, ServidorCaidoAlSegundoOkYCancelar)
{
    auto relevo = std::make_unique<prueba::Relevo>(canalesprueba_::PUERTO_SCRAM);
    const int puerto = relevo->puerto;
    ASSERT_GT(puerto, 0);
    CadenaConexionNube = cadenaNube(puerto);
    auto* w = abrirVentana<frmBvCliProco>("frmBvCliProco");
    w->txtCteCod->setText("10");
    w->cmdBuscar->click();
    w->cmdAgregar->click();
    w->txtCodigo->setText("00002");
    cortarEnReposo();
    relevo.reset();   // nothing listens there any more
    for (const char* vez : {"primer Ok", "segundo Ok"}) {
        SCOPED_TRACE(vez);
        dialogos.limpiar();
        prueba::Clic(w->cmdOk);
        ASSERT_EQ(dialogos.mostrados.size(), 1) << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_TRUE(dialogos.ultimo().startsWith("No se pudo llegar a la base de datos: no se grabó nada.\n"))
            << dialogos.ultimo().toStdString();
        EXPECT_EQ(w->Modo, 1);
        EXPECT_FALSE(w->cmdOk->isHidden());
        EXPECT_EQ(w->txtCodigo->text(), "00002");
    }
    dialogos.limpiar();
    prueba::Clic(w->cmdCancelar);
    EXPECT_EQ(w->Modo, 0);
    EXPECT_TRUE(w->cmdOk->isHidden());
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(valorNube("SELECT COUNT(*) FROM BvCliQel").toInt(), 0);

    prueba::Relevo vuelto(canalesprueba_::PUERTO_SCRAM, puerto);
    ASSERT_EQ(vuelto.puerto, puerto);
    w->grd1->setRow(0);
    w->SeleccionarCliente();
    w->cmdAgregar->click();
    w->txtCodigo->setText("00002");
    prueba::Clic(w->cmdOk);
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(w->Modo, 0);
    EXPECT_EQ(procos(), "10:00002:1");
    w->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui::Instancia("frmBvCliProco"), nullptr);
}

// The Quenta window with its sessions ended while idle: the duplicate warning is read again on a
// connection opened anew and asked at that very Ok, never skipped; no stores nothing and keeps
// the code typed, yes stores it once.
TEST_F(CanalesProcos, QuentaCorteNoSaltaElAviso)
{
    sqlQuenta("INSERT INTO QuentaProco (QnP_QelCod, QnP_QelNom, QnP_Proco, QnP_EsOrga) VALUES (11, 'O''Brien Hnos', '77', 1)");
    auto* w = abrirVentana<frmQnCliProco>("frmQnCliProco");
    w->txtCteCod->setText("10");
    w->cmdBuscar->click();
    w->cmdAgregar->click();
    w->txtCodigo->setText("77");
    cortarEnReposo();
    const QString aviso = "El código que desea ingresar se encuentra cargado para: \r\n000011 - O'Brien Hnos\r\n\r\n\r\n"
                          "¿Continúa con la acción?";
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbNo};
    prueba::Clic(w->cmdOk);
    EXPECT_EQ(dialogos.mensajes(), QStringList{aviso});
    EXPECT_EQ(w->Modo, 1);
    EXPECT_EQ(w->txtCodigo->text(), "77");
    EXPECT_EQ(valorQuenta("SELECT COUNT(*) FROM QuentaProco").toInt(), 1);
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    prueba::Clic(w->cmdOk);
    EXPECT_EQ(dialogos.mensajes(), QStringList{aviso});
    EXPECT_EQ(w->Modo, 0);
    EXPECT_EQ(valorQuenta("SELECT COUNT(*) FROM QuentaProco WHERE QnP_QelCod = 10 AND QnP_Proco = '77'").toInt(), 1);
}

TEST_F(CanalesProcos, BreviaPolizaYPaginaDeEcoCaida)
{
    const prueba::PuertoCerrado caida;
    config::escribir("Canales/PaginaEco", QString("http://127.0.0.1:%1/prueba2.php").arg(caida.puerto()));
    sqlNube("INSERT INTO BvOperaciones (bvo_proco, bvo_poliza, bvo_endoso, bvo_fecemision) VALUES "
            "('00001', 60, 2, '2024-02-03'), ('00001', 60, 1, '2024-01-02')");
    auto* w = abrirVentana<frmBvCliProco>("frmBvCliProco");
    EXPECT_TRUE(w->IpPublica.isEmpty());
    EXPECT_TRUE(w->selloEquipo().endsWith("#"));
    w->txtCteCod->setText("10");
    w->cmdBuscar->click();
    ASSERT_EQ(w->grd1->Rows(), 1);

    struct Caso { const char* poliza; const char* mensaje; int filas; };
    const Caso casos[] = {
        {"59", "verifique el nro de poliza", 0}, {"60 or 1=1", "verifique el nro de poliza", 0},
        {"", "verifique el nro de poliza", 0},   {"61", "No encuentro el nro de poliza", 0},
        {" 60 ", nullptr, 2},                    {"60", nullptr, 4},
    };
    for (const Caso& c : casos) {
        dialogos.limpiar();
        w->txtNPol->setText(c.poliza);
        w->cbdBusca->click();
        EXPECT_EQ(dialogos.mensajes(), c.mensaje ? QStringList{c.mensaje} : QStringList{}) << c.poliza;
        EXPECT_EQ(w->grdB->Rows(), c.filas) << c.poliza;
    }
    EXPECT_FALSE(w->grdB->isHidden());
    EXPECT_EQ(w->grdB->Caption(), "Operaciones encontradas: 4");
    EXPECT_EQ(w->grdB->celda(0, "Endoso"), "1");
    EXPECT_EQ(w->grdB->celda(0, "Emision"), "02/01/2024");
    w->cmdBorra->click();
    EXPECT_TRUE(w->grdB->isHidden());
    EXPECT_EQ(w->grdB->Rows(), 0);
    EXPECT_TRUE(w->txtNPol->text().isEmpty());
}

// The sessions ended while the window sat idle: the first policy lookup finds the policy on a
// connection opened anew; with the server out of reach it says the database could not be read,
// never that the policy is missing.
TEST_F(CanalesProcos, PolizaTrasCorteSeEncuentraAlPrimerIntento)
{
    auto relevo = std::make_unique<prueba::Relevo>(canalesprueba_::PUERTO_SCRAM);
    ASSERT_GT(relevo->puerto, 0);
    CadenaConexionNube = cadenaNube(relevo->puerto);
    sqlNube("INSERT INTO BvOperaciones (bvo_proco, bvo_poliza, bvo_endoso, bvo_fecemision) VALUES "
            "('00001', 4512, 1, '2024-01-02'), ('00001', 4512, 2, '2024-02-03')");
    auto* w = abrirVentana<frmBvCliProco>("frmBvCliProco");
    w->txtCteCod->setText("10");
    w->cmdBuscar->click();
    ASSERT_EQ(w->grd1->Rows(), 1);
    cortarEnReposo();
    dialogos.limpiar();
    w->txtNPol->setText("4512");
    prueba::Clic(w->cbdBusca);
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(w->grdB->Rows(), 2);

    w->cmdBorra->click();
    cortarEnReposo();
    relevo.reset();   // nothing listens there any more
    dialogos.limpiar();
    w->txtNPol->setText("4512");
    prueba::Clic(w->cbdBusca);
    const QStringList m = dialogos.mensajes();
    ASSERT_FALSE(m.isEmpty());
    EXPECT_TRUE(m.last().startsWith("No se pudo leer la base de datos: ")) << m.join(" | ").toStdString();
    EXPECT_FALSE(m.contains("No encuentro el nro de poliza")) << m.join(" | ").toStdString();
    EXPECT_EQ(w->grdB->Rows(), 0);
}

// An echo page that takes the connection and never answers: the window waits as long as the
// setting says (longer than its 5-s default here, so the setting is the one in force), then
// gives the page up and opens.
TEST_F(CanalesProcos, PaginaDeEcoMudaNoDetieneLaVentana)
{
    QTcpServer mudo;
    ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost, 0));
    config::escribir("Canales/PaginaEco", QString("http://127.0.0.1:%1/prueba2.php").arg(mudo.serverPort()));
    config::escribir("Canales/SegundosPaginaEco", 6);
    QElapsedTimer t;
    t.start();
    auto* w = abrirVentana<frmBvCliProco>("frmBvCliProco");
    const qint64 espera = t.elapsed();
    EXPECT_TRUE(mudo.waitForNewConnection(prueba::PlazoPares)) << "the page was asked";
    EXPECT_GE(espera, 5500);
    EXPECT_LT(espera, 60000) << "the read was abandoned";
    EXPECT_TRUE(w->IpPublica.isEmpty());
    EXPECT_TRUE(w->selloEquipo().endsWith("#"));
}

TEST_F(CanalesProcos, BusquedasDeClientes)
{
    auto* w = abrirVentana<frmBvCliProco>("frmBvCliProco");
    struct Caso { const char* nombre; const char* codigo; bool activos; QString mensaje; int filas; };
    const Caso casos[] = {
        {"  ", " ", true, "verifique datos de busqueda", 0},
        {"", "12", true, "No hay clientes con esa condición", 0},
        {"", "12", false, "", 1},
        {"' OR 1=1 --", "", false, "No hay clientes con esa condición", 0},
        {"%", "", false, "No hay clientes con esa condición", 0},
        {"Brien", "11", true, "", 1},
    };
    for (const Caso& c : casos) {
        dialogos.limpiar();
        w->txtCteNombre->setText(c.nombre);
        w->txtCteCod->setText(c.codigo);
        w->chkActivo->setChecked(c.activos);
        w->cmdBuscar->click();
        EXPECT_EQ(dialogos.mensajes(), c.mensaje.isEmpty() ? QStringList{} : QStringList{c.mensaje}) << c.nombre << c.codigo;
        EXPECT_EQ(w->grd1->Rows(), c.filas) << c.nombre << c.codigo;
    }
    cerrar(w);

    // opened from the customer query with a customer that is not active: nothing found
    dialogos.limpiar();
    auto* b = ui::MostrarConTag("frmBvCliProco", "12");
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No hay clientes con esa condición"});
    EXPECT_FALSE(static_cast<frmBvCliProco*>(b)->fraABM->isEnabled());
}

TEST_F(CanalesProcos, QuentaAvisaTitularesDelCodigo)
{
    sqlQuenta("INSERT INTO QuentaProco (QnP_QelCod, QnP_QelNom, QnP_Proco, QnP_EsOrga) VALUES "
              "(11, 'O''Brien Hnos', '77', 1), (3, 'Tres', '77', 2)");
    auto* w = abrirVentana<frmQnCliProco>("frmQnCliProco");
    EXPECT_EQ(w->Caption(), "Form1");
    EXPECT_TRUE(w->txtCteCod->text().isEmpty());
    w->txtCteCod->setText("10");
    w->cmdBuscar->click();
    w->cmdAgregar->click();
    w->txtCodigo->setText("77");
    dialogos.respuestas = {ui::vbNo};
    w->cmdOk->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"El código que desea ingresar se encuentra cargado para: \r\n"
                                               "000003 - Tres\r\n000011 - O'Brien Hnos\r\n\r\n\r\n¿Continúa con la acción?"});
    EXPECT_EQ(w->Modo, 1) << "no keeps the window adding";
    EXPECT_FALSE(w->cmdOk->isHidden());
    EXPECT_EQ(valorQuenta("SELECT count(*) FROM QuentaProco").toInt(), 2);
    dialogos.respuestas = {ui::vbYes};
    w->cmdOk->click();
    EXPECT_EQ(w->Modo, 0);
    EXPECT_EQ(valorQuenta("SELECT count(*) FROM QuentaProco WHERE QnP_QelCod = 10 AND QnP_EsOrga = 1").toInt(), 1);
    EXPECT_EQ(w->grd2->Rows(), 1);
}
