/*
 * Fills a grid with customers and the month each is paid up to. Form_Activate clears the grid,
 * runs the clsClientes query and adds one row per record, passing the raw month through
 * FormatoVence. The ocupada_ flag is up while rows are added: it turns away a nested activation
 * and makes Form_QueryUnload refuse to close the window.
 */
#include "renewals/frmVenceParvix.h"
#include "customers/clsClientes.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "shell/Todo.h"
#include <QPointer>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

QEL_VENTANA(frmVenceParvix);

frmVenceParvix::frmVenceParvix()
{
    setCaption("Vencimientos de Parvix");
    setSinMaximizar(true);
    auto* raiz = new QVBoxLayout(this);
    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->definirColumnas({{"Cod", "Cod", 700}, {"Nombre", "Nombre", 2800}, {"Vence", "Vence", 900}});
    raiz->addWidget(grd1, 1);
    auto* abajo = new QHBoxLayout;
    abajo->addStretch(1);
    cmdVolver = ui::Boton(this, "cmdVolver", "Volver");
    abajo->addWidget(cmdVolver);
    raiz->addLayout(abajo);
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { Unload(); });
}

void frmVenceParvix::Form_Load()
{
    marco()->resize(ui::Pixeles(5310, logicalDpiX()), ui::Pixeles(5595, logicalDpiY()));
    CentrarForm(this);
}

QString frmVenceParvix::FormatoVence(const QString& vto)
{
    const QString t = vto.trimmed();
    // An empty text counts as not a number, so a customer without a month gets an empty cell.
    bool numero = !t.isEmpty();
    for (QChar c : t) numero = numero && c >= u'0' && c <= u'9';
    if (!numero) return t;
    QString cifras = t;
    while (cifras.size() > 1 && cifras.startsWith(u'0')) cifras.remove(0, 1);
    // Zeros of any length, such as "000000", shrink to "0" and show as a bare slash.
    if (cifras == "0") return "/";
    // The last two digits are the month: "201702" is cut at 4 and gives "2017/02". A single digit
    // is cut at 0, so "5" gives "/5".
    const qsizetype corte = qMax<qsizetype>(0, cifras.size() - 2);
    return cifras.left(corte) + "/" + cifras.mid(corte);
}

void frmVenceParvix::Form_Activate()
{
    // a second activation while the list fills would fill it twice
    if (ocupada_) return;
    restaurar();
    grd1->RemoveAll();
    PunteroEspera();
    clsClientes clientes;
    bd::RS rs = clientes.VenceParvix();
    PunteroNormal();
    // Leaves before ocupada_ is raised, so a query without a result shows an empty grid and the
    // window can still close.
    if (!rs) return;
    ui::Relleno relleno(this);
    ocupada_ = true;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        if (!relleno.seguir()) return;
        grd1->agregarFila({rs->campo("Cli_Cod").texto(), rs->campo("Cli_Nombre").texto(), FormatoVence(rs->campo("Vto").texto())});
    }
    ocupada_ = false;
}
