// The sales-per-month window opens at a size that shows its grid's four columns and comes back
// to its normal size whenever it is activated, from maximised or minimised.
#include "common/ventanaprueba.h"
#include "mgmtreports/frmVenMes.h"
#include "platform/ui/grilla.h"

namespace test_venmes_tamano {

class TamanoVenMes : public prueba::VentanaPrueba {};

TEST_F(TamanoVenMes, AbreConTamanoYSeRestauraAlActivarse)
{
    auto* w = prueba::requerir(dynamic_cast<frmVenMes*>(abrir("frmVenMes")), "frmVenMes");
    QWidget* m = w->marco();
    EXPECT_EQ(m->size(), QSize(ui::Pixeles(8700, w->logicalDpiX()), ui::Pixeles(6300, w->logicalDpiY())));
    EXPECT_GE(m->width(), ui::Pixeles(7700, w->logicalDpiX())) << "the four columns fit";
    const QSize normal = m->size();
    for (bool maximizar : {true, false}) {
        SCOPED_TRACE(maximizar ? "maximizada" : "minimizada");
        if (maximizar) m->showMaximized();
        else m->showMinimized();
        ASSERT_TRUE(maximizar ? m->isMaximized() : m->isMinimized());
        w->Form_Activate();
        EXPECT_FALSE(m->isMaximized());
        EXPECT_FALSE(m->isMinimized());
        EXPECT_EQ(m->size(), normal);
    }
}

} // namespace test_venmes_tamano
