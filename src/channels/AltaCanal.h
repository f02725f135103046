#pragma once
// What the two channel registration windows share: the customer of the customer query
// window's current row, the registration stamp and the message that shows a registration.
#include "channels/CanalUsuario.h"
#include "channels/clsLogUserN.h"
#include <QDateTime>
#include <QString>

namespace canales {

// The code and name of frmConsul's current row; false when that window is not open or has no
// current row.
bool ClienteDeConsulta(QString* codigo, QString* nombre);
// A date and time as the registration messages show it: "dd/MM/yyyy", then the time unless it
// is midnight.
QString TextoFechaHora(const QDateTime& f);
// The row a lookup loaded, under its first line.
QString MensajeRegistro(const QString& primera, const CanalUsuario& c);
// IdUsuario/NombreUsuario/NombreTipoUsuario/NombreEquipo/OutIP/OutMac/OutPc after a fresh
// inspection of the session.
QString SelloAlta(clsLogUserN& log);
// The Ruv Izivu box of a window's run-time failure.
void CajaRuvIzivu(int numero, const QString& descripcion, const QString& donde);

// The message when the window has no customer to register.
inline const char* const SIN_CLIENTE = "No hay un cliente elegido en la consulta de clientes: "
                                        "abra la consulta, elija el cliente y vuelva a abrir esta ventana.";

} // namespace canales
