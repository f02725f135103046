#pragma once
// What a window that cannot fill its lists tells a new office: its own text, then each
// catalog it needs that has no rows yet and the menu that fills it, e.g.
//   "Error en la carga de tablas: no hay Vendedores. Cárguelos en Archivos / Tablas
//    Principales / Vendedores"
#include <QString>
#include <QStringList>

namespace catalogos {

// texto followed by the catalogs among tablas (the tables' names: "Vendedor", "Zonas",
// "empresa", ...) that have no rows, in the order given, one a line; texto alone when none is
// empty (the lists failed for another reason, already shown).
QString TextoSinCatalogos(const QString& texto, const QStringList& tablas);

// The path of the main menu to a window, its captions without accelerators joined by " / "
// ("Archivos / Tablas Principales / Vendedores"); empty when no menu command opens it.
QString RutaMenu(const QString& ventana);

} // namespace catalogos
