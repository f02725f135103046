/*
 * Lists one customer's products in a grid and adds or deletes them through clsCliProd. Form_Load
 * fixes the customer number and fills the product combo; Form_Activate needs that number, looks
 * the customer up, sets encontrado_ and rebuilds the grid. An addition appends its own row without
 * reading the list again, while a deletion runs Form_Activate to read it back. The clsClientes,
 * clsCliProd and clsProducto objects are created on first use and then kept by the window.
 */
#include "customers/frmProdCli.h"
#include "catalogs/clsProducto.h"
#include "customers/clsCliProd.h"
#include "customers/clsClientes.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "shell/globales.h"
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QEL_VENTANA(frmProdCli);

frmProdCli::frmProdCli()
{
    setObjectName("frmProdCli");
    setCaption("Productos");
    setSinMaximizar(true);
    armar();
}

frmProdCli::~frmProdCli() = default;

void frmProdCli::armar()
{
    QFont negrita = font();
    negrita.setBold(true);

    lblNombre = new QLabel(this);
    lblNombre->setObjectName("lblNombre");
    lblNombre->setFont(negrita);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->setCaption("Productos");
    grd1->definirColumnas({{"Id"}, {"Producto", {}, 5000}});

    Frame1 = new QGroupBox("Agregar ", this);
    Frame1->setObjectName("Frame1");
    cboProducto = new ui::ComboLista(Frame1);
    cboProducto->setObjectName("cboProducto");
    cboProducto->definirColumnas({"Cod", "Producto"}, 1, 0);
    cmdAgregar = new QPushButton("Agregar", Frame1);
    cmdAgregar->setObjectName("cmdAgregar");
    auto* agregar = new QHBoxLayout(Frame1);
    agregar->addWidget(cboProducto, 1);
    agregar->addWidget(cmdAgregar);

    cmdBorrar = new QPushButton("Borrar Seleccionado", this);
    cmdBorrar->setObjectName("cmdBorrar");
    cmdCerrar = new QPushButton("Cerrar", this);
    cmdCerrar->setObjectName("cmdCerrar");
    cmdCerrar->setFont(negrita);

    auto* cliente = new QHBoxLayout;
    cliente->addWidget(new QLabel("Cliente:", this));
    cliente->addWidget(lblNombre, 1);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(cmdBorrar);
    abajo->addStretch(1);
    abajo->addWidget(cmdCerrar);
    auto* l = new QVBoxLayout(this);
    l->addLayout(cliente);
    l->addWidget(grd1, 1);
    l->addWidget(Frame1);
    l->addLayout(abajo);

    QObject::connect(cmdAgregar, &QPushButton::clicked, this, [this] { cmdAgregar_Click(); });
    QObject::connect(cmdBorrar, &QPushButton::clicked, this, [this] { cmdBorrar_Click(); });
    QObject::connect(cmdCerrar, &QPushButton::clicked, this, [this] { cmdCerrar_Click(); });
    setTabulacionVisible(true);
}

clsClientes& frmProdCli::clientes()
{
    if (!cli_) cli_ = std::make_unique<clsClientes>();
    return *cli_;
}

clsCliProd& frmProdCli::cliProd()
{
    if (!cp_) cp_ = std::make_unique<clsCliProd>();
    return *cp_;
}

clsProducto& frmProdCli::productos()
{
    if (!prod_) prod_ = std::make_unique<clsProducto>();
    return *prod_;
}

void frmProdCli::Form_Load()
{
    // the container (the modal dialog) takes the size
    marco()->resize(460, 420);
    // Copied once, so a later change of ClienteActual does not move this window to another
    // customer.
    cliente_ = ClienteActual;
    cboProducto->RemoveAll();
    bd::RS rs = productos().getProducto("", "Prod_Id");
    // Without the catalog the combo stays empty, but the window still opens and the customer's
    // products can still be listed and deleted.
    if (!rs) {
        ui::MsgBox("No puedo leer la tabla de Productos", ui::vbExclamation);
    } else {
        // Code and description are joined in the order of the combo's columns: for product 7,
        // Value() is compared and stored as "7", while Text() supplies the name shown in the grid.
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            cboProducto->AddItem(rs->campo("Prod_Id").texto() + SeparadorCampos + rs->campo("Prod_Desc").texto());
        // Starts on the entry that cmdAgregar_Click takes as no choice, so pressing Agregar
        // straight away adds nothing.
        cboProducto->setValue("1");
    }
    // The key stays in the row although the user does not see it: cmdBorrar_Click reads it from
    // there.
    grd1->ocultarColumna("Id");
    cmdBorrar->setEnabled(false);
}

void frmProdCli::Form_Activate()
{
    // products go only to the customer handed over, and only when it exists
    clsClientes& c = clientes();
    bd::RS cli = c.getClientes("Cli_Cod = " + QString::number(cliente_), "");
    // The lookup must give exactly one record and leave the requested code in the object;
    // otherwise c.Nombre is not shown and adding stays disabled.
    encontrado_ = cli && cli->RecordCount() == 1 && c.Cod == cliente_;
    lblNombre->setText(QString::number(cliente_) + " " + (encontrado_ ? c.Nombre : QString()));
    cmdAgregar->setEnabled(encontrado_);
    // This method also runs after each deletion, so avisado_ limits the warning to once per
    // window.
    if (!encontrado_ && !avisado_) {
        avisado_ = true;
        ui::MsgBox("No se encuentra el cliente " + QString::number(cliente_) + ": no se le pueden agregar productos.",
                   ui::vbExclamation);
    }

    grd1->RemoveAll();
    // Disabled before the query, so that a null result leaves an empty grid with nothing to
    // delete.
    cmdBorrar->setEnabled(false);
    bd::RS rs = cliProd().QueProductos(cliente_);
    if (!rs) return;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        grd1->agregarFila({rs->campo("CliProd_Id").texto(), rs->campo("Prod_Desc").texto()});
    cmdBorrar->setEnabled(grd1->Rows() > 0);
}

void frmProdCli::cmdAgregar_Click()
{
    if (!encontrado_) return;
    const QString valor = cboProducto->Value();
    // code 1 is the list's "choose a product" entry
    if (valor.isEmpty() || valor == "1") return;
    const int producto = valor.toInt();
    clsCliProd& cp = cliProd();
    // A product the customer already has is skipped without a message, so the grid gets no second
    // row for it.
    if (cp.HayProducto(cliente_, producto)) return;
    cp.Cliente = cliente_;
    cp.Producto = producto;
    // Created before the insert because it is asked afterwards whether the failure was already
    // told, which avoids a second message.
    const marco::YaDicho dicho;
    if (!cp.addCliProd()) {
        // a customer deleted meanwhile was told by the class
        if (!dicho()) ui::MsgBox("Error en alta", ui::vbExclamation);
        return;
    }
    // cp.Id is read after the insert and goes into the hidden column, so the new row can be
    // deleted without a reload.
    grd1->agregarFila({QString::number(cp.Id), cboProducto->Text()});
    cmdBorrar->setEnabled(true);
}

void frmProdCli::cmdBorrar_Click()
{
    if (grd1->Row() < 0) return;
    clsCliProd& cp = cliProd();
    // The deletion goes by the key of the link between customer and product, not by the product
    // code.
    cp.Id = grd1->texto("Id").toInt();
    const marco::YaDicho dicho;
    if (!cp.deleteCliProd()) {
        if (!dicho()) ui::MsgBox("Error al dar de baja", ui::vbExclamation);
        return;
    }
    // Reading everything again also disables Borrar when the last product has gone.
    Form_Activate();
}

void frmProdCli::cmdCerrar_Click() { Unload(); }
