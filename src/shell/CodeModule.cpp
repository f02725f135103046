#include "shell/CodeModule.h"
#include "platform/db/conexion.h"

#include "platform/archivozip.h"
#include "platform/net/codificacion.h"
#include "platform/ui/dialogos.h"
#include "shell/CGUnzipFiles.h"
#include <cstring>
#include <new>

namespace CodeModule {

namespace {

struct EstadoUnzip {
    QString ultimoMensaje;
    QString mensajes;
    QString listado;
    int lineasListado = 0;
    bool claveDeclinada = false;
};

EstadoUnzip& unzipEstado()
{
    static EstadoUnzip e;
    return e;
}

// Bytes up to the length or the first NUL, one character per byte of the ANSI code page.
QString unzipTexto(const char* p, qsizetype maximo)
{
    if (!p) return QString();
    qsizetype n = 0;
    while (n < maximo && p[n]) ++n;
    return codif::desdeWindows1252(QByteArray(p, n));
}

// Writes a text over a line from a 1-based column, as Mid$ would.
void unzipPoner(QString& linea, int columna, const QString& texto)
{
    const int desde = columna - 1;
    for (int i = 0; i < texto.size() && desde + i < linea.size(); ++i) linea[desde + i] = texto[i];
}

class UnzipOyente : public archivozip::Oyente {
public:
    int imprimir(const char* t, unsigned long n) override { return UzpDLLPrnt(t, n); }
    int reemplazar(char* a) override { return UzpReplace(a); }
    int clave(char* b, int tam, const char* aviso, const char* e) override { return UzpPassword(b, tam, aviso, e); }
    void entrada(quint64 tamano, quint64 comprimido, unsigned factor, unsigned mes, unsigned dia, unsigned anio,
                 unsigned hora, unsigned minuto, char c, const char* nombre, const char* metodo, unsigned long crc,
                 char cifrado) override
    {
        UzpMessage(tamano, comprimido, factor, mes, dia, anio, hora, minuto, c, nombre, metodo, crc, cifrado);
    }
    int servicio(const char* nombre, quint64 tamano) override { return UzpServ(nombre, tamano); }
};

} // namespace

void Reiniciar()
{
    unzipEstado() = EstadoUnzip{};
}

QString UltimoMensaje() { return unzipEstado().ultimoMensaje; }
QString ListadoEntradas() { return unzipEstado().listado; }
bool ClaveDeclinada() { return unzipEstado().claveDeclinada; }

qint32 RunUnzip(const QString& ZipFileName, const QString& ExtractDir, int ExtractNewer, int SpaceToUnderScore,
                int PromptOverwrite, qint16 MessageLevel, int WriteToStdOut, int TestZip, qint16 ExtractList,
                int ExtractOnlyNewer, int DisplayComment, int HonorDirectories, int OverWriteFiles,
                int ConvertCRtoCRLF, int Verbose, int CaseSensitive, qint16 Privilege)
{
    Reiniciar();
    archivozip::Opciones op;
    op.ExtractOnlyNewer = ExtractOnlyNewer != 0;
    op.SpaceToUnderScore = SpaceToUnderScore != 0;
    op.PromptOverwrite = PromptOverwrite != 0;
    op.MessageLevel = MessageLevel;
    op.WriteToStdOut = WriteToStdOut != 0;
    op.TestZip = TestZip != 0;
    op.ExtractList = ExtractList;
    op.ExtractNewer = ExtractNewer != 0;
    op.DisplayComment = DisplayComment != 0;
    op.HonorDirectories = HonorDirectories != 0;
    op.OverWriteFiles = OverWriteFiles != 0;
    op.ConvertCRtoCRLF = ConvertCRtoCRLF != 0;
    op.Verbose = Verbose != 0;
    op.CaseSensitive = CaseSensitive != 0;
    op.Privilege = Privilege;
    UnzipOyente oyente;
    try {
        return archivozip::extraer(ZipFileName, ExtractDir, op, &oyente);
    } catch (const std::bad_alloc&) {
        throw ErrorUnzip(7, QStringLiteral("Memoria insuficiente"), QStringLiteral("CodeModule.RunUnzip"));
    } catch (const std::exception& e) {
        throw ErrorUnzip(5, QString::fromLocal8Bit(e.what()), QStringLiteral("CodeModule.RunUnzip"));
    }
}

int UzpDLLPrnt(const char* buffer, unsigned long largo)
{
    try {
        QString t = unzipTexto(buffer, qsizetype(qMin<unsigned long>(largo, 32801)));
        if (t.startsWith(QLatin1Char('\n'))) t = QStringLiteral("\r\n");
        EstadoUnzip& e = unzipEstado();
        e.mensajes += t;
        e.ultimoMensaje = e.mensajes;
    } catch (...) {
    }
    return 0;
}

int UzpReplace(char* archivo)
{
    int r = archivozip::Conservar;
    try {
        const QString nombre = unzipTexto(archivo, 256);
        const int respuesta = ui::MsgBox(QStringLiteral("Overwrite ") + nombre + QLatin1Char('?'),
                                         ui::vbExclamation | ui::vbYesNoCancel, QStringLiteral("File Already Exists"));
        if (respuesta == ui::vbYes) r = archivozip::Sobrescribir;
        else if (respuesta == ui::vbCancel) r = archivozip::CancelarTodo;
    } catch (...) {
    }
    return r;
}

int UzpPassword(char* buffer, int tamano, const char* /*aviso*/, const char* /*entrada*/)
{
    int r = 1;
    try {
        EstadoUnzip& e = unzipEstado();
        if (e.claveDeclinada) return 1;
        const QString respuesta = ui::InputBox(QStringLiteral("Please Enter The Password!"));
        if (respuesta.isEmpty()) {
            e.claveDeclinada = true;
            return 1;
        }
        if (!buffer || tamano <= 0) return 1;
        const int lugar = qMin(tamano, 257);
        std::memset(buffer, 0, size_t(lugar));
        // the answer and its NUL must fit
        const QByteArray ansi = codif::aWindows1252(respuesta.left(256)).left(lugar - 1);
        std::memcpy(buffer, ansi.constData(), size_t(ansi.size()));
        buffer[ansi.size()] = 0;
        r = 0;
    } catch (...) {
    }
    return r;
}

void UzpMessage(quint64 tamano, quint64 /*comprimido*/, unsigned /*factor*/, unsigned mes, unsigned dia,
                unsigned anio, unsigned hora, unsigned minuto, char /*c*/, const char* nombre,
                const char* /*metodo*/, unsigned long /*crc*/, char /*cifrado*/)
{
    try {
        EstadoUnzip& e = unzipEstado();
        if (e.lineasListado == 0) {
            QString cabecera(80, QLatin1Char(' '));
            unzipPoner(cabecera, 1, QStringLiteral("Filename:"));
            unzipPoner(cabecera, 53, QStringLiteral("Size"));
            unzipPoner(cabecera, 62, QStringLiteral("Date"));
            unzipPoner(cabecera, 71, QStringLiteral("Time"));
            e.listado += cabecera + QStringLiteral("\r\n");
        }
        QString linea(80, QLatin1Char(' '));
        unzipPoner(linea, 1, bd::primeros(unzipTexto(nombre, 256), 50));
        unzipPoner(linea, 51, QString::number(tamano).rightJustified(7, QLatin1Char(' ')).right(7));
        unzipPoner(linea, 60, QStringLiteral("%1/").arg(mes, 2, 10, QLatin1Char('0')));
        unzipPoner(linea, 63, QStringLiteral("%1/").arg(dia, 2, 10, QLatin1Char('0')));
        unzipPoner(linea, 66, QStringLiteral("%1").arg(anio % 100, 2, 10, QLatin1Char('0')));
        unzipPoner(linea, 70, QStringLiteral("%1:").arg(hora, 2, 10, QLatin1Char(' ')));
        unzipPoner(linea, 73, QStringLiteral("%1").arg(minuto, 2, 10, QLatin1Char('0')));
        e.listado += linea + QStringLiteral("\r\n");
        ++e.lineasListado;
    } catch (...) {
    }
}

int UzpServ(const char* nombre, quint64 /*tamano*/)
{
    try {
        (void)unzipTexto(nombre, 256);
    } catch (...) {
    }
    return 0;
}

} // namespace CodeModule
