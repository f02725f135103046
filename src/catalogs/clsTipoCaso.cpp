/*
 * Handles case types through the inherited catalog routines with a message style of its own, and
 * resolves a key to its description with a direct query. That lookup takes the key as an argument
 * and leaves Id and Desc alone.
 */
#include "catalogs/clsTipoCaso.h"
#include "platform/db/conexion.h"

namespace {
constexpr int kTipoCasoAncho = 30;
}

const marco::Tabla<clsTipoCaso>& clsTipoCaso::tabla()
{
    static const marco::Tabla<clsTipoCaso> t{"TipoCaso", "TC_Id", &clsTipoCaso::Id,
                                             {{"TC_Desc", &clsTipoCaso::Desc, kTipoCasoAncho, marco::cortado}}, true};
    return t;
}

// Case types cut a long description to the column and show one box: number, three blanks,
// description.
bool clsTipoCaso::addTipoCaso() { return insertar(*this, tabla(), marco::Cajas::TresBlancosSinSql); }
bool clsTipoCaso::updateTipoCaso() { return actualizar(*this, tabla(), marco::Cajas::TresBlancosSinSql); }

bool clsTipoCaso::deleteTipoCaso()
{
    static const marco::Usos usos{"el Tipo de Caso", "TC_Desc", {{"Casos", "Caso_Tipo", "caso", "casos"}}};
    return borrar(*this, tabla(), usos);
}

bd::RS clsTipoCaso::getTipoCaso(const QString& condicion, const QString& orden)
{
    return obtener(*this, tabla(), condicion, orden);
}

// The second argument is the answer for an empty table.
int clsTipoCaso::primerTipo() { return primeraClave("SELECT min(TC_Id) FROM TipoCaso", 1); }

QString clsTipoCaso::QueCaso(int clave)
{
    bd::RS rs = conexion().consultar("SELECT TC_Desc FROM TipoCaso WHERE TC_Id = " + QString::number(clave));
    // This test comes first because a failed query gives no recordset to count; an empty one is a
    // different answer.
    if (!rs) return "Desconocido";
    if (rs->RecordCount() == 0) return "No encontrado";
    rs->MoveFirst();
    // a type without a description cannot be read
    const bd::Valor v = rs->campo(0);
    return v.esNulo() ? QString("Desconocido") : v.texto();
}
