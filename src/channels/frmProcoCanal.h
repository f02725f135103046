#pragma once
// The producer codes window of a channel: find a customer, list its live codes, add, change or
// drop them with the user and workstation stamps. frmBvCliProco (Brevia, with the policy
// lookup) and frmQnCliProco (Quenta, with the duplicate-code warning) are its two forms.
#include "channels/ProcoCanal.h"
#include "customers/clsClientes.h"
#include "platform/ui/formulario.h"
#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
namespace ui { class Grilla; }

class frmProcoCanal : public ui::Formulario {
public:
    QGroupBox* FraCte = nullptr;
    QLineEdit* txtCteNombre = nullptr;
    QLineEdit* txtCteCod = nullptr;
    QCheckBox* chkActivo = nullptr;
    QPushButton* cmdBuscar = nullptr;
    QPushButton* cmdBlanquear = nullptr;
    ui::Grilla* grd1 = nullptr;
    QGroupBox* fraABM = nullptr;
    QLineEdit* txtNroOrden = nullptr;
    QLineEdit* txtNroCli = nullptr;
    QLineEdit* txtCodigo = nullptr;
    QPushButton *cmdEditar = nullptr, *cmdBorrar = nullptr, *cmdAgregar = nullptr, *cmdOk = nullptr,
                *cmdCancelar = nullptr, *cmdVolver = nullptr;
    ui::Grilla* grd2 = nullptr;

    int Modo = 0;
    QString IpPublica, IpLocal;

    void Form_Load() override;
    void Form_Activate() override;
    bool Form_QueryUnload() override { return !abriendo_; }
    void Form_Unload() override { cerrada_ = true; }

    void cmdBuscar_Click();
    void BlanquearDatos();
    void SeleccionarCliente();
    void CargarCodigos();
    void SeleccionarCodigo();
    void cmdAgregar_Click();
    void cmdEditar_Click();
    void cmdCancelar_Click();
    void cmdOk_Click();
    void cmdBorrar_Click();
    void cmdVolver_Click() { Unload(); }

    // The condition of the customer search; empty with *valida false when the code box holds
    // no customer code.
    static QString CondicionBusqueda(const QString& nombre, const QString& codigo, bool soloActivos, bool* valida);
    QString selloUsuario() const;
    QString selloEquipo() const;

protected:
    frmProcoCanal(const QString& caption, int largoCodigo, bool formato);
    // The window's store, opened on first use and again when its connection was lost (a
    // statement that met it).
    ProcoCanal* store();
    // A read of the store; one that met its connection lost runs once more on the store opened
    // anew. With perdida, one that failed so again is told, and *perdida true: before a save
    // (guardando) as nothing stored, otherwise as a read that could not run.
    bd::RS leer(const std::function<bd::RS(ProcoCanal&)>& lectura, bool* perdida = nullptr, bool guardando = true);
    virtual std::unique_ptr<ProcoCanal> crearStore() = 0;
    // Before a save: false stops it (the Quenta duplicate warning).
    virtual bool confirmarGuardado() { return true; }
    // Where the Brevia window puts its policy lookup.
    QVBoxLayout* zonaABM = nullptr;
    QWidget* zonaGrillas = nullptr;
    bool abriendo_ = false;
    bool buscando_ = false;   // the customer list is filling: a second search waits for it
    bool cerrada_ = false;

private:
    void ModoEdicion();
    void ModoConsulta();
    // The current code row when it belongs to the chosen customer, else -1.
    int filaCodigoDelCliente() const;
    clsClientes& clientes();
    std::unique_ptr<ProcoCanal> store_;
    std::unique_ptr<clsClientes> clientes_;
};

class frmBvCliProco : public frmProcoCanal {
public:
    frmBvCliProco();
    QLineEdit* txtNPol = nullptr;
    QPushButton* cbdBusca = nullptr;
    QPushButton* cmdBorra = nullptr;
    ui::Grilla* grdB = nullptr;

    void Form_Load() override;
    void cbdBusca_Click();
    void cmdBorra_Click();

protected:
    std::unique_ptr<ProcoCanal> crearStore() override;
};

class frmQnCliProco : public frmProcoCanal {
public:
    frmQnCliProco();

protected:
    std::unique_ptr<ProcoCanal> crearStore() override;
    bool confirmarGuardado() override;
};
