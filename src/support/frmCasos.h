#pragma once
#include "platform/ui/formulario.h"
#include <QHash>
#include <memory>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class clsCasos;
class clsTipoCaso;
namespace ui { class ComboLista; class Grilla; class Temporizador; }

// "Casos": the case files that pass the filter, the counts of open and closed cases, re-read
// every minute; from the selected row a case is created, edited, viewed, detailed or closed.
class frmCasos : public ui::Formulario {
public:
    frmCasos();
    ~frmCasos() override;

    void Form_Load() override;
    void Form_Unload() override;

    void Buscar();
    void Blanquear();
    // The filter's condition; empty with rechazado set when a date range is inverted (its
    // message shown).
    QString Condicion(bool* rechazado);

    QDateEdit *fecAltaDesde, *fecAltaHasta, *fecCierreDesde, *fecCierreHasta;
    QCheckBox *chkAlta, *chkCierre, *chkEstado, *chkTipo;
    ui::ComboLista *cboEstado, *cboTipo;
    QLineEdit *txtNombre, *txtCaso, *txtDesc;
    QPushButton *cmdBuscar, *cmdBlanquear;
    QLabel *lblLectura, *lblCAbiertos, *lblCCerrados;
    ui::Grilla* grd1;
    QPushButton *cmdAlta, *cmdVer, *cmdDetalle, *cmdCerrar, *cmdEditar, *cmdVolver;
    ui::Temporizador* Timer1;

private:
    void construir();
    void abrir(const QString& ventana, const QString& tag, bool conCaso, bool buscarAlVolver);
    // A listed case's type as the list names it: its description, "No encontrado" when the
    // type is not there, "Desconocido" when the types could not be read.
    QString nombreTipo(int tipo) const;
    std::unique_ptr<clsCasos> casos_;
    std::unique_ptr<clsTipoCaso> tipos_;
    bool llenando_ = false;
    bool descargado_ = false;
    QHash<int, QString> nombresTipo_;   // the types read at the last search
    bool sinTipos_ = false;
};
