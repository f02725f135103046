/*
 * Ties clsDespacho to the shared catalog template, adding only a constructor.
 */
#pragma once
#include "catalogs/clsDespacho.h"
#include "catalogs/frmCatalogoSimple.h"

class frmDespacho : public frmCatalogoSimple<clsDespacho> {
public:
    frmDespacho();
};
