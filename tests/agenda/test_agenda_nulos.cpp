// An event stored without some of its dates: what the window shows for them is what it
// loaded, so a save of another box neither fills them nor takes another workstation's date
// for a conflict.
#include "agenda/agendaprueba.h"
#include "agenda/frmAgenda.h"
#include "common/ventanaprueba.h"
#include "platform/ui/calendario.h"
#include "shell/ClaseDatos.h"
#include <QMouseEvent>

namespace test_agenda_nulos {

class AgendaNulos : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        if (HasFatalFailure()) return;
        sql("INSERT INTO Usuarios (User_Id, User_Nombre, User_Activo) VALUES (4, 'Ana', 1)");
        sql(agendaprueba::InsertCliente(12, "Lumbra SA", "4555-0000"));
        IdUsuario = 4;
        NombreEquipo = "PUESTO-2";
    }
    frmAgenda* abrirAgenda()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* w = prueba::requerir(dynamic_cast<frmAgenda*>(abrir("frmAgenda")), "frmAgenda");
        w->resize(1400, 1200);
        w->CalendarControl->mostrarSemana(QDate(2024, 6, 3));
        w->CalendarControl->resize(900, 24 + 48 * 20);
        return w;
    }
    static void dobleClick(frmAgenda* w, const QDateTime& en)
    {
        ui::Calendario* c = w->CalendarControl;
        const QPoint p = c->puntoDe(en);
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(p), c->mapToGlobal(QPointF(p)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(c, &e);
    }
};

// An event with no reminder and no change date yet: another workstation adds a reminder while
// it is open here, and here only the type changes. Both are kept; with nobody else the
// reminder stays unset (NULL), not 01/01/1900.
TEST_F(AgendaNulos, SinAvisoGuardaElTipoYNoTocaElAviso)
{
    struct Caso {
        const char* nombre;
        const char* otro;    // the other workstation's change, with the event open here
        const char* aviso;   // Age_Aviso stored afterwards, or "NULL"
    };
    const Caso casos[] = {
        {"el otro pone un aviso", "Age_Aviso = '2024-06-05 09:30:00'", "2024-06-05 09:30"},
        {"el otro pone el aviso y cambia el detalle", "Age_Aviso = '2024-06-04 18:00:00', Age_Detalle = 'Llevar contrato'",
         "2024-06-04 18:00"},
        {"nadie más", "", "NULL"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM Agenda");
        sql("INSERT INTO Agenda (Age_CodCli, Age_CodEven, Age_Inicio, Age_Fin, Age_Aviso, Age_CodUser, Age_Detalle, Age_UserAlta, "
            "Age_FecAlta, Age_PCAlta, Age_UserModi, Age_FecModi, Age_PCModi) VALUES (12, 9, '2024-06-05 10:00:00', "
            "'2024-06-05 11:30:00', NULL, 4, 'Capacitación', 4, '2024-06-01 09:00:00', 'PUESTO-1', 0, NULL, ' ')");
        const QString id = valor("SELECT MAX(Age_Id) FROM Agenda").toString();
        frmAgenda* w = abrirAgenda();
        dobleClick(w, QDateTime(QDate(2024, 6, 5), QTime(10, 30)));
        ASSERT_EQ(w->txtCliCod->text(), "12");
        if (*c.otro) sql(QString("UPDATE Agenda SET ") + c.otro + " WHERE Age_Id = " + id);
        w->cboEvento->setValue("8");
        dialogos.limpiar();
        w->cmdOk->click();
        EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
        EXPECT_EQ(valor("SELECT Age_CodEven FROM Agenda WHERE Age_Id = " + id).toInt(), 8);
        bd::RS rs = cn().consultar("SELECT Age_Aviso, Age_Detalle FROM Agenda WHERE Age_Id = " + id);
        ASSERT_TRUE(rs && !rs->Eof());
        const bd::Valor aviso = (*rs)["Age_Aviso"];
        EXPECT_EQ(aviso.esNulo() ? QString("NULL") : aviso.fechaHora().toString("yyyy-MM-dd HH:mm"), QString(c.aviso));
        if (*c.otro && QString(c.otro).contains("Detalle")) EXPECT_EQ((*rs)["Age_Detalle"].texto(), "Llevar contrato");
        prueba::cerrarVentanas();
    }
}

} // namespace test_agenda_nulos
