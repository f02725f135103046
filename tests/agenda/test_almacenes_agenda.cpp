// The visit, task and agenda stores on a real database.
#include "agenda/clsAgenda.h"
#include "agenda/clsTareas.h"
#include "agenda/clsVisitas.h"
#include "common/bdprueba.h"
#include "platform/db/sqltexto.h"
#include "platform/fechas.h"
#include "platform/reloj.h"

// Exercises the three stores against a database: each test writes rows through a store object or
// raw SQL, then reads them back through the same kind of object or a direct query. A store object
// doubles as the loaded record, so the tests also check when a query fills its fields and when it
// leaves them alone. Lookups answer null when no row matches, so results are checked before use.
// One test, on the visit code texts, needs no database and runs without a fixture.
class AlmacenVisitas : public prueba::BdPrueba {
protected:
    // Adds a visit with fixed filler fields and returns its id, so a test states only customer,
    // day, state and survey flag. The check inside is an EXPECT because gtest's ASSERT macros work
    // only in functions returning void.
    int visita(int cliente, const QDate& dia, int estado, bool envio = false)
    {
        clsVisitas v;
        v.Cliente = cliente;
        v.Fecha = QDateTime(dia, QTime(0, 0));
        v.Visitante = "20";
        v.Motivo = "1 Visita ";
        v.Estado = estado;
        v.Hora = "3";
        v.Duracion = 1;
        EXPECT_TRUE(v.addVisita());
        // The flag has to be set by SQL after the insert, since addVisita stores 0 whatever the
        // object holds.
        if (envio) sql("UPDATE Visitas SET Vis_Envio = 1 WHERE Vis_Id = " + QString::number(v.Id));
        return v.Id;
    }
    // A null QString becomes SQL NULL while an empty one becomes an empty text, so a customer
    // without mail can be built in both forms.
    void cliente(int cod, const QString& mail)
    {
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_email) VALUES (" + QString::number(cod) + ", 'Cliente "
            + QString::number(cod) + "', " + (mail.isNull() ? QString("NULL") : bd::Texto(mail)) + ")");
    }
};

TEST_F(AlmacenVisitas, AltaLecturaYReescritura)
{
    clsVisitas v;
    // 40000 is above 32767, so a code cut to a signed 16-bit value would fail the read back below.
    v.Cliente = 40000;   // codes are 32-bit
    v.Fecha = QDateTime(QDate(2026, 3, 9), QTime(0, 0));
    v.Visitante = "24";
    v.Motivo = "Instalación";
    v.Estado = 1;
    v.EstMotivo = "llamar antes";
    v.Hora = "17";
    v.Duracion = 3;
    v.Detalle = QString(500, 'x');
    v.Envio = true;   // a new visit is never surveyed
    ASSERT_TRUE(v.addVisita());
    // addVisita clears the flag in the object as well as in the row, so the caller's copy agrees
    // with the table.
    EXPECT_FALSE(v.Envio);
    EXPECT_EQ(valor("SELECT Vis_Envio FROM Visitas WHERE Vis_Id = " + QString::number(v.Id)).toInt(), 0);

    clsVisitas l;
    ASSERT_NE(l.UnaVisita(v.Id), nullptr);
    EXPECT_EQ(l.Cliente, 40000);
    EXPECT_EQ(l.Fecha.date(), QDate(2026, 3, 9));
    EXPECT_EQ(l.Visitante, "24");
    EXPECT_EQ(l.Motivo, QString::fromUtf8("Instalación"));
    EXPECT_EQ(l.EstMotivo, "llamar antes");
    EXPECT_EQ(l.Hora, "17");
    EXPECT_EQ(l.Duracion, 3);
    EXPECT_EQ(l.Detalle.size(), 500);

    // update rewrites the flag as loaded
    sql("UPDATE Visitas SET Vis_Envio = 1 WHERE Vis_Id = " + QString::number(v.Id));
    // The reload matters: l still holds the flag as false from the first read, and updateVisita
    // writes what the object holds, so without it the 1 just set would go back to 0.
    ASSERT_NE(l.UnaVisita(v.Id), nullptr);
    l.Estado = 2;
    ASSERT_TRUE(l.updateVisita());
    EXPECT_EQ(valor("SELECT Vis_Estado FROM Visitas WHERE Vis_Id = " + QString::number(v.Id)).toInt(), 2);
    EXPECT_EQ(valor("SELECT Vis_Envio FROM Visitas WHERE Vis_Id = " + QString::number(v.Id)).toInt(), 1);

    // A lookup that finds nothing returns null and keeps the loaded record, which is why
    // deleteVisita can still remove the original row afterwards.
    EXPECT_EQ(l.UnaVisita(v.Id + 100), nullptr);
    EXPECT_EQ(l.Id, v.Id);
    ASSERT_TRUE(l.deleteVisita());
    EXPECT_EQ(valor("SELECT count(*) FROM Visitas").toInt(), 0);
}

TEST_F(AlmacenVisitas, GetVisitaCargaSoloConUnaFila)
{
    const int a = visita(7, QDate(2026, 3, 2), 1);
    visita(7, QDate(2026, 3, 3), 2);
    // Raw SQL leaves out the date, the texts and the survey flag, to show what a load makes of
    // columns that were not given.
    sql("INSERT INTO Visitas (Vis_Cliente, Vis_Estado) VALUES (9, 1)");
    clsVisitas v;
    ASSERT_NE(v.getVisita("Vis_Id = " + QString::number(a), ""), nullptr);
    EXPECT_EQ(v.Fecha.date(), QDate(2026, 3, 2));
    const bd::RS dos = v.getVisita("Vis_Cliente = 7", "Vis_Fecha DESC");
    ASSERT_NE(dos, nullptr);
    EXPECT_EQ(dos->RecordCount(), 2);
    // Two rows matched, so the recordset came back but the fields were not loaded: v still holds
    // the visit from the single-row query.
    EXPECT_EQ(v.Id, a);
    EXPECT_EQ(v.getVisita("Vis_Cliente = 8", ""), nullptr);
    // a visit without date reads as the null date, without texts as empty ones
    ASSERT_NE(v.getVisita("Vis_Cliente = 9", "  "), nullptr);
    EXPECT_EQ(v.Fecha, FechaNula());
    EXPECT_EQ(v.Motivo, "");
    EXPECT_FALSE(v.Envio);
}

// The expected counts add up by window for customer 5. This month onwards takes the 1st and next
// month's visit, 2; three months back adds yesterday's month end and the exact limit, 4; six
// months back adds nothing, as the next visit lies one day before it, 4; twelve months back adds
// that one and the exact limit, 6; the total adds the visit 13 months back, 7.
TEST_F(AlmacenVisitas, CantidadVisitasPorMeses)
{
    // Dates hang from the first of the current month so the test holds on whatever day it runs.
    // Day 1 exists in all months, so addMonths has no day to clip.
    const QDate primero(reloj::hoy().year(), reloj::hoy().month(), 1);
    visita(5, primero, 1);                       // the 1st counts in the month
    visita(5, primero.addDays(-1), 4);           // last month's last day: 3 months on
    visita(5, primero.addMonths(1), 1);          // next month counts everywhere
    visita(5, primero.addMonths(-3), 3);         // exactly 3 months before
    visita(5, primero.addMonths(-6).addDays(-1), 2);
    visita(5, primero.addMonths(-12), 2);
    visita(5, primero.addMonths(-13), 2);
    visita(6, primero, 1);                       // another customer
    clsVisitas v;
    const bd::RS rs = v.CantidadVisitas(5);
    ASSERT_NE(rs, nullptr);
    QList<int> cuentas;
    for (int i = 0; i < 5; ++i) cuentas << rs->campo(i).entero();
    EXPECT_EQ(cuentas, (QList<int>{2, 4, 4, 6, 7}));
    EXPECT_EQ(rs->campo("Total").entero(), 7);

    // Counts by customer and state with no date limit: the three visits in state 2 include the one
    // 13 months back. State 1 gives 2, because the third such visit belongs to customer 6.
    EXPECT_EQ(v.CuantasVisitas(5, 2), 3);
    EXPECT_EQ(v.CuantasVisitas(5, 1), 2);
    EXPECT_EQ(v.CuantasVisitas(8, 2), 0);
}

// A visit is picked when its day lies in the range with both ends included, its state is 1 or 2,
// its flag is unset and its customer has a mail. Each row marked false breaks one of these
// conditions, so a failure points at a single rule.
TEST_F(AlmacenVisitas, EnviarVisitasYMarca)
{
    cliente(1, "uno@ejemplo.com");
    cliente(2, "");
    cliente(3, QString());
    const QDate desde(2026, 5, 4), hasta(2026, 5, 11);
    struct Caso { int cliente; QDate dia; int estado; bool envio; bool sale; } casos[] = {
        {1, desde, 1, false, true},
        {1, hasta, 2, false, true},                // the end day is in
        {1, QDate(2026, 5, 7), 3, false, false},
        {1, QDate(2026, 5, 7), 4, false, false},
        {1, QDate(2026, 5, 7), 2, true, false},    // surveyed already
        {1, hasta.addDays(1), 2, false, false},
        {1, desde.addDays(-1), 2, false, false},
        {2, QDate(2026, 5, 7), 2, false, false},   // empty mail
        {3, QDate(2026, 5, 7), 2, false, false},   // no mail
    };
    QList<int> esperadas;
    for (const auto& c : casos) {
        const int id = visita(c.cliente, c.dia, c.estado, c.envio);
        if (c.sale) esperadas << id;
    }
    clsVisitas v;
    bd::RS rs = v.EnviarVisitas(desde, hasta);
    ASSERT_NE(rs, nullptr);
    QList<int> ids;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        ids << rs->campo("Vis_Id").entero();
        EXPECT_EQ(rs->campo("cli_email").texto(), "uno@ejemplo.com");
    }
    // The ids are sorted because the query's order is not part of this check; the expected list is
    // already in insertion order.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, esperadas);

    EXPECT_TRUE(v.EnvioMailVisita(esperadas[0]));
    // Marking twice, or marking an id that has no row, still counts as success: the result tells
    // that the statement ran, not that a row changed.
    EXPECT_TRUE(v.EnvioMailVisita(esperadas[0]));
    EXPECT_TRUE(v.EnvioMailVisita(99999));
    rs = v.EnviarVisitas(desde, hasta);
    ASSERT_NE(rs, nullptr);
    // Two visits qualified before; marking the first leaves just the second.
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->campo("Vis_Id").entero(), esperadas[1]);
}

TEST(PuroVisitas, CodigosATexto)
{
    // The checked codes fit half-hour steps from 09:00: code 10 is nine steps on, 13:30, and code
    // 17 is sixteen steps on, 17:00.
    EXPECT_EQ(visitas::HoraVisita(1), "09:00");
    EXPECT_EQ(visitas::HoraVisita("10"), "13:30");
    EXPECT_EQ(visitas::HoraVisita(17), "17:00");
    // Codes just outside 1 to 17, blank or not numeric give an empty text rather than an error.
    for (const QString c : {"0", "18", "", "x", "-1"}) EXPECT_EQ(visitas::HoraVisita(c), "") << c.toStdString();
    EXPECT_EQ(visitas::EstadoVisita(3), "Suspendida");
    EXPECT_EQ(visitas::EstadoVisita(5), "");
    EXPECT_EQ(visitas::DuracionVisita(3), QString::fromUtf8("Todo el día"));
    EXPECT_EQ(visitas::DuracionVisita(0), "No informada");
}

class AlmacenTareas : public prueba::BdPrueba {
protected:
    // Adds a task due diasVence days after 1 June 2026 and returns its id. The description joins
    // assignee, owner and due offset, so "t7-3-5" identifies a row in the expected lists.
    int tarea(int usuario, int propietario, int diasVence, bool completa)
    {
        clsTareas t;
        t.Usuario = usuario;
        t.Propietario = propietario;
        t.Vence = QDateTime(QDate(2026, 6, 1).addDays(diasVence), QTime(0, 0));
        t.Alta = QDateTime(QDate(2026, 5, 1), QTime(10, 30));
        t.Desc = QString("t%1-%2-%3").arg(usuario).arg(propietario).arg(diasVence);
        t.Estado = completa;
        EXPECT_TRUE(t.addTarea());
        // The id is read as the highest in the table, which holds because ids grow and no other
        // task is added in between.
        return valor("SELECT max(Tar_Id) FROM Tareas").toInt();
    }
};

TEST_F(AlmacenTareas, MisTareas)
{
    // The first item spells out the pair type, which lets the remaining ones be plain braces.
    for (auto [id, nombre] : {std::pair{3, "Ana"}, {7, "Beto"}, {9, "Carla"}})
        sql("INSERT INTO Usuarios (User_Id, User_Nombre) VALUES (" + QString::number(id) + ", '" + nombre + "')");
    tarea(0, 3, 1, false);   // for everybody
    tarea(7, 3, 5, false);   // for Beto, from Ana
    tarea(7, 9, 3, true);
    tarea(9, 7, 4, false);   // for Carla, from Beto: never Beto's
    tarea(3, 3, 2, false);

    struct Caso { int usuario, ver, propietario; QStringList filas; } casos[] = {
        {7, 0, 0, {"t7-3-5 Beto Ana 0", "t7-9-3 Beto Carla 1", "t0-3-1 Todos Ana 0"}},
        {7, 1, 0, {"t7-9-3 Beto Carla 1"}},
        {7, 2, 0, {"t7-3-5 Beto Ana 0", "t0-3-1 Todos Ana 0"}},
        {7, 0, 3, {"t7-3-5 Beto Ana 0", "t0-3-1 Todos Ana 0"}},
        {7, 2, 9, {}},
        {3, 0, 0, {"t3-3-2 Ana Ana 0", "t0-3-1 Todos Ana 0"}},
        {5, 0, 0, {"t0-3-1 Todos Ana 0"}},
    };
    clsTareas t;
    for (const auto& c : casos) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.usuario).arg(c.ver).arg(c.propietario).toStdString());
        const bd::RS rs = t.MisTareas(c.usuario, c.ver, c.propietario);
        QStringList filas;
        if (rs)
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
                filas << rs->campo("Tar_Desc").texto() + " " + rs->campo("User_Nombre").texto() + " "
                             + rs->campo("Propietario").texto() + " " + QString::number(rs->campo("Tar_Estado").booleano() ? 1 : 0);
        EXPECT_EQ(filas, c.filas);
        // An empty result is a null recordset, not one with zero rows, so callers must test the
        // pointer before moving through it.
        EXPECT_EQ(rs == nullptr, c.filas.isEmpty());
    }
}

TEST_F(AlmacenTareas, MarcarCompletadaYAltaFallida)
{
    const int id = tarea(0, 3, 1, false);
    clsTareas t;
    EXPECT_TRUE(t.MarcarCompletada(id));
    // Completing a finished task succeeds again and leaves it completed; the call does not toggle
    // the state.
    EXPECT_TRUE(t.MarcarCompletada(id));
    EXPECT_EQ(valor("SELECT Tar_Estado FROM Tareas WHERE Tar_Id = " + QString::number(id)).toInt(), 1);
    ASSERT_NE(t.getTareas("Tar_Id = " + QString::number(id), ""), nullptr);
    EXPECT_TRUE(t.Estado);
    EXPECT_EQ(t.Alta, QDateTime(QDate(2026, 5, 1), QTime(10, 30)));

    t.Desc = QString(101, 'x');   // wider than the column: refused with the error box
    // Cleared first so that the count below covers only the box shown by the failed insert.
    dialogos.limpiar();
    EXPECT_FALSE(t.addTarea());
    EXPECT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_EQ(valor("SELECT count(*) FROM Tareas").toInt(), 1);
}

class AlmacenAgenda : public prueba::BdPrueba {};

TEST_F(AlmacenAgenda, AltaConAuditoriaYLectura)
{
    clsAgenda a;
    a.CodCli = 12;
    a.CodEven = 8;
    a.Inicio = QDateTime(QDate(2026, 6, 3), QTime(9, 30));
    a.Fin = QDateTime(QDate(2026, 6, 3), QTime(11, 0));
    a.Aviso = a.Inicio;
    a.UserAlta = 4;
    a.FecAlta = QDateTime(QDate(2026, 6, 1), QTime(8, 0));
    a.PCAlta = "PUESTO-DE-RECEPCION-PLANTA-BAJA";   // cut to 20
    // The change fields are filled on purpose: addAgenda ignores them, and the new row reads back
    // with user 0, the null date and an empty PC name.
    a.UserModi = 9;
    a.PCModi = "otro";
    ASSERT_TRUE(a.addAgenda());
    EXPECT_GT(a.Id, 0);
    const int primero = a.Id;

    clsAgenda l;
    ASSERT_NE(l.getAgenda("Age_Id = " + QString::number(primero), " "), nullptr);
    EXPECT_EQ(l.CodCli, 12);
    EXPECT_EQ(l.CodEven, 8);
    EXPECT_EQ(l.Inicio, a.Inicio);
    EXPECT_EQ(l.Fin, a.Fin);
    EXPECT_EQ(l.PCAlta, "PUESTO-DE-RECEPCION-");
    EXPECT_EQ(l.UserModi, 0);
    EXPECT_EQ(l.FecModi, FechaNula());
    EXPECT_EQ(l.PCModi, "");
    // The column holds a single space while the object reads as empty, so the text is trimmed on
    // loading. The query needs no filter because this is still the only row.
    EXPECT_EQ(valor("SELECT Age_PCModi FROM Agenda").toString(), " ");
    EXPECT_EQ(l.Detalle, "");

    // two rows leave the record as it was
    a.CodEven = 3;
    a.Detalle = "  demo  ";
    ASSERT_TRUE(a.addAgenda());
    EXPECT_GT(a.Id, primero);
    // A blank filter counts as no filter, so both rows come back.
    const bd::RS dos = l.getAgenda("  ", "Age_Id");
    ASSERT_NE(dos, nullptr);
    EXPECT_EQ(dos->RecordCount(), 2);
    EXPECT_EQ(l.Id, primero);
    EXPECT_EQ(l.getAgenda("Age_CodCli = 99", ""), nullptr);
    // A condition the database rejects gives null too, just like one that matches nothing.
    EXPECT_EQ(l.getAgenda("No_Existe = 1", ""), nullptr);

    // update with its change audit; a NULL date reads as FechaNula
    ASSERT_NE(l.getAgenda("Age_Id = " + QString::number(a.Id), ""), nullptr);
    EXPECT_EQ(l.Detalle, "demo");
    l.Detalle = "demo del sistema";
    l.UserModi = 5;
    l.FecModi = QDateTime(QDate(2026, 6, 2), QTime(12, 0));
    l.PCModi = "caja";
    ASSERT_TRUE(l.updateAgenda());
    // Set to NULL after updateAgenda, which would otherwise write the loaded date back over it.
    sql("UPDATE Agenda SET Age_Aviso = NULL WHERE Age_Id = " + QString::number(a.Id));
    clsAgenda m;
    ASSERT_NE(m.getAgenda("Age_Id = " + QString::number(a.Id), ""), nullptr);
    EXPECT_EQ(m.UserModi, 5);
    EXPECT_EQ(m.PCModi, "caja");
    EXPECT_EQ(m.Detalle, "demo del sistema");
    EXPECT_EQ(m.Aviso, FechaNula());
    ASSERT_TRUE(m.deleteAgenda());
    // Only the entry loaded in m is removed; the first one stays.
    EXPECT_EQ(valor("SELECT count(*) FROM Agenda").toInt(), 1);
}
