// Amounts sit right in the grids: a column declared as money, a cell showing money, and the
// column tables of the statement, collections, receipts, supplier account, purchases and
// petty-cash analysis windows; every grid column typed as currency in every window.
#include "common/cadaventana.h"
#include "menuprueba.h"
#include "platform/ui/grilla.h"
#include "shell/Exportar.h"
#include <QMdiArea>
#include <QMainWindow>
#include <QPointer>
#include <QRadioButton>

using namespace prueba;

namespace test_alineacion_importes {

constexpr Qt::Alignment Izq = Qt::AlignLeft, Der = Qt::AlignRight, Centro = Qt::AlignHCenter;

// Where the first row's cell of the column sits, as the view is told.
Qt::Alignment celdaAlineada(ui::Grilla& g, int col)
{
    const QVariant v = g.modelo()->data(g.modelo()->index(0, col), Qt::TextAlignmentRole);
    return Qt::Alignment(v.toInt()) & Qt::AlignHorizontal_Mask;
}

} // namespace test_alineacion_importes

using namespace test_alineacion_importes;

TEST(PuroGrillaAlineacion, DineroALaDerechaYLaVentanaManda)
{
    ui::Grilla g;
    g.definirColumnas({{"Nombre"}, {"Importe"}, {"Texto"}, {"Propia"}});
    g.columnaMoneda("Importe");
    g.columnaMoneda("Propia");
    g.alinearColumna("Propia", Qt::AlignLeft);
    struct Caso { const char* texto; Qt::Alignment texto_; };
    // an undeclared column: only cells that read as shown money go right (a bare whole number
    // may be a code)
    const Caso casos[] = {{"$ 1.234,56", Der}, {"-$ 3.550,82", Der}, {"$3.550,82", Der}, {"1.234,56", Der},
                          {"-1234,5", Der}, {"abc", Izq}, {"$ abc", Izq}, {"12", Izq}, {"1.234", Izq},
                          {"Calle 1,5", Izq}, {"1,2,3", Izq}, {"", Izq}};
    for (const Caso& c : casos) {
        g.RemoveAll();
        g.agregarFila({"Ana", "12,50", QString::fromUtf8(c.texto), "$ 1,00"});
        EXPECT_EQ(celdaAlineada(g, 0), Izq);
        EXPECT_EQ(celdaAlineada(g, 1), Der) << "a declared money column, whatever its text";
        EXPECT_EQ(celdaAlineada(g, 2), c.texto_) << c.texto;
        EXPECT_EQ(celdaAlineada(g, 3), Izq) << "the window's own alignment overrides";
    }
    EXPECT_EQ(Qt::Alignment(g.modelo()->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask,
              Der);
}

class AlineacionImportes : public VentanaConMenu {};

TEST_F(AlineacionImportes, LasVentanasAlineanComoSusTablasDeColumnas)
{
    struct Col { const char* nombre; Qt::Alignment alineacion; };
    struct Caso { const char* ventana; const char* grilla; bool anos; std::vector<Col> columnas; };
    const Caso casos[] = {
        {"frmCuenta", "grdCC", false,
         {{"Fecha", Centro}, {"Cpte.", Izq}, {"Empresa", Izq}, {"Tipo", Centro}, {"PV", Centro}, {"Nro.", Der},
          {"Debe", Der}, {"Haber", Der}, {"Saldo", Der}, {"Id", Izq}, {"FPago", Centro}, {"Forma", Izq},
          {"CodEmp", Izq}, {"Valores", Der}}},
        {"frmLisCobranza", "grd1", false,
         {{"Recibo", Der}, {"Cod", Der}, {"Cliente", Izq}, {"Fecha Pago", Centro}, {"Fecha Recibo", Centro},
          {"Importe", Der}, {"Descuento", Der}, {"Forma de Pago", Izq}}},
        {"frmConsulRecibo", "grd1", false,
         {{"Fecha Recibo", Centro}, {"Cliente", Der}, {"Nombre", Izq}, {"Recibo", Der}, {"Tipo", Centro},
          {"Importe", Der}, {"Descuento", Der}, {"Forma de Pago", Izq}, {"Fecha Pago", Centro}, {"Empresa", Izq},
          {"Fecha Alta", Centro}, {"Id", Izq}}},
        {"frmCuentaProv", "grdCC", false,
         {{"Fecha", Centro}, {"Cpte.", Izq}, {"Tipo", Centro}, {"Nro.", Der}, {"Debe", Der}, {"Haber", Der},
          {"Saldo", Der}, {"Id", Izq}}},
        {"frmCompras", "grd1", false,
         {{"Id", Der}, {"Tipo", Izq}, {"Nro", Izq}, {"Cod", Der}, {"Proveedor", Izq}, {"CUIT", Izq}, {"Fecha", Centro},
          {"Tasa IVA", Der}, {"Base Imponible", Der}, {"Base Exento", Der}, {"IVA", Der}, {"Retencion IVA", Der},
          {"IIBB", Der}, {"Ret. Gan.", Der}, {"Total", Der}}},
        {"frmCajaChicaAnalisis", "grd1", false,
         {{"Cod", Der}, {"Cuenta", Izq}, {"Total", Der}, {"Enero", Der}, {"Junio", Der}, {"Diciembre", Der}}},
        {"frmCajaChicaAnalisis", "grd2", true, {{"Cod", Der}, {"Cuenta", Izq}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ventana + std::string(" ") + c.grilla);
        dialogos.limpiar();
        QPointer<ui::Formulario> f = abrir(c.ventana);
        if (c.anos) de<QRadioButton>(f, "opt1")->click();
        ui::Grilla* g = dynamic_cast<ui::Grilla*>(de<QWidget>(f, c.grilla));
        ASSERT_TRUE(g);
        // one row of blanks: the alignment is the column's, not its text's
        g->agregarFila(QStringList(g->Cols(), QString()));
        for (const Col& k : c.columnas) {
            const int i = g->indiceColumna(QString::fromUtf8(k.nombre));
            ASSERT_GE(i, 0) << k.nombre;
            EXPECT_EQ(celdaAlineada(*g, i), k.alineacion) << k.nombre;
        }
        if (c.anos) {
            // the five years after "Cod" and "Cuenta"
            ASSERT_EQ(g->Cols(), 8);
            for (int i = 2; i < g->Cols(); ++i) EXPECT_EQ(celdaAlineada(*g, i), Der) << g->captionColumna(i).toStdString();
        }
        ui::DescargarTodas();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class TodasLasVentanasImportes : public CadaVentanaPrueba {};

// Every grid of every window: a column whose data type is currency sits right.
TEST_F(TodasLasVentanasImportes, CadaColumnaDeImportesVaALaDerecha)
{
    int columnas = 0;
    QStringList fallidas;
    cadaVentana([&](const QString& nombre, ui::Formulario* f) {
        // the grid has no meta-object of its own: findChildren<ui::Grilla*> would match any widget
        for (QWidget* w : f->findChildren<QWidget*>()) {
            auto* g = dynamic_cast<ui::Grilla*>(w);
            if (!g) continue;
            for (int i = 0; i < g->Cols(); ++i)
                if (TipoColumna(*g, i) == TipoDato::Currency) {
                    ++columnas;
                    if ((g->alineacion(-1, i) & Qt::AlignHorizontal_Mask) != Qt::AlignRight)
                        fallidas << nombre + "." + g->objectName() + "." + g->captionColumna(i);
                }
        }
    });
    EXPECT_GT(columnas, 20);
    EXPECT_TRUE(fallidas.isEmpty()) << qPrintable(fallidas.join(", "));
}
