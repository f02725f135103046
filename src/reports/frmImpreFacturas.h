#pragma once
// Prints the unprinted vouchers (first copy or duplicate) of one company and class in batches
// of the size typed, asking before each further batch, and marks each voucher once its batch
// printed.
#include "platform/db/conexion.h"
#include "platform/informes/ControlInforme.h"
#include "platform/ui/formulario.h"
#include <QList>
#include <QSet>
#include <QString>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class clsVentas;
namespace ui { class ComboLista; class Grilla; }

namespace impre_facturas {

// The voucher print selection both voucher templates read, with the caller's WHERE part.
// clienteObligatorio: the billed customer joined with an inner join (the chosen vouchers).
QString SeleccionFacturas(bool clienteObligatorio, const QString& where);

// The keys of the vouchers the selection yields rows for; false when it could not be read.
bool IdsConFilas(bd::Conexion& cn, const QString& seleccion, QSet<qint64>& ids);

// "(columna IN (...) OR columna IN (...))" over the values, a few hundred to a list: SQLite
// refuses a chain of a thousand ORs, and one endless IN list is no better for the server.
QString CondicionEn(const QString& columna, const QList<qint64>& valores);

// The text of a voucher for the messages, "A 0003-00000123".
QString NombreComprobante(const QString& tipo, int pv, qint64 nro);

} // namespace impre_facturas

class frmImpreFacturas : public ui::Formulario {
public:
    frmImpreFacturas();
    ~frmImpreFacturas() override;

    ui::ComboLista* cboEmpresa = nullptr;
    QRadioButton* optQueFac[3] = {};
    QLineEdit* txtCuantas = nullptr;
    QPushButton* cmdBuscar[2] = {};
    QPushButton* Command1 = nullptr;
    QPushButton* cmdImpreD = nullptr;
    QCheckBox* chkSr5 = nullptr;
    QPushButton* cmdVolver = nullptr;
    QLabel* lblUltA = nullptr;
    QLabel* lblUltB = nullptr;
    QLabel* lblUltC = nullptr;
    ui::Grilla* grd1 = nullptr;
    informes::ControlInforme crReportes;

    void Form_Load() override;
    void Form_Activate() override;
    void cmdBuscar_Click(int index);
    void Command1_Click() { Correr(false); }
    void cmdImpreD_Click() { Correr(true); }
    void cmdVolver_Click();

    int cantidadSeleccionadas() const { return seleccionadas_; }
    int cantidadImpresas() const { return impresas_; }

private:
    void armar();
    void CargoEmpresas();
    void CargoGrilla(bool duplicados);
    void Correr(bool duplicados);
    void Resumen(bool finalizado);

    int clase_ = 0;
    int cuantas_ = 30;
    int seleccionadas_ = 0;
    int impresas_ = 0;
    QString condicion_;
    bool corriendo_ = false;
    std::unique_ptr<clsVentas> ventas_;
};
