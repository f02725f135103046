/*
 * Builds the fixed-width debit files for Visa and Master and puts them on disk. Company and card
 * choose the layout, 100 or 128 characters a record, and also the folder, the file name and the
 * merchant number kept in the settings. ArmarPresentacion and ArmarArchivoMaster take the merchant
 * number from the caller, while RearmarPresentacion looks it up and applies its own rules to the
 * rows. All three run ControlarFilas before an Escribir function, because the writers pad most
 * fields without checking them. Contents are built in memory; GrabarArchivo writes them to a
 * temporary file and renames it over the target.
 */
#include "cards/ArchivosTarjetas.h"
#include "platform/config.h"
#include "platform/db/conexion.h"
#include "platform/net/codificacion.h"
#include "platform/rutas.h"
#include "shell/Alineacion.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>

namespace tarjetas {

namespace archivostarjetas_ {

const char* const kCRLF = "\r\n";

// The company whose settings a company presents with.
int EmpresaFolder(int empresa) { return empresa == 7 ? 2 : empresa; }

QString CarpetaPorDefecto(int empresa)
{
    switch (empresa) {
    case 1: return "Velmo";
    case 2: case 7: return "Ruvelo";
    case 3: return "Tobrin";
    case 4: case 6: return "Qel";
    case 9: return "Dremo";
    case 10: return "QUIRDO";
    default: return {};
    }
}

// Compares with 0 to 9 because QChar::isDigit would also accept the digits of other scripts. Empty
// text counts as no number.
bool SoloDigitos(const QString& s)
{
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// Cents of an amount rounded half to even.
qint64 Centavos(const Moneda& m) { return m.redondeoCentavosBancario().crudo() / 100; }

// Lowers *cabe when the value is too wide and never raises it, so one flag can gather the result
// of several fields. The caller must start it at true.
QString Numero(qint64 v, int ancho, bool* cabe)
{
    bool c = true;
    const QString r = CerosIzquierda(v, ancho, &c);
    if (!c) *cabe = false;
    return r;
}

QString Blancos(int n) { return QString(n, u' '); }

// Drops the overflow answer, so the value must already be known to fit the width.
QString Ceros(qint64 v, int ancho) { return CerosIzquierda(v, ancho); }

// The merchant number is a setting: a refusal says where it is written.
QString ComercioValido(const QString& marca, int cuenta, int empresa, const QString& comercio, int digitos)
{
    // An empty text means the number is valid; otherwise the text is the message to show. The key
    // it names uses cuenta, the company whose number is used, which can differ from the one
    // presenting.
    if (comercio.size() == digitos && SoloDigitos(comercio)) return {};
    const QString clave = "NroComercio" + marca + QString::number(cuenta);
    QString texto = comercio.isEmpty() ? "Falta el número de comercio de " + marca + " de la empresa " + QString::number(cuenta)
                                       : "El número de comercio de " + marca + " de la empresa " + QString::number(cuenta) + " (\""
                                             + comercio + "\") no es válido";
    if (empresa != cuenta) texto += ", con el que presenta la empresa " + QString::number(empresa);
    return texto + ": debe tener " + QString::number(digitos) + " dígitos." + kCRLF + "Escríbalo en "
           + QDir::toNativeSeparators(config::archivo()) + ", en el grupo [ParametrosEmpresa], como " + clave + "=, y vuelva a "
           + "iniciar el programa.";
}

QByteArray Registros(const QStringList& registros)
{
    // Every record ends in CR LF, the last one too. The conversion to Windows-1252 gives one byte
    // per character, which keeps the record widths right in bytes.
    QByteArray b;
    for (const QString& r : registros) b += codif::aWindows1252(r) + kCRLF;
    return b;
}

// The customer code of a row as a number; false when it is not digits.
bool CodigoDeFila(const Fila& f, qint64* codigo)
{
    const QString c = f.Cod.trimmed();
    // Eighteen digits always fit a qint64, which cannot hold every number of nineteen. Leading
    // zeros count towards the limit. On false, *codigo is left as it was.
    if (!SoloDigitos(c) || c.size() > 18) return false;
    *codigo = c.toLongLong();
    return true;
}

QString Fila1(int n) { return "fila " + QString::number(n); }

// The header and trailer of the 100-character file share their first 41 characters.
QString Cabecera100(int marca, const QString& comercio, const QDate& fecha, QChar tipo)
{
    // With a merchant number of ten digits this is 1+7+1+10+6+4+8+4 = 41 characters, so another
    // length would shift all that follows.
    return QString(tipo) + (marca == kVisa ? "DEBLIQC" : "DEBLIMC") + " " + comercio + "900000" + Blancos(4)
           + fecha.toString("yyyyMMdd") + "0603";
}

// 100-character file from rows already checked; codigos holds each written row's field.
Armado Escribir100(int marca, const QString& comercio, const QDate& fecha, const QList<Fila>& filas, const QStringList& codigos,
                   bool conAlta)
{
    Armado a;
    QStringList r;
    // 41 shared characters, a zero, 57 blanks and the asterisk make 100.
    r << Cabecera100(marca, comercio, fecha, u'0') + "0" + Blancos(57) + "*";
    bool cabe = true;
    for (int i = 0; i < filas.size(); ++i) {
        const Fila& f = filas[i];
        ++a.Cantidad;
        // Adds the rounded amounts, as the records carry them, so that the trailer matches their
        // sum. Two rows of 10.005 give 10.00 each and a total of 20.00, where the unrounded sum
        // would be 20.01.
        a.Total += f.Importe.redondeoCentavosBancario();
        // The eight-digit sequence number goes unchecked because the trailer holds the same count
        // in seven digits and fails first. The amount is in cents without a decimal point: 12.50
        // becomes 000000000001250.
        r << "1" + CompletarDerecha(f.Tarjeta, 16) + Blancos(3) + Ceros(a.Cantidad, 8) + fecha.toString("yyyyMMdd") + "0005"
                 + Numero(Centavos(f.Importe), 15, &cabe) + codigos[i] + ((conAlta && f.Alta) ? "E" : " ") + Blancos(28) + "*";
    }
    r << Cabecera100(marca, comercio, fecha, u'9') + Numero(a.Cantidad, 7, &cabe) + Numero(Centavos(a.Total), 15, &cabe)
             + Blancos(36) + "*";
    // Contenido stays empty on this refusal, though Cantidad and Total are already filled in.
    if (!cabe) {
        a.Error = "El total de la presentación no cabe en el archivo";
        return a;
    }
    a.Contenido = Registros(r);
    return a;
}

// Checks amounts and codes of every row for a layout whose amount and code fields are that wide.
QString ControlarFilas(const QList<Fila>& filas, int anchoImporte, int anchoCodigo)
{
    // Gathers the faults of all rows instead of stopping at the first, so they can be corrected in
    // one go. A row can add two lines, one for its amount and one for its code.
    QStringList malas;
    for (int i = 0; i < filas.size(); ++i) {
        const Fila& f = filas[i];
        qint64 cod = 0;
        // Widths are measured on the number in cents: 11 digits allow up to 999999999.99. Codes
        // are measured after conversion, so leading zeros do not count against them here.
        if (f.Importe < Moneda())
            malas << Fila1(i + 1) + ": importe negativo " + f.Importe.formatoMoneda();
        else if (QString::number(Centavos(f.Importe)).size() > anchoImporte)
            malas << Fila1(i + 1) + ": el importe no cabe en el archivo";
        if (!CodigoDeFila(f, &cod))
            malas << Fila1(i + 1) + ": el código \"" + f.Cod + "\" no es un número";
        else if (QString::number(cod).size() > anchoCodigo)
            malas << Fila1(i + 1) + ": el código " + f.Cod + " no cabe en el archivo";
    }
    if (malas.isEmpty()) return {};
    return "No se puede armar el archivo:\r\n" + malas.join("\r\n");
}

QString Detalle128(const QString& comercio, const QDate& fecha, const Fila& f)
{
    qint64 cod = 0;
    // The result is not looked at: ControlarFilas must have accepted the row before.
    CodigoDeFila(f, &cod);
    // The period printed is the month before the file's date, so 15 January 2024 gives 12/23. The
    // fields add up to 8+1+16+12+8+11+5+67 = 128 characters.
    return comercio + "2" + CompletarDerecha(f.Tarjeta, 16) + Ceros(cod, 12) + "00199901" + Ceros(Centavos(f.Importe), 11)
           + fecha.addMonths(-1).toString("MM/yy") + Blancos(67);
}

Armado Escribir128(const QString& comercio, const QDate& fecha, const QList<Fila>& filas)
{
    Armado a;
    QStringList det;
    // The details are made first because the header, which goes before them in the file, carries
    // their count and total.
    for (const Fila& f : filas) {
        ++a.Cantidad;
        a.Total += f.Importe.redondeoCentavosBancario();
        det << Detalle128(comercio, fecha, f);
    }
    bool cabe = true;
    const QString cab = comercio + "1" + fecha.toString("ddMMyy") + Numero(a.Cantidad, 7, &cabe) + Numero(Centavos(a.Total), 15, &cabe)
                        + Blancos(91);
    if (!cabe) {
        a.Error = "El total de la presentación no cabe en el archivo";
        return a;
    }
    a.Contenido = Registros(QStringList{cab} + det);
    return a;
}

QString NombreArchivo(Formato f, int marca)
{
    if (f == Formato::CientoVeintiocho) return "DA168D.TXT";
    return marca == kVisa ? "DEBLIQC.txt" : "DEBLIMC.TXT";
}

QString CarpetaPrograma()
{
    return RutaAplicacion.isEmpty() ? rutas::RutaPrograma() : rutas::Mapear(RutaAplicacion);
}

} // namespace archivostarjetas_

using namespace archivostarjetas_;

QString CarpetaTarjetas(int empresa)
{
    // Company 7 reads the folder setting of company 2, and its default too.
    const int e = EmpresaFolder(empresa);
    return config::texto("ParametrosEmpresa/CarpetaTarjetas" + QString::number(e), CarpetaPorDefecto(e));
}

int CuentaComercio(int marca, int empresa)
{
    // Company 4 uses the merchant number of company 6 with both cards. Company 7 uses that of
    // company 2 with Visa only; with Master it keeps its own.
    const int e = marca == kVisa ? EmpresaFolder(empresa) : empresa;
    return e == 4 ? 6 : e;
}

QString CuentaComercioSql(const QString& marca, const QString& empresa)
{
    // The same mapping as CuentaComercio for use inside a query, so a change in one must be made
    // in the other. Both arguments are SQL expressions, such as column names, and go into the text
    // as given.
    return "CASE WHEN " + empresa + " = 4 THEN 6 WHEN " + empresa + " = 7 AND " + marca + " = " + QString::number(kVisa) + " THEN 2 ELSE "
           + empresa + " END";
}

QString NroComercioVisa(int empresa)
{
    return config::texto("ParametrosEmpresa/NroComercioVisa" + QString::number(CuentaComercio(kVisa, empresa))).trimmed();
}

QString NroComercioMaster(int empresa)
{
    return config::texto("ParametrosEmpresa/NroComercioMaster" + QString::number(CuentaComercio(kMaster, empresa))).trimmed();
}

Formato FormatoPresentacion(int marca, int empresa)
{
    // Company and card pairs not listed give Ninguno, which leaves both path functions with an
    // empty path. Company 7 is such a case with Master.
    if (marca == kVisa) {
        switch (empresa) {
        case 1: case 2: case 3: case 4: case 6: case 7: case 9: case 10: return Formato::Cien;
        default: return Formato::Ninguno;
        }
    }
    if (marca == kMaster) {
        switch (empresa) {
        case 1: case 9: case 10: return Formato::Cien;
        case 2: case 3: case 4: case 6: return Formato::CientoVeintiocho;
        default: return Formato::Ninguno;
        }
    }
    return Formato::Ninguno;
}

QString RutaPresentacion(int marca, int empresa)
{
    const Formato f = FormatoPresentacion(marca, empresa);
    if (f == Formato::Ninguno) return {};
    const QString nombre = NombreArchivo(f, marca);
    const QString carpeta = CarpetaTarjetas(empresa);
    // these three stay on the shared drive wherever the program runs from
    const bool compartida = (marca == kVisa && (empresa == 1 || empresa == 9)) || (marca == kMaster && empresa == 1);
    if (compartida) return rutas::CarpetaCompartida(carpeta + "/" + nombre);
    // the program's folder is the shared folder in an office: its card folders are found in the
    // case the disk holds them too
    return rutas::EnDisco(CarpetaPrograma(), carpeta + "/" + nombre);
}

QString RutaRearmado(int marca, int empresa)
{
    // Company 7 shares the folder of company 2, so its Visa file would have the same path here.
    // The empty path makes RearmarPresentacion refuse it.
    if (empresa == 7) return {};
    const Formato f = FormatoPresentacion(marca, empresa);
    if (f == Formato::Ninguno) return {};
    return rutas::Mapear("d:\\krd\\" + CarpetaTarjetas(empresa) + "\\" + NombreArchivo(f, marca));
}

QString ComercioPresentacion(int marca, int empresa, QString* error)
{
    const Formato f = FormatoPresentacion(marca, empresa);
    const QString comercio = marca == kVisa ? NroComercioVisa(empresa) : NroComercioMaster(empresa);
    // The 128-character layout has room for eight digits and the other for ten. On failure the
    // result is empty and the reason goes to error, which may be null.
    const QString e = ComercioValido(marca == kVisa ? "Visa" : "Master", CuentaComercio(marca, empresa), empresa, comercio,
                                     f == Formato::CientoVeintiocho ? 8 : 10);
    if (error) *error = e;
    return e.isEmpty() ? comercio : QString();
}

Armado ArmarPresentacion(int marca, const QString& comercio, const QDate& fecha, const QList<Fila>& filas)
{
    Armado a;
    if (marca != kVisa && marca != kMaster) {
        a.Error = "La tarjeta no tiene archivo de presentación";
        return a;
    }
    if (comercio.size() != 10 || !SoloDigitos(comercio)) {
        a.Error = "El número de comercio debe tener 10 dígitos";
        return a;
    }
    // Must run before the codes are turned into fields below, since neither CodigoDeFila's result
    // nor the padding is checked there.
    a.Error = ControlarFilas(filas, 15, 15);
    if (!a.ok()) return a;
    QStringList codigos;
    for (const Fila& f : filas) {
        qint64 cod = 0;
        CodigoDeFila(f, &cod);
        // Each row keeps its plain code, even when a customer appears twice; only
        // RearmarPresentacion marks repeats.
        codigos << Ceros(cod, 15);
    }
    return Escribir100(marca, comercio, fecha, filas, codigos, true);
}

Armado ArmarArchivoMaster(const QString& comercio, const QDate& fecha, const QList<Fila>& filas)
{
    Armado a;
    if (comercio.size() != 8 || !SoloDigitos(comercio)) {
        a.Error = "El número de comercio debe tener 8 dígitos";
        return a;
    }
    // Narrower limits than in the 100-character file: 11 digits for the amount and 12 for the
    // code.
    a.Error = ControlarFilas(filas, 11, 12);
    if (!a.ok()) return a;
    return Escribir128(comercio, fecha, filas);
}

Rearmado RearmarPresentacion(int marca, int empresa, const QDate& fecha, const QList<Fila>& filas)
{
    Rearmado r;
    // Sets the error and returns a copy of r, so a refusal after the path was found still carries
    // Ruta.
    auto rehusar = [&](const QString& e) {
        r.Error = e;
        return r;
    };
    const Formato f = FormatoPresentacion(marca, empresa);
    r.Ruta = RutaRearmado(marca, empresa);
    if (r.Ruta.isEmpty()) return rehusar("Empresa invalida");
    const bool cien = f == Formato::Cien;
    QString error;
    const QString comercio = ComercioPresentacion(marca, empresa, &error);
    if (!error.isEmpty()) return rehusar(error);
    // the card check comes first, also on a row that would be skipped; the 100-character
    // Master file takes the rows as they are
    const QChar prefijo = marca == kVisa ? u'4' : u'5';
    for (const Fila& fi : filas) {
        if (marca == kMaster && cien) break;
        if (fi.Tarjeta.isEmpty() || fi.Tarjeta[0] != prefijo)
            return rehusar(marca == kVisa ? "Nro. Tarjeta no es de Visa" : "Nro. Tarjeta no es de Master");
    }
    // Looks at all rows, including those of amount zero that are left out further down.
    const QString malas = ControlarFilas(filas, cien ? 15 : 11, cien ? 15 : 12);
    if (!malas.isEmpty()) return rehusar(malas);
    const QString nombreArchivo = QDir::toNativeSeparators(r.Ruta);
    if (!cien) {
        // Assigns only the Armado part, which leaves Ruta as set above.
        static_cast<Armado&>(r) = Escribir128(comercio, fecha, filas);
        r.Aviso = "Terminé";
        return r;
    }
    // Visa and Master of company 1 leave out the rows of amount zero
    const bool saltarCeros = marca == kVisa || empresa == 1;
    QList<Fila> escritas;
    QStringList codigos;
    qint64 anterior = 0;
    for (const Fila& fi : filas) {
        // Skipped before anterior is touched, so a zero row neither counts as a customer's first
        // debit nor separates two debits of the same customer.
        if (saltarCeros && fi.Importe.esCero()) continue;
        qint64 cod = 0;
        CodigoDeFila(fi, &cod);
        // Compares with the last written row only, so the rows of a customer must come together
        // for the repeat to be noticed.
        if (cod == anterior) {
            // a customer's next debit goes as 9 and the code in four digits
            if (cod > 9999)
                return rehusar("El cliente " + QString::number(cod) + " tiene más de un débito y su código no cabe en la forma "
                               "9 y cuatro dígitos: no se generó el archivo");
            // Customer 123 goes first as 000000000000123 and then as 000000000090123, from 9
            // followed by 0123.
            codigos << Ceros(("9" + CerosIzquierda(cod, 4)).toLongLong(), 15);
        } else {
            codigos << Ceros(cod, 15);
        }
        anterior = cod;
        // The row is copied because the list handed in is constant. With the mark cleared and
        // conAlta false, the E column is blank in every record.
        Fila sinAlta = fi;
        sinAlta.Alta = false;
        escritas << sinAlta;
    }
    static_cast<Armado&>(r) = Escribir100(marca, comercio, fecha, escritas, codigos, false);
    if (!(marca == kMaster && empresa == 9)) r.Aviso = "Archivo " + nombreArchivo + " generado.";
    return r;
}

bool GrabarTemporal(const QString& ruta, const QByteArray& contenido, QString* temporal, QString* error)
{
    const QFileInfo fi(ruta);
    if (!fi.dir().exists()) {
        if (error) *error = "No existe la carpeta " + QDir::toNativeSeparators(fi.absolutePath());
        return false;
    }
    // Made in the target's own folder so that the later rename stays within one file system.
    QTemporaryFile t(fi.absolutePath() + "/." + fi.fileName() + ".XXXXXX");
    // The file has to outlive this object, as Reemplazar still needs it; from here on it must be
    // removed by hand on failure.
    t.setAutoRemove(false);
    // The flush brings out write errors, such as a full disk, while the target is still untouched.
    if (!t.open() || t.write(contenido) != contenido.size() || !t.flush()) {
        if (error) *error = "No se pudo escribir en la carpeta " + QDir::toNativeSeparators(fi.absolutePath()) + ": " + t.errorString();
        if (!t.fileName().isEmpty()) QFile::remove(t.fileName());
        return false;
    }
    t.close();
    // the processor's file is read by others: the usual permissions, not the temporary's own
    QFile::setPermissions(t.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    *temporal = t.fileName();
    return true;
}

bool Reemplazar(const QString& temporal, const QString& ruta, QString* error)
{
    // On POSIX systems the rename replaces an existing file in one step, so a reader finds the old
    // contents or the new ones whole.
    if (std::rename(QFile::encodeName(temporal).constData(), QFile::encodeName(ruta).constData()) == 0) return true;
    if (error) *error = "No se pudo reemplazar el archivo " + QDir::toNativeSeparators(ruta);
    // The temporary is gone after a failure, so a new attempt has to start again from
    // GrabarTemporal.
    QFile::remove(temporal);
    return false;
}

bool GrabarArchivo(const QString& ruta, const QByteArray& contenido, QString* error)
{
    QString tmp;
    // Reemplazar runs only when the temporary was written completely; otherwise the old file stays
    // as it was.
    return GrabarTemporal(ruta, contenido, &tmp, error) && Reemplazar(tmp, ruta, error);
}

} // namespace tarjetas
