#pragma once
// The main window's menu as data: every tool of the toolbar menu in the order the user sees it,
// a submenu's tools right after the submenu's own row.
#include <QString>
#include <vector>

namespace menu {

enum class Tipo { Menu, Comando, Separador };

// How the tool handler shows the tool's window.
enum class Muestra { Nada, Modeless, Modal, ModelessDirecto };

// Who the rights enable a tool for; a tool may carry several.
enum Derecho : unsigned {
    Nadie = 0,
    Todos = 1,
    Fac = 2,      // invoicing profile
    Cob = 4,      // collections profile
    Admin = 8,    // IdUsuario below 3
    Usuario5 = 16 // IdUsuario 5
};

struct Herramienta {
    QString id;        // "ID_Clientes"; empty for a separator
    QString caption;   // "&" before the access key
    QString padre;     // identifier of the menu that lists it; empty: the menu bar
    Tipo tipo = Tipo::Comando;
    QString ventana;   // the window the handler shows; empty: none
    Muestra muestra = Muestra::Nada;
    unsigned derecho = Nadie;
};

// The whole menu, in toolbar order.
const std::vector<Herramienta>& MenuPrincipal();
// The first tool whose identifier is exactly `id`, or nullptr.
const Herramienta* BuscarHerramienta(const QString& id);

} // namespace menu
