#include "common/bdprueba.h"
#include "common/zonaproceso.h"
#include "customers/clsClientes.h"
#include "shell/globales.h"
#include "platform/reloj.h"

using namespace prueba;

namespace test_clientes_registro {

QDateTime hoy() { return QDateTime(reloj::hoy(), QTime(0, 0)); }

// A whole record whose values differ from what any NULL would load.
void llenar(clsClientes& c, int cod, const QString& nombre = "Cliente")
{
    c.Cod = cod;
    c.Estado = 1;
    c.Nombre = nombre;
    c.Domicilio = "Calle 1";
    c.CPA = "C1000";
    c.Localidad = "Ciudad";
    c.Prov = 2;
    c.Tel = "4444";
    c.Fax = "5555";
    c.Celular = "15";
    c.Email = "a@b.com";
    c.Licencia = "LIC";
    c.Imputacion = 3;
    c.CondiPago = 1;
    c.FacNombre = "Factura SA";
    c.CUIT = "20-12345678-6";
    c.TipoIva = 4;
    c.FacDomicilio = "Calle 2";
    c.FacCPA = "C2000";
    c.FacLocalidad = "Otra";
    c.FacProv = 5;
    c.Despacho = 6;
    c.Etiqueta = true;
    c.Tarjeta = 7;
    c.NroTarjeta = "4509";
    c.FInstalacion = QDateTime(QDate(2020, 3, 4), QTime(0, 0));
    c.FUltInst = QDateTime(QDate(2021, 5, 6), QTime(0, 0));
    c.Migracion = QDateTime(QDate(2022, 7, 8), QTime(0, 0));
    c.Equipo = "PC";
    c.Vendedor = 8;
    c.Zona = 9;
    c.Interfaces = "X";
    c.Version = 2;
    c.UserAlta = 11;
    c.UserModi = 12;
    c.Observaciones = "Obs";
    c.Negro = true;
    c.TipoAbo = 3;
    c.Saldo = Moneda::desdeVariant(QVariant(125.5));
    c.Empresa = 2;
    c.EstVisita = 4;
    c.MailDeuda = false;
    c.HorarioAtencion = "9 a 18";
    c.CantPuestos = 6;
    c.EmailFac = "f@b.com";
    c.Nube = true;
    c.PT = 7;
}

// Every property of the record, Texto included, as one text.
std::string instantanea(const clsClientes& c)
{
    QStringList r{QString::number(c.Cod), c.Texto};
    for (const auto& col : clsClientes::tabla().columnas)
        std::visit([&](auto m) {
            const auto& v = c.*m;
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QString>) r << v;
            else if constexpr (std::is_same_v<T, QDateTime>) r << v.toString(Qt::ISODate);
            else if constexpr (std::is_same_v<T, Moneda>) r << QVariant::fromValue(v).toString() + "/" + QString::number(v.aDouble());
            else r << QString::number(v);
        }, col.miembro);
    return r.join(" | ").toStdString();
}

} // namespace test_clientes_registro

using namespace test_clientes_registro;

class RegistroClientes : public BdPrueba {
protected:
    // the rows the record's codes name: a customer is stored only with every one of them
    void SetUp() override
    {
        BdPrueba::SetUp();
        sql("INSERT INTO Imputacion (Impu_Id, Impu_Desc) VALUES (3, 'Abonos')");
        sql("INSERT INTO Iva (Iva_Id, Iva_Desc, Iva_Tasa, Iva_TipoFac) VALUES (4, 'Monotributo', 21, '2')");
        sql("INSERT INTO Despacho (Desp_Id, Desp_Desc) VALUES (6, 'Correo')");
        sql("INSERT INTO Tarjetas (Tarj_Id, Tarj_Desc) VALUES (7, 'Cabal')");
        sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (8, 'Juan Pérez')");
        sql("INSERT INTO Zonas (Zona_Id, Zona_Desc) VALUES (9, 'Oeste')");
        sql("INSERT INTO Usuarios (User_Id, User_Nombre, User_Activo) VALUES (11, 'Ana', 1), (12, 'Carla Ruiz', 1), (5, 'Bruno', 1)");
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_NRE) VALUES (2, 'Qel Servicios SRL', 0)");
    }
    void agregar(int cod, const QString& nombre = "Cliente")
    {
        clsClientes c;
        llenar(c, cod, nombre);
        ASSERT_TRUE(c.addCliente());
    }
    int cuenta(const QString& tabla, const QString& cond) { return valor("SELECT COUNT(*) FROM " + tabla + " WHERE " + cond).toInt(); }
};

// A NULL in a column either loads a fixed value or makes the row unloadable; an unloadable row
// changes no property of the record, which still holds the customer it held.
TEST_F(RegistroClientes, ReglasDeCargaConNulos)
{
    struct Caso {
        const char* columna;
        bool carga;
        std::function<bool(const clsClientes&)> valor; // what the NULL loads as
    };
    const auto nula = [](QDateTime clsClientes::* f) { return [f](const clsClientes& c) { return c.*f == FechaNula(); }; };
    const std::vector<Caso> casos = {
        {"Cli_Estado", false, {}}, {"Cli_Prov", false, {}},
        {"Cli_Imputacion", false, {}}, {"Cli_CondiPago", false, {}}, {"Cli_TipoIva", false, {}},
        {"Cli_FacProv", false, {}}, {"Cli_Tarjeta", false, {}}, {"Cli_Vendedor", false, {}},
        {"Cli_Zona", false, {}}, {"Cli_Version", false, {}}, {"Cli_UserAlta", false, {}},
        {"Cli_UserModi", false, {}}, {"Cli_Despacho", false, {}}, {"Cli_Etiqueta", false, {}},
        {"Cli_Negro", false, {}}, {"Cli_Saldo", false, {}},
        {"Cli_Nombre", true, [](const clsClientes& c) { return c.Nombre.isEmpty(); }},
        {"Cli_Observaciones", true, [](const clsClientes& c) { return c.Observaciones.isEmpty(); }},
        {"Cli_HorarioAtencion", true, [](const clsClientes& c) { return c.HorarioAtencion.isEmpty(); }},
        {"Cli_EmailFac", true, [](const clsClientes& c) { return c.EmailFac.isEmpty(); }},
        {"Cli_FInstalacion", true, nula(&clsClientes::FInstalacion)},
        {"Cli_FUltInst", true, nula(&clsClientes::FUltInst)},
        {"Cli_Migracion", true, nula(&clsClientes::Migracion)},
        {"Cli_FechaAlta", true, nula(&clsClientes::FechaAlta)},
        {"Cli_FechaModi", true, nula(&clsClientes::FechaModi)},
        {"Cli_TipoAbo", true, [](const clsClientes& c) { return c.TipoAbo == 0; }},
        {"Cli_Empresa", true, [](const clsClientes& c) { return c.Empresa == 1; }},
        {"Cli_EstVisita", true, [](const clsClientes& c) { return c.EstVisita == 0; }},
        {"Cli_MailDeuda", true, [](const clsClientes& c) { return c.MailDeuda; }},
        {"Cli_CantPuestos", true, [](const clsClientes& c) { return c.CantPuestos == 0; }},
        {"Cli_Nube", true, [](const clsClientes& c) { return !c.Nube; }},
        {"Cli_PT", true, [](const clsClientes& c) { return c.PT == 0; }},
    };
    agregar(1, "Primero");
    // by the key (bound) and by any other condition
    const QString condiciones[] = {"Cli_Cod = 2", "Cli_Cod > 1"};
    for (const Caso& k : casos) {
        for (const QString& cond : condiciones) {
            SCOPED_TRACE(std::string(k.columna) + " / " + cond.toStdString());
            sql("DELETE FROM Clientes WHERE Cli_Cod = 2");
            agregar(2, "Segundo");
            sql(QString("UPDATE Clientes SET %1 = NULL WHERE Cli_Cod = 2").arg(k.columna));
            clsClientes c;
            ASSERT_TRUE(c.getClientes("Cli_Cod = 1", ""));
            c.Texto = "estado de cuenta";
            const std::string antes = instantanea(c);
            bd::RS rs = c.getClientes(cond, "");
            if (!k.carga) {
                EXPECT_EQ(rs, nullptr);
                EXPECT_EQ(instantanea(c), antes);
                continue;
            }
            ASSERT_TRUE(rs);
            EXPECT_EQ(c.Cod, 2);
            EXPECT_TRUE(k.valor(c));
            EXPECT_EQ(c.Texto, "estado de cuenta");
            if (QString(k.columna) != "Cli_Nombre") EXPECT_EQ(c.Nombre, "Segundo");
        }
    }
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
}

// What a lookup loads is what the add wrote; two rows or none load nothing.
TEST_F(RegistroClientes, IdaYVueltaYLookupsQueNoCargan)
{
    clsClientes a;
    llenar(a, 10, "Diez");
    a.Texto = "x";
    ASSERT_TRUE(a.addCliente());
    clsClientes b;
    ASSERT_TRUE(b.getClientes(" Cli_Cod = 10 ", ""));
    b.Texto = "x";
    EXPECT_EQ(instantanea(b), instantanea(a));
    agregar(11, "Once");
    const std::string antes = instantanea(b);
    bd::RS dos = b.getClientes("Cli_Cod >= 10", "Cli_Cod DESC");
    ASSERT_TRUE(dos);
    EXPECT_EQ(dos->RecordCount(), 2);
    EXPECT_EQ(dos->campo("Cli_Cod").entero(), 11);
    EXPECT_EQ(b.getClientes("Cli_Cod = 99", ""), nullptr);
    EXPECT_EQ(b.getClientes("Cli_Cod = ", ""), nullptr); // bad SQL: nothing, no box
    EXPECT_EQ(instantanea(b), antes);
    ASSERT_TRUE(b.getClientes("   ", ""));
    EXPECT_EQ(b.getClientes("   ", "")->RecordCount(), 2);
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
}

// The add stamps creation today, no change yet and no changing user, whatever the record
// held; a second add of the code is false with no box and leaves the row as it was.
TEST_F(RegistroClientes, AltaSellaYDuplicadoCallado)
{
    clsClientes c;
    llenar(c, 20, "Original");
    c.FechaAlta = QDateTime(QDate(2001, 1, 1), QTime(10, 0));
    c.FechaModi = QDateTime(QDate(2002, 1, 1), QTime(10, 0));
    c.UserModi = 99;
    c.Texto = "queda";
    ASSERT_TRUE(c.addCliente());
    EXPECT_EQ(c.FechaAlta, hoy());
    EXPECT_EQ(c.FechaModi, FechaNula());
    EXPECT_EQ(c.UserModi, 0);
    EXPECT_EQ(c.Texto, "queda");
    clsClientes l;
    ASSERT_TRUE(l.getClientes("Cli_Cod = 20", ""));
    EXPECT_EQ(l.FechaAlta, hoy());
    EXPECT_EQ(l.FechaModi, FechaNula());
    EXPECT_EQ(l.UserModi, 0);
    EXPECT_EQ(l.UserAlta, 11);

    clsClientes d;
    llenar(d, 20, "Intruso");
    EXPECT_FALSE(d.addCliente());
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
    EXPECT_EQ(cuenta("Clientes", "Cli_Cod = 20"), 1);
    EXPECT_EQ(valor("SELECT Cli_Nombre FROM Clientes WHERE Cli_Cod = 20").toString(), "Original");
}

// Any other failure of the add shows the error, then the statement, and is false.
TEST_F(RegistroClientes, AltaFallidaNoDuplicadaMuestraDosCajas)
{
    clsClientes c;
    llenar(c, 21);
    c.conexion().cerrar();
    EXPECT_FALSE(c.addCliente());
    ASSERT_EQ(dialogos.mensajes().size(), 2);
    EXPECT_TRUE(dialogos.ultimo().startsWith("INSERT INTO Clientes (Cli_Cod, Cli_Estado, Cli_Nombre"));
    EXPECT_EQ(cuenta("Clientes", "Cli_Cod = 21"), 0);
}

// A date at an hour the workstation's clock skipped (Buenos Aires went from 23:59 of 18/10/2008
// to 01:00) is still that date: stored as typed, never as an empty value.
TEST_F(RegistroClientes, FechaDeUnaHoraSalteadaSeGuardaComoSeEscribio)
{
    ZonaDelProceso zona("America/Argentina/Buenos_Aires");
    clsClientes c;
    llenar(c, 22);
    c.FInstalacion = QDateTime(QDate(2008, 10, 19), QTime(0, 0));
    ASSERT_TRUE(c.addCliente()) << dialogos.mensajes().join(" | ").toStdString();
    const QString texto = usaPostgres() ? "to_char(Cli_FInstalacion, 'YYYY-MM-DD HH24:MI:SS')" : "Cli_FInstalacion";
    EXPECT_EQ(valor("SELECT " + texto + " FROM Clientes WHERE Cli_Cod = 22").toString(), "2008-10-19 00:00:00");
    c.FInstalacion = QDateTime(QDate(2008, 10, 19), QTime(0, 30));
    ASSERT_TRUE(c.updateClientes()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(valor("SELECT " + texto + " FROM Clientes WHERE Cli_Cod = 22").toString(), "2008-10-19 00:30:00");
    // read back it is still that day, and a save of another field keeps it
    clsClientes leido;
    ASSERT_TRUE(leido.getClientes("Cli_Cod = 22", ""));
    EXPECT_EQ(leido.FInstalacion.date(), QDate(2008, 10, 19));
    EXPECT_EQ(leido.FInstalacion.time(), QTime(0, 30));
    leido.Observaciones = "Visita del lunes";
    ASSERT_TRUE(leido.updateClientes()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(valor("SELECT " + texto + " FROM Clientes WHERE Cli_Cod = 22").toString(), "2008-10-19 00:30:00");
}

// A text longer than its column is written as its first characters by the add and by the
// update; the record keeps it whole until a reload.
TEST_F(RegistroClientes, TextosLargosSeCortanAlEscribir)
{
    const QString largo = QString("ñ").repeated(45) + "ABCDEFGHIJKLMNO";
    clsClientes c;
    llenar(c, 30, largo);
    c.CUIT = "20-12345678-6-99";
    c.Observaciones = QString("o").repeated(300);
    ASSERT_TRUE(c.addCliente());
    EXPECT_EQ(c.Nombre, largo);
    EXPECT_EQ(valor("SELECT Cli_Nombre FROM Clientes WHERE Cli_Cod = 30").toString(), largo.left(50));
    EXPECT_EQ(valor("SELECT Cli_CUIT FROM Clientes WHERE Cli_Cod = 30").toString(), "20-12345678-6");
    EXPECT_EQ(valor("SELECT Cli_Observaciones FROM Clientes WHERE Cli_Cod = 30").toString().size(), 240);
    c.Nombre = QString("Y").repeated(60);
    ASSERT_TRUE(c.updateClientes());
    ASSERT_TRUE(c.getClientes("Cli_Cod = 30", ""));
    EXPECT_EQ(c.Nombre, QString("Y").repeated(50));
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
}

// The update stamps the change date, writes the changing user the caller left and never the
// key's creation stamps nor the stored balance; a code without a row is true and changes nothing.
TEST_F(RegistroClientes, ModificacionSellaYNoTocaElAlta)
{
    agregar(40, "Cuarenta");
    sql("UPDATE Clientes SET Cli_FechaAlta = " + QString(usaPostgres() ? "'2010-02-03'" : "'2010-02-03 00:00:00'")
        + " WHERE Cli_Cod = 40");
    clsClientes c;
    ASSERT_TRUE(c.getClientes("Cli_Cod = 40", ""));
    const QDateTime alta = c.FechaAlta;
    EXPECT_EQ(alta.date(), QDate(2010, 2, 3));
    c.FechaAlta = QDateTime(QDate(2030, 1, 1), QTime(0, 0));
    c.UserAlta = 77;
    c.UserModi = 5;
    c.Saldo = Moneda();
    c.Localidad = "Nueva";
    ASSERT_TRUE(c.updateClientes());
    EXPECT_EQ(c.FechaModi, hoy());
    clsClientes l;
    ASSERT_TRUE(l.getClientes("Cli_Cod = 40", ""));
    EXPECT_EQ(l.FechaModi, hoy());
    EXPECT_EQ(l.UserModi, 5);
    EXPECT_EQ(l.FechaAlta, alta);
    EXPECT_EQ(l.UserAlta, 11);
    EXPECT_EQ(l.Localidad, "Nueva");
    EXPECT_EQ(l.Saldo.aDouble(), 125.5) << "the stored balance is not the record's to write";

    agregar(41, "Otro");
    const QString antes = valor("SELECT Cli_Nombre FROM Clientes WHERE Cli_Cod = 41").toString();
    clsClientes falta;
    llenar(falta, 42, "Nadie");
    // a customer no row has (deleted by another workstation): the change is refused in one box,
    // the delete says why in its reason for the window's box
    EXPECT_FALSE(falta.updateClientes());
    EXPECT_FALSE(falta.deleteClientes());
    EXPECT_EQ(falta.MotivoDelError, "El Cliente ya no existe: otro puesto lo borró antes.");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Clientes").toInt(), 2);
    EXPECT_EQ(valor("SELECT Cli_Nombre FROM Clientes WHERE Cli_Cod = 41").toString(), antes);
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    EXPECT_TRUE(dialogos.ultimo().contains("ya no existe")) << dialogos.ultimo().toStdString();
}

// While another area's rows carry the code the delete is false and changes nothing, and the
// class says what carries it; without them the customer goes with its products, its notes stay.
TEST_F(RegistroClientes, BorradoSegunLoQueLlevaElCodigo)
{
    struct Caso { const char* alta; const char* baja; const char* dice; };
    const Caso casos[] = {
        {"INSERT INTO Ventas (FVen_Cliente) VALUES (50)", "DELETE FROM Ventas WHERE FVen_Cliente = 50", "comprobantes"},
        {"INSERT INTO Pagos (Pag_Cliente) VALUES (50)", "DELETE FROM Pagos WHERE Pag_Cliente = 50", "recibos"},
        {"INSERT INTO PagosPendientes (PagP_Cli) VALUES (50)", "DELETE FROM PagosPendientes WHERE PagP_Cli = 50", "recibos pendientes"},
        {"INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente) VALUES (50, 3)", "DELETE FROM Prefacturas WHERE Pre_Familia = 50 OR Pre_Cliente = 50", "líneas de prefacturación"},
        {"INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente) VALUES (3, 50)", "DELETE FROM Prefacturas WHERE Pre_Familia = 50 OR Pre_Cliente = 50", "líneas de prefacturación"},
        {"INSERT INTO VenTarjetas (VenT_Cliente) VALUES (50)", "DELETE FROM VenTarjetas WHERE VenT_Cliente = 50", "débitos de tarjeta"},
        // a debit of the customer's second card
        {"INSERT INTO VenTarjetas (VenT_Cliente) VALUES (90050)", "DELETE FROM VenTarjetas WHERE VenT_Cliente = 90050", "débitos de tarjeta"},
        {"INSERT INTO Renovaciones (Ren_Cli) VALUES (50)", "DELETE FROM Renovaciones WHERE Ren_Cli = 50", "renovaciones"},
    };
    agregar(50, "Cincuenta");
    agregar(3, "Tres");
    sql("INSERT INTO CliProd (CliProd_Cliente, CliProd_Producto) VALUES (50, 1)");
    sql("INSERT INTO CliProd (CliProd_Cliente, CliProd_Producto) VALUES (3, 1)");
    sql("INSERT INTO Detalle (Det_Cliente, Det_Detalle) VALUES (50, 'nota')");
    // rows of another customer do not count
    sql("INSERT INTO Ventas (FVen_Cliente) VALUES (3)");
    sql("INSERT INTO Renovaciones (Ren_Cli) VALUES (3)");
    const QString fila = "SELECT Cli_Nombre FROM Clientes WHERE Cli_Cod = 50";
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.alta);
        sql(k.alta);
        clsClientes c;
        c.Cod = 50;
        EXPECT_FALSE(c.deleteClientes());
        EXPECT_EQ(c.DatosQueImpidenBorrar(), QString::fromUtf8(k.dice));
        EXPECT_EQ(valor(fila).toString(), "Cincuenta");
        EXPECT_EQ(cuenta("CliProd", "CliProd_Cliente = 50"), 1);
        sql(k.baja);
    }
    sql("INSERT INTO Ventas (FVen_Cliente) VALUES (50)");
    sql("INSERT INTO Renovaciones (Ren_Cli) VALUES (50)");
    clsClientes c;
    c.Cod = 50;
    EXPECT_FALSE(c.deleteClientes());
    EXPECT_EQ(c.DatosQueImpidenBorrar(), "comprobantes, renovaciones");
    sql("DELETE FROM Ventas WHERE FVen_Cliente = 50");
    sql("DELETE FROM Renovaciones WHERE Ren_Cli = 50");

    EXPECT_EQ(c.DatosQueImpidenBorrar(), "");
    EXPECT_TRUE(c.deleteClientes());
    EXPECT_EQ(cuenta("Clientes", "Cli_Cod = 50"), 0);
    EXPECT_EQ(cuenta("CliProd", "CliProd_Cliente = 50"), 0);
    EXPECT_EQ(cuenta("Detalle", "Det_Cliente = 50"), 1);
    EXPECT_EQ(cuenta("Clientes", "Cli_Cod = 3"), 1);
    EXPECT_EQ(cuenta("CliProd", "CliProd_Cliente = 3"), 1);
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
}

// A check that cannot run blocks the delete and says so.
TEST_F(RegistroClientes, ComprobacionFallidaImpideBorrar)
{
    agregar(60, "Sesenta");
    clsClientes c;
    c.Cod = 60;
    c.conexion().cerrar();
    const QString dice = c.DatosQueImpidenBorrar();
    EXPECT_TRUE(dice.contains("comprobantes (no se pudo verificar)")) << dice.toStdString();
    EXPECT_TRUE(dice.contains("renovaciones (no se pudo verificar)")) << dice.toStdString();
    EXPECT_FALSE(c.deleteClientes());
    EXPECT_EQ(cuenta("Clientes", "Cli_Cod = 60"), 1);
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
}

// Another program's upgrade adds columns to the customers while this workstation reads them, by
// key and by a condition of its own text (a read made and run at once): each read gives the
// customer as stored, every property in place, and the one after the save gives it saved.
TEST_F(RegistroClientes, LeeElClienteAunqueOtroProgramaLeAgregueColumnas)
{
    clsClientes a;
    llenar(a, 10, "Estudio Peña");
    a.Saldo = Moneda::desdeVariant(QVariant(-1250000.75));
    ASSERT_TRUE(a.addCliente());
    agregar(11, "Kiosco Núñez");
    clsClientes b;
    auto leer = [&](const QString& condicion) {
        b.Texto = "x";
        bd::RS rs = b.getClientes(condicion, "");
        return rs && rs->RecordCount() == 1 ? instantanea(b) : "error: " + b.conexion().error().descripcion.toStdString();
    };
    a.Texto = "x";
    const std::string diez = instantanea(a);
    EXPECT_EQ(leer("Cli_Cod = 10"), diez);
    EXPECT_EQ(leer("Cli_Nombre = 'Estudio Peña' AND Cli_CUIT = '20-12345678-6'"), diez);
    for (int vez = 1; vez <= 2; ++vez) {
        EXPECT_EQ(otroProgramaEjecuta(cn(), QString("ALTER TABLE Clientes ADD COLUMN Cli_Nueva%1 VARCHAR(20); "
                                                    "UPDATE Clientes SET Cli_Nueva%1 = 'x';").arg(vez)),
                  "");
        EXPECT_EQ(leer("Cli_Nombre = 'Estudio Peña' AND Cli_CUIT = '20-12345678-6'"), diez);
        EXPECT_EQ(leer("Cli_Cod = 10"), diez);
    }
    b.Domicilio = "Sarmiento 840";
    ASSERT_TRUE(b.updateClientes());
    EXPECT_EQ(otroProgramaEjecuta(cn(), "ALTER TABLE Clientes ADD COLUMN Cli_Nueva3 VARCHAR(20);"), "");
    const std::string guardado = leer("Cli_Nombre = 'Estudio Peña'");
    EXPECT_NE(guardado.find("Sarmiento 840"), std::string::npos) << guardado;
    EXPECT_EQ(leer("Cli_Cod = 10"), guardado);
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
}
