// The customer record window: its modes, the record it loads, the checks on leaving a field,
// the save's checks and what the save writes (the row, the notes, the web's novelty file).
#include "common/escrituraretenida.h"
#include "common/mariadbprueba.h"
#include "common/ventanaprueba.h"
#include "customers/NovedadesWeb.h"
#include "customers/clsClientes.h"
#include "customers/frmDCliente.h"
#include "platform/config.h"
#include "platform/db/sqltexto.h"
#include "platform/net/codificacion.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <functional>

using namespace prueba;

namespace test_ficha_cliente {

// The text a date box shows for 1900-01-01, the day this window uses for "no date". The tests
// compare the boxes with it as text, so it has to keep the dd/MM/yyyy form.
const QString Nula = "01/01/1900";

// Sets up the catalogs, stores customers and drives the real window against the test database. A
// typical test stores a row with cliente(), opens it with ficha() or fills a new one with nuevo(),
// moves the focus with salir() to run a field's own check, presses Ok, and then looks at three
// places: the messages in dialogos, the row in Clientes and the web lines read by novedades(). The
// hand-over code, the user and the message list are shared state, so tests set or clear them
// between steps.
class FichaCliente : public VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        // A fatal failure inside the base SetUp returns from that function alone, so without this
        // test the inserts below would run on a database that may not be there.
        if (HasFatalFailure()) return;
        // Emptied first so that ids 1 and 5 are free. User 1 is the one cliente() records as the
        // creator and user 5 the one who works in the window, so a stamp shows which of the two it
        // came from.
        sql("DELETE FROM Usuarios");
        sql("INSERT INTO Usuarios (User_Id, User_Nombre) VALUES (1, 'Ana'), (5, 'Beto')");
        // two salesmen and two zones share a description: only their codes tell them apart
        sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (3, 'Juan'), (4, 'Juan'), (6, 'Pedro')");
        // The lowest code of each catalog matters as well: a new record is expected to propose
        // zone 2, salesman 3 and dispatch 1, while cliente() stores 5, 4 and 2. A window that fell
        // back to its proposals while loading would therefore be seen.
        sql("INSERT INTO Zonas (Zona_Id, Zona_Desc) VALUES (2, 'Norte'), (5, 'Norte'), (7, 'Sur')");
        sql("INSERT INTO Despacho (Desp_Id, Desp_Desc) VALUES (1, 'Correo'), (2, 'Retira')");
        // Imputation 10 is there already with the same description, so this row makes a third pair
        // that a lookup by text could not tell apart.
        sql("INSERT INTO Imputacion (Impu_Id, Impu_Desc) VALUES (11, 'General')");
        // Company 10 is the one a new record proposes and 11 the one cliente() stores, so the two
        // cases cannot be mistaken for each other.
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (10, 'Empresa Diez'), (11, 'Empresa Once')");
        // An ordinary user: the tests for users 1 and 2 change this before they open the window.
        // The saves below expect 5 in Cli_UserAlta or Cli_UserModi.
        IdUsuario = 5;
    }

    // A stored customer, active, with every catalog code set.
    void cliente(int cod, const QString& nombre, const std::function<void(clsClientes&)>& cambiar = {})
    {
        // The codes are chosen to differ from what a new record proposes and from each other:
        // province 1 but invoice province 3, salesman 4, zone 5, company 11. A list loaded from
        // the wrong column or left at its proposal then gives a wrong value instead of a lucky
        // one.
        clsClientes c;
        c.Cod = cod;
        c.Estado = 1;
        c.Nombre = nombre;
        c.Domicilio = "Calle 1";
        c.CPA = "C1000";
        c.Localidad = "Ciudad";
        c.Prov = 1;
        c.Email = "a@b.com";
        c.Licencia = "LIC" + QString::number(cod);
        c.Imputacion = 11;
        c.CondiPago = 1;
        c.FacNombre = nombre + " SA";
        // A number with a right check digit. With the usual weights 5 4 3 2 7 6 5 4 3 2 the first
        // ten digits add up to 148; 148 mod 11 is 5, and 11 - 5 gives the final 6. The save checks
        // need this, since VAT type 1 requires a valid number.
        c.CUIT = "20-12345678-6";
        c.TipoIva = 1;
        c.FacDomicilio = "Calle 2";
        c.FacLocalidad = "Otra";
        c.FacProv = 3;
        c.Despacho = 2;
        c.Tarjeta = 0;
        c.FInstalacion = QDateTime(QDate(2015, 3, 4), QTime(0, 0));
        c.FUltInst = FechaNula();
        c.Migracion = QDateTime(QDate(2016, 1, 2), QTime(0, 0));
        c.Vendedor = 4;
        c.Zona = 5;
        c.Version = 2;
        c.UserAlta = 1;
        c.TipoAbo = 2;
        c.Empresa = 11;
        c.EstVisita = 0;
        c.MailDeuda = true;
        // Kept different from PT on the next line because both are counts: lblPT is expected to
        // show this 9, not the 3, and a save has to leave the 9 in the table.
        c.CantPuestos = 9;
        c.PT = 3;
        c.Saldo = Moneda::desdeVariant(QVariant(123.45));
        // Runs last, so a test can override any value above, the code included, before the row is
        // written.
        if (cambiar) cambiar(c);
        // An ASSERT in a void helper leaves the helper alone. If the add fails the failure is
        // recorded, but the calling test goes on without its customer.
        ASSERT_TRUE(c.addCliente());
    }

    // Opened as the openers do: the code handed, loaded, the tag set, shown.
    frmDCliente* ficha(const QString& tag, int cod = 0)
    {
        // The code travels in a global, with 0 for a new record. It must be set before cargar(),
        // and it is put back to 0 after the window is shown so that no later window finds a
        // customer that was not meant for it.
        ClienteActual = cod;
        auto* f = dynamic_cast<frmDCliente*>(ui::crearVentana("frmDCliente"));
        f->cargar();
        f->Tag = tag;
        ui::MostrarVentana(f, ui::Modo::Separada);
        ClienteActual = 0;
        // Lets queued focus and activation events run, so the caller sees the window settled. A
        // window that refuses to open may already be closed at this point, which is why callers
        // keep the result in a QPointer.
        QApplication::processEvents();
        return f;
    }
    // A new record that passes every check.
    frmDCliente* nuevo(int cod = 501)
    {
        // These five fields are enough because the proposals cover the rest: state 4 needs no
        // installation date, VAT type 3 no tax number, and cash without a card no card number. The
        // licence is derived from the code (501 gives LIC501), so two new records do not compete
        // for the same one.
        frmDCliente* w = ficha("Agregar");
        w->txtCodigo->setText(QString::number(cod));
        w->txtNombre->setText("Nuevo");
        w->txtDomicilio->setText("Calle 9");
        w->txtLocalidad->setText("Pueblo");
        w->txtLicencia->setText("LIC" + QString::number(cod));
        return w;
    }
    // Takes the QPointer by reference and not a plain pointer, since the call itself may destroy
    // the window and the caller's pointer then has to become null.
    static bool cerrada(QPointer<frmDCliente>& w)
    {
        // Deferred deletions wait for an event loop to return, and none runs in a test, so they
        // are sent by hand. After that a closed window is either gone or at least hidden, and both
        // count as closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return w.isNull() || !w->isVisible();
    }
    // Leaves the field for the next one, as Tab does.
    static void salir(QWidget* de, QWidget* a)
    {
        // The check hangs on the field losing the focus, so the field must hold it first; giving
        // it straight to the next widget would run no check when the focus was elsewhere. Tests
        // that rely on this activate the window beforehand.
        de->setFocus();
        a->setFocus();
    }
    int clientes() { return valor("SELECT COUNT(*) FROM Clientes").toInt(); }
    QString novedades() const
    {
        // A novelty file that does not exist reads as empty text, so line counts start from 0
        // before the first save. Tests that need to know that no file was made at all ask
        // QFile::exists instead.
        bool ok = false;
        const QString t = codif::leerTexto(novedades::ArchivoNovedades(), &ok);
        return ok ? t : QString();
    }
};

// ---------------------------------------------------------------------------------------------

TEST_F(FichaCliente, AltaAbreConSusValoresIniciales)
{
    QPointer<frmDCliente> w = ficha("Agregar");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Caption(), QString::fromUtf8("Datos del Cliente [Alta]"));
    EXPECT_EQ(w->cboEstado->Value(), "4");
    EXPECT_EQ(w->cboVersion->Value(), "2");
    EXPECT_EQ(w->cboImputacion->Value(), "10");
    EXPECT_EQ(w->cboIVA->Value(), "3");
    EXPECT_EQ(w->cboEmpresa->Value(), "10");
    EXPECT_EQ(w->cboVCli->Value(), "0");
    EXPECT_EQ(w->cboProv->Value(), "0");
    EXPECT_EQ(w->cboFacProv->Value(), "0");
    // Zone, dispatch and salesman come out as the lowest codes stored by SetUp (2, 1 and 3), while
    // the state, VAT type and company expected above are 4, 3 and 10.
    EXPECT_EQ(w->cboZona->Value(), "2");
    EXPECT_EQ(w->cboCondiPago->Value(), "1");
    EXPECT_EQ(w->cboTarjeta->Value(), "0");
    EXPECT_EQ(w->cboDespacho->Value(), "1");
    EXPECT_EQ(w->cboVendedor->Value(), "3");
    EXPECT_EQ(w->txtPT->text(), "0");
    EXPECT_TRUE(w->chkEtiqueta->isChecked());
    EXPECT_TRUE(w->chkMailDeuda->isChecked());
    EXPECT_FALSE(w->chkNube->isChecked());
    EXPECT_TRUE(w->optTAbo[1]->isChecked());
    EXPECT_EQ(w->tipoAbono(), 1);
    EXPECT_TRUE(w->txtNombre->text().isEmpty()) << w->txtNombre->text().toStdString();
    // The three date boxes open on 01/01/1900, not blank. The save's date checks have to read that
    // day as "no date".
    for (auto* f : {w->fecInstalacion, w->fecUltInst, w->fecMigracion}) EXPECT_EQ(f->text(), Nula);
    EXPECT_FALSE(w->cmdProducto->isEnabled());
    EXPECT_FALSE(w->cmdOk->isHidden());
    EXPECT_FALSE(w->cmdCancelar->isHidden());
    EXPECT_TRUE(w->cmdVolver->isHidden());
    EXPECT_EQ(w->focusWidget(), w->txtCodigo);
    EXPECT_FALSE(w->lblPT->isVisibleTo(w)) << "user 5 is no administrator";
    EXPECT_EQ(w->optTAbo[0]->text(), "No informado");
    EXPECT_EQ(w->optTAbo[4]->text(), "Otro");
    EXPECT_EQ(w->optTAbo[2]->text(), TextoTipoAbono(2));
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    // every control the window is written with, by name
    for (const char* n : {"txtCodigo", "txtNombre", "cboEstado", "txtDomicilio", "txtLocalidad", "txtCPA", "cboProv",
                          "txtHorario", "txtTelefono", "txtCelular", "txtFax", "txtEmail", "cboVendedor", "cboZona",
                          "cboDespacho", "cboImputacion", "txtFacNombre", "txtFacDomicilio", "txtFacCPA",
                          "txtFacLocalidad", "cboFacProv", "cboIVA", "cboTarjeta", "cboCondiPago", "chkEtiqueta",
                          "txtCUIT", "txtNroTarjeta", "cboEmpresa", "chkNegro", "txtEmailFac", "chkMailDeuda",
                          "txtLicencia", "txtEquipo", "fecInstalacion", "cboVersion", "fecUltInst", "fecMigracion",
                          "txtInterfaces", "cboVCli", "txtPT", "chkNube", "txtObservaciones", "optTAbo_0", "optTAbo_4",
                          "lblAbonado", "lblCuantasFac", "lblBanelco", "lblFechaAlta", "lblUserAlta", "lblFechaModi",
                          "lblUserModi", "lblPT", "cmdOk", "cmdCancelar", "cmdVolver", "cmdProducto"})
        EXPECT_TRUE(w->findChild<QWidget*>(n)) << n;
    w->cmdCancelar->click();
    EXPECT_TRUE(cerrada(w));

    // The user is changed before the window is made, because the label's visibility is looked at
    // as soon as it opens.
    IdUsuario = 2;
    QPointer<frmDCliente> admin = ficha("Agregar");
    EXPECT_TRUE(admin->lblPT->isVisibleTo(admin)) << "users 1 and 2 see the renewals' count";
}

// Company 10 is only a preference. With companies 3 and 7 the list has to fall back to 3, and the
// save has to write that same 3 and not a leftover 10 that exists nowhere.
TEST_F(FichaCliente, AltaSinEmpresa10ProponeLaPrimeraQueExiste)
{
    // a new office: its companies are others than 10
    sql("DELETE FROM empresa");
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (3, 'Tres SRL'), (7, 'Siete SA')");
    QPointer<frmDCliente> w = nuevo(520);
    EXPECT_EQ(w->cboEmpresa->Value(), "3");
    EXPECT_EQ(w->cboEmpresa->currentText(), "Tres SRL");
    w->cmdOk->click();
    EXPECT_TRUE(cerrada(w)) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(valor("SELECT Cli_Empresa FROM Clientes WHERE Cli_Cod = 520").toInt(), 3);
}

// Walks Qt's focus chain from the code box and keeps the widgets that the Tab key would really
// stop at, then compares their names with the written order.
TEST_F(FichaCliente, TabulacionSigueElOrdenDeLosCampos)
{
    QPointer<frmDCliente> w = ficha("Agregar");
    QStringList orden;
    QWidget* c = w->txtCodigo;
    // The expected list has 49 names, so 60 leaves some room and still ends the walk if the chain
    // never comes back to the code box.
    while (c && orden.size() < 60) {
        orden << c->objectName();
        // The chain also holds labels, hidden buttons and disabled widgets. The inner loop skips
        // them, which is why cmdVolver (hidden) and cmdProducto (disabled) are not in the list for
        // a new record. Reaching txtCodigo ends it too, or a chain with no other stop would spin
        // forever.
        do c = c->nextInFocusChain();
        while (c != w->txtCodigo && !(c->focusPolicy() & Qt::TabFocus && c->isVisibleTo(w) && c->isEnabled()));
        if (c == w->txtCodigo) break;
    }
    const QStringList esperado = QString(
        "txtCodigo txtNombre cboEstado txtDomicilio txtLocalidad txtCPA cboProv txtHorario txtTelefono txtCelular "
        "txtFax txtEmail cboVendedor cboZona cboDespacho cboImputacion txtFacNombre txtFacDomicilio txtFacCPA "
        "txtFacLocalidad cboFacProv cboIVA cboTarjeta cboCondiPago chkEtiqueta txtCUIT txtNroTarjeta cboEmpresa chkNegro "
        "txtEmailFac chkMailDeuda txtLicencia txtEquipo fecInstalacion cboVersion fecUltInst fecMigracion txtInterfaces "
        "cboVCli txtPT chkNube txtObservaciones optTAbo_0 optTAbo_1 optTAbo_2 optTAbo_3 optTAbo_4 cmdOk "
        "cmdCancelar").split(' ');
    // Compares the first 49 stops, so widgets that come after Cancel do not matter. Joining the
    // names makes a failure print both orders whole.
    EXPECT_EQ(orden.mid(0, esperado.size()).join(" ").toStdString(), esperado.join(" ").toStdString());
}

// Two reasons for the window to close itself while opening: a code with no row, and a catalog that
// has no rows to choose from. Both must leave one message and no window on the screen.
TEST_F(FichaCliente, CatalogoVacioORegistroInexistenteCierran)
{
    QPointer<frmDCliente> w = ficha("Editar", 999);
    EXPECT_TRUE(cerrada(w));
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Error"});

    dialogos.limpiar();
    sql("DELETE FROM Despacho");
    QPointer<frmDCliente> v = ficha("Agregar");
    EXPECT_TRUE(cerrada(v));
    EXPECT_EQ(dialogos.mensajes(), QStringList{"error: no hay Despachos. Cárguelos en Archivos / Tablas Generales / Despacho"});
}

TEST_F(FichaCliente, EdicionCargaLosCombosPorCodigoAunqueRepitanDescripcion)
{
    // Status 7 is given on purpose without a row in the visit catalog: the list can select nothing
    // for it, and the save must cope with that.
    cliente(40, "Seguros Uno", [](clsClientes& c) { c.Nube = true; c.Negro = true; c.EstVisita = 7; });
    QPointer<frmDCliente> w = ficha("Editar", 40);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Caption(), QString::fromUtf8("Datos del Cliente [Edición]"));
    EXPECT_TRUE(w->txtCodigo->isReadOnly());
    EXPECT_EQ(w->focusWidget(), w->txtNombre);
    EXPECT_EQ(w->cboVendedor->Value(), "4") << "not the first 'Juan'";
    EXPECT_EQ(w->cboZona->Value(), "5") << "not the first 'Norte'";
    EXPECT_EQ(w->cboImputacion->Value(), "11") << "not imputation 10, also 'General'";
    EXPECT_EQ(w->cboFacProv->Value(), "3");
    EXPECT_EQ(w->cboEmpresa->Value(), "11");
    // An empty selection, not the first row. Selecting row 0 here would turn into a changed status
    // at the next Ok.
    EXPECT_EQ(w->cboVCli->currentIndex(), -1) << "visit status 7 has no row";
    EXPECT_EQ(w->txtNombre->text(), "Seguros Uno");
    EXPECT_EQ(w->fecInstalacion->text(), "04/03/2015");
    EXPECT_EQ(w->fecUltInst->text(), Nula);
    EXPECT_TRUE(w->chkNube->isChecked());
    EXPECT_TRUE(w->optTAbo[2]->isChecked());
    EXPECT_EQ(w->lblBanelco->text(), "??");
    EXPECT_EQ(w->lblCuantasFac->text(), "0");
    // The row holds user code 1 and the label shows the name from Usuarios. The modifier's code is
    // still 0, which has no user, so the label after it stays empty.
    EXPECT_EQ(w->lblUserAlta->text(), "Ana");
    EXPECT_EQ(w->lblUserModi->text(), "");
    EXPECT_EQ(w->lblFechaModi->text(), "") << "never changed";
    EXPECT_EQ(w->lblFechaAlta->text(), reloj::hoy().toString("dd/MM/yyyy"));
    EXPECT_EQ(w->lblPT->text(), "9");
    EXPECT_TRUE(w->cmdProducto->isEnabled());

    // saved untouched: every code stays, the web hears nothing, no note
    w->cmdOk->click();
    EXPECT_TRUE(cerrada(w)) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(valor("SELECT Cli_Vendedor FROM Clientes WHERE Cli_Cod = 40").toInt(), 4);
    EXPECT_EQ(valor("SELECT Cli_Zona FROM Clientes WHERE Cli_Cod = 40").toInt(), 5);
    EXPECT_EQ(valor("SELECT Cli_Imputacion FROM Clientes WHERE Cli_Cod = 40").toInt(), 11);
    // The list has nothing selected, so there is no value to read back from it. The save has to
    // keep the 7 that was loaded instead of writing 0.
    EXPECT_EQ(valor("SELECT Cli_EstVisita FROM Clientes WHERE Cli_Cod = 40").toInt(), 7) << "a status with no row stays";
    EXPECT_EQ(valor("SELECT Cli_UserModi FROM Clientes WHERE Cli_Cod = 40").toInt(), 0) << "nothing changed: no stamp either";
    EXPECT_EQ(valor("SELECT Cli_CantPuestos FROM Clientes WHERE Cli_Cod = 40").toInt(), 9);
    // Cut to six characters because the text of a decimal column may carry further zeros,
    // depending on the database.
    EXPECT_EQ(valor("SELECT Cli_Saldo FROM Clientes WHERE Cli_Cod = 40").toString().left(6), "123.45");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Detalle").toInt(), 0);
    // Not even an empty file may be left behind, which a count of lines would not show.
    EXPECT_FALSE(QFile::exists(novedades::ArchivoNovedades()));
}

TEST_F(FichaCliente, ConsultaNoDejaEditarNiGrabar)
{
    // Stored through the class and not typed in the window, so the slash gets past the check that
    // the e-mail box makes when it is left.
    cliente(41, "Consultado", [](clsClientes& c) { c.Email = "a/b@c.com"; });
    QPointer<frmDCliente> w = ficha("Consulta", 41);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Caption(), "Datos del Cliente [Consulta]");
    EXPECT_TRUE(w->txtNombre->isReadOnly());
    EXPECT_TRUE(w->txtEquipo->isReadOnly());
    EXPECT_FALSE(w->cboEstado->isEnabled());
    EXPECT_FALSE(w->fecInstalacion->isEnabled());
    EXPECT_FALSE(w->chkNube->isEnabled());
    // Unlike the lists, dates and check boxes, the subscription options keep their enabled look in
    // this mode. Nothing can be stored from here, since Ok is hidden.
    EXPECT_TRUE(w->optTAbo[3]->isEnabled());
    EXPECT_TRUE(w->cmdProducto->isEnabled());
    EXPECT_TRUE(w->cmdOk->isHidden());
    EXPECT_TRUE(w->cmdCancelar->isHidden());
    EXPECT_FALSE(w->cmdVolver->isHidden());
    EXPECT_EQ(w->focusWidget(), w->cmdVolver);
    // a stored "/" is still refused when the focus leaves the e-mail
    salir(w->txtEmail, w->txtFax);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Caracter '/' no valido"});
    EXPECT_EQ(dialogos.mostrados.last().estilo, ui::vbCritical);
    // The refusal puts the focus back in the e-mail even though nothing can be edited. The way out
    // is the Volver button, which has to close the window all the same.
    EXPECT_EQ(QApplication::focusWidget(), w->txtEmail);
    w->cmdVolver->click();
    EXPECT_TRUE(cerrada(w));
    // If the window object outlives its closing, its tag has to be empty, so it does not keep the
    // mode it was opened in.
    EXPECT_TRUE(w.isNull() || w->Tag.isEmpty());
}

// The label depends on three things, and the table shows which wins. State 2 gives the cancelled
// text whatever the other two say. Otherwise a line in Prefacturas decides between subscribed and
// not, state 3 adds "SIN RENOVAR", and the negro mark changes C1 into C2 for a subscribed customer
// in state 1.
TEST_F(FichaCliente, EstadoDeAbono)
{
    struct Caso {
        int estado;
        bool lineas;
        bool negro;
        const char* texto;
        QColor color;
    };
    const Caso casos[] = {
        {1, false, false, "NO ABONADO", QColor(255, 0, 0)},
        {3, false, false, "NO ABONADO SIN RENOVAR", QColor(0, 0, 255)},
        {1, true, false, "ABONADO C1", QColor(0, 0, 255)},
        {1, true, true, "ABONADO C2", QColor(192, 0, 192)},
        {3, true, false, "ABONADO SIN RENOVAR", QColor(0, 0, 255)},
        {2, true, false, "*** DADO DE BAJA ***", QColor(255, 0, 0)},
        {2, false, true, "*** DADO DE BAJA ***", QColor(255, 0, 0)},
    };
    // A new code for each case (61, 62, ...), so the line stored for one customer cannot make the
    // next one a subscriber.
    int cod = 60;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        ++cod;
        cliente(cod, "Abono", [&](clsClientes& r) { r.Estado = c.estado; r.Negro = c.negro; });
        // A single row is enough to make the customer a subscriber. Note that his code goes into
        // Pre_Familia; Pre_Cliente is 1 in all these rows.
        if (c.lineas)
            sql("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos) VALUES (" + QString::number(cod)
                + ", 1, 1, 1)");
        QPointer<frmDCliente> w = ficha("Consulta", cod);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->lblAbonado->text(), c.texto);
        EXPECT_EQ(w->lblAbonado->palette().color(QPalette::WindowText), c.color);
        w->cmdVolver->click();
    }
}

// ---------------------------------------------------------------------------------------------
// The save's checks

struct CasoOk {
    // One press of Ok. The record starts out valid, preparar spoils or completes it, and the
    // remaining fields say what must come of it. The description appears in the trace when a case
    // fails.
    const char* que;
    std::function<void(frmDCliente*)> preparar;
    const char* mensaje;        // the refusal, or "" when the record is saved
    const char* foco;           // the field that gets the focus ("" when the record is saved)
    std::function<void(frmDCliente*)> queda;   // what the save changed before refusing
};
void fecha(CajaFecha* c, int a, int m, int d) { c->setFecha(QDate(a, m, d)); }
// Selects by code, not by position or text. It does not move the focus, so a check that runs on
// leaving the list waits until the test leaves it.
void elegir(ui::ComboLista* c, int v) { c->setValue(QString::number(v)); }

TEST_F(FichaCliente, ChequeosDelOkEnOrden)
{
    // The limits are tested on both sides. An active customer may be installed from 1980-01-01 on.
    // An installation in 2004 needs a migration date, where 2003-10-06 is still refused and
    // 2003-10-07 accepted, and an installation on 2005-01-01 needs none. The 1980 case gets a
    // migration date as well, so that it is the installation limit alone that is tested. Code
    // 40000 is above 32767, the largest 16-bit number.
    const CasoOk casos[] = {
        {"active without installation", [](frmDCliente* w) { elegir(w->cboEstado, 1); },
         "Falta la fecha de INSTALACION: un cliente activo debe tener una fecha de instalación desde el 01/01/1980",
         "fecInstalacion", {}},
        {"active installed 1980-01-01",
         [](frmDCliente* w) { elegir(w->cboEstado, 1); fecha(w->fecInstalacion, 1980, 1, 1); fecha(w->fecMigracion, 2004, 1, 1); },
         "", "", {}},
        {"no code", [](frmDCliente* w) { w->txtCodigo->clear(); }, "El CODIGO no puede estar en blanco", "txtCodigo", {}},
        {"code too large", [](frmDCliente* w) { w->txtCodigo->setText("40000"); },
         "El CODIGO debe ser un número entre 1 y 32767", "txtCodigo", {}},
        {"code 0", [](frmDCliente* w) { w->txtCodigo->setText("0"); },
         "El CODIGO debe ser un número entre 1 y 32767", "txtCodigo", {}},
        {"no name", [](frmDCliente* w) { w->txtNombre->setText("   "); }, "El NOMBRE no puede estar en blanco", "txtNombre", {}},
        {"no address", [](frmDCliente* w) { w->txtDomicilio->clear(); }, "El DOMICILIO no puede estar en blanco",
         "txtDomicilio", {}},
        {"no locality", [](frmDCliente* w) { w->txtLocalidad->clear(); }, "La LOCALIDAD no puede estar en blanco",
         "txtLocalidad", {}},
        {"installed 2004 without migration",
         [](frmDCliente* w) { fecha(w->fecInstalacion, 2004, 5, 1); },
         "Falta ingresar la fecha de MIGRACION", "fecMigracion", {}},
        {"migrated 2003-10-06",
         [](frmDCliente* w) { fecha(w->fecInstalacion, 2004, 5, 1); fecha(w->fecMigracion, 2003, 10, 6); },
         "Falta ingresar la fecha de MIGRACION", "fecMigracion", {}},
        {"migrated 2003-10-07",
         [](frmDCliente* w) { fecha(w->fecInstalacion, 2004, 5, 1); fecha(w->fecMigracion, 2003, 10, 7); }, "", "", {}},
        {"installed 2005", [](frmDCliente* w) { fecha(w->fecInstalacion, 2005, 1, 1); }, "", "", {}},
        {"responsible without tax number", [](frmDCliente* w) { elegir(w->cboIVA, 1); }, "El CUIT no puede estar en blanco.",
         "txtCUIT", {}},
        {"wrong check digit", [](frmDCliente* w) { elegir(w->cboIVA, 1); w->txtCUIT->setText("20-12345678-0"); },
         "CUIT inválido", "txtCUIT", {}},
        {"ten digits", [](frmDCliente* w) { elegir(w->cboIVA, 1); w->txtCUIT->setText("20-1234567-8"); },
         "Verifique la cantidad de dígitos", "txtCUIT", {}},
        {"exempt with a wrong digit", [](frmDCliente* w) { elegir(w->cboIVA, 10); w->txtCUIT->setText("20-12345678-0"); },
         "", "", {}},
        {"e-mail without at sign", [](frmDCliente* w) { w->txtEmail->setText("correo.com"); },
         "El CORREO ELECTRONICO no es una dirección válida", "txtEmail",
         [](frmDCliente* w) { EXPECT_TRUE(w->txtFacNombre->text().isEmpty()) << "the copy comes after this check"; }},
        {"credit card without card", [](frmDCliente* w) { elegir(w->cboCondiPago, 2); elegir(w->cboTarjeta, 0); },
         "Debe seleccionar una TARJETA DE CREDITO", "cboTarjeta",
         [](frmDCliente* w) {
             // By the time the card is refused the empty invoice name, address and locality have
             // been filled in from the customer's own. They stay filled in after the refusal, so
             // the next Ok starts from them.
             EXPECT_EQ(w->txtFacNombre->text(), "Nuevo");
             EXPECT_EQ(w->txtFacDomicilio->text(), "Calle 9");
             EXPECT_EQ(w->txtFacLocalidad->text(), "Pueblo");
             EXPECT_TRUE(w->txtFacCPA->text().isEmpty()) << "the postal code is not copied";
         }},
        {"card with cash and no number", [](frmDCliente* w) { elegir(w->cboCondiPago, 1); elegir(w->cboTarjeta, 1); },
         "Debe indicar un NUMERO DE TARJETA DE CREDITO", "txtNroTarjeta",
         [](frmDCliente* w) { EXPECT_EQ(w->cboCondiPago->Value(), "2") << "the switched condition stays"; }},
        {"invoice e-mail without at sign",
         [](frmDCliente* w) { w->txtCPA->setText("c1000abc"); w->txtFacCPA->setText("x1"); w->txtEmailFac->setText("f"); },
         "El CORREO ELECTRONICO no es una dirección válida", "txtEmailFac",
         [](frmDCliente* w) {
             // The capitals are put in before the invoice e-mail is checked, so both postal codes
             // are already changed when the save stops there.
             EXPECT_EQ(w->txtCPA->text(), "C1000ABC");
             EXPECT_EQ(w->txtFacCPA->text(), "X1");
         }},
        {"active without subscription size",
         [](frmDCliente* w) { elegir(w->cboEstado, 1); fecha(w->fecInstalacion, 2010, 1, 1); w->optTAbo[0]->click(); },
         "Falta informar el tipo de Abono", "optTAbo_0", {}},
        {"no installation name",
         [](frmDCliente* w) { w->txtLicencia->clear(); w->txtEmail->setText("a@b.com,c@d.com"); w->txtEmailFac->setText("e@f,g@h"); },
         "La licencia no puede estar en blanco", "txtLicencia",
         [](frmDCliente* w) {
             EXPECT_EQ(w->txtEmail->text(), "a@b.com;c@d.com");
             EXPECT_EQ(w->txtEmailFac->text(), "e@f;g@h");
         }},
        {"no workstations", [](frmDCliente* w) { w->txtPT->clear(); }, "Puestos de Trabajo incorrecto", "txtPT", {}},
        {"too many workstations", [](frmDCliente* w) { w->txtPT->setText("40000"); },
         "Puestos de Trabajo incorrecto: como máximo 32767", "txtPT", {}},
    };
    // Each case works on its own code, because accepted cases leave a row behind and a repeated
    // code would be refused for another reason.
    int cod = 600;
    for (const CasoOk& c : casos) {
        SCOPED_TRACE(c.que);
        dialogos.limpiar();
        ++cod;
        const int antes = clientes();
        // Counted again for each case: the accepted ones before it have already added lines to the
        // same file.
        const auto lineasAntes = codif::lineas(novedades()).size();
        QPointer<frmDCliente> w = nuevo(cod);
        // Moves the focus out of the code box while its value is still good. The values set by
        // preparar then run no leaving check, and the field that has the focus after Ok is the one
        // the refusal chose.
        w->txtTelefono->setFocus();
        c.preparar(w);
        // Worked out before the click, since an accepted save takes the window away. A record
        // without a digit in its tax number adds one line, for the customer; with digits it adds a
        // second one for the password. "Exempt with a wrong digit" is such a case: its number is
        // not verified but still has digits, so it gives two.
        const int lineasAlta = novedades::DigitosCUIT(w->txtCUIT->text()).isEmpty() ? 1 : 2;
        w->cmdOk->click();
        const QString esperado = QString::fromUtf8(c.mensaje);
        if (esperado.isEmpty()) {
            EXPECT_TRUE(cerrada(w)) << dialogos.mensajes().join("|").toStdString();
            EXPECT_EQ(clientes(), antes + 1);
            EXPECT_EQ(codif::lineas(novedades()).size(), lineasAntes + lineasAlta) << "the customer, and its password";
            continue;
        }
        // Fatal on purpose: the lines below read the window, which would be gone if the record had
        // been saved by mistake.
        ASSERT_FALSE(cerrada(w));
        EXPECT_EQ(dialogos.ultimo(), esperado);
        EXPECT_EQ(dialogos.mostrados.last().estilo, ui::vbExclamation);
        const QString foco = QString::fromLatin1(c.foco);
        // Asks the window for its focus widget, not the application, so the answer does not depend
        // on which window the desktop has made active.
        EXPECT_EQ(w->focusWidget() ? w->focusWidget()->objectName() : QString(), foco);
        EXPECT_EQ(clientes(), antes) << "nothing written";
        EXPECT_EQ(codif::lineas(novedades()).size(), lineasAntes);
        if (c.queda) c.queda(w);
        w->cmdCancelar->click();
        EXPECT_TRUE(cerrada(w));
    }
}

// The notice about debt mails is information and not a refusal: it comes first, the other checks
// go on after it, and it is given again at each Ok while the box stays unticked. With an empty
// name the user therefore sees two messages in one press.
TEST_F(FichaCliente, SinMailDeDeudaAvisaYSigue)
{
    QPointer<frmDCliente> w = nuevo(700);
    w->chkMailDeuda->setChecked(false);
    w->txtNombre->clear();
    w->cmdOk->click();
    EXPECT_EQ(dialogos.mensajes(),
              (QStringList{QString::fromUtf8("No se enviarán mails automáticos de Deuda"), "El NOMBRE no puede estar en blanco"}));
    EXPECT_EQ(dialogos.mostrados.first().estilo, ui::vbInformation);
    dialogos.limpiar();
    w->txtNombre->setText("Sin Mail");
    w->cmdOk->click();
    EXPECT_EQ(dialogos.mensajes().first(), QString::fromUtf8("No se enviarán mails automáticos de Deuda"));
    EXPECT_TRUE(cerrada(w));
    EXPECT_EQ(valor("SELECT Cli_MailDeuda FROM Clientes WHERE Cli_Cod = 700").toInt(), 0);
}

// ---------------------------------------------------------------------------------------------
// What the save writes

TEST_F(FichaCliente, AltaGrabaElRegistroYLasNovedadesDeLaWeb)
{
    QPointer<frmDCliente> w = nuevo(800);
    // The blanks and the quote are there to tell two rules apart. The table keeps the name exactly
    // as typed, while the web line below has it trimmed, in capitals and with the quote doubled:
    // 'O''BRIEN'.
    w->txtNombre->setText(" O'Brien ");
    w->txtEmail->setText("");
    w->txtEmailFac->setText("f@x.com, g@x.com");
    elegir(w->cboIVA, 1);
    w->txtCUIT->setText("20-12345678-6");
    w->txtEquipo->setPlainText("PC\ncon dos discos");
    w->optTAbo[3]->click();
    w->cmdOk->click();
    ASSERT_TRUE(cerrada(w)) << dialogos.mensajes().join("|").toStdString();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(valor("SELECT Cli_Nombre FROM Clientes WHERE Cli_Cod = 800").toString(), " O'Brien ");
    EXPECT_EQ(valor("SELECT Cli_FacNombre FROM Clientes WHERE Cli_Cod = 800").toString(), " O'Brien ");
    // The comma alone is replaced; the blank after it stays, giving "; ". The web line goes the
    // other way and carries a comma between the addresses.
    EXPECT_EQ(valor("SELECT Cli_EmailFac FROM Clientes WHERE Cli_Cod = 800").toString(), "f@x.com; g@x.com");
    EXPECT_EQ(valor("SELECT Cli_TipoAbo FROM Clientes WHERE Cli_Cod = 800").toInt(), 3);
    EXPECT_EQ(valor("SELECT Cli_UserAlta FROM Clientes WHERE Cli_Cod = 800").toInt(), 5);
    EXPECT_EQ(valor("SELECT Cli_Estado FROM Clientes WHERE Cli_Cod = 800").toInt(), 4);
    EXPECT_EQ(valor("SELECT Cli_Equipo FROM Clientes WHERE Cli_Cod = 800").toString(), "PC\ncon dos discos");
    EXPECT_EQ(valor("SELECT Cli_CUIT FROM Clientes WHERE Cli_Cod = 800").toString(), "20-12345678-6");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Detalle").toInt(), 0) << "adding writes no note";
    const QStringList lineas = codif::lineas(novedades());
    ASSERT_EQ(lineas.size(), 2);
    // With the customer's own e-mail empty, the line carries the invoice e-mail. The tax number is
    // cut down to its digits, and cli_estado is 0 although the table holds state 4.
    EXPECT_EQ(lineas[0], "INSERT INTO clientes (cli_id, cli_nombre, cli_factura, cli_email, cli_cuit, cli_estado, cli_iva) "
                         "VALUES (800,'O''BRIEN','O''BRIEN','f@x.com, g@x.com','20123456786',0,1);");
    // Only the fixed start is compared. What the encrypted part contains is checked by running the
    // file in a database, in the test of the novelties near the end.
    EXPECT_TRUE(lineas[1].startsWith("insert into passwords (pass_id, pass_cli, pass_text, pass_tipo) values (NULL,800,"));

    // without a tax number: no password line; the user is told only where the office has a web
    // page for its customers
    for (const bool conPagina : {false, true}) {
        SCOPED_TRACE(conPagina);
        // Set before the record is saved, since the notice depends on it. The two turns use codes
        // 801 and 804, leaving 802 and 803 for the steps that follow.
        config::escribir("Empresa/PaginaWebClientes", conPagina ? "https://clientes.qel.test" : "");
        dialogos.limpiar();
        QPointer<frmDCliente> v = nuevo(conPagina ? 804 : 801);
        v->cmdOk->click();
        ASSERT_TRUE(cerrada(v));
        EXPECT_EQ(dialogos.mensajes(), conPagina ? QStringList{"El cliente no tiene CUIT: su clave de la página web queda pendiente."}
                                                 : QStringList{});
    }
    // 2 lines from customer 800, plus one each for 801 and 804, which have no tax number and so no
    // password line.
    EXPECT_EQ(codif::lineas(novedades()).size(), 4);

    // a code another user took meanwhile: the add fails, the web hears nothing, and the window
    // stays open with what was typed, the code to change
    dialogos.limpiar();
    QPointer<frmDCliente> d = nuevo(802);
    // The order matters. The focus leaves the code while 802 is still free, so the leaving check
    // lets it pass; the other user's row comes afterwards. Only the save can then discover that
    // the code is taken.
    d->txtNombre->setFocus();
    cliente(802, "Ganador");
    d->txtNombre->setText("Perdedor");
    // With a valid tax number a successful add would write two lines, so the count that stays at 4
    // below covers the password line too.
    d->txtCUIT->setText("20-12345678-6");
    d->cmdOk->click();
    ASSERT_FALSE(cerrada(d));
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Ese CODIGO ya existe"});
    EXPECT_EQ(valor("SELECT Cli_Nombre FROM Clientes WHERE Cli_Cod = 802").toString(), "Ganador");
    EXPECT_EQ(codif::lineas(novedades()).size(), 4);
    EXPECT_EQ(d->txtCodigo->text(), "802");
    EXPECT_EQ(d->txtNombre->text(), "Perdedor");
    EXPECT_EQ(d->txtCUIT->text(), "20-12345678-6");
    EXPECT_EQ(d->focusWidget(), d->txtCodigo);

    // another code and Ok again: one row, one pair of web lines
    dialogos.limpiar();
    d->txtCodigo->setText("803");
    // Ganador, who is active, now holds LIC802 as well, so this record gets its own licence
    // together with its new code.
    d->txtLicencia->setText("LIC803");
    d->cmdOk->click();
    EXPECT_TRUE(cerrada(d)) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(valor("SELECT Cli_Nombre FROM Clientes WHERE Cli_Cod = 803").toString(), "Perdedor");
    // 4 lines as before the failed add, plus the customer and the password line of 803. A retry
    // that repeated the first attempt's lines would give 8.
    EXPECT_EQ(codif::lineas(novedades()).size(), 6);
}

// The record passes the window's checks and it is the database that refuses it, through a trigger.
// The two branches do the same in two dialects: PostgreSQL needs a function for the trigger to
// call, and later the table's name to drop it, while SQLite raises the error inside the trigger.
TEST_F(FichaCliente, AltaRechazadaPorLaBaseDejaLaFichaAbierta)
{
    if (usaPostgres()) {
        sql("CREATE FUNCTION no_alta() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'bloqueado'; END $$ LANGUAGE plpgsql");
        sql("CREATE TRIGGER bloqueo BEFORE INSERT ON Clientes FOR EACH ROW EXECUTE FUNCTION no_alta()");
    } else {
        sql("CREATE TRIGGER bloqueo BEFORE INSERT ON Clientes BEGIN SELECT RAISE(ABORT, 'bloqueado'); END");
    }
    QPointer<frmDCliente> w = nuevo(810);
    w->txtNombre->setText("Tipeado");
    w->txtEmail->setText("t@x.com");
    w->cmdOk->click();
    ASSERT_FALSE(cerrada(w));
    EXPECT_EQ(dialogos.ultimo(), "Hubo un error en alta de Cliente");
    // The window must still be adding. If the mode had moved on to editing, the next Ok would look
    // for a row 810 to update, and there is none.
    EXPECT_EQ(w->Tag, "Agregar");
    EXPECT_EQ(w->txtCodigo->text(), "810");
    EXPECT_EQ(w->txtNombre->text(), "Tipeado");
    EXPECT_EQ(w->txtEmail->text(), "t@x.com");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Clientes").toInt(), 0);
    // The web lines belong after the insert. Written before it, they would announce a customer who
    // was never stored, and the retry would announce him twice.
    EXPECT_TRUE(novedades().isEmpty());

    // the refusal lifted: the same Ok stores it once
    sql("DROP TRIGGER bloqueo" + QString(usaPostgres() ? " ON Clientes" : ""));
    dialogos.limpiar();
    w->cmdOk->click();
    EXPECT_TRUE(cerrada(w)) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(valor("SELECT Cli_Nombre FROM Clientes WHERE Cli_Cod = 810").toString(), "Tipeado");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Clientes").toInt(), 1);
}

// Follows one edit through its three results, the row, the web line and the notes, and then
// repeats it against a table that refuses updates to show that the last two depend on the first.
TEST_F(FichaCliente, EdicionEscribeCambioWebYNotasSoloTrasGrabar)
{
    cliente(50, "Viejo Nombre");
    QPointer<frmDCliente> w = ficha("Editar", 50);
    ASSERT_TRUE(w);
    w->txtNombre->setText("Nuevo Nombre");
    elegir(w->cboEstado, 3);
    // Payment condition and card go together: credit card needs a card and a number, and
    // 4111111111111111 passes the check digit test. Without all three the save would stop before
    // writing anything.
    elegir(w->cboCondiPago, 2);
    elegir(w->cboTarjeta, 1);
    w->txtNroTarjeta->setText("4111111111111111");
    w->cmdOk->click();
    ASSERT_TRUE(cerrada(w)) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(valor("SELECT Cli_Nombre FROM Clientes WHERE Cli_Cod = 50").toString(), "Nuevo Nombre");
    EXPECT_EQ(valor("SELECT Cli_CantPuestos FROM Clientes WHERE Cli_Cod = 50").toInt(), 9);
    // The invoice name goes out as 'VIEJO NOMBRE SA', since renaming the customer does not rename
    // a stored invoice name. The line names one customer by code, so running it touches one row of
    // the web's table.
    EXPECT_EQ(codif::lineas(novedades()),
              QStringList{"update clientes set  cli_nombre = 'NUEVO NOMBRE' ,cli_factura = 'VIEJO NOMBRE SA' ,cli_email = "
                          "'a@b.com' ,cli_cuit = '20123456786' ,cli_iva = 1 where cli_id = 50;"});
    // Read in the order of their ids: the note of the state comes first, the one of the payment
    // condition second. The card and its number, also changed, leave no note.
    bd::RS notas = cn().consultar("SELECT Det_Detalle, Det_UserAlta, Det_Cliente FROM Detalle ORDER BY Det_Id");
    ASSERT_TRUE(notas);
    ASSERT_EQ(notas->RecordCount(), 2);
    EXPECT_EQ(notas->campo("Det_Detalle").texto(), "*** De Activo a No Renovado");
    EXPECT_EQ(notas->campo("Det_UserAlta").entero(), 5);
    notas->MoveNext();
    EXPECT_EQ(notas->campo("Det_Detalle").texto(), QString::fromUtf8("*** De Contado a Tarjeta de Crédito"));

    // an update that fails writes no web change and no note
    if (usaPostgres()) {
        sql("CREATE FUNCTION no_cambiar() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'bloqueado'; END $$ LANGUAGE plpgsql");
        sql("CREATE TRIGGER bloqueo BEFORE UPDATE ON Clientes FOR EACH ROW EXECUTE FUNCTION no_cambiar()");
    } else {
        sql("CREATE TRIGGER bloqueo BEFORE UPDATE ON Clientes BEGIN SELECT RAISE(ABORT, 'bloqueado'); END");
    }
    dialogos.limpiar();
    QPointer<frmDCliente> v = ficha("Editar", 50);
    v->txtNombre->setText("Otro Nombre");
    // The row now holds state 3, so this is one change of state and will be worth one note. The
    // payment condition is not touched again.
    elegir(v->cboEstado, 1);
    v->cmdOk->click();
    ASSERT_FALSE(cerrada(v));
    EXPECT_EQ(dialogos.ultimo(), "Hubo un error actualizando el Cliente");
    // Still the single line and the two notes of the first edit. The refused attempt may add
    // nothing, or the web and the notes would tell of a change the table does not have.
    EXPECT_EQ(codif::lineas(novedades()).size(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Detalle").toInt(), 2);
    EXPECT_EQ(v->txtNombre->text(), "Otro Nombre");
    EXPECT_EQ(v->cboEstado->Text(), "Activo");

    // the refusal lifted: Ok again writes the change, its web line and its one note
    sql("DROP TRIGGER bloqueo" + QString(usaPostgres() ? " ON Clientes" : ""));
    dialogos.limpiar();
    v->cmdOk->click();
    EXPECT_TRUE(cerrada(v)) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(valor("SELECT Cli_Nombre FROM Clientes WHERE Cli_Cod = 50").toString(), "Otro Nombre");
    EXPECT_EQ(codif::lineas(novedades()).size(), 2);
    // 2 + 1: the retry writes the note of the state once, not once for each press of Ok.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Detalle").toInt(), 3);
    EXPECT_EQ(valor("SELECT Det_Detalle FROM Detalle ORDER BY Det_Id DESC LIMIT 1").toString(), "*** De No Renovado a Activo");
}

// While the record is open another workstation stores a new card number (the card return),
// clears the label mark and saves a name, e-mail and licence; here only the phone is changed:
// the phone is written and everything the other stored stays. A phone both changed is this
// user's (the customer record goes to the last writer), and nothing else of his is written.
TEST_F(FichaCliente, GrabarEscribeSoloLoCambiadoYConservaLoQueOtroPuestoGrabo)
{
    struct Caso {
        const char* nombre;
        const char* otro;    // the other workstation's change, with the record open here
        const char* queda;   // Tel|NroTarjeta|Etiqueta|Nombre|Email|Licencia|CantPuestos afterwards
    };
    const Caso casos[] = {
        {"tarjeta nueva y etiqueta", "Cli_NroTarjeta = '4509790112684851', Cli_Etiqueta = 0, Cli_CantPuestos = 12",
         "011 4555-0199|4509790112684851|0|Estudio Ruiz|a@b.com|LIC60|12"},
        {"nombre, mail y licencia", "Cli_Nombre = 'Estudio Ruiz y Asoc.', Cli_Email = 'admin@ruiz.com.ar', Cli_Licencia = 'QEL-0060'",
         "011 4555-0199|4111111111111111|1|Estudio Ruiz y Asoc.|admin@ruiz.com.ar|QEL-0060|9"},
        {"el teléfono también", "Cli_Tel = '4300-1234', Cli_Celular = '15 5555-1234'",
         "011 4555-0199|4111111111111111|1|Estudio Ruiz|a@b.com|LIC60|9"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM Clientes");
        IdUsuario = 5;   // closing the windows forgets the session's user
        cliente(60, "Estudio Ruiz", [](clsClientes& k) {
            k.Tarjeta = 1;
            k.NroTarjeta = "4111111111111111";
            k.Etiqueta = true;
            k.Tel = "4300-0000";
        });
        QPointer<frmDCliente> w = ficha("Editar", 60);
        ASSERT_TRUE(w);
        ASSERT_EQ(w->txtTelefono->text(), "4300-0000");
        // Written straight to the table while the window holds what it read earlier. A save that
        // wrote back all its fields would return the old card number, name or licence, and the
        // comparison below would show it.
        sql(QString("UPDATE Clientes SET ") + c.otro + " WHERE Cli_Cod = 60");
        w->txtTelefono->setText("011 4555-0199");
        dialogos.limpiar();
        w->cmdOk->click();
        ASSERT_TRUE(cerrada(w)) << dialogos.mensajes().join("|").toStdString();
        // Seven columns joined into one text, so that one comparison covers them and a failure
        // shows the whole row. The numbers are cast because they are joined to text.
        EXPECT_EQ(valor("SELECT Cli_Tel || '|' || Cli_NroTarjeta || '|' || CAST(Cli_Etiqueta AS VARCHAR(2)) || '|' || Cli_Nombre || '|' "
                        "|| Cli_Email || '|' || Cli_Licencia || '|' || CAST(Cli_CantPuestos AS VARCHAR(5)) FROM Clientes WHERE Cli_Cod = 60")
                      .toString(),
                  QString::fromUtf8(c.queda));
        EXPECT_EQ(valor("SELECT Cli_UserModi FROM Clientes WHERE Cli_Cod = 60").toInt(), 5);
        cerrarVentanas();
    }
    // Each turn starts by deleting the customers, so this row is the one of the last case. There
    // both users changed the phone and the other one also a mobile number: the phone is this
    // user's, the mobile stays the other's.
    EXPECT_EQ(valor("SELECT Cli_Celular FROM Clientes WHERE Cli_Cod = 60").toString(), "15 5555-1234");
}

// A save over a customer another workstation deleted says that it no longer exists, in one box;
// the window keeps what was typed.
TEST_F(FichaCliente, GrabarUnClienteQueOtroPuestoBorroDiceQueYaNoExiste)
{
    cliente(61, "Papelera Sur");
    QPointer<frmDCliente> w = ficha("Editar", 61);
    ASSERT_TRUE(w);
    w->txtTelefono->setText("4300-1235");
    sql("DELETE FROM Clientes WHERE Cli_Cod = 61");
    dialogos.limpiar();
    w->cmdOk->click();
    ASSERT_FALSE(cerrada(w));
    // The whole list is compared, not the last message, so a second, general error box after this
    // one would be seen.
    EXPECT_EQ(dialogos.mensajes(), QStringList{"El registro que modificaba ya no existe: otro puesto lo borró. No se grabó el cambio."});
    EXPECT_EQ(w->txtTelefono->text(), "4300-1235");
    // The save must not bring the deleted customer back by inserting him again.
    EXPECT_EQ(clientes(), 0);
}

// A record stored without some dates (NULL), with an empty invoice name and a postal code in
// small letters: the window shows the dates empty, fills the invoice name with the name and
// puts the code in capitals. Another workstation stores dates, an invoice name and a code
// while it is open here; here only the phone changes. What the other stored stays: neither
// the dates shown empty nor what the window filled in by itself is this user's change. With
// nobody else the dates stay NULL and the filling is written.
TEST_F(FichaCliente, GrabarNoTomaPorCambioLasFechasVaciasNiLoQueLaFichaCompleta)
{
    struct Caso {
        const char* nombre;
        const char* otro;    // the other workstation's change, with the record open here
        const char* queda;   // Tel|FUltInst|Migracion|FacNombre|CPA afterwards
    };
    const Caso casos[] = {
        {"fechas", "Cli_FUltInst = '2026-12-10 00:00:00', Cli_Migracion = '2026-11-30 00:00:00'",
         "011 4555-0199|2026-12-10|2026-11-30|Estudio Ruiz|C1033"},
        {"nombre de factura y código postal", "Cli_FacNombre = 'Estudio Ruiz SRL', Cli_CPA = 'C1034AAB'",
         "011 4555-0199|NULL|NULL|Estudio Ruiz SRL|C1034AAB"},
        {"nadie más", "", "011 4555-0199|NULL|NULL|Estudio Ruiz|C1033"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM Clientes");
        IdUsuario = 5;
        cliente(70, "Estudio Ruiz", [](clsClientes& k) {
            k.FacNombre = "";
            k.CPA = "c1033";
            k.Tel = "4300-0000";
        });
        // The NULLs are put in directly, after the add. In the window they look just like
        // 1900-01-01, which is what makes them easy to write back by mistake.
        sql("UPDATE Clientes SET Cli_FUltInst = NULL, Cli_Migracion = NULL WHERE Cli_Cod = 70");
        QPointer<frmDCliente> w = ficha("Editar", 70);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->fecUltInst->fecha(), QDate(1900, 1, 1));
        // An empty text stands for the case in which nobody else writes, and then no statement is
        // run.
        if (*c.otro) sql(QString("UPDATE Clientes SET ") + c.otro + " WHERE Cli_Cod = 70");
        w->txtTelefono->setText("011 4555-0199");
        dialogos.limpiar();
        w->cmdOk->click();
        ASSERT_TRUE(cerrada(w)) << dialogos.mensajes().join("|").toStdString();
        bd::RS rs = cn().consultar("SELECT Cli_Tel, Cli_FUltInst, Cli_Migracion, Cli_FacNombre, Cli_CPA FROM Clientes WHERE Cli_Cod = 70");
        ASSERT_TRUE(rs && !rs->Eof());
        // Keeps NULL apart from a date. If the save wrote back the 1900-01-01 that the box shows,
        // this would give "1900-01-01" where "NULL" is expected.
        auto fecha = [](const bd::Valor& v) { return v.esNulo() ? QString("NULL") : v.fecha().toString(Qt::ISODate); };
        EXPECT_EQ(QStringList({(*rs)["Cli_Tel"].texto(), fecha((*rs)["Cli_FUltInst"]), fecha((*rs)["Cli_Migracion"]),
                               (*rs)["Cli_FacNombre"].texto(), (*rs)["Cli_CPA"].texto()})
                      .join('|'),
                  QString::fromUtf8(c.queda));
        cerrarVentanas();
    }
}

// A licence another active customer holds is refused on leaving the box; corrected, the phone
// changed and Ok, the save goes to the customer opened, and the other stays as it was.
TEST_F(FichaCliente, LicenciaRechazadaYCorregidaGrabaElClienteAbierto)
{
    cliente(80, "Oficina Central", [](clsClientes& c) {
        c.Licencia = "QEL-CENTRAL-80";
        c.Tel = "4300-8080";
    });
    cliente(82, "Sucursal Norte", [](clsClientes& c) {
        c.Licencia = "QEL-NORTE-82";
        c.Tel = "4300-8282";
    });
    QPointer<frmDCliente> w = ficha("Editar", 82);
    ASSERT_TRUE(w);
    w->activateWindow();
    // "central" is part of QEL-CENTRAL-80, the licence of an active customer, in other letter
    // case, and that is enough for a refusal. The search for that licence meets customer 80 while
    // 82 is being edited, so the save afterwards has to be aimed at 82 still.
    w->txtLicencia->setText("central");
    salir(w->txtLicencia, w->txtEquipo);
    ASSERT_EQ(dialogos.mensajes(), QStringList{QString::fromUtf8("Esa licencia está en uso")});
    w->txtLicencia->setText("QEL-NORTE-82B");
    salir(w->txtLicencia, w->txtEquipo);
    w->txtTelefono->setText("011 4555-0182");
    dialogos.limpiar();
    w->cmdOk->click();
    ASSERT_TRUE(cerrada(w)) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(valor("SELECT Cli_Licencia || '|' || Cli_Tel || '|' || Cli_Nombre FROM Clientes WHERE Cli_Cod = 82").toString(),
              "QEL-NORTE-82B|011 4555-0182|Sucursal Norte");
    // The row that the search had found must be untouched; a save that had taken over its code
    // would have put the new licence and phone here.
    EXPECT_EQ(valor("SELECT Cli_Licencia || '|' || Cli_Tel || '|' || Cli_Nombre FROM Clientes WHERE Cli_Cod = 80").toString(),
              "QEL-CENTRAL-80|4300-8080|Oficina Central");
}

// A customer of the old system, stored with nothing but what the window requires, the catalog
// codes it lists by and the columns a record must hold: opened, the phone changed and Ok. Every column the user did not touch stays NULL, but for the invoice
// data the window fills in from the address and the stamp of the change.
TEST_F(FichaCliente, UnClienteViejoConNulosGuardaSoloLoQueSeCambio)
{
    // Written in SQL with a chosen list of columns, so that the others are truly NULL. State 2
    // also keeps the save from asking for an installation date.
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Domicilio, Cli_Localidad, Cli_CUIT, Cli_Licencia, Cli_PT, Cli_Estado, "
        "Cli_Prov, Cli_Imputacion, Cli_CondiPago, Cli_TipoIva, Cli_FacProv, Cli_Despacho, Cli_Tarjeta, Cli_Vendedor, Cli_Zona, "
        "Cli_Version, Cli_UserAlta, Cli_Empresa, Cli_UserModi, Cli_Etiqueta, Cli_Negro, Cli_Saldo) VALUES (90, "
        "'Ferretería Don Luis', 'Av. Mitre 455', 'Avellaneda', '20-12345678-6', 'QEL-LUIS-90', 2, 2, 1, 11, 1, 1, 3, 2, 0, 4, "
        "5, 2, 1, 11, 1, 0, 0, 1520.35)");
    IdUsuario = 5;
    QPointer<frmDCliente> w = ficha("Editar", 90);
    // A window that could not load the record would have closed itself. Testing that it is visible
    // stops the test here, with the message shown, instead of at a later step.
    ASSERT_TRUE(w && w->isVisible()) << dialogos.mensajes().join("|").toStdString();
    w->txtTelefono->setText("011 4201-7788");
    dialogos.limpiar();
    w->cmdOk->click();
    ASSERT_TRUE(cerrada(w)) << dialogos.mensajes().join("|").toStdString();
    bd::RS rs = cn().consultar("SELECT * FROM Clientes WHERE Cli_Cod = 90");
    ASSERT_TRUE(rs && !rs->Eof());
    // The columns that may hold a value: those of the insert above, plus the phone, the three
    // invoice fields the window completes and the two columns of the stamp.
    const QStringList escritas{"cli_cod", "cli_nombre", "cli_domicilio", "cli_localidad", "cli_cuit", "cli_licencia", "cli_pt",
                               "cli_estado", "cli_prov", "cli_imputacion", "cli_condipago", "cli_tipoiva", "cli_facprov",
                               "cli_despacho", "cli_tarjeta", "cli_vendedor", "cli_zona", "cli_version", "cli_useralta",
                               "cli_empresa", "cli_etiqueta", "cli_negro", "cli_saldo", "cli_tel", "cli_facnombre", "cli_facdomicilio", "cli_faclocalidad", "cli_fechamodi", "cli_usermodi"};
    QStringList noNulas;
    // Goes through the columns the table really has, so one added later is checked too. Columns
    // that were filled in are collected as name=value, and a failure lists them together.
    for (int i = 0; i < rs->cantidadCampos(); ++i)
        if (!escritas.contains(rs->nombreCampo(i).toLower()) && !(*rs)[i].esNulo())
            noNulas << rs->nombreCampo(i).toLower() + "=" + (*rs)[i].texto();
    EXPECT_EQ(noNulas.join(", "), QString());
    // In SQL one NULL makes the whole joined text NULL, so COALESCE gives each column its own word
    // and the failing one can be read off. The last figure goes from the stored 1 to 5, this user.
    EXPECT_EQ(valor("SELECT COALESCE(Cli_Tel, 'NULL') || '|' || COALESCE(Cli_FacNombre, 'NULL') || '|' || COALESCE(Cli_FacDomicilio, 'NULL') "
                    "|| '|' || COALESCE(CAST(Cli_UserModi AS VARCHAR(5)), 'NULL') FROM Clientes WHERE Cli_Cod = 90")
                  .toString(),
              QString::fromUtf8("011 4201-7788|Ferretería Don Luis|Av. Mitre 455|5"));
}

// The invoice name the window fills in from the name meets another workstation's invoice name
// still being written (its transaction held open): the save waits for it and keeps it, and
// writes the phone changed here.
TEST_F(FichaCliente, LoQueLaFichaCompletaCedeAnteUnaEscrituraRetenida)
{
    cliente(70, "Estudio Ruiz", [](clsClientes& k) {
        k.FacNombre = "";
        k.Tel = "4300-0000";
    });
    QPointer<frmDCliente> w = ficha("Editar", 70);
    ASSERT_TRUE(w && w->isVisible()) << dialogos.mensajes().join("|").toStdString();
    w->txtTelefono->setText("011 4555-0199");
    // Started after the window has read its record, so the window knows an empty invoice name and
    // has filled in "Estudio Ruiz" by itself. The other value is written but not yet committed
    // when Ok is pressed; comparing with it before the commit would miss it.
    prueba::EscrituraRetenida otro(
        [](bd::Conexion& c) { return c.ejecutar("UPDATE Clientes SET Cli_FacNombre = 'Estudio Ruiz SRL' WHERE Cli_Cod = 70"); });
    ASSERT_TRUE(otro.escrita()) << otro.error().toStdString();
    dialogos.limpiar();
    w->cmdOk->click();
    // Ends the other write and tells whether the save had waited for it. Without this the test
    // could pass simply because the two writes never met.
    EXPECT_TRUE(otro.terminar()) << "la grabación no esperó al otro puesto";
    ASSERT_TRUE(cerrada(w)) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(valor("SELECT Cli_FacNombre || '|' || Cli_Tel FROM Clientes WHERE Cli_Cod = 70").toString(),
              "Estudio Ruiz SRL|011 4555-0199");
}

// María last changed the customer; she and Jorge open it, and Jorge's change is being written at
// his workstation while María saves hers: both changes stand, and the record names María, the
// last one who wrote it, with the day of her save.
TEST_F(FichaCliente, QuienGraboUltimoQuedaComoQuienModifico)
{
    sql("INSERT INTO Usuarios (User_Id, User_Nombre) VALUES (7, 'María'), (8, 'Jorge')");
    cliente(71, "Estudio Paz");
    // Naming María already is the point of the case. Her window loads 7 and has to store 7, so a
    // save that writes just the columns that differ from what it loaded would skip the stamp and
    // leave Jorge's 8 in the row.
    sql("UPDATE Clientes SET Cli_UserModi = 7, Cli_FechaModi = " + bd::Fecha(QDate(2001, 5, 2)) + " WHERE Cli_Cod = 71");
    IdUsuario = 7;
    QPointer<frmDCliente> w = ficha("Editar", 71);
    ASSERT_TRUE(w && w->isVisible()) << dialogos.mensajes().join("|").toStdString();
    w->txtTelefono->setText("011 4555-0199");
    EscrituraRetenida jorge([](bd::Conexion& c) {
        return c.ejecutar("UPDATE Clientes SET Cli_Observaciones = 'llamar de tarde', Cli_UserModi = 8, Cli_FechaModi = "
                          + bd::Fecha(QDate(2001, 6, 3)) + " WHERE Cli_Cod = 71");
    });
    ASSERT_TRUE(jorge.escrita()) << jorge.error().toStdString();
    dialogos.limpiar();
    w->cmdOk->click();
    EXPECT_TRUE(jorge.terminar()) << "la grabación no esperó al otro puesto";
    ASSERT_TRUE(cerrada(w)) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(valor("SELECT Cli_Tel || '|' || Cli_Observaciones || '|' || CAST(Cli_UserModi AS VARCHAR(5)) FROM Clientes "
                    "WHERE Cli_Cod = 71").toString(),
              "011 4555-0199|llamar de tarde|7");
    bd::RS rs = cn().consultar("SELECT Cli_FechaModi FROM Clientes WHERE Cli_Cod = 71");
    ASSERT_TRUE(rs && rs->RecordCount() == 1);
    // The stamp's two columns go together: the day must be that of María's save, not the
    // 2001-06-03 that Jorge's write left a moment before.
    EXPECT_EQ(rs->campo("Cli_FechaModi").fecha(), reloj::hoy());
}

// ---------------------------------------------------------------------------------------------
// Checks on leaving a field

TEST_F(FichaCliente, CodigoExistenteRetieneElFocoSinRepetirElMensaje)
{
    cliente(70, "Existente");
    QPointer<frmDCliente> w = ficha("Agregar");
    w->activateWindow();
    QApplication::processEvents();
    // Setting the text runs no check. The message comes when the focus moves on, and the refusal
    // then brings the focus back to the code.
    w->txtCodigo->setText("70");
    salir(w->txtCodigo, w->txtNombre);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Ese CODIGO ya existe"});
    EXPECT_EQ(w->focusWidget(), w->txtCodigo);
    // Ok while the field refuses: nothing, not even the message again
    w->cmdOk->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Ese CODIGO ya existe"});
    EXPECT_FALSE(cerrada(w));

    dialogos.limpiar();
    w->txtCodigo->setText("40000");
    salir(w->txtCodigo, w->txtNombre);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"El CODIGO debe ser un número entre 1 y 32767"});
    EXPECT_EQ(w->focusWidget(), w->txtCodigo);

    dialogos.limpiar();
    // A free code within the range: the focus is let go, which shows that the earlier refusals do
    // not stay in force once the value is right.
    w->txtCodigo->setText("71");
    salir(w->txtCodigo, w->txtNombre);
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
    EXPECT_EQ(w->focusWidget(), w->txtNombre);

    // digits only, pasted text too
    w->txtCodigo->clear();
    // Text with a character that is no digit is refused whole: of "12a" not even the 12 goes in.
    w->txtCodigo->insert("12a");
    EXPECT_EQ(w->txtCodigo->text(), "");
    QApplication::clipboard()->setText("7 1");
    w->txtCodigo->paste();
    EXPECT_EQ(w->txtCodigo->text(), "");
    w->txtPT->clear();
    w->txtPT->insert("12x");
    EXPECT_EQ(w->txtPT->text(), "");
    w->txtPT->insert("123456789");
    // Too many digits are handled differently from wrong characters: the first 8 go in and the
    // ninth is dropped.
    EXPECT_EQ(w->txtPT->text(), "12345678") << "at most 8 digits";
    w->txtPT->clear();
    w->txtPT->insert("32768");
    // The box takes a number just above 32767. It limits characters and length, and the range is
    // left to the check at Ok.
    EXPECT_EQ(w->txtPT->text(), "32768");
}

// The other tests answer messages through dialogos and no real window appears. Here the genuine
// message box is used, because it takes the focus away from the code box and gives it back, and
// each of these moves could run the check a second time.
TEST_F(FichaCliente, UnMensajeVerdaderoQueTomaElFocoNoRepiteElChequeo)
{
    cliente(72, "Existente");
    QPointer<frmDCliente> w = ficha("Agregar");
    w->activateWindow();
    QApplication::processEvents();
    w->txtCodigo->setFocus();
    w->txtCodigo->setText("72");
    // the desktop's own message box, closed as soon as it shows
    ui::instalarResponder(nullptr);
    QStringList vistos;
    QTimer cerrador;
    // The box runs its own event loop inside sendEvent(), so nothing after that call executes
    // until it is closed. A timer still fires in that loop, notes the text and accepts the box.
    QObject::connect(&cerrador, &QTimer::timeout, [&] {
        if (auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            vistos << m->text();
            m->accept();
        }
    });
    cerrador.start(20);
    // A real key press, so the focus leaves the way it does for a user and not through setFocus().
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(w->txtCodigo, &tab);
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    EXPECT_EQ(vistos, QStringList{"Ese CODIGO ya existe"});
    EXPECT_EQ(w->focusWidget(), w->txtCodigo);
    // the window active again: the focus is back in the code, with no second message
    w->activateWindow();
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    // The timer is stopped and the test's responder put back before the last comparisons, so that
    // a box appearing later goes through dialogos again.
    cerrador.stop();
    ui::instalarResponder(&dialogos);
    EXPECT_EQ(vistos, QStringList{"Ese CODIGO ya existe"});
    EXPECT_EQ(QApplication::focusWidget(), w->txtCodigo);
}

TEST_F(FichaCliente, LicenciaEnUsoPorOtroActivo)
{
    cliente(80, "Activo", [](clsClientes& c) { c.Licencia = "OFICINA CENTRAL 100%"; });
    cliente(81, "De baja", [](clsClientes& c) { c.Licencia = "SUCURSAL"; c.Estado = 2; });
    cliente(82, "Propio", [](clsClientes& c) { c.Licencia = "PROPIA"; });
    // A1000 is there for the "10%0" case. Taken as a wildcard, that % would match "1000" and
    // report the licence as in use; as a plain character it matches nothing. "100%" does occur in
    // the first customer's licence, so it is refused.
    cliente(83, "Otro", [](clsClientes& c) { c.Licencia = "A1000"; });
    struct Caso { int cod; const char* licencia; bool enUso; };
    const Caso casos[] = {
        {82, "central", true},      // within another active customer's name
        {82, "sucursal", false},    // that customer is cancelled
        {82, "propia", false},      // its own record
        {82, "100%", true},         // the % typed is a plain character
        {82, "10%0", false},
        {82, "O'Brien", false},
    };
    QPointer<frmDCliente> w = ficha("Editar", 82);
    w->activateWindow();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.licencia);
        dialogos.limpiar();
        w->txtLicencia->setText(c.licencia);
        salir(w->txtLicencia, w->txtEquipo);
        EXPECT_EQ(dialogos.mensajes(), c.enUso ? QStringList{QString::fromUtf8("Esa licencia está en uso")} : QStringList{});
        // A refusal keeps the focus in the licence, and an accepted text lets it go on to the next
        // box, so the focus confirms what the messages say.
        EXPECT_EQ(w->focusWidget(), c.enUso ? static_cast<QWidget*>(w->txtLicencia) : w->txtEquipo);
    }
}

// A valid number also chooses the card in the list: one that begins with 4 gives card 1 and one
// that begins with 5 gives card 2. A refused number leaves the list as it was, so both refused
// cases still expect the 2 of the case before them.
TEST_F(FichaCliente, TarjetaYCondicionDePago)
{
    struct Caso { const char* numero; bool valida; const char* tarjeta; };
    const Caso casos[] = {
        {"4111111111111111", true, "1"},
        {"5500000000000004", true, "2"},
        {"378282246310005", false, "2"},   // passes the check, begins with 3
        {"4111111111111112", false, "2"},  // fails the check: the card stays
    };
    QPointer<frmDCliente> w = ficha("Agregar");
    w->activateWindow();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero);
        dialogos.limpiar();
        w->txtNroTarjeta->setText(c.numero);
        salir(w->txtNroTarjeta, w->cboEmpresa);
        EXPECT_EQ(dialogos.mensajes(), c.valida ? QStringList{} : QStringList{QString::fromUtf8("Número de tarjeta inválido")});
        EXPECT_EQ(w->cboTarjeta->Value(), c.tarjeta);
    }
    w->txtNroTarjeta->clear();

    // no card with credit card: back to cash, told
    dialogos.limpiar();
    // The list the user leaves decides which of the two gives way. Leaving the card list adapts
    // the payment condition and says so; leaving the payment condition, further down, drops the
    // card without a word.
    elegir(w->cboCondiPago, 2);
    w->cboTarjeta->setFocus();
    elegir(w->cboTarjeta, 0);
    w->cboCondiPago->setFocus();
    EXPECT_EQ(w->cboCondiPago->Value(), "1");
    EXPECT_EQ(dialogos.mensajes(), QStringList{QString::fromUtf8("Se cambia Condición de Pago a CONTADO")});
    // a card with cash: to credit card, told
    dialogos.limpiar();
    w->cboTarjeta->setFocus();
    elegir(w->cboTarjeta, 1);
    w->cboCondiPago->setFocus();
    EXPECT_EQ(w->cboCondiPago->Value(), "2");
    EXPECT_EQ(dialogos.mensajes(), QStringList{QString::fromUtf8("Se cambia Condición de Pago a TARJETA DE CREDITO")});
    // cash with a card: the card goes, silently
    dialogos.limpiar();
    elegir(w->cboCondiPago, 1);
    w->chkEtiqueta->setFocus();
    EXPECT_EQ(w->cboTarjeta->Value(), "0");
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
}

// The Luhn sum doubles every second digit from the right and takes 9 off results above 9. For
// 79927398713 this gives 3+2+7+7+9+6+7+4+9+9+7 = 70, a multiple of 10; with a final 0 it is 67.
// Blanks between the digits are ignored. "0000" adds up to 0, also a multiple of 10, and has to be
// refused apart.
TEST(PuroFichaCliente, TarjetaValidaPorLuhn)
{
    EXPECT_TRUE(frmDCliente::EsTarjetaValida("4111 1111 1111 1111"));
    EXPECT_TRUE(frmDCliente::EsTarjetaValida("79927398713"));
    EXPECT_FALSE(frmDCliente::EsTarjetaValida("79927398710"));
    EXPECT_FALSE(frmDCliente::EsTarjetaValida("   "));
    EXPECT_FALSE(frmDCliente::EsTarjetaValida("abc"));
    EXPECT_FALSE(frmDCliente::EsTarjetaValida("0000"));
}

TEST_F(FichaCliente, EstadoVersionYFechas)
{
    // Comes with an installation date of 2015-03-04 and a migration date of 2016-01-02, which the
    // steps below take away.
    cliente(90, "Instalado");
    QPointer<frmDCliente> w = ficha("Editar", 90);
    w->activateWindow();

    // state 4 loses the installation date, if the user says so
    dialogos.respuestas = {ui::vbNo};
    elegir(w->cboEstado, 4);
    salir(w->cboEstado, w->txtDomicilio);
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_EQ(dialogos.mostrados[0].texto, "Se va a perder la fecha de instalacion. Es correcto?");
    EXPECT_EQ(dialogos.mostrados[0].titulo, "FECHA DE INSTALACION");
    // The second button, No, is the default, so pressing Enter by habit does not lose the date.
    EXPECT_EQ(dialogos.mostrados[0].estilo, ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2);
    EXPECT_EQ(w->focusWidget(), w->cboEstado);
    EXPECT_EQ(w->fecInstalacion->text(), "04/03/2015");
    // the focus put back in the refused box before the user's next key
    QCoreApplication::processEvents();
    EXPECT_EQ(w->focusWidget(), w->cboEstado);
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    // The same exit again, now answered Yes. The state stayed at 4 after the first answer, so
    // leaving the list once more is enough to ask the question again.
    salir(w->cboEstado, w->txtDomicilio);
    EXPECT_EQ(w->fecInstalacion->text(), Nula);
    EXPECT_EQ(w->focusWidget(), w->txtDomicilio);
    dialogos.limpiar();
    salir(w->cboEstado, w->txtDomicilio);
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << "no installation date, no question";

    // version 2 dates the migration today when it has none; another version clears it
    elegir(w->cboVersion, 1);
    // Version 1 first, to clear the stored migration date of 2016. Version 2 fills in today's date
    // only where there is none, so without this step the old date would simply stay.
    salir(w->cboVersion, w->fecUltInst);
    EXPECT_EQ(w->fecMigracion->text(), Nula);
    elegir(w->cboVersion, 2);
    salir(w->cboVersion, w->fecUltInst);
    EXPECT_EQ(w->fecMigracion->text(), reloj::hoy().toString("dd/MM/yyyy"));

    // an emptied installation date shows 1900-01-01; a text that is no date holds the focus
    w->fecInstalacion->setText("");
    salir(w->fecInstalacion, w->cboVersion);
    EXPECT_EQ(w->fecInstalacion->text(), Nula);
    dialogos.limpiar();
    // A day the calendar does not have. Unlike an emptied box, which turns into 01/01/1900, it is
    // not replaced by anything: the text has to be corrected before the focus can leave.
    w->fecUltInst->setText("31/02/2020");
    salir(w->fecUltInst, w->fecMigracion);
    EXPECT_EQ(dialogos.mensajes(), QStringList{QString::fromUtf8("Fecha inválida")});
    EXPECT_EQ(w->focusWidget(), w->fecUltInst);
    w->fecUltInst->setText("");
    EXPECT_EQ(w->fecUltInst->fecha(), QDate(1900, 1, 1)) << "an emptied box reads as 1900-01-01";
}

// When adding, an empty invoice field takes the customer's own value as soon as it gets the focus,
// and choosing a province sets the invoice province too. When editing neither happens, since the
// stored invoice data may differ on purpose.
TEST_F(FichaCliente, FacturacionSeCopiaSoloAlAgregar)
{
    QPointer<frmDCliente> w = ficha("Agregar");
    w->activateWindow();
    w->txtNombre->setText("Nombre Nuevo");
    w->txtCPA->setText("B1000");
    w->txtFacNombre->setFocus();
    EXPECT_EQ(w->txtFacNombre->text(), "Nombre Nuevo");
    w->txtFacCPA->setFocus();
    EXPECT_EQ(w->txtFacCPA->text(), "B1000");
    const int fila = w->cboProv->findText("Salta");
    ASSERT_GE(fila, 0);
    w->cboProv->setCurrentIndex(fila);
    // Qt emits activated() when the user picks a row, not when a program sets the index, so the
    // signal is sent by hand to act as the user's choice.
    emit w->cboProv->activated(fila);
    EXPECT_EQ(w->cboFacProv->Value(), "9");
    w->cmdCancelar->click();

    cliente(91, "Editado", [](clsClientes& c) { c.FacNombre = ""; });
    QPointer<frmDCliente> e = ficha("Editar", 91);
    e->activateWindow();
    e->txtFacNombre->setFocus();
    // Still empty after getting the focus. In an edit the name is completed by the save, not by
    // entering the field.
    EXPECT_EQ(e->txtFacNombre->text(), "");
    e->cboProv->setCurrentIndex(fila);
    emit e->cboProv->activated(fila);
    EXPECT_EQ(e->cboFacProv->Value(), "3");
}

// ---------------------------------------------------------------------------------------------
// Activation

// The products window does not write the customer: coming back reads the record again for
// consultation, and while editing the typed values stay.
TEST_F(FichaCliente, VolverDeProductosReleeSoloEnConsulta)
{
    const struct { int cod; const char* modo; const char* nombre; const char* caption; } casos[] = {
        {95, "Editar", "Sin grabar", "Datos del Cliente [Edición]"},
        {98, "Consulta", "Cambiado", "Datos del Cliente [Consulta]"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.modo);
        cliente(caso.cod, "Guardado");
        int entregado = -1;
        // Registers a receiver under the name of the products window for this turn, so the test
        // can read which customer was handed over without the real window.
        VentanaTemporal productos("frmProdCli", [] { return new prueba::Receptora<>; });
        ui::fijarGuionModal([&](ui::Formulario* f) {
            if (f->objectName() != "frmProdCli") return;
            entregado = prueba::entregaDe(f).cliente;
            // another workstation changed the stored record meanwhile
            sql("UPDATE Clientes SET Cli_Nombre = 'Cambiado' WHERE Cli_Cod = " + QString::number(caso.cod));
        });
        QPointer<frmDCliente> w = ficha(caso.modo, caso.cod);
        w->activateWindow();
        // Typed where the mode allows it. In the edit case this unsaved text is what coming back
        // from the products must not overwrite.
        if (!w->txtNombre->isReadOnly()) w->txtNombre->setText("Sin grabar");
        const QString antes = w->txtNombre->text();

        // the desktop giving the window back the focus is no activation
        QEvent activa(QEvent::WindowActivate);
        QApplication::sendEvent(w, &activa);
        w->activateWindow();
        QApplication::processEvents();
        EXPECT_EQ(w->txtNombre->text(), antes);

        w->cmdProducto->click();
        EXPECT_EQ(entregado, caso.cod);
        EXPECT_EQ(ClienteActual, 0);
        ASSERT_TRUE(w);
        // The stored name is "Cambiado" in both cases by now. The consultation shows it, which
        // proves that the record was read again, while the edit still shows "Sin grabar".
        EXPECT_EQ(w->txtNombre->text(), caso.nombre);
        EXPECT_EQ(w->Caption(), QString::fromUtf8(caso.caption));
        EXPECT_EQ(w->txtNombre->isReadOnly(), QString(caso.modo) == "Consulta");
        // The script holds references to variables of this turn, so it is removed before they go
        // out of scope.
        ui::fijarGuionModal({});
    }
}

// The record open beside a list is asked for again, by the shared roads every opener takes
// (the Parvix list's double click, "Ver"/"Editar" of the queries, the debtors, the renewals):
// it shows the customer and mode handed over; while editing, the typed work stays and the user
// is told.
TEST_F(FichaCliente, AbiertaJuntoALaListaMuestraElClienteEntregado)
{
    cliente(201, "Bonetto");
    cliente(202, "Rivarola");
    QMdiArea area;
    area.resize(1400, 900);
    area.show();
    ui::fijarAreaMdi(&area);
    auto* lista = new ui::Formulario;
    ui::MostrarVentana(lista, ui::Modo::Modeless);
    // Makes the list the active window again, so that asking for the record brings it a real
    // activation, as when the user clicks on the list and then on a customer.
    auto volverALaLista = [&] { area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(lista->marco())); };
    auto dobleClic = [&](int cod) {
        volverALaLista();
        ClienteActual = cod;
        ui::MostrarConTag("frmDCliente", "Consulta", ui::Modo::Modeless, lista);
    };

    // Opens the record for the first time. The second request must be answered by this same
    // window: w is not looked up again, and its text has to change from Bonetto to Rivarola.
    dobleClic(201);
    QPointer<frmDCliente> w = dynamic_cast<frmDCliente*>(ui::Instancia("frmDCliente"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->txtNombre->text(), "Bonetto");
    dobleClic(202);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->txtCodigo->text(), "202");
    EXPECT_EQ(w->txtNombre->text(), "Rivarola");
    EXPECT_EQ(w->Caption(), "Datos del Cliente [Consulta]");

    // Editar on Bonetto from a list: Bonetto's record, editable
    volverALaLista();
    MostrarConCliente("frmDCliente", "Editar", 201, lista);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->txtCodigo->text(), "201");
    EXPECT_EQ(w->txtNombre->text(), "Bonetto");
    EXPECT_EQ(w->Caption(), QString::fromUtf8("Datos del Cliente [Edición]"));
    EXPECT_FALSE(w->txtNombre->isReadOnly());
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();

    // typed work is never dropped for another customer, by either road
    w->txtNombre->setText("Bonetto Hnos");
    // Both roads ask for 202 while 201 is being edited. Dropping "Bonetto Hnos" would lose the
    // user's work, and changing the code alone would be worse, since Ok would then write Bonetto's
    // data over Rivarola.
    for (const bool editar : {false, true}) {
        SCOPED_TRACE(editar ? "Editar" : "doble clic");
        dialogos.limpiar();
        if (editar) {
            volverALaLista();
            MostrarConCliente("frmDCliente", "Editar", 202, lista);
        } else {
            dobleClic(202);
        }
        ASSERT_TRUE(w);
        EXPECT_EQ(dialogos.mensajes(),
                  QStringList{QString::fromUtf8("La ficha está editando el cliente 201: grabe o cancele los cambios antes de abrir otro cliente.")});
        EXPECT_EQ(w->txtCodigo->text(), "201");
        EXPECT_EQ(w->txtNombre->text(), "Bonetto Hnos");
        EXPECT_EQ(w->Caption(), QString::fromUtf8("Datos del Cliente [Edición]"));
    }
    // the same customer asked for again keeps the editing as it is, without a word
    dialogos.limpiar();
    dobleClic(201);
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(w->txtNombre->text(), "Bonetto Hnos");
    // its save writes the customer it shows
    w->txtTelefono->setFocus();
    w->cmdOk->click();
    // The two rows are looked at together: the new name is in 201, and the refused requests for
    // 202 have left that customer as he was.
    EXPECT_EQ(valor("SELECT Cli_Nombre FROM Clientes WHERE Cli_Cod = 201").toString(), "Bonetto Hnos");
    EXPECT_EQ(valor("SELECT Cli_Nombre FROM Clientes WHERE Cli_Cod = 202").toString(), "Rivarola");
    // The saved window has to be really gone, so that the next request makes a new one; w is
    // looked up again after it for the same reason.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // asked for while it is the window in use already (no activation comes): it still takes it
    dobleClic(202);
    w = dynamic_cast<frmDCliente*>(ui::Instancia("frmDCliente"));
    ASSERT_TRUE(w);
    // Asked for without going back to the list first. The window is already the active one and
    // gets no activation event, so it must take the customer from the request itself and leave the
    // global at 0.
    ClienteActual = 201;
    ui::MostrarConTag("frmDCliente", "Consulta", ui::Modo::Modeless, lista);
    EXPECT_EQ(w->txtNombre->text(), "Bonetto Hnos");
    EXPECT_EQ(ClienteActual, 0);

    // The windows are closed first and the area is unregistered after them, because the area is a
    // local variable and must not stay registered once the test ends.
    prueba::cerrarVentanas();
    ui::fijarAreaMdi(nullptr);
}

// Without a maker the name has no window behind it. The user gets one message that names the
// window, and the customer handed over is withdrawn, or the next window opened would pick up 96.
TEST_F(FichaCliente, ProductosSinVentanaAvisa)
{
    cliente(96, "Sin productos");
    VentanaTemporal productos("frmProdCli");
    QPointer<frmDCliente> w = ficha("Consulta", 96);
    w->cmdProducto->click();
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    EXPECT_TRUE(dialogos.mensajes()[0].contains("frmProdCli"));
    EXPECT_EQ(ClienteActual, 0);
}

// A modal window holds its caller until it closes, so the script does the user's part: it notes
// the caption and presses Volver. The caption proves that the tag reached the window before it was
// shown.
TEST_F(FichaCliente, AbiertaModalPorNombreDesdeElRegistro)
{
    cliente(97, "Por nombre");
    QString caption;
    ui::fijarGuionModal([&](ui::Formulario* f) {
        caption = f->Caption();
        dynamic_cast<frmDCliente*>(f)->cmdVolver->click();
    });
    ClienteActual = 97;
    ui::MostrarConTag("frmDCliente", "Consulta", ui::Modo::Modal);
    ClienteActual = 0;
    EXPECT_EQ(caption, "Datos del Cliente [Consulta]");
}

// The whole road from the list's button: the record opens modal over the list, and the script
// fills it in and presses Ok before control returns to the test.
TEST_F(FichaCliente, AgregarDesdeLaListaDeClientes)
{
    ui::fijarGuionModal([](ui::Formulario* f) {
        auto* w = dynamic_cast<frmDCliente*>(f);
        // The script is called for any modal window, so one of another type is passed over.
        if (!w) return;
        w->txtCodigo->setText("450");
        w->txtNombre->setText("Desde la lista");
        w->txtDomicilio->setText("Calle 3");
        w->txtLocalidad->setText("Pueblo");
        w->txtLicencia->setText("LISTA");
        w->txtTelefono->setFocus();
        w->cmdOk->click();
    });
    ui::Formulario* lista = abrir("frmClientes");
    boton(lista, "cmdAgregar")->click();
    EXPECT_EQ(valor("SELECT Cli_Nombre FROM Clientes WHERE Cli_Cod = 450").toString(), "Desde la lista");
    EXPECT_EQ(ClienteActual, 0);
    // One line, since the script gives no tax number and so no password line follows.
    EXPECT_EQ(codif::lineas(novedades()).size(), 1);
}

// ---------------------------------------------------------------------------------------------
// The novelty file, run by the web site's database

TEST_F(FichaCliente, NovedadesCorrenEnLaBaseDeLaWeb)
{
    BaseMariaDb web;
    QEL_MARIADB_O_SALTAR(web);
    QString error;
    // The web's tables with the least they need. The key column keeps two rows in datosqel so that
    // the test can tell which one encrypts the passwords, and the primary key on cli_id would
    // reject a customer sent twice.
    ASSERT_TRUE(web.ejecutar("CREATE TABLE clientes (cli_id INT PRIMARY KEY, cli_nombre VARCHAR(50), cli_factura VARCHAR(50),"
                             " cli_email VARCHAR(100), cli_cuit VARCHAR(13), cli_estado INT, cli_iva INT) DEFAULT CHARSET=utf8mb4;"
                             "CREATE TABLE passwords (pass_id INT AUTO_INCREMENT PRIMARY KEY, pass_cli INT, pass_text VARBINARY(64),"
                             " pass_tipo INT);"
                             "CREATE TABLE datosqel (qelpw VARCHAR(64));"
                             "INSERT INTO datosqel VALUES ('clave de la web'), ('otra');",
                             &error))
        << error.toStdString();

    // Adds a customer through the window, so the file that is run below is made of the lines the
    // program itself writes. The focus goes to the phone before Ok, out of the fields that have a
    // leaving check.
    auto alta = [&](int cod, const QString& nombre, int iva, const QString& cuit) {
        QPointer<frmDCliente> w = nuevo(cod);
        w->txtNombre->setText(nombre);
        elegir(w->cboIVA, iva);
        w->txtCUIT->setText(cuit);
        w->txtEmail->setText("uno@x.com,dos@x.com");
        w->txtTelefono->setFocus();
        w->cmdOk->click();
        EXPECT_TRUE(cerrada(w));
    };
    alta(900, "Seguros Sur", 1, "20-12345678-6");
    alta(901, QString::fromUtf8("O'Brien Peña"), 3, "");
    // A name that ends in a backslash would swallow the closing quote in MariaDB if it were not
    // escaped. The tax number carries SQL text, of which just its two digits 1 and 1 get through,
    // as "11".
    alta(902, "C:\\dir\\", 3, "1,cli_estado=1");
    // the edit changes the name: one update
    QPointer<frmDCliente> e = ficha("Editar", 900);
    e->txtNombre->setText("Seguros del Sur");
    e->cmdOk->click();
    EXPECT_TRUE(cerrada(e));
    // an add that fails (the code is taken) adds no line
    QPointer<frmDCliente> d = nuevo(903);
    // The focus leaves the code while it still says 903. The 901 is put in afterwards, without the
    // focus, so no leaving check sees it and the duplicate is met by the save.
    salir(d->txtCodigo, d->txtNombre);
    d->txtCodigo->setText("901");
    d->txtCUIT->setText("20-12345678-6");
    d->cmdOk->click();
    EXPECT_FALSE(cerrada(d)) << "kept open with what was typed";
    // 2 lines for 900, 1 for 901 without a tax number, 2 for 902 and 1 for the edit of 900; the
    // failed add gives none.
    EXPECT_EQ(codif::lineas(novedades()).size(), 6);

    // The file is read as Latin-1 into tables that hold UTF-8, so the Ñ of Peña proves that the
    // bytes in the file and the declared character set agree.
    ASSERT_TRUE(web.ejecutarArchivo(novedades::ArchivoNovedades(), "latin1", &error)) << error.toStdString();
    const QList<QStringList> filas =
        web.filas("SELECT cli_id, cli_nombre, cli_factura, cli_email, cli_cuit, cli_estado, cli_iva FROM clientes ORDER BY cli_id");
    ASSERT_EQ(filas.size(), 3);
    // The name is the edited one and the invoice name still the first: the edit sent both, but it
    // had changed just the name.
    EXPECT_EQ(filas[0], (QStringList{"900", "SEGUROS DEL SUR", "SEGUROS SUR", "uno@x.com,dos@x.com", "20123456786", "0", "1"}));
    EXPECT_EQ(filas[1], (QStringList{"901", QString::fromUtf8("O'BRIEN PEÑA"), QString::fromUtf8("O'BRIEN PEÑA"),
                                     "uno@x.com,dos@x.com", "", "0", "3"}));
    EXPECT_EQ(filas[2], (QStringList{"902", "C:\\DIR\\", "C:\\DIR\\", "uno@x.com,dos@x.com", "11", "0", "3"}))
        << "a crafted tax number changes no other column";
    // Decrypts with the first row of datosqel. A password encrypted with another key would come
    // back as NULL or unreadable, not as the digits of the tax number.
    const QList<QStringList> claves = web.filas(
        "SELECT pass_cli, CAST(AES_DECRYPT(pass_text, (SELECT qelpw FROM datosqel LIMIT 0,1)) AS CHAR), pass_tipo "
        "FROM passwords ORDER BY pass_cli");
    EXPECT_EQ(claves, (QList<QStringList>{{"900", "20123456786", "0"}, {"902", "11", "0"}}))
        << "no password without a tax number";
}


// The limit has to hold in the box itself. Pasted text longer than the column would otherwise
// reach the database, which may refuse it or cut it short.
TEST_F(FichaCliente, NombrePegadoLargoQuedaEnElAnchoDeLaColumna)
{
    // the customer's name column holds 50 characters
    const int ancho = 50;
    QPointer<frmDCliente> w = nuevo(810);
    w->txtNombre->clear();
    w->txtNombre->setFocus();
    // 300 characters, six times the width. The paste comes from the keyboard, Ctrl+V, so it takes
    // the same path as the user's and not that of setText().
    QApplication::clipboard()->setText(QString(300, u'n'));
    QKeyEvent pegar(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, "v");
    QApplication::sendEvent(w->txtNombre, &pegar);
    EXPECT_EQ(w->txtNombre->text(), QString(ancho, u'n'));
    QKeyEvent mas(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, "z");
    QApplication::sendEvent(w->txtNombre, &mas);
    // The box is full, so a further key adds nothing and does not push out a character either.
    EXPECT_EQ(w->txtNombre->text(), QString(ancho, u'n'));
    w->cmdOk->click();
    ASSERT_TRUE(cerrada(w)) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(valor("SELECT Cli_Nombre FROM Clientes WHERE Cli_Cod = 810").toString(), QString(ancho, u'n'));
}


// Opening a list makes Qt move the focus to the popup, which looks like leaving the field. The
// checks must tell this from a real exit, or they would ask about a value the user is just about
// to change.
TEST_F(FichaCliente, AbrirLaListaConElRatonNoEsSalirDeElla)
{
    QPointer<frmDCliente> w = ficha("Agregar");
    w->activateWindow();
    QApplication::processEvents();
    // a click on a list: the focus comes with the mouse and the list opens
    auto abrirLista = [&](QComboBox* c) {
        c->setFocus(Qt::MouseFocusReason);
        c->showPopup();
        QApplication::processEvents();
    };
    auto cerrarLista = [&](QComboBox* c) {
        c->hidePopup();
        QApplication::processEvents();
    };

    // state 4 proposed and an installation date typed: the question waits until the list is left
    w->fecInstalacion->setFocus();
    // Together with the proposed state 4 this is what the check asks about, so a question on
    // opening the list would show up at once in the messages.
    w->fecInstalacion->setText("04/03/2024");
    abrirLista(w->cboEstado);
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    elegir(w->cboEstado, 1);
    cerrarLista(w->cboEstado);
    salir(w->cboEstado, w->txtDomicilio);
    // The state is 1 when the list is really left, so there is nothing to ask and the typed date
    // survives.
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(w->fecInstalacion->text(), "04/03/2024");

    // credit card chosen first, then the card list: nothing said on the way in
    elegir(w->cboCondiPago, 2);
    // Credit card is chosen while the card is still 0. A check run as the card list opens would
    // put the condition back to cash before the user could pick a card.
    w->cboCondiPago->setFocus();
    abrirLista(w->cboTarjeta);
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    elegir(w->cboTarjeta, 1);
    cerrarLista(w->cboTarjeta);
    salir(w->cboTarjeta, w->chkEtiqueta);
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(w->cboCondiPago->Value(), "2");
    EXPECT_EQ(w->cboTarjeta->Value(), "1");

    // a list left with what its check refuses is still asked about
    abrirLista(w->cboEstado);
    // Back to state 4 with the date still there: popup events are ignored, but the real exit that
    // follows has to ask as before.
    elegir(w->cboEstado, 4);
    cerrarLista(w->cboEstado);
    dialogos.respuestas = {ui::vbYes};
    salir(w->cboEstado, w->txtDomicilio);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Se va a perder la fecha de instalacion. Es correcto?"});
}

// The full name must fit in the label. The text of a label that is too narrow is complete when
// read by a program, so the widths are measured as well.
TEST_F(FichaCliente, ElNombreDelUsuarioDeAltaSeVeEntero)
{
    // the users window takes names of up to 20 characters
    sql(QString::fromUtf8("INSERT INTO Usuarios (User_Id, User_Nombre) VALUES (7, 'María González Ferrá')"));
    cliente(60, "Con autor", [](clsClientes& c) { c.UserAlta = 7; });
    QPointer<frmDCliente> w = ficha("Consulta", 60);
    ASSERT_EQ(w->lblUserAlta->text(), QString::fromUtf8("María González Ferrá"));
    // the room is there before the record comes: a window laid out at its opening size keeps it
    for (QLabel* l : {w->lblUserAlta, w->lblUserModi})
        EXPECT_GE(l->minimumWidth(), l->fontMetrics().horizontalAdvance(QString::fromUtf8("María González Ferrá")));
    // The minimum is what was asked for and this is what the layout really gave, without the
    // margins, once the window was shown.
    EXPECT_GE(w->lblUserAlta->contentsRect().width(), w->lblUserAlta->fontMetrics().horizontalAdvance(w->lblUserAlta->text()));
}

} // namespace test_ficha_cliente
