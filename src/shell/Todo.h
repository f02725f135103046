#pragma once
#include <optional>
// Small procedures every window calls: pointer, flags and check boxes, padding, showing and
// centring windows, regional values, key filters, text selection, file existence, data sources.
#include <QPoint>
#include <QRect>
#include <QSize>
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
// Centres the window over its parent (the main window when none is given), keeps it on the
// screen and raises it by 400 twips.
void CentrarForm(ui::Formulario* f, QWidget* padre = nullptr);
// Where CentrarForm puts a window, in any one unit: a window wider than the screen keeps a
// negative left edge; the top edge never goes above 0.
QPoint PosicionCentrada(const QSize& ventana, const QRect& padre, const QSize& pantalla, int elevacion);
// Regional values the program works with (es-AR): 14 decimal separator, 15 thousands
// separator, 0x1F short date. The desktop's own settings are never read nor changed. Any
// other item shows "Error Confg Regional Editando valor <item>" and gives empty text.
QString LeerConfigRegional(int item);
// Key filters of numeric boxes: the key code, changed in place, or 0 to cancel it.
int SoloDecimales(int& tecla);
int SoloEnteros(int& tecla);
// The box passes each typed key through the filter: a cancelled key is dropped, a changed one
// ("." turned into the decimal ",") is typed instead; keys that type nothing pass. Pasted text
// is not filtered: the window parses it when it reads the box.
void FiltrarTeclas(QWidget* caja, int (*filtro)(int&));
void TeclasSoloEnteros(QWidget* caja);
void TeclasSoloDecimales(QWidget* caja);
// Shows the window modal with the customer handed over in ClienteActual, and in NombreCliente
// when a name is given; what was handed over is cleared when the window closes.
void MostrarConCliente(const QString& ventana, const QString& tag, int codigo, ui::Formulario* abridor,
                       const std::optional<QString>& nombre = std::nullopt);
// A box of digits (blanks around allowed) as a 32-bit number; nothing when it holds anything
// else or does not fit.
std::optional<int> EnteroDeTexto(const QString& texto);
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
