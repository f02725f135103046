// Enter in the several-line "Te Compro" presses "Estado de Cuenta" when it is enabled and
// Ctrl+Enter breaks the line there; the picker says "Error 1" when its list finds nothing and
// keeps the rows it showed.
#include "common/ventanaprueba.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "purchases/clsProveedores.h"
#include "purchases/frmBusco.h"
#include "purchases/frmProveedores.h"
#include <QKeyEvent>
#include <QPlainTextEdit>

namespace test_proveedores_teclas {

using namespace prueba;

class TeclasProveedores : public VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        if (HasFatalFailure()) return;
        for (const char* n : {"Gas_Sur", "GasXSur", "Papelera"}) ids[n] = proveedor(n);
    }
    int proveedor(const QString& nombre)
    {
        clsProveedores p;
        p.Nombre = nombre;
        p.Provincia = 3;
        p.TeCompro = "papel";
        EXPECT_TRUE(p.addProveedor());
        return p.Id;
    }
    static void tecla(QWidget* w, Qt::KeyboardModifiers mods, int key = Qt::Key_Return)
    {
        QKeyEvent e(QEvent::KeyPress, key, mods, "\r");
        QCoreApplication::sendEvent(w, &e);
    }
    std::map<QString, int> ids;
};

TEST_F(TeclasProveedores, EnterYCtrlEnterEnTeCompro)
{
    QList<int> cuentas;   // the supplier each opened account was for
    VentanaTemporal cuenta("frmCuentaProv", [&]() -> ui::Formulario* {
        cuentas << ClienteActual;
        return nullptr;
    });
    auto* w = requerir(dynamic_cast<frmProveedores*>(abrir("frmProveedores")), "frmProveedores");

    // nothing listed yet: "Estado de Cuenta" is off and Enter stays in the box
    w->cmdAgregar->click();
    ASSERT_FALSE(w->cmdCuenta->isEnabled());
    w->txtTeCompro->setPlainText("uno");
    w->txtTeCompro->moveCursor(QTextCursor::End);
    tecla(w->txtTeCompro, Qt::NoModifier);
    EXPECT_EQ(w->txtTeCompro->toPlainText(), "uno\n");
    EXPECT_TRUE(cuentas.isEmpty());
    w->cmdCancelar->click();

    w->txtFNom->setText("Papelera");
    w->cmdFiltro->click();
    ASSERT_TRUE(w->cmdCuenta->isEnabled());
    w->cmdEditar->click();
    w->txtTeCompro->setPlainText("papel");
    w->txtTeCompro->moveCursor(QTextCursor::End);
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        tecla(w->txtTeCompro, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier, key);
        EXPECT_EQ(w->txtTeCompro->toPlainText(), "papel") << "Enter types nothing";
    }
    EXPECT_EQ(cuentas, (QList<int>{ids["Papelera"], ids["Papelera"]}));
    tecla(w->txtTeCompro, Qt::ControlModifier);
    EXPECT_EQ(w->txtTeCompro->toPlainText(), "papel\n");
    EXPECT_EQ(cuentas.size(), 2) << "Ctrl+Enter opens nothing";
}

TEST_F(TeclasProveedores, ElSelectorSinFilasDiceError1)
{
    QPointer<frmBusco> picker;
    QStringList vistos;
    ui::fijarGuionModal([&](ui::Formulario* f) {
        auto* b = requerir(dynamic_cast<frmBusco*>(f), "frmBusco");
        vistos.clear();
        for (int i = 0; i < b->grd1->Rows(); ++i) vistos << b->grd1->celda(i, "Proveedor");
        b->cmdVolver->click();
    });
    EXPECT_EQ(frmBusco::Elegir(picker, "Pr_Nombre like '%Gas%'", nullptr), "*");
    vistos.sort();
    EXPECT_EQ(vistos, (QStringList{"GasXSur", "Gas_Sur"}));
    EXPECT_TRUE(dialogos.mensajes().isEmpty());

    // no supplier matches, and a condition the database refuses: the same answer
    for (const char* condicion : {"Pr_Id = -1", "Pr_Inexistente = 1"}) {
        SCOPED_TRACE(condicion);
        dialogos.limpiar();
        EXPECT_EQ(frmBusco::Elegir(picker, condicion, nullptr), "*");
        EXPECT_EQ(dialogos.mensajes(), QStringList{"Error 1"});
        vistos.sort();
        EXPECT_EQ(vistos, (QStringList{"GasXSur", "Gas_Sur"})) << "the grid as it was";
    }
}

} // namespace test_proveedores_teclas
