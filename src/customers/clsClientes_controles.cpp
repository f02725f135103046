// The customer control lists: billed customers without a tax number, migrations not yet
// billed, and the captions of the subscription sizes.
#include "customers/clsClientes.h"
#include <iterator>

QString TextoTipoAbono(int tipo)
{
    static const char* const textos[] = {
        "No Informado",
        "Parvix Inicial (1 a 2 puestos)",
        "Parvix Estándar (3 a 5 puestos)",
        "Parvix Corporativo (más de 5 puestos)",
        "Otro",
    };
    if (tipo < 0 || tipo >= int(std::size(textos))) return QString();
    return QString::fromUtf8(textos[tipo]);
}

bd::RS clsClientes::SinCUIT()
{
    if (!conectado()) return nullptr;
    // "Without a tax number" is a CUIT that sorts before '1' character by character: none,
    // empty, blank, or opening with a character below the digit 1 ("0", "-", ...). Comparing
    // with '1' would follow the column's collation, and a linguistic one passes over the dash,
    // so the first character is matched against those characters themselves. A family billed
    // by several lines is one customer to mend: listed once.
    return consultaONada(
        "SELECT "
        "cli_cod , cli_nombre, cli_email, cli_tel "
        "From clientes "
        "where EXISTS (SELECT 1 FROM Prefacturas WHERE pre_familia = cli_cod) "
        "and SUBSTR(COALESCE(cli_cuit, ''), 1, 1) IN "
        "('', ' ', '!', '\"', '#', '$', '%', '&', '''', '(', ')', '*', '+', ',', '-', '.', '/', '0') "
        "and cli_negro=0 and cli_estado = 1 "
        "order by cli_cod ");
}

bd::RS clsClientes::ConsulMigra(const QDate& pfecha, const QString& pOrden)
{
    if (!conectado()) return nullptr;
    // NOT EXISTS rather than NOT IN: a billing line without a served customer would make
    // NOT IN false for everyone.
    return consultaONada(
        "SELECT Cli_Cod, Cli_Estado, Cli_Nombre, Cli_FInstalacion, Cli_Migracion, Cli_TipoAbo \r\n"
        "FROM Clientes \r\n"
        "WHERE Cli_Migracion >= ? \r\n"
        "And NOT EXISTS (SELECT 1 FROM Prefacturas WHERE Pre_Cliente = Cli_Cod) \r\n"
        "ORDER BY " + pOrden + "\r\n",
        {bd::pFecha("Cli_Migracion", pfecha.startOfDay())});
}
