// The authorisation data of a voucher (CAE, expiry, the authority's number and barcode), the
// vouchers a note refers to, and the selection of the request files.
#include "catalogs/puestos_concurrentes.h"
#include "common/bdprueba.h"
#include "platform/db/sqltexto.h"
#include "sales/clsCompAsoc.h"
#include "sales/clsVentas.h"
#include <thread>

class AutorizacionCAE : public prueba::BdPrueba {
protected:
    int venta(int empresa, int pv, const QString& letra, int nro, int cliente = 1, const QDate& fecha = QDate(2026, 3, 15))
    {
        clsVentas v;
        v.Empresa = empresa;
        v.PV = pv;
        v.Tipo = letra;
        v.Nro = nro;
        v.Cliente = cliente;
        v.Fecha = fecha.startOfDay();
        v.CAEVto = FechaNula();
        EXPECT_TRUE(v.addFactura());
        return v.Id;
    }
    void empresa(int id, const QString& cuit)
    {
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (" + QString::number(id) + ", 'E', " + bd::Texto(cuit) + ")");
    }
};

TEST_F(AutorizacionCAE, GraboCAEEscribeCodigoVencimientoNumeroYBarras)
{
    empresa(1, "30-12345678-9");
    // the barcode's digits: CUIT 30123456789, code 006, point of sale 00003, CAE, expiry; the
    // weighted sums of these two are 242 (check digit 8) and 240 (check digit 0)
    struct Caso { const char* cae; const char* digitos; };
    const Caso casos[] = {
        {"30404831116517", "301234567890060000330404831116517202612318"},
        {"33514171953640", "301234567890060000333514171953640202612310"},
    };
    int autorizado = 9;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cae);
        const int id = venta(1, 3, "X", 5);
        clsVentas v;
        ASSERT_TRUE(v.GraboCAE(id, c.cae, "20261231", autorizado));
        clsVentas w;
        ASSERT_TRUE(w.getFactura("FVen_Id = " + QString::number(id), ""));
        EXPECT_EQ(w.CAE, c.cae);
        EXPECT_EQ(w.CAEVto.date(), QDate(2026, 12, 31));
        EXPECT_EQ(w.Nro, autorizado++);   // the authority's number, even when it differs
        EXPECT_EQ(w.AFIPCB, c.digitos);
        EXPECT_EQ(w.AFIPNW.front(), u'(');
        EXPECT_EQ(w.AFIPNW.back(), u')');
        EXPECT_EQ(w.AFIPNW.size(), 21 + 2);
    }
    // a lower-case letter still gives its class's code
    const int id = venta(1, 3, "x", 6);
    clsVentas v;
    ASSERT_TRUE(v.GraboCAE(id, "30404831116517", "20261231", 6));
    EXPECT_EQ(valor("SELECT FVen_AFIPCB FROM Ventas WHERE FVen_Id = " + QString::number(id)).toString().mid(11, 8), "00600003");
}

// A company's CUIT stored without its dashes, as older rows hold it, gives the same barcode.
TEST_F(AutorizacionCAE, GraboCAEConLaCuitGuardadaSinGuiones)
{
    empresa(1, "30123456789");
    const int id = venta(1, 3, "X", 5);
    clsVentas v;
    ASSERT_TRUE(v.GraboCAE(id, "30404831116517", "20261231", 9));
    // as the first case above: weighted sum 242, check digit 8
    EXPECT_EQ(valor("SELECT FVen_AFIPCB FROM Ventas WHERE FVen_Id = " + QString::number(id)).toString(),
              "301234567890060000330404831116517202612318");
}

TEST_F(AutorizacionCAE, GraboCAENoEscribeNadaCuandoFalta)
{
    empresa(1, "30-1234567-8");   // ten digits: no barcode can be made of it
    empresa(2, "30-12345678-9");
    const int cuitCorta = venta(1, 3, "A", 5);
    const int bien = venta(2, 3, "A", 5);
    const int sinEmpresa = venta(4, 3, "A", 5);
    clsVentas v;
    struct Caso { int id; const char* cae; const char* vto; };
    const Caso casos[] = {
        {999999, "12345678901234", "20261231"},
        {cuitCorta, "12345678901234", "20261231"},
        {sinEmpresa, "12345678901234", "20261231"},
        {bien, "12345678901234", "2026123"},
        {bien, "12345678901234", "20261331"},
        {bien, "123456789012345678901", "20261231"},   // longer than the column
        {bien, "1'; DELETE FROM Ventas; --", "20261231"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.cae) + " " + c.vto);
        EXPECT_FALSE(v.GraboCAE(c.id, c.cae, c.vto, 77));
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas WHERE FVen_CAE = '' AND FVen_Nro = 5").toInt(), 3);
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

// The authority's number is written under the series' lock: a voucher of the series that still
// waits for its CAE and holds that number takes the one the authorised voucher left (the
// series' highest plus one when that one is held too); an authorised holder refuses the write.
// Vouchers of other series keep their numbers.
TEST_F(AutorizacionCAE, NumeroDeLaAutoridadNoQuedaRepetidoEnLaSerie)
{
    empresa(1, "30-12345678-9");
    struct Caso {
        const char* nombre;
        int pv;
        bool tenedorAutorizado;   // the holder of the authority's number already has its CAE
        bool otroEnElAnterior;    // another voucher also holds the authorised one's old number
        bool grabado;
        int nroTenedor;           // the holder's number afterwards
    };
    const Caso casos[] = {
        {"pendiente toma el número que quedó libre", 3, false, false, true, 2},
        {"pendiente va al siguiente de la serie", 4, false, true, true, 8},
        {"autorizado no se pisa", 5, true, false, false, 1},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // A 1 waits for its CAE; A 2 is authorised as 1 by the authority
        const int tenedor = venta(1, k.pv, "A", 1);
        const int autorizada = venta(1, k.pv, "A", 2, 2);
        if (k.tenedorAutorizado)
            sql("UPDATE Ventas SET FVen_CAE = '71234567890123' WHERE FVen_Id = " + QString::number(tenedor));
        if (k.otroEnElAnterior) {
            venta(1, k.pv, "A", 2, 3);   // a number held twice by older data
            venta(1, k.pv, "A", 7, 4);
        }
        // the same number in other series
        const int otraLetra = venta(1, k.pv, "B", 1);
        const int otraEmpresa = venta(2, k.pv, "A", 1);
        clsVentas v;
        EXPECT_EQ(v.GraboCAE(autorizada, "30404831116517", "20261231", 1), k.grabado);
        const auto nro = [&](int id) { return valor("SELECT FVen_Nro FROM Ventas WHERE FVen_Id = " + QString::number(id)).toInt(); };
        EXPECT_EQ(nro(autorizada), k.grabado ? 1 : 2);
        EXPECT_EQ(valor("SELECT FVen_CAE FROM Ventas WHERE FVen_Id = " + QString::number(autorizada)).toString(),
                  k.grabado ? "30404831116517" : "");
        EXPECT_EQ(nro(tenedor), k.nroTenedor);
        EXPECT_EQ(nro(otraLetra), 1);
        EXPECT_EQ(nro(otraEmpresa), 1);
        EXPECT_EQ(valor("SELECT COUNT(*) - COUNT(DISTINCT FVen_Nro) FROM Ventas WHERE FVen_Empresa = 1 AND FVen_PV = "
                        + QString::number(k.pv) + " AND FVen_Tipo = 'A'").toInt(),
                  0);
    }
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

// Another workstation storing a new voucher holds the series and draws the very number the
// authority gave: the authority's number waits for it and then moves the new voucher, still
// without its CAE, to the number the authorised one left.
TEST_F(AutorizacionCAE, NumeroDeLaAutoridadEsperaAlQueSorteaEnLaSerie)
{
    empresa(1, "30-12345678-9");
    venta(1, 3, "A", 1);
    const int autorizada = venta(1, 3, "A", 2, 2);
    bd::Conexion otro(CadenaConexion);
    ASSERT_TRUE(otro.abrir() && otro.iniciarTransaccion());
    ASSERT_TRUE(clsVentas::BloquearNumeracion(otro, 1, 3, u'A'));
    ASSERT_TRUE(otro.ejecutar("INSERT INTO Ventas (FVen_Empresa, FVen_PV, FVen_Tipo, FVen_Nro, FVen_Cliente, FVen_Total, FVen_CAE) "
                              "VALUES (1, 3, 'A', 3, 7, 1452000.5, '')"));
    bool grabado = false;
    std::thread puesto([&] {
        clsVentas v;
        grabado = v.GraboCAE(autorizada, "30404831116517", "20261231", 3);
    });
    const bool espera = prueba::otroPuestoEspera(cn());
    EXPECT_TRUE(espera) << "el número de la autoridad no esperó la serie";
    EXPECT_TRUE(otro.confirmar([] { return bd::sinClave(); }));
    puesto.join();
    EXPECT_TRUE(grabado);
    EXPECT_EQ(valor("SELECT FVen_Nro FROM Ventas WHERE FVen_Id = " + QString::number(autorizada)).toInt(), 3);
    EXPECT_EQ(valor("SELECT FVen_Nro FROM Ventas WHERE FVen_Cliente = 7").toInt(), 2);
    EXPECT_EQ(valor("SELECT COUNT(*) - COUNT(DISTINCT FVen_Nro) FROM Ventas WHERE FVen_Tipo = 'A'").toInt(), 0);
}

TEST_F(AutorizacionCAE, AsociadosDeUnaNota)
{
    const int factura = venta(1, 3, "A", 40);
    const int nota = venta(1, 3, "C", 2);
    clsCompAsoc a;
    a.Factura = nota;
    a.Tipo = 1;
    a.PV = 3;
    a.Nro = 40;
    a.AsocID = factura;
    ASSERT_TRUE(a.addComprobante());
    EXPECT_GT(a.Id, 0);

    clsVentas v;
    bd::RS rs = v.CompAsoc(nota);
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->campo("fven_tipo").texto(), "A");
    EXPECT_EQ(rs->campo("fven_pv").entero(), 3);
    EXPECT_EQ(rs->campo("fven_nro").entero(), 40);
    EXPECT_FALSE(v.CompAsoc(factura));

    // the update leaves the referred key; the get does not load it
    a.AsocID = 12345;
    a.Nro = 41;
    ASSERT_TRUE(a.updateComprobante());
    EXPECT_EQ(valor("SELECT CAsoc_AsocId FROM CompAsociados").toInt(), factura);
    clsCompAsoc b;
    b.AsocID = 7;
    ASSERT_TRUE(b.getComprobante("CAsoc_Factura = " + QString::number(nota), ""));
    EXPECT_EQ(b.Nro, 41);
    EXPECT_EQ(b.AsocID, 7);
    EXPECT_EQ(b.Id, a.Id);

    // the lookups of the referred voucher: any letter of that number comes back
    venta(1, 3, "B", 40);
    venta(1, 3, "A", 40, 2);   // another customer
    rs = b.QueComprobante(1, 1, 3, 40);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_FALSE(b.QueComprobante(1, 1, 3, 39));
    EXPECT_TRUE(b.LeoAfip(factura));
    EXPECT_FALSE(b.LeoAfip(999999));

    ASSERT_TRUE(b.deleteComprobante());
    EXPECT_FALSE(b.getComprobante("", ""));
    EXPECT_FALSE(v.CompAsoc(nota));
}

TEST_F(AutorizacionCAE, ReceSeleccionaPendientesDelPuntoDeVentaUno)
{
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre) VALUES (1, 'Uno')");
    const QDate d(2026, 3, 1);
    venta(1, 1, "X", 1, 1, d);
    venta(1, 1, "z", 2, 1, QDate(2026, 3, 31));   // the last day counts
    venta(1, 2, "X", 3, 1, d);                     // point of sale 2 never
    venta(1, 1, "A", 4, 1, d);
    venta(1, 1, "P", 5, 1, d);
    venta(2, 1, "X", 6, 1, d);                     // another company
    venta(1, 1, "X", 7, 1, QDate(2026, 4, 1));     // after the period
    const int autorizada = venta(1, 1, "Y", 8, 1, d);
    sql("UPDATE Ventas SET FVen_CAEVto = " + bd::Fecha(QDate(2026, 4, 10)) + " WHERE FVen_Id = " + QString::number(autorizada));

    clsVentas v;
    struct Caso { const char* clase; std::vector<int> numeros; };
    const Caso casos[] = {{"B", {1, 2}}, {"a", {1, 2}}, {"A", {4}}, {"M", {5}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.clase);
        bd::RS rs = v.rece(1, d, QDate(2026, 3, 31), c.clase);
        ASSERT_TRUE(rs);
        std::vector<int> nros;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) nros.push_back(rs->campo("FVen_Nro").entero());
        EXPECT_EQ(nros, c.numeros);
        EXPECT_EQ(rs->cantidadCampos(), 14);
    }
    EXPECT_FALSE(v.rece(3, d, d, "B"));
}
