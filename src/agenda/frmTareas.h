#pragma once
// The shared task list of the logged-in user, re-read every minute, and the dialog that adds
// a task.
#include "agenda/clsTareas.h"
#include "platform/ui/formulario.h"
#include "shell/clsUsuario.h"
#include <QTimer>

class QDateEdit;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
namespace ui { class ComboLista; class Grilla; }

class frmTareas : public ui::Formulario {
public:
    frmTareas();

    ui::Grilla* grd1 = nullptr;
    QRadioButton* optVer[3] = {};
    QRadioButton* optProp[2] = {};
    ui::ComboLista* cboUsuario = nullptr;
    QPushButton* cmdBuscar = nullptr;
    QPushButton* cmdAgregar = nullptr;
    QPushButton* cmdMarcar = nullptr;
    QPushButton* cmdCerrar = nullptr;
    QTimer Timer1;

    void Form_Load() override;
    void Form_Activate() override;
    void Recargar();
    void Timer1_Timer();

private:
    void armar();
    // A tick never reaches into a modal window, a transaction of the workstation nor a refresh
    // under way; the next one refreshes.
    bool tickPermitido() const;

    clsTareas tareas_;
    clsUsuario usuarios_;
    bool recargando_ = false;
};

class frmTareaAgregar : public ui::Formulario {
public:
    frmTareaAgregar();

    QDateEdit* fecVence = nullptr;
    QPlainTextEdit* txtDesc = nullptr;
    ui::ComboLista* cboUsuario = nullptr;
    QPushButton* cmdAgregar = nullptr;
    QPushButton* cmdCancelar = nullptr;

    void Form_Load() override;
    void cmdAgregar_Click();

private:
    clsTareas tareas_;
    clsUsuario usuarios_;
};
