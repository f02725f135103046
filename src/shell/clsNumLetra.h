#pragma once
// A money amount in Spanish words, for the amount line of a receipt:
// 1234.56 "pesos" -> "Mil Doscientos Treinta y Cuatro pesos con Cincuenta y Seis Centavos".
#include "platform/moneda.h"
#include <QString>

class clsNumLetra {
public:
    // The amount to the cent (half away from zero); the sign is not written.
    QString ConvertCurrencyToSpanish(Moneda CurrentMoney, const QString& moneda, bool FeminineGenerous);
    // Words of a whole number, each followed by one blank; 0 gives "".
    QString IntNumToSpanish(int numero);

private:
    QString palabraPosicional(qint64 valor) const;
    bool femenino_ = false;
};
