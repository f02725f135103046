/*
 * Stores case files and their dated entries, and writes the note a case leaves in its customer's
 * history. Static column tables tie properties to columns, and texts are cut to their widths in
 * the object before an insert or update goes through them. Closing takes its own path: CierroCaso
 * sends one UPDATE and tells from the number of rows it changed whether the close was made here.
 * Edits through updateCasoEditado leave the closing columns out, so they cannot undo a close.
 */
#include "support/clsCasos.h"
#include "customers/clsDetalle.h"
#include "platform/db/conexion.h"
#include "shell/globales.h"
#include "support/Soporte.h"
#include <memory>

namespace casos_ {
const marco::Referencia tipoCaso{"Caso_Tipo", "TipoCaso", "TC_Id", "El Tipo de Caso"};
}

const marco::Tabla<clsCasos>& clsCasos::tabla()
{
    // Built once, on the first call, and shared by insert, full update, delete and load. The
    // widths here and in cortarTextos must agree, or the object would keep a text that differs
    // from the stored one.
    static const marco::Tabla<clsCasos> t{"Casos", "Caso_Id", &clsCasos::Id, {
        {"Caso_Nombre", &clsCasos::Nombre, LARGO_TEXTO, marco::cortado},
        {"Caso_Oficina", &clsCasos::Oficina, LARGO_TEXTO, marco::cortado},
        {"Caso_Asunto", &clsCasos::Asunto, LARGO_TEXTO, marco::cortado},
        {"Caso_Telefono", &clsCasos::Telefono, LARGO_TEXTO, marco::cortado},
        {"Caso_Desc", &clsCasos::Desc, LARGO_DESC, marco::cortado},
        {"Caso_Cliente", &clsCasos::Cliente},
        {"Caso_Estado", &clsCasos::Estado},
        {"Caso_UserAlta", &clsCasos::UserAlta, LARGO_TEXTO, marco::cortado},
        {"Caso_FechaAlta", &clsCasos::FechaAlta, marco::fechaVacia},
        {"Caso_UserFin", &clsCasos::UserFin, LARGO_TEXTO, marco::cortado},
        {"Caso_FechaFin", &clsCasos::FechaFin, marco::fechaVacia},
        {"Caso_Tipo", &clsCasos::Tipo, marco::nuloComo(7)},
    }, true, false, false, {casos_::tipoCaso, marco::clienteDe("Caso_Cliente")}};
    return t;
}

void clsCasos::cortarTextos()
{
    // A subject of 60 characters keeps its first 50, and a description of 600 its first 500. A new
    // text column has to be added here as well as to the column tables.
    for (QString* s : {&Nombre, &Oficina, &Asunto, &Telefono, &UserAlta, &UserFin})
        *s = bd::primeros(*s, LARGO_TEXTO);
    Desc = bd::primeros(Desc, LARGO_DESC);
}

bool clsCasos::addCaso()
{
    // The state and both dates are overwritten whatever the caller set. UserAlta is not, so the
    // caller fills it in first.
    Estado = Abierto;
    FechaAlta = soporte::Ahora();
    FechaFin = FechaNula();
    cortarTextos();
    return insertar(*this, tabla());
}

bool clsCasos::updateCaso()
{
    // The full update also sends Estado and the closing fields from the object, so the case has to
    // be loaded before its properties are changed.
    cortarTextos();
    return actualizar(*this, tabla());
}

bool clsCasos::updateCasoEditado()
{
    // The state, the opening date and the closing fields are absent here. Otherwise a window
    // opened before another workstation closed the case would write its old open state back.
    static const marco::Tabla<clsCasos> t{"Casos", "Caso_Id", &clsCasos::Id, {
        {"Caso_Nombre", &clsCasos::Nombre, LARGO_TEXTO, marco::cortado},
        {"Caso_Oficina", &clsCasos::Oficina, LARGO_TEXTO, marco::cortado},
        {"Caso_Asunto", &clsCasos::Asunto, LARGO_TEXTO, marco::cortado},
        {"Caso_Telefono", &clsCasos::Telefono, LARGO_TEXTO, marco::cortado},
        {"Caso_Desc", &clsCasos::Desc, LARGO_DESC, marco::cortado},
        {"Caso_Cliente", &clsCasos::Cliente},
        {"Caso_UserAlta", &clsCasos::UserAlta, LARGO_TEXTO, marco::cortado},
        {"Caso_Tipo", &clsCasos::Tipo, marco::nuloComo(7)},
    }, false, false, false, {casos_::tipoCaso}};
    cortarTextos();
    return actualizar(*this, t);
}

bool clsCasos::deleteCaso() { return borrar(*this, tabla()); }

bd::RS clsCasos::getCaso(const QString& Condicion, const QString& orden)
{
    bd::RS rs = obtener(*this, tabla(), Condicion, orden);
    if (rs) rs->MoveFirst();
    return rs;
}

bool clsCasos::CierroCaso(int pCaso, const QString& pUsuario, bool mostradoAbierto)
{
    // Taken once, so that the stored date and FechaFin are the same moment.
    const QDateTime fin = soporte::Ahora();
    int filas = 0;
    QString sql = "UPDATE Casos SET\r\nCaso_Estado = ?,\r\nCaso_UserFin = ?,\r\nCaso_FechaFin = ?\r\n WHERE Caso_Id = ?";
    QList<bd::Parametro> ps{bd::pEntero("Caso_Estado", Cerrado),
                            bd::pTexto("Caso_UserFin", LARGO_TEXTO, bd::primeros(pUsuario, LARGO_TEXTO)),
                            bd::pFecha("Caso_FechaFin", fin), bd::pEntero("Caso_Id", pCaso)};
    // shown open: only while it is still open, in the same statement, so that a close another
    // workstation made meanwhile keeps its closing user and date; a case shown closed is
    // closed again and stamped anew
    if (mostradoAbierto) {
        // A null state counts as open and needs its own test, because NULL <> 2 is not true in
        // SQL. The parentheses keep the OR from loosening the match on Caso_Id, and the extra
        // parameter goes last, like its question mark.
        sql += " AND (Caso_Estado IS NULL OR Caso_Estado <> ?)";
        ps << bd::pEntero("Caso_Estado", Cerrado);
    }
    const bool ok = conexion().ejecutar(sql, ps, &filas);
    // The properties follow the row, so a refused or failed close leaves them untouched.
    if (ok && filas == 1) {
        FechaFin = fin;
        Estado = Cerrado;
        return true;
    }
    if (!ok) return false;
    // The statement ran but changed no row. If the case is found closed now, another workstation
    // got there first and the user is told so; if nothing is found, as for a number no case has,
    // the answer is false without a message.
    bd::RS rs = conexion().consultar("SELECT Caso_UserFin FROM Casos WHERE Caso_Id = ? AND Caso_Estado = ?",
                                     {bd::pEntero("Caso_Id", pCaso), bd::pEntero("Caso_Estado", Cerrado)});
    if (rs && rs->RecordCount() == 1) {
        rs->MoveFirst();
        const QString quien = rs->campo("Caso_UserFin").texto().trimmed();
        marco::decirNegativa("El caso " + QString::number(pCaso) + " ya fue cerrado en otro puesto"
                             + (quien.isEmpty() ? QString() : " por " + quien) + ": no se grabó el cierre.");
    }
    return false;
}

int clsCasos::contar(int estado)
{
    bool ok = false;
    const QVariant v = conexion().valor("SELECT COALESCE(COUNT(Caso_Id),0) FROM Casos WHERE Caso_Estado = ?",
                                        {bd::pEntero("Caso_Estado", estado)}, &ok);
    // An empty count is 0, which leaves -1 free to mean that the query failed.
    return ok && !v.isNull() ? v.toInt() : -1;
}

int clsCasos::CasosAbiertos() { return contar(Abierto); }
int clsCasos::CasosCerrados() { return contar(Cerrado); }

// ---- entries ----

const marco::Tabla<clsCasoDetalle>& clsCasoDetalle::tabla()
{
    static const marco::Tabla<clsCasoDetalle> t{"CasoDetalle", "CDet_Id", &clsCasoDetalle::Id, {
        {"CDet_Caso", &clsCasoDetalle::Caso},
        {"CDet_Fecha", &clsCasoDetalle::Fecha, marco::fechaVacia},
        {"CDet_Desc", &clsCasoDetalle::Desc, LARGO_DESC, marco::cortado},
        {"CDet_FechaAlta", &clsCasoDetalle::FechaAlta, marco::fechaVacia},
        {"CDet_UserAlta", &clsCasoDetalle::UserAlta, 50, marco::cortado},
    }, true};
    return t;
}

const marco::Tabla<clsCasoDetalle>& clsCasoDetalle::tablaCambio()
{
    // Has no author and no creation stamp, so correcting an entry does not need them loaded in the
    // object.
    static const marco::Tabla<clsCasoDetalle> t{"CasoDetalle", "CDet_Id", &clsCasoDetalle::Id, {
        {"CDet_Caso", &clsCasoDetalle::Caso},
        {"CDet_Fecha", &clsCasoDetalle::Fecha, marco::fechaVacia},
        {"CDet_Desc", &clsCasoDetalle::Desc, LARGO_DESC, marco::cortado},
    }};
    return t;
}

bool clsCasoDetalle::addDetalle()
{
    FechaAlta = soporte::Ahora();
    // This is the entry's own limit of 1000, not the 500 of clsCasos.
    Desc = bd::primeros(Desc, LARGO_DESC);
    UserAlta = bd::primeros(UserAlta, 50);
    return insertar(*this, tabla());
}

bool clsCasoDetalle::updateDetalle()
{
    Desc = bd::primeros(Desc, LARGO_DESC);
    return actualizar(*this, tablaCambio());
}

bool clsCasoDetalle::deleteDetalle() { return borrar(*this, tabla()); }

bd::RS clsCasoDetalle::getDetalle(const QString& Condicion, const QString& orden)
{
    bd::RS rs = obtener(*this, tabla(), Condicion, orden);
    if (rs) rs->MoveFirst();
    return rs;
}

bool NotaCaso(int cliente, int caso, bool cerrado, const QDateTime& momento, bd::Conexion* cn)
{
    // With cn the note belongs to the caller's transaction, so a rollback removes it together with
    // the caller's other changes.
    std::unique_ptr<clsDetalle> propio = cn ? std::make_unique<clsDetalle>(*cn) : std::make_unique<clsDetalle>();
    clsDetalle& d = *propio;
    d.Cliente = cliente;
    d.Fecha = momento;
    d.UserAlta = IdUsuario;
    d.Detalle = cerrado ? notas::CasoCerrado(caso, momento) : notas::CasoAbierto(caso, momento);
    return cerrado ? d.addNotaDeCaso() : d.addDetalle();
}
