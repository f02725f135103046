/*
 * Builds the data of the report tests and reads back what the windows produce. The fixture fills
 * the companies at set-up; its helpers then turn plain arguments or the Venta and Pago records
 * into INSERT statements run by sql(), so a test has to write its rows before it tells a window to
 * search. On the way back, columnaRs() flattens a record set into text, while celdas() unpacks a
 * workbook through delZip() and maps cell references to values. The readers answer a missing
 * source with an empty result and raise no error, so a test should compare against expected
 * content, not only check that nothing failed.
 */
#pragma once
// Rows of the report tests: companies, customers, vouchers and receipts written straight to
// the test's database, and the workbooks and text files the windows write, read back.
#include "common/ventanaprueba.h"
#include "platform/db/sqltexto.h"
#include <QFile>
#include <QMap>
#include <QXmlStreamReader>
#include <zip.h>

namespace listadosprueba {

// Filled by position, so the order of the fields is part of the interface: a new one goes at the
// end with a default, or existing initialisers shift silently.
struct Venta {
    QDate fecha;
    QString tipo;
    int nro;
    int cliente;
    int empresa;
    double neto, iva, total;
    int sitIva = 1;
    QString cuit = "20-12345678-9";
    int pv = 1;
    int imputacion = 10;
};

// Also filled by position. An invalid alta makes pago() store fecha as the entry date, and valores
// is the number that rows of Valores carry in Val_NumValor; 0 stands for a payment without such
// rows.
struct Pago {
    QDate fecha;
    int cliente;
    int recibo;
    QString tipo;
    double importe;
    int fpago;
    int empresa;
    QDateTime alta = {};
    int valores = 0;
};

// One column of every row, as text, in the order the query gave them.
inline QStringList columnaRs(const bd::RS& rs, const QString& campo)
{
    QStringList v;
    // A null record set gives the same empty list as a query without rows.
    if (!rs) return v;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) v << rs->campo(campo).texto();
    return v;
}

// Fixed notation keeps large amounts exact in the SQL text: 1250000.55 becomes "1250000.5500",
// where QString's default format would give "1.25e+06".
inline QString num(double v) { return QString::number(v, 'f', 4); }

// A file of a workbook.
inline QByteArray delZip(const QString& ruta, const char* nombre)
{
    // An archive that does not open and an entry that does not exist both end in an empty array.
    int err = 0;
    zip_t* z = zip_open(ruta.toUtf8().constData(), ZIP_RDONLY, &err);
    QByteArray r;
    if (!z) return r;
    if (zip_file_t* f = zip_fopen(z, nombre, 0)) {
        char buf[8192];
        // Signed, because zip_fread returns -1 on error; the loop stops on that as it does on 0 at
        // the end, keeping what was read so far.
        zip_int64_t n;
        while ((n = zip_fread(f, buf, sizeof buf)) > 0) r.append(buf, int(n));
        zip_fclose(f);
    }
    zip_close(z);
    return r;
}

// The first sheet's cells by reference ("A1"): shared strings resolved, numbers as written,
// with an "s:" (text) or "n:" (number) prefix; dates are numbers with a date style.
inline QMap<QString, QString> celdas(const QString& ruta)
{
    // The strings are loaded before the sheet because a text cell holds only an index into this
    // list.
    QStringList compartidas;
    {
        QXmlStreamReader x(delZip(ruta, "xl/sharedStrings.xml"));
        QString actual;
        bool dentro = false;
        // One si element may split its text into several formatted runs, so the pieces are joined
        // until its end tag. Text between two items is skipped because dentro is false there. The
        // list must keep the file's order, repeated or empty strings included, or the indexes
        // would point at the wrong text.
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"si") { dentro = true; actual.clear(); }
            else if (x.isCharacters() && dentro) actual += x.text();
            else if (x.isEndElement() && x.name() == u"si") { compartidas << actual; dentro = false; }
        }
    }
    QMap<QString, QString> r;
    QXmlStreamReader x(delZip(ruta, "xl/worksheets/sheet1.xml"));
    QString ref, tipo;
    // The c element comes before its v, so ref and tipo still describe the current cell when the
    // value arrives. Cells without a v element never enter the map.
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"c") {
            ref = x.attributes().value("r").toString();
            tipo = x.attributes().value("t").toString();
        } else if (x.isStartElement() && x.name() == u"v") {
            const QString v = x.readElementText();
            // With t="s" and a v of 3 the result is "s:" plus the fourth shared string; an index
            // out of range gives a bare "s:". With t="str" the text is in v itself. Any other type
            // counts as a number.
            r[ref] = tipo == "s" ? "s:" + compartidas.value(v.toInt()) : tipo == "str" ? "s:" + v : "n:" + v;
        }
    }
    return r;
}

class ListadosPrueba : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        // Companies 1 to 3 exist in every test built on this fixture; inserting one of these
        // numbers again would duplicate it.
        for (auto [id, nombre] : {std::pair{1, "Alfa SA"}, std::pair{2, "Beta SRL"}, std::pair{3, "Gama SA"}})
            sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (" + QString::number(id) + ", '" + nombre + "')");
    }
    // prov -1 leaves the province empty
    void cliente(int cod, const QString& nombre, int vendedor = 1, int prov = 1)
    {
        // The billing name is the name plus " Fac", so an expected "Uno Fac" proves that a list
        // shows Cli_FacNombre and not Cli_Nombre.
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_Vendedor, Cli_Prov, Cli_Empresa) VALUES ("
            + QString::number(cod) + ", " + bd::Texto(nombre) + ", " + bd::Texto(nombre + " Fac") + ", "
            + QString::number(vendedor) + ", " + (prov < 0 ? QString("NULL") : QString::number(prov)) + ", 1)");
        // the rest of a whole record, as the customer window stores it
        sql("UPDATE Clientes SET Cli_Estado = 1, Cli_Imputacion = 10, Cli_CondiPago = 1, Cli_TipoIva = 1, Cli_FacProv = 1,"
            " Cli_Tarjeta = 0, Cli_Zona = 0, Cli_Version = 1, Cli_UserAlta = 1, Cli_UserModi = 1, Cli_Despacho = 0,"
            " Cli_Etiqueta = 0, Cli_Negro = 0, Cli_Saldo = 0 WHERE Cli_Cod = " + QString::number(cod));
    }
    void venta(const Venta& v)
    {
        // The balance is stored equal to the total, as for a voucher with nothing paid yet. The
        // rate is fixed at 21 whatever neto and iva say, so a test of another rate has to update
        // the row afterwards.
        sql("INSERT INTO Ventas (FVen_Fecha, FVen_Tipo, FVen_Nro, FVen_Cliente, FVen_Empresa, FVen_BaseImponible, FVen_Iva,"
            " FVen_Total, FVen_Saldo, FVen_SitIva, FVen_CUIT, FVen_RazSocial, FVen_PV, FVen_TasaIva, FVen_Imputacion) VALUES ("
            + bd::Fecha(v.fecha) + ", " + bd::Texto(v.tipo) + ", " + QString::number(v.nro) + ", " + QString::number(v.cliente)
            + ", " + QString::number(v.empresa) + ", " + num(v.neto) + ", " + num(v.iva) + ", " + num(v.total) + ", "
            + num(v.total) + ", " + QString::number(v.sitIva) + ", " + bd::Texto(v.cuit) + ", "
            + bd::Texto("Razon " + QString::number(v.cliente)) + ", " + QString::number(v.pv) + ", 21, "
            + QString::number(v.imputacion) + ")");
    }
    void pago(const Pago& p)
    {
        // The payment date repeats the receipt date and the discount is 0; a test that needs them
        // different updates the row.
        sql("INSERT INTO Pagos (Pag_Fecha, Pag_Cliente, Pag_Recibo, Pag_Tipo, Pag_Importe, Pag_Descuento, Pag_FPago,"
            " Pag_FechaPago, Pag_Empresa, Pag_Valores, Pag_FechaAlta, Pag_NRE) VALUES (" + bd::Fecha(p.fecha) + ", "
            + QString::number(p.cliente) + ", " + QString::number(p.recibo) + ", " + bd::Texto(p.tipo) + ", "
            + num(p.importe) + ", 0, " + QString::number(p.fpago) + ", " + bd::Fecha(p.fecha) + ", "
            + QString::number(p.empresa) + ", " + QString::number(p.valores) + ", "
            + (p.alta.isValid() ? bd::FechaHora(p.alta) : bd::Fecha(p.fecha)) + ", 0)");
    }
    void pendiente(const QDate& fecha, int cli, int recibo, bool presup, double importe, int fpago, int empresa)
    {
        // This table gets no entry date, and presup is stored as 1 or 0 where Pagos has a type
        // letter.
        sql("INSERT INTO PagosPendientes (PagP_FechaRec, PagP_Cli, PagP_NroRec, PagP_Presup, PagP_Importe, PagP_Dto,"
            " PagP_FPago, PagP_FechaPag, PagP_Empresa) VALUES (" + bd::Fecha(fecha) + ", " + QString::number(cli) + ", "
            + QString::number(recibo) + ", " + (presup ? "1" : "0") + ", " + num(importe) + ", 0, "
            + QString::number(fpago) + ", " + bd::Fecha(fecha) + ", " + QString::number(empresa) + ")");
    }
    // A window of the tests' own (modeless), loaded.
    template <class T>
    T* ventana(const char* nombre)
    {
        // If the window opened is not a T, the cast gives null and requerir receives that null
        // with the name.
        return prueba::requerir(dynamic_cast<T*>(abrir(nombre)), nombre);
    }
    // Ends in a slash, so a template's name can be appended directly.
    static QString carpetaPlantillas() { return QString(QEL_TEST_FIXTURES) + "/../../report/"; }
};

} // namespace listadosprueba
