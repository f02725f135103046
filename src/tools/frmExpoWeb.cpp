/*
 * Writes three text files from the database: web customers, their first keys, and the sales
 * vouchers between two dates. Both customer exports go through clientesWeb, which picks the
 * customers and their mail addresses, while each caller supplies the function that formats a line.
 * The voucher export runs its own query and asks for the file's path once there are rows to write.
 * In all three, the text is built whole in memory before escribir puts it on disk. The buttons are
 * disabled and corriendo_ is raised while rows are read, because the loops let window events in.
 */
#include "tools/frmExpoWeb.h"
#include "platform/db/conexion.h"
#include "platform/net/codificacion.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/relleno.h"
#include "shell/globales.h"
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>

QEL_VENTANA(frmExpoWeb);

namespace frmexpoweb_ {

// The whole file in one go: written beside under a temporary name, then put in place, so a
// failure leaves the earlier file as it was.
bool escribir(const QString& ruta, const QString& texto, bool soloDueno)
{
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The permissions are narrowed before any byte is written, so the temporary file holds the
    // text under owner-only access from the start.
    if (soloDueno)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The result of write is not tested here: QSaveFile remembers a failed write, and commit then
    // returns false and leaves the target alone.
    f.write(codif::aWindows1252(texto));
    if (!f.commit())
        return false;
    // Set again on the final path once the file is in place. A false from this step means the new
    // file is already there but its permissions could not be set.
    return !soloDueno || QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Drops spaces at the end only; leading spaces and other blanks stay. A text made of spaces alone
// comes back empty, which the choice of address in clientesWeb relies on.
QString sinFinal(const QString& s)
{
    int n = int(s.size());
    while (n > 0 && s[n - 1] == ' ')
        --n;
    return s.left(n);
}

} // namespace frmexpoweb_

using namespace frmexpoweb_;

frmExpoWeb::frmExpoWeb()
{
    setObjectName("frmExpoWeb");
    setCaption("Exportacion para Pagina Web");
    setSinMaximizar(true);
    resize(ui::Pixeles(11595, 96), ui::Pixeles(5220, 96));

    fecDesde = ui::CajaFecha(this, "fecDesde");
    fecHasta = ui::CajaFecha(this, "fecHasta");
    cmdExpoFac = ui::Boton(this, "cmdExpoFac", "Exportar Fcturas ");
    cmdExpoCli = ui::Boton(this, "cmdExpoCli", "Exportar Clientes Web");
    Command1 = ui::Boton(this, "Command1", "Exportar Claves Web");
    cmdVolver = ui::Boton(this, "cmdVolver", "Volver");

    auto* l = new QGridLayout(this);
    l->addWidget(new QLabel("Desde:", this), 0, 0);
    l->addWidget(fecDesde, 0, 1);
    l->addWidget(new QLabel("Hasta:", this), 0, 2);
    l->addWidget(fecHasta, 0, 3);
    l->addWidget(cmdExpoFac, 0, 4);
    l->addWidget(cmdExpoCli, 1, 4);
    l->addWidget(Command1, 2, 4);
    l->addWidget(cmdVolver, 4, 4);
    // Row 3 and column 5 hold no widgets and take the spare room, which keeps cmdVolver at the
    // bottom and the controls at the left.
    l->setRowStretch(3, 1);
    l->setColumnStretch(5, 1);

    QObject::connect(cmdExpoFac, &QPushButton::clicked, this, [this] { cmdExpoFac_Click(); });
    QObject::connect(cmdExpoCli, &QPushButton::clicked, this, [this] { cmdExpoCli_Click(); });
    QObject::connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
}

void frmExpoWeb::Form_Load()
{
    // The range starts as the whole current month. Going to the next month's first day and back
    // one gives the right last day: from 1 February 2024 to 1 March, then 29 February.
    const QDate hoy = reloj::hoy();
    const QDate primero(hoy.year(), hoy.month(), 1);
    fecDesde->setDate(primero);
    fecHasta->setDate(primero.addMonths(1).addDays(-1));
}

void frmExpoWeb::habilitar(bool si)
{
    // A count, not a flag: each habilitar(false) adds one and each habilitar(true) takes one away,
    // so calls must be paired for the window to be able to close again.
    corriendo_ += si ? -1 : 1;
    for (QPushButton* b : {cmdExpoFac, cmdExpoCli, Command1, cmdVolver})
        b->setEnabled(si);
}

void frmExpoWeb::ClaseWeb(const QString& tipo, QString* comprobante, QString* clase)
{
    // The letter's position gives both answers: divided by 4 it picks the kind, and the remainder
    // picks the class. "L" is at 6, so 6 / 4 = 1 is "ND" and 6 % 4 = 2 is "C". Reordering the
    // letters changes both results.
    static const QString letras = "AXKPBYLQCZMR";
    static const char* const comprobantes[] = {"FC", "ND", "NC"};
    static const char* const clases[] = {"A", "B", "C", "M"};
    const QString t = tipo.trimmed().toUpper();
    // The length test is needed because indexOf would also find an empty text, at 0, or a run such
    // as "AX".
    const int i = t.size() == 1 ? int(letras.indexOf(t)) : -1;
    *comprobante = i < 0 ? "--" : comprobantes[i / 4];
    *clase = i < 0 ? "-" : clases[i % 4];
}

QString frmExpoWeb::ImporteWeb(const Moneda& m)
{
    QString s = m.aTextoSQL();
    // Zeros are cut only after a decimal point, or "1500" would become "15". "1500.50" gives
    // "1500.5", and "1500.00" loses its zeros and then the point.
    if (s.contains('.')) {
        while (s.endsWith('0'))
            s.chop(1);
        if (s.endsWith('.'))
            s.chop(1);
    }
    return s;
}

bool frmExpoWeb::clientesWeb(const std::function<QString(const bd::Recordset&, const QString&, const QString&)>& linea,
                             QString* texto)
{
    bd::Conexion cn(CadenaConexion);
    bd::RS rs;
    if (cn.abrir())
        rs = cn.consultar("SELECT Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_Email, Cli_EmailFac, Cli_CUIT, Cli_TipoIva "
                          "FROM Clientes WHERE Cli_Estado = 1 "
                          "AND EXISTS (SELECT 1 FROM Prefacturas WHERE Pre_Familia = Cli_Cod) "
                          "AND COALESCE(Cli_Negro, 0) <> 1 ORDER BY Cli_Cod");
    // rs stays null both when the connection does not open and when the query fails, so one test
    // covers the two.
    if (!rs) {
        ui::MsgBox("No se pudo leer los clientes: " + cn.error().descripcion, ui::vbExclamation);
        return false;
    }
    texto->clear();
    int n = 0;
    ui::Relleno relleno(this);
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString email = sinFinal(rs->campo("Cli_Email").texto());
        const QString emailFac = sinFinal(rs->campo("Cli_EmailFac").texto());
        // Each address stands in for the other when that one is empty, so linea gets two filled
        // texts even if the customer has just one.
        const QString web = email.isEmpty() ? emailFac : email;
        // A chosen address of one character counts as none, and the customer is left out of both
        // files.
        if (web.size() <= 1)
            continue;
        *texto += linea(*rs, web, emailFac.isEmpty() ? email : emailFac) + "\r\n";
        ++n;
        if (!relleno.seguir()) return false;
    }
    // the events of the run are let in while it still holds the window
    if (!relleno.ceder()) return false;
    if (n == 0) {
        ui::MsgBox("No hay datos para exportar", ui::vbInformation);
        return false;
    }
    return true;
}

void frmExpoWeb::cmdExpoCli_Click()
{
    habilitar(false);
    QString texto;
    const bool hay = clientesWeb(
        [](const bd::Recordset& rs, const QString& mail, const QString& mailFac) {
            auto q = [](const QString& s) { return "\"" + s + "\""; };
            // Semicolons between addresses become commas, which do not split the column because
            // the field is quoted. The replacement works on a copy, as the parameter is const.
            return rs.campo("Cli_Cod").texto() + "," + q(rs.campo("Cli_Nombre").texto().toUpper()) + ","
                   + q(rs.campo("Cli_FacNombre").texto().toUpper()) + "," + q(QString(mail).replace(';', ',')) + ","
                   + q(rs.campo("Cli_CUIT").texto().remove('-')) + ",0," + rs.campo("Cli_TipoIva").texto() + ","
                   + q(QString(mailFac).replace(';', ','));
        },
        &texto);
    habilitar(true);
    if (!hay)
        return;
    const QString ruta = QDir(RutaAplicacion).filePath("CliWeb.csv");
    if (!escribir(ruta, texto, false)) {
        ui::MsgBox("No se pudo escribir el archivo " + ruta + ".", ui::vbExclamation);
        return;
    }
    ui::MsgBox("Archivo " + ruta + " generado.", ui::vbInformation);
}

void frmExpoWeb::Command1_Click()
{
    habilitar(false);
    QString texto;
    // The addresses are ignored in the line but still decide who is listed, so this file holds
    // customers chosen by the same rule as CliWeb.csv.
    const bool hay = clientesWeb(
        [](const bd::Recordset& rs, const QString&, const QString&) {
            return "0;" + rs.campo("Cli_Cod").texto() + ";\"" + rs.campo("Cli_CUIT").texto().remove('-') + "\";0";
        },
        &texto);
    habilitar(true);
    if (!hay)
        return;
    // the first keys of the site: readable by their owner only
    const QString ruta = QDir(RutaAplicacion).filePath("Clipass.csv");
    if (!escribir(ruta, texto, true)) {
        ui::MsgBox("No se pudo escribir el archivo " + ruta + ".", ui::vbExclamation);
        return;
    }
    ui::MsgBox("Termine");
}

void frmExpoWeb::cmdExpoFac_Click()
{
    habilitar(false);
    bd::Conexion cn(CadenaConexion);
    bd::RS rs;
    // BETWEEN takes in both dates, each sent as midnight. A row with a null FVen_Tipo is dropped
    // too, since NOT IN is not true for it.
    if (cn.abrir())
        rs = cn.consultar(
            "SELECT FVen_Cliente, FVen_Fecha, FVen_Empresa, FVen_Tipo, FVen_PV, FVen_Nro, FVen_Total, FVen_Id "
            "FROM Ventas WHERE FVen_Fecha BETWEEN ? AND ? "
            "AND UPPER(FVen_Tipo) NOT IN ('F', 'G', 'H') "
            "AND ((FVen_Empresa = 6 AND FVen_PV = 1) OR (FVen_Empresa IN (2, 3, 7, 8) AND FVen_PV = 4) "
            "OR (FVen_Empresa = 1 AND FVen_PV = 3) OR FVen_Empresa IN (9, 10)) "
            "ORDER BY FVen_Id",
            {bd::pFecha("d", QDateTime(fecDesde->date(), QTime(0, 0))),
             bd::pFecha("h", QDateTime(fecHasta->date(), QTime(0, 0)))});
    // The buttons come back while the messages and the file dialog are up, and are disabled again
    // for the loop.
    habilitar(true);
    if (!rs) {
        ui::MsgBox("No se pudo leer los comprobantes: " + cn.error().descripcion, ui::vbExclamation);
        return;
    }
    if (rs->Eof()) {
        ui::MsgBox("No hay datos para exportar", ui::vbInformation);
        return;
    }
    const QString ruta = ui::GuardarArchivo("Exportar Facturas", QDir(RutaAplicacion).filePath("FacWeb"),
                                            "Archivo de texto (*.csv)");
    if (ruta.isEmpty())
        return;
    habilitar(false);
    QString texto;
    ui::Relleno relleno(this);
    for (; !rs->Eof(); rs->MoveNext()) {
        QString comprobante, clase;
        ClaseWeb(rs->campo("FVen_Tipo").texto(), &comprobante, &clase);
        // Texts are quoted and numbers are not, with a fixed 0 before the id. A voucher of type
        // "X" could give 15,"2024-03-05",6,"FC","B",1,1200,1500.5,0,98.
        texto += rs->campo("FVen_Cliente").texto() + ",\"" + rs->campo("FVen_Fecha").fecha().toString("yyyy-MM-dd") + "\","
                 + rs->campo("FVen_Empresa").texto() + ",\"" + comprobante + "\",\"" + clase + "\","
                 + rs->campo("FVen_PV").texto() + "," + rs->campo("FVen_Nro").texto() + ","
                 + ImporteWeb(rs->campo("FVen_Total").moneda()) + ",0," + rs->campo("FVen_Id").texto() + "\r\n";
        if (!relleno.seguir()) return;
    }
    if (!relleno.ceder()) return;
    habilitar(true);
    if (!escribir(ruta, texto, false)) {
        ui::MsgBox("No se pudo escribir el archivo " + ruta + ".", ui::vbExclamation);
        return;
    }
    ui::MsgBox("Archivo " + ruta + " generado.", ui::vbInformation);
}

void frmExpoWeb::cmdVolver_Click() { Unload(); }
