/*
 * Turns the marked receipt groups into a journal file for the accounting system. Generar asks for
 * the path and shows the outcome, while Escribir does the work between: it counts the marked
 * groups, has LeerGrupos load them into memory, lets SinCuenta look for an instrument without a
 * ledger account, and then saves what Diario builds. SinCuenta has to come before Diario, which
 * writes a blank account rather than failing. Both sort the groups in the same way and both ask
 * CuentaDe, so the check and the file agree on order and accounts. Ledger accounts and bank labels
 * come from settings, with the tables here as defaults.
 */
#include "collections/ArchivoCG.h"
#include "collections/clsPagosPendientes.h"
#include "collections/clsValores.h"
#include "platform/config.h"
#include "platform/net/codificacion.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/espera.h"
#include <QCoreApplication>
#include <QSaveFile>
#include <algorithm>

namespace ArchivoCG {

namespace {

// Ledger accounts of the own bank accounts 1-7, in the order of their codes.
const char* const kCuentaPropia[] = {"112720", "112310", "112820", "112810", "112110", "112410", "112730"};
// Paired by position with the account table above: the label at index 2 belongs to code 3 and
// account 112820. Instruments store the label itself, so changing one here or in the settings
// leaves those already stored under the old text without an account.
const char* const kNombrePropia[] = {"Galicia", "Rio", "Patagonia Ruvelo", "Patagonia Tobrin",
                                     "BBVA Frances (Dremo)", "BBVA (Velmo)", "Galicia (QUIRDO)"};
constexpr int kPropias = 7;
constexpr int kQR = 11;

// codigo must be 1 to kPropias, since it indexes the table without a check. A setting holding just
// blanks trims to empty, which CuentaDe takes as having no account.
QString cuentaPropia(int codigo)
{
    return config::texto("ArchivoCG/CuentaPropia" + QString::number(codigo), kCuentaPropia[codigo - 1]).trimmed();
}

// Ledger account of the kinds that do not depend on the own account; empty when none.
QString cuentaTipo(int cfp)
{
    QString defecto;
    switch (cfp) {
    case 3: defecto = "522000"; break;
    case 4: defecto = "123200"; break;
    case 5: defecto = "123300"; break;
    case 6: defecto = "529600"; break;
    case 7: defecto = "111100"; break;
    case 8: defecto = "113000"; break;
    case 9: defecto = "526000"; break;
    case 10: defecto = "128000"; break;
    // QR payments are paid into the account the entry selects for them
    case kQR: defecto = cuentaPropia(kPropias); break;
    // Returns before the settings are read, so a "CuentaTipo" setting for a kind not listed above
    // has no effect; a new kind needs its own case.
    default: return {};
    }
    return config::texto("ArchivoCG/CuentaTipo" + QString::number(cfp), defecto).trimmed();
}

// A field never carries the separator or a line end: the reader would split the record.
QString campo(QString s)
{
    // Each offending character becomes one blank, so "Perez;Hijos" goes out as "Perez Hijos" and
    // the field count of the record holds.
    for (QChar& c : s)
        if (c == ';' || c == '\r' || c == '\n') c = ' ';
    return s;
}

// An invalid date gives an empty field, keeping the separators around it in place.
QString ddMMyyyy(const QDateTime& f) { return f.isValid() ? f.date().toString("ddMMyyyy") : QString(); }

} // namespace

QStringList CuentasPropias()
{
    QStringList r;
    for (int i = 1; i <= kPropias; ++i)
        r << config::texto("CuentaPropia/Nombre" + QString::number(i), kNombrePropia[i - 1]);
    return r;
}

std::optional<Imputacion> CuentaDe(const Instrumento& v)
{
    if (v.cfp == 1 || v.cfp == 2) {
        // Checked before the loop because a label blanked in the settings would otherwise match an
        // instrument that has no label.
        if (v.enBanco.isEmpty()) return std::nullopt;
        const QStringList nombres = CuentasPropias();
        // Index i stands for code i + 1. If two codes share a label, the lower one wins.
        for (int i = 0; i < nombres.size(); ++i)
            if (nombres[i] == v.enBanco) {   // exactly: case and blanks count
                const QString cuenta = cuentaPropia(i + 1);
                if (cuenta.isEmpty()) return std::nullopt;
                return Imputacion{cuenta, {}};
            }
        return std::nullopt;
    }
    const QString cuenta = cuentaTipo(v.cfp);
    if (cuenta.isEmpty()) return std::nullopt;
    if (v.cfp == 8) {
        // A cheque without a date keeps its bank and number, and the detail then ends in a blank.
        const QString fecha = v.fecCheque.isValid() ? v.fecCheque.date().toString("dd/MM/yyyy") : QString();
        return Imputacion{cuenta, v.banco + " " + v.nroCheque + " " + fecha};
    }
    if (v.cfp == kQR) return Imputacion{cuenta, "QR"};
    return Imputacion{cuenta, {}};
}

QString CuentaRecibo(bool presup)
{
    return presup ? config::texto("ArchivoCG/CuentaPresupuesto", "411200").trimmed()
                  : config::texto("ArchivoCG/CuentaOficial", "151200").trimmed();
}

// Works on the raw integer, so no rounding enters. 12.3456 is stored as 123456: the quotient by
// 100 is 1234, the remainder 56, giving "1234,56".
QString Centavos(Moneda importe)
{
    // four decimals stored: the amount times 100 has two, kept only when not zero
    const int64_t crudo = importe.crudo();
    // Adding 1 before negating keeps the lowest 64-bit value from overflowing, as its positive
    // counterpart does not fit in int64_t.
    const uint64_t abs = crudo < 0 ? uint64_t(-(crudo + 1)) + 1 : uint64_t(crudo);
    QString s = QString::number(abs / 100);
    if (const int resto = int(abs % 100)) {
        // The left zero matters: a remainder of 5 is "05" and gives ",05", while 50 loses its last
        // zero and gives ",5".
        QString frac = QString::number(resto).rightJustified(2, '0');
        if (frac.endsWith('0')) frac.chop(1);
        s += ',' + frac;
    }
    return crudo < 0 ? '-' + s : s;
}

namespace {
// After this, first() of either list is the row with the lowest id, which Diario uses for the
// entry's date and name and SinCuenta for the customer it reports.
void ordenar(QVector<Grupo>& grupos)
{
    std::sort(grupos.begin(), grupos.end(), [](const Grupo& a, const Grupo& b) { return a.numero < b.numero; });
    for (Grupo& g : grupos) {
        std::stable_sort(g.instrumentos.begin(), g.instrumentos.end(),
                         [](const Instrumento& a, const Instrumento& b) { return a.id < b.id; });
        std::stable_sort(g.recibos.begin(), g.recibos.end(), [](const Recibo& a, const Recibo& b) { return a.id < b.id; });
    }
}
} // namespace

QString SinCuenta(const QVector<Grupo>& grupos)
{
    // Sorted on a copy, so the instrument reported is the first one Diario would reach, whatever
    // order the caller's groups are in.
    QVector<Grupo> g = grupos;
    ordenar(g);
    for (const Grupo& gr : g)
        for (const Instrumento& v : gr.instrumentos) {
            if (CuentaDe(v)) continue;
            QString cliente = gr.recibos.isEmpty()
                ? QString("sin recibos")
                : QString::number(gr.recibos.first().cliente) + " " + gr.recibos.first().nombre.trimmed();
            QString que = (v.cfp == 1 || v.cfp == 2)
                ? "la cuenta propia \"" + v.enBanco + "\" no tiene cuenta contable"
                : "el tipo de valor " + QString::number(v.cfp) + " no tiene cuenta contable";
            return "Grupo " + QString::number(gr.numero) + ", cliente " + cliente + ": " + que + ".";
        }
    return {};
}

QByteArray Diario(QVector<Grupo> grupos)
{
    ordenar(grupos);
    QStringList l;
    l << "Comienzo";
    for (const Grupo& g : grupos) {
        // Skipped before the header line is written; its receipts are left out too, and first()
        // below needs at least one instrument.
        if (g.instrumentos.isEmpty()) continue;
        const QString nombre = g.recibos.isEmpty() ? QString() : g.recibos.first().nombre;
        l << "1;" + ddMMyyyy(g.instrumentos.first().fecPago) + ";" + campo(nombre);
        for (const Instrumento& v : g.instrumentos) {
            // The empty fallback yields a line with no account, hence the need for SinCuenta
            // beforehand. Cash of 1500.00 gives "2;111100;150000;0;" with the default account.
            const Imputacion c = CuentaDe(v).value_or(Imputacion{});
            l << "2;" + c.cuenta + ";" + Centavos(v.importe) + ";0;" + campo(c.detalle);
        }
        for (const Recibo& r : g.recibos)
            l << "2;" + CuentaRecibo(r.presup) + ";0;" + Centavos(r.importe) + ";" + QString::number(r.cliente);
    }
    l << "Fin";
    return codif::aWindows1252(l.join("\r\n") + "\r\n");
}

bool LeerGrupos(QVector<Grupo>* grupos, QString* error)
{
    grupos->clear();
    clsPagosPendientes pendientes;
    clsValores valores;
    if (!pendientes.conectado() || !valores.conectado()) {
        if (error) *error = "No hay conexión con la base de datos.";
        return false;
    }
    // the queries give nothing both for no rows and for a failure: the connection tells them apart
    auto fallo = [error](ClaseDatos& d, const QString& que) {
        // No error number means the query simply had no rows: the caller goes on and its loop is
        // skipped.
        if (d.conexion().error().numero == 0) return false;
        if (error) *error = "No se pudieron leer " + que + ": " + d.conexion().error().descripcion;
        return true;
    };
    bd::RS cg = pendientes.LeoCG();
    if (!cg && fallo(pendientes, "los grupos marcados")) return false;
    for (; cg && !cg->Eof(); cg->MoveNext()) {
        QCoreApplication::processEvents();
        Grupo g;
        g.numero = cg->campo("PagP_Valores").entero();
        bd::RS v = valores.QueValores(g.numero);
        if (!v && fallo(valores, "los valores del grupo " + QString::number(g.numero))) return false;
        for (; v && !v->Eof(); v->MoveNext()) {
            QCoreApplication::processEvents();
            Instrumento i;
            i.id = v->campo("Val_Id").entero();
            i.cfp = v->campo("Val_CFP").entero();
            i.fecPago = v->campo("Val_FecPago").fechaHora();
            i.importe = v->campo("Val_Importe").moneda();
            i.enBanco = v->campo("Val_EnBanco").texto();
            i.nroCheque = v->campo("Val_NroCheque").texto();
            i.fecCheque = v->campo("Val_FecCheque").fechaHora();
            i.banco = v->campo("BancoNombre").texto();
            g.instrumentos << i;
        }
        // The condition names the group and not the mark, so receipts of the group still unmarked
        // are read as well.
        bd::RS r = pendientes.LeoPendientes("PagP_Valores = " + QString::number(g.numero), "");
        if (!r && fallo(pendientes, "los recibos del grupo " + QString::number(g.numero))) return false;
        for (; r && !r->Eof(); r->MoveNext()) {
            Recibo p;
            p.id = r->campo("PagP_Id").entero();
            p.cliente = r->campo("PagP_Cli").entero();
            p.nombre = r->campo("Cli_FacNombre").texto();
            p.presup = r->campo("PagP_Presup").booleano();
            p.importe = r->campo("PagP_Importe").moneda();
            g.recibos << p;
        }
        *grupos << g;
    }
    return true;
}

Resultado Escribir(const QString& ruta, int* cantidad, QString* detalle)
{
    QString error;
    clsPagosPendientes marcados;
    const int n = marcados.CuantosCG();
    if (cantidad) *cantidad = n;
    // A count of zero can also come from a failed query; without this test a lost connection would
    // be told as having no groups.
    if (n == 0 && marcados.conexion().error().numero != 0) {
        if (detalle) *detalle = marcados.conexion().error().descripcion;
        return Resultado::ErrorLectura;
    }
    if (n == 0) return Resultado::SinGrupos;
    QVector<Grupo> grupos;
    if (!LeerGrupos(&grupos, &error)) {
        if (detalle) *detalle = error;
        return Resultado::ErrorLectura;
    }
    if (grupos.isEmpty()) return Resultado::SinGrupos;   // unmarked in between
    // the payments counted are the entries written: a group left without instruments writes none
    if (cantidad)
        *cantidad = int(std::count_if(grupos.cbegin(), grupos.cend(), [](const Grupo& g) { return !g.instrumentos.isEmpty(); }));
    // every account is checked before a byte is written: a bad one leaves no file behind
    error = SinCuenta(grupos);
    if (!error.isEmpty()) {
        if (detalle) *detalle = error;
        return Resultado::SinCuenta;
    }
    // written beside the target and renamed when complete: a failure leaves the old file
    QSaveFile f(ruta);
    // Evaluated left to right: the journal is built once the temporary file is open, and commit,
    // which does the rename, is reached after a good write.
    if (!f.open(QIODevice::WriteOnly) || f.write(Diario(grupos)) < 0 || !f.commit()) {
        if (detalle) *detalle = f.errorString();
        f.cancelWriting();
        return Resultado::ErrorEscritura;
    }
    return Resultado::Escrito;
}

bool Generar(QWidget* ventana)
{
    const QString ruta = ui::GuardarArchivo(QString(), "CobCG - " + reloj::hoy().toString("yyyyMMdd"),
                                            "Documento de cobranza (CobCG*.txt);;Todos los archivos (*.*)");
    if (ruta.isEmpty()) return false;
    int cantidad = 0;
    QString detalle;
    Resultado r;
    {
        // The inner block ends the wait state before any message box opens.
        ui::Ocupado ocupado({ventana});
        r = Escribir(ruta, &cantidad, &detalle);
    }
    switch (r) {
    case Resultado::Escrito:
        ui::MsgBox("Archivo " + ruta + " generado\n\nCantidad de pagos: " + QString::number(cantidad), ui::vbInformation);
        return true;
    case Resultado::SinGrupos:
        // Silent here: the false result is all the caller gets when no group is marked.
        return false;
    case Resultado::SinCuenta:
        ui::MsgBox("Mal Nro de Cuenta\n\n" + detalle + "\nCorrija el valor y genere el archivo de nuevo.", ui::vbCritical);
        return false;
    case Resultado::ErrorLectura:
        ui::MsgBox("No se pudieron leer los pagos pendientes: no se generó el archivo.\n\n" + detalle, ui::vbCritical);
        return false;
    case Resultado::ErrorEscritura:
        ui::MsgBox("No se pudo escribir el archivo " + ruta + ".\n\n" + detalle, ui::vbCritical);
        return false;
    }
    return false;
}

} // namespace ArchivoCG
