#pragma once
// Passwords are stored as salted hashes: "pbkdf2$<iterations>$<salt hex>$<hash hex>".
#include <QString>

namespace clave {

QString Hash(const QString& clave);
// Constant-time check of a typed password against a stored hash.
bool Verificar(const QString& clave, const QString& guardado);
bool EsHash(const QString& guardado);

} // namespace clave
