/*
 * Ties clsCondiPago to the shared catalog template, adding only a constructor.
 */
#pragma once
#include "catalogs/clsCondiPago.h"
#include "catalogs/frmCatalogoSimple.h"

class frmCondiPago : public frmCatalogoSimple<clsCondiPago> {
public:
    frmCondiPago();
};
