// The tool windows that fill or export while yielding to the event loop refuse to close
// mid-run (by "Volver"'s unload or by their frame) and close normally once the run is over.
#include "common/ventanaprueba.h"
#include "tools/frmControl.h"
#include "tools/frmExpoWeb.h"
#include "tools/frmProyeccion.h"
#include <QPointer>
#include <QTimer>

namespace test_herramientas_cierre {

class CierreHerramientas : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        if (HasFatalFailure()) return;
        IdUsuario = 1;
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (2, 'Empresa 2')");
        sql("UPDATE Iva SET Iva_Tasa = 21 WHERE Iva_Id = 1");
        for (int cli : {1, 2, 3}) {
            ASSERT_TRUE(cn().ejecutar("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_Empresa, Cli_Estado, Cli_Negro, "
                                      "Cli_TipoIva, Cli_Email, Cli_CUIT) VALUES (?, 'x', 'x', 2, 1, 0, 1, 'a@x.com', '1')",
                                      {bd::pEntero("c", cli)}));
            ASSERT_TRUE(cn().ejecutar("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos, Pre_Alta, "
                                      "Pre_Cobrada, Pre_Precio) VALUES (?, ?, 1, 1, 0, 0, 100)",
                                      {bd::pEntero("f", cli), bd::pEntero("c", cli)}));
            ASSERT_TRUE(cn().ejecutar("INSERT INTO Pagos (Pag_Tipo, Pag_Fecha, Pag_Empresa, Pag_Importe, Pag_Cliente, Pag_Recibo) "
                                      "VALUES ('A', ?, 2, 10, ?, 0)",
                                      {bd::pFecha("f", QDateTime(QDate(2023, cli, 10), QTime(0, 0))), bd::pEntero("c", cli)}));
        }
    }
    // Runs the window's work with a close by Unload and one by the frame asked at its first
    // yield; true when both were refused and the window is still there afterwards, and then
    // it closes.
    void cierreRechazado(ui::Formulario* w, const std::function<void()>& trabajo)
    {
        QPointer<ui::Formulario> p(w);
        int pedidos = 0;
        bool unload = true;
        QTimer::singleShot(0, w, [&] {
            ++pedidos;
            unload = p->Unload();
            p->marco()->close();
        });
        trabajo();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(pedidos, 1) << "the close was asked during the run";
        EXPECT_FALSE(unload);
        ASSERT_FALSE(p.isNull());
        EXPECT_TRUE(p->marco()->isVisible());
        EXPECT_TRUE(p->Unload()) << "over, it closes";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(p.isNull());
    }
};

TEST_F(CierreHerramientas, NoSeCierranMientrasTrabajan)
{
    {
        SCOPED_TRACE("frmControl");
        auto* f = static_cast<frmControl*>(abrir("frmControl"));
        f->cboEmpresa->setValue("2");
        cierreRechazado(f, [f] { f->cboEmpresa_Click(); });
    }
    {
        SCOPED_TRACE("frmProyeccion");
        auto* f = static_cast<frmProyeccion*>(abrir("frmProyeccion"));
        cierreRechazado(f, [f] { f->Form_Activate(); });
    }
    {
        SCOPED_TRACE("frmExpoWeb");
        auto* f = static_cast<frmExpoWeb*>(abrir("frmExpoWeb"));
        cierreRechazado(f, [f] { f->cmdExpoCli_Click(); });
        EXPECT_TRUE(dialogos.ultimo().endsWith("CliWeb.csv generado.")) << dialogos.ultimo().toStdString();
    }
}

} // namespace test_herramientas_cierre
