// Writers that name a customer in the rows the customer delete counts, under way on another
// workstation (their transaction open) when the delete starts: the delete waits for each and
// then counts what it wrote, so no row is left naming a deleted customer. Billing lines are
// written without taking the customer's row, and the card settlement books its receipts on a
// connection of its own.
#include "billing/clsPrefacturas.h"
#include "collections/clsPagos.h"
#include "common/bdprueba.h"
#include "common/bloqueoretenido.h"
#include "customers/clsClientes.h"
#include "customers/espera_de_puestos.h"

namespace test_borrado_contra_escritores {

struct Caso {
    const char* nombre;
    std::function<bool(bd::Conexion& puesto)> escribir;   // names customer 12 on puesto
    const char* dice;       // what DatosQueImpidenBorrar says after it
    const char* quedaron;   // counts the rows naming 12
};

std::ostream& operator<<(std::ostream& os, const Caso& c) { return os << c.nombre; }

void linea(clsPrefacturas& p, int familia, int cliente)
{
    p.Familia = familia;
    p.Cliente = cliente;
    p.Articulo = 7;
    p.Cuantos = 12;
    p.Alta = true;
    p.Precio = Moneda::desdeTexto("1250.50");
}

const std::vector<Caso>& casos()
{
    static const std::vector<Caso> v{
        {"LineaDeSuFamilia",
         [](bd::Conexion& puesto) {
             clsPrefacturas p(puesto);
             linea(p, 12, 12);
             return p.addPrefactura();
         },
         "líneas de prefacturación", "SELECT COUNT(*) FROM Prefacturas WHERE Pre_Familia = 12 OR Pre_Cliente = 12"},
        // a branch billed to another family
        {"LineaEnOtraFamilia",
         [](bd::Conexion& puesto) {
             clsPrefacturas p(puesto);
             linea(p, 13, 12);
             return p.addPrefactura();
         },
         "líneas de prefacturación", "SELECT COUNT(*) FROM Prefacturas WHERE Pre_Familia = 12 OR Pre_Cliente = 12"},
        // the line of customer 13 moved to 12
        {"LineaCambiada",
         [](bd::Conexion& puesto) {
             clsPrefacturas p(puesto);
             if (!p.getPrefactura("Pre_Cliente = 13", "")) return false;
             p.Cliente = 12;
             return p.updatePrefactura();
         },
         "líneas de prefacturación", "SELECT COUNT(*) FROM Prefacturas WHERE Pre_Familia = 12 OR Pre_Cliente = 12"},
        // a receipt of a card settlement or a confirmation
        {"ReciboDeLiquidacion",
         [](bd::Conexion& puesto) {
             clsPagos p(puesto);
             p.Fecha = p.FechaPago = QDateTime(QDate(2026, 12, 2), QTime(0, 0));
             p.Cliente = 12;
             p.Tipo = "A";
             p.Importe = Moneda::desdeTexto("18500.75");
             p.FPago = 3;
             p.Empresa = 1;
             p.Lote = 44;
             return p.addPagoEn(puesto);
         },
         "recibos", "SELECT COUNT(*) FROM Pagos WHERE Pag_Cliente = 12"},
    };
    return v;
}

class BorradoContraEscritor : public prueba::BdPrueba, public ::testing::WithParamInterface<Caso> {
protected:
    void SetUp() override
    {
        BdPrueba::SetUp();
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_NRE) VALUES (1, 'Qel SA', 0)");
        sql("INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) "
            "VALUES (7, 'Abono mensual Parvix', 1250.50, 0, 'Abono', 1)");
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_CUIT) VALUES (12, 'Ferretería Ñandú SRL', '30-71234567-1'), "
            "(13, 'Librería Del Sur SA', '30712345682')");
        sql("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos, Pre_Alta, Pre_Cobrada, Pre_Precio) "
            "VALUES (13, 13, 7, 1000, 1, 0, 1250.50)");
    }
};

TEST_P(BorradoContraEscritor, ElBorradoEsperaAlEscritorYCuentaLoQueEscribio)
{
    bd::Conexion puesto(CadenaConexion);
    ASSERT_TRUE(puesto.abrir() && puesto.iniciarTransaccion());
    ASSERT_TRUE(GetParam().escribir(puesto)) << puesto.error().descripcion.toStdString();

    auto borrado = std::async(std::launch::async, [] {
        clsClientes c;
        c.Cod = 12;
        return c.deleteClientes();
    });
    ASSERT_TRUE(prueba::esperarHasta([&] { return prueba::terminado(borrado) || prueba::puestosEsperando(cn()) > 0; }));
    EXPECT_FALSE(prueba::terminado(borrado)) << "the delete did not wait for the writer";
    ASSERT_TRUE(puesto.confirmar([] { return bd::sinClave(); })) << puesto.error().descripcion.toStdString();
    EXPECT_FALSE(borrado.get());

    EXPECT_EQ(valor("SELECT COUNT(*) FROM Clientes WHERE Cli_Cod = 12").toInt(), 1);
    EXPECT_EQ(valor(GetParam().quedaron).toInt(), 1);
    clsClientes c;
    c.Cod = 12;
    EXPECT_EQ(c.DatosQueImpidenBorrar(), QString::fromUtf8(GetParam().dice));
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Escritores, BorradoContraEscritor, ::testing::ValuesIn(casos()),
                         [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nombre); });

// A delete that cannot take the customer because another workstation holds it past the wait
// says why in words and deletes nothing.
class BorradoQueNoEspera : public prueba::BdPrueba {};

TEST_F(BorradoQueNoEspera, DiceQueOtroPuestoTieneElCliente)
{
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_CUIT) VALUES (12, 'Ferretería Ñandú SRL', '30-71234567-1')");
    const prueba::EsperaCorta corta(400);
    bd::Conexion puesto(CadenaConexion);
    ASSERT_TRUE(puesto.abrir() && puesto.iniciarTransaccion());
    // a save naming the customer holds its row (SQLite: the write lock)
    ASSERT_TRUE(puesto.ejecutar("INSERT INTO Detalle (Det_Cliente, Det_Detalle) VALUES (12, 'Pidió 25 licencias')"));
    if (prueba::usaPostgres()) ASSERT_TRUE(puesto.consultar("SELECT 1 FROM Clientes WHERE Cli_Cod = 12 FOR KEY SHARE"));

    clsClientes c;
    c.Cod = 12;
    EXPECT_FALSE(c.deleteClientes());
    EXPECT_EQ(c.MotivoDelError, marco::textoOtroPuestoGraba);
    EXPECT_TRUE(puesto.deshacer());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Clientes WHERE Cli_Cod = 12").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Bajas").toInt(), 0);
}

} // namespace test_borrado_contra_escritores
