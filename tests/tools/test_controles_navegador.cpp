// The maintenance panel's small file browser: every file of the current folder at first, only
// "sr*.txt" in any case once a folder is chosen, folders never among the files.
#include "common/ventanaprueba.h"
#include "tools/frmControles.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QStorageInfo>
#include <QTemporaryDir>

namespace test_controles_navegador {

class NavegadorControles : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        IdUsuario = 1;
        previa_ = QDir::currentPath();
    }
    void TearDown() override
    {
        QDir::setCurrent(previa_);
        VentanaPrueba::TearDown();
    }
    static void archivo(const QString& ruta)
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x\r\n");
    }
    QString previa_;
};

TEST_F(NavegadorControles, PatronSoloTrasCambiarDeCarpeta)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString raiz = tmp.path();
    for (const char* n : {"sr01.txt", "SR02.TXT", "a.txt", "sr03.csv"}) archivo(raiz + "/" + n);
    ASSERT_TRUE(QDir(raiz).mkdir("sub"));
    ASSERT_TRUE(QDir(raiz).mkdir("srcarpeta.txt"));   // a folder that matches is no file
    archivo(raiz + "/sub/Sr9.Txt");
    archivo(raiz + "/sub/b.txt");
    ASSERT_TRUE(QDir::setCurrent(raiz));

    auto* w = prueba::requerir(dynamic_cast<frmControles*>(abrir("frmControles")), "frmControles");
    EXPECT_EQ(w->Label3->text(), "0/0");
    // the root of the folder in use, whatever the volume list shows
    const QString unidad = QDir::cleanPath(w->Drive1->currentText());
    ASSERT_FALSE(unidad.isEmpty());
    // the mount point that holds the folder, as the system reports it, compared part by part
    const QString carpeta = QDir(raiz).canonicalPath();
    auto partes = [](const QString& ruta) { return QDir::cleanPath(ruta).split('/', Qt::SkipEmptyParts); };
    EXPECT_EQ(partes(unidad), partes(QStorageInfo(carpeta).rootPath())) << unidad.toStdString();
    EXPECT_EQ(partes(carpeta).mid(0, partes(unidad).size()), partes(unidad)) << unidad.toStdString();
    EXPECT_GE(w->Drive1->count(), 1);
    EXPECT_EQ(QDir(w->Dir1Path()).canonicalPath(), QDir(raiz).canonicalPath());
    QStringList carpetas;
    for (int i = 0; i < w->Dir1->count(); ++i) carpetas << w->Dir1->item(i)->text();
    EXPECT_EQ(carpetas, (QStringList{"..", "srcarpeta.txt", "sub"}));
    EXPECT_EQ(w->File1Nombres(), (QStringList{"a.txt", "sr01.txt", "SR02.TXT", "sr03.csv"})) << "every file at first";

    // to the sub-folder by its entry, and back by ".."
    auto activar = [&](const QString& texto) {
        const auto hallados = w->Dir1->findItems(texto, Qt::MatchExactly);
        ASSERT_EQ(hallados.size(), 1) << texto.toStdString();
        emit w->Dir1->itemActivated(hallados.first());
    };
    activar("sub");
    EXPECT_EQ(w->File1Nombres(), QStringList{"Sr9.Txt"});
    activar("..");
    EXPECT_EQ(QDir(w->Dir1Path()).canonicalPath(), QDir(raiz).canonicalPath());
    EXPECT_EQ(w->File1Nombres(), (QStringList{"sr01.txt", "SR02.TXT"}));
    EXPECT_EQ(w->Label3->text(), "0/0") << "never changed";

    // a drive sets the folder list to its root
    w->Drive1_Change();
    EXPECT_EQ(w->Dir1Path(), QDir::cleanPath(w->Drive1->currentText()));
}

} // namespace test_controles_navegador
