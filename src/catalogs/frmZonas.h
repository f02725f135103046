/*
 * Declares the zones window, which adds only a constructor to frmCatalogoSimple<clsZonas>.
 */
#pragma once
#include "catalogs/clsZonas.h"
#include "catalogs/frmCatalogoSimple.h"

class frmZonas : public frmCatalogoSimple<clsZonas> {
public:
    frmZonas();
};
