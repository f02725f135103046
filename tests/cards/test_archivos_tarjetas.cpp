// The presentation files, compared byte for byte with files written by hand from the layouts,
// and the re-write of a stored liquidation.
#include "cards/ArchivosTarjetas.h"
#include "common/bdprueba.h"
#include "platform/config.h"
#include "shell/globales.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using tarjetas::Fila;

namespace test_archivos_tarjetas_ {

// The file is opened without text mode so that its CR LF pairs arrive unchanged. A missing file is
// reported with EXPECT, since ASSERT cannot be used in a function that returns a value; the empty
// result then fails the comparison as well.
QByteArray Esperado(const QString& nombre)
{
    QFile f(QString(QEL_TEST_FIXTURES) + "/tarjetas/" + nombre);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nombre.toStdString();
    return f.readAll();
}

// Lets the tests write amounts with a decimal point, while desdeTexto is handed a decimal comma.
Moneda MA(const char* s) { return Moneda::desdeTexto(QString(s).replace('.', ',')); }

// A file that cannot be opened gives an empty array, so comparing it with real content fails
// instead of stopping the test.
QByteArray LeerA(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every record of the content is exactly ancho characters followed by CR LF.
void RegistrosDe(const QByteArray& c, int ancho)
{
    // A failed ASSERT leaves this helper but not the test that called it, which goes on with its
    // next line.
    ASSERT_TRUE(c.endsWith("\r\n"));
    // Removing the final LF first avoids an empty last piece after the split. The pieces still end
    // in CR, which is why one is taken from their size below.
    const QList<QByteArray> lineas = c.chopped(1).split('\n');
    for (const QByteArray& l : lineas) {
        ASSERT_TRUE(l.endsWith('\r'));
        EXPECT_EQ(l.size() - 1, ancho) << l.constData();
    }
}

} // namespace test_archivos_tarjetas_

using namespace test_archivos_tarjetas_;

// The hundred-character layout is checked with several rows, with none and with the other card
// brand, against complete files, so a shift of one column anywhere makes it fail.
TEST(PuroArchivosTarjetas, CienCaracteresComoLosEscritosAMano)
{
    const QDate d(2024, 3, 5);
    // The rows cover different edges: a 15-digit card, an amount with half a cent to round, a code
    // with leading zeros and an amount of zero.
    const QList<Fila> tres{{"4111111111111111", MA("12.5"), "01234", false},
                           {"411111111111111", MA("0.125"), "91234", true},
                           {"4222222222222222", MA("0"), "00077", false}};
    tarjetas::Armado a = tarjetas::ArmarPresentacion(tarjetas::kVisa, "0012345678", d, tres);
    ASSERT_TRUE(a.ok()) << a.Error.toStdString();
    EXPECT_EQ(a.Contenido, Esperado("DEBLIQC_tres.txt"));
    // The zero amount is counted too: ArmarPresentacion writes the rows it is given, whereas
    // RearmarPresentacion leaves zeros out for some companies.
    EXPECT_EQ(a.Cantidad, 3);

    a = tarjetas::ArmarPresentacion(tarjetas::kVisa, "0012345678", d, {});
    EXPECT_EQ(a.Contenido, Esperado("DEBLIQC_vacio.txt"));

    a = tarjetas::ArmarPresentacion(tarjetas::kMaster, "9876543210", d, {{"5111111111111111", MA("100"), "00123", false}});
    EXPECT_EQ(a.Contenido, Esperado("DEBLIMC_uno.txt"));
    RegistrosDe(a.Contenido, 100);
}

TEST(PuroArchivosTarjetas, CientoVeintiochoCaracteres)
{
    // amounts rounded half to even; the header counts and totals the details written
    tarjetas::Armado a = tarjetas::ArmarArchivoMaster("12345678", QDate(2024, 1, 15),
                                                      {{"5111111111111111", MA("10.005"), "90123", false},
                                                       {"51111111111111112222", MA("20.015"), "00045", true}});
    ASSERT_TRUE(a.ok()) << a.Error.toStdString();
    EXPECT_EQ(a.Contenido, Esperado("DA168D_enero.txt"));

    // the period is the month before the presentation, also from the 31st
    a = tarjetas::ArmarArchivoMaster("12345678", QDate(2024, 3, 31), {{"5", MA("1"), "1", false}});
    RegistrosDe(a.Contenido, 128);
    // The header takes 128 characters plus CR LF, so the first detail starts at byte 130 and its
    // period is 56 bytes further on. There is no 31 February, so the month must be stepped back
    // without spilling into March.
    EXPECT_EQ(a.Contenido.mid(130 + 56, 5), "02/24");
    // The header opens with the merchant number, a 1 and the presentation date as ddmmyy:
    // 12345678, 1, 310324.
    EXPECT_EQ(a.Contenido.left(15), "123456781310324");
}

// A row or merchant number the layout cannot hold refuses the whole file: Error says why and
// Contenido stays empty, so no partial content can be written. The merchant number is checked even
// when there are no rows.
TEST(PuroArchivosTarjetas, FilasQueElFormatoNoAdmite)
{
    // The cien field chooses the builder: true for the layout of 100 characters with a 10-digit
    // merchant number, false for the one of 128 with 8 digits.
    struct Caso { const char* que; QString comercio; QList<Fila> filas; bool cien; const char* error; };
    const QList<Caso> casos{
        {"importe negativo", "0012345678", {{"4", MA("-1"), "1", false}}, true, "importe negativo"},
        {"código no numérico", "0012345678", {{"4", MA("1"), "1a", false}}, true, "no es un número"},
        {"código largo", "12345678", {{"5", MA("1"), "1234567890123", false}}, false, "no cabe"},
        {"importe largo", "12345678", {{"5", MA("1000000000"), "1", false}}, false, "no cabe"},
        {"comercio corto", "123", {}, true, "10 dígitos"},
        {"comercio de 10 en el formato de 8", "0012345678", {}, false, "8 dígitos"},
    };
    for (const Caso& c : casos) {
        const tarjetas::Armado a = c.cien ? tarjetas::ArmarPresentacion(tarjetas::kVisa, c.comercio, QDate(2024, 1, 1), c.filas)
                                          : tarjetas::ArmarArchivoMaster(c.comercio, QDate(2024, 1, 1), c.filas);
        EXPECT_FALSE(a.ok()) << c.que;
        EXPECT_TRUE(a.Error.contains(QString::fromUtf8(c.error))) << c.que << ": " << a.Error.toStdString();
        EXPECT_TRUE(a.Contenido.isEmpty()) << c.que;
    }
}

// Gives the card code a temporary folder in place of its drives, with the settings it reads; no
// database is involved.
class PuroRearmadoTarjetas : public prueba::CarpetaPrueba {
protected:
    void SetUp() override
    {
        prueba::CarpetaPrueba::SetUp();
        RutaAplicacion = carpeta();
        // Drives D and T are mapped to subfolders of the temporary folder, so paths that name a
        // drive letter end up inside it.
        config::escribir("Unidades/D", carpeta() + "/D");
        config::escribir("Unidades/T", carpeta() + "/T");
        config::escribir("ParametrosEmpresa/NroComercioVisa1", "0012345678");
        config::escribir("ParametrosEmpresa/NroComercioVisa2", "0000000002");
        config::escribir("ParametrosEmpresa/NroComercioMaster1", "1111111111");
        config::escribir("ParametrosEmpresa/NroComercioMaster9", "9999999999");
        // This number has 8 digits because it goes into the 128-character layout; the 10-digit
        // ones serve the 100-character layout.
        config::escribir("ParametrosEmpresa/NroComercioMaster6", "66666666");
        // Folders are made under D alone. The paths expected on T in the tests that follow are
        // therefore worked out without the folder having to exist, unless a test creates it.
        for (const char* c : {"D/krd/Velmo", "D/krd/Qel", "D/krd/Dremo", "D/krd/Ruvelo"}) QDir(carpeta()).mkpath(c);
    }
    void TearDown() override
    {
        // RutaAplicacion is global and would otherwise go on pointing at a folder of this test
        // when the next one starts.
        RutaAplicacion.clear();
        prueba::CarpetaPrueba::TearDown();
    }
};

// A processor's file cannot carry the same code twice for separate debits as they stand, so later
// debits of a customer add 90000 to the code: 1234 goes first as 1234 and then as 91234. The form
// has room for codes up to 9999, and a repeated 12345 is an error.
TEST_F(PuroRearmadoTarjetas, ElSegundoDebitoDeUnClienteVaConNueve)
{
    // company, zero row, card prefix and the 9 form, as one table
    struct Caso { const char* que; int marca, empresa; QList<Fila> filas; const char* error; QStringList codigos; int cantidad; };
    // The third debit of 1234 repeats 91234 rather than taking another form, and 1250, seen once,
    // stays as it is.
    const QList<Fila> repetidos{{"4111", MA("1"), "1234", false}, {"4111", MA("2"), "1234", true},
                                {"4111", MA("3"), "1234", false}, {"4111", MA("4"), "1250", false}};
    // Whether zero amounts are written depends on brand and company. Where they are kept they
    // count as the first debit, so the 5 of customer 7 on Master 9 becomes 90007. The card's
    // prefix is checked on zero rows too: the Master card with amount 0 still refuses the Visa
    // file.
    const QList<Caso> casos{
        {"9 form", tarjetas::kVisa, 1, repetidos, "", {"000000000001234", "000000000091234", "000000000091234", "000000000001250"}, 4},
        {"Visa leaves zero out", tarjetas::kVisa, 1, {{"4111", MA("0"), "7", false}, {"4111", MA("5"), "8", false}}, "", {"000000000000008"}, 1},
        {"Master 9 keeps zero", tarjetas::kMaster, 9, {{"5111", MA("0"), "7", false}, {"5111", MA("5"), "7", false}}, "",
         {"000000000000007", "000000000090007"}, 2},
        {"Master 1 leaves zero out", tarjetas::kMaster, 1, {{"5111", MA("0"), "7", false}}, "", {}, 0},
        {"company 7", tarjetas::kVisa, 7, {}, "Empresa invalida", {}, 0},
        {"company 5", tarjetas::kMaster, 5, {}, "Empresa invalida", {}, 0},
        {"Master card on Visa", tarjetas::kVisa, 1, {{"4111", MA("1"), "1", false}, {"5111", MA("0"), "2", false}},
         "Nro. Tarjeta no es de Visa", {}, 0},
        {"Visa card on Master 128", tarjetas::kMaster, 4, {{"4111", MA("1"), "1", false}}, "Nro. Tarjeta no es de Master", {}, 0},
        {"Master 1 takes any card", tarjetas::kMaster, 1, {{"4111", MA("1"), "1", false}}, "", {"000000000000001"}, 1},
        {"second debit above 9999", tarjetas::kVisa, 1, {{"4111", MA("1"), "12345", false}, {"4111", MA("1"), "12345", false}},
         "no cabe en la forma", {}, 0},
        {"no merchant number", tarjetas::kMaster, 10, {}, "como NroComercioMaster10=", {}, 0},
    };
    for (const Caso& c : casos) {
        const tarjetas::Rearmado r = tarjetas::RearmarPresentacion(c.marca, c.empresa, QDate(2024, 6, 1), c.filas);
        // An empty expected error means the case must succeed; the failing cases end here, as they
        // have no content to read.
        if (*c.error) {
            EXPECT_TRUE(r.Error.contains(QString::fromUtf8(c.error))) << c.que << ": " << r.Error.toStdString();
            EXPECT_TRUE(r.Contenido.isEmpty()) << c.que;
            continue;
        }
        ASSERT_TRUE(r.ok()) << c.que << ": " << r.Error.toStdString();
        EXPECT_EQ(r.Cantidad, c.cantidad) << c.que;
        const QList<QByteArray> lineas = r.Contenido.split('\n');
        QStringList codigos;
        for (const QByteArray& l : lineas)
            if (l.startsWith('1')) {
                // Details are the records that begin with 1. Their code takes the 15 characters
                // from offset 55, and the enrolment mark comes right after it at offset 70, blank
                // even for the row of repetidos whose flag is true.
                codigos << QString::fromLatin1(l.mid(55, 15));
                EXPECT_EQ(l.at(70), ' ') << c.que << ": a re-written file never marks a new enrolment";
            }
        EXPECT_EQ(codigos, c.codigos) << c.que;
        // This also runs for the case with no details, so a file without debits must still consist
        // of whole records.
        RegistrosDe(r.Contenido, 100);
    }
}

TEST_F(PuroRearmadoTarjetas, RutasYAvisos)
{
    const tarjetas::Rearmado visa = tarjetas::RearmarPresentacion(tarjetas::kVisa, 1, QDate(2024, 6, 1), {});
    EXPECT_EQ(visa.Ruta, carpeta() + "/D/krd/Velmo/DEBLIQC.txt");
    EXPECT_EQ(visa.Aviso, "Archivo " + QDir::toNativeSeparators(visa.Ruta) + " generado.");
    // The notice depends on the file: this one has none, unlike Visa 1 and Master 4.
    const tarjetas::Rearmado m9 = tarjetas::RearmarPresentacion(tarjetas::kMaster, 9, QDate(2024, 6, 1), {});
    EXPECT_EQ(m9.Ruta, carpeta() + "/D/krd/Dremo/DEBLIMC.TXT");
    EXPECT_TRUE(m9.Aviso.isEmpty());
    // companies 4 and 6 share folder and number; the header counts the details written
    const tarjetas::Rearmado m4 = tarjetas::RearmarPresentacion(tarjetas::kMaster, 4, QDate(2024, 6, 1),
                                                                {{"5111", MA("0"), "3", false}, {"5111", MA("2.5"), "3", false}});
    ASSERT_TRUE(m4.ok()) << m4.Error.toStdString();
    EXPECT_EQ(m4.Ruta, carpeta() + "/D/krd/Qel/DA168D.TXT");
    EXPECT_EQ(m4.Aviso, QString::fromUtf8("Terminé"));
    // The header holds the number set for company 6, a 1, the date 01/06/24, two details and a
    // total of 250 cents. The zero row is counted because this file keeps it.
    EXPECT_EQ(m4.Contenido.left(37), QByteArray("66666666" "1" "010624" "0000002" "000000000000250"));
    RegistrosDe(m4.Contenido, 128);

    // presentation paths: three on the shared drive, the rest in the program's folder
    EXPECT_EQ(tarjetas::RutaPresentacion(tarjetas::kVisa, 1), carpeta() + "/T/KRD/Velmo/DEBLIQC.txt");
    // Company 7 has a presentation path here, although RearmarPresentacion refuses it as invalid:
    // the two accept different companies.
    EXPECT_EQ(tarjetas::RutaPresentacion(tarjetas::kVisa, 7), QDir::cleanPath(RutaAplicacion + "/Ruvelo/DEBLIQC.txt"));
    EXPECT_EQ(tarjetas::RutaPresentacion(tarjetas::kMaster, 9), QDir::cleanPath(RutaAplicacion + "/Dremo/DEBLIMC.TXT"));
    // An unknown company or brand gives an empty path, which the caller has to check before
    // writing.
    EXPECT_TRUE(tarjetas::RutaPresentacion(tarjetas::kVisa, 5).isEmpty());
    EXPECT_TRUE(tarjetas::RutaPresentacion(3, 1).isEmpty());
    QString error;
    // Company 7 presents with the merchant number set for company 2, and it shares that company's
    // folder as well.
    EXPECT_EQ(tarjetas::ComercioPresentacion(tarjetas::kVisa, 7, &error), "0000000002");
}

// The program's folder is the office's shared folder, where the previous version left the card
// folders in its own case ("ruvelo", "DREMO"): the presentation goes to them, none is made beside
// them; a folder found in no case keeps the program's spelling.
TEST_F(PuroRearmadoTarjetas, LasCarpetasDeTarjetasDelProgramaEnOtraGrafia)
{
    // The drive letter is resolved through the Unidades/T setting, and KRD has to match the krd
    // folder created on disk in lower case.
    RutaAplicacion = "T:\\KRD";
    for (const char* c : {"T/krd/ruvelo", "T/krd/DREMO"}) ASSERT_TRUE(QDir(carpeta()).mkpath(c));
    EXPECT_EQ(tarjetas::RutaPresentacion(tarjetas::kVisa, 7), carpeta() + "/T/krd/ruvelo/DEBLIQC.txt");
    EXPECT_EQ(tarjetas::RutaPresentacion(tarjetas::kVisa, 2), carpeta() + "/T/krd/ruvelo/DEBLIQC.txt");
    EXPECT_EQ(tarjetas::RutaPresentacion(tarjetas::kMaster, 9), carpeta() + "/T/krd/DREMO/DEBLIMC.TXT");
    // No Tobrin folder exists, so the path keeps that spelling; asking for it creates nothing, as
    // the listing at the end confirms.
    EXPECT_EQ(tarjetas::RutaPresentacion(tarjetas::kVisa, 3), carpeta() + "/T/krd/Tobrin/DEBLIQC.txt");
    QString error;
    // GrabarArchivo needs the folder to exist, so this write succeeds because the path carries the
    // spelling found on disk.
    ASSERT_TRUE(tarjetas::GrabarArchivo(tarjetas::RutaPresentacion(tarjetas::kVisa, 7), "x\r\n", &error)) << error.toStdString();
    EXPECT_EQ(QDir(carpeta() + "/T/krd").entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), QStringList({"DREMO", "ruvelo"}));
}

// A refused rebuild must leave the file of the earlier run as it was, with the same bytes and
// nothing beside it.
TEST_F(PuroRearmadoTarjetas, UnArchivoRehusadoDejaElAnterior)
{
    const QString ruta = carpeta() + "/D/krd/Velmo/DEBLIQC.txt";
    QString error;
    ASSERT_TRUE(tarjetas::GrabarArchivo(ruta, "anterior\r\n", &error)) << error.toStdString();
    // a missing folder is reported and nothing is left behind
    EXPECT_FALSE(tarjetas::GrabarArchivo(carpeta() + "/no/existe/DEBLIQC.txt", "x", &error));
    EXPECT_TRUE(error.contains("No existe la carpeta"));
    EXPECT_FALSE(QDir(carpeta() + "/no").exists());
    // A card starting with 5 is not accepted for Visa, which makes the rebuild fail while the
    // earlier file is in place.
    const tarjetas::Rearmado r = tarjetas::RearmarPresentacion(tarjetas::kVisa, 1, QDate(2024, 6, 1), {{"5", MA("1"), "1", false}});
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(LeerA(ruta), "anterior\r\n");
    // Hidden files are listed too, so a temporary file left over from writing would raise the
    // count above one.
    EXPECT_EQ(QDir(carpeta() + "/D/krd/Velmo").entryList(QDir::Files | QDir::Hidden).size(), 1);
}
