// Closing a case writes its closing entry, the closing and the customer's note together: a
// refused write leaves none of them and keeps the window with what was typed, so the next Ok
// stores one entry and one note.
#include "soporteprueba.h"
#include "common/corteconfirmar.h"
#include "customers/clsClientes.h"
#include "support/clsCasos.h"
#include "support/frmCasoDetalle.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace test_casos_cierre_atomico {

// Drives the two windows that close a case through their real controls and compares what they show
// with what the tables hold. Each test creates its customer and cases, installs a script that runs
// while the modal window is open, and then opens that window with the case number as its tag. The
// script types, presses Ok and checks the controls; the counts read after the window returns show
// what was really stored. Writes are made to fail either by a database trigger, which has to be
// removed before the next one is installed, or by cutting the connection at COMMIT.
class CierreAtomico : public soporteprueba::SoportePrueba {
protected:
    int caso(int cliente)
    {
        // Checked with EXPECT because an ASSERT cannot be used in a function that returns a value;
        // a failed add is reported here and the id is returned all the same.
        clsCasos c;
        c.Nombre = "Caso";
        c.Asunto = "Asunto";
        c.Cliente = cliente;
        c.UserAlta = "ana";
        c.Tipo = 2;
        EXPECT_TRUE(c.addCaso());
        return c.Id;
    }
    // A trigger that refuses every write of that kind on the table.
    void rehusar(const QString& tabla, const QString& evento)
    {
        // PostgreSQL triggers can only call a function, so one is created first, while SQLite
        // takes the body inline. The name is fixed, so a second refusal fails to install until
        // permitir has removed the first. In SQLite, ABORT undoes only the refused statement: rows
        // written earlier in the same transaction go away only if the closing code rolls back,
        // which is what the counts check.
        if (prueba::usaPostgres()) {
            sql("CREATE FUNCTION qel_rehusar() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'rehusado'; END $$ "
                "LANGUAGE plpgsql");
            sql("CREATE TRIGGER qel_rehusar BEFORE " + evento + " ON " + tabla
                + " FOR EACH ROW EXECUTE FUNCTION qel_rehusar()");
        } else {
            sql("CREATE TRIGGER qel_rehusar BEFORE " + evento + " ON " + tabla + " BEGIN SELECT RAISE(ABORT, 'rehusado'); END");
        }
    }
    void permitir(const QString& tabla)
    {
        if (prueba::usaPostgres()) {
            // The trigger goes before the function because PostgreSQL will not drop a function a
            // trigger still depends on. Its trigger names belong to a table, so tabla must be the
            // one given to rehusar; SQLite finds the trigger by name alone.
            sql("DROP TRIGGER qel_rehusar ON " + tabla);
            sql("DROP FUNCTION qel_rehusar()");
        } else {
            sql("DROP TRIGGER qel_rehusar");
        }
    }
    int entradas(int id) { return valor("SELECT COUNT(*) FROM CasoDetalle WHERE CDet_Caso = " + QString::number(id)).toInt(); }
    // Counts by customer, not by case, so notes pile up across the cases of one test; callers
    // compare against a count taken beforehand.
    int notas(int cliente) { return valor("SELECT COUNT(*) FROM Detalle WHERE Det_Cliente = " + QString::number(cliente)).toInt(); }
    int estado(int id) { return valor("SELECT Caso_Estado FROM Casos WHERE Caso_Id = " + QString::number(id)).toInt(); }
};

struct Rechazo { const char* tabla; const char* evento; };
// One refusal hits the change of state and the other the customer's note. The closing entry itself
// is never refused, so finding none of them proves that it was undone or not reached.
const Rechazo rechazos[] = {{"Casos", "UPDATE"}, {"Detalle", "INSERT"}};

TEST_F(CierreAtomico, DetalleConCierreRehusadoNoDejaNadaYSigueEditando)
{
    cliente(80, "Epsilon");
    for (const Rechazo& r : rechazos) {
        SCOPED_TRACE(r.tabla);
        // A new case for each refusal keeps entradas starting at 0. It has to exist before the
        // trigger does, and antes is read after it so that only the close can move the count.
        const int id = caso(80);
        const int antes = notas(80);
        rehusar(r.tabla, r.evento);
        ui::fijarGuionModal([&](ui::Formulario* f) {
            auto* d = dynamic_cast<frmCasoDetalle*>(f);
            d->cmdAgregar->click();
            d->txtDesc->setPlainText("y cierro");
            d->chkCerrado->setChecked(true);
            d->cmdOk->click();
            // The dialog log is not cleared between passes, so in the second one this also needs
            // the refused close to have shown a message of its own after the first pass's "Caso
            // Cerrado".
            EXPECT_NE(dialogos.ultimo(), "Caso Cerrado");
            EXPECT_TRUE(d->cmdOk->isEnabled());
            EXPECT_TRUE(d->Frame1->isEnabled());
            EXPECT_EQ(d->txtDesc->toPlainText(), "y cierro");
            EXPECT_TRUE(d->chkCerrado->isChecked());
            EXPECT_EQ(entradas(id), 0);
            EXPECT_EQ(notas(80), antes);
            EXPECT_EQ(estado(id), clsCasos::Abierto);
            permitir(r.tabla);
            // Nothing is typed again: the same text and check box must be enough once the trigger
            // is gone.
            d->cmdOk->click();
            EXPECT_EQ(dialogos.ultimo(), "Caso Cerrado");
            EXPECT_FALSE(d->cmdOk->isEnabled());
            EXPECT_EQ(d->grd1->Rows(), 1);
            d->cmdVolver->click();
        });
        ui::MostrarConTag("frmCasoDetalle", QString::number(id), ui::Modo::Modal);
        EXPECT_EQ(entradas(id), 1);
        EXPECT_EQ(notas(80), antes + 1);
        EXPECT_EQ(estado(id), clsCasos::Cerrado);
    }
}

TEST_F(CierreAtomico, CerrarRehusadoNoDejaNadaYLaVentanaSigueAbierta)
{
    cliente(50, "Beta");
    for (const Rechazo& r : rechazos) {
        SCOPED_TRACE(r.tabla);
        const int id = caso(50);
        const int antes = notas(50);
        rehusar(r.tabla, r.evento);
        // Carries the window's final state out of the script, since it is read while the window
        // object is still at hand.
        bool cerrada = false;
        ui::fijarGuionModal([&](ui::Formulario* f) {
            auto* w = dynamic_cast<frmCerrarCaso*>(f);
            w->txtDesc->setPlainText("listo");
            w->cmdOk->click();
            EXPECT_TRUE(w->marco()->isVisible());
            EXPECT_EQ(w->txtDesc->toPlainText(), "listo");
            EXPECT_EQ(entradas(id), 0);
            EXPECT_EQ(notas(50), antes);
            EXPECT_EQ(estado(id), clsCasos::Abierto);
            permitir(r.tabla);
            w->cmdOk->click();
            cerrada = !w->marco()->isVisible();
        });
        ui::MostrarConTag("frmCerrarCaso", QString::number(id), ui::Modo::Modal);
        EXPECT_TRUE(cerrada);
        EXPECT_EQ(entradas(id), 1);
        EXPECT_EQ(notas(50), antes + 1);
        EXPECT_EQ(estado(id), clsCasos::Cerrado);
    }
}

// A case keeps its customer's code when another workstation deletes the customer: the case is
// still closed from either window, and its note is written for the code the case holds.
TEST_F(CierreAtomico, CasoDeUnClienteBorradoSeCierraIgual)
{
    cliente(60, "Ferretería Ñandú SRL");
    // Two cases of the same customer, one for each window, both created while the customer still
    // exists.
    const int enDetalle = caso(60), enCierre = caso(60);
    const int antes = notas(60);
    clsClientes otro;
    otro.Cod = 60;
    ASSERT_TRUE(otro.deleteClientes());
    ASSERT_EQ(valor("SELECT COUNT(*) FROM Bajas WHERE Baja_Codigo = 60").toInt(), 1);

    ui::fijarGuionModal([&](ui::Formulario* f) {
        auto* d = dynamic_cast<frmCasoDetalle*>(f);
        d->cmdAgregar->click();
        d->txtDesc->setPlainText("Se instaló la versión 4.2; cierro");
        d->chkCerrado->setChecked(true);
        // Cleared so that the exact list below also rules out any extra message about the deleted
        // customer.
        dialogos.limpiar();
        d->cmdOk->click();
        EXPECT_EQ(dialogos.mensajes(), QStringList{"Caso Cerrado"});
        d->cmdVolver->click();
    });
    ui::MostrarConTag("frmCasoDetalle", QString::number(enDetalle), ui::Modo::Modal);
    EXPECT_EQ(estado(enDetalle), clsCasos::Cerrado);
    EXPECT_EQ(entradas(enDetalle), 1);

    bool cerrada = false;
    ui::fijarGuionModal([&](ui::Formulario* f) {
        auto* w = dynamic_cast<frmCerrarCaso*>(f);
        w->txtDesc->setPlainText("Sin respuesta del cliente");
        dialogos.limpiar();
        w->cmdOk->click();
        cerrada = !w->marco()->isVisible();
    });
    ui::MostrarConTag("frmCerrarCaso", QString::number(enCierre), ui::Modo::Modal);
    EXPECT_TRUE(cerrada) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(estado(enCierre), clsCasos::Cerrado);
    EXPECT_EQ(entradas(enCierre), 1);
    EXPECT_EQ(notas(60), antes + 2) << "one closing note each, for code 60";
    // The total of two could also come from two notes for one case; matching this case's number
    // shows that the second window wrote its own.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Detalle WHERE Det_Cliente = 60 AND Det_Detalle LIKE '*** Caso Nro. "
                    + QString::number(enCierre) + " Cerrado %'").toInt(), 1);
}

// PostgreSQL, the close's COMMIT cut, from either window: after the server stored it, the closing
// entry's key tells so and the close ends as stored; cut before it reached the server, one box
// says nothing was stored and the window keeps what was typed; stored with the server then out
// of reach, one box says it is not known and what to look at. Never "Error cerrando el caso"
// for a close stored.
TEST_F(CierreAtomico, ConLaRespuestaPerdidaDiceLoQueSeSabe)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
    cliente(70, "Delta Servicios");
    // llega says whether the COMMIT reaches the server, caer whether the server is then out of
    // reach, and guardado what the tables must hold in the end.
    struct Corte { const char* nombre; bool llega, caer; bool guardado; };
    const Corte cortes[] = {
        {"respuesta perdida", true, false, true},
        {"cortado antes", false, false, false},
        {"respuesta perdida y base caída", true, true, true},
    };
    std::vector<std::pair<int, Corte>> casos;
    for (const bool detalle : {true, false})
        for (const Corte& c : cortes) casos.emplace_back(detalle ? 1 : 0, c);
    std::vector<int> ids;
    // All six cases, three cuts for each of two windows, are stored before the cutter exists, so
    // no cut can fall on their own writes.
    for (size_t i = 0; i < casos.size(); ++i) ids.push_back(caso(70));
    prueba::CorteAlConfirmar corte;
    ASSERT_TRUE(corte.corta());
    // A running total, raised only by closes that are stored: for each window the three cuts add
    // 1, 0 and 1, so it ends 4 above its start.
    int notasAntes = notas(70);
    for (size_t i = 0; i < casos.size(); ++i) {
        const bool detalle = casos[i].first;
        const Corte& c = casos[i].second;
        const int id = ids[i];
        SCOPED_TRACE(std::string(c.nombre) + (detalle ? ", Detalle" : ", Cerrar Caso"));
        // The expected start of the single box. With the reply lost but the server reachable, the
        // detail window announces the close and the other one says nothing, which the null string
        // stands for.
        const QString dicho = !c.llega ? QString::fromUtf8("No se pudo llegar a la base de datos: no se grabó nada.\n")
                            : c.caer   ? QString::fromUtf8("Se perdió la conexión con la base de datos al grabar y no se pudo "
                                                           "saber si quedó grabado: verifíquelo antes de grabar otra vez.\n"
                                                           "Vuelva a abrir el caso ")
                                             + QString::number(id) + ": si figura cerrado con esta entrada, quedó grabado.\n"
                                       : detalle ? QString("Caso Cerrado") : QString();
        bool sigueEditando = false;
        ui::fijarGuionModal([&](ui::Formulario* f) {
            // Both windows are reduced to a text box and an Ok button, so the steps from here on
            // are shared; only the detail window needs an entry started and the closing box
            // ticked.
            QPlainTextEdit* texto = nullptr;
            QPushButton* ok = nullptr;
            if (auto* d = dynamic_cast<frmCasoDetalle*>(f)) {
                d->cmdAgregar->click();
                d->chkCerrado->setChecked(true);
                texto = d->txtDesc;
                ok = d->cmdOk;
            } else if (auto* w = dynamic_cast<frmCerrarCaso*>(f)) {
                texto = w->txtDesc;
                ok = w->cmdOk;
            }
            ASSERT_TRUE(texto && ok);
            texto->setPlainText("Se reinstaló el servidor; cierro");
            dialogos.limpiar();
            // Armed last, right before the click, so that the COMMIT it catches is the one of the
            // close.
            ASSERT_TRUE(corte.cortar(c.llega, c.caer));
            prueba::Clic(ok);
            EXPECT_TRUE(corte.cortado());
            // The connection is restored inside the script because the counts after the window
            // returns need the database again.
            EXPECT_TRUE(corte.volver());
            const QStringList m = dialogos.mensajes();
            // Handled apart because startsWith accepts any text when given an empty one, so an
            // unexpected box would pass.
            if (dicho.isEmpty()) {
                EXPECT_TRUE(m.isEmpty()) << m.join(" | ").toStdString();
            } else {
                ASSERT_EQ(m.size(), 1) << m.join(" | ").toStdString();
                EXPECT_TRUE(m[0].startsWith(dicho)) << m[0].toStdString();
            }
            // what was typed stays to be stored again when the close is not stored
            sigueEditando = ok->isVisible() && ok->isEnabled() && texto->toPlainText() == "Se reinstaló el servidor; cierro";
            // A window that kept the text is still open and has to be unloaded for the modal call
            // to return.
            if (f->marco()->isVisible()) f->Unload();
        });
        ui::MostrarConTag(detalle ? "frmCasoDetalle" : "frmCerrarCaso", QString::number(id), ui::Modo::Modal);
        // Only a close known to be stored ends the editing. With llega and caer both true the
        // entry is stored, yet the window must stay as it was, because it cannot know that.
        EXPECT_EQ(sigueEditando, !(c.llega && !c.caer)) << "the window after the close";
        EXPECT_EQ(entradas(id), c.guardado ? 1 : 0);
        EXPECT_EQ(estado(id), c.guardado ? clsCasos::Cerrado : clsCasos::Abierto);
        if (c.guardado) ++notasAntes;
        EXPECT_EQ(notas(70), notasAntes);
    }
}

} // namespace test_casos_cierre_atomico
