#pragma once
// A newer version of the program upgrades the database, from a connection of its own, as its
// first start does: this program's migrations and one it does not know. From then on this
// workstation reads on and every write of it is refused (bd::ERR_BASE_MAS_NUEVA).
#include "platform/db/conexion.h"
#include "platform/db/migraciones.h"
#include "platform/db/versionesquema.h"
#include <gtest/gtest.h>

namespace prueba {

inline void OtraVersionActualiza(const QString& cadena)
{
    QList<bd::Migracion> mas = bd::migracionesRegistradas();
    mas << bd::Migracion{990901, "cuenta de débito por empresa", "ALTER TABLE empresa ADD Emp_CuentaDebito {TEXTO}"};
    bd::Conexion otra(cadena);
    ASSERT_TRUE(otra.abrir()) << otra.error().descripcion.toStdString();
    QString err;
    ASSERT_TRUE(bd::aplicarMigraciones(otra, mas, &err)) << err.toStdString();
}

} // namespace prueba
