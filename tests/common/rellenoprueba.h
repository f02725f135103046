#pragma once
// For the life of the object, every window fill lets the events in at each row: a test then
// reaches a fill at its first rows (to click or close the window) whatever the machine's speed.
#include "platform/ui/relleno.h"

namespace prueba {

class CederCadaFila {
public:
    CederCadaFila() : antes_(ui::Relleno::fijarIntervaloComun(0)) {}
    ~CederCadaFila() { ui::Relleno::fijarIntervaloComun(antes_); }
    CederCadaFila(const CederCadaFila&) = delete;
    CederCadaFila& operator=(const CederCadaFila&) = delete;

private:
    int antes_;
};

} // namespace prueba
