/*
 * Records voided receipt numbers one at a time. The typed text is checked, turned into a number
 * and handed to clsPagos::addReciboAnulado, and only a number it accepts is added to the list. The
 * list therefore shows what was added since the window loaded, not what is stored.
 */
#include "collections/frmRecibosAnulados.h"
#include "collections/clsPagos.h"
#include "platform/ui/dialogos.h"
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

QEL_VENTANA(frmRecibosAnulados);

frmRecibosAnulados::frmRecibosAnulados()
{
    setObjectName("frmRecibosAnulados");
    setCaption("Recibos Anulados");
    txtNro = new QLineEdit(this);
    txtNro->setObjectName("txtNro");
    // Limits typing to nine digits but lets the box be empty, so cmdAgregar_Click still has to
    // check.
    txtNro->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,9}"), txtNro));
    cmdAgregar = new QPushButton("Agregar", this);
    cmdAgregar->setObjectName("cmdAgregar");
    lst1 = new QListWidget(this);
    lst1->setObjectName("lst1");
    // For display only: its items cannot be selected.
    lst1->setEnabled(false);
    cmdVolver = new QPushButton("Volver", this);
    cmdVolver->setObjectName("cmdVolver");

    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel("Nro. de Recibo:", this), 0, 0);
    g->addWidget(txtNro, 0, 1);
    g->addWidget(cmdAgregar, 0, 2);
    g->addWidget(lst1, 1, 0, 1, 3);
    g->addWidget(cmdVolver, 2, 2);

    QObject::connect(cmdAgregar, &QPushButton::clicked, this, [this] { cmdAgregar_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
}

frmRecibosAnulados::~frmRecibosAnulados() = default;

clsPagos& frmRecibosAnulados::pagos() { if (!pagos_) pagos_ = std::make_unique<clsPagos>(); return *pagos_; }

void frmRecibosAnulados::Form_Load()
{
    marco()->resize(ui::Pixeles(5220, logicalDpiX()), ui::Pixeles(3495, logicalDpiY()));
    centrar();
    lst1->clear();
}

// A later call to pagos() makes a new one.
void frmRecibosAnulados::Form_Unload() { pagos_.reset(); }

void frmRecibosAnulados::cmdAgregar_Click()
{
    static const QRegularExpression digitos("^[0-9]{1,9}$");
    const QString t = txtNro->text().trimmed();
    if (!digitos.match(t).hasMatch()) {
        ui::MsgBox(t.isEmpty() ? "Ingrese el NRO DE RECIBO" : "El NRO DE RECIBO debe ser un número entero", ui::vbExclamation);
        txtNro->setFocus();
        return;
    }
    // Nine digits reach 999999999 at most, which fits an int. Leading zeros go: "007" is stored
    // and listed as 7.
    const int numero = t.toInt();
    bool existe = false;
    if (pagos().addReciboAnulado(numero, &existe)) {
        // Given the list as parent, the item is appended to it and owned by it.
        auto* item = new QListWidgetItem(QString::number(numero), lst1);
        item->setData(Qt::UserRole, numero);
        return;
    }
    // Tells a number already recorded from one that could not be saved.
    if (existe) ui::MsgBox("Ya esta cargado ese recibo", ui::vbInformation);
    else ui::MsgBox("No se pudo guardar el recibo anulado", ui::vbExclamation);
}

void frmRecibosAnulados::cmdVolver_Click() { Unload(); }
