/*
 * Searches the installations and migrations dated between two days and lists them in a grid, from
 * which other windows open for the selected customer. Form_Load sets the filters to the current
 * month, state "1" and both forms; cmdBuscar_Click passes them to clsClientes::consulParvix and
 * fills grd1. A successful fill turns on the row buttons through conFilas, and the handlers that
 * open a window read the customer's code or name back from the grid's current row. Part of that
 * hand-over goes through the shared ClienteActual and NombreCliente, so these are set before the
 * window is shown.
 */
#include "renewals/frmConsulParvix.h"
#include "catalogs/clsEstado.h"
#include "customers/clsClientes.h"
#include "platform/textofecha.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "shell/Exportar.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QEL_VENTANA(frmConsulParvix);

frmConsulParvix::frmConsulParvix()
{
    setCaption("Consulta de Parvix");
    setSinMaximizar(true);
    armar();
}

void frmConsulParvix::armar()
{
    // what a bold frame holds keeps the window's plain font
    QFont normal = font();
    normal.setBold(false);
    auto* raiz = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;

    auto* filtro = new QGridLayout;
    fecDesde = ui::CajaFecha(this, "fecDesde");
    fecHasta = ui::CajaFecha(this, "fecHasta");
    cboEstado = new ui::ComboLista(this);
    cboEstado->setObjectName("cboEstado");
    // Items pair a code with a description: the description is shown, and the code is what Value()
    // gives back for the search condition.
    cboEstado->definirColumnas({"Cod", "Estado"}, 1, 0);
    chkEstado = new QCheckBox("Todos", this);
    chkEstado->setObjectName("chkEstado");
    filtro->addWidget(new QLabel("Desde:", this), 0, 0);
    filtro->addWidget(fecDesde, 0, 1);
    filtro->addWidget(new QLabel("Hasta:", this), 0, 2);
    filtro->addWidget(fecHasta, 0, 3);
    filtro->addWidget(new QLabel("Estado:", this), 1, 0);
    filtro->addWidget(cboEstado, 1, 1, 1, 2);
    filtro->addWidget(chkEstado, 1, 3);
    arriba->addLayout(filtro);

    Frame1 = new QGroupBox("Forma", this);
    Frame1->setObjectName("Frame1");
    QFont negrita("Tahoma", 8);
    negrita.setBold(true);
    Frame1->setFont(negrita);
    auto* formas = new QHBoxLayout(Frame1);
    const char* captions[] = {"Instalaciones", "Migraciones", "Todas"};
    // The position in captions is the number the query receives as the form: 0 for installations,
    // 1 for migrations, 2 for both. Reordering the captions would change what is searched.
    for (int i = 0; i < 3; ++i) {
        optForma[i] = new QRadioButton(captions[i], Frame1);
        optForma[i]->setObjectName(QString("optForma(%1)").arg(i));
        optForma[i]->setFont(normal);
        formas->addWidget(optForma[i]);
        // clicked fires on the user's press but not on setChecked(), so code that checks a button
        // must also set forma_ itself, as Form_Load does.
        QObject::connect(optForma[i], &QRadioButton::clicked, this, [this, i] { optForma_Click(i); });
    }
    arriba->addWidget(Frame1);

    cmdBuscar = ui::Boton(this, "cmdBuscar", "Buscar");
    arriba->addWidget(cmdBuscar);
    arriba->addStretch(1);
    raiz->addLayout(arriba);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    // The first text of a column is the key that codigoFila and nombreFila look up, and
    // cmdBuscar_Click adds its values in this same order.
    grd1->definirColumnas({{"Cod", "Cod", 700}, {"Cliente", "Cliente", 3500}, {"Forma", "Forma", 700},
                           {"Fecha", "Fecha", 1100}, {"Telefono", "Telefono", 2000}, {"Localidad", "Localidad", 2000},
                           {"Provincia", "Provincia", 1800}});
    raiz->addWidget(grd1, 1);

    auto* abajo = new QHBoxLayout;
    // The button member is taken by reference and filled in here; the order of the calls is the
    // order on screen, with the stretch before cmdVolver pushing it to the right edge.
    auto boton = [&](QPushButton*& b, const char* nombre, const QString& caption) {
        b = ui::Boton(this, nombre, caption);
        abajo->addWidget(b);
    };
    boton(cmdDetalle, "cmdDetalle", "Detalle y visitas");
    boton(cmdDetFactu, "cmdDetFactu", "Detalle de Facturación");
    boton(cmdCuenta, "cmdCuenta", "Estado de Cuenta");
    boton(cmdExportar, "cmdExportar", "Exportar a Excel");
    abajo->addStretch(1);
    boton(cmdVolver, "cmdVolver", "&Volver");
    raiz->addLayout(abajo);

    QObject::connect(chkEstado, &QCheckBox::clicked, this, [this] { chkEstado_Click(); });
    QObject::connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscar_Click(); });
    QObject::connect(cmdDetalle, &QPushButton::clicked, this, [this] { cmdDetalle_Click(); });
    QObject::connect(cmdDetFactu, &QPushButton::clicked, this, [this] { cmdDetFactu_Click(); });
    QObject::connect(cmdCuenta, &QPushButton::clicked, this, [this] { cmdCuenta_Click(); });
    QObject::connect(cmdExportar, &QPushButton::clicked, this, [this] { cmdExportar_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
    grd1->alDobleClick([this] { grd1_DblClick(); });
    setTabulacionVisible(true);
}

void frmConsulParvix::Form_Load()
{
    marco()->resize(ui::Pixeles(14040, logicalDpiX()), ui::Pixeles(7425, logicalDpiY()));
    CentrarForm(this);
    const QDate hoy = reloj::hoy();
    // The range covers the whole current month, so in February 2024 it runs from the 1st to the
    // 29th.
    fecDesde->setDate(QDate(hoy.year(), hoy.month(), 1));
    fecHasta->setDate(QDate(hoy.year(), hoy.month(), hoy.daysInMonth()));
    clsEstado estados;
    // A null result leaves the combo without items, and the window still opens.
    if (bd::RS rs = estados.getEstado("", "Est_Id"))
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            cboEstado->AddItem(rs->campo("Est_Id").texto() + SeparadorCampos + rs->campo("Est_Desc").texto());
    cboEstado->setValue("1");
    chkEstado->setChecked(false);
    cboEstado->setEnabled(true);
    optForma[2]->setChecked(true);
    // Kept in step by hand with the button checked above, which raises no click.
    forma_ = 2;
    conFilas(false);
}

void frmConsulParvix::Form_Activate() { restaurar(); }

// With no row there is no customer to hand over.
void frmConsulParvix::conFilas(bool hay)
{
    for (QPushButton* b : {cmdExportar, cmdDetalle, cmdDetFactu, cmdCuenta}) b->setEnabled(hay);
}

void frmConsulParvix::chkEstado_Click()
{
    cboEstado->setEnabled(!chkEstado->isChecked());
    if (!chkEstado->isChecked()) cboEstado->setFocus();
}

void frmConsulParvix::optForma_Click(int indice) { forma_ = indice; }

// Text that is not a number gives 0, so the callers first make sure that a row is selected.
int frmConsulParvix::codigoFila() const { return grd1->texto("Cod").trimmed().toInt(); }
QString frmConsulParvix::nombreFila() const { return grd1->texto("Cliente"); }

void frmConsulParvix::cmdBuscar_Click()
{
    // The old rows go before the checks, so a bad range or an empty result leaves an empty grid
    // with its buttons off, not the rows of an earlier search.
    grd1->RemoveAll();
    conFilas(false);
    // Equal dates pass: they ask for a single day.
    if (fecHasta->date() < fecDesde->date()) {
        ui::MsgBox("Rango de fechas inválido", ui::vbExclamation);
        fecDesde->setFocus();
        return;
    }
    // the state goes into the condition as a number
    QString condicion;
    if (!chkEstado->isChecked()) condicion = "(Cli_Estado = " + QString::number(cboEstado->Value().toInt()) + ")";
    clsClientes clientes;
    bd::RS rs = clientes.consulParvix(fecDesde->date(), fecHasta->date(), forma_, condicion, "Fecha DESC");
    // A null recordset and one without rows end in the same message.
    if (!rs || rs->RecordCount() == 0) {
        ui::MsgBox("No hay datos para esa selección", ui::vbInformation);
        return;
    }
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const QDate fecha = rs->campo("Fecha").fecha();
        grd1->agregarFila({rs->campo("Cli_Cod").texto(), rs->campo("Cli_Nombre").texto(), rs->campo("Tipo").texto(),
                           TextoFecha(fecha, FormatoFechaCorta()), rs->campo("Cli_Tel").texto(),
                           rs->campo("Cli_Localidad").texto(), rs->campo("Prov_Nombre").texto()});
    }
    grd1->setCaption(QString::number(grd1->Rows()) + " clientes");
    // Selects a row before the buttons are enabled, since their handlers return without effect
    // when Row() is negative.
    grd1->MoveFirst();
    conFilas(true);
}

void frmConsulParvix::cmdExportar_Click()
{
    if (grd1->Rows() == 0) return;
    // On 5 March 2024 the proposed name is "Parvix 2024-03-05" in the application's folder.
    const QString ruta = ui::GuardarArchivo(QString(), RutaAplicacion + "/Parvix " + reloj::hoy().toString("yyyy-MM-dd"),
                                            "Documento de texto (*.txt);;Todos los archivos (*.*)");
    if (ruta.isEmpty()) return;
    if (GrillaATexto(*grd1, ruta)) ui::MsgBox("Se generó correctamente el Archivo: \n\n" + ruta, ui::vbInformation);
}

void frmConsulParvix::cmdCuenta_Click()
{
    if (grd1->Row() < 0) return;
    // The name travels in the shared variable and the code in the tag. Both shared values are
    // reset once the call returns, so that a window opened later does not pick up this customer.
    NombreCliente = nombreFila();
    ui::MostrarConTag("frmCuenta", QString::number(codigoFila()), ui::Modo::Modeless, this);
    ClienteActual = 0;
    NombreCliente.clear();
}

void frmConsulParvix::cmdDetalle_Click()
{
    if (grd1->Row() < 0) return;
    MostrarConCliente("frmDetalle", "ConsulParvix", codigoFila(), this, nombreFila());
}

void frmConsulParvix::cmdDetFactu_Click()
{
    if (grd1->Row() < 0) return;
    MostrarConCliente("frmPrefa", "*", codigoFila(), this);
}

void frmConsulParvix::grd1_DblClick()
{
    // A double click can come while the grid is empty, when there is no customer to open.
    if (grd1->Rows() == 0 || grd1->Row() < 0) return;
    // the record opens beside this list; the code is spent once it has loaded
    ClienteActual = codigoFila();
    ui::MostrarConTag("frmDCliente", "Consulta", ui::Modo::Modeless, this);
}
