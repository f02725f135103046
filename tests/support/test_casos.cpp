// Case files: the store's cuts, nulls and counters, the notes a case leaves in its customer's
// history (read back by the history window), and the case windows through their controls.
#include "soporteprueba.h"
#include "puesto_retenido.h"
#include "platform/db/sqltexto.h"
#include "customers/frmDetalle.h"
#include "platform/reloj.h"
#include "platform/ui/temporizador.h"
#include "support/Soporte.h"
#include "support/clsCasos.h"
#include "support/frmCasoDetalle.h"
#include "support/frmCasos.h"
#include "support/frmDCaso.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>

namespace test_casos {

using soporteprueba::SoportePrueba;

// One string per row, top to bottom, so comparing the list checks row count, order and content at
// once. An empty grid gives an empty list.
QStringList columna(ui::Grilla* g, const QString& col)
{
    QStringList r;
    for (int i = 0; i < g->Rows(); ++i) r << g->celda(i, col);
    return r;
}

class Casos : public SoportePrueba {
protected:
    void SetUp() override
    {
        SoportePrueba::SetUp();
        if (HasFatalFailure()) return;
        // The types are replaced by two known ones. The higher number goes in first, so a combo
        // that took the first row inserted would show 3 where the tests expect 2.
        sql("DELETE FROM TipoCaso");
        tipoCaso(3, "Instalación");
        tipoCaso(2, "Consulta");
    }
    // Creates the case through the store, not a window, so it leaves no note in the history.
    // Office and telephone derive from the name: "Con" gets "Oficina Con" and "tel-Con". The
    // creator is fixed whoever is signed in, which lets tests tell creator from editor. The check
    // is an EXPECT because ASSERT cannot be used in a function that returns a value.
    int caso(const QString& nombre, int cliente, const QString& asunto = "Asunto", const QString& desc = "Desc")
    {
        clsCasos c;
        c.Nombre = nombre;
        c.Oficina = "Oficina " + nombre;
        c.Asunto = asunto;
        c.Desc = desc;
        c.Telefono = "tel-" + nombre;
        c.Cliente = cliente;
        c.UserAlta = "ana";
        c.Tipo = 2;
        EXPECT_TRUE(c.addCaso());
        return c.Id;
    }
    // One row of the customers' history: autor is the user's number, while the case itself stores
    // user names.
    struct Nota { int cliente; QDateTime fecha; int autor; QString texto; };
    QList<Nota> notas()
    {
        // Ordered by Det_Id, so with growing numbers n[0] is the oldest note and the tests can
        // match notes to closings by position. A failed query gives an empty list.
        QList<Nota> r;
        bd::RS rs = cn().consultar("SELECT Det_Cliente, Det_Fecha, Det_UserAlta, Det_Detalle FROM Detalle ORDER BY Det_Id");
        if (rs)
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
                r << Nota{rs->campo(0).entero(), rs->campo(1).fechaHora(), rs->campo(2).entero(), rs->campo(3).texto()};
        return r;
    }
    // The exact text a case window must leave. Case 12 with "Cerrado" gives "*** Caso Nro. 12
    // Cerrado " and the moment down to the second. frmDetalle::CasoDeNota takes the case number
    // back out of this text, so writer and reader depend on the same wording.
    QString textoNota(int caso, const char* palabra, const QDateTime& d)
    {
        return "*** Caso Nro. " + QString::number(caso) + " " + palabra + " " + d.toString("dd/MM/yyyy HH:mm:ss");
    }
};

TEST_F(Casos, AltaCortaYLeeConNulosPorDefecto)
{
    clsCasos c;
    // Both texts are longer than the store keeps: 60 characters come back as 50, and 520 as 500.
    c.Nombre = QString(60, 'n');
    c.Desc = QString(520, 'd');
    c.Asunto = "a";
    // Larger than 32767, so a customer number squeezed into a signed 16-bit integer would not come
    // back the same.
    c.Cliente = 40000;
    // Not respected: addCaso starts a new case in state 1 whatever the property held.
    c.Estado = 9;
    // One second of slack, so a stored moment that lost its fraction of a second does not look
    // earlier than this reading.
    const QDateTime antes = reloj::ahora().addSecs(-1);
    ASSERT_TRUE(c.addCaso());
    EXPECT_EQ(c.Nombre, QString(50, 'n')) << "the property keeps the cut value";
    EXPECT_EQ(c.Estado, 1);
    // A second object reads the row, so the checks see what was stored and not the properties
    // addCaso has just cut.
    clsCasos l;
    ASSERT_TRUE(l.getCaso("Caso_Id = " + QString::number(c.Id), ""));
    EXPECT_EQ(l.Nombre, QString(50, 'n'));
    EXPECT_EQ(l.Desc.size(), 500);
    EXPECT_EQ(l.Cliente, 40000);
    EXPECT_GE(l.FechaAlta, antes);
    EXPECT_EQ(l.FechaFin, QDateTime(QDate(1900, 1, 1), QTime(0, 0)));

    // Type, users and dates are left out of the insert. getCaso turns the missing values into type
    // 7, the null date and an empty user.
    sql("INSERT INTO Casos (Caso_Nombre, Caso_Cliente, Caso_Estado) VALUES ('nulos', 5, 1)");
    clsCasos n;
    ASSERT_TRUE(n.getCaso("Caso_Nombre = 'nulos'", ""));
    EXPECT_EQ(n.Tipo, 7);
    EXPECT_EQ(n.FechaAlta, QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    EXPECT_TRUE(n.UserFin.isEmpty());

    // two rows leave the properties; none answers nothing; blanks read every case
    caso("otro", 5);
    // "antes" is a marker: it would be gone if getCaso loaded either of the two rows of customer
    // 5, the one written by SQL and the one just added.
    clsCasos v;
    v.Nombre = "antes";
    bd::RS dos = v.getCaso("Caso_Cliente = 5", "  ");
    ASSERT_TRUE(dos);
    EXPECT_EQ(dos->RecordCount(), 2);
    EXPECT_EQ(v.Nombre, "antes");
    // No match gives a null recordset, not an empty one, so callers have to test it before use.
    EXPECT_EQ(v.getCaso("Caso_Cliente = 77", ""), nullptr);
    // Three cases exist by now: the long one, "nulos" and "otro".
    EXPECT_EQ(v.getCaso("   ", "")->RecordCount(), 3);
}

TEST_F(Casos, CierreYContadores)
{
    clsCasos c;
    // With no cases the count is 0, not an error.
    EXPECT_EQ(c.CasosAbiertos(), 0);
    const int id = caso("uno", 0);
    caso("dos", 0);
    const QString fin = "SELECT Caso_FechaFin FROM Casos WHERE Caso_Id = " + QString::number(id);
    const QString quien = "SELECT Caso_UserFin FROM Casos WHERE Caso_Id = " + QString::number(id);
    // The clock is fixed so that the stored closing moment can be compared exactly instead of
    // within a margin.
    reloj::fijar(QDateTime(QDate(2026, 5, 4), QTime(9, 15, 30)));
    // The number passed chooses the case; c itself never loaded one. The 60-character user is cut
    // to 50, as the name was at creation.
    EXPECT_TRUE(c.CierroCaso(id, QString(60, 'z')));
    EXPECT_EQ(valor(quien).toString(), QString(50, 'z'));
    EXPECT_EQ(momento(fin), QDateTime(QDate(2026, 5, 4), QTime(9, 15, 30)));
    // a window that showed it open does not close it over that close: told in words
    reloj::fijar(QDateTime(QDate(2026, 5, 4), QTime(11, 2, 0)));
    // The third argument says that the caller saw the case open. The store then refuses to write
    // over an existing close and names who made it, here the 50 letters that were stored; user and
    // moment stay as they were.
    EXPECT_FALSE(c.CierroCaso(id, "beto", true));
    EXPECT_EQ(dialogos.mensajes(), QStringList{"El caso " + QString::number(id) + " ya fue cerrado en otro puesto por "
                                               + QString(50, 'z') + ": no se grabó el cierre."});
    EXPECT_EQ(valor(quien).toString(), QString(50, 'z'));
    EXPECT_EQ(momento(fin), QDateTime(QDate(2026, 5, 4), QTime(9, 15, 30)));
    dialogos.limpiar();
    // closing a closed case again stamps the new user and moment
    EXPECT_TRUE(c.CierroCaso(id, "beto"));
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
    EXPECT_EQ(valor(quien).toString(), "beto");
    EXPECT_EQ(momento(fin), QDateTime(QDate(2026, 5, 4), QTime(11, 2, 0)));
    // Closing the same case twice still counts as one closed case; "dos" is the one left open.
    EXPECT_EQ(c.CasosCerrados(), 1);
    EXPECT_EQ(c.CasosAbiertos(), 1);
    // Only two cases were created, so a number 100 above the first matches no row and the close
    // reports failure.
    EXPECT_FALSE(c.CierroCaso(id + 100, "beto")) << "no case has that number";

    clsCasoDetalle e;
    e.Caso = id;
    e.Fecha = QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    // A made-up creation moment: addDetalle replaces it with the clock's. The text of 1100
    // characters is cut to 1000.
    e.FechaAlta = QDateTime(QDate(2001, 1, 1), QTime(0, 0));
    e.Desc = QString(1100, 'x');
    e.UserAlta = "ana";
    const QDateTime antes = reloj::ahora().addSecs(-1);
    ASSERT_TRUE(e.addDetalle());
    EXPECT_GE(e.FechaAlta, antes);
    EXPECT_EQ(e.Desc.size(), 1000);
    // Kept as the stored value, to show below that a correction does not move it.
    const QDateTime alta = momento("SELECT CDet_FechaAlta FROM CasoDetalle");
    // Three properties change, but of these updateDetalle writes only the text: the creator and
    // the creation moment in the row remain those of the insert.
    e.Desc = "corregido";
    e.UserAlta = "otro";
    e.FechaAlta = QDateTime(QDate(2002, 2, 2), QTime(0, 0));
    ASSERT_TRUE(e.updateDetalle());
    EXPECT_EQ(valor("SELECT CDet_Desc FROM CasoDetalle").toString(), "corregido");
    EXPECT_EQ(valor("SELECT CDet_UserAlta FROM CasoDetalle").toString(), "ana");
    EXPECT_EQ(momento("SELECT CDet_FechaAlta FROM CasoDetalle"), alta);
}

TEST_F(Casos, AltaDesdeElClienteDejaSuNotaQueElHistorialLee)
{
    cliente(123, "Alfa", "0249-1");
    IdUsuario = 2;
    NombreUsuario = "beto";
    // With the tag "Alta Consul" the window takes its customer from this global, so it is set
    // before the window opens.
    ClienteActual = 123;
    // The script is installed before the modal call and works on the window while that call is
    // running; the database checks come after the call has returned.
    ui::fijarGuionModal([&](ui::Formulario* f) {
        auto* d = dynamic_cast<frmDCaso*>(f);
        EXPECT_EQ(d->Caption(), "Caso [Ingreso]");
        EXPECT_EQ(d->lblNombre->text(), "Alfa");
        EXPECT_EQ(d->txtTelefono->text(), "0249-1");
        EXPECT_EQ(d->txtOficina->text(), "Alfa");
        // The customer is already given, so there is nothing to search for.
        EXPECT_FALSE(d->cmdBuscar->isEnabled());
        EXPECT_EQ(d->cboTipo->Value(), "2") << "the lowest type";
        d->txtNombre->setText("Juan");
        d->txtAsunto->setText("No factura");
        // The description is still empty: Ok refuses in words and leaves the window open, which
        // lets the script complete the form and press again.
        d->cmdOk->click();
        EXPECT_EQ(dialogos.ultimo(), "La DESCRIPCION no puede estar en blanco");
        d->txtDesc->setPlainText("detalle");
        // Emptied on purpose: the saved case must fall back to the customer's own telephone.
        d->txtTelefono->clear();
        d->cmdOk->click();
    });
    ui::MostrarConTag("frmDCaso", "Alta Consul", ui::Modo::Modal);
    clsCasos c;
    ASSERT_TRUE(c.getCaso("Caso_Cliente = 123", ""));
    EXPECT_EQ(c.Telefono, "0249-1") << "the customer's telephone when the box was emptied";
    EXPECT_EQ(c.UserAlta, "beto");
    EXPECT_EQ(c.Tipo, 2);
    // Opening a case from its customer leaves exactly one note, in that customer's history and
    // signed with the number of the user who is in.
    const QList<Nota> n = notas();
    ASSERT_EQ(n.size(), 1);
    EXPECT_EQ(n[0].cliente, 123);
    EXPECT_EQ(n[0].autor, 2);
    EXPECT_EQ(n[0].fecha, c.FechaAlta) << "dated with the opening moment, time included";
    EXPECT_EQ(n[0].texto, textoNota(c.Id, "Abierto", c.FechaAlta));
    // The round trip: the history finds the case number in the text the window wrote.
    EXPECT_EQ(frmDetalle::CasoDeNota(n[0].texto), c.Id);

    // a new case without a customer leaves no note
    ui::fijarGuionModal([&](ui::Formulario* f) {
        auto* d = dynamic_cast<frmDCaso*>(f);
        d->txtNombre->setText("Nadie");
        d->txtAsunto->setText("a");
        d->txtDesc->setPlainText("b");
        d->cmdOk->click();
    });
    ui::MostrarConTag("frmDCaso", "Alta", ui::Modo::Modal);
    // toInt() also gives 0 for a null, so this accepts a case stored with no customer either way.
    EXPECT_EQ(valor("SELECT Caso_Cliente FROM Casos WHERE Caso_Nombre = 'Nadie'").toInt(), 0);
    // Still the single note of the first half.
    EXPECT_EQ(notas().size(), 1);
}

TEST_F(Casos, CerrarDosVecesYSinClienteDejaUnaNotaPorCierre)
{
    cliente(50, "Beta");
    const int conCliente = caso("Con", 50);
    const int sinCliente = caso("Sin", 0);
    IdUsuario = 7;
    NombreUsuario = "hugo";
    // Closes one case through its window at a fixed moment. Each run first tries a text of blanks,
    // which is refused, and then the real one, so each call leaves one "Falta descripción" among
    // the messages.
    auto cerrar = [&](int id, const QString& texto, const QDateTime& cuando) {
        reloj::fijar(cuando);
        ui::fijarGuionModal([&](ui::Formulario* f) {
            auto* w = dynamic_cast<frmCerrarCaso*>(f);
            w->txtDesc->setPlainText("   ");
            w->cmdOk->click();
            EXPECT_EQ(dialogos.ultimo(), "Falta descripción");
            w->txtDesc->setPlainText(texto);
            w->cmdOk->click();
        });
        ui::MostrarConTag("frmCerrarCaso", QString::number(id), ui::Modo::Modal);
    };
    // the same user closes the case twice on one workstation: a second entry, a new stamp and
    // a second note
    cerrar(conCliente, "  listo", QDateTime(QDate(2026, 5, 4), QTime(9, 15, 30)));
    // The window opens on a case already closed and shows it so; the refusal meant for a close
    // made behind the user's back does not apply, and the case is stamped again.
    cerrar(conCliente, "otra vez", QDateTime(QDate(2026, 5, 6), QTime(16, 40, 5)));
    cerrar(sinCliente, "fin", QDateTime(QDate(2026, 5, 6), QTime(16, 41, 0)));
    // The messages are searched by content because the three refused blank texts are in the list
    // too.
    EXPECT_FALSE(dialogos.mensajes().contains("Error cerrando el caso"));
    EXPECT_TRUE(dialogos.mensajes().filter("ya fue cerrado").isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CasoDetalle WHERE CDet_Caso = " + QString::number(conCliente)).toInt(), 2);
    // The first entry by number. Blanks count as missing only when there is nothing else: the two
    // in front of "listo" are stored as typed.
    EXPECT_EQ(valor("SELECT CDet_Desc FROM CasoDetalle ORDER BY CDet_Id").toString(), "  listo") << "blanks kept";
    bd::RS rs = cn().consultar("SELECT CDet_Caso, CDet_FechaAlta FROM CasoDetalle ORDER BY CDet_Id");
    ASSERT_TRUE(rs);
    const QList<Nota> n = notas();
    ASSERT_EQ(n.size(), 3);
    // Customers in the order of the closings. A case without a customer still leaves a note when
    // it closes, under customer 0, whereas opening one leaves none.
    const int clientes[3] = {50, 50, 0};
    int i = 0;
    // Entries and notes advance together: the note at position i belongs to entry i and repeats
    // its creation moment in both its text and its date.
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext(), ++i) {
        const QDateTime alta = rs->campo(1).fechaHora();
        EXPECT_EQ(n[i].texto, textoNota(rs->campo(0).entero(), "Cerrado", alta));
        EXPECT_EQ(n[i].fecha, alta);
        EXPECT_EQ(n[i].cliente, clientes[i]);
        EXPECT_EQ(n[i].autor, 7);
        EXPECT_EQ(frmDetalle::CasoDeNota(n[i].texto), rs->campo(0).entero());
    }
    clsCasos c;
    // Three closings but two cases: the one closed twice counts once.
    EXPECT_EQ(c.CasosCerrados(), 2);
    ASSERT_TRUE(c.getCaso("Caso_Id = " + QString::number(conCliente), ""));
    EXPECT_EQ(c.UserFin, "hugo");
    EXPECT_EQ(c.FechaFin, QDateTime(QDate(2026, 5, 6), QTime(16, 40, 5))) << "stamped again";

    // a tag that names no case writes nothing
    for (const char* tag : {"9x", "999"}) {
        dialogos.limpiar();
        ui::fijarGuionModal([](ui::Formulario* f) {
            auto* w = dynamic_cast<frmCerrarCaso*>(f);
            w->txtDesc->setPlainText("texto");
            w->cmdOk->click();
        });
        ui::MostrarConTag("frmCerrarCaso", tag, ui::Modo::Modal);
        EXPECT_EQ(dialogos.mensajes(), QStringList{"Error cerrando el caso"}) << tag;
    }
    // The same three entries and three notes as before the loop.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CasoDetalle").toInt(), 3);
    EXPECT_EQ(notas().size(), 3);
}

// Another workstation closes the case (its write still open) while this one types its closing
// text in either window, which showed the case open: Ok waits for that write, then refuses in
// words, keeps what was typed and leaves no entry or note.
TEST_F(Casos, CerrarUnCasoQueOtroPuestoEstaCerrandoNoReescribeSuCierre)
{
    cliente(50, "Beta");
    IdUsuario = 7;
    NombreUsuario = "hugo";
    // The other workstation's closing moment, given explicitly so that a stamp from this side's
    // clock would show up as a difference.
    const QDateTime suCierre(QDate(2026, 3, 9), QTime(17, 45, 10));
    for (const char* ventana : {"frmCerrarCaso", "frmCasoDetalle"}) {
        SCOPED_TRACE(ventana);
        const int id = caso("Con", 50);
        // Counts taken at the start of the round, so the check holds whatever the previous window
        // left behind.
        const int entradas = valor("SELECT COUNT(*) FROM CasoDetalle").toInt();
        const int antes = notas().size();
        QString quedo;
        bool editando = false;
        dialogos.limpiar();
        ui::fijarGuionModal([&](ui::Formulario* f) {
            // One of the two casts is null, and the one that is not decides which controls the
            // script uses. The ASSERT returns from the lambda only, not from the test.
            auto* detalle = dynamic_cast<frmCasoDetalle*>(f);
            auto* cierre = dynamic_cast<frmCerrarCaso*>(f);
            ASSERT_TRUE(detalle || cierre);
            QPlainTextEdit* texto = detalle ? detalle->txtDesc : cierre->txtDesc;
            if (detalle) {
                // The detail window takes text only for an entry being added, and the tick is what
                // makes that entry close the case; the closing window needs neither step.
                detalle->cmdAgregar->click();
                detalle->chkCerrado->setChecked(true);
            }
            texto->setPlainText("resuelto por teléfono");
            // The order is the point of the test: the window has already read the case as open,
            // then the other write starts and stays uncommitted, and only then is Ok pressed. The
            // constructor returns once the statement has run.
            soporteprueba::PuestoRetenido otro({"UPDATE Casos SET Caso_Estado = 2, Caso_UserFin = 'rita', Caso_FechaFin = "
                                                + bd::FechaHora(suCierre) + " WHERE Caso_Id = " + QString::number(id)});
            // False when the other side could not connect or run its update; pressing Ok would
            // then prove nothing.
            ASSERT_TRUE(otro.escrito());
            (detalle ? detalle->cmdOk : cierre->cmdOk)->click();
            // Joins the other thread and checks that Ok really waited for its write, not merely
            // that it ran after it.
            EXPECT_TRUE(otro.terminar());
            // The text and the editing state are read here, while the window exists and before
            // Cancelar ends the edit.
            quedo = texto->toPlainText();
            // Each window shows in its own way that the user can go on: the detail by an enabled
            // Ok, the closing window by still being visible.
            editando = detalle ? detalle->cmdOk->isEnabled() : f->marco()->isVisible();
            if (detalle) detalle->cmdCancelar->click();
        });
        ui::MostrarConTag(ventana, QString::number(id), ui::Modo::Modal);
        // Exactly one message: the refusal is not followed by a general error.
        EXPECT_EQ(dialogos.mensajes(),
                  QStringList{"El caso " + QString::number(id) + " ya fue cerrado en otro puesto por rita: no se grabó el cierre."});
        EXPECT_EQ(quedo, "resuelto por teléfono") << "the typed text stays";
        EXPECT_TRUE(editando);
        clsCasos c;
        ASSERT_TRUE(c.getCaso("Caso_Id = " + QString::number(id), ""));
        EXPECT_EQ(c.Estado, 2);
        EXPECT_EQ(c.UserFin, "rita");
        EXPECT_EQ(c.FechaFin, suCierre);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM CasoDetalle").toInt(), entradas) << "the entry goes with the refused closing";
        EXPECT_EQ(notas().size(), antes);
    }
}

// A closed case is listed with "Cerrar" on offer and closed again from there and from its detail:
// each close stores its entry, stamps the user and moment anew and writes its note. A case the
// list showed open is not closed over a close made since the list was read.
TEST_F(Casos, UnCasoCerradoSeCierraDeNuevoDesdeLaBusquedaYElDetalle)
{
    cliente(50, "Beta");
    const int id = caso("Con", 50);
    const int otro = caso("Otro", 50);
    IdUsuario = 7;
    NombreUsuario = "hugo";
    reloj::fijar(QDateTime(QDate(2026, 5, 4), QTime(9, 15, 30)));
    // Closed through the store, which writes neither entry nor note. The counts further down
    // therefore include only the closings made through windows.
    ASSERT_TRUE(clsCasos().CierroCaso(id, "hugo"));
    auto* w = dynamic_cast<frmCasos*>(abrir("frmCasos"));
    ASSERT_TRUE(w);
    // Without this tick the search lists open cases only, and the closed one would not be there to
    // close again.
    w->chkEstado->setChecked(true);
    w->cmdBuscar->click();
    ASSERT_EQ(columna(w->grd1, "Id"), (QStringList{QString::number(id), QString::number(otro)}));
    EXPECT_EQ(columna(w->grd1, "Estado"), (QStringList{"Cerrado", "Pendiente"}));

    // Chooses a row and closes it through the window that "Cerrar" opens. The script is set before
    // the click because the click does not return until that modal window is done.
    auto cerrarDesdeLaLista = [&](int fila, const QString& texto) {
        w->grd1->setRow(fila);
        ASSERT_TRUE(w->cmdCerrar->isEnabled());
        ui::fijarGuionModal([&](ui::Formulario* f) {
            auto* c = dynamic_cast<frmCerrarCaso*>(f);
            ASSERT_TRUE(c);
            c->txtDesc->setPlainText(texto);
            c->cmdOk->click();
        });
        w->cmdCerrar->click();
    };
    reloj::fijar(QDateTime(QDate(2026, 5, 6), QTime(16, 40, 5)));
    dialogos.limpiar();
    // Row 0 is the closed case. The list showed it closed, so closing it again is accepted without
    // a message.
    cerrarDesdeLaLista(0, "Se volvió a cortar; reinstalado");
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    clsCasos c;
    ASSERT_TRUE(c.getCaso("Caso_Id = " + QString::number(id), ""));
    EXPECT_EQ(c.UserFin, "hugo");
    EXPECT_EQ(c.FechaFin, QDateTime(QDate(2026, 5, 6), QTime(16, 40, 5)));

    // New moment, name and number, so that the stamp and the note of this closing cannot be
    // mistaken for those of the previous one.
    reloj::fijar(QDateTime(QDate(2026, 5, 7), QTime(10, 0, 0)));
    NombreUsuario = "rita";
    IdUsuario = 8;
    ui::fijarGuionModal([&](ui::Formulario* f) {
        auto* d = dynamic_cast<frmCasoDetalle*>(f);
        ASSERT_TRUE(d);
        d->cmdAgregar->click();
        d->txtDesc->setPlainText("Cerrado otra vez por rita");
        d->chkCerrado->setChecked(true);
        d->cmdOk->click();
        EXPECT_EQ(dialogos.ultimo(), "Caso Cerrado");
        d->cmdVolver->click();
    });
    ui::MostrarConTag("frmCasoDetalle", QString::number(id), ui::Modo::Modal);
    ASSERT_TRUE(c.getCaso("Caso_Id = " + QString::number(id), ""));
    EXPECT_EQ(c.UserFin, "rita");
    EXPECT_EQ(c.FechaFin, QDateTime(QDate(2026, 5, 7), QTime(10, 0, 0)));
    // One entry from the list and one from the detail window.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CasoDetalle WHERE CDet_Caso = " + QString::number(id)).toInt(), 2);
    const QList<Nota> n = notas();
    ASSERT_EQ(n.size(), 2);
    EXPECT_EQ(n[0].texto, textoNota(id, "Cerrado", QDateTime(QDate(2026, 5, 6), QTime(16, 40, 5))));
    EXPECT_EQ(n[1].texto, textoNota(id, "Cerrado", QDateTime(QDate(2026, 5, 7), QTime(10, 0, 0))));
    EXPECT_EQ(n[1].autor, 8);

    // the list still shows the other case open; beto closes it meanwhile at his workstation
    sql("UPDATE Casos SET Caso_Estado = 2, Caso_UserFin = 'beto', Caso_FechaFin = "
        + bd::FechaHora(QDateTime(QDate(2026, 5, 7), QTime(9, 30, 0))) + " WHERE Caso_Id = " + QString::number(otro));
    w->grd1->setRow(1);
    // The precondition of the refusal: the row on screen is out of date.
    ASSERT_EQ(w->grd1->texto("Estado"), "Pendiente");
    dialogos.limpiar();
    cerrarDesdeLaLista(1, "Lo cierro yo");
    EXPECT_EQ(dialogos.mensajes(),
              QStringList{"El caso " + QString::number(otro) + " ya fue cerrado en otro puesto por beto: no se grabó el cierre."});
    ASSERT_TRUE(c.getCaso("Caso_Id = " + QString::number(otro), ""));
    EXPECT_EQ(c.UserFin, "beto");
    // The typed entry is not kept when the close is refused.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CasoDetalle WHERE CDet_Caso = " + QString::number(otro)).toInt(), 0);
}

TEST_F(Casos, EditarNoReabreUnCasoCerradoNiCambiaSuTelefonoNiSuCliente)
{
    cliente(60, "Gamma", "0249-999");
    const int id = caso("Original", 60);
    // Differs from the customer's telephone; if loading the window copied the customer's over it,
    // the script would see "0249-999" instead of "propio".
    sql("UPDATE Casos SET Caso_Telefono = 'propio' WHERE Caso_Id = " + QString::number(id));
    NombreUsuario = "beto";
    // For "Editar" this global carries the number of the case, not that of a customer.
    ClienteActual = id;
    ui::fijarGuionModal([&](ui::Formulario* f) {
        auto* d = dynamic_cast<frmDCaso*>(f);
        EXPECT_EQ(d->Caption(), "Caso [Editar]");
        EXPECT_EQ(d->lblCodigo->text(), "60");
        EXPECT_EQ(d->txtTelefono->text(), "propio") << "loading leaves the telephone alone";
        // another workstation closes the case meanwhile
        clsCasos otra;
        // Closed after the window loaded the case as open. Saving must not write that old state
        // back over the close.
        EXPECT_TRUE(otra.CierroCaso(id, "rita"));
        d->txtNombre->setText("Renombrado");
        // The case was created with type 2, so the 3 read back later proves that the edit was
        // stored.
        d->cboTipo->setValue("3");
        d->cmdOk->click();
    });
    ui::MostrarConTag("frmDCaso", "Editar", ui::Modo::Modal);
    clsCasos c;
    ASSERT_TRUE(c.getCaso("Caso_Id = " + QString::number(id), ""));
    EXPECT_EQ(c.Nombre, "Renombrado");
    EXPECT_EQ(c.Tipo, 3);
    EXPECT_EQ(c.Estado, 2) << "closed meanwhile, it stays closed";
    EXPECT_EQ(c.UserFin, "rita");
    EXPECT_GT(c.FechaFin, QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    EXPECT_EQ(c.Telefono, "propio");
    EXPECT_EQ(c.Cliente, 60);
    EXPECT_EQ(c.UserAlta, "ana") << "the case's creator is never overwritten by its editor";

    // "Buscar Cliente" in Editar re-reads the case's own customer and takes its telephone; the
    // case is handed over again, as its list does at every Editar
    ClienteActual = id;
    ui::fijarGuionModal([&](ui::Formulario* f) {
        auto* d = dynamic_cast<frmDCaso*>(f);
        d->txtNombre->setText("Gamma otra");
        // The search replaces the telephone in the box, "propio" by "0249-999", but keeps the
        // linked customer, 60.
        d->cmdBuscar->click();
        EXPECT_EQ(d->txtTelefono->text(), "0249-999");
        EXPECT_EQ(d->clienteVinculado(), 60);
    });
    ui::MostrarConTag("frmDCaso", "Editar", ui::Modo::Modal);
    // The name typed in this second edit was not saved because the script never pressed Ok; the
    // first edit's name remains.
    EXPECT_EQ(valor("SELECT Caso_Nombre FROM Casos WHERE Caso_Id = " + QString::number(id)).toString(), "Renombrado")
        << "closed without Ok";
}

// A case edited here while another workstation changed it: the fields the user did not touch
// keep the other's values; one both changed is refused in one box and the window stays with
// what was typed.
TEST_F(Casos, EditarSobreLoQueOtroPuestoCambio)
{
    // One round of the table: otro is the SET list the other workstation runs, graba tells whether
    // Ok must save, and queda holds the four fields expected in the row afterwards.
    struct Caso {
        const char* nombre;
        const char* otro;
        bool graba;
        const char* queda;   // Nombre|Asunto|Oficina|Desc afterwards
    };
    const Caso casos[] = {
        {"asunto y oficina ajenos", "Caso_Asunto = 'No imprime facturas', Caso_Oficina = 'Sucursal Norte'", true,
         "Estudio Ruiz|No imprime facturas|Sucursal Norte|Desc"},
        {"el nombre en ambos", "Caso_Nombre = 'Estudio Ruiz y Asoc.'", false, "Estudio Ruiz y Asoc.|Asunto|Oficina Original|Desc"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Leaves the round with a single case, whose values the expected texts start from.
        sql("DELETE FROM Casos");
        const int id = caso("Original", 0);
        NombreUsuario = "beto";
        ClienteActual = id;
        bool abierta = false;
        ui::fijarGuionModal([&](ui::Formulario* f) {
            auto* d = dynamic_cast<frmDCaso*>(f);
            // The other's change arrives after the window has loaded the case, so what the window
            // remembers is already old when Ok is pressed.
            sql(QString("UPDATE Casos SET ") + c.otro + " WHERE Caso_Id = " + QString::number(id));
            // The user touches the name alone. In the first round the other changed subject and
            // office, so both sides' changes survive; in the second both changed the name, so Ok
            // refuses and the other's name stays.
            d->txtNombre->setText("Estudio Ruiz");
            dialogos.limpiar();
            d->cmdOk->click();
            if (c.graba) {
                EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
            } else {
                EXPECT_EQ(dialogos.mensajes(), QStringList{marco::textoCambiadaPorOtro});
                EXPECT_EQ(d->txtNombre->text(), "Estudio Ruiz");
                // Noted before Unload, which closes the window that the refusal left open.
                abierta = d->isVisible();
                d->Unload();
            }
        });
        ui::MostrarConTag("frmDCaso", "Editar", ui::Modo::Modal);
        // The script holds references to this round's variables, so it is removed before they go
        // out of scope.
        ui::fijarGuionModal(nullptr);
        EXPECT_EQ(abierta, !c.graba);
        // Joining the fields compares them at once. A null in any of them would make the whole
        // text null and fail the check.
        EXPECT_EQ(valor("SELECT Caso_Nombre || '|' || Caso_Asunto || '|' || Caso_Oficina || '|' || Caso_Desc FROM Casos WHERE Caso_Id = "
                        + QString::number(id)).toString(),
                  QString(c.queda));
        // The editor is another user, yet the creator stays in both rounds.
        EXPECT_EQ(valor("SELECT Caso_UserAlta FROM Casos WHERE Caso_Id = " + QString::number(id)).toString(), "ana");
    }
}

TEST_F(Casos, VerMuestraElClientePropioSinSelector)
{
    // Two customers share the telephone and the start of the name. Looking the customer up by
    // those would find both and open the picker, while the case's own customer number leads to
    // one.
    cliente(70, "Delta", "111");
    cliente(71, "Delta Norte", "111");
    const int id = caso("Delta", 70);
    sql("UPDATE Casos SET Caso_Telefono = '111' WHERE Caso_Id = " + QString::number(id));
    ClienteActual = id;
    int modales = 0;
    ui::fijarGuionModal([&](ui::Formulario* f) {
        // Counts the modal windows: a picker would make it 2, and it would also fail the cast
        // below.
        ++modales;
        auto* d = dynamic_cast<frmDCaso*>(f);
        ASSERT_TRUE(d) << "no picker";
        EXPECT_EQ(d->Caption(), "Caso [Visualizar]");
        EXPECT_EQ(d->lblCodigo->text(), "70");
        EXPECT_EQ(d->lblNombre->text(), "Delta");
        EXPECT_TRUE(d->txtNombre->isReadOnly());
        // Viewing offers Volver in place of Ok, and the fields can be read but not changed.
        EXPECT_TRUE(d->cmdOk->isHidden());
        EXPECT_FALSE(d->cmdVolver->isHidden());
        d->cmdVolver->click();
    });
    ui::MostrarConTag("frmDCaso", "Ver", ui::Modo::Modal);
    EXPECT_EQ(modales, 1);

    // a new case looks customers up by name and telephone together, through the picker
    ui::fijarGuionModal([&](ui::Formulario* f) {
        // The same script serves both windows: pressing Buscar opens the picker while the script
        // is still inside the case window, and it is called again for that one. Anything that is
        // not frmDCaso is treated as the picker.
        if (f->objectName() == "frmCliMulti" || dynamic_cast<frmDCaso*>(f) == nullptr) {
            EXPECT_TRUE(f->Tag.contains("Cli_Tel LIKE")) << f->Tag.toStdString();
            // The picker hands its choice back through this global; the case window must then link
            // 71.
            ClienteActual = 71;
            f->Unload();
            return;
        }
        auto* d = dynamic_cast<frmDCaso*>(f);
        // "Delta" and "11" match both customers, since "11" is part of "111", so the picker has to
        // ask which one.
        d->txtNombre->setText("Delta");
        d->txtTelefono->setText("11");
        d->cmdBuscar->click();
        EXPECT_EQ(d->clienteVinculado(), 71);
        EXPECT_EQ(d->txtTelefono->text(), "111");
        // A bare quote would break the SQL text and a bare % would match anything. Taken literally
        // they find nobody, and the customer linked by the previous search is dropped.
        d->txtNombre->setText("O'Hara 100%");
        d->cmdBuscar->click();
        EXPECT_EQ(d->clienteVinculado(), 0) << "a quote and a % match themselves: nobody";
        d->cmdCancel->click();
    });
    ui::MostrarConTag("frmDCaso", "Alta", ui::Modo::Modal);
}

TEST_F(Casos, SinTiposDeCasoOkSeRechaza)
{
    // Removes the two types that SetUp added, so the window has none to offer.
    sql("DELETE FROM TipoCaso");
    ui::fijarGuionModal([&](ui::Formulario* f) {
        auto* d = dynamic_cast<frmDCaso*>(f);
        d->txtNombre->setText("n");
        d->txtAsunto->setText("a");
        d->txtDesc->setPlainText("d");
        d->cmdOk->click();
    });
    ui::MostrarConTag("frmDCaso", "Alta", ui::Modo::Modal);
    // The list holds the same text twice and nothing else: the form is complete, so the missing
    // types are the only complaint.
    EXPECT_EQ(dialogos.mensajes(), QStringList(2, "Error leyendo tipos de caso: no hay Tipos de Caso. Cárguelos en Archivos / Tablas Generales / Tipos de Caso"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Casos").toInt(), 0);
}

TEST_F(Casos, DetalleAgregaCorrigeYCierraConNota)
{
    cliente(80, "Epsilon");
    const int id = caso("Caso", 80);
    IdUsuario = 8;
    NombreUsuario = "rita";
    ui::fijarGuionModal([&](ui::Formulario* f) {
        auto* d = dynamic_cast<frmCasoDetalle*>(f);
        EXPECT_EQ(d->lblCaso->text(), QString::number(id));
        EXPECT_EQ(d->grd1->Rows(), 0);
        // With no entries there is nothing to correct.
        EXPECT_FALSE(d->cmdEditar->isEnabled());
        d->cmdAgregar->click();
        // The first entry is saved without the closing tick; the second, with it, closes the case.
        d->txtDesc->setPlainText("primera");
        d->cmdOk->click();
        d->cmdAgregar->click();
        d->txtDesc->setPlainText("y cierro");
        d->chkCerrado->setChecked(true);
        d->cmdOk->click();
        EXPECT_EQ(dialogos.ultimo(), "Caso Cerrado");
        EXPECT_EQ(d->grd1->Row(), 1) << "the new entry is current";
        // Goes back to the first entry, at row 0, to correct it once the case is closed.
        d->grd1->setRow(0);
        d->cmdEditar->click();
        // Correcting an entry cannot close the case; the tick is for a new entry.
        EXPECT_FALSE(d->chkCerrado->isEnabled());
        d->txtDesc->setPlainText("corregida");
        d->cmdOk->click();
        EXPECT_EQ(columna(d->grd1, "Desc"), (QStringList{"corregida", "y cierro"}));
        d->cmdVolver->click();
    });
    ui::MostrarConTag("frmCasoDetalle", QString::number(id), ui::Modo::Modal);
    const QList<Nota> n = notas();
    // One note for three saves: neither the plain entry nor the correction writes any, only the
    // closing.
    ASSERT_EQ(n.size(), 1);
    // The closing entry was the last one added, so the latest creation moment is its own, and the
    // note must carry it.
    const QDateTime alta = momento("SELECT MAX(CDet_FechaAlta) FROM CasoDetalle");
    EXPECT_EQ(n[0].texto, textoNota(id, "Cerrado", alta));
    EXPECT_EQ(n[0].cliente, 80);
    EXPECT_EQ(valor("SELECT Caso_Estado FROM Casos").toInt(), 2);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CasoDetalle WHERE CDet_UserAlta = 'rita'").toInt(), 2);

    // a tag that names no case
    dialogos.limpiar();
    // A script that does nothing: the window must complain about the tag by itself.
    ui::fijarGuionModal([](ui::Formulario*) {});
    ui::MostrarConTag("frmCasoDetalle", "12x", ui::Modo::Modal);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No puede ser"});
}

TEST_F(Casos, CasosDelClienteCuentaLosAbiertos)
{
    cliente(90, "Zeta");
    cliente(91, "Sin casos");
    const int a = caso("a", 90, "primero");
    caso("b", 90, "segundo");
    const int c = caso("c", 90, "tercero");
    clsCasos cc;
    // Closes the first and the third case, leaving the one in the middle open.
    cc.CierroCaso(a, "ana");
    cc.CierroCaso(c, "ana");
    QStringList vistos;
    ui::fijarGuionModal([&](ui::Formulario* f) {
        auto* w = dynamic_cast<frmConsulCasos*>(f);
        // Each opening adds three texts: the customer's label, the grid's caption and the number
        // of rows with an empty closing moment. That is why the checks below read positions 0 to
        // 2.
        vistos << w->lblCliente->text() << w->grd1->Caption();
        vistos << QString::number(columna(w->grd1, "Cerrado").count(QString()));
    });
    ClienteActual = 90;
    ui::Mostrar("frmConsulCasos", ui::Modo::Modal);
    EXPECT_EQ(vistos.mid(0, 2), (QStringList{"90 - Zeta", "3 Casos encontrados, 1 de ellos abiertos"}));
    EXPECT_EQ(vistos.value(2), "1") << "the open case's row has no closing moment";
    vistos.clear();
    ClienteActual = 91;
    ui::Mostrar("frmConsulCasos", ui::Modo::Modal);
    // With no cases the caption keeps its plain text instead of counting zero, and a message says
    // so.
    EXPECT_EQ(vistos.mid(0, 2), (QStringList{"91 - Sin casos", "Casos"}));
    EXPECT_EQ(dialogos.ultimo(), "No tiene casos registrados");
}

TEST_F(Casos, BusquedaFiltraConTextosLiteralesYNoApilaMensajes)
{
    // The first two cases differ just where a wildcard would not tell them apart: "50%" as a
    // pattern also matches "500 off", and "n_g" also matches "conXguion". The apostrophe is there
    // to test the quoting.
    caso("O'Hara", 0, "50% off", "con_guion");
    caso("Ohara", 0, "500 off", "conXguion");
    const int cerrado = caso("Ñoño", 0, "viejo", "x");
    clsCasos().CierroCaso(cerrado, "ana");
    auto* w = dynamic_cast<frmCasos*>(abrir("frmCasos"));
    ASSERT_TRUE(w);
    // Two cases are open already, but the list and the counters wait for a search.
    EXPECT_EQ(w->grd1->Rows(), 0) << "nothing listed at opening";
    EXPECT_EQ(w->lblCAbiertos->text(), "0");
    // Each step changes the controls left by the step before, so the order matters: a step clears
    // the earlier filter before it sets its own. The office step uses the name box, which looks in
    // both fields; "Oficina Oh" finds Ohara and not O'Hara.
    const struct { const char* nombre; std::function<void()> poner; QStringList ids; } casos[] = {
        {"abiertos", [] {}, {"O'Hara", "Ohara"}},
        {"nombre con apostrofo", [&] { w->txtNombre->setText("o'h"); }, {"O'Hara"}},
        {"oficina", [&] { w->txtNombre->setText("Oficina Oh"); }, {"Ohara"}},
        {"asunto con %", [&] { w->txtNombre->clear(); w->txtCaso->setText("50%"); }, {"O'Hara"}},
        {"descripcion con _", [&] { w->txtCaso->clear(); w->txtDesc->setText("n_g"); }, {"O'Hara"}},
        {"todos los estados", [&] { w->txtDesc->clear(); w->chkEstado->setChecked(true); }, {"O'Hara", "Ohara", "Ñoño"}},
        {"tipo", [&] { w->chkTipo->setChecked(false); w->cboTipo->setValue("3"); }, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        c.poner();
        w->cmdBuscar->click();
        // Names are compared in the order listed, so a case too many, one missing or a change of
        // order fails.
        EXPECT_EQ(columna(w->grd1, "Nombre"), c.ids);
    }
    // The counters cover the whole table, not the filter: the last search listed nothing and they
    // still say 2 open and 1 closed.
    EXPECT_EQ(w->lblCAbiertos->text(), "2");
    EXPECT_EQ(w->lblCCerrados->text(), "1");

    // an inverted range with its box ticked: the message once a tick, never stacked
    w->chkTipo->setChecked(true);
    w->cmdBuscar->click();
    EXPECT_EQ(w->grd1->Caption(), "Casos Listados: 3");
    // The start is tomorrow and the end is today, a range that cannot hold any date.
    w->fecCierreDesde->setDate(reloj::hoy().addDays(1));
    w->fecCierreHasta->setDate(reloj::hoy());
    // Answers the message box after making the timer expire again inside it, as would happen while
    // a user leaves the box unread. vencer() returning false means that this inner tick was not
    // run, and those are counted.
    struct Guion : ui::DialogosGuionados {
        frmCasos* w = nullptr;
        int saltados = 0;
        int msgBox(const QString& t, int e, const QString& ti) override
        {
            if (w && !w->Timer1->vencer()) ++saltados;
            return ui::DialogosGuionados::msgBox(t, e, ti);
        }
    } guion;
    // Until the window is set here the override just records messages, so only the ticks below are
    // tested for stacking.
    guion.w = w;
    EXPECT_TRUE(w->Timer1->vencer());
    EXPECT_EQ(guion.mensajes(), QStringList{"Rango de fechas inválido"});
    EXPECT_EQ(guion.saltados, 1) << "the tick during the message box did nothing";
    // An invalid range empties the list instead of leaving the three earlier cases on screen.
    EXPECT_EQ(w->grd1->Rows(), 0);
    EXPECT_TRUE(w->Timer1->vencer());
    EXPECT_EQ(guion.mensajes().size(), 2) << "the next tick shows it again";
    guion.w = nullptr;
    // guion is destroyed when the test ends, so the fixture's own answerer is put back before
    // that.
    ui::instalarResponder(&dialogos);
}

// The list names each case's type as a lookup of it would: its description, "No encontrado" for a
// type that is not there (a case without one counts as type 7), "Desconocido" for a type
// without a description.
TEST_F(Casos, ListaNombraElTipoDeCadaCaso)
{
    // A type that exists but has no description, to set apart from types that do not exist.
    sql("INSERT INTO TipoCaso (TC_Id, TC_Desc) VALUES (5, NULL)");
    // nulo stores NULL instead of the number. Type 9 has no row, and the null one counts as 7,
    // which has no row yet either; both must read "No encontrado".
    const struct { int tipo; bool nulo; const char* nombre; } casos[] = {
        {2, false, "Consulta"}, {3, false, "Instalación"}, {9, false, "No encontrado"}, {0, true, "No encontrado"},
        {5, false, "Desconocido"},
    };
    for (const auto& c : casos) {
        const int id = caso("Caso " + QString::number(c.tipo), 0);
        // The helper creates cases with type 2, so the type under test is written over it
        // afterwards.
        sql("UPDATE Casos SET Caso_Tipo = " + (c.nulo ? QString("NULL") : QString::number(c.tipo)) + " WHERE Caso_Id = "
            + QString::number(id));
    }
    auto* w = dynamic_cast<frmCasos*>(abrir("frmCasos"));
    ASSERT_TRUE(w);
    w->Buscar();
    QStringList esperado;
    for (const auto& c : casos) esperado << QString::fromUtf8(c.nombre);
    EXPECT_EQ(columna(w->grd1, "Tipo"), esperado);
    // Once type 7 exists, the case without a type changes its name in the list although its own
    // row was not touched. It is the fourth created, hence row 3.
    sql("INSERT INTO TipoCaso (TC_Id, TC_Desc) VALUES (7, 'Sin tipo')");
    w->Buscar();
    EXPECT_EQ(w->grd1->celda(3, "Tipo"), "Sin tipo") << "the types are read again at each search";
}

// Hugo chooses Farmacia Sol's case. A tick whose read fails lists nothing, and the next one
// chooses his case again; once Rita closes it at her workstation no tick chooses another case for
// him, so "Cerrar" opens nothing and closes nothing, and asks him to pick one. The closing window names
// the case and its customer (a case of no customer, its office).
TEST_F(Casos, ElCasoElegidoQueOtroPuestoCierraNoDejaOtroElegido)
{
    cliente(410, "Estudio Pérez");
    cliente(520, "Farmacia Sol");
    const int perez = caso("Marta", 410, "No emite facturas");
    const int sol = caso("Hugo", 520, "Licencia vencida");
    const int sin = caso("Mostrador", 0, "Consulta suelta");
    IdUsuario = 7;
    NombreUsuario = "hugo";
    auto* w = dynamic_cast<frmCasos*>(abrir("frmCasos"));
    ASSERT_TRUE(w);
    // Here the timer does the listing, without pressing Buscar; vencer() is true when the tick
    // ran.
    ASSERT_TRUE(w->Timer1->vencer());
    ASSERT_EQ(columna(w->grd1, "Id"), (QStringList{QString::number(perez), QString::number(sol), QString::number(sin)}));
    EXPECT_EQ(w->grd1->Row(), 0) << "at first the first case";
    // The user's own choice, the second case. The ticks that follow must keep to this case and not
    // to the row number.
    w->grd1->setRow(1);

    // With the table renamed the tick's read fails. The list empties, but the chosen case must be
    // remembered through it.
    sql("ALTER TABLE Casos RENAME TO Casos_fuera");
    EXPECT_TRUE(w->Timer1->vencer());
    EXPECT_EQ(w->grd1->Rows(), 0);
    sql("ALTER TABLE Casos_fuera RENAME TO Casos");
    EXPECT_TRUE(w->Timer1->vencer());
    ASSERT_EQ(w->grd1->Rows(), 3);
    EXPECT_EQ(w->grd1->texto("Id"), QString::number(sol));

    sql("UPDATE Casos SET Caso_Estado = 2, Caso_UserFin = 'rita', Caso_FechaFin = "
        + bd::FechaHora(QDateTime(QDate(2026, 5, 7), QTime(9, 30, 0))) + " WHERE Caso_Id = " + QString::number(sol));
    // Two ticks, because the second one starts from a list in which the chosen case is already
    // missing and nothing is selected; it must not fall back to the first row as the very first
    // listing did.
    for (int tick = 1; tick <= 2; ++tick) {
        EXPECT_TRUE(w->Timer1->vencer());
        ASSERT_EQ(w->grd1->Rows(), 2) << "tick " << tick;
        EXPECT_EQ(w->grd1->Row(), -1) << "tick " << tick;
    }
    struct Cierre { QString caso, cliente; };
    QList<Cierre> cierres;
    // Installs the script only; the caller presses the button. texto is captured by value because
    // the script runs after this lambda has returned.
    auto cerrarCon = [&](const QString& texto) {
        ui::fijarGuionModal([&, texto](ui::Formulario* f) {
            auto* c = dynamic_cast<frmCerrarCaso*>(f);
            ASSERT_TRUE(c) << f->objectName().toStdString();
            // A missing label gives a text such as "no hay lblCaso", so the comparison fails
            // readably instead of following a null pointer.
            auto nombrado = [c](const char* etiqueta) {
                auto* l = c->findChild<QLabel*>(etiqueta);
                return l ? l->text() : QString("no hay ") + etiqueta;
            };
            cierres << Cierre{nombrado("lblCaso"), nombrado("lblCliente")};
            c->txtDesc->setPlainText(texto);
            c->cmdOk->click();
        });
    };
    cerrarCon("Licencia renovada, funciona");
    // No row is chosen, so none of the three buttons opens a window. If one did, the script would
    // add to cierres.
    w->cmdCerrar->click();
    w->cmdDetalle->click();
    w->cmdEditar->click();
    EXPECT_TRUE(cierres.isEmpty()) << "no window opened";
    // each press says what is missing
    EXPECT_EQ(dialogos.mensajes(), QStringList(3, "Elija un caso de la lista."));
    dialogos.limpiar();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CasoDetalle").toInt(), 0);
    // The one closed case is the other workstation's.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Casos WHERE Caso_Estado = 2").toInt(), 1);
    EXPECT_TRUE(notas().isEmpty());

    // he picks Estudio Pérez's case: that is the one closed, and the window names it
    w->grd1->setRow(0);
    w->cmdCerrar->click();
    ASSERT_EQ(cierres.size(), 1);
    // The window names the case by number and subject, so the user can see which one he is about
    // to close.
    EXPECT_EQ(cierres[0].caso, QString::number(perez) + " - No emite facturas");
    EXPECT_EQ(cierres[0].cliente, "410 - Estudio Pérez");
    EXPECT_EQ(valor("SELECT Caso_Estado FROM Casos WHERE Caso_Id = " + QString::number(perez)).toInt(), 2);
    ASSERT_EQ(notas().size(), 1);
    EXPECT_EQ(notas()[0].cliente, 410);
    // The list is read again after the closing: of the two open cases one remains, and it is not
    // chosen for him.
    ASSERT_EQ(w->grd1->Rows(), 1);
    EXPECT_EQ(w->grd1->Row(), -1) << "his case left the list with its closing";

    w->grd1->setRow(0);
    w->cmdCerrar->click();
    ASSERT_EQ(cierres.size(), 2);
    EXPECT_EQ(cierres[1].caso, QString::number(sin) + " - Consulta suelta");
    // This case has no customer, so its office stands in the customer's place.
    EXPECT_EQ(cierres[1].cliente, "Oficina Mostrador");
    ui::fijarGuionModal(nullptr);
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
}

} // namespace test_casos

namespace test_casos {

// Each listed case writes its opening moment (the date alone at midnight), its closing moment
// (empty when it holds the null date or nothing) and its state by name ("Pendiente" for 1,
// "Cerrado" for 2, empty for any other).
TEST_F(Casos, ListaEscribeMomentosYEstadoDeCadaCaso)
{
    // Gives the moment as an SQL literal; day and time vary and the month is fixed.
    auto dia = [](int d, int h, int m, int s) { return bd::FechaHora(QDateTime(QDate(2024, 3, d), QTime(h, m, s))); };
    // estado, alta and fin are pieces of SQL, which lets a row say NULL; celdas holds what the
    // grid must show in Nombre, Alta, Cierre and Estado.
    const struct { const char* nombre; QString estado, alta, fin; QStringList celdas; } casos[] = {
        {"a", "1", dia(5, 0, 0, 0), bd::FechaHora(QDateTime(QDate(1900, 1, 1), QTime(0, 0))), {"a", "05/03/2024", "", "Pendiente"}},
        {"b", "2", dia(6, 9, 15, 30), dia(7, 18, 0, 5), {"b", "06/03/2024 09:15:30", "07/03/2024 18:00:05", "Cerrado"}},
        {"c", "9", dia(7, 10, 0, 0), dia(8, 0, 0, 0), {"c", "07/03/2024 10:00:00", "08/03/2024", ""}},
        {"d", "NULL", dia(8, 8, 0, 0), "NULL", {"d", "08/03/2024 08:00:00", "", ""}},
    };
    // Inserted by SQL because the store would force state 1 and stamp the opening with the clock,
    // and these rows need chosen values.
    for (const auto& c : casos)
        sql(QString("INSERT INTO Casos (Caso_Nombre, Caso_Estado, Caso_UserAlta, Caso_FechaAlta, Caso_FechaFin, Caso_Tipo) "
                    "VALUES ('%1', %2, 'ana', %3, %4, 2)").arg(c.nombre, c.estado, c.alta, c.fin));
    auto* w = dynamic_cast<frmCasos*>(abrir("frmCasos"));
    ASSERT_TRUE(w);
    // Needed for the rows that are not open: those in state 2, 9 and null are to be listed as
    // well.
    w->chkEstado->setChecked(true);
    w->Buscar();
    ASSERT_EQ(w->grd1->Rows(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(casos[i].nombre);
        QStringList celdas;
        for (const char* col : {"Nombre", "Alta", "Cierre", "Estado"}) celdas << w->grd1->celda(i, col);
        // Four cells at once; the trace above gives the case's name if one differs.
        EXPECT_EQ(celdas, casos[i].celdas);
        EXPECT_EQ(w->grd1->celda(i, "Usuario"), "ana");
        EXPECT_EQ(w->grd1->celda(i, "Tipo"), "Consulta");
    }
    EXPECT_EQ(w->grd1->Caption(), "Casos Listados: 4");
}


// The entry the user chose is removed at another workstation before he presses Editar: the
// entries are read again and no other takes its place, neither then nor at the next Editar;
// the one he picks next is the one corrected.
TEST_F(Casos, LaEntradaElegidaQueSeBorroNoDejaOtraElegida)
{
    cliente(80, "Epsilon");
    const int id = caso("Caso", 80);
    // The numbers of the three entries in the order created, so the checks can go by entry and not
    // by row.
    QList<int> entradas;
    for (const char* texto : {"llamó por la licencia", "se envió el instalador", "instalado en 3 puestos"}) {
        clsCasoDetalle e;
        e.Caso = id;
        e.Desc = QString::fromUtf8(texto);
        e.UserAlta = "ana";
        ASSERT_TRUE(e.addDetalle());
        entradas << e.Id;
    }
    ui::fijarGuionModal([&](ui::Formulario* f) {
        auto* d = dynamic_cast<frmCasoDetalle*>(f);
        ASSERT_EQ(d->grd1->Rows(), 3);
        // The middle entry is chosen, so once it is gone another one moves into its row, the
        // easiest to take by mistake.
        d->grd1->setRow(1);
        // Removed after the window has read its entries; the grid still shows three until Editar
        // looks for the one chosen.
        sql("DELETE FROM CasoDetalle WHERE CDet_Id = " + QString::number(entradas[1]));
        d->cmdEditar->click();
        EXPECT_EQ(dialogos.mensajes().size(), 1);
        ASSERT_EQ(d->grd1->Rows(), 2);
        // After the new reading nothing is chosen and the text box is empty, so the user cannot
        // correct an entry he did not pick.
        EXPECT_EQ(d->grd1->Row(), -1);
        EXPECT_EQ(d->txtDesc->toPlainText(), "");
        // Pressed again with nothing chosen: it must neither start an edit nor choose a row by
        // itself.
        d->cmdEditar->click();
        EXPECT_FALSE(d->cmdOk->isEnabled()) << "nothing to edit";
        EXPECT_EQ(d->grd1->Row(), -1);
        // Row 1 is now the entry that was third.
        d->grd1->setRow(1);
        d->cmdEditar->click();
        ASSERT_TRUE(d->cmdOk->isEnabled());
        d->txtDesc->setPlainText("instalado en 4 puestos");
        d->cmdOk->click();
        d->cmdVolver->click();
    });
    ui::MostrarConTag("frmCasoDetalle", QString::number(id), ui::Modo::Modal);
    ui::fijarGuionModal(nullptr);
    // The entry that stayed first keeps its text; the correction went to the one picked by hand.
    EXPECT_EQ(valor("SELECT CDet_Desc FROM CasoDetalle WHERE CDet_Id = " + QString::number(entradas[0])).toString(),
              QString::fromUtf8("llamó por la licencia"));
    EXPECT_EQ(valor("SELECT CDet_Desc FROM CasoDetalle WHERE CDet_Id = " + QString::number(entradas[2])).toString(),
              "instalado en 4 puestos");
}

// Another workstation whose clock runs ahead added an entry to the case a moment ago: it lists
// after the one the user adds now. The entry he just added is the one chosen after its save
// (a plain one and the one that closes the case), and Editar corrects his, not the other's.
TEST_F(Casos, LaEntradaRecienAgregadaQuedaElegidaAunqueOtraSeaPosterior)
{
    cliente(80, "Epsilon");
    const int id = caso("Caso", 80);
    {
        // A connection of its own for the other workstation. The inner block ends it before the
        // window opens.
        bd::Conexion otra(CadenaConexion);
        ASSERT_TRUE(otra.abrir());
        // Dated 300 seconds ahead of this side's clock, so it lists after what is added below, and
        // taking the last row as the new entry would choose the wrong one.
        ASSERT_TRUE(otra.ejecutar(
            "INSERT INTO CasoDetalle (CDet_Caso, CDet_Desc, CDet_FechaAlta, CDet_UserAlta) VALUES (" + QString::number(id)
            + ", 'hugo: llamó de nuevo', " + bd::FechaHora(soporte::Ahora().addSecs(300)) + ", 'hugo')"));
    }
    IdUsuario = 8;
    NombreUsuario = "rita";
    ui::fijarGuionModal([&](ui::Formulario* f) {
        auto* d = dynamic_cast<frmCasoDetalle*>(f);
        ASSERT_EQ(d->grd1->Rows(), 1);
        // The same steps for a plain entry and for the one that closes the case.
        for (bool cierra : {false, true}) {
            const QString texto = cierra ? "rita: cierro" : "rita: se reinstaló";
            d->cmdAgregar->click();
            d->txtDesc->setPlainText(texto);
            d->chkCerrado->setChecked(cierra);
            d->cmdOk->click();
            // Grid and text box must both be on the entry just saved, although it is not the last
            // row.
            EXPECT_EQ(d->grd1->texto("Desc"), texto) << cierra;
            EXPECT_EQ(d->txtDesc->toPlainText(), texto) << cierra;
            // Pressed with no choice in between: it works on whatever the save left chosen.
            d->cmdEditar->click();
            ASSERT_TRUE(d->cmdOk->isEnabled()) << cierra;
            d->txtDesc->setPlainText(texto + ", corregida");
            d->cmdOk->click();
        }
        d->cmdVolver->click();
    });
    ui::MostrarConTag("frmCasoDetalle", QString::number(id), ui::Modo::Modal);
    ui::fijarGuionModal(nullptr);
    // The other's text is intact and each of the two added here was corrected once; had a
    // correction gone to the wrong entry, one of these counts would be 0.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CasoDetalle WHERE CDet_Desc = 'hugo: llamó de nuevo'").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CasoDetalle WHERE CDet_Desc = 'rita: se reinstaló, corregida'").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CasoDetalle WHERE CDet_Desc = 'rita: cierro, corregida'").toInt(), 1);
}

} // namespace test_casos
