#include "shell/clsNegocios.h"
#include "sales/clsVentas.h"
#include "platform/db/sqltexto.h"
#include <optional>

namespace {
// Statements given line by line are joined by CR LF and ended by one more.
QString negociosLineas(std::initializer_list<QString> lineas)
{
    QString s;
    for (const QString& l : lineas) s += l + "\r\n";
    return s;
}
} // namespace

bool clsNegocios::sSQL(const QString& LineaSql)
{
    if (!conectado()) return false;
    return conexion().ejecutar(LineaSql);
}

bd::RS clsNegocios::RsSQL(const QString& LineaSql)
{
    if (!conectado()) return nullptr;
    return consultaONada(LineaSql);
}

Moneda clsNegocios::SaldoCuenta(int pCuenta, const QDate& pFechaDesde, const QDate& pFechaHasta)
{
    if (!conectado()) return Moneda();
    const QString cuenta = QString::number(pCuenta);
    // whole days: a movement carrying a time of day on the last day is in the period
    const QString periodo = "And CC_Fecha >= " + bd::Fecha(pFechaDesde) + " And CC_Fecha < " + bd::Fecha(pFechaHasta.addDays(1));
    QString sql = negociosLineas({
        "SELECT (",
        "SELECT COALESCE(SUM(CC_Importe),0)",
        "From CajaChica",
        "WHERE CC_Cod = " + cuenta,
        "And CC_EoS = 1",
        periodo,
        ")",
        "-",
        "(",
        "SELECT COALESCE(SUM(CC_Importe),0)",
        "From CajaChica",
        "WHERE cc_cod = " + cuenta,
        "And CC_EoS = 2",
        periodo,
        ") AS Saldo",
    });
    bd::RS rs = conexion().consultar(sql);
    if (!rs || rs->RecordCount() == 0) return Moneda();
    rs->MoveFirst();
    return rs->campo(0).moneda();
}

bd::RS clsNegocios::Mapa()
{
    if (!conectado()) return nullptr;
    return consultaONada(negociosLineas({
        "SELECT Art_Cod, Art_Desc, Art_Importe",
        ",(SELECT Count(Pre_Id)",
        "  From Prefacturas",
        "  INNER JOIN Clientes ON Cli_Cod = Pre_Familia",
        "  Where Pre_Articulo = Art_Cod",
        "  AND Cli_Estado = 1",
        ") as Cantidad",
        "From Articulos",
        "WHERE (SELECT Count(Pre_Id) FROM Prefacturas WHERE Pre_Articulo = Art_Cod) > 0",
    }));
}

bool clsNegocios::ActualizarPrefa(int pViejo, int pNuevo)
{
    if (!conectado()) return false;
    // the new article must exist, and is kept from a delete until the caller's transaction
    // ends: a line moved to an article another workstation deleted would name nothing and
    // lose its price
    bd::Conexion& cn = conexion();
    const bd::RS hay = marco::filaReferida(cn, "Articulos", "Art_Cod", pNuevo);
    if (!hay || hay->RecordCount() == 0) return false;
    return cn.ejecutar(negociosLineas({
        "UPDATE Prefacturas SET",
        " Pre_Articulo = " + QString::number(pNuevo),
        ",Pre_Precio   = (SELECT Art_Importe FROM Articulos WHERE Art_Cod = " + QString::number(pNuevo) + ")",
        "WHERE Pre_Articulo = " + QString::number(pViejo),
    }));
}

bool clsNegocios::AjustarCentavos()
{
    // Each runs whatever the others did; only amounts with more than two decimals are written.
    // The conditions are those of the partial indexes over the unrounded amounts (written
    // alike, so the databases match them): on a rounded database each is one read of an
    // empty index, not of the whole table.
    sSQL("update ventas set fven_baseimponible = round(fven_baseimponible,2) where (fven_baseimponible - round(fven_baseimponible,2)) != 0");
    sSQL("update ventas set fven_iva           = round(fven_iva,2)           where (fven_iva           - round(fven_iva,2)) != 0");
    sSQL("update ventas set fven_total         = round(fven_total,2)         where (fven_total         - round(fven_total,2)) != 0");
    sSQL("update items set item_precio = round(item_precio,2) where (item_precio - round(item_precio,2)) != 0");
    sSQL("update items set item_iva    = round(item_iva,2)    where (item_iva    - round(item_iva,2)) != 0");
    return sSQL("update items set item_total  = round(item_total,2)  where (item_total  - round(item_total,2)) != 0");
}

int clsNegocios::maximo(const QString& sql, bool* ok)
{
    bool bien = false;
    QVariant v;
    if (conectado()) v = conexion().valor(sql, {}, &bien);
    if (ok) *ok = bien;
    if (!bien || v.isNull()) return 0;
    return int(v.toLongLong());
}

int clsNegocios::UltimoRecibo(int pEmpresa)
{
    bool ok1 = false, ok2 = false;
    const QString emp = QString::number(pEmpresa);
    int pendiente = maximo("select max(PagP_NroRec) from pagospendientes where pagp_empresa = " + emp + " and pagp_presup != 1", &ok1);
    int booked = maximo("select max(pag_recibo) from pagos where pag_empresa = " + emp + " and pag_tipo != 'f'", &ok2);
    if (!ok1 || !ok2) return 0;
    return std::max(pendiente, booked);
}

bd::RS clsNegocios::GranConsulta(const QString& Condi)
{
    if (!conectado() || Condi.trimmed().isEmpty()) return nullptr;
    return consultaONada(negociosLineas({"SELECT Cli_Cod, Cli_Nombre", "From Clientes", "WHERE " + Condi}));
}

bd::RS clsNegocios::GranConsultaD(const QString& Condi)
{
    if (!conectado() || Condi.trimmed().isEmpty()) return nullptr;
    return consultaONada(negociosLineas({
        "SELECT Det_Cliente, Cli_Nombre, Det_Detalle, Det2_Detalle",
        "From Clientes",
        "LEFT JOIN Detalle ON Det_Cliente = Cli_Cod",
        "LEFT JOIN Detalle2 ON Det2_Cliente = Cli_Cod",
        "WHERE " + Condi,
    }));
}

bd::RS clsNegocios::GranConsultaLL(const QString& Condi)
{
    if (!conectado() || Condi.trimmed().isEmpty()) return nullptr;
    return consultaONada(negociosLineas({
        "SELECT Cli_Cod, Cli_Nombre",
        ",Ll_Telefono, Ll_Asunto",
        ",Lld_Contacto, Lld_Descripcion",
        "From Clientes",
        "LEFT JOIN Llamados ON Ll_Cliente = Cli_Cod",
        "LEFT JOIN LlamadosD ON LlD_Llamado = Ll_Id",
        "WHERE " + Condi,
    }));
}

QString clsNegocios::CondicionBusqueda(const QString& texto, const QStringList& columnas)
{
    if (texto.isEmpty() || columnas.isEmpty()) return QString();
    const QString patron = bd::Contiene(texto);
    QStringList partes;
    for (const QString& c : columnas) partes << c + " LIKE " + patron;
    return "(" + partes.join(" OR ") + ")";
}

int clsNegocios::FacSinCAE(bool* ok)
{
    // Held in 32 bits: a count above 32767 must not read as "nothing pending". The condition on
    // fven_cae is that of the partial index over the vouchers without CAE.
    return maximo(negociosLineas({
        "select count(fven_id) from ventas",
        "where fven_fecha > " + bd::Fecha(QDate(2019, 1, 1)),
        "and fven_tipo NOT in ('f','g','h')",
        "and (",
        "(fven_empresa = 10) OR",
        "(fven_pv=1 and fven_empresa = 6) OR",
        "(fven_pv=3 and fven_empresa = 9) OR",
        "(fven_pv=3 and fven_empresa = 1) OR",
        "(fven_pv=4 and fven_empresa in(2,3,7,8)))",
        "and fven_cae < '1'",
        // a voided voucher is never sent for its CAE
        QString("and ") + clsVentas::SqlNoAnulado,
    }), ok);
}

int clsNegocios::NuevoNRE(int pEmpresa)
{
    // Read and advance in one statement inside a transaction, so two workstations never share
    // a number; a failed update is a failure, not a number.
    if (!conectado()) return -1;
    bd::Conexion& cn = conexion();
    bd::Transaccion t(cn);
    if (!t.ok()) return -1;
    int filas = 0;
    if (!cn.ejecutar("UPDATE empresa SET Emp_NRE = COALESCE(Emp_NRE,0) + 1 WHERE Emp_Id = ?",
                     {bd::pEntero("Emp_Id", pEmpresa)}, &filas))
        return -1;
    if (filas == 0) return 0;
    bool ok = false;
    QVariant v = cn.valor("SELECT Emp_NRE FROM empresa WHERE Emp_Id = ?", {bd::pEntero("Emp_Id", pEmpresa)}, &ok);
    if (!ok || v.isNull()) return -1;
    // drawn again after a doubt, a number is skipped at most
    if (!t.confirmar([] { return bd::sinClave("si se tomó el número electrónico de recibo"); })) return -1;
    return int(v.toLongLong());
}

bd::RS clsNegocios::VentasPorEmpresa(int pEmp, const QDate& pDesde)
{
    if (!conectado()) return nullptr;
    const bool pg = conexion().motor() == bd::Motor::PostgreSQL;
    const QString ano = pg ? "CAST(EXTRACT(YEAR FROM fven_fecha) AS INTEGER)" : "CAST(strftime('%Y', fven_fecha) AS INTEGER)";
    const QString mes = pg ? "CAST(EXTRACT(MONTH FROM fven_fecha) AS INTEGER)" : "CAST(strftime('%m', fven_fecha) AS INTEGER)";
    return consultaONada(negociosLineas({
        "select emp_id, emp_nombre, " + ano + " as ano, " + mes + " as mes, sum(fven_total) as total",
        "From Empresa",
        "inner join ventas on emp_id = fven_empresa",
        "Where emp_id = " + QString::number(pEmp),
        "and fven_fecha >= " + bd::Fecha(pDesde),
        "group by emp_id, emp_nombre, " + ano + ", " + mes,
        "order by " + ano + ", " + mes,
    }));
}

bool clsNegocios::CambioCli(int pCliViejo, int pCliNuevo)
{
    // All three or none: a half move would split a customer's vouchers from its receipts.
    if (!conectado()) return false;
    bd::Transaccion t(conexion());
    if (!t.ok()) return false;
    const QString nuevo = QString::number(pCliNuevo), viejo = QString::number(pCliViejo);
    // the new customer's row is held, as every save naming a customer does, so that a delete of
    // it waits for the move and counts what was moved; one deleted meanwhile takes nothing
    static const std::vector<marco::Referencia> cliente{marco::clienteDe("Cli_Cod")};
    if (!marco::referidasExisten(conexion(), cliente, {bd::pEntero("Cli_Cod", pCliNuevo)}, nullptr)) return false;
    if (!sSQL("update ventas set fven_cliente = " + nuevo + " where fven_cliente = " + viejo)) return false;
    if (!sSQL("update pagos set pag_cliente = " + nuevo + " where pag_cliente = " + viejo)) return false;
    if (!sSQL("update pagospendientes set pagp_cli = " + nuevo + " where pagp_cli = " + viejo)) return false;
    // moved again, nothing is left to move
    return t.confirmar([] { return bd::sinClave("si los comprobantes y recibos pasaron al cliente nuevo"); });
}

int clsNegocios::UltimoNRE(int pEmpresa)
{
    // Receipts without an electronic number hold 0 or nothing; "> 0" lets the maximum come
    // from the unique index of the numbers.
    return maximo("select max(pag_nre) from pagos where pag_empresa = " + QString::number(pEmpresa) + " and pag_tipo != 'f' and pag_nre > 0");
}

int clsNegocios::UltimoReciboN()
{
    return maximo("select max(pag_recibo) from pagos where pag_tipo = 'f'");
}

int clsNegocios::tomarNumero(int pEmpresa, const std::function<int(bool*)>& ultimo, const Guardar& guardar)
{
    if (!conectado() || !guardar) return 0;
    bd::Conexion& cn = conexion();
    for (int intento = 0; intento < 20; ++intento) {
        bd::Transaccion t(cn);   // SQLite: the write lock is taken here
        if (!t.ok()) return 0;
        // PostgreSQL: draws of one company queue on a lock of their own (whether or not the
        // company has its row); the next one reads the number the previous one stored.
        if (cn.motor() == bd::Motor::PostgreSQL
            && !cn.consultar("SELECT pg_advisory_xact_lock(4243, " + QString::number(pEmpresa) + ")"))
            return 0;
        bool ok = false;
        const int numero = ultimo(&ok) + 1;
        if (!ok) return 0;
        // guardar asks by the key it wrote
        if (guardar(cn, numero) && t.confirmar([] { return bd::loAnotado; })) return numero;
        // Another workstation stored the number first: draw again.
        if (!cn.ultimoFueClaveDuplicada()) return 0;
    }
    return 0;
}

int clsNegocios::TomarRecibo(int pEmpresa, const Guardar& guardar)
{
    return tomarNumero(pEmpresa, [&](bool* ok) {
        const QString emp = QString::number(pEmpresa);
        bool ok1 = false, ok2 = false;
        int a = maximo("select max(PagP_NroRec) from pagospendientes where pagp_empresa = " + emp + " and pagp_presup != 1", &ok1);
        int b = maximo("select max(pag_recibo) from pagos where pag_empresa = " + emp + " and pag_tipo != 'f'", &ok2);
        *ok = ok1 && ok2;
        return std::max(a, b);
    }, guardar);
}

int clsNegocios::TomarNRE(int pEmpresa, const Guardar& guardar)
{
    return tomarNumero(pEmpresa, [&](bool* ok) {
        return maximo("select max(pag_nre) from pagos where pag_empresa = " + QString::number(pEmpresa) + " and pag_tipo != 'f' and pag_nre > 0", ok);
    }, guardar);
}

QString clsNegocios::NumeroReciboN(bd::Conexion& cn)
{
    // PostgreSQL: the function takes the book's lock (that of BloquearNumeros(-1)) and only then
    // reads the highest number, in a snapshot of its own taken after the wait, so it sees the
    // receipt of the workstation it waited for. SQLite: the transaction holds the write lock.
    if (cn.motor() == bd::Motor::PostgreSQL) return "recibo_no_fiscal_siguiente()";
    return "(SELECT COALESCE(MAX(Pag_Recibo), 0) + 1 FROM Pagos WHERE Pag_Tipo = 'F')";
}

int clsNegocios::TomarReciboN(const GuardarConNumero& guardar)
{
    if (!conectado() || !guardar) return 0;
    bd::Conexion& cn = conexion();
    bd::Transaccion t(cn);
    if (!t.ok()) return 0;
    const int numero = guardar(cn, NumeroReciboN(cn));
    if (numero <= 0 || !t.confirmar([] { return bd::loAnotado; })) return 0;
    return numero;
}

bool clsNegocios::BloquearNumeros(bd::Conexion& cn, int pEmpresa)
{
    // SQLite: the caller's transaction already holds the write lock
    if (!cn.enTransaccion()) return false;
    if (cn.motor() != bd::Motor::PostgreSQL) return true;
    return bool(cn.consultar("SELECT pg_advisory_xact_lock(4243, " + QString::number(pEmpresa) + ")"));
}

namespace negocios_numeros {
int siguiente(bd::Conexion& cn, int pEmpresa, const QString& sql, const QList<bd::Parametro>& ps)
{
    if (!clsNegocios::BloquearNumeros(cn, pEmpresa)) return 0;
    bool ok = false;
    const QVariant v = cn.valor(sql, ps, &ok);
    if (!ok) return 0;
    return (v.isNull() ? 0 : int(v.toLongLong())) + 1;
}
} // namespace negocios_numeros

int clsNegocios::SiguienteNRE(bd::Conexion& cn, int pEmpresa)
{
    return negocios_numeros::siguiente(cn, pEmpresa,
                                       "select max(pag_nre) from pagos where pag_empresa = ? and pag_tipo != 'f' and pag_nre > 0",
                                       {bd::pEntero("pag_empresa", pEmpresa)});
}

int clsNegocios::SiguienteReciboN(bd::Conexion& cn)
{
    return negocios_numeros::siguiente(cn, -1, "select max(pag_recibo) from pagos where pag_tipo = 'f'", {});
}

int clsNegocios::Reservar(const QString& pContador, const QString& pMaximo)
{
    if (!conectado()) return 0;
    bd::Conexion& cn = conexion();
    std::optional<bd::Transaccion> propia;
    if (!cn.enTransaccion()) {
        propia.emplace(cn);
        if (!propia->ok()) return 0;
    }
    // The update locks the counter's row: a second workstation waits and then reads the number
    // this one recorded.
    int filas = 0;
    if (!cn.ejecutar("UPDATE Numeradores SET Num_Ultimo = 1 + CASE WHEN Num_Ultimo >= (" + pMaximo + ") THEN Num_Ultimo ELSE ("
                         + pMaximo + ") END WHERE Num_Nombre = ?",
                     {bd::pTexto("Num_Nombre", 0, pContador)}, &filas)
        || filas != 1)
        return 0;
    bool ok = false;
    QVariant v = cn.valor("SELECT Num_Ultimo FROM Numeradores WHERE Num_Nombre = ?", {bd::pTexto("Num_Nombre", 0, pContador)}, &ok);
    // drawn again after a doubt, a number is skipped at most
    if (!ok || v.isNull() || (propia && !propia->confirmar([] { return bd::sinClave("si se tomó el número"); }))) return 0;
    return int(v.toLongLong());
}
