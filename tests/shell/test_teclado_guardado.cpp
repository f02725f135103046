// Esc after a store, and Esc over typed work, in the windows that add rows: what was stored is
// not asked about again, and what was typed goes only when the user says so.
#include <QPushButton>
#include "common/factuprueba.h"
#include "common/ventanaprueba.h"
#include "customers/clsClientes.h"
#include "customers/frmDCliente.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <functional>

using namespace prueba;

namespace {

// Drives data-entry windows the way a user would, typing, storing and closing, then checks how
// many discard questions appeared and how many rows the table holds. A first fixture supplies the
// typing helpers and a list of windows with the data each one takes; a second, built on it, puts
// the windows inside a main window's area and closes them by key or by the frame. Both lean on the
// shared dialogos, which records the messages shown and holds the prepared answers, so it has to
// be cleared before a close whose questions are counted. Closed windows go away by deferred
// deletion, so the tests flush those events and follow the windows through QPointer.
class EscTrasGuardar : public VentanaPrueba {
protected:
    // A box typed into by the user (what the window puts in itself carries no such mark).
    static void tipear(QWidget* f, const char* nombre, const QString& texto)
    {
        auto* e = requerir(f->findChild<QLineEdit*>(nombre), nombre);
        // The order matters: setText resets a QLineEdit's modified flag, so the mark of user
        // typing has to be set after the text.
        e->setText(texto);
        e->setModified(true);
    }
    static void elegir(QWidget* f, const char* nombre, const QString& valor)
    {
        requerir(f->findChild<ui::ComboLista*>(nombre), nombre)->setValue(valor);
    }
    static void esc(ui::Formulario* f)
    {
        // The key goes to the focused control when it lies inside this window; with the focus
        // elsewhere or nowhere, it goes to the window itself, so the key cannot land in another
        // one.
        QWidget* foco = QApplication::focusWidget();
        QWidget* a = foco && f->isAncestorOf(foco) ? foco : f;
        QKeyEvent p(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(a, &p);
        QCoreApplication::processEvents();
    }
    int preguntas() const
    {
        // Counts what was recorded since dialogos was last cleared, leaving other messages out.
        // The match is on the exact text: if the wording changes in the program, the checks that
        // expect 0 would go on passing without proving anything.
        int n = 0;
        for (const auto& m : dialogos.mostrados)
            if (m.tipo == "msgbox" && m.texto == QString::fromUtf8("¿Descarta los cambios?")) ++n;
        return n;
    }

    struct Caso {
        const char* ventana;
        // Joined as it stands into a SELECT COUNT(*), so it must be a plain table name.
        const char* tabla;
        const char* caja;   // a box the row is typed in, kept by No
        // Runs after Agregar and only fills in the controls; pressing cmdOk, or not, is left to
        // the test.
        std::function<void(ui::Formulario*)> llenar;
        // a search typed and run before adding, where the window has one
        std::function<void(ui::Formulario*)> buscar = {};
    };
    // Call it once per test: besides building the list it inserts rows with fixed keys, such as
    // account 101 and company 1, which a second call would insert again.
    std::vector<Caso> casos()
    {
        sql("INSERT INTO Cuentas (Cue_Cod, Cue_Nombre, Cue_Baja) VALUES (101, 'Caja', 0)");
        sql("INSERT INTO Empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Servicios Contables SRL')");
        sql("INSERT INTO Proveedores (Pr_Nombre, Pr_Provincia, Pr_CUIT) VALUES ('Gas del Sur SA', 1, '30-50000001-7')");
        // The insert gives no Pr_Id, so the number is read back; the purchases case types it as
        // its supplier code.
        const int prov = valor("SELECT MAX(Pr_Id) FROM Proveedores").toInt();
        // Builds the filling step for windows that need just a name. The text is captured by value
        // because the step runs long after this call has returned.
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
                 // Amounts are typed with a dot for thousands and a comma for decimals: this is
                 // 125000.50.
                 tipear(f, "mskImporte", "125.000,50");
                 tipear(f, "mskDto", "5");
             },
             [](ui::Formulario* f) {
                 // The search box is marked as typed too, so the check after the store also covers
                 // that a used search does not bring up the question on Esc.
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
                 // The account inserted at the start of casos().
                 elegir(f, "cboCuenta", "101");
                 tipear(f, "mskImporte", "12.500,75");
                 tipear(f, "txtDetalle", "Resmas y toner");
                 tipear(f, "txtCompro", "4512");
             }},
            {"frmCompras", "Compras", "txtNro2",
             [prov](ui::Formulario* f) {
                 // prov is captured by value, since casos() has ended by the time this runs.
                 tipear(f, "txtAno", "2024");
                 elegir(f, "cboMes", "3");
                 elegir(f, "cboEmpresa", "1");
                 tipear(f, "txtNro1", "12");
                 tipear(f, "txtNro2", "345");
                 tipear(f, "txtCodPro", QString::number(prov));
                 // The three amounts agree: 1000000 plus 210000 is 1210000.
                 tipear(f, "mskBaseImponible", "1000000");
                 tipear(f, "mskIVA", "210000");
                 tipear(f, "mskTotal", "1210000");
             }},
        };
    }
    // Agregar as the user presses it (the typing starts from the window's own state).
    static void agregar(ui::Formulario* f)
    {
        // click() runs the connected slots before returning; what they post is handled next, so
        // the typing starts once the window has settled.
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
        // Counted per window rather than taken as zero, because casos() has already put a row in
        // Proveedores.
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
        // If the store asked nothing, the Yes prepared for it may still be waiting; it is dropped
        // so that Esc runs with no answer ready.
        dialogos.respuestas.clear();
        esc(f);
        // processEvents alone can leave deferred deletions pending; sending them here lets f
        // become null if the window was deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(preguntas(), 0) << "nothing pending after the store";
        EXPECT_TRUE(f.isNull() || !f->isVisible()) << "Esc closes the window";
        ui::DescargarTodas();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // typed and not stored: No keeps it, Yes drops it and stores nothing
        f = abrir(c.ventana);
        // This second round goes without the search, so the question can come only from the row
        // being added.
        agregar(f);
        c.llenar(f);
        auto* caja = requerir(f->findChild<QLineEdit*>(c.caja), c.caja);
        // Read back from the box instead of from the case, so the comparison holds even if the box
        // reshapes what is put in it.
        const QString tecleado = caja->text();
        dialogos.limpiar();
        dialogos.respuestas = {ui::vbNo};
        esc(f);
        EXPECT_EQ(preguntas(), 1);
        // Fatal on purpose: the lines below use f and caja, which dies with its window.
        ASSERT_FALSE(f.isNull());
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(caja->text(), tecleado);
        EXPECT_TRUE(caja->isEnabled() && !caja->isReadOnly()) << "still adding";
        dialogos.limpiar();
        dialogos.respuestas = {ui::vbYes};
        esc(f);
        EXPECT_EQ(preguntas(), 1);
        // Yes may close the window or just end the adding, so a changed, disabled or read-only box
        // also counts. The window is tested first because caja must not be touched once it is
        // gone.
        EXPECT_TRUE(f.isNull() || !f->isVisible() || caja->text() != tecleado || !caja->isEnabled() || caja->isReadOnly())
            << "the typed row is dropped";
        // The one extra row is the one stored in the first half: starting from 1, the count must
        // still be 2.
        EXPECT_EQ(valor(contar).toInt(), antes + 1) << "nothing more stored";
        ui::DescargarTodas();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Every way the user closes a window over typed work asks as Esc does: No keeps the window
// and what was typed, Sí closes it and stores nothing; with nothing typed it closes without a
// question. The windows are children of a main window's area, as in the program.
class CierreConTecleado : public EscTrasGuardar {
protected:
    enum class Via { Esc, CtrlF4, Boton };
    static const char* nombreVia(Via v) { return v == Via::Esc ? "Esc" : v == Via::CtrlF4 ? "Ctrl+F4" : "botón cerrar"; }

    void SetUp() override
    {
        EscTrasGuardar::SetUp();
        principal_ = new QMainWindow;
        principal_->setObjectName("mdiMenu"); // closed by the fixture
        area_ = new QMdiArea(principal_);
        principal_->setCentralWidget(area_);
        // From here on the windows opened get a frame inside this area, which the tests confirm by
        // casting marco() to QMdiSubWindow.
        ui::fijarAreaMdi(area_);
        principal_->resize(1366, 768);
        // Needed for cerrada(): a child is not visible while its main window is hidden, so open
        // windows would look closed.
        principal_->show();
    }
    void TearDown() override
    {
        // Done before the base teardown, which closes the main window; the area belongs to it, and
        // ui would otherwise keep a pointer to a deleted widget.
        ui::fijarAreaMdi(nullptr);
        EscTrasGuardar::TearDown();
    }

    // As the user closes it: the key where he was typing, or the frame's own close button.
    static void cerrarPor(ui::Formulario* f, QWidget* caja, Via v)
    {
        if (v == Via::Esc) {
            // caja plays no part here: esc() picks the target from the current focus.
            esc(f);
        } else if (v == Via::CtrlF4) {
            caja->setFocus();
            QKeyEvent k(QEvent::KeyPress, Qt::Key_F4, Qt::ControlModifier);
            QApplication::sendEvent(caja, &k);
        } else {
            // The close can be refused, and its result is not read; callers look at cerrada()
            // instead.
            f->marco()->close();
        }
        QCoreApplication::processEvents();
        // After this caja may point to a deleted box, so callers must fetch it again or leave it
        // alone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Hidden counts as closed, since a window may be unloaded before its object is deleted.
    static bool cerrada(const QPointer<ui::Formulario>& f) { return f.isNull() || !f->isVisible(); }

    // No keeps the window and the text, Sí closes it; one question each time.
    void noLaGuardaSiLaCierra(QPointer<ui::Formulario> f, QLineEdit* caja, Via v)
    {
        const QString tecleado = caja->text();
        dialogos.limpiar();
        dialogos.respuestas = {ui::vbNo};
        cerrarPor(f, caja, v);
        EXPECT_EQ(preguntas(), 1) << qPrintable(dialogos.mensajes().join(" | "));
        // A fatal failure leaves only this helper; the calling test goes on with its own checks.
        ASSERT_FALSE(cerrada(f)) << "No keeps the window";
        EXPECT_EQ(caja->text(), tecleado);
        EXPECT_TRUE(caja->isEnabled() && !caja->isReadOnly()) << "the work can go on";
        dialogos.limpiar();
        dialogos.respuestas = {ui::vbYes};
        cerrarPor(f, caja, v);
        EXPECT_EQ(preguntas(), 1) << qPrintable(dialogos.mensajes().join(" | "));
        EXPECT_TRUE(cerrada(f)) << "Sí closes it";
        dialogos.respuestas.clear();
    }

    // Takes the customer first and then three cells of row 0, which make a single line. It throws
    // because ASSERT macros cannot be used in a function that returns a value.
    frmFactu* facturaConClienteYLinea()
    {
        auto* w = requerir(dynamic_cast<frmFactu*>(abrir("frmFactu")), "frmFactu");
        w->txtCliente->setText("101");
        w->txtCliente->setModified(true);
        // Called directly, as setting the text from code moves no focus that would set off the
        // validation.
        if (!w->txtCliente_Validate()) throw std::runtime_error("el cliente no se tomó");
        if (!editarCeldaFactura(w, 0, "Descripción", "Honorarios marzo") || !editarCeldaFactura(w, 0, "Cant", "12")
            || !editarCeldaFactura(w, 0, "Precio", "8.250,75"))
            throw std::runtime_error("la línea no se tomó");
        return w;
    }
    void datosFactura()
    {
        sql("INSERT INTO Empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (1, 'Servicios Contables SRL', '30-12345678-1')");
        sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (7, 'Luis')");
        sql("INSERT INTO Imputacion (Impu_Id, Impu_Desc) VALUES (12, 'Servicios')");
        clsClientes k;
        k.Cod = 101;
        k.Nombre = "Estudio Pereyra";
        k.FacNombre = "Pereyra y Asociados SRL";
        k.FacDomicilio = "San Martín 1450";
        k.FacLocalidad = "Villa María";
        k.FacCPA = "5900";
        k.FacProv = 3;
        k.CUIT = "30712345674";
        k.TipoIva = 1;
        k.Empresa = 1;
        k.CondiPago = 2;
        k.Vendedor = 7;
        k.Imputacion = 12;
        // Added last, once the company, seller and imputation it names by number (1, 7 and 12)
        // exist.
        ASSERT_TRUE(k.addCliente());
    }

    QMainWindow* principal_ = nullptr;
    QMdiArea* area_ = nullptr;
};

TEST_F(CierreConTecleado, CtrlF4YElBotonCerrarPreguntanEnLasVentanasDeMantenimiento)
{
    IdUsuario = 1;
    for (const Caso& c : casos()) {
        for (const Via v : {Via::CtrlF4, Via::Boton}) {
            SCOPED_TRACE(std::string(c.ventana) + " " + nombreVia(v));
            const QString contar = QString("SELECT COUNT(*) FROM ") + c.tabla;
            const int antes = valor(contar).toInt();

            // nothing typed: it closes at once
            QPointer<ui::Formulario> f = abrir(c.ventana);
            ASSERT_TRUE(qobject_cast<QMdiSubWindow*>(f->marco())) << "a child of the main window";
            auto* caja = requerir(f->findChild<QLineEdit*>(c.caja), c.caja);
            dialogos.limpiar();
            cerrarPor(f, caja, v);
            EXPECT_EQ(preguntas(), 0);
            EXPECT_TRUE(cerrada(f));
            ui::DescargarTodas();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

            // a row being added
            f = abrir(c.ventana);
            if (c.buscar) c.buscar(f);
            agregar(f);
            c.llenar(f);
            // The box is looked up again because the earlier one belonged to the window just
            // closed.
            noLaGuardaSiLaCierra(f, requerir(f->findChild<QLineEdit*>(c.caja), c.caja), v);
            EXPECT_EQ(valor(contar).toInt(), antes) << "nothing stored";
            ui::DescargarTodas();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

TEST_F(CierreConTecleado, LaFacturaConClienteYLineaPreguntaPorCadaVia)
{
    datosFactura();
    IdUsuario = 1;
    for (const Via v : {Via::Esc, Via::CtrlF4, Via::Boton}) {
        SCOPED_TRACE(nombreVia(v));
        QPointer<ui::Formulario> f = abrir("frmFactu");
        dialogos.limpiar();
        cerrarPor(f, static_cast<frmFactu*>(f.data())->txtCliente, v);
        EXPECT_EQ(preguntas(), 0) << "nothing typed";
        EXPECT_TRUE(cerrada(f));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        frmFactu* w = facturaConClienteYLinea();
        f = w;
        ASSERT_TRUE(qobject_cast<QMdiSubWindow*>(w->marco()));
        // The three cell edits must have landed in the same line.
        ASSERT_EQ(w->FilasLineas(), 1);
        noLaGuardaSiLaCierra(f, w->txtCliente, v);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas").toInt(), 0);
        ui::DescargarTodas();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A new customer's record is a dialog: Esc and its close button ask; the program closing it
// (its own script done) does not.
TEST_F(CierreConTecleado, ElAltaDeClientePreguntaConEscYConElBotonCerrar)
{
    sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (3, 'Juan'), (6, 'Pedro')");
    sql("INSERT INTO Zonas (Zona_Id, Zona_Desc) VALUES (2, 'Norte'), (7, 'Sur')");
    sql("INSERT INTO Despacho (Desp_Id, Desp_Desc) VALUES (1, 'Correo'), (2, 'Retira')");
    sql("INSERT INTO Imputacion (Impu_Id, Impu_Desc) VALUES (11, 'General')");
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (10, 'Empresa Diez')");
    IdUsuario = 1;
    for (const Via v : {Via::Esc, Via::Boton}) {
        for (const bool tecleando : {false, true}) {
            SCOPED_TRACE(std::string(nombreVia(v)) + (tecleando ? " con datos" : " vacía"));
            bool abiertaTrasNo = false, cerradaTrasSi = false;
            QString quedo;
            // -1 means the step was not reached, so a script that does not run fails the checks
            // below instead of passing as 0 questions.
            int preguntasNo = -1, preguntasSi = -1;
            // The dialog is driven from this script while it is open modally. Its findings go into
            // the variables outside, because the window may be gone when they are checked.
            ui::fijarGuionModal([&](ui::Formulario* g) {
                QPointer<ui::Formulario> f(g);
                auto* w = static_cast<frmDCliente*>(g);
                EXPECT_EQ(w->Caption(), QString::fromUtf8("Datos del Cliente [Alta]"));
                if (tecleando) {
                    tipear(w, "txtCodigo", "845");
                    tipear(w, "txtNombre", "Farmacia Del Centro");
                    tipear(w, "txtDomicilio", "Belgrano 230");
                    w->txtNombre->setFocus();
                    dialogos.limpiar();
                    dialogos.respuestas = {ui::vbNo};
                    cerrarPor(f, w->txtNombre, v);
                    preguntasNo = preguntas();
                    abiertaTrasNo = !cerrada(f);
                    if (f) quedo = w->txtNombre->text();
                }
                // If No closed the window after all, the second close is skipped and preguntasSi
                // stays at -1, which fails below.
                if (!f) return;
                dialogos.limpiar();
                // Yes is ready for the empty record too, but there the count has to stay at 0.
                dialogos.respuestas = {ui::vbYes};
                cerrarPor(f, static_cast<frmDCliente*>(f.data())->txtNombre, v);
                preguntasSi = preguntas();
                cerradaTrasSi = f.isNull() || f->descargado();
            });
            ui::MostrarConTag("frmDCliente", "Agregar", ui::Modo::Modal);
            // The script holds references to this round's variables, so it is removed before they
            // go out of scope.
            ui::fijarGuionModal(nullptr);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (tecleando) {
                EXPECT_EQ(preguntasNo, 1);
                EXPECT_TRUE(abiertaTrasNo);
                EXPECT_EQ(quedo, "Farmacia Del Centro");
            }
            EXPECT_EQ(preguntasSi, tecleando ? 1 : 0);
            EXPECT_TRUE(cerradaTrasSi);
            EXPECT_EQ(valor("SELECT COUNT(*) FROM Clientes").toInt(), 0);
        }
    }
}

} // namespace
