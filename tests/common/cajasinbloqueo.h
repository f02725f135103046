#pragma once
// A box answered while another workstation writes what the save that showed it was about: a
// box up with the save's transaction ended holds no lock, and the other's write goes through
// at once; one up inside the transaction keeps the other waiting until it gives up.
#include "common/bdprueba.h"
#include "platform/db/conexion.h"
#include "platform/ui/dialogos.h"
#include "shell/globales.h"
#include <QStringList>

namespace prueba {

// Runs sentencias in a transaction of another workstation's connection, waiting half a second
// at most for a lock (PostgreSQL; SQLite waits as the test program's connections do), and rolls
// it back: empty when they ran, else why not.
inline QString OtroPuestoEscribe(const QStringList& sentencias)
{
    bd::Conexion otro(CadenaConexion);
    otro.comoOtroPuesto();
    if (!otro.abrir()) return otro.error().descripcion;
    if (!otro.ejecutar(usaPostgres() ? "SET lock_timeout = '500ms'" : "PRAGMA busy_timeout = 500"))
        return otro.error().descripcion;
    if (!otro.iniciarTransaccion()) return otro.error().descripcion;
    for (const QString& s : sentencias)
        if (!otro.ejecutar(s)) {
            const QString e = otro.error().descripcion;
            otro.deshacer();
            return e.isEmpty() ? "falló " + s : e;
        }
    otro.deshacer();
    return {};
}

// Scripted boxes that, at each message box, let another workstation run sentencias and keep
// what it met (empty: it wrote). The boxes scripted before are installed again afterwards.
class CajasConOtroPuesto : public ui::DialogosGuionados {
public:
    explicit CajasConOtroPuesto(QStringList sentencias) : previas_(ui::responderActual()), sentencias_(std::move(sentencias))
    {
        ui::instalarResponder(this);
    }
    ~CajasConOtroPuesto() override { ui::instalarResponder(previas_); }
    int msgBox(const QString& texto, int estilo, const QString& titulo) override
    {
        otroPuesto << OtroPuestoEscribe(sentencias_);
        return DialogosGuionados::msgBox(texto, estilo, titulo);
    }
    // what the other workstation met at each box, in order
    QStringList otroPuesto;

private:
    ui::Responder* previas_;
    QStringList sentencias_;
};

} // namespace prueba
