// The Banelco collection import: reading the network's result file, the accounting journal,
// booking the payments once and printing the list.
#include "collections/ImportoBanelco.h"
#include "collections/clsPagos.h"
#include "collections/frmBanelco.h"
#include "common/bloqueoretenido.h"
#include "common/cortesdegrabacion.h"
#include "common/ventanaprueba.h"
#include "common/pdfprueba.h"
#include "platform/config.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/grilla.h"
#include "reports/SesionInformes.h"
#include "shell/ClaseDatos.h"
#include "shell/globales.h"
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <map>
#include <thread>

using namespace prueba;

namespace test_banelco {

// Line end of the journal and of the window's boxes. The tests split the journal on it and build
// the expected box texts with it.
const QString CRLF = "\r\n";

// QEL_TEST_FIXTURES is a macro the build must define as a string literal, since it is converted
// straight to QString.
QString fixture(const QString& nombre) { return QString(QEL_TEST_FIXTURES) + "/banelco/" + nombre; }

// Reads without text mode, so that CR LF pairs and the encoding of accented letters are compared
// byte by byte. A file that cannot be opened gives a marker instead of an empty array, so a
// missing journal is not taken for an empty one.
QByteArray bytes(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
}

// The customers of the fixtures, without a database.
const std::map<int, QString> kClientes{{123, "Peña SRL"}, {45, "Gómez Hnos"}, {40000, "Cuarenta Mil SA"}};
// Has the shape LeoArchivoBanelco asks of its customer lookup: true and the name when the code
// exists, false with *nombre left untouched when it does not. Code 999 of the mixed file takes the
// second path.
bool buscar(int cod, QString* nombre)
{
    auto it = kClientes.find(cod);
    if (it == kClientes.end()) return false;
    *nombre = it->second;
    return true;
}

} // namespace test_banelco

namespace tb = test_banelco;

TEST(PuroBanelco, ComisionPorEmpresa)
{
    // Amounts are whole centavos. For company 1, 100000 (1.000,00) gives 3% = 3000, VAT of 21% on
    // that = 630, and a net of 100000 - 3000 - 630 = 96370. Companies 4 and 6 pay 2%, hence 2000,
    // 420 and 97580.
    struct Caso { int empresa; qint64 total, comision, iva, neto; const char* cuenta; };
    const Caso casos[] = {
        {1, 100000, 3000, 630, 96370, "112710"},
        {4, 100000, 2000, 420, 97580, "112720"},
        {6, 100000, 2000, 420, 97580, "112720"},
        {2, 100000, 0, 0, 0, ""},
        // exact half cents go to the even cent: 4.5 -> 4, 1.5 -> 2; 0.84 -> 1
        {1, 150, 4, 1, 145, "112710"},
        {1, 50, 2, 0, 48, "112710"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.empresa << " " << c.total);
        const banelco::Comision r = banelco::CalculoComision(c.empresa, c.total);
        EXPECT_EQ(r.Comision, c.comision);
        EXPECT_EQ(r.Iva, c.iva);
        // Company 2 pays no commission and its net is 0, not the total, with an empty account: the
        // journal uses that to leave out the net line.
        EXPECT_EQ(r.Neto, c.neto);
        EXPECT_EQ(r.CuentaNeto, c.cuenta);
    }
}

// The same file is read for two companies, so just the closing lines may differ. For company 4
// they add up to the total collected: 97580 + 2000 + 420 = 100000. Company 2 has no net line and
// closes with zeros.
TEST(PuroBanelco, ElDiarioCierraSegunLaEmpresa)
{
    struct Caso { int empresa; QStringList cierre; };
    const Caso casos[] = {
        {4, {"112720;00000000097580;0;", "529400;00000000002000;0;", "123100;00000000000420;0;", "Fin"}},
        {2, {"529400;00000000000000;0;", "123100;00000000000000;0;", "Fin"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.empresa);
        const banelco::Lectura l = banelco::LeoArchivoBanelco(tb::fixture("COB1234.001"), c.empresa, tb::buscar);
        ASSERT_TRUE(l.Completa) << l.Error.toStdString();
        EXPECT_TRUE(l.Descuadre.isEmpty()) << l.Descuadre.toStdString();
        QStringList lineas = l.Diario.split(tb::CRLF);
        // The journal ends in CR LF, so the split leaves an empty last piece. takeLast checks it
        // and removes it; left in place it would show up after "Fin" in the comparison below.
        ASSERT_EQ(lineas.takeLast(), "");
        // Skips five lines: "Comienzo", the date line and one line for each of the file's three
        // payments. A fixture with another number of payments would need another offset.
        EXPECT_EQ(lineas.mid(5), c.cierre);
    }
}

TEST(PuroBanelco, LecturasQueNoLleganAlFinal)
{
    struct Caso { const char* archivo; int filas; const char* error; };
    const Caso casos[] = {
        {"COBcorto.004", 1, "El archivo termina antes del registro final."},
        {"COBmalo.005", 1, "Línea 3: el importe \"0000350A000\" no es un número."},
        {"no-existe.006", 0, "No se pudo abrir el archivo"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.archivo);
        const banelco::Lectura l = banelco::LeoArchivoBanelco(tb::fixture(c.archivo), 1, tb::buscar);
        EXPECT_FALSE(l.Completa);
        EXPECT_EQ(l.Registros.size(), c.filas);
        // Compares the beginning alone, so the message may go on with details such as those of a
        // file that cannot be opened. fromUtf8 is needed for the accents in the literals.
        EXPECT_TRUE(l.Error.startsWith(QString::fromUtf8(c.error))) << l.Error.toStdString();
        EXPECT_TRUE(l.Diario.isEmpty());
    }
}

// A trailer that disagrees with the records it closes gives no journal and names both figures;
// one that agrees, dollars included, says nothing.
TEST(PuroBanelco, UnRegistroFinalQueNoCoincideNoDaDiario)
{
    // Completa and Descuadre are separate answers: this file is read to its end, so it is complete
    // and has no Error, yet its figures disagree. Code that looks at Completa alone would miss the
    // empty journal.
    const banelco::Lectura l = banelco::LeoArchivoBanelco(tb::fixture("COBdescuadre.007"), 1, tb::buscar);
    ASSERT_TRUE(l.Completa) << l.Error.toStdString();
    EXPECT_EQ(l.Registros.size(), 2);
    // CanPeso and TotPeso hold what the trailer declares, not a sum of the rows: 5 payments and
    // 99999999 centavos (999.999,99) against two rows worth 750,00.
    EXPECT_EQ(l.CanPeso, 5);
    EXPECT_EQ(l.TotPeso, Moneda::desdeCentavos(99999999));
    EXPECT_EQ(l.Descuadre, QString::fromUtf8("El registro final del archivo no coincide con sus pagos:\r\n"
                                             "el registro final dice 5 pagos en pesos por $ 999.999,99\r\n"
                                             "y el archivo trae 2 pagos en pesos por $ 750,00."));
    EXPECT_TRUE(l.Diario.isEmpty());

    // Here the trailer matches although one payment belongs to a code that buscar does not know:
    // such payments count towards the totals like the rest.
    const banelco::Lectura mixto = banelco::LeoArchivoBanelco(tb::fixture("COB5678mixto.002"), 1, tb::buscar);
    ASSERT_TRUE(mixto.Completa);
    EXPECT_TRUE(mixto.Descuadre.isEmpty()) << mixto.Descuadre.toStdString();
    EXPECT_FALSE(mixto.Diario.isEmpty());
}

// Needs a folder to write in, but no window.
class PuroDiarioBanelco : public CarpetaPrueba {};

TEST_F(PuroDiarioBanelco, ReemplazaAlAnteriorSoloEntero)
{
    const QString ruta = carpeta() + "/CGBanelco.txt";
    QString error;
    ASSERT_TRUE(banelco::GraboDiario(ruta, "Comienzo\r\nviejo\r\n", &error));
    ASSERT_TRUE(banelco::GraboDiario(ruta, "Comienzo\r\nPeña\r\nFin\r\n", &error));
    // The ñ must come out as the single Windows-1252 byte F1. The literal is cut after \xF1
    // because a hex escape takes every hex digit that follows, and the "a" of "Peña" is one.
    EXPECT_EQ(tb::bytes(ruta), QByteArray("Comienzo\r\nPe\xF1" "a\r\nFin\r\n"));
    // nothing is left beside it
    EXPECT_EQ(QDir(carpeta()).entryList(QDir::Files), QStringList{"CGBanelco.txt"});
    // The folder does not exist, so the write must fail with false and a reason in error.
    EXPECT_FALSE(banelco::GraboDiario(carpeta() + "/no/existe/CGBanelco.txt", "Comienzo\r\n", &error));
    EXPECT_FALSE(error.isEmpty());
}

// Opens the window over a database with four companies and three customers, and drives it through
// its buttons. The dialogs are answered from queues that must be filled before the click that
// raises them.
class Banelco : public VentanaPrueba {
protected:
    void SetUp() override
    {
        // The base sets up first, because the sql() calls below need its database.
        VentanaPrueba::SetUp();
        IdUsuario = 1;
        // Hands over a raw pointer; puesto_ keeps ownership, so the session must outlive every
        // window that prints.
        SesionInformes::usar(puesto_.get());
        RutaReportes = QString(QEL_TEST_FIXTURES) + "/../../report/";
        NombreTipoUsuario = "Operador";
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Uno'), (2, 'Dos'), (4, 'Cuatro'), (6, 'Seis')");
        // Customer 45 belongs to company 4 and the other two to company 1. The difference shows
        // whether a payment is booked under the customer's company or the one chosen in the combo.
        clienteNuevo(123, "Peña SRL", 1);
        clienteNuevo(45, "Gómez Hnos", 4);
        clienteNuevo(40000, "Cuarenta Mil SA", 1);
    }
    // Undoes SetUp in reverse: the windows close while the session still exists, the registered
    // pointer is cleared before its object is destroyed, and the base goes last. Resetting puesto_
    // earlier would leave a dangling pointer registered.
    void TearDown() override
    {
        cerrarVentanas();
        SesionInformes::usar(nullptr);
        puesto_.reset();
        VentanaPrueba::TearDown();
    }
    void clienteNuevo(int cod, const QString& nombre, int empresa)
    {
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_Empresa, Cli_Estado, Cli_Prov, Cli_Imputacion, Cli_CondiPago,"
            " Cli_TipoIva, Cli_FacProv, Cli_Tarjeta, Cli_Vendedor, Cli_Zona, Cli_Version, Cli_UserAlta, Cli_UserModi, Cli_Despacho,"
            " Cli_Etiqueta, Cli_Negro, Cli_Saldo) VALUES (" + QString::number(cod) + ", " + bd::Texto(nombre) + ", " + bd::Texto(nombre)
            + ", " + QString::number(empresa) + ", 1, 1, 10, 1, 1, 1, 0, 4, 0, 0, 1, 1, 0, 0, 0, 0)");
    }
    // Chooses the company and then forgets any box shown so far, so that a test counts just the
    // boxes of its own actions.
    frmBanelco* abrirBanelco(int empresa)
    {
        auto* f = requerir(dynamic_cast<frmBanelco*>(abrir("frmBanelco")), "frmBanelco");
        f->cboEmpresa->setValue(QString::number(empresa));
        dialogos.limpiar();
        return f;
    }
    // Queues the answer to the file dialog before pressing the button. An empty name stands for a
    // cancelled dialog and is passed on as it is, not turned into a fixture path.
    void leer(frmBanelco* f, const QString& archivo)
    {
        dialogos.limpiar();
        dialogos.archivos.push_back(archivo.isEmpty() ? QString() : tb::fixture(archivo));
        f->cmdBuscar->click();
    }
    // Clears the boxes first, so those found afterwards come from the booking. If the button is
    // disabled the ASSERT leaves this helper alone: the calling test goes on, with the failure
    // recorded.
    void imputar(frmBanelco* f)
    {
        dialogos.limpiar();
        ASSERT_TRUE(f->cmdCobranza->isEnabled());
        f->cmdCobranza->click();
    }
    QStringList fila(frmBanelco* f, int n)
    {
        QStringList r;
        for (int c = 0; c < f->grd1->Cols(); ++c) r << f->grd1->celda(n, c);
        return r;
    }
    // Joined in the order payments in pesos, payments in dollars, total in pesos, total in
    // dollars; "3 0 $ 1.000,00 $ 0,00" is three payments in pesos and none in dollars.
    QString etiquetas(frmBanelco* f)
    {
        return f->lblCanPeso->text() + " " + f->lblCanDolar->text() + " " + f->lblTotPeso->text() + " " + f->lblTotDolar->text();
    }
    // Counts the whole table, so receipts a test inserted beforehand are included.
    int pagos() { return valor("SELECT COUNT(*) FROM Pagos").toInt(); }
    QString diario() { return frmBanelco::RutaDiario(); }

    // Created with the fixture object, before SetUp runs and registers it.
    std::unique_ptr<SesionInformes> puesto_ = std::make_unique<SesionInformes>();
};

TEST_F(Banelco, LeeElArchivoEscribeElDiarioEImputaUnaSolaVez)
{
    // a receipt of the same customer on another date is no duplicate
    sql("INSERT INTO Pagos (Pag_Fecha, Pag_Cliente, Pag_Recibo, Pag_Tipo, Pag_Importe, Pag_Descuento, Pag_FPago, Pag_FechaPago,"
        " Pag_Empresa, Pag_Valores, Pag_NRE, Pag_Lote) VALUES (" + bd::Fecha(QDate(2024, 11, 4)) + ", 123, 0, 'A', 5, 0, 5, "
        + bd::Fecha(QDate(2024, 11, 4)) + ", 1, 77, 8, 3)");
    // Company 1 has an entity code of its own and company 4 takes the one for the others. The
    // pattern follows the combo: "COB*0777*.*" for 4, "COB1234.*" once it changes to 1.
    config::escribir("Banelco/EntidadEmpresa1", "1234");
    config::escribir("Banelco/EntidadOtras", "0777");
    frmBanelco* f = abrirBanelco(4);
    EXPECT_EQ(f->Patron, "COB*0777*.*");
    f->cboEmpresa->setValue("1");
    EXPECT_EQ(f->Patron, "COB1234.*");
    EXPECT_EQ(f->Caption(), "Cobranza Banelco");
    EXPECT_FALSE(f->cmdCobranza->isEnabled());
    EXPECT_FALSE(f->cmdImprimir->isEnabled());
    EXPECT_EQ(etiquetas(f), "0 0 $ 0,00 $ 0,00");

    leer(f, "COB1234.001");
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_TRUE(f->lblArchivo->text().endsWith("COB1234.001"));
    ASSERT_EQ(f->grd1->Rows(), 3);
    EXPECT_EQ(fila(f, 0), (QStringList{"123", "Peña SRL", "Peso", "04/11/2024", "$ 400,00", "05/11/2024", "Cajero Banelco"}));
    EXPECT_EQ(fila(f, 1).last(), "Pago Mis Cuentas");
    EXPECT_EQ(fila(f, 2), (QStringList{"40000", "Cuarenta Mil SA", "Peso", "03/11/2024", "$ 250,00", "05/11/2024", "Home Banking"}));
    EXPECT_EQ(f->grd1->Caption(), "3 Registros de cobranzas");
    EXPECT_EQ(etiquetas(f), "3 0 $ 1.000,00 $ 0,00");
    // commission 30.00, VAT 6.30, net 963.70, in Windows-1252 with CR LF
    EXPECT_EQ(tb::bytes(diario()), tb::bytes(tb::fixture("CGBanelco_COB1234.txt")));
    EXPECT_TRUE(f->cmdCobranza->isEnabled());
    EXPECT_TRUE(f->cmdImprimir->isEnabled());

    imputar(f);
    ASSERT_EQ(dialogos.mensajes(), QStringList{"Pagos grabados correctamente "});
    EXPECT_EQ(dialogos.mostrados[0].estilo, ui::vbInformation);
    EXPECT_FALSE(f->cmdCobranza->isEnabled());
    // The receipt inserted at the start has Pag_Valores 77, so this condition leaves it out and
    // keeps the three new ones. They come by customer number, not in the file's order, and the
    // expected list is sorted the same way.
    bd::RS rs = cn().consultar("SELECT * FROM Pagos WHERE Pag_Valores = 0 ORDER BY Pag_Cliente");
    ASSERT_TRUE(rs && rs->RecordCount() == 3);
    struct Esperado { int cliente, empresa; qint64 centavos; QDate cobro; };
    const Esperado esperados[] = {{45, 4, 35000, {2024, 11, 4}}, {123, 1, 40000, {2024, 11, 4}}, {40000, 1, 25000, {2024, 11, 3}}};
    for (const Esperado& e : esperados) {
        SCOPED_TRACE(e.cliente);
        EXPECT_EQ(rs->campo("Pag_Cliente").entero(), e.cliente);
        // the customer's own company, not the combo's
        EXPECT_EQ(rs->campo("Pag_Empresa").entero(), e.empresa);
        EXPECT_EQ(rs->campo("Pag_Importe").moneda(), Moneda::desdeCentavos(e.centavos));
        // Pag_Fecha takes the credit date, the grid's sixth column, and Pag_FechaPago the day the
        // customer paid, the fourth. Swapping them would also upset the search for payments
        // already booked.
        EXPECT_EQ(rs->campo("Pag_Fecha").fecha(), QDate(2024, 11, 5));
        EXPECT_EQ(rs->campo("Pag_FechaPago").fecha(), e.cobro);
        EXPECT_EQ(rs->campo("Pag_Tipo").texto(), "A");
        EXPECT_EQ(rs->campo("Pag_Recibo").entero(), 0);
        EXPECT_EQ(rs->campo("Pag_FPago").entero(), 5);
        EXPECT_EQ(rs->campo("Pag_Descuento").moneda(), Moneda());
        EXPECT_EQ(rs->campo("Pag_NRE").entero(), 0);
        EXPECT_EQ(rs->campo("Pag_Lote").entero(), 0);
        // The recordset advances in step with the expected list. The checks in the loop are
        // EXPECTs, so a mismatch does not stop the walk before this line.
        rs->MoveNext();
    }

    // the same file again: every payment is found booked
    leer(f, "COB1234.001");
    imputar(f);
    // Still the earlier receipt plus the three booked the first time. The difference in the box is
    // the amount read less the amount booked now: 1.000,00 - 0.
    EXPECT_EQ(pagos(), 4);
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_EQ(dialogos.mostrados[0].titulo, "NO SE GRABARON TODOS LOS PAGOS !!");
    EXPECT_EQ(dialogos.mostrados.last().estilo, ui::vbCritical);
    EXPECT_EQ(dialogos.ultimo(), "Pagos ingresados: 0" + tb::CRLF + tb::CRLF + "Pagos leidos: 3" + tb::CRLF + tb::CRLF + "Diferencia = $ 1.000,00"
                                     + tb::CRLF + tb::CRLF + "Ya imputados: 3");
}

// Of four payments two can be booked: customer 999 does not exist and the one in dollars is left
// to be done by hand. The grid and the journal still list all four.
TEST_F(Banelco, ClienteInexistenteYDolaresNoSeImputanYDosPagosDelDiaSi)
{
    frmBanelco* f = abrirBanelco(2);
    leer(f, "COB5678mixto.002");
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    EXPECT_EQ(dialogos.ultimo(), "Estos códigos de cliente no existen: 999" + tb::CRLF + "Se listan como \"CLIENTE INEXISTENTE\" y no se imputarán.");
    ASSERT_EQ(f->grd1->Rows(), 4);
    EXPECT_EQ(fila(f, 0).mid(0, 3), (QStringList{"999", "CLIENTE INEXISTENTE", "Peso"}));
    EXPECT_EQ(fila(f, 1).mid(1, 2), (QStringList{"Gómez Hnos", "Dolar"}));
    EXPECT_EQ(fila(f, 3).last(), "XX");
    EXPECT_EQ(etiquetas(f), "3 1 $ 60,00 $ 5,00");
    // company 2 pays no commission: no net line, zero commission and VAT
    const QString esperado = "Comienzo\r\n02122024;Banelco\r\n151200;0;00000001000;CLIENTE INEXISTENTE\r\n"
                             "151200;0;00000000500;Gómez Hnos\r\n151200;0;00000002000;Peña SRL\r\n151200;0;00000003000;Peña SRL\r\n"
                             "529400;00000000000000;0;\r\n123100;00000000000000;0;\r\nFin\r\n";
    // toLatin1 serves for a Windows-1252 file here because ó and ñ have the same byte in both.
    // Journal amounts are centavos padded with zeros: 00000001000 is 10,00.
    EXPECT_EQ(tb::bytes(diario()), esperado.toLatin1());

    imputar(f);
    // both of the customer's payments of one credit date are booked
    ASSERT_EQ(pagos(), 2);
    EXPECT_EQ(valor("SELECT SUM(Pag_Importe) FROM Pagos").toDouble(), 50.0);
    // Customer 123 belongs to company 1 while the combo says 2, so the payment follows the
    // customer.
    EXPECT_EQ(valor("SELECT MIN(Pag_Empresa) FROM Pagos").toInt(), 1);
    EXPECT_EQ(dialogos.mostrados.value(0).titulo, "NO SE GRABARON TODOS LOS PAGOS !!");
    // The two booked are 20,00 and 30,00. The 15,00 left over are the 10,00 of customer 999 and
    // the 5,00 in dollars, added as plain figures.
    EXPECT_EQ(dialogos.ultimo(), "Pagos ingresados: 2" + tb::CRLF + tb::CRLF + "Pagos leidos: 4" + tb::CRLF + tb::CRLF + "Diferencia = $ 15,00" + tb::CRLF
                                     + tb::CRLF + "Clientes inexistentes: 999" + tb::CRLF + tb::CRLF
                                     + "En dólares, a imputar a mano: 1");
    // read again: each booked payment is found, once
    leer(f, "COB5678mixto.002");
    imputar(f);
    EXPECT_EQ(pagos(), 2);
    EXPECT_TRUE(dialogos.ultimo().startsWith("Pagos ingresados: 0")) << dialogos.ultimo().toStdString();
    EXPECT_TRUE(dialogos.ultimo().contains("Ya imputados: 2")) << dialogos.ultimo().toStdString();
}

// Customer 777 pays 1.500 and 25 on the same day: both are booked; a file that repeats one of
// them after they were booked books only what no receipt stands for.
TEST_F(Banelco, DosPagosDelMismoDiaSeImputanAmbos)
{
    clienteNuevo(777, "Siete Siete Siete", 2);
    // Splitting on LF leaves the CR at the end of each piece. Piece 0 is the header, 1 to 4 the
    // payments and 5 the trailer; piece 3 is a payment in pesos.
    const QList<QByteArray> molde = tb::bytes(tb::fixture("COB5678mixto.002")).split('\n');
    auto registro = [&](const char* centavos) {
        QByteArray l = molde[3];
        l.chop(1);   // CR
        // The records have fixed columns, so each replacement must be as long as what it covers,
        // 11 digits for the amount, or the later positions would shift. The CR was cut off above
        // because escribir puts it back.
        return l.replace(4, 6, "000777").replace(49, 8, "20250112").replace(57, 11, centavos).replace(69, 8, "20250112");
    };
    auto escribir = [&](const QString& nombre, const QList<QByteArray>& pagos) {
        QByteArray t = molde[0];
        for (const QByteArray& p : pagos) t += "\n" + p + "\r";
        // The trailer is the template's, with its own totals, so these files contradict their
        // payments. That brings up a warning but does not prevent the booking, and imputar clears
        // it before pressing.
        t += "\n" + molde[5] + "\n";
        const QString ruta = carpeta() + "/" + nombre;
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(t) == t.size());
        return ruta;
    };
    const QString primero = escribir("COB5678.010", {registro("00000150000"), registro("00000002500")});
    const QString despues = escribir("COB5678.011", {registro("00000002500"), registro("00000002500")});
    frmBanelco* f = abrirBanelco(2);
    dialogos.archivos.push_back(primero);
    // Pressed by hand instead of through leer, which would look for the file among the fixtures.
    f->cmdBuscar->click();
    ASSERT_EQ(f->grd1->Rows(), 2) << dialogos.mensajes().join(" | ").toStdString();
    imputar(f);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Pagos grabados correctamente "});
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Pagos WHERE Pag_Cliente = 777").toInt(), 2);
    EXPECT_EQ(valor("SELECT SUM(Pag_Importe) FROM Pagos WHERE Pag_Cliente = 777").toDouble(), 1525.0);

    dialogos.limpiar();
    dialogos.archivos.push_back(despues);
    f->cmdBuscar->click();
    imputar(f);
    // The second file brings 25,00 twice against one receipt of 25,00. That receipt accounts for
    // one of them and the other is new, so 2 + 1 = 3. Matching by date and amount without using up
    // the receipt would have dropped both.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Pagos WHERE Pag_Cliente = 777").toInt(), 3);
    EXPECT_TRUE(dialogos.ultimo().startsWith("Pagos ingresados: 1")) << dialogos.ultimo().toStdString();
    EXPECT_TRUE(dialogos.ultimo().contains("Ya imputados: 1")) << dialogos.ultimo().toStdString();
}

TEST_F(Banelco, UnArchivoQueNoSeLeeEnteroNoTocaElDiario)
{
    frmBanelco* f = abrirBanelco(1);
    leer(f, "COB1234.001");
    // Keeps the journal of a good reading, to be compared byte by byte after each bad one.
    const QByteArray antes = tb::bytes(diario());
    struct Caso { const char* archivo; int filas; const char* motivo; };
    const Caso casos[] = {
        {"COBmalo.005", 1, "Línea 3: el importe \"0000350A000\" no es un número."},
        {"COBcorto.004", 1, "El archivo termina antes del registro final."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.archivo);
        leer(f, c.archivo);
        ASSERT_EQ(dialogos.mensajes().size(), 1);
        EXPECT_EQ(dialogos.mostrados.last().estilo, ui::vbCritical);
        EXPECT_TRUE(dialogos.ultimo().contains(QString::fromUtf8(c.motivo))) << dialogos.ultimo().toStdString();
        EXPECT_TRUE(dialogos.ultimo().endsWith("CGBanelco.txt no se modificó."));
        EXPECT_EQ(f->grd1->Rows(), c.filas);
        EXPECT_FALSE(f->cmdCobranza->isEnabled());
        EXPECT_FALSE(f->cmdImprimir->isEnabled());
        // The grid already shows the row of the bad file, while the labels keep the figures of the
        // last complete reading.
        EXPECT_EQ(etiquetas(f), "3 0 $ 1.000,00 $ 0,00");
        EXPECT_EQ(tb::bytes(diario()), antes);
    }

    // a file with nothing between header and trailer
    leer(f, "COBsolo.003");
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
    EXPECT_EQ(f->grd1->Rows(), 0);
    EXPECT_FALSE(f->cmdCobranza->isEnabled());
    EXPECT_EQ(etiquetas(f), "0 0 $ 0,00 $ 0,00");
    // An empty file is a valid reading: it replaces the journal, but with the two opening lines
    // alone, without closing lines or "Fin", and sets the labels to zero.
    EXPECT_EQ(tb::bytes(diario()), QByteArray("Comienzo\r\n10012025;Banelco\r\n"));

    // a cancelled dialog leaves the grid empty and the labels as they were
    leer(f, "COB1234.001");
    // The good reading just before gives the cancelled dialog something to clear; on an empty grid
    // the checks would prove nothing.
    leer(f, "");
    EXPECT_EQ(f->grd1->Rows(), 0);
    EXPECT_FALSE(f->cmdCobranza->isEnabled());
    EXPECT_FALSE(f->cmdImprimir->isEnabled());
    EXPECT_EQ(etiquetas(f), "3 0 $ 1.000,00 $ 0,00");
}

TEST_F(Banelco, UnArchivoQueSeContradiceLoDiceYNoTocaElDiario)
{
    frmBanelco* f = abrirBanelco(1);
    leer(f, "COB1234.001");
    const QByteArray antes = tb::bytes(diario());
    ASSERT_FALSE(antes.isEmpty());
    leer(f, "COBdescuadre.007");
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    // A contradiction is a warning, whereas a file that cannot be read to the end brings a
    // critical box. Here the rows stay available for booking.
    EXPECT_EQ(dialogos.mostrados.last().estilo, ui::vbExclamation);
    EXPECT_TRUE(dialogos.ultimo().contains("dice 5 pagos en pesos por $ 999.999,99")) << dialogos.ultimo().toStdString();
    EXPECT_TRUE(dialogos.ultimo().contains("trae 2 pagos en pesos por $ 750,00")) << dialogos.ultimo().toStdString();
    EXPECT_TRUE(dialogos.ultimo().contains(QString::fromUtf8("CGBanelco.txt no se modificó")));
    EXPECT_EQ(tb::bytes(diario()), antes);
    ASSERT_EQ(f->grd1->Rows(), 2);
    // The labels show the trailer's five payments and 999.999,99, though the grid has two rows
    // worth 750,00.
    EXPECT_EQ(etiquetas(f), "5 0 $ 999.999,99 $ 0,00");
    // its lines are booked as any file's
    imputar(f);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Pagos grabados correctamente "});
    EXPECT_EQ(pagos(), 2);
}

TEST_F(Banelco, UnAltaRechazadaNoDejaNadaImputado)
{
    // The trigger refuses customer 40000 alone and would let the other two in, so a count of 0
    // afterwards shows that the file is booked whole or not at all.
    if (usaPostgres()) {
        // PostgreSQL needs the function apart from the trigger, and RETURN NEW lets the other rows
        // through: a BEFORE trigger that returned null would skip them silently.
        sql("CREATE FUNCTION rechazo_pago() RETURNS trigger LANGUAGE plpgsql AS "
            "$$ BEGIN IF NEW.Pag_Cliente = 40000 THEN RAISE EXCEPTION 'pago rechazado'; END IF; RETURN NEW; END $$");
        sql("CREATE TRIGGER rechazo BEFORE INSERT ON Pagos FOR EACH ROW EXECUTE FUNCTION rechazo_pago()");
    } else {
        // ABORT undoes the failing statement but leaves the transaction open, so taking back
        // earlier inserts is up to the booking itself.
        sql("CREATE TRIGGER rechazo BEFORE INSERT ON Pagos WHEN NEW.Pag_Cliente = 40000 BEGIN SELECT RAISE(ABORT, 'pago rechazado'); END");
    }
    frmBanelco* f = abrirBanelco(1);
    leer(f, "COB1234.001");
    imputar(f);
    EXPECT_EQ(pagos(), 0);
    EXPECT_EQ(terminado, 0);
    ASSERT_FALSE(dialogos.mostrados.isEmpty());
    EXPECT_TRUE(dialogos.ultimo().startsWith("Error en alta de pago"));
    EXPECT_TRUE(dialogos.ultimo().endsWith("No se grabó ningún pago del archivo."));
    EXPECT_EQ(dialogos.mostrados.last().estilo, ui::vbExclamation);
    EXPECT_TRUE(QFile::exists(tb::fixture("COB1234.001")));

    // once the cause is gone the same reading books whole
    sql("DROP TRIGGER rechazo" + QString(usaPostgres() ? " ON Pagos" : ""));
    // Pressed without reading again: after the failure the rows and the button must still be
    // there.
    imputar(f);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Pagos grabados correctamente "});
    EXPECT_EQ(pagos(), 3);
}

TEST_F(Banelco, DosPuestosALaVezImputanCadaPagoUnaVez)
{
    const banelco::Lectura l = banelco::LeoArchivoBanelco(tb::fixture("COB1234.001"), 1, tb::buscar);
    ASSERT_TRUE(l.Completa);
    const int puestos = 4;
    int grabados[puestos] = {}, ya[puestos] = {};
    bool ok[puestos] = {};
    // Each thread plays a workstation with a clsPagos of its own and writes to its own slot of the
    // arrays, so the results need no lock. The records are shared and just read.
    auto puesto = [&](int i) {
        clsPagos p;
        const banelco::Imputacion r = banelco::ImputoBanelco(l.Registros, 1, p);
        ok[i] = r.Ok;
        grabados[i] = r.Grabados;
        ya[i] = r.YaImputados;
    };
    std::vector<std::thread> hilos;
    for (int i = 0; i < puestos; ++i) hilos.emplace_back(puesto, i);
    // The threads hold references to local variables, so they must end before the results are read
    // and before the function returns.
    for (auto& h : hilos) h.join();
    int total = 0;
    for (int i = 0; i < puestos; ++i) {
        EXPECT_TRUE(ok[i]) << i;
        // a run books the whole file or finds it whole
        EXPECT_TRUE((grabados[i] == 3 && ya[i] == 0) || (grabados[i] == 0 && ya[i] == 3)) << i;
        total += grabados[i];
    }
    // With four runs and three payments, a total of 3 means one run booked the file and the other
    // three found it booked; 6 would mean it went in twice.
    EXPECT_EQ(total, 3);
    EXPECT_EQ(pagos(), 3);
}

TEST_F(Banelco, ImprimeLaLista)
{
    frmBanelco* f = abrirBanelco(1);
    dialogos.limpiar();
    // The button is disabled until a file is read. Enabling it by force reaches the handler's own
    // check for an empty list.
    f->cmdImprimir->setEnabled(true);
    f->cmdImprimir->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No hay que imprimir, seleccione primero el archivo"});

    leer(f, "COB1234.001");
    const QString pdf = carpeta() + "/banelco.pdf";
    dialogos.limpiar();
    dialogos.respuestas.push_back(ui::vbNo);   // not straight to the printer: the preview
    // Both answers are queued before the click: No to direct printing, then the file where the
    // preview is saved, from which the text is read back.
    dialogos.archivosVistaPrevia.push_back(pdf);
    f->cmdImprimir->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"¿ Desea imprimir directamente el informe ? "});
    const QString t = prueba::textoPdf(pdf);
    EXPECT_TRUE(t.contains("Informe de Pagos Banelco")) << t.toStdString();
    EXPECT_TRUE(t.contains("Cantidad de operaciones listados: 3 Archivo de datos: ")) << t.toStdString();
    EXPECT_TRUE(t.contains("Peña SRL")) << t.toStdString();
    EXPECT_TRUE(t.contains("Cuarenta Mil SA"));
    EXPECT_TRUE(t.contains("05/11/2024"));
    EXPECT_TRUE(t.contains("400,00"));
    EXPECT_TRUE(t.contains("Home Banking"));
    EXPECT_TRUE(t.contains("Total pesos $ 1.000,00")) << t.toStdString();
    // the scratch table went with the print
    EXPECT_FALSE(puesto_->conexion()->consultar("SELECT * FROM TempBanelco"));
}

// Pesos and dollars are told apart on screen and on paper: three payments in pesos of
// 1.250.000,00, 2.000.000,00 and 501.501,50 make 3.751.501,50; one of US$ 1.500,00 stays apart.
TEST_F(Banelco, ImprimeCadaMonedaConSuTotal)
{
    frmBanelco* f = abrirBanelco(1);
    leer(f, "COB9012monedas.008");
    EXPECT_EQ(etiquetas(f), "3 1 $ 3.751.501,50 $ 1.500,00");
    const QString pdf = carpeta() + "/banelco.pdf";
    dialogos.limpiar();
    dialogos.respuestas.push_back(ui::vbNo);
    dialogos.archivosVistaPrevia.push_back(pdf);
    f->cmdImprimir->click();
    const QString t = prueba::textoPdf(pdf);
    EXPECT_TRUE(t.contains("Total pesos $ 3.751.501,50")) << t.toStdString();
    EXPECT_TRUE(t.contains("Total dólares US$ 1.500,00")) << t.toStdString();
    // 3.753.001,50 is 3.751.501,50 + 1.500,00, the figure that would appear if dollars were added
    // to pesos.
    EXPECT_FALSE(t.contains("3.753.001,50")) << t.toStdString();
}

// The booking's COMMIT meets its connection cut: stored and its answer lost (told booked, as
// any run); cut before it reached the server (told nothing was stored, the reading kept, the
// next press books it); the answer lost with the server then out of reach (told it cannot be
// known and what to do; once back, the next press finds every payment booked); an insert's
// answer lost inside the run (one box: nothing was stored).
TEST_F(Banelco, CorteEnElCommitDiceSiSeImputo)
{
    if (!usaPostgres()) GTEST_SKIP() << "an SQLite COMMIT returns its outcome";
    for (const CorteDeGrabacion& c : kCortesDeGrabacion) {
        SCOPED_TRACE(c.nombre);
        // The cases share one database, so each starts from an empty table; otherwise the payments
        // of the previous one would be found as booked.
        sql("DELETE FROM Pagos");
        CorteAlConfirmar corte;
        ASSERT_TRUE(corte.corta());
        frmBanelco* f = abrirBanelco(1);
        leer(f, "COB1234.001");
        ASSERT_EQ(f->grd1->Rows(), 3);
        // The cut is arranged after the file has been read, so that it falls on the booking and
        // not on the reading.
        ASSERT_TRUE(c.ordenar(corte));
        imputar(f);
        EXPECT_TRUE(corte.cortado());
        ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join(" | ").toStdString();
        const QString dicho = dialogos.ultimo();
        // llega says whether the COMMIT reached the server. The table is checked apart from what
        // the box said, since the two can differ when the answer is lost.
        EXPECT_EQ(pagos(), c.llega ? 3 : 0);
        if (c.sabido()) {
            EXPECT_EQ(dicho, "Pagos grabados correctamente ");
            EXPECT_FALSE(f->cmdCobranza->isEnabled());
        } else {
            // Gives both possible endings: what to do when the outcome is unknown, and the plain
            // statement that nothing was stored.
            EXPECT_TRUE(dichoSinHacer(c, dicho, "No se pudo imputar la cobranza\r\n",
                                      "vuelva a imputar el archivo: los pagos que hayan quedado grabados se reconocen y no se "
                                      "graban otra vez.",
                                      "No se grabó ningún pago del archivo."));
            // the reading stays, to be booked again
            EXPECT_EQ(f->grd1->Rows(), 3);
            EXPECT_TRUE(f->cmdCobranza->isEnabled());
            // The connection has to be back before the second press, or that booking would fail as
            // well.
            ASSERT_TRUE(corte.volver());
            imputar(f);
            // With caer the payments had been stored although the window could not know it, so the
            // second press books none and recognises three. In the other cases nothing was stored
            // and it books them now.
            if (c.caer)
                EXPECT_TRUE(dialogos.ultimo().endsWith("Ya imputados: 3")) << dialogos.mensajes().join(" | ").toStdString();
            else
                EXPECT_EQ(dialogos.mensajes(), QStringList{"Pagos grabados correctamente "});
        }
        EXPECT_EQ(pagos(), 3);
        EXPECT_EQ(valor("SELECT SUM(Pag_Importe) FROM Pagos WHERE Pag_FPago = 5").toDouble(), 1000.0);
        // Closes this pass's window and lets the pending events run before the next case opens its
        // own.
        f->close();
        QCoreApplication::processEvents();
    }
}

// Another workstation writing (SQLite: it holds the write lock past the wait; PostgreSQL: it
// books a file of this network, holding its turn): one box in words, not the database's; the
// reading kept; the first press once the other ends books the file.
TEST_F(Banelco, OtroPuestoGrabandoLoDiceYElReintentoImputa)
{
    frmBanelco* f = abrirBanelco(1);
    leer(f, "COB1234.001");
    ASSERT_EQ(f->grd1->Rows(), 3);
    {
        // The inner block sets how long the other workstation lasts: at its end the lock is let go
        // and the short wait is over, so the press after it meets no obstacle.
        EsperaCorta corta(300);
        // On PostgreSQL the advisory lock belongs to the transaction that takes it and lasts until
        // that ends. SQLite needs no statement, because there the obstacle is the write lock
        // itself.
        BloqueoRetenido otro(usaPostgres() ? QStringList{"SELECT pg_advisory_xact_lock(4250, 1)"} : QStringList{});
        ASSERT_TRUE(otro.tomado());
        imputar(f);
        EXPECT_EQ(dialogos.mensajes(), QStringList{"No se pudo imputar la cobranza\r\n" + QString(marco::textoOtroPuestoGraba)
                                                   + "\r\n\r\nNo se grabó ningún pago del archivo."});
        EXPECT_EQ(pagos(), 0);
        EXPECT_EQ(f->grd1->Rows(), 3);
        // The button must stay enabled, since the retry below books the same reading without
        // opening the file again.
        EXPECT_TRUE(f->cmdCobranza->isEnabled());
    }
    imputar(f);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Pagos grabados correctamente "});
    EXPECT_EQ(pagos(), 3);
}
