// Paths on the shared drive found as the office's Windows disk finds them, on a real folder
// tree where case matters (made here), whatever the case of each part.
#include "common/bdprueba.h"
#include "platform/rutas.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace testrutasgrafia_ {

void crear(const QString& ruta)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << ruta.toStdString();
    f.write("x");
}

QStringList entradas(const QString& carpeta)
{
    return QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace testrutasgrafia_
using namespace testrutasgrafia_;

class PuroRutasGrafia : public prueba::CarpetaPrueba {
protected:
    QString t(const QString& r) const { return carpeta() + "/T/" + r; }
};

// The folders the previous version left, spelt as it spelt them, are the ones used: each part
// in the disk's spelling, what does not exist in any case in the program's.
TEST_F(PuroRutasGrafia, CadaParteSeEncuentraEnCualquierGrafia)
{
    for (const char* d : {"krd/RenoIN", "krd/renoout", "krd/RAPIPAGO/recibe", "krd/velmo", "red/Krd"}) ASSERT_TRUE(QDir().mkpath(t(d)));
    crear(t("krd/www.TXT"));
    crear(t("red/Krd/ftp"));
    const QString red = carpeta() + "/T/red";
    struct Caso { QString dada; QString hallada; };
    const QList<Caso> casos{
        {rutas::CarpetaCompartida(), t("krd")},
        {rutas::CarpetaCompartida("RenoIN"), t("krd/RenoIN")},
        {rutas::CarpetaCompartida("RenoOUT"), t("krd/renoout")},
        {rutas::CarpetaCompartida("www.txt"), t("krd/www.TXT")},
        {rutas::CarpetaCompartida("FTP", "t:"), t("krd/FTP")},
        {rutas::CarpetaCompartida("Velmo/DEBLIQC.txt"), t("krd/velmo/DEBLIQC.txt")},
        {rutas::CarpetaCompartida("Nueva\\Sub\\a.txt"), t("krd/Nueva/Sub/a.txt")},
        // the share named by its network path: what lies under it is found the same way
        {rutas::CarpetaCompartida("FTP", red), t("red/Krd/ftp")},
        // a setting's path on the shared drive, in either spelling
        {rutas::Mapear("t:\\krd\\RAPIPAGO\\recibe\\"), t("krd/RAPIPAGO/recibe")},
        {rutas::Mapear("T:\\KRD\\RAPIPAGO\\Recibe"), t("krd/RAPIPAGO/recibe")},
        {rutas::Mapear("T:\\KRD\\RAPIPAGO\\proceso\\"), t("krd/RAPIPAGO/proceso")},
        {rutas::Mapear("T:\\KRD\\..\\KRD\\RenoIn"), t("krd/RenoIN")},
    };
    for (const Caso& c : casos) EXPECT_EQ(c.dada, c.hallada);

    // a folder made where none of any case was is made once, then found under any spelling
    ASSERT_TRUE(QDir().mkpath(rutas::Mapear("T:\\KRD\\RAPIPAGO\\proceso\\")));
    ASSERT_TRUE(QDir().mkpath(rutas::CarpetaCompartida("RAPIPAGO/PROCESO")));
    EXPECT_EQ(entradas(t("krd/RAPIPAGO")), QStringList({"proceso", "recibe"}));
    EXPECT_EQ(entradas(t("")), QStringList({"krd", "red"}));
    EXPECT_EQ(rutas::CarpetaQueFalta(rutas::CarpetaCompartida("RenoOUT/Rp.txt")), "");
}

// With no shared folder in any case, the program's spelling, and the folder that is missing is
// the outermost one; of two spellings on one disk, the program's, or always the same other one.
TEST_F(PuroRutasGrafia, SinCarpetaOConDosGrafias)
{
    ASSERT_TRUE(QDir().mkpath(t("")));
    const QString salida = rutas::CarpetaCompartida("RenoOUT");
    EXPECT_EQ(salida, t("KRD/RenoOUT"));
    EXPECT_EQ(rutas::CarpetaQueFalta(salida + "/Rp.txt"), t("KRD"));
    EXPECT_EQ(rutas::CarpetaQueFalta(rutas::Mapear("T:\\KRD\\www.txt")), t("KRD"));
    EXPECT_TRUE(entradas(t("")).isEmpty());

    for (const char* d : {"krd/RenoOUT", "Krd/RenoOUT"}) ASSERT_TRUE(QDir().mkpath(t(d)));
    const QString una = rutas::CarpetaCompartida("RenoOUT");
    EXPECT_TRUE(una == t("Krd/RenoOUT") || una == t("krd/RenoOUT")) << una.toStdString();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rutas::Mapear("t:\\kRD\\renoout"), una);
    ASSERT_TRUE(QDir().mkpath(t("KRD/RenoOUT")));
    EXPECT_EQ(rutas::CarpetaCompartida("RenoOUT"), t("KRD/RenoOUT"));
}
