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

// Each column of the row and the voucher letters it follows.
const char* const COLUMNAS[3] = {"Ancla_FacA", "Ancla_FacB", "Ancla_FacN"};
const char* const LETRAS[3][3] = {{"A", "B", "C"}, {"X", "Y", "Z"}, {"F", "G", "H"}};

// The highest number of the company's vouchers of the column's three letters, which go to p.
// Each letter's maximum is one step down the index on (company, letter, number), so the
// refresh does not read every voucher. The letters are bound, so the server plans the
// statement once per connection.
QString maximo(bd::Motor motor, const char* empresa, int columna, QList<bd::Parametro>& p)
{
    QStringList partes;
    for (const char* l : LETRAS[columna]) {
        partes << QString("COALESCE((SELECT MAX(FVen_Nro) FROM Ventas WHERE FVen_Empresa = %1 AND FVen_Tipo = ?), 0)").arg(empresa);
        p << bd::pTexto("FVen_Tipo", 1, l);
    }
    return (motor == bd::Motor::PostgreSQL ? "GREATEST(" : "MAX(") + partes.join(", ") + ")";
}

// The update of one company's row to its vouchers' numbers, with an extra condition and its
// values; a row another workstation already brought to the same numbers is not written again.
QString actualizacion(bd::Motor m, int empresa, const QString& condicion, const QList<bd::Parametro>& valores,
                      QList<bd::Parametro>& p)
{
    QString s = "UPDATE Anclas SET ";
    for (int i = 0; i < 3; ++i) s += (i ? ", " : "") + QString(COLUMNAS[i]) + " = " + maximo(m, "Anclas.Ancla_Empresa", i, p);
    s += " WHERE Ancla_Empresa = ?" + condicion + " AND (";
    p << bd::pEntero("Ancla_Empresa", empresa) << valores;
    for (int i = 0; i < 3; ++i) s += (i ? " OR " : "") + QString(COLUMNAS[i]) + " <> " + maximo(m, "Anclas.Ancla_Empresa", i, p);
    return s + ")";
}

// On the server, one statement of its own: it writes the row only while the row is still the
// version the refresh read (its xmin). A row another writer changed meanwhile (another
// workstation's refresh, the class N numbering) may hold numbers this statement's snapshot
// does not see, so it is not written: the caller reads it again. The statement holds the row
// only while the server runs it, and waits for it when another writer holds it. True when it
// wrote the row.
bool ponerAlDiaSiNadieLoCambio(bd::Conexion& cn, int empresa, const QString& version, bool* escrita)
{
    QList<bd::Parametro> p;
    const QString s = actualizacion(cn.motor(), empresa, " AND xmin::text = ?", {bd::pTexto("xmin", 20, version)}, p);
    int filas = 0;
    if (!cn.ejecutar(s, p, &filas)) return false;
    *escrita = filas == 1;
    return true;
}

// The invoice window's refresh on the server, every company in one statement: the maxima and
// each row's version are read under one snapshot, and a row that differs is written only when
// it can be locked at once and is still that version; a row another workstation holds, or
// wrote after the snapshot, is that writer's (it may hold numbers the snapshot does not see).
// A company without its row gets one with its maxima; only there may the statement wait, for
// another workstation creating the same row.
bool ponerAlDiaSinEsperar(bd::Conexion& cn)
{
    QList<bd::Parametro> p;
    QString m = "SELECT k.Emp, a.xmin AS Version";
    for (int i = 0; i < 3; ++i) m += QString(", %1 AS %2").arg(maximo(cn.motor(), "k.Emp", i, p), COLUMNAS[i]);
    QString poner, distinta, columnas;
    for (int i = 0; i < 3; ++i) {
        poner += QString(i ? ", " : "") + COLUMNAS[i] + " = m." + COLUMNAS[i];
        distinta += QString(i ? " OR " : "") + "Anclas." + COLUMNAS[i] + " <> m." + COLUMNAS[i];
        columnas += QString(", ") + COLUMNAS[i];
    }
    // Each row is locked as it is reached, never waited for: the lock is taken on the row's
    // newest version and the version checked again on it, so a row written since the snapshot
    // is left alone. The new rows go in the companies' order, so two workstations creating
    // them never wait on each other in a circle.
    const QString s = "WITH m AS MATERIALIZED (" + m + " FROM (SELECT Emp_Id AS Emp FROM empresa UNION "
        "SELECT Ancla_Empresa FROM Anclas) k LEFT JOIN Anclas a ON a.Ancla_Empresa = k.Emp), "
        "u AS (UPDATE Anclas SET " + poner + " FROM m WHERE Anclas.Ancla_Empresa = m.Emp AND Anclas.xmin = m.Version AND ("
        + distinta + ") AND EXISTS (SELECT 1 FROM Anclas b WHERE b.Ancla_Empresa = Anclas.Ancla_Empresa "
        "AND b.xmin = m.Version FOR UPDATE SKIP LOCKED)) "
        "INSERT INTO Anclas (Ancla_Empresa, Ancla_Lote" + columnas + ") SELECT Emp, 0" + columnas
        + " FROM m WHERE Version IS NULL ORDER BY Emp ON CONFLICT (Ancla_Empresa) DO NOTHING";
    return cn.ejecutar(s, p);
}

// One company's row brought up to date in a transaction of its own. On the server the row is
// locked first, by a statement of its own: whoever writes it meanwhile commits before the
// update reads the vouchers, so the update sees what they stored and never writes back an
// older number.
bool ponerAlDia(bd::Conexion& cn, int empresa, bool falta)
{
    const bd::Motor m = cn.motor();
    const QList<bd::Parametro> e = {bd::pEntero("Ancla_Empresa", empresa)};
    bd::Transaccion t(cn);   // SQLite: the write lock is taken here
    if (!t.ok()) return false;
    if (falta && !cn.ejecutar("INSERT INTO Anclas (Ancla_Empresa, Ancla_Lote, Ancla_FacA, Ancla_FacB, Ancla_FacN) "
                              "VALUES (?, 0, 0, 0, 0) ON CONFLICT (Ancla_Empresa) DO NOTHING", e))
        return false;
    if (m == bd::Motor::PostgreSQL && !cn.consultar("SELECT Ancla_Empresa FROM Anclas WHERE Ancla_Empresa = ? FOR UPDATE", e))
        return false;
    QList<bd::Parametro> p;
    const QString s = actualizacion(m, empresa, QString(), {}, p);
    // brought up to date again, it reads the same vouchers
    return cn.ejecutar(s, p) && t.confirmar([] { return bd::sinClave(); });
}

} // namespace clsAnclas_seteo

bool clsAnclas::SeteoAnclas(bool esperar, QString* motivo)
{
    bd::Conexion& cn = conexion();
    const int faltas = marco::faltasDeLaBase();
    // open before: a failure that finds it lost met a restart, or its session ended
    const bool abierta = cn.abierta() && !cn.enTransaccion();
    if (refrescar(esperar)) return true;
    // the refresh writes only the numbers it reads, so on a new connection it writes what the
    // first run would have: it runs once more, as a read does
    if (abierta && cn.faltoLaBase() && marco::faltasDeLaBase() == faltas && refrescar(esperar)) return true;
    // a database that could not be reached may have been told already, by a read of the refresh
    const bool dicho = marco::faltasDeLaBase() != faltas;
    if (motivo) *motivo = dicho ? QString() : cn.error().descripcion.isEmpty() ? QString::number(cn.error().numero) : cn.error().descripcion;
    else if (!dicho) ui::MsgBox(QString::number(cn.error().numero) + "   " + cn.error().descripcion);
    return false;
}

bool clsAnclas::refrescar(bool esperar)
{
    using namespace clsAnclas_seteo;
    bd::Conexion& cn = conexion();
    const bd::Motor m = cn.motor();
    const bool pg = m == bd::Motor::PostgreSQL;
    // Every workstation refreshes at each activation of the invoice window: on the server in
    // one round trip that waits for no row another workstation writes.
    if (pg && !esperar) return ponerAlDiaSinEsperar(cn);
    // Otherwise first a plain read of what each company's row holds beside what it should hold,
    // and only the rows that differ are written, each on its own. Refreshes that find nothing
    // new take no lock at all, two refreshes of different companies never wait on each other,
    // and no row stays locked across a round trip to a workstation unless the row keeps
    // changing under the refresh.
    // What each company's row holds (with its version on the server) beside what it should
    // hold; with a company, that one alone.
    auto leer = [&](int empresa) {
        QList<bd::Parametro> p;
        QString s = QString("SELECT k.Emp, a.Ancla_Empresa, a.Ancla_FacA, a.Ancla_FacB, a.Ancla_FacN, ") + (pg ? "a.xmin::text" : "''");
        for (int i = 0; i < 3; ++i) s += ", " + maximo(m, "k.Emp", i, p);
        s += " FROM (SELECT Emp_Id AS Emp FROM empresa UNION SELECT Ancla_Empresa FROM Anclas) k "
             "LEFT JOIN Anclas a ON a.Ancla_Empresa = k.Emp";
        if (empresa) {
            s += " WHERE k.Emp = ?";
            p << bd::pEntero("Emp", empresa);
        }
        return cn.consultar(s + " ORDER BY k.Emp", p);
    };
    auto alDia = [](const bd::RS& r) {
        return !r->campo(1).esNulo() && r->campo(2).entero() == r->campo(6).entero()
            && r->campo(3).entero() == r->campo(7).entero() && r->campo(4).entero() == r->campo(8).entero();
    };
    bd::RS rs = leer(0);
    if (!rs) return false;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const int empresa = rs->campo(0).entero();
        bd::RS fila = rs;
        // a row another writer changed under the refresh is read again, a few times, before
        // the refresh waits for the row's lock
        for (int intento = 0; !fila->Eof() && !alDia(fila); ++intento) {
            const bool falta = fila->campo(1).esNulo();
            if (!pg || falta || intento == 3) {
                if (!ponerAlDia(cn, empresa, falta)) return false;
                break;
            }
            bool escrita = false;
            if (!ponerAlDiaSiNadieLoCambio(cn, empresa, fila->campo(5).texto(), &escrita)) return false;
            if (escrita) break;   // else another writer wrote it since it was read
            if (!(fila = leer(empresa))) return false;
            fila->MoveFirst();
        }
    }
    return true;
}

bool clsAnclas::sSQL(const QString& pSQL) { return conexion().ejecutar(pSQL); }

bd::RS clsAnclas::RsSQL(const QString& pSQL) { return consultaONada(pSQL); }
