#include "sales/TipoComprobante.h"
#include "sales/clsVentas.h"
#include "shell/CodigosPago.h"
#include "shell/clsEmpresa.h"

bool clsVentas::GraboCAE(int pId, const QString& pCAE, const QString& pVto, int pNro)
{
    if (!getFactura("FVen_id = " + QString::number(pId), "")) return false;
    // the authority's expiry is YYYYMMDD; anything else is no date and is not stored
    const QDate vto = QDate::fromString(pVto, "yyyyMMdd");
    if (pVto.size() != 8 || !vto.isValid()) return false;
    clsEmpresa emp;
    emp.getEmpresa("Emp_id = " + QString::number(Empresa), "");
    const TipoComprobante* t = TipoComprobante::buscar(Tipo);
    const QString codigo = t && t->fiscal() ? t->codigoAFIP3() : QString("001");
    const QString digitos = CodigoBarrasAFIP(emp.CUIT, codigo, PV, pCAE, pVto);
    if (digitos.isEmpty()) return false;
    const QString fuente = CodigoBarras(digitos);
    const QChar letra = Tipo.isEmpty() ? QChar() : Tipo[0].toUpper();
    bd::Conexion& cn = conexion();
    const QList<bd::Parametro> serie{bd::pEntero("FVen_Empresa", Empresa), bd::pEntero("FVen_PV", PV),
                                     bd::pTexto("FVen_Tipo", 1, QString(letra))};
    // who else holds a number of the series, with or without a CAE
    auto tenedores = [&](int nro, bd::RS* rs) {
        QList<bd::Parametro> ps = serie;
        ps << bd::pEntero("FVen_Nro", nro) << bd::pEntero("FVen_Id", pId);
        *rs = cn.consultar("SELECT FVen_Id, FVen_CAE FROM Ventas WHERE FVen_Empresa = ? AND FVen_PV = ? AND FVen_Tipo = ? "
                           "AND FVen_Nro = ? AND FVen_Id <> ? ORDER BY FVen_Id",
                           ps);
        return bool(*rs);
    };
    auto grabar = [&]() -> bool {
        if (!BloquearNumeracion(cn, Empresa, PV, letra)) return false;
        bool ok = false;
        const QVariant anterior = cn.valor("SELECT FVen_Nro FROM Ventas WHERE FVen_Id = ?", {bd::pEntero("FVen_Id", pId)}, &ok);
        if (!ok) return false;
        bd::RS otros;
        if (!tenedores(pNro, &otros)) return false;
        QList<int> aMover;
        for (otros->MoveFirst(); !otros->Eof(); otros->MoveNext()) {
            // the authority's number is already an authorised voucher's: the series is out of
            // step with the authority and nothing is changed
            if (!otros->campo("FVen_CAE").texto().trimmed().isEmpty()) return false;
            aMover << otros->campo("FVen_Id").entero();
        }
        int filas = 0;
        // a voucher voided meanwhile (no customer, no amount) does not take the code: the caller
        // keeps the grant in its log
        if (!cn.ejecutar("UPDATE Ventas SET\r\n FVen_CAE = ?\r\n,FVen_CAEVto = ?\r\n,FVen_AFIPCB = ?\r\n"
                         ",FVen_AFIPNW = ?\r\n,FVen_Nro = ?\r\n WHERE FVen_Id = ?\r\n"
                         " AND NOT (COALESCE(FVen_Cliente, 0) = 0 AND COALESCE(FVen_Total, 0) = 0)",
                         {bd::pTexto("FVen_CAE", 20, pCAE), bd::pFecha("FVen_CAEVto", vto.startOfDay()),
                          bd::pTexto("FVen_AFIPCB", 42, digitos), bd::pTexto("FVen_AFIPNW", 255, fuente),
                          bd::pEntero("FVen_Nro", pNro), bd::pEntero("FVen_Id", pId)},
                         &filas)
            || filas != 1)
            return false;
        // a waiting voucher whose provisional number the authority gave away takes the one
        // this voucher left, or the series' next when that one is taken
        int libre = anterior.isNull() || anterior.toInt() == pNro ? 0 : anterior.toInt();
        for (int otro : aMover) {
            bd::RS ya;
            if (libre > 0 && !tenedores(libre, &ya)) return false;
            if (libre <= 0 || ya->RecordCount() > 0) {
                libre = SiguienteNumero(cn, Empresa, PV, letra);
                if (libre <= 0) return false;
            }
            if (!cn.ejecutar("UPDATE Ventas SET FVen_Nro = ? WHERE FVen_Id = ?",
                             {bd::pEntero("FVen_Nro", libre), bd::pEntero("FVen_Id", otro)}))
                return false;
            libre = 0;
        }
        return true;
    };
    // inside the caller's transaction it runs once: the caller's is the one to run again
    if (cn.enTransaccion()) return grabar();
    return bd::conReintento(cn, [&] {
        bd::Transaccion t(cn);
        return t.ok() && grabar() && t.confirmar([&] {
            return bd::filaGrabada("SELECT COUNT(*) FROM Ventas WHERE FVen_Id = ? AND FVen_CAE = ?",
                                   {bd::pEntero("FVen_Id", pId), bd::pTexto("FVen_CAE", 20, pCAE)});
        });
    });
}

bd::RS clsVentas::CompAsoc(int pId)
{
    // with the referred voucher's key and CAE: a note waits until that voucher has its own
    return consultaONada("select fven_tipo, fven_pv, fven_nro, fven_id, fven_cae\r\nFrom Ventas\r\ninner join CompAsociados on FVen_Id=CAsoc_AsocId\r\n"
                         "Where CAsoc_Factura = ?\r\n",
                         {bd::pEntero("CAsoc_Factura", pId)});
}

bd::RS clsVentas::rece(int pEmpresa, const QDate& pDesde, const QDate& pHasta, const QString& pClase)
{
    QString clase;
    if (pClase == "A") clase = "And (FVen_Tipo = 'a' Or FVen_Tipo = 'b' OR FVen_Tipo = 'c')";
    else if (pClase == "M") clase = "And (FVen_Tipo = 'p' Or FVen_Tipo = 'q' OR FVen_Tipo = 'r')";
    else clase = "And (FVen_Tipo = 'x' Or FVen_Tipo = 'y' OR FVen_Tipo = 'z')";
    // whole days: the last one counts until its end
    return consultaONada("SELECT FVen_Fecha, \r\n"
                         "FVen_PV, FVen_Nro , FVen_Cliente, FVen_RazSocial, FVen_CUIT\r\n"
                         ",FVen_BaseImponible, FVen_Iva, FVen_Total, FVen_Tipo, FVen_SitIva\r\n"
                         ",Cli_Nombre, FVen_Automatica, FVen_Tipo\r\n"
                         "From Ventas\r\n"
                         "INNER JOIN Clientes ON Cli_Cod = FVen_Cliente\r\n"
                         "WHERE FVen_Empresa = ? And FVen_Fecha >= ? And FVen_Fecha < ?\r\n"
                         + clase + "\r\n"
                         "And FVen_CAEvto < ?\r\n"
                         "And FVen_PV = 1\r\n"
                         "ORDER BY FVen_Tipo, Fven_Nro\r\n",
                         {bd::pEntero("FVen_Empresa", pEmpresa), bd::pFecha("Desde", pDesde.startOfDay()),
                          bd::pFecha("Hasta", pHasta.addDays(1).startOfDay()),
                          bd::pFecha("FVen_CAEVto", QDate(2000, 1, 1).startOfDay())});
}
