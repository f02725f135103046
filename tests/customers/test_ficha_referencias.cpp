// The customer record window whose salesman another workstation deleted after it opened: the
// save is refused with the salesman named, the window stays open with what was typed, and a
// save with another salesman goes through.
#include "catalogs/clsVendedor.h"
#include "common/ventanaprueba.h"
#include "customers/clientes_en_listas.h"
#include "customers/frmDCliente.h"
#include "platform/ui/grilla.h"
#include "shell/globales.h"
#include <QApplication>
#include <QPointer>

using namespace prueba;

namespace test_ficha_referencias {

class FichaReferencias : public VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        if (HasFatalFailure()) return;
        sql("DELETE FROM Usuarios");
        sql("INSERT INTO Usuarios (User_Id, User_Nombre) VALUES (1, 'Ana')");
        sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (900, 'Juan Pérez'), (901, 'Ana Gómez')");
        sql("INSERT INTO Zonas (Zona_Id, Zona_Desc) VALUES (2, 'Norte')");
        sql("INSERT INTO Despacho (Desp_Id, Desp_Desc) VALUES (1, 'Correo')");
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (10, 'Qel SA')");
        IdUsuario = 1;
    }

    // The record window open to add a customer, with the fields a save requires typed.
    QPointer<frmDCliente> abrirAlta(const QString& codigo, const QString& nombre, const QString& domicilio,
                                    const QString& localidad)
    {
        ClienteActual = 0;
        QPointer<frmDCliente> w = dynamic_cast<frmDCliente*>(ui::crearVentana("frmDCliente"));
        if (!w) return w;
        w->cargar();
        w->Tag = "Agregar";
        ui::MostrarVentana(w, ui::Modo::Separada);
        QApplication::processEvents();
        w->txtCodigo->setText(codigo);
        w->txtNombre->setText(nombre);
        w->txtDomicilio->setText(domicilio);
        w->txtLocalidad->setText(localidad);
        w->txtLicencia->setText("LIC" + codigo);
        return w;
    }
    static void grabar(frmDCliente* w)
    {
        w->cmdOk->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(FichaReferencias, VendedorBorradoDespuesDeAbrirNoGuardaYConservaLoTipeado)
{
    ClienteActual = 0;
    QPointer<frmDCliente> w = dynamic_cast<frmDCliente*>(ui::crearVentana("frmDCliente"));
    ASSERT_TRUE(w);
    w->cargar();
    w->Tag = "Agregar";
    ui::MostrarVentana(w, ui::Modo::Separada);
    QApplication::processEvents();
    w->txtCodigo->setText("4120");
    w->txtNombre->setText("Ferretería Ñandú");
    w->txtDomicilio->setText("Av. Rivadavia 4500");
    w->txtLocalidad->setText("Caballito");
    w->txtLicencia->setText("LIC4120");
    ASSERT_EQ(w->cboVendedor->Value(), "900");
    w->cboZona->setValue("2");
    const int mensajesAntes = dialogos.mensajes().size();

    clsVendedor otroPuesto;
    otroPuesto.Id = 900;
    ASSERT_TRUE(otroPuesto.deleteVendedor());

    w->cmdOk->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(w && w->isVisible()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_TRUE(dialogos.mensajes().contains("El Vendedor 'Juan Pérez' ya no existe: elija otro y vuelva a grabar."))
        << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Clientes").toInt(), 0);
    EXPECT_EQ(w->txtNombre->text(), "Ferretería Ñandú");
    EXPECT_EQ(w->txtCodigo->text(), "4120");
    // one box, and the deleted salesman is no longer offered; the other choices stay
    EXPECT_EQ(dialogos.mensajes().size(), mensajesAntes + 1) << dialogos.mensajes().join("|").toStdString();
    for (int i = 0; i < w->cboVendedor->Rows(); ++i) EXPECT_NE(w->cboVendedor->columna(i, 0), "900");
    EXPECT_EQ(w->cboVendedor->Value(), "");
    EXPECT_EQ(w->cboZona->Value(), "2");

    w->cboVendedor->setValue("901");
    w->cmdOk->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull() || !w->isVisible()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(valor("SELECT Cli_Vendedor FROM Clientes WHERE Cli_Cod = 4120").toInt(), 901);
    EXPECT_EQ(clientesFueraDeLasListas(cn()), 0);
}

// Rows removed outside the program (nothing records their delete) after the window opened: a
// customer stored with their codes would be in no list, so the save names them, stores nothing
// and keeps what was typed; with rows for every code it stores, and every customer is listed.
TEST_F(FichaReferencias, CodigosSinFilaNoSeGuardanPorqueNingunaListaLosMostraria)
{
    QPointer<frmDCliente> w = abrirAlta("4121", "Estudio Contable Ñandú", "Florida 520, 3° B", "San Nicolás");
    ASSERT_TRUE(w);
    w->cboVendedor->setValue("900");
    w->cboZona->setValue("2");
    ASSERT_EQ(w->cboVendedor->Value(), "900");
    ASSERT_EQ(w->cboZona->Value(), "2");

    sql("DELETE FROM Vendedor WHERE Ven_Id = 900");
    sql("DELETE FROM Zonas WHERE Zona_Id = 2");
    grabar(w);
    ASSERT_TRUE(w && w->isVisible()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(dialogos.ultimo(), QString::fromUtf8("No se puede grabar el cliente: el Vendedor 900 y la Zona 2 no existen."));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Clientes").toInt(), 0);
    EXPECT_EQ(w->txtNombre->text(), QString::fromUtf8("Estudio Contable Ñandú"));

    dialogos.limpiar();
    sql("INSERT INTO Zonas (Zona_Id, Zona_Desc) VALUES (2, 'Norte')");
    grabar(w);
    ASSERT_TRUE(w && w->isVisible()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(dialogos.ultimo(), QString::fromUtf8("No se puede grabar el cliente: el Vendedor 900 no existe."));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Clientes").toInt(), 0);

    w->cboVendedor->setValue("901");
    grabar(w);
    EXPECT_TRUE(w.isNull() || !w->isVisible()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(valor("SELECT Cli_Vendedor FROM Clientes WHERE Cli_Cod = 4121").toInt(), 901);
    EXPECT_EQ(clientesFueraDeLasListas(cn()), 0);
}

} // namespace test_ficha_referencias
