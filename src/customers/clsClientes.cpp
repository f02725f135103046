#include "customers/clsClientes.h"
#include "platform/reloj.h"
#include "shell/RespuestaPerdida.h"
#include <optional>

// Named, not anonymous: the unity build puts this file beside others with helpers of their own.
namespace clientes_registro {

using Col = marco::Col<clsClientes>;

// The columns after the key, in the order the insert names them; texts longer than their
// width are written cut.
std::vector<Col> columnasClientes()
{
    using C = clsClientes;
    const auto cut = marco::cortado;
    return {
        {"Cli_Estado", &C::Estado},
        {"Cli_Nombre", &C::Nombre, 50, cut},
        {"Cli_Domicilio", &C::Domicilio, 50, cut},
        {"Cli_CPA", &C::CPA, 8, cut},
        {"Cli_Localidad", &C::Localidad, 30, cut},
        {"Cli_Prov", &C::Prov},
        {"Cli_Tel", &C::Tel, 30, cut},
        {"Cli_Fax", &C::Fax, 30, cut},
        {"Cli_Celular", &C::Celular, 20, cut},
        {"Cli_Email", &C::Email, 100, cut},
        {"Cli_Licencia", &C::Licencia, 50, cut},
        {"Cli_Imputacion", &C::Imputacion},
        {"Cli_CondiPago", &C::CondiPago},
        {"Cli_FacNombre", &C::FacNombre, 50, cut},
        {"Cli_CUIT", &C::CUIT, 13, cut},
        {"Cli_TipoIva", &C::TipoIva},
        {"Cli_FacDomicilio", &C::FacDomicilio, 50, cut},
        {"Cli_FacCPA", &C::FacCPA, 8, cut},
        {"Cli_FacLocalidad", &C::FacLocalidad, 30, cut},
        {"Cli_FacProv", &C::FacProv},
        {"Cli_Despacho", &C::Despacho},
        {"Cli_Etiqueta", &C::Etiqueta},
        {"Cli_Tarjeta", &C::Tarjeta},
        {"Cli_NroTarjeta", &C::NroTarjeta, 16, cut},
        {"Cli_FInstalacion", &C::FInstalacion, marco::fechaVacia},
        {"Cli_FUltInst", &C::FUltInst, marco::fechaVacia},
        {"Cli_Migracion", &C::Migracion, marco::fechaVacia},
        {"Cli_Equipo", &C::Equipo, 200, cut},
        {"Cli_Vendedor", &C::Vendedor},
        {"Cli_Zona", &C::Zona},
        {"Cli_Interfaces", &C::Interfaces, 100, cut},
        {"Cli_Version", &C::Version},
        {"Cli_FechaAlta", &C::FechaAlta, marco::fechaVacia},
        // who and when last changed the record: written with any change, never compared
        {"Cli_FechaModi", &C::FechaModi, marco::sello, marco::fechaVacia},
        {"Cli_UserAlta", &C::UserAlta},
        {"Cli_UserModi", &C::UserModi, marco::sello},
        {"Cli_Observaciones", &C::Observaciones, 240, cut},
        {"Cli_Negro", &C::Negro},
        {"Cli_TipoAbo", &C::TipoAbo},
        {"Cli_Saldo", &C::Saldo},
        {"Cli_Empresa", &C::Empresa, marco::nuloComo(1)},   // the first company
        {"Cli_EstVisita", &C::EstVisita},
        {"Cli_MailDeuda", &C::MailDeuda, true},   // NULL reads as true
        {"Cli_HorarioAtencion", &C::HorarioAtencion, 50, cut},
        {"Cli_CantPuestos", &C::CantPuestos},
        {"Cli_EmailFac", &C::EmailFac, 100, cut},
        {"Cli_Nube", &C::Nube},
        {"Cli_PT", &C::PT},
    };
}

// The rows the customer lists join without an outer join: the catalogs, the company and the
// creating user. A customer whose code in one of these columns has no row is in no list, so a
// save refuses it, as it does a code whose row was deleted, and holds each row from a delete
// until it commits.
struct Listada {
    int clsClientes::* miembro;
    marco::Referencia ref;
};
marco::Referencia exigida(marco::Referencia r)
{
    r.exigida = true;
    return r;
}
const Listada listadas[] = {
    {&clsClientes::Estado, exigida({"Cli_Estado", "Estado", "Est_Id", "El Estado"})},
    {&clsClientes::Prov, exigida({"Cli_Prov", "Provincias", "Prov_Id", "La Provincia"})},
    {&clsClientes::FacProv, exigida({"Cli_FacProv", "Provincias", "Prov_Id", "La Provincia de facturación"})},
    {&clsClientes::Imputacion, exigida({"Cli_Imputacion", "Imputacion", "Impu_Id", "La Imputación"})},
    {&clsClientes::CondiPago, exigida({"Cli_CondiPago", "CondiPago", "CP_Id", "La Condición de Pago"})},
    {&clsClientes::TipoIva, exigida({"Cli_TipoIva", "Iva", "Iva_Id", "La Situación de IVA"})},
    {&clsClientes::Despacho, exigida({"Cli_Despacho", "Despacho", "Desp_Id", "El Despacho"})},
    {&clsClientes::Tarjeta, exigida({"Cli_Tarjeta", "Tarjetas", "Tarj_Id", "La Tarjeta"})},
    {&clsClientes::Vendedor, exigida({"Cli_Vendedor", "Vendedor", "Ven_Id", "El Vendedor"})},
    {&clsClientes::Zona, exigida({"Cli_Zona", "Zonas", "Zona_Id", "La Zona"})},
    {&clsClientes::Version, exigida({"Cli_Version", "Version", "Ver_Id", "La Versión"})},
    {&clsClientes::Empresa, exigida({"Cli_Empresa", "empresa", "Emp_Id", "La Empresa"})},
    {&clsClientes::UserAlta, exigida({"Cli_UserAlta", "Usuarios", "User_Id", "El Usuario que da el alta",
                                      marco::usuarioQueGraba("").remedio})},
};

// The rows a customer's save checks and locks: those the lists join, and the user who last
// changed it.
std::vector<marco::Referencia> referencias()
{
    std::vector<marco::Referencia> r;
    for (const Listada& l : listadas) r.push_back(l.ref);
    r.push_back(marco::usuarioQueGraba("Cli_UserModi"));
    return r;
}

// The update writes any column but the key, the creation stamps and the balance: the
// balance belongs to the vouchers and receipts, and writing back the figure read when the
// record was opened would undo what was issued meanwhile.
const marco::Tabla<clsClientes>& tablaModificacion()
{
    static const marco::Tabla<clsClientes> t = [] {
        marco::Tabla<clsClientes> m{"Clientes", "Cli_Cod", &clsClientes::Cod, {}};
        m.referencias = referencias();
        // the customer record: what this user changed is written over what another workstation
        // stored in it meanwhile; what he did not touch is never written
        m.ultimoGana = true;
        for (Col& c : columnasClientes())
            if (c.columna != "Cli_FechaAlta" && c.columna != "Cli_UserAlta" && c.columna != "Cli_Saldo")
                m.columnas.push_back(std::move(c));
        return m;
    }();
    return t;
}

// A NULL in any of these leaves the row unloadable: the record cannot stand for it.
const char* const columnasEstrictas[] = {
    "Cli_Cod", "Cli_Estado", "Cli_Prov", "Cli_Imputacion", "Cli_CondiPago", "Cli_TipoIva", "Cli_FacProv",
    "Cli_Tarjeta", "Cli_Vendedor", "Cli_Zona", "Cli_Version", "Cli_UserAlta", "Cli_UserModi",
    "Cli_Despacho", "Cli_Etiqueta", "Cli_Negro", "Cli_Saldo",
};

bool filaCargable(const bd::Recordset& rs)
{
    for (const char* c : columnasEstrictas)
        if (rs.campo(QString::fromLatin1(c)).esNulo()) return false;
    return true;
}

// What keeps a customer from being deleted, as the window names it: rows of other areas that
// carry its code.
struct Dependiente {
    const char* sql;
    int claves;        // how many times the code is bound
    const char* que;
};
const Dependiente dependientes[] = {
    {"SELECT 1 FROM Ventas WHERE FVen_Cliente = ? LIMIT 1", 1, "comprobantes"},
    {"SELECT 1 FROM Pagos WHERE Pag_Cliente = ? LIMIT 1", 1, "recibos"},
    {"SELECT 1 FROM PagosPendientes WHERE PagP_Cli = ? LIMIT 1", 1, "recibos pendientes"},
    {"SELECT 1 FROM Prefacturas WHERE Pre_Familia = ? OR Pre_Cliente = ? LIMIT 1", 2, "líneas de prefacturación"},
    {"SELECT 1 FROM VenTarjetas WHERE VenT_Cliente = ? OR VenT_Cliente = ? + 90000 LIMIT 1", 2, "débitos de tarjeta"},
    {"SELECT 1 FROM Renovaciones WHERE Ren_Cli = ? LIMIT 1", 1, "renovaciones"},
};

} // namespace clientes_registro

const marco::Tabla<clsClientes>& clsClientes::tabla()
{
    static const marco::Tabla<clsClientes> t = [] {
        marco::Tabla<clsClientes> m{"Clientes", "Cli_Cod", &clsClientes::Cod, clientes_registro::columnasClientes()};
        m.claveEscrita = true;
        m.duplicadaEnSilencio = true;
        m.referencias = clientes_registro::referencias();
        return m;
    }();
    return t;
}

bool clsClientes::addCliente()
{
    FechaAlta = QDateTime(reloj::hoy(), QTime(0, 0));
    FechaModi = FechaNula();
    UserModi = 0;
    return insertar(*this, tabla());
}

bool clsClientes::updateClientes()
{
    FechaModi = QDateTime(reloj::hoy(), QTime(0, 0));
    return actualizar(*this, clientes_registro::tablaModificacion());
}

QString clsClientes::CodigosSinFila(bool* error, bool borradasTambien)
{
    if (error) *error = true;
    if (!conectado()) return QStringLiteral("no se pudieron verificar los códigos del cliente: no hay conexión");
    // one statement for every code: a run of thousands of customers asks once per customer
    QStringList partes;
    QList<bd::Parametro> ps;
    int i = 0;
    for (const auto& l : clientes_registro::listadas) {
        const int codigo = this->*(l.miembro);
        const QString tabla = QString::fromLatin1(l.ref.tabla), clave = QString::fromLatin1(l.ref.clave);
        QString existe = QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2 = ?)").arg(tabla, clave);
        ps << bd::pEntero(clave, codigo);
        if (!borradasTambien) {
            existe += " OR EXISTS (SELECT 1 FROM Bajas WHERE Baja_Tabla = ? AND Baja_Codigo = ?)";
            ps << bd::pTexto("Baja_Tabla", 0, tabla) << bd::pEntero("Baja_Codigo", codigo);
        }
        partes << QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END AS r%2").arg(existe).arg(i++);
    }
    bd::RS rs = conexion().consultar("SELECT " + partes.join(", "), ps);
    if (!rs || rs->Eof())
        return QStringLiteral("no se pudieron verificar los códigos del cliente: ") + conexion().error().descripcion;
    if (error) *error = false;
    QStringList faltan;
    i = 0;
    for (const auto& l : clientes_registro::listadas)
        if (rs->campo(QStringLiteral("r%1").arg(i++)).entero() == 0)
            faltan << QString::fromUtf8(l.ref.nombre).left(1).toLower() + QString::fromUtf8(l.ref.nombre).mid(1) + " "
                    + QString::number(this->*(l.miembro));
    if (faltan.isEmpty()) return QString();
    const QString ultimo = faltan.takeLast();
    return (faltan.isEmpty() ? ultimo : faltan.join(", ") + " y " + ultimo)
        + (faltan.isEmpty() ? QStringLiteral(" no existe") : QStringLiteral(" no existen"));
}

QString clsClientes::DatosQueImpidenBorrar()
{
    QStringList hay;
    for (const auto& d : clientes_registro::dependientes) {
        QList<bd::Parametro> ps;
        for (int i = 0; i < d.claves; ++i) ps << bd::pEntero("Cli_Cod", Cod);
        bd::RS rs = conexion().consultar(QString::fromUtf8(d.sql), ps);
        if (!rs) hay << QString::fromUtf8(d.que) + " (no se pudo verificar)";
        else if (rs->RecordCount() > 0) hay << QString::fromUtf8(d.que);
    }
    return hay.join(", ");
}

namespace clientes_registro {
// Every writer of the table takes the customer's row before it writes (clienteDe).
marco::Uso guardadaPorLaFila(marco::Uso u)
{
    u.guardadaPorLaFila = true;
    return u;
}
} // namespace clientes_registro

bool clsClientes::deleteClientes()
{
    using clientes_registro::guardadaPorLaFila;
    // the rows of other areas that keep a customer; notes, calls and cases stay with a code.
    // Vouchers, receipts, card debits and renewals are saved holding the customer's row (the
    // billing run's copies add to a voucher the customer has already), so the delete waits for
    // them on that row alone; billing lines are written without it, and their table is locked.
    static const marco::Usos usos{"el Cliente", "Cli_Nombre", {
        guardadaPorLaFila({"Ventas", "FVen_Cliente", "comprobante", "comprobantes"}),
        guardadaPorLaFila({"Pagos", "Pag_Cliente", "recibo", "recibos"}),
        guardadaPorLaFila({"PagosPendientes", "PagP_Cli", "recibo pendiente", "recibos pendientes"}),
        {"Prefacturas", "Pre_Familia", "línea de prefacturación", "líneas de prefacturación"},
        {"Prefacturas", "Pre_Cliente", "línea de prefacturación", "líneas de prefacturación"},
        guardadaPorLaFila({"VenTarjetas", "VenT_Cliente", "débito de tarjeta", "débitos de tarjeta"}),
        // the debits of the customer's second card carry its code plus 90000
        guardadaPorLaFila({"VenTarjetas", "VenT_Cliente", "débito de tarjeta", "débitos de tarjeta", 90000}),
        guardadaPorLaFila({"Renovaciones", "Ren_Cli", "renovación", "renovaciones"})}};
    MotivoDelError.clear();
    if (lecturaFallidaDicha(tabla().nombre)) return false;
    bd::Conexion& cn = conexion();
    // counted under the row's lock, which every save naming the customer takes first: a save
    // under way is waited for and counted, a later one finds the customer gone. The window
    // tells a refusal through DatosQueImpidenBorrar.
    QString enUso;
    auto borrar = [&] {
        return borrarSinUsosEn("Clientes", "Cli_Cod", Cod, usos, &enUso)
            && cn.ejecutar("DELETE FROM CliProd WHERE CliProd_Cliente = ?", {bd::pEntero("Cli_Cod", Cod)});
    };
    bool ok;
    int veces = 1;
    if (cn.enTransaccion()) {
        // inside the caller's transaction, which the caller runs again when the server cancels it
        ok = borrar();
    } else {
        ok = bd::conReintento(cn, [&] {
            if (!cn.iniciarTransaccion()) return false;
            if (borrar()) return cn.confirmar([&] { return marco::sinFilas("Clientes", "Cli_Cod", Cod); });
            cn.deshacer();
            return false;
        }, &veces);
    }
    // a customer another workstation deleted meanwhile is said in the refusal's words
    if (!ok) MotivoDelError = enUso.isEmpty() ? marco::porQueFallo(cn, veces) : enUso;
    return ok;
}

bd::RS clsClientes::getClientes(const QString& Condicion, const QString& orden)
{
    bd::RS rs;
    qint64 clave = 0;
    if (marco::condicionDeClave(Condicion, "Cli_Cod", &clave)) {
        // the usual lookup of one code, bound like any key
        QString sql = "SELECT * FROM Clientes WHERE Cli_Cod = ?";
        if (!orden.trimmed().isEmpty()) sql += " ORDER BY " + orden;
        rs = consultaONada(sql, {bd::pEntero("Cli_Cod", clave)});
    } else {
        rs = consultaONada(textoSelect("Clientes", Condicion, orden));
    }
    lecturaTerminada(tabla().nombre, rs != nullptr);
    if (!rs || rs->RecordCount() != 1) return rs;
    // a row the record cannot stand for changes nothing: the previous customer stays whole
    if (!clientes_registro::filaCargable(*rs)) return nullptr;
    cargar(*this, tabla(), *rs);
    return rs;
}
