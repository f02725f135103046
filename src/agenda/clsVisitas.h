#pragma once
// Customer visits (table Visitas): the visits support staff make to customers, their state,
// slot and length, and whether the customer was already sent the quality survey about it.
#include "shell/ClaseDatos.h"
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <functional>

class clsVisitas : public ClaseDatos {
public:
    bool Envio = false;
    QString Detalle;
    int Duracion = 0;
    QString Hora;        // a slot code (1 "09:00" .. 17 "17:00") as decimal text
    QString EstMotivo;
    int Estado = 0;
    QString Motivo;
    QString Visitante;   // the visitor's User_Id as decimal text
    QDateTime Fecha;
    int Cliente = 0;
    int Id = 0;

    // A new visit is never surveyed yet, whatever Envio held; Id takes the new key.
    bool addVisita();
    // Rewrites every column of the row Id from the properties, Vis_Envio included.
    bool updateVisita();
    bool deleteVisita();
    // How a change made by updateVisitaSi ended.
    enum class Cambio { Hecho, OtroEstado, NoExiste, Fallo };
    // Writes the visit as updateVisita does, only while its stored state passes admite: the
    // state is read and locked inside the save's own transaction, so a visit another
    // workstation confirmed or cancelled meanwhile stays as it left it (OtroEstado), also when
    // that one was still writing. Once written the properties hold the visit as stored, the
    // columns this save did not write as another workstation may have left them. Fallo: told
    // by the frame when it was a refusal of its own (marco::YaDicho), otherwise not.
    Cambio updateVisitaSi(const std::function<bool(int estado)>& admite);
    bd::RS getVisita(const QString& Condicion, const QString& orden);
    bd::RS UnaVisita(int nId);
    // The visits of a customer (every customer when Cliente is 0 or less), by date, each with
    // cuantas: how many visits of its customer were done (state 2), of any date. Condicion is
    // SQL text the caller writes, added to the customer's test; blank adds nothing. Nothing
    // when no visit qualifies or the query failed.
    bd::RS LeoVisitas(int Cliente, const QString& Condicion);
    // One row: Mes, Mes3, Mes6, Mes12, Total, the customer's visits of any state dated on or
    // after the first of this month and of the months 3, 6 and 12 before it, and all of them.
    bd::RS CantidadVisitas(int nCliente);
    int CuantasVisitas(int nCliente, int nEstado);
    // Visits programmed or done in the period (both days included), whose customer has a mail
    // and that were not surveyed yet.
    bd::RS EnviarVisitas(const QDate& desde, const QDate& hasta);
    bool EnvioMailVisita(int id);

    static const marco::Tabla<clsVisitas>& tabla();
};

namespace visitas {
// The texts of the code sets; "" for a code outside them.
QString EstadoVisita(int codigo);
// A slot code as stored ("1" .. "17").
QString HoraVisita(const QString& codigo);
QString HoraVisita(int codigo);
// "No informada" for a code outside 1..3.
QString DuracionVisita(int codigo);
} // namespace visitas
