// The commented example of qel.ini must name every key the program reads, under the name
// the settings reader gives it, so an office that copies it sets what it means to set.
#include "platform/archivoini.h"
#include "platform/config.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QString raiz() { return QDir::cleanPath(QStringLiteral(QEL_TEST_FIXTURES) + "/../.."); }

struct Clave {
    QString nombre;
    bool prefijo;    // the code appends a number or a name to it
    QString donde;
};

// Every literal key handed to config's readers in src/: "Grupo/Clave", or the fixed start of a
// key the code completes ("Grupo/Clave" + n, QString("Grupo/%1").arg(x)).
QList<Clave> clavesLeidas()
{
    static const QRegularExpression lectura(
        R"re(\b(?:config::)?(?:texto|entero|booleano)\(\s*(?:QString(?:Literal)?\(\s*)?"([^"]+)"(\s*\))?(\s*[+.])?)re");
    QList<Clave> r;
    QDirIterator it(raiz() + "/src", {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString texto = QString::fromUtf8(f.readAll());
        const bool esConfig = ruta.endsWith("platform/config.cpp");
        auto m = lectura.globalMatch(texto);
        while (m.hasNext()) {
            const auto c = m.next();
            // outside config.cpp only config::'s own readers count
            if (!esConfig && !c.captured(0).startsWith("config::")) continue;
            QString k = c.captured(1);
            if (!k.contains('/')) continue;
            bool prefijo = !c.captured(3).isEmpty();
            const int marca = k.indexOf("%1");
            if (marca >= 0) { k.truncate(marca); prefijo = true; }
            r.append({k, prefijo, QDir(raiz()).relativeFilePath(ruta)});
        }
    }
    return r;
}

} // namespace

TEST(PuroQelIniEjemplo, NombraCadaClaveQueElProgramaLee)
{
    const QString ejemplo = raiz() + "/qel.ini.example";
    ASSERT_TRUE(QFile::exists(ejemplo)) << qPrintable(ejemplo);
    bool ok = false;
    const QStringList escritas = ini::Archivo::leer(ejemplo, &ok).claves();
    ASSERT_TRUE(ok);

    const QList<Clave> leidas = clavesLeidas();
    // the scan itself must see the program's reads, or this test proves nothing
    ASSERT_GT(leidas.size(), 80);
    auto hay = [&](const Clave& c) {
        if (!c.prefijo) return escritas.contains(c.nombre);
        for (const QString& e : escritas)
            if (e.startsWith(c.nombre)) return true;
        return false;
    };
    for (const Clave& c : leidas)
        EXPECT_TRUE(hay(c)) << qPrintable(c.nombre) << (c.prefijo ? "…" : "") << " (" << qPrintable(c.donde)
                            << ") falta en qel.ini.example";
}

TEST(PuroQelIniEjemplo, LosGruposCompuestosSeLeenComoElProgramaLosPide)
{
    // sections whose name holds a "/" and the keys the program builds from a group name
    const ini::Archivo s = ini::Archivo::leer(raiz() + "/qel.ini.example");
    const QStringList escritas = s.claves();
    for (const char* k : {"AFIP/Empresa1/Certificado", "AFIP/Empresa1/PuntoVenta", "AFIP/CondicionIvaReceptor/1",
                          "CuentaBancariaNegro/CBU", "CuentaBancaria2/Cuenta", "General/Titulo"})
        EXPECT_TRUE(escritas.contains(QString::fromLatin1(k))) << k;
    EXPECT_EQ(s.valor("AFIP/CondicionIvaReceptor/3"), "5");
    EXPECT_EQ(s.valor("SMTP/PuertoHosting"), "465");
}
