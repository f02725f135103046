#pragma once
// A save that cannot begin, as it happens on each database: on SQLite another workstation keeps
// the write lock past the wait; on PostgreSQL the server goes out of reach (a relay between the
// workstation and the server, stopped). Made before the window opens; impedir() just before
// the save; terminar() points the workstation at its server again.
#include "common/bdprueba.h"
#include "common/bloqueoretenido.h"
#include "common/servidorcaido.h"
#include "shell/ClaseDatos.h"
#include <memory>

namespace prueba {

class GrabacionImposible {
public:
    GrabacionImposible() : cadena_(CadenaConexion)
    {
        if (!usaPostgres()) return;
        bd::pool::vaciar();
        relevo_ = std::make_unique<Relevo>(pgPuerto());
        CadenaConexion = relevo_->cadena(cadena_);
    }
    ~GrabacionImposible() { terminar(); }
    GrabacionImposible(const GrabacionImposible&) = delete;
    GrabacionImposible& operator=(const GrabacionImposible&) = delete;

    bool preparada() const { return !relevo_ || relevo_->puerto > 0; }
    // From now on a save cannot begin; false when the other workstation could not take the lock.
    bool impedir()
    {
        if (relevo_) {
            relevo_->detener();
            return true;
        }
        bloqueo_ = std::make_unique<BloqueoRetenido>();
        return bloqueo_->tomado();
    }
    // What the window said: once. propio: the window's own first line, which the other
    // workstation's write follows in words; an unreachable server is told in the program's
    // common words.
    // The other workstation then lets its lock go.
    void comprobar(const QStringList& m, const QString& propio)
    {
        const std::unique_ptr<BloqueoRetenido> suelto = std::move(bloqueo_);
        ASSERT_EQ(m.size(), 1) << m.join(" | ").toStdString();
        if (relevo_) {
            EXPECT_TRUE(m[0].startsWith(QString::fromUtf8("No se pudo llegar a la base de datos: no se grabó nada.\n")))
                << m[0].toStdString();
        } else {
            EXPECT_EQ(m[0], propio + "\n" + marco::textoOtroPuestoGraba);
        }
    }
    void terminar()
    {
        bloqueo_.reset();
        if (!relevo_) return;
        relevo_.reset();
        CadenaConexion = cadena_;
        bd::pool::vaciar();
    }

private:
    QString cadena_;
    std::unique_ptr<Relevo> relevo_;
    std::unique_ptr<BloqueoRetenido> bloqueo_;
};

} // namespace prueba
