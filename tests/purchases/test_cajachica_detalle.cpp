// The petty-cash list shows each movement's detail as stored, blanks included.
#include "common/ventanaprueba.h"
#include "platform/ui/grilla.h"
#include "purchases/frmCajaChica.h"
#include <QDateEdit>
#include <QLineEdit>

// Rows are written by SQL and searched for in the real window, so the text is checked from the
// column to the grid cell and the edit field.
class CajaChicaDetalleVentana : public prueba::VentanaPrueba {};

TEST_F(CajaChicaDetalleVentana, DetalleConBlancosTalCual)
{
    ASSERT_TRUE(cn().ejecutar("INSERT INTO Cuentas (Cue_Cod, Cue_Nombre, Cue_Baja) VALUES (101, 'Caja', 0)"));
    // Blanks at both ends, none, and nothing but blanks. Each text gets its own day, 1 to 3 May,
    // so the grid's date order matches the array's index.
    const QString detalles[] = {"  taxi a AFIP   ", "sin blancos", "   "};
    int dia = 1;
    for (const QString& d : detalles) {
        const QDateTime f(QDate(2024, 5, dia++), QTime(0, 0));
        ASSERT_TRUE(cn().ejecutar("INSERT INTO CajaChica (CC_Fecha, CC_Cod, CC_EoS, CC_Importe, CC_FechaIng, CC_Detalle) "
                                  "VALUES (?,?,?,?,?,?)",
                                  {bd::pFecha("f", f), bd::pEntero("c", 101), bd::pEntero("e", 1),
                                   bd::pMoneda("i", Moneda::desdeEntero(10)), bd::pFecha("g", f),
                                   bd::pTexto("d", 100, d)}));
    }
    auto* w = static_cast<frmCajaChica*>(abrir("frmCajaChica"));
    w->fecDesde->setDate(QDate(2024, 5, 1));
    w->fecHasta->setDate(QDate(2024, 5, 31));
    w->cmdBuscar_Click();
    ASSERT_EQ(w->grd1->Rows(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(w->grd1->celda(i, "Detalle"), detalles[i]) << i;
    // The search leaves the last row current, so the field must hold three blanks and not an empty
    // text.
    EXPECT_EQ(w->txtDetalle->text(), detalles[2]) << "the last row in the detail field";
}
