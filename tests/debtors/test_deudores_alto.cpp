// The debtors window grows for the mail frame and goes back to its height when cleared.
#include "debtors/frmDeudores.h"
#include "debtors/frmLDeudores.h"
#include "platform/ui/grilla.h"
#include "deudores_prueba.h"
#include "platform/ui/formulario.h"
#include <QCoreApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

namespace test_deudores_alto {

class AltoDeudores : public DeudoresPrueba {};

TEST_F(AltoDeudores, EnviarMailAgrandaYBlanquearVuelve)
{
    IdUsuario = 1;
    auto* w = prueba::requerir(dynamic_cast<frmDeudores*>(abrir("frmDeudores")), "frmDeudores");
    const int ancho = w->marco()->width();
    const int bajo = ui::Pixeles(7965, w->logicalDpiY());
    const int alto = ui::Pixeles(9615, w->logicalDpiY());
    w->cmdMail_Click();   // enabled once a list has rows
    EXPECT_EQ(w->marco()->height(), alto);
    EXPECT_EQ(w->marco()->width(), ancho);
    w->cmdBorrar->click();
    EXPECT_EQ(w->marco()->height(), bajo);
    EXPECT_EQ(w->marco()->width(), ancho);
}

} // namespace test_deudores_alto

namespace test_deudores_alto {

// The listing by period cannot be maximised: it opens showing each grid's last column whole.
TEST_F(AltoDeudores, ElListadoPorPeriodoMuestraSusColumnasEnteras)
{
    IdUsuario = 1;
    auto* w = prueba::requerir(dynamic_cast<frmLDeudores*>(abrir("frmLDeudores")), "frmLDeudores");
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    for (ui::Grilla* g : {w->grd1, w->grdFacturas}) {
        SCOPED_TRACE(g->objectName().toStdString());
        QTableView* t = g->tabla();
        EXPECT_LE(t->horizontalHeader()->length(), t->viewport()->width());
    }
}

} // namespace test_deudores_alto
