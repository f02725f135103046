/*
 * Drives the collections windows from the outside: each test writes payments, sets the controls of
 * a real window, clicks its button and compares grids, totals, captions and messages as the user
 * reads them. The fixture starts with a small set of receipts, some chosen to be left out of the
 * listing; tests that need exact totals or numbering delete them first. Dialogs are answered from
 * queues in dialogos, which must be loaded before the click that opens them, and its record is
 * cleared before a click whose messages are checked.
 */
#include "common/pdfprueba.h"
#include "listadosprueba.h"
#include "collections/frmRecibosAnulados.h"
#include "mgmtreports/frmConsulRecibo.h"
#include "mgmtreports/frmControlIngreso.h"
#include "mgmtreports/frmControlRecibos.h"
#include "mgmtreports/frmEstaCob.h"
#include "mgmtreports/frmLisCobranza.h"
#include "platform/ui/grilla.h"
#include "shell/globales.h"
#include "platform/ui/modelogrilla.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <functional>

using namespace listadosprueba;

namespace test_cobranzas {
// Reads the text the grid displays, so comparisons cover the formatting and the row order as well
// as the values.
QStringList columna(const ui::Grilla* g, const QString& col)
{
    QStringList r;
    for (int i = 0; i < g->Rows(); ++i) r << g->celda(i, col);
    return r;
}
// The account statement as the listing opens it: the customer handed over while it loads.
struct CuentaFalsa : ui::Formulario {
    // Starts at -1 so that a load that received customer 0 can be told from no load at all.
    static inline int cliente = -1;
    CuentaFalsa() { setObjectName("frmCuenta"); }
    // Copied during the load because the listing sets ClienteActual back to 0 once the window is
    // open.
    void Form_Load() override { cliente = ClienteActual; }
};
} // namespace test_cobranzas

using test_cobranzas::columna;

// The six payments are the common ground of these tests. For company 1 the listing may show
// receipts 10, 0 and 12; 11, 14 and 13 are there to be filtered out, each for a different reason.
// Other windows filter differently: the receipts query does show 11, 13 and 14. Changing a row
// here changes expected lists and totals in several tests.
class ListadoCobranzas : public ListadosPrueba {
protected:
    void SetUp() override
    {
        ListadosPrueba::SetUp();
        // Needed by the test that prints: the report templates are looked up from this folder.
        RutaReportes = carpetaPlantillas();
        cliente(1, "Uno");
        cliente(2, "Dos", 19);
        cliente(3, "Tres");
        // cliente() writes a number for the salesman, so the null has to be set afterwards.
        sql("UPDATE Clientes SET Cli_Vendedor = NULL WHERE Cli_Cod = 3");
        pago({QDate(2024, 3, 4), 1, 10, "A", 100, 0, 1});
        pago({QDate(2024, 3, 5), 1, 0, "A", 50, 3, 1});    // a card debit without number
        pago({QDate(2024, 3, 6), 2, 11, "A", 70, 0, 1});   // salesman 19: never
        pago({QDate(2024, 3, 7), 1, 12, "F", 80, 10, 1});  // a form without a name
        pago({QDate(2024, 3, 8), 3, 14, "A", 60, 1, 1});   // no salesman: never
        pago({QDate(2024, 3, 8), 1, 13, "A", 90, 1, 2});   // another company
    }
    // Fixes the period, the company and the order, and leaves the account type, the card box and
    // the customer box as the window opens them, so that tests can check or rely on those
    // defaults.
    frmLisCobranza* abrirListado()
    {
        auto* f = ventana<frmLisCobranza>("frmLisCobranza");
        f->fecDesde->setDate(QDate(2024, 3, 1));
        f->fecHasta->setDate(QDate(2024, 3, 31));
        f->cboEmpresa->setValue("1");
        f->optOrden0->setChecked(true);
        return f;
    }
};

// Checks the defaults first, then how the account type and the card box combine to choose rows.
TEST_F(ListadoCobranzas, CondicionesDelListado)
{
    frmLisCobranza* f = abrirListado();
    EXPECT_EQ(f->Caption(), "Listado de Cobranza");
    EXPECT_TRUE(f->optCobranza1->isChecked());
    EXPECT_TRUE(f->chkCliente->isChecked());
    EXPECT_FALSE(f->cmdImprimir->isEnabled());
    struct Caso {
        const char* nombre;
        QRadioButton* cuenta;
        bool tarjetas;
        // Parallel lists: the form at position i belongs to the receipt at position i.
        QStringList recibos, formas;
    };
    const Caso casos[] = {
        {"cobranza CD 1 sin tarjetas", f->optCobranza1, false, {"10"}, {"Efectivo"}},
        {"todos con tarjetas", f->optCobranza0, true, {"0", "10", "12"}, {"Tarjeta", "Efectivo", ""}},
        {"cobranza CD2", f->optCobranza2, false, {"12"}, {""}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        c.cuenta->setChecked(true);
        f->chkTarjetas->setChecked(c.tarjetas);
        // Cleared on each round, so the messages checked below belong to this click alone.
        dialogos.limpiar();
        f->cmdBuscar->click();
        EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join("|").toStdString();
        EXPECT_EQ(columna(f->grd1, "Recibo"), c.recibos);
        EXPECT_EQ(columna(f->grd1, "Forma de Pago"), c.formas);
        EXPECT_EQ(f->grd1->Caption(), QString::number(c.recibos.size()) + " Recibos");
        EXPECT_TRUE(f->cmdImprimir->isEnabled());
    }
    // The grid still holds the last case, so row 0 is receipt 12: 7 March, 80. A case added at the
    // end of the table would change these three lines.
    EXPECT_EQ(f->grd1->celda(0, "Fecha Pago"), "07/03/2024");
    EXPECT_EQ(f->grd1->celda(0, "Cliente"), "Uno Fac");
    EXPECT_EQ(f->grd1->celda(0, "Importe"), "$ 80,00");
}

// Each bad entry must give its own message, an empty grid and a disabled print button; valid cases
// in between show that a refusal does not leave the window stuck.
TEST_F(ListadoCobranzas, EntradasRechazadas)
{
    frmLisCobranza* f = abrirListado();
    f->optCobranza0->setChecked(true);
    struct Caso {
        const char* nombre;
        bool porNumero;
        // Null and empty differ here: a null cliente means the customer filter is not used, while
        // "" means it is used with the box left blank.
        QString desde, hasta, cliente;
        QString mensaje;
        QStringList recibos;
    };
    // Receipt 11 lies inside the range 10 to 12 but belongs to salesman 19, so the range gives
    // only 10 and 12. Asking for customer 2 directly does not get round that filter either: it
    // answers that there is no data.
    const Caso casos[] = {
        {"números vacíos", true, "", "", {}, "No hay datos", {}},
        {"texto pegado", true, "1 or 1=1", "99", {}, "No hay datos", {}},
        {"rango de números al revés", true, "20", "10", {}, "Rango de Recibos incorrecto", {}},
        {"rango de números", true, "10", "12", {}, "", {"10", "12"}},
        {"cliente vacío", false, {}, {}, "", "Debe ingresar un Cliente", {}},
        {"cliente con texto", false, {}, {}, "1;", "Debe ingresar un Cliente", {}},
        {"cliente del vendedor 19", false, {}, {}, "2", "No hay datos", {}},
        {"cliente", false, {}, {}, "1", "", {"10", "12"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        (c.porNumero ? f->optCual1 : f->optCual0)->setChecked(true);
        f->txtDesde->setText(c.desde);
        f->txtHasta->setText(c.hasta);
        // Ticked means every customer. It is ticked for a null cliente only, so the "" case
        // reaches the check of the blank box.
        f->chkCliente->setChecked(c.cliente.isNull());
        f->txtCliente->setText(c.cliente);
        dialogos.limpiar();
        f->cmdBuscar->click();
        EXPECT_EQ(dialogos.mensajes(), c.mensaje.isEmpty() ? QStringList{} : QStringList{c.mensaje});
        EXPECT_EQ(columna(f->grd1, "Recibo"), c.recibos);
        EXPECT_EQ(f->cmdImprimir->isEnabled(), !c.recibos.isEmpty());
    }
    // The last case left customer 1 selected, with two rows in the grid. The filters go back to
    // dates and all customers so that the reversed range, 1 March to 1 February, is the only thing
    // wrong, and the rows must go.
    f->optCual0->setChecked(true);
    f->chkCliente->setChecked(true);
    f->fecHasta->setDate(QDate(2024, 2, 1));
    dialogos.limpiar();
    f->cmdBuscar->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Rango de Fechas incorrecto"});
    EXPECT_EQ(f->grd1->Rows(), 0);
}

TEST_F(ListadoCobranzas, ImprimeLoQueMuestra)
{
    frmLisCobranza* f = abrirListado();
    f->optCobranza0->setChecked(true);
    f->chkTarjetas->setChecked(true);
    f->cmdBuscar->click();
    // The rest of the test depends on these three rows: 100 + 50 + 80 make the 230,00 looked for
    // in the PDF.
    ASSERT_EQ(f->grd1->Rows(), 3);
    const QString pdf = carpeta() + "/cobranza.pdf";
    dialogos.limpiar();
    // Both answers are queued before the click: No to direct printing leads to the preview, which
    // then writes to the given file.
    dialogos.respuestas.push_back(ui::vbNo);
    dialogos.archivosVistaPrevia.push_back(pdf);
    f->cmdImprimir->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"¿ Desea imprimir directamente el informe ? "});
    // The text is searched in pieces, so the test does not depend on the page layout; only content
    // and formats matter.
    const QString t = prueba::textoPdf(pdf);
    for (const char* s : {"LISTADO DE COBRANZA", "Fecha desde: 01/03/2024 hasta: 31/03/2024", "Tarjetas: Incluye", "Uno Fac",
                          "04/03/2024", "230,00", "Recibos: 3"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    // Customer 2 is not in the grid, so it must not appear on paper: the report prints the rows
    // shown, with no wider query of its own.
    EXPECT_FALSE(t.contains("Dos Fac"));
}

// This window joins booked and pending receipts and does not filter by salesman, which is why 11,
// 14 and the pending 26 of customer 3 appear here.
TEST_F(ListadoCobranzas, ConsultaDeRecibos)
{
    pago({QDate(2024, 3, 9), 1, 21, "A", 10, 5, 1});   // Banelco: never
    pago({QDate(2024, 3, 9), 1, 22, "A", 10, 6, 1});   // RapiPago: never
    // A pending receipt has no type letter: presup true is listed as "F" and false as "A", so 25
    // falls under type N and 26 under type A.
    pendiente(QDate(2024, 3, 10), 1, 25, true, 15, 5, 1);
    pendiente(QDate(2024, 3, 11), 3, 26, false, 16, 0, 1);
    auto* f = ventana<frmConsulRecibo>("frmConsulRecibo");
    EXPECT_EQ(f->txtDesde->text(), "0");
    EXPECT_EQ(f->txtHasta->text(), "999999");
    EXPECT_TRUE(f->chkEmpre->isChecked());
    f->fecDesde->setDate(QDate(2024, 3, 1));
    f->fecHasta->setDate(QDate(2024, 3, 31));
    // Order by receipt number, which the expected lists below rely on; it places pending receipts
    // after the booked ones only because their numbers are higher.
    f->optOrden2->setChecked(true);
    struct Caso { const char* nombre; QRadioButton* tipo; QStringList recibos, tipos; };
    // card debits and the two payment networks are never listed (receipts 0, 21, 22)
    const Caso casos[] = {
        {"todos", f->optTipo0, {"10", "11", "12", "13", "14", "25", "26"}, {"A", "A", "F", "A", "A", "F", "A"}},
        {"tipo A", f->optTipo1, {"10", "11", "13", "14", "26"}, {"A", "A", "A", "A", "A"}},
        {"tipo N", f->optTipo2, {"12", "25"}, {"F", "F"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        c.tipo->setChecked(true);
        f->cmdProcesar->click();
        EXPECT_EQ(columna(f->grd1, "Recibo"), c.recibos);
        EXPECT_EQ(columna(f->grd1, "Tipo"), c.tipos);
    }
    // the pending receipt: no entry date, its own id, the form's name of this window
    f->optTipo2->setChecked(true);
    f->cmdProcesar->click();
    ASSERT_EQ(f->grd1->Rows(), 2);
    // Row 0 is receipt 12, whose form of payment has no name; row 1 is the pending 25.
    EXPECT_EQ(f->grd1->celda(0, "Forma de Pago"), "");
    EXPECT_EQ(f->grd1->celda(1, "Fecha Alta"), "01/01/1900");
    EXPECT_EQ(f->grd1->celda(1, "Forma de Pago"), "PES (Banelco)");
    EXPECT_EQ(f->grd1->celda(1, "Empresa"), "Alfa SA");

    // an empty number box leaves its end open; pasted text is refused
    f->txtDesde->clear();
    f->cmdProcesar->click();
    EXPECT_EQ(f->grd1->Rows(), 2);
    f->txtHasta->setText("9x");
    dialogos.limpiar();
    f->cmdProcesar->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No hay recibos en esas condiciones"});
    EXPECT_EQ(f->grd1->Rows(), 0);
    // a reversed range keeps what was shown
    f->txtHasta->setText("999999");
    // The refused search emptied the grid, so it is filled again here; otherwise the two rows
    // expected at the end could not show that a reversed range leaves the grid alone. The
    // collections listing and the statistics window behave the other way and clear theirs.
    f->cmdProcesar->click();
    f->fecDesde->setDate(QDate(2024, 4, 1));
    dialogos.limpiar();
    f->cmdProcesar->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Rango de fechas inválido"});
    EXPECT_EQ(f->grd1->Rows(), 2);
}

TEST_F(ListadoCobranzas, NumerosDeReciboFaltantes)
{
    // The numbering must be exactly the one built here; the fixture's 10, 12 and others would fill
    // or open gaps.
    sql("DELETE FROM Pagos");
    for (auto [nro, dia, mes] : {std::tuple{1, 5, 1}, {2, 6, 1}, {4, 7, 1}, {5, 20, 1}, {8, 10, 2}, {10, 15, 2}})
        pago({QDate(2024, mes, dia), 1, nro, "A", 1, 0, 1});
    // Number 7 in another company, 9 in the other book and 6 among the pending ones are not used
    // numbers of company 1's type A book, so 6, 7 and 9 must still come out as missing.
    pago({QDate(2024, 2, 11), 1, 7, "A", 1, 0, 2});   // another company's number
    pago({QDate(2024, 2, 11), 1, 9, "F", 1, 0, 1});   // the non-fiscal book's number
    pendiente(QDate(2024, 2, 12), 1, 6, false, 1, 0, 1);
    auto* f = ventana<frmControlRecibos>("frmControlRecibos");
    EXPECT_EQ(f->cboEmpresa->Value(), "1");
    EXPECT_FALSE(f->cmdExcel->isEnabled());
    struct Caso { const char* nombre; QDate desde; const char* empresa; QStringList faltan; };
    // The stretch starts at the last receipt before the chosen date and ends at the highest one.
    // From 1 February the previous is 5, so up to 10 the gaps are 6, 7 and 9, and 3 is left
    // behind. From 7 January the previous is 2, so 3 counts too. From 1 January nothing comes
    // before, so it starts at 1. From 1 March the previous is already 10 and nothing follows.
    const Caso casos[] = {
        {"huecos después del último anterior", {2024, 2, 1}, "1", {"6", "7", "9"}},
        {"un hueco antes del último anterior no cuenta", {2024, 1, 7}, "1", {"3", "6", "7", "9"}},
        {"sin recibo anterior: desde el primero emitido", {2024, 1, 1}, "1", {"3", "6", "7", "9"}},
        {"nada falta", {2024, 3, 1}, "1", {}},
        {"empresa sin recibos", {2024, 3, 1}, "3", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        f->fecDesde->setDate(c.desde);
        f->cboEmpresa->setValue(c.empresa);
        dialogos.limpiar();
        f->cmdControl->click();
        EXPECT_EQ(columna(f->grd2, "Recibo"), c.faltan);
        // The message and the list exclude each other: it appears only when no number is missing.
        EXPECT_EQ(dialogos.mensajes(), c.faltan.isEmpty() ? QStringList{"No hay recibos sin pasar"} : QStringList{});
        EXPECT_EQ(f->cmdExcel->isEnabled(), !c.faltan.isEmpty());
    }
    // The last case left an empty grid for company 3, so the search with three gaps is repeated
    // before looking at cells and exporting.
    f->fecDesde->setDate(QDate(2024, 2, 1));
    f->cboEmpresa->setValue("1");
    f->cmdControl->click();
    // the numbers stand to the right
    EXPECT_EQ(Qt::Alignment(f->grd2->modelo()->data(f->grd2->modelo()->index(0, 0), Qt::TextAlignmentRole).toInt())
                  & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    const QString ruta = carpeta() + "/Control de Recibos";
    dialogos.limpiar();
    dialogos.archivos.push_back(ruta);
    f->cmdExcel->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Se generó correctamente el Archivo: \r\n\r\n" + ruta});
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    // The file is text with a heading line: every cell is quoted and followed by a tab, the last
    // one included, and each line ends in CR LF. Compared byte by byte, so a change of separator
    // shows up here.
    EXPECT_EQ(archivo.readAll(), QByteArray("\"Recibo\"\t\r\n\"6\"\t\r\n\"7\"\t\r\n\"9\"\t\r\n"));
    // cancelled: nothing
    dialogos.limpiar();
    // No file name is queued this time, which counts as cancelling the dialog; not even an error
    // may be shown.
    f->cmdExcel->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{});
}

// A voided number counts as used wherever it falls; a card debit booked without number (0) is
// no number of the book. Neither may become the start of the stretch checked.
TEST_F(ListadoCobranzas, AnuladosYRecibosSinNumeroNoMuevenElComienzo)
{
    // Leaves a book of five numbers from 100001 to 100007, with 100003 and 100006 absent.
    sql("DELETE FROM Pagos");
    for (auto [nro, dia, mes] : {std::tuple{100001, 10, 1}, {100002, 20, 1}, {100004, 5, 2}, {100005, 6, 2}, {100007, 20, 2}})
        pago({QDate(2024, mes, dia), 1, nro, "A", 1250.5, 0, 1});
    auto* f = ventana<frmControlRecibos>("frmControlRecibos");
    // Sets every input on each call, so the order of the calls does not matter; f is the same
    // window all along, which also shows that a void entered later is seen without reopening it.
    auto faltan = [&](const QDate& desde) {
        f->fecDesde->setDate(desde);
        f->cboEmpresa->setValue("1");
        f->cmdControl->click();
        return columna(f->grd2, "Recibo");
    };
    // before the void: the control already works
    EXPECT_EQ(faltan(QDate(2024, 1, 1)), (QStringList{"100003", "100006"}));
    // The previous receipt is 100002, of 20 January, so 100003 still falls inside the stretch
    // although the search starts in February.
    EXPECT_EQ(faltan(QDate(2024, 2, 1)), (QStringList{"100003", "100006"}));
    auto* anulados = ventana<frmRecibosAnulados>("frmRecibosAnulados");
    // Voided through its own window and not by SQL, so the control is tested against the record
    // the program really stores. The assertion that follows stops the test if the void was
    // refused.
    anulados->txtNro->setText("100006");
    dialogos.limpiar();
    anulados->cmdAgregar->click();
    ASSERT_EQ(dialogos.mensajes(), QStringList{});
    for (const QDate& desde : {QDate(2024, 1, 1), QDate(2024, 2, 1)}) {
        SCOPED_TRACE(desde.toString("dd/MM/yyyy").toStdString());
        dialogos.limpiar();
        EXPECT_EQ(faltan(desde), QStringList{"100003"});
        EXPECT_EQ(dialogos.mensajes(), QStringList{});
    }

    // another company's book: a card debit without number in January, numbered receipts from 501
    pago({QDate(2024, 1, 15), 1, 0, "A", 3300.75, 3, 2});
    pago({QDate(2024, 2, 3), 1, 501, "A", 1000, 0, 2});
    pago({QDate(2024, 2, 4), 1, 0, "A", 2000, 3, 2});
    pago({QDate(2024, 2, 9), 1, 503, "A", 1000, 0, 2});
    // The answer must be 502 from each date. From 1 February the only earlier payment is the debit
    // with number 0: taken as the start, it would report 1 to 500 as missing. From 4 February the
    // previous one is 501, and the debit of that same day must not replace it.
    for (const QDate& desde : {QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 2, 4)}) {
        SCOPED_TRACE(desde.toString("dd/MM/yyyy").toStdString());
        f->fecDesde->setDate(desde);
        f->cboEmpresa->setValue("2");
        f->cmdControl->click();
        EXPECT_EQ(columna(f->grd2, "Recibo"), QStringList{"502"});
    }
}

// A failed read must be told apart from an empty answer in both windows.
TEST_F(ListadoCobranzas, FallaNoEsNadaFaltanteNiIngresoCero)
{
    // Both windows are opened while the tables still exist, so the failure happens in the search
    // and not while loading.
    auto* r = ventana<frmControlRecibos>("frmControlRecibos");
    auto* i = ventana<frmControlIngreso>("frmControlIngreso");
    sql("ALTER TABLE Pagos RENAME TO PagosX");
    sql("ALTER TABLE PagosPendientes RENAME TO PagosPendientesX");
    dialogos.limpiar();
    r->cmdControl->click();
    // An assertion that stops the test, because the next lines index the first dialog.
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_NE(dialogos.ultimo(), "No hay recibos sin pasar");
    EXPECT_EQ(dialogos.mostrados[0].estilo, ui::vbCritical);
    dialogos.limpiar();
    i->cmdBuscar->click();
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_EQ(dialogos.mostrados[0].estilo, ui::vbCritical);
    // Blank, and not the "$ 0,00" the window opens with: a zero would read as a day without
    // income.
    EXPECT_EQ(i->lblGT->text(), "");
}

TEST_F(ListadoCobranzas, IngresosPorCanal)
{
    sql("DELETE FROM Pagos");
    const QDate d(2024, 3, 15);
    // dias moves the receipt date and the entry date together; hora affects only the entry date,
    // since pago() stores the other as a plain date.
    auto alta = [&](int nro, const QString& tipo, double importe, int fpago, QTime hora, int dias = 0) {
        pago({d.addDays(dias), 1, nro, tipo, importe, fpago, 1, QDateTime(d.addDays(dias), hora)});
    };
    alta(1, "A", 100.004, 0, QTime(23, 59));   // entered at 23:59: in, counted rounded
    alta(2, "A", 50, 5, QTime(9, 0));
    alta(3, "A", 30, 6, QTime(9, 0));
    alta(4, "A", 20, 3, QTime(9, 0));          // card debit: in no list
    alta(5, "A", 10, 10, QTime(9, 0));         // MercadoPago: taken in like a transfer
    alta(6, "A", 11, 11, QTime(9, 0));         // QR: likewise
    alta(7, "f", 40, 5, QTime(9, 0));          // non-fiscal through Banelco: Recibos N
    alta(8, "A", 7, 0, QTime(0, 0), 1);        // the next day
    pendiente(d, 1, 9, false, 25.5555, 0, 1);
    auto* f = ventana<frmControlIngreso>("frmControlIngreso");
    // By default the search goes by entry date, so a receipt entered at 23:59 on the last day is
    // in and one at 00:00 of the next day is out.
    EXPECT_TRUE(f->optFecha2->isChecked());
    EXPECT_EQ(f->lblGT->text(), "$ 0,00");
    f->fecDesde->setDate(d);
    f->fecHasta->setDate(d);
    f->cmdBuscar->click();
    // The type is looked at before the form of payment: 7 was paid through the same form as 2, but
    // being non-fiscal it goes to grd4 in place of grd2.
    EXPECT_EQ(columna(f->grd1, "Recibo"), (QStringList{"1", "5", "6"}));
    EXPECT_EQ(columna(f->grd2, "Recibo"), QStringList{"2"});
    EXPECT_EQ(columna(f->grd3, "Recibo"), QStringList{"3"});
    EXPECT_EQ(columna(f->grd4, "Recibo"), QStringList{"7"});
    EXPECT_EQ(columna(f->grd5, "Recibo"), QStringList{"9"});
    EXPECT_EQ(f->grd2->Caption(), "1 Cobranzas por Banelco");
    EXPECT_EQ(f->grd4->Caption(), "1 Recibos N");
    // 100 + 10 + 11
    EXPECT_EQ(f->lblTotal->text(), "$ 121,00");
    // 25.5555 is stored with its four decimals and rounded for display.
    EXPECT_EQ(f->lblTotalPendiente->text(), "$ 25,56");
    // 121 + 50 + 30 + 40 + 25.5555
    EXPECT_EQ(f->lblGT->text(), "$ 266,56");

    // by receipt date the last day counts from its first instant only
    sql("UPDATE Pagos SET Pag_Fecha = " + bd::FechaHora(QDateTime(d, QTime(10, 0))) + " WHERE Pag_Recibo = 2");
    // Receipt 2 now carries 10:00 on the 15th, later than the limit of the 15th at 00:00, and
    // drops out; the others were stored without a time and stay.
    f->optFecha0->setChecked(true);
    f->cmdBuscar->click();
    EXPECT_EQ(f->grd2->Rows(), 0);
    EXPECT_EQ(columna(f->grd1, "Recibo"), (QStringList{"1", "5", "6"}));
}

// The grand total is the money taken in: MercadoPago and QR receipts count in "Recibos" like a
// transfer, while a card debit stays out (its money comes in through the card liquidation).
TEST_F(ListadoCobranzas, MercadoPagoYQREnElTotalDeIngresos)
{
    // Starts from no payments, so each channel's sum below comes only from the rows listed here.
    sql("DELETE FROM Pagos");
    cliente(4, "Estudio Contable Ruiz");
    pago({QDate(2024, 3, 4), 1, 101, "A", 12505.00, 0, 1});       // cash
    pago({QDate(2024, 3, 5), 3, 102, "A", 48300.50, 10, 1});      // MercadoPago
    pago({QDate(2024, 3, 6), 4, 103, "A", 1250000.00, 11, 2});    // QR, another company
    pago({QDate(2024, 3, 7), 4, 104, "A", 8420.35, 3, 2});        // card debit
    pago({QDate(2024, 3, 8), 1, 105, "A", 3150.75, 5, 1});        // Banelco
    // The lower-case type counts as "A": the receipt must land in the Rapipago grid and not among
    // the non-fiscal ones.
    pago({QDate(2024, 3, 9), 3, 106, "a", 999.99, 6, 1});         // RapiPago
    pago({QDate(2024, 3, 11), 4, 107, "F", 7000.00, 11, 1});      // non-fiscal by QR
    pendiente(QDate(2024, 3, 12), 3, 108, false, 2500.10, 0, 1);
    auto* f = ventana<frmControlIngreso>("frmControlIngreso");
    f->optFecha0->setChecked(true);
    f->fecDesde->setDate(QDate(2024, 3, 1));
    f->fecHasta->setDate(QDate(2024, 3, 31));
    f->cmdBuscar->click();
    // A successful search shows no message; without this check a failure would appear only as
    // empty grids.
    EXPECT_TRUE(dialogos.mostrados.isEmpty());

    struct Caso { const char* canal; ui::Grilla* grilla; QLabel* total; QStringList recibos, importes; const char* suma; };
    // Receipts 103 and 104 belong to company 2 and the test never touches the company choice, so
    // the window must search every company by default. 107 was paid by QR like 103, yet its type F
    // sends it to Recibos N. The first sum is 12.505,00 + 48.300,50 + 1.250.000,00.
    const Caso casos[] = {
        {"Recibos", f->grd1, f->lblTotal, {"101", "102", "103"}, {"$ 12.505,00", "$ 48.300,50", "$ 1.250.000,00"},
         "$ 1.310.805,50"},
        {"Banelco", f->grd2, f->lblTotalBanelco, {"105"}, {"$ 3.150,75"}, "$ 3.150,75"},
        {"Rapipago", f->grd3, f->lblTotalGire, {"106"}, {"$ 999,99"}, "$ 999,99"},
        {"Recibos N", f->grd4, f->lblTotalN, {"107"}, {"$ 7.000,00"}, "$ 7.000,00"},
        {"Pendientes", f->grd5, f->lblTotalPendiente, {"108"}, {"$ 2.500,10"}, "$ 2.500,10"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.canal);
        EXPECT_EQ(columna(c.grilla, "Recibo"), c.recibos);
        EXPECT_EQ(columna(c.grilla, "Importe"), c.importes);
        EXPECT_EQ(c.total->text(), c.suma);
    }
    EXPECT_EQ(f->grd1->Caption(), "3 Recibos");
    // 1.310.805,50 + 3.150,75 + 999,99 + 7.000,00 + 2.500,10; the card debit's 8.420,35 nowhere
    EXPECT_EQ(f->lblGT->text(), "$ 1.324.456,34");
}

// Every cell of each channel's grid, as the user reads it: amounts as money, both dates short,
// the billing name; receipts by date of receipt, every company.
TEST_F(ListadoCobranzas, CeldasDeCadaCanal)
{
    sql("DELETE FROM Pagos");
    pago({QDate(2024, 3, 4), 1, 21, "A", 100.5, 0, 1});
    // Form 4 has no grid of its own, so it joins the cash receipt in the first one.
    pago({QDate(2024, 3, 5), 3, 22, "A", 1234.5, 4, 2});
    pago({QDate(2024, 3, 6), 1, 23, "A", 50, 5, 1});
    pago({QDate(2024, 3, 7), 3, 24, "a", 30.25, 6, 1});
    pago({QDate(2024, 3, 8), 1, 25, "F", 40, 5, 1});
    pago({QDate(2024, 3, 9), 1, 26, "A", 20, 3, 1});      // card debit: in no grid
    // Only receipt 21 gets a payment date different from its receipt date, so its row tells the
    // last two columns apart. That date is in April, outside the period, and must not exclude it
    // from a search by receipt date.
    sql("UPDATE Pagos SET Pag_FechaPago = " + bd::Fecha(QDate(2024, 4, 2)) + " WHERE Pag_Recibo = 21");
    pendiente(QDate(2024, 3, 10), 3, 27, false, 12.5, 0, 1);
    auto* f = ventana<frmControlIngreso>("frmControlIngreso");
    f->optFecha0->setChecked(true);
    f->fecDesde->setDate(QDate(2024, 3, 1));
    f->fecHasta->setDate(QDate(2024, 3, 31));
    f->cmdBuscar->click();
    // Reads by column position, so an added, removed or reordered column fails the comparison too.
    auto filas = [](const ui::Grilla* g) {
        QList<QStringList> r;
        for (int i = 0; i < g->Rows(); ++i) {
            QStringList celdas;
            for (int c = 0; c < g->Cols(); ++c) celdas << g->celda(i, c);
            r << celdas;
        }
        return r;
    };
    struct Caso { const char* canal; ui::Grilla* grilla; QList<QStringList> filas; const char* caption; };
    // Columns in order: receipt, customer number, billing name, amount, receipt date, payment
    // date. A pending receipt must fill the same six.
    const Caso casos[] = {
        {"Recibos", f->grd1,
         {{"21", "1", "Uno Fac", "$ 100,50", "04/03/2024", "02/04/2024"},
          {"22", "3", "Tres Fac", "$ 1.234,50", "05/03/2024", "05/03/2024"}},
         "2 Recibos"},
        {"Banelco", f->grd2, {{"23", "1", "Uno Fac", "$ 50,00", "06/03/2024", "06/03/2024"}}, "1 Cobranzas por Banelco"},
        {"Rapipago", f->grd3, {{"24", "3", "Tres Fac", "$ 30,25", "07/03/2024", "07/03/2024"}}, "1 Cobranzas por Rapipago"},
        {"Recibos N", f->grd4, {{"25", "1", "Uno Fac", "$ 40,00", "08/03/2024", "08/03/2024"}}, "1 Recibos N"},
        {"Pendientes", f->grd5, {{"27", "3", "Tres Fac", "$ 12,50", "10/03/2024", "10/03/2024"}}, "1 Recibos Pendientes"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.canal);
        EXPECT_EQ(filas(c.grilla), c.filas);
        EXPECT_EQ(c.grilla->Caption(), c.caption);
    }
    // 100,50 + 1.234,50 make 1.335,00; with 50,00, 30,25, 40,00 and 12,50 the grand total is
    // 1.467,75, so the debit's 20 is left out.
    EXPECT_EQ(f->lblTotal->text(), "$ 1.335,00");
    EXPECT_EQ(f->lblTotalBanelco->text(), "$ 50,00");
    EXPECT_EQ(f->lblTotalGire->text(), "$ 30,25");
    EXPECT_EQ(f->lblTotalN->text(), "$ 40,00");
    EXPECT_EQ(f->lblTotalPendiente->text(), "$ 12,50");
    EXPECT_EQ(f->lblGT->text(), "$ 1.467,75");
    // numbers to the right, names to the left, dates centred
    const Qt::Alignment esperadas[] = {Qt::AlignRight, Qt::AlignRight, Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter,
                                       Qt::AlignHCenter};
    // Takes one grid of booked receipts and the pending one. The column number indexes esperadas,
    // so a grid with a new column needs a new entry there or the loop reads past its end.
    for (ui::Grilla* g : {f->grd1, f->grd5})
        for (int c = 0; c < g->Cols(); ++c)
            EXPECT_EQ(Qt::Alignment(g->modelo()->data(g->modelo()->index(0, c), Qt::TextAlignmentRole).toInt())
                          & Qt::AlignHorizontal_Mask,
                      esperadas[c])
                << g->objectName().toStdString() << " " << c;
}

// The statistics count instruments and not receipts: one receipt paid with two values adds to two
// rows.
TEST_F(ListadoCobranzas, EstadisticaPorInstrumento)
{
    sql("DELETE FROM Pagos");
    // The empty braces leave the entry date to the default; 7 links the receipt to the two rows of
    // Valores below, whose 60 and 40 add up to its 100.
    pago({QDate(2024, 3, 4), 1, 30, "A", 100, 1, 1, {}, 7});   // a cheque and a transfer
    sql("INSERT INTO Valores (Val_CFP, Val_Importe, Val_NumValor, Val_Banco) VALUES (8, 60, 7, 0)");
    sql("INSERT INTO Valores (Val_CFP, Val_Importe, Val_NumValor, Val_Banco) VALUES (2, 40, 7, 0)");
    auto* f = ventana<frmEstaCob>("frmEstaCob");
    // Before the first search the grid has 8 rows; the search replaces them with 3.
    EXPECT_EQ(f->grd1->Rows(), 8);
    EXPECT_EQ(f->lblTotal->text(), "$ 0,00");
    f->fecDesde->setDate(QDate(2024, 3, 1));
    f->fecHasta->setDate(QDate(2024, 3, 31));
    f->cmdBuscar2->click();
    // Keyed by type so the row order does not matter. A missing type would read as an empty
    // string, so the "0" expected for Tarjeta also proves that its row is there.
    QMap<QString, QString> cantidades, totales;
    for (int r = 0; r < f->grd1->Rows(); ++r) {
        cantidades[f->grd1->celda(r, "Tipo")] = f->grd1->celda(r, "Cantidad");
        totales[f->grd1->celda(r, "Tipo")] = f->grd1->celda(r, "Total");
    }
    EXPECT_EQ(f->grd1->Rows(), 3);
    EXPECT_EQ(cantidades["Cheque"], "1");
    EXPECT_EQ(cantidades["Transferencia"], "1");
    EXPECT_EQ(cantidades["Tarjeta"], "0");
    EXPECT_EQ(totales["Tarjeta"], "$ 0,00");
    // Two instruments, although only one receipt was collected.
    EXPECT_EQ(f->lblCuantas->text(), "2");
    EXPECT_EQ(f->lblTotal->text(), "$ 100,00");
    // another company's receipt: in "Todas" only; unticking it goes back to the company shown
    sql("DELETE FROM Pagos");
    sql("DELETE FROM Valores");
    // Debits with number 0 and no rows in Valores must still be counted, each as one instrument.
    pago({QDate(2024, 3, 20), 1, 0, "A", 40000, 3, 2});   // card debits
    pago({QDate(2024, 3, 21), 1, 0, "A", 1250000.55, 3, 1});
    struct Caso { const char* nombre; bool marcar; const char* cuantas; const char* total; };
    // The order matters: the second case unticks what the first ticked. 40.000 + 1.250.000,55 give
    // 1.290.000,55 for both companies; company 1 alone keeps 1.250.000,55.
    const Caso casos[] = {
        {"todas", true, "2", "$ 1.290.000,55"},
        {"desmarcada: la empresa 1 que muestra", false, "1", "$ 1.250.000,55"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        f->chkTodasEmp->setChecked(c.marcar);
        EXPECT_EQ(f->cboEmpresa->isEnabled(), !c.marcar);
        // The box is disabled while "Todas" is ticked but keeps its company, which is the one the
        // search returns to.
        EXPECT_EQ(f->cboEmpresa->Value(), "1");
        f->cmdBuscar2->click();
        EXPECT_EQ(f->lblCuantas->text(), c.cuantas);
        EXPECT_EQ(f->lblTotal->text(), c.total);
    }
    // 1 April is after the end of 31 March, so the search is refused and the rows shown before
    // must go.
    f->fecDesde->setDate(QDate(2024, 4, 1));
    dialogos.limpiar();
    f->cmdBuscar2->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Rango de fechas inválido"});
    EXPECT_EQ(f->grd1->Rows(), 0);
}

// "Cantidad:" and "Total:" are those of the grid: a search refused for its range or whose read
// fails shows 0 and $ 0,00, never the previous search's figures. Worked by hand: a cheque of
// 1.250.000,55 and a transfer of 48.300,45 pay one receipt: 2 instruments, 1.298.301,00.
TEST_F(ListadoCobranzas, EstadisticaSinFilasNoQuedaElTotalAnterior)
{
    sql("DELETE FROM Pagos");
    pago({QDate(2024, 3, 4), 1, 30, "A", 1298301, 1, 1, {}, 7});
    sql("INSERT INTO Valores (Val_CFP, Val_Importe, Val_NumValor, Val_Banco) VALUES (8, 1250000.55, 7, 0)");
    sql("INSERT INTO Valores (Val_CFP, Val_Importe, Val_NumValor, Val_Banco) VALUES (2, 48300.45, 7, 0)");
    auto* f = ventana<frmEstaCob>("frmEstaCob");
    // Each path brings its own way of failing and the message it must give, so the checks on grid
    // and totals are shared.
    struct Camino { const char* nombre; std::function<void()> hacer; const char* mensaje; };
    const Camino caminos[] = {
        {"rango invertido", [&] { f->fecDesde->setDate(QDate(2024, 4, 1)); f->cmdBuscar2->click(); }, "Rango de fechas inválido"},
        // last: the table is gone for good
        {"lectura fallida",
         [&] {
             // The window is already open and has just searched well, so only this new read can
             // fail.
             sql("DROP TABLE Valores");
             f->cmdBuscar2->click();
         },
         "No se pudieron leer las cobranzas. Intente nuevamente."},
    };
    for (const Camino& c : caminos) {
        SCOPED_TRACE(c.nombre);
        // The first path leaves the start at 1 April; without setting both dates again the good
        // search of the next round would be refused.
        f->fecDesde->setDate(QDate(2024, 3, 1));
        f->fecHasta->setDate(QDate(2024, 3, 31));
        f->cmdBuscar2->click();
        // Every path starts from a good search with figures on screen; otherwise the zeros checked
        // afterwards could be left from the opening of the window.
        ASSERT_EQ(f->grd1->Rows(), 3);
        EXPECT_EQ(f->lblCuantas->text(), "2");
        EXPECT_EQ(f->lblTotal->text(), "$ 1.298.301,00");
        dialogos.limpiar();
        c.hacer();
        EXPECT_EQ(dialogos.mensajes(), QStringList{QString::fromUtf8(c.mensaje)});
        EXPECT_EQ(f->grd1->Rows(), 0);
        EXPECT_EQ(f->lblCuantas->text(), "0");
        EXPECT_EQ(f->lblTotal->text(), "$ 0,00");
    }
}

TEST_F(ListadoCobranzas, DobleClicAbreLaCuentaDelCliente)
{
    // Has to be in place before the double click, so that opening "frmCuenta" creates a
    // CuentaFalsa and the test needs no data for the real statement.
    const prueba::VentanaTemporal cuenta("frmCuenta", [] { return new test_cobranzas::CuentaFalsa; });
    frmLisCobranza* f = abrirListado();
    f->cmdBuscar->click();
    // With the window's defaults only receipt 10, of customer 1, is listed, so that is the
    // customer the double click must pass on.
    ASSERT_EQ(f->grd1->Rows(), 1);
    // The handler is called directly, without a mouse event, so the current row has to be set by
    // hand.
    f->grd1->setRow(0);
    f->grd1_DblClick();
    // The customer travels in the global ClienteActual during the load and is also left in the
    // window's Tag; afterwards the global must be back at 0, or the next window to read it would
    // take this customer.
    EXPECT_EQ(test_cobranzas::CuentaFalsa::cliente, 1);
    ui::Formulario* abierta = ui::Instancia("frmCuenta");
    ASSERT_TRUE(abierta);
    EXPECT_EQ(abierta->Tag, "1");
    EXPECT_EQ(ClienteActual, 0);
}

// A plain TEST, without the fixture or its data: it only asks whether each window is known under
// the exact name used to open it. A mistyped or unregistered name is reported here one by one.
TEST(PuroListadosVentanas, CadaHerramientaTieneSuVentana)
{
    for (const char* n : {"frmLisCobranza", "frmConsulRecibo", "frmControlRecibos", "frmControlIngreso", "frmEstaCob",
                          "frmFacturasVendedor", "frmVenMes", "frmImpu", "frmVentasXEmpresa", "frmLibroIVAVentas",
                          "frmConvenioMultilateral"})
        EXPECT_TRUE(ui::existeVentana(n)) << n;
}
