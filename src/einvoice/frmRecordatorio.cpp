#include "einvoice/frmRecordatorio.h"
#include "shell/clsNegocios.h"
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QEL_VENTANA(frmRecordatorio);

frmRecordatorio::frmRecordatorio()
{
    setCaption("Recordatorios");
    setSinMaximizar(true);
    auto* l = new QVBoxLayout(this);
    Command1 = new QPushButton("Command1", this);
    Command1->setObjectName("Command1");
    Command1->setMinimumHeight(120);
    QFont f = Command1->font();
    f.setPointSize(f.pointSize() * 2);
    Command1->setFont(f);
    // what the count is, for whoever has not met the term yet
    lblDetalle = new QLabel("FESC: comprobantes electrónicos que todavía no tienen su CAE. Se piden en "
                            "\"Factura Electronica (WS)\".",
                            this);
    lblDetalle->setObjectName("lblDetalle");
    lblDetalle->setWordWrap(true);
    cmdCerrar = new QPushButton("Cerrar", this);
    cmdCerrar->setObjectName("cmdCerrar");
    l->addWidget(Command1, 1);
    l->addWidget(lblDetalle);
    l->addStretch(1);
    l->addWidget(cmdCerrar, 0, Qt::AlignRight);
    QObject::connect(cmdCerrar, &QPushButton::clicked, this, [this] { cmdCerrar_Click(); });
}

frmRecordatorio::~frmRecordatorio() = default;

void frmRecordatorio::Form_Load()
{
    marco()->resize(ui::Pixeles(8265, logicalDpiX()), ui::Pixeles(4515, logicalDpiY()));

    bool ok = false;
    cantidad_ = clsNegocios().FacSinCAE(&ok);
    // a count that could not be read is no "none pending"
    if (!ok)
        Command1->setText("No se pudieron contar los FESC");
    else
        Command1->setText(cantidad_ != 0 ? "Hay " + QString::number(cantidad_) + " FESC" : QString("No hay FESC"));
}

void frmRecordatorio::cmdCerrar_Click() { Unload(); }
