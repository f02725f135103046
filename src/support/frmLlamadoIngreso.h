#pragma once
#include "platform/ui/formulario.h"
#include <memory>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class clsClientes;
class clsLlamados;
class clsLlamadosD;
class clsUsuario;
namespace ui { class ComboLista; class Grilla; class Temporizador; }

// "Ingreso de Llamados": a call taken at reception, matched to a customer, stored pending,
// passed on in course or closed at once; beside it the collections calls of the month that
// are not closed, re-read every minute.
class frmLlamadoIngreso : public ui::Formulario {
public:
    frmLlamadoIngreso();
    ~frmLlamadoIngreso() override;

    void Form_Load() override;
    void Form_Unload() override;

    void cmdBuscar_Click();
    void cmdLimpiar_Click();
    void cmdCuenta_Click();
    void cmdAgenda_Click();
    void cmdAgregar_Click();
    void cmdPasarLlamado_Click();
    void cmdCerrarLlamado_Click();
    void cmdCancelar_Click();
    void grdPendientes_DblClick();
    void RefrescarPendientes();

    QLineEdit *txtNombre, *txtTelefono, *txtAsunto, *txtHorario;
    QPlainTextEdit* txtDesc;
    QRadioButton* optArea[6];
    ui::ComboLista* cboDestinatario;
    QLineEdit *txtCteNombre, *txtCteCod, *txtCteTel;
    QCheckBox* chkActivo;
    QPushButton *cmdBuscar, *cmdLimpiar, *cmdCuenta;
    ui::Grilla *grd1, *grdPendientes;
    QPushButton *cmdAgregar, *cmdCancelar, *cmdPasarLlamado, *cmdCerrarLlamado, *cmdAgenda, *cmdSalir;
    ui::Temporizador* Timer1;

    // The code of the call stored last.
    int ultimoLlamado() const;

private:
    void construir();
    void reiniciar();
    bool validar();
    int area() const;
    int destinatario() const;
    void setearLlamado(int estado, int holder);
    bool guardar();
    bool grabar();
    bool ocupado() const { return llenando_; }

    clsLlamados& llamados();
    clsLlamadosD& pasos();
    clsUsuario& usuarios();
    clsClientes& clientes();
    std::unique_ptr<clsLlamados> llamados_;
    std::unique_ptr<clsLlamadosD> pasos_;
    std::unique_ptr<clsUsuario> usuarios_;
    std::unique_ptr<clsClientes> clientes_;
    bool encontrado_ = false;   // the last search found customers
    bool llenando_ = false;     // a list is being filled: the buttons wait
    bool descargado_ = false;
};
