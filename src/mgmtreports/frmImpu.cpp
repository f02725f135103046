#include "mgmtreports/frmImpu.h"
#include "customers/clsClientes.h"
#include "mgmtreports/listados_comun.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "sales/clsVentas.h"
#include "shell/Todo.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QEL_VENTANA(frmImpu);

using namespace listados;

frmImpu::frmImpu()
{
    setObjectName("frmImpu");
    setCaption("Imputacion");
    setTabulacionVisible(true);
    auto* g = new QGridLayout(this);
    txtCli = new QLineEdit(this);
    txtCli->setObjectName("txtCli");
    TeclasSoloEnteros(txtCli);
    ui::SeleccionarAlEntrar(txtCli);
    lblCliente = Total(this, "lblCliente");
    lblCliente->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    cmdBuscar = Boton(this, "cmdBuscar", "Buscar");
    g->addWidget(new QLabel("Cliente:", this), 0, 0);
    g->addWidget(txtCli, 0, 1);
    g->addWidget(cmdBuscar, 0, 2);
    g->addWidget(lblCliente, 0, 3);
    auto grilla = [this](const char* nombre, const QString& caption) {
        auto* gr = new ui::Grilla(this);
        gr->setObjectName(nombre);
        gr->setCaption(caption);
        // amounts of up to $ 99.999.999,99 whole
        gr->definirColumnas({{"Id", {}, 900}, {"Fecha", {}, 1100}, {"Importe", {}, 1800}, {"Saldo", {}, 1800}});
        return gr;
    };
    grd1 = grilla("grd1", "Cptes Deudores");
    grd2 = grilla("grd2", "Cptes Acreedores");
    // the two lists share the width alike
    auto* listas = new QHBoxLayout;
    listas->addWidget(grd1, 1);
    listas->addWidget(grd2, 1);
    g->addLayout(listas, 1, 0, 1, 4);
    cmdImputar = Boton(this, "cmdImputar", "Imputar");
    cmdVolver = Boton(this, "cmdVolver", "&Volver");
    g->addWidget(cmdImputar, 2, 2);
    g->addWidget(cmdVolver, 2, 3);
    g->setRowStretch(1, 1);
    g->setColumnStretch(3, 1);
    QObject::connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscar_Click(); });
    QObject::connect(cmdImputar, &QPushButton::clicked, this, [this] { cmdImputar_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { Unload(); });
}

void frmImpu::Form_Load()
{
    // room for both lists' four columns (5600 twips each, with their row numbers and scroll bar)
    marco()->resize(ui::Pixeles(13200, logicalDpiX()), ui::Pixeles(6600, logicalDpiY()));
    CentrarForm(this);
    txtCli->clear();
    lblCliente->setText("Cliente");
}

void frmImpu::Form_Activate()
{
    if (minimizado()) restaurar();
}

void frmImpu::cmdBuscar_Click()
{
    grd1->RemoveAll();
    grd2->RemoveAll();
    saldos_.clear();
    creditos_.clear();
    grd1->setCaption("Cptes Deudores");
    grd2->setCaption("Cptes Acreedores");
    lblCliente->setText("Cliente");

    const std::optional<int> codigo = EnteroDeTexto(txtCli->text());
    clsClientes clientes;
    if (!codigo || !clientes.getClientes("Cli_Cod = " + QString::number(*codigo), "")) {
        ui::MsgBox("No encuentro ese Cliente", ui::vbExclamation);
        return;
    }
    lblCliente->setText(clientes.FacNombre);

    clsVentas ventas;
    bd::RS deb = ventas.cpteDeudor(*codigo);
    if (!deb) return;
    ui::Relleno relleno(this);
    for (deb->MoveFirst(); !deb->Eof(); deb->MoveNext()) {
        // what the voucher itself owes before any credit is set against it: the stored balance
        // of an invoice typed at the counter is the customer's whole balance at its date
        const Moneda total = deb->campo("FVen_Total").moneda();
        grd1->agregarFila({deb->campo("FVen_Id").texto(), deb->campo("FVen_Fecha").fecha().toString("dd/MM/yyyy"),
                           total.formatoMoneda(), total.formatoMoneda()});
        saldos_.push_back(total);
        if (!relleno.seguir()) return;
    }
    grd1->setCaption(QString::number(grd1->Rows()) + " Cptes. Deudores");

    bd::RS cre = ventas.cpteAcreedor(*codigo);
    if (!cre) return;
    for (cre->MoveFirst(); !cre->Eof(); cre->MoveNext()) {
        const Moneda importe = cre->campo("Pag_Importe").moneda();
        grd2->agregarFila({cre->campo("Pag_Id").texto(), cre->campo("Pag_Fecha").fecha().toString("dd/MM/yyyy"),
                           importe.formatoMoneda(), importe.formatoMoneda()});
        creditos_.push_back(importe);
        if (!relleno.seguir()) return;
    }
    grd2->setCaption(QString::number(grd2->Rows()) + " Cptes. Acreedores");
}

std::vector<Moneda> frmImpu::Imputar(std::vector<Moneda> saldos, const std::vector<Moneda>& creditos)
{
    size_t d = 0;
    for (size_t c = 0; c < creditos.size() && d < saldos.size(); ++c) {
        Moneda a = creditos[c];
        while (a > Moneda() && d < saldos.size()) {
            const Moneda s = saldos[d];
            if (s > Moneda() && s <= a) {
                a -= s;
                saldos[d] = Moneda();
                ++d;
            } else if (s > Moneda()) {
                // the debit stays current: the next credit goes on with it
                saldos[d] = s - a;
                a = Moneda();
            } else {
                ++d;
            }
        }
    }
    return saldos;
}

void frmImpu::cmdImputar_Click()
{
    if (grd1->Rows() == 0 || grd2->Rows() == 0) return;
    // every press sets the same credits against what the vouchers owed when listed, so a
    // credit is never applied twice
    const std::vector<Moneda> quedan = Imputar(saldos_, creditos_);
    for (int r = 0; r < grd1->Rows() && r < int(quedan.size()); ++r)
        grd1->setCelda(r, "Saldo", quedan[size_t(r)].formatoMoneda());
    ui::DoEvents();
}
