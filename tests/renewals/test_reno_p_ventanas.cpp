// The renewal due list and the Parvix lists through their controls.
#include "common/ventanaprueba.h"
#include "platform/net/codificacion.h"
#include "platform/reloj.h"
#include "renewals/frmConsulParvix.h"
#include "renewals/frmControlReno.h"
#include "renewals/frmVenceParvix.h"
#include "shell/globales.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <zip.h>

namespace test_reno_p_ventanas_ {

// An archive that does not open, or one without the entry, yields an empty array. The callers'
// contains() checks then fail on their own instead of needing a separate error path.
QByteArray delZip(const QString& ruta, const char* nombre)
{
    int err = 0;
    QByteArray r;
    zip_t* z = zip_open(ruta.toUtf8().constData(), ZIP_RDONLY, &err);
    if (!z) return r;
    if (zip_file_t* f = zip_fopen(z, nombre, 0)) {
        char buf[4096];
        // The count has to be signed: zip_fread answers 0 at the end of the entry and -1 on an
        // error, and both must stop the loop.
        zip_int64_t n;
        while ((n = zip_fread(f, buf, sizeof buf)) > 0) r.append(buf, int(n));
        zip_fclose(f);
    }
    zip_close(z);
    return r;
}

// What a window opened from the lists received.
struct Abierta {
    // registrarAbiertas fills this by position, so the order of the members matters: three texts
    // in a row could be swapped without the compiler noticing.
    QString nombre, tag, nombreCliente;
    int cliente = 0;
};

} // namespace test_reno_p_ventanas_
using namespace test_reno_p_ventanas_;

// Tests write customers and renewals straight to the database, drive the real list windows through
// their controls, and read from abiertas what each modal window was given. registrarAbiertas must
// run before the click that opens a neighbour; a test that wants the real neighbour leaves it out.
class RenoPVentanas : public prueba::VentanaPrueba {
protected:
    // The defaults describe a customer the lists should show: version 2, state 1, product row
    // present. Each test changes just the argument that should exclude the customer. An omitted
    // installation date is stored as 1/1/2000 and an omitted migration as 1/1/1900, far from the
    // ranges searched.
    void cliente(int cod, const QString& nombre, int version = 2, int estado = 1, const QDate& inst = {},
                 const QDate& migr = {}, bool parvix = true)
    {
        ASSERT_TRUE(cn().ejecutar(
            "INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Version, Cli_Estado, Cli_FInstalacion, Cli_Migracion, Cli_Tel,"
            " Cli_Localidad, Cli_Prov) VALUES (?,?,?,?,?,?,'4444','Villa María',1)",
            {bd::pEntero("c", cod), bd::pTexto("n", 50, nombre), bd::pEntero("v", version), bd::pEntero("e", estado),
             bd::pFecha("i", (inst.isValid() ? inst : QDate(2000, 1, 1)).startOfDay()),
             bd::pFecha("m", (migr.isValid() ? migr : QDate(1900, 1, 1)).startOfDay())}));
        // The product lives in its own table, so passing parvix = false leaves a customer with the
        // right version and state but no product row.
        if (parvix) sql("INSERT INTO CliProd (CliProd_Cliente, CliProd_Producto) VALUES (" + QString::number(cod) + ", 2)");
    }
    // The expiry is text, month first: "032025" is March 2025, and " " is a row without one. Call
    // order matters, because the last row inserted for a customer is the one the due list takes as
    // its newest.
    void reno(int cli, const QString& vto)
    {
        ASSERT_TRUE(cn().ejecutar("INSERT INTO Renovaciones (Ren_Cli, Ren_Vto, Ren_UserAlta) VALUES (?,?,1)",
                                  {bd::pEntero("c", cli), bd::pTexto("v", 6, vto)}));
    }
    // Stand-ins that record what each window opened from the lists was handed.
    void registrarAbiertas(std::initializer_list<const char*> nombres)
    {
        // The factory runs later, when a window is asked for, so it captures its own QString copy
        // of the name and not the loop variable.
        for (const char* n : nombres) {
            const QString nombre = n;
            temporales_.push_back(std::make_unique<prueba::VentanaTemporal>(nombre, [this, nombre] {
                auto* f = new prueba::Receptora<>;
                // The modal script identifies the window by this object name, which ends up in
                // Abierta::nombre.
                f->setObjectName(nombre);
                return f;
            }));
        }
        // The values are copied while the window is open, since the tests expect ClienteActual and
        // NombreCliente to be cleared by the time the click returns. Windows that open beside the
        // list are looked up with ui::Instancia instead.
        ui::fijarGuionModal([this](ui::Formulario* f) {
            const prueba::Entrega e = prueba::entregaDe(f);
            abiertas.push_back({f->objectName(), f->Tag, e.nombre, e.cliente});
        });
    }
    // In the order the windows were opened; the tests index it by the sequence of their clicks.
    QList<Abierta> abiertas;

private:
    // Holds the temporary registrations for as long as the fixture lives, so they are still there
    // when a button asks for the window.
    std::vector<std::unique_ptr<prueba::VentanaTemporal>> temporales_;
};

// The due list: only the newest row of each active Parvix customer counts, month compared
// with two digits; a year that is not a number is refused, two digits find nothing.
TEST_F(RenoPVentanas, ControlRenoBusca)
{
    // Searching March 2025 should leave Ana and Zulma. Beto's newest row says April, Carla's is
    // blank, Dora has state 2 and Eva version 1. Zulma is the reverse of Beto: her older row says
    // February and her newest March.
    cliente(1, "Ana");         reno(1, "032025");
    cliente(2, "Beto");        reno(2, "032025"); reno(2, "042025");  // older row due in March
    cliente(3, "Carla");       reno(3, "032025"); reno(3, " ");       // months-based newest row
    cliente(4, "Dora", 2, 2);  reno(4, "032025");                     // cancelled
    cliente(5, "Eva", 1);      reno(5, "032025");                     // older product
    cliente(70000, "Zulma");   reno(70000, "022025"); reno(70000, "032025");
    auto* w = static_cast<frmControlReno*>(abrir("frmControlReno"));
    EXPECT_EQ(w->cboMes->Rows(), 12);
    // The locale gives month names in lower case and the box shows them capitalised, so the
    // expected text is built as first letter in upper case plus the rest: "marzo" becomes "Marzo".
    EXPECT_EQ(w->cboMes->Text(), QLocale(QLocale::Spanish).standaloneMonthName(reloj::hoy().month()).at(0).toUpper()
                                     + QLocale(QLocale::Spanish).standaloneMonthName(reloj::hoy().month()).mid(1));
    EXPECT_EQ(w->txtAno->text(), QString::number(reloj::hoy().year()));
    EXPECT_FALSE(w->cmdExcel->isEnabled());

    // The value is the bare month number, while the stored text starts with "03"; without padding,
    // 3 and 2025 would not match "032025".
    w->cboMes->setValue("3");
    EXPECT_EQ(w->cboMes->Text(), "Marzo");
    w->txtAno->setText("2025");
    w->cmdBuscar->click();
    ASSERT_EQ(w->grd1->Rows(), 2);
    EXPECT_EQ(w->grd1->celda(0, "Cliente"), "Ana");
    // A code above 65535 shows that the grid and the query do not cut it to 16 bits.
    EXPECT_EQ(w->grd1->celda(1, "Cod"), "70000");
    EXPECT_EQ(w->grd1->celda(1, "Vto"), "032025");
    EXPECT_EQ(w->grd1->Caption(), "2 Clientes");
    for (QPushButton* b : {w->cmdCliente, w->cmdCuenta, w->cmdRenueva, w->cmdExcel}) EXPECT_TRUE(b->isEnabled());

    // "25" passes the numeric check but matches no stored four-digit year, so it ends in the
    // no-results message. The other two stop at the check.
    struct Caso { const char* ano; const char* mensaje; } casos[] = {
        {"25", "No hay Vencimientos en ese mes"},
        {"", "El AÑO debe ser numérico"},
        {"20a5", "El AÑO debe ser numérico"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ano);
        dialogos.limpiar();
        w->txtAno->setText(QString::fromUtf8(c.ano));
        w->cmdBuscar->click();
        EXPECT_EQ(dialogos.ultimo(), QString::fromUtf8(c.mensaje));
        // The first case starts from the two rows found above, so this also shows that a search
        // without results empties the old list, restores the caption and turns the export off.
        EXPECT_EQ(w->grd1->Rows(), 0);
        EXPECT_EQ(w->grd1->Caption(), "Control Renovaciones");
        EXPECT_FALSE(w->cmdExcel->isEnabled());
    }
}

// Two exports after one search each write the whole list, as a real workbook.
TEST_F(RenoPVentanas, ControlRenoExportaDosVeces)
{
    cliente(1, "Ana");
    reno(1, "112026");
    cliente(2, "Núñez");
    reno(2, "112026");
    auto* w = static_cast<frmControlReno*>(abrir("frmControlReno"));
    w->cboMes->setValue("11");
    w->txtAno->setText("2026");
    w->cmdBuscar->click();
    ASSERT_EQ(w->grd1->Rows(), 2);
    // There is no new search between the passes, so the second file is complete only if the first
    // export left the list intact and readable from its start.
    for (const char* nombre : {"uno.xlsx", "dos.xlsx"}) {
        SCOPED_TRACE(nombre);
        const QString ruta = carpeta() + "/" + nombre;
        // The answer is queued before the click because the save dialog takes it while the click
        // is being handled.
        dialogos.archivos.push_back(ruta);
        dialogos.limpiar();
        w->cmdExcel->click();
        EXPECT_EQ(dialogos.ultimo(), "Archivo generado: \r\n\r\n" + ruta);
        // An xlsx keeps its cell texts in a shared table apart from the sheet, so headings and
        // names are looked for here and the row positions in the sheet itself.
        const QString cadenas = QString::fromUtf8(delZip(ruta, "xl/sharedStrings.xml"));
        for (const char* t : {"Cli_Cod", "Cli_Nombre", "ano", "mes", "Ana", "Núñez"})
            EXPECT_TRUE(cadenas.contains(QString::fromUtf8(t))) << t;
        // Row 1 holds the headings and the two customers take rows 2 and 3, so a cell A3 means
        // that the last customer was written.
        EXPECT_TRUE(QString::fromUtf8(delZip(ruta, "xl/worksheets/sheet1.xml")).contains("r=\"A3\""));
    }
    // a cancelled dialog writes nothing and says nothing
    dialogos.limpiar();
    dialogos.archivos.push_back(QString());
    w->cmdExcel->click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
}

// The export is named after the month searched, not the one the box shows at the press: March
// searched and the box moved to April proposes "Marzo" for March's rows; April searched then
// proposes "Abril".
TEST_F(RenoPVentanas, ControlRenoNombraElArchivoPorElMesBuscado)
{
    cliente(1, "Ana");
    reno(1, "032025");
    cliente(2, "Beto");
    reno(2, "042025");
    auto* w = static_cast<frmControlReno*>(abrir("frmControlReno"));
    w->txtAno->setText("2025");
    w->cboMes->setValue("3");
    w->cmdBuscar->click();
    ASSERT_EQ(w->grd1->Rows(), 1);
    // Moves the box without searching, so the grid still holds March's rows while the box reads
    // "Abril".
    w->cboMes->setValue("4");
    ASSERT_EQ(w->cboMes->Text(), "Abril");
    const QString ruta = carpeta() + "/marzo.xlsx";
    dialogos.archivos.push_back(ruta);
    dialogos.limpiar();
    w->cmdExcel->click();
    ASSERT_FALSE(dialogos.mostrados.isEmpty());
    EXPECT_EQ(dialogos.mostrados.first().tipo, "guardar");
    // For a save dialog the recorded carpeta carries the proposed file name. It is checked on the
    // first box shown, as the message about the generated file comes after it.
    EXPECT_EQ(dialogos.mostrados.first().carpeta, "Vencimientos Parvix Marzo.xlsx");
    const QString cadenas = QString::fromUtf8(delZip(ruta, "xl/sharedStrings.xml"));
    EXPECT_TRUE(cadenas.contains("Ana") && !cadenas.contains("Beto")) << cadenas.toStdString();

    // The box still stands on 4, so this search is what moves both the rows and the proposed name
    // to April.
    w->cmdBuscar->click();
    ASSERT_EQ(w->grd1->Rows(), 1);
    EXPECT_EQ(w->grd1->celda(0, "Cliente"), "Beto");
    // A cancelled dialog is enough here: the proposal is recorded when the dialog is shown,
    // whatever the answer.
    dialogos.archivos.push_back(QString());
    dialogos.limpiar();
    w->cmdExcel->click();
    ASSERT_FALSE(dialogos.mostrados.isEmpty());
    EXPECT_EQ(dialogos.mostrados.first().carpeta, "Vencimientos Parvix Abril.xlsx");
}

// The neighbouring windows get the selected customer, and the hand-over is cleared after the
// modal ones.
TEST_F(RenoPVentanas, ControlRenoAbreVecinas)
{
    cliente(70001, "Ana");
    reno(70001, "052026");
    registrarAbiertas({"frmDCliente", "frmRenovaciones", "frmCuenta"});
    auto* w = static_cast<frmControlReno*>(abrir("frmControlReno"));
    w->cboMes->setValue("5");
    w->txtAno->setText("2026");
    w->cmdBuscar->click();
    ASSERT_EQ(w->grd1->Rows(), 1);
    w->cmdCliente->click();
    w->cmdRenueva->click();
    ASSERT_EQ(abiertas.size(), 2);
    EXPECT_EQ(abiertas[0].nombre, "frmDCliente");
    EXPECT_EQ(abiertas[0].tag, "Consulta");
    EXPECT_EQ(abiertas[0].cliente, 70001);
    EXPECT_EQ(abiertas[1].nombre, "frmRenovaciones");
    EXPECT_EQ(abiertas[1].cliente, 70001);
    EXPECT_EQ(abiertas[1].nombreCliente, "Ana");
    // A leftover code or name would be picked up by the next window that reads these globals.
    EXPECT_EQ(ClienteActual, 0);
    EXPECT_EQ(NombreCliente, "");
    w->cmdCuenta->click();
    ui::Formulario* cuenta = ui::Instancia("frmCuenta");
    ASSERT_TRUE(cuenta);
    // The account window gets its customer as text in its Tag, so the globals stay at 0 and empty
    // throughout.
    EXPECT_EQ(cuenta->Tag, "70001");
    EXPECT_EQ(ClienteActual, 0);
    EXPECT_EQ(NombreCliente, "");
}

// Installations and migrations: the grid, the state filter, the range check, the empty grid
// with its buttons off, the export byte for byte, and the hand-overs.
TEST_F(RenoPVentanas, ConsulParvix)
{
    // The range searched below is 10 to 11 March. Customer 3 enters by its migration on the 11th,
    // as its installation is from 2010; customer 4 lacks the product row and customer 5 has
    // version 1, so both stay out.
    const QDate d(2026, 3, 10);
    cliente(1, "Instalado", 2, 1, d, QDate(1900, 1, 1));
    cliente(2, "Mismo día", 2, 1, d, d);                 // counts once, as an installation
    cliente(3, "Migrado", 2, 2, QDate(2010, 1, 1), d.addDays(1));
    cliente(4, "Sin producto", 2, 1, d, {}, false);
    cliente(5, "Viejo", 1, 1, d);
    registrarAbiertas({"frmDetalle", "frmPrefa", "frmDCliente", "frmCuenta"});
    auto* w = static_cast<frmConsulParvix*>(abrir("frmConsulParvix"));
    EXPECT_EQ(w->forma(), 2);
    EXPECT_EQ(w->cboEstado->Value(), "1");
    for (QPushButton* b : {w->cmdExportar, w->cmdDetalle, w->cmdDetFactu, w->cmdCuenta}) EXPECT_FALSE(b->isEnabled());
    // With an empty grid there is no current row to take a code from, so a double click must open
    // nothing, neither modal nor beside the list.
    w->grd1_DblClick();
    EXPECT_TRUE(abiertas.isEmpty());
    EXPECT_FALSE(ui::Instancia("frmDCliente"));

    w->fecDesde->setDate(d);
    w->fecHasta->setDate(d.addDays(1));
    // This click lifts the state filter, which is why customer 3, with state 2, is among the three
    // rows; the second click further down brings the filter back.
    w->chkEstado->click();
    EXPECT_FALSE(w->cboEstado->isEnabled());
    w->cmdBuscar->click();
    ASSERT_EQ(w->grd1->Rows(), 3);
    EXPECT_EQ(w->grd1->Caption(), "3 clientes");
    // The latest date comes first: the 11th before the 10th.
    EXPECT_EQ(w->grd1->celda(0, "Cliente"), "Migrado");
    EXPECT_EQ(w->grd1->celda(0, "Forma"), "MIG");
    EXPECT_EQ(w->grd1->celda(0, "Fecha"), "11/03/2026");
    // Customers 1 and 2 share a date, so their relative order is not fixed; sorting the code and
    // form pairs keeps the check independent of it.
    QStringList formas;
    for (int i = 0; i < 3; ++i) formas << w->grd1->celda(i, "Cod") + w->grd1->celda(i, "Forma");
    formas.sort();
    EXPECT_EQ(formas, (QStringList{"1INS", "2INS", "3MIG"}));

    // the export, byte for byte
    const QString ruta = carpeta() + "/parvix.txt";
    w->grd1->setRow(0);
    dialogos.archivos.push_back(ruta);
    w->cmdExportar->click();
    EXPECT_EQ(dialogos.ultimo(), "Se generó correctamente el Archivo: \n\n" + ruta);
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Every heading is quoted and followed by a tab, the last one included, so the line ends in
    // tab, CR, LF.
    EXPECT_TRUE(bytes.startsWith("\"Cod\"\t\"Cliente\"\t\"Forma\"\t\"Fecha\"\t\"Telefono\"\t\"Localidad\"\t\"Provincia\"\t\r\n"))
        << bytes.left(120).toStdString();
    // The file is in a single-byte encoding where í is the byte ED. The literal is split because a
    // hex escape takes in every hex digit after it, and the "a" would become part of it.
    EXPECT_TRUE(bytes.contains("\"3\"\t\"Migrado\"\t\"MIG\"\t\"11/03/2026\"\t\"4444\"\t\"Villa Mar\xED" "a\"\t"));
    // One heading line plus three customers.
    EXPECT_EQ(bytes.count("\r\n"), 4);

    // hand-overs
    w->grd1->setRow(0);
    w->cmdDetalle->click();
    w->cmdDetFactu->click();
    ASSERT_EQ(abiertas.size(), 2);
    EXPECT_EQ(abiertas[0].nombre, "frmDetalle");
    EXPECT_EQ(abiertas[0].tag, "ConsulParvix");
    EXPECT_EQ(abiertas[0].cliente, 3);
    EXPECT_EQ(abiertas[0].nombreCliente, "Migrado");
    EXPECT_EQ(abiertas[1].tag, "*");
    EXPECT_EQ(ClienteActual, 0);
    EXPECT_EQ(NombreCliente, "");
    w->grd1_DblClick();
    ui::Formulario* ficha = ui::Instancia("frmDCliente");
    ASSERT_TRUE(ficha);
    EXPECT_EQ(prueba::entregaDe(ficha).cliente, 3) << "the record opens beside the list with the code handed over";
    EXPECT_EQ(ClienteActual, 0) << "and nothing is left for a later window";

    // only the chosen state; then an inverted range
    w->chkEstado->click();
    EXPECT_TRUE(w->cboEstado->isEnabled());
    w->cmdBuscar->click();
    // Customers 1 and 2 have state 1; customer 3 drops out with the filter back on.
    EXPECT_EQ(w->grd1->Rows(), 2);
    dialogos.limpiar();
    w->fecHasta->setDate(d.addDays(-1));
    w->cmdBuscar->click();
    EXPECT_EQ(dialogos.ultimo(), "Rango de fechas inválido");
    EXPECT_EQ(w->grd1->Rows(), 0);
    EXPECT_FALSE(w->cmdExportar->isEnabled());
    // only migrations, over a range with none
    w->optForma[1]->click();
    EXPECT_EQ(w->forma(), 1);
    // The range is now the 10th alone. Customer 2 migrated that day, but was also installed that
    // day and counts as an installation, so the migrations list is empty.
    w->fecHasta->setDate(d);
    w->cmdBuscar->click();
    EXPECT_EQ(dialogos.ultimo(), "No hay datos para esa selección");
}

// The expiries: the latest month over all of a customer's rows, blank ones first, as
// year/month.
TEST_F(RenoPVentanas, VenceParvix)
{
    // Ana's months must be compared year first: as 202512 and 202403 the older row wins, giving
    // 2025/12. Unlike in the due list, the newest row does not decide.
    cliente(1, "Ana");
    reno(1, "122025");
    reno(1, "032024");  // newest row, earlier month
    cliente(2, "Beto");
    reno(2, " ");
    cliente(70000, "Zulma");
    reno(70000, "062025");
    cliente(4, "Baja", 2, 2);
    reno(4, "012020");
    // This window has no search step: it fills its list on opening, so the rows have to be in the
    // database before this call.
    auto* w = static_cast<frmVenceParvix*>(abrir("frmVenceParvix"));
    ASSERT_EQ(w->grd1->Rows(), 3);
    EXPECT_EQ(w->grd1->celda(0, "Nombre"), "Beto");
    EXPECT_EQ(w->grd1->celda(0, "Vence"), "");
    EXPECT_EQ(w->grd1->celda(1, "Cod"), "70000");
    EXPECT_EQ(w->grd1->celda(1, "Vence"), "2025/06");
    EXPECT_EQ(w->grd1->celda(2, "Vence"), "2025/12");
    // every activation rebuilds the list
    reno(4, "012030");
    // Customer 4 was left out for its state 2, so making it active adds a fourth row once the list
    // is rebuilt.
    sql("UPDATE Clientes SET Cli_Estado = 1 WHERE Cli_Cod = 4");
    w->Form_Activate();
    EXPECT_EQ(w->grd1->Rows(), 4);
}

// The formatter is static, so it is tested without a window or a database.
TEST(PuroRenoPVence, Formato)
{
    // The input is already year first. The slash goes before the last two characters, so "202403"
    // gives "2024/03" and "2024" gives "20/24"; blanks give an empty text and "12a" comes back
    // unchanged.
    struct Caso { const char* vto; const char* esperado; } casos[] = {
        {"202403", "2024/03"}, {" ", ""}, {"", ""}, {"2024", "20/24"}, {"12a", "12a"},
    };
    for (const auto& c : casos) EXPECT_EQ(frmVenceParvix::FormatoVence(c.vto), c.esperado) << c.vto;
}

// The follow-up history opened from the list heads itself with the list's current row.
TEST_F(RenoPVentanas, ConsulParvixDetalleLeeLaFila)
{
    const QDate d(2026, 4, 2);
    cliente(70002, "Núñez SA", 2, 1, d);
    auto* w = static_cast<frmConsulParvix*>(abrir("frmConsulParvix"));
    w->fecDesde->setDate(d);
    w->fecHasta->setDate(d);
    w->cmdBuscar->click();
    ASSERT_EQ(w->grd1->Rows(), 1);
    // Stays empty if no window opens or the label is not found, and the comparison below then
    // fails.
    QString encabezado;
    ui::fijarGuionModal([&](ui::Formulario* f) {
        if (auto* l = f->findChild<QLabel*>("lblCliente")) encabezado = l->text();
    });
    w->cmdDetalle->click();
    EXPECT_EQ(encabezado, QString::fromUtf8("70002 - Núñez SA"));
    EXPECT_EQ(ClienteActual, 0);
    EXPECT_EQ(NombreCliente, "");
}
