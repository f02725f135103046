/*
 * Checks how an error is told to the user and recorded: a label built from the place of the error
 * gives one text for the message box and another for the log. The error number and description are
 * joined to it, the box is shown and a line is added to ErrorCtrl.gel in the application folder.
 * The tests compare the texts exactly, then read the file back as bytes to check its encoding and
 * line endings. RutaAplicacion is shared state, so the fixture sets it before anything is logged.
 */
#include "common/bdprueba.h"
#include "platform/net/codificacion.h"
#include "reports/ErrorCtrl.h"
#include "shell/globales.h"
#include <QFile>

using namespace prueba;

class PuroErrorCtrl : public CarpetaPrueba {
protected:
    void SetUp() override
    {
        // The base class goes first, as the folder that carpeta() returns is its business.
        CarpetaPrueba::SetUp();
        RutaAplicacion = carpeta();
    }
};

TEST_F(PuroErrorCtrl, CajaSegunLaForma)
{
    struct Caso { errorctrl::Etiqueta donde; const char* log; const char* caja; };
    // Each label has a log text and a box text. The last two forms, module and class, leave the
    // log text empty.
    const Caso casos[] = {
        {errorctrl::Formulario("frmImpreFacturaAnexo", "cmdBuscar_Click"),
         " Proc.: Formulario - frmImpreFacturaAnexo - Sub - cmdBuscar_Click Error: ",
         "Proc.: Formulario - frmImpreFacturaAnexo - Sub - cmdBuscar_Click "},
        {errorctrl::FormularioAntiguo("frmRapipago", "cmdProcesar_Click"),
         " Proc.: cmdProcesar_Click de Formulario frmRapipago Error: ", "Proc.: cmdProcesar_Click - Formulario - frmRapipago"},
        {errorctrl::Modulo("Imprimo", "LlamoReporte"), "", "Proc.: Módulo - Imprimo - Function - LlamoReporte "},
        {errorctrl::Clase("clsPagos", "addPago"), "", "Proc.: Módulo de clase - clsPagos - Function - addPago "},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(c.donde.log, QString(c.log));
        EXPECT_EQ(c.donde.caja, QString(c.caja));
    }
    // An empty description still keeps its parentheses, "()", and the parts of the box are
    // separated by CR LF.
    errorctrl::CajaError(-2147217900, "", casos[0].donde);
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_EQ(dialogos.mostrados[0].titulo, "Ruv Izivu");
    EXPECT_EQ(dialogos.mostrados[0].estilo, ui::vbCritical);
    EXPECT_EQ(dialogos.mostrados[0].texto,
              "Error: -2147217900\r\nDesc.: () \r\nProc.: Formulario - frmImpreFacturaAnexo - Sub - cmdBuscar_Click ");
}

TEST_F(PuroErrorCtrl, LineasDelLog)
{
    const auto donde = errorctrl::Formulario("frmImpreFacturaAnexo", "cmdBuscar_Click");
    // Day, month, hour, minute and second below ten show that each is padded to two digits.
    EXPECT_EQ(errorctrl::LineaLog(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)), 91, "Variable de objeto no establecida", donde),
              "05/03/2024 09:07:03 Proc.: Formulario - frmImpreFacturaAnexo - Sub - cmdBuscar_Click Error: 91 "
              "(Variable de objeto no establecida) ");
    // log then box, and box then log; two errors are two lines
    errorctrl::ReportoError(91, "Descripción", donde);
    errorctrl::ReportoError(-2147217900, "", donde, errorctrl::Orden::CajaYLog);
    // This label has no log text, so the error shows its box but writes no line: three boxes
    // below, yet two lines in the file.
    errorctrl::ReportoError(5, "sin línea", errorctrl::Modulo("Imprimo", "LlamoReporte"));
    EXPECT_EQ(dialogos.mensajes().size(), 3);
    QFile f(carpeta() + "/ErrorCtrl.gel");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Splitting after the last CR LF leaves an empty piece at the end, so two lines give three
    // elements.
    const QStringList lineas = codif::desdeWindows1252(bytes).split("\r\n");
    ASSERT_EQ(lineas.size(), 3);   // two lines and the end of the last
    EXPECT_TRUE(lineas[0].endsWith(" Proc.: Formulario - frmImpreFacturaAnexo - Sub - cmdBuscar_Click Error: 91 (Descripción) "));
    EXPECT_TRUE(lineas[1].endsWith("Error: -2147217900 () "));
    EXPECT_EQ(lineas[0].mid(2, 1), "/");
    EXPECT_TRUE(bytes.contains("(Descripci\xf3n)"));   // Windows-1252
    // a log that cannot be written still leaves the box
    RutaAplicacion = carpeta() + "/no/existe";
    dialogos.limpiar();
    EXPECT_FALSE(errorctrl::AnotoError(1, "x", donde));
    errorctrl::ReportoError(1, "x", donde);
    EXPECT_EQ(dialogos.mensajes().size(), 1);
}

// A server's text comes in several lines: the log keeps one line per error, the box shows it whole.
TEST_F(PuroErrorCtrl, DescripcionDeVariasLineasEnUnaLineaDelLog)
{
    const auto donde = errorctrl::Formulario("frmImpreFacturaDigi", "cmdExportar_Click");
    const QDateTime cuando(QDate(2026, 3, 2), QTime(18, 40, 5));
    // A line break inside the text, LF or CR LF, becomes one space, and one at the end is dropped.
    // The tab and the runs of blanks stay, and a text without breaks keeps even its final space.
    struct Caso { const char* descripcion; const char* enElLog; } casos[] = {
        {"FATAL:  terminating connection due to administrator command\n(57P01)",
         "FATAL:  terminating connection due to administrator command (57P01)"},
        {"ERROR:  relation \"rep_impre\" does not exist\nLINE 1: SELECT * FROM rep_impre\n                      ^\n",
         "ERROR:  relation \"rep_impre\" does not exist LINE 1: SELECT * FROM rep_impre                       ^"},
        {"server closed the connection unexpectedly\r\n\tThis probably means the server terminated abnormally\r\n",
         "server closed the connection unexpectedly \tThis probably means the server terminated abnormally"},
        {"Sin saltos  de línea ", "Sin saltos  de línea "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descripcion);
        EXPECT_EQ(errorctrl::LineaLog(cuando, -2147467259, QString::fromUtf8(c.descripcion), donde),
                  "02/03/2026 18:40:05 Proc.: Formulario - frmImpreFacturaDigi - Sub - cmdExportar_Click Error: -2147467259 ("
                      + QString::fromUtf8(c.enElLog) + ") ");
    }
    errorctrl::ReportoError(-2147467259, QString::fromUtf8(casos[1].descripcion), donde, errorctrl::Orden::CajaYLog);
    errorctrl::ReportoError(91, "Variable de objeto no establecida", donde, errorctrl::Orden::CajaYLog);
    // value(0) gives an empty entry if no box was shown, so the check fails instead of reading out
    // of range.
    EXPECT_TRUE(dialogos.mostrados.value(0).texto.contains("exist\nLINE 1:"));   // the box keeps its lines
    QFile f(carpeta() + "/ErrorCtrl.gel");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Two errors, one of them with a description of several lines, must leave exactly two line
    // ends in the whole file.
    EXPECT_EQ(bytes.count('\n'), 2);
    EXPECT_EQ(bytes.count('\r'), 2);
    const QStringList lineas = codif::desdeWindows1252(bytes).split("\r\n");
    ASSERT_EQ(lineas.size(), 3);
    EXPECT_TRUE(lineas[0].endsWith("SELECT * FROM rep_impre                       ^) ")) << lineas[0].toStdString();
    EXPECT_TRUE(lineas[1].endsWith("Error: 91 (Variable de objeto no establecida) "));
}
