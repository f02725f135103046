// A user who made customers, notes and calls is kept by the users' delete, so that the customer
// list, the customer query and the follow-up history, which show each row's author, keep every
// row. A user nobody names is deleted.
#include "customers/clsClientes.h"
#include "customers/clsDetalle.h"
#include "fixture_consulta_clientes.h"
#include "shell/clsUsuario.h"

namespace test_autor_en_uso {

using fixture_consulta_clientes::ConsultaClientesPrueba;

class AutorEnUso : public ConsultaClientesPrueba {
protected:
    int filas(const bd::RS& rs) { return rs ? rs->RecordCount() : 0; }
};

TEST_F(AutorEnUso, ElUsuarioQueHizoClientesNotasYLlamadosNoSeBorra)
{
    // the fixture's 11 customers were made by user 1 ("ana"); user 2 made one note and one call
    // of customer 4 and changed another customer
    sql("INSERT INTO Usuarios (User_Id, User_Nombre, User_Activo) VALUES (2, 'Carla Ruiz', 1), (3, 'Temporal', 1)");
    sql("INSERT INTO Detalle (Det_Cliente, Det_Fecha, Det_FechaAlta, Det_UserAlta, Det_UserModi, Det_Detalle) "
        "VALUES (4, '2026-11-02 00:00:00', '2026-11-02 09:15:00', 2, 0, 'Pidió presupuesto de 12 puestos')");
    sql("INSERT INTO Llamados (Ll_Cliente, Ll_Fecha, Ll_Telefono, Ll_Asunto, Ll_UserAlta) "
        "VALUES (4, '2026-11-03 00:00:00', '011 4555-1234', 'No imprime la factura B', 2)");
    sql("UPDATE Clientes SET Cli_UserModi = 2 WHERE Cli_Cod = 9");
    clsClientes clientes;
    clsDetalle detalle;
    ASSERT_EQ(filas(clientes.LeoClientes("", "Cli_Cod", 0, 0)), 11);
    ASSERT_EQ(filas(detalle.leoDetalle(4, 0, 0)), 2);

    struct Caso {
        int id;
        const char* enUso;
    } casos[] = {
        {1, "No se puede borrar el Usuario 'ana': lo usan 11 clientes."},
        {2, "No se puede borrar el Usuario 'Carla Ruiz': lo usan 1 cliente, 1 nota del historial y 1 llamado."},
    };
    for (const Caso& c : casos) {
        clsUsuario u;
        u.Id = c.id;
        QString enUso;
        EXPECT_FALSE(u.deleteUsuario(&enUso)) << c.id;
        EXPECT_EQ(enUso.toStdString(), c.enUso);
        EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    }
    // without a place for the text, the refusal is its box
    clsUsuario u;
    u.Id = 2;
    EXPECT_FALSE(u.deleteUsuario());
    EXPECT_EQ(dialogos.mensajes(), QStringList{casos[1].enUso});
    EXPECT_EQ(valor("SELECT count(*) FROM Usuarios WHERE User_Id IN (1, 2)").toInt(), 2);
    EXPECT_EQ(filas(clientes.LeoClientes("", "Cli_Cod", 0, 0)), 11);
    EXPECT_EQ(filas(detalle.leoDetalle(4, 0, 0)), 2);

    dialogos.limpiar();
    u.Id = 3;
    EXPECT_TRUE(u.deleteUsuario());
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(valor("SELECT count(*) FROM Usuarios WHERE User_Id = 3").toInt(), 0);
}

} // namespace test_autor_en_uso
