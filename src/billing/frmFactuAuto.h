#pragma once
// The monthly automatic invoicing: bills every family's recurring lines of the month before
// the invoice date, one voucher each, showing how many each company and class would get and
// the last number stored. An unfinished run is offered to be resumed.
#include "billing/CorridaFacturacion.h"
#include "platform/ui/formulario.h"
#include "sales/clsAnclas.h"
#include "shell/clsNegocios.h"
#include <QMap>

class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
namespace ui { class ComboLista; }

class frmFactuAuto : public ui::Formulario {
public:
    frmFactuAuto();

    void Form_Load() override;
    bool Form_QueryUnload() override;
    void cmdFacturar_Click();
    void cmdCancelar_Click();
    void fecFactura_LostFocus();

    // The billed period (first day of the month before the invoice date) and both legends.
    void ArmarPeriodo();
    void ContarFacturas();
    void CargarTipos();

    QDate Periodo() const { return periodo_; }
    bool EnCurso() const { return enCurso_; }

    QDateEdit* fecFactura = nullptr;
    ui::ComboLista* cboTipo = nullptr;
    QRadioButton* optTipo[3] = {};
    QLineEdit* txtDetalle = nullptr;
    QLineEdit* txtDetalleK = nullptr;
    QLabel *lblCanFacA = nullptr, *lblCanFacB = nullptr, *lblCanFacN = nullptr, *lblCanFacCRuv = nullptr,
           *lblCanFacCTob = nullptr, *lblCanFacCFen = nullptr, *lblCanFacCYor = nullptr, *lblCanFacADremo = nullptr,
           *lblCanFacBDremo = nullptr, *lblCanFacNDremo = nullptr, *lblCanTotal = nullptr;
    QLabel *lblFacA = nullptr, *lblFacB = nullptr, *lblFacN = nullptr, *lblFacCRuv = nullptr, *lblFacCTob = nullptr,
           *lblFacCFen = nullptr, *lblFacCYor = nullptr, *lblFacADremo = nullptr, *lblFacBDremo = nullptr,
           *lblFacNDremo = nullptr;
    QProgressBar* prgCorrida = nullptr;
    QLabel* lblFallidas = nullptr;
    QPushButton* cmdFacturar = nullptr;
    QPushButton* cmdCancelar = nullptr;
    QPushButton* cmdVolver = nullptr;

private:
    // The question the debtors' discount month adds after the discounts are confirmed.
    bool PreguntarMesDescuentos();
    // Offers the unfinished run; true when the user takes it (its data then in d).
    bool ofrecerPendiente(CorridaFacturacion::Datos& d);
    void correr(CorridaFacturacion::Datos d, bool reanudada);
    void mostrarDatos(const CorridaFacturacion::Datos& d);
    void mostrarNumero(const QString& tipo, int empresa, int nro);
    void limpiarEtiquetas();
    void informar(const CorridaFacturacion::Resultado& r);

    CorridaFacturacion corrida_;
    clsAnclas anclas_;
    clsNegocios negocios_;
    QDate periodo_;
    bool enCurso_ = false;
    bool cancelar_ = false;
    bool cerrarAlTerminar_ = false;
};
