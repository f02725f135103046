/*
 * Keeps functions by name so that a child process can run one of them: RolHijo objects fill the
 * map, and rolPedido looks up the name it finds on the command line.
 */
#include "common/rolhijo.h"
#include <map>
#include <string>

namespace prueba {

namespace {
const char kPrefijo[] = "--rol=";

std::map<std::string, CuerpoRol>& roles()
{
    // Built on first use, so it exists whichever source file's static RolHijo registers first.
    static std::map<std::string, CuerpoRol> r;
    return r;
}
} // namespace

RolHijo::RolHijo(const char* nombre, CuerpoRol cuerpo) { roles()[nombre] = cuerpo; }

QStringList argumentosRol(const char* nombre) { return {QString(kPrefijo) + nombre}; }

CuerpoRol rolPedido(int argc, char** argv, QString* nombre)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind(kPrefijo, 0) != 0) continue;
        // sizeof counts the closing null, so 7 - 1 = 6 characters go: "--rol=abc" leaves "abc".
        const std::string n = a.substr(sizeof kPrefijo - 1);
        *nombre = QString::fromStdString(n);
        const auto it = roles().find(n);
        return it == roles().end() ? nullptr : it->second;
    }
    return nullptr;
}

} // namespace prueba
