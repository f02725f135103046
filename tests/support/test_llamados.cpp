// The call store: which calls the desk's query lists for each composition of its arguments,
// the changes of state, and what a new call or step gets stamped with.
#include "soporteprueba.h"
#include "support/clsLlamados.h"
#include "platform/reloj.h"

namespace test_llamados {

using soporteprueba::SoportePrueba;

// Reads one column of a recordset from top to bottom. A null recordset gives an empty list, so a
// query that finds nothing compares equal to {} whether it returns null or no rows. Rewinding
// first lets the same recordset be read again for another column.
QStringList asuntos(const bd::RS& rs, const char* campo = "Ll_Asunto")
{
    QStringList r;
    if (!rs) return r;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) r << rs->campo(campo).texto();
    return r;
}

class Llamados : public SoportePrueba {
protected:
    // Fixed base day that en() counts from: en(1, 23, 59, 30) is 11 March 2026 at 23:59:30.
    const QDate dia{2026, 3, 10};
    QDateTime en(int dias, int h, int m, int s = 0) { return QDateTime(dia.addDays(dias), QTime(h, m, s)); }
};

// One set of calls serves all the cases, and each call is there to be let in or kept out by a
// particular argument. The expected lists are in order of call moment: E is inserted before F but
// comes after it, 23:59:30 against 23:59:00.
TEST_F(Llamados, MisLlamadosComponeRangoAreasDestinatarioEstadoYCliente)
{
    cliente(12, "Doce");
    const int a = llamado(en(0, 10, 0), 0, 5, 0, 0, 1, "A");
    const int b = llamado(en(0, 11, 0), 2, 3, 7, 12, 1, "B");
    llamado(en(0, 12, 0), 1, 4, 2, 12, 1, "C");
    const int d = llamado(en(0, 13, 0), 0, 6, 0, 0, 1, "D");
    llamado(en(0, 14, 0), 0, 9, 0, 0, 55, "H");          // an area outside 1..6; a taker who is no user
    llamado(en(1, 23, 59, 30), 0, 5, 0, 0, 1, "E");      // the last day's last minute
    llamado(en(1, 23, 59, 0), 0, 1, 0, 0, 1, "F");
    llamado(en(2, 0, 0), 0, 5, 0, 0, 1, "I");            // the next day's first second
    // One hour before the base day begins, so it is listed only when the range starts a day
    // earlier.
    llamado(en(-1, 23, 0), 0, 5, 0, 0, 1, "G");
    paso(b, 7, en(0, 11, 1));
    paso(b, 7, en(0, 11, 2));                            // passed twice to the same user
    paso(d, 7, en(0, 13, 1));
    // A step to a different user, so that filtering by addressee 7 has to leave A out.
    paso(a, 8, en(0, 10, 1));

    // The first line of numbers follows the argument order of MisLlamados, with 0 meaning no
    // filter. desde and hasta are days added to dia, so 0 and 1 cover 10 and 11 March.
    struct Caso {
        const char* nombre;
        int comple, seg, lum, eq, cob, com, otros, dest;
        int desde, hasta, cli;
        QStringList esperados;
    };
    // comple picks the states: 0 and 4 take all, 1 the closed (state 1), 2 all but the closed, 3
    // those in course (state 2). With no area flag set, H of area 9 is listed; with all six set it
    // is not. An addressee is matched against the steps, not the holder: C is held by user 2, yet
    // asking for 2 finds nothing. It also overrides the area flags, so B (area 3) and D (area 6)
    // appear even with only seguros set.
    const Caso casos[] = {
        {"sin filtros", 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, {"A", "B", "C", "D", "H", "F", "E"}},
        {"estado 4 no filtra", 4, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, {"A", "B", "C", "D", "H", "F", "E"}},
        {"solo seguros", 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, {"A", "E"}},
        {"equipos o cobranzas", 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, {"B", "C"}},
        {"no cerrados de las seis areas", 2, 1, 1, 1, 1, 1, 1, 0, 0, 1, 0, {"A", "B", "D", "F", "E"}},
        {"cerrados", 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, {"C"}},
        {"en curso", 3, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, {"B"}},
        {"destinatario, una vez por llamado", 0, 0, 0, 0, 0, 0, 0, 7, 0, 1, 0, {"B", "D"}},
        {"el destinatario deja las areas", 0, 1, 0, 0, 0, 0, 0, 7, 0, 1, 0, {"B", "D"}},
        {"destinatario sin pasos", 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, {}},
        {"cliente", 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 12, {"B", "C"}},
        {"ultimo dia entero, hasta 23:59:59", 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, {"F", "E"}},
        {"desde el dia anterior", 2, 1, 0, 0, 0, 0, 0, 0, -1, 0, 0, {"G", "A"}},
    };
    clsLlamados l;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        bd::RS rs = l.MisLlamados(c.comple, c.seg, c.lum, c.eq, c.cob, c.com, c.otros, c.dest, dia.addDays(c.desde),
                                  dia.addDays(c.hasta), c.cli);
        EXPECT_EQ(asuntos(rs), c.esperados);
    }

    // the names the desk shows: taker ('Todos' when none), holder, customer (a blank when none)
    bd::RS rs = l.MisLlamados(0, 0, 0, 0, 0, 0, 0, 0, dia, dia, 0);
    ASSERT_TRUE(rs);
    QStringList filas;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        filas << rs->campo("Ll_Asunto").texto() + "|" + rs->campo("User_Nombre").texto() + "|"
                + rs->campo("Contesta").texto() + "|" + rs->campo("Cli_Nombre").texto() + "|"
                + rs->campo("Horario").texto() + "|" + rs->campo("Nube").texto();
    // Only calls of the base day are here, so F and E are absent. A missing holder reads as empty
    // text while a missing customer reads as one space, and the hours are filled only on the rows
    // of customer 12.
    EXPECT_EQ(filas, (QStringList{"A|ana|| ||0", "B|ana|hugo|Doce|9 a 13|0", "C|ana|beto|Doce|9 a 13|0",
                                  "D|ana|| ||0", "H|Todos|| ||0"}));
}

// The holder is kept only outside the pending state: going back to 0 clears it even though user 8
// is passed. Only the change to state 1 stamps the closing moment, and reopening a closed call
// leaves the old one in place.
TEST_F(Llamados, MarcarEstadoEscribeSoloEstadoTitularYCierreDelLlamado)
{
    // 1 January 1900 at midnight is the stored value for a call with no closing moment.
    const QDateTime nula(QDate(1900, 1, 1), QTime(0, 0)), viejo(QDate(2025, 5, 5), QTime(8, 0));
    struct Caso { const char* nombre; int desdeEstado, desdeHolder; bool cerrado; int estado, prop; int esperaHolder; bool sellado; };
    const Caso casos[] = {
        {"en curso a pendiente", 2, 7, false, 0, 8, 0, false},
        {"pendiente a en curso", 0, 0, false, 2, 8, 8, false},
        {"cerrar", 2, 7, false, 1, 8, 8, true},
        {"cerrado vuelve a en curso y guarda su cierre", 1, 2, true, 2, 7, 7, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const int id = llamado(reloj::ahora().addDays(-1), c.desdeEstado, 3, c.desdeHolder, 0, 1, "Mío");
        // A twin with the same starting state and holder, to catch an update whose condition
        // reaches beyond the one id.
        const int otro = llamado(reloj::ahora().addDays(-1), c.desdeEstado, 3, c.desdeHolder, 0, 1, "Otro");
        if (c.cerrado) cn().ejecutar("UPDATE Llamados SET Ll_CierreFecha = ? WHERE Ll_Id = ?", {bd::pFecha("f", viejo), bd::pEntero("i", id)});
        // someone else changes the subject after this object read the call
        clsLlamados l;
        // The object now holds the old subject. If MarcarEstado wrote the whole call back from its
        // properties, the subject changed just below would be lost.
        l.getLlamado("Ll_Id = " + QString::number(id), "");
        sql("UPDATE Llamados SET Ll_Asunto = 'Cambiado' WHERE Ll_Id = " + QString::number(id));
        // One second of slack, so a stored moment that loses its fraction still compares as not
        // earlier.
        const QDateTime antes = reloj::ahora().addSecs(-1);
        ASSERT_TRUE(l.MarcarEstado(id, c.prop, c.estado));
        EXPECT_EQ(estadoDe(id), qMakePair(c.estado, c.esperaHolder));
        const QDateTime cierre = momento("SELECT Ll_CierreFecha FROM Llamados WHERE Ll_Id = " + QString::number(id));
        if (c.sellado) EXPECT_GE(cierre, antes);
        else EXPECT_EQ(cierre, c.cerrado ? viejo : nula);
        EXPECT_EQ(valor("SELECT Ll_Asunto FROM Llamados WHERE Ll_Id = " + QString::number(id)).toString(), "Cambiado");
        EXPECT_EQ(estadoDe(otro), qMakePair(c.desdeEstado, c.desdeHolder)) << "no other call is written";
        EXPECT_EQ(l.Estado, c.estado);
    }
}

// Both calls must return false and show no dialog for an id that does not exist. They must also
// not fall back on the call already loaded in the object, which is still usable afterwards.
TEST_F(Llamados, UnNumeroSinLlamadoNoEscribeNada)
{
    const int id = llamado(reloj::ahora(), 2, 3, 7);
    clsLlamados l;
    ASSERT_TRUE(l.getLlamado("Ll_Id = " + QString::number(id), ""));
    EXPECT_EQ(l.Id, id);
    EXPECT_FALSE(l.MarcarEstado(id + 100, 8, 1));
    EXPECT_FALSE(l.MarcarCompletado(id + 100, 8));
    EXPECT_EQ(estadoDe(id), qMakePair(2, 7)) << "the call the object held stays as it was";
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
    EXPECT_TRUE(l.MarcarCompletado(id, 8));
    EXPECT_EQ(estadoDe(id), qMakePair(1, 8));
}

// The moment, the taker and the closing date set here are deliberately wrong: addLlamado must
// replace them with the clock, IdUsuario and the 1900 date. Texts longer than 50 characters are
// cut to fit instead of making the insert fail.
TEST_F(Llamados, AltaSellaMomentoUsuarioYCortaLosTextos)
{
    IdUsuario = 2;
    clsLlamados l;
    l.Fecha = QDateTime(QDate(2001, 1, 1), QTime(1, 1));
    l.UserAlta = 99;
    l.CierreFecha = QDateTime(QDate(2002, 2, 2), QTime(2, 2));
    l.Telefono = QString(60, '1');
    l.Asunto = QString(59, 'a') + "ñ";
    l.Horario = QString(60, 'h');
    l.Cliente = 30000;
    l.Area = 4;
    l.Estado = 0;
    const QDateTime antes = reloj::ahora().addSecs(-1);
    ASSERT_TRUE(l.addLlamado());
    ASSERT_GT(l.Id, 0);
    // Read through a second object, so the values compared come from the table and not from the
    // properties set above.
    clsLlamados leido;
    ASSERT_TRUE(leido.getLlamado("Ll_Id = " + QString::number(l.Id), ""));
    EXPECT_GE(leido.Fecha, antes);
    EXPECT_EQ(leido.UserAlta, 2);
    EXPECT_EQ(leido.CierreFecha, QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    EXPECT_EQ(leido.Telefono, QString(50, '1'));
    EXPECT_EQ(leido.Asunto, QString(50, 'a'));
    EXPECT_EQ(leido.Horario, QString(50, 'h'));
    EXPECT_EQ(leido.Cliente, 30000);
    EXPECT_EQ(l.Telefono.size(), 60) << "the property keeps what it held";

    clsLlamadosD p;
    p.Llamado = l.Id;
    p.Contacto = QString(40, 'c');
    // 400 characters in all, cut to 300 before any trimming: two spaces and 298 letters. Loading
    // then drops the spaces. Trimming first would have left 300 letters.
    p.Descripcion = "  " + QString(398, 'd');
    p.UserAlta = 77;
    p.UserDerivado = 7;
    ASSERT_TRUE(p.addLlamadoD());
    clsLlamadosD q;
    ASSERT_TRUE(q.getLlamadoD("LlD_Llamado = " + QString::number(l.Id), ""));
    EXPECT_EQ(q.Contacto, QString(30, 'c'));
    EXPECT_EQ(q.Descripcion, QString(298, 'd')) << "300 stored, loaded trimmed";
    EXPECT_EQ(q.UserAlta, 2);
    EXPECT_GE(q.Fecha, antes);
}

// With no order given, getLlam1 returns the latest step first. User 55 does not exist, and the
// step is still listed with an empty name, as is the addressee of a step passed to nobody (0).
TEST_F(Llamados, PasosDelMasNuevoAlMasViejoConNombres)
{
    const int id = llamado(reloj::ahora(), 0, 5);
    paso(id, 0, en(0, 9, 0), "primero", 2);
    paso(id, 7, en(0, 10, 0), "segundo", 55);
    paso(id, 8, en(0, 11, 0), "tercero", 1);
    clsLlamadosD p;
    bd::RS rs = p.getLlam1("LlD_Llamado = " + QString::number(id), "");
    EXPECT_EQ(asuntos(rs, "LlD_Descripcion"), (QStringList{"tercero", "segundo", "primero"}));
    EXPECT_EQ(asuntos(rs, "Atiende"), (QStringList{"ana", "", "beto"}));
    EXPECT_EQ(asuntos(rs, "Dest"), (QStringList{"rita", "hugo", ""}));
}

TEST_F(Llamados, ConsultarLlamadosOrdenaPorTextoDeEstadoYDejaFueraSinTomador)
{
    cliente(5, "O'Neil");
    llamado(en(0, 9, 0), 0, 2, 0, 5, 1, "p");
    llamado(en(0, 10, 0), 2, 5, 7, 0, 1, "e");
    llamado(en(0, 11, 0), 1, 6, 8, 0, 2, "c");
    llamado(en(0, 12, 0), 0, 1, 0, 0, 55, "sin tomador");
    clsLlamados l;
    bd::RS rs = l.ConsultarLlamados("", "Estado");
    EXPECT_EQ(asuntos(rs, "Estado"), (QStringList{"Cerrado", "En Curso", "Pendiente"}));
    EXPECT_EQ(asuntos(rs, "Area"), (QStringList{"Otros", "Soporte Seguros", "Soporte Lumbra"}));
    // The column carries the holder whatever the state: hugo is named on a call still in course.
    EXPECT_EQ(asuntos(rs, "CerradoPor"), (QStringList{"rita", "hugo", ""}));
    EXPECT_EQ(asuntos(l.ConsultarLlamados("", "Cliente"), "Cliente"), (QStringList{"", "", "O'Neil"}));
    // No matching rows gives a null recordset, not an empty one, so callers must test it before
    // reading.
    EXPECT_EQ(l.ConsultarLlamados("Ll_Asunto = 'nada'", ""), nullptr);
}

} // namespace test_llamados
