/*
 * Asks for a month, a year and a company, reads that period's sales through clsVentas and saves
 * the record set as an Excel workbook. Form_Load proposes the previous month, using
 * PeriodoPropuesto. cmdExcel_Click checks the year, runs the query and asks for a file name only
 * when there is something to save. The month travels as a two-digit code from the combo to the
 * query and the file name.
 */
#include "mgmtreports/frmConvenioMultilateral.h"
#include "mgmtreports/listados_comun.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "sales/clsVentas.h"
#include "shell/Exportar.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QEL_VENTANA(frmConvenioMultilateral);

using namespace listados;

frmConvenioMultilateral::frmConvenioMultilateral()
{
    setObjectName("frmConvenioMultilateral");
    setCaption("Convenio Multilateral");
    setTabulacionVisible(true);
    auto* g = new QGridLayout(this);
    cboMeses = new ui::ComboLista(this);
    cboMeses->setObjectName("cboMeses");
    cboMeses->definirColumnas({"Cod", "Mes"}, 1, 0);
    txtAno = new QLineEdit(this);
    txtAno->setObjectName("txtAno");
    TeclasSoloEnteros(txtAno);
    ui::SeleccionarAlEntrar(txtAno);
    cboEmpresa = ComboEmpresas(this);
    g->addWidget(new QLabel("Período:", this), 0, 0);
    g->addWidget(cboMeses, 0, 1);
    g->addWidget(txtAno, 0, 2);
    g->addWidget(new QLabel("Empresa:", this), 1, 0);
    g->addWidget(cboEmpresa, 1, 1, 1, 2);
    auto* abajo = new QHBoxLayout;
    cmdExcel = Boton(this, "cmdExcel", "Salida Excel");
    cmdVolver = Boton(this, "cmdVolver", "&Volver");
    abajo->addStretch(1);
    abajo->addWidget(cmdExcel);
    abajo->addWidget(cmdVolver);
    g->addLayout(abajo, 2, 0, 1, 3);
    g->setColumnStretch(1, 1);
    // the year cannot be left empty
    QObject::connect(txtAno, &QLineEdit::editingFinished, this, [this] {
        // The focus goes back to an empty year only while the window is visible, so nothing is
        // pulled back once it is hidden.
        if (txtAno->text().trimmed().isEmpty() && isVisible()) txtAno->setFocus();
    });
    QObject::connect(cmdExcel, &QPushButton::clicked, this, [this] { cmdExcel_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { Unload(); });
}

// Going back by a month also handles the turn of the year: 15 January 2024 gives "12" and "2023".
// From 31 March, addMonths settles on the last day of February, so the month is still the right
// one.
QPair<QString, QString> frmConvenioMultilateral::PeriodoPropuesto(const QDate& hoy)
{
    const QDate anterior = hoy.addMonths(-1);
    return {QString("%1").arg(anterior.month(), 2, 10, QChar('0')), QString::number(anterior.year())};
}

// Year before month, so names sort by period: "2023" and "12" give "IIBB 202312.xlsx".
QString frmConvenioMultilateral::NombrePropuesto(const QString& ano, const QString& mes)
{
    return "IIBB " + ano + mes + ".xlsx";
}

void frmConvenioMultilateral::Form_Load()
{
    resize(ui::Pixeles(7740, logicalDpiX()), ui::Pixeles(3615, logicalDpiY()));
    CentrarForm(this);
    LlenarEmpresas(cboEmpresa);
    if (cboEmpresa->Rows() > 0) cboEmpresa->setCurrentIndex(cboEmpresa->Rows() - 1);
    static const char* const meses[] = {"Enero", "Febrero", "Marzo",     "Abril",   "Mayo",      "Junio",
                                        "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
    // Emptied first, so that loading the form again does not list the months twice.
    cboMeses->RemoveAll();
    for (int m = 1; m <= 12; ++m)
        cboMeses->AddItem(QString("%1").arg(m, 2, 10, QChar('0')) + SeparadorCampos + meses[m - 1]);
    // The combo must be filled before this, because the proposed month is selected by its code,
    // which has the same zero-padded form as the items: March is "03".
    const auto periodo = PeriodoPropuesto(reloj::hoy());
    cboMeses->setValue(periodo.first);
    txtAno->setText(periodo.second);
}

void frmConvenioMultilateral::cmdExcel_Click()
{
    const std::optional<int> ano = EnteroDeTexto(txtAno->text());
    // Text that gives no number is refused along with years that do not have four digits; 999 and
    // 10000 both fail. The query and the file name then use the parsed number, not the typed text.
    if (!ano || *ano < 1000 || *ano > 9999) {
        ui::MsgBox("Año incorrecto", ui::vbExclamation);
        txtAno->setFocus();
        return;
    }
    const QString mes = cboMeses->Value();
    clsVentas ventas;
    bool ok = false;
    bd::RS rs = ventas.ConvenioMultilateral(mes, QString::number(*ano), cboEmpresa->Value().toInt(), &ok);
    // A failed query and a period without sales get different messages, so an error is not taken
    // for a month with nothing to declare.
    if (!ok) {
        ui::MsgBox("No se pudieron leer las ventas del período.", ui::vbCritical);
        return;
    }
    if (!rs) {
        ui::MsgBox("No hay datos", ui::vbExclamation);
        return;
    }
    const QString ruta = ui::GuardarArchivo(QString(), RutaAplicacion + "/" + NombrePropuesto(QString::number(*ano), mes),
                                            "Libro de Microsoft Excel (*.xlsx);;Todos los archivos (*.*)");
    // An empty path ends the export quietly, with no file written.
    if (ruta.isEmpty()) return;
    // Success is announced only if ExportarExcel returns true.
    if (ExportarExcel(rs, ruta)) ui::MsgBox("Archivo '" + ruta + "' grabado", ui::vbInformation);
}
