// A call that another workstation is closing or taking up, its write still open: taking it up
// from the desk or the general query, and the detail window's three state buttons, wait for
// that write and then leave the call as the other left it, saying so.
#include "soporteprueba.h"
#include "puesto_retenido.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "support/clsLlamados.h"
#include "support/frmLlamaAnalisis.h"
#include "support/frmLlamadoConsulta.h"
#include "support/frmLlamadoDetalle.h"
#include <QPlainTextEdit>

namespace test_llamados_otro_puesto {

using soporteprueba::PuestoRetenido;

class LlamadosOtroPuesto : public soporteprueba::SoportePrueba {
protected:
    QDateTime hoyA(int h) { return QDateTime(reloj::hoy(), QTime(h, 0)); }
    static void cerrar(ui::Formulario* w)
    {
        w->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QDateTime cierreDe(int id) { return momento("SELECT Ll_CierreFecha FROM Llamados WHERE Ll_Id = " + QString::number(id)); }
    // the other workstation's closing moment, a day the program never stamps
    const QDateTime cierreAjeno{QDate(2026, 3, 9), QTime(17, 45, 10)};
    QString cierraBeto(int id)
    {
        return "UPDATE Llamados SET Ll_Estado = 1, Ll_CierreUser = 2, Ll_CierreFecha = " + bd::FechaHora(cierreAjeno)
            + " WHERE Ll_Id = " + QString::number(id);
    }
    QString tomaRita(int id) { return "UPDATE Llamados SET Ll_Estado = 2, Ll_CierreUser = 8 WHERE Ll_Id = " + QString::number(id); }
};

// The list shows the call pending (the other's write is not committed); the take-up waits for
// that write and, once it is in, opens no detail window and tells why.
TEST_F(LlamadosOtroPuesto, TomarUnLlamadoQueOtroPuestoEstaCerrandoOTomando)
{
    struct Caso {
        const char* nombre;
        const char* ventana;
        bool cierra;                // the other closes it (as beto), else rita takes it up
        QPair<int, int> queda;
        const char* aviso;
    };
    const Caso casos[] = {
        {"escritorio, cerrado por beto", "frmLlamadoConsulta", true, {1, 2}, "se cerró en otro puesto: no se tomó."},
        {"escritorio, tomado por rita", "frmLlamadoConsulta", false, {2, 8},
         "lo tomó otro usuario en otro puesto: no se tomó."},
        {"consulta general, cerrado por beto", "frmLlamaAnalisis", true, {1, 2}, "se cerró en otro puesto: no se tomó."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const int id = llamado(hoyA(0), 0, 5, 0, 0, 2, "No emite facturas");
        ui::Formulario* w = abrir(c.ventana);
        ASSERT_TRUE(w);
        ui::Grilla* grd1 = prueba::VentanaPrueba::grilla(w);
        if (auto* g = dynamic_cast<frmLlamaAnalisis*>(w)) g->cmdBuscar->click();
        int fila = -1;
        for (int i = 0; i < grd1->Rows(); ++i)
            if (grd1->celda(i, "Id").toInt() == id) fila = i;
        ASSERT_GE(fila, 0);
        grd1->setRow(fila);
        ASSERT_EQ(grd1->texto("Estado"), "Pendiente");

        bool abierta = false;
        ui::fijarGuionModal([&](ui::Formulario* f) {
            abierta = true;
            dialogos.respuestas = {ui::vbYes};
            prueba::VentanaPrueba::boton(f, "cmdCerrar")->click();
        });
        dialogos.limpiar();
        {
            PuestoRetenido otro({c.cierra ? cierraBeto(id) : tomaRita(id)});
            ASSERT_TRUE(otro.escrito());
            if (auto* d = dynamic_cast<frmLlamadoConsulta*>(w)) d->grd1_DblClick();
            else dynamic_cast<frmLlamaAnalisis*>(w)->grd1_DblClick();
            EXPECT_TRUE(otro.terminar());
        }
        EXPECT_FALSE(abierta) << "no detail window on a call this user did not take";
        EXPECT_EQ(estadoDe(id), c.queda);
        if (c.cierra) EXPECT_EQ(cierreDe(id), cierreAjeno);
        EXPECT_TRUE(dialogos.mensajes().contains(QString("El llamado %1 ").arg(id) + c.aviso))
            << dialogos.mensajes().join(" | ").toStdString();
        cerrar(w);
    }
}

// The call listed as pending is deleted at another workstation (its delete still open while
// this one takes it up): nothing opens, and the user is told, not left with a silent click.
TEST_F(LlamadosOtroPuesto, TomarUnLlamadoQueOtroPuestoBorra)
{
    const int id = llamado(hoyA(0), 0, 5, 0, 0, 2, "No emite facturas");
    ui::Formulario* w = abrir("frmLlamadoConsulta");
    ASSERT_TRUE(w);
    auto* d = dynamic_cast<frmLlamadoConsulta*>(w);
    ui::Grilla* grd1 = prueba::VentanaPrueba::grilla(w);
    int fila = -1;
    for (int i = 0; i < grd1->Rows(); ++i)
        if (grd1->celda(i, "Id").toInt() == id) fila = i;
    ASSERT_GE(fila, 0);
    grd1->setRow(fila);
    bool abierta = false;
    ui::fijarGuionModal([&](ui::Formulario*) { abierta = true; });
    dialogos.limpiar();
    {
        PuestoRetenido otro({"DELETE FROM Llamados WHERE Ll_Id = " + QString::number(id)});
        ASSERT_TRUE(otro.escrito());
        d->grd1_DblClick();
        EXPECT_TRUE(otro.terminar());
    }
    ui::fijarGuionModal(nullptr);
    EXPECT_FALSE(abierta);
    const QStringList m = dialogos.mensajes();
    EXPECT_TRUE(m.contains(QString("El llamado %1 se borró en otro puesto: no se tomó.").arg(id))) << m.join(" | ").toStdString();
    EXPECT_FALSE(m.contains("Hubo un error al actualizar el llamado"));
    cerrar(w);
}

// The detail window holds the call for ana; another workstation closes it (its write still
// open) while she writes her step. Each state button waits for that write, keeps the step, and
// leaves the other's close as it was, stamped with its user and moment, saying so once.
TEST_F(LlamadosOtroPuesto, BotonesDelDetalleNoEscribenSobreElCierreDeOtroPuesto)
{
    struct Caso { const char* boton; QList<int> respuestas; };
    const Caso casos[] = {{"cmdPendiente", {}}, {"cmdEnCurso", {}}, {"cmdMarcar", {ui::vbYes}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.boton);
        const int id = llamado(hoyA(0), 0, 5, 0, 0, 2, "Sin conexión");
        dialogos.limpiar();
        ui::fijarGuionModal([&](ui::Formulario* f) {
            auto* d = dynamic_cast<frmLlamadoDetalle*>(f);
            ASSERT_TRUE(d);
            ASSERT_EQ(estadoDe(id), qMakePair(2, 1)) << "held by ana";
            d->txtDetalle->setPlainText("Se reinstaló el controlador fiscal");
            dialogos.respuestas.assign(c.respuestas.begin(), c.respuestas.end());
            PuestoRetenido otro({cierraBeto(id)});
            ASSERT_TRUE(otro.escrito());
            prueba::VentanaPrueba::boton(d, c.boton)->click();
            EXPECT_TRUE(otro.terminar());
        });
        ASSERT_TRUE(frmLlamadoDetalle::TomarYMostrar(id, 0, 0, nullptr));
        EXPECT_EQ(estadoDe(id), qMakePair(1, 2));
        EXPECT_EQ(cierreDe(id), cierreAjeno) << "the close keeps its moment";
        EXPECT_EQ(valor("SELECT COUNT(*) FROM LlamadosD WHERE LlD_Llamado = " + QString::number(id)
                        + " AND LlD_Descripcion = 'Se reinstaló el controlador fiscal'").toInt(),
                  1);
        const QStringList m = dialogos.mensajes();
        const QString aviso = QString("Mientras estaba abierto, el llamado %1 se cerró en otro puesto: queda cerrado. "
                                      "El paso quedó grabado.").arg(id);
        EXPECT_EQ(m.count(aviso), 1) << m.join(" | ").toStdString();
        EXPECT_EQ(m.filter("Mientras estaba abierto").size(), 1) << "told once";
        for (const char* no : {"El llamado se cerró correctamente", "Hubo un error al actualizar el llamado",
                               "Hubo un error al cerrar el llamado"})
            EXPECT_FALSE(m.contains(no)) << no;
    }
}

} // namespace test_llamados_otro_puesto
