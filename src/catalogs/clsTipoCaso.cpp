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
    const QString nuevo = bd::primeros(Desc, kTipoCasoAncho);
    auto caja = [&] {
        if (!faltaLaBaseDicha()) ui::MsgBox(QString::number(conexion().error().numero) + "   " + conexion().error().descripcion);
    };
    // the description as loaded: the save writes it only while it is still stored so (or
    // already holds the new text), and writes nothing when the user kept it
    marco::FilaCargada* base = cargadaDe("TipoCaso", Id);
    const int j = base ? base->indice("TC_Desc") : -1;
    if (j < 0) {
        bool ninguna = false;
        const bool ok = escribirUnaFila("UPDATE TipoCaso SET TC_Desc = ? WHERE TC_Id = " + QString::number(Id),
                                        {bd::pTexto("TC_Desc", kTipoCasoAncho, nuevo)}, caja, &ninguna);
        if (ninguna) marco::decirQueYaNoExiste(false);
        if (ok) recordarCargada(*this, tabla());
        return ok;
    }
    const QString antes = std::get<QString>(base->valores[size_t(j)]);
    if (antes == nuevo) {
        bool leida = false;
        const int hay = conexion().valor("SELECT COUNT(*) FROM TipoCaso WHERE TC_Id = ?", {bd::pEntero("TC_Id", Id)}, &leida).toInt();
        if (!leida) caja();
        else if (hay == 0) marco::decirQueYaNoExiste(false);
        return leida && hay == 1;
    }
    bool ninguna = false;
    const bool ok = escribirUnaFila(
        "UPDATE TipoCaso SET TC_Desc = ? WHERE TC_Id = ? AND (COALESCE(TC_Desc, '') = ? OR TC_Desc = ?)",
        {bd::pTexto("TC_Desc", kTipoCasoAncho, nuevo), bd::pEntero("TC_Id", Id), bd::pTexto("TC_Desc", kTipoCasoAncho, antes),
         bd::pTexto("TC_Desc", kTipoCasoAncho, nuevo)},
        caja, &ninguna);
    if (ninguna) {
        // no row took it: gone, or its description changed at another workstation
        bool leida = false;
        const int hay = conexion().valor("SELECT COUNT(*) FROM TipoCaso WHERE TC_Id = ?", {bd::pEntero("TC_Id", Id)}, &leida).toInt();
        if (!leida) caja();
        else if (hay == 0) marco::decirQueYaNoExiste(false);
        else marco::decirQueOtroLaCambio();
        return false;
    }
    if (ok) base->valores[size_t(j)] = nuevo;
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
