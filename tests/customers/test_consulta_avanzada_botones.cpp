// The free-text search's "Exportar Grilla" and "Imprimir Grilla": no action is defined for
// them, so a click asks nothing, writes nothing, prints nothing and leaves the lists as found.
#include "common/ventanaprueba.h"
#include "customers/frmConsulTex.h"
#include "platform/db/sqltexto.h"
#include <QDir>
#include <QFileInfo>

namespace test_consulta_avanzada_botones {

class ConsultaAvanzadaBotones : public prueba::VentanaPrueba {};

TEST_F(ConsultaAvanzadaBotones, ExportarEImprimirNoHacenNada)
{
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre) VALUES (1, 'Grilla Uno'), (2, 'Grilla Dos')");
    sql("INSERT INTO Detalle (Det_Cliente, Det_UserAlta, Det_Detalle) VALUES (1, 1, 'nota de Grilla')");
    auto* w = prueba::requerir(dynamic_cast<frmConsulTex*>(abrir("frmConsulTex")), "frmConsulTex");
    w->txtTexto->setText("Grilla");
    w->cmdBuscar->click();
    ASSERT_EQ(w->grd1->Rows(), 2);
    ASSERT_EQ(w->grd2->Rows(), 1);
    EXPECT_EQ(w->cmdExportar->text(), "Exportar Grilla");
    EXPECT_EQ(w->cmdImprimir->text(), "Imprimir Grilla");

    // were either to ask for a file or a printer, it would get these
    const QString archivo = QDir(carpeta()).filePath("grilla.txt"), pdf = QDir(carpeta()).filePath("grilla.pdf");
    dialogos.archivos = {archivo, archivo};
    dialogos.salidasImpresora = {pdf, pdf};
    dialogos.impresoras = {"Impresora", "Impresora"};
    dialogos.limpiar();
    w->cmdExportar->click();
    w->cmdImprimir->click();
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
    EXPECT_TRUE(dialogos.abiertos.isEmpty());
    EXPECT_TRUE(dialogos.vistasPrevias.isEmpty());
    EXPECT_EQ(dialogos.archivos.size(), 2u);
    EXPECT_EQ(dialogos.salidasImpresora.size(), 2u);
    EXPECT_FALSE(QFileInfo::exists(archivo));
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_EQ(w->grd1->Rows(), 2);
    EXPECT_EQ(w->grd2->Rows(), 1);
    EXPECT_EQ(ui::Instancia("frmConsulTex"), w);
}

} // namespace test_consulta_avanzada_botones
