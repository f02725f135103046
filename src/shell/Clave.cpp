#include "shell/Clave.h"
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace clave {

namespace {
constexpr int ITERACIONES_CLAVE = 60000;

QByteArray derivar(const QString& clave, const QByteArray& sal, int iter)
{
    QByteArray c = clave.toUtf8();
    QByteArray out(32, 0);
    PKCS5_PBKDF2_HMAC(c.constData(), c.size(), reinterpret_cast<const unsigned char*>(sal.constData()), sal.size(), iter,
                      EVP_sha256(), out.size(), reinterpret_cast<unsigned char*>(out.data()));
    return out;
}
} // namespace

QString Hash(const QString& c)
{
    QByteArray sal(16, 0);
    RAND_bytes(reinterpret_cast<unsigned char*>(sal.data()), sal.size());
    return QString("pbkdf2$%1$%2$%3").arg(ITERACIONES_CLAVE).arg(QString::fromLatin1(sal.toHex()),
                                                                  QString::fromLatin1(derivar(c, sal, ITERACIONES_CLAVE).toHex()));
}

bool EsHash(const QString& g) { return g.startsWith("pbkdf2$") && g.split('$').size() == 4; }

bool Verificar(const QString& c, const QString& g)
{
    if (!EsHash(g)) return false;
    QStringList p = g.split('$');
    bool ok = false;
    int iter = p[1].toInt(&ok);
    if (!ok || iter < 1) return false;
    QByteArray sal = QByteArray::fromHex(p[2].toLatin1());
    QByteArray esperado = QByteArray::fromHex(p[3].toLatin1());
    QByteArray d = derivar(c, sal, iter);
    return d.size() == esperado.size() && CRYPTO_memcmp(d.constData(), esperado.constData(), d.size()) == 0;
}

} // namespace clave
