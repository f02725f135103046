/*
 * Exercises clsValores against the Valores table: a full add, read, update and delete, loads with
 * missing columns or several rows, the numbering of groups, and the listing of one group. Rows of
 * one group share Val_NumValor. getValor fills the object when a single row matches, while
 * QueValores only returns a record set to walk through.
 */
#include "collections/clsValores.h"
#include "common/bdprueba.h"
#include "platform/db/sqltexto.h"
#include <algorithm>

using namespace prueba;

class InstrumentosValores : public BdPrueba {
protected:
    // Inserts a row of amount 10 directly, without going through clsValores; a banco of 0 means
    // none was given.
    void grupo(int numValor, int cfp, int banco = 0)
    {
        sql("INSERT INTO Valores (Val_CFP, Val_Importe, Val_NumValor, Val_Banco) VALUES (" + QString::number(cfp) + ", 10, "
            + QString::number(numValor) + ", " + QString::number(banco) + ")");
    }
};

TEST_F(InstrumentosValores, AltaRelecturaCambioYBaja)
{
    clsValores v;
    v.CFP = 8;
    v.fecPago = QDateTime(QDate(2024, 2, 29), QTime(0, 0));
    v.Importe = Moneda::desdeCentavos(123456);
    v.Banco = 11;
    v.NroCheque = "1234567890";       // stored as its first 8
    v.FecCheque = QDateTime(QDate(2024, 3, 10), QTime(0, 0));
    // Too large for 16 bits (at most 65535), so the read back below would catch a narrower column.
    v.NumValor = 70000;
    v.EnBanco = QString(60, QChar('x'));   // stored as its first 50
    ASSERT_TRUE(v.addValor());
    ASSERT_GT(v.Id, 0);
    const int id = v.Id;

    clsValores w;
    ASSERT_TRUE(w.getValor("Val_Id = " + QString::number(id), ""));
    EXPECT_EQ(w.Id, id);
    EXPECT_EQ(w.CFP, 8);
    EXPECT_EQ(w.fecPago, v.fecPago);
    EXPECT_EQ(w.Importe, v.Importe);
    EXPECT_EQ(w.Banco, 11);
    EXPECT_EQ(w.NroCheque, "12345678");
    EXPECT_EQ(w.FecCheque, v.FecCheque);
    EXPECT_EQ(w.NumValor, 70000);
    EXPECT_EQ(w.EnBanco, QString(50, QChar('x')));

    w.Importe = Moneda::desdeEntero(5);
    w.CFP = 7;
    ASSERT_TRUE(w.updateValor());
    EXPECT_EQ(valor("SELECT Val_CFP FROM Valores WHERE Val_Id = " + QString::number(id)).toInt(), 7);
    ASSERT_TRUE(w.deleteValor());
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
    // The row went with the first delete, so this call must return false and show the single
    // message counted below; the check before it has to come first, while no message is expected.
    EXPECT_FALSE(w.deleteValor()) << "no row: not reported as deleted";
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Valores").toInt(), 0);
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    EXPECT_TRUE(dialogos.ultimo().contains("ya no existe")) << dialogos.ultimo().toStdString();
}

TEST_F(InstrumentosValores, NulosYVariasFilas)
{
    sql("INSERT INTO Valores (Val_CFP, Val_Importe, Val_NumValor) VALUES (7, 3, 4)");
    clsValores v;
    // Left over on purpose: the load must overwrite it with an empty text, since the row has no
    // cheque number.
    v.NroCheque = "viejo";
    // Blank filter and order are accepted, and the only row in the table is loaded.
    ASSERT_TRUE(v.getValor("  ", "  "));
    EXPECT_EQ(v.FecCheque, FechaNula());
    EXPECT_EQ(v.fecPago, FechaNula());
    EXPECT_EQ(v.NroCheque, "");
    EXPECT_EQ(v.EnBanco, "");
    EXPECT_EQ(v.Banco, 0);

    grupo(4, 8);
    clsValores w;
    bd::RS rs = w.getValor("Val_NumValor = 4", "Val_Id");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(w.Id, 0);   // two rows load nothing
    // No match gives a null record set, not an empty one.
    EXPECT_EQ(w.getValor("Val_NumValor = 5", ""), nullptr);
}

TEST_F(InstrumentosValores, NuevoValorReservaElGrupo)
{
    clsValores v;
    EXPECT_EQ(v.NuevoValor(), 1);
    EXPECT_EQ(v.NuevoValor(), 2);   // handed out, though nothing was written yet
    for (int g : {1, 2, 7}) grupo(g, 7);
    // The number follows the highest group stored, 7, and not the last one handed out, 2, which
    // would give 3.
    EXPECT_EQ(v.NuevoValor(), 8);
    EXPECT_EQ(v.NuevoValor(), 9);
}

TEST_F(InstrumentosValores, QueValoresAgrupaConTipoYBanco)
{
    sql("INSERT INTO Bancos (Banco_Id, Banco_Nombre) VALUES (11, 'Banco Nación')");
    grupo(3, 8, 11);
    grupo(3, 8, 99);    // a bank without a row
    grupo(3, 7);
    grupo(3, 4);        // a kind without a row: not listed
    grupo(5, 7);        // another group

    clsValores v;
    bd::RS rs = v.QueValores(3);
    ASSERT_TRUE(rs);
    QStringList filas;
    for (; !rs->Eof(); rs->MoveNext())
        filas << rs->campo("FP_Desc").texto() + "|" + rs->campo("BancoNombre").texto() + "|" + rs->campo("Val_NumValor").texto();
    // Sorted here so the check doesn't depend on the order of the rows; "Cheque|B" comes before
    // "Cheque||" because B sorts below the bar.
    std::sort(filas.begin(), filas.end());
    // Of the four rows of group 3, bank 99 stays with an empty name and kind 4 drops out, which
    // leaves three.
    EXPECT_EQ(filas, (QStringList{"Cheque|Banco Nación|3", "Cheque||3", "Efectivo||3"}));
    EXPECT_TRUE(rs->existe("Val_EnBanco"));
    EXPECT_TRUE(rs->existe("Val_Id"));
    EXPECT_EQ(v.QueValores(6), nullptr);
}
