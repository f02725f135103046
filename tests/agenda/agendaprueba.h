#pragma once
// What the agenda tests share: readable texts in failures, customers the customer store
// loads whole and the mail server the notices go to.
#include "common/smtpprueba.h"
#include "platform/config.h"
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace agendaprueba {

// A customer row with every column the customer store requires.
inline QString InsertCliente(int cod, const QString& nombre, const QString& tel = QString(), const QString& email = QString())
{
    auto t = [](const QString& s) { return "'" + QString(s).replace("'", "''") + "'"; };
    return "INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Domicilio, Cli_Localidad, Cli_Tel, Cli_CPA, Cli_email, Cli_Estado, "
           "Cli_Prov, Cli_Imputacion, Cli_CondiPago, Cli_TipoIva, Cli_FacProv, Cli_Tarjeta, Cli_Vendedor, Cli_Zona, Cli_Version, "
           "Cli_UserAlta, Cli_UserModi, Cli_Despacho, Cli_Etiqueta, Cli_Negro, Cli_Saldo) VALUES ("
        + QString::number(cod) + ", " + t(nombre) + ", 'Corrientes 1234', 'CABA', " + t(tel) + ", 'C1043AAZ', " + t(email)
        + ", 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0)";
}

// Starts srv on implicit TLS, asking for the collections mailbox's login (plus opciones), and
// points the mail settings at it.
inline bool IniciarSmtp(prueba::ServidorSmtp& srv, const QStringList& opciones = {})
{
    config::escribir("SMTP/CertificadosCA", prueba::CertificadoPrueba());
    config::escribir("SMTP/ServidorPublico", "localhost");
    config::escribir("SMTP/CasillaCobranzas", "cobranzas@qel.test");
    config::escribir("SMTP/ClaveCobranzas", "cl4ve");
    if (!srv.iniciar(prueba::OpcionesTls("implicit") + QStringList{"--auth", "cobranzas@qel.test:cl4ve"} + opciones)) return false;
    config::escribir("SMTP/PuertoPredeterminado", srv.puerto);
    return true;
}

} // namespace agendaprueba
