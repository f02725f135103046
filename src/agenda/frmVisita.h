#pragma once
// The office's list of visits by dates, visitor, state and customer, and the mail of a
// visitor's schedule.
#include "agenda/clsVisitas.h"
#include "customers/clsClientes.h"
#include "platform/net/smtp.h"
#include "platform/ui/formulario.h"
#include "shell/clsUsuario.h"

namespace frmvisita_ {
// "Error al cargar Visitantes" for the visitors of the condition (users of the table Usuarios);
// when there are none, what they are (quien) and what to do follow it: remedio, or by default
// the menu where users are filled.
QString TextoSinVisitantes(const QString& condicion, const QString& quien, const QString& remedio = QString());
} // namespace frmvisita_

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace ui { class ComboLista; class Grilla; }

class frmVisita : public ui::Formulario {
public:
    frmVisita();

    QGroupBox* Frame1 = nullptr;
    QDateEdit* fecDesde = nullptr;
    QDateEdit* fecHasta = nullptr;
    QRadioButton* optFecha[4] = {};
    ui::ComboLista* cboVisitante = nullptr;
    QCheckBox* chkVis = nullptr;
    ui::ComboLista* cboEstado = nullptr;
    QCheckBox* chkEst = nullptr;
    QLineEdit* txtCod = nullptr;
    QLineEdit* txtNombre = nullptr;
    QCheckBox* chkCli = nullptr;
    QPushButton* cmdBuscar = nullptr;
    ui::Grilla* grd1 = nullptr;
    QPushButton* cmdMail = nullptr;
    QPushButton* cmdVolver = nullptr;
    OSSMTP oSMTP;

    void Form_Load() override;
    void Form_Unload() override;
    // False when no full list came: a fill already running, or the window closed during this one.
    bool Filtro();
    void cmdMail_Click();
    void optFecha_Click(int indice);

private:
    void armar();

    clsVisitas visitas_;
    clsUsuario usuarios_;
    clsClientes clientes_;
    bool llenando_ = false;
    bool cerrada_ = false;
};
