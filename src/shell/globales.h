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
// Hand-over values a window sets before opening another.
extern int ClienteActual;
extern QString NombreCliente;
extern int ClienteBuscado;
extern QString TextoBuscado;          // the name handed to and from the customer pickers
extern int IdDetalleActual;            // the follow-up row handed to the note and call windows
// Tells this run's rows of the per-session work tables from other users' runs.
extern const QString ClaveSesion;
