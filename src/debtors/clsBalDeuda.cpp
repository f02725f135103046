#include "debtors/clsBalDeuda.h"
#include "platform/db/sqltexto.h"

const marco::Tabla<clsBalDeuda>& clsBalDeuda::tabla()
{
    static const marco::Tabla<clsBalDeuda> t{"BalDeuda", "BDeu_Id", &clsBalDeuda::Id, {
        {"BDeu_Corrida", &clsBalDeuda::Corrida, 40},
        {"BDeu_Cliente", &clsBalDeuda::Cliente},
        {"BDeu_Tipo", &clsBalDeuda::Tipo, 1},
        {"BDeu_Nro", &clsBalDeuda::Nro},
        {"BDeu_Importe", &clsBalDeuda::Importe},
        {"BDeu_Saldo", &clsBalDeuda::Saldo},
        {"BDeu_Anterior", &clsBalDeuda::Anterior},
        {"BDeu_Fecha", &clsBalDeuda::Fecha},
    }};
    return t;
}

bool clsBalDeuda::addDeuda() { return insertar(*this, tabla()); }

bd::RS clsBalDeuda::getDeuda(const QString& Condicion, const QString& Orden)
{
    const QString propia = "BDeu_Corrida = " + bd::Texto(Corrida);
    const QString c = Condicion.trimmed().isEmpty() ? propia : propia + " And (" + Condicion + ")";
    const QString corrida = Corrida;
    bd::RS rs = obtener(*this, tabla(), c, Orden);
    Corrida = corrida;
    return rs;
}

bool clsBalDeuda::BorroTabla()
{
    return conexion().ejecutar("DELETE FROM BalDeuda WHERE BDeu_Corrida = ?", {bd::pTexto("BDeu_Corrida", 40, Corrida)});
}

int clsBalDeuda::CanFac()
{
    bool ok = false;
    const QVariant v = conexion().valor("Select COALESCE(COUNT(BDeu_Id),0) as Cuantas FROM BalDeuda WHERE BDeu_Corrida = ?",
                                        {bd::pTexto("BDeu_Corrida", 40, Corrida)}, &ok);
    return ok ? v.toInt() : 0;
}
