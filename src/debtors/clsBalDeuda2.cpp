#include "debtors/clsBalDeuda2.h"
#include "platform/db/sqltexto.h"

const marco::Tabla<clsBalDeuda2>& clsBalDeuda2::tabla()
{
    static const marco::Tabla<clsBalDeuda2> t{"BalDeuda2", "BD2_Id", &clsBalDeuda2::Id, {
        {"BD2_Corrida", &clsBalDeuda2::Corrida, 40},
        {"BD2_Cli", &clsBalDeuda2::Cli},
        {"BD2_SaldoIni", &clsBalDeuda2::SaldoIni},
        {"BD2_SaldoFin", &clsBalDeuda2::SaldoFin},
    }};
    return t;
}

bool clsBalDeuda2::addDeuda() { return insertar(*this, tabla()); }

bd::RS clsBalDeuda2::getDeuda(const QString& Condicion, const QString& Orden)
{
    const QString propia = "BD2_Corrida = " + bd::Texto(Corrida);
    const QString c = Condicion.trimmed().isEmpty() ? propia : propia + " And (" + Condicion + ")";
    const QString corrida = Corrida;
    bd::RS rs = obtener(*this, tabla(), c, Orden);
    Corrida = corrida;
    return rs;
}

bool clsBalDeuda2::BorroTabla()
{
    return conexion().ejecutar("DELETE FROM BalDeuda2 WHERE BD2_Corrida = ?", {bd::pTexto("BD2_Corrida", 40, Corrida)});
}
