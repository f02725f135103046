/*
 * Configures the case types catalog on the shared template, with its own size, labels and
 * messages. It differs from the plain catalogs in locking the whole detail frame instead of single
 * boxes.
 */
#include "catalogs/frmTipoCaso.h"
#include <QGroupBox>

static frmMantenimiento::Textos textosTipoCaso()
{
    frmMantenimiento::Textos t;
    t.caption = "Tipos de Caso";
    t.ancho = 6435;
    t.alto = 4905;
    t.captionDetalle = "Datos Tipo de Caso: ";
    t.etiquetaCodigo = "Id:";
    t.etiquetaNombre = "Tipo:";
    t.largoNombre = 30;
    t.columnas = {"Id", "Tipo"};
    t.captionInicial = "Tipos de Caso";
    t.prefijoCuenta = "";
    t.sufijoCuenta = " Tipos";
    t.vacia = "No hay datos.";
    t.enBlanco = "La descripción no puede estar en blanco";
    t.pregunta = "Esta seguro de borrar el Tipo'";
    t.errBorrar = "Hubo un error borrando el Tipo";
    t.errActualizar = "Hubo un error actualizando el Tipo";
    t.errAlta = "Hubo un error en alta del Tipo";
    t.cargaMuestraPrimera = true;
    t.altaAgregaFila = true;
    t.activarNormal = false;
    t.seleccionarNombre = true;
    return t;
}

frmTipoCaso::frmTipoCaso()
    : frmCatalogoSimple(textosTipoCaso(), {&clsTipoCaso::getTipoCaso, &clsTipoCaso::addTipoCaso,
                                           &clsTipoCaso::updateTipoCaso, &clsTipoCaso::deleteTipoCaso,
                                           "TC_Id", "TC_Id", "TC_Desc"})
{
    // Unlocking only enables the frame and would not lift a read-only state, so the name box is
    // made writable once, here.
    txtNombre->setReadOnly(false);
}

// Disabling the frame disables the boxes within it, which keeps the name from being edited even
// though it is writable.
void frmTipoCaso::BloqueoCampos() { Frame1->setEnabled(false); }
void frmTipoCaso::DesbloqueoCampos() { Frame1->setEnabled(true); }

QEL_VENTANA(frmTipoCaso);
