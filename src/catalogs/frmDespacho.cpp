/*
 * Configures the Despacho catalog with its captions, messages and clsDespacho operations, leaving
 * the whole flow to the shared template.
 */
#include "catalogs/frmDespacho.h"

// A free function, because the base constructor needs the texts before any member of this window
// exists.
static frmMantenimiento::Textos textosDespacho()
{
    frmMantenimiento::Textos t;
    t.caption = "Despacho";
    t.captionDetalle = "Datos Despacho: ";
    t.largoNombre = 20;
    t.captionCarga = "Despacho";
    t.vacia = "Tabla de Despacho vacía";
    t.pregunta = "Esta seguro de borrar el Despacho '";
    t.errBorrar = "Hubo un error borrando el Despacho";
    t.errActualizar = "Hubo un error actualizando el Despacho";
    t.errAlta = "Hubo un error en alta del Despacho";
    return t;
}

frmDespacho::frmDespacho()
    : frmCatalogoSimple(textosDespacho(), {&clsDespacho::getDespacho, &clsDespacho::addDespacho,
                                           &clsDespacho::updateDespacho, &clsDespacho::deleteDespacho,
                                           "Desp_Id", "Desp_Id", "Desp_Desc"})
{
}

QEL_VENTANA(frmDespacho);
