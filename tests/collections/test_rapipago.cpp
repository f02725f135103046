// The RapiPago / GIRE import: archives made here from the fixtures (fixed positions,
// Windows-1252, CR LF), extracted, read, booked and printed on a real database.
#include "collections/ImportoRapipago.h"
#include "collections/clsPagos.h"
#include "collections/frmRapiPDesc.h"
#include "collections/frmRapipago.h"
#include "customers/clsClientes.h"
#include "common/bloqueoretenido.h"
#include "common/cortesdegrabacion.h"
#include "common/servidorcaido.h"
#include "common/ventanaprueba.h"
#include "common/pares.h"
#include "common/pdfprueba.h"
#include "common/rolhijo.h"
#include "platform/config.h"
#include "platform/rutas.h"
#include "reports/ErrorCtrl.h"
#include "reports/SesionInformes.h"
#include "shell/ClaseDatos.h"
#include "shell/globales.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <zip.h>
#include <cstdio>

using namespace prueba;

namespace test_rapipago {

QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray fixture(const QString& nombre) { return leer(QString(QEL_TEST_FIXTURES) + "/rapipago/" + nombre); }

// A payment line: date, amount in cents, the barcode (company, coupon amount and date, the
// 8-digit customer field, "0" and a check digit).
QByteArray pago(const char* fecha, qint64 centavos, int cliente)
{
    return QByteArray(fecha) + QByteArray::number(centavos).rightJustified(15, '0') + "4321"
           + QByteArray::number(centavos % 100000000).rightJustified(8, '0') + "20240531"
           + QByteArray::number(cliente).rightJustified(8, '0') + "07";
}

QByteArray archivo(const QList<QByteArray>& lineas) { return QByteArrayList(lineas).join("\r\n") + "\r\n"; }

bool crearZip(const QString& ruta, const QList<QPair<QByteArray, QByteArray>>& entradas)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(ruta).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return false;
    for (const auto& [nombre, datos] : entradas) {
        void* copia = malloc(size_t(qMax<qsizetype>(1, datos.size())));
        memcpy(copia, datos.constData(), size_t(datos.size()));
        zip_source_t* s = zip_source_buffer(z, copia, zip_uint64_t(datos.size()), 1);
        if (zip_file_add(z, nombre.constData(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(s);
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

QStringList archivosBajo(const QString& carpeta)
{
    QStringList r;
    QDirIterator it(carpeta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) r << QDir(carpeta).relativeFilePath(it.next());
    r.sort();
    return r;
}

} // namespace test_rapipago

using namespace test_rapipago;

TEST(PuroRapipago, LineasPorSuContenido)
{
    using rapipago::ClaseLinea;
    struct Caso { QByteArray linea; ClaseLinea clase; int cliente; qint64 centavos; const char* motivo; };
    const Caso casos[] = {
        {"00000000QEL SOFTWARE SRL  cabecera", ClaseLinea::Encabezado, 0, 0, ""},
        {pago("20240510", 123450, 101) + "QEL SOFTWARE SRL", ClaseLinea::Encabezado, 0, 0, ""},
        {"9999999900000003000000000000183450", ClaseLinea::Cierre, 0, 0, ""},
        // a payment whose amount or barcode holds eight nines is a payment; a trailer starts with them
        {pago("20240510", 99999999, 101), ClaseLinea::Pago, 101, 99999999, nullptr},
        {pago("20240510", 1999999990, 99999999), ClaseLinea::Pago, 99999999, 1999999990, nullptr},
        {"0000000099999999000000000000183450", ClaseLinea::Pago, 0, 0, "línea incompleta"},
        {"", ClaseLinea::Vacia, 0, 0, ""},
        {"    ", ClaseLinea::Vacia, 0, 0, ""},
        {pago("20240510", 123450, 101), ClaseLinea::Pago, 101, 123450, nullptr},
        // the whole customer field: codes above 9999 are not cut to their last four digits
        {pago("20240510", 50000, 12345), ClaseLinea::Pago, 12345, 50000, nullptr},
        {pago("20240510", 50000, 87654321), ClaseLinea::Pago, 87654321, 50000, nullptr},
        {pago("20240510", 1, 7).left(50), ClaseLinea::Pago, 0, 0, "línea incompleta"},
        {pago("20240231", 1, 7), ClaseLinea::Pago, 0, 0, "fecha inválida"},
        {pago("2024O510", 1, 7), ClaseLinea::Pago, 0, 0, "fecha ilegible"},
        {pago("20240510", 1, 7).replace(10, 1, "x"), ClaseLinea::Pago, 0, 0, "importe ilegible"},
        {pago("20240510", 1, 7).replace(45, 1, "-"), ClaseLinea::Pago, 0, 0, "código de cliente ilegible"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.linea.toStdString());
        EXPECT_EQ(rapipago::Clasificar(c.linea), c.clase);
        if (c.clase != ClaseLinea::Pago) continue;
        rapipago::LineaPago p;
        QString motivo;
        EXPECT_EQ(rapipago::LeerPago(c.linea, &p, &motivo), c.motivo == nullptr);
        if (c.motivo) {
            EXPECT_EQ(motivo, QString::fromUtf8(c.motivo));
            continue;
        }
        EXPECT_EQ(p.Fecha, QDate(2024, 5, 10));
        EXPECT_EQ(p.Cliente, c.cliente);
        EXPECT_EQ(p.Centavos, c.centavos);
    }
    qint64 total = 0;
    EXPECT_TRUE(rapipago::LeerCierre("9999999900000003000000000000183450", &total));
    EXPECT_EQ(total, 183450);
    EXPECT_FALSE(rapipago::LeerCierre("99999999000000030000000000001834", &total));
}

class Rapipago : public VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        SesionInformes::usar(puesto_.get());
        RutaReportes = QFileInfo(QString::fromUtf8(__FILE__)).absoluteDir().absoluteFilePath("../../report") + "/";
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Empresa) VALUES (101, 'Ferretería Núñez', 3)");
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Empresa) VALUES (12345, 'Cliente Doce Mil', 1)");
        w = static_cast<frmRapipago*>(abrir("frmRapipago"));
        recibe = w->carpetaRecibe();
        proceso = w->carpetaProceso();
        ASSERT_TRUE(recibe.startsWith(carpeta())) << recibe.toStdString();
        ASSERT_TRUE(QDir().mkpath(recibe));
    }
    void TearDown() override
    {
        cerrarVentanas();
        SesionInformes::usar(nullptr);
        puesto_.reset();
        VentanaPrueba::TearDown();
    }
    int pagos(const QString& condicion = "1 = 1") { return valor("SELECT COUNT(*) FROM Pagos WHERE " + condicion).toInt(); }
    QStringList lista() const
    {
        QStringList r;
        for (int i = 0; i < w->lst1->count(); ++i) r << w->lst1->item(i)->text();
        return r;
    }
    void procesar()
    {
        dialogos.limpiar();
        w->cmdProcesoGireZip->click();
    }

    std::unique_ptr<SesionInformes> puesto_ = std::make_unique<SesionInformes>();
    frmRapipago* w = nullptr;
    QString recibe, proceso;
};

TEST_F(Rapipago, ProcesaImputaUnaVezYConservaLoOmitido)
{
    EXPECT_EQ(w->Caption(), "Cobranza Rapipago");
    EXPECT_EQ(w->lblCanPeso->text(), "0");
    EXPECT_EQ(w->lblTotDolar->text(), "$ 0,00");
    // the download window stores where this one reads, in the shared folder as every window
    // spells it
    EXPECT_EQ(frmRapiPDesc::DirGireINN(), recibe);
    EXPECT_EQ(recibe, carpeta() + "/T/KRD/RAPIPAGO/recibe/");
    EXPECT_EQ(proceso, carpeta() + "/T/KRD/RAPIPAGO/proceso/");

    ASSERT_TRUE(crearZip(recibe + "RP0510001.zip", {{"cobros.txt", fixture("cobros_20240510.txt")}}));
    procesar();
    // customer 555 does not exist: warned of, no row
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_TRUE(dialogos.ultimo().startsWith("No se leyeron todos los registros!!"));
    EXPECT_TRUE(dialogos.ultimo().contains("RP0510001/cobros.txt línea 4: el cliente 555 no existe"));
    EXPECT_EQ(dialogos.mostrados.last().estilo, ui::vbExclamation);

    ui::Grilla* g = w->grd1;
    ASSERT_EQ(g->Rows(), 2);
    const QStringList fila0{"101", "Ferretería Núñez", "$", "10/05/2024", "$ 1.234,50", "10/05/2024", "RapiPago", "RP0510001/cobros.txt"};
    for (int c = 0; c < fila0.size(); ++c) EXPECT_EQ(g->celda(0, c), fila0[c]);
    EXPECT_EQ(g->celda(1, "Codigo"), "12345");
    EXPECT_EQ(g->Caption(), "Cobranza RapiPago Suma Total de Importes: $ 1.734,50 Suma Total de Filer: $ 1.834,50");
    EXPECT_EQ(w->lblCanPeso->text(), "2");
    EXPECT_EQ(w->lblTotPeso->text(), "$ 1.734,50");
    EXPECT_TRUE(w->cmdCobranza->isEnabled());
    // the archive became its ".gel" copy; its files sit in a folder of their own
    EXPECT_EQ(archivosBajo(recibe), QStringList{"RP0510001.gel"});
    EXPECT_EQ(archivosBajo(proceso), QStringList{"RP0510001/cobros.txt"});
    EXPECT_EQ(lista(), QStringList{"RP0510001/cobros.txt"});

    dialogos.limpiar();
    w->cmdCobranza->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Pagos grabados correctamente "});
    EXPECT_EQ(pagos(), 2);
    EXPECT_EQ(pagos("Pag_Cliente = 12345 AND Pag_Importe = 500 AND Pag_Empresa = 1"), 1);
    EXPECT_EQ(pagos("Pag_Cliente = 101 AND Pag_Importe = 1234.5 AND Pag_Empresa = 3"), 1);
    EXPECT_EQ(pagos("Pag_Tipo = 'A' AND Pag_FPago = 6 AND Pag_Recibo = 0 AND Pag_Descuento = 0 AND Pag_Valores = 0 "
                    "AND Pag_NRE = 0 AND Pag_Lote = 0 AND Pag_LImpo <> ''"),
              2);
    EXPECT_FALSE(w->cmdCobranza->isEnabled());
    // the file with the missing customer's line stays for another run
    EXPECT_EQ(archivosBajo(proceso), QStringList{"RP0510001/cobros.txt"});

    // the same file read and booked again books nothing: both found booked
    procesar();
    ASSERT_EQ(w->grd1->Rows(), 2);
    dialogos.limpiar();
    w->cmdCobranza->click();
    // worded as every incomplete booking is, the already booked ones named
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_EQ(dialogos.mostrados[0].estilo, ui::vbCritical);
    EXPECT_EQ(dialogos.mostrados[0].titulo, "NO SE GRABARON TODOS LOS PAGOS !!");
    EXPECT_EQ(dialogos.mostrados[0].texto,
              "Pagos ingresados: 0\r\n\r\nPagos leidos: 2\r\n\r\nDiferencia = $ 1.734,50\r\n\r\nYa imputados: 2");
    EXPECT_EQ(pagos(), 2);
    // the missing customer's line still holds its file
    EXPECT_EQ(archivosBajo(proceso), QStringList{"RP0510001/cobros.txt"});
    EXPECT_EQ(terminado, 0);
}

// An office that ran the previous version keeps the network's archives in "t:\krd\RAPIPAGO\recibe\":
// the download stores there, "Proceso Descargas" reads and books what waits there, and its
// processing folder is made beside it, once; no second shared folder is made.
TEST_F(Rapipago, LaCarpetaDeRecepcionDeLaVersionAnteriorSeLee)
{
    ASSERT_TRUE(QDir(carpeta() + "/T/KRD").removeRecursively());
    const QString anterior = carpeta() + "/T/krd/RAPIPAGO/recibe/";
    ASSERT_TRUE(QDir().mkpath(anterior));
    ASSERT_TRUE(crearZip(anterior + "RP0510001.zip", {{"cobros.txt", fixture("cobros_20240510.txt")}}));
    EXPECT_EQ(w->carpetaRecibe(), anterior);
    EXPECT_EQ(frmRapiPDesc::DirGireINN(), anterior);
    procesar();
    ASSERT_EQ(w->grd1->Rows(), 2) << dialogos.mensajes().join('|').toStdString();
    EXPECT_EQ(w->lblTotPeso->text(), "$ 1.734,50");
    EXPECT_EQ(archivosBajo(anterior), QStringList{"RP0510001.gel"});
    EXPECT_EQ(archivosBajo(carpeta() + "/T/krd/RAPIPAGO/proceso"), QStringList{"RP0510001/cobros.txt"});
    EXPECT_EQ(QDir(carpeta() + "/T").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"krd"});
    dialogos.limpiar();
    w->cmdCobranza->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Pagos grabados correctamente "});
    EXPECT_EQ(pagos(), 2);

    // a receiving folder found in no case is said, naming it
    ASSERT_TRUE(QDir(carpeta() + "/T/krd").removeRecursively());
    procesar();
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_TRUE(dialogos.ultimo().contains("No se encontró la ruta de acceso " + carpeta() + "/T/KRD/RAPIPAGO/recibe/"))
        << dialogos.ultimo().toStdString();
    EXPECT_FALSE(QDir(carpeta() + "/T/KRD").exists());
}

// Customer 777 pays 1.500 and 25 the same day: both are booked. The archive sent again under
// the same name keeps the earlier copy, and its payments, found booked, leave no file behind.
TEST_F(Rapipago, DosPagosDelDiaYUnArchivoReenviado)
{
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Empresa) VALUES (777, 'Siete', 1)");
    const QByteArray datos = archivo({pago("20250112", 150000, 777), pago("20250112", 2500, 777)});
    ASSERT_TRUE(crearZip(recibe + "RP0112001.zip", {{"cobros.txt", datos}}));
    const QByteArray primera = test_rapipago::leer(recibe + "RP0112001.zip");
    procesar();
    ASSERT_EQ(w->grd1->Rows(), 2);
    dialogos.limpiar();
    w->cmdCobranza->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Pagos grabados correctamente "});
    EXPECT_EQ(pagos("Pag_Cliente = 777"), 2);
    EXPECT_EQ(valor("SELECT SUM(Pag_Importe) FROM Pagos WHERE Pag_Cliente = 777").toDouble(), 1525.0);
    EXPECT_EQ(archivosBajo(proceso), QStringList{});

    ASSERT_TRUE(crearZip(recibe + "RP0112001.zip", {{"reenvio.txt", datos}}));
    procesar();
    EXPECT_EQ(archivosBajo(recibe), (QStringList{"RP0112001-2.gel", "RP0112001.gel"}));
    EXPECT_EQ(test_rapipago::leer(recibe + "RP0112001.gel"), primera);
    ASSERT_EQ(w->grd1->Rows(), 2);
    dialogos.limpiar();
    w->cmdCobranza->click();
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_EQ(dialogos.mostrados[0].estilo, ui::vbCritical);
    EXPECT_EQ(dialogos.mostrados[0].texto,
              "Pagos ingresados: 0\r\n\r\nPagos leidos: 2\r\n\r\nDiferencia = $ 1.525,00\r\n\r\nYa imputados: 2");
    EXPECT_EQ(pagos("Pag_Cliente = 777"), 2);
    EXPECT_EQ(archivosBajo(proceso), QStringList{});
    // further clashes take the next number; a short name keeps its own shape
    auto existen = [](const QStringList& l) { return [l](const QString& n) { return l.contains(n); }; };
    EXPECT_EQ(frmRapipago::NombreCopia("RP0112001.zip", existen({"RP0112001.gel", "RP0112001-2.gel"})), "RP0112001-3.gel");
    EXPECT_EQ(frmRapipago::NombreCopia("abc.ZIP", existen({})), "abc.ZIPgel");
    EXPECT_EQ(frmRapipago::NombreCopia("abc.ZIP", existen({"abc.ZIPgel"})), "abc.ZIP-2.gel");
}

// A file whose trailer says another total than its lines: both figures are named; its lines are
// listed and booked as any others.
TEST_F(Rapipago, UnArchivoCuyoTotalNoCoincideConSusPagosLoDice)
{
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Empresa) VALUES (777, 'Siete', 1)");
    const QByteArray buena = archivo({pago("20250112", 123456789, 777), pago("20250112", 2500, 12345),
                                      "9999999900000002000000000123459289"});
    const QByteArray mala = archivo({pago("20250113", 150000, 777), pago("20250113", 2500, 101),
                                     "9999999900000002000000000099999999"});
    ASSERT_TRUE(crearZip(recibe + "RP0112001.zip", {{"buena.txt", buena}, {"mala.txt", mala}}));
    procesar();
    ASSERT_EQ(dialogos.mostrados.size(), 1) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(dialogos.mostrados[0].estilo, ui::vbExclamation);
    EXPECT_EQ(dialogos.ultimo(), "El total del archivo no coincide con sus pagos:\r\n\r\nRP0112001/mala.txt: el registro final dice "
                                 "$ 999.999,99 y sus pagos suman $ 1.525,00\r\n\r\nConsulte los archivos con RapiPago antes de imputarlos.");
    ASSERT_EQ(w->grd1->Rows(), 4);
    EXPECT_EQ(w->grd1->Caption(), "Cobranza RapiPago Suma Total de Importes: $ 1.236.117,89 Suma Total de Filer: $ 2.234.592,88");
    dialogos.limpiar();
    w->cmdCobranza->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Pagos grabados correctamente "});
    EXPECT_EQ(pagos(), 4);
}

// Copies of the network's files may close with the DOS end-of-file mark (0x1A): it ends the
// file, nothing after it is a payment, and the day booked whole leaves no file to be read again.
TEST_F(Rapipago, LaMarcaDeFinDeArchivoTerminaElArchivo)
{
    // 1.234,50 + 1.250.000,75 = 1.251.235,25
    const QByteArray lineas = archivo({"00000000QEL SOFTWARE SRL  Cobranza", pago("20240510", 123450, 101),
                                       pago("20240510", 125000075, 12345), "9999999900000002000000000125123525"});
    const QByteArray fin(1, '\x1a');
    struct Caso { const char* nombre; QByteArray datos; };
    const Caso casos[] = {
        {"tras el último fin de línea", lineas + fin},
        {"pegada al registro final", lineas.chopped(2) + fin},
        {"con relleno detrás", lineas + fin + QByteArray(5, '\0')},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM Pagos");
        ASSERT_TRUE(crearZip(recibe + "RP0510001.zip", {{"cobros.txt", c.datos}}));
        procesar();
        EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
        ASSERT_EQ(w->grd1->Rows(), 2);
        EXPECT_EQ(w->grd1->Caption(), "Cobranza RapiPago Suma Total de Importes: $ 1.251.235,25 Suma Total de Filer: $ 1.251.235,25");
        dialogos.limpiar();
        w->cmdCobranza->click();
        EXPECT_EQ(dialogos.mensajes(), QStringList{"Pagos grabados correctamente "});
        EXPECT_EQ(pagos("Pag_Cliente = 12345 AND Pag_Importe = 1250000.75"), 1);
        EXPECT_EQ(pagos(), 2);
        // the next day finds nothing of this one
        EXPECT_EQ(archivosBajo(proceso), QStringList{});
        for (const QString& n : QDir(recibe).entryList(QDir::Files)) QFile::remove(recibe + n);
    }
}

// A customer deleted between reading the files and booking them: that payment is left out and
// named, the others are booked, and only the file that holds it stays for another run.
TEST_F(Rapipago, UnClienteBorradoAntesDeImputarQuedaFueraYSeNombra)
{
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Empresa) VALUES (2077, 'Estudio Pérez y Asoc.', 1)");
    ASSERT_TRUE(crearZip(recibe + "RP0510001.zip",
                         {{"a.txt", archivo({pago("20240510", 125000075, 12345), pago("20240510", 98050, 101)})},
                          {"b.txt", archivo({pago("20240510", 4523310, 2077)})}}));
    procesar();
    ASSERT_EQ(w->grd1->Rows(), 3);
    clsClientes baja;
    baja.Cod = 2077;
    ASSERT_TRUE(baja.deleteClientes());

    dialogos.limpiar();
    w->cmdCobranza->click();
    ASSERT_EQ(dialogos.mostrados.size(), 1) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(dialogos.mostrados[0].titulo, "NO SE GRABARON TODOS LOS PAGOS !!");
    EXPECT_EQ(dialogos.mostrados[0].texto,
              "Pagos ingresados: 2\r\n\r\nPagos leidos: 3\r\n\r\nDiferencia = $ 45.233,10\r\n\r\nClientes inexistentes: 2077");
    EXPECT_EQ(pagos("Pag_Cliente = 12345 AND Pag_Importe = 1250000.75"), 1);
    EXPECT_EQ(pagos("Pag_Cliente = 101 AND Pag_Importe = 980.50 AND Pag_Empresa = 3"), 1);
    EXPECT_EQ(pagos("Pag_Cliente = 2077"), 0);
    EXPECT_EQ(archivosBajo(proceso), QStringList{"RP0510001/b.txt"});
    EXPECT_EQ(terminado, 0);
}

TEST_F(Rapipago, UnAltaRechazadaNoDejaNadaGrabado)
{
    if (usaPostgres()) {
        sql("CREATE FUNCTION rechazo_prueba() RETURNS trigger AS $$ BEGIN "
            "IF NEW.Pag_Cliente = 12345 THEN RAISE EXCEPTION 'rechazado'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        sql("CREATE TRIGGER rechazo BEFORE INSERT ON Pagos FOR EACH ROW EXECUTE FUNCTION rechazo_prueba()");
    } else {
        sql("CREATE TRIGGER rechazo BEFORE INSERT ON Pagos WHEN NEW.Pag_Cliente = 12345 "
            "BEGIN SELECT RAISE(ABORT, 'rechazado'); END");
    }
    // all customers known: the file would go once booked
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre) VALUES (555, 'Otro')");
    ASSERT_TRUE(crearZip(recibe + "RP0510001.zip", {{"cobros.txt", fixture("cobros_20240510.txt")}}));
    procesar();
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.ultimo().toStdString();
    ASSERT_EQ(w->grd1->Rows(), 3);

    dialogos.limpiar();
    w->cmdCobranza->click();
    EXPECT_EQ(dialogos.ultimo(), "Error en alta de pago");
    // the receipt of 101, stored before the refused one, went with the run
    EXPECT_EQ(pagos(), 0);
    EXPECT_EQ(archivosBajo(proceso), QStringList{"RP0510001/cobros.txt"});
    EXPECT_TRUE(w->cmdCobranza->isEnabled());
    EXPECT_EQ(terminado, 0);
    EXPECT_TRUE(w->isVisible());

    // once the refusal is gone the same grid books whole and its files go
    sql("DROP TRIGGER rechazo" + QString(usaPostgres() ? " ON Pagos" : ""));
    dialogos.limpiar();
    w->cmdCobranza->click();
    EXPECT_EQ(dialogos.ultimo(), "Pagos grabados correctamente ");
    EXPECT_EQ(pagos(), 3);
    EXPECT_EQ(archivosBajo(proceso), QStringList{});
}

TEST_F(Rapipago, ArchivosConNombresVariosYEntradasQueSalenDeSuCarpeta)
{
    const QByteArray a = archivo({pago("20240510", 1000, 101)}), b = archivo({pago("20240510", 2000, 12345)});
    struct Caso { QString zip; QByteArray entrada, datos; QString queda; };
    const Caso casos[] = {
        {"ABCDEFGHI.zip", "cobros.txt", a, "ABCDEFGHI.gel"},       // nine characters: the ".gel" copy
        {"abc.ZIP", "cobros.txt", b, "abc.ZIPgel"},                 // same entry name, folder of its own
        {"ABCDEFGHIJKL.zip", "c/otro.txt", archivo({}), "ABCDEFGHIJgel"},
        {"malo.zip", "../x.txt", a, "malo.zip"},                    // refused whole: stays
    };
    for (const Caso& c : casos) ASSERT_TRUE(crearZip(recibe + c.zip, {{c.entrada, c.datos}}));
    QFile(recibe + "notas.txt").open(QIODevice::WriteOnly);

    procesar();
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_TRUE(dialogos.ultimo().contains("../x.txt")) << dialogos.ultimo().toStdString();
    EXPECT_FALSE(QFile::exists(QDir(proceso).filePath("../x.txt")));
    EXPECT_FALSE(QFile::exists(proceso + "x.txt"));
    QStringList quedan{"notas.txt"};
    for (const Caso& c : casos) quedan << c.queda;
    quedan.sort();
    EXPECT_EQ(archivosBajo(recibe), quedan);
    EXPECT_EQ(archivosBajo(proceso), (QStringList{"ABCDEFGHI/cobros.txt", "ABCDEFGHIJKL/otro.txt", "abc/cobros.txt"}));
    ASSERT_EQ(w->grd1->Rows(), 2);
    // alphabetical, letter case aside
    EXPECT_EQ(w->grd1->celda(0, "Archivo"), "abc/cobros.txt");
    EXPECT_EQ(w->grd1->celda(1, "Archivo"), "ABCDEFGHI/cobros.txt");

    // booked whole: the files and their folders go
    dialogos.limpiar();
    w->cmdCobranza->click();
    EXPECT_EQ(dialogos.ultimo(), "Pagos grabados correctamente ");
    EXPECT_EQ(archivosBajo(proceso), QStringList{});
    EXPECT_EQ(QDir(proceso).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
    EXPECT_TRUE(lista().isEmpty());

    // nothing left to read: totals 0, the grid keeps its rows, the buttons stay off
    procesar();
    EXPECT_EQ(w->grd1->Rows(), 2);
    EXPECT_EQ(w->grd1->Caption(), "Cobranza RapiPago Suma Total de Importes: $ 0,00 Suma Total de Filer: $ 0,00");
    EXPECT_FALSE(w->cmdCobranza->isEnabled());
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
}

TEST_F(Rapipago, ReimprimeDesdeUnaCarpetaPropiaEImprime)
{
    ASSERT_TRUE(crearZip(recibe + "RP0510001.zip", {{"cobros.txt", fixture("cobros_20240510.txt")}}));
    procesar();
    ASSERT_EQ(w->grd1->Rows(), 2);
    // another day's file waits in the processing folder
    QDir().mkpath(proceso + "RP0509001");
    QFile otro(proceso + "RP0509001/cobros.txt");
    ASSERT_TRUE(otro.open(QIODevice::WriteOnly));
    otro.write(archivo({pago("20240509", 777, 12345)}));
    otro.close();
    const QStringList antes = archivosBajo(proceso);

    // cancelled: the report mode goes back to normal
    dialogos.limpiar();
    w->cmdRePrint->click();
    EXPECT_EQ(dialogos.ultimo(), "Error: 32755 Desc.:Se ha seleccionado Cancelar");
    EXPECT_EQ(w->Modo, frmRapipago::ModoReporte::Normal);
    EXPECT_EQ(w->grd1->Rows(), 0);

    dialogos.limpiar();
    dialogos.archivos.push_back(recibe + "RP0510001.gel");
    w->cmdRePrint->click();
    ASSERT_EQ(dialogos.mostrados.size(), 2);
    EXPECT_EQ(dialogos.mostrados[0].tipo, "abrir");
    EXPECT_TRUE(dialogos.ultimo().startsWith("No se leyeron todos los registros!!"));
    EXPECT_EQ(w->Modo, frmRapipago::ModoReporte::Reimpresion);
    ASSERT_EQ(w->grd1->Rows(), 2);
    EXPECT_EQ(w->grd1->celda(0, "Archivo"), "cobros.txt");
    EXPECT_EQ(w->lblTotPeso->text(), "$ 1.734,50");
    // neither the processing folder nor the copy were touched
    EXPECT_EQ(archivosBajo(proceso), antes);
    EXPECT_TRUE(QFile::exists(recibe + "RP0510001.gel"));

    // the report to the preview, as a PDF
    dialogos.limpiar();
    const QString pdf = carpeta() + "/rapipago.pdf";
    dialogos.respuestas.push_back(ui::vbNo);
    dialogos.archivosVistaPrevia.push_back(pdf);
    w->cmdImprimir->click();
    const QString t = textoPdf(pdf);
    EXPECT_TRUE(t.contains("REIMPRESION Informe de Pagos RapiPago - GIRE")) << t.toStdString();
    EXPECT_TRUE(t.contains("Cantidad de operaciones listados: 2"));
    EXPECT_TRUE(t.contains("Ferretería Núñez"));
    EXPECT_TRUE(t.contains("12345"));
    EXPECT_TRUE(t.contains("10/05/2024"));
    EXPECT_TRUE(t.contains("1.234,50"));
    EXPECT_TRUE(t.contains("1.734,50"));
    EXPECT_EQ(dialogos.mensajes(), QStringList{"¿ Desea imprimir directamente el informe ? "});

    // an empty grid has nothing to print
    w->grd1->RemoveAll();
    dialogos.limpiar();
    w->cmdImprimir->click();
    EXPECT_EQ(dialogos.ultimo(), "No hay que imprimir, seleccione primero el archivo");
    dialogos.limpiar();
    w->cmdCobranza->click();
    EXPECT_EQ(dialogos.ultimo(), "No hay pagos para procesar");
}

TEST_F(Rapipago, ElReciboReusadoNoArrastraValoresNiLote)
{
    clsPagos p;
    p.Valores = 77;
    p.NRE = 5;
    p.Lote = 9;
    p.Recibo = 123;
    const QList<rapipago::Cobro> cobros{{101, "", QDate(2024, 5, 10), Moneda::desdeCentavos(1000), "a"},
                                        {999, "", QDate(2024, 5, 11), Moneda::desdeCentavos(2000), "a"}};
    const rapipago::Imputacion r = rapipago::Imputar(p, cobros);
    EXPECT_EQ(r.estado, rapipago::Imputacion::Hecho);
    EXPECT_EQ(r.Grabados, 2);
    EXPECT_EQ(pagos("Pag_Valores = 0 AND Pag_NRE = 0 AND Pag_Lote = 0 AND Pag_Recibo = 0"), 2);
    // a customer gone by booking time: company 1
    EXPECT_EQ(pagos("Pag_Cliente = 999 AND Pag_Empresa = 1"), 1);
    EXPECT_EQ(pagos("Pag_Cliente = 101 AND Pag_Empresa = 3"), 1);
}

TEST_F(Rapipago, DescargaModalYCarpetaFaltante)
{
    // the download window opens modal over this one
    QStringList modales;
    VentanaTemporal descarga("frmRapiPDesc", [] {
        auto* f = new ui::Formulario;
        f->setObjectName("frmRapiPDesc");
        return f;
    });
    ui::fijarGuionModal([&](ui::Formulario* f) { modales << f->objectName(); });
    w->cmdDescargaRapiPago->click();
    ui::fijarGuionModal(nullptr);
    EXPECT_EQ(modales, QStringList{"frmRapiPDesc"});

    // no receiving folder: the error box and the log line, the buttons stay off
    ASSERT_TRUE(QDir(recibe).removeRecursively());
    procesar();
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_EQ(dialogos.mostrados[0].titulo, "Ruv Izivu");
    EXPECT_TRUE(dialogos.ultimo().contains("Proc.: cmdProcesoGireZip_Click - Formulario - frmRapipago"));
    EXPECT_TRUE(QString::fromLatin1(test_rapipago::leer(errorctrl::RutaLog())).contains(" Proc.: cmdProcesoGireZip_Click de Formulario frmRapipago Error: "));
    EXPECT_FALSE(w->cmdCobranza->isEnabled());
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    EXPECT_TRUE(w->cmdProcesoGireZip->isEnabled());
}

// One workstation's booking run, started by the test below as a process of its own on the
// database that test names.
namespace test_rapipago {

void ImputaLosCobrosDeLaPrueba()
{
    CadenaConexion = qEnvironmentVariable("QEL_RAPIPAGO_CADENA");
    ui::DialogosGuionados dialogos;
    QTemporaryDir carpeta;   // the workstation's own program folder
    rutas::fijarRutaPrograma(carpeta.path());
    config::fijarArchivo(carpeta.filePath("qel.ini"));
    RutaAplicacion = carpeta.path();
    QList<rapipago::Cobro> cobros;
    for (int i = 1; i <= 300; ++i) cobros << rapipago::Cobro{i, "", QDate(2024, 5, 10), Moneda::desdeCentavos(100 * i), "a"};
    clsPagos p;
    // started and connected: the run begins when the test says, at once on both workstations
    ASSERT_TRUE(p.conexion().abierta()) << p.conexion().error().descripcion.toStdString();
    std::printf("listo\n");
    std::fflush(stdout);
    char linea[8];
    ASSERT_TRUE(std::fgets(linea, sizeof linea, stdin));
    const rapipago::Imputacion r = rapipago::Imputar(p, cobros);
    ASSERT_EQ(r.estado, rapipago::Imputacion::Hecho) << r.Error.toStdString();
    printf("grabados=%d\n", r.Grabados);
}

const prueba::RolHijo rolPuesto("rapipago-puesto", ImputaLosCobrosDeLaPrueba);

} // namespace test_rapipago

TEST_F(Rapipago, DosPuestosALaVezGrabanCadaCobroUnaVez)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QEL_RAPIPAGO_CADENA", CadenaConexion);
    QProcess puestos[2];
    for (QProcess& p : puestos) {
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), prueba::argumentosRol("rapipago-puesto"));
    }
    // both workstations are up before either books, however long they take to start
    for (QProcess& p : puestos) ASSERT_FALSE(prueba::LineaDe(p, "listo").isEmpty()) << p.readAllStandardError().toStdString();
    for (QProcess& p : puestos) {
        p.write("\n");
        ASSERT_TRUE(p.waitForBytesWritten(-1));
    }
    int grabados = 0;
    for (QProcess& p : puestos) {
        ASSERT_TRUE(prueba::Terminado(p)) << p.readAllStandardError().toStdString();
        const QString salida = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_EQ(p.exitCode(), 0) << salida.toStdString();
        const QRegularExpressionMatch m = QRegularExpression("grabados=(\\d+)").match(salida);
        ASSERT_TRUE(m.hasMatch()) << salida.toStdString();
        grabados += m.captured(1).toInt();
    }
    EXPECT_EQ(grabados, 300);
    EXPECT_EQ(pagos(), 300);
}

// The booking cut halfway (PostgreSQL: the server ends its sessions, as a restart does, after
// the first payment was written; SQLite: another workstation keeps the write lock past the
// wait) books nothing and says so; the first run after that books every payment, once.
TEST_F(Rapipago, ImputacionCortadaSeReintentaUnaVezYGrabaTodo)
{
    const QList<rapipago::Cobro> cobros{{101, "", QDate(2024, 5, 10), Moneda::desdeCentavos(123450), "a"},
                                        {12345, "", QDate(2024, 5, 10), Moneda::desdeCentavos(5000075), "a"},
                                        {101, "", QDate(2024, 5, 11), Moneda::desdeCentavos(-1250), "a"}};
    clsPagos p;   // the window's own, kept from one press to the next
    // the statements a run keeps are made on the workstation's connections first
    ASSERT_EQ(rapipago::Imputar(p, cobros.mid(0, 1)).estado, rapipago::Imputacion::Hecho);
    sql("DELETE FROM Pagos");
    dialogos.limpiar();
    rapipago::Imputacion r;
    if (usaPostgres()) {
        // the workstation reaches the server through a relay: stopped, the server is gone;
        // started again on the same port, it is back
        const QString cadena = CadenaConexion;
        bd::pool::vaciar();
        auto relevo = std::make_unique<Relevo>(pgPuerto());
        const int puerto = relevo->puerto;
        CadenaConexion = relevo->cadena(cadena);
        clsPagos q;
        ASSERT_EQ(rapipago::Imputar(q, cobros.mid(0, 1)).estado, rapipago::Imputacion::Hecho);
        sql("DELETE FROM Pagos");
        int pasos = 0;
        r = rapipago::Imputar(q, cobros, [&] {
            if (++pasos == 2) relevo->detener();
        });
        EXPECT_NE(r.estado, rapipago::Imputacion::Hecho);
        EXPECT_EQ(pagos(), 0);
        relevo = std::make_unique<Relevo>(pgPuerto(), puerto);
        r = rapipago::Imputar(q, cobros);
        EXPECT_EQ(r.estado, rapipago::Imputacion::Hecho) << r.Error.toStdString();
        EXPECT_EQ(pagos(), 3);
        sql("DELETE FROM Pagos");
        relevo.reset();
        CadenaConexion = cadena;
        bd::pool::vaciar();
        int pasos2 = 0;
        r = rapipago::Imputar(p, cobros, [&] {
            if (++pasos2 == 2) ASSERT_TRUE(CortarSesiones(cn()));
        });
    } else {
        EsperaCorta corta(300);
        BloqueoRetenido otro;
        ASSERT_TRUE(otro.tomado());
        r = rapipago::Imputar(p, cobros);
    }
    EXPECT_NE(r.estado, rapipago::Imputacion::Hecho);
    EXPECT_EQ(r.Grabados, 0);
    EXPECT_EQ(pagos(), 0);

    dialogos.limpiar();
    r = rapipago::Imputar(p, cobros);
    EXPECT_EQ(r.estado, rapipago::Imputacion::Hecho) << r.Error.toStdString();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(r.Grabados, 3);
    EXPECT_EQ(pagos(), 3);
    EXPECT_EQ(pagos("Pag_Cliente = 12345 AND Pag_Importe = 50000.75 AND Pag_FPago = 6"), 1);
}

// The booking's COMMIT meets its connection cut: stored and its answer lost (told booked, its
// files gone); cut before it reached the server (told nothing was stored, in words, never the
// driver's number; the grid and the files kept; the next press books them); the answer lost
// with the server then out of reach (told it cannot be known and what to do; once back, the
// next press finds every payment booked); an insert's answer lost inside the run (one box:
// nothing was stored).
TEST_F(Rapipago, CorteEnElCommitDiceSiSeImputo)
{
    if (!usaPostgres()) GTEST_SKIP() << "an SQLite COMMIT returns its outcome";
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre) VALUES (555, 'Otro')");
    for (const CorteDeGrabacion& c : kCortesDeGrabacion) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM Pagos");
        // the window opened through the cut, its objects with it
        cerrarVentanas();
        CorteAlConfirmar corte;
        ASSERT_TRUE(corte.corta());
        w = static_cast<frmRapipago*>(abrir("frmRapipago"));
        ASSERT_TRUE(crearZip(recibe + "RP0510001.zip", {{"cobros.txt", fixture("cobros_20240510.txt")}}));
        procesar();
        ASSERT_EQ(w->grd1->Rows(), 3) << dialogos.mensajes().join(" | ").toStdString();
        ASSERT_TRUE(c.ordenar(corte));
        dialogos.limpiar();
        w->cmdCobranza->click();
        EXPECT_TRUE(corte.cortado());
        ASSERT_EQ(dialogos.mostrados.size(), 1) << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_NE(dialogos.mostrados[0].titulo, "Ruv Izivu");
        const QString dicho = dialogos.ultimo();
        EXPECT_EQ(pagos(), c.llega ? 3 : 0);
        if (c.sabido()) {
            EXPECT_EQ(dicho, "Pagos grabados correctamente ");
            EXPECT_EQ(archivosBajo(proceso), QStringList{});
            continue;
        }
        EXPECT_TRUE(dichoSinHacer(c, dicho, "No se pudo imputar la cobranza\r\n",
                                  "vuelva a imputar: los pagos que hayan quedado grabados se reconocen y no se graban otra vez.",
                                  "No se grabó ningún pago."));
        // the grid and its files stay, to be booked again
        EXPECT_EQ(w->grd1->Rows(), 3);
        EXPECT_TRUE(w->cmdCobranza->isEnabled());
        EXPECT_EQ(archivosBajo(proceso), QStringList{"RP0510001/cobros.txt"});
        ASSERT_TRUE(corte.volver());
        dialogos.limpiar();
        w->cmdCobranza->click();
        if (c.caer)
            EXPECT_TRUE(dialogos.mensajes().value(0).endsWith("Ya imputados: 3")) << dialogos.mensajes().join(" | ").toStdString();
        else
            EXPECT_EQ(dialogos.mensajes(), QStringList{"Pagos grabados correctamente "});
        EXPECT_EQ(pagos(), 3);
        EXPECT_EQ(archivosBajo(proceso), QStringList{});
    }
}

// Another workstation writing (SQLite: it holds the write lock past the wait; PostgreSQL: it
// books a file of this network, holding its turn): one box in words, not the driver's number
// and text; the grid and the files kept; the first press once the other ends books them.
TEST_F(Rapipago, OtroPuestoGrabandoLoDiceYElReintentoImputa)
{
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre) VALUES (555, 'Otro')");
    ASSERT_TRUE(crearZip(recibe + "RP0510001.zip", {{"cobros.txt", fixture("cobros_20240510.txt")}}));
    procesar();
    ASSERT_EQ(w->grd1->Rows(), 3);
    {
        EsperaCorta corta(300);
        BloqueoRetenido otro(usaPostgres() ? QStringList{"SELECT pg_advisory_xact_lock(7001, 2)"} : QStringList{});
        ASSERT_TRUE(otro.tomado());
        dialogos.limpiar();
        w->cmdCobranza->click();
        ASSERT_EQ(dialogos.mostrados.size(), 1) << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_EQ(dialogos.ultimo(), "No se pudo imputar la cobranza\r\n" + QString(marco::textoOtroPuestoGraba)
                                         + "\r\n\r\nNo se grabó ningún pago.");
        EXPECT_NE(dialogos.mostrados[0].titulo, "Ruv Izivu");
        EXPECT_EQ(pagos(), 0);
        EXPECT_TRUE(w->cmdCobranza->isEnabled());
        EXPECT_EQ(archivosBajo(proceso), QStringList{"RP0510001/cobros.txt"});
    }
    dialogos.limpiar();
    w->cmdCobranza->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Pagos grabados correctamente "});
    EXPECT_EQ(pagos(), 3);
    EXPECT_EQ(archivosBajo(proceso), QStringList{});
}
