/*
 * Searches customers and hands the chosen one back through the globals ClienteBuscado and
 * TextoBuscado, which also supply the starting values. Form_Load copies them into the boxes, and
 * Form_Activate searches at once when there is a name. cmdBuscar_Click builds the condition and
 * fills the grid; a single match goes straight to cmdSeleccionar_Click, which writes both globals
 * and closes the window.
 */
#include "customers/frmQueCli.h"
#include "customers/clsClientes.h"
#include "platform/db/conexion.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

QEL_VENTANA(frmQueCli);

frmQueCli::frmQueCli()
{
    setObjectName("frmQueCli");
    setCaption("Que Cli");
    auto* v = new QVBoxLayout(this);
    // Within the constructor this local hides the marco() that Form_Load calls to reach the
    // window's container.
    auto* marco = new QGroupBox(this);
    auto* g = new QGridLayout(marco);
    g->addWidget(new QLabel(QString::fromUtf8("Código:"), marco), 0, 0);
    txtCodigo = new QLineEdit(marco);
    txtCodigo->setObjectName("txtCodigo");
    TeclasSoloEnteros(txtCodigo);
    ui::SeleccionarAlEntrar(txtCodigo);
    g->addWidget(txtCodigo, 0, 1);
    g->addWidget(new QLabel("Nombre:", marco), 1, 0);
    txtNombre = new QLineEdit(marco);
    txtNombre->setObjectName("txtNombre");
    ui::SeleccionarAlEntrar(txtNombre);
    g->addWidget(txtNombre, 1, 1);
    cmdBuscar = new QPushButton("Buscar", marco);
    cmdBuscar->setObjectName("cmdBuscar");
    g->addWidget(cmdBuscar, 1, 2);
    v->addWidget(marco);
    grdCli = new ui::Grilla(this);
    grdCli->setObjectName("grdCli");
    // The order matters: cmdBuscar_Click fills the cells by position and cmdSeleccionar_Click
    // reads columns 0 and 1.
    grdCli->definirColumnas({{"Codigo", QString::fromUtf8("Código"), 1640}, {"Nombre", "Nombre", 8440},
                             {"Licencia", "Licencia", 0}, {"Tel", "Tel", 0}});
    v->addWidget(grdCli);
    auto* b = new QHBoxLayout;
    cmdSeleccionar = new QPushButton("Seleccionar", this);
    cmdSeleccionar->setObjectName("cmdSeleccionar");
    b->addStretch();
    b->addWidget(cmdSeleccionar);
    v->addLayout(b);

    QObject::connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscar_Click(); });
    QObject::connect(cmdSeleccionar, &QPushButton::clicked, this, [this] { cmdSeleccionar_Click(); });
    ui::AlPulsarEnter(txtNombre, [this] { cmdBuscar_Click(); });
    // A double click on an empty grid is ignored; otherwise it does the same as the button.
    grdCli->alDobleClick([this] {
        if (grdCli->Rows() > 0) cmdSeleccionar_Click();
    });
}

frmQueCli::~frmQueCli() = default;

clsClientes& frmQueCli::clientes()
{
    if (!clientes_) clientes_ = std::make_unique<clsClientes>();
    return *clientes_;
}

void frmQueCli::Form_Load()
{
    QWidget* m = marco();
    m->resize(ui::Pixeles(11000, logicalDpiX()), ui::Pixeles(4900, logicalDpiY()));
    // The container is resized first because its own rectangle is used here. With an available
    // area of 1920 x 1040 at 0,0 and a window of 700 x 300, the centres are 959,519 and 349,149,
    // so it moves to 610,370. With no primary screen it stays where it is.
    if (QScreen* pantalla = QGuiApplication::primaryScreen())
        m->move(pantalla->availableGeometry().center() - m->rect().center());
    grdCli->ocultarColumna("Licencia");
    grdCli->ocultarColumna("Tel");
    // A code of 0 leaves the box empty, since a "0" there would make the search go by code.
    if (ClienteBuscado > 0) txtCodigo->setText(QString::number(ClienteBuscado));
    txtNombre->setText(TextoBuscado);
    cmdSeleccionar->setEnabled(false);
    grdCli->RemoveAll();
}

void frmQueCli::Form_Activate()
{
    txtNombre->setFocus();
    // A starting code alone does not trigger a search. With a name, a single match closes the
    // window during activation.
    if (!txtNombre->text().isEmpty()) cmdBuscar_Click();
}

void frmQueCli::cmdBuscar_Click()
{
    grdCli->RemoveAll();
    // Stays disabled on every early return below, and is enabled again only when the search leaves
    // the choice to the user.
    cmdSeleccionar->setEnabled(false);
    const QString codigo = txtCodigo->text().trimmed();
    const QString nombre = txtNombre->text().trimmed();
    QString condicion;
    if (!codigo.isEmpty()) {
        // a pasted text that is no code finds no customer, as no customer has it
        bool ok = false;
        // Text such as "12a", or a number too large for an int, fails here; "007" becomes 7 in the
        // condition.
        const int cod = codigo.toInt(&ok);
        if (!ok) {
            ui::MsgBox(QString::fromUtf8("No hay Clientes en la selección"), ui::vbExclamation);
            return;
        }
        condicion = " Cli_Cod = " + QString::number(cod);
        // With a code, the name only narrows the search and may be shorter than three characters:
        // 57 and "Lo" ask for customer 57 whose name contains "Lo".
        if (!nombre.isEmpty()) condicion += " And Cli_nombre LIKE " + bd::Contiene(nombre);
    } else if (bd::caracteres(nombre) < 3) {
        ui::MsgBox("Debe colocar al menos 3 caracteres a buscar", ui::vbExclamation);
        txtNombre->setFocus();
        return;
    } else {
        condicion = " Cli_nombre LIKE " + bd::Contiene(nombre);
    }
    bd::RS rs = clientes().getClientes(condicion, "Cli_Nombre");
    if (!rs) {
        ui::MsgBox(QString::fromUtf8("No hay Clientes en la selección"), ui::vbExclamation);
        return;
    }
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        grdCli->agregarFila({rs->campo("Cli_Cod").texto(), rs->campo("Cli_Nombre").texto(), rs->campo("Cli_Licencia").texto(),
                             rs->campo("Cli_Tel").texto()});
    // Goes to the first row before the single-match path, because cmdSeleccionar_Click needs a
    // current row.
    grdCli->MoveFirst();
    if (grdCli->Rows() == 1) cmdSeleccionar_Click();
    else cmdSeleccionar->setEnabled(true);
}

void frmQueCli::cmdSeleccionar_Click()
{
    // With no current row the globals keep their values and the window stays open.
    if (grdCli->Row() < 0) return;
    ClienteBuscado = grdCli->texto(0).toInt();
    TextoBuscado = grdCli->texto(1);
    Unload();
}
