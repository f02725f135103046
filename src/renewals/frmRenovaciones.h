#pragma once
// A customer's renewal history, kept by hand: a new renewal ("Renovar") and the comment of a
// recorded one ("Modificar"). The customer comes in ClienteActual and NombreCliente.
#include "platform/ui/formulario.h"
#include <QDate>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class clsClientes;
class clsRenovaciones;
namespace ui { class Grilla; }

class frmRenovaciones : public ui::Formulario {
public:
    frmRenovaciones();
    ~frmRenovaciones() override;

    QLabel *lblCliente = nullptr, *lblSaldo = nullptr, *lblVersion = nullptr, *lblFPago = nullptr;
    QLineEdit* txtComentario = nullptr;
    QLabel *lblFechaAlta = nullptr, *lblUserAlta = nullptr, *lblFechaModi = nullptr, *lblUserModi = nullptr;
    QGroupBox* fraDOS = nullptr;
    QLabel* lblFecha = nullptr;
    QLineEdit *txtNroCli = nullptr, *txtMeses = nullptr, *txtCodigo = nullptr;
    QGroupBox* fraParvix = nullptr;
    QLineEdit *txtNroCliParvix = nullptr, *txtMes = nullptr, *txtAno = nullptr;
    ui::Grilla* grd1 = nullptr;
    QPushButton *cmdAgregar = nullptr, *cmdEditar = nullptr, *cmdOk = nullptr, *cmdCancelar = nullptr, *cmdVolver = nullptr;

    void Form_Load() override;
    void Form_Activate() override;
    bool Form_QueryUnload() override;
    void Form_Unload() override;

    void cmdAgregar_Click();
    void cmdEditar_Click();
    void cmdOk_Click();
    void cmdCancelar_Click();
    // The month check on leaving txtMes; false when the focus goes back to it.
    bool txtMes_LostFocus();

    // False when the window closed while the list filled: the caller touches nothing more.
    bool CargarRenovaciones();
    // The list read again and its row shown: the renewal the user chose stays chosen, none once
    // it is gone; the last one on a first reading, or the one just added (agregada, its Id).
    bool Relistar(int agregada = 0);
    void MostrarRenovacion();
    void LimpiarCampos();

    bool modoVencimiento() const { return vencimiento_; }
    bool renovacionPendiente() const { return pendiente_; }

private:
    void armar();
    void editables(bool todos, bool comentario);
    void navegar();

    int cliente_ = 0;
    QString nombre_;
    int usuario_ = 0;
    bool vencimiento_ = false;
    bool agregando_ = false;
    bool pendiente_ = false;
    bool revisandoMes_ = false;
    bool llenando_ = false;   // the list is filling: no second fill over it
    bool cerrada_ = false;
    int condiPago_ = 0;
    QString comentarioDefecto_;
    QString fechaCorta_;   // the date format of the listed renewals
    std::unique_ptr<clsClientes> clientes_;
    std::unique_ptr<clsRenovaciones> renovaciones_;
    // The renewal under edit, as loaded at Editar, and its comment as then shown: the save
    // writes over it only what the box changed since.
    std::unique_ptr<clsRenovaciones> editada_;
    QString comentarioMostrado_;
};
