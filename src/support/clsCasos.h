#pragma once
// Case files (table Casos) and their dated entries (table CasoDetalle). State Caso_Estado:
// 1 open ("Pendiente"), 2 closed ("Cerrado"). Users are kept by name.
#include "platform/fechas.h"
#include "shell/ClaseDatos.h"

class clsCasos : public ClaseDatos {
public:
    clsCasos() = default;
    // Works on the caller's connection, inside its transaction when one is open.
    explicit clsCasos(bd::Conexion& cn) : ClaseDatos(cn) {}

    int Tipo = 0;
    QString Telefono;
    QString Oficina;
    QString UserFin;
    QString UserAlta;
    QString Nombre;
    QString Desc;
    int Estado = 0;
    int Cliente = 0;
    QDateTime FechaFin = FechaCero();
    QDateTime FechaAlta = FechaCero();
    QString Asunto;
    int Id = 0;

    enum : int { Abierto = 1, Cerrado = 2 };
    static constexpr int LARGO_TEXTO = 50;
    static constexpr int LARGO_DESC = 500;

    // A new open case stamped now; the texts are cut to their columns (the properties keep
    // the cut values) and Id receives the new number.
    bool addCaso();
    // Rewrites the twelve data columns of case Id.
    bool updateCaso();
    // Rewrites only what the case window edits: name, office, subject, telephone,
    // description, customer, type and the editing user; the state, the opening moment and the
    // closing stay as stored.
    bool updateCasoEditado();
    bool deleteCaso();
    // One row loads the properties: a null text reads "", a null date FechaNula, a null type 7.
    bd::RS getCaso(const QString& Condicion, const QString& orden);
    // Closes the case in that user's name now (closing a closed case again stamps it anew);
    // false when no case has the number or the statement failed. mostradoAbierto: the window
    // closing it showed it open, so a close another workstation made meanwhile (or is still
    // writing) stays and this one is refused in words.
    bool CierroCaso(int pCaso, const QString& pUsuario, bool mostradoAbierto = false);
    // Open and closed cases of the whole table; -1 when the count failed.
    int CasosAbiertos();
    int CasosCerrados();

    static const marco::Tabla<clsCasos>& tabla();

private:
    void cortarTextos();
    int contar(int estado);
};

class clsCasoDetalle : public ClaseDatos {
public:
    clsCasoDetalle() = default;
    explicit clsCasoDetalle(bd::Conexion& cn) : ClaseDatos(cn) {}

    QString UserAlta;
    QDateTime FechaAlta = FechaCero();
    QString Desc;
    QDateTime Fecha = FechaCero();
    int Caso = 0;
    int Id = 0;

    static constexpr int LARGO_DESC = 1000;

    // Stamps FechaAlta now; Desc is cut to 1000 and UserAlta to 50 (the properties keep the
    // cut values); Id receives the new number.
    bool addDetalle();
    // Rewrites CDet_Caso, CDet_Fecha and CDet_Desc of entry Id; its author and moment stay.
    bool updateDetalle();
    bool deleteDetalle();
    bd::RS getDetalle(const QString& Condicion, const QString& orden);

    static const marco::Tabla<clsCasoDetalle>& tabla();
    static const marco::Tabla<clsCasoDetalle>& tablaCambio();
};

// The note a case leaves in its customer's follow-up history, dated and signed by IdUsuario;
// false (after the store's own boxes) when it was not written. With cn it is written on that
// connection, inside its transaction when one is open.
bool NotaCaso(int cliente, int caso, bool cerrado, const QDateTime& momento, bd::Conexion* cn = nullptr);
