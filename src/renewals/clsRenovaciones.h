#pragma once
// Table Renovaciones: a customer's renewal history; the customer's row with the largest Ren_Id
// is its current one and Ren_Vto (MMYYYY) its paid-up month. This class is the table's only
// writer.
//
//   addRenovaciones()    stamps FechaAlta (today, no time), FechaModi (FechaNula) and
//                        UserModi (0), inserts, and reads the new key back into Id.
//   updateRenovaciones() rewrites the row whose key is Id (FechaModi today; FechaAlta and
//                        UserAlta untouched).
//   getRenovaciones(condicion, orden), leoRenovaciones(condicion, orden): rows or nothing;
//                        UltimaFallo() tells a failed query from no rows.
//   SistemaRenovado(cliente): a row created for the customer this month, up to today; true
//                        also when the query failed (UltimaFallo() then says so).
#include "renewals/ConsultaVigilada.h"

class clsRenovaciones : public ConsultaVigilada {
public:
    using ConsultaVigilada::ConsultaVigilada;

    QString Vto;
    int UserModi = 0;
    int UserAlta = 0;
    QDateTime FechaModi;
    QDateTime FechaAlta;
    int Meses = 0;
    QString Comentario;
    QString NroCli;
    QDateTime Fecha;
    int Cli = 0;
    int Id = 0;

    bool addRenovaciones();
    bool updateRenovaciones();
    bd::RS getRenovaciones(const QString& condicion, const QString& orden);
    bd::RS leoRenovaciones(const QString& condicion, const QString& orden);
    bool SistemaRenovado(int cliente);

    static const marco::Tabla<clsRenovaciones>& tabla();
};
