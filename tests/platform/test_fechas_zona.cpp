// A date and time is stored as the wall clock the program means and reads back as that, through
// parameters and through literals, whatever the workstation's zone and the server session's.
#include "common/bdprueba.h"
#include "common/zonaproceso.h"
#include "platform/db/sqltexto.h"
#include "shell/globales.h"

using namespace prueba;

class FechasEnOtraZona : public BdPrueba {};

TEST_F(FechasEnOtraZona, ParametrosYLiteralesSeLeenComoSeEscribieron)
{
    const struct {
        const char* guardada;   // the text the column must hold
        QDate dia;
        QTime hora;
    } casos[] = {
        {"1900-01-01 00:00:00", QDate(1900, 1, 1), QTime(0, 0)},   // the empty date
        {"2024-07-31 00:00:00", QDate(2024, 7, 31), QTime(0, 0)},
        {"2024-07-31 23:59:59", QDate(2024, 7, 31), QTime(23, 59, 59)},
        {"2024-12-31 23:59:59", QDate(2024, 12, 31), QTime(23, 59, 59)},
        {"2025-01-01 00:00:00", QDate(2025, 1, 1), QTime(0, 0)},
        {"2024-02-29 12:30:45", QDate(2024, 2, 29), QTime(12, 30, 45)},
        {"2024-03-10 02:30:00", QDate(2024, 3, 10), QTime(2, 30)},     // New York skips this hour
        {"2024-10-27 02:30:00", QDate(2024, 10, 27), QTime(2, 30)},    // Madrid lives it twice
        {"2008-10-19 00:00:00", QDate(2008, 10, 19), QTime(0, 0)},     // Buenos Aires skipped this midnight
        {"2009-03-14 23:30:00", QDate(2009, 3, 14), QTime(23, 30)},    // and lived this hour twice
    };
    const struct {
        const char* proceso;
        const char* sesion;
    } zonas[] = {
        {"America/Argentina/Buenos_Aires", "UTC"},
        {"UTC", "America/Argentina/Buenos_Aires"},
        {"America/Argentina/Buenos_Aires", "America/New_York"},
        {"Europe/Madrid", "America/Argentina/Buenos_Aires"},
    };
    sql("CREATE TABLE t_fechas (Id INTEGER, Via " + QString(usaPostgres() ? "VARCHAR(10)" : "TEXT") + ", F "
        + (usaPostgres() ? "TIMESTAMP" : "TEXT") + ")");
    // the column's own text, which no zone of this process touches
    const QString guardada = usaPostgres() ? "to_char(F, 'YYYY-MM-DD HH24:MI:SS')" : "F";
    for (const auto& z : zonas) {
        ZonaDelProceso zona(z.proceso);
        if (usaPostgres()) sql(QString("SET TIME ZONE '%1'").arg(z.sesion));
        sql("DELETE FROM t_fechas");
        for (int i = 0; i < int(std::size(casos)); ++i) {
            const auto& c = casos[i];
            const QDateTime momento(c.dia, c.hora);   // no valid QDateTime where the process's clock skips it
            ASSERT_TRUE(cn().ejecutar("INSERT INTO t_fechas (Id, Via, F) VALUES (?, 'parametro', ?)",
                                      {bd::pEntero("Id", i), bd::pFecha("F", momento)}))
                << cn().error().descripcion.toStdString();
            sql(QString("INSERT INTO t_fechas (Id, Via, F) VALUES (%1, 'literal', %2)").arg(i).arg(bd::FechaHora(momento)));
            if (c.hora == QTime(0, 0))
                sql(QString("INSERT INTO t_fechas (Id, Via, F) VALUES (%1, 'dia', %2)").arg(i).arg(bd::Fecha(c.dia)));
        }
        for (int i = 0; i < int(std::size(casos)); ++i) {
            const auto& c = casos[i];
            SCOPED_TRACE(std::string(z.proceso) + " / " + z.sesion + ": " + c.guardada);
            bd::RS rs = cn().consultar("SELECT Via, F, " + guardada + " AS Guardada FROM t_fechas WHERE Id = ? ORDER BY Via",
                                       {bd::pEntero("Id", i)});
            ASSERT_TRUE(rs);
            ASSERT_EQ(rs->RecordCount(), c.hora == QTime(0, 0) ? 3 : 2);
            for (; !rs->Eof(); rs->MoveNext()) {
                SCOPED_TRACE(rs->campo("Via").texto().toStdString());
                EXPECT_EQ(rs->campo("Guardada").texto(), c.guardada);
                EXPECT_EQ(rs->campo("F").fecha(), c.dia);
                QDate dia;
                QTime hora;
                EXPECT_TRUE(bd::PartesFecha(rs->campo("F"), &dia, &hora));
                EXPECT_EQ(dia, c.dia);
                EXPECT_EQ(hora, c.hora);
                if (const QDateTime m(c.dia, c.hora); m.isValid()) EXPECT_EQ(rs->campo("F").fechaHora(), m);
            }
            // a search by a parameter, and by the day's literals, finds every row of the day
            EXPECT_EQ(cn().valor("SELECT COUNT(*) FROM t_fechas WHERE F = ?", {bd::pFecha("F", QDateTime(c.dia, c.hora))}).toInt(),
                      c.hora == QTime(0, 0) ? 3 : 2);
            EXPECT_EQ(valor("SELECT COUNT(*) FROM t_fechas WHERE Id = " + QString::number(i) + " AND F BETWEEN "
                            + bd::Fecha(c.dia) + " AND " + bd::FinDelDia(c.dia))
                          .toInt(),
                      c.hora == QTime(0, 0) ? 3 : 2);
        }
    }
    if (usaPostgres()) sql("RESET TIME ZONE");
}

// The server's own clock (LOCALTIMESTAMP, which stamps some rows) gives the workstation's hour,
// whatever zone the server runs on: a connection takes the workstation's zone for its session.
TEST_F(FechasEnOtraZona, ElRelojDelServidorDaLaHoraDeLaEstacion)
{
    if (!usaPostgres()) GTEST_SKIP() << "SQLite's clock is this process's";
    // zones far apart (-3, +5:30, +13), so that an hour of another zone never passes for this one
    for (const char* z : {"America/Argentina/Buenos_Aires", "Asia/Kolkata", "Pacific/Tongatapu", "UTC"}) {
        SCOPED_TRACE(z);
        ZonaDelProceso zona(z);
        bd::Conexion c(CadenaConexion);
        ASSERT_TRUE(c.abrir()) << c.error().descripcion.toStdString();
        const QDateTime antes = QDateTime::currentDateTime();
        const QDateTime servidor =
            QDateTime::fromString(c.valor("SELECT to_char(LOCALTIMESTAMP, 'YYYY-MM-DD HH24:MI:SS')").toString(), "yyyy-MM-dd HH:mm:ss");
        const QDateTime despues = QDateTime::currentDateTime();
        ASSERT_TRUE(servidor.isValid());
        // the server's clock is this machine's: only the time the query took lies between
        EXPECT_GE(servidor, antes.addSecs(-1));
        EXPECT_LE(servidor, despues.addSecs(1));
    }
}
