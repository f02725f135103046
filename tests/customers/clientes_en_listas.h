#pragma once
// How many stored customers the customer list leaves out: every customer of Clientes against
// the rows the display query returns with no condition. A customer left out cannot be found or
// opened, so every path that stores customers keeps this at zero.
#include "customers/clsClientes.h"
#include "platform/db/conexion.h"

namespace prueba {

inline int clientesFueraDeLasListas(bd::Conexion& cn)
{
    clsClientes k;
    bd::RS rs = k.LeoClientes("", "", 0, 0);
    const int listados = rs ? rs->RecordCount() : 0;
    return cn.valor("SELECT COUNT(*) FROM Clientes").toInt() - listados;
}

} // namespace prueba
