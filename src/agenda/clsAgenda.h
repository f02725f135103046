#pragma once
// Agenda events (table Agenda): customer, type, start and end, a reminder, the user the event
// is passed to, a detail and the audit of creation and change.
#include "shell/ClaseDatos.h"
#include <QDateTime>

class clsAgenda : public ClaseDatos {
public:
    // The zero date-time a fresh record holds.
    static QDateTime FechaCero() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

    QString PCModi;
    QDateTime FecModi = FechaCero();
    int UserModi = 0;
    QString PCAlta;
    QDateTime FecAlta = FechaCero();
    int UserAlta = 0;
    QString Detalle;
    int CodUser = 0;
    QDateTime Aviso = FechaCero();
    QDateTime Fin = FechaCero();
    QDateTime Inicio = FechaCero();
    int CodEven = 0;
    int CodCli = 0;
    int Id = 0;

    // Stores the record as a new event, its change audit set to never changed (0, FechaNula,
    // one blank); the creation audit is written as the caller left it. Id takes the new key.
    bool addAgenda();
    // Writes the columns changed since the row was loaded, the change audit as the record holds
    // it. Refused in words, nothing written, when the stored event would then end before it
    // starts (another workstation moved the other end meanwhile).
    bool updateAgenda();
    bool deleteAgenda();
    bd::RS getAgenda(const QString& Condicion, const QString& orden);

    static const marco::Tabla<clsAgenda>& tabla();
};
