/*
 * Sets up the payment terms catalog by handing the shared template its texts and the data class's
 * operations. Listing, adding, changing and deleting then run through those member pointers.
 */
#include "catalogs/frmCondiPago.h"

static frmMantenimiento::Textos textosCondiPago()
{
    frmMantenimiento::Textos t;
    t.caption = "Condición de Pago";
    t.captionDetalle = "Datos Condición de Pago: ";
    t.largoNombre = 25;
    t.captionCarga = "Condicion de Pago";
    t.vacia = "Tabla de Condicion de Pago vacía";
    t.pregunta = "Esta seguro de borrar la Condicion de Pago '";
    t.errBorrar = "Hubo un error borrando la Condicion de Pago";
    t.errActualizar = "Hubo un error actualizando la Condicion de Pago";
    t.errAlta = "Hubo un error en alta de Condicion de Pago";
    return t;
}

// Add, update and delete share one signature, so swapping them here would still compile. The
// strings are the fill order, key column and name column.
frmCondiPago::frmCondiPago()
    : frmCatalogoSimple(textosCondiPago(), {&clsCondiPago::getCondiPago, &clsCondiPago::addCondiPago,
                                            &clsCondiPago::updateCondiPago, &clsCondiPago::deleteCondiPago,
                                            "CP_Id", "CP_Id", "CP_Desc"})
{
}

QEL_VENTANA(frmCondiPago);
