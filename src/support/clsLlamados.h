#pragma once
// Support calls (table Llamados). State Ll_Estado: 0 pending, 1 closed, 2 in course. Area
// Ll_Area: 1 Comercial, 2 Soporte Lumbra, 3 Soporte Equipos, 4 Cobranzas, 5 Soporte Seguros,
// 6 Otros. Ll_CierreUser is the user who holds the call (0 none).
#include "platform/fechas.h"
#include "shell/ClaseDatos.h"
#include <QDate>
#include <QPair>

class clsLlamados : public ClaseDatos {
public:
    QString Horario;
    int Area = 0;
    int UserAlta = 0;
    int CierreUser = 0;
    QDateTime CierreFecha = FechaCero();
    int Estado = 0;
    QString Asunto;
    int Cliente = 0;
    QString Telefono;
    QDateTime Fecha = FechaCero();
    int Id = 0;

    enum : int { Pendiente = 0, Cerrado = 1, EnCurso = 2 };

    // Stamps Fecha (now), UserAlta (IdUsuario) and CierreFecha (FechaNula) whatever they held;
    // Id receives the new call's number. Texts longer than 50 are stored cut.
    bool addLlamado();
    bool updateLlamado();
    bool deleteLlamado();
    bd::RS getLlamado(const QString& Condicion, const QString& orden);
    // The call the condition names, with the name of the user who took it (User_Nombre) and
    // the customer's (CliNom); nothing for a blank condition.
    bd::RS getLlamado1(const QString& Condicion, const QString& orden);
    // The calls taken in from pDesde 00:00 to pHasta 23:59:59, oldest first. pDest above 0 keeps
    // the calls one of whose steps passed them to that user (each call once), else the set area
    // flags (areas 5, 2, 3, 4, 1, 6) keep their areas; pComple 1 closed, 2 not closed, 3 in
    // course, other values any state; pCli above 0 that customer's.
    bd::RS MisLlamados(int pComple, int pSoSeg, int pSoLumbra, int pSoEq, int pCob, int pCom, int pOtros, int pDest,
                       const QDate& pDesde, const QDate& pHasta, int pCli);
    // MisLlamados without the holder's name and the hours, with pQueFec choosing the closing
    // range, and pDest 1 the step addressee or another value the holder tested against pUser.
    bd::RS MisLlama2(int pComple, int pSoSeg, int pSoLumbra, int pSoEq, int pCob, int pCom, int pOtros, int pDest,
                     int pUser, int pQueFec, int pCli, const QDate& pDesde, const QDate& pHasta,
                     const QDate& pDdeCierre, const QDate& pHtaCierre);
    // Only the state, the holder and (when closing) the closing moment of call pId are
    // written; false when no call has that number.
    bool MarcarCompletado(int pId, int pProp);
    bool MarcarEstado(int pId, int pProp, int pEstado);
    // MarcarEstado written only while call pId still stands as it was read (state
    // estadoLeido held by holderLeido), the condition and the write in one statement: a call
    // closed, taken up or put back at another workstation meanwhile stays as that one left it
    // (Cambiado, with Estado and CierreUser as stored now), also when that workstation's
    // write was still open and this one waited for it.
    enum class Condicionado { Hecho, Cambiado, Borrado, Fallo };
    Condicionado MarcarSiSigue(int pId, int pProp, int pEstado, int estadoLeido, int holderLeido);
    // What became of a call another workstation changed, as a user reads it: "se cerró en
    // otro puesto", ...
    static QString CambioAjeno(int estado);
    // Calls with the texts of their state (Estado) and area (Area) and the names of the users
    // who took (CreadoPor) and hold (CerradoPor) them; a condition may name any column of
    // Llamados and Clientes, an order the aliases Cliente and Estado.
    bd::RS ConsultarLlamados(const QString& Condicion, const QString& orden);

    static const marco::Tabla<clsLlamados>& tabla();

private:
    static const std::vector<marco::Referencia>& referencias();
    // The change of state, its statement limited to a call still in state leido->first held
    // by leido->second when leido is given; *filas the rows it changed.
    bool cambiarEstado(int pId, int pProp, int pEstado, const QPair<int, int>* leido, int* filas);
    bd::RS misLlamados(bool completo, int pComple, const int (&areas)[6], const QString& destino,
                       const QList<bd::Parametro>& destParams, const QString& rango,
                       const QList<bd::Parametro>& rangoParams, int pCli);
};

// Steps of a call (table LlamadosD).
class clsLlamadosD : public ClaseDatos {
public:
    QString Descripcion;
    QString Contacto;
    int UserDerivado = 0;
    QDateTime Fecha = FechaCero();
    int UserAlta = 0;
    int Llamado = 0;
    int Id = 0;

    // Stamps Fecha (now) and UserAlta (IdUsuario); the contact is stored cut to 30, the
    // description to 300. Id receives the new step's number.
    bool addLlamadoD();
    bool updateLlamadoD();
    bool deleteLlamadoD();
    // One row loads the properties, Contacto and Descripcion trimmed.
    bd::RS getLlamadoD(const QString& Condicion, const QString& orden);
    // Steps, newest first, with the names of their author (Atiende) and of the user they pass
    // the call to (Dest), empty when there is none.
    bd::RS getLlam1(const QString& Condicion, const QString& orden);

    static const marco::Tabla<clsLlamadosD>& tabla();
};
