#pragma once
// Registers the Quenta channel user and password of the customer on frmConsul's current row,
// replacing, when the operator says so, the registrations its lookups showed; lists the
// store on request.
#include "channels/clsLogUserN.h"
#include "channels/clsQnCliQelN.h"
#include "platform/ui/formulario.h"
#include <memory>

class QLineEdit;
class QPushButton;
namespace ui { class Grilla; }

class frmCanalQn : public ui::Formulario {
public:
    frmCanalQn();

    QLineEdit* txtCodCli = nullptr;
    QLineEdit* txtNombre = nullptr;
    QLineEdit* txtCanal = nullptr;
    QLineEdit* txtPwd = nullptr;
    QPushButton* cmdAgregar = nullptr;
    QPushButton* cmdVolver = nullptr;
    QPushButton* cmdVer = nullptr;
    ui::Grilla* grd1 = nullptr;

    void Form_Load() override;
    bool Form_QueryUnload() override { return !abriendo_; }

    void cmdAgregar_Click();
    void cmdVer_Click();
    void cmdVolver_Click();

    // The rows in the order of the number their channel user holds, non-numbers last.
    static QList<int> ordenPorCanal(const QStringList& usuarios);

private:
    clsQnCliQelN* canal();
    clsLogUserN* log();
    bool abriendo_ = false;
    std::unique_ptr<clsQnCliQelN> canal_;
    std::unique_ptr<clsLogUserN> log_;
};
