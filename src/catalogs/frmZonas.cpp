/*
 * Sets up the generic catalogue window for zones: texts, clsZonas operations and column names all
 * go to the base through the constructor.
 */
#include "catalogs/frmZonas.h"

static frmMantenimiento::Textos textosZonas()
{
    frmMantenimiento::Textos t;
    t.caption = "Zonas";
    t.captionDetalle = "Datos Zonas: ";
    t.largoNombre = 20;
    t.captionCarga = "Zonas";
    t.vacia = "Tabla de Zonas vacía";
    t.pregunta = "Esta seguro de borrar la Zona '";
    t.errBorrar = "Hubo un error borrando la Zona";
    t.errActualizar = "Hubo un error actualizando la Zona";
    t.errAlta = "Hubo un error en alta de Zonas";
    return t;
}

// The braced list is positional: get, add, update and delete, then the column names.
frmZonas::frmZonas()
    : frmCatalogoSimple(textosZonas(), {&clsZonas::getZonas, &clsZonas::addZonas, &clsZonas::updateZonas,
                                        &clsZonas::deleteZonas, "Zona_Id", "Zona_Id", "Zona_Desc"})
{
}

QEL_VENTANA(frmZonas);
