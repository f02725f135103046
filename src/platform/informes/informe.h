#pragma once
// The report engine: a banded template of our own (a JSON file of the report folder), the rows
// of a query, a record set or rows handed in, and QPainter pages for the preview, the printer
// and PDF files.
//
// Template (all lengths in millimetres, from the band's top left corner):
//   { "titulo": "...", "tablas": ["Rep_X"],
//     "pagina": {"tamano": "A4"|"A5"|"Carta"|"Oficio", "orientacion": "vertical"|"horizontal",
//                "margenes": {"izquierdo": 10, "superior": 10, "derecho": 10, "inferior": 10}},
//     "fuente": {"familia": "DejaVu Sans", "puntos": 9},
//     "encabezadoInforme": banda, "encabezadoPagina": banda,
//     "grupos": [{"campo": "Zona", "saltoPagina": false, "repetir": false, "numerarPaginas": false,
//                  "encabezado": banda, "pie": banda}],
//     (repetir: the group's header is drawn again at the top of each page the group goes on to)
//     (numerarPaginas: the group starts a new page and {pagina}/{paginas} count its own pages)
//     "detalle": banda, "pieInforme": banda, "piePagina": banda }
//   banda: {"alto": 6, "elementos": [elemento, ...]}
//   elemento: {"tipo": "texto"|"campo"|"total"|"linea"|"caja"|"imagen"|"barras"|"qr",
//              "x", "y", "ancho", "alto", "puntos", "negrita", "cursiva",
//              "alinear": "izquierda"|"centro"|"derecha" (by default right for "moneda" and
//              "pesos" fields and totals, left for the rest), "multilinea": true,
//              "siCampo": "Campo" (drawn only when that field is neither empty nor zero),
//              "ajustar": "achicar"|"crecer" (texts, fields and totals that do not fit their box:
//              smaller letters, down to 5 points, else as "crecer"; or wrapped, the box growing
//              and what lies below it in the band, and the band, moving down; "achicar" by
//              default. A text that fits is drawn as it is)}
//     texto:  "texto" with {titulo}, {pagina}, {paginas}, {fecha}, {hora} and {Campo} replaced
//     campo:  "campo", "formato": "texto"|"entero"|"numero"|"moneda"|"pesos"|"fecha"|"fechahora",
//             "decimales" (numero, 2 by default), "prefijo", "sufijo"
//     total:  "campo", "funcion": "suma"|"cuenta", "ambito": "grupo"|"informe", "formato"
//             (a group's band counts its own group; the detail and page bands the innermost)
//     linea:  "x", "y", "x2", "y2", "grosor"         caja: "x", "y", "ancho", "alto", "grosor"
//     imagen: "archivo" (beside the template)      barras: "campo", "alto", "modulo", "conTexto"
//     qr:     "campo", a square QR code of its text inside "ancho" x "alto"
// Numbers and dates are written as es-AR (1.234,56; dd/MM/yyyy) whatever the desktop's locale.
#include "platform/db/recordset.h"
#include <QString>
#include <QStringList>
#include <memory>

class QPagedPaintDevice;
class QPaintDevice;
class QPrinter;

namespace bd { class Conexion; }

namespace informes {

// Error numbers of the engine (the report run shows them with their description).
constexpr int ERR_PLANTILLA = 20507;     // template missing or unreadable
constexpr int ERR_DATOS = 20534;         // the data could not be read
constexpr int ERR_SALIDA = 20545;        // the printer or the file could not be written

struct Plantilla;

class Informe {
public:
    Informe();
    ~Informe();
    Informe(const Informe&) = delete;
    Informe& operator=(const Informe&) = delete;

    // Reads the template; a name without folder or with another letter case is found too.
    bool cargar(const QString& ruta);
    // The tables the template reads (its own data, when the caller names none).
    QStringList tablas() const;
    QString titulo() const;
    // An empty title leaves the template's own.
    void fijarTitulo(const QString& t) { titulo_ = t; }

    void fijarDatos(bd::RS rs) { datos_ = std::move(rs); }
    void fijarFilas(const QStringList& campos, const std::vector<QVector<QVariant>>& filas);
    // Runs the SELECT on the connection; false (error set) when it fails.
    bool fijarConsulta(bd::Conexion& cn, const QString& select);

    // Draws every page on the device, copies times. False with error() on a failure.
    bool dibujar(QPagedPaintDevice& dispositivo, int copias = 1);
    bool exportarPdf(const QString& ruta);
    // Sets the page on the printer and draws; copies the printer cannot make are drawn again.
    bool imprimir(QPrinter& impresora);
    // Page setup of the template on a printer (before a dialog shows it).
    void prepararImpresora(QPrinter& impresora) const;

    int paginas() const { return paginas_; }
    // What the last drawing left out (barcodes that could not be drawn), one line each.
    const QStringList& avisos() const { return avisos_; }
    int errorNumero() const { return errorNumero_; }
    const QString& errorDescripcion() const { return errorDescripcion_; }

private:
    struct Disposicion;
    bool fallar(int numero, const QString& descripcion);
    void disponer(Disposicion& d, const QPaintDevice& dispositivo);

    std::unique_ptr<Plantilla> plantilla_;
    bd::RS datos_;
    QString titulo_;
    QString carpeta_;
    QStringList avisos_;
    int paginas_ = 0;
    int errorNumero_ = 0;
    QString errorDescripcion_;
};

// es-AR text of a value in one of the template's formats.
QString formatear(const bd::Valor& v, const QString& formato, int decimales = 2);
// The file of a template: the path itself, else the same name in another letter case, with or
// without ".json".
QString buscarPlantilla(const QString& ruta);

} // namespace informes
