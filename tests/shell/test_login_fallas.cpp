// The login where things go wrong: a database that cannot be reached, a user deactivated
// after the list was filled, a visit with a bad hour code, a survey whose mark cannot be
// written.
#include "common/corteconfirmar.h"
#include "common/pares.h"
#include "common/servidorcaido.h"
#include "common/smtpprueba.h"
#include "common/ventanaprueba.h"
#include "platform/config.h"
#include "platform/db/pool.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "platform/ui/grilla.h"
#include "shell/ArchivoKRD.h"
#include "shell/RegistroErrores.h"
#include "shell/frmLogin.h"
#include "shell/globales.h"
#include "shell/mdiMenu.h"
#include "shell/usuario_rapido.h"
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QAbstractButton>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

using namespace prueba;

namespace test_login_fallas {

void tecla(QWidget* w, int k)
{
    QKeyEvent p(QEvent::KeyPress, k, Qt::NoModifier, k == Qt::Key_Space ? QString(" ") : QString());
    QApplication::sendEvent(w, &p);
    QKeyEvent s(QEvent::KeyRelease, k, Qt::NoModifier, k == Qt::Key_Space ? QString(" ") : QString());
    QApplication::sendEvent(w, &s);
}

mdiMenu* menuTrasLogin()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = dynamic_cast<mdiMenu*>(w); m && m->isVisible()) return m;
    return nullptr;
}

QStringList lineasDelRegistro()
{
    QFile f(registro::RutaErrores());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

class LoginFallas : public VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        cadena_ = CadenaConexion;
    }
    void TearDown() override
    {
        CadenaConexion = cadena_;
        VentanaPrueba::TearDown();
    }
    void escribirKRD()
    {
        bd::DatosConexion d = bd::interpretarCadena(CadenaConexion);
        ASSERT_TRUE(krd::Escribir({d.proveedor, d.usuario, d.clave, d.servidor, d.catalogo}));
    }
    int usuario(const QString& nombre, const QString& clave, bool recep = false) { return usuarioRapido(cn(), nombre, clave, 1, recep); }
    static void elegir(frmLogin& login, int id)
    {
        for (int i = 0; i < login.cboUsuario->Rows(); ++i)
            if (login.cboUsuario->columna(i, 0).toInt() == id) login.cboUsuario->setCurrentIndex(i);
        ASSERT_EQ(IdUsuario, id);
    }
    // A login of that user with that password, from the load on.
    void entrar(frmLogin& login, int id, const QString& clave)
    {
        login.Form_Load();
        login.Form_Activate();
        ASSERT_NO_FATAL_FAILURE(elegir(login, id));
        login.txtPassword->setText(clave);
        login.cmdAceptar_Click();
    }
    // The survey's mail settings, towards a stand-in server.
    void correoEncuesta(ServidorSmtp& srv)
    {
        ASSERT_TRUE(srv.iniciar(OpcionesTls("implicit") + QStringList{"--auth", "externa@qel.test:clave-ext"}));
        config::escribir("SMTP/CertificadosCA", CertificadoPrueba());
        config::escribir("SMTP/ServidorHosting", "localhost");
        config::escribir("SMTP/PuertoHosting", srv.puerto);
        config::escribir("SMTP/CasillaExterna", "externa@qel.test");
        config::escribir("SMTP/ClaveExterna", "clave-ext");
        config::escribir("SMTP/CasillaCobranzas", "cobranzas@qel.test");
    }
    void visita(int id, int diasAtras, const QString& hora)
    {
        sql("INSERT INTO Visitas (Vis_Id, Vis_Cliente, Vis_Fecha, Vis_Estado, Vis_Hora, Vis_Envio) VALUES (" + QString::number(id)
            + ", 7, " + bd::Fecha(reloj::hoy().addDays(-diasAtras)) + ", 2, '" + hora + "', 0)");
    }
    int marcada(int id) { return valor("SELECT Vis_Envio FROM Visitas WHERE Vis_Id = " + QString::number(id)).toInt(); }

    QString cadena_;
};

// The server does not answer: the window says which server, which catalog and why, offers
// the settings and another try, and lists the users once the server is back.
TEST_F(LoginFallas, SinBaseLoDiceYOfreceReintentarYLaConfiguracion)
{
    const int ana = usuario("Ana", "a");
    // a port where nothing listens on this machine
    ASSERT_TRUE(krd::Escribir({"PostgreSQL", "qel", "", "127.0.0.1,1", "oficina"}));
    QStringList abiertas;
    ui::fijarGuionModal([&](ui::Formulario* f) { abiertas << f->objectName(); });
    frmLogin login;
    login.Form_Load();
    login.Form_Activate();
    EXPECT_EQ(abiertas, QStringList{"frmConfiguracion"});
    EXPECT_FALSE(login.lblSinBase->isHidden());
    const QString texto = login.lblSinBase->text();
    EXPECT_TRUE(texto.startsWith("No se pudo conectar con la Base de Datos.\nServidor: 127.0.0.1,1\nCatálogo: oficina\nMotivo: "))
        << texto.toStdString();
    EXPECT_GT(texto.section("Motivo: ", 1).trimmed().size(), 0) << "the driver's reason";
    EXPECT_FALSE(texto.contains("Contraseña"));
    EXPECT_FALSE(login.cmdReintentar->isHidden());
    EXPECT_FALSE(login.cmdConfiguracion->isHidden());
    EXPECT_FALSE(login.cmdAceptar->isEnabled()) << "Aceptar without a list of users does nothing";
    EXPECT_TRUE(login.cmdCancelar->isEnabled());
    EXPECT_FALSE(login.Cargado);

    // the login's own way to the settings, which needs no user
    login.cmdConfiguracion->click();
    EXPECT_EQ(abiertas, (QStringList{"frmConfiguracion", "frmConfiguracion"}));

    // still down: the reason again, nothing else
    dialogos.limpiar();
    login.cmdReintentar->click();
    EXPECT_FALSE(login.lblSinBase->isHidden());
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join("|").toStdString();

    // the server is back
    CadenaConexion = cadena_;
    login.cmdReintentar->click();
    EXPECT_TRUE(login.lblSinBase->isHidden());
    EXPECT_TRUE(login.cmdReintentar->isHidden());
    EXPECT_TRUE(login.cmdConfiguracion->isHidden());
    EXPECT_TRUE(login.cmdAceptar->isEnabled());
    ASSERT_TRUE(login.Cargado);
    ASSERT_NO_FATAL_FAILURE(elegir(login, ana));
    login.txtPassword->setText("a");
    login.cmdAceptar_Click();
    EXPECT_NE(menuTrasLogin(), nullptr) << dialogos.mensajes().join("|").toStdString();
}

// The reason shows whole, however long the server's text; once the server answers again the
// window takes its own size back and the keyboard is on the list (or on the password of the
// proposed user): the next Enter or Space never lands on Cancelar.
TEST_F(LoginFallas, TrasReintentarElMotivoSeVioEnteroYElTecladoSigueEnElLogin)
{
    const int ana = usuario("Ana", "a");
    for (bool dosUsuarios : {false, true}) {
        SCOPED_TRACE(dosUsuarios ? "two users: none proposed" : "one user, proposed");
        if (dosUsuarios) usuario("Beto", "b");
        cerrarVentanas();
        ui::fijarTerminar([this](int) { ++terminado; });
        terminado = 0;
        dialogos.limpiar();
        CadenaConexion = cadena_;
        ASSERT_TRUE(krd::Escribir({"PostgreSQL", "qel", "", "127.0.0.1,1", "oficina"}));
        ui::fijarGuionModal([](ui::Formulario*) {});
        // the window may go while keys are pressed (Cancelar ends the program): the test stops
        // there instead of using it
        QPointer<frmLogin> login = dynamic_cast<frmLogin*>(ui::Mostrar("frmLogin", ui::Modo::Separada));
        ASSERT_NE(login, nullptr);
        ui::fijarGuionModal(nullptr);
        QApplication::setActiveWindow(login);
        QCoreApplication::processEvents();
        QLabel* motivo = login->lblSinBase;
        ASSERT_TRUE(motivo->isVisible());
        ASSERT_GE(motivo->text().count('\n'), 4) << motivo->text().toStdString();
        EXPECT_GE(motivo->height(), motivo->heightForWidth(motivo->width())) << motivo->text().toStdString();
        EXPECT_TRUE(login->rect().contains(motivo->geometry()));

        // back: Reintentar pressed from the keyboard
        CadenaConexion = cadena_;
        login->cmdReintentar->setFocus();
        tecla(login->cmdReintentar, Qt::Key_Space);
        ASSERT_TRUE(login->lblSinBase->isHidden());
        QCoreApplication::processEvents();
        QWidget* foco = QApplication::focusWidget();
        EXPECT_EQ(foco, dosUsuarios ? static_cast<QWidget*>(login->cboUsuario) : login->txtPassword)
            << (foco ? foco->objectName().toStdString() : "nothing");
        if (!dosUsuarios) EXPECT_EQ(IdUsuario, ana);
        for (int k : {int(Qt::Key_Return), int(Qt::Key_Space)}) {
            if (QWidget* w = QApplication::focusWidget()) tecla(w, k);
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_TRUE(login) << "the login closed";
        }
        login->cboUsuario->hidePopup();
        EXPECT_EQ(terminado, 0);
        EXPECT_TRUE(login->isVisible());
        EXPECT_EQ(menuTrasLogin(), nullptr);
        EXPECT_EQ(login->size(), frmLogin().size());
    }
}

// The desktop's own boxes, as a user meets them: each one's frame and the place of its buttons
// once it shows, then its Aceptar clicked.
class CajasDelEscritorio : public QObject {
public:
    struct Vista { QString texto, detalle; QRect marco; QList<QRect> botones; };
    CajasDelEscritorio() { qApp->installEventFilter(this); ui::instalarResponder(nullptr); }
    ~CajasDelEscritorio() override
    {
        qApp->removeEventFilter(this);
        ui::instalarResponder(previo_);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            if (auto* m = qobject_cast<QMessageBox*>(o)) {
                QPointer<QMessageBox> pm(m);
                QMetaObject::invokeMethod(m, [this, pm] {
                    if (!pm) return;
                    Vista v{pm->text(), pm->detailedText(), pm->frameGeometry(), {}};
                    for (QAbstractButton* b : pm->buttons())
                        if (b->isVisible()) v.botones << QRect(b->mapToGlobal(QPoint(0, 0)), b->size());
                    vistas << v;
                    if (QAbstractButton* ok = pm->button(QMessageBox::Ok)) ok->click();
                    else pm->reject();
                }, Qt::QueuedConnection);
            }
        return false;
    }
    QList<Vista> vistas;

private:
    ui::Responder* previo_ = ui::responderActual();
};

// A reason thousands of characters long (a catalog typed in the settings as a long phrase, as a
// wrong server line gives): the first box stays inside the screen with Aceptar in reach, shows
// the reason's beginning and keeps the whole of it in its details.
TEST_F(LoginFallas, LaCajaDeUnMotivoLargoCabeEnLaPantalla)
{
    usuario("Ana", "a");
    const QString largo = QString("base de datos de la oficina central de ventas y cobranzas ").repeated(60).trimmed();
    ASSERT_TRUE(krd::Escribir({"PostgreSQL", "qel", "", "127.0.0.1,1", largo}));
    QList<CajasDelEscritorio::Vista> vistas;
    {
        CajasDelEscritorio cajas;
        ui::fijarGuionModal([](ui::Formulario*) {});
        QPointer<frmLogin> login = dynamic_cast<frmLogin*>(ui::Mostrar("frmLogin", ui::Modo::Separada));
        ui::fijarGuionModal(nullptr);
        ASSERT_NE(login, nullptr);
        QCoreApplication::processEvents();
        vistas = cajas.vistas;
    }
    ASSERT_FALSE(vistas.isEmpty());
    const QRect pantalla = QGuiApplication::primaryScreen()->availableGeometry();
    bool conElMotivo = false;
    for (const auto& v : vistas) {
        SCOPED_TRACE(v.texto.left(80).toStdString());
        EXPECT_TRUE(pantalla.contains(v.marco)) << v.marco.height() << " px high on " << pantalla.height();
        ASSERT_FALSE(v.botones.isEmpty());
        for (const QRect& b : v.botones) EXPECT_TRUE(pantalla.contains(b));
        if ((v.texto + v.detalle).contains(largo)) {
            conElMotivo = true;
            EXPECT_TRUE(v.detalle.contains(largo)) << "the whole reason kept in the details";
            EXPECT_TRUE(v.texto.startsWith("Error: ")) << "its beginning shown";
        }
    }
    EXPECT_TRUE(conElMotivo);
    // a short text is shown whole, with no details
    {
        CajasDelEscritorio cajas;
        ui::MsgBox("El nombre no puede estar en blanco", ui::vbExclamation);
        ASSERT_EQ(cajas.vistas.size(), 1);
        EXPECT_EQ(cajas.vistas[0].texto, "El nombre no puede estar en blanco");
        EXPECT_TRUE(cajas.vistas[0].detalle.isEmpty());
    }
}

// The login waiting for the server keeps its place however often Reintentar is pressed, and
// stays wholly inside the screen, its reason and its buttons included, whatever the reason's
// length (a catalog typed in the settings as a long phrase here); once the server answers it
// takes its own size back around the same centre.
TEST_F(LoginFallas, ReintentarDejaElIngresoEnSuLugarYDentroDeLaPantalla)
{
    usuario("Ana", "a");
    const QString largo = QString("base de datos de la oficina central de ventas y cobranzas ").repeated(60).trimmed();
    for (const QString& catalogo : {QString("oficina"), largo}) {
        SCOPED_TRACE(catalogo.size() > 100 ? "a reason taller than the screen" : "a short reason");
        cerrarVentanas();
        ui::fijarTerminar([this](int) { ++terminado; });
        dialogos.limpiar();
        ASSERT_TRUE(krd::Escribir({"PostgreSQL", "qel", "", "127.0.0.1,1", catalogo}));
        ui::fijarGuionModal([](ui::Formulario*) {});
        QPointer<frmLogin> login = dynamic_cast<frmLogin*>(ui::Mostrar("frmLogin", ui::Modo::Separada));
        ASSERT_NE(login, nullptr);
        ui::fijarGuionModal(nullptr);
        QCoreApplication::processEvents();
        ASSERT_TRUE(login->lblSinBase->isVisible());
        ASSERT_NE(login->screen(), nullptr);
        const QRect pantalla = login->screen()->availableGeometry();
        const QRect lugar = login->frameGeometry();
        auto adentro = [&](QWidget* w) {
            return pantalla.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
        };
        for (int vez = 1; vez <= 5; ++vez) {
            SCOPED_TRACE(vez);
            EXPECT_TRUE(pantalla.contains(login->frameGeometry()));
            for (QWidget* w : {static_cast<QWidget*>(login->cmdReintentar), static_cast<QWidget*>(login->cmdConfiguracion),
                               static_cast<QWidget*>(login->cmdCancelar)})
                EXPECT_TRUE(login->isVisible() && w->isVisible() && adentro(w)) << w->objectName().toStdString();
            // the reason's first lines show, what the screen has no room for scrolls
            EXPECT_TRUE(login->lblSinBase->visibleRegion().boundingRect().height() >= 3 * login->fontMetrics().lineSpacing());
            login->cmdReintentar->click();
            QCoreApplication::processEvents();
            ASSERT_TRUE(login);
            ASSERT_TRUE(login->lblSinBase->isVisible());
            EXPECT_EQ(login->frameGeometry(), lugar);
        }

        // the server is back
        CadenaConexion = cadena_;
        login->cmdReintentar->click();
        QCoreApplication::processEvents();
        ASSERT_TRUE(login);
        ASSERT_TRUE(login->lblSinBase->isHidden());
        EXPECT_EQ(login->size(), frmLogin().size());
        EXPECT_LE((login->frameGeometry().center() - lugar.center()).manhattanLength(), 2);
        EXPECT_TRUE(pantalla.contains(login->frameGeometry()));
        EXPECT_EQ(terminado, 0);
    }
}

// A role of the office's own and its database, made on the test server by its administrator
// (the tests' user) as a new office would, dropped at the end whatever the test did.
class BaseDeOficina {
public:
    BaseDeOficina(const QString& sufijo, const QString& opciones)
        : rol(QString("qelrol_%1_%2").arg(QCoreApplication::applicationPid()).arg(sufijo)),
          base(QString("qelofi_%1_%2").arg(QCoreApplication::applicationPid()).arg(sufijo)),
          admin_(cadena("postgres"))
    {
        if (!admin_.abrir()) return;
        limpiar();
        listo = admin_.ejecutar("CREATE ROLE " + rol + " LOGIN")
            && admin_.ejecutar("CREATE DATABASE " + base + " TEMPLATE template0 ENCODING 'UTF8' " + opciones);
    }
    ~BaseDeOficina() { limpiar(); }
    // What the server's administrator copies from the box and runs, line by line, once the
    // program's sessions on the database have ended.
    bool correr(const QString& sql)
    {
        Esperar([&] {
            return admin_.valor("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = " + bd::Texto(base)).toInt() == 0;
        });
        return admin_.ejecutar(sql);
    }
    QString error() const { return admin_.error().descripcion; }
    QString cadenaDelRol() const { return cadena(base, rol); }
    QStringList krd() const
    {
        return {"PostgreSQL", rol, "", prueba::pgHost() + "," + QString::number(prueba::pgPuerto()), base};
    }

    const QString rol, base;
    bool listo = false;

private:
    static QString cadena(const QString& b, const QString& usuario = prueba::pgUsuario())
    {
        QString s = "Provider=PostgreSQL;Data Source=" + prueba::pgHost() + "," + QString::number(prueba::pgPuerto())
                    + ";User Id=" + usuario;
        if (usuario == prueba::pgUsuario() && !prueba::pgClave().isEmpty()) s += ";Password=" + prueba::pgClave();
        return s + ";Initial Catalog=" + b;
    }
    void limpiar()
    {
        bd::pool::vaciar();
        admin_.ejecutar("DROP DATABASE IF EXISTS " + base + " WITH (FORCE)");
        admin_.ejecutar("DROP ROLE IF EXISTS " + rol);
    }
    bd::Conexion admin_;
};

// A first login on a database the program's role cannot build on: a database owned by the
// administrator (PostgreSQL 15 lets only the owner create in it), or one made with the C locale
// or with the server's C.UTF-8 (names out of Spanish order) as well. One box says what the
// administrator must run and that Reintentar follows, the login stays open without the settings
// window nor a word of an unreachable server, and after those lines, as copied from the box,
// Reintentar builds the tables as the role's own, on a database that orders Spanish names, and
// opens the users window.
TEST_F(LoginFallas, BaseSinDerechosOLocaleCLoDiceConQueCorrerYReintentarLaConstruye)
{
    if (!usaPostgres()) GTEST_SKIP() << "SQLite has no roles nor a database's locale";
    struct Caso {
        const char* nombre;
        const char* opciones;
        QStringList comienzos;   // the box's lines to run, by how they begin
    };
    const Caso casos[] = {
        {"derechos", "LOCALE_PROVIDER icu ICU_LOCALE 'es-AR'", {"ALTER DATABASE "}},
        {"localec", "LOCALE 'C'", {"DROP DATABASE ", "CREATE DATABASE "}},
        {"cutf8", "LOCALE 'C.UTF-8'", {"DROP DATABASE ", "CREATE DATABASE "}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        BaseDeOficina oficina(caso.nombre, caso.opciones);
        ASSERT_TRUE(oficina.listo) << oficina.error().toStdString();
        ASSERT_TRUE(krd::Escribir(oficina.krd()));
        cerrarVentanas();
        ui::fijarTerminar([this](int) { ++terminado; });
        LoginAbierto abierto(dialogos);
        frmLogin& login = abierto.login;
        const QStringList& modales = abierto.modales;
        ASSERT_EQ(dialogos.mostrados.size(), 1) << dialogos.mensajes().join(" | ").toStdString();
        const QString caja = dialogos.mostrados[0].texto;
        EXPECT_FALSE(caja.contains("comunicacion")) << caja.toStdString();
        EXPECT_TRUE(caja.contains("No se modificó nada")) << caja.toStdString();
        EXPECT_TRUE(caja.contains("\nHecho eso, pulse Reintentar.")) << caja.toStdString();
        EXPECT_FALSE(caja.contains("vuelve a entrar")) << caja.toStdString();
        EXPECT_TRUE(modales.isEmpty()) << modales.join(",").toStdString();
        EXPECT_FALSE(login.lblSinBase->isHidden());
        EXPECT_TRUE(login.lblSinBase->text().contains(caja)) << login.lblSinBase->text().toStdString();
        EXPECT_FALSE(login.cmdReintentar->isHidden());
        EXPECT_FALSE(login.Cargado);
        EXPECT_EQ(terminado, 0);

        QStringList lineas;
        for (const QString& linea : caja.split('\n'))
            for (const QString& comienzo : caso.comienzos)
                if (linea.startsWith(comienzo)) lineas << linea;
        ASSERT_EQ(lineas.size(), caso.comienzos.size()) << caja.toStdString();
        for (const QString& linea : lineas)
            ASSERT_TRUE(oficina.correr(linea)) << linea.toStdString() << ": " << oficina.error().toStdString();

        dialogos.limpiar();
        login.cmdReintentar->click();
        EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_TRUE(login.lblSinBase->isHidden());
        EXPECT_EQ(modales, QStringList{"frmUsuarios"}) << "a new database: the first user is made there";
        bd::Conexion delRol(oficina.cadenaDelRol());
        ASSERT_TRUE(delRol.abrir()) << delRol.error().descripcion.toStdString();
        EXPECT_EQ(delRol.valor("SELECT tableowner FROM pg_tables WHERE tablename = 'usuarios'").toString(), oficina.rol);
        EXPECT_TRUE(delRol.valor("SELECT lower('ÁLVAREZ') = 'álvarez'").toBool());
        EXPECT_EQ(delRol.valor("SELECT string_agg(n, ', ' ORDER BY n) FROM unnest(ARRAY['Zoe', 'Ñandú', 'nora', "
                               "'Álvarez', 'alba', 'Nuñez', 'Ana']) AS n").toString().toStdString(),
                  "alba, Álvarez, Ana, nora, Nuñez, Ñandú, Zoe");
    }
}

// Deactivated after the list was filled: the password alone does not let the user in.
TEST_F(LoginFallas, UsuarioDesactivadoDespuesDeListarNoEntra)
{
    const int ana = usuario("Ana", "a");
    ASSERT_NO_FATAL_FAILURE(escribirKRD());
    frmLogin login;
    login.Form_Load();
    login.Form_Activate();
    ASSERT_NO_FATAL_FAILURE(elegir(login, ana));
    sql("UPDATE Usuarios SET User_Activo = 0 WHERE User_Id = " + QString::number(ana));
    login.txtPassword->setText("a");
    login.cmdAceptar_Click();
    EXPECT_EQ(dialogos.ultimo(), "La contraseña no coincide - Intentelo nuevamente");
    EXPECT_EQ(menuTrasLogin(), nullptr);

    sql("UPDATE Usuarios SET User_Activo = 1 WHERE User_Id = " + QString::number(ana));
    login.cmdAceptar_Click();
    EXPECT_NE(menuTrasLogin(), nullptr);
}

// Hour codes outside the table: each such visit is skipped and logged, the others go out and
// the user gets in.
TEST_F(LoginFallas, VisitaConHoraFueraDeLaTablaSeSaltaYSeRegistra)
{
    ServidorSmtp srv;
    ASSERT_NO_FATAL_FAILURE(correoEncuesta(srv));
    const int recep = usuario("Recepcion", "r", true);
    ASSERT_NO_FATAL_FAILURE(escribirKRD());
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Email) VALUES (7, 'Cliente', 'a@x.test')");
    visita(71, 2, "21");
    visita(72, 2, "x");
    visita(73, 2, "-1");
    visita(74, 2, "3");
    frmLogin login;
    ASSERT_NO_FATAL_FAILURE(entrar(login, recep, "r"));
    EXPECT_NE(menuTrasLogin(), nullptr) << dialogos.mensajes().join("|").toStdString();
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(srv.recibidos(), 1);
    EXPECT_EQ(marcada(74), 1);
    const QStringList lineas = lineasDelRegistro();
    ASSERT_EQ(lineas.size(), 3) << lineas.join("\n").toStdString();
    for (const auto& [id, hora] : std::initializer_list<std::pair<int, const char*>>{{71, "21"}, {72, "x"}, {73, "-1"}}) {
        EXPECT_EQ(marcada(id), 0) << "left for the day its hour is mended";
        EXPECT_TRUE(lineas.join("\n").contains("Visita " + QString::number(id) + ": código de hora '" + hora + "'"))
            << lineas.join("\n").toStdString();
    }
    EXPECT_TRUE(lineas[0].contains("\tRecepcion\tfrmLogin - EncuestaVisitas\t")) << lineas[0].toStdString();
}

// The mark cannot be written: the mail does not go (it would go again at every login), the
// failure is logged and the login goes on.
TEST_F(LoginFallas, EncuestaQueNoSePuedeMarcarNoSaleYSeRegistra)
{
    ServidorSmtp srv;
    ASSERT_NO_FATAL_FAILURE(correoEncuesta(srv));
    const int recep = usuario("Recepcion", "r", true);
    ASSERT_NO_FATAL_FAILURE(escribirKRD());
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Email) VALUES (7, 'Cliente', 'a@x.test')");
    visita(81, 2, "3");
    if (usaPostgres()) {
        sql("CREATE FUNCTION no_marcar() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'marca rechazada'; END $$ LANGUAGE plpgsql");
        sql("CREATE TRIGGER no_marcar BEFORE UPDATE ON Visitas FOR EACH ROW EXECUTE FUNCTION no_marcar()");
    } else {
        sql("CREATE TRIGGER no_marcar BEFORE UPDATE ON Visitas BEGIN SELECT RAISE(ABORT, 'marca rechazada'); END");
    }
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        prueba::cerrarVentanas();
        ui::fijarTerminar([this](int) { ++terminado; });
        frmLogin login;
        ASSERT_NO_FATAL_FAILURE(entrar(login, recep, "r"));
        EXPECT_NE(menuTrasLogin(), nullptr) << dialogos.mensajes().join("|").toStdString();
        EXPECT_EQ(srv.recibidos(), 0);
        EXPECT_EQ(marcada(81), 0);
        const QStringList lineas = lineasDelRegistro();
        ASSERT_EQ(lineas.size(), vez);
        EXPECT_TRUE(lineas.last().contains("Visita 81: no se pudo marcar la encuesta (")) << lineas.last().toStdString();
        EXPECT_TRUE(lineas.last().contains("marca rechazada")) << lineas.last().toStdString();
    }
}

// PostgreSQL, the survey's mark cut by the relay. Its write's answer lost (the connection gone
// inside the mark's transaction: nothing stored): not sent, logged, and the next login sends it.
// Its COMMIT's answer lost after the server stored it: asked on the visit, the mail goes. The
// server then out of reach: not known, logged so, not sent. Never marked and silently unsent.
TEST_F(LoginFallas, EncuestaConLaRespuestaPerdidaDeSuMarca)
{
    if (!usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
    ServidorSmtp srv;
    ASSERT_NO_FATAL_FAILURE(correoEncuesta(srv));
    const int recep = usuario("Recepcion", "r", true);
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Email) VALUES (7, 'Cliente', 'a@x.test')");
    CorteAlConfirmar corte;
    ASSERT_TRUE(corte.corta());
    ASSERT_NO_FATAL_FAILURE(escribirKRD());
    {
        // a first login renews the password's hash: the mark is then the login's only write
        frmLogin login;
        ASSERT_NO_FATAL_FAILURE(entrar(login, recep, "r"));
    }
    struct Caso { const char* nombre; bool escritura, caer; int enviadas, luego; const char* registro; };
    const Caso casos[] = {
        {"escritura perdida", true, false, 0, 1, "no se pudo marcar la encuesta"},
        {"confirmación perdida", false, false, 1, 1, nullptr},
        {"sin poder preguntar", false, true, 0, 0, "no se pudo saber si quedó grabado"},
    };
    int id = 90, recibidos = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        sql("UPDATE Visitas SET Vis_Envio = 1");
        visita(++id, 2, "3");
        QFile::remove(registro::RutaErrores());
        ASSERT_TRUE(c.escritura ? corte.cortarEscritura() : corte.cortar(true, c.caer));
        {
            prueba::cerrarVentanas();
            frmLogin login;
            ASSERT_NO_FATAL_FAILURE(entrar(login, recep, "r"));
        }
        EXPECT_TRUE(corte.cortado());
        ASSERT_TRUE(corte.volver());
        EXPECT_EQ(srv.recibidos(), recibidos + c.enviadas);
        const QStringList lineas = lineasDelRegistro();
        if (c.registro) {
            ASSERT_FALSE(lineas.isEmpty());
            EXPECT_TRUE(lineas.last().contains("Visita " + QString::number(id) + ": ")) << lineas.last().toStdString();
            EXPECT_TRUE(lineas.last().contains(QString::fromUtf8(c.registro))) << lineas.last().toStdString();
        } else {
            EXPECT_TRUE(lineas.isEmpty()) << lineas.join("\n").toStdString();
        }
        // the next login sends what is not marked, once
        {
            prueba::cerrarVentanas();
            frmLogin login;
            ASSERT_NO_FATAL_FAILURE(entrar(login, recep, "r"));
        }
        recibidos += c.luego;
        EXPECT_EQ(srv.recibidos(), recibidos);
        EXPECT_EQ(marcada(id), 1);
    }
}

} // namespace test_login_fallas

using namespace test_login_fallas;

namespace test_login_fallas {

// The login proposes this workstation's last user, or the only one; the master entry does not
// count as a user. It remembers the last user in the state file beside the settings file and
// leaves the settings file, comments and order included, byte for byte as the office wrote it.
TEST_F(LoginFallas, ProponeElUltimoUsuarioDelEquipoOElUnico)
{
    const QByteArray oficina = "; qel.ini de la oficina: no lo toque el programa\r\n"
                               "[Seguridad]\r\n"
                               "; la entrada maestra, para soporte\r\n"
                               "ClaveMaestra=m\r\n"
                               "\r\n"
                               "[%General]\r\n"
                               "; vacío: el título por defecto\r\n"
                               "Titulo=\r\n"
                               "[Ingreso]\r\n"
                               "; lo que dejaba una versión anterior\r\n"
                               "UltimoUsuario=999\r\n";
    {
        QFile f(config::archivo());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(oficina);
    }
    config::recargar();
    const int ana = usuario("Ana", "a");
    ASSERT_NO_FATAL_FAILURE(escribirKRD());
    {
        frmLogin login;
        login.Form_Load();
        login.Form_Activate();
        EXPECT_EQ(login.cboUsuario->currentText(), "Ana") << "the only user";
        EXPECT_EQ(IdUsuario, ana);
    }
    const int beto = usuario("Beto", "b");
    {
        frmLogin login;
        login.Form_Load();
        login.Form_Activate();
        EXPECT_EQ(login.cboUsuario->currentIndex(), -1) << "two users and none logged in here yet";
        ASSERT_NO_FATAL_FAILURE(elegir(login, beto));
        login.txtPassword->setText("b");
        login.cmdAceptar_Click();
        ASSERT_NE(menuTrasLogin(), nullptr);
    }
    cerrarVentanas();
    IdUsuario = 0;
    frmLogin login;
    login.Form_Load();
    login.Form_Activate();
    EXPECT_EQ(login.cboUsuario->currentText(), "Beto") << "the last one who logged in here";
    EXPECT_EQ(IdUsuario, beto);
    EXPECT_TRUE(login.txtPassword->text().isEmpty());
    // an empty title takes the program's own
    EXPECT_EQ(login.windowTitle(), "Qel Rudodove - Administración");

    QFile f(config::archivo());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), oficina);
    EXPECT_EQ(QFileInfo(config::archivoEstado()).fileName(), "qel.estado.ini");
    EXPECT_EQ(QFileInfo(config::archivoEstado()).absolutePath(), QFileInfo(config::archivo()).absolutePath());
    EXPECT_TRUE(QFile::exists(config::archivoEstado()));
}

} // namespace test_login_fallas
