// The card debit windows through their controls: presentation, hand entries, liquidation
// maintenance and the processor's return.
#include "cards/ArchivosTarjetas.h"
#include "cards/frmIngManual.h"
#include "cards/frmModiVenT.h"
#include "cards/frmPreTarjeta.h"
#include "cards/frmVisaRetorno.h"
#include "cards/LiquidoTarjetas.h"
#include "cards/clsVenTarjetas.h"
#include "collections/clsPagos.h"
#include "common/corteconfirmar.h"
#include "common/pares.h"
#include "common/pdfprueba.h"
#include "common/rellenoprueba.h"
#include "common/ventanaprueba.h"
#include "platform/db/sqltexto.h"
#include "platform/config.h"
#include "platform/net/codificacion.h"
#include "shell/MenuPrincipal.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

using prueba::requerir;

namespace test_ventanas_tarjetas_ {

Moneda MV(const char* s) { return Moneda::desdeTexto(s); }

QByteArray LeerV(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A return line of the processor's layout (224 characters).
QByteArray LineaV(const char* cod, const char* centavos, const char* ce)
{
    QByteArray l = "1" + QByteArray(223, ' ');
    auto poner = [&](int pos, const QByteArray& v) { l.replace(pos - 1, v.size(), v); };
    poner(63, QByteArray(centavos).rightJustified(15, '0'));
    poner(105, cod);
    poner(130, "A");
    poner(131, ce);
    poner(133, QByteArray("TARJETA VENCIDA").leftJustified(29, ' '));
    poner(209, "0000000000000000");
    return l;
}

// The scripted dialogs, keeping the filter each file dialog was given.
class DialogosConFiltro : public ui::DialogosGuionados {
public:
    QStringList filtros;
    QString abrirArchivo(const QString& t, const QString& c, const QString& f) override
    {
        filtros << f;
        return DialogosGuionados::abrirArchivo(t, c, f);
    }
};

} // namespace test_ventanas_tarjetas_

using namespace test_ventanas_tarjetas_;

class VentanasTarjetas : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        prueba::VentanaPrueba::SetUp();
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Velmo SA'), (2, 'Ruvelo SRL'), (5, 'Sin Archivo')");
        for (int cod : {7, 123, 1234, 12345}) cliente(cod, "Cliente " + QString::number(cod));
        config::escribir("Unidades/T", carpeta() + "/T");
        config::escribir("Unidades/D", carpeta() + "/D");
        config::escribir("ParametrosEmpresa/NroComercioVisa1", "0012345678");
        config::escribir("ParametrosEmpresa/NroComercioVisa2", "0000000002");
        RutaReportes = QString(QEL_TEST_FIXTURES) + "/../../report/";
        QDir(carpeta()).mkpath("T/KRD/Velmo");
        QDir(carpeta()).mkpath("D/krd/Velmo");
    }
    // A Visa customer of company 1, card 41110000 and the code.
    void cliente(int cod, const QString& nombre, int imputacion = 10)
    {
        sql(QString("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Estado, Cli_Empresa, Cli_Negro, Cli_Tarjeta, Cli_NroTarjeta, "
                    "Cli_Imputacion, Cli_TipoIva, Cli_CondiPago, Cli_Prov, Cli_FacProv, Cli_Vendedor, Cli_Zona, Cli_Version, "
                    "Cli_UserAlta, Cli_UserModi, Cli_Despacho, Cli_Etiqueta, Cli_Saldo) "
                    "VALUES (%1, %2, 1, 1, 0, 1, '41110000%1', %3, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0)")
                .arg(cod).arg(bd::Texto(nombre)).arg(imputacion));
    }
    void venta(int cliente, const char* total, const QDate& fecha = QDate(2024, 5, 3), int condiPago = 1, int imputacion = 10,
               int empresa = 1)
    {
        static int nro = 0;
        sql(QString("INSERT INTO Ventas (FVen_Tipo, FVen_Nro, FVen_Fecha, FVen_Cliente, FVen_Total, FVen_Empresa, FVen_CondiPago, "
                    "FVen_Imputacion) VALUES ('A', %1, %2, %3, %4, %7, %5, %6)")
                .arg(++nro).arg(bd::Fecha(fecha)).arg(cliente).arg(total).arg(condiPago).arg(imputacion).arg(empresa));
    }
    frmPreTarjeta* presentacion()
    {
        auto* w = dynamic_cast<frmPreTarjeta*>(abrir("frmPreTarjeta"));
        requerir(w, "frmPreTarjeta");
        w->fecProceso->setDate(QDate(2024, 5, 1));
        w->lstEmp->item(0)->setSelected(true);
        return w;
    }
    // Company 1's Visa presentation of one customer's 1.210,50, with the shared drive T: in
    // the folder "oficina" (made as the test says).
    frmPreTarjeta* presentarEnLaOficina(const QString& oficina, const QString& carpetaVelmo)
    {
        config::escribir("Unidades/T", oficina);
        EXPECT_TRUE(QDir(oficina).mkpath(carpetaVelmo));
        venta(123, "1210.50");
        frmPreTarjeta* w = presentacion();
        w->cmdFiltrar->click();
        dialogos.archivosVistaPrevia.push_back(carpeta() + "/liq.pdf");
        w->cmdDiskette->click();
        return w;
    }
    QStringList columna(ui::Grilla* g, const char* col)
    {
        QStringList r;
        for (int f = 0; f < g->Rows(); ++f) r << g->celda(f, col);
        return r;
    }
    int cuantos(const QString& s) { return valor(s).toInt(); }
    // The liquidation window searches liquidation nro, which debits (0 all, 2 rejected).
    void buscarLiquidacion(frmModiVenT* w, int nro, int cuales)
    {
        w->txtNroLiq->setText(QString::number(nro));
        w->optCuales[cuales]->setChecked(true);
        dialogos.limpiar();
        w->cmdBuscar->click();
    }
    // The return window reads a file of the processor holding the detail records and books it on dia.
    QString incorporarRetorno(frmVisaRetorno* r, const QByteArray& detalle, const QDate& dia)
    {
        const QString ruta = carpeta() + "/RD" + dia.toString("MMdd") + ".txt";
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("CABECERA\r\n" + detalle + "\r\n9\r\n");
        f.close();
        dialogos.archivos.push_back(ruta);
        r->cmdBuscar->click();
        r->fecPago->setDate(dia);
        dialogos.limpiar();
        r->cmdProcesar->click();
        return dialogos.mensajes().join("|");
    }
    // The next modal dialog gets the code and the amount and presses boton.
    void guionManual(const QString& cod, const QString& importe, const char* cual)
    {
        ui::fijarGuionModal([=](ui::Formulario* f) {
            caja(f, f->objectName() == "frmIngManual" ? "txtCod" : "txtNroCli")->setText(cod);
            caja(f, "mskImporte")->setText(importe);
            ui::fijarGuionModal(nullptr);
            boton(f, cual)->click();
        });
    }
};

TEST_F(VentanasTarjetas, PresentacionArmaArchivoGuardaEImprime)
{
    venta(123, "100.125");
    venta(7, "50");
    venta(12345, "-20");       // credit notes above the debt: no sign in the file
    frmPreTarjeta* w = presentacion();
    w->cmdFiltrar->click();
    EXPECT_EQ(columna(w->grd1, "Cod"), (QStringList{"00007", "00123"}));
    EXPECT_EQ(dialogos.ultimo(), "Estos clientes tienen importe negativo y no se presentan:\r\n12345 Cliente 12345 (-$ 20,00)");
    EXPECT_TRUE(w->cmdDiskette->isEnabled());

    // a cancelled hand entry adds nothing but enables the file; an accepted one adds 9 and four digits
    guionManual("1234", "5", "cmdCancelar");
    w->cmdDiskette->setEnabled(false);
    w->cmdAgregar->click();
    EXPECT_EQ(w->grd1->Rows(), 2);
    EXPECT_TRUE(w->cmdDiskette->isEnabled());
    guionManual("123", "0,50", "cmdAceptar");
    w->cmdAgregar->click();
    EXPECT_EQ(columna(w->grd1, "Cod"), (QStringList{"00007", "00123", "90123"}));
    EXPECT_EQ(w->lblTotal->text(), "$ 150,62");

    dialogos.archivosVistaPrevia.push_back(carpeta() + "/liq.pdf");
    w->cmdDiskette->click();
    ASSERT_EQ(w->NroLiq, 1) << dialogos.mensajes().join(" | ").toStdString();
    const QString ruta = carpeta() + "/T/KRD/Velmo/DEBLIQC.txt";
    // written by hand from the 100-character layout: 100,125 goes as 100,12 (half to even)
    const auto b = [](int n) { return QByteArray(n, ' '); };
    const QByteArray esperado =
        "0DEBLIQC 0012345678900000" + b(4) + "20240501" "0603" "0" + b(57) + "*\r\n"
        "1" "411100007" + b(10) + "00000001" "20240501" "0005" "000000000005000" "000000000000007" + b(29) + "*\r\n"
        "1" "41110000123" + b(8) + "00000002" "20240501" "0005" "000000000010012" "000000000000123" + b(29) + "*\r\n"
        "1" "41110000123" + b(8) + "00000003" "20240501" "0005" "000000000000050" "000000000090123" + b(29) + "*\r\n"
        "9DEBLIQC 0012345678900000" + b(4) + "20240501" "0603" "0000003" "000000000015062" + b(36) + "*\r\n";
    EXPECT_EQ(QString::fromLatin1(LeerV(ruta)).toStdString(), QString::fromLatin1(esperado).toStdString());
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_NroLiq = 1 AND VenT_Cliente = 123 AND VenT_Cobrada = 1 "
                      "AND VenT_Tarjeta = 1 AND VenT_Empresa = 1"), 2);
    EXPECT_TRUE(dialogos.mensajes().join("|").contains("Nro. Liquidacion: 1 "));
    const QString texto = prueba::textoPdf(carpeta() + "/liq.pdf");
    EXPECT_FALSE(texto.isEmpty()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_TRUE(texto.contains("Velmo SA")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Cliente 123"));
    EXPECT_TRUE(texto.contains("150,62")) << texto.toStdString();

    // a second press on the same grid asks, No by default
    dialogos.limpiar();
    w->cmdDiskette->click();
    ASSERT_FALSE(dialogos.mostrados.isEmpty());
    EXPECT_TRUE(dialogos.mostrados[0].estilo & ui::vbDefaultButton2);
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas"), 3);
}

// Each card is charged the net of its customer's vouchers of the period, a credit note under
// another imputation or payment condition included; nothing when that is zero or less.
TEST_F(VentanasTarjetas, PresentacionCobraElNetoDeCadaCliente)
{
    sql("INSERT INTO Imputacion (Impu_Id, Impu_Desc) SELECT 11, 'Otra' WHERE NOT EXISTS (SELECT 1 FROM Imputacion WHERE Impu_Id = 11)");
    venta(123, "1210.00");
    venta(123, "-1210.00", QDate(2024, 5, 20), 1, 11);     // cancelled by a credit note under another imputation
    venta(1234, "1210.00");
    venta(1234, "-210.00", QDate(2024, 5, 21), 2, 10);     // owes 1.000,00 under another condition
    venta(12345, "350.40", QDate(2024, 5, 4), 1, 11);
    venta(12345, "-400.00", QDate(2024, 5, 22), 2, 10);    // owes nothing: -49,60
    venta(7, "1250.50", QDate(2024, 5, 5), 1, 10);
    venta(7, "2500.25", QDate(2024, 5, 6), 2, 11);         // 3.750,75 in all
    frmPreTarjeta* w = presentacion();
    w->cmdFiltrar->click();
    EXPECT_EQ(columna(w->grd1, "Cod"), (QStringList{"00007", "01234"}));
    EXPECT_EQ(columna(w->grd1, "Importe"), (QStringList{"$ 3.750,75", "$ 1.000,00"}));
    EXPECT_EQ(w->lblTotal->text(), "$ 4.750,75");
    EXPECT_EQ(dialogos.ultimo(), "Estos clientes tienen importe negativo y no se presentan:\r\n12345 Cliente 12345 (-$ 49,60)");

    dialogos.archivosVistaPrevia.push_back(carpeta() + "/neto.pdf");
    w->cmdDiskette->click();
    ASSERT_EQ(w->NroLiq, 1) << dialogos.mensajes().join(" | ").toStdString();
    const auto b = [](int n) { return QByteArray(n, ' '); };
    const QByteArray esperado =
        "0DEBLIQC 0012345678900000" + b(4) + "20240501" "0603" "0" + b(57) + "*\r\n"
        "1" "411100007" + b(10) + "00000001" "20240501" "0005" "000000000375075" "000000000000007" + b(29) + "*\r\n"
        "1" "411100001234" + b(7) + "00000002" "20240501" "0005" "000000000100000" "000000000001234" + b(29) + "*\r\n"
        "9DEBLIQC 0012345678900000" + b(4) + "20240501" "0603" "0000002" "000000000475075" + b(36) + "*\r\n";
    EXPECT_EQ(QString::fromLatin1(LeerV(carpeta() + "/T/KRD/Velmo/DEBLIQC.txt")).toStdString(), QString::fromLatin1(esperado).toStdString());
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas"), 2);
    EXPECT_EQ(Moneda::desdeVariant(valor("SELECT VenT_Importe FROM VenTarjetas WHERE VenT_Cliente = 7")), MV("3750,75"));
    EXPECT_EQ(Moneda::desdeVariant(valor("SELECT VenT_Importe FROM VenTarjetas WHERE VenT_Cliente = 1234")), MV("1000"));
}

TEST_F(VentanasTarjetas, PresentacionFallidaNoDejaArchivoNiLiquidacion)
{
    venta(123, "10");
    frmPreTarjeta* w = presentacion();
    w->cmdFiltrar->click();
    struct Caso { const char* que; QString tarjeta, empresa; const char* error; };
    const QList<Caso> casos{
        {"missing folder", "1", "2", "No existe la carpeta"},
        {"company without a file", "1", "5", "no tiene archivo"},
        {"no merchant number", "2", "1", "NroComercioMaster"},
    };
    for (const Caso& c : casos) {
        dialogos.limpiar();
        w->cboTarjeta->setValue(c.tarjeta);
        w->cboEmpresa->setValue(c.empresa);
        w->cmdDiskette->click();
        EXPECT_TRUE(dialogos.ultimo().contains(c.error)) << c.que << ": " << dialogos.ultimo().toStdString();
        EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas"), 0) << c.que;
    }
    EXPECT_FALSE(QDir(RutaAplicacion + "/Ruvelo").exists());
    // a refused store leaves no file and no stray temporary
    w->cboTarjeta->setValue("1");
    w->cboEmpresa->setValue("1");
    sql("UPDATE Numeradores SET Num_Nombre = 'otro' WHERE Num_Nombre = 'Liquidacion'");
    dialogos.limpiar();
    w->cmdDiskette->click();
    EXPECT_TRUE(dialogos.ultimo().contains("No se guardó la presentación")) << dialogos.ultimo().toStdString();
    EXPECT_TRUE(QDir(carpeta() + "/T/KRD/Velmo").entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas"), 0);
}

TEST_F(VentanasTarjetas, IngresosManualesRehusanLoQueElArchivoNoAdmite)
{
    struct Caso { const char* dialogo; QString cod, importe; const char* boton; const char* mensaje; bool acepta; };
    const QList<Caso> casos{
        {"frmIngManual", "", "", "cmdAceptar", "Falta ingresar Cliente", false},
        {"frmIngManual", "12345", "5", "cmdAceptar", "más de cuatro dígitos", false},
        {"frmIngManual", "123", "-5", "cmdAceptar", "negativo", false},
        {"frmIngManual", "123", "0", "cmdAceptar", "Falta ingresar importe", false},
        {"frmIngManual", "123", "", "cmdAceptar", "Falta ingresar importe", false},
        {"frmIngManual", "123", "abc", "cmdAceptar", "El IMPORTE no es un importe válido", false},
        {"frmIngManual", "123", "1e3", "cmdAceptar", "El IMPORTE no es un importe válido", false},
        {"frmIngManual", "123", "nan", "cmdAceptar", "El IMPORTE no es un importe válido", false},
        {"frmIngManual", "123", "12abc", "cmdAceptar", "El IMPORTE no es un importe válido", false},
        {"frmIngManual", "123", "5-", "cmdAceptar", "El IMPORTE no es un importe válido", false},
        {"frmIngManual", "123", "10,125", "cmdAceptar", "más de dos decimales", false},
        {"frmIngManual", "999", "0,50", "cmdAceptar", "", true},
        {"frmAgreVenT", "999", "5", "cmdAgregar", "No existe ese cliente", false},
        {"frmAgreVenT", "12345", "5", "cmdAgregar", "más de cuatro dígitos", false},
        {"frmAgreVenT", "123", "-1", "cmdAgregar", "negativo", false},
        {"frmAgreVenT", "123", "", "cmdAgregar", "Falta el importe", false},
        {"frmAgreVenT", "123", "1e3", "cmdAgregar", "El IMPORTE no es un importe válido", false},
        {"frmAgreVenT", "123", "12abc", "cmdAgregar", "El IMPORTE no es un importe válido", false},
        {"frmAgreVenT", "123", "0,50", "cmdAgregar", "Es correcto?", true},
    };
    for (const Caso& c : casos) {
        dialogos.limpiar();
        std::optional<DebitoManual> r;
        guionManual(c.cod, c.importe, c.boton);
        // a refused entry leaves the dialog open: the script then closes it from its frame
        r = QString(c.dialogo) == "frmIngManual" ? frmIngManual::Pedir(nullptr) : frmAgreVenT::Pedir(nullptr);
        EXPECT_EQ(r.has_value(), c.acepta) << c.dialogo << " " << c.cod.toStdString() << " " << c.importe.toStdString();
        if (*c.mensaje) EXPECT_TRUE(dialogos.mensajes().join("|").contains(QString::fromUtf8(c.mensaje)))
            << c.dialogo << ": " << dialogos.mensajes().join("|").toStdString();
        if (r) EXPECT_EQ(r->Importe, MV("0.50"));
    }
    // a code that names nobody is accepted by the presentation's dialog, without name or card
    guionManual("999", "1", "cmdAceptar");
    const std::optional<DebitoManual> r = frmIngManual::Pedir(nullptr);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->Nombre.isEmpty());
    EXPECT_TRUE(r->Tarjeta.isEmpty());
}

TEST_F(VentanasTarjetas, CondicionDeBusquedaEncuentraSusDebitos)
{
    // label, date, brand, collected, company, liquidation
    struct Debito { const char* que; QDate fecha; int tarjeta, cobrada, empresa, liq; };
    const Debito debitos[] = {
        {"a", QDate(2023, 6, 1), 1, 1, 1, 57},  {"b", QDate(2023, 6, 30), 1, 1, 2, 0},
        {"c", QDate(2023, 7, 1), 1, 1, 1, 0},   {"d", QDate(2023, 5, 31), 1, 1, 1, 0},
        {"e", QDate(2023, 6, 15), 2, 1, 1, 58}, {"f", QDate(2023, 6, 15), 1, 0, 4, 57},
        {"g", QDate(2023, 12, 31), 2, 0, 4, 0}, {"h", QDate(2024, 1, 1), 1, 0, 4, 57},
        {"i", QDate(2023, 12, 10), 2, 0, 1, 0}, {"j", QDate(2023, 12, 10), 2, 1, 4, 0},
    };
    for (const Debito& d : debitos)
        sql(QString("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, "
                    "VenT_NroLiq, VenT_NroTarj, VenT_PagId) VALUES (7, %1, 10, %2, %3, %4, %5, '%6', 0)")
                .arg(d.tarjeta).arg(d.cobrada).arg(bd::Fecha(d.fecha)).arg(d.empresa).arg(d.liq).arg(d.que));
    struct Caso { const char* que; int mes, ano, tarjeta, empresa, cuales, nroLiq; const char* encontrados; };
    const Caso casos[] = {
        {"June 2023, brand 1, collected, every company", 6, 2023, 1, 0, 1, 0, "a,b"},
        {"June 2023, all", 6, 2023, 0, 0, 0, 0, "a,b,e,f"},
        {"December closes at the next year", 12, 2023, 0, 4, 2, 0, "g"},
        {"a number replaces all but which debits", 6, 2023, 1, 1, 0, 57, "a,f,h"},
        {"a number and the rejected ones", 6, 2023, 1, 1, 2, 57, "f,h"},
    };
    for (const Caso& c : casos) {
        const frmModiVenT::Condicion cond = frmModiVenT::CondicionBusqueda(c.mes, c.ano, c.tarjeta, c.empresa, c.cuales, c.nroLiq);
        QStringList l;
        bd::RS rs = cn().consultar("SELECT VenT_NroTarj FROM VenTarjetas WHERE " + cond.texto + " ORDER BY VenT_NroTarj", cond.valores);
        ASSERT_TRUE(rs) << c.que << ": " << cn().error().descripcion.toStdString();
        for (; !rs->Eof(); rs->MoveNext()) l << rs->campo(0).texto();
        EXPECT_EQ(l.join(','), c.encontrados) << c.que;
    }
}

TEST_F(VentanasTarjetas, LiquidacionCorregidaReescritaYCobrada)
{
    sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, VenT_NroLiq, "
        "VenT_NroTarj, VenT_PagId) VALUES "
        "(7, 1, 100, 1, " + bd::Fecha(QDate(2023, 6, 5)) + ", 1, 57, '4111222233334444', 0), "
        "(123, 1, 20, 1, " + bd::Fecha(QDate(2023, 6, 5)) + ", 1, 57, '4111', 0), "
        "(1234, 1, 30, 1, " + bd::Fecha(QDate(2023, 6, 5)) + ", 1, 57, '4111222233335555', 0), "
        "(1234, 1, 40, 1, " + bd::Fecha(QDate(2023, 6, 5)) + ", 1, 57, '4111222233335555', 0)");
    auto* w = dynamic_cast<frmModiVenT*>(abrir("frmModiVenT"));
    requerir(w, "frmModiVenT");
    EXPECT_FALSE(w->cmdAgregar->isEnabled());
    w->txtNroLiq->setText("57");
    w->cmdBuscar->click();
    ui::Grilla* g = w->grd1;
    ASSERT_EQ(g->Rows(), 4) << dialogos.mensajes().join("|").toStdString();
    // a short stored card shows the customer's current one
    EXPECT_EQ(columna(g, "NumTarj")[1], "41110000123");
    EXPECT_TRUE(w->cmdAgregar->isEnabled());

    // amounts edited in the grid: a point reads as decimals, 0 deletes
    auto editar = [&](int fila, const QString& v) {
        g->modelo()->setData(g->modelo()->index(fila, g->indiceColumna("Importe")), v, Qt::EditRole);
    };
    // the total follows what is stored: 100 + 20 + 30 + 40, then 100,50 for 100, then 20 gone
    EXPECT_EQ(w->lblTotal->text(), "$ 190,00");
    editar(0, "100.50");
    EXPECT_EQ(valor("SELECT VenT_Importe FROM VenTarjetas WHERE VenT_Cliente = 7").toString().toDouble(), 100.5);
    EXPECT_EQ(g->celda(0, "Importe"), "$ 100,50");
    EXPECT_EQ(w->lblTotal->text(), "$ 190,50");
    editar(1, "x");
    EXPECT_EQ(g->celda(1, "Importe"), "$ 20,00");
    EXPECT_EQ(w->lblTotal->text(), "$ 190,50");
    editar(1, "0");
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_Cliente = 123"), 0);
    EXPECT_EQ(w->lblTotal->text(), "$ 170,50");

    // a debit added to the liquidation takes its stored brand, date and company, and its key
    guionManual("123", "15", "cmdAgregar");
    dialogos.respuestas.push_back(ui::vbYes);
    w->cmdAgregar->click();
    ASSERT_EQ(g->Rows(), 5);
    EXPECT_EQ(g->celda(4, "Cod"), "90123");
    EXPECT_EQ(w->lblTotal->text(), "$ 185,50");
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_Cliente = 123 AND VenT_NroLiq = 57 AND VenT_Tarjeta = 1 "
                      "AND VenT_Empresa = 1 AND VenT_Cobrada = 1 AND VenT_Id = " + g->celda(4, "Id")), 1);

    // ticks applied: exactly the unticked debits become rejected
    g->setCelda(2, "Cobrada", "0");
    w->cmdEliminarRecha->click();
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_Cobrada = 0"), 1);
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_Cobrada = 0 AND VenT_Importe = 30"), 1);

    // the Visa file again, with the 9 form for the second debit of 1234
    w->cboEmpresa2->setValue("1");
    w->fecha1->setDate(QDate(2023, 6, 5));
    w->cmdVisa->click();
    const QByteArray archivo = LeerV(carpeta() + "/D/krd/Velmo/DEBLIQC.txt");
    ASSERT_FALSE(archivo.isEmpty()) << dialogos.ultimo().toStdString();
    EXPECT_TRUE(archivo.contains("000000000001234 ")) << archivo.constData();
    EXPECT_TRUE(archivo.contains("000000000091234 "));
    EXPECT_TRUE(dialogos.ultimo().endsWith(" generado."));

    // settled once: the second run books nothing
    w->fecPago->setDate(QDate(2023, 7, 1));
    w->cmdCobranza->click();
    // the debit deleted by its zero amount is not settled
    EXPECT_TRUE(dialogos.ultimo().startsWith("3 Pagos grabados")) << dialogos.ultimo().toStdString();
    w->cmdCobranza->click();
    EXPECT_TRUE(dialogos.ultimo().startsWith("0 Pagos grabados"));
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM Pagos WHERE Pag_FPago = 3"), 3);
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM Pagos WHERE Pag_Cliente = 123 AND Pag_Importe = 15"), 1);

    // settled debits keep their liquidation
    dialogos.respuestas.push_back(ui::vbYes);
    w->cmdBorrar->click();
    EXPECT_EQ(dialogos.ultimo(), QString::fromUtf8("La Liquidación tiene débitos ya cobrados con recibos: no se puede borrar."));
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_NroLiq = 57"), 4);

    // a deleted liquidation leaves nothing to settle
    sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, VenT_NroLiq, "
        "VenT_NroTarj, VenT_PagId) VALUES (7, 1, 310.25, 1, " + bd::Fecha(QDate(2023, 7, 5)) + ", 1, 58, '4111222233334444', 0)");
    w->txtNroLiq->setText("58");
    w->cmdBuscar->click();
    ASSERT_EQ(g->Rows(), 1);
    dialogos.respuestas.push_back(ui::vbYes);
    w->cmdBorrar->click();
    EXPECT_EQ(dialogos.ultimo(), QString::fromUtf8("Liquidación borrada"));
    EXPECT_EQ(g->Rows(), 0);
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_NroLiq = 58"), 0);
    EXPECT_FALSE(w->cmdCobranza->isEnabled());
    EXPECT_FALSE(w->cmdAgregar->isEnabled());
}

// A debit settled into a receipt is not changed, deleted, marked rejected, nor its liquidation
// deleted: a later return would book a second receipt for one charge. "Archivo Visa" writes the
// debits as stored when it runs, not the grid as read.
TEST_F(VentanasTarjetas, LoCobradoNoSeCambiaYElArchivoEsLoGuardado)
{
    sql("INSERT INTO Pagos (Pag_Cliente, Pag_Importe, Pag_FPago, Pag_Fecha, Pag_FechaPago, Pag_Tipo, Pag_Empresa, Pag_Lote) VALUES "
        "(7, 1250.40, 3, " + bd::Fecha(QDate(2024, 6, 20)) + ", " + bd::Fecha(QDate(2024, 6, 20)) + ", 'A', 1, 0)");
    const QString pago = valor("SELECT MAX(Pag_Id) FROM Pagos").toString();
    sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, VenT_NroLiq, "
        "VenT_NroTarj, VenT_PagId) VALUES "
        "(7, 1, 1250.40, 1, " + bd::Fecha(QDate(2024, 6, 5)) + ", 1, 61, '4111222233334444', " + pago + "), "
        "(123, 1, 820.15, 1, " + bd::Fecha(QDate(2024, 6, 5)) + ", 1, 61, '4111222233330123', 0), "
        "(1234, 1, 640.10, 1, " + bd::Fecha(QDate(2024, 6, 5)) + ", 1, 61, '4111222233331234', 0)");
    auto* w = dynamic_cast<frmModiVenT*>(abrir("frmModiVenT"));
    requerir(w, "frmModiVenT");
    w->txtNroLiq->setText("61");
    w->cmdBuscar->click();
    ui::Grilla* g = w->grd1;
    ASSERT_EQ(g->Rows(), 3);
    ASSERT_EQ(g->celda(0, "Cod"), "7");
    const QString cobrado = QString::fromUtf8("Ese débito ya fue cobrado con un recibo: no se puede cambiar ni borrar.");
    auto editar = [&](int fila, const QString& v) {
        g->modelo()->setData(g->modelo()->index(fila, g->indiceColumna("Importe")), v, Qt::EditRole);
    };
    for (const char* nuevo : {"1300", "0"}) {
        SCOPED_TRACE(nuevo);
        dialogos.limpiar();
        editar(0, nuevo);
        EXPECT_EQ(dialogos.mensajes(), QStringList{cobrado});
        EXPECT_EQ(g->celda(0, "Importe"), "$ 1.250,40");
        EXPECT_EQ(valor("SELECT VenT_Importe FROM VenTarjetas WHERE VenT_Cliente = 7").toString().toDouble(), 1250.4);
        // 1250,40 + 820,15 + 640,10, as stored
        EXPECT_EQ(w->lblTotal->text(), "$ 2.710,65");
    }
    dialogos.limpiar();
    g->setCelda(0, "Cobrada", "0");
    w->cmdEliminarRecha->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{cobrado});
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_Cobrada = 0"), 0);
    dialogos.limpiar();
    dialogos.respuestas.push_back(ui::vbYes);
    w->cmdBorrar->click();
    EXPECT_EQ(dialogos.ultimo(), QString::fromUtf8("La Liquidación tiene débitos ya cobrados con recibos: no se puede borrar."));
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_NroLiq = 61"), 3);
    EXPECT_EQ(g->Rows(), 3);
    // an open debit still takes a correction
    editar(2, "655,20");
    EXPECT_EQ(valor("SELECT VenT_Importe FROM VenTarjetas WHERE VenT_Cliente = 1234").toString().toDouble(), 655.2);

    // meanwhile, at another workstation: 1234's debit deleted, 123's corrected to 845,30
    sql("DELETE FROM VenTarjetas WHERE VenT_Cliente = 1234");
    sql("UPDATE VenTarjetas SET VenT_Importe = 845.30 WHERE VenT_Cliente = 123");
    w->cboEmpresa2->setValue("1");
    w->fecha1->setDate(QDate(2024, 6, 5));
    w->cmdVisa->click();
    const QByteArray archivo = LeerV(carpeta() + "/D/krd/Velmo/DEBLIQC.txt");
    ASSERT_FALSE(archivo.isEmpty()) << dialogos.ultimo().toStdString();
    const QList<QByteArray> lineas = archivo.split('\n');
    ASSERT_EQ(lineas.size(), 5) << archivo.constData();   // header, two debits, trailer, nothing after the last line end
    // amount in cents (41-55) and customer code (56-70) of each debit
    EXPECT_EQ(lineas[1].mid(40, 30), "000000000125040000000000000007");
    EXPECT_EQ(lineas[2].mid(40, 30), "000000000084530000000000000123");
    // the trailer's count and total: 1.250,40 + 845,30
    EXPECT_EQ(lineas[3].mid(41, 22), "0000002000000000209570");
}

// "Generar Cobranza" books the debits as stored when it runs and tells what changed since the
// search: a debit rejected at another workstation is left out, a corrected one booked as stored.
TEST_F(VentanasTarjetas, CobranzaConLoGuardadoYDicho)
{
    sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, VenT_NroLiq, "
        "VenT_NroTarj, VenT_PagId) VALUES "
        "(7, 1, 1250000.50, 1, " + bd::Fecha(QDate(2024, 12, 2)) + ", 1, 57, '4111222233334444', 0), "
        "(123, 1, 15, 1, " + bd::Fecha(QDate(2024, 12, 2)) + ", 1, 57, '4111222233335555', 0), "
        "(1234, 1, 30, 1, " + bd::Fecha(QDate(2024, 12, 2)) + ", 1, 57, '4111222233336666', 0)");
    auto* w = requerir(dynamic_cast<frmModiVenT*>(abrir("frmModiVenT")), "frmModiVenT");
    w->txtNroLiq->setText("57");
    w->cmdBuscar->click();
    ASSERT_EQ(w->grd1->Rows(), 3) << dialogos.mensajes().join("|").toStdString();
    sql("UPDATE VenTarjetas SET VenT_Importe = 16.50 WHERE VenT_Cliente = 123");
    sql("UPDATE VenTarjetas SET VenT_Cobrada = 0 WHERE VenT_Cliente = 1234");
    w->fecPago->setDate(QDate(2024, 12, 20));
    w->cmdCobranza->click();
    EXPECT_EQ(dialogos.ultimo(), QString::fromUtf8("2 Pagos grabados\r\n"
                                                   "1 débitos fueron marcados rechazados después de la búsqueda y no se grabaron\r\n"
                                                   "1 débitos se grabaron con el importe que tienen guardado, distinto del que muestra la grilla\r\n"
                                                   "Vuelva a buscar para ver la liquidación como está guardada."));
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM Pagos WHERE Pag_Cliente = 7 AND Pag_Importe = 1250000.50"), 1);
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM Pagos WHERE Pag_Cliente = 123 AND Pag_Importe = 16.50"), 1);
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM Pagos WHERE Pag_Cliente = 1234"), 0);
}

// "Aplicar Cambios" stores the ticks changed in the window only: a rejection stored since the
// search (the processor's return) is not undone by the row as it was read.
TEST_F(VentanasTarjetas, AplicarCambiosNoDeshaceUnRechazoPosterior)
{
    sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, VenT_NroLiq, "
        "VenT_NroTarj, VenT_PagId) VALUES "
        "(7, 1, 1250000.50, 1, " + bd::Fecha(QDate(2024, 12, 2)) + ", 1, 57, '4111222233334444', 0), "
        "(123, 1, 15, 1, " + bd::Fecha(QDate(2024, 12, 2)) + ", 1, 57, '4111222233335555', 0), "
        "(1234, 1, 30, 0, " + bd::Fecha(QDate(2024, 12, 2)) + ", 1, 57, '4111222233336666', 0)");
    auto* w = requerir(dynamic_cast<frmModiVenT*>(abrir("frmModiVenT")), "frmModiVenT");
    w->txtNroLiq->setText("57");
    w->cmdBuscar->click();
    ui::Grilla* g = w->grd1;
    ASSERT_EQ(g->Rows(), 3) << dialogos.mensajes().join("|").toStdString();
    // meanwhile the return rejects 7's debit; here 123 is unticked and 1234 ticked again
    sql("UPDATE VenTarjetas SET VenT_Cobrada = 0 WHERE VenT_Cliente = 7");
    g->setCelda(1, "Cobrada", "0");
    g->setCelda(2, "Cobrada", "1");
    w->cmdEliminarRecha->click();
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_Cliente = 7 AND VenT_Cobrada = 0"), 1);
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_Cliente = 123 AND VenT_Cobrada = 0"), 1);
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_Cliente = 1234 AND VenT_Cobrada = 1"), 1);
}

// A debit read rejected and ticked here, settled meanwhile at another workstation: "Generar
// Cobranza" passes it over as settled, and taking the tick back afterwards is refused in words,
// as for a debit it booked itself, never left shown rejected while it holds a receipt.
TEST_F(VentanasTarjetas, TildeSaldadoEnOtraEstacionNoSeQuitaCallado)
{
    sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, VenT_NroLiq, "
        "VenT_NroTarj, VenT_PagId) VALUES "
        "(7, 1, 1250000.50, 1, " + bd::Fecha(QDate(2024, 12, 2)) + ", 1, 57, '4111222233334444', 0), "
        "(1234, 1, 18150.00, 0, " + bd::Fecha(QDate(2024, 12, 2)) + ", 1, 57, '4111222233336666', 0)");
    auto* w = requerir(dynamic_cast<frmModiVenT*>(abrir("frmModiVenT")), "frmModiVenT");
    w->txtNroLiq->setText("57");
    w->cmdBuscar->click();
    ui::Grilla* g = w->grd1;
    ASSERT_EQ(g->Rows(), 2) << dialogos.mensajes().join("|").toStdString();
    ASSERT_EQ(g->celda(1, "Cod"), "1234");
    g->setCelda(1, "Cobrada", "1");
    // meanwhile another workstation ticks 1234 and settles it into its receipt
    sql("INSERT INTO Pagos (Pag_Cliente, Pag_Importe, Pag_FPago, Pag_Fecha, Pag_FechaPago, Pag_Tipo, Pag_Empresa, Pag_Lote) VALUES "
        "(1234, 18150.00, 3, " + bd::Fecha(QDate(2024, 12, 19)) + ", " + bd::Fecha(QDate(2024, 12, 19)) + ", 'A', 1, 0)");
    sql("UPDATE VenTarjetas SET VenT_Cobrada = 1, VenT_PagId = " + valor("SELECT MAX(Pag_Id) FROM Pagos").toString()
        + " WHERE VenT_Cliente = 1234");
    w->fecPago->setDate(QDate(2024, 12, 20));
    w->cmdCobranza->click();
    EXPECT_TRUE(dialogos.ultimo().startsWith("1 Pagos grabados\r\n1 débitos ya estaban cobrados")) << dialogos.ultimo().toStdString();
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM Pagos WHERE Pag_Cliente = 1234"), 1);
    dialogos.limpiar();
    g->setCelda(1, "Cobrada", "0");
    w->cmdEliminarRecha->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{QString::fromUtf8("Ese débito ya fue cobrado con un recibo: no se puede cambiar ni borrar.")});
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_Cobrada = 0"), 0);
}

// While "Generar Cobranza" writes its receipts the window answers the user, but nothing that
// writes the liquidation's debits can start: it would wait for the run's own lock on the same
// screen, forever, and a search would put other rows under the run's feet.
TEST_F(VentanasTarjetas, MientrasSeGeneraLaCobranzaNadaMasEscribeLaLiquidacion)
{
    sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, VenT_NroLiq, "
        "VenT_NroTarj, VenT_PagId) VALUES "
        "(7, 1, 1250000.50, 1, " + bd::Fecha(QDate(2024, 12, 2)) + ", 1, 57, '4111222233334444', 0), "
        "(123, 1, 820.15, 1, " + bd::Fecha(QDate(2024, 12, 2)) + ", 1, 57, '4111222233335555', 0), "
        "(1234, 1, 18150.00, 0, " + bd::Fecha(QDate(2024, 12, 2)) + ", 1, 57, '4111222233336666', 0)");
    auto* w = requerir(dynamic_cast<frmModiVenT*>(abrir("frmModiVenT")), "frmModiVenT");
    w->txtNroLiq->setText("57");
    w->cmdBuscar->click();
    ASSERT_EQ(w->grd1->Rows(), 3) << dialogos.mensajes().join("|").toStdString();
    w->grd1->setCelda(2, "Cobrada", "1");
    prueba::CederCadaFila ceder;
    bool enCurso = false;
    QStringList habilitados;
    QTimer::singleShot(0, w, [&] {
        enCurso = !w->cmdCobranza->isEnabled();
        for (QWidget* c : std::initializer_list<QWidget*>{w->cmdEliminarRecha, w->cmdBorrar, w->cmdBuscar, w->cmdAgregar, w->cmdVisa,
                                                          w->cmdMaster, w->grd1})
            if (c->isEnabled()) habilitados << c->objectName();
    });
    w->fecPago->setDate(QDate(2024, 12, 20));
    w->cmdCobranza->click();
    ASSERT_TRUE(enCurso);
    EXPECT_EQ(habilitados, QStringList{});
    EXPECT_TRUE(dialogos.ultimo().startsWith("3 Pagos grabados")) << dialogos.ultimo().toStdString();
    // and all back once it ends
    for (QWidget* c : std::initializer_list<QWidget*>{w->cmdEliminarRecha, w->cmdBorrar, w->cmdBuscar, w->cmdCobranza, w->grd1})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
}

// While "Generar Cobranza" writes its receipts and lets the events in, another window of this
// workstation changes the same debits (a tick saved, a debit deleted, the processor's return
// booked): each is refused in words at once, rather than waiting for the run's lock on the
// thread that must end the run; the run books its receipts.
TEST_F(VentanasTarjetas, OtraVentanaDelPuestoNoEsperaALaCobranzaEnCurso)
{
    sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, VenT_NroLiq, "
        "VenT_NroTarj, VenT_PagId) VALUES "
        "(7, 1, 1250000.50, 1, " + bd::Fecha(QDate(2024, 12, 2)) + ", 1, 57, '4111222233334444', 0), "
        "(123, 1, 820.15, 1, " + bd::Fecha(QDate(2024, 12, 2)) + ", 1, 57, '4111222233335555', 0), "
        "(1234, 1, 18150.00, 1, " + bd::Fecha(QDate(2024, 12, 2)) + ", 1, 58, '4111222233336666', 0)");
    auto* w = requerir(dynamic_cast<frmModiVenT*>(abrir("frmModiVenT")), "frmModiVenT");
    w->txtNroLiq->setText("57");
    w->cmdBuscar->click();
    ASSERT_EQ(w->grd1->Rows(), 2) << dialogos.mensajes().join("|").toStdString();
    const int otro = valor("SELECT VenT_Id FROM VenTarjetas WHERE VenT_Cliente = 1234").toInt();
    // the processor charged 1234's 18.150,00
    QByteArray linea = "1" + QByteArray(223, ' ');
    linea.replace(62, 15, "000000001815000");
    linea.replace(104, 5, "01234");
    linea.replace(129, 3, "A00");
    prueba::CederCadaFila ceder;
    bool enCurso = false, tilde = true, borrado = true;
    tarjetas::ResultadoRetorno retorno;
    QTimer::singleShot(0, w, [&] {
        enCurso = !w->cmdCobranza->isEnabled();
        clsVenTarjetas v;
        ASSERT_TRUE(v.getVenT("VenT_Id = " + QString::number(otro), ""));
        v.Cobrada = false;
        tilde = v.updateVenT();
        borrado = v.deleteVenT();
        clsPagos p;
        retorno = tarjetas::IncorporoRetorno(tarjetas::LeoRetorno("CAB\r\n" + linea + "\r\n"), "RD1220.txt", QDate(2024, 12, 20), p);
    });
    dialogos.limpiar();
    w->fecPago->setDate(QDate(2024, 12, 20));
    w->cmdCobranza->click();
    ASSERT_TRUE(enCurso);
    const QString espere = tarjetas::TextoCobroEnCurso();
    EXPECT_FALSE(tilde);
    EXPECT_FALSE(borrado);
    EXPECT_FALSE(retorno.Ok);
    EXPECT_EQ(retorno.Error, espere);
    EXPECT_EQ(dialogos.mensajes().mid(0, 2), (QStringList{espere, espere}));
    EXPECT_TRUE(dialogos.ultimo().startsWith("2 Pagos grabados")) << dialogos.ultimo().toStdString();
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_Id = " + QString::number(otro) + " AND VenT_Cobrada = 1"), 1);
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM Pagos"), 2);
    // once the run has ended the same changes go through
    clsPagos p;
    EXPECT_TRUE(tarjetas::IncorporoRetorno(tarjetas::LeoRetorno("CAB\r\n" + linea + "\r\n"), "RD1220.txt", QDate(2024, 12, 20), p).Ok);
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM Pagos WHERE Pag_Cliente = 1234"), 1);
}

// A debit's amount is kept in cents, and the processor's return settles the debit it answers
// whatever amount is stored by then: every debit ends in one receipt, of what was charged.
TEST_F(VentanasTarjetas, CadaCargoDelProcesadorEsUnSoloRecibo)
{
    sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, VenT_NroLiq, "
        "VenT_NroTarj, VenT_PagId) VALUES "
        "(7, 1, 1250000.50, 1, " + bd::Fecha(QDate(2024, 6, 3)) + ", 1, 57, '4111222233334444', 0), "
        "(123, 1, 15, 1, " + bd::Fecha(QDate(2024, 6, 3)) + ", 1, 57, '4111222233335555', 0)");
    auto* w = requerir(dynamic_cast<frmModiVenT*>(abrir("frmModiVenT")), "frmModiVenT");
    w->txtNroLiq->setText("57");
    w->cmdBuscar->click();
    ui::Grilla* g = w->grd1;
    ASSERT_EQ(g->Rows(), 2) << dialogos.mensajes().join("|").toStdString();

    // a third decimal is refused; two are stored as typed
    for (const char* importe : {"10,125", "1.234,567", "0,001"}) {
        dialogos.limpiar();
        guionManual("1234", importe, "cmdAgregar");
        w->cmdAgregar->click();
        EXPECT_EQ(g->Rows(), 2) << importe;
        EXPECT_TRUE(dialogos.mensajes().join("|").contains(QString::fromUtf8("más de dos decimales")))
            << importe << ": " << dialogos.mensajes().join("|").toStdString();
    }
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas"), 2);
    guionManual("1234", "10,12", "cmdAgregar");
    dialogos.respuestas.push_back(ui::vbYes);
    w->cmdAgregar->click();
    ASSERT_EQ(g->Rows(), 3);
    EXPECT_EQ(Moneda::desdeVariant(valor("SELECT VenT_Importe FROM VenTarjetas WHERE VenT_Cliente = 1234")), MV("10,12"));

    // the file goes out; the processor charges what it asks
    w->cboEmpresa2->setValue("1");
    w->fecha1->setDate(QDate(2024, 6, 3));
    w->cmdVisa->click();
    const QString presentado = carpeta() + "/D/krd/Velmo/DEBLIQC.txt", ruta = carpeta() + "/RD0610.txt";
    ASSERT_TRUE(QFile::exists(presentado)) << dialogos.ultimo().toStdString();
    EXPECT_TRUE(LeerV(presentado).contains("000000000001012000000000091234")) << LeerV(presentado).constData();
    QProcess proc;
    proc.start("python3", {QString(QEL_TEST_PEERS) + "/tarjetas_server.py", presentado, ruta});
    ASSERT_TRUE(prueba::Terminado(proc));
    ASSERT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().toStdString();

    // 123's amount corrected after the file went out
    g->modelo()->setData(g->modelo()->index(1, g->indiceColumna("Importe")), "16,00", Qt::EditRole);
    ASSERT_EQ(Moneda::desdeVariant(valor("SELECT VenT_Importe FROM VenTarjetas WHERE VenT_Cliente = 123")), MV("16"));

    auto* r = requerir(dynamic_cast<frmVisaRetorno*>(abrir("frmVisaRetorno")), "frmVisaRetorno");
    dialogos.archivos.push_back(ruta);
    r->cmdBuscar->click();
    ASSERT_EQ(r->grd1->Rows(), 3) << dialogos.mensajes().join("|").toStdString();
    r->fecPago->setDate(QDate(2024, 6, 10));
    dialogos.limpiar();
    r->cmdProcesar->click();
    EXPECT_TRUE(dialogos.mensajes().join("|").contains("3 pagos registrados")) << dialogos.mensajes().join("|").toStdString();

    // "Generar Cobranza" finds every debit settled
    w->fecPago->setDate(QDate(2024, 6, 11));
    w->cmdCobranza->click();
    EXPECT_TRUE(dialogos.ultimo().startsWith("0 Pagos grabados")) << dialogos.ultimo().toStdString();
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM Pagos"), 3);
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM Pagos WHERE Pag_Cliente = 123 AND Pag_Importe = 15"), 1);
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM Pagos WHERE Pag_Cliente = 1234 AND Pag_Importe = 10.12"), 1);
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM Pagos WHERE Pag_Cliente = 7 AND Pag_Importe = 1250000.50"), 1);
}

TEST_F(VentanasTarjetas, RetornoDeVisa)
{
    const QString ruta = carpeta() + "/RD0601.txt";
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("CABECERA\r\n" + LineaV("00123", "2500", "00") + "\r\n" + LineaV("91234", "700", "05") + "\r\n9\r\n");
    f.close();
    auto* w = dynamic_cast<frmVisaRetorno*>(abrir("frmVisaRetorno"));
    requerir(w, "frmVisaRetorno");
    EXPECT_FALSE(w->cmdProcesar->isEnabled());
    dialogos.archivos.push_back(ruta);
    w->cmdBuscar->click();
    ASSERT_EQ(w->grd1->Rows(), 2);
    EXPECT_EQ(columna(w->grd1, "Cod"), (QStringList{"123", "1234"}));
    EXPECT_EQ(w->lblAprobado->text(), "1 registros por un total de $ 25,00");
    EXPECT_EQ(w->grd1->Caption().trimmed(), "2 Registros");
    w->fecPago->setDate(QDate(2024, 6, 10));
    w->cmdProcesar->click();
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM Pagos WHERE Pag_Cliente = 123 AND Pag_Importe = 25 AND Pag_FPago = 3"), 1);
    // the grid booked is emptied, and its caption counts what it holds
    EXPECT_EQ(w->grd1->Rows(), 0);
    EXPECT_EQ(w->grd1->Caption().trimmed(), "0 Registros");
    EXPECT_EQ(LeerV(frmVisaRetorno::RutaLog()), QByteArray("1234 - Cliente 1234: TARJETA VENCIDA\r\n"));
    EXPECT_EQ(dialogos.abiertos, QStringList{frmVisaRetorno::RutaLog()});

    // the same file again books nothing and names the first booking
    dialogos.archivos.push_back(ruta);
    w->cmdBuscar->click();
    w->cmdProcesar->click();
    EXPECT_TRUE(dialogos.mensajes().join("|").contains("ya fue incorporado")) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM Pagos"), 1);

    // a bad line: nothing shown, nothing to book
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("CAB\r\n" + LineaV("00007", "1", "00").left(100) + "\r\n");
    f.close();
    dialogos.archivos.push_back(ruta);
    w->cmdBuscar->click();
    EXPECT_TRUE(dialogos.ultimo().contains(QString::fromUtf8("Línea 2"))) << dialogos.ultimo().toStdString();
    EXPECT_EQ(w->grd1->Rows(), 0);
    EXPECT_FALSE(w->cmdProcesar->isEnabled());
}

// The office's shared folder is wherever the settings put drive T: the presentation is written
// in its card folder there, and the return is looked for there.
TEST_F(VentanasTarjetas, PresentacionYRetornoEnLaCarpetaCompartida)
{
    const QString oficina = carpeta() + "/oficina";
    frmPreTarjeta* w = presentarEnLaOficina(oficina, "KRD/Velmo");
    ASSERT_EQ(w->NroLiq, 1) << dialogos.mensajes().join(" | ").toStdString();
    const QByteArray escrito = LeerV(oficina + "/KRD/Velmo/DEBLIQC.txt");
    EXPECT_TRUE(escrito.startsWith("0DEBLIQC 0012345678")) << escrito.constData();
    EXPECT_TRUE(escrito.contains("000000000121050000000000000123")) << escrito.constData();
    EXPECT_FALSE(QFile::exists(carpeta() + "/T/KRD/Velmo/DEBLIQC.txt"));

    const QString ruta = oficina + "/KRD/RD0601.txt";
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("CABECERA\r\n" + LineaV("00123", "121050", "00") + "\r\n9\r\n");
    f.close();
    auto* r = requerir(dynamic_cast<frmVisaRetorno*>(abrir("frmVisaRetorno")), "frmVisaRetorno");
    dialogos.limpiar();
    dialogos.archivos.push_back(ruta);
    r->cmdBuscar->click();
    ASSERT_FALSE(dialogos.mostrados.isEmpty());
    EXPECT_EQ(dialogos.mostrados[0].carpeta, oficina + "/KRD");
    ASSERT_EQ(r->grd1->Rows(), 1) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(r->lblAprobado->text(), "1 registros por un total de $ 1.210,50");
}

// The card folder an office's shared disk holds in another case ("krd\velmo") takes the
// presentation and is where the return's dialog opens; none is made beside it. A card folder
// found in no case is said, and nothing is stored.
TEST_F(VentanasTarjetas, LaCarpetaDeTarjetasEnOtraGrafiaSeUsa)
{
    const QString oficina = carpeta() + "/oficina";
    frmPreTarjeta* w = presentarEnLaOficina(oficina, "krd/velmo");
    ASSERT_EQ(w->NroLiq, 1) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_TRUE(LeerV(oficina + "/krd/velmo/DEBLIQC.txt").startsWith("0DEBLIQC 0012345678"));
    EXPECT_EQ(QDir(oficina).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"krd"});
    EXPECT_EQ(QDir(oficina + "/krd").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"velmo"});

    auto* r = requerir(dynamic_cast<frmVisaRetorno*>(abrir("frmVisaRetorno")), "frmVisaRetorno");
    dialogos.limpiar();
    r->cmdBuscar->click();
    ASSERT_FALSE(dialogos.mostrados.isEmpty());
    EXPECT_EQ(dialogos.mostrados[0].carpeta, oficina + "/krd");

    ASSERT_TRUE(QDir(oficina + "/krd/velmo").removeRecursively());
    sql("DELETE FROM VenTarjetas");
    w->cmdFiltrar->click();
    dialogos.limpiar();
    w->cmdDiskette->click();
    EXPECT_TRUE(dialogos.mensajes().join(" | ").contains("No existe la carpeta " + QDir::toNativeSeparators(oficina + "/krd/Velmo")))
        << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM VenTarjetas").toInt(), 0);
}

// The return's file dialog lists the processor's files once, by their pattern.
TEST_F(VentanasTarjetas, ElDialogoDelRetornoListaSusArchivosUnaVez)
{
    auto* w = dynamic_cast<frmVisaRetorno*>(abrir("frmVisaRetorno"));
    requerir(w, "frmVisaRetorno");
    DialogosConFiltro conFiltro;
    w->cmdBuscar->click();
    ui::instalarResponder(&dialogos);
    ASSERT_EQ(conFiltro.filtros.size(), 1);
    // what the dialog lists, as Qt shows it
    QFileDialog d(nullptr, QString(), carpeta(), conFiltro.filtros[0]);
    d.setOption(QFileDialog::DontUseNativeDialog);
    auto* tipos = d.findChild<QComboBox*>("fileTypeCombo");
    ASSERT_TRUE(tipos);
    QStringList listados;
    for (int i = 0; i < tipos->count(); ++i) listados << tipos->itemText(i);
    EXPECT_EQ(listados, QStringList{"Todos los archivos de Visa (RD*.txt)"});
    EXPECT_EQ(d.nameFilters(), QStringList{"Todos los archivos de Visa (RD*.txt)"});
    // cancelled: the window stays cleared
    EXPECT_EQ(w->grd1->Rows(), 0);
    EXPECT_FALSE(w->cmdProcesar->isEnabled());
}

// A new office's first presentation, or a liquidation's file written again, without the merchant
// number (or with one that is not its digits) is refused, saying where the number is written.
TEST_F(VentanasTarjetas, ElNumeroDeComercioQueFaltaDiceDondeSeEscribe)
{
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (7, 'Ruvelo Sur')");
    venta(123, "1815.50");
    sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, VenT_NroLiq, "
        "VenT_NroTarj, VenT_PagId) VALUES (123, 1, 1815.50, 0, " + bd::Fecha(QDate(2024, 5, 1)) + ", 1, 57, '4111000000000123', 0)");
    const QString ini = QDir::toNativeSeparators(config::archivo());
    struct Caso { const char* que; const char* ventana; const char* clave; const char* valor; int empresa; QStringList dice; };
    const QList<Caso> casos{
        {"first presentation", "frmPreTarjeta", "NroComercioVisa1", "", 1,
         {QString::fromUtf8("Falta el número de comercio de Visa de la empresa 1: debe tener 10 dígitos."),
          "Escríbalo en " + ini + ", en el grupo [ParametrosEmpresa], como NroComercioVisa1=, y vuelva a iniciar el programa."}},
        {"a number too short", "frmPreTarjeta", "NroComercioVisa1", "12345", 1,
         {QString::fromUtf8("El número de comercio de Visa de la empresa 1 (\"12345\") no es válido: debe tener 10 dígitos."),
          "como NroComercioVisa1="}},
        {"company 7 presents with company 2's", "frmPreTarjeta", "NroComercioVisa2", "", 7,
         {QString::fromUtf8("Falta el número de comercio de Visa de la empresa 2, con el que presenta la empresa 7"), "como NroComercioVisa2="}},
        {"the liquidation's file written again", "frmModiVenT", "NroComercioVisa1", "", 1,
         {QString::fromUtf8("Falta el número de comercio de Visa de la empresa 1"), "como NroComercioVisa1="}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        config::escribir("ParametrosEmpresa/NroComercioVisa1", "0012345678");
        config::escribir("ParametrosEmpresa/NroComercioVisa2", "0000000002");
        config::escribir(QString("ParametrosEmpresa/") + c.clave, c.valor);
        dialogos.limpiar();
        if (QString(c.ventana) == "frmPreTarjeta") {
            frmPreTarjeta* w = presentacion();
            w->cboTarjeta->setValue("1");
            w->cboEmpresa->setValue(QString::number(c.empresa));
            w->cmdFiltrar->click();
            ASSERT_EQ(w->grd1->Rows(), 1);
            w->cmdDiskette->click();
            EXPECT_EQ(w->NroLiq, 0);
        } else {
            auto* w = requerir(dynamic_cast<frmModiVenT*>(abrir("frmModiVenT")), "frmModiVenT");
            w->txtNroLiq->setText("57");
            w->cmdBuscar->click();
            ASSERT_EQ(w->grd1->Rows(), 1);
            w->cboEmpresa2->setValue(QString::number(c.empresa));
            w->cmdVisa->click();
            EXPECT_FALSE(QFile::exists(carpeta() + "/D/krd/Velmo/DEBLIQC.txt"));
        }
        const QString dicho = dialogos.ultimo();
        for (const QString& d : c.dice) EXPECT_TRUE(dicho.contains(d)) << d.toStdString() << " in " << dicho.toStdString();
        EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas"), 1);
        EXPECT_TRUE(QDir(carpeta() + "/T/KRD/Velmo").entryList(QDir::Files | QDir::Hidden).isEmpty());
        prueba::cerrarVentanas();
    }
}

// Visa, Velmo, 01/05/2025: González's 18.150,00 of company 1 went out as liquidation 1. Presenting
// him again is refused, and the box says what is known: the same vouchers; the same amount when
// the vouchers of either are unknown (typed by hand, or stored by the previous version); or a
// debit the processor refused, presented again by writing its liquidation's file again.
TEST_F(VentanasTarjetas, PresentarDosVecesDiceLoQueSeSabe)
{
    cliente(1501, QString::fromUtf8("González Hnos"));
    venta(1501, "18150.00", QDate(2025, 5, 2));
    frmPreTarjeta* w = presentacion();
    w->fecProceso->setDate(QDate(2025, 5, 1));
    w->cmdFiltrar->click();
    dialogos.archivosVistaPrevia.push_back(carpeta() + "/mayo.pdf");
    w->cmdDiskette->click();
    ASSERT_EQ(w->NroLiq, 1) << dialogos.mensajes().join(" | ").toStdString();
    const QString mismos = QString::fromUtf8("Con los mismos comprobantes; se cobrarían dos veces:"),
                  quizas = QString::fromUtf8("Con el mismo importe y por la misma empresa; no se sabe de qué comprobantes son (uno se "
                                             "cargó a mano o antes de que el programa los guardara), así que podrían ser los mismos y "
                                             "cobrarse dos veces:"),
                  rechazado = QString::fromUtf8("El procesador los rechazó; para presentarlos otra vez, búsquelos con \"Rechazados\" "
                                                "en Consultar Presentación y arme de nuevo el archivo de su liquidación:");
    struct Caso { const char* que; const char* antes; bool aMano; QString dice; };
    const QList<Caso> casos{
        {"the same vouchers", nullptr, false, mismos},
        {"stored by the previous version", "UPDATE VenTarjetas SET VenT_Empresas = NULL", false, quizas},
        {"typed by hand", nullptr, true, quizas},
        {"refused by the processor", "UPDATE VenTarjetas SET VenT_Cobrada = 0", false, rechazado},
        {"refused and written again, awaiting its answer", "UPDATE VenTarjetas SET VenT_Cobrada = 0, VenT_Representada = 1", false, mismos},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        sql("UPDATE VenTarjetas SET VenT_Empresas = '1', VenT_Cobrada = 1, VenT_Representada = 0");
        if (c.antes) sql(c.antes);
        if (c.aMano) {
            w->cmdLimpiar->click();
            guionManual("1501", "18150,00", "cmdAceptar");
            w->cmdAgregar->click();
        } else {
            w->lstEmp->item(0)->setSelected(true);
            w->cmdFiltrar->click();
        }
        ASSERT_EQ(w->grd1->Rows(), 1);
        dialogos.limpiar();
        w->cmdDiskette->click();
        const QString dicho = dialogos.ultimo();
        EXPECT_TRUE(dicho.startsWith(QString::fromUtf8("No se guardó la presentación: estos débitos ya se presentaron el 01/05/2025 con "
                                                       "la misma tarjeta y cuenta.")))
            << dicho.toStdString();
        EXPECT_TRUE(dicho.contains(c.dice + "\r\n" + QString::fromUtf8("1501 - González Hnos (liquidación 1): $ 18.150,00")))
            << dicho.toStdString();
        for (const QString& otro : {mismos, quizas, rechazado})
            if (otro != c.dice) EXPECT_FALSE(dicho.contains(otro)) << dicho.toStdString();
        if (c.dice == rechazado) EXPECT_FALSE(dicho.contains("dos veces")) << dicho.toStdString();
        EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas"), 1);
        EXPECT_EQ(w->NroLiq, 1);
    }
}

TEST_F(VentanasTarjetas, LasHerramientasDelMenuAbrenSusVentanas)
{
    const QStringList ids{QString::fromUtf8("ID_PresentaciónTarjetas"), QString::fromUtf8("ID_ConsultarPresentación"), "ID_VisaRe"};
    for (const QString& id : ids) {
        const menu::Herramienta* h = menu::BuscarHerramienta(id);
        ASSERT_TRUE(h) << id.toStdString();
        ui::Formulario* f = abrir(h->ventana);
        EXPECT_EQ(f->objectName(), h->ventana);
        EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join("|").toStdString();
    }
}

TEST_F(VentanasTarjetas, LiquidacionRehusosEImpresion)
{
    sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, VenT_NroLiq, "
        "VenT_NroTarj, VenT_PagId) VALUES "
        "(7, 2, 10, 1, " + bd::Fecha(QDate(2023, 6, 5)) + ", 1, 8, '5111222233334444', 0), "
        "(90123, 2, 12.5, 1, " + bd::Fecha(QDate(2023, 6, 5)) + ", 1, 8, '5111222233335555', 0)");
    auto* w = dynamic_cast<frmModiVenT*>(abrir("frmModiVenT"));
    requerir(w, "frmModiVenT");
    // the re-writes need a number, a company with a file and, for Visa, a stored liquidation
    w->txtNroLiq->setText("");
    w->cmdVisa->click();
    EXPECT_EQ(dialogos.ultimo(), QString::fromUtf8("Falta Nro. de Liquidación"));
    w->txtNroLiq->setText("99");
    w->cmdVisa->click();
    EXPECT_EQ(dialogos.ultimo(), "Error VenT");
    w->cboEmpresa2->setValue("5");
    w->cmdMaster->click();
    EXPECT_EQ(dialogos.ultimo(), "Empresa invalida");

    // no rejected debit: nothing found
    w->txtNroLiq->setText("8");
    w->optCuales[2]->setChecked(true);
    w->cmdBuscar->click();
    EXPECT_EQ(dialogos.ultimo(), "No hay tarjetas presentadas");
    EXPECT_FALSE(w->cmdAgregar->isEnabled());
    w->optCuales[0]->setChecked(true);
    w->cmdBuscar->click();
    ASSERT_EQ(w->grd1->Rows(), 2);

    // the 128-character Master file of companies 4 and 6, from the rows shown
    config::escribir("ParametrosEmpresa/NroComercioMaster6", "66666666");
    QDir(carpeta()).mkpath("D/krd/Qel");
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (4, 'Qel SA')");
    w->cboEmpresa2->AddItem("4\tQel SA");
    w->cboEmpresa2->setValue("4");
    w->fecha1->setDate(QDate(2023, 6, 5));
    w->cmdMaster->click();
    EXPECT_EQ(dialogos.ultimo(), QString::fromUtf8("Terminé"));
    const QByteArray m = LeerV(carpeta() + "/D/krd/Qel/DA168D.TXT");
    EXPECT_EQ(m.left(37), QByteArray("66666666" "1" "050623" "0000002" "000000000002250"));
    EXPECT_TRUE(m.contains("000000090123")) << m.constData();

    // a debit that cannot be stored is not left in the grid
    if (prueba::usaPostgres()) {
        sql("CREATE FUNCTION qel_rehusar_vt() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'rehusado'; END $$ LANGUAGE plpgsql");
        sql("CREATE TRIGGER qel_rehusar_vt BEFORE INSERT ON VenTarjetas FOR EACH ROW EXECUTE FUNCTION qel_rehusar_vt()");
    } else {
        sql("CREATE TRIGGER qel_rehusar_vt BEFORE INSERT ON VenTarjetas BEGIN SELECT RAISE(ABORT, 'rehusado'); END");
    }
    guionManual("123", "15", "cmdAgregar");
    w->cmdAgregar->click();
    EXPECT_EQ(w->grd1->Rows(), 2);
    EXPECT_EQ(dialogos.ultimo(), QString::fromUtf8("No se agregó el débito"));
    EXPECT_EQ(w->lblTotal->text(), "$ 22,50");

    // the print lists the liquidation's debits by imputation with their total
    dialogos.archivosVistaPrevia.push_back(carpeta() + "/modi.pdf");
    w->grd1->setRow(0);
    w->cmdImprimir->click();
    const QString texto = prueba::textoPdf(carpeta() + "/modi.pdf");
    EXPECT_TRUE(texto.contains("Velmo SA")) << texto.toStdString() << dialogos.mensajes().join("|").toStdString();
    EXPECT_TRUE(texto.contains("Cliente 123"));
    EXPECT_TRUE(texto.contains("22,50"));
}

// "Archivo Visa" and "Archivo Master" write the debits the search selected, as stored: after a
// search of the rejected debits only those go out again, and the one already charged never does.
TEST_F(VentanasTarjetas, ArchivoDeLaLiquidacionConLosDebitosBuscados)
{
    config::escribir("ParametrosEmpresa/NroComercioMaster1", "0087654321");
    const QString dia = bd::Fecha(QDate(2024, 6, 5));
    sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, VenT_NroLiq, "
        "VenT_NroTarj, VenT_PagId) VALUES "
        "(7, 1, 1250.50, 1, " + dia + ", 1, 57, '4111222233334444', 0), "
        "(123, 1, 830.75, 0, " + dia + ", 1, 57, '4111222233330123', 0), "
        "(1234, 1, 415.20, 0, " + dia + ", 1, 57, '4111222233331234', 0), "
        "(12345, 1, 99.99, 0, " + dia + ", 1, 58, '4111222233332345', 0)");
    auto* w = requerir(dynamic_cast<frmModiVenT*>(abrir("frmModiVenT")), "frmModiVenT");
    w->cboEmpresa2->setValue("1");
    w->fecha1->setDate(QDate(2024, 6, 5));
    w->txtNroLiq->setText("57");

    // fixed-width records of 100 characters, CR LF
    auto registro = [](std::initializer_list<QByteArray> campos) {
        QByteArray r;
        for (const QByteArray& c : campos) r += c;
        EXPECT_EQ(r.size(), 100) << r.constData();
        return r + "\r\n";
    };
    auto cabecera = [&](const char* nombre, const char* comercio) {
        return registro({"0", nombre, " ", comercio, "900000", "    ", "20240605", "0603", "0", QByteArray(57, ' '), "*"});
    };
    auto detalle = [&](const char* tarjeta, const char* secuencia, const char* centavos, const char* cod) {
        return registro({"1", tarjeta, "   ", secuencia, "20240605", "0005", centavos, cod, " ", QByteArray(28, ' '), "*"});
    };
    auto pie = [&](const char* nombre, const char* comercio, const char* cuantos, const char* total) {
        return registro({"9", nombre, " ", comercio, "900000", "    ", "20240605", "0603", cuantos, total, QByteArray(36, ' '), "*"});
    };
    struct Marca { QPushButton* boton; const char* archivo; const char* nombre; const char* comercio; };
    const Marca marcas[] = {{w->cmdVisa, "DEBLIQC.txt", "DEBLIQC", "0012345678"}, {w->cmdMaster, "DEBLIMC.TXT", "DEBLIMC", "0087654321"}};

    // the rejected: 830,75 + 415,20 = 1.245,95; 7's 1.250,50 was charged already
    w->optCuales[2]->setChecked(true);
    w->cmdBuscar->click();
    ASSERT_EQ(w->grd1->Rows(), 2) << dialogos.mensajes().join("|").toStdString();
    for (const Marca& m : marcas) {
        SCOPED_TRACE(m.archivo);
        dialogos.limpiar();
        m.boton->click();
        EXPECT_EQ(LeerV(carpeta() + "/D/krd/Velmo/" + m.archivo),
                  cabecera(m.nombre, m.comercio)
                      + detalle("4111222233330123", "00000001", "000000000083075", "000000000000123")
                      + detalle("4111222233331234", "00000002", "000000000041520", "000000000001234")
                      + pie(m.nombre, m.comercio, "0000002", "000000000124595"))
            << dialogos.mensajes().join("|").toStdString();
    }
    // the 128-character Master file of company 4 carries the same two, with the Master cards
    // stored since the search
    sql("UPDATE VenTarjetas SET VenT_NroTarj = '5' || SUBSTR(VenT_NroTarj, 2, 15) WHERE VenT_NroLiq = 57");
    config::escribir("ParametrosEmpresa/NroComercioMaster6", "66666666");
    QDir(carpeta()).mkpath("D/krd/Qel");
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (4, 'Qel SA')");
    w->cboEmpresa2->AddItem("4\tQel SA");
    w->cboEmpresa2->setValue("4");
    w->cmdMaster->click();
    auto registro128 = [](std::initializer_list<QByteArray> campos) {
        QByteArray r;
        for (const QByteArray& c : campos) r += c;
        EXPECT_EQ(r.size(), 128) << r.constData();
        return r + "\r\n";
    };
    EXPECT_EQ(LeerV(carpeta() + "/D/krd/Qel/DA168D.TXT"),
              registro128({"66666666", "1", "050624", "0000002", "000000000124595", QByteArray(91, ' ')})
                  + registro128({"66666666", "2", "5111222233330123", "000000000123", "00199901", "00000083075", "05/24", QByteArray(67, ' ')})
                  + registro128({"66666666", "2", "5111222233331234", "000000001234", "00199901", "00000041520", "05/24", QByteArray(67, ' ')}))
        << dialogos.mensajes().join("|").toStdString();
    w->cboEmpresa2->setValue("1");
    sql("UPDATE VenTarjetas SET VenT_NroTarj = '4' || SUBSTR(VenT_NroTarj, 2, 15) WHERE VenT_NroLiq = 57");

    // the collected alone; 123 collected at another workstation since the search is not added
    w->optCuales[1]->setChecked(true);
    w->cmdBuscar->click();
    ASSERT_EQ(w->grd1->Rows(), 1);
    sql("UPDATE VenTarjetas SET VenT_Cobrada = 1 WHERE VenT_Cliente = 123");
    for (const Marca& m : marcas) {
        SCOPED_TRACE(m.archivo);
        m.boton->click();
        EXPECT_EQ(LeerV(carpeta() + "/D/krd/Velmo/" + m.archivo),
                  cabecera(m.nombre, m.comercio) + detalle("4111222233334444", "00000001", "000000000125050", "000000000000007")
                      + pie(m.nombre, m.comercio, "0000001", "000000000125050"));
    }

    // the rejected again: 1234 collected since the search goes out no more
    w->optCuales[2]->setChecked(true);
    w->cmdBuscar->click();
    ASSERT_EQ(w->grd1->Rows(), 1);
    sql("UPDATE VenTarjetas SET VenT_Cobrada = 1 WHERE VenT_Cliente = 1234");
    for (const Marca& m : marcas) {
        SCOPED_TRACE(m.archivo);
        QFile::remove(carpeta() + "/D/krd/Velmo/" + m.archivo);
        dialogos.limpiar();
        m.boton->click();
        EXPECT_EQ(dialogos.mensajes(), QStringList{"No hay tarjetas presentadas"});
        EXPECT_FALSE(QFile::exists(carpeta() + "/D/krd/Velmo/" + m.archivo));
    }
}

// The printed liquidation lists every debit the file carries, a migrated customer whose
// imputation has no catalog row included: 1.210,00 + 605,00 = 1.815,00, on the presentation's
// print and on the liquidation window's.
TEST_F(VentanasTarjetas, LiquidacionImpresaConCadaDebitoDelArchivo)
{
    sql("DELETE FROM Imputacion WHERE Impu_Id = 0");
    cliente(2201, "Migrado SRL", 0);
    venta(123, "1210.00");
    venta(2201, "605.00");
    frmPreTarjeta* w = presentacion();
    w->cmdFiltrar->click();
    ASSERT_EQ(w->grd1->Rows(), 2) << dialogos.mensajes().join("|").toStdString();
    dialogos.archivosVistaPrevia.push_back(carpeta() + "/presentada.pdf");
    w->cmdDiskette->click();
    ASSERT_EQ(w->NroLiq, 1) << dialogos.mensajes().join(" | ").toStdString();
    const QByteArray archivo = LeerV(carpeta() + "/T/KRD/Velmo/DEBLIQC.txt");
    EXPECT_TRUE(archivo.contains("000000000121000000000000000123")) << archivo.constData();
    EXPECT_TRUE(archivo.contains("000000000060500000000000002201")) << archivo.constData();
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_NroLiq = 1"), 2);

    auto impreso = [&](const QString& pdf) {
        const QString texto = prueba::textoPdf(pdf);
        EXPECT_TRUE(texto.contains(QString::fromUtf8("Cantidad de débitos: 2"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains("1.815,00")) << texto.toStdString();
        EXPECT_TRUE(texto.contains("Migrado SRL")) << texto.toStdString();
    };
    impreso(carpeta() + "/presentada.pdf");

    auto* m = requerir(dynamic_cast<frmModiVenT*>(abrir("frmModiVenT")), "frmModiVenT");
    m->txtNroLiq->setText("1");
    m->cmdBuscar->click();
    ASSERT_EQ(m->grd1->Rows(), 2);
    dialogos.archivosVistaPrevia.push_back(carpeta() + "/liquidacion.pdf");
    m->cmdImprimir->click();
    impreso(carpeta() + "/liquidacion.pdf");
}

// The print lists the debits on screen with their own total: liquidation 57 searched with
// "Rechazados" prints Pereyra's 830.075,50 and Díaz's 415.020,25 (1.245.095,75), not Gómez's
// collected debit nor one stored in 57 since the search, whatever the number box says now; an
// amount corrected on screen prints corrected.
TEST_F(VentanasTarjetas, ImprimirListaLosDebitosDeLaBusqueda)
{
    cliente(301, "Pereyra Hnos");
    cliente(302, QString::fromUtf8("Díaz Construcciones"));
    cliente(303, QString::fromUtf8("Gómez SA"));
    cliente(304, "Torres SRL");
    const QString dia = bd::Fecha(QDate(2025, 6, 3));
    sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, VenT_NroLiq, "
        "VenT_NroTarj, VenT_PagId) VALUES "
        "(303, 1, 1210000.00, 1, " + dia + ", 1, 57, '4111222233330303', 0), "
        "(301, 1, 830075.50, 0, " + dia + ", 1, 57, '4111222233330301', 0), "
        "(302, 1, 415020.25, 0, " + dia + ", 1, 57, '4111222233330302', 0)");
    auto* w = requerir(dynamic_cast<frmModiVenT*>(abrir("frmModiVenT")), "frmModiVenT");
    w->txtNroLiq->setText("57");
    w->optCuales[2]->setChecked(true);
    w->cmdBuscar->click();
    ASSERT_EQ(w->grd1->Rows(), 2) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(w->lblTotal->text(), "$ 1.245.095,75");
    sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, VenT_NroLiq, "
        "VenT_NroTarj, VenT_PagId) VALUES (304, 1, 99999.99, 0, " + dia + ", 1, 57, '4111222233330304', 0)");
    w->optCuales[0]->setChecked(true);

    auto impreso = [&](const QString& nombre) {
        const QString pdf = carpeta() + "/" + nombre;
        dialogos.archivosVistaPrevia.push_back(pdf);
        w->cmdImprimir->click();
        return prueba::textoPdf(pdf);
    };
    QString texto = impreso("rechazados.pdf");
    EXPECT_TRUE(texto.contains("Pereyra Hnos") && texto.contains(QString::fromUtf8("Díaz Construcciones"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QString::fromUtf8("Gómez")) || texto.contains("Torres")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("830.075,50") && texto.contains("415.020,25")) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QString::fromUtf8("Cantidad de débitos: 2"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Total: $ 1.245.095,75")) << texto.toStdString();

    // Díaz corrected to 415.000,00 on screen, the number box moved to another liquidation:
    // 830.075,50 + 415.000,00 = 1.245.075,50
    const int diaz = columna(w->grd1, "Cliente").indexOf(QString::fromUtf8("Díaz Construcciones"));
    ASSERT_GE(diaz, 0);
    w->grd1->modelo()->setData(w->grd1->modelo()->index(diaz, w->grd1->indiceColumna("Importe")), "415000,00", Qt::EditRole);
    ASSERT_EQ(w->lblTotal->text(), "$ 1.245.075,50");
    w->txtNroLiq->setText("58");
    texto = impreso("corregido.pdf");
    EXPECT_TRUE(texto.contains("Total: $ 1.245.075,50")) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QString::fromUtf8("Liquidación Nro. 57"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains("Torres")) << texto.toStdString();
}

// A liquidation that runs onto a second page: every page names the company and the
// liquidation, the title opens the first page above the column captions, and an imputation's
// rows that go on to the next page go on under its heading.
TEST_F(VentanasTarjetas, CadaHojaDeLaLiquidacionNombraEmpresaLiquidacionEImputacion)
{
    sql("INSERT INTO Imputacion (Impu_Id, Impu_Desc) SELECT 11, 'Sucursal Norte' WHERE NOT EXISTS (SELECT 1 FROM Imputacion WHERE Impu_Id = 11)");
    sql("UPDATE Imputacion SET Impu_Desc = 'Sucursal Norte' WHERE Impu_Id = 11");
    // 30 debits of imputation 10, then 34 of imputation 11: about a dozen of these fit on the
    // first page after the first imputation's total
    QStringList filas;
    for (int i = 1; i <= 64; ++i) {
        const int cod = 2000 + i;
        cliente(cod, "Cliente " + QString::number(cod), i <= 30 ? 10 : 11);
        filas << QString("(%1, 1, %2.%3, 0, %4, 1, 57, '4111000%1', 0)")
                     .arg(cod).arg(1000 + 137 * i).arg(i % 100, 2, 10, QChar('0')).arg(bd::Fecha(QDate(2024, 5, 6)));
    }
    sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, VenT_NroLiq, "
        "VenT_NroTarj, VenT_PagId) VALUES " + filas.join(", "));
    auto* w = requerir(dynamic_cast<frmModiVenT*>(abrir("frmModiVenT")), "frmModiVenT");
    w->txtNroLiq->setText("57");
    w->cmdBuscar->click();
    ASSERT_EQ(w->grd1->Rows(), 64) << dialogos.mensajes().join("|").toStdString();
    const QString pdf = carpeta() + "/liq57.pdf";
    dialogos.archivosVistaPrevia.push_back(pdf);
    w->cmdImprimir->click();
    const QStringList paginas = prueba::textoPdf(pdf).split('\f', Qt::SkipEmptyParts);
    ASSERT_EQ(paginas.size(), 2) << prueba::textoPdf(pdf).toStdString();
    const QString liquidacion = QString::fromUtf8("Débitos con tarjeta Visa - Liquidación Nro. 57");
    for (const QString& p : paginas) {
        EXPECT_TRUE(p.contains("Velmo SA")) << p.toStdString();
        EXPECT_TRUE(p.contains(liquidacion)) << p.toStdString();
        EXPECT_LT(p.indexOf("Velmo SA"), p.indexOf(QString::fromUtf8("Código"))) << p.toStdString();
    }
    // imputation 11 starts on page 1 and goes on, under its heading, on page 2
    EXPECT_TRUE(paginas[0].contains(QString::fromUtf8("Imputación: Sucursal Norte")) && paginas[0].contains("Cliente 2031"));
    EXPECT_FALSE(paginas[1].contains(QString::fromUtf8("Imputación: General"))) << paginas[1].toStdString();
    EXPECT_TRUE(paginas[1].contains(QString::fromUtf8("Imputación: Sucursal Norte")) && paginas[1].contains("Cliente 2064"))
        << paginas[1].toStdString();
    EXPECT_LT(paginas[1].indexOf(QString::fromUtf8("Imputación: Sucursal Norte")), paginas[1].indexOf("Cliente 20"));
}

// The same vouchers are presented once: "Procesar" and "Armar Diskette" again for the same
// customers, brand, account and date are refused in words, naming the customers and the
// liquidation that holds them; nothing is stored and the file sent stays as it was. Another
// date is another presentation.
TEST_F(VentanasTarjetas, LosMismosComprobantesSePresentanUnaVez)
{
    cliente(1501, QString::fromUtf8("González Hnos"));
    cliente(1502, "Pereyra SA");
    venta(1501, "18150.00", QDate(2025, 5, 2));
    venta(1502, "7260.00", QDate(2025, 5, 2));
    frmPreTarjeta* w = presentacion();
    w->fecProceso->setDate(QDate(2025, 5, 1));
    w->cmdFiltrar->click();
    ASSERT_EQ(w->grd1->Rows(), 2);
    EXPECT_EQ(w->lblTotal->text(), "$ 25.410,00");
    dialogos.archivosVistaPrevia.push_back(carpeta() + "/mayo.pdf");
    w->cmdDiskette->click();
    ASSERT_EQ(w->NroLiq, 1) << dialogos.mensajes().join(" | ").toStdString();
    const QString ruta = carpeta() + "/T/KRD/Velmo/DEBLIQC.txt";
    const QByteArray enviado = LeerV(ruta);

    dialogos.limpiar();
    w->cmdFiltrar->click();
    w->cmdDiskette->click();
    const QString dicho = dialogos.mensajes().join("|");
    EXPECT_TRUE(dicho.contains(QString::fromUtf8("No se guardó la presentación"))) << dicho.toStdString();
    EXPECT_TRUE(dicho.contains(QString::fromUtf8("1501 - González Hnos (liquidación 1)"))) << dicho.toStdString();
    EXPECT_TRUE(dicho.contains(QString::fromUtf8("1502 - Pereyra SA (liquidación 1)"))) << dicho.toStdString();
    EXPECT_FALSE(dicho.contains("Nro. Liquidacion")) << dicho.toStdString();
    EXPECT_EQ(w->NroLiq, 1);
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas"), 2);
    EXPECT_EQ(cuantos("SELECT COUNT(DISTINCT VenT_NroLiq) FROM VenTarjetas"), 1);
    EXPECT_EQ(LeerV(ruta), enviado);

    // June's vouchers presented on 01/06/2025 are another presentation
    venta(1501, "18150.00", QDate(2025, 6, 2));
    w->fecProceso->setDate(QDate(2025, 6, 1));
    w->cmdFiltrar->click();
    ASSERT_EQ(w->grd1->Rows(), 1);
    dialogos.archivosVistaPrevia.push_back(carpeta() + "/junio.pdf");
    w->cmdDiskette->click();
    EXPECT_EQ(w->NroLiq, 2) << dialogos.mensajes().join(" | ").toStdString();
}

// A debit the processor refused and the office presented again (a search of the rejected,
// "Archivo Visa") is settled by the charge that answers it and leaves "Rechazados"; July's own
// charge of the same amount, out before that answer came, books its own receipt.
TEST_F(VentanasTarjetas, RechazadoPresentadoDeNuevoSeSaldaAlCobrarse)
{
    for (bool julio : {false, true}) {
        SCOPED_TRACE(julio ? "July's liquidation out first" : "June alone");
        for (const char* t : {"Pagos", "VenTarjetas", "TarjetasRetornos", "TarjetasRetornosRegistros"}) sql(QString("DELETE FROM ") + t);
        auto liquidacion = [&](int nro, const QDate& dia) {
            const QString d = bd::Fecha(dia), n = QString::number(nro);
            sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, VenT_NroLiq, "
                "VenT_NroTarj, VenT_PagId) VALUES (7, 1, 1250.50, 1, " + d + ", 1, " + n + ", '4111222233334444', 0), "
                "(123, 1, 15.75, 1, " + d + ", 1, " + n + ", '4111222233330123', 0)");
        };
        liquidacion(57, QDate(2025, 6, 5));
        auto* w = requerir(dynamic_cast<frmModiVenT*>(abrir("frmModiVenT")), "frmModiVenT");
        auto* r = requerir(dynamic_cast<frmVisaRetorno*>(abrir("frmVisaRetorno")), "frmVisaRetorno");
        w->cboEmpresa2->setValue("1");
        auto buscar = [&](int nro, int cuales) {
            w->txtNroLiq->setText(QString::number(nro));
            w->optCuales[cuales]->setChecked(true);
            w->cmdBuscar->click();
        };
        // the searched debits go out, the processor answers (refusing rechazar) and the answer is booked
        auto presentarYCobrar = [&](int nro, int cuales, const QDate& dia, const char* rechazar, const char* nombre) {
            buscar(nro, cuales);
            w->fecha1->setDate(dia);
            w->cmdVisa->click();
            const QString presentado = carpeta() + "/D/krd/Velmo/DEBLIQC.txt", ruta = carpeta() + "/" + nombre;
            QStringList args{QString(QEL_TEST_PEERS) + "/tarjetas_server.py", presentado, ruta};
            if (*rechazar) args << "--rechazar" << rechazar;
            QProcess proc;
            proc.start("python3", args);
            EXPECT_TRUE(prueba::Terminado(proc));
            EXPECT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().toStdString();
            dialogos.archivos.push_back(ruta);
            r->cmdBuscar->click();
            r->fecPago->setDate(dia.addDays(10));
            dialogos.limpiar();
            r->cmdProcesar->click();
            return dialogos.mensajes().join("|");
        };
        auto debito = [&](int liq, const char* que) {
            return valor(QString("SELECT ") + que + " FROM VenTarjetas WHERE VenT_Cliente = 123 AND VenT_NroLiq = " + QString::number(liq)).toInt();
        };

        // June: 7 charged, 123 refused
        QString dicho = presentarYCobrar(57, 0, QDate(2025, 6, 5), "123", "RD0605.txt");
        EXPECT_TRUE(dicho.contains("1 pagos registrados") && dicho.contains("1 pagos rechazados")) << dicho.toStdString();
        EXPECT_EQ(debito(57, "VenT_Cobrada"), 0);
        if (julio) liquidacion(58, QDate(2025, 7, 5));

        // 123 presented again from the rejected of 57, and charged
        dicho = presentarYCobrar(57, 2, QDate(2025, 6, 20), "", "RD0620.txt");
        EXPECT_TRUE(dicho.contains("1 pagos registrados")) << dicho.toStdString();
        EXPECT_FALSE(dicho.contains("ya estaban cobrados")) << dicho.toStdString();
        EXPECT_GT(debito(57, "VenT_PagId"), 0);
        EXPECT_EQ(debito(57, "VenT_Cobrada"), 1);
        dialogos.limpiar();
        buscar(57, 2);
        EXPECT_EQ(dialogos.ultimo(), "No hay tarjetas presentadas");

        if (julio) {
            EXPECT_EQ(debito(58, "VenT_PagId"), 0);
            dicho = presentarYCobrar(58, 0, QDate(2025, 7, 5), "", "RD0705.txt");
            EXPECT_TRUE(dicho.contains("2 pagos registrados")) << dicho.toStdString();
            EXPECT_FALSE(dicho.contains("ya estaban cobrados")) << dicho.toStdString();
            EXPECT_GT(debito(58, "VenT_PagId"), 0);
            EXPECT_NE(debito(58, "VenT_PagId"), debito(57, "VenT_PagId"));
        }

        // "Generar Cobranza" over June finds both debits settled
        buscar(57, 0);
        ASSERT_EQ(w->grd1->Rows(), 2);
        w->fecPago->setDate(QDate(2025, 7, 20));
        w->cmdCobranza->click();
        EXPECT_TRUE(dialogos.ultimo().startsWith("0 Pagos grabados")) << dialogos.ultimo().toStdString();
        // one receipt per charge
        EXPECT_EQ(cuantos("SELECT COUNT(*) FROM Pagos WHERE Pag_Cliente = 123 AND Pag_Importe = 15.75"), julio ? 2 : 1);
        EXPECT_EQ(cuantos("SELECT COUNT(*) FROM Pagos WHERE Pag_Cliente = 7 AND Pag_Importe = 1250.50"), julio ? 2 : 1);
        EXPECT_EQ(cuantos("SELECT COUNT(*) FROM Pagos"), julio ? 4 : 2);
        EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_PagId = 0"), 0);
    }
}

// June's liquidation 57: Gómez charged, Pereyra refused, written again from "Rechazados" and
// charged by the processor. Whatever road settles Pereyra's June debit (the processor's return,
// the hand tick saved with "Aplicar Cambios" and then "Generar Cobranza", or the tick alone with
// "Generar Cobranza" after July, or the tick with "Generar Cobranza" and no "Aplicar Cambios"),
// it no longer waits for an answer: July's liquidation 58,
// presented at the same amounts and charged, books July's receipts.
TEST_F(VentanasTarjetas, DebitoSaldadoPorCualquierCaminoNoEsperaRespuesta)
{
    sql(QString::fromUtf8("UPDATE Clientes SET Cli_Nombre = 'Gómez' WHERE Cli_Cod = 7"));
    sql("UPDATE Clientes SET Cli_Nombre = 'Pereyra' WHERE Cli_Cod = 123");
    venta(7, "12505.00", QDate(2025, 7, 2));
    venta(123, "18150.00", QDate(2025, 7, 2));
    enum Camino { Retorno, TildeYCobranza, TildeYCobranzaDespues, TildeSinAplicar };
    struct Caso { const char* que; Camino camino; };
    const QList<Caso> casos{{"the processor's return", Retorno},
                            {"tick, Aplicar Cambios, Generar Cobranza", TildeYCobranza},
                            {"tick, Aplicar Cambios; Generar Cobranza after July", TildeYCobranzaDespues},
                            {"tick, Generar Cobranza without Aplicar Cambios", TildeSinAplicar}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.que);
        for (const char* t : {"Pagos", "VenTarjetas", "TarjetasRetornos", "TarjetasRetornosRegistros"}) sql(QString("DELETE FROM ") + t);
        const QString junio = bd::Fecha(QDate(2025, 6, 2));
        sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, VenT_NroLiq, "
            "VenT_NroTarj, VenT_PagId) VALUES (7, 1, 12505.00, 1, " + junio + ", 1, 57, '4111222233334444', 0), "
            "(123, 1, 18150.00, 1, " + junio + ", 1, 57, '4111222233330123', 0)");
        auto* w = requerir(dynamic_cast<frmModiVenT*>(abrir("frmModiVenT")), "frmModiVenT");
        auto* r = requerir(dynamic_cast<frmVisaRetorno*>(abrir("frmVisaRetorno")), "frmVisaRetorno");
        w->cboEmpresa2->setValue("1");
        auto buscar = [&](int cuales) {
            w->txtNroLiq->setText("57");
            w->optCuales[cuales]->setChecked(true);
            w->cmdBuscar->click();
        };
        // the processor answers the file presentado (refusing rechazar) in nombre
        auto procesador = [&](const QString& presentado, const char* rechazar, const char* nombre) {
            const QString ruta = carpeta() + "/" + nombre;
            QStringList args{QString(QEL_TEST_PEERS) + "/tarjetas_server.py", presentado, ruta};
            if (*rechazar) args << "--rechazar" << rechazar;
            QProcess proc;
            proc.start("python3", args);
            EXPECT_TRUE(prueba::Terminado(proc));
            EXPECT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().toStdString();
            return ruta;
        };
        auto incorporar = [&](const QString& ruta, const QDate& dia) {
            dialogos.archivos.push_back(ruta);
            r->cmdBuscar->click();
            r->fecPago->setDate(dia);
            dialogos.limpiar();
            r->cmdProcesar->click();
            return dialogos.mensajes().join("|");
        };
        auto cobranza = [&](const QDate& dia) {
            w->fecPago->setDate(dia);
            dialogos.limpiar();
            w->cmdCobranza->click();
            return dialogos.ultimo();
        };
        const QString rearmado = carpeta() + "/D/krd/Velmo/DEBLIQC.txt";

        // June's return: Gómez charged, Pereyra refused
        buscar(0);
        w->fecha1->setDate(QDate(2025, 6, 2));
        w->cmdVisa->click();
        QString dicho = incorporar(procesador(rearmado, "123", "RD0610.txt"), QDate(2025, 6, 10));
        EXPECT_TRUE(dicho.contains("1 pagos registrados") && dicho.contains("1 pagos rechazados")) << dicho.toStdString();

        // Pereyra written again from "Rechazados", and charged
        buscar(2);
        ASSERT_EQ(w->grd1->Rows(), 1);
        w->fecha1->setDate(QDate(2025, 6, 20));
        w->cmdVisa->click();
        const QString cargo = procesador(rearmado, "", "RD0625.txt");
        if (k.camino == Retorno) {
            dicho = incorporar(cargo, QDate(2025, 6, 25));
            EXPECT_TRUE(dicho.contains("1 pagos registrados")) << dicho.toStdString();
        } else {
            // the office learns of the charge and ticks him collected
            w->grd1->setCelda(0, "Cobrada", "1");
            if (k.camino != TildeSinAplicar) w->cmdEliminarRecha->click();
            if (k.camino != TildeYCobranzaDespues) EXPECT_TRUE(cobranza(QDate(2025, 6, 25)).startsWith("1 Pagos grabados")) << dialogos.ultimo().toStdString();
            if (k.camino == TildeSinAplicar) {
                // the tick went in with the receipt: taking it back now is refused in words
                w->grd1->setCelda(0, "Cobrada", "0");
                dialogos.limpiar();
                w->cmdEliminarRecha->click();
                EXPECT_TRUE(dialogos.ultimo().contains("ya fue cobrado con un recibo")) << dialogos.ultimo().toStdString();
                EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_Cobrada = 0"), 0);
            }
        }

        // July: liquidation 58 presents both again at the same amounts, and both are charged
        frmPreTarjeta* p = presentacion();
        p->fecProceso->setDate(QDate(2025, 7, 2));
        p->cmdFiltrar->click();
        ASSERT_EQ(p->grd1->Rows(), 2) << dialogos.mensajes().join("|").toStdString();
        EXPECT_EQ(p->lblTotal->text(), "$ 30.655,00");
        dialogos.archivosVistaPrevia.push_back(carpeta() + "/julio.pdf");
        p->cmdDiskette->click();
        ASSERT_EQ(p->NroLiq, 58) << dialogos.mensajes().join(" | ").toStdString();
        dicho = incorporar(procesador(carpeta() + "/T/KRD/Velmo/DEBLIQC.txt", "", "RD0710.txt"), QDate(2025, 7, 10));
        EXPECT_TRUE(dicho.contains("2 pagos registrados")) << dicho.toStdString();
        EXPECT_FALSE(dicho.contains("ya estaban cobrados")) << dicho.toStdString();

        if (k.camino == TildeYCobranzaDespues) {
            buscar(0);
            EXPECT_TRUE(cobranza(QDate(2025, 7, 12)).startsWith("1 Pagos grabados")) << dialogos.ultimo().toStdString();
        }
        // two receipts each: Pereyra 18.150,00 + 18.150,00 = 36.300,00; Gómez 12.505,00 + 12.505,00 = 25.010,00
        EXPECT_EQ(cuantos("SELECT COUNT(*) FROM Pagos WHERE Pag_Cliente = 123"), 2);
        EXPECT_EQ(Moneda::desdeVariant(valor("SELECT SUM(Pag_Importe) FROM Pagos WHERE Pag_Cliente = 123")).formatoMoneda(), "$ 36.300,00");
        EXPECT_EQ(cuantos("SELECT COUNT(*) FROM Pagos WHERE Pag_Cliente = 7"), 2);
        EXPECT_EQ(Moneda::desdeVariant(valor("SELECT SUM(Pag_Importe) FROM Pagos WHERE Pag_Cliente = 7")).formatoMoneda(), "$ 25.010,00");
        // every debit settled by its own receipt
        EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas WHERE COALESCE(VenT_PagId, 0) = 0"), 0);
        EXPECT_EQ(cuantos("SELECT COUNT(DISTINCT VenT_PagId) FROM VenTarjetas"), 4);
        dialogos.limpiar();
        buscar(2);
        EXPECT_EQ(dialogos.ultimo(), "No hay tarjetas presentadas");
    }
}

// Sosa's 8.420,35 of 03/06/2025 went out as liquidation 50 (previous version, companies unknown)
// and 51: one debit. The return of the 10th refuses 50 and the office lists it with "Rechazados";
// then 51 is charged by the return of the 12th, or settled by "Generar Cobranza" at another
// workstation. From then on the debit is collected: "Archivo Visa" from the rows read before
// writes nothing, "Rechazados" lists nothing, 50 shows collected and taking its tick back is
// refused in words, and "Generar Cobranza" names the copy instead of booking it again.
TEST_F(VentanasTarjetas, CobradoEnSuCopiaNoSeOfreceParaPresentarDeNuevo)
{
    cliente(1620, "Sosa");
    const QString rearmado = carpeta() + "/D/krd/Velmo/DEBLIQC.txt";
    for (bool porRetorno : {true, false}) {
        SCOPED_TRACE(porRetorno ? "51 charged by the return of the 12th" : "51 settled by Generar Cobranza");
        for (const char* t : {"Pagos", "VenTarjetas", "TarjetasRetornos", "TarjetasRetornosRegistros"}) sql(QString("DELETE FROM ") + t);
        QFile::remove(rearmado);
        const QString junio = bd::Fecha(QDate(2025, 6, 3));
        sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, VenT_NroLiq, "
            "VenT_NroTarj, VenT_PagId, VenT_Empresas) VALUES (1620, 1, 8420.35, 1, " + junio + ", 1, 50, '411100001620', 0, NULL), "
            "(1620, 1, 8420.35, 1, " + junio + ", 1, 51, '411100001620', 0, '1')");
        auto* w = requerir(dynamic_cast<frmModiVenT*>(abrir("frmModiVenT")), "frmModiVenT");
        auto* r = requerir(dynamic_cast<frmVisaRetorno*>(abrir("frmVisaRetorno")), "frmVisaRetorno");
        w->cboEmpresa2->setValue("1");
        auto buscar = [&](int cuales) { buscarLiquidacion(w, 50, cuales); };
        auto incorporar = [&](const char* ce, const QDate& dia) { return incorporarRetorno(r, LineaV("01620", "842035", ce), dia); };

        QString dicho = incorporar("51", QDate(2025, 6, 10));
        EXPECT_TRUE(dicho.contains("1 pagos rechazados")) << dicho.toStdString();
        buscar(2);
        ASSERT_EQ(w->grd1->Rows(), 1) << dialogos.mensajes().join("|").toStdString();
        if (porRetorno) {
            dicho = incorporar("00", QDate(2025, 6, 12));
            EXPECT_TRUE(dicho.contains("1 pagos registrados")) << dicho.toStdString();
        } else {
            clsVenTarjetas v;
            bd::RS rs = v.leoVenT("VenT_NroLiq = 51");
            ASSERT_TRUE(rs);
            clsPagos p;
            const tarjetas::ResultadoCobranza c = tarjetas::GeneroCobranza(
                {{rs->campo("VenT_Id").entero(), 1620, MV("8420,35"), 1, true}}, QDate(2025, 6, 12), p);
            ASSERT_TRUE(c.Ok) << c.Error.toStdString();
            EXPECT_EQ(c.Grabados, 1);
        }

        // the refused rows read before: nothing of the debit is written again
        w->fecha1->setDate(QDate(2025, 6, 20));
        dialogos.limpiar();
        w->cmdVisa->click();
        EXPECT_EQ(dialogos.ultimo(), "No hay tarjetas presentadas");
        EXPECT_FALSE(QFile::exists(rearmado));
        buscar(2);
        EXPECT_EQ(dialogos.ultimo(), "No hay tarjetas presentadas");

        // collected, and kept so by hand
        buscar(0);
        ASSERT_EQ(w->grd1->Rows(), 1);
        EXPECT_EQ(w->grd1->celda(0, "Cobrada"), "1");
        w->grd1->setCelda(0, "Cobrada", "0");
        dialogos.limpiar();
        w->cmdEliminarRecha->click();
        EXPECT_EQ(dialogos.mensajes(), QStringList{QString::fromUtf8("Ese débito ya se cobró en su copia de la liquidación 51: no puede quedar "
                                                                     "rechazado, se cobraría dos veces al presentarlo de nuevo.")});
        EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas WHERE COALESCE(VenT_Cobrada, 1) = 0"), 0);

        buscar(0);
        w->fecPago->setDate(QDate(2025, 6, 20));
        w->cmdCobranza->click();
        EXPECT_EQ(dialogos.ultimo(), QString::fromUtf8("0 Pagos grabados\r\nEstos débitos ya se cobraron en otra liquidación y no se "
                                                       "grabaron de nuevo:\r\n1620 - Sosa: $ 8.420,35 (liquidación 51)"));
        EXPECT_EQ(cuantos("SELECT COUNT(*) FROM Pagos WHERE Pag_Cliente = 1620"), 1);
    }
}

// Sosa's 8.420,35 of 03/06/2025 stands in 50 (previous version), 51 and 52 (company 1's vouchers
// both, 52 refused and stored at 8.240,35 by mistake); the return of the 10th charges 50. Neither
// a hand tick taken off 51 nor 52's amount corrected to the charged one may leave a presentation
// of that debit refused, to be written again: both are refused in words and nothing changes.
TEST_F(VentanasTarjetas, AManoNadaDeUnDebitoCobradoEnSuCopiaQuedaRechazado)
{
    cliente(1620, "Sosa");
    const QString junio = bd::Fecha(QDate(2025, 6, 3));
    sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, VenT_NroLiq, "
        "VenT_NroTarj, VenT_PagId, VenT_Empresas) VALUES (1620, 1, 8420.35, 1, " + junio + ", 1, 50, '411100001620', 0, NULL), "
        "(1620, 1, 8420.35, 1, " + junio + ", 1, 51, '411100001620', 0, '1'), "
        "(1620, 1, 8240.35, 0, " + junio + ", 1, 52, '411100001620', 0, '1')");
    auto* r = requerir(dynamic_cast<frmVisaRetorno*>(abrir("frmVisaRetorno")), "frmVisaRetorno");
    incorporarRetorno(r, LineaV("01620", "842035", "00"), QDate(2025, 6, 10));
    ASSERT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_NroLiq = 50 AND VenT_PagId > 0"), 1)
        << dialogos.mensajes().join("|").toStdString();

    auto* w = requerir(dynamic_cast<frmModiVenT*>(abrir("frmModiVenT")), "frmModiVenT");
    auto buscar = [&](int nro, int cuales) { buscarLiquidacion(w, nro, cuales); };
    const QStringList rehusado{QString::fromUtf8("Ese débito ya se cobró en su copia de la liquidación 50: no puede quedar rechazado, se "
                                                 "cobraría dos veces al presentarlo de nuevo.")};
    buscar(51, 0);
    ASSERT_EQ(w->grd1->Rows(), 1);
    w->grd1->setCelda(0, "Cobrada", "0");
    dialogos.limpiar();
    w->cmdEliminarRecha->click();
    EXPECT_EQ(dialogos.mensajes(), rehusado);
    buscar(51, 2);
    EXPECT_EQ(dialogos.ultimo(), "No hay tarjetas presentadas");

    buscar(52, 2);
    ASSERT_EQ(w->grd1->Rows(), 1);
    dialogos.limpiar();
    w->grd1->modelo()->setData(w->grd1->modelo()->index(0, w->grd1->indiceColumna("Importe")), "8420,35", Qt::EditRole);
    EXPECT_EQ(dialogos.mensajes(), rehusado);
    EXPECT_EQ(w->grd1->celda(0, "Importe"), "$ 8.240,35");
    EXPECT_EQ(Moneda::desdeVariant(valor("SELECT VenT_Importe FROM VenTarjetas WHERE VenT_NroLiq = 52")).formatoMoneda(), "$ 8.240,35");
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_Cobrada = 0 AND VenT_Importe = 8420.35"), 0);
}

// An earlier version left Sosa's 8.420,35 of liquidation 50 refused after the processor charged
// its copy in 51; Pereyra's 830.075,50 of 50 stands refused alone. "Rechazados" of 50 and
// "Archivo Visa": the file carries Pereyra's debit only, Sosa's is named as charged in its copy
// and is not marked presented again.
TEST_F(VentanasTarjetas, ArchivoDeRechazadosDejaFueraLoCobradoEnSuCopia)
{
    cliente(1620, "Sosa");
    cliente(1730, "Pereyra");
    const QString rearmado = carpeta() + "/D/krd/Velmo/DEBLIQC.txt";
    const QString junio = bd::Fecha(QDate(2025, 6, 3));
    sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, VenT_NroLiq, "
        "VenT_NroTarj, VenT_PagId, VenT_Empresas) VALUES (1620, 1, 8420.35, 1, " + junio + ", 1, 50, '4111000000001620', 0, NULL), "
        "(1730, 1, 830075.50, 1, " + junio + ", 1, 50, '4111000000001730', 0, NULL), "
        "(1620, 1, 8420.35, 1, " + junio + ", 1, 51, '4111000000001620', 0, '1')");
    auto* r = requerir(dynamic_cast<frmVisaRetorno*>(abrir("frmVisaRetorno")), "frmVisaRetorno");
    QString dicho = incorporarRetorno(r, LineaV("01620", "842035", "51") + "\r\n" + LineaV("01730", "83007550", "51"), QDate(2025, 6, 10));
    EXPECT_TRUE(dicho.contains("2 pagos rechazados")) << dicho.toStdString();
    dicho = incorporarRetorno(r, LineaV("01620", "842035", "00"), QDate(2025, 6, 12));
    EXPECT_TRUE(dicho.contains("1 pagos registrados")) << dicho.toStdString();
    ASSERT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_NroLiq = 51 AND VenT_PagId > 0"), 1);
    // what an earlier version left: 50's copy still refused
    sql("UPDATE VenTarjetas SET VenT_Cobrada = 0, VenT_Representada = 0 WHERE VenT_NroLiq = 50");

    auto* w = requerir(dynamic_cast<frmModiVenT*>(abrir("frmModiVenT")), "frmModiVenT");
    w->cboEmpresa2->setValue("1");
    buscarLiquidacion(w, 50, 2);
    ASSERT_EQ(w->grd1->Rows(), 2) << dialogos.mensajes().join("|").toStdString();
    w->fecha1->setDate(QDate(2025, 6, 20));
    dialogos.limpiar();
    w->cmdVisa->click();
    const QByteArray archivo = LeerV(rearmado);
    EXPECT_TRUE(archivo.contains("000000083007550")) << archivo.constData();
    EXPECT_FALSE(archivo.contains("000000000842035")) << archivo.constData();
    const QString mensajes = dialogos.mensajes().join("|");
    EXPECT_TRUE(mensajes.contains(QString::fromUtf8("1620 - Sosa: $ 8.420,35 (cobrado en su copia, liquidación 51)")))
        << mensajes.toStdString();
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_Representada = 1 AND VenT_Cliente = 1730"), 1);
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_Representada = 1 AND VenT_Cliente = 1620"), 0);

    // Sosa's alone: nothing is written
    sql("UPDATE VenTarjetas SET VenT_Cobrada = 1 WHERE VenT_Cliente = 1730");
    QFile::remove(rearmado);
    buscarLiquidacion(w, 50, 2);
    ASSERT_EQ(w->grd1->Rows(), 1);
    dialogos.limpiar();
    w->cmdVisa->click();
    EXPECT_FALSE(QFile::exists(rearmado));
    EXPECT_TRUE(dialogos.mensajes().join("|").contains(QString::fromUtf8("1620 - Sosa: $ 8.420,35 (cobrado en su copia, liquidación 51)")))
        << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_Representada = 1 AND VenT_Cliente = 1620"), 0);
}

// Visa, account Velmo, 01/05/2025: company 1's vouchers go out as liquidation 1; company 2's
// vouchers of the same customers are other debits and go out as liquidation 2. The same vouchers
// again, alone or with others, are refused in words without advising to write a sent liquidation
// again; nothing is stored and the file sent stays as it was.
TEST_F(VentanasTarjetas, OtraEmpresaEnLaMismaCuentaEsOtroDebito)
{
    cliente(1501, QString::fromUtf8("González Hnos"));
    cliente(1502, "Pereyra SA");
    venta(1501, "18150.00", QDate(2025, 5, 2));
    venta(1501, "7260.00", QDate(2025, 5, 3), 1, 10, 2);
    venta(1502, "5445.00", QDate(2025, 5, 3), 1, 10, 2);
    frmPreTarjeta* w = presentacion();
    w->fecProceso->setDate(QDate(2025, 5, 1));
    auto empresas = [&](std::initializer_list<int> filas) {
        w->lstEmp->clearSelection();
        for (int f : filas) w->lstEmp->item(f)->setSelected(true);
        w->cmdFiltrar->click();
    };
    const QString ruta = carpeta() + "/T/KRD/Velmo/DEBLIQC.txt";
    empresas({0});
    ASSERT_EQ(w->grd1->Rows(), 1);
    dialogos.archivosVistaPrevia.push_back(carpeta() + "/uno.pdf");
    w->cmdDiskette->click();
    ASSERT_EQ(w->NroLiq, 1) << dialogos.mensajes().join(" | ").toStdString();

    // company 2 ticked, same account and date: 7.260,00 + 5.445,00 = 12.705,00
    empresas({1});
    ASSERT_EQ(w->grd1->Rows(), 2);
    EXPECT_EQ(w->lblTotal->text(), "$ 12.705,00");
    dialogos.limpiar();
    dialogos.archivosVistaPrevia.push_back(carpeta() + "/dos.pdf");
    w->cmdDiskette->click();
    ASSERT_EQ(w->NroLiq, 2) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_NroLiq = 2"), 2);
    EXPECT_EQ(Moneda::desdeVariant(valor("SELECT SUM(VenT_Importe) FROM VenTarjetas WHERE VenT_NroLiq = 2")).formatoMoneda(), "$ 12.705,00");
    EXPECT_EQ(Moneda::desdeVariant(valor("SELECT VenT_Importe FROM VenTarjetas WHERE VenT_NroLiq = 2 AND VenT_Cliente = 1501")).formatoMoneda(),
              "$ 7.260,00");
    const QByteArray enviado = LeerV(ruta);
    EXPECT_TRUE(enviado.contains("000000000726000000000000001501")) << enviado.constData();
    EXPECT_TRUE(enviado.contains("000000000544500000000000001502")) << enviado.constData();

    // the same vouchers again: company 1 alone, company 2 alone, both (González 25.410,00 holds
    // liquidation 1's voucher)
    struct Caso { std::initializer_list<int> filas; QStringList nombrados, no; };
    const QList<Caso> casos{
        {{0}, {QString::fromUtf8("1501 - González Hnos (liquidación 1): $ 18.150,00")}, {"1502", QString::fromUtf8("liquidación 2")}},
        {{1}, {QString::fromUtf8("1501 - González Hnos (liquidación 2): $ 7.260,00"), "1502 - Pereyra SA (liquidación 2): $ 5.445,00"},
         {QString::fromUtf8("liquidación 1")}},
        {{0, 1}, {QString::fromUtf8("1501 - González Hnos (liquidación 1)"), QString::fromUtf8("1501 - González Hnos (liquidación 2)"),
                  "1502 - Pereyra SA (liquidación 2)"}, {}},
    };
    for (const Caso& k : casos) {
        empresas(k.filas);
        dialogos.limpiar();
        w->cmdDiskette->click();
        const QString dicho = dialogos.mensajes().join("|");
        EXPECT_TRUE(dicho.contains(QString::fromUtf8("No se guardó la presentación"))) << dicho.toStdString();
        for (const QString& n : k.nombrados) EXPECT_TRUE(dicho.contains(n)) << n.toStdString() << " in " << dicho.toStdString();
        for (const QString& n : k.no) EXPECT_FALSE(dicho.contains(n)) << n.toStdString() << " in " << dicho.toStdString();
        // no advice to add the debit to a liquidation already sent
        EXPECT_FALSE(dicho.contains("Agregar")) << dicho.toStdString();
        EXPECT_FALSE(dicho.contains("Nro. Liquidacion")) << dicho.toStdString();
        EXPECT_EQ(w->NroLiq, 2);
        EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas"), 3);
        EXPECT_EQ(LeerV(ruta), enviado);
    }
}

// Visa, Velmo, 01/05/2025: both companies ticked, González owes company 1's voucher alone and goes
// out as liquidation 1. Company 2 then bills him 7.260,00: ticking company 2 presents that voucher,
// never presented, as liquidation 2.
TEST_F(VentanasTarjetas, EmpresaMarcadaSinComprobantesDelClienteNoLosPresento)
{
    cliente(1501, QString::fromUtf8("González Hnos"));
    venta(1501, "18150.00", QDate(2025, 5, 2));
    frmPreTarjeta* w = presentacion();
    w->fecProceso->setDate(QDate(2025, 5, 1));
    auto empresas = [&](std::initializer_list<int> filas) {
        w->lstEmp->clearSelection();
        for (int f : filas) w->lstEmp->item(f)->setSelected(true);
        w->cmdFiltrar->click();
    };
    empresas({0, 1});
    ASSERT_EQ(w->grd1->Rows(), 1);
    dialogos.archivosVistaPrevia.push_back(carpeta() + "/uno.pdf");
    w->cmdDiskette->click();
    ASSERT_EQ(w->NroLiq, 1) << dialogos.mensajes().join(" | ").toStdString();

    venta(1501, "7260.00", QDate(2025, 5, 3), 1, 10, 2);
    empresas({1});
    ASSERT_EQ(w->grd1->Rows(), 1);
    EXPECT_EQ(w->lblTotal->text(), "$ 7.260,00");
    dialogos.limpiar();
    dialogos.archivosVistaPrevia.push_back(carpeta() + "/dos.pdf");
    w->cmdDiskette->click();
    ASSERT_EQ(w->NroLiq, 2) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(Moneda::desdeVariant(valor("SELECT VenT_Importe FROM VenTarjetas WHERE VenT_NroLiq = 2 AND VenT_Cliente = 1501")).formatoMoneda(),
              "$ 7.260,00");
    // both companies again: the 18.150,00 voucher went out in liquidation 1
    empresas({0, 1});
    dialogos.limpiar();
    w->cmdDiskette->click();
    EXPECT_TRUE(dialogos.mensajes().join("|").contains(QString::fromUtf8("1501 - González Hnos (liquidación 1)")))
        << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas"), 2);
}

// The liquidation's COMMIT meets its connection cut while last month's file waits in the folder:
// after the server stored it, its answer lost (asked, told stored, the new file in place);
// before the COMMIT reached it (told not stored, the old file kept, no stray; stored with its
// file at the next press); either one with the server then out of reach (told it cannot be
// known, the new file kept apart; once the server is back the next press in a new window puts
// the stored liquidation's file in place, or stores the one that was not). One liquidation,
// its own file.
TEST_F(VentanasTarjetas, CorteAlGuardarLaLiquidacionConservaSuArchivo)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
    cliente(1501, QString::fromUtf8("González Hnos"));
    venta(1501, "18150.00", QDate(2025, 5, 2));
    const QString ruta = carpeta() + "/T/KRD/Velmo/DEBLIQC.txt";
    const QByteArray abril = "0DEBLIQC liquidación de abril\r\n";
    auto armar = [&](frmPreTarjeta* w) {
        w->fecProceso->setDate(QDate(2025, 5, 1));
        w->cmdFiltrar->click();
        ASSERT_EQ(w->grd1->Rows(), 1);
        dialogos.limpiar();
        dialogos.archivosVistaPrevia.push_back(carpeta() + "/mayo.pdf");
        w->cmdDiskette->click();
    };
    auto guardada = [&](frmPreTarjeta* w) {
        EXPECT_TRUE(dialogos.mensajes().join("|").contains("Archivo generado correctamente"))
            << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_EQ(w->NroLiq, valor("SELECT MAX(VenT_NroLiq) FROM VenTarjetas").toInt());
        EXPECT_TRUE(LeerV(ruta).startsWith("0DEBLIQC 0012345678900000")) << LeerV(ruta).toStdString();
    };
    for (const prueba::Corte& c : prueba::cortesDelCommit) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM VenTarjetas");
        QFile::remove(ruta);
        {
            QFile f(ruta);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(abril);
        }
        prueba::CorteAlConfirmar corte;
        ASSERT_TRUE(corte.corta());
        frmPreTarjeta* w = presentacion();
        ASSERT_TRUE(corte.cortar(c.llega, c.caer));
        armar(w);
        EXPECT_TRUE(corte.cortado());
        if (c.llega && !c.caer) {
            guardada(w);
        } else {
            const QString dicho = dialogos.ultimo();
            EXPECT_TRUE(dicho.contains(c.caer ? "no se pudo saber si quedó grabado" : "No se guardó la presentación"))
                << dicho.toStdString();
            EXPECT_FALSE(dicho.contains(c.caer ? "No se guardó" : "no se pudo saber")) << dicho.toStdString();
            EXPECT_EQ(LeerV(ruta), abril);
            EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas"), c.llega ? 1 : 0);
            ASSERT_TRUE(corte.volver());
            if (c.caer) {
                w->close();
                QCoreApplication::processEvents();
                w = presentacion();
            }
            armar(w);
            guardada(w);
        }
        EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_Cliente = 1501 AND VenT_Importe = 18150"), 1);
        EXPECT_EQ(QDir(carpeta() + "/T/KRD/Velmo").entryList(QDir::Files | QDir::Hidden), QStringList{"DEBLIQC.txt"});
        w->close();
        QCoreApplication::processEvents();
    }
}

// A liquidation of unknown outcome, and another presentation (another date) armed once the
// server is back: the stored one is named with its file put in place, nothing else is stored
// or written; the next press stores the other, with its own file.
TEST_F(VentanasTarjetas, OtraPresentacionTrasLaDudaNombraLaGuardada)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
    cliente(1501, QString::fromUtf8("González Hnos"));
    venta(1501, "18150.00", QDate(2025, 5, 2));
    const QString ruta = carpeta() + "/T/KRD/Velmo/DEBLIQC.txt";
    prueba::CorteAlConfirmar corte;
    ASSERT_TRUE(corte.corta());
    frmPreTarjeta* w = presentacion();
    w->fecProceso->setDate(QDate(2025, 5, 1));
    w->cmdFiltrar->click();
    ASSERT_TRUE(corte.cortar(true, true));
    w->cmdDiskette->click();
    EXPECT_TRUE(corte.cortado());
    EXPECT_FALSE(QFile::exists(ruta));
    ASSERT_TRUE(corte.volver());

    w->fecProceso->setDate(QDate(2025, 5, 2));
    w->cmdFiltrar->click();
    ASSERT_EQ(w->grd1->Rows(), 1);
    dialogos.limpiar();
    w->cmdDiskette->click();
    EXPECT_EQ(dialogos.mensajes(),
              QStringList{"La liquidación 1, cuya grabación perdió la conexión con la base de datos, quedó guardada, y su archivo "
                          "está en " + QDir::toNativeSeparators(ruta) + ".\r\nNo se armó ésta: revise aquella antes de armarla."});
    EXPECT_TRUE(LeerV(ruta).contains("20250501")) << LeerV(ruta).toStdString();
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas"), 1);

    dialogos.limpiar();
    dialogos.archivosVistaPrevia.push_back(carpeta() + "/mayo2.pdf");
    w->cmdDiskette->click();
    EXPECT_EQ(w->NroLiq, 2) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_TRUE(LeerV(ruta).contains("20250502")) << LeerV(ruta).toStdString();
    EXPECT_EQ(cuantos("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_NroLiq = 2 AND VenT_Fecha >= " + bd::Fecha(QDate(2025, 5, 2))), 1);
    EXPECT_EQ(QDir(carpeta() + "/T/KRD/Velmo").entryList(QDir::Files | QDir::Hidden), QStringList{"DEBLIQC.txt"});
}

// "Incorporar Pagos" whose COMMIT meets its connection cut: after the server stored it, its
// answer lost (told booked, the rejection log written); with the server then out of reach (told
// it cannot be known, never "no se grabó ningún pago"; pressed again once it is back, in the same
// window or in a new one that read the file again, the stored booking is told with its batch and
// its rejection log written, and one not stored is booked). One receipt for the approved debit.
TEST_F(VentanasTarjetas, RetornoConCorteEnElCommitDiceLoQueSeSabeYEscribeLosRechazos)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
    const QString ruta = carpeta() + "/RD0601.txt";
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("CABECERA\r\n" + LineaV("00123", "1815000", "00") + "\r\n" + LineaV("91234", "987535", "05") + "\r\n9\r\n");
    }
    struct Caso { const char* nombre; bool llega, caer, otraVentana; };
    const Caso casos[] = {
        {"respuesta perdida", true, false, false},
        {"respuesta perdida y base caída", true, true, false},
        {"respuesta perdida y base caída, otra ventana", true, true, true},
        {"cortado antes y base caída", false, true, false},
    };
    auto leer = [&](frmVisaRetorno* w) {
        dialogos.archivos.push_back(ruta);
        w->cmdBuscar->click();
        ASSERT_EQ(w->grd1->Rows(), 2);
        w->fecPago->setDate(QDate(2024, 6, 10));
        dialogos.limpiar();
    };
    auto incorporado = [&] {
        const QString lote = valor("SELECT MAX(Pag_Lote) FROM Pagos").toString();
        EXPECT_TRUE(dialogos.mensajes().join("|").startsWith("Proceso finalizado\r\n\r\n1 pagos registrados\r\n1 pagos rechazados\r\n\r\n"
                                                             "Lote de Pagos: " + lote))
            << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_EQ(LeerV(frmVisaRetorno::RutaLog()), QByteArray("1234 - Cliente 1234: TARJETA VENCIDA\r\n"));
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM TarjetasRetornosRegistros");
        sql("DELETE FROM TarjetasRetornos");
        sql("DELETE FROM Pagos");
        QFile::remove(frmVisaRetorno::RutaLog());
        prueba::CorteAlConfirmar corte;
        ASSERT_TRUE(corte.corta());
        auto* w = requerir(dynamic_cast<frmVisaRetorno*>(abrir("frmVisaRetorno")), "frmVisaRetorno");
        leer(w);
        ASSERT_TRUE(corte.cortar(c.llega, c.caer));
        w->cmdProcesar->click();
        EXPECT_TRUE(corte.cortado());
        if (c.caer) {
            ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join(" | ").toStdString();
            EXPECT_TRUE(dialogos.ultimo().startsWith(prueba::textoSinSaber))
                << dialogos.ultimo().toStdString();
            EXPECT_FALSE(dialogos.ultimo().contains("No se grabó")) << dialogos.ultimo().toStdString();
            EXPECT_FALSE(QFile::exists(frmVisaRetorno::RutaLog()));
            EXPECT_EQ(cuantos("SELECT COUNT(*) FROM Pagos"), c.llega ? 1 : 0);
            ASSERT_TRUE(corte.volver());
            if (c.otraVentana) {
                w->close();
                QCoreApplication::processEvents();
                w = requerir(dynamic_cast<frmVisaRetorno*>(abrir("frmVisaRetorno")), "frmVisaRetorno");
                leer(w);
            }
            dialogos.limpiar();
            w->cmdProcesar->click();
        }
        incorporado();
        EXPECT_EQ(cuantos("SELECT COUNT(*) FROM Pagos WHERE Pag_Cliente = 123 AND Pag_Importe = 18150 AND Pag_FPago = 3"), 1);
        EXPECT_EQ(cuantos("SELECT COUNT(*) FROM Pagos"), 1);
        EXPECT_EQ(w->grd1->Rows(), 0);
        w->close();
        QCoreApplication::processEvents();
    }
}

// "Generar Cobranza" whose COMMIT's answer is lost with the server then out of reach: told it
// cannot be known, never "no se grabó ningún pago"; pressed again once the server is back, a
// receipt stored is told already settled and not booked again, one not stored is booked.
TEST_F(VentanasTarjetas, CobranzaConCorteEnElCommitNoDiceQueNoGrabo)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
    struct Caso { const char* nombre; bool llega; const char* despues; };
    const Caso casos[] = {
        {"respuesta perdida", true, "0 Pagos grabados\r\n1 débitos ya estaban cobrados y no se grabaron de nuevo"},
        {"cortado antes", false, "1 Pagos grabados"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM VenTarjetas");
        sql("DELETE FROM Pagos");
        sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, VenT_Empresa, VenT_NroLiq, "
            "VenT_NroTarj, VenT_PagId) VALUES (7, 1, 1250000.50, 1, " + bd::Fecha(QDate(2024, 12, 2)) + ", 1, 57, '4111222233334444', 0)");
        prueba::CorteAlConfirmar corte;
        ASSERT_TRUE(corte.corta());
        auto* w = requerir(dynamic_cast<frmModiVenT*>(abrir("frmModiVenT")), "frmModiVenT");
        w->txtNroLiq->setText("57");
        w->cmdBuscar->click();
        ASSERT_EQ(w->grd1->Rows(), 1) << dialogos.mensajes().join("|").toStdString();
        w->fecPago->setDate(QDate(2024, 12, 20));
        ASSERT_TRUE(corte.cortar(c.llega, true));
        dialogos.limpiar();
        w->cmdCobranza->click();
        EXPECT_TRUE(corte.cortado());
        ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_TRUE(dialogos.ultimo().startsWith(prueba::textoSinSaber))
            << dialogos.ultimo().toStdString();
        EXPECT_FALSE(dialogos.ultimo().contains("No se grabó")) << dialogos.ultimo().toStdString();
        ASSERT_TRUE(corte.volver());
        dialogos.limpiar();
        w->cmdCobranza->click();
        EXPECT_EQ(dialogos.ultimo(), QString::fromUtf8(c.despues));
        EXPECT_EQ(cuantos("SELECT COUNT(*) FROM Pagos WHERE Pag_Cliente = 7 AND Pag_Importe = 1250000.50 AND Pag_FPago = 3"), 1);
        EXPECT_EQ(cuantos("SELECT COUNT(*) FROM Pagos"), 1);
        w->close();
        QCoreApplication::processEvents();
    }
}
