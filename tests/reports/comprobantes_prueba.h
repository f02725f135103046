/*
 * Gives the voucher printing tests a database with companies and customers, a report session and
 * helpers to check the result. SetUp hands the session to the program through a global, and
 * TearDown takes it back once the windows are closed. A test adds vouchers with venta, keeps the
 * key it returns and prints; then impresa and marcadas read the marks in Ventas, and vistas the
 * text of the previews.
 */
#pragma once
// Vouchers to print: a company, a customer with every row its voucher joins, one without a
// salesman, and the report kit of this workstation on the installed templates.
#include "common/pdfprueba.h"
#include "common/ventanaprueba.h"
#include "common/pdfprueba.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/dialogos.h"
#include "reports/SesionInformes.h"
#include "shell/globales.h"
#include <QFile>
#include <memory>

class ComprobantesPrueba : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        SesionInformes::usar(puesto_.get());
        RutaReportes = QString(QEL_TEST_FIXTURES) + "/../../report/";
        NombreTipoUsuario = "Operador";
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_Domicilio, Emp_Localidad, Emp_CUIT, Emp_NRE) VALUES "
            "(1, 'Servicios Qel SA', 'Av. Corrientes 1234', 'Buenos Aires', '30-71234567-8', 0), "
            "(2, 'Otra Empresa SRL', 'Calle 2', 'La Plata', '30-70000000-1', 0)");
        sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (91, 'Vendedor Prueba')");
        sql("INSERT INTO Provincias (Prov_Id, Prov_Nombre) VALUES (91, 'Provincia Prueba')");
        // Customer 11 points to salesman 999, for whom no row is inserted here; customer 10 has
        // its salesman and province under 91.
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Vendedor, Cli_TipoIva, Cli_FacProv, Cli_FacDomicilio, "
            "Cli_FacCPA, Cli_FacLocalidad, Cli_Saldo) VALUES "
            "(10, 'Cliente Diez', 91, 1, 91, 'Florida 550', 'C1005AAL', 'Microcentro', 0), "
            "(11, 'Sin Vendedor', 999, 1, 91, 'Lavalle 1', '1000', 'Centro', 0)");
    }
    void TearDown() override
    {
        // The order matters: windows may still use the session, so they close first; then the
        // global lets go of it, and only then is it destroyed.
        prueba::cerrarVentanas();
        SesionInformes::usar(nullptr);
        puesto_.reset();
        VentanaPrueba::TearDown();
    }
    // One voucher of one line; its key.
    qint64 venta(const QString& letra, int nro, int dia = 0, int pv = 3, int cliente = 10, int empresa = 1,
                 const QString& razon = "Cliente Diez SA", const QString& cae = "", int impresa = 0, int impresa2 = 0)
    {
        // The amounts agree with each other: 1000 plus 21% is 1210. dia counts from 1 March 2026,
        // so 10 gives the 11th. With a cae the voucher also gets an expiry date and a FVen_AFIPCB
        // that contains it; without one, the date is NULL.
        sql("INSERT INTO Ventas (FVen_Tipo, FVen_Nro, FVen_PV, FVen_Empresa, FVen_Fecha, FVen_Cliente, FVen_CondiPago, "
            "FVen_RazSocial, FVen_CUIT, FVen_SitIva, FVen_Imputacion, FVen_Vendedor, FVen_BaseImponible, FVen_TasaIva, "
            "FVen_Iva, FVen_Total, FVen_Automatica, FVen_Impresa, FVen_Impresa2, FVen_Leyenda, FVen_Saldo, FVen_CAE, "
            "FVen_CAEVto, FVen_AFIPCB, FVen_Anexo) VALUES ("
            + bd::Texto(letra) + ", " + QString::number(nro) + ", " + QString::number(pv) + ", " + QString::number(empresa)
            + ", " + bd::Fecha(QDate(2026, 3, 1).addDays(dia)) + ", " + QString::number(cliente) + ", 1, "
            + bd::Texto(razon) + ", '30-11111111-2', 1, 1, 91, 1000, 21, 210, 1210, 0, " + QString::number(impresa) + ", "
            + QString::number(impresa2) + ", 'Gracias por su pago', 1210, " + bd::Texto(cae) + ", "
            + (cae.isEmpty() ? QString("NULL") : bd::Fecha(QDate(2026, 3, 11))) + ", "
            + bd::Texto(cae.isEmpty() ? QString() : "30712345678010003" + cae + "202603115") + ", 0)");
        // The database assigns the key, so the highest one is read back straight after the insert;
        // the line below needs it to belong to this voucher.
        const qint64 id = valor("SELECT MAX(FVen_Id) FROM Ventas").toLongLong();
        sql("INSERT INTO Items (Item_Factura, Item_Cliente, Item_Desc, Item_Precio, Item_Iva, Item_Total, Item_Cantidad) VALUES ("
            + QString::number(id) + ", " + QString::number(cliente) + ", 'Abono mensual', 1000, 210, 1210, 1)");
        return id;
    }
    // col goes into the query as a column name, not as a value, so pass a literal such as
    // "FVen_Impresa2" to read the other mark.
    int impresa(qint64 id, const char* col = "FVen_Impresa")
    {
        return valor(QString("SELECT %1 FROM Ventas WHERE FVen_Id = %2").arg(col).arg(id)).toInt();
    }
    int marcadas(const char* col = "FVen_Impresa") { return valor(QString("SELECT COUNT(*) FROM Ventas WHERE %1 = 1").arg(col)).toInt(); }
    // Everything the previews of the run showed.
    QString vistas()
    {
        // The texts are joined in the order of the previews with nothing between them; the files
        // must already be written when this is called.
        QString t;
        for (const QString& f : dialogos.vistasPrevias) t += prueba::textoPdf(f);
        return t;
    }

    // Owned here and created with the fixture, so it exists before SetUp passes its bare pointer
    // on.
    std::unique_ptr<SesionInformes> puesto_ = std::make_unique<SesionInformes>();
};
