/*
 * Maps the voucher record to the row of Ventas in both directions. columnas pairs each column with
 * its member and is the base of the update table and of the copy in cargar, while textoInsert and
 * parametros both walk clsVentas::tabla() so that markers and values line up. cortarTextos
 * prepares the texts in the record itself, and parametros shortens again at binding what is marked
 * for it. Loading goes through a temporary record, so a row that is refused changes nothing.
 */
#include "sales/clsVentas_registro.h"
#include "platform/fechas.h"

namespace clsVentas_registro {

std::vector<marco::Col<clsVentas>> columnas(bool conSaldoCli)
{
    using V = clsVentas;
    using marco::cortado;
    // The number after a member is the column's width. cortado marks the texts that parametros
    // shortens to that width; a text with a width but no mark, such as FVen_RapiP, is bound whole.
    std::vector<marco::Col<V>> c{
        {"FVen_Tipo", &V::Tipo, 1},
        {"FVen_Nro", &V::Nro},
        {"FVen_Fecha", &V::Fecha},
        {"FVen_Cliente", &V::Cliente},
        {"FVen_CondiPago", &V::CondiPago},
        {"FVen_RazSocial", &V::RazSocial, 50, cortado},
        {"FVen_CUIT", &V::CUIT, 13, cortado},
        {"FVen_SitIva", &V::SitIVA},
        {"FVen_Imputacion", &V::Imputacion},
        {"FVen_Vendedor", &V::Vendedor},
        {"FVen_BaseImponible", &V::BaseImponible},
        {"FVen_TasaIva", &V::TasaIva},
        {"FVen_Iva", &V::IVA},
        {"FVen_Total", &V::Total},
        {"FVen_Automatica", &V::Automatica},
        {"FVen_Impresa", &V::Impresa},
        {"FVen_Leyenda", &V::Leyenda, 50, cortado},
        {"FVen_Banelco", &V::Banelco, 10, cortado},
        {"FVen_Saldo", &V::Saldo},
        {"FVen_Empresa", &V::Empresa},
    };
    // It goes in at this point, not at the end, to keep the table order. tablaUpdate asks for the
    // list without it, so an update leaves the stored FVen_SaldoCli alone.
    if (conSaldoCli) c.push_back({"FVen_SaldoCli", &V::SaldoCli});
    const std::vector<marco::Col<V>> resto{
        {"FVen_RapiP", &V::RapiP, 35},
        {"FVen_CAE", &V::CAE, 20, cortado},
        {"FVen_CAEVto", &V::CAEVto},
        {"FVen_BanelcoCB", &V::BanelcoCB, 35},
        {"FVen_BanelcoNW", &V::BanelcoNW, 250},
        {"FVen_RapiPNW", &V::RapiPNW, 250},
        {"FVen_Anexo", &V::Anexo},
        {"FVen_Impresa2", &V::ImpresaD},
        {"FVen_PV", &V::PV},
        {"FVen_AFIPCB", &V::AFIPCB, 42, cortado},
        {"FVen_AFIPNW", &V::AFIPNW, 255, cortado},
    };
    c.insert(c.end(), resto.begin(), resto.end());
    return c;
}

const std::vector<marco::Referencia>& referencias()
{
    static const std::vector<marco::Referencia> r{
        {"FVen_Empresa", "empresa", "Emp_Id", "La Empresa"},
        marco::clienteDe("FVen_Cliente"),
        {"FVen_Vendedor", "Vendedor", "Ven_Id", "El Vendedor"},
        {"FVen_CondiPago", "CondiPago", "CP_Id", "La Condición de Pago"},
        {"FVen_Imputacion", "Imputacion", "Impu_Id", "La Imputación"},
        {"FVen_SitIva", "Iva", "Iva_Id", "La Situación de IVA"},
    };
    return r;
}

const marco::Tabla<clsVentas>& tablaUpdate()
{
    // The lambda runs once, on the first call; later calls share the same table.
    static const marco::Tabla<clsVentas> t = [] {
        marco::Tabla<clsVentas> m{"Ventas", "FVen_Id", &clsVentas::Id, columnas(false)};
        m.referencias = referencias();
        return m;
    }();
    return t;
}

namespace {
void cortar(QString& s, int ancho)
{
    // The trimmed length decides, but the cut is made on the untrimmed text. With a width of 10,
    // ten letters followed by spaces stay as they are, while two spaces and eleven letters become
    // two spaces and eight letters.
    if (bd::caracteres(s.trimmed()) > ancho) s = bd::primeros(s, ancho);
}
} // namespace

void cortarTextos(clsVentas& v)
{
    // an unset text is stored as empty, never NULL: the queries ask for "FVen_CAE < '1'"
    for (QString* t : {&v.Tipo, &v.RazSocial, &v.CUIT, &v.Leyenda, &v.Banelco, &v.RapiP, &v.CAE, &v.BanelcoCB,
                       &v.BanelcoNW, &v.RapiPNW, &v.AFIPCB, &v.AFIPNW})
        if (t->isNull()) *t = QString("");
    // Only these four are shortened in the record. CAE, AFIPCB and AFIPNW keep their full text
    // here and are cut in parametros, on the bound value alone.
    cortar(v.RazSocial, 50);
    cortar(v.CUIT, 13);
    cortar(v.Leyenda, 50);
    cortar(v.Banelco, 10);
}

namespace {
// bien is shared by all the readers below: the first required column found NULL sets it to false,
// and from then on each reader returns without touching its member. The record may be left partly
// filled, which is why cargar passes a temporary one.
bool cargarEn(clsVentas& v, const bd::Recordset& rs)
{
    // in the record's order; a NULL where a value is needed ends the load there
    bool bien = true;
    auto entero = [&](const char* col, int& p) {
        if (!bien) return;
        const bd::Valor x = rs.campo(col);
        if (x.esNulo()) { bien = false; return; }
        p = x.entero();
    };
    auto moneda = [&](const char* col, Moneda& p) {
        if (!bien) return;
        const bd::Valor x = rs.campo(col);
        if (x.esNulo()) { bien = false; return; }
        p = x.moneda();
    };
    // nuloFalla chooses what a NULL does: end the load, or put siNulo in the member.
    auto flag = [&](const char* col, bool& p, bool siNulo, bool nuloFalla) {
        if (!bien) return;
        const bd::Valor x = rs.campo(col);
        if (x.esNulo()) {
            if (nuloFalla) bien = false;
            else p = siNulo;
            return;
        }
        p = x.booleano();
    };
    auto texto = [&](const char* col, QString& p) {
        if (bien) p = rs.campo(col).texto();
    };
    auto fecha = [&](const char* col, QDateTime& p) {
        if (!bien) return;
        const bd::Valor x = rs.campo(col);
        // A NULL date does not end the load; it becomes FechaNula().
        p = x.esNulo() ? FechaNula() : x.fechaHora();
        p = FechaONula(p);
    };
    // The key is read directly, outside the NULL check that the required columns go through.
    v.Id = rs.campo("FVen_Id").entero();
    texto("FVen_Tipo", v.Tipo);
    entero("FVen_Nro", v.Nro);
    fecha("FVen_Fecha", v.Fecha);
    entero("FVen_Cliente", v.Cliente);
    entero("FVen_CondiPago", v.CondiPago);
    texto("FVen_RazSocial", v.RazSocial);
    texto("FVen_CUIT", v.CUIT);
    entero("FVen_SitIva", v.SitIVA);
    entero("FVen_Imputacion", v.Imputacion);
    entero("FVen_Vendedor", v.Vendedor);
    moneda("FVen_BaseImponible", v.BaseImponible);
    // The rate is the one double among the columns, so its NULL check is written out here instead
    // of in a reader of its own.
    if (bien) {
        const bd::Valor x = rs.campo("FVen_TasaIva");
        if (x.esNulo()) bien = false;
        else v.TasaIva = x.doble();
    }
    moneda("FVen_Iva", v.IVA);
    moneda("FVen_Total", v.Total);
    flag("FVen_Automatica", v.Automatica, false, true);
    flag("FVen_Impresa", v.Impresa, false, true);
    texto("FVen_Leyenda", v.Leyenda);
    texto("FVen_Banelco", v.Banelco);
    moneda("FVen_Saldo", v.Saldo);
    entero("FVen_Empresa", v.Empresa);
    texto("FVen_RapiP", v.RapiP);
    texto("FVen_CAE", v.CAE);
    fecha("FVen_CAEVto", v.CAEVto);
    texto("FVen_BanelcoCB", v.BanelcoCB);
    texto("FVen_BanelcoNW", v.BanelcoNW);
    texto("FVen_RapiPNW", v.RapiPNW);
    // Unlike Automatica and Impresa above, these two flags accept NULL and read it as false.
    flag("FVen_Anexo", v.Anexo, false, false);
    flag("FVen_Impresa2", v.ImpresaD, false, false);
    if (bien) {
        const bd::Valor x = rs.campo("FVen_PV");
        // A row with no FVen_PV counts as 1 and still loads.
        v.PV = x.esNulo() ? 1 : x.entero();
    }
    texto("FVen_AFIPCB", v.AFIPCB);
    texto("FVen_AFIPNW", v.AFIPNW);
    return bien;
}
} // namespace

bool cargar(clsVentas& v, const bd::Recordset& rs)
{
    // a row that stops midway must not leave the record half this voucher, half the previous one
    clsVentas leida(v.conexion());
    if (!cargarEn(leida, rs)) return false;
    // Id is not in the column list, so it is copied by hand.
    v.Id = leida.Id;
    // Members outside this list, SaldoCli among them, keep what v already had. A column added to
    // columnas must also be read in cargarEn; otherwise the value leida was constructed with
    // overwrites the one in v.
    for (const auto& c : columnas(false))
        std::visit([&](auto m) { v.*m = leida.*m; }, c.miembro);
    return true;
}

QList<bd::Parametro> parametros(const clsVentas& v)
{
    using bd::TipoParam;
    const auto& cols = clsVentas::tabla().columnas;
    QList<bd::Parametro> ps;
    ps.reserve(qsizetype(cols.size()));
    for (const auto& c : cols) {
        bd::Parametro p;
        p.nombre = c.columna;
        // The member's C++ type picks the parameter type at compile time. A type with no branch
        // here would leave tipo and valor unset, so a new kind of member needs its own branch.
        std::visit([&](auto m) {
            using T = std::decay_t<decltype(v.*m)>;
            const T& x = v.*m;
            if constexpr (std::is_same_v<T, QString>) {
                p.tipo = TipoParam::Texto;
                p.tam = c.tam;
                // NUL characters are removed before the cut so that they do not use up the width.
                // The record itself is const and keeps its text.
                if (c.cortar && c.tam > 0 && x.size() > c.tam) p.valor = bd::primeros(QString(x).remove(QChar(0)), c.tam);
                else p.valor = x;
            }
            else if constexpr (std::is_same_v<T, int>) { p.tipo = TipoParam::Entero32; p.valor = x; }
            else if constexpr (std::is_same_v<T, qint64>) { p.tipo = TipoParam::Entero64; p.valor = x; }
            else if constexpr (std::is_same_v<T, bool>) { p.tipo = TipoParam::Booleano; p.valor = x; }
            else if constexpr (std::is_same_v<T, double>) { p.tipo = TipoParam::Doble; p.valor = x; }
            else if constexpr (std::is_same_v<T, Moneda>) { p.tipo = TipoParam::Moneda; p.valor = QVariant::fromValue(x); }
            else if constexpr (std::is_same_v<T, QDateTime>) { p.tipo = TipoParam::Fecha; p.valor = x.date().isValid() && x.time().isValid() ? QVariant(x) : QVariant(); }
        }, c.miembro);
        ps.push_back(std::move(p));
    }
    return ps;
}

const QString& textoInsert()
{
    // Built once from the column list, one marker per column; the values bound to it must come
    // from parametros, which follows the same order.
    static const QString t = [] {
        QStringList cols, marcas;
        for (const auto& c : clsVentas::tabla().columnas) { cols << c.columna; marcas << "?"; }
        return "INSERT INTO Ventas (" + cols.join(", ") + ") VALUES (" + marcas.join(",") + ")";
    }();
    return t;
}

} // namespace clsVentas_registro
