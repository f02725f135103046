#include "renewals/AperturaNube.h"
#include "platform/config.h"
#include "platform/db/pool.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/formulario.h"
#include "shell/Todo.h"
#include "shell/cQueryReg.h"
#include "shell/globales.h"

namespace aperturanube_ {

// The data source and the client alias of the cloud server at its fallback address; their
// results do not matter to the open.
void registrarServidor()
{
    const QString alternativo = config::texto("Nube/ServidorAlternativo");
    CrearDSN("QelNube", alternativo, "QelNube");
    cQueryReg reg;
    reg.SetReg("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\MSSQLServer\\Client\\ConnectTo", alternativo,
               "DBMSSOCN," + alternativo + ",1433", cQueryReg::HKEY_LOCAL_MACHINE, cQueryReg::REG_SZ, true);
}

} // namespace aperturanube_

std::unique_ptr<bd::Conexion> AbrirNube()
{
    constexpr int intentos = 5;
    for (int intento = 1;; ++intento) {
        std::unique_ptr<bd::Conexion> c = bd::pool::tomar(CadenaConexionNube);
        if (c->abierta()) return c;
        if (intento == intentos) {
            // the connection layer reports a refused or unreachable server with either of its
            // generic numbers; only a server's own error number is worth a box
            const int n = c->error().numero;
            if (n != bd::ERR_CONEXION && n != bd::ERR_GENERAL)
                ui::MsgBox(QString::number(c->error().numero) + "    " + c->error().descripcion);
            return c;
        }
        if (intento == 1) aperturanube_::registrarServidor();
        for (int i = 0; i < 4; ++i) ui::DoEvents();
    }
}

ConexionNube::~ConexionNube() { bd::pool::devolver(std::move(cnNube_)); }
