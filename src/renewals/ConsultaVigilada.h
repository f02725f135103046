#pragma once
// Data classes of the renewals whose queries must tell a failed query from an empty answer:
// each query member clears the last error first and records it when the query fails, so a
// caller that got 0 rows or nothing can ask whether that was the answer or a failure.
#include "shell/ClaseDatos.h"

class ConsultaVigilada : public ClaseDatos {
public:
    using ClaseDatos::ClaseDatos;

    // The last query member of this object failed (UltimoError says why).
    bool UltimaFallo() const { return fallo_; }
    const bd::ErrorBD& UltimoError() const { return error_; }

protected:
    // The rows (possibly none), or nullptr when the query failed; the failure is recorded.
    bd::RS consultaVigilada(const QString& sql, const QList<bd::Parametro>& params = {});
    void olvidarError() { fallo_ = false; error_ = {}; }

private:
    bool fallo_ = false;
    bd::ErrorBD error_;
};
