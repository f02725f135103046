// A cloud account not yet in service (no start date stored): the window's save of another
// field neither dates it nor takes another workstation's start for a conflict.
#include "common/ventanaprueba.h"
#include "renewals/nubeprueba.h"
#include "renewals/frmNube.h"
#include <QPlainTextEdit>
#include <functional>

namespace test_nube_nulos {

class NubeNulos : public prueba::NubePrueba {
protected:
    static constexpr const char* OBS = "Alta pedida por mail; llamar a Marta (int. 214)";
    // Customer 70's account, created and started as given (SQL: a quoted date or NULL).
    void cuentaDe70(const QString& creada, const QString& inicio)
    {
        sql("DELETE FROM Nube");
        sql("INSERT INTO Nube (Nube_Cliente, Nube_Catalogo, Nube_Servidor, Nube_FTP, Nube_FTPUser, Nube_FTPPass, Nube_Login, "
            "Nube_Pass, Nube_Puerto, Nube_FecCrea, Nube_FecInicio, Nube_Obs) VALUES (70, 'Qel_70', '10.0.0.7', 'ftp.qel.ar', "
            "'u70', 'p70', 'ruiz', 'clave', 1433, " + creada + ", " + inicio + ", 'Alta pedida por mail')");
    }
    // The account's window: another workstation makes its change (when there is one) while it
    // is open, then here only the notes change and "Actualizar" stores them.
    void grabarObservaciones(const char* otro)
    {
        const bool cerrada = conVentana(70, [&](frmNube* w) {
            EXPECT_EQ(w->cmdGrabar->text(), "Actualizar");
            if (*otro) sql(QString("UPDATE Nube SET ") + otro + " WHERE Nube_Cliente = 70");
            w->txtObs->setPlainText(OBS);
            dialogos.limpiar();
            w->cmdGrabar->click();
            EXPECT_EQ(dialogos.mensajes(), QStringList{"Grabado OK"});
        });
        EXPECT_TRUE(cerrada);
    }
};

TEST_F(NubeNulos, CuentaSinPonerEnServicioGrabaSoloLasObservaciones)
{
    struct Caso {
        const char* nombre;
        const char* otro;     // the other workstation's change, with the window open here
        const char* inicio;   // Nube_FecInicio afterwards, or "NULL"
        const char* creada;   // Nube_FecCrea afterwards, or "NULL"
    };
    const Caso casos[] = {
        {"el otro la pone en servicio", "Nube_FecInicio = '2026-12-10 09:30:00'", "2026-12-10 09:30", "NULL"},
        {"el otro la pone en servicio y la fecha", "Nube_FecInicio = '2026-12-10 09:30:00', Nube_FecCrea = '2026-11-30 00:00:00'",
         "2026-12-10 09:30", "2026-11-30 00:00"},
        {"nadie más", "", "NULL", "NULL"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        cuentaDe70("NULL", "NULL");
        grabarObservaciones(c.otro);
        bd::RS rs = cn().consultar("SELECT Nube_FecInicio, Nube_FecCrea, Nube_Obs FROM Nube WHERE Nube_Cliente = 70");
        ASSERT_TRUE(rs && !rs->Eof());
        auto fecha = [](const bd::Valor& v) { return v.esNulo() ? QString("NULL") : v.fechaHora().toString("yyyy-MM-dd HH:mm"); };
        EXPECT_EQ(fecha((*rs)["Nube_FecInicio"]), QString(c.inicio));
        EXPECT_EQ(fecha((*rs)["Nube_FecCrea"]), QString(c.creada));
        EXPECT_EQ((*rs)["Nube_Obs"].texto(), OBS);
    }
}

// An account whose creation and start were stored with their hour (as the old system's date
// pickers kept it): the window shows the days only, and a save of the notes keeps both hours,
// also while another workstation puts the account in service again meanwhile.
TEST_F(NubeNulos, LasFechasConHoraQuedanComoEstabanAlGrabarOtroCampo)
{
    struct Caso {
        const char* nombre;
        const char* otro;
        const char* queda;   // Nube_FecCrea|Nube_FecInicio afterwards
    };
    const Caso casos[] = {
        {"nadie más", "", "2026-11-30 17:42|2026-12-10 09:30"},
        {"el otro cambia el inicio", "Nube_FecInicio = '2026-12-14 11:05:00'", "2026-11-30 17:42|2026-12-14 11:05"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        cuentaDe70("'2026-11-30 17:42:00'", "'2026-12-10 09:30:00'");
        grabarObservaciones(c.otro);
        EXPECT_EQ(valor("SELECT Nube_Obs FROM Nube WHERE Nube_Cliente = 70").toString(), OBS);
        bd::RS rs = cn().consultar("SELECT Nube_FecCrea, Nube_FecInicio FROM Nube WHERE Nube_Cliente = 70");
        ASSERT_TRUE(rs && !rs->Eof());
        EXPECT_EQ((*rs)["Nube_FecCrea"].fechaHora().toString("yyyy-MM-dd HH:mm") + "|"
                      + (*rs)["Nube_FecInicio"].fechaHora().toString("yyyy-MM-dd HH:mm"),
                  QString(c.queda));
    }
}

} // namespace test_nube_nulos
