#pragma once
#include "catalogs/clsTipoCaso.h"
#include "catalogs/frmCatalogoSimple.h"

// Case types: the detail frame, not the name box, is what guards the fields while browsing,
// and a new row is appended with the key read back instead of a refill.
class frmTipoCaso : public frmCatalogoSimple<clsTipoCaso> {
public:
    frmTipoCaso();
    void BloqueoCampos() override;
    void DesbloqueoCampos() override;
};
