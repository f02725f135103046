// The customer renewals window: proposals, checks, records and the question on leaving.
#include "common/ventanaprueba.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "renewals/RelojReno.h"
#include "renewals/frmRenovaciones.h"
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>

// Drives the real window against a test database and reads back both widgets and rows. Tests open
// the window through abrirCon, which pins the renewal clock, stores customer 77 and sets the
// current-customer globals before the window is created. They then click its buttons, with answers
// to its questions queued in dialogos beforehand, and compare the stored Renovaciones columns with
// what the screen shows. Customer version 2 gives the expiry frame and version 1 the months frame.
// The clock and the globals outlive a window, so TearDown resets them.
class RenovacionesVentana : public prueba::VentanaPrueba {
protected:
    // The base fixture goes first, because the insert needs its database. User 3 is the id that
    // the tests later expect in Ren_UserModi after a save, and that sets ana's saves apart from
    // those of user 4.
    void SetUp() override
    {
        prueba::VentanaPrueba::SetUp();
        sql("INSERT INTO Usuarios (User_Id, User_Nombre) VALUES (3, 'ana')");
        IdUsuario = 3;
    }
    // The renewal clock and the customer globals are put back before the base teardown, so the
    // next test does not start with this test's day or customer.
    void TearDown() override
    {
        relojreno::fijar(nullptr);
        ClienteActual = 0;
        NombreCliente.clear();
        prueba::VentanaPrueba::TearDown();
    }
    // Works in a fixed order: clock, customer row, globals, window, so that the window finds all
    // of them while it opens. The customer code is fixed at 77, so a test that opens the window in
    // a loop deletes Clientes before calling again. The phone is stored with a blank on each side
    // on purpose, for the check of the proposed comment.
    frmRenovaciones* abrirCon(int version, int condiPago, QDate hoy)
    {
        // The lambda takes hoy by copy because the clock calls it long after this function has
        // returned.
        relojreno::fijar([hoy] { return QDateTime(hoy, QTime(9, 0)); });
        sql(QString("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Tel, Cli_Version, Cli_Estado, Cli_CondiPago, Cli_Prov, "
                    "Cli_Imputacion, Cli_TipoIva, Cli_FacProv, Cli_Tarjeta, Cli_Vendedor, Cli_Zona, Cli_UserAlta, Cli_UserModi, "
                    "Cli_Despacho, Cli_Etiqueta, Cli_Negro, Cli_Saldo) "
                    "VALUES (77, 'Juan', ' 4555-1234 ', %1, 1, %2, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0)").arg(version).arg(condiPago));
        ClienteActual = 77;
        NombreCliente = "Juan";
        // The cast is unchecked, so the name passed to abrir must be that of the window class.
        return static_cast<frmRenovaciones*>(abrir("frmRenovaciones"));
    }
};

TEST_F(RenovacionesVentana, PropuestaDeVencimiento)
{
    struct Caso { QDate hoy; int condi; const char* mes; const char* ano; };
    // The expected values fit one month ahead for payment condition 1 and three for condition 2,
    // with January moved on to February: 10/12/2024 plus one gives January, so 2/2025; 10/10/2024
    // plus three also gives January, so 2/2025; 10/09/2024 plus three stays at 12/2024. 31/05/2024
    // checks a day that June lacks: the answer must be 6, not 7.
    const QList<Caso> casos{{{2024, 12, 10}, 1, "2", "2025"}, {{2024, 10, 10}, 2, "2", "2025"}, {{2024, 9, 10}, 2, "12", "2024"},
                            {{2024, 5, 31}, 1, "6", "2024"}};
    for (const auto& c : casos) {
        frmRenovaciones* w = abrirCon(2, c.condi, c.hoy);
        EXPECT_TRUE(w->modoVencimiento());
        EXPECT_FALSE(w->fraParvix->isHidden());
        EXPECT_TRUE(w->fraDOS->isHidden());
        w->cmdAgregar->click();
        EXPECT_EQ(w->txtMes->text(), c.mes) << c.hoy.toString().toStdString();
        EXPECT_EQ(w->txtAno->text(), c.ano) << c.hoy.toString().toStdString();
        // The proposed comment is the customer's phone ' 4555-1234 ' without its leading blank;
        // the trailing one stays.
        EXPECT_EQ(w->txtComentario->text(), "4555-1234 ");
        EXPECT_FALSE(w->cmdVolver->isEnabled());
        // The renewal is still being added, so leaving asks first; the answer has to be queued
        // before Unload.
        dialogos.respuestas = {ui::vbYes};
        EXPECT_TRUE(w->Unload());
        // Deferred deletions wait for an event loop, and none runs between two turns of this loop.
        // They are carried out here so that the next window does not open beside leftovers of the
        // last.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        sql("DELETE FROM Clientes");
    }
}

TEST_F(RenovacionesVentana, RenovarYModificar)
{
    frmRenovaciones* w = abrirCon(2, 1, QDate(2024, 12, 10));
    // With no renewal listed there is nothing to edit; the button comes on after the first save
    // below.
    EXPECT_FALSE(w->cmdEditar->isEnabled());
    EXPECT_EQ(w->grd1->Caption(), "Renovaciones");
    w->cmdAgregar->click();
    // Agregar fills the comment with the phone, so it must be emptied to reach the blank-comment
    // refusal. The refusal leaves Ok enabled, and the same entry is completed and saved below.
    w->txtComentario->clear();
    w->cmdOk->click();
    EXPECT_EQ(dialogos.ultimo(), "El COMENTARIO no puede estar en blanco");
    EXPECT_TRUE(w->cmdOk->isEnabled());
    w->txtComentario->setText("pagó");
    w->txtNroCliParvix->setText("1234");
    // setText does not emit textEdited, which Qt keeps for changes made by the user, so the signal
    // is sent by hand to run whatever is connected to it.
    emit w->txtNroCliParvix->textEdited("1234");
    EXPECT_EQ(w->txtNroCliParvix->text(), "1234");
    w->cmdOk->click();
    EXPECT_FALSE(w->renovacionPendiente());
    // The expiry is stored as a two-digit month followed by the year: the proposal for 10/12/2024
    // is 2 and 2025, hence 022025.
    EXPECT_EQ(valor("SELECT Ren_Vto FROM Renovaciones").toString(), "022025");
    EXPECT_EQ(valor("SELECT Ren_NroCli FROM Renovaciones").toString(), "1234");
    EXPECT_EQ(w->grd1->Caption(), "Cantidad de Registros: 1");
    // After the save the box shows the month as stored, 02, where the proposal had shown 2.
    EXPECT_EQ(w->txtMes->text(), "02");
    EXPECT_EQ(w->txtAno->text(), "2025");
    // 01/01/1900 is the date a record carries until its first change.
    EXPECT_EQ(w->lblFechaModi->text(), "01/01/1900");
    EXPECT_TRUE(w->cmdEditar->isEnabled());

    w->cmdEditar->click();
    // Editing opens the comment but locks the month, which is why the expiry checked after this
    // second save is still 022025.
    EXPECT_TRUE(w->txtMes->isReadOnly());
    EXPECT_FALSE(w->txtComentario->isReadOnly());
    w->txtComentario->setText("otro comentario");
    w->cmdOk->click();
    EXPECT_EQ(valor("SELECT Ren_Comentario FROM Renovaciones").toString(), "otro comentario");
    EXPECT_EQ(valor("SELECT Ren_Vto FROM Renovaciones").toString(), "022025");
    EXPECT_EQ(valor("SELECT Ren_UserModi FROM Renovaciones").toInt(), 3);
    EXPECT_TRUE(w->Unload());
}

// Changing the comment of a record keeps its number, months, expiry and date as stored, whatever
// the shape of the customer's product now: an older-product row under a customer now on expiries,
// a row the renewal desk wrote, and an expiry row under a customer now on months. A 6-month
// renewal of 02/03/2025 edited on 11/07/2025 still expires in September 2025: only the comment,
// the change date and the changing user move.
TEST_F(RenovacionesVentana, ModificarElComentarioConservaMesesYVencimiento)
{
    struct Caso {
        int version;
        const char* nroCli;
        int meses;
        const char* vto;
    };
    // The pairs cross the customer's version with the row's shape: months with a blank expiry
    // under versions 2 and 1, a row with neither number, months nor expiry, and expiry rows under
    // versions 1 and 2. The number 77 is shorter than four characters and must come back unpadded.
    const QList<Caso> casos{{2, "0815", 6, " "}, {1, "0815", 6, " "}, {2, "", 0, ""}, {1, "4321", 0, "062024"}, {2, "77", 0, "032025"}};
    // abrirCon pins the renewal clock alone, so the general clock is set to the same day here; the
    // change date expected below is then 11/07/2025 whichever of the two supplies it.
    reloj::fijar(QDateTime(QDate(2025, 7, 11), QTime(9, 0)));
    for (const auto& c : casos) {
        SCOPED_TRACE(QString("version %1, vto '%2'").arg(c.version).arg(c.vto).toStdString());
        // The two-value arg calls fill the lowest markers left: first %1 and %2 with date and
        // number, then %3 with the months, then %4 and %5 with the change date and the expiry. %1
        // appears twice, so Ren_Fecha and Ren_FechaAlta start equal.
        sql(QString("INSERT INTO Renovaciones (Ren_Cli, Ren_Fecha, Ren_NroCli, Ren_Comentario, Ren_Meses, Ren_FechaAlta, "
                    "Ren_FechaModi, Ren_UserAlta, Ren_UserModi, Ren_Vto) VALUES (77, %1, %2, 'renovó por teléfono', %3, %1, %4, "
                    "3, 0, %5)")
                .arg(bd::Fecha(QDate(2025, 3, 2)), bd::Texto(c.nroCli)).arg(c.meses)
                .arg(bd::Fecha(QDate(1900, 1, 1)), bd::Texto(c.vto)));
        // The renewal is stored before the window opens, so it is already in the list when Editar
        // is pressed.
        frmRenovaciones* w = abrirCon(c.version, 1, QDate(2025, 7, 11));
        ASSERT_EQ(w->grd1->Rows(), 1);
        w->cmdEditar->click();
        w->txtComentario->setText("pagó con transferencia");
        w->cmdOk->click();
        EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
        // The whole row is read back, because a save that rebuilt it from the screen would show up
        // in the columns the edit never touched.
        bd::RS rs = cn().consultar(
            "SELECT Ren_NroCli, Ren_Meses, Ren_Vto, Ren_Comentario, Ren_Fecha, Ren_FechaAlta, Ren_FechaModi, Ren_UserModi FROM Renovaciones");
        ASSERT_TRUE(rs && !rs->Eof());
        EXPECT_EQ((*rs)["Ren_NroCli"].texto(), c.nroCli);
        EXPECT_EQ((*rs)["Ren_Meses"].entero(), c.meses);
        EXPECT_EQ((*rs)["Ren_Vto"].texto(), c.vto);
        EXPECT_EQ((*rs)["Ren_Comentario"].texto(), "pagó con transferencia");
        EXPECT_EQ((*rs)["Ren_Fecha"].fecha(), QDate(2025, 3, 2));
        EXPECT_EQ((*rs)["Ren_FechaAlta"].fecha(), QDate(2025, 3, 2));
        EXPECT_EQ((*rs)["Ren_FechaModi"].fecha(), QDate(2025, 7, 11));
        EXPECT_EQ((*rs)["Ren_UserModi"].entero(), 3);
        // The first ten characters are the day, which leaves out any time that follows it in the
        // cell.
        EXPECT_EQ(w->grd1->celda(0, "Fecha").left(10), "02/03/2025");
        EXPECT_TRUE(w->Unload());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        sql("DELETE FROM Renovaciones");
        sql("DELETE FROM Clientes");
    }
}

TEST_F(RenovacionesVentana, ElComentarioQueOtroPuestoGraboNoVuelveAtras)
{
    // The table holds this one row throughout the test, so the updates and reads below need no
    // WHERE.
    sql(QString("INSERT INTO Renovaciones (Ren_Cli, Ren_Fecha, Ren_NroCli, Ren_Comentario, Ren_Meses, Ren_FechaAlta, "
                "Ren_FechaModi, Ren_UserAlta, Ren_UserModi, Ren_Vto) VALUES (77, %1, '0815', 'renovó por teléfono', 12, %1, "
                "%2, 3, 0, ' ')")
            .arg(bd::Fecha(QDate(2023, 3, 1)), bd::Fecha(QDate(1900, 1, 1))));
    sql("INSERT INTO Usuarios (User_Id, User_Nombre) VALUES (4, 'beto')");
    frmRenovaciones* w = abrirCon(2, 1, QDate(2024, 8, 20));
    ASSERT_EQ(w->grd1->Rows(), 1);
    auto columna = [&](const char* c) { return valor(QString("SELECT %1 FROM Renovaciones").arg(c)); };

    // changed after the list was read: Editar shows the stored comment
    sql("UPDATE Renovaciones SET Ren_Comentario = 'pagó en efectivo'");
    // The list still holds the comment read on opening, so the new text can appear in the box only
    // if Editar reads the record again.
    w->cmdEditar->click();
    EXPECT_EQ(w->txtComentario->text(), "pagó en efectivo");
    w->cmdCancelar->click();

    // changed while the edit is open and the box left alone: Ok puts nothing back
    w->cmdEditar->click();
    // The other user's id goes in with the comment: if Ok wrote anything, Ren_UserModi would turn
    // from 4 to 3.
    sql("UPDATE Renovaciones SET Ren_Comentario = 'pagó con cheque', Ren_UserModi = 4");
    w->cmdOk->click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(columna("Ren_Comentario").toString(), "pagó con cheque");
    EXPECT_EQ(columna("Ren_UserModi").toInt(), 4);
    bd::RS rs = cn().consultar("SELECT Ren_Fecha FROM Renovaciones");
    ASSERT_TRUE(rs && !rs->Eof());
    EXPECT_EQ((*rs)["Ren_Fecha"].fecha(), QDate(2023, 3, 1)) << "nothing changed: the date stays";

    // changed by both: one box, nothing written, the typed comment stays in editing
    w->cmdEditar->click();
    // Three different texts are now in play: 'pagó con cheque' when the edit began, 'pagó con
    // tarjeta' stored since, and 'pagó con transferencia' typed. The box was changed as well as
    // the record, so Ok must refuse instead of picking one.
    sql("UPDATE Renovaciones SET Ren_Comentario = 'pagó con tarjeta'");
    w->txtComentario->setText("pagó con transferencia");
    w->cmdOk->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{marco::textoCambiadaPorOtro});
    EXPECT_TRUE(w->cmdOk->isEnabled());
    EXPECT_EQ(w->txtComentario->text(), "pagó con transferencia");
    EXPECT_EQ(columna("Ren_Comentario").toString(), "pagó con tarjeta");
    // The refused save must leave the columns outside the edit alone too.
    EXPECT_EQ(columna("Ren_Meses").toInt(), 12);
    EXPECT_EQ(columna("Ren_NroCli").toString(), "0815");
}

// Every save stamps the record with its day and its user: another workstation's save of another
// column, stamped as its own, does not stop this one from saving the comment, and the record
// ends stamped by the last; the comment changed by both is still refused.
TEST_F(RenovacionesVentana, ElSelloDeOtroPuestoNoImpideGrabarElComentario)
{
    sql(QString("INSERT INTO Renovaciones (Ren_Cli, Ren_Fecha, Ren_NroCli, Ren_Comentario, Ren_Meses, Ren_FechaAlta, "
                "Ren_FechaModi, Ren_UserAlta, Ren_UserModi, Ren_Vto) VALUES (77, %1, '0815', 'renovó por teléfono', 12, %1, "
                "%2, 3, 0, ' ')")
            .arg(bd::Fecha(QDate(2023, 3, 1)), bd::Fecha(QDate(1900, 1, 1))));
    sql("INSERT INTO Usuarios (User_Id, User_Nombre) VALUES (4, 'beto')");
    frmRenovaciones* w = abrirCon(2, 1, QDate(2024, 8, 20));
    ASSERT_EQ(w->grd1->Rows(), 1);
    auto columna = [&](const char* c) { return valor(QString("SELECT %1 FROM Renovaciones").arg(c)); };
    // Plays a full save from the other workstation: the given column change plus its stamp, dated
    // 19/08/2024, one day before the day the window works with. The differing day and user show
    // afterwards whose stamp is on the row.
    auto otroPuestoGraba = [&](const QString& cambio) {
        sql(QString("UPDATE Renovaciones SET %1, Ren_Fecha = %2, Ren_FechaModi = %2, Ren_UserModi = 4")
                .arg(cambio, bd::Fecha(QDate(2024, 8, 19))));
    };

    // beto corrects the customer's number while ana edits the comment: both stay, the stamp is ana's
    w->cmdEditar->click();
    // The number and the stamp move under the open edit, but the comment does not, so the save
    // must go through and must not write back the old 0815.
    otroPuestoGraba("Ren_NroCli = '0816'");
    w->txtComentario->setText("pagó con transferencia");
    w->cmdOk->click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    // Ok switched off shows that the edit really ended, and not just that no message came up.
    EXPECT_FALSE(w->cmdOk->isEnabled());
    EXPECT_EQ(columna("Ren_Comentario").toString(), "pagó con transferencia");
    EXPECT_EQ(columna("Ren_NroCli").toString(), "0816");
    EXPECT_EQ(columna("Ren_UserModi").toInt(), 3);
    bd::RS rs = cn().consultar("SELECT Ren_Fecha FROM Renovaciones");
    ASSERT_TRUE(rs && !rs->Eof());
    EXPECT_EQ((*rs)["Ren_Fecha"].fecha(), QDate(2024, 8, 19)) << "a comment edit leaves the record's date as stored";

    // both change the comment: one box, beto's comment and stamp stay, ana's text stays typed
    w->cmdEditar->click();
    otroPuestoGraba("Ren_Comentario = 'pagó con cheque'");
    w->txtComentario->setText("pagó con tarjeta");
    w->cmdOk->click();
    // No clearing is needed before this check: the first half was seen to end without messages, so
    // the list holds just the box from this save.
    EXPECT_EQ(dialogos.mensajes(), QStringList{marco::textoCambiadaPorOtro});
    EXPECT_TRUE(w->cmdOk->isEnabled());
    EXPECT_EQ(w->txtComentario->text(), "pagó con tarjeta");
    EXPECT_EQ(columna("Ren_Comentario").toString(), "pagó con cheque");
    EXPECT_EQ(columna("Ren_UserModi").toInt(), 4);
}

TEST_F(RenovacionesVentana, ControlDelMes)
{
    frmRenovaciones* w = abrirCon(2, 1, QDate(2024, 3, 10));
    w->cmdAgregar->click();
    struct Caso { const char* mes; std::deque<int> respuestas; bool pasa; const char* mensaje; };
    // A month of 13 is refused outright, 12 passes or not according to the answer given, and 0
    // passes without a question.
    const QList<Caso> casos{{"13", {}, false, "Mal ingresado el mes"},
                            {"12", {ui::vbNo}, false, "No debiera ser vencimiento a DICIEMBRE\r\n\r\nConfirma ?"},
                            {"12", {ui::vbYes}, true, "No debiera ser vencimiento a DICIEMBRE\r\n\r\nConfirma ?"},
                            {"0", {}, true, nullptr}};
    for (const auto& c : casos) {
        dialogos.limpiar();
        dialogos.respuestas = c.respuestas;
        w->txtMes->setText(c.mes);
        // The check is called directly, so its return value can be read: true lets the focus leave
        // the box, false holds it.
        EXPECT_EQ(w->txtMes_LostFocus(), c.pasa) << c.mes;
        // Each turn starts with cleared messages, so a case with no expected message compares
        // against an empty string.
        EXPECT_EQ(dialogos.ultimo(), c.mensaje ? QString(c.mensaje) : QString()) << c.mes;
    }
    w->txtComentario->setText("x");
    w->cmdOk->click();
    // The last case left 0 in the month box and it is padded like other months, while the year is
    // still the proposed 2024: 00 and 2024 give 002024.
    EXPECT_EQ(valor("SELECT Ren_Vto FROM Renovaciones").toString(), "002024");
}

// The expiry's year is four digits or nothing is stored: "", "24" and "202" would make expiries
// "08", "0824" and "08202" that no list reads.
TEST_F(RenovacionesVentana, AnioDeCuatroDigitos)
{
    frmRenovaciones* w = abrirCon(2, 1, QDate(2024, 3, 10));
    w->cmdAgregar->click();
    // Month and comment are valid from the start, so the year is the one thing Ok can object to.
    w->txtMes->setText("8");
    w->txtComentario->setText(QString::fromUtf8("Renovación anual"));
    // " 2 4" has four characters but two digits, so a check on length alone would let it through.
    for (const char* ano : {"", "24", "202", " 2 4"}) {
        w->txtAno->setText(ano);
        dialogos.limpiar();
        w->cmdOk->click();
        EXPECT_EQ(dialogos.mensajes(), QStringList{QString::fromUtf8("El AÑO debe tener cuatro dígitos")}) << ano;
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Renovaciones").toInt(), 0) << ano;
        // The refused entry stays open, and that lets the loop retry, and the final 2025 be saved,
        // without pressing Agregar again.
        EXPECT_TRUE(w->cmdOk->isEnabled()) << ano;
    }
    w->txtAno->setText("2025");
    dialogos.limpiar();
    w->cmdOk->click();
    EXPECT_EQ(valor("SELECT Ren_Vto FROM Renovaciones").toString(), "082025");
}

TEST_F(RenovacionesVentana, MesesEnBlancoYSalirSinRenovar)
{
    frmRenovaciones* w = abrirCon(1, 1, QDate(2024, 3, 10));
    EXPECT_FALSE(w->modoVencimiento());
    EXPECT_FALSE(w->fraDOS->isHidden());
    w->cmdAgregar->click();
    // Unlike the expiry frame, the months frame proposes neither value, so the first Ok meets
    // blank months.
    EXPECT_EQ(w->txtNroCli->text(), "");
    EXPECT_EQ(w->txtMeses->text(), "");
    w->cmdOk->click();
    EXPECT_EQ(dialogos.ultimo(), "Los MESES no pueden estar en blanco");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Renovaciones").toInt(), 0);
    w->cmdCancelar->click();
    // The answer No keeps the window open, and the rest of the test goes on in it.
    dialogos.respuestas = {ui::vbNo};
    EXPECT_FALSE(w->Unload());
    EXPECT_EQ(dialogos.ultimo(), "Confirma salir sin Renovar?");
    w->cmdAgregar->click();
    w->txtMeses->setText("6");
    w->txtNroCli->setText("55");
    w->cmdOk->click();
    EXPECT_EQ(valor("SELECT Ren_Meses FROM Renovaciones").toInt(), 6);
    // A renewal by months stores a single blank as its expiry, not an empty text.
    EXPECT_EQ(valor("SELECT Ren_Vto FROM Renovaciones").toString(), " ");
    dialogos.limpiar();
    // With a renewal now stored, leaving asks nothing; no answer is queued, and the list of shown
    // dialogs must stay empty.
    EXPECT_TRUE(w->Unload());
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

// Enter in the month box checks the month as leaving it would: a refused month keeps the focus
// there and nothing is stored.
TEST_F(RenovacionesVentana, EnterEnElMesLoControlaSinGuardar)
{
    frmRenovaciones* w = abrirCon(2, 1, QDate(2024, 3, 10));
    w->cmdAgregar->click();
    // The comment is filled in so that the month is the one possible reason for a refusal.
    w->txtComentario->setText("renueva por teléfono");
    struct Caso { const char* mes; std::deque<int> respuestas; const char* mensaje; };
    const QList<Caso> casos{{"13", {}, "Mal ingresado el mes"},
                            {"12", {ui::vbNo}, "No debiera ser vencimiento a DICIEMBRE\r\n\r\nConfirma ?"}};
    for (const auto& c : casos) {
        dialogos.limpiar();
        dialogos.respuestas = c.respuestas;
        w->txtMes->setFocus();
        w->txtMes->setText(c.mes);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(w->txtMes, &enter);
        // The whole list is compared, not just the last message, so a second question caused by
        // the same Enter would fail here.
        EXPECT_EQ(dialogos.mensajes(), QStringList{c.mensaje}) << c.mes;
        // The window's own focusWidget is asked, since it keeps its answer even when the window is
        // not the active one on the desktop.
        EXPECT_EQ(w->focusWidget(), w->txtMes) << c.mes;
        EXPECT_TRUE(w->renovacionPendiente()) << c.mes;
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Renovaciones").toInt(), 0) << c.mes;
    }
    // Both months were refused, so the renewal is still pending and leaving needs an answer.
    dialogos.respuestas = {ui::vbYes};
    EXPECT_TRUE(w->Unload());
}

namespace {
// Sends one key press per character, so the box takes the text as typing: its limits act on each
// character and textEdited is emitted, unlike with setText. Letters are upper-cased for the key
// code, because Qt numbers its letter keys by the capital, while the text sent keeps its case.
void teclear(QWidget* w, const QString& texto)
{
    for (QChar c : texto) {
        QKeyEvent k(QEvent::KeyPress, c.isDigit() ? Qt::Key_0 + c.digitValue() : c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &k);
    }
}
} // namespace

// The expiry frame's customer number takes five characters as typed; Ok keeps to the record's
// four and refuses a longer one with its message, storing nothing.
TEST_F(RenovacionesVentana, NumeroDeClienteDelVencimientoTecleado)
{
    const struct Caso {
        const char* tecleado;
        const char* enLaCaja;
        const char* mensaje; // Ok's refusal; none: stored
    } casos[] = {
        {"1234", "1234", nullptr},
        {"12345", "12345", "El NUMERO CLIENTE no puede tener más de 4 caracteres"},
        {"123456", "12345", "El NUMERO CLIENTE no puede tener más de 4 caracteres"},
    };
    frmRenovaciones* w = abrirCon(2, 1, QDate(2024, 3, 10));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tecleado);
        // Starting from an empty table, the count after Ok is exactly 1 for a stored number and 0
        // for a refused one.
        sql("DELETE FROM Renovaciones");
        w->cmdAgregar->click();
        w->txtComentario->setText("renueva por teléfono");
        w->txtNroCliParvix->setFocus();
        w->txtNroCliParvix->clear();
        teclear(w->txtNroCliParvix, c.tecleado);
        // The sixth character of 123456 never enters the box, but the five left are still one too
        // many for Ok.
        EXPECT_EQ(w->txtNroCliParvix->text(), c.enLaCaja);
        dialogos.limpiar();
        w->cmdOk->click();
        EXPECT_EQ(dialogos.mensajes(), c.mensaje ? QStringList{QString(c.mensaje)} : QStringList{});
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Renovaciones").toInt(), c.mensaje ? 0 : 1);
        if (!c.mensaje) EXPECT_EQ(valor("SELECT Ren_NroCli FROM Renovaciones").toString(), "1234");
        // A refused renewal is still open and must be cancelled before the next Agregar; a stored
        // one has already closed.
        if (c.mensaje) w->cmdCancelar->click();
    }
    // The last case emptied the table and stored nothing, so leaving still has a question to ask.
    dialogos.respuestas = {ui::vbYes};
    EXPECT_TRUE(w->Unload());
}

// Esc while renewing with nothing listed yet: "No" keeps what was typed; "Sí" drops it, and the
// dropped number, month and year leave the screen.
TEST_F(RenovacionesVentana, EscDescartaLoTecleadoYLoBorraDeLaVista)
{
    frmRenovaciones* w = abrirCon(2, 1, QDate(2024, 3, 10));
    w->cmdAgregar->click();
    w->txtNroCliParvix->setFocus();
    teclear(w->txtNroCliParvix, "12345");
    // The proposed month is removed first, so that the box holds just the typed 7. The year is
    // left at its proposal, 2024 for 10/03/2024.
    w->txtMes->clear();
    w->txtMes->setFocus();
    teclear(w->txtMes, "7");
    // No has to come first: it keeps the renewal open, so the second Esc finds the same typed
    // values to drop.
    for (const int respuesta : {ui::vbNo, ui::vbYes}) {
        SCOPED_TRACE(respuesta == ui::vbYes ? "Sí" : "No");
        dialogos.limpiar();
        dialogos.respuestas = {respuesta};
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(w->txtMes, &esc);
        EXPECT_EQ(dialogos.mensajes(), QStringList{"¿Descarta los cambios?"});
        const bool sigue = respuesta == ui::vbNo;
        // Ok stays enabled exactly while the renewal is still open.
        EXPECT_EQ(w->cmdOk->isEnabled(), sigue);
        EXPECT_EQ(w->txtNroCliParvix->text(), sigue ? "12345" : "");
        EXPECT_EQ(w->txtMes->text(), sigue ? "7" : "");
        EXPECT_EQ(w->txtAno->text(), sigue ? "2024" : "");
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Renovaciones").toInt(), 0);
    dialogos.respuestas = {ui::vbYes};
    EXPECT_TRUE(w->Unload());
}

// The renewal the user chose is deleted at another workstation before he presses Editar: the
// list is read again and no other renewal takes its place, on that reading or the next one;
// Editar then edits nothing until he picks one.
TEST_F(RenovacionesVentana, LaRenovacionElegidaQueSeBorroNoDejaOtraElegida)
{
    // Stored from oldest to newest, so the rows of the list can be told apart by date and comment.
    for (const auto& [fecha, comentario] : {std::pair{QDate(2023, 3, 1), "renovó por teléfono"},
                                            std::pair{QDate(2024, 3, 1), "pagó en efectivo"},
                                            std::pair{QDate(2024, 6, 1), "pagó con cheque"}})
        sql(QString("INSERT INTO Renovaciones (Ren_Cli, Ren_Fecha, Ren_NroCli, Ren_Comentario, Ren_Meses, Ren_FechaAlta, "
                    "Ren_FechaModi, Ren_UserAlta, Ren_UserModi, Ren_Vto) VALUES (77, %1, '0815', %2, 12, %1, %3, 3, 0, ' ')")
                .arg(bd::Fecha(fecha), bd::Texto(QString::fromUtf8(comentario)), bd::Fecha(QDate(1900, 1, 1))));
    frmRenovaciones* w = abrirCon(1, 1, QDate(2024, 8, 20));
    ASSERT_EQ(w->grd1->Rows(), 3);
    // The window opens with the last row chosen. The test moves to row 0 and deletes that record,
    // so falling back to either the first or the last row would be noticed.
    EXPECT_EQ(w->grd1->Row(), 2);
    w->grd1->setRow(0);
    sql("DELETE FROM Renovaciones WHERE Ren_Comentario = 'renovó por teléfono'");
    w->cmdEditar->click();
    // Editar finds the record gone, says so once and reads the list again: two rows, none chosen,
    // and an empty comment box.
    EXPECT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join(" | ").toStdString();
    ASSERT_EQ(w->grd1->Rows(), 2);
    EXPECT_EQ(w->grd1->Row(), -1);
    EXPECT_EQ(w->txtComentario->text(), "");
    // Two presses, because a choice could slip back in on a later reading even if the first one
    // left the row at -1. With nothing chosen, Editar neither opens an edit nor shows a message.
    for (int vez = 1; vez <= 2; ++vez) {
        dialogos.limpiar();
        w->cmdEditar->click();
        EXPECT_FALSE(w->cmdOk->isEnabled()) << vez;
        EXPECT_TRUE(dialogos.mensajes().isEmpty()) << vez;
        EXPECT_EQ(w->grd1->Row(), -1) << vez;
    }
    // the one he picks is the one edited, and stays chosen after its save
    w->grd1->setRow(0);
    w->cmdEditar->click();
    ASSERT_TRUE(w->cmdOk->isEnabled());
    w->txtComentario->setText("pagó en efectivo, 12 meses");
    w->cmdOk->click();
    EXPECT_EQ(valor("SELECT count(*) FROM Renovaciones WHERE Ren_Comentario = 'pagó en efectivo, 12 meses'").toInt(), 1);
    EXPECT_EQ(valor("SELECT count(*) FROM Renovaciones WHERE Ren_Comentario = 'pagó con cheque'").toInt(), 1);
    EXPECT_EQ(w->txtComentario->text(), "pagó en efectivo, 12 meses");
    EXPECT_TRUE(w->Unload());
}

// The renewal just added is the one chosen after its save, also when the customer has one dated
// later (a renewal carried over by the data migration with a date ahead, stored at another
// workstation): Editar then changes the renewal the user just added.
TEST_F(RenovacionesVentana, LaRenovacionRecienAgregadaQuedaElegidaAunqueOtraTengaFechaPosterior)
{
    frmRenovaciones* w = abrirCon(1, 1, QDate(2024, 8, 20));
    ASSERT_EQ(w->grd1->Rows(), 0);
    {
        // The second connection lives in this block alone. It stores its row after the window has
        // read an empty list, so the window first meets that row when it reads again after the
        // save.
        bd::Conexion otra(CadenaConexion);
        ASSERT_TRUE(otra.abrir());
        ASSERT_TRUE(otra.ejecutar(
            QString("INSERT INTO Renovaciones (Ren_Cli, Ren_Fecha, Ren_NroCli, Ren_Comentario, Ren_Meses, Ren_FechaAlta, "
                    "Ren_FechaModi, Ren_UserAlta, Ren_UserModi, Ren_Vto) VALUES (77, %1, '0815', 'migrada', 12, %2, %3, 3, 0, ' ')")
                .arg(bd::Fecha(QDate(2025, 1, 15)), bd::Fecha(QDate(2024, 8, 1)), bd::Fecha(QDate(1900, 1, 1)))));
    }
    w->cmdAgregar->click();
    w->txtNroCli->setText("0815");
    w->txtMeses->setText("6");
    w->txtComentario->setText("pagó por transferencia");
    w->cmdOk->click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    ASSERT_EQ(w->grd1->Rows(), 2);
    // The id is looked up by comment, not by position: the migrated row is dated 15/01/2025, after
    // the 20/08/2024 the window works with, so the last row need not be the new one.
    const int nueva = valor("SELECT Ren_Id FROM Renovaciones WHERE Ren_Comentario = 'pagó por transferencia'").toInt();
    ASSERT_GT(nueva, 0);
    // texto reads the chosen row, so equal ids mean that the choice followed the new record and
    // not the latest date.
    EXPECT_EQ(w->grd1->texto("Id").toInt(), nueva);
    EXPECT_EQ(w->txtComentario->text(), "pagó por transferencia");
    w->cmdEditar->click();
    ASSERT_TRUE(w->cmdOk->isEnabled());
    w->txtComentario->setText("pagó por transferencia, 6 meses");
    w->cmdOk->click();
    // Reading by id proves that the edit reached the added record; the count after it proves that
    // the migrated one kept its comment.
    EXPECT_EQ(valor("SELECT Ren_Comentario FROM Renovaciones WHERE Ren_Id = " + QString::number(nueva)).toString(),
              "pagó por transferencia, 6 meses");
    EXPECT_EQ(valor("SELECT count(*) FROM Renovaciones WHERE Ren_Comentario = 'migrada'").toInt(), 1);
    EXPECT_TRUE(w->Unload());
}
