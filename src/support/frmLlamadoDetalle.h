#pragma once
#include "platform/ui/formulario.h"
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class clsLlamados;
class clsUsuario;
namespace ui { class ComboLista; }

// "Detalle de Llamado": a step written on the call of the Tag and what becomes of the call:
// closed, kept in course or put back to pending. Closed without a choice, the call gets back
// the state and holder its opener read before taking it up (EstadoPrevio, HolderPrevio).
class frmLlamadoDetalle : public ui::Formulario {
public:
    frmLlamadoDetalle();
    ~frmLlamadoDetalle() override;

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

    void cmdMarcar_Click();
    void cmdEnCurso_Click();
    void cmdPendiente_Click();
    void cmdCerrar_Click();

    // What the opener read of the call before it took it up; -1: nothing handed over.
    int EstadoPrevio = -1;
    int HolderPrevio = 0;

    // Takes call `id` up for IdUsuario while it still stands as its opener read it (state and
    // holder), and shows this window on it; false (nothing opened) when the take-up failed or
    // was refused in words because another workstation changed the call. Used by the desk and
    // the general query.
    static bool TomarYMostrar(int id, int estado, int holder, ui::Formulario* abridor);

    QLabel *lblLlamNro, *lblUsuarioAlta, *lblArea, *lblFecAlta, *lblAsunto, *lblCli, *lblCliNombre, *lblTelef;
    QLineEdit* txtContacto;
    ui::ComboLista* cboDeriva;
    QPlainTextEdit* txtDetalle;
    QPushButton *cmdMarcar, *cmdEnCurso, *cmdPendiente, *cmdCerrar;

private:
    bool escribirPaso();
    // The state written while the call is still in course for this user; false (told in
    // words when it was changed elsewhere) when not.
    bool marcar(int estado);
    void mantener(int estado);
    clsLlamados& llamados();
    std::unique_ptr<clsLlamados> llamados_;
    std::unique_ptr<clsUsuario> usuarios_;
    int id_ = 0;
    bool detalle_ = false;   // a state button found a detail to write
    bool eleccion_ = false;  // a state button changed the call's state
    bool ajeno_ = false;     // a state button found the call changed at another workstation
};
