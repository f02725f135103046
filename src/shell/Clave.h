#pragma once
// Passwords are stored as salted hashes: "pbkdf2$<iterations>$<salt hex>$<hash hex>"
// (PBKDF2-HMAC-SHA256). Each hash keeps its own count, so a stronger count applies to new
// hashes while older ones still verify and are renewed at the next successful login.
#include <QString>

namespace clave {

// Iterations of every new hash.
constexpr int ITERACIONES = 600000;

// The stored form of a password; empty when no random salt could be drawn (nothing must be
// stored then).
QString Hash(const QString& clave, int iteraciones = ITERACIONES);
// Constant-time check of a typed password against a stored hash. anticuado (when given)
// becomes true when the hash matched but was made with fewer iterations than ITERACIONES.
bool Verificar(const QString& clave, const QString& guardado, bool* anticuado = nullptr);
bool EsHash(const QString& guardado);
// The iteration count of a stored hash, 0 when it is not one.
int Iteraciones(const QString& guardado);

// Message for a failed Hash.
inline const char* const ERROR_SAL = "No se pudo obtener un valor aleatorio para proteger la contraseña; no se guardó";

} // namespace clave
