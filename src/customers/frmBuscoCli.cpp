#include "customers/frmBuscoCli.h"
#include "customers/CondicionClientes.h"
#include "customers/clsClientes.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "shell/ClaseDatos.h"
#include "shell/globales.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// rows read at a time: a few screens of the list
constexpr int PAGINA = 100;
} // namespace

QEL_VENTANA(frmBuscoCli);

frmBuscoCli::frmBuscoCli()
{
    setObjectName("frmBuscoCli");
    setCaption(QString());
    auto* v = new QVBoxLayout(this);
    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->definirColumnas({{"Cod", "Cod", 1032}, {"Nombre", "Nombre", 4763}, {"FacNombre", "FacNombre", 4763},
                           {"Licencia", "Licencia", 4763}});
    v->addWidget(grd1);
    auto* b = new QHBoxLayout;
    cmdSeleccionar = new QPushButton("Seleccionar", this);
    cmdSeleccionar->setObjectName("cmdSeleccionar");
    cmdCancelar = new QPushButton("Cancelar", this);
    cmdCancelar->setObjectName("cmdCancelar");
    b->addStretch();
    b->addWidget(cmdSeleccionar);
    b->addWidget(cmdCancelar);
    v->addLayout(b);

    QObject::connect(cmdSeleccionar, &QPushButton::clicked, this, [this] { cmdSeleccionar_Click(); });
    QObject::connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
    grd1->alDobleClick([this] { cmdSeleccionar_Click(); });
    QObject::connect(grd1->tabla()->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { alDesplazar(); });
}

frmBuscoCli::~frmBuscoCli() = default;

clsClientes& frmBuscoCli::clientes()
{
    if (!clientes_) clientes_ = std::make_unique<clsClientes>();
    return *clientes_;
}

void frmBuscoCli::Form_Load()
{
    texto_ = TextoBuscado;
    marco()->resize(ui::Pixeles(9945, logicalDpiX()), ui::Pixeles(3015, logicalDpiY()));
}

void frmBuscoCli::Form_Unload() { descargado_ = true; }

void frmBuscoCli::Form_Activate()
{
    if (llenando_ || texto_.isEmpty()) return;
    // the typed text matches itself in the three names, an apostrophe or a % included
    llenando_ = true;
    cmdSeleccionar->setEnabled(false);
    cmdCancelar->setEnabled(false);
    grd1->RemoveAll();
    posicion_ = {};
    completa_ = false;
    const Pagina p = traerPagina(PAGINA, true);
    if (p == Pagina::Cerrada) return;   // closed meanwhile: nothing of it is touched
    llenando_ = false;
    // a failed search, or one that finds nobody, leaves as Cancelar does
    if (p == Pagina::Fallo || grd1->Rows() == 0) {
        cmdCancelar_Click();
        return;
    }
    if (completa_ && grd1->Rows() == 1) {
        ClienteBuscado = grd1->celda(0, "Cod").toInt();
        Unload();
        return;
    }
    cmdSeleccionar->setEnabled(true);
    cmdCancelar->setEnabled(true);
}

frmBuscoCli::Pagina frmBuscoCli::traerPagina(int filas, bool primera)
{
    ui::Relleno relleno(this);
    bd::Conexion& cn = clientes().conexion();
    while (filas > 0 && !completa_) {
        const int faltas = marco::faltasDeLaBase();
        bd::RS rs = condcli::LeerPaginaNombres(cn, texto_, posicion_, filas);
        if (!rs) {
            // a search that failed is said, never shown as fewer customers than there are
            if (marco::faltasDeLaBase() == faltas)
                ui::MsgBox("No se pudo buscar el cliente: " + cn.error().descripcion, ui::vbExclamation);
            return Pagina::Fallo;
        }
        int leidas = 0;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext(), ++leidas) {
            posicion_.hay = true;
            posicion_.nombre = rs->campo("Cli_Nombre").texto();
            posicion_.cod = rs->campo("Cli_Cod").entero();
            grd1->agregarFila({rs->campo("Cli_Cod").texto(), posicion_.nombre, rs->campo("Cli_FacNombre").texto(),
                               rs->campo("Cli_Licencia").texto()});
            // the first row is the current one from the start
            if (grd1->Rows() == 1) grd1->MoveFirst();
            if (primera && (!relleno.seguir() || descargado_)) return Pagina::Cerrada;
        }
        filas -= leidas;
        if (filas > 0) {
            // this part has no more: the customers without a name follow those with one
            if (posicion_.sinNombre) completa_ = true;
            else posicion_ = {true, false, {}, 0};
        }
    }
    return Pagina::Leida;
}

void frmBuscoCli::alDesplazar()
{
    if (llenando_ || completa_ || descargado_ || grd1->Rows() == 0) return;
    QScrollBar* barra = grd1->tabla()->verticalScrollBar();
    // within a screen of the last row read
    if (barra->maximum() - barra->value() > barra->pageStep()) return;
    llenando_ = true;
    const Pagina p = traerPagina(PAGINA, false);
    llenando_ = false;
    if (p == Pagina::Fallo) completa_ = true;   // what could not be read is not asked again at every scroll
}

void frmBuscoCli::cmdSeleccionar_Click()
{
    if (llenando_ || grd1->Row() < 0) return;
    ClienteBuscado = grd1->texto("Cod").toInt();
    Unload();
}

void frmBuscoCli::cmdCancelar_Click()
{
    if (llenando_) return;
    ClienteBuscado = 0;
    Unload();
}
