/*
 * Fills a test database with companies, articles, customers and recurring lines, then checks the
 * vouchers that a billing run stored from them. A test adds its families after SetUp, runs the
 * billing and calls verificarComprobantes, which reads Ventas and Items back and works the amounts
 * out again from the lines. The helpers share no state beyond the database and the configuration.
 * The check expects vouchers nobody has paid yet, because it wants the balance to equal the total.
 */
#pragma once
// Families to bill and checks of the vouchers the automatic billing stores.
#include "common/bdprueba.h"
#include "platform/config.h"
#include "platform/db/sqltexto.h"
#include "sales/TipoComprobante.h"
#include <QDate>
#include <QMap>

class FactuAutoBase : public prueba::BdPrueba {
protected:
    void SetUp() override
    {
        prueba::BdPrueba::SetUp();
        // A single arg fills both %1 markers, giving companies 1 to 10 with names that match their
        // ids.
        for (int e = 1; e <= 10; ++e) sql(QString("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (%1, 'Empresa %1')").arg(e));
        // Article 7 is the one familia() bills; 8 has a zero amount, for lines that add text but
        // no money.
        sql("INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) VALUES "
            "(7, 'Abono', 100, 0, 'Abono mensual', 1), (8, 'Bonif', 0, 0, 'Bonificacion especial', 1), "
            "(9, 'Extra', 10, 0, 'Servicio extra', 1)");
        config::escribir("ParametrosEmpresa/PrefijoBanelco", "123");
        config::escribir("ParametrosEmpresa/CodigoEmpresaRapiPago", "4601");
        config::escribir("ParametrosEmpresa/CodigoEmpresaRapiPago27", "2701");
        config::escribir("ParametrosEmpresa/CodigoEmpresaRapiPago38", "3801");
    }

    // A customer that heads its own family. iva: 1 class A (21 %), 3 class B (21 %).
    void cliente(int cod, int empresa, int iva = 1, bool negro = false, const QString& cuit = "20-12345678-9",
                 const QString& instalado = "2020-01-01")
    {
        // Each arg replaces the lowest marker left, so the order of the calls must follow the
        // numbering. The CUIT goes last and its text is not scanned again for markers. The date
        // takes no quotes here because bd::Fecha supplies the complete literal.
        sql(QString("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Estado, Cli_TipoIva, Cli_Negro, Cli_Empresa, "
                    "Cli_FInstalacion, Cli_CondiPago, Cli_Imputacion, Cli_Vendedor, Cli_FacNombre, Cli_Cuit) "
                    "VALUES (%1, 'Cliente %1', 1, %2, %3, %4, %5, 2, 3, 4, 'Razon %1', '%6')")
                .arg(cod).arg(iva).arg(negro ? 1 : 0).arg(empresa)
                .arg(bd::Fecha(QDate::fromString(instalado, Qt::ISODate))).arg(cuit));
    }
    // A recurring line; cuantos < 0 leaves Pre_Cuantos NULL.
    void linea(int familia, int articulo, const QString& precio, int cuantos = 1, int servido = 0)
    {
        // A servido of 0 means the family is billed for itself. Zero cuantos is stored as 0; just
        // negative values become NULL. The price is pasted in unquoted, so it must be a valid SQL
        // number such as 100 or 80.5.
        sql(QString("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos, Pre_Alta, Pre_Cobrada, "
                    "Pre_Precio) VALUES (%1, %2, %3, %4, 1, 0, %5)")
                .arg(familia).arg(servido ? servido : familia).arg(articulo)
                .arg(cuantos < 0 ? QString("NULL") : QString::number(cuantos)).arg(precio));
    }
    // An ordinary family of one line of article 7.
    void familia(int cod, int empresa, int iva = 1, bool negro = false, const QString& precio = "100")
    {
        cliente(cod, empresa, iva, negro);
        linea(cod, 7, precio);
    }

    static Moneda m(const char* t) { return Moneda::desdeTexto(QString::fromLatin1(t)); }

    // Every voucher agrees with its lines (totals recomputed by class from the stored lines),
    // has the month line, and each series is numbered 1..n without gaps or repeats. Returns the
    // number of vouchers.
    int verificarComprobantes()
    {
        // The numbering check below relies on this order: within a company, point of sale and type
        // the numbers must arrive ascending.
        bd::RS rs = cn().consultar("SELECT FVen_Id, FVen_Tipo, FVen_Empresa, FVen_PV, FVen_Nro, FVen_BaseImponible, FVen_Iva, "
                                   "FVen_Total, FVen_Saldo, FVen_TasaIva FROM Ventas ORDER BY FVen_Empresa, FVen_PV, FVen_Tipo, FVen_Nro");
        // A fatal ASSERT cannot be used in a function that returns a value, hence the EXPECT
        // followed by a plain return.
        EXPECT_NE(rs, nullptr);
        if (!rs) return 0;
        QMap<QString, int> ultimo;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            const int id = rs->campo("FVen_Id").entero();
            const QString tipo = rs->campo("FVen_Tipo").texto();
            const QString serie = QString("%1-%2-%3").arg(rs->campo("FVen_Empresa").entero()).arg(rs->campo("FVen_PV").entero()).arg(tipo);
            const int nro = rs->campo("FVen_Nro").entero();
            // A series not seen before yields 0, so it must start at 1. Numbers 1, 2, 4 fail at 4,
            // where 3 was expected; the count then goes on from 4, so one gap is reported once.
            EXPECT_EQ(nro, ultimo.value(serie) + 1) << "serie " << serie.toStdString();
            ultimo[serie] = nro;
            bd::RS ls = cn().consultar("SELECT Item_Desc, Item_Precio, Item_Iva, Item_Total, Item_Cantidad FROM Items WHERE Item_Factura = "
                                       + QString::number(id));
            EXPECT_NE(ls, nullptr);
            if (!ls) continue;
            Moneda precios, totales;
            bool mes = false;
            for (ls->MoveFirst(); !ls->Eof(); ls->MoveNext()) {
                // Item_Precio is per unit and needs the quantity, while Item_Total is added up as
                // stored.
                precios += ls->campo("Item_Precio").moneda() * int64_t(ls->campo("Item_Cantidad").entero());
                totales += ls->campo("Item_Total").moneda();
                mes = mes || ls->campo("Item_Desc").texto().startsWith("Corresponde al mes ");
            }
            EXPECT_TRUE(mes) << "voucher " << id;
            const double tasa = rs->campo("FVen_TasaIva").doble();
            // The class decides which sum the totals come from: B and C start from the line
            // totals, the others from the unit prices.
            const QChar clase = TipoComprobante::buscar(tipo)->Clase;
            Moneda base, iva, total;
            if (clase == u'A') {
                base = precios.redondeoCentavos();
                // Class A adds the tax on top: prices of 100 at 21 % give 21 of tax and a total of
                // 121. The tax is rounded before it is added, but the unrounded prices go into the
                // sum.
                iva = Moneda::desdeDouble(precios.aDouble() * tasa / 100).redondeoCentavosBancario();
                total = (precios + iva).redondeoCentavos();
            } else if (clase == u'B' || clase == u'C') {
                total = totales;
                // In B and C the line totals already include the tax, so the base is divided out:
                // 100 at 21 % gives 82.64. The tax is the remainder, 17.36, so that base and tax
                // add up to the total exactly.
                base = Moneda::desdeDouble(totales.aDouble() / (tasa / 100 + 1)).redondeoCentavosBancario();
                iva = total - base;
            } else {
                // Other classes carry no tax; iva keeps its default value.
                base = total = precios.redondeoCentavos();
            }
            EXPECT_EQ(rs->campo("FVen_BaseImponible").moneda(), base) << "voucher " << id;
            EXPECT_EQ(rs->campo("FVen_Iva").moneda(), iva) << "voucher " << id;
            EXPECT_EQ(rs->campo("FVen_Total").moneda(), total) << "voucher " << id;
            EXPECT_EQ(rs->campo("FVen_Saldo").moneda(), total) << "voucher " << id;
        }
        // A result of 0 can also mean that the first query failed, in which case the test has
        // already been marked as failed.
        return rs->RecordCount();
    }
};
