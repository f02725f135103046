// The petty-cash store: padded texts, the balance before a day, the period's list with its
// accounts, and a movement written inside a caller's transaction.
#include "common/bdprueba.h"
#include "platform/db/conexion.h"
#include "platform/reloj.h"
#include "purchases/clsCajaChica.h"
#include "shell/clsNegocios.h"
#include "shell/globales.h"

// Movements and accounts are seeded by direct SQL, so the reads of clsCajaChica are checked
// against rows it did not write. Inserts, changes and deletes go through the store and are checked
// by loading into a second object or by counting rows. In the balances, a CC_EoS of 1 adds the
// amount and 2 takes it away.
class CajaChicaClase : public prueba::BdPrueba {
protected:
    void cuenta(int cod, const QString& nombre, int baja = 0)
    {
        ASSERT_TRUE(cn().ejecutar("INSERT INTO Cuentas (Cue_Cod, Cue_Nombre, Cue_Baja) VALUES (?,?,?)",
                                  {bd::pEntero("c", cod), bd::pTexto("n", 30, nombre), bd::pEntero("b", baja)}));
    }
    // One date fills both CC_Fecha and CC_FechaIng. The amount is text with a decimal comma, as
    // Moneda::desdeTexto reads it. ASSERT_TRUE leaves only this helper, so a failed insert marks
    // the test as failed while its body runs on.
    void mov(const QDateTime& fecha, int cod, int eos, const char* importe, const QString& detalle = "x")
    {
        ASSERT_TRUE(cn().ejecutar("INSERT INTO CajaChica (CC_Fecha, CC_Cod, CC_EoS, CC_Importe, CC_FechaIng, CC_Detalle,"
                                  " CC_Comprobante) VALUES (?,?,?,?,?,?,?)",
                                  {bd::pFecha("f", fecha), bd::pEntero("c", cod), bd::pEntero("e", eos),
                                   bd::pMoneda("i", Moneda::desdeTexto(importe)), bd::pFecha("g", fecha),
                                   bd::pTexto("d", 100, detalle), bd::pTexto("k", 10, "0000000001")}));
    }
    static QDateTime dia(int d, int h = 0) { return QDateTime(QDate(2024, 5, d), QTime(h, 0)); }
    int filas() { return valor("SELECT COUNT(*) FROM CajaChica").toInt(); }
};

TEST_F(CajaChicaClase, AltaGuardaTextosCompletadosYDevuelveSuClave)
{
    struct Caso { QString detalle; QString guardado; };
    const QString largo = QString("abcdefghij").repeated(12);
    // The first text has 120 characters and is cut to 100. The second has 3 and gets 97 blanks, so
    // the width counts characters and the ñ takes one place.
    const QList<Caso> casos{{largo, largo.left(100)}, {"ñau", "ñau" + QString(97, ' ')}};
    for (const Caso& c : casos) {
        clsCajaChica m;
        m.Fecha = dia(3);
        m.Cod = 103;
        m.EoS = 1;
        m.Importe = Moneda::desdeTexto("12,5");
        m.User = "ana";
        m.PC = "CAJA";
        m.Detalle = c.detalle;
        // The test never sets FechaIng: addMovimiento has to stamp it, and the stored time must
        // fall between this reading, one second early, and the clock after the load.
        const QDateTime antes = reloj::ahora().addSecs(-1);
        ASSERT_TRUE(m.addMovimiento());
        EXPECT_GT(m.Id, 0);
        // The fitted text is also written back into the object that was saved, so memory and row
        // agree without a reload.
        EXPECT_EQ(m.Detalle, c.guardado);
        EXPECT_EQ(m.Comprobante, QString(10, ' '));
        clsCajaChica l;
        ASSERT_TRUE(l.getMovimiento("CC_Id = " + QString::number(m.Id), ""));
        EXPECT_EQ(l.Detalle, c.guardado);
        EXPECT_EQ(l.User, "ana" + QString(47, ' '));
        EXPECT_EQ(l.PC.size(), 50);
        EXPECT_EQ(l.Comprobante, QString(10, ' '));
        EXPECT_EQ(l.Importe, Moneda::desdeTexto("12,5"));
        EXPECT_EQ(l.Fecha, dia(3));
        EXPECT_GE(l.FechaIng, antes);
        EXPECT_LE(l.FechaIng, reloj::ahora());
    }
    EXPECT_EQ(filas(), 2);
}

TEST_F(CajaChicaClase, SaldoAnteriorCuentaLoDeAntesDelDia)
{
    cuenta(101, "Caja");
    mov(dia(10), 101, 1, "100");
    mov(dia(10, 18), 101, 1, "10");
    mov(dia(11), 999, 2, "30");   // an account that does not exist still counts
    mov(dia(12), 101, 1, "7");
    clsCajaChica c;
    struct Caso { int dia; const char* saldo; };
    // Days 1 and 10 give 0, since the day asked for is not counted. Day 11 gives 100 + 10 = 110,
    // the 18:00 movement belonging to day 10. Day 12 gives 110 - 30 = 80 and day 13 gives 80 + 7 =
    // 87.
    for (const Caso& k : {Caso{1, "0"}, Caso{10, "0"}, Caso{11, "110"}, Caso{12, "80"}, Caso{13, "87"}})
        EXPECT_EQ(c.SaldoAnterior(QDate(2024, 5, k.dia)), Moneda::desdeTexto(k.saldo)) << "dia " << k.dia;
    clsNegocios n;
    // By account the exit of code 999 drops out: 100 + 10 + 7 = 117.
    EXPECT_EQ(n.SaldoCuenta(101, QDate(2024, 5, 1), QDate(2024, 5, 31)), Moneda::desdeTexto("117"));
}

TEST_F(CajaChicaClase, TraerMovimientoListaCadaMovimientoUnaVez)
{
    cuenta(101, "Librería");
    // Code 101 now has two rows, so a plain join on the code would list each of its movements
    // twice. The expected lists hold them once, under the first name.
    cuenta(101, "Otra con el mismo código");
    cuenta(102, "Limpieza");
    mov(dia(9), 101, 1, "1");
    mov(dia(10), 101, 1, "100");
    mov(dia(10), 102, 2, "30");
    mov(dia(10), 555, 1, "5");     // no account: listed, as the balance counts it
    mov(dia(10, 9), 101, 1, "10"); // a time of day on the last day: inside
    mov(dia(11), 101, 1, "2");
    clsCajaChica c;

    struct Caso { QString condicion; QStringList filas; };
    const QList<Caso> casos{
        {"", {"101 1 100 Librería", "102 2 30 Limpieza", "555 1 5 ", "101 1 10 Librería"}},
        {"CC_EoS = 2", {"102 2 30 Limpieza"}},
        {"(CC_Cod = 101)", {"101 1 100 Librería", "101 1 10 Librería"}},
    };
    for (const Caso& k : casos) {
        bd::RS rs = c.TraerMovimiento(QDate(2024, 5, 10), QDate(2024, 5, 10), k.condicion, "CC_Fecha, CC_Id");
        ASSERT_TRUE(rs) << k.condicion.toStdString();
        QStringList vistas;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            vistas << rs->campo("CC_Cod").texto() + " " + rs->campo("CC_EoS").texto() + " "
                          + rs->campo("CC_Importe").moneda().formato(0, false) + " " + rs->campo("Cue_Nombre").texto();
        EXPECT_EQ(vistas, k.filas) << k.condicion.toStdString();
    }
    // That day has movements, so it is the missing order that gives no recordset. A period without
    // rows gives none either, so callers must test the result before walking it.
    EXPECT_FALSE(c.TraerMovimiento(QDate(2024, 5, 10), QDate(2024, 5, 10), "", ""));
    EXPECT_FALSE(c.TraerMovimiento(QDate(2024, 6, 1), QDate(2024, 6, 30), "", "CC_Fecha"));
}

TEST_F(CajaChicaClase, ElAltaEnLaTransaccionDeOtroSeDeshaceConElla)
{
    bd::Conexion propia(CadenaConexion);
    ASSERT_TRUE(propia.abrir());
    // Undoing comes first, so the table is empty again when the second pass starts and the count
    // inside the transaction is 1 both times.
    for (bool confirmar : {false, true}) {
        {
            // The inner braces end the life of t before filas() counts: without a confirmar the
            // insert is undone there.
            bd::Transaccion t(propia);
            ASSERT_TRUE(t.ok());
            clsCajaChica m(propia);
            m.Fecha = dia(2);
            m.Cod = 103;
            m.EoS = 1;
            m.Importe = Moneda::desdeEntero(50);
            m.Detalle = "Cliente (12)";
            ASSERT_TRUE(m.addMovimiento());
            EXPECT_EQ(propia.valor("SELECT COUNT(*) FROM CajaChica").toInt(), 1);
            if (confirmar) ASSERT_TRUE(t.confirmar([] { return bd::sinClave(); }));
        }
        EXPECT_EQ(filas(), confirmar ? 1 : 0) << (confirmar ? "confirmada" : "deshecha");
    }
}

TEST_F(CajaChicaClase, CambioYBajaPorClave)
{
    clsCajaChica m;
    m.Fecha = dia(2);
    m.Cod = 101;
    m.EoS = 1;
    m.Importe = Moneda::desdeEntero(5);
    // The insert fills m.Id, which the update and the delete below depend on, as the test sets no
    // key itself.
    ASSERT_TRUE(m.addMovimiento());
    // Kept to show that updateMovimiento leaves the original entry time alone while it changes
    // other columns.
    const QVariant ing = valor("SELECT CC_FechaIng FROM CajaChica");
    m.EoS = 2;
    m.Detalle = "corregido";
    ASSERT_TRUE(m.updateMovimiento());
    clsCajaChica l;
    ASSERT_TRUE(l.getMovimiento("", ""));
    EXPECT_EQ(l.EoS, 2);
    EXPECT_EQ(l.Detalle.trimmed(), "corregido");
    EXPECT_EQ(valor("SELECT CC_FechaIng FROM CajaChica"), ing);
    ASSERT_TRUE(m.deleteMovimiento());
    EXPECT_EQ(filas(), 0);
}
