// An event stored without some of its dates: what the window shows for them is what it
// loaded, so a save of another box neither fills them nor takes another workstation's date
// for a conflict.
#include "agenda/agendaprueba.h"
#include "agenda/clsAgenda.h"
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

// An event of the old system stored with its times and text only: the text changed and Ok
// writes the text and the stamp of the change; every other column stays NULL.
TEST_F(AgendaNulos, UnEventoViejoConNulosGuardaSoloElDetalle)
{
    sql("INSERT INTO Agenda (Age_Inicio, Age_Fin, Age_Detalle) VALUES ('2024-06-06 15:00:00', '2024-06-06 16:30:00', "
        "'Visita técnica')");
    const QString id = valor("SELECT MAX(Age_Id) FROM Agenda").toString();
    frmAgenda* w = abrirAgenda();
    dobleClick(w, QDateTime(QDate(2024, 6, 6), QTime(15, 30)));
    ASSERT_EQ(w->txtDetalle->toPlainText(), QString::fromUtf8("Visita técnica"));
    w->txtDetalle->setPlainText("Visita técnica: cambiar fuente del servidor");
    dialogos.limpiar();
    w->cmdOk->click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    bd::RS rs = cn().consultar("SELECT * FROM Agenda WHERE Age_Id = " + id);
    ASSERT_TRUE(rs && !rs->Eof());
    const QStringList escritas{"age_id", "age_inicio", "age_fin", "age_detalle", "age_usermodi", "age_fecmodi", "age_pcmodi"};
    QStringList noNulas;
    for (int i = 0; i < rs->cantidadCampos(); ++i)
        if (!escritas.contains(rs->nombreCampo(i).toLower()) && !(*rs)[i].esNulo())
            noNulas << rs->nombreCampo(i).toLower() + "=" + (*rs)[i].texto();
    EXPECT_EQ(noNulas.join(", "), QString());
    EXPECT_EQ((*rs)["Age_Detalle"].texto(), QString::fromUtf8("Visita técnica: cambiar fuente del servidor"));
    EXPECT_EQ((*rs)["Age_Inicio"].fechaHora().toString("yyyy-MM-dd HH:mm") + "|" + (*rs)["Age_Fin"].fechaHora().toString("yyyy-MM-dd HH:mm"),
              "2024-06-06 15:00|2024-06-06 16:30");
    prueba::cerrarVentanas();
}

// An event added and then moved twice through the same object, with another workstation
// changing its text in between: each save writes its own change and keeps the other's text.
TEST_F(AgendaNulos, UnEventoAgregadoSeCambiaDosVecesPorElMismoObjeto)
{
    clsAgenda a;
    a.CodCli = 12;
    a.CodEven = 9;
    a.Inicio = QDateTime(QDate(2024, 6, 7), QTime(9, 0));
    a.Fin = QDateTime(QDate(2024, 6, 7), QTime(10, 0));
    a.Aviso = QDateTime(QDate(2024, 6, 7), QTime(8, 30));
    a.CodUser = 4;
    a.Detalle = "Instalación en sucursal";
    a.UserAlta = 4;
    a.FecAlta = QDateTime(QDate(2024, 6, 3), QTime(11, 15, 42));
    a.PCAlta = "PUESTO-2";
    ASSERT_TRUE(a.addAgenda());
    ASSERT_GT(a.Id, 0);
    const QString id = QString::number(a.Id);
    sql("UPDATE Agenda SET Age_Detalle = 'Instalación en sucursal: llevar cables' WHERE Age_Id = " + id);
    dialogos.limpiar();
    a.UserModi = 4;
    a.FecModi = QDateTime(QDate(2024, 6, 3), QTime(12, 0, 5));
    a.PCModi = "PUESTO-2";
    a.Fin = QDateTime(QDate(2024, 6, 7), QTime(11, 30));
    EXPECT_TRUE(a.updateAgenda());
    a.Inicio = QDateTime(QDate(2024, 6, 7), QTime(9, 30));
    a.FecModi = QDateTime(QDate(2024, 6, 3), QTime(12, 1, 17));
    EXPECT_TRUE(a.updateAgenda());
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    bd::RS rs = cn().consultar("SELECT Age_Inicio, Age_Fin, Age_Detalle FROM Agenda WHERE Age_Id = " + id);
    ASSERT_TRUE(rs && !rs->Eof());
    EXPECT_EQ((*rs)["Age_Inicio"].fechaHora().toString("yyyy-MM-dd HH:mm") + "|" + (*rs)["Age_Fin"].fechaHora().toString("HH:mm") + "|"
                  + (*rs)["Age_Detalle"].texto(),
              QString::fromUtf8("2024-06-07 09:30|11:30|Instalación en sucursal: llevar cables"));
}

} // namespace test_agenda_nulos
