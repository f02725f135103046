/*
 * Lets the user pick a supplier from a grid and hands the choice back through Tag, which carries
 * the condition in and the answer out. Elegir finds or creates the window, sets Tag and runs it
 * modal; activation fills the grid from that condition, and the buttons or a double click store
 * the answer and hide the window. A flag records whether an answer was given, so that closing by
 * the frame does not return the condition as if it were one.
 */
#include "purchases/frmBusco.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "purchases/clsProveedores.h"
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

QEL_VENTANA(frmBusco);

frmBusco::frmBusco()
{
    setObjectName("frmBusco");
    setCaption(QString());
    auto* v = new QVBoxLayout(this);
    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    // The Cod column is filled with Pr_Id and read back by this name when a row is accepted.
    grd1->definirColumnas({{"Cod", "Cod", 800}, {"Proveedor", "Proveedor", 4000}, {"CUIT", "CUIT", 1600}});
    v->addWidget(grd1);
    auto* b = new QHBoxLayout;
    cmdAceptar = new QPushButton("&Aceptar", this);
    cmdAceptar->setObjectName("cmdAceptar");
    // a picker: Enter takes the row, which stores nothing
    cmdAceptar->setDefault(true);
    cmdVolver = new QPushButton("&Volver", this);
    cmdVolver->setObjectName("cmdVolver");
    b->addStretch();
    b->addWidget(cmdAceptar);
    b->addWidget(cmdVolver);
    v->addLayout(b);
    QObject::connect(cmdAceptar, &QPushButton::clicked, this, [this] { cmdAceptar_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
    grd1->alDobleClick([this] { cmdAceptar_Click(); });
}

frmBusco::~frmBusco() = default;

void frmBusco::Form_Load()
{
    marco()->resize(ui::Pixeles(7000, logicalDpiX()), ui::Pixeles(3600, logicalDpiY()));
}

void frmBusco::Form_Activate()
{
    // Each activation starts unanswered and reads the suppliers again, so Tag must still hold the
    // condition at this point.
    respondido_ = false;
    if (!proveedores_) proveedores_ = std::make_unique<clsProveedores>();
    bd::RS rs = proveedores_->getProveedor(Tag, QString());
    if (!rs) {
        ui::MsgBox("Error 1");
        return;
    }
    grd1->RemoveAll();
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        grd1->agregarFila({rs->campo("Pr_Id").texto(), rs->campo("Pr_nombre").texto(), rs->campo("Pr_CUIT").texto()});
    grd1->MoveFirst();
}

void frmBusco::Form_Unload()
{
    // closed by its frame: the opener reads no answer
    if (!respondido_) Tag.clear();
}

void frmBusco::responder(const QString& respuesta)
{
    Tag = respuesta;
    respondido_ = true;
    // the modal dialog goes when its run ends; the picker leaves it first and stays loaded
    QWidget* m = marco();
    // A widget deletes its children when it is destroyed, so the picker must be detached before
    // its frame goes.
    if (m != this) {
        setParent(nullptr);
        m->hide();
    } else {
        hide();
    }
}

void frmBusco::cmdAceptar_Click()
{
    // With no row selected there is nothing to answer and the window stays open.
    if (grd1->Row() < 0) return;
    responder(grd1->texto("Cod"));
}

void frmBusco::cmdVolver_Click() { responder("*"); }

QString frmBusco::Elegir(QPointer<frmBusco>& picker, const QString& condicion, ui::Formulario* abridor)
{
    // one picker for the whole program: a loaded one serves every opener
    if (!picker)
        for (ui::Formulario* f : ui::VentanasCargadas())
            if (auto* b = dynamic_cast<frmBusco*>(f); b && !b->isVisible()) picker = b;
    // Reached when no hidden picker is loaded; a visible one is in use and is passed over above.
    if (!picker) picker = static_cast<frmBusco*>(ui::crearVentana("frmBusco"));
    if (!picker) return QString();
    // picker belongs to the opener, which may go away during the modal run. The local pointer does
    // not depend on it, and turns null if the picker itself is deleted.
    QPointer<frmBusco> p = picker;
    p->Tag = condicion;
    // Cleared before showing, or an answer from the last use would make Form_Unload leave the
    // condition in Tag.
    p->respondido_ = false;
    ui::MostrarVentana(p, ui::Modo::Modal, abridor);
    return p ? p->Tag : QString();
}
