#pragma once
#include "platform/ui/formulario.h"
#include <memory>

class QPushButton;
class clsLlamados;
class clsLlamadosD;
namespace ui { class Grilla; class Temporizador; }

// "Llamados Pendientes": every call of every area not closed yet, oldest first, re-read every
// minute.
class frmLlamadoPendiente : public ui::Formulario {
public:
    frmLlamadoPendiente();
    ~frmLlamadoPendiente() override;
    void Form_Load() override;
    void Form_Unload() override;
    void Refrescar();

    ui::Grilla* grdPendientes;
    QPushButton* cmdCerrar;
    ui::Temporizador* Timer1;

private:
    std::unique_ptr<clsLlamados> llamados_;
    bool llenando_ = false;
    bool descargado_ = false;
};

// "Llamado": the steps of the call the follow-up history hands over in IdDetalleActual,
// newest first.
class frmLlama : public ui::Formulario {
public:
    frmLlama();
    ~frmLlama() override;
    void Form_Load() override;
    void Form_Activate() override;

    ui::Grilla* grd2;
    QPushButton* cmdCerrar;

private:
    int llamado_ = 0;
    std::unique_ptr<clsLlamadosD> pasos_;
};
