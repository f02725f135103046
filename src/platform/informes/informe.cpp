/*
 * Loads a report template from JSON, lays its bands out over pages with the rows given, and draws
 * those pages on a printer, a preview or a PDF. cargar fills a Plantilla; fijarFilas,
 * fijarConsulta or fijarDatos give the rows; dibujar then has disponer place every band before
 * anything is drawn, because {paginas} needs the final count. Layout works in millimetres and
 * turns to device units only to measure text and to draw. cargar must succeed before dibujar, and
 * rows must come sorted by the group fields, since a group ends when its field changes from one
 * row to the next.
 */
#include "platform/informes/informe.h"
#include "platform/db/conexion.h"
#include "platform/informes/barras.h"
#include "platform/informes/qr.h"
#include "platform/reloj.h"
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <functional>

namespace informes {

// One type serves all kinds of element, so which members count depends on tipo: x2 and y2 end a
// Linea, modulo sizes a Barras, funcion and ambito choose what a Total shows. Positions are
// millimetres from the left margin and from the top of the band.
struct Elemento {
    enum Tipo { Texto, Campo, Total, Linea, Caja, Imagen, Barras, Qr } tipo = Texto;
    // what a text does when it does not fit its box: its letters get smaller, or it wraps and
    // what lies below it in the band moves down
    enum Ajuste { Achicar, Crecer } ajuste = Achicar;
    // puntos 0 stands for the template's own size. An ancho of 0 means a text without a box: it is
    // drawn from its point and never shrunk or wrapped.
    double x = 0, y = 0, ancho = 0, alto = 0, x2 = 0, y2 = 0, grosor = 0.2, puntos = 0, modulo = barras::MODULO_MM;
    bool negrita = false, cursiva = false, multilinea = false, conTexto = false;
    int alinear = Qt::AlignLeft;
    int decimales = 2;
    QString texto, campo, formato, funcion, ambito, siCampo, prefijo, sufijo;
    QImage imagen;
};

// hay stays false for a band the template does not have; poner, nuevaPagina and cerrarPagina skip
// such a band, so it takes no height.
struct Banda {
    bool hay = false;
    double alto = 0;
    std::vector<Elemento> elementos;
};

// One level of grouping. Its position in Plantilla::grupos is its level, 0 the outermost, and a
// change at one level closes the levels inside it as well.
struct Grupo {
    QString campo;
    bool saltoPagina = false;
    // its header is drawn again at the top of every page the group goes on to (a voucher's
    // number and customer above its lines and totals that a long voucher takes to a new page)
    bool repetir = false;
    // it starts on a page of its own and its pages are numbered apart ({pagina} of {paginas}
    // counts the group's): each voucher of a run numbers its own pages
    bool numerarPaginas = false;
    Banda encabezado, pie;
    // drawn instead at the top of every page the group goes on to once it has begun (a
    // debtor's vouchers that run onto a new page open with a line naming the debtor)
    Banda continuacion;
};

// What a template says, with defaults for what it leaves out: A4 upright, margins of 10 mm,
// letters of 9 points. Placed bands point into it, so it must outlive the Disposicion made from
// it.
struct Plantilla {
    QString titulo;
    QStringList tablas;
    QPageSize::PageSizeId tamano = QPageSize::A4;
    QPageLayout::Orientation orientacion = QPageLayout::Portrait;
    double izq = 10, sup = 10, der = 10, inf = 10;
    QString familia = "DejaVu Sans";
    double puntos = 9;
    Banda encInforme, encPagina, detalle, pieInforme, piePagina;
    std::vector<Grupo> grupos;
    QStringList camposTotales;   // fields summed or counted somewhere, lower case
};

namespace {

// Reads one band into b. A band that is not in the JSON is no error and leaves b.hay false. The
// first wrong element stops the reading with false and its reason in error, and cargar then drops
// the half-read template.
bool leerBanda(const QJsonValue& v, const QString& nombre, const QString& carpeta, Banda& b, QString* error)
{
    if (v.isUndefined() || v.isNull()) return true;
    if (!v.isObject()) { *error = "La banda " + nombre + " no es un objeto."; return false; }
    const QJsonObject o = v.toObject();
    b.hay = true;
    b.alto = o.value("alto").toDouble();
    for (const QJsonValue& ev : o.value("elementos").toArray()) {
        const QJsonObject e = ev.toObject();
        Elemento el;
        const QString tipo = e.value("tipo").toString().toLower();
        static const QHash<QString, Elemento::Tipo> tipos{{"texto", Elemento::Texto}, {"campo", Elemento::Campo},
            {"total", Elemento::Total}, {"linea", Elemento::Linea}, {"caja", Elemento::Caja},
            {"imagen", Elemento::Imagen}, {"barras", Elemento::Barras}, {"qr", Elemento::Qr}};
        if (!tipos.contains(tipo)) { *error = "Tipo de elemento desconocido en la banda " + nombre + ": \"" + tipo + "\"."; return false; }
        el.tipo = tipos.value(tipo);
        el.x = e.value("x").toDouble();
        el.y = e.value("y").toDouble();
        el.ancho = e.value("ancho").toDouble();
        el.alto = e.value("alto").toDouble(el.tipo == Elemento::Barras ? 12 : 5);
        // A missing end takes the start's coordinate, so a line given only x2 is horizontal and
        // one given only y2 is vertical.
        el.x2 = e.value("x2").toDouble(el.x);
        el.y2 = e.value("y2").toDouble(el.y);
        el.grosor = e.value("grosor").toDouble(0.2);
        el.puntos = e.value("puntos").toDouble(0);
        el.modulo = e.value("modulo").toDouble(barras::MODULO_MM);
        el.negrita = e.value("negrita").toBool();
        el.cursiva = e.value("cursiva").toBool();
        el.multilinea = e.value("multilinea").toBool();
        el.conTexto = e.value("conTexto").toBool();
        // A missing setting means achicar, but an unknown word is refused, so a misspelt one shows
        // when the template loads and not as a wrong print.
        const QString ajuste = e.value("ajustar").toString("achicar").toLower();
        if (ajuste != "achicar" && ajuste != "crecer") {
            *error = "Ajuste desconocido en la banda " + nombre + ": \"" + ajuste + "\".";
            return false;
        }
        el.ajuste = ajuste == "crecer" ? Elemento::Crecer : Elemento::Achicar;
        const QString a = e.value("alinear").toString().toLower();
        el.alinear = a == "derecha" ? Qt::AlignRight : a == "centro" ? Qt::AlignHCenter : Qt::AlignLeft;
        el.decimales = e.value("decimales").toInt(2);
        el.texto = e.value("texto").toString();
        el.campo = e.value("campo").toString();
        el.formato = e.value("formato").toString().toLower();
        el.funcion = e.value("funcion").toString("suma").toLower();
        // an amount without an alignment of its own sits flush right in its box
        if (a.isEmpty() && (el.tipo == Elemento::Campo || el.tipo == Elemento::Total)
            && (el.formato == "moneda" || el.formato == "pesos"))
            el.alinear = Qt::AlignRight;
        el.ambito = e.value("ambito").toString("grupo").toLower();
        el.siCampo = e.value("siCampo").toString();
        el.prefijo = e.value("prefijo").toString();
        el.sufijo = e.value("sufijo").toString();
        if ((el.tipo == Elemento::Campo || el.tipo == Elemento::Barras || el.tipo == Elemento::Qr) && el.campo.isEmpty()) {
            *error = "Un elemento de la banda " + nombre + " no nombra su campo.";
            return false;
        }
        if (el.tipo == Elemento::Total && el.funcion != "suma" && el.funcion != "cuenta") {
            *error = "Función de total desconocida en la banda " + nombre + ": \"" + el.funcion + "\".";
            return false;
        }
        if (el.tipo == Elemento::Total && el.funcion == "suma" && el.campo.isEmpty()) {
            *error = "Una suma de la banda " + nombre + " no nombra su campo.";
            return false;
        }
        // The picture is read along with the template, so a missing file makes cargar fail before
        // anything is printed. A relative name is looked for in the template's folder.
        if (el.tipo == Elemento::Imagen) {
            const QString ruta = QDir(carpeta).filePath(e.value("archivo").toString());
            if (!el.imagen.load(ruta)) { *error = "No se puede leer la imagen " + ruta + "."; return false; }
        }
        // dibujar divides by the module to find the barcode's grid, so it must be above zero.
        if (el.modulo <= 0) el.modulo = barras::MODULO_MM;
        b.elementos.push_back(std::move(el));
    }
    return true;
}

// Writes an amount as text. formatear comes here with moneda, pesos and numero, while a Total
// comes with whatever its formato says; a format not named here, an empty one included, gives two
// decimals. Only numero heeds decimales, held between 0 and 4.
QString moneda(const Moneda& m, const QString& formato, int decimales)
{
    if (formato == "pesos") return m.formatoMoneda();
    if (formato == "entero") return m.formato(0, true);
    if (formato == "numero") return m.formato(std::clamp(decimales, 0, 4), true);
    return m.formato(2, true);
}

} // namespace

// where an element of a placed band lands (band's millimetres, after what grew above it) and
// how its text is drawn
struct Lugar {
    double y = 0, alto = 0, y2 = 0, puntos = 0;
    int flags = 0;
};

// placed band: where and with which texts (fields, totals and barcode digits resolved)
struct Colocada {
    // Points into the loaded template. textos, visibles and lugares run parallel to
    // banda->elementos: index k in each belongs to element k.
    const Banda* banda;
    double y;
    double alto = 0;   // the band's own height, or more when a text grew
    std::vector<QString> textos;
    std::vector<char> visibles;
    std::vector<Lugar> lugares;
    QStringList avisos;   // "{pagina}" is the page it lands on
};

struct Informe::Disposicion {
    std::vector<std::vector<Colocada>> paginas;
    std::vector<int> primeraDeSuNumeracion;   // per page: the page its numbering starts on
};

namespace {

// smallest letters a text is shrunk to before it wraps instead
constexpr double PUNTOS_MINIMOS = 5;
// marks the page number in a warning written before the band knows its page
const QChar MARCA_PAGINA(0x1);

// Both the measuring in ajustarTexto and the drawing in dibujar take their font from here; a
// difference between the two could cut texts that were measured to fit.
QFont fuenteTexto(const Plantilla& p, const Elemento& e, double puntos)
{
    QFont f(p.familia);
    // letters stay letters in the PDF's text ("fi", not its ligature), so a search or a copy
    // finds them
    f.setStyleStrategy(QFont::PreferNoShaping);
    f.setPointSizeF(puntos);
    f.setBold(e.negrita);
    f.setItalic(e.cursiva);
    return f;
}

bool esTexto(const Elemento& e)
{
    return e.tipo == Elemento::Texto || e.tipo == Elemento::Campo || e.tipo == Elemento::Total;
}

// Size and wrapping of a text in its box (l.puntos, l.flags); measured on the device it is
// drawn on, so what fits here is not cut there. A text that fits is drawn as it always was.
// When it has to grow: the offset of its first line in the box and the height of its lines.
std::pair<double, double> ajustarTexto(const Plantilla& p, const Elemento& e, const QString& t,
                                       const QPaintDevice* dispositivo, double kx, double ky, Lugar& l)
{
    const double base = e.puntos > 0 ? e.puntos : p.puntos;
    l.puntos = base;
    l.flags = e.alinear | (e.multilinea ? Qt::TextWordWrap | Qt::AlignTop : Qt::AlignVCenter);
    // {0, 0} tells colocar that the text keeps to its box and pushes nothing down.
    if (e.ancho <= 0 || t.isEmpty()) return {0, 0};
    const double ancho = e.ancho * kx, alto = e.alto * ky;
    auto medir = [&](double puntos, int flags) {
        return QFontMetricsF(fuenteTexto(p, e, puntos), dispositivo).boundingRect(QRectF(0, 0, ancho, alto), flags, t);
    };
    auto cabe = [&](double puntos) {
        const QRectF r = medir(puntos, l.flags);
        // one line a little taller than its box was always drawn so
        return r.width() <= ancho && (r.height() <= alto || (!e.multilinea && !t.contains('\n')));
    };
    if (cabe(base)) return {0, 0};
    // Sizes go down by a quarter point: from 9 it tries 8.75, 8.5 and so on to 5, the 1e-9 keeping
    // 5 itself in. When none fits, or the base is 5 already, it falls through to wrapping at the
    // full size.
    if (e.ajuste == Elemento::Achicar)
        for (double puntos = base - 0.25; puntos >= PUNTOS_MINIMOS - 1e-9; puntos -= 0.25)
            if (cabe(puntos)) { l.puntos = puntos; return {0, 0}; }
    // it wraps at its own size (a word longer than the box, anywhere), and the first line stays
    // where a single line would be
    l.flags = e.alinear | Qt::TextWordWrap | Qt::AlignTop;
    QRectF r = medir(base, l.flags);
    // Wrapping between words leaves a long word sticking out; only then may a line break inside a
    // word.
    if (r.width() > ancho) {
        l.flags |= Qt::TextWrapAnywhere;
        r = medir(base, l.flags);
    }
    const double linea = QFontMetricsF(fuenteTexto(p, e, base), dispositivo).height();
    // Half the room left over by one line, as centring would give: a box of 10 mm with a line of 4
    // starts 3 down. A multiline text is drawn from the top, so it gets 0. Both results go back to
    // millimetres through ky.
    const double arriba = e.multilinea ? 0 : std::max(0.0, (alto - linea) / 2);
    return {arriba / ky, r.height() / ky};
}

} // namespace

// Text of a field in the element's format. A null gives an empty text, not a zero; a value that
// does not read as a date, or a format not named here, gives the value's own text.
QString formatear(const bd::Valor& v, const QString& formato, int decimales)
{
    if (v.esNulo()) return {};
    if (formato == "moneda" || formato == "pesos" || formato == "numero") return moneda(v.moneda(), formato, decimales);
    if (formato == "entero") return QString::number(v.largo());
    if (formato == "fecha" || formato == "fechahora") {
        const QDateTime d = v.fechaHora();
        if (!d.isValid()) return v.texto();
        return d.toString(formato == "fecha" ? "dd/MM/yyyy" : "dd/MM/yyyy HH:mm");
    }
    return v.texto();
}

// Finds a template whatever the case of its name and of its last folder, with or without .json:
// "Report/Factura" is found as "report/factura.json". The folder is corrected first, by calling
// itself, and then the file is matched in it. Returns an empty text when nothing matches.
QString buscarPlantilla(const QString& ruta)
{
    if (QFileInfo(ruta).isFile()) return ruta;
    QFileInfo fi(ruta);
    QDir dir = fi.dir();
    QString nombre = fi.fileName();
    QStringList candidatos{nombre};
    // The name as given is tried against the whole folder before the one with .json, so it wins
    // when both files are there.
    if (!nombre.endsWith(".json", Qt::CaseInsensitive)) candidatos << nombre + ".json";
    const QStringList archivos = dir.entryList(QDir::Files);
    for (const QString& c : candidatos)
        for (const QString& a : archivos)
            if (a.compare(c, Qt::CaseInsensitive) == 0) return dir.filePath(a);
    // the folder itself may differ in case ("Report" and "report")
    if (!dir.exists() && QDir(dir.absolutePath() + "/..").exists()) {
        // The call below gets a folder that exists, so it does not come back to this branch and
        // the recursion is one level deep.
        QDir padre(QDir::cleanPath(dir.absolutePath() + "/.."));
        for (const QString& d : padre.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (d.compare(dir.dirName(), Qt::CaseInsensitive) == 0 && d != dir.dirName())
                return buscarPlantilla(padre.filePath(d) + "/" + nombre);
    }
    return {};
}

Informe::Informe() = default;
Informe::~Informe() = default;

// Returns false so that a failing step can record its error and leave in one statement.
bool Informe::fallar(int numero, const QString& descripcion)
{
    errorNumero_ = numero;
    errorDescripcion_ = descripcion;
    return false;
}

// The old template goes first and the new one is stored only at the end, so after a failure there
// is none, and dibujar and exportarPdf refuse to run. Rows and a title given earlier are kept.
bool Informe::cargar(const QString& ruta)
{
    plantilla_.reset();
    const QString archivo = buscarPlantilla(ruta);
    if (archivo.isEmpty()) return fallar(ERR_PLANTILLA, "No se encuentra el informe " + ruta + ".");
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) return fallar(ERR_PLANTILLA, "No se puede leer el informe " + archivo + ".");
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    if (!doc.isObject())
        return fallar(ERR_PLANTILLA, "El informe " + archivo + " no es válido: " + pe.errorString() + " (posición " + QString::number(pe.offset) + ").");
    const QJsonObject o = doc.object();
    // Set before the bands are read: leerBanda looks for pictures from this folder.
    carpeta_ = QFileInfo(archivo).absolutePath();
    auto p = std::make_unique<Plantilla>();
    p->titulo = o.value("titulo").toString();
    for (const QJsonValue& t : o.value("tablas").toArray()) p->tablas << t.toString();
    const QJsonObject pag = o.value("pagina").toObject();
    const QString tam = pag.value("tamano").toString("A4").toLower();
    static const QHash<QString, QPageSize::PageSizeId> tamanos{{"a4", QPageSize::A4}, {"a5", QPageSize::A5},
        {"carta", QPageSize::Letter}, {"oficio", QPageSize::Legal}};
    if (!tamanos.contains(tam)) return fallar(ERR_PLANTILLA, "Tamaño de página desconocido en " + archivo + ": \"" + tam + "\".");
    p->tamano = tamanos.value(tam);
    // Everything but "horizontal" gives an upright page, a missing value included.
    p->orientacion = pag.value("orientacion").toString().toLower() == "horizontal" ? QPageLayout::Landscape : QPageLayout::Portrait;
    const QJsonObject m = pag.value("margenes").toObject();
    p->izq = m.value("izquierdo").toDouble(10);
    p->sup = m.value("superior").toDouble(10);
    p->der = m.value("derecho").toDouble(10);
    p->inf = m.value("inferior").toDouble(10);
    const QJsonObject fuente = o.value("fuente").toObject();
    p->familia = fuente.value("familia").toString(p->familia);
    p->puntos = fuente.value("puntos").toDouble(p->puntos);
    QString error;
    // The chain stops at the first band that fails, so error keeps that band's reason and no later
    // band overwrites it.
    bool ok = leerBanda(o.value("encabezadoInforme"), "encabezadoInforme", carpeta_, p->encInforme, &error)
        && leerBanda(o.value("encabezadoPagina"), "encabezadoPagina", carpeta_, p->encPagina, &error)
        && leerBanda(o.value("detalle"), "detalle", carpeta_, p->detalle, &error)
        && leerBanda(o.value("pieInforme"), "pieInforme", carpeta_, p->pieInforme, &error)
        && leerBanda(o.value("piePagina"), "piePagina", carpeta_, p->piePagina, &error);
    for (const QJsonValue& gv : o.value("grupos").toArray()) {
        if (!ok) break;
        const QJsonObject g = gv.toObject();
        Grupo gr;
        gr.campo = g.value("campo").toString();
        gr.saltoPagina = g.value("saltoPagina").toBool();
        gr.repetir = g.value("repetir").toBool();
        gr.numerarPaginas = g.value("numerarPaginas").toBool();
        // A page carries one number, so a group numbered apart cannot share its first page with
        // the group before it.
        if (gr.numerarPaginas) gr.saltoPagina = true;
        if (gr.campo.isEmpty()) { error = "Un grupo no nombra su campo."; ok = false; break; }
        ok = leerBanda(g.value("encabezado"), "encabezado de " + gr.campo, carpeta_, gr.encabezado, &error)
            && leerBanda(g.value("pie"), "pie de " + gr.campo, carpeta_, gr.pie, &error)
            && leerBanda(g.value("continuacion"), "continuacion de " + gr.campo, carpeta_, gr.continuacion, &error);
        p->grupos.push_back(std::move(gr));
    }
    if (!ok) return fallar(ERR_PLANTILLA, "El informe " + archivo + " no es válido: " + error);
    QSet<QString> totales;
    // Names are gathered in lower case, as colocar looks them up, so "Importe" and "importe" share
    // one accumulator. Only the fields gathered here are added up while the rows go by.
    auto juntar = [&](const Banda& b) {
        for (const Elemento& e : b.elementos)
            if (e.tipo == Elemento::Total) totales.insert(e.campo.toLower());
    };
    for (const Banda* b : {&p->encInforme, &p->encPagina, &p->detalle, &p->pieInforme, &p->piePagina}) juntar(*b);
    for (const Grupo& g : p->grupos) { juntar(g.encabezado); juntar(g.pie); juntar(g.continuacion); }
    p->camposTotales = QStringList(totales.begin(), totales.end());
    plantilla_ = std::move(p);
    errorNumero_ = 0;
    errorDescripcion_.clear();
    return true;
}

QStringList Informe::tablas() const { return plantilla_ ? plantilla_->tablas : QStringList(); }

QString Informe::titulo() const
{
    if (!titulo_.isEmpty()) return titulo_;
    return plantilla_ ? plantilla_->titulo : QString();
}

void Informe::fijarFilas(const QStringList& campos, const std::vector<QVector<QVariant>>& filas)
{
    datos_ = std::make_shared<bd::Recordset>(campos, filas);
}

// When the query fails the rows set before stay in place, and the error carries the connection's
// own words if it has some.
bool Informe::fijarConsulta(bd::Conexion& cn, const QString& select)
{
    bd::RS rs = cn.consultar(select);
    if (!rs) return fallar(ERR_DATOS, cn.error().descripcion.isEmpty() ? "No se pudieron leer los datos del informe." : cn.error().descripcion);
    datos_ = std::move(rs);
    return true;
}

// Places the bands in one pass over the rows: for each row it closes the groups that ended, starts
// the new ones, adds the row to the totals and places the detail. It needs a loaded template,
// which dibujar checks. The device only lends its resolution for measuring; nothing is drawn here.
void Informe::disponer(Disposicion& d, const QPaintDevice& dispositivo)
{
    const Plantilla& p = *plantilla_;
    // Device units per millimetre: 300 dpi gives 300 / 25.4 = 11.81.
    const double kx = dispositivo.logicalDpiX() / 25.4, ky = dispositivo.logicalDpiY() / 25.4;
    const bd::Recordset* rs = datos_.get();
    const int filas = rs ? rs->RecordCount() : 0;
    const int nGrupos = int(p.grupos.size());
    const QSizeF tamPagina = QPageSize(p.tamano).size(QPageSize::Millimeter);
    // QPageSize gives its sizes upright, so on a landscape page the width is the height: 210 mm
    // for A4.
    const double altoPagina = p.orientacion == QPageLayout::Portrait ? tamPagina.height() : tamPagina.width();
    // Lowest point a band may reach. The page footer's height is set aside: A4 upright with a
    // margin of 10 and a footer of 8 leaves 297 - 10 - 8 = 279.
    const double limite = altoPagina - p.inf - (p.piePagina.hay ? p.piePagina.alto : 0);
    // Taken once, so all pages of one layout carry the same date and time.
    const QString hoy = reloj::hoy().toString("dd/MM/yyyy");
    const QString ahora = reloj::horaActual().toString("HH:mm:ss");
    const QString titulo = this->titulo();

    // totals by level: each group, then the whole report
    struct Acum { Moneda suma; qint64 cuenta = 0; };
    // Indexes 0 to nGrupos - 1 are the groups from the outside in, and nGrupos is the whole
    // report, which is not cleared while the rows go by.
    std::vector<QHash<QString, Acum>> niveles(size_t(nGrupos + 1));
    std::vector<qint64> filasNivel(size_t(nGrupos + 1), 0);
    std::vector<int> idxTotales;
    for (const QString& c : p.camposTotales) idxTotales.push_back(rs ? rs->indiceCampo(c) : -1);

    // Row -1 means no row: a report without data still places its page and report bands, with
    // empty values.
    auto valor = [&](int fila, const QString& campo) -> bd::Valor {
        if (!rs || fila < 0) return bd::Valor();
        return rs->en(fila, rs->indiceCampo(campo));
    };
    static const QRegularExpression marcas(R"(\{([^{}]+)\})");
    // Fills the marks of a fixed text. titulo, fecha and hora win over a field of the same name; a
    // mark that is none of these stays as written, which is how {pagina} and {paginas} reach
    // dibujar.
    auto resolverTexto = [&](const QString& t, int fila) {
        if (!t.contains('{')) return t;
        QString r;
        qsizetype desde = 0;
        for (auto it = marcas.globalMatch(t); it.hasNext();) {
            const auto m = it.next();
            r += t.mid(desde, m.capturedStart() - desde);
            const QString k = m.captured(1);
            if (k.compare("titulo", Qt::CaseInsensitive) == 0) r += titulo;
            else if (k.compare("fecha", Qt::CaseInsensitive) == 0) r += hoy;
            else if (k.compare("hora", Qt::CaseInsensitive) == 0) r += ahora;
            else if (rs && rs->existe(k)) r += valor(fila, k).texto();
            else r += m.captured(0);   // {pagina}, {paginas}: when the pages are drawn
            desde = m.capturedEnd();
        }
        return r + t.mid(desde);
    };
    // y is the next free height on the page. inicio is where the page's headers end, and poner
    // compares the two to know whether the page holds anything else.
    double y = 0, inicio = 0;
    int filaPagina = -1;
    // Resolves and measures band b for one row as if it were placed at height en; nivel is the
    // group whose totals it shows. It adds nothing to a page, so poner can see the final height
    // first and then move the band by changing only c.y.
    auto colocar = [&](const Banda& b, int fila, int nivel, double en) {
        Colocada c{&b, en, b.alto, {}, {}, {}, {}};
        c.textos.reserve(b.elementos.size());
        for (const Elemento& e : b.elementos) {
            bool visible = true;
            if (!e.siCampo.isEmpty()) {
                const bd::Valor v = valor(fila, e.siCampo);
                const QString t = v.texto().trimmed();
                bool esNumero = false;
                const double n = t.toDouble(&esNumero);
                // Shown when the field has text that is not a zero: "", "0" and "0.00" hide the
                // element, "A" and "-1" show it.
                visible = !t.isEmpty() && !(esNumero && n == 0);
            }
            QString texto;
            switch (e.tipo) {
            case Elemento::Texto: texto = resolverTexto(e.texto, fila); break;
            case Elemento::Campo: texto = e.prefijo + formatear(valor(fila, e.campo), e.formato, e.decimales) + e.sufijo; break;
            case Elemento::Total: {
                // A level of -1, from a template without groups, is clamped to 0, which is then
                // the whole report.
                const int n = e.ambito == "informe" ? nGrupos : std::clamp(nivel, 0, nGrupos);
                // Without a field it counts rows; with one, only the rows where that field is not
                // null.
                if (e.funcion == "cuenta")
                    texto = QString::number(e.campo.isEmpty() ? filasNivel[size_t(n)] : niveles[size_t(n)].value(e.campo.toLower()).cuenta);
                else
                    texto = moneda(niveles[size_t(n)].value(e.campo.toLower()).suma, e.formato, e.decimales);
                texto = e.prefijo + texto + e.sufijo;
                break;
            }
            // Digits that make no symbol are emptied, so dibujar leaves the place blank and the
            // warning tells why. A hidden barcode gives no warning.
            case Elemento::Barras: {
                texto = valor(fila, e.campo).texto().trimmed();
                if (visible && !texto.isEmpty()) {
                    const QString problema = barras::problemaITF(texto);
                    if (!problema.isEmpty()) {
                        c.avisos << QString("El código de barras de %1 no se imprimió (página %2): \"%3\" %4.")
                                        .arg(e.campo, MARCA_PAGINA, texto, problema);
                        texto.clear();
                    }
                }
                break;
            }
            case Elemento::Qr: {
                texto = valor(fila, e.campo).texto().trimmed();
                QString problema;
                if (visible && !texto.isEmpty() && qr::matriz(texto, &problema).empty()) {
                    c.avisos << QString("El código QR de %1 no se imprimió (página %2): %3.")
                                    .arg(e.campo, MARCA_PAGINA, problema);
                    texto.clear();
                }
                break;
            }
            default: break;
            }
            // Lines, boxes and pictures push an empty text too, which keeps the indexes in step
            // with the elements.
            c.textos.push_back(texto);
            c.visibles.push_back(visible);
        }
        // texts that do not fit: smaller letters, or wrapped with what lies below moving down
        const size_t n = b.elementos.size();
        c.lugares.resize(n);
        std::vector<double> crece(n, 0), arriba(n, 0);
        std::vector<char> envuelto(n, 0);
        for (size_t k = 0; k < n; ++k) {
            const Elemento& e = b.elementos[k];
            if (!esTexto(e) || !c.visibles[k]) continue;
            const auto [desde, lineas] = ajustarTexto(p, e, c.textos[k], &dispositivo, kx, ky, c.lugares[k]);
            if (lineas <= 0) continue;
            envuelto[k] = 1;
            arriba[k] = desde;
            // Only what goes past the box counts: lines of 12 mm that start 0.5 down in a box of 5
            // grow it by 7.5.
            crece[k] = std::max(0.0, desde + lineas - e.alto);
            c.lugares[k].alto = lineas;
        }
        // how far a point of the band moves down: what every text that ends above it grew
        std::function<double(double)> bajar = [&](double en) {
            // The largest push counts, not the sum. Two texts side by side from 0 to 5 that grow 4
            // and 7 move a point at 5 by 7; if a text from 5 to 10 then grows 3, the point at 10
            // moves 7 + 3 = 10. Each call goes to a smaller height, which ends the recursion.
            double r = 0;
            for (size_t k = 0; k < n; ++k) {
                const Elemento& g = b.elementos[k];
                if (crece[k] > 0 && g.y < en && g.y + g.alto <= en + 1e-6) r = std::max(r, bajar(g.y) + crece[k]);
            }
            return r;
        };
        for (size_t k = 0; k < n; ++k) {
            const Elemento& e = b.elementos[k];
            Lugar& l = c.lugares[k];
            l.y = e.y + bajar(e.y);
            // The ends of a line move each on its own, so an upright rule beside a text that grew
            // gets longer with it.
            l.y2 = e.y2 + bajar(e.y2);
            if (envuelto[k]) {
                l.y += arriba[k];
                // a box that already stuck out of its band keeps sticking out as much
                c.alto = std::max(c.alto, l.y + l.alto - std::max(0.0, e.y + e.alto - b.alto));
            } else if (e.tipo == Elemento::Caja) {
                l.alto = e.y + e.alto + bajar(e.y + e.alto) - l.y;   // a frame around a text that grew grows with it
            } else {
                l.alto = e.alto;
            }
        }
        // The band's bottom edge is pushed like any other point, so the blank space left under its
        // last text is kept when that text grows.
        c.alto = std::max(c.alto, b.alto + bajar(b.alto));
        return c;
    };
    // A warning gets its page number only now, since poner may move the band after colocar wrote
    // it. The number counts all pages of the report, also where a group numbers its own.
    auto asentar = [&](Colocada&& c) {
        for (const QString& a : std::as_const(c.avisos))
            avisos_ << QString(a).replace(MARCA_PAGINA, QString::number(d.paginas.size()));
        d.paginas.back().push_back(std::move(c));
    };
    // Opens a page and places its header. primeraDeSuNumeracion records the page each numbering
    // begins on: a first voucher of two pages and a second of one give 0, 0, 2, from which dibujar
    // makes 1 of 2, 2 of 2 and 1 of 1.
    auto nuevaPagina = [&](int fila, bool numeracionNueva = false) {
        d.primeraDeSuNumeracion.push_back(d.paginas.empty() || numeracionNueva ? int(d.paginas.size())
                                                                               : d.primeraDeSuNumeracion.back());
        d.paginas.emplace_back();
        y = p.sup;
        filaPagina = fila;
        if (p.encPagina.hay) {
            Colocada c = colocar(p.encPagina, fila, nGrupos - 1, y);
            y += c.alto;
            asentar(std::move(c));
        }
        inicio = y;
    };
    // The footer is measured first and then set so that its bottom edge rests on the bottom
    // margin; y is left alone because the page is finished.
    auto cerrarPagina = [&](int fila) {
        if (!p.piePagina.hay) return;
        Colocada c = colocar(p.piePagina, fila, nGrupos - 1, 0);
        c.y = altoPagina - p.inf - c.alto;
        asentar(std::move(c));
    };
    std::vector<int> primeraDelGrupo(size_t(nGrupos), 0);   // the row each open group began with
    // the headers of the groups still open (the first abiertos levels) that repeat on a new page,
    // or their continuation lines
    auto repetirEncabezados = [&](int fila, int abiertos) {
        // Outer levels come first, as their headers did. A group that has a continuation band does
        // not get its header repeated as well.
        for (int g = 0; g < abiertos; ++g) {
            const Grupo& gr = p.grupos[size_t(g)];
            const Banda* b = nullptr;
            if (gr.continuacion.hay) {
                // a group whose first row opens the page begins there: nothing of it went before
                if (fila > primeraDelGrupo[size_t(g)] || gr.encabezado.hay) b = &gr.continuacion;
            } else if (gr.repetir && gr.encabezado.hay) {
                b = &gr.encabezado;
            }
            if (!b) continue;
            Colocada c = colocar(*b, fila, g, y);
            y += c.alto;
            asentar(std::move(c));
        }
        // The repeated headers count as page heading, so a tall band that comes next is not sent
        // on to yet another page, leaving this one with headers only.
        inicio = y;
    };
    int ultima = -1;   // last row placed
    // abiertos: how many levels of groups the band lies inside
    auto poner = [&](const Banda& b, int fila, int nivel, int abiertos) {
        if (!b.hay) return;
        Colocada c = colocar(b, fila, nivel, y);
        // A band breaks the page only when something lies under the headers; one taller than a
        // whole page is placed where it is instead of leaving an empty page before it. The 1e-6
        // absorbs rounding, so a band that fits exactly stays.
        if (y + c.alto > limite + 1e-6 && y > inicio + 1e-6) {
            // The footer shows the last row placed on the page being closed, not the row whose
            // band moves on.
            cerrarPagina(ultima >= 0 ? ultima : fila);
            nuevaPagina(fila);
            repetirEncabezados(fila, abiertos);
            c.y = y;
        }
        y += c.alto;
        asentar(std::move(c));
        ultima = std::max(ultima, fila);
    };
    (void)filaPagina;

    nuevaPagina(filas > 0 ? 0 : -1);
    poner(p.encInforme, filas > 0 ? 0 : -1, nGrupos, 0);
    std::vector<int> idxGrupo;
    for (const Grupo& g : p.grupos) idxGrupo.push_back(rs ? rs->indiceCampo(g.campo) : -1);
    for (int i = 0; i < filas; ++i) {
        int corte = 0;   // first level that starts anew with this row
        if (i > 0) {
            // With groups customer and voucher, a new voucher gives 1 and closes one footer; a new
            // customer gives 0 and closes both, even if the voucher's text is the same. No change
            // leaves nGrupos and closes nothing.
            corte = nGrupos;
            for (int g = 0; g < nGrupos; ++g)
                if (rs->en(i, idxGrupo[size_t(g)]).texto() != rs->en(i - 1, idxGrupo[size_t(g)]).texto()) { corte = g; break; }
            for (int g = nGrupos - 1; g >= corte; --g) {
                // Footers go from the inside out, with the group's last row, and before its totals
                // are cleared: the other order would print zeros.
                poner(p.grupos[size_t(g)].pie, i - 1, g, g + 1);
                niveles[size_t(g)].clear();
                filasNivel[size_t(g)] = 0;
            }
            // One page break serves all the levels that start with this row, so it restarts the
            // numbering if any of them numbers its own pages.
            bool numeracionNueva = false;
            for (int g = corte; g < nGrupos; ++g) numeracionNueva = numeracionNueva || p.grupos[size_t(g)].numerarPaginas;
            for (int g = corte; g < nGrupos; ++g)
                if (p.grupos[size_t(g)].saltoPagina) {
                    cerrarPagina(i - 1);
                    nuevaPagina(i, numeracionNueva);
                    // Only the levels outside corte go on to this page; those from corte inward
                    // get their own headers below.
                    repetirEncabezados(i, corte);
                    break;
                }
        }
        // Set before the headers are placed, because a header that overflows the page makes
        // repetirEncabezados read it for the levels around it.
        for (int g = corte; g < nGrupos; ++g) primeraDelGrupo[size_t(g)] = i;
        for (int g = corte; g < nGrupos; ++g) poner(p.grupos[size_t(g)].encabezado, i, g, g);
        // The row is added after the headers and before the detail: a total in the detail includes
        // its own row, while a group total in the header that opens the group is still zero.
        for (size_t n = 0; n < niveles.size(); ++n) {
            ++filasNivel[n];
            for (int k = 0; k < p.camposTotales.size(); ++k) {
                const int c = idxTotales[size_t(k)];
                if (c < 0) continue;
                const bd::Valor v = rs->en(i, c);
                Acum& a = niveles[n][p.camposTotales[k]];
                // A null adds nothing to the sum and is not counted.
                if (!v.esNulo()) { a.suma += v.moneda(); ++a.cuenta; }
            }
        }
        poner(p.detalle, i, nGrupos - 1, nGrupos);
    }
    // No later row closes the last groups, so their footers are placed here.
    if (filas > 0)
        for (int g = nGrupos - 1; g >= 0; --g) poner(p.grupos[size_t(g)].pie, filas - 1, g, g + 1);
    poner(p.pieInforme, filas - 1, nGrupos, 0);
    cerrarPagina(filas - 1);
}

// The page is set without margins and measured from the paper's corner, because the layout already
// adds the template's margins; otherwise they would apply twice.
void Informe::prepararImpresora(QPrinter& impresora) const
{
    if (!plantilla_) return;
    impresora.setFullPage(true);
    impresora.setPageLayout(QPageLayout(QPageSize(plantilla_->tamano), plantilla_->orientacion, QMarginsF(0, 0, 0, 0)));
}

// Lays the report out again on each call, since text measures depend on the device, and clears the
// warnings first so that a preview drawn several times does not repeat them. Each copy is the
// whole report in order, one after another.
bool Informe::dibujar(QPagedPaintDevice& dispositivo, int copias)
{
    avisos_.clear();
    if (!plantilla_) return fallar(ERR_PLANTILLA, "No se cargó el informe.");
    Disposicion d;
    disponer(d, dispositivo);
    paginas_ = int(d.paginas.size());
    const Plantilla& p = *plantilla_;
    QPainter pintor;
    if (!pintor.begin(&dispositivo)) return fallar(ERR_SALIDA, "No se puede escribir en la impresora o el archivo.");
    pintor.setRenderHint(QPainter::Antialiasing, false);
    const double kx = dispositivo.logicalDpiX() / 25.4, ky = dispositivo.logicalDpiY() / 25.4;
    // The device starts with a page of its own, so newPage is called before each page except the
    // first of the first copy.
    bool primera = true;
    for (int copia = 0; copia < std::max(1, copias); ++copia) {
        for (int np = 0; np < paginas_; ++np) {
            if (!primera && !dispositivo.newPage()) { pintor.end(); return fallar(ERR_SALIDA, "No se pudo agregar una página."); }
            primera = false;
            // hasta stops at the next page that belongs to another numbering. With 0, 0, 2 the
            // page at index 1 has desde 0 and hasta 2, so it prints as 2 of 2.
            const int desde = d.primeraDeSuNumeracion[size_t(np)];
            int hasta = np + 1;
            while (hasta < paginas_ && d.primeraDeSuNumeracion[size_t(hasta)] == desde) ++hasta;
            const QString pagina = QString::number(np - desde + 1), total = QString::number(hasta - desde);
            for (const Colocada& c : d.paginas[size_t(np)]) {
                for (size_t k = 0; k < c.banda->elementos.size(); ++k) {
                    if (!c.visibles[k]) continue;
                    const Elemento& e = c.banda->elementos[k];
                    const Lugar& l = c.lugares[k];
                    // Only x adds a margin here: the top one is already in c.y, since nuevaPagina
                    // starts at p.sup.
                    const double x = p.izq + e.x, y = c.y + l.y;
                    const QRectF r(x * kx, y * ky, e.ancho * kx, l.alto * ky);
                    switch (e.tipo) {
                    case Elemento::Texto: case Elemento::Campo: case Elemento::Total: {
                        QString t = c.textos[k];
                        t.replace("{pagina}", pagina).replace("{paginas}", total);
                        pintor.setFont(fuenteTexto(p, e, l.puntos));
                        pintor.setPen(Qt::black);
                        // drawText at a point takes the baseline, so the ascent is added to make y
                        // the top of the letters.
                        if (e.ancho <= 0) pintor.drawText(QPointF(x * kx, y * ky + pintor.fontMetrics().ascent()), t);
                        else pintor.drawText(r, l.flags, t);
                        break;
                    }
                    case Elemento::Linea:
                        // Never thinner than one device unit: 0.2 mm at 300 dpi is 2.4 units, but
                        // at 96 dpi it would be 0.76 and is raised to 1.
                        pintor.setPen(QPen(Qt::black, std::max(1.0, e.grosor * kx)));
                        pintor.drawLine(QPointF(x * kx, y * ky), QPointF((p.izq + e.x2) * kx, (c.y + l.y2) * ky));
                        break;
                    case Elemento::Caja:
                        pintor.setPen(QPen(Qt::black, std::max(1.0, e.grosor * kx)));
                        pintor.setBrush(Qt::NoBrush);
                        pintor.drawRect(r);
                        break;
                    case Elemento::Imagen: {
                        // Fits the picture inside its box without distorting it, held to the top
                        // left corner.
                        QSizeF s = QSizeF(e.imagen.size()).scaled(r.size(), Qt::KeepAspectRatio);
                        pintor.drawImage(QRectF(r.topLeft(), s), e.imagen);
                        break;
                    }
                    // With a module of 0.254 an x of 10 mm is 39.37 modules and moves to 40, which
                    // is 10.16 mm or dot 120 at 300 dpi. Taking off 1e-9 keeps an x already on the
                    // grid from being rounded up to the next module.
                    case Elemento::Barras: {
                        const QString& digitos = c.textos[k];
                        if (digitos.isEmpty()) break;
                        // the bars start on the module's grid of the page: at 300 dpi every
                        // edge falls on a whole dot
                        const double x0 = std::ceil(x / e.modulo - 1e-9) * e.modulo;
                        // The digits take 3.5 mm from the element's height, so a barcode of 12 mm
                        // with text has bars 8.5 high.
                        const double altoTexto = e.conTexto ? 3.5 : 0;
                        // The width passed is 0 because dibujarITF works it out from the digits.
                        barras::dibujarITF(pintor, QRectF(x0 * kx, y * ky, 0, (e.alto - altoTexto) * ky), e.modulo * kx, digitos);
                        if (e.conTexto) {
                            QFont f(p.familia);
                            f.setStyleStrategy(QFont::PreferNoShaping);
                            f.setPointSizeF(7);
                            pintor.setFont(f);
                            pintor.setPen(Qt::black);
                            const double ancho = barras::anchoITF(digitos) * e.modulo;
                            pintor.drawText(QRectF(x0 * kx, (y + e.alto - altoTexto) * ky, ancho * kx, altoTexto * ky),
                                            Qt::AlignHCenter | Qt::AlignVCenter, digitos);
                        }
                        break;
                    }
                    case Elemento::Qr:
                        if (!c.textos[k].isEmpty()) qr::dibujar(pintor, r, c.textos[k]);
                        break;
                    }
                }
            }
        }
    }
    pintor.end();
    return true;
}

bool Informe::exportarPdf(const QString& ruta)
{
    if (!plantilla_) return fallar(ERR_PLANTILLA, "No se cargó el informe.");
    {
        // The writer lives only in this block, so the file is closed before its size is read
        // below. At 1200 dpi a module of 0.254 mm is exactly 12 units.
        QPdfWriter pdf(ruta);
        pdf.setResolution(1200);
        pdf.setTitle(titulo());
        pdf.setCreator("Qel");
        pdf.setPageLayout(QPageLayout(QPageSize(plantilla_->tamano), plantilla_->orientacion, QMarginsF(0, 0, 0, 0)));
        if (!dibujar(pdf)) return false;
    }
    if (QFileInfo(ruta).size() <= 0) return fallar(ERR_SALIDA, "No se pudo escribir el archivo " + ruta + ".");
    return true;
}

bool Informe::imprimir(QPrinter& impresora)
{
    // A printer that makes copies itself is sent the report once; otherwise dibujar draws it as
    // many times as copies were asked for.
    const int copias = impresora.supportsMultipleCopies() ? 1 : std::max(1, impresora.copyCount());
    return dibujar(impresora, copias);
}

} // namespace informes
