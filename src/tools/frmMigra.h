#pragma once
// The one-off migration of the earlier system's data: one button per run, each run asked first,
// its progress in the labels and its counts in the closing message.
#include "platform/ui/formulario.h"
#include <QList>
#include <functional>

class QLabel;
class QPushButton;
namespace migra { struct Resultado; class MigraDatos; }

class frmMigra : public ui::Formulario {
public:
    frmMigra();

    void Form_Load() override;
    bool Form_QueryUnload() override;

    void cmdClientes_Click();
    void cmdCli2_Click();
    void cmdRenov_Click();
    void cmdDeta_Click();
    void cmdPrefa_Click();
    void Command1_Click();
    void cmsPagos_Click();
    void cmdtarje_Click();
    void cmdCreoBase1_Click();

    // The date conversion of the earlier system's files ("yyyymmdd" -> "dd/mm/yyyy").
    static QString fFecha(const QString& texto);

    QPushButton *cmdClientes, *cmdCli2, *cmdRenov, *cmdDeta, *cmdPrefa, *Command1, *cmsPagos, *cmdtarje,
        *cmdCreoBase1;
    QList<QLabel*> Label;   // Label[0] is Label1

private:
    void correr(const QString& pregunta, const std::function<migra::Resultado(migra::MigraDatos&)>& run);
    bool corriendo_ = false;
};
