// The electronic receipt PDF of the account statement: which rows qualify, what the PDF shows
// (only the receipt of the row, even when another company's receipt has the same number), the
// hand-over to the mail window and the file's removal, and the run that fails.
#include "common/pdfprueba.h"
#include "common/ventanaprueba.h"
#include "collections/clsPagos.h"
#include "platform/ui/dialogos.h"
#include "reports/SesionInformes.h"
#include "shell/globales.h"
#include "statements/ReciboPDF.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <memory>

TEST(PuroReciboPdf, NombreDelArchivo)
{
    struct Caso { qint64 nre; QDate hoy; const char* nombre; };
    const Caso casos[] = {
        {1234, QDate(2024, 3, 5), "RecDig_202403_00001234.pdf"},
        {57, QDate(2026, 12, 31), "RecDig_202612_00000057.pdf"},
        {123456789, QDate(2024, 3, 5), "RecDig_202403_123456789.pdf"},   // never cut
    };
    for (const Caso& c : casos) EXPECT_EQ(recibo_pdf::NombreArchivo(c.nre, c.hoy), c.nombre) << c.nre;
}

class ReciboPdf : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        SesionInformes::usar(puesto_.get());
        RutaReportes = QString(QEL_TEST_FIXTURES) + "/../../report/";
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_Domicilio, Emp_Localidad, Emp_CUIT, Emp_NRE) VALUES "
            "(1, 'Servicios Qel SA', 'Av. Corrientes 1234', 'Buenos Aires', '30-71234567-8', 57), "
            "(2, 'Otra Empresa SRL', 'Calle 2', 'La Plata', '30-70000000-1', 57)");
        sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (91, 'Vendedor Prueba')");
        sql("INSERT INTO Provincias (Prov_Id, Prov_Nombre) VALUES (91, 'Provincia Prueba')");
        sql("INSERT INTO Bancos (Banco_Id, Banco_Nombre) VALUES (14, 'Banco Cordillera')");
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_CUIT, Cli_Vendedor, Cli_TipoIva, Cli_FacProv, "
            "Cli_FacDomicilio, Cli_FacCPA, Cli_FacLocalidad, Cli_Saldo) VALUES "
            "(10, 'Cliente Diez', 'Cliente Diez SA', '30-11111111-2', 91, 1, 91, 'Florida 550', 'C1005AAL', 'Microcentro', 0), "
            "(11, 'Cliente Once', 'Cliente Once SRL', '30-22222222-3', 91, 1, 91, 'Lavalle 1', '1000', 'Centro', 0)");
        // Company 1's receipt 57 is paid by three instruments; company 2's receipt 57 by one.
        valorDe(5, 8, 700, 14, "00012345");
        valorDe(5, 2, 500);
        valorDe(5, 7, 300);
        valorDe(6, 7, 4321);
        propio = recibo(10, 1, 1500, 5, 57, QDate(2024, 2, 20));
        ajeno = recibo(11, 2, 4321, 6, 57, QDate(2024, 2, 21));
        sinValores = recibo(10, 1, 80, 9, 58, QDate(2024, 2, 22));

        grilla.definirColumnas({{"Fecha"}, {"Cpte."}, {"Empresa"}, {"Tipo"}, {"PV"}, {"Nro."}, {"Id"}, {"CodEmp"},
                                {"Auto", {}, 0, false, false, true}});
        ui::fijarGuionModal([this](ui::Formulario* f) {
            Visto v;
            v.tag = f->Tag;
            v.ruta = f->property(recibo_pdf::PROPIEDAD_RESIBO).toString();
            v.existia = QFile::exists(v.ruta);
            v.texto = prueba::textoPdf(v.ruta);
            vistos << v;
        });
    }
    void TearDown() override
    {
        prueba::cerrarVentanas();
        SesionInformes::usar(nullptr);
        puesto_.reset();
        VentanaPrueba::TearDown();
    }

    void valorDe(int grupo, int tipo, int importe, int banco = 0, const QString& cheque = QString())
    {
        sql(QString("INSERT INTO Valores (Val_CFP, Val_FecPago, Val_Importe, Val_Banco, Val_NroCheque, Val_FecCheque, "
                    "Val_NumValor, Val_EnBanco) VALUES (%1, '2024-02-20', %2, %3, '%4', '2024-02-20', %5, '')")
                .arg(tipo).arg(importe).arg(banco).arg(cheque).arg(grupo));
    }
    qint64 recibo(int cliente, int empresa, int importe, int grupo, int nre, const QDate& fecha)
    {
        clsPagos p;
        p.Fecha = QDateTime(fecha, QTime());
        p.FechaPago = p.Fecha;
        p.Cliente = cliente;
        p.Recibo = 0;
        p.Tipo = "A";
        p.Importe = Moneda::desdeEntero(importe);
        p.Empresa = empresa;
        p.Valores = grupo;
        p.NRE = nre;
        EXPECT_TRUE(p.addPago());
        return valor("SELECT MAX(Pag_Id) FROM Pagos").toLongLong();
    }
    // One statement row as the statement window shows it.
    void fila(const QString& cpte, const QString& nro, qint64 id, bool automatico, int empresa = 1)
    {
        grilla.AddItem(QStringList{"20/02/2024", cpte, "Empresa", "A", "", nro, QString::number(id),
                                   QString::number(empresa), automatico ? "1" : "0"}
                           .join(SeparadorCampos));
        grilla.MoveLast();
    }
    // Every file left under Recibos.
    QStringList archivos()
    {
        QStringList r;
        QDirIterator it(recibo_pdf::Carpeta(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) r << it.next();
        return r;
    }
    QStringList mostrados()
    {
        QStringList r;
        for (const auto& m : dialogos.mostrados) r << m.texto;
        return r;
    }

    struct Visto { QString tag, ruta, texto; bool existia = false; };
    QList<Visto> vistos;
    ui::Grilla grilla;
    prueba::VentanaTemporal mail{recibo_pdf::VENTANA_MAIL, [] { return new ui::Formulario(); }};
    std::unique_ptr<SesionInformes> puesto_ = std::make_unique<SesionInformes>();
    qint64 propio = 0, ajeno = 0, sinValores = 0;
};

TEST_F(ReciboPdf, SoloElReciboDeLaFilaYElArchivoSeVa)
{
    fila("Recibo", "57", propio, true);
    EXPECT_EQ(recibo_pdf::Command1_Click(grilla, nullptr, QDate(2024, 3, 15)), recibo_pdf::Resultado::Enviado);

    ASSERT_EQ(vistos.size(), 1);
    const Visto& v = vistos[0];
    EXPECT_EQ(v.tag, "RECIBO");
    EXPECT_TRUE(v.existia);
    // dated in February, exported in March: the March name, in a folder of its own under Recibos
    EXPECT_TRUE(v.ruta.endsWith("/RecDig_202403_00000057.pdf")) << v.ruta.toStdString();
    EXPECT_TRUE(v.ruta.startsWith(recibo_pdf::Carpeta() + "/")) << v.ruta.toStdString();
    for (const char* hay : {"Servicios Qel SA", "RECIBO", "57", "20/02/2024", "Cliente Diez SA", "Florida 550",
                            "Cheque", "Banco Cordillera", "00012345", "Transferencia", "Efectivo", "$ 700,00", "$ 500,00",
                            "$ 300,00", "$ 1.500,00", "pesos"})
        EXPECT_TRUE(v.texto.contains(QString::fromUtf8(hay), Qt::CaseInsensitive)) << hay << "\n" << v.texto.toStdString();
    for (const char* no : {"Otra Empresa", "Cliente Once", "4.321"})
        EXPECT_FALSE(v.texto.contains(QString::fromUtf8(no))) << no;

    EXPECT_FALSE(QFile::exists(v.ruta));
    EXPECT_TRUE(archivos().isEmpty()) << archivos().join(", ").toStdString();
    EXPECT_EQ(mostrados(), QStringList{QString("Proceso finalizado")});
}

// A receipt paid with more cheques than one page holds names itself and its customer on every
// page, the one with its total too: no page of it goes loose.
TEST_F(ReciboPdf, CadaHojaDeUnReciboLargoLoNombra)
{
    // 60 cheques of Banco Cordillera, from 10.000,00 up by 1.370,00
    int total = 0;
    for (int k = 0; k < 60; ++k) {
        valorDe(20, 8, 10000 + 1370 * k, 14, QString("%1").arg(40000100 + k, 8, 10, QChar('0')));
        total += 10000 + 1370 * k;
    }
    const qint64 id = recibo(10, 1, total, 20, 59, QDate(2024, 2, 23));
    fila("Recibo", "59", id, true);
    EXPECT_EQ(recibo_pdf::Command1_Click(grilla, nullptr, QDate(2024, 3, 15)), recibo_pdf::Resultado::Enviado);
    ASSERT_EQ(vistos.size(), 1);
    const QStringList hojas = vistos[0].texto.split('\f', Qt::SkipEmptyParts);
    ASSERT_GE(hojas.size(), 2) << vistos[0].texto.toStdString();
    int cheques = 0;
    for (int h = 0; h < hojas.size(); ++h) {
        SCOPED_TRACE(h + 1);
        const QString& t = hojas[h];
        for (const char* hay : {"RECIBO", "Nº 59", "Fecha: 23/02/2024", "Cliente Diez SA", "Florida 550"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(hay))) << hay << "\n" << t.toStdString();
        cheques += int(t.count("Banco Cordillera"));
    }
    EXPECT_EQ(cheques, 60);
    // 60 x 10.000,00 + 1.370,00 x (0 + 1 + ... + 59) = 600.000,00 + 2.424.900,00
    EXPECT_EQ(total, 3024900);
    EXPECT_TRUE(hojas.last().contains("$ 3.024.900,00")) << hojas.last().toStdString();
}

TEST_F(ReciboPdf, FilasQueNoSonRecibosElectronicosNoHacenNada)
{
    struct Caso { const char* cpte; const char* nro; bool automatico; };
    const Caso casos[] = {
        {"FC", "57", true},          // a voucher
        {"R.Pend", "57", false},     // a pending receipt
        {"Recibo", "12", false},     // a booked receipt without an electronic number
        {"Recibo", "0", true},
        {"Recibo", "", true},
    };
    EXPECT_EQ(recibo_pdf::Command1_Click(grilla), recibo_pdf::Resultado::Nada);   // no rows
    for (const Caso& c : casos) {
        fila(c.cpte, c.nro, propio, c.automatico);
        EXPECT_EQ(recibo_pdf::Command1_Click(grilla), recibo_pdf::Resultado::Nada) << c.cpte << " " << c.nro;
    }
    EXPECT_TRUE(vistos.isEmpty());
    EXPECT_TRUE(mostrados().isEmpty()) << mostrados().join("|").toStdString();
    EXPECT_TRUE(archivos().isEmpty());
}

TEST_F(ReciboPdf, SinFilasParaImprimirLoDiceYNoAbreElMail)
{
    // a receipt whose group has no instruments, and one whose number is not the row's
    fila("Recibo", "58", sinValores, true);
    EXPECT_EQ(recibo_pdf::Command1_Click(grilla), recibo_pdf::Resultado::SinDatos);
    fila("Recibo", "59", propio, true);
    EXPECT_EQ(recibo_pdf::Command1_Click(grilla), recibo_pdf::Resultado::SinDatos);
    EXPECT_TRUE(vistos.isEmpty());
    ASSERT_EQ(dialogos.mostrados.size(), 2);
    EXPECT_TRUE(dialogos.mostrados[0].texto.contains("58"));
    EXPECT_TRUE(archivos().isEmpty());
}

// The receipt another workstation deleted after the statement was read: it is told that it no
// longer exists, not that it has nothing to print.
TEST_F(ReciboPdf, UnReciboBorradoMientrasTantoLoDice)
{
    fila("Recibo", "57", propio, true);
    sql("DELETE FROM Pagos WHERE Pag_Id = " + QString::number(propio));
    EXPECT_EQ(recibo_pdf::Command1_Click(grilla), recibo_pdf::Resultado::SinDatos);
    EXPECT_TRUE(vistos.isEmpty());
    EXPECT_EQ(mostrados(), QStringList{QString::fromUtf8("El recibo 57 ya no existe: otro puesto lo borró.")});
    EXPECT_TRUE(archivos().isEmpty());
}

TEST_F(ReciboPdf, UnErrorSeAnotaYNoDejaArchivos)
{
    RutaReportes = carpeta() + "/SinPlantillas/";
    fila("Recibo", "57", propio, true);
    EXPECT_EQ(recibo_pdf::Command1_Click(grilla), recibo_pdf::Resultado::Error);
    EXPECT_TRUE(vistos.isEmpty());
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_EQ(dialogos.mostrados[0].titulo, "Ruv Izivu");
    EXPECT_TRUE(dialogos.mostrados[0].texto.endsWith("Proc.: Formulario - frmCuenta - Sub - Command1_Click "))
        << dialogos.mostrados[0].texto.toStdString();
    QFile log(carpeta() + "/ErrorCtrl.gel");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains(" Proc.: Formulario - frmCuenta - Sub - Command1_Click Error: "));
    EXPECT_TRUE(archivos().isEmpty()) << archivos().join(", ").toStdString();
}

TEST_F(ReciboPdf, UnIdQueNoEsNumeroSeRechaza)
{
    grilla.AddItem(QStringList{"20/02/2024", "Recibo", "Empresa", "A", "", "57", "1 OR 1=1", "1", "1"}.join(SeparadorCampos));
    grilla.MoveLast();
    EXPECT_EQ(recibo_pdf::Command1_Click(grilla), recibo_pdf::Resultado::Nada);
    EXPECT_TRUE(vistos.isEmpty());
    EXPECT_EQ(dialogos.mostrados.size(), 1);
}
