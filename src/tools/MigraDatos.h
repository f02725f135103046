#pragma once
// The runs of the migration window: each reads one source of the earlier system from start to
// end and writes through the owning areas' data classes, in one transaction of its own, logged
// in LogMantenimiento. A row the run cannot take stops it and undoes it whole; a customer the
// customer lists would not show (a code with no row) and a renewal wider than its columns are
// left out and listed, and the run goes on.
#include "tools/CorridaMant.h"
#include <QString>
#include <QStringList>
#include <functional>

namespace migra {

struct Resultado {
    bool ok = false;
    QString mensaje;         // the closing message, counts included, or why it stopped
    mant::Conteo conteo;
    QStringList listados;    // rows skipped that the user must look at
};

// Progress: the label's number (1 to 20) and its text. The window repaints and yields there.
using Progreso = std::function<void(int etiqueta, const QString& texto)>;

class MigraDatos {
public:
    explicit MigraDatos(Progreso progreso = {});

    QString carpeta;        // where the five files are; RutaAplicacion by default
    QString cadenaAnterior; // the earlier system's customer table; setting Migracion/CadenaAnterior

    Resultado Clientes();
    Resultado CompletoClientes();
    Resultado Renovaciones();
    Resultado Detalle();
    Resultado Prefacturacion();
    Resultado Facturas();
    Resultado Pagos();
    Resultado PagosTarjeta();
    Resultado CreoBase1();

    // The account (Pag_Tipo) of a receipt for the letter of the voucher it paid: "A" for the
    // fiscal letters, "F" for F, G and H, empty for a letter the program does not know.
    static QString cuentaDeLetra(const QString& letra);
    // Credit notes: C, Z, M, R and H, in any letter case.
    static bool esNotaCredito(const QString& letra);
    // The VAT rate of a voucher from its total and taxable base, both taken without sign.
    static double tasaIva(double total, double base);

private:
    using Cuerpo = std::function<QString(mant::CorridaMant&, Resultado&)>;
    Resultado correr(const QString& comando, const QString& seleccion, bool soloAgrega, const Cuerpo& cuerpo);
    void mostrar(int etiqueta, const QString& texto) { if (progreso_) progreso_(etiqueta, texto); }
    Progreso progreso_;
};

} // namespace migra
