#pragma once
// Moves the recurring billing lines of an article to another one at that article's current
// list price; choosing the same article again re-prices its lines. The list of articles in use
// is read once, at opening, and can be exported to a text file.
#include "platform/ui/formulario.h"
#include <memory>

class QPushButton;
class clsArticulos;
class clsNegocios;
namespace ui { class ComboLista; class Grilla; }

class frmModiPrefa : public ui::Formulario {
public:
    frmModiPrefa();
    ~frmModiPrefa() override;

    void Form_Load() override;
    bool Form_QueryUnload() override;

    // The user committed the "Nuevo Articulo" cell of a row with the drop-down's row `indice`.
    void grd1_AfterColEdit(int fila, int indice);
    void cmdActualizar_Click();
    void cmdExcel_Click();
    void cmdVolver_Click();

    ui::Grilla* grd1 = nullptr;
    ui::ComboLista* cboArticulo = nullptr;   // the drop-down of "Nuevo Articulo": the active articles
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdActualizar = nullptr;
    QPushButton* cmdVolver = nullptr;

private:
    // False when the window was closed during the fill: it stopped there and the window went.
    bool llenarArticulos();
    bool llenarGrilla();
    bool cerrarSiSePidio();

    std::unique_ptr<clsNegocios> negocios_;
    std::unique_ptr<clsArticulos> articulos_;
    bool ocupada_ = false;
    bool cerrarAlTerminar_ = false;
};
