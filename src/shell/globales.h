#pragma once
// Session state of the program: plain globals, each written in one place (start-up, login,
// main window) and read everywhere.
#include <QString>

extern QString CadenaConexion;
extern QString CadenaConexionNube;
extern int TiempoEsperaComando;        // 0: no limit
extern int IdUsuario;                  // 0 until a user is chosen
extern QString NombreUsuario;
extern QString NombreTipoUsuario;
extern QString SeparadorDecimal;
extern QString SeparadorMiles;
extern QString SeparadorCampos;        // a tab: the columns of rows added to grids and combos
extern QString RutaAplicacion;
extern QString RutaReportes;
extern QString ProveedorBD, UsuarioBD, ClaveBD, ServidorBD, CatalogoBD;
extern QString UsuarioReportes, ClaveReportes;
extern QString NombreEquipo, DominioUsuario, UsuarioWindows;
// Hand-over values a window sets just before opening another. The window they are handed to
// reads them in its Form_Load; once it has loaded they are spent (OlvidarEntregas), so a window
// opened afterwards, from the menu or any other road, starts with none. What a picker hands
// back is taken (read and cleared) by its opener when the picker returns.
extern int ClienteActual;
extern QString NombreCliente;
extern int ClienteBuscado;
extern QString TextoBuscado;          // the name handed to and from the customer pickers
extern int IdDetalleActual;            // the follow-up row handed to the note and call windows
void OlvidarEntregas();
// Tells this run's rows of the per-session work tables from other users' runs.
extern const QString ClaveSesion;
