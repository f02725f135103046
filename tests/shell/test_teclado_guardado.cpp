// Esc after a store, and Esc over typed work, in the windows that add rows: what was stored is
// not asked about again, and what was typed goes only when the user says so.
#include "common/ventanaprueba.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <functional>

using namespace prueba;

namespace {

class EscTrasGuardar : public VentanaPrueba {
protected:
    // A box typed into by the user (what the window puts in itself carries no such mark).
    static void tipear(QWidget* f, const char* nombre, const QString& texto)
    {
        auto* e = requerir(f->findChild<QLineEdit*>(nombre), nombre);
        e->setText(texto);
        e->setModified(true);
    }
    static void elegir(QWidget* f, const char* nombre, const QString& valor)
    {
        requerir(f->findChild<ui::ComboLista*>(nombre), nombre)->setValue(valor);
    }
    static void esc(ui::Formulario* f)
    {
        QWidget* foco = QApplication::focusWidget();
        QWidget* a = foco && f->isAncestorOf(foco) ? foco : f;
        QKeyEvent p(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(a, &p);
        QCoreApplication::processEvents();
    }
    int preguntas() const
    {
        int n = 0;
        for (const auto& m : dialogos.mostrados)
            if (m.tipo == "msgbox" && m.texto == QString::fromUtf8("¿Descarta los cambios?")) ++n;
        return n;
    }

    struct Caso {
        const char* ventana;
        const char* tabla;
        const char* caja;   // a box the row is typed in, kept by No
        std::function<void(ui::Formulario*)> llenar;
        // a search typed and run before adding, where the window has one
        std::function<void(ui::Formulario*)> buscar = {};
    };
    std::vector<Caso> casos()
    {
        sql("INSERT INTO Cuentas (Cue_Cod, Cue_Nombre, Cue_Baja) VALUES (101, 'Caja', 0)");
        sql("INSERT INTO Empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Servicios Contables SRL')");
        sql("INSERT INTO Proveedores (Pr_Nombre, Pr_Provincia, Pr_CUIT) VALUES ('Gas del Sur SA', 1, '30-50000001-7')");
        const int prov = valor("SELECT MAX(Pr_Id) FROM Proveedores").toInt();
        auto nombre = [](const QString& n) { return [n](ui::Formulario* f) { tipear(f, "txtNombre", n); }; };
        return {
            {"frmVendedor", "Vendedor", "txtNombre", nombre("Sucursal Rosario")},
            {"frmZonas", "Zonas", "txtNombre", nombre("Zona Sur")},
            {"frmDespacho", "Despacho", "txtNombre", nombre("Correo Andreani")},
            {"frmCondiPago", "CondiPago", "txtNombre", nombre("30 días fecha factura")},
            {"frmImputacion", "Imputacion", "txtNombre", nombre("Honorarios")},
            {"frmIva", "Iva", "txtNombre",
             [](ui::Formulario* f) {
                 tipear(f, "txtNombre", "Monotributo Social");
                 tipear(f, "txtNomCorto", "MS");
                 tipear(f, "mskTasa", "10,5");
                 elegir(f, "cboTipoFac", "2");
             }},
            {"frmArticulos", "Articulos", "txtNombre",
             [](ui::Formulario* f) {
                 tipear(f, "txtNombre", "Abono mensual sueldos");
                 tipear(f, "txtLeyenda", "Liquidación de 25 empleados");
                 tipear(f, "mskImporte", "125.000,50");
                 tipear(f, "mskDto", "5");
             },
             [](ui::Formulario* f) {
                 tipear(f, "txtFDesc", "Abono");
                 requerir(f->findChild<QPushButton*>("cmdBuscar"), "cmdBuscar")->click();
             }},
            {"frmProveedores", "Proveedores", "txtNombre",
             [](ui::Formulario* f) {
                 tipear(f, "txtNombre", "Papelera del Plata SRL");
                 tipear(f, "txtDomicilio", "Av. Corrientes 1234");
                 requerir(f->findChild<QComboBox*>("cboProv"), "cboProv")->setCurrentIndex(0);
             },
             [](ui::Formulario* f) {
                 tipear(f, "txtFNom", "Papelera");
                 requerir(f->findChild<QPushButton*>("cmdFiltro"), "cmdFiltro")->click();
             }},
            {"frmUsuarios", "Usuarios", "txtNombre",
             [](ui::Formulario* f) {
                 tipear(f, "txtNombre", "Marta Gómez");
                 tipear(f, "txtPwd", "marta2024");
                 tipear(f, "txtMail", "marta@estudio.com.ar");
             }},
            {"frmCajaChica", "CajaChica", "txtDetalle",
             [](ui::Formulario* f) {
                 elegir(f, "cboTipo", "2");
                 elegir(f, "cboCuenta", "101");
                 tipear(f, "mskImporte", "12.500,75");
                 tipear(f, "txtDetalle", "Resmas y toner");
                 tipear(f, "txtCompro", "4512");
             }},
            {"frmCompras", "Compras", "txtNro2",
             [prov](ui::Formulario* f) {
                 tipear(f, "txtAno", "2024");
                 elegir(f, "cboMes", "3");
                 elegir(f, "cboEmpresa", "1");
                 tipear(f, "txtNro1", "12");
                 tipear(f, "txtNro2", "345");
                 tipear(f, "txtCodPro", QString::number(prov));
                 tipear(f, "mskBaseImponible", "1000000");
                 tipear(f, "mskIVA", "210000");
                 tipear(f, "mskTotal", "1210000");
             }},
        };
    }
    // Agregar as the user presses it (the typing starts from the window's own state).
    static void agregar(ui::Formulario* f)
    {
        requerir(f->findChild<QPushButton*>("cmdAgregar"), "cmdAgregar")->click();
        QCoreApplication::processEvents();
    }
};

TEST_F(EscTrasGuardar, LoGuardadoNoSePreguntaYLoTecleadoSeDescartaSoloConSi)
{
    IdUsuario = 1;
    for (const Caso& c : casos()) {
        SCOPED_TRACE(c.ventana);
        const QString contar = QString("SELECT COUNT(*) FROM ") + c.tabla;
        const int antes = valor(contar).toInt();

        // stored: Esc closes the window without asking about it
        QPointer<ui::Formulario> f = abrir(c.ventana);
        if (c.buscar) c.buscar(f);
        agregar(f);
        c.llenar(f);
        dialogos.limpiar();
        dialogos.respuestas = {ui::vbYes}; // a question on the way (the movement's date) is agreed
        requerir(f->findChild<QPushButton*>("cmdOk"), "cmdOk")->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(valor(contar).toInt(), antes + 1) << qPrintable(dialogos.mensajes().join(" | "));
        dialogos.limpiar();
        dialogos.respuestas.clear();
        esc(f);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(preguntas(), 0) << "nothing pending after the store";
        EXPECT_TRUE(f.isNull() || !f->isVisible()) << "Esc closes the window";
        ui::DescargarTodas();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // typed and not stored: No keeps it, Yes drops it and stores nothing
        f = abrir(c.ventana);
        agregar(f);
        c.llenar(f);
        auto* caja = requerir(f->findChild<QLineEdit*>(c.caja), c.caja);
        const QString tecleado = caja->text();
        dialogos.limpiar();
        dialogos.respuestas = {ui::vbNo};
        esc(f);
        EXPECT_EQ(preguntas(), 1);
        ASSERT_FALSE(f.isNull());
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(caja->text(), tecleado);
        EXPECT_TRUE(caja->isEnabled() && !caja->isReadOnly()) << "still adding";
        dialogos.limpiar();
        dialogos.respuestas = {ui::vbYes};
        esc(f);
        EXPECT_EQ(preguntas(), 1);
        EXPECT_TRUE(f.isNull() || !f->isVisible() || caja->text() != tecleado || !caja->isEnabled() || caja->isReadOnly())
            << "the typed row is dropped";
        EXPECT_EQ(valor(contar).toInt(), antes + 1) << "nothing more stored";
        ui::DescargarTodas();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
