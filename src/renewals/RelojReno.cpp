/*
 * Keeps one replaceable time source in a function-local static, created on first use; while it is
 * empty, ahora() falls through to reloj::ahora().
 */
#include "renewals/RelojReno.h"
#include "platform/reloj.h"

namespace relojreno {

namespace {
std::function<QDateTime()>& actual()
{
    static std::function<QDateTime()> r;
    return r;
}
} // namespace

QDateTime ahora() { return actual() ? actual()() : reloj::ahora(); }
void fijar(std::function<QDateTime()> reloj) { actual() = std::move(reloj); }

} // namespace relojreno
