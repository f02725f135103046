#pragma once
// "Ingreso Manual" and "Presentacion Tarjetas - Agregar": one card debit typed by hand, a
// customer code and an amount. Each looks the customer up, checks the entry and answers its
// opener with the entry when accepted; neither stores anything.
#include "platform/moneda.h"
#include "platform/ui/formulario.h"
#include <memory>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class clsClientes;

// What a hand-entry dialog answers when accepted.
struct DebitoManual {
    int Cliente = 0;
    Moneda Importe;
    QString Nombre;
    QString Tarjeta;
};

class frmIngManual : public ui::Formulario {
public:
    frmIngManual();
    ~frmIngManual() override;

    QGroupBox* fraManual = nullptr;
    QLineEdit* txtCod = nullptr;
    QLabel* lblNombre = nullptr;
    QLabel* lblTarjeta = nullptr;
    QLineEdit* mskImporte = nullptr;
    QPushButton* cmdAceptar = nullptr;
    QPushButton* cmdCancelar = nullptr;

    void Form_Load() override;
    void txtCod_LostFocus();
    void cmdAceptar_Click();
    void cmdCancelar_Click();

    // Shows the dialog modal over abridor: the entry, or nothing when it was cancelled or closed.
    static std::optional<DebitoManual> Pedir(ui::Formulario* abridor);

private:
    std::unique_ptr<clsClientes> clientes_;
    std::shared_ptr<std::optional<DebitoManual>> respuesta_;
};

class frmAgreVenT : public ui::Formulario {
public:
    frmAgreVenT();
    ~frmAgreVenT() override;

    QLineEdit* txtNroCli = nullptr;
    QLabel* lblNombre = nullptr;
    QLabel* lblTarjeta = nullptr;
    QLineEdit* mskImporte = nullptr;
    QPushButton* cmdAgregar = nullptr;
    QPushButton* cmdCancelar = nullptr;

    void Form_Load() override;
    // False (the focus kept in the box) when the code names no customer.
    bool txtNroCli_Validate();
    void cmdAgregar_Click();
    void cmdCancelar_Click();

    static std::optional<DebitoManual> Pedir(ui::Formulario* abridor);

private:
    std::unique_ptr<clsClientes> clientes_;
    std::shared_ptr<std::optional<DebitoManual>> respuesta_;
};

namespace ingmanual_ {
// The checks both dialogs share: the code (at most four digits, for the 9 form of the files)
// and the amount (a number above zero, in cents). An empty text when the entry is good.
QString ControlarCodigo(const QString& texto, int* codigo);
QString ControlarImporte(const QString& texto, const QString& faltaImporte, Moneda* importe);
} // namespace ingmanual_
