// The windows of their own (every window opened as a dialog, also from a window that is a dialog
// itself, the program's boxes and file and preview dialogs, and the windows that live beside the
// main window) on the screens the program is used on, 1366x768 and 1024x600: each lies wholly on
// the screen with every button in reach (in sight, or in a part that scrolls), its boxes at
// their full height, and a dialog without minimise and maximise buttons; each stays where and as
// it was shown once its lists have filled. The screen is the
// test's own: a process of this program started on an offscreen screen of that size.
#include "common/bdprueba.h"
#include "common/pares.h"
#include "common/rolhijo.h"
#include "common/ventanaprueba.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/formulario.h"
#include "shell/globales.h"
#include "shell/mdiMenu.h"
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QTimer>
#include <cstdlib>

namespace test_ventanas_en_pantalla {

// What is wrong with a window of its own on this screen; empty when nothing. Qt's own dialogs
// (a message box, a file dialog) keep the frame Qt gives them.
QStringList fallas(QWidget* v, bool deQt = false)
{
    QStringList r;
    const QRect pantalla = v->screen()->availableGeometry();
    const QRect marco = v->frameGeometry();
    if (!pantalla.contains(marco))
        r << QString("fuera de la pantalla (%1,%2 %3x%4)").arg(marco.x()).arg(marco.y()).arg(marco.width()).arg(marco.height());
    // the desktop is told the buttons in as many words (no hint left to its defaults)
    if (qobject_cast<QDialog*>(v) && !deQt
        && ((v->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint))
            || !(v->windowFlags() & Qt::CustomizeWindowHint)))
        r << "con botones de minimizar o maximizar";
    const auto* desplaza = v->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    for (QAbstractButton* b : v->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(v) || !b->isEnabled() || qobject_cast<QScrollArea*>(b->parentWidget())) continue;
        const QRect donde(b->mapTo(v, QPoint(0, 0)), b->size());
        if (!desplaza && !v->rect().contains(donde))
            r << QString("%1 \"%2\" fuera de la ventana").arg(b->objectName(), b->text());
    }
    for (QWidget* c : v->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(v) || !(qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c))) continue;
        // the box inside a combo or a date box is the size of its own
        if (qobject_cast<QComboBox*>(c->parentWidget()) || qobject_cast<QAbstractSpinBox*>(c->parentWidget())) continue;
        if (c->height() < c->minimumSizeHint().height())
            r << QString("%1 de %2 px de alto").arg(c->objectName()).arg(c->height());
    }
    return r;
}

void anotar(QStringList& todas, const QString& nombre, QWidget* v, bool deQt = false)
{
    if (const QStringList f = fallas(v, deQt); !f.isEmpty()) todas << nombre + ": " + f.join("; ");
}

// The real dialog that mostrar puts up over the window in use, measured once it is shown and
// then cancelled.
void medirDialogoReal(QStringList& todas, int& medidas, const QString& que, QWidget* debajo,
                      const std::function<void()>& mostrar)
{
    ui::Responder* guion = ui::responderActual();
    ui::instalarResponder(nullptr);
    bool visto = false;
    QTimer t;
    t.setInterval(10);
    QObject::connect(&t, &QTimer::timeout, [&] {
        QWidget* d = QApplication::activeModalWidget();
        if (!d || d == debajo || !d->isVisible()) return;
        t.stop();
        QCoreApplication::processEvents();
        visto = true;
        ++medidas;
        anotar(todas, que, d, true);
        if (auto* dlg = qobject_cast<QDialog*>(d)) dlg->reject();
        else d->close();
    });
    t.start();
    mostrar();
    t.stop();
    ui::instalarResponder(guion);
    if (!visto) todas << que + ": no se mostró";
}

// The dialogs the program puts up over a window of its own: the boxes, the file and folder
// dialogs and the print preview, with an office's texts and pages.
void medirDialogosReales(QStringList& todas, int& medidas, QWidget* debajo)
{
    const QString motivo = QString("ERROR:  no se pudo serializar el acceso debido a un update concurrente; "
                                   "la factura A 0003-00012345 de Distribuidora Mayorista de Repuestos Automotores "
                                   "del Oeste SA por $ 1.234.567,89 no se grabó. ").repeated(40);
    const std::pair<QString, std::function<void()>> dialogos[] = {
        {"caja de mensaje", [&] { ui::MsgBox(motivo, ui::vbYesNoCancel | ui::vbExclamation); }},
        {"caja de texto", [] { ui::InputBox("Ingrese el número de comprobante a anular (punto de venta 0003)", "Anular", "0003-00012345"); }},
        {"abrir archivo", [] { ui::AbrirArchivo("Abrir", QDir::tempPath(), "Documento de texto (*.txt);;Todos los archivos (*.*)"); }},
        {"guardar archivo", [] { ui::GuardarArchivo("Guardar", QDir::tempPath() + "/Cuentas Deudoras.xls",
                                                    "Libro de Microsoft Office Excel (*.xls);;Todos los archivos (*.*)"); }},
        {"elegir carpeta", [] { ui::ElegirCarpeta("Carpeta", QDir::tempPath()); }},
        {"vista previa", [] {
             QPrinter impresora;
             ui::VistaPrevia(impresora, "Liquidación de tarjetas", [](QPrinter* p) {
                 QPainter pintor(p);
                 for (int i = 0; i < 60; ++i)
                     pintor.drawText(40, 40 + i * 16, QString("%1  Cliente %2  $ %3").arg(i + 1).arg(1200 + i).arg("1.210,50"));
             });
         }},
    };
    for (const auto& [que, mostrar] : dialogos) medirDialogoReal(todas, medidas, que, debajo, mostrar);
}

// Where each window of its own stood as it came on the screen (a layout done unseen before
// is not a showing).
class AlMostrarse : public QObject {
public:
    AlMostrarse() { qApp->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* w = qobject_cast<QWidget*>(o);
        if (e->type() == QEvent::Show && w && w->isWindow() && !w->testAttribute(Qt::WA_DontShowOnScreen) && !vistos_.contains(w))
            vistos_.insert(w, w->frameGeometry());
        // shown again later is another showing (and a closed window's address may come back)
        else if (e->type() == QEvent::Hide && w) vistos_.remove(w);
        return false;
    }
    QRect de(QWidget* w) const { return vistos_.value(w, w->frameGeometry()); }
private:
    QHash<QWidget*, QRect> vistos_;
};

// The main window as the user has it, with no window open.
mdiMenu* principal()
{
    IdUsuario = 1;
    mdiMenu* m = mdiMenu::Abrir();
    EXPECT_TRUE(m);
    if (!m) return nullptr;
    ui::DescargarTodas();
    m->showMaximized();
    QCoreApplication::processEvents();
    return m;
}

// The child: the first start's users window, then (with the main window) every window as a
// dialog and the windows of their own beside the main window.
void Hijo()
{
    CadenaConexion = qEnvironmentVariable("QEL_HIJO_CADENA");
    ClienteActual = qEnvironmentVariableIntValue("QEL_HIJO_CLIENTE");
    NombreCliente = qEnvironmentVariable("QEL_HIJO_NOMBRE");
    ui::DialogosGuionados dialogos;
    ui::fijarTerminar([](int) {});
    AlMostrarse alMostrarse;
    QStringList todas;
    int medidas = 0;
    // the window stays where and as it was shown once its lists have filled
    auto quieta = [&](const QString& nombre, QWidget* v, const QRect& visto) {
        // (the frame's few pixels may be told only once the window is on the screen)
        const QPoint corrido = v->frameGeometry().topLeft() - visto.topLeft();
        if (v->frameGeometry().size() != visto.size() || std::abs(corrido.x()) > 4 || std::abs(corrido.y()) > 4)
            todas << QString("%1: se mostró en %2,%3 %4x%5 y pasó a %6,%7 %8x%9")
                         .arg(nombre).arg(visto.x()).arg(visto.y()).arg(visto.width()).arg(visto.height())
                         .arg(v->frameGeometry().x()).arg(v->frameGeometry().y())
                         .arg(v->frameGeometry().width()).arg(v->frameGeometry().height());
    };
    // its download, run as it first comes up, tells its outcome in a line wider than the window
    const QStringList crecenAlCorrer = {"frmRapiPDesc"};
    auto medir = [&](ui::Formulario* f) {
        QPointer<ui::Formulario> g(f);
        const QRect visto = alMostrarse.de(f->window());
        for (int i = 0; i < 5 && g; ++i) QCoreApplication::processEvents();
        if (!g || g->descargado()) return;
        ++medidas;
        anotar(todas, f->objectName(), f->window());
        if (!crecenAlCorrer.contains(f->objectName())) quieta(f->objectName(), f->window(), visto);
    };
    const QString modo = qEnvironmentVariable("QEL_HIJO_MODO");
    if (modo == "primer") {
        ui::fijarGuionModal(medir);
        ui::Mostrar("frmUsuarios", ui::Modo::Modal, nullptr);
    } else if (modo == "anidadas") {
        // every window opened as a dialog from a record window that is a dialog itself, and
        // the program's own dialogs over it
        mdiMenu* m = principal();
        if (!m) return;
        const QString abridor = "frmDCliente";
        QPointer<ui::Formulario> exterior;
        QString medida;
        ui::fijarGuionModal([&](ui::Formulario* f) {
            if (!exterior && f->objectName() == abridor) {
                exterior = f;
                for (const QString& nombre : ui::ventanasRegistradas()) {
                    if (nombre == "frmLogin" || nombre == abridor || !exterior) continue;
                    dialogos.limpiar();
                    medida = nombre;
                    ui::Mostrar(nombre, ui::Modo::Modal, exterior);
                    medida.clear();
                    // what the window left open beside the main window goes with it
                    for (ui::Formulario* otra : ui::VentanasCargadas())
                        if (otra != exterior) otra->Unload();
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                }
                if (exterior) medirDialogosReales(todas, medidas, exterior->window());
                return;
            }
            // the first dialog is the window; any other it opens on loading is left as it comes
            if (medida.isEmpty() || f->objectName() != medida) return;
            QPointer<ui::Formulario> g(f);
            const QRect visto = alMostrarse.de(f->window());
            for (int i = 0; i < 5 && g; ++i) QCoreApplication::processEvents();
            if (!g || g->descargado()) return;
            ++medidas;
            anotar(todas, medida + " (sobre " + abridor + ")", f->window());
            if (!crecenAlCorrer.contains(medida)) quieta(medida + " (sobre " + abridor + ")", f->window(), visto);
        });
        ui::MostrarConTag(abridor, "Agregar", ui::Modo::Modal);
        ui::fijarGuionModal(nullptr);
        ui::DescargarTodas();
        delete m;
    } else {
        mdiMenu* m = principal();
        if (!m) return;
        for (const QString& nombre : ui::ventanasRegistradas()) {
            if (nombre == "frmLogin") continue;
            dialogos.limpiar();
            ui::fijarGuionModal([&](ui::Formulario* f) {
                // the first dialog is the window; any other it opens on loading is left as it comes
                if (f->objectName() == nombre) medir(f);
            });
            ui::Mostrar(nombre, ui::Modo::Modal);
            ui::fijarGuionModal([](ui::Formulario*) {});
            QPointer<ui::Formulario> f = ui::Mostrar(nombre);
            const QRect visto = f ? alMostrarse.de(f) : QRect();
            for (int i = 0; i < 5 && f; ++i) QCoreApplication::processEvents();
            if (f && f->isVisible() && f->isWindow()) {
                ++medidas;
                anotar(todas, nombre + " (propia)", f);
                quieta(nombre + " (propia)", f, visto);
            }
            ui::fijarGuionModal(nullptr);
            ui::DescargarTodas();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        delete m;
    }
    std::printf("medidas %d\n%s\n", medidas, qPrintable(todas.join("\n")));
    std::fflush(stdout);
    EXPECT_TRUE(todas.isEmpty());
}

const prueba::RolHijo rolHijo("ventanas_en_pantalla", Hijo);

class VentanasEnPantalla : public prueba::BdPrueba {
protected:
    // Runs the child on a screen of that size; its report, with the number of windows measured.
    void enPantalla(const QSize& tam, const char* modo, int minimo)
    {
        SCOPED_TRACE(QString("%1x%2 %3").arg(tam.width()).arg(tam.height()).arg(modo).toStdString());
        const QString config = QDir(carpeta()).filePath(QString("pantalla-%1.json").arg(tam.width()));
        QFile f(config);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QString(R"({"screens": [{"name": "Pantalla", "x": 0, "y": 0, "width": %1, "height": %2, "logicalDpi": 96}]})")
                    .arg(tam.width()).arg(tam.height()).toUtf8());
        f.close();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QEL_HIJO_CADENA", CadenaConexion);
        env.insert("QEL_HIJO_MODO", modo);
        env.insert("QEL_HIJO_CLIENTE", "1201");
        env.insert("QEL_HIJO_NOMBRE", "Distribuidora Mayorista de Repuestos Automotores del Oeste SA");
        env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), prueba::argumentosRol("ventanas_en_pantalla"));
        ASSERT_TRUE(p.waitForStarted(prueba::PlazoPares));
        ASSERT_TRUE(prueba::Terminado(p));
        const QString salida = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_EQ(p.exitCode(), 0) << salida.toStdString() << p.readAllStandardError().toStdString();
        const int medidas = salida.section("medidas ", 1).section('\n', 0, 0).toInt();
        EXPECT_GE(medidas, minimo) << salida.toStdString();
    }
};

TEST_F(VentanasEnPantalla, CadaVentanaPropiaCabeEnLaPantallaOSeDesplaza)
{
    // the first start: no user yet
    for (const QSize tam : {QSize(1366, 768), QSize(1024, 600)}) enPantalla(tam, "primer", 1);
    // an office's catalogs, a customer with a long name and its follow-up
    for (const char* fila :
         {"INSERT INTO Usuarios (User_Id, User_Nombre, User_Pwd, User_Activo, User_Tipo, User_Mail) VALUES "
          "(1, 'María Fernanda Etcheverry', 'clave', 1, 1, 'mfetcheverry@estudiocontable.com.ar')",
          "INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (1, 'Oficina Central')",
          "INSERT INTO Despacho (Desp_Id, Desp_Desc) VALUES (1, 'Retira en oficina')",
          "INSERT INTO Zonas (Zona_Id, Zona_Desc) VALUES (1, 'Zona Norte')",
          "INSERT INTO Empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (1, 'Servicios Informáticos del Litoral SRL', "
          "'30-71234567-9')",
          "INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_CUIT, Cli_Estado, Cli_Version, Cli_Empresa, "
          "Cli_Negro, Cli_CondiPago, Cli_Vendedor) VALUES (1201, 'Distribuidora Mayorista de Repuestos Automotores del "
          "Oeste SA', 'Distribuidora Mayorista de Repuestos Automotores del Oeste SA', '30-70912345-1', 1, 1, 1, 0, 1, 1)"})
        sql(fila);
    for (const QSize tam : {QSize(1366, 768), QSize(1024, 600)}) enPantalla(tam, "todas", 80);
    for (const QSize tam : {QSize(1366, 768), QSize(1024, 600)}) enPantalla(tam, "anidadas", 80);
}

} // namespace test_ventanas_en_pantalla
