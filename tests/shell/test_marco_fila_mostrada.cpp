// The row an object remembers is the row it shows: a stored NULL reads as the column declares
// and is not taken for a change; a value the caller filled in by itself gives way to another
// workstation's; the row opened stays remembered however many others are looked up meanwhile,
// and a walk through many rows remembers a few.
#include "common/bdprueba.h"
#include "customers/clsClientes.h"
#include "platform/db/sqltexto.h"
#include "shell/clsEmpresa.h"
#include <optional>

using namespace prueba;

namespace test_marco_fila_mostrada {

// A follow-up note whose date and type may be missing: a missing date reads as the empty one,
// a missing type (the author's code here) as 7.
class Seguimiento : public ClaseDatos {
public:
    Seguimiento() = default;
    explicit Seguimiento(bd::Conexion& cn) : ClaseDatos(cn) {}
    int Id = 0, Cliente = 0, Tipo = 0;
    QDateTime Fecha;
    QString Detalle;
    bool cargar(int id) { return bool(obtenerPorClave(*this, t(), id)); }
    bool guardar() { return actualizar(*this, t()); }
    static const marco::Tabla<Seguimiento>& t()
    {
        static const marco::Tabla<Seguimiento> t{"Detalle", "Det_Id", &Seguimiento::Id, {
            {"Det_Cliente", &Seguimiento::Cliente},
            {"Det_Fecha", &Seguimiento::Fecha, marco::fechaVacia},
            {"Det_UserAlta", &Seguimiento::Tipo, marco::nuloComo(7)},
            {"Det_Detalle", &Seguimiento::Detalle, 0}}};
        return t;
    }
};

} // namespace test_marco_fila_mostrada

class MarcoFilaMostrada : public BdPrueba {
protected:
    QString fila(int id)
    {
        bd::RS rs = cn().consultar("SELECT Det_Fecha, Det_UserAlta, Det_Detalle FROM Detalle WHERE Det_Id = " + QString::number(id));
        if (!rs || rs->Eof()) return "(sin fila)";
        const bd::Valor f = (*rs)["Det_Fecha"], t = (*rs)["Det_UserAlta"];
        return QStringList({f.esNulo() ? "NULL" : f.fechaHora().toString("yyyy-MM-dd HH:mm"), t.esNulo() ? "NULL" : t.texto(),
                            (*rs)["Det_Detalle"].texto()})
            .join('|');
    }
    // Companies 1 to n: "Sucursal <i> SRL" at "Av. Rivadavia <1000 + i>", receipt counter i.
    void sucursales(int n)
    {
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_Domicilio, Emp_Prov, Emp_CUIT, Emp_NRE) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + QString::number(n) + ") "
            "SELECT i, 'Sucursal ' || CAST(i AS VARCHAR(6)) || ' SRL', 'Av. Rivadavia ' || CAST(1000 + i AS VARCHAR(6)), "
            "1 + i % 3, '30-71234567-1', i FROM n");
    }
    // A company as stored: "name|address|receipt counter".
    QString empresa(int id)
    {
        return valor("SELECT Emp_Nombre || '|' || Emp_Domicilio || '|' || CAST(Emp_NRE AS VARCHAR(10)) FROM empresa WHERE Emp_Id = "
                     + QString::number(id))
            .toString();
    }
};

// What a window shows of the company an object opened: set back into the object before the
// window's save, with the address the user typed.
struct EmpresaMostrada {
    explicit EmpresaMostrada(const clsEmpresa& e) : id(e.Id), prov(e.Prov), nre(e.NRE), nombre(e.Nombre), cuit(e.CUIT) {}
    void poner(clsEmpresa& e, const QString& domicilio) const
    {
        e.Id = id;
        e.Nombre = nombre;
        e.Domicilio = domicilio;
        e.CUIT = cuit;
        e.Prov = prov;
        e.NRE = nre;
    }
    int id, prov, nre;
    QString nombre, cuit;
};

// A note stored without date and type reads them as declared; a save of its text leaves both
// NULL, or keeps what another workstation stored there meanwhile; a date set here is written
// and one set by both is refused.
TEST_F(MarcoFilaMostrada, UnNuloSeLeeComoDeclaraLaColumnaYNoEsUnCambio)
{
    using test_marco_fila_mostrada::Seguimiento;
    struct Caso {
        const char* nombre;
        const char* otro;                      // the other workstation's change after the load
        std::function<void(Seguimiento&)> aqui;
        bool graba;
        const char* queda;                     // Fecha|Tipo|Detalle stored afterwards
    };
    const QDateTime viernes(QDate(2026, 12, 11), QTime(16, 45));
    const Caso casos[] = {
        {"nadie más", "", [](Seguimiento& s) { s.Detalle = "Pidió presupuesto por 12 puestos"; }, true,
         "NULL|NULL|Pidió presupuesto por 12 puestos"},
        {"el otro pone fecha y tipo", "Det_Fecha = '2026-12-10 09:30:00', Det_UserAlta = 3",
         [](Seguimiento& s) { s.Detalle = "Pidió presupuesto por 12 puestos"; }, true,
         "2026-12-10 09:30|3|Pidió presupuesto por 12 puestos"},
        {"fecha puesta aquí", "Det_UserAlta = 3", [&](Seguimiento& s) { s.Fecha = viernes; }, true,
         "2026-12-11 16:45|3|Llamar por la renovación"},
        {"fecha puesta por ambos", "Det_Fecha = '2026-12-10 09:30:00'", [&](Seguimiento& s) { s.Fecha = viernes; }, false,
         "2026-12-10 09:30|NULL|Llamar por la renovación"},
        {"el tipo por omisión escrito aquí", "", [](Seguimiento& s) { s.Tipo = 5; }, true, "NULL|5|Llamar por la renovación"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM Detalle");
        sql("INSERT INTO Detalle (Det_Id, Det_Cliente, Det_Fecha, Det_UserAlta, Det_Detalle) VALUES (31, 123, NULL, NULL, "
            "'Llamar por la renovación')");
        dialogos.limpiar();
        Seguimiento s;
        ASSERT_TRUE(s.cargar(31));
        EXPECT_EQ(s.Fecha, FechaNula());
        EXPECT_EQ(s.Tipo, 7);
        if (*c.otro) sql(QString("UPDATE Detalle SET ") + c.otro + " WHERE Det_Id = 31");
        c.aqui(s);
        EXPECT_EQ(s.guardar(), c.graba);
        if (c.graba) EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
        else EXPECT_EQ(dialogos.mensajes(), QStringList{marco::textoCambiadaPorOtro});
        EXPECT_EQ(fila(31), QString::fromUtf8(c.queda));
    }
    // a row the object never loaded is written as the object holds it
    Seguimiento nuevo;
    nuevo.Id = 31;
    nuevo.Cliente = 123;
    nuevo.Fecha = FechaNula();
    nuevo.Tipo = 7;
    nuevo.Detalle = "Copia";
    ASSERT_TRUE(nuevo.guardar());
    EXPECT_EQ(fila(31), "1900-01-01 00:00|7|Copia");
}

// What the caller fills in by itself (a code put in capitals) is written where the row still
// holds what was loaded there; where another workstation stored something else, that stays,
// without a refusal, and the object then holds it. The user's own change in the same save is
// written either way.
TEST_F(MarcoFilaMostrada, LoQueElLlamadorCompletaCedeAnteOtroPuesto)
{
    struct Caso {
        const char* nombre;
        const char* otro;
        const char* queda;    // CPA|Domicilio|CUIT stored afterwards
        const char* objeto;   // CPA the object holds afterwards
    };
    const Caso casos[] = {
        {"nadie más", "", "C1033AAB|Florida 520 4º|30-71234567-1", "C1033AAB"},
        {"el otro cambió el código", "Emp_CPA = 'C1034AAB'", "C1034AAB|Florida 520 4º|30-71234567-1", "C1034AAB"},
        {"el otro vació el código", "Emp_CPA = NULL, Emp_CUIT = '30712345671'", "|Florida 520 4º|30712345671", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM empresa");
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_Domicilio, Emp_Prov, Emp_CPA, Emp_CUIT, Emp_NRE) "
            "VALUES (1, 'Qel SA', 'Av. Corrientes 1234', 1, 'c1033aab', '30-71234567-1', 7)");
        dialogos.limpiar();
        clsEmpresa e;
        ASSERT_TRUE(e.getEmpresa("Emp_Id = 1", ""));
        if (*c.otro) sql(QString("UPDATE empresa SET ") + c.otro + " WHERE Emp_Id = 1");
        e.Domicilio = "Florida 520 4º";
        e.CPA = e.CPA.toUpper();
        e.marcarRelleno("Emp_CPA");
        EXPECT_TRUE(e.updateEmpresa());
        EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
        EXPECT_EQ(valor("SELECT COALESCE(Emp_CPA, '') || '|' || Emp_Domicilio || '|' || Emp_CUIT FROM empresa WHERE Emp_Id = 1").toString(),
                  QString::fromUtf8(c.queda));
        EXPECT_EQ(e.CPA, QString(c.objeto));
        // the filling is forgotten after that save: the next change of the code is the user's
        sql("UPDATE empresa SET Emp_CPA = 'B1900' WHERE Emp_Id = 1");
        e.CPA = "C1001AAA";
        EXPECT_FALSE(e.updateEmpresa());
        EXPECT_EQ(valor("SELECT Emp_CPA FROM empresa WHERE Emp_Id = 1").toString(), "B1900");
    }
}

// A window loads its row and then looks up other rows of the table through the same object
// (by key and by another column): the row stays remembered, so its save writes only what the
// window changed and keeps what another workstation stored meanwhile. A row the object never
// loaded is still written whole.
TEST_F(MarcoFilaMostrada, LaFilaAbiertaNoSeOlvidaTrasOtrasBusquedas)
{
    QStringList filas;
    for (int i = 1; i <= 60; ++i)
        filas << QString("(%1, 'Sucursal %1 SRL', 'Av. Rivadavia %2', %3, '30-7123456%4-1', %5)")
                     .arg(i).arg(1000 + i * 37).arg(1 + i % 3).arg(i % 10).arg(i * 11);
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_Domicilio, Emp_Prov, Emp_CUIT, Emp_NRE) VALUES " + filas.join(", "));
    for (int busquedas : {7, 8, 9, 50}) {
        SCOPED_TRACE(busquedas);
        sql("UPDATE empresa SET Emp_Nombre = 'Sucursal 1 SRL', Emp_NRE = 11, Emp_Domicilio = 'Av. Rivadavia 1037' WHERE Emp_Id = 1");
        clsEmpresa e;
        ASSERT_TRUE(e.getEmpresa("Emp_Id = 1", ""));
        // what the window shows of its row
        const EmpresaMostrada mostrada(e);
        for (int i = 0; i < busquedas; ++i) {
            const int otra = 2 + i;
            ASSERT_TRUE(i % 2 ? e.getEmpresa("Emp_Id = " + QString::number(otra), "")
                              : e.getEmpresa("Emp_Nombre = " + bd::Texto("Sucursal " + QString::number(otra) + " SRL"), ""));
        }
        sql("UPDATE empresa SET Emp_Nombre = 'Casa Central SA', Emp_NRE = 41 WHERE Emp_Id = 1");
        // the window sets its fields back and saves, the address changed
        mostrada.poner(e, QString::fromUtf8("Florida 520 4º"));
        dialogos.limpiar();
        EXPECT_TRUE(e.updateEmpresa());
        EXPECT_EQ(empresa(1), QString::fromUtf8("Casa Central SA|Florida 520 4º|41"));
        EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    }
    // an object that never loaded the row writes what it sets
    clsEmpresa lote;
    lote.Id = 2;
    lote.Nombre = "Sucursal 2 SA";
    lote.Domicilio = "Lavalle 300";
    lote.Prov = 1;
    lote.NRE = 5;
    ASSERT_TRUE(lote.updateEmpresa());
    EXPECT_EQ(valor("SELECT Emp_Nombre || '|' || Emp_Domicilio || '|' || COALESCE(Emp_CUIT, '') || '|' || CAST(Emp_NRE AS VARCHAR(10)) "
                    "FROM empresa WHERE Emp_Id = 2")
                  .toString(),
              "Sucursal 2 SA|Lavalle 300||5");
}

// A long run that loads row after row through one object and then saves one of them, a row
// saved twice in a row, and a change undone with its transaction: each save writes what it sets, keeps what another workstation stored in the
// other columns, and refuses nothing of its own.
TEST_F(MarcoFilaMostrada, LasFilasRecordadasNoRehusanLoPropio)
{
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_Domicilio, Emp_Prov, Emp_CUIT, Emp_NRE) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
        "SELECT i, 'Sucursal ' || CAST(i AS VARCHAR(6)), 'Av. Rivadavia ' || CAST(1000 + i AS VARCHAR(6)), 1 + i % 3, "
        "'30-71234567-1', i FROM n");
    clsEmpresa e;
    for (int i = 1; i <= 10000; ++i) ASSERT_TRUE(e.getEmpresa("Emp_Id = " + QString::number(i), ""));
    // the first row again, as a window opens it; another workstation renames it meanwhile
    ASSERT_TRUE(e.getEmpresa("Emp_Id = 3", ""));
    sql("UPDATE empresa SET Emp_Nombre = 'Casa Central SA' WHERE Emp_Id = 3");
    dialogos.limpiar();
    e.Domicilio = "Florida 520 4º";
    EXPECT_TRUE(e.updateEmpresa());
    e.NRE = 41;
    EXPECT_TRUE(e.updateEmpresa());
    e.Domicilio = "Florida 522";
    EXPECT_TRUE(e.updateEmpresa());
    EXPECT_EQ(empresa(3), QString::fromUtf8("Casa Central SA|Florida 522|41"));
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();

    // a change undone with the caller's transaction: the next save compares with the row stored
    {
        bd::Transaccion t(e.conexion());
        ASSERT_TRUE(t.ok());
        e.Domicilio = "Lavalle 300";
        ASSERT_TRUE(e.updateEmpresa());
    }
    EXPECT_EQ(empresa(3), QString::fromUtf8("Casa Central SA|Florida 522|41"));
    e.Domicilio = "Lavalle 310";
    EXPECT_TRUE(e.updateEmpresa());
    EXPECT_EQ(empresa(3), QString::fromUtf8("Casa Central SA|Lavalle 310|41"));
}

// A time taken from the clock carries milliseconds, which a database may not keep (SQLite's
// text keeps the second): what the object remembers of its own save is what was stored, so
// the next change of the same column by the same object is no conflict with itself, while
// another workstation's time between them still is.
TEST_F(MarcoFilaMostrada, UnaHoraConMilisegundosGuardadaDosVecesNoSeRehusa)
{
    using test_marco_fila_mostrada::Seguimiento;
    sql("INSERT INTO Detalle (Det_Id, Det_Cliente, Det_Fecha, Det_UserAlta, Det_Detalle) VALUES (32, 123, '2026-12-10 09:30:00', 3, "
        "'Llamar por la renovación')");
    Seguimiento s;
    ASSERT_TRUE(s.cargar(32));
    dialogos.limpiar();
    s.Fecha = QDateTime(QDate(2026, 12, 11), QTime(16, 45, 12, 340));
    ASSERT_TRUE(s.guardar());
    s.Fecha = QDateTime(QDate(2026, 12, 11), QTime(16, 47, 3, 125));
    EXPECT_TRUE(s.guardar()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(fila(32), QString::fromUtf8("2026-12-11 16:47|3|Llamar por la renovación"));
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    // another workstation's time in between is still a conflict
    sql("UPDATE Detalle SET Det_Fecha = '2026-12-12 08:00:00' WHERE Det_Id = 32");
    s.Fecha = QDateTime(QDate(2026, 12, 11), QTime(17, 0, 0, 500));
    EXPECT_FALSE(s.guardar());
    EXPECT_EQ(fila(32), QString::fromUtf8("2026-12-12 08:00|3|Llamar por la renovación"));
}

// A batch walks row after row through one object (a mailing, a card return): the object
// remembers a few rows, not one for each row walked. The row it opened before the walk is
// still saved with only its change afterwards, and so is the last row walked: another
// workstation's change of another column stays in both.
TEST_F(MarcoFilaMostrada, UnRecorridoLargoNoRecuerdaCadaFila)
{
    sucursales(3000);
    clsEmpresa e;
    ASSERT_TRUE(e.getEmpresa("Emp_Id = 1", ""));
    const EmpresaMostrada mostrada(e);
    // every row after it, by key and now and then by name
    for (int i = 2; i <= 3000; ++i)
        ASSERT_TRUE(i % 10 ? e.getEmpresa("Emp_Id = " + QString::number(i), "")
                           : e.getEmpresa("Emp_Nombre = " + bd::Texto("Sucursal " + QString::number(i) + " SRL"), ""));
    EXPECT_LE(e.filasRecordadas(), 100u);

    dialogos.limpiar();
    sql("UPDATE empresa SET Emp_NRE = 4141 WHERE Emp_Id = 3000");
    e.Domicilio = "Florida 520 4º";
    EXPECT_TRUE(e.updateEmpresa());
    EXPECT_EQ(empresa(3000), QString::fromUtf8("Sucursal 3000 SRL|Florida 520 4º|4141"));

    sql("UPDATE empresa SET Emp_Nombre = 'Casa Central SA' WHERE Emp_Id = 1");
    mostrada.poner(e, "Lavalle 300");
    EXPECT_TRUE(e.updateEmpresa());
    EXPECT_EQ(empresa(1), QString::fromUtf8("Casa Central SA|Lavalle 300|1"));
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_LE(e.filasRecordadas(), 100u);
}

// The completion of customers from the old system: inside one transaction each customer is
// loaded, its invoice name set and saved through one clsClientes. The object remembers a few
// rows, not one for each customer. When the transaction is undone, what it remembers of the last
// customer is that customer as stored, so the same save run again writes the invoice name once
// more, and keeps another workstation's change of another column.
TEST_F(MarcoFilaMostrada, UnLoteQueGrabaCadaFilaEnUnaTransaccionNoLasRecuerdaTodas)
{
    QStringList filas;
    for (int i = 1; i <= 1500; ++i)
        filas << QString("(%1, 1, 'Cliente %1 Muñoz SRL', '', 'Av. Rivadavia %2', 'CABA', '30-71234567-1', 0, 0, 0, 0, 0, 0, 0, "
                         "0, 0, 0, 0, 0, 0, 0, %3)")
                     .arg(i).arg(1000 + i).arg(i % 7 ? "0" : "-1520.75");
    for (int desde = 0; desde < filas.size(); desde += 500)
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Estado, Cli_Nombre, Cli_FacNombre, Cli_Domicilio, Cli_Localidad, Cli_CUIT, "
            "Cli_Prov, Cli_Imputacion, Cli_CondiPago, Cli_TipoIva, Cli_FacProv, Cli_Despacho, Cli_Tarjeta, Cli_Vendedor, "
            "Cli_Zona, Cli_Version, Cli_UserAlta, Cli_UserModi, Cli_Etiqueta, Cli_Negro, Cli_Saldo) VALUES "
            + filas.mid(desde, 500).join(", "));
    clsClientes cli;
    {
        bd::Transaccion t(cli.conexion());
        ASSERT_TRUE(t.ok());
        for (int cod = 1; cod <= 1500; ++cod) {
            ASSERT_TRUE(cli.getClientes("Cli_Cod = " + QString::number(cod), ""));
            cli.FacNombre = cli.Nombre;
            ASSERT_TRUE(cli.updateClientes()) << cod;
        }
        EXPECT_LE(cli.filasRecordadas(), 100u);
        // undone: nothing of the run is stored
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Clientes WHERE Cli_FacNombre <> ''").toInt(), 0);
    dialogos.limpiar();
    sql("UPDATE Clientes SET Cli_Localidad = 'Quilmes' WHERE Cli_Cod = 1500");
    cli.FacNombre = cli.Nombre;
    EXPECT_TRUE(cli.updateClientes());
    EXPECT_EQ(valor("SELECT Cli_FacNombre || '|' || Cli_Domicilio || '|' || Cli_Localidad FROM Clientes WHERE Cli_Cod = 1500").toString(),
              QString::fromUtf8("Cliente 1500 Muñoz SRL|Av. Rivadavia 2500|Quilmes"));
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
}

// A window's save of the row it opened runs inside a caller's transaction that is undone: the
// row is still the one the window has open, as loaded. A walk through many other rows through the
// same object afterwards does not make it forget that row, so the save made again writes only the
// window's change and keeps another workstation's change of another column.
TEST_F(MarcoFilaMostrada, LaFilaAbiertaSigueAbiertaSiSuGuardadoSeDeshace)
{
    sucursales(300);
    clsEmpresa e;
    ASSERT_TRUE(e.getEmpresa("Emp_Id = 1", ""));
    const EmpresaMostrada mostrada(e);
    {
        bd::Transaccion t(e.conexion());
        ASSERT_TRUE(t.ok());
        e.Domicilio = "Lavalle 300";
        ASSERT_TRUE(e.updateEmpresa());
        // undone: nothing stored
    }
    ASSERT_EQ(valor("SELECT Emp_Domicilio FROM empresa WHERE Emp_Id = 1").toString(), "Av. Rivadavia 1001");
    for (int i = 2; i <= 300; ++i) ASSERT_TRUE(e.getEmpresa("Emp_Id = " + QString::number(i), ""));

    dialogos.limpiar();
    sql("UPDATE empresa SET Emp_Nombre = 'Casa Central SA' WHERE Emp_Id = 1");
    mostrada.poner(e, "Lavalle 300");
    EXPECT_TRUE(e.updateEmpresa());
    EXPECT_EQ(empresa(1), "Casa Central SA|Lavalle 300|1");
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
}

// The same save undone, with the walk through the other rows inside the caller's transaction,
// after the save: the row's undo note is kept with it, so once undone the row is still the one
// the window has open, as loaded, and the save made again keeps another workstation's rename.
// Committed instead, the rows kept for the undo go back among the others: a long walk afterwards
// remembers a few rows again.
TEST_F(MarcoFilaMostrada, LaFilaAbiertaNoSeOlvidaSiOtrasSeCarganAntesDeDeshacerSuGuardado)
{
    sucursales(400);
    for (int otras : {64, 65, 200}) {
        SCOPED_TRACE(otras);
        sql("UPDATE empresa SET Emp_Nombre = 'Sucursal 1 SRL', Emp_Domicilio = 'Av. Rivadavia 1001' WHERE Emp_Id = 1");
        clsEmpresa e;
        ASSERT_TRUE(e.getEmpresa("Emp_Id = 1", ""));
        const EmpresaMostrada mostrada(e);
        {
            bd::Transaccion t(e.conexion());
            ASSERT_TRUE(t.ok());
            e.Domicilio = "Lavalle 300";
            ASSERT_TRUE(e.updateEmpresa());
            for (int i = 2; i < 2 + otras; ++i) ASSERT_TRUE(e.getEmpresa("Emp_Id = " + QString::number(i), ""));
            // undone: nothing stored
        }
        ASSERT_EQ(empresa(1), "Sucursal 1 SRL|Av. Rivadavia 1001|1");
        // the other workstation renames the company
        sql("UPDATE empresa SET Emp_Nombre = 'Casa Central SA' WHERE Emp_Id = 1");
        dialogos.limpiar();
        mostrada.poner(e, "Lavalle 300");
        EXPECT_TRUE(e.updateEmpresa());
        EXPECT_EQ(empresa(1), "Casa Central SA|Lavalle 300|1");
        EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    }

    clsEmpresa e;
    ASSERT_TRUE(e.getEmpresa("Emp_Id = 1", ""));
    for (int i = 2; i <= 60; ++i) ASSERT_TRUE(e.getEmpresa("Emp_Id = " + QString::number(i), ""));
    {
        bd::Transaccion t(e.conexion());
        ASSERT_TRUE(t.ok());
        // the rows remembered before the transaction, written in it
        for (int i = 1; i <= 60; ++i) {
            ASSERT_TRUE(e.getEmpresa("Emp_Id = " + QString::number(i), ""));
            e.Domicilio = "Lavalle " + QString::number(300 + i);
            ASSERT_TRUE(e.updateEmpresa());
        }
        for (int i = 61; i <= 200; ++i) ASSERT_TRUE(e.getEmpresa("Emp_Id = " + QString::number(i), ""));
        ASSERT_TRUE(t.confirmar([] { return bd::sinClave(); }));
    }
    EXPECT_EQ(empresa(60), "Sucursal 60 SRL|Lavalle 360|60");
    for (int i = 201; i <= 400; ++i) ASSERT_TRUE(e.getEmpresa("Emp_Id = " + QString::number(i), ""));
    EXPECT_LE(e.filasRecordadas(), 100u);
}

// The row the window opens inside a caller's transaction in which the object already wrote
// another row (a run that stores a branch, then opens the head office): saved, then more rows
// than the object keeps are looked up, and the transaction is undone. The row is still the one
// the window has open, as loaded: saved again, another workstation's rename of the company stays.
TEST_F(MarcoFilaMostrada, LaFilaAbiertaEnLaTransaccionNoSeOlvidaSiOtrasSeCarganAntesDeDeshacer)
{
    sucursales(300);
    for (int otras : {64, 200}) {
        SCOPED_TRACE(otras);
        sql("UPDATE empresa SET Emp_Nombre = 'Sucursal 1 SRL', Emp_Domicilio = 'Av. Rivadavia 1001' WHERE Emp_Id = 1");
        clsEmpresa e;
        std::optional<EmpresaMostrada> mostrada;
        {
            bd::Transaccion t(e.conexion());
            ASSERT_TRUE(t.ok());
            ASSERT_TRUE(e.getEmpresa("Emp_Id = 250", ""));
            e.Domicilio = "Florida 520 4º";
            ASSERT_TRUE(e.updateEmpresa());
            // first loaded here, with the transaction's undo already noted
            ASSERT_TRUE(e.getEmpresa("Emp_Id = 1", ""));
            mostrada.emplace(e);
            e.Domicilio = "Lavalle 300";
            ASSERT_TRUE(e.updateEmpresa());
            for (int i = 2; i < 2 + otras; ++i) ASSERT_TRUE(e.getEmpresa("Emp_Id = " + QString::number(i), ""));
            // undone: nothing stored
        }
        ASSERT_EQ(empresa(1), "Sucursal 1 SRL|Av. Rivadavia 1001|1");
        sql("UPDATE empresa SET Emp_Nombre = 'Casa Central SA' WHERE Emp_Id = 1");
        dialogos.limpiar();
        mostrada->poner(e, "Lavalle 300");
        EXPECT_TRUE(e.updateEmpresa());
        EXPECT_EQ(empresa(1), "Casa Central SA|Lavalle 300|1");
        EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    }
}
