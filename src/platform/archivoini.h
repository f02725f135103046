#pragma once
// A settings file as an office writes it by hand: "[Grupo]" lines (a group's name may hold
// "/": "[AFIP/Empresa1]") and "Clave=valor" lines, read as "Grupo/Clave" whatever the letter
// case of either name ("[smtp]" is "[SMTP]", as Windows reads it). A value is the text
// after the first "=" as written, blanks around it dropped: ";", "\", "#" and "," are ordinary
// characters. A value written between double quotes is read without them (the way to keep
// blanks at its ends). A line whose first character is ";" is a comment; a line without "="
// is no setting. The bytes are UTF-8, UTF-16 with its mark, or Windows-1252 (the code page of
// Notepad's "ANSI").
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace ini {

class Archivo {
public:
    Archivo() = default;
    explicit Archivo(const QByteArray& bytes);
    // The file's settings; an empty one when it is missing or cannot be read (*ok false then).
    static Archivo leer(const QString& ruta, bool* ok = nullptr);

    // The value of "Grupo/Clave" (the last line that sets it); empty when no line does.
    QString valor(const QString& clave) const;
    // Every key the file sets, in the file's order, each once.
    QStringList claves() const;

    // Sets a key: the line that holds it gets the new value, or a line is added at the end of
    // its group (a new group at the end of the file); every other line stays as written.
    // False, and nothing changed, for a value a line cannot hold (a line break).
    bool fijar(const QString& clave, const QString& valor);
    // The whole file in UTF-8, with the line ends it had (LF for a new one).
    QByteArray bytes() const;

private:
    struct Linea {
        QString texto;
        QString grupo;   // the group the line is in (its own name for a "[...]" line)
        QString clave;   // "Grupo/Clave" of a setting line; empty for any other line
        bool cabecera = false;
    };
    static Linea analizar(const QString& texto, const QString& grupo);
    QList<Linea> lineas_;
    QString fin_ = QStringLiteral("\n");
};

} // namespace ini
