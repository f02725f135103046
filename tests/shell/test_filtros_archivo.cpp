// The file dialogs' filters as Qt's own dialog reads them: each kind of file listed under its
// name. A filter written the Windows way ("Name|pattern|...") is one garbled entry to Qt, which
// matches no file.
#include "common/ventanaprueba.h"
#include <QComboBox>
#include <QFileDialog>

namespace {

// The kinds of file Qt's dialog lists for a filter.
QStringList listados(const QString& filtro)
{
    QFileDialog d(nullptr, QString(), QString(), filtro);
    d.setOption(QFileDialog::DontUseNativeDialog);
    QStringList r;
    if (auto* tipos = d.findChild<QComboBox*>("fileTypeCombo"))
        for (int i = 0; i < tipos->count(); ++i) r << tipos->itemText(i);
    return r;
}

class FiltrosArchivo : public prueba::VentanaPrueba {};

TEST_F(FiltrosArchivo, CadaDialogoDeArchivoListaSusTiposPorNombre)
{
    const QString texto = "Documento de texto (*.txt)", todos = "Todos los archivos (*.*)";
    const struct {
        const char* ventana;
        const char* boton;
        const char* tipo;
        QStringList tipos;
    } casos[] = {
        {"frmMailing", "cmdCargar", "abrir", {texto, todos}},
        {"frmMailing", "cmdExcel", "guardar", {texto, todos}},
        {"frmMailing", "cmdAdjuntar", "abrir", {todos}},
        {"frmDeudores", "cmdExcel", "guardar", {"Libro de Microsoft Office Excel (*.xls)", todos}},
        {"frmModiPrefa", "cmdExcel", "guardar", {"Todos los archivos de Excel (*.xl*)", todos}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.ventana) + "." + c.boton);
        ui::Formulario* w = abrir(c.ventana);
        dialogos.limpiar();
        // as once a list is shown; no file given, the dialog is cancelled and nothing is written
        boton(w, c.boton)->setEnabled(true);
        boton(w, c.boton)->click();
        ASSERT_FALSE(dialogos.mostrados.isEmpty());
        const auto& d = dialogos.mostrados.last();
        EXPECT_EQ(d.tipo, c.tipo);
        EXPECT_EQ(listados(d.filtro), c.tipos) << d.filtro.toStdString();
        ui::DescargarTodas();
    }
}

} // namespace
