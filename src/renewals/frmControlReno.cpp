/*
 * Lists the customers whose renewal falls due in a given month and year, and exports that list to
 * a workbook. cmdBuscar_Click queries clsClientes::ControlReno, fills the grid and only then keeps
 * the recordset in ultima_, which cmdExcel_Click later copies and exports. While the grid is
 * filling, ocupada_ holds off a second search and the closing of the window. The remaining buttons
 * open other windows for the customer in the grid's current row.
 */
#include "renewals/frmControlReno.h"
#include "customers/clsClientes.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "shell/Exportar.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

QEL_VENTANA(frmControlReno);

namespace frmcontrolreno_ {
// Indexed from 0, so month m is meses[m - 1].
const char* const meses[] = {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio",
                             "Agosto", "Septiembre", "Octubre", "Noviembre", "Diciembre"};
}

frmControlReno::frmControlReno()
{
    setCaption("Control de Renovaciones");
    setSinMaximizar(true);
    armar();
}

void frmControlReno::armar()
{
    // what a bold frame holds keeps the window's plain font
    QFont normal = font();
    normal.setBold(false);
    auto* raiz = new QVBoxLayout(this);

    Frame1 = new QGroupBox("Filtro", this);
    Frame1->setObjectName("Frame1");
    QFont negrita("Tahoma", 8);
    negrita.setBold(true);
    Frame1->setFont(negrita);
    auto* filtro = new QHBoxLayout(Frame1);
    Label1 = new QLabel("Mes:", Frame1);
    Label1->setObjectName("Label1");
    Label1->setFont(normal);
    cboMes = new ui::ComboLista(Frame1);
    cboMes->setObjectName("cboMes");
    cboMes->setFont(normal);
    // The month's name is shown and its number is the value, which the query takes.
    cboMes->definirColumnas({"Cod", "Mes"}, 1, 0);
    txtAno = new QLineEdit(Frame1);
    txtAno->setObjectName("txtAno");
    txtAno->setFont(normal);
    txtAno->setMaxLength(4);
    TeclasSoloEnteros(txtAno);
    ui::SeleccionarAlEntrar(txtAno);
    cmdBuscar = ui::Boton(Frame1, "cmdBuscar", "Buscar");
    cmdBuscar->setFont(normal);
    filtro->addWidget(Label1);
    filtro->addWidget(cboMes, 1);
    filtro->addWidget(txtAno);
    filtro->addWidget(cmdBuscar);
    raiz->addWidget(Frame1);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->definirColumnas({{"Cod", "Cod", 700}, {"Cliente", "Cliente", 4000}, {"Vto", "Vto", 900}});
    raiz->addWidget(grd1, 1);

    auto* abajo = new QHBoxLayout;
    // The handler comes in as a member pointer and is captured by value, because the connection
    // outlives this call and its parameters.
    auto boton = [&](QPushButton*& b, const char* nombre, const QString& caption, void (frmControlReno::*h)()) {
        b = ui::Boton(this, nombre, caption);
        abajo->addWidget(b);
        QObject::connect(b, &QPushButton::clicked, this, [this, h] { (this->*h)(); });
    };
    boton(cmdRenueva, "cmdRenueva", "Renovaciones", &frmControlReno::cmdRenueva_Click);
    boton(cmdCuenta, "cmdCuenta", "Estado de Cuenta", &frmControlReno::cmdCuenta_Click);
    boton(cmdCliente, "cmdCliente", "Ver Cliente", &frmControlReno::cmdCliente_Click);
    boton(cmdExcel, "cmdExcel", "Exportar a Excel", &frmControlReno::cmdExcel_Click);
    abajo->addStretch(1);
    boton(cmdVolver, "cmdVolver", "Volver", &frmControlReno::cmdVolver_Click);
    raiz->addLayout(abajo);

    // Connected on its own because it sits inside the filter frame and is not made by the helper
    // for the bottom row.
    QObject::connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscar_Click(); });
    setTabulacionVisible(true);
}

void frmControlReno::Form_Load()
{
    marco()->resize(ui::Pixeles(7395, logicalDpiX()), ui::Pixeles(5565, logicalDpiY()));
    CentrarForm(this);
    acciones(false);
    cboMes->RemoveAll();
    // Items go from 1 with "Enero" to 12 with "Diciembre", code first, to match the columns
    // defined in armar.
    for (int m = 1; m <= 12; ++m) cboMes->AddItem(QString::number(m) + SeparadorCampos + frmcontrolreno_::meses[m - 1]);
    const QDate hoy = reloj::hoy();
    // Picks the current month by its text, taken from the same table that filled the list.
    cboMes->setText(frmcontrolreno_::meses[hoy.month() - 1]);
    txtAno->setText(QString::number(hoy.year()));
}

void frmControlReno::acciones(bool habilitadas)
{
    for (QPushButton* b : {cmdCliente, cmdCuenta, cmdRenueva, cmdExcel}) b->setEnabled(habilitadas);
}

// Gives 0 when the cell holds no number; the callers check for a selected row first.
int frmControlReno::codigoFila() const { return grd1->texto("Cod").trimmed().toInt(); }
QString frmControlReno::nombreFila() const { return grd1->texto("Cliente"); }

void frmControlReno::cmdBuscar_Click()
{
    // A search asked for while another is still filling the grid is dropped, as both would write
    // to the same rows.
    if (ocupada_) return;
    acciones(false);
    grd1->RemoveAll();
    grd1->setCaption("Control Renovaciones");
    // Dropped before the checks, so a search that fails or finds nothing leaves nothing for
    // cmdExcel_Click to export.
    ultima_.reset();
    // the year goes into the query as a number, never as typed text
    const std::optional<int> ano = EnteroDeTexto(txtAno->text());
    // An empty box or text that is not a whole number stops here, before the database is asked.
    if (!ano) {
        ui::MsgBox("El AÑO debe ser numérico", ui::vbExclamation);
        txtAno->setFocus();
        return;
    }
    const int mes = cboMes->Value().toInt();
    // Read before the fill, so the export is named after the month that was searched even if the
    // combo has changed since.
    const QString mesTexto = cboMes->Text();
    clsClientes clientes;
    bd::RS rs = clientes.ControlReno(*ano, mes);
    if (!rs || rs->RecordCount() == 0) {
        ui::MsgBox("No hay Vencimientos en ese mes", ui::vbExclamation);
        return;
    }
    ui::Relleno relleno(this);
    // From here to the end of the fill, cmdBuscar_Click and cmdVolver_Click return at once and
    // Form_QueryUnload refuses to close, so the window outlasts the loop that writes to it.
    ocupada_ = true;
    cmdBuscar->setEnabled(false);
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        // The due month is month and year joined with no separator: "03" and "2025" show as
        // "032025".
        grd1->agregarFila({rs->campo("Cli_Cod").texto(), rs->campo("Cli_Nombre").texto(),
                           rs->campo("mes").texto() + rs->campo("ano").texto()});
        if (!relleno.seguir()) return;
    }
    ocupada_ = false;
    cmdBuscar->setEnabled(true);
    // Set only once all the rows are in the grid, so an export matches a completed search. It
    // shares the recordset with rs, not a copy of it.
    ultima_ = rs;
    mesBuscado_ = mesTexto;
    grd1->MoveFirst();
    grd1->setCaption(QString::number(grd1->Rows()) + " Clientes");
    acciones(true);
}

void frmControlReno::cmdCliente_Click()
{
    if (grd1->Row() < 0) return;
    MostrarConCliente("frmDCliente", "Consulta", codigoFila(), this);
}

void frmControlReno::cmdCuenta_Click()
{
    if (grd1->Row() < 0) return;
    // frmCuenta gets the name through the shared variable and the code through its tag; both
    // shared values are cleared after the call so they do not leak into the next window.
    NombreCliente = nombreFila();
    ui::MostrarConTag("frmCuenta", QString::number(codigoFila()), ui::Modo::Modeless, this);
    ClienteActual = 0;
    NombreCliente.clear();
}

void frmControlReno::cmdRenueva_Click()
{
    if (grd1->Row() < 0) return;
    MostrarConCliente("frmRenovaciones", QString(), codigoFila(), this, nombreFila());
}

void frmControlReno::cmdExcel_Click()
{
    // Empty until a search has completed, and again after one that found nothing.
    if (!ultima_) return;
    const QString ruta = ui::GuardarArchivo(QString(), "Vencimientos Parvix " + mesBuscado_ + ".xlsx",
                                            "Libro de Microsoft Office Excel (*.xlsx)");
    if (ruta.isEmpty()) return;
    // the export releases what it is handed: it gets a copy, so the next press exports again;
    // the field names as the query writes them, whatever letter case the server gives back
    std::vector<QVector<QVariant>> filas;
    filas.reserve(size_t(ultima_->RecordCount()));
    // The walk moves the cursor of the kept recordset, so it starts with MoveFirst: an earlier
    // export left it at the end.
    for (ultima_->MoveFirst(); !ultima_->Eof(); ultima_->MoveNext())
        filas.push_back({ultima_->campo("Cli_Cod").variant(), ultima_->campo("Cli_Nombre").variant(),
                         ultima_->campo("ano").variant(), ultima_->campo("mes").variant()});
    bd::RS copia = std::make_shared<bd::Recordset>(QStringList{"Cli_Cod", "Cli_Nombre", "ano", "mes"}, filas);
    copia->MoveFirst();
    if (ExportarExcel(copia, ruta)) ui::MsgBox("Archivo generado: \r\n\r\n" + ruta, ui::vbInformation);
}

void frmControlReno::cmdVolver_Click()
{
    // During a fill the kept rows must stay and the window must not go away, so the press is
    // ignored.
    if (ocupada_) return;
    ultima_.reset();
    Unload();
}
