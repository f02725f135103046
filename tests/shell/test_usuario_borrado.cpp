// A user deleted while still logged in at another workstation (or at the moment it saves)
// stamps nothing more: every save that stamps or names a user refuses a deleted one, naming it
// and saying what to do, so no stored row names a user the lists' joins cannot find.
#include "agenda/clsAgenda.h"
#include "agenda/clsTareas.h"
#include "catalogs/puestos_concurrentes.h"
#include "common/bdprueba.h"
#include "customers/clsClientes.h"
#include "customers/clsDetalle.h"
#include "renewals/clsRenovaciones.h"
#include "shell/clsUsuario.h"
#include "shell/globales.h"
#include "support/clsLlamados.h"
#include <atomic>
#include <functional>
#include <future>
#include <thread>

namespace test_usuario_borrado {

// Saves stamped with (or naming) the user it is handed; the refusal's box, or "" when stored.
using Guardar = std::function<QString(int usuario)>;

const QString INGRESE = "ya no existe: ingrese al sistema con otro usuario y vuelva a grabar.";

using prueba::cajaDelHilo;

QDateTime dia(int d, int m) { return QDateTime(QDate(2026, m, d), QTime(0, 0)); }

void llenarCliente(clsClientes& c, int cod)
{
    c.Cod = cod;
    c.Nombre = "Ferretería " + QString::number(cod);
    c.Domicilio = "Av. Rivadavia 4500";
    c.Localidad = "Caballito";
    c.CUIT = "30712345671";
}

struct Caso {
    const char* nombre;
    Guardar guardar;
    const char* guardadas;   // counts the stored rows naming user {id}
    QString mensaje;         // the refusal once user 7 is gone
};

std::ostream& operator<<(std::ostream& os, const Caso& c) { return os << c.nombre; }

const std::vector<Caso>& casos()
{
    static const std::vector<Caso> v{
        {"ClienteNuevo",
         [](int u) {
             clsClientes c;
             llenarCliente(c, 4000 + u);
             c.UserAlta = u;
             return cajaDelHilo(c.addCliente());
         },
         "SELECT count(*) FROM Clientes WHERE Cli_UserAlta = {id}", "El Usuario que da el alta 'Temporal' " + INGRESE},
        {"ClienteModificado",
         [](int u) {
             clsClientes c;
             if (!c.getClientes("Cli_Cod = 40", "")) return QString("(no se leyó el cliente)");
             c.Localidad = "Villa Urquiza";
             c.UserModi = u;
             return cajaDelHilo(c.updateClientes());
         },
         "SELECT count(*) FROM Clientes WHERE Cli_UserModi = {id}", "El Usuario 'Temporal' " + INGRESE},
        {"Nota",
         [](int u) {
             clsDetalle d;
             d.Cliente = 40;
             d.Fecha = dia(3, 11);
             d.UserAlta = u;
             d.Detalle = "Pidió presupuesto de 12 puestos";
             return cajaDelHilo(d.addDetalle());
         },
         "SELECT count(*) FROM Detalle WHERE Det_UserAlta = {id}", "El Usuario 'Temporal' " + INGRESE},
        {"Llamado",
         [](int u) {
             IdUsuario = u;
             clsLlamados l;
             l.Cliente = 40;
             l.Telefono = "011 4555-1234";
             l.Asunto = "No imprime la factura B";
             return cajaDelHilo(l.addLlamado());
         },
         "SELECT count(*) FROM Llamados WHERE Ll_UserAlta = {id}", "El Usuario 'Temporal' " + INGRESE},
        {"PasoDeLlamado",
         [](int u) {
             IdUsuario = u;
             clsLlamadosD p;
             p.Llamado = 1;
             p.UserDerivado = 5;
             p.Contacto = "Sr. Gómez";
             p.Descripcion = "Se reinstaló el controlador de la impresora";
             return cajaDelHilo(p.addLlamadoD());
         },
         "SELECT count(*) FROM LlamadosD WHERE LlD_UserAlta = {id}", "El Usuario 'Temporal' " + INGRESE},
        // a user chosen in a list is chosen again
        {"LlamadoDerivado",
         [](int u) {
             IdUsuario = 5;
             clsLlamadosD p;
             p.Llamado = 1;
             p.UserDerivado = u;
             p.Descripcion = "Pasa a soporte de equipos";
             return cajaDelHilo(p.addLlamadoD());
         },
         "SELECT count(*) FROM LlamadosD WHERE LlD_UserDerivado = {id}",
         "El Usuario 'Temporal' ya no existe: elija otro y vuelva a grabar."},
        {"LlamadoCerrado",
         [](int u) {
             clsLlamados l;
             if (!l.getLlamado("Ll_Asunto = 'Consulta por el abono'", "")) return QString("(no se leyó el llamado)");
             return cajaDelHilo(l.MarcarCompletado(l.Id, u));
         },
         "SELECT count(*) FROM Llamados WHERE Ll_CierreUser = {id}",
         "El Usuario 'Temporal' ya no existe: elija otro y vuelva a grabar."},
        {"Renovacion",
         [](int u) {
             clsRenovaciones r;
             r.Cli = 40;
             r.Fecha = dia(30, 11);
             r.Meses = 12;
             r.UserAlta = u;
             r.NroCli = "0040";
             r.Vto = "122027";
             return cajaDelHilo(r.addRenovaciones());
         },
         "SELECT count(*) FROM Renovaciones WHERE Ren_UserAlta = {id}", "El Usuario 'Temporal' " + INGRESE},
        {"EventoDeAgenda",
         [](int u) {
             clsAgenda a;
             a.CodCli = 40;
             a.CodUser = 5;
             a.UserAlta = u;
             a.Inicio = QDateTime(QDate(2026, 12, 3), QTime(10, 0));
             a.Fin = QDateTime(QDate(2026, 12, 3), QTime(11, 30));
             a.FecAlta = dia(1, 12);
             a.Detalle = "Visita de instalación";
             return cajaDelHilo(a.addAgenda());
         },
         "SELECT count(*) FROM Agenda WHERE Age_UserAlta = {id}", "El Usuario 'Temporal' " + INGRESE},
        {"Tarea",
         [](int u) {
             clsTareas t;
             t.Usuario = 0;
             t.Propietario = u;
             t.Alta = dia(1, 12);
             t.Vence = dia(15, 12);
             t.Desc = "Llamar por la renovación";
             return cajaDelHilo(t.addTarea());
         },
         "SELECT count(*) FROM Tareas WHERE Tar_Propietario = {id}", "El Usuario 'Temporal' " + INGRESE},
    };
    return v;
}

class UsuarioBorrado : public prueba::GuardadosContraBorrado<Caso> {
protected:
    void SetUp() override
    {
        GuardadosContraBorrado::SetUp();
        // 7 is logged in elsewhere and names nothing yet; 5 stays
        sql("INSERT INTO Usuarios (User_Id, User_Nombre, User_Activo) VALUES (5, 'Carla Ruiz', 1), (7, 'Temporal', 1)");
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Estado, Cli_Prov, Cli_FacProv, Cli_Imputacion, Cli_CondiPago, "
            "Cli_TipoIva, Cli_Despacho, Cli_Tarjeta, Cli_Vendedor, Cli_Zona, Cli_Version, Cli_Empresa, Cli_UserAlta, "
            "Cli_UserModi, Cli_Etiqueta, Cli_Negro, Cli_Saldo) "
            "VALUES (40, 'Librería Del Sur SA', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0)");
        sql("INSERT INTO Llamados (Ll_Cliente, Ll_Fecha, Ll_Telefono, Ll_Asunto, Ll_Estado, Ll_UserAlta, Ll_CierreUser) "
            "VALUES (40, '2026-11-03 09:10:00', '011 4555-1234', 'Consulta por el abono', 0, 5, 0)");
    }
};

TEST_P(UsuarioBorrado, DespuesDelBorradoSeRechazaYOtroUsuarioGraba)
{
    clsUsuario otro;
    otro.Id = 7;
    ASSERT_TRUE(otro.deleteUsuario());

    EXPECT_EQ(GetParam().guardar(7), GetParam().mensaje);
    EXPECT_EQ(guardadas(7), 0);

    dialogos.limpiar();
    EXPECT_EQ(GetParam().guardar(5), "") << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_GE(guardadas(5), 1);
}

// The delete is under way on another connection when the save starts: the save waits for it
// and then refuses.
TEST_P(UsuarioBorrado, ConElBorradoEnCursoElGuardadoEsperaYSeRechaza)
{
    const QString dicho = prueba::guardarDuranteBorrado(
        cn(), dialogos,
        [](bd::Conexion& puesto) {
            clsUsuario otro(puesto);
            otro.Id = 7;
            return otro.deleteUsuario();
        },
        [&] { return GetParam().guardar(7); });

    EXPECT_EQ(dicho, GetParam().mensaje);
    EXPECT_EQ(guardadas(7), 0);
}

INSTANTIATE_TEST_SUITE_P(Guardados, UsuarioBorrado, ::testing::ValuesIn(casos()),
                         [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nombre); });

class AltasConUsuarioBorrado : public prueba::BdPrueba {};

// Four workstations add customers as user 7 while a fifth deletes that user: whichever wins,
// every customer stored names a user that exists, so the customer list shows them all.
TEST_F(AltasConUsuarioBorrado, NingunClienteQuedaFueraDeLasListas)
{
    constexpr int PUESTOS = 4, ALTAS = 25;
    sql("INSERT INTO Usuarios (User_Id, User_Nombre, User_Activo) VALUES (7, 'Temporal', 1)");
    prueba::CajasCompartidas cajas;
    ui::instalarResponder(&cajas);
    std::atomic<int> grabados{0}, ajenos{0};
    std::atomic<bool> borrado{false};
    std::promise<void> largar;
    std::shared_future<void> largada = largar.get_future().share();
    auto puesto = [&](int p) {
        largada.wait();
        for (int i = 0; i < ALTAS; ++i) {
            clsClientes c;
            llenarCliente(c, 10000 + p * 100 + i);
            c.UserAlta = 7;
            if (c.addCliente()) ++grabados;
            else if (!cajas.ultimoDelHilo().contains("ya no existe")) ++ajenos;
        }
    };
    // why the delete stopped trying without an answer, when it did
    QString sinRespuesta;
    auto baja = [&] {
        largada.wait();
        // until it goes or the user is in use; a delete that fails for another reason each time
        // (the database refusing it, a wait that runs out) is a fault, named below
        constexpr int INTENTOS = 20;
        QString ultima;
        for (int i = 0; i < INTENTOS; ++i) {
            clsUsuario u;
            u.Id = 7;
            QString enUso;
            if (u.deleteUsuario(&enUso)) { borrado = true; return; }
            if (!enUso.isEmpty()) return;
            ultima = cajas.ultimoDelHilo() + " / " + u.conexion().error().descripcion;
        }
        sinRespuesta = QString("el borrado del usuario falló %1 veces sin decir que está en uso; la última: %2").arg(INTENTOS).arg(ultima);
    };
    std::vector<std::thread> hilos;
    for (int p = 0; p < PUESTOS; ++p) hilos.emplace_back(puesto, p);
    hilos.emplace_back(baja);
    largar.set_value();
    for (auto& h : hilos) h.join();
    ui::instalarResponder(&dialogos);

    EXPECT_EQ(sinRespuesta, "");
    EXPECT_EQ(ajenos.load(), 0) << cajas.mensajes().join(" | ").toStdString();
    EXPECT_EQ(valor("SELECT count(*) FROM Clientes").toInt(), grabados.load());
    EXPECT_EQ(valor("SELECT count(*) FROM Clientes WHERE Cli_UserAlta NOT IN (SELECT User_Id FROM Usuarios)").toInt(), 0);
    if (borrado) EXPECT_EQ(grabados.load(), 0) << "customers stored by a user that was deleted before them";
    else EXPECT_EQ(grabados.load(), PUESTOS * ALTAS);
}

} // namespace test_usuario_borrado
