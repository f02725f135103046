#include "shell/Clave.h"
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace clave {

namespace {
QByteArray derivar(const QString& clave, const QByteArray& sal, int iter)
{
    QByteArray c = clave.toUtf8();
    QByteArray out(32, 0);
    if (PKCS5_PBKDF2_HMAC(c.constData(), c.size(), reinterpret_cast<const unsigned char*>(sal.constData()), sal.size(), iter,
                          EVP_sha256(), out.size(), reinterpret_cast<unsigned char*>(out.data()))
        != 1)
        return {};
    return out;
}
} // namespace

QString Hash(const QString& c, int iteraciones)
{
    if (iteraciones < 1) return {};
    QByteArray sal(16, 0);
    // a salt that is not random would let equal passwords share a hash
    if (RAND_bytes(reinterpret_cast<unsigned char*>(sal.data()), sal.size()) != 1) return {};
    QByteArray d = derivar(c, sal, iteraciones);
    if (d.isEmpty()) return {};
    return QString("pbkdf2$%1$%2$%3").arg(iteraciones).arg(QString::fromLatin1(sal.toHex()), QString::fromLatin1(d.toHex()));
}

bool EsHash(const QString& g) { return Iteraciones(g) > 0; }

int Iteraciones(const QString& g)
{
    if (!g.startsWith("pbkdf2$")) return 0;
    QStringList p = g.split('$');
    if (p.size() != 4) return 0;
    bool ok = false;
    int iter = p[1].toInt(&ok);
    return ok && iter > 0 ? iter : 0;
}

bool Verificar(const QString& c, const QString& g, bool* anticuado)
{
    if (anticuado) *anticuado = false;
    int iter = Iteraciones(g);
    if (iter <= 0) return false;
    QStringList p = g.split('$');
    QByteArray sal = QByteArray::fromHex(p[2].toLatin1());
    QByteArray esperado = QByteArray::fromHex(p[3].toLatin1());
    QByteArray d = derivar(c, sal, iter);
    bool ok = !d.isEmpty() && d.size() == esperado.size() && CRYPTO_memcmp(d.constData(), esperado.constData(), d.size()) == 0;
    if (ok && anticuado) *anticuado = iter < ITERACIONES;
    return ok;
}

} // namespace clave
