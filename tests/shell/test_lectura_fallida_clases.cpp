// Classes that load their row through a read of their own: a read that fails (the table out of
// reach a moment) leaves the object on no row, so a save or a delete after it writes nothing,
// neither to the row the object held before nor to the one asked for, and says why in one box;
// a read that works again lets it save.
#include "agenda/clsVisitas.h"
#include "common/bdprueba.h"
#include "customers/clsClientes.h"
#include "renewals/clsNube.h"
#include "renewals/clsRenovaciones.h"
#include "sales/clsVentas.h"
#include "shell/clsUsuario.h"
#include "shell/globales.h"
#include <functional>
#include <memory>

namespace test_lectura_fallida_clases {

// What a case does with one object of its class.
struct Objeto {
    std::function<bool(int id)> leer;                // loads the row of that key
    std::function<bool(const QString& v)> grabar;    // the saved column takes v, and the row is saved
    std::function<bool()> borrar;                    // empty: the class deletes no row of its own
};

// One class under test. The table and column names are pasted into the SQL of the fixture and the
// test, and crear makes a fresh object for each run, so no case sees the state of another.
struct Caso {
    const char* nombre;
    const char* tabla;
    const char* clave;
    // It must be the column behind the member that grabar sets; with another one the last check of
    // the test would look at a value the save never touches.
    const char* columna;   // the column grabar writes
    // SetUp cuts this text at each ";", so no value in it may hold one, and a ";" at the end would
    // leave an empty statement to run.
    const char* filas;     // rows 3 and 4 (";" between statements)
    std::function<Objeto()> crear;
};

// GoogleTest finds this operator through the namespace of Caso and prints the case by its name
// instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const Caso& c) { return os << c.nombre; }

// The list is built on the first call and kept, so the reference stays good when the suite is
// instantiated at the foot of the file.
const std::vector<Caso>& casos()
{
    static const std::vector<Caso> v{
        {"Comprobante", "Ventas", "FVen_Id", "FVen_Leyenda",
         "INSERT INTO Ventas (FVen_Id, FVen_Tipo, FVen_Nro, FVen_Cliente, FVen_CondiPago, FVen_SitIva, FVen_Imputacion, "
         "FVen_Vendedor, FVen_BaseImponible, FVen_TasaIva, FVen_Iva, FVen_Total, FVen_Automatica, FVen_Impresa, FVen_Saldo, "
         "FVen_Empresa, FVen_Leyenda) VALUES "
         "(3, 'A', 1021, 40, 1, 1, 1, 1, 1250000.50, 21, 262500.11, 1512500.61, 0, 0, 1512500.61, 2, 'Abono marzo'), "
         "(4, 'B', 877, 41, 1, 1, 1, 1, 98000.00, 21, 20580.00, 118580.00, 0, 0, 0, 2, 'Abono abril')",
         [] {
             // The lambdas capture the shared pointer by value: they all work on this one object,
             // which lives as long as one of them does. That is what lets a failed leer affect the
             // grabar that follows.
             auto o = std::make_shared<clsVentas>();
             return Objeto{[o](int id) { return bool(o->getFactura("FVen_Id = " + QString::number(id), "")); },
                           [o](const QString& v) { o->Leyenda = v; return o->updateFactura(); },
                           {}};
         }},
        {"Cliente", "Clientes", "Cli_Cod", "Cli_Localidad",
         "INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Localidad, Cli_Estado, Cli_Prov, Cli_FacProv, Cli_Imputacion, "
         "Cli_CondiPago, Cli_TipoIva, Cli_Despacho, Cli_Tarjeta, Cli_Vendedor, Cli_Zona, Cli_Version, Cli_Empresa, "
         "Cli_UserAlta, Cli_UserModi, Cli_Etiqueta, Cli_Negro, Cli_Saldo) VALUES "
         "(3, 'Librería Del Sur SA', 'Banfield', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), "
         "(4, 'Ferretería Norte SRL', 'Lanús', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -35200.75)",
         [] {
             auto o = std::make_shared<clsClientes>();
             return Objeto{[o](int id) { return bool(o->getClientes("Cli_Cod = " + QString::number(id), "")); },
                           [o](const QString& v) { o->Localidad = v; return o->updateClientes(); },
                           [o] { return o->deleteClientes(); }};
         }},
        {"Renovacion", "Renovaciones", "Ren_Id", "Ren_Comentario",
         "INSERT INTO Renovaciones (Ren_Id, Ren_Cli, Ren_Fecha, Ren_NroCli, Ren_Comentario, Ren_Meses, Ren_UserAlta, Ren_Vto) "
         "VALUES (3, 40, '2026-03-01 00:00:00', '0040', 'Pagó 12 meses', 12, 0, '032027'), "
         "(4, 41, '2026-04-01 00:00:00', '0041', 'Pagó 6 meses', 6, 0, '102026')",
         [] {
             // The empty braces in third place give an empty borrar, which tests as false, so the
             // delete part of the test is skipped for this class.
             auto o = std::make_shared<clsRenovaciones>();
             return Objeto{[o](int id) { return bool(o->getRenovaciones("Ren_Id = " + QString::number(id), "")); },
                           [o](const QString& v) { o->Comentario = v; return o->updateRenovaciones(); },
                           {}};
         }},
        {"CuentaNube", "Nube", "Nube_Id", "Nube_Obs",
         "INSERT INTO Nube (Nube_Id, Nube_Cliente, Nube_Catalogo, Nube_Obs) VALUES (3, 40, 'QEL_SUR', 'Alta en marzo'), "
         "(4, 41, 'QEL_NORTE', 'Alta en abril')",
         [] {
             auto o = std::make_shared<clsNube>();
             return Objeto{[o](int id) { return bool(o->getNube("Nube_Id = " + QString::number(id), "")); },
                           [o](const QString& v) { o->Obs = v; return o->updateNube(); },
                           [o] { return o->deleteNube(); }};
         }},
        {"Usuario", "Usuarios", "User_Id", "User_Mail",
         "INSERT INTO Usuarios (User_Id, User_Nombre, User_Activo, User_Mail) VALUES (3, 'Carla Ruiz', 1, 'carla@qel.com.ar'), "
         "(4, 'Diego Paz', 1, 'diego@qel.com.ar')",
         [] {
             auto o = std::make_shared<clsUsuario>();
             return Objeto{[o](int id) { return bool(o->getUsuarios("User_Id = " + QString::number(id), "")); },
                           [o](const QString& v) { o->Mail = v; return o->updateUsuario(); },
                           [o] { return o->deleteUsuario(); }};
         }},
        {"Visita", "Visitas", "Vis_Id", "Vis_Motivo",
         "INSERT INTO Visitas (Vis_Id, Vis_Cliente, Vis_Fecha, Vis_Visitante, Vis_Motivo, Vis_Estado, Vis_Hora, Vis_Duracion, "
         "Vis_Envio) VALUES (3, 40, '2026-07-01 00:00:00', '24', 'Instalación', 1, '3', 2, 0), "
         "(4, 41, '2026-07-02 00:00:00', '24', 'Capacitación', 1, '5', 1, 0)",
         [] {
             auto o = std::make_shared<clsVisitas>();
             // This class loads by the key itself, where the others take a condition as text.
             return Objeto{[o](int id) { return bool(o->UnaVisita(id)); },
                           [o](const QString& v) {
                               // The save depends on the visit's state and answers with a Cambio,
                               // of which only Hecho counts as saved. Both rows are inserted with
                               // Vis_Estado 1, the state the condition asks for, so the state
                               // gives no reason to refuse the save.
                               o->Motivo = v;
                               return o->updateVisitaSi([](int estado) { return estado == 1; }) == clsVisitas::Cambio::Hecho;
                           },
                           [o] { return o->deleteVisita(); }};
         }},
    };
    return v;
}

class LecturaFallidaDeClases : public prueba::BdPrueba, public ::testing::WithParamInterface<Caso> {
protected:
    void SetUp() override
    {
        // The base class goes first, since the inserts below run through the database it sets up.
        BdPrueba::SetUp();
        // This is a global that a test run earlier in the same process may have left on some user.
        IdUsuario = 0;
        for (const QString& s : QString(GetParam().filas).split(';')) sql(s);
    }
    // the saved column of rows 3 and 4, and how many rows there are
    QString guardadas()
    {
        const Caso& c = GetParam();
        QStringList f;
        // For the Cliente case the result is "Banfield | Lanús (2 filas)". One comparison of this
        // text thus shows a change in either row as well as a row added or deleted.
        for (int id : {3, 4})
            f << valor(QString("SELECT %1 FROM %2 WHERE %3 = %4").arg(c.columna, c.tabla, c.clave).arg(id)).toString();
        return f.join(" | ") + QString(" (%1 filas)").arg(valor(QString("SELECT COUNT(*) FROM ") + c.tabla).toInt());
    }
};

TEST_P(LecturaFallidaDeClases, NoGrabaNiBorraHastaLeerDeNuevo)
{
    const Caso& c = GetParam();
    // Only the start of the message is fixed; the checks use startsWith, so the reason may follow
    // it.
    const QString negativa = "No se grabó nada: no se pudo leer el registro";
    const QString antes = guardadas();
    Objeto o = c.crear();
    // A good read first, so that the object has a row 3 to which a later save could wrongly go.
    ASSERT_TRUE(o.leer(3));
    // With the table under another name the read fails in the database itself, while the rows stay
    // as they are: Clientes becomes Clientes_aparte for the length of one read.
    sql(QString("ALTER TABLE %1 RENAME TO %1_aparte").arg(c.tabla));
    EXPECT_FALSE(o.leer(4));
    // The table must be back before the save is tried. Now an UPDATE or DELETE could work, so a
    // refusal comes from the failed read and not from a missing table; guardadas needs the table
    // too.
    sql(QString("ALTER TABLE %1_aparte RENAME TO %1").arg(c.tabla));

    // the object still holds row 3's key and values
    dialogos.limpiar();
    EXPECT_FALSE(o.grabar("Sarmiento 845"));
    ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join("|").toStdString();
    EXPECT_TRUE(dialogos.mensajes().first().startsWith(negativa)) << dialogos.mensajes().first().toStdString();
    EXPECT_EQ(guardadas(), antes);
    if (o.borrar) {
        // Cleared again so that the single box counted below is the one of the delete.
        dialogos.limpiar();
        EXPECT_FALSE(o.borrar());
        ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join("|").toStdString();
        EXPECT_TRUE(dialogos.mensajes().first().startsWith(negativa)) << dialogos.mensajes().first().toStdString();
        EXPECT_EQ(guardadas(), antes);
    }

    // read again: the save goes through, on row 3 only
    ASSERT_TRUE(o.leer(3));
    dialogos.limpiar();
    EXPECT_TRUE(o.grabar("Sarmiento 845"));
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    // Everything after the first " | " is the old text, so for Cliente this expects "Sarmiento 845
    // | Lanús (2 filas)": row 4 and the row count are untouched.
    EXPECT_EQ(guardadas(), "Sarmiento 845 | " + antes.section(" | ", 1));
}

// The name of each case becomes the end of its test's name, so GoogleTest needs it unique and made
// of plain letters and digits.
INSTANTIATE_TEST_SUITE_P(Clases, LecturaFallidaDeClases, ::testing::ValuesIn(casos()),
                         [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nombre); });

} // namespace test_lectura_fallida_clases
