#include "catalogs/clsCuentas.h"
#include "collections/ConfirmoPagos.h"
#include "collections/GraboGrupo.h"
#include "collections/clsPagos.h"
#include "collections/frmCobranzaDiaria.h"
#include "common/bloqueoretenido.h"
#include "common/corteconfirmar.h"
#include "common/ventanaprueba.h"
#include "customers/espera_de_puestos.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "platform/ui/grilla.h"
#include "purchases/frmCajaChica.h"
#include "shell/globales.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <set>
#include <thread>

using namespace prueba;

class CobranzaDiaria : public VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        NombreUsuario = "cobranzas";
        NombreEquipo = "PUESTO3";
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Uno'), (2, 'Dos'), (4, 'Cuatro')");
        sql("INSERT INTO Bancos (Banco_Id, Banco_Nombre) VALUES (5, 'Nación'), (9, 'Provincia')");
        cliente(55, "Pérez SA");
        cliente(66, "Gómez SRL");
    }
    void cliente(int cod, const QString& nombre)
    {
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_Empresa, Cli_Estado, Cli_Prov, Cli_Imputacion, Cli_CondiPago,"
            " Cli_TipoIva, Cli_FacProv, Cli_Tarjeta, Cli_Vendedor, Cli_Zona, Cli_Version, Cli_UserAlta, Cli_UserModi, Cli_Despacho,"
            " Cli_Etiqueta, Cli_Negro, Cli_Saldo, Cli_CUIT) VALUES (" + QString::number(cod) + ", " + bd::Texto(nombre) + ", "
            + bd::Texto(nombre) + ", 1, 1, 1, 10, 1, 1, 1, 0, 4, 0, 0, 1, 1, 0, 0, 0, 0, '30-12345678-9')");
    }
    frmCobranzaDiaria* ventana() { return requerir(dynamic_cast<frmCobranzaDiaria*>(abrir("frmCobranzaDiaria")), "frmCobranzaDiaria"); }

    void valor(frmCobranzaDiaria* f, int tipo, const QString& importe, int cuenta = 0)
    {
        f->cboFP->setValue(QString::number(tipo));
        f->cboFP_Click();
        if (cuenta) f->cboEnBanco->setValue(QString::number(cuenta));
        f->mskValor->setText(importe);
        f->cmdAgregarValor_Click();
    }
    void recibo(frmCobranzaDiaria* f, int cliente, const QString& importe, const QString& numero = "0")
    {
        f->txtCodigo->setText(QString::number(cliente));
        f->txtCodigo_LostFocus();
        f->txtNroRecibo->setText(numero);
        f->txtNroRecibo_LostFocus();
        f->mskImporte->setText(importe);
        f->cmdAgregarImputacion_Click();
    }
    // The window opened on a database without groups, as a case of a table begins.
    frmCobranzaDiaria* sinGrupos()
    {
        sql("DELETE FROM PagosPendientes");
        sql("DELETE FROM Valores");
        return ventana();
    }
    // A transfer into account 1 paying customer 55's receipt of the same amount.
    void transferencia(frmCobranzaDiaria* f, const QString& importe = "18.150,00")
    {
        valor(f, 2, importe, 1);
        recibo(f, 55, importe);
    }
    QVariant valor(const QString& s) { return BdPrueba::valor(s); }
    int filas(const QString& tabla) { return valor("SELECT COUNT(*) FROM " + tabla).toInt(); }
};

TEST_F(CobranzaDiaria, ElGrupoSeGrabaSoloCuandoCuadraAlCentavo)
{
    frmCobranzaDiaria* f = ventana();
    EXPECT_EQ(f->Caption(), "Ingreso de Cobranza");
    EXPECT_EQ(f->cboEmpresa->Value(), "4");   // the last company
    valor(f, 7, "100");
    EXPECT_EQ(f->mskImporte->text(), "100,00");
    recibo(f, 55, "99,99", "");
    EXPECT_FALSE(f->cmdAgregarRecibo->isEnabled());
    EXPECT_EQ(f->mskImporte->text(), "0,01");     // the remainder proposed
    EXPECT_TRUE(f->txtNroRecibo->text().isEmpty());
    EXPECT_EQ(f->grd1->celda(0, "Nombre"), "Pérez SA");
    EXPECT_EQ(f->grd1->celda(0, "Empresa"), "1");
    EXPECT_EQ(f->grd1->celda(0, "CUIT"), "30123456789");
    recibo(f, 66, "0,01");
    EXPECT_TRUE(f->cmdAgregarRecibo->isEnabled());
    EXPECT_EQ(f->grd1->Caption(), "2 Recibos a Imputar");
    f->grd1->setRow(1);
    f->cmdEliminarGrd1_Click();
    EXPECT_FALSE(f->cmdAgregarRecibo->isEnabled());
    recibo(f, 66, "0,01");
    EXPECT_EQ(f->grd1->celda(1, "Orden"), "3");   // the count goes on
    dialogos.limpiar();
    ASSERT_TRUE(f->cmdAgregarRecibo_Click());
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_EQ(dialogos.mostrados[0].texto, "Nro.: 1");
    EXPECT_EQ(dialogos.mostrados[0].titulo, "VALOR REGISTRADO");

    EXPECT_EQ(filas("Valores WHERE Val_NumValor = 1 AND Val_CFP = 7 AND Val_Importe = 100"), 1);
    bd::RS rs = cn().consultar("SELECT * FROM PagosPendientes ORDER BY PagP_Id");
    ASSERT_TRUE(rs && rs->RecordCount() == 2);
    rs->MoveFirst();
    EXPECT_EQ(rs->campo("PagP_Cli").entero(), 55);
    EXPECT_EQ(rs->campo("PagP_Importe").moneda(), Moneda::desdeCentavos(9999));
    EXPECT_EQ(rs->campo("PagP_Valores").entero(), 1);
    EXPECT_EQ(rs->campo("PagP_NroRec").entero(), 0);
    EXPECT_EQ(rs->campo("PagP_FechaRec").fechaHora().date(), reloj::hoy());
    EXPECT_EQ(rs->campo("PagP_FechaPag").fechaHora().date(), QDate(1899, 12, 30));
    EXPECT_TRUE(rs->campo("PagP_Auto").booleano());
    EXPECT_FALSE(rs->campo("PagP_Ok").booleano());
    rs->MoveNext();
    EXPECT_EQ(rs->campo("PagP_Cli").entero(), 66);
    EXPECT_EQ(rs->campo("PagP_Importe").moneda(), Moneda::desdeCentavos(1));

    // cleared for the next group, the company kept
    EXPECT_EQ(f->grd1->Rows() + f->grd2->Rows(), 0);
    EXPECT_EQ(f->lblTotValores->text(), "$ 0,00");
    EXPECT_EQ(f->cboEmpresa->Value(), "1");
    EXPECT_FALSE(f->cmdAgregarRecibo->isEnabled());
}

// Each kind of instrument as stored; only cash handed to petty cash enters it.
// Each receipt is stored with the receipt date its row shows: Pérez's added on 15/12, the box
// then moved to 16/12 for Gómez's. A transfer of 1.452.000,50 pays 1.250.000,00 and 202.000,50.
TEST_F(CobranzaDiaria, CadaReciboSeGrabaConLaFechaQueMuestraSuFila)
{
    frmCobranzaDiaria* f = ventana();
    valor(f, 2, "1452000,50", 1);
    f->fecRecibo->setDate(QDate(2026, 12, 15));
    recibo(f, 55, "1250000");
    f->fecRecibo->setDate(QDate(2026, 12, 16));
    recibo(f, 66, "202000,50");
    ASSERT_EQ(f->grd1->Rows(), 2);
    EXPECT_EQ(f->grd1->celda(0, "Fecha"), "15/12/2026");
    EXPECT_EQ(f->grd1->celda(1, "Fecha"), "16/12/2026");
    f->fecRecibo->setDate(QDate(2026, 12, 17));   // moved again before saving: no row shows it
    dialogos.limpiar();
    ASSERT_TRUE(f->cmdAgregarRecibo_Click()) << dialogos.mensajes().join(" | ").toStdString();
    bd::RS rs = cn().consultar("SELECT PagP_Cli, PagP_FechaRec, PagP_Importe FROM PagosPendientes ORDER BY PagP_Id");
    ASSERT_TRUE(rs && rs->RecordCount() == 2);
    rs->MoveFirst();
    EXPECT_EQ(rs->campo("PagP_Cli").entero(), 55);
    EXPECT_EQ(rs->campo("PagP_FechaRec").fechaHora().date(), QDate(2026, 12, 15));
    EXPECT_EQ(rs->campo("PagP_Importe").moneda(), Moneda::desdeEntero(1250000));
    rs->MoveNext();
    EXPECT_EQ(rs->campo("PagP_Cli").entero(), 66);
    EXPECT_EQ(rs->campo("PagP_FechaRec").fechaHora().date(), QDate(2026, 12, 16));
}

TEST_F(CobranzaDiaria, CadaTipoDeValorSeGuardaComoCorresponde)
{
    frmCobranzaDiaria* f = ventana();
    f->fecPago->setDate(QDate(2026, 11, 30));
    valor(f, 1, "10", 1);
    valor(f, 2, "20", 2);
    f->cboFP->setValue("8");
    f->cboFP_Click();
    EXPECT_TRUE(f->fraCheque->isEnabled());
    f->cboBanco->setValue("9");
    f->txtNroCheque->setText("00123456");
    f->fecPagoC->setDate(QDate(2026, 12, 20));
    f->mskValor->setText("30");
    f->cmdAgregarValor_Click();
    valor(f, 9, "40,50");
    f->cboFP->setValue("11");
    f->cboFP_Click();
    EXPECT_FALSE(f->cboEnBanco->isEnabled());
    EXPECT_EQ(f->cboEnBanco->Value(), "7");
    valor(f, 11, "50");
    recibo(f, 55, "150,50");
    dialogos.limpiar();
    ASSERT_TRUE(f->cmdAgregarRecibo_Click());

    struct Caso { int cfp; const char* importe; const char* enBanco; int banco; const char* cheque; QDate fecCheque; };
    const Caso casos[] = {
        {1, "10", "Galicia", 0, "", QDate(1900, 1, 1)},
        {2, "20", "Rio", 0, "", QDate(1900, 1, 1)},
        {8, "30", "", 9, "00123456", QDate(2026, 12, 20)},
        {9, "40.5", "", 0, "", QDate(1900, 1, 1)},
        {11, "50", "", 0, "", QDate(1900, 1, 1)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cfp);
        bd::RS rs = cn().consultar("SELECT * FROM Valores WHERE Val_CFP = " + QString::number(c.cfp));
        ASSERT_TRUE(rs && rs->RecordCount() == 1);
        rs->MoveFirst();
        EXPECT_EQ(rs->campo("Val_Importe").moneda(), Moneda::desdeTexto(c.importe));
        EXPECT_EQ(rs->campo("Val_EnBanco").texto(), c.enBanco);
        EXPECT_EQ(rs->campo("Val_Banco").entero(), c.banco);
        EXPECT_EQ(rs->campo("Val_NroCheque").texto(), c.cheque);
        EXPECT_EQ(rs->campo("Val_FecCheque").fechaHora().date(), c.fecCheque);
        EXPECT_EQ(rs->campo("Val_FecPago").fechaHora().date(), QDate(2026, 11, 30));
        EXPECT_EQ(rs->campo("Val_NumValor").entero(), 1);
    }
    bd::RS caja = cn().consultar("SELECT * FROM CajaChica");
    ASSERT_TRUE(caja && caja->RecordCount() == 1);
    caja->MoveFirst();
    EXPECT_EQ(caja->campo("CC_Cod").entero(), 103);
    EXPECT_EQ(caja->campo("CC_EoS").entero(), 1);
    EXPECT_EQ(caja->campo("CC_Importe").moneda(), Moneda::desdeCentavos(4050));
    EXPECT_EQ(caja->campo("CC_Fecha").fechaHora().date(), reloj::hoy());
    EXPECT_EQ(caja->campo("CC_User").texto().trimmed(), "cobranzas");
    EXPECT_EQ(caja->campo("CC_PC").texto().trimmed(), "PUESTO3");
    EXPECT_EQ(caja->campo("CC_Detalle").texto().trimmed(), "Pérez SA (55)");
}

// The petty-cash account deleted from the chart (it had no movement yet): the group is saved all
// the same, its cash goes unrecorded in petty cash, and the same box that gives the number says so.
TEST_F(CobranzaDiaria, SinLaCuentaDeCajaChicaElGrupoSeGrabaIgual)
{
    sql("INSERT INTO Cuentas (Cue_Cod, Cue_Nombre, Cue_Baja) VALUES (103, 'Caja Chica', 0)");
    clsCuentas cuenta;
    cuenta.Id = valor("SELECT Cue_Id FROM Cuentas WHERE Cue_Cod = 103").toInt();
    ASSERT_TRUE(cuenta.deleteCuenta());

    frmCobranzaDiaria* f = ventana();
    valor(f, 9, "12500,40");
    valor(f, 2, "1237499,60", 2);
    recibo(f, 55, "1250000");
    dialogos.limpiar();
    ASSERT_TRUE(f->cmdAgregarRecibo_Click());
    ASSERT_EQ(dialogos.mostrados.size(), 1) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(dialogos.mostrados[0].titulo, "VALOR REGISTRADO");
    EXPECT_EQ(dialogos.mostrados[0].texto, "Nro.: 1\r\n\r\nEl efectivo no se anotó en la caja chica: la cuenta 103 ya no existe.");
    EXPECT_EQ(filas("Valores WHERE Val_NumValor = 1"), 2);
    EXPECT_EQ(filas("Valores WHERE Val_CFP = 9 AND Val_Importe = 12500.40"), 1);
    EXPECT_EQ(filas("PagosPendientes WHERE PagP_Cli = 55 AND PagP_Importe = 1250000 AND PagP_Valores = 1"), 1);
    EXPECT_EQ(filas("CajaChica"), 0);
    EXPECT_EQ(f->grd1->Rows() + f->grd2->Rows(), 0);
}

// A typed number turns the group's automatic numbering off for the receipts typed after it; a
// receipt with number 0 is automatic whatever came before it in the group (typed after 7, or
// 1235 typed and 0 put back), so the batch confirms: 7 kept, the others numbered.
TEST_F(CobranzaDiaria, UnNumeroTipeadoApagaLaNumeracionAutomaticaDelGrupo)
{
    frmCobranzaDiaria* f = ventana();
    valor(f, 7, "400");
    recibo(f, 55, "100");                  // number 0: automatic
    dialogos.limpiar();
    recibo(f, 55, "100", "7");             // above every number known: asked, yes by default
    EXPECT_EQ(dialogos.mensajes(), QStringList({"El NUMERO DE RECIBO es correcto ?", "El NUMERO DE RECIBO es correcto ?"}));
    EXPECT_FALSE(f->numeracionAutomatica());
    recibo(f, 66, "100");                  // number 0 after a typed one
    f->txtCodigo->setText("66");           // 1235 typed, then 0 put back
    f->txtCodigo_LostFocus();
    f->txtNroRecibo->setText("1235");
    f->txtNroRecibo_LostFocus();
    f->txtNroRecibo->setText("0");
    f->txtNroRecibo_LostFocus();
    f->mskImporte->setText("100");
    f->cmdAgregarImputacion_Click();
    ASSERT_EQ(f->grd1->Rows(), 4);
    EXPECT_EQ(f->grd1->celda(0, "Auto") + f->grd1->celda(1, "Auto") + f->grd1->celda(2, "Auto") + f->grd1->celda(3, "Auto"), "1011");
    ASSERT_TRUE(f->cmdAgregarRecibo_Click());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PagosPendientes WHERE PagP_Auto = 1 AND PagP_NroRec = 0").toInt(), 3);
    EXPECT_EQ(valor("SELECT PagP_Auto FROM PagosPendientes WHERE PagP_NroRec = 7").toInt(), 0);
    EXPECT_TRUE(f->numeracionAutomatica());

    // Confirmar Pagos takes the whole batch as stored
    sql("UPDATE PagosPendientes SET PagP_Ok = 1");
    QList<ReciboPendiente> marcados;
    for (bd::RS rs = cn().consultar("SELECT * FROM PagosPendientes ORDER BY PagP_Id"); rs && !rs->Eof(); rs->MoveNext()) {
        ReciboPendiente r;
        r.Id = rs->campo("PagP_Id").entero();
        r.Cliente = rs->campo("PagP_Cli").entero();
        r.Recibo = rs->campo("PagP_NroRec").entero();
        r.Fecha = rs->campo("PagP_FechaRec").fechaHora();
        r.Presup = rs->campo("PagP_Presup").booleano();
        r.Descuento = rs->campo("PagP_Dto").moneda();
        r.Importe = rs->campo("PagP_Importe").moneda();
        r.Empresa = rs->campo("PagP_Empresa").entero();
        r.Valores = rs->campo("PagP_Valores").entero();
        r.Auto = rs->campo("PagP_Auto").booleano();
        marcados << r;
    }
    ASSERT_EQ(marcados.size(), 4);
    const ResultadoConfirmo r = ConfirmoPagos(marcados);
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(r.grabados, 4);
    QStringList numeros;
    for (bd::RS rs = cn().consultar("SELECT Pag_Recibo, Pag_NRE FROM Pagos ORDER BY Pag_Id"); rs && !rs->Eof(); rs->MoveNext())
        numeros << rs->campo(0).texto() + "/" + rs->campo(1).texto();
    EXPECT_EQ(numeros, (QStringList{"0/1", "7/0", "0/2", "0/3"}));
    EXPECT_EQ(filas("PagosPendientes"), 0);

    // the number is taken now; companies of class C and the non-fiscal account are not checked
    dialogos.limpiar();
    f->cboEmpresa->setValue("1");
    f->txtNroRecibo->setText("7");
    EXPECT_FALSE(f->txtNroRecibo_LostFocus());
    ASSERT_FALSE(dialogos.mensajes().isEmpty());
    EXPECT_EQ(dialogos.ultimo(), "Ese NUMERO DE RECIBO está cargado. \r\n\r\nCliente: 55\r\nFecha: "
                                     + reloj::hoy().toString("dd/MM/yyyy"));
    EXPECT_FALSE(f->numeracionAutomatica());
    f->cmdLimpiar_Click();
    dialogos.limpiar();
    f->cboEmpresa->setValue("2");
    f->txtNroRecibo->setText("7");
    EXPECT_TRUE(f->txtNroRecibo_LostFocus());
    f->cboEmpresa->setValue("1");
    f->chkNegro->setChecked(true);
    EXPECT_TRUE(f->txtNroRecibo_LostFocus());
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
    EXPECT_TRUE(f->numeracionAutomatica());
}

// Text that is no number is refused naming its field; a number that cannot be checked is not
// accepted.
TEST_F(CobranzaDiaria, TextoMalFormadoYControlQueFalla)
{
    frmCobranzaDiaria* f = ventana();
    struct Caso { const char* valor; const char* mensaje; };
    const Caso casos[] = {{"1,2,3", "El IMPORTE no es un importe válido"}, {"1.50,00", "El IMPORTE no es un importe válido"},
                          {"", "Falta Importe"}, {"0", "Falta Importe"}};
    for (const Caso& c : casos) {
        dialogos.limpiar();
        f->mskValor->setText(c.valor);
        f->cmdAgregarValor_Click();
        EXPECT_EQ(dialogos.mensajes(), QStringList{c.mensaje}) << c.valor;
    }
    EXPECT_EQ(f->grd2->Rows(), 0);
    valor(f, 1, "10");                     // no own account
    EXPECT_EQ(dialogos.ultimo(), "Falta saber el banco");
    valor(f, 7, "10");
    dialogos.limpiar();
    f->txtCodigo->setText("55");
    f->txtCodigo->setText("77");
    f->cmdAgregarImputacion_Click();
    f->txtCodigo->setText("55");
    f->mskImporte->setText("1-2");
    f->cmdAgregarImputacion_Click();
    f->mskImporte->setText("10");
    f->mskDescuento->setText("2,,");
    f->cmdAgregarImputacion_Click();
    EXPECT_EQ(dialogos.mensajes(), QStringList({"Ese cliente no existe", "El IMPORTE PAGADO no es un importe válido",
                                                "El DESCUENTO no es un importe válido"}));
    EXPECT_EQ(f->grd1->Rows(), 0);

    sql("ALTER TABLE PagosPendientes RENAME TO PagosPendientesFuera");
    dialogos.limpiar();
    f->cboEmpresa->setValue("1");
    f->chkNegro->setChecked(false);
    f->txtNroRecibo->setText("5");
    EXPECT_FALSE(f->txtNroRecibo_LostFocus());
    EXPECT_TRUE(dialogos.ultimo().startsWith("No se pudo controlar el NRO. RECIBO")) << dialogos.ultimo().toStdString();
    sql("ALTER TABLE PagosPendientesFuera RENAME TO PagosPendientes");
}

// A receipt the database refuses leaves nothing of the group, and the window keeps it to retry.
TEST_F(CobranzaDiaria, UnaFallaNoDejaNadaDelGrupo)
{
    if (usaPostgres()) {
        sql("CREATE FUNCTION estorbo() RETURNS trigger AS $$ BEGIN IF NEW.PagP_Cli = 66 THEN RAISE EXCEPTION 'estorbo'; "
            "END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        sql("CREATE TRIGGER tr_estorbo BEFORE INSERT ON PagosPendientes FOR EACH ROW EXECUTE FUNCTION estorbo()");
    } else {
        sql("CREATE TRIGGER tr_estorbo BEFORE INSERT ON PagosPendientes WHEN NEW.PagP_Cli = 66 "
            "BEGIN SELECT RAISE(ABORT, 'estorbo'); END");
    }
    frmCobranzaDiaria* f = ventana();
    valor(f, 9, "60");
    valor(f, 7, "40");
    recibo(f, 55, "50");
    recibo(f, 66, "50");
    dialogos.limpiar();
    EXPECT_FALSE(f->cmdAgregarRecibo_Click());
    for (const QString& tabla : {"Valores", "CajaChica", "PagosPendientes"}) EXPECT_EQ(filas(tabla), 0) << tabla.toStdString();
    ASSERT_FALSE(dialogos.mostrados.isEmpty());
    EXPECT_TRUE(dialogos.ultimo().startsWith("No se grabó el grupo de valores: No se pudo grabar el recibo del cliente 66"))
        << dialogos.ultimo().toStdString();
    for (const auto& m : dialogos.mostrados) EXPECT_NE(m.titulo, "VALOR REGISTRADO");
    EXPECT_EQ(f->grd2->Rows(), 2);
    EXPECT_EQ(f->grd1->Rows(), 2);
    EXPECT_TRUE(f->cmdAgregarRecibo->isEnabled());

    sql("DROP TRIGGER tr_estorbo" + QString(usaPostgres() ? " ON PagosPendientes" : ""));
    dialogos.limpiar();
    ASSERT_TRUE(f->cmdAgregarRecibo_Click());
    EXPECT_EQ(dialogos.ultimo(), "Nro.: 1");
    EXPECT_EQ(filas("Valores"), 2);
    EXPECT_EQ(filas("CajaChica"), 1);
    EXPECT_EQ(filas("PagosPendientes"), 2);
}

// Workstations saving groups at the same moment, each on its own connection, never share a
// number.
TEST_F(CobranzaDiaria, GruposSimultaneosTomanNumerosDistintos)
{
    const int puestos = 4, porPuesto = 5;
    std::vector<int> numeros[puestos];
    const QString cadena = CadenaConexion;
    auto puesto = [&](int i) {
        bd::Conexion c(cadena);
        if (!c.abrir()) return;
        for (int k = 0; k < porPuesto; ++k) {
            cobranza::Grupo g;
            g.valores << cobranza::ValorGrupo{7, QDate(2026, 12, 1), Moneda::desdeEntero(10 + i)};
            g.recibos << cobranza::ReciboGrupo{55, 0, false, Moneda(), Moneda::desdeEntero(10 + i), 1, true, QDate(2026, 12, 1)};
            QString error;
            numeros[i].push_back(cobranza::GrabarGrupo(c, g, &error));
        }
    };
    std::vector<std::thread> hilos;
    for (int i = 0; i < puestos; ++i) hilos.emplace_back(puesto, i);
    for (auto& h : hilos) h.join();
    std::set<int> todos;
    for (const auto& n : numeros) todos.insert(n.begin(), n.end());
    EXPECT_EQ(int(todos.size()), puestos * porPuesto);
    EXPECT_EQ(todos.count(0), 0u);
    // each group's receipt pays exactly its own instrument
    EXPECT_EQ(valor("SELECT COUNT(DISTINCT Val_NumValor) FROM Valores").toInt(), puestos * porPuesto);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PagosPendientes JOIN Valores ON Val_NumValor = PagP_Valores "
                    "WHERE Val_Importe = PagP_Importe").toInt(),
              puestos * porPuesto);
}

namespace test_cobranzadiaria {
// A group paid in cash with one receipt per number given, each of 1.500.000,25 for customer 55
// unless another is given.
cobranza::Grupo grupo(const QList<int>& numeros, int empresa, bool presup = false, int cliente = 55)
{
    cobranza::Grupo g;
    for (int n : numeros) {
        g.valores << cobranza::ValorGrupo{7, QDate(2026, 12, 1), Moneda::desdeCentavos(150000025)};
        g.recibos << cobranza::ReciboGrupo{cliente, n, presup, Moneda(), Moneda::desdeCentavos(150000025), empresa, false,
                                           QDate(2026, 12, 1)};
    }
    return g;
}
} // namespace test_cobranzadiaria

// A typed official number is saved once per company, whether the other receipt is booked,
// pending or in the same group; the non-fiscal book, the numbering before July 2005, another
// company and the companies whose numbers are not checked do not collide.
TEST_F(CobranzaDiaria, UnNumeroTipeadoSeGrabaUnaVezPorEmpresa)
{
    using test_cobranzadiaria::grupo;
    for (const char* p : {"1, 'A', 8842, '2026-11-20 00:00:00'", "1, 'F', 8843, '2026-11-20 00:00:00'",
                          "1, 'A', 8844, '2005-06-30 00:00:00'", "4, 'A', 8845, '2026-11-20 00:00:00'",
                          "2, 'A', 8848, '2026-11-20 00:00:00'"})
        sql(QString("INSERT INTO Pagos (Pag_Cliente, Pag_Empresa, Pag_Tipo, Pag_Recibo, Pag_Fecha, Pag_Importe) VALUES (55, ") + p
            + ", 98750.40)");
    sql("INSERT INTO PagosPendientes (PagP_Cli, PagP_NroRec, PagP_Presup, PagP_FechaRec, PagP_Dto, PagP_Importe, PagP_FPago, "
        "PagP_Empresa, PagP_Valores, PagP_Ok, PagP_Auto) VALUES (66, 8846, 0, '2026-11-25 00:00:00', 0, 22000, 0, 1, 900, 0, 0), "
        "(66, 8847, 1, '2026-11-25 00:00:00', 0, 22000, 0, 1, 900, 0, 0)");
    struct Caso { const char* nombre; cobranza::Grupo g; const char* error; };
    const Caso casos[] = {
        {"registrado", grupo({8842}, 1), "el NUMERO DE RECIBO 8842 de la empresa 1 está cargado (Cliente: 55, Fecha: 20/11/2026)"},
        {"pendiente", grupo({8846}, 1), "el NUMERO DE RECIBO 8846 de la empresa 1 está cargado (Cliente: 66, Fecha: 25/11/2026)"},
        {"dos veces en el grupo", grupo({8849, 8849}, 1), "el NUMERO DE RECIBO 8849 de la empresa 1 está cargado (Cliente: 55, Fecha: 01/12/2026)"},
        {"libro no fiscal", grupo({8843}, 1), ""},
        {"numeración anterior", grupo({8844}, 1), ""},
        {"otra empresa", grupo({8845}, 1), ""},
        {"pendiente no fiscal", grupo({8847}, 1), ""},
        {"empresa sin control", grupo({8848}, 2), ""},
        {"recibo no fiscal", grupo({8842}, 1, true), ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const int antes = filas("PagosPendientes");
        QString error;
        const int numero = cobranza::GrabarGrupo(cn(), c.g, &error);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(numero > 0, QString(c.error).isEmpty());
        EXPECT_EQ(filas("PagosPendientes"), antes + (numero > 0 ? c.g.recibos.size() : 0));
    }
    EXPECT_EQ(filas("Valores"), 6);
}

// Two workstations type the same number in their batches: both pass the check as they type;
// the one saved second is refused with its work kept in the window.
TEST_F(CobranzaDiaria, ElNumeroQueOtroPuestoGraboMientrasSeTipeaba)
{
    frmCobranzaDiaria* f = ventana();
    valor(f, 7, "1500000,25");
    recibo(f, 66, "1500000,25", "8842");
    ASSERT_EQ(f->grd1->Rows(), 1);
    ASSERT_EQ(f->grd1->celda(0, "Empresa"), "1");

    bd::Conexion otro(CadenaConexion);
    ASSERT_TRUE(otro.abrir());
    QString error;
    ASSERT_GT(cobranza::GrabarGrupo(otro, test_cobranzadiaria::grupo({8842}, 1), &error), 0) << error.toStdString();

    dialogos.limpiar();
    EXPECT_FALSE(f->cmdAgregarRecibo_Click());
    EXPECT_EQ(dialogos.mensajes(), QStringList({"No se grabó el grupo de valores: el NUMERO DE RECIBO 8842 de la empresa 1 está cargado "
                                                "(Cliente: 55, Fecha: 01/12/2026).\r\nLos datos siguen cargados para intentar de nuevo."}));
    EXPECT_EQ(f->grd1->Rows(), 1);
    EXPECT_EQ(f->grd2->Rows(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PagosPendientes WHERE PagP_NroRec = 8842").toInt(), 1);
    EXPECT_EQ(valor("SELECT PagP_Cli FROM PagosPendientes WHERE PagP_NroRec = 8842").toInt(), 55);
    EXPECT_EQ(filas("Valores"), 1);
}

// Both saves under way at once (a third connection holds the companies' numbers, or SQLite's
// write lock, until both wait): one is stored, the other refused; so too a batch and a receipt
// of Cobranza de Clientes.
TEST_F(CobranzaDiaria, DosPuestosGrabanElMismoNumeroALaVez)
{
    const QString cadena = CadenaConexion;
    // each workstation on its own connection; true when stored, else *porque says why
    using Puesto = std::function<bool(int cliente, QString* porque)>;
    const Puesto lote = [&](int cliente, QString* porque) {
        bd::Conexion c(cadena);
        return c.abrir() && cobranza::GrabarGrupo(c, test_cobranzadiaria::grupo({8842}, 1, false, cliente), porque) > 0;
    };
    const Puesto individual = [](int cliente, QString* porque) {
        clsPagos p;
        p.Fecha = QDateTime(QDate(2026, 12, 1), QTime(0, 0));
        p.FechaPago = p.Fecha;
        p.Cliente = cliente;
        p.Empresa = 1;
        p.Recibo = 8842;
        p.Importe = Moneda::desdeCentavos(9875040);
        p.FPago = 0;
        bool duplicado = false;
        clsPagos otro;
        const bool ok = p.addPagoRecibo(true, &duplicado, &otro);
        if (duplicado) *porque = "cargado: cliente " + QString::number(otro.Cliente);
        return ok;
    };
    struct Caso { const char* nombre; Puesto primero, segundo; const char* dicePrimero; const char* diceSegundo; };
    const Caso casos[] = {
        {"dos lotes", lote, lote, "el NUMERO DE RECIBO 8842 de la empresa 1 está cargado (Cliente: 66",
         "el NUMERO DE RECIBO 8842 de la empresa 1 está cargado (Cliente: 55"},
        {"lote y cobranza individual", lote, individual, "el NUMERO DE RECIBO 8842 de la empresa 1 está cargado (Cliente: 66",
         "cargado: cliente 55"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM PagosPendientes");
        sql("DELETE FROM Pagos");
        bd::Conexion traba(CadenaConexion);
        ASSERT_TRUE(traba.abrir() && traba.iniciarTransaccion());
        if (usaPostgres()) ASSERT_TRUE(traba.consultar("SELECT pg_advisory_xact_lock(4243, 1)"));
        bool guardo[2] = {false, false};
        QString porque[2];
        std::thread a([&] { guardo[0] = c.primero(55, &porque[0]); });
        std::thread b([&] { guardo[1] = c.segundo(66, &porque[1]); });
        EXPECT_TRUE(esperarHasta([&] { return puestosEsperando(cn()) >= 2; })) << "los dos puestos no llegaron a esperar";
        EXPECT_TRUE(traba.deshacer());
        a.join();
        b.join();
        EXPECT_NE(guardo[0], guardo[1]) << porque[0].toStdString() << " | " << porque[1].toStdString();
        const int rehusado = guardo[0] ? 1 : 0;
        EXPECT_TRUE(porque[rehusado].startsWith(rehusado == 0 ? c.dicePrimero : c.diceSegundo)) << porque[rehusado].toStdString();
        EXPECT_EQ(valor("SELECT COUNT(*) FROM PagosPendientes WHERE PagP_NroRec = 8842").toInt()
                      + valor("SELECT COUNT(*) FROM Pagos WHERE Pag_Recibo = 8842").toInt(),
                  1);
    }
}

// The cash of a collection goes to the petty-cash account of code 103, which keeps that code
// while it is the only one holding it. The petty-cash list shows every movement its balances
// count, those of a code no account holds too; a duplicate of 103 goes while "Caja Chica" keeps
// the code and its movements.
TEST_F(CobranzaDiaria, ElEfectivoDeCajaChicaSeListaDondeSeCuenta)
{
    sql("INSERT INTO Cuentas (Cue_Cod, Cue_Nombre, Cue_Baja) VALUES (103, 'Caja Chica', 0)");
    clsCuentas caja;
    ASSERT_TRUE(caja.getCuenta("Cue_Cod = 103", ""));
    caja.Cod = 110;
    dialogos.limpiar();
    EXPECT_FALSE(caja.updateCuenta());
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No se puede cambiar el código de la Cuenta 'Caja Chica': la cobranza anota "
                                               "el efectivo de caja chica con el código 103."});
    EXPECT_EQ(valor("SELECT Cue_Cod FROM Cuentas WHERE Cue_Nombre = 'Caja Chica'").toInt(), 103);

    frmCobranzaDiaria* f = ventana();
    valor(f, 9, "2500,40");
    valor(f, 2, "97499,60", 2);
    recibo(f, 55, "100000");
    dialogos.limpiar();
    ASSERT_TRUE(f->cmdAgregarRecibo_Click());
    // movements of a code no account holds (typed before the chart had it): 10.000,00 in
    // yesterday, 300,00 out today
    const QDate hoy = reloj::hoy();
    sql("INSERT INTO CajaChica (CC_Fecha, CC_Cod, CC_EoS, CC_Importe, CC_Detalle, CC_User, CC_PC, CC_Comprobante) VALUES ("
        + bd::Fecha(hoy.addDays(-1)) + ", 150, 1, 10000, 'Fondo inicial', 'ana', 'PUESTO1', ''), ("
        + bd::Fecha(hoy) + ", 150, 2, 300, 'Cadetería', 'ana', 'PUESTO1', '')");

    auto* lista = requerir(dynamic_cast<frmCajaChica*>(abrir("frmCajaChica")), "frmCajaChica");
    lista->chkTipo->setChecked(true);
    lista->chkCuenta->setChecked(true);
    auto buscar = [&](const QDate& desde, const QDate& hasta) {
        lista->fecDesde->setDate(desde);
        lista->fecHasta->setDate(hasta);
        dialogos.limpiar();
        lista->cmdBuscar->click();
    };
    // 10.000,00 + 2.500,40 - 300,00 = 12.200,40, all of it listed
    buscar(hoy.addDays(-1), hoy);
    EXPECT_EQ(lista->grd1->Rows(), 3);
    EXPECT_EQ(lista->lblSaldoAnt->text(), "$ 0,00");
    EXPECT_EQ(lista->lblEntradas->text(), "$ 12.500,40");
    EXPECT_EQ(lista->lblSalidas->text(), "$ 300,00");
    EXPECT_EQ(lista->lblSaldo->text(), "$ 12.200,40");
    buscar(hoy.addDays(1), hoy.addDays(1));
    EXPECT_EQ(lista->lblSaldoAnt->text(), "$ 12.200,40");

    // a duplicate of 103 goes, and "Caja Chica" keeps the cash; the last one holding 103 stays
    sql("INSERT INTO Cuentas (Cue_Cod, Cue_Nombre, Cue_Baja) VALUES (103, 'Caja Chica copia', 0)");
    clsCuentas copia;
    ASSERT_TRUE(copia.getCuenta("Cue_Nombre = 'Caja Chica copia'", ""));
    dialogos.limpiar();
    EXPECT_TRUE(copia.deleteCuenta()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Cuentas WHERE Cue_Cod = 103").toInt(), 1);
    dialogos.limpiar();
    EXPECT_FALSE(caja.deleteCuenta());
    EXPECT_EQ(dialogos.mensajes(),
              QStringList{"No se puede borrar la Cuenta 'Caja Chica': la usa 1 movimiento de caja chica."});
    buscar(hoy, hoy);
    EXPECT_EQ(lista->grd1->Rows(), 2);
    EXPECT_EQ(lista->grd1->celda(0, "Cuenta"), "Caja Chica");
}


// The group's COMMIT meets its connection cut: after the server stored it, its answer lost (told
// stored under its number); before the COMMIT reached it (told not stored, kept, stored once when
// pressed again); either one with the server then out of reach (told it cannot be known, kept;
// pressed again once it is back, the group stored before is told stored, and one not stored is
// stored). Never two groups for one payment.
TEST_F(CobranzaDiaria, CorteEnElCommitDiceSiSeGraboYNoGrabaDosVeces)
{
    if (!usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
    for (const Corte& c : cortesDelCommit) {
        SCOPED_TRACE(c.nombre);
        CorteAlConfirmar corte;
        ASSERT_TRUE(corte.corta());
        frmCobranzaDiaria* f = sinGrupos();
        transferencia(f);
        ASSERT_TRUE(corte.cortar(c.llega, c.caer));
        dialogos.limpiar();
        const bool grabado = f->cmdAgregarRecibo_Click();
        EXPECT_TRUE(corte.cortado());
        const int numero = valor("SELECT COALESCE(MAX(Val_NumValor), 0) FROM Valores").toInt();
        if (c.llega && !c.caer) {
            EXPECT_TRUE(grabado);
            EXPECT_EQ(dialogos.mensajes(), QStringList{"Nro.: " + QString::number(numero)});
            EXPECT_EQ(f->grd1->Rows() + f->grd2->Rows(), 0);
        } else {
            EXPECT_FALSE(grabado);
            ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join(" | ").toStdString();
            EXPECT_TRUE(dialogos.ultimo().startsWith(c.caer ? textoSinSaber : "No se pudo llegar a la base de datos: no se grabó nada.\n"))
                << dialogos.ultimo().toStdString();
            EXPECT_FALSE(dialogos.ultimo().contains("No se grabó el grupo")) << dialogos.ultimo().toStdString();
            EXPECT_EQ(filas("PagosPendientes"), c.llega ? 1 : 0);
            EXPECT_EQ(f->grd2->Rows(), 1);
            EXPECT_EQ(f->grd1->Rows(), 1);
            ASSERT_TRUE(corte.volver());
            dialogos.limpiar();
            EXPECT_TRUE(f->cmdAgregarRecibo_Click());
            EXPECT_EQ(dialogos.mensajes(), QStringList{"Nro.: " + QString::number(valor("SELECT MAX(Val_NumValor) FROM Valores").toInt())});
            EXPECT_EQ(f->grd1->Rows() + f->grd2->Rows(), 0);
        }
        EXPECT_EQ(filas("Valores WHERE Val_CFP = 2 AND Val_Importe = 18150 AND Val_EnBanco = 'Galicia'"), 1);
        EXPECT_EQ(filas("Valores"), 1);
        EXPECT_EQ(filas("PagosPendientes WHERE PagP_Cli = 55 AND PagP_Importe = 18150"), 1);
        EXPECT_EQ(filas("PagosPendientes"), 1);
        f->close();
        QCoreApplication::processEvents();
    }
}

// A group whose save could not be told stored or not, the window closed: once the server is
// back, the same group typed in a new window is told stored under its number and nothing more
// is written; another group is refused once, naming the stored one, kept, and stored at the
// next press. While the server is still away nothing is stored.
TEST_F(CobranzaDiaria, LaDudaDeUnGrupoSigueAlCerrarLaVentana)
{
    if (!usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
    struct Caso { const char* nombre; const char* importe; };
    for (const Caso c : {Caso{"el mismo grupo", "18.150,00"}, Caso{"otro grupo", "9.875,35"}}) {
        SCOPED_TRACE(c.nombre);
        CorteAlConfirmar corte;
        ASSERT_TRUE(corte.corta());
        frmCobranzaDiaria* f = sinGrupos();
        transferencia(f);
        ASSERT_TRUE(corte.cortar(true, true));
        EXPECT_FALSE(f->cmdAgregarRecibo_Click());
        EXPECT_TRUE(corte.cortado());
        const int primero = valor("SELECT MAX(Val_NumValor) FROM Valores").toInt();
        // still out of reach: it cannot be told, and nothing is written
        dialogos.limpiar();
        EXPECT_FALSE(f->cmdAgregarRecibo_Click());
        EXPECT_TRUE(dialogos.ultimo().startsWith("No se grabó el grupo de valores: todavía no se puede saber si quedó grabado "
                                                 "el grupo Nro. " + QString::number(primero)))
            << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_EQ(filas("PagosPendientes"), 1);
        f->close();
        QCoreApplication::processEvents();

        ASSERT_TRUE(corte.volver());
        f = ventana();
        transferencia(f, c.importe);
        dialogos.limpiar();
        if (QString(c.importe) == "18.150,00") {
            EXPECT_TRUE(f->cmdAgregarRecibo_Click());
            EXPECT_EQ(dialogos.mensajes(), QStringList{"Nro.: " + QString::number(primero)});
        } else {
            EXPECT_FALSE(f->cmdAgregarRecibo_Click());
            EXPECT_EQ(dialogos.mensajes(),
                      QStringList{"No se grabó el grupo de valores: el grupo anterior Nro. " + QString::number(primero)
                                  + ", cuya grabación perdió la conexión con la base de datos, quedó grabado; revise aquel grupo "
                                    "antes de grabar éste.\r\nLos datos siguen cargados para intentar de nuevo."});
            EXPECT_EQ(filas("PagosPendientes"), 1);
            EXPECT_EQ(f->grd1->Rows(), 1);
            dialogos.limpiar();
            EXPECT_TRUE(f->cmdAgregarRecibo_Click());
            EXPECT_EQ(dialogos.mensajes(), QStringList{"Nro.: " + QString::number(primero + 1)});
            EXPECT_EQ(filas("PagosPendientes WHERE PagP_Importe = 9875.35 AND PagP_Valores = " + QString::number(primero + 1)), 1);
        }
        EXPECT_EQ(filas("PagosPendientes WHERE PagP_Importe = 18150 AND PagP_Valores = " + QString::number(primero)), 1);
        EXPECT_EQ(filas("Valores WHERE Val_Importe = 18150"), 1);
        f->close();
        QCoreApplication::processEvents();
    }
}

// Another workstation writing (SQLite's write lock; on PostgreSQL the group counter it holds)
// past the wait: one box in the program's words, nothing stored, the group kept, and the first
// press once the other is done stores it.
TEST_F(CobranzaDiaria, OtroPuestoGrabandoSeDiceEnPalabrasYElReintentoGraba)
{
    EsperaCorta corta(300);
    frmCobranzaDiaria* f = ventana();
    transferencia(f);
    {
        BloqueoRetenido otro(usaPostgres() ? QStringList{"UPDATE Numeradores SET Num_Ultimo = Num_Ultimo WHERE Num_Nombre = 'Valores'"}
                                           : QStringList{});
        ASSERT_TRUE(otro.tomado());
        dialogos.limpiar();
        EXPECT_FALSE(f->cmdAgregarRecibo_Click());
    }
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No se grabó el grupo de valores. Los datos siguen cargados para intentar de nuevo.\n"
                                               + QString(marco::textoOtroPuestoGraba)});
    EXPECT_EQ(filas("Valores") + filas("PagosPendientes"), 0);
    EXPECT_EQ(f->grd2->Rows(), 1);
    EXPECT_EQ(f->grd1->Rows(), 1);
    EXPECT_TRUE(f->cmdAgregarRecibo->isEnabled());
    dialogos.limpiar();
    EXPECT_TRUE(f->cmdAgregarRecibo_Click());
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Nro.: 1"});
    EXPECT_EQ(filas("PagosPendientes WHERE PagP_Importe = 18150 AND PagP_Valores = 1"), 1);
}
