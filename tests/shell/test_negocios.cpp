#include "../catalogs/puestos_concurrentes.h"
#include "common/bdprueba.h"
#include "platform/db/sqltexto.h"
#include "catalogs/clsArticulos.h"
#include "customers/clsClientes.h"
#include "shell/clsNegocios.h"
#include "shell/globales.h"
#include <condition_variable>
#include <future>
#include <set>
#include <thread>

using namespace prueba;

class Negocios : public BdPrueba {
protected:
    void cliente(int cod, const QString& nombre, int estado = 1)
    {
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Estado) VALUES (" + QString::number(cod) + ", "
            + bd::Texto(nombre) + ", " + QString::number(estado) + ")");
    }
    void venta(int empresa, int pv, const QString& tipo, const QDateTime& fecha, const QString& cae, const QString& total = "100",
               int cliente = 1)
    {
        sql("INSERT INTO Ventas (FVen_Empresa, FVen_PV, FVen_Tipo, FVen_Fecha, FVen_CAE, FVen_Total, FVen_Cliente) VALUES ("
            + QString::number(empresa) + ", " + QString::number(pv) + ", " + bd::Texto(tipo) + ", " + bd::FechaHora(fecha) + ", "
            + (cae.isNull() ? QString("NULL") : bd::Texto(cae)) + ", " + total + ", " + QString::number(cliente) + ")");
    }
    void pago(int empresa, const QString& tipo, int recibo, int nre, int cliente = 1)
    {
        sql("INSERT INTO Pagos (Pag_Empresa, Pag_Tipo, Pag_Recibo, Pag_NRE, Pag_Cliente, Pag_Importe) VALUES ("
            + QString::number(empresa) + ", " + bd::Texto(tipo) + ", " + QString::number(recibo) + ", " + QString::number(nre)
            + ", " + QString::number(cliente) + ", 10)");
    }
    void pendiente(int empresa, int recibo, bool presup, int cliente = 1)
    {
        sql("INSERT INTO PagosPendientes (PagP_Empresa, PagP_NroRec, PagP_Presup, PagP_Cli) VALUES (" + QString::number(empresa)
            + ", " + QString::number(recibo) + ", " + (presup ? "1" : "0") + ", " + QString::number(cliente) + ")");
    }
    void empresa(int id, int nre)
    {
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_NRE) VALUES (" + QString::number(id) + ", 'Empresa "
            + QString::number(id) + "', " + QString::number(nre) + ")");
    }
    // A non-fiscal receipt whose number the insert draws, as a caller of TomarReciboN stores it.
    static clsNegocios::GuardarConNumero guardarN(int cliente)
    {
        return [cliente](bd::Conexion& c, const QString& numero) {
            bool ok = false;
            const QVariant v = c.valor("INSERT INTO Pagos (Pag_Empresa, Pag_Tipo, Pag_Recibo, Pag_Cliente, Pag_Importe) VALUES (2, 'F', "
                                           + numero + ", ?, 1234.56) RETURNING Pag_Recibo",
                                       {bd::pEntero("c", cliente)}, &ok);
            return ok ? v.toInt() : 0;
        };
    }
    // Every update of a row of the table adds a row to "escrituras".
    void contarEscrituras(const QString& tabla)
    {
        sql("CREATE TABLE IF NOT EXISTS escrituras (n INTEGER)");
        if (usaPostgres())
            sql("CREATE OR REPLACE FUNCTION qel_cuenta() RETURNS trigger AS $$ BEGIN INSERT INTO escrituras VALUES (1); RETURN NEW; END $$"
                " LANGUAGE plpgsql; CREATE TRIGGER t_cuenta_" + tabla + " AFTER UPDATE ON " + tabla
                + " FOR EACH ROW EXECUTE FUNCTION qel_cuenta()");
        else
            sql("CREATE TRIGGER t_cuenta_" + tabla + " AFTER UPDATE ON " + tabla + " BEGIN INSERT INTO escrituras VALUES (1); END");
    }
    // The booking of a receipt with an electronic number, as a caller of TomarNRE writes it.
    static clsNegocios::Guardar guardarNRE(int emp)
    {
        return [emp](bd::Conexion& c, int numero) {
            return c.ejecutar("INSERT INTO Pagos (Pag_Empresa, Pag_Tipo, Pag_Recibo, Pag_NRE, Pag_Cliente) VALUES (?, 'A', 0, ?, 1)",
                              {bd::pEntero("e", emp), bd::pEntero("n", numero)});
        };
    }
};

TEST_F(Negocios, SqlGenericoFallaSinMensajeYRsSqlDevuelveNadaSinFilas)
{
    clsNegocios n;
    cliente(1, "Uno");
    EXPECT_FALSE(n.sSQL("UPDATE NoExiste SET x = 1"));
    EXPECT_FALSE(n.sSQL("SELEC mal escrito"));
    EXPECT_EQ(n.RsSQL("SELECT * FROM NoExiste"), nullptr);
    EXPECT_EQ(n.RsSQL("SELECT * FROM Clientes WHERE Cli_Cod = 99"), nullptr);
    EXPECT_TRUE(dialogos.mostrados.isEmpty());

    EXPECT_TRUE(n.sSQL("SELECT * FROM Clientes"));   // rows are discarded
    // a statement that changes data runs although nothing comes back
    EXPECT_EQ(n.RsSQL("UPDATE Clientes SET Cli_Nombre = 'Cambiado' WHERE Cli_Cod = 1"), nullptr);
    EXPECT_EQ(valor("SELECT Cli_Nombre FROM Clientes WHERE Cli_Cod = 1").toString(), "Cambiado");

    cliente(2, "Dos");
    bd::RS rs = n.RsSQL("SELECT Cli_Cod FROM Clientes ORDER BY Cli_Cod");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->campo("Cli_Cod").entero(), 1);   // on the first row
}

TEST_F(Negocios, ConConexionFallidaCadaMiembroDevuelveSuValorDeFalla)
{
    CadenaConexion = "Provider=Nada;Data Source=x";
    dialogos.respuestas.push_back(ui::vbOK);
    clsNegocios n;
    EXPECT_EQ(dialogos.mostrados.size(), 1);   // the creation box only
    EXPECT_FALSE(n.sSQL("SELECT 1"));
    EXPECT_EQ(n.RsSQL("SELECT 1"), nullptr);
    EXPECT_EQ(n.SaldoCuenta(1, QDate(2024, 1, 1), QDate(2024, 1, 31)), Moneda());
    EXPECT_FALSE(n.AjustarCentavos());
    EXPECT_EQ(n.UltimoRecibo(1), 0);
    EXPECT_EQ(n.FacSinCAE(), 0);
    EXPECT_EQ(n.NuevoNRE(1), -1);
    EXPECT_FALSE(n.CambioCli(1, 2));
    EXPECT_EQ(n.TomarNRE(1, guardarNRE(1)), 0);
    EXPECT_EQ(n.TomarRecibo(1, guardarNRE(1)), 0);
    EXPECT_EQ(n.Mapa(), nullptr);
    EXPECT_FALSE(n.ActualizarPrefa(1, 2));
    EXPECT_EQ(n.GranConsulta("Cli_Cod = 1"), nullptr);
    EXPECT_EQ(n.GranConsultaD("Cli_Cod = 1"), nullptr);
    EXPECT_EQ(n.GranConsultaLL("Cli_Cod = 1"), nullptr);
    EXPECT_EQ(n.VentasPorEmpresa(1, QDate(2024, 1, 1)), nullptr);
    EXPECT_EQ(n.UltimoNRE(1), 0);
    EXPECT_EQ(n.UltimoReciboN(), 0);
    EXPECT_EQ(dialogos.mostrados.size(), 1);
}

TEST_F(Negocios, SaldoCuentaEntradasMenosSalidasConAmbosExtremos)
{
    auto mov = [&](int cod, int eos, const QString& importe, const QDateTime& f) {
        sql("INSERT INTO CajaChica (CC_Cod, CC_EoS, CC_Importe, CC_Fecha) VALUES (" + QString::number(cod) + ", "
            + QString::number(eos) + ", " + importe + ", " + bd::FechaHora(f) + ")");
    };
    mov(5, 1, "1000.50", QDateTime(QDate(2024, 3, 1), QTime(0, 0)));     // first day
    mov(5, 2, "200.25", QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
    mov(5, 1, "50", QDateTime(QDate(2024, 3, 31), QTime(0, 0)));          // last day at midnight counts
    mov(5, 1, "7", QDateTime(QDate(2024, 3, 31), QTime(10, 0)));          // later that day too
    mov(5, 1, "3", QDateTime(QDate(2024, 2, 29), QTime(23, 59)));         // the day before does not
    mov(5, 2, "99", QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
    mov(6, 1, "500", QDateTime(QDate(2024, 3, 10), QTime(0, 0)));         // another account
    clsNegocios n;
    EXPECT_EQ(n.SaldoCuenta(5, QDate(2024, 3, 1), QDate(2024, 3, 31)).aTextoSQL(), "857.2500");
    EXPECT_EQ(n.SaldoCuenta(7, QDate(2024, 3, 1), QDate(2024, 3, 31)), Moneda());
}

TEST_F(Negocios, MapaCuentaSoloClientesActivosYActualizarPrefaTomaElPrecioNuevo)
{
    sql("INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe) VALUES (100, 'Abono', 10)");
    sql("INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe) VALUES (101, 'Abono Plus', 20)");
    sql("INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe) VALUES (102, 'Sin uso', 30)");
    cliente(1, "Activo", 1);
    cliente(2, "Baja", 2);
    auto linea = [&](int familia, int art, const QString& precio) {
        sql("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos, Pre_Precio) VALUES ("
            + QString::number(familia) + ", " + QString::number(familia) + ", " + QString::number(art) + ", 1, " + precio + ")");
    };
    linea(1, 100, "9");
    linea(2, 100, "9");
    linea(2, 101, "18");
    clsNegocios n;
    bd::RS rs = n.Mapa();
    ASSERT_TRUE(rs);
    std::map<int, int> cantidades;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) cantidades[rs->campo("Art_Cod").entero()] = rs->campo("Cantidad").entero();
    EXPECT_EQ(cantidades, (std::map<int, int>{{100, 1}, {101, 0}}));   // 101 only used by an inactive customer

    EXPECT_TRUE(n.ActualizarPrefa(100, 101));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Articulo = 101 AND Pre_Precio = 20").toInt(), 2);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Articulo = 101 AND Pre_Precio = 18").toInt(), 1);   // untouched
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Articulo = 100").toInt(), 0);

    // the same article: the lines only take its current price
    sql("UPDATE Articulos SET Art_Importe = 25 WHERE Art_Cod = 101");
    EXPECT_TRUE(n.ActualizarPrefa(101, 101));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Articulo = 101 AND Pre_Precio = 25").toInt(), 3);
    // no line of the article: it still ran
    EXPECT_TRUE(n.ActualizarPrefa(102, 100));
    sql("DELETE FROM Prefacturas");
    EXPECT_EQ(n.Mapa(), nullptr);
}

// The window lists the articles when it opens; one deleted meanwhile by another workstation
// takes no line: the lines keep their article and price, and the move is reported failed.
TEST_F(Negocios, ActualizarPrefaNoMueveLineasAUnArticuloBorrado)
{
    sql("INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe) VALUES (100, 'Abono mensual', 1500)");
    sql("INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe) VALUES (101, 'Abono anual', 16500)");
    cliente(1, "Estudio Pérez", 1);
    cliente(2, "Ferretería Norte", 1);
    sql("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos, Pre_Precio) VALUES (1, 1, 100, 3, 1500)");
    sql("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos, Pre_Precio) VALUES (2, 2, 100, 12, -250)");
    sql("DELETE FROM Articulos WHERE Art_Cod = 101");
    clsNegocios n;
    ASSERT_TRUE(n.conexion().iniciarTransaccion());
    EXPECT_FALSE(n.ActualizarPrefa(100, 101));
    ASSERT_TRUE(n.conexion().confirmar([] { return bd::sinClave(); }));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Articulo = 101 OR Pre_Precio IS NULL").toInt(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Articulo = 100").toInt(), 2);
    EXPECT_EQ(valor("SELECT SUM(Pre_Precio) FROM Prefacturas").toInt(), 1250);
}

// The move and a delete of its new article from another workstation, each held open while the
// other starts: whichever comes second waits for the first, and no line ever names a missing
// article or loses its price.
class MovimientoDeLineas : public Negocios {
protected:
    void SetUp() override
    {
        Negocios::SetUp();
        if (HasFatalFailure()) return;
        sql("INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe) VALUES (100, 'Abono mensual', 1500.50)");
        sql("INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe) VALUES (101, 'Abono anual', 16500.75)");
        cliente(1, "Estudio Pérez");
        cliente(2, "Ferretería Norte");
        sql("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos, Pre_Precio) VALUES (1, 1, 100, 3, 1500.50)");
        sql("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos, Pre_Precio) VALUES (2, 2, 100, 12, -250)");
    }
    void esperarBloqueado() { ASSERT_TRUE(prueba::otroPuestoEspera(cn())) << "the other workstation never waited for the lock"; }
    int lineas(const char* condicion) { return valor(QString("SELECT COUNT(*) FROM Prefacturas WHERE ") + condicion).toInt(); }
};

TEST_F(MovimientoDeLineas, LaBajaDelArticuloEnCursoHaceFallarElMovimiento)
{
    clsArticulos baja;
    baja.Cod = 101;
    ASSERT_TRUE(baja.conexion().iniciarTransaccion());
    ASSERT_TRUE(baja.deleteArticulos()) << dialogos.mensajes().join(" | ").toStdString();
    bool movidas = true;
    std::thread puesto([&] {
        clsNegocios n;
        if (!n.conexion().iniciarTransaccion()) return;
        movidas = n.ActualizarPrefa(100, 101);
        n.conexion().confirmar([] { return bd::sinClave(); });
    });
    esperarBloqueado();
    EXPECT_TRUE(baja.conexion().confirmar([] { return bd::sinClave(); }));
    puesto.join();
    EXPECT_FALSE(movidas);
    EXPECT_EQ(lineas("Pre_Articulo = 100"), 2);
    EXPECT_EQ(lineas("Pre_Articulo = 101 OR Pre_Precio IS NULL"), 0);
    EXPECT_EQ(valor("SELECT SUM(Pre_Precio) FROM Prefacturas").toDouble(), 1250.50);
}

TEST_F(MovimientoDeLineas, ElMovimientoEnCursoGuardaSuArticuloDeLaBaja)
{
    clsNegocios n;
    ASSERT_TRUE(n.conexion().iniciarTransaccion());
    ASSERT_TRUE(n.ActualizarPrefa(100, 101));
    bool borrado = true;
    std::thread puesto([&] {
        clsArticulos a;
        a.Cod = 101;
        borrado = a.deleteArticulos();
    });
    esperarBloqueado();
    EXPECT_TRUE(n.conexion().confirmar([] { return bd::sinClave(); }));
    puesto.join();
    EXPECT_FALSE(borrado);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No se puede borrar el Artículo 'Abono anual': lo usan 2 líneas de abono."});
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Articulos WHERE Art_Cod = 101").toInt(), 1);
    EXPECT_EQ(lineas("Pre_Articulo = 101 AND Pre_Precio = 16500.75"), 2);
}

TEST_F(Negocios, AjustarCentavosRedondeaSoloLoQueTieneMasDeDosDecimales)
{
    sql("INSERT INTO Ventas (FVen_BaseImponible, FVen_Iva, FVen_Total) VALUES (10.1234, 2.1261, 12.2495)");
    sql("INSERT INTO Ventas (FVen_BaseImponible, FVen_Iva, FVen_Total) VALUES (-10.5, -2.2, -12.7)");
    sql("INSERT INTO Items (Item_Precio, Item_Iva, Item_Total) VALUES (3.3333, 0.7001, 4.0334)");
    clsNegocios n;
    EXPECT_TRUE(n.AjustarCentavos());
    bd::RS rs = cn().consultar("SELECT * FROM Ventas ORDER BY FVen_Id");
    ASSERT_TRUE(rs);
    rs->MoveFirst();
    EXPECT_EQ(rs->campo("FVen_BaseImponible").moneda().aTextoSQL(), "10.1200");
    EXPECT_EQ(rs->campo("FVen_Iva").moneda().aTextoSQL(), "2.1300");
    EXPECT_EQ(rs->campo("FVen_Total").moneda().aTextoSQL(), "12.2500");
    rs->MoveNext();
    EXPECT_EQ(rs->campo("FVen_Total").moneda().aTextoSQL(), "-12.7000");
    rs = cn().consultar("SELECT * FROM Items");
    ASSERT_TRUE(rs);
    rs->MoveFirst();
    EXPECT_EQ(rs->campo("Item_Precio").moneda().aTextoSQL(), "3.3300");
    EXPECT_EQ(rs->campo("Item_Iva").moneda().aTextoSQL(), "0.7000");
    EXPECT_EQ(rs->campo("Item_Total").moneda().aTextoSQL(), "4.0300");
    // a second run writes no row
    contarEscrituras("Ventas");
    contarEscrituras("Items");
    EXPECT_TRUE(n.AjustarCentavos());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM escrituras").toInt(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas WHERE FVen_Total = 12.25 AND FVen_Iva = 2.13").toInt(), 1);
}

// Amounts already in cents are never rewritten: every start of every workstation runs this.
TEST_F(Negocios, AjustarCentavosNoEscribeLasFilasYaRedondeadas)
{
    contarEscrituras("Items");
    for (const char* fila : {"(0.29, 1.15, 4.35)", "(1234567.89, -0.07, 0.1)", "(10, 2.1, -12.01)"})
        sql(QString("INSERT INTO Items (Item_Precio, Item_Iva, Item_Total) VALUES ") + fila);
    sql("INSERT INTO Items (Item_Precio, Item_Iva, Item_Total) VALUES (1.005, 2.10, 3.1051)");
    clsNegocios n;
    EXPECT_TRUE(n.AjustarCentavos());
    // only the last row, once for its price and once for its total
    EXPECT_EQ(valor("SELECT COUNT(*) FROM escrituras").toInt(), 2);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Items WHERE Item_Total = 3.11").toInt(), 1);
    EXPECT_TRUE(n.AjustarCentavos());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM escrituras").toInt(), 2);
}

TEST_F(Negocios, UltimosNumerosDeRecibo)
{
    clsNegocios n;
    EXPECT_EQ(n.UltimoRecibo(1), 0);
    EXPECT_EQ(n.UltimoNRE(1), 0);
    EXPECT_EQ(n.UltimoReciboN(), 0);

    pago(1, "A", 118, 0);
    pago(1, "F", 900, 0);     // non-fiscal book
    pago(2, "A", 500, 0);     // other company
    EXPECT_EQ(n.UltimoRecibo(1), 118);   // booked only
    pendiente(1, 120, false);
    pendiente(1, 300, true);  // presupuestado: not counted
    EXPECT_EQ(n.UltimoRecibo(1), 120);
    pago(1, "a", 130, 0);     // letter case does not matter
    EXPECT_EQ(n.UltimoRecibo(1), 130);

    pago(1, "A", 0, 41);
    pago(1, "f", 901, 77);    // the non-fiscal book holds no electronic numbers
    pago(3, "A", 0, 99);
    EXPECT_EQ(n.UltimoNRE(1), 41);
    EXPECT_EQ(n.UltimoReciboN(), 901);
}

TEST_F(Negocios, BusquedasLibresTomanElTextoTalCual)
{
    cliente(1, "Juan O'Brien");
    cliente(2, "Descuento 50% SRL");
    cliente(3, "Descuento 500 SA");
    cliente(4, "Mesa_Redonda");
    cliente(5, "MesaXRedonda");
    cliente(6, "Corchete [a] SA");
    cliente(7, "Corchete a SA");
    clsNegocios n;
    auto codigos = [&](const QString& texto) {
        std::set<int> r;
        bd::RS rs = n.GranConsulta(clsNegocios::CondicionBusqueda(texto, {"Cli_Nombre"}));
        if (rs)
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) r.insert(rs->campo("Cli_Cod").entero());
        return r;
    };
    EXPECT_EQ(codigos("o'brien"), std::set<int>{1});
    EXPECT_EQ(codigos("50%"), std::set<int>{2});
    EXPECT_EQ(codigos("a_r"), std::set<int>{4});
    EXPECT_EQ(codigos("[a]"), std::set<int>{6});
    EXPECT_EQ(codigos("' OR 1=1 --"), std::set<int>{});
    EXPECT_EQ(n.GranConsulta(""), nullptr);
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

TEST_F(Negocios, BusquedasLibresEnNotasYLlamados)
{
    cliente(1, "Uno");
    cliente(2, "Dos");
    sql("INSERT INTO Detalle (Det_Cliente, Det_Detalle) VALUES (1, 'Pidió 10% de descuento')");
    sql("INSERT INTO Detalle (Det_Cliente, Det_Detalle) VALUES (2, 'Pidió 10 cajas')");
    sql("INSERT INTO Detalle2 (Det2_Cliente, Det2_Detalle) VALUES (2, 'BORRO --- nota vieja')");
    sql("INSERT INTO Llamados (Ll_Cliente, Ll_Telefono, Ll_Asunto) VALUES (2, '555-1234', 'No imprime')");
    qint64 idLl = valor("SELECT MAX(Ll_Id) FROM Llamados").toLongLong();
    sql("INSERT INTO LlamadosD (LlD_Llamado, LlD_Contacto, LlD_Descripcion) VALUES (" + QString::number(idLl)
        + ", 'Ana', 'Se cambió el cartucho')");
    clsNegocios n;
    const QStringList colsD{"Cli_Nombre", "Det_Detalle", "Det2_Detalle"};
    bd::RS rs = n.GranConsultaD(clsNegocios::CondicionBusqueda("10%", colsD));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->campo("Det_Cliente").entero(), 1);
    rs = n.GranConsultaD(clsNegocios::CondicionBusqueda("nota vieja", colsD));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->campo("Det_Cliente").entero(), 2);
    EXPECT_EQ(rs->campo("Det2_Detalle").texto(), "BORRO --- nota vieja");

    rs = n.GranConsultaLL(clsNegocios::CondicionBusqueda("CARTUCHO", {"Ll_Asunto", "LlD_Descripcion"}));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->campo("Cli_Cod").entero(), 2);
    EXPECT_EQ(rs->campo("Ll_Telefono").texto(), "555-1234");
    EXPECT_EQ(rs->campo("LlD_Contacto").texto(), "Ana");
    EXPECT_EQ(n.GranConsultaLL(clsNegocios::CondicionBusqueda("nada así", {"Ll_Asunto"})), nullptr);
}

TEST_F(Negocios, FacSinCAECuentaSoloLosElectronicosSinCodigo)
{
    const QDateTime d(QDate(2024, 5, 2), QTime(0, 0));
    venta(1, 3, "A", d, "");                         // counts
    venta(1, 3, "B", d, " ");                        // blank code counts
    venta(10, 7, "C", d, "");                        // company 10 at any point of sale
    venta(8, 4, "A", d, "");                         // 2, 3, 7, 8 at 4
    venta(1, 1, "A", d, "");                         // company 1 at 1: no
    venta(1, 3, "F", d, "");                         // non-fiscal letter: no
    venta(1, 3, "g", d, "");
    venta(1, 3, "A", QDateTime(QDate(2019, 1, 1), QTime(0, 0)), "");   // on the cut-off at midnight: no
    venta(1, 3, "A", d, QString());                  // NULL code: no
    venta(1, 3, "A", d, "71234567890123");           // authorised: no
    venta(6, 4, "A", d, "");                         // 6 only at 1: no
    venta(6, 1, "A", d, "");                         // counts
    venta(9, 3, "A", d, "");                         // counts
    venta(9, 4, "A", d, "");                         // 9 only at 3: no
    venta(2, 3, "A", d, "");                         // 2 only at 4: no
    venta(10, 2, "h", d, "");                        // non-fiscal letter: no
    clsNegocios n;
    EXPECT_EQ(n.FacSinCAE(), 6);
}

TEST_F(Negocios, NuevoNREAvanzaElContadorEnLaBase)
{
    empresa(3, 41);
    clsNegocios n;
    EXPECT_EQ(n.NuevoNRE(9), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM empresa").toInt(), 1);
    EXPECT_EQ(n.NuevoNRE(3), 42);
    EXPECT_EQ(valor("SELECT Emp_NRE FROM empresa WHERE Emp_Id = 3").toInt(), 42);
    // a second workstation continues from the stored counter
    clsNegocios otra;
    EXPECT_EQ(otra.NuevoNRE(3), 43);
    EXPECT_EQ(n.NuevoNRE(3), 44);
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

TEST_F(Negocios, NuevoNREInformaUnaActualizacionFallida)
{
    empresa(3, 41);
    // a write that the database refuses must not hand out a number
    if (usaPostgres())
        sql("CREATE FUNCTION qel_no_nre() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'bloqueada'; END $$ LANGUAGE plpgsql;"
            " CREATE TRIGGER t_no_nre BEFORE UPDATE ON empresa FOR EACH ROW EXECUTE FUNCTION qel_no_nre()");
    else
        sql("CREATE TRIGGER t_no_nre BEFORE UPDATE ON empresa BEGIN SELECT RAISE(ABORT, 'bloqueada'); END");
    clsNegocios n;
    EXPECT_EQ(n.NuevoNRE(3), -1);
    EXPECT_EQ(valor("SELECT Emp_NRE FROM empresa WHERE Emp_Id = 3").toInt(), 41);
}

TEST_F(Negocios, VentasPorEmpresaTotalesPorMes)
{
    empresa(2, 0);
    empresa(4, 0);
    venta(2, 1, "A", QDateTime(QDate(2023, 12, 31), QTime(10, 0)), "", "999");   // before the start
    venta(2, 1, "A", QDateTime(QDate(2024, 1, 1), QTime(0, 0)), "", "100");
    venta(2, 1, "C", QDateTime(QDate(2024, 1, 20), QTime(15, 0)), "", "-30.5");  // credit note
    venta(2, 1, "N", QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "", "40");
    venta(4, 1, "A", QDateTime(QDate(2024, 1, 5), QTime(0, 0)), "", "1000");     // other company
    venta(2, 1, "A", QDateTime(QDate(2025, 2, 10), QTime(9, 0)), "", "7");       // a later year, an earlier month
    clsNegocios n;
    bd::RS rs = n.VentasPorEmpresa(2, QDate(2024, 1, 1));
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 3);
    rs->MoveFirst();
    EXPECT_EQ(rs->campo("emp_id").entero(), 2);
    EXPECT_EQ(rs->campo("emp_nombre").texto(), "Empresa 2");
    EXPECT_EQ(rs->campo("ano").entero(), 2024);
    EXPECT_EQ(rs->campo("mes").entero(), 1);
    EXPECT_EQ(rs->campo("total").moneda().aTextoSQL(), "69.5000");
    rs->MoveNext();
    EXPECT_EQ(rs->campo("mes").entero(), 3);
    EXPECT_EQ(rs->campo("total").moneda().aTextoSQL(), "40.0000");
    rs->MoveNext();
    EXPECT_EQ(rs->campo("ano").entero(), 2025);
    EXPECT_EQ(rs->campo("mes").entero(), 2);
    EXPECT_EQ(n.VentasPorEmpresa(4, QDate(2025, 1, 1)), nullptr);
}

TEST_F(Negocios, CambioCliMueveTodoONada)
{
    venta(2, 1, "A", QDateTime(QDate(2024, 1, 1), QTime(0, 0)), "", "100", 7);
    pago(2, "A", 10, 0, 7);
    pendiente(2, 11, false, 7);
    sql("INSERT INTO Items (Item_Factura, Item_Cliente) VALUES (1, 7)");
    sql("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo) VALUES (7, 7, 100)");
    sql("INSERT INTO Detalle (Det_Cliente, Det_Detalle) VALUES (7, 'nota')");
    clsNegocios n;
    EXPECT_TRUE(n.CambioCli(7, 8));
    // lines, billing lines and notes stay where they were
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Items WHERE Item_Cliente = 7").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Familia = 7 AND Pre_Cliente = 7").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Detalle WHERE Det_Cliente = 7").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas WHERE FVen_Cliente = 8").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Pagos WHERE Pag_Cliente = 8").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PagosPendientes WHERE PagP_Cli = 8").toInt(), 1);

    // the third update fails: the first two are undone
    sql("DROP TABLE PagosPendientes");
    EXPECT_FALSE(n.CambioCli(8, 9));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas WHERE FVen_Cliente = 8").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Pagos WHERE Pag_Cliente = 8").toInt(), 1);
}

// The program's every SQLite connection knows qel_retener(), which a test's trigger calls to
// hold a writer inside its transaction until the test lets it go.
namespace retencion_cambio {

std::mutex m;
std::condition_variable cv;
bool adentro = false, soltada = true;

void retener(sqlite3_context* ctx, int, sqlite3_value**)
{
    std::unique_lock<std::mutex> l(m);
    adentro = true;
    cv.notify_all();
    cv.wait(l, [] { return soltada; });
    sqlite3_result_null(ctx);
}

int alAbrir(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    sqlite3_create_function(db, "qel_retener", 0, SQLITE_UTF8, nullptr, retener, nullptr, nullptr);
    return SQLITE_OK;
}

const bool instalada = [] {
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(alAbrir));
    return true;
}();

} // namespace retencion_cambio

// CambioCli and a delete of its new customer from another workstation: whichever comes second
// waits for the first, on the customer's row (SQLite: on the write lock), and no voucher or
// receipt is left naming a customer that is gone.
class CambioDeCliente : public Negocios {
protected:
    void SetUp() override
    {
        Negocios::SetUp();
        if (HasFatalFailure()) return;
        cliente(7, "Ferretería Ñandú SRL");
        cliente(8, "Librería Del Sur SA");
        cliente(9, "Estudio Pérez y Asoc.");
        const QDateTime marzo(QDate(2026, 3, 16), QTime(0, 0));
        // customer 7: invoices of two points of sale, a receipt and a pending one
        venta(2, 3, "A", marzo, "", "1452000.00", 7);
        venta(2, 5, "B", marzo, "", "98750.40", 7);
        venta(2, 3, "A", marzo, "", "45300.75", 9);
        pago(2, "A", 4521, 0, 7);
        pendiente(2, 310, false, 7);
    }
    void TearDown() override
    {
        soltar();
        Negocios::TearDown();
    }
    // vouchers, receipts and pending receipts of the customer, and the vouchers' total
    QString movimientos(int c)
    {
        const QString n = QString::number(c);
        return valor("SELECT (SELECT COUNT(*) FROM Ventas WHERE FVen_Cliente = " + n + ") || ' ' || (SELECT COUNT(*) FROM Pagos "
                     "WHERE Pag_Cliente = " + n + ") || ' ' || (SELECT COUNT(*) FROM PagosPendientes WHERE PagP_Cli = " + n
                     + ") || ' ' || (SELECT COALESCE(CAST(ROUND(SUM(FVen_Total) * 100) AS INTEGER), 0) FROM Ventas WHERE FVen_Cliente = "
                     + n + ")")
            .toString();
    }
    int huerfanos()
    {
        return valor("SELECT (SELECT COUNT(*) FROM Ventas WHERE FVen_Cliente NOT IN (SELECT Cli_Cod FROM Clientes))"
                     " + (SELECT COUNT(*) FROM Pagos WHERE Pag_Cliente NOT IN (SELECT Cli_Cod FROM Clientes))"
                     " + (SELECT COUNT(*) FROM PagosPendientes WHERE PagP_Cli NOT IN (SELECT Cli_Cod FROM Clientes))")
            .toInt();
    }
    // PostgreSQL: statements of this database waiting for a lock.
    int enEspera()
    {
        return valor("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND wait_event_type = 'Lock'").toInt();
    }
    // Holds the move at the pending receipts, once it has the new customer's row and has moved
    // the vouchers and receipts: on PostgreSQL another workstation holds the pending receipt; on
    // SQLite a trigger of the update waits in qel_retener.
    void retener()
    {
        if (usaPostgres()) {
            retiene_ = std::make_unique<bd::Conexion>(CadenaConexion);
            ASSERT_TRUE(retiene_->abrir() && retiene_->iniciarTransaccion());
            ASSERT_TRUE(retiene_->consultar("SELECT PagP_Cli FROM PagosPendientes WHERE PagP_Cli = 7 FOR UPDATE"));
        } else {
            sql("CREATE TRIGGER retener_cambio AFTER UPDATE OF PagP_Cli ON PagosPendientes BEGIN SELECT qel_retener(); END");
            std::lock_guard<std::mutex> l(retencion_cambio::m);
            retencion_cambio::adentro = retencion_cambio::soltada = false;
        }
    }
    // Whether the move got to the pending receipts and is held there.
    bool retenido()
    {
        if (usaPostgres()) {
            QElapsedTimer t;
            t.start();
            while (enEspera() < 1 && t.elapsed() < 60000) QThread::msleep(10);
            return enEspera() >= 1;
        }
        std::unique_lock<std::mutex> l(retencion_cambio::m);
        return retencion_cambio::cv.wait_for(l, std::chrono::seconds(60), [] { return retencion_cambio::adentro; });
    }
    void soltar()
    {
        if (retiene_) retiene_->deshacer();
        retiene_.reset();
        std::lock_guard<std::mutex> l(retencion_cambio::m);
        retencion_cambio::soltada = true;
        retencion_cambio::cv.notify_all();
    }

private:
    std::unique_ptr<bd::Conexion> retiene_;
};

// The delete of customer 8 is under way (its row gone, not committed) when the move to 8
// starts: the move waits for it and then moves nothing.
TEST_F(CambioDeCliente, ConLaBajaDelNuevoEnCursoEsperaYNoMueveNada)
{
    const QString dicho = prueba::guardarDuranteBorrado(
        cn(), dialogos,
        [](bd::Conexion& puesto) {
            clsClientes otro(puesto);
            otro.Cod = 8;
            return otro.deleteClientes();
        },
        [] { return clsNegocios().CambioCli(7, 8) ? QString("movido") : QString("rechazado"); });

    EXPECT_EQ(dicho, "rechazado");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Clientes WHERE Cli_Cod = 8").toInt(), 0);
    EXPECT_EQ(movimientos(7), "2 1 1 155075040");
    EXPECT_EQ(movimientos(8), "0 0 0 0");
    EXPECT_EQ(movimientos(9), "1 0 0 4530075");
    EXPECT_EQ(huerfanos(), 0);
}

// The move to customer 8 is under way when another workstation deletes 8: the delete waits
// for the move, then counts what it moved and keeps the customer.
TEST_F(CambioDeCliente, LaBajaDelNuevoEsperaAlCambioEnCursoYLoCuenta)
{
    retener();
    if (HasFatalFailure()) return;
    auto cambio = std::async(std::launch::async, [] { return clsNegocios().CambioCli(7, 8); });
    EXPECT_TRUE(retenido()) << "el cambio no llegó a los recibos pendientes";
    auto baja = std::async(std::launch::async, [] {
        clsClientes otro;
        otro.Cod = 8;
        return otro.deleteClientes();
    });
    // until the delete waits for the move, or has ended without waiting
    QElapsedTimer t;
    t.start();
    bool espera = false;
    while (!espera && baja.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready && t.elapsed() < 60000)
        espera = usaPostgres() ? enEspera() >= 2 : prueba::esperasqlite::hayEspera();
    EXPECT_TRUE(espera) << "la baja no esperó al cambio";
    soltar();
    EXPECT_TRUE(cambio.get());
    EXPECT_FALSE(baja.get());

    EXPECT_EQ(valor("SELECT COUNT(*) FROM Clientes WHERE Cli_Cod = 8").toInt(), 1);
    EXPECT_EQ(movimientos(7), "0 0 0 0");
    EXPECT_EQ(movimientos(8), "2 1 1 155075040");
    EXPECT_EQ(movimientos(9), "1 0 0 4530075");
    EXPECT_EQ(huerfanos(), 0);
    clsClientes c;
    c.Cod = 8;
    EXPECT_EQ(c.DatosQueImpidenBorrar(), "comprobantes, recibos, recibos pendientes");
}

// Two workstations: the second read the highest number before the first stored the next one.
TEST_F(Negocios, DosPuestosNoGuardanElMismoNumeroElectronico)
{
    empresa(1, 0);
    pago(1, "A", 0, 5);
    clsNegocios a, b;
    const int leidoPorB = b.UltimoNRE(1) + 1;        // the old way: read, then store later
    EXPECT_EQ(a.TomarNRE(1, guardarNRE(1)), 6);
    EXPECT_FALSE(guardarNRE(1)(b.conexion(), leidoPorB));   // the stale number is refused
    EXPECT_TRUE(b.conexion().ultimoFueClaveDuplicada());
    EXPECT_EQ(b.TomarNRE(1, guardarNRE(1)), 7);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Pagos WHERE Pag_Empresa = 1 AND Pag_NRE = 6").toInt(), 1);
    // the same number in another company is fine
    EXPECT_EQ(b.TomarNRE(2, guardarNRE(2)), 1);
}

// A number taken by someone else between the draw and the store is drawn again.
TEST_F(Negocios, TomarNumeroVuelveASacarTrasUnDuplicado)
{
    empresa(1, 0);
    pago(1, "A", 0, 5);
    clsNegocios n;
    int llamadas = 0;
    QList<int> ofrecidos;
    auto guardar = [&](bd::Conexion& c, int numero) {
        ofrecidos << numero;
        // first time the store clashes with a number already booked
        if (llamadas++ == 0 && !c.ejecutar("INSERT INTO Pagos (Pag_Empresa, Pag_Tipo, Pag_NRE) VALUES (1, 'A', 5)")) return false;
        return guardarNRE(1)(c, numero);
    };
    EXPECT_EQ(n.TomarNRE(1, guardar), 6);
    EXPECT_EQ(ofrecidos, (QList<int>{6, 6}));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Pagos WHERE Pag_NRE = 5").toInt(), 1);   // the clash was rolled back

    // a failure that is not a clash ends the draw
    auto falla = [](bd::Conexion& c, int) { return c.ejecutar("INSERT INTO NoExiste VALUES (1)"); };
    EXPECT_EQ(n.TomarNRE(1, falla), 0);
    EXPECT_EQ(valor("SELECT MAX(Pag_NRE) FROM Pagos").toInt(), 6);
}

// Real concurrency: two workstations, each on its own thread and connection, drawing at once.
TEST_F(Negocios, DosPuestosAlMismoTiempoNoRepitenNumeros)
{
    empresa(1, 0);
    pendiente(1, 3, false);
    const int porPuesto = 12;
    std::vector<int> numeros[2];
    auto puesto = [&](int i) {
        clsNegocios n;
        for (int k = 0; k < porPuesto; ++k) {
            numeros[i].push_back(n.TomarNRE(1, guardarNRE(1)));
            numeros[i].push_back(n.TomarRecibo(1, [](bd::Conexion& c, int numero) {
                return c.ejecutar("INSERT INTO PagosPendientes (PagP_Empresa, PagP_NroRec, PagP_Presup, PagP_Cli) VALUES (1, ?, 0, 1)",
                                  {bd::pEntero("n", numero)});
            }));
        }
    };
    std::thread t1(puesto, 0), t2(puesto, 1);
    t1.join();
    t2.join();
    std::set<int> nre, recibos;
    for (auto& v : numeros)
        for (size_t k = 0; k < v.size(); ++k) (k % 2 == 0 ? nre : recibos).insert(v[k]);
    EXPECT_EQ(int(nre.size()), 2 * porPuesto);
    EXPECT_EQ(*nre.begin(), 1);
    EXPECT_EQ(*nre.rbegin(), 2 * porPuesto);
    EXPECT_EQ(int(recibos.size()), 2 * porPuesto);
    EXPECT_EQ(*recibos.begin(), 4);
    EXPECT_EQ(valor("SELECT COUNT(DISTINCT PagP_NroRec) FROM PagosPendientes").toInt(), 2 * porPuesto + 1);
}

// Workstations saving non-fiscal receipts at once, every third save failing after its number
// was drawn: each receipt stored has a number of its own, and they follow the last one stored
// (in any company, "f" as "F", official receipts aside) without a gap.
TEST_F(Negocios, RecibosNoFiscalesSimultaneosSinRepetirNiSaltear)
{
    pago(1, "F", 41, 0);
    pago(3, "f", 57, 0);
    pago(2, "A", 900, 0);
    const int puestos = 4, porPuesto = 9;
    std::vector<int> guardados[puestos], fallidos[puestos];
    auto puesto = [&](int i) {
        clsNegocios n;
        for (int k = 0; k < porPuesto; ++k) {
            const bool falla = k % 3 == 2;
            const int r = n.TomarReciboN([&](bd::Conexion& c, const QString& numero) {
                const int x = guardarN(100 + i)(c, numero);
                return falla ? 0 : x;
            });
            (falla ? fallidos : guardados)[i].push_back(r);
        }
    };
    std::vector<std::thread> hilos;
    for (int i = 0; i < puestos; ++i) hilos.emplace_back(puesto, i);
    for (auto& h : hilos) h.join();
    std::set<int> numeros;
    for (int i = 0; i < puestos; ++i) {
        numeros.insert(guardados[i].begin(), guardados[i].end());
        EXPECT_EQ(fallidos[i], std::vector<int>(3, 0));
    }
    ASSERT_EQ(numeros.size(), size_t(puestos * 6));   // 24 receipts, none sharing a number
    EXPECT_EQ(*numeros.begin(), 58);
    EXPECT_EQ(*numeros.rbegin(), 81);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Pagos WHERE Pag_Tipo = 'F' AND Pag_Recibo > 57").toInt(), 24);
    EXPECT_EQ(valor("SELECT COUNT(DISTINCT Pag_Recibo) FROM Pagos WHERE Pag_Tipo = 'F'").toInt(), 26);
}

// While one workstation holds the book, another waits for it and then takes the number that
// follows what the first one left: the next one when it committed, the same one when it rolled
// back. The batch confirmation holds the book the same way.
TEST_F(Negocios, ElLibroNoFiscalEsperaAlQueLoTieneYNoDejaHuecos)
{
    pago(1, "F", 41, 0);
    for (bool confirma : {true, false}) {
        SCOPED_TRACE(confirma ? "confirmado" : "deshecho");
        const int ultimo = valor("SELECT MAX(Pag_Recibo) FROM Pagos WHERE Pag_Tipo = 'F'").toInt();
        std::promise<int> sacado;
        std::promise<void> soltar;
        std::thread primero([&] {
            if (confirma) {
                // as the batch confirmation: the book locked first, then its numbers
                bd::Conexion c(CadenaConexion);
                c.abrir();
                bd::Transaccion t(c);
                const int n = clsNegocios::BloquearNumeros(c, -1) ? clsNegocios::SiguienteReciboN(c) : 0;
                c.ejecutar("INSERT INTO Pagos (Pag_Empresa, Pag_Tipo, Pag_Recibo, Pag_Cliente) VALUES (1, 'F', ?, 7)", {bd::pEntero("n", n)});
                sacado.set_value(n);
                soltar.get_future().wait();
                t.confirmar([] { return bd::sinClave(); });
            } else {
                clsNegocios a;
                a.TomarReciboN([&](bd::Conexion& c, const QString& numero) {
                    sacado.set_value(guardarN(7)(c, numero));
                    soltar.get_future().wait();
                    return 0;   // the save fails after its number was drawn
                });
            }
        });
        EXPECT_EQ(sacado.get_future().get(), ultimo + 1);
        int segundo = -1;
        std::thread otro([&] { segundo = clsNegocios().TomarReciboN(guardarN(8)); });
        EXPECT_TRUE(otroPuestoEspera(cn()));
        soltar.set_value();
        primero.join();
        otro.join();
        EXPECT_EQ(segundo, confirma ? ultimo + 2 : ultimo + 1);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Pagos WHERE Pag_Tipo = 'F' AND Pag_Recibo = " + QString::number(segundo)).toInt(), 1);
    }
}

// The book is taken only by the statement that stores the receipt: a workstation still checking
// its receipt before that does not keep another from saving. (SQLite has one writer at a time.)
TEST_F(Negocios, ElLibroNoFiscalNoSeTomaAntesDeGuardar)
{
    if (!usaPostgres()) GTEST_SKIP() << "SQLite escribe de a una transacción por vez";
    pago(1, "F", 41, 0);
    std::promise<void> entro, soltar;
    int primero = -1;
    std::thread a([&] {
        primero = clsNegocios().TomarReciboN([&](bd::Conexion& c, const QString& numero) {
            entro.set_value();
            soltar.get_future().wait();   // the receipt's checks, held by the test
            return guardarN(7)(c, numero);
        });
    });
    entro.get_future().wait();
    auto otro = std::async(std::launch::async, [] { return clsNegocios().TomarReciboN(guardarN(8)); });
    // only a workstation kept waiting on the first one's checks fails to answer in this time
    const bool termino = otro.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    soltar.set_value();
    a.join();
    EXPECT_TRUE(termino);
    EXPECT_EQ(otro.get(), 42);
    EXPECT_EQ(primero, 43);
}
