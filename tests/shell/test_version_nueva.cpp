// A workstation of the previous version once a newer one upgraded the shared database: it does
// not start, and one left running reads on but saves nothing, saying why in one box and keeping
// what was typed.
#include "common/servidorcaido.h"
#include "common/ventanaprueba.h"
#include "platform/db/migraciones.h"
#include "platform/db/pool.h"
#include "platform/db/sqltexto.h"
#include "shell/ArchivoKRD.h"
#include "shell/frmEmpresa.h"
#include "shell/frmLogin.h"
#include "shell/globales.h"
#include "shell/usuario_rapido.h"
#include "support/clsCasos.h"
#include <QLabel>

using namespace prueba;

namespace {

// The newer version's first start, on a connection of its own: this program's migrations and
// one it does not know.
void otraVersionActualiza(const QString& cadena)
{
    QList<bd::Migracion> mas = bd::migracionesRegistradas();
    mas << bd::Migracion{990101, "cuenta de débito por empresa", "ALTER TABLE empresa ADD Emp_CuentaDebito {TEXTO}"};
    bd::Conexion otra(cadena);
    ASSERT_TRUE(otra.abrir()) << otra.error().descripcion.toStdString();
    QString err;
    ASSERT_TRUE(bd::aplicarMigraciones(otra, mas, &err)) << err.toStdString();
}

} // namespace

class VersionNueva : public VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        SeparadorCampos = "\t";
        cadena_ = CadenaConexion;
    }
    void TearDown() override
    {
        CadenaConexion = cadena_;
        VentanaPrueba::TearDown();
    }
    int empresas() { return valor("SELECT COUNT(*) FROM empresa").toInt(); }
    QString cadena_;
};

TEST_F(VersionNueva, EstacionAnteriorNoArrancaYLoDice)
{
    usuarioRapido(cn(), "Ana", "clave", 1, false);
    ASSERT_NO_FATAL_FAILURE(otraVersionActualiza(CadenaConexion));
    const int registradas = valor("SELECT COUNT(*) FROM qel_migraciones").toInt();
    const QString accesos = valor("SELECT COUNT(*) || '/' || COALESCE(MAX(User_Id), 0) FROM Usuarios").toString();
    bd::DatosConexion d = bd::interpretarCadena(CadenaConexion);
    ASSERT_TRUE(krd::Escribir({d.proveedor, d.usuario, d.clave, d.servidor, d.catalogo}));
    cerrarVentanas();
    bd::pool::vaciar();

    LoginAbierto abierto(dialogos);
    frmLogin& login = abierto.login;
    ASSERT_EQ(dialogos.mostrados.size(), 1) << dialogos.mensajes().join(" | ").toStdString();
    const QString caja = dialogos.mostrados[0].texto;
    EXPECT_TRUE(caja.contains("actualizada por una versión más nueva del programa")) << caja.toStdString();
    EXPECT_TRUE(caja.contains("Actualice esta estación")) << caja.toStdString();
    EXPECT_TRUE(caja.contains("No se modificó nada")) << caja.toStdString();
    EXPECT_TRUE(abierto.modales.isEmpty()) << abierto.modales.join(",").toStdString();
    EXPECT_FALSE(login.lblSinBase->isHidden());
    EXPECT_FALSE(login.cmdAceptar->isEnabled());
    EXPECT_FALSE(login.Cargado);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM qel_migraciones").toInt(), registradas);
    EXPECT_EQ(valor("SELECT COUNT(*) || '/' || COALESCE(MAX(User_Id), 0) FROM Usuarios").toString(), accesos);
}

// A new company typed and a company changed, each saved after the upgrade: one box that says
// why, nothing stored, the window still editing with what was typed, and closed without a fault.
// (Every record window is checked so by test_registro_sin_grabar.)
class VersionNuevaEnUso : public VersionNueva, public ::testing::WithParamInterface<const char*> {};

TEST_P(VersionNuevaEnUso, NoGrabaYConservaLoEscrito)
{
    sql("INSERT INTO Provincias (Prov_Nombre) VALUES ('Buenos Aires')");
    sql("INSERT INTO empresa (Emp_Nombre, Emp_Domicilio, Emp_Localidad, Emp_Prov, Emp_CPA, Emp_CUIT, Emp_NRE) "
        "VALUES ('Servicios Qel SA', 'Mitre 100', 'Lomas', (SELECT MAX(Prov_Id) FROM Provincias), 'B1832', "
        "'30-71234567-1', 0)");
    auto* w = dynamic_cast<frmEmpresa*>(abrir("frmEmpresa"));
    ASSERT_TRUE(w);
    ASSERT_EQ(w->grd1->Rows(), 1);
    boton(w, GetParam())->click();
    ASSERT_TRUE(enEdicion(w));
    caja(w, "txtNombre")->setText("Qel Norte SRL");
    caja(w, "txtDomicilio")->setText("Belgrano 2450");

    ASSERT_NO_FATAL_FAILURE(otraVersionActualiza(CadenaConexion));
    // the workstation's reads go on
    auto estacion = bd::pool::deLaEstacion(CadenaConexion);
    bool ok = false;
    EXPECT_EQ(estacion->valor("SELECT COUNT(*) FROM empresa", {}, &ok).toInt(), 1);
    EXPECT_TRUE(ok) << estacion->error().descripcion.toStdString();

    dialogos.limpiar();
    boton(w, "cmdOk")->click();
    // one box, in words: neither the error's number nor the statement, nor the window's own
    ASSERT_EQ(dialogos.mostrados.size(), 1) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_TRUE(dialogos.mostrados[0].texto.startsWith("No se grabó nada.\nLa base de datos fue actualizada por una versión "
                                                       "más nueva del programa"))
        << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(dialogos.mostrados[0].texto.count("No se grabó nada."), 1);
    EXPECT_TRUE(enEdicion(w)) << "the record stays in its mode, to be saved once the workstation is updated";
    EXPECT_EQ(caja(w, "txtNombre")->text(), "Qel Norte SRL");
    EXPECT_EQ(caja(w, "txtDomicilio")->text(), "Belgrano 2450");
    EXPECT_EQ(empresas(), 1);
    EXPECT_EQ(valor("SELECT Emp_Nombre FROM empresa").toString(), "Servicios Qel SA");
    cerrarVentanas();
}

INSTANTIATE_TEST_SUITE_P(AltaYCambio, VersionNuevaEnUso, ::testing::Values("cmdAgregar", "cmdEditar"));

// A delete after the upgrade, of a row nothing uses (the frame's delete that counts the users)
// and of a case's entry (the frame's plain delete): one box in words, the row kept.
TEST_F(VersionNueva, BorrarLoDiceEnPalabrasYNoBorra)
{
    sql("INSERT INTO Vendedor (Ven_Desc) VALUES ('Oficina Central')");
    sql("INSERT INTO CasoDetalle (CDet_Caso, CDet_Desc, CDet_UserAlta) VALUES (4501, 'Se pasan 1.250 pólizas', 'ana')");
    ASSERT_NO_FATAL_FAILURE(otraVersionActualiza(CadenaConexion));
    auto* w = abrir("frmVendedor");
    ASSERT_EQ(grilla(w)->Rows(), 1);
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    boton(w, "cmdBorrar")->click();
    QStringList m;
    for (const auto& d : dialogos.mostrados)
        if (!(d.estilo & ui::vbYesNo)) m << d.texto;
    ASSERT_EQ(m.size(), 1) << m.join(" | ").toStdString();
    EXPECT_TRUE(m[0].startsWith("No se borró nada.\nLa base de datos fue actualizada por una versión más nueva")) << m[0].toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Vendedor").toInt(), 1);

    clsCasoDetalle d;
    d.Id = valor("SELECT MAX(CDet_Id) FROM CasoDetalle").toInt();
    dialogos.limpiar();
    EXPECT_FALSE(d.deleteDetalle());
    ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_TRUE(dialogos.ultimo().startsWith("No se borró nada.\nLa base de datos fue actualizada")) << dialogos.ultimo().toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CasoDetalle").toInt(), 1);
    cerrarVentanas();
}
