#include "catalogs/clsTipoCaso.h"
#include "platform/db/conexion.h"
#include "platform/ui/dialogos.h"

namespace {
constexpr int kTipoCasoAncho = 30;
}

const marco::Tabla<clsTipoCaso>& clsTipoCaso::tabla()
{
    static const marco::Tabla<clsTipoCaso> t{"TipoCaso", "TC_Id", &clsTipoCaso::Id,
                                             {{"TC_Desc", &clsTipoCaso::Desc, kTipoCasoAncho}}, true};
    return t;
}

// Case types cut a long description to the column and show one box: number, three blanks,
// description. The frame refuses long texts and shows the statement, so these two are kept here.
bool clsTipoCaso::addTipoCaso()
{
    qint64 id = 0;
    if (conexion().insertar("INSERT INTO TipoCaso (TC_Desc) VALUES (?)",
                            {bd::pTexto("TC_Desc", kTipoCasoAncho, bd::primeros(Desc, kTipoCasoAncho))}, "TC_Id", &id)) {
        Id = int(id);
        return true;
    }
    if (!faltaLaBaseDicha()) ui::MsgBox(QString::number(conexion().error().numero) + "   " + conexion().error().descripcion);
    return false;
}

bool clsTipoCaso::updateTipoCaso()
{
    bool ninguna = false;
    const bool ok = escribirUnaFila("UPDATE TipoCaso SET TC_Desc = ? WHERE TC_Id = " + QString::number(Id),
                                    {bd::pTexto("TC_Desc", kTipoCasoAncho, bd::primeros(Desc, kTipoCasoAncho))}, [&] {
        if (!faltaLaBaseDicha()) ui::MsgBox(QString::number(conexion().error().numero) + "   " + conexion().error().descripcion);
    }, &ninguna);
    if (ninguna) marco::decirQueYaNoExiste(false);
    return ok;
}

bool clsTipoCaso::deleteTipoCaso()
{
    static const marco::Usos usos{"el Tipo de Caso", "TC_Desc", {{"Casos", "Caso_Tipo", "caso", "casos"}}};
    return borrar(*this, tabla(), usos);
}

bd::RS clsTipoCaso::getTipoCaso(const QString& condicion, const QString& orden)
{
    return obtener(*this, tabla(), condicion, orden);
}

int clsTipoCaso::primerTipo() { return primeraClave("SELECT min(TC_Id) FROM TipoCaso", 1); }

QString clsTipoCaso::QueCaso(int clave)
{
    bd::RS rs = conexion().consultar("SELECT TC_Desc FROM TipoCaso WHERE TC_Id = " + QString::number(clave));
    if (!rs) return "Desconocido";
    if (rs->RecordCount() == 0) return "No encontrado";
    rs->MoveFirst();
    // a type without a description cannot be read
    const bd::Valor v = rs->campo(0);
    return v.esNulo() ? QString("Desconocido") : v.texto();
}
