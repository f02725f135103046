/*
 * Shows the full text of one note, read-only: loading takes the note's key from a global, and each
 * activation reads the note again by that key.
 */
#include "customers/frmDExpan.h"
#include "customers/clsDetalle.h"
#include "shell/globales.h"
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

QEL_VENTANA(frmDExpan);

frmDExpan::frmDExpan()
{
    setCaption("Detalle");
    setMinimumSize(ui::Pixeles(7800, 96), ui::Pixeles(5200, 96));
    auto* raiz = new QVBoxLayout(this);

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName("Text1");
    Text1->setReadOnly(true);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont f("Tahoma");
    f.setPointSizeF(9.75);
    f.setBold(true);
    Text1->setFont(f);
    raiz->addWidget(Text1, 1);

    cmdCerrar = new QPushButton("Cerrar", this);
    cmdCerrar->setObjectName("cmdCerrar");
    cmdCerrar->setMinimumWidth(ui::Pixeles(1215, 96));
    auto* abajo = new QHBoxLayout;
    abajo->addStretch();
    abajo->addWidget(cmdCerrar);
    raiz->addLayout(abajo);

    setTabulacionVisible(true);
    QObject::connect(cmdCerrar, &QPushButton::clicked, this, [this] { cmdCerrar_Click(); });
}

// Defined here, where clsDetalle is complete: the header only declares it, and unique_ptr needs
// the whole type to delete it.
frmDExpan::~frmDExpan() = default;

void frmDExpan::Form_Load()
{
    // The window keeps its own copy, since frmDetalle puts the global back to 0 once its call to
    // show this window returns.
    id_ = IdDetalleActual;
    centrar();
}

void frmDExpan::Form_Activate()
{
    // Key 0 means no note was handed over: the window closes before any query.
    if (id_ == 0) {
        Unload();
        return;
    }
    if (!detalle_) detalle_ = std::make_unique<clsDetalle>();
    // a note deleted meanwhile shows nothing rather than the text of an earlier read
    bd::RS rs = detalle_->getDetalle("Det_Id = " + QString::number(id_), "");
    Text1->setPlainText(rs && rs->RecordCount() == 1 ? detalle_->Detalle : QString());
    cmdCerrar->setFocus();
}

void frmDExpan::cmdCerrar_Click() { Unload(); }
