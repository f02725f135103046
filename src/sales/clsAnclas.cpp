#include "sales/clsAnclas.h"
#include "platform/ui/dialogos.h"

bd::RS clsAnclas::getAnclas(int pEmpresa)
{
    bd::RS rs = consultaONada("SELECT * FROM Anclas Where Ancla_Empresa = ?", {bd::pEntero("Ancla_Empresa", pEmpresa)});
    if (rs && rs->RecordCount() == 1) {
        Id = rs->campo("Ancla_Id").entero();
        FacA = rs->campo("Ancla_FacA").entero();
        FacB = rs->campo("Ancla_FacB").entero();
        FacN = rs->campo("Ancla_FacN").entero();
        Empresa = rs->campo("Ancla_Empresa").entero();
        Lote = rs->campo("Ancla_Lote").entero();
    }
    return rs;
}

bool clsAnclas::actualizarColumna(const char* columna, int pNro, int pEmpresa)
{
    const QString sql = QString("UPDATE Anclas SET %1 = ? where Ancla_Empresa = ?").arg(columna);
    if (conexion().ejecutar(sql, {bd::pEntero(columna, pNro), bd::pEntero("Ancla_Empresa", pEmpresa)})) return true;
    mostrarError(QString("UPDATE Anclas SET %1 = %2 where Ancla_Empresa = %3").arg(columna).arg(pNro).arg(pEmpresa),
                 marco::Cajas::DosCajas);
    return false;
}

bool clsAnclas::updateFacA(int pNro, int pEmpresa) { return actualizarColumna("Ancla_FacA", pNro, pEmpresa); }
bool clsAnclas::updateFacB(int pNro, int pEmpresa) { return actualizarColumna("Ancla_FacB", pNro, pEmpresa); }
bool clsAnclas::updateFacN(int pNro, int pEmpresa) { return actualizarColumna("Ancla_FacN", pNro, pEmpresa); }

namespace clsAnclas_seteo {

const char* const LETRAS_A = "'A','B','C'";
const char* const LETRAS_B = "'X','Y','Z'";
const char* const LETRAS_N = "'F','G','H'";

// The highest number of the company's vouchers of the three letters. Each letter's maximum is one
// step down the index on (company, letter, number), so the refresh does not read every voucher.
QString maximo(bd::Motor motor, const char* empresa, const char* letras)
{
    QStringList partes;
    for (const QString& l : QString(letras).split(','))
        partes << QString("COALESCE((SELECT MAX(FVen_Nro) FROM Ventas WHERE FVen_Empresa = %1 AND FVen_Tipo = %2), 0)")
                      .arg(empresa, l);
    return (motor == bd::Motor::PostgreSQL ? "GREATEST(" : "MAX(") + partes.join(", ") + ")";
}

// One company's row brought up to date in a transaction of its own. On the server the row is
// locked first, by a statement of its own: whoever writes it meanwhile (another workstation's
// refresh, the class N numbering) commits before the update reads the vouchers, so the update
// sees what they stored and never writes back an older number.
bool ponerAlDia(bd::Conexion& cn, int empresa, bool falta)
{
    const bd::Motor m = cn.motor();
    const QList<bd::Parametro> p = {bd::pEntero("Ancla_Empresa", empresa)};
    bd::Transaccion t(cn);   // SQLite: the write lock is taken here
    if (!t.ok()) return false;
    if (falta && !cn.ejecutar("INSERT INTO Anclas (Ancla_Empresa, Ancla_Lote, Ancla_FacA, Ancla_FacB, Ancla_FacN) "
                              "VALUES (?, 0, 0, 0, 0) ON CONFLICT (Ancla_Empresa) DO NOTHING", p))
        return false;
    if (m == bd::Motor::PostgreSQL && !cn.consultar("SELECT Ancla_Empresa FROM Anclas WHERE Ancla_Empresa = ? FOR UPDATE", p))
        return false;
    const QString a = maximo(m, "Anclas.Ancla_Empresa", LETRAS_A), b = maximo(m, "Anclas.Ancla_Empresa", LETRAS_B),
                  n = maximo(m, "Anclas.Ancla_Empresa", LETRAS_N);
    // a row another workstation already brought to the same numbers is not written again
    const QString actualizar = "UPDATE Anclas SET Ancla_FacA = " + a + ", Ancla_FacB = " + b + ", Ancla_FacN = " + n
        + " WHERE Ancla_Empresa = ? AND (Ancla_FacA <> " + a + " OR Ancla_FacB <> " + b + " OR Ancla_FacN <> " + n + ")";
    return cn.ejecutar(actualizar, p) && t.confirmar();
}

} // namespace clsAnclas_seteo

bool clsAnclas::SeteoAnclas()
{
    using namespace clsAnclas_seteo;
    bd::Conexion& cn = conexion();
    auto falla = [&] {
        ui::MsgBox(QString::number(cn.error().numero) + "   " + cn.error().descripcion);
        return false;
    };
    // Every workstation refreshes at each activation: first a plain read of what each company's
    // row holds beside what it should hold, and only the rows that differ are written, each
    // under its own row's lock. Refreshes that find nothing new take no lock at all, and two
    // refreshes of different companies never wait on each other.
    const bd::Motor m = cn.motor();
    bd::RS rs = cn.consultar(
        "SELECT k.Emp, a.Ancla_Empresa, a.Ancla_FacA, a.Ancla_FacB, a.Ancla_FacN, " + maximo(m, "k.Emp", LETRAS_A) + ", "
        + maximo(m, "k.Emp", LETRAS_B) + ", " + maximo(m, "k.Emp", LETRAS_N)
        + " FROM (SELECT Emp_Id AS Emp FROM empresa UNION SELECT Ancla_Empresa FROM Anclas) k "
          "LEFT JOIN Anclas a ON a.Ancla_Empresa = k.Emp ORDER BY k.Emp");
    if (!rs) return falla();
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const bool falta = rs->campo(1).esNulo();
        const bool igual = !falta && rs->campo(2).entero() == rs->campo(5).entero()
            && rs->campo(3).entero() == rs->campo(6).entero() && rs->campo(4).entero() == rs->campo(7).entero();
        if (!igual && !ponerAlDia(cn, rs->campo(0).entero(), falta)) return falla();
    }
    return true;
}

bool clsAnclas::sSQL(const QString& pSQL) { return conexion().ejecutar(pSQL); }

bd::RS clsAnclas::RsSQL(const QString& pSQL) { return consultaONada(pSQL); }
