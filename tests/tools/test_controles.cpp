// The maintenance panel's checks and exports: MalCuit.txt, the customer text file and the phone
// book read back byte for byte, and the empty renewal rows added once.
#include "common/corteconfirmar.h"
#include "common/ventanaprueba.h"
#include "platform/net/codificacion.h"
#include "platform/rutas.h"
#include "tools/frmControles.h"
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

// Drives the maintenance panel's check and export buttons against a test database and compares the
// files, tables and dialogs they leave. A test stores customers with cliente(), opens the window
// with panel() and calls the click handlers directly. Answers to questions go into
// dialogos.respuestas before the click, because the handler asks while it runs. Results are then
// read back with leer(), from the tables or from the last dialog. The customers depend on the
// catalog rows with id 1 that SetUp stores, so SetUp and cliente() have to change together.
class ControlesPrueba : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        // The base set-up goes first, as the statements below already need its database.
        VentanaPrueba::SetUp();
        // The user id matches the 'ana' row below and is expected again in Ren_UserAlta of an
        // added renewal.
        IdUsuario = 1;
        // the catalogs the customer list joins
        for (const char* t : {"Provincias", "Despacho", "Vendedor", "Zonas", "Usuarios", "empresa"})
            sql(QString("DELETE FROM ") + t);
        // Each catalog gets a single row with id 1, the value cliente() writes in the matching
        // column. A customer pointing elsewhere would find no partner in a join.
        sql("INSERT INTO Provincias (Prov_Id, Prov_Nombre) VALUES (1, 'Buenos Aires')");
        sql("INSERT INTO Despacho (Desp_Id, Desp_Desc) VALUES (1, 'Correo')");
        sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (1, 'Juan')");
        sql("INSERT INTO Zonas (Zona_Id, Zona_Desc) VALUES (1, 'Norte')");
        sql("INSERT INTO Usuarios (User_Id, User_Nombre) VALUES (1, 'ana')");
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Qel SA')");
    }
    // Stores one customer that the panel's checks pick up by default: estado 1, negro 0 and one
    // Prefacturas row. Changing one of these three makes a customer to be left out. A failed
    // ASSERT in here leaves this helper only, and the calling test goes on.
    void cliente(int cod, const QString& nombre, const QString& cuit, int estado = 1, int negro = 0, bool prefa = true)
    {
        ASSERT_TRUE(cn().ejecutar("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_CUIT, Cli_Estado, Cli_Negro) VALUES (?, ?, ?, ?, ?)",
                                  {bd::pEntero("c", cod), bd::pTexto("n", 0, nombre), bd::pTexto("u", 0, cuit),
                                   bd::pEntero("e", estado), bd::pEntero("k", negro)}));
        // Points the customer at the catalog rows of SetUp.
        sql("UPDATE Clientes SET Cli_Prov = 1, Cli_FacProv = 1, Cli_Imputacion = 10, Cli_CondiPago = 1, Cli_TipoIva = 1, "
            "Cli_Despacho = 1, Cli_Tarjeta = 1, Cli_Vendedor = 1, Cli_Zona = 1, Cli_Version = 1, Cli_UserAlta = 1, "
            "Cli_Empresa = 1 WHERE Cli_Cod = " + QString::number(cod));
        // Without this row the customer counts as having no abono, the case of customer 7 in
        // ControlDeCuit.
        if (prefa)
            ASSERT_TRUE(cn().ejecutar("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos) VALUES (?, ?, 1, 1)",
                                      {bd::pEntero("f", cod), bd::pEntero("c", cod)}));
    }
    // Returns the raw bytes, so line ends and encoding are compared too. A file that cannot be
    // opened gives a marker text instead of an empty array, which keeps a missing file apart from
    // an empty one.
    static QByteArray leer(const QString& ruta)
    {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
    }
    // The cast is unchecked: it relies on abrir() building a frmControles for this name.
    frmControles* panel() { return static_cast<frmControles*>(abrir("frmControles")); }
};

TEST_F(ControlesPrueba, ControlDeCuit)
{
    // Valid once the hyphens are dropped: the weights 5,4,3,2,7,6,5,4,3,2 over 2012345678 add up
    // to 148, 148 mod 11 is 5, and 11 - 5 gives the check digit 6.
    cliente(1, "Bien con guiones", "20-12345678-6");
    cliente(2, "Diez digitos", "2012345678");
    cliente(3, "Digito mal", "20123456781");
    cliente(4, "Vacio", "");
    // Customers 5 to 7 carry a CUIT as bad as the others, so their absence from the report comes
    // from being negro, having estado 2 or lacking a prefactura.
    cliente(5, "Negro", "1", 1, 1);
    cliente(6, "Baja", "1", 2);
    cliente(7, "Sin abono", "1", 1, 0, false);
    const QString ruta = carpeta() + "/T/KRD/MalCuit.txt";
    frmControles* f = panel();
    f->cmdCuit_Click();
    // A wrong length, the empty CUIT included, is reported as "Digitos"; eleven digits ending in 1
    // instead of 6 as "Incorrecto".
    EXPECT_EQ(leer(ruta), QByteArray("2 Digitos\r\n3 Incorrecto\r\n4 Digitos\r\n"));
    EXPECT_EQ(dialogos.ultimo(), "Listo CUIT");
    sql("UPDATE Clientes SET Cli_CUIT = '20123456786' WHERE Cli_Cod IN (2, 3, 4)");
    f->cmdCuit_Click();
    // With nothing left to report, the second run must also remove the file of the first, or old
    // errors would seem current.
    EXPECT_FALSE(QFile::exists(ruta));
}

// The shared folder the previous version spelt "t:\krd" takes MalCuit.txt and the customer
// file; none is made beside it in the program's spelling.
TEST_F(ControlesPrueba, LaCarpetaCompartidaEnOtraGrafiaSeUsa)
{
    cliente(2, "Diez digitos", "2012345678");
    // The folder has to exist before the click, since the panel looks for a spelling already on
    // disk.
    const QString anterior = carpeta() + "/T/krd/";
    ASSERT_TRUE(QDir().mkpath(anterior));
    frmControles* f = panel();
    f->cmdCuit_Click();
    EXPECT_EQ(leer(anterior + "MalCuit.txt"), QByteArray("2 Digitos\r\n"));
    f->cmdPaso_Click();
    EXPECT_TRUE(leer(anterior + "krdclientes.txt").startsWith("0;2;")) << leer(anterior + "krdclientes.txt").toStdString();
    // On a file system that tells case apart, a second folder "KRD" would show up here.
    EXPECT_EQ(QDir(carpeta() + "/T").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"krd"});
}

TEST_F(ControlesPrueba, PasoDeClientes)
{
    cliente(1, "Uno; dos", "20-1");
    // Double quotes and semicolons are the file's own delimiters; inside a text they must come out
    // as apostrophes and commas.
    sql("UPDATE Clientes SET Cli_Domicilio = 'Calle \"7\"; 3', Cli_Saldo = -1234.50 WHERE Cli_Cod = 1");
    ASSERT_TRUE(cn().ejecutar("UPDATE Clientes SET Cli_Observaciones = ? WHERE Cli_Cod = 1",
                              {bd::pTexto("o", 0, QString::fromUtf8("línea 1\r\nlínea \"2\"; fin"))}));
    frmControles* f = panel();
    f->cmdPaso_Click();
    // in the shared folder, spelt as the other windows spell it
    const QString ruta = carpeta() + "/T/KRD/krdclientes.txt";
    const QByteArray b = leer(ruta);
    ASSERT_TRUE(b.endsWith("\r\n")) << b.toStdString() << dialogos.ultimo().toStdString();
    // The final line end is cut first, so that it does not stick to the last field. Fifty fields
    // mean exactly 49 semicolons.
    const QList<QByteArray> c = b.chopped(2).split(';');
    // the semicolons written inside quoted texts would split there: none may remain
    ASSERT_EQ(c.size(), 50) << b.toStdString();
    EXPECT_EQ(c[0], "0");
    EXPECT_EQ(c[1], "1");
    EXPECT_EQ(c[3], "\"Uno, dos\"");
    EXPECT_EQ(c[4], "\"Calle '7', 3\"");
    EXPECT_EQ(c[41], "-1234.5");
    // The file holds customer data, so neither the group nor others may read it.
    EXPECT_EQ(QFile::permissions(ruta) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    EXPECT_EQ(f->lst1->count(), 1);
    // The customer's code travels in the item's user data, apart from the name shown.
    EXPECT_EQ(f->lst1->item(0)->data(Qt::UserRole).toInt(), 1);
    EXPECT_EQ(dialogos.ultimo(), "Termine");
}

// A note typed on two lines (a bare line feed, as the customer window stores it) or any other
// line break keeps each customer on one line of the file.
TEST_F(ControlesPrueba, PasoUnRenglonPorClienteConCualquierSalto)
{
    cliente(1, "Estudio Contable Ríos", "20-12345678-6");
    cliente(2, "Seguros del Plata SA", "30712345671");
    // The notas cover CR LF, which counts as one break, lone LF and CR, form feed, vertical tab,
    // U+0085, U+2028 and U+2029. Each becomes ". ", even at the end of a text, hence the trailing
    // space in the last expected value.
    const struct { const char* columna; QString texto; const char* esperado; } notas[] = {
        {"Cli_Observaciones", QString::fromUtf8("Llamar al 4555-1234\nlunes a viernes\rde 9 a 13"),
         "\"Llamar al 4555-1234. lunes a viernes. de 9 a 13\""},
        {"Cli_Equipo", QString::fromUtf8("12 puestos\r\n2 servidores") + QChar(0x2028) + "1 impresora",
         "\"12 puestos. 2 servidores. 1 impresora\""},
        {"Cli_Interfaces", "Banco\fAFIP\vRapiPago" + QString(QChar(0x85)) + "Banelco" + QChar(0x2029),
         "\"Banco. AFIP. RapiPago. Banelco. \""},
    };
    // A column name cannot be a bound parameter, so it is put into the statement; the text itself
    // is bound.
    for (const auto& n : notas)
        ASSERT_TRUE(cn().ejecutar(QString("UPDATE Clientes SET %1 = ? WHERE Cli_Cod = 2").arg(n.columna), {bd::pTexto("o", 0, n.texto)}));
    frmControles* f = panel();
    f->cmdPaso_Click();
    ASSERT_EQ(dialogos.ultimo(), "Termine");
    // Decoded from Windows-1252 first, because the expected texts are Unicode.
    const QString b = codif::desdeWindows1252(leer(carpeta() + "/T/KRD/krdclientes.txt"));
    ASSERT_TRUE(b.endsWith("\r\n")) << b.toStdString();
    const QStringList lineas = b.chopped(2).split("\r\n");
    ASSERT_EQ(lineas.size(), 2) << b.toStdString();
    for (const QString& l : lineas) {
        EXPECT_EQ(l.split(';').size(), 50) << l.toStdString();
        // Splitting at CR LF leaves a lone CR or LF inside its line, where this loop finds it.
        for (QChar salto : {QChar('\n'), QChar('\r'), QChar('\v'), QChar('\f'), QChar(0x85), QChar(0x2028), QChar(0x2029)})
            EXPECT_FALSE(l.contains(salto)) << l.toStdString();
    }
    for (const auto& n : notas) EXPECT_TRUE(lineas[1].contains(QString::fromUtf8(n.esperado))) << n.columna << ": " << lineas[1].toStdString();
}

// The progress list of the customer file comes in the order of every other list of names, not
// by character code (capitals first, accented letters last); the file keeps its code order.
TEST_F(ControlesPrueba, PasoListaLosNombresEnOrdenAlfabetico)
{
    const struct { int cod; const char* nombre; } clientes[] = {
        {1, "Zoe Insumos SA"}, {2, "alba seguros"}, {3, "Ñandú Viajes"}, {4, "Nuñez Hnos"},
        {5, "Álvarez y Cía"}, {6, "Ana Brokers"}, {7, "nora Pérez"},
    };
    for (const auto& c : clientes) cliente(c.cod, QString::fromUtf8(c.nombre), "20-12345678-6");
    frmControles* f = panel();
    f->cmdPaso_Click();
    ASSERT_EQ(dialogos.ultimo(), "Termine");
    QStringList nombres;
    QList<int> codigos;
    for (int i = 0; i < f->lst1->count(); ++i) {
        nombres << f->lst1->item(i)->text();
        codigos << f->lst1->item(i)->data(Qt::UserRole).toInt();
    }
    // Á sorts with A, between "alba" and "Ana", and case is ignored. Ñ is a letter of its own
    // after N, so "Nuñez" comes before "Ñandú".
    EXPECT_EQ(nombres, QString::fromUtf8("alba seguros|Álvarez y Cía|Ana Brokers|nora Pérez|Nuñez Hnos|Ñandú Viajes|Zoe Insumos SA").split('|'));
    EXPECT_EQ(codigos, (QList<int>{2, 5, 6, 7, 4, 3, 1}));
    QList<QByteArray> lineas = leer(carpeta() + "/T/KRD/krdclientes.txt").split('\n');
    // Seven customers give eight pieces, the last one empty after the final line feed.
    ASSERT_EQ(lineas.size(), 8);
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(lineas[i].startsWith("0;" + QByteArray::number(i + 1) + ";")) << lineas[i].toStdString();
}

// Calls LineaPaso on a record read straight from Clientes, with no window or file. Cli_Prov can
// therefore be 4, which has no row in Provincias.
TEST_F(ControlesPrueba, LineaPasoCampoACampo)
{
    cliente(1, "Uno", "20-1");
    sql("UPDATE Clientes SET Cli_FacCPA = 'C1,2', Cli_Saldo = 1234.50, Cli_FInstalacion = '1900-01-01 00:00:00', "
        "Cli_FUltInst = '2014-03-05 00:00:00', Cli_Negro = 1, Cli_Prov = 4 WHERE Cli_Cod = 1");
    ASSERT_TRUE(cn().ejecutar("UPDATE Clientes SET Cli_Observaciones = ? WHERE Cli_Cod = 1",
                              {bd::pTexto("o", 0, QString::fromUtf8("línea 1\r\nlínea \"2\"; fin"))}));
    bd::RS rs = cn().consultar("SELECT * FROM Clientes WHERE Cli_Cod = 1");
    ASSERT_TRUE(rs);
    const QString l = frmControles::LineaPaso(*rs);
    EXPECT_TRUE(l.startsWith("0;1;")) << l.toStdString();
    EXPECT_TRUE(l.contains(";4;")) << l.toStdString();
    // Cli_FacCPA goes the opposite way to the other texts: its comma becomes a semicolon inside
    // the quotes.
    EXPECT_TRUE(l.contains(";\"C1;2\";")) << l.toStdString();
    // Dates lose their time and go in single quotes; 1900-01-01 is written like any other date.
    EXPECT_TRUE(l.contains(";'1900-01-01';'2014-03-05';")) << l.toStdString();
    EXPECT_TRUE(l.contains(QString::fromUtf8(";\"línea 1. línea '2', fin\";1;"))) << l.toStdString();
    EXPECT_TRUE(l.contains(";1234.5;")) << l.toStdString();
}

TEST_F(ControlesPrueba, RenovacionesVaciasUnaSolaVez)
{
    cliente(1, "Uno", "");
    cliente(2, "Dos", "");
    // Customer 2 already has a renewal, so a run may add one for customer 1 only.
    sql("INSERT INTO Renovaciones (Ren_Cli, Ren_Fecha, Ren_NroCli, Ren_Comentario, Ren_Meses, Ren_Vto) "
        "VALUES (2, '2020-01-01 00:00:00', '1', 'x', 1, '012020')");
    frmControles* f = panel();
    // Answering no must leave the table as it was.
    dialogos.respuestas = {ui::vbNo};
    f->cmdRenovaciones_Click();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Renovaciones").toInt(), 1);
    dialogos.respuestas = {ui::vbYes};
    f->cmdRenovaciones_Click();
    bd::RS rs = cn().consultar("SELECT * FROM Renovaciones WHERE Ren_Cli = 1");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->campo("Ren_NroCli").texto().trimmed(), "0000");
    EXPECT_EQ(rs->campo("Ren_Comentario").texto().trimmed(), "Sin Datos");
    EXPECT_EQ(rs->campo("Ren_Fecha").fecha(), QDate(1900, 1, 1));
    // Compared without trimming: the value is exactly one space.
    EXPECT_EQ(rs->campo("Ren_Vto").texto(), " ");
    EXPECT_EQ(rs->campo("Ren_UserAlta").entero(), 1);
    dialogos.respuestas = {ui::vbYes};
    f->cmdRenovaciones_Click();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Renovaciones").toInt(), 2);
    // Two runs were confirmed, and the second is logged as OK although it added nothing. The
    // declined one leaves no such row.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM LogMantenimiento WHERE Log_Resultado = 'OK'").toInt(), 2);
}

// PostgreSQL, the run's COMMIT cut by the relay: its answer lost after the server stored it,
// the renewals are told added; with the server then out of reach, told not known, never undone,
// and run again nothing more is added; cut before the server took it, told undone.
TEST_F(ControlesPrueba, RenovacionesVaciasConLaRespuestaPerdida)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
    cliente(1, "Uno", "");
    cliente(2, "Dos", "");
    prueba::CorteAlConfirmar corte;
    ASSERT_TRUE(corte.corta());
    frmControles* f = panel();
    // llega says whether the COMMIT reaches the server, caer whether the server stays out of reach
    // afterwards, dice what the last dialog must contain and filas the rows really stored.
    struct Caso { const char* nombre; bool llega, caer; const char* dice; int filas; };
    const Caso casos[] = {
        {"guardada", true, false, "Listo Renovaciones\nLeídos: 2 - Escritos: 2 - Omitidos: 0 - Fallidos: 0", 2},
        {"sin poder preguntar", true, true, "no se pudo saber si quedó grabado", 2},
        {"cortada antes", false, false, "No se grabó nada: se deshicieron los 2 registros ya escritos.", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM Renovaciones");
        ASSERT_TRUE(corte.cortar(c.llega, c.caer));
        // Emptied for each case, so that the two dialogs counted below are this run's question and
        // its result.
        dialogos.limpiar();
        dialogos.respuestas = {ui::vbYes};
        f->cmdRenovaciones_Click();
        EXPECT_TRUE(corte.cortado());
        ASSERT_EQ(dialogos.mostrados.size(), 2) << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_TRUE(dialogos.ultimo().contains(QString::fromUtf8(c.dice))) << dialogos.ultimo().toStdString();
        if (c.filas > 0) EXPECT_FALSE(dialogos.ultimo().contains("No se grabó")) << dialogos.ultimo().toStdString();
        // The connection has to be back before the rows can be counted.
        ASSERT_TRUE(corte.volver());
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Renovaciones").toInt(), c.filas);
        // After an unknown outcome the user may simply run it again: both customers already have
        // their row, so 0 are written.
        if (c.caer) {
            dialogos.respuestas = {ui::vbYes};
            f->cmdRenovaciones_Click();
            EXPECT_TRUE(dialogos.ultimo().contains("Escritos: 0")) << dialogos.ultimo().toStdString();
            EXPECT_EQ(valor("SELECT COUNT(*) FROM Renovaciones").toInt(), 2);
        }
    }
}

TEST_F(ControlesPrueba, AgendaDeClientes)
{
    cliente(7, "O'Brien", "");
    cliente(12345, QString::fromUtf8("Peña"), "");
    cliente(8, "Baja", "", 2);
    // A slash separates two numbers. The words and punctuation go, but the digits of an extension
    // stay: "4555-1234 int 12" gives 4555123412.
    sql("UPDATE Clientes SET Cli_Tel = 'Tel: 4555-1234 int 12 / (011) 4321.0000', Cli_Celular = 'MOVIL 15-5555-0000', "
        "Cli_Fax = '' WHERE Cli_Cod = 7");
    sql("UPDATE Clientes SET Cli_Tel = '/123', Cli_Celular = NULL, Cli_Fax = '1/2/3' WHERE Cli_Cod = 12345");
    panel()->cmdExpoClientes_Click();
    // Seven fields: code and name, then two each for phone, mobile and fax. Codes are padded to
    // four digits, and 12345 keeps its five. '/123' gives an empty quoted first number, an empty
    // or NULL column gives bare fields, and the third fax of '1/2/3' is dropped. The ñ is the
    // single byte F1; its literal is split because the following "a" would be read as another hex
    // digit.
    EXPECT_EQ(leer(carpeta() + "/AgendaCli.csv"),
              QByteArray("'0007-O'Brien';'4555123412';'01143210000';'1555550000';;;\r\n"
                         "'12345-Pe\xF1" "a';'';'123';;;'1';'2'\r\n"));
    EXPECT_EQ(dialogos.ultimo(), "termine");
}

TEST(PuroControles, LimpiarTelefono)
{
    // The words go in any case and the slash survives, since the phone book splits there:
    // "TEL/INT" leaves "/".
    const struct { const char* in; const char* out; } casos[] = {
        {"tel 4555-1234", "45551234"}, {"(011) 4.555*1234", "01145551234"}, {"4555 int 12", "455512"},
        {"Movil: 15-1234", "151234"}, {"TEL/INT", "/"}, {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(frmControles::LimpiarTelefono(c.in), c.out) << c.in;
}

TEST_F(ControlesPrueba, CerrarTrasCalcularElDigitoNoPregunta)
{
    // A QPointer turns null when the window is destroyed, so it can still be tested after closing.
    QPointer<frmControles> w = panel();
    auto* cliente = w->findChild<QLineEdit*>("Text1");
    cliente->setText("1234");
    // setText() clears the modified flag, so it is set again by hand.
    cliente->setModified(true);   // as typed
    w->findChild<QPushButton*>("Command1")->click();
    EXPECT_FALSE(w->findChild<QLineEdit*>("Text2")->text().isEmpty());
    w->marco()->close();
    // Runs the pending deleteLater() calls, which would otherwise wait for an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Destroyed or merely hidden both count as closed.
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
}
