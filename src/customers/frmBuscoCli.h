#pragma once
#include "customers/CondicionClientes.h"
#include "platform/ui/formulario.h"
#include <memory>

class QPushButton;
class clsClientes;
namespace ui { class Grilla; }

// Picks a customer by a piece of its name, invoice name or installation name. The opener sets
// ClienteBuscado to 0 and TextoBuscado to the text, shows it modal and reads ClienteBuscado
// (0: none chosen). One match is chosen without showing the list. The list shows the first page
// of matches at once and reads the next as the user scrolls towards its end.
class frmBuscoCli : public ui::Formulario {
public:
    frmBuscoCli();
    ~frmBuscoCli() override;

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    void cmdSeleccionar_Click();
    void cmdCancelar_Click();

    ui::Grilla* grd1;
    QPushButton *cmdSeleccionar, *cmdCancelar;

private:
    // Adds up to filas more matches to the list; the fill of the first page yields to the
    // events as it goes, and the window may go meanwhile.
    enum class Pagina { Leida, Fallo, Cerrada };
    Pagina traerPagina(int filas, bool primera);
    void alDesplazar();
    clsClientes& clientes();
    std::unique_ptr<clsClientes> clientes_;
    bool llenando_ = false;   // the list is being filled: the buttons wait
    bool descargado_ = false;
    condcli::PosicionNombres posicion_;   // where the next page starts
    bool completa_ = false;               // every match is in the list
    QString texto_;                       // the text handed over when the window loaded
};
