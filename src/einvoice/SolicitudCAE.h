#pragma once
// The one-voucher authorisation the invoicing window asks for once a voucher is stored. The
// electronic-authorisation area installs SolicitarCAE here; until it does, every request
// answers that authorisation is not available, and the voucher waits for the batch run.
#include <QString>
#include <functional>
#include <optional>

namespace cae {

// Takes a stored voucher's FVen_Id and answers the CAE, a code that begins with "*", or the
// empty text when the authority rejected the request.
using Solicitante = std::function<QString(int FVen_Id)>;

// Installs the routine that authorises (an empty function takes it away again).
void instalarSolicitante(Solicitante s);
bool hayAutorizacion();

// The installed routine's answer, or nothing when authorisation is not available yet.
std::optional<QString> SolicitarCAE(int FVen_Id);

// Tests: a routine installed for the life of the object, the earlier one back afterwards.
class SolicitanteTemporal {
public:
    explicit SolicitanteTemporal(Solicitante s);
    ~SolicitanteTemporal();
    SolicitanteTemporal(const SolicitanteTemporal&) = delete;
    SolicitanteTemporal& operator=(const SolicitanteTemporal&) = delete;
private:
    Solicitante previo_;
};

} // namespace cae
