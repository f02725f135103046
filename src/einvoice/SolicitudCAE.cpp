#include "einvoice/SolicitudCAE.h"

namespace cae {

namespace {
Solicitante& solicitante()
{
    static Solicitante s;
    return s;
}
}

void instalarSolicitante(Solicitante s) { solicitante() = std::move(s); }

bool hayAutorizacion() { return bool(solicitante()); }

std::optional<QString> SolicitarCAE(int FVen_Id)
{
    // a copy: the routine may install another one while it runs
    Solicitante s = solicitante();
    if (!s) return std::nullopt;
    return s(FVen_Id);
}

SolicitanteTemporal::SolicitanteTemporal(Solicitante s) : previo_(solicitante()) { solicitante() = std::move(s); }
SolicitanteTemporal::~SolicitanteTemporal() { solicitante() = std::move(previo_); }

} // namespace cae
