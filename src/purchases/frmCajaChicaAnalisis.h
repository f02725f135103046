#pragma once
// The petty-cash balances of every account: a year and its twelve months, or the current year
// and the five before it; the grid on show written to a ";"-separated file; and the control
// listing of the movements recorded between two dates, a fixed-width text file.
#include "platform/db/recordset.h"
#include "platform/moneda.h"
#include "platform/ui/formulario.h"
#include <QDate>
#include <QDateTime>
#include <QStringList>

class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace ui { class Grilla; }

class frmCajaChicaAnalisis : public ui::Formulario {
public:
    frmCajaChicaAnalisis();

    QRadioButton* opt0 = nullptr;
    QRadioButton* opt1 = nullptr;
    QGroupBox* fra1 = nullptr;
    QLineEdit* txtAno = nullptr;
    QPushButton* cmdAnalizar = nullptr;
    ui::Grilla* grd1 = nullptr;
    ui::Grilla* grd2 = nullptr;
    QPushButton* cmdExpoX = nullptr;
    QGroupBox* Frame1 = nullptr;
    QDateEdit* FDesde = nullptr;
    QDateEdit* FHasta = nullptr;
    QPushButton* cmdControlMes = nullptr;
    QPushButton* cmdVolver = nullptr;

    void Form_Load() override;
    void Form_Activate() override;
    void opt_Click(int indice);
    void cmdAnalizar_Click();
    void cmdExpoX_Click();
    void cmdControlMes_Click();
    void cmdVolver_Click();

    // The control listing as of the moment `ahora` (its stamp and heading) of the movements
    // recorded from FDesde to FHasta, whole days; it starts from the balance of those recorded
    // before FDesde. The file's path, or empty when none was written.
    QString ListaControl(const QDateTime& ahora);
    // The lines of the listing from its rows (the movement query's fields) and its balances;
    // without conSaldo the closing records are left out.
    static QStringList LineasControl(const bd::Recordset& rs, const QDate& desde, const QDateTime& ahora,
                                     Moneda saldoAnterior, bool conSaldo, Moneda saldo);

    // The year typed in txtAno: a whole number from 1 to 9999, or 0.
    static int AnoValido(const QString& texto);
    // The first day of the month current when the window loaded.
    QDate inicioMes() const { return inicioMes_; }

private:
    // Balances by account code over periods given as first and last days: one query in all.
    QHash<int, QList<Moneda>> saldos(const QList<QPair<QDate, QDate>>& periodos);
    void llenarCuentas(ui::Grilla* g);
    bool analizarAno(bool avisar);
    void armarGrillaAnos();
    void analizarAnos();

    QDate inicioMes_, finMes_;
    int anoGrilla_ = 0;   // the year whose figures the single-year grid holds; 0 before any
};
