#include "tools/LectorMigra.h"
#include "platform/net/codificacion.h"
#include <QFile>
#include <QRegularExpression>
#include <cmath>

namespace migra {

LectorSecuencial::LectorSecuencial(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return;
    // a DOS end-of-file mark closes the file; what comes before is UTF-8 when it reads as UTF-8
    // (a file saved by today's editors, with or without its byte-order mark, which is not part
    // of the first field), else the earlier system's Windows-1252
    texto_ = codif::desdeUtf8OWindows1252(codif::hastaFinDeArchivo(f.readAll()));
    abierto_ = true;
}

static bool esFinLinea(QChar c) { return c == '\r' || c == '\n'; }

bool LectorSecuencial::fin() const
{
    for (int i = pos_; i < texto_.size(); ++i)
        if (!texto_[i].isSpace())
            return false;
    return true;
}

void LectorSecuencial::saltarSeparador()
{
    while (pos_ < texto_.size() && texto_[pos_] == ' ')
        ++pos_;
    trasComa_ = false;
    if (pos_ >= texto_.size())
        return;
    if (texto_[pos_] == ',') {
        ++pos_;
        trasComa_ = true;
    } else if (esFinLinea(texto_[pos_])) {
        if (texto_[pos_] == '\r' && pos_ + 1 < texto_.size() && texto_[pos_ + 1] == '\n')
            ++pos_;
        ++pos_;
    }
}

QString LectorSecuencial::campo()
{
    while (pos_ < texto_.size() && (texto_[pos_] == ' ' || texto_[pos_] == '\t'))
        ++pos_;
    QString v;
    citado_ = pos_ < texto_.size() && texto_[pos_] == '"';
    conComilla_ = false;
    if (citado_) {
        // the earlier system writes a text's own quotes as they are ("Monitor de 19" LCD"): the
        // closing quote is the one followed by blanks and a comma, a line end or the file's end;
        // two quotes together, as a spreadsheet writes one, read as one
        const int n = int(texto_.size());
        auto cierra = [&](int i) {
            int j = i + 1;
            while (j < n && (texto_[j] == ' ' || texto_[j] == '\t'))
                ++j;
            return j >= n || texto_[j] == ',' || esFinLinea(texto_[j]);
        };
        int i = pos_ + 1;
        while (i < n && !(texto_[i] == '"' && cierra(i))) {
            v += texto_[i];
            if (texto_[i] == '"' && i + 1 < n && texto_[i + 1] == '"' && !cierra(i + 1))
                ++i;
            ++i;
        }
        if (i >= n)
            sinCerrar_ = true;
        pos_ = i >= n ? n : i + 1;
        while (pos_ < n && (texto_[pos_] == ' ' || texto_[pos_] == '\t'))
            ++pos_;
    } else {
        const int ini = pos_;
        while (pos_ < texto_.size() && texto_[pos_] != ',' && !esFinLinea(texto_[pos_]))
            ++pos_;
        // trailing blanks are part of the field: a CUIT or a code is taken as written
        v = texto_.mid(ini, pos_ - ini);
        // the rest of a text cut short ends with the text's own closing quote; a quote inside an
        // unquoted field (Monitor 19" LCD) is a letter like any other
        qsizetype ult = v.size() - 1;
        while (ult >= 0 && (v[ult] == ' ' || v[ult] == '\t'))
            --ult;
        conComilla_ = ult >= 0 && v[ult] == '"';
    }
    saltarSeparador();
    return v;
}

bool LectorSecuencial::leer(int n, QStringList* campos, int* faltan)
{
    campos->clear();
    ++registro_;
    sinCerrar_ = false;
    campoSinCerrar_ = 0;
    cerradoAntes_ = {};
    // the rest of a text cut short may run into this record only past a comma
    if (!trasComa_)
        ultimoCitado_ = {};
    for (int i = 0; i < n; ++i) {
        // a comma always opens one more field, an empty one when the file ends there
        if (i > 0 && fin() && !trasComa_) {
            if (faltan)
                *faltan = n - i;
            return false;
        }
        campos->append(campo());
        if (sinCerrar_ && campoSinCerrar_ == 0)
            campoSinCerrar_ = i + 1;
        if (citado_)
            ultimoCitado_ = {registro_, i + 1, campos->last()};
        else if (conComilla_ && ultimoCitado_.campo > 0 && cerradoAntes_.campo == 0)
            cerradoAntes_ = ultimoCitado_;
    }
    if (faltan)
        *faltan = 0;
    return true;
}

QString fFecha(const QString& texto)
{
    if (valorNumerico(texto) > 0)
        return texto.right(2) + "/" + texto.mid(4, 2) + "/" + texto.left(4);
    return QStringLiteral("01/01/1900");
}

double valorNumerico(const QString& texto)
{
    int i = 0;
    const int n = int(texto.size());
    while (i < n && texto[i].isSpace())
        ++i;
    const int ini = i;
    if (i < n && (texto[i] == '-' || texto[i] == '+'))
        ++i;
    bool digitos = false;
    while (i < n && texto[i].isDigit() && texto[i].unicode() < 128) {
        ++i;
        digitos = true;
    }
    if (i < n && texto[i] == '.') {
        ++i;
        while (i < n && texto[i].isDigit() && texto[i].unicode() < 128) {
            ++i;
            digitos = true;
        }
    }
    if (!digitos)
        return 0;
    return texto.mid(ini, i - ini).toDouble();
}

bool esDecimal(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    return forma.match(texto.trimmed()).hasMatch();
}

qint64 entero(const QString& texto, bool* ok)
{
    const QString t = texto.trimmed();
    bool b = false;
    qint64 v = t.toLongLong(&b);
    if (!b) {
        // the earlier system wrote some whole numbers as "123.00"
        const double d = t.toDouble(&b);
        if (b && std::floor(d) == d && std::fabs(d) < 9e15)
            v = qint64(d);
        else
            b = false;
    }
    if (ok)
        *ok = b;
    return b ? v : 0;
}

} // namespace migra
