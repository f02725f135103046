// The journal of the marked pending receipts, written from the database to a real file and
// read back byte for byte.
#include "collections/ArchivoCG.h"
#include "collections/clsValores.h"
#include "common/bdprueba.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// The save dialog as the tests script it, keeping the name it proposed.
class DialogoGuardarCG : public ui::DialogosGuionados {
public:
    // Both keep what the latest call received, so a test can check the proposed name and filter
    // apart from the scripted answer.
    QString propuesto, filtro;
    QString guardarArchivo(const QString& t, const QString& archivo, const QString& f) override
    {
        // Recorded before the base class answers, so the proposal is known whatever the script
        // returns.
        propuesto = archivo;
        filtro = f;
        return DialogosGuionados::guardarArchivo(t, archivo, f);
    }
};

// A file that cannot be opened yields the marker "(no existe)" instead of empty bytes, so a
// comparison tells a missing journal from an empty one.
QByteArray cgLeer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no existe)");
}

} // namespace

class DiarioCobranzas : public prueba::BdPrueba {
protected:
    void SetUp() override
    {
        BdPrueba::SetUp();
        // Receipts belong to company 1 unless a test says otherwise; company 2 serves the group
        // whose receipts are split between both. Bank 30 is the one the example's cheque refers
        // to.
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Qel SA'), (2, 'Qel Servicios')");
        sql("INSERT INTO Bancos (Banco_Id, Banco_Nombre) VALUES (30, 'BANK')");
    }

    // The same text goes into both name columns, so these tests do not show which of them the
    // journal takes. bd::Texto makes the literal, which lets a name carry separators and line
    // ends.
    void cliente(int cod, const QString& facNombre)
    {
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre) VALUES (" + QString::number(cod) + ", "
            + bd::Texto(facNombre) + ", " + bd::Texto(facNombre) + ")");
    }

    // Stores one instrument through clsValores, not by direct SQL. The group number goes into
    // NumValor and must equal the PagP_Valores that pendiente() writes, since that number ties
    // instruments to receipts. The fixed payment date is what the expected headers show as
    // 05032024.
    void instrumento(int grupo, int cfp, const char* importe, const QString& enBanco = {}, int banco = 0,
                     const QString& nro = {}, QDate fecCheque = {})
    {
        clsValores v;
        v.NumValor = grupo;
        v.CFP = cfp;
        v.Importe = Moneda::desdeTexto(importe);
        v.fecPago = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
        v.EnBanco = enBanco;
        v.Banco = banco;
        v.NroCheque = nro;
        // The default QDate is invalid, so FecCheque stays unset for anything that is not given a
        // cheque date.
        if (fecCheque.isValid()) v.FecCheque = QDateTime(fecCheque, QTime(0, 0));
        // A failed ASSERT returns from this helper only; the calling test is marked as failed but
        // runs on.
        ASSERT_TRUE(v.addValor());
    }

    // The amount is pasted unquoted into the SQL, so it must be a numeric literal with a decimal
    // point, such as 234.56. ok sets the mark that selects a group for the journal, and presup
    // makes the receipt non-fiscal.
    void pendiente(int grupo, int cli, const char* importe, bool ok = true, bool presup = false, int empresa = 1)
    {
        sql("INSERT INTO PagosPendientes (PagP_Cli, PagP_NroRec, PagP_Presup, PagP_Dto, PagP_Importe, PagP_FPago, "
            "PagP_Empresa, PagP_Valores, PagP_Ok, PagP_Auto) VALUES (" + QString::number(cli) + ", 0, "
            + (presup ? "1" : "0") + ", 0, " + importe + ", 0, " + QString::number(empresa) + ", "
            + QString::number(grupo) + ", " + (ok ? "1" : "0") + ", 1)");
    }

    QString ruta(const QString& nombre = "CobCG - 20240305") const { return QDir(carpeta()).filePath(nombre); }
};

TEST_F(DiarioCobranzas, ElEjemploByteAByte)
{
    // The scripted answers and the recorded messages are read from this dialog in this test, not
    // from the fixture's dialogos.
    DialogoGuardarCG dlg;
    cliente(1234, "NAME");
    // The cheque of 1000 and the 500 of type 7 add up to the receipt of 1500, so the entry
    // balances.
    instrumento(1, 8, "1000", {}, 30, "12345678", QDate(2024, 3, 5));
    instrumento(1, 7, "500");
    pendiente(1, 1234, "1500");
    dlg.archivos.push_back(ruta());

    ASSERT_TRUE(ArchivoCG::Generar());
    QFile esperado(QString(QEL_TEST_FIXTURES) + "/archivocg/ejemplo.txt");
    ASSERT_TRUE(esperado.open(QIODevice::ReadOnly));
    // The line tests build the same journal in memory and compare it with this same fixture, so a
    // change of format has to satisfy both.
    EXPECT_EQ(cgLeer(ruta()), esperado.readAll());
    EXPECT_EQ(dlg.propuesto, "CobCG - " + reloj::hoy().toString("yyyyMMdd"));
    EXPECT_TRUE(dlg.filtro.startsWith("Documento de cobranza (CobCG*.txt)"));
    // Entry 0 is the save dialog itself and entry 1 the closing message; the other tests count the
    // same way.
    ASSERT_EQ(dlg.mostrados.size(), 2);
    EXPECT_EQ(dlg.mostrados[1].texto, "Archivo " + ruta() + " generado\n\nCantidad de pagos: 1");
    EXPECT_EQ(dlg.mostrados[1].estilo, ui::vbInformation);
    // The name chosen is used as it is, with no extension added, and no second file with CobCG in
    // its name stays beside it.
    EXPECT_EQ(QDir(carpeta()).entryList(QDir::Files).filter("CobCG"), QStringList{"CobCG - 20240305"});
}

TEST_F(DiarioCobranzas, GruposMarcadosConTodosSusRecibos)
{
    cliente(10, "Diez");
    // The semicolon, the carriage return and the line feed each become one space. With the space
    // already after the semicolon, the journal shows two spaces in both places.
    cliente(20, "Veinte; Hnos\r\nSRL");
    cliente(30, "Treinta");
    // group 5: a deposit into "Rio"; two receipts, one marked, one of them non-fiscal
    instrumento(5, 1, "1234.56", "Rio");
    // One marked receipt is enough to bring in the whole group: 1000 + 234.56 matches the deposit
    // of 1234.56, and the unmarked receipt is written as well.
    pendiente(5, 10, "1000", true);
    pendiente(5, 20, "234.56", false, true, 2);
    // group 3: every instrument deleted, no entry: not counted as a payment
    pendiente(3, 30, "50");
    // group 4: not marked, not written
    instrumento(4, 7, "99");
    pendiente(4, 30, "99", false);
    // group 8: a QR payment, a name with the separator and line ends
    instrumento(8, 11, "10");
    pendiente(8, 20, "10");

    // Starting at -1 shows whether Escribir really sets the count, which zero would not.
    int cantidad = -1;
    ASSERT_EQ(ArchivoCG::Escribir(ruta(), &cantidad), ArchivoCG::Resultado::Escrito);
    EXPECT_EQ(cantidad, 2) << "groups 5 and 8 wrote an entry";
    // Instruments carry their amount in the third field and receipts in the fourth, both in cents:
    // 1234.56 becomes 123456. Receipts end with the client's code, and the non-fiscal one goes to
    // 411200 instead of 151200.
    EXPECT_EQ(cgLeer(ruta()), QByteArray("Comienzo\r\n"
                                         "1;05032024;Diez\r\n"
                                         "2;112310;123456;0;\r\n"
                                         "2;151200;0;100000;10\r\n"
                                         "2;411200;0;23456;20\r\n"
                                         "1;05032024;Veinte  Hnos  SRL\r\n"
                                         "2;112730;1000;0;QR\r\n"
                                         "2;151200;0;1000;20\r\n"
                                         "Fin\r\n"));
    // written again it is the same journal: nothing in the database moved
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PagosPendientes WHERE PagP_Ok = 1").toInt(), 3);
    const QByteArray primero = cgLeer(ruta());
    // The second call finds the file already there; equal bytes prove that it replaces the
    // contents and does not append to them.
    ASSERT_EQ(ArchivoCG::Escribir(ruta()), ArchivoCG::Resultado::Escrito);
    EXPECT_EQ(cgLeer(ruta()), primero);
}

TEST_F(DiarioCobranzas, SinCuentaContableNoDejaArchivo)
{
    // Three ways to have no account: a deposit with no bank label, a transfer whose label differs
    // from "Rio" only in case, and a type outside the account table.
    const struct { int cfp; const char* enBanco; } casos[] = {{1, ""}, {2, "RIO"}, {12, ""}};
    for (const auto& c : casos) {
        // Every round reuses client 77 and groups 6 and 9, so the earlier rows have to go first.
        // FormaDePago is not emptied, hence the guarded insert below.
        sql("DELETE FROM Valores");
        sql("DELETE FROM PagosPendientes");
        sql("DELETE FROM Clientes");
        dialogos.mostrados.clear();
        cliente(77, "Setenta y Siete");
        sql("INSERT INTO FormaDePago (FP_Id, FP_Desc) SELECT 12, 'Otro' WHERE NOT EXISTS "
            "(SELECT 1 FROM FormaDePago WHERE FP_Id = 12)");
        // Group 6 is correct and comes before group 9, whose first instrument is correct too. A
        // single instrument without an account must still stop the whole journal, not just its own
        // group.
        instrumento(6, 7, "10");
        pendiente(6, 77, "10");
        instrumento(9, 7, "5");
        instrumento(9, c.cfp, "5", c.enBanco);
        pendiente(9, 77, "10");

        // no file made, and an earlier journal of the same name is left as it was
        QFile::remove(ruta("nuevo"));
        dialogos.archivos = {ruta("nuevo")};
        EXPECT_FALSE(ArchivoCG::Generar());
        EXPECT_FALSE(QFile::exists(ruta("nuevo")));
        ASSERT_EQ(dialogos.mostrados.size(), 2);
        const auto& m = dialogos.mostrados[1];
        EXPECT_TRUE(m.texto.startsWith("Mal Nro de Cuenta")) << m.texto.toStdString();
        EXPECT_TRUE(m.texto.contains("Grupo 9")) << m.texto.toStdString();
        EXPECT_TRUE(m.texto.contains("77 Setenta y Siete")) << m.texto.toStdString();
        EXPECT_EQ(m.estilo, ui::vbCritical);

        // The accounts have to be checked before the destination is touched: opening it for
        // writing first would already have lost "anterior".
        QFile viejo(ruta("viejo"));
        ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
        viejo.write("anterior");
        viejo.close();
        QString detalle;
        EXPECT_EQ(ArchivoCG::Escribir(ruta("viejo"), nullptr, &detalle), ArchivoCG::Resultado::SinCuenta);
        EXPECT_EQ(cgLeer(ruta("viejo")), "anterior");
        // Matching on the start of the name also catches leftovers, such as a partly written file
        // named after either journal.
        EXPECT_EQ(QDir(carpeta()).entryList(QDir::Files).filter(QRegularExpression("^(nuevo|viejo)")),
                  QStringList{"viejo"});
    }
}

TEST_F(DiarioCobranzas, NadaMarcadoCanceladoOCarpetaInexistente)
{
    cliente(1, "Uno");
    instrumento(2, 7, "10");
    pendiente(2, 1, "10", false);

    // nothing marked: no file, nothing said
    dialogos.archivos = {ruta()};
    // The dialog is shown even with nothing marked, so the user picks a name and then gets false
    // with no message.
    EXPECT_FALSE(ArchivoCG::Generar());
    EXPECT_FALSE(QFile::exists(ruta()));
    EXPECT_EQ(dialogos.mostrados.size(), 1);   // the save dialog alone

    // a cancelled dialog: nothing at all
    sql("UPDATE PagosPendientes SET PagP_Ok = 1");
    dialogos.mostrados.clear();
    // With no scripted file left, the dialog answers as cancelled. The receipt is marked by now,
    // so the missing journal can only come from the cancellation.
    dialogos.archivos.clear();
    EXPECT_FALSE(ArchivoCG::Generar());
    EXPECT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_TRUE(QDir(carpeta()).entryList(QDir::Files).filter("CobCG").isEmpty());

    // a folder that does not exist: told, and the program goes on
    dialogos.mostrados.clear();
    // Neither "no" nor "existe" is there, and the missing folders are not created on the way.
    dialogos.archivos = {QDir(carpeta()).filePath("no/existe/CobCG")};
    EXPECT_FALSE(ArchivoCG::Generar());
    ASSERT_EQ(dialogos.mostrados.size(), 2);
    EXPECT_TRUE(dialogos.mostrados[1].texto.startsWith("No se pudo escribir el archivo")) << dialogos.mostrados[1].texto.toStdString();
    EXPECT_EQ(dialogos.mostrados[1].estilo, ui::vbCritical);
}

// A query that fails is no empty result: told, and no journal is written.
TEST_F(DiarioCobranzas, UnaConsultaQueFallaNoGeneraArchivo)
{
    cliente(1, "Uno");
    instrumento(2, 7, "10");
    pendiente(2, 1, "10");
    const struct { const char* tabla; const char* aparte; } casos[] = {
        {"FormaDePago", "FormaDePagoAparte"},     // the instruments
        {"Empresa", "EmpresaAparte"},             // the group's receipts
    };
    for (const auto& c : casos) {
        // Renaming the table makes the query itself fail. It is renamed back at the end of the
        // round, so the next case fails because of its own table alone.
        sql(QString("ALTER TABLE ") + c.tabla + " RENAME TO " + c.aparte);
        dialogos.mostrados.clear();
        dialogos.archivos = {ruta()};
        EXPECT_FALSE(ArchivoCG::Generar()) << c.tabla;
        EXPECT_FALSE(QFile::exists(ruta())) << c.tabla;
        // The second entry is what separates a failed read from the case of nothing marked, where
        // Generar also returns false but only the dialog is recorded.
        ASSERT_EQ(dialogos.mostrados.size(), 2) << c.tabla;
        EXPECT_TRUE(dialogos.mostrados[1].texto.startsWith("No se pudieron leer los pagos pendientes")) << dialogos.mostrados[1].texto.toStdString();
        EXPECT_EQ(dialogos.mostrados[1].estilo, ui::vbCritical);
        sql(QString("ALTER TABLE ") + c.aparte + " RENAME TO " + c.tabla);
    }
    // the marked groups themselves
    sql("ALTER TABLE PagosPendientes RENAME TO PagosPendientesAparte");
    QString detalle;
    // Called directly, Escribir shows no dialog: the caller learns of the failure through the
    // result and the text left in detalle.
    EXPECT_EQ(ArchivoCG::Escribir(ruta(), nullptr, &detalle), ArchivoCG::Resultado::ErrorLectura);
    EXPECT_FALSE(detalle.isEmpty());
    EXPECT_FALSE(QFile::exists(ruta()));
    sql("ALTER TABLE PagosPendientesAparte RENAME TO PagosPendientes");
}
