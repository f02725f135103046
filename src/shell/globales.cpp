#include "shell/globales.h"
#include <QUuid>

QString CadenaConexion;
QString CadenaConexionNube;
int TiempoEsperaComando = 0;
int IdUsuario = 0;
QString NombreUsuario;
QString NombreTipoUsuario;
QString SeparadorDecimal = ",";
QString SeparadorMiles = ".";
QString SeparadorCampos = "\t";
QString RutaAplicacion;
QString RutaReportes;
QString ProveedorBD, UsuarioBD, ClaveBD, ServidorBD, CatalogoBD;
QString UsuarioReportes, ClaveReportes;
QString NombreEquipo, DominioUsuario, UsuarioWindows;
int ClienteActual = 0;
QString NombreCliente;
int ClienteBuscado = 0;
QString TextoBuscado;
int IdDetalleActual = 0;
const QString ClaveSesion = QUuid::createUuid().toString(QUuid::WithoutBraces);
