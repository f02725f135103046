// A save that names a row another workstation deleted meanwhile (the customer, the user it is
// for, the company) is refused by the store in one box that names the row: the window adds no
// box of its own, keeps what was typed, stores nothing, and once another is chosen stores the
// row once.
#include "agenda/frmTareas.h"
#include "collections/frmCobranza.h"
#include "collections/frmModiCob.h"
#include "common/ventanaprueba.h"
#include "customers/clsClientes.h"
#include "customers/frmDetalle.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/grilla.h"
#include "shell/clsEmpresa.h"
#include "shell/clsUsuario.h"
#include "shell/globales.h"
#include "support/frmLlamadoDetalle.h"
#include "support/frmLlamadoIngreso.h"
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <functional>

namespace test_guardado_rehusado {

// Declared ahead because each needs the other: the functions in Caso take the fixture by
// reference, while the fixture derives from WithParamInterface<Caso>.
class GuardadoRehusado;

// One window's scenario. The test calls abrirYTipear, borrar, grabar and conservado in that order,
// then elegirOtro and grabar again. The rows in casos() fill these fields by position, so a field
// added here must be added at the same place in each row.
struct Caso {
    const char* nombre;
    // opens the window and types a row that names what borrar deletes
    std::function<ui::Formulario*(GuardadoRehusado&)> abrirYTipear;
    // Runs after the window is filled, so the window still holds the id of a row that is gone by
    // the time it saves.
    std::function<void(GuardadoRehusado&)> borrar;
    // Called twice on the same window, so it holds just the click and leaves the typing to the
    // other steps.
    std::function<void(ui::Formulario*)> grabar;
    // Compared with the whole list of boxes shown, so it must match the full text, including the
    // name quoted from the deleted row.
    QString negativa;
    // what was typed is still there, ready to save again
    std::function<bool(ui::Formulario*)> conservado;
    // chooses a row that exists; none where the window cannot choose another
    std::function<void(ui::Formulario*)> elegirOtro;
    // Each query must give 0 after the refusal and 1 after the accepted save, so it must not match
    // a row that abrirYTipear itself inserts.
    QStringList guardadas;   // each counts the stored rows of the save
};

// GoogleTest finds this by argument lookup and prints the case name when a test fails, instead of
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Caso& c) { return os << c.nombre; }

// The case lambdas are not members, so they reach only public names. That is why the helpers are
// public and the using lines republish three names of the base.
class GuardadoRehusado : public prueba::VentanaPrueba, public ::testing::WithParamInterface<Caso> {
public:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        // A fatal assertion in the base SetUp returns from that function only, so it has to be
        // checked here before any row is inserted.
        if (HasFatalFailure()) return;
        // User 1 is the one logged in, 7 is the one the cases delete, and 5 is the one chosen
        // afterwards.
        sql("INSERT INTO Usuarios (User_Id, User_Nombre, User_Pwd, User_Activo) VALUES (1, 'Ana', '', 1), "
            "(5, 'Carla Ruiz', '', 1), (7, 'Temporal', '', 1)");
        // Company 1 gets deleted and 2 replaces it. Both customers are inserted with company 2, so
        // deleting 1 leaves them with a company that exists.
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Servicios Qel SA'), (2, 'Qel Norte SRL')");
        cliente(40, "Librería Del Sur SA");
        cliente(41, "Ferretería Norte SRL");
        IdUsuario = 1;
        NombreUsuario = "Ana";
    }
    void TearDown() override
    {
        // These globals outlive the fixture. The customer pair is set by the note case alone but
        // cleared after each case, so the next one does not start with a customer already chosen.
        NombreUsuario.clear();
        ClienteActual = 0;
        NombreCliente.clear();
        VentanaPrueba::TearDown();
    }
    void cliente(int cod, const QString& nombre)
    {
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_Empresa, Cli_Estado, Cli_Prov, Cli_Imputacion, "
            "Cli_CondiPago, Cli_TipoIva, Cli_FacProv, Cli_Tarjeta, Cli_Vendedor, Cli_Zona, Cli_Version, Cli_UserAlta, "
            "Cli_UserModi, Cli_Despacho, Cli_Etiqueta, Cli_Negro, Cli_Saldo, Cli_Tel) VALUES ("
            + QString::number(cod) + ", " + bd::Texto(nombre) + ", " + bd::Texto(nombre)
            + ", 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, '011 4555-1234')");
    }
    // Deleted by another workstation, through the same classes its windows use.
    void borrarUsuario(int id)
    {
        // ASSERT_TRUE leaves only this helper when the delete fails, so the test body checks
        // HasFatalFailure once borrar returns.
        clsUsuario u(cn());
        u.Id = id;
        ASSERT_TRUE(u.deleteUsuario());
    }
    void borrarCliente(int cod)
    {
        clsClientes c(cn());
        c.Cod = cod;
        ASSERT_TRUE(c.deleteClientes());
    }
    // The tag tells the window what to open on: the word Cliente for notes, or the id of a stored
    // call or payment. It stays empty for windows that start a new row.
    ui::Formulario* abrirSeparada(const QString& nombre, const QString& tag = QString())
    {
        return prueba::requerir(ui::MostrarConTag(nombre, tag, ui::Modo::Separada), nombre.toStdString());
    }
    int cuenta(const QString& consulta) { return valor(consulta).toInt(); }
    using VentanaPrueba::dialogos;
    using VentanaPrueba::sql;
    using VentanaPrueba::valor;
};

const QString NOTA = "Pidió presupuesto de 12 puestos a $ 1.234,56 cada uno";
const QString ASUNTO = "No imprime la factura B 0004-00012345";
const QString TAREA = "Llamar por la renovación de 25 licencias";

const std::vector<Caso>& casos()
{
    static const std::vector<Caso> v{
        {"NotaDeUnClienteBorrado",
         [](GuardadoRehusado& t) {
             // Set before the window opens, since the tag carries no customer id. The name is the
             // one the refusal is expected to quote.
             ClienteActual = 40;
             NombreCliente = "Librería Del Sur SA";
             auto* w = dynamic_cast<frmDetalle*>(t.abrirSeparada("frmDetalle", "Cliente"));
             // The cast gives null for a missing window or one of another class. Both returns are
             // cast to the base pointer because a lambda without a declared return type needs the
             // same type in each return. The null then stops the test at its first ASSERT_TRUE.
             if (!w) return static_cast<ui::Formulario*>(nullptr);
             w->cmdAgregar->click();
             w->txtDetalle->setPlainText(NOTA);
             return static_cast<ui::Formulario*>(w);
         },
         [](GuardadoRehusado& t) { t.borrarCliente(40); },
         [](ui::Formulario* f) { dynamic_cast<frmDetalle*>(f)->cmdOk->click(); },
         "El Cliente 'Librería Del Sur SA' ya no existe: elija otro y vuelva a grabar.",
         [](ui::Formulario* f) {
             auto* w = dynamic_cast<frmDetalle*>(f);
             // The text alone would not prove that the user can retry: a read-only box or a hidden
             // cmdOk would keep the note and still block a second save.
             return w->txtDetalle->toPlainText() == NOTA && !w->txtDetalle->isReadOnly() && !w->cmdOk->isHidden();
         },
         {},
         {"SELECT count(*) FROM Detalle"}},
        {"LlamadoParaUnUsuarioBorrado",
         [](GuardadoRehusado& t) {
             auto* w = dynamic_cast<frmLlamadoIngreso*>(t.abrirSeparada("frmLlamadoIngreso"));
             if (!w) return static_cast<ui::Formulario*>(nullptr);
             w->txtNombre->setText("Sr. Gómez");
             w->txtTelefono->setText("011 4555-1234");
             w->txtAsunto->setText(ASUNTO);
             w->txtDesc->setPlainText("Sale en blanco desde la actualización");
             // Picks the user by id. The refusal is expected to show the name stored for 7, which
             // is Temporal.
             w->cboDestinatario->setValue("7");
             return static_cast<ui::Formulario*>(w);
         },
         [](GuardadoRehusado& t) { t.borrarUsuario(7); },
         [](ui::Formulario* f) { dynamic_cast<frmLlamadoIngreso*>(f)->cmdAgregar->click(); },
         "El Usuario 'Temporal' ya no existe: elija otro y vuelva a grabar.",
         [](ui::Formulario* f) {
             auto* w = dynamic_cast<frmLlamadoIngreso*>(f);
             return w->txtAsunto->text() == ASUNTO && w->txtNombre->text() == "Sr. Gómez"
                 && w->txtTelefono->text() == "011 4555-1234"
                 && w->txtDesc->toPlainText() == "Sale en blanco desde la actualización";
         },
         [](ui::Formulario* f) { dynamic_cast<frmLlamadoIngreso*>(f)->cboDestinatario->setValue("5"); },
         {"SELECT count(*) FROM Llamados", "SELECT count(*) FROM LlamadosD WHERE LlD_UserDerivado = 5"}},
        {"TareaParaUnUsuarioBorrado",
         [](GuardadoRehusado& t) {
             auto* w = dynamic_cast<frmTareaAgregar*>(t.abrirSeparada("frmTareaAgregar"));
             if (!w) return static_cast<ui::Formulario*>(nullptr);
             w->txtDesc->setPlainText(TAREA);
             w->cboUsuario->setValue("7");
             w->fecVence->setDate(QDate(2026, 12, 30));
             return static_cast<ui::Formulario*>(w);
         },
         [](GuardadoRehusado& t) { t.borrarUsuario(7); },
         [](ui::Formulario* f) { dynamic_cast<frmTareaAgregar*>(f)->cmdAgregar->click(); },
         "El Usuario 'Temporal' ya no existe: elija otro y vuelva a grabar.",
         [](ui::Formulario* f) {
             auto* w = dynamic_cast<frmTareaAgregar*>(f);
             // Visibility is checked as well, because a window that was closed but not destroyed
             // would still return the typed text.
             return w->isVisible() && w->txtDesc->toPlainText() == TAREA && w->fecVence->date() == QDate(2026, 12, 30);
         },
         [](ui::Formulario* f) { dynamic_cast<frmTareaAgregar*>(f)->cboUsuario->setValue("5"); },
         {"SELECT count(*) FROM Tareas WHERE Tar_Usuario = 5 AND Tar_Propietario = 1"}},
        {"ReciboDeUnaEmpresaBorrada",
         [](GuardadoRehusado& t) {
             auto* w = dynamic_cast<frmCobranza*>(t.abrirSeparada("frmCobranza"));
             if (!w) return static_cast<ui::Formulario*>(nullptr);
             w->txtCodigo->setText("41");
             // setText does not emit editingFinished, so the signal is sent by hand, as if the
             // user had left the field.
             emit w->txtCodigo->editingFinished();
             // Chosen after the signal above, so nothing run by that signal can replace this
             // company.
             w->cboEmpresa->setValue("1");
             w->txtRecibo->setText("1520");
             // Typed with dots for thousands and a comma for decimals. The stored payment is then
             // looked up as 1234567.89, which also checks the conversion.
             w->mskImporte->setText("1.234.567,89");
             return static_cast<ui::Formulario*>(w);
         },
         // from the company window of the same workstation
         [](GuardadoRehusado&) {
             clsEmpresa e;
             e.Id = 1;
             ASSERT_TRUE(e.deleteEmpresa());
         },
         [](ui::Formulario* f) { dynamic_cast<frmCobranza*>(f)->cmdAplicar->click(); },
         "La Empresa 'Servicios Qel SA' ya no existe: elija otra y vuelva a grabar.",
         [](ui::Formulario* f) {
             auto* w = dynamic_cast<frmCobranza*>(f);
             return w->txtCodigo->text() == "41" && w->txtRecibo->text() == "1520" && w->mskImporte->text() == "1.234.567,89";
         },
         [](ui::Formulario* f) { dynamic_cast<frmCobranza*>(f)->cboEmpresa->setValue("2"); },
         {"SELECT count(*) FROM Pagos WHERE Pag_Cliente = 41 AND Pag_Recibo = 1520 AND Pag_Empresa = 2 "
          "AND Pag_Importe = 1234567.89"}},
        {"PasoDeLlamadoParaUnUsuarioBorrado",
         [](GuardadoRehusado& t) {
             // Only Llamados gets a row here. The count at the end reads LlamadosD, so it still
             // starts at 0.
             t.sql("INSERT INTO Llamados (Ll_Cliente, Ll_Fecha, Ll_Telefono, Ll_Asunto, Ll_Estado, Ll_UserAlta, Ll_CierreUser, "
                   "Ll_Area) VALUES (40, '2026-11-03 09:10:00', '011 4555-1234', 'Consulta por el abono', 0, 5, 0, 2)");
             // The insert leaves Ll_Id to the database, so the id is read back to serve as the
             // window's tag.
             const QString id = t.valor("SELECT max(Ll_Id) FROM Llamados").toString();
             auto* w = dynamic_cast<frmLlamadoDetalle*>(t.abrirSeparada("frmLlamadoDetalle", id));
             if (!w) return static_cast<ui::Formulario*>(nullptr);
             w->txtContacto->setText("Sra. Paz");
             w->txtDetalle->setPlainText("Pide visita: 3 puestos sin red");
             w->cboDeriva->setValue("7");
             return static_cast<ui::Formulario*>(w);
         },
         [](GuardadoRehusado& t) { t.borrarUsuario(7); },
         [](ui::Formulario* f) { dynamic_cast<frmLlamadoDetalle*>(f)->cmdPendiente->click(); },
         "El Usuario 'Temporal' ya no existe: elija otro y vuelva a grabar.",
         [](ui::Formulario* f) {
             auto* w = dynamic_cast<frmLlamadoDetalle*>(f);
             return w->isVisible() && w->txtContacto->text() == "Sra. Paz"
                 && w->txtDetalle->toPlainText() == "Pide visita: 3 puestos sin red";
         },
         [](ui::Formulario* f) { dynamic_cast<frmLlamadoDetalle*>(f)->cboDeriva->setValue("5"); },
         {"SELECT count(*) FROM LlamadosD WHERE LlD_UserDerivado = 5 AND LlD_Contacto = 'Sra. Paz'"}},
        {"CorreccionDeUnPagoAUnaEmpresaBorrada",
         [](GuardadoRehusado& t) {
             // The stored payment has company 2 and amount 150. The final query asks for company 2
             // and 1200.25, so the untouched row counts 0 and only the corrected one counts 1.
             t.sql("INSERT INTO Pagos (Pag_Fecha, Pag_Cliente, Pag_Recibo, Pag_Tipo, Pag_Importe, Pag_Descuento, Pag_FPago, "
                   "Pag_FechaPago, Pag_Empresa, Pag_Valores, Pag_NRE, Pag_Lote) VALUES (" + bd::Fecha(QDate(2026, 4, 10))
                   + ", 41, 700, 'A', 150, 5, 1, " + bd::Fecha(QDate(2026, 4, 9)) + ", 2, 0, 0, 0)");
             const QString id = t.valor("SELECT max(Pag_Id) FROM Pagos").toString();
             auto* w = dynamic_cast<frmModiCob*>(t.abrirSeparada("frmModiCob", id));
             if (!w) return static_cast<ui::Formulario*>(nullptr);
             w->mskImporte->setText("1.200,25");
             // Moves the payment from company 2 to the one about to be deleted; elegirOtro later
             // goes back to 2.
             w->cboEmpresa->setValue("1");
             return static_cast<ui::Formulario*>(w);
         },
         [](GuardadoRehusado&) {
             clsEmpresa e;
             e.Id = 1;
             ASSERT_TRUE(e.deleteEmpresa());
         },
         [](ui::Formulario* f) { dynamic_cast<frmModiCob*>(f)->cmdModificar->click(); },
         "La Empresa 'Servicios Qel SA' ya no existe: elija otra y vuelva a grabar.",
         [](ui::Formulario* f) {
             auto* w = dynamic_cast<frmModiCob*>(f);
             return w->isVisible() && w->mskImporte->text() == "1.200,25";
         },
         [](ui::Formulario* f) { dynamic_cast<frmModiCob*>(f)->cboEmpresa->setValue("2"); },
         {"SELECT count(*) FROM Pagos WHERE Pag_Importe = 1200.25 AND Pag_Empresa = 2"}},
    };
    return v;
}

TEST_P(GuardadoRehusado, UnaCajaLoTipeadoQuedaYOtraEleccionGrabaUnaVez)
{
    const Caso& c = GetParam();
    // QPointer turns null if the window is destroyed, so a save that closes it can be detected
    // instead of leaving a dangling pointer.
    QPointer<ui::Formulario> w = c.abrirYTipear(*this);
    ASSERT_TRUE(w);
    c.borrar(*this);
    if (HasFatalFailure()) return;

    // Drops any box shown while opening and typing, so the list compared below belongs to this
    // save alone.
    dialogos.limpiar();
    c.grabar(w);
    // deleteLater only takes effect once deferred deletes are processed, and no event loop runs
    // here. Without this call a window that had closed itself would still look alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Comparing the whole list fails both when no box appears and when the window adds a second
    // one.
    EXPECT_EQ(dialogos.mensajes(), QStringList{c.negativa});
    // Fatal, because conservado and the later steps dereference the window.
    ASSERT_FALSE(w.isNull()) << "the window stays";
    EXPECT_TRUE(c.conservado(w)) << "what was typed stays, ready to save again";
    for (const QString& q : c.guardadas) EXPECT_EQ(cuenta(q), 0) << q.toStdString();

    // An empty function marks a window that cannot choose another row, so its case ends with the
    // refusal.
    if (!c.elegirOtro) return;
    c.elegirOtro(w);
    dialogos.limpiar();
    c.grabar(w);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Only the refusal is ruled out this time; other boxes may appear on a successful save. The
    // window may be gone by now, so nothing below touches it.
    EXPECT_FALSE(dialogos.mensajes().contains(c.negativa)) << dialogos.mensajes().join(" | ").toStdString();
    // Exactly 1 also catches a row stored twice, once by each click.
    for (const QString& q : c.guardadas) EXPECT_EQ(cuenta(q), 1) << q.toStdString();
}

// The case name becomes the end of the test name, so it must be unique and made only of ASCII
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Ventanas, GuardadoRehusado, ::testing::ValuesIn(casos()),
                         [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nombre); });

} // namespace test_guardado_rehusado
