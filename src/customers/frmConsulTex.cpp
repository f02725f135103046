/*
 * Looks one typed text up in three sets of columns at once and lists the hits in three grids. A
 * search trims the text, builds one OR condition per column list, runs three queries through
 * clsNegocios and then fills grd1, grd2 and grd3 in that order. Events run between rows, so
 * llenando_ holds off a second search and Volver until the last grid is full, and cerrada_, set on
 * unload, ends a fill whose window has closed. Once a fill has returned false, the search must not
 * touch the window again.
 */
#include "customers/frmConsulTex.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/espera.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "shell/clsNegocios.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QEL_VENTANA(frmConsulTex);

frmConsulTex::frmConsulTex()
{
    setObjectName("frmConsulTex");
    setCaption("Consulta Avanzada");
    resize(1180, 620);
    armar();
}

void frmConsulTex::armar()
{
    txtTexto = new QLineEdit(this);
    txtTexto->setObjectName("txtTexto");
    cmdBuscar = new QPushButton("Buscar", this);
    cmdBuscar->setObjectName("cmdBuscar");
    cmdBuscar->setDefault(true);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->setCaption("Clientes");
    grd1->definirColumnas({{"Cod", {}, 1217}, {"Nombre", {}, 5318}});
    grd2 = new ui::Grilla(this);
    grd2->setObjectName("grd2");
    grd2->setCaption("Detalle");
    grd2->definirColumnas({{"Cod", {}, 900}, {"Nombre", {}, 4736}, {"Deta", {}, 3200}, {"Deta 2", {}, 3200}});
    grd3 = new ui::Grilla(this);
    grd3->setObjectName("grd3");
    grd3->setCaption("Llamados");
    grd3->definirColumnas({{"Cod", {}, 1402}, {"Nombre", {}, 3200}, {"Telefono", {}, 3200}, {"Asunto", {}, 3200},
                           {"Contacto", {}, 3200}, {"Descripcion", {}, 3200}});

    // no action is defined for these two
    cmdExportar = new QPushButton("Exportar Grilla", this);
    cmdExportar->setObjectName("cmdExportar");
    cmdImprimir = new QPushButton("Imprimir Grilla", this);
    cmdImprimir->setObjectName("cmdImprimir");
    cmdVolver = new QPushButton("Volver", this);
    cmdVolver->setObjectName("cmdVolver");

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel("Texto a Buscar:", this));
    arriba->addWidget(txtTexto, 1);
    arriba->addWidget(cmdBuscar);
    auto* listas = new QHBoxLayout;
    listas->addWidget(grd1, 2);
    listas->addWidget(grd2, 3);
    listas->addWidget(grd3, 3);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(cmdExportar);
    abajo->addWidget(cmdImprimir);
    abajo->addStretch(1);
    abajo->addWidget(cmdVolver);
    auto* l = new QVBoxLayout(this);
    l->addLayout(arriba);
    l->addLayout(listas, 1);
    l->addLayout(abajo);

    QObject::connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscar_Click(); });
    // Enter in the text box searches: Buscar is the window's default button
    ui::AlPulsarEnter(txtTexto, [this] { cmdBuscar_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
    setTabulacionVisible(true);
}

const QStringList& frmConsulTex::CamposClientes()
{
    static const QStringList c{"Cli_Nombre", "Cli_Domicilio", "Cli_CPA", "Cli_Localidad", "Cli_Tel", "Cli_Fax", "Cli_Celular",
                               "Cli_Email", "Cli_Licencia", "Cli_FacNombre", "Cli_CUIT", "Cli_FacDomicilio", "Cli_FacCPA",
                               "Cli_FacLocalidad", "Cli_NroTarjeta", "Cli_Equipo", "Cli_Interfaces", "Cli_Observaciones",
                               "Cli_HorarioAtencion", "Cli_EmailFac"};
    return c;
}

const QStringList& frmConsulTex::CamposDetalle()
{
    static const QStringList c{"Det_Detalle", "Det2_Detalle"};
    return c;
}

const QStringList& frmConsulTex::CamposLlamados()
{
    static const QStringList c{"Ll_Telefono", "Ll_Asunto", "Lld_Contacto", "Lld_Descripcion"};
    return c;
}

// With texto "sol" and the two Det columns the result is "Det_Detalle like P", a line break, then
// "OR Det2_Detalle like P", where P is what bd::ConComodines returns for "%sol%". The chain
// carries no brackets of its own, so joining it to another condition with AND needs them round it.
// An empty column list gives an empty condition.
QString frmConsulTex::Condicion(const QString& texto, const QStringList& campos)
{
    const QString patron = bd::ConComodines("%" + texto + "%");
    QString c;
    for (qsizetype i = 0; i < campos.size(); ++i)
        c += (i ? "OR " : "") + campos[i] + " like " + patron + " \r\n";
    return c;
}

void frmConsulTex::Form_Load() { txtTexto->clear(); }

void frmConsulTex::Form_Unload() { cerrada_ = true; }

void frmConsulTex::cmdVolver_Click()
{
    if (llenando_) return;
    Unload();
}

void frmConsulTex::cmdBuscar_Click()
{
    // The flag is needed besides the disabled button: Enter in the text box calls this method
    // directly.
    if (llenando_) return;
    // Emptied before the text is looked at, so searching for a blank text clears the earlier hits.
    grd1->RemoveAll();
    grd2->RemoveAll();
    grd3->RemoveAll();
    const QString t = txtTexto->text().trimmed();
    if (t.isEmpty()) return;

    ui::PunteroEspera();
    // Declared outside the block because neg is gone by the time the rows are read.
    bd::RS clientes, notas, llamados;
    {
        clsNegocios neg;
        clientes = neg.GranConsulta(Condicion(t, CamposClientes()));
        notas = neg.GranConsultaD(Condicion(t, CamposDetalle()));
        llamados = neg.GranConsultaLL(Condicion(t, CamposLlamados()));
    }
    ui::PunteroNormal();

    llenando_ = true;
    cmdBuscar->setEnabled(false);
    cmdVolver->setEnabled(false);
    // An early return leaves llenando_ and the buttons as they are: the window may be gone, so its
    // members must not be written.
    if (!llenar(grd1, clientes, {"Cli_Cod", "Cli_Nombre"})) return;
    if (!llenar(grd2, notas, {"Det_Cliente", "Cli_Nombre", "Det_Detalle", "Det2_Detalle"})) return;
    if (!llenar(grd3, llamados, {"Cli_Cod", "Cli_Nombre", "Ll_Telefono", "Ll_Asunto", "Lld_Contacto", "Lld_Descripcion"})) return;
    llenando_ = false;
    cmdBuscar->setEnabled(true);
    cmdVolver->setEnabled(true);
}

// A null record set counts as a finished fill, so the next grid still gets its rows. The order of
// campos must follow the grid's columns: in grd2, Det_Cliente lands under Cod and Det2_Detalle
// under Deta 2.
bool frmConsulTex::llenar(ui::Grilla* g, const bd::RS& rs, const QStringList& campos)
{
    if (!rs) return true;
    ui::Relleno relleno(this);
    QStringList celdas;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        celdas.clear();
        for (const QString& c : campos) celdas << rs->campo(c).texto();
        // as cells: a tab inside a note stays in its column
        g->agregarFila(celdas);
        // seguir() is asked first: when it says stop, cerrada_, a member of a window that may no
        // longer exist, is not read.
        if (!relleno.seguir() || cerrada_) return false;
    }
    return true;
}
