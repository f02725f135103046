#include "common/bdprueba.h"
#include "common/ventanaprueba.h"
#include "platform/ui/formulario.h"
#include "platform/config.h"
#include "platform/rutas.h"
#include "platform/ui/grilla.h"
#include "shell/ArchivoKRD.h"
#include "shell/frmConfiguracion.h"
#include "shell/frmLogin.h"
#include "shell/frmUsuarios.h"
#include <QLabel>
#include "shell/globales.h"
#include "shell/usuario_rapido.h"
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace prueba;

namespace {

// A loopback port that accepts connections and never answers; each connection is dropped after
// a second so that a client waiting on it is not kept for its whole time-out.
class ServidorMudo {
public:
    ServidorMudo()
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof a;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 16) != 0
            || getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &largo) != 0)
            return;
        puerto = ntohs(a.sin_port);
        hilo_ = std::thread([this] { atender(); });
    }
    ~ServidorMudo()
    {
        fin_ = true;
        if (hilo_.joinable()) hilo_.join();
        if (fd_ >= 0) close(fd_);
    }
    int puerto = 0;
    std::atomic<int> aceptadas{0};

private:
    void atender()
    {
        using reloj = std::chrono::steady_clock;
        std::vector<std::pair<int, reloj::time_point>> abiertas;
        while (!fin_) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 50) > 0) {
                int c = accept(fd_, nullptr, nullptr);
                if (c >= 0) {
                    ++aceptadas;
                    abiertas.push_back({c, reloj::now()});
                }
            }
            for (auto it = abiertas.begin(); it != abiertas.end();) {
                if (reloj::now() - it->second > std::chrono::seconds(1)) {
                    close(it->first);
                    it = abiertas.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (auto& a : abiertas) close(a.first);
    }
    int fd_ = -1;
    std::atomic<bool> fin_{false};
    std::thread hilo_;
};

void escribirArchivo(const QString& ruta, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(PuroInicio, CarpetaSQLiteRelativaSeTomaDeLaCarpetaDelPrograma)
{
    rutas::fijarRutaPrograma("/opt/qel");
    struct Caso { const char* proveedor; const char* servidor; QString esperado; };
    const Caso casos[] = {
        {"SQLite", "datos", "/opt/qel/datos"},
        {" sqlite ", " datos/base ", "/opt/qel/datos/base"},
        {"SQLite", "../compartida", "/opt/compartida"},
        {"SQLite", "/var/qel", "/var/qel"},
        {"SQLite", "  ", "  "},                 // blank: refused at start-up, not guessed
        {"PostgreSQL", "servidor", "servidor"}, // a host name, not a folder
    };
    for (const Caso& c : casos) EXPECT_EQ(krd::ServidorConexion(c.proveedor, c.servidor), c.esperado) << c.servidor;
    EXPECT_EQ(krd::CadenaDesdeLineas({"SQLite", "", "", "datos", "qel"}),
              "Provider=SQLite;Data Source=/opt/qel/datos;Persist Security Info=False;Initial Catalog=qel");
    rutas::fijarRutaPrograma(QString());
}

// The start-up's fixture, over a test database (BdPrueba) or only a folder (CarpetaPrueba) for
// the cases that never reach a database.
template <class Base>
class InicioBase : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        cadena_ = CadenaConexion;
        ui::fijarTerminar([this](int) { ++terminado; });
        ui::fijarGuionModal([this](ui::Formulario* f) {
            abiertas << f->objectName();
            if (guion) guion(f);
        });
    }
    void TearDown() override
    {
        prueba::cerrarVentanas();
        QDir::setCurrent(actual_);
        CadenaConexion = cadena_;
        Base::TearDown();
    }
    // Runs the program's start-up: the login window as main() opens it.
    frmLogin* arrancar() { return static_cast<frmLogin*>(ui::Mostrar("frmLogin", ui::Modo::Separada)); }
    // Leaves the program's folder as the current one, as a user who starts it from elsewhere.
    QString fueraDelPrograma()
    {
        EXPECT_TRUE(otra_.isValid());
        QDir::setCurrent(otra_.path());
        return otra_.path();
    }
    void escribirKRDPrueba()
    {
        bd::DatosConexion d = bd::interpretarCadena(CadenaConexion);
        ASSERT_TRUE(krd::Escribir({d.proveedor, d.usuario, d.clave, d.servidor, d.catalogo}));
    }
    int usuario(const QString& nombre, const QString& clave) { return usuarioRapido(this->cn(), nombre, clave); }

    QStringList abiertas;
    std::function<void(ui::Formulario*)> guion;
    int terminado = 0;   // how many times the program was ended

private:
    QString cadena_;
    QString actual_ = QDir::currentPath();
    QTemporaryDir otra_;
};

using Inicio = InicioBase<BdPrueba>;
using PuroInicioSinBase = InicioBase<CarpetaPrueba>;

TEST_F(Inicio, CarpetaRelativaAbreLaBaseJuntoAlPrograma)
{
    QString otra = fueraDelPrograma();
    ASSERT_TRUE(krd::Escribir({"SQLite", "", "", "datos", "empresa"}));
    // the users window says who the administrators will be
    QString aviso;
    guion = [&](ui::Formulario* f) {
        if (auto* l = f->findChild<QLabel*>("lblPrimerDia"); l && l->isVisible()) aviso = l->text();
    };
    frmLogin* login = arrancar();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(ServidorBD, "datos"); // the session keeps the line as written
    EXPECT_EQ(CadenaConexion, "Provider=SQLite;Data Source=" + carpeta() + "/datos;Persist Security Info=False;Initial Catalog=empresa");
    EXPECT_TRUE(QFile::exists(carpeta() + "/datos/empresa.db"));
    EXPECT_FALSE(QFile::exists(otra + "/datos/empresa.db"));
    // a new database: the users window opens for the first user, with no box before it
    EXPECT_EQ(abiertas, QStringList{"frmUsuarios"});
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_TRUE(aviso.contains("Los dos primeros usuarios que se agreguen (códigos 1 y 2) son los administradores"))
        << aviso.toStdString();
}

TEST_F(PuroInicioSinBase, ServidorEnBlancoSeRechazaSinCrearUnaBase)
{
    QString otra = fueraDelPrograma();
    for (const char* proveedor : {"SQLite", "PostgreSQL"}) {
        SCOPED_TRACE(proveedor);
        dialogos.limpiar();
        abiertas.clear();
        ASSERT_TRUE(krd::Escribir({proveedor, "", "", "  ", "qel"}));
        frmLogin* login = arrancar();
        ASSERT_NE(login, nullptr);
        // the settings window for the blank server, then the refusal and the window again
        EXPECT_EQ(abiertas, (QStringList{"frmConfiguracion", "frmConfiguracion"}));
        ASSERT_EQ(dialogos.mostrados.size(), 2) << dialogos.mensajes().join("|").toStdString();
        EXPECT_TRUE(dialogos.mostrados[0].texto.contains("no indica")) << dialogos.mostrados[0].texto.toStdString();
        EXPECT_TRUE(dialogos.mostrados[0].texto.contains("\"Servidor\""));
        EXPECT_EQ(dialogos.mostrados[1].texto, "No se puede establecer una comunicacion con la Base de Datos");
        EXPECT_TRUE(QDir(otra).entryList(QDir::Files).isEmpty());
        EXPECT_FALSE(login->Cargado);
        login->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(PuroInicioSinBase, ArchivoDeConfiguracionVacioSeInformaComoVacio)
{
    escribirArchivo(krd::Ruta(), QByteArray());
    ASSERT_NE(arrancar(), nullptr);
    ASSERT_FALSE(dialogos.mostrados.isEmpty());
    EXPECT_TRUE(dialogos.mostrados[0].texto.contains("está vacío")) << dialogos.mostrados[0].texto.toStdString();
    EXPECT_FALSE(dialogos.mostrados[0].texto.contains("líneas y debe"));
    EXPECT_EQ(abiertas, QStringList{"frmConfiguracion"});

    QString error;
    escribirArchivo(krd::Ruta(), "SQLite\r\n");
    EXPECT_FALSE(krd::Leer(nullptr, &error));
    EXPECT_TRUE(error.contains("tiene 1 línea y debe tener cinco")) << error.toStdString();
}

TEST_F(PuroInicioSinBase, ServidorQueNoContestaCuestaUnaSolaEspera)
{
    ServidorMudo mudo;
    ASSERT_GT(mudo.puerto, 0);
    const QString servidor = QString("127.0.0.1,%1").arg(mudo.puerto);
    // what one attempt costs the server (the driver may knock more than once)
    QString motivo;
    {
        bd::Conexion una("Provider=PostgreSQL;Data Source=" + servidor + ";User Id=qel;Initial Catalog=qel");
        ASSERT_FALSE(una.abrir());
        motivo = una.error().descripcion;
    }
    const int porIntento = mudo.aceptadas;
    ASSERT_GE(porIntento, 1);

    ASSERT_TRUE(krd::Escribir({"PostgreSQL", "qel", "", servidor, "qel"}));
    frmLogin* login = arrancar();
    ASSERT_NE(login, nullptr);
    login->Form_Activate();   // activated again, as after any modal window
    EXPECT_EQ(mudo.aceptadas - porIntento, porIntento);
    // the error box, the message and the settings window; no users window after it
    EXPECT_EQ(abiertas, QStringList{"frmConfiguracion"});
    ASSERT_EQ(dialogos.mostrados.size(), 2) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(dialogos.mostrados[0].titulo, "Ruv Izivu");
    // the connection's own explanation, as it gives it
    EXPECT_TRUE(dialogos.mostrados[0].texto.contains("\nDesc.: (" + motivo + ") \n")) << dialogos.mostrados[0].texto.toStdString();
    EXPECT_EQ(login->cboUsuario->Rows(), 0);
}

TEST_F(PuroInicioSinBase, PrimerArranqueTerminaAlGrabarSinActivarElIngreso)
{
    guion = [this](ui::Formulario* f) {
        auto* c = dynamic_cast<frmConfiguracion*>(f);
        ASSERT_NE(c, nullptr);
        c->txtProveedor->setText("SQLite");
        c->txtServidor->setText("datos");
        c->cmdGrabar_Click();
    };
    arrancar();
    EXPECT_EQ(terminado, 1);
    EXPECT_EQ(abiertas, QStringList{"frmConfiguracion"});
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_TRUE(QFile::exists(krd::Ruta()));
    // nothing reached a database: the first user is created at the next start
    EXPECT_FALSE(QFile::exists(carpeta() + "/datos/qel.db"));
}

TEST_F(Inicio, IngresoAutomaticoLeeElArchivoEnWindows1252)
{
    int id = usuario("Ñandú", "año");
    escribirKRDPrueba();
    escribirArchivo(rutas::Mapear("d:\\KRDUsuario.txt"), QByteArray::number(id) + "\r\na\xf1o\r\n");
    frmLogin* login = arrancar();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(IdUsuario, id);
    EXPECT_EQ(NombreUsuario, "Ñandú");
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_FALSE(login->isVisible()); // logged in: the main window took over
}

TEST_F(Inicio, MasterQelSoloConLaClaveMaestraConfigurada)
{
    usuario("Ana", "a");
    escribirKRDPrueba();
    for (bool conClave : {false, true}) {
        SCOPED_TRACE(conClave);
        config::escribir("Seguridad/ClaveMaestra", conClave ? "maestra" : "");
        frmLogin login;
        login.Form_Load();
        login.Form_Activate();
        ASSERT_EQ(login.cboUsuario->Rows(), conClave ? 2 : 1);
        EXPECT_EQ(login.cboUsuario->columna(login.cboUsuario->Rows() - 1, 1), conClave ? "MasterQel" : "Ana");
    }
    // the password as the office typed its group and key
    for (const char* ajustes : {"[seguridad]\r\nclavemaestra=maestra\r\n", "[SEGURIDAD]\r\nCLAVEMAESTRA=maestra\r\n",
                                "[Seguridad]\r\nclaveMaestra=maestra\r\n"}) {
        SCOPED_TRACE(ajustes);
        QFile f(config::archivo());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(ajustes);
        f.close();
        config::recargar();
        frmLogin login;
        login.Form_Load();
        login.Form_Activate();
        ASSERT_EQ(login.cboUsuario->Rows(), 2);
        EXPECT_EQ(login.cboUsuario->columna(1, 1), "MasterQel");
    }
}

TEST_F(Inicio, ElAvisoDelPrimerDiaSeVaConElPrimerUsuario)
{
    frmUsuarios f;
    f.cargar();
    ASSERT_FALSE(f.findChild<QLabel*>("lblPrimerDia")->isHidden());
    f.cmdAgregar_Click();
    f.findChild<QLineEdit*>("txtNombre")->setText("Ana Gómez");
    f.cmdOk_Click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Usuarios").toInt(), 1);
    // "todavía no hay usuarios" no longer holds
    EXPECT_TRUE(f.findChild<QLabel*>("lblPrimerDia")->isHidden());
}

TEST_F(Inicio, ListadoVacioLimpiaElDetalle)
{
    sql("INSERT INTO Usuarios (User_Nombre, User_Pwd, User_Tipo, User_Fac, User_Cob, User_Activo, User_SopoSeg, User_Mail) "
        "VALUES ('Ana', '', 1, 1, 1, 1, 1, 'ana@x.test')");
    frmUsuarios f;
    f.cargar();
    ASSERT_EQ(f.findChild<QLineEdit*>("txtNombre")->text(), "Ana");
    // a database with users is no first start
    EXPECT_TRUE(f.findChild<QLabel*>("lblPrimerDia")->isHidden());
    ASSERT_TRUE(f.findChild<QCheckBox*>("chkPerfiles_0")->isChecked());
    f.cmdUsuario_Click(0); // " NO Activos": nobody
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No hay datos con esa selección"}); // users exist: the box stays
    for (const char* caja : {"txtCodigo", "txtNombre", "txtPwd", "txtMail"})
        EXPECT_TRUE(f.findChild<QLineEdit*>(caja)->text().isEmpty()) << caja;
    for (const char* marca : {"chkActivo", "chkPerfiles_0", "chkPerfiles_1", "chkArea_0"})
        EXPECT_FALSE(f.findChild<QCheckBox*>(marca)->isChecked()) << marca;
    EXPECT_EQ(f.findChild<ui::ComboLista*>("cboTipo")->currentIndex(), -1);
}

TEST_F(PuroInicioSinBase, ConfiguracionRechazaLoQueElArchivoNoPuedeGuardar)
{
    struct Caso { const char* caja; QString valor; QString mensaje; };
    const Caso casos[] = {
        {"txtServidor", "datos/ő", "El campo 'Servidor' tiene un carácter que no se puede guardar en la configuración: \"ő\""},
        {"txtCatalogo", "qel😀", "El campo 'Catálogo' tiene un carácter que no se puede guardar en la configuración: \"😀\""},
        // the password's characters are not shown
        {"txtPassword", "clave€ő", "El campo 'Contraseña' tiene un carácter que no se puede guardar en la configuración"},
        // a pasted value with its line break would shift the lines after it
        {"txtPassword", "Clave2024\r\n", "El campo 'Contraseña' tiene un salto de línea, que no se puede guardar en la configuración"},
        {"txtUsuario", "qel\nadmin", "El campo 'Usuario' tiene un salto de línea, que no se puede guardar en la configuración"},
        {"txtServidor", "192.168.0.10\r5432", "El campo 'Servidor' tiene un salto de línea, que no se puede guardar en la configuración"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caja);
        dialogos.limpiar();
        frmConfiguracion f;
        f.Form_Load();
        f.txtServidor->setText("datos");
        f.findChild<QLineEdit*>(c.caja)->setText(c.valor);
        f.cmdGrabar_Click();
        EXPECT_EQ(dialogos.mensajes(), QStringList{c.mensaje});
        EXPECT_FALSE(QFile::exists(krd::Ruta()));
        EXPECT_EQ(terminado, 0);
    }
    // nor does the file's own writer take such a value from any other caller
    QString error;
    EXPECT_FALSE(krd::Escribir({"SQLite", "qel", "Clave\n2024", "datos", "qel"}, &error));
    EXPECT_EQ(error, QString("el valor de la línea 3 tiene un carácter que el archivo no puede guardar"));
    EXPECT_FALSE(QFile::exists(krd::Ruta()));
}

TEST_F(PuroInicioSinBase, ConfiguracionGrabaLetrasAcentuadasEnWindows1252)
{
    frmConfiguracion f;
    f.Form_Load();
    f.txtProveedor->setText("SQLite");
    f.txtUsuario->setText("qel");
    f.txtPassword->setText("contraseña€");
    f.txtServidor->setText("/srv/año");
    f.txtCatalogo->setText("qel");
    f.cmdGrabar_Click();
    ASSERT_EQ(terminado, 1) << dialogos.mensajes().join("|").toStdString();
    QFile k(krd::Ruta());
    ASSERT_TRUE(k.open(QIODevice::ReadOnly));
    EXPECT_EQ(k.readAll(), QByteArray("SQLite\r\nqel\r\ncontrase\xf1" "a\x80\r\n/srv/a\xf1o\r\nqel\r\n"));
    QStringList l;
    ASSERT_TRUE(krd::Leer(&l));
    EXPECT_EQ(l, (QStringList{"SQLite", "qel", "contraseña€", "/srv/año", "qel"}));
}

TEST_F(Inicio, VolverSinUsuariosDejaAceptarAbrirLosUsuariosOtraVez)
{
    escribirKRDPrueba();
    // Volver in the first users window, nobody added
    frmLogin* login = arrancar();
    ASSERT_NE(login, nullptr);
    ASSERT_EQ(abiertas, QStringList{"frmUsuarios"});
    ASSERT_EQ(login->cboUsuario->Rows(), 0);
    // Aceptar opens the users window again; left again without anybody, a word says so
    login->cmdAceptar_Click();
    EXPECT_EQ(abiertas, (QStringList{"frmUsuarios", "frmUsuarios"}));
    ASSERT_EQ(dialogos.mostrados.size(), 1) << dialogos.mensajes().join("|").toStdString();
    EXPECT_TRUE(dialogos.mostrados[0].texto.startsWith("Todavía no hay ningún usuario")) << dialogos.mostrados[0].texto.toStdString();
    // the third time the first user is added there: the list has him, proposed
    int id = 0;
    guion = [&](ui::Formulario*) { id = usuario("Ana Gómez", "clave1"); };
    login->cmdAceptar_Click();
    EXPECT_EQ(abiertas.size(), 3);
    ASSERT_EQ(login->cboUsuario->Rows(), 1);
    EXPECT_EQ(IdUsuario, id);
    EXPECT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_EQ(terminado, 0);
}

// KRD.txt as a person writes it (printf on a UTF-8 terminal, Notepad's UTF-8 or Unicode) or
// as this program's window writes it (Windows-1252): the five lines read as typed.
TEST_F(PuroInicioSinBase, KRDSeLeeEnLaCodificacionEnQueSeEscribio)
{
    const QStringList esperadas = {"SQLite", "qel", "contraseña", "/srv/Administración/datos", "qel"};
    const QString texto = esperadas.join("\r\n") + "\r\n";
    QByteArray utf16le("\xFF\xFE");
    for (QChar c : texto) utf16le += char(c.unicode() & 0xFF), utf16le += char(c.unicode() >> 8);
    const struct { const char* que; QByteArray bytes; } casos[] = {
        {"UTF-8 (printf)", texto.toUtf8()},
        {"UTF-8 with mark, LF only", "\xEF\xBB\xBF" + QString(texto).remove('\r').toUtf8()},
        {"Windows-1252", texto.toLatin1()},
        {"UTF-16 LE with mark", utf16le},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        escribirArchivo(krd::Ruta(), c.bytes);
        QStringList l;
        QString error;
        ASSERT_TRUE(krd::Leer(&l, &error)) << error.toStdString();
        EXPECT_EQ(l, esperadas);
    }
    // what the window writes reads back as typed, also a text whose Windows-1252 bytes are
    // valid UTF-8 ("PeÃ±a" would come back as "Peña")
    for (const QStringList& v : {QStringList{"SQLite", "qel", "PeÃ±a", "datos", "qel"},
                                 QStringList{"SQLite", "qel", "contraseña€", "/srv/año", "qel"}}) {
        ASSERT_TRUE(krd::Escribir(v));
        QStringList l;
        ASSERT_TRUE(krd::Leer(&l));
        EXPECT_EQ(l, v);
    }
}

// The office's database in a folder with an accent, named in a KRD.txt written by printf: the
// start-up opens it, with its users, and makes no other database in a misread folder.
TEST_F(PuroInicioSinBase, CarpetaConAcentoEnKRDEnUtf8AbreLaBaseQueExiste)
{
    if (prueba::usaPostgres()) GTEST_SKIP() << "la carpeta de la base es de SQLite";
    QString nombre;
    const QString cadena = prueba::crearBaseConEsquema(&nombre);
    const bd::DatosConexion d = bd::interpretarCadena(cadena);
    ASSERT_EQ(d.proveedor, "SQLite");
    {
        bd::Conexion c(cadena);
        ASSERT_TRUE(c.abrir());
        usuarioRapido(c, "Ana", "a");
    }
    const QString oficina = carpeta() + QString::fromUtf8("/Administración");
    ASSERT_TRUE(QDir().mkpath(oficina));
    ASSERT_TRUE(QFile::link(d.servidor, oficina + "/datos"));
    escribirArchivo(krd::Ruta(), ("SQLite\r\nqel\r\n\r\n" + oficina + "/datos\r\n" + d.catalogo + "\r\n").toUtf8());
    frmLogin* login = arrancar();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(abiertas.isEmpty()) << abiertas.join(",").toStdString();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(ServidorBD, oficina + "/datos");
    ASSERT_EQ(login->cboUsuario->Rows(), 1);
    EXPECT_EQ(login->cboUsuario->columna(0, 1), "Ana");
    EXPECT_FALSE(QFile::exists(carpeta() + QString::fromUtf8("/AdministraciÃ³n")));
    login->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    prueba::borrarBase(nombre);
}
