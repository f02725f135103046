#include "renewals/RelojReno.h"

namespace relojreno {

namespace {
std::function<QDateTime()>& actual()
{
    static std::function<QDateTime()> r;
    return r;
}
} // namespace

QDateTime ahora() { return actual() ? actual()() : QDateTime::currentDateTime(); }
void fijar(std::function<QDateTime()> reloj) { actual() = std::move(reloj); }

} // namespace relojreno
