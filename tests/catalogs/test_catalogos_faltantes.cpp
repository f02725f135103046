// A new database, as an office finds it on its first day: each window that fills its lists
// from catalogs nobody loaded yet names the empty ones and the menu that fills them, and
// opens once each has one row.
#include "catalogs/CatalogosFaltantes.h"
#include "common/ventanaprueba.h"
#include "platform/ui/dialogos.h"
#include <QPointer>

using namespace prueba;

namespace test_catalogos_faltantes {

// The menu paths the messages name, read off the main window's menu by hand.
const QString Vendedores = "Archivos / Tablas Principales / Vendedores";
const QString Empresas = "Archivos / Configuración / Empresas";
const QString Zonas = "Archivos / Tablas Generales / Zonas";
const QString Despacho = "Archivos / Tablas Generales / Despacho";
const QString Articulos = "Cuentas Corrientes / Facturación / Artículos";

const QString SinVendedores = "no hay Vendedores. Cárguelos en " + Vendedores;
const QString SinEmpresas = "no hay Empresas. Cárguelas en " + Empresas;
const QString SinZonas = "no hay Zonas. Cárguelas en " + Zonas;
const QString SinDespachos = "no hay Despachos. Cárguelos en " + Despacho;
const QString SinArticulos = "no hay Artículos activos. Cárguelos en " + Articulos;

QString mayuscula(QString s)
{
    s[0] = s[0].toUpper();
    return s;
}

// One row of a catalog, as its window would add it.
const QString UnVendedor = "INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (1, 'Juana')";
const QString UnaEmpresa = "INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Mi Empresa')";
const QString UnaZona = "INSERT INTO Zonas (Zona_Id, Zona_Desc) VALUES (1, 'Centro')";
const QString UnDespacho = "INSERT INTO Despacho (Desp_Id, Desp_Desc) VALUES (1, 'Correo')";
const QString UnArticulo = "INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) "
                           "VALUES (1, 'Abono mensual', 1000, 0, 'Abono', 1)";

struct Paso {
    QString mensaje;  // what the window says while the catalogs are as the steps left them
    QString fila;     // the row added after it
};

struct CasoFaltante {
    const char* ventana;
    const char* tag;
    std::vector<Paso> pasos;
};

class CatalogosFaltantes : public VentanaPrueba {};

TEST_F(CatalogosFaltantes, CadaVentanaNombraLoQueFaltaYAbreCuandoEsta)
{
    const QString carga = "Error en la carga de tablas: ";
    const CasoFaltante casos[] = {
        {"frmClientes", "",
         {{carga + SinVendedores + ".\n" + mayuscula(SinEmpresas), UnVendedor}, {carga + SinEmpresas, UnaEmpresa}}},
        {"frmDCliente", "Agregar",
         {{"error: " + SinVendedores + ".\n" + mayuscula(SinZonas) + ".\n" + mayuscula(SinDespachos) + ".\n"
               + mayuscula(SinEmpresas),
           UnaZona},
          {"error: " + SinVendedores + ".\n" + mayuscula(SinDespachos) + ".\n" + mayuscula(SinEmpresas), UnDespacho},
          {"error: " + SinVendedores + ".\n" + mayuscula(SinEmpresas), UnaEmpresa},
          {"error: " + SinVendedores, UnVendedor}}},
        {"frmPreTarjeta", "", {{carga + SinEmpresas, UnaEmpresa}}},
        {"frmPrefa", "",
         {{carga + SinArticulos + ".\n" + mayuscula(SinVendedores) + ".\n" + mayuscula(SinEmpresas), UnArticulo},
          {carga + SinVendedores + ".\n" + mayuscula(SinEmpresas), UnVendedor},
          {carga + SinEmpresas, UnaEmpresa}}},
    };
    for (const CasoFaltante& c : casos) {
        SCOPED_TRACE(c.ventana);
        // each window starts from the new database's own rows
        for (const char* t : {"Vendedor", "empresa", "Zonas", "Despacho"}) sql(QString("DELETE FROM ") + t);
        sql("DELETE FROM Articulos WHERE Art_Activo = 1");
        for (const Paso& p : c.pasos) {
            dialogos.limpiar();
            QPointer<ui::Formulario> w = ui::MostrarConTag(c.ventana, c.tag);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(dialogos.mensajes().join(" | ").toStdString(), p.mensaje.toStdString());
            EXPECT_TRUE(w.isNull() || !w->isVisible()) << "the window stays closed";
            sql(p.fila);
        }
        dialogos.limpiar();
        QPointer<ui::Formulario> w = ui::MostrarConTag(c.ventana, c.tag);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_TRUE(w && w->isVisible()) << "with one row of each catalog the window opens";
        cerrarVentanas();
    }
}

// Windows that stay open with an empty list say which catalog it is and where to fill it, and
// say nothing once it has a row.
TEST_F(CatalogosFaltantes, VentanasQueQuedanAbiertasNombranElCatalogo)
{
    IdUsuario = 1;
    const QString tipos = "no hay Tipos de Caso. Cárguelos en Archivos / Tablas Generales / Tipos de Caso";
    const struct {
        const char* ventana;
        QString mensaje;
        QString fila;
    } casos[] = {
        {"frmCompras", "Error al leer empresas: " + SinEmpresas, UnaEmpresa},
        {"frmCuentaProv", "Error al leer empresas: " + SinEmpresas, UnaEmpresa},
        {"frmCobPenValido", "No pude leer tabla de Empresas: " + SinEmpresas, UnaEmpresa},
        {"frmCasos", "Error leyendo tipos de caso: " + tipos, "INSERT INTO TipoCaso (TC_Id, TC_Desc) VALUES (1, 'Consulta')"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ventana);
        sql("DELETE FROM empresa");
        sql("DELETE FROM TipoCaso");
        dialogos.limpiar();
        ui::Mostrar(c.ventana);
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogos.mensajes(), QStringList{c.mensaje});
        cerrarVentanas();
        IdUsuario = 1;
        sql(c.fila);
        dialogos.limpiar();
        ui::Mostrar(c.ventana);
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
        cerrarVentanas();
        IdUsuario = 1;
    }
}

// A list the database brings has no window to fill it: its absence is named without a path,
// and a catalog that has rows is never named.
TEST_F(CatalogosFaltantes, ListaSinVentanaYCatalogoConFilas)
{
    sql("DELETE FROM Clientes");
    sql("DELETE FROM Estado");
    sql(UnVendedor);
    EXPECT_EQ(catalogos::TextoSinCatalogos("Error en la carga de tablas", {"Vendedor", "Estado"}),
              "Error en la carga de tablas: no hay Estados");
    sql("INSERT INTO Estado (Est_Id, Est_Desc) VALUES (1, 'Activo')");
    EXPECT_EQ(catalogos::TextoSinCatalogos("Error en la carga de tablas", {"Vendedor", "Estado"}),
              "Error en la carga de tablas");
}

// Every window a message names is reached from the menu by that path.
TEST(PuroCatalogosFaltantes, RutasDelMenu)
{
    EXPECT_EQ(catalogos::RutaMenu("frmVendedor"), Vendedores);
    EXPECT_EQ(catalogos::RutaMenu("frmEmpresa"), Empresas);
    EXPECT_EQ(catalogos::RutaMenu("frmZonas"), Zonas);
    EXPECT_EQ(catalogos::RutaMenu("frmDespacho"), Despacho);
    EXPECT_EQ(catalogos::RutaMenu("frmArticulos"), Articulos);
    EXPECT_EQ(catalogos::RutaMenu("frmIva"), "Archivos / Tablas Generales / IVA");
    EXPECT_EQ(catalogos::RutaMenu("frmTipoCaso"), "Archivos / Tablas Generales / Tipos de Caso");
    EXPECT_EQ(catalogos::RutaMenu("frmNoExiste"), "");
}

} // namespace test_catalogos_faltantes
