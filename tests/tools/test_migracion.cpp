// The migration runs: the earlier system's files read as they come (Windows-1252, CR LF,
// quoted commas, records across lines), the rows they write, their log, their refusals, and a
// failure that leaves nothing behind.
#include "common/bdprueba.h"
#include "common/bloqueoretenido.h"
#include "common/corteconfirmar.h"
#include "customers/clientes_en_listas.h"
#include "shell/globales.h"
#include "tools/LectorMigra.h"
#include "tools/MigraDatos.h"
#include "platform/config.h"
#include "platform/reloj.h"
#include <QDir>
#include <QFile>

namespace testmigracion_ {

// Feeds small text files to the sequential reader and to the migration commands, then checks
// fields, stored rows, counts, messages and log. The first tests call LectorSecuencial and the
// conversion functions alone; the MigraRuns tests put a file in the test's folder with copiar or
// escribir, run a command of the shared MigraDatos and query the tables. MigraBaseAnterior adds a
// second database as a source. Several commands are refused once they have succeeded, so a test
// that repeats one must expect that, unless the earlier run failed or the log was cleared.
QString fixture(const QString& nombre) { return QString(QEL_TEST_FIXTURES) + "/migracion/" + nombre; }

// Replaces the whole file. The QFile goes out of scope on return, which flushes and closes it, so
// a reader opened next sees the full content. A failed open leaves only this helper, since ASSERT
// returns from the function it is in.
void escribir(const QString& ruta, const QByteArray& bytes)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace testmigracion_

using namespace testmigracion_;

// ---------------------------------------------------------------- without a database

TEST(PuroMigraFecha, DeAaaammddADdMmAaaa)
{
    // A positive eight-digit date is cut into year, month and day: 20231105 gives 05/11/2023. The
    // rest, zero, empty, letters and a negative date, fall back to 01/01/1900 instead of failing.
    const struct { const char* in; const char* out; } casos[] = {
        {"20231105", "05/11/2023"}, {"19991231", "31/12/1999"}, {"0", "01/01/1900"},
        {"", "01/01/1900"}, {"abc", "01/01/1900"}, {"-20231105", "01/01/1900"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(migra::fFecha(c.in), c.out) << c.in;
}

class PuroLectorMigra : public prueba::CarpetaPrueba {};

TEST_F(PuroLectorMigra, CamposComillasBlancosYRegistrosEnVariasLineas)
{
    const QString ruta = carpeta() + "/x.txt";
    // a quoted comma, leading blanks, a record across two lines, "ñ" in the code page, a short
    // last record
    escribir(ruta, QByteArray("1,\"a, b\",   c  ,\"\xF1" "and\xFA\"\r\n2,\"\",  3\r\n,x,y\r\n9,\"z\"\r\n"));
    migra::LectorSecuencial l(ruta);
    ASSERT_TRUE(l.abierto());
    QStringList c;
    ASSERT_TRUE(l.leer(4, &c));
    EXPECT_EQ(c, QStringList({"1", "a, b", "c  ", QString::fromUtf8("ñandú")}));   // trailing blanks kept
    // leer takes as many fields as it is asked for, whatever the line ends: the second line gives
    // only three, so the fourth is the empty text before the comma that opens the third line. The
    // next read then starts at x.
    ASSERT_TRUE(l.leer(4, &c));
    EXPECT_EQ(c, QStringList({"2", "", "3", ""}));
    int faltan = 0;
    ASSERT_TRUE(l.leer(2, &c));
    EXPECT_EQ(c, QStringList({"x", "y"}));
    // Only 9 and z are left, so a request for four fails and faltan tells the two that are
    // missing.
    EXPECT_FALSE(l.leer(4, &c, &faltan));
    EXPECT_EQ(faltan, 2);
    EXPECT_FALSE(migra::LectorSecuencial(carpeta() + "/no.txt").abierto());

    // a comma ending the file, with or without its line end, opens one last empty field
    const struct { const char* texto; int campos; QStringList leidos; int faltan; } finales[] = {
        {"4,5,", 3, {"4", "5", ""}, 0},
        {"4,5,\r\n", 3, {"4", "5", ""}, 0},
        {"4,5, \r\n\x1A", 3, {"4", "5", ""}, 0},
        {"4,\"5\",", 3, {"4", "5", ""}, 0},
        {"4,5\r\n", 3, {}, 1},
        {"4,5,", 4, {}, 1},
    };
    for (const auto& f : finales) {
        escribir(ruta, f.texto);
        migra::LectorSecuencial fin(ruta);
        // Starting at -1 shows that leer also sets the count on success, to 0.
        int falta = -1;
        EXPECT_EQ(fin.leer(f.campos, &c, &falta), f.faltan == 0) << f.texto;
        EXPECT_EQ(falta, f.faltan) << f.texto;
        if (f.faltan == 0)
            EXPECT_EQ(c, f.leidos) << f.texto;
        // A short read also uses up the file, so a loop on fin() ends after it.
        EXPECT_TRUE(fin.fin()) << f.texto;
    }
}

// A quoted text holding quotes as the earlier system writes them (as they are) or as a
// spreadsheet does (doubled): the text is kept whole; only a quote followed by blanks and a
// comma, a line end or the file's end closes it.
TEST_F(PuroLectorMigra, ComillasDentroDelTextoEntreComillas)
{
    const QString ruta = carpeta() + "/q.txt";
    // Each record has three fields and the middle one holds the quotes. In 19"", the first quote
    // is followed by another quote and stays in the text, while the second is followed by the
    // comma and closes it. In a ""doubled"" word the pairs become single quotes. Blanks between
    // the closing quote and the comma are dropped, and a line break inside the quotes is kept.
    const struct { QByteArray registro; const char* segundo; const char* tercero; } casos[] = {
        {"7,\"Pidi\xF3 \"factura A\" por mail\",20240315\r\n", "Pidió \"factura A\" por mail", "20240315"},
        {"7,\"Monitor de 19\" sin garant\xED" "a\",20240315\r\n", "Monitor de 19\" sin garantía", "20240315"},
        {"7,\"Bar \"La Esquina\" SRL\",x", "Bar \"La Esquina\" SRL", "x"},
        {"7,\"Bar \"\"La Esquina\"\" SRL\",x\r\n", "Bar \"La Esquina\" SRL", "x"},
        {"7,\"Monitor de 19\"\",x\r\n", "Monitor de 19\"", "x"},
        {"7,\"pulgadas 19\"  ,  x\r\n", "pulgadas 19", "x"},
        {"7,\"dice \"hola\"\"\r\n\"fin\"", "dice \"hola\"", "fin"},
        {"7,\"a\",\"\"\r\n", "a", ""},
        {"7,\"l\xEDnea 1\r\nl\xEDnea \"2\"\",x\r\n", "línea 1\r\nlínea \"2\"", "x"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.registro.toStdString());
        escribir(ruta, c.registro);
        migra::LectorSecuencial l(ruta);
        QStringList campos;
        ASSERT_TRUE(l.leer(3, &campos));
        EXPECT_EQ(campos, (QStringList{"7", QString::fromUtf8(c.segundo), QString::fromUtf8(c.tercero)}));
        EXPECT_EQ(l.campoSinCerrar(), 0);
        EXPECT_TRUE(l.fin());
    }
    // a quote that never closes is told, with its field
    escribir(ruta, "7,0,\"sin cerrar, 20240315\r\n8,0,x,1\r\n");
    migra::LectorSecuencial l(ruta);
    QStringList campos;
    // The return value is left unchecked; the point is that the field is named by its position, 3,
    // counted from 1.
    l.leer(4, &campos);
    EXPECT_EQ(l.campoSinCerrar(), 3);
}

// A quote followed by a comma inside a quoted text closes it early: the rest of the text comes
// as an unquoted field holding the text's own closing quote. The reader names the record and
// field of the text cut short, also when it was the record before's last field; a text whose
// quotes stay inside names nothing.
TEST_F(PuroLectorMigra, TextoCerradoPorUnaComillaYComaNombraSuCampo)
{
    const QString ruta = carpeta() + "/q.txt";
    // In the first case the five fields are 7, 0, the cut text, its tail and the date, so a wrong
    // split can still yield a complete record; that is why the reader has to report it. In the
    // third the cut text closes record 1 and its tail opens record 2, yet the answer is record 1,
    // field 2.
    const struct {
        QByteArray texto;
        int campos;
        int registro, campo;   // of the text cut short; 0 none
        const char* guardado;
    } casos[] = {
        {"7,0,\"Instal\xE9 monitor 19\", falta mouse\",20240315,0\r\n", 5, 1, 3, "Instalé monitor 19"},
        {"7,0,\"ok\",20240301,0\r\n7,0,\"Instal\xE9 monitor 19\", falta mouse, teclado y parlantes\",20240315,0\r\n", 5, 2, 3,
         "Instalé monitor 19"},
        {"7,\"Instal\xE9 monitor 19\", falta mouse\"\r\n8,\"ok\"\r\n", 2, 1, 2, "Instalé monitor 19"},
        {"7,0,\"Monitor de 19\" sin garant\xED" "a\",20240315,0\r\n8,0,\"Bar \"\"La Esquina\"\", Palermo\",0,0\r\n", 5, 2, 3,
         "Bar \"La Esquina\""},
        {"7,0,\"Monitor de 19\" sin garant\xED" "a\",20240315,0\r\n8,0,\"Bar \"La Esquina\" SRL\",0,0\r\n", 5, 0, 0, ""},
        {"7,0,\"Monitor de 19\"\",20240315,0\r\n8,0,\"x\"\r\n,0,0\r\n", 5, 0, 0, ""},
        // a quote inside a text written without quotes, after a quoted one, cuts nothing
        {"101,20230301,\"A12\",0,Monitor 19\" LCD Samsung,12,0,0\r\n", 8, 0, 0, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        escribir(ruta, c.texto);
        migra::LectorSecuencial l(ruta);
        QStringList campos;
        int registro = 0, campo = 0;
        QString guardado;
        // The three answers belong to the latest reading, so they are copied after each leer and
        // the loop stops at the first report. In a file with no cut text it runs to the end and
        // they stay at 0, 0 and empty.
        while (!l.fin() && campo == 0) {
            l.leer(c.campos, &campos);
            registro = l.registroCerradoAntes();
            campo = l.campoCerradoAntes();
            guardado = l.textoCerradoAntes();
        }
        EXPECT_EQ(registro, c.registro);
        EXPECT_EQ(campo, c.campo);
        EXPECT_EQ(guardado, QString::fromUtf8(c.guardado));
    }
}

// A file saved as UTF-8 with its byte-order mark: the mark is no part of the first code, and
// the text is read as UTF-8.
TEST_F(PuroLectorMigra, MarcaDeOrdenDeBytesAlComienzo)
{
    const QString ruta = carpeta() + "/bom.txt";
    // EF BB BF is the mark. The digits after it sit in a literal of their own, or the last escape
    // would take them in as hex digits.
    escribir(ruta, QByteArray("\xEF\xBB\xBF" "1234,\"Ferreter\xC3\xAD" "a \xC3\x91" "and\xC3\xBA" " SA\",20240315\r\n"));
    migra::LectorSecuencial l(ruta);
    ASSERT_TRUE(l.abierto());
    QStringList c;
    ASSERT_TRUE(l.leer(3, &c));
    EXPECT_EQ(c, QStringList({"1234", QString::fromUtf8("Ferretería Ñandú SA"), "20240315"}));
    EXPECT_TRUE(l.fin());
}

// The code page of a file: text that reads as UTF-8 is UTF-8 (today's editors save it so, with
// or without the mark); anything else is the earlier system's Windows-1252, as exported.
TEST_F(PuroLectorMigra, Utf8SinMarcaOWindows1252)
{
    const QString ruta = carpeta() + "/cp.txt";
    const QString frase = QString::fromUtf8("llamó Peña por la facturación");
    // A lone F3 followed by a blank is not valid UTF-8, so that file falls to Windows-1252. 80, 93
    // and 94 are the euro sign and curly quotes in that code page but not in Latin-1, and the
    // curly ones do not close a field. A final F1 would open a multi-byte UTF-8 character that the
    // file does not complete, which has to count as invalid.
    const struct { const char* que; QByteArray bytes; QString tercero; } casos[] = {
        {"UTF-8 without mark", "7,0,\"llam\xC3\xB3 Pe\xC3\xB1" "a por la facturaci\xC3\xB3n\",20240315\r\n", frase},
        {"UTF-8 with mark", "\xEF\xBB\xBF" "7,0,\"llam\xC3\xB3 Pe\xC3\xB1" "a por la facturaci\xC3\xB3n\",20240315\r\n", frase},
        {"Windows-1252", "7,0,\"llam\xF3 Pe\xF1" "a por la facturaci\xF3n\",20240315\r\n", frase},
        {"Windows-1252, euro and quotes", "7,0,\"\x80 1.250,50 \x93pagado\x94\",20240315\r\n\x1A",
         QString::fromUtf8("€ 1.250,50 “pagado”")},
        // a high byte closing the file is no unfinished UTF-8 character
        {"Windows-1252, last byte high", "7,0,\"x\",Acu\xF1", QString("x")},
        // what follows the end mark is not read, nor does it decide the code page
        {"UTF-8, end mark and junk after it", "7,0,\"Pe\xC3\xB1" "a\",20240315\r\n\x1A\xF1\xFF", QString::fromUtf8("Peña")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        escribir(ruta, c.bytes);
        migra::LectorSecuencial l(ruta);
        QStringList campos;
        ASSERT_TRUE(l.leer(4, &campos));
        EXPECT_EQ(campos.value(0), "7");
        EXPECT_EQ(campos.value(2), c.tercero);
        EXPECT_TRUE(l.fin());
    }
    escribir(ruta, "7,0,\"x\",Acu\xF1");
    migra::LectorSecuencial l(ruta);
    QStringList campos;
    ASSERT_TRUE(l.leer(4, &campos));
    EXPECT_EQ(campos.value(3), QString::fromUtf8("Acuñ"));
}

TEST(PuroMigraIva, TasaDeTotalYBase)
{
    // The rate is (total - base) / base in percent, moved to a usual rate when close: 20.6 becomes
    // 21, 28.9 becomes 28.5, 31.2 becomes 31.5 and 0.04 becomes 0. 18.4 lies 0.6 from 19 and stays
    // as it is. A zero base gives 0 instead of a division by zero, and two negative amounts give
    // the same rate as two positive ones.
    const struct { double total, base, tasa; } casos[] = {
        {121, 100, 21}, {120.6, 100, 21}, {118.4, 100, 18.4}, {100.04, 100, 0}, {50, 0, 0},
        {-121, -100, 21}, {119.2, 100, 19}, {128.9, 100, 28.5}, {131.2, 100, 31.5}, {110.5, 100, 10.5},
    };
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(migra::MigraDatos::tasaIva(c.total, c.base), c.tasa) << c.total << " " << c.base;
}

TEST(PuroMigraLetras, CuentaYNotasDeCredito)
{
    // Credit note letters such as C, Z, M and R share account A with the invoices; the sign tells
    // them apart, not the account.
    for (const char* l : {"A", "b", "C", "X", "y", "Z", "K", "L", "M", "P", "Q", "R"})
        EXPECT_EQ(migra::MigraDatos::cuentaDeLetra(l), "A") << l;
    for (const char* l : {"F", "g", "H"})
        EXPECT_EQ(migra::MigraDatos::cuentaDeLetra(l), "F") << l;
    // Unknown letters, and texts longer than one letter, give an empty account, which lets a run
    // list the record instead of booking it.
    for (const char* l : {"W", "", "AB", "1"})
        EXPECT_EQ(migra::MigraDatos::cuentaDeLetra(l), "") << l;
    // Both accounts have credit notes: H belongs to F, the others to A. Case does not matter.
    for (const char* l : {"C", "c", "Z", "M", "r", "H"})
        EXPECT_TRUE(migra::MigraDatos::esNotaCredito(l)) << l;
    for (const char* l : {"A", "B", "X", "F", "G", "Y"})
        EXPECT_FALSE(migra::MigraDatos::esNotaCredito(l)) << l;
}

// ---------------------------------------------------------------- runs on a database

class MigraRuns : public prueba::BdPrueba {
protected:
    void SetUp() override
    {
        BdPrueba::SetUp();
        // The runs stamp this user on the rows they create, and the refusal of a repeated run
        // quotes user and computer, so tests expect 1 and PC-PRUEBA.
        IdUsuario = 1;
        NombreEquipo = "PC-PRUEBA";
        // The runs look for their text files in this folder, so each test controls which files
        // exist.
        m.carpeta = carpeta();
        // the office's catalogs before the import: a row for every code the earlier system's
        // customers of the fixtures name (the provinces, states and payment conditions come
        // with the database)
        const struct { const char* tabla; const char* clave; int codigo; const char* resto; } filas[] = {
            {"Iva", "Iva_Id", 4, ", Iva_Desc, Iva_Tasa) VALUES (4, 'Monotributo', 21)"},
            {"Imputacion", "Impu_Id", 7, ", Impu_Desc) VALUES (7, 'Abonos')"},
            {"Vendedor", "Ven_Id", 0, ", Ven_Desc) VALUES (0, 'Sin vendedor')"},
            {"Vendedor", "Ven_Id", 5, ", Ven_Desc) VALUES (5, 'Juan Pérez')"},
            {"Vendedor", "Ven_Id", 7, ", Ven_Desc) VALUES (7, 'Ana Gómez')"},
            {"Despacho", "Desp_Id", 1, ", Desp_Desc) VALUES (1, 'Correo')"},
            {"Despacho", "Desp_Id", 2, ", Desp_Desc) VALUES (2, 'Retira en oficina')"},
            {"Zonas", "Zona_Id", 1, ", Zona_Desc) VALUES (1, 'Capital')"},
            {"Usuarios", "User_Id", 1, ", User_Nombre) VALUES (1, 'Ana')"},
            {"empresa", "Emp_Id", 1, ", Emp_Nombre) VALUES (1, 'Servicios Contables SRL')"},
        };
        // resto starts with a comma because it completes the column list opened here with the key,
        // as in INSERT INTO Iva (Iva_Id, Iva_Desc, Iva_Tasa). The count first avoids a duplicate
        // key where the database already brings the row.
        for (const auto& f : filas)
            if (n(QString("SELECT COUNT(*) FROM %1 WHERE %2 = %3").arg(f.tabla, f.clave).arg(f.codigo)) == 0)
                sql(QString("INSERT INTO %1 (%2").arg(f.tabla, f.clave) + QString::fromUtf8(f.resto));
    }
    void copiar(const QString& nombre)
    {
        // QFile::copy refuses to overwrite, so a copy left by an earlier step has to go first.
        QFile::remove(carpeta() + "/" + nombre);
        ASSERT_TRUE(QFile::copy(fixture(nombre), carpeta() + "/" + nombre));
    }
    migra::MigraDatos m;
    // The renewals migrated from an Auxiliar.txt of these records: the run went through, having
    // read, written and left out these many.
    void renovaciones(const QString& datos, migra::Resultado& r, int leidos, int escritos, int omitidos)
    {
        // Latin-1 bytes equal Windows-1252 for the accented letters used here. The result comes
        // back through r because a function with ASSERT must return void; callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop when it fails.
        escribir(carpeta() + "/Auxiliar.txt", datos.toLatin1());
        r = m.Renovaciones();
        ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
        EXPECT_EQ(r.conteo.leidos, leidos);
        EXPECT_EQ(r.conteo.escritos, escritos);
        EXPECT_EQ(r.conteo.omitidos, omitidos);
    }
    int n(const QString& s) { return valor(s).toInt(); }
    QString logResultados(const QString& comando)
    {
        // Joins the outcomes of a command in the order they were logged, so "F,OK" reads as a
        // failed run and then a good one. No header, or a failed query, gives an empty text.
        QStringList r;
        bd::RS rs = cn().consultar("SELECT Log_Resultado FROM LogMantenimiento WHERE Log_Comando = ? ORDER BY Log_Id",
                                   {bd::pTexto("c", 0, comando)});
        for (; rs && !rs->Eof(); rs->MoveNext())
            r << rs->campo("Log_Resultado").texto();
        return r.join(",");
    }
};

TEST_F(MigraRuns, ClientesCamposYSegundaImportacionNoCambiaNada)
{
    copiar("clientes.txt");
    migra::Resultado r = m.Clientes();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(r.conteo.leidos, 3);
    EXPECT_EQ(r.conteo.escritos, 3);
    EXPECT_TRUE(r.mensaje.startsWith("fin Clientes"));

    bd::RS rs = cn().consultar("SELECT * FROM Clientes WHERE Cli_Cod IN (101,102,103) ORDER BY Cli_Cod");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 3);
    struct Esperado { const char* nombre; const char* cpa; int estado, condi, imput; const char* email, *fax, *cuit; QDate finst; };
    // Ordered by customer code, as the query returns them. 1 January 1900 is the fallback of the
    // date conversion, and the postal code is text, which keeps the zero of 0142 and the letter of
    // C1425.
    const Esperado e[] = {
        {"Pérez, Juan", "1425", 2, 1, 10, "juan@ejemplo.com", "4555 ", "20-12345678-6", QDate(2020, 1, 1)},
        {"Ñandú S.A.", "C1425", 1, 2, 7, "", " ", "30-70000000-1", QDate(1900, 1, 1)},
        {"Gómez", "0142", 1, 1, 10, "", " ", "", QDate(2021, 6, 15)},
    };
    for (const auto& x : e) {
        SCOPED_TRACE(x.nombre);
        EXPECT_EQ(rs->campo("Cli_Nombre").texto().trimmed(), QString::fromUtf8(x.nombre));
        EXPECT_EQ(rs->campo("Cli_FacNombre").texto().trimmed(), QString::fromUtf8(x.nombre));
        EXPECT_EQ(rs->campo("Cli_CPA").texto().trimmed(), x.cpa);
        EXPECT_EQ(rs->campo("Cli_FacCPA").texto().trimmed(), x.cpa);
        EXPECT_EQ(rs->campo("Cli_Estado").entero(), x.estado);
        EXPECT_EQ(rs->campo("Cli_CondiPago").entero(), x.condi);
        EXPECT_EQ(rs->campo("Cli_Imputacion").entero(), x.imput);
        EXPECT_EQ(rs->campo("Cli_Email").texto().trimmed(), x.email);
        // Fax is compared untrimmed, since its trailing blank is part of what the import stores.
        EXPECT_EQ(rs->campo("Cli_Fax").texto(), x.fax);
        EXPECT_EQ(rs->campo("Cli_CUIT").texto().trimmed(), x.cuit);
        EXPECT_EQ(rs->campo("Cli_FInstalacion").fecha(), x.finst);
        EXPECT_EQ(rs->campo("Cli_UserAlta").entero(), 1);
        EXPECT_EQ(rs->campo("Cli_Zona").entero(), 1);
        rs->MoveNext();
    }
    EXPECT_EQ(logResultados("Clientes"), "OK");
    EXPECT_EQ(prueba::clientesFueraDeLasListas(cn()), 0);

    // The import skips customers whose code is already stored, so it can be repeated: the second
    // run reads the same three and writes none.
    const int antes = n("SELECT COUNT(*) FROM Clientes");
    r = m.Clientes();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(r.conteo.escritos, 0);
    EXPECT_EQ(r.conteo.omitidos, 3);
    EXPECT_EQ(n("SELECT COUNT(*) FROM Clientes"), antes);
}

// A customer whose codes the office's catalogs have no row for would be in no list: it is not
// stored, its record is listed with what it names, the others are stored; once the row exists
// a second run stores it.
TEST_F(MigraRuns, ClientesQueNingunaListaMostrariaSeListanYNoSeGraban)
{
    const QString datos = QString::fromUtf8(
        "4130,\"Ferretería Ñandú SRL\",\"Av. Rivadavia 4500\",\"1406\",\"Caballito\",0,\"4901-2200\",\"30-71234567-1\","
        "0,20240301,0,1,0,777,0,0,0,0,20190515,\"\",0,0,0,\"\",1,0,0,0,0,10,0\r\n"
        "4131,\"Estudio Gómez\",\"Mitre 1200\",\"2000\",\"Rosario\",12,\"\",\"20-12345678-6\","
        "0,0,0,9,0,5,0,0,0,0,0,\"\",0,0,0,\"\",1,0,0,0,0,44,0\r\n"
        "4132,\"Seguros del Plata\",\"Sarmiento 300\",\"5000\",\"Córdoba\",3,\"\",\"30-70000000-1\","
        "0,0,0,1,0,7,0,0,0,0,0,\"\",0,0,0,\"\",6,0,0,0,0,0,0\r\n");
    // Counting from 1, field 12 is the IVA situation, 14 the salesman and 30 the imputation. The
    // first record fails by salesman 777, the second by 9 and 44 together, and the third passes
    // with 1, 7 and 0.
    escribir(carpeta() + "/clientes.txt", datos.toLatin1());
    const QString sinVendedor =
        QString::fromUtf8("clientes.txt, registro 1: el cliente 4130 (Ferretería Ñandú SRL) no se grabó: el Vendedor 777 no existe.");
    const QString sinImputacionNiIva = QString::fromUtf8(
        "clientes.txt, registro 2: el cliente 4131 (Estudio Gómez) no se grabó: la Imputación 44 y la Situación de IVA 9 no existen.");
    migra::Resultado r = m.Clientes();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(r.conteo.escritos, 1);
    EXPECT_EQ(r.conteo.omitidos, 2);
    EXPECT_EQ(r.listados, (QStringList{sinVendedor, sinImputacionNiIva}));
    EXPECT_TRUE(r.mensaje.contains(sinImputacionNiIva)) << r.mensaje.toStdString();
    EXPECT_EQ(n("SELECT COUNT(*) FROM Clientes"), 1);
    EXPECT_EQ(n("SELECT Cli_Empresa FROM Clientes WHERE Cli_Cod = 4132"), 1);
    EXPECT_EQ(prueba::clientesFueraDeLasListas(cn()), 0);

    sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (777, 'Vendedor del sistema anterior')");
    // Now 4130 finds its salesman, 4132 is already stored and 4131 still lacks both rows, which
    // leaves one customer to write.
    r = m.Clientes();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(r.conteo.escritos, 1);
    EXPECT_EQ(r.listados, QStringList{sinImputacionNiIva});
    EXPECT_EQ(n("SELECT Cli_Vendedor FROM Clientes WHERE Cli_Cod = 4130"), 777);
    EXPECT_EQ(prueba::clientesFueraDeLasListas(cn()), 0);
}

TEST_F(MigraRuns, UnFalloEnElUltimoRegistroDejaSoloLaCabeceraFallida)
{
    QFile f(fixture("clientes.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The new record is glued to the fixture's bytes, so the fixture has to end with a line end or
    // the record would merge with the one before. x1 in field 6 is the bad province.
    QByteArray datos = f.readAll();
    // a fourth customer whose province is not a number
    datos += "104,\"Ultimo\",\"\",\"\",\"\",\"x1\",\"\",\"\",0,0,0,1,0,0,0,0,0,0,0,\"\",0,0,0,\"\",0,0,0,0,0,0,0\r\n";
    escribir(carpeta() + "/clientes.txt", datos);
    const int antes = n("SELECT COUNT(*) FROM Clientes");
    const migra::Resultado r = m.Clientes();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.mensaje.contains("clientes.txt, registro 4, campo 6 (provincia)")) << r.mensaje.toStdString();
    // The three good records before it were written in the same transaction and go with it.
    EXPECT_EQ(n("SELECT COUNT(*) FROM Clientes"), antes);
    // The header with F outlives the rollback, while no detail rows of the run remain.
    EXPECT_EQ(logResultados("Clientes"), "F");
    EXPECT_EQ(n("SELECT COUNT(*) FROM LogMantenimientoD"), 0);
    EXPECT_EQ(n("SELECT Log_Fallidos FROM LogMantenimiento"), 1);
}

// PostgreSQL, the run's COMMIT cut by the relay: its answer lost after the server stored it, the
// run is asked by its header and told done; with the server then out of reach it is told not
// known (never undone: its rows are there) and the repeat is refused once the server is back;
// cut before the server took it, told undone with nothing stored.
TEST_F(MigraRuns, RespuestaPerdidaDelCommitSeDiceComoQuedo)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
    prueba::CorteAlConfirmar corte;
    ASSERT_TRUE(corte.corta());
    // llega says whether the COMMIT reaches the server before the cut, caer whether the server
    // then stays out of reach, ok and dice what the run must answer, and filas and log what the
    // database must hold once it is back.
    struct Caso { const char* nombre; bool llega, caer, ok; const char* dice; int filas; const char* log; };
    const Caso casos[] = {
        {"guardada", true, false, true, "fin renovaciones\nLeídos: 2 - Escritos: 2 - Omitidos: 0 - Fallidos: 0", 2, "OK"},
        {"sin poder preguntar", true, true, false, "no se pudo saber si quedó grabado", 2, "OK"},
        {"cortada antes", false, false, false, "No se grabó nada: se deshicieron los 2 registros ya escritos.", 0, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Renovaciones goes through once only, and the first case leaves an OK header, so without
        // clearing the log the next case would be refused before it reached its COMMIT.
        sql("DELETE FROM Renovaciones");
        sql("DELETE FROM LogMantenimientoD");
        sql("DELETE FROM LogMantenimiento");
        escribir(carpeta() + "/Auxiliar.txt", "101,20230301,\"A12\",0,\"Pérez\",12,0,0\r\n102,20230415,\"B7\",0,\"Ñandú\",6,0,0\r\n");
        ASSERT_TRUE(corte.cortar(c.llega, c.caer));
        const migra::Resultado r = m.Renovaciones();
        EXPECT_TRUE(corte.cortado());
        EXPECT_EQ(r.ok, c.ok) << r.mensaje.toStdString();
        EXPECT_TRUE(r.mensaje.contains(QString::fromUtf8(c.dice))) << r.mensaje.toStdString();
        if (c.filas > 0) EXPECT_FALSE(r.mensaje.contains("No se grabó")) << r.mensaje.toStdString();
        // Two records count as undone only where it is known that nothing was stored; the
        // uncertain case reports none.
        EXPECT_EQ(r.conteo.deshechos, c.filas ? 0 : 2);
        // The counts below need a working connection, so the link is restored first.
        ASSERT_TRUE(corte.volver());
        EXPECT_EQ(n("SELECT COUNT(*) FROM Renovaciones"), c.filas);
        // The header is stored together with the rows: OK with two rows, or no header at all where
        // the COMMIT was lost on the way.
        EXPECT_EQ(logResultados("Renovaciones"), c.log);
        if (c.caer) {
            // stored: the command that runs once is not applied again
            const migra::Resultado otra = m.Renovaciones();
            EXPECT_FALSE(otra.ok);
            EXPECT_TRUE(otra.mensaje.startsWith("Ya se aplicó el Renovaciones")) << otra.mensaje.toStdString();
            EXPECT_EQ(n("SELECT COUNT(*) FROM Renovaciones"), 2);
        }
    }
}

// Another workstation writing past the wait: the run is told so in words, never in the database's
// ("database is locked", "lock timeout"), nothing stored; once it lets go, the same run goes.
TEST_F(MigraRuns, OtroPuestoGrabandoLoDiceEnPalabras)
{
    escribir(carpeta() + "/Auxiliar.txt", "101,20230301,\"A12\",0,\"Pérez\",12,0,0\r\n102,20230415,\"B7\",0,\"Ñandú\",6,0,0\r\n");
    {
        // Both objects live until the end of this block. Destroying them frees the table and gives
        // back the normal wait, which the second run below depends on.
        prueba::EsperaCorta corta(300);
        // In PostgreSQL this mode blocks writers but still lets plain SELECTs through, so the
        // count below can run while the lock is held.
        prueba::BloqueoRetenido otro(prueba::usaPostgres() ? QStringList{"LOCK TABLE Renovaciones IN EXCLUSIVE MODE"}
                                                           : QStringList{});
        ASSERT_TRUE(otro.tomado());
        const migra::Resultado r = m.Renovaciones();
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.mensaje.contains(QString::fromUtf8(marco::textoOtroPuestoGraba))) << r.mensaje.toStdString();
        for (const char* crudo : {"locked", "lock timeout", "bloqueo"})
            EXPECT_FALSE(r.mensaje.contains(crudo, Qt::CaseInsensitive)) << r.mensaje.toStdString();
        EXPECT_EQ(n("SELECT COUNT(*) FROM Renovaciones"), 0);
    }
    // The refused run left no OK behind, so the command is still open to be applied.
    const migra::Resultado r = m.Renovaciones();
    EXPECT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(n("SELECT COUNT(*) FROM Renovaciones"), 2);
}

TEST_F(MigraRuns, ArchivoFaltanteORegistroCortoDetienenLaCorrida)
{
    migra::Resultado r = m.Renovaciones();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.mensaje.contains("No se encuentra el archivo Auxiliar.txt")) << r.mensaje.toStdString();
    // The second record has 3 of its 8 fields, hence the 5 missing. The first one is complete and
    // still must not stay in the table.
    escribir(carpeta() + "/Auxiliar.txt", "101,20230301,\"A12\",0,\"x\",12,0,0\r\n102,20230301,\"B\"\r\n");
    r = m.Renovaciones();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.mensaje.contains("Auxiliar.txt, registro 2: el registro está incompleto (faltan 5 de 8 campos)"))
        << r.mensaje.toStdString();
    EXPECT_EQ(n("SELECT COUNT(*) FROM Renovaciones"), 0);
    EXPECT_EQ(logResultados("Renovaciones"), "F,F");
}

// Unquoted fields keep their trailing blanks; those read as numbers or dates are taken without
// them, and an empty last field closes the file.
TEST_F(MigraRuns, UltimoCampoVacioYBlancosFinales)
{
    // The first record's last field is empty before a line end, the second's before the very end
    // of the file; both count as eight fields.
    escribir(carpeta() + "/Auxiliar.txt", "101  ,20230301  ,A12 ,0,  nota  ,12  ,0,\r\n102,20230415,B7,0,x,6,0,");
    const migra::Resultado r = m.Renovaciones();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    bd::RS rs = cn().consultar("SELECT * FROM Renovaciones ORDER BY Ren_Id");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->campo("Ren_Cli").entero(), 101);
    EXPECT_EQ(rs->campo("Ren_Fecha").fecha(), QDate(2023, 3, 1));
    // NroCli keeps the blank it was written with, while the comment is trimmed on both sides
    // before it is stored.
    EXPECT_EQ(rs->campo("Ren_NroCli").texto(), "A12 ");
    EXPECT_EQ(rs->campo("Ren_Comentario").texto(), "nota");
    EXPECT_EQ(rs->campo("Ren_Meses").entero(), 12);
    rs->MoveNext();
    EXPECT_EQ(rs->campo("Ren_Cli").entero(), 102);
    EXPECT_EQ(rs->campo("Ren_Fecha").fecha(), QDate(2023, 4, 15));
    EXPECT_EQ(logResultados("Renovaciones"), "OK");
}

TEST_F(MigraRuns, DetalleAgrupaTramosYNoSeAplicaDosVeces)
{
    copiar("Descri.txt");
    migra::Resultado r = m.Detalle();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    bd::RS rs = cn().consultar("SELECT Det_Cliente, Det_Fecha, Det_Detalle, Det_UserAlta FROM Detalle ORDER BY Det_Id");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 4);
    // A line starts with its date and a blank, ten characters plus one; a note without a date gets
    // eleven blanks, which keeps the texts aligned.
    const QString blancos(11, ' ');
    // Consecutive records of one customer become one row, each adding a line. Customer 7 appears
    // again after customer 8 and gets a row of its own: grouping goes by runs in the file, not by
    // customer.
    const struct { int cli; QString texto; } e[] = {
        {0, blancos + "cabecera\r\n"},
        {7, QString::fromUtf8("05/01/2023 llamó, pide visita\r\n") + blancos + "sin fecha\r\n"},
        {8, "10/01/2023 otro cliente\r\n"},
        {7, "01/02/2023 vuelve\r\n"},
    };
    for (const auto& x : e) {
        EXPECT_EQ(rs->campo("Det_Cliente").entero(), x.cli);
        EXPECT_EQ(rs->campo("Det_Detalle").texto(), x.texto);
        // The row carries the day of the migration; the date of the note lives only in its text.
        EXPECT_EQ(rs->campo("Det_Fecha").fechaHora(), QDateTime(reloj::hoy(), QTime(0, 0)));
        EXPECT_EQ(rs->campo("Det_UserAlta").entero(), 1);
        rs->MoveNext();
    }
    r = m.Detalle();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.mensaje.startsWith(QString::fromUtf8("Ya se aplicó el Detalle el "))) << r.mensaje.toStdString();
    EXPECT_TRUE(r.mensaje.contains("usuario 1 (PC-PRUEBA)"));
    EXPECT_EQ(n("SELECT COUNT(*) FROM Detalle"), 4);
}

// A Descri.txt saved by today's Notepad (UTF-8, no mark) is stored as written.
TEST_F(MigraRuns, DetalleGuardadoEnUtf8SeGuardaComoSeEscribio)
{
    escribir(carpeta() + "/Descri.txt", "7,0,\"llam\xC3\xB3 Pe\xC3\xB1" "a por la facturaci\xC3\xB3n\",20240315,0\r\n");
    const migra::Resultado r = m.Detalle();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(valor("SELECT Det_Detalle FROM Detalle WHERE Det_Cliente = 7").toString(),
              QString::fromUtf8("15/03/2024 llamó Peña por la facturación\r\n"));
}

// The earlier system's quotes inside quoted texts, in each file that holds texts: stored whole.
// A quote that never closes stops the run, naming its record and field; nothing is stored.
TEST_F(MigraRuns, TextosConComillasSeGuardanEnteros)
{
    // Four different commands follow in one test, which works because the once-only rule counts
    // per command.
    escribir(carpeta() + "/Descri.txt", "7,0,\"Pidi\xF3 \"factura A\" por mail\",20240315,0\r\n");
    migra::Resultado r = m.Detalle();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(valor("SELECT Det_Detalle FROM Detalle WHERE Det_Cliente = 7").toString(),
              QString::fromUtf8("15/03/2024 Pidió \"factura A\" por mail\r\n"));

    // The quote after 19 is followed by a blank and a letter, so it does not close the comment;
    // read as a close, it would cut the text short at 19.
    escribir(carpeta() + "/Auxiliar.txt", "101,20230301,\"A12\",0,\"Monitor de 19\" sin garant\xED" "a\",12,0,0\r\n");
    r = m.Renovaciones();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(valor("SELECT Ren_Comentario FROM Renovaciones WHERE Ren_Cli = 101").toString().trimmed(),
              QString::fromUtf8("Monitor de 19\" sin garantía"));

    escribir(carpeta() + "/Factu.txt", "\"A\",1,20230110,101,1210.50,0,0,0,1,\"Bar \"La Esquina\" SRL\",\"30-70000000-1\","
                                       "1,0,1000.41,1,5,0,0,0,0,0,4,0\r\n");
    r = m.Facturas();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(valor("SELECT FVen_RazSocial FROM Ventas WHERE FVen_Cliente = 101").toString().trimmed(), "Bar \"La Esquina\" SRL");

    // Here the quotes are doubled, as a spreadsheet writes them, and one of each pair is stored.
    escribir(carpeta() + "/clientes.txt", "104,\"Bar \"\"La Esquina\"\" SRL\",\"Av. Corrientes 1234\",\"1043\",\"Buenos Aires\",1,"
                                          "\"4555-1234\",\"30-70000000-1\",0,20231105,0,1,0,5,0,0,0,0,20200101,\"\",0,0,0,\"\",3,0,0,0,0,0,0\r\n");
    r = m.Clientes();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(valor("SELECT Cli_Nombre FROM Clientes WHERE Cli_Cod = 104").toString().trimmed(), "Bar \"La Esquina\" SRL");

    // The count is taken after the good import above, because Clientes may run again. Record 1 of
    // the next file is complete and new, so a count that stays equal shows it was undone with the
    // failing one.
    const int antes = n("SELECT COUNT(*) FROM Clientes");
    escribir(carpeta() + "/clientes.txt", "105,\"Otro\",\"Calle 2\",\"1043\",\"Rosario\",2,\"\",\"\",0,0,0,1,0,5,0,0,0,0,0,\"\",0,0,0,\"\",3,0,0,0,0,0,0\r\n"
                                          "106,\"Sin cierre, Calle 1,1043\r\n");
    r = m.Clientes();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.mensaje.startsWith(QString::fromUtf8("clientes.txt, registro 2, campo 2: el texto entre comillas no se cierra")))
        << r.mensaje.toStdString();
    EXPECT_EQ(n("SELECT COUNT(*) FROM Clientes"), antes);
}

// Three-record files of the earlier system with a note or a comment holding a quote followed by
// a comma: the run stops naming the record and field of that text (not a later record or the
// next record's date) and stores nothing.
TEST_F(MigraRuns, ComillaYComaEnUnTextoNombraSuRegistroYCampo)
{
    using Corrida = migra::Resultado (migra::MigraDatos::*)();
    // correr points to a member function, which lets one table drive different commands; the call
    // (m.*c.correr)() applies it to the shared migrator.
    const struct {
        const char* archivo;
        QByteArray datos;
        Corrida correr;
        const char* tabla;
        const char* mensaje;
    } casos[] = {
        {"Descri.txt",
         "7,0,\"Llam\xF3 por la factura de marzo\",20240301,0\r\n"
         "7,0,\"Instal\xE9 monitor 19\", falta mouse\",20240315,0\r\n"
         "8,0,\"Pidi\xF3 \"factura A\" por mail\",20240320,0\r\n",
         &migra::MigraDatos::Detalle, "Detalle",
         "Descri.txt, registro 2, campo 3: una comilla seguida de una coma cierra el texto \"Instalé monitor 19\" antes de su "
         "final; el resto del texto se leería como otros campos."},
        {"Auxiliar.txt",
         "101,20230301,\"A12\",0,\"Renueva 12 meses\",12,0,0\r\n"
         "102,20230415,\"B7\",0,\"Monitor 19\", sin garant\xED" "a\",6,0,0\r\n"
         "103,20230520,\"C3\",0,\"Pag\xF3 en efectivo\",12,0,0\r\n",
         &migra::MigraDatos::Renovaciones, "Renovaciones",
         "Auxiliar.txt, registro 2, campo 5: una comilla seguida de una coma cierra el texto \"Monitor 19\" antes de su final; "
         "el resto del texto se leería como otros campos."},
        {"Auxiliar.txt",
         "101,20230301,\"A12\",0,\"Renueva 12 meses\",12,0,0\r\n"
         "102,20230415,\"B7\",0,\"Monitor 19\", mouse, teclado y parlantes\",6,0,0\r\n"
         "103,20230520,\"C3\",0,\"Pag\xF3 en efectivo\",12,0,0\r\n",
         &migra::MigraDatos::Renovaciones, "Renovaciones",
         "Auxiliar.txt, registro 2, campo 5: una comilla seguida de una coma cierra el texto \"Monitor 19\" antes de su final; "
         "el resto del texto se leería como otros campos."},
    };
    // Take the second case: the cut adds a field, so record 2 would be 102, 20230415, B7, 0,
    // Monitor 19, the tail, 6 and 0, and record 3 would start with the leftover 0. In the third
    // case one more comma in the tail makes the shift two fields. Without the reader's report the
    // run would complain about some later field, far from the real cause.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.datos.toStdString());
        escribir(carpeta() + "/" + c.archivo, c.datos);
        // Two cases run Renovaciones; the second is not refused as a repeat because the first one
        // failed.
        const migra::Resultado r = (m.*c.correr)();
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.mensaje.contains(QString::fromUtf8(c.mensaje))) << r.mensaje.toStdString();
        EXPECT_EQ(n(QString("SELECT COUNT(*) FROM %1").arg(c.tabla)), 0);
    }
}

// A comment written without quotes, as a hand-edited file has it, that holds an inch mark after
// a quoted field of its record was read rightly and is stored as written.
TEST_F(MigraRuns, UnaComillaEnUnTextoSinComillasSeGuardaComoEsta)
{
    // The field does not open with a quote, so the inch mark is an ordinary character and the
    // comma after Samsung ends the field.
    escribir(carpeta() + "/Auxiliar.txt", "101,20230301,\"A12\",0,Monitor 19\" LCD Samsung,12,0,0\r\n"
                                          "102,20230415,\"B7\",0,\"Pag\xF3 en efectivo\",6,0,0\r\n");
    migra::Resultado r = m.Renovaciones();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(valor("SELECT Ren_Comentario FROM Renovaciones WHERE Ren_Cli = 101").toString().trimmed(), "Monitor 19\" LCD Samsung");
    // Months of 12 and 6 show that no field moved out of place after the inch mark.
    EXPECT_EQ(valor("SELECT Ren_Meses FROM Renovaciones WHERE Ren_Cli = 101").toInt(), 12);
    EXPECT_EQ(valor("SELECT Ren_Meses FROM Renovaciones WHERE Ren_Cli = 102").toInt(), 6);
}

// A run that reads no record (an empty file, or one with only the end mark) is refused in words
// and not logged as applied: the run with the real file goes through afterwards.
TEST_F(MigraRuns, ArchivoVacioNoGastaLaCorrida)
{
    using Corrida = migra::Resultado (migra::MigraDatos::*)();
    // Pagos and Pagos x Tarjeta write to the same table, and Facturas and Pagos x Tarjeta read the
    // same file; the command name keeps their runs apart in the log.
    const struct { const char* comando; const char* archivo; Corrida correr; const char* tabla; } casos[] = {
        {"Detalle", "Descri.txt", &migra::MigraDatos::Detalle, "Detalle"},
        {"Renovaciones", "Auxiliar.txt", &migra::MigraDatos::Renovaciones, "Renovaciones"},
        {"Facturas", "Factu.txt", &migra::MigraDatos::Facturas, "Ventas"},
        {"Pagos", "Pagos.txt", &migra::MigraDatos::Pagos, "Pagos"},
        {"Pagos x Tarjeta", "Factu.txt", &migra::MigraDatos::PagosTarjeta, "Pagos"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.comando);
        // Counted per command: the last one starts with the payments the one before it stored.
        const int antes = n(QString("SELECT COUNT(*) FROM %1").arg(c.tabla));
        // No bytes, the end mark alone, and a line end followed by the end mark all amount to zero
        // records.
        for (const QByteArray& vacio : {QByteArray(), QByteArray("\x1A"), QByteArray("\r\n\x1A")}) {
            escribir(carpeta() + "/" + c.archivo, vacio);
            const migra::Resultado r = (m.*c.correr)();
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.mensaje.startsWith(QString::fromUtf8("No se leyó ningún registro de %1: el %2 no se aplicó.")
                                                 .arg(c.archivo, c.comando)))
                << r.mensaje.toStdString();
            EXPECT_EQ(n(QString("SELECT COUNT(*) FROM %1").arg(c.tabla)), antes);
        }
        // Three refusals leave three F headers, none of which blocks the real run below.
        EXPECT_EQ(logResultados(c.comando), "F,F,F");
        copiar(c.archivo);
        const migra::Resultado r = (m.*c.correr)();
        EXPECT_TRUE(r.ok) << r.mensaje.toStdString();
        EXPECT_GT(n(QString("SELECT COUNT(*) FROM %1").arg(c.tabla)), antes);
        EXPECT_EQ(logResultados(c.comando), "F,F,F,OK");
    }
}

TEST_F(MigraRuns, RenovacionesComoSeLeen)
{
    copiar("Auxiliar.txt");
    const migra::Resultado r = m.Renovaciones();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    bd::RS rs = cn().consultar("SELECT * FROM Renovaciones ORDER BY Ren_Id");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->campo("Ren_Cli").entero(), 101);
    EXPECT_EQ(rs->campo("Ren_Fecha").fecha(), QDate(2023, 3, 1));
    EXPECT_EQ(rs->campo("Ren_NroCli").texto().trimmed(), "A12");
    EXPECT_EQ(rs->campo("Ren_Comentario").texto().trimmed(), QString::fromUtf8("renovó por mail"));
    EXPECT_EQ(rs->campo("Ren_Meses").entero(), 12);
    rs->MoveNext();
    // Cutting the decimals would give 102, another customer.
    EXPECT_EQ(rs->campo("Ren_Cli").entero(), 103);   // 102.6 rounded
    EXPECT_EQ(rs->campo("Ren_Comentario").texto().trimmed(), QString::fromUtf8("año"));
    EXPECT_EQ(rs->campo("Ren_Vto").texto().trimmed(), "");
}

// A field wider than its column leaves its record out, listed by its line, and the run goes on;
// widths count characters, accents included. The expiry is stored empty, never NULL.
TEST_F(MigraRuns, RenovacionesConCamposLargosSeListanYElRestoSeGraba)
{
    const QString justo = QString::fromUtf8("Renovó por teléfono, pagó con transferencia Macro.");
    const QString largo = QString::fromUtf8("Renovó por teléfono, pagó con transferencia Nación.");
    // Guards the boundary: 50 characters is the widest comment that fits, and the three accents
    // make it 53 bytes in UTF-8, so a count of bytes would turn it away.
    ASSERT_EQ(justo.size(), 50);
    // Record 2's comment has two blanks on each side and is still reported as 51 characters, so it
    // is measured after trimming. C12345 has 6 characters against a limit of 4. Record 4's blank
    // comment is no reason to leave it out.
    const QString datos = "101,20230301,\"A12\",0,\"" + justo + "\",12,0,0\r\n"
                          "102,20230415,\"B7\",0,\"  " + largo + "  \",6,0,0\r\n"
                          "103,20230501,\"C12345\",0,\"ok\",6,0,0\r\n"
                          "104,20230601,\"D1\",0,\"  \",3,0,0\r\n";
    migra::Resultado r;
    ASSERT_NO_FATAL_FAILURE(renovaciones(datos, r, 4, 2, 2));
    EXPECT_EQ(r.listados,
              (QStringList{QString::fromUtf8("Auxiliar.txt, registro 2: la renovación del cliente 102 no se grabó: "
                                             "comentario de 51 caracteres (máximo 50)."),
                           QString::fromUtf8("Auxiliar.txt, registro 3: la renovación del cliente 103 no se grabó: "
                                             "número de cliente \"C12345\" de 6 caracteres (máximo 4).")}));
    EXPECT_TRUE(r.mensaje.contains("Auxiliar.txt, registro 3")) << r.mensaje.toStdString();
    bd::RS rs = cn().consultar("SELECT Ren_Cli, Ren_Comentario FROM Renovaciones ORDER BY Ren_Id");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->campo("Ren_Cli").entero(), 101);
    EXPECT_EQ(rs->campo("Ren_Comentario").texto(), justo);
    rs->MoveNext();
    EXPECT_EQ(rs->campo("Ren_Cli").entero(), 104);
    // Comparing with '' finds no NULL, so the two counts together show that both rows hold an
    // empty text.
    EXPECT_EQ(n("SELECT COUNT(*) FROM Renovaciones WHERE Ren_Vto IS NULL"), 0);
    EXPECT_EQ(n("SELECT COUNT(*) FROM Renovaciones WHERE Ren_Vto = ''"), 2);
}

// A number the 32-bit columns cannot hold, or one not written as a plain decimal number (an
// exponent, NaN, inf), would be stored as another value (1e30 as customer 1, months -1e400 as
// -1): its record is listed by its line with the reason and left out.
TEST_F(MigraRuns, RenovacionesConNumerosFueraDeRangoSeListanYNoSeGraban)
{
    struct Caso { const char* registro; const char* listado; };
    // A null listado marks a record that must be stored. 4294967297 is 2^32 + 1 and would wrap to
    // 1 in 32 bits; -2147483649 is one below the lowest value and 2147483647 the highest that
    // fits. Values with an exponent are refused by their form even when they would fit, such as
    // 1.2e1, which is 12. The record with two bad fields lists both reasons in one message.
    const Caso casos[] = {
        {"101,20230301,\"A12\",0,\"renovó\",12,0,0", nullptr},
        {"1e30,20230301,\"B1\",0,\"x\",12,0,0", "la renovación del cliente 1e30 no se grabó: código de cliente \"1e30\" no es un número decimal"},
        {"4294967297,20230301,\"B2\",0,\"x\",12,0,0",
         "la renovación del cliente 4294967297 no se grabó: código de cliente \"4294967297\" fuera de rango"},
        {"NaN,20230301,\"B3\",0,\"x\",12,0,0", "la renovación del cliente NaN no se grabó: código de cliente \"NaN\" no es un número decimal"},
        {"-2147483649,20230301,\"B4\",0,\"x\",6,0,0",
         "la renovación del cliente -2147483649 no se grabó: código de cliente \"-2147483649\" fuera de rango"},
        {"105,20230301,\"C1\",0,\"x\",99999999999,0,0", "la renovación del cliente 105 no se grabó: meses \"99999999999\" fuera de rango"},
        {"106,20230301,\"C2\",0,\"x\",inf,0,0", "la renovación del cliente 106 no se grabó: meses \"inf\" no es un número decimal"},
        {"nan,20230301,\"C3\",0,\"x\",-1e12,0,0",
         "la renovación del cliente nan no se grabó: código de cliente \"nan\" no es un número decimal, meses \"-1e12\" no es un número decimal"},
        {"107,20230301,\"C4\",0,\"x\",-1e400,0,0", "la renovación del cliente 107 no se grabó: meses \"-1e400\" no es un número decimal"},
        {"108,20230301,\"C5\",0,\"x\",1e-400,0,0", "la renovación del cliente 108 no se grabó: meses \"1e-400\" no es un número decimal"},
        {"109,20230301,\"C6\",0,\"x\",1.2e1,0,0", "la renovación del cliente 109 no se grabó: meses \"1.2e1\" no es un número decimal"},
        {"110,20230301,\"C7\",0,\"x\",1000000000000000000000000000000000000000,0,0",
         "la renovación del cliente 110 no se grabó: meses \"1000000000000000000000000000000000000000\" fuera de rango"},
        {"2147483647,20230415,\"D1\",0,\"tope\",  +11.5 ,0,0", nullptr},   // the largest code; 11.5 months round to 12
    };
    QString datos;
    QStringList listados;
    int linea = 0;
    for (const Caso& c : casos) {
        datos += QString::fromUtf8(c.registro) + "\r\n";
        ++linea;
        // The number is the position in the file, counting the good records too, so the second
        // case is record 2.
        if (c.listado) listados << QString::fromUtf8("Auxiliar.txt, registro %1: %2.").arg(linea).arg(QString::fromUtf8(c.listado));
    }
    migra::Resultado r;
    ASSERT_NO_FATAL_FAILURE(renovaciones(datos, r, 13, 2, 11));
    EXPECT_EQ(r.listados, listados);
    bd::RS rs = cn().consultar("SELECT Ren_Cli, Ren_Meses, Ren_NroCli FROM Renovaciones ORDER BY Ren_Id");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->campo("Ren_Cli").entero(), 101);
    EXPECT_EQ(rs->campo("Ren_Meses").entero(), 12);
    rs->MoveNext();
    EXPECT_EQ(rs->campo("Ren_Cli").entero(), 2147483647);
    // +11.5 with blanks around it is a plain decimal number: it is trimmed, its sign is accepted
    // and it rounds up to 12.
    EXPECT_EQ(rs->campo("Ren_Meses").entero(), 12);
    EXPECT_EQ(rs->campo("Ren_NroCli").texto().trimmed(), "D1");
}

TEST_F(MigraRuns, FacturasIvaTasaYSignos)
{
    copiar("Factu.txt");
    const migra::Resultado r = m.Facturas();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    bd::RS rs = cn().consultar("SELECT * FROM Ventas ORDER BY FVen_Nro");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 8);
    // IVA is total minus base, while the rate is the adjusted one: a total of 120.6 on 100 stores
    // 20.6 and 21. Credit note letters give a negative total, base and IVA but no negative rate,
    // and with a base of 0 the whole total, 50, goes to IVA at rate 0.
    const struct { const char* tipo; const char* total; const char* base; const char* iva; double tasa; int imput; } e[] = {
        {"A", "121", "100", "21", 21, 4},
        {"B", "120.6", "100", "20.6", 21, 4},
        {"A", "118.4", "100", "18.4", 18.4, 3},
        {"C", "-121", "-100", "-21", 21, 4},
        {"C", "-121", "-100", "-21", 21, 4},
        {"c", "-100.04", "-100", "-0.04", 0, 4},
        {"M", "-121", "-100", "-21", 21, 4},
        {"X", "50", "0", "50", 0, 4},
    };
    for (const auto& x : e) {
        SCOPED_TRACE(rs->campo("FVen_Nro").entero());
        EXPECT_EQ(rs->campo("FVen_Tipo").texto().trimmed(), x.tipo);
        EXPECT_EQ(rs->campo("FVen_Total").moneda(), Moneda::desdeTexto(x.total));
        EXPECT_EQ(rs->campo("FVen_BaseImponible").moneda(), Moneda::desdeTexto(x.base));
        EXPECT_EQ(rs->campo("FVen_Iva").moneda(), Moneda::desdeTexto(x.iva));
        EXPECT_NEAR(rs->campo("FVen_TasaIva").doble(), x.tasa, 1e-9);
        EXPECT_EQ(rs->campo("FVen_Imputacion").entero(), x.imput);
        EXPECT_TRUE(rs->campo("FVen_Impresa").booleano());
        EXPECT_FALSE(rs->campo("FVen_Automatica").booleano());
        rs->MoveNext();
    }
    EXPECT_FALSE(m.Facturas().ok);   // only once
    EXPECT_EQ(n("SELECT COUNT(*) FROM Ventas"), 8);
}

TEST_F(MigraRuns, PagosAgrupaPorReciboYCuentaPorLetra)
{
    copiar("Pagos.txt");
    const migra::Resultado r = m.Pagos();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    bd::RS rs = cn().consultar("SELECT * FROM Pagos ORDER BY Pag_Recibo");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 3);
    // One payment per receipt, holding the sum of its records; Pag_Tipo is the account of the
    // voucher letter, so F stands for the F, G, H group.
    const struct { int recibo, cliente; const char* importe; const char* tipo; QDate fecha; } e[] = {
        {10, 101, "130.25", "A", QDate(2023, 2, 1)},
        {12, 102, "75", "F", QDate(2023, 2, 3)},
        {13, 101, "10", "A", QDate(2023, 2, 4)},
    };
    for (const auto& x : e) {
        EXPECT_EQ(rs->campo("Pag_Recibo").entero(), x.recibo);
        EXPECT_EQ(rs->campo("Pag_Cliente").entero(), x.cliente);
        EXPECT_EQ(rs->campo("Pag_Importe").moneda(), Moneda::desdeTexto(x.importe));
        EXPECT_EQ(rs->campo("Pag_Tipo").texto(), x.tipo);
        EXPECT_EQ(rs->campo("Pag_Fecha").fecha(), x.fecha);
        EXPECT_EQ(rs->campo("Pag_FPago").entero(), 0);
        rs->MoveNext();
    }
    // the receipt paying an unknown letter is listed, not booked under a made-up account
    EXPECT_EQ(r.conteo.omitidos, 1);
    EXPECT_TRUE(r.mensaje.contains(QString::fromUtf8("letra de comprobante desconocida \"W\""))) << r.mensaje.toStdString();
}

// A receipt whose records add up to more than an amount holds stops the run naming the record
// that passes it, instead of storing the sum wrapped around; nothing of the file is stored.
TEST_F(MigraRuns, PagosCuyaSumaNoCabeDetienenLaCorridaSinGrabar)
{
    // Nine times 99,999,999,999,999.99 is 899,999,999,999,999.91, which still fits; the tenth
    // would bring it to 999,999,999,999,999.90, past the limit. The negative case checks the lower
    // end.
    struct Caso { const char* importe; const char* yaLeidos; } casos[] = {
        {"99999999999999.99", "899.999.999.999.999,91"},   // nine times 99.999.999.999.999,99
        {"-99999999999999.99", "-899.999.999.999.999,91"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.importe);
        QByteArray datos = "499,20230201,101,\"A\",0,1234.56,0,0,0,0,0,0,0\r\n"
                           "499,20230201,101,\"B\",0,-100.10,0,0,0,0,0,0,0\r\n";
        // Two records of receipt 499 come first, so the tenth record of receipt 500 is number 12
        // in the file. Receipt 499 is complete and valid by then, and must not stay stored either.
        for (int i = 0; i < 10; ++i) datos += QByteArray("500,20230202,102,\"A\",0,") + c.importe + ",0,0,0,0,0,0,0\r\n";
        escribir(carpeta() + "/Pagos.txt", datos);
        const migra::Resultado r = m.Pagos();
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.mensaje.contains(QString::fromUtf8("Pagos.txt, registro 12, campo 6 (importe): sumado a los %1 ya leídos "
                                                         "del recibo 500, está fuera de rango.")
                                           .arg(c.yaLeidos)))
            << r.mensaje.toStdString();
        EXPECT_EQ(n("SELECT COUNT(*) FROM Pagos"), 0);
    }
    EXPECT_EQ(logResultados("Pagos"), "F,F");
}

TEST_F(MigraRuns, PagosConTarjetaSoloMarcadosYNotasNegativas)
{
    copiar("Factu.txt");
    const migra::Resultado r = m.PagosTarjeta();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    bd::RS rs = cn().consultar("SELECT * FROM Pagos ORDER BY Pag_Fecha");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 3);
    // Only the records marked as paid by card give a payment, three out of the eight invoices in
    // the file; the credit note among them is stored as negative.
    const struct { int cliente; const char* importe; } e[] = {{101, "121"}, {102, "-121"}, {101, "50"}};
    for (const auto& x : e) {
        EXPECT_EQ(rs->campo("Pag_Cliente").entero(), x.cliente);
        EXPECT_EQ(rs->campo("Pag_Importe").moneda(), Moneda::desdeTexto(x.importe));
        // Payment method 3 sets these apart from the ones Pagos writes, which carry 0.
        EXPECT_EQ(rs->campo("Pag_FPago").entero(), 3);
        EXPECT_EQ(rs->campo("Pag_Recibo").entero(), 0);
        EXPECT_EQ(rs->campo("Pag_Tipo").texto(), "A");
        rs->MoveNext();
    }
}

TEST_F(MigraRuns, CreoBase1SoloAgregaLosQueFaltan)
{
    // The first, a middle and the last id are removed, so both ends of the range 0 to 100000 are
    // tested as well as a gap.
    sql("DELETE FROM base1 WHERE Base_Id IN (0, 500, 100000)");
    migra::Resultado r = m.CreoBase1();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(r.conteo.escritos, 3);
    EXPECT_EQ(n("SELECT COUNT(*) FROM base1"), 100001);
    EXPECT_EQ(n("SELECT MIN(Base_Id) FROM base1"), 0);
    EXPECT_EQ(n("SELECT MAX(Base_Id) FROM base1"), 100000);
    r = m.CreoBase1();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.conteo.escritos, 0);
    // This command may be repeated: it adds what is missing, so a second run logs OK with nothing
    // written.
    EXPECT_EQ(logResultados("CreoBase1"), "OK,OK");
}

// The earlier system's customer table, in a database of its own on the same layer.
class MigraBaseAnterior : public MigraRuns {
protected:
    void SetUp() override
    {
        MigraRuns::SetUp();
        // The call returns the connection string and leaves the database's name in nombreAnterior,
        // which TearDown needs to delete it. The migrator gets the string, and ant opens its own
        // connection on it to put in the source rows.
        m.cadenaAnterior = prueba::crearBaseVacia(&nombreAnterior);
        ant = std::make_unique<bd::Conexion>(m.cadenaAnterior);
        ASSERT_TRUE(ant->abrir());
        // numbers may come as text
        ASSERT_TRUE(ant->ejecutar("CREATE TABLE clientes (Cli_cod TEXT, Cli_nom TEXT, Cli_Importe TEXT, Cli_FacNombre TEXT, "
                                  "Cli_Domicilio TEXT, Cli_CPA TEXT, Cli_Localidad TEXT, Cli_Prov TEXT, Cli_Despacho TEXT, "
                                  "Cli_Tarjeta TEXT, Cli_NroTarjeta TEXT, Cli_ImpNeto TEXT)"));
        // The office's own customers 101 to 103 come from the normal import, since the runs under
        // test update customers rather than create them.
        copiar("clientes.txt");
        ASSERT_TRUE(m.Clientes().ok);
    }
    void TearDown() override
    {
        // The connection must be closed first: PostgreSQL does not drop a database that is in use.
        ant.reset();
        prueba::borrarBase(nombreAnterior);
        MigraRuns::TearDown();
    }
    void anterior(const QString& cod, const QString& facNombre, const QString& tarjeta, const QString& neto)
    {
        // Fixed values cover the columns the tests do not vary: province 4, dispatch 2, card
        // number 4509. A null tarjeta is bound as an empty QVariant, so the column gets NULL and
        // not an empty text, which is a case of its own.
        ASSERT_TRUE(ant->ejecutar("INSERT INTO clientes VALUES (?, 'x', '10', ?, 'Dom F', '2000', 'Loc F', '4', '2', ?, '4509', ?)",
                                  {bd::pTexto("c", 0, cod), bd::pTexto("f", 0, facNombre),
                                   tarjeta.isNull() ? bd::Parametro{"t", bd::TipoParam::Texto, 0, QVariant()} : bd::pTexto("t", 0, tarjeta),
                                   bd::pTexto("n", 0, neto)}));
    }
    QString nombreAnterior;
    // Owned here; a test may also write to it directly when anterior's fixed values do not suit.
    std::unique_ptr<bd::Conexion> ant;
};

TEST_F(MigraBaseAnterior, CompletoClientesConvergeYDejaIntactosLosAusentes)
{
    anterior("101", "   ", "6", "0");
    anterior("102", "Facturar a", "2", "0");
    const QString antes103 = valor("SELECT Cli_FacDomicilio FROM Clientes WHERE Cli_Cod = 103").toString();
    migra::Resultado r = m.CompletoClientes();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(r.conteo.escritos, 2);
    bd::RS rs = cn().consultar("SELECT * FROM Clientes WHERE Cli_Cod IN (101, 102) ORDER BY Cli_Cod");
    ASSERT_TRUE(rs);
    // A blank billing name in the earlier base does not wipe the one the office has.
    EXPECT_EQ(rs->campo("Cli_FacNombre").texto().trimmed(), QString::fromUtf8("Pérez, Juan"));
    // Code 6 is stored as no card, 0, with Cli_Negro set, while code 2 below is stored as it is
    // with Cli_Negro off.
    EXPECT_EQ(rs->campo("Cli_Tarjeta").entero(), 0);
    EXPECT_TRUE(rs->campo("Cli_Negro").booleano());
    EXPECT_EQ(rs->campo("Cli_FacProv").entero(), 4);
    EXPECT_EQ(rs->campo("Cli_Despacho").entero(), 2);
    rs->MoveNext();
    EXPECT_EQ(rs->campo("Cli_FacNombre").texto().trimmed(), "Facturar a");
    EXPECT_EQ(rs->campo("Cli_Tarjeta").entero(), 2);
    EXPECT_FALSE(rs->campo("Cli_Negro").booleano());
    EXPECT_EQ(rs->campo("Cli_NroTarjeta").texto().trimmed(), "4509");
    EXPECT_EQ(valor("SELECT Cli_FacDomicilio FROM Clientes WHERE Cli_Cod = 103").toString(), antes103);
    // Changed columns are logged one by one under the customer's code, here the card of 102.
    EXPECT_GT(n("SELECT COUNT(*) FROM LogMantenimientoD WHERE LogD_Clave = '102' AND LogD_Columna = 'Cli_Tarjeta'"), 0);

    r = m.CompletoClientes();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.conteo.escritos, 0);
}

// The earlier base named in qel.ini as the README shows it, ";" between its parts: the run
// opens it from the setting.
TEST_F(MigraBaseAnterior, LaCadenaDeQelIniNombraLaBaseEntera)
{
    // The test proves something only while the string holds a ";", the character that also starts
    // a comment in this file format.
    ASSERT_TRUE(m.cadenaAnterior.contains(';'));
    {
        // The file closes at the end of this block, so the reload that follows reads all of it.
        QFile f(config::archivo());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Migracion]\r\n; la base del sistema anterior\r\nCadenaAnterior=" + m.cadenaAnterior.toUtf8() + "\r\n");
    }
    // Settings already in memory would hide the new file without a reload.
    config::recargar();
    anterior("102", "Facturar a", "2", "0");
    // A new migrator takes the string from the settings when it is built; m had it assigned by
    // SetUp and would prove nothing.
    migra::MigraDatos desdeAjustes;
    desdeAjustes.carpeta = carpeta();
    EXPECT_EQ(desdeAjustes.cadenaAnterior, m.cadenaAnterior);
    const migra::Resultado r = desdeAjustes.CompletoClientes();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(valor("SELECT Cli_FacNombre FROM Clientes WHERE Cli_Cod = 102").toString().trimmed(), "Facturar a");
}

TEST_F(MigraBaseAnterior, PrefacturacionPorPrecioYVendedor19)
{
    // Without this row the move to salesman 19 is skipped for the customer and listed, as another
    // test shows.
    sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (19, 'Débito en cuenta')");
    sql("INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe, Art_Activo) VALUES (31, 'Abono', 1500.5, 1)");
    // Two articles have the same price; the one with the lower code, 31, is the one billed.
    sql("INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe, Art_Activo) VALUES (32, 'Abono bis', 1500.5, 1)");
    // One customer per outcome: 101 is billed, 102 is left out by card code 3, 103 by a NULL one,
    // and 104 because no article costs 999. That makes the three left out.
    anterior("101", "", "7", "1500.5");
    anterior("102", "", "3", "1500.5");
    anterior("103", "", QString(), "1500.5");
    anterior("104", "", "0", "999");
    migra::Resultado r = m.Prefacturacion();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    bd::RS rs = cn().consultar("SELECT * FROM Prefacturas");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->campo("Pre_Familia").entero(), 101);
    EXPECT_EQ(rs->campo("Pre_Cliente").entero(), 101);
    EXPECT_EQ(rs->campo("Pre_Articulo").entero(), 31);
    EXPECT_EQ(rs->campo("Pre_Cuantos").entero(), 1);
    // The price is stored as zero, not the 1500.5 used to find the article.
    EXPECT_EQ(rs->campo("Pre_Precio").moneda(), Moneda());
    EXPECT_EQ(n("SELECT Cli_Vendedor FROM Clientes WHERE Cli_Cod = 101"), 19);
    EXPECT_TRUE(r.mensaje.contains("No encuentro precio: cliente 104")) << r.mensaje.toStdString();
    EXPECT_EQ(r.conteo.omitidos, 3);
    EXPECT_FALSE(m.Prefacturacion().ok);
}

// An earlier base without customers gives nothing to bill: the run is refused and not spent.
// A customer whose last change was made by a user deleted since: the run that moves it to
// salesman 19 names the user who runs it as its last modifier, and is not refused for the
// deleted one.
TEST_F(MigraBaseAnterior, Vendedor19NombraAQuienCorreLaMigracion)
{
    sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (19, 'Débito en cuenta')");
    sql("INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe, Art_Activo) VALUES (31, 'Abono', 1500.5, 1)");
    // User 5 is set up as deleted, with a row in Bajas. If the update kept 5 as last modifier, it
    // would refer to a user who is gone, so the run has to put its own user, 1.
    sql("UPDATE Clientes SET Cli_UserModi = 5 WHERE Cli_Cod = 101");
    sql("INSERT INTO Bajas (Baja_Tabla, Baja_Codigo, Baja_Nombre) VALUES ('Usuarios', 5, 'María González')");
    anterior("101", "", "7", "1500.5");
    migra::Resultado r = m.Prefacturacion();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(n("SELECT Cli_Vendedor FROM Clientes WHERE Cli_Cod = 101"), 19);
    EXPECT_EQ(n("SELECT Cli_UserModi FROM Clientes WHERE Cli_Cod = 101"), 1);
}

TEST_F(MigraBaseAnterior, PrefacturacionSinClientesNoSeDaPorAplicada)
{
    sql("INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe, Art_Activo) VALUES (31, 'Abono', 1500.5, 1)");
    // The earlier table exists but is empty. Logging this as OK would block the real run that
    // follows the insert.
    migra::Resultado r = m.Prefacturacion();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.mensaje.startsWith(QString::fromUtf8("No se leyó ningún registro de base anterior: clientes: el Prefacturacion no se aplicó.")))
        << r.mensaje.toStdString();
    anterior("101", "", "7", "1500.5");
    r = m.Prefacturacion();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(n("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Familia = 101 AND Pre_Articulo = 31"), 1);
    EXPECT_EQ(logResultados("Prefacturacion"), "F,OK");
}

// The completion and the move to salesman 19 leave as it was a customer they would take out of
// the lists (a dispatch mode or salesman the office has no row for), and list it.
TEST_F(MigraBaseAnterior, CompletoYVendedor19SinFilaSeListanYNoCambianAlCliente)
{
    // Inserted by hand because anterior fixes the dispatch at 2 and this case needs 9, which has
    // no row.
    ASSERT_TRUE(ant->ejecutar("INSERT INTO clientes VALUES ('101', 'x', '10', 'Pérez SA', 'Dom F', '2000', 'Loc F', '4', '9', '1', "
                              "'4509', '0')"));
    anterior("102", "Facturar a", "7", "0");
    const QString antes101 = valor("SELECT Cli_FacNombre FROM Clientes WHERE Cli_Cod = 101").toString();
    migra::Resultado r = m.CompletoClientes();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(r.conteo.escritos, 1);
    EXPECT_EQ(r.listados,
              QStringList{QString::fromUtf8("Base anterior, cliente 101 (Pérez, Juan): no se completó: el Despacho 9 no existe.")});
    // The new billing name was usable by itself, but a customer is completed whole or not at all.
    EXPECT_EQ(valor("SELECT Cli_FacNombre FROM Clientes WHERE Cli_Cod = 101").toString(), antes101);
    EXPECT_EQ(n("SELECT Cli_Despacho FROM Clientes WHERE Cli_Cod = 101"), 1);
    EXPECT_EQ(valor("SELECT Cli_FacNombre FROM Clientes WHERE Cli_Cod = 102").toString(), "Facturar a");
    EXPECT_EQ(n("SELECT COUNT(*) FROM LogMantenimientoD WHERE LogD_Clave = '101' AND LogD_Columna = 'Cli_FacNombre'"), 0);
    EXPECT_EQ(prueba::clientesFueraDeLasListas(cn()), 0);

    // No Vendedor 19 exists in this test. The bill line of 102 is still written, and only the
    // change of salesman is skipped, so it keeps salesman 7 from the import.
    r = m.Prefacturacion();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(r.listados, QStringList{QString::fromUtf8(
                              "Cliente 102 (Ñandú S.A.): el vendedor no se cambió a 19: el Vendedor 19 no existe.")})
        << r.mensaje.toStdString();
    EXPECT_EQ(n("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Familia = 102"), 1);
    EXPECT_EQ(n("SELECT Cli_Vendedor FROM Clientes WHERE Cli_Cod = 102"), 7);
    EXPECT_EQ(n("SELECT COUNT(*) FROM LogMantenimientoD WHERE LogD_Columna = 'Cli_Vendedor'"), 0);
    EXPECT_EQ(prueba::clientesFueraDeLasListas(cn()), 0);
}

TEST_F(MigraRuns, UnaBaseQueRechazaElUltimoClienteNoDejaNada)
{
    // The rejection comes from a trigger, so the run's own checks pass and the database itself
    // fails on customer 103. PostgreSQL needs a trigger function, whose RETURN NEW lets the other
    // rows in; SQLite takes the condition and the RAISE in the trigger.
    if (prueba::usaPostgres()) {
        sql("CREATE FUNCTION rechazo_migra() RETURNS trigger AS $$ BEGIN "
            "IF NEW.Cli_Cod = 103 THEN RAISE EXCEPTION 'rechazo forzado'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        sql("CREATE TRIGGER rechazo_migra BEFORE INSERT ON Clientes FOR EACH ROW EXECUTE FUNCTION rechazo_migra()");
    } else {
        sql("CREATE TRIGGER rechazo_migra BEFORE INSERT ON Clientes WHEN NEW.Cli_Cod = 103 "
            "BEGIN SELECT RAISE(ABORT, 'rechazo forzado'); END");
    }
    copiar("clientes.txt");
    const int antes = n("SELECT COUNT(*) FROM Clientes");
    const migra::Resultado r = m.Clientes();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.mensaje.contains("registro 3")) << r.mensaje.toStdString();
    EXPECT_TRUE(r.mensaje.contains("rechazo forzado")) << r.mensaje.toStdString();
    EXPECT_EQ(n("SELECT COUNT(*) FROM Clientes"), antes);
    EXPECT_EQ(logResultados("Clientes"), "F");
}

// The other files stop the run at a number their columns cannot hold, or one not written as
// a plain decimal number, naming where it is, instead of storing another value (1e30 as 1, NaN
// as 0); nothing of the file is stored.
TEST_F(MigraRuns, NumerosFueraDeRangoDetienenLaCorridaSinGrabar)
{
    // Each case adds one bad record after the fixture's good ones, so the stop also has to undo
    // those. The bad value is alone in its record, and donde names the field by position and
    // meaning. 4294967297 would wrap to 1 in 32 bits, 123456789012345678.25 is a plain number too
    // large for an amount, and 1e-400 is refused by its form instead of passing as 0.
    struct Caso {
        const char* archivo;
        const char* registro;   // appended after the fixture's own records
        int numero;             // its number in the file (a quoted field of the fixture may hold a line break)
        const char* tabla;
        const char* donde;
        migra::Resultado (migra::MigraDatos::*correr)();
    } casos[] = {
        {"Factu.txt", "\"A\",90,20230120,101,121,0,0,0,1e30,\"Cliente 101\",\"20-12345678-6\",1,0,100,0,5,0,0,0,0,0,4,0",
         9, "Ventas", "campo 9 (condición de pago): condición de pago \"1e30\" no es un número decimal", &migra::MigraDatos::Facturas},
        {"Factu.txt", "\"A\",91,20230120,101,121,0,0,0,1,\"Cliente 101\",\"20-12345678-6\",1,0,100,0,5,0,0,0,0,0,4294967297,0",
         9, "Ventas", "campo 22 (imputación): imputación \"4294967297\" fuera de rango", &migra::MigraDatos::Facturas},
        {"Factu.txt", "\"A\",92,20230120,101,1e30,0,0,0,1,\"Cliente 101\",\"20-12345678-6\",1,0,100,0,5,0,0,0,0,0,4,0",
         9, "Ventas", "campo 5 (total): \"1e30\" no es un importe decimal", &migra::MigraDatos::Facturas},
        {"Factu.txt", "\"A\",93,20230120,101,1210000.50,0,0,0,1,\"Cliente 101\",\"20-12345678-6\",1,0,NaN,0,5,0,0,0,0,0,4,0",
         9, "Ventas", "campo 14 (base imponible): \"NaN\" no es un importe decimal", &migra::MigraDatos::Facturas},
        {"Factu.txt", "\"C\",94,20230120,101,-inf,0,0,0,1,\"Cliente 101\",\"20-12345678-6\",1,0,-100,0,5,0,0,0,0,0,4,0",
         9, "Ventas", "campo 5 (total): \"-inf\" no es un importe decimal", &migra::MigraDatos::Facturas},
        {"Factu.txt", "\"A\",95,20230120,101,123456789012345678.25,0,0,0,1,\"Cliente 101\",\"20-12345678-6\",1,0,100,0,5,0,0,0,0,0,4,0",
         9, "Ventas", "campo 5 (total): 123456789012345678.25 está fuera de rango", &migra::MigraDatos::Facturas},
        {"Factu.txt", "\"A\",96,20230120,101,inf,0,0,0,1,\"Cliente 101\",\"20-12345678-6\",1,0,100,1,5,0,0,0,0,0,4,0",
         9, "Pagos", "campo 5 (total): \"inf\" no es un importe decimal", &migra::MigraDatos::PagosTarjeta},
        {"Pagos.txt", "NaN,20230210,101,\"A\",0,100,0,0,0,0,0,0,0", 9, "Pagos",
         "campo 1 (recibo): recibo \"NaN\" no es un número decimal", &migra::MigraDatos::Pagos},
        {"Pagos.txt", "90,20230210,101,\"A\",0,1e30,0,0,0,0,0,0,0", 9, "Pagos",
         "campo 6 (importe): \"1e30\" no es un importe decimal", &migra::MigraDatos::Pagos},
        {"Pagos.txt", "91,20230210,101,\"A\",0,1e-400,0,0,0,0,0,0,0", 9, "Pagos",
         "campo 6 (importe): \"1e-400\" no es un importe decimal", &migra::MigraDatos::Pagos},
        {"Descri.txt", "1e30,0,\"otro\",20230105,0", 6, "Detalle", "campo 1 (cliente): cliente \"1e30\" no es un número decimal",
         &migra::MigraDatos::Detalle},
        {"clientes.txt",
         "104,\"Ultimo\",\"\",\"\",\"\",1,\"\",\"\",0,0,0,1,0,5,0,0,0,0,,\"\",0,0,0,\"\",0,0,0,0,0,99999999999,0",
         4, "Clientes", "campo 30 (imputación): imputación \"99999999999\" fuera de rango", &migra::MigraDatos::Clientes},
        {"clientes.txt",
         "104,\"Ultimo\",\"\",\"\",\"\",1,\"\",\"\",0,0,0,1,0,5,0,0,0,0,,\"\",0,0,0,\"\",0,0,0,0,0,1e30,0",
         4, "Clientes", "campo 30 (imputación): imputación \"1e30\" no es un número decimal", &migra::MigraDatos::Clientes},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.donde);
        QFile f(fixture(c.archivo));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray datos = f.readAll();
        // Without a line end the added record would run into the fixture's last one and shift the
        // count of records.
        if (!datos.endsWith("\n")) datos += "\r\n";
        datos += QByteArray(c.registro) + "\r\n";
        escribir(carpeta() + "/" + c.archivo, datos);
        const int antes = n(QString("SELECT COUNT(*) FROM ") + c.tabla);
        // The same command is called for several cases; that works because a failed run does not
        // use up its turn.
        const migra::Resultado r = (m.*c.correr)();
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.mensaje.contains(QString("%1, registro %2, %3").arg(c.archivo).arg(c.numero).arg(QString::fromUtf8(c.donde))))
            << r.mensaje.toStdString();
        EXPECT_EQ(n(QString("SELECT COUNT(*) FROM ") + c.tabla), antes);
    }
}
