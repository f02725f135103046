#include "einvoice/frmRecordatorio.h"
#include "shell/clsNegocios.h"
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

QEL_VENTANA(frmRecordatorio);

frmRecordatorio::frmRecordatorio()
{
    setCaption("Recordatorios");
    auto* l = new QVBoxLayout(this);
    Command1 = new QPushButton("Command1", this);
    Command1->setObjectName("Command1");
    Command1->setMinimumHeight(120);
    QFont f = Command1->font();
    f.setPointSize(f.pointSize() * 2);
    Command1->setFont(f);
    cmdCerrar = new QPushButton("Cerrar", this);
    cmdCerrar->setObjectName("cmdCerrar");
    l->addWidget(Command1, 1);
    l->addWidget(cmdCerrar, 0, Qt::AlignRight);
    QObject::connect(cmdCerrar, &QPushButton::clicked, this, [this] { cmdCerrar_Click(); });
}

frmRecordatorio::~frmRecordatorio() = default;

void frmRecordatorio::Form_Load()
{
    // 8265 x 4515 twips at 15 twips a pixel; a child window without a maximise button
    QWidget* m = marco();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(m))
        sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    m->resize(551, 301);

    cantidad_ = clsNegocios().FacSinCAE();
    Command1->setText(cantidad_ != 0 ? "Hay " + QString::number(cantidad_) + " FESC" : QString("No hay FESC"));
}

void frmRecordatorio::cmdCerrar_Click() { Unload(); }
