// Every place of the program that commits, as the program itself lists them (each commit states
// how its outcome is told when its answer is lost, and registers its place as the program
// loads): run on PostgreSQL with the COMMIT's answer lost after the server stored it, a place
// that asks a key is told stored, and one without a key is told not known; none is told not
// stored. A place added to the program fails the table until a driver runs it here.
#include "agenda/clsAgenda.h"
#include "agenda/clsVisitas.h"
#include "billing/clstmpFactura.h"
#include "billing/frmModiPrefa.h"
#include "cards/LiquidoTarjetas.h"
#include "cards/linea_retorno.h"
#include "cards/clsVenTarjetas.h"
#include "catalogs/clsCuentas.h"
#include "catalogs/clsVendedor.h"
#include "collections/ConfirmoPagos.h"
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include "collections/GraboGrupo.h"
#include "collections/ImportoBanelco.h"
#include "collections/ImportoRapipago.h"
#include "collections/clsPagos.h"
#include "common/afipprueba.h"
#include "common/corteconfirmar.h"
#include "common/ventanaprueba.h"
#include "customers/clsClientes.h"
#include "debtors/frmDescuento.h"
#include "einvoice/frmFE.h"
#include "platform/db/duda.h"
#include "platform/db/migraciones.h"
#include "platform/afip/wsaa.h"
#include "platform/db/sqltexto.h"
#include "renewals/clsDeuda.h"
#include "renewals/clsNube.h"
#include "sales/clsAnclas.h"
#include "sales/clsVentas.h"
#include "shell/ArchivoKRD.h"
#include "shell/clsNegocios.h"
#include "shell/globales.h"
#include "support/clsCasos.h"
#include "support/frmCasoDetalle.h"
#include "tools/CorridaMant.h"
#include <functional>
#include <map>
#include <set>

namespace test_confirmaciones_perdidas {

// One place run with its answer lost: what it needs written first, and the save.
struct Conductor {
    // The test looks for this text anywhere inside the registered name, so it may leave out the
    // parameters but must be specific enough to fit one place. It names the function that commits,
    // which is often not the method the driver calls.
    const char* lugar;                // part of the name the program gives the place
    // It runs before the counts are read and before the cut is armed, so the commits it makes
    // itself are answered and do not count as this place's.
    std::function<void()> preparar;   // rows written before the cut
    // It returns nothing on purpose: the test judges the save by the place's counts and by the
    // messages shown. It has to make one place, and no second one, lose its answer.
    std::function<void()> guardar;    // the save, its COMMIT's answer lost
};

// Places that cannot lose a COMMIT's answer (they commit on SQLite only), and places driven by a
// test of their own window or run through the relay, with that test's name.
const std::map<QString, QString>& fueraDeLaTabla()
{
    // Each key is compared with the start of the registered name, so it has to carry the full
    // qualification, anonymous namespace included. The text beside it is for the reader; the test
    // does not look at it. A key that no longer begins any registered name fails the last loop of
    // the test.
    static const std::map<QString, QString> m{
        {"autorizacion::comun::Cerrojo::intentar", "SQLite solamente: su COMMIT devuelve su resultado"},
        {"CanalUsuario::addCliQel", "CanalesVentanas.CanalQuentaConLaRespuestaPerdida (base de Quenta)"},
        {"frmLogin::EncuestaVisitas", "LoginFallas.EncuestaConLaRespuestaPerdidaDeSuMarca"},
        {"autorizacion::comun::(anonymous namespace)::AnotarPedido", "SolicitudUnCAE.MarcaDelPedidoConLaRespuestaPerdida"},
        {"mant::CorridaMant::terminar", "MigraRuns.RespuestaPerdidaDelCommitSeDiceComoQuedo"},
        {"frmImpreFacturas::Correr", "MarcasRespuestaPerdida.ElLoteDiceLoQueSeSabeDeSusMarcas"},
        {"frmImpreFactura::cmdImprimo_Click", "MarcasRespuestaPerdida.LasNombradasPorNumeroDicenLoQueSeSabeDeSusMarcas"},
        {"frmRenoMail::ResponderSolicitud", "MesaReno.CorteAlRegistrarLaRespuestaNoPierdeLaRespuesta"},
        {"frmLDeudores::grabarLote", "ListadoDeudores.CorteEnElCommitDelLoteNoGrabaDosVeces"},
        // a window whose run needs a fixture of its own area (a pending receipt's typed number):
        // no driver here yet
        {"frmCobPenValido::cmdAplicarCambios_Click", "sin conductor: número oficial tipeado de un recibo pendiente"},
    };
    return m;
}

// The counts of a place, read at once.
struct Cuentas {
    // A copy is needed because the registered place goes on counting while the save runs; a
    // pointer kept from before would show the new figures on both sides of the comparison.
    // perdidas counts the lost answers, and the others how each of them was told.
    int perdidas = 0, guardadas = 0, noGuardadas = 0, sinSaber = 0, sinAnotar = 0;
    explicit Cuentas(const bd::SitioDeConfirmacion& s)
        : perdidas(s.perdidas), guardadas(s.guardadas), noGuardadas(s.noGuardadas), sinSaber(s.sinSaber), sinAnotar(s.sinAnotar)
    {
    }
};

// The place's function without its parameters.
QString nombreCorto(QString nombre)
{
    // The cut is made at the first parenthesis, and the one of "(anonymous namespace)" would come
    // first: "cobranza::(anonymous namespace)::grabarUnaVez(...)" would be left as "cobranza::".
    // It is therefore swapped for a text without parentheses, and put back after the cut. A name
    // with no parenthesis at all comes back whole, since left() with -1 returns the entire string.
    nombre.replace("(anonymous namespace)", "{anónimo}");
    return nombre.left(nombre.indexOf('(')).replace("{anónimo}", "(anonymous namespace)");
}

} // namespace test_confirmaciones_perdidas

using namespace test_confirmaciones_perdidas;

// All the drivers run inside one test on one database, with nothing reset between them, so what
// one stores is still there for the next. Rows that a driver looks up or deletes therefore carry
// numbers of their own: vouchers 21 to 24, liquidations 70 to 72, receipts 2311 to 2313.
class ConfirmacionesPerdidas : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        // A fatal failure in the base SetUp only returns from that function; without this check
        // the inserts below would run on a database that was not made ready.
        if (HasFatalFailure()) return;
        // No login window runs in this test, so the user and workstation globals are given their
        // values here.
        IdUsuario = 1;
        NombreUsuario = "ana";
        NombreEquipo = "PC-PRUEBA";
        // The two companies start from different Emp_NRE values: the NuevoNRE driver asks for
        // company 1, which starts at 40, and the TomarNRE driver for company 2, which starts at 0.
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT, Emp_NRE) VALUES (1, 'Velmo SA', '30-71234567-1', 40), "
            "(2, 'Ruvelo SRL', '30-70000000-1', 0)");
        sql("INSERT INTO Tarjetas (Tarj_Id, Tarj_Desc) VALUES (3, 'Visa')");
        // arg() replaces every %1 in the text, so 4120 gives the name 'Cliente 4120' and the card
        // number '45404120'. The drivers use these customers by number, and several of them share
        // one.
        for (int cod : {4120, 4121, 4122, 4123, 4124, 4125, 4126, 4127})
            sql(QString("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Estado, Cli_Empresa, Cli_Negro, Cli_Tarjeta, Cli_NroTarjeta, "
                        "Cli_Imputacion, Cli_TipoIva, Cli_CondiPago, Cli_Version) VALUES (%1, 'Cliente %1', 1, 1, 0, 3, '4540%1', 10, 1, 1, 1)")
                    .arg(cod));
    }

    // A class A voucher of company 1, point of sale 3, without CAE, for the customer.
    static void cabecera(clsVentas& v, int cliente, int nro, const char* base, const char* total)
    {
        // It only fills the object; storing it is left to the caller, because venta() saves with
        // addFactura while the GrabarComprobante driver passes number 0 and adds a line.
        v.Empresa = 1;
        v.PV = 3;
        v.Tipo = "A";
        v.Nro = nro;
        v.Cliente = cliente;
        v.Fecha = QDateTime(QDate(2026, 12, 14), QTime(0, 0));
        v.CAEVto = FechaNula();
        v.SitIVA = 1;
        v.CUIT = "30-71234567-1";
        v.TasaIva = 21;
        v.BaseImponible = Moneda::desdeTexto(base);
        v.Total = Moneda::desdeTexto(total);
        // The tax is what is left between total and base, not 21% worked out again: 121000.50 less
        // 100000.00 gives 21000.50. The RecalculoSaldos driver passes a total of -3500.50 on the
        // same base, so its tax comes out as -103500.50.
        v.IVA = v.Total - v.BaseImponible;
    }
    // Such a voucher of customer 4120, stored; its key.
    int venta(int nro, const char* total = "121000.50")
    {
        clsVentas v;
        cabecera(v, 4120, nro, "100000.00", total);
        // A function that returns a value cannot use ASSERT, so a failed save is recorded and the
        // key is returned all the same. The drivers find the voucher again by its number and do
        // not use this result.
        EXPECT_TRUE(v.addFactura());
        return v.Id;
    }
    // A receipt of the customer; its key.
    int recibo(int cliente, const char* importe, int numero = 0)
    {
        // numero is for the drivers that must find the receipt again through Pag_Recibo, as with
        // 2311 and 2312; the CambioCli driver works by customer and leaves it at 0.
        clsPagos p;
        p.Fecha = QDateTime(QDate(2026, 12, 14), QTime(0, 0));
        p.Cliente = cliente;
        p.Recibo = numero;
        p.Tipo = "A";
        p.Importe = Moneda::desdeTexto(importe);
        p.Descuento = Moneda::desdeTexto("-120.50");
        p.FPago = 2;
        p.Empresa = 1;
        EXPECT_TRUE(p.addPago());
        return p.Id;
    }

    // The functions it returns capture this fixture, so they can be called only while the test is
    // running.
    std::vector<Conductor> conductores();
};

std::vector<Conductor> ConfirmacionesPerdidas::conductores()
{
    // Used where a place needs no rows beforehand. The test calls preparar without checking it,
    // and calling an empty std::function throws, so the field cannot be left out.
    auto nada = [] {};
    return {
        // ---- the frame ----
        {"ClaseDatos::escribirReferidasUnaVez", nada,
         [] {
             // The call is addVendedor, while the place named is
             // ClaseDatos::escribirReferidasUnaVez, the function that holds the commit. The same
             // gap between call and place is found in other entries.
             clsVendedor v;
             v.Desc = "Juan Pérez";
             v.addVendedor();
         }},
        {"ClaseDatos::borrarSinUsos", [this] { sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (77, 'Ana Gómez')"); },
         [] {
             clsVendedor v;
             v.Id = 77;
             v.deleteVendedor();
         }},
        // ---- numbers and shared queries ----
        {"clsNegocios::NuevoNRE", nada, [] { clsNegocios().NuevoNRE(1); }},
        {"clsNegocios::CambioCli", [this] { recibo(4121, "18150.00"); }, [] { clsNegocios().CambioCli(4121, 4122); }},
        {"clsNegocios::tomarNumero", nada,
         [] {
             // The callback writes with the connection and the number it is handed, so the number
             // taken and the row that uses it belong to the same save. False reports that the
             // insert failed.
             clsNegocios().TomarNRE(2, [](bd::Conexion& c, int numero) {
                 qint64 id = 0;
                 if (!c.insertar("INSERT INTO Pagos (Pag_Empresa, Pag_Tipo, Pag_Recibo, Pag_NRE, Pag_Cliente, Pag_Importe) "
                                 "VALUES (2, 'A', 0, ?, 4123, 36300.10)",
                                 {bd::pEntero("n", numero)}, "Pag_Id", &id))
                     return false;
                 // The check can be noted only after the insert, because the key it asks for does
                 // not exist before. With it, a lost answer can be settled by looking for that row
                 // in Pagos.
                 c.alPerderseLaRespuesta(marco::filaConClave("Pagos", "Pag_Id", id));
                 return true;
             });
         }},
        {"clsNegocios::TomarReciboN", nada,
         [] {
             clsPagos p;
             p.Fecha = QDateTime(QDate(2026, 12, 14), QTime(0, 0));
             p.Cliente = 4124;
             p.Importe = Moneda::desdeTexto("84700.00");
             p.FPago = 2;
             p.Empresa = 1;
             p.addPagoNegro();
         }},
        {"clsNegocios::Reservar", nada, [] { clsNegocios().Reservar("Lote", "SELECT COALESCE(MAX(Pag_Lote), 0) FROM Pagos"); }},
        // ---- catalogs and customers ----
        {"clsCuentas::updateCuenta", [this] { sql("INSERT INTO Cuentas (Cue_Cod, Cue_Nombre, Cue_Baja) VALUES (610, 'Caja', 0)"); },
         [] {
             clsCuentas c;
             // The account is read first so that the object holds the stored row, and only the
             // name differs when it is saved.
             c.getCuenta("Cue_Cod = 610", "");
             c.Nombre = "Caja de ahorro";
             c.updateCuenta();
         }},
        {"clsCuentas::deleteCuenta", [this] { sql("INSERT INTO Cuentas (Cue_Cod, Cue_Nombre, Cue_Baja) VALUES (611, 'Banco', 0)"); },
         [] {
             clsCuentas c;
             c.getCuenta("Cue_Cod = 611", "");
             c.deleteCuenta();
         }},
        {"clsClientes::deleteClientes", [this] { sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre) VALUES (4190, 'Sin movimientos')"); },
         [] {
             // Customer 4190 is outside the 4120 to 4127 that the other drivers write vouchers and
             // receipts for. Deleting one of those would also take away a customer that later
             // drivers need.
             clsClientes c;
             c.Cod = 4190;
             c.deleteClientes();
         }},
        {"clientes_consultas::guardarCC", nada,
         [] {
             clsClientes c;
             c.Texto = "Saldo al 14/12/2026: $ 1.250.430,75";
             c.addCC();
         }},
        // ---- sales ----
        {"clsVentas::GrabarComprobante", nada,
         [] {
             clsVentas v;
             cabecera(v, 4121, 0, "15000.00", "18150.00");
             clsVentas::LineaComprobante l;
             l.Cliente = 4121;
             l.Desc = "Abono mensual diciembre";
             // The line agrees with the header: 1500.00 plus its 21%, 315.00, is 1815.00, and ten
             // of them make the total of 18150.00. Ten times 1500.00 is the base of 15000.00. Keep
             // both in step when changing one.
             l.Precio = Moneda::desdeTexto("1500.00");
             l.IVA = Moneda::desdeTexto("315.00");
             l.Total = Moneda::desdeTexto("18150.00");
             l.Cantidad = 10;
             v.GrabarComprobante({l}, std::nullopt, clsVentas::Numeracion::Sorteado);
         }},
        {"clsVentas::GraboCAE", [this] { venta(21); },
         [this] {
             // The key is looked up when the save runs because the table is built before any
             // preparar has stored its rows.
             const int id = valor("SELECT FVen_Id FROM Ventas WHERE FVen_Nro = 21").toInt();
             clsVentas().GraboCAE(id, "74123456789012", "20261224", 21);
         }},
        {"clsVentas::AnuloFactura", [this] { venta(22); },
         [this] { clsVentas().AnuloFactura(valor("SELECT FVen_Id FROM Ventas WHERE FVen_Nro = 22").toInt()); }},
        {"clsVentas::RecalculoSaldos", [this] { venta(23, "-3500.50"); }, [] { clsVentas().RecalculoSaldos(); }},
        {"clsAnclas_seteo::ponerAlDia", [this] { venta(24); }, [] { clsAnclas().SeteoAnclas(); }},
        // ---- agenda ----
        {"clsAgenda::updateAgenda",
         [this] {
             sql("INSERT INTO Agenda (Age_CodCli, Age_CodEven, Age_Inicio, Age_Fin) VALUES (4120, 1, '2026-12-14 09:00:00', "
                 "'2026-12-14 10:00:00')");
         },
         [this] {
             clsAgenda a;
             // The highest Age_Id is the entry that preparar has just inserted. Its end then moves
             // from 10:00 to 11:30, so the update has a real change to write.
             a.getAgenda("Age_Id = " + valor("SELECT MAX(Age_Id) FROM Agenda").toString(), "");
             a.Fin = QDateTime(QDate(2026, 12, 14), QTime(11, 30));
             a.updateAgenda();
         }},
        {"clsVisitas::updateVisitaSi",
         [this] { sql("INSERT INTO Visitas (Vis_Cliente, Vis_Fecha, Vis_Estado, Vis_Hora) VALUES (4125, '2026-12-14 00:00:00', 1, 3)"); },
         [this] {
             clsVisitas v;
             v.getVisita("Vis_Id = " + valor("SELECT MAX(Vis_Id) FROM Visitas").toString(), "");
             v.Estado = 2;
             // The condition accepts state 1, which is the state the row was inserted with, so the
             // change to 2 is not turned away before it reaches its COMMIT.
             v.updateVisitaSi([](int estado) { return estado == 1; });
         }},
        // ---- renewals ----
        {"clsNube::addNube", nada,
         [] {
             // The new row is for customer 4126 and the next driver's update is on 4127, so
             // neither meets the other's row.
             clsNube n;
             n.Cliente = 4126;
             n.Login = "velmo4126";
             n.Pass = "clave-4126";
             n.addNube();
         }},
        {"clsNube::updateNube",
         [this] { sql("INSERT INTO Nube (Nube_Cliente, Nube_Login, Nube_Pass) VALUES (4127, 'ruvelo4127', 'clave-4127')"); },
         [] {
             clsNube n;
             n.getNube("Nube_Cliente = 4127", "");
             n.Obs = "Servidor nuevo";
             n.updateNube();
         }},
        {"CorridaDeuda::insertarEnTransaccion<clsDeuda>", nada,
         [] {
             // The two instantiations of the template are separate places. The closing bracket in
             // "<clsDeuda>" matters, since without it the text would also be found in the name of
             // the clsDeuda2 one.
             clsDeuda d;
             d.Cliente = 4120;
             d.Tipo = "A";
             d.Nro = 25;
             d.Importe = Moneda::desdeTexto("121000.50");
             d.Saldo = Moneda::desdeTexto("60500.25");
             d.Fecha = QDateTime(QDate(2026, 12, 14), QTime(0, 0));
             d.addDeuda();
         }},
        {"CorridaDeuda::insertarEnTransaccion<clsDeuda2>", nada,
         [] {
             clsDeuda2 d;
             d.Cli = 4120;
             d.SaldoIni = Moneda::desdeTexto("250000.00");
             d.SaldoFin = Moneda::desdeTexto("-1250.75");
             d.addDeuda();
         }},
        // ---- cards ----
        {"clsVenTarjetas::addLiquidacion", nada,
         [] {
             QString error;
             clsVenTarjetas().addLiquidacion(3, 1, QDate(2026, 12, 10),
                                             {{4120, Moneda::desdeTexto("22000.00"), "4509950012345678"},
                                              {4121, Moneda::desdeTexto("9999.99"), "5412345678901234"}},
                                             &error);
         }},
        {"clsVenTarjetas::deleteVenT",
         [this] {
             // Liquidations 70, 71 and 72 belong to one driver each, so a delete here does not
             // remove the row that another driver finds by VenT_NroLiq.
             sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, VenT_NroLiq, "
                 "VenT_PagId) VALUES (4122, 3, 18500, 0, '2026-12-10 00:00:00', 1, 70, 0)");
         },
         [this] {
             clsVenTarjetas d;
             d.Id = valor("SELECT VenT_Id FROM VenTarjetas WHERE VenT_NroLiq = 70").toInt();
             d.deleteVenT();
         }},
        {"clsVenTarjetas::borroLiquidacion",
         [this] {
             sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, VenT_NroLiq, "
                 "VenT_PagId) VALUES (4123, 3, 1200.50, 1, '2026-12-11 00:00:00', 1, 71, 0)");
         },
         [] { clsVenTarjetas().borroLiquidacion(71); }},
        {"clsVenTarjetas::marcarRepresentados",
         [this] {
             sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, VenT_NroLiq, "
                 "VenT_PagId) VALUES (4124, 3, 3300, 0, '2026-12-12 00:00:00', 1, 72, 0)");
         },
         [this] { clsVenTarjetas().marcarRepresentados({valor("SELECT VenT_Id FROM VenTarjetas WHERE VenT_NroLiq = 72").toInt()}); }},
        {"clsVenTarjetas::Renumerar", nada, [] { clsVenTarjetas().Renumerar(nullptr); }},
        {"tarjetas::GeneroCobranza",
         [] {
             // addLiquidacion is itself a place driven above, but here it runs before the cut is
             // armed, so its answer arrives and the lost one is left for GeneroCobranza.
             QString error;
             clsVenTarjetas().addLiquidacion(3, 1, QDate(2026, 12, 13), {{4125, Moneda::desdeTexto("4210.35"), "4509950012340000"}},
                                             &error);
         },
         [this] {
             // The fields are taken by position, so the order of the SELECT has to follow the one
             // DebitoCobranza is filled in: key, customer, amount, company. The debit stored by
             // preparar for customer 4125 is what the query is after.
             bd::RS rs = cn().consultar("SELECT VenT_Id, VenT_Cliente, VenT_Importe, VenT_Empresa FROM VenTarjetas WHERE VenT_Cliente = 4125");
             QList<tarjetas::DebitoCobranza> filas;
             for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
                 filas << tarjetas::DebitoCobranza{rs->campo(0).entero(), rs->campo(1).entero(), rs->campo(2).moneda(),
                                                   rs->campo(3).entero(), true};
             clsPagos p;
             tarjetas::GeneroCobranza(filas, QDate(2026, 12, 20), p);
         }},
        {"tarjetas::IncorporoRetorno",
         [] {
             QString error;
             clsVenTarjetas().addLiquidacion(3, 1, QDate(2026, 12, 15), {{4126, Moneda::desdeTexto("1815.50"), "4509950012344126"}},
                                             &error);
         },
         [] {
             clsPagos p;
             // The returned line has to speak of the debit that preparar stored: "04126" is
             // customer 4126 padded to five digits, and "181550" is 1815.50 written without its
             // decimal point. The header's 20261215 is also the date given to that liquidation.
             tarjetas::IncorporoRetorno(tarjetas::LeoRetorno("0RDVISA 20261215\r\n" + prueba::LineaL("04126", "181550", "00", "0000000000000000", "APROBADA")
                                                             + "\r\n9000001\r\n"),
                                        "RD1215.txt", QDate(2026, 12, 18), p);
         }},
        // ---- billing ----
        {"clstmpFactura::preparoFac",
         [this] {
             // Company 9 keeps these two vouchers apart from those the other drivers store for
             // company 1. One is from November with the text 'Anterior'; the other is dated 16
             // December, the day that preparoFac is given.
             sql("INSERT INTO Ventas (FVen_Tipo, FVen_Nro, FVen_Fecha, FVen_Cliente, FVen_BaseImponible, FVen_TasaIva, FVen_Iva, "
                 "FVen_Total, FVen_Saldo, FVen_Empresa, FVen_PV, FVen_CAE, FVen_Leyenda) VALUES "
                 "('P', 70, '2026-11-02 00:00:00', 4121, 10, 21, 0, 10, 10, 9, 3, '123', 'Anterior'), "
                 "('A', 0, '2026-12-16 00:00:00', 4122, 500, 21, 0, 500, 500, 9, 3, '', 'Del día')");
         },
         [] { clstmpFactura().preparoFac(QDate(2026, 12, 16)); }},
        {"frmModiPrefa::cmdActualizar_Click",
         [this] {
             // Both articles have to exist: the prefactura is inserted with 7, and the driver
             // changes it to 9 in the grid so that the window has something to save.
             sql("INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) VALUES "
                 "(7, 'Abono', 18150, 0, 'Abono', 1), (9, 'Nuevo', 21000.50, 0, 'Nuevo', 1)");
             sql("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos, Pre_Alta, Pre_Cobrada, Pre_Precio) "
                 "VALUES (4120, 4120, 7, 12, 0, 0, 18150)");
         },
         [this] {
             auto* w = prueba::requerir(dynamic_cast<frmModiPrefa*>(abrir("frmModiPrefa")), "frmModiPrefa");
             w->grd1->setCelda(0, "Cod1", "9");
             w->cmdActualizar_Click();
         }},
        // ---- debtors ----
        {"frmDescuento::cmdGenerar_Click",
         [this] {
             // March's invoice paid by the 10th but for 5 pesos: a family with its discount
             sql("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos, Pre_Alta, Pre_Cobrada, Pre_Precio) "
                 "VALUES (4121, 4121, 1, 1, 0, 0, 0)");
             sql("INSERT INTO Ventas (FVen_Cliente, FVen_Fecha, FVen_Tipo, FVen_Nro, FVen_Total, FVen_Saldo, FVen_Empresa, FVen_PV) "
                 "VALUES (4121, '2026-03-01 00:00:00', 'A', 91, 18150, 0, 1, 1)");
             // The receipt carries the invoice's number, 91, and its date is the last day that
             // still counts as paid in time; 18150 less 18145 leaves the 5 pesos.
             sql("INSERT INTO Pagos (Pag_Cliente, Pag_Fecha, Pag_Importe, Pag_Empresa, Pag_Tipo, Pag_FPago, Pag_FechaPago, Pag_Recibo, "
                 "Pag_Descuento) VALUES (4121, '2026-03-10 00:00:00', 18145, 1, 'A', 2, '2026-03-10 00:00:00', 91, 0)");
         },
         [this] {
             auto* w = prueba::requerir(dynamic_cast<frmDescuento*>(abrir("frmDescuento")), "frmDescuento");
             // Month and year have to point at the invoice of 1 March 2026 that preparar stored,
             // and they are set before the analysis, which runs before the generation.
             w->cboMes->setValue("3");
             w->txtAno->setText("2026");
             w->fecFactura->setDate(QDate(2026, 4, 2));
             w->cmdAnalizar->click();
             w->cmdGenerar_Click();
         }},
        {"frmDescuento::cmdBorrar_Click", nada,
         [this] {
             // Nothing is prepared here: the window opens on what the cmdGenerar driver just above
             // left in the database, so the two should stay in this order.
             auto* w = prueba::requerir(dynamic_cast<frmDescuento*>(abrir("frmDescuento")), "frmDescuento");
             w->cmdBorrar_Click();
         }},
        // ---- collections ----
        {"ConfirmoPagos",
         [this] {
             // The number 91 ties the value to the pending receipt, as Val_NumValor in one table
             // and PagP_Valores in the other, and both carry the same 36300.10.
             sql("INSERT INTO Valores (Val_CFP, Val_FecPago, Val_Importe, Val_NumValor) VALUES (2, '2026-12-14 00:00:00', 36300.10, 91)");
             sql("INSERT INTO PagosPendientes (PagP_Cli, PagP_NroRec, PagP_Presup, PagP_FechaRec, PagP_Dto, PagP_Importe, PagP_FPago, "
                 "PagP_Empresa, PagP_Valores, PagP_Ok, PagP_Auto) VALUES (4123, 7001, 0, '2026-12-14 00:00:00', 0, 36300.10, 0, 2, 91, 1, 0)");
         },
         [this] {
             // The structure repeats the pending row by hand: customer 4123, receipt 7001,
             // 36300.10, company 2, value 91. Only the key, which the database assigns, is read
             // back. A change in the insert above has to be made here too.
             ReciboPendiente r;
             r.Id = valor("SELECT PagP_Id FROM PagosPendientes WHERE PagP_Valores = 91").toInt();
             r.Cliente = 4123;
             r.Nombre = "Cliente 4123";
             r.Recibo = 7001;
             r.Fecha = QDateTime(QDate(2026, 12, 14), QTime(0, 0));
             r.Importe = Moneda::desdeTexto("36300.10");
             r.Empresa = 2;
             r.Valores = 91;
             ConfirmoPagos({r});
         }},
        {"grabarOficial", nada,
         [] {
             clsPagos p;
             p.Fecha = QDateTime(QDate(2026, 12, 14), QTime(0, 0));
             p.Cliente = 4126;
             p.Recibo = 2310;
             p.Importe = Moneda::desdeTexto("84700.00");
             p.Empresa = 1;
             p.addPagoRecibo(true, nullptr, nullptr);
         }},
        {"clsPagos::updatePagoRecibo", [this] { recibo(4127, "1210.00", 2311); },
         [this] {
             clsPagos p;
             // The stored receipt is read whole and only its amount changes, from 1210.00 to
             // 1331.00; the discount of -120.50 that recibo() gave it is not touched by the
             // driver.
             p.getPago("Pag_Recibo = 2311", "");
             p.Importe = Moneda::desdeTexto("1331.00");
             p.updatePagoRecibo(true, nullptr, nullptr);
         }},
        {"clsPagos::BorroRecibo", [this] { recibo(4125, "24200.00", 2312); },
         [this] { clsPagos().BorroRecibo(valor("SELECT Pag_Id FROM Pagos WHERE Pag_Recibo = 2312").toInt()); }},
        {"marco::borrarFilas",
         [this] {
             // Value 92 is not the 91 of the ConfirmoPagos driver, so that deleting by value aims
             // at this receipt and not at the one confirmed there.
             sql("INSERT INTO Pagos (Pag_Cliente, Pag_Fecha, Pag_Importe, Pag_Empresa, Pag_Tipo, Pag_FPago, Pag_Recibo, Pag_Valores) "
                 "VALUES (4126, '2026-12-14 00:00:00', 9680.40, 1, 'A', 2, 2313, 92)");
         },
         [] { clsPagos().BorroPagoXValor(92); }},
        {"cobranza::(anonymous namespace)::grabarUnaVez", nada,
         [] {
             bd::Conexion c(CadenaConexion);
             // Leaving here does not pass unnoticed: with no save no COMMIT is cut, and the test's
             // check on corte.cortado() fails for this place.
             if (!c.abrir()) return;
             cobranza::Grupo g;
             // The transfer and the receipt below carry the same 18150.00, so the group's values
             // cover what it collects.
             g.valores << cobranza::ValorGrupo{cobranza::kTransferencia, QDate(2026, 12, 14), Moneda::desdeTexto("18150.00"), "Galicia"};
             g.recibos << cobranza::ReciboGrupo{4120, 0, false, Moneda(), Moneda::desdeTexto("18150.00"), 1, true, QDate(2026, 12, 14)};
             QString error;
             cobranza::GrabarGrupo(c, g, &error);
         }},
        {"rapipago::(anonymous namespace)::imputarUnaVez", nada,
         [] {
             clsPagos p;
             rapipago::Imputar(p, {{4121, "", QDate(2026, 12, 14), Moneda::desdeTexto("1250000.00"), "a"}});
         }},
        {"banelco::(anonymous namespace)::imputarUnaVez", nada,
         [] {
             banelco::Registro g;
             g.Cliente = 4122;
             // The record is filled by hand instead of being read from a file, so the mark that
             // the customer exists is set here too; SetUp did insert 4122.
             g.ClienteExiste = true;
             g.FechaCobro = QDate(2026, 12, 11);
             g.FechaAcreditacion = QDate(2026, 12, 14);
             g.Importe = Moneda::desdeTexto("202000.50");
             clsPagos p;
             banelco::ImputoBanelco({g}, 1, p);
         }},
        // ---- support ----
        {"(anonymous namespace)::entradaYCierre",
         [] {
             clsCasos c;
             c.Nombre = "Sin conexión";
             c.Asunto = "El puesto no entra";
             c.Cliente = 4124;
             c.UserAlta = "ana";
             c.Tipo = 2;
             c.addCaso();
         },
         [this] {
             // The script has to be in place before the window opens, because a modal window does
             // not give control back until it closes. It works the window from inside, and the
             // cast lets it pass over any other kind of window.
             ui::fijarGuionModal([](ui::Formulario* f) {
                 auto* d = dynamic_cast<frmCasoDetalle*>(f);
                 if (!d) return;
                 d->cmdAgregar->click();
                 d->txtDesc->setPlainText("Se reinstaló el cliente: funciona");
                 // The description and the closed mark are both set before cmdOk, so that the
                 // entry and the closing of the case go in the same save, which is the place being
                 // driven.
                 d->chkCerrado->setChecked(true);
                 d->cmdOk->click();
                 d->cmdVolver->click();
             });
             ui::MostrarConTag("frmCasoDetalle", valor("SELECT MAX(Caso_Id) FROM Casos").toString(), ui::Modo::Modal);
             // Without this the script would stay in force for the windows that later drivers
             // open.
             ui::fijarGuionModal(nullptr);
         }},
        // ---- the tax authority ----
        {"TicketEnBase::grabar", nada,
         [this] {
             prueba::ServidorAfip srv;
             // If the local server does not start there is nobody to give a ticket, so the driver
             // reports that cause itself instead of leaving only the missing cut to explain it.
             if (!srv.iniciar()) {
                 ADD_FAILURE() << "no arrancó afip_server.py";
                 return;
             }
             // It goes before the login, which is given the certificate and key under this same
             // folder.
             srv.configurarEmpresa(carpeta());
             afip::WSAA wsaa;
             wsaa.InstallDir = carpeta();
             wsaa.Autenticar("wsfe", QDir(carpeta()).filePath("Velmo/ws/empresa.crt"), QDir(carpeta()).filePath("Velmo/ws/empresa.key"),
                             srv.urlWsaa());
         }},
        {"frmFE::cmdArreglo_Click",
         [this] {
             // The figures agree, 1500 plus 21% (315) being 1815, with the whole amount still owed
             // and the CAE empty. Company 8 is not used by any other driver.
             sql("INSERT INTO Ventas (FVen_Tipo, FVen_Nro, FVen_Fecha, FVen_Cliente, FVen_BaseImponible, FVen_TasaIva, FVen_Iva, "
                 "FVen_Total, FVen_Saldo, FVen_Empresa, FVen_PV, FVen_CAE) VALUES "
                 "('K', 7, '2026-12-12 00:00:00', 4123, 1500, 21, 315, 1815, 1815, 8, 4, '')");
         },
         [this] {
             auto* w = prueba::requerir(dynamic_cast<frmFE*>(abrir("frmFE")), "frmFE");
             w->cmdArreglo_Click();
         }},
        // ---- the schema ----
        {"bd::aplicarMigraciones", nada,
         [] {
             // a database made to the next to last upgrade, upgraded through the relay
             QString base;
             const QString directa = prueba::crearBaseVacia(&base);
             bd::Conexion c(directa);
             QString error;
             const int ultima = bd::migracionesRegistradas().last().numero;
             // The result must be exactly 1: one upgrade left out, the last, which is then the
             // only one to be applied through the relay. If the connection does not open, the
             // migration is not attempted.
             if (!c.abrir() || prueba::migrarSalvo(c, [&](const bd::Migracion& m) { return m.numero == ultima; }, &error) != 1) {
                 ADD_FAILURE() << error.toStdString();
                 return;
             }
             // The database was prepared over the direct connection, where no answer is lost. It
             // is closed so that the upgrade runs on the relay's connection alone.
             c.cerrar();
             const bd::DatosConexion r = bd::interpretarCadena(CadenaConexion);
             // The server and credentials are those of CadenaConexion, which lead to the relay;
             // only the database name is replaced by that of the new one.
             bd::Conexion porElRelevo(krd::ArmarCadena(r.proveedor, r.usuario, r.clave, r.servidor, base));
             if (porElRelevo.abrir()) bd::aplicarMigraciones(porElRelevo, &error);
             // PostgreSQL refuses to drop a database while a session is connected to it, so this
             // has to come before borrarBase.
             porElRelevo.cerrar();
             prueba::borrarBase(base);
         }},
    };
}

// The program's places, run with the answer lost: each told as its statement says, and every
// place of the program run here or named where it is.
TEST_F(ConfirmacionesPerdidas, CadaLugarQueConfirmaDiceComoQuedo)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
    std::vector<Conductor> tabla = conductores();
    // One relay serves the whole table, and it is armed again for each driver.
    prueba::CorteAlConfirmar corte;
    ASSERT_TRUE(corte.corta());
    // Places are remembered by address, so two functions with similar names are not taken for each
    // other when the table is checked for gaps.
    std::set<const bd::SitioDeConfirmacion*> corridos;
    for (const Conductor& c : tabla) {
        SCOPED_TRACE(c.lugar);
        c.preparar();
        std::map<const bd::SitioDeConfirmacion*, Cuentas> antes;
        // The counts go on adding up from one driver to the next, so each save is judged by the
        // difference from this copy and not by the totals.
        for (const bd::SitioDeConfirmacion* s : bd::sitiosDeConfirmacion()) antes.emplace(s, Cuentas(*s));
        // Arming comes after preparar and right before the save; earlier, a COMMIT of the
        // preparation would use up the cut.
        ASSERT_TRUE(corte.cortar(true));
        // The messages read after the save must be its own, not those left by preparar or by the
        // driver before.
        dialogos.limpiar();
        c.guardar();
        EXPECT_TRUE(corte.cortado()) << "no COMMIT was cut; told: " << dialogos.mensajes().join(" | ").toStdString();
        QStringList cortados;
        for (const bd::SitioDeConfirmacion* s : bd::sitiosDeConfirmacion()) {
            const auto a = antes.find(s);
            // The list is asked for again after the save, and a place that was not in the first
            // reading is compared with zeros.
            const Cuentas ahora(*s), previas = a == antes.end() ? Cuentas(bd::SitioDeConfirmacion{}) : a->second;
            if (ahora.perdidas == previas.perdidas) continue;
            cortados << s->nombre;
            // A place other than the expected one stays in cortados, where the checks after this
            // loop report it, but its counts are not judged against this driver's.
            if (!s->nombre.contains(QString::fromUtf8(c.lugar))) continue;
            // A place counts as run only here, once its answer was really lost; a driver whose
            // save never reached the COMMIT leaves it among those not run.
            corridos.insert(s);
            // The server did store the COMMIT, so telling it as not stored would be false and
            // would invite the user to save the same thing twice.
            EXPECT_EQ(ahora.noGuardadas, previas.noGuardadas) << "told not stored";
            EXPECT_EQ(ahora.sinAnotar, previas.sinAnotar) << "no check noted";
            // Exactly one of two counts has to go up by one. A place declared SinClave has nothing
            // to ask for, so 0 becomes 1 in sinSaber; any other asks by its key, finds the row,
            // and goes up in guardadas.
            if (s->como == bd::ComoSeSabe::SinClave) {
                EXPECT_EQ(ahora.sinSaber, previas.sinSaber + 1) << "told as not known";
            } else {
                EXPECT_EQ(ahora.guardadas, previas.guardadas + 1) << "asked by its key";
            }
        }
        // None means the save did not lose an answer, and two or more that it committed in several
        // places, so the driver no longer isolates the one it names.
        EXPECT_EQ(cortados.size(), 1) << cortados.join(" | ").toStdString();
        // The size check above does not stop the test, so the list may be empty here and must not
        // be indexed.
        if (!cortados.isEmpty()) EXPECT_TRUE(cortados[0].contains(QString::fromUtf8(c.lugar))) << cortados[0].toStdString();
        for (const QString& m : dialogos.mensajes())
            EXPECT_FALSE(m.contains("no se grabó", Qt::CaseInsensitive)) << m.toStdString();
    }
    // every place of the program: run above, or named where it is run
    QStringList sinCorrer;
    for (const bd::SitioDeConfirmacion* s : bd::sitiosDeConfirmacion()) {
        // Places marked as not the program's own are left out, as they need no driver.
        if (!s->delPrograma || corridos.count(s)) continue;
        bool fuera = false;
        // Here the key must begin the name, which is stricter than the search used for the
        // drivers: a key found in the middle of another place's name does not excuse that place.
        for (const auto& [lugar, donde] : fueraDeLaTabla()) fuera = fuera || s->nombre.startsWith(lugar);
        if (!fuera) sinCorrer << nombreCorto(s->nombre);
    }
    EXPECT_TRUE(sinCorrer.isEmpty()) << "places that commit and no driver runs:\n" << sinCorrer.join("\n").toStdString();
    // a place named outside the table is still one of the program's
    for (const auto& [lugar, donde] : fueraDeLaTabla()) {
        // This is the reverse check: when a place is renamed or removed, its entry outside the
        // table would otherwise stay there unnoticed, excusing nothing.
        bool existe = false;
        for (const bd::SitioDeConfirmacion* s : bd::sitiosDeConfirmacion()) existe = existe || s->nombre.startsWith(lugar);
        EXPECT_TRUE(existe) << lugar.toStdString();
    }
}
