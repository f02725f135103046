#pragma once
#include "platform/ui/formulario.h"
#include <memory>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class clsLlamados;
class clsLlamadosD;
namespace ui { class ComboLista; class Grilla; }

// "Consulta General de Llamados": calls of any state and age by intake and closing dates,
// customer, telephone, users, subject, area and state, in a chosen order.
class frmLlamaAnalisis : public ui::Formulario {
public:
    frmLlamaAnalisis();
    ~frmLlamaAnalisis() override;

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

    void cmdBuscar_Click();
    void cmdNueva_Click();
    void grd1_DblClick();
    void CargoDetalles();
    // The condition of the filters as they stand; empty with refused set when one is refused
    // (its message shown).
    QString Condicion(bool* rechazado);
    QString Orden() const;

    QDateEdit *fDesde, *fHasta, *fDdeCierre, *fHtaCierre;
    QCheckBox *chkFIngre, *chkFCierre, *chkCli, *chkTel, *chkCrea, *chkCierre, *chkAsunto;
    QLineEdit *txtCliNombre, *txtTelefono, *txtAsunto;
    ui::ComboLista *cboCrea, *cboCierre;
    QCheckBox* chkArea[7];
    QRadioButton* optEstado[4];
    QRadioButton* optOrden[5];
    QPushButton *cmdBuscar, *cmdNueva, *cmdCerrar;
    ui::Grilla *grd1, *grd2;

private:
    void construir();
    void filtro(QCheckBox* chk, QWidget* campo, QWidget* campo2 = nullptr);
    void elegirVista(int v);
    int vista() const;
    clsLlamados& llamados();
    clsLlamadosD& pasos();
    std::unique_ptr<clsLlamados> llamados_;
    std::unique_ptr<clsLlamadosD> pasos_;
    QString clienteEntregado_;
    bool llenando_ = false;
    bool descargado_ = false;
};
