// The billing summary: counts and totals per company and voucher class of one invoice date,
// opened modally after the run, which stands in here as a window holding the date.
#include "billing/frmResumenFacturacion.h"
#include "sales/clsVentas.h"
#include "common/ventanaprueba.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/grilla.h"
#include <QDateEdit>
#include <QLabel>
#include <gtest/gtest.h>

namespace test_resumen_facturacion {

const QDate Dia(2026, 11, 1);

// The run's window as the summary reads it: a date box named fecFactura.
ui::Formulario* corridaFalsa()
{
    auto* f = new ui::Formulario;
    f->setObjectName("frmFactuAuto");
    ui::CajaFecha(f, "fecFactura");
    return f;
}

} // namespace test_resumen_facturacion

class ResumenFacturacion : public prueba::VentanaPrueba {
protected:
    prueba::VentanaTemporal corrida{"frmFactuAuto", test_resumen_facturacion::corridaFalsa};

    void empresas() { sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Uno'), (4, 'Cuatro'), (2, 'Dos')"); }
    void venta(const QString& letra, const QString& total, int empresa, const QDate& fecha, bool automatica = true)
    {
        static int nro = 0;
        sql("INSERT INTO Ventas (FVen_Cliente, FVen_Tipo, FVen_Nro, FVen_Total, FVen_Empresa, FVen_Fecha, FVen_Automatica) "
            "VALUES (10, " + bd::Texto(letra) + ", " + QString::number(++nro) + ", " + total + ", " + QString::number(empresa)
            + ", " + bd::Fecha(fecha) + ", " + (automatica ? "1" : "0") + ")");
    }

    // The run's window open on the date, then the summary opened modally over it; the grid's
    // rows as "Cod|Empresa|Tipo|Cantidad|Total" and the two labels.
    struct Visto {
        QStringList filas;
        QString cuantas, total, caption;
        bool abierto = false;
    };
    Visto resumen(const QDate& fecha)
    {
        ui::Formulario* run = abrir("frmFactuAuto");
        de<QDateEdit>(run, "fecFactura")->setDate(fecha);
        Visto v;
        ui::fijarGuionModal([&](ui::Formulario* f) {
            auto* w = dynamic_cast<frmResumenFacturacion*>(f);
            ASSERT_TRUE(w);
            v.abierto = true;
            v.caption = w->Caption();
            for (int i = 0; i < w->grd1->Rows(); ++i) {
                QStringList c;
                for (int j = 0; j < 5; ++j) c << w->grd1->celda(i, j);
                v.filas << c.join('|');
            }
            v.cuantas = w->lblCuantas->text();
            v.total = w->lblTotal->text();
            w->cmdCerrar->click();
        });
        ui::Mostrar("frmResumenFacturacion", ui::Modo::Modal, run);
        ui::fijarGuionModal(nullptr);
        return v;
    }
};

TEST_F(ResumenFacturacion, CuentaPorEmpresaYClaseEnOrdenDeEmpresa)
{
    using test_resumen_facturacion::Dia;
    empresas();
    venta("A", "121.50", 4, Dia);
    venta("A", "100", 4, Dia);
    venta("X", "50.25", 4, Dia);
    venta("K", "10", 1, Dia);
    venta("F", "1000", 1, Dia, false);   // made by hand: counted all the same
    venta("B", "7", 1, Dia);             // notes and class M letters share one group without class
    venta("Z", "3", 1, Dia);
    venta("P", "2", 1, Dia);
    venta("A", "999", 1, Dia.addDays(1)); // another date
    venta("A", "999", 2, Dia.addDays(-1));

    const auto v = resumen(Dia);
    ASSERT_TRUE(v.abierto);
    EXPECT_EQ(v.caption, "Resumen de Facturacion");
    ASSERT_EQ(v.filas.size(), 5);
    // Company order; within a company the groups come as the database gives them.
    QStringList uno = v.filas.mid(0, 3), cuatro = v.filas.mid(3, 2);
    uno.sort();
    cuatro.sort();
    EXPECT_EQ(uno, QStringList({"1|Uno|C|1|$ 10,00",
                                "1|Uno|N|1|$ 1.000,00",
                                "1|Uno||3|$ 12,00"}));
    EXPECT_EQ(cuatro, QStringList({"4|Cuatro|A|2|$ 221,50",
                                   "4|Cuatro|B|1|$ 50,25"}));
    EXPECT_EQ(v.cuantas, "8");
    EXPECT_EQ(v.total, "$ 1.293,75");
    EXPECT_EQ(v.total, "$ 1.293,75");
}

TEST_F(ResumenFacturacion, SinComprobantesLaConsultaNoDaNadaYLaVentanaQuedaEnCero)
{
    using test_resumen_facturacion::Dia;
    empresas();
    venta("A", "100", 1, Dia.addDays(1));
    EXPECT_FALSE(clsVentas().ResumenFactura(Dia));
    EXPECT_TRUE(clsVentas().ResumenFactura(Dia.addDays(1)));

    const auto v = resumen(Dia);
    ASSERT_TRUE(v.abierto);
    EXPECT_TRUE(v.filas.isEmpty());
    EXPECT_EQ(v.cuantas, "0");
    EXPECT_EQ(v.total, "$ 0,00");
}

TEST_F(ResumenFacturacion, UnaConsultaQueFallaNoDaNadaNiMuestraMensaje)
{
    sql("DROP TABLE empresa");
    EXPECT_FALSE(clsVentas().ResumenFactura(test_resumen_facturacion::Dia));
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}
