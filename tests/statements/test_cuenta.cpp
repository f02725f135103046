#include "../customers/testigo_filas.h"
#include "common/pdfprueba.h"
#include "common/rellenoprueba.h"
#include "common/ventanaprueba.h"
#include "customers/clsClientes.h"
#include "platform/db/sqltexto.h"
#include "platform/net/codificacion.h"
#include "platform/reloj.h"
#include "platform/ui/grilla.h"
#include "shell/globales.h"
#include "statements/frmCuenta.h"
#include "statements/frmEnviarFact.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <memory>

using namespace prueba;

class CuentaVentana : public VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        IdUsuario = 1;
        NombreUsuario = "ana";
        RutaReportes = QFileInfo(QString::fromUtf8(__FILE__)).absoluteDir().absoluteFilePath("../../report") + "/";
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Uno'), (2, 'Dos'), (4, 'Cuatro')");
        cliente(7, "Siete SA", 2);
        cliente(57, "Cincuenta y Siete", 2);
    }
    void TearDown() override
    {
        NombreUsuario.clear();
        RutaReportes.clear();
        VentanaPrueba::TearDown();
    }
    void cliente(int cod, const QString& nombre, int empresa)
    {
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_Empresa, Cli_Estado, Cli_Prov, Cli_Imputacion, Cli_CondiPago,"
            " Cli_TipoIva, Cli_FacProv, Cli_Tarjeta, Cli_Vendedor, Cli_Zona, Cli_Version, Cli_UserAlta, Cli_UserModi, Cli_Despacho,"
            " Cli_Etiqueta, Cli_Negro, Cli_Saldo) VALUES (" + QString::number(cod) + ", " + bd::Texto(nombre) + ", " + bd::Texto(nombre)
            + ", " + QString::number(empresa) + ", 1, 1, 10, 1, 1, 1, 0, 4, 0, 0, 1, 1, 0, 0, 0, 0)");
    }
    int id(const QString& tabla, const QString& clave) { return valor("SELECT MAX(" + clave + ") FROM " + tabla).toInt(); }
    int factura(int cli, const QString& letra, int nro, const char* total, const QDate& d, int empresa = 2, int pv = 4)
    {
        sql("INSERT INTO Ventas (FVen_Cliente, FVen_Tipo, FVen_Nro, FVen_Total, FVen_Saldo, FVen_Empresa, FVen_Fecha, FVen_PV) VALUES ("
            + QString::number(cli) + ", " + bd::Texto(letra) + ", " + QString::number(nro) + ", " + total + ", 0, "
            + QString::number(empresa) + ", " + bd::Fecha(d) + ", " + QString::number(pv) + ")");
        return id("Ventas", "FVen_Id");
    }
    int recibo(int cli, int nro, int nre, const char* importe, const QDate& d, int valores = 0)
    {
        sql("INSERT INTO Pagos (Pag_Fecha, Pag_Cliente, Pag_Recibo, Pag_Tipo, Pag_Importe, Pag_Descuento, Pag_FPago, Pag_FechaPago,"
            " Pag_Empresa, Pag_Valores, Pag_NRE, Pag_Lote) VALUES (" + bd::Fecha(d) + ", " + QString::number(cli) + ", "
            + QString::number(nro) + ", 'A', " + importe + ", 0, 2, " + bd::Fecha(d.addDays(-1)) + ", 2, "
            + QString::number(valores) + ", " + QString::number(nre) + ", 0)");
        return id("Pagos", "Pag_Id");
    }
    int pendiente(int cli, const char* importe, const QDate& d, int valores)
    {
        sql("INSERT INTO PagosPendientes (PagP_Cli, PagP_NroRec, PagP_Importe, PagP_Empresa, PagP_FechaRec, PagP_FechaPag, PagP_FPago,"
            " PagP_Valores, PagP_Presup) VALUES (" + QString::number(cli) + ", 0, " + importe + ", 2, " + bd::Fecha(d) + ", "
            + bd::Fecha(QDate(1900, 1, 1)) + ", 8, " + QString::number(valores) + ", 0)");
        return id("PagosPendientes", "PagP_Id");
    }
    frmCuenta* abrirCon(int cod)
    {
        auto* f = requerir(dynamic_cast<frmCuenta*>(ui::MostrarConTag("frmCuenta", QString::number(cod))), "frmCuenta");
        return f;
    }
    // A stand-in for the mail window that keeps the text it would send, read from CC as the
    // real one reads it.
    static std::unique_ptr<VentanaTemporal> suplenteMail(QString* texto)
    {
        return std::make_unique<VentanaTemporal>("frmEnviarCC", [texto] {
            struct Suplente : ui::Formulario {
                QString* texto;
                void Form_Activate() override { clsClientes c; *texto = c.LeoCC(); }
            };
            auto* s = new Suplente;
            s->texto = texto;
            return static_cast<ui::Formulario*>(s);
        });
    }
    // The window opened from the toolbar with the customer's code typed.
    frmCuenta* tecleada(int cod)
    {
        auto* f = requerir(dynamic_cast<frmCuenta*>(ui::Mostrar("frmCuenta")), "frmCuenta");
        f->txtCodigo->setText(QString::number(cod));
        return f;
    }
    static QStringList fila(frmCuenta* f, int i, const QStringList& cols)
    {
        QStringList r;
        for (const QString& c : cols) r << f->grdCC->celda(i, c);
        return r;
    }
    static int filaDeId(frmCuenta* f, int id)
    {
        for (int i = 0; i < f->grdCC->Rows(); ++i)
            if (f->grdCC->celda(i, "Id") == QString::number(id)) return i;
        return -1;
    }
    static int filaDe(frmCuenta* f, const QString& cpte)
    {
        for (int i = 0; i < f->grdCC->Rows(); ++i)
            if (f->grdCC->celda(i, "Cpte.") == cpte) return i;
        return -1;
    }
};

TEST_F(CuentaVentana, FacturaNotaDeCreditoYReciboDanSusSaldosYElReciboMuestraSuNumeroElectronico)
{
    const int y = reloj::hoy().year();
    factura(7, "A", 1234, "1000", QDate(y, 1, 2));
    factura(7, "C", 77, "-200", QDate(y, 1, 3));
    recibo(7, 12, 57, "300", QDate(y, 1, 4));
    factura(7, "A", 99, "0", QDate(y, 1, 4));     // a voucher of 0 is not listed

    frmCuenta* f = abrirCon(7);
    EXPECT_EQ(f->Caption(), "Estado de Cuenta");
    EXPECT_TRUE(f->txtCodigo->isReadOnly());
    EXPECT_EQ(f->lblNombre->text(), "Siete SA");
    ASSERT_EQ(f->grdCC->Rows(), 3) << dialogos.mensajes().join(" | ").toStdString();
    const QStringList cols{"Cpte.", "Empresa", "Tipo", "Nro.", "Debe", "Haber", "Saldo", "Forma", "Auto"};
    EXPECT_EQ(fila(f, 0, cols), (QStringList{"FC", "Dos", "A", "1234", "1.000,00", "0,00", "1.000,00", "", "0"}));
    EXPECT_EQ(fila(f, 1, cols), (QStringList{"NC", "Dos", "A", "77", "0,00", "200,00", "800,00", "", "0"}));
    EXPECT_EQ(fila(f, 2, cols), (QStringList{"Recibo", "Dos", "", "57", "0,00", "300,00", "500,00", "CBU", "1"}));
    EXPECT_EQ(f->grdCC->Row(), 2);
    EXPECT_EQ(f->lblSaldoIni->text(), "$ 0,00");
    EXPECT_EQ(f->lblSaldoFin->text(), "$ 500,00");
    EXPECT_TRUE(f->cmdImprimir->isEnabled());
    EXPECT_TRUE(f->cmdMailCC->isEnabled());
    EXPECT_FALSE(f->cmdCuponXfac->isEnabled());
    EXPECT_EQ(f->lblMP1->text(), "* Banco Patagonia");

    // a later hand-over switches to the other customer: no rows, buttons off
    ui::MostrarConTag("frmCuenta", "57");
    f->activar();
    EXPECT_EQ(f->lblNombre->text(), "Cincuenta y Siete");
    EXPECT_EQ(f->grdCC->Rows(), 0);
    EXPECT_FALSE(f->cmdImprimir->isEnabled());
}

// Every cell of each kind of row: vouchers of each kind and class, a booked receipt with its
// payment date and form, a paid pending receipt with its group of instruments.
TEST_F(CuentaVentana, CadaClaseDeFilaEscribeSusCeldas)
{
    const int y = reloj::hoy().year();
    const QString d = "/01/" + QString::number(y);
    const int x = factura(7, "X", 10, "150.50", QDate(y, 1, 2), 2, 3);
    const int l = factura(7, "l", 11, "49.50", QDate(y, 1, 3), 4, 1);
    const int h = factura(7, "H", 12, "-20", QDate(y, 1, 4), 2, 5);
    const int rec = recibo(7, 345, 0, "80", QDate(y, 1, 6));
    const int mp = recibo(7, 346, 0, "0.75", QDate(y, 1, 7));
    sql("UPDATE Pagos SET Pag_FPago = 10 WHERE Pag_Id = " + QString::number(mp));
    const int pen = pendiente(7, "30", QDate(y, 1, 8), 5);
    sql("UPDATE PagosPendientes SET PagP_FPago = 1, PagP_NroRec = 77, PagP_FechaPag = " + bd::Fecha(QDate(2024, 5, 6))
        + " WHERE PagP_Id = " + QString::number(pen));

    frmCuenta* f = abrirCon(7);
    ASSERT_EQ(f->grdCC->Rows(), 6) << dialogos.mensajes().join(" | ").toStdString();
    const QStringList cols{"Fecha", "Cpte.", "Empresa", "Tipo", "PV", "Nro.", "Debe", "Haber", "Saldo", "Id",
                           "FPago", "Forma", "CodEmp", "Valores", "Auto"};
    const QStringList esperadas[] = {
        {"02" + d, "FC", "Dos", "B", "3", "10", "150,50", "0,00", "150,50", QString::number(x), "", "", "2", "0", "0"},
        {"03" + d, "ND", "Cuatro", "C", "1", "11", "49,50", "0,00", "200,00", QString::number(l), "", "", "4", "0", "0"},
        {"04" + d, "NC", "Dos", "N", "5", "12", "0,00", "20,00", "180,00", QString::number(h), "", "", "2", "0", "0"},
        {"06" + d, "Recibo", "Dos", "", "", "345", "0,00", "80,00", "100,00", QString::number(rec), "05" + d, "CBU", "2", "0", "0"},
        {"07" + d, "Recibo", "Dos", "", "", "346", "0,00", "0,75", "99,25", QString::number(mp), "06" + d, "Mercadopago", "2", "0", "0"},
        {"08" + d, "R.Pend", "Dos", "", "", "77", "0,00", "30,00", "69,25", QString::number(pen), "06/05/2024", "Deposito", "2", "5", "0"},
    };
    for (int i = 0; i < 6; ++i) EXPECT_EQ(fila(f, i, cols), esperadas[i]) << i;
    EXPECT_EQ(f->lblSaldoFin->text(), "$ 69,25");
    EXPECT_EQ(f->grdCC->Row(), 5);
}

TEST_F(CuentaVentana, LosRecibosPendientesSalenPorSuFechaDeRecepcion)
{
    const int y = reloj::hoy().year();
    recibo(7, 0, 0, "300", QDate(y, 1, 4));
    pendiente(7, "50", QDate(2019, 6, 1), 8);
    pendiente(7, "0", QDate(y, 1, 5), 9);
    frmCuenta* f = abrirCon(7);
    EXPECT_EQ(f->grdCC->Rows(), 2) << "the 2019 receipt lies before the range";
    f->fecDesde->setDate(QDate(2019, 1, 1));
    f->cmdProcesar->click();
    ASSERT_EQ(f->grdCC->Rows(), 3);
    const QStringList cols{"Fecha", "Cpte.", "Nro.", "Haber", "FPago", "Forma", "Valores"};
    EXPECT_EQ(fila(f, 0, cols), (QStringList{"01/06/2019", "R.Pend", "", "50,00", "", "Cheque", "8"}));
    EXPECT_EQ(fila(f, 1, cols).mid(1, 2), (QStringList{"Recibo", ""}));   // printed number 0 is blank
    EXPECT_EQ(fila(f, 2, cols).mid(1, 4), (QStringList{"R.Pend", "", "0,00", ""}));
    for (int cuenta : {1, 2}) {
        f->optCuenta[cuenta]->click();
        f->Tag.clear();
        f->txtCodigo->setText("7");
        f->cmdProcesar->click();
        EXPECT_EQ(f->grdCC->Rows(), cuenta == 1 ? 3 : 2) << cuenta;   // receipt "A" only in the official account
        EXPECT_EQ(filaDe(f, "R.Pend"), 0) << cuenta;
    }
}

TEST_F(CuentaVentana, UnReciboPendienteAnteriorAlPeriodoSeDescuentaUnaSolaVez)
{
    const int y = reloj::hoy().year();
    factura(7, "A", 1, "1000", QDate(y - 1, 12, 1));
    pendiente(7, "300", QDate(y - 1, 12, 30), 0);
    factura(7, "A", 2, "100", QDate(y, 1, 10));
    pendiente(7, "40", QDate(y + 1, 1, 2), 0);    // after the range: neither in the rows nor in "Saldo al"
    frmCuenta* f = abrirCon(7);
    f->fecDesde->setDate(QDate(y, 1, 1));
    f->fecHasta->setDate(QDate(y, 12, 31));
    f->cmdProcesar->click();
    ASSERT_EQ(f->grdCC->Rows(), 1);
    EXPECT_EQ(f->grdCC->celda(0, "Nro."), "2");
    EXPECT_EQ(f->lblSaldoIni->text(), Moneda::desdeEntero(700).formatoMoneda());
    EXPECT_EQ(f->grdCC->celda(0, "Saldo"), "800,00");
    EXPECT_EQ(f->lblSaldoFin->text(), Moneda::desdeEntero(800).formatoMoneda());
}

// The official account lists class C and M vouchers too; its balances count the same vouchers,
// so the last row, "Saldo al" and the next period's opening balance agree.
TEST_F(CuentaVentana, LaCuentaOficialCuentaEnSusSaldosLasLetrasQueLista)
{
    const int y = reloj::hoy().year();
    factura(7, "A", 10, "1000", QDate(y - 1, 3, 2), 2, 4);
    factura(7, "L", 10, "100", QDate(y - 1, 5, 3), 2, 5);     // same number, another point of sale
    factura(7, "P", 11, "50", QDate(y - 1, 7, 4), 4, 5);
    factura(7, "R", 12, "-1234567.89", QDate(y - 1, 8, 5), 4, 5);
    factura(7, "Q", 13, "1234567.89", QDate(y - 1, 8, 6), 4, 5);
    factura(7, "F", 14, "700", QDate(y - 1, 9, 7), 2, 4);     // non-fiscal: not in this account
    frmCuenta* f = abrirCon(7);
    f->optCuenta[1]->click();
    f->fecDesde->setDate(QDate(y - 1, 1, 1));
    f->fecHasta->setDate(QDate(y - 1, 12, 31));
    f->cmdProcesar->click();
    ASSERT_EQ(f->grdCC->Rows(), 5);
    EXPECT_EQ(f->grdCC->celda(4, "Saldo"), "1.150,00");
    EXPECT_EQ(f->lblSaldoIni->text(), "$ 0,00");
    EXPECT_EQ(f->lblSaldoFin->text(), "$ 1.150,00");
    f->fecDesde->setDate(QDate(y, 1, 1));
    f->fecHasta->setDate(QDate(y, 12, 31));
    f->cmdProcesar->click();
    EXPECT_EQ(f->lblSaldoIni->text(), "$ 1.150,00");
    EXPECT_EQ(f->lblSaldoFin->text(), "$ 1.150,00");
}

// On one day the invoice and the debit note come before the credit note against them and the
// day's receipt, whatever their numbers (the credit notes' series runs far below the invoices'):
// the running balance never shows a credit the customer does not have. Worked by hand: opening
// 1.210.000,00 - 1.000.000,00 = 210.000,00; then -210.000,00, +18.150,00, +50.820,00,
// -50.820,00, -10.000,00 and, on another day, +12.100,00.
TEST_F(CuentaVentana, EnUnDiaLaFacturaVaAntesQueLaNotaDeCreditoYElRecibo)
{
    factura(7, "A", 4400, "1210000", QDate(2026, 2, 10), 2, 3);
    recibo(7, 1490, 0, "1000000", QDate(2026, 2, 20));
    recibo(7, 1501, 0, "210000", QDate(2026, 3, 5));
    factura(7, "C", 120, "-50820", QDate(2026, 3, 16), 2, 3);
    recibo(7, 1502, 0, "10000", QDate(2026, 3, 16));
    factura(7, "A", 4500, "50820", QDate(2026, 3, 16), 2, 3);
    factura(7, "B", 77, "18150", QDate(2026, 3, 16), 2, 3);
    factura(7, "A", 4501, "12100", QDate(2026, 3, 20), 2, 3);
    frmCuenta* f = abrirCon(7);
    f->fecDesde->setDate(QDate(2026, 3, 1));
    f->fecHasta->setDate(QDate(2026, 3, 31));
    f->cmdProcesar->click();
    EXPECT_EQ(f->lblSaldoIni->text(), "$ 210.000,00");
    ASSERT_EQ(f->grdCC->Rows(), 6);
    const QStringList cols{"Fecha", "Cpte.", "Nro.", "Debe", "Haber", "Saldo"};
    const QList<QStringList> esperadas{
        {"05/03/2026", "Recibo", "1501", "0,00", "210.000,00", "0,00"},
        {"16/03/2026", "ND", "77", "18.150,00", "0,00", "18.150,00"},
        {"16/03/2026", "FC", "4500", "50.820,00", "0,00", "68.970,00"},
        {"16/03/2026", "NC", "120", "0,00", "50.820,00", "18.150,00"},
        {"16/03/2026", "Recibo", "1502", "0,00", "10.000,00", "8.150,00"},
        {"20/03/2026", "FC", "4501", "12.100,00", "0,00", "20.250,00"},
    };
    for (int i = 0; i < esperadas.size(); ++i) EXPECT_EQ(fila(f, i, cols), esperadas[i]) << i;
    EXPECT_EQ(f->lblSaldoFin->text(), "$ 20.250,00");

    // the statement's text lists them as the grid does
    dialogos.respuestas = {ui::vbNo};
    dialogos.archivosVistaPrevia = {carpeta() + "/cuenta.pdf"};
    f->cmdImprimir->click();
    const QString& t = f->TextoCuenta;
    const qsizetype nd = t.indexOf("ND A 77"), fc = t.indexOf("FC A 4500"), nc = t.indexOf("NC A 120"), rec = t.indexOf("Recibo  1502");
    EXPECT_TRUE(nd >= 0 && nd < fc && fc < nc && nc < rec) << t.toStdString();
    EXPECT_FALSE(t.contains("-$")) << t.toStdString();
}

TEST_F(CuentaVentana, ElDobleClicAbreLaVentanaDeCadaFila)
{
    const int y = reloj::hoy().year();
    const int fac = factura(7, "A", 10, "100", QDate(y, 1, 2), 4, 1);
    const int rec = recibo(7, 11, 0, "10", QDate(y, 1, 3));
    const int recGrupo = recibo(7, 12, 0, "10", QDate(y, 1, 4), 31);
    const int pen = pendiente(7, "5", QDate(y, 1, 5), 42);
    pendiente(7, "5", QDate(y, 1, 6), 0);

    QStringList vistos;
    auto suplente = [&](const QString& nombre) {
        return [&vistos, nombre] {
            struct Suplente : ui::Formulario {
                QStringList* vistos;
                QString nombre;
                void Form_Activate() override { *vistos << nombre + " " + Tag; }
            };
            auto* s = new Suplente;
            s->vistos = &vistos;
            s->nombre = nombre;
            return static_cast<ui::Formulario*>(s);
        };
    };
    VentanaTemporal modiCob("frmModiCob", suplente("frmModiCob"));
    VentanaTemporal modiCobValor("frmModiCobValor", suplente("frmModiCobValor"));
    VentanaTemporal consulFac("frmConsulFac", suplente("frmConsulFac"));
    ui::fijarGuionModal([](ui::Formulario*) {});

    frmCuenta* f = abrirCon(7);
    ASSERT_EQ(f->grdCC->Rows(), 5);
    const struct { int fila; QString esperado; } casos[] = {
        {0, "frmConsulFac 4/" + QString::number(fac)},      // company 4 has no electronic PDFs
        {1, "frmModiCob " + QString::number(rec)},
        {2, "frmModiCobValor P;" + QString::number(recGrupo)},
        {3, "frmModiCobValor Q;42;" + QString::number(pen)},
        {4, ""},                                           // a pending receipt without group opens nothing
    };
    for (const auto& k : casos) {
        vistos.clear();
        f->grdCC->setRow(k.fila);
        f->grdCC_DblClick();
        EXPECT_EQ(vistos.join(" | "), k.esperado) << k.fila;
        EXPECT_EQ(f->grdCC->Row(), k.fila) << "the row is found again";
        ui::Formulario* abierta = ui::Instancia("frmConsulFac");
        if (abierta) abierta->Unload();
    }
}

TEST_F(CuentaVentana, UnaFacturaElectronicaAbreSuPdf)
{
    const int fac = factura(57, "K", 123, "500", QDate(2024, 3, 10), 2, 4);
    const QString ruta = RutaAplicacion + "/Facturacion/FacDig_202403/FC_C_000400000123_0057202403.pdf";
    EXPECT_EQ(frmCuenta::ArchivoFactura("FC", "C", 4, 123, 57, QDate(2024, 3, 10)), ruta);
    QStringList vistos;
    VentanaTemporal consulFac("frmConsulFac", [&vistos] {
        struct Suplente : ui::Formulario {
            QStringList* v;
            void Form_Activate() override { *v << Tag; }
        };
        auto* s = new Suplente;
        s->v = &vistos;
        return static_cast<ui::Formulario*>(s);
    });

    auto* f = requerir(dynamic_cast<frmCuenta*>(ui::Mostrar("frmCuenta")), "frmCuenta");
    f->txtCodigo->setText("57");
    f->fecDesde->setDate(QDate(2024, 1, 1));
    f->cmdProcesar->click();
    ASSERT_EQ(f->grdCC->Rows(), 1);
    f->grdCC->setRow(0);
    f->grdCC_DblClick();   // no file yet: the voucher query window
    EXPECT_EQ(vistos, QStringList{"2/" + QString::number(fac)});
    EXPECT_TRUE(dialogos.abiertos.isEmpty());

    ASSERT_TRUE(QDir().mkpath(RutaAplicacion + "/Facturacion/FacDig_202403"));
    QFile pdf(ruta);
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.close();
    ui::Instancia("frmConsulFac")->Unload();
    vistos.clear();
    f->grdCC_DblClick();
    EXPECT_EQ(dialogos.abiertos, QStringList{ruta});
    EXPECT_TRUE(vistos.isEmpty());
}

TEST_F(CuentaVentana, CodigosQueNoSonNumerosSeRechazan)
{
    auto* f = requerir(dynamic_cast<frmCuenta*>(ui::Mostrar("frmCuenta")), "frmCuenta");
    f->cmdProcesar->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Debe ingresar un CODIGO"});
    for (const char* malo : {"7 OR 1=1", "2147483648"}) {
        dialogos.limpiar();
        f->Tag = malo;
        f->activar();
        EXPECT_EQ(dialogos.mensajes().size(), 1) << malo;
        EXPECT_EQ(f->CodCliente, 0) << malo;
    }
}

TEST_F(CuentaVentana, CadaUsuarioImprimeYGuardaElTextoQueArmoSuVentana)
{
    const int y = reloj::hoy().year();
    factura(7, "A", 1234, "1000", QDate(y, 1, 2));
    frmCuenta* f = abrirCon(7);
    ASSERT_EQ(f->grdCC->Rows(), 1);

    // another workstation builds its statement between this build and the printout
    sql("INSERT INTO CC (CC_Sesion, cc_texto) VALUES ('otra-sesion', 'ESTADO DE OTRO CLIENTE')");
    const QString salida = carpeta() + "/deuda.pdf";
    dialogos.respuestas = {ui::vbNo};
    dialogos.archivosVistaPrevia = {salida};
    f->cmdImprimir->click();
    ASSERT_EQ(dialogos.mensajes(), QStringList{"¿ Desea imprimir directamente el informe ? "});
    const QString impreso = textoPdf(salida);
    EXPECT_TRUE(impreso.contains("Cliente: [7] Siete SA")) << impreso.toStdString();
    EXPECT_TRUE(impreso.contains("FC A 1234")) << impreso.toStdString();
    EXPECT_TRUE(impreso.contains("El equipo de Qel Rudodove")) << impreso.toStdString();
    EXPECT_FALSE(impreso.contains("OTRO CLIENTE"));

    // this session's row and this user's file hold this window's text
    EXPECT_TRUE(f->TextoCuenta.contains("FC A 1234"));
    EXPECT_EQ(f->clientes().LeoCC(), f->TextoCuenta);
    QFile archivo(RutaAplicacion + "/ccana.txt");
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(archivo.readAll(), codif::aWindows1252(f->TextoCuenta + "\r\n"));
    EXPECT_EQ(valor("SELECT cc_texto FROM CC WHERE CC_Sesion = 'otra-sesion'").toString(), "ESTADO DE OTRO CLIENTE");

    // a second user on this workstation gets a file of its own
    NombreUsuario = "beto";
    f->cmdImprimir->click();
    EXPECT_TRUE(QFile::exists(RutaAplicacion + "/ccbeto.txt"));
    EXPECT_TRUE(QFile::exists(RutaAplicacion + "/ccana.txt"));
}

TEST_F(CuentaVentana, ElClienteFacturadoAOtroMuestraSuFamiliaYIndividualCambiaSoloLosSaldos)
{
    const int y = reloj::hoy().year();
    cliente(42, "Cabeza", 2);
    sql("UPDATE Clientes SET Cli_CondiPago = 2, Cli_NroTarjeta = '4509123412341234' WHERE Cli_Cod = 7");
    sql("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos) VALUES (42, 7, 1, 1)");
    factura(7, "A", 1, "100", QDate(y, 1, 2));
    factura(42, "A", 2, "500", QDate(y, 1, 2));

    frmCuenta* f = abrirCon(7);
    EXPECT_EQ(f->lblFacturas->text(), "Se factura a: 0042");
    EXPECT_EQ(f->lblNumTarj->text(), "4509-1234-1234-1234");
    ASSERT_EQ(f->grdCC->Rows(), 1);
    const QString familia = f->lblSaldoFin->text();
    f->chkIndividual->setChecked(true);
    f->cmdProcesar->click();
    EXPECT_EQ(f->grdCC->Rows(), 1);
    EXPECT_EQ(f->lblSaldoFin->text(), "$ 100,00");
    EXPECT_NE(familia, f->lblSaldoFin->text());

    // billed to itself, with another payment condition: nothing of either
    ui::MostrarConTag("frmCuenta", "42");
    f->activar();
    EXPECT_EQ(f->lblFacturas->text(), "");
    EXPECT_EQ(f->lblNumTarj->text(), "");
}

TEST_F(CuentaVentana, ElMailRecibeElTextoDeEstaVentanaYLosBotonesLlevanAlCliente)
{
    const int y = reloj::hoy().year();
    factura(7, "A", 1234, "1000", QDate(y, 1, 2));
    QStringList vistos;
    QString textoMail;
    auto suplente = [&](const QString& nombre) {
        return [&vistos, &textoMail, nombre] {
            struct Suplente : ui::Formulario {
                QStringList* vistos;
                QString* texto;
                QString nombre;
                void Form_Activate() override
                {
                    *vistos << nombre + " " + Tag;
                    if (nombre == "frmEnviarCC") { clsClientes c; *texto = c.LeoCC(); }
                }
            };
            auto* s = new Suplente;
            s->vistos = &vistos;
            s->texto = &textoMail;
            s->nombre = nombre;
            return static_cast<ui::Formulario*>(s);
        };
    };
    VentanaTemporal enviar("frmEnviarCC", suplente("frmEnviarCC"));
    VentanaTemporal cobranza("frmCobranza", suplente("frmCobranza"));
    VentanaTemporal diaria("frmCobranzaDiaria", suplente("frmCobranzaDiaria"));
    ui::fijarGuionModal([](ui::Formulario*) {});

    frmCuenta* f = abrirCon(7);
    f->cmdMailCC->click();
    EXPECT_TRUE(f->TextoCuenta.contains("FC A 1234"));
    EXPECT_EQ(textoMail, f->TextoCuenta);
    f->cmdCobranza->click();
    f->cmdCobValor->click();
    EXPECT_EQ(vistos, (QStringList{"frmEnviarCC ", "frmCobranza 7", "frmCobranzaDiaria "}));

    // "Volver" and a new opening from the toolbar: an empty window, its code box editable
    f->cmdVolver->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* g = requerir(dynamic_cast<frmCuenta*>(ui::Mostrar("frmCuenta")), "frmCuenta");
    EXPECT_EQ(g->CodCliente, 0);
    EXPECT_FALSE(g->txtCodigo->isReadOnly());
    EXPECT_EQ(g->grdCC->Rows(), 0);
    EXPECT_FALSE(g->cmdMailCC->isEnabled());
}

// Closed while their lists fill, the statement windows stop the fill there and go: no row is
// added once closed, nothing is said and nothing is written. The statement takes its record set
// at once: closed at the first yield after the hand-over, it never shows a row.
TEST_F(CuentaVentana, LasListasLargasSeDetienenAlCerrarLaVentana)
{
    prueba::CederCadaFila cadaFila;
    constexpr int FILAS = 40;
    const int y = reloj::hoy().year();
    for (int i = 1; i <= FILAS; ++i) {
        factura(7, "A", 1000 + i, "10", QDate(y, 1, 1 + i % 28));
        cliente(100 + i, "Con correo " + QString::number(i), 2);
    }
    // the mailing lists' customers: with a mail, and in the group the window lists first
    sql("UPDATE Clientes SET Cli_Email = 'c' || Cli_Cod || '@x.com', Cli_Negro = 1 WHERE Cli_Cod > 100");
    auto cuantas = [this](const char* tabla) { return valor(QString("SELECT COUNT(*) FROM ") + tabla).toInt(); };
    const int ventas = cuantas("Ventas"), pagos = cuantas("Pagos");

    struct Caso {
        const char* ventana;
        const char* grilla;
        std::function<void()> llenar;
        bool deUnaVez;
    };
    const Caso casos[] = {
        {"frmCuenta", "grdCC", [] { ui::MostrarConTag("frmCuenta", "7"); }, true},
        {"frmCuentasPorMail", "grd1", [] {
             auto* f = ui::Mostrar("frmCuentasPorMail");
             if (!f) return;
             f->findChild<QCheckBox*>("chkEstado")->setChecked(true);   // every state
             f->findChild<QPushButton*>("cmdBuscar")->click();
         }, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ventana);
        QPointer<ui::Formulario> ventana;
        std::unique_ptr<TestigoDeFilas> testigo;
        int filasAlCerrar = -1;
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            if (filasAlCerrar >= 0) return;
            ui::Formulario* f = ui::Instancia(c.ventana);
            auto* g = f ? f->findChild<ui::Grilla*>(c.grilla) : nullptr;
            if (!g || (!c.deUnaVez && g->Rows() < 3)) return;
            ventana = f;
            testigo = std::make_unique<TestigoDeFilas>(f, g);
            filasAlCerrar = g->Rows();
            f->marco()->close();
        });
        vigia.start(0);
        c.llenar();
        vigia.stop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (c.deUnaVez) {
            EXPECT_EQ(filasAlCerrar, 0) << "the close came before the list";
            ASSERT_TRUE(testigo);
            EXPECT_EQ(testigo->filas(), 0) << "no row once closed";
        } else {
            ASSERT_GE(filasAlCerrar, 3) << "the fill was reached";
            EXPECT_LT(filasAlCerrar, FILAS);
            EXPECT_EQ(testigo->filas(), filasAlCerrar) << "no row added once closed";
        }
        EXPECT_TRUE(ventana.isNull());
        EXPECT_EQ(ui::Instancia(c.ventana), nullptr);
    }
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(cuantas("Ventas"), ventas);
    EXPECT_EQ(cuantas("Pagos"), pagos);
}

// A run refused for its code shows no statement: the last customer's rows, balances and name
// would read as those of the code now typed, and could be printed or mailed as such.
TEST_F(CuentaVentana, UnProcesarRechazadoNoDejaLaCuentaAnterior)
{
    const int y = reloj::hoy().year();
    factura(7, "A", 1234, "121000.50", QDate(y, 1, 2));
    recibo(7, 12, 57, "21000.50", QDate(y, 1, 4));
    frmCuenta* f = abrirCon(7);
    ASSERT_EQ(f->grdCC->Rows(), 2);
    const struct {
        const char* codigo;
        const char* mensaje;
    } casos[] = {{"", "Debe ingresar un CODIGO"}, {"0", "El código de cliente \"0\" no es válido."}};
    for (const auto& c : casos) {
        f->Tag.clear();
        f->txtCodigo->setText("7");
        f->cmdProcesar->click();
        ASSERT_EQ(f->grdCC->Rows(), 2) << c.codigo;
        dialogos.limpiar();
        f->txtCodigo->setText(c.codigo);
        f->cmdProcesar->click();
        EXPECT_EQ(dialogos.mensajes(), QStringList{c.mensaje});
        EXPECT_EQ(f->grdCC->Rows(), 0) << c.codigo;
        for (QLabel* l : {f->lblNombre, f->lblCUIT, f->lblSaldoIni, f->lblSaldoFin, f->lblMP1})
            EXPECT_EQ(l->text(), "") << c.codigo << " " << l->objectName().toStdString();
        EXPECT_FALSE(f->cmdImprimir->isEnabled()) << c.codigo;
        EXPECT_FALSE(f->cmdMailCC->isEnabled()) << c.codigo;
    }
}

// Money received stays in the statement whatever became of the company that received it.
TEST_F(CuentaVentana, LosMovimientosDeUnaEmpresaQueYaNoEstaSiguenEnLaCuenta)
{
    const int y = reloj::hoy().year();
    factura(7, "A", 1234, "121000.50", QDate(y, 1, 2), 9);
    recibo(7, 12, 57, "21000.50", QDate(y, 1, 4));
    sql("UPDATE Pagos SET Pag_Empresa = 9");
    pendiente(7, "30000", QDate(y, 1, 5), 3);
    sql("UPDATE PagosPendientes SET PagP_Empresa = 9");
    frmCuenta* f = abrirCon(7);
    ASSERT_EQ(f->grdCC->Rows(), 3) << dialogos.mensajes().join(" | ").toStdString();
    const QStringList cols{"Cpte.", "Empresa", "Debe", "Haber", "Saldo"};
    EXPECT_EQ(fila(f, 0, cols), (QStringList{"FC", "", "121.000,50", "0,00", "121.000,50"}));
    EXPECT_EQ(fila(f, 1, cols), (QStringList{"Recibo", "", "0,00", "21.000,50", "100.000,00"}));
    EXPECT_EQ(fila(f, 2, cols), (QStringList{"R.Pend", "", "0,00", "30.000,00", "70.000,00"}));
    EXPECT_EQ(f->lblSaldoFin->text(), "$ 70.000,00");
}

// A code typed over a statement takes that statement away: printed, mailed or sent as a
// voucher's PDF it would go out under the new customer. Typed while the run yields, the run
// stops short of showing the old customer's rows.
TEST_F(CuentaVentana, OtroCodigoEnLaCajaRetiraLaCuentaQueMuestra)
{
    const int y = reloj::hoy().year();
    factura(7, "A", 1234, "121000.50", QDate(y, 1, 2));
    recibo(7, 12, 57, "21000.50", QDate(y, 1, 4));
    factura(57, "A", 1300, "845.25", QDate(y, 2, 10));
    QStringList modales;
    ui::fijarGuionModal([&](ui::Formulario* m) { modales << m->objectName(); });
    auto* f = requerir(dynamic_cast<frmCuenta*>(ui::Mostrar("frmCuenta")), "frmCuenta");
    f->txtCodigo->setText("7");
    f->cmdProcesar->click();
    ASSERT_EQ(f->grdCC->Rows(), 2);
    ASSERT_TRUE(f->cmdMailCC->isEnabled());

    f->txtCodigo->setText("0007");   // the same customer as typed with zeros keeps its statement
    EXPECT_EQ(f->grdCC->Rows(), 2);
    f->txtCodigo->setText("57");
    EXPECT_EQ(f->grdCC->Rows(), 0);
    EXPECT_FALSE(f->cmdMailCC->isEnabled());
    EXPECT_FALSE(f->cmdImprimir->isEnabled());
    for (QLabel* l : {f->lblNombre, f->lblSaldoIni, f->lblSaldoFin, f->lblMP1})
        EXPECT_EQ(l->text(), "") << l->objectName().toStdString();
    f->cmdImpreDupli->click();
    f->Command1->click();
    EXPECT_TRUE(modales.isEmpty()) << modales.join(" | ").toStdString();

    f->cmdProcesar->click();
    EXPECT_EQ(f->CodCliente, 57);
    EXPECT_EQ(f->lblNombre->text(), "Cincuenta y Siete");
    ASSERT_EQ(f->grdCC->Rows(), 1);
    EXPECT_EQ(fila(f, 0, {"Nro.", "Debe", "Saldo"}), (QStringList{"1300", "845,25", "845,25"}));

    // 7 again, and 57 typed while that run yields before its queries
    f->txtCodigo->setText("7");
    QTimer::singleShot(0, f, [f] { f->txtCodigo->setText("57"); });
    f->cmdProcesar->click();
    EXPECT_EQ(f->grdCC->Rows(), 0);
    EXPECT_EQ(f->lblNombre->text(), "");
    EXPECT_FALSE(f->cmdMailCC->isEnabled());
    EXPECT_TRUE(f->cmdProcesar->isEnabled());
    ui::fijarGuionModal(nullptr);
}

// The printed and mailed statement adds up with its own lines: a receipt another workstation
// books after "Procesar" (one in the period, one before it) changes neither balance of the
// text, and dates typed after "Procesar" withdraw the statement until it is processed again.
TEST_F(CuentaVentana, ElTextoSumaConSusLineasAunqueOtroPuestoCobreOCambienLasFechas)
{
    factura(7, "A", 1200, "150.50", QDate(2025, 12, 20));
    factura(7, "A", 1234, "849.50", QDate(2026, 3, 10));
    factura(7, "C", 77, "-215.25", QDate(2026, 3, 15));
    QString textoMail;
    const auto enviar = suplenteMail(&textoMail);
    ui::fijarGuionModal([](ui::Formulario*) {});
    frmCuenta* f = tecleada(7);
    f->fecDesde->setDate(QDate(2026, 1, 1));
    f->fecHasta->setDate(QDate(2026, 12, 31));
    f->cmdProcesar->click();
    ASSERT_EQ(f->grdCC->Rows(), 2);
    EXPECT_EQ(fila(f, 1, {"Haber", "Saldo"}), (QStringList{"215,25", "784,75"}));

    recibo(7, 13, 0, "300", QDate(2026, 3, 20));
    recibo(7, 11, 0, "100", QDate(2025, 12, 28));
    // amounts stand right-aligned in 13 characters, one blank apart
    const QString b6(6, u' '), b7(7, u' ');
    const QString anterior = QString(27, u' ') + "Saldo anterior al 01/01/2026" + b6 + "$ 150,50\r\n";
    const QString primera = "10/03/2026 FC A 1234" + QString(8 + 5, u' ') + "$ 849,50" + QString(1 + 13 + 1 + 3, u' ') + "$ 1.000,00\r\n";
    const QString ultima = "15/03/2026 NC A 77" + QString(10 + 13 + 1 + 5, u' ') + "$ 215,25" + b6 + "$ 784,75\r\n";
    const QString cierre = QString(36, u' ') + "Saldo al 31/12/2026" + b6 + "$ 784,75 (S.E.U.O.)\r\n";
    f->cmdMailCC->click();
    for (const QString& t : {f->TextoCuenta, textoMail}) {
        EXPECT_TRUE(t.contains(anterior)) << t.toStdString();
        EXPECT_TRUE(t.contains(primera)) << t.toStdString();
        EXPECT_TRUE(t.contains(ultima)) << t.toStdString();
        EXPECT_TRUE(t.contains(cierre)) << t.toStdString();
        EXPECT_FALSE(t.contains("$ 384,75") || t.contains("$ 50,50")) << t.toStdString();
    }
    const QString salida = carpeta() + "/cuenta.pdf";
    dialogos.respuestas = {ui::vbNo};
    dialogos.archivosVistaPrevia = {salida};
    f->cmdImprimir->click();
    const QString impreso = textoPdf(salida);
    EXPECT_TRUE(impreso.contains("784,75 (S.E.U.O.)")) << impreso.toStdString();
    EXPECT_FALSE(impreso.contains("384,75")) << impreso.toStdString();

    // other dates than the run's: nothing to print or mail until "Procesar"
    for (QDateEdit* caja : {f->fecHasta, f->fecDesde}) {
        const QDate era = caja->date();
        caja->setDate(caja == f->fecHasta ? QDate(2026, 2, 28) : QDate(2026, 3, 12));
        EXPECT_FALSE(f->cmdMailCC->isEnabled()) << caja->objectName().toStdString();
        EXPECT_FALSE(f->cmdImprimir->isEnabled()) << caja->objectName().toStdString();
        caja->setDate(era);
        EXPECT_TRUE(f->cmdMailCC->isEnabled() && f->cmdImprimir->isEnabled()) << caja->objectName().toStdString();
    }
    f->fecHasta->setDate(QDate(2026, 3, 31));
    f->cmdProcesar->click();
    ASSERT_EQ(f->grdCC->Rows(), 3);
    f->cmdMailCC->click();
    // 150,50 less the earlier receipt of 100,00; 784,75 less the receipt of 300,00 and that one
    EXPECT_TRUE(f->TextoCuenta.contains(QString(27, u' ') + "Saldo anterior al 01/01/2026" + b7 + "$ 50,50\r\n"))
        << f->TextoCuenta.toStdString();
    EXPECT_TRUE(f->TextoCuenta.contains("Recibo  13" + QString(5 + 2 + 13 + 1 + 5, u' ') + "$ 300,00" + b6 + "$ 384,75"))
        << f->TextoCuenta.toStdString();
    EXPECT_TRUE(f->TextoCuenta.contains(QString(36, u' ') + "Saldo al 31/03/2026" + b6 + "$ 384,75 (S.E.U.O.)\r\n"))
        << f->TextoCuenta.toStdString();
    ui::fijarGuionModal(nullptr);
}

// With one account chosen the printed and mailed statement states that account's own balances,
// those the window shows and its rows run between. Worked by hand: before March FC A 1.210,00
// (account 1) and F 500,00 (account 2); in March FC A 605,00 and F 300,00. Account 1: 1.210,00
// then 1.815,00; account 2: 500,00 then 800,00; both: 1.710,00 then 2.615,00.
TEST_F(CuentaVentana, ElTextoDeUnaCuentaDaLosSaldosDeEsaCuenta)
{
    factura(7, "A", 1200, "1210", QDate(2026, 2, 10));
    factura(7, "F", 310, "500", QDate(2026, 2, 15));
    factura(7, "A", 1201, "605", QDate(2026, 3, 10));
    factura(7, "F", 311, "300", QDate(2026, 3, 12));
    QString textoMail;
    const auto enviar = suplenteMail(&textoMail);
    ui::fijarGuionModal([](ui::Formulario*) {});
    frmCuenta* f = tecleada(7);
    f->fecDesde->setDate(QDate(2026, 3, 1));
    f->fecHasta->setDate(QDate(2026, 3, 31));
    auto anterior = [](const QString& importe) {
        return QString(27, u' ') + "Saldo anterior al 01/03/2026 " + importe.rightJustified(13) + "\r\n";
    };
    auto cierre = [](const QString& importe) {
        return QString(36, u' ') + "Saldo al 31/03/2026 " + importe.rightJustified(13) + " (S.E.U.O.)\r\n";
    };
    const struct { int opcion; int filas; const char* anterior; const char* ultimaFila; const char* cierre; } casos[] = {
        {1, 1, "$ 1.210,00", "1.815,00", "$ 1.815,00"},
        {2, 1, "$ 500,00", "800,00", "$ 800,00"},
        {0, 2, "$ 1.710,00", "2.615,00", "$ 2.615,00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.opcion);
        f->optCuenta[c.opcion]->click();
        f->cmdProcesar->click();
        ASSERT_EQ(f->grdCC->Rows(), c.filas);
        EXPECT_EQ(f->lblSaldoIni->text(), c.anterior);
        EXPECT_EQ(f->grdCC->celda(c.filas - 1, "Saldo"), c.ultimaFila);
        EXPECT_EQ(f->lblSaldoFin->text(), c.cierre);
        textoMail.clear();
        f->cmdMailCC->click();
        for (const QString& t : {f->TextoCuenta, textoMail}) {
            EXPECT_TRUE(t.contains(anterior(c.anterior))) << t.toStdString();
            EXPECT_TRUE(t.contains(cierre(c.cierre))) << t.toStdString();
        }
    }
    // and on paper: account 2 processed again, printed
    f->optCuenta[2]->click();
    f->cmdProcesar->click();
    const QString salida = carpeta() + "/cuenta2.pdf";
    dialogos.respuestas = {ui::vbNo};
    dialogos.archivosVistaPrevia = {salida};
    f->cmdImprimir->click();
    const QString impreso = textoPdf(salida);
    EXPECT_TRUE(impreso.contains("800,00 (S.E.U.O.)")) << impreso.toStdString();
    EXPECT_FALSE(impreso.contains("1.710,00") || impreso.contains("2.615,00")) << impreso.toStdString();
    ui::fijarGuionModal(nullptr);
}

// As a user meets the statement: Tab and Shift+Tab leave the grid for the controls around it,
// and the printout writes amounts as the window shows them.
TEST_F(CuentaVentana, TabSaleDeLaGrillaYElImpresoEscribeLosImportesComoLaVentana)
{
    const int y = reloj::hoy().year();
    factura(7, "A", 1234, "1210.98", QDate(y, 1, 2));
    factura(7, "A", 1235, "1000000", QDate(y, 1, 3));
    frmCuenta* f = abrirCon(7);
    ASSERT_EQ(f->grdCC->Rows(), 2);
    f->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_TRUE(f->isActiveWindow());
    for (auto [tecla, mods] : {std::pair{Qt::Key_Tab, Qt::NoModifier}, std::pair{Qt::Key_Backtab, Qt::ShiftModifier}}) {
        SCOPED_TRACE(tecla);
        f->grdCC->tabla()->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), f->grdCC->tabla());
        const int fila = f->grdCC->Row();
        QKeyEvent k(QEvent::KeyPress, tecla, mods);
        QCoreApplication::sendEvent(f->grdCC->tabla(), &k);
        QWidget* foco = QApplication::focusWidget();
        ASSERT_TRUE(foco);
        EXPECT_FALSE(f->grdCC->isAncestorOf(foco)) << foco->objectName().toStdString();
        EXPECT_TRUE(f->isAncestorOf(foco)) << foco->objectName().toStdString();
        EXPECT_EQ(f->grdCC->Row(), fila) << "the current row stays";
    }

    EXPECT_EQ(f->grdCC->celda(0, "Saldo"), "1.210,98");
    EXPECT_EQ(f->lblSaldoFin->text(), "$ 1.001.210,98");
    const QString salida = carpeta() + "/formato.pdf";
    dialogos.respuestas = {ui::vbNo};
    dialogos.archivosVistaPrevia = {salida};
    f->cmdImprimir->click();
    const QString impreso = textoPdf(salida);
    EXPECT_TRUE(impreso.contains(QRegularExpression("FC A 1234 +\\$ 1\\.210,98 +\\$ 1\\.210,98\\n"))) << impreso.toStdString();
    EXPECT_FALSE(impreso.contains("$1.210,98")) << impreso.toStdString();
    // an amount of millions keeps its column: the blank after the sign gives way
    EXPECT_TRUE(impreso.contains(QRegularExpression("FC A 1235 +\\$1\\.000\\.000,00 +\\$1\\.001\\.210,98\\n")))
        << impreso.toStdString();
}

TEST_F(CuentaVentana, ElImpresoDeUnaCuentaDeOficinaEscribeNumerosEImportesEnteros)
{
    // an invoice and a receipt of eight-digit numbers, amounts of tens of millions and a credit
    // note of millions: each prints whole on its line
    const int y = reloj::hoy().year();
    factura(7, "A", 12345678, "99876543.21", QDate(y, 1, 2));
    factura(7, "C", 1234567, "-1234567.89", QDate(y, 1, 3));
    recibo(7, 77, 12345678, "98641975.32", QDate(y, 1, 4));
    frmCuenta* f = abrirCon(7);
    ASSERT_EQ(f->grdCC->Rows(), 3) << dialogos.mensajes().join(" | ").toStdString();
    const QString salida = carpeta() + "/oficina.pdf";
    dialogos.respuestas = {ui::vbNo};
    dialogos.archivosVistaPrevia = {salida};
    f->cmdImprimir->click();
    const QString impreso = textoPdf(salida);
    EXPECT_TRUE(impreso.contains(QRegularExpression("FC A 12345678 +\\$99\\.876\\.543,21 +\\$99\\.876\\.543,21\\n"))) << impreso.toStdString();
    EXPECT_TRUE(impreso.contains(QRegularExpression("NC A 1234567 +\\$1\\.234\\.567,89 +\\$98\\.641\\.975,32\\n"))) << impreso.toStdString();
    EXPECT_TRUE(impreso.contains(QRegularExpression("Recibo +12345678 +\\$98\\.641\\.975,32 +\\$ 0,00 "))) << impreso.toStdString();
}

// The statement is read again each time its window comes back: from another window, and from
// the mail of a voucher's duplicate. The voucher the user chose stays chosen; once another
// workstation voids it, no voucher is chosen on that reading or any later one until he picks
// one, and the duplicate's mail then attaches nothing. Another customer handed over starts at
// his last row, as the window always did.
TEST_F(CuentaVentana, LaFilaElegidaSigueAlVolverALaVentanaYNingunaOcupaSuLugar)
{
    const int y = reloj::hoy().year();
    factura(7, "A", 1001, "1250.40", QDate(y, 1, 2));
    const int segunda = factura(7, "A", 1002, "98765.43", QDate(y, 1, 3));
    factura(7, "B", 1003, "350000", QDate(y, 1, 4));
    factura(57, "A", 2001, "845.25", QDate(y, 1, 2));
    factura(57, "A", 2002, "12000", QDate(y, 1, 5));
    QStringList adjuntos;
    ui::fijarGuionModal([&](ui::Formulario* m) {
        if (auto* e = dynamic_cast<frmEnviarFact*>(m)) adjuntos << QFileInfo(e->txtAdjunto->text()).fileName();
    });
    frmCuenta* f = abrirCon(7);
    ASSERT_EQ(f->grdCC->Rows(), 3);
    f->grdCC->setRow(0);   // the user picks the first invoice
    ASSERT_EQ(f->grdCC->texto("Nro."), "1001");

    // another workstation bills the customer; the user goes to another window and back
    factura(7, "A", 1004, "4321.09", QDate(y, 1, 5));
    f->Form_Activate();
    ASSERT_EQ(f->grdCC->Rows(), 4);
    EXPECT_EQ(f->grdCC->texto("Nro."), "1001");
    // its duplicate mailed twice: the return from the mail window reads the statement again
    for (int vez = 1; vez <= 2; ++vez) f->cmdImpreDupli->click();
    EXPECT_EQ(adjuntos, QStringList({"FC_A_000400001001_0007" + QString::number(y) + "01.pdf",
                                     "FC_A_000400001001_0007" + QString::number(y) + "01.pdf"}));

    // voided at the other workstation: no reading chooses another voucher in its place
    sql("UPDATE Ventas SET FVen_Total = 0 WHERE FVen_Nro = 1001");
    adjuntos.clear();
    for (int vez = 1; vez <= 2; ++vez) {
        f->Form_Activate();
        ASSERT_EQ(f->grdCC->Rows(), 3) << vez;
        EXPECT_EQ(f->grdCC->Row(), -1) << vez;
        f->cmdImpreDupli->click();
    }
    EXPECT_TRUE(adjuntos.isEmpty()) << adjuntos.join(" | ").toStdString();
    // the list taking the focus back picks nothing either
    QFocusEvent foco(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(f->grdCC->tabla(), &foco);
    EXPECT_EQ(f->grdCC->Row(), -1);
    // the one he picks is the one mailed
    f->grdCC->setRow(filaDeId(f, segunda));
    f->cmdImpreDupli->click();
    EXPECT_EQ(adjuntos, QStringList{"FC_A_000400001002_0007" + QString::number(y) + "01.pdf"});

    // another customer's statement, handed to the open window as it comes forward, starts at
    // its last voucher
    ASSERT_EQ(abrirCon(57), f);
    f->Form_Activate();
    ASSERT_EQ(f->grdCC->Rows(), 2);
    EXPECT_EQ(f->grdCC->texto("Nro."), "2002");
    ui::fijarGuionModal(nullptr);
}

// A receipt double-clicked for its correction and deleted there (the correction window's own
// connection): the statement read again on the return chooses no other row in its place, nor
// does the window's next activation; a receipt corrected and kept stays chosen.
TEST_F(CuentaVentana, ElReciboQueSuCorreccionBorroNoDejaOtraFilaElegida)
{
    const int y = reloj::hoy().year();
    factura(7, "A", 1001, "1250.40", QDate(y, 1, 2));
    const int rec = recibo(7, 11, 0, "250.40", QDate(y, 1, 3));
    const int otro = recibo(7, 12, 0, "1000", QDate(y, 1, 4));
    factura(7, "A", 1002, "98765.43", QDate(y, 1, 5));
    int borrar = 0;
    VentanaTemporal modiCob("frmModiCob", [&borrar] {
        struct Correccion : ui::Formulario {
            int* borrar = nullptr;
            void Form_Activate() override
            {
                if (*borrar == 0) return;
                bd::Conexion c(CadenaConexion);
                if (c.abrir()) c.ejecutar("DELETE FROM Pagos WHERE Pag_Id = " + QString::number(*borrar));
            }
        };
        auto* s = new Correccion;
        s->borrar = &borrar;
        return static_cast<ui::Formulario*>(s);
    });
    ui::fijarGuionModal([](ui::Formulario*) {});
    frmCuenta* f = abrirCon(7);
    auto elegirRecibo = [f](int id) {
        for (int i = 0; i < f->grdCC->Rows(); ++i)
            if (f->grdCC->celda(i, "Cpte.") == "Recibo" && f->grdCC->celda(i, "Id") == QString::number(id)) f->grdCC->setRow(i);
    };
    ASSERT_EQ(f->grdCC->Rows(), 4);
    elegirRecibo(otro);
    f->grdCC_DblClick();
    EXPECT_EQ(f->grdCC->texto("Cpte.") + " " + f->grdCC->texto("Id"), "Recibo " + QString::number(otro))
        << "corrected and kept";

    borrar = rec;
    elegirRecibo(rec);
    ASSERT_EQ(f->grdCC->texto("Cpte."), "Recibo");
    f->grdCC_DblClick();
    ASSERT_EQ(f->grdCC->Rows(), 3);
    EXPECT_EQ(f->grdCC->Row(), -1);
    f->Form_Activate();
    EXPECT_EQ(f->grdCC->Row(), -1);
    ui::fijarGuionModal(nullptr);
}
