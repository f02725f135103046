#include "tools/frmMigra.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/relleno.h"
#include "shell/globales.h"
#include "tools/Herramientas.h"
#include "tools/LectorMigra.h"
#include "tools/MigraDatos.h"
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>

QEL_VENTANA(frmMigra);

namespace frmmigra_ {
QPushButton* boton(QWidget* padre, const char* nombre, const char* texto)
{
    QPushButton* b = ui::Boton(padre, nombre, QString::fromUtf8(texto));
    b->setMinimumWidth(160);
    return b;
}
} // namespace frmmigra_

frmMigra::frmMigra()
{
    setTabulacionVisible(true);
    using frmmigra_::boton;
    setObjectName("frmMigra");
    setCaption("Migracion de Datos");
    setVentanaPropia(true);
    resize(560, 420);

    cmdClientes = boton(this, "cmdClientes", "Clientes");
    cmdCli2 = boton(this, "cmdCli2", "Completo Clientes");
    cmdRenov = boton(this, "cmdRenov", "Renovaciones");
    cmdDeta = boton(this, "cmdDeta", "Detalle");
    cmdPrefa = boton(this, "cmdPrefa", "Prefacturacion");
    Command1 = boton(this, "Command1", "Facturas");
    cmsPagos = boton(this, "cmsPagos", "Pagos");
    cmdtarje = boton(this, "cmdtarje", "Pagos x Tarjeta");
    cmdCreoBase1 = boton(this, "cmdCreoBase1", "CreoBase1");
    for (int i = 1; i <= 20; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QString("Label%1").arg(i));
        l->setMinimumWidth(90);
        // a long text (a customer's whole name, a note) wraps onto more lines: the window keeps
        // its width and stays on the screen
        l->setWordWrap(true);
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        Label << l;
    }

    // each button's progress labels beside it
    auto* g = new QGridLayout(this);
    const QList<QPair<QPushButton*, QList<int>>> filas = {
        {cmdClientes, {1, 2, 3}}, {cmdCli2, {4}}, {cmdRenov, {7, 6, 5}}, {cmdDeta, {9, 10}},
        {cmdPrefa, {11}}, {Command1, {14, 13, 12}}, {cmsPagos, {15, 16, 17}}, {cmdtarje, {20, 19, 18}}};
    int fila = 0;
    for (const auto& f : filas) {
        g->addWidget(f.first, fila, 0);
        int col = 1;
        for (int n : f.second)
            g->addWidget(Label[n - 1], fila, col++);
        ++fila;
    }
    g->addWidget(cmdCreoBase1, 0, 4);
    // Label8 is not used by any run
    g->addWidget(Label[7], fila, 1);
    g->setRowStretch(fila, 1);
    g->setColumnStretch(3, 1);

    QObject::connect(cmdClientes, &QPushButton::clicked, this, [this] { cmdClientes_Click(); });
    QObject::connect(cmdCli2, &QPushButton::clicked, this, [this] { cmdCli2_Click(); });
    QObject::connect(cmdRenov, &QPushButton::clicked, this, [this] { cmdRenov_Click(); });
    QObject::connect(cmdDeta, &QPushButton::clicked, this, [this] { cmdDeta_Click(); });
    QObject::connect(cmdPrefa, &QPushButton::clicked, this, [this] { cmdPrefa_Click(); });
    QObject::connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    QObject::connect(cmsPagos, &QPushButton::clicked, this, [this] { cmsPagos_Click(); });
    QObject::connect(cmdtarje, &QPushButton::clicked, this, [this] { cmdtarje_Click(); });
    QObject::connect(cmdCreoBase1, &QPushButton::clicked, this, [this] { cmdCreoBase1_Click(); });
}

QString frmMigra::fFecha(const QString& texto) { return migra::fFecha(texto); }

void frmMigra::Form_Load()
{
    herramientas::soloAdministradores(this);
    // over the main window's work area, clear of its menu and tools
    QWidget* p = parentWidget();
    auto* principal = qobject_cast<QMainWindow*>(p);
    QWidget* zona = principal && principal->centralWidget() ? principal->centralWidget() : p;
    if (zona && zona->isVisible()) {
        const QRect r(zona->mapToGlobal(QPoint(0, 0)), zona->size());
        QPoint esquina = r.center() - QPoint(width() / 2, height() / 2);
        esquina.setY(qMax(esquina.y(), r.top()));
        esquina.setX(qMax(esquina.x(), r.left()));
        move(esquina);
    }
}

bool frmMigra::Form_QueryUnload() { return !corriendo_; }

void frmMigra::correr(const QString& pregunta, const std::function<migra::Resultado(migra::MigraDatos&)>& run)
{
    if (corriendo_ || IdUsuario >= 3)
        return;
    if (ui::MsgBox(pregunta, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
        return;
    corriendo_ = true;
    const QList<QPushButton*> botones = findChildren<QPushButton*>();
    for (QPushButton* b : botones)
        b->setEnabled(false);
    // the progress comes record by record: it is painted now and then; the window stays open
    // while the import runs
    ui::Relleno relleno(this);
    migra::MigraDatos m([this, &relleno](int n, const QString& t) {
        Label[n - 1]->setText(t);
        relleno.seguir();
    });
    const migra::Resultado r = run(m);
    for (QPushButton* b : botones)
        b->setEnabled(true);
    corriendo_ = false;
    ui::MsgBox(r.mensaje, r.ok ? ui::vbInformation : ui::vbExclamation);
}

void frmMigra::cmdClientes_Click()
{
    correr("¿Importa los clientes de clientes.txt?", [](migra::MigraDatos& m) { return m.Clientes(); });
}
void frmMigra::cmdCli2_Click()
{
    correr("¿Completa los clientes con la base del sistema anterior?", [](migra::MigraDatos& m) { return m.CompletoClientes(); });
}
void frmMigra::cmdRenov_Click()
{
    correr("¿Importa las renovaciones de Auxiliar.txt?", [](migra::MigraDatos& m) { return m.Renovaciones(); });
}
void frmMigra::cmdDeta_Click()
{
    correr("¿Importa el historial de Descri.txt?", [](migra::MigraDatos& m) { return m.Detalle(); });
}
void frmMigra::cmdPrefa_Click()
{
    correr("¿Crea la prefacturación desde la base del sistema anterior?", [](migra::MigraDatos& m) { return m.Prefacturacion(); });
}
void frmMigra::Command1_Click()
{
    correr("¿Importa los comprobantes de Factu.txt?", [](migra::MigraDatos& m) { return m.Facturas(); });
}
void frmMigra::cmsPagos_Click()
{
    correr("¿Importa los pagos de Pagos.txt?", [](migra::MigraDatos& m) { return m.Pagos(); });
}
void frmMigra::cmdtarje_Click()
{
    correr("¿Importa los pagos con tarjeta de Factu.txt?", [](migra::MigraDatos& m) { return m.PagosTarjeta(); });
}
void frmMigra::cmdCreoBase1_Click()
{
    correr("¿Completa la tabla Base1 con los números de 0 a 100000?", [](migra::MigraDatos& m) { return m.CreoBase1(); });
}
