/*
 * Lists the recurring billing lines of the customer whose code arrives as text in the Tag. Loading
 * only prepares an empty grid; the first activation checks the code, runs the query and adds the
 * rows, and a flag keeps later activations from adding them again. Closing through the button also
 * resets the global current customer.
 */
#include "billing/frmDetalleFactu.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "shell/globales.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

QEL_VENTANA(frmDetalleFactu);

frmDetalleFactu::frmDetalleFactu()
{
    setCaption("Detalle de Facturación");
    setVentanaPropia(true);
    setSinMaximizar(true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    auto* raiz = new QVBoxLayout(this);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->definirColumnas({{"Familia", "Familia", 800},
                           {"NombreFamilia", "Nombre", 2500},
                           {"Cliente", "Cliente", 800},
                           {"NombreCliente", "Nombre", 2500},
                           {"Articulo", "Articulo", 2500},
                           {"Importe", "Importe", 1200},
                           {"Proforma", "Proforma", 900}});
    raiz->addWidget(grd1, 1);

    auto* abajo = new QHBoxLayout;
    abajo->addStretch(1);
    cmdCerrar = new QPushButton("Cerrar", this);
    cmdCerrar->setObjectName("cmdCerrar");
    abajo->addWidget(cmdCerrar);
    raiz->addLayout(abajo);

    QObject::connect(cmdCerrar, &QPushButton::clicked, this, [this] { cmdCerrar_Click(); });
}

void frmDetalleFactu::Form_Load()
{
    grd1->RemoveAll();
    grd1->setCaption("Detalle de Facturación");
}

void frmDetalleFactu::Form_Activate()
{
    // The flag is set before any message or query, so activating the window again neither repeats
    // the message nor appends the same rows a second time.
    if (mostrado_) return;
    mostrado_ = true;
    // the code goes into the condition as a number, never as the text it came in
    bool ok = false;
    const int codigo = Tag.trimmed().toInt(&ok);
    // " 12 " gives 12 and goes on; "12a", an empty Tag, "0" and "-3" are refused and the window
    // closes.
    if (!ok || codigo <= 0) {
        ui::MsgBox("Código de cliente no válido: '" + Tag + "'", ui::vbExclamation);
        Unload();
        return;
    }
    const QString cod = QString::number(codigo);
    bd::RS rs = prefacturas_.leoPrefactura("Pre_Cliente = " + cod + " Or Pre_Familia = " + cod,
                                          "Pre_Cliente, Pre_Id");   // lines of one customer in the order they were added
    if (!rs) return;
    int lineas = 0;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        // The cells follow the column order given in the constructor, so a change in one needs the
        // same change in the other.
        grd1->agregarFila({rs->campo("Pre_Familia").texto(), rs->campo("Familia").texto(),
                           rs->campo("Pre_Cliente").texto(), rs->campo("Cliente").texto(),
                           rs->campo("Art_Desc").texto(), rs->campo("Art_Importe").moneda().formatoMoneda(),
                           rs->campo("Cli_Negro").booleano() ? "1" : "0"});
        ++lineas;
    }
    grd1->setCaption("Registros encontrados: " + QString::number(lineas));
}

void frmDetalleFactu::cmdCerrar_Click()
{
    // A refused close leaves ClienteActual as it was, since the window stays open.
    if (!Unload()) return;
    ClienteActual = 0;
}
