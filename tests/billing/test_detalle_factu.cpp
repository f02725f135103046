// The recurring billing lines a customer takes part in, and the refusal of a tag that is no code.
#include "billing/frmDetalleFactu.h"
#include "common/ventanaprueba.h"
#include "platform/ui/dialogos.h"
#include <QPointer>

class DetalleFactu : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        prueba::VentanaPrueba::SetUp();
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Uno')");
        sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (4, 'Juana')");
        sql("INSERT INTO Imputacion (Impu_Id, Impu_Desc) VALUES (11, 'Otra')");
        sql("INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) "
            "VALUES (7, 'Abono', 1234.5, 0, 'Abono mensual', 1), (8, 'Soporte', 80, 0, 'Soporte', 1)");
        // Customer 43 stores Cli_Negro as -1, which the grid is expected to show as 1.
        for (auto [cod, negro] : {std::pair{41, 0}, {42, 0}, {43, -1}, {44, 0}})
            sql(QString("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Estado, Cli_Empresa, Cli_Negro, Cli_Tarjeta, "
                        "Cli_Version, Cli_TipoIva, Cli_CondiPago, Cli_Vendedor, Cli_FacNombre, Cli_NroTarjeta, "
                        "Cli_Imputacion) VALUES (%1, 'Cliente %1', 1, 1, %2, 1, 1, 1, 1, 4, 'Fac %1', '4540%1', 10)")
                    .arg(cod).arg(negro));
        // Customer 44 gets no line on purpose, to test the empty list.
        linea(41, 41, 7);   // billed and served in the same line
        linea(41, 42, 8);   // 41 billed for 42
        linea(43, 41, 8);   // 41 served in 43's family
        linea(43, 43, 7);
    }
    void linea(int familia, int cliente, int articulo)
    {
        // Each line is stored at a price of 100, yet the expected rows show 1.234,50 and 80,00:
        // the amount listed is the article's, not the line's.
        sql(QString("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos, Pre_Alta, Pre_Cobrada, "
                    "Pre_Precio) VALUES (%1, %2, %3, 1, 0, 0, 100)").arg(familia).arg(cliente).arg(articulo));
    }
    ui::Formulario* abrirCon(const QString& tag)
    {
        return ui::MostrarConTag("frmDetalleFactu", tag);
    }
    static QStringList filas(ui::Grilla* g)
    {
        QStringList r;
        for (int i = 0; i < g->Rows(); ++i) r << g->filaTexto(i);
        return r;
    }
};

TEST_F(DetalleFactu, ListaLasLineasDondeElClienteEsFamiliaOServido)
{
    // Rows are ordered by served customer and then by family, so 43 serving 41 comes before 41
    // serving 42. The last column follows the family: customer 41 shows 0 in its own and 1 in that
    // of 43. Spaces around the code are accepted, and with no rows the caption keeps its title
    // instead of a count of 0.
    const struct { const char* tag; QString caption; QStringList filas; } casos[] = {
        {"41", "Registros encontrados: 3",
         {"41\tCliente 41\t41\tCliente 41\tAbono\t$ 1.234,50\t0",
          "43\tCliente 43\t41\tCliente 41\tSoporte\t$ 80,00\t1",
          "41\tCliente 41\t42\tCliente 42\tSoporte\t$ 80,00\t0"}},
        {" 43 ", "Registros encontrados: 2",
         {"43\tCliente 43\t41\tCliente 41\tSoporte\t$ 80,00\t1",
          "43\tCliente 43\t43\tCliente 43\tAbono\t$ 1.234,50\t1"}},
        {"44", "Detalle de Facturación", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tag);
        // A QPointer becomes null when the window is destroyed, which is how the closing is
        // verified below.
        QPointer<ui::Formulario> f = abrirCon(c.tag);
        ASSERT_TRUE(f);
        EXPECT_EQ(grilla(f)->Caption(), c.caption);
        EXPECT_EQ(filas(grilla(f)), c.filas);
        // Set to a nonzero value so that the reset to 0 on closing can be seen.
        ClienteActual = 41;
        boton(f, "cmdCerrar")->click();
        // The closed window is destroyed through a deferred deletion, which has to be run by hand
        // here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(f.isNull());
        EXPECT_EQ(ClienteActual, 0);
    }
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
}

TEST_F(DetalleFactu, UnTagQueNoEsCodigoAvisaYCierra)
{
    // The whole tag must be a positive code: "41 Or 1=1" begins with a valid number but is still
    // refused, and 99999999999 does not fit in a 32-bit integer, whose maximum is 2147483647.
    for (const char* tag : {"", "abc", "41 Or 1=1", "0", "-3", "99999999999"}) {
        SCOPED_TRACE(tag);
        dialogos.limpiar();
        QPointer<ui::Formulario> f = abrirCon(tag);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The window closes itself, with no click from the test.
        EXPECT_TRUE(f.isNull());
        // Exactly one message is expected, quoting the tag as it was passed.
        EXPECT_EQ(dialogos.mensajes(), QStringList{QString("Código de cliente no válido: '") + tag + "'"});
    }
}
