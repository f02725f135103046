// The general call query takes the whole last day of its ranges, to the last fraction of a
// second, on intake and on closing dates alike.
#include "soporteprueba.h"
#include "support/frmLlamaAnalisis.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>

namespace test_llamados_ultimo_dia {

using soporteprueba::SoportePrueba;

class LlamadosUltimoDia : public SoportePrueba {};

TEST_F(LlamadosUltimoDia, ElRangoTomaElDiaHastaSuUltimaFraccion)
{
    // closed calls of area 5, taken and closed at the same moment; literals both backends read
    const char* momentos[][2] = {
        {"2026-03-09 23:59:59.900", "anterior"},
        {"2026-03-10 00:00:00", "medianoche"},
        {"2026-03-10 23:59:30", "23:59:30"},
        {"2026-03-10 23:59:59.750", "fraccion"},
        {"2026-03-11 00:00:00", "siguiente"},
    };
    for (const auto& m : momentos)
        sql(QString("INSERT INTO Llamados (Ll_Fecha, Ll_Telefono, Ll_Cliente, Ll_Asunto, Ll_Estado, Ll_CierreFecha, "
                    "Ll_CierreUser, Ll_UserAlta, Ll_Area, Ll_Horario) VALUES ('%1', '4444', 0, '%2', 1, '%1', 2, 1, 5, 'tarde')")
                .arg(m[0], m[1]));
    auto* w = dynamic_cast<frmLlamaAnalisis*>(abrir("frmLlamaAnalisis"));
    ASSERT_TRUE(w);
    w->optEstado[1]->setChecked(true);
    const QDate dia(2026, 3, 10);
    for (QDateEdit* f : {w->fDesde, w->fHasta, w->fDdeCierre, w->fHtaCierre}) f->setDate(dia);
    for (QCheckBox* chk : {w->chkFIngre, w->chkFCierre}) {
        SCOPED_TRACE(chk->objectName().toStdString());
        w->chkFIngre->setChecked(true);
        w->chkFCierre->setChecked(true);
        chk->setChecked(false);
        w->cmdBuscar->click();
        QStringList asuntos;
        for (int i = 0; i < w->grd1->Rows(); ++i) asuntos << w->grd1->celda(i, "Asunto");
        EXPECT_EQ(asuntos, (QStringList{"medianoche", "23:59:30", "fraccion"})) << dialogos.mensajes().join("|").toStdString();
    }
}

} // namespace test_llamados_ultimo_dia
