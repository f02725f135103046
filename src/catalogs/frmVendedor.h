/*
 * Declares the sellers window, which adds only a constructor to frmCatalogoSimple<clsVendedor>.
 */
#pragma once
#include "catalogs/clsVendedor.h"
#include "catalogs/frmCatalogoSimple.h"

class frmVendedor : public frmCatalogoSimple<clsVendedor> {
public:
    frmVendedor();
};
