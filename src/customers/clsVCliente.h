#pragma once
#include "shell/ClaseDatos.h"

// Table VClientes: the customers' visit statuses, VCli_Cod (the value of Cli_EstVisita) and
// VCli_Desc. Kept in the database; the program only reads it.
class clsVCliente : public ClaseDatos {
public:
    int Cod = 0;
    QString Desc;

    // Exactly one row loads Cod and Desc; nothing when no row matched or the query failed.
    bd::RS getEstados(const QString& Condicion, const QString& orden);

    static const marco::Tabla<clsVCliente>& tabla();
};
