#include "platform/xlsx.h"
#include <QFile>
#include <QRegularExpression>
#include <xlsxwriter.h>
#include <zip.h>
#include <charconv>

namespace xlsx {

struct Libro::Datos {
    lxw_workbook* libro = nullptr;
    lxw_worksheet* hoja = nullptr;
    lxw_format* fmtFecha = nullptr;
    lxw_format* fmtFechaHora = nullptr;
    QString ruta;
};

namespace {

QString xlsxMensaje(lxw_error e, const QString& ruta)
{
    switch (e) {
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
        return QString("No se pudo crear el archivo \"%1\". Verifique la carpeta y los permisos.").arg(ruta);
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return "Un texto supera los 32767 caracteres que admite una celda.";
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return "La planilla no admite tantas filas o columnas.";
    default:
        return QString::fromUtf8(lxw_strerror(e));
    }
}

// The shortest text that reads back as the same number: the writer prints 16 digits, so a net
// of 8264.46 went into the sheet as 8264.459999999999.
QByteArray numeroCorto(const QByteArray& escrito)
{
    // whatever the process's locale
    double v = 0;
    const char* fin = escrito.constData() + escrito.size();
    const auto leido = std::from_chars(escrito.constData(), fin, v);
    if (leido.ec != std::errc() || leido.ptr != fin) return escrito;
    char buf[40];
    const auto escritoCorto = std::to_chars(buf, buf + sizeof buf, v);
    if (escritoCorto.ec != std::errc()) return escrito;
    return QByteArray(buf, escritoCorto.ptr - buf);
}

// Rewrites the numbers of the sheet in their shortest form; the archive is touched only when
// one of them changes, and the entry keeps its time, so equal books stay equal byte for byte.
bool numerosCortos(const QString& ruta, QString* error)
{
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(ruta).constData(), 0, &codigo);
    if (!z) {
        *error = QString("No se pudo releer el libro \"%1\".").arg(ruta);
        return false;
    }
    const char* nombre = "xl/worksheets/sheet1.xml";
    zip_stat_t st;
    const zip_int64_t i = zip_name_locate(z, nombre, 0);
    zip_file_t* f = i >= 0 && zip_stat_index(z, zip_uint64_t(i), 0, &st) == 0 ? zip_fopen_index(z, zip_uint64_t(i), 0) : nullptr;
    if (!f) {
        zip_discard(z);
        *error = QString("No se pudo releer la hoja del libro \"%1\".").arg(ruta);
        return false;
    }
    QByteArray xml(qsizetype(st.size), '\0');
    const bool leido = zip_fread(f, xml.data(), st.size) == zip_int64_t(st.size);
    zip_fclose(f);
    // number cells carry no type: <c r="B2"><v>..</v></c>, or with a style s="n"
    static const QRegularExpression celda(QStringLiteral("<c r=\"[A-Z]+[0-9]+\"(?: s=\"[0-9]+\")?><v>([^<]*)</v></c>"));
    // read byte for byte (latin-1), so that positions in the text are those in the file
    const QString texto = QString::fromLatin1(xml);
    QByteArray nuevo;
    nuevo.reserve(xml.size());
    qsizetype desde = 0;
    bool cambio = false;
    for (auto it = celda.globalMatch(texto); leido && it.hasNext();) {
        const auto m = it.next();
        const QByteArray valor = m.captured(1).toLatin1();
        const QByteArray corto = numeroCorto(valor);
        nuevo += xml.mid(desde, m.capturedStart(1) - desde);
        nuevo += corto;
        desde = m.capturedEnd(1);
        cambio = cambio || corto != valor;
    }
    if (!leido || !cambio) {
        zip_discard(z);
        if (!leido) *error = QString("No se pudo releer la hoja del libro \"%1\".").arg(ruta);
        return leido;
    }
    nuevo += xml.mid(desde);
    zip_source_t* fuente = zip_source_buffer(z, nuevo.constData(), zip_uint64_t(nuevo.size()), 0);
    if (!fuente || zip_file_replace(z, zip_uint64_t(i), fuente, 0) < 0) {
        if (fuente) zip_source_free(fuente);
        zip_discard(z);
        *error = QString("No se pudo reescribir el libro \"%1\".").arg(ruta);
        return false;
    }
    zip_file_set_mtime(z, zip_uint64_t(i), st.mtime, 0);
    if (zip_close(z) < 0) {
        zip_discard(z);
        *error = QString("No se pudo reescribir el libro \"%1\".").arg(ruta);
        return false;
    }
    return true;
}

} // namespace

Libro::Libro(const QString& ruta) : d_(std::make_unique<Datos>())
{
    d_->ruta = ruta;
    const QByteArray r = ruta.toUtf8();
    d_->libro = workbook_new(r.constData());
    if (!d_->libro) {
        error_ = QString("No se pudo crear el libro \"%1\".").arg(ruta);
        return;
    }
    d_->hoja = workbook_add_worksheet(d_->libro, nullptr);
    d_->fmtFecha = workbook_add_format(d_->libro);
    format_set_num_format(d_->fmtFecha, "dd/mm/yyyy");
    d_->fmtFechaHora = workbook_add_format(d_->libro);
    format_set_num_format(d_->fmtFechaHora, "dd/mm/yyyy hh:mm:ss");
}

Libro::~Libro()
{
    // a workbook never closed is dropped unwritten
    if (d_->libro) lxw_workbook_free(d_->libro);
}

bool Libro::comprobar(int codigo)
{
    if (codigo == LXW_NO_ERROR) return true;
    if (error_.isEmpty()) error_ = xlsxMensaje(lxw_error(codigo), d_->ruta);
    return false;
}

bool Libro::texto(int fila, int col, const QString& v)
{
    if (!d_->hoja) return false;
    const QByteArray u = v.toUtf8();
    return comprobar(worksheet_write_string(d_->hoja, lxw_row_t(fila), lxw_col_t(col), u.constData(), nullptr));
}

bool Libro::numero(int fila, int col, double v)
{
    if (!d_->hoja) return false;
    return comprobar(worksheet_write_number(d_->hoja, lxw_row_t(fila), lxw_col_t(col), v, nullptr));
}

bool Libro::fecha(int fila, int col, const QDateTime& v)
{
    if (!d_->hoja) return false;
    if (!v.isValid()) return comprobar(worksheet_write_blank(d_->hoja, lxw_row_t(fila), lxw_col_t(col), nullptr));
    lxw_datetime dt{};
    dt.year = v.date().year();
    dt.month = v.date().month();
    dt.day = v.date().day();
    dt.hour = v.time().hour();
    dt.min = v.time().minute();
    dt.sec = v.time().second() + v.time().msec() / 1000.0;
    const bool conHora = v.time() != QTime(0, 0);
    return comprobar(worksheet_write_datetime(d_->hoja, lxw_row_t(fila), lxw_col_t(col), &dt,
                                              conHora ? d_->fmtFechaHora : d_->fmtFecha));
}

bool Libro::booleano(int fila, int col, bool v)
{
    if (!d_->hoja) return false;
    return comprobar(worksheet_write_boolean(d_->hoja, lxw_row_t(fila), lxw_col_t(col), v ? 1 : 0, nullptr));
}

bool Libro::anchoColumna(int col, double ancho)
{
    if (!d_->hoja) return false;
    return comprobar(worksheet_set_column(d_->hoja, lxw_col_t(col), lxw_col_t(col), ancho, nullptr));
}

bool Libro::creado(const QDateTime& cuando)
{
    if (!d_->libro || !cuando.isValid()) return false;
    lxw_doc_properties p{};
    p.created = time_t(cuando.toSecsSinceEpoch());
    return comprobar(workbook_set_properties(d_->libro, &p));
}

bool Libro::cerrar()
{
    if (!d_->libro) return false;
    lxw_workbook* l = d_->libro;
    d_->libro = nullptr;
    d_->hoja = nullptr;
    const lxw_error e = workbook_close(l);
    if (e != LXW_NO_ERROR) {
        error_ = xlsxMensaje(e, d_->ruta);
        return false;
    }
    return error_.isEmpty() && numerosCortos(d_->ruta, &error_);
}

} // namespace xlsx
