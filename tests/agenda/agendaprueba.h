#pragma once
// What the agenda tests share: readable texts in failures and customers the customer store
// loads whole.
#include <QString>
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

} // namespace agendaprueba
