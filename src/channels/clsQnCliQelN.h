#pragma once
// The Quenta channel's users: table QuentaCliQel of the Quenta edition database.
#include "channels/CanalUsuario.h"

class clsQnCliQelN : public CanalUsuario {
public:
    clsQnCliQelN();

    bd::RS getQuentaCliQel(const QString& condicion, const QString& orden);
    int ExisteCliente(int cliente);
    // Deletes the row whose Id the object holds.
    bool deleteCanal();
};
