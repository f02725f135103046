#pragma once
// The Dorvel channel's users (the producer's CUIT) with their initial download period: table
// DvCliQel of the cloud database.
#include "channels/CanalUsuario.h"

class clsDvCliQelN : public CanalUsuario {
public:
    clsDvCliQelN();

    QDate& fDesde = desde_;
    QDate& fHasta = hasta_;

    // Does not load fDesde and fHasta.
    bd::RS getDvCliQel(const QString& condicion, const QString& orden);
};
