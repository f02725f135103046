#pragma once
// Parts of a test that run in another process: the test starts its own binary with
// argumentosRol(nombre), whose main runs that part alone instead of the tests. Its checks are
// gtest assertions; the process ends with 1 when any failed.
#include <QStringList>

namespace prueba {

using CuerpoRol = void (*)();

// Registers a part under its name; declare one as a static object beside its test.
struct RolHijo {
    RolHijo(const char* nombre, CuerpoRol cuerpo);
};

// The command line that runs the part named nombre.
QStringList argumentosRol(const char* nombre);

// For main: the part named on the command line, or nullptr when the run is the tests'.
// *nombre is set when a part is asked for, known or not.
CuerpoRol rolPedido(int argc, char** argv, QString* nombre);

} // namespace prueba
