#pragma once
// A line of the card processor's return file, as the tests write them.
#include <QByteArray>

namespace prueba {

// A return line of the processor's layout (224 characters): the customer's code, the amount in
// cents, the answer's code, the new card and the answer's text.
inline QByteArray LineaL(const char* cod, const char* centavos, const char* ce, const char* nueva = "0000000000000000",
                         const char* texto = "FONDOS INSUFICIENTES")
{
    QByteArray l = "1" + QByteArray(223, ' ');
    auto poner = [&](int pos, const QByteArray& v) { l.replace(pos - 1, v.size(), v); };
    poner(27, "4111111111111111");
    poner(63, QByteArray(centavos).rightJustified(15, '0'));
    poner(105, cod);
    poner(130, "A");
    poner(131, ce);
    poner(133, QByteArray(texto).leftJustified(29, ' '));
    poner(209, QByteArray(nueva).leftJustified(16, ' '));
    return l;
}

} // namespace prueba
