#pragma once
// A user row for tests that only need somebody to log in: its password hash is made with a
// low iteration count, so the test does not pay for a full-strength hash.
#include "platform/db/conexion.h"
#include "shell/Clave.h"
#include <gtest/gtest.h>

namespace prueba {

constexpr int ITERACIONES_PRUEBA = 1000;

inline int usuarioRapido(bd::Conexion& cn, const QString& nombre, const QString& clave, int tipo = 1, bool recep = false,
                         bool fac = false, const QString& mail = QString())
{
    qint64 id = 0;
    bool ok = cn.insertar("INSERT INTO Usuarios (User_Nombre, User_Pwd, User_Tipo, User_Fac, User_Cob, User_Activo, User_SopoSeg, "
                          "User_SopoLumbra, User_SopoHard, User_Cobranza, User_Comer, User_Recep, User_Mail) "
                          "VALUES (?, ?, ?, ?, 0, 1, 0, 0, 0, 0, 0, ?, ?)",
                          {bd::pTexto("User_Nombre", 20, nombre), bd::pTexto("User_Pwd", 0, clave::Hash(clave.trimmed(), ITERACIONES_PRUEBA)),
                           bd::pEntero("User_Tipo", tipo), bd::pBool("User_Fac", fac), bd::pBool("User_Recep", recep),
                           bd::pTexto("User_Mail", 50, mail)},
                          "User_Id", &id);
    EXPECT_TRUE(ok) << cn.error().descripcion.toStdString();
    return int(id);
}

} // namespace prueba
