// The maintenance panel's drive list always holds the root of the folder in use, also where
// the list of mounted volumes does not show it (a container, a chroot).
#include "tools/frmControles.h"
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(PuroUnidadesControles, LaRaizDeLaCarpetaSiempreEstaEnLaLista)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    ASSERT_TRUE(QDir(tmp.path()).mkpath("datos/krd"));
    const QString carpeta = QDir(tmp.path()).canonicalPath() + "/datos/krd";
    const QString base = QDir(tmp.path()).canonicalPath();
    const QString fs = QDir(carpeta).rootPath();   // "/" here
    struct Caso { const char* nombre; QStringList volumenes; QStringList lista; QString raiz; };
    const Caso casos[] = {
        {"sin volumenes", {}, {fs}, fs},
        {"volumenes ajenos a la carpeta", {"/boot/efi", "/proc"}, {"/boot/efi", "/proc", fs}, fs},
        {"el volumen mas hondo que la contiene", {fs, base, base + "/dat"}, {fs, base, base + "/dat"}, base},
        {"repetidos y vacios una vez", {"", base + "/datos/", base + "/datos/"}, {base + "/datos/"}, base + "/datos/"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QString raiz;
        EXPECT_EQ(frmControles::Unidades(carpeta, c.volumenes, &raiz), c.lista);
        EXPECT_EQ(raiz, c.raiz);
    }
}
