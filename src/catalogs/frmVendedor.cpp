/*
 * Sets up the generic catalogue window for sellers: the constructor hands the base the window
 * texts, pointers to four clsVendedor methods and the column names, and no row is read or written
 * here.
 */
#include "catalogs/frmVendedor.h"

static frmMantenimiento::Textos textosVendedor()
{
    frmMantenimiento::Textos t;
    t.caption = "Vendedores";
    t.captionDetalle = "Datos Vendedor: ";
    t.largoNombre = 25;
    t.captionCarga = "Vendedor";
    t.vacia = "Tabla de Vendedores vacía";
    // Ends on an opening quote, so it is only the first part of the question.
    t.pregunta = "Esta seguro de borrar el Vendedor '";
    t.errBorrar = "Hubo un error borrando el Vendedor";
    t.errActualizar = "Hubo un error actualizando el Vendedor";
    t.errAlta = "Hubo un error en alta de Vendedor";
    return t;
}

frmVendedor::frmVendedor()
    : frmCatalogoSimple(textosVendedor(), {&clsVendedor::getVendedor, &clsVendedor::addVendedor,
                                           &clsVendedor::updateVendedor, &clsVendedor::deleteVendedor,
                                           "Ven_Id", "Ven_Id", "Ven_Desc"})
{
}

QEL_VENTANA(frmVendedor);
