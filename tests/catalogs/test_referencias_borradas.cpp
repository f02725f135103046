// A save that still carries the code of a row another workstation deleted (its record was
// opened before the delete) is refused, names the row, stores nothing and can be retried with
// another code; and saves racing deletes never leave a row naming a deleted one.
#include "billing/clsPrefacturas.h"
#include "catalogs/clsArticulos.h"
#include "catalogs/clsCuentas.h"
#include "catalogs/clsIva.h"
#include "catalogs/clsTipoCaso.h"
#include "catalogs/clsVendedor.h"
#include "catalogs/clsZonas.h"
#include "collections/clsPagos.h"
#include "puestos_concurrentes.h"
#include "common/bdprueba.h"
#include "customers/clsClientes.h"
#include "purchases/clsCajaChica.h"
#include "sales/clsVentas.h"
#include "shell/clsEmpresa.h"
#include "shell/globales.h"
#include "support/clsCasos.h"
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

namespace test_referencias_borradas {

// Saves with the code it is handed; the message of the refusal, or "" when stored.
using Guardar = std::function<QString(int codigo)>;

// A customer of the office, every catalog code either 0 or one the fixture made.
void llenarCliente(clsClientes& c, int cod)
{
    c.Cod = cod;
    c.Nombre = "Ferretería " + QString::number(cod);
    c.Domicilio = "Av. Rivadavia 4500";
    c.Localidad = "Caballito";
    c.CUIT = "30-71234567-1";
}

// A voucher of 15.125,00 with a line of 3 units, a discount line and a second point of sale.
void llenarVenta(clsVentas& v)
{
    v.Tipo = "A";
    v.Nro = 1;
    v.PV = 4;
    v.Fecha = QDateTime(QDate(2026, 11, 30), QTime(0, 0));
    v.Cliente = 4120;
    v.RazSocial = "Ferretería Ñandú SRL";
    v.CUIT = "30-71234567-1";
    v.BaseImponible = Moneda::desdeTexto("12500");
    v.TasaIva = 21;
    v.IVA = Moneda::desdeTexto("2625");
    v.Total = Moneda::desdeTexto("15125");
    v.Saldo = v.Total;
}

std::vector<clsVentas::LineaComprobante> lineasVenta()
{
    clsVentas::LineaComprobante abono, descuento;
    abono.Cliente = 4120;
    abono.Desc = "Abono mensual";
    abono.Cantidad = 3;
    abono.Precio = Moneda::desdeTexto("5000");
    abono.Total = Moneda::desdeTexto("15000");
    descuento.Cliente = 4120;
    descuento.Desc = "Descuento pago contado";
    descuento.Cantidad = 1;
    descuento.Precio = Moneda::desdeTexto("-2500");
    descuento.Total = Moneda::desdeTexto("-2500");
    return {abono, descuento};
}

QString grabarVenta(clsVentas& v)
{
    const clsVentas::Grabacion g = v.GrabarComprobante(lineasVenta(), std::nullopt, clsVentas::Numeracion::Sorteado);
    return g.ok() ? QString() : g.mensaje;
}

struct CasoGuardado {
    const char* nombre;
    QStringList filas;                      // rows 900 (to delete) and 901 (to retry with)
    std::function<bool()> borrar;           // deletes 900 through its class, as its window does
    std::function<Guardar()> abrir;         // the record, opened before the delete
    QString mensaje;                        // the refusal
    const char* guardadas;                  // counts the saved rows naming {c}
};

std::ostream& operator<<(std::ostream& os, const CasoGuardado& c) { return os << c.nombre; }

// The refusal of a save through the frame is its message box.
QString ultimoMensaje(bool ok)
{
    if (ok) return QString();
    auto* d = dynamic_cast<ui::DialogosGuionados*>(ui::responderActual());
    return d && !d->mostrados.isEmpty() ? d->ultimo() : QString("(sin mensaje)");
}

const std::vector<CasoGuardado>& casos()
{
    static const std::vector<CasoGuardado> v{
        {"ClienteNuevo",
         {"INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (900, 'Juan Pérez'), (901, 'Ana Gómez')"},
         [] { clsVendedor o; o.Id = 900; return o.deleteVendedor(); },
         [] {
             auto c = std::make_shared<clsClientes>();
             llenarCliente(*c, 4120);
             return Guardar([c](int cod) { c->Vendedor = cod; return ultimoMensaje(c->addCliente()); });
         },
         "El Vendedor 'Juan Pérez' ya no existe: elija otro y vuelva a grabar.", "SELECT count(*) FROM Clientes WHERE Cli_Vendedor = {c}"},
        {"ClienteModificado",
         {"INSERT INTO Zonas (Zona_Id, Zona_Desc) VALUES (900, 'Norte'), (901, 'Sur')"},
         [] { clsZonas o; o.Id = 900; return o.deleteZonas(); },
         [] {
             auto c = std::make_shared<clsClientes>();
             llenarCliente(*c, 4121);
             c->Zona = 0;
             if (!c->addCliente()) ADD_FAILURE() << "the customer to change was not stored";
             return Guardar([c](int cod) { c->Zona = cod; return ultimoMensaje(c->updateClientes()); });
         },
         "La Zona 'Norte' ya no existe: elija otra y vuelva a grabar.", "SELECT count(*) FROM Clientes WHERE Cli_Zona = {c}"},
        {"ComprobanteEmpresa",
         {"INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_NRE) VALUES (900, 'Qel SA', 0), (901, 'Qel Servicios SRL', 0)"},
         [] { clsEmpresa o; o.Id = 900; return o.deleteEmpresa(); },
         [] {
             auto v = std::make_shared<clsVentas>();
             llenarVenta(*v);
             return Guardar([v](int cod) { v->Empresa = cod; return grabarVenta(*v); });
         },
         "La Empresa 'Qel SA' ya no existe: elija otra y vuelva a grabar.\nNo se grabó nada.",
         "SELECT count(*) FROM Ventas WHERE FVen_Empresa = {c}"},
        {"ComprobanteSituacionIva",
         {"INSERT INTO Iva (Iva_Id, Iva_Desc, Iva_Tasa, Iva_TipoFac) VALUES (900, 'Monotributo', 21, '2'), (901, 'Exento', 0, '2')"},
         [] { clsIva o; o.Id = 900; return o.deleteIva(); },
         [] {
             auto v = std::make_shared<clsVentas>();
             llenarVenta(*v);
             return Guardar([v](int cod) { v->SitIVA = cod; return grabarVenta(*v); });
         },
         "La Situación de IVA 'Monotributo' ya no existe: elija otra y vuelva a grabar.\nNo se grabó nada.",
         "SELECT count(*) FROM Ventas WHERE FVen_SitIva = {c}"},
        {"LineaDeAbono",
         {"INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) VALUES "
          "(900, 'Abono Parvix', 18500, 0, 'Abono mensual', 1), (901, 'Abono Qel', 22000, 0, 'Abono mensual', 1)"},
         [] { clsArticulos o; o.Cod = 900; return o.deleteArticulos(); },
         [] {
             auto p = std::make_shared<clsPrefacturas>();
             p->Familia = 4120;
             p->Cliente = 4120;
             p->Cuantos = 4;
             p->Precio = Moneda::desdeTexto("18500");
             return Guardar([p](int cod) { p->Articulo = cod; return ultimoMensaje(p->addPrefactura()); });
         },
         "El Artículo 'Abono Parvix' ya no existe: elija otro y vuelva a grabar.", "SELECT count(*) FROM Prefacturas WHERE Pre_Articulo = {c}"},
        // a movement names its account by the account's code, not its key
        {"MovimientoDeCajaChica",
         {"INSERT INTO Cuentas (Cue_Id, Cue_Cod, Cue_Nombre) VALUES (900, 55, 'Librería'), (901, 56, 'Viáticos')"},
         [] { clsCuentas o; o.Id = 900; return o.deleteCuenta(); },
         [] {
             auto m = std::make_shared<clsCajaChica>();
             m->Fecha = QDateTime(QDate(2026, 12, 1), QTime(0, 0));
             m->EoS = 1;
             m->Importe = Moneda::desdeTexto("-3450.50");
             m->Detalle = "Resmas y tóner";
             return Guardar([m](int cod) { m->Cod = cod == 900 ? 55 : 56; return ultimoMensaje(m->addMovimiento()); });
         },
         "La Cuenta 'Librería' ya no existe: elija otra y vuelva a grabar.",
         "SELECT count(*) FROM CajaChica WHERE CC_Cod = CASE WHEN {c} = 900 THEN 55 ELSE 56 END"},
        {"Caso",
         {"INSERT INTO TipoCaso (TC_Id, TC_Desc) VALUES (900, 'Instalación'), (901, 'Consulta')"},
         [] { clsTipoCaso o; o.Id = 900; return o.deleteTipoCaso(); },
         [] {
             auto k = std::make_shared<clsCasos>();
             k->Nombre = "María";
             k->Cliente = 4120;
             k->Asunto = "No emite facturas";
             return Guardar([k](int cod) { k->Tipo = cod; return ultimoMensaje(k->addCaso()); });
         },
         "El Tipo de Caso 'Instalación' ya no existe: elija otro y vuelva a grabar.", "SELECT count(*) FROM Casos WHERE Caso_Tipo = {c}"},
    };
    return v;
}

class GuardadoConReferidaBorrada : public prueba::BdPrueba, public ::testing::WithParamInterface<CasoGuardado> {
protected:
    int guardadas(int codigo) { return valor(QString(GetParam().guardadas).replace("{c}", QString::number(codigo))).toInt(); }
};

// Another workstation deletes the row first; the record opened before still holds its code.
TEST_P(GuardadoConReferidaBorrada, SeRechazaSinGuardarYSeReintentaConOtro)
{
    const CasoGuardado& caso = GetParam();
    for (const QString& f : caso.filas) sql(f);
    const Guardar guardar = caso.abrir();
    ASSERT_TRUE(caso.borrar());
    ASSERT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();

    EXPECT_EQ(guardar(900), caso.mensaje);
    EXPECT_EQ(guardadas(900), 0);

    dialogos.limpiar();
    EXPECT_EQ(guardar(901), "") << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(guardadas(901), 1);
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Referidas, GuardadoConReferidaBorrada, ::testing::ValuesIn(casos()),
                         [](const ::testing::TestParamInfo<CasoGuardado>& i) { return std::string(i.param.nombre); });

class ReferidasBorradas : public prueba::BdPrueba {};

// A customer whose code has no row is missing from every list, whether the row was deleted or
// never was (imported data): the data class refuses both, naming the code, and stores nothing.
// Code 0 names nothing and is stored as before.
TEST_F(ReferidasBorradas, CodigoSinFilaNuncaBorradoSeRechaza)
{
    clsClientes c;
    llenarCliente(c, 4130);
    c.Vendedor = 777;
    c.Zona = 0;
    EXPECT_FALSE(c.addCliente());
    EXPECT_EQ(dialogos.mensajes(), QStringList{"El Vendedor 777 no existe: elija otro y vuelva a grabar."});
    EXPECT_EQ(valor("SELECT count(*) FROM Clientes WHERE Cli_Cod = 4130").toInt(), 0);

    // a change of a stored customer to such a code likewise
    dialogos.limpiar();
    c.Vendedor = 0;
    ASSERT_TRUE(c.addCliente()) << dialogos.mensajes().join(" | ").toStdString();
    c.Zona = 31;
    EXPECT_FALSE(c.updateClientes());
    EXPECT_EQ(dialogos.mensajes(), QStringList{"La Zona 31 no existe: elija otra y vuelva a grabar."});
    EXPECT_EQ(valor("SELECT Cli_Zona FROM Clientes WHERE Cli_Cod = 4130").toInt(), 0);
}

// The receipt that records a voided number is of company 1: with that company deleted by another
// workstation it is refused like any receipt, and no receipt of a missing company is stored.
TEST_F(ReferidasBorradas, ReciboAnuladoDeEmpresaBorrada)
{
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_NRE) VALUES (1, 'Qel SA', 0)");
    clsEmpresa e;
    e.Id = 1;
    ASSERT_TRUE(e.deleteEmpresa());
    clsPagos p;
    bool existe = true;
    EXPECT_FALSE(p.addReciboAnulado(4522, &existe));
    EXPECT_FALSE(existe);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"La Empresa 'Qel SA' ya no existe: elija otra y vuelva a grabar."});
    EXPECT_EQ(valor("SELECT count(*) FROM Pagos").toInt(), 0);
}

// Three workstations store customers and vouchers naming salesmen and companies at random
// while a fourth deletes those salesmen and companies: whatever the interleaving, no stored row
// names a deleted one, and each refusal says which.
TEST_F(ReferidasBorradas, GuardadosConcurrentesConBajasNoDejanHuerfanos)
{
    constexpr int VENDEDORES = 12, EMPRESAS = 4, PUESTOS = 3, GUARDADOS = 24;
    for (int i = 1; i <= VENDEDORES; ++i) sql(QString("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (%1, 'Vendedor %1')").arg(1000 + i));
    for (int i = 1; i <= EMPRESAS; ++i)
        sql(QString("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_NRE) VALUES (%1, 'Empresa %1', 0)").arg(900 + i));
    prueba::CajasCompartidas cajas;
    ui::instalarResponder(&cajas);
    std::atomic<int> guardados{0}, rechazados{0}, borrados{0}, ajenos{0};
    auto puesto = [&](int p) {
        std::mt19937 azar(p * 7919u);
        for (int i = 0; i < GUARDADOS; ++i) {
            const int vendedor = 1001 + int(azar() % VENDEDORES), empresa = 901 + int(azar() % EMPRESAS);
            QString refusal;
            if (i % 2 == 0) {
                clsClientes c;
                llenarCliente(c, 10000 + p * 100 + i);
                c.Vendedor = vendedor;
                c.Empresa = empresa;
                if (c.addCliente()) { ++guardados; continue; }
                refusal = cajas.ultimoDelHilo();
            } else {
                clsVentas v;
                llenarVenta(v);
                v.PV = p + 1;
                v.Vendedor = vendedor;
                v.Empresa = empresa;
                refusal = grabarVenta(v);
                if (refusal.isEmpty()) { ++guardados; continue; }
            }
            ++rechazados;
            if (!refusal.contains("ya no existe")) ++ajenos;
        }
    };
    auto bajas = [&] {
        for (int i = 1; i <= VENDEDORES; ++i) {
            clsVendedor o;
            o.Id = 1000 + i;
            if (o.deleteVendedor()) ++borrados;
            if (i % 3 == 0) {
                clsEmpresa e;
                e.Id = 900 + i / 3;
                if (e.deleteEmpresa()) ++borrados;
            }
        }
    };
    std::vector<std::thread> hilos;
    for (int p = 0; p < PUESTOS; ++p) hilos.emplace_back(puesto, p);
    hilos.emplace_back(bajas);
    for (auto& h : hilos) h.join();
    ui::instalarResponder(&dialogos);

    EXPECT_EQ(ajenos.load(), 0) << cajas.mensajes().join(" | ").toStdString();
    EXPECT_EQ(guardados + rechazados, PUESTOS * GUARDADOS);
    const char* huerfanos[] = {
        "SELECT count(*) FROM Clientes WHERE Cli_Vendedor NOT IN (SELECT Ven_Id FROM Vendedor)",
        "SELECT count(*) FROM Clientes WHERE Cli_Empresa NOT IN (SELECT Emp_Id FROM empresa)",
        "SELECT count(*) FROM Ventas WHERE FVen_Vendedor NOT IN (SELECT Ven_Id FROM Vendedor)",
        "SELECT count(*) FROM Ventas WHERE FVen_Empresa NOT IN (SELECT Emp_Id FROM empresa)",
    };
    for (const char* q : huerfanos) EXPECT_EQ(valor(q).toInt(), 0) << q;
    // a salesman or company still there was refused because something named it
    EXPECT_EQ(valor("SELECT count(*) FROM Vendedor WHERE Ven_Id > 1000 AND Ven_Id NOT IN (SELECT Cli_Vendedor FROM Clientes) "
                    "AND Ven_Id NOT IN (SELECT FVen_Vendedor FROM Ventas)").toInt(), 0);
    EXPECT_EQ(valor("SELECT count(*) FROM empresa WHERE Emp_Id > 900 AND Emp_Id NOT IN (SELECT Cli_Empresa FROM Clientes) "
                    "AND Emp_Id NOT IN (SELECT FVen_Empresa FROM Ventas)").toInt(), 0);
}

} // namespace test_referencias_borradas
