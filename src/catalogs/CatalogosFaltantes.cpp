#include "catalogs/CatalogosFaltantes.h"
#include "shell/ClaseDatos.h"
#include "shell/MenuPrincipal.h"

namespace catalogos {

namespace {

struct Catalogo {
    const char* tabla;
    const char* nombre;     // as the message names its rows
    const char* ventana;    // the window that fills it; none for the lists the database brings
    bool femenino;          // "Cárguelas" or "Cárguelos"
    const char* condicion;  // the rows the windows list, when not all
};

// The catalogs the windows fill their lists from.
const Catalogo catalogosConocidos[] = {
    {"Vendedor", "Vendedores", "frmVendedor", false, nullptr},
    {"Zonas", "Zonas", "frmZonas", true, nullptr},
    {"Despacho", "Despachos", "frmDespacho", false, nullptr},
    {"empresa", "Empresas", "frmEmpresa", true, nullptr},
    {"Articulos", "Artículos activos", "frmArticulos", false, "Art_Activo = 1"},
    {"CondiPago", "Condiciones de Pago", "frmCondiPago", true, nullptr},
    {"Imputacion", "Imputaciones", "frmImputacion", true, nullptr},
    {"Iva", "condiciones de IVA", "frmIva", true, nullptr},
    {"TipoCaso", "Tipos de Caso", "frmTipoCaso", false, nullptr},
    {"Estado", "Estados", nullptr, false, nullptr},
    {"Tarjetas", "Tarjetas", nullptr, true, nullptr},
    {"Provincias", "Provincias", nullptr, true, nullptr},
    {"Version", "Versiones", nullptr, true, nullptr},
    {"VClientes", "estados de visita", nullptr, false, nullptr},
};

const Catalogo* buscar(const QString& tabla)
{
    for (const Catalogo& c : catalogosConocidos)
        if (tabla.compare(QLatin1String(c.tabla), Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

QString sinAcelerador(QString caption) { return caption.remove('&'); }

} // namespace

QString RutaMenu(const QString& ventana)
{
    const menu::Herramienta* h = nullptr;
    for (const menu::Herramienta& m : menu::MenuPrincipal())
        if (m.tipo == menu::Tipo::Comando && m.ventana == ventana) { h = &m; break; }
    if (!h) return QString();
    QStringList partes{sinAcelerador(h->caption)};
    for (const menu::Herramienta* p = menu::BuscarHerramienta(h->padre); p; p = menu::BuscarHerramienta(p->padre))
        partes.prepend(sinAcelerador(p->caption));
    return partes.join(" / ");
}

QString TextoSinCatalogos(const QString& texto, const QStringList& tablas)
{
    ClaseDatos datos;
    if (!datos.conectado()) return texto;
    QStringList faltan;
    for (const QString& tabla : tablas) {
        const Catalogo* c = buscar(tabla);
        // the names come from the code, never from a person: an unknown one is skipped
        if (!c) continue;
        QString sql = "SELECT COUNT(*) FROM " + QLatin1String(c->tabla);
        if (c->condicion) sql += " WHERE " + QLatin1String(c->condicion);
        bool ok = false;
        const QVariant n = datos.conexion().valor(sql, {}, &ok);
        if (!ok || n.toLongLong() > 0) continue;
        QString frase = QString("no hay ") + c->nombre;
        const QString ruta = c->ventana ? RutaMenu(c->ventana) : QString();
        if (!ruta.isEmpty()) frase += QString(c->femenino ? ". Cárguelas en " : ". Cárguelos en ") + ruta;
        faltan.append(frase);
    }
    if (faltan.isEmpty()) return texto;
    // one line for each, every one after the first in capitals
    for (int i = 1; i < faltan.size(); ++i) faltan[i][0] = faltan[i][0].toUpper();
    return texto + ": " + faltan.join(".\n");
}

} // namespace catalogos
