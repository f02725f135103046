/*
 * Configures the Imputación catalog: the texts go to the base window, while the clsImputacion
 * operations and column names drive its queries.
 */
#include "catalogs/frmImputacion.h"

static frmMantenimiento::Textos textosImputacion()
{
    frmMantenimiento::Textos t;
    t.caption = "Imputación";
    t.captionDetalle = "Datos Imputación: ";
    t.largoNombre = 25;
    t.captionCarga = "Imputacion";
    t.vacia = "Tabla de Imputaciones vacía";
    t.pregunta = "Esta seguro de borrar la Imputación '";
    t.errBorrar = "Hubo un error borrando la Imputación";
    t.errActualizar = "Hubo un error actualizando la Imputación";
    t.errAlta = "Hubo un error en alta de Imputación";
    return t;
}

// The key column appears twice on purpose: first as the fill's order, then as the column used to
// read and look up a row.
frmImputacion::frmImputacion()
    : frmCatalogoSimple(textosImputacion(), {&clsImputacion::getImputacion, &clsImputacion::addImputacion,
                                             &clsImputacion::updateImputacion, &clsImputacion::deleteImputacion,
                                             "Impu_Id", "Impu_Id", "Impu_Desc"})
{
}

QEL_VENTANA(frmImputacion);
