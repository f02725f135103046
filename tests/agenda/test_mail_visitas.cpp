// The visitor's schedule mail: a customer deleted after the list was made prints its code and
// empty lines (never the previous row's data), a failed read stops the mail, and a bad range
// or a list with no visits sends nothing.
#include "agenda/agendaprueba.h"
#include "agenda/frmVisita.h"
#include "common/smtpprueba.h"
#include "common/ventanaprueba.h"
#include "platform/config.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/grilla.h"
#include "platform/reloj.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>

namespace test_mail_visitas {

// Checks the text and the refusals of the mail sent from the visits window, against a local SMTP
// server that keeps what it receives. The fixture stores one visitor and three customers with a
// visit each, and a test then spoils one thing, a customer row, the date range, the visits or a
// whole table, before pressing the mail button. The dialogs shown and the server's message count
// tell the outcome. The server has to be started before the window is used to send.
class MailVisitas : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        // A fatal assertion in the base only leaves the base's own SetUp, so without this check
        // the inserts would run on a fixture that is not ready.
        if (HasFatalFailure()) return;
        sql("INSERT INTO Usuarios (User_Id, User_Nombre, User_Mail, User_Activo, User_SopoSeg) VALUES (20, 'Ana', 'ana@qel.test', 1, 1)");
        sql(agendaprueba::InsertCliente(5, "Lumbra SA", "4555-1234"));
        sql(agendaprueba::InsertCliente(7, "Borrado SA", "4777-7777"));
        sql(agendaprueba::InsertCliente(6, "Otro SRL", "4666-6666"));
        config::escribir("Visitas/CopiaMailVisitas", "oficina@qel.test");
        // Customer 7 falls between two intact ones by date, so data carried over from the row
        // before, or into the row after, would show in the text.
        visita(5, 1);
        visita(7, 2);
        visita(6, 3);
    }
    void visita(int cliente, int dias)
    {
        sql("INSERT INTO Visitas (Vis_Cliente, Vis_Fecha, Vis_Visitante, Vis_Motivo, Vis_Estado, Vis_EstMotivo, Vis_Hora, "
            "Vis_Duracion, Vis_Envio) VALUES (" + QString::number(cliente) + ", " + bd::Fecha(reloj::hoy().addDays(dias))
            + ", '20', 'm', 1, 'obs" + QString::number(dias) + "', '3', 0, 0)");
    }
    // With the all-visitors box checked the mail is refused, so it is cleared and visitor 20
    // chosen.
    frmVisita* abrirVisitas()
    {
        auto* w = prueba::requerir(dynamic_cast<frmVisita*>(abrir("frmVisita")), "frmVisita");
        w->chkVis->setChecked(false);
        w->cboVisitante->setValue("20");
        return w;
    }
    // Expected text of one visit. Hour code '3' prints as 10:00, and the observation runs straight
    // into the 66 equal signs with no line break between them.
    static QString bloque(const QString& nombre, int dias, const QString& dom, const QString& loc, const QString& tel,
                          const QString& cpa)
    {
        return nombre + "  para la fecha " + reloj::hoy().addDays(dias).toString("dd/MM/yyyy") + "  para la hora 10:00\n"
            + "Domicilio: " + dom + "\nLocalidad: " + loc + "\ntelefono : " + tel + "\nC.P.A.   : " + cpa + "\nObserv   : obs"
            + QString::number(dias) + QString(66, '=') + "\n\n";
    }
};

TEST_F(MailVisitas, ClienteBorradoMuestraSuCodigoYLineasVacias)
{
    prueba::ServidorSmtp srv;
    ASSERT_TRUE(agendaprueba::IniciarSmtp(srv));
    frmVisita* w = abrirVisitas();
    // Deleted once the window is open: its visit remains, but the customer read finds no row.
    sql("DELETE FROM Clientes WHERE Cli_Cod = 7");
    dialogos.limpiar();
    w->cmdMail->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"mail ok"});
    ASSERT_EQ(srv.recibidos(), 1);
    EXPECT_EQ(srv.mensaje(1)["text"].toString().remove('\r'),
              "Ana:\n\n" + bloque("Lumbra SA", 1, "Corrientes 1234", "CABA", "4555-1234", "C1043AAZ")
                  + bloque("7", 2, "", "", "", "")
                  + bloque("Otro SRL", 3, "Corrientes 1234", "CABA", "4666-6666", "C1043AAZ"));
}

TEST_F(MailVisitas, SinFilasNoSeEnviaNada)
{
    prueba::ServidorSmtp srv;
    ASSERT_TRUE(agendaprueba::IniciarSmtp(srv));
    frmVisita* w = abrirVisitas();
    w->fecHasta->setDate(w->fecDesde->date().addDays(-1));
    dialogos.limpiar();
    w->cmdMail->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{QString::fromUtf8("Rango de fechas inválido")});

    // A valid range again, so the next refusal can only come from the emptied table.
    w->fecHasta->setDate(w->fecDesde->date().addDays(20));
    sql("DELETE FROM Visitas");
    dialogos.limpiar();
    w->cmdMail->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No hay visitas"});
    EXPECT_EQ(srv.recibidos(), 0);
}

TEST_F(MailVisitas, LecturaFallidaDetieneElMail)
{
    prueba::ServidorSmtp srv;
    ASSERT_TRUE(agendaprueba::IniciarSmtp(srv));
    frmVisita* w = abrirVisitas();
    // Visits can still be read but customers cannot: an error, unlike a missing row, must stop the
    // mail at the first visit, customer 5.
    sql("ALTER TABLE Clientes RENAME TO ClientesAparte");
    dialogos.limpiar();
    w->cmdMail->click();
    // Stops here on an empty list, before the last message is read.
    ASSERT_FALSE(dialogos.mensajes().isEmpty());
    EXPECT_TRUE(dialogos.ultimo().startsWith("Error leyendo el cliente 5")) << dialogos.ultimo().toStdString();
    EXPECT_FALSE(dialogos.mensajes().contains("mail ok"));
    EXPECT_EQ(srv.recibidos(), 0);
    sql("ALTER TABLE ClientesAparte RENAME TO Clientes");
}

} // namespace test_mail_visitas
