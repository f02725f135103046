#include "shell/globales.h"
#include "platform/ui/formulario.h"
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

void OlvidarEntregas()
{
    ClienteActual = 0;
    NombreCliente.clear();
    ClienteBuscado = 0;
    TextoBuscado.clear();
    IdDetalleActual = 0;
}

static const bool entregasGastadas = (ui::fijarTrasAbrir(&OlvidarEntregas), true);
const QString ClaveSesion = QUuid::createUuid().toString(QUuid::WithoutBraces);
