/*
 * Starts the Qt desktop program: sets its name, locale, translations and icon, then opens the
 * login window and enters the event loop.
 */
#include "platform/ui/formulario.h"
#include "platform/ui/traducciones.h"
#include <QApplication>
#include <QLocale>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("qel");
    // the program formats as es-AR whatever the desktop's locale
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    ui::CargarTraduccionesQt();
    app.setQuitOnLastWindowClosed(true);
    QApplication::setWindowIcon(ui::IconoPrograma());
    ui::Formulario* login = ui::Mostrar("frmLogin", ui::Modo::Separada);
    int codigo = 0;
    // Checked before the window, so an end requested during login returns its own code.
    if (ui::ProgramaTerminado(&codigo)) return codigo;
    if (!login) return 1;
    return app.exec();
}
