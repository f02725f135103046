#include "shell/Exportar.h"
#include "platform/net/codificacion.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/formulario.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "platform/xlsx.h"
#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>

namespace {

const char* const exportarPropTipos = "qelTiposColumnas";

// One exported file: lines in Windows-1252 ended by CR LF.
class ExportarArchivo {
public:
    explicit ExportarArchivo(const QString& ruta) : f_(ruta) {}
    bool abrir() { return f_.open(QIODevice::WriteOnly | QIODevice::Truncate); }
    bool linea(const QString& t)
    {
        const QByteArray b = codif::aWindows1252(t) + "\r\n";
        return f_.write(b) == b.size();
    }
    bool cerrar()
    {
        const bool ok = f_.flush();
        f_.close();
        return ok && f_.error() == QFileDevice::NoError;
    }
private:
    QFile f_;
};

QString exportarCaption(const ui::Grilla& g, int col) { return g.captionColumna(col); }

bool exportarMoneda(const QString& v, Moneda* m)
{
    bool ok = false;
    // "$ -5,00" and "-$ 5,00" alike
    const QString t = v.trimmed();
    *m = t.contains(u'$') ? Moneda::leer(t, &ok) : Moneda::desdeTexto(t, &ok);
    return ok;
}

bool exportarFecha(const QString& v, QDate* d)
{
    const QString t = v.trimmed();
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "d/M/yyyy H:mm:ss",
                          "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz"}) {
        const QDateTime dt = QDateTime::fromString(t, f);
        if (dt.isValid()) { *d = dt.date(); return true; }
        const QDate s = QDate::fromString(t, f);
        if (s.isValid()) { *d = s; return true; }
    }
    return false;
}

bool exportarVerdadero(const QString& v)
{
    const QString t = v.trimmed().toLower();
    return t == "1" || t == "-1" || t == "true" || t == "verdadero" || t == "si" || t == "sí";
}

// "1" reads as 1 the way a number is compared: blanks around it do not matter.
bool exportarEsUno(const QString& v)
{
    bool ok = false;
    const double d = v.trimmed().replace(u',', u'.').toDouble(&ok);
    return ok && d == 1.0;
}

// The regional currency format: "$ 1.234,50", "$ -1.234,50".
QString exportarFormatoMoneda(Moneda m)
{
    return "$ " + m.formato(2, true);
}

bool exportarTipoConocido(TipoDato t)
{
    switch (t) {
    case TipoDato::Integer: case TipoDato::Long: case TipoDato::Single: case TipoDato::Double:
    case TipoDato::Currency: case TipoDato::Date: case TipoDato::String: case TipoDato::Boolean:
    case TipoDato::Byte:
        return true;
    default:
        return false;
    }
}

} // namespace

QString TextoDePlanilla(const QString& v) { return "'" + v; }

QString CeldaDePlanilla(const QString& v)
{
    const QString t = v.trimmed();
    const bool empiezaFormula = (!v.isEmpty() && (v[0] == u'\t' || v[0] == u'\r'))
                                || (!t.isEmpty() && QStringLiteral("=+-@").contains(t[0]));
    if (!empiezaFormula) return v;
    // an amount or number as the grids show them: a sign, "$", digits in groups of three, decimals
    // after ","; or a number as a numeric column writes it, decimals after "."
    static const QRegularExpression numero(QStringLiteral(R"(^[-+]?\s*(\$\s*)?[-+]?(\d{1,3}(\.\d{3})+|\d+)(,\d+)?$)"));
    static const QRegularExpression decimal(QStringLiteral(R"(^[-+]?\d+\.\d+$)"));
    if (numero.match(t).hasMatch() || decimal.match(t).hasMatch()) return v;
    return TextoDePlanilla(v);
}

void FijarTiposColumnas(ui::Grilla& grilla, const QList<TipoDato>& tipos)
{
    QVariantList l;
    for (TipoDato t : tipos) l << int(t);
    // amounts sit right in the grid as in its exports
    for (int c = 0; c < tipos.size(); ++c)
        if (tipos[c] == TipoDato::Currency) grilla.columnaMoneda(c);
    grilla.setProperty(exportarPropTipos, l);
}

TipoDato TipoColumna(const ui::Grilla& grilla, int columna)
{
    const QVariantList l = grilla.property(exportarPropTipos).toList();
    if (columna >= 0 && columna < l.size()) return TipoDato(l[columna].toInt());
    return grilla.esCheck(columna) ? TipoDato::Boolean : TipoDato::String;
}

bool GrillaATexto(ui::Grilla& grilla, const QString& ruta)
{
    ExportarArchivo f(ruta);
    if (!f.abrir()) return false;
    const int cols = grilla.Cols();
    QList<TipoDato> tipos;
    for (int c = 0; c < cols; ++c) tipos << TipoColumna(grilla, c);

    // a quote or tab inside a value would break the field it sits in
    auto campo = [](QString v) {
        v.replace(u'\t', u' ');
        v.replace("\"", "\"\"");
        return "\"" + v + "\"\t";
    };

    QString cab;
    for (int c = 0; c < cols; ++c) cab += campo(exportarCaption(grilla, c));
    if (!f.linea(cab)) return false;

    // the rows are read by number: the row the user chose stays chosen, for the buttons that
    // act on it
    ui::Relleno relleno(&grilla);
    for (int r = 0; r < grilla.Rows(); ++r) {
        QString l;
        for (int c = 0; c < cols; ++c) {
            const QString v = grilla.celda(r, c);
            switch (tipos[c]) {
            case TipoDato::Currency: {
                Moneda m;
                if (v.trimmed().isEmpty()) l += campo(QString());
                else if (exportarMoneda(v, &m)) l += campo(exportarFormatoMoneda(m));
                else return false;
                break;
            }
            case TipoDato::Date: {
                QDate d;
                if (v.trimmed().isEmpty()) l += campo(QString());
                else if (exportarFecha(v, &d)) l += campo(d.toString("dd/MM/yyyy"));
                else return false;
                break;
            }
            default:
                // a column of a type the export does not know keeps its place with an empty field
                l += campo(exportarTipoConocido(tipos[c]) ? CeldaDePlanilla(v) : QString());
                break;
            }
        }
        l.replace(u'\r', u' ');
        l.remove(u'\n');
        if (!f.linea(l)) return false;
        // a grid gone with its window ends the export unfinished
        if (!relleno.seguir()) return false;
    }
    return f.cerrar();
}

bool GrillaACSV(ui::Grilla& grilla, const QString& ruta, const QString& titulo)
{
    ExportarArchivo f(ruta);
    if (!f.abrir()) return false;
    if (!titulo.trimmed().isEmpty() && !f.linea(titulo)) return false;

    const int cols = grilla.Cols();
    QList<int> vistas;
    for (int c = 0; c < cols; ++c)
        if (!grilla.columnaOculta(c)) vistas << c;
    QString cab;
    for (int c : vistas) cab += exportarCaption(grilla, c) + ";";
    if (!f.linea(cab)) return false;
    QList<TipoDato> tipos;
    for (int c = 0; c < cols; ++c) tipos << TipoColumna(grilla, c);

    ui::Relleno relleno(&grilla);
    for (int r = 0; r < grilla.Rows(); ++r) {
        QString l;
        for (int c : vistas) {
            const QString v = grilla.celda(r, c);
            switch (tipos[c]) {
            case TipoDato::Integer: case TipoDato::Long: case TipoDato::Single: case TipoDato::Double:
            case TipoDato::Byte:
                l += CeldaDePlanilla(v) + ";";
                break;
            case TipoDato::Currency: {
                Moneda m;
                if (v.trimmed().isEmpty()) l += ";";
                else if (exportarMoneda(v, &m))
                    l += QString(m < Moneda() ? "-$ " : "$ ") + (m < Moneda() ? -m : m).formato(2, false) + ";";
                else return false;
                break;
            }
            case TipoDato::Date: {
                QDate d;
                if (v.trimmed().isEmpty()) l += ";";
                else if (exportarFecha(v, &d)) l += d.toString("dd/MM/yyyy") + ";";
                else return false;
                break;
            }
            case TipoDato::String: {
                const QString cap = exportarCaption(grilla, c);
                if (cap == "Anulada" || cap == "Vig. Modificada") {
                    l += QString(exportarEsUno(v) ? "Si" : "No") + ";";
                } else {
                    QString t = v;
                    t.replace(u';', u',');
                    t.replace(u'\r', u' ');
                    t.replace(u'\n', u' ');
                    l += CeldaDePlanilla(t) + ";";
                }
                break;
            }
            case TipoDato::Boolean:
                l += QString(exportarVerdadero(v) ? "Si" : "No") + ";";
                break;
            default:
                // keeps the following fields under their own headers
                l += ";";
                break;
            }
        }
        if (!f.linea(l)) return false;
        if (!relleno.seguir()) return false;
    }
    return f.cerrar();
}

namespace {

// Dates of SQLite come back as text. The value is built in UTC, which is only a label here:
// a local time asks the system's zone at every read of its date or time, once a cell.
bool exportarFechaIso(const QString& s, QDateTime* dt)
{
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-') return false;
    const QDate d = QDate::fromString(QStringView(s).left(10), Qt::ISODate);
    if (!d.isValid()) return false;
    QTime t(0, 0);
    if (s.size() > 10) {
        if ((s[10] != u' ' && s[10] != u'T') || s.size() < 19) return false;
        t = QTime::fromString(QStringView(s).mid(11), Qt::ISODateWithMs);
        if (!t.isValid()) return false;
    }
    *dt = QDateTime(d, t, QTimeZone::utc());
    return true;
}

// The same wall-clock date and time, labelled UTC (see above).
QDateTime exportarSinZona(const QDateTime& d) { return QDateTime(d.date(), d.time(), QTimeZone::utc()); }

bool exportarCeldaExcel(xlsx::Libro& libro, int fila, int col, const QVariant& v, int* ancho)
{
    if (v.isNull() || !v.isValid()) return true;
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
        *ancho = std::max(*ancho, int(v.toString().size()));
        return libro.numero(fila, col, v.toDouble());
    case QMetaType::Bool:
        *ancho = std::max(*ancho, 5);
        return libro.booleano(fila, col, v.toBool());
    case QMetaType::QDate:
        *ancho = std::max(*ancho, 10);
        return libro.fecha(fila, col, QDateTime(v.toDate(), QTime(0, 0), QTimeZone::utc()));
    case QMetaType::QDateTime: {
        const QDateTime d = exportarSinZona(v.toDateTime());
        *ancho = std::max(*ancho, d.time() == QTime(0, 0) ? 10 : 19);
        return libro.fecha(fila, col, d);
    }
    case QMetaType::QByteArray:
        *ancho = std::max(*ancho, 11);
        return libro.texto(fila, col, "Array Field");
    default:
        break;
    }
    if (v.typeId() == qMetaTypeId<Moneda>()) {
        const Moneda m = v.value<Moneda>();
        *ancho = std::max(*ancho, int(m.formato(2, true).size()));
        // the workbook keeps numbers as doubles; 4 decimals survive that exactly in print
        return libro.numero(fila, col, m.aDouble());
    }
    const QString s = v.toString();
    QDateTime dt;
    if (exportarFechaIso(s, &dt)) {
        *ancho = std::max(*ancho, dt.time() == QTime(0, 0) ? 10 : 19);
        return libro.fecha(fila, col, dt);
    }
    // the longest line of the text
    for (qsizetype desde = 0; desde <= s.size();) {
        qsizetype fin = s.indexOf(u'\n', desde);
        if (fin < 0) fin = s.size();
        *ancho = std::max(*ancho, int(fin - desde));
        desde = fin + 1;
    }
    return libro.texto(fila, col, s);
}

bool exportarErrorExcel(const QString& descripcion)
{
    ui::MsgBox(descripcion, ui::vbCritical, "Error");
    return false;
}

} // namespace

namespace {
std::function<QDateTime()>& exportarReloj()
{
    static std::function<QDateTime()> r;
    return r;
}
} // namespace

void FijarRelojExportar(std::function<QDateTime()> reloj) { exportarReloj() = std::move(reloj); }

QDateTime AhoraExportar() { return exportarReloj() ? exportarReloj()() : reloj::ahora(); }

bool ExportarExcel(bd::RS& rs, const QString& ruta)
{
    if (!rs) return exportarErrorExcel("El conjunto de registros ya no está disponible: vuelva a consultar antes de exportar.");
    xlsx::Libro libro(ruta);
    if (!libro.error().isEmpty()) return exportarErrorExcel(libro.error());
    if (!libro.creado(AhoraExportar())) return exportarErrorExcel(libro.error());

    const int campos = rs->cantidadCampos();
    QList<int> anchos;
    for (int c = 0; c < campos; ++c) {
        if (!libro.texto(0, c, rs->nombreCampo(c))) return exportarErrorExcel(libro.error());
        anchos << int(rs->nombreCampo(c).size());
    }
    // the records from the current one on, as a copy from a record set does
    const int desde = std::max(0, rs->posicion());
    for (int r = desde; r < rs->RecordCount(); ++r)
        for (int c = 0; c < campos; ++c)
            if (!exportarCeldaExcel(libro, r - desde + 1, c, rs->en(r, c).variant(), &anchos[c]))
                return exportarErrorExcel(libro.error());
    // column widths fitted to their contents
    for (int c = 0; c < campos; ++c) libro.anchoColumna(c, std::min(255.0, anchos[c] * 1.1 + 2));

    if (!libro.cerrar()) return exportarErrorExcel(libro.error());
    rs.reset();
    return true;
}

QList<QList<QVariant>> TransponerMatriz(const QList<QList<QVariant>>& matriz)
{
    const int filas = int(matriz.size());
    const int cols = filas ? int(matriz[0].size()) : 0;
    QList<QList<QVariant>> t(cols, QList<QVariant>(filas));
    for (int j = 0; j < cols; ++j)
        for (int i = 0; i < filas; ++i) t[j][i] = matriz[i].value(j);
    return t;
}
