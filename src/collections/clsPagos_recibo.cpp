// Receipts typed one by one: the number the user typed is checked and stored under the same
// lock the drawn numbers take.
#include "collections/clsPagos.h"
#include "shell/clsNegocios.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"

namespace pagos_registro {
QString textoInsert();
// Inside c's transaction: the company and the customer the receipt names exist and are held
// from a delete until the commit; false with *falta saying why not.
bool referidasVigentes(bd::Conexion& c, const QList<bd::Parametro>& ps, QString* falta);
}

namespace {
// Receipts of this date or earlier are of the old numbering and never collide.
const QDateTime kInicioNumeracion(QDate(2005, 7, 1), QTime(23, 59, 59));

bd::RS buscarRecibo(bd::Conexion& c, int numero, int empresa, bool negro)
{
    return c.consultar("SELECT Pag_Cliente, Pag_Fecha FROM Pagos WHERE Pag_Recibo = ? AND Pag_Fecha > ? AND Pag_Empresa = ? AND "
                           + QString(negro ? "Pag_Tipo = 'F'" : "Pag_Tipo <> 'F'") + " ORDER BY Pag_Id",
                       {bd::pEntero("Pag_Recibo", numero), bd::pFecha("Pag_Fecha", kInicioNumeracion),
                        bd::pEntero("Pag_Empresa", empresa)});
}

bool cargarOtro(const bd::RS& rs, clsPagos* otro)
{
    if (!rs || rs->RecordCount() == 0) return false;
    rs->MoveFirst();
    if (otro) {
        otro->Cliente = rs->campo("Pag_Cliente").entero();
        otro->Fecha = rs->campo("Pag_Fecha").fechaHora();
    }
    return true;
}
} // namespace

bool clsPagos::ReciboCargado(int pNumero, int pEmpresa, bool negro, clsPagos* otro, bool* ok)
{
    bd::RS rs;
    if (conectado()) rs = buscarRecibo(conexion(), pNumero, pEmpresa, negro);
    if (ok) *ok = rs != nullptr;
    return cargarOtro(rs, otro);
}

bool clsPagos::addPagoRecibo(bool controlar, bool* duplicado, clsPagos* otro)
{
    if (duplicado) *duplicado = false;
    FechaAlta = reloj::ahora();
    calcularLetras();
    Tipo = "A";
    const QList<bd::Parametro> ps = valores(true);
    static const QString sql = pagos_registro::textoInsert();
    bool hallado = false;
    QString falta;
    clsNegocios negocios;
    // The draw's number is not used: only its lock, its transaction and its connection.
    const int hecho = negocios.TomarRecibo(Empresa, [&](bd::Conexion& c, int) {
        if (!pagos_registro::referidasVigentes(c, ps, &falta)) return false;
        if (controlar && Recibo > 0) {
            bd::RS rs = buscarRecibo(c, Recibo, Empresa, false);
            if (!rs) return false;
            if (cargarOtro(rs, otro)) { hallado = true; return false; }
        }
        return c.ejecutar(sql, ps);
    });
    if (duplicado) *duplicado = hallado;
    if (!falta.isEmpty()) marco::decirNegativa(falta);
    return hecho > 0;
}

bool clsPagos::addReciboAnulado(int pNumero, bool* existe)
{
    if (existe) *existe = false;
    Id = 0;
    Fecha = FechaNula();
    FechaPago = FechaNula();
    Cliente = 9000;
    Recibo = pNumero;
    Tipo = "A";
    Importe = Moneda();
    Descuento = Moneda();
    FPago = 0;
    Empresa = 1;
    Valores = 0;
    NRE = 0;
    Lote = 0;
    FechaAlta = reloj::ahora();
    calcularLetras();
    const QList<bd::Parametro> ps = valores(true);
    static const QString sql = pagos_registro::textoInsert();
    bool hallado = false;
    QString falta;
    clsNegocios negocios;
    const int hecho = negocios.TomarRecibo(Empresa, [&](bd::Conexion& c, int) {
        if (!pagos_registro::referidasVigentes(c, ps, &falta)) return false;
        bd::RS rs = c.consultar("SELECT Pag_Id FROM Pagos WHERE Pag_Recibo = ? AND Pag_Empresa = ?",
                                {bd::pEntero("Pag_Recibo", Recibo), bd::pEntero("Pag_Empresa", Empresa)});
        if (!rs) return false;
        if (rs->RecordCount() > 0) { hallado = true; return false; }
        return c.ejecutar(sql, ps);
    });
    if (existe) *existe = hallado;
    if (!falta.isEmpty()) ui::MsgBox(falta, ui::vbExclamation);
    return hecho > 0;
}
