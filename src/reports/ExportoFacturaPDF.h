#pragma once
// Export of authorised vouchers as PDF files into the month folder, one file per voucher, named
// so the mail run can read the voucher and its customer back; each voucher is marked printed
// once its file exists and is not empty.
#include "platform/reloj.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class clsVentas;

namespace exporto_pdf {

// One voucher to export, as the digital voucher window lists it. pv may be empty (the reprint
// list carries none): the voucher's own point of sale is used then.
struct Fila {
    qint64 id = 0;
    QString cte;       // FC, ND or NC
    QString tipo;      // fiscal class letter
    QString pv;
    QString nro;
    QDate fecha;
    QString cliente;
};

// "FC_A_000300012345_0042201702.pdf": kind, class, point of sale and number (four and eight
// digits), customer (at least four digits, never cut) and the voucher's month.
QString NombreArchivo(const QString& cte, const QString& tipo, int pv, qint64 nro, qint64 cliente, const QDate& fecha);
// The program's "Facturacion" folder, where the mail run takes its files from.
QString CarpetaFacturacion();
// The month folder of an export run on that day: "Facturacion/FacDig_YYYYMM".
QString CarpetaMes(const QDate& dia);
// Where the export left the PDF of a voucher of that date named so: its own month's folder or
// the first later month's that holds it; the voucher's month when none does yet.
QString UbicarPdf(const QString& nombre, const QDate& fecha);
// The PDF template of a company, empty when the company has none.
QString PlantillaEmpresa(int empresa);
// The voucher selection the PDF templates read (one row per voucher line), for the WHERE text.
QString SeleccionDigital(const QString& filtro);
// The old vouchers of company 4 that the one-off paper print prints.
QString SeleccionA4();

constexpr const char* PROCEDIMIENTO = "Rep_ImpreFacturaDig";

class ExportoFacturaPDF {
public:
    explicit ExportoFacturaPDF(clsVentas& ventas);
    ~ExportoFacturaPDF();

    // Status texts of the run, and a call between rows that lets pending events run.
    std::function<void(const QString&)> estado;
    std::function<void()> eventos;

    struct Resultado {
        bool completo = false;      // every row was handled
        QList<qint64> exportados;   // exported and marked, in order
        QStringList archivos;       // the PDFs written
        QStringList sinFilas;       // vouchers that yielded nothing to print (not marked)
    };
    // Exports the rows on the day given (it names the month folder); the boxes of the run are
    // shown through the dialogs. A row without a template for its company, a folder that cannot
    // be made or a file that cannot be written ends the run.
    Resultado Exportar(const QList<Fila>& filas, const QDate& dia = reloj::hoy());

private:
    void decir(const QString& t);
    clsVentas& ventas_;
};

} // namespace exporto_pdf
