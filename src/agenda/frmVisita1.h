#pragma once
// The visits of one customer: counters, the list, and adding, confirming, rescheduling,
// modifying and cancelling a visit, with a notice mailed to the visitor.
#include "agenda/clsVisitas.h"
#include "customers/clsClientes.h"
#include "platform/net/smtp.h"
#include "platform/ui/formulario.h"
#include "shell/clsUsuario.h"
#include <optional>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace ui { class ComboLista; class Grilla; }

class frmVisita1 : public ui::Formulario {
public:
    frmVisita1();

    QLabel* lblCod = nullptr;
    QLabel* lblCliente = nullptr;
    QPushButton* cmdCambioCli = nullptr;
    QLabel* lblCV[5] = {};
    QGroupBox* frmBoton = nullptr;
    QPushButton* cmdModifico = nullptr;
    QPushButton* cmdConfirmo = nullptr;
    QPushButton* cmdRepro = nullptr;
    QPushButton* cmdVisCance = nullptr;
    QPushButton* cmdAgrego = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* lblQue = nullptr;
    QDateEdit* fecFecha = nullptr;
    ui::ComboLista* cboVisitante = nullptr;
    ui::ComboLista* cboEstado = nullptr;
    ui::ComboLista* cboHora = nullptr;
    ui::ComboLista* cboDuracion = nullptr;
    QLineEdit* txtMotivo = nullptr;
    QLineEdit* txtEstMotivo = nullptr;
    QPlainTextEdit* txtDetalle = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCance = nullptr;
    ui::Grilla* grd1 = nullptr;
    QPushButton* cmdCancelar = nullptr;
    OSSMTP oSMTP;

    void Form_Load() override;
    void Form_Activate() override;

    void cmdAgrego_Click();
    void cmdConfirmo_Click();
    void cmdRepro_Click();
    void cmdModifico_Click();
    void cmdVisCance_Click();
    void cmdOk_Click();
    void cmdCance_Click();
    void cmdCambioCli_Click();

private:
    void armar();
    bool leerCliente();
    void Contadores();
    // The customer's visits; the one the user chose stays chosen, and with nueva the visit just
    // added is chosen instead.
    void LlenarGrilla(bool nueva = false);
    void MostrarFila();
    // An operation is under way from its mode button until its Ok stores it, its Ok refuses
    // it for good, "Cancelar" or another customer.
    bool operacionAbierta() const;
    void cerrarOperacion();
    // The Id of the current row, when there is a row and its Id is a number.
    std::optional<int> idFila() const;
    void empezar(int modo, const QString& palabra, const QList<QWidget*>& editables, QWidget* foco);
    // The stored visit of the current row, read into the visit object; a message when it is gone.
    bool leerVisitaFila();
    // The visit of the current row loaded afresh at the start of an edit: what its save
    // compares with. False when it is gone (said).
    bool cargarParaEditar();
    // The boxes' values, as compared with what they showed of the current row.
    QStringList valoresCajas() const;
    // The boxes into the visit object: every field (todos), or only those changed since the
    // row was shown.
    void tomarCampos(bool todos);
    void ofrecerAviso(const QString& asunto, const QString& apertura);

    int cliente_ = 0;
    int modo_ = 0;
    bool primeraActivacion_ = true;
    clsVisitas visita_;
    QStringList mostrado_;  // the boxes as the current row was shown
    clsClientes clientes_;
    clsUsuario usuarios_;
};
