// The file dialogs' filters in the form Qt's dialog reads: "Name (patterns)" entries joined by
// ";;". A filter written as Windows lists them ("Name|pattern|...") is one entry to Qt, which
// shows it garbled and matches no file.
#include "common/ventanaprueba.h"
#include <QRegularExpression>

namespace {

// One entry of Qt's form: a name, then its patterns in brackets, nothing after them.
bool entradaDeQt(const QString& e)
{
    static const QRegularExpression forma(R"(^[^|();]+ \([^|();]+\)$)");
    return forma.match(e).hasMatch();
}

class FiltrosArchivo : public prueba::VentanaPrueba {};

TEST_F(FiltrosArchivo, CadaDialogoDeArchivoRecibeElFiltroDeQt)
{
    const struct {
        const char* ventana;
        const char* boton;
        const char* tipo;
        QString filtro;
    } casos[] = {
        {"frmMailing", "cmdCargar", "abrir", "Documento de texto (*.txt);;Todos los archivos (*.*)"},
        {"frmMailing", "cmdExcel", "guardar", "Documento de texto (*.txt);;Todos los archivos (*.*)"},
        {"frmMailing", "cmdAdjuntar", "abrir", "Todos los archivos (*.*)"},
        {"frmDeudores", "cmdExcel", "guardar", "Libro de Microsoft Office Excel (*.xls);;Todos los archivos (*.*)"},
        {"frmModiPrefa", "cmdExcel", "guardar", "Todos los archivos de Excel (*.xl*);;Todos los archivos (*.*)"},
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
        EXPECT_EQ(d.filtro, c.filtro);
        for (const QString& e : d.filtro.split(";;")) EXPECT_TRUE(entradaDeQt(e)) << e.toStdString();
        ui::DescargarTodas();
    }
}

} // namespace
