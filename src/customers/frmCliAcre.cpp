/*
 * Fills a grid with the customers in credit and hands the current one to its account statement.
 * cmdProcesar_Click takes company, date and margin from the controls, asks clsVentas::CliAcre for
 * the rows and adds each balance to total_ as it writes it. Events run during that fill, so
 * procesando_ turns away further clicks and cerrando_, set by Form_Unload, ends the loop.
 * cmdCuenta is enabled only after a complete fill, and cmdCuenta_Click then passes the row's code
 * and name to frmCuenta.
 */
#include "customers/frmCliAcre.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "sales/clsVentas.h"
#include "shell/Todo.h"
#include "shell/clsEmpresa.h"
#include "shell/globales.h"
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

QEL_VENTANA(frmCliAcre);

// The widgets get this window or Frame1 as parent, so Qt deletes them with it and the pointers in
// the class own nothing.
frmCliAcre::frmCliAcre()
{
    setCaption("Clientes Acreedores");
    setTabulacionVisible(true);
    auto* raiz = new QVBoxLayout(this);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName("Frame1");
    auto* g = new QGridLayout(Frame1);
    cboEmpresa = new ui::ComboLista(Frame1);
    cboEmpresa->setObjectName("cboEmpresa");
    // Each row is the code followed by the name; setValue and Value work with the code, which
    // cmdProcesar_Click turns into a number.
    cboEmpresa->definirColumnas({"Cod", "Empresa"}, 1, 0);
    fecHasta = ui::CajaFecha(Frame1, "fecHasta");
    fecHasta->setObjectName("fecHasta");
    fecHasta->setCalendarPopup(true);
    fecHasta->setDisplayFormat(FormatoFechaCorta());
    mskFiltro = new QLineEdit(Frame1);
    mskFiltro->setObjectName("mskFiltro");
    // up to fourteen whole digits, what an amount holds
    mskFiltro->setMaxLength(14);
    ui::SeleccionarAlEntrar(mskFiltro);
    cmdProcesar = new QPushButton("Procesar", Frame1);
    cmdProcesar->setObjectName("cmdProcesar");
    g->addWidget(new QLabel("Empresa:", Frame1), 0, 0);
    g->addWidget(cboEmpresa, 0, 1, 1, 2);
    g->addWidget(new QLabel("Fecha Hasta:", Frame1), 1, 0);
    g->addWidget(fecHasta, 1, 1);
    g->addWidget(new QLabel("Filtrar saldos menores a:", Frame1), 2, 0);
    g->addWidget(mskFiltro, 2, 1);
    g->addWidget(cmdProcesar, 2, 2);
    g->setColumnStretch(1, 1);
    raiz->addWidget(Frame1);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->setCaption("Clientes Acreedores");
    ui::ColumnaGrilla saldo{"Saldo", "Saldo", 3200};
    grd1->definirColumnas({{"Cliente", "Cliente", 1191}, {"Nombre", "Nombre", 6165}, saldo});
    raiz->addWidget(grd1, 1);

    auto* abajo = new QHBoxLayout;
    abajo->addWidget(new QLabel("Total:", this));
    lblTotal = new QLabel(this);
    lblTotal->setObjectName("lblTotal");
    lblTotal->setMinimumWidth(ui::Pixeles(1800, logicalDpiX()));
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotal->setFrameShape(QFrame::Panel);
    lblTotal->setFrameShadow(QFrame::Sunken);
    abajo->addWidget(lblTotal);
    abajo->addStretch(1);
    cmdCuenta = new QPushButton("Estado de Cuenta", this);
    cmdCuenta->setObjectName("cmdCuenta");
    cmdCuenta->setEnabled(false);
    abajo->addWidget(cmdCuenta);
    cmdVolver = new QPushButton("Volver", this);
    cmdVolver->setObjectName("cmdVolver");
    abajo->addWidget(cmdVolver);
    raiz->addLayout(abajo);

    QObject::connect(cmdProcesar, &QPushButton::clicked, this, [this] { cmdProcesar_Click(); });
    QObject::connect(cmdCuenta, &QPushButton::clicked, this, [this] { cmdCuenta_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
}

void frmCliAcre::Form_Load()
{
    // sized once, before it shows: a return to the window keeps the size the user gave it
    marco()->resize(ui::Pixeles(7470, logicalDpiX()), ui::Pixeles(6780, logicalDpiY()));
    clsEmpresa empresas;
    if (bd::RS rs = empresas.getEmpresa("", "Emp_Id")) {
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            const QString id = rs->campo("Emp_Id").texto();
            // the combo takes its columns from one text: a tab in a name must not split it
            cboEmpresa->AddItem(id + SeparadorCampos + rs->campo("Emp_Nombre").texto().replace('\t', ' '));
            // Set again for each company, so the last one read stays chosen: with codes 1, 2 and 3
            // the combo ends on 3.
            cboEmpresa->setValue(id);
        }
    }
    fecHasta->setDate(reloj::hoy());
    // set once: a return to the window (from the statement it opened) keeps the filter and the
    // total of the list it still shows
    mskFiltro->setText("0");
    lblTotal->setText(Moneda().formatoMoneda());
}

void frmCliAcre::Form_Unload() { cerrando_ = true; }

Moneda frmCliAcre::ValorFiltro(const QString& texto)
{
    // read as every typed amount ("1.000,00" is a thousand); what names no amount, or a negative
    // one, filters nothing
    bool ok = false;
    const Moneda m = Moneda::leerTecleado(texto.trimmed(), &ok);
    // The strict comparison sends 0 and negative amounts down the same path as unreadable text, so
    // a caller gets either a margin above zero or exactly zero.
    return ok && m > Moneda() ? m : Moneda();
}

// Empties the list and the total first, then queries and fills row by row. Each way out after
// procesando_ is set goes through terminar, which releases the buttons again.
void frmCliAcre::cmdProcesar_Click()
{
    if (procesando_) return;
    procesando_ = true;
    QPointer<frmCliAcre> yo(this);
    // the buttons stay out of reach while the list fills; a close ends the fill
    for (QPushButton* b : {cmdProcesar, cmdVolver}) b->setEnabled(false);
    // Takes yo by value and tests it, because the window may have been destroyed while events ran;
    // the members must not be touched then. listo says whether the list is complete enough to open
    // a statement from it.
    auto terminar = [yo](bool listo) {
        if (!yo) return;
        yo->procesando_ = false;
        yo->cmdProcesar->setEnabled(true);
        yo->cmdVolver->setEnabled(true);
        yo->cmdCuenta->setEnabled(listo);
    };
    auto sigue = [yo] { return yo && !yo->cerrando_; };

    grd1->RemoveAll();
    cmdCuenta->setEnabled(false);
    total_ = Moneda();
    lblTotal->setText(total_.formatoMoneda());
    // Lets the emptied list and total be painted before the query blocks the thread. The window
    // may close here, hence the test that follows.
    ui::DoEvents();
    if (!sigue()) return terminar(false);

    PunteroEspera();
    // Text that is no number gives company 0.
    const int empresa = cboEmpresa->Value().toInt();
    const QDate hasta = fecHasta->date();
    const Moneda margen = ValorFiltro(mskFiltro->text());
    clsVentas ventas;
    // The margin acts only inside this query: the loop below adds and totals each row it returns
    // without filtering again.
    bd::RS rs = ventas.CliAcre(empresa, hasta, margen, "Cli_Cod");
    PunteroNormal();
    if (!rs) {
        ui::MsgBox("No hay Clientes con esa condición", ui::vbInformation);
        return terminar(false);
    }
    ui::Relleno relleno(this);
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const Moneda saldo = rs->campo("Saldo").moneda();
        grd1->agregarFila({rs->campo("Cli_Cod").texto(), rs->campo("Cli_FacNombre").texto(), saldo.formatoMoneda()});
        total_ += saldo;
        // seguir is asked first, so cerrando_ is read only when the fill may go on. A fill cut
        // short leaves the label at zero, since the total is written after the loop.
        if (!relleno.seguir() || cerrando_) return terminar(false);
    }
    // With balances of 100 and 50, total_ goes 0, 100, 150 and the label shows only the 150.
    lblTotal->setText(total_.formatoMoneda());
    grd1->MoveFirst();
    terminar(true);
    // Nothing of the window is touched after this, as the events may close it.
    ui::DoEvents();
}

void frmCliAcre::cmdCuenta_Click()
{
    // Without a current row there is no code or name to hand over.
    if (procesando_ || grd1->Row() < 0) return;
    NombreCliente = grd1->texto("Nombre");
    ui::MostrarConTag("frmCuenta", grd1->texto("Cliente"));
    // The shared name is emptied as soon as the call returns, so the statement has to take it
    // before that.
    NombreCliente.clear();
}

void frmCliAcre::cmdVolver_Click()
{
    if (procesando_) return;
    Unload();
}
