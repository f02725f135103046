// The modal list of active customers whom no recurring billing line serves, in its two modes.
#include "billing/frmChequearNuevos.h"
#include "common/ventanaprueba.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/dialogos.h"

class ChequearNuevos : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        prueba::VentanaPrueba::SetUp();
        // These rows go in first because cliente() refers to company 1 and seller 4, and linea()
        // to article 7.
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Uno')");
        sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (4, 'Juana')");
        sql("INSERT INTO Imputacion (Impu_Id, Impu_Desc) VALUES (11, 'Otra')");
        sql("INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) "
            "VALUES (7, 'Abono', 100, 0, 'Abono mensual', 1)");
    }

    // A null alta or migracion is stored as NULL. The installation date is derived from the code,
    // so a test can work out the expected text without passing it in.
    void cliente(int cod, int estado, const char* alta, const char* migracion, int version)
    {
        auto fecha = [](const char* f) {
            return f ? bd::FechaHora(QDateTime::fromString(f, Qt::ISODate)) : QString("NULL");
        };
        sql(QString("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Estado, Cli_Empresa, Cli_Negro, Cli_Tarjeta, "
                    "Cli_FechaAlta, Cli_Migracion, Cli_FInstalacion, Cli_Version, Cli_TipoIva, Cli_CondiPago, "
                    "Cli_Vendedor, Cli_FacNombre, Cli_NroTarjeta, Cli_Imputacion) VALUES (%1, 'Cliente %1', %2, 1, 0, 1, "
                    "%3, %4, %5, %6, 1, 1, 4, 'Fac %1', '4540%1', 10)")
                .arg(cod).arg(estado).arg(fecha(alta)).arg(fecha(migracion))
                .arg(bd::Fecha(QDate(2020, 3, cod % 28 + 1))).arg(version));
    }
    // familia is the customer billed and cliente the one served; the window under test goes by the
    // second.
    void linea(int familia, int cliente)
    {
        sql(QString("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos, Pre_Alta, Pre_Cobrada, "
                    "Pre_Precio) VALUES (%1, %2, 7, 1, 0, 0, 100)").arg(familia).arg(cliente));
    }

    // Caption and rows are copied out of the grid, so they can be compared after the window is
    // gone.
    struct Vista { QString caption; QStringList filas; };
    // Shows the window modally with the tag; the script reads the grid once it is shown and,
    // when given, runs `luego` and reads it again after the window comes back to the front.
    QList<Vista> mostrar(const QString& tag, std::function<void()> luego = {})
    {
        QList<Vista> vistas;
        auto leer = [&](ui::Formulario* f) {
            ui::Grilla* g = grilla(f);
            Vista v{g->Caption(), {}};
            for (int i = 0; i < g->Rows(); ++i) v.filas << g->filaTexto(i);
            vistas << v;
        };
        // The script has to be installed before the window is shown, since the modal call returns
        // only when the window has closed.
        ui::fijarGuionModal([&](ui::Formulario* f) {
            leer(f);
            if (luego) {
                luego();
                // Bringing the window to the front is what should make it reload, so the second
                // reading reflects what luego changed.
                f->activar();
                leer(f);
            }
        });
        ui::MostrarConTag("frmChequearNuevos", tag, ui::Modo::Modal);
        // The script holds references to locals of this function and must not stay installed after
        // it returns.
        ui::fijarGuionModal(nullptr);
        return vistas;
    }
};

TEST_F(ChequearNuevos, CadaModoListaSusClientesSinLineas)
{
    cliente(31, 1, "2005-07-01T00:00:00", nullptr, 2);                // added on the day itself: not new
    cliente(32, 1, "2005-07-02T00:00:00", nullptr, 2);
    cliente(33, 1, "2010-01-01T00:00:00", nullptr, 2);                // served in 36's family
    cliente(34, 1, "2004-01-01T00:00:00", "2006-03-01T00:00:00", 1);  // migrated later
    cliente(35, 2, "2010-01-01T00:00:00", nullptr, 2);                // cancelled
    cliente(36, 1, "2010-01-01T00:00:00", nullptr, 1);                // only the family of 33's line
    linea(36, 33);

    // The new-customer mode, also used for an empty tag, wants a date after 1 July 2005: 32 has a
    // later registration and 34 a later migration. The Parvix mode ignores the dates and lists
    // version 2, which brings in 31 and leaves out 34 and 36. Customer 33 is missing from both
    // because a line serves it, while 36, merely billed for that line, still counts as unserved.
    const struct { const char* tag; const char* caption; QStringList codigos; } casos[] = {
        {"Nuevos", "Clientes Nuevos", {"32", "34", "36"}},
        {"", "Clientes Nuevos", {"32", "34", "36"}},
        {"Parvix", "Sistema Windows", {"31", "32"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tag);
        const QList<Vista> v = mostrar(c.tag);
        // Stops the test here on failure, because the next lines index v[0].
        ASSERT_EQ(v.size(), 1);
        EXPECT_EQ(v[0].caption, c.caption);
        QStringList esperadas;
        // Repeats the date formula of cliente(): the row for 32 ends in 05/03/2020.
        for (const QString& cod : c.codigos)
            esperadas << cod + "\tCliente " + cod + "\t" + QDate(2020, 3, cod.toInt() % 28 + 1).toString("dd/MM/yyyy");
        // Comparing whole lists also fixes the order, ascending by code.
        EXPECT_EQ(v[0].filas, esperadas);
    }
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
}

TEST_F(ChequearNuevos, VaciaBajoSuCaptionYRecargaAlVolverAlFrente)
{
    cliente(32, 1, "2006-01-01T00:00:00", nullptr, 2);
    cliente(40, 2, "2006-01-01T00:00:00", nullptr, 2);
    // Customer 40 is not active, so the first reading has just 32. The callback then gives 32 a
    // line while the window is open, and the second reading must be empty.
    const QList<Vista> v = mostrar("Parvix", [this] { linea(32, 32); });
    ASSERT_EQ(v.size(), 2);
    EXPECT_EQ(v[0].filas.size(), 1);
    EXPECT_EQ(v[1].caption, "Sistema Windows");
    EXPECT_TRUE(v[1].filas.isEmpty());
    // No instance may survive the modal call, or a later opening could find the old one.
    EXPECT_EQ(ui::Instancia("frmChequearNuevos"), nullptr);
}
