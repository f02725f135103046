// The fixed customer queries every area calls. The statements are written as lines, portable
// to both databases; outside text enters them only bound or through the quoting helpers. The
// conditions and orders handed in are fragments written by the calling code.
#include "customers/CondicionClientes.h"
#include "customers/clsClientes.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/dialogos.h"
#include "shell/globales.h"
#include <algorithm>

namespace clientes_consultas {

// Statements given line by line are joined by CR LF and ended by one more.
QString lineas(std::initializer_list<QString> ls)
{
    QString s;
    for (const QString& l : ls) s += l + "\r\n";
    return s;
}

bool presente(const QString& t) { return !t.trimmed().isEmpty(); }

// The customer's subscription: the smallest billing line that bills or serves it, looked up
// per customer through the indexes of both columns.
QString abonado()
{
    return "(SELECT Min(Pre_Id) FROM Prefacturas WHERE Pre_Familia = Cli_Cod OR Pre_Cliente = Cli_Cod)";
}

// The same for every customer at once: one grouped pass over the billing lines, joined as Ab.
QString abonadosJuntos()
{
    return lineas({
        "LEFT JOIN (SELECT Ab_Cli, Min(Ab_Pre) as Minimo FROM (",
        "           SELECT Pre_Familia as Ab_Cli, Pre_Id as Ab_Pre FROM Prefacturas",
        "           UNION ALL",
        "           SELECT Pre_Cliente, Pre_Id FROM Prefacturas) as Lineas",
        "           GROUP BY Ab_Cli) as Ab on Ab.Ab_Cli = Cli_Cod ",
    });
}

// A date before 1980 reads as the null date.
QString fechaTemprana(const QString& col)
{
    static const QString desde = bd::Fecha(QDate(1980, 1, 1));
    static const QString nula = bd::Fecha(FechaNula().date());
    return lineas({
        ",CASE",
        "    WHEN " + col + " < " + desde + " THEN " + nula,
        "    ELSE " + col,
        "END AS " + col,
    });
}

const char* const SQL_BORRAR_CC = "DELETE FROM CC WHERE CC_Sesion = ?";
const char* const SQL_INSERTAR_CC = "INSERT INTO CC (CC_Sesion, cc_texto) VALUES (?, ?)";

// told once the transaction is undone, so that no box holds it
void avisarCC(bd::Conexion& cn, const QString& sql)
{
    marco::decir(QString::number(cn.error().numero) + "  " + cn.error().descripcion);
    marco::decir(sql);
}

// addCC and LeoCC for a given session key: this session's statement replaced in one
// transaction, so a reader never finds it missing and never finds another session's.
bool guardarCC(clsClientes& c, const QString& sesion)
{
    if (!c.conectado()) return false;
    bd::Conexion& cn = c.conexion();
    bd::Transaccion t(cn);
    if (!t.ok()) {
        avisarCC(cn, SQL_BORRAR_CC);
        return false;
    }
    if (!cn.ejecutar(SQL_BORRAR_CC, {bd::pTexto("CC_Sesion", 64, sesion)})) {
        avisarCC(cn, SQL_BORRAR_CC);
        return false;
    }
    const int tam = std::max(1, bd::caracteres(c.Texto));
    if (!cn.ejecutar(SQL_INSERTAR_CC, {bd::pTexto("CC_Sesion", 64, sesion), bd::pTexto("cc_texto", tam, c.Texto)})
        || !t.confirmar([&] {
               return bd::filaGrabada("SELECT COUNT(*) FROM CC WHERE CC_Sesion = ? AND cc_texto = ?",
                                      {bd::pTexto("CC_Sesion", 64, sesion), bd::pTexto("cc_texto", tam, c.Texto)});
           })) {
        avisarCC(cn, SQL_INSERTAR_CC);
        return false;
    }
    return true;
}

QString leerCC(clsClientes& c, const QString& sesion)
{
    if (!c.conectado()) return QString();
    QVariant v = c.conexion().valor("SELECT cc_texto FROM CC WHERE CC_Sesion = ?", {bd::pTexto("CC_Sesion", 64, sesion)});
    return v.isNull() ? QString() : v.toString();
}

} // namespace clientes_consultas

bd::RS clsClientes::LeoClientes(const QString& Condicion, const QString& orden, int pAbo, int pProd)
{
    if (!conectado()) return nullptr;
    // Without a condition the whole table is listed: the subscriptions come from one pass over
    // the billing lines, cheaper than ten thousand lookups (whose estimated cost also makes
    // PostgreSQL compile the statement on every run). A condition mostly picks a few customers:
    // for them the lookup through the indexes is the cheaper. Both give the same rows.
    const bool todos = !clientes_consultas::presente(Condicion);
    const QString abonado = todos ? "Ab.Minimo" : clientes_consultas::abonado();
    QString sql = clientes_consultas::lineas({
        "SELECT ",
        "Cli_Cod, Est_Desc, Cli_Nombre, Cli_Domicilio, Cli_CPA, Cli_Localidad, Provincias.Prov_Nombre as Prov1, ",
        "Cli_Tel, Cli_Fax, Cli_Celular, Cli_Email, Cli_Licencia, Impu_Desc, CP_Desc, Cli_FacNombre, Cli_Negro, ",
        "Cli_CUIT, Iva_Desc, Cli_FacDomicilio, Cli_FacCPA, Cli_FacLocalidad, ProCom.Prov_Nombre as Prov2, ",
        "Desp_Desc, Cli_Etiqueta, Tarj_Desc, Cli_NroTarjeta, COALESCE(Cli_Nube,0) as Nube",
        ",Cli_PT ",
    });
    sql += clientes_consultas::fechaTemprana("Cli_FInstalacion");
    sql += clientes_consultas::fechaTemprana("Cli_FUltInst");
    sql += clientes_consultas::fechaTemprana("Cli_Migracion");
    sql += clientes_consultas::lineas({
        ",Cli_Equipo, Ven_Desc, Zona_Desc, Cli_Interfaces, Ver_Desc, ",
        "Cli_FechaAlta, Cli_FechaModi, Usuarios.User_Nombre as UAlta, UserModi.User_Nombre as UModi, ",
        "Cli_Observaciones, Cli_TipoAbo, Cli_Empresa, Emp_Nombre, ",
        "Cli_EstVisita, VCli_Desc, Cli_MailDeuda, Cli_HorarioAtencion",
        ",Cli_CantPuestos, Cli_EmailFac," + abonado + " as Abonado ",
        ", Cli_TipoIva",
        "FROM Clientes ",
        "INNER JOIN Estado on Cli_Estado = Est_Id ",
        "INNER JOIN Provincias on Cli_Prov = Provincias.Prov_Id ",
        "INNER JOIN Imputacion on Cli_Imputacion = Impu_Id ",
        "INNER JOIN CondiPago on Cli_CondiPago = CP_Id ",
        "INNER JOIN IVA on Cli_TipoIva = Iva_Id ",
        "INNER JOIN Provincias as ProCom on Cli_FacProv = ProCom.Prov_Id ",
        "INNER JOIN Despacho on Cli_Despacho = Desp_Id ",
        "INNER JOIN Tarjetas on Cli_Tarjeta = Tarj_Id ",
        "INNER JOIN Vendedor on Cli_Vendedor = Ven_Id ",
        "INNER JOIN Zonas on Cli_Zona = Zona_Id ",
        "INNER JOIN Version on Cli_Version = Ver_Id ",
        "INNER JOIN Usuarios on Cli_UserAlta = Usuarios.User_Id ",
        "INNER JOIN Empresa on Cli_Empresa = Emp_Id ",
        "LEFT JOIN VClientes on Cli_EstVisita = VCli_Cod ",
        "LEFT JOIN Usuarios as UserModi on Cli_UserModi = UserModi.User_Id ",
    });
    if (todos) sql += clientes_consultas::abonadosJuntos();
    // the first filter opens the condition, the later ones join it
    bool hayFiltro = false;
    auto filtro = [&](const QString& donde, const QString& y, const QString& resto) {
        sql += clientes_consultas::lineas({(hayFiltro ? y : donde) + resto});
        hayFiltro = true;
    };
    if (clientes_consultas::presente(Condicion)) filtro("WHERE ", "AND ", Condicion);
    // over the grouped pass the test keeps its outer join: a plain "> 0" lets SQLite turn it
    // into an inner join and read the grouped lines once per row of the small catalogs
    if (pAbo == 1) filtro("WHERE ", "AND ", (todos ? "COALESCE(" + abonado + ", 0)" : abonado) + " > 0");
    else if (pAbo == 2) filtro("WHERE ", "AND ", abonado + " IS NULL");
    if (pProd > 0)
        filtro("WHERE ", "AND  ", "Cli_Cod IN (SELECT CliProd_Cliente FROM CliProd WHERE CliProd_Producto = " + QString::number(pProd) + ")");
    if (clientes_consultas::presente(orden)) sql += clientes_consultas::lineas({"ORDER BY " + orden});
    return consultaONada(sql);
}

bool clsClientes::BorroEtiquetas()
{
    if (!conectado()) return false;
    return conexion().ejecutar("UPDATE Clientes SET Cli_Etiqueta = 0 WHERE Cli_Etiqueta = 1");
}

bd::RS clsClientes::Mailing(const QString& Condicion, const QString& orden, int pAbono)
{
    if (!conectado()) return nullptr;
    QString sql = "SELECT "
                  "Cli_Cod, Est_Desc, Cli_Nombre, Cli_Email "
                  ",(Select Count(Pre_Id) From Prefacturas Where Pre_Cliente = Cli_Cod) as Prefa "
                  "FROM Clientes "
                  "INNER JOIN Estado on Cli_Estado = Est_Id "
                  "INNER JOIN Provincias on Cli_Prov = Provincias.Prov_Id "
                  "INNER JOIN Imputacion on Cli_Imputacion = Impu_Id "
                  "INNER JOIN CondiPago on Cli_CondiPago = CP_Id "
                  "INNER JOIN Despacho on Cli_Despacho = Desp_Id "
                  "INNER JOIN Tarjetas on Cli_Tarjeta = Tarj_Id "
                  "INNER JOIN Vendedor on Cli_Vendedor = Ven_Id "
                  "INNER JOIN Zonas on Cli_Zona = Zona_Id "
                  "INNER JOIN Version on Cli_Version = Ver_Id ";
    const bool conCondicion = clientes_consultas::presente(Condicion);
    if (conCondicion) sql += "WHERE " + Condicion;
    // without a condition the subscription test opens it
    const QString y = conCondicion ? " AND " : " WHERE ";
    if (pAbono == 0) sql += y + "(Select Count(Pre_Id) From Prefacturas Where Pre_Cliente = Cli_Cod) > 0 ";
    else if (pAbono == 1) sql += y + "(Select Count(Pre_Id) From Prefacturas Where Pre_Cliente = Cli_Cod)  = 0 ";
    if (clientes_consultas::presente(orden)) sql += " ORDER BY " + orden;
    return consultaONada(sql);
}

bool clsClientes::HayCli(int pnum)
{
    if (!conectado()) return false;
    bd::RS rs = consultaONada("SELECT Cli_Cod From Clientes Where Cli_Cod = ?", {bd::pEntero("Cli_Cod", pnum)});
    return bool(rs);
}

bd::RS clsClientes::LeoCli(const QString& Condi, const QDate& fDesde, const QDate& fHasta, int pAbono, int pActivo)
{
    if (!conectado()) return nullptr;
    const QString abonado = "(SELECT Min(Pre_Id) from Prefacturas where Pre_Familia = Cli_Cod Or Pre_Cliente = Cli_Cod)";
    // the caller's wildcards act as such; an apostrophe is only a character
    QString sql = "SELECT Cli_Estado, FVen_Cliente, Cli_Nombre, FVen_BaseImponible, FVen_Fecha, Item_Desc, Cli_Negro, "
                  + abonado + " as Abonado "
                  "From Ventas "
                  "INNER JOIN Items ON FVen_Id = Item_Factura "
                  "INNER JOIN Clientes ON Cli_Cod = FVen_Cliente "
                  "WHERE Item_Desc LIKE " + bd::ConComodines(Condi.trimmed()) + " "
                  "And FVen_Fecha BETWEEN " + bd::Fecha(fDesde) + " And " + bd::Fecha(fHasta) + " ";
    if (pAbono == 0) sql += "And not (" + abonado + " IS Null) ";
    else if (pAbono == 1) sql += "And " + abonado + " IS Null ";
    else if (pAbono == 2) sql += " ";
    if (pActivo == 0) sql += "And Cli_Estado = 1 ";
    else if (pActivo == 1) sql += "And Cli_Estado = 2 ";
    else if (pActivo == 2) sql += " ";
    sql += "ORDER BY FVen_Fecha ";
    return consultaONada(sql);
}

bd::RS clsClientes::consulParvix(const QDate& pFecD, const QDate& pFecH, int Tipo, const QString& Condi, const QString& orden)
{
    if (!conectado()) return nullptr;
    const QString desde = bd::Fecha(pFecD), hasta = bd::Fecha(pFecH);
    const QString condi = clientes_consultas::presente(Condi) ? clientes_consultas::lineas({"And " + Condi, ""}) : QString();
    QString sql;
    if (Tipo == 0) {
        sql = clientes_consultas::lineas({
            "SELECT Cli_Cod, Cli_Nombre, Cli_FInstalacion AS Fecha, 'INS' as Tipo",
            ",Cli_Tel, Cli_Localidad, Prov_Nombre",
            "From Clientes",
            "INNER JOIN CliProd ON Cli_Cod = CliProd_Cliente",
            "INNER JOIN Provincias ON Cli_Prov = Prov_Id",
            "WHERE Cli_Version = 2 And Cli_FInstalacion >= Cli_Migracion",
            "And CliProd_Producto = 2",
            "And Cli_FInstalacion BETWEEN " + desde + " And " + hasta,
        }) + condi;
    } else if (Tipo == 1) {
        sql = clientes_consultas::lineas({
            "SELECT Cli_Cod, Cli_Nombre, Cli_Migracion AS Fecha , 'MIG' as Tipo ",
            ",Cli_Tel, Cli_Localidad, Prov_Nombre",
            "From Clientes ",
            "INNER JOIN CliProd ON Cli_Cod = CliProd_Cliente",
            "INNER JOIN Provincias ON Cli_Prov = Prov_Id",
            "WHERE Cli_Version = 2 And Cli_Migracion > Cli_FInstalacion ",
            "And Cli_Migracion BETWEEN " + desde + " And " + hasta + " ",
            "And CliProd_Producto = 2",
        }) + condi;
    } else if (Tipo == 2) {
        sql = clientes_consultas::lineas({
            "SELECT Cli_Cod, Cli_Nombre, Cli_FInstalacion AS Fecha, 'INS' as Tipo ",
            ",Cli_Tel, Cli_Localidad, Prov_Nombre",
            "From Clientes ",
            "INNER JOIN CliProd ON Cli_Cod = CliProd_Cliente",
            "INNER JOIN Provincias ON Cli_Prov = Prov_Id",
            "WHERE Cli_Version = 2 And Cli_FInstalacion >= Cli_Migracion ",
            "And Cli_FInstalacion BETWEEN " + desde + " And " + hasta + " ",
            "And CliProd_Producto = 2",
        }) + condi + clientes_consultas::lineas({
            "UNION ",
            "",
            "SELECT Cli_Cod, Cli_Nombre, Cli_Migracion AS Fecha , 'MIG' ",
            ",Cli_Tel, Cli_Localidad, Prov_Nombre",
            "From Clientes ",
            "INNER JOIN CliProd ON Cli_Cod = CliProd_Cliente",
            "INNER JOIN Provincias ON Cli_Prov = Prov_Id",
            "WHERE Cli_Version = 2 And Cli_Migracion > Cli_FInstalacion ",
            "And Cli_Migracion BETWEEN " + desde + " And " + hasta + " ",
            "And CliProd_Producto = 2",
        }) + condi;
    } else {
        // no such kind: no statement, nothing to list
        return nullptr;
    }
    sql += " ORDER BY " + orden;
    return consultaONada(sql);
}

bd::RS clsClientes::VenceParvix()
{
    if (!conectado()) return nullptr;
    // Ren_Vto is month then year (MMYYYY): year then month sorts. An expiry never set (NULL in
    // rows migrated before) reads as empty, so it sorts first on either database.
    return consultaONada(clientes_consultas::lineas({
        "SELECT Cli_Cod, Cli_Nombre",
        ",max(SUBSTR(COALESCE(Ren_Vto,''),3,4) || SUBSTR(COALESCE(Ren_Vto,''),1,2)) as Vto",
        "FROM Renovaciones",
        "INNER JOIN Clientes ON Cli_Cod = Ren_Cli",
        "WHERE Cli_Version = 2",
        "And Cli_Estado = 1",
        "GROUP BY Cli_Cod, Cli_nombre",
        "ORDER BY Vto",
    }));
}

bool clsClientes::addCC() { return clientes_consultas::guardarCC(*this, ClaveSesion); }

QString clsClientes::LeoCC() { return clientes_consultas::leerCC(*this, ClaveSesion); }

bd::RS clsClientes::ControlReno(int pAno, int pMes)
{
    if (!conectado()) return nullptr;
    // a part of the customer's last renewal: its row with the largest key
    const QString sangria(66, u' ');
    auto ultima = [&](const QString& antes, const QString& parte, const QString& despues) {
        return clientes_consultas::lineas({
            antes + "(SELECT " + parte + " From Renovaciones WHERE Ren_id = (select ren_id",
            sangria + "From Renovaciones",
            sangria + "Where ren_cli = cli_cod",
            sangria + "order by ren_id desc LIMIT 1))" + despues,
        });
    };
    const QString ano = "SUBSTR(Ren_Vto,3,4)", mes = "SUBSTR(Ren_Vto,1,2)";
    const QString sql = clientes_consultas::lineas({"SELECT Cli_Cod, Cli_Nombre"})
        + ultima(",", ano, " as ano")
        + clientes_consultas::lineas({""})
        + ultima(",", mes, " as mes")
        + clientes_consultas::lineas({"From Clientes", "Where Cli_Version = 2", "And Cli_Estado = 1"})
        + ultima("and ", ano, "")
        + clientes_consultas::lineas({"= " + bd::Texto(QString::number(pAno))})
        + ultima("and ", mes, "")
        + clientes_consultas::lineas({"= " + bd::Texto(QStringLiteral("%1").arg(pMes, 2, 10, QChar('0'))), "ORDER BY Cli_Nombre"});
    return consultaONada(sql);
}

int clsClientes::traigoNum(const QString& cNom)
{
    if (!conectado()) return 0;
    // the typed text matches itself: no wildcard of its own, an apostrophe is a character
    bd::RS rs = consultaONada("SELECT Cli_Cod From Clientes Where " + condcli::CondicionNombres(cNom.trimmed(), conexion().motor())
                              + " LIMIT 1");
    return rs ? rs->campo("Cli_Cod").entero() : 0;
}

QString clsClientes::traigoNom(const QString& cNum)
{
    // a code that is no number cannot be looked up
    bool ok = false;
    const qlonglong cod = cNum.trimmed().toLongLong(&ok);
    if (!ok || !conectado()) return "No encontrado";
    bd::RS rs = conexion().consultar("SELECT Cli_nombre From Clientes Where Cli_Cod = ?", {bd::pEntero("Cli_Cod", cod)});
    if (!rs) return "No encontrado";
    if (rs->RecordCount() == 0) return QString();
    rs->MoveFirst();
    return rs->campo("Cli_Nombre").texto();
}
