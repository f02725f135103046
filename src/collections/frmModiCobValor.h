#pragma once
// Correction of one receipt, booked or pending, together with the instruments of its group;
// or removal of every receipt of the group. The opener hands "P;<Pag_Id>" for a booked receipt
// and "Q;<group>;<PagP_Id>" for a pending one ("Q;<group>" serves a group of one receipt).
#include "collections/clsValores.h"
#include "platform/moneda.h"
#include "platform/ui/formulario.h"
#include <QStringList>
#include <memory>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui { class ComboLista; class Grilla; }
class clsEmpresa;
class clsNegocios;
class clsPagos;
class clsPagosPendientes;

class frmModiCobValor : public ui::Formulario {
public:
    frmModiCobValor();
    ~frmModiCobValor() override;

    ui::ComboLista* cboEmpresa = nullptr;
    QLineEdit* txtRecibo = nullptr;
    QCheckBox* chkNegro = nullptr;
    QDateEdit* fecRecibo = nullptr;
    QLineEdit* mskImporte = nullptr;
    QDateEdit* fecPago = nullptr;
    ui::ComboLista* cboPFP = nullptr;
    QGroupBox* fraValores = nullptr;
    ui::Grilla* grd2 = nullptr;
    QLabel* lblTotValores = nullptr;
    QPushButton* cmdGrabar = nullptr;
    QPushButton* cmdEliminarRecibo = nullptr;
    QPushButton* cmdVolver = nullptr;

    // Grid columns, by the index the cell checks use.
    enum Col { cId = 0, cOrden, cFP, cFecPago, cImporte, cEnBanco, cNroCheque, cFecCheque, cBanco };

    void Form_Load() override;
    void Form_Activate() override;
    bool Form_QueryUnload() override;
    void Form_Unload() override;
    // An instrument cell left with a new text: checked, and written at once; false when the
    // edit is refused (the cell keeps its old value).
    bool grd2_CambioCelda(int fila, int col, const QString& nuevo);
    void cmdGrabar_Click();
    void cmdEliminarRecibo_Click();
    void cmdVolver_Click();

    // Payment-form codes of a booked receipt (Pag_FPago) and their texts.
    static QList<QPair<int, QString>> MediosDePago();

private:
    bool leerTag();
    void mostrarRecibo();
    void cargarValores();
    QString cabecera() const;
    void mostrarTotal();

    clsEmpresa& empresas();
    clsNegocios& negocios();
    clsPagos& pagos();
    clsPagosPendientes& pendientes();
    clsValores& valores();
    std::unique_ptr<clsEmpresa> empresas_;
    std::unique_ptr<clsNegocios> negocios_;
    std::unique_ptr<clsPagos> pagos_;
    std::unique_ptr<clsPagosPendientes> pendientes_;
    std::unique_ptr<clsValores> valores_;

    bool activado_ = false;
    bool valido_ = false;        // the tag named a receipt that was found
    QString tipo_;               // "P" booked, "Q" pending
    int numero_ = 0;             // Pag_Id, or the group of a pending receipt
    int idPendiente_ = 0;        // PagP_Id of the pending receipt shown
    int grupo_ = 0;
    bool conNRE_ = false;
    Moneda total_;
    QString foto_;               // the header as last shown or saved
    QList<QStringList> celdas_;  // the grid's rows as last written
    QList<clsValores::Leido> leidos_;  // the instruments as last read or written
    bool escribiendo_ = false;
};
