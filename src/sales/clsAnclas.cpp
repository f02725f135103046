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

} // namespace clsAnclas_seteo

bool clsAnclas::SeteoAnclas()
{
    using clsAnclas_seteo::maximo;
    bd::Conexion& cn = conexion();
    auto falla = [&] {
        ui::MsgBox(QString::number(cn.error().numero) + "   " + cn.error().descripcion);
        return false;
    };
    bd::Transaccion t(cn);   // SQLite: the write lock is taken here
    if (!t.ok()) return falla();
    // PostgreSQL: two runs queue, so neither waits on rows the other holds
    if (cn.motor() == bd::Motor::PostgreSQL && !cn.consultar("SELECT pg_advisory_xact_lock(4105, 0)")) return falla();
    const bd::Motor m = cn.motor();
    const QString actualizar = "UPDATE Anclas SET Ancla_FacA = " + maximo(m, "Anclas.Ancla_Empresa", "'A','B','C'")
        + ", Ancla_FacB = " + maximo(m, "Anclas.Ancla_Empresa", "'X','Y','Z'")
        + ", Ancla_FacN = " + maximo(m, "Anclas.Ancla_Empresa", "'F','G','H'");
    if (!cn.ejecutar(actualizar)) return falla();
    const QString agregar =
        "INSERT INTO Anclas (Ancla_Empresa, Ancla_Lote, Ancla_FacA, Ancla_FacB, Ancla_FacN) "
        "SELECT e.Emp_Id, 0, " + maximo(m, "e.Emp_Id", "'A','B','C'") + ", " + maximo(m, "e.Emp_Id", "'X','Y','Z'") + ", "
        + maximo(m, "e.Emp_Id", "'F','G','H'")
        + " FROM empresa e WHERE NOT EXISTS (SELECT 1 FROM Anclas a WHERE a.Ancla_Empresa = e.Emp_Id) "
          "ON CONFLICT (Ancla_Empresa) DO UPDATE SET Ancla_FacA = excluded.Ancla_FacA, Ancla_FacB = excluded.Ancla_FacB, "
          "Ancla_FacN = excluded.Ancla_FacN";
    if (!cn.ejecutar(agregar)) return falla();
    if (!t.confirmar()) return falla();
    return true;
}

bool clsAnclas::sSQL(const QString& pSQL) { return conexion().ejecutar(pSQL); }

bd::RS clsAnclas::RsSQL(const QString& pSQL) { return consultaONada(pSQL); }
