// The voucher and supplier stores on a real database: keys, loads, the supplier balance before
// a day, the VAT-book month list and the delete of a supplier that has vouchers.
#include "catalogs/puestos_concurrentes.h"
#include "common/bdprueba.h"
#include "purchases/clsCompras.h"
#include "purchases/clsProveedores.h"
#include <future>

using namespace prueba;

// Suppliers and vouchers are created through clsProveedores and clsCompras, and the keys those
// stores assign are then used to query, change or delete. A voucher needs its supplier's key, so
// proveedor() comes before factura(). The balance and month-list tests mix in other companies and
// suppliers, whose vouchers must stay out. The last two tests use a second connection to set a
// save against a delete of the same supplier.
class ClasesCompras : public BdPrueba {
protected:
    int proveedor(const QString& nombre, int provincia = 1)
    {
        clsProveedores p;
        p.Nombre = nombre;
        p.Provincia = provincia;
        p.CUIT = "20-12345678-6";
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void. The store puts the new key in p.Id.
        EXPECT_TRUE(p.addProveedor());
        return p.Id;
    }
    int factura(int prov, const QString& tipo, const QString& nro, QDate fecha, qint64 total, const QString& periodo = "3/2024",
                int emp = 1)
    {
        clsCompras c;
        llenar(c, prov, tipo, nro, fecha, total, periodo, emp);
        EXPECT_TRUE(c.addFactura());
        return c.Id;
    }
    // Static, so the tests can call it from lambdas that capture only the supplier's key and run
    // on another thread.
    static void llenar(clsCompras& c, int prov, const QString& tipo, const QString& nro, QDate fecha, qint64 total,
                       const QString& periodo = "3/2024", int emp = 1)
    {
        c.Tipo = tipo;
        c.Nro = nro;
        c.Proveedor = prov;
        c.Fecha = QDateTime(fecha, QTime(0, 0));
        c.TasaIva = 21;
        c.BaseImponible = Moneda::desdeEntero(total);
        // The exempt base and the tax are fixed at 1 and 2, unlike the total, so a mix-up of
        // columns shows when the voucher is read back. The parts need not add up to the total for
        // the store to accept them.
        c.BaseExento = Moneda::desdeEntero(1);
        c.IVA = Moneda::desdeEntero(2);
        c.Total = Moneda::desdeEntero(total);
        c.PosIVA = periodo;
        c.Emp = emp;
    }
};

TEST_F(ClasesCompras, AltaYLecturaDeUnComprobante)
{
    const int p = proveedor("Gas del Sur");
    const int id = factura(p, "1", "0001-00000010", QDate(2024, 3, 5), 1210);
    EXPECT_GT(id, 0);
    EXPECT_GT(factura(p, "2", "0001-00000011", QDate(2024, 3, 6), 10), id);

    clsCompras c;
    bd::RS rs = c.getFactura("FCom_Id = " + QString::number(id), "");
    ASSERT_TRUE(rs);
    EXPECT_EQ(c.Id, id);
    EXPECT_EQ(c.Nro, "0001-00000010");
    EXPECT_EQ(c.Proveedor, p);
    EXPECT_EQ(c.Fecha.date(), QDate(2024, 3, 5));
    EXPECT_EQ(c.BaseImponible, Moneda::desdeEntero(1210));
    EXPECT_EQ(c.BaseExento, Moneda::desdeEntero(1));
    EXPECT_EQ(c.IVA, Moneda::desdeEntero(2));
    EXPECT_EQ(c.PosIVA, "3/2024");

    // two rows leave the properties as they were
    c.Nro = "sin cambio";
    rs = c.getFactura("", "");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(c.Nro, "sin cambio");

    // update and delete of a key no row has (deleted by another workstation) change nothing and
    // are refused, each in one box
    c.Id = 999999;
    dialogos.limpiar();
    EXPECT_FALSE(c.updateFactura());
    EXPECT_FALSE(c.deleteFactura());
    ASSERT_EQ(dialogos.mensajes().size(), 2);
    for (const QString& m : dialogos.mensajes()) EXPECT_TRUE(m.contains("ya no existe")) << m.toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Compras").toInt(), 2);
}

TEST_F(ClasesCompras, SaldoAntesDeUnDia)
{
    const int p = proveedor("Papelera"), otro = proveedor("Otro");
    factura(p, "1", "0001-00000001", QDate(2024, 2, 1), 100);
    factura(p, "2", "0001-00000002", QDate(2024, 2, 10), 10);
    // A credit note is stored with its sign, so the balance is a plain sum: 100 + 10 - 30 = 80.
    factura(p, "3", "0001-00000003", QDate(2024, 2, 28), -30);
    factura(p, "1", "0001-00000004", QDate(2024, 3, 1), 1000);      // on the day itself
    factura(p, "1", "0001-00000005", QDate(2024, 2, 1), 7000, "2/2024", 2); // another company
    factura(otro, "1", "0001-00000006", QDate(2024, 2, 1), 500);

    clsCompras c;
    const struct { int prov; QDate dia; int emp; qint64 saldo; } casos[] = {
        {p, QDate(2024, 3, 1), 1, 80},
        {p, QDate(2024, 3, 2), 1, 1080},
        {p, QDate(2024, 2, 1), 1, 0},
        {p, QDate(2024, 3, 1), 2, 7000},
        {otro, QDate(2024, 3, 1), 1, 500},
        {proveedor("Nuevo"), QDate(2024, 3, 1), 1, 0},
    };
    for (const auto& k : casos)
        EXPECT_EQ(c.Saldo(k.prov, k.dia, k.emp), Moneda::desdeEntero(k.saldo)) << k.dia.toString().toStdString();
}

TEST_F(ClasesCompras, MesDelLibroDeIva)
{
    const int b = proveedor("Bazar"), a = proveedor("Almacen");
    factura(b, "1", "0001-00000001", QDate(2024, 3, 2), 100);
    factura(a, "3", "0002-00000001", QDate(2024, 3, 9), -50);
    factura(a, "2", "0002-00000002", QDate(2024, 3, 1), 20);
    factura(a, "1", "0002-00000003", QDate(2024, 3, 1), 20, "3/2024", 2);
    const int huerfano = proveedor("Se va");
    factura(huerfano, "1", "0009-00000001", QDate(2024, 3, 3), 5);
    // Plain SQL, since deleteProveedor would refuse a supplier with vouchers. The voucher left
    // behind is in the period but does not appear in any list below.
    sql("DELETE FROM Proveedores WHERE Pr_Id = " + QString::number(huerfano));

    clsCompras c;
    const struct { QString periodo, orden; QStringList etiquetas; } casos[] = {
        {"3/2024", "FCom_Fecha, Pr_Nombre, FCom_Nro", {"N/D", "FC", "N/C"}},
        {"3/2024", "Pr_Nombre, FCom_Fecha, FCom_Nro", {"N/D", "N/C", "FC"}},
        {"03/2024", "FCom_Fecha", {}},   // the period is compared as text
        {"4/2024", "FCom_Fecha", {}},
        {"3/2024", "", {}},              // no order, no list
    };
    for (const auto& k : casos) {
        bd::RS rs = c.LeoCompras(k.periodo, 1, k.orden);
        QStringList etiquetas;
        // The recordset is null when the list is refused, so it is tested before Eof(). It arrives
        // placed on its first row.
        for (; rs && !rs->Eof(); rs->MoveNext()) etiquetas << rs->campo("Comprobante").texto();
        EXPECT_EQ(etiquetas, k.etiquetas) << k.periodo.toStdString() << " / " << k.orden.toStdString();
    }
    bd::RS rs = c.LeoCompras("3/2024", 1, "FCom_Fecha");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->campo("Pr_Nombre").texto(), "Almacen");
    EXPECT_EQ(rs->campo("Pr_CUIT").texto(), "20-12345678-6");
    EXPECT_EQ(rs->campo("FCom_Total").moneda(), Moneda::desdeEntero(20));
}

TEST_F(ClasesCompras, ProveedorConComprobantesNoSeBorra)
{
    const int con = proveedor("Con facturas"), sin = proveedor("Sin facturas");
    factura(con, "1", "0001-00000001", QDate(2024, 3, 2), 100);

    clsProveedores p;
    p.Id = con;
    EXPECT_EQ(p.ComprobantesDelProveedor(), 1);
    EXPECT_FALSE(p.deleteProveedor());
    p.Id = sin;
    EXPECT_TRUE(p.deleteProveedor());
    p.Id = 424242;
    dialogos.limpiar();
    EXPECT_FALSE(p.deleteProveedor()) << "no row to delete is not reported as done";
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    EXPECT_TRUE(dialogos.ultimo().contains("ya no existe")) << dialogos.ultimo().toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Proveedores").toInt(), 1);

    // one lookup by key loads every property; a supplier of an unknown province is found but
    // not listed
    p.Provincia = 0;
    ASSERT_TRUE(p.getProveedor("Pr_Id = " + QString::number(con), ""));
    EXPECT_EQ(p.Nombre, "Con facturas");
    EXPECT_EQ(p.CUIT, "20-12345678-6");
    EXPECT_EQ(p.Provincia, 1);
    // No province has code 999. The lookup by key still finds the supplier, but the list, which
    // carries the province's name, leaves it out and counts only the one with vouchers.
    const int perdido = proveedor("Sin provincia", 999);
    EXPECT_TRUE(p.getProveedor("Pr_Id = " + QString::number(perdido), ""));
    bd::RS rs = p.LeoProveedor("", "Pr_Nombre");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->campo("Prov_Nombre").texto(), "Buenos Aires");
}

// A supplier deleted by another workstation while this one saves a voucher for it: the save
// waits for the delete and is then refused naming the supplier; nothing names nobody.
TEST_F(ClasesCompras, ComprobanteDeProveedorBorradoEnOtroPuestoSeRechaza)
{
    const int prov = proveedor("Gas del Sur");
    // The first lambda deletes through the other workstation's connection; the second saves
    // through the default one and returns the text of the box it raised.
    const QString dicho = prueba::guardarDuranteBorrado(
        cn(), dialogos,
        [prov](bd::Conexion& puesto) {
            clsProveedores otro(puesto);
            otro.Id = prov;
            return otro.deleteProveedor();
        },
        [prov] {
            clsCompras c;
            llenar(c, prov, "1", "0003-00001234", QDate(2024, 3, 8), 1210);
            return prueba::cajaDelHilo(c.addFactura());
        });
    EXPECT_EQ(dicho, "El Proveedor 'Gas del Sur' ya no existe: elija otro y vuelva a grabar.");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Compras").toInt(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Proveedores").toInt(), 0);
}

// A voucher under way on another workstation when this one deletes its supplier: the delete
// waits for it, counts it and keeps the supplier.
TEST_F(ClasesCompras, BorrarProveedorEsperaAlComprobanteEnCursoYLoCuenta)
{
    const int prov = proveedor("Gas del Sur");
    bd::Conexion puesto(CadenaConexion);
    // The transaction is opened by hand, so the voucher added below stays unconfirmed and keeps
    // the supplier held until puesto.confirmar.
    ASSERT_TRUE(puesto.abrir() && puesto.iniciarTransaccion());
    {
        clsCompras c(puesto);
        llenar(c, prov, "1", "0003-00001234", QDate(2024, 3, 8), 1210);
        ASSERT_TRUE(c.addFactura());
    }
    prueba::CajasCompartidas cajas;
    // The delete raises its box on another thread, so a shared responder takes over until that
    // thread has finished. The usual one goes back only after borrado.get().
    ui::instalarResponder(&cajas);
    auto borrado = std::async(std::launch::async, [prov] {
        clsProveedores p;
        p.Id = prov;
        return prueba::cajaDelHilo(p.deleteProveedor());
    });
    // The wait must be seen before confirming, or the delete might simply have run afterwards.
    // EXPECT lets the test go on to the confirm: the future of std::async waits in its destructor,
    // and leaving here would make it wait for a delete that the open transaction still holds.
    EXPECT_TRUE(prueba::otroPuestoEspera(cn()));
    EXPECT_TRUE(puesto.confirmar([] { return bd::sinClave(); }));
    const QString dicho = borrado.get();
    ui::instalarResponder(&dialogos);
    // The count of 1 is the voucher confirmed while the delete was waiting, so the count is made
    // after the wait and not before.
    EXPECT_EQ(dicho, "No se puede borrar el Proveedor 'Gas del Sur': lo usa 1 comprobante de compra.");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Proveedores").toInt(), 1);
    EXPECT_EQ(valor(QString("SELECT COUNT(*) FROM Compras WHERE FCom_Proveedor = %1").arg(prov)).toInt(), 1);
}

