#pragma once
// The novelty file of the customer web site: MySQL statements that the web's own database runs,
// appended one to a line to NoveCli.sql in the program's folder (shared by every workstation).
// Nothing in this program reads the file back.
#include <QString>

namespace novedades {

// What the web site keeps of a customer, as the record window has it at save time.
struct ClienteWeb {
    int Cod = 0;
    QString Nombre;
    QString FacNombre;
    QString Email;      // the web e-mail (EmailWeb)
    QString CUIT;       // as typed: only its digits reach the web
    int TipoIva = 0;
};

// A text for MySQL between single quotes: the quote doubled, the backslash and the control
// characters escaped, so a name can end no string and start no statement.
QString TextoMySQL(const QString& texto);
// The digits of a tax number, nothing else.
QString DigitosCUIT(const QString& cuit);
// The e-mail the web gets: the customer's, or the invoice one when that is blank; several
// addresses separated by commas.
QString EmailWeb(const QString& email, const QString& emailFac);

// The new customer for the web table clientes.
QString SentenciaAlta(const ClienteWeb& c);
// Its first web password, the tax number's digits encrypted by the web database under its own
// key (read there from datosqel). Empty when there are no digits: no account gets an empty
// password.
QString SentenciaClave(const ClienteWeb& c);
// A change of name, invoice name, e-mail, tax number or VAT situation.
QString SentenciaCambio(const ClienteWeb& c);

// The file's path: the setting "Archivos/NovedadesWeb" (a drive letter or a relative path is
// mapped as the program maps paths), by default NoveCli.sql in the program's folder.
QString ArchivoNovedades();
// Appends the statement as one line (Windows-1252, CR LF): the file is opened, written and
// closed again, so the lines of several workstations never mix. False when it could not be
// written.
bool AgregarNovedad(const QString& sentencia);

} // namespace novedades
