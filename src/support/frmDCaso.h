#pragma once
#include "platform/ui/formulario.h"
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class clsCasos;
class clsClientes;
class clsTipoCaso;
namespace ui { class ComboLista; }

// "Caso": one case opened ("Alta", "Alta Consul" with the customer in ClienteActual), edited
// ("Editar") or shown ("Ver") with its number in ClienteActual; the mode comes in the Tag.
class frmDCaso : public ui::Formulario {
public:
    frmDCaso();
    ~frmDCaso() override;

    void Form_Load() override;
    void Form_Activate() override;

    void cmdBuscar_Click();
    void cmdOk_Click();

    QLineEdit *txtNombre, *txtOficina, *txtTelefono, *txtAsunto, *txtId;
    QPlainTextEdit* txtDesc;
    ui::ComboLista* cboTipo;
    QLabel *lblCodigo, *lblNombre, *lblDomicilio, *lblCPA, *lblLocalidad;
    QPushButton *cmdBuscar, *cmdOk, *cmdCancel, *cmdVolver;

    int clienteVinculado() const { return vinculado_; }

private:
    void construir();
    bool cargarCaso(int numero);
    // Shows the customer the condition finds (through the picker when it finds several) and
    // links it; the telephone box takes its telephone when telefono is set.
    void buscarCliente(const QString& condicion, bool telefono);
    void mostrarCliente();
    clsCasos& casos();
    clsClientes& clientes();
    std::unique_ptr<clsCasos> casos_;
    std::unique_ptr<clsClientes> clientes_;
    std::unique_ptr<clsTipoCaso> tipos_;
    QString modo_;
    bool nuevo_ = false;
    bool preparado_ = false;
    bool hayTipos_ = false;
    int vinculado_ = 0;
    int entregado_ = 0;
};
