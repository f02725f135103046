/*
 * Builds and reads fixed-width text and formats values for semicolon and web files, with no
 * database access of its own. For requests, LineaTipo1 and LineaTipo2 join padded pieces whose
 * widths must add up to 290. For replies, LeerRespuesta cuts lines by the Campo tables and checks
 * counts and amounts; the CSV functions then index the resulting lists without checking, so they
 * rely on its having succeeded. DocumentoSolicitud serves both directions, because the reply is
 * matched by the same text the request carried.
 */
#include "einvoice/clsRece.h"
#include "platform/config.h"
#include "platform/net/codificacion.h"
#include "shell/CodigosPago.h"
#include "shell/Todo.h"
#include <QRandomGenerator>

namespace rece {

namespace archivos_detalle {

QString ceros(int n) { return QString(n, '0'); }
QString blancos(int n) { return QString(n, ' '); }

QString digitos(const QString& s)
{
    QString d;
    for (QChar c : s)
        if (c >= '0' && c <= '9') d += c;
    return d;
}

// A number with zeros on the left to its width (a wider one keeps its digits).
QString relleno(qint64 n, int ancho) { return QString("%1").arg(n, ancho, 10, QChar('0')); }

// Absolute value in cents, zero-filled to 15.
QString centavos15(const Moneda& m)
{
    // The sign is dropped: -1210.50 becomes 121050 cents and then 000000000121050.
    qint64 c = m.centavos();
    if (c < 0) c = -c;
    return relleno(c, 15);
}

// The CUIT's digits as an 11-digit number; eleven zeros when it has none.
QString cuit11(const QString& cuit)
{
    const QString d = digitos(cuit);
    if (d.isEmpty()) return ceros(11);
    // Pads but never cuts: 12345678 becomes 00012345678, while more than 11 digits stay whole and
    // would widen the line.
    return d.size() >= 11 ? d : ceros(11 - int(d.size())) + d;
}

bool soloDigitos(const QString& s)
{
    // An empty text is not a number here; importeValido, which accepts blanks, tests for them
    // first.
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Characters from position (1-based) and width, as far as the line goes.
QString medio(const QString& linea, int desde, int ancho) { return linea.mid(desde - 1, ancho); }

// desde counts from 1, as the positions in the error messages do; medio takes the 1 off.
struct Campo { int desde, ancho; };
const Campo kCabecera[] = {{1, 1}, {2, 11}, {13, 2}, {15, 12}, {27, 4}, {31, 3}, {34, 15},
                           {49, 4}, {53, 4}, {57, 6}, {63, 1}, {64, 2}, {66, 1}};
// Indexes 8 to 13 are the amounts, each 15 wide; LeerRespuesta and CSVDetalle loop over exactly
// those, so a field inserted before them shifts both loops.
const Campo kDetalle[] = {{1, 1}, {2, 8}, {10, 2}, {12, 4}, {16, 8}, {24, 8}, {32, 2}, {34, 11},
                          {45, 15}, {60, 15}, {75, 15}, {90, 15}, {105, 15}, {120, 15},
                          {135, 1}, {136, 14}, {150, 8}, {158, 8}, {166, 8}, {174, 8}, {182, 8}};
const Campo kCierre[] = {{1, 1}, {2, 37}, {39, 6}, {45, 15}, {60, 15}, {75, 15}, {90, 15}, {105, 15}, {120, 15}};

// N comes from the table, so the list always has one entry per field; positions beyond the end of
// a short line give empty texts.
template <size_t N>
QStringList cortar(const QString& linea, const Campo (&campos)[N])
{
    QStringList r;
    for (const Campo& c : campos) r << medio(linea, c.desde, c.ancho);
    return r;
}

// An amount field: digits, blanks around them, or only blanks (zero).
bool importeValido(const QString& s)
{
    const QString t = s.trimmed();
    return t.isEmpty() || soloDigitos(t);
}

QString lineaError(int numero, const QString& texto)
{
    return QString::fromUtf8("Línea %1 del archivo AFIP: %2").arg(numero).arg(texto);
}

} // namespace archivos_detalle
using namespace archivos_detalle;

QString CodigoTipo2(const QString& letra)
{
    static const struct { const char* letra; const char* codigo; } tabla[] = {
        {"P", "51"}, {"Q", "52"}, {"R", "53"}, {"X", "06"}, {"Y", "07"}, {"Z", "08"},
        {"A", "01"}, {"B", "02"}, {"C", "03"}};
    const QString l = letra.trimmed().toUpper();
    for (const auto& t : tabla)
        if (l == QLatin1String(t.letra)) return t.codigo;
    return "01";
}

QDate PrimerDiaServicio(const QDate& primeraFecha)
{
    // Starting from day 1 avoids month-length trouble, and the year rolls back when needed: 15
    // January 2024 gives 1 December 2023.
    return QDate(primeraFecha.year(), primeraFecha.month(), 1).addMonths(-1);
}

QString LineaTipo1(const Solicitud& s, const QDate& primeraFecha)
{
    const QString fecha = s.fecha.toString("yyyyMMdd");
    QString desde = ceros(8), hasta = ceros(8);
    // Only automatic vouchers carry a service period; the others keep zeros. It hangs on the
    // file's first voucher, not on this one, so the whole file shares one month: a first date of
    // 15 March 2024 gives 20240201 to 20240229.
    if (s.automatica) {
        const QDate d = PrimerDiaServicio(primeraFecha);
        desde = d.toString("yyyyMMdd");
        hasta = d.addMonths(1).addDays(-1).toString("yyyyMMdd");
    }
    QString l;
    l.reserve(290);
    l += "1";
    l += fecha;
    l += CodigoTipo2(s.tipo);
    l += " ";
    // relleno does not cut, so the point of sale must fit 4 digits and the number 8; a wider value
    // would shift every field after it.
    l += relleno(s.pv, 4);
    l += relleno(s.nro, 8);
    l += relleno(s.nro, 8);
    l += blancos(3);
    l += DocumentoSolicitud(s.cuit);
    l += CompletarDerecha(s.razonSocial, 30);
    l += centavos15(s.total);
    l += ceros(15);
    l += centavos15(s.base);
    l += centavos15(s.iva);
    l += ceros(90);
    l += desde;
    l += hasta;
    l += fecha;
    l += "000000";
    l += blancos(2);
    l += ceros(14);
    l += ceros(8);
    l += ceros(8);
    return l;
}

QString LineaTipo2(const QDate& hoy, int cantidad, const QString& cuitEmpresa, Moneda total, Moneda base, Moneda iva)
{
    QString l;
    l.reserve(290);
    l += "2";
    l += hoy.toString("yyyyMM");
    l += blancos(13);
    l += relleno(cantidad, 8);
    l += blancos(17);
    l += cuit11(cuitEmpresa);
    l += blancos(22);
    l += centavos15(total);
    l += ceros(15);
    l += centavos15(base);
    l += centavos15(iva);
    l += ceros(90);
    l += blancos(62);
    return l;
}

// *r is cleared at the start and filled along the way, so after a false it may hold part of the
// reply.
bool LeerRespuesta(const QByteArray& datos, Respuesta* r, QString* error)
{
    *r = Respuesta{};
    QStringList lineas = codif::desdeWindows1252(datos).split('\n');
    for (QString& l : lineas)
        if (l.endsWith('\r')) l.chop(1);
    // A final line end leaves one empty piece after the split. The size test keeps an empty file
    // at one line for the check that follows.
    if (lineas.size() > 1 && lineas.last().isEmpty()) lineas.removeLast();
    if (lineas.isEmpty() || lineas[0].trimmed().isEmpty()) {
        *error = QString::fromUtf8("El archivo AFIP está vacío.");
        return false;
    }
    const QString& cab = lineas[0];
    const QString cantidad = medio(cab, 57, 6).trimmed();
    if (!soloDigitos(cantidad)) {
        *error = lineaError(1, QString::fromUtf8("la cantidad de comprobantes (posiciones 57 a 62) no es un número."));
        return false;
    }
    // At most six digits were cut and checked, so the conversion cannot overflow.
    r->cantidad = cantidad.toInt();
    r->cabecera = cortar(cab, kCabecera);
    // The 2 stands for the header and the closing line: 3 vouchers need at least 5 lines. Lines
    // beyond those are ignored.
    if (lineas.size() < r->cantidad + 2) {
        *error = QString::fromUtf8("El archivo AFIP anuncia %1 comprobantes pero termina en la línea %2, sin su línea de cierre.")
                     .arg(r->cantidad).arg(lineas.size());
        return false;
    }
    for (int i = 1; i <= r->cantidad; ++i) {
        const QString& l = lineas[i];
        // 157 is where the field that starts at 150 ends; the four fields after it may be missing
        // and come out empty.
        if (l.size() < 157) {
            *error = lineaError(i + 1, QString::fromUtf8("es demasiado corta (%1 caracteres).").arg(l.size()));
            return false;
        }
        QStringList d = cortar(l, kDetalle);
        for (int k = 8; k < 14; ++k)
            if (!importeValido(d[k])) {
                *error = lineaError(i + 1, QString::fromUtf8("el importe de las posiciones %1 a %2 no es un número.")
                                               .arg(kDetalle[k].desde).arg(kDetalle[k].desde + 14));
                return false;
            }
        r->detalles << d;
    }
    const QString& fin = lineas[r->cantidad + 1];
    r->cierre = cortar(fin, kCierre);
    for (int k = 3; k < 9; ++k)
        if (!importeValido(r->cierre[k])) {
            *error = lineaError(r->cantidad + 2, QString::fromUtf8("los importes de la línea de cierre no son números."));
            return false;
        }
    return true;
}

QString NombreCSV(const QString& rutaRespuesta)
{
    // Without a slash this is -1, and left(0) and mid(0) still split correctly. Only the name part
    // is changed, so a folder called "x.txt" keeps its name.
    const int barra = int(rutaRespuesta.lastIndexOf('/'));
    QString nombre;
    if (!rutaRespuesta.contains('.')) nombre = rutaRespuesta + ".CSV";
    else nombre = rutaRespuesta.left(barra + 1) + rutaRespuesta.mid(barra + 1).replace(".txt", ".CSV", Qt::CaseInsensitive);
    // the copy never takes the reply's own name
    if (nombre.compare(rutaRespuesta, Qt::CaseInsensitive) == 0) nombre = rutaRespuesta + ".CSV";
    return nombre;
}

QString ImporteCSV(const QString& centavos, const QString& separador)
{
    // Blanks convert to 0 and zero-filled cents lose their zeros: 000000000012350 gives 123,5 and
    // 12305 gives 123,05.
    const qint64 c = centavos.trimmed().toLongLong();
    QString t = QString::number(c / 100);
    if (c % 100) {
        QString dec = QString("%1").arg(c % 100, 2, 10, QChar('0'));
        if (dec.endsWith('0')) dec.chop(1);
        t += separador + dec;
    }
    return t;
}

QString CSVCabecera(const QStringList& h)
{
    return h[0] + ";'" + h[1] + ";" + h[2] + ";'" + h[3] + ";'" + h[4] + ";'" + h[5] + ";'" + h[6] + ";'" + h[7] + ";'"
           + h[8] + ";" + h[9] + ";" + h[10] + ";" + h[11] + ";" + h[12];
}

QString CSVDetalle(const QStringList& d, const QString& separador)
{
    QString l = d[0] + ";'" + d[1] + ";'" + d[2] + ";" + d[3] + ";" + d[4] + ";" + d[5] + ";'" + d[6] + ";'" + d[7];
    for (int k = 8; k < 14; ++k) l += ";" + ImporteCSV(d[k], separador);
    l += ";" + d[14] + ";'" + d[15] + ";'" + d[16] + ";" + d[17] + ";'" + d[18] + ";'" + d[19] + ";'" + d[20];
    return l;
}

QString CSVCierre(const QStringList& t, const QString& separador)
{
    QString l = t[0] + ";" + t[1] + ";" + t[2];
    for (int k = 3; k < 9; ++k) l += ";" + ImporteCSV(t[k], separador);
    return l;
}

QString DocumentoSolicitud(const QString& cuitGuardado)
{
    // the document the web service would be sent, so a reply matches whatever form was typed
    const DocumentoAFIP d = DocumentoReceptorAFIP(cuitGuardado);
    return relleno(d.tipo, 2) + relleno(d.numero.toLongLong(), 11);
}

QString LimpiarC(const QString& s)
{
    // blanks only, as the file's readers trim
    int i = 0, j = int(s.size());
    while (i < j && s[i] == ' ') ++i;
    while (j > i && s[j - 1] == ' ') --j;
    QString r = s.mid(i, j - i);
    r.replace('"', QChar(0xB4)).replace('\'', QChar(0xB4)).replace(',', ';');
    return r;
}

QString LimpiarCL(const QString& s)
{
    // Trimming comes before the line ends are replaced, so a CR LF at the end turns into two
    // blanks that stay.
    QString r = LimpiarC(s);
    r.replace('\r', ' ').replace('\n', ' ');
    return r;
}

QString EmailWeb(const QString& email, const QString& casillaInformes)
{
    if (email.trimmed().size() < 7) return casillaInformes;
    return LimpiarC(email).remove(' ');
}

QString UsuarioWeb(qint64 codigo) { return relleno(codigo, 5); }

QString ClaveWeb()
{
    // The upper bound is exclusive, so 999999 is the highest value.
    return relleno(QRandomGenerator::system()->bounded(1, 1000000), 6);
}

QString ImporteGeneral(const Moneda& m, const QString& separador)
{
    const qint64 crudo = m.crudo();
    const qint64 a = crudo < 0 ? -crudo : crudo;
    // The sign is written by hand because the whole part of an amount between -1 and 0 is 0 and
    // would lose it.
    QString t = (crudo < 0 ? "-" : "") + QString::number(a / Moneda::ESCALA);
    if (a % Moneda::ESCALA) {
        // The width of 4 belongs to a scale of 10000 and must change with ESCALA; there, a raw 500
        // gives 0,05.
        QString dec = QString("%1").arg(a % Moneda::ESCALA, 4, 10, QChar('0'));
        while (dec.endsWith('0')) dec.chop(1);
        t += separador + dec;
    }
    return t;
}

QString NumeroGeneral(double d, const QString& separador)
{
    // Fifteen significant digits hide binary noise (0.1 + 0.2 gives 0.3); from 1e15 on the text
    // turns to exponent form.
    return QString::number(d, 'g', 15).replace('.', separador);
}

QString FechaGeneral(const QDateTime& d)
{
    if (!d.isValid()) return QString();
    QString t = d.date().toString("dd/MM/yyyy");
    // Midnight counts as a date without a time, so the hour is left out.
    if (d.time() != QTime(0, 0)) t += " " + d.time().toString("HH:mm:ss");
    return t;
}

QString CasillaInformes() { return config::texto("SMTP/CasillaInformes"); }

} // namespace rece
