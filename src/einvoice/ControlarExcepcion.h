#pragma once
// Checks a tax-authority service object after a call. A failure left in its Excepcion is
// appended to d:\excepcion.txt (four lines: Excepcion, Traceback, XmlRequest, XmlResponse, no
// date nor label) and shown in a box titled "Excepción"; the caller then stops its run. The
// program never ends here: what was stored before the call stays stored.
//
//   fe.CompUltimoAutorizado(tipo, pv);
//   if (autorizacion::ControlarExcepcion(fe)) return;   // logged and shown
//
// Token, sign and the signed login request are secrets: whatever the object left in its texts,
// the log gets them as "***" (the object's own Token and Sign, and the content of token, sign
// and loginCms's in0 elements).
#include <QString>

namespace autorizacion {

struct FalloServicio {
    QString Excepcion, Traceback, XmlRequest, XmlResponse;
    QString Token, Sign;   // the values to hide, when known
};

// True when there was a failure (logged and shown): the caller stops. False, touching nothing,
// when Excepcion is empty. A log that cannot be written is said in the box, after the failure.
bool ControlarExcepcion(const FalloServicio& fallo);

// The four texts of a service object, with its ticket to hide when it has one.
template <class Servicio>
FalloServicio FalloDe(const Servicio& s)
{
    FalloServicio f{s.Excepcion, s.Traceback, s.XmlRequest, s.XmlResponse, {}, {}};
    if constexpr (requires { s.Token; s.Sign; }) {
        f.Token = s.Token;
        f.Sign = s.Sign;
    }
    return f;
}

template <class Servicio>
bool ControlarExcepcion(const Servicio& s) { return ControlarExcepcion(FalloDe(s)); }

// Only appends the failure to the log, as ControlarExcepcion does, for a caller that says
// what happened in its own words. True when there was a failure.
bool AnotarExcepcion(const FalloServicio& fallo);

template <class Servicio>
bool AnotarExcepcion(const Servicio& s) { return AnotarExcepcion(FalloDe(s)); }

// A run that cannot start (no company, certificate or key): the message goes to the same log,
// as a failure without traceback nor messages, and is shown. Always true, for the caller's
// "if (...) return".
bool DetenerCorrida(const QString& mensaje);

// The four texts with the secrets replaced by "***" (what the log receives).
FalloServicio Ocultar(const FalloServicio& fallo);

} // namespace autorizacion
