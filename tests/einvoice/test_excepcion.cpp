// Failures of the tax-authority service objects: the log lines, the secrets kept out of them,
// the box shown, and the caller told to stop.
#include "common/bdprueba.h"
#include "einvoice/ControlarExcepcion.h"
#include "platform/afip/wsaa.h"
#include "platform/afip/wsfev1.h"
#include "platform/config.h"
#include "platform/rutas.h"
#include <QDir>
#include <QFile>

namespace test_excepcion {

// Each test hands a service object, a bare FalloServicio or a plain message to the autorizacion
// functions, then checks the returned bool, the exact text of the log and the boxes recorded in
// dialogos. The helpers find the log through the same rutas::Mapear path in every test, and the
// sample constants are long values that can be searched for in it. Several tests compare the whole
// log, so they need to start with no log file present.
const QString kToken = "PD94bWwgdmVyc2lvbj0iMS4wIiBlbmNvZGluZz0iVVRGLTgiPz4KPHNzbyB2ZXJzaW9u+/=";
const QString kSign = "Ej0iMiUwIj4KICAgIDxpZCBzcmM9IkNOPXdzYWFo+/Zz==";
const QString kCms = "MIIHJgYJKoZIhvcNAQcCoIIHFzCCBxMCAQExDzANBglghkgBZQMEAgEFADCCAa8GCSqGSIb3DQEHAaCC";

// Opened without QIODevice::Text, so the \r\n endings reach the comparisons untouched. A missing
// file and an empty one both give an empty string.
QString log()
{
    QFile f(rutas::Mapear("d:\\excepcion.txt"));
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll());
}

// Tells a log that was never created from one left empty, which log() cannot.
bool existeLog() { return QFile::exists(rutas::Mapear("d:\\excepcion.txt")); }

} // namespace test_excepcion

class PuroControlarExcepcion : public prueba::CarpetaPrueba {};

TEST_F(PuroControlarExcepcion, SinExcepcionNadaSeTocaYSigue)
{
    // Excepcion stays empty while the other texts are filled, so those alone must not count as a
    // failure.
    afip::WSFEv1 fe;
    fe.Traceback = "algo";
    fe.XmlRequest = "<a/>";
    fe.XmlResponse = "<b/>";
    EXPECT_FALSE(autorizacion::ControlarExcepcion(fe));
    afip::WSAA wsaa;
    EXPECT_FALSE(autorizacion::ControlarExcepcion(wsaa));
    EXPECT_FALSE(test_excepcion::existeLog());
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

TEST_F(PuroControlarExcepcion, AnotaCuatroLineasMuestraYDetiene)
{
    using namespace test_excepcion;
    afip::WSFEv1 fe;
    fe.Token = kToken;
    fe.Sign = kSign;
    fe.Excepcion = "Tiempo de espera agotado";
    fe.Traceback = "transporte: sin respuesta en 120 s";
    // secrets left in clear by whatever produced the texts: plain, prefixed, escaped
    fe.XmlRequest = "<soap:Envelope><ar:Auth><ar:Token>" + kToken + "</ar:Token><ar:Sign>" + kSign
                    + "</ar:Sign><ar:Cuit>20123456786</ar:Cuit></ar:Auth></soap:Envelope>";
    // This token and sign differ from fe.Token and fe.Sign, so replacing the known values would
    // miss them; they have to be masked by element name, even with escaped brackets.
    fe.XmlResponse = "<loginCmsReturn>&lt;credentials&gt;&lt;token&gt;OTRO" + kToken.left(20)
                     + "&lt;/token&gt;&lt;sign&gt;xyz&lt;/sign&gt;&lt;/credentials&gt;</loginCmsReturn>";
    EXPECT_TRUE(autorizacion::ControlarExcepcion(fe));

    // Excepcion, Traceback, request and response in that order, each closed by \r\n; the Cuit
    // stays readable.
    const QString esperado = "Tiempo de espera agotado\r\ntransporte: sin respuesta en 120 s\r\n"
                             "<soap:Envelope><ar:Auth><ar:Token>***</ar:Token><ar:Sign>***</ar:Sign>"
                             "<ar:Cuit>20123456786</ar:Cuit></ar:Auth></soap:Envelope>\r\n"
                             "<loginCmsReturn>&lt;credentials&gt;&lt;token&gt;***&lt;/token&gt;&lt;sign&gt;***"
                             "&lt;/sign&gt;&lt;/credentials&gt;</loginCmsReturn>\r\n";
    EXPECT_EQ(log(), esperado);
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_EQ(dialogos.mostrados[0].texto, "Tiempo de espera agotado");
    EXPECT_EQ(dialogos.mostrados[0].titulo, "Excepción");
    // The mask keeps just these icon bits, so the choice of buttons does not affect the check.
    EXPECT_EQ(dialogos.mostrados[0].estilo & 0x30, ui::vbExclamation);
}

TEST_F(PuroControlarExcepcion, ElPedidoFirmadoYElTicketNoLleganAlLog)
{
    using namespace test_excepcion;
    afip::WSAA wsaa;
    wsaa.Token = kToken;
    wsaa.Sign = kSign;
    // No element surrounds the secret here, so it can be recognised only by its value in
    // wsaa.Sign.
    wsaa.Excepcion = "SOAP Fault: cms.bad " + kSign;   // a secret echoed in the failure text itself
    wsaa.Traceback = "token " + kToken;
    // kCms is in no other field of wsaa, so its element is the only clue for masking it.
    wsaa.XmlRequest = "<soapenv:Body><wsaa:loginCms><wsaa:in0>" + kCms + "</wsaa:in0></wsaa:loginCms></soapenv:Body>";
    wsaa.XmlResponse = "<credentials><token>" + kToken + "</token><sign>" + kSign + "</sign></credentials>";
    EXPECT_TRUE(autorizacion::ControlarExcepcion(wsaa));
    const QString l = log();
    for (const QString& secreto : {kToken, kSign, kCms}) EXPECT_FALSE(l.contains(secreto)) << l.toStdString();
    // Also proves the log was written: an empty one would pass the loop above.
    EXPECT_TRUE(l.contains("<wsaa:in0>***</wsaa:in0>"));
    EXPECT_EQ(l.count("\r\n"), 4);
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_FALSE(dialogos.mostrados[0].texto.contains(kSign));
}

TEST_F(PuroControlarExcepcion, TextosVaciosYDosFallosSeAgreganEnOrden)
{
    using namespace test_excepcion;
    autorizacion::FalloServicio a;
    a.Excepcion = "primera";
    EXPECT_TRUE(autorizacion::ControlarExcepcion(a));
    // Empty texts still write their line ending, so one text gives four \r\n.
    EXPECT_EQ(log(), "primera\r\n\r\n\r\n\r\n");
    // a later session of the program appends, never empties
    autorizacion::FalloServicio b{"segunda\r\ncon dos líneas", "t", "<p/>", "<r/>", {}, {}};
    EXPECT_TRUE(autorizacion::ControlarExcepcion(b));
    // The break inside the second text is kept, so that record takes five lines instead of four.
    EXPECT_EQ(log(), "primera\r\n\r\n\r\n\r\nsegunda\r\ncon dos líneas\r\nt\r\n<p/>\r\n<r/>\r\n");
    EXPECT_EQ(dialogos.mensajes(), QStringList({"primera", "segunda\r\ncon dos líneas"}));
}

TEST_F(PuroControlarExcepcion, SinLogIgualMuestraYDetiene)
{
    // drive D mapped onto a file: the log cannot be opened
    const QString archivo = QDir(carpeta()).filePath("no_es_carpeta");
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    config::escribir("Unidades/D", archivo);
    autorizacion::FalloServicio a;
    a.Excepcion = "sin conexión";
    EXPECT_TRUE(autorizacion::ControlarExcepcion(a));
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    // The warning about the log follows the failure text in the same box, hence startsWith.
    EXPECT_TRUE(dialogos.mostrados[0].texto.startsWith("sin conexión"));
    EXPECT_TRUE(dialogos.mostrados[0].texto.contains("No se pudo anotar"));
}

TEST_F(PuroControlarExcepcion, FaltaDeCertificadoDetieneConMensajeYLinea)
{
    EXPECT_TRUE(autorizacion::DetenerCorrida("No encuentro Certificado"));
    // A bare message leaves the same four-line record, with the last three lines empty.
    EXPECT_EQ(test_excepcion::log(), "No encuentro Certificado\r\n\r\n\r\n\r\n");
    EXPECT_EQ(dialogos.mensajes(), QStringList({"No encuentro Certificado"}));
}
