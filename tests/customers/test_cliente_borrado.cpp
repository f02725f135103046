// Every save that names a customer stores nothing for a customer another workstation deleted:
// it is refused naming the customer, whether the delete came first or was still under way, and
// a delete that meets a save under way waits for it and then counts what the save stored.
#include "agenda/clsAgenda.h"
#include "agenda/clsVisitas.h"
#include "cards/clsVenTarjetas.h"
#include "catalogs/puestos_concurrentes.h"
#include "collections/clsPagos.h"
#include "collections/clsPagosPendientes.h"
#include "common/bdprueba.h"
#include "customers/clsCliProd.h"
#include "customers/clsClientes.h"
#include "customers/clsDetalle.h"
#include "renewals/clsRenovaciones.h"
#include "sales/clsVentas.h"
#include "shell/globales.h"
#include "support/clsCasos.h"
#include "support/clsLlamados.h"
#include <functional>
#include <future>
#include <thread>

namespace test_cliente_borrado {

// Saves naming the customer it is handed; the refusal's text, or "" when stored.
using Guardar = std::function<QString(int cliente)>;

// The exact text a refused save must give. The name is the one SetUp stores for customer 12, and
// it is expected even from records that carry only the code. It has to stay above casos(), whose
// table copies it.
const QString BORRADO = "El Cliente 'Ferretería Ñandú SRL' ya no existe: elija otro y vuelva a grabar.";

using prueba::cajaDelHilo;

// Day first, then month, always in 2026 and at midnight: dia(14, 11) is 14 November 2026.
QDateTime dia(int d, int m) { return QDateTime(QDate(2026, m, d), QTime(0, 0)); }

// Invoice B 0002 of 10 licences at 125.000,00 less a 50.000,00 discount: net 1.200.000,00, VAT
// 21 % 252.000,00, total 1.452.000,00.
clsVentas::Grabacion grabarFactura(int cliente, const clsVentas::AlGrabar& alGrabar = {})
{
    clsVentas v;
    v.Tipo = "B";
    v.PV = 2;
    v.Fecha = dia(14, 11);
    v.Cliente = cliente;
    v.RazSocial = "Ferretería Ñandú SRL";
    v.CUIT = "30-71234567-1";
    v.Empresa = 1;
    v.BaseImponible = Moneda::desdeTexto("1200000");
    v.TasaIva = 21;
    v.IVA = Moneda::desdeTexto("252000");
    v.Total = Moneda::desdeTexto("1452000");
    // Nothing is paid yet, so the balance starts as the whole total.
    v.Saldo = v.Total;
    clsVentas::LineaComprobante licencias, descuento;
    // Both lines name the same customer as the header, so the whole voucher hangs on one code.
    licencias.Cliente = descuento.Cliente = cliente;
    licencias.Desc = "Licencia Parvix anual";
    licencias.Cantidad = 10;
    licencias.Precio = Moneda::desdeTexto("125000");
    licencias.Total = Moneda::desdeTexto("1250000");
    descuento.Desc = "Descuento por volumen";
    descuento.Cantidad = 1;
    // The discount is a line of quantity 1 with a negative price, so the lines add up to the net:
    // 1.250.000 - 50.000 = 1.200.000.
    descuento.Precio = descuento.Total = Moneda::desdeTexto("-50000");
    // With the default empty alGrabar the voucher is stored without a pause; the last test passes
    // a callback that holds it halfway. Callers read mensaje for the refusal and ok() for the
    // outcome.
    return v.GrabarComprobante({licencias, descuento}, std::nullopt, clsVentas::Numeracion::Sorteado, alGrabar);
}

// One kind of save, run by both parameterized tests. To cover another save, add an entry to
// casos(): the tests themselves do not change.
struct Caso {
    const char* nombre;
    Guardar guardar;
    const char* guardadas;   // counts the stored rows naming customer {id}
    // Entries that leave this out expect the plain refusal. The voucher's entry gives its own,
    // since its refusal has a second line.
    QString mensaje = BORRADO;
};

// GoogleTest prints a failing case with this; without it the parameter would show as raw bytes.
std::ostream& operator<<(std::ostream& os, const Caso& c) { return os << c.nombre; }

const std::vector<Caso>& casos()
{
    // Built once, on the first call, so the returned reference stays valid. Each lambda fills a
    // new record on every call, so a retry carries nothing over from the refused attempt.
    static const std::vector<Caso> v{
        {"Comprobante", [](int c) { return grabarFactura(c).mensaje; }, "SELECT count(*) FROM Ventas WHERE FVen_Cliente = {id}",
         BORRADO + "\nNo se grabó nada."},
        {"Recibo",
         [](int c) {
             clsPagos p;
             p.Fecha = p.FechaPago = dia(20, 11);
             p.Cliente = c;
             p.Tipo = "A";
             p.Importe = Moneda::desdeTexto("1452000");
             p.FPago = 8;
             p.Empresa = 1;
             // The add runs first, as the argument; the text that comes back is what the tests
             // compare, empty when the receipt was stored.
             return cajaDelHilo(p.addPago());
         },
         "SELECT count(*) FROM Pagos WHERE Pag_Cliente = {id}"},
        {"ReciboNumerado",
         [](int c) {
             clsPagos p;
             p.Fecha = p.FechaPago = dia(20, 11);
             p.Cliente = c;
             p.Recibo = 4521;
             p.Importe = Moneda::desdeTexto("98750.40");
             p.Descuento = Moneda::desdeTexto("-1250.00");
             p.FPago = 7;
             p.Empresa = 1;
             return cajaDelHilo(p.addPagoRecibo(true, nullptr, nullptr));
         },
         "SELECT count(*) FROM Pagos WHERE Pag_Cliente = {id}"},
        {"ReciboPendiente",
         [](int c) {
             clsPagosPendientes p;
             p.Cli = c;
             p.NroRec = 310;
             p.FechaRec = p.FechaPag = dia(21, 11);
             p.Importe = Moneda::desdeTexto("85300.50");
             p.Empresa = 1;
             return cajaDelHilo(p.addPago());
         },
         "SELECT count(*) FROM PagosPendientes WHERE PagP_Cli = {id}"},
        // the customer's second card: the code as the debit carries it, plus 90000
        {"DebitoDeTarjeta",
         [](int c) {
             clsVenTarjetas d;
             // Customer 12 is debited as 90012, and the refusal must still name customer 12. The
             // count query adds the same 90000, or it would find no rows.
             d.Cliente = 90000 + c;
             d.Tarjeta = 1;
             d.Empresa = 1;
             d.Importe = Moneda::desdeTexto("18500.75");
             d.Fecha = dia(1, 12);
             d.NroTarj = "4509953566233704";
             return cajaDelHilo(d.addVenT());
         },
         "SELECT count(*) FROM VenTarjetas WHERE VenT_Cliente = 90000 + {id}"},
        {"Liquidacion",
         [](int c) {
             clsVenTarjetas d;
             QString error;
             // A batch of two debits: the customer under test and customer 14, who is never
             // deleted. The count query looks only at the first one's rows.
             const int n = d.addLiquidacion(1, 1, QDate(2026, 12, 2),
                                            {{c, Moneda::desdeTexto("22000"), "4509953566233704"},
                                             {14, Moneda::desdeTexto("-1200.30"), "5399091234567891"}},
                                            &error);
             // A result above zero means stored and becomes the empty text; otherwise the batch's
             // own error is the refusal.
             return n > 0 ? QString() : error;
         },
         "SELECT count(*) FROM VenTarjetas WHERE VenT_Cliente = {id}"},
        {"Nota",
         [](int c) {
             clsDetalle d;
             d.Cliente = c;
             d.Fecha = dia(3, 11);
             d.UserAlta = 5;
             d.Detalle = "Pidió presupuesto de 12 puestos";
             return cajaDelHilo(d.addDetalle());
         },
         "SELECT count(*) FROM Detalle WHERE Det_Cliente = {id}"},
        {"Llamado",
         [](int c) {
             clsLlamados l;
             l.Cliente = c;
             l.Telefono = "011 4555-1234";
             l.Asunto = "No imprime la factura B";
             l.Area = 2;
             return cajaDelHilo(l.addLlamado());
         },
         "SELECT count(*) FROM Llamados WHERE Ll_Cliente = {id}"},
        {"Renovacion",
         [](int c) {
             clsRenovaciones r;
             r.Cli = c;
             r.Fecha = dia(30, 11);
             r.Meses = 12;
             r.UserAlta = 5;
             r.NroCli = "0412";
             r.Vto = "122027";
             r.Comentario = "Renueva por un año";
             return cajaDelHilo(r.addRenovaciones());
         },
         "SELECT count(*) FROM Renovaciones WHERE Ren_Cli = {id}"},
        {"EventoDeAgenda",
         [](int c) {
             clsAgenda a;
             a.CodCli = c;
             a.CodUser = 5;
             a.UserAlta = 5;
             a.Inicio = QDateTime(QDate(2026, 12, 3), QTime(10, 0));
             a.Fin = QDateTime(QDate(2026, 12, 3), QTime(11, 30));
             a.Aviso = a.Inicio;
             a.FecAlta = dia(1, 12);
             a.Detalle = "Instalación en el local de Caballito";
             return cajaDelHilo(a.addAgenda());
         },
         "SELECT count(*) FROM Agenda WHERE Age_CodCli = {id}"},
        {"Caso",
         [](int c) {
             clsCasos k;
             k.Nombre = "María";
             k.Cliente = c;
             k.Asunto = "No emite facturas";
             return cajaDelHilo(k.addCaso());
         },
         "SELECT count(*) FROM Casos WHERE Caso_Cliente = {id}"},
        {"ProductoDelCliente",
         [](int c) {
             clsCliProd p;
             p.Cliente = c;
             p.Producto = 3;
             return cajaDelHilo(p.addCliProd());
         },
         "SELECT count(*) FROM CliProd WHERE CliProd_Cliente = {id}"},
        {"Visita",
         [](int c) {
             clsVisitas v;
             v.Cliente = c;
             v.Fecha = dia(9, 12);
             v.Visitante = "5";
             v.Motivo = "Instalar 12 puestos";
             v.Estado = 1;
             v.Hora = "3";
             v.Duracion = 1;
             return cajaDelHilo(v.addVisita());
         },
         "SELECT count(*) FROM Visitas WHERE Vis_Cliente = {id}"},
    };
    return v;
}

// Gives each save the same starting rows, so that the only thing that can differ for customer 12
// is the delete.
class ClienteBorrado : public prueba::GuardadosContraBorrado<Caso> {
protected:
    void SetUp() override
    {
        GuardadosContraBorrado::SetUp();
        // Company 1 and user 5 are the codes the records above carry.
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_NRE) VALUES (1, 'Qel SA', 0)");
        sql("INSERT INTO Usuarios (User_Id, User_Nombre, User_Activo) VALUES (5, 'Carla Ruiz', 1)");
        // 12 is deleted; 13 and 14 stay
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_CUIT) VALUES (12, 'Ferretería Ñandú SRL', '30-71234567-1'), "
            "(13, 'Librería Del Sur SA', '30712345682'), (14, 'Estudio Pérez y Asoc.', '20-28123456-3')");
        IdUsuario = 5;
    }
};

// The record was filled before another workstation deleted the customer.
TEST_P(ClienteBorrado, DespuesDelBorradoSeRechazaYSeReintentaConOtro)
{
    // The delete needs only the code. It is asserted because the refusal below means nothing while
    // the customer is still there.
    clsClientes otro;
    otro.Cod = 12;
    ASSERT_TRUE(otro.deleteClientes());

    EXPECT_EQ(GetParam().guardar(12), GetParam().mensaje);
    EXPECT_EQ(guardadas(12), 0);

    // Drops the refusal's box, so that a failure of the retry prints only its own messages.
    dialogos.limpiar();
    EXPECT_EQ(GetParam().guardar(13), "") << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(guardadas(13), 1);
}

// The delete is under way on another connection (its row gone, not yet committed) when the
// save starts: the save waits for it and then refuses.
TEST_P(ClienteBorrado, ConElBorradoEnCursoElGuardadoEsperaYSeRechaza)
{
    const QString dicho = prueba::guardarDuranteBorrado(
        cn(), dialogos,
        [](bd::Conexion& puesto) {
            // Built on the connection it is handed, so the delete belongs to the other workstation
            // and not to the one that saves.
            clsClientes otro(puesto);
            otro.Cod = 12;
            return otro.deleteClientes();
        },
        [&] { return GetParam().guardar(12); });

    EXPECT_EQ(dicho, GetParam().mensaje);
    EXPECT_EQ(guardadas(12), 0);
}

// Each entry's nombre ends the test's name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Guardados, ClienteBorrado, ::testing::ValuesIn(casos()),
                         [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nombre); });

// A suite of its own for tests that run once instead of once per save. It keeps the rows of SetUp,
// but GetParam() has no value here.
class BorradoDeCliente : public ClienteBorrado {};

// A voucher under way for customer 12 (held by the test inside its store) when another
// workstation deletes the customer: the delete waits for the voucher and is then refused.
TEST_F(BorradoDeCliente, EsperaAlComprobanteEnCursoYLoCuenta)
{
    // Declared before the futures, so the promises outlive the threads that use them.
    std::promise<void> soltar;
    std::promise<void> adentro;
    // The async policy forces a real thread; a deferred call would not start until get(), and the
    // wait on adentro would never end.
    auto comprobante = std::async(std::launch::async, [&] {
        return grabarFactura(12, [&](bd::Conexion&, qint64) {
            // A promise can be set only once, so this callback must run a single time per voucher.
            adentro.set_value();
            soltar.get_future().wait();
            return true;
        });
    });
    // The delete may start only once the voucher is inside its store; otherwise it could win and
    // the voucher would be the one refused.
    adentro.get_future().wait();
    auto borrado = std::async(std::launch::async, [] {
        clsClientes otro;
        otro.Cod = 12;
        return otro.deleteClientes();
    });
    // Checked before letting the voucher go, to prove that the delete really waits. It must not be
    // an ASSERT: returning here would leave soltar unset, and the future's destructor would wait
    // forever for the held voucher.
    EXPECT_TRUE(prueba::otroPuestoEspera(cn()));
    soltar.set_value();
    EXPECT_TRUE(comprobante.get().ok());
    EXPECT_FALSE(borrado.get());

    // The customer is still there and the invoice is stored once, with its full total.
    EXPECT_EQ(valor("SELECT count(*) FROM Clientes WHERE Cli_Cod = 12").toInt(), 1);
    EXPECT_EQ(valor("SELECT count(*) FROM Ventas WHERE FVen_Cliente = 12 AND FVen_Total = 1452000").toInt(), 1);
    clsClientes c;
    c.Cod = 12;
    // The voucher is the only thing stored for customer 12, so it is the only reason given.
    EXPECT_EQ(c.DatosQueImpidenBorrar(), "comprobantes");
}

} // namespace test_cliente_borrado
