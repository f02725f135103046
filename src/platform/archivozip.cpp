/*
 * Extracts, lists, tests or prints the entries of a zip archive through libzip, reporting to an
 * optional listener that can also cancel, answer overwrite questions and give passwords. When
 * files are to be written, a first pass over the names can refuse the archive before the disk is
 * touched. A second pass takes the entries one by one: a failing entry is reported and skipped,
 * and the highest result code met is returned. Each file is written to a temporary one beside its
 * destination and renamed into place only once it is complete.
 */
#include "platform/archivozip.h"
#include "platform/net/codificacion.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <zip.h>
#include <cstdio>
#include <vector>

namespace archivozip {

namespace {

void zipImprimir(Oyente* o, const QString& texto)
{
    if (!o) return;
    // the print call-back reads one byte per character, in the ANSI code page
    const QByteArray b = codif::aWindows1252(texto) + '\n';
    o->imprimir(b.constData(), static_cast<unsigned long>(b.size()));
}

QString zipNombreBase(const QString& n)
{
    const int barra = int(n.lastIndexOf(QLatin1Char('/')));
    return barra >= 0 ? n.mid(barra + 1) : n;
}

// LF -> CR LF for entries that look like text (no NUL byte); others stay as they are.
QByteArray zipFinesDeLinea(const QByteArray& datos)
{
    // A single NUL anywhere leaves the whole entry untouched. Otherwise only an LF without a CR
    // before it gains one: "a\nb\r\n" becomes "a\r\nb\r\n".
    if (datos.contains('\0')) return datos;
    QByteArray r;
    r.reserve(datos.size() + datos.size() / 20);
    char previo = 0;
    for (const char c : datos) {
        if (c == '\n' && previo != '\r') r += '\r';
        r += c;
        previo = c;
    }
    return r;
}

// Closes the archive on every return path. zip_discard drops the handle without writing to the
// archive; the null test covers a failed open.
struct ZipCerrar {
    zip_t* z;
    ~ZipCerrar() { if (z) zip_discard(z); }
};

} // namespace

bool nombreSeguro(const QString& nombre)
{
    QString n = nombre;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (n.isEmpty() || n.startsWith(QLatin1Char('/'))) return false;
    static const QRegularExpression unidad(QStringLiteral("^[A-Za-z]:"));
    if (unidad.match(n).hasMatch()) return false;
    // Control characters are refused, as are ".." parts wherever they stand, so "a/../b" fails
    // although it would resolve inside the folder. "a..b" passes, because whole parts are
    // compared.
    for (const QChar c : n)
        if (c.unicode() < 32) return false;
    const QStringList partes = n.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (partes.isEmpty()) return false;
    for (const QString& p : partes)
        if (p == QLatin1String("..")) return false;
    return true;
}

int extraer(const QString& archivo, const QString& carpeta, const Opciones& op, Oyente* oyente)
{
    // Listing, testing and printing leave the disk alone, so the name checks, folder creation and
    // overwrite rules below apply only when this is true.
    const bool escribe = !op.TestZip && !op.WriteToStdOut && op.ExtractList == 0;
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(archivo).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    ZipCerrar cerrar{z};
    if (!z) {
        // The last test makes a path that is no regular file, such as a folder, count as not found
        // whatever code libzip gave.
        if (error == ZIP_ER_NOENT || error == ZIP_ER_OPEN || !QFileInfo(archivo).isFile()) {
            zipImprimir(oyente, QStringLiteral("No se pudo abrir el archivo comprimido: %1").arg(archivo));
            return NoEncontrado;
        }
        zipImprimir(oyente, QStringLiteral("El archivo %1 no es un archivo zip válido o está dañado").arg(archivo));
        return ErrorFormato;
    }

    if (op.DisplayComment) {
        int largo = 0;
        if (const char* c = zip_get_archive_comment(z, &largo, ZIP_FL_ENC_GUESS); c && largo > 0)
            zipImprimir(oyente, QString::fromUtf8(c, largo));
    }

    const zip_int64_t cantidad = zip_get_num_entries(z, 0);
    if (cantidad <= 0) {
        zipImprimir(oyente, QStringLiteral("El archivo comprimido %1 está vacío").arg(archivo));
        return Aviso;
    }

    std::vector<QString> nombres;
    nombres.reserve(size_t(cantidad));
    bool inseguro = false;
    for (zip_int64_t i = 0; i < cantidad; ++i) {
        const char* n = zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        // An entry whose name cannot be read is kept as an empty string, which holds its index and
        // makes nombreSeguro refuse it when writing.
        nombres.push_back(n ? QString::fromUtf8(n) : QString());
        if (escribe && !nombreSeguro(nombres.back())) {
            zipImprimir(oyente, QStringLiteral("Nombre de entrada no permitido (saldría de la carpeta de destino): %1")
                                    .arg(nombres.back()));
            inseguro = true;
        }
    }
    // An archive that tries to write outside the folder is refused whole: nothing is extracted.
    if (inseguro) {
        zipImprimir(oyente, QStringLiteral("No se extrajo ningún archivo de %1").arg(archivo));
        return ErrorFormato;
    }

    QDir destino(carpeta.isEmpty() ? QDir::currentPath() : carpeta);
    if (escribe && !destino.exists() && !QDir().mkpath(destino.absolutePath())) {
        zipImprimir(oyente, QStringLiteral("No se pudo crear la carpeta %1").arg(destino.absolutePath()));
        return ErrorGrave;
    }
    // Cleaned in the same way as each entry's path below, so that the two can be compared as text.
    const QString raiz = QDir::cleanPath(destino.absolutePath());

    int resultado = Ok;
    auto peor = [&resultado](int r) { if (r > resultado) resultado = r; };
    // Set once the listener declines to give a password; later encrypted entries are then skipped
    // without asking again.
    bool sinClave = false;

    for (zip_int64_t i = 0; i < cantidad; ++i) {
        const zip_uint64_t idx = zip_uint64_t(i);
        QString nombre = nombres[size_t(i)];
        nombre.replace(QLatin1Char('\\'), QLatin1Char('/'));
        zip_stat_t st;
        // Clears the valid flags, so a field libzip does not fill reads as absent: size 0, or no
        // date.
        zip_stat_init(&st);
        zip_stat_index(z, idx, 0, &st);
        const quint64 tamano = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        const QDateTime fecha = (st.valid & ZIP_STAT_MTIME) ? QDateTime::fromSecsSinceEpoch(st.mtime) : QDateTime();
        const QByteArray nombre8 = nombre.toUtf8();

        // Called for each entry in every mode, before any work on it. Cancelling here keeps the
        // files already extracted.
        if (oyente && oyente->servicio(nombre8.constData(), tamano) != 0) {
            zipImprimir(oyente, QStringLiteral("Extracción cancelada"));
            return Cancelado;
        }
        if (op.ExtractList != 0) {
            if (oyente) {
                const QDate d = fecha.date();
                const QTime t = fecha.time();
                const quint64 comp = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
                // Percentage saved: 300 bytes stored for 1000 gives 100 - 30 = 70. An entry that
                // grew is held at 0, and an empty one avoids the division.
                const unsigned factor = tamano ? unsigned(100 - qMin<quint64>(100, comp * 100 / tamano)) : 0;
                const bool cifrado = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
                oyente->entrada(tamano, comp, factor, unsigned(d.month()), unsigned(d.day()), unsigned(d.year()),
                                unsigned(t.hour()), unsigned(t.minute()), ' ', nombre8.constData(),
                                st.comp_method == ZIP_CM_STORE ? "Stored" : "Defl:N",
                                (st.valid & ZIP_STAT_CRC) ? st.crc : 0, cifrado ? 'E' : ' ');
            }
            continue;
        }

        const bool esCarpeta = nombre.endsWith(QLatin1Char('/'));
        // Without folders, "a/x.txt" and "b/x.txt" both become "x.txt", and the overwrite rules
        // below decide between them. A folder entry becomes empty and resolves to the root.
        QString relativo = op.HonorDirectories ? nombre : zipNombreBase(nombre);
        if (op.SpaceToUnderScore) relativo.replace(QLatin1Char(' '), QLatin1Char('_'));
        // The check that follows compares against the root plus "/", so that with "/out" as root a
        // sibling such as "/out2" does not match.
        const QString ruta = QDir::cleanPath(raiz + QLatin1Char('/') + relativo);
        // a file entry must name a file inside the folder, never the folder itself ("a/.")
        const bool fuera = ruta != raiz ? !ruta.startsWith(raiz + QLatin1Char('/')) : !esCarpeta;
        if (escribe && fuera) {
            zipImprimir(oyente, QStringLiteral("Nombre de entrada no permitido: %1").arg(nombre));
            peor(ErrorFormato);
            continue;
        }
        if (esCarpeta) {
            if (escribe && op.HonorDirectories && !QDir().mkpath(ruta)) {
                zipImprimir(oyente, QStringLiteral("No se pudo crear la carpeta %1").arg(ruta));
                peor(DiscoLleno);
            }
            continue;
        }

        if (escribe) {
            const QFileInfo existente(ruta);
            const bool existe = existente.exists();
            // ExtractOnlyNewer refreshes files already on disk and skips missing ones;
            // ExtractNewer also lets missing ones through. For either, an existing file is
            // replaced without a question if the entry has a later date, and kept if the entry has
            // no date.
            if (op.ExtractOnlyNewer && !existe) continue;
            if (existe && (op.ExtractOnlyNewer || op.ExtractNewer)) {
                if (!fecha.isValid() || existente.lastModified() >= fecha) continue;
            } else if (existe && !op.OverWriteFiles) {
                if (!op.PromptOverwrite) continue;
                QByteArray buf = QFile::encodeName(ruta);
                // With no listener to ask, the existing file is kept.
                const int r = oyente ? oyente->reemplazar(buf.data()) : int(Conservar);
                if (r == CancelarTodo) {
                    zipImprimir(oyente, QStringLiteral("Extracción cancelada"));
                    // An earlier result with a higher code is not hidden by the cancellation.
                    return qMax(resultado, int(Cancelado));
                }
                if (r != Sobrescribir) continue;
            }
        }

        // Open the entry, asking for a password while one is needed and still offered.
        zip_file_t* f = zip_fopen_index(z, idx, 0);
        // A wrong password leads to another question, until the entry opens, the listener declines
        // or a different error appears.
        while (!f) {
            const int e = zip_error_code_zip(zip_get_error(z));
            if (e != ZIP_ER_NOPASSWD && e != ZIP_ER_WRONGPASSWD) break;
            zip_error_clear(z);
            if (sinClave || !oyente) break;
            char clave[257] = {};
            if (oyente->clave(clave, int(sizeof clave), "Enter password", nombre8.constData()) != 0) {
                sinClave = true;
                break;
            }
            // Ends the text even if the listener filled the whole buffer.
            clave[sizeof clave - 1] = 0;
            f = zip_fopen_index_encrypted(z, idx, 0, clave);
            if (!f && zip_error_code_zip(zip_get_error(z)) != ZIP_ER_WRONGPASSWD
                && zip_error_code_zip(zip_get_error(z)) != ZIP_ER_NOPASSWD) break;
        }
        if (!f) {
            const int e = zip_error_code_zip(zip_get_error(z));
            // sinClave is tested beside the codes because the loop clears libzip's error before
            // asking, so after a refusal no password code is left.
            if (sinClave || e == ZIP_ER_NOPASSWD || e == ZIP_ER_WRONGPASSWD) {
                zipImprimir(oyente, QStringLiteral("Se omitió %1: falta la contraseña o es incorrecta").arg(nombre));
                peor(ClaveIncorrecta);
            } else if (e == ZIP_ER_COMPNOTSUPP || e == ZIP_ER_ENCRNOTSUPP) {
                zipImprimir(oyente, QStringLiteral("Se omitió %1: método de compresión o cifrado no soportado").arg(nombre));
                peor(NoSoportado);
            } else {
                zipImprimir(oyente, QStringLiteral("No se pudo leer %1: %2").arg(nombre, QString::fromUtf8(zip_strerror(z))));
                peor(ErrorFormato);
            }
            zip_error_clear(z);
            continue;
        }

        // Lives for one pass of the loop: each early exit below destroys it, which deletes the
        // partial file and leaves any existing destination as it was.
        std::unique_ptr<QTemporaryFile> temporal;
        if (escribe) {
            const QString carpetaArchivo = QFileInfo(ruta).absolutePath();
            // An archive may hold "a/b.txt" with no entry for "a/", so the parent folder is made
            // here too.
            if (!QDir().mkpath(carpetaArchivo)) {
                zip_fclose(f);
                zipImprimir(oyente, QStringLiteral("No se pudo crear la carpeta %1").arg(carpetaArchivo));
                peor(DiscoLleno);
                continue;
            }
            // Created in the destination's own folder so that the rename stays within one file
            // system.
            temporal = std::make_unique<QTemporaryFile>(carpetaArchivo + QLatin1String("/.") + QFileInfo(ruta).fileName()
                                                        + QLatin1String(".XXXXXX"));
            if (!temporal->open()) {
                zip_fclose(f);
                zipImprimir(oyente, QStringLiteral("No se pudo escribir %1").arg(ruta));
                peor(DiscoLleno);
                continue;
            }
        }

        bool leidoOk = true, escritoOk = true;
        QByteArray todo;
        char buf[65536];
        for (;;) {
            const zip_int64_t n = zip_fread(f, buf, sizeof buf);
            if (n < 0) { leidoOk = false; break; }
            if (n == 0) break;
            // Converted or printed entries are gathered whole in memory; others go to disk block
            // by block. When testing, the blocks are dropped, but reading to the end makes libzip
            // check the CRC.
            if (op.ConvertCRtoCRLF || op.WriteToStdOut) todo.append(buf, qsizetype(n));
            else if (temporal && temporal->write(buf, n) != n) { escritoOk = false; break; }
        }
        if (!leidoOk) {
            const QString motivo = QString::fromUtf8(zip_error_strerror(zip_file_get_error(f)));
            zip_fclose(f);
            zipImprimir(oyente, QStringLiteral("Error en los datos de %1 (archivo dañado): %2").arg(nombre, motivo));
            peor(ErrorFormato);
            continue;
        }
        if (zip_fclose(f) != 0) {
            zipImprimir(oyente, QStringLiteral("Error en los datos de %1 (archivo dañado)").arg(nombre));
            peor(ErrorFormato);
            continue;
        }
        if (op.ConvertCRtoCRLF) todo = zipFinesDeLinea(todo);
        if (op.WriteToStdOut) {
            // Printed only after the entry was read and closed without error, so a damaged one
            // prints nothing.
            if (oyente && !todo.isEmpty()) oyente->imprimir(todo.constData(), static_cast<unsigned long>(todo.size()));
            continue;
        }
        if (!escribe) {
            if (op.Verbose) zipImprimir(oyente, QStringLiteral("    probando: %1 OK").arg(nombre));
            continue;
        }
        if (op.ConvertCRtoCRLF && temporal->write(todo) != todo.size()) escritoOk = false;
        // Brings out buffered write errors, such as a full disk, before the old file is replaced.
        if (escritoOk && !temporal->flush()) escritoOk = false;
        if (!escritoOk) {
            zipImprimir(oyente, QStringLiteral("No se pudo escribir %1 (¿disco lleno?)").arg(ruta));
            peor(DiscoLleno);
            continue;
        }
        // Set after the flush, since a later write would change the time again, and before close,
        // since Qt needs the file open.
        if (fecha.isValid()) temporal->setFileTime(fecha, QFileDevice::FileModificationTime);
        // QTemporaryFile creates files only their owner can read; this opens reading to group and
        // others.
        temporal->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                 | QFileDevice::ReadOther);
        temporal->close();
        // rename replaces the old file (or a link in its place) instead of writing through it
        if (std::rename(QFile::encodeName(temporal->fileName()).constData(), QFile::encodeName(ruta).constData()) != 0) {
            zipImprimir(oyente, QStringLiteral("No se pudo escribir %1").arg(ruta));
            peor(DiscoLleno);
            continue;
        }
        // Turned off only after the rename succeeded, so a failed one still has its temporary file
        // deleted.
        temporal->setAutoRemove(false);
        if (op.Verbose) zipImprimir(oyente, QStringLiteral("  extrayendo: %1").arg(relativo));
    }

    // An entry skipped for its password or method raises the result too, so this message means
    // that every file entry was read to its end.
    if (op.TestZip && resultado == Ok)
        zipImprimir(oyente, QStringLiteral("No se detectaron errores en %1").arg(archivo));
    return resultado;
}

} // namespace archivozip
