#pragma once
// A renewal request as the customers' installations leave it: Windows-1252 text, one
// "Label: value" item a line.
#include <QByteArray>
#include <QString>

struct SolicitudReno {
    QString SolLicencia;
    QString SolCliente;
    QString SolDomicilio;
    QString SolCPA;
    QString SolLocalidad;
    QString SolProvincia;
    QString SolTelefono;
    QString SolVersion;

    // No licence, address or telephone: nothing to answer.
    bool vacia() const;
};

namespace solicitudreno {

// Fills the fields from the file's bytes. Each label is looked up in the whole text, its first
// occurrence taken; its value runs to the end of that line (a line ends at CR LF or a lone CR,
// not at a bare LF), non-breaking spaces turned into blanks, blanks trimmed. "Versión:" takes
// the rest of its line trimmed as well, so that a blank after the colon costs no digit.
SolicitudReno Leer(const QByteArray& bytes);

// The number a text begins with (blanks before it allowed), 0 when it begins with none.
qint64 NumeroInicial(const QString& texto);

} // namespace solicitudreno
