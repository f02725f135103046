#pragma once
#include "platform/ui/formulario.h"
#include <memory>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class clsLlamados;
class clsLlamadosD;
class clsUsuario;
namespace ui { class ComboLista; class Grilla; class Temporizador; }

// "Consulta de Llamados Pendientes": the calls of the areas a user serves, or of an addressee,
// by state and intake date, with the steps of the selected one; a double-click takes the call
// up and opens its detail window. Ticks every 30 seconds, re-reading every second tick.
class frmLlamadoConsulta : public ui::Formulario {
public:
    frmLlamadoConsulta();
    ~frmLlamadoConsulta() override;

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

    void CargoLlamados();
    void CargoDetalles();
    void grd1_DblClick();
    void Timer1_Timer();
    void cmdNuevoLlam_Click();

    ui::Grilla *grd1, *grd2;
    QDateEdit *fDesde, *fHasta;
    QRadioButton* optDest[2];    // 1 "Area", 0 "Destinatario"
    QGroupBox *fraArea, *fraDest;
    QCheckBox* chkArea[7];       // 1 to 6, by area code
    ui::ComboLista* cboDest;
    QRadioButton* optVer[4];
    QPushButton *cmdBuscar, *cmdNuevoLlam, *cmdCerrar;
    QLabel* lblTimer;
    ui::Temporizador* Timer1;

private:
    void construir();
    void elegirDestino(bool porArea);
    int vista() const;
    clsLlamados& llamados();
    clsLlamadosD& pasos();
    std::unique_ptr<clsLlamados> llamados_;
    std::unique_ptr<clsLlamadosD> pasos_;
    std::unique_ptr<clsUsuario> usuario_;
    int seleccionado_ = 0;
    int ticks_ = 0;
    bool llenando_ = false;
    bool descargado_ = false;
};
