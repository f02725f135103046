#pragma once
// The company's turn with the tax authority, as this workstation's CAE request holds it while it
// waits for the answer (the events run meanwhile), and as another workstation's tries it.
#include "einvoice/AutorizacionComun.h"
#include "platform/ui/dialogos.h"
#include <functional>

namespace prueba {

// Scripted boxes at each of which another workstation tries the company's turn, as its CAE
// request does (taken at once, or the box keeps it waiting), and at the question does what
// alPreguntar says. The boxes scripted before are installed again afterwards.
class CajasConTurnoAjeno : public ui::DialogosGuionados {
public:
    CajasConTurnoAjeno(QString turno, std::function<void()> alPreguntar = nullptr)
        : previas_(ui::responderActual()), turno_(std::move(turno)), alPreguntar_(std::move(alPreguntar))
    {
        ui::instalarResponder(this);
    }
    ~CajasConTurnoAjeno() override { ui::instalarResponder(previas_); }
    int msgBox(const QString& texto, int estilo, const QString& titulo) override
    {
        {
            autorizacion::comun::Cerrojo otro(turno_);
            otro.comoOtroPuesto();
            turnoLibre << otro.intentar();
        }
        if ((estilo & 7) == ui::vbYesNo && alPreguntar_) alPreguntar_();
        return DialogosGuionados::msgBox(texto, estilo, titulo);
    }
    QList<bool> turnoLibre;   // at each box, in order

private:
    ui::Responder* previas_;
    QString turno_;
    std::function<void()> alPreguntar_;
};

// Holds the turn as this workstation's CAE request does while it waits for the authority, runs
// adentro meanwhile and lets it go. False when it could not be taken.
inline bool ConTurnoTomado(const QString& turno, const std::function<void()>& adentro)
{
    autorizacion::comun::Cerrojo c(turno);
    if (!c.intentar()) return false;
    adentro();
    c.soltar();
    return true;
}

} // namespace prueba
