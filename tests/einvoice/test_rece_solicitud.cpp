// The file route's window: opening, the request files written against the authority's layout,
// and the test button that rebuilds one voucher's barcode text.
#include "common/ventanaprueba.h"
#include "common/rellenoprueba.h"
#include "einvoice/clsRece.h"
#include "einvoice/frmRECE.h"
#include "platform/net/codificacion.h"
#include "platform/reloj.h"
#include "sales/clsVentas.h"
#include "shell/CodigosPago.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>

namespace test_rece_solicitud {

// Tests fill this by position, so the order of the fields matters: moving one silently changes
// what the braces mean. The defaulted fields at the end describe a voucher that a run for company
// 9, point of sale 1 takes; a test overrides them only to get one left out.
struct Venta {
    QString tipo;
    int nro;
    QDate fecha;
    QString razon;
    QString cuit;
    // Negative in a credit note, and base plus iva gives total: R 7 below has -10000 - 2100 =
    // -12100.
    qint64 total, base, iva;   // cents
    bool automatica = false;
    int empresa = 9;
    int pv = 1;
    QString cae;
};

// Stores the voucher through clsVentas, as the program does, and returns its FVen_Id. A failed
// save is reported with EXPECT because ASSERT cannot be used in a function that returns a value;
// the test then goes on with whatever Id holds.
int grabar(const Venta& d)
{
    clsVentas v;
    v.Tipo = d.tipo;
    v.Nro = d.nro;
    v.Fecha = d.fecha.startOfDay();
    v.Cliente = 1;
    v.CondiPago = 1;
    v.RazSocial = d.razon;
    v.CUIT = d.cuit;
    v.Total = Moneda::desdeCentavos(d.total);
    v.BaseImponible = Moneda::desdeCentavos(d.base);
    v.IVA = Moneda::desdeCentavos(d.iva);
    v.TasaIva = 21;
    v.Automatica = d.automatica;
    v.Empresa = d.empresa;
    v.PV = d.pv;
    v.CAE = d.cae;
    // The expiry follows the CAE: the null date without one, a fixed day with one.
    v.CAEVto = d.cae.isEmpty() ? FechaNula() : QDate(2024, 3, 25).startOfDay();
    EXPECT_TRUE(v.addFactura());
    return v.Id;
}

// A file that cannot be opened reads as empty, so a missing output shows up as a failed comparison
// in the caller.
QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray fixture(const QString& nombre) { return leer(QString(QEL_TEST_FIXTURES) + "/rece/" + nombre); }

} // namespace test_rece_solicitud

// Each test stores its vouchers first, then opens the window and runs it; the files are looked for
// in carpeta().
class ReceSolicitud : public prueba::VentanaPrueba {
protected:
    // The base class goes first, before any sql(). Both companies exist so that a voucher of
    // company 1 can prove the filter, and client 1 is the one grabar() puts on each voucher.
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (1, 'Velmo', '20-11111111-2')");
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (9, 'Krd Sistemas', '30-71234567-8')");
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Estado, Cli_Nombre) VALUES (1, 1, 'Uno')");
    }

    frmRECE* abrirRece() { return static_cast<frmRECE*>(abrir("frmRECE")); }

    // Runs step 1 over March 2024, both ends included in the range set. eleccion is the index in
    // optTipo: 0 for both files, 1 for ReceA alone, 2 for ReceB alone. The click returns once the
    // run is over, so callers can check files and messages at once.
    void correr(frmRECE* f, int eleccion)
    {
        f->fecDesde->setDate(QDate(2024, 3, 1));
        f->fecHasta->setDate(QDate(2024, 3, 31));
        f->optTipo[eleccion]->click();
        f->cmdProcesar->click();
    }
    QString ruta(const char* nombre) const { return QDir(carpeta()).filePath(nombre); }
};

TEST_F(ReceSolicitud, AbreEnElPaso1ConLaEmpresa9)
{
    frmRECE* f = abrirRece();
    EXPECT_EQ(f->windowTitle(), "RECE");
    EXPECT_EQ(f->cboEmpresa->Value(), "9");
    EXPECT_EQ(f->cboEmpresa->columna(2), "30-71234567-8");
    EXPECT_TRUE(f->optP[0]->isChecked());
    EXPECT_TRUE(f->optTipo[0]->isChecked());
    // isHidden() tells whether the widget itself was hidden, whatever its parents' state, so it
    // can be asked of a bar inside a frame that is not showing.
    EXPECT_TRUE(f->PB1->isHidden());
    EXPECT_TRUE(f->PB2->isHidden());
    EXPECT_FALSE(f->Frame1->isHidden());
    EXPECT_TRUE(f->Frame2->isHidden());
    EXPECT_TRUE(f->Frame3->isHidden());

    // exactly one step frame at a time; step 2 ticks the copy and names the file label
    f->chkCSV->setChecked(false);
    f->optP[1]->click();
    EXPECT_TRUE(f->Frame1->isHidden());
    EXPECT_FALSE(f->Frame2->isHidden());
    EXPECT_TRUE(f->Frame3->isHidden());
    // The box was unticked just before the click, so the tick can only come from entering step 2.
    EXPECT_TRUE(f->chkCSV->isChecked());
    EXPECT_EQ(f->lblArchivo->text(), "Archivo AFIP");
    f->optP[2]->click();
    EXPECT_TRUE(f->Frame2->isHidden());
    EXPECT_FALSE(f->Frame3->isHidden());
    EXPECT_EQ(f->lblCli->text(), ".");

    f->cmdVolver->click();
    // Delivers the pending deleteLater() calls; until then a closed window may still exist and be
    // found by name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(ui::Instancia("frmRECE"));
}

TEST_F(ReceSolicitud, ArchivosReceAyBComoLosLeeElProgramaDeAfip)
{
    using test_rece_solicitud::grabar;
    // class M: an automatic invoice with a long name, a credit note without CUIT
    grabar({"P", 123, QDate(2024, 3, 15), QString::fromUtf8("PEÑA HNOS. Y CÍA SOCIEDAD ANÓNIMA COMERCIAL"), "20-12345678-6",
            121000, 100000, 21000, true});
    // A CUIT of blanks, not an empty one, and letters outside ASCII: each must still take one
    // character in the fixed-width line.
    grabar({"R", 7, QDate(2024, 3, 20), QString::fromUtf8("D´AMICO Ñandú"), "  ", -12100, -10000, -2100});
    // class B
    grabar({"X", 55, QDate(2024, 3, 5), "Cliente B", "27-87654321-0", 50000, 41322, 8678, true});
    // left out: authorised, another point of sale, another company, outside the dates, class A
    grabar({"P", 124, QDate(2024, 3, 15), "Con CAE", "", 100, 100, 0, false, 9, 1, "74123456789012"});
    grabar({"P", 125, QDate(2024, 3, 15), "PV 2", "", 100, 100, 0, false, 9, 2});
    grabar({"Q", 9, QDate(2024, 3, 15), "Otra empresa", "", 100, 100, 0, false, 1});
    // The first day after the range, to pin its upper end.
    grabar({"P", 126, QDate(2024, 4, 1), "Abril", "", 100, 100, 0});
    grabar({"A", 1, QDate(2024, 3, 15), "Clase A", "", 100, 100, 0});

    frmRECE* f = abrirRece();
    correr(f, 0);
    EXPECT_EQ(dialogos.ultimo(), "Archivo ReceA generado\n\nArchivo ReceB generado\n\nen " + QDir::toNativeSeparators(carpeta()) + "\n");
    EXPECT_TRUE(f->PB1->isHidden());
    EXPECT_TRUE(f->cmdProcesar->isEnabled());

    // The fixtures hold YYYYMM where the files carry the current month, so it is filled in from
    // the program's own clock before comparing.
    const QByteArray mes = reloj::hoy().toString("yyyyMM").toLatin1();
    for (const char* nombre : {"ReceA.txt", "ReceB.txt"}) {
        SCOPED_TRACE(nombre);
        const QByteArray hecho = test_rece_solicitud::leer(ruta(nombre));
        const QByteArray esperado = test_rece_solicitud::fixture(nombre).replace("YYYYMM", mes);
        EXPECT_EQ(hecho, esperado);
        // Splitting at the line feed leaves the CR on each line, 290 + 1 = 291, and an empty piece
        // after the last line feed, which is skipped.
        for (const QByteArray& l : hecho.split('\n'))
            if (!l.isEmpty()) EXPECT_EQ(l.size(), 291) << "290 characters and the CR";
    }
    EXPECT_EQ(QDir(carpeta()).entryList({"Rece*"}, QDir::Files), QStringList({"ReceA.txt", "ReceB.txt"}));
}

TEST_F(ReceSolicitud, UnComprobanteQueNoCabeNoDejaMedioArchivo)
{
    using test_rece_solicitud::grabar;
    grabar({"P", 1, QDate(2024, 3, 2), "Uno", "", 100, 100, 0});
    // P 1 fits and this one does not: nine digits against the eight places of the number field.
    // The failure thus comes in a batch that also has a good line to write.
    grabar({"P", 123456789, QDate(2024, 3, 3), "Nueve cifras", "", 100, 100, 0});
    QFile viejo(ruta("ReceA.txt"));
    ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
    viejo.write("viejo");
    viejo.close();
    frmRECE* f = abrirRece();
    correr(f, 1);
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    EXPECT_TRUE(dialogos.ultimo().contains("123456789")) << dialogos.ultimo().toStdString();
    EXPECT_EQ(dialogos.mostrados.last().estilo & ui::vbCritical, ui::vbCritical);
    EXPECT_TRUE(QDir(carpeta()).entryList({"Rece*"}, QDir::Files).isEmpty()) << "neither the old file nor half a new one";
    EXPECT_TRUE(f->PB1->isHidden());
    // The failed run must restore the window just as a good one does.
    EXPECT_TRUE(f->cmdProcesar->isEnabled());
}

TEST_F(ReceSolicitud, EleccionDeArchivosYSinDatos)
{
    using test_rece_solicitud::grabar;
    grabar({"X", 55, QDate(2024, 3, 5), "Cliente B", "27-87654321-0", 50000, 41322, 8678});
    // The only voucher is of class B, so asking for both files gives the same result as asking for
    // B alone. One window serves the three runs, which also shows that a run leaves nothing behind
    // for the next.
    const struct { int eleccion; bool a, b; const char* mensaje; } casos[] = {
        {1, false, false, "No hay datos para procesar"},       // "Solo A" finds no class M voucher
        {2, false, true, "Archivo ReceB generado\n\nen "},
        {0, false, true, "Archivo ReceB generado\n\nen "},
    };
    frmRECE* f = abrirRece();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.eleccion);
        // files of an earlier run are deleted whatever the choice
        for (const char* n : {"ReceA.txt", "ReceB.txt"}) {
            QFile viejo(ruta(n));
            ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
            viejo.write("viejo");
        }
        correr(f, c.eleccion);
        // Only the start is compared, since the folder's path follows "en ".
        EXPECT_TRUE(dialogos.ultimo().startsWith(QString::fromUtf8(c.mensaje))) << dialogos.ultimo().toStdString();
        EXPECT_EQ(QFile::exists(ruta("ReceA.txt")), c.a);
        EXPECT_EQ(QFile::exists(ruta("ReceB.txt")), c.b);
    }
}

TEST_F(ReceSolicitud, PruebaAfipSoloRehaceElTextoDelCodigoDeBarras)
{
    // Reads as 30712345678 051 00001 74123456789012 20240325 and a check digit: the odd places add
    // 74, the even ones 56, 3 x 74 + 56 = 278, and 2 more reach 280.
    const QString digitos = "307123456780510000174123456789012202403252";
    const int id = test_rece_solicitud::grabar({"P", 1, QDate(2024, 3, 15), "Uno", "", 100, 100, 0});
    // The button works on the voucher with this fixed Id, so the row is moved there. The null
    // FVen_PV is a marker: saving the whole voucher again would be likely to fill it, while an
    // update of the text alone leaves it null.
    sql("UPDATE Ventas SET FVen_Id = 280548, FVen_PV = NULL, FVen_AFIPCB = '" + digitos
        + "', FVen_AFIPNW = 'viejo' WHERE FVen_Id = " + QString::number(id));

    frmRECE* f = abrirRece();
    f->cmdPruebaAFIP->click();
    EXPECT_EQ(dialogos.ultimo(), "termine");
    EXPECT_EQ(valor("SELECT FVen_AFIPNW FROM Ventas WHERE FVen_Id = 280548").toString(), CodigoBarras(digitos));
    EXPECT_TRUE(valor("SELECT FVen_PV FROM Ventas WHERE FVen_Id = 280548").isNull()) << "the rest of the row untouched";

    // With the row gone, the button must name the Id it looked for instead of saying "termine".
    sql("DELETE FROM Ventas");
    f->cmdPruebaAFIP->click();
    EXPECT_TRUE(dialogos.ultimo().contains("280548"));
    EXPECT_EQ(dialogos.mostrados.last().estilo & ui::vbExclamation, ui::vbExclamation);
}

TEST_F(ReceSolicitud, MientrasCorreMuestraElAvanceYNoSePuedeRepetirNiCerrar)
{
    prueba::CederCadaFila cadaFila;
    test_rece_solicitud::grabar({"P", 1, QDate(2024, 3, 2), "Uno", "", 100, 100, 0});
    test_rece_solicitud::grabar({"P", 2, QDate(2024, 3, 3), "Dos", "", 100, 100, 0});
    frmRECE* f = abrirRece();
    // Each flag starts at the opposite of what is expected, so a check cannot pass on a value the
    // timer never wrote.
    bool visto = false, procesar = true, volver = true, visible = false, cerro = true;
    // Queued before the run starts, it fires the first time the run lets the event loop work, that
    // is, in the middle of cmdProcesar's click.
    QTimer::singleShot(0, f, [&] {
        visto = true;
        procesar = f->cmdProcesar->isEnabled();
        volver = f->cmdVolver->isEnabled();
        visible = f->PB1->isVisible();
        cerro = f->Unload();
    });
    correr(f, 0);
    // Fatal, because the flags below mean nothing if the timer did not fire during the run.
    ASSERT_TRUE(visto) << "the run yields to the event loop";
    EXPECT_FALSE(procesar);
    EXPECT_FALSE(volver);
    EXPECT_TRUE(visible);
    EXPECT_FALSE(cerro) << "the window stays while its run uses it";
    EXPECT_TRUE(f->cmdProcesar->isEnabled());
    EXPECT_TRUE(dialogos.ultimo().startsWith("Archivo ReceA generado"));
}

TEST(PuroRece, MesDeServicioYLineaDeUnComprobante)
{
    // The service period is the whole calendar month before the first voucher's: March 2024 gives
    // a February of 29 days, March 2023 one of 28, and January goes back to December of the
    // previous year.
    const struct { QDate primera; const char* desde; const char* hasta; } meses[] = {
        {QDate(2024, 3, 5), "20240201", "20240229"},
        {QDate(2024, 1, 31), "20231201", "20231231"},
        {QDate(2023, 3, 1), "20230201", "20230228"},
    };
    for (const auto& m : meses) {
        rece::Solicitud s;
        // A date in June, far from the months expected, proves that the period comes from the
        // second argument and not from the voucher.
        s.fecha = QDate(2024, 6, 30);
        s.tipo = "x";
        s.pv = 1;
        s.nro = 9;
        s.cuit = "20-1234-5";
        s.razonSocial = "Corto";
        s.total = Moneda::desdeCentavos(-12100);
        s.automatica = true;
        const QString l = rece::LineaTipo1(s, m.primera);
        ASSERT_EQ(l.size(), 290);
        // Offsets count from 0: the period's start takes 228 to 235 and its end 236 to 243.
        EXPECT_EQ(l.mid(228, 8), m.desde);
        EXPECT_EQ(l.mid(236, 8), m.hasta);
        EXPECT_EQ(l.mid(9, 2), "06") << "letters in lower case too";
        EXPECT_EQ(l.mid(37, 11), "00002012345") << "the CUIT's digits as a number";
        // The amount goes in cents, without its sign, padded with zeros to fifteen digits: -12100
        // is written as 12100.
        EXPECT_EQ(l.mid(78, 15), "000000000012100");
        s.automatica = false;
        // A voucher that is not automatic has no service period: both dates, 8 + 8 characters, are
        // zeros.
        EXPECT_EQ(rece::LineaTipo1(s, m.primera).mid(228, 16), "0000000000000000");
    }
}
