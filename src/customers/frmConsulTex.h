#pragma once
// Free-text search: one text looked up in the customer records, the follow-up notes with their
// audit copies, and the support calls with their steps; the hits in three lists side by side.
#include "platform/db/recordset.h"
#include "platform/ui/formulario.h"
#include <QStringList>

class QLineEdit;
class QPushButton;
namespace ui { class Grilla; }

class frmConsulTex : public ui::Formulario {
public:
    frmConsulTex();

    QLineEdit* txtTexto = nullptr;
    QPushButton* cmdBuscar = nullptr;
    ui::Grilla* grd1 = nullptr;
    ui::Grilla* grd2 = nullptr;
    ui::Grilla* grd3 = nullptr;
    QPushButton* cmdExportar = nullptr;
    QPushButton* cmdImprimir = nullptr;
    QPushButton* cmdVolver = nullptr;

    void Form_Load() override;
    void Form_Unload() override;
    void cmdBuscar_Click();
    void cmdVolver_Click();

    // The OR chain of "campo like '%texto%'" lines, one a line; the text's quotes match
    // themselves, its "%" and "_" stay wildcards.
    static QString Condicion(const QString& texto, const QStringList& campos);
    static const QStringList& CamposClientes();
    static const QStringList& CamposDetalle();
    static const QStringList& CamposLlamados();

    // A fill is adding rows (Buscar and Volver are ignored meanwhile).
    bool llenando() const { return llenando_; }

private:
    void armar();
    // Adds the record set's rows to the grid, letting events run after each; false when the
    // window closed meanwhile (it may be gone: touch nothing of it then).
    bool llenar(ui::Grilla* g, const bd::RS& rs, const QStringList& campos);

    bool llenando_ = false;
    bool cerrada_ = false;
};
