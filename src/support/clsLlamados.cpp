/*
 * Stores support calls and their steps, builds the call lists and changes the state of a call.
 * MisLlamados and MisLlama2 turn their arguments into a date range and an addressee test, and
 * misLlamados joins these with the other filters into one query. MarcarEstado, MarcarCompletado
 * and MarcarSiSigue all end in cambiarEstado, which loads the call, writes just its state columns
 * and then brings the properties up to date. MarcarSiSigue adds the state and holder the caller
 * last saw, so that a change made elsewhere is not overwritten. New calls and steps are stamped
 * here with the current moment and IdUsuario.
 */
#include "support/clsLlamados.h"
#include "shell/globales.h"
#include "support/Soporte.h"

namespace clsllamados_ {

// Both ends are compared inclusively: a range from the 3rd to the 5th runs from 00:00:00 on the
// 3rd to 23:59:59 on the 5th.
QDateTime desde(const QDate& d) { return QDateTime(d, QTime(0, 0)); }
// The range of days takes its last day whole, to 23:59:59 (calls are stamped in whole seconds).
QDateTime hasta(const QDate& d) { return QDateTime(d, QTime(23, 59, 59)); }

} // namespace clsllamados_

// The customer a call is from, the user who took it and the one who holds or closed it.
const std::vector<marco::Referencia>& clsLlamados::referencias()
{
    // Shared by tabla() and cambiarEstado, so a full write and a change of state work from the
    // same references. Being local to the function, the list is ready when tabla() first asks for
    // it.
    static const std::vector<marco::Referencia> r{marco::clienteDe("Ll_Cliente"), marco::usuarioQueGraba("Ll_UserAlta"),
                                                  marco::usuarioElegido("Ll_CierreUser")};
    return r;
}

const marco::Tabla<clsLlamados>& clsLlamados::tabla()
{
    // State, holder and closing date are among these columns, so updateLlamado sends them from the
    // object as well. Load the call before updating it; for a mere change of state, cambiarEstado
    // writes less.
    static const marco::Tabla<clsLlamados> t{"Llamados", "Ll_Id", &clsLlamados::Id, {
        {"Ll_Fecha", &clsLlamados::Fecha},
        {"Ll_Telefono", &clsLlamados::Telefono, 50, marco::cortado},
        {"Ll_Cliente", &clsLlamados::Cliente},
        {"Ll_Asunto", &clsLlamados::Asunto, 50, marco::cortado},
        {"Ll_Estado", &clsLlamados::Estado},
        {"Ll_CierreFecha", &clsLlamados::CierreFecha},
        {"Ll_CierreUser", &clsLlamados::CierreUser},
        {"Ll_UserAlta", &clsLlamados::UserAlta},
        {"Ll_Area", &clsLlamados::Area},
        {"Ll_Horario", &clsLlamados::Horario, 50, marco::cortado},
    }, true, false, false, referencias()};
    return t;
}

bool clsLlamados::addLlamado()
{
    // State, holder and area are not set here and go out as the object holds them.
    Fecha = soporte::Ahora();
    UserAlta = IdUsuario;
    CierreFecha = FechaNula();
    return insertar(*this, tabla());
}

bool clsLlamados::updateLlamado() { return actualizar(*this, tabla()); }
bool clsLlamados::deleteLlamado() { return borrar(*this, tabla()); }
bd::RS clsLlamados::getLlamado(const QString& Condicion, const QString& orden) { return obtener(*this, tabla(), Condicion, orden); }

bd::RS clsLlamados::getLlamado1(const QString& Condicion, const QString&)
{
    // A blank condition would leave a bare Where, which is not valid SQL, so no query is sent.
    // Condicion is placed in the statement as text and must be a complete test, such as "Ll_Id =
    // 57".
    if (Condicion.trimmed().isEmpty()) return nullptr;
    // The inner join drops a call whose Ll_UserAlta matches no user, while a call without a known
    // customer still appears, with an empty CliNom.
    return consultaONada("select Ll_Fecha, Ll_Telefono, Ll_Asunto, Ll_Area,\r\n"
                         "User_Nombre, Ll_Cliente, COALESCE(Cli_Nombre,'') as CliNom\r\n"
                         "From Llamados\r\n"
                         "inner join Usuarios on User_Id = Ll_UserAlta\r\n"
                         "left join Clientes on Cli_Cod = Ll_Cliente\r\n"
                         "Where " + Condicion + "\r\n");
}

bd::RS clsLlamados::misLlamados(bool completo, int pComple, const int (&areas)[6], const QString& destino,
                                const QList<bd::Parametro>& destParams, const QString& rango,
                                const QList<bd::Parametro>& rangoParams, int pCli)
{
    QString sql = "SELECT Ll_Id, Ll_Fecha, Ll_Telefono, Ll_Cliente, COALESCE(Clientes.Cli_Nombre,' ') as Cli_Nombre, Ll_Asunto, \r\n"
                  "Ll_Estado, Ll_CierreFecha, Ll_CierreUser, COALESCE(Usuarios.User_Nombre,'Todos') as User_Nombre, Ll_Area \r\n";
    // Contesta needs the alias C, which is joined further down under the same test; the two
    // conditions must change together.
    if (completo)
        sql += ", COALESCE(C.User_Nombre,'') as Contesta, COALESCE(Clientes.Cli_HorarioAtencion,'') as Horario \r\n"
               ", Ll_Horario, COALESCE(Clientes.Cli_Nube,0) as Nube\r\n";
    sql += "FROM Llamados \r\n"
           "LEFT JOIN Usuarios ON Usuarios.User_Id = Ll_UserAlta \r\n";
    if (completo) sql += "LEFT JOIN Usuarios C ON C.User_Id = Ll_CierreUser \r\n";
    sql += "LEFT JOIN Clientes ON Clientes.Cli_Cod = Ll_Cliente \r\n"
           " WHERE " + rango + "\r\n";
    // Parameters are matched to question marks by position, so they are added in the order of the
    // text: the range, then the addressee, then the customer.
    QList<bd::Parametro> ps = rangoParams;
    // An addressee test replaces the area flags altogether. When destino is empty, destParams is
    // ignored, which lets both callers pass it unconditionally.
    if (!destino.isEmpty()) {
        sql += " And (" + destino + ")\r\n";
        ps += destParams;
    }
    else {
        // areas 5, 2, 3, 4, 1 and 6, in the flags' order
        static const int codigos[6] = {5, 2, 3, 4, 1, 6};
        // Flags {1, 0, 0, 1, 0, 0} give "Ll_Area = 5 OR Ll_Area = 4". With no flag set there is no
        // area filter and calls of all areas are listed. Just the value 1 counts as set, so
        // another nonzero value selects nothing.
        QStringList tests;
        for (int i = 0; i < 6; ++i)
            if (areas[i] == 1) tests << "Ll_Area = " + QString::number(codigos[i]);
        if (!tests.isEmpty()) sql += " And (" + tests.join(" OR ") + ")\r\n";
    }
    // These are filter numbers, not state codes: 2 keeps pending calls and those in course (states
    // 0 and 2), and 3 keeps state 2 alone.
    switch (pComple) {
    case 1: sql += " And (Ll_Estado = 1)\r\n"; break;
    case 2: sql += " And (Ll_Estado <> 1)\r\n"; break;
    case 3: sql += " And (Ll_Estado = 2)\r\n"; break;
    default: break;
    }
    if (pCli > 0) {
        sql += " And (Ll_Cliente = ?)\r\n";
        ps << bd::pEntero("Ll_Cliente", pCli);
    }
    // calls of the same moment keep the order they were taken in
    sql += " ORDER BY Ll_Fecha, Ll_Id\r\n";
    return consultaONada(sql, ps);
}

bd::RS clsLlamados::MisLlamados(int pComple, int pSoSeg, int pSoLumbra, int pSoEq, int pCob, int pCom, int pOtros,
                                int pDest, const QDate& pDesde, const QDate& pHasta, int pCli)
{
    // The order must match the area codes in misLlamados: the first flag selects area 5 and the
    // fifth area 1.
    const int areas[6] = {pSoSeg, pSoLumbra, pSoEq, pCob, pCom, pOtros};
    // a call passed twice to the same user is still one call
    const QString destino = pDest > 0
        ? "EXISTS (SELECT 1 FROM LlamadosD WHERE LlD_Llamado = Ll_Id AND LlD_UserDerivado = ?)" : QString();
    return misLlamados(true, pComple, areas, destino, {bd::pEntero("LlD_UserDerivado", pDest)},
                       "(Ll_Fecha >= ? And Ll_Fecha <= ?)",
                       {bd::pFecha("desde", clsllamados_::desde(pDesde)), bd::pFecha("hasta", clsllamados_::hasta(pHasta))},
                       pCli);
}

bd::RS clsLlamados::MisLlama2(int pComple, int pSoSeg, int pSoLumbra, int pSoEq, int pCob, int pCom, int pOtros,
                              int pDest, int pUser, int pQueFec, int pCli, const QDate& pDesde, const QDate& pHasta,
                              const QDate& pDdeCierre, const QDate& pHtaCierre)
{
    const int areas[6] = {pSoSeg, pSoLumbra, pSoEq, pCob, pCom, pOtros};
    QString destino;
    // Here pDest is a choice of test and pUser the user, unlike MisLlamados, where pDest is the
    // user. pUser is not checked: pDest 2 with pUser 0 lists the calls that have no holder. Each
    // test has one question mark, so one parameter serves both.
    if (pDest != 0)
        destino = pDest == 1 ? "EXISTS (SELECT 1 FROM LlamadosD WHERE LlD_Llamado = Ll_Id AND LlD_UserDerivado = ?)"
                             : "Ll_CierreUser = ?";
    // One flag picks both the column and its pair of days, so they cannot be mixed. The list stays
    // ordered by Ll_Fecha even when it is filtered by closing date.
    const bool cierre = pQueFec != 0;
    return misLlamados(false, pComple, areas, destino, {bd::pEntero("usuario", pUser)},
                       cierre ? "(Ll_CierreFecha >= ? And Ll_CierreFecha <= ?)" : "(Ll_Fecha >= ? And Ll_Fecha <= ?)",
                       {bd::pFecha("desde", clsllamados_::desde(cierre ? pDdeCierre : pDesde)),
                        bd::pFecha("hasta", clsllamados_::hasta(cierre ? pHtaCierre : pHasta))},
                       pCli);
}

bool clsLlamados::MarcarEstado(int pId, int pProp, int pEstado)
{
    int filas = 0;
    // cambiarEstado also returns true when its statement ran but matched no row, so the count has
    // to be tested too.
    return cambiarEstado(pId, pProp, pEstado, nullptr, &filas) && filas == 1;
}

clsLlamados::Condicionado clsLlamados::MarcarSiSigue(int pId, int pProp, int pEstado, int estadoLeido, int holderLeido)
{
    int filas = 0;
    // State first, holder second: cambiarEstado binds them in that order.
    const QPair<int, int> leido{estadoLeido, holderLeido};
    const bool escrito = cambiarEstado(pId, pProp, pEstado, &leido, &filas);
    if (escrito && filas == 1) return Condicionado::Hecho;
    // read it again to tell how it stands now: another workstation may have changed it, or
    // deleted it, since it was listed
    const QVariant hay = conexion().valor("SELECT COUNT(*) FROM Llamados WHERE Ll_Id = ?", {bd::pEntero("Ll_Id", pId)});
    // Tested before escrito, because cambiarEstado also returns false when the call no longer
    // exists, and that should be reported as Borrado. A count that could not be read is not taken
    // for 0.
    if (hay.isValid() && !hay.isNull() && hay.toInt() == 0) return Condicionado::Borrado;
    if (!escrito) return Condicionado::Fallo;
    // Loads the properties as stored now. For example, a call read as pending with holder 0 and
    // meanwhile taken by user 9 matches no row; this leaves Estado 2 and CierreUser 9, and the
    // answer is Cambiado.
    bd::RS rs = obtenerPorClave(*this, tabla(), pId);
    return rs && rs->RecordCount() == 1 ? Condicionado::Cambiado : Condicionado::Fallo;
}

QString clsLlamados::CambioAjeno(int estado)
{
    switch (estado) {
    case Cerrado: return "se cerró en otro puesto";
    case EnCurso: return "lo tomó otro usuario en otro puesto";
    // Covers a call put back to pending as well as one that kept its state but was changed
    // otherwise.
    default: return "se cambió en otro puesto";
    }
}

bool clsLlamados::cambiarEstado(int pId, int pProp, int pEstado, const QPair<int, int>* leido, int* filas)
{
    // the call is read first so that the properties hold it, as after any get; only what a
    // change of state changes is written, so a change another user made meanwhile to the
    // other columns stays
    *filas = 0;
    bd::RS rs = obtenerPorClave(*this, tabla(), pId);
    if (!rs || rs->RecordCount() != 1) return false;
    // A call put back to pending has no holder, whatever pProp says: state 0 with pProp 9 writes 0
    // in both columns.
    const int holder = pEstado > 0 ? pProp : 0;
    QString sql = "UPDATE Llamados SET Ll_Estado = ?, Ll_CierreUser = ?";
    QList<bd::Parametro> ps{bd::pEntero("Ll_Estado", pEstado), bd::pEntero("Ll_CierreUser", holder)};
    // Unless the call is being closed, the closing date just loaded stays, both in the row and in
    // the object.
    QDateTime cierre = CierreFecha;
    if (pEstado == Cerrado) {
        cierre = soporte::Ahora();
        sql += ", Ll_CierreFecha = ?";
        ps << bd::pFecha("Ll_CierreFecha", cierre);
    }
    // The key's question mark must be the last character at this point: the text for the box drops
    // it and appends the number, giving "WHERE Ll_Id = 57". Further conditions therefore go after
    // that copy is made.
    sql += " WHERE Ll_Id = ?";
    ps << bd::pEntero("Ll_Id", pId);
    // the box shows the statement with its key written in
    const QString mostrado = sql.chopped(1) + QString::number(pId);
    if (leido) {
        // the condition and the write in one statement: a change committed by another
        // workstation in between, or one this statement waited for, is seen by it
        // (a column left empty by a row written elsewhere reads as 0, as the object loads it)
        sql += " AND COALESCE(Ll_Estado, 0) = ? AND COALESCE(Ll_CierreUser, 0) = ?";
        ps << bd::pEntero("Estado", leido->first) << bd::pEntero("Titular", leido->second);
    }
    // Used both for a failed UPDATE and as the failure handler given to escribirReferidas, so the
    // same statement is shown in either case.
    auto fallo = [&] { mostrarError(mostrado, marco::Cajas::DosCajas); };
    // the user who takes or closes it exists until the change commits
    if (!escribirReferidas(referencias(), ps, [&] {
            if (conexion().ejecutar(sql, ps, filas)) return true;
            fallo();
            return false;
        }, fallo))
        return false;
    // No matching row is not a failure here: the caller learns it from *filas, and the properties
    // stay as loaded.
    if (*filas != 1) return true;
    Estado = pEstado;
    CierreUser = holder;
    CierreFecha = cierre;
    return true;
}

bool clsLlamados::MarcarCompletado(int pId, int pProp) { return MarcarEstado(pId, pProp, Cerrado); }

bd::RS clsLlamados::ConsultarLlamados(const QString& Condicion, const QString& orden)
{
    // The ELSE branches also take in null or unlisted codes, which read 'En Curso' and 'Otros'. A
    // call whose Ll_UserAlta matches no user is dropped by the inner join, while a missing
    // customer or holder gives an empty name.
    QString sql = "SELECT Ll_Id, Ll_Telefono, Ll_Cliente, COALESCE(Cli_Nombre,'') as Cliente\r\n"
                  ",Ll_Asunto, Ll_Estado\r\n"
                  ",    CASE\r\n"
                  "        WHEN Ll_Estado = 0 THEN 'Pendiente'\r\n"
                  "        WHEN Ll_Estado = 1 THEN 'Cerrado'\r\n"
                  "        ELSE 'En Curso'\r\n"
                  "    END AS Estado\r\n"
                  ",Ll_Fecha, Ll_UserAlta, UAlta.User_Nombre as CreadoPor\r\n"
                  ",Ll_CierreFecha, Ll_CierreUser, COALESCE(UCierre.User_Nombre,'') as CerradoPor\r\n"
                  ",Ll_Area\r\n"
                  ",    CASE\r\n"
                  "        WHEN Ll_Area = 1 THEN 'Comercial'\r\n"
                  "        WHEN Ll_Area = 2 THEN 'Soporte Lumbra'\r\n"
                  "        WHEN Ll_Area = 3 THEN 'Soporte Equipos'\r\n"
                  "        WHEN Ll_Area = 4 THEN 'Cobranzas'\r\n"
                  "        WHEN Ll_Area = 5 THEN 'Soporte Seguros'\r\n"
                  "        ELSE 'Otros'\r\n"
                  "    END AS Area\r\n"
                  "From Llamados\r\n"
                  "LEFT JOIN Clientes ON Ll_Cliente = Cli_Cod\r\n"
                  "INNER JOIN Usuarios UAlta ON UAlta.User_Id = Ll_UserAlta\r\n"
                  "LEFT JOIN Usuarios UCierre ON UCierre.User_Id = Ll_CierreUser\r\n";
    // A blank condition lists the whole table, unlike getLlamado1, which then returns nothing.
    if (!Condicion.trimmed().isEmpty()) sql += "WHERE " + Condicion + "\r\n";
    // Ll_Id settles ties, so equal rows come in a fixed order: "Ll_Fecha DESC" becomes "ORDER BY
    // Ll_Fecha DESC, Ll_Id".
    if (!orden.trimmed().isEmpty()) sql += "ORDER BY " + orden + ", Ll_Id\r\n";
    return consultaONada(sql);
}

// ---- steps ----

const marco::Tabla<clsLlamadosD>& clsLlamadosD::tabla()
{
    static const marco::Tabla<clsLlamadosD> t{"LlamadosD", "LlD_Id", &clsLlamadosD::Id, {
        {"LlD_Llamado", &clsLlamadosD::Llamado},
        {"LlD_UserAlta", &clsLlamadosD::UserAlta},
        {"LlD_Fecha", &clsLlamadosD::Fecha},
        {"LlD_UserDerivado", &clsLlamadosD::UserDerivado},
        {"LlD_Contacto", &clsLlamadosD::Contacto, 30, marco::cortado},
        {"LlD_Descripcion", &clsLlamadosD::Descripcion, 300, marco::cortado},
    }, true, false, false, {marco::usuarioQueGraba("LlD_UserAlta"), marco::usuarioElegido("LlD_UserDerivado")}};
    return t;
}

bool clsLlamadosD::addLlamadoD()
{
    // The caller sets Llamado beforehand; it is what ties the step to its call.
    Fecha = soporte::Ahora();
    UserAlta = IdUsuario;
    return insertar(*this, tabla());
}

// Stamps nothing, unlike addLlamadoD: the author and date are written as the object holds them, so
// the step has to be loaded first.
bool clsLlamadosD::updateLlamadoD() { return actualizar(*this, tabla()); }
bool clsLlamadosD::deleteLlamadoD() { return borrar(*this, tabla()); }

bd::RS clsLlamadosD::getLlamadoD(const QString& Condicion, const QString& orden)
{
    bd::RS rs = obtener(*this, tabla(), Condicion, orden);
    // Only a single row loads the properties, so with none or several there is nothing new to
    // trim.
    if (rs && rs->RecordCount() == 1) {
        Contacto = Contacto.trimmed();
        Descripcion = Descripcion.trimmed();
    }
    return rs;
}

bd::RS clsLlamadosD::getLlam1(const QString& Condicion, const QString&)
{
    if (Condicion.trimmed().isEmpty()) return nullptr;
    // Usuarios is joined twice, plainly for the addressee and as u2 for the author. Both are left
    // joins, so a step passed to nobody is still listed. LlD_Id puts the later of two steps
    // stamped in the same second first.
    return consultaONada("Select LlD_Llamado, LlD_Fecha, LlD_Contacto, LlD_Descripcion, \r\n"
                         "LlD_UserAlta, COALESCE(u2.User_Nombre, '') as Atiende, LlD_UserDerivado, "
                         "COALESCE(Usuarios.User_Nombre,'') as Dest \r\n"
                         "From LlamadosD\r\n"
                         "left join Usuarios on Usuarios.User_Id = LlD_UserDerivado\r\n"
                         "left join Usuarios u2 on u2.User_Id = LlD_UserAlta\r\n"
                         "Where " + Condicion + "\r\n"
                         "ORDER BY LlD_Fecha DESC, LlD_Id DESC\r\n");
}
