// A customer's add and change whose COMMIT meets its connection cut: after the server stored it,
// its answer lost (a success); before the COMMIT reached it, or at the write itself (told not
// stored, and done once when repeated).
#include "common/corteconfirmar.h"
#include "customers/clsClientes.h"
#include "platform/db/pool.h"

using namespace prueba;

class ClienteRespuestaPerdida : public BdPrueba {
protected:
    void TearDown() override
    {
        bd::pool::vaciar();
        BdPrueba::TearDown();
    }
};

TEST_F(ClienteRespuestaPerdida, AltaYCambioDicenSiSeGrabaron)
{
    if (!usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (6, 'Qel Norte SRL', '30-70000000-1')");
    sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (5, 'Juan')");
    sql("INSERT INTO Imputacion (Impu_Id, Impu_Desc) VALUES (1, 'Abonos')");
    CorteAlConfirmar corte;
    ASSERT_TRUE(corte.corta());
    // the change writes only its columns, the last writer winning: a single statement, cut too
    struct Caso { const char* nombre; bool llega; int cod; bool escritura; };
    for (const Caso c : {Caso{"respuesta perdida", true, 1520, false}, Caso{"cortado antes", false, 1521, false},
                         Caso{"escritura cortada", false, 1522, true}}) {
        SCOPED_TRACE(c.nombre);
        auto cortar = [&] { return c.escritura ? corte.cortarEscritura() : corte.cortar(c.llega); };
        clsClientes k;
        k.Cod = c.cod;
        k.Nombre = "Ferretería Los Andes";
        k.FacNombre = "Ferretería Los Andes SRL";
        k.CUIT = "30-71234567-8";
        k.TipoIva = 1;
        k.Empresa = 6;
        k.CondiPago = 1;
        k.Vendedor = 5;
        k.Imputacion = 1;
        const QString fila = "SELECT COUNT(*) FROM Clientes WHERE Cli_Cod = " + QString::number(c.cod);
        dialogos.limpiar();
        ASSERT_TRUE(cortar());
        EXPECT_EQ(k.addCliente(), c.llega);
        EXPECT_TRUE(corte.cortado());
        if (!c.llega) {
            ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join(" | ").toStdString();
            EXPECT_TRUE(dialogos.ultimo().startsWith("No se pudo llegar a la base de datos: no se grabó nada.\n"));
            EXPECT_EQ(valor(fila).toInt(), 0);
            EXPECT_TRUE(k.addCliente());
        } else {
            EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
        }
        EXPECT_EQ(valor(fila).toInt(), 1);

        k.Nombre = "Ferretería Los Andes del Sur";
        // the change is another action of the user's: its failure is news again
        QWidget otraAccion;
        Clic(&otraAccion);
        dialogos.limpiar();
        ASSERT_TRUE(cortar());
        EXPECT_EQ(k.updateClientes(), c.llega);
        EXPECT_TRUE(corte.cortado());
        if (!c.llega) {
            EXPECT_TRUE(dialogos.ultimo().startsWith("No se pudo llegar a la base de datos: no se grabó nada.\n"))
                << dialogos.mensajes().join(" | ").toStdString();
            EXPECT_EQ(valor(fila + " AND Cli_Nombre = 'Ferretería Los Andes'").toInt(), 1);
            EXPECT_TRUE(k.updateClientes());
        } else {
            EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
        }
        EXPECT_EQ(valor(fila + " AND Cli_Nombre = 'Ferretería Los Andes del Sur'").toInt(), 1);
    }
}
