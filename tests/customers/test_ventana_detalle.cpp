// The follow-up history window and the note window: header, history and visits, the notes'
// add, edit and delete with their audit copies, and the windows it opens.
#include "testigo_filas.h"
#include "common/corteconfirmar.h"
#include "common/ventanaprueba.h"
#include "common/rellenoprueba.h"
#include "customers/frmDExpan.h"
#include "customers/frmDetalle.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace prueba;

namespace test_ventana_detalle {

// A window of a later area whose grid grd1 the history window reads for its header.
class VentanaConGrilla : public ui::Formulario {
public:
    explicit VentanaConGrilla(const QStringList& columnas)
    {
        grd1 = new ui::Grilla(this);
        grd1->setObjectName("grd1");
        QList<ui::ColumnaGrilla> cols;
        for (const QString& c : columnas) cols << ui::ColumnaGrilla{c};
        grd1->definirColumnas(cols);
        (new QVBoxLayout(this))->addWidget(grd1);
    }
    ui::Grilla* grd1;
};

// What a modal window saw when it opened: its name, its tag and the key handed over.
struct Abierta {
    QString nombre, tag;
    int id = 0;
    QString texto;      // frmDExpan's text
    bool visible = true;
};

// Dated from the system's clock: the twelve-month cut of the history is the database's, and the
// database's clock is this machine's.
QDateTime haceDias(int dias, QTime hora = QTime(0, 0)) { return QDateTime(QDate::currentDate().addDays(-dias), hora); }

QString fecha(const QDateTime& d) { return d.toString("dd/MM/yyyy"); }

} // namespace test_ventana_detalle

using namespace test_ventana_detalle;

class VentanaDetalle : public VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        sql("INSERT INTO Usuarios (User_Nombre) VALUES ('Ana')");
        sql("INSERT INTO Usuarios (User_Nombre) VALUES ('Beto')");
        ana = valor("SELECT User_Id FROM Usuarios WHERE User_Nombre = 'Ana'").toInt();
        beto = valor("SELECT User_Id FROM Usuarios WHERE User_Nombre = 'Beto'").toInt();
        cliente(123, "Alfa", 2, 1);
        cliente(7, "Otro", 1, 1);
        IdUsuario = ana;
    }
    void TearDown() override
    {
        ClienteActual = 0;
        NombreCliente.clear();
        IdDetalleActual = 0;
        VentanaPrueba::TearDown();
    }

    // A whole customer record: every code column set.
    void cliente(int cod, const QString& nombre, int version, int condiPago)
    {
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Estado, Cli_Prov, Cli_Imputacion, Cli_CondiPago, Cli_TipoIva,"
            " Cli_FacProv, Cli_Tarjeta, Cli_Vendedor, Cli_Zona, Cli_Version, Cli_UserAlta, Cli_UserModi, Cli_Despacho,"
            " Cli_Etiqueta, Cli_Negro, Cli_Saldo, Cli_Empresa) VALUES (" + QString::number(cod) + ", " + bd::Texto(nombre)
            + ", 1, 1, 1, " + QString::number(condiPago) + ", 1, 1, 0, 1, 1, " + QString::number(version)
            + ", 1, 0, 1, 0, 0, 0, 1)");
    }
    int nota(int cliente, const QDateTime& fecha, const QString& texto, int autor = 0)
    {
        sql("INSERT INTO Detalle (Det_Cliente, Det_Fecha, Det_FechaAlta, Det_FechaModi, Det_UserAlta, Det_UserModi,"
            " Det_Detalle) VALUES (" + QString::number(cliente) + ", " + bd::FechaHora(fecha) + ", "
            + bd::Fecha(fecha.date()) + ", " + bd::Fecha(QDate(1900, 1, 1)) + ", " + QString::number(autor ? autor : ana)
            + ", 0, " + bd::Texto(texto) + ")");
        return valor("SELECT MAX(Det_Id) FROM Detalle").toInt();
    }
    int llamado(int cliente, const QDateTime& fecha, const QString& asunto, int quien)
    {
        sql("INSERT INTO Llamados (Ll_Cliente, Ll_Fecha, Ll_Asunto, Ll_UserAlta) VALUES (" + QString::number(cliente)
            + ", " + bd::FechaHora(fecha) + ", " + bd::Texto(asunto) + ", " + QString::number(quien) + ")");
        return valor("SELECT MAX(Ll_Id) FROM Llamados").toInt();
    }
    QDate fechaDe(const QString& consulta)
    {
        bd::RS rs = cn().consultar(consulta);
        if (!rs || rs->RecordCount() == 0) return {};
        rs->MoveFirst();
        return rs->campo(0).fecha();
    }
    QString texto(int id) { return valor("SELECT Det_Detalle FROM Detalle WHERE Det_Id = " + QString::number(id)).toString(); }
    int notas() { return valor("SELECT COUNT(*) FROM Detalle").toInt(); }
    QStringList copias()
    {
        QStringList l;
        bd::RS rs = cn().consultar("SELECT Det2_Detalle FROM Detalle2 ORDER BY Det2_Id");
        if (rs)
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) l << rs->campo(0).texto();
        return l;
    }

    // Opened as the customer list opens it (loaded, tagged, shown), but beside the test rather
    // than modal, so that the test can work it step by step.
    frmDetalle* abrirDetalle(const QString& tag = "Cliente", int cliente = 123, const QString& nombre = "Alfa")
    {
        ClienteActual = cliente;
        NombreCliente = nombre;
        return requerir(dynamic_cast<frmDetalle*>(ui::MostrarConTag("frmDetalle", tag, ui::Modo::Separada)),
                        "la ventana frmDetalle");
    }
    static void cerrar(ui::Formulario* w)
    {
        w->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Every modal window is recorded, with the key it took as it loaded, and closed.
    void anotarModales()
    {
        ui::fijarGuionModal([this](ui::Formulario* f) {
            Abierta a{f->objectName(), f->Tag, prueba::entregaDe(f).idDetalle};
            if (auto* e = dynamic_cast<frmDExpan*>(f)) a.texto = e->Text1->toPlainText();
            a.visible = f->marco()->isVisible();
            abiertas << a;
        });
    }
    static bool editando(frmDetalle* w) { return enEdicion(w) && !w->txtDetalle->isReadOnly(); }
    static bool consultando(frmDetalle* w) { return enConsulta(w) && w->txtDetalle->isReadOnly(); }

    int ana = 0, beto = 0;
    QList<Abierta> abiertas;
};

TEST_F(VentanaDetalle, AbreConSusControlesHistoriaYSaldo)
{
    const int vieja = nota(123, haceDias(800), "Vieja");
    const int primera = nota(123, haceDias(20), "Primera nota");
    const int llam = llamado(123, haceDias(10, QTime(10, 30)), "Llamó por la impresora", beto);
    const int autom = nota(123, haceDias(5), "*** Mail automatico (Deudores) ***");
    nota(7, haceDias(3), "De otro cliente");
    // the balance follows the program's clock: held on a day with more of its month ahead
    const QDate hoy(reloj::hoy().year(), reloj::hoy().month(), 15);
    reloj::fijar(QDateTime(hoy, QTime(10, 0)));
    const auto venta = [&](const QDate& dia, const char* total) {
        sql("INSERT INTO Ventas (FVen_Tipo, FVen_Fecha, FVen_Cliente, FVen_Total, FVen_Empresa) VALUES ('A', "
            + bd::Fecha(dia) + ", 123, " + total + ", 1)");
    };
    venta(hoy, "1234.5");
    venta(QDate(hoy.year(), hoy.month(), hoy.daysInMonth()), "100");   // later this month
    venta(QDate(hoy.year(), hoy.month(), 1).addMonths(1), "1000");    // the next month's first day

    frmDetalle* w = abrirDetalle();
    EXPECT_EQ(w->Caption(), "Detalle y Seguimiento");
    const std::pair<const char*, const char*> botones[] = {{"cmdEditar", "&Editar"}, {"cmdBorrar", "&Borrar"},
        {"cmdAgregar", "&Agregar"}, {"cmdOk", "&Ok"}, {"cmdCancelar", "&Cancelar"}, {"cmdVolver", "&Volver"},
        {"cmdVerCaso", "Ver Caso"}};
    for (const auto& [n, c] : botones) EXPECT_EQ(boton(w, n)->text(), QString::fromUtf8(c)) << n;
    EXPECT_EQ(de<QCheckBox>(w, "chkAuto")->text(), "Elimina registros automáticos");
    EXPECT_FALSE(w->chkAuto->isChecked());
    EXPECT_EQ(de<QCheckBox>(w, "chkUlt12")->text(), "Ultimos 12 meses");
    EXPECT_TRUE(w->chkUlt12->isChecked());
    for (const char* n : {"lblCliente", "lblSaldo", "lblVersion", "lblFPago", "lblFechaAlta", "lblUsuario",
                          "lblFechaModi", "lblUserModi"})
        de<QLabel>(w, n);
    de<QDateEdit>(w, "fecDeta");
    de<QPlainTextEdit>(w, "txtDetalle");
    EXPECT_TRUE(caja(w, "txtCodigo")->isHidden());
    EXPECT_EQ(de<ui::Grilla>(w, "Grd2")->Caption(), "Visitas");
    EXPECT_EQ(w->lblCliente->font().pointSize(), 18);
    EXPECT_TRUE(w->lblCliente->font().bold());

    EXPECT_EQ(w->lblCliente->text(), "123 - Alfa");
    EXPECT_EQ(w->lblVersion->text(), "Parvix");
    EXPECT_EQ(w->lblFPago->text(), "Contado");
    EXPECT_EQ(w->lblSaldo->text(), "$ 1.334,50") << "up to the end of the month";

    ui::Grilla* g = w->grd1;
    QStringList cols;
    for (int c = 0; c < g->Cols(); ++c) cols << g->captionColumna(c);
    EXPECT_EQ(cols, (QStringList{"Id", "Fecha", "Detalle", "Fecha Alta", "Usuario", "Modificacion", "User Modi", "Tabla"}));
    EXPECT_TRUE(g->columnaOculta(0));
    ASSERT_EQ(g->Rows(), 3) << "the last twelve months, this customer only";
    EXPECT_EQ(g->Caption(), "Cantidad de Registros: 3");
    EXPECT_EQ(g->celda(0, "Id"), QString::number(primera));
    EXPECT_EQ(g->celda(1, "Id"), QString::number(llam));
    EXPECT_EQ(g->celda(1, "Tabla"), "L");
    EXPECT_EQ(g->celda(1, "Fecha"), fecha(haceDias(10)) + " 10:30:00") << "the time when it is not midnight";
    EXPECT_EQ(g->celda(1, "Usuario"), "Beto");
    EXPECT_EQ(g->celda(0, "User Modi"), "") << "a note nobody edited";

    // the last row is chosen and shown
    EXPECT_EQ(g->Row(), 2);
    EXPECT_EQ(w->txtCodigo->text(), QString::number(autom));
    EXPECT_EQ(w->txtDetalle->toPlainText(), "*** Mail automatico (Deudores) ***");
    EXPECT_EQ(w->fecDeta->date(), haceDias(5).date());
    EXPECT_EQ(w->lblUsuario->text(), "Ana");
    EXPECT_EQ(w->lblFechaAlta->text(), fecha(haceDias(5)));
    EXPECT_EQ(w->lblFechaModi->text(), "") << "a note nobody edited";
    EXPECT_TRUE(w->cmdEditar->isEnabled());
    EXPECT_TRUE(w->cmdBorrar->isEnabled());
    EXPECT_TRUE(consultando(w));

    // a support call shows its key, date and subject; it cannot be edited nor deleted
    g->setRow(1);
    EXPECT_EQ(w->txtCodigo->text(), QString::number(llam));
    EXPECT_EQ(w->txtDetalle->toPlainText(), "Llamó por la impresora");
    EXPECT_EQ(w->lblFechaAlta->text(), "");
    EXPECT_EQ(w->lblFechaModi->text(), "");
    EXPECT_EQ(w->lblUserModi->text(), "");
    EXPECT_FALSE(w->cmdEditar->isEnabled());
    EXPECT_FALSE(w->cmdBorrar->isEnabled());

    // automatic notes left out, calls kept; a reload shows the balance up to today
    w->chkAuto->click();
    ASSERT_EQ(g->Rows(), 2);
    EXPECT_EQ(g->celda(1, "Tabla"), "L");
    EXPECT_EQ(g->Row(), 1);
    EXPECT_EQ(w->lblSaldo->text(), "$ 1.234,50");
    w->chkUlt12->click();
    ASSERT_EQ(g->Rows(), 3);
    EXPECT_EQ(g->celda(0, "Id"), QString::number(vieja));
    EXPECT_EQ(dialogos.mostrados.size(), 0);
}

TEST_F(VentanaDetalle, ElEncabezadoDependeDeQuienAbre)
{
    struct Caso { const char* tag; int cliente; const char* esperado; };
    const Caso casos[] = {
        {"Cliente", 123, "123 - Alfa"}, {"Consul", 123, "123 - Alfa"}, {"Otra", 123, ""}, {"cliente", 123, ""},
        {"Cliente", 0, ""}, {"Deudores", 123, ""}, {"ConsulParvix", 123, ""},
    };
    for (const Caso& c : casos) {
        frmDetalle* w = abrirDetalle(c.tag, c.cliente);
        EXPECT_EQ(w->lblCliente->text(), c.esperado) << c.tag << " " << c.cliente;
        cerrar(w);
    }

    // the debtors and product windows: the name of their grid's current row, read on activation
    VentanaTemporal deudores("frmDeudores", [] { return new VentanaConGrilla({"Cliente", "Nombre"}); });
    VentanaTemporal parvix("frmConsulParvix", [] { return new VentanaConGrilla({"Cod", "Cliente"}); });
    auto* d = dynamic_cast<VentanaConGrilla*>(ui::Mostrar("frmDeudores", ui::Modo::Separada));
    auto* p = dynamic_cast<VentanaConGrilla*>(ui::Mostrar("frmConsulParvix", ui::Modo::Separada));
    ASSERT_TRUE(d && p);
    d->grd1->agregarFila({"5", "Beta SRL"});
    d->grd1->agregarFila({"123", "Alfa SA"});
    d->grd1->setRow(1);
    p->grd1->agregarFila({"123", "Alfa Parvix"});
    p->grd1->setRow(0);
    frmDetalle* w = abrirDetalle("ConsulParvix", 123, "0");
    EXPECT_EQ(w->lblCliente->text(), "123 - Alfa Parvix");
    cerrar(w);

    // as the debtors window opens it: loaded, tagged, shown modal
    ClienteActual = 123;
    NombreCliente = "Alfa SA";
    QString visto;
    ui::fijarGuionModal([&](ui::Formulario* f) {
        if (auto* det = dynamic_cast<frmDetalle*>(f)) visto = det->lblCliente->text();
    });
    ui::MostrarConTag("frmDetalle", "Deudores", ui::Modo::Modal, d);
    EXPECT_EQ(visto, "123 - Alfa SA");
}

TEST_F(VentanaDetalle, SinHistoriaSeAgregaUnaNotaYLaVaciaSeRechaza)
{
    llamado(7, haceDias(1), "De otro", ana);
    IdUsuario = beto;
    frmDetalle* w = abrirDetalle();
    EXPECT_EQ(w->grd1->Rows(), 0);
    EXPECT_EQ(w->grd1->Caption(), "Detalle");
    EXPECT_FALSE(w->cmdEditar->isEnabled());
    EXPECT_FALSE(w->cmdBorrar->isEnabled());
    EXPECT_FALSE(w->cmdVerCaso->isEnabled());
    // a double-click on no row opens nothing
    anotarModales();
    w->grd1_DblClick();
    EXPECT_TRUE(abiertas.isEmpty());

    w->cmdAgregar->click();
    EXPECT_TRUE(editando(w));
    EXPECT_EQ(w->fecDeta->date(), reloj::hoy());
    EXPECT_TRUE(w->txtDetalle->toPlainText().isEmpty());
    EXPECT_FALSE(w->chkAuto->isEnabled());
    EXPECT_FALSE(w->chkUlt12->isEnabled());
    w->txtDetalle->setPlainText("  \n ");
    w->cmdOk->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"El detalle no puede estar en blanco"});
    EXPECT_EQ(dialogos.mostrados.last().estilo, ui::vbInformation);
    EXPECT_TRUE(editando(w));
    EXPECT_EQ(notas(), 0);

    // a tab inside the note stays in its cell
    w->fecDeta->setDate(reloj::hoy().addDays(-3));
    w->txtDetalle->setPlainText("Pidió\tpresupuesto");
    w->cmdOk->click();
    EXPECT_TRUE(consultando(w));
    ASSERT_EQ(notas(), 1);
    EXPECT_EQ(valor("SELECT Det_UserAlta FROM Detalle").toInt(), beto);
    EXPECT_EQ(valor("SELECT Det_Cliente FROM Detalle").toInt(), 123);
    EXPECT_EQ(fechaDe("SELECT Det_Fecha FROM Detalle"), reloj::hoy().addDays(-3));
    ASSERT_EQ(w->grd1->Rows(), 1);
    EXPECT_EQ(w->grd1->celda(0, "Detalle"), "Pidió\tpresupuesto");
    EXPECT_EQ(w->grd1->celda(0, "Tabla"), "D");
    EXPECT_EQ(w->grd1->celda(0, "Usuario"), "Beto");
    EXPECT_EQ(w->grd1->celda(0, "Modificacion"), "") << "a note just added was never modified";
    EXPECT_EQ(w->lblFechaModi->text(), "");
    EXPECT_EQ(w->grd1->Caption(), "Cantidad de Registros: 1");
    EXPECT_TRUE(w->cmdEditar->isEnabled());
}

// A note's add whose COMMIT's answer is lost is asked by the key its insert took: told stored at
// once while the server answers; with the server then out of reach, said once, the note kept in
// editing, and Ok pressed again once it is back finds it stored: one note.
TEST_F(VentanaDetalle, UnaNotaCuyaRespuestaSePierdeSeAgregaUnaVez)
{
    if (!usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
    struct Caso { const char* nombre; bool caer; };
    for (const Caso c : {Caso{"servidor presente", false}, Caso{"servidor fuera de alcance", true}}) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM Detalle");
        CorteAlConfirmar corte;
        ASSERT_TRUE(corte.corta());
        frmDetalle* w = abrirDetalle();
        w->cmdAgregar->click();
        w->txtDetalle->setPlainText("Pidió presupuesto de 12 licencias a $ 18.150,00");
        dialogos.limpiar();
        ASSERT_TRUE(corte.cortar(true, c.caer));
        w->cmdOk->click();
        EXPECT_TRUE(corte.cortado());
        if (c.caer) {
            ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join(" | ").toStdString();
            EXPECT_TRUE(dialogos.ultimo().startsWith("Se perdió la conexión con la base de datos al grabar y no se pudo saber"))
                << dialogos.ultimo().toStdString();
            EXPECT_TRUE(editando(w));
            EXPECT_EQ(notas(), 1);
            ASSERT_TRUE(corte.volver());
            dialogos.limpiar();
            w->cmdOk->click();
        }
        EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_TRUE(consultando(w));
        EXPECT_EQ(notas(), 1);
        EXPECT_EQ(w->grd1->Rows(), 1);
        cerrar(w);
    }
}

TEST_F(VentanaDetalle, UnLlamadoNoSeEditaNiSeBorra)
{
    // the call's key is also the key of another customer's note
    const int ajena = nota(7, haceDias(30), "Nota de otro cliente");
    nota(123, haceDias(20), "Propia");
    const int llam = llamado(123, haceDias(2), "Consulta telefónica", ana);
    ASSERT_EQ(llam, ajena);

    frmDetalle* w = abrirDetalle();
    ASSERT_EQ(w->grd1->texto("Tabla"), "L");
    EXPECT_FALSE(w->cmdEditar->isEnabled());
    EXPECT_FALSE(w->cmdBorrar->isEnabled());
    dialogos.respuestas = {ui::vbYes};
    w->cmdEditar_Click();
    EXPECT_TRUE(consultando(w));
    w->cmdBorrar_Click();
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << "no question for a call";
    EXPECT_EQ(texto(ajena), "Nota de otro cliente");
    EXPECT_EQ(notas(), 2);
    EXPECT_TRUE(copias().isEmpty());

    // a double-click opens the call's window with its key
    anotarModales();
    {
        VentanaTemporal llama("frmLlama", [] { return new prueba::Receptora<>; });
        emit w->grd1->tabla()->doubleClicked(w->grd1->modelo()->index(w->grd1->Row(), 1));
    }
    ASSERT_EQ(abiertas.size(), 1);
    EXPECT_EQ(abiertas[0].nombre, "frmLlama");
    EXPECT_EQ(abiertas[0].id, llam);
    EXPECT_EQ(IdDetalleActual, 0);
    // a build without the window: the registry says so
    {
        VentanaTemporal sin("frmLlama");
        w->grd1_DblClick();
    }
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_TRUE(dialogos.ultimo().contains("frmLlama"));
    EXPECT_EQ(IdDetalleActual, 0);

    // a key in the list that is not a note of this customer is refused before anything is written
    w->grd1->setRow(0);
    w->grd1->setCelda(0, "Id", QString::number(ajena));
    w->MuestroFila();
    ASSERT_TRUE(w->cmdEditar->isEnabled());
    dialogos.limpiar();
    w->cmdEditar->click();
    EXPECT_TRUE(consultando(w));
    dialogos.respuestas = {ui::vbYes};
    w->cmdBorrar->click();
    EXPECT_EQ(dialogos.mensajes(), (QStringList{"El detalle elegido no es de este cliente.",
                                                "Esta seguro de borrar el Detalle 'Propia'",
                                                "El detalle elegido no es de este cliente."}));
    EXPECT_EQ(texto(ajena), "Nota de otro cliente");
    EXPECT_EQ(notas(), 2);
    EXPECT_TRUE(copias().isEmpty());
}

// A support call has no date of entry, no change and no user who changed it, and a note nobody
// edited no change either (the null date it is stored with, or NULL in a row typed by hand):
// their rows and the frame leave them empty, while a note edited by Beto shows them.
TEST_F(VentanaDetalle, UnLlamadoDejaVaciosLosDatosQueSonDeNotas)
{
    const int id = nota(123, haceDias(6, QTime(9, 40)), "Pidió visita");
    sql("UPDATE Detalle SET Det_FechaModi = " + bd::FechaHora(haceDias(2, QTime(17, 5, 20))) + ", Det_UserModi = "
        + QString::number(beto) + " WHERE Det_Id = " + QString::number(id));
    llamado(123, haceDias(4, QTime(11, 15)), "No enciende el servidor", beto);
    nota(123, haceDias(3, QTime(10, 0)), "Pagó la cuota de marzo con transferencia", beto);
    const int aMano = nota(123, haceDias(1), "Nota cargada a mano");
    sql("UPDATE Detalle SET Det_FechaModi = NULL WHERE Det_Id = " + QString::number(aMano));
    frmDetalle* w = abrirDetalle();
    ui::Grilla* g = w->grd1;
    ASSERT_EQ(g->Rows(), 4);
    const struct { int fila; const char* tabla; QString alta, modi, usuario, userModi; } filas[] = {
        {0, "D", fecha(haceDias(6)), fecha(haceDias(2)) + " 17:05:20", "Ana", "Beto"},
        {1, "L", "", "", "Beto", ""},
        {2, "D", fecha(haceDias(3)), "", "Beto", ""},
        {3, "D", fecha(haceDias(1)), "", "Ana", ""},
    };
    for (const auto& f : filas) {
        SCOPED_TRACE(f.fila);
        EXPECT_EQ(g->celda(f.fila, "Tabla"), f.tabla);
        EXPECT_EQ(g->celda(f.fila, "Fecha Alta"), f.alta);
        EXPECT_EQ(g->celda(f.fila, "Modificacion"), f.modi);
        EXPECT_EQ(g->celda(f.fila, "Usuario"), f.usuario);
        EXPECT_EQ(g->celda(f.fila, "User Modi"), f.userModi);
        g->setRow(f.fila);
        EXPECT_EQ(w->lblFechaAlta->text(), f.alta);
        EXPECT_EQ(w->lblFechaModi->text(), f.modi.left(10));
        EXPECT_EQ(w->lblUsuario->text(), f.usuario);
        EXPECT_EQ(w->lblUserModi->text(), f.userModi);
    }
}

TEST_F(VentanaDetalle, EditarUnaNotaLargaLaTomaEnteraYCopiaLaAnterior)
{
    const QString larga = "Inicio " + QString(286, QChar('x')) + " FINAL";
    ASSERT_EQ(larga.size(), 299);
    const int id = nota(123, haceDias(4), larga, ana);
    IdUsuario = beto;
    frmDetalle* w = abrirDetalle();
    EXPECT_EQ(w->txtDetalle->toPlainText().size(), 200) << "the list holds the first 200 characters";

    w->cmdEditar->click();
    ASSERT_TRUE(editando(w));
    EXPECT_EQ(w->notaEditada(), id);
    EXPECT_EQ(w->txtDetalle->toPlainText(), larga);
    EXPECT_FALSE(w->chkAuto->isEnabled());
    EXPECT_FALSE(w->chkUlt12->isEnabled());
    EXPECT_FALSE(w->cmdVerCaso->isEnabled());
    EXPECT_EQ(copias(), QStringList{"EDITO --- " + larga}) << "taken when the edit starts";
    EXPECT_EQ(valor("SELECT Det2_UserAlta FROM Detalle2").toInt(), beto);
    EXPECT_EQ(valor("SELECT Det2_Cliente FROM Detalle2").toInt(), 123);

    QString cambiada = larga;
    cambiada.replace(0, 6, "Cambio");
    w->txtDetalle->setPlainText(cambiada);
    w->cmdOk->click();
    EXPECT_TRUE(consultando(w));
    EXPECT_EQ(texto(id), cambiada) << "the tail past 200 characters is kept";
    EXPECT_EQ(valor("SELECT Det_UserModi FROM Detalle").toInt(), beto);
    EXPECT_EQ(valor("SELECT Det_UserAlta FROM Detalle").toInt(), ana);
    EXPECT_EQ(fechaDe("SELECT Det_FechaModi FROM Detalle"), reloj::hoy());
    EXPECT_EQ(w->grd1->celda(0, "User Modi"), "Beto");
    EXPECT_EQ(copias().size(), 1);
}

TEST_F(VentanaDetalle, UnaRecargaDuranteLaEdicionGuardaLaNotaQueSeEmpezo)
{
    const int a = nota(123, haceDias(9), "Nota A");
    const int b = nota(123, haceDias(1), "Nota B");
    frmDetalle* w = abrirDetalle();
    w->grd1->setRow(0);
    ASSERT_EQ(w->txtCodigo->text(), QString::number(a));
    w->cmdEditar->click();
    w->txtDetalle->setPlainText("Nota A corregida");

    // the window becomes active again: the list is read anew, the note being written stays
    w->Form_Activate();
    EXPECT_EQ(w->grd1->Rows(), 2);
    EXPECT_TRUE(editando(w));
    EXPECT_EQ(w->txtDetalle->toPlainText(), "Nota A corregida");
    w->cmdOk->click();
    EXPECT_EQ(texto(a), "Nota A corregida");
    EXPECT_EQ(texto(b), "Nota B");
    EXPECT_EQ(w->grd1->Row(), 0) << "the reload keeps the note chosen";

    // Cancelar leaves the copy and the note, and shows the stored text again
    w->cmdEditar->click();
    w->txtDetalle->setPlainText("descartado");
    w->cmdCancelar->click();
    EXPECT_TRUE(consultando(w));
    EXPECT_EQ(texto(a), "Nota A corregida");
    EXPECT_EQ(texto(b), "Nota B");
    EXPECT_EQ(w->txtDetalle->toPlainText(), "Nota A corregida");
    EXPECT_EQ(copias(), (QStringList{"EDITO --- Nota A", "EDITO --- Nota A corregida"}));
}

// The list read again when the window comes back stays on the note the user chose, though
// another workstation added one meanwhile; Editar then edits that note. A call that shares
// the note's number is another row.
TEST_F(VentanaDetalle, LaRecargaConservaLaNotaElegida)
{
    const int a = nota(123, haceDias(9), "Nota A");
    nota(123, haceDias(5), "Nota B");
    nota(123, haceDias(1), "Nota C");
    frmDetalle* w = abrirDetalle();
    ASSERT_EQ(w->grd1->Rows(), 3);
    EXPECT_EQ(w->grd1->Row(), 2) << "at first the last note";
    w->grd1->setRow(0);
    ASSERT_EQ(w->txtCodigo->text(), QString::number(a));
    nota(123, haceDias(12), "Nota anterior de otro puesto");
    w->Form_Activate();
    ASSERT_EQ(w->grd1->Rows(), 4);
    EXPECT_EQ(w->grd1->texto("Id"), QString::number(a));
    EXPECT_EQ(w->txtCodigo->text(), QString::number(a));
    EXPECT_EQ(w->txtDetalle->toPlainText(), "Nota A");
    w->cmdEditar->click();
    w->txtDetalle->setPlainText("Nota A revisada");
    w->cmdOk->click();
    EXPECT_EQ(texto(a), "Nota A revisada");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Detalle WHERE Det_Detalle LIKE 'Nota _'").toInt(), 2);
}

// The oldest of three notes chosen; the list read again on the return to the window, and
// "Ultimos 12 meses" ticked while that reload runs, which starts it over: the oldest note stays
// chosen, and Editar edits it. Once another workstation deletes it, no reload chooses another.
TEST_F(VentanaDetalle, UnaRecargaQueSeRehaceConservaLaNotaElegida)
{
    const int a = nota(123, haceDias(9), "Nota A");
    const int b = nota(123, haceDias(5), "Nota B");
    const int c = nota(123, haceDias(1), "Nota C");
    frmDetalle* w = abrirDetalle();
    ASSERT_EQ(w->grd1->Rows(), 3);
    w->grd1->setRow(0);
    ASSERT_EQ(w->txtCodigo->text(), QString::number(a));
    nota(123, haceDias(3), "Nota de otro puesto");
    QTimer::singleShot(0, w, [w] { w->chkUlt12->click(); });
    w->Form_Activate();
    EXPECT_FALSE(w->chkUlt12->isChecked()) << "ticked during the reload";
    ASSERT_EQ(w->grd1->Rows(), 4);
    EXPECT_EQ(w->grd1->texto("Id"), QString::number(a));
    EXPECT_EQ(w->txtDetalle->toPlainText(), "Nota A");
    w->cmdEditar->click();
    ASSERT_TRUE(editando(w));
    w->txtDetalle->setPlainText("Nota A revisada");
    w->cmdOk->click();
    EXPECT_EQ(texto(a), "Nota A revisada");
    EXPECT_EQ(texto(b), "Nota B");
    EXPECT_EQ(texto(c), "Nota C");
    EXPECT_EQ(w->grd1->texto("Id"), QString::number(a));

    // gone at another workstation: no note is chosen on this reload nor on the next ones, the
    // frame shows none and Editar and Borrar act on nothing
    sql("DELETE FROM Detalle WHERE Det_Id = " + QString::number(a));
    w->Form_Activate();
    ASSERT_EQ(w->grd1->Rows(), 3);
    EXPECT_EQ(w->grd1->Row(), -1);
    QTimer::singleShot(0, w, [w] { w->chkUlt12->click(); });
    w->chkAuto->click();
    ASSERT_EQ(w->grd1->Rows(), 3);
    EXPECT_EQ(w->grd1->Row(), -1);
    EXPECT_TRUE(w->txtDetalle->toPlainText().isEmpty());
    EXPECT_FALSE(w->cmdEditar->isEnabled());
    const int copiasAntes = copias().size();
    dialogos.respuestas = {ui::vbYes};
    w->cmdEditar_Click();
    w->cmdBorrar_Click();
    EXPECT_TRUE(consultando(w));
    EXPECT_EQ(copias().size(), copiasAntes);
    EXPECT_EQ(notas(), 3);
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
}

TEST_F(VentanaDetalle, GuardarEscribeSoloLoCambiadoSobreLoQueOtroPuestoGrabo)
{
    const int id = nota(123, haceDias(5), "Llamar el lunes");
    const QString id_ = QString::number(id);
    frmDetalle* w = abrirDetalle();

    // another workstation moves the date while this one corrects the text: both stay
    w->cmdEditar->click();
    ASSERT_TRUE(editando(w));
    sql("UPDATE Detalle SET Det_Fecha = " + bd::FechaHora(haceDias(2)) + " WHERE Det_Id = " + id_);
    w->txtDetalle->setPlainText("Llamar el martes");
    w->cmdOk->click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_TRUE(consultando(w));
    EXPECT_EQ(texto(id), "Llamar el martes");
    EXPECT_EQ(fechaDe("SELECT Det_Fecha FROM Detalle WHERE Det_Id = " + id_), haceDias(2).date());

    // another workstation corrects the text while this one moves the date: both stay
    w->cmdEditar->click();
    ASSERT_TRUE(editando(w));
    sql("UPDATE Detalle SET Det_Detalle = 'Llamar el miércoles' WHERE Det_Id = " + id_);
    w->fecDeta->setDate(haceDias(1).date());
    w->cmdOk->click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(texto(id), "Llamar el miércoles");
    EXPECT_EQ(fechaDe("SELECT Det_Fecha FROM Detalle WHERE Det_Id = " + id_), haceDias(1).date());

    // both change the text: one box, nothing written, the typed text stays in editing
    w->cmdEditar->click();
    ASSERT_TRUE(editando(w));
    sql("UPDATE Detalle SET Det_Detalle = 'Llamar el jueves' WHERE Det_Id = " + id_);
    w->txtDetalle->setPlainText("Llamar el viernes");
    w->cmdOk->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{marco::textoCambiadaPorOtro});
    EXPECT_TRUE(editando(w));
    EXPECT_EQ(w->txtDetalle->toPlainText(), "Llamar el viernes");
    EXPECT_EQ(texto(id), "Llamar el jueves");
    EXPECT_EQ(fechaDe("SELECT Det_Fecha FROM Detalle WHERE Det_Id = " + id_), haceDias(1).date());
}

// Every save stamps the note with its day and its user: Beto's save of the date at another
// workstation, stamped as his, does not stop Ana from saving the text, and the note ends
// stamped by her; the text changed by both is still refused.
TEST_F(VentanaDetalle, ElSelloDeOtroUsuarioNoImpideGrabarOtraCaja)
{
    const int id = nota(123, haceDias(5), "Llamar el lunes");
    const QString id_ = QString::number(id);
    frmDetalle* w = abrirDetalle();
    auto betoGraba = [&](const QString& cambio) {
        sql("UPDATE Detalle SET " + cambio + ", Det_FechaModi = " + bd::Fecha(reloj::hoy().addDays(-1))
            + ", Det_UserModi = " + QString::number(beto) + " WHERE Det_Id = " + id_);
    };
    auto selloDe = [&] { return valor("SELECT Det_UserModi FROM Detalle WHERE Det_Id = " + id_).toInt(); };

    w->cmdEditar->click();
    ASSERT_TRUE(editando(w));
    betoGraba("Det_Fecha = " + bd::FechaHora(haceDias(2)));
    w->txtDetalle->setPlainText("Llamar el martes");
    w->cmdOk->click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_TRUE(consultando(w));
    EXPECT_EQ(texto(id), "Llamar el martes");
    EXPECT_EQ(fechaDe("SELECT Det_Fecha FROM Detalle WHERE Det_Id = " + id_), haceDias(2).date());
    EXPECT_EQ(selloDe(), ana);
    EXPECT_EQ(fechaDe("SELECT Det_FechaModi FROM Detalle WHERE Det_Id = " + id_), reloj::hoy());

    w->cmdEditar->click();
    ASSERT_TRUE(editando(w));
    betoGraba("Det_Detalle = 'Llamar el jueves'");
    w->txtDetalle->setPlainText("Llamar el viernes");
    w->cmdOk->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{marco::textoCambiadaPorOtro});
    EXPECT_TRUE(editando(w));
    EXPECT_EQ(w->txtDetalle->toPlainText(), "Llamar el viernes");
    EXPECT_EQ(texto(id), "Llamar el jueves");
    EXPECT_EQ(selloDe(), beto);
}

// Borrar asks, copies the note into the history and deletes it; no other note is chosen in its
// place, so a second Borrar or an Editar acts on none until the user picks one.
TEST_F(VentanaDetalle, BorrarPreguntaCopiaYNoEligeOtraNota)
{
    nota(123, haceDias(9), "Uno");
    const int dos = nota(123, haceDias(5), "Dos");
    nota(123, haceDias(1), "Tres");
    frmDetalle* w = abrirDetalle();
    w->grd1->setRow(1);

    w->cmdBorrar->click();   // the default answer: No
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_EQ(dialogos.ultimo(), "Esta seguro de borrar el Detalle 'Dos'");
    EXPECT_EQ(dialogos.mostrados.last().estilo, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_EQ(notas(), 3);
    EXPECT_TRUE(copias().isEmpty());

    dialogos.respuestas = {ui::vbYes};
    w->cmdBorrar->click();
    EXPECT_EQ(copias(), QStringList{"BORRO --- Dos"});
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Detalle WHERE Det_Id = " + QString::number(dos)).toInt(), 0);
    ASSERT_EQ(w->grd1->Rows(), 2);
    EXPECT_EQ(w->grd1->Row(), -1);
    EXPECT_EQ(w->txtDetalle->toPlainText(), "");
    EXPECT_FALSE(w->cmdEditar->isEnabled());
    EXPECT_FALSE(w->cmdBorrar->isEnabled());
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    w->cmdBorrar_Click();
    w->Form_Activate();
    EXPECT_EQ(w->grd1->Row(), -1);
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(notas(), 2);
    w->grd1->setRow(0);
    EXPECT_EQ(w->txtDetalle->toPlainText(), "Uno");
    EXPECT_TRUE(w->cmdBorrar->isEnabled());
}

TEST_F(VentanaDetalle, UnaNotaQueOtroUsuarioBorroNoSeCopiaNiSeCambia)
{
    const QString falta = "El detalle ya no existe: otro usuario lo borró.";
    const int a = nota(123, haceDias(9), "Nota A");
    const int b = nota(123, haceDias(1), "Nota B");
    frmDetalle* w = abrirDetalle();

    // gone before Editar
    sql("DELETE FROM Detalle WHERE Det_Id = " + QString::number(b));
    w->cmdEditar->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{falta});
    EXPECT_TRUE(consultando(w));
    EXPECT_EQ(w->grd1->Rows(), 1) << "the list is read again";
    EXPECT_EQ(w->grd1->Row(), -1) << "no other note chosen in its place";

    // gone before Borrar is answered
    dialogos.limpiar();
    w->grd1->setRow(0);
    ASSERT_EQ(w->txtCodigo->text(), QString::number(a));
    dialogos.respuestas = {ui::vbYes};
    sql("DELETE FROM Detalle WHERE Det_Id = " + QString::number(a));
    w->cmdBorrar->click();
    ASSERT_EQ(dialogos.mensajes().size(), 2);
    EXPECT_EQ(dialogos.mensajes()[1], falta);
    EXPECT_TRUE(copias().isEmpty());

    // gone while being edited: nothing is written and the typed text stays
    const int c = nota(123, haceDias(2), "Nota C");
    w->Form_Activate();
    w->grd1->setRow(0);
    dialogos.limpiar();
    w->cmdEditar->click();
    ASSERT_TRUE(editando(w));
    sql("DELETE FROM Detalle WHERE Det_Id = " + QString::number(c));
    w->txtDetalle->setPlainText("Nota C corregida");
    w->cmdOk->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"El detalle ya no existe: otro usuario lo borró. Los cambios no se guardaron."});
    EXPECT_TRUE(editando(w));
    EXPECT_EQ(w->txtDetalle->toPlainText(), "Nota C corregida");
    EXPECT_EQ(notas(), 0);
    EXPECT_EQ(copias(), QStringList{"EDITO --- Nota C"});
    w->cmdCancelar->click();
    EXPECT_TRUE(consultando(w));
}

TEST_F(VentanaDetalle, SinLaCopiaNoSeEditaNiSeBorra)
{
    const int id = nota(123, haceDias(1), "Conservada");
    frmDetalle* w = abrirDetalle();
    sql("DROP TABLE Detalle2");
    w->cmdEditar->click();
    EXPECT_TRUE(consultando(w));
    EXPECT_EQ(dialogos.mensajes().last(), "No se pudo guardar la copia del Detalle: no se hizo ningún cambio.");
    dialogos.respuestas = {ui::vbYes};
    w->cmdBorrar->click();
    EXPECT_EQ(dialogos.mensajes().last(), "No se pudo guardar la copia del Detalle: no se hizo ningún cambio.");
    EXPECT_EQ(texto(id), "Conservada");
}

TEST_F(VentanaDetalle, VerCasoAbreElCasoDeLaNota)
{
    nota(123, haceDias(3), "*** Caso Nro. sin número Abierto");
    nota(123, haceDias(2), "*** Caso Nro. 57 Abierto 01/12/2026 10:00:00");
    frmDetalle* w = abrirDetalle();
    EXPECT_EQ(w->numeroCaso(), 57);
    EXPECT_TRUE(w->cmdVerCaso->isEnabled());

    anotarModales();
    {
        VentanaTemporal caso("frmCasoDetalle", [] { return new ui::Formulario; });
        w->cmdVerCaso->click();
    }
    ASSERT_EQ(abiertas.size(), 1);
    EXPECT_EQ(abiertas[0].nombre, "frmCasoDetalle");
    EXPECT_EQ(abiertas[0].tag, "57");
    EXPECT_EQ(w->lblCliente->text(), "123 - Alfa") << "the return reloads the window";
    EXPECT_EQ(w->grd1->Rows(), 2);

    {
        VentanaTemporal sin("frmCasoDetalle");
        w->cmdVerCaso->click();
    }
    EXPECT_TRUE(dialogos.ultimo().contains("frmCasoDetalle")) << "a build without the window";

    w->grd1->setRow(0);
    EXPECT_FALSE(w->cmdVerCaso->isEnabled());
    EXPECT_EQ(w->numeroCaso(), 0);
}

// The chosen note leaves the list and no other note is left in it: "Últimos 12 meses" ticked on
// a note of a case opened years ago, another workstation deleting it, or the user's own Borrar.
// The frame shows no note and Ver Caso opens no case of a note no longer listed; a note that
// comes back is the chosen one again.
TEST_F(VentanaDetalle, LaNotaElegidaQueDejaLaListaVaciaNoQuedaEnElMarco)
{
    const int vieja = nota(123, haceDias(800), "*** Caso Nro. 57 Abierto 01/12/2024 10:00:00");
    frmDetalle* w = abrirDetalle();
    ASSERT_TRUE(w->chkUlt12->isChecked());
    w->chkUlt12->click();
    ASSERT_EQ(w->grd1->Rows(), 1);
    w->grd1->setRow(0);
    ASSERT_EQ(w->numeroCaso(), 57);
    ASSERT_TRUE(w->cmdVerCaso->isEnabled());
    auto sinNota = [&](const char* via) {
        EXPECT_EQ(w->grd1->Rows(), 0) << via;
        EXPECT_EQ(w->txtDetalle->toPlainText(), "") << via;
        EXPECT_EQ(w->txtCodigo->text(), "") << via;
        EXPECT_EQ(w->numeroCaso(), 0) << via;
        EXPECT_FALSE(w->cmdVerCaso->isEnabled()) << via;
        EXPECT_FALSE(w->cmdEditar->isEnabled()) << via;
        EXPECT_FALSE(w->cmdBorrar->isEnabled()) << via;
    };
    w->chkUlt12->click();
    sinNota("Ultimos 12 meses");
    w->chkUlt12->click();
    ASSERT_FALSE(w->chkUlt12->isChecked());
    ASSERT_EQ(w->grd1->Rows(), 1);
    EXPECT_EQ(w->grd1->Row(), 0) << "the note listed again is still the chosen one";
    EXPECT_EQ(w->numeroCaso(), 57);
    EXPECT_TRUE(w->cmdVerCaso->isEnabled());

    // another workstation deletes it: a real second connection; the window's return reads again
    {
        bd::Conexion otra(CadenaConexion);
        ASSERT_TRUE(otra.abrir());
        ASSERT_TRUE(otra.ejecutar("DELETE FROM Detalle WHERE Det_Id = " + QString::number(vieja)));
    }
    w->Form_Activate();
    sinNota("deleted by another workstation");

    // his own Borrar of the customer's only note
    nota(123, haceDias(2), "*** Caso Nro. 58 Abierto 01/12/2026 10:00:00");
    w->Form_Activate();
    w->grd1->setRow(0);
    ASSERT_EQ(w->numeroCaso(), 58);
    dialogos.respuestas = {ui::vbYes};
    w->cmdBorrar->click();
    ASSERT_EQ(notas(), 0);
    sinNota("his own Borrar");
}

TEST_F(VentanaDetalle, LaCargaSeRehaceSiSeLaPideDeNuevoYSeDetieneAlCerrar)
{
    prueba::CederCadaFila cadaFila;
    for (int i = 0; i < 40; ++i)
        nota(123, haceDias(40 - i), (i % 4 == 0 ? "*** Automática " : "Nota ") + QString::number(i));
    frmDetalle* w = abrirDetalle();
    ASSERT_EQ(w->grd1->Rows(), 40);

    // a check box clicked while the list fills: the fill starts over with it
    QTimer::singleShot(0, w, [w] { w->chkAuto->click(); });
    w->chkUlt12->click();
    EXPECT_EQ(w->grd1->Rows(), 30);
    EXPECT_EQ(w->grd1->Caption(), "Cantidad de Registros: 30");

    // Volver waits for the fill; closing the window stops it before its query, so the list
    // never arrives
    TestigoDeFilas testigo(w, w->grd1);
    int filas = -1;
    bool siguioAbierta = false;
    QTimer::singleShot(0, w, [&] {
        w->cmdVolver->click();
        siguioAbierta = w->isVisible();
        filas = w->grd1->Rows();
        w->close();
    });
    w->chkAuto->click();
    EXPECT_TRUE(siguioAbierta);
    EXPECT_EQ(filas, 0) << "the close came before the list";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(testigo.filas(), 0) << "no row once closed";
}

TEST(PuroDetalle, NumeroDeCasoDeUnaNota)
{
    const std::pair<const char*, int> casos[] = {
        {"*** Caso Nro. 57 Abierto 01/12/2026 10:00:00", 57},
        {"*** Caso Nro. 1204 Cerrado 02/12/2026 11:00:00", 1204},
        {"*** Caso Nro. 8 Abierto, luego Cerrado", 0},   // up to "Cerrado" when both occur
        {"*** Caso Nro.  9  Cerrado", 9},
        {"*** Caso Nro. 57 sin estado", 0},
        {"*** Caso Nro.  Abierto", 0},
        {"*** Caso Nro. x7 Abierto", 0},
        {"*** Caso Nro. -3 Abierto", 0},
        {"Caso Nro. 57 Abierto", 0},
        {"Abierto *** Caso Nro. 57", 0},
        {"", 0},
    };
    for (const auto& [t, n] : casos) EXPECT_EQ(frmDetalle::CasoDeNota(QString::fromUtf8(t)), n) << t;
}

TEST(PuroDetalle, TextosDeLasVisitas)
{
    const std::pair<const char*, const char*> horas[] = {
        {"1", "09:00"}, {"3", "10:00"}, {"17", "17:00"}, {" 4 ", "10:30"}, {"0", ""}, {"18", ""}, {"20", ""},
        {"21", ""}, {"-1", ""}, {"abc", ""}, {"", ""}, {"3.5", ""},
    };
    for (const auto& [s, t] : horas) EXPECT_EQ(frmDetalle::TextoHora(s), t) << s;
    EXPECT_EQ(frmDetalle::TextoDuracion(1), "Mañana");
    EXPECT_EQ(frmDetalle::TextoDuracion(2), "Tarde");
    EXPECT_EQ(frmDetalle::TextoDuracion(3), "Todo el día");
    EXPECT_EQ(frmDetalle::TextoDuracion(0), "No informada");
    const QStringList estados{"", "Programada", "Realizada", "Suspendida", "Cancelada", ""};
    for (int e = 0; e < estados.size(); ++e) EXPECT_EQ(frmDetalle::TextoEstado(e), estados[e]) << e;
    EXPECT_EQ(frmDetalle::TextoFecha(QDateTime(QDate(2026, 3, 4), QTime(0, 0))), "04/03/2026");
    EXPECT_EQ(frmDetalle::TextoFecha(QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7))), "04/03/2026 09:05:07");
    EXPECT_EQ(frmDetalle::TextoFecha(QDateTime()), "");
}

TEST_F(VentanaDetalle, LasVisitasConSusTextos)
{
    auto visita = [&](int dias, const QString& visitante, const QString& hora, int duracion, int estado) {
        sql("INSERT INTO Visitas (Vis_Cliente, Vis_Fecha, Vis_Visitante, Vis_Motivo, Vis_Estado, Vis_EstMotivo, Vis_Hora,"
            " Vis_Duracion, Vis_Detalle) VALUES (123, " + bd::Fecha(haceDias(dias).date()) + ", "
            + bd::Texto(visitante) + ", 'Motivo', " + QString::number(estado) + ", 'Est', " + bd::Texto(hora) + ", "
            + QString::number(duracion) + ", 'Detalle')");
    };
    visita(30, QString::number(ana), "3", 1, 2);
    visita(20, "x", "17", 0, 5);
    visita(10, "999", "25", 3, 4);
    visita(5, QString::number(beto), "abc", 2, 1);
    sql("INSERT INTO Visitas (Vis_Cliente, Vis_Fecha, Vis_Hora) VALUES (7, " + bd::Fecha(reloj::hoy()) + ", '1')");

    frmDetalle* w = abrirDetalle();
    ui::Grilla* g = w->Grd2;
    QStringList cols;
    for (int c = 0; c < g->Cols(); ++c) cols << g->captionColumna(c);
    EXPECT_EQ(cols, (QStringList{"Fecha", "Hora", "Duracion", "Motivo", "Visitante", "Estado", "EstMotivo", "Id",
                                 "Detalle", "Clientes"}));
    ASSERT_EQ(g->Rows(), 4);
    EXPECT_EQ(g->Caption(), "Visitas");
    const QStringList esperadas[] = {
        {fecha(haceDias(30)), "10:00", "Mañana", "Ana", "Realizada"},
        {fecha(haceDias(20)), "17:00", "No informada", "No encuentro", ""},
        {fecha(haceDias(10)), "", "Todo el día", "No encuentro", "Cancelada"},
        {fecha(haceDias(5)), "", "Tarde", "Beto", "Programada"},
    };
    for (int r = 0; r < 4; ++r) {
        const QStringList fila{g->celda(r, "Fecha"), g->celda(r, "Hora"), g->celda(r, "Duracion"),
                               g->celda(r, "Visitante"), g->celda(r, "Estado")};
        EXPECT_EQ(fila, esperadas[r]) << r;
        EXPECT_EQ(g->celda(r, "Clientes"), "123");
        EXPECT_EQ(g->celda(r, "Motivo"), "Motivo");
    }
}

TEST_F(VentanaDetalle, ElDobleClicMuestraLaNotaEntera)
{
    const QString larga = QString(250, QChar('a')) + " cola";
    const int id = nota(123, haceDias(1), larga);
    frmDetalle* w = abrirDetalle();
    anotarModales();
    VentanaTemporal expandida("frmDExpan", [] { return new prueba::Receptora<frmDExpan>; });
    w->grd1_DblClick();
    ASSERT_EQ(abiertas.size(), 1);
    EXPECT_EQ(abiertas[0].nombre, "frmDExpan");
    EXPECT_EQ(abiertas[0].id, id);
    EXPECT_EQ(abiertas[0].texto, larga);
    EXPECT_EQ(IdDetalleActual, 0);
}

TEST_F(VentanaDetalle, LaNotaSinClaveSeCierraYLaBorradaQuedaVacia)
{
    const int id = nota(123, haceDias(1), "Texto de la nota");
    anotarModales();
    IdDetalleActual = 0;
    ui::Mostrar("frmDExpan", ui::Modo::Modal);
    ASSERT_EQ(abiertas.size(), 1);
    EXPECT_FALSE(abiertas[0].visible) << "closed itself";

    IdDetalleActual = id;
    QString caption, cerrar;
    ui::fijarGuionModal([&](ui::Formulario* f) {
        auto* e = dynamic_cast<frmDExpan*>(f);
        ASSERT_TRUE(e);
        caption = e->Caption();
        cerrar = e->cmdCerrar->text();
        abiertas << Abierta{f->objectName(), f->Tag, id, e->Text1->toPlainText(), true};
        EXPECT_TRUE(e->Text1->isReadOnly());
        sql("DELETE FROM Detalle");
        e->Form_Activate();
        abiertas << Abierta{f->objectName(), f->Tag, id, e->Text1->toPlainText(), true};
    });
    ui::Mostrar("frmDExpan", ui::Modo::Modal);
    EXPECT_EQ(caption, "Detalle");
    EXPECT_EQ(cerrar, "Cerrar");
    ASSERT_EQ(abiertas.size(), 3);
    EXPECT_EQ(abiertas[1].texto, "Texto de la nota");
    EXPECT_EQ(abiertas[2].texto, "") << "a note that no longer exists";
}
