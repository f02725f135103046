// The renewal desk against a real database, the FTP test server (an incoming and an outgoing
// account) and real folders behind the drive letters.
#include "common/corteconfirmar.h"
#include "common/ftpprueba.h"
#include "common/llenadoentransaccion.h"
#include "common/turnoajeno.h"
#include "common/ventanaprueba.h"
#include "common/versionnueva.h"
#include "platform/config.h"
#include "platform/db/sqltexto.h"
#include "platform/net/codificacion.h"
#include "platform/rutas.h"
#include "renewals/RelojReno.h"
#include "renewals/frmRenoMail.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTimer>

namespace testdeskmesa_ {

QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escribir(const QString& ruta, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray pedido(const QString& licencia, const QString& extra = QString())
{
    return codif::aWindows1252("Licencia: " + licencia + "\r\nDomicilio: Calle 1\r\nTeléfono: 4555\r\nVersión: 1650\r\n" + extra);
}

} // namespace testdeskmesa_
using namespace testdeskmesa_;

class MesaReno : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        prueba::VentanaPrueba::SetUp();
        relojreno::fijar([] { return QDateTime(QDate(2024, 7, 15), QTime(10, 31, 5)); });
        for (const char* d : {"D/renoBAJADOS", "D/renoSUBIR", "T/KRD/RenoIN", "T/KRD/RenoOUT", "C"}) QDir().mkpath(carpeta() + "/" + d);
        config::escribir("Cobranza/Casilla", "cobranzas@qel.test");
        config::escribir("Renovaciones/RutaRedCompartida", "t:");
        sql("INSERT INTO Usuarios (User_Id, User_Nombre) VALUES (3, 'ana')");
        IdUsuario = 3;
    }
    void TearDown() override
    {
        relojreno::fijar(nullptr);
        prueba::VentanaPrueba::TearDown();
    }

    // The FTP server with the incoming account "qeltest" and the outgoing "salida".
    void conFtp()
    {
        ASSERT_TRUE(ftp.iniciar());
        ASSERT_TRUE(salida.isValid());
        orden("ADDUSER salida " + salida.path());
        config::escribir("Renovaciones/FtpServidor", ftp.servidor());
        config::escribir("Renovaciones/FtpUsuarioEntrada", ftp.usuario);
        config::escribir("Renovaciones/FtpUsuarioSalida", "salida");
        config::escribir("Renovaciones/FtpClave", ftp.clave);
    }
    void orden(const QString& o) { ASSERT_TRUE(ftp.orden(o)) << o.toStdString(); }

    void cliente(int cod, const QString& licencia, int estado = 1, int empresa = 1, const QString& domicilio = "Calle 1",
                 int vendedor = 1)
    {
        sql(QString("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_Licencia, Cli_Domicilio, Cli_Tel, Cli_Version, "
                    "Cli_Estado, Cli_Empresa, Cli_Vendedor, Cli_CondiPago) VALUES (%1, %2, %3, %4, %5, '4555', 2, %6, %7, %8, 1)")
                .arg(cod).arg(bd::Texto("Cliente " + QString::number(cod)), bd::Texto("Fac " + QString::number(cod)),
                              bd::Texto(licencia), bd::Texto(domicilio))
                .arg(estado).arg(empresa).arg(vendedor));
    }
    void factura(int cliente, const char* tipo, int nro, QDate fecha, double total)
    {
        sql(QString("INSERT INTO Ventas (FVen_Cliente, FVen_Tipo, FVen_Nro, FVen_Fecha, FVen_Total, FVen_Saldo, FVen_Empresa) "
                    "VALUES (%1, '%2', %3, %4, %5, %5, 1)").arg(cliente).arg(tipo).arg(nro).arg(bd::Fecha(fecha)).arg(total, 0, 'f', 2));
    }
    // A statement on the table fails from now on, until permitir.
    void forzarFallo(const QString& tabla)
    {
        if (prueba::usaPostgres()) {
            sql("CREATE OR REPLACE FUNCTION fallo_forzado() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'fallo forzado'; END; $$ "
                "LANGUAGE plpgsql");
            sql("CREATE TRIGGER fallo_" + tabla + " BEFORE INSERT ON " + tabla + " FOR EACH ROW EXECUTE FUNCTION fallo_forzado()");
        } else {
            sql("CREATE TRIGGER fallo_" + tabla + " BEFORE INSERT ON " + tabla + " BEGIN SELECT RAISE(ABORT, 'fallo forzado'); END");
        }
    }
    void permitir(const QString& tabla)
    {
        sql(prueba::usaPostgres() ? "DROP TRIGGER fallo_" + tabla + " ON " + tabla : "DROP TRIGGER fallo_" + tabla);
    }

    frmRenoMail* mesa() { return static_cast<frmRenoMail*>(abrir("frmRenoMail")); }
    QString d(const QString& r) const { return carpeta() + "/D/" + r; }
    // the shared folder, spelt as every window spells it
    QString t(const QString& r) const { return carpeta() + "/T/KRD/" + r; }
    QString entrada(const QString& n) const { return ftp.home.path() + "/" + n; }
    QStringList contadores(frmRenoMail* m)
    {
        return {m->lblFTPCuantos->text(), m->lblFTPBajados->text(), m->lblFTPProcesados->text(), m->lblFTPSubidos->text()};
    }
    int cuenta(const QString& tabla) { return valor("SELECT COUNT(*) FROM " + tabla).toInt(); }
    QString log() { return codif::desdeWindows1252(leer(d("RenoFTP.log"))); }

    prueba::ServidorFtp ftp;
    QTemporaryDir salida;
};

TEST_F(MesaReno, IdentificaAlClientePorLicenciaDomicilioOBaja)
{
    cliente(120, "Juan Perez");
    cliente(130, "Ana Gomez SRL", 1, 1, "Belgrano 10");
    cliente(131, "Ana Gomez", 1, 1, "Mitre 20");
    cliente(132, "Otra Ana Gomez", 1, 1, "Mitre 20 bis");
    cliente(45, "Pedro Baja", 2);
    cliente(46, "Pedro Baja Activo");
    cliente(50, "Rosa No Renovada", 3);
    cliente(60, "O'Brien Seguros");
    struct Caso {
        const char* nombre;
        QByteArray bytes;
        QString respuesta;   // reply file expected ("" none)
        QString linea;       // the log's line for a filed request
        bool queda;          // stays in the download folder
    };
    const QList<Caso> casos{
        {"a.txt", pedido("Juan Perez"), "Ra.txt", "0120,a.txt,Renovación por FTP 15/07/2024 10:31", false},
        {"b.txt", pedido("Juan Perez", "Cliente: 0\r\n"), "Rb.txt", "0120,b.txt,Renovación por FTP 15/07/2024 10:31", false},
        {"c.txt", pedido("Juan Perez", "Cliente: 121\r\n"), "", "***No puedo saber quien es: Juan Perez", false},
        {"d.txt", codif::aWindows1252("Licencia: Ana Gomez\r\nDomicilio: Mitre 20 bis\r\n"), "Rd.txt", "0132,d.txt,Renovación por FTP 15/07/2024 10:31", false},
        {"e.txt", codif::aWindows1252("Licencia: Ana Gomez\r\nDomicilio: Mitre\r\n"), "", "***Licencia duplicada: Ana Gomez", false},
        {"f.txt", pedido("Pedro Baja", "Cliente: 99\r\n"), "", "0045 Dado de baja", false},
        {"g.txt", pedido("Rosa No Renovada"), "", "***No puedo saber quien es: Rosa No Renovada", false},
        {"h.txt", pedido("O'Brien"), "Rh.txt", "0060,h.txt,Renovación por FTP 15/07/2024 10:31", false},
        // the sender's "%" is a letter of the licence, not a pattern that names every customer
        {"i.txt", pedido("Juan%Perez"), "", "***No puedo saber quien es: Juan%Perez", false},
        {"j.txt", codif::aWindows1252("Cliente: 5\r\nVersión: 1\r\n"), "", "", true},
    };
    // a renewal with nothing owed gets the greeting, the mailbox and the signature, written as
    // lines of the file
    const QByteArray respuesta = "Estimado Productor(a):\r\n\r\n"
                                 "Para cualquier consulta enviar mail a cobranzas@qel.test\r\n\r\n"
                                 "El equipo de Qel Rudodove\r\n\r\n\r\n";
    frmRenoMail* m = mesa();
    for (const auto& c : casos) {
        escribir(d("renoBAJADOS/") + c.nombre, c.bytes);
        const QString antes = log();
        const auto fin = m->ProcesarSolicitud(d("renoBAJADOS/") + c.nombre);
        EXPECT_NE(fin, frmRenoMail::Fin::Error) << c.nombre;
        EXPECT_EQ(QFile::exists(d("renoBAJADOS/") + c.nombre), c.queda) << c.nombre;
        EXPECT_EQ(QFile::exists(t("RenoIN/") + c.nombre), !c.queda) << c.nombre;
        if (!c.respuesta.isEmpty()) EXPECT_EQ(leer(d("renoSUBIR/") + c.respuesta), respuesta) << c.nombre;
        EXPECT_EQ(log().mid(antes.size()), c.linea.isEmpty() ? QString() : c.linea + "\r\n") << c.nombre;
    }
    EXPECT_EQ(QDir(d("renoSUBIR")).entryList(QDir::Files).size(), 4);
    EXPECT_EQ(cuenta("Renovaciones"), 4);
    // a request gone since the listing ends its reading
    const QString antes = log();
    EXPECT_EQ(m->ProcesarSolicitud(d("renoBAJADOS/ya-no-esta.txt")), frmRenoMail::Fin::Ilegible);
    EXPECT_EQ(log(), antes);
}

TEST_F(MesaReno, UnPedidoSinClienteNoMuestraElDelPedidoAnterior)
{
    cliente(120, "Juan Perez");
    factura(120, "A", 7, QDate(2024, 6, 10), 1500);
    frmRenoMail* m = mesa();
    escribir(d("renoBAJADOS/a.txt"), pedido("Juan Perez"));
    ASSERT_NE(m->ProcesarSolicitud(d("renoBAJADOS/a.txt")), frmRenoMail::Fin::Error);
    EXPECT_FALSE(m->lblCliente->text().isEmpty());
    EXPECT_EQ(m->lblCuantas->text(), "1");
    EXPECT_EQ(m->lblSaldo->text(), "$ 1.500,00");
    EXPECT_EQ(m->grdFacturas->Rows(), 1);

    // a request nobody is found for is filed with its line, and shows no customer's debt
    for (const char* nombre : {"b.txt", "c.txt"}) {
        escribir(d("renoBAJADOS/") + nombre, nombre == QString("b.txt") ? pedido("Nadie Conocido")
                                                                          : pedido("Juan Perez", "Cliente: 121\r\n"));
        const QString antes = log();
        ASSERT_EQ(m->ProcesarSolicitud(d("renoBAJADOS/") + nombre), frmRenoMail::Fin::Archivada) << nombre;
        EXPECT_TRUE(log().mid(antes.size()).startsWith("***No puedo saber quien es: ")) << nombre;
        EXPECT_EQ(m->lblCliente->text(), "") << nombre;
        EXPECT_EQ(m->lblCuantas->text(), "0") << nombre;
        EXPECT_EQ(m->lblSaldo->text(), "$ 0,00") << nombre;
        EXPECT_EQ(m->grdFacturas->Rows(), 0) << nombre;
        // and the next request found shows its own customer again
        const QString otra = d("renoBAJADOS/otra-") + nombre;
        escribir(otra, pedido("Juan Perez"));
        ASSERT_NE(m->ProcesarSolicitud(otra), frmRenoMail::Fin::Error);
        EXPECT_EQ(m->lblCuantas->text(), "1") << nombre;
    }
}

TEST_F(MesaReno, UnPedidoDeIdaYVueltaPorFtp)
{
    conFtp();
    cliente(120, "Juan Perez");
    factura(120, "A", 7, QDate(2024, 6, 10), 1500);
    escribir(entrada("pedido1.txt"), pedido("Juan Perez"));
    frmRenoMail* m = mesa();
    // clicks, ticks and a close that come while the run yields change nothing
    bool durante = false;
    QTimer::singleShot(0, m, [&] {
        durante = m->enCurso();
        m->cmdSinFTP->click();
        m->cmdFTP->click();
        m->Timer1_Timer();
        EXPECT_FALSE(m->Unload());
    });
    m->cmdFTP->click();
    EXPECT_TRUE(durante);

    EXPECT_EQ(contadores(m), QStringList({"1", "1", "1", "1"}));
    EXPECT_FALSE(QFile::exists(entrada("pedido1.txt")));
    const QByteArray esperado = codif::aWindows1252(
        "Estimado Productor(a):\r\n\r\nPara cualquier consulta enviar mail a cobranzas@qel.test\r\n\r\n"
        "Le recordamos que según nuestros registros su cuenta registra facturas\r\n"
        "pendientes de cancelación de acuerdo al siguiente detalle: \r\n\r\n"
        "--------------------------------\r\nFactura   Fecha          Importe\r\n--------------------------------\r\n"
        "A 7 10/06/2024     $1.500,00\r\n\r\n\r\nSaldo adeudado:     $1.500,00  (S.E.U.O)\r\n\r\n"
        "El equipo de Qel Rudodove\r\n\r\n\r\n");
    EXPECT_EQ(leer(salida.path() + "/Rpedido1.txt"), esperado);
    EXPECT_EQ(leer(t("RenoOUT/Rpedido1.txt")), esperado);
    EXPECT_EQ(leer(t("RenoIN/pedido1.txt")), pedido("Juan Perez"));
    EXPECT_TRUE(QDir(d("renoSUBIR")).isEmpty());
    EXPECT_TRUE(QDir(d("renoBAJADOS")).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(valor("SELECT Ren_Comentario FROM Renovaciones WHERE Ren_Cli = 120").toString(), "Renovación por FTP 15/07/2024 10:31");
    EXPECT_EQ(valor("SELECT Ren_UserAlta FROM Renovaciones").toInt(), 3);
    EXPECT_EQ(cuenta("RenoSolicitudes"), 1);
    EXPECT_EQ(log(), "0120,pedido1.txt,Renovación por FTP 15/07/2024 10:31\r\n");
    EXPECT_EQ(m->grdFacturas->Rows(), 1);
    EXPECT_EQ(m->lblCuantas->text(), "1");
}

TEST_F(MesaReno, TresFacturasDanAvisoDeDeudaYNota)
{
    cliente(120, "Juan Perez");
    factura(120, "A", 1, QDate(2024, 4, 10), 100);
    factura(120, "X", 2, QDate(2024, 5, 10), 100);
    factura(120, "A", 3, QDate(2024, 6, 10), 100);
    // a pending receipt of before the period is in the opening balance once only
    factura(120, "A", 0, QDate(2024, 1, 10), 50);
    sql("INSERT INTO PagosPendientes (PagP_Cli, PagP_FechaRec, PagP_Importe, PagP_Empresa, PagP_Presup) VALUES (120, "
        + bd::Fecha(QDate(2024, 2, 1)) + ", 50, 1, 0)");
    escribir(d("renoBAJADOS/p.txt"), pedido("Juan Perez"));
    frmRenoMail* m = mesa();
    // the note refused: nothing answered, the request waits
    forzarFallo("Detalle");
    EXPECT_EQ(m->ProcesarSolicitud(d("renoBAJADOS/p.txt")), frmRenoMail::Fin::Error);
    EXPECT_TRUE(QDir(d("renoSUBIR")).isEmpty());
    EXPECT_TRUE(QFile::exists(d("renoBAJADOS/p.txt")));
    EXPECT_EQ(cuenta("RenoSolicitudes"), 0);
    permitir("Detalle");
    QFile::remove(d("RenoFTP.log"));
    EXPECT_EQ(m->ProcesarSolicitud(d("renoBAJADOS/p.txt")), frmRenoMail::Fin::Respondida);
    EXPECT_EQ(m->FacturasPendientes, 3);
    const QString r = codif::desdeWindows1252(leer(d("renoSUBIR/Rp.txt")));
    EXPECT_TRUE(r.contains("No podemos proceder con la Renovación Automática\r\n"));
    EXPECT_TRUE(r.contains("A 1 10/04/2024       $100,00\r\nB 2 10/05/2024       $100,00\r\nA 3 10/06/2024       $100,00\r\n"));
    EXPECT_EQ(cuenta("Renovaciones"), 0);
    EXPECT_EQ(valor("SELECT Det_Detalle FROM Detalle WHERE Det_Cliente = 120").toString(),
              "*** Renovación por FTP. No renovado. Envio de deuda 15/07/2024 10:31");
    EXPECT_EQ(log(), "0120,p.txt,No renovado por deuda,300.00\r\n");
}

// On one day the invoices come before the credit note and the receipt against them, whatever
// the order they were stored in: the running balance never shows a credit the customer does not
// have. Worked by hand from 0: 48.400,00 and 96.800,00, less the credit note 48.400,00, less
// the receipt 0,00 (in the order stored: -48.400,00, 0,00, 48.400,00, 0,00).
TEST_F(MesaReno, EnUnDiaLasFacturasVanAntesQueSuNotaDeCreditoYElRecibo)
{
    cliente(120, "Juan Perez");
    const QDate dia(2024, 6, 10);
    factura(120, "C", 5, dia, -48400);   // stored first
    factura(120, "A", 4410, dia, 48400);
    factura(120, "A", 4411, dia, 48400);
    sql("INSERT INTO Pagos (Pag_Cliente, Pag_Fecha, Pag_Importe, Pag_Empresa, Pag_Tipo, Pag_FPago, Pag_FechaPago, Pag_Recibo, "
        "Pag_Descuento) VALUES (120, " + bd::Fecha(dia) + ", 48400, 1, 'A', 2, " + bd::Fecha(dia) + ", 4521, 0)");
    factura(120, "C", 3, QDate(2024, 6, 3), -100);   // an earlier day's credit note comes before them all
    factura(120, "A", 4300, QDate(2024, 6, 3), 100);
    escribir(d("renoBAJADOS/p.txt"), pedido("Juan Perez"));
    frmRenoMail* m = mesa();
    ASSERT_NE(m->ProcesarSolicitud(d("renoBAJADOS/p.txt")), frmRenoMail::Fin::Error);
    QStringList filas;
    for (int i = 0; i < m->grdFacturas->Rows(); ++i)
        filas << m->grdFacturas->celda(i, "Tipo") + " " + m->grdFacturas->celda(i, "Nro") + " " + m->grdFacturas->celda(i, "Saldo");
    EXPECT_EQ(filas, (QStringList{"A 4300 $ 100,00", "C 3 $ 0,00", "A 4410 $ 48.400,00", "A 4411 $ 96.800,00",
                                  "C 5 $ 48.400,00", "A 4521 $ 0,00"}));
    EXPECT_EQ(m->lblSaldo->text(), "$ 0,00");
    EXPECT_EQ(m->lblCuantas->text(), "0");
}

TEST_F(MesaReno, UnFalloDeLaBaseNoContestaYElProximoContestaUnaVez)
{
    conFtp();
    cliente(120, "Juan Perez");
    factura(120, "A", 7, QDate(2024, 6, 10), 100);
    escribir(entrada("p.txt"), pedido("Juan Perez"));
    for (const QString tabla : {"Renovaciones", "RenoSolicitudes", "Deuda"}) {
        SCOPED_TRACE(tabla.toStdString());
        forzarFallo(tabla);
        frmRenoMail* m = mesa();
        m->cmdFTP->click();
        EXPECT_TRUE(QFile::exists(entrada("p.txt")));
        EXPECT_TRUE(QFile::exists(d("renoBAJADOS/p.txt")));
        EXPECT_TRUE(QDir(d("renoSUBIR")).isEmpty());
        EXPECT_TRUE(QDir(salida.path()).isEmpty());
        EXPECT_EQ(cuenta("Renovaciones"), 0);
        EXPECT_EQ(cuenta("RenoSolicitudes"), 0);
        EXPECT_TRUE(log().contains("***Error en p.txt"));
        permitir(tabla);
        m->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    frmRenoMail* m = mesa();
    m->cmdFTP->click();
    m->cmdFTP->click();
    EXPECT_EQ(cuenta("Renovaciones"), 1);
    EXPECT_FALSE(QFile::exists(entrada("p.txt")));
    EXPECT_TRUE(QFile::exists(salida.path() + "/Rp.txt"));
}

// A database a newer version of the program upgraded, with the desk in automatic mode and two
// requests waiting, of a known customer and of an unknown one: the pass stops at the first, says
// why in words in one box, leaves both requests for later and answers none, and switches the
// automatic passes off, so that no pass says it again; the log says why.
TEST_F(MesaReno, BaseMasNuevaLoDiceUnaVezYDetieneLaMesa)
{
    cliente(120, "Juan Perez");
    factura(120, "A", 7, QDate(2024, 6, 10), 1234567.89);
    for (const QString& desconocido : {QString(), QString("Nadie Conocido")}) {
        SCOPED_TRACE(desconocido.isEmpty() ? "cliente conocido" : "cliente desconocido");
        QDir(d("renoBAJADOS")).removeRecursively();
        escribir(d("renoBAJADOS/a.txt"), pedido(desconocido.isEmpty() ? "Juan Perez" : desconocido));
        escribir(d("renoBAJADOS/b.txt"), pedido("Juan Perez"));
        frmRenoMail* m = mesa();
        m->cmdHabilitar->click();
        ASSERT_TRUE(m->Timer1->isActive());
        if (desconocido.isEmpty()) ASSERT_NO_FATAL_FAILURE(prueba::OtraVersionActualiza(cn().cadena()));
        dialogos.limpiar();
        m->cmdSinFTP->click();
        const QStringList cajas = dialogos.mensajes();
        ASSERT_EQ(cajas.size(), 1) << cajas.join(" | ").toStdString();
        EXPECT_TRUE(cajas[0].contains("actualizada por una versión más nueva del programa")) << cajas[0].toStdString();
        EXPECT_FALSE(cajas[0].contains(QString::number(bd::ERR_BASE_MAS_NUEVA))) << cajas[0].toStdString();
        EXPECT_FALSE(m->Timer1->isActive());
        EXPECT_EQ(m->lblEstado->text(), "Detenido");
        EXPECT_TRUE(QFile::exists(d("renoBAJADOS/a.txt")));
        EXPECT_TRUE(QFile::exists(d("renoBAJADOS/b.txt")));
        EXPECT_TRUE(QDir(d("renoSUBIR")).isEmpty());
        EXPECT_EQ(cuenta("Renovaciones"), 0);
        EXPECT_EQ(cuenta("RenoSolicitudes"), 0);
        EXPECT_EQ(log().count("***Proceso detenido: La base de datos fue actualizada"), desconocido.isEmpty() ? 1 : 2);
        m->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(MesaReno, SinPedidosSoloEnviaLasRespuestasTerminadas)
{
    conFtp();
    escribir(d("renoSUBIR/Rviejo.txt"), "respuesta\r\n");
    escribir(d("renoSUBIR/Rotro.txt.parcial"), "a medias\r\n");
    escribir(d("renoBAJADOS/quieto.txt"), pedido("Nadie"));
    frmRenoMail* m = mesa();
    m->cmdFTP->click();
    EXPECT_EQ(contadores(m), QStringList({"0", "0", "0", "1"}));
    EXPECT_EQ(leer(salida.path() + "/Rviejo.txt"), "respuesta\r\n");
    EXPECT_EQ(leer(t("RenoOUT/Rviejo.txt")), "respuesta\r\n");
    EXPECT_FALSE(QFile::exists(salida.path() + "/Rotro.txt.parcial"));
    EXPECT_EQ(QDir(d("renoSUBIR")).entryList(QDir::Files), QStringList{"Rotro.txt.parcial"});
    EXPECT_TRUE(QFile::exists(d("renoBAJADOS/quieto.txt")));
    // the outgoing account refuses a bad password: nothing sent, the reply waits
    escribir(d("renoSUBIR/Rviejo.txt"), "otra\r\n");
    config::escribir("Renovaciones/FtpClave", "mala");
    m->cmdFTP->click();
    EXPECT_EQ(m->lblFTPSubidos->text(), "0");
    EXPECT_TRUE(QFile::exists(d("renoSUBIR/Rviejo.txt")));
}

// A blank licence is held by anyone, so the address decides: it names the one customer of the
// product found there, or files the request as a licence held by several. Without an address
// it names nobody, not even the one customer of the product that holds a licence and owes money.
TEST_F(MesaReno, UnaLicenciaEnBlancoLaDecideElDomicilio)
{
    cliente(120, "Juan Perez");
    factura(120, "A", 7, QDate(2024, 6, 10), 54450);
    cliente(310, "QEL-0310-ESTUDIO", 1, 1, QString::fromUtf8("Av. Colón 1250"));
    cliente(320, "QEL-0320", 1, 1, QString::fromUtf8("San Martín 88"));
    cliente(321, "QEL-0321", 1, 1, QString::fromUtf8("San Martín 880 1º B"));
    cliente(330, "QEL-0330", 2, 1, QString::fromUtf8("Av. Colón 1250 (anterior)"));
    const QString duplicada = "***Licencia duplicada: ";
    struct Caso {
        QString domicilio;   // the request's "Domicilio:" line, or none
        QString linea;       // the log's line
    };
    const QList<Caso> casos{
        {QString::fromUtf8("Domicilio: Av. Colón 1250\r\n"), "0310,%1,Renovación por FTP 15/07/2024 10:31"},
        // written in capitals, accented ones too, as an installation may send it
        {QString::fromUtf8("Domicilio: AV. COLÓN 1250\r\n"), "0310,%1,Renovación por FTP 15/07/2024 10:31"},
        {QString::fromUtf8("Domicilio: San Martín 88\r\n"), duplicada},
        {"Domicilio: Calle 9\r\n", duplicada},
        {"", duplicada},
    };
    const QList<QString> licencias{QString(), QString("   "), QString(QChar(0xA0)) + " " + QChar(0xA0)};
    frmRenoMail* m = mesa();
    int n = 0, renovados = 0;
    for (const QString& licencia : licencias) {
        for (const Caso& c : casos) {
            const QString nombre = QString("blanco%1.txt").arg(++n);
            SCOPED_TRACE((nombre + " [" + licencia + "] " + c.domicilio).toStdString());
            escribir(d("renoBAJADOS/") + nombre,
                     codif::aWindows1252("Licencia: " + licencia + "\r\n" + c.domicilio + QString::fromUtf8("Teléfono: 4555\r\n")));
            const QString antes = log();
            const auto fin = m->ProcesarSolicitud(d("renoBAJADOS/") + nombre);
            const bool nombra = c.linea.startsWith("0310");
            EXPECT_EQ(fin, nombra ? frmRenoMail::Fin::Respondida : frmRenoMail::Fin::Archivada);
            EXPECT_EQ(log().mid(antes.size()), (nombra ? c.linea.arg(nombre) : c.linea) + "\r\n");
            EXPECT_EQ(QFile::exists(d("renoSUBIR/R") + nombre), nombra);
            EXPECT_TRUE(QFile::exists(t("RenoIN/") + nombre));
            renovados += nombra;
        }
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Renovaciones WHERE Ren_Cli = 310").toInt(), renovados);
    EXPECT_EQ(cuenta("Renovaciones"), 6);
    EXPECT_EQ(cuenta("Detalle"), 0);
}

// The server's disk fills during a reply's upload: it keeps a part and answers 426. The reply is
// not counted, not filed and stays to be sent; the part is not left for the customer; the next
// run sends it whole.
TEST_F(MesaReno, UnaRespuestaCortadaPorElServidorQuedaParaLaProximaCorrida)
{
    conFtp();
    cliente(120, "Juan Perez");
    escribir(entrada("p.txt"), pedido("Juan Perez"));
    orden("DISKFULL Rp.txt 40");
    frmRenoMail* m = mesa();
    m->cmdFTP->click();
    EXPECT_EQ(contadores(m), QStringList({"1", "1", "1", "0"}));
    const QByteArray respuesta = leer(d("renoSUBIR/Rp.txt"));
    ASSERT_GT(respuesta.size(), 40);
    EXPECT_FALSE(QFile::exists(salida.path() + "/Rp.txt"));
    EXPECT_FALSE(QFile::exists(t("RenoOUT/Rp.txt")));

    orden("CLEAR");
    m->cmdFTP->click();
    EXPECT_EQ(contadores(m), QStringList({"0", "0", "0", "1"}));
    EXPECT_EQ(leer(salida.path() + "/Rp.txt"), respuesta);
    EXPECT_EQ(leer(t("RenoOUT/Rp.txt")), respuesta);
    EXPECT_TRUE(QDir(d("renoSUBIR")).isEmpty());
}

// A request with nothing to answer (cut to nothing, or fetched while it still arrived) waits in
// the download folder; the real one sent later under its name is fetched and answered.
TEST_F(MesaReno, UnPedidoVacioNoDejaAfueraAlQueLlegaConSuNombre)
{
    conFtp();
    cliente(120, "Juan Perez");
    frmRenoMail* m = mesa();
    const QList<QByteArray> vacios{QByteArray(), codif::aWindows1252(QString::fromUtf8("Versión: 1650\r\n"))};
    for (const QByteArray& vacio : vacios) {
        SCOPED_TRACE(vacio.toStdString());
        escribir(entrada("v.txt"), vacio);
        m->cmdFTP->click();
        EXPECT_EQ(leer(d("renoBAJADOS/v.txt")), vacio);
        EXPECT_TRUE(QDir(d("renoSUBIR")).isEmpty());

        escribir(entrada("v.txt"), pedido("Juan Perez"));
        m->cmdFTP->click();
        EXPECT_EQ(contadores(m), QStringList({"1", "1", "1", "1"}));
        EXPECT_FALSE(QFile::exists(d("renoBAJADOS/v.txt")));
        EXPECT_FALSE(QFile::exists(entrada("v.txt")));
        EXPECT_EQ(leer(t("RenoIN/v.txt")), pedido("Juan Perez"));
        EXPECT_TRUE(QFile::exists(salida.path() + "/Rv.txt"));
        EXPECT_FALSE(log().contains("otro contenido"));
        sql("DELETE FROM RenoSolicitudes");
        sql("DELETE FROM Renovaciones");
        QFile::remove(salida.path() + "/Rv.txt");
    }
}

TEST_F(MesaReno, TransferenciaCortadaYBorradoRechazado)
{
    conFtp();
    cliente(120, "Juan Perez");
    escribir(entrada("p.txt"), pedido("Juan Perez"));
    orden("BREAK p.txt");
    frmRenoMail* m = mesa();
    m->cmdFTP->click();
    EXPECT_EQ(contadores(m), QStringList({"1", "0", "0", "0"}));
    EXPECT_TRUE(QFile::exists(entrada("p.txt")));
    EXPECT_TRUE(QDir(d("renoBAJADOS")).entryList(QDir::Files).isEmpty());

    // answered, but the server keeps its copy: the next run finds it finished already
    orden("CLEAR");
    orden("REFUSE p.txt");
    m->cmdFTP->click();
    EXPECT_EQ(contadores(m), QStringList({"1", "1", "1", "1"}));
    EXPECT_TRUE(QFile::exists(entrada("p.txt")));
    EXPECT_TRUE(log().contains("***No se pudo borrar en el servidor: p.txt"));
    orden("CLEAR");
    m->cmdFTP->click();
    EXPECT_FALSE(QFile::exists(entrada("p.txt")));
    EXPECT_EQ(cuenta("Renovaciones"), 1);
    EXPECT_EQ(m->lblFTPSubidos->text(), "0");
    EXPECT_EQ(log().count("0120,p.txt"), 1);
}

TEST_F(MesaReno, ArchivadoFallidoTrasElRegistroSeTerminaSinRegistrarDeNuevo)
{
    cliente(120, "Juan Perez");
    escribir(d("renoBAJADOS/p.txt"), pedido("Juan Perez"));
    QDir(t("RenoIN")).removeRecursively();
    frmRenoMail* m = mesa();
    m->cmdSinFTP->click();
    EXPECT_TRUE(QFile::exists(d("renoBAJADOS/p.txt")));
    EXPECT_TRUE(QFile::exists(d("renoSUBIR/Rp.txt")));
    QDir().mkpath(t("RenoIN"));
    m->cmdSinFTP->click();
    EXPECT_FALSE(QFile::exists(d("renoBAJADOS/p.txt")));
    EXPECT_TRUE(QFile::exists(t("RenoIN/p.txt")));
    EXPECT_EQ(cuenta("Renovaciones"), 1);
    EXPECT_EQ(log().count("0120,p.txt"), 1);
}

TEST_F(MesaReno, DosMesasALaVezRegistranUnaVez)
{
    cliente(120, "Juan Perez");
    escribir(d("renoBAJADOS/p.txt"), pedido("Juan Perez"));
    // the other desk's copy of the same request: same name, bytes and time
    escribir(carpeta() + "/otra/p.txt", pedido("Juan Perez"));
    {
        QFile f(carpeta() + "/otra/p.txt");
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QFileInfo(d("renoBAJADOS/p.txt")).lastModified(), QFileDevice::FileModificationTime);
    }
    frmRenoMail* m = mesa();
    auto* otra = new frmRenoMail;
    otra->cargar();
    // the other desk answers while this one waits with its reply not yet recorded
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (!QFile::exists(d("renoSUBIR/Rp.txt.parcial"))) return;
        vigia.stop();
        EXPECT_EQ(otra->ProcesarSolicitud(carpeta() + "/otra/p.txt"), frmRenoMail::Fin::Respondida);
    });
    vigia.start(0);
    EXPECT_EQ(m->ProcesarSolicitud(d("renoBAJADOS/p.txt")), frmRenoMail::Fin::YaTerminada);
    EXPECT_FALSE(vigia.isActive());
    EXPECT_EQ(cuenta("Renovaciones"), 1);
    EXPECT_EQ(cuenta("RenoSolicitudes"), 1);
    EXPECT_FALSE(QFile::exists(d("renoBAJADOS/p.txt")));
    EXPECT_TRUE(QFile::exists(d("renoSUBIR/Rp.txt")));
    otra->deleteLater();
}

TEST_F(MesaReno, SelloYModoAutomatico)
{
    const QDateTime ahora(QDate(2024, 7, 15), QTime(10, 10, 0));
    relojreno::fijar([ahora] { return ahora; });
    frmRenoMail* m = mesa();
    EXPECT_EQ(m->lblEstado->text(), "Detenido");
    struct Caso { const char* sello; bool vencido; };
    const QList<Caso> casos{{"15/07/2024 10:00:59", true}, {"15/07/2024 10:01:00", false}, {"15/07/2024 10:09:59", false},
                            {"15/07/2024 10:20:00", false}, {"no es fecha", true}, {nullptr, true},
                            // the regional forms without leading zeros, as a workstation may write them
                            {"15/7/2024 9:05:00", true}, {"15/7/2024 10:05:00", false}, {"15/07/2024 10:05", false},
                            {"16/7/2024", false}};
    for (const auto& c : casos) {
        QFile::remove(t("FTP"));
        if (c.sello) escribir(t("FTP"), QByteArray(c.sello) + "\r\n");
        EXPECT_EQ(m->SelloVencido(), c.vencido) << (c.sello ? c.sello : "sin sello");
    }
    // a tick starts a run only when the stamp is old
    escribir(t("FTP"), "15/07/2024 10:05:00\r\n");
    m->Timer1_Timer();
    EXPECT_EQ(m->lblProceso->text(), "");
    QFile::remove(t("FTP"));
    m->Timer1_Timer();
    EXPECT_EQ(m->lblProceso->text(), "Ultimo proceso: 15/07/2024 10:10:00");
    escribir(carpeta() + "/C/ParvixReno.txt", "");
    m->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m = mesa();
    EXPECT_EQ(m->lblEstado->text(), "Habilitado");
    EXPECT_TRUE(m->Timer1->isActive());
    EXPECT_EQ(m->Timer1->interval(), 60000);
    m->cmdDesHabilitar->click();
    EXPECT_FALSE(m->Timer1->isActive());
    EXPECT_EQ(m->lblEstado->text(), "Detenido");
    EXPECT_EQ(m->lblHasta->text(), "31/07/2024");
    EXPECT_EQ(m->FechaDesde, QDate(2024, 3, 1));
}

// A desk left open over a month's end takes its period at each run, through the FTP server or
// without it: opened on 31 July, a request of 2 September sees August's three unpaid invoices
// and is not renewed.
TEST_F(MesaReno, ElPeriodoSeTomaEnCadaCorrida)
{
    conFtp();
    QDateTime ahora;
    relojreno::fijar([&ahora] { return ahora; });
    cliente(120, "Juan Perez");
    factura(120, "A", 501, QDate(2024, 8, 1), 48350.75);
    factura(120, "A", 502, QDate(2024, 8, 12), 48350.75);
    factura(120, "X", 503, QDate(2024, 8, 26), 1250.10);
    struct Corrida { const char* boton; const char* pedido; };
    for (const Corrida& c : {Corrida{"Sin FTP", "p.txt"}, Corrida{"FTP", "q.txt"}}) {
        SCOPED_TRACE(c.boton);
        const bool porFtp = QString(c.boton) == "FTP";
        ahora = QDateTime(QDate(2024, 7, 31), QTime(18, 0, 0));
        frmRenoMail* m = mesa();
        EXPECT_EQ(m->lblHasta->text(), "31/07/2024");

        ahora = QDateTime(QDate(2024, 9, 2), QTime(9, 5, 0));
        escribir(porFtp ? entrada(c.pedido) : d("renoBAJADOS/") + c.pedido, pedido("Juan Perez"));
        const QString antes = log();
        (porFtp ? m->cmdFTP : m->cmdSinFTP)->click();
        EXPECT_EQ(m->FechaDesde, QDate(2024, 5, 1));
        EXPECT_EQ(m->FechaHasta, QDate(2024, 9, 30));
        EXPECT_EQ(m->lblHasta->text(), "30/09/2024");
        EXPECT_EQ(m->FacturasPendientes, 3);
        EXPECT_EQ(cuenta("Renovaciones"), 0);
        const QString respuesta = QString("R") + c.pedido;
        const QString r = codif::desdeWindows1252(leer(porFtp ? salida.path() + "/" + respuesta : d("renoSUBIR/") + respuesta));
        EXPECT_TRUE(r.contains("No podemos proceder con la Renovación Automática\r\n")) << r.toStdString();
        EXPECT_TRUE(r.contains("A 501 01/08/2024")) << r.toStdString();
        EXPECT_EQ(log().mid(antes.size()), QString("0120,%1,No renovado por deuda,97951.60\r\n").arg(c.pedido));
        m->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Automatic mode: the minute's tick comes while a fill holds the workstation's transaction (the
// RapiPago booking). The pass waits for its end, with nothing fetched, written or shown
// meanwhile; then it runs once and answers the request.
TEST_F(MesaReno, ElTicDelModoAutomaticoEsperaElFinDeLaTransaccionDelPuesto)
{
    conFtp();
    cliente(120, "Juan Perez");
    factura(120, "A", 7, QDate(2024, 6, 10), 1500);
    cliente(130, "Paga por RapiPago");
    escribir(entrada("pedido1.txt"), pedido("Juan Perez"));
    frmRenoMail* m = mesa();
    m->cmdHabilitar->click();
    ASSERT_TRUE(m->Timer1->isActive());
    dialogos.limpiar();
    const rapipago::Imputacion r = prueba::ImputarRapipagoCon(130, [&] {
        m->Timer1->start(1);   // the minute's ticks come now, inside the fill
        EXPECT_TRUE(prueba::EsperarPasoRetenido());
        for (int i = 0; i < 5; ++i) ui::DoEvents();
        EXPECT_EQ(m->lblProceso->text(), "");
        EXPECT_TRUE(QFile::exists(entrada("pedido1.txt")));
        EXPECT_EQ(cuenta("RenoSolicitudes"), 0);
        EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join("|").toStdString();
        EXPECT_EQ(ui::PasosRetenidos(), 1) << "the ticks meanwhile are one";
    });
    EXPECT_EQ(r.estado, rapipago::Imputacion::Hecho) << r.Error.toStdString();
    m->Timer1->start(60000);
    QElapsedTimer t;
    t.start();
    while ((m->lblProceso->text().isEmpty() || m->enCurso()) && t.elapsed() < prueba::PlazoPares)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(m->lblProceso->text(), "Ultimo proceso: 15/07/2024 10:31:05");
    EXPECT_FALSE(m->enCurso());
    EXPECT_EQ(contadores(m), QStringList({"1", "1", "1", "1"}));
    EXPECT_FALSE(QFile::exists(entrada("pedido1.txt")));
    EXPECT_TRUE(QFile::exists(salida.path() + "/Rpedido1.txt"));
    EXPECT_EQ(cuenta("RenoSolicitudes"), 1);
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join("|").toStdString();
}

// The desk closed while its tick is held for a fill: once the fill ends no pass runs for the
// closed desk, neither the held tick nor the desk's timer, which would tick on until the closed
// window goes (a pass then ran on a window deleted under it).
TEST_F(MesaReno, ElTicRetenidoNoCorreParaLaMesaCerrada)
{
    conFtp();
    cliente(120, "Juan Perez");
    factura(120, "A", 7, QDate(2024, 6, 10), 1500);
    cliente(130, "Paga por RapiPago");
    escribir(entrada("pedido1.txt"), pedido("Juan Perez"));
    QPointer<frmRenoMail> m = mesa();
    m->cmdHabilitar->click();
    dialogos.limpiar();
    const rapipago::Imputacion r = prueba::ImputarRapipagoCon(130, [&] {
        m->Timer1->start(1);   // the minute's ticks come now, inside the fill
        EXPECT_TRUE(prueba::EsperarPasoRetenido());
        EXPECT_TRUE(m->Unload());
    });
    EXPECT_EQ(r.estado, rapipago::Imputacion::Hecho) << r.Error.toStdString();
    QElapsedTimer espera;
    espera.start();
    while (ui::PasosRetenidos() > 0 && espera.elapsed() < prueba::PlazoPares)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(ui::PasosRetenidos(), 0);
    // until the closed window goes, its timer could tick
    for (int i = 0; i < 5 && m; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(QFile::exists(t("www.txt"))) << "a pass ran for the closed desk";
    EXPECT_TRUE(QFile::exists(entrada("pedido1.txt")));
    EXPECT_EQ(cuenta("RenoSolicitudes"), 0);
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join("|").toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Automatic mode while this workstation's CAE request holds the company's turn for long (the
// window serves its events meanwhile): the minute's tick waits for the turn to be let go, since
// a pass may show a box; switched off meanwhile, the waiting tick starts nothing; left on, the
// pass runs once the turn is free.
TEST_F(MesaReno, ElTicDelModoAutomaticoEsperaQueElPuestoSuelteElTurnoDeLaAfip)
{
    conFtp();
    cliente(120, "Juan Perez");
    factura(120, "A", 7, QDate(2024, 6, 10), 1500);
    escribir(entrada("pedido1.txt"), pedido("Juan Perez"));
    frmRenoMail* m = mesa();
    m->cmdHabilitar->click();
    const QString turno = autorizacion::comun::Cerrojo::DeEmpresa(1, 3);
    prueba::CajasConTurnoAjeno cajas(turno);
    const auto sinPasada = [&] {
        EXPECT_EQ(m->lblProceso->text(), "");
        EXPECT_TRUE(QFile::exists(entrada("pedido1.txt")));
        EXPECT_EQ(cuenta("RenoSolicitudes"), 0);
        EXPECT_TRUE(cajas.mostrados.isEmpty()) << cajas.mensajes().join("|").toStdString();
    };
    const auto correrEventos = [](const std::function<bool()>& listo) {
        QElapsedTimer t;
        t.start();
        while (!listo() && t.elapsed() < prueba::PlazoPares) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return listo();
    };

    ASSERT_TRUE(prueba::ConTurnoTomado(turno, [&] {
        m->Timer1->start(1);   // the minute's ticks come now, while the turn is held
        EXPECT_TRUE(prueba::EsperarPasoRetenido());
        sinPasada();
        m->cmdDesHabilitar->click();
    }));
    EXPECT_TRUE(correrEventos([] { return ui::PasosRetenidos() == 0; }));
    for (int i = 0; i < 5; ++i) ui::DoEvents();
    sinPasada();

    m->cmdHabilitar->click();
    ASSERT_TRUE(prueba::ConTurnoTomado(turno, [&] {
        m->Timer1->start(1);
        EXPECT_TRUE(prueba::EsperarPasoRetenido());
        for (int i = 0; i < 5; ++i) ui::DoEvents();
        sinPasada();
        EXPECT_EQ(ui::PasosRetenidos(), 1) << "the ticks meanwhile are one";
        m->Timer1->start(60000);
    }));
    EXPECT_TRUE(correrEventos([&] { return !m->lblProceso->text().isEmpty() && !m->enCurso(); }));
    EXPECT_EQ(m->lblProceso->text(), "Ultimo proceso: 15/07/2024 10:31:05");
    EXPECT_EQ(contadores(m), QStringList({"1", "1", "1", "1"}));
    EXPECT_FALSE(QFile::exists(entrada("pedido1.txt")));
    EXPECT_EQ(cuenta("RenoSolicitudes"), 1);
    EXPECT_TRUE(cajas.mostrados.isEmpty()) << cajas.mensajes().join("|").toStdString();
}

// The record of a reply whose COMMIT meets its connection cut: after the server stored it, its
// answer lost (asked, found stored, the reply goes); before the COMMIT reached it (nothing
// stored, no reply, the next run answers once); either one with the server then out of reach
// (the log says it cannot be known and the reply waits under its partial name; once the server
// is back, the next run sends the reply of the stored record, or answers the request again).
// Never a request recorded without its reply, nor answered twice.
TEST_F(MesaReno, CorteAlRegistrarLaRespuestaNoPierdeLaRespuesta)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
    cliente(120, "Juan Perez");
    for (const prueba::Corte& c : prueba::cortesDelCommit) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM Renovaciones");
        sql("DELETE FROM RenoSolicitudes");
        QFile::remove(d("RenoFTP.log"));
        QFile::remove(d("renoSUBIR/Rp.txt"));
        QFile::remove(t("RenoIN/p.txt"));
        escribir(d("renoBAJADOS/p.txt"), pedido("Juan Perez"));
        prueba::CorteAlConfirmar corte;
        ASSERT_TRUE(corte.corta());
        frmRenoMail* m = mesa();
        ASSERT_TRUE(corte.cortarElCommit(c.llega, c.caer));
        m->cmdSinFTP->click();
        EXPECT_TRUE(corte.cortado());
        if (!c.llega || c.caer) {
            EXPECT_EQ(cuenta("Renovaciones"), c.llega ? 1 : 0);
            EXPECT_FALSE(QFile::exists(d("renoSUBIR/Rp.txt")));
            EXPECT_EQ(QFile::exists(d("renoSUBIR/Rp.txt.parcial")), c.caer);
            EXPECT_TRUE(QFile::exists(d("renoBAJADOS/p.txt")));
            EXPECT_EQ(log().contains("no se pudo saber si quedó registrada"), c.caer) << log().toStdString();
            EXPECT_EQ(log().contains("la solicitud queda para el próximo proceso"), !c.caer) << log().toStdString();
            ASSERT_TRUE(corte.volver());
            m->cmdSinFTP->click();
        }
        EXPECT_EQ(cuenta("Renovaciones"), 1);
        EXPECT_EQ(cuenta("RenoSolicitudes"), 1);
        EXPECT_TRUE(leer(d("renoSUBIR/Rp.txt")).size() > 0);
        EXPECT_FALSE(QFile::exists(d("renoSUBIR/Rp.txt.parcial")));
        EXPECT_FALSE(QFile::exists(d("renoBAJADOS/p.txt")));
        EXPECT_TRUE(QFile::exists(t("RenoIN/p.txt")));
        m->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// An office that ran the previous version keeps its shared folder spelt "t:\krd\" (here with
// "renoout" in its own case): requests are filed there, every reply is copied there, the stamp
// is read there and "www.txt" written there; no second folder is made beside it.
TEST_F(MesaReno, LaCarpetaCompartidaDeLaVersionAnteriorSeUsa)
{
    ASSERT_TRUE(QDir(carpeta() + "/T/KRD").removeRecursively());
    for (const char* c : {"T/krd/RenoIN", "T/krd/renoout"}) ASSERT_TRUE(QDir().mkpath(carpeta() + "/" + c));
    const QString anterior = carpeta() + "/T/krd/";
    conFtp();
    cliente(120, "Juan Perez");
    cliente(121, "Ana Gomez");
    escribir(entrada("p1.txt"), pedido("Juan Perez"));
    escribir(entrada("p2.txt"), pedido("Ana Gomez"));
    frmRenoMail* m = mesa();
    m->cmdFTP->click();
    EXPECT_EQ(contadores(m), QStringList({"2", "2", "2", "2"}));
    EXPECT_EQ(leer(anterior + "RenoIN/p1.txt"), pedido("Juan Perez"));
    EXPECT_EQ(leer(anterior + "RenoIN/p2.txt"), pedido("Ana Gomez"));
    EXPECT_EQ(leer(anterior + "renoout/Rp1.txt"), leer(salida.path() + "/Rp1.txt"));
    EXPECT_EQ(leer(anterior + "renoout/Rp2.txt"), leer(salida.path() + "/Rp2.txt"));
    EXPECT_EQ(leer(anterior + "www.txt"), "XX\r\n");
    EXPECT_TRUE(QDir(d("renoSUBIR")).isEmpty());
    EXPECT_TRUE(QDir(d("renoBAJADOS")).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(QDir(carpeta() + "/T").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"krd"});
    EXPECT_FALSE(log().contains("***")) << log().toStdString();

    // a fresh stamp in the previous version's "ftp" holds the automatic run back
    escribir(anterior + "ftp", "15/07/2024 10:30:00\r\n");
    escribir(entrada("p3.txt"), pedido("Juan Perez"));
    m->Timer1_Timer();
    EXPECT_TRUE(QFile::exists(entrada("p3.txt")));
    escribir(anterior + "ftp", "15/07/2024 10:20:00\r\n");
    m->Timer1_Timer();
    EXPECT_FALSE(QFile::exists(entrada("p3.txt")));
    EXPECT_TRUE(QFile::exists(anterior + "RenoIN/p3.txt"));
}

// A shared folder found in no case is said on the desk and in the run's log, naming the
// outermost folder missing; what the run could not do waits for the next run.
TEST_F(MesaReno, LaCarpetaCompartidaQueFaltaSeDice)
{
    conFtp();
    cliente(120, "Juan Perez");
    frmRenoMail* m = mesa();
    const QString krd = QDir::toNativeSeparators(carpeta() + "/T/KRD");

    // no shared folder at all: nothing is listed or fetched
    ASSERT_TRUE(QDir(carpeta() + "/T/KRD").removeRecursively());
    escribir(entrada("p.txt"), pedido("Juan Perez"));
    m->cmdFTP->click();
    EXPECT_TRUE(QFile::exists(entrada("p.txt")));
    EXPECT_EQ(m->lblProceso->text(), "Ultimo proceso: 15/07/2024 10:31:05 - Falta la carpeta KRD");
    EXPECT_EQ(log(), "***No se encuentra la carpeta " + krd + ": no se buscaron solicitudes en el FTP\r\n");
    EXPECT_FALSE(QDir(carpeta() + "/T/KRD").exists());

    // no RenoOUT: the first reply sent stops the run, and waits to be sent again
    QFile::remove(d("RenoFTP.log"));
    ASSERT_TRUE(QDir().mkpath(carpeta() + "/T/KRD/RenoIN"));
    escribir(d("renoSUBIR/Ra.txt"), "a\r\n");
    m->cmdFTP->click();
    EXPECT_EQ(contadores(m), QStringList({"1", "1", "1", "1"}));
    EXPECT_TRUE(QFile::exists(carpeta() + "/T/KRD/RenoIN/p.txt"));
    EXPECT_EQ(QDir(d("renoSUBIR")).entryList(QDir::Files), QStringList({"Ra.txt", "Rp.txt"}));
    const QString l = log().mid(log().indexOf("***"));   // after the request's own line
    EXPECT_TRUE(l.startsWith("***No se encuentra la carpeta " + krd + QDir::separator() + "RenoOUT: la respuesta R")) << l.toStdString();
    EXPECT_TRUE(l.endsWith(".txt quedó enviada y se vuelve a enviar en la próxima corrida\r\n")) << l.toStdString();
    EXPECT_EQ(l.count("\r\n"), 1) << l.toStdString();
    EXPECT_EQ(m->lblProceso->text(), "Ultimo proceso: 15/07/2024 10:31:05 - Falta la carpeta RenoOUT");

    // no RenoIN: the request is answered and stays to be filed; the replies all go
    QFile::remove(d("RenoFTP.log"));
    ASSERT_TRUE(QDir().mkpath(carpeta() + "/T/KRD/RenoOUT"));
    ASSERT_TRUE(QDir(carpeta() + "/T/KRD/RenoIN").removeRecursively());
    cliente(121, "Ana Gomez");
    escribir(entrada("q.txt"), pedido("Ana Gomez"));
    m->cmdFTP->click();
    EXPECT_EQ(contadores(m), QStringList({"1", "1", "1", "3"}));
    EXPECT_TRUE(QFile::exists(d("renoBAJADOS/q.txt")));
    EXPECT_TRUE(log().contains("***No se encuentra la carpeta " + krd + QDir::separator()
                               + "RenoIN: la solicitud q.txt queda para el próximo proceso\r\n"))
        << log().toStdString();
    EXPECT_EQ(QDir(carpeta() + "/T/KRD/RenoOUT").entryList(QDir::Files), QStringList({"Ra.txt", "Rp.txt", "Rq.txt"}));
    EXPECT_EQ(m->lblProceso->text(), "Ultimo proceso: 15/07/2024 10:31:05 - Falta la carpeta RenoIN");
}
