#pragma once
// Small procedures every window calls: pointer, flags and check boxes, padding, showing and
// centring windows, regional values, key filters, text selection, file existence, data sources.
#include <QString>

class QWidget;
namespace ui { class Formulario; }

void PunteroEspera();
void PunteroNormal();
// A stored flag (-1 true) as a check box value: 1 only for -1.
int ValorCheck(int valor);
// A check box value as a flag.
bool ValorBooleano(int valor);
// The text padded on the right with blanks, or cut, to exactly `largo` characters.
QString CompletarDerecha(const QString& texto, int largo);
void MostrarForm(ui::Formulario* f);
void CentrarForm(ui::Formulario* f, QWidget* padre = nullptr);
// Regional values the program works with (es-AR): 14 decimal separator, 15 thousands
// separator, 0x1F short date. The desktop's own settings are never read nor changed.
QString LeerConfigRegional(int item);
// Key filters of numeric boxes: the key code, changed in place, or 0 to cancel it.
int SoloDecimales(int& tecla);
int SoloEnteros(int& tecla);
// Selects the whole text of a text box; anything else is left alone.
void SeleccionarTexto(QWidget* control);
bool ExisteArchivo(const QString& ruta);
// The program's short-date format is "dd/MM/yyyy" whatever the desktop says.
void CambiarCR(QString& mensaje);
// Data sources of the program (a file of its own beside the program, "odbc.ini").
bool CrearDSN(const QString& nombre, const QString& servidor, const QString& baseDatos);
bool ConfigurarDSN(const QString& servidor, const QString& baseDatos);
// The short-date format in force.
QString FormatoFechaCorta();
