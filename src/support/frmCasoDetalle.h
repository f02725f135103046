#pragma once
#include "platform/ui/formulario.h"
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class clsCasoDetalle;
class clsCasos;
class clsClientes;
namespace ui { class Grilla; }

// "Detalle": one case (its number in the Tag) with its dated entries; an entry added or its
// text corrected, and the case closed with a new entry.
class frmCasoDetalle : public ui::Formulario {
public:
    frmCasoDetalle();
    ~frmCasoDetalle() override;

    void Form_Load() override;
    void Form_Activate() override;

    void cmdAgregar_Click();
    void cmdEditar_Click();
    void cmdCancelar_Click();
    void cmdOk_Click();

    QLabel *lblCaso, *lblFecha, *lblUsuario, *lblAsunto, *lblNombre, *lblOficina, *lblTelefono;
    QPlainTextEdit* txtCasoDesc;
    ui::Grilla* grd1;
    QGroupBox* Frame1;
    QLineEdit* txtId;
    QPlainTextEdit* txtDesc;
    QCheckBox* chkCerrado;
    QPushButton *cmdAgregar, *cmdEditar, *cmdBorrar, *cmdOk, *cmdCancelar, *cmdVolver;

private:
    void listar();
    void mostrarFila();
    // The list read again with the entry just added (by its Id) chosen and shown.
    void elegirAgregada(int id);
    void estadoVista();
    void estadoEdicion();
    std::unique_ptr<clsCasos> casos_;
    std::unique_ptr<clsCasoDetalle> entradas_;
    int caso_ = 0;
    bool nueva_ = false;
};

// "Cerrar Caso": a closing text stored as an entry of the case of the Tag, the case closed in
// the user's name and the closing noted in the customer's history.
class frmCerrarCaso : public ui::Formulario {
public:
    frmCerrarCaso();
    ~frmCerrarCaso() override;
    void Form_Activate() override;
    void cmdOk_Click();

    // The state the opener's list showed for the case (0: nothing handed over).
    int EstadoMostrado = 0;

    QLabel *lblCaso, *lblCliente;
    QPlainTextEdit* txtDesc;
    QPushButton *cmdOk, *cmdCancelar;

private:
    std::unique_ptr<clsCasos> casos_;
    std::unique_ptr<clsCasoDetalle> entradas_;
    int caso_ = 0;
    bool leido_ = false;
    bool abiertoAlAbrir_ = false;
};

// "Consulta de Casos": the cases of the customer in ClienteActual, with the count of open ones.
class frmConsulCasos : public ui::Formulario {
public:
    frmConsulCasos();
    ~frmConsulCasos() override;
    void Form_Load() override;
    void Form_Activate() override;

    QLabel* lblCliente;
    ui::Grilla* grd1;
    QPushButton* cmdCerrar;

private:
    std::unique_ptr<clsCasos> casos_;
    std::unique_ptr<clsClientes> clientes_;
    int cliente_ = 0;
};
