#include "common/relojprueba.h"

namespace prueba {
namespace {
QDateTime inicio;   // QEL_TEST_RELOJ's moment; invalid: the system clock

class RelojPorPrueba : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { restaurarReloj(); }
};
} // namespace

bool leerRelojDeLaCorrida(QString* error)
{
    const QString texto = qEnvironmentVariable("QEL_TEST_RELOJ").trimmed();
    inicio = QDateTime();
    if (!texto.isEmpty()) {
        const QDateTime m = QDateTime::fromString(texto, Qt::ISODate);
        if (!m.isValid()) {
            if (error) *error = "QEL_TEST_RELOJ no es un momento (aaaa-mm-ddThh:mm:ss): " + texto;
            return false;
        }
        inicio = m;
    }
    restaurarReloj();
    return true;
}

void restaurarReloj()
{
    const QDateTime momento = inicio.isValid() ? inicio : QDateTime::currentDateTime();
    reloj::fijar(momento);
    // a second process a test starts (this program in another role) holds the same moment
    qputenv("QEL_TEST_RELOJ", momento.toString(Qt::ISODateWithMs).toLatin1());
}

::testing::TestEventListener* relojPorPrueba() { return new RelojPorPrueba; }

} // namespace prueba
