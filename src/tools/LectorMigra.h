#pragma once
// The earlier system's exports: comma-separated sequential files in Windows-1252, or UTF-8 when
// a person saved them again with today's editors. Fields are separated by commas or line ends;
// a quoted field ends at its closing quote, the one followed by blanks and a comma, a line end
// or the file's end, and may hold commas, line ends and quotes (two together read as one); an
// unquoted field has its leading blanks skipped and keeps its trailing ones. A record is the next N fields, whatever
// lines they span; a comma ending the file opens one last, empty field.
#include <QString>
#include <QStringList>

namespace migra {

class LectorSecuencial {
public:
    // Reads the whole file; abierto() false when it could not be read.
    explicit LectorSecuencial(const QString& ruta);
    bool abierto() const { return abierto_; }
    bool fin() const;
    // The next n fields; false when the file ends before the record is whole (a short last
    // record), faltan then says how many fields were missing.
    bool leer(int n, QStringList* campos, int* faltan = nullptr);
    int registro() const { return registro_; }
    // The field (from 1) of the last record read whose quoted text never closes and ran to the
    // file's end; 0 when every field closed.
    int campoSinCerrar() const { return campoSinCerrar_; }
    // A quoted text that a quote followed by a comma closed before its end ("Instalé monitor
    // 19", falta mouse"), seen when the rest of it comes as an unquoted field ending with a quote
    // (the earlier system quotes every text): its record, field (from 1) and the text it kept.
    // Found while reading the last record; it may be the record before's last field. Field 0
    // when nothing shows it.
    int registroCerradoAntes() const { return cerradoAntes_.registro; }
    int campoCerradoAntes() const { return cerradoAntes_.campo; }
    QString textoCerradoAntes() const { return cerradoAntes_.texto; }

private:
    QString campo();
    void saltarSeparador();
    QString texto_;
    int pos_ = 0;
    int registro_ = 0;
    bool trasComa_ = false;   // the last separator was a comma
    bool sinCerrar_ = false;
    int campoSinCerrar_ = 0;
    bool citado_ = false;       // the last field was quoted
    bool conComilla_ = false;   // the last field was unquoted and ended with a quote
    struct Citado {
        int registro = 0;
        int campo = 0;
        QString texto;
    };
    Citado ultimoCitado_;   // the last quoted field since the last line end between records
    Citado cerradoAntes_;
    bool abierto_ = false;
};

// "yyyymmdd" -> "dd/mm/yyyy"; a text whose leading number is not above 0 gives "01/01/1900".
QString fFecha(const QString& texto);
// The leading number of a text (blanks skipped, sign, digits, "." decimals); 0 when none.
double valorNumerico(const QString& texto);
// Whether the text (blanks around allowed) is a plain decimal number: a sign, digits and a
// decimal point only; an exponent, "NaN" or "inf" is not.
bool esDecimal(const QString& texto);
// A whole number written as text (blanks around allowed); ok false otherwise.
qint64 entero(const QString& texto, bool* ok);

} // namespace migra
