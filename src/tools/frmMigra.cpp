#include "tools/frmMigra.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/etiquetaajustada.h"
#include "platform/ui/relleno.h"
#include "shell/globales.h"
#include "tools/Herramientas.h"
#include "tools/LectorMigra.h"
#include "tools/MigraDatos.h"
#include <QFontMetrics>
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

    cmdClientes = boton(this, "cmdClientes", "Clientes");
    cmdCli2 = boton(this, "cmdCli2", "Completo Clientes");
    cmdRenov = boton(this, "cmdRenov", "Renovaciones");
    cmdDeta = boton(this, "cmdDeta", "Detalle");
    cmdPrefa = boton(this, "cmdPrefa", "Prefacturacion");
    Command1 = boton(this, "Command1", "Facturas");
    cmsPagos = boton(this, "cmsPagos", "Pagos");
    cmdtarje = boton(this, "cmdtarje", "Pagos x Tarjeta");
    cmdCreoBase1 = boton(this, "cmdCreoBase1", "CreoBase1");
    // the record's texts (a name, a note) may hold a word wider than their room: a web address
    const QList<int> textos{1, 4, 7, 9, 11, 14, 15, 20};
    for (int i = 1; i <= 20; ++i) {
        auto* l = textos.contains(i) ? new ui::EtiquetaAjustada(this) : new QLabel(this);
        l->setObjectName(QString("Label%1").arg(i));
        Label << l;
    }

    // Each button's progress beside it: the record's text (a name, a note) takes the row's
    // room and wraps only past it; a code, a date, an amount and the count keep a column each,
    // wide enough for their largest values.
    auto* g = new QGridLayout(this);
    const QFontMetrics fm(font());
    const int ancho = fm.horizontalAdvance(QStringLiteral("$ -999.999.999,99")) + 8;
    const int cuenta = fm.horizontalAdvance(QStringLiteral("9999999")) + 8;
    g->setColumnMinimumWidth(1, 25 * fm.averageCharWidth());
    g->setColumnMinimumWidth(2, ancho);
    g->setColumnMinimumWidth(3, cuenta);
    g->setColumnStretch(1, 1);
    g->setHorizontalSpacing(12);
    // label numbers in the columns text, value, count (0: none); a text with no value after it
    // spans both columns
    struct Fila { QPushButton* boton; int texto, valor, conteo; };
    const Fila filas[] = {{cmdClientes, 1, 2, 3}, {cmdCli2, 4, 0, 0},   {cmdRenov, 7, 6, 5},   {cmdDeta, 9, 0, 10},
                          {cmdPrefa, 11, 0, 0},  {Command1, 14, 13, 12}, {cmsPagos, 15, 16, 17}, {cmdtarje, 20, 19, 18}};
    int fila = 0;
    for (const Fila& f : filas) {
        g->addWidget(f.boton, fila, 0, Qt::AlignTop);
        QLabel* texto = Label[f.texto - 1];
        texto->setWordWrap(true);
        g->addWidget(texto, fila, 1, 1, f.valor ? 1 : (f.conteo ? 2 : 3));
        if (f.valor) g->addWidget(Label[f.valor - 1], fila, 2);
        if (f.conteo) g->addWidget(Label[f.conteo - 1], fila, 3);
        ++fila;
    }
    for (int n : {2, 3, 5, 6, 10, 12, 13, 16, 17, 18, 19}) Label[n - 1]->setAlignment(Qt::AlignRight | Qt::AlignTop);
    for (int n : textos) Label[n - 1]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    g->addWidget(cmdCreoBase1, 0, 4, Qt::AlignTop);
    // Label8 is not used by any run
    g->addWidget(Label[7], fila, 1);
    g->setRowStretch(fila, 1);
    // room for a note of a hundred characters in two lines, where the screen allows
    resize(900, 360);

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
