// The file dialogs' filters as Qt's own dialog reads them: each kind of file listed under its
// name. A filter written the Windows way ("Name|pattern|...") is one garbled entry to Qt, which
// matches no file.
#include "common/ventanaprueba.h"
#include "platform/ui/dialogos.h"
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QTimer>
#include <algorithm>

namespace {

// The kinds of file Qt's dialog lists for a filter.
QStringList listados(const QString& filtro)
{
    QFileDialog d(nullptr, QString(), QString(), filtro);
    d.setOption(QFileDialog::DontUseNativeDialog);
    QStringList r;
    if (auto* tipos = d.findChild<QComboBox*>("fileTypeCombo"))
        for (int i = 0; i < tipos->count(); ++i) r << tipos->itemText(i);
    return r;
}

class FiltrosArchivo : public prueba::VentanaPrueba {
protected:
    // What the program's real dialog, opened by pressing the button and taken to the folder as a
    // user would, lists under each of its kinds of file; then the user picks elegir (nothing:
    // the dialog is cancelled).
    QList<QStringList> listadosPorElDialogo(QPushButton* b, const QString& carpeta, const QString& elegir = {})
    {
        QList<QStringList> r;
        ui::instalarResponder(nullptr);
        QTimer t;
        t.setInterval(10);
        QObject::connect(&t, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible()) return;
            t.stop();
            auto* modelo = d->findChild<QFileSystemModel*>();
            auto* lista = d->findChild<QListView*>("listView");
            if (!modelo || !lista) { d->reject(); return; }
            QEventLoop leido;
            QObject::connect(modelo, &QFileSystemModel::directoryLoaded, &leido, [&](const QString& c) {
                if (QDir(c) == QDir(carpeta)) leido.quit();
            });
            d->setDirectory(carpeta);
            leido.exec();
            for (const QString& tipo : d->nameFilters()) {
                d->selectNameFilter(tipo);
                QCoreApplication::processEvents();
                QStringList vistos;
                const QModelIndex raiz = lista->rootIndex();
                for (int i = 0; i < lista->model()->rowCount(raiz); ++i) {
                    const QModelIndex x = lista->model()->index(i, 0, raiz);
                    if (x.flags() & Qt::ItemIsEnabled) vistos << x.data().toString();
                }
                std::sort(vistos.begin(), vistos.end());
                r << vistos;
            }
            if (elegir.isEmpty()) { d->reject(); return; }
            d->selectNameFilter(d->nameFilters().last());
            // typed in the name box, as a user does
            if (auto* nombre = d->findChild<QLineEdit*>("fileNameEdit")) nombre->setText(elegir);
            static_cast<QDialog*>(d)->accept();
        });
        t.start();
        b->setEnabled(true);
        b->click();
        t.stop();
        ui::instalarResponder(&dialogos);
        return r;
    }
};

TEST_F(FiltrosArchivo, CadaDialogoDeArchivoListaSusTiposPorNombre)
{
    const QString texto = "Documento de texto (*.txt)", todos = "Todos los archivos (*.*)";
    const struct {
        const char* ventana;
        const char* boton;
        const char* tipo;
        QStringList tipos;
    } casos[] = {
        {"frmMailing", "cmdCargar", "abrir", {texto, todos}},
        {"frmMailing", "cmdExcel", "guardar", {texto, todos}},
        {"frmMailing", "cmdAdjuntar", "abrir", {todos}},
        {"frmDeudores", "cmdExcel", "guardar", {"Libro de Microsoft Office Excel (*.xls)", todos}},
        {"frmModiPrefa", "cmdExcel", "guardar", {"Todos los archivos de Excel (*.xl*)", todos}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.ventana) + "." + c.boton);
        ui::Formulario* w = abrir(c.ventana);
        dialogos.limpiar();
        // as once a list is shown; no file given, the dialog is cancelled and nothing is written
        boton(w, c.boton)->setEnabled(true);
        boton(w, c.boton)->click();
        ASSERT_FALSE(dialogos.mostrados.isEmpty());
        const auto& d = dialogos.mostrados.last();
        EXPECT_EQ(d.tipo, c.tipo);
        EXPECT_EQ(listados(d.filtro), c.tipos) << d.filtro.toStdString();
        ui::DescargarTodas();
    }
}

// "Todos los archivos" lists every file, as on the desktop the office knew: one without an
// extension too (the mailing's own export is written without one), and a list or a workbook
// whose extension the share holds in capitals under its kind.
TEST_F(FiltrosArchivo, TodosLosArchivosListaTambienLosQueNoTienenExtension)
{
    const QStringList todos{"Lista Clientes ñ.TXT", "Mailing", "Presentación Prefa.XLSX"};
    // a folder of its own for each dialog: one the dialog saw before is not read again
    int carpetas = 0;
    auto listas = [&] {
        const QString dir = carpeta() + "/Listas de Oficina " + QString::number(++carpetas);
        EXPECT_TRUE(QDir().mkpath(dir));
        for (const QString& n : todos) {
            QFile f(dir + "/" + n);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("contabilidad@estudiomartinez.com.ar\r\nadministracion@ferreteriaoeste.com.ar\r\n");
        }
        return dir;
    };
    const struct {
        const char* ventana;
        const char* boton;
        QList<QStringList> listados;
    } casos[] = {
        {"frmMailing", "cmdCargar", {{"Lista Clientes ñ.TXT"}, todos}},
        {"frmMailing", "cmdExcel", {{"Lista Clientes ñ.TXT"}, todos}},
        {"frmMailing", "cmdAdjuntar", {todos}},
        {"frmDeudores", "cmdExcel", {{}, todos}},
        {"frmModiPrefa", "cmdExcel", {{"Presentación Prefa.XLSX"}, todos}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.ventana) + "." + c.boton);
        ui::Formulario* w = abrir(c.ventana);
        EXPECT_EQ(listadosPorElDialogo(boton(w, c.boton), listas()), c.listados);
        ui::DescargarTodas();
    }
    // the file without an extension is picked, attached and loaded
    ui::Formulario* w = abrir("frmMailing");
    const QString dir = listas();
    listadosPorElDialogo(boton(w, "cmdAdjuntar"), dir, "Mailing");
    EXPECT_EQ(de<QLineEdit>(w, "txtArchivo")->text(), dir + "/Mailing");
    listadosPorElDialogo(boton(w, "cmdCargar"), listas(), "Mailing");
    EXPECT_EQ(grilla(w)->Rows(), 2);
}

} // namespace
