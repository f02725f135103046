/*
 * Ties clsImputacion to the shared catalog template, adding only a constructor.
 */
#pragma once
#include "catalogs/clsImputacion.h"
#include "catalogs/frmCatalogoSimple.h"

class frmImputacion : public frmCatalogoSimple<clsImputacion> {
public:
    frmImputacion();
};
