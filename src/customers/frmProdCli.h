#pragma once
// The products of one customer (ClienteActual when it opens), added from the catalog's list and
// removed one at a time.
#include "platform/ui/formulario.h"
#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class clsClientes;
class clsCliProd;
class clsProducto;
namespace ui { class Grilla; class ComboLista; }

class frmProdCli : public ui::Formulario {
public:
    frmProdCli();
    ~frmProdCli() override;

    QLabel* lblNombre = nullptr;
    ui::Grilla* grd1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    ui::ComboLista* cboProducto = nullptr;
    QPushButton* cmdAgregar = nullptr;
    QPushButton* cmdBorrar = nullptr;
    QPushButton* cmdCerrar = nullptr;

    void Form_Load() override;
    void Form_Activate() override;
    void cmdAgregar_Click();
    void cmdBorrar_Click();
    void cmdCerrar_Click();

    // The customer the window was opened for.
    int Cliente() const { return cliente_; }

private:
    void armar();
    clsClientes& clientes();
    clsCliProd& cliProd();
    clsProducto& productos();

    int cliente_ = 0;
    bool encontrado_ = false;
    bool avisado_ = false;
    std::unique_ptr<clsClientes> cli_;
    std::unique_ptr<clsCliProd> cp_;
    std::unique_ptr<clsProducto> prod_;
};
